// The graded cut-and-open of the design page: one piece cut and opened in
// every graded size. The cut elements (or the two guide elements) and the
// piece's elements are carried to each size's copies by the graded pick
// transfer, each size is cut with a pivot of its own (the reference size
// first), and the elements the cuts create are tied as graded copies of the
// reference size's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "grading/run/graded_points.h"
#include "store/values/value_heap.h"

namespace drafting {

// The variants (design page group - 10) and their inputs, values[0..4]:
//   1, 5: box, cut elements, pivot point, first and second amount (5
//         separates the piece into two parts);
//   2: box, pivot point, first amount, cut elements, second amount;
//   3: box, two guide elements, number of cuts n, first and second amount;
//   4: box, cut elements (one cut each), first and second amount.
// item: the command's item, handed on as the pivot mode. 0 done (also an
// empty box or cut list); 1 when the copies do not match between sizes (the
// user is told, nothing cut) or a cut was abandoned; else the last status
// of a pivot computation.
int16_t GradedPartSeparate(int16_t variant, int16_t item, const store::ValueHandle* values);

// The elements one graded cut created, per size, in creation order: row k
// of every size is the k-th new element; at most this many rows.
inline constexpr int kNewElementRows = 2000;
struct CutNewElements {
  std::array<std::vector<int16_t>, grading::kGradedSizes + 1> columns;  // by size, 0 unused
};
// A cut makes its table empty; the modes fill and tie it.
enum NewElementsMode : int16_t {
  kNewElementsAppend = 1,  // appends to the size's column the list's elements without a group
  kNewElementsTie = 2,     // each row's elements take the group of the given size's element
};
// 0; 1 when an append found the column full (those elements stay untied).
int16_t GradedNewElementsLink(CutNewElements& made, int16_t mode, store::ValueHandle list,
                              int16_t size);

}  // namespace drafting
