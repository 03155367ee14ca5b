// Macros as they are stored: names and labels recorded as typed (the
// measures without their "@"), macro files whose lines name symbols with or
// without "@" played to the same symbols, and scalars that the formula
// command makes in capitals found by macros that spell them either way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "macros/commands/macro_cmd_set.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/commands/macro_jump.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/tests/macro_fixture.h"
#include "store/elements/element_records.h"
#include "store/environment/macro_state.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

using macrotest::MacroTest;
using store::ValueHandle;

class RecordedForms : public MacroTest {
 protected:
  static ValueHandle Ref(int16_t element, float x, float y) {
    return geometry::ElementRefValueMake(1, 1, element, x, y);
  }
  static ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static void Playing(int line) {
    store::MacroState().runState = store::kMacroPlaying;
    store::MacroState().currentLine = static_cast<int16_t>(line);
    store::MacroState().lineCursor = 0;
  }
  static std::vector<std::string> ScalarNames() {
    std::vector<std::string> names;
    for (int i = MacroListBase(kListScal); i < Macro().counts[kListScal - 1]; ++i)
      names.push_back(MacroSymbolName(Macro().lists[kListScal - 1][i]));
    return names;
  }
  // The element a PICK symbol holds, 0 when none.
  static int16_t PickElement(const char* name) {
    int16_t index = 0;
    if (MacroSymbolFind(name, static_cast<int16_t>(std::strlen(name)), kListPick, &index) !=
        kListPick)
      return 0;
    ValueHandle v{};
    MacroNodeTable(kNodeToHeap, &v, Macro().lists[kListPick - 1][index].value, 0);
    int16_t wf = 0, n = 0;
    store::ValueElementRef(store::ValueListItems(v, 1, 1), wf, n);
    return n;
  }
};

TEST_F(RecordedForms, NamesAndLabelsAreWrittenAsTypedAndTheMeasuresWithoutTheirAt) {
  Start({""});
  const int16_t line = Line(0, 0, 3, 4);
  const ValueHandle pick = Ref(line, 1, 1);
  typed_ = {"@q"};
  ASSERT_EQ(MacroSymbolCommands(21, &pick, 1), 0);  // a value under a pick name
  typed_ = {"q", "@there"};
  ASSERT_EQ(MacroSymbolCommands(5, nullptr, 0), 0);  // a symbol's test and a label
  const ValueHandle kind[2] = {pick, store::ValueNumberMake(1)};
  typed_ = {"@k"};
  ASSERT_EQ(MacroChainMeasure(1, kind, 2), 0);  // a scalar named as typed
  const ValueHandle two[2] = {P(1, 1), P(4, 5)};
  typed_ = {"@dist"};
  ASSERT_EQ(MacroMeasureCommand(2, two, 2), 0);  // a measure: the name without "@"
  EXPECT_EQ(Macro().lines[0], "@q q @there @k dist ");
  EXPECT_EQ(PickElement("@q"), line);
  EXPECT_EQ(ScalarNames(), (std::vector<std::string>{"@k", "@dist"}));
}

// The same macro as a file twice: its names written with "@" (as names go
// into lines when they are typed so) and without. Each plays to the same
// symbols; "@w" names the scalar @w and does not stand for its value 2.5.
TEST_F(RecordedForms, AMacroFileNamesItsSymbolsWithOrWithoutTheirAt) {
  const int16_t line = Line(0, 0, 3, 4);
  for (const bool at : {true, false}) {
    const std::string a = at ? "@" : "";
    Spit("parts.mac",
         "<<COMMAND>>[parts]\r\n"
         "   1: " +
             a +
             "q \r\n"
             "   2: " +
             a +
             "k \r\n"
             "   3: dist \r\n"
             "   4: " +
             a +
             "w \r\n"
             "<<END>>\r\n<<DIG>>\r\n<<PICK>>\r\n<<TEXT>>\r\n<<SCAL>>\r\n"
             "@w;2.500:width\r\n");
    Reset();
    Start();
    MacroFileLoadArm(true);
    ASSERT_EQ(MacroFileRead(".", "parts"), 0);
    MacroFileLoadArm(false);
    ASSERT_EQ(Macro().lineCount, 4);
    const ValueHandle pick = Ref(line, 1, 1);
    Playing(0);
    ASSERT_EQ(MacroSymbolCommands(21, &pick, 1), 0) << a;
    Playing(1);
    const ValueHandle kind[2] = {pick, store::ValueNumberMake(1)};
    ASSERT_EQ(MacroChainMeasure(1, kind, 2), 0) << a;
    Playing(2);
    const ValueHandle two[2] = {P(1, 1), P(4, 5)};
    ASSERT_EQ(MacroMeasureCommand(2, two, 2), 0) << a;
    Playing(3);
    const ValueHandle dy[2] = {P(4, 5), P(1, 1)};
    ASSERT_EQ(MacroMeasureCommand(4, dy, 2), 0) << a;

    EXPECT_EQ(PickElement("@q"), line) << a;
    EXPECT_EQ(ScalarNames(), (std::vector<std::string>{"@w", "@k", "@dist"})) << a;
    EXPECT_FLOAT_EQ(ScalarValue("@k"), store::kKindLine) << a;
    EXPECT_FLOAT_EQ(ScalarValue("@dist"), 5) << a;
    EXPECT_FLOAT_EQ(ScalarValue("@w"), 4) << a << ": the name, not its value 2.5";
    EXPECT_TRUE(prompts_.empty()) << a << ": nothing is asked";
  }
}

// The formula language reads names in capitals: "@f=2" makes @F. Macros
// recorded before that named the scalar @f; either spelling plays alike.
TEST_F(RecordedForms, AFormulasScalarIsInCapitalsAndFoundUnderEitherSpelling) {
  for (const char* spelled : {"@F", "@f"}) {
    Reset();
    const std::string s = spelled, condition = "\\if " + s + ">1 there";
    Start({condition.c_str(), "", "\\lab there", spelled});
    MacroFormulaLookupRegister(true);
    Playing(1);  // as a played line: nothing recorded into the lines
    ASSERT_EQ(MacroFormulaCommand("@f=2.345", 8), 0) << s;
    EXPECT_EQ(ScalarNames(), std::vector<std::string>{"@F"}) << s;

    Playing(0);
    store::MacroState().lineCursor = 4;  // after "\if "
    ASSERT_EQ(MacroControlCommand(kControlIf), 0) << s;
    EXPECT_EQ(store::MacroState().currentLine, 2) << s << ": the condition held";

    // A name given to a command: the one scalar, rounded to 2 decimals.
    Playing(3);
    const ValueHandle decimals = store::ValueNumberMake(2);
    ASSERT_EQ(MacroSymbolCommands(15, &decimals, 1), 0) << s;
    EXPECT_FLOAT_EQ(ScalarValue("@F"), 2.35f) << s;

    // A played token stands for the value; a formula reads either spelling.
    char token[kTokenMax] = {};
    std::strcpy(token, spelled);
    int16_t length = 2, sub = 0, item = 0, cls = 0;
    ASSERT_EQ(MacroArgParse(token, &length, &sub, &item, &cls), 0);
    EXPECT_EQ(std::string(token, static_cast<size_t>(length)), "   2.35000") << s;
    ASSERT_EQ(MacroFormulaCommand("@f+@F", 5), 0) << s;
    EXPECT_FLOAT_EQ(store::ValueNumberGet(MacroCommandResult()), 4.7f) << s;
    EXPECT_EQ(ScalarNames(), std::vector<std::string>{"@F"}) << s;
    EXPECT_TRUE(prompts_.empty()) << s << ": nothing is asked";
    MacroFormulaLookupRegister(false);
  }
}

}  // namespace
}  // namespace macros
