// The outline picks: select the pick's view, pick the box, let the geometry
// kernel trace or assemble, then draw the marks and the found elements.
#include "shell/input/outline_pick.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "geometry/outlines/contour.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "shell/input/pick_box.h"
#include "shell/input/pick_values.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "display/views/size_visible_modes.h"
#include "store/environment/view_file_modes.h"

namespace shell {

namespace {

// The heap slot PieceOutlineGet keeps its start in while it assembles.
constexpr int16_t kOutlineHeapSlot = 22;
// Grading sizes an outline is looked for in.
constexpr int16_t kOutlineSizeLast = 100;

}  // namespace

// The pick's view is settled first, then the boxed elements become segments, the walk turns these
// into signed path codes, and each code is both drawn and listed. Drawing and list follow the same
// loop, so what is coloured on the screen is what the caller gets.
store::ValueHandle ContourTrace(store::ValueHandle pick, store::ValueHandle second,
                                store::ValueHandle start, int16_t& status) {
  // Set first, so that the return for an empty pick reports 1; the later ways out overwrite it.
  status = 1;
  int16_t view = 0;
  int16_t position[2] = {0, 0};
  display::ValuePositionGet(pick, view, position);
  if (view != 0) display::ViewSelect(view);
  const store::ValueHandle picked = PickListInBox(2, pick, second);
  if (store::ValueIsEmpty(picked) || store::ValueCount(picked) == 0) return store::ValueEmpty();
  // Without a view of its own the pick went to the current view, which
  // every picked reference names.
  if (view == 0) display::ValuePositionGet(picked, view, position);
  geometry::ContourTrace trace;
  // The gather mode decides which source is given: here the picked list with a null number array,
  // in ElementSetContourTrace the numbers with an empty value.
  geometry::ContourSegmentsGather(trace, geometry::kGatherList, picked, nullptr, 0);
  if (trace.table.segments.empty()) {
    status = 0;
    return store::ValueEmpty();
  }
  status = geometry::ContourWalk(trace, 0, 1, start, nullptr);
  display::PointMarksDraw(geometry::OutlineMarksTake());
  std::vector<store::ValueHandle> refs;
  const auto& codes = trace.path.codes;
  refs.reserve(codes.size());
  for (int16_t code : codes) {
    // A path code is a signed segment number counted from 1: 3 and -3 both mean segments[2]. A
    // code of 0 would index before the table.
    const geometry::ContourSegment& seg = trace.table.segments[std::abs(code) - 1];
    // With mode -1 ValueListMake stores view 0 whatever is passed here, so the references carry
    // file and element but not the view.
    refs.push_back(ValueListMake(-1, nullptr, nullptr, view, seg.workFile, seg.element));
    // The drawing call tells the work files apart by sign: element 12 is passed as 12 from file 1
    // and as -12 from file 2.
    display::ViewDrawElements(display::kDrawElement, view,
                              seg.workFile == 2 ? static_cast<int16_t>(-seg.element) : seg.element,
                              5);
  }
  if (status != 0) store::Beep(1);
  if (refs.empty()) return store::ValueEmpty();
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

// Selects no view itself; view only goes into the reference values and the drawing. A return of 1
// covers a set without extent, nothing gathered, an empty path and a full result list as well as a
// failed walk. numbers must not be null, while result and pathValues may be.
int16_t ElementSetContourTrace(int16_t startMode, int16_t drawFlag, int16_t /*third*/, int16_t view,
                               int16_t /*fifth*/, const geometry::ElementNumberList* numbers,
                               geometry::ElementNumberList* result,
                               std::vector<store::ValueHandle>* pathValues) {
  // Emptied before the first return, so a failed call does not leave the elements of an earlier
  // one behind.
  if (result) result->count = 0;
  if (pathValues) pathValues->clear();
  geometry::BoundBox box;
  if (geometry::ElementSetExtent(1, numbers, &box) != 0) return 1;
  // The start is put 9999 beyond the lower left corner of the extent: xmin 100 and ymin 50 give
  // (-9899, -9949), outside the set on both axes.
  const store::ValueHandle start = geometry::PointValueMake(box.xmin - 9999.0f, box.ymin - 9999.0f);
  // A capacity of 0 means that no limit is known and count stands; otherwise count 12 with
  // capacity 10 reads 10 numbers.
  const int count =
      numbers->capacity > 0 ? std::min(numbers->count, numbers->capacity) : numbers->count;
  geometry::ContourTrace trace;
  const int16_t gathered = geometry::ContourSegmentsGather(
      trace, geometry::kGatherNumbers, store::ValueEmpty(), numbers->numbers, count);
  if (trace.table.segments.empty() || gathered <= 0) return 1;
  store::ValueHandle startOut;
  const int16_t status = geometry::ContourWalk(trace, startMode, 1, start, &startOut);
  display::PointMarksDraw(geometry::OutlineMarksTake());
  const auto& codes = trace.path.codes;
  if (codes.empty()) return 1;
  const auto& segs = trace.table.segments;
  // Starts as the walk's result and can only be turned to 1 below, so a closed contour that does
  // not fit still counts as failed.
  int16_t rc = status;
  for (int16_t code : codes) {
    const geometry::ContourSegment& s = segs[std::abs(code) - 1];
    if (pathValues)
      pathValues->push_back(geometry::ElementRefValueMake(1, view, s.element, 0.0f, 0.0f));
    if (drawFlag == 1) display::ViewDrawElements(display::kDrawElement, view, s.element, 5);
    if (!result || !result->numbers) continue;
    // The loop goes on when the list is full, because the remaining elements must still be drawn
    // and added to pathValues. Unlike in numbers, a capacity of 0 here means no room at all.
    if (result->count >= result->capacity) {
      rc = 1;  // the caller's list is full: the contour is not all there
      continue;
    }
    // The sign of the path code moves to the element number: code -3 on a segment of element 12
    // gives -12.
    result->numbers[result->count++] = code < 0 ? static_cast<int16_t>(-s.element) : s.element;
  }
  return rc;
}

// One pick serves all sizes: the loop filters the same list by size and assembles each in turn.
// Only plain numbers are collected there; drawing and references follow once the last size is
// done.
store::ValueHandle PieceOutlineGet(store::ValueHandle pick, store::ValueHandle second,
                                   int16_t& status) {
  geometry::PieceJoinToleranceRefresh();
  status = 1;
  int16_t view = 0;
  int16_t position[2] = {0, 0};
  display::ValuePositionGet(pick, view, position);
  if (view != 0) display::ViewSelect(view);
  // Each way out after this save has to restore the same slot, the early return for an empty pick
  // included.
  store::ValueHeapSlot(store::kHeapSlotSave, kOutlineHeapSlot);
  const store::ValueHandle picked = PickListInBox(2, pick, second);
  const int32_t count = store::ValueIsEmpty(picked) ? 0 : store::ValueCount(picked);
  if (count == 0) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kOutlineHeapSlot);
    return store::ValueEmpty();
  }
  // Without a view of its own the pick went to the current view, which
  // every picked reference names.
  if (view == 0) display::ValuePositionGet(picked, view, position);
  const int16_t workFile = store::ViewModeFlagIo(store::kRowFileGet, 0, view) == 2 ? 2 : 1;
  // Sized for the whole pick and reused for each grading size, which is why an outline is copied
  // to collected before the next size overwrites it.
  std::vector<int16_t> numbers(static_cast<size_t>(count)), outline(static_cast<size_t>(count));
  std::vector<int16_t> collected;
  for (int16_t size = 1; size <= kOutlineSizeLast; ++size) {
    if (display::ViewSizeVisible(display::kSizeShownInView, 0, size) != 1) continue;
    geometry::ElementNumberList in{0, numbers.data(), count};
    geometry::ValueElementNumbers(0, picked, size, &in);
    // A skipped size leaves status alone: it stays 1 if no size has two elements, and an earlier
    // size's result survives.
    if (in.count < 2) continue;
    geometry::ElementNumberList out{0, outline.data(), count};
    // Overwritten by each assembled size: size 3 ending open and size 4 closed returns 0, and only
    // the beep told of the open one.
    status = geometry::PieceContourElements(0, 1, size, view, 1, &in, &out);
    display::PointMarksDraw(geometry::OutlineMarksTake());
    if (status != 0) store::Beep(1);
    // The signs of the outline are dropped, -12 becoming 12, because in the drawing below a minus
    // stands for work file 2.
    for (int32_t k = 0; k < out.count; ++k)
      collected.push_back(static_cast<int16_t>(std::abs(outline[k])));
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kOutlineHeapSlot);
  std::vector<store::ValueHandle> refs;
  refs.reserve(collected.size());
  for (int16_t e : collected) {
    display::ViewDrawElements(display::kDrawElement, view,
                              workFile == 2 ? static_cast<int16_t>(-e) : e, 5);
    refs.push_back(ValueListMake(-1, nullptr, nullptr, view, workFile, e));
  }
  if (refs.empty()) return store::ValueEmpty();
  return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                     static_cast<int>(refs.size()));
}

}  // namespace shell
