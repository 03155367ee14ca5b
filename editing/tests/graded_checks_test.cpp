// The graded-copies check, the split at a crossing, the trims with their
// follow-up calls, the edit guard by display mode, and the temporary
// placement file with its restore.
#include "editing/graded/graded_checks.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/tests/display_test_support.h"
#include "editing/transform/temporary_placement.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_log.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

// Stores lines and curves in work file 1, links them as graded copies and compares geometry after
// each command. The log of repair calls is emptied for every test, because the trim tests check
// its exact length and order.
class GradedChecks : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    notches::FollowCallsReset();
  }

  // The point count goes into aux[0] apart from the coordinates; lines pass 0. As this helper
  // returns a value it can only use EXPECT, so a failed store does not stop the test.
  static int16_t Store(int16_t kind, const std::vector<float>& rec, int16_t points, int16_t size,
                       int16_t colour = 7) {
    int16_t attrs[store::kAttrCount] = {size, colour, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = points;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The points run along x with heights repeating 0, 1, 2, giving (0, 0), (1, 1), (2, 2), (3, 0)
  // and so on. The closing pair of zeros is not included in the point count.
  static int16_t Curve(int points, int16_t size) {
    std::vector<float> rec;
    for (int i = 0; i < points; ++i) {
      rec.push_back(static_cast<float>(i));
      rec.push_back(static_cast<float>((i * 7) % 3));
    }
    rec.push_back(0);
    rec.push_back(0);
    return Store(store::kKindCurve, rec, static_cast<int16_t>(points), size);
  }
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t size = 1,
                      int16_t colour = 7) {
    return Store(store::kKindLine, {x1, y1, x2, y2}, 0, size, colour);
  }
  // The master carries its own number in its master field, and every copy carries that number too.
  // An empty list of copies still turns the element into a master.
  static void Link(int16_t master, std::initializer_list<int16_t> copies) {
    int16_t m = master;
    store::ElementInfoFieldIo(1, store::kInfoWrite, master, store::kInfoMaster, &m);
    for (int16_t c : copies)
      store::ElementInfoFieldIo(1, store::kInfoWrite, c, store::kInfoMaster, &m);
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  // Returns the first four numbers, which are both ends of a line. The attributes are copied only
  // when the caller passes an array, which needs room for kAttrCount entries.
  static std::vector<float> Rec(int16_t n, int16_t* attrs = nullptr) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (attrs != nullptr)
      for (int i = 0; i < store::kAttrCount; ++i) attrs[i] = sc.attrs[i];
    return std::vector<float>(sc.rec, sc.rec + 4);
  }
  // Compares only as many numbers as are wanted. The size check comes first, as the loop would
  // otherwise read past the end of a shorter result.
  static void ExpectNear(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_GE(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << i;
  }
};

TEST_F(GradedChecks, GradedCopiesMustAgreeInShape) {
  struct Case {
    const char* name;
    // Called inside the loop, so the elements are stored while the test runs and one case's links
    // do not exist before its turn.
    std::function<int16_t()> make;  // the element checked
    int16_t answer;
  };
  const Case cases[] = {
      {"all copies 7-point curves",
       [] {
         const int16_t m = Curve(7, 1);
         Link(m, {Curve(7, 2), Curve(7, 3)});
         return m;
       },
       0},
      {"one copy with 8 points",
       [] {
         const int16_t m = Curve(7, 1);
         Link(m, {Curve(7, 2), Curve(8, 3)});
         return m;
       },
       1},
      {"a line against a 2-point curve",
       [] {
         // A line passes beside a curve of two points, so what has to agree is the number of
         // points and not the element kind.
         const int16_t m = Line(0, 0, 5, 0, 1);
         Link(m, {Curve(2, 2)});
         return m;
       },
       0},
      {"an element never linked", [] { return Line(0, 0, 5, 0, 1); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int16_t e = c.make();
    // The OK is queued only where a box is due. The titles are compared in every case, so a box
    // shown for copies that agree fails the test too.
    if (c.answer == 1) platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(editing::GradedCopiesPointCheck(1, 0, e), c.answer);
    EXPECT_EQ(BoxTitles(), c.answer == 1 ? std::vector<std::string>{"Graded copies"}
                                         : std::vector<std::string>{});
    EXPECT_EQ(editing::GradedCopiesPointCheck(2, 0, e), 0) << "type 2 checks nothing";
  }
}

TEST_F(GradedChecks, SplitAtACrossingMakesAnUnlinkedSecondPart) {
  const int16_t e = Line(0, 0, 10, 0);
  // Makes the element its own master first. Otherwise the 0 read from the second part would not
  // show that the split leaves the link behind.
  Link(e, {});
  const int16_t cutter = Line(4, -2, 4, 2);
  const ValueHandle parts = editing::ElementSplitAtCrossing(Ref(e, 1, 0), Ref(cutter, 4, 1),
                                                            geometry::PointValueMake(1, 0));
  ASSERT_EQ(store::ValueCount(parts), 2);
  ExpectNear(Rec(e), {0, 0, 4, 0});
  // Starting master at -1 makes sure the 0 expected below was really read from the store.
  int16_t file = 0, second = 0, master = -1;
  store::ValueElementRef(store::ValueListItems(parts, 2, 2), file, second);
  ExpectNear(Rec(second), {4, 0, 10, 0});
  store::ElementInfoFieldIo(1, store::kInfoRead, second, store::kInfoMaster, &master);
  EXPECT_EQ(master, 0);
  // The element now runs only from (0, 0) to (4, 0), and the new cutter at y = 5 is parallel to
  // it, so the result is an empty value.
  EXPECT_TRUE(store::ValueIsEmpty(editing::ElementSplitAtCrossing(
      Ref(e, 1, 0), Ref(Line(20, 5, 21, 5), 20, 5), geometry::PointValueMake(1, 0))))
      << "no crossing";
}

// A cutter whose crossing with the element does not lie on it splits
// nothing: the element keeps its geometry, no part is stored, and the caller
// is told it was missed rather than failed.
TEST_F(GradedChecks, ACrossingOffTheElementSplitsNothing) {
  // The element always runs from (0, 0) to (10, 0). The first cutter meets its extension at (14,
  // 0), the second touches it exactly at its end (10, 0), where a split would leave a part without
  // length, and the third has no crossing at all.
  struct Case {
    const char* what;
    float cutter[4];
  } cases[] = {
      {"on the line's extension", {14, -2, 14, 2}},
      {"through the line's end", {10, -2, 10, 2}},
      {"parallel", {0, 3, 10, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t e = Line(0, 0, 10, 0);
    const int16_t cutter = Line(c.cutter[0], c.cutter[1], c.cutter[2], c.cutter[3]);
    // Counted after both lines are stored, so any increase would come from the split.
    const int16_t count = store::WorkFileSlot(1).elementCount;
    bool missed = false;
    EXPECT_TRUE(store::ValueIsEmpty(
        editing::ElementSplitAtCrossing(Ref(e, 1, 0), Ref(cutter, c.cutter[0], c.cutter[1]),
                                        geometry::PointValueMake(1, 0), &missed)));
    EXPECT_TRUE(missed);
    ExpectNear(Rec(e), {0, 0, 10, 0});
    EXPECT_EQ(store::WorkFileSlot(1).elementCount, count) << "no part stored";
  }
}

TEST_F(GradedChecks, TrimsKeepTheRightPartAndAskForTheFollowUp) {
  // Type 2: picked at (9, 0), the side beyond the cut at x = 4 goes.
  const int16_t t = Line(0, 0, 10, 0);
  const int16_t cut = Line(4, -2, 4, 2);
  EXPECT_EQ(editing::CornerTrimFollowRun(2, store::ValueListCombine(Ref(cut, 4, 1)),
                                         store::ValueListCombine(Ref(t, 9, 0))),
            0);
  ExpectNear(Rec(t), {0, 0, 4, 0});
  // Type 1: the part between two cuts.
  const int16_t u = Line(0, 5, 10, 5);
  // The cuts cross the line at x = 2 and x = 7 and the pick at x = 5 lies between them. Here the
  // picked part is the one that stays, whereas type 2 removes the picked side.
  const int16_t c1 = Line(2, 3, 2, 7), c2 = Line(7, 3, 7, 7);
  EXPECT_EQ(editing::CornerTrimFollowRun(1, store::ValueListCombine(Ref(c1, 2, 4), Ref(c2, 7, 4)),
                                         store::ValueListCombine(Ref(u, 5, 5))),
            0);
  ExpectNear(Rec(u), {2, 5, 7, 5});
  const auto& calls = notches::EditRepairCalls();
  ASSERT_EQ(calls.size(), 4u);
  // Steps by two because each trim logs a pair: the snapshot has to be taken before the geometry
  // changes, and the follow-up comes after it. Two trims give the four calls.
  for (size_t i = 0; i < 4; i += 2) {
    EXPECT_EQ(calls[i].name, "EditSnapshotTake");
    EXPECT_EQ(calls[i].mode, 2);
    EXPECT_EQ(calls[i + 1].name, "EditFollowUpRun");
    EXPECT_EQ(calls[i + 1].mode, 3);
  }
  EXPECT_EQ(editing::CornerTrimFollowRun(1, store::ValueListCombine(Ref(c1, 2, 4)),
                                         store::ValueListCombine(Ref(u, 5, 5))),
            1)
      << "type 1 needs two cuts";
}

// Type 3 trims both to their corner and hands both on as the running
// command's current list, before the follow-up repairs their records.
TEST_F(GradedChecks, ACornerTrimMakesBothElementsTheCurrentList) {
  // Static so that the lambda can use it without a capture. It outlives a single run of the test,
  // hence the clear.
  static std::vector<int> given;
  given.clear();
  editing::CurrentListSetterSet([](ValueHandle list) {
    // List positions count from 1, and asking for items i to i yields a single entry.
    for (int i = 1; i <= store::ValueCount(list); ++i) {
      int16_t file = 0, element = 0;
      store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
      given.push_back(element);
    }
    // The length of the call log at this moment is added as the last entry. A 1 means that the
    // snapshot was logged and the follow-up was not.
    given.push_back(static_cast<int>(notches::EditRepairCalls().size()));
  });
  // The lines cross at (4, 0). The pick at (1, 0) keeps the left part of the first, and the pick
  // at (4, 5) keeps the upper part of the second, so its lower end moves from y = -2 to 0.
  const int16_t a = Line(0, 0, 10, 0), b = Line(4, -2, 4, 8);
  EXPECT_EQ(editing::CornerTrimFollowRun(3, store::ValueListCombine(Ref(a, 1, 0)),
                                         store::ValueListCombine(Ref(b, 4, 5))),
            0);
  // Removes the setter before the checks, so that it does not stay installed for later tests even
  // if one of the checks ends this one early.
  editing::CurrentListSetterSet(nullptr);
  ExpectNear(Rec(a), {0, 0, 4, 0});
  ExpectNear(Rec(b), {4, 0, 4, 8});
  // a and b, set after the snapshot and before the follow-up.
  EXPECT_EQ(given, (std::vector<int>{a, b, 1}));
  ASSERT_EQ(notches::EditRepairCalls().size(), 2u);
  EXPECT_EQ(notches::EditRepairCalls()[1].name, "EditFollowUpRun");
}

TEST_F(GradedChecks, TheGuardStopsCommandsOnlyInDisplayMode2) {
  const ValueHandle picked = store::ValueListCombine(Ref(Line(0, 0, 1, 0), 0, 0));
  const ValueHandle two =
      store::ValueListCombine(geometry::PointValueMake(0, 0), geometry::PointValueMake(1, 1));
  // The same group and item can be judged differently by page: 2,1 on page 1 is stopped with only
  // the list given, while on page 3 it is stopped only once both points are there.
  struct Case {
    int16_t page, group, item;
    ValueHandle v[5];
    const char* title;  // "" when the command runs
  };
  const Case cases[] = {
      {3, 2, 1, {picked, two}, "Display mode"},
      {3, 2, 1, {picked, store::ValueListCombine(two)}, "Display mode"},
      {3, 2, 1, {picked, geometry::PointValueMake(0, 0)}, ""},  // the second point is missing
      {3, 6, 11, {picked}, "Display mode"},
      {3, 1, 3, {picked}, "Display mode"},
      {1, 2, 1, {picked}, "Display mode"},
      {1, 1, 2, {picked}, ""},
      {2, 6, 1, {picked}, "Display mode"},
      {2, 5, 1, {picked}, ""},
      {3, 11, 1, {picked}, ""},
  };
  // Every case runs in both modes. Mode 1 must let all of them through, which shows that the
  // display mode and not the command alone decides.
  for (int16_t mode : {1, 2}) {
    store::ViewModeFlagIo(1, mode, 0);
    for (const Case& c : cases) {
      const bool stops = mode == 2 && c.title[0] != '\0';
      // Queued before the call, and only when the guard is expected to put up its box.
      if (stops) platform::ui::ScriptAppend("box OK");
      EXPECT_EQ(editing::EditCommandGuard(c.page, c.group, c.item, c.v), stops ? 1 : 0)
          << "mode " << mode << " page " << c.page << " " << c.group << "," << c.item;
      EXPECT_EQ(BoxTitles().size(), stops ? 1u : 0u);
    }
  }
  // The loop leaves mode 2 set, so mode 1 is put back at the end.
  store::ViewModeFlagIo(1, 1, 0);
}

TEST_F(GradedChecks, TemporaryPlacementKeepsTheFirstPositionAndPutsItBack) {
  // Starts with no records, so the restore attempted below has nothing to find and answers 1.
  ASSERT_EQ(editing::TemporaryPlacementRun(0), 0);
  const int16_t e = Line(0, 0, 4, 0, 1, 7);
  const int16_t from = Line(0, 0, 0, 10), to = Line(20, 0, 30, 0);
  const ValueHandle list = store::ValueListCombine(Ref(e, 1, 0));
  EXPECT_EQ(editing::TemporaryPlacementRun(1, list), 1) << "nothing recorded yet";

  // Two flips against the second element: the record keeps the first
  // position, its flag goes back to 0.
  for (int i = 0; i < 2; ++i)
    ASSERT_EQ(editing::TemporaryPlacementRun(4, list, store::ValueListCombine(Ref(from, 0, 1)),
                                             store::ValueListCombine(Ref(to, 21, 0)), 0.0f),
              0);
  // The 64 bytes are two records of 32. The element's record is number 1 and starts at byte 32; a
  // second record made by the second flip would have brought the file to 96.
  const std::vector<uint8_t> bytes = FileBytes(editing::PlacementFilePath());
  ASSERT_EQ(bytes.size(), 64u) << "record 0 is never used";
  // The record holds the element number, a 0, the six attributes as Line stored them (1, 7, 1, 1,
  // 0, 0) and the four coordinates from before the first flip. Eight short numbers and four floats
  // fill the 32 bytes.
  const std::vector<uint8_t> expected =
      storetest::Golden().S(e).S(0).S(1).S(7).S(1).S(1).S(0).S(0).F(0).F(0).F(4).F(0).bytes;
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 32, bytes.end()), expected);

  // Colour, pen kind and width changed meanwhile: only the colour returns.
  int16_t number = e;
  // The new values 3, 4 and 9 all differ from the recorded 7, 1 and 0, so the checks after the
  // restore can tell a value that was put back from one left alone.
  store::ElementUpdate(store::kUpdateColour, 1, 0, &number, 3, nullptr, nullptr);
  store::ElementUpdate(store::kUpdatePenKind, 1, 0, &number, 4, nullptr, nullptr);
  store::ElementUpdate(store::kUpdateLineWidth, 1, 0, &number, 9, nullptr, nullptr);
  ASSERT_EQ(editing::TemporaryPlacementRun(1, list), 0);
  int16_t attrs[store::kAttrCount] = {};
  ExpectNear(Rec(e, attrs), {0, 0, 4, 0});
  EXPECT_EQ(attrs[store::kAttrColour], 7);
  EXPECT_EQ(attrs[store::kAttrPenKind], 4);
  EXPECT_EQ(attrs[store::kAttrLineWidth], 9);
  const std::vector<uint8_t> after = FileBytes(editing::PlacementFilePath());
  // These two bytes are the element number at the start of record 1; a number of 0 marks the
  // record as free.
  EXPECT_EQ(after[32], 0) << "the record is free again";
  EXPECT_EQ(after[33], 0);

  // A move by two points and a new drawing: the records are forgotten.
  ASSERT_EQ(editing::TemporaryPlacementRun(2, list, geometry::PointValueMake(0, 0),
                                           geometry::PointValueMake(0, 5)),
            0);
  // The move from (0, 0) to (0, 5) raises both ends by 5. This position has to survive the last
  // restore, since the new drawing emptied the file and left nothing to go back to.
  ExpectNear(Rec(e), {0, 5, 4, 5});
  ASSERT_EQ(editing::TemporaryPlacementRun(0), 0);
  EXPECT_TRUE(FileBytes(editing::PlacementFilePath()).empty());
  EXPECT_EQ(editing::TemporaryPlacementRun(1, list), 1);
  ExpectNear(Rec(e), {0, 5, 4, 5});
}

}  // namespace
