// End-to-end runs of grading correction (Editing > grading, typed names
// "gm1" to "gm6") on a square corner drafted in size 2 and copied into
// sizes 1 and 3, with a wrong tie planted in size 3: its vertical copy
// tied to the horizontal line, which so has two copies there; and a loose
// line in size 1. The view shows
// (-5, -5) to (126, 84) (world (x, y) lies at about pixel (78.5 + 5.3 x,
// 597.5 - 5.3 y)). What the runs leave is read with the store library.
#include <gtest/gtest.h>

#include <map>
#include <string>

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
namespace grading_correction_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kGrading =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "grading" / "tests";

class GradingCorrectionEndToEnd : public programrun::ProgramRunTest {
 protected:
  GradingCorrectionEndToEnd() : ProgramRunTest("gradecorr") {}
  void SetUp() override {
    ProgramRunTest::SetUp();
    if (IsSkipped()) return;
    home_ = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    using gradingtest::Line;
    a2_ = Line(20, 20, 60, 20, 2);
    b2_ = Line(20, 20, 20, 60, 2);
    a1_ = Line(24, 24, 56, 24, 1);
    b1_ = Line(24, 24, 24, 56, 1);
    a3_ = Line(16, 16, 64, 16, 3);
    b3_ = Line(16, 64, 16, 16, 3);  // drawn the other way round
    Group(a2_, a2_);
    Group(b2_, b2_);
    Group(a1_, a2_);
    Group(b1_, b2_);
    Group(a3_, a2_);
    Group(b3_, a2_);                       // the wrong tie: two copies of A in size 3, none of B
    gradingtest::Line(70, 40, 90, 40, 1);  // loose
    patterntest::StartViewSet(-5, -5, 126, 84);
    display::ViewSizesShow(4, 0, 1, 255);
    store::DrawAttrsCurrent().size = 2;
    store::ValueHeapControl(store::kHeapClose);
    patterntest::InProcessPatternSave(home_, "corner", previous_);
  }
  static void Group(int16_t n, int16_t g) {
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &g);
  }

  programrun::RunOutput Run(const std::string& script) {
    const std::string text = programrun::ScriptTextRead(kGrading / "e2e" / script);
    return ScriptTextRun(script, text, {home_ + "/patterns/corner.pan"}, 120);
  }

  // Element -> grading group, for every live element the run left.
  std::map<int16_t, int16_t> Groups() {
    std::map<int16_t, int16_t> out;
    if (!programrun::WorkFileLeftOpen(home_)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t, store::ElementScratchBuffers&) {
      int16_t k = 0, s = 0, m = 0;
      store::ElementKindOf(n, &k, &s, &m);
      out[n] = m;
    });
    programrun::WorkFileLeftClose(home_);
    return out;
  }

  void ExpectTiedRight(const std::map<int16_t, int16_t>& g) {
    for (int16_t n : {a2_, a1_, a3_}) {
      ASSERT_TRUE(g.count(n)) << n;
      EXPECT_EQ(g.at(n), a2_) << n;
    }
    for (int16_t n : {b2_, b1_, b3_}) {
      ASSERT_TRUE(g.count(n)) << n;
      EXPECT_EQ(g.at(n), b2_) << n;
    }
  }

  picturetest::Pixels Views(const std::string& shot) {
    const picturetest::Pixels whole =
        picturetest::Load(programrun::WorkFolderOf(home_) + "/" + shot);
    return picturetest::Crop(whole, platform::ui::Rect{0, 60, 800, 700});
  }

  std::string home_;
  int16_t a2_ = 0, b2_ = 0, a1_ = 0, b1_ = 0, a3_ = 0, b3_ = 0;
};

// Start with size 2 as reference: the overlay shows the wrong tie (the
// horizontal line and its two copies in size 3 in the conflict colour, no
// guide lines to size 3), the vertical line with its copy in size 1 tied
// by guide lines and the loose line in the plain colour. The six
// lines picked with "Tie picked elements" are tied right in one step;
// "Grading correction end" leaves the views as drawn normally.
TEST_F(GradingCorrectionEndToEnd, WrongTieMendedByTyingPicks) {
  Run("check-tie.txt");
  ExpectTiedRight(Groups());
  const picturetest::Pixels wrong = Views("overlay-wrong.png");
  EXPECT_GT(picturetest::Drawn(wrong), 1000);
  picturetest::ExpectLikeReference(wrong, "grading_correction_wrong.png", 200);
  picturetest::ExpectLikeReference(Views("overlay-right.png"), "grading_correction_right.png", 200);
}

// Cut loose by a pick and by a box, then tied again by a box: every copy
// loose before the box tie, and tied right after it.
TEST_F(GradingCorrectionEndToEnd, CutLooseAndTieByBoxes) {
  Run("check-loose.txt");
  const std::map<int16_t, int16_t> g = Groups();
  ExpectTiedRight(g);
}

}  // namespace
}  // namespace grading_correction_e2e_cases
}  // namespace shell
