// Notch groups shown on top of the drawing: paging through the groups,
// drawing one group in every shown size, and the test whether a mark still
// meets its seam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/segment_batch.h"
#include "display/value_codes.h"
#include "display/view.h"
#include "geometry/element_queries.h"
#include "geometry/value_access.h"
#include "geometry/value_constructors.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "grading/polyline_tests.h"
#include "messages/message_text.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "platform/ui/dialogs.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/screen_services.h"
#include "store/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr int16_t kChainColour = 4;
constexpr int16_t kChainStyle = 3;
constexpr int16_t kFollowColour = 8;
constexpr int16_t kForwardColour = 4;
constexpr int16_t kBackwardColour = 5;
constexpr int16_t kErrorColour = 2;
constexpr int16_t kLoneColour = 1;
constexpr int kListMax = 300;
constexpr float kStrokeLengthen = 0.01f;
constexpr float kOnTolerance = 0.05f;
constexpr float kZoomFactor = 0.7f;

NotchShowObserver& Observer() {
  static NotchShowObserver observer = nullptr;
  return observer;
}

NotchListPointAsk& PointAsker() {
  static NotchListPointAsk ask = nullptr;
  return ask;
}

bool LineLike(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

// Draws stored element n in the colour, in the line style when it is above
// 0 and its own otherwise.
void ElementShow(int16_t n, int16_t colour, int16_t style) {
  store::ElementScratchBuffers& b = store::ElementScratch();
  int16_t kind = -1;
  if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0) return;
  display::DrawAttrsRestore(b.attrs);
  display::DrawColourSet(colour);
  if (style > 0) display::DrawAttrsCurrent().lineStyle = style;
  display::ElementDraw(kind, b.rec, b.aux);
  if (Observer() != nullptr) Observer()(n, colour);
}

std::vector<PointF> PointsOf(int16_t n) {
  std::vector<PointF> p(geometry::kElementPointListMax);
  const int count = geometry::ElementPointList(1, n, p.data());
  p.resize(static_cast<size_t>(std::max(count, 0)));
  return p;
}

// The sizes the group's masters have copies in.
std::set<int16_t> SizesOf(const std::vector<int16_t>& masters) {
  std::set<int16_t> sizes;
  for (int16_t m : masters)
    for (int16_t c : NotchCopiesOf(m, 0)) {
      NotchEntry k;
      if (NotchEntryRead(c, k) && k.size >= 1) sizes.insert(k.size);
    }
  return sizes;
}

std::vector<int16_t> MastersOf(const NotchRecord& r) {
  std::vector<int16_t> out;
  for (int b = 0; b < r.blockCount; ++b) {
    const NotchDefBlock& k = r.blocks[b];
    for (int i = 0; i < k.ChainEntries(); ++i) out.push_back(k.chain[i]);
    const int16_t subtype = k.Subtype();
    if (subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner) {
      out.push_back(k.ReferenceElement());
    } else {
      for (int i = 0; i < std::clamp<int>(k.forwardCount, 0, kNotchForwardSlots); ++i)
        out.push_back(k.forward[i]);
    }
    for (int i = 0; i < std::clamp<int>(k.backwardCount, 0, kNotchBackwardSlots); ++i)
      out.push_back(k.backward[i]);
  }
  out.erase(std::remove_if(out.begin(), out.end(), [](int16_t n) { return n <= 0; }), out.end());
  return out;
}

// The previous view, "before", set to the box the user had.
void PreviousViewSet(const float box[4]) {
  static constexpr char kBefore[12] = {'b', 'e', 'f', 'o', 'r', 'e', ' ', ' ', ' ', ' ', ' ', ' '};
  store::AreaTable& areas = store::AreaTableMain();
  const int count = std::clamp<int>(areas.count, 0, 120);
  int i = 0;
  while (i < count && std::memcmp(areas.names[i], kBefore, sizeof kBefore) != 0) ++i;
  if (i == count) {
    if (count >= 120) return;
    areas.count = static_cast<int16_t>(count + 1);
    std::memcpy(areas.names[i], kBefore, sizeof kBefore);
  }
  std::memcpy(areas.boxes[i], box, 4 * sizeof(float));
}

void ZoomToGroup(const std::vector<int16_t>& masters) {
  std::vector<int16_t> numbers(masters);
  geometry::ElementNumberList list{static_cast<int32_t>(numbers.size()), numbers.data(),
                                   static_cast<int32_t>(numbers.size())};
  geometry::BoundBox box;
  if (geometry::ElementSetExtent(1, &list, &box) != 0) return;
  const int16_t window = std::max<int16_t>(display::ViewWindowOfCurrentSlot(), 1);
  float remembered[4] = {}, scale = 0;
  display::ViewBoxAccess(display::kBoxRead, window, remembered, &scale);
  const float cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
  const float hw = std::max(box.xmax - box.xmin, 0.5f) / 2 / kZoomFactor;
  const float hh = std::max(box.ymax - box.ymin, 0.5f) / 2 / kZoomFactor;
  float zoomed[4] = {cx - hw, cy - hh, cx + hw, cy + hh};
  display::ViewRedraw(2, window, zoomed, 0.0f);
  PreviousViewSet(remembered);
}

// Draws the copies of element `master` in the size (lines, arcs and curves
// only when `lineLike`) and returns them.
std::vector<int16_t> CopiesDraw(int16_t master, int16_t size, bool draw, int16_t colour,
                                int16_t style, bool lineLike) {
  std::vector<int16_t> out;
  for (int16_t c : NotchCopiesOf(master, size)) {
    NotchEntry k;
    if (!NotchEntryRead(c, k) || (lineLike && !LineLike(k.kind))) continue;
    if (draw) ElementShow(c, colour, style);
    out.push_back(c);
  }
  return out;
}

void ArrowDraw(int16_t element, int16_t position, int16_t direction) {
  const std::vector<PointF> p = PointsOf(element);
  if (p.size() < 2) return;
  NotchEntry k;
  NotchEntryRead(element, k);
  NotchChainArrowDraw(position, direction, k.kind, p.data(), static_cast<int>(p.size()));
}

void BlockDraw(int16_t mode, const NotchDefBlock& b, int16_t size, int16_t grid[2], bool zoomed) {
  const bool follow = b.followMode == 2;
  const int16_t chainColour = follow ? kFollowColour : kChainColour;
  const int16_t chainStyle = follow ? int16_t{0} : kChainStyle;
  const int16_t subtype = b.Subtype();
  const bool withReference = subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner;
  std::vector<int16_t> chainCopies;
  int16_t noMask[2] = {0, 0};
  for (int i = 0; i < b.ChainEntries(); ++i) {
    const int16_t k = b.chain[i];
    if (k <= 0) continue;
    store::ElementPickCellsGet(k, noMask);
    if (noMask[0] == 0 && noMask[1] == 0) continue;
    if (!zoomed && display::PickGridTest(1, grid, k) == 0) continue;
    for (int16_t c : CopiesDraw(k, size, mode == 0, chainColour, chainStyle, true)) {
      if (mode == 0 && !withReference)
        ArrowDraw(c, static_cast<int16_t>(i + 1), b.direction[i] == -1 ? int16_t{-1} : int16_t{1});
      chainCopies.push_back(c);
    }
  }
  if (withReference && b.ReferenceElement() > 0 &&
      display::PickGridTest(1, grid, b.ReferenceElement()) != 0) {
    for (int16_t c :
         CopiesDraw(b.ReferenceElement(), size, mode == 0, chainColour, chainStyle, true))
      chainCopies.push_back(c);
  }
  auto marks = [&](const int16_t* list, int count, int from, int16_t colour) {
    for (int i = from; i < count; ++i) {
      const int16_t m = list[i];
      if (m <= 0 || display::PickGridTest(1, grid, m) == 0) continue;
      for (int16_t c : NotchCopiesOf(m, size)) {
        NotchEntry k;
        if (!NotchEntryRead(c, k) || k.kind != kNotchMarkKind) continue;
        const bool off =
            NotchMarkCrossTest(c, chainCopies.data(), static_cast<int>(chainCopies.size())) != 0;
        const int16_t shown = off ? kErrorColour : colour;
        if (mode == 0 || off) ElementShow(c, shown, 0);
      }
    }
  };
  // Subtypes 4 and 5 keep their reference element in the second forward
  // slot and their side flags after it: only the first slot is a mark.
  const int forward = std::clamp<int>(b.forwardCount, 0, kNotchForwardSlots);
  marks(b.forward, withReference ? std::min(forward, 1) : forward, 0, kForwardColour);
  marks(b.backward, std::clamp<int>(b.backwardCount, 0, kNotchBackwardSlots), 0, kBackwardColour);
}

int16_t PenWidth() { return 2; }

}  // namespace

void NotchShowObserverSet(NotchShowObserver observer) { Observer() = observer; }
void NotchListPointAskSet(NotchListPointAsk ask) { PointAsker() = ask; }

int16_t NotchMarkCrossTest(int16_t mark, const int16_t* elements, int count) {
  NotchMarkBody body;
  if (count <= 0 || elements == nullptr || !NotchMarkRead(mark, body)) return 1;
  const double dx = double(body.endB.x) - body.endA.x, dy = double(body.endB.y) - body.endA.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return 1;
  const double ux = dx / len * kStrokeLengthen, uy = dy / len * kStrokeLengthen;
  const PointF stroke[2] = {
      PointF{static_cast<float>(body.endA.x - ux), static_cast<float>(body.endA.y - uy)},
      PointF{static_cast<float>(body.endB.x + ux), static_cast<float>(body.endB.y + uy)}};
  const ValueHandle line =
      geometry::LineValueFromCoords(stroke[0].x, stroke[0].y, stroke[1].x, stroke[1].y);
  const ValueHandle near = geometry::PointValueMake(body.seam.x, body.seam.y);
  const float box[4] = {std::min(stroke[0].x, stroke[1].x) - kOnTolerance,
                        std::min(stroke[0].y, stroke[1].y) - kOnTolerance,
                        std::max(stroke[0].x, stroke[1].x) + kOnTolerance,
                        std::max(stroke[0].y, stroke[1].y) + kOnTolerance};
  for (int i = 0; i < count; ++i) {
    const int16_t n = elements[i];
    if (n <= 0) continue;
    const std::vector<PointF> points = PointsOf(n);
    if (points.size() < 2) continue;
    // An element whose points stay clear of the stroke's box cannot meet it.
    float xmin = points[0].x, xmax = xmin, ymin = points[0].y, ymax = ymin;
    for (const PointF& p : points) {
      xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y), ymax = std::max(ymax, p.y);
    }
    if (xmax < box[0] || xmin > box[2] || ymax < box[1] || ymin > box[3]) continue;
    const ValueHandle element = geometry::ElementRefValueMake(1, 0, n, points[0].x, points[0].y);
    PointF x;
    if (!geometry::ValuePointGet(geometry::ElementIntersection(line, element, near), x)) continue;
    if (grading::PolylinePointOnTest(stroke, 2, x, kOnTolerance) == 0 &&
        grading::PolylinePointOnTest(points.data(), static_cast<int>(points.size()), x,
                                     kOnTolerance) == 0)
      return 0;
  }
  return 1;
}

int16_t NotchGroupShow(int16_t mode, int16_t element, int16_t noZoom) {
  display::RubberBandErase(1);
  NotchEntry k;
  if (!NotchEntryRead(element, k) || !k.Live()) return 1;
  int16_t grid[2] = {0, 0};
  display::PickGridTest(0, grid, 0);
  int16_t saved[6];
  display::DrawAttrsSave(saved);
  const int16_t width = store::ScreenPenWidth();
  if (k.kind == kNotchMarkKind) {
    // A mark of a group is shown with its group.
    if (NotchRecordOfMark(element) != 0) return 1;
    NotchEntry m;
    const bool masterHasOwner = k.master > 0 && k.master != element &&
                                NotchEntryRead(k.master, m) && m.Live() && m.owner != 0;
    if (display::PickGridTest(1, grid, element) != 0 && display::ViewSizeVisible(0, 0, k.size) &&
        k.owner == 0 && !masterHasOwner && mode == 0) {
      store::ScreenPenWidthSet(PenWidth());
      display::RubberBandMode(1);
      ElementShow(element, kLoneColour, 0);
      display::RubberBandErase(1);
      store::ScreenPenWidthSet(width);
      display::DrawAttrsRestore(saved);
    }
    return 0;
  }
  NotchRecord r;
  if (k.kind != kNotchDefKind || !NotchRecordRead(element, r)) return 1;
  NotchCopyIndexScope copies;
  const std::vector<int16_t> masters = MastersOf(r);
  const bool zoom = noZoom == 0;
  if (zoom) {
    ZoomToGroup(masters);
    display::PickGridTest(0, grid, 0);
  }
  store::ScreenPenWidthSet(PenWidth());
  display::RubberBandMode(1);
  for (int16_t size : SizesOf(masters)) {
    if (display::ViewSizeVisible(0, 0, size) == 0) continue;
    for (int b = 0; b < r.blockCount; ++b)
      if (r.blocks[b].blockCount == 1 || r.blocks[b].blockCount == 2 || r.blocks[b].blockCount == 4)
        BlockDraw(mode, r.blocks[b], size, grid, zoom);
  }
  display::RubberBandErase(1);
  display::RubberPenSelect(-1, 0, 0);
  store::ScreenPenWidthSet(width);
  display::DrawAttrsRestore(saved);
  return 1;
}

int16_t NotchListShow(ValueHandle picked) {
  int16_t saved[6];
  display::DrawAttrsSave(saved);
  const int16_t view = display::ViewWindowOfCurrentSlot();
  std::vector<int16_t> records;
  if (!store::ValueIsEmpty(picked)) {
    const ValueHandle first = store::ValueListItems(picked, 1, 1);
    int16_t workFile = 0, mark = 0;
    store::ValueElementRef(first, workFile, mark);
    // The view the mark was picked in becomes the current one.
    if (first.kind == store::kValueElementRef && first.count >= 1) display::ViewSelect(first.count);
    NotchEntry k;
    if (workFile != 1 || !NotchEntryRead(mark, k) || k.kind != kNotchMarkKind) {
      display::ViewSelect(view);
      return 1;
    }
    const int16_t record = NotchRecordOfMark(mark);
    if (record == 0) {
      store::Beep(1);
      NotchNoticeBox("numes5");
      display::ViewSelect(view);
      return 1;
    }
    records.push_back(record);
  } else {
    for (int16_t n = 1; n <= NotchElementCount() && n > 0; ++n) {
      NotchEntry k;
      if (NotchEntryRead(n, k) && k.kind == kNotchDefKind) records.push_back(n);
      if (static_cast<int>(records.size()) == kListMax) break;
    }
  }
  char names[3][40] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, "aijver1", names, 40);
  char help[2][40] = {};
  messages::MessageLinesGet(messages::kCategoryViews, "qhelp1", help, 40);
  const int n = static_cast<int>(records.size());
  bool zoomNext = true;
  for (int j = 0; j < n;) {
    NotchRecord r;
    const int16_t blocks = NotchRecordRead(records[j], r) ? r.blockCount : int16_t{1};
    const int line = blocks == 4 ? 2 : (blocks == 2 ? 1 : 0);
    NotchGroupShow(0, records[j], zoomNext ? int16_t{0} : int16_t{1});
    zoomNext = false;
    if (n == 1) break;
    std::string prompt(names[line], strnlen(names[line], 40));
    char tail[80];
    std::snprintf(tail, sizeof tail, " [%d/%d] %.*s", j + 1, n, 40, help[1]);
    prompt += tail;
    if (PointAsker() == nullptr) break;
    const ValueHandle answer = PointAsker()(prompt.c_str());
    if (store::ValueIsEmpty(answer)) break;
    if (display::ValueCommandCode(4, answer) != 0) {
      display::ValueCommandCode(2, answer);
      display::ValueCommandCode(0);
      continue;
    }
    ++j;
  }
  display::ViewSelect(view >= 1 ? view : int16_t{1});
  display::DrawAttrsRestore(saved);
  return 1;
}

void NotchNoticeBox(const char* key) {
  char lines[3][40] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  platform::ui::MessageBoxShow(store::ScreenWindow(), std::string(lines[0], strnlen(lines[0], 40)),
                               "", platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace notches
