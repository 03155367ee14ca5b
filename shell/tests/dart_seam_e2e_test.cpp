// End-to-end run of a seam allowance round a piece with an open dart: the
// script of shell/tests/e2e draws a panel with a waist dart by typed
// coordinates, puts a fixed-width seam allowance round it by the command's
// typed name and quits without saving. The seam lines the run left in the
// work file are read with the store library: they must form one closed
// outline that does not cross itself and bridges the dart at the seam
// line.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "seams/records/seam_record.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace dart_seam_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

using Element = programrun::LeftElement;

struct Segment {
  float ax, ay, bx, by;
};

// Whether segments s and t cross or touch anywhere but at an end they
// share.
bool Meet(const Segment& s, const Segment& t) {
  auto cross = [](double ox, double oy, double px, double py, double qx, double qy) {
    return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
  };
  auto same = [](float x1, float y1, float x2, float y2) {
    return std::fabs(x1 - x2) < 0.01f && std::fabs(y1 - y2) < 0.01f;
  };
  const bool shareEnd = same(s.ax, s.ay, t.ax, t.ay) || same(s.ax, s.ay, t.bx, t.by) ||
                        same(s.bx, s.by, t.ax, t.ay) || same(s.bx, s.by, t.bx, t.by);
  const double d1 = cross(t.ax, t.ay, t.bx, t.by, s.ax, s.ay);
  const double d2 = cross(t.ax, t.ay, t.bx, t.by, s.bx, s.by);
  const double d3 = cross(s.ax, s.ay, s.bx, s.by, t.ax, t.ay);
  const double d4 = cross(s.ax, s.ay, s.bx, s.by, t.bx, t.by);
  const double eps = 1e-6;
  const bool proper = ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
                      ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
  if (proper) return true;
  if (shareEnd) return false;
  // An end of one lying on the other.
  auto onSegment = [&](const Segment& g, float x, float y) {
    const double c = cross(g.ax, g.ay, g.bx, g.by, x, y);
    const double len = std::hypot(g.bx - g.ax, g.by - g.ay);
    if (std::fabs(c) > 0.001 * len) return false;
    const double dot = (x - g.ax) * (g.bx - g.ax) + (y - g.ay) * (g.by - g.ay);
    return dot >= 0 && dot <= len * len;
  };
  return onSegment(t, s.ax, s.ay) || onSegment(t, s.bx, s.by) || onSegment(s, t.ax, t.ay) ||
         onSegment(s, t.bx, t.by);
}

class DartSeamRun : public programrun::ProgramRunTest {
 protected:
  DartSeamRun() : ProgramRunTest("dsa") {}
};

// The panel (0,0)-(30,20) with the dart's legs (16,20)-(15,12)-(14,20),
// width 1.5 all round: the seam lines are the panel's sides moved out by
// 1.5, the waist's at y = 21.5 running on over the dart, where the two
// legs' seam lines share the bridge from (16,21.5) to (14,21.5) at its
// middle. (Offset as they stand, the legs' seam lines would meet 1.5 /
// sin(atan(1/8)) above the dart's point, at y = 24.09, and the waist's
// seam lines run past each other over the dart.)
TEST_F(DartSeamRun, AllowanceBridgesTheDartAndDoesNotCrossItself) {
  const programrun::LeftElements run = ScriptRunElements(kScripts / "seam_dart_waist.txt");
  SCOPED_TRACE(run.Describe());
  std::vector<Segment> seam;
  for (const Element& e : run.all) {
    if (e.owner != seams::kOwnerCodeSeam) continue;
    ASSERT_EQ(e.kind, store::kKindLine) << "element " << e.number;
    seam.push_back(Segment{e.x(0), e.y(0), e.x(1), e.y(1)});
  }
  const float expected[][4] = {
      {-1.5f, -1.5f, 31.5f, -1.5f}, {31.5f, -1.5f, 31.5f, 21.5f}, {31.5f, 21.5f, 16, 21.5f},
      {16, 21.5f, 15, 21.5f},       {15, 21.5f, 14, 21.5f},       {14, 21.5f, -1.5f, 21.5f},
      {-1.5f, 21.5f, -1.5f, -1.5f},
  };
  EXPECT_EQ(seam.size(), std::size(expected));
  for (const auto& x : expected)
    EXPECT_NE(run.Line(x[0], x[1], x[2], x[3]), nullptr)
        << "seam line " << x[0] << "," << x[1] << " " << x[2] << "," << x[3];
  for (size_t i = 0; i < seam.size(); ++i)
    for (size_t k = i + 1; k < seam.size(); ++k)
      EXPECT_FALSE(Meet(seam[i], seam[k]))
          << "seam lines cross: " << seam[i].ax << "," << seam[i].ay << " " << seam[i].bx << ","
          << seam[i].by << " and " << seam[k].ax << "," << seam[k].ay << " " << seam[k].bx << ","
          << seam[k].by;
  // Every end meets exactly one other seam line's end: the outline is
  // closed, with no end left loose past the dart's point.
  for (size_t i = 0; i < seam.size(); ++i)
    for (int end = 0; end < 2; ++end) {
      const float x = end == 0 ? seam[i].ax : seam[i].bx, y = end == 0 ? seam[i].ay : seam[i].by;
      int joined = 0;
      for (size_t k = 0; k < seam.size(); ++k) {
        if (k == i) continue;
        for (int other = 0; other < 2; ++other) {
          const float ox = other == 0 ? seam[k].ax : seam[k].bx;
          const float oy = other == 0 ? seam[k].ay : seam[k].by;
          if (std::fabs(ox - x) < 0.01f && std::fabs(oy - y) < 0.01f) ++joined;
        }
      }
      EXPECT_EQ(joined, 1) << "end " << x << "," << y;
    }
}

}  // namespace
}  // namespace dart_seam_e2e_cases
}  // namespace shell
