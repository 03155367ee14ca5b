// End-to-end runs of the notch commands that turn marks into groups, copy
// elements with their groups, release marks and check the notches: a
// pattern opened from the command line holds, in size 1 with graded copies
// in sizes 2 to 4 (65 units to the right per size), a seam A 40 long with
// three traced lines across it (5 and 12 from its start, 4 from its end), a
// seam C with a one-block group of forward marks, and three plain lines.
// The scripts of notches/tests/e2e pick at measured pixels (about 5.28
// pixels a unit, (5,10) at (105,544)), answer the forms and quit without
// saving; the work file left behind is read with the store library.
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
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "shell/commands/command_table.h"
#include "shell/tests/notch_work_elements.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace shell {
namespace notch_marks_e2e_cases {
namespace {

namespace fs = std::filesystem;
using geometry::PointF;
using notchwork::Block;
using notchwork::CopyIn;
using notchwork::Element;
using notchwork::Find;
using notchwork::OfKind;

constexpr float kSizeShift = 65.0f;

using notchwork::SeamLine;
const SeamLine kA{{5, 10}, {45, 10}};
const SeamLine kC{{5, 35}, {35, 35}};
// Traced lines across seam A, 2 long.
const float kTracedAt[3] = {10, 17, 41};
// Three plain lines (2, 5 and 3 long) for the notch check.
const SeamLine kPlain[3] = {{{10, 55}, {12, 55}}, {{10, 58}, {15, 58}}, {{10, 61}, {13, 61}}};

class NotchMarksEndToEnd : public notchwork::NotchScriptTest {
 protected:
  NotchMarksEndToEnd() : NotchScriptTest("notchmarks", "notch") {}

  // The line in size 1 and its copies in sizes 2 to `last`; the base number.
  static int16_t Graded(const SeamLine& l, int16_t last = 4) {
    return notchwork::LineInSizesStore(l, kSizeShift, last);
  }

  // home/patterns/notch.pan with seam C's group of `marks` forward marks 5
  // apart from 10 (strokes 2 below, 3 above, follow mode 2).
  void PatternMake(int marks) {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    Graded(kA);
    for (float x : kTracedAt) Graded(SeamLine{{x, 9}, {x, 11}});
    const int16_t c = Graded(kC);
    for (const SeamLine& l : kPlain) Graded(l, 2);
    record_ = notchwork::ForwardGroupMake(c, marks, 2);
    ASSERT_GT(record_, 0);
    notches::NotchRecord r;
    ASSERT_TRUE(notches::NotchRecordRead(record_, r));
    for (int i = 0; i < marks; ++i) marks_.push_back(r.blocks[0].forward[i]);
    store::ValueHeapControl(store::kHeapClose);
    store::DrawAttrsCurrent().size = 1;
    PatternSave(-5, -5, 126, 84);
  }

  static double Along(const Element* mark, const SeamLine& l, int16_t size) {
    return notchwork::Along(mark, l, size, kSizeShift);
  }
  // Lines of the size lying across x (in the size's place) from y0 to y1.
  static int LinesAcross(const std::vector<Element>& all, float x, int16_t size) {
    const float dx = kSizeShift * static_cast<float>(size - 1);
    int found = 0;
    for (const Element& e : OfKind(all, store::kKindLine))
      if (e.size == size && std::fabs(e.rec[0] - (x + dx)) < 1e-3 &&
          std::fabs(e.rec[2] - (x + dx)) < 1e-3)
        ++found;
    return found;
  }

  int16_t record_ = 0;
  std::vector<int16_t> marks_;
};

TEST_F(NotchMarksEndToEnd, ReleasingTheSecondMarkLeavesLinesAndTheThirdInPlace) {
  PatternMake(3);
  ASSERT_EQ(Run("notch_release.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  EXPECT_EQ(Find(all, marks_[1]), nullptr);
  for (int16_t size = 1; size <= 4; ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(LinesAcross(all, 20, size), 1);
    EXPECT_EQ(size == 1 ? nullptr : CopyIn(all, marks_[1], size), nullptr);
    const Element* third = size == 1 ? Find(all, marks_[2]) : CopyIn(all, marks_[2], size);
    EXPECT_NEAR(Along(third, kC, size), 20, 1e-3);
  }
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  const notches::NotchDefBlock b = Block(records[0], 0);
  ASSERT_EQ(b.forwardCount, 2);
  EXPECT_EQ(b.forward[1], marks_[2]);
  EXPECT_NEAR(b.forwardSpacing[1], 10, 1e-4);
}

TEST_F(NotchMarksEndToEnd, ACopiedGroupGetsARecordOfItsCopies) {
  PatternMake(2);
  ASSERT_EQ(Run("notch_copy.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const Element& copy = records[0].number == record_ ? records[1] : records[0];
  const notches::NotchDefBlock b = Block(copy, 0);
  ASSERT_EQ(b.chainCount, 1);
  ASSERT_EQ(b.forwardCount, 2);
  const SeamLine moved{{kC.a.x, kC.a.y - 30}, {kC.b.x, kC.b.y - 30}};
  const Element* chain = Find(all, b.chain[0]);
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->master, chain->number);
  EXPECT_NEAR(chain->rec[1], moved.a.y, 0.05);
  for (int k = 0; k < 2; ++k) {
    const Element* m = Find(all, b.forward[k]);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->number, marks_[static_cast<size_t>(k)]);
    EXPECT_EQ(m->master, m->number);
    EXPECT_EQ(m->owner, copy.number);
    EXPECT_NEAR(notchwork::Body(*m).seam.y, moved.a.y, 0.05);
  }
}

TEST_F(NotchMarksEndToEnd, TracedLinesBecomeOneGroupInEverySize) {
  PatternMake(1);
  ASSERT_EQ(Run("notch_from_marks.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  const std::vector<Element> records = OfKind(all, notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const Element& made = records[0].number == record_ ? records[1] : records[0];
  const notches::NotchDefBlock b = Block(made, 0);
  ASSERT_EQ(b.forwardCount, 2);
  ASSERT_EQ(b.backwardCount, 1);
  EXPECT_NEAR(b.forwardSpacing[0], 5, 1e-3);
  EXPECT_NEAR(b.forwardSpacing[1], 7, 1e-3);
  EXPECT_NEAR(b.backwardSpacing[0], 4, 1e-3);
  const double at[3] = {5, 12, 36};
  const int16_t marks[3] = {b.forward[0], b.forward[1], b.backward[0]};
  for (int16_t size = 1; size <= 4; ++size) {
    SCOPED_TRACE(size);
    for (int k = 0; k < 3; ++k) {
      const Element* m = size == 1 ? Find(all, marks[k]) : CopyIn(all, marks[k], size);
      EXPECT_NEAR(Along(m, kA, size), at[k], 1e-3) << k;
    }
    for (float x : kTracedAt) EXPECT_EQ(LinesAcross(all, x, size), 0) << x;
  }
}

TEST_F(NotchMarksEndToEnd, TheCheckSetsSegmentSymbolsSizeBySize) {
  PatternMake(1);
  ASSERT_EQ(Run("notch_check.txt"), 0);
  const std::vector<Element> all = notchwork::WorkElements(home_);
  // Held here: `found` points into it after the loop.
  const std::vector<Element> lines = OfKind(all, store::kKindLine);
  for (int16_t size = 1; size <= 2; ++size) {
    SCOPED_TRACE(size);
    const float dx = kSizeShift * static_cast<float>(size - 1);
    for (int k = 0; k < 3; ++k) {
      const Element* found = nullptr;
      for (const Element& e : lines)
        if (e.size == size && std::fabs(e.rec[0] - (kPlain[k].a.x + dx)) < 1e-3 &&
            std::fabs(e.rec[1] - kPlain[k].a.y) < 1e-3)
          found = &e;
      ASSERT_NE(found, nullptr) << k;
      EXPECT_EQ(found->ownerCode, 4) << k;
      EXPECT_EQ(found->owner, k == 1 ? 0 : 1) << k;  // the longest is main
    }
  }
}

}  // namespace
}  // namespace notch_marks_e2e_cases
}  // namespace shell
