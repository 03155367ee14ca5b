// Notch groups made from the notch form on a three-line seam with graded
// copies in sizes 2 to 5: the record, the master marks and their copies at
// the nominal places, the ease measured back and re-placed; the lone mark
// between two lines; the refusals of the notch command.
#include "notches/notch_create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "display/panels/panel_dialog.h"
#include "notches/notch_command.h"
#include "notches/notch_graded.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_fixture.h"
#include "store/screen_services.h"

namespace notchtest {
namespace {

std::vector<std::string>& Warnings() {
  static std::vector<std::string> shown;
  return shown;
}

class NotchCreateTest : public NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    display::PanelDialogScriptReset();
    Warnings().clear();
    notches::NotchWarningHandlerSet([](const char* key) { Warnings().push_back(key); });
  }
  void TearDown() override {
    notches::NotchWarningHandlerSet(nullptr);
    display::PanelDialogScriptReset();
    NotchTest::TearDown();
  }

  // The notch form answered OK with these spacings, strokes 0.3 (other
  // side) and 0.5 (clicked side), follow mode 2, mark code 4.
  static void FormAnswers(const float spacings[5], int16_t subtype = 1) {
    display::PanelDialogAnswer a;
    a.form = "sys$ajr1";
    a.item = 1;
    for (int i = 0; i < 5; ++i) a.numbers.push_back({1 + i, spacings[i]});
    a.numbers.push_back({8, 0.3f});
    a.numbers.push_back({9, 0.5f});
    a.numbers.push_back({10, 4});
    a.choices = {{0, 2}, {1, 3}, {2, 2}, {3, 1}, {4, subtype}};
    display::PanelDialogScriptPush(a);
  }

  // Notch command 1 on the seam's size-1 chain, the reference point below
  // its start: the form's answers must be pushed first.
  static int16_t SeamGroupRun(const Seam& seam) {
    return notches::NotchCommandRun(
        1,
        std::array<store::ValueHandle, 4>{Chain(seam, 1), geometry::PointValueMake(3, -2)}.data());
  }

  // Notch command 2: a lone mark on the seam's size-1 chain between lines l1
  // and l2, picked on them at x1 and x2 (y 1), the form answered with the
  // offset and strokes 0.2 and 0.4.
  static int16_t BetweenLinesRun(const Seam& seam, int16_t l1, float x1, int16_t l2, float x2,
                                 float offset, PointF reference) {
    display::PanelDialogAnswer a;
    a.form = "sys$ajr2";
    a.item = 1;
    a.numbers = {{0, offset}, {1, 0.2f}, {2, 0.4f}};
    display::PanelDialogScriptPush(a);
    const store::ValueHandle lines =
        store::ValueListCombine(geometry::ElementRefValueMake(1, 0, l1, x1, 1),
                                geometry::ElementRefValueMake(1, 0, l2, x2, 1));
    const store::ValueHandle v[4] = {Chain(seam, 1), lines,
                                     geometry::PointValueMake(reference.x, reference.y)};
    return notches::NotchCommandRun(2, v);
  }

  const std::vector<PointF> corners_{{0, 0}, {10, 0}, {10, 8}, {4, 16}};
};

TEST_F(NotchCreateTest, AGroupGetsItsRecordMarksAndCopiesInEveryGradedSize) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3, 4, 5});
  const float spacings[5] = {5, 3, 0, 2, 4};
  FormAnswers(spacings);
  ASSERT_EQ(SeamGroupRun(seam), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(records[0], r));
  const notches::NotchDefBlock& b = r.blocks[0];
  EXPECT_EQ(r.blockCount, 1);
  EXPECT_EQ(b.blockCount, 1);
  EXPECT_EQ(b.blockNumber, 1);
  EXPECT_EQ(b.chainCount, 3);
  EXPECT_EQ(b.followMode, 2);
  EXPECT_EQ(b.markCode, 4);
  ASSERT_EQ(b.forwardCount, 2);
  ASSERT_EQ(b.backwardCount, 2);
  EXPECT_FLOAT_EQ(b.forwardSpacing[1], 3);
  EXPECT_FLOAT_EQ(b.backwardSpacing[0], 4);
  const std::vector<int16_t> masters{b.forward[0], b.forward[1], b.backward[0], b.backward[1]};
  const std::vector<double> nominal{5, 8, -4, -6};  // negative: from the end
  for (size_t k = 0; k < masters.size(); ++k) {
    const notches::NotchEntry e = Entry(masters[k]);
    EXPECT_EQ(e.ownerCode, 33);
    EXPECT_EQ(e.owner, records[0]);
    EXPECT_EQ(e.master, masters[k]);
    EXPECT_EQ(e.size, 1);
    EXPECT_EQ(Body(masters[k]).headSize, 2);
    EXPECT_EQ(Body(masters[k]).headShape, 2);
    for (int16_t size = 2; size <= 5; ++size) {
      SCOPED_TRACE(::testing::Message() << "mark " << k << " size " << size);
      const std::vector<int16_t> copies = notches::NotchCopiesOf(masters[k], size);
      ASSERT_EQ(copies.size(), 1u);
      const notches::NotchEntry c = Entry(copies[0]);
      EXPECT_EQ(c.ownerCode, 33);
      EXPECT_EQ(c.owner, 0);
      const notches::NotchMarkBody body = Body(copies[0]);
      EXPECT_FLOAT_EQ(body.ease, 0);
      const std::vector<PointF> p = Scaled(corners_, Scale(size));
      const double at = nominal[k] >= 0 ? nominal[k] : PolyLength(p) + nominal[k];
      const PointF s = At(p, at);
      EXPECT_NEAR(body.seam.x, s.x, 1e-3);
      EXPECT_NEAR(body.seam.y, s.y, 1e-3);
      EXPECT_NEAR(geometry::PointDistanceF(body.endA, body.seam), 0.5, 1e-3);
    }
  }
  // Nothing else: four masters and sixteen copies.
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 20u);

  // Copies at their nominal places measure ease 0; the second forward copy
  // of size 3 moved 0.5 further measures 0.5, the others 0.
  float row[notches::kEaseRow];
  ASSERT_EQ(notches::NotchPositionsMeasure(records[0], 3, row), 0);
  for (float e : row) EXPECT_NEAR(e, 0, 1e-3);
  const int16_t moved = notches::NotchCopiesOf(masters[1], 3)[0];
  notches::NotchMarkBody body = Body(moved);
  const std::vector<PointF> p3 = Scaled(corners_, Scale(3));
  const PointF to = At(p3, 8 + 0.5);
  const float dx = to.x - body.seam.x, dy = to.y - body.seam.y;
  for (PointF* q : {&body.endA, &body.endB, &body.seam}) q->x += dx, q->y += dy;
  ASSERT_EQ(notches::NotchMarkRewrite(moved, body), 0);
  ASSERT_EQ(notches::NotchPositionsMeasure(records[0], 3, row), 0);
  for (int i = 0; i < notches::kEaseRow; ++i) EXPECT_NEAR(row[i], i == 1 ? 0.5 : 0, 1e-3) << i;

  // The seam copy of size 4 lengthened at its end: re-placing with an ease
  // puts each copy at its nominal spacing plus that ease.
  const int16_t last = seam.lines.at(4)[2];
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, last, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  const std::vector<PointF> p4 = Scaled(corners_, Scale(4));
  std::vector<PointF> longer = p4;
  longer[3] = PointF{p4[3].x - 0.6f * 2, p4[3].y + 0.8f * 2};
  sc.rec[2] = longer[3].x;
  sc.rec[3] = longer[3].y;
  int16_t n = last;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux), 0);
  const float ease[notches::kEaseRow] = {0.25f, 0.5f, 0, 0, -1};
  ASSERT_EQ(notches::NotchMarksPlace(0, 4, records[0], ease), 0);
  const double total = PolyLength(longer);
  const struct {
    int16_t master;
    double at;
  } placed[] = {
      {masters[0], 5.25}, {masters[1], 8.75}, {masters[2], total - 3}, {masters[3], total - 5}};
  for (const auto& e : placed) {
    const PointF s = At(longer, e.at);
    const notches::NotchMarkBody m = Body(notches::NotchCopiesOf(e.master, 4)[0]);
    EXPECT_NEAR(m.seam.x, s.x, 1e-3) << e.at;
    EXPECT_NEAR(m.seam.y, s.y, 1e-3) << e.at;
  }
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 20u) << "re-placing makes no new copies";
}

TEST_F(NotchCreateTest, CancellingTheFormKeepsNothingButItsValues) {
  const Seam seam = MakeSeam(corners_, {1});
  display::PanelDialogAnswer a;
  a.form = "sys$ajr1";
  a.item = 2;
  a.numbers = {{1, 7.5f}};
  display::PanelDialogScriptPush(a);
  EXPECT_EQ(notches::NotchSeamCreateRun(Chain(seam, 1), geometry::PointValueMake(3, -2)), 1);
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
  notches::NotchFormValues v;
  ASSERT_EQ(notches::NotchSeamFormRead(v), 0);
  EXPECT_FLOAT_EQ(v.floats[1], 7.5f);
}

// OK with both strokes 0 brings the form back with the notice why; once
// the lengths are given and the group is made, the notice is gone from the
// prompt line.
TEST_F(NotchCreateTest, TheStrokesNoticeGoesOnceTheFormIsAnsweredAgain) {
  static std::vector<std::string> told;
  told.clear();
  store::NoticeTellerSet([](const char* text) { told.push_back(text != nullptr ? text : ""); });
  const Seam seam = MakeSeam(corners_, {1});
  display::PanelDialogAnswer zero;
  zero.form = "sys$ajr1";
  zero.item = 1;
  zero.numbers = {{1, 5}, {8, 0}, {9, 0}};
  display::PanelDialogScriptPush(zero);
  const float spacings[5] = {5, 3, 0, 2, 4};
  FormAnswers(spacings);
  EXPECT_EQ(notches::NotchSeamCreateRun(Chain(seam, 1), geometry::PointValueMake(3, -2)), 0);
  store::NoticeTellerSet(nullptr);
  EXPECT_EQ(OfKind(notches::kNotchDefKind).size(), 1u) << "the group made on the second answer";
  ASSERT_EQ(told.size(), 2u) << "told once, then taken away";
  EXPECT_EQ(told.back(), "");
  EXPECT_STREQ(store::NoticeLast(), "");
}

TEST_F(NotchCreateTest, AnElevenElementChainIsRefused) {
  std::vector<PointF> corners;
  for (int i = 0; i <= 11; ++i) corners.push_back(PointF{static_cast<float>(i), 0});
  const Seam seam = MakeSeam(corners, {1});
  const float spacings[5] = {1, 0, 0, 0, 0};
  FormAnswers(spacings);
  EXPECT_EQ(SeamGroupRun(seam), 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"aijchk16"});
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
}

TEST_F(NotchCreateTest, MissingInputsAndOtherSubcommands) {
  const store::ValueHandle none[4] = {};
  const int told = store::NotAvailableCount();
  EXPECT_EQ(notches::NotchCommandRun(1, none), 1);
  EXPECT_EQ(notches::NotchCommandRun(2, none), 1);
  EXPECT_EQ(notches::NotchCommandRun(19, none), 0);
  EXPECT_EQ(store::NotAvailableCount(), told);
  // Notch rates without the window's size choice ends at once; every
  // subcommand is built, none tells the user it is not available.
  EXPECT_EQ(notches::NotchCommandRun(7, none), 1);
  EXPECT_EQ(store::NotAvailableCount(), told);
  const struct {
    int16_t item, code;
  } items[] = {{15, 1}, {22, 2}, {13, 3}, {23, 4}, {28, 5}, {39, 16}, {44, 17}, {45, 18}, {14, 0}};
  for (const auto& i : items) EXPECT_EQ(notches::NotchSubcommandOfItem(i.item), i.code) << i.item;
}

TEST_F(NotchCreateTest, AMarkBetweenTwoLinesLiesMidwayPlusTheOffset) {
  const Seam seam = MakeSeam({{0, 0}, {8, 0}, {20, 0}}, {1});
  const int16_t l1 = Line({10, -2}, {10, 2});
  const int16_t l2 = Line({14, -2}, {14, 2});
  ASSERT_EQ(BetweenLinesRun(seam, l1, 10, l2, 14, 0.5f, {12, 3}), 0);
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  const std::vector<int16_t> marks = OfKind(notches::kNotchMarkKind);
  ASSERT_EQ(marks.size(), 1u);
  const notches::NotchMarkBody m = Body(marks[0]);
  EXPECT_NEAR(m.seam.x, 12.5, 1e-4);
  EXPECT_NEAR(m.seam.y, 0, 1e-4);
  EXPECT_NEAR(m.endA.y, 0.4, 1e-4) << "end A on the clicked side";
  EXPECT_NEAR(m.endB.y, -0.2, 1e-4);
  EXPECT_EQ(m.markCode, 1);
  EXPECT_EQ(Entry(marks[0]).ownerCode, 0);
}

// The turn of a group's marks goes to their copies in the sizes, and to
// nothing made later: a lone mark placed after a turned group was re-placed
// lies square to its seam.
TEST_F(NotchCreateTest, AGroupsTurnGoesToItsCopiesAndNotToALaterMark) {
  const Seam seam = MakeSeam(corners_, {1, 2});
  const float spacings[5] = {5, 0, 0, 0, 0};
  FormAnswers(spacings);
  ASSERT_EQ(SeamGroupRun(seam), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(records[0], r));
  const int16_t master = r.blocks[0].forward[0];
  notches::NotchMarkBody turned = Body(master);
  turned.angle = 30;
  ASSERT_EQ(notches::NotchMarkRewrite(master, turned), 0);
  // Size 2's copy taken away and placed again: it takes the master's turn.
  const int16_t old = notches::NotchCopiesOf(master, 2).at(0);
  ASSERT_EQ(store::ElementDelete(1, old), 0);
  float row[notches::kEaseRow] = {};
  ASSERT_EQ(notches::NotchMarksPlace(0, 2, records[0], row), 0);
  const std::vector<int16_t> copies = notches::NotchCopiesOf(master, 2);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_FLOAT_EQ(Body(copies[0]).angle, 30);

  const int16_t l1 = Line({2, -2}, {2, 2});
  const int16_t l2 = Line({4, -2}, {4, 2});
  const std::vector<int16_t> before = OfKind(notches::kNotchMarkKind);
  ASSERT_EQ(BetweenLinesRun(seam, l1, 2, l2, 4, 0, {3, -2}), 0);
  std::vector<int16_t> made;
  for (int16_t m : OfKind(notches::kNotchMarkKind))
    if (std::find(before.begin(), before.end(), m) == before.end()) made.push_back(m);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FLOAT_EQ(Body(made[0]).angle, 0);
}

}  // namespace
}  // namespace notchtest
