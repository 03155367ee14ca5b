// CPatchManager: patches by ID, their removal with a corner point, their
// record, and the automatic triangulation.
#include "data/patch_manager.h"

#include <cmath>

#include "data/archive.h"
#include "data/archive_serialize.h"
#include "data/ids.h"

// Keeps textured patches in a map by ID, drops those that use a deleted feature point, and
// triangulates 2D points. The triangulation is incremental (Bowyer-Watson): it starts from one
// enclosing triangle, and each point in turn replaces the triangles whose circumcircle holds it by
// a fan around itself. Triangles that touch the enclosing corners are then dropped and the rest
// turned one way round. It works on lists of its own and leaves the stored patches alone.
DATA_IMPLEMENT_SERIAL(CPatchManager, CDataObserver);

CPatchManager::CPatchManager(CDataManager* owner) : m_pOwner(owner) {}

CPatchManager& CPatchManager::operator=(const CPatchManager& src) {
  // The owner is not copied: the target stays with its own data manager.
  if (&src != this) m_patches = src.m_patches;
  return *this;
}

int32_t CPatchManager::SetPatch(const CTexturedPatch& patch, int32_t id) {
  // kNoID asks for a new ID; as the result it means that none could be chosen and nothing was
  // stored. With another ID, a patch already stored under it is replaced.
  if (id == data::kNoID) {
    id = data::ChooseID(m_patches);
    if (id == data::kNoID) return data::kNoID;
  }
  m_patches[id] = patch;
  return id;
}

CTexturedPatch CPatchManager::GetPatch(int32_t id) const {
  const auto it = m_patches.find(id);
  // An unknown ID gives a default patch, with corners and texture ID at -1, not an error.
  return it != m_patches.end() ? it->second : CTexturedPatch();
}

void CPatchManager::Update(const CDataObserverInfo& info, CDataSubject* /*subject*/) {
  EObserverInfoKind kind = EOIK_NONE;
  std::vector<int32_t> ids;
  info.GetInfo(kind, ids);
  if (kind != EOIK_FEATURE_POINT_DELETED || ids.size() != 1) return;
  // Matches are collected first, because erasing from the map inside the loop would invalidate the
  // iterator it stands on.
  std::vector<int32_t> gone;
  for (const auto& [patchID, patch] : m_patches) {
    int32_t corners[3];
    patch.GetPointID(corners);
    if (corners[0] == ids[0] || corners[1] == ids[0] || corners[2] == ids[0])
      gone.push_back(patchID);
  }
  for (const int32_t patchID : gone) Delete(patchID);
}

void CPatchManager::Serialize(CArchive& ar) {
  CDataObserver::Serialize(ar);
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_patches);
  data::ArchiveOwner(ar, m_pOwner);
}

// ---- The triangulation ----

bool CPatchManager::CalcAutoPatch2D(const std::vector<C2DCoordinate>& points,
                                    std::vector<int>& triangles) {
  // Both early returns leave triangles as the caller passed it; past them, ChangeTurn clears it
  // before filling it.
  if (points.size() < 3) return false;
  // The working indices are ints, three above the input's.
  if (points.size() > static_cast<size_t>(INT32_MAX - 3)) return false;
  C2DCoordinate enclosing[3];
  CalculateInitialTriangle(points, enclosing);
  std::vector<C2DCoordinate> work;
  work.reserve(points.size() + 3);
  work.insert(work.end(), enclosing, enclosing + 3);
  work.insert(work.end(), points.begin(), points.end());

  TriangleList list;
  // Filling a hole of b triangles usually takes b + 2 new ones, so n points lead to about 2n + 1
  // triangles: 9 for four points.
  list.reserve(2 * points.size() + 1);
  list.push_back(MakeTriangle(work, 0, 1, 2));
  const int count = static_cast<int>(points.size());
  for (int i = 0; i < count; ++i) DealOnePoint(work, i + 3, list);

  TriangleList kept;
  kept.reserve(list.size());
  for (const STriangle& t : list) {
    // Working indices 0 to 2 are the enclosing corners. This filter must run before ChangeTurn,
    // which subtracts 3 and would otherwise index the points with a negative number.
    if (t.corner[0] > 2 && t.corner[1] > 2 && t.corner[2] > 2) kept.push_back(t);
  }
  ChangeTurn(points, kept, triangles, true);
  return !triangles.empty();
}

void CPatchManager::CalculateInitialTriangle(const std::vector<C2DCoordinate>& points,
                                             C2DCoordinate* corners) {
  double gx = 0.0, gy = 0.0;
  for (const C2DCoordinate& p : points) {
    gx += p.GetData(0);
    gy += p.GetData(1);
  }
  const double n = static_cast<double>(points.size());
  gx /= n;
  gy /= n;
  double farX = gx, farY = gy, farthest = -1.0;
  for (const C2DCoordinate& p : points) {
    const double dx = p.GetData(0) - gx, dy = p.GetData(1) - gy;
    const double d = dx * dx + dy * dy;
    if (d > farthest) {
      farthest = d;
      farX = p.GetData(0);
      farY = p.GetData(1);
    }
  }
  const double length = std::sqrt(farthest);
  const double r = 1.5 * length;
  // e along G -> F turned to positive x (kept as it is when F lies
  // straight above or below G); n normal to it with positive x.
  double ex = 1.0, ey = 0.0;
  if (length > 0.0) {
    ex = (farX - gx) / length;
    ey = (farY - gy) / length;
    if (ex < 0.0) {
      ex = -ex;
      ey = -ey;
    }
  }
  double nx = ey, ny = -ex;
  if (nx < 0.0 || (nx == 0.0 && ny < 0.0)) {
    nx = -nx;
    ny = -ny;
  }
  // The result is an equilateral triangle around G with inscribed radius r: corner 0 lies 2r
  // behind G, the opposite side r ahead of it. With G = (0, 0) and F = (2, 0), r is 3 and the
  // corners are (-6, 0), (3, 5.196) and (3, -5.196), so points at most 2 from G lie well inside.
  // If the points coincide, r is 0 and the triangle shrinks to one point.
  const double s3 = std::sqrt(3.0);
  const double mx = gx + r * ex, my = gy + r * ey;
  corners[0] = C2DCoordinate(gx - 2.0 * r * ex, gy - 2.0 * r * ey, ECS_NONE);
  corners[1] = C2DCoordinate(mx + s3 * r * nx, my + s3 * r * ny, ECS_NONE);
  corners[2] = C2DCoordinate(mx - s3 * r * nx, my - s3 * r * ny, ECS_NONE);
}

bool CPatchManager::CalcCircleParameter(int n, const std::vector<C2DCoordinate>& points,
                                        const TriangleList& triangles, C2DCoordinate& center,
                                        double& radius) {
  const STriangle& t = triangles[static_cast<size_t>(n)];
  const double x0 = points[t.corner[0]].GetData(0), y0 = points[t.corner[0]].GetData(1);
  const double x1 = points[t.corner[1]].GetData(0), y1 = points[t.corner[1]].GetData(1);
  const double x2 = points[t.corner[2]].GetData(0), y2 = points[t.corner[2]].GetData(1);
  const double u = (x2 - x0) * (y1 - y0) - (y2 - y0) * (x1 - x0);
  // u is twice the signed area; near zero the corners are almost on one line, and center and
  // radius stay untouched. For (0, 0), (2, 0) and (0, 2), u is -4, o and l are both 2, and the
  // centre is (1, 1).
  if (std::fabs(u) < 1e-10) return false;
  const double o = ((x2 * x2 - x0 * x0) + (y2 * y2 - y0 * y0)) / 2.0;
  const double l = ((x1 * x1 - x0 * x0) + (y1 * y1 - y0 * y0)) / 2.0;
  const double cx = ((y1 - y0) * o - (y2 - y0) * l) / u;
  const double cy = ((x2 - x0) * l - (x1 - x0) * o) / u;
  center.SetData(0, cx);
  center.SetData(1, cy);
  radius = std::sqrt((cx - x0) * (cx - x0) + (cy - y0) * (cy - y0));
  return true;
}

CPatchManager::STriangle CPatchManager::MakeTriangle(const std::vector<C2DCoordinate>& points,
                                                     int a, int b, int c) {
  STriangle t;
  t.corner[0] = a;
  t.corner[1] = b;
  t.corner[2] = c;
  const TriangleList one{t};
  C2DCoordinate center;
  double radius = 0.0;
  if (CalcCircleParameter(0, points, one, center, radius)) {
    t.centerX = center.GetData(0);
    t.centerY = center.GetData(1);
    t.squaredRadius = radius * radius;
    t.hasCircle = true;
  }
  return t;
}

void CPatchManager::DealOnePoint(const std::vector<C2DCoordinate>& points, int index,
                                 TriangleList& triangles) {
  const double px = points[static_cast<size_t>(index)].GetData(0);
  const double py = points[static_cast<size_t>(index)].GetData(1);
  std::vector<size_t> bad;
  for (size_t i = 0; i < triangles.size(); ++i) {
    const STriangle& t = triangles[i];
    // A triangle without a circle cannot turn bad, so it stays in the list.
    if (!t.hasCircle) continue;
    const double dx = px - t.centerX, dy = py - t.centerY;
    if (dx * dx + dy * dy < t.squaredRadius) bad.push_back(i);
  }
  // A point inside no circle gets no triangle and so does not appear in the result.
  if (bad.empty()) return;

  // The directed edges of the bad triangles; those no other edge joins
  // (either way round) make the outline of the hole.
  struct Edge {
    int from, to;
  };
  std::vector<Edge> edges;
  edges.reserve(3 * bad.size());
  for (const size_t i : bad) {
    const int* c = triangles[i].corner;
    edges.push_back({c[0], c[1]});
    edges.push_back({c[1], c[2]});
    edges.push_back({c[2], c[0]});
  }
  // Bad triangles (0, 1, 2) and (2, 1, 3) share the edge 1-2, which drops out and leaves 0-1, 2-0,
  // 1-3 and 3-2; chained, these give the path 0, 1, 3, 2.
  std::vector<Edge> boundary;
  for (size_t i = 0; i < edges.size(); ++i) {
    bool shared = false;
    for (size_t j = 0; j < edges.size() && !shared; ++j) {
      if (j == i) continue;
      shared = (edges[j].from == edges[i].from && edges[j].to == edges[i].to) ||
               (edges[j].from == edges[i].to && edges[j].to == edges[i].from);
    }
    if (!shared) boundary.push_back(edges[i]);
  }
  if (boundary.empty()) return;

  // Chain the outline into one closed path, from the first edge on.
  std::vector<int> path{boundary[0].from};
  std::vector<bool> used(boundary.size(), false);
  used[0] = true;
  int end = boundary[0].to;
  for (size_t step = 1; step < boundary.size(); ++step) {
    // 0 can stand for "not found", since edge 0 starts the path and is used from the outset. The
    // triangle list is still unchanged if the point is given up here.
    size_t next = 0;
    for (size_t j = 1; j < boundary.size(); ++j) {
      if (!used[j] && boundary[j].from == end) {
        next = j;
        break;
      }
    }
    if (next == 0) return;  // no closed path: the point is left out
    used[next] = true;
    path.push_back(boundary[next].from);
    end = boundary[next].to;
  }

  // Keep the good triangles in their order, then the fan.
  size_t write = 0;
  // bad was filled in ascending order, so one cursor is enough to skip its entries.
  size_t nextBad = 0;
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (nextBad < bad.size() && bad[nextBad] == i) {
      ++nextBad;
      continue;
    }
    if (write != i) triangles[write] = triangles[i];
    ++write;
  }
  triangles.resize(write);
  const size_t m = path.size();
  for (size_t k = 0; k < m; ++k)
    triangles.push_back(MakeTriangle(points, index, path[k], path[(k + 1) % m]));
}

void CPatchManager::ChangeTurn(const std::vector<C2DCoordinate>& points,
                               const TriangleList& triangles, std::vector<int>& out,
                               bool clockwise) {
  out.clear();
  out.reserve(3 * triangles.size());
  for (const STriangle& t : triangles) {
    // Working indices are 3 above the points'.
    const int c[3] = {t.corner[0] - 3, t.corner[1] - 3, t.corner[2] - 3};
    auto x = [&](int k) { return points[static_cast<size_t>(c[k])].GetData(0); };
    auto y = [&](int k) { return points[static_cast<size_t>(c[k])].GetData(1); };
    int left = 0, right = 0;
    for (int k = 1; k < 3; ++k) {
      if (x(k) < x(left)) left = k;
      if (x(k) > x(right)) right = k;
    }
    // Three corners of one x: the first is both; take the others in order.
    int third = 3 - left - right;
    if (left == right) {
      right = left == 0 ? 1 : 0;
      third = 3 - left - right;
    }
    bool below = false;
    if (x(left) != x(right)) {
      const double lineY =
          y(right) + (y(right) - y(left)) * (x(third) - x(right)) / (x(right) - x(left));
      below = lineY > y(third);
    }
    // (L, T, Q) runs clockwise with y up when T lies on or above LQ.
    const bool leftFirst = below != clockwise;
    // For corners (0, 0), (4, 0) and (2, 3), left is 0, right 1 and third 2. The line has y 0 at
    // the third corner, which lies above it, so the clockwise output is 0, 2, 1.
    if (leftFirst) {
      out.insert(out.end(), {c[left], c[third], c[right]});
    } else {
      out.insert(out.end(), {c[right], c[third], c[left]});
    }
  }
}
