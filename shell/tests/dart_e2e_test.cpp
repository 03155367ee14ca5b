// End-to-end runs of the dart commands: each script of
// drafting/tests/e2e/dart_*.txt draws a seam with darts by typed
// coordinates, runs one group of dart commands by their typed names with
// picks at measured pixels (5.99 pixels a unit, the origin at (38,624)) and
// quits without saving. The work file it leaves is read with the store
// library; a script that shot its result is compared with the reviewed
// picture of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace dart_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "drafting/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;

using programrun::ScriptCase;

class DartRun : public programrun::ProgramRunTest,
                public ::testing::WithParamInterface<ScriptCase> {
 protected:
  DartRun() : ProgramRunTest("drt") {}

  WorkRun RunScript(const std::string& script) { return ScriptRunElements(kScripts / script); }
};

// The scripts whose result is shot, and the part of the window the dart
// fills there (5.99 pixels a unit, the origin at (38,624)).
struct DartShot {
  const char* script;
  const char* picture;
  platform::ui::Rect area;
};
const DartShot kShots[] = {
    {"dart_finish_waist.txt", "dart_finish_waist.png", {20, 540, 180, 630}},
    {"dart_fold_waist.txt", "dart_fold_waist.png", {20, 540, 180, 630}},
};

TEST_P(DartRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = RunScript(GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
  for (const DartShot& s : kShots) {
    if (std::string(s.script) != GetParam().script) continue;
    const picturetest::Pixels shot =
        picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/" + s.picture);
    const picturetest::Pixels area = picturetest::Crop(shot, s.area);
    EXPECT_GT(picturetest::Drawn(area), 100) << "the dart is drawn";
    picturetest::ExpectLikeReference(area, s.picture, 20);
  }
}

// The lines that end at (x, y).
std::vector<const Element*> LinesTo(const WorkRun& r, float x, float y, float tolerance = 0.02f) {
  std::vector<const Element*> out;
  for (const Element& e : r.all) {
    if (e.kind != store::kKindLine) continue;
    for (int i = 0; i < 2; ++i)
      if (std::fabs(e.x(i) - x) < tolerance && std::fabs(e.y(i) - y) < tolerance) out.push_back(&e);
  }
  return out;
}
// Whether some line ends at (x, y).
bool HasEnd(const WorkRun& r, float x, float y, float tolerance = 0.02f) {
  return !LinesTo(r, x, y, tolerance).empty();
}
float Length(const Element& e) { return std::hypot(e.x(1) - e.x(0), e.y(1) - e.y(0)); }

// The point s along the line from a toward b.
void Toward(float ax, float ay, float bx, float by, float s, float& x, float& y) {
  const float n = std::hypot(bx - ax, by - ay);
  x = ax + (bx - ax) / n * s;
  y = ay + (by - ay) / n * s;
}

// Dart 2's volume went to the slash line of dart 3: the panel between them
// turned about the dart point until dart 2 closed, and the slash line
// opened by the same angle. Dart 1 stays as it was.
void VolumeMovedToTheSlashLine(const WorkRun& r) {
  const double pi = 3.141592653589793;
  const double a2 = std::atan2(-15.0, 1.0) - std::atan2(-15.0, -1.0);
  const double c = std::cos(-a2), s = std::sin(-a2);
  const float tx = static_cast<float>(20 + c * 10 - s * -15);
  const float ty = static_cast<float>(15 + s * 10 + c * -15);
  EXPECT_GT(a2 * 180 / pi, 7.6);
  EXPECT_NE(r.Line(19, 0, 20, 15), nullptr) << "dart 2 closed";
  EXPECT_EQ(r.Line(21, 0, 20, 15), nullptr);
  EXPECT_NE(r.Line(19, 0, tx, ty), nullptr) << "the panel turned";
  EXPECT_NE(r.Line(tx, ty, 20, 15), nullptr) << "dart 3's new first leg";
  EXPECT_NE(r.Line(30, 0, 20, 15), nullptr) << "dart 3's slash line stays";
  EXPECT_NE(r.Line(8, 0, 20, 15), nullptr);
  EXPECT_NE(r.Line(10, 0, 20, 15), nullptr);
}

const ScriptCase kCases[] = {
    {"dart_joint.txt",
     [](const WorkRun& r) {
       EXPECT_NE(r.Line(10, 10, 18, 10), nullptr) << "the seam opened by 2 on the left";
       EXPECT_NE(r.Line(22, 10, 30, 10), nullptr) << "and on the right";
       EXPECT_NE(r.Line(18, 10, 20, 20), nullptr) << "leg 1 to the centre line's far end";
       EXPECT_NE(r.Line(20, 20, 22, 10), nullptr) << "leg 2";
       EXPECT_EQ(r.Line(20, 10, 20, 20), nullptr) << "the centre line is gone";
       EXPECT_EQ(r.Line(10, 10, 30, 10), nullptr) << "the seam is gone";
     }},
    {"dart_finish.txt",
     [](const WorkRun& r) {
       // Equal legs: both reach past the longer one's old length, and each
       // seam is bent to meet its leg.
       const std::vector<const Element*> legs = LinesTo(r, 12, 18);
       ASSERT_EQ(legs.size(), 2u);
       EXPECT_NEAR(Length(*legs[0]), Length(*legs[1]), 0.01f);
       EXPECT_GT(Length(*legs[0]), std::hypot(1.0f, 9.0f));
       EXPECT_EQ(r.Curves().size(), 2u);
       // The cap at 32: the seam folded over leg 1 meets its mirror image
       // on the dart's centre, with the centre line to the dart point.
       const float capY = 10.0f - 16.0f / 63.0f;
       EXPECT_NE(r.Line(31, 10, 32, capY), nullptr) << "cap 1";
       EXPECT_NE(r.Line(33, 10, 32, capY), nullptr) << "cap 2";
       EXPECT_NE(r.Line(32, capY, 32, 18), nullptr) << "the cap's centre line";
       // The tucks at 52 and 72: legs cut to 4, fold lines 0 to 2 and 2 to 4.
       for (float x0 : {52.0f, 72.0f}) {
         SCOPED_TRACE(x0);
         float ax = 0, ay = 0, bx = 0, by = 0;
         Toward(x0 - 1, 10, x0, 18, 4, ax, ay);
         Toward(x0 + 1, 10, x0, 18, 4, bx, by);
         EXPECT_NE(r.Line(x0 - 1, 10, ax, ay), nullptr) << "leg 1 cut to 4";
         EXPECT_NE(r.Line(x0 + 1, 10, bx, by), nullptr) << "leg 2 cut to 4";
         EXPECT_TRUE(LinesTo(r, x0, 18).empty()) << "no leg reaches the dart point";
         float fx = 0, fy = 0, gx = 0, gy = 0, hx = 0, hy = 0;
         Toward(x0 + 1, 10, x0, 18, 2, fx, fy);
         Toward(x0 - 1, 10, x0, 18, 2, gx, gy);
         Toward(x0 + 1, 10, x0, 18, 4, hx, hy);
         EXPECT_NE(r.Line(x0 - 1, 10, fx, fy), nullptr) << "fold 0 to 2";
         EXPECT_NE(r.Line(gx, gy, hx, hy), nullptr) << "fold 2 to 4";
       }
       EXPECT_NE(r.Line(72, capY, 72, 10 + 32.0f / std::sqrt(65.0f)), nullptr)
           << "the tuck's cap centre line ends between the cut legs";
       EXPECT_EQ(r.Line(51, 10, 52, capY), nullptr) << "no cap on the plain tuck";
     }},
    {"dart_fold.txt",
     [](const WorkRun& r) {
       // The seam is trued across the closed dart: each stretch a curve from
       // its old far end to its leg; the legs still run to the dart point.
       const std::vector<const Element*> curves = r.Curves();
       ASSERT_EQ(curves.size(), 2u);
       EXPECT_EQ(LinesTo(r, 10, 20).size(), 2u);
       EXPECT_EQ(r.all.size(), 4u) << "the elements keep their numbers";
     }},
    {"dart_finish_waist.txt",
     [](const WorkRun& r) {
       // The waist drawn across the dart is cut at the legs: a line on each
       // side, nothing across the opening; the equal legs meeting at the
       // dart point need no more.
       EXPECT_NE(r.Line(0, 10, 9, 10), nullptr) << "the waist up to leg 1";
       EXPECT_NE(r.Line(11, 10, 20, 10), nullptr) << "the waist from leg 2";
       EXPECT_EQ(r.Line(0, 10, 20, 10), nullptr) << "no waist across the opening";
       EXPECT_EQ(LinesTo(r, 10, 2).size(), 2u) << "the legs stay";
       EXPECT_EQ(r.all.size(), 4u);
     }},
    {"dart_fold_waist.txt",
     [](const WorkRun& r) {
       // The waist is cut at the legs and trued across the closed dart: a
       // curve on each side (the waist's element and a new one); the legs
       // still run to the dart point.
       const std::vector<const Element*> curves = r.Curves();
       ASSERT_EQ(curves.size(), 2u);
       EXPECT_EQ(LinesTo(r, 10, 2).size(), 2u);
       EXPECT_EQ(r.all.size(), 4u) << "the waist and a new element, the two legs";
     }},
    {"dart_corner_shape.txt",
     [](const WorkRun& r) {
       // Each hem is now its share of the curve across both corners; the
       // seam edges meet it where they did.
       EXPECT_EQ(r.Curves().size(), 2u);
       EXPECT_NE(r.Line(10, 10, 10, 20, 0.05f), nullptr);
       EXPECT_NE(r.Line(30, 10, 30, 20, 0.05f), nullptr);
       EXPECT_EQ(r.all.size(), 4u) << "the elements keep their numbers";
     }},
    {"dart_rotation.txt", VolumeMovedToTheSlashLine},
    {"dart_drag.txt", VolumeMovedToTheSlashLine},
    {"tuck_base.txt",
     [](const WorkRun& r) {
       // Below the base line nothing moved; above it the panels turned
       // about their base ends, so both top corners left their places.
       EXPECT_NE(r.Line(10, 10, 40, 10), nullptr);
       EXPECT_NE(r.Line(10, 10, 10, 15), nullptr);
       EXPECT_FALSE(HasEnd(r, 10, 30)) << "the first panel turned";
       EXPECT_FALSE(HasEnd(r, 40, 30)) << "the last panel turned";
       EXPECT_EQ(r.Line(20, 15, 30, 30), nullptr);
       EXPECT_EQ(r.Line(30, 15, 30, 30), nullptr) << "the last tuck line is gone";
     }},
    {"tuck_cancel.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.all.size(), 7u) << "refused after the preview: the drawing as made";
       EXPECT_NE(r.Line(10, 30, 40, 30), nullptr);
       EXPECT_NE(r.Line(30, 15, 30, 30), nullptr);
     }},
    {"tuck_edges.txt",
     [](const WorkRun& r) {
       // The bottom now spans what the second edge spans: its far end moved
       // out along it, the top opened at the two tuck lines.
       const float span = std::hypot(30.0f, 3.0f);
       EXPECT_TRUE(HasEnd(r, 10 + span, 10, 0.05f)) << "the bottom reaches the second edge's span";
       EXPECT_FALSE(HasEnd(r, 40, 10)) << "the old bottom corner moved";
       EXPECT_NE(r.Line(10, 10, 40, 7), nullptr) << "the second edge stays";
     }},
    {"pleat_one.txt",
     [](const WorkRun& r) {
       // Depths 2 and 2 fold the edges to the inner fold at 27 and back to
       // 29: the right part moved 4, the underlay drawn between.
       EXPECT_NE(r.Line(10, 10, 25, 10), nullptr) << "the left part stays";
       EXPECT_NE(r.Line(44, 10, 44, 30), nullptr) << "the right part moved by the pleat";
       EXPECT_EQ(r.Line(40, 10, 40, 30), nullptr);
       for (float y : {10.0f, 30.0f}) {
         EXPECT_NE(r.Line(25, y, 27, y), nullptr) << "edge folded under " << y;
         EXPECT_NE(r.Line(27, y, 29, y), nullptr) << "and back " << y;
       }
       EXPECT_NE(r.Line(27, 10, 27, 30), nullptr) << "the inner fold line";
       EXPECT_EQ(r.Line(31, 10, 31, 30), nullptr) << "one sub-fold, one pass";
     }},
    {"pleat_both.txt",
     [](const WorkRun& r) {
       // Folded both ways: two passes, each opening 4, with the fold line
       // between them kept; no direction point was asked.
       EXPECT_NE(r.Line(48, 10, 48, 30), nullptr) << "the right part moved by both passes";
       for (float x : {27.0f, 29.0f, 31.0f}) EXPECT_NE(r.Line(x, 10, x, 30), nullptr) << x;
       EXPECT_NE(r.Line(31, 10, 33, 10), nullptr);
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, DartRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
                           return name;
                         });

}  // namespace
}  // namespace dart_e2e_cases
}  // namespace shell
