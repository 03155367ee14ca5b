// Notch groups edited and placed again: the follow-up regeneration by follow
// mode, spacings edited in the notch form (marks rewritten in place, or a
// new record when the number of marks changes), the ease form of a graded
// copy, groups of a pair and of two pairs of seams, moving a block onto
// another seam, crossing-line and corner notches, the form values read from
// a group and the ease files.
#include "notches/notch_regenerate.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "display/panels/panel_dialog.h"
#include "notches/notch_command.h"
#include "notches/notch_crossing.h"
#include "notches/notch_ease.h"
#include "notches/notch_graded.h"
#include "notches/notch_input.h"
#include "notches/notch_multi.h"
#include "notches/notch_set.h"
#include "notches/tests/notch_fixture.h"
#include "shape/tests/oracle_run.h"
#include "store/elements/element_events.h"
#include "store/files/paged_file_stamp.h"
#include "store/files/par_file.h"
#include "store/tests/input_double.h"

namespace notchtest {
namespace {

using store::ValueHandle;

// Drives notch commands and regenerations with scripted input and checks what they leave in the
// drawing. A test queues form answers, picks and points first, because the call under test
// consumes them while it runs. The results are then read back as records and mark bodies, and a
// mark's place is measured as a distance along its seam, scaled to the size in question. The
// queues and the warning list are static and shared by the tests, so SetUp empties them before
// each one.
std::deque<ValueHandle>& Picks() {
  static std::deque<ValueHandle> q;
  return q;
}
// Kept apart from the picks, so a test can fill one queue without minding in which order the
// command mixes its two kinds of prompt.
std::deque<ValueHandle>& Points() {
  static std::deque<ValueHandle> q;
  return q;
}
// Holds the message keys in the order they were raised. A test that has already run a command
// clears the list before the call whose warnings it compares.
std::vector<std::string>& Warnings() {
  static std::vector<std::string> shown;
  return shown;
}

// Takes the front entry, so answers come back in the order they were queued. An exhausted queue
// gives the empty value, which is how a test plays a user who stops picking: three queued chains
// leave a fourth prompt unanswered.
ValueHandle Next(std::deque<ValueHandle>& q) {
  if (q.empty()) return store::ValueEmpty();
  const ValueHandle v = q.front();
  q.pop_front();
  return v;
}

class NotchRegenerateTest : public NotchTest {
 protected:
  // The base fixture comes first, then the shared state is emptied, and the handlers go in last.
  // Leftover answers from an earlier test would otherwise be handed to the first prompt of this
  // one.
  void SetUp() override {
    NotchTest::SetUp();
    display::PanelDialogScriptReset();
    Picks().clear();
    Points().clear();
    Warnings().clear();
    input_.pick = [](const char*, int16_t) { return Next(Picks()); };
    // A prompt with another count gets the empty value and leaves the queue as it is, so a queued
    // point is spent on a single-point prompt.
    input_.point = [](const char*, int16_t count) {
      return count == 1 ? Next(Points()) : store::ValueEmpty();
    };
    input_.Install();
    notches::NotchWarningHandlerSet([](const char* key) { Warnings().push_back(key); });
  }
  // Undoes SetUp in reverse: the input double and the warning handler come off before the base
  // fixture is taken down.
  void TearDown() override {
    input_.Uninstall();
    notches::NotchWarningHandlerSet(nullptr);
    display::PanelDialogScriptReset();
    NotchTest::TearDown();
  }

  // A reference picked at position (0, 0). It suits calls that need just the element number; the
  // crossing and corner tests build their own references, because there the picked position
  // decides the result.
  static ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }

  storetest::InputDouble input_;

  // A one-block group on the seam from the notch command: spacings, strokes
  // 0.3 and 0.5, the follow mode given. Its record.
  int16_t GroupMake(const Seam& seam, const std::array<float, 5>& spacings, int16_t follow) {
    // The form answer has to be queued before the command runs, since the command opens the form
    // itself.
    SeamForm(spacings, follow);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // one. A failed command shows up again as record 0, or as an older record, in the caller.
    EXPECT_EQ(
        notches::NotchCommandRun(
            1, std::array<ValueHandle, 4>{Chain(seam, 1), geometry::PointValueMake(3, -2)}.data()),
        0);
    const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
    return records.empty() ? int16_t{0} : records.back();
  }
  // Fields 1 to 5 are the spacings, 8 and 9 the strokes, and choice 2 is the follow mode. Leading
  // spacings add up from the start of the seam, and one behind a zero counts back from the end:
  // {5, 3, 0, 0, 4} gives forward marks at 5 and 8 and a backward mark 4 before the end. Item 1
  // accepts the form; item 2 cancels it.
  static void SeamForm(const std::array<float, 5>& spacings, int16_t follow, int16_t item = 1) {
    display::PanelDialogAnswer a;
    a.form = "sys$ajr1";
    a.item = item;
    for (int i = 0; i < 5; ++i) a.numbers.push_back({1 + i, spacings[static_cast<size_t>(i)]});
    a.numbers.push_back({8, 0.3f});
    a.numbers.push_back({9, 0.5f});
    a.choices = {{0, 2}, {1, 1}, {2, follow}, {3, 1}, {4, 1}};
    display::PanelDialogScriptPush(a);
  }
  // A failed read is reported with the record number, and the default record is still returned, so
  // callers that index its blocks should first know that the record exists.
  static notches::NotchRecord Record(int16_t record) {
    notches::NotchRecord r;
    EXPECT_TRUE(notches::NotchRecordRead(record, r)) << record;
    return r;
  }
  // Where the copy of the mark in the size lies along the size's seam.
  double AlongIn(int16_t master, int16_t size, const std::vector<PointF>& corners) {
    // Expects exactly one copy per size and gives -1 without one, a value no distance along a seam
    // can take. The corners are scaled to the size but the result is not scaled back, so a spacing
    // of 5 reads as 5 in each size.
    const std::vector<int16_t> copies = notches::NotchCopiesOf(master, size);
    EXPECT_EQ(copies.size(), 1u) << "mark " << master << " size " << size;
    if (copies.empty()) return -1;
    return Along(Scaled(corners, Scale(size)), Body(copies[0]).seam);
  }
  // Projects the point onto each segment, held between its ends, and keeps the nearest hit plus
  // the length walked before it. On corners_ the point (10, 1) lies on the second line with t =
  // 1/8, which gives 10 + 1 = 11. Consecutive corners must differ, as d squared is a divisor. The
  // distance off the seam is not returned, so tests that push a mark sideways check its coordinate
  // as well.
  static double Along(const std::vector<PointF>& p, PointF s) {
    double best = 1e9, at = 0, walked = 0;
    for (size_t i = 0; i + 1 < p.size(); ++i) {
      const double d = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
      const double t = std::clamp(
          ((s.x - p[i].x) * (p[i + 1].x - p[i].x) + (s.y - p[i].y) * (p[i + 1].y - p[i].y)) /
              (d * d),
          0.0, 1.0);
      const double off = std::hypot(p[i].x + t * (p[i + 1].x - p[i].x) - s.x,
                                    p[i].y + t * (p[i + 1].y - p[i].y) - s.y);
      // The strict comparison lets the earlier segment win at a shared corner; both would give the
      // same distance there.
      if (off < best) best = off, at = walked + t * d;
      walked += d;
    }
    return at;
  }
  // Moves both stroke ends and the seam point together, so the stroke keeps its length and
  // direction and just its place is wrong. The ASSERT leaves this helper, not the calling test.
  static void Shift(int16_t mark, float dx, float dy) {
    notches::NotchMarkBody b = Body(mark);
    for (PointF* q : {&b.endA, &b.endB, &b.seam}) q->x += dx, q->y += dy;
    ASSERT_EQ(notches::NotchMarkRewrite(mark, b), 0);
  }

  // Three lines of length 10, 8 and 10, 28 in all. The first runs along y = 0, so a mark on it
  // that was pushed off shows directly in its y.
  const std::vector<PointF> corners_{{0, 0}, {10, 0}, {10, 8}, {4, 16}};
};

// Both modes start from the same damage, a master moved from (5, 0) to (5, 2). Mode 1 must return
// 1 and leave it at y = 2; mode 2 must return 0 and bring it back to y = 0. The expectations on
// the copies hold in both modes.
TEST_F(NotchRegenerateTest, TheFollowUpPlacesAGroupAgainOnlyInFollowMode2KeepingEachCopysEase) {
  const struct {
    int16_t follow;
    int16_t result;
    bool placed;
  } cases[] = {{1, 1, false}, {2, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "follow mode " << c.follow);
    const Seam seam = MakeSeam(corners_, {1, 2, 3});
    const int16_t record = GroupMake(seam, {5, 3, 0, 0, 4}, c.follow);
    ASSERT_GT(record, 0);
    const notches::NotchDefBlock b = Record(record).blocks[0];
    // Size 2 carries an ease of 0.5 on its first mark.
    float row[notches::kEaseRow] = {0.5f};
    // Places size 2 again with its own ease row. The ease of the first mark carries on to the next
    // one: 5 + 0.5 = 5.5, then 5.5 + 3 = 8.5.
    ASSERT_EQ(notches::NotchMarksPlace(0, 2, record, row), 0);
    Shift(b.forward[0], 0, 2);  // the master pushed off its seam
    const int16_t marks = static_cast<int16_t>(OfKind(notches::kNotchMarkKind).size());

    EXPECT_EQ(notches::NotchGroupRegenerate(notches::kRegenFollow, Ref(b.forward[0])), c.result);
    const notches::NotchMarkBody master = Body(b.forward[0]);
    EXPECT_EQ(std::fabs(master.seam.y) < 1e-3, c.placed) << master.seam.y;
    // The same element number and an unchanged mark count show that the mark was rewritten in
    // place and not deleted and made anew.
    EXPECT_EQ(Record(record).blocks[0].forward[0], b.forward[0]);
    EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), static_cast<size_t>(marks));
    EXPECT_NEAR(AlongIn(b.forward[0], 2, corners_), 5.5, 1e-3);
    EXPECT_NEAR(AlongIn(b.forward[1], 2, corners_), 8.5, 1e-3);
    EXPECT_NEAR(Body(notches::NotchCopiesOf(b.forward[0], 2)[0]).ease, 0.5f, 1e-6);
    EXPECT_NEAR(AlongIn(b.forward[0], 3, corners_), 5, 1e-3);
    // Running the fixture down and up by hand keeps this case's queues and handlers out of the
    // next one. The framework's own TearDown still meets a matching SetUp after the loop.
    TearDown();
    SetUp();
  }
}

// The number of marks decides the path. While it stays the same, the element numbers and the eases
// of the copies survive an edit; once it changes, the group is built again under another record
// and the eases are lost.
TEST_F(NotchRegenerateTest, EditingASpacingRewritesTheMarksAndAZeroSpacingMakesANewRecord) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = GroupMake(seam, {5, 3, 0, 0, 4}, 2);
  ASSERT_GT(record, 0);
  const notches::NotchDefBlock before = Record(record).blocks[0];
  float row[notches::kEaseRow] = {0.5f};
  ASSERT_EQ(notches::NotchMarksPlace(0, 2, record, row), 0);
  const std::vector<int16_t> marks = OfKind(notches::kNotchMarkKind);

  // One spacing changed: same record, same elements, each copy its ease.
  SeamForm({5, 4, 0, 0, 4}, 2);
  // An edit asks again for the point that tells the stroke side, so one has to be queued next to
  // the form answer.
  Points().push_back(geometry::PointValueMake(3, -2));
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(before.forward[1])), 0);
  EXPECT_EQ(OfKind(notches::kNotchMarkKind), marks);
  EXPECT_EQ(OfKind(notches::kNotchDefKind), std::vector<int16_t>{record});
  const notches::NotchDefBlock after = Record(record).blocks[0];
  EXPECT_FLOAT_EQ(after.forwardSpacing[1], 4);
  // 5 + 4 = 9 in the master. Size 2 adds its kept ease of 0.5 and lands on 9.5, while size 3 has
  // no ease and stays on 9.
  EXPECT_NEAR(Along(corners_, Body(before.forward[1]).seam), 9, 1e-3);
  EXPECT_NEAR(AlongIn(before.forward[0], 2, corners_), 5.5, 1e-3);
  EXPECT_NEAR(AlongIn(before.forward[1], 2, corners_), 9.5, 1e-3);
  EXPECT_NEAR(AlongIn(before.forward[1], 3, corners_), 9, 1e-3);

  // A spacing set to 0: one forward mark less, so a new record; the old
  // marks, their copies and the old record are gone.
  SeamForm({5, 0, 0, 0, 4}, 2);
  Points().push_back(geometry::PointValueMake(3, -2));
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(before.forward[0])), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0], record);
  for (int16_t m : marks) EXPECT_FALSE(Entry(m).Live()) << m;
  const notches::NotchDefBlock made = Record(records[0]).blocks[0];
  ASSERT_EQ(made.forwardCount, 1);
  ASSERT_EQ(made.backwardCount, 1);
  // Two masters and their copies in sizes 2 and 3, at the nominal places.
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 6u);
  // 5 and not 5.5: the ease that size 2 had in the old group is not carried into the new one.
  EXPECT_NEAR(AlongIn(made.forward[0], 2, corners_), 5, 1e-3);
}

// With five spacings above zero there is no gap, so all five marks count forward and the slots of
// the block are full. After the edit the last one lies at 2 + 2 + 3 + 2 + 2 = 11, past the corner
// at 10, which also tests placing across two lines.
TEST_F(NotchRegenerateTest, AFiveMarkGroupWithOneSpacingEditedKeepsItsRecord) {
  const Seam seam = MakeSeam(corners_, {1, 2});
  const int16_t record = GroupMake(seam, {2, 2, 2, 2, 2}, 2);
  ASSERT_GT(record, 0);
  const notches::NotchDefBlock before = Record(record).blocks[0];
  ASSERT_EQ(before.forwardCount, 5);
  SeamForm({2, 2, 3, 2, 2}, 2);
  Points().push_back(geometry::PointValueMake(3, -2));
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(before.forward[0])), 0);
  EXPECT_EQ(OfKind(notches::kNotchDefKind), std::vector<int16_t>{record});
  const notches::NotchDefBlock after = Record(record).blocks[0];
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after.forward[i], before.forward[i]);
  EXPECT_NEAR(Along(corners_, Body(after.forward[4]).seam), 11, 1e-3);
}

// The mark picked decides what an edit opens: a copy in another size leads to the ease form,
// without the group's own form. The group has follow mode 1, which does not hold an edit back.
TEST_F(NotchRegenerateTest, AGradedCopyOpensTheEaseFormAloneAndMovesOnlyItsSize) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3, 4});
  const int16_t record = GroupMake(seam, {5, 3, 0, 0, 0}, 1);
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // Empties the dialog log, which otherwise would still list the form that made the group when the
  // forms are compared below.
  display::PanelDialogScriptReset();
  // Sizes 2 to 5 are shown; size 3 is the second: its first mark's ease.
  display::PanelDialogAnswer a;
  a.form = "sys$aje1";
  a.item = 1;
  // Each size shown takes five fields from 8 on, so size 3, in the second row, starts at 8 + 5 =
  // 13. An ease of 0.75 there moves both its marks, to 5.75 and 8.75.
  a.numbers = {{8 + 5 + 0, 0.75f}};
  display::PanelDialogScriptPush(a);
  const int16_t copy = notches::NotchCopiesOf(b.forward[0], 3)[0];
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(copy)), 0);
  std::vector<std::string> forms;
  for (const auto& f : display::PanelDialogLog()) forms.emplace_back(f.data());
  EXPECT_EQ(forms, std::vector<std::string>{"sys$aje1"});
  EXPECT_NEAR(AlongIn(b.forward[0], 3, corners_), 5.75, 1e-3);
  EXPECT_NEAR(AlongIn(b.forward[1], 3, corners_), 8.75, 1e-3);
  EXPECT_NEAR(AlongIn(b.forward[0], 2, corners_), 5, 1e-3);
  EXPECT_NEAR(AlongIn(b.forward[0], 4, corners_), 5, 1e-3);
  EXPECT_NEAR(Body(b.forward[0]).seam.x, 5, 1e-3);

  // Cancelled: nothing moves.
  a.item = 2;
  a.numbers = {{8 + 5 + 0, 2.0f}};
  display::PanelDialogScriptPush(a);
  EXPECT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(copy)), 1);
  EXPECT_NEAR(AlongIn(b.forward[0], 3, corners_), 5.75, 1e-3);
}

// The expected sizes are a run of four that starts two below the page, leaves out the base size
// and stays within 1 to 100. Base 3 on page 5 would start at 3, skips it and gives 4 to 7. Base
// 100 on page 99 cannot go above 99, so the run reaches down to 96.
TEST_F(NotchRegenerateTest, TheEaseFormShowsFourSizesAroundThePage) {
  const struct {
    int16_t base, page;
    std::array<int16_t, 4> sizes;
  } cases[] = {
      {1, 1, {2, 3, 4, 5}},        {1, 3, {2, 3, 4, 5}},       {1, 5, {3, 4, 5, 6}},
      {3, 3, {1, 2, 4, 5}},        {3, 5, {4, 5, 6, 7}},       {50, 50, {48, 49, 51, 52}},
      {100, 99, {96, 97, 98, 99}}, {1, 99, {97, 98, 99, 100}},
  };
  for (const auto& c : cases) {
    int16_t sizes[4] = {};
    notches::NotchEaseFormSizes(c.base, c.page, sizes);
    EXPECT_EQ((std::array<int16_t, 4>{sizes[0], sizes[1], sizes[2], sizes[3]}), c.sizes)
        << c.base << " " << c.page;
  }
}

// Two seams 40 and 41 long (seam 2 ten above), graded into sizes 2 and 3.
class NotchPairTest : public NotchRegenerateTest {
 protected:
  // Three rows of eight fields: seam 1 from field 1, seam 2 from 9 and the ease between them from
  // 17. Just the first five fields of a row are filled.
  void PairForm(const std::array<float, 5>& seam1, const std::array<float, 5>& seam2,
                const std::array<float, 5>& ease) {
    display::PanelDialogAnswer a;
    a.form = "sys$ajrn";
    a.item = 1;
    for (int i = 0; i < 5; ++i) {
      a.numbers.push_back({1 + i, seam1[static_cast<size_t>(i)]});
      a.numbers.push_back({9 + i, seam2[static_cast<size_t>(i)]});
      a.numbers.push_back({17 + i, ease[static_cast<size_t>(i)]});
    }
    a.numbers.push_back({48, 0.3f});
    a.numbers.push_back({49, 0.5f});
    // Seam 1's strokes towards -y, seam 2's towards +y; follow mode 2.
    a.choices = {{2, 4}, {3, 3}, {4, 2}};
    display::PanelDialogScriptPush(a);
  }
  const std::vector<PointF> one_{{0, 0}, {40, 0}};
  const std::vector<PointF> two_{{0, 10}, {41, 10}};
};

TEST_F(NotchPairTest, APairShiftsTheSecondSeamsMarksByTheEaseInEverySize) {
  const Seam s1 = MakeSeam(one_, {1, 2, 3});
  const Seam s2 = MakeSeam(two_, {1, 2, 3});
  PairForm({10, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {0.25f, 0.25f, 0, 0, 0});
  Picks() = {Chain(s1, 1), Chain(s2, 1)};
  // Empty arguments make the command ask for its chains, which then come from the pick queue.
  const std::array<ValueHandle, 4> none{};
  ASSERT_EQ(notches::NotchCommandRun(8, none.data()), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  const notches::NotchRecord r = Record(records[0]);
  ASSERT_EQ(r.blockCount, 2);
  // The spacing and the ease are stored apart, 10 and 0.25, and are added when the marks are
  // placed: 10.25, then 10.25 + 10.25 = 20.5. Stored as one sum, the ease could not be told from
  // the spacing at a later edit.
  const notches::NotchDefBlock& b2 = r.blocks[1];
  ASSERT_EQ(b2.forwardCount, 2);
  EXPECT_FLOAT_EQ(b2.forwardSpacing[0], 10);
  EXPECT_FLOAT_EQ(b2.forwardExtra[0], 0.25f);
  EXPECT_NEAR(Along(two_, Body(b2.forward[0]).seam), 10.25, 1e-3);
  EXPECT_NEAR(Along(two_, Body(b2.forward[1]).seam), 20.5, 1e-3);
  // The form's ease row starts at the difference of the lengths.
  notches::NotchMultiValues v;
  ASSERT_EQ(notches::NotchMultiFormRead(2, false, v), 0);
  // The seams are 41 and 40 long, which gives 1. The 0.5 below equals the two eases together, 0.25
  // + 0.25.
  EXPECT_NEAR(v.floats[16], 1.0f, 1e-4);
  EXPECT_NEAR(v.floats[23], 0.5f, 1e-4);
  for (int16_t size : {2, 3}) {
    EXPECT_NEAR(AlongIn(r.blocks[0].forward[1], size, one_), 20, 1e-3);
    EXPECT_NEAR(AlongIn(b2.forward[0], size, two_), 10.25, 1e-3);
    EXPECT_NEAR(AlongIn(b2.forward[1], size, two_), 20.5, 1e-3);
  }
  // Two marks on each of two seams make four masters, and each has a copy in sizes 2 and 3: 4 x 3
  // = 12.
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 12u);

  // Regenerated after an edit: the same places, the ease between the seams
  // kept in the block.
  Shift(b2.forward[1], 0, 3);
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenFollow, Ref(b2.forward[1])), 0);
  EXPECT_NEAR(Along(two_, Body(b2.forward[1]).seam), 20.5, 1e-3);
  EXPECT_NEAR(Body(b2.forward[1]).seam.y, 10, 1e-3);
  EXPECT_FLOAT_EQ(Record(records[0]).blocks[1].forwardExtra[1], 0.25f);
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 12u);
}

// Placing a group again rewrites only what moves: a group already in place
// writes nothing to the work file (no event, no undo image, every byte as
// it was) and hands the same values on to the form; a copy pushed off its seam
// is the only element rewritten, and every mark lies where a full placement
// puts it.
TEST_F(NotchPairTest, PlacingAGroupAgainRewritesOnlyTheMarksThatMove) {
  const Seam s1 = MakeSeam(one_, {1, 2, 3});
  const Seam s2 = MakeSeam(two_, {1, 2, 3});
  PairForm({10, 10, 0, 0, 0}, {10, 10, 0, 0, 0}, {0.25f, 0.25f, 0, 0, 0});
  Picks() = {Chain(s1, 1), Chain(s2, 1)};
  const std::array<ValueHandle, 4> none{};
  ASSERT_EQ(notches::NotchCommandRun(8, none.data()), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  const notches::NotchRecord r = Record(records[0]);
  const std::vector<int16_t> marks = OfKind(notches::kNotchMarkKind);
  ASSERT_EQ(marks.size(), 12u);
  std::vector<int16_t> updated;
  // Records the number of each updated element, so the test can tell which marks were rewritten
  // and not merely where they ended up.
  store::ElementEventHandlerSet(store::ElementListener::Shell, [&](const store::ElementEvent& e) {
    if (e.kind == store::ElementEventKind::Updated) updated.push_back(e.number);
  });
  // Compares marks in their encoded form, byte for byte. A tolerance would hide a small drift that
  // builds up over repeated placements.
  auto bytes = [](int16_t mark) {
    std::array<uint8_t, notches::kNotchMarkBytes> out{};
    notches::NotchMarkEncode(Body(mark), out.data());
    return out;
  };
  std::map<int16_t, std::array<uint8_t, notches::kNotchMarkBytes>> placed;
  // The first placement after the command settles what it stored.
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenFollow, Ref(r.blocks[0].forward[0])), 0);
  for (int16_t m : marks) placed[m] = bytes(m);
  notches::NotchMultiValues form, formAfter;
  ASSERT_EQ(notches::NotchMultiFormRead(2, false, form), 0);

  updated.clear();
  // The file stamp, the notch write count and the events are checked separately, since a write
  // could pass without an event, or leave equal bytes behind.
  const uint64_t stamp = store::PagedFileWriteStamp();
  const uint64_t writes = notches::NotchWriteCount();
  // Started from a mark of the second block, where the call before used the first. A mark of
  // either block stands for the whole group.
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenFollow, Ref(r.blocks[1].forward[1])), 0);
  EXPECT_EQ(store::PagedFileWriteStamp(), stamp);
  EXPECT_EQ(notches::NotchWriteCount(), writes);
  EXPECT_TRUE(updated.empty());
  ASSERT_EQ(notches::NotchMultiFormRead(2, false, formAfter), 0);
  EXPECT_EQ(std::memcmp(&form, &formAfter, sizeof form), 0);
  for (int16_t m : marks) EXPECT_EQ(bytes(m), placed[m]) << m;

  const int16_t copy = notches::NotchCopyInSize(r.blocks[1].forward[0], 3);
  ASSERT_GT(copy, 0);
  Shift(copy, 0, 1);
  // Shift itself rewrites the copy and raises an event, so the list is emptied before the call
  // that is measured.
  updated.clear();
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenFollow, Ref(r.blocks[0].forward[1])), 0);
  // One entry means that the copy was written once and that none of the other eleven marks was
  // touched, although the call started from a mark on the other seam.
  EXPECT_EQ(updated, std::vector<int16_t>{copy});
  for (int16_t m : marks) EXPECT_EQ(bytes(m), placed[m]) << m;
  // The handler refers to the local list, which ends with the test, so it must not stay installed.
  store::ElementEventHandlerSet(store::ElementListener::Shell, nullptr);
}

// The second ease of 0.5 belongs to a spacing of 0 on seam 2. It must neither make a mark nor
// shift the first one, which stays at 10 + 0.25 = 10.25.
TEST_F(NotchPairTest, AZeroSecondSeamSpacingPlacesNoMarkAndIgnoresItsEase) {
  const Seam s1 = MakeSeam(one_, {1});
  const Seam s2 = MakeSeam(two_, {1});
  PairForm({10, 10, 0, 0, 0}, {10, 0, 0, 0, 0}, {0.25f, 0.5f, 0, 0, 0});
  Picks() = {Chain(s1, 1), Chain(s2, 1)};
  const std::array<ValueHandle, 4> none{};
  ASSERT_EQ(notches::NotchCommandRun(8, none.data()), 0);
  const notches::NotchRecord r = Record(OfKind(notches::kNotchDefKind)[0]);
  ASSERT_EQ(r.blocks[1].forwardCount, 1);
  EXPECT_EQ(r.blocks[1].backwardCount, 0);
  EXPECT_NEAR(Along(two_, Body(r.blocks[1].forward[0]).seam), 10.25, 1e-3);
}

TEST_F(NotchPairTest, FourSeamsTakeTheSideCodesAndThePointBelowTheSecondChain) {
  // Seams 1 and 3 upright, 2 and 4 level.
  const Seam s1 = MakeSeam({{0, 0}, {0, 30}}, {1});
  const Seam s2 = MakeSeam({{10, 40}, {40, 40}}, {1});
  const Seam s3 = MakeSeam({{60, 0}, {60, 30}}, {1});
  const Seam s4 = MakeSeam({{70, 40}, {100, 40}}, {1});
  display::PanelDialogAnswer a;
  a.form = "sys$ajr3";
  a.item = 1;
  // Rows 0, 1, 3 and 4 are the four seams, so their first spacings are fields 1, 9, 25 and 33. Row
  // 2 is the ease row of the first pair, as in the form for two seams, and is left alone.
  for (int row : {0, 1, 3, 4}) a.numbers.push_back({row * 8 + 1, 10});
  a.numbers.push_back({48, 0.3f});
  a.numbers.push_back({49, 0.5f});
  // Together with PairForm this shows the side codes: 1 turns end A towards -x, 2 towards +x, 3
  // towards +y and 4 towards -y.
  a.choices = {{2, 1}, {3, 2}};  // seam 1 to the left, seam 3 to the right
  display::PanelDialogScriptPush(a);
  Picks() = {Chain(s1, 1), Chain(s2, 1), Chain(s3, 1), Chain(s4, 1)};
  const std::array<ValueHandle, 4> none{};
  ASSERT_EQ(notches::NotchCommandRun(3, none.data()), 0);
  const notches::NotchRecord r = Record(OfKind(notches::kNotchDefKind)[0]);
  ASSERT_EQ(r.blockCount, 4);
  for (int q = 0; q < 4; ++q) ASSERT_EQ(r.blocks[q].forwardCount, 1) << q;
  const auto a1 = Body(r.blocks[0].forward[0]), a3 = Body(r.blocks[2].forward[0]);
  EXPECT_LT(a1.endA.x, a1.seam.x);
  EXPECT_GT(a3.endA.x, a3.seam.x);
  for (int q : {1, 3}) {
    const auto m = Body(r.blocks[q].forward[0]);
    EXPECT_LT(m.endA.y, m.seam.y) << q;
  }
}

// Refused input must leave the drawing as it was. Too few chains end the command with 1, and a
// chain that is too long also raises a warning, for new groups as well as for moving a block.
TEST_F(NotchPairTest, ThreeChainsOrChainsOfElevenElementsMakeNothing) {
  const Seam s1 = MakeSeam(one_, {1});
  const Seam s2 = MakeSeam(two_, {1});
  const Seam s3 = MakeSeam({{0, 20}, {40, 20}}, {1});
  const std::array<ValueHandle, 4> none{};
  Picks() = {Chain(s1, 1), Chain(s2, 1), Chain(s3, 1)};
  EXPECT_EQ(notches::NotchCommandRun(3, none.data()), 1);
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());

  std::vector<PointF> corners;
  // Twelve corners, 0 to 11, make eleven lines.
  for (int i = 0; i <= 11; ++i) corners.push_back(PointF{static_cast<float>(i), 50});
  const Seam longSeam = MakeSeam(corners, {1});
  for (int16_t code : {3, 8}) {
    Warnings().clear();
    // Assigning replaces the whole queue, so picks left over from the refused command before do
    // not reach this one.
    Picks() = {Chain(longSeam, 1), Chain(s2, 1)};
    EXPECT_EQ(notches::NotchCommandRun(code, none.data()), 1) << code;
    EXPECT_EQ(Warnings(), std::vector<std::string>{"aijchk16"}) << code;
  }
  const int16_t record = GroupMake(s1, {10, 0, 0, 0, 0}, 2);
  Warnings().clear();
  Picks() = {Ref(Record(record).blocks[0].forward[0]), Chain(longSeam, 1)};
  EXPECT_EQ(notches::NotchCommandRun(10, none.data()), 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"aijchk16"});
  // The block still names its old chain, so the length is checked before the record is changed.
  EXPECT_EQ(Record(record).blocks[0].chain[0], s1.lines.at(1)[0]);
  EXPECT_EQ(OfKind(notches::kNotchDefKind).size(), 1u);
}

// Moving a block has two parts. The record takes the new chain in both follow modes, but the marks
// go there at once only in mode 2. In mode 1 the command still returns 0 and the marks stay on the
// old seam.
TEST_F(NotchRegenerateTest, MovingABlockThroughAGradedCopyFollowsTheGroupsFollowMode) {
  const std::vector<PointF> other{{0, -20}, {30, -20}};
  const struct {
    int16_t follow;
    bool placedNow;
  } cases[] = {{2, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "follow mode " << c.follow);
    const Seam seam = MakeSeam(corners_, {1, 2, 3});
    const Seam target = MakeSeam(other, {1, 2, 3});
    const int16_t record = GroupMake(seam, {5, 0, 0, 0, 0}, c.follow);
    const int16_t master = Record(record).blocks[0].forward[0];
    const int16_t copy = notches::NotchCopiesOf(master, 2)[0];
    // The mark picked is a copy in size 2 while the chain is the one of size 1. The group is found
    // through the copy, and the record ends up with the size 1 line.
    Picks() = {Ref(copy), Chain(target, 1)};
    const std::array<ValueHandle, 4> none{};
    EXPECT_EQ(notches::NotchCommandRun(10, none.data()), 0);
    const notches::NotchDefBlock b = Record(record).blocks[0];
    EXPECT_EQ(b.chainCount, 1);
    EXPECT_EQ(b.chain[0], target.lines.at(1)[0]);
    for (int16_t size : {1, 2, 3}) {
      const int16_t m = size == 1 ? master : notches::NotchCopiesOf(master, size)[0];
      const float y = Body(m).seam.y;
      // The target lies at y = -20, scaled with the size, while the old seam's first line lies at
      // y = 0, so the two outcomes cannot be confused.
      EXPECT_EQ(std::fabs(y - -20 * Scale(size)) < 1e-3, c.placedNow) << size << " " << y;
    }
    TearDown();
    SetUp();
  }
}

TEST_F(NotchRegenerateTest, FormValuesAreReadFromTheBlockHoldingTheMarkOrNotAtAll) {
  const Seam seam = MakeSeam(corners_, {1, 2});
  const int16_t record = GroupMake(seam, {5, 3, 0, 0, 4}, 2);
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // The slots of an ease row match the spacings: slot 0 belongs to the first forward mark and slot
  // 4 to the backward mark of the fifth spacing.
  float row[notches::kEaseRow] = {0.5f, 0, 0, 0, 0.25f};
  ASSERT_EQ(notches::NotchMarksPlace(0, 2, record, row), 0);
  notches::NotchFormValues v;
  notches::NotchEaseTableType ease{};
  ASSERT_EQ(notches::NotchFormValuesRead(Ref(notches::NotchCopiesOf(b.forward[1], 2)[0]), v, ease),
            0);
  // The nominal 5 although this copy's size has an ease of 0.5: the spacings are given without the
  // ease, which is returned in its own table.
  EXPECT_FLOAT_EQ(v.floats[1], 5);
  EXPECT_FLOAT_EQ(v.floats[2], 3);
  EXPECT_FLOAT_EQ(v.floats[5], 4);
  EXPECT_NEAR(v.floats[8], 0.3f, 1e-4);
  EXPECT_NEAR(v.floats[9], 0.5f, 1e-4);
  EXPECT_EQ(v.shorts[3], 2);
  EXPECT_FLOAT_EQ(notches::NotchEaseRow(ease, 2)[0], 0.5f);
  EXPECT_FLOAT_EQ(notches::NotchEaseRow(ease, 2)[4], 0.25f);

  // A lone mark, and a mark that its record no longer lists: 1, the form
  // values untouched, the ease table already cleared.
  notches::NotchMarkBody lone;
  lone.endA = {50, 50};
  lone.endB = {50, 51};
  lone.seam = {50, 50.5f};
  const int16_t alone = notches::NotchMarkStore(lone);
  // The mark stays in the drawing but its record no longer lists it, a different case from a mark
  // that never had a record.
  ASSERT_EQ(notches::NotchMarkDetach(record, b.backward[0]), 0);
  for (int16_t mark : {alone, b.backward[0]}) {
    SCOPED_TRACE(mark);
    // Ones in the table, and 7 and 9 in the values, make both halves of a failed read visible: the
    // table is cleared, the form values are not written.
    ease.fill(1.0f);
    notches::NotchFormValues kept;
    kept.floats[1] = 7;
    kept.shorts[3] = 9;
    EXPECT_EQ(notches::NotchFormValuesRead(Ref(mark), kept, ease), 1);
    EXPECT_FLOAT_EQ(kept.floats[1], 7);
    EXPECT_EQ(kept.shorts[3], 9);
    for (float e : ease) ASSERT_EQ(e, 0.0f);
  }
}

TEST_F(NotchRegenerateTest, EaseFilesHoldTheWholeTableAndBadOnesAreRefused) {
  namespace fs = std::filesystem;
  // The process number in the name keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("ease-" + std::to_string(getpid()));
  fs::create_directories(folder);
  notches::NotchEaseTableType ease{};
  notches::NotchEaseRow(ease, 3)[0] = 0.75f;
  notches::NotchEaseRow(ease, 3)[6] = -0.5f;
  notches::NotchEaseRow(ease, 100)[19] = 2.0f;
  const std::string path = (folder / "pair.ae2").string();
  ASSERT_EQ(notches::NotchEaseFileSave(path.c_str(), ease), 0);
  // 100 sizes x 20 eases x 4 bytes = 8000. The entries set above include the very last one, size
  // 100 slot 19.
  EXPECT_EQ(fs::file_size(path), 8000u);
  const oracle::Result read = oracle::Run("ease_file.py", path);
  if (!read.skipped) {
    ASSERT_EQ(read.status, 0);
    // After the file length, each row gives size, block, mark and value, counted from 1. Slot 6 is
    // 5 + 1, so block 2 mark 2; slot 19 is 15 + 4, so block 4 mark 5.
    const std::vector<std::vector<double>> expected{
        {8000}, {3, 1, 1, 0.75}, {3, 2, 2, -0.5}, {100, 4, 5, 2.0}};
    EXPECT_EQ(read.rows, expected);
  }
  const notches::NotchEaseTableType saved = ease;
  ease.fill(0.0f);
  ASSERT_EQ(notches::NotchEaseFileLoad(path.c_str(), ease), 0);
  EXPECT_EQ(ease, saved);

  // Missing, short, long or holding no numbers: refused, the table kept.
  std::vector<char> bytes(8000, 0);
  // Writes a file of zeros with the length asked for, cut or padded as needed. With nan set, one
  // float becomes not-a-number while the length stays right, so just a check of the contents can
  // refuse it.
  auto write = [&](const std::string& name, size_t count, bool nan) {
    std::vector<char> b(bytes.begin(),
                        bytes.begin() + static_cast<long>(std::min<size_t>(count, 8000)));
    b.resize(count, 0);
    if (nan) {
      const float q = std::nanf("");
      std::memcpy(&b[40], &q, 4);
    }
    std::ofstream((folder / name).string(), std::ios::binary)
        .write(b.data(), static_cast<std::streamsize>(b.size()));
    return (folder / name).string();
  };
  // 7996 and 8004 are one float less and one more than a full table, the nearest wrong lengths.
  const std::string bad[] = {(folder / "none.ae2").string(), write("short.ae2", 7996, false),
                             write("long.ae2", 8004, false), write("nan.ae2", 8000, true)};
  for (const std::string& p : bad) {
    EXPECT_EQ(notches::NotchEaseFileLoad(p.c_str(), ease), 1) << p;
    // The whole table is compared after each refusal, so a load that fills it before finding the
    // error would fail here.
    EXPECT_EQ(ease, saved) << p;
  }
  EXPECT_EQ(notches::NotchEaseFileSave((folder / "no" / "such.ae2").string().c_str(), ease), 1);
  fs::remove_all(folder);
}

// A seam level from (0,0) to (20,0) and a line across it at x = 10.
class NotchCrossingTest : public NotchRegenerateTest {
 protected:
  // The base fixture has to be up before seams can be stored, so they are made here and not in a
  // constructor.
  void SetUp() override {
    NotchRegenerateTest::SetUp();
    seam_ = MakeSeam({{0, 0}, {20, 0}}, {1, 2});
    across_ = MakeSeam({{10, -10}, {10, 10}}, {1, 2});
  }
  static void Form(const char* form, int16_t item = 1) {
    display::PanelDialogAnswer a;
    a.form = form;
    a.item = item;
    // Field 9 is the distance from the seam point to end A; the tests below find it again as 0.6.
    a.numbers = {{8, 0.4f}, {9, 0.6f}};
    display::PanelDialogScriptPush(a);
  }
  Seam seam_, across_;
};

TEST_F(NotchCrossingTest, ACornerNotchTakesItsSideFlagsFromThePicks) {
  Form("sys$ajn2");
  // The picked positions matter here: x = 15 on the seam and y = 3 on the crossing line both lie
  // beyond the crossing at (10, 0), and the two flags record that.
  Picks() = {geometry::ElementRefValueMake(1, 0, seam_.lines.at(1)[0], 15, 0),
             geometry::ElementRefValueMake(1, 0, across_.lines.at(1)[0], 10, 3)};
  Points() = {geometry::PointValueMake(12, 3)};
  const std::array<ValueHandle, 4> none{};
  // For the corner and crossing-line commands 1 is the expected result even though the record is
  // made, unlike the 0 of the seam group commands.
  EXPECT_EQ(notches::NotchCommandRun(18, none.data()), 1);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  const notches::NotchDefBlock b = Record(records[0]).blocks[0];
  EXPECT_EQ(b.Subtype(), notches::kNotchSubtypeCorner);
  EXPECT_EQ(b.ReferenceElement(), across_.lines.at(1)[0]);
  // In this kind of block slots 2 and 3 of the forward list hold side flags, not marks. Code that
  // walks the list as element numbers must leave them out.
  EXPECT_EQ(b.forward[2], -1);  // the seam picked beyond the crossing
  EXPECT_EQ(b.forward[3], -1);  // and the crossing line too
  const notches::NotchMarkBody m = Body(b.forward[0]);
  EXPECT_NEAR(m.seam.x, 10, 1e-3);
  EXPECT_NEAR(m.seam.y, 0, 1e-3);
  // On the bisector of the kept legs (towards +x and +y), end A on the
  // clicked side.
  EXPECT_NEAR(geometry::PointDistanceF(m.endA, m.seam), 0.6, 1e-3);
  // Equal offsets in x and y mean 45 degrees, halfway between the two legs: 0.6 / sqrt(2), about
  // 0.42 each.
  EXPECT_NEAR(m.endA.x - 10, m.endA.y, 1e-3);
  EXPECT_GT(m.endA.y, 0);
  EXPECT_EQ(notches::NotchCopiesOf(b.forward[0], 2).size(), 1u);
}

TEST_F(NotchCrossingTest, EditingACrossingLineNotchKeepsItsSideFlags) {
  Form("sys$ajnb");
  Picks() = {geometry::ElementRefValueMake(1, 0, seam_.lines.at(1)[0], 2, 0),
             geometry::ElementRefValueMake(1, 0, across_.lines.at(1)[0], 10, 5)};
  Points() = {geometry::PointValueMake(10, 4)};
  const std::array<ValueHandle, 4> none{};
  EXPECT_EQ(notches::NotchCommandRun(17, none.data()), 1);
  const int16_t record = OfKind(notches::kNotchDefKind)[0];
  notches::NotchRecord r = Record(record);
  const notches::NotchMarkBody m = Body(r.blocks[0].forward[0]);
  EXPECT_NEAR(m.seam.x, 10, 1e-3);
  EXPECT_NEAR(m.endA.y, 0.6, 1e-3);  // along the crossing line, on the click side
  // Two different values, so that flags which an edit swapped or reset would be noticed.
  r.blocks[0].forward[2] = 1;
  r.blocks[0].forward[3] = -1;
  // Getting the same number back shows that the record was rewritten in place.
  ASSERT_EQ(notches::NotchDefStore(0, 1, record, r.blocks), record);
  Form("sys$ajnb");
  // The new click lies on the other side of the seam. It turns end A from y = 0.6 to -0.6 but must
  // not touch the flags, which come from the picks and not from the click.
  Points() = {geometry::PointValueMake(10, -4)};
  ASSERT_EQ(notches::NotchGroupRegenerate(notches::kRegenEdit, Ref(r.blocks[0].forward[0])), 0);
  const notches::NotchDefBlock after = Record(record).blocks[0];
  EXPECT_EQ(after.forward[2], 1);
  EXPECT_EQ(after.forward[3], -1);
  EXPECT_EQ(after.forward[0], r.blocks[0].forward[0]);
  EXPECT_NEAR(Body(after.forward[0]).endA.y, -0.6, 1e-3);
}

TEST_F(NotchCrossingTest, SettingsFilesTurnZeroCodesIntoTheirDefaults) {
  float f[10] = {};
  // The 1 in second place must come back as it is. Of the zeros, places 0, 3, 4 and 5 are replaced
  // by 4, 2, 1 and 1, while places 2 and 6 keep 0 as a valid value.
  int16_t s[7] = {0, 1, 0, 0, 0, 0, 0};
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("ctemajnb", ".par", path);
  ASSERT_EQ(store::ParFileReadWrite(2, path, f, 10, nullptr, 0, 0, s, 7), 0);
  notches::NotchFormValues v;
  ASSERT_EQ(notches::NotchCrossingFormRead(notches::kNotchSubtypeCrossing, v), 0);
  EXPECT_EQ((std::array<int16_t, 7>{v.shorts[0], v.shorts[1], v.shorts[2], v.shorts[3], v.shorts[4],
                                    v.shorts[5], v.shorts[6]}),
            (std::array<int16_t, 7>{4, 1, 0, 2, 1, 1, 0}));
  // A missing file: the defaults.
  notches::NotchFormValues d;
  // A result of 1 reports the missing file, yet the values are filled in and can be used.
  EXPECT_EQ(notches::NotchCrossingFormRead(notches::kNotchSubtypeCorner, d), 1);
  EXPECT_FLOAT_EQ(d.floats[8], 1.0f);
  EXPECT_EQ(d.shorts[0], 4);
  EXPECT_EQ(d.shorts[3], 2);
}

}  // namespace
}  // namespace notchtest
