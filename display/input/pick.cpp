// ElementPick: the elements of the active work file under a screen point,
// inside, touching or outside a screen box, of a group or of a grading size,
// as a list of element references. Each candidate is drawn in a test pass
// against the test box, so what can be picked is exactly what is drawn.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/segment_batch.h"
#include "platform/ui/dialogs.h"
#include "messages/message_text.h"
#include "display/input/input_state.h"
#include "store/environment/aux_colour_mode.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "geometry/values/value_constructors.h"
#include "store/files/work_file.h"
#include "display/views/world_screen_modes.h"
#include "display/views/window_list_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "store/environment/view_file_modes.h"
#include "display/input/pick_grid_modes.h"

namespace display {
inline namespace core {

namespace {

constexpr int16_t kColourPicked = 9;
constexpr int16_t kColourAuxiliary = 4;
constexpr int16_t kSizeTraceFirst = 101;  // sizes 101..199 belong to the image-trace tools
constexpr int16_t kSizeTraceLast = 199;

// 1: the sizes 101 to 199 can be picked.
int32_t pickOption = 0;

// The static hit table: picking allocates only value-heap records.
store::ValueRecord hits[kPickHitMax];

// 1 to keep the hits so far (OK), 0 to drop them (Cancel).
bool LimitAsk() {
  char lines[3][80] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, "vpick1", lines, 80);
  const std::string text = std::string(lines[1]) + "\n" + lines[2];
  const int answer =
      platform::ui::MessageBoxShow(store::ScreenWindow(), text, lines[0],
                                   platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION);
  return answer == platform::ui::IDOK;
}

// Lines, arcs and curves draw through the segment batch alone.
bool BatchOnlyKind(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

// A point's mark too, unless it is the lettered one (pen kind 11).
bool StrokesOnly(int16_t kind) {
  return BatchOnlyKind(kind) || (kind == store::kKindPoint && DrawAttrsCurrent().penKind != 11);
}

// The hit drawn in the pick colour 9 on the screen, then back to the pass.
// The pick holds the batch over its pass: the strokes of lines, arcs,
// curves and point marks are kept and drawn together, as a redraw draws
// them; anything else draws the kept strokes first.
void Highlight(int16_t kind, const float* geometry, const int16_t* counts, int16_t pass) {
  DrawModeSet(kDrawIntoView);
  DrawAttrsCurrent().colour = kColourPicked;
  PenRunsGather(StrokesOnly(kind) && DrawAttrsCurrent().lineStyle != kStyleInverting);
  ElementDraw(kind, geometry, counts);
  DrawModeSet(pass);
}

// Whether the test pass would find nothing of the element inside the test
// box without drawing it: a line or curve is drawn within its box, an arc's
// chords within a hair of its circle (the margin covers their rounding) and a
// point's mark within the reach of the widest mark, so one whose box, so
// grown, lies wholly outside the test box draws nothing inside it. Other
// kinds are drawn.
bool DrawnOutsideTestBox(int16_t kind, const float* rec, geometry::BoundBox box,
                         const geometry::BoundBox& test) {
  if (!StrokesOnly(kind)) return false;
  float margin = 0;
  if (kind == store::kKindArc)
    margin = 1e-4f * (std::fabs(rec[0]) + std::fabs(rec[1]) + std::fabs(rec[2])) + 1e-6f;
  else if (kind == store::kKindPoint)
    margin = static_cast<float>(1.5 * PointMarkReach());
  box = {box.xmin - margin, box.ymin - margin, box.xmax + margin, box.ymax + margin};
  return box.xmin > test.xmax || box.xmax < test.xmin || box.ymin > test.ymax ||
         box.ymax < test.ymin;
}

store::ValueHandle ListOf(int count, const store::ValueRecord* records) {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(count) * store::kValueRecordBytes);
  for (int i = 0; i < count; ++i) bytes.insert(bytes.end(), records[i].begin(), records[i].end());
  return store::ValueAppend(store::kValueList, 0, static_cast<int16_t>(count), bytes.data(), count);
}

}  // namespace

int32_t& PickOptionFlag() { return pickOption; }
void TraceSizesPickableSet(bool on) { pickOption = on ? 1 : 0; }

int16_t ElementPick(int16_t mode, int16_t window, const int16_t* points, store::ValueHandle* result,
                    int16_t* count) {
  *result = store::ValueEmpty();
  *count = 0;
  const bool boxValue = mode == kPickBoxValue;
  const int16_t m = boxValue ? int16_t{2} : static_cast<int16_t>(mode < 0 ? -mode : mode);
  if (m > 5) return 0;
  PickCurveLevelSet(0, 0);
  int16_t saved[6];
  DrawAttrsSave(saved);
  geometry::BoundBox accumulated = geometry::kEmptyBox;

  int16_t workFile = 1;
  int16_t pass = 0;
  int16_t pickWindow = window;
  int16_t mask[2] = {0, 0};
  int16_t within[2] = {0, 0};  // cells wholly inside the box of an outside pass
  geometry::PointF worldPick{0, 0};
  geometry::BoundBox testBox = geometry::kEmptyBox;
  int16_t screenPick[2] = {points ? points[0] : int16_t{0}, points ? points[1] : int16_t{0}};

  auto finish = [&]() {
    DrawAttrsRestore(saved);
    DrawModeSet(kDrawIntoView);
    PickCurveLevelSet(0, 0);
    return int16_t{0};
  };

  if (m <= 3) {
    if (!points) return finish();
    if (m == 0) {
      int16_t found = 0, pt[2] = {points[0], points[1]};
      if (ViewWindowManage(kWindowAtPoint, &pickWindow, pt, &found) != 0) return finish();
    }
    ViewSelect(pickWindow);
    if (ViewSlotOf(pickWindow) == 0) return finish();
    geometry::BoundBox test;
    if (m == 0) {
      int16_t pt[2] = {points[0], points[1]};
      geometry::PointF w;
      ViewWorldToScreen(kPixelsToWorld, &w, pt);
      const float t = kPickTolerancePixels * ScreenMetricsCurrent().interfaceScale *
                      ViewTableCurrent().scale[ViewSlotOf(pickWindow)];
      test = {w.x - t, w.y - t, w.x + t, w.y + t};
      pass = 2;
    } else {
      geometry::PointF a, b;
      int16_t p1[2] = {points[0], points[1]}, p2[2] = {points[2], points[3]};
      ViewWorldToScreen(kPixelsToWorld, &a, p1);
      ViewWorldToScreen(kPixelsToWorld, &b, p2);
      const float corners[4] = {a.x, a.y, b.x, b.y};
      BoxExtend(2, corners, 2, &test);
      pass = m;
    }
    const int16_t displayMode = store::ViewModeFlagIo(store::kDrawnFileGet, 0, 0);
    if (displayMode == 0) return finish();
    workFile = displayMode == 2 ? int16_t{2} : int16_t{1};
    DrawTestBoxSet(test);
    testBox = test;
    worldPick = {(test.xmin + test.xmax) / 2, (test.ymin + test.ymax) / 2};
    DrawModeSet(pass);
    if (workFile == 1) PickGridTest(kGridMaskOfBox, mask, 0);
    if (workFile == 1 && pass == 3) {
      const float corners[4] = {test.xmin, test.ymin, test.xmax, test.ymax};
      store::PickGridCellsWithin(corners, within);
    }
  } else {
    workFile = mode < 0 ? int16_t{2} : int16_t{1};
    DrawModeSet(kDrawIntoView);
  }

  store::ElementScratchBuffers s;
  const int16_t elements = store::WorkFileSlot(workFile).elementCount;
  // Every element's cells, read from the table once (nothing is stored
  // while the pick runs).
  const int16_t* cellTable =
      workFile == 1 && m <= 3 && elements > 0 ? store::ElementPickCellsRange(1, elements) : nullptr;
  const bool gridFilter = workFile == 1 && m <= 3 && (pass == 1 || pass == 2);
  int hitCount = 0;
  // The hits of work file 1 left in the pick colour, noted together.
  std::vector<int16_t> shown;
  RubberBandMode(kBatchHoldPass);
  for (int16_t n = 1; n <= elements; ++n) {
    if (cellTable != nullptr) {
      const int16_t* cells = cellTable + 2 * (n - 1);
      // PickGridTest mode 1 on the cells read once.
      if (gridFilter && ((cells[0] & mask[0]) == 0 || (cells[1] & mask[1]) == 0)) continue;
      // The outside pass passes by, unread, an element whose cells all lie
      // inside the box: its box does too, so the box test would drop it (a
      // mask of 0 is a retired element's or one not yet placed).
      if (within[0] != 0 && within[1] != 0 && cells[0] != 0 && cells[1] != 0 &&
          (cells[0] & ~within[0]) == 0 && (cells[1] & ~within[1]) == 0)
        continue;
    } else if (gridFilter && PickGridTest(kGridMaskMeets, mask, n) == 0) {
      continue;
    }
    int16_t kind = 0;
    if (store::ElementGet(workFile, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 || kind < 0)
      break;
    if (kind < 1 || kind > 89) continue;
    int16_t* a = s.attrs;
    if (a[store::kAttrSize] < 1 || a[store::kAttrSize] > 255) a[store::kAttrSize] = 43;
    if (a[store::kAttrColour] < 0 || a[store::kAttrColour] > 7) a[store::kAttrColour] = 7;
    if (m != 4 && a[store::kAttrColour] == 0) continue;
    // Hidden auxiliary lines cannot be picked: what can be picked is what is drawn.
    if (a[store::kAttrColour] == kColourAuxiliary && store::AuxColourHidden()) continue;
    if (pickOption != 1 && a[store::kAttrSize] >= kSizeTraceFirst &&
        a[store::kAttrSize] <= kSizeTraceLast)
      continue;

    geometry::BoundBox box;
    if (kind == store::kKindPoint)
      box = {s.rec[0], s.rec[1], s.rec[0], s.rec[1]};
    else if (kind == store::kKindLine)
      BoxExtend(2, s.rec, 2, &box);
    else
      box = {s.extent[0], s.extent[1], s.extent[2], s.extent[3]};

    if (m <= 3) {
      if (ViewSizeVisible(kSizeShownSingle, 0, a[store::kAttrSize]) == 0) continue;
      DrawAttrsRestore(a);
      const int16_t where = BoxViewTest(box);
      if ((pass == 1 || pass == 2) && where == 2) continue;
      if (pass == 3 && where == 0) continue;
      // The test pass of the ordinary drawing: what can be picked is what
      // is drawn.
      const int16_t drawn =
          pass == 3 && where == 2 && DrawnOutsideTestBox(kind, s.rec, box, testBox)
              ? kTestOutside
              : ElementDraw(kind, s.rec, s.aux);
      if (pass == 1 && drawn >= 1) continue;
      if (pass == 2 && drawn == 2) continue;
      if (pass == 3 && drawn <= 1) continue;
    } else {
      if (a[m == 4 ? store::kAttrGroup : store::kAttrSize] != window) continue;
      // Drawn as itself (its mark, its line style) in the pick colour.
      DrawAttrsRestore(a);
    }

    if (boxValue) {
      const float corners[4] = {box.xmin, box.ymin, box.xmax, box.ymax};
      BoxExtend(1, corners, 2, &accumulated);
      ++hitCount;
      continue;
    }
    if (hitCount >= kPickHitMax) {
      // The hits so far are on the screen before the question.
      PenRunsGather(false);
      PickedShownNote(shown.data(), static_cast<int>(shown.size()));
      shown.clear();
      if (!LimitAsk()) hitCount = 0;
      break;
    }
    const geometry::PointF world = m >= 4 ? geometry::PointF{0, 0} : worldPick;
    const int16_t sx = m == 5 ? int16_t{0} : screenPick[0],
                  sy = m == 5 ? int16_t{0} : screenPick[1];
    const store::ValueRecord first =
        store::ValueRecordFromShorts(store::kValueElementRef, sx, sy, n);
    const store::ValueRecord second = store::ValueRecordFromPoint(world.x, world.y);
    uint8_t pair[2 * store::kValueRecordBytes];
    std::memcpy(pair, first.data(), first.size());
    std::memcpy(pair + store::kValueRecordBytes, second.data(), second.size());
    const int16_t hitWindow = m >= 4 ? int16_t{0} : pickWindow;
    const store::ValueHandle ref =
        store::ValueAppend(store::kValueElementRef, workFile, hitWindow, pair, 2);
    hits[hitCount++] = store::ValueRecordFromHandle(ref);
    Highlight(kind, s.rec, s.aux, pass);
    if (workFile == 1) shown.push_back(n);
    if (m == 0) break;
  }
  PenRunsGather(false);
  RubberBandErase(kBatchHoldPass);
  PickedShownNote(shown.data(), static_cast<int>(shown.size()));

  if (hitCount > 0) {
    if (boxValue) {
      const store::ValueHandle lo = geometry::PointValueMake(accumulated.xmin, accumulated.ymin);
      const store::ValueHandle hi = geometry::PointValueMake(accumulated.xmax, accumulated.ymax);
      store::ValueRecord pair[2] = {store::ValueRecordFromHandle(lo),
                                    store::ValueRecordFromHandle(hi)};
      *result = ListOf(2, pair);
    } else {
      *result = ListOf(hitCount, hits);
    }
    *count = static_cast<int16_t>(hitCount);
  }
  return finish();
}

}  // namespace core
}  // namespace display
