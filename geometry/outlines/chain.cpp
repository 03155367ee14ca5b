// Element chains: orientation, lengths, points at a length, sides, ends and
// equal division of runs of lines, arcs and curves.
#include "geometry/outlines/chain.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"

namespace geometry {

namespace {

using store::ValueHandle;

double Dist(PointF a, PointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

ValueHandle Item(ValueHandle chain, int i) { return store::ValueListItems(chain, i, i); }

// The level-3 expansion of a curve (through-points and trim pair).
std::vector<PointF> Expansion(const PointF* curve, int n) {
  std::vector<PointF> out(kCurveExpandCapacity);
  CurveSmoothLevelSet(3);
  int count = 0;
  CurveExpand(curve, n, out.data(), kCurveExpandCapacity, count);
  out.resize(count);
  return out;
}

PointF LineEnd(const LineRec& l) { return PointF{l.x + l.ux * l.length, l.y + l.uy * l.length}; }

// A line or curve value made anew from its points, reversed when asked.
ValueHandle ItemRemade(const ValueGeom& g, bool reverse) {
  if (g.kind == store::kValueLine) {
    PointF s{g.line().x, g.line().y}, e = LineEnd(g.line());
    if (reverse) std::swap(s, e);
    return geometry::LineValueFromCoords(s.x, s.y, e.x, e.y);
  }
  std::vector<PointF> pts(g.points(), g.points() + g.count() + 1);
  if (reverse) CurvePointsReverse(kGeomCurve, pts.data(), g.count());
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(g.count()), pts.data());
}

void ItemEnds(const ValueGeom& g, PointF& first, PointF& last) {
  if (g.kind == store::kValueLine) {
    first = PointF{g.line().x, g.line().y};
    last = LineEnd(g.line());
    return;
  }
  ChainItemEnds(g.kind, g.count(), g.points(), first, last);
}

// The number of points an arc of the sweep becomes when a chain is oriented.
int16_t ArcDivisionCount(const ArcRec& a) {
  double start = a.start, end = a.end;
  if (start - end >= 0.001) end += 360.0;
  const double sweep = end - start;
  if (sweep < 30.0) return 3;
  if (sweep >= 140.0) return 10;
  return static_cast<int16_t>(sweep / 10.0 + 0.0001);  // 90 stored as 89.99999 is still 90
}

}  // namespace

int16_t CurvePointsReverse(int16_t kind, PointF* points, int count) {
  if (kind == kGeomLine) {
    std::swap(points[0], points[1]);
    return 0;
  }
  if (kind != kGeomCurve) return 1;
  const PointF trim = points[count];
  if (std::fabs(trim.x) > 0.001f || std::fabs(trim.y) > 0.001f) {
    points[count] = PointF{0.0f, 0.0f};
    float length = 0.0f;
    CurveSmoothLevelSet(3);
    CurveMeasure(kMeasureTotal, points, count, PointF{}, &length, 1, nullptr);
    points[count] = PointF{length - trim.y, length - trim.x};
  }
  std::reverse(points, points + count);
  return 0;
}

void ChainItemEnds(int16_t kind, int count, const PointF* geom, PointF& first, PointF& last) {
  first = last = PointF{0.0f, 0.0f};
  if (kind == kGeomLine) {
    const LineRec l = LineRecFromGeom(geom);
    first = PointF{l.x, l.y};
    last = LineEnd(l);
  } else if (kind == kGeomCurve) {
    const std::vector<PointF> e = Expansion(geom, count);
    if (e.empty()) return;
    first = e.front();
    last = e.back();
  }
}

int16_t ChainItemBox(int16_t kind, int count, const PointF* geom, PointF& c1, PointF& c2) {
  c1 = c2 = PointF{0.0f, 0.0f};
  if (kind == kGeomLine) {
    ChainItemEnds(kind, count, geom, c1, c2);
  } else if (kind == kGeomCurve) {
    const std::vector<PointF> e = Expansion(geom, count);
    if (e.empty()) return 0;
    c1 = c2 = e.front();
    for (PointF p : e) {
      c1 = PointF{std::min(c1.x, p.x), std::min(c1.y, p.y)};
      c2 = PointF{std::max(c2.x, p.x), std::max(c2.y, p.y)};
    }
  } else if (kind == store::kValueNotchMark || kind == store::kValueCompositeMark) {
    c1 = PointF{std::min(geom[0].x, geom[1].x), std::min(geom[0].y, geom[1].y)};
    c2 = PointF{std::max(geom[0].x, geom[1].x), std::max(geom[0].y, geom[1].y)};
  }
  return 0;
}

void ChainReadClear(ChainRead& chain) {
  chain.items.clear();
  chain.geoms.clear();
  chain.lengths.clear();
  chain.low.clear();
  chain.high.clear();
  chain.ends.clear();
}

void ChainReadGet(ValueHandle chain, ChainRead& out, bool boxes) {
  const int n = store::ValueCount(chain);
  out.items.resize(static_cast<size_t>(n));
  // This read takes no ends; ends left from an earlier read would pass for them.
  out.ends.clear();
  // Decoded geometry moved in: a default-made one zero-fills full-size buffers.
  out.geoms.clear();
  out.geoms.reserve(static_cast<size_t>(n));
  out.lengths.resize(static_cast<size_t>(n));
  out.low.resize(static_cast<size_t>(n));
  out.high.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const auto k = static_cast<size_t>(i);
    out.items[k] = Item(chain, i + 1);
    out.geoms.push_back(ValueGeomGet(out.items[k]));
    out.lengths[k] = ValueLength(out.items[k]);
    const ValueGeom& g = out.geoms[k];
    if (boxes)
      ChainItemBox(g.kind, g.count(), g.points(), out.low[k], out.high[k]);
    else
      out.low[k] = out.high[k] = PointF{0.0f, 0.0f};
  }
}

int16_t ChainOrientRead(const std::vector<ChainPick>& picks, ChainRead& out) {
  std::vector<ValueGeom> read;
  read.reserve(picks.size());
  for (const ChainPick& p : picks)
    read.push_back(ValueGeomGet(ElementRefValueMake(1, 0, p.element, p.x, p.y)));
  return ChainOrientRead(picks, read, out);
}

int16_t ChainOrientRead(const std::vector<ChainPick>& picks, const std::vector<ValueGeom>& read,
                        ChainRead& out) {
  // The lists keep their room from one read to the next, and the geometry
  // its buffers: a collection reads hundreds of chains of a few items.
  out.items.clear();
  out.ends.clear();
  const auto fail = [&out] {
    ChainReadClear(out);
    return int16_t{1};
  };
  const auto n = picks.size();
  if (n == 0 || read.size() != n) return fail();
  for (const ValueGeom& g : read) {
    const int16_t kind = g.kind;
    if (kind != store::kValueLine && kind != store::kValueCurve) {
      // Arcs become curves first, and anything else fails: the general way.
      if (kind != store::kValueArc) return fail();
      std::vector<ValueHandle> all;
      for (const ChainPick& q : picks)
        all.push_back(ElementRefValueMake(1, 0, q.element, q.x, q.y));
      ValueHandle oriented;
      if (ChainOrient(2, ValueListFromRecords(all.data(), static_cast<int>(all.size())),
                      store::ValueEmpty(), oriented) != 0)
        return fail();
      ChainReadGet(oriented, out);
      return 0;
    }
  }
  if (out.geoms.size() > n) out.geoms.resize(n);
  while (out.geoms.size() < n) out.geoms.emplace_back(0, 0);
  out.lengths.resize(n);
  out.low.resize(n);
  out.high.resize(n);
  for (size_t k = 0; k < n; ++k) {
    PointF first, last;
    ItemEnds(read[k], first, last);
    const PointF ref{picks[k].x, picks[k].y};
    const bool reverse = Dist(first, ref) > Dist(last, ref);
    if (read[k].kind == store::kValueLine) {
      // A line value decodes to the line made from its two points: made
      // here from the same two floats without reading them back. Its value
      // is made only when asked for (ChainReadItem): a collection of
      // hundreds of chains seldom needs one.
      out.items.push_back(store::ValueEmpty());
      const PointF s = reverse ? last : first, e = reverse ? first : last;
      const float rec[4] = {s.x, s.y, e.x, e.y};
      const int16_t noAux[1] = {0};
      ElementRecordGeom(store::kKindLine, rec, noAux, out.geoms[k]);
    } else {
      out.items.push_back(ItemRemade(read[k], reverse));
      out.geoms[k] = ValueGeomGet(out.items[k]);
    }
    const ValueGeom& g = out.geoms[k];
    // A line remade holds its two points as they were given.
    if (g.kind == store::kValueLine) {
      out.ends.push_back(reverse ? last : first);
      out.ends.push_back(reverse ? first : last);
    } else {
      ValueHandle sv, ev;
      out.ends.resize(out.ends.size() + 2);
      ValueEndPoints(out.items[k], sv, ev, out.ends[2 * k], out.ends[2 * k + 1]);
    }
    if (g.kind == store::kValueLine) {
      out.lengths[k] = g.line().length;
    } else {
      float length = 0.0f;
      CurveSmoothLevelSet(3);
      CurveMeasure(kMeasureTotal, g.points(), g.count(), PointF{}, &length, 1, nullptr);
      out.lengths[k] = length;
    }
    ChainItemBox(g.kind, g.count(), g.points(), out.low[k], out.high[k]);
  }
  return 0;
}

ValueHandle ChainReadItem(const ChainRead& chain, int k) {
  if (k < 0 || k >= chain.Count()) return store::ValueEmpty();
  const auto i = static_cast<size_t>(k);
  const ValueHandle item = chain.items[i];
  if (!store::ValueIsEmpty(item) || i >= chain.geoms.size() ||
      chain.geoms[i].kind != store::kValueLine || chain.ends.size() < 2 * i + 2)
    return item;
  const PointF s = chain.ends[2 * i], e = chain.ends[2 * i + 1];
  return LineValueFromCoords(s.x, s.y, e.x, e.y);
}

int16_t ChainReadLength(const ChainRead& chain, float& length) {
  if (chain.Count() == 0) return 0;
  double sum = 0.0;
  for (const float len : chain.lengths) sum += len;
  length = static_cast<float>(sum);
  return 0;
}

int16_t ChainLengthToCrossings(ValueHandle chain, const PointF* points, int count, float* lengths,
                               int16_t* items) {
  ChainRead read;
  ChainReadGet(chain, read);
  return ChainReadLengthToCrossings(read, points, count, lengths, items);
}

int16_t ChainReadLengthToCrossings(const ChainRead& chain, const PointF* points, int count,
                                   float* lengths, int16_t* items) {
  constexpr int kMaxPoints = 5;
  for (int k = 0; k < kMaxPoints; ++k) lengths[k] = 0.0f;
  const int n = chain.Count();
  if (n == 0) return 1;
  count = std::clamp(count, 0, kMaxPoints);
  for (int k = 0; k < count; ++k) {
    double walked = 0.0;
    for (int i = 1; i <= n; ++i) {
      const auto at_i = static_cast<size_t>(i - 1);
      const ValueGeom& g = chain.geoms[at_i];
      const double len = chain.lengths[at_i];
      if (PointInBoxTest(points[k], chain.low[at_i], chain.high[at_i]) == 0) {
        walked += len;
        continue;
      }
      if (g.kind == store::kValueLine) {
        walked += Dist(PointF{g.line().x, g.line().y}, points[k]);
      } else if (g.kind == store::kValueCurve) {
        float at = 0.0f;
        PointF p = points[k];
        CurveSmoothLevelSet(3);
        CurveMeasure(kMeasureLengthsOf, g.points(), g.count(), g.point(0), &at, 1, &p);
        walked += at;
      }
      items[k] = static_cast<int16_t>(i);
      break;
    }
    lengths[k] = static_cast<float>(walked);
  }
  return 0;
}

int16_t ChainLineIntersect(ValueHandle chain, ValueHandle element, ValueHandle pick, PointF& out,
                           int16_t& item) {
  out = PointF{0.0f, 0.0f};
  item = 0;
  const int n = store::ValueCount(chain);
  if (n == 0) return 1;
  const ValueGeom ge = ValueGeomGet(element);
  PointF e1, e2;
  ChainItemBox(ge.kind, ge.count(), ge.points(), e1, e2);
  for (int i = 1; i <= n; ++i) {
    const ValueHandle it = Item(chain, i);
    PointF x;
    if (!ValuePointGet(geometry::ElementIntersection(it, element, pick), x)) continue;
    const ValueGeom g = ValueGeomGet(it);
    PointF c1, c2;
    ChainItemBox(g.kind, g.count(), g.points(), c1, c2);
    if (PointInBoxTest(x, c1, c2) != 0 && PointInBoxTest(x, e1, e2) != 0) {
      out = x;
      item = static_cast<int16_t>(i);
    }
  }
  return 0;
}

bool ValueGeomHalfwayPoint(const ValueGeom& g, PointF& p) {
  switch (g.kind) {
    case store::kValueLine:
      p = LineRecPointAt(g.line(), g.point(0), g.line().length / 2.0f);
      return true;
    case store::kValueArc:
      p = ArcRecPointAt(g.arc(), g.point(0), ArcRecLength(g.arc()) / 2.0f);
      return true;
    case store::kValueCurve: {
      float length = 0.0f;
      CurveSmoothLevelSet(3);
      CurveMeasure(kMeasureTotal, g.points(), g.count(), PointF{}, &length, 1, nullptr);
      float half = length / 2.0f;
      PointF at = g.point(0);
      CurveSmoothLevelSet(3);
      CurveMeasure(kMeasurePointsAt, g.points(), g.count(), g.point(0), &half, 1, &at);
      p = at;
      return true;
    }
    case 4:
    case store::kValuePolyline:
      if (g.count() < 1) return false;
      p = g.point(0);
      return true;
    case store::kValueNotchMark:
    case store::kValueCompositeMark: p = g.point(0); return true;
    default: return false;
  }
}

int16_t ChainLengthGet(ValueHandle chain, float& length) {
  const int n = store::ValueCount(chain);
  if (n == 0) return 0;
  double sum = 0.0;
  for (int i = 1; i <= n; ++i) sum += ValueLength(Item(chain, i));
  length = static_cast<float>(sum);
  return 0;
}

int16_t DesignChainEnds(ValueHandle chain, ValueHandle q, ValueHandle& start, ValueHandle& end) {
  const int n = store::ValueCount(chain);
  if (n == 0) return 1;
  const ValueHandle first = Item(chain, 1);
  start = geometry::ElementPointAlong(first, 0.0f, q);
  ValueHandle provisional = geometry::ElementPointAlong(first, ValueLength(first), q);
  end = provisional;
  if (n == 1) return 0;
  const ValueHandle second = Item(chain, 2);
  PointF pe{}, a{}, b{};
  ValuePointGet(provisional, pe);
  ValuePointGet(geometry::ElementPointAlong(second, 0.0f, provisional), a);
  ValuePointGet(geometry::ElementPointAlong(second, ValueLength(second), provisional), b);
  if (Dist(pe, a) > 0.05 && Dist(pe, b) > 0.05) start = provisional;
  end = start;
  for (int i = 1; i <= n; ++i) {
    const ValueHandle item = Item(chain, i);
    end = geometry::ElementPointAlong(item, ValueLength(item), end);
  }
  return 0;
}

int16_t ChainEqualDivide(ValueHandle chain, int16_t n, ValueHandle& out) {
  const int items = store::ValueCount(chain);
  if (items == 0 || n < 2) return 1;
  double total = 0.0;
  for (int i = 1; i <= items; ++i) {
    const float len = ValueLength(Item(chain, i));
    if (len <= 0.001f) return 1;
    total += len;
  }
  const double step = total / (n - 1);
  ValueHandle run = chain;
  if (items >= 2) {
    ValueHandle sv, ev;
    PointF s1, e1, s2, e2;
    ValueEndPoints(Item(chain, 1), sv, ev, s1, e1);
    const ValueHandle startAtS1 = geometry::PointValueMake(s1.x, s1.y);
    const ValueHandle startAtE1 = geometry::PointValueMake(e1.x, e1.y);
    ValueEndPoints(Item(chain, 2), sv, ev, s2, e2);
    const double d1 = Dist(s1, s2), d2 = Dist(s1, e2), d3 = Dist(e1, s2), d4 = Dist(e1, e2);
    const double m = std::min({d1, d2, d3, d4});
    run = ValueListOrientFrom(chain, (m == d1 || m == d2) ? startAtE1 : startAtS1);
  }
  const double tol = 0.01 * UnitFactor();
  std::vector<PointF> points;
  int made = 1;
  bool stopped = false;
  PointF lastEnd{};
  double carry = 0.0;
  const int count = store::ValueCount(run);
  for (int i = 1; i <= count && !stopped; ++i) {
    const ValueHandle item = Item(run, i);
    ValueHandle sv, ev;
    PointF s, e;
    ValueEndPoints(item, sv, ev, s, e);
    if (i == 1) points.push_back(s);
    lastEnd = e;
    double len = ValueLength(item);
    double a = 0.0;
    auto add = [&](PointF p) {
      if (++made >= n) {
        stopped = true;
        return false;
      }
      points.push_back(p);
      return true;
    };
    auto along = [&](double d) {
      PointF p{};
      ValuePointGet(geometry::ElementPointAlong(item, static_cast<float>(d), sv), p);
      return p;
    };
    if (carry > 0.0) {
      if (std::fabs(carry - len) < tol) {
        add(e);
        carry = 0.0;
        continue;
      }
      if (carry > len) {
        carry -= len;
        continue;
      }
      if (!add(along(carry))) break;
      a = carry;
      len -= carry;
      carry = 0.0;
    }
    const double rem = step - len;
    if (rem >= tol) {
      carry = rem;
      continue;
    }
    if (std::fabs(rem) < tol) {
      add(e);
      continue;
    }
    const int k = static_cast<int>(len / step);
    for (int j = 1; j <= k; ++j)
      if (!add(along(a + j * step))) break;
    carry = step - (len - k * step);
  }
  // The run ends at its end point, even where the steps fell a hair short.
  if (!points.empty() && Dist(points.back(), lastEnd) < tol && points.size() > 1) points.pop_back();
  points.push_back(lastEnd);
  std::vector<ValueHandle> values;
  for (PointF p : points) values.push_back(geometry::PointValueMake(p.x, p.y));
  out = geometry::CurveValueFromList(
      ValueListFromRecords(values.data(), static_cast<int>(values.size())));
  return store::ValueIsEmpty(out) ? 1 : 0;
}

int16_t ChainOrient(int16_t mode, ValueHandle chain, ValueHandle start, ValueHandle& out) {
  out = store::ValueEmpty();
  const int n = store::ValueCount(chain);
  if (n == 0) return 1;
  std::vector<ValueHandle> work;
  for (int i = 1; i <= n; ++i) {
    ValueHandle item = Item(chain, i);
    const ValueGeom g = ValueGeomGet(item);
    if (g.kind != store::kValueLine && g.kind != store::kValueArc && g.kind != store::kValueCurve)
      return 1;
    if (g.kind == store::kValueArc) {
      ValueHandle curve;
      if (ChainEqualDivide(item, ArcDivisionCount(g.arc()), curve) != 0) return 1;
      item = curve;
    }
    work.push_back(item);
  }
  std::vector<ValueHandle> result;
  if (mode == 2 || n == 1) {
    for (int i = 0; i < n; ++i) {
      const ValueGeom g = ValueGeomGet(work[i]);
      PointF first, last, ref;
      ItemEnds(g, first, last);
      const ValueHandle reference =
          mode == 2 ? geometry::ValuePickPoint(Item(chain, i + 1)) : start;
      if (!ValuePointGet(reference, ref)) return 1;
      result.push_back(ItemRemade(g, Dist(first, ref) > Dist(last, ref)));
    }
  } else {
    PointF s1, e1, s2, e2;
    const ValueGeom g1 = ValueGeomGet(work[0]);
    ItemEnds(g1, s1, e1);
    ItemEnds(ValueGeomGet(work[1]), s2, e2);
    const double v = std::min({Dist(s1, s2), Dist(s1, e2), Dist(e1, s2), Dist(e1, e2)});
    PointF end = e1;
    if (std::fabs(Dist(s1, s2) - v) <= 0.001 || std::fabs(Dist(s1, e2) - v) <= 0.001) {
      result.push_back(ItemRemade(g1, true));
      end = s1;
    } else {
      result.push_back(work[0]);
    }
    for (int i = 1; i < n; ++i) {
      const ValueGeom g = ValueGeomGet(work[i]);
      PointF first, last;
      ItemEnds(g, first, last);
      const bool reverse = Dist(first, end) > Dist(last, end);
      result.push_back(reverse ? ItemRemade(g, true) : work[i]);
      end = reverse ? first : last;
    }
  }
  out = ValueListFromRecords(result.data(), static_cast<int>(result.size()));
  return 0;
}

int16_t ChainPointSide(ValueHandle chain, ValueHandle point) {
  PointF p;
  const int n = store::ValueCount(chain);
  if (n == 0 || !ValuePointGet(point, p)) return 0;
  double best = 9999.9;
  std::vector<PointF> nearestPoints;
  for (int i = 1; i <= n; ++i) {
    const ValueGeom g = ValueGeomGet(Item(chain, i));
    std::vector<PointF> pts;
    if (g.kind == store::kValueLine) {
      pts = {PointF{g.line().x, g.line().y}, LineEnd(g.line())};
    } else if (g.kind == store::kValueCurve) {
      pts = Expansion(g.points(), g.count());
    } else {
      continue;
    }
    for (PointF q : pts)
      if (Dist(q, p) < best) {
        best = Dist(q, p);
        nearestPoints = pts;
      }
  }
  if (nearestPoints.size() < 2) return 0;
  PointF a = nearestPoints[0], b = nearestPoints[1];
  if (nearestPoints.size() > 2) {
    const int m = static_cast<int>(nearestPoints.size());
    int s = 0;
    double d = 9999.99;
    for (int k = 0; k < m; ++k)
      if (Dist(nearestPoints[k], p) < d) {
        d = Dist(nearestPoints[k], p);
        s = k;
      }
    double dA = 0.0, dB = 0.0;
    if (s > 0 && s < m - 1) {
      dA = Dist(p, nearestPoints[s - 1]);
      dB = Dist(p, nearestPoints[s + 1]);
    }
    if ((dA < dB || s == m - 1) && s > 0) {
      a = nearestPoints[s - 1];
      b = nearestPoints[s];
    } else {
      a = nearestPoints[s];
      b = nearestPoints[s + 1];
    }
  }
  if (Dist(a, b) < 0.0001) return 0;
  LineEq e;
  if (LineEqFromPoints(a, b, e) != 0) return 0;
  const float side = LineEqSignedDistance(p, e);
  if (std::fabs(side) <= 0.001f) return 0;
  return side > 0 ? 1 : -1;
}

int16_t ChainPointAtLength(ValueHandle chain, float length, float d1, float d2, PointF& p,
                           PointF& a, PointF& b) {
  ChainRead read;
  ChainReadGet(chain, read, false);
  return ChainReadPointAtLength(read, length, d1, d2, p, a, b);
}

int16_t ChainReadPointAtLength(const ChainRead& chain, float length, float d1, float d2, PointF& p,
                               PointF& a, PointF& b) {
  const int n = chain.Count();
  if (n == 0) return 0;
  int item = n;
  double before = 0.0, sum = 0.0;
  for (int i = 1; i <= n; ++i) {
    const double len = chain.lengths[static_cast<size_t>(i - 1)];
    if (sum + len + 0.00001 >= length) {
      item = i;
      before = sum;
      break;
    }
    sum += len;
    before = sum - len;
  }
  const double r = length - before;
  const ValueGeom& g = chain.geoms[static_cast<size_t>(item - 1)];
  const bool pastEnd = item == n && r > chain.lengths[static_cast<size_t>(item - 1)];
  const bool beforeStart = item == 1 && r < 0.0;
  PointF dir{};
  bool ahead = true;
  if (g.kind == store::kValueLine) {
    const LineRec l = g.line();
    const PointF s{l.x, l.y}, e = LineEnd(l);
    if (std::fabs(r) > 0.01) {
      p = PointF{static_cast<float>(l.x + l.ux * r), static_cast<float>(l.y + l.uy * r)};
      const bool towardsEnd = r >= Dist(p, e);
      dir = towardsEnd ? e : s;
      ahead = towardsEnd ? !pastEnd : beforeStart;
    } else {
      p = s;
      dir = PointF{l.x + l.ux, l.y + l.uy};
      ahead = true;
    }
  } else if (g.kind == store::kValueCurve) {
    float lr = static_cast<float>(r);
    CurveSmoothLevelSet(3);
    CurveMeasure(kMeasurePointsAt, g.points(), g.count(), g.point(0), &lr, 1, &p);
    const std::vector<PointF> e = Expansion(g.points(), g.count());
    double best = 9999.9;
    int k = -1;
    for (int j = 0; j < static_cast<int>(e.size()); ++j) {
      const double d = Dist(e[j], p);
      if (d >= 0.001 && d < best) {
        best = d;
        k = j;
      }
    }
    if (k < 0) return static_cast<int16_t>(item);
    dir = e[k];
    float lk = 0.0f;
    PointF at = dir;
    CurveMeasure(kMeasureLengthsOf, g.points(), g.count(), g.point(0), &lk, 1, &at);
    ahead = r < lk;
    if (k == 0) ahead = r < 0.0;
  } else if (g.kind == store::kValueArc) {
    // An arc runs from its first stored point; P lies on its circle at
    // arc length r from there (before the start or past the end on the
    // circle), and the left of the running direction is the centre for a
    // counter-clockwise run, away from it for a clockwise one.
    const ArcRec arc = g.arc();
    const ValueHandle self = chain.items[static_cast<size_t>(item - 1)];
    ValueHandle sv, ev;
    PointF s, e;
    ValueEndPoints(self, sv, ev, s, e);
    p = ArcRecPointAt(arc, s, static_cast<float>(r));
    const double rx = double(arc.cx) - p.x, ry = double(arc.cy) - p.y;
    const double radius = std::hypot(rx, ry);
    if (radius <= 0.0) return static_cast<int16_t>(item);
    const double toLeft = ArcValueOrientation(self) == -1 ? -1.0 : 1.0;
    const double nx = toLeft * rx / radius, ny = toLeft * ry / radius;
    a = PointF{static_cast<float>(p.x + nx * d1), static_cast<float>(p.y + ny * d1)};
    b = PointF{static_cast<float>(p.x - nx * d2), static_cast<float>(p.y - ny * d2)};
    return static_cast<int16_t>(item);
  } else {
    return static_cast<int16_t>(item);
  }
  // The perpendicular always points to the left of the running direction.
  const double dx = dir.x - p.x, dy = dir.y - p.y;
  const double len = std::hypot(dx, dy);
  if (len <= 0.0) return static_cast<int16_t>(item);
  double nx = -dy / len, ny = dx / len;
  if (!ahead) {
    nx = -nx;
    ny = -ny;
  }
  a = PointF{static_cast<float>(p.x + nx * d1), static_cast<float>(p.y + ny * d1)};
  b = PointF{static_cast<float>(p.x - nx * d2), static_cast<float>(p.y - ny * d2)};
  return static_cast<int16_t>(item);
}

}  // namespace geometry
