// Notch groups from marks already on their seams, copies with their notch
// groups, notch symbols set and cleared, marks released into lines, and the
// notch check's scan.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <string>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "grading/run/size_element_count.h"
#include "notches/notch_check.h"
#include "notches/notch_command.h"
#include "notches/notch_copy.h"
#include "notches/notch_create.h"
#include "notches/notch_input.h"
#include "notches/notch_quick.h"
#include "notches/notch_symbols.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_fixture.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"
#include "store/tests/input_double.h"

namespace notchtest {
namespace {

using store::ValueHandle;

// A function-local static rather than a fixture member, because the input handlers are lambdas
// without captures and cannot reach the fixture object. The queue therefore outlives each test,
// and SetUp has to empty it before new answers are queued.
std::deque<ValueHandle>& Picks() {
  static std::deque<ValueHandle> q;
  return q;
}
std::deque<ValueHandle>& Points() {
  static std::deque<ValueHandle> q;
  return q;
}
// Collects the warning keys in the order they are raised, so a test can compare the whole list and
// notice an extra or repeated warning as well as a missing one.
std::vector<std::string>& Warnings() {
  static std::vector<std::string> shown;
  return shown;
}
// Hands out queued answers first in, first out. An exhausted queue gives the empty value instead
// of failing, so a test stands in for a user who picks nothing simply by queueing too few answers.
ValueHandle Next(std::deque<ValueHandle>& q) {
  if (q.empty()) return store::ValueEmpty();
  const ValueHandle v = q.front();
  q.pop_front();
  return v;
}

// Tests queue their answers in Picks and Points, and in the panel dialog script, before they run a
// command. The handlers then feed those answers to the command without a user.
class NotchSymbolsTest : public NotchTest {
 protected:
  // The base fixture is set up first, then everything that outlives a single test is emptied: the
  // dialog script, both answer queues and the warnings. An answer left unused by one test would
  // otherwise be consumed by the next.
  void SetUp() override {
    NotchTest::SetUp();
    display::PanelDialogScriptReset();
    Picks().clear();
    Points().clear();
    Warnings().clear();
    input_.pick = [](const char*, int16_t) { return Next(Picks()); };
    // Only a request for exactly one point takes from the queue. A request with another count gets
    // the empty value and leaves the queue untouched, so it cannot use up an answer meant for a
    // later single point.
    input_.point = [](const char*, int16_t count) {
      return count == 1 ? Next(Points()) : store::ValueEmpty();
    };
    input_.Install();
    notches::NotchWarningHandlerSet([](const char* key) { Warnings().push_back(key); });
    display::ViewSizesShow(1, 0, 1, 100);
  }
  // Undoes SetUp from the outside in: the handlers are detached while the base fixture still
  // stands, and the base is torn down last.
  void TearDown() override {
    input_.Uninstall();
    notches::NotchWarningHandlerSet(nullptr);
    display::PanelDialogScriptReset();
    NotchTest::TearDown();
  }

  storetest::InputDouble input_;

  // Builds the list by appending to an empty value, so the order of the numbers is kept and an
  // empty vector yields the empty value.
  static ValueHandle Refs(const std::vector<int16_t>& ns) {
    ValueHandle out = store::ValueEmpty();
    for (int16_t n : ns) out = store::ValueListAppend(out, Ref(n));
    return out;
  }
  // Stores an element from plain points, laid out as x, y pairs from rec[0]; two points fill
  // rec[0] to rec[3] and the remainder stays zero. At most kCurveMaxPoints + 1 points fit the
  // range cleared here. The size becomes the first attribute.
  static int16_t Stored(int16_t kind, const std::vector<PointF>& points, int16_t size = 1,
                        int16_t aux0 = 0) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 2 * (store::kCurveMaxPoints + 1), 0.0f);
    for (size_t i = 0; i < points.size(); ++i) {
      sc.rec[2 * i] = points[i].x;
      sc.rec[2 * i + 1] = points[i].y;
    }
    sc.aux[0] = aux0;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    // EXPECT is used because ASSERT needs a function returning void. If the store refuses the
    // element, the test is marked as failed but goes on, with whatever number n then holds.
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    notches::NotchEntryLinksWrite(n, 0, 0, n);
    return n;
  }
  // An arc about (cx, cy): radius, start and end angle.
  static int16_t Arc(float cx, float cy, float r, int16_t size = 1) {
    // The angles are fixed at 0 and 90, so arcs made here differ only in centre, radius and size.
    // Tests that need two distinct arcs in one size vary the radius.
    store::ElementScratchBuffers sc;
    sc.rec[0] = cx, sc.rec[1] = cy, sc.rec[2] = r, sc.rec[3] = 0, sc.rec[4] = 90;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // A curve carries its point count in aux[0], which is why the count is passed along with the
  // points; three points give aux[0] = 3.
  static int16_t Curve(const std::vector<PointF>& points, int16_t size = 1) {
    return Stored(store::kKindCurve, points, size, static_cast<int16_t>(points.size()));
  }
  static void Owner(int16_t n, int16_t& code, int16_t& part) {
    const notches::NotchEntry k = Entry(n);
    code = k.ownerCode;
    part = k.owner;
  }
  // A failed read is reported with the record number and the test carries on with a default
  // record, so later expectations on its blocks may fail as a consequence.
  static notches::NotchRecord Record(int16_t record) {
    notches::NotchRecord r;
    EXPECT_TRUE(notches::NotchRecordRead(record, r)) << record;
    return r;
  }
  // A one-block group of forward marks on the seam, in size 1 with copies
  // in the seam's other sizes; strokes 1.0 and 0.3.
  static int16_t Group(const Seam& s, const std::array<float, 5>& spacings) {
    notches::NotchFormValues v;
    // The spacings fill floats[1] to floats[5], and each is measured from the mark before it. With
    // 5, 7, 0, 0, 0 the group gets two forward marks, at 5 and at 5 + 7 = 12 along the seam; the
    // zeros add none.
    for (int i = 0; i < 5; ++i) v.floats[1 + i] = spacings[static_cast<size_t>(i)];
    v.floats[8] = 1.0f;
    v.floats[9] = 0.3f;
    v.shorts[0] = 1;
    v.shorts[1] = 1;
    v.shorts[3] = 2;
    v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
    // The size is not an argument of NotchSeamGroupMake, so the current drawing size is set to 1
    // here, whatever an earlier step left in it.
    display::DrawAttrsCurrent().size = 1;
    return notches::NotchSeamGroupMake(Chain(s, 1), geometry::PointValueMake(3, -2), v);
  }
  // A traced line across the seam at x in size 1 and its copies (scaled).
  static int16_t Traced(float x, const std::vector<int16_t>& sizes) {
    // The size 1 line is stored first because its number serves as the master of the copies. Size
    // 1 is skipped in the loop, so the base is not stored twice when the list contains it.
    const int16_t base = Line({x, -1}, {x, 1}, 1, -1);
    for (int16_t size : sizes)
      if (size != 1) {
        // Only x is scaled. Both ends keep y at -1 and 1, so each copy still crosses a seam lying
        // on y = 0, at the place that corresponds to x in its own size.
        const float f = Scale(size);
        Line({x * f, -1}, {x * f, 1}, size, base);
      }
    return base;
  }
  static std::vector<int16_t> LiveOfKindIn(int16_t kind, int16_t size) {
    std::vector<int16_t> out;
    for (int16_t n : OfKind(kind))
      if (Entry(n).size == size) out.push_back(n);
    return out;
  }
};

// ---- quick creation --------------------------------------------------------

TEST_F(NotchSymbolsTest, ATracedLineBecomesAMarkAcrossItsMiddle) {
  // The mark is centred on the line's middle and its strokes run along the line: 0.3 back towards
  // a and 1.0 on towards b. For the first line the middle is 1, giving 0.7 and 2; for the second
  // it is 7, giving 6.7 and 8. The line's own length, 2 or 4, does not affect the strokes.
  const struct {
    PointF a, b;
    PointF endA, seam, endB;
  } cases[] = {
      {{0, 0}, {2, 0}, {0.7f, 0}, {1, 0}, {2, 0}},
      {{5, 5}, {5, 9}, {5, 6.7f}, {5, 7}, {5, 8}},
  };
  for (const auto& c : cases) {
    const int16_t line = Line(c.a, c.b);
    std::vector<int16_t> sources, made;
    const float strokes[2] = {1.0f, 0.3f};
    const notches::NotchQuickDefaults quick;
    // The call fills two lists besides its result: the lines it used and the marks it made. A mark
    // made this way belongs to no group, so its owner is 0 and it is its own master.
    const ValueHandle marks =
        notches::NotchMarksFromLines(Ref(line), sources, made, strokes, quick.shorts);
    ASSERT_EQ(store::ValueCount(marks), 1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(sources, std::vector<int16_t>{line});
    const notches::NotchMarkBody b = Body(made[0]);
    EXPECT_NEAR(geometry::PointDistanceF(b.endA, c.endA), 0, 1e-5);
    EXPECT_NEAR(geometry::PointDistanceF(b.seam, c.seam), 0, 1e-5);
    EXPECT_NEAR(geometry::PointDistanceF(b.endB, c.endB), 0, 1e-5);
    EXPECT_EQ(b.headShape, 1);
    EXPECT_EQ(b.headSize, 4);
    EXPECT_EQ(Entry(made[0]).master, made[0]);
    EXPECT_EQ(Entry(made[0]).owner, 0);
  }
}

TEST_F(NotchSymbolsTest, TracedLinesBecomeOneGroupMeasuredFromWhereTheyLieInEverySize) {
  // The seam is 20 long and the lines cross it at 5, 12 and 16. Forward spacings accumulate from
  // the start, giving 5 and 12 - 5 = 7; the backward one is measured from the far end, giving 20 -
  // 16 = 4.
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2, 3});
  const int16_t l5 = Traced(5, {1, 2, 3}), l12 = Traced(12, {1, 2, 3}), l16 = Traced(16, {1, 2, 3});
  display::PanelDialogScriptPush({"sys$ajr1", 1, {}, {}});
  // Answers the single-point request made during the creation. Without a queued point the handler
  // would return the empty value.
  Points().push_back(geometry::PointValueMake(5, -3));
  const ValueHandle chains[4] = {Chain(s, 1)};
  const ValueHandle starts[4] = {geometry::PointValueMake(0, 0)};
  const ValueHandle fw[4] = {Refs({l5, l12})};
  const ValueHandle bw[4] = {Refs({l16})};
  ASSERT_EQ(notches::NotchQuickCreate(1, 1, chains, starts, fw, bw), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  const notches::NotchDefBlock b = Record(records[0]).blocks[0];
  ASSERT_EQ(b.forwardCount, 2);
  ASSERT_EQ(b.backwardCount, 1);
  EXPECT_NEAR(b.forwardSpacing[0], 5, 1e-3);
  EXPECT_NEAR(b.forwardSpacing[1], 7, 1e-3);
  EXPECT_NEAR(b.backwardSpacing[0], 4, 1e-3);
  // The traced lines are gone in every size; the marks lie on the seam.
  for (int16_t size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    EXPECT_EQ(LiveOfKindIn(store::kKindLine, size).size(), 1u);  // the seam line
    const std::vector<int16_t> marks = LiveOfKindIn(notches::kNotchMarkKind, size);
    ASSERT_EQ(marks.size(), 3u);
    for (int16_t m : marks) EXPECT_NEAR(Body(m).seam.y, 0, 1e-4);
  }
  // Reads the positions back through the stored record, which shows that the block's entries name
  // the size 1 marks and that the backward mark lies at 20 - 4 = 16.
  EXPECT_NEAR(Body(b.forward[0]).seam.x, 5, 1e-3);
  EXPECT_NEAR(Body(b.backward[0]).seam.x, 16, 1e-3);
}

TEST_F(NotchSymbolsTest, AMarkTakenFromAnotherGroupLeavesItAndItsEmptyRecordGoes) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2});
  const int16_t old = Group(s, {5, 0, 0, 0, 0});
  ASSERT_GT(old, 0);
  // The group has a single mark, so taking that mark leaves the old record with nothing to hold.
  const int16_t mark = Record(old).blocks[0].forward[0];
  display::PanelDialogScriptPush({"sys$ajr1", 1, {}, {}});
  Points().push_back(geometry::PointValueMake(5, -3));
  const ValueHandle chains[4] = {Chain(s, 1)};
  const ValueHandle starts[4] = {geometry::PointValueMake(0, 0)};
  const ValueHandle fw[4] = {Ref(mark)};
  const ValueHandle bw[4] = {store::ValueEmpty()};
  // The first argument is 0 here, where the pick is an existing mark; the tests that hand over
  // traced lines pass 1. The mark keeps its element number and only changes owner, so the new
  // record must list that same number.
  ASSERT_EQ(notches::NotchQuickCreate(0, 1, chains, starts, fw, bw), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_NE(records[0], old);
  EXPECT_EQ(Record(records[0]).blocks[0].forward[0], mark);
  EXPECT_EQ(Entry(mark).owner, records[0]);
  // Released index rows stay in the table with their type set to kRefCleared, so they are skipped.
  // No row still in use may name the old record, or a lookup would lead to a deleted element.
  for (const notches::ElementRefEntry& row : notches::RefIndex().rows)
    if (row.type != notches::kRefCleared) {
      EXPECT_NE(row.record, old);
    }
}

TEST_F(NotchSymbolsTest, NothingOfAFailedQuickCreationRemains) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2});
  const int16_t line = Traced(5, {1, 2});
  const ValueHandle chains[4] = {Chain(s, 1)};
  const ValueHandle starts[4] = {geometry::PointValueMake(0, 0)};
  const ValueHandle fw[4] = {Ref(line)};
  const ValueHandle bw[4] = {store::ValueEmpty()};
  // The notch form cancelled.
  display::PanelDialogScriptPush({"sys$ajr1", 2, {}, {}});
  // The dialog answers 2 where the successful cases answer 1. The call then returns 1, and the
  // traced line has to survive because it is the user's own input.
  EXPECT_EQ(notches::NotchQuickCreate(1, 1, chains, starts, fw, bw), 1);
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
  EXPECT_TRUE(Entry(line).Live());
  // A chain of eleven elements is refused before anything is made.
  std::vector<PointF> corners;
  // The loop includes 11, so there are twelve corners and thus eleven lines between them.
  for (int i = 0; i <= 11; ++i) corners.push_back({float(i), 5});
  const Seam longSeam = MakeSeam(corners, {1});
  const ValueHandle longChains[4] = {Chain(longSeam, 1)};
  EXPECT_EQ(notches::NotchQuickCreate(1, 1, longChains, starts, fw, bw), 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"aijchk16"});
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
}

TEST_F(NotchSymbolsTest, ASeriesWhoseMarkPicksAreEmptyEndsAndStoresNothing) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1});
  // The first dialog is answered with 1 and the second with 0, which ends the series. The log must
  // show both: the empty picks store nothing, yet the dialog comes up once more.
  display::PanelDialogScriptPush({"sys$ajgn ", 1, {}, {}});
  display::PanelDialogScriptPush({"sys$ajgn ", 0, {}, {}});
  Picks().push_back(Chain(s, 1));  // the chain, then two empty mark picks
  EXPECT_EQ(notches::NotchCommandRun(11, std::array<ValueHandle, 4>{}.data()), 1);
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_EQ(display::PanelDialogLog().size(), 2u);
}

// ---- copies with their notch groups ----------------------------------------

TEST_F(NotchSymbolsTest, ACopiedPieceGetsASecondGroupOfItsCopies) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1});
  const int16_t record = Group(s, {5, 7, 0, 0, 0});
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // The box holds the seam line and both marks, so each entry of the record has a copy to point
  // to. The two points that follow describe a shift of 30 in y.
  const ValueHandle box = Refs({s.lines.at(1)[0], b.forward[0], b.forward[1]});
  ASSERT_EQ(notches::ElementsCopyWithNotchesOf(box, {0, 0}, {0, 30}), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const notches::NotchDefBlock c = Record(records[1]).blocks[0];
  ASSERT_EQ(c.chainCount, 1);
  ASSERT_EQ(c.forwardCount, 2);
  // The copies stand on their own: none may still have an original as its master, or later changes
  // to the original's sizes would involve the copied piece.
  for (int16_t n : {c.chain[0], c.forward[0], c.forward[1]}) {
    EXPECT_NE(n, 0);
    EXPECT_EQ(Entry(n).master, n);
  }
  EXPECT_NE(c.chain[0], b.chain[0]);
  EXPECT_NEAR(Body(c.forward[1]).seam.y, 30, 1e-4);
  // The shift leaves x alone, so the second mark stays at 5 + 7 = 12 while its y becomes 30.
  EXPECT_NEAR(Body(c.forward[1]).seam.x, 12, 1e-3);
  EXPECT_EQ(Entry(c.forward[0]).owner, records[1]);
  // The first record is untouched.
  EXPECT_EQ(Record(record).blocks[0].forward[0], b.forward[0]);
}

TEST_F(NotchSymbolsTest, CopyingOnlyGradedCopiesDuplicatesTheGroupThroughTheMasters) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2});
  const int16_t record = Group(s, {5, 7, 0, 0, 0});
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // The record lists the size 1 masters, but only size 2 copies go into the box. A group can be
  // found for them only by going from each copy to its master and from there to the record.
  const int16_t seam2 = s.lines.at(2)[0];
  const int16_t m1 = notches::NotchCopyInSize(b.forward[0], 2);
  // The second mark's copy lies outside the box: its entry becomes 0.
  ASSERT_EQ(notches::ElementsCopyWithNotchesOf(Refs({seam2, m1}), {0, 0}, {0, 30}), 0);
  const std::vector<int16_t> records = OfKind(notches::kNotchDefKind);
  ASSERT_EQ(records.size(), 2u);
  const notches::NotchDefBlock c = Record(records[1]).blocks[0];
  EXPECT_NE(c.chain[0], 0);
  EXPECT_EQ(Entry(c.chain[0]).size, 2);
  EXPECT_EQ(Entry(c.chain[0]).master, c.chain[0]);
  EXPECT_NE(c.forward[0], 0);
  EXPECT_EQ(Entry(c.forward[0]).master, c.forward[0]);
  // The slot of the mark that was not copied is kept with 0 rather than closed up, so the entries
  // still match their spacings by position.
  EXPECT_EQ(c.forward[1], 0);
}

TEST_F(NotchSymbolsTest, GradingLinksOutsideGroupsFollowTheCopies) {
  const int16_t master = Line({0, 5}, {4, 5}, 1, -1);
  const int16_t copy = Line({0, 6}, {4, 6}, 2, master);
  // Both lines are copied together, so the link between them is rebuilt between the copies: the
  // new size 1 line becomes its own master and the new size 2 line points to it, not to the
  // original.
  ASSERT_EQ(notches::ElementsCopyWithNotchesOf(Refs({master, copy}), {0, 0}, {10, 0}), 0);
  const std::vector<int16_t> lines = OfKind(store::kKindLine);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Entry(lines[2]).master, lines[2]);
  EXPECT_EQ(Entry(lines[3]).master, lines[2]);
  // An empty box copies nothing.
  EXPECT_EQ(notches::ElementsCopyWithNotches(), 1);
  // No pick was queued, so the box comes back empty and the count stays at the two originals and
  // their two copies.
  EXPECT_EQ(OfKind(store::kKindLine).size(), 4u);
}

TEST_F(NotchSymbolsTest, ACopyTheStoreRefusesEndsTheCommandKeepingTheCopiesMade) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1});
  const int16_t record = Group(s, {5, 7, 0, 0, 0});
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // One more element fits: the seam's copy; the first mark's is refused.
  while (notches::NotchElementCount() < store::kStoreLimit - 1) Line({0, 50}, {1, 50}, 1, 0);
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(notches::ElementsCopyWithNotchesOf(Refs({s.lines.at(1)[0], b.forward[0], b.forward[1]}),
                                               {0, 0}, {0, 30}),
            1);
  EXPECT_EQ(notches::NotchElementCount(), store::kStoreLimit);
  // The store is full, so its last number belongs to the one copy that still fitted. It has owner
  // 0 because the command ended before a second record was made.
  const notches::NotchEntry copy = Entry(store::kStoreLimit);
  EXPECT_EQ(copy.kind, store::kKindLine);
  EXPECT_EQ(copy.owner, 0);
  EXPECT_EQ(OfKind(notches::kNotchDefKind).size(), 1u);
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 2u);
  store::ElementStoreLimitReset();
}

// ---- notch symbols ---------------------------------------------------------

TEST_F(NotchSymbolsTest, SettingAShapeMarksMainAndPartsSizeBySize) {
  // Filter 2 on three lines in sizes 1 and 2: the longest main.
  std::vector<int16_t> lines;
  for (int16_t size : {1, 2}) {
    lines.push_back(Line({0, 0}, {1, 0}, size));
    lines.push_back(Line({0, 1}, {3, 1}, size));
    lines.push_back(Line({0, 2}, {2, 2}, size));
  }
  ASSERT_EQ(notches::NotchSymbolAttributesSet(notches::kSymbolSet, 2, Refs(lines)), 0);
  // In each size the lines are 1, 3 and 2 long, so the middle one is the main line and gets part
  // 0, while the others get part 1. The pattern repeats because each size is judged on its own.
  const int16_t parts[6] = {1, 0, 1, 1, 0, 1};
  for (size_t i = 0; i < lines.size(); ++i) {
    int16_t code = 0, part = 0;
    Owner(lines[i], code, part);
    EXPECT_EQ(code, 4) << i;
    EXPECT_EQ(part, parts[i]) << i;
  }
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(NotchSymbolsTest, ASizeThatDoesNotFitTheShapeIsToldAndLeftTheOthersSet) {
  // Size 1: two lines and two arcs (no code-10 shape); size 2: two lines and
  // an arc.
  const int16_t a1 = Line({0, 0}, {1, 0}, 1), a2 = Line({0, 1}, {1, 1}, 1);
  const int16_t a3 = Arc(0, 0, 1, 1), a4 = Arc(0, 0, 2, 1);
  const int16_t b1 = Line({0, 0}, {1, 0}, 2), b2 = Line({0, 1}, {1, 1}, 2);
  const int16_t b3 = Arc(0, 0, 1, 2);
  // The call returns 0 although size 1 was refused, since size 2 was set. One warning is expected
  // for the whole refused size, not one for each of its four elements.
  ASSERT_EQ(
      notches::NotchSymbolAttributesSet(notches::kSymbolSet, 4, Refs({a1, a2, a3, a4, b1, b2, b3})),
      0);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"akigumod2"});
  for (int16_t n : {a1, a2, a3, a4}) EXPECT_EQ(Entry(n).ownerCode, 0) << n;
  int16_t code = 0, part = 0;
  Owner(b3, code, part);
  EXPECT_EQ(code, 10);
  EXPECT_EQ(part, 0);
  Owner(b1, code, part);
  EXPECT_EQ(part, 1);
  // No filter chosen.
  Warnings().clear();
  // Setting needs a filter, so 0 is refused with its own warning and result 1. Clearing accepts 0,
  // as the clearing test shows.
  EXPECT_EQ(notches::NotchSymbolAttributesSet(notches::kSymbolSet, 0, Refs({b1})), 1);
  EXPECT_EQ(Warnings(), std::vector<std::string>{"akigumod1"});
}

TEST_F(NotchSymbolsTest, Filter1TurnsLinesAndCurvesIntoMarksAcrossTheirMiddles) {
  const int16_t l1 = Line({0, 0}, {2, 0}), l2 = Line({5, 0}, {5, 4});
  // The curve's middle is taken between its two ends, (10, 0) and (12, 0), which gives (11, 0) and
  // not the raised point (11, 1).
  const int16_t curve = Curve({{10, 0}, {11, 1}, {12, 0}});
  ASSERT_EQ(notches::NotchSymbolAttributesSet(notches::kSymbolSet, 1, Refs({l1, l2, curve})), 0);
  EXPECT_FALSE(Entry(l1).Live());
  EXPECT_FALSE(Entry(l2).Live());
  EXPECT_FALSE(Entry(curve).Live());
  EXPECT_TRUE(OfKind(store::kKindLine).empty());
  const std::vector<int16_t> marks = OfKind(notches::kNotchMarkKind);
  ASSERT_EQ(marks.size(), 3u);
  std::vector<PointF> seams;
  for (int16_t m : marks) {
    seams.push_back(Body(m).seam);
    EXPECT_EQ(Entry(m).owner, 0);
  }
  // The marks are searched by position, so the test does not depend on the order in which the
  // lines and the curve are converted.
  const PointF expected[3] = {{5, 2}, {1, 0}, {11, 0}};
  for (const PointF& e : expected) {
    bool found = false;
    for (const PointF& p : seams) found = found || geometry::PointDistanceF(p, e) < 1e-4;
    EXPECT_TRUE(found) << e.x << "," << e.y;
  }
}

TEST_F(NotchSymbolsTest, ClearingStripsOnlyTheOwnerCodesTheFilterKnows) {
  const int16_t arc = Arc(0, 0, 1);
  notches::NotchEntryLinksWrite(arc, 9, 0, -1);
  // Filter 2 does not cover owner code 9, so the arc keeps it even though the call returns 0.
  // Filter 0 then removes the code.
  ASSERT_EQ(notches::NotchSymbolAttributesSet(notches::kSymbolClear, 2, Refs({arc})), 0);
  EXPECT_EQ(Entry(arc).ownerCode, 9);
  ASSERT_EQ(notches::NotchSymbolAttributesSet(notches::kSymbolClear, 0, Refs({arc})), 0);
  EXPECT_EQ(Entry(arc).ownerCode, 0);
}

// ---- release ---------------------------------------------------------------

TEST_F(NotchSymbolsTest, ReleasingTheMiddleMarkKeepsTheNextInPlaceWithBothSpacings) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2, 3});
  // The spacings 3, 4 and 5 put the marks at 3, 7 and 12.
  const int16_t record = Group(s, {3, 4, 5, 0, 0});
  const notches::NotchDefBlock b = Record(record).blocks[0];
  ASSERT_EQ(b.forwardCount, 3);
  const PointF third = Body(b.forward[2]).seam;
  const std::vector<int16_t> lines = notches::NotchMarksRelease(1, b.forward[1]);
  ASSERT_EQ(lines.size(), 3u);  // sizes 1 to 3
  for (int16_t l : lines) EXPECT_EQ(Entry(l).master, lines[0]);
  std::vector<int16_t> sizes;
  for (int16_t l : lines) sizes.push_back(Entry(l).size);
  // Only the first line's role as master is fixed; the order of the sizes is not, so they are
  // sorted before the comparison.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int16_t>{1, 2, 3}));
  const notches::NotchDefBlock after = Record(record).blocks[0];
  ASSERT_EQ(after.forwardCount, 2);
  EXPECT_EQ(after.forward[1], b.forward[2]);
  // With the mark at 7 gone, the next one is measured from 3. Its spacing must become 4 + 5 = 9
  // for it to stay at 12; keeping 5 would pull it back to 8.
  EXPECT_NEAR(after.forwardSpacing[1], 9, 1e-4);
  EXPECT_NEAR(geometry::PointDistanceF(Body(b.forward[2]).seam, third), 0, 1e-5);
  // Two marks remain in each of three sizes, so the release has removed the middle mark's graded
  // copies too.
  EXPECT_EQ(OfKind(notches::kNotchMarkKind).size(), 6u);
}

TEST_F(NotchSymbolsTest, ReleasingTheLastMarkDeletesTheRecordAndItsIndexRows) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1, 2});
  const int16_t record = Group(s, {5, 0, 0, 0, 0});
  const int16_t mark = Record(record).blocks[0].forward[0];
  // Through the graded copy, as code 14 gets it.
  std::array<ValueHandle, 4> v{Ref(notches::NotchCopyInSize(mark, 2))};
  // The pick is the size 2 copy, yet the size 1 mark and the record must go as well, so the
  // command has to work from the copy's master.
  EXPECT_EQ(notches::NotchCommandRun(14, v.data()), 1);
  EXPECT_FALSE(Entry(record).Live());
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
  EXPECT_EQ(OfKind(store::kKindLine).size(), 4u);  // two seam lines, two released
  for (const notches::ElementRefEntry& row : notches::RefIndex().rows)
    if (row.type != notches::kRefCleared) {
      EXPECT_NE(row.record, record);
    }
}

TEST_F(NotchSymbolsTest, DeletingAGroupWhileAMacroRecordsReleasesTheMarkInstead) {
  const Seam s = MakeSeam({{0, 0}, {20, 0}}, {1});
  const int16_t record = Group(s, {5, 7, 0, 0, 0});
  const notches::NotchDefBlock b = Record(record).blocks[0];
  // These two values stand for a macro being recorded. In that state the delete call takes only
  // the picked mark out of the group and turns it into a line.
  store::MacroState().mode = 1;
  store::MacroState().runState = 0;
  EXPECT_EQ(notches::NotchGroupDelete(b.forward[0]), 0);
  // The macro state is shared by the whole program, so it is put back right after the call and
  // before the checks, and cannot affect later steps or tests.
  store::MacroState() = store::MacroStateRecord{};
  EXPECT_FALSE(Entry(b.forward[0]).Live());
  EXPECT_TRUE(Entry(b.forward[1]).Live());
  EXPECT_EQ(Record(record).blocks[0].forwardCount, 1);
  EXPECT_EQ(OfKind(store::kKindLine).size(), 2u);  // the seam and the released mark
}

// ---- the notch check -------------------------------------------------------

TEST_F(NotchSymbolsTest, DuplicateTestComparesPointsAndSegmentEnds) {
  // In mode 1 the count is in points; in mode 2 it is in segments, two points each. So (6, 5) is
  // found with two segments, where it is the last end, but not with one. A single matching end is
  // enough. The cases place the tolerance between 0.0005, which matches, and 0.002, which does
  // not. A count of 0 or -1 compares nothing.
  const PointF noted[4] = {{0, 0}, {1, 0}, {5, 5}, {6, 5}};
  const struct {
    int16_t mode;
    PointF item[2];
    int count;
    int16_t expected;
  } cases[] = {
      {1, {{0.0005f, 0}}, 4, 1},    {1, {{0.002f, 0}}, 1, 0},          {1, {{5, 5}}, 3, 1},
      {1, {{5, 5}}, 0, 0},          {2, {{9, 9}, {6, 5.0005f}}, 2, 1}, {2, {{9, 9}, {6, 5}}, 1, 0},
      {2, {{1, 0}, {3, 3}}, -1, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(notches::NotchCheckDuplicateTest(c.mode, c.item, noted, c.count), c.expected)
        << c.mode << " " << c.item[0].x << " " << c.count;
}

TEST_F(NotchSymbolsTest, TheScanCountsFlagsAndColoursEachKind) {
  // Two code-4 main lines of size 1 sharing an end; the same symbol once in
  // size 2; a lone mark; a mark whose master has no record; a composite mark.
  const int16_t s1 = Line({0, 0}, {3, 0}, 1), s2 = Line({3, 0}, {3, 4}, 1);
  const int16_t s3 = Line({0, 0}, {3, 0}, 2);
  // Code 4 with part 0 makes each line the main line of a symbol, which is what the scan counts as
  // a segment.
  for (int16_t n : {s1, s2, s3}) notches::NotchEntryLinksWrite(n, 4, 0, -1);
  notches::NotchMarkBody body;
  body.endB = {1, 1};
  body.seam = {0.5f, 0.5f};
  display::DrawAttrsCurrent().size = 1;
  const int16_t lone = notches::NotchMarkStore(body);
  const int16_t composite = Stored(store::kKindCompositeMark, {{0, 9}, {1, 9}, {0, 8}, {1, 8}});
  float box[4] = {};
  std::vector<notches::NotchCheckDrawn> drawn;
  const notches::NotchCheckCounts all = notches::NotchCheckScan(0, box, &drawn);
  // In size 1 the second line starts at (3, 0), where the first one ends, so it is an error
  // instead of a segment. The size 2 line has the same ends as the first but counts, because
  // duplicates are looked for within one size.
  EXPECT_EQ(all.segments, 2);  // once per size
  EXPECT_EQ(all.errors, 1);
  EXPECT_EQ(all.marks, 2);
  // Gives -99 for an element that was not drawn, a value that none of the expected colours uses,
  // so absence can be tested like a colour.
  auto colourOf = [&](int16_t n) {
    for (const notches::NotchCheckDrawn& d : drawn)
      if (d.element == n) return d.colour;
    return int16_t{-99};
  };
  EXPECT_EQ(colourOf(s1), 1);
  EXPECT_EQ(colourOf(s2), 2);
  EXPECT_EQ(colourOf(s3), 1);
  EXPECT_EQ(colourOf(lone), 1);
  EXPECT_EQ(colourOf(composite), 4);
  // The upper corner is (3, 4), the far end of the second line. The composite mark reaches y = 9
  // but is not expected to widen the box.
  EXPECT_FLOAT_EQ(box[2], 3);
  EXPECT_FLOAT_EQ(box[3], 4);
  for (const notches::NotchCheckDrawn& d : drawn) EXPECT_GE(d.width, 2);

  // The list is emptied so that colours from the full scan cannot answer for the second one.
  drawn.clear();
  const notches::NotchCheckCounts two = notches::NotchCheckScan(2, box, &drawn);
  EXPECT_EQ(two.marks, 0);
  EXPECT_EQ(colourOf(composite), -7);
  // With filter 2 the lone mark is not drawn at all, while the composite mark is still drawn, but
  // thin and uncounted.
  EXPECT_EQ(colourOf(lone), -99);
  for (const notches::NotchCheckDrawn& d : drawn)
    if (d.element == composite) {
      EXPECT_EQ(d.width, 1);
    }
}

TEST_F(NotchSymbolsTest, PointsBeyondTheNotedListAreNotWrittenPast) {
  // Four points more than the noted list can hold, each 1 apart in x so that none duplicates
  // another. The count must stop at the list's capacity, and the surplus points must not appear as
  // errors.
  for (int i = 0; i < notches::kCheckNotedMax + 4; ++i) {
    const int16_t p = Stored(store::kKindPoint, {{float(i), 0}});
    int16_t n = p;
    store::ElementUpdate(store::kUpdateLineKind, 1, 0, &n, 4, nullptr, nullptr);
  }
  float box[4] = {};
  const notches::NotchCheckCounts c = notches::NotchCheckScan(3, box);
  EXPECT_EQ(c.points, notches::kCheckNotedMax);
  EXPECT_EQ(c.errors, 0);
}

TEST_F(NotchSymbolsTest, SizeElementCountsAreTakenAnewOnRequest) {
  Line({0, 0}, {1, 0}, 1);
  Line({0, 0}, {1, 0}, 3);
  Line({0, 0}, {1, 0}, 3);
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  // Sizes without elements read as 0, and so do 0 and 101, so a caller may ask for them without
  // checking first.
  EXPECT_EQ(counts.In(0), 0);
  EXPECT_EQ(counts.In(1), 1);
  EXPECT_EQ(counts.In(2), 0);
  EXPECT_EQ(counts.In(3), 2);
  EXPECT_EQ(counts.In(101), 0);
}

}  // namespace
}  // namespace notchtest
