// Notch groups shown on top of the drawing: paging through the groups,
// drawing one group in every shown size, and the test whether a mark still
// meets its seam.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/checks/polyline_point_on.h"
#include "messages/message_text.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/paged_file_stamp.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/input/pick_grid_modes.h"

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

// What a drawing pass told the observer, (element, colour) in order.
using Observed = std::vector<std::pair<int16_t, int16_t>>;

// `kept`: while a group's drawing is kept, the pass's list of what it drew,
// so that the drawing from the kept segments tells the same; else null.
void Observe(int16_t n, int16_t colour, Observed* kept) {
  if (Observer() != nullptr) Observer()(n, colour);
  if (kept != nullptr) kept->push_back({n, colour});
}

bool LineLike(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

// Draws stored element n in the colour, in the line style when it is above
// 0 and its own otherwise.
void ElementShow(int16_t n, int16_t colour, int16_t style) {
  store::ElementScratchBuffers b;
  int16_t kind = -1;
  if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0) return;
  display::DrawAttrsRestore(b.attrs);
  display::DrawColourSet(colour);
  if (style > 0) display::DrawAttrsCurrent().lineStyle = style;
  display::ElementDraw(kind, b.rec, b.aux);
  Observe(n, colour, nullptr);
}

// An element as the crossing test needs it: its points and their box, read
// once however many marks are tested against it.
struct Crossable {
  std::vector<PointF> points;
  float box[4] = {};
};

Crossable CrossableOf(int16_t n) {
  Crossable c;
  c.points = NotchElementPoints(n);
  if (c.points.empty()) return c;
  c.box[0] = c.box[2] = c.points[0].x;
  c.box[1] = c.box[3] = c.points[0].y;
  for (const PointF& p : c.points) {
    c.box[0] = std::min(c.box[0], p.x), c.box[2] = std::max(c.box[2], p.x);
    c.box[1] = std::min(c.box[1], p.y), c.box[3] = std::max(c.box[3], p.y);
  }
  return c;
}

// Whether the mark's stroke, lengthened by 0.01 at both ends, crosses one of
// the elements: the crossing of the stroke's line with the element nearest
// the seam point must lie on the stroke and on the element within 0.05.
bool StrokeCrosses(const NotchMarkBody& body, const Crossable* elements, size_t count) {
  const double dx = double(body.endB.x) - body.endA.x, dy = double(body.endB.y) - body.endA.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0) return false;
  const double ux = dx / len, uy = dy / len;
  const PointF stroke[2] = {PointF{static_cast<float>(body.endA.x - ux * kStrokeLengthen),
                                   static_cast<float>(body.endA.y - uy * kStrokeLengthen)},
                            PointF{static_cast<float>(body.endB.x + ux * kStrokeLengthen),
                                   static_cast<float>(body.endB.y + uy * kStrokeLengthen)}};
  const float box[4] = {std::min(stroke[0].x, stroke[1].x) - kOnTolerance,
                        std::min(stroke[0].y, stroke[1].y) - kOnTolerance,
                        std::max(stroke[0].x, stroke[1].x) + kOnTolerance,
                        std::max(stroke[0].y, stroke[1].y) + kOnTolerance};
  for (size_t n = 0; n < count; ++n) {
    const Crossable& e = elements[n];
    if (e.points.size() < 2 || e.box[2] < box[0] || e.box[0] > box[2] || e.box[3] < box[1] ||
        e.box[1] > box[3])
      continue;
    // The crossings of the stroke's line with the element's segments; the
    // one nearest the seam point counts.
    bool found = false;
    double best = 0;
    PointF x{};
    for (size_t i = 0; i + 1 < e.points.size(); ++i) {
      const PointF p = e.points[i], q = e.points[i + 1];
      const double ex = double(q.x) - p.x, ey = double(q.y) - p.y;
      const double denom = ux * ey - uy * ex;
      if (std::fabs(denom) < 1e-12) continue;
      const double wx = double(p.x) - body.seam.x, wy = double(p.y) - body.seam.y;
      const double t = (wx * uy - wy * ux) / denom;  // along the segment
      const double el = std::hypot(ex, ey);
      const double slack = el > 0 ? kOnTolerance / el : 0;
      if (t < -slack || t > 1 + slack) continue;
      const double along = (wx * ey - wy * ex) / denom;  // along the stroke from S
      if (!found || std::fabs(along) < best) {
        best = std::fabs(along);
        x = PointF{static_cast<float>(body.seam.x + ux * along),
                   static_cast<float>(body.seam.y + uy * along)};
        found = true;
      }
    }
    if (found && grading::PolylinePointOnTest(stroke, 2, x, kOnTolerance) == 0 &&
        grading::PolylinePointOnTest(e.points.data(), static_cast<int>(e.points.size()), x,
                                     kOnTolerance) == 0)
      return true;
  }
  return false;
}

// The copies of each master of a group with their entries, read once for
// all the sizes a display walks.
using CopyTable = std::unordered_map<int16_t, std::vector<std::pair<int16_t, NotchEntry>>>;

CopyTable CopyTableOf(const std::vector<int16_t>& masters, const NotchCopyIndex& index) {
  CopyTable table;
  for (int16_t m : masters) {
    if (table.count(m) != 0) continue;
    std::vector<std::pair<int16_t, NotchEntry>>& copies = table[m];
    for (int16_t c : NotchCopiesOf(m, 0, &index)) {
      NotchEntry k;
      if (NotchEntryRead(c, k)) copies.push_back({c, k});
    }
  }
  return table;
}

// The copies of `master` in the size whose kind passes the test.
template <typename KindTest>
std::vector<int16_t> CopiesIn(const CopyTable& table, int16_t master, int16_t size, KindTest test) {
  std::vector<int16_t> out;
  const auto it = table.find(master);
  if (it == table.end()) return out;
  for (const auto& [c, k] : it->second)
    if (k.size == size && test(k.kind)) out.push_back(c);
  return out;
}

std::set<int16_t> SizesOf(const CopyTable& table) {
  std::set<int16_t> sizes;
  for (const auto& [m, copies] : table)
    for (const auto& [c, k] : copies)
      if (k.size >= 1) sizes.insert(k.size);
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
  display::ViewRedraw(display::kRedrawToBox, window, zoomed, 0.0f);
  PreviousViewSet(remembered);
}

// An element as a group display draws it: its stored data, read once.
struct Shown {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

// `b` is the walk's read buffer, made once for all the elements it reads.
bool ShownRead(int16_t n, Shown& out, store::ElementScratchBuffers& b) {
  int16_t kind = -1;
  if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0)
    return false;
  out.number = n;
  out.kind = kind;
  std::copy(b.attrs, b.attrs + store::kAttrCount, out.attrs);
  // The drawing reads no further than the stored record reaches (lines,
  // arcs, curves and notch marks keep their counts in the first shorts).
  const int32_t bytes = store::ElementRecordSize(kind, b.rec, b.aux);
  const int floats =
      bytes < 0 ? store::kElementRecFloats : std::min(store::kElementRecFloats, bytes / 4 + 8);
  out.rec.assign(b.rec, b.rec + floats);
  out.aux.assign(b.aux, b.aux + 16);
  return true;
}

// Draws the element in the colour, in the line style when it is above 0 and
// its own otherwise.
void ShownDraw(const Shown& e, int16_t colour, int16_t style, Observed* kept) {
  display::DrawAttrsRestore(e.attrs);
  display::DrawColourSet(colour);
  if (style > 0) display::DrawAttrsCurrent().lineStyle = style;
  display::ElementDraw(e.kind, e.rec.data(), e.aux.data());
  Observe(e.number, colour, kept);
}

// What one block of a group shows in one size, worked out from the stored
// elements once: the copies of its chain and reference elements (each a
// line the marks may meet), and its marks, each with the lines its stroke
// crosses. Which of them are drawn depends on the view and is decided when
// drawing.
struct BlockShown {
  struct Line {
    Shown element;
    std::vector<PointF> points;  // for the arrow
    // The arrow as last drawn, and the view scale it was worked out for.
    mutable NotchChainArrow arrow;
    mutable double arrowScale = -1;
  };
  struct Chain {
    int16_t master = 0;
    int16_t position = 0;   // 1 for the first chain element
    int16_t direction = 1;  // -1 or +1
    std::vector<int> lines;
  };
  struct Mark {
    int16_t master = 0;
    int16_t colour = 0;
    Shown element;
    std::vector<int> meets;  // the lines its stroke crosses
  };
  int16_t chainColour = kChainColour;
  int16_t chainStyle = kChainStyle;
  bool withReference = false;
  int16_t reference = 0;
  std::vector<Line> lines;
  std::vector<Chain> chain;
  std::vector<int> referenceLines;
  std::vector<Mark> marks;
};

struct SizeShown {
  int16_t size = 0;
  std::vector<BlockShown> blocks;
};

// A group's drawing as it reached the screen: the segments in device pixels
// by colour, style and width, for the view (and mode) they were made for.
// While the view stays, the group is drawn again from these alone.
struct DeviceShown {
  std::string view;  // empty: none kept
  std::vector<display::SegmentRun> runs;
  std::vector<std::pair<int16_t, int16_t>> observed;
};

// A whole group: the masters (for the zoom) and what it shows in each size
// that has copies.
struct GroupShown {
  std::vector<int16_t> masters;
  std::vector<SizeShown> sizes;
  mutable DeviceShown device;
};

// What a group's screen segments depend on besides the group itself: the
// mode, the zoom, the current view's place, scale, window rectangle and
// shown sizes, the world-to-screen transform, the interface scale and the
// window drawn on.
std::string ViewKeyOf(int16_t mode, bool zoomed) {
  std::string key;
  auto put = [&key](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  const display::ViewTable& t = display::ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax);
  put(mode);
  put(zoomed);
  put(slot);
  put(t.rect[slot].left), put(t.rect[slot].top), put(t.rect[slot].right), put(t.rect[slot].bottom);
  put(t.world[slot].xmin), put(t.world[slot].ymin), put(t.world[slot].xmax),
      put(t.world[slot].ymax);
  put(t.scale[slot]);
  put(t.sizesShown[slot]);
  put(t.displayMode[slot]);
  const display::ViewTransform f = display::ViewTransformCurrent();
  put(f.left), put(f.bottom), put(f.xmin), put(f.ymin), put(f.scale);
  put(display::ScreenMetricsCurrent().interfaceScale);
  put(store::ScreenWindow());
  return key;
}

BlockShown BlockShownBuild(const CopyTable& table, const NotchDefBlock& b, int16_t size) {
  BlockShown out;
  const bool follow = b.followMode == 2;
  out.chainColour = follow ? kFollowColour : kChainColour;
  out.chainStyle = follow ? int16_t{0} : kChainStyle;
  const int16_t subtype = b.Subtype();
  out.withReference = subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner;
  out.reference = b.ReferenceElement();
  std::vector<Crossable> crossables;
  store::ElementScratchBuffers sc;
  auto lines = [&](int16_t master, bool withPoints) {
    std::vector<int> ids;
    for (int16_t c : CopiesIn(table, master, size, LineLike)) {
      BlockShown::Line line;
      if (!ShownRead(c, line.element, sc)) continue;
      crossables.push_back(CrossableOf(c));
      if (withPoints) line.points = crossables.back().points;
      ids.push_back(static_cast<int>(out.lines.size()));
      out.lines.push_back(std::move(line));
    }
    return ids;
  };
  for (int i = 0; i < b.ChainEntries(); ++i) {
    const int16_t k = b.chain[i];
    if (k <= 0) continue;
    BlockShown::Chain chain;
    chain.master = k;
    chain.position = static_cast<int16_t>(i + 1);
    chain.direction = b.direction[i] == -1 ? int16_t{-1} : int16_t{1};
    chain.lines = lines(k, !out.withReference);
    out.chain.push_back(std::move(chain));
  }
  if (out.withReference && out.reference > 0) out.referenceLines = lines(out.reference, false);
  auto marks = [&](const int16_t* list, int count, int16_t colour) {
    for (int i = 0; i < count; ++i) {
      const int16_t m = list[i];
      if (m <= 0) continue;
      for (int16_t c :
           CopiesIn(table, m, size, [](int16_t kind) { return kind == kNotchMarkKind; })) {
        NotchMarkBody body;
        BlockShown::Mark mark;
        if (!NotchMarkRead(c, body) || !ShownRead(c, mark.element, sc)) continue;
        mark.master = m;
        mark.colour = colour;
        for (size_t j = 0; j < crossables.size(); ++j)
          if (StrokeCrosses(body, &crossables[j], 1)) mark.meets.push_back(static_cast<int>(j));
        out.marks.push_back(std::move(mark));
      }
    }
  };
  // Subtypes 4 and 5 keep their reference element in the second forward
  // slot and their side flags after it: only the first slot is a mark.
  const int forward = std::clamp<int>(b.forwardCount, 0, kNotchForwardSlots);
  marks(b.forward, out.withReference ? std::min(forward, 1) : forward, kForwardColour);
  marks(b.backward, std::clamp<int>(b.backwardCount, 0, kNotchBackwardSlots), kBackwardColour);
  return out;
}

GroupShown GroupShownBuild(const NotchRecord& r, const NotchCopyIndex* given) {
  std::optional<NotchCopyIndex> own;
  GroupShown g;
  g.masters = MastersOf(r);
  const CopyTable table = CopyTableOf(g.masters, given != nullptr ? *given : own.emplace());
  for (int16_t size : SizesOf(table)) {
    SizeShown s;
    s.size = size;
    for (int b = 0; b < r.blockCount; ++b)
      if (r.blocks[b].blockCount == 1 || r.blocks[b].blockCount == 2 || r.blocks[b].blockCount == 4)
        s.blocks.push_back(BlockShownBuild(table, r.blocks[b], size));
    g.sizes.push_back(std::move(s));
  }
  return g;
}

// Every redraw shows the groups again while a mark display mode is on: what
// each group shows is kept here until the drawing may have changed, that is
// until a paged file is written or the store's change hooks drop it.
struct ShowCache {
  uint64_t stamp = ~uint64_t{0};
  std::unordered_map<int16_t, GroupShown> groups;
};

uint64_t& DropCount() {
  static uint64_t count = 0;
  return count;
}

ShowCache& Cache() {
  static ShowCache cache;
  const uint64_t stamp = NotchShowCacheStamp();
  if (cache.stamp != stamp) {
    cache.groups.clear();
    cache.stamp = stamp;
  }
  return cache;
}

// What a group draws after all its chain lines: the arrows, then the marks.
// Drawing each colour in one run lets the wide-segment batch draw hundreds
// of segments a call instead of flushing at every change between a chain
// line and its arrow; an arrow then lies on the chain lines of the other
// sizes as it already lies on its own, and the marks lie on top.
struct Overlay {
  struct Arrow {
    const NotchChainArrow* arrow;
    const Shown* line;  // its chain line, whose pen kind and colour the tail mark takes
    int16_t colour;
  };
  std::vector<Arrow> arrows;
  std::vector<std::pair<const Shown*, int16_t>> marks;  // with their colours
};

// Chain, reference and marks of one block in one size: the chain elements
// whose masters lie in the view (all of them when zoomed), the reference
// when it does; a mark whose stroke meets none of the lines drawn is off its
// seam. Mode 0 draws all, mode 1 only the marks off their seams. The lines
// are drawn here, the arrows and marks go to `later`.
void BlockDraw(const BlockShown& b, int16_t mode, const int16_t grid[2], bool zoomed,
               Overlay& later, Observed* kept) {
  static std::vector<char> drawn;
  drawn.assign(b.lines.size(), 0);
  const display::ViewTable& t = display::ViewTableCurrent();
  const double scale = t.scale[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)];
  int16_t gridCopy[2] = {grid[0], grid[1]};
  for (const BlockShown::Chain& chain : b.chain) {
    int16_t cells[2] = {0, 0};
    store::ElementPickCellsGet(chain.master, cells);
    if (cells[0] == 0 && cells[1] == 0) continue;
    if (!zoomed && display::PickGridTest(display::kGridMaskMeets, gridCopy, chain.master) == 0)
      continue;
    for (int id : chain.lines) {
      const BlockShown::Line& line = b.lines[static_cast<size_t>(id)];
      drawn[static_cast<size_t>(id)] = 1;
      if (mode != 0) continue;
      ShownDraw(line.element, b.chainColour, b.chainStyle, kept);
      if (!b.withReference && line.points.size() >= 2) {
        if (line.arrowScale != scale) {
          line.arrow = NotchChainArrowOf(chain.position, chain.direction, line.points.data(),
                                         static_cast<int>(line.points.size()), scale);
          line.arrowScale = scale;
        }
        later.arrows.push_back({&line.arrow, &line.element, b.chainColour});
      }
    }
  }
  if (b.withReference && b.reference > 0 &&
      display::PickGridTest(display::kGridMaskMeets, gridCopy, b.reference) != 0) {
    for (int id : b.referenceLines) {
      drawn[static_cast<size_t>(id)] = 1;
      if (mode == 0)
        ShownDraw(b.lines[static_cast<size_t>(id)].element, b.chainColour, b.chainStyle, kept);
    }
  }
  for (const BlockShown::Mark& mark : b.marks) {
    if (display::PickGridTest(display::kGridMaskMeets, gridCopy, mark.master) == 0) continue;
    const bool off = std::none_of(mark.meets.begin(), mark.meets.end(),
                                  [](int id) { return drawn[static_cast<size_t>(id)] != 0; });
    if (mode == 0 || off) later.marks.push_back({&mark.element, off ? kErrorColour : mark.colour});
  }
}

int16_t PenWidth() { return 2; }

}  // namespace

std::vector<PointF> NotchElementPoints(int16_t element) {
  static std::vector<PointF> buffer(geometry::kElementPointListMax);
  const int count = geometry::ElementPointList(1, element, buffer.data());
  return std::vector<PointF>(buffer.begin(), buffer.begin() + std::max(count, 0));
}

void NotchShowObserverSet(NotchShowObserver observer) { Observer() = observer; }

uint64_t NotchShowCacheStamp() { return store::PagedFileWriteStamp() + DropCount(); }
void NotchShowCacheDrop() { ++DropCount(); }

int16_t NotchMarkCrossTest(int16_t mark, const int16_t* elements, int count) {
  NotchMarkBody body;
  if (count <= 0 || elements == nullptr || !NotchMarkRead(mark, body)) return 1;
  std::vector<Crossable> list;
  for (int i = 0; i < count; ++i)
    if (elements[i] > 0) list.push_back(CrossableOf(elements[i]));
  return StrokeCrosses(body, list.data(), list.size()) ? int16_t{0} : int16_t{1};
}

int16_t NotchGroupShow(int16_t mode, int16_t element, int16_t noZoom,
                       const NotchCopyIndex* copies) {
  display::RubberBandErase(display::kBatchHoldElement);
  NotchEntry k;
  if (!NotchEntryRead(element, k) || !k.Live()) return 1;
  int16_t grid[2] = {0, 0};
  display::PickGridTest(display::kGridMaskOfBox, grid, 0);
  int16_t saved[6];
  display::DrawAttrsSave(saved);
  const int16_t width = store::ScreenPenWidth();
  if (k.kind == kNotchMarkKind) {
    // A mark with an owner record, or a copy of one, is no lone mark: a
    // group shows it.
    NotchEntry m;
    if (k.owner != 0 || (k.master > 0 && k.master != element && NotchEntryRead(k.master, m) &&
                         m.Live() && m.owner != 0))
      return 1;
    if (mode == 0 && display::PickGridTest(display::kGridMaskMeets, grid, element) != 0 &&
        display::ViewSizeVisible(display::kSizeShownInView, 0, k.size) != 0) {
      store::ScreenPenWidthSet(PenWidth());
      display::RubberBandMode(display::kBatchHoldElement);
      ElementShow(element, kLoneColour, 0);
      display::RubberBandErase(display::kBatchHoldElement);
      store::ScreenPenWidthSet(width);
      display::DrawAttrsRestore(saved);
    }
    return 0;
  }
  ShowCache& cache = Cache();
  auto found = cache.groups.find(element);
  if (found == cache.groups.end()) {
    NotchRecord r;
    if (k.kind != kNotchDefKind || !NotchRecordRead(element, r)) return 1;
    found = cache.groups.emplace(element, GroupShownBuild(r, copies)).first;
  }
  const GroupShown& group = found->second;
  const bool zoom = noZoom == 0;
  if (zoom) {
    ZoomToGroup(group.masters);
    display::PickGridTest(display::kGridMaskOfBox, grid, 0);
  }
  store::ScreenPenWidthSet(PenWidth());
  display::RubberBandMode(display::kBatchHoldElement);
  display::WideSegmentsGather(true);
  // A drawing pass (not a pick or test pass) draws from the kept segments
  // while the view they were made for stays, and keeps them when it has to
  // draw the group.
  const bool keep = display::DrawModeGet() == 0;
  const std::string view = keep ? ViewKeyOf(mode, zoom) : std::string();
  DeviceShown& device = group.device;
  if (keep && !device.view.empty() && device.view == view) {
    display::SegmentRunsDraw(device.runs);
    if (Observer() != nullptr)
      for (const auto& [n, colour] : device.observed) Observer()(n, colour);
  } else {
    display::SegmentRecording recording;
    Observed observed;
    Observed* kept = keep ? &observed : nullptr;
    if (keep) display::SegmentRecordingSet(&recording);
    Overlay later;
    for (const SizeShown& s : group.sizes) {
      if (display::ViewSizeVisible(display::kSizeShownInView, 0, s.size) == 0) continue;
      for (const BlockShown& b : s.blocks) BlockDraw(b, mode, grid, zoom, later, kept);
    }
    for (const Overlay::Arrow& a : later.arrows) {
      display::DrawAttrsRestore(a.line->attrs);
      display::DrawColourSet(a.colour);
      NotchChainArrowShow(*a.arrow);
    }
    // By colour, those off their seams last, so that they stay on top.
    std::stable_sort(later.marks.begin(), later.marks.end(), [](const auto& a, const auto& b) {
      return std::pair(a.second == kErrorColour, a.second) <
             std::pair(b.second == kErrorColour, b.second);
    });
    for (const auto& [mark, colour] : later.marks) ShownDraw(*mark, colour, 0, kept);
    display::WideSegmentsGather(false);
    display::SegmentRecordingSet(nullptr);
    device = DeviceShown{};
    if (keep && !recording.spoilt) {
      display::SegmentRunsJoin(recording.runs);
      device.view = view;
      device.runs = std::move(recording.runs);
      device.observed = std::move(observed);
    }
  }
  display::WideSegmentsGather(false);
  display::RubberBandErase(display::kBatchHoldElement);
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
    const int16_t count = NotchElementCount();
    for (int16_t n = 1; n <= count && n > 0; ++n) {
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
    // The point asked between groups: a command value, or empty when the
    // user ends (without a registered input the first group only).
    const ValueHandle answer = store::Input().Point(prompt.c_str(), 1);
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
