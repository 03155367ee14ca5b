// The measures whose results become named scalars, the chain measure, the
// formula command and the naming of the last result.
#include <gtest/gtest.h>

#include <string>

#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

using macrotest::MacroTest;

// The tests queue the names a user would type, run a command on hand-made geometry, and then look
// in two places: the macro's lists for the stored result and its first line for the text recorded.
// Start({""}) supplies that line empty, and the commands of a test append to it one after another.
// The queue is emptied from the front, so its texts must stand in the order in which the command
// asks for them. The expected numbers can be worked out by hand from the coordinates.
class MacroLists : public MacroTest {
 protected:
  static store::ValueHandle Ref(int16_t element, float x, float y) {
    return geometry::ElementRefValueMake(1, 1, element, x, y);
  }
  static float Scalar(const char* name) {
    int16_t index = 0;
    const int16_t n = static_cast<int16_t>(std::strlen(name));
    // A missing scalar gives -999, which no test expects, so the comparison fails instead of
    // reading the entry at position 0 by mistake.
    if (MacroSymbolFind(name, n, kListScal, &index) != kListScal) return -999;
    return Macro().lists[kListScal - 1][index].scalar;
  }
};

TEST_F(MacroLists, MeasuresGiveNamedScalarsAndWriteTheNames) {
  const int16_t e = Line(0, 0, 3, 4);
  Start({""});
  const store::ValueHandle a = geometry::PointValueMake(1, 1);
  const store::ValueHandle b = geometry::PointValueMake(4, 5);
  const store::ValueHandle c = geometry::PointValueMake(1, 6);
  // The line from (0,0) to (3,4) is 5 long, and so is the way from (1,1) to (4,5). dx is 4 - 1 =
  // 3, and dy is 4 with the points handed over as b, a. For the angle the cosine is (3*0 + 4*5) /
  // (5*5) = 0.8, which gives 36.87 degrees.
  struct Case {
    int16_t measure;
    std::vector<store::ValueHandle> values;
    const char* name;
    float value;
  } cases[] = {
      {1, {Ref(e, 1, 1)}, "len", 5},
      {2, {a, b}, "dist", 5},
      {3, {a, b}, "dx", 3},
      {4, {b, a}, "dy", 4},
      {5, {a, b, c}, "ang", 36.869896f},  // from the direction (3, 4) to (0, 5)
  };
  for (const Case& k : cases) {
    typed_ = {k.name};
    ASSERT_EQ(
        MacroMeasureCommand(k.measure, k.values.data(), static_cast<int16_t>(k.values.size())), 0)
        << k.name;
    // The name is typed without @ but the scalar is stored with it, so the lookup has to add it.
    EXPECT_NEAR(Scalar(("@" + std::string(k.name)).c_str()), k.value, 1e-3) << k.name;
  }
  // The names are recorded as they were typed, without @, with a blank after each one.
  EXPECT_EQ(Macro().lines[0], "len dist dx dy ang ");
  // Values of the wrong kind do not fit.
  EXPECT_EQ(MacroMeasureCommand(2, std::vector<store::ValueHandle>{Ref(e, 1, 1), a}.data(), 2), 1);
}

// From the window a step that collects several points hands them over as
// one list value: the measure takes its items in order.
TEST_F(MacroLists, PointsCollectedByOneStepAreTakenItemByItem) {
  const int16_t e = Line(0, 0, 10, 0);
  Start({""});
  const store::ValueHandle a = geometry::PointValueMake(1, 1);
  const store::ValueHandle b = geometry::PointValueMake(4, 5);
  const store::ValueHandle c = geometry::PointValueMake(1, 6);
  // Here the count passed is smaller than the number of operands: three points in one list count
  // as 1, and for "feet" the line and a list of two points count as 2. The results equal those of
  // points passed singly, so a measure must open the lists before it checks how many operands it
  // has.
  struct Case {
    int16_t measure;
    std::vector<store::ValueHandle> values;
    const char* name;
    float value;
  } cases[] = {
      {2, {store::ValueListCombine(a, b)}, "dist", 5},
      {4, {store::ValueListCombine(b, a)}, "dy", 4},
      {5, {store::ValueListCombine(a, b, c)}, "ang", 36.869896f},
      // The feet of (1,1) and (4,5) on the line lie 3 apart.
      {8, {Ref(e, 5, 0), store::ValueListCombine(a, b)}, "feet", 3},
  };
  for (const Case& k : cases) {
    typed_ = {k.name};
    ASSERT_EQ(
        MacroMeasureCommand(k.measure, k.values.data(), static_cast<int16_t>(k.values.size())), 0)
        << k.name;
    EXPECT_NEAR(Scalar(("@" + std::string(k.name)).c_str()), k.value, 1e-3) << k.name;
  }
  EXPECT_EQ(Macro().lines[0], "dist dy ang feet ");
}

TEST_F(MacroLists, CountingTheItemsOfAPickSymbol) {
  const int16_t e1 = Line(0, 0, 1, 0), e2 = Line(0, 1, 1, 1), e3 = Line(0, 2, 1, 2);
  Start({""});
  ASSERT_EQ(MacroPickSet("@three", 6,
                         store::ValueListCombine(Ref(e1, 0, 0), Ref(e2, 0, 1), Ref(e3, 0, 2))),
            0);
  // The first answer names the pick symbol to be counted and the second the scalar that takes the
  // count.
  typed_ = {"three", "n"};
  // No values are passed, because this measure reads its operand from the symbol named in the
  // first answer.
  ASSERT_EQ(MacroMeasureCommand(7, nullptr, 0), 0);
  EXPECT_FLOAT_EQ(Scalar("@n"), 3);
  // The pick symbol is recorded with the @ that was not typed, the scalar's name without it.
  EXPECT_EQ(Macro().lines[0], "@three n ");
}

TEST_F(MacroLists, ALengthAlongAChainUpToWhereItIsCrossed) {
  // Three lines of length 10 lie end to end on the x axis, and the crossing line meets them at x =
  // 14, inside the second.
  const int16_t l1 = Line(0, 0, 10, 0), l2 = Line(10, 0, 20, 0), l3 = Line(20, 0, 30, 0);
  const int16_t across = Line(14, -5, 14, 5);
  Start({""});
  const store::ValueHandle values[3] = {
      store::ValueListCombine(Ref(l1, 5, 0), Ref(l2, 15, 0), Ref(l3, 25, 0)), Ref(across, 14, 1),
      store::ValueNumberMake(3)};  // to the left
  // This measure gives two results and so asks for two names, first for the length and then for
  // the position in the chain.
  typed_ = {"len", "pos"};
  ASSERT_EQ(MacroChainMeasure(2, values, 3), 0);
  // The whole first line counts 10 and the second up to the crossing 4, together 14. Measured from
  // the right end it would be 30 - 14 = 16, so the number also proves the direction. The position
  // is 2 because lines are counted from 1.
  EXPECT_NEAR(Scalar("@len"), 14, 1e-3) << "the first line and the second from its left end";
  EXPECT_FLOAT_EQ(Scalar("@pos"), 2);
}

TEST_F(MacroLists, AFormulaReadsTheMacrosScalars) {
  Start({""});
  Add(kListScal, "@w", 2.5f);
  // Registering the lookup lets a formula find the macro's scalars by name, so that @w*2+1 becomes
  // 2.5 * 2 + 1 = 6.
  MacroFormulaLookupRegister(true);
  typed_ = {"@w*2+1"};
  EXPECT_EQ(MacroFormulaCommand(nullptr, 0), 0);
  EXPECT_FLOAT_EQ(store::ValueNumberGet(MacroCommandResult()), 6.0f);
  EXPECT_EQ(Macro().lines[0], "@w*2+1 ");
  // TearDown does not undo the registration, so the test does. The checks above are EXPECT and not
  // ASSERT, so a failed one still reaches this line.
  MacroFormulaLookupRegister(false);
}

TEST_F(MacroLists, TheLastResultIsNamedOrAnotherSymbolsValueTaken) {
  const int16_t e = Line(0, 0, 10, 0);
  Start({""});
  typed_ = {"edge"};
  ASSERT_EQ(MacroSymbolAssign(1, Ref(e, 5, 0)), 0);
  // The text after the equals sign names the source symbol, so the value passed in can be empty.
  typed_ = {"@copy=@edge"};
  ASSERT_EQ(MacroSymbolAssign(1, store::ValueEmpty()), 0);
  store::ValueHandle v{};
  ASSERT_EQ(MacroSymbolValue("@copy", 5, kListPick, &v), 0);
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  EXPECT_EQ(element, e);
  typed_ = {"@p"};
  ASSERT_EQ(MacroSymbolAssign(1, geometry::PointValueMake(1, 2)), 0);
  int16_t index = 0;
  // The kind of the value chooses the list: the element references above went to PICK, while this
  // point goes to DIG.
  EXPECT_EQ(MacroSymbolFind("@p", 2, kListDig, &index), kListDig) << "a point goes to DIG";
  typed_ = {""};
  EXPECT_EQ(MacroSymbolAssign(1, Ref(e, 5, 0)), 1) << "no name: nothing named";
  // Unlike the measures, this command records "edge" with the @ added. The empty answer leaves a
  // "!" in the line although nothing was named.
  EXPECT_EQ(Macro().lines[0], "@edge @copy=@edge @p ! ");
}

}  // namespace
}  // namespace macros
