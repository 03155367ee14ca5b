// Grading correction on a small piece drafted in size 3 and copied into
// sizes 2 and 4 without ties: the ties that the commands make are worked
// out by hand from the copies' ends.
#include "grading/run/grading_correction.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grading/tests/graded_piece.h"
#include "grading/tests/element_ref.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace {

using grading::GradingModify;

class GradingCorrectionTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    input_.sizeChoose = [this](int16_t) { return chosen_; };
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return 1;
    };
    input_.boxPick = [this](int16_t, store::ValueHandle, store::ValueHandle) {
      return List(inBox_);
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::GradingModifyStateReset();
    WorkValueTest::TearDown();
  }

  static store::ValueHandle Ref(int16_t n) { return gradingtest::ElementRef(n); }
  static store::ValueHandle List(const std::vector<int16_t>& elements) {
    std::vector<store::ValueHandle> refs;
    for (int16_t n : elements) refs.push_back(Ref(n));
    return store::ValueListAppendArray({}, refs.data(), static_cast<int>(refs.size()));
  }
  static store::ValueHandle TwoPoints() {
    auto point = [](float x, float y) {
      const store::ValueRecord r = store::ValueRecordFromPoint(x, y);
      return store::ValueAppend(store::kValuePoint, 0, 1, r.data(), 1);
    };
    return store::ValueListCombine(point(-1, -1), point(20, 20));
  }
  static int16_t GroupOf(int16_t n) {
    int16_t g = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &g);
    return g;
  }
  static void GroupSet(int16_t n, int16_t g) {
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &g);
  }

  // Size 3: A (0,0)-(10,0), B (0,0)-(0,10); size 2 the same at 9; size 4
  // at 11 with B drawn the other way round.
  void PieceMake() {
    a3_ = gradingtest::Line(0, 0, 10, 0, 3);
    b3_ = gradingtest::Line(0, 0, 0, 10, 3);
    a2_ = gradingtest::Line(0, 0, 9, 0, 2);
    b2_ = gradingtest::Line(0, 0, 0, 9, 2);
    a4_ = gradingtest::Line(0, 0, 11, 0, 4);
    b4_ = gradingtest::Line(0, 11, 0, 0, 4);
    for (int16_t n : All()) GroupSet(n, 0);
  }
  std::vector<int16_t> All() const { return {a3_, b3_, a2_, b2_, a4_, b4_}; }
  void ExpectTied() {
    for (int16_t n : {a3_, a2_, a4_}) EXPECT_EQ(GroupOf(n), a3_) << n;
    for (int16_t n : {b3_, b2_, b4_}) EXPECT_EQ(GroupOf(n), b3_) << n;
  }

  storetest::InputDouble input_;
  int16_t chosen_ = 3;
  std::vector<std::string> boxes_;
  std::vector<int16_t> inBox_;
  int16_t a3_ = 0, b3_ = 0, a2_ = 0, b2_ = 0, a4_ = 0, b4_ = 0;
};

TEST_F(GradingCorrectionTest, StartBuildsTheBlockBySize) {
  PieceMake();
  ASSERT_EQ(GradingModify(1, {}), 0);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOn);
  const grading::GradedVariantTables& t = grading::GradedVariantTablesGet();
  EXPECT_EQ(t.sizes, (std::vector<int16_t>{2, 3, 4}));
  EXPECT_EQ(t.reference, 3);
  EXPECT_EQ(t.total, 6);
  grading::GradedVariantEntry e;
  grading::GradedVariantBlockIo(grading::kBlockRead, 4, 2, &e);
  EXPECT_EQ(e.element, b4_);
  EXPECT_EQ(e.kind, store::kKindLine);
  EXPECT_FLOAT_EQ(e.start.y, 11.0f);
  EXPECT_FLOAT_EQ(e.end.y, 0.0f);
  EXPECT_FLOAT_EQ(e.box.ymax, 11.0f);
  // Entries past a section are neither read nor written.
  grading::GradedVariantEntry none;
  none.element = -5;
  grading::GradedVariantBlockIo(grading::kBlockRead, 4, 3, &none);
  EXPECT_EQ(none.element, -5);
  EXPECT_EQ(GradingModify(6, {}), 0);
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  EXPECT_FALSE(grading::GradedVariantTablesGet().open);
}

TEST_F(GradingCorrectionTest, RefusalsLeaveTheModeAsItWas) {
  gradingtest::Line(0, 0, 10, 0, 3);
  gradingtest::Line(0, 0, 0, 10, 3);
  EXPECT_EQ(GradingModify(1, {}), 1) << "one size only";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("fewer than two sizes"), std::string::npos) << boxes_[0];
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  gradingtest::Line(0, 0, 10, 0, 4);
  chosen_ = 0;  // the size choice abandoned
  EXPECT_EQ(GradingModify(1, {}), 1);
  EXPECT_EQ(boxes_.size(), 1u);
  chosen_ = 7;  // a size without elements
  EXPECT_EQ(GradingModify(1, {}), 1);
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[1].find("no elements"), std::string::npos) << boxes_[1];
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionOff);
  // Commands 2 to 5 with correction off, and any while the check runs.
  EXPECT_EQ(GradingModify(3, List({1})), 1);
  grading::GradingCorrectionMode() = grading::kCorrectionCheck;
  EXPECT_EQ(GradingModify(1, {}), 1);
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[2], "Grading correction: End the duplicate check first.");
  EXPECT_EQ(grading::GradingCorrectionMode(), grading::kCorrectionCheck);
}

TEST_F(GradingCorrectionTest, TiePickedMendsAWrongTieInOneStep) {
  PieceMake();
  ASSERT_EQ(GradingModify(1, {}), 0);
  ASSERT_EQ(GradingModify(3, List(All())), 0);
  ExpectTied();
  // A wrong tie: size 4's copies swapped between the groups.
  GroupSet(a4_, b3_);
  GroupSet(b4_, a3_);
  ASSERT_EQ(GradingModify(1, {}), 0);
  ASSERT_EQ(GradingModify(3, List(All())), 0);
  ExpectTied();
  // The same elements again: untied and tied again to the same groups.
  ASSERT_EQ(GradingModify(3, List(All())), 0);
  ExpectTied();
  EXPECT_EQ(GradingModify(3, {}), 1) << "nothing picked";
}

TEST_F(GradingCorrectionTest, BoxTiesOnlyLooseElementsAndCutLoose) {
  PieceMake();
  ASSERT_EQ(GradingModify(1, {}), 0);
  ASSERT_EQ(GradingModify(3, List(All())), 0);
  // Cut A3 and A2 loose by picks, B2 by a box.
  ASSERT_EQ(GradingModify(5, List({a3_, a2_})), 0);
  inBox_ = {b2_};
  ASSERT_EQ(GradingModify(4, TwoPoints()), 0);
  for (int16_t n : {a3_, a2_, b2_}) EXPECT_EQ(GroupOf(n), 0) << n;
  EXPECT_EQ(GroupOf(a4_), a3_) << "cut loose leaves the other copies' groups";
  EXPECT_EQ(GradingModify(4, List({a3_})), 1) << "a box needs two points";
  // A box over everything ties the loose ones only: A4 keeps its group, B3
  // (still tied) is no anchor, so B2 stays loose.
  inBox_ = All();
  ASSERT_EQ(GradingModify(2, TwoPoints()), 0);
  EXPECT_EQ(GroupOf(a3_), a3_);
  EXPECT_EQ(GroupOf(a2_), a3_);
  EXPECT_EQ(GroupOf(a4_), a3_);
  EXPECT_EQ(GroupOf(b2_), 0);
  EXPECT_EQ(GroupOf(b4_), b3_);
}

TEST_F(GradingCorrectionTest, KindsThatMatch) {
  // Size 3: an open arc and a line; size 2: a curve along the arc and a
  // curve along the line. The arc takes its curve; the line never a curve.
  const int16_t arc = gradingtest::Arc(0, 0, 10, 0, 90, 3);
  const int16_t line = gradingtest::Line(20, 0, 30, 0, 3);
  const int16_t bow = gradingtest::Curve({{9, 0}, {6.36f, 6.36f}, {0, 9}}, 2);
  const int16_t straight = gradingtest::Curve({{19, 0}, {24, 0}, {28, 0}}, 2);
  for (int16_t n : {arc, line, bow, straight}) GroupSet(n, 0);
  ASSERT_EQ(GradingModify(1, {}), 0);
  ASSERT_EQ(GradingModify(3, List({arc, line, bow, straight})), 0);
  EXPECT_EQ(GroupOf(bow), arc);
  EXPECT_EQ(GroupOf(arc), arc);
  EXPECT_EQ(GroupOf(straight), 0);
  EXPECT_EQ(GroupOf(line), 0) << "a reference element that got no copy stays loose";
}

}  // namespace
