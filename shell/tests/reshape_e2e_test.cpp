// End-to-end runs of the reshaping commands: each script of
// editing/tests/e2e/reshape_*.txt draws a few lines or curves by typed
// coordinates, runs one group of commands by their typed names with picks at
// measured pixels (5.99 pixels a unit, the origin at (38,624)) and quits
// without saving. The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace reshape_e2e_cases {
namespace {

namespace fs = std::filesystem;

// One parent_path() of QUELMAR_TEST_DATA gives the folder that holds the shell tests' own e2e
// scripts, shell/tests; two more climb to the root of the tree, from which the editing scripts are
// named.
const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

// One element copied out of the work file, so that a check can still read it after the visit that
// delivered it has ended.
struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t count = 0;  // through-points of a curve
  // Coordinates as x, y pairs: point i is at 2i and 2i + 1, so point 3 is rec[6] and rec[7]. A
  // line uses points 0 and 1.
  std::vector<float> rec;

  // No range check: i may run from 0 to kCurveMaxPoints, the points that RunScript copies.
  float x(int i) const { return rec[static_cast<size_t>(2 * i)]; }
  float y(int i) const { return rec[static_cast<size_t>(2 * i + 1)]; }
};

bool Near(float a, float b, float tolerance = 0.01f) { return std::fabs(a - b) <= tolerance; }

// The pointers that Line and CurveFrom return lead into `all`, so they hold only while this object
// lives and the vector is unchanged.
struct WorkRun {
  std::vector<Element> all;

  // Matches the two ends in either stored order, so Line(20, 30, 16, 30) also finds a line stored
  // from (16, 30) to (20, 30). Returns the first match, or null.
  const Element* Line(float x1, float y1, float x2, float y2, float tolerance = 0.01f) const {
    for (const Element& e : all) {
      if (e.kind != store::kKindLine) continue;
      if ((Near(e.x(0), x1, tolerance) && Near(e.y(0), y1, tolerance) &&
           Near(e.x(1), x2, tolerance) && Near(e.y(1), y2, tolerance)) ||
          (Near(e.x(0), x2, tolerance) && Near(e.y(0), y2, tolerance) &&
           Near(e.x(1), x1, tolerance) && Near(e.y(1), y1, tolerance)))
        return &e;
    }
    return nullptr;
  }
  // The curve whose first point is (x, y).
  const Element* CurveFrom(float x, float y) const {
    // Only the stored first point is compared: a curve that merely ends at (x, y) is not found.
    for (const Element& e : all)
      if (e.kind == store::kKindCurve && Near(e.x(0), x) && Near(e.y(0), y)) return &e;
    return nullptr;
  }
  size_t Count(int16_t kind) const {
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [&](const Element& e) { return e.kind == kind; }));
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Element& e : all) {
      out << "#" << e.number << " kind " << e.kind << ":";
      // A curve prints one point more than its through-points, four for a count of 3; rec has room
      // for it even at the largest count.
      const int points = e.kind == store::kKindCurve ? e.count + 1 : 2;
      for (int i = 0; i < points; ++i) out << " " << e.x(i) << "," << e.y(i);
      out << "\n";
    }
    return out.str();
  }
};

class ReshapeEndToEnd : public programrun::ProgramRunTest {
 protected:
  ReshapeEndToEnd() : ProgramRunTest("rsh") {}

  WorkRun RunScript(const std::string& script) {
    WorkRun run;
    ScriptRunVisit(kScripts / script,
                   [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
                     Element e;
                     e.number = n;
                     e.kind = kind;
                     // aux[0] is read as a point count for curves only; other kinds keep 0.
                     e.count = kind == store::kKindCurve ? sc.aux[0] : 0;
                     // The copy has the same full length for every kind, which keeps x(i) and y(i)
                     // inside the vector. Values past an element's own points mean nothing to the
                     // checks.
                     e.rec.assign(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1));
                     run.all.push_back(e);
                   });
    return run;
  }
};

// A check returns void because the ASSERT macros leave the function they stand in with a plain
// return.
struct ScriptCase {
  const char* script;
  std::function<void(const WorkRun&)> check;
};

class ReshapeRun : public ReshapeEndToEnd, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(ReshapeRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  // Adds the listing of all elements to every failure reported below, those inside the check
  // included.
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

// The largest y of a curve's through-points.
float Top(const Element& c) {
  float top = c.y(0);
  // Stops at count - 1, so the extra point that Describe prints has no part in the result.
  for (int i = 1; i < c.count; ++i) top = std::max(top, c.y(i));
  return top;
}

const ScriptCase kCases[] = {
    {"reshape_length.txt",
     [](const WorkRun& r) {
       // Exactly one element, so neither the line as drawn nor the lengthened one may remain
       // beside the result. Its start follows from the end: 14 - 4 = 10.
       ASSERT_EQ(r.all.size(), 1u);
       EXPECT_NE(r.Line(10, 0, 14, 0), nullptr) << "lengthened to 14, then 4 long at its end";
     }},
    {"reshape_curve.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.Count(store::kKindCurve), 2u);
       const Element* first = r.CurveFrom(0, 0);
       const Element* second = r.CurveFrom(0, 20);
       ASSERT_NE(first, nullptr);
       ASSERT_NE(second, nullptr);
       EXPECT_GT(Top(*first), 4.0f) << "bulged to 25";
       EXPECT_NEAR(first->x(first->count - 1), 20.0f, 0.01f) << "its ends stay";
       // 2 above the curve's start at y 20.
       EXPECT_NEAR(Top(*second), 22.0f, 0.01f) << "answered n";
     }},
    {"reshape_points.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u);
       const Element& c = r.all[0];
       ASSERT_EQ(c.kind, store::kKindCurve) << "the line became a curve";
       ASSERT_EQ(c.count, 3) << "two points added, one deleted";
       // A pixel is about 1 / 5.99 = 0.17 units, so a point placed by a pick gets a tolerance of
       // 0.3, not quite two pixels.
       EXPECT_NEAR(c.x(1), 7.0f, 0.3f);
       EXPECT_NEAR(c.y(1), 1.0f, 0.3f);
     }},
    {"reshape_slide_meet.txt",
     [](const WorkRun& r) {
       // The length is the root of 9.6047² + 8², which is 12.5.
       EXPECT_NE(r.Line(0, 0, 9.6047f, 8, 0.02f), nullptr) << "slid across to 12.5";
       // Both lines are 4 long and their far ends 20 apart, more than 4 + 4, so turning them could
       // not join them.
       EXPECT_NE(r.Line(0, 30, 4, 30), nullptr) << "cannot meet: unchanged";
       EXPECT_NE(r.Line(20, 30, 16, 30), nullptr);
       // The turned pair: far ends kept, picked ends on one point.
       const Element *a = nullptr, *b = nullptr;
       for (const Element& e : r.all) {
         if (e.kind != store::kKindLine) continue;
         // The first line must have its far end stored first, as its free end is later read as
         // point 1; the second is accepted in either order.
         if (Near(e.x(0), 20) && Near(e.y(0), 10)) a = &e;
         if (Near(e.x(1), 28) && Near(e.y(1), 16)) b = &e;
         if (Near(e.x(0), 28) && Near(e.y(0), 16)) b = &e;
       }
       ASSERT_NE(a, nullptr);
       ASSERT_NE(b, nullptr);
       // Takes the end of b that is not the fixed one at (28, 16), whichever way b is stored.
       const float bx = Near(b->x(0), 28) && Near(b->y(0), 16) ? b->x(1) : b->x(0);
       const float by = Near(b->x(0), 28) && Near(b->y(0), 16) ? b->y(1) : b->y(0);
       EXPECT_NEAR(a->x(1), bx, 0.02f);
       EXPECT_NEAR(a->y(1), by, 0.02f);
     }},
    {"reshape_gap.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(0, 0, 5, 0), nullptr);
       EXPECT_NE(r.Line(10, 0, 20, 0), nullptr);
       // The count also rules out that the uncut line from 0 to 20 is still there beside its
       // pieces.
       EXPECT_EQ(r.Count(store::kKindLine), 4u) << "two pieces and the two cutters";
     }},
    {"reshape_shape_copy.txt",
     [](const WorkRun& r) {
       const Element* one = r.CurveFrom(20, 0);
       ASSERT_NE(one, nullptr) << "item 1: the line became a curve";
       EXPECT_NEAR(one->x(1), 26, 0.02f);
       EXPECT_NEAR(one->y(1), 6, 0.02f);
       EXPECT_NEAR(one->x(2), 40, 0.02f);
       const Element* two = r.CurveFrom(50, 0);
       ASSERT_NE(two, nullptr) << "item 2";
       // This target runs upwards: the third point stands 20 above the start at (50, 0).
       EXPECT_NEAR(two->x(2), 50, 0.02f);
       EXPECT_NEAR(two->y(2), 20, 0.02f);
       const Element* three = r.CurveFrom(0, 30);
       ASSERT_NE(three, nullptr) << "item 3";
       EXPECT_NEAR(three->x(1), 6, 0.02f);
       EXPECT_NEAR(three->y(1), 36, 0.02f);
       const Element* four = r.CurveFrom(0, 50);
       ASSERT_NE(four, nullptr) << "item 4";
       // The second point is 6 across and 3 up from the start, half the rise of items 1 and 3,
       // which have 6 and 6.
       EXPECT_NEAR(four->x(1), 6, 0.02f);
       EXPECT_NEAR(four->y(1), 53, 0.02f);
       EXPECT_NEAR(four->x(2), 20, 0.02f);
       EXPECT_EQ(r.Count(store::kKindLine), 0u) << "every target replaced";
     }},
    {"reshape_square.txt",
     [](const WorkRun& r) {
       const Element* c = nullptr;
       // Found by kind, not with CurveFrom, because only the y of its start is known beforehand.
       for (const Element& e : r.all)
         if (e.kind == store::kKindCurve) c = &e;
       ASSERT_NE(c, nullptr);
       ASSERT_GE(c->count, 6);
       // It starts on the line and leaves it square: its first four points
       // stand one above the other, a quarter of the height 4 apart.
       EXPECT_NEAR(c->y(0), 0.0f, 0.01f);
       for (int i = 1; i < 4; ++i) {
         EXPECT_NEAR(c->x(i), c->x(0), 0.01f) << i;
         EXPECT_NEAR(c->y(i), static_cast<float>(i), 0.01f) << i;
       }
       EXPECT_NEAR(c->x(c->count - 1), 16.0f, 0.01f) << "its far end stays";
       EXPECT_NEAR(c->y(c->count - 1), 7.0f, 0.01f);
     }},
    {"reshape_through.txt",
     [](const WorkRun& r) {
       // The curve may be stored from either end, so both the kept end and the moved one are tried
       // as its start.
       const Element* c = r.CurveFrom(0, 0);
       if (c == nullptr) c = r.CurveFrom(10, 3);
       ASSERT_NE(c, nullptr) << "the line became a curve";
       // A start left of x 5, halfway between the ends at 0 and 10, is the kept end, so the moved
       // end is the last point; otherwise it is the first.
       const float ex = c->x(0) < 5 ? c->x(c->count - 1) : c->x(0);
       const float ey = c->x(0) < 5 ? c->y(c->count - 1) : c->y(0);
       EXPECT_NEAR(ex, 10, 0.01f);
       EXPECT_NEAR(ey, 3, 0.01f) << "its end runs through the moved point";
       EXPECT_NE(r.Line(0, 45, 7, 45), nullptr) << "the chain is as long as the model";
       EXPECT_NE(r.Line(0, 45, 3, 45), nullptr);
     }},
    {"reshape_move_along.txt",
     [](const WorkRun& r) {
       // Each row is x1, y1, x2, y2. The first four lines form a base at y -1, in two pieces
       // meeting at x 10, with sides up to 4; the last four mirror it, with the top at y 12 and
       // sides down to 7.
       for (const auto& l : std::vector<std::vector<float>>{{0, -1, 0, 4},
                                                            {0, -1, 10, -1},
                                                            {10, -1, 20, -1},
                                                            {20, -1, 20, 4},
                                                            {0, 7, 0, 12},
                                                            {0, 12, 10, 12},
                                                            {10, 12, 20, 12},
                                                            {20, 7, 20, 12}})
         EXPECT_NE(r.Line(l[0], l[1], l[2], l[3]), nullptr)
             << l[0] << "," << l[1] << " " << l[2] << "," << l[3];
     }},
    {"reshape_move_onto.txt",
     [](const WorkRun& r) {
       // The rebuilt path: 15 points between the cap's fixed ends, bulged
       // to the former 20 and the 1 added.
       const Element* path = nullptr;
       size_t caps = 0;
       for (const Element& e : r.all) {
         if (e.kind != store::kKindCurve) continue;
         // The point count tells the curves apart: 15 is the rebuilt path, 3 a cap.
         if (e.count == 15) path = &e;
         if (e.count == 3) {
           ++caps;
           EXPECT_TRUE(Near(e.y(1), 22)) << "the first cap is gone, the taller one stays";
         }
       }
       EXPECT_EQ(caps, 1u);
       ASSERT_NE(path, nullptr);
       EXPECT_TRUE(Near(path->x(0), 0, 0.001f) && Near(path->y(0), 12, 0.001f));
       EXPECT_TRUE(Near(path->x(14), 20, 0.001f) && Near(path->y(14), 12, 0.001f));
       // The sum of the 14 straight steps can't exceed the curve's own length, here 20 + 1 = 21,
       // and falls just short of it. The ends are 20 apart, so a sum above 20.8 shows the bulge;
       // 0.01 is left for rounding.
       float chords = 0;
       for (int i = 1; i < 15; ++i)
         chords += std::hypot(path->x(i) - path->x(i - 1), path->y(i) - path->y(i - 1));
       EXPECT_GT(chords, 20.8f);
       EXPECT_LT(chords, 21.01f);
       // The ends lie at y 12, so this shows that the path bulges upwards.
       EXPECT_GT(Top(*path), 12.1f);
       // The sleeve and the path stay. The mark, cut in two by a cross cut,
       // went up with its slices; cross cuts and path pieces, which would
       // reach down to the path, are gone.
       const std::vector<std::vector<float>> stay{
           {0, 12, 0, 2}, {0, 2, 20, 2}, {20, 2, 20, 12}, {0, 12, 20, 12}};
       for (const auto& l : stay)
         EXPECT_NE(r.Line(l[0], l[1], l[2], l[3]), nullptr) << l[0] << "," << l[1];
       // The four lines that stay and the two halves of the mark.
       EXPECT_EQ(r.Count(store::kKindLine), 6u);
       for (const Element& e : r.all)
         if (e.kind == store::kKindLine && e.number > 4) {
           // The lower end is tested, so the whole line lies above y 16. Numbers 1 to 4 are passed
           // over as the lines that stay.
           EXPECT_GT(std::min(e.y(0), e.y(1)), 16.0f);
         }
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, ReshapeRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           // Names come from the scripts without ending or underscores:
                           // reshape_slide_meet.txt gives reshapeslidemeet. GoogleTest needs them
                           // unique, so two scripts must not differ in underscores alone.
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace reshape_e2e_cases
}  // namespace shell
