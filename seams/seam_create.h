// The making of a seam allowance: the chain of pattern edges it follows,
// oriented and entered into the work record, the widths given by a walk
// along the chain (a width at a chain point covers the edges up to it; a
// width of the other sign right after one edge tapers that edge), the
// linking of graded copies before a creation over several sizes, the
// release of an old seam allowance whose seam lines make the new chain, and
// the hold of a corner, which regeneration leaves alone.
#pragma once

#include <cstdint>
#include <optional>

#include "geometry/records.h"
#include "seams/records/seam_record.h"
#include "store/values/value_heap.h"

namespace seams {

// The tables of one creation, entries k = 1..n in chain order (index 0 is
// unused; corner k of these tables is corner item k - 1). The command that
// runs a creation owns them and hands them to each step.
struct SeamCreationTables {
  int16_t n = 0;
  geometry::PointF p[kSeamEntriesMax + 2] = {};  // chain-start point of entry k; p[n+1] = p[1]
  store::ValueHandle e[kSeamEntriesMax + 1];     // the edge, running along the chain
  int16_t edge[kSeamEntriesMax + 1] = {};        // its element number
  int16_t direction[kSeamEntriesMax + 1] = {};   // +1 along the chain, -1 against it
  store::ValueHandle s[kSeamEntriesMax + 1];     // preview of the seam line
  store::ValueHandle c[kSeamEntriesMax + 1];     // the corner made at the start of entry k
  int16_t turningSense = 1;
  // Sizes (index size - 1) whose edges are linked to the base size's.
  int16_t sizeSelect[100] = {};
};

// The start and end width of entries k = 1..n of a creation (index 0 is
// unused).
struct SeamWidths {
  float w[kSeamEntriesMax + 1][2] = {};
};

// Orients the chain of edges into `t`: 0, or 1 when it holds fewer than 2
// or more than 100 items (nothing is filled then).
int16_t SeamEdgeChainSet(SeamCreationTables& t, store::ValueHandle list);

// Makes one record in `work` (0), or non-zero when the user ended or backed
// out. Codes 1, 13 and 56 take the chain from two points, 2 from picked
// edges; 13 gives every entry the work record's current seam width.
int16_t SeamAllowanceCreate(int16_t code, SeamCreationTables& t, SeamWorkRecord& work);

// The width walk along the chain of `t` (whose seam-line previews it
// makes): the widths given, or nothing when it was abandoned.
std::optional<SeamWidths> SeamWidthsAsk(SeamCreationTables& t);
// The chain point nearest `point` (the later one on a tie); 1 is taken as
// n + 1, the end of the chain.
int16_t SeamChainPointNearest(const SeamCreationTables& t, geometry::PointF point);
// Gives entries p..q-1 the width `w` (a single entry after one whose end
// width has the other sign tapers from that width to -w) and their
// previews. 0.
int16_t SeamWidthsApply(SeamCreationTables& t, SeamWidths& widths, int16_t p, int16_t q, float w);

// Draws the creation state (mode 1: the entries before p with widths). 0.
int16_t SeamCreationDraw(const SeamCreationTables& t, const SeamWidths& widths, int16_t mode,
                         int16_t p);

// Links the graded copies of the chain through the two points to the base
// size's edges, in every size selected in `t` (a size whose chain does not
// match is taken out of the selection). 0; 1 when no chain is found or the
// user cancels the warning.
int16_t SeamEdgesGroupLink(SeamCreationTables& t, store::ValueHandle points);

// Releases the first old seam allowance whose seam line is in the chain:
// its lines become plain elements and the record goes (read through the
// save copy of `work`). 0.
int16_t PieceSeamLinesPurge(store::ValueHandle chain, SeamWorkRecord& work);

// Hold on (1) or off (0) for the corners the user points at. 0 when at
// least one entry changed, else 1.
int16_t SeamEntryHoldSet(int16_t value);
// Draws the hold marks of every held entry (empty value) or of the picked
// seam line's record (entry 0 all, else that entry + 1). 0; 1 when the pick
// belongs to no record.
int16_t SeamHoldMarksShow(store::ValueHandle value, int16_t entry);

// The corner a seam-line pick names: the entry whose seam line, corner line
// or corner mark `element` is, with the corner at its start or (side 2,
// seam line only) at the start of the next entry. -1 when the work record
// names it nowhere.
int SeamPickedCorner(int16_t element, int16_t side);

}  // namespace seams
