// Shared fixture of the notch tests: the seam fixture's fresh drawing, a
// seam chain of lines in the base size 1 with graded copies in further
// sizes (scaled about the origin), chains of element references picked near
// each element's start, and the geometry of a point at a length along a
// polyline.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "geometry/primitives.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/values/value_lists.h"

namespace notchtest {

using geometry::PointF;

struct Seam {
  std::vector<PointF> corners;                    // base size
  std::map<int16_t, std::vector<int16_t>> lines;  // per size, in chain order
};

class NotchTest : public seamtest::SeamTest {
 protected:
  void SetUp() override { SeamTest::SetUp(); }

  static float Scale(int16_t size) { return 1.0f + 0.1f * static_cast<float>(size - 1); }

  // Lines between consecutive corners in every size (size s scaled by
  // Scale(s) about the origin); copies name the base line as master.
  static Seam MakeSeam(const std::vector<PointF>& corners, const std::vector<int16_t>& sizes) {
    Seam s;
    s.corners = corners;
    for (int16_t size : sizes) {
      const float f = Scale(size);
      for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const PointF a{corners[i].x * f, corners[i].y * f};
        const PointF b{corners[i + 1].x * f, corners[i + 1].y * f};
        const bool base = size == sizes[0];
        s.lines[size].push_back(Line(a, b, size, base ? 0 : s.lines[sizes[0]][i]));
      }
    }
    return s;
  }

  // The chain of the size's lines, each picked a little after its start.
  static store::ValueHandle Chain(const Seam& s, int16_t size) {
    store::ValueHandle out = store::ValueEmpty();
    const float f = Scale(size);
    const std::vector<int16_t>& lines = s.lines.at(size);
    for (size_t i = 0; i < lines.size(); ++i) {
      const PointF a = s.corners[i], b = s.corners[i + 1];
      const PointF pick{f * (a.x + 0.1f * (b.x - a.x)), f * (a.y + 0.1f * (b.y - a.y))};
      out = store::ValueListAppend(out,
                                   geometry::ElementRefValueMake(1, 0, lines[i], pick.x, pick.y));
    }
    return out;
  }

  // The point at length L along the polyline (its last segment extended).
  static PointF At(const std::vector<PointF>& p, double length) {
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const double d = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
      if (length <= d || i + 2 == p.size()) {
        const double f = length / d;
        return PointF{static_cast<float>(p[i].x + f * (p[i + 1].x - p[i].x)),
                      static_cast<float>(p[i].y + f * (p[i + 1].y - p[i].y))};
      }
      length -= d;
    }
    return p.front();
  }
  static double PolyLength(const std::vector<PointF>& p) {
    double l = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) l += geometry::PointDistanceF(p[i], p[i + 1]);
    return l;
  }
  static std::vector<PointF> Scaled(const std::vector<PointF>& p, float f) {
    std::vector<PointF> out;
    for (const PointF& q : p) out.push_back(PointF{q.x * f, q.y * f});
    return out;
  }

  // The list of references to the elements.
  static store::ValueHandle List(const std::vector<int16_t>& elements) {
    store::ValueHandle out = store::ValueEmpty();
    for (int16_t e : elements) out = store::ValueListAppend(out, Ref(e));
    return out;
  }
  // Rewrites a stored line.
  static void LineSet(int16_t n, PointF a, PointF b) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x;
    sc.rec[1] = a.y;
    sc.rec[2] = b.x;
    sc.rec[3] = b.y;
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
  }

  static notches::NotchMarkBody Body(int16_t mark) {
    notches::NotchMarkBody b;
    EXPECT_TRUE(notches::NotchMarkRead(mark, b)) << "mark " << mark;
    return b;
  }
  static notches::NotchEntry Entry(int16_t n) {
    notches::NotchEntry k;
    notches::NotchEntryRead(n, k);
    return k;
  }
  // Live elements of the kind.
  static std::vector<int16_t> OfKind(int16_t kind) {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= notches::NotchElementCount(); ++n)
      if (Entry(n).kind == kind) out.push_back(n);
    return out;
  }
};

}  // namespace notchtest
