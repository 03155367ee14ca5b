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
#include "sleeve/cap_points.h"
#include "shell/tests/left_elements.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "sleeve/tests/oracle_run.h"
#include "store/element_records.h"

namespace shell {
namespace sleeve_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "sleeve/tests/e2e";

using Element = programrun::LeftElement;
using WorkRun = programrun::LeftElements;
using programrun::ScriptCase;

// The pixels drawn (not black) inside the rectangle of a shot a run left in
// its work folder; -1 when there is no such shot.
long ShotDrawn(const std::string& home, const std::string& shot, platform::ui::Rect within) {
  const picturetest::Pixels p = picturetest::Load(programrun::WorkFolderOf(home) + "/" + shot);
  if (p.width <= 0) return -1;
  return static_cast<long>(picturetest::Drawn(picturetest::Crop(p, within)));
}

// The bytes of the one file of that name a run left under its home.
std::vector<char> LeftFileBytes(const std::string& home, const std::string& name) {
  for (const auto& f : fs::recursive_directory_iterator(home))
    if (f.path().filename() == name) {
      std::ifstream in(f.path(), std::ios::binary);
      return {std::istreambuf_iterator<char>(in), {}};
    }
  return {};
}

// The elements a run of the script leaves in the given folders, its slots
// ("@EDIT@\n" and the like, each once) filled with script lines.
// `texts`, when given, takes each element's text (empty but for texts).
WorkRun SlotScriptRun(const programrun::TestFolders& folders, const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& slots,
                      std::vector<std::string>* texts = nullptr) {
  std::string text = programrun::ScriptTextRead(kScripts / name);
  for (const auto& [slot, lines] : slots) text.replace(text.find(slot), slot.size(), lines);
  const std::string script = folders.home + "/" + name;
  std::ofstream(script) << text;
  const programrun::RunOutput out =
      programrun::ProgramRun(folders.home, folders.runtime, script, {}, 90);
  EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
  WorkRun run;
  if (!programrun::WorkFileLeftOpen(folders.home)) return run;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    run.all.push_back(programrun::LeftElementRead(n, kind, sc));
    if (texts == nullptr) return;
    // A text's characters follow ten bytes of its extra shorts.
    const char* bytes = reinterpret_cast<const char*>(sc.aux);
    texts->push_back(kind == store::kKindText ? std::string(bytes + 10, size_t(sc.aux[4])) : "");
  });
  programrun::WorkFileLeftClose(folders.home);
  return run;
}

float FloatAt(const std::vector<char>& b, size_t at) {
  float v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Entry 1 of a kept working list: its item block's offset.
constexpr size_t kEntryItems = 6460 + 6042;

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
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&run](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    run.all.push_back(programrun::LeftElementRead(n, kind, sc));
  });
  programrun::WorkFileLeftClose(folders_.home);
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
  const platform::ui::Rect free{450, 615, 780, 670};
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

// A run of a script with one edit put in at "@EDIT@", and the run of it
// without the edit to compare with, made once for all the cases.
template <class Case>
class EditedRun : public programrun::ProgramRunTest, public ::testing::WithParamInterface<Case> {
 protected:
  EditedRun(const std::string& tag, std::string script)
      : ProgramRunTest(tag), tag_(tag), script_(std::move(script)) {}
  WorkRun Run(const std::string& edit) const {
    return SlotScriptRun(this->folders_, script_, {{"@EDIT@\n", edit}});
  }
  const WorkRun& Reference() const {
    static const WorkRun* const reference = [this] {
      programrun::TestFolders folders;
      folders.Make(tag_ + "r");
      auto* run = new WorkRun(SlotScriptRun(folders, script_, {{"@EDIT@\n", ""}}));
      folders.Remove();
      return run;
    }();
    return *reference;
  }

 private:
  std::string tag_, script_;
};

// The curves written in colour 7 with that many through-points.
std::vector<const Element*> WrittenCurves(const WorkRun& run, int count) {
  std::vector<const Element*> found;
  for (const Element* c : run.Curves())
    if (c->colour == 7 && c->count == count) found.push_back(c);
  return found;
}

// The front seam's through-points moved from the window, by a typed amount
// and by the mouse: each run sets up the two-piece sleeve of
// sleeve_create.txt, makes its edit from the "Front seam edit" list and
// writes the sleeve. The seam of the sleeve stage is drawn at 8.04 pixels a
// unit; through-point 3 of the front seam shows at (281,341), the last one
// at (296,619) and the one before it at (291,549). A through-point moved by
// an amount goes that far towards the pointer; one moved in point mode goes
// to the pointer. The written editable seam ("cfwaki") must pass through
// the moved position, worked out from the seam a run without the edit
// writes, and keep its ends.
struct SeamMoveCase {
  const char* name;
  const char* edit;  // the script lines of the edit
  int moved;         // the through-point moved (from 0)
  float dx, dy;      // its move in units
  float within;      // how near the written seam must pass
};

void PrintTo(const SeamMoveCase& c, std::ostream* os) { *os << c.name; }

class SeamEditRun : public programrun::ProgramRunTest {
 protected:
  SeamEditRun() : ProgramRunTest("slvm") {}
  // The written front seam of a run of the script with its edit.
  static const Element* FrontSeam(const WorkRun& run) {
    for (const Element& e : run.all)
      if (e.name == "cfwaki" && e.kind == store::kKindCurve) return &e;
    return nullptr;
  }
  // The elements a run of the script with the edit leaves, in the given
  // folders; `drawn`, script lines run before the tool starts.
  static WorkRun Run(const programrun::TestFolders& folders, const std::string& edit,
                     const std::string& drawn = "") {
    return SlotScriptRun(folders, "sleeve_seam_move.txt",
                         {{"@EDIT@\n", edit}, {"@DRAWN@\n", drawn}});
  }
  // The seam written without an edit, made once for all the cases.
  static const WorkRun& Reference() {
    static const WorkRun* const reference = [] {
      programrun::TestFolders folders;
      folders.Make("slvr");
      auto* run = new WorkRun(Run(folders, ""));
      folders.Remove();
      return run;
    }();
    return *reference;
  }
};

class SeamMoveRun : public SeamEditRun, public ::testing::WithParamInterface<SeamMoveCase> {};

// The distance from p to the curve through the element's points.
double CurveDistance(const Element& e, geometry::PointF p) {
  std::vector<geometry::PointF> through;
  for (int i = 0; i < e.count; ++i) through.push_back({e.x(i), e.y(i)});
  const sleeve::Points dense = sleeve::CurveDense(through);
  double best = 1e9;
  for (size_t i = 1; i < dense.size(); ++i) {
    const double ax = dense[i - 1].x, ay = dense[i - 1].y;
    const double bx = dense[i].x - ax, by = dense[i].y - ay;
    const double l2 = bx * bx + by * by;
    double t = l2 > 0 ? ((p.x - ax) * bx + (p.y - ay) * by) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(p.x - (ax + t * bx), p.y - (ay + t * by)));
  }
  return best;
}

TEST_P(SeamMoveRun, TheWrittenSeamPassesThroughTheMovedPoint) {
  const SeamMoveCase& c = GetParam();
  const Element* before = FrontSeam(Reference());
  ASSERT_NE(before, nullptr) << Reference().Describe();
  ASSERT_EQ(before->count, 7);
  const WorkRun run = Run(folders_, c.edit);
  SCOPED_TRACE(run.Describe());
  const Element* after = FrontSeam(run);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->count, 7);
  const geometry::PointF to{before->x(c.moved) + c.dx, before->y(c.moved) + c.dy};
  EXPECT_LT(CurveDistance(*after, to), c.within) << to.x << "," << to.y;
  // The seam left where it was is not near the moved point any more.
  EXPECT_GT(CurveDistance(*before, to), c.within);
  for (const int end : {0, 6}) {
    EXPECT_NEAR(after->x(end), before->x(end), 0.02) << end;
    EXPECT_NEAR(after->y(end), before->y(end), 0.02) << end;
  }
}

const SeamMoveCase kSeamMoves[] = {
    // The amount 2 towards the pointer put far to the left on the point's
    // row: the point goes 2 to the left.
    {"AmountTwo",
     "click L 437 313\nclick L 437 261\nchars 2\nkey ENTER\nclick L 281 341\nmove 45 341\n"
     "click L 45 341\nclick R 400 600\nclick R 400 600\n",
     2, -2, 0, 0.05f},
    // 0.001 is still an amount.
    {"AmountSmallest",
     "click L 437 313\nclick L 437 261\nchars 0.001\nkey ENTER\nclick L 281 341\nmove 45 341\n"
     "click L 45 341\nclick R 400 600\nclick R 400 600\n",
     2, -0.001f, 0, 0.0005f},
    // 0.0009 is the point mode: the point goes to the pointer, 20 pixels to
    // its left.
    {"AmountBelowIsPointMode",
     "click L 437 313\nclick L 437 261\nchars 0.0009\nkey ENTER\nclick L 281 341\nmove 261 341\n"
     "click L 261 341\nclick R 400 600\nclick R 400 600\n",
     2, -20 / 8.04f, 0, 0.1f},
    // The point move by the mouse from its own list entry.
    {"PointMove",
     "click L 437 313\nclick L 437 287\nclick L 281 341\nmove 261 341\nclick L 261 341\n"
     "click R 400 600\n",
     2, -20 / 8.04f, 0, 0.1f},
    // A click on the last through-point picks the one before it.
    {"LastPointNotPickable",
     "click L 437 313\nclick L 437 261\nchars 2\nkey ENTER\nclick L 296 619\nmove 45 549\n"
     "click L 45 549\nclick R 400 600\nclick R 400 600\n",
     5, -2, 0, 0.05f},
};

INSTANTIATE_TEST_SUITE_P(Moves, SeamMoveRun, ::testing::ValuesIn(kSeamMoves),
                         [](const ::testing::TestParamInfo<SeamMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The sleeve eye's cap curve points moved from the window ("Curve point" by
// the mouse, "Curve amount" by a typed amount), each run an edit of
// eye_cap_move.txt before Create. The eye screen draws at 9.124 pixels a
// unit; of the written cap curves (front upper and lower, back upper and
// lower, then the lower ones mirrored) through-point 2 of the front upper
// shows at (283.4,325.5), point 4 of the back upper at (162.6,362.1), point
// 2 of the front lower at (273.7,439.6) and the cap top at (237.2,315.8).
// A point moved by the mouse goes to the pointer; one moved by an amount
// goes that far towards the pointer. The written through-points must be
// where the moves put them, worked out from the caps a run without an edit
// writes, and every other point of the four cap curves stays. The right
// button ends the question (by the mouse) or goes back to the amount, where
// it ends: the clicks that follow reach the panel, and Create writes the
// eye.
struct CapMove {
  int curve, point;  // the written cap curve (from 0) and its through-point
  float dx, dy;      // the move in units
  float within;      // how near the written point must be
  float length;      // when above 0, the move's length (an amount)
};

struct CapMoveCase {
  const char* name;
  const char* edit;
  std::vector<CapMove> moves;
};

void PrintTo(const CapMoveCase& c, std::ostream* os) { *os << c.name; }

class CapMoveRun : public EditedRun<CapMoveCase> {
 protected:
  CapMoveRun() : EditedRun("slvk", "eye_cap_move.txt") {}
};

TEST_P(CapMoveRun, TheWrittenCapHasTheMovedPoints) {
  const std::vector<const Element*> before = WrittenCurves(Reference(), 6);
  ASSERT_EQ(before.size(), 6u) << Reference().Describe();
  const WorkRun run = Run(GetParam().edit);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> after = WrittenCurves(run, 6);
  ASSERT_EQ(after.size(), 6u);
  bool moved[4][6] = {};
  for (const CapMove& m : GetParam().moves) {
    SCOPED_TRACE(::testing::Message() << "curve " << m.curve << " point " << m.point);
    const Element& was = *before[size_t(m.curve)];
    const Element& is = *after[size_t(m.curve)];
    const int k = m.point;
    EXPECT_NEAR(is.x(k), was.x(k) + m.dx, m.within);
    EXPECT_NEAR(is.y(k), was.y(k) + m.dy, m.within);
    if (m.length > 0) {
      EXPECT_NEAR(std::hypot(is.x(k) - was.x(k), is.y(k) - was.y(k)), m.length, 0.002);
    }
    moved[m.curve][k] = true;
  }
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 6; ++k) {
      if (moved[c][k]) continue;
      EXPECT_NEAR(after[size_t(c)]->x(k), before[size_t(c)]->x(k), 0.02) << c << " " << k;
      EXPECT_NEAR(after[size_t(c)]->y(k), before[size_t(c)]->y(k), 0.02) << c << " " << k;
    }
}

constexpr float kEyePixels = 9.124f;

const CapMoveCase kCapMoves[] = {
    // Two points by the mouse, the second asked after the screen was laid
    // out for the first; the right click on a third point ends the move.
    {"ByMouse",
     "click L 628 651\nclick L 283 325\nmove 283 299\nclick L 283 299\nclick L 163 362\n"
     "move 140 362\nclick L 140 362\nclick R 274 440\n",
     {{0, 2, 0, 26 / kEyePixels, 0.1f, 0}, {2, 4, -23 / kEyePixels, 0, 0.1f, 0}}},
    // The amount 2 towards the pointer clicked 12 pixels out from the
    // point, down and right; then the right button on a point twice: back
    // to the amount, then the end.
    {"ByAmount",
     "click L 737 651\nchars 2\nkey ENTER\nclick L 280 450\nclick R 283 325\n"
     "click R 283 325\n",
     {{1, 2, 2 * 0.518f, -2 * 0.855f, 0.15f, 2}}},
    // The right button on a point at the first question, before anything
    // was laid out: the move ends (by the mouse), or goes back to the
    // amount, where a second one ends it.
    {"RightClickAtTheFirstQuestion", "click L 628 651\nclick R 274 440\n", {}},
    {"RightClickAtTheFirstAmountQuestion",
     "click L 737 651\nchars 2\nkey ENTER\nclick R 274 440\nclick R 274 440\n",
     {}},
    // The cap top is a curve end: picking it moves nothing, the next press
    // is the right button.
    {"AnEndIsNotMoved", "click L 628 651\nclick L 237 316\nclick R 237 290\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Moves, CapMoveRun, ::testing::ValuesIn(kCapMoves),
                         [](const ::testing::TestParamInfo<CapMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The armhole's through-points moved from the armhole screen ("Move point"),
// each run an edit of armhole_point_move.txt before Create. The screen draws
// at 27.18 pixels a unit, the shoulder point at (223.6,237.1), the
// armhole's bottom at (193.4,651.1). A picked point follows the mouse until a left click
// puts it down (the shoulder point only up and down); the right button ends
// the command, at the question or during a move. The two written side
// curves (colour 7, from the shoulder point down to the bottom) must start
// and end where the moves put those points, worked out from the sides a run
// without an edit writes; a run that moves nothing writes the same sides.
struct ArmholeMoveCase {
  const char* name;
  const char* edit;
  float shoulderDy;          // the shoulder point's move (its x stays)
  float bottomDx, bottomDy;  // the bottom point's move
};

void PrintTo(const ArmholeMoveCase& c, std::ostream* os) { *os << c.name; }

class ArmholeMoveRun : public EditedRun<ArmholeMoveCase> {
 protected:
  ArmholeMoveRun() : EditedRun("slvp", "armhole_point_move.txt") {}
};

TEST_P(ArmholeMoveRun, TheWrittenSidesRunBetweenTheMovedPoints) {
  const ArmholeMoveCase& c = GetParam();
  const std::vector<const Element*> before = WrittenCurves(Reference(), 15);
  ASSERT_EQ(before.size(), 2u) << Reference().Describe();
  const WorkRun run = Run(c.edit);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> after = WrittenCurves(run, 15);
  ASSERT_EQ(after.size(), 2u);
  const bool moves = c.shoulderDy != 0 || c.bottomDx != 0 || c.bottomDy != 0;
  for (size_t side = 0; side < 2; ++side) {
    SCOPED_TRACE(side);
    const Element& was = *before[side];
    const Element& is = *after[side];
    ASSERT_GT(was.y(0), was.y(14)) << "from the shoulder point down";
    for (int i = 0; i < 15; ++i) {
      if (moves && i != 0 && i != 14) continue;
      const float dx = i == 14 ? c.bottomDx : 0;
      const float dy = i == 0 ? c.shoulderDy : i == 14 ? c.bottomDy : 0;
      // A moved point is where the pointer was, within half a pixel.
      const float within = moves ? 0.03f : 0.002f;
      EXPECT_NEAR(is.x(i), was.x(i) + dx, i == 0 ? 0.002f : within) << i;
      EXPECT_NEAR(is.y(i), was.y(i) + dy, within) << i;
    }
  }
}

constexpr float kArmholePixels = 27.18f;

const ArmholeMoveCase kArmholeMoves[] = {
    // The shoulder point dragged up and to the right (it goes straight up),
    // then, asked after the screen was laid out for the first move, the
    // bottom to the left; the right button ends the command.
    {"ShoulderThenBottom",
     "click L 712 521\nclick L 224 237\nmove 242 210\nclick L 242 210\nclick L 193 651\n"
     "move 166 651\nclick L 166 651\nclick R 400 600\n",
     27 / kArmholePixels, -27 / kArmholePixels, 0},
    // The right button on the shoulder point at the first question: nothing
    // is picked.
    {"RightClickAtTheFirstQuestion", "click L 712 521\nclick R 224 237\n", 0, 0, 0},
    // During a move: the command ends, the point stays where the mouse took
    // it.
    {"RightClickDuringTheMove", "click L 712 521\nclick L 224 237\nmove 224 210\nclick R 224 210\n",
     27 / kArmholePixels, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Moves, ArmholeMoveRun, ::testing::ValuesIn(kArmholeMoves),
                         [](const ::testing::TestParamInfo<ArmholeMoveCase>& info) {
                           return std::string(info.param.name);
                         });

// The ease marks on the pattern's own armhole, two quarter circles of
// radius 15 drawn by the script, placed by the amounts of the armhole notch
// screen (sleeve_ease_marks.txt): the back's upper amount typed as 0.5, the
// front's difference spread over its upper and middle zones by "Calculate".
// Each side's notches lie along its arc from the top at the zone lengths of
// the eye's armhole plus the amounts; each zone with an amount gets two ease
// marks that amount apart along the arc when its prompt is answered, the
// zones without an amount none. A right click at the first ease prompt
// keeps the notches already stored and places no ease.
struct EaseMarksCase {
  const char* name;
  const char* eases;  // the answers to the ease prompts
  bool placed;        // whether the ease marks are placed
};

void PrintTo(const EaseMarksCase& c, std::ostream* os) { *os << c.name; }

class EaseMarksRun : public programrun::ProgramRunTest,
                     public ::testing::WithParamInterface<EaseMarksCase> {
 protected:
  EaseMarksRun() : ProgramRunTest("slve") {}
};

TEST_P(EaseMarksRun, TheNotchScreenAmountsPlaceTheMarksOnThePatternArmhole) {
  std::string text = programrun::ScriptTextRead(kScripts / "sleeve_ease_marks.txt");
  text.replace(text.find("@EASES@\n"), 8, GetParam().eases);
  ScriptTextRun("sleeve_ease_marks.txt", text, {}, 90);
  WorkRun run;
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home));
  programrun::LiveElementsVisit([&run](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    run.all.push_back(programrun::LeftElementRead(n, kind, sc));
  });
  programrun::WorkFileLeftClose(folders_.home);
  SCOPED_TRACE(run.Describe());
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  const auto zone = [&kept](int side, int z) {
    return FloatAt(kept, 6460 + 3550 + 4 * (3 * side + z));
  };
  const double radius = 15, quarter = radius * std::acos(-1.0) / 2;
  const double frontDifference = quarter - FloatAt(kept, 6460 + 3514);
  const double amounts[2][3] = {{frontDifference / 2, frontDifference / 2, 0}, {0.5, 0, 0}};
  // Per side: the arc's centre and the way it turns from its top.
  struct Arc {
    double cx, cy, turn;  // turn: -1 clockwise
  };
  const Arc arcs[2] = {{150, 15, -1}, {150, -15, 1}};
  std::vector<double> notches[2], eases[2];
  for (const Element& e : run.all) {
    if (e.kind != store::kKindNotchMark) continue;
    for (int side = 0; side < 2; ++side) {
      // A mark stands square to the arc: its middle gives its angle about
      // the centre, and with it the length along the arc from the top.
      const double mx = (e.x(0) + e.x(1)) / 2 - arcs[side].cx;
      const double my = (e.y(0) + e.y(1)) / 2 - arcs[side].cy;
      if (std::fabs(std::hypot(mx, my) - radius) > 1) continue;
      const double along = radius * arcs[side].turn * (std::atan2(my, mx) - std::acos(-1.0) / 2);
      // The notch marks stand 2.5 across the line, the ease marks 1.7.
      const double length = std::hypot(e.x(1) - e.x(0), e.y(1) - e.y(0));
      (length > 2.1 ? notches : eases)[side].push_back(along);
    }
  }
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "front" : "back");
    std::sort(notches[side].begin(), notches[side].end());
    std::sort(eases[side].begin(), eases[side].end());
    ASSERT_EQ(notches[side].size(), 2u);
    const double upper = zone(side, 0) + amounts[side][0];
    EXPECT_NEAR(notches[side][0], upper, 0.002);
    EXPECT_NEAR(notches[side][1], upper + zone(side, 1) + amounts[side][1], 0.002);
    // Two marks for each zone with an amount, that amount apart.
    std::vector<double> gaps;
    for (const double a : amounts[side])
      if (std::fabs(a) >= 0.02 && GetParam().placed) gaps.push_back(std::fabs(a));
    ASSERT_EQ(eases[side].size(), 2 * gaps.size());
    for (size_t k = 0; k < gaps.size(); ++k)
      EXPECT_NEAR(eases[side][2 * k + 1] - eases[side][2 * k], gaps[k], 0.002) << k;
  }
  EXPECT_GT(ShotDrawn(folders_.home, "notch_screen.png", {240, 250, 560, 530}), 1000);
}

const EaseMarksCase kEaseMarks[] = {
    {"Placed", "click L 555 212\nclick L 710 420\nclick L 207 250\n", true},
    {"RightClickAtTheFirstPrompt", "click R 400 600\n", false},
};

INSTANTIATE_TEST_SUITE_P(PatternArmhole, EaseMarksRun, ::testing::ValuesIn(kEaseMarks),
                         [](const ::testing::TestParamInfo<EaseMarksCase>& info) {
                           return std::string(info.param.name);
                         });

// The x where the curve through the element's points crosses the
// horizontal at y (the first crossing from its start); NaN when it does not.
double CurveCrossingX(const Element& e, double y) {
  std::vector<geometry::PointF> through;
  for (int i = 0; i < e.count; ++i) through.push_back({e.x(i), e.y(i)});
  const sleeve::Points dense = sleeve::CurveDense(through);
  for (size_t i = 1; i < dense.size(); ++i) {
    const double y0 = dense[i - 1].y, y1 = dense[i].y;
    if ((y0 - y) * (y1 - y) > 0 || y0 == y1) continue;
    const double t = (y - y0) / (y1 - y0);
    return dense[i - 1].x + t * (dense[i].x - dense[i - 1].x);
  }
  return std::nan("");
}

// "Replace curve" on the front seam takes a curve drawn through
// (110.0964,28.3226), (112.5,10), (112,-8) and (111.9605,-23.2947), from
// where the front seam starts to its cuff end (the point move that follows
// is ended with the right button). The written seam is that curve fitted
// through the seam's elbow point: its four through-points (the default seam
// has seven), its ends, and its crossing of the elbow line where the seam
// without the edit crosses it; elsewhere it leaves the unedited seam.
TEST_F(SeamEditRun, TheFrontSeamIsReplacedByAPickedCurve) {
  const Element* before = FrontSeam(Reference());
  ASSERT_NE(before, nullptr) << Reference().Describe();
  const WorkRun run = Run(folders_,
                          "click L 437 313\nclick L 437 235\nclick L 301 350\nclick R 400 600\n"
                          "click R 400 600\n",
                          "chars cv\nkey ENTER\nchars ax110.0964,ay28.3226\nkey ENTER\n"
                          "chars ax112.5,ay10\nkey ENTER\nchars ax112,ay-8\nkey ENTER\n"
                          "chars ax111.9605,ay-23.2947\nkey ENTER\nclick R 400 400\nkey ESC\n");
  SCOPED_TRACE(run.Describe());
  const Element* after = FrontSeam(run);
  ASSERT_NE(after, nullptr);
  ASSERT_EQ(after->count, 4);
  for (const auto& [mine, theirs] : {std::pair{0, 0}, std::pair{3, 6}}) {
    EXPECT_NEAR(after->x(mine), before->x(theirs), 0.01) << mine;
    EXPECT_NEAR(after->y(mine), before->y(theirs), 0.01) << mine;
  }
  // The elbow line of the written upper sleeve is the horizontal at 3.3314;
  // the picked curve itself crosses it 2.45 further out. The fitted seam is
  // re-divided into four through-points, which moves it a few hundredths.
  EXPECT_NEAR(CurveCrossingX(*after, 3.3314), CurveCrossingX(*before, 3.3314), 0.05);
  EXPECT_GT(std::fabs(CurveCrossingX(*after, 11) - CurveCrossingX(*before, 11)), 0.1);
}

// Measures numpy takes on the elements a run wrote (written_oracle.py, the
// curves handed over as the kernel's expansion of their through-points).
class WrittenOracleRun : public programrun::ProgramRunTest {
 protected:
  WrittenOracleRun() : ProgramRunTest("slvn") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    if (std::system("/usr/bin/python3 -c 'import numpy' 2>/dev/null") != 0)
      GTEST_SKIP() << "/usr/bin/python3 with numpy is not installed";
  }
  static const Element* Named(const WorkRun& run, const std::string& name) {
    for (const Element& e : run.all)
      if (e.name == name) return &e;
    ADD_FAILURE() << "no element " << name;
    return nullptr;
  }
  // The curve's expansion, then the line's ends when there is one (a vent
  // below the seam), as the oracle takes a polyline.
  static std::string Polyline(const Element& curve, const Element* line = nullptr) {
    std::vector<geometry::PointF> through;
    for (int i = 0; i < curve.count; ++i) through.push_back({curve.x(i), curve.y(i)});
    sleeve::Points dense = sleeve::CurveDense(through);
    if (line != nullptr)
      for (int i = 0; i < 2; ++i) dense.push_back({line->x(i), line->y(i)});
    std::string out = " " + std::to_string(dense.size());
    for (const geometry::PointF p : dense) out += sleevetest::OracleArgs({p.x, p.y});
    return out;
  }
  // The sleeve bottom's height in the working list the run kept.
  float SleeveBottomY() const {
    const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
    EXPECT_GE(kept.size(), 2u * 6460u);
    return kept.size() < 2u * 6460u ? 0 : FloatAt(kept, 6460 + 5116);
  }
};

// The sleeve width typed as 19 and applied (sleeve_edit.txt without its
// bottom drag): the written front and back seams ("cfwaki", "cbwaki") cross
// the width line, the horizontal through the sleeve bottom, 19 apart.
TEST_F(WrittenOracleRun, TheSeamsCrossTheWidthLineTheTypedWidthApart) {
  const WorkRun run = SlotScriptRun(
      folders_, "sleeve_edit.txt",
      {{"click L 383 285\nmove 225 300\nmove 226 300\nclick L 226 300\nshot bottom_dragged.png\n",
        ""}});
  SCOPED_TRACE(run.Describe());
  const Element* front = Named(run, "cfwaki");
  const Element* back = Named(run, "cbwaki");
  ASSERT_TRUE(front != nullptr && back != nullptr);
  const auto width = sleevetest::OracleRun(
      "written_oracle.py",
      {"width" + Polyline(*front) + Polyline(*back) + sleevetest::OracleArgs({SleeveBottomY()})});
  ASSERT_EQ(width[0].size(), 1u);
  EXPECT_NEAR(width[0][0], 19, 0.0005);
}

// The two-piece sleeve of sleeve_create.txt: below the cap the front
// stretch and the back ease are written as labels (the front's to the right,
// orientation 1). Each is the difference between the upper and the under
// sleeve's lengths along their seam between the seam's two notch marks
// (the back seams with the vent line below them).
TEST_F(WrittenOracleRun, TheSeamEaseLabelsAreTheLengthsBetweenTheSeamNotches) {
  std::vector<std::string> texts;
  const WorkRun run = SlotScriptRun(folders_, "sleeve_create.txt", {}, &texts);
  SCOPED_TRACE(run.Describe());
  struct Seam {
    const char* seam;
    const char* vent;
    const char* marks[2];
  };
  const Seam seams[4] = {{"ofwaki", nullptr, {"owaij1", "owaij2"}},
                         {"ifwaki", nullptr, {"iwaij1", "iwaij2"}},
                         {"obwaki", "obaki", {"owaij3", "owaij4"}},
                         {"ibwaki", "ibaki", {"iwaij3", "iwaij4"}}};
  std::vector<std::string> requests;
  for (const Seam& m : seams) {
    const Element* seam = Named(run, m.seam);
    const Element* vent = m.vent != nullptr ? Named(run, m.vent) : nullptr;
    const Element* a = Named(run, m.marks[0]);
    const Element* b = Named(run, m.marks[1]);
    ASSERT_TRUE(seam != nullptr && a != nullptr && b != nullptr && (m.vent == nullptr || vent));
    requests.push_back("marked" + Polyline(*seam, vent) +
                       sleevetest::OracleArgs({a->x(0), a->y(0), a->x(1), a->y(1), b->x(0), b->y(0),
                                               b->x(1), b->y(1)}));
  }
  const auto lengths = sleevetest::OracleRun("written_oracle.py", requests);
  for (const auto& l : lengths) ASSERT_EQ(l.size(), 1u);
  // The labels well below the sleeve bottom (the cap's ease labels reach
  // down to it), from the left: the back's, the front's.
  const float bottom = SleeveBottomY();
  std::vector<std::pair<float, double>> labels;
  for (size_t k = 0; k < run.all.size(); ++k)
    if (run.all[k].kind == store::kKindText && run.all[k].y(0) < bottom - 2)
      labels.emplace_back(run.all[k].x(0), std::stod(texts[k]));
  ASSERT_EQ(labels.size(), 2u);
  std::sort(labels.begin(), labels.end());
  EXPECT_NEAR(labels[1].second, std::fabs(lengths[0][0] - lengths[1][0]), 0.001) << "front";
  EXPECT_NEAR(labels[0].second, std::fabs(lengths[2][0] - lengths[3][0]), 0.001) << "back";
}

// The sleeve eye written after two cap points were moved (the first case
// of the cap moves). Per side (the front to the right of the eye's
// vertical): the placed armhole (the last two armhole curves in colour 4)
// with its two zone lines, the cap's upper and lower curves with theirs in
// colour 7, the three zone lengths of the armhole labelled in colour 4 and
// the three zone eases of the cap in colour 7, from the top. Numpy measures
// the zones on the written curves, cut where they cross the zone lines: the
// armhole's labels are its zone lengths, the cap's the cap's zone lengths
// less the armhole's.
TEST_F(WrittenOracleRun, TheCapEaseLabelsAreTheZoneEasesOfTheWrittenCapAndArmhole) {
  std::vector<std::string> texts;
  const WorkRun run =
      SlotScriptRun(folders_, "eye_cap_move.txt", {{"@EDIT@\n", kCapMoves[0].edit}}, &texts);
  SCOPED_TRACE(run.Describe());
  const std::vector<const Element*> caps = WrittenCurves(run, 6);
  ASSERT_EQ(caps.size(), 6u);
  std::vector<const Element*> armholes;
  for (const Element* c : run.Curves())
    if (c->colour == 4 && c->count == 15) armholes.push_back(c);
  ASSERT_EQ(armholes.size(), 4u);
  // The eye's vertical runs up from the sleeve bottom.
  const float middle = caps[1]->x(0);
  // Per colour and side (0 front): the zone lines' heights and the labels,
  // each from the top.
  std::vector<float> lines[2][2];
  std::vector<std::pair<float, double>> labels[2][2];
  for (size_t k = 0; k < run.all.size(); ++k) {
    const Element& e = run.all[k];
    const int colour = e.colour == 4 ? 0 : e.colour == 7 ? 1 : -1;
    if (colour < 0) continue;
    if (e.kind == store::kKindText) {
      labels[colour][e.x(0) > middle ? 0 : 1].emplace_back(-e.y(0), std::stod(texts[k]));
    } else if (e.kind == store::kKindLine && e.style == 1 && e.y(0) == e.y(1) &&
               std::fabs(e.x(0) - middle) < 1e-3) {
      lines[colour][e.x(1) > middle ? 0 : 1].push_back(e.y(0));
    }
  }
  std::vector<std::string> requests;
  for (int side = 0; side < 2; ++side) {
    for (int colour = 0; colour < 2; ++colour) {
      ASSERT_EQ(lines[colour][side].size(), 2u) << colour << side;
      ASSERT_EQ(labels[colour][side].size(), 3u) << colour << side;
      std::sort(lines[colour][side].rbegin(), lines[colour][side].rend());
      std::sort(labels[colour][side].begin(), labels[colour][side].end());
    }
    const Element& armhole =
        *armholes[armholes[2]->x(1) > middle ? size_t(2 + side) : size_t(3 - side)];
    const auto heights = [&](int colour) {
      return sleevetest::OracleArgs({lines[colour][side][0], lines[colour][side][1]});
    };
    requests.push_back("armhole" + Polyline(armhole) + heights(0));
    requests.push_back("cap" + Polyline(*caps[size_t(2 * side)]) +
                       Polyline(*caps[size_t(2 * side + 1)]) + heights(1));
  }
  const auto zones = sleevetest::OracleRun("ease_oracle.py", requests);
  for (int side = 0; side < 2; ++side) {
    SCOPED_TRACE(side == 0 ? "front" : "back");
    const auto& armhole = zones[size_t(2 * side)];
    const auto& cap = zones[size_t(2 * side + 1)];
    ASSERT_EQ(armhole.size(), 3u);
    ASSERT_EQ(cap.size(), 3u);
    for (size_t z = 0; z < 3; ++z) {
      EXPECT_NEAR(labels[0][side][z].second, armhole[z], 0.01) << "armhole zone " << z;
      EXPECT_NEAR(labels[1][side][z].second, cap[z] - armhole[z], 0.01) << "cap zone " << z;
    }
  }
}

// The two-piece sleeve of sleeve_create.txt with the front upper turn-back
// set to 0, so that the upper sleeve's front seam ("ofwaki") starts where
// the cap folds, and the eye turned by the height fit until the front turn
// height is 1: the written seam's top lies 1 above the eye's middle level.
TEST_F(WrittenOracleRun, TheRotationFitPutsTheFrontTurnAtTheTypedHeight) {
  const std::string back7 =
      "key BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nkey BACK\n";
  const WorkRun run = SlotScriptRun(
      folders_, "sleeve_create.txt",
      {{"shot sleeve_stage.png\n", "click L 508 207\n" + back7 +
                                       "chars 0\nkey ENTER\nclick L 491 287\nclick L 719 287\n"
                                       "click L 501 337\n" +
                                       back7 + "chars 1\nkey ENTER\nclick L 357 337\n"}});
  SCOPED_TRACE(run.Describe());
  const Element* seam = Named(run, "ofwaki");
  ASSERT_NE(seam, nullptr);
  const std::vector<char> kept = LeftFileBytes(folders_.home, "$$TEMP.ahs");
  ASSERT_GE(kept.size(), 2u * 6460u);
  EXPECT_GT(std::fabs(FloatAt(kept, kEntryItems + 314)), 0.001f) << "the eye turned";
  // The eye's middle level as the working list keeps it.
  EXPECT_NEAR(seam->y(0) - FloatAt(kept, 6460 + 5416), 1, 0.0005);
}

}  // namespace
}  // namespace sleeve_e2e_cases
}  // namespace shell
