// The seam-allowance records put in order after a pattern is loaded: the
// duplicates deleted, entries that name unsuitable or stray elements
// cleaned, edge directions repaired from their neighbours, each record
// given its pattern piece, the poorer extra records of a piece deleted and
// missing edges and seam lines filled from the piece's own elements. It runs
// without a dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "grading/checks/grading_check.h"

namespace grading {

// One pattern piece of a size: its box and its elements in the piece's
// order.
struct NormalPiece {
  geometry::BoundBox box;
  std::vector<int16_t> elements;
};

// What the normalising reads and writes through the code above grading
// (the seam records, the reference index, the plot pieces), which the shell
// registers. Without them nothing is done.
struct GradingNormaliseSources {
  // The element caches recomputed and the reference index rebuilt.
  std::function<void()> prepare;
  // The pieces of every size (index s for size s, 1..100) as the plot
  // layout registers them, the registration released again; `overflow` set
  // when the layout dropped a size of too many elements.
  std::function<std::vector<std::vector<NormalPiece>>(bool& overflow)> pieces;
  // Every seam-allowance record of work file 1 in number order.
  std::function<std::vector<CheckSeamRecord>()> records;
  // The record's entries (edges, seam lines, corner lines, directions)
  // written back and the record stored again, which drops what no longer
  // exists; its element number afterwards (0 when the store deleted it).
  std::function<int16_t(const CheckSeamRecord&)> recordStore;
};
void GradingNormaliseSourcesSet(GradingNormaliseSources sources);

// Puts the seam-allowance records of work file 1 in order (see above).
void GradingNormalise();

}  // namespace grading
