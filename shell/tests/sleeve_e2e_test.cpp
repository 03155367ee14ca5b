// End-to-end runs of the armhole and sleeve command's aids: each script of
// sleeve/tests/e2e/*.txt draws a few elements by typed coordinates, runs a
// command by its typed name with picks at measured pixels (5.99 pixels a
// unit, the origin at (38,624)) or mouse drags, and quits without saving.
// The work file it leaves is read with the store library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "platform/ui/bgr_picture.h"
#include "sleeve/cap/cap_points.h"
#include "shell/tests/left_elements.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "sleeve/tests/oracle_run.h"
#include "store/elements/element_records.h"
#include "shell/tests/sleeve_e2e_support.h"

namespace shell {
namespace sleeve_e2e_cases {
namespace {

class SleeveRun : public programrun::ProgramRunTest,
                  public ::testing::WithParamInterface<ScriptCase> {
 protected:
  SleeveRun() : ProgramRunTest("slv") {}
};

TEST_P(SleeveRun, LeavesTheWorkFileAsTheCommandsSay) {
  const WorkRun run = ScriptRunElements(kScripts / GetParam().script);
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

double Radius(const Element& e, int i) { return std::hypot(e.x(i), e.y(i)); }

// The armholes are quarter circles: every arc of a simulation, theirs and
// the parts cut from them, turns through less than a half circle (the
// counter-clockwise sweep from the start angle to the end angle).
void ArcsUnderHalfCircles(const WorkRun& r) {
  for (const Element& e : r.all) {
    if (e.kind != store::kKindArc) continue;
    const double sweep = std::fmod(e.rec[4] - e.rec[3] + 720.0, 360.0);
    EXPECT_LT(sweep, 180.0) << "arc " << e.number;
  }
}

// The curves of the run after the first `drawn` of them (those the script
// drew itself).
std::vector<const Element*> MadeCurves(const WorkRun& r, size_t drawn) {
  std::vector<const Element*> c = r.Curves();
  return std::vector<const Element*>(c.begin() + static_cast<long>(std::min(drawn, c.size())),
                                     c.end());
}

const ScriptCase kCases[] = {
    {"mirror_line.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.Count(store::kKindLine), 3u);
       EXPECT_NE(r.Line(40, 5, 50, 5), nullptr) << "the line mirrored about x = 30";
       EXPECT_EQ(r.Count(store::kKindArc), 2u);
       ASSERT_EQ(r.Curves().size(), 2u);
       const Element& copy = *r.Curves()[1];
       ASSERT_EQ(copy.count, 3);
       EXPECT_NEAR(copy.x(1), 45, 0.02);
       EXPECT_NEAR(copy.y(1), 18, 0.02);
     }},
    {"mirror_curve.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.Count(store::kKindLine), 1u);
       EXPECT_EQ(r.Count(store::kKindArc), 1u);
       const auto made = MadeCurves(r, 2);
       ASSERT_EQ(made.size(), 3u);
       for (const Element* c : made) EXPECT_EQ(c->count, 10);
       // Through the foot on the circle of radius 30: a point at r lands at
       // 60 - r.
       for (int i = 0; i < 10; ++i) {
         EXPECT_NEAR(Radius(*made[0], i), 60 - (10 + 10.0 * i / 9), 0.03) << i;
         EXPECT_NEAR(Radius(*made[1], i), 40, 0.03) << i;
       }
       EXPECT_NEAR(Radius(*made[2], 0), 60 - std::hypot(12.0, 3.0), 0.03);
     }},
    {"intersection_drag.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.Curves().size(), 1u);
       const Element& c = *r.Curves()[0];
       ASSERT_EQ(c.count, 9);
       ASSERT_EQ(r.Count(store::kKindLine), 2u);
       // The guides run from the middles of K-A and K-B: K comes back from
       // them, and the curve's middle point is (A + 2K + B) / 4.
       const Element* toA = nullptr;
       for (const Element& e : r.all)
         if (e.kind == store::kKindLine && std::fabs(e.x(1)) < 0.01 && std::fabs(e.y(1)) < 0.01)
           toA = &e;
       ASSERT_NE(toA, nullptr);
       const double kx = 2 * toA->x(0), ky = 2 * toA->y(0);
       EXPECT_GT(std::hypot(kx - 10, ky - 10), 1.0) << "K followed the mouse";
       EXPECT_NE(r.Line(float((kx + 20) / 2), float(ky / 2), 20, 0), nullptr);
       EXPECT_NEAR(c.x(0), 0, 0.01);
       EXPECT_NEAR(c.x(8), 20, 0.01);
       EXPECT_NEAR(c.x(4), (2 * kx + 20) / 4, 0.01);
       EXPECT_NEAR(c.y(4), 2 * ky / 4, 0.01);
     }},
    {"intersection_shift.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.Curves().size(), 1u);
       const Element& c = *r.Curves()[0];
       ASSERT_EQ(c.count, 9);
       // The pointer put down at (200,150) is held to the horizontal
       // through K: K = (360/56, 10), not (360/56, 9.25) where the pointer
       // was; the curve's middle point is (A + 2K + B) / 4.
       EXPECT_NEAR(c.y(4), 5, 0.02);
       EXPECT_NEAR(c.x(4), (2 * 360 / 56.0 + 20) / 4, 0.05);
     }},
    {"simulation_drag.txt",
     [](const WorkRun& r) {
       // The two armholes and the four parts: the upper parts from the cap
       // top, the lower parts mirrored; the guides and the centre line run
       // down to 50 - 1.5 x 10.
       EXPECT_EQ(r.Count(store::kKindArc), 6u);
       EXPECT_NE(r.Line(70, 50, 70, 35), nullptr) << "the centre line";
       size_t guides = 0;
       for (const Element& e : r.all)
         if (e.kind == store::kKindLine && std::fabs(std::min(e.y(0), e.y(1)) - 35) < 0.01 &&
             std::fabs(e.x(0) - e.x(1)) < 0.01)
           ++guides;
       EXPECT_GE(guides, 4u);
       EXPECT_LE(guides, 5u);
       ArcsUnderHalfCircles(r);
     }},
    {"simulation_typed.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.Count(store::kKindArc), 6u);
       EXPECT_NE(r.Line(76, 48, 76, 35), nullptr) << "the guide below the front upper part";
       EXPECT_NE(r.Line(70, 50, 70, 35), nullptr) << "the centre line";
       ArcsUnderHalfCircles(r);
     }},
    {"simulation_abandon.txt",
     [](const WorkRun& r) {
       EXPECT_EQ(r.all.size(), 2u) << "only the armholes";
       EXPECT_EQ(r.Count(store::kKindArc), 2u);
     }},
    {"intersection_abandon.txt",
     [](const WorkRun& r) {
       ASSERT_EQ(r.all.size(), 1u) << "nothing stored but the line";
       EXPECT_NE(r.Line(0, -5, 20, -5), nullptr);
     }},
};

INSTANTIATE_TEST_SUITE_P(Scripts, SleeveRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_') ch = 'X';
                           return name;
                         });

// The armhole tool end to end on armholes of a line running into an arc it
// touches, a side (drawn by the script): the picks, the origin, a typed
// adjustment total applied and the armhole written into the pattern; and
// a creation choice cancelled.
class ArmholeToolRun : public programrun::ProgramRunTest {
 protected:
  ArmholeToolRun() : ProgramRunTest("slva") {}
  // The script's run read as ScriptRunElements does, with each element's
  // group beside it.
  WorkRun RunWithGroups(const std::string& script, std::vector<int16_t>& groups) {
    WorkRun run;
    ScriptRunVisit(kScripts / script,
                   [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
                     run.all.push_back(programrun::LeftElementRead(n, kind, sc));
                     groups.push_back(sc.attrs[store::kAttrGroup]);
                   });
    return run;
  }
  // After the script's four elements, the two-piece sleeve's seven lists,
  // each a group of the given size, and the tags the lists' positions take.
  static void TwoPieceListsCheck(const WorkRun& run, const std::vector<int16_t>& groups,
                                 const std::vector<size_t>& perList) {
    std::vector<size_t> perGroup(8);
    for (size_t k = 4; k < groups.size(); ++k) {
      ASSERT_GE(groups[k], 1) << k;
      ASSERT_LE(groups[k], 7) << k;
      ++perGroup[size_t(groups[k])];
    }
    EXPECT_EQ(perGroup, perList);
    std::vector<std::string> tags;
    for (const Element& e : run.all)
      if (!e.name.empty()) tags.push_back(e.name);
    EXPECT_EQ(tags,
              (std::vector<std::string>{
                  "ofslb",  "obslb",  "ofwaki", "obwaki", "obaki",  "oskuch", "ifslb",  "ibslb",
                  "ifwaki", "ibwaki", "ibaki",  "iskuch", "cfwaki", "cbwaki", "osaij1", "osaij2",
                  "owaij1", "owaij2", "owaij3", "owaij4", "iwaij1", "iwaij2", "iwaij3", "iwaij4"}));
  }
  // A second run in fresh folders of its own: the settings file this run
  // kept, copied beside its script, answers the script's file dialog
  // ("@AHS@"). The elements it left, and its folders (removed unless the
  // test failed).
  struct KeptRun {
    WorkRun run;
    programrun::TestFolders folders;
  };
  KeptRun RunOnKept(const std::string& name, const std::string& tag) {
    KeptRun second;
    const std::vector<fs::path> kept = Left("$$TEMP.ahs");
    EXPECT_EQ(kept.size(), 1u);
    if (kept.size() != 1) return second;
    second.folders.Make(tag);
    seconds_.push_back(second.folders);
    const std::string ahs = second.folders.home + "/kept.ahs";
    fs::copy_file(kept[0], ahs, fs::copy_options::overwrite_existing);
    std::string text = programrun::ScriptTextRead(kScripts / name);
    text.replace(text.find("@AHS@", text.find("\ndialog")), 5, ahs);
    const std::string script = second.folders.home + "/" + name;
    std::ofstream(script) << text;
    const programrun::RunOutput out =
        programrun::ProgramRun(second.folders.home, second.folders.runtime, script, {}, 90);
    EXPECT_EQ(out.exitCode, 0) << out.errors;
    if (!programrun::WorkFileLeftOpen(second.folders.home)) {
      ADD_FAILURE() << "no work file left";
      return second;
    }
    WorkRun& run = second.run;
    programrun::LiveElementsVisit(
        [&run](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          run.all.push_back(programrun::LeftElementRead(n, kind, sc));
        });
    programrun::WorkFileLeftClose(second.folders.home);
    return second;
  }
  void TearDown() override {
    if (!HasFailure())
      for (const programrun::TestFolders& f : seconds_) f.Remove();
    ProgramRunTest::TearDown();
  }
  std::vector<programrun::TestFolders> seconds_;
  // Every file of that name the run left anywhere under its home.
  std::vector<fs::path> Left(const std::string& name) const {
    std::vector<fs::path> found;
    for (const auto& f : fs::recursive_directory_iterator(folders_.home))
      if (f.path().filename() == name) found.push_back(f.path());
    return found;
  }
};

TEST_F(ArmholeToolRun, TheArmholeIsWrittenAsTwoGroupsAndTheWorkingListKept) {
  const WorkRun run = ScriptRunElements(kScripts / "armhole_create.txt");
  SCOPED_TRACE(run.Describe());
  // The script's two lines and two arcs, then the armhole: the two joined
  // armhole curves, the three apex guides and three points in colour 4,
  // then the two sides' curves through 15 points in colour 7.
  ASSERT_EQ(run.all.size(), 4u + 8u + 2u);
  const std::vector<const Element*> curves = run.Curves();
  ASSERT_EQ(curves.size(), 4u);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(curves[size_t(k)]->colour, 4);
    EXPECT_EQ(curves[size_t(k)]->count, 15);
    EXPECT_EQ(curves[size_t(2 + k)]->colour, 7);
    EXPECT_EQ(curves[size_t(2 + k)]->count, 15);
  }
  // Both armholes run down to the origin (100,20).
  for (const Element* c : curves) {
    EXPECT_NEAR(std::min(c->y(0), c->y(14)), 20, 0.01);
    const int low = c->y(0) < c->y(14) ? 0 : 14;
    EXPECT_NEAR(c->x(low), 100, 0.01);
  }
  EXPECT_EQ(run.Count(store::kKindPoint), 3u);
  EXPECT_EQ(run.Count(store::kKindLine), 2u + 3u);
  // The working list is kept as "$$TEMP.ahs" (version 10002, one entry),
  // the working files are gone.
  const std::vector<fs::path> kept = Left("$$TEMP.ahs");
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept[0], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8, 10002);
  EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, 1);
  EXPECT_TRUE(Left("$$ahstemp1.tmp").empty());
  EXPECT_TRUE(Left("$$ahstemp2.tmp").empty());
}

// The sleeve eye end to end from the armhole stage: the ease set and
// adjusted both ways (neither tells of a lost zone: the script answers no box
// there), the eye's positions dragged, cap points moved, then the armhole
// side and the eye written as three groups.
TEST_F(ArmholeToolRun, TheSleeveEyeIsAdjustedAndWrittenAsGroups) {
  const WorkRun run = ScriptRunElements(kScripts / "eye_create.txt");
  SCOPED_TRACE(run.Describe());
  // The script's two lines and two arcs; the body armhole with its guides
  // and marks (8); the placed armhole, the bottom vertical, the shoulder and
  // bottom points and the six side lines (11) with their ease marks: the
  // shoulder or bottom and the two notch crossings of each side, and each
  // zone's length (12); the four cap curves and, the sleeve being built
  // when the eye stage is entered and the placement turning the reversed
  // display on, the two lower ones mirrored about the seam line; the eye's
  // vertical, the cap top and sleeve bottom and the six cap lines (15) with
  // their marks: each side's two zone boundaries, the cap top and the
  // bottom, and each zone's ease (12).
  ASSERT_EQ(run.all.size(), 4u + 8u + 11u + 12u + 15u + 12u);
  EXPECT_EQ(run.Count(store::kKindNotchMark), 6u + 6u);
  EXPECT_EQ(run.Count(store::kKindText), 6u + 6u);
  const std::vector<const Element*> curves = run.Curves();
  ASSERT_EQ(curves.size(), 2u + 2u + 6u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(curves[k]->colour, 4) << k;
  for (size_t k = 4; k < 10; ++k) {
    EXPECT_EQ(curves[k]->colour, 7) << k;
    EXPECT_EQ(curves[k]->count, 6) << "the cap curves are kept at six points";
  }
  // Front upper, front lower, back upper, back lower: the upper curves run
  // from the one cap top, the lower ones from the one sleeve bottom.
  EXPECT_NEAR(curves[4]->x(0), curves[6]->x(0), 1e-3);
  EXPECT_NEAR(curves[4]->y(0), curves[6]->y(0), 1e-3);
  EXPECT_NEAR(curves[5]->x(0), curves[7]->x(0), 1e-3);
  EXPECT_NEAR(curves[5]->y(0), curves[7]->y(0), 1e-3);
  EXPECT_GT(curves[4]->y(0), curves[5]->y(0)) << "the cap top above the sleeve bottom";
  // Each side's curves meet at its side point.
  for (size_t side = 0; side < 2; ++side) {
    const Element& up = *curves[4 + 2 * side];
    const Element& low = *curves[5 + 2 * side];
    EXPECT_NEAR(up.x(5), low.x(5), 0.01) << side;
    EXPECT_NEAR(up.y(5), low.y(5), 0.01) << side;
    // The mirrored lower curve keeps the side point, which the seam line
    // starts from, and lies on the far side of it.
    const Element& mirrored = *curves[8 + side];
    EXPECT_NEAR(mirrored.x(5), low.x(5), 0.01) << side;
    EXPECT_NEAR(mirrored.y(5), low.y(5), 0.01) << side;
    EXPECT_GT(std::fabs(mirrored.x(0) - low.x(0)), 1.0) << side;
  }
  EXPECT_EQ(run.Count(store::kKindPoint), 3u + 2u + 2u);
  EXPECT_EQ(run.Count(store::kKindLine), 2u + 3u + 7u + 7u);
  // The screen with a zone chosen: the sleeve's frame shows under the eye.
  EXPECT_GT(ShotDrawn(folders_.home, "eye_zone.png", {150, 480, 340, 680}), 300)
      << "the frame under the eye";
}

// The sleeve stage end to end from the armhole stage: the eye entered,
// "To sleeve", the stage's screen shot with the two-piece sleeve of the
// item defaults (design-line seams, turn-backs, a back vent of 11), then
// Finish > Create: the upper sleeve, the under sleeve, the editable seams,
// the cap's marks and eases and the seam notches, each list one element
// group with its tags; the pattern's armhole is not picked for ease marks.
TEST_F(ArmholeToolRun, TheSleeveStageWritesTheTwoPieceSleeveAsTaggedGroups) {
  std::vector<int16_t> groups;
  const WorkRun run = RunWithGroups("sleeve_create.txt", groups);
  SCOPED_TRACE(run.Describe());
  // The script's two lines and two arcs, then the seven lists.
  ASSERT_EQ(run.all.size(), 4u + 9u + 10u + 2u + 5u + 3u + 6u + 4u);
  TwoPieceListsCheck(run, groups, {0, 9, 10, 2, 5, 3, 6, 4});
  EXPECT_EQ(run.Count(store::kKindCurve), 11u);
  EXPECT_EQ(run.Count(store::kKindLine), 2u + 10u);
  EXPECT_EQ(run.Count(store::kKindNotchMark), 10u);
  EXPECT_EQ(run.Count(store::kKindText), 8u);
  for (size_t k = 4; k < run.all.size(); ++k) EXPECT_EQ(run.all[k].colour, 7) << k;
  // The caps and the cuff at ten points, the seams at seven.
  const std::vector<const Element*> curves = run.Curves();
  const int counts[11] = {10, 10, 7, 7, 10, 10, 10, 7, 7, 7, 7};
  ASSERT_EQ(curves.size(), 11u);
  for (size_t k = 0; k < curves.size(); ++k) EXPECT_EQ(curves[k]->count, counts[k]) << k;
  // The vent line runs the vent's length up the back seam from the cuff.
  for (const Element& e : run.all) {
    if (e.name != "obaki" && e.name != "ibaki") continue;
    EXPECT_NEAR(std::hypot(e.x(1) - e.x(0), e.y(1) - e.y(0)), 11, 0.01) << e.name;
  }
  // The upper and under sleeve's pieces meet: each cap's ends lie on the
  // seams' tops.
  const Element& frontCap = *curves[0];
  const Element& frontSeam = *curves[2];
  EXPECT_NEAR(frontCap.x(9), frontSeam.x(0), 1e-3);
  EXPECT_NEAR(frontCap.y(9), frontSeam.y(0), 1e-3);
  // What the user saw: the stage's screen with its panel and the sleeve.
  const std::string work = programrun::WorkFolderOf(folders_.home);
  const picturetest::Pixels shot = picturetest::Load(work + "/sleeve_stage.png");
  ASSERT_GT(shot.width, 0);
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(shot, {20, 100, 320, 660})), 1500)
      << "the sleeve is drawn left of the panel";
  const picturetest::Pixels written = picturetest::Load(work + "/sleeve_written.png");
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(written, {20, 100, 780, 700})), 1500)
      << "the written sleeve is shown";
}

// The cuff shape "Centred" makes both seams line seams; Create writes each
// seam of the pieces as its two lines, the back's with the vent as one
// curve of six through-points down to the cuff, and the editable seams as
// their straight lines. The tags follow the positions of each list.
TEST_F(ArmholeToolRun, TheTwoPieceSleeveWithLineSeamsIsWritten) {
  std::vector<int16_t> groups;
  const WorkRun run = RunWithGroups("sleeve_line_seams.txt", groups);
  SCOPED_TRACE(run.Describe());
  ASSERT_EQ(run.all.size(), 4u + 9u + 10u + 4u + 5u + 3u + 6u + 4u);
  TwoPieceListsCheck(run, groups, {0, 9, 10, 4, 5, 3, 6, 4});
  // Upper sleeve: two caps, the back seam and the cuff; under sleeve: two
  // cap pieces and the back seam.
  const std::vector<const Element*> curves = run.Curves();
  const int counts[7] = {10, 10, 6, 10, 10, 10, 6};
  ASSERT_EQ(curves.size(), 7u);
  for (size_t k = 0; k < curves.size(); ++k) EXPECT_EQ(curves[k]->count, counts[k]) << k;
  EXPECT_EQ(run.Count(store::kKindLine), 2u + 5u + 7u + 4u);
  EXPECT_EQ(run.Count(store::kKindNotchMark), 10u);
  EXPECT_EQ(run.Count(store::kKindText), 8u);
  // The front seam of each piece: two lines meeting at the piece's elbow,
  // starting where the front cap ends; the editable seams (list 3) bend at
  // the frame's elbow points.
  for (const size_t first : {size_t(4), size_t(4 + 9)}) {
    const Element& cap = run.all[first];
    const Element& upperLine = run.all[first + 2];
    const Element& lowerLine = run.all[first + 3];
    ASSERT_EQ(upperLine.kind, store::kKindLine) << first;
    ASSERT_EQ(lowerLine.kind, store::kKindLine) << first;
    EXPECT_NEAR(upperLine.x(1), lowerLine.x(0), 1e-3) << first;
    EXPECT_NEAR(upperLine.y(1), lowerLine.y(0), 1e-3) << first;
    const int last = cap.count - 1;
    const bool atStart = std::hypot(cap.x(0) - upperLine.x(0), cap.y(0) - upperLine.y(0)) < 1e-3;
    const bool atEnd =
        std::hypot(cap.x(last) - upperLine.x(0), cap.y(last) - upperLine.y(0)) < 1e-3;
    EXPECT_TRUE(atStart || atEnd) << first;
  }
  for (const size_t first : {size_t(4 + 19), size_t(4 + 21)}) {
    EXPECT_EQ(run.all[first].kind, store::kKindLine);
    EXPECT_NEAR(run.all[first].x(1), run.all[first + 1].x(0), 1e-3);
    EXPECT_NEAR(run.all[first].y(1), run.all[first + 1].y(0), 1e-3);
  }
  EXPECT_GT(ShotDrawn(folders_.home, "line_seams.png", {20, 100, 320, 660}), 1500);
}

// The sleeve stage's edits from the window: the sleeve width typed and
// applied (the back side point turned until the width is reached) and the
// sleeve bottom dragged to turn the eye; the sleeve is then written with
// its seven groups. The shots show the widened sleeve and the turned one.
TEST_F(ArmholeToolRun, TheSleeveWidthAndTheBottomDragAreTakenBeforeTheSleeveIsWritten) {
  std::vector<int16_t> groups;
  const WorkRun run = RunWithGroups("sleeve_edit.txt", groups);
  SCOPED_TRACE(run.Describe());
  ASSERT_GT(run.all.size(), 4u + 30u);
  EXPECT_EQ(*std::max_element(groups.begin(), groups.end()), 7);
  const Element* front = nullptr;
  const Element* back = nullptr;
  for (const Element& e : run.all) {
    if (e.name == "cfwaki") front = &e;
    if (e.name == "cbwaki") back = &e;
  }
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  // The seams start at the cap side points, 17.99 apart before the width
  // of 19 was applied and further apart after.
  EXPECT_GT(std::fabs(front->x(0) - back->x(0)), 19.0);
  const std::string work = programrun::WorkFolderOf(folders_.home);
  for (const char* shot : {"width_applied.png", "bottom_dragged.png"}) {
    const picturetest::Pixels p = picturetest::Load(work + "/" + shot);
    ASSERT_GT(p.width, 0) << shot;
    EXPECT_GT(picturetest::Drawn(picturetest::Crop(p, {20, 100, 320, 660})), 1500) << shot;
  }
}

// The vent and the back lower turn-back both set: the box, the turn-back
// just typed put back to 0, so the written sleeve keeps its vent of 11.
// Two steps back from the sleeve stage reach the step before the stage was
// entered, and the tool goes at once to the stage that step was saved on:
// the eye, when the sleeve stage came from the eye's "To sleeve"; the
// armhole, when it came from the armhole screen's "Sleeve bottom" (the eye
// built already: the sleeve's "To AH" led there). Forward on that screen
// returns to the sleeve stage: entering a stage by an undo step keeps the
// steps after it.
struct StageUndoCase {
  const char* name;
  const char* route;                // from the eye screen to the sleeve stage
  const char* forward;              // Forward on the screen the undo steps went to
  platform::ui::Rect blank, panel;  // on that screen: no panel, its panel
};

void PrintTo(const StageUndoCase& c, std::ostream* os) { *os << c.name; }

class StageUndoRun : public programrun::ProgramRunTest,
                     public ::testing::WithParamInterface<StageUndoCase> {
 protected:
  StageUndoRun() : ProgramRunTest("slvu") {}
};

TEST_P(StageUndoRun, TheVentBoxAndUndoAcrossTheStages) {
  const StageUndoCase& c = GetParam();
  const WorkRun run = SlotScriptRun(folders_, "sleeve_vent_undo.txt",
                                    {{"@ROUTE@\n", c.route}, {"@FORWARD@\n", c.forward}});
  SCOPED_TRACE(run.Describe());
  size_t vents = 0;
  for (const Element& e : run.all) {
    if (e.name != "obaki" && e.name != "ibaki") continue;
    ++vents;
    EXPECT_NEAR(std::hypot(e.x(1) - e.x(0), e.y(1) - e.y(0)), 11, 0.01) << e.name;
  }
  EXPECT_EQ(vents, 2u);
  EXPECT_LT(ShotDrawn(folders_.home, "undo.png", c.blank), 300) << "no panel there";
  EXPECT_GT(ShotDrawn(folders_.home, "undo.png", c.panel), 1000) << "the stage's panel";
  // Left of the eye screen's panel the sleeve screen's panel shows.
  EXPECT_GT(ShotDrawn(folders_.home, "forward_to_sleeve.png", {335, 100, 370, 200}), 1000)
      << "the sleeve screen";
}

const StageUndoCase kStageUndos[] = {
    // The eye's panel starts at x 378, the sleeve screen's further left.
    {"IntoTheEye", "", "click L 563 677\n", {335, 100, 370, 200}, {385, 100, 515, 200}},
    // The armhole's panel starts at x 521, the eye's further left.
    {"IntoTheArmhole",
     "click L 491 599\nclick L 491 547\nclick L 712 469\nclick L 712 391\n",
     "click L 733 443\n",
     {385, 300, 515, 400},
     {530, 60, 780, 100}},
};

INSTANTIATE_TEST_SUITE_P(Stages, StageUndoRun, ::testing::ValuesIn(kStageUndos),
                         [](const ::testing::TestParamInfo<StageUndoCase>& info) {
                           return std::string(info.param.name);
                         });

// "Sleeve bottom" on the armhole screen of a new item, whose eye was never
// built: the box says the eye is made again and the tool goes to the eye
// stage (not the sleeve's), whose Finish > Create writes the eye's cap
// curves.
TEST_F(ArmholeToolRun, SleeveBottomBeforeTheEyeIsBuiltGoesToTheEye) {
  const WorkRun run = SlotScriptRun(
      folders_, "armhole_point_move.txt",
      {{"@EDIT@\n",
        "click L 712 469\nclick L 712 391\nbox OK\nclick L 568 625\nclick L 568 599\nkey ESC\n"}});
  SCOPED_TRACE(run.Describe());
  size_t caps = 0;
  for (const Element* c : run.Curves()) caps += c->colour == 7 && c->count == 6;
  EXPECT_EQ(caps, 6u) << "the eye's four cap curves and the two mirrored";
}

// The cuff shapes, the height fit and the elbow path from the sleeve
// screen: the kept working list holds the settings "Fr. swing" puts back
// (whatever the elbow path made of the back shape), a turned eye, and the
// elbow width typed.
TEST_F(ArmholeToolRun, CuffShapesHeightFitAndTheElbowPath) {
  const WorkRun run = ScriptRunElements(kScripts / "sleeve_more.txt");
  SCOPED_TRACE(run.Describe());
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_EQ(kept[6460], 3);
  const auto shortAt = [&kept](size_t at) {
    return static_cast<int16_t>(uint8_t(kept[at]) | uint8_t(kept[at + 1]) << 8);
  };
  EXPECT_EQ(shortAt(kEntryItems + 302), 1) << "the cuff shape";
  EXPECT_EQ(shortAt(kEntryItems + 308), 1) << "the front seam kind";
  EXPECT_EQ(shortAt(kEntryItems + 310), 1) << "the back seam kind";
  EXPECT_FLOAT_EQ(FloatAt(kept, kEntryItems + 338), 2) << "the cuff swing";
  EXPECT_FLOAT_EQ(FloatAt(kept, kEntryItems + 342), 1) << "the front elbow shape";
  EXPECT_GT(std::fabs(FloatAt(kept, kEntryItems + 314)), 0.001f) << "the eye turned";
  EXPECT_NEAR(FloatAt(kept, 6460 + 5982), 16, 0.01) << "the elbow width";
  EXPECT_GT(ShotDrawn(folders_.home, "cuff_centred.png", {20, 100, 320, 660}), 1500);
}

// The one-piece sleeve with two elbow darts chosen on the sleeve stage's
// screen (shot), then Finish > Cancel: the tool ends and writes nothing.
TEST_F(ArmholeToolRun, TheOnePieceSleeveIsChosenAndTheStageCancelledWritesNothing) {
  const WorkRun run = ScriptRunElements(kScripts / "sleeve_one_piece.txt");
  SCOPED_TRACE(run.Describe());
  EXPECT_EQ(run.all.size(), 4u) << "only the script's lines and arcs";
  const picturetest::Pixels p =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/sleeve_one_piece.png");
  ASSERT_GT(p.width, 0);
  EXPECT_GT(picturetest::Drawn(picturetest::Crop(p, {20, 100, 320, 660})), 1500);
}

// The one-piece sleeve of each dart layout, chosen by its button on the
// sleeve screen and written with Create: the sleeve, the cap's mark and
// eases and the notches, each list one element group, tagged by position
// as the layout's table says. The shots of the stage with two elbow darts
// and of the written sleeve are kept (reviewed).
struct OnePieceLayout {
  const char* name;
  const char* button;
  size_t sleeve, notches;
  std::vector<std::string> tags;
};

class OnePieceRun : public programrun::ProgramRunTest,
                    public ::testing::WithParamInterface<OnePieceLayout> {
 protected:
  OnePieceRun() : ProgramRunTest("slvo") {}
};

TEST_P(OnePieceRun, TheSleeveIsWrittenAsTaggedGroups) {
  const OnePieceLayout& layout = GetParam();
  std::string text = programrun::ScriptTextRead(kScripts / "sleeve_one_piece_create.txt");
  text.replace(text.find("@DART@", text.find("\nclick L @DART@")), 6, layout.button);
  const programrun::RunOutput out = ScriptTextRun("sleeve_one_piece_create.txt", text, {}, 90);
  EXPECT_EQ(out.exitCode, 0) << out.errors;
  WorkRun run;
  std::vector<int16_t> groups;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit(
      [&run, &groups](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
        run.all.push_back(programrun::LeftElementRead(n, kind, sc));
        groups.push_back(sc.attrs[store::kAttrGroup]);
      });
  programrun::WorkFileLeftClose(folders_.home);
  SCOPED_TRACE(run.Describe());
  // The script's four elements, the sleeve, the cap's mark with six eases,
  // the notches; each list a group of its own.
  ASSERT_EQ(run.all.size(), 4u + layout.sleeve + 7u + layout.notches);
  std::vector<size_t> perGroup(4);
  for (size_t k = 4; k < groups.size(); ++k) {
    ASSERT_GE(groups[k], 1) << k;
    ASSERT_LE(groups[k], 3) << k;
    ++perGroup[size_t(groups[k])];
  }
  EXPECT_EQ(perGroup, (std::vector<size_t>{0, layout.sleeve, 7, layout.notches}));
  EXPECT_EQ(run.Count(store::kKindNotchMark), 1u + layout.notches);
  EXPECT_EQ(run.Count(store::kKindText), 6u);
  std::vector<std::string> tags;
  for (const Element& e : run.all)
    if (!e.name.empty()) tags.push_back(e.name);
  std::vector<std::string> expected = layout.tags;
  expected.push_back("saij1");
  for (int k = 1; k <= 6; ++k) expected.push_back("waij" + std::to_string(k));
  EXPECT_EQ(tags, expected);
  // The front cap ends where the front edge starts.
  const Element& frontCap = run.all[4];
  const Element& frontEdge = run.all[6];
  ASSERT_EQ(frontCap.kind, store::kKindCurve);
  ASSERT_EQ(frontEdge.kind, store::kKindCurve);
  EXPECT_NEAR(frontCap.x(frontCap.count - 1), frontEdge.x(0), 2e-3);
  EXPECT_NEAR(frontCap.y(frontCap.count - 1), frontEdge.y(0), 2e-3);
  EXPECT_GT(ShotDrawn(folders_.home, "one_piece_stage.png", {20, 100, 320, 660}), 1500);
  EXPECT_GT(ShotDrawn(folders_.home, "one_piece_written.png", {20, 100, 780, 700}), 1500);
}

const OnePieceLayout kOnePieceLayouts[] = {
    {"NoDart",
     "436 235",
     13,
     8,
     {"ofslb", "obslb", "ofwaki", "obwaki", "ovlin", "owlin", "oskuch", "oelbo"}},
    {"OneElbowDart",
     "664 235",
     18,
     6,
     {"ofslb", "obslb", "ofwaki", "obuwki", "obdwki", "obdrt1", "obdrt2", "ovlin", "owlin",
      "oskuch", "oelbo"}},
    {"TwoElbowDarts",
     "436 261",
     25,
     6,
     {"ofslb", "obslb", "ofwaki", "obuwki", "obcwki", "obdwki", "obudt1", "obudt2", "obddt1",
      "obddt2", "ovlin", "owlin", "oskuch", "oelbo"}},
    {"CuffDart",
     "664 261",
     20,
     6,
     {"ofslb", "obslb", "ofwaki", "obuwki", "obcwki", "obdwki", "ovlin", "owlin", "ocskch",
      "ofskch", "oelbo", "obddt1", "obddt2", "obskch"}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, OnePieceRun, ::testing::ValuesIn(kOnePieceLayouts),
                         [](const ::testing::TestParamInfo<OnePieceLayout>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ArmholeToolRun, ACancelledCreationChoiceMakesNoFile) {
  const WorkRun run = ScriptRunElements(kScripts / "armhole_cancel.txt");
  EXPECT_EQ(run.all.size(), 1u) << "only the line";
  EXPECT_TRUE(Left("$$TEMP.ahs").empty());
  EXPECT_TRUE(Left("$$ahstemp1.tmp").empty());
  EXPECT_TRUE(Left("$$ahstemp2.tmp").empty());
}

// The eye's cap top moved from the Functions list to a typed point: the
// whole state moves with it, so both written upper cap curves start there.
TEST_F(ArmholeToolRun, TheCapTopReferencePointMovesTheEye) {
  const WorkRun run = ScriptRunElements(kScripts / "eye_reference.txt");
  SCOPED_TRACE(run.Describe());
  size_t fromTop = 0;
  for (const Element* c : run.Curves())
    if (std::fabs(c->x(0) - 110) < 1e-3 && std::fabs(c->y(0) - 50) < 1e-3) ++fromTop;
  EXPECT_EQ(fromTop, 2u) << "the front and back upper cap curves";
  EXPECT_GT(ShotDrawn(folders_.home, "eye_moved.png", {20, 100, 370, 660}), 1500)
      << "the moved eye is in view";
}

// A settings file kept by one run, called up from the creation choice of the
// next and placed at a typed origin: the stored armhole comes back moved from
// (100,20) onto (150,20) and is written as two groups.
TEST_F(ArmholeToolRun, ACalledUpSettingsFileIsPlacedAtTheOrigin) {
  ScriptRunElements(kScripts / "armhole_create.txt");
  const KeptRun second = RunOnKept("call_up.txt", "slvc");
  const WorkRun& run = second.run;
  SCOPED_TRACE(run.Describe());
  // Nothing drawn by the script: the two joined armhole curves, three apex
  // guides and three points, then the two sides' curves.
  ASSERT_EQ(run.all.size(), 8u + 2u);
  const std::vector<const Element*> curves = run.Curves();
  ASSERT_EQ(curves.size(), 4u);
  for (const Element* c : curves) {
    EXPECT_EQ(c->count, 15);
    EXPECT_NEAR(std::min(c->y(0), c->y(14)), 20, 0.01);
    const int low = c->y(0) < c->y(14) ? 0 : 14;
    EXPECT_NEAR(c->x(low), 150, 0.01);
  }
}

// The armhole screen over a synthetic 600 x 400 photograph placed from the
// JPG menu and fitted by two digitised points, its lines dark, a measuring
// line followed and put down, and the armhole written: the kept working
// list holds the photograph's name, shown, with the dark lines.
TEST_F(ArmholeToolRun, APhotographIsPlacedUnderTheArmholeAndAMeasureTaken) {
  const std::string jpg = folders_.home + "/pic.jpg";
  {
    const std::vector<unsigned char> rows(size_t(600) * 400 * 3, 150);
    ASSERT_TRUE(platform::ui::PictureFileEncode(jpg, platform::ui::PictureFileFormat::Jpeg,
                                                platform::ui::BgrRows{rows.data(), 600, 400}, 96,
                                                96, 90));
  }
  std::string text = programrun::ScriptTextRead(kScripts / "armhole_photo.txt");
  text.replace(text.find("@JPG@", text.find("\ndialog")), 5, jpg);
  const programrun::RunOutput out = ScriptTextRun("armhole_photo.txt", text, {}, 90);
  WorkRun run;
  ASSERT_TRUE(WorkLeftRead(folders_.home, run));
  SCOPED_TRACE(run.Describe());
  EXPECT_EQ(run.all.size(), 4u + 8u + 2u) << "the photograph and the measure store nothing";
  const std::vector<fs::path> kept = Left("$$TEMP.ahs");
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept[0], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(bytes.size(), 2u * 6460u);
  const char* entry = bytes.data() + 6460;
  EXPECT_EQ(entry[3574], 1) << "shown";
  EXPECT_EQ(std::string(entry + 3640), "pic.jpg");
  EXPECT_EQ(entry[1628], 1) << "dark lines";
  // The measuring line was shown while the mouse moved, and is gone once
  // the measuring has ended (the panel is back).
  const std::string work = programrun::WorkFolderOf(folders_.home);
  const platform::ui::Rect line{240, 300, 300, 560};
  const picturetest::Pixels during =
      picturetest::Crop(picturetest::Load(work + "/measure.png"), line);
  const picturetest::Pixels after =
      picturetest::Crop(picturetest::Load(work + "/armhole_photo.png"), line);
  const auto white = [](const picturetest::Pixels& p) {
    return std::count(p.at.begin(), p.at.end(), platform::ui::Rgb(255, 255, 255));
  };
  EXPECT_GT(white(during), 50) << "the measuring line";
  // Its three labels (distance, width, height) five text heights beyond
  // the moving end, up and to the right.
  const platform::ui::Rect labels{320, 130, 395, 175};
  EXPECT_GT(white(picturetest::Crop(picturetest::Load(work + "/measure.png"), labels)), 40)
      << "the measuring labels";
  EXPECT_EQ(white(picturetest::Crop(picturetest::Load(work + "/armhole_photo.png"), labels)), 0);
  // JPG > Off takes the photograph away; On shows it again.
  // Below the armhole panel, which holds its last button (its shade ends at
  // y 619).
  const platform::ui::Rect free{450, 625, 780, 680};
  const auto grey = [](const picturetest::Pixels& p) {
    return std::count_if(p.at.begin(), p.at.end(), [](platform::ui::ColorRef c) {
      return c != platform::ui::Rgb(0, 0, 0) && c != platform::ui::Rgb(255, 255, 255);
    });
  };
  EXPECT_EQ(grey(picturetest::Crop(picturetest::Load(work + "/photo_hidden.png"), free)), 0);
  EXPECT_GT(grey(picturetest::Crop(picturetest::Load(work + "/armhole_photo.png"), free)), 5000);
  EXPECT_EQ(white(after), 0);
}

// The save list from the sleeve-eye screen's file menu: an entry added
// under a note; the kept working list has it as its second entry.
TEST_F(ArmholeToolRun, TheSaveListRegistersAnEntryUnderItsNote) {
  const WorkRun run = ScriptRunElements(kScripts / "eye_save_list.txt");
  SCOPED_TRACE(run.Describe());
  const std::vector<fs::path> kept = Left("$$TEMP.ahs");
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept[0], std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GE(bytes.size(), 3u * 6460u);
  EXPECT_EQ(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8, 2) << "two entries";
  EXPECT_EQ(std::string(bytes.data() + 4 + 30, 4), "Coat");
  EXPECT_EQ(bytes[2 * 6460], 2) << "the entry was taken on the eye stage";
}

// Creation with settings: the working list kept by a run that reached the
// sleeve eye, taken by "With settings" in a second run on the same body:
// the stored shoulder values and ease come back, the eye is fitted, and
// Create writes the information table at (150,20).
TEST_F(ArmholeToolRun, CreationWithSettingsTakesTheStoredEntry) {
  ScriptRunElements(kScripts / "eye_save_list.txt");
  const std::vector<char> first = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(first.size(), 2u * 6460u);
  const KeptRun second = RunOnKept("with_settings.txt", "slvw");
  const WorkRun& run = second.run;
  SCOPED_TRACE(run.Describe());
  const std::vector<char> kept = LeftFileBytes(second.folders.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_EQ(kept[6460], 2) << "entry 1 left on the eye stage";
  // The shoulder point's offsets from the armhole bottom as registered, on
  // an armhole taken as done.
  for (size_t k = 0; k < 2; ++k)
    EXPECT_FLOAT_EQ(FloatAt(kept, kEntryItems + 24 + 4 * k),
                    FloatAt(first, kEntryItems + 24 + 4 * k))
        << k;
  EXPECT_EQ(kept[6460 + 2152], 1);
  // The information table at (150,20), h 1: 18 rows in the widest section,
  // so its top at 20 + 21; the value column from 154.1 to 160.6; the
  // sleeve's frame is made when the eye stage is entered, so the sleeve
  // section is printed too: three titles and 10 + 18 + 12 rows under the
  // header row, down to -3. The sleeve section's values: eight rows of one
  // and four of two (elbow shapes, upper and lower turn-backs, seam ease).
  size_t texts = 0, lines = 0;
  for (const Element& e : run.all) {
    if (e.kind == store::kKindText && e.x(0) > 149.99f) ++texts;
    if (e.kind == store::kKindLine && std::min(e.x(0), e.x(1)) > 149.99f) ++lines;
  }
  EXPECT_EQ(texts, 2u + 3u + 40u + (43u + 8u + 2u * 4u));
  EXPECT_EQ(lines, 2u + (4u + 10u + 7u + 1u) + (4u + 18u + 8u + 1u) + (4u + 12u + 4u + 1u) + 2u);
  const auto textAt = [&run](float x, float y, float size) {
    return std::any_of(run.all.begin(), run.all.end(), [&](const Element& e) {
      return e.kind == store::kKindText && std::fabs(e.x(0) - x) < 1e-3 &&
             std::fabs(e.y(0) - y) < 1e-3 && std::fabs(e.rec[2] - size) < 1e-5;
    });
  };
  EXPECT_TRUE(textAt(152.05f, 40.5f, 0.55f)) << "the item header";
  EXPECT_TRUE(textAt(157.35f, 40.5f, 0.55f)) << "the value header";
  EXPECT_NE(run.Line(150, 41, 160.6f, 41, 1e-3), nullptr) << "the top edge";
  EXPECT_NE(run.Line(150, 41, 150, -3, 1e-3), nullptr) << "the left border";
  EXPECT_NE(run.Line(160.6f, 41, 160.6f, -3, 1e-3), nullptr) << "the right border";
  EXPECT_GT(ShotDrawn(second.folders.home, "ws_written.png", {690, 260, 795, 560}), 800)
      << "the table is shown";
}

// Creation with settings on the body picked the other way round: the
// orientation box is answered, and the armhole is written as picked, with
// the body's own orientation.
TEST_F(ArmholeToolRun, CreationWithSettingsRefusesAMirroredBody) {
  ScriptRunElements(kScripts / "eye_save_list.txt");
  const std::vector<char> first = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(first.size(), 2u * 6460u);
  const KeptRun second = RunOnKept("with_settings_mirrored.txt", "slvm");
  SCOPED_TRACE(second.run.Describe());
  const std::vector<char> kept = LeftFileBytes(second.folders.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_EQ(kept[6460], 1) << "left on the armhole stage";
  EXPECT_NE(kept[6460 + 2], first[6460 + 2]) << "the body's orientation";
  EXPECT_EQ(second.run.Curves().size(), 4u) << "the written armhole: joined curves and sides";
}

// The information table chosen on the sleeve stage: two rows, a text
// height of 2 and the section titles, written with the sleeve at (150,20).
// One flagged row at most in a section: the top at 20 + 4 x 2; the value
// column from 158.2 to 171.2; three titles and two rows under the header
// row, down to 16.
TEST_F(ArmholeToolRun, TheSleeveStagesInformationTableHasTheSleeveSection) {
  const WorkRun run = ScriptRunElements(kScripts / "sleeve_info.txt");
  SCOPED_TRACE(run.Describe());
  std::vector<const Element*> texts;
  size_t lines = 0;
  for (const Element& e : run.all) {
    if (e.kind == store::kKindText && e.x(0) > 149.99f) texts.push_back(&e);
    if (e.kind == store::kKindLine && std::min(e.x(0), e.x(1)) > 149.99f) ++lines;
  }
  EXPECT_EQ(texts.size(), 2u + 3u + 2u + 3u);
  EXPECT_EQ(lines, 2u + 3u * 4u + 3u + 2u + 2u);
  EXPECT_NE(run.Line(150, 28, 171.2f, 28, 1e-3), nullptr) << "the top edge";
  EXPECT_NE(run.Line(150, 28, 150, 16, 1e-3), nullptr) << "the left border";
  EXPECT_NE(run.Line(171.2f, 28, 171.2f, 16, 1e-3), nullptr) << "the right border";
  EXPECT_NE(run.Line(164.7f, 24, 164.7f, 22, 1e-3), nullptr) << "Body AH's two values";
  // The sleeve's length, one value across the value column, in its row.
  const bool length = std::any_of(texts.begin(), texts.end(), [](const Element* e) {
    return std::fabs(e->x(0) - 164.7f) < 1e-3 && std::fabs(e->y(0) - 17) < 1e-3 &&
           std::fabs(e->rec[2] - 0.9f) < 1e-5;
  });
  EXPECT_TRUE(length);
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$asoutflg.par");
  ASSERT_EQ(kept.size(), 126u);
  EXPECT_FLOAT_EQ(FloatAt(kept, 0), 2);
}

// Size expansion: the same kept list taken by "Size expansion"; on the
// sleeve stage the pitch table counts the length and cuff from the master
// column of the current size 43 by typed pitches, and the column of size
// 45 is taken over.
TEST_F(ArmholeToolRun, SizeExpansionTakesTheGradedDimensions) {
  ScriptRunElements(kScripts / "eye_save_list.txt");
  const KeptRun second = RunOnKept("size_expansion.txt", "slvx");
  SCOPED_TRACE(second.run.Describe());
  // "$aspich.par": the columns of sizes 41 to 49 from 61 and 12.5 at size
  // 43 by 1.5 and 0.5; column 5 chosen, column 3 the master.
  const std::vector<char> pitch = LeftFileBytes(second.folders.home, "$aspich.par");
  ASSERT_EQ(pitch.size(), 404u);
  for (size_t column = 1; column <= 9; ++column) {
    const float steps = static_cast<float>(column) - 3;
    EXPECT_FLOAT_EQ(FloatAt(pitch, ((column - 1) * 10 + 0) * 4), 61 + 1.5f * steps) << column;
    EXPECT_FLOAT_EQ(FloatAt(pitch, ((column - 1) * 10 + 1) * 4), 12.5f + 0.5f * steps) << column;
    EXPECT_FLOAT_EQ(FloatAt(pitch, ((column - 1) * 10 + 9) * 4), 11) << "the vent, pitch 0";
  }
  EXPECT_FLOAT_EQ(FloatAt(pitch, 90 * 4), 1.5f);
  EXPECT_EQ(pitch[400] | pitch[401] << 8, 5);
  EXPECT_EQ(pitch[402] | pitch[403] << 8, 3);
  // The sleeve was built and written with the length and cuff of size 45.
  const std::vector<char> kept = LeftFileBytes(second.folders.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_EQ(kept[6460], 3) << "entry 1 left on the sleeve stage";
  EXPECT_FLOAT_EQ(FloatAt(kept, kEntryItems + 242), 64);
  EXPECT_FLOAT_EQ(FloatAt(kept, kEntryItems + 246), 13.5f);
  EXPECT_GT(second.run.all.size(), 4u + 30u) << "the sleeve's groups";
}

}  // namespace
}  // namespace sleeve_e2e_cases
}  // namespace shell
