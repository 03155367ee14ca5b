// The pattern-variable lists: names, measuring in the size on screen,
// deleting with dependants, moving, reordering and selecting.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formula/formula.h"
#include "macros/record/element_listener.h"
#include "macros/tests/var_fixture.h"
#include "macros/variables/var_marks.h"
#include "store/environment/var_records.h"

namespace {

using vartest::VarTest;
using NameList = std::vector<std::string>;

// With kind 0 VarNameMake checks the typed name instead of making one: it answers -1 for a leading
// digit, 1 for a name in use and 0 for a free one. "dart2" must collide with the stored "DART2",
// so the comparison ignores case.
TEST_F(VarTest, TypedNamesAreCheckedForALeadingDigitAndForUseInAnyCase) {
  const int16_t line = SizedLine(1, 0, 0, 10, 0);
  Append(store::kVarLength, "DART2", {line}, {1});
  struct Case {
    const char* typed;
    int16_t result;
    const char* box;
  } cases[] = {
      {"2DART", -1, "Name cannot begin with a digit: 2DART"},
      {"dart2", 1, "Name is already in use: dart2"},
      {"dart3", 0, nullptr},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that the count of 1 below covers this case's box alone.
    boxes_.clear();
    char name[10];
    // The name is passed as a 10-byte blank-padded field without a terminator, so the memcpy
    // leaves the zero byte out.
    std::memset(name, ' ', sizeof name);
    std::memcpy(name, c.typed, std::strlen(c.typed));
    EXPECT_EQ(macros::VarNameMake(0, name, nullptr), c.result) << c.typed;
    if (c.box) {
      ASSERT_EQ(boxes_.size(), 1u) << c.typed;
      EXPECT_EQ(boxes_[0], c.box);
      EXPECT_EQ(titles_[0], "Variable name");
    } else {
      EXPECT_TRUE(boxes_.empty()) << c.typed;
    }
  }
}

// A number becomes free again when its variable is deleted: with zl1 gone and zl2 still there, the
// next length is zl1, not zl3.
TEST_F(VarTest, DefaultNamesTakeTheFirstFreeNumberOfTheKind) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 5, 10, 5);
  char name[10];
  int16_t length = 0;
  // A kind other than 0 asks for a made-up name. The buffer has no terminator, so the returned
  // length says where the name ends.
  auto next = [&](int16_t kind) {
    macros::VarNameMake(kind, name, &length);
    return std::string(name, static_cast<size_t>(length));
  };
  EXPECT_EQ(next(store::kVarLength), "zl1");
  Append(store::kVarLength, "zl1", {a}, {1});
  EXPECT_EQ(next(store::kVarLength), "zl2");
  EXPECT_EQ(next(store::kVarDistance), "zk1") << "numbers count per kind";
  Append(store::kVarLength, "zl2", {b}, {1});
  Select({1});
  macros::VarProcess(macros::kVarDeleteSelected, 0);
  EXPECT_EQ(Names(1), (NameList{"zl2"}));
  EXPECT_EQ(next(store::kVarLength), "zl1");
  // The buffer still holds the result of the last call to next, and its unused bytes must be
  // blanks.
  EXPECT_EQ(std::string(name, 10), "zl1       ") << "blank-padded";
}

TEST_F(VarTest, EveryKindIsMeasuredFromItsLinks) {
  const int16_t h = SizedLine(1, 0, 0, 30, 0);    // length 30
  const int16_t v = SizedLine(1, 30, 0, 30, 40);  // length 40
  Append(store::kVarLength, "LEN", {h}, {1});
  // Choice 1 takes the start of h, (0,0), and choice 2 the end of v, (30,40), which gives
  // hypot(30, 40) = 50. The horizontal and vertical variables below take the same two points and
  // give 30 and 40.
  Append(store::kVarDistance, "DIST", {h, v}, {1, 2});  // (0,0) to (30,40)
  Append(store::kVarHorizontal, "WIDE", {h, v}, {1, 2});
  Append(store::kVarVertical, "HIGH", {h, v}, {1, 2});
  // For a sum the choices are signs rather than points: 30 added and 40 subtracted give -10.
  Append(store::kVarSum, "SUM", {h, v}, {store::kVarSumAdd, store::kVarSumSubtract});
  Append(store::kVarCorner, "CORNER", {v, h}, {1, 1});
  // DIST*2+len is 50 * 2 + 30 = 130. The lower-case "len" has to find LEN.
  Append(store::kVarFormula, "FORM", {}, {}, "DIST*2+len");
  Append(store::kVarText, "", {}, {}, "a text line");
  const float expected[] = {30, 50, 30, 40, -10, 10, 130, 0};
  for (int i = 1; i <= 8; ++i) EXPECT_NEAR(Value(1, i), expected[i - 1], 1e-3) << i;
  float value = 0;
  // A found name answers with a positive number; 1002 fits list 1 times 1000 plus row 2. A name
  // with a leading digit gives -1 and an unknown one 0, so callers can test for a value above 0.
  EXPECT_EQ(macros::VarNameFind("dist", &value), 1002);
  EXPECT_NEAR(value, 50, 1e-3);
  EXPECT_EQ(macros::VarNameFind("9LEN", &value), -1);
  EXPECT_EQ(macros::VarNameFind("NONE", &value), 0);
  // The formula language reads them by name in variable mode.
  float result = 0;
  EXPECT_EQ(formula::FormulaEvaluate("WIDE+HIGH", 9, &result, {formula::kFormulaNamesVariables}),
            0);
  EXPECT_NEAR(result, 70, 1e-3);
}

// The two starts lie 10 apart. The ends are (10,0) and (20,10), so hypot(10, 10); the middles are
// (5,0) and (10,10), so hypot(5, 10).
TEST_F(VarTest, PointChoicesPickTheMeasuredEnds) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 10, 20, 10);
  struct Case {
    int16_t choiceA, choiceB;
    float distance;
  } cases[] = {
      {store::kVarPointStart, store::kVarPointStart, 10},
      {store::kVarPointEnd, store::kVarPointEnd, std::hypot(10.0f, 10.0f)},
      {store::kVarPointMiddle, store::kVarPointMiddle, std::hypot(5.0f, 10.0f)},
  };
  for (const Case& c : cases) {
    macros::VarMeasured m;
    // Links and choices have six places whatever the kind; a distance fills two and the rest stay
    // 0.
    const int16_t links[6] = {a, b}, choices[6] = {c.choiceA, c.choiceB};
    ASSERT_EQ(macros::VarMeasure(store::kVarDistance, links, choices, m), 0);
    EXPECT_NEAR(m.value, c.distance, 1e-3) << c.choiceA;
  }
}

TEST_F(VarTest, AnElementOnlyInTheBaseSizeIsUnmeasurableInOtherSizes) {
  // A graded line in sizes 1 and 2 (master in size 1), a line only in size 1.
  const int16_t master = SizedLine(1, 0, 0, 10, 0, -1);
  // The size 2 copy is 12 long against 10 in size 1, so the value shows which copy was measured,
  // and the difference display must give 2.
  SizedLine(2, 0, 0, 12, 0, master);
  const int16_t single = SizedLine(1, 0, 5, 10, 5);
  Append(store::kVarLength, "GRADED", {master}, {1});
  Append(store::kVarLength, "SINGLE", {single}, {1});
  EXPECT_EQ(macros::VarControl().baseSize, 1);
  EXPECT_NEAR(Value(1, 1), 10, 1e-4);
  EXPECT_NEAR(Value(1, 2), 10, 1e-4);
  store::DrawAttrsCurrent().size = 2;
  // Changing the size does not measure anything by itself; the values follow when the variables
  // are applied again.
  macros::VarApplyAll(0);
  EXPECT_NEAR(Value(1, 1), 12, 1e-4) << "the graded copy of the size on screen";
  EXPECT_EQ(Value(1, 2), 9999.0f);
  // The base value becomes 9999 as well, although the line measured 10 while size 1 was on screen.
  EXPECT_EQ(macros::VarGet(1, 2).baseValue, 9999.0f);
  // Difference display: the values of the base size are all 0 there, and
  // the difference elsewhere.
  macros::VarListControl c = macros::VarControl();
  c.difference = 1;
  macros::VarControlPut(c);
  store::DrawAttrsCurrent().size = 1;
  macros::VarApplyAll(0);
  EXPECT_NEAR(Value(1, 1), 0, 1e-5);
  EXPECT_NEAR(Value(1, 2), 0, 1e-5);
  store::DrawAttrsCurrent().size = 2;
  macros::VarApplyAll(0);
  // 12 in size 2 less 10 in the base size.
  EXPECT_NEAR(Value(1, 1), 2, 1e-4);
}

// The deletion runs along a chain: LA takes DAB, which measures the same line a; DAB takes F1,
// which names it; F1 takes F2. LB, DBC and F3 use neither line a nor a deleted name and stay.
TEST_F(VarTest, DeletingALengthTakesTheDistanceAndFormulasThatUseIt) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 10, 10, 10),
                c = SizedLine(1, 0, 20, 10, 20);
  Append(store::kVarLength, "LA", {a}, {1});
  Append(store::kVarLength, "LB", {b}, {1});
  Append(store::kVarDistance, "DAB", {a, b}, {1, 1});
  Append(store::kVarDistance, "DBC", {b, c}, {1, 1});
  Append(store::kVarFormula, "F1", {}, {}, "DAB+1");
  Append(store::kVarFormula, "F2", {}, {}, "F1*2");
  Append(store::kVarFormula, "F3", {}, {}, "LB+1");
  Select({1});
  EXPECT_EQ(macros::VarProcess(macros::kVarDeleteSelected, 0), 0);
  EXPECT_EQ(Names(1), (NameList{"LB", "DBC", "F3"}));
  EXPECT_EQ(macros::VarControl().count[0], 3);
  EXPECT_EQ(Order(1), 0) << "selections cleared";
  // F3 has moved from row 7 to row 3 and must still find LB by name: 10 + 1 = 11.
  EXPECT_NEAR(Value(1, 3), 11, 1e-4) << "re-evaluated after the gaps closed";
}

TEST_F(VarTest, AnElementDeletedByACommandTakesItsLengthVariableAlong) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0), b = SizedLine(1, 0, 10, 10, 10);
  Append(store::kVarLength, "LA", {a}, {1});
  Append(store::kVarLength, "LB", {b}, {1});
  Append(store::kVarFormula, "F", {}, {}, "LA+LB");
  // The macros hear of the deletion through this handler, so it must be set before ElementDelete.
  // It is taken off again afterwards so that it does not stay set beyond this test.
  store::ElementEventHandlerSet(store::ElementListener::Macros, macros::StoreEventHandle);
  EXPECT_EQ(store::ElementDelete(1, a), 0);
  store::ElementEventHandlerSet(store::ElementListener::Macros, {});
  // F goes too, because its formula names the deleted LA.
  EXPECT_EQ(Names(1), (NameList{"LB"}));
}

TEST_F(VarTest, MovingSelectedRowsStopsAtAFullList) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  macros::VarListControl c = macros::VarControl();
  // Append adds to the current list, so list 2 is made current while it is filled with 99 rows,
  // one short of full.
  c.current = 2;
  macros::VarControlPut(c);
  for (int i = 0; i < 99; ++i) Append(store::kVarLength, "X", {a}, {1});
  c = macros::VarControl();
  c.current = 1;
  macros::VarControlPut(c);
  Append(store::kVarLength, "A", {a}, {1});
  Append(store::kVarLength, "B", {a}, {1});
  Append(store::kVarLength, "C", {a}, {1});
  // C is selected first, yet the single free place in list 2 goes to A, the first selected row in
  // list order.
  Select({3, 1, 2});
  EXPECT_EQ(macros::VarProcess(macros::kVarMoveToList, 2), 0);
  c = macros::VarControl();
  EXPECT_EQ(c.count[1], 100);
  EXPECT_EQ(NameOf(2, 100), "A") << "in list order, not selection order";
  EXPECT_EQ(Names(1), (NameList{"B", "C"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "List full (100); the rest stay.");
  EXPECT_EQ(titles_[0], "Variables") << "the third line is the title";
  // The target list becomes current even when some of the rows had to stay behind.
  EXPECT_EQ(c.current, 2);
  // With nothing selected the list only becomes current.
  EXPECT_EQ(macros::VarProcess(macros::kVarMoveToList, 1), 0);
  EXPECT_EQ(macros::VarControl().current, 1);
  // The count array starts at 0 while list numbers start at 1, so count[0] belongs to list 1.
  EXPECT_EQ(macros::VarControl().count[0], 2);
}

// The selected rows come first by selection number, and the others follow in the order they had:
// R1, R3, R5.
TEST_F(VarTest, ReorderPutsSelectedRowsFirstInSelectionOrder) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  for (const char* n : {"R1", "R2", "R3", "R4", "R5"}) Append(store::kVarLength, n, {a}, {1});
  Select({4, 2});  // row 4 gets 1, row 2 gets 2
  EXPECT_EQ(macros::VarProcess(macros::kVarReorder, 0), 0);
  EXPECT_EQ(Names(1), (NameList{"R4", "R2", "R1", "R3", "R5"}));
  EXPECT_EQ(Order(1), 0);
}

// Selecting a selected row again clears it. After 5, 2, 9 have the numbers 1, 2, 3, clearing row 2
// leaves 1 and 3; row 7 then gets 3 + 1 = 4, and the free 2 is not reused.
TEST_F(VarTest, SelectionNumbersFollowTheLargestInUse) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  for (int i = 0; i < 10; ++i) Append(store::kVarLength, "R", {a}, {1});
  Select({5, 2, 9});
  EXPECT_EQ(Order(5), 1);
  EXPECT_EQ(Order(2), 2);
  EXPECT_EQ(Order(9), 3);
  Select({2, 7});
  EXPECT_EQ(Order(2), 0);
  EXPECT_EQ(Order(7), 4);
}

TEST_F(VarTest, CompactingClosesTheGapsOfDeletedRecords) {
  const int16_t a = SizedLine(1, 0, 0, 10, 0);
  for (const char* n : {"A", "B", "C"}) Append(store::kVarLength, n, {a}, {1});
  // Marking the record as deleted through VarPut leaves a gap in the middle of the list;
  // compacting moves C from place 3 to place 2 and leaves place 3 marked as deleted.
  macros::VarRecord r = macros::VarGet(1, 2);
  r.kind = store::kVarDeleted;
  macros::VarPut(1, 2, r);
  macros::VarListsCompact();
  EXPECT_EQ(Names(1), (NameList{"A", "C"}));
  EXPECT_EQ(macros::VarGet(1, 3).kind, store::kVarDeleted);
}

// The cases close in on the two limits of the turn by 180 degrees: 99 stays and 101 is turned to
// 281, while 279 is turned to 99 and 281 stays.
TEST_F(VarTest, MarkTextReadsUpright) {
  struct Case {
    float degrees, shown;
  } cases[] = {{180, 0}, {99, 99}, {281, 281}, {101, 281}, {279, 99}, {0, 0}, {45, 45}};
  for (const Case& c : cases) {
    const double r = c.degrees * 3.14159265358979 / 180.0;
    const geometry::PointF p2{static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
    // Compared round the circle: -80 and 280 read the same.
    const double shown = macros::VarMarkTextAngle({0, 0}, p2);
    // Adding 720 keeps the argument of fmod positive, since it keeps the sign of its argument. A
    // result just under 360 is also a match, hence the smaller of off and 360 - off below.
    const double off = std::fmod(shown - c.shown + 720.0, 360.0);
    EXPECT_LT(std::min(off, 360.0 - off), 1e-3) << c.degrees << " gave " << shown;
  }
}

// The text of a mark lies along its line, read upright, moved 0.1 h off
// the line towards the angle + 90 degrees; centred for kinds 2 to 4.
TEST_F(VarTest, MarkTextRunsAlongItsLine) {
  struct Case {
    const char* what;
    int16_t kind;
    geometry::PointF p1, p2;
    float h;
    float x, y, angle;
    int16_t align;
  } cases[] = {
      // 180 degrees reads as 0: the middle (5, 0) moved 0.2 up.
      {"distance leftwards", store::kVarDistance, {10, 0}, {0, 0}, 2, 5, 0.2f, 0, 2},
      // 90 degrees: moved 0.2 towards 180 degrees.
      {"distance upwards", store::kVarDistance, {0, 0}, {0, 10}, 2, -0.2f, 5, 90, 2},
      // atan2(-4, 3) = 306.87 degrees; 0.5 towards 36.87: (0.4, 0.3).
      {"distance down right", store::kVarDistance, {0, 0}, {3, -4}, 5, 1.9f, -1.7f, 306.8699f, 2},
      // A length: left-aligned at its start, 0.3 above it.
      {"length", store::kVarLength, {2, 3}, {8, 3}, 3, 2, 3.3f, 0, 1},
  };
  for (const Case& c : cases) {
    // The checks read the place of the text from floats 0 and 1, its height from 2 and its angle
    // from 7. Short 2 is the alignment, short 4 the number of text bytes, and the text itself
    // starts at short 5.
    const macros::VarMarkText t = macros::VarMarkTextMake(c.kind, c.p1, c.p2, c.h, "12.5");
    EXPECT_NEAR(t.floats[0], c.x, 1e-4) << c.what;
    EXPECT_NEAR(t.floats[1], c.y, 1e-4) << c.what;
    EXPECT_NEAR(t.floats[2], c.h, 1e-6) << c.what;
    EXPECT_NEAR(t.floats[7], c.angle, 1e-3) << c.what;
    // The four bytes of "12.5" fill shorts 5 and 6. This has to be an ASSERT, because the last
    // check reads them directly.
    ASSERT_GE(t.shorts.size(), 7u) << c.what;
    EXPECT_EQ(t.shorts[2], c.align) << c.what;
    EXPECT_EQ(t.shorts[4], 4) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t.shorts.data() + 5), 4), "12.5");
  }
}

}  // namespace
