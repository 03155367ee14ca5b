// The result stage: the four modes of HighlightListDraw, storing free values
// as elements of work file 1, one-colour drawing, deleting listed elements
// and overwriting a point value.
#include <vector>

#include "display/draw_attrs.h"
#include "macros/variables/pattern_variables.h"
#include "shell/highlight.h"
#include "shell/input/pick_values.h"
#include "shell/startup.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace shell {
namespace {

using store::ValueHandle;

// Exercises HighlightListDraw in its draw, pass, drop and store modes against a real work file 1,
// then the calls that build on it: deleting listed elements, drawing in one colour and overwriting
// a point value. Tests make values or stored lines, set the mode, hand over a list, and check both
// the returned list and the elements left in the file. The mode, the last stored list and the last
// point outlive a call, so the fixture resets the highlight state before and after each test.
class Highlight : public storetest::WorkValueTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    WorkValueTest::SetUp();
    HighlightReset();
  }
  // Undoes SetUp in reverse, so the highlight state is reset before the base fixture is torn down.
  void TearDown() override {
    HighlightReset();
    WorkValueTest::TearDown();
  }

  // Returns the new element's number. A failed store is reported but does not stop the test, and n
  // then stays 0 unless the store wrote to it.
  static int16_t StoreLine(float x1, float y1, float x2, float y2) {
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    float rec[4] = {x1, y1, x2, y2};
    int16_t aux[4] = {};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec, aux, &n), 0);
    return n;
  }
  // The element's kind, its record read into s.
  static int16_t KindOf(int16_t n, store::ElementScratchBuffers& s) {
    // The result of ElementGet is ignored, so -1 survives when it leaves kind alone; the tests
    // read -1 as "no such element".
    int16_t kind = -1;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    return kind;
  }
  static int16_t KindOf(int16_t n) {
    store::ElementScratchBuffers s;
    return KindOf(n, s);
  }
  // Drops the file number, so the result only suits KindOf when the reference points into work
  // file 1.
  static int16_t ElementOf(ValueHandle ref) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(ref, file, element);
    return element;
  }
  // Positions count from 1, and an emptied slot comes back with kind 0.
  static ValueHandle Item(ValueHandle list, int i) { return store::ValueListItems(list, i, i); }
};

TEST_F(Highlight, ModesTwoThreeAndZeroLeaveTheStoreAlone) {
  const ValueHandle list =
      store::ValueListCombine(geometry::PointValueMake(1, 2), geometry::PointValueMake(3, 4));
  struct Case {
    int16_t mode;
    bool same;  // the given value comes back, else the empty value
  } cases[] = {{kHighlightDraw, true}, {kHighlightPass, true}, {kHighlightDrop, false}};
  for (const Case& c : cases) {
    HighlightModeSet(c.mode);
    const ValueHandle out = HighlightListDraw(list);
    // Comparing first as well as kind shows that the very same value comes back, not an equal
    // copy.
    EXPECT_EQ(out.kind, c.same ? list.kind : 0) << c.mode;
    EXPECT_EQ(out.first, c.same ? list.first : 0) << c.mode;
    EXPECT_EQ(KindOf(1), -1) << "no element stored in mode " << c.mode;
  }
  HighlightModeSet(kHighlightPass);
  EXPECT_EQ(HighlightListDraw(store::ValueEmpty()).kind, 0);
  HighlightModeSet(kHighlightStore);
  EXPECT_EQ(HighlightListDraw(store::ValueListCombine(store::ValueEmpty())).kind, 0)
      << "a list of no items";
}

TEST_F(Highlight, StoringMakesReferencesAndKeepsGivenOnes) {
  // Stored before the draw, so that a higher number for the point's element proves it was newly
  // made.
  const int16_t old = StoreLine(0, 0, 5, 0);
  const ValueHandle given = ValueListSingle(1, old);
  HighlightModeSet(kHighlightStore);
  const ValueHandle out =
      HighlightListDraw(store::ValueListCombine(geometry::PointValueMake(7, 8), given));
  ASSERT_EQ(out.kind, store::kValueList);
  ASSERT_EQ(store::ValueCount(out), 2);
  const int16_t made = ElementOf(Item(out, 1));
  EXPECT_GT(made, old);
  store::ElementScratchBuffers s;
  EXPECT_EQ(KindOf(made, s), store::kKindPoint);
  EXPECT_FLOAT_EQ(s.rec[0], 7);
  EXPECT_FLOAT_EQ(s.rec[1], 8);
  EXPECT_EQ(Item(out, 2).first, given.first) << "the given reference stays as it is";
  EXPECT_EQ(LastStoredList().first, out.first);
  // The kept reference comes after the point and its line starts at x 0, so 7 shows that it did
  // not move the last point.
  EXPECT_FLOAT_EQ(LastPoint().x, 7);
}

TEST_F(Highlight, StoredLineRunsBetweenItsEnds) {
  HighlightModeSet(kHighlightStore);
  // A single value is given, not a list, yet the result is read as a list of one reference.
  const ValueHandle out = HighlightListDraw(geometry::LineValueFromCoords(1, 1, 4, 5));
  const int16_t n = ElementOf(Item(out, 1));
  store::ElementScratchBuffers s;
  ASSERT_EQ(KindOf(n, s), store::kKindLine);
  const float* r = s.rec;
  EXPECT_NEAR(r[0], 1, 1e-4);
  EXPECT_NEAR(r[1], 1, 1e-4);
  EXPECT_NEAR(r[2], 4, 1e-4);
  EXPECT_NEAR(r[3], 5, 1e-4);
  EXPECT_FLOAT_EQ(LastPoint().x, 1) << "the last point is the item's first point";
}

TEST_F(Highlight, ItemThatIsNoGeometryLeavesAnEmptySlot) {
  // Left unwritten, the slot would hold whatever the previous result left,
  // and deleting the "last made" list would delete that stale element.
  HighlightModeSet(kHighlightStore);
  // Makes element 1, the earlier result that the deletion further down must not reach.
  HighlightListDraw(geometry::PointValueMake(1, 1));
  const ValueHandle out = HighlightListDraw(
      store::ValueListCombine(store::ValueNumberMake(3), geometry::PointValueMake(2, 2)));
  // The number 3 makes no element but keeps its place, so positions in the result still match
  // those in the input.
  ASSERT_EQ(store::ValueCount(out), 2);
  EXPECT_EQ(Item(out, 1).kind, 0);
  EXPECT_EQ(KindOf(ElementOf(Item(out, 2))), store::kKindPoint);
  ListElementsDelete(LastStoredList(), 1, 0);
  EXPECT_EQ(KindOf(1), store::kKindPoint) << "the earlier result is untouched";
}

TEST_F(Highlight, MacroRecordingGivesReferencesWithPickPoints) {
  macros::MacroState().mode = 1;
  HighlightModeSet(kHighlightStore);
  const ValueHandle out = HighlightListDraw(geometry::LineValueFromCoords(0, 0, 8, 0));
  // Switched off before the checks, because a failing ASSERT leaves the test at once and would
  // skip a later reset.
  macros::MacroState().mode = 0;
  const ValueHandle ref = Item(out, 1);
  EXPECT_EQ(ref.count, 1) << "view 1";
  std::vector<float> c(store::kValueGeometryFloats);
  std::vector<int16_t> info(store::kValueGeometryInfoShorts);
  uint8_t rec[8];
  ASSERT_EQ(store::ValueRecordRead(ref, 2, rec, 1), 0);
  float x = 0, y = 0;
  store::ValueRecordToPoint(rec, x, y);
  // The line runs from x 0 to x 8, so three quarters along is 8 * 0.75 = 6.
  EXPECT_NEAR(x, 6, 1e-3) << "three quarters along the line";
  EXPECT_NEAR(y, 0, 1e-3);
}

// A "to" of 0 takes the whole list whatever "from" says; otherwise the range must lie within 1 to
// the count and not run backwards, or nothing at all is deleted.
TEST_F(Highlight, DeletingListedElements) {
  struct Case {
    const char* name;
    int16_t from, to;
    std::vector<bool> deleted;  // for the three listed elements
  } cases[] = {
      {"from 2 to 0 means the whole list", 2, 0, {true, true, true}},
      {"a middle range", 2, 3, {false, true, true}},
      {"from below 1", 0, 2, {false, false, false}},
      {"to past the count", 1, 4, {false, false, false}},
      {"reversed", 3, 2, {false, false, false}},
  };
  for (const Case& c : cases) {
    // Fresh lines for each case, so deletions in one case cannot affect the next.
    const int16_t n[3] = {StoreLine(0, 0, 1, 0), StoreLine(0, 1, 1, 1), StoreLine(0, 2, 1, 2)};
    const ValueHandle list = store::ValueListCombine(
        ValueListSingle(1, n[0]), ValueListSingle(1, n[1]), ValueListSingle(1, n[2]));
    // The empty value comes back for refused ranges too, so the result does not tell whether
    // anything was deleted.
    EXPECT_EQ(ListElementsDelete(list, c.from, c.to).kind, 0) << c.name;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(KindOf(n[i]) != store::kKindLine, c.deleted[i]) << c.name << " item " << i + 1;
      // The slots are emptied in the caller's own list, although the handle is passed by value.
      EXPECT_EQ(Item(list, i + 1).kind == 0, c.deleted[i])
          << c.name << " item " << i + 1 << " emptied";
    }
  }
}

TEST_F(Highlight, DeletingPassesOverRetiredAndOtherFileElements) {
  const int16_t a = StoreLine(0, 0, 1, 0);
  const int16_t b = StoreLine(0, 1, 1, 1);
  ASSERT_EQ(store::ElementDelete(1, a), 0);
  // Carries b's number but names file 2, so a deletion that ignored the file would remove b.
  const ValueHandle other = ValueListMake(-1, nullptr, nullptr, 0, 2, b);
  const ValueHandle list =
      store::ValueListCombine(ValueListSingle(1, a), other, geometry::PointValueMake(1, 1));
  ListElementsDelete(list, 1, 0);
  EXPECT_EQ(KindOf(b), store::kKindLine)
      << "a reference into work file 2 deletes nothing in work file 1";
  EXPECT_EQ(Item(list, 3).kind, 0) << "a free value is emptied";
}

TEST_F(Highlight, ColourDrawingRestoresColourAndMode) {
  display::DrawAttrsCurrent().colour = 7;
  // Store mode is set on purpose: colour drawing must not store under it, and must leave it set
  // afterwards.
  HighlightModeSet(kHighlightStore);
  EXPECT_EQ(HighlightColourDraw(store::ValueEmpty(), 3), 1);
  const ValueHandle list = store::ValueListCombine(geometry::PointValueMake(1, 1),
                                                   ValueListSingle(1, StoreLine(0, 0, 1, 1)),
                                                   ValueListMake(2, nullptr, nullptr, 1, 0, 0));
  EXPECT_EQ(HighlightColourDraw(list, 3), 0);
  EXPECT_EQ(display::DrawAttrsCurrent().colour, 7);
  EXPECT_EQ(HighlightModeGet(), kHighlightStore);
  // StoreLine took element 1, so anything stored by the drawing would show up as element 2.
  EXPECT_EQ(KindOf(2), -1) << "drawing stores nothing";
}

// The point is changed in place, seen through the same handle. Both calls return 0, so the result
// does not tell whether a value was written.
TEST_F(Highlight, PointReadOverwritesOnlyPoints) {
  const ValueHandle p = geometry::PointValueMake(1, 2);
  const ValueHandle n = store::ValueNumberMake(5);
  EXPECT_EQ(ValuePointRead(p, {9, 10}), 0);
  EXPECT_EQ(ValuePointRead(n, {9, 10}), 0);
  uint8_t rec[8];
  store::ValueRecordRead(p, 1, rec, 1);
  float x = 0, y = 0;
  store::ValueRecordToPoint(rec, x, y);
  EXPECT_FLOAT_EQ(x, 9);
  EXPECT_FLOAT_EQ(y, 10);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(n), 5);
}

}  // namespace
}  // namespace shell
