// End-to-end runs of the measuring commands: each script of
// editing/tests/e2e/measure_*.txt draws a few elements by typed coordinates,
// measures them by typed command names with picks at measured pixels (5.99
// pixels a unit, the origin at (38,624)) and quits without saving. The work
// file it leaves is read with the store library, the boxes from the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace measure_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

class MeasureRun : public programrun::ProgramRunTest {
 protected:
  MeasureRun() : ProgramRunTest("msr") {}

  // A text element the run left: its anchor, angle and characters.
  struct LeftText {
    float x = 0, y = 0, angle = 0;
    std::string text;
  };
  std::vector<LeftText> texts_;

  const LeftText* TextOf(const std::string& text) const {
    for (const LeftText& t : texts_)
      if (t.text == text) return &t;
    return nullptr;
  }

  // Runs the script; the elements the run left come back, its log in `log`.
  programrun::LeftElements RunScript(const std::string& script, std::string& log) {
    const std::string path = folders_.home + "/" + script;
    fs::copy_file(kScripts / script, path, fs::copy_options::overwrite_existing);
    const programrun::RunOutput out =
        programrun::ProgramRun(folders_.home, folders_.runtime, path, {});
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    log = out.log;
    programrun::LeftElements run;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return run;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      run.all.push_back(programrun::LeftElementRead(n, kind, sc));
      if (kind == store::kKindText) {
        const int16_t length = std::clamp<int16_t>(sc.aux[4], 0, 255);
        texts_.push_back(
            {sc.rec[0], sc.rec[1], sc.rec[7],
             std::string(reinterpret_cast<const char*>(sc.aux + 5), static_cast<size_t>(length))});
      }
    });
    programrun::WorkFileLeftClose(folders_.home);
    return run;
  }
};

TEST_F(MeasureRun, AreaOfASquareIsShownAndARepeatedPickIsTold) {
  std::string log;
  const programrun::LeftElements r = RunScript("measure_area.txt", log);
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(r.Count(store::kKindLine), 4u) << "measuring changes nothing";
  EXPECT_NE(r.Line(10, 10, 20, 10), nullptr);
  const std::string told = "box\tArea\tThe same element was picked twice.\tOK";
  const size_t at = log.find(told);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(told, at + 1), std::string::npos) << "told once, for the second pick only";
  EXPECT_NE(log.find("shot\tarea_square.png"), std::string::npos) << log;
}

TEST_F(MeasureRun, DimensionsOfEveryTypeLeaveTheirTextsAndOutlines) {
  std::string log;
  const programrun::LeftElements r = RunScript("measure_dimension.txt", log);
  SCOPED_TRACE(r.Describe());
  // Each dimension's text: the value (a radius after the letter R) or the
  // leader's text, just above the middle of its line, upright.
  struct Expected {
    const char* text;
    float x, y, angle;
  } texts[] = {
      {"10.00", 15, 20.1f, 0},        // horizontal
      {"8.00", 39.9f, 14, 90},        // vertical: reads upwards, stands left of its line
      {"10.00", 65, 15.1f, 0},        // aligned, drawn right to left
      {"0.00", 50, 45.1f, 0},         // two points with equal x
      {"R10.00", 89.9f, 15, 90},      // radius below the long-radius limit
      {"R40.00", 139.9f, 92.5f, 90},  // along the last part of the long radius
      {"Pocket", 30, 50.1f, 0},       // the leader's shoulder
  };
  EXPECT_EQ(r.Count(store::kKindText), std::size(texts));
  for (const Expected& e : texts) {
    const LeftText* t = nullptr;
    for (const LeftText& c : texts_)
      if (c.text == e.text && std::fabs(c.x - e.x) < 0.02f && std::fabs(c.y - e.y) < 0.02f) t = &c;
    ASSERT_NE(t, nullptr) << e.text << " at " << e.x << "," << e.y;
    EXPECT_NEAR(t->angle, e.angle, 0.01f) << e.text;
  }
  // Each dimension's segments are combined into one outline (kind 40); no
  // loose line is left.
  EXPECT_EQ(r.Count(store::kKindLine), 0u);
  EXPECT_EQ(r.Count(store::kKindOutline), std::size(texts));
  EXPECT_NE(r.OutlineSegment(10, 20, 20, 20), nullptr) << "horizontal dimension line";
  EXPECT_NE(r.OutlineSegment(10, 10.5f, 10, 20.5f), nullptr) << "its first extension line";
  EXPECT_NE(r.OutlineSegment(20, 12.5f, 20, 20.5f), nullptr) << "its second extension line";
  EXPECT_NE(r.OutlineSegment(40, 10, 40, 18), nullptr) << "vertical dimension line";
  EXPECT_NE(r.OutlineSegment(70, 15, 60, 15), nullptr) << "aligned dimension line";
  EXPECT_NE(r.OutlineSegment(48, 45, 52, 45), nullptr) << "runs 2 arrows past the point";
  EXPECT_NE(r.OutlineSegment(90, 10, 90, 20), nullptr) << "the short radius";
  EXPECT_NE(r.OutlineSegment(140, 85, 140, 100), nullptr) << "the long radius' last part";
  EXPECT_EQ(r.OutlineSegment(140, 60, 140, 100), nullptr) << "the long radius is shortened";
  EXPECT_NE(r.OutlineSegment(20, 40, 25, 50), nullptr) << "the leader";
  EXPECT_NE(r.OutlineSegment(25, 50, 35, 50), nullptr) << "its level shoulder";
  // Seven segments for each length dimension, 3 and 5 for the radii, 4 for
  // the leader.
  std::vector<size_t> segments;
  for (const programrun::LeftElement& e : r.all)
    if (e.kind == store::kKindOutline) segments.push_back(e.segments.size());
  std::sort(segments.begin(), segments.end());
  EXPECT_EQ(segments, (std::vector<size_t>{3, 4, 5, 7, 7, 7, 7}));
  EXPECT_NE(log.find("shot\tdimensions.png"), std::string::npos) << log;
}

// One horizontal dimension 25 long, its line 8 below the points: the
// outline's parts are drawn each on its own (the dimension line, two
// extension lines, two arrow heads), never joined into one stroke.
TEST_F(MeasureRun, ADimensionIsDrawnAsItsParts) {
  std::string log;
  const programrun::LeftElements r = RunScript("measure_dimension_one.txt", log);
  SCOPED_TRACE(r.Describe());
  ASSERT_NE(TextOf("25.00"), nullptr);
  EXPECT_NEAR(TextOf("25.00")->x, 22.5f, 0.02f);
  ASSERT_EQ(r.Count(store::kKindOutline), 1u);
  EXPECT_NE(r.OutlineSegment(10, 2, 35, 2), nullptr) << "the dimension line";
  EXPECT_NE(r.OutlineSegment(10, 9.5f, 10, 1.5f), nullptr) << "extension line 1";
  EXPECT_NE(r.OutlineSegment(35, 9.5f, 35, 1.5f), nullptr) << "extension line 2";
  // The view: 5.99 pixels a unit, the origin at (38,624); the dimension
  // spans x 10 to 35 (98 to 248) and y 1.5 to 10 (564 to 615).
  const picturetest::Pixels shot =
      picturetest::Load(programrun::WorkFolderOf(folders_.home) + "/dimension_one.png");
  const picturetest::Pixels area = picturetest::Crop(shot, platform::ui::Rect{80, 540, 270, 630});
  EXPECT_GT(picturetest::Drawn(area), 150);
  picturetest::ExpectLikeReference(area, "dimension_one.png", 20);
}

TEST_F(MeasureRun, CalculatorItemsRegistersAndPanel) {
  std::string log;
  RunScript("measure_calc.txt", log);
  for (const char* shot : {"calc_divided.png", "calc_sine.png", "calc_registers.png",
                           "calc_recalled.png", "calc_panel.png", "calc_panel_stored.png"})
    EXPECT_NE(log.find(std::string("shot\t") + shot), std::string::npos) << shot << "\n" << log;
  // The division of 12 by a B of 0 on the panel beeps once (two simple
  // beeps); the refused typed division does not.
  size_t beeps = 0;
  for (size_t at = log.find("beep\t"); at != std::string::npos; at = log.find("beep\t", at + 1))
    ++beeps;
  EXPECT_EQ(beeps, 2u) << log;
  // The register names are kept byte for byte: 8 records of 6 bytes.
  std::ifstream in(programrun::SettingsFolderOf(folders_.home) + "/$$regist.par", std::ios::binary);
  const std::string names((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(names.size(), 48u);
  EXPECT_EQ(names.substr(12, 6), "Waist ");
  EXPECT_EQ(names.substr(0, 12), std::string(12, ' '));
}

TEST_F(MeasureRun, ReadOutStoredAndChanged) {
  std::string log;
  const programrun::LeftElements r = RunScript("measure_readout.txt", log);
  SCOPED_TRACE(r.Describe());
  // Stored: the horizontal extent and length of the first line, the
  // vertical extent and length of the second (the extents of no size and
  // the hidden straight distance are not shown), each extent with two
  // extension lines and its dimension line.
  std::vector<std::string> texts;
  for (const LeftText& t : texts_) texts.push_back(t.text);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{" 8.00", " 8.00", "10.00", "10.00"}));
  EXPECT_EQ(r.Count(store::kKindLine), 2u + 6u);
  // The length of the first line changed to 12 along itself; the second
  // line's touching end followed.
  EXPECT_NE(r.Line(10, 10, 22, 10), nullptr);
  EXPECT_NE(r.Line(22, 10, 20, 18), nullptr);
  EXPECT_EQ(r.Line(10, 10, 20, 10), nullptr);
}

}  // namespace
}  // namespace measure_e2e_cases
}  // namespace shell
