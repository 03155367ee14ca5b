// The graded copies of picked elements, size by size: for each picked
// element the element that stands for it in every grading size, each with
// the pick carried over to the same proportional distance along the copy,
// measured from the end that corresponds to the picked element's start.
// The graded edits pick once, in the size shown, and run the operation on
// each size's copies as though the user had picked there.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace grading {

inline constexpr int kGradedSizes = 100;
// One row per collected element: column s - 1 holds its copy in size s as an
// element reference carrying the transferred pick (empty where the size has
// none).
using GradedRow = std::array<store::ValueHandle, kGradedSizes>;

// The rows the pick table holds; a collect that would pass them is refused.
inline constexpr int kGradedPickRows = 2000;

// The pick table of one graded edit (at most kGradedPickRows rows; rows not
// yet filled are empty), with the reference size of the command's collect
// and the size the follow-up after a graded split or curve works on. The
// command makes it and hands it to each step.
struct GradedPicks {
  std::vector<GradedRow> rows;
  int16_t referenceSize = 0;
  int16_t followUpSize = 0;
};
// Empties every row.
void GradedPickTableClear(GradedPicks& picks);
// The copy of row r in size s (1..100); the empty value outside the table.
store::ValueHandle GradedPickAt(const GradedPicks& picks, int row, int size);
void GradedPickSet(GradedPicks& picks, int row, int size, store::ValueHandle value);

// Modes of the collect: `count` above 0 takes that many values of the array
// (array form); 0 takes the items of values[0] (list form).
inline constexpr int16_t kCollectList = 0;

// Fills the rows from firstRow with the copies of the values' elements and
// their transferred picks, and gives the copy search's reference size (the
// size of the first element's master). 0 when there is nothing to collect,
// no copy was found, or the rows would pass the table (the user is told);
// otherwise the number of copies found (array form) or the number of
// elements (list form).
int16_t GradedPointsCollect(GradedPicks& picks, const store::ValueHandle* values, int16_t count,
                            int16_t firstRow, int16_t& referenceSize);

// The list-form collect into rows 0.. copied out for a caller that keeps its
// own rows (the notch commands); size: the grading size of the first picked
// element. The number of rows filled; 0 for nothing collected.
int16_t GradedPointsCollect(store::ValueHandle list, int16_t mode, std::vector<GradedRow>& table,
                            int16_t& size);

// The point of `other` that corresponds to the pick on `element` by the
// transfer rule (same proportional distance from the corresponding end), as
// a point value and in `out`; the empty value when either is no element.
store::ValueHandle ElementCutLengthsAt(store::ValueHandle element, store::ValueHandle pick,
                                       store::ValueHandle other, geometry::PointF& out);

// The copies in `size` of `count` elements, written into copies (0 none).
// The number that have one.
int16_t GradedCopiesInSize(int16_t size, const int16_t* elements, int16_t count, int16_t* copies);

// For rows firstRow.. firstRow + n - 1: the number of rows holding copies
// when each holds copies in the same number of sizes, else -1.
int16_t GradedRowsCheck(const GradedPicks& picks, int16_t firstRow, int16_t n);

// Modes of GradedSamePointCheck.
enum SamePointMode : int16_t {
  kSameElement = 0,  // two items are one element
  kSameGroup = 1,    // two items are copies of one element (one grading group)
};
// 1 after the message box (category 12, "gmchksameptr1": line 1 for the
// same element, line 2 for one group, line 3 the title) when two items of
// the list match in the mode; else 0.
int16_t GradedSamePointCheck(int16_t mode, store::ValueHandle list);

}  // namespace grading
