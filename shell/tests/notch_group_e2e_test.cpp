// End-to-end runs of the notch commands that make and edit groups of
// several seams, move a block and place crossing-line and corner notches: a
// pattern opened
// from the command line holds, in size 1 with graded copies in sizes 2 to
// 4, two seams 40 and 41 long (A, B), a seam C with a one-block group whose
// size-2 copies carry an ease, a seam D and a seam F with a line across it.
// The scripts of notches/tests/e2e pick at measured pixels (the view: about
// 5.28 pixels a unit, (5,10) at (105,544)), answer the forms and quit
// without saving; the work file left behind is read with the store library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_graded.h"
#include "notches/notch_mark.h"
#include "notches/notch_multi.h"
#include "notches/notch_record.h"
#include "shell/commands/command_table.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace notch_group_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;
using notchwork::Block;
using notchwork::CopyIn;
using notchwork::Element;
using notchwork::Find;
using notchwork::OfKind;

// Graded copies lie 65 units to the right per size (size 2 in the view).
constexpr float kSizeShift = 65.0f;

using notchwork::SeamLine;
const SeamLine kA{{5, 10}, {45, 10}};
const SeamLine kB{{5, 20}, {46, 20}};
const SeamLine kC{{5, 35}, {35, 35}};
const SeamLine kD{{5, 50}, {40, 50}};
const SeamLine kF{{5, 70}, {35, 70}};
const SeamLine kAcross{{20, 62}, {20, 78}};

class NotchGroupEndToEnd : public notchwork::NotchScriptTest {
 protected:
  NotchGroupEndToEnd() : NotchScriptTest("notchgroup", "notch") {}

  // The line in size 1 and its copies in sizes 2 to 4; the base number.
  static int16_t Graded(const SeamLine& l) { return notchwork::LineInSizesStore(l, kSizeShift, 4); }

  // home/patterns/notch.pan. Seam C's group: spacings 10 and 5 from the
  // start, strokes 2 (below) and 3 (above), follow mode `follow`; its
  // size-2 copies carry an ease of 0.5 on the first mark.
  void PatternMake(int16_t follow, bool pushOff = false) {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    for (const SeamLine* l : {&kA, &kB}) Graded(*l);
    const int16_t c = Graded(kC);
    Graded(kD);
    Graded(kF);
    Graded(kAcross);
    record_ = notchwork::ForwardGroupMake(c, 2, follow);
    ASSERT_GT(record_, 0);
    const float ease[notches::kEaseRow] = {0.5f};
    ASSERT_EQ(notches::NotchMarksPlace(0, 2, record_, ease), 0);
    notches::NotchRecord r;
    ASSERT_TRUE(notches::NotchRecordRead(record_, r));
    marks_[0] = r.blocks[0].forward[0];
    marks_[1] = r.blocks[0].forward[1];
    if (pushOff) {
      // The second master off its seam, as an edit could leave it.
      notches::NotchMarkBody b;
      ASSERT_TRUE(notches::NotchMarkRead(marks_[1], b));
      for (PointF* q : {&b.endA, &b.endB, &b.seam}) q->y += 0.4f;
      ASSERT_EQ(notches::NotchMarkRewrite(marks_[1], b), 0);
    }
    store::ValueHeapControl(store::kHeapClose);
    store::DrawAttrsCurrent().size = 1;
    PatternSave(-5, -5, 126, 84);
  }

  // The settings of the pair form: seam 1 and seam 2 spacings 10 and 10,
  // ease 0.25 and 0.25, strokes 0.3 and 0.5, seam 1's strokes down, seam
  // 2's up, follow mode 2.
  void PairSettingsWrite() {
    fs::create_directories(programrun::SettingsFolderOf(home_));
    fs::current_path(programrun::SettingsFolderOf(home_));
    notches::NotchMultiValues v;
    v.floats[1] = v.floats[2] = 10;
    v.floats[9] = v.floats[10] = 10;
    v.floats[17] = v.floats[18] = 0.25f;
    v.floats[48] = 0.3f;
    v.floats[49] = 0.5f;
    const int16_t s[9] = {2, 4, 3, 1, 0, 2, 1, 1, 1};
    std::copy(s, s + 9, v.shorts);
    notches::NotchMultiFormWrite(2, false, v);
    fs::current_path(previous_);
  }

  static double Along(const Element* mark, const SeamLine& l, int16_t size) {
    return notchwork::Along(mark, l, size, kSizeShift);
  }

  int16_t record_ = 0;
  int16_t marks_[2] = {};
};

TEST_F(NotchGroupEndToEnd, APairOfSeamsShiftsTheSecondSeamsMarksInEverySize) {
  PatternMake(2);
  PairSettingsWrite();
  ASSERT_EQ(Run("notch_pair.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const Element& pair = records[1].blocks == 2 ? records[1] : records[0];
  ASSERT_EQ(pair.blocks, 2);
  const notches::NotchDefBlock b1 = Block(pair, 0), b2 = Block(pair, 1);
  ASSERT_EQ(b1.forwardCount, 2);
  ASSERT_EQ(b2.forwardCount, 2);
  for (int16_t size = 1; size <= 4; ++size) {
    SCOPED_TRACE(size);
    auto at = [&](int16_t m) { return size == 1 ? Find(all, m) : CopyIn(all, m, size); };
    EXPECT_NEAR(Along(at(b1.forward[0]), kA, size), 10, 1e-3);
    EXPECT_NEAR(Along(at(b1.forward[1]), kA, size), 20, 1e-3);
    EXPECT_NEAR(Along(at(b2.forward[0]), kB, size), 10.25, 1e-3);
    EXPECT_NEAR(Along(at(b2.forward[1]), kB, size), 20.5, 1e-3);
  }
  // The form showed the ease row starting at the difference of the lengths.
  fs::current_path(programrun::SettingsFolderOf(home_));
  notches::NotchMultiValues v;
  EXPECT_EQ(notches::NotchMultiFormRead(2, false, v), 0);
  fs::current_path(previous_);
  EXPECT_NEAR(v.floats[16], 1.0f, 1e-4);
}

TEST_F(NotchGroupEndToEnd, EditingASpacingRewritesTheMarksInPlaceKeepingEachCopysEase) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_edit.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].number, record_);
  const notches::NotchDefBlock b = Block(records[0], 0);
  ASSERT_EQ(b.forwardCount, 2);
  EXPECT_EQ(b.forward[0], marks_[0]);
  EXPECT_EQ(b.forward[1], marks_[1]);
  EXPECT_FLOAT_EQ(b.forwardSpacing[1], 6);
  const double expected[5][2] = {{}, {10, 16}, {10.5, 16.5}, {10, 16}, {10, 16}};
  for (int16_t size = 1; size <= 4; ++size)
    for (int k = 0; k < 2; ++k) {
      const Element* m = size == 1 ? Find(all, marks_[k]) : CopyIn(all, marks_[k], size);
      EXPECT_NEAR(Along(m, kC, size), expected[size][k], 1e-3) << size << " " << k;
    }
  EXPECT_EQ(OfKind(all, notches::kNotchMarkKind).size(), 8u);
}

TEST_F(NotchGroupEndToEnd, AZeroSpacingMakesANewRecordAndTheOldMarksGo) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_edit_zero.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0].number, record_);
  EXPECT_EQ(Find(all, marks_[0]), nullptr);
  EXPECT_EQ(Find(all, marks_[1]), nullptr);
  const notches::NotchDefBlock b = Block(records[0], 0);
  ASSERT_EQ(b.forwardCount, 1);
  EXPECT_EQ(b.backwardCount, 0);
  for (int16_t size = 1; size <= 4; ++size) {
    const Element* m = size == 1 ? Find(all, b.forward[0]) : CopyIn(all, b.forward[0], size);
    EXPECT_NEAR(Along(m, kC, size), 10, 1e-3) << size;
  }
  EXPECT_EQ(OfKind(all, notches::kNotchMarkKind).size(), 4u);
}

TEST_F(NotchGroupEndToEnd, AGradedCopyOpensTheEaseFormAndOnlyItsEditedSizeMoves) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_ease.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const double expected[5][2] = {{}, {10, 15}, {10.5, 15.5}, {10.75, 15.75}, {10, 15}};
  for (int16_t size = 1; size <= 4; ++size)
    for (int k = 0; k < 2; ++k) {
      const Element* m = size == 1 ? Find(all, marks_[k]) : CopyIn(all, marks_[k], size);
      EXPECT_NEAR(Along(m, kC, size), expected[size][k], 1e-3) << size << " " << k;
    }
  const Element* copy = CopyIn(all, marks_[0], 3);
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(notchwork::Body(*copy).ease, 0.75f, 1e-5);
}

TEST_F(NotchGroupEndToEnd, RegeneratingPutsAMarkBackOnItsSeam) {
  PatternMake(2, true);
  ASSERT_EQ(Run("notch_regenerate.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  EXPECT_NEAR(Along(Find(all, marks_[1]), kC, 1), 15, 1e-3);
  EXPECT_NEAR(Along(CopyIn(all, marks_[0], 2), kC, 2), 10.5, 1e-3);
}

TEST_F(NotchGroupEndToEnd, MovingABlockThroughAGradedCopyFollowsTheFollowMode) {
  for (int16_t follow : {2, 1}) {
    SCOPED_TRACE(follow);
    if (follow == 1) {
      TearDown();
      SetUp();
    }
    PatternMake(follow);
    ASSERT_EQ(Run("notch_move.txt"), 0);
    const std::vector<Element> all = notchwork::WorkElements(home_);
    const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
    ASSERT_EQ(records.size(), 1u);
    const notches::NotchDefBlock b = Block(records[0], 0);
    ASSERT_EQ(b.chainCount, 1);
    EXPECT_NE(Find(all, b.chain[0]), nullptr);
    EXPECT_EQ(Find(all, b.chain[0])->rec[1], kD.a.y);
    const SeamLine& on = follow == 2 ? kD : kC;
    const double first[5] = {0, 10, 10.5, 10, 10};
    for (int16_t size = 1; size <= 4; ++size) {
      const Element* m = size == 1 ? Find(all, marks_[0]) : CopyIn(all, marks_[0], size);
      EXPECT_NEAR(Along(m, on, size), first[size], 1e-3) << size;
    }
  }
}

TEST_F(NotchGroupEndToEnd, ACrossingLineNotchSitsOnTheCrossingInEverySize) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_crossing.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const notches::NotchDefBlock b = Block(records.back(), 0);
  EXPECT_EQ(b.Subtype(), notches::kNotchSubtypeCrossing);
  ASSERT_EQ(b.forwardCount, 1);
  for (int16_t size = 1; size <= 4; ++size) {
    const Element* m = size == 1 ? Find(all, b.forward[0]) : CopyIn(all, b.forward[0], size);
    ASSERT_NE(m, nullptr) << size;
    EXPECT_NEAR(Along(m, kF, size), 15, 1e-3) << size;
    EXPECT_NEAR(notchwork::Body(*m).endA.y, 71, 1e-3) << size;
  }
}

TEST_F(NotchGroupEndToEnd, ACornerNotchPickedBeyondTheCrossingTakesSideFlagMinusOne) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_corner.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const notches::NotchDefBlock b = Block(records.back(), 0);
  EXPECT_EQ(b.Subtype(), notches::kNotchSubtypeCorner);
  EXPECT_EQ(b.forward[2], -1);
  EXPECT_EQ(b.forward[3], 1);
  ASSERT_EQ(b.forwardCount, 1);
  const Element* m = Find(all, b.forward[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(notchwork::Body(*m).seam.x, 20, 1e-3);
  EXPECT_NEAR(notchwork::Body(*m).seam.y, 70, 1e-3);
}

TEST_F(NotchGroupEndToEnd, ThreeSeamsMakeNoGroup) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_three_seams.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  EXPECT_EQ(OfKind(all, notches::kNotchDefKind).size(), 1u);
  EXPECT_EQ(OfKind(all, notches::kNotchMarkKind).size(), 8u);
}

}  // namespace
}  // namespace notch_group_e2e_cases
}  // namespace shell
