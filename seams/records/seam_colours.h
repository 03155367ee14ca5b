// Colours of the generated seam elements, record by record, and two lookups
// from pattern edges to the seam-allowance records that run along them.
//
// The colours can be remembered for a list of records and put back later in
// the same list order: easy grading greys every seam element while it runs
// and restores the colours when it ends (its state keeps the rows between
// the two); the seam command's colour codes set one colour on the seam lines
// and corner lines (kind 1) or on the corner and notch marks (kind 2) of
// picked records.
#pragma once

#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace seams {

// Kinds of SeamLinesDisplaySet.
enum SeamColourKind : int16_t {
  kColoursRemember = 0,
  kColoursLines = 1,  // seam lines, corner lines and the record's own colour
  kColoursMarks = 2,  // corner marks and notch marks
};

// One row of the colour memory: the record's colour, the colour of its
// first corner mark (0 when it has none) and the record.
struct SeamColourRow {
  int16_t recordColour = 0;
  int16_t markColour = 0;
  int16_t record = 0;
};

// Kind 0 remembers the colours of the records in `remembered` (replacing
// what it held); kinds 1 and 2 give their elements `colour` in every view
// window that shows work file 1 and in every size such a window shows, or,
// for a negative colour, each record's colour in `remembered` (the row of
// the same position in the list). `elements` are picked seam elements or
// pattern edges standing for their seam lines; empty means every record of
// work file 1. Each handled window is redrawn. 0.
int16_t SeamLinesDisplaySet(int16_t kind, store::ValueHandle elements, int16_t colour,
                            std::vector<SeamColourRow>& remembered);

// The seam line of pattern edge `edge` (of its master for a graded copy):
// the first record in element order with an entry on it; 0 when none (or
// when that entry has no seam line).
int16_t SeamLineOfEdgeFind(int16_t edge);

// The records of the work file of `elements` with an entry whose edge is one
// of the listed elements and which has a seam line; flags[k] is 0 when the
// list also holds one of record k's seam lines, else 1. 0 when one was
// found; 1 (both lists empty) when none.
int16_t SeamRecordsOfEdges(store::ValueHandle elements, std::vector<int16_t>& records,
                           std::vector<int16_t>& flags);

// The live seam-allowance records of work file 1, in number order.
std::vector<int16_t> SeamRecordsListed();

// As SeamRecordsOfEdges, over the records of `listed` only (as
// SeamRecordsListed gave them, for several queries in a row that add no
// record): a number that is no longer a live seam-allowance record is
// passed over.
int16_t SeamRecordsOfEdges(store::ValueHandle elements, const std::vector<int16_t>& listed,
                           std::vector<int16_t>& records, std::vector<int16_t>& flags);

}  // namespace seams
