// Thinning a glyph bitmap and tracing its skeleton into polylines (see
// skeleton.h).
#include "tools/strokefont/skeleton.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace strokefont {

namespace {

// The eight neighbours clockwise from north; even entries are the four
// edge neighbours.
constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

void Ring(const Bitmap& b, int x, int y, int p[8]) {
  for (int i = 0; i < 8; ++i) p[i] = b.at(x + kDx[i], y + kDy[i]);
}

// Zhang-Suen: one sub-iteration; true when a pixel was removed.
bool ThinPass(Bitmap& b, int step) {
  std::vector<size_t> gone;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      if (!b.at(x, y)) continue;
      int p[8];
      Ring(b, x, y, p);
      int count = 0;
      int rises = 0;
      for (int i = 0; i < 8; ++i) {
        count += p[i];
        rises += !p[i] && p[(i + 1) % 8];
      }
      if (count < 2 || count > 6 || rises != 1) continue;
      const bool remove = step == 0 ? (!(p[0] && p[2] && p[4]) && !(p[2] && p[4] && p[6]))
                                    : (!(p[0] && p[2] && p[6]) && !(p[0] && p[4] && p[6]));
      if (remove) gone.push_back(static_cast<size_t>(y) * b.width + x);
    }
  }
  for (size_t i : gone) b.ink[i] = 0;
  return !gone.empty();
}

// Neighbours of a pixel that touch each other form groups; a pixel whose
// neighbours form one group of two or more joins nothing and can go.  This
// removes the corner pixels of staircases that Zhang-Suen leaves, which would
// otherwise look like junctions.
bool Redundant(const Bitmap& b, int x, int y) {
  int p[8];
  Ring(b, x, y, p);
  int count = 0;
  for (int v : p) count += v;
  if (count < 2) return false;
  int group[8];
  for (int i = 0; i < 8; ++i) group[i] = i;
  const auto find = [&group](int i) {
    while (group[i] != i) i = group[i];
    return i;
  };
  for (int i = 0; i < 8; ++i) {
    if (!p[i]) continue;
    const int next = (i + 1) % 8;
    if (p[next]) group[find(next)] = find(i);
    const int skip = (i + 2) % 8;
    if (i % 2 == 0 && p[skip]) group[find(skip)] = find(i);
  }
  int groups = 0;
  for (int i = 0; i < 8; ++i) groups += p[i] && find(i) == i;
  return groups == 1;
}

struct Node {
  double x = 0;
  double y = 0;
};

struct Edge {
  int a = -1;  // node at the front, -1 on a closed loop
  int b = -1;  // node at the back
  Polyline points;
  bool dropped = false;
};

double Length(const Polyline& line) {
  double sum = 0;
  for (size_t i = 1; i < line.size(); ++i)
    sum += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return sum;
}

// The unit direction leaving an edge's end (0 front, 1 back), taken over a
// few pixels so that the pixel steps do not decide it.
Pt Direction(const Edge& e, int end) {
  constexpr double kReach = 6.0;  // pixels
  const Polyline& pts = e.points;
  const size_t n = pts.size();
  const Pt& from = end == 0 ? pts.front() : pts.back();
  Pt to = from;
  double run = 0;
  for (size_t k = 1; k < n; ++k) {
    const Pt& prev = end == 0 ? pts[k - 1] : pts[n - k];
    const Pt& cur = end == 0 ? pts[k] : pts[n - 1 - k];
    run += std::hypot(cur.x - prev.x, cur.y - prev.y);
    to = cur;
    if (run >= kReach) break;
  }
  const double len = std::hypot(to.x - from.x, to.y - from.y);
  return len > 0 ? Pt{(to.x - from.x) / len, (to.y - from.y) / len} : Pt{};
}

class Tracer {
 public:
  explicit Tracer(const Bitmap& b)
      : bitmap_(b), nodeOf_(b.ink.size(), -1), visited_(b.ink.size(), 0) {}

  std::vector<Polyline> Trace(double spurPixels) {
    FindNodes();
    TraceEdges();
    TraceLoops();
    PruneSpurs(spurPixels);
    return Chain();
  }

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * bitmap_.width + x; }

  int Degree(int x, int y) const {
    int n = 0;
    for (int i = 0; i < 8; ++i) n += bitmap_.at(x + kDx[i], y + kDy[i]);
    return n;
  }

  static Pt Centre(int x, int y) { return Pt{x + 0.5, y + 0.5}; }

  // End points and isolated pixels are nodes of their own; touching junction
  // pixels make one node at their mean.
  void FindNodes() {
    for (int y = 0; y < bitmap_.height; ++y) {
      for (int x = 0; x < bitmap_.width; ++x) {
        if (!bitmap_.at(x, y) || nodeOf_[Index(x, y)] >= 0 || Degree(x, y) == 2) continue;
        const int id = static_cast<int>(nodes_.size());
        nodes_.push_back({});
        std::vector<std::pair<int, int>> todo{{x, y}};
        nodeOf_[Index(x, y)] = id;
        double sx = 0, sy = 0;
        size_t n = 0;
        const bool junction = Degree(x, y) >= 3;
        while (!todo.empty()) {
          const auto [cx, cy] = todo.back();
          todo.pop_back();
          sx += cx + 0.5, sy += cy + 0.5, ++n;
          if (!junction) continue;
          for (int i = 0; i < 8; ++i) {
            const int nx = cx + kDx[i], ny = cy + kDy[i];
            if (!bitmap_.at(nx, ny) || nodeOf_[Index(nx, ny)] >= 0 || Degree(nx, ny) < 3) continue;
            nodeOf_[Index(nx, ny)] = id;
            todo.push_back({nx, ny});
          }
        }
        nodes_[id] = Node{sx / n, sy / n};
        if (Degree(x, y) == 0) edges_.push_back(Edge{id, id, {Centre(x, y)}});
      }
    }
  }

  void TraceEdges() {
    for (int y = 0; y < bitmap_.height; ++y) {
      for (int x = 0; x < bitmap_.width; ++x) {
        const int id = bitmap_.at(x, y) ? nodeOf_[Index(x, y)] : -1;
        if (id < 0) continue;
        for (int i = 0; i < 8; ++i) {
          const int nx = x + kDx[i], ny = y + kDy[i];
          if (!bitmap_.at(nx, ny)) continue;
          const int other = nodeOf_[Index(nx, ny)];
          if (other >= 0) {
            // Two nodes side by side: one short edge between them.
            if (other != id && direct_.insert({std::min(id, other), std::max(id, other)}).second) {
              edges_.push_back(
                  Edge{id,
                       other,
                       {Pt{nodes_[id].x, nodes_[id].y}, Pt{nodes_[other].x, nodes_[other].y}}});
            }
            continue;
          }
          if (visited_[Index(nx, ny)]) continue;
          Walk(id, x, y, nx, ny);
        }
      }
    }
  }

  // Follows two-neighbour pixels from a node until the next node.
  void Walk(int id, int px, int py, int x, int y) {
    Edge e;
    e.a = id;
    e.points.push_back(Pt{nodes_[id].x, nodes_[id].y});
    for (;;) {
      visited_[Index(x, y)] = 1;
      e.points.push_back(Centre(x, y));
      int next = -1;
      for (int i = 0; i < 8; ++i) {
        const int nx = x + kDx[i], ny = y + kDy[i];
        if (!bitmap_.at(nx, ny) || (nx == px && ny == py)) continue;
        if (nodeOf_[Index(nx, ny)] >= 0 && nodeOf_[Index(nx, ny)] != id) {
          next = i;
          break;
        }
        if (nodeOf_[Index(nx, ny)] < 0 && !visited_[Index(nx, ny)])
          next = i;
        else if (next < 0 && nodeOf_[Index(nx, ny)] == id && e.points.size() > 2)
          next = i;
      }
      if (next < 0) break;
      const int nx = x + kDx[next], ny = y + kDy[next];
      const int end = nodeOf_[Index(nx, ny)];
      if (end >= 0) {
        e.b = end;
        e.points.push_back(Pt{nodes_[end].x, nodes_[end].y});
        break;
      }
      px = x, py = y, x = nx, y = ny;
    }
    if (e.b < 0) e.b = e.a;  // ran out: treat the pixel chain as ending where it began
    edges_.push_back(std::move(e));
  }

  // What is left are closed rings without any node.
  void TraceLoops() {
    for (int y = 0; y < bitmap_.height; ++y) {
      for (int x = 0; x < bitmap_.width; ++x) {
        if (!bitmap_.at(x, y) || visited_[Index(x, y)] || nodeOf_[Index(x, y)] >= 0) continue;
        Edge e;
        int cx = x, cy = y, px = -10, py = -10;
        for (;;) {
          visited_[Index(cx, cy)] = 1;
          e.points.push_back(Centre(cx, cy));
          int next = -1;
          for (int i = 0; i < 8; ++i) {
            const int nx = cx + kDx[i], ny = cy + kDy[i];
            if (!bitmap_.at(nx, ny) || (nx == px && ny == py)) continue;
            if (!visited_[Index(nx, ny)]) {
              next = i;
              break;
            }
          }
          if (next < 0) break;
          px = cx, py = cy;
          cx += kDx[next], cy += kDy[next];
        }
        if (e.points.size() > 2) e.points.push_back(e.points.front());
        edges_.push_back(std::move(e));
      }
    }
  }

  std::vector<int> EdgeDegrees() const {
    std::vector<int> degree(nodes_.size(), 0);
    for (const Edge& e : edges_) {
      if (e.dropped || e.a < 0) continue;
      ++degree[e.a];
      ++degree[e.b];
    }
    return degree;
  }

  // Short branches from a junction to a free end are thinning artefacts of
  // stroke ends and corners; so are tiny loops at one node.
  void PruneSpurs(double spurPixels) {
    for (int pass = 0; pass < 2; ++pass) {
      const std::vector<int> degree = EdgeDegrees();
      for (Edge& e : edges_) {
        if (e.dropped || e.a < 0) continue;
        const double len = Length(e.points);
        const bool spur =
            (degree[e.a] == 1 && degree[e.b] >= 3) || (degree[e.b] == 1 && degree[e.a] >= 3);
        const bool tinyLoop = e.a == e.b && e.points.size() > 1 && len < 2 * spurPixels;
        if ((spur && len < spurPixels) || tinyLoop) e.dropped = true;
      }
    }
  }

  // Pairs the edge ends meeting at each node: through a node of two the line
  // runs on; at a junction the pairs that continue most nearly straight.
  std::vector<Polyline> Chain() {
    constexpr double kStraightCos = 0.8;  // at most about 37 degrees off straight
    std::vector<std::vector<std::pair<int, int>>> ends(nodes_.size());
    for (size_t i = 0; i < edges_.size(); ++i) {
      const Edge& e = edges_[i];
      if (e.dropped || e.a < 0 || e.points.size() < 2) continue;
      ends[e.a].push_back({static_cast<int>(i), 0});
      ends[e.b].push_back({static_cast<int>(i), 1});
    }
    link_.assign(edges_.size() * 2, -1);
    for (const auto& at : ends) {
      if (at.size() == 2) {
        Link(at[0], at[1]);
        continue;
      }
      std::vector<std::pair<double, std::pair<size_t, size_t>>> pairs;
      for (size_t i = 0; i < at.size(); ++i) {
        for (size_t j = i + 1; j < at.size(); ++j) {
          const Pt u = Direction(edges_[at[i].first], at[i].second);
          const Pt v = Direction(edges_[at[j].first], at[j].second);
          const double straight = -(u.x * v.x + u.y * v.y);
          if (straight >= kStraightCos) pairs.push_back({straight, {i, j}});
        }
      }
      std::sort(pairs.begin(), pairs.end(),
                [](const auto& p, const auto& q) { return p.first > q.first; });
      for (const auto& [score, pair] : pairs) {
        const auto& [i, j] = pair;
        if (link_[Key(at[i])] < 0 && link_[Key(at[j])] < 0) Link(at[i], at[j]);
      }
    }

    std::vector<Polyline> out;
    std::vector<bool> used(edges_.size(), false);
    // Open chains first (from an unlinked end), then what is left are rings.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < edges_.size(); ++i) {
        if (used[i] || edges_[i].dropped || edges_[i].points.empty()) continue;
        int startEnd = 0;
        if (pass == 0) {
          if (edges_[i].points.size() == 1) {
            startEnd = 0;
          } else if (link_[i * 2] < 0) {
            startEnd = 0;
          } else if (link_[i * 2 + 1] < 0) {
            startEnd = 1;
          } else {
            continue;
          }
        }
        out.push_back(Follow(static_cast<int>(i), startEnd, used));
      }
    }
    return out;
  }

  static size_t Key(const std::pair<int, int>& end) {
    return static_cast<size_t>(end.first) * 2 + end.second;
  }

  void Link(const std::pair<int, int>& p, const std::pair<int, int>& q) {
    if (p == q) return;
    link_[Key(p)] = static_cast<int>(Key(q));
    link_[Key(q)] = static_cast<int>(Key(p));
  }

  Polyline Follow(int edge, int fromEnd, std::vector<bool>& used) {
    Polyline line;
    while (edge >= 0 && !used[edge]) {
      used[edge] = true;
      const Polyline& pts = edges_[edge].points;
      const size_t skip = line.empty() ? 0 : 1;  // the shared node point
      if (fromEnd == 0) {
        line.insert(line.end(), pts.begin() + static_cast<long>(std::min(skip, pts.size())),
                    pts.end());
      } else {
        line.insert(line.end(), pts.rbegin() + static_cast<long>(std::min(skip, pts.size())),
                    pts.rend());
      }
      const int next = link_[static_cast<size_t>(edge) * 2 + (1 - fromEnd)];
      if (next < 0) break;
      edge = next / 2;
      fromEnd = next % 2;
    }
    return line;
  }

  const Bitmap& bitmap_;
  std::vector<int> nodeOf_;
  std::vector<uint8_t> visited_;
  std::vector<Node> nodes_;
  std::vector<Edge> edges_;
  std::vector<int> link_;
  std::set<std::pair<int, int>> direct_;
};

// Zhang-Suen erases small blobs (a 2 x 2 square goes entirely); a blob of
// ink that lost every pixel gets back the pixel nearest its middle, so that
// dots stay dots.
void KeepBlobs(const Bitmap& original, Bitmap& thinned) {
  std::vector<uint8_t> seen(original.ink.size(), 0);
  for (int y0 = 0; y0 < original.height; ++y0) {
    for (int x0 = 0; x0 < original.width; ++x0) {
      const size_t start = static_cast<size_t>(y0) * original.width + x0;
      if (!original.ink[start] || seen[start]) continue;
      std::vector<std::pair<int, int>> blob{{x0, y0}};
      seen[start] = 1;
      bool survived = false;
      double sx = 0, sy = 0;
      for (size_t k = 0; k < blob.size(); ++k) {
        const auto [x, y] = blob[k];
        survived = survived || thinned.at(x, y);
        sx += x, sy += y;
        for (int i = 0; i < 8; ++i) {
          const int nx = x + kDx[i], ny = y + kDy[i];
          if (!original.at(nx, ny)) continue;
          const size_t at = static_cast<size_t>(ny) * original.width + nx;
          if (!seen[at]) seen[at] = 1, blob.push_back({nx, ny});
        }
      }
      if (survived) continue;
      const double mx = sx / blob.size(), my = sy / blob.size();
      const auto nearest =
          std::min_element(blob.begin(), blob.end(), [mx, my](const auto& a, const auto& b) {
            return std::hypot(a.first - mx, a.second - my) <
                   std::hypot(b.first - mx, b.second - my);
          });
      thinned.set(nearest->first, nearest->second, 1);
    }
  }
}

// Replaces every blob of ink that reaches deeper than `solidPixels` from its
// edge (city-block distance) by its edge pixels.
void OutlineSolids(Bitmap& b, int solidPixels) {
  const int w = b.width, h = b.height;
  std::vector<int> depth(b.ink.size(), 0);
  const auto at = [w](int x, int y) { return static_cast<size_t>(y) * w + x; };
  const auto depthAt = [&](int x, int y) {
    return x < 0 || y < 0 || x >= w || y >= h ? 0 : depth[at(x, y)];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (b.at(x, y)) depth[at(x, y)] = std::min(depthAt(x - 1, y), depthAt(x, y - 1)) + 1;
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      if (b.at(x, y))
        depth[at(x, y)] = std::min({depth[at(x, y)], depthAt(x + 1, y) + 1, depthAt(x, y + 1) + 1});
    }
  }
  std::vector<uint8_t> seen(b.ink.size(), 0);
  for (int y0 = 0; y0 < h; ++y0) {
    for (int x0 = 0; x0 < w; ++x0) {
      if (!b.at(x0, y0) || seen[at(x0, y0)]) continue;
      std::vector<std::pair<int, int>> blob{{x0, y0}};
      seen[at(x0, y0)] = 1;
      int deepest = 0;
      for (size_t k = 0; k < blob.size(); ++k) {
        const auto [x, y] = blob[k];
        deepest = std::max(deepest, depth[at(x, y)]);
        for (int i = 0; i < 8; ++i) {
          const int nx = x + kDx[i], ny = y + kDy[i];
          if (b.at(nx, ny) && !seen[at(nx, ny)]) seen[at(nx, ny)] = 1, blob.push_back({nx, ny});
        }
      }
      if (deepest <= solidPixels) continue;
      for (const auto& [x, y] : blob) {
        if (depth[at(x, y)] > 1) b.set(x, y, 0);
      }
    }
  }
}

}  // namespace

void Thin(Bitmap& bitmap) {
  const Bitmap original = bitmap;
  for (;;) {
    const bool first = ThinPass(bitmap, 0);
    const bool second = ThinPass(bitmap, 1);
    if (!first && !second) break;
  }
  for (int y = 0; y < bitmap.height; ++y) {
    for (int x = 0; x < bitmap.width; ++x) {
      if (bitmap.at(x, y) && Redundant(bitmap, x, y)) bitmap.set(x, y, 0);
    }
  }
  KeepBlobs(original, bitmap);
}

std::vector<Polyline> CentreLines(const Bitmap& bitmap, double spurPixels, int solidPixels) {
  Bitmap thin = bitmap;
  OutlineSolids(thin, solidPixels);
  Thin(thin);
  return Tracer(thin).Trace(spurPixels);
}

}  // namespace strokefont
