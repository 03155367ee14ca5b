// The plot items register (see plot_items.h).
#include "plot/layout/plot_items.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "plot/layout/auto_layout.h"
#include "plot/layout/plot_layout.h"
#include "plot/plot_message.h"
#include "plot/layout/plot_work.h"
#include "store/environment/aux_colour_mode.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "display/views/sizes_show_modes.h"

namespace plot {

namespace {

// Turns the elements of a work file into plot frames, stored in groups by size. The whole-file
// path picks the source slot, rebuilds the layout records, clears the old frames, then clusters
// the element boxes of each size and appends one frame per cluster. The manual path makes a single
// frame from two points and the elements a registered picker finds for them. The frames live in
// the plot work data, so they outlast the call.
constexpr float kMarginNone = 0.0001f;
constexpr float kToleranceLow = 0.00001f;
constexpr float kToleranceHigh = 1.0f;
constexpr int16_t kHeapSlotPick = 10;

// Null until PlotBoxPickerSet assigns through this reference; ByCorners answers 1 while it is.
PlotBoxPicker& BoxPicker() {
  static PlotBoxPicker picker = nullptr;
  return picker;
}

using Box = std::array<float, 4>;

// The corners of b may come in any order, but a must already run from low to high.
void Extend(Box& a, const float* b) {
  a[0] = std::min({a[0], b[0], b[2]});
  a[1] = std::min({a[1], b[1], b[3]});
  a[2] = std::max({a[2], b[0], b[2]});
  a[3] = std::max({a[3], b[1], b[3]});
}

float Margin(const store::ValueHandle* values) {
  const float unit = geometry::UnitFactor();
  float m = values != nullptr ? store::ValueNumberGet(values[0]) : 0.0f;
  // A missing value, or one nearer zero than 0.0001, gives half a unit; the negated test catches a
  // NaN as well. A negative value such as -3 passes here and ends as 0 below, while 80 units are
  // cut to 50.
  if (!(std::fabs(m) >= kMarginNone)) m = 0.5f * unit;
  if (m > 50.0f * unit) m = 50.0f * unit;
  if (m < 0.0f) m = 0.0f;
  return m;
}

// RectOverlapTest raises any tolerance below 0.005 to 0.005, so the low limit gives no finer
// joining than that; the high limit keeps boxes more than one unit apart from joining.
float JoinToleranceKept() {
  return std::clamp(store::JoinTolerance(), kToleranceLow, kToleranceHigh);
}

// A full group refuses the frame; the user is told, as for too many frames.
bool FrameAppend(int16_t group, PlotWorkItem& f, int16_t& item) {
  if (PlotWorkFileAccess(kWorkAppend, group, item, f) == 0) return true;
  PlotMessageShow("pwaku1");
  return false;
}

// The element numbers as one pointer run; the number appended (fewer only
// once the pointers are full).
int16_t PointersAppend(const std::vector<int16_t>& numbers, int16_t& first) {
  int16_t appended = 0;
  first = 0;
  for (int16_t number : numbers) {
    int16_t value = number;
    if (PlotWorkPointerAccess(kPointerAppend, value, appended == 0 ? 1 : 2, first) != 0) break;
    ++appended;
  }
  return appended;
}

// The frames of one size; false (after "pwaku1") when the size needs more
// than the frames one size may build or its group is full.
bool SizeFramesBuild(int16_t size, int16_t records, float tolerance, float margin, bool draw) {
  AutoLayoutReset();
  std::vector<Box> frames;
  std::vector<int> frameOf(static_cast<size_t>(records) + 1, 0);  // 1-based frame numbers
  std::vector<int16_t> elementOf(static_cast<size_t>(records) + 1, 0);
  // A record joins the first frame it is not apart from, or opens a new one. With a small
  // tolerance and x ranges 0 to 10, 20 to 30 and 8 to 22 at one height, the first two open frames
  // 1 and 2; the third stretches frame 1 to 22, which now reaches frame 2 and absorbs it, leaving
  // one frame from 0 to 30.
  for (int16_t k = 1; k <= records; ++k) {
    float b[4] = {};
    int16_t item = k;
    PlotLayoutFileAccess(kLayoutRead, size, &item, &elementOf[k], b);
    const Box nb = {std::min(b[0], b[2]), std::min(b[1], b[3]), std::max(b[0], b[2]),
                    std::max(b[1], b[3])};
    size_t f = 0;
    while (f < frames.size() && RectOverlapTest(nb.data(), frames[f].data(), tolerance) == 2) ++f;
    if (f == frames.size()) {
      // The limit applies to the frames held at this moment; those already merged away do not
      // count.
      if (frames.size() >= kItemsSizeFramesMax) {
        PlotMessageShow("pwaku1");
        return false;
      }
      frames.push_back(nb);
      frameOf[k] = static_cast<int>(frames.size());
      continue;
    }
    frameOf[k] = static_cast<int>(f + 1);
    if (RectOverlapTest(nb.data(), frames[f].data(), tolerance) == kRectInside) continue;
    Extend(frames[f], nb.data());
    // Whatever the grown frame now reaches joins it, the lowest-numbered first.
    for (;;) {
      size_t g = 0;
      while (g < frames.size() &&
             (g == f || RectOverlapTest(frames[g].data(), frames[f].data(), tolerance) == 2))
        ++g;
      if (g == frames.size()) break;
      Extend(frames[f], frames[g].data());
      // The records of frame g move to frame f, then every number past g
      // closes up, theirs too: when g comes before f, f's own number drops.
      const int gNumber = static_cast<int>(g + 1);
      // If frame 3 absorbs frame 1, records numbered 1 become 3, then all numbers above 1 drop by
      // one, so both sets end as 2. Records after k still hold 0 and need no change.
      for (int16_t r = 1; r <= k; ++r) {
        if (frameOf[r] == gNumber) frameOf[r] = static_cast<int>(f + 1);
        if (frameOf[r] > gNumber) --frameOf[r];
      }
      frames.erase(frames.begin() + static_cast<std::ptrdiff_t>(g));
      if (g < f) --f;
    }
  }
  std::vector<std::vector<int16_t>> numbers(frames.size());
  for (int16_t k = 1; k <= records; ++k)
    numbers[static_cast<size_t>(frameOf[k] - 1)].push_back(elementOf[k]);
  // The margin is added only after the joining, so neighbouring frames may overlap by their
  // margins and still stay separate.
  for (size_t j = 0; j < frames.size(); ++j) {
    PlotWorkItem f;
    f.count = PointersAppend(numbers[j], f.first);
    f.box[0] = frames[j][0] - margin;
    f.box[1] = frames[j][1] - margin;
    f.box[2] = frames[j][2] + margin;
    f.box[3] = frames[j][3] + margin;
    int16_t item = 0;
    if (!FrameAppend(size, f, item)) return false;
    if (draw) PlotWorkDraw(size, item, 1);
  }
  return true;
}

int16_t AllBuild(int16_t mode, const store::ValueHandle* values) {
  // The rebuild reads this slot, so it must be set first. A size that fails below ends the run
  // with 1, and the frames of earlier sizes stay registered.
  PlotSourceFile() = mode == kItemsAllSecond ? 2 : 1;
  const float margin = Margin(values);
  PlotLayoutFileAccess(kLayoutRebuild);
  PlotWorkReset();
  const float tolerance = JoinToleranceKept();
  for (int16_t size = 1; size <= kPlotGroups; ++size) {
    int16_t records = 0;
    if (PlotLayoutFileAccess(kLayoutCount, size, &records) != 0 || records == 0) continue;
    if (!SizeFramesBuild(size, records, tolerance, margin, mode == kItemsAllDrawn)) return 1;
  }
  return 0;
}

int16_t ByCorners(const store::ValueHandle* values) {
  if (values == nullptr || store::ValueCount(values[0]) != 2) return 1;
  const store::ValueHandle a = store::ValueListItems(values[0], 1, 1);
  const store::ValueHandle b = store::ValueListItems(values[0], 2, 2);
  geometry::PointF p{}, q{};
  if (!geometry::ValuePointGet(a, p) || !geometry::ValuePointGet(b, q)) return 1;
  PlotWorkItem f;
  f.box[0] = std::min(p.x, q.x);
  f.box[1] = std::min(p.y, q.y);
  f.box[2] = std::max(p.x, q.x);
  f.box[3] = std::max(p.y, q.y);
  if (BoxPicker() == nullptr) return 1;
  // No return may come between this save and the restore below, or the slot would stay saved
  // without its restore.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotPick);
  const std::vector<store::ValueHandle> picked = store::ValueListHandles(BoxPicker()(a, b));
  // The group is the size the elements share; mixed sizes go to group 100.
  std::vector<int16_t> numbers;
  int16_t group = 0;
  const bool auxHidden = store::AuxColourHidden();
  store::ElementScratchBuffers sc;
  for (store::ValueHandle v : picked) {
    int16_t slot = 0, number = 0, kind = 0;
    if (store::ValueElementRef(v, slot, number) != 0 || number == 0) continue;
    if (store::ElementGet(slot, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (auxHidden && sc.attrs[store::kAttrColour] == store::kAuxColour) continue;
    const int16_t size = sc.attrs[store::kAttrSize];
    if (size < 1 || size > kPlotGroups) continue;
    // Sizes 5, 5 give group 5; sizes 5, 7, 5 give 5, then 100, and stay at 100.
    group = group == 0 || group == size ? size : kPlotGroups;
    numbers.push_back(number);
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotPick);
  if (numbers.empty()) return 1;
  if (group == kPlotGroups)
    display::ViewSizesShow(display::kSizesShowAlso, 0, kPlotGroups, kPlotGroups);
  f.count = PointersAppend(numbers, f.first);
  int16_t item = 0;
  if (!FrameAppend(group, f, item)) return 1;
  PlotWorkDraw(group, item, 1);
  return 0;
}

int16_t RemoveAt(const store::ValueHandle* values) {
  geometry::PointF p{};
  if (values == nullptr || !geometry::ValuePointGet(store::ValueListItems(values[0], 1, 1), p))
    return 1;
  // Each round searches afresh for one free frame, so one call removes at most 100. The outline is
  // taken off the view before the frame itself goes.
  for (int round = 0; round < 100; ++round) {
    int16_t group = 0, item = 0;
    PlotWorkItem f;
    f.box[0] = p.x;
    f.box[1] = p.y;
    if (PlotWorkFileAccess(kWorkFindFree, group, item, f) != 0) break;
    PlotWorkDraw(group, item, 0);
    PlotWorkFileAccess(kWorkRemove, group, item, f);
  }
  return 0;
}

}  // namespace

void PlotBoxPickerSet(PlotBoxPicker picker) { BoxPicker() = picker; }

int16_t PlotItemsRegister(int16_t mode, const store::ValueHandle* values) {
  switch (mode) {
    case kItemsAllDrawn:
    case kItemsAll:
    case kItemsAllSecond: return AllBuild(mode, values);
    case kItemsByCorners: return ByCorners(values);
    case kItemsRemoveAt: return RemoveAt(values);
    case kItemsErase:
      // The views are erased first, because the reset that follows clears the frames.
      for (int16_t g = 1; g <= kPlotGroups; ++g) PlotWorkDraw(g, 0, 0);
      [[fallthrough]];
    case kItemsClear:
      PlotWorkReset();
      PlotSourceFile() = 1;
      return 0;
    default: return 0;
  }
}

}  // namespace plot
