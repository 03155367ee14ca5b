#include "editing/grain_turn.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "editing/grain_lines.h"
#include "editing/stored_element.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/value_heap.h"
#include "store/work_file.h"

namespace editing {

using geometry::PointF;

namespace {

// A rise of this many units (times the unit factor) counts as upwards; ends
// this close to a shaft touch it.
constexpr float kTurnRise = 0.2f;
// Float noise allowed on the rise, so that a rise of exactly 0.2 turns.
constexpr float kRiseNoise = 1e-5f;
constexpr int16_t kHeapMark = 11;

struct Head {
  int16_t number = 0;
  int16_t size = 0;
  PointF ends[2]{};
  bool line = false;
  bool attached = false;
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

// Every point of the element turned half round about m, in place: a line
// turned about its own middle runs the other way.
void HalfTurn(StoredElement& s, PointF m) {
  const int n = s.kind == store::kKindLine ? 2 : s.count();
  PointF* p = s.points();
  for (int i = 0; i < n; ++i) p[i] = {2.0f * m.x - p[i].x, 2.0f * m.y - p[i].y};
}

// Head ends bucketed on a grid, so that a shaft looks only at the heads
// near its box.
class HeadGrid {
 public:
  HeadGrid(const std::vector<Head>& heads, float cell) : cell_(cell) {
    for (size_t i = 0; i < heads.size(); ++i)
      for (const PointF& e : heads[i].ends) {
        std::vector<int>& bucket = cells_[Key(Cell(e.x), Cell(e.y))];
        if (bucket.empty() || bucket.back() != static_cast<int>(i))
          bucket.push_back(static_cast<int>(i));
      }
  }
  // The heads with an end in the box, in head order.
  void Near(PointF lo, PointF hi, std::vector<int>& out) const {
    out.clear();
    const int64_t x0 = Cell(lo.x), x1 = Cell(hi.x), y0 = Cell(lo.y), y1 = Cell(hi.y);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > static_cast<int64_t>(cells_.size())) {
      for (const auto& [key, bucket] : cells_) out.insert(out.end(), bucket.begin(), bucket.end());
    } else {
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y)
          if (const auto it = cells_.find(Key(x, y)); it != cells_.end())
            out.insert(out.end(), it->second.begin(), it->second.end());
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
  }

 private:
  int64_t Cell(float v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
  static int64_t Key(int64_t x, int64_t y) { return (x << 32) ^ (y & 0xFFFFFFFF); }
  float cell_;
  std::unordered_map<int64_t, std::vector<int>> cells_;
};

// The end of the head that touches the shaft's line inside its box: 0 or
// 1, -1 when neither does.
int TouchingEnd(const Head& head, PointF a, PointF b, float reach) {
  geometry::LineRec line{};
  geometry::LineRecMake(a, b, line);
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

GrainParts GrainPartsGather() {
  GrainParts parts;
  const int count = store::WorkFileSlot(1).elementCount;
  constexpr int kBlock = 1024;
  std::vector<uint8_t> entries(static_cast<size_t>(kBlock) * store::kEntrySize);
  for (int first = 1; first <= count; first += kBlock) {
    const int n = std::min(kBlock, count - first + 1);
    if (store::ElementEntriesRead(1, static_cast<int16_t>(first), static_cast<int16_t>(n),
                                  entries.data()) != 0)
      break;
    for (int j = 0; j < n; ++j) {
      const uint8_t* e = &entries[static_cast<size_t>(j) * store::kEntrySize];
      // Byte 0 the kind, 7 the owner code, 10-11 the owner record.
      if (e[0] < 1 || e[0] >= 90 || e[7] != kOwnerGrainLine) continue;
      const int16_t record = static_cast<int16_t>(e[10] | (e[11] << 8));
      (record == kGrainPartShaft ? parts.shafts : parts.heads)
          .push_back(static_cast<int16_t>(first + j));
    }
  }
  return parts;
}

int16_t ToolOwnerMarksRun() {
  const GrainParts parts = GrainPartsGather();
  if (parts.shafts.empty()) return 1;
  const float u = geometry::UnitFactor();
  const float reach = kTurnRise * u;

  std::vector<Head> heads;
  heads.reserve(parts.heads.size());
  StoredElement s;
  for (const int16_t n : parts.heads) {
    s.number = n;
    Head h;
    h.number = n;
    float extent[4] = {};
    if (store::ElementGet(1, n, &s.kind, s.attrs, extent, s.rec.data(), s.aux.data()) != 0)
      continue;
    h.size = s.attrs[store::kAttrSize];
    h.line = s.kind == store::kKindLine;
    if (EndsOf(s, h.ends)) heads.push_back(h);
  }
  const HeadGrid grid(heads, std::max(1.0f, 4.0f * reach));

  store::ValueHeapSlot(1, kHeapMark);
  std::vector<int> near;
  // The heads on the shaft in hand, each with its touching end.
  struct Attached {
    int head, touching;
  };
  std::vector<Attached> attached;
  for (const int16_t number : parts.shafts) {
    store::ValueHeapSlot(2, kHeapMark);
    // One buffer for every element read and rewritten: a fresh one per
    // element would clear a curve's worth of floats each time.
    StoredElement& shaft = s;
    shaft.number = number;
    float extent[4] = {};
    if (store::ElementGet(1, number, &shaft.kind, shaft.attrs, extent, shaft.rec.data(),
                          shaft.aux.data()) != 0 ||
        shaft.kind != store::kKindLine)
      continue;
    const PointF e1 = shaft.points()[0], e2 = shaft.points()[1];
    if (e2.y - e1.y < reach - kRiseNoise) continue;
    const PointF m{(e1.x + e2.x) / 2.0f, (e1.y + e2.y) / 2.0f};
    HalfTurn(shaft, m);
    StoredElementRewrite(shaft);

    attached.clear();
    const float pad = reach + geometry::kBoxBand;
    grid.Near({std::min(e1.x, e2.x) - pad, std::min(e1.y, e2.y) - pad},
              {std::max(e1.x, e2.x) + pad, std::max(e1.y, e2.y) + pad}, near);
    for (const int i : near) {
      Head& h = heads[static_cast<size_t>(i)];
      if (h.attached || h.size != shaft.attrs[store::kAttrSize]) continue;
      const int k = TouchingEnd(h, e1, e2, reach);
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
        store::ElementGet(1, head.number, &head.kind, head.attrs, extent, head.rec.data(),
                          head.aux.data());
      }
      HalfTurn(head, m);
      StoredElementRewrite(head);
    }
  }
  store::ValueHeapSlot(2, kHeapMark);
  return 0;
}

}  // namespace editing
