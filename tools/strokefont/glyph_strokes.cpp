// Snapping glyph polylines onto the 15 x 17 grid and encoding them as stroke
// bytes (see glyph_strokes.h).
#include "tools/strokefont/glyph_strokes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace strokefont {

namespace {

struct Cell {
  int col = 0;
  int row = 0;
  bool operator==(const Cell&) const = default;
};
using CellLine = std::vector<Cell>;

Cell Snap(const Pt& p) {
  return Cell{std::clamp(static_cast<int>(std::lround(p.x)), 0, kColumns - 1),
              std::clamp(static_cast<int>(std::lround(p.y)), 0, kRows - 1)};
}

// Drops repeated points and middle points that lie on the straight line
// between their neighbours (same direction on the grid).
CellLine Tidy(const CellLine& in) {
  CellLine out;
  for (const Cell& c : in) {
    if (!out.empty() && out.back() == c) continue;
    if (out.size() >= 2) {
      const Cell& a = out[out.size() - 2];
      const Cell& b = out.back();
      const int cross = (b.col - a.col) * (c.row - b.row) - (b.row - a.row) * (c.col - b.col);
      const int dot = (b.col - a.col) * (c.col - b.col) + (b.row - a.row) * (c.row - b.row);
      if (cross == 0 && dot > 0)
        out.back() = c;
      else
        out.push_back(c);
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// A polyline that snapped to one cell: a dash of one grid step along the
// polyline's own direction (to the right when it has none).
CellLine Dash(const Polyline& line, const Cell& at) {
  double dx = line.back().x - line.front().x;
  double dy = line.back().y - line.front().y;
  if (std::hypot(dx, dy) < 1e-9) dx = 1, dy = 0;
  const double angle = std::atan2(dy, dx);
  int sx = static_cast<int>(std::lround(std::cos(angle)));
  int sy = static_cast<int>(std::lround(std::sin(angle)));
  Cell end{at.col + sx, at.row + sy};
  if (end.col < 0 || end.col >= kColumns || end.row < 0 || end.row >= kRows)
    end = {at.col - sx, at.row - sy};
  return CellLine{at, end};
}

std::vector<CellLine> SnapAll(const std::vector<Polyline>& strokes, double tolerance) {
  std::vector<CellLine> lines;
  for (const Polyline& s : strokes) {
    if (s.empty()) continue;
    CellLine cells;
    for (const Pt& p : Simplify(s, tolerance)) cells.push_back(Snap(p));
    cells = Tidy(cells);
    if (cells.size() == 1) cells = Dash(s, cells.front());
    lines.push_back(std::move(cells));
  }
  return lines;
}

// Removes segments another stroke already draws; what is left of a stroke
// splits where a segment was removed.
std::vector<CellLine> DropRepeats(const std::vector<CellLine>& lines) {
  std::set<std::pair<int, int>> drawn;
  const auto key = [](const Cell& a, const Cell& b) {
    const int ka = a.row * kColumns + a.col;
    const int kb = b.row * kColumns + b.col;
    return std::make_pair(std::min(ka, kb), std::max(ka, kb));
  };
  std::vector<CellLine> out;
  for (const CellLine& line : lines) {
    CellLine part;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
      if (drawn.insert(key(line[i], line[i + 1])).second) {
        if (part.empty()) part.push_back(line[i]);
        part.push_back(line[i + 1]);
      } else if (!part.empty()) {
        out.push_back(std::move(part));
        part.clear();
      }
    }
    if (!part.empty()) out.push_back(std::move(part));
  }
  return out;
}

int Distance2(const Cell& a, const Cell& b) {
  return (a.col - b.col) * (a.col - b.col) + (a.row - b.row) * (a.row - b.row);
}

// Orders the strokes (top left first, then always the nearest next end) and
// writes them out, continuing without a pen lift where one ends on the next.
std::vector<uint8_t> Emit(std::vector<CellLine> lines) {
  std::vector<uint8_t> bytes;
  std::vector<bool> used(lines.size(), false);
  Cell pen{0, kRows - 1};
  bool first = true;
  for (size_t n = 0; n < lines.size(); ++n) {
    size_t best = 0;
    bool reverse = false;
    int bestDistance = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (used[i]) continue;
      for (bool rev : {false, true}) {
        const Cell& start = rev ? lines[i].back() : lines[i].front();
        const int d = Distance2(pen, start);
        if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i, reverse = rev;
      }
    }
    used[best] = true;
    CellLine line = lines[best];
    if (reverse) std::reverse(line.begin(), line.end());
    size_t from = 0;
    if (!first && bestDistance == 0) {
      from = 1;  // continues from the pen's point
    } else if (!first) {
      bytes.push_back(kPenUp);
    }
    for (size_t i = from; i < line.size(); ++i) {
      bytes.push_back(static_cast<uint8_t>(line[i].row * kColumns + line[i].col));
    }
    pen = line.back();
    first = false;
  }
  return bytes;
}

double SegmentDistance(const Pt& p, const Pt& a, const Pt& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

void SimplifyRange(const Polyline& line, size_t first, size_t last, double tolerance,
                   std::vector<bool>& keep) {
  if (last <= first + 1) return;
  double worst = -1;
  size_t at = first;
  for (size_t i = first + 1; i < last; ++i) {
    const double d = SegmentDistance(line[i], line[first], line[last]);
    if (d > worst) worst = d, at = i;
  }
  if (worst <= tolerance) return;
  keep[at] = true;
  SimplifyRange(line, first, at, tolerance, keep);
  SimplifyRange(line, at, last, tolerance, keep);
}

}  // namespace

Polyline Simplify(const Polyline& line, double tolerance) {
  if (line.size() <= 2) return line;
  std::vector<bool> keep(line.size(), false);
  keep.front() = keep.back() = true;
  // A closed line has no chord between its ends: split it at its farthest point.
  size_t last = line.size() - 1;
  if (std::hypot(line.front().x - line.back().x, line.front().y - line.back().y) < 1e-9) {
    double far = -1;
    for (size_t i = 1; i < last; ++i) {
      const double d = std::hypot(line[i].x - line[0].x, line[i].y - line[0].y);
      if (d > far) far = d, last = i;
    }
    keep[last] = true;
    SimplifyRange(line, 0, last, tolerance, keep);
    SimplifyRange(line, last, line.size() - 1, tolerance, keep);
  } else {
    SimplifyRange(line, 0, last, tolerance, keep);
  }
  Polyline out;
  for (size_t i = 0; i < line.size(); ++i) {
    if (keep[i]) out.push_back(line[i]);
  }
  return out;
}

std::vector<uint8_t> GlyphEncode(const std::vector<Polyline>& strokes, double tolerance) {
  for (double t = tolerance;; t *= 1.5) {
    std::vector<CellLine> lines = DropRepeats(SnapAll(strokes, t));
    std::vector<uint8_t> bytes = Emit(lines);
    if (bytes.size() <= static_cast<size_t>(kGlyphBytesMax)) return bytes;
    if (t > 4.0) {
      // Still too many: the shortest strokes go first.
      std::stable_sort(lines.begin(), lines.end(),
                       [](const CellLine& a, const CellLine& b) { return a.size() > b.size(); });
      while (bytes.size() > static_cast<size_t>(kGlyphBytesMax) && !lines.empty()) {
        lines.pop_back();
        bytes = Emit(lines);
      }
      return bytes;
    }
  }
}

}  // namespace strokefont
