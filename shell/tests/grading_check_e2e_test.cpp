// End-to-end runs of the duplicate-point and sewing check from the window:
// the grading status panel of the groups page (typed names "gsn" and
// "gsf") on a pattern in three sizes with planted faults: in size 2 a line
// laid twice with a third on it, a short line on a long one, and a gap of
// 0.1 between two lines; in size 3 the same lines once each. The view
// shows (-5, -5) to (126, 84). What the runs leave is read with the store
// library.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "grading/tests/graded_piece.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace grading_check_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

class GradingCheckEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingCheckEndToEnd() : ProgramRunTest("gradecheck") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    using gradingtest::Line;
    for (int16_t size = 1; size <= 3; ++size) {
      const float d = static_cast<float>(size - 2) * 4.0f;
      Line(10 - d, 10 - d, 50 + d, 10 - d, size);
      Line(50 + d, 10 - d, 50 + d, 50 + d, size);
      Line(60, 10 + 10 * size, 100, 10 + 10 * size, size);
    }
    // Size 2: the bottom line laid again with a third on it, a short line
    // on the right one, and a gap of 0.1.
    twice_ = Line(10, 10, 50, 10, 2);
    third_ = Line(20, 10, 40, 10, 2);
    Line(50, 20, 50, 30, 2);
    gapA_ = Line(60, 60, 80, 60, 2);
    gapB_ = Line(80.1f, 60, 100, 60, 2);
    // Two lines that overlap over half their length: the third group.
    partA_ = Line(60, 70, 80, 70, 2);
    partB_ = Line(70, 70, 90, 70, 2);
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::DrawAttrsCurrent().size = 2;
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "faults", previous_);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/faults.pan"}, 120);
  }

  picturetest::Pixels Shot(const std::string& shot) {
    return picturetest::Load(programrun::WorkFolderOf(home_) + "/" + shot);
  }

  std::string home_;
  int16_t twice_ = 0, third_ = 0, gapA_ = 0, gapB_ = 0, partA_ = 0, partB_ = 0;
};

// Started from the window: the summary counts two overlap groups and one
// open joint; a group shown alone in its size, stepping, a skip and the
// summary again; the joint; the end gives the plain views back. The
// pattern is left as it was.
TEST_F(GradingCheckEndToEnd, PanelStartStepAndEnd) {
  Run("check-panel.txt");
  for (const char* shot :
       {"panel-summary.png", "panel-overlap1.png", "panel-overlap2.png", "panel-skipped.png",
        "panel-summary2.png", "panel-joint.png", "panel-ended.png"}) {
    const picturetest::Pixels p = Shot(shot);
    EXPECT_GT(picturetest::Drawn(p), 1000) << shot;
  }
  // The panel covers the top right corner while the check runs, and is
  // gone once it ended.
  const platform::ui::Rect panel{430, 50, 770, 200};
  EXPECT_NE(picturetest::Crop(Shot("panel-summary.png"), panel).at,
            picturetest::Crop(Shot("panel-ended.png"), panel).at);
  EXPECT_NE(picturetest::Crop(Shot("panel-overlap1.png"), panel).at,
            picturetest::Crop(Shot("panel-overlap2.png"), panel).at)
      << "the header names the group";
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int lines = 0;
  programrun::LiveElementsVisit(
      [&](int16_t, int16_t kind, store::ElementScratchBuffers&) { lines += kind == 2; });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(lines, 16) << "nothing deleted or added";
}

// The x extents of the live lines along y, sorted: at 70 the partly
// overlapping pair, at 60 the open joint.
std::vector<std::pair<float, float>> LinesAt(float y) {
  std::vector<std::pair<float, float>> out;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& b) {
    if (kind == store::kKindLine && b.rec[1] == y && b.rec[3] == y)
      out.push_back({b.rec[0], b.rec[2]});
  });
  std::sort(out.begin(), out.end());
  return out;
}

// The third group's first element cut to its free part, answered no (the
// pair stays as it was) and then yes (the first line ends where the
// second begins); the overlap count goes down by one.
TEST_F(GradingCheckEndToEnd, CutRepairAnsweredNoThenYes) {
  Run("check-repair.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  const std::vector<std::pair<float, float>> left = LinesAt(70);
  programrun::WorkFileLeftClose(home_);
  const std::vector<std::pair<float, float>> expected = {{60, 70}, {70, 90}};
  EXPECT_EQ(left, expected);
  const platform::ui::Rect header{425, 55, 600, 72};
  EXPECT_NE(picturetest::Crop(Shot("repair-asked.png"), header).at,
            picturetest::Crop(Shot("repair-done.png"), header).at)
      << "the count of groups went down";
}

// Answered no: the repair is taken back, the pair left as drawn.
TEST_F(GradingCheckEndToEnd, CutRepairAnsweredNoLeavesThePattern) {
  Run("check-repair-no.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  const std::vector<std::pair<float, float>> left = LinesAt(70);
  programrun::WorkFileLeftClose(home_);
  const std::vector<std::pair<float, float>> expected = {{60, 80}, {70, 90}};
  EXPECT_EQ(left, expected);
}

// The open joint's first line brought onto the second ("Move first"),
// answered yes: it now ends where the second begins.
TEST_F(GradingCheckEndToEnd, JointMoveAnsweredYes) {
  Run("check-joint.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  const std::vector<std::pair<float, float>> left = LinesAt(60);
  programrun::WorkFileLeftClose(home_);
  ASSERT_EQ(left.size(), 2u);
  EXPECT_FLOAT_EQ(left[0].first, 60.0f);
  EXPECT_NEAR(left[0].second, 80.1f, 1e-4) << "the near end moved onto the second line";
  EXPECT_FLOAT_EQ(left[1].first, 80.1f);
  EXPECT_FLOAT_EQ(left[1].second, 100.0f);
  const platform::ui::Rect header{425, 55, 600, 72};
  EXPECT_NE(picturetest::Crop(Shot("joint-asked.png"), header).at,
            picturetest::Crop(Shot("joint-done.png"), header).at)
      << "the count of open joints went down";
}

// "Move second" answered no: both lines as they were drawn.
TEST_F(GradingCheckEndToEnd, JointMoveAnsweredNoLeavesThePattern) {
  Run("check-joint-no.txt");
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  const std::vector<std::pair<float, float>> left = LinesAt(60);
  programrun::WorkFileLeftClose(home_);
  const std::vector<std::pair<float, float>> expected = {{60, 80}, {80.1f, 100}};
  EXPECT_EQ(left, expected);
}

// The display switch of the overlaps turned off from the panel is kept in
// the check's parameter file (its first switch, bytes 24 and 25, 0), and
// so is the tolerance typed into the settings form (bytes 20 to 23).
TEST_F(GradingCheckEndToEnd, DisplaySwitchAndSettingsKept) {
  Run("check-settings.txt");
  std::ifstream in(programrun::SettingsFolderOf(home_) + "/$$statparam.par", std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 44u);
  EXPECT_EQ(bytes[24], 0);
  EXPECT_EQ(bytes[26], 1) << "the open joints still shown";
  float tolerance = 0;
  std::memcpy(&tolerance, bytes.data() + 20, sizeof tolerance);
  EXPECT_FLOAT_EQ(tolerance, 0.15f);
  int32_t found = 0;
  std::memcpy(&found, bytes.data(), sizeof found);
  EXPECT_EQ(found, 65280) << "the colours as they were";
  EXPECT_GT(picturetest::Drawn(Shot("settings-form.png")), 1000);
  EXPECT_GT(picturetest::Drawn(Shot("settings-overlaps-off.png")), 1000);
}

// The area filter from the summary: "One piece" and a click in the corner
// piece run the check on that piece alone (its two overlap groups; the open
// joint of another piece left out) and zoom the view onto it; "All pieces"
// gives every finding back. The counts are read from the panel's pixels:
// with the filter on they differ from the start, and once it is off they
// are the start's again. The pattern is left as it was.
TEST_F(GradingCheckEndToEnd, AreaFilterOnOnePieceAndOffAgain) {
  Run("check-area.txt");
  const platform::ui::Rect counts{560, 55, 600, 100};  // the overlap and joint counts
  const picturetest::Pixels before = picturetest::Crop(Shot("area-before.png"), counts);
  EXPECT_GT(picturetest::Drawn(before), 50);
  EXPECT_NE(before.at, picturetest::Crop(Shot("area-one.png"), counts).at);
  EXPECT_EQ(before.at, picturetest::Crop(Shot("area-all.png"), counts).at);
  // What the user saw with the filter on: two overlap groups and no open
  // joint, "One piece" marked, the view zoomed onto the corner piece.
  const picturetest::Pixels one =
      picturetest::Crop(Shot("area-one.png"), platform::ui::Rect{0, 40, 800, 700});
  picturetest::ExpectLikeReference(one, "grading_check_area_one.png", 200);
  ASSERT_TRUE(programrun::WorkFileLeftOpen(home_));
  int lines = 0;
  programrun::LiveElementsVisit(
      [&](int16_t, int16_t kind, store::ElementScratchBuffers&) { lines += kind == 2; });
  programrun::WorkFileLeftClose(home_);
  EXPECT_EQ(lines, 16) << "nothing deleted or added";
}

}  // namespace
}  // namespace grading_check_e2e_cases
}  // namespace shell
