// Seam-allowance records put in order after a load; see the header.
#include "grading/checks/grading_normal.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/element_extent.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"

namespace grading {

namespace {

using geometry::BoundBox;
using geometry::PointF;

constexpr int16_t kOwnerSeam = 21;
constexpr float kWidthLeast = 0.5f;
// How far a corner line may stray from its reference, in widths.
constexpr float kStraySeamLine = 5.0f, kStrayEdge = 6.0f;
constexpr int kGenerated = 3;

GradingNormaliseSources gSources;

// An element of work file 1 as the normalising sees it: kind, size, line
// kind, extent, owner code and its points in stored order.
struct Elem {
  bool ok = false;
  int16_t kind = 0, size = 0, lineKind = 0, owner = 0;
  BoundBox extent{};
  std::vector<PointF> points;
  PointF Start() const { return points.front(); }
  PointF End() const { return points.back(); }
};

bool Usable(int16_t kind) {
  return kind == store::kKindLine || kind == store::kKindArc || kind == store::kKindCurve;
}

Elem ElemRead(store::ElementScratchBuffers& b, int16_t n) {
  Elem e;
  if (n <= 0) return e;
  if (store::ElementGet(1, n, &e.kind, b.attrs, b.extent, b.rec, b.aux) != 0 || e.kind <= 0 ||
      e.kind >= store::kKindRetired)
    return e;
  e.size = b.attrs[store::kAttrSize];
  e.lineKind = b.attrs[store::kAttrLineKind];
  e.extent = {1e30f, 1e30f, -1e30f, -1e30f};
  geometry::ElementExtent(e.kind, b.rec, b.aux, &e.extent);
  int16_t owner = 0;
  if (store::ElementInfoFieldIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &owner) == 0)
    e.owner = owner;
  e.ok = true;
  if (Usable(e.kind)) e.ok = GradingElementPoints(n, e.points, b) && e.points.size() >= 2;
  return e;
}

void OwnerSet(int16_t n, int16_t code) {
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &code);
}

// The point of the polyline nearest p, with its distance along the line.
PointF Nearest(const std::vector<PointF>& pts, PointF p, float* along = nullptr) {
  PointF best = pts.front();
  float bestD = geometry::PointDistanceF(p, best), run = 0.0f, bestAlong = 0.0f;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const PointF a = pts[i], b = pts[i + 1];
    const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    float t = l2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const PointF q{a.x + t * dx, a.y + t * dy};
    const float d = geometry::PointDistanceF(p, q), seg = std::sqrt(l2);
    if (d < bestD) {
      bestD = d;
      best = q;
      bestAlong = run + t * seg;
    }
    run += seg;
  }
  if (along != nullptr) *along = bestAlong;
  return best;
}

float Distance(const std::vector<PointF>& pts, PointF p) {
  return geometry::PointDistanceF(p, Nearest(pts, p));
}

float Length(const std::vector<PointF>& pts) {
  float l = 0.0f;
  for (size_t i = 0; i + 1 < pts.size(); ++i) l += geometry::PointDistanceF(pts[i], pts[i + 1]);
  return l;
}

// The point `at` along the polyline, clamped to its ends.
PointF AtLength(const std::vector<PointF>& pts, float at) {
  if (at <= 0.0f) return pts.front();
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    const float seg = geometry::PointDistanceF(pts[i], pts[i + 1]);
    if (at <= seg && seg > 0.0f) {
      const float t = at / seg;
      return {pts[i].x + t * (pts[i + 1].x - pts[i].x), pts[i].y + t * (pts[i + 1].y - pts[i].y)};
    }
    at -= seg;
  }
  return pts.back();
}

PointF MidPoint(const std::vector<PointF>& pts) { return AtLength(pts, Length(pts) / 2.0f); }

BoundBox Union(const BoundBox& a, const BoundBox& b) {
  return {std::min(a.xmin, b.xmin), std::min(a.ymin, b.ymin), std::max(a.xmax, b.xmax),
          std::max(a.ymax, b.ymax)};
}

bool Empty(const BoundBox& b) { return b.xmin > b.xmax; }

bool Holds(const BoundBox& outer, const BoundBox& inner) {
  return !Empty(inner) && inner.xmin >= outer.xmin && inner.xmax <= outer.xmax &&
         inner.ymin >= outer.ymin && inner.ymax <= outer.ymax;
}

// The working data of one record.
struct Work {
  CheckSeamRecord rec;
  BoundBox box{1e30f, 1e30f, -1e30f, -1e30f};
  int16_t size = 0;  // of the first element added to the box
  bool sized = false;
  int bad = 0;
  int piece = 0;      // 1-based among the current size's pieces, 0 none
  int firstGood = 0;  // 1-based entry, 0 none
  bool deleted = false;
};

void BoxAdd(Work& w, const Elem& e) {
  if (!e.ok || Empty(e.extent)) return;
  if (!w.sized) {
    w.size = e.size;
    w.sized = true;
  }
  w.box = Union(w.box, e.extent);
}

// The edge's ends taken in the entry's direction.
void EdgeEnds(const Elem& edge, int16_t direction, PointF& s, PointF& e) {
  s = direction == -1 ? edge.End() : edge.Start();
  e = direction == -1 ? edge.Start() : edge.End();
}

float WidthOf(const CheckSeamEntry& e) { return std::max({e.width[0], e.width[1], kWidthLeast}); }

int16_t& GeneratedAt(CheckSeamEntry& e, int k) { return e.generated[k]; }

// The first pass over one record: clean the entries, repair directions,
// grade them, find the piece and drop what strays. True when the record
// changed.
bool FirstPass(Work& w, const std::vector<NormalPiece>& pieces, float g,
               store::ElementScratchBuffers& b) {
  std::vector<CheckSeamEntry>& en = w.rec.entries;
  const int n = static_cast<int>(en.size());
  bool changed = false;
  // Unsuitable elements out, owner codes right.
  for (CheckSeamEntry& e : en) {
    if (e.edge != 0) {
      const Elem edge = ElemRead(b, e.edge);
      if (!edge.ok || !Usable(edge.kind)) {
        e.edge = 0;
        changed = true;
      } else if (edge.owner == kOwnerSeam) {
        OwnerSet(e.edge, 0);
      }
    }
    if (e.seamLine != 0) {
      const Elem seam = ElemRead(b, e.seamLine);
      if (!seam.ok || !Usable(seam.kind)) {
        e.seamLine = 0;
        changed = true;
      } else if (seam.owner != kOwnerSeam) {
        OwnerSet(e.seamLine, kOwnerSeam);
      }
    }
  }
  std::vector<Elem> edges(static_cast<size_t>(n)), seams(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    edges[static_cast<size_t>(i)] = ElemRead(b, en[static_cast<size_t>(i)].edge);
    seams[static_cast<size_t>(i)] = ElemRead(b, en[static_cast<size_t>(i)].seamLine);
  }
  std::vector<bool> suspect(static_cast<size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    CheckSeamEntry& e = en[static_cast<size_t>(i)];
    const Elem& edge = edges[static_cast<size_t>(i)];
    const Elem& seam = seams[static_cast<size_t>(i)];
    const bool hasEdge = e.edge != 0 && edge.ok, hasSeam = e.seamLine != 0 && seam.ok;
    if (hasEdge != hasSeam) BoxAdd(w, hasEdge ? edge : seam);
    if (!hasEdge || !hasSeam) {
      ++w.bad;
      continue;
    }
    const int prev = (i + n - 1) % n, next = (i + 1) % n;
    const CheckSeamEntry& pe = en[static_cast<size_t>(prev)];
    const CheckSeamEntry& ne = en[static_cast<size_t>(next)];
    const float wc = WidthOf(e), wp = WidthOf(pe), wn = WidthOf(ne);
    // The direction from the neighbouring edge the entry touches.
    const Elem& prevEdge = edges[static_cast<size_t>(prev)];
    const Elem& nextEdge = edges[static_cast<size_t>(next)];
    auto near = [&](PointF p, const Elem& other) {
      return geometry::PointDistanceF(p, other.Start()) <= g ||
             geometry::PointDistanceF(p, other.End()) <= g;
    };
    int16_t dir = e.direction;
    if (n > 1 && pe.edge != 0 && prevEdge.ok && Usable(prevEdge.kind)) {
      if (near(edge.Start(), prevEdge))
        dir = 1;
      else if (near(edge.End(), prevEdge))
        dir = -1;
    } else if (n > 1 && ne.edge != 0 && nextEdge.ok && Usable(nextEdge.kind)) {
      // Without an edge before it the edge is turned by the one after it:
      // its end meeting that edge runs it along the chain.
      if (near(edge.End(), nextEdge))
        dir = 1;
      else if (near(edge.Start(), nextEdge))
        dir = -1;
    }
    if (dir != e.direction) {
      e.direction = dir;
      changed = true;
    }
    PointF s, t;
    EdgeEnds(edge, e.direction, s, t);
    float along = 0.0f;
    const PointF seamNearStart = Nearest(seam.points, s, &along);
    const float seamLength = Length(seam.points);
    // One seam-line length further on: toward the far end of the seam line.
    const PointF seamFar = along <= seamLength / 2.0f ? AtLength(seam.points, along + seamLength)
                                                      : AtLength(seam.points, along - seamLength);
    const bool good = Distance(seam.points, s) < 2.0f * wc &&
                      Distance(seam.points, t) < 2.0f * wc &&
                      geometry::PointDistanceF(seamNearStart, s) < std::max(6.0f * wp, 2.0f * wc) &&
                      geometry::PointDistanceF(seamFar, t) < std::max(6.0f * wn, 2.0f * wc);
    if (good) {
      BoxAdd(w, seam);
      if (w.firstGood == 0) w.firstGood = i + 1;
    } else {
      suspect[static_cast<size_t>(i)] = true;
      ++w.bad;
    }
  }
  for (size_t p = 0; p < pieces.size() && w.piece == 0; ++p)
    if (Holds(pieces[p].box, w.box)) w.piece = static_cast<int>(p) + 1;
  if (w.piece != 0) {
    const BoundBox& pieceBox = pieces[static_cast<size_t>(w.piece - 1)].box;
    for (int i = 0; i < n; ++i) {
      if (!suspect[static_cast<size_t>(i)]) continue;
      CheckSeamEntry& e = en[static_cast<size_t>(i)];
      if (!Holds(pieceBox, edges[static_cast<size_t>(i)].extent)) {
        e.edge = 0;
        changed = true;
      }
      if (!Holds(pieceBox, seams[static_cast<size_t>(i)].extent)) {
        e.seamLine = 0;
        changed = true;
      }
    }
  }
  // Corner lines that are not the record's, or lie far from their seam
  // line (or edge), are taken out of the entry.
  for (int i = 0; i < n; ++i) {
    CheckSeamEntry& e = en[static_cast<size_t>(i)];
    const CheckSeamEntry& pe = en[static_cast<size_t>((i + n - 1) % n)];
    for (int k = 0; k < kGenerated; ++k) {
      int16_t& piece = GeneratedAt(e, k);
      if (piece == 0) continue;
      const Elem p = ElemRead(b, piece);
      if (!p.ok || p.owner != kOwnerSeam) {
        piece = 0;
        changed = true;
        continue;
      }
      if (p.points.empty()) continue;
      const float m = std::max(e.width[0], pe.width[1]);
      const Elem seam = ElemRead(b, e.seamLine), edge = ElemRead(b, e.edge);
      const Elem* ref = e.seamLine != 0 && seam.ok && !seam.points.empty() ? &seam
                        : e.edge != 0 && edge.ok && !edge.points.empty()   ? &edge
                                                                           : nullptr;
      if (ref == nullptr) continue;
      const float factor = ref == &seam ? kStraySeamLine : kStrayEdge;
      const PointF onRef = Nearest(ref->points, MidPoint(p.points));
      const PointF onPiece = Nearest(p.points, onRef);
      if (geometry::PointDistanceF(onRef, onPiece) > factor * m) {
        piece = 0;
        changed = true;
      }
    }
  }
  return changed;
}

bool Store(Work& w) {
  if (!gSources.recordStore) return false;
  const int16_t number = gSources.recordStore(w.rec);
  if (number == 0) w.deleted = true;
  w.rec.element = number;
  return true;
}

// Whether the element is named anywhere in the record.
bool UsedBy(const CheckSeamRecord& r, int16_t n) {
  for (const CheckSeamEntry& e : r.entries) {
    if (e.edge == n || e.seamLine == n) return true;
    for (int16_t gen : e.generated)
      if (gen == n) return true;
  }
  return false;
}

// A target moved along the corner lines it meets: each one that passes
// within g of it carries it to its far end, and is used once.
PointF AlongGenerated(PointF target, const CheckSeamEntry& e, float g,
                      store::ElementScratchBuffers& b) {
  bool used[kGenerated] = {};
  for (bool moved = true; moved;) {
    moved = false;
    for (int k = 0; k < kGenerated; ++k) {
      if (used[k] || e.generated[k] == 0) continue;
      const Elem p = ElemRead(b, e.generated[k]);
      if (!p.ok || p.points.empty() || Distance(p.points, target) > g) continue;
      used[k] = true;
      moved = true;
      const float ds = geometry::PointDistanceF(target, p.Start()),
                  de = geometry::PointDistanceF(target, p.End());
      target = ds > de ? p.Start() : p.End();
    }
  }
  return target;
}

// The third pass over one record: entries lacking their edge or their seam
// line take the piece's element that joins their neighbours. True when the
// record changed.
bool Fill(Work& w, const std::vector<int16_t>& candidates, float g,
          store::ElementScratchBuffers& b) {
  std::vector<CheckSeamEntry>& en = w.rec.entries;
  const int n = static_cast<int>(en.size());
  bool changed = false;
  for (int step = 1; step <= n; ++step) {
    const int i = (w.firstGood - 1 + step) % n;
    CheckSeamEntry& e = en[static_cast<size_t>(i)];
    const bool lacksSeam = e.edge != 0 && e.seamLine == 0;
    const bool lacksEdge = e.edge == 0 && e.seamLine != 0;
    if (!lacksSeam && !lacksEdge) continue;
    const CheckSeamEntry& pe = en[static_cast<size_t>((i + n - 1) % n)];
    const CheckSeamEntry& ne = en[static_cast<size_t>((i + 1) % n)];
    const Elem own = ElemRead(b, lacksSeam ? e.edge : e.seamLine);
    if (!own.ok || own.points.empty()) continue;
    PointF s = own.Start(), t = own.End();
    if (lacksSeam) EdgeEnds(own, e.direction, s, t);
    const PointF mid = MidPoint(own.points);
    bool hasStart = false, hasEnd = false;
    PointF startTarget{}, endTarget{};
    const Elem prevRef = ElemRead(b, lacksSeam ? pe.seamLine : pe.edge);
    const Elem nextRef = ElemRead(b, lacksSeam ? ne.seamLine : ne.edge);
    if (prevRef.ok && !prevRef.points.empty()) {
      startTarget = Nearest(prevRef.points, mid);
      if (lacksSeam) startTarget = AlongGenerated(startTarget, e, g, b);
      hasStart = true;
    }
    if (nextRef.ok && !nextRef.points.empty()) {
      endTarget = Nearest(nextRef.points, mid);
      if (lacksSeam) endTarget = AlongGenerated(endTarget, ne, g, b);
      hasEnd = true;
    }
    for (int16_t c : candidates) {
      if (UsedBy(w.rec, c)) continue;
      const Elem cand = ElemRead(b, c);
      if (!cand.ok || !Usable(cand.kind) || cand.points.empty() ||
          (cand.lineKind != 0 && cand.lineKind != 1))
        continue;
      const bool nearStart = hasStart && Distance(cand.points, startTarget) <= g;
      const bool nearEnd = hasEnd && Distance(cand.points, endTarget) <= g;
      const bool alongside = Distance(cand.points, s) < 1.5f * e.width[0] &&
                             Distance(cand.points, t) < 1.5f * e.width[1];
      if (!(nearStart && nearEnd) && !((nearStart || nearEnd) && alongside)) continue;
      if (lacksSeam) {
        e.seamLine = c;
        OwnerSet(c, kOwnerSeam);
      } else {
        e.edge = c;
        const PointF ref = hasStart ? startTarget : endTarget;
        const float ds = geometry::PointDistanceF(cand.Start(), ref),
                    de = geometry::PointDistanceF(cand.End(), ref);
        e.direction = (hasStart ? ds > de : ds < de) ? int16_t{-1} : int16_t{1};
      }
      changed = true;
      break;
    }
  }
  return changed;
}

// The elements of the record's piece in the record's size: the first piece
// of that size whose box holds the record's box.
std::vector<int16_t> PieceElements(const Work& w,
                                   const std::vector<std::vector<NormalPiece>>& bySize) {
  if (w.size < 0 || static_cast<size_t>(w.size) >= bySize.size()) return {};
  for (const NormalPiece& p : bySize[static_cast<size_t>(w.size)])
    if (Holds(p.box, w.box)) return p.elements;
  return {};
}

void OverflowTell() {
  char lines[2][256] = {};
  messages::MessageLinesGet(messages::kCategorySizePanel, "gmstatnormal1", lines, 256);
  store::NoticeBoxShow(lines[0], lines[1]);
}

}  // namespace

void GradingNormaliseSourcesSet(GradingNormaliseSources sources) { gSources = std::move(sources); }

void GradingNormalise() {
  if (!gSources.records || !gSources.pieces || !gSources.recordStore) return;
  // A pattern without seam allowances has nothing to put in order: it is
  // left alone (no piece registration, no box).
  std::vector<CheckSeamRecord> records = gSources.records();
  if (records.empty()) return;
  if (gSources.prepare) gSources.prepare();
  bool overflow = false;
  const std::vector<std::vector<NormalPiece>> bySize = gSources.pieces(overflow);
  if (overflow) {
    OverflowTell();
    return;
  }
  const int16_t current = store::DrawAttrsCurrent().size;
  static const std::vector<NormalPiece> kNone;
  const std::vector<NormalPiece>& pieces =
      current >= 0 && static_cast<size_t>(current) < bySize.size()
          ? bySize[static_cast<size_t>(current)]
          : kNone;
  std::vector<BoundBox> areas;
  for (const NormalPiece& p : pieces) areas.push_back(p.box);
  records = gSources.records();
  GradingSeamRecordsDedupe(records, areas);
  if (records.empty()) return;
  const float g = 0.05f * geometry::UnitFactor();
  std::vector<Work> works;
  // One element buffer for every element read of the run.
  store::ElementScratchBuffers sc;
  for (CheckSeamRecord& r : records) {
    Work w;
    w.rec = std::move(r);
    if (FirstPass(w, pieces, g, sc)) Store(w);
    works.push_back(std::move(w));
  }
  // Of the records of one piece the best is kept; the others go when they
  // have more than two bad entries.
  for (size_t p = 1; p <= pieces.size(); ++p) {
    std::vector<Work*> of;
    for (Work& w : works)
      if (!w.deleted && w.piece == static_cast<int>(p)) of.push_back(&w);
    std::stable_sort(of.begin(), of.end(),
                     [](const Work* a, const Work* b) { return a->bad < b->bad; });
    for (size_t k = 1; k < of.size(); ++k)
      if (of[k]->bad > 2) {
        store::ElementDelete(1, of[k]->rec.element);
        of[k]->deleted = true;
      }
  }
  for (Work& w : works) {
    if (w.deleted || w.firstGood == 0 || w.rec.entries.empty()) continue;
    if (Fill(w, PieceElements(w, bySize), g, sc)) Store(w);
  }
}

}  // namespace grading
