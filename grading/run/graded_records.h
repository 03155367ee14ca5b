// Graded value records: the geometry of an element kept as a value on the
// value heap (kind = element kind + 40), so that the base elements of an
// area are prepared once and read back for every size; and the elements of
// one size inside a box, less a list of elements.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"

namespace grading {

inline constexpr int16_t kGradedKindOffset = 40;
inline constexpr int16_t kGradedTextKind = 72;  // a text's graded kind, kept as kValueGraded

enum GradedRecordMode : int16_t {
  kGradedRead = 1,
  kGradedRewrite = 2,  // over the value's payload; refused when it would not fit
  kGradedAppend = 3,
};

// The payload length in 4-byte units of an element geometry of that graded
// kind with that count (a curve's point count; a text's length count).
int GradedRecordUnits(int16_t gradedKind, int16_t count);

// Read: kind, geometry and counts from the value. Rewrite: geometry and
// counts over the value's payload. Append: a new value of that kind made at
// the top of the heap, into value. counts[0] is the element's count (a
// curve's point count); a text keeps its count block. 0; 1 refused or failed.
int16_t GradedValueRecordIo(int16_t mode, store::ValueHandle& value, int16_t& kind, float* geometry,
                            int16_t* counts);

// The live elements of work file 1 whose size passes the test and whose
// box lies inside the box of the two corners (within the border band), in
// number order.
std::vector<int16_t> ElementsInBox(geometry::PointF a, geometry::PointF b,
                                   const std::function<bool(int16_t size)>& sizeTest);

// The size and box of every element of work file 1, read in one walk and
// kept current element by element by the caller as it stores and deletes,
// so that a run over many areas finds each area's elements without reading
// the work file again. A change the caller cannot follow element by element
// is told with Forget: the next query walks the file afresh. A query answers
// exactly as ElementsInBox would at that moment.
class ElementBoxes {
 public:
  // The element of that number read again (after a store, a delete or an
  // exchange of entries).
  void Reread(int16_t number);
  // The next query reads every element again.
  void Forget() { read_ = false; }
  std::vector<int16_t> InBox(geometry::PointF a, geometry::PointF b,
                             const std::function<bool(int16_t size)>& sizeTest);

 private:
  struct Entry {
    float box[4] = {0, 0, 0, 0};
    int16_t size = 0;
    bool live = false;
  };
  void ReadAll();
  std::vector<Entry> entries_;  // entries_[n - 1]: element n
  bool read_ = false;
  store::ElementScratchBuffers buffers_;  // every read's element buffers
};

// The live elements of work file 1 in `size` whose box lies inside the box
// of the two corners (within the border band), less the elements of
// exclude, in number order.
std::vector<int16_t> GradingPickInSize(int16_t size, geometry::PointF a, geometry::PointF b,
                                       const std::vector<int16_t>& exclude);

}  // namespace grading
