// What the grading commands share: their texts (message category 12), the
// message boxes, the picks among the grading marks and the grading size
// shown while they work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace grading {

inline constexpr int kGradingLineWidth = 80;

// The modes grading passes to the display and the store.
inline constexpr int16_t kRedrawAll = 1;     // ViewRedraw: every window
inline constexpr int16_t kSizesExactly = 1;  // ViewSizesShow: exactly these sizes
inline constexpr int16_t kSizesAlso = 2;     // ViewSizesShow: these sizes too
inline constexpr int16_t kParRead = 1;       // ParFileReadWrite
inline constexpr int16_t kParWrite = 2;
inline constexpr int16_t kItemAppend = 1;     // PanelItemAdd: a new item
inline constexpr int16_t kPanelsStart = 0;    // PanelsReset: a new dialog
inline constexpr int16_t kOpenReadWrite = 2;  // FileOpen

// Line `line` (1-based) of a key of category 12 (or another category).
std::string GradingLine(const char* key, int line, int16_t category = 12);
// The message box of a key: line `textLine` as its text, `titleLine` as its
// title (OK, exclamation); the platform's answer.
int GradingBox(const char* key, int textLine = 1, int titleLine = 2, unsigned flags = 0);
// A plain notice that a grading point's stored data is damaged.
void DamagedNotice();

// Sizes 200 to 210 shown in every window while it lives; the windows' sets
// of shown sizes are put back afterwards.
class MarksShown {
 public:
  MarksShown();
  ~MarksShown();
  MarksShown(const MarksShown&) = delete;
  MarksShown& operator=(const MarksShown&) = delete;

 private:
  uint16_t saved_[display::kViewSlotMax + 1][display::kSizeWords];
};

// The attributes a grading command keeps: the current size, colour and pen
// kind, put back when it ends.
class GradingAttrsKept {
 public:
  GradingAttrsKept();
  ~GradingAttrsKept();
  GradingAttrsKept(const GradingAttrsKept&) = delete;
  GradingAttrsKept& operator=(const GradingAttrsKept&) = delete;

 private:
  int16_t size_, colour_, pen_;
};

// The items of a list value (element references), in order.
std::vector<store::ValueHandle> ListItems(store::ValueHandle list);
// The element number of a reference to work file 1, 0 otherwise.
int16_t ElementOf(store::ValueHandle item);
// The pick point of a value.
geometry::PointF PickPointOf(store::ValueHandle item);
// The point of a one-point value; false when it holds none.
bool PointOf(store::ValueHandle value, geometry::PointF& p);
// The elements of the shown sizes within the pick square around p (half
// width 10 pixels of the current view in world units).
std::vector<int16_t> PickSquare(geometry::PointF p);
// The elements of the shown sizes inside the box of two points.
std::vector<int16_t> BoxElements(geometry::PointF a, geometry::PointF b);

}  // namespace grading
