// Readers of plot buffer files for the end-to-end tests: job j's command
// lines without the record framing, and the strokes a plotter of each
// command family would draw from them, in plotter units.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace plotjob {

inline std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Job j of a plot buffer file as its command lines: the header's first
// records (200 + 2 (j - 1)), the job from the start of its record, each line
// a length byte and its bytes, a length 0 ending it; raw keeps the line ends.
inline std::vector<std::string> BufferJob(const std::vector<uint8_t>& b, int j, bool raw = false) {
  std::vector<std::string> lines;
  if (b.size() < 1024) return lines;
  const int16_t first = static_cast<int16_t>(b[200 + 2 * (j - 1)] | (b[201 + 2 * (j - 1)] << 8));
  for (size_t at = static_cast<size_t>(first) * 1024; at < b.size() && b[at] != 0;) {
    const size_t n = b[at];
    std::string line(reinterpret_cast<const char*>(b.data() + at + 1),
                     std::min(n, b.size() - at - 1));
    while (!raw && !line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
    at += n + 1;
  }
  return lines;
}

inline std::string Trimmed(std::string l) {
  while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
  return l;
}

struct Segment {
  struct Point {
    double x = 0, y = 0;
  };
  Point a, b;
};

// The pen of a reader: a move or a draw to a point.
struct Pen {
  bool down = false;
  Segment::Point at;
  std::vector<Segment> drawn;
  void To(double x, double y) {
    if (down && (x != at.x || y != at.y)) drawn.push_back({at, {x, y}});
    at = {x, y};
  }
};

// Two numbers "x,y" (or "x y") at p; false when there are none.
inline bool Pair(const char* p, char between, double* x, double* y) {
  char* end = nullptr;
  *x = static_cast<double>(std::strtol(p, &end, 10));
  if (end == p || *end != between) return false;
  const char* q = end + 1;
  *y = static_cast<double>(std::strtol(q, &end, 10));
  return end != q;
}

// Pen-up/pen-down: "PU", "PD" and "PA x,y" between semicolons; a force
// switch "ZF f,t;PU;PD;" keeps the knife on the medium.
inline std::vector<Segment> HpglSegments(const std::vector<std::string>& job) {
  Pen pen;
  for (const std::string& raw : job) {
    const std::string line = Trimmed(raw);
    if (line.rfind("ZF", 0) == 0) {
      pen.down = true;
      continue;
    }
    size_t from = 0;
    while (from <= line.size()) {
      size_t end = line.find(';', from);
      if (end == std::string::npos) end = line.size();
      const std::string c = line.substr(from, end - from);
      if (c == "PU") pen.down = false;
      if (c == "PD") pen.down = true;
      double x = 0, y = 0;
      if (c.rfind("PA", 0) == 0 && Pair(c.c_str() + 2, ',', &x, &y)) pen.To(x, y);
      from = end + 1;
    }
  }
  return pen.drawn;
}

// Letter pairs: "U" x "," y moves, "D" x "," y draws.
inline std::vector<Segment> LetterPairSegments(const std::vector<std::string>& job) {
  Pen pen;
  for (const std::string& raw : job) {
    const std::string l = Trimmed(raw);
    double x = 0, y = 0;
    if (!l.empty() && (l[0] == 'U' || l[0] == 'D') && Pair(l.c_str() + 1, ',', &x, &y)) {
      pen.down = l[0] == 'D';
      pen.To(x, y);
    }
  }
  return pen.drawn;
}

// Move-draw: "M x y" moves, "D x y" draws.
inline std::vector<Segment> MoveDrawSegments(const std::vector<std::string>& job) {
  Pen pen;
  for (const std::string& raw : job) {
    const std::string l = Trimmed(raw);
    double x = 0, y = 0;
    if (l.size() > 2 && (l[0] == 'M' || l[0] == 'D') && l[1] == ' ' &&
        Pair(l.c_str() + 2, ' ', &x, &y)) {
      pen.down = l[0] == 'D';
      pen.To(x, y);
    }
  }
  return pen.drawn;
}

// Photoplot: "D01" exposes, "D02" closes the shutter, "X" x "Y" y goes to
// a point ("D02X0Y0" both).
inline std::vector<Segment> PhotoplotSegments(const std::vector<std::string>& job) {
  Pen pen;
  for (const std::string& raw : job) {
    std::string l = Trimmed(raw);
    if (l.rfind("D01", 0) == 0) pen.down = true;
    if (l.rfind("D02", 0) == 0) pen.down = false;
    if (l.rfind("D0", 0) == 0 && l.size() > 3) l = l.substr(3);
    if (l.empty() || l[0] != 'X') continue;
    const size_t y = l.find('Y');
    if (y == std::string::npos) continue;
    pen.To(std::strtol(l.c_str() + 1, nullptr, 10), std::strtol(l.c_str() + y + 1, nullptr, 10));
  }
  return pen.drawn;
}

// A three-byte coordinate of the binary model: the first byte 32 up for
// positive values (128 up for negative ones) and the 40,000s, the second
// the 200s, the third the rest, each plus 32.
inline double BinaryCoord(const unsigned char* b) {
  const bool negative = b[0] >= 128;
  const long v = (b[0] - (negative ? 128 : 32)) * 40000L + (b[1] - 32) * 200L + (b[2] - 32);
  return static_cast<double>(negative ? -v : v);
}

// The binary model: 240 moves and 241 draws, each with two coordinates.
inline std::vector<Segment> BinarySegments(const std::vector<std::string>& job) {
  Pen pen;
  for (const std::string& l : job) {
    const auto* b = reinterpret_cast<const unsigned char*>(l.data());
    if (l.size() != 7 || (b[0] != 240 && b[0] != 241)) continue;
    pen.down = b[0] == 241;
    pen.To(BinaryCoord(b + 1), BinaryCoord(b + 4));
  }
  return pen.drawn;
}

// Strokes that lie together (their boxes within `near` of each other).
struct Cluster {
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  std::vector<Segment> segments;
  void Add(const Segment& s) {
    segments.push_back(s);
    x0 = std::min({x0, s.a.x, s.b.x});
    y0 = std::min({y0, s.a.y, s.b.y});
    x1 = std::max({x1, s.a.x, s.b.x});
    y1 = std::max({y1, s.a.y, s.b.y});
  }
  bool Near(const Cluster& o, double near) const {
    return o.x0 <= x1 + near && x0 <= o.x1 + near && o.y0 <= y1 + near && y0 <= o.y1 + near;
  }
};

inline std::vector<Cluster> Clusters(const std::vector<Segment>& segments, double near) {
  std::vector<Cluster> all;
  for (const Segment& s : segments) {
    Cluster c;
    c.Add(s);
    all.push_back(c);
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < all.size() && !merged; ++i)
      for (size_t j = i + 1; j < all.size() && !merged; ++j)
        if (all[i].Near(all[j], near)) {
          for (const Segment& s : all[j].segments) all[i].Add(s);
          all.erase(all.begin() + static_cast<long>(j));
          merged = true;
        }
  }
  return all;
}

inline double DistanceToSegment(Segment::Point q, Segment::Point a, Segment::Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? ((q.x - a.x) * dx + (q.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
}

inline double DistanceToCourse(Segment::Point q, const std::vector<Segment::Point>& points) {
  double best = 1e18;
  for (size_t i = 1; i < points.size(); ++i)
    best = std::min(best, DistanceToSegment(q, points[i - 1], points[i]));
  return best;
}

// An element as it should be drawn: its course, whether dashed, and how
// far a stroke may lie from it.
struct Expected {
  std::vector<Segment::Point> points;
  bool dashed = false;
  double tolerance = 0;
};

// The share of the course, sampled every `step`, that lies within the
// tolerance of a drawn stroke.
inline double CoveredShare(const Expected& e, const std::vector<Segment>& drawn, double step) {
  int all = 0, covered = 0;
  for (size_t i = 1; i < e.points.size(); ++i) {
    const Segment::Point a = e.points[i - 1], b = e.points[i];
    const int n = std::max(1, static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / step));
    for (int s = 0; s < n; ++s) {
      const Segment::Point q{a.x + (b.x - a.x) * s / n, a.y + (b.y - a.y) * s / n};
      ++all;
      for (const Segment& d : drawn)
        if (DistanceToSegment(q, d.a, d.b) <= e.tolerance) {
          ++covered;
          break;
        }
    }
  }
  return all ? static_cast<double>(covered) / all : 0;
}

}  // namespace plotjob
