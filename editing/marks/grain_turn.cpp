#include "editing/marks/grain_turn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>

#include "display/draw/damage_redraw.h"
#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "editing/marks/grain_lines.h"
#include "editing/stored_element.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"
#include "store/values/heap_slot_modes.h"

namespace editing {

using geometry::PointF;

namespace {

// A rise of this many units (times the unit factor) counts as upwards; ends
// this close to a shaft touch it.
constexpr float kTurnRise = 0.2f;
// Float noise allowed on the rise, so that a rise of exactly 0.2 turns.
constexpr float kRiseNoise = 1e-5f;
constexpr int16_t kHeapMark = 11;
// From this many grain lines turned the window is redrawn once at the end.
constexpr size_t kRedrawFrom = 50;

struct Head {
  int16_t number = 0;
  int16_t size = 0;
  PointF ends[2]{};
  bool line = false;
  bool attached = false;
  geometry::BoundBox box;  // as read, before the turn
};

// The first and last point of an element.
bool EndsOf(StoredElement& s, PointF ends[2]) {
  const PointF* p = s.points();
  switch (s.kind) {
    case store::kKindLine:
      ends[0] = p[0];
      ends[1] = p[1];
      return true;
    case store::kKindCurve:
      if (s.count() < 2) return false;
      ends[0] = p[0];
      ends[1] = p[s.count() - 1];
      return true;
    default: return false;
  }
}

// The box of a line or a curve read: a line's own ends, a curve's stored
// box.
geometry::BoundBox BoxOf(StoredElement& s, const float extent[4]) {
  if (s.kind != store::kKindLine) return {extent[0], extent[1], extent[2], extent[3]};
  const PointF* p = s.points();
  return {std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y), std::max(p[0].x, p[1].x),
          std::max(p[0].y, p[1].y)};
}

// A box turned half round about m.
geometry::BoundBox HalfTurned(const geometry::BoundBox& b, PointF m) {
  return {2.0f * m.x - b.xmax, 2.0f * m.y - b.ymax, 2.0f * m.x - b.xmin, 2.0f * m.y - b.ymin};
}

// Every point of the element turned half round about m, in place: a line
// turned about its own middle runs the other way.
void HalfTurn(StoredElement& s, PointF m) {
  const int n = s.kind == store::kKindLine ? 2 : s.count();
  PointF* p = s.points();
  for (int i = 0; i < n; ++i) p[i] = {2.0f * m.x - p[i].x, 2.0f * m.y - p[i].y};
}

// Head ends bucketed on a grid, so that a shaft looks only at the heads
// near its box. The grid covers the heads' ends and holds about one head a
// cell (never cells smaller than `cell`); each cell lists its heads in head
// order, all cells in one array.
class HeadGrid {
 public:
  HeadGrid(const std::vector<Head>& heads, float cell) {
    float lox = 0, loy = 0, hix = 0, hiy = 0;
    bool any = false;
    for (const Head& h : heads)
      for (const PointF& e : h.ends) {
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) continue;
        if (!any) lox = hix = e.x, loy = hiy = e.y, any = true;
        lox = std::min(lox, e.x), hix = std::max(hix, e.x);
        loy = std::min(loy, e.y), hiy = std::max(hiy, e.y);
      }
    if (!any) return;
    // A head whose end is no finite point touches no shaft: it is left out.
    const double w = double(hix) - lox, h = double(hiy) - loy;
    const double target =
        std::sqrt(std::max(w * h, 1e-12) / double(std::max<size_t>(heads.size(), 1)));
    double size = std::max<double>(cell, target);
    // At most 4,096 cells a side and about four cells a head.
    const double most = std::max(64.0, 4.0 * double(heads.size()));
    while ((w / size + 1) * (h / size + 1) > most || w / size >= 4096 || h / size >= 4096)
      size *= 2;
    size_ = size;
    x0_ = lox, y0_ = loy;
    nx_ = static_cast<int>(w / size) + 1;
    ny_ = static_cast<int>(h / size) + 1;
    start_.assign(static_cast<size_t>(nx_) * ny_ + 1, 0);
    // The cells of each head's ends, worked out once for the count and the
    // fill: -1 for an end that is no finite point or lies in the cell of
    // the head's other end.
    std::vector<int> cells(2 * heads.size(), -1);
    for (size_t i = 0; i < heads.size(); ++i) {
      int last = -1;
      for (int k = 0; k < 2; ++k) {
        const PointF& e = heads[i].ends[k];
        if (!std::isfinite(e.x) || !std::isfinite(e.y)) continue;
        const int c = CellOf(e);
        if (c != last) {
          cells[2 * i + static_cast<size_t>(k)] = c;
          ++start_[static_cast<size_t>(c) + 1];
        }
        last = c;
      }
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    heads_.resize(start_.back());
    std::vector<int> fill(start_.begin(), start_.end() - 1);
    for (size_t j = 0; j < cells.size(); ++j)
      if (cells[j] >= 0)
        heads_[static_cast<size_t>(fill[static_cast<size_t>(cells[j])]++)] =
            static_cast<int>(j / 2);
  }
  // The heads with an end in the box, in head order.
  void Near(PointF lo, PointF hi, std::vector<int>& out) const {
    out.clear();
    if (nx_ == 0) return;
    const int cx0 = Clamp((double(lo.x) - x0_) / size_, nx_),
              cx1 = Clamp((double(hi.x) - x0_) / size_, nx_);
    const int cy0 = Clamp((double(lo.y) - y0_) / size_, ny_),
              cy1 = Clamp((double(hi.y) - y0_) / size_, ny_);
    for (int y = cy0; y <= cy1; ++y)
      for (int x = cx0; x <= cx1; ++x) {
        const size_t c = static_cast<size_t>(y) * nx_ + x;
        out.insert(out.end(), heads_.begin() + start_[c], heads_.begin() + start_[c + 1]);
      }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  // The cell index along one axis, the box's outside clamped to the edge
  // cells (a box reaching past the grid still sees the edge cells' heads).
  static int Clamp(double at, int cells) {
    if (!(at > 0)) return 0;
    return at >= cells - 1 ? cells - 1 : static_cast<int>(at);
  }
  int CellOf(PointF e) const {
    return Clamp((double(e.y) - y0_) / size_, ny_) * nx_ + Clamp((double(e.x) - x0_) / size_, nx_);
  }
  double size_ = 1, x0_ = 0, y0_ = 0;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_, heads_;
};

// The end of the head that touches the shaft's line (from a to b) inside
// its box: 0 or 1, -1 when neither does.
int TouchingEnd(const Head& head, PointF a, PointF b, const geometry::LineRec& line, float reach) {
  for (int k = 0; k < 2; ++k) {
    const PointF p = head.ends[k];
    const float along = (p.x - a.x) * line.ux + (p.y - a.y) * line.uy;
    const PointF foot{a.x + along * line.ux, a.y + along * line.uy};
    if (geometry::PointDistance(p, foot) <= reach &&
        geometry::PointInBoxTest(foot, {std::min(a.x, b.x), std::min(a.y, b.y)},
                                 {std::max(a.x, b.x), std::max(a.y, b.y)}) != 0)
      return k;
  }
  return -1;
}

}  // namespace

namespace {

// The grain-line parts with the index entries they were found by: each
// part is read from its entry, without looking the entry up again.
struct GrainEntries {
  GrainParts parts;
  std::vector<uint8_t> shaftEntries, headEntries;
};

// Fills found afresh. Room for every element is made, so that the lists
// never move as they grow: a caller that gathers again and again keeps one
// `found`, whose room then stays.
void GrainEntriesGather(GrainEntries& found) {
  GrainParts& parts = found.parts;
  for (auto* list : {&parts.shafts, &parts.heads}) list->clear();
  for (auto* kept : {&found.shaftEntries, &found.headEntries}) kept->clear();
  const int count = store::WorkFileSlot(1).elementCount;
  for (auto* list : {&parts.shafts, &parts.heads}) list->reserve(static_cast<size_t>(count));
  for (auto* kept : {&found.shaftEntries, &found.headEntries})
    kept->reserve(static_cast<size_t>(count) * store::kEntrySize);
  if (count < 1) return;
  store::ElementEntriesVisit(
      1, 1, static_cast<int16_t>(count),
      [](void* context, int16_t n, const uint8_t* e) {
        // Byte 0 the kind, 7 the owner code, 10-11 the owner record.
        if (e[0] < 1 || e[0] >= 90 || e[7] != kOwnerGrainLine) return;
        GrainEntries& f = *static_cast<GrainEntries*>(context);
        const int16_t record = static_cast<int16_t>(e[10] | (e[11] << 8));
        const bool shaft = record == kGrainPartShaft;
        (shaft ? f.parts.shafts : f.parts.heads).push_back(n);
        std::vector<uint8_t>& kept = shaft ? f.shaftEntries : f.headEntries;
        kept.insert(kept.end(), e, e + store::kEntrySize);
      },
      &found);
}

// Reads part i of a gathering from its entry; false when it cannot be read.
bool PartRead(const std::vector<int16_t>& numbers, const std::vector<uint8_t>& entries, size_t i,
              StoredElement& s, float extent[4]) {
  s.number = numbers[i];
  return store::ElementGetByEntry(1, &entries[i * store::kEntrySize], &s.kind, s.attrs, extent,
                                  s.rec.data(), s.aux.data()) == 0;
}

}  // namespace

GrainParts GrainPartsGather() {
  GrainEntries found;
  GrainEntriesGather(found);
  return found.parts;
}

int16_t ToolOwnerMarksRun() {
  // Kept from one turn to the next, with the room made for the parts.
  static GrainEntries gathered;
  GrainEntriesGather(gathered);
  const GrainParts& parts = gathered.parts;
  if (parts.shafts.empty()) return 1;
  const float u = geometry::UnitFactor();
  const float reach = kTurnRise * u;

  // The turn's lists are kept from one turn to the next like the gathering:
  // made afresh, their memory is first touched again on every turn.
  static std::vector<Head> heads;
  heads.clear();
  heads.reserve(parts.heads.size());
  StoredElement s;
  for (size_t i = 0; i < parts.heads.size(); ++i) {
    Head h;
    float extent[4] = {};
    if (!PartRead(parts.heads, gathered.headEntries, i, s, extent)) continue;
    h.number = s.number;
    h.size = s.attrs[store::kAttrSize];
    h.line = s.kind == store::kKindLine;
    h.box = BoxOf(s, extent);
    if (EndsOf(s, h.ends)) heads.push_back(h);
  }
  const HeadGrid grid(heads, std::max(1.0f, 4.0f * reach));

  // The shafts that run upwards, read first: how many turn decides how the
  // window follows.
  struct Upward {
    int16_t number, size;
    PointF e1, e2;
  };
  static std::vector<Upward> upward;
  upward.clear();
  upward.reserve(parts.shafts.size());
  for (size_t i = 0; i < parts.shafts.size(); ++i) {
    float extent[4] = {};
    if (!PartRead(parts.shafts, gathered.shaftEntries, i, s, extent) || s.kind != store::kKindLine)
      continue;
    const PointF e1 = s.points()[0], e2 = s.points()[1];
    if (e2.y - e1.y < reach - kRiseNoise) continue;
    upward.push_back({s.number, s.attrs[store::kAttrSize], e1, e2});
  }
  // Many grain lines turned are shown by one redraw of the part of the
  // window they cover at the end, rather than by erasing and drawing each
  // of their parts: the boxes of the parts before and after the turn.
  std::optional<display::ChangeDrawsDeferred> deferred;
  if (upward.size() >= kRedrawFrom) deferred.emplace();
  static std::vector<geometry::BoundBox> changed;
  changed.clear();

  // The turned parts, rewritten together at the end in the order they were
  // judged: a line's four floats, a curve head's whole record (curves kept
  // in a deque, whose elements stay where they are).
  static std::vector<std::array<float, 4>> lines;
  lines.clear();
  lines.reserve(upward.size() * 3);
  std::deque<StoredElement> curves;
  static std::vector<store::ElementGeometry> rewrites;
  rewrites.clear();
  rewrites.reserve(upward.size() * 3);
  static int16_t noAux[store::kElementAuxShorts] = {};
  // The part of the window a grain line's turn changes: the boxes of its
  // parts before and after, as one box.
  geometry::BoundBox lineBox;
  bool lineOpen = false;
  auto cover = [&](const geometry::BoundBox& b) {
    lineBox = {std::min(lineBox.xmin, b.xmin), std::min(lineBox.ymin, b.ymin),
               std::max(lineBox.xmax, b.xmax), std::max(lineBox.ymax, b.ymax)};
  };
  auto rewrite = [&](StoredElement& e, const geometry::BoundBox& box, PointF m) {
    if (deferred) {
      cover(box);
      cover(HalfTurned(box, m));
    }
    if (e.kind == store::kKindLine) {
      const PointF* p = e.points();
      if (lines.size() == lines.capacity()) {
        // A grain line with more than two heads: the floats move to more
        // room, and the rewrites of lines (the ones without a count block
        // of their own, in the same order) follow them.
        lines.reserve(2 * lines.capacity() + 16);
        size_t k = 0;
        for (store::ElementGeometry& r : rewrites)
          if (r.aux == noAux) r.rec = lines[k++].data();
      }
      lines.push_back({p[0].x, p[0].y, p[1].x, p[1].y});
      rewrites.push_back({e.number, lines.back().data(), noAux});
    } else {
      curves.push_back(e);
      rewrites.push_back({e.number, curves.back().rec.data(), curves.back().aux.data()});
    }
  };

  store::ValueHeapSlot(store::kHeapSlotSave, kHeapMark);
  std::vector<int> near;
  // The heads on the shaft in hand, each with its touching end.
  struct Attached {
    int head, touching;
  };
  std::vector<Attached> attached;
  for (const Upward& u : upward) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
    // One buffer for every element rewritten: a fresh one per element would
    // clear a curve's worth of floats each time.
    StoredElement& shaft = s;
    shaft.number = u.number;
    shaft.kind = store::kKindLine;
    shaft.points()[0] = u.e1;
    shaft.points()[1] = u.e2;
    const PointF e1 = u.e1, e2 = u.e2;
    const PointF m{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f};
    const geometry::BoundBox shaftBox = BoxOf(shaft, nullptr);
    if (deferred) {
      if (lineOpen) changed.push_back(lineBox);
      lineBox = shaftBox;
      lineOpen = true;
    }
    HalfTurn(shaft, m);
    rewrite(shaft, shaftBox, m);

    attached.clear();
    // The shaft's line, made once for all the heads near it.
    geometry::LineRec line{};
    geometry::LineRecMake(e1, e2, line);
    const float pad = reach + geometry::kBoxBand;
    grid.Near({std::min(e1.x, e2.x) - pad, std::min(e1.y, e2.y) - pad},
              {std::max(e1.x, e2.x) + pad, std::max(e1.y, e2.y) + pad}, near);
    for (const int i : near) {
      Head& h = heads[static_cast<size_t>(i)];
      if (h.attached || h.size != u.size) continue;
      const int k = TouchingEnd(h, e1, e2, line, reach);
      if (k < 0) continue;
      h.attached = true;
      attached.push_back({i, k});
    }
    if (attached.empty()) continue;
    const Head& first = heads[static_cast<size_t>(attached[0].head)];
    const PointF tip = first.ends[attached[0].touching];
    const PointF free = first.ends[1 - attached[0].touching];
    if (tip.y < free.y) continue;
    // A single head is judged on its own; two arms must meet at one tip.
    if (attached.size() >= 2) {
      const Head& second = heads[static_cast<size_t>(attached[1].head)];
      if (geometry::PointDistance(tip, second.ends[attached[1].touching]) > reach) continue;
    }
    for (const Attached& a : attached) {
      const Head& h = heads[static_cast<size_t>(a.head)];
      StoredElement& head = s;
      head.number = h.number;
      // A line head is known by its ends already; only a curve is read again.
      if (h.line) {
        head.kind = store::kKindLine;
        head.points()[0] = h.ends[0];
        head.points()[1] = h.ends[1];
      } else {
        float extent[4] = {};
        store::ElementGet(1, head.number, &head.kind, head.attrs, extent, head.rec.data(),
                          head.aux.data());
      }
      HalfTurn(head, m);
      rewrite(head, h.box, m);
    }
  }
  if (lineOpen) changed.push_back(lineBox);
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
  // Left to the closing redraw, the parts are not drawn one by one.
  if (deferred)
    store::ElementsGeometryUpdateInRuns(1, rewrites.data(), static_cast<int>(rewrites.size()));
  else
    store::ElementsGeometryUpdate(1, 1, rewrites.data(), static_cast<int>(rewrites.size()));
  if (deferred) {
    deferred.reset();
    display::ViewRedrawDamaged(changed);
  }
  return 0;
}

}  // namespace editing
