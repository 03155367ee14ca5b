// The macro command set, its jumps and conditions, snapping to recorded
// points and the construction commands, called as the page-10 dispatcher
// calls them: with the values of their input steps, names typed in turn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "display/views/area_table_modes.h"
#include "display/views/areas.h"
#include "display/draw_attrs.h"
#include "display/views/layers.h"
#include "display/panels/panel_dialog.h"
#include "display/element_names.h"
#include "display/views/size_visible_modes.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "macros/commands/macro_cmd_set.h"
#include "macros/commands/macro_construct.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_jump.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/commands/macro_size_text.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/files/work_file.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

using macrotest::MacroTest;
using store::ValueHandle;

// Shared helpers of the command tests. P, Num, Two and Ref build the values that input steps would
// hand over, and Scalar, DigPoints, PointOf and LineEnds read back what a command left behind. The
// names a command asks for are queued in typed_ and taken from the front, so a test must queue
// them in the order of the questions.
class MacroCommands : public MacroTest {
 protected:
  static ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }
  static ValueHandle Num(float x) { return store::ValueNumberMake(x); }
  static ValueHandle Two(ValueHandle a, ValueHandle b) { return store::ValueListCombine(a, b); }
  // The position matters as much as the element number: commands that work from an end take the
  // one nearer to the pick. On a line from (0,0) to (10,0), a pick at x = 9 therefore means the
  // end (10,0).
  static ValueHandle Ref(int16_t element, float x, float y) {
    return geometry::ElementRefValueMake(1, 1, element, x, y);
  }
  static float Scalar(const char* name) {
    // Starts at a value that no test expects, so a failed read also shows up in the caller's
    // comparison, since EXPECT_EQ does not stop the test.
    float v = -999;
    EXPECT_EQ(MacroScalarPrompt(kScalarRead, name, static_cast<int16_t>(std::strlen(name)), &v), 0)
        << name;
    return v;
  }
  // A name that is not a point symbol gives an empty vector, which lets tests check that a refused
  // command stored nothing. A stored value is first brought onto the heap through the node table,
  // because the list handles are read from there. List codes count from 1 and the arrays from 0,
  // hence the - 1.
  static std::vector<geometry::PointF> DigPoints(const char* name) {
    std::vector<geometry::PointF> out;
    int16_t index = 0;
    if (MacroSymbolFind(name, static_cast<int16_t>(std::strlen(name)), kListDig, &index) !=
        kListDig)
      return out;
    ValueHandle v{};
    MacroNodeTable(kNodeToHeap, &v, Macro().lists[kListDig - 1][index].value, 0);
    for (const ValueHandle& h : store::ValueListHandles(v)) {
      geometry::PointF p{};
      if (geometry::ValuePointGet(h, p)) out.push_back(p);
    }
    return out;
  }
  static geometry::PointF PointOf(ValueHandle v) {
    geometry::PointF p{-999, -999};
    geometry::ValuePointGet(store::ValueListItems(v, 1, 1), p);
    return p;
  }
  static void LineEnds(int16_t element, geometry::PointF& a, geometry::PointF& b) {
    geometry::ValueGeomEnds(geometry::ElementGeomGet(element), a, b);
  }
  // Puts the player at the start of a line, counted from 0. Tests that call a command directly
  // then move lineCursor past the command word themselves, as the command reads its arguments from
  // there.
  static void Playing(int line) {
    store::MacroState().runState = store::kMacroPlaying;
    store::MacroState().currentLine = static_cast<int16_t>(line);
    store::MacroState().lineCursor = 0;
  }
};

TEST_F(MacroCommands, ConditionsCompareScalarsAndNumbersWithinAThousandth) {
  Start();
  Add(kListScal, "@x", 4.9f);
  Add(kListScal, "@y", 4.9995f);
  Add(kListScal, "@a", 3.0005f);
  Add(kListScal, "@b", 3.0f);
  Add(kListScal, "@z", 0.0f);
  Add(kListScal, "@t", 0.0009f);
  Add(kListScal, "@u", 0.002f);
  struct Case {
    const char* condition;
    // Values closer than 0.001 count as equal. 4.9995 is 0.0005 from 5, so @y<5 fails, and 3.0005
    // against 3 satisfies both <= and = but not > or <>. The same margin applies to zero: !@t
    // holds for 0.0009 while !@u fails for 0.002. A missing operand, an unknown scalar, a bare
    // name and the operator =< make the condition fail.
    bool holds;
  } cases[] = {
      {"@x<5", true},  {"@y<5", false},  {"@a<=@b", true}, {"@a>@b", false}, {"@b>=@a", true},
      {"!@z", true},   {"!@t", true},    {"!@u", false},   {"@a=@b", true},  {"@a<>@b", false},
      {"@u<>0", true}, {"5>@x", true},   {"<5", false},    {"@x<", false},   {"@nobody<5", false},
      {"@x", false},   {"@x=<5", false}, {"-1<+2", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MacroConditionTest(c.condition, static_cast<int16_t>(std::strlen(c.condition))) == 0,
              c.holds)
        << c.condition;
}

TEST_F(MacroCommands, LabelsAreFoundAfterTheCurrentLineFirstAndJumpsMoveTheLine) {
  // Fifteen lines, indexed from 0, with the labels laid over some of them. loop occurs twice so
  // that the search order shows, and abc stands before ab so that a prefix match and a whole-name
  // match give different lines.
  std::vector<std::string> lines(15, "l ax0,ay0 ax1,ay1");
  lines[3] = "\\lab loop";
  lines[12] = "\\lab loop";
  lines[5] = "\\lab abc";
  lines[7] = "\\lab ab";
  Start();
  for (const std::string& l : lines) Macro().lines[Macro().lineCount++] = l;
  Playing(10);
  EXPECT_EQ(MacroLabelFind("loop", kLabelAfterCurrent), 12) << "line 12 before line 3";
  store::MacroState().currentLine = 13;
  EXPECT_EQ(MacroLabelFind("loop", kLabelAfterCurrent), 3) << "round to the top";
  store::MacroState().currentLine = 0;
  EXPECT_EQ(MacroLabelFind("ab", kLabelAfterCurrent), 7) << "\\lab abc is not the label ab";
  EXPECT_EQ(MacroLabelFind("ab", kLabelNameFromTop), 7);
  EXPECT_EQ(MacroLabelFind("ab", kLabelPrefixFromTop), 5);
  EXPECT_EQ(MacroLabelFind("none", kLabelAfterCurrent), -1);

  struct Jump {
    int from, n, line;
    bool restSkipped;
  } jumps[] = {
      {10, 0, 0, false},   // line 0: the first line
      {10, 4, 3, false},   // counted from 1
      {10, 16, 10, true},  // past the last line: the next line
  };
  for (const Jump& j : jumps) {
    Playing(j.from);
    MacroLineNumberJump(j.n);
    EXPECT_EQ(store::MacroState().currentLine, j.line) << j.n;
    // A jump past the end leaves the current line at 10 and puts the cursor behind its text, here
    // at 17, the length of the filler line. Nothing of that line is left to run, so play moves on
    // to the next one. A jump that finds its line starts there at cursor 0.
    EXPECT_EQ(store::MacroState().lineCursor,
              j.restSkipped ? static_cast<int16_t>(lines[static_cast<size_t>(j.from)].size()) : 0)
        << j.n;
  }
}

TEST_F(MacroCommands, TheConditionalJumpReadsItsTargetOnlyWhenTheConditionHolds) {
  Start({"\\lab top", "\\if @n<3 top", "l ax0,ay0 ax1,ay1"});
  Add(kListScal, "@n", 1.0f);
  struct Case {
    float n;
    int line;
  } cases[] = {{1.0f, 0}, {3.0f, 1}};
  for (const Case& c : cases) {
    Macro().lists[kListScal - 1][0].scalar = c.n;
    Playing(1);
    store::MacroState().lineCursor = 4;  // after "\if "
    EXPECT_EQ(MacroControlCommand(kControlIf), 0);
    EXPECT_EQ(store::MacroState().currentLine, c.line) << c.n;
  }
}

TEST_F(MacroCommands, TheJumpFindsItsLabelRoundTheTop) {
  Start({"\\lab a", "\\go a"});
  Playing(1);
  // Cursor 4 is just behind the command word and its blank, where the label name starts. The
  // current line is the last one, so the label can be reached only by going on from the top.
  store::MacroState().lineCursor = 4;
  const int16_t before = store::MacroState().currentLine;
  EXPECT_EQ(MacroControlCommand(kControlGo), 0);
  EXPECT_EQ(store::MacroState().currentLine, 0);
  EXPECT_NE(before, store::MacroState().currentLine);
}

TEST_F(MacroCommands, AskAndBranchJumpsOnlyOnTheAnswerCharacter) {
  struct Case {
    const char* answer;
    int line;
  } cases[] = {{"yes", 2}, {"no", 0}, {"Y", 0}};
  for (const Case& c : cases) {
    Reset();
    // The line holds the question, the answer character and the label, in that order. Cursor 4
    // below skips the command word and its blank.
    Start({"vab Again? y there", "l ax0,ay0 ax1,ay1", "\\lab there"});
    Playing(0);
    store::MacroState().lineCursor = 4;
    typed_ = {c.answer};
    EXPECT_EQ(MacroPointCommands(2, nullptr, 0), 0);
    EXPECT_EQ(store::MacroState().currentLine, c.line) << c.answer;
    ASSERT_FALSE(prompts_.empty());
    EXPECT_EQ(prompts_.back(), "Again?") << "the user is asked the question";
  }
}

TEST_F(MacroCommands, RoundingIsHalfAwayFromZeroForAnyValue) {
  struct Case {
    float value;
    int decimals;
    // Float storage makes some of these harder than they look: 1.005 is held slightly below its
    // decimal value and must still give 1.01. 40000.55 and 123456.7 lie beyond the range of a
    // 16-bit integer, so a rounding that passed through one would fail here. -0.5 must go to -1,
    // away from zero.
    float rounded;
  } cases[] = {
      {2.345f, 2, 2.35f}, {-2.345f, 2, -2.35f}, {40000.55f, 1, 40000.6f},  {1.005f, 2, 1.01f},
      {7.4f, 0, 7.0f},    {-0.5f, 0, -1.0f},    {123456.7f, 0, 123457.0f},
  };
  for (const Case& c : cases) {
    Reset();
    Start();
    Add(kListScal, "@r", c.value);
    typed_ = {"r"};
    const ValueHandle n = Num(static_cast<float>(c.decimals));
    EXPECT_EQ(MacroSymbolCommands(15, &n, 1), 0);
    EXPECT_FLOAT_EQ(Scalar("@r"), c.rounded) << c.value << " to " << c.decimals;
    EXPECT_EQ(Macro().lines[0], "r ") << "the name is written without its @";
  }
  // An unknown scalar and a negative count refuse.
  typed_ = {"nobody"};
  const ValueHandle two = Num(2);
  EXPECT_EQ(MacroSymbolCommands(15, &two, 1), 1);
  // @r still exists from the last case of the loop, so this refusal comes from the negative count
  // and not from the name.
  typed_ = {"r"};
  const ValueHandle minus = Num(-1);
  EXPECT_EQ(MacroSymbolCommands(15, &minus, 1), 1);
}

TEST_F(MacroCommands, DividingTwoPointsStoresTheInnerPointsAndIsBounded) {
  struct Case {
    float n;
    int16_t status;
    // Only the inner points are stored, not the two given ones: 4 parts of a 10 long distance give
    // 2.5, 5 and 7.5. One part has no inner point and is refused, as are 502 parts.
    std::vector<float> xs;
  } cases[] = {
      {4, 0, {2.5f, 5.0f, 7.5f}},
      {2, 0, {5.0f}},
      {1, 1, {}},
      {502, 1, {}},
  };
  for (const Case& c : cases) {
    Reset();
    Start();
    typed_ = {"d"};
    const ValueHandle values[2] = {Two(P(0, 0), P(10, 0)), Num(c.n)};
    EXPECT_EQ(MacroSymbolCommands(14, values, 2), c.status) << c.n;
    const std::vector<geometry::PointF> got = DigPoints("@d");
    ASSERT_EQ(got.size(), c.xs.size()) << c.n;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i].x, c.xs[i]);
  }
  // Read right after the loop because 502 is its last case, so a notice from that refusal is still
  // the latest. A missing notice is turned into an empty text, which fails the search instead of
  // building a string from null.
  EXPECT_NE(std::string(store::NoticeLast() ? store::NoticeLast() : "").find("points"),
            std::string::npos)
      << "the user is told why 502 parts are refused";
  typed_ = {"d"};
  // Both points are only 0.05 apart, so dividing them is refused although 4 parts were accepted
  // above.
  const ValueHandle close[2] = {Two(P(0, 0), P(0.05f, 0)), Num(4)};
  EXPECT_EQ(MacroSymbolCommands(14, close, 2), 1) << "points nearer than 0.1";
}

TEST_F(MacroCommands, AnItemIsTakenByOffsetOnceRoundTheList) {
  int16_t lines[5];
  for (int i = 0; i < 5; ++i) lines[i] = Line(0, static_cast<float>(i), 10, static_cast<float>(i));
  const int16_t outside = Line(0, 20, 10, 20);
  struct Case {
    int first, offset;
    // The offset counts from the given element and wraps at both ends of the five entries: 0 - 1
    // gives 4, 4 + 1 gives 0, and 1 + 7 = 8 gives 3. The last case starts from a line that is not
    // in the list, so there is nothing to count from and the command refuses.
    int16_t expected;  // index into lines, -1 refused
  } cases[] = {{0, -1, 4}, {4, 1, 0}, {2, 0, 2}, {1, 7, 3}, {-1, 1, -1}};
  for (const Case& c : cases) {
    Reset();
    Start();
    ValueHandle list{};
    for (int i = 0; i < 5; ++i)
      list = store::ValueListAppend(list, Ref(lines[i], 5, static_cast<float>(i)));
    const int16_t element = c.first < 0 ? outside : lines[c.first];
    typed_ = {"it"};
    const ValueHandle values[3] = {list, Ref(element, 5, 0), Num(static_cast<float>(c.offset))};
    EXPECT_EQ(MacroSymbolCommands(23, values, 3), c.expected < 0 ? 1 : 0) << c.first << c.offset;
    if (c.expected < 0) continue;
    int16_t wf = 0, n = 0;
    store::ValueElementRef(MacroLastResult(), wf, n);
    EXPECT_EQ(n, lines[c.expected]) << c.first << " " << c.offset;
  }
}

TEST_F(MacroCommands, ANameWithAndWithoutItsAtIsOneSymbol) {
  Start();
  const int16_t line = Line(0, 0, 10, 0);
  for (const char* name : {"q", "@q"}) {
    typed_ = {name};
    const ValueHandle pick = Ref(line, 5, 0);
    EXPECT_EQ(MacroSymbolCommands(21, &pick, 1), 0) << name;
  }
  // Both picks went to the same symbol: the second run replaced the value instead of adding an
  // entry.
  EXPECT_EQ(Macro().counts[kListPick - 1], 1);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListPick - 1][0]), "@q");
  EXPECT_EQ(Macro().lines[0], "q @q ") << "written as typed";
}

TEST_F(MacroCommands, SymbolsAreTestedForgottenAndJoined) {
  Start();
  const int16_t a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5);
  typed_ = {"pa"};
  const ValueHandle pa = Ref(a, 5, 0);
  ASSERT_EQ(MacroSymbolCommands(21, &pa, 1), 0);
  typed_ = {"pb"};
  const ValueHandle pb = Ref(b, 5, 5);
  ASSERT_EQ(MacroSymbolCommands(21, &pb, 1), 0);
  // Joining asks for two names, and the order of the answers is the order of the joined list.
  typed_ = {"pa", "pb"};
  ASSERT_EQ(MacroSymbolCommands(18, nullptr, 0), 0);
  EXPECT_EQ(store::ValueCount(MacroLastResult()), 2) << "@pa followed by @pb";

  struct Case {
    const char* forget;  // nullptr: none
    const char* symbol;
    float flag;
  } cases[] = {{nullptr, "pa", 1}, {"pa", "pa", 0}, {nullptr, "nobody", 0}};
  for (const Case& c : cases) {
    if (c.forget) {
      typed_ = {c.forget};
      EXPECT_EQ(MacroSymbolCommands(4, nullptr, 0), 0);
    }
    typed_ = {c.symbol, "has"};
    EXPECT_EQ(MacroSymbolCommands(6, nullptr, 0), 0);
    EXPECT_FLOAT_EQ(Scalar("@has"), c.flag) << c.symbol;
  }
  typed_ = {"nobody"};
  EXPECT_EQ(MacroSymbolCommands(4, nullptr, 0), 1) << "an unknown symbol refuses";
}

// vs3's text: "#" a scalar named on the prompt line, "&" the current size's
// name, "$" the name of layer (size / 10 - 1) for quotients 2 to 11.
TEST_F(MacroCommands, ATextTakesScalarsTheSizeAndTheLayerNames) {
  // A writable array, because mkdtemp replaces the X characters in place with the name it chose.
  char pattern[] = "/tmp/quelmar-vs3-XXXXXX";
  const std::string folder = ::mkdtemp(pattern);
  ASSERT_EQ(files::DeviceFolderSet(19, folder), 0);
  display::LayerFileIo(1);
  // Layer numbers count from 1 and the names from index 0. Size 35 gives 35 / 10 - 1 = 2, so layer
  // 2 at index 1; size 119 gives 11 - 1 = 10, so layer 10 at index 9.
  std::memcpy(display::Layers().names[1], "Collar  ", 8);
  std::memcpy(display::Layers().names[9], "Cuffline", 8);
  ASSERT_EQ(display::LayerFileIo(2), 0);
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  // sizes refers to the table the program shares, so a copy is kept and put back at the end;
  // otherwise the names set here would reach the tests that follow.
  const files::SizeCodeTable before = sizes;
  std::memcpy(sizes.names[34], "M 38  ", 6);
  std::memcpy(sizes.names[4], "XS    ", 6);
  std::memcpy(sizes.names[114 % 100], "XL    ", 6);
  Start();
  Add(kListScal, "@w", 12.5f);
  struct Case {
    int16_t size;
    const char* text;
    std::vector<std::string> names;
    // The first case shows the forms: the scalar is written with three decimals, the size name M
    // 38 ends at its first blank, and the layer name loses its trailing blanks. Characters other
    // than the three signs are copied as they are.
    const char* expected;
  } cases[] = {
      {35, "W#-&/$", {"w"}, "W12.500-M/Collar"},
      {5, "&$", {}, "XS"},          // quotient 0: no layer
      {119, "$", {}, "Cuffli"},     // quotient 11: layer J, six characters
      {125, "[$]", {}, "[]"},       // quotient 12: no layer
      {35, "#!", {"nobody"}, "!"},  // an unknown scalar writes nothing
  };
  for (const Case& c : cases) {
    store::DrawAttrsCurrent().size = c.size;
    size_t next = 0;
    // Stands in for the prompt line and hands out the case's names in turn. Returning false means
    // that no name was given. The name nobody is handed out, but it matches no scalar, so its sign
    // leaves nothing in the text.
    const std::string got = MacroTextExpand(c.text, [&](std::string& name) {
      if (next >= c.names.size()) return false;
      name = c.names[next++];
      return true;
    });
    EXPECT_EQ(got, c.expected) << c.text << " in size " << c.size;
  }
  sizes = before;
  store::DrawAttrsCurrent().size = 1;
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

TEST_F(MacroCommands, ATextIsStoredAtItsPointAndRefusedOutsideItsRanges) {
  Start();
  MadeElementsStored();
  const auto text = [](const char* t) {
    return store::ValueStringMake(t, static_cast<int>(std::strlen(t)));
  };
  const int16_t before = store::WorkFileSlot(1).elementCount;
  // Each row breaks one input and keeps the others acceptable, so a refusal can be traced to its
  // cause: the second value at 0 and then at 1001, the third value at 3, and an empty text.
  const ValueHandle refused[][4] = {
      {P(1, 2), Num(0), Num(1), text("A")},
      {P(1, 2), Num(1001), Num(1), text("A")},
      {P(1, 2), Num(3), Num(3), text("A")},
      {P(1, 2), Num(3), Num(1), text("")},
  };
  for (const auto& values : refused) EXPECT_EQ(MacroSymbolCommands(3, values, 4), 1);
  EXPECT_EQ(store::WorkFileSlot(1).elementCount, before);
  const ValueHandle values[4] = {P(1, 2), Num(3), Num(2), text("Front")};
  ASSERT_EQ(MacroSymbolCommands(3, values, 4), 0);
  ASSERT_EQ(store::WorkFileSlot(1).elementCount, before + 1);
  int16_t kind = 0;
  store::ElementScratchBuffers sc;
  // The new element is expected directly behind the earlier ones, so its number is the old count
  // plus one.
  ASSERT_EQ(store::ElementGet(1, static_cast<int16_t>(before + 1), &kind, sc.attrs, sc.extent,
                              sc.rec, sc.aux),
            0);
  EXPECT_EQ(kind, store::kKindText);
  EXPECT_EQ(store::ValueCount(MacroLastResult()), 1) << "the stored text is the result";
  float reals[7] = {};
  store::TextSettingsAccess(store::kTextRealsGet, reals);
  // The command was given 3 as its second value. Finding it here would mean that the value had
  // stayed behind in the shared text settings, where later texts would pick it up.
  EXPECT_NE(reals[0], 3.0f) << "the text settings are as they were";
}

// vs11: nine sizes a page; toggles kept across pages; the count confirmed
// goes into the scalar; a cancel empties the choice.
TEST_F(MacroCommands, TheSizeDialogKeepsTogglesAcrossPagesAndCountsTheChoice) {
  files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  const files::SizeCodeTable before = sizes;
  sizes.first = 1;
  sizes.last = 20;
  MacroSizeChoice().first = 0;
  Start();
  display::PanelDialogScriptReset();
  // Page 1 (sizes 1 to 9): 2 and 4 on; the next page (10 to 18): 12 on; OK.
  display::PanelDialogScriptPush({"mac$usiz", 2, {{2, 1}, {4, 1}}, {}});
  // Toggles count from the first size on the page. The second page starts at size 10, so toggle 3
  // is size 10 + 3 - 1 = 12. Together with 2 and 4 from the first page that makes three sizes.
  display::PanelDialogScriptPush({"mac$usiz", 5, {{3, 1}}, {}});
  typed_ = {"n"};
  ASSERT_EQ(MacroSymbolCommands(11, nullptr, 0), 0);
  EXPECT_FLOAT_EQ(Scalar("@n"), 3);
  EXPECT_EQ(MacroSizeChoice().first, 10) << "the page is remembered";
  // Item 12 reads one entry of the choice by its position, counted from 1: of 2, 4 and 12 the
  // third is 12. This shows that the choice spans both pages and is in ascending order.
  const ValueHandle k = Num(3);
  typed_ = {"third"};
  ASSERT_EQ(MacroSymbolCommands(12, &k, 1), 0);
  EXPECT_FLOAT_EQ(Scalar("@third"), 12);
  // Stepping back by one keeps the page's toggles; a cancel empties it.
  display::PanelDialogScriptPush({"mac$usiz", 3, {}, {}});
  display::PanelDialogScriptPush({"mac$usiz", 6, {}, {}});
  typed_ = {"n"};
  ASSERT_EQ(MacroSymbolCommands(11, nullptr, 0), 0);
  EXPECT_FLOAT_EQ(Scalar("@n"), 0);
  // The page stood at 10 and one step back leaves it at 9. The cancel empties the choice but does
  // not undo the move.
  EXPECT_EQ(MacroSizeChoice().first, 9);
  EXPECT_EQ(store::MacroState().runState, store::kMacroRecording) << "the run state is restored";
  sizes = before;
  display::PanelDialogScriptReset();
}

TEST_F(MacroCommands, AskedPicksArePromptedByTheirCommentAndKeepOnlyTheNameInTheLine) {
  Start();
  const int16_t line = Line(0, 0, 10, 0);
  std::vector<std::string> pickPrompts;
  // Records the prompt of the pick and answers with the line, so the test can see where the prompt
  // text came from.
  input_.pick = [&](const char* prompt, int16_t) {
    pickPrompts.push_back(prompt);
    return Ref(line, 5, 0);
  };
  // A new symbol: its comment is asked and becomes the pick's prompt.
  typed_ = {"hem", "the hem line"};
  ASSERT_EQ(MacroSymbolCommands(16, nullptr, 0), 0);
  // Known now: its comment is the prompt, nothing more is asked.
  typed_ = {"hem"};
  ASSERT_EQ(MacroSymbolCommands(16, nullptr, 0), 0);
  EXPECT_EQ(pickPrompts, (std::vector<std::string>{"the hem line;", "the hem line;"}));
  // Both names and the one comment were used up. Had the second run asked for a comment, it would
  // have found nothing queued.
  EXPECT_TRUE(typed_.empty());
  EXPECT_EQ(Macro().lines[0], "hem hem ");
  int16_t index = 0;
  ASSERT_EQ(MacroSymbolFind("@hem", 4, kListPick, &index), kListPick);
  EXPECT_FALSE(store::ValueIsEmpty(Macro().lists[kListPick - 1][index].value));
}

TEST_F(MacroCommands, SnappingTakesTheNearestRecordedPointTheLaterOfTwoEqual) {
  Start();
  ASSERT_EQ(MacroDigSet("@a", 2, P(10, 10)), 0);
  ASSERT_EQ(MacroDigSet("@l", 2, store::ValueListCombine(P(0, 0), P(11.5f, 10), P(50, 50))), 0);
  // 11.5 and 8.5 are exact in binary, so their distances from (10,10) are exactly equal at 1.5.
  // The tie tested at the end depends on that.
  ASSERT_EQ(MacroDigSet("@b", 2, P(8.5f, 10)), 0);
  struct Case {
    float x, y;
    const char* symbol;  // nullptr: none
    // A point is taken up to about 2 away: 1.9 above @a still snaps, 2.1 does not. The item is the
    // position in a list, counted from 1, and 0 for a symbol that holds a single point, so
    // (11.4,10) gives item 2 of @l.
    int16_t item;
  } cases[] = {
      {10, 10, "@a", 0},
      {11.4f, 10, "@l", 2},
      {10, 11.9f, "@a", 0},
      {10, 12.1f, nullptr, 0},
  };
  for (const Case& c : cases) {
    // Both start at -1, so an item of 0 below must have been written by the call.
    int16_t index = -1, item = -1;
    const ValueHandle v = MacroPointSnap(c.x, c.y, &index, &item);
    if (!c.symbol) {
      EXPECT_TRUE(store::ValueIsEmpty(v)) << c.x << "," << c.y;
      EXPECT_EQ(item, 0);
      continue;
    }
    EXPECT_EQ(MacroSymbolName(Macro().lists[kListDig - 1][index]), c.symbol) << c.x << "," << c.y;
    EXPECT_EQ(item, c.item);
  }
  // Without @a, (10, 10) is 1.5 from both @l:2 and @b: @b was recorded later.
  Macro().lists[kListDig - 1][0].value = {};
  int16_t index = -1, item = -1;
  MacroPointSnap(10, 10, &index, &item);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListDig - 1][index]), "@b");
  EXPECT_EQ(item, 0);
}

TEST_F(MacroCommands, PointsAreOffsetReflectedAndMatched) {
  Start();
  typed_ = {"off"};
  int numbers = 0;
  // The command asks for two numbers. The first answer is 3 and the second -4, so (1,1) moves to
  // (4,-3).
  input_.number = [&](const char*, int16_t) { return Num(numbers++ == 0 ? 3.0f : -4.0f); };
  const ValueHandle at = P(1, 1);
  ASSERT_EQ(MacroPointCommands(1, &at, 1), 0);
  EXPECT_FLOAT_EQ(PointOf(MacroLastResult()).x, 4);
  EXPECT_FLOAT_EQ(PointOf(MacroLastResult()).y, -3);
  EXPECT_EQ(DigPoints("@off").size(), 1u) << "named while recording";

  const int16_t mirror = Line(0, 0, 10, 10);
  // An empty answer to the name question: the reflected point is still the result, it just gets no
  // name. The mirror runs along y = x, which swaps the coordinates and takes (4,0) to (0,4).
  typed_ = {""};
  const ValueHandle reflect[2] = {Ref(mirror, 5, 5), P(4, 0)};
  ASSERT_EQ(MacroPointCommands(3, reflect, 2), 0);
  EXPECT_NEAR(PointOf(MacroLastResult()).x, 0, 1e-4);
  EXPECT_NEAR(PointOf(MacroLastResult()).y, 4, 1e-4);

  // Seams of 10 and 14, the element (0,0)-(20,0) picked at its start: the
  // circle about it of radius 20 x (20 + 14 - 10) / 20 = 24.
  const int16_t a = Line(0, 30, 10, 30), b = Line(0, 40, 14, 40), c = Line(0, 0, 20, 0);
  struct Case {
    int16_t item;
    float turn, x, y;
  } cases[] = {{2, 0, 24, 0}, {4, 0, 24, 0}, {1, 30, 20.7846f, 12}};
  // Without a turn the point lies on the element's direction at the radius, (24,0). Turned by 30
  // degrees about the picked start it is (24 cos 30, 24 sin 30) = (20.7846, 12).
  for (const Case& k : cases) {
    const ValueHandle values[4] = {Ref(a, 5, 30), Ref(b, 5, 40), Ref(c, 1, 0), Num(k.turn)};
    ASSERT_EQ(MacroMatchPointCommands(k.item, values, 4), 0) << k.item;
    EXPECT_NEAR(PointOf(MacroLastResult()).x, k.x, 1e-3) << k.item;
    EXPECT_NEAR(PointOf(MacroLastResult()).y, k.y, 1e-3) << k.item;
  }
}

// Item 5 hands its inputs and the clicked reference point to the notches'
// hook; no click gives (0, -900); without the hook nothing is placed.
TEST_F(MacroCommands, MatchedNotchesGoToTheNotchesWithTheReferencePoint) {
  Start();
  const int16_t a = Line(0, 0, 20, 0), b = Line(4, -2, 4, 2), c = Line(0, 10, 30, 10);
  const ValueHandle values[4] = {Ref(a, 1, 0), Ref(b, 4, 1), Ref(c, 1, 10), Num(1.5f)};
  std::string prompt;
  // Captured by reference in the point hook, so changing it later changes what the next click
  // gives.
  ValueHandle click = P(3, 12);
  input_.point = [&](const char* text, int16_t) {
    prompt = text;
    return click;
  };
  struct Got {
    int calls = 0;
    int16_t seam = 0, crossing = 0, chain = 0;
    float added = 0;
    geometry::PointF reference{};
  } got;
  auto element = [](ValueHandle v) {
    int16_t wf = 0, n = 0;
    store::ValueElementRef(store::ValueListItems(v, 1, 1), wf, n);
    return n;
  };
  // Keeps what the command hands over, so the test can check that the seam, the crossing element
  // and the chain arrive in their own places and have not been swapped. The references are reduced
  // to element numbers for that.
  MacroMatchMarksSet([&](ValueHandle seam, ValueHandle crossing, ValueHandle chain, float added,
                         ValueHandle reference) -> int16_t {
    ++got.calls;
    got.seam = element(seam);
    got.crossing = element(crossing);
    got.chain = element(chain);
    got.added = added;
    geometry::ValuePointGet(reference, got.reference);
    return 0;
  });
  EXPECT_EQ(MacroMatchPointCommands(5, values, 4), 0);
  EXPECT_EQ(prompt, "Click the side of the notch strokes");
  EXPECT_EQ(got.calls, 1);
  EXPECT_EQ(got.seam, a);
  EXPECT_EQ(got.crossing, b);
  EXPECT_EQ(got.chain, c);
  EXPECT_FLOAT_EQ(got.added, 1.5f);
  EXPECT_FLOAT_EQ(got.reference.x, 3);
  EXPECT_FLOAT_EQ(got.reference.y, 12);

  click = store::ValueEmpty();
  EXPECT_EQ(MacroMatchPointCommands(5, values, 4), 0);
  EXPECT_FLOAT_EQ(got.reference.x, 0);
  EXPECT_FLOAT_EQ(got.reference.y, -900);

  // An empty function takes the hook away. The command then refuses and the call count stays at 2.
  // It also keeps the hook, which refers to locals of this test, from outliving them.
  MacroMatchMarksSet({});
  EXPECT_EQ(MacroMatchPointCommands(5, values, 4), 1);
  EXPECT_EQ(got.calls, 2);
}

// Chosen from the menu with no macro open, the commands made for macros
// (points, constructions, symbols, matching points, pick-position moves,
// text slots) get no inputs, as their steps run only while a macro is open:
// each says that no macro is open, asks nothing and makes nothing.
TEST_F(MacroCommands, MacroCommandsWithoutAnOpenMacroSaySo) {
  // Start is not called here, and this makes sure that no macro is open; with one open the
  // commands would ask for their inputs.
  ASSERT_NE(store::MacroState().mode, store::kMacroOn);
  const int16_t live = store::WorkFileSlot(1).liveCount;
  const int16_t cases[][2] = {{17, 1}, {17, 2}, {17, 3}, {17, 4}, {17, 5}, {19, 1},
                              {19, 2}, {19, 3}, {6, 1},  {15, 4}, {16, 8}, {20, 1}};
  for (const auto& c : cases) {
    // Clears the last notice, so that each case must give the message itself and cannot pass on
    // the one left by the case before.
    store::NoticeTell("");
    prompts_.clear();
    EXPECT_EQ(MacroMenuRun(c[0], c[1], nullptr, 0), 1) << c[0] << " " << c[1];
    EXPECT_STREQ(store::NoticeLast(), "No macro is open.") << c[0] << " " << c[1];
    EXPECT_TRUE(prompts_.empty()) << c[0] << " " << c[1];
    EXPECT_EQ(store::WorkFileSlot(1).liveCount, live) << c[0] << " " << c[1];
  }
}

TEST_F(MacroCommands, ConstructedPointsFollowTheirInputs) {
  Start();
  // While recording, constructed points are given names; this test queues none, so it runs with
  // recording suspended.
  store::MacroState().runState = store::kMacroSuspended;
  const int16_t ea = Line(0, 0, 10, 0), eb = Line(0, 10, 0, 30);
  struct Case {
    const char* what;
    int16_t item;
    std::vector<ValueHandle> values;
    // The distance counts from B, away from A: -4 from (10,0) gives (6,0). In item 3 the pick at x
    // = 9 means the end (10,0); 2 past it is (12,0), and half a turn about (0,0) gives (-12,0).
    // Item 18 carries the share of P's foot along A over to B, from the picked ends: 5 of 10 is
    // one half, so B from y = 10 to 30 gives 20.
    float x, y;
  } cases[] = {
      {"d = 0 gives B", 1, {Two(P(0, 0), P(10, 0)), Num(0)}, 10, 0},
      {"d negative falls between", 1, {Two(P(0, 0), P(10, 0)), Num(-4)}, 6, 0},
      {"d past B", 1, {Two(P(0, 0), P(0, 10)), Num(5)}, 0, 15},
      {"turned about A", 2, {Two(P(0, 0), P(10, 0)), Num(0), Num(90)}, 0, 10},
      {"past the picked end, turned about the other", 3, {Ref(ea, 9, 0), Num(2), Num(180)}, -12, 0},
      {"P at A's picked end", 18, {Ref(ea, 1, 0), P(0, 3), Ref(eb, 0, 11)}, 0, 10},
      {"P at A's other end", 18, {Ref(ea, 1, 0), P(10, -3), Ref(eb, 0, 11)}, 0, 30},
      {"P on A's middle", 18, {Ref(ea, 1, 0), P(5, 2), Ref(eb, 0, 29)}, 0, 20},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(
        MacroConstructCommands(c.item, c.values.data(), static_cast<int16_t>(c.values.size())), 0)
        << c.what;
    EXPECT_NEAR(PointOf(MacroLastResult()).x, c.x, 1e-3) << c.what;
    EXPECT_NEAR(PointOf(MacroLastResult()).y, c.y, 1e-3) << c.what;
  }
  const ValueHandle missing[1] = {Two(P(0, 0), P(10, 0))};
  // The loop left a point as the last result. A refusal must clear it, or a later step could take
  // the old point for the answer.
  EXPECT_EQ(MacroConstructCommands(1, missing, 1), 1) << "no distance";
  EXPECT_TRUE(store::ValueIsEmpty(MacroLastResult()));
}

TEST_F(MacroCommands, APreviewShowsWhatItsTwinThenWrites) {
  Start();
  store::MacroState().runState = store::kMacroSuspended;
  std::vector<geometry::PointF> shown;
  // Catches the ends of the line the preview shows, to be compared below with what the writing
  // command stores.
  input_.highlight = [&](ValueHandle list, int16_t) {
    geometry::PointF a{}, b{};
    geometry::ValueGeomEnds(geometry::ValueGeomGet(store::ValueListItems(list, 1, 1)), a, b);
    shown = {a, b};
  };
  struct Case {
    const char* what;
    int16_t preview;
    std::vector<float> line;  // the element before
    std::vector<ValueHandle> rest;
    float pickX, pickY;
    geometry::PointF a, b;  // after
  } cases[] = {
      {"map onto points",
       5,
       {0, 0, 10, 0},
       {P(0, 0), P(10, 0), P(0, 5), P(0, 15)},
       5,
       0,
       {0, 5},
       {0, 15}},
      {"turn onto an element", 13, {0, 0, 10, 0}, {}, 9, 0, {0, 0}, {8, 6}},
      {"fit through a point", 11, {0, 0, 10, 0}, {P(2, 3), Num(5)}, 1, 0, {2, 3}, {7, 3}},
  };
  for (const Case& c : cases) {
    const int16_t e = Line(c.line[0], c.line[1], c.line[2], c.line[3]);
    std::vector<ValueHandle> values = {Ref(e, c.pickX, c.pickY)};
    // Item 13 needs a second element to turn onto. It is made here because Ref wants the number of
    // a stored element, which the table cannot know.
    if (c.preview == 13) values.push_back(Ref(Line(-20, 6, 20, 6), 0, 6));
    values.insert(values.end(), c.rest.begin(), c.rest.end());
    shown.clear();
    ASSERT_EQ(MacroConstructCommands(c.preview, values.data(), static_cast<int16_t>(values.size())),
              0)
        << c.what;
    geometry::PointF a{}, b{};
    LineEnds(e, a, b);
    EXPECT_FLOAT_EQ(a.x, c.line[0]) << c.what << ": the preview leaves the pattern";
    EXPECT_FLOAT_EQ(b.x, c.line[2]) << c.what;
    ASSERT_EQ(shown.size(), 2u) << c.what;
    // The writing command has the number just below its preview and takes the same values. The
    // preview has to run first, as the writer changes the element both start from.
    ASSERT_EQ(MacroConstructCommands(static_cast<int16_t>(c.preview - 1), values.data(),
                                     static_cast<int16_t>(values.size())),
              0)
        << c.what;
    LineEnds(e, a, b);
    // The store may keep a line either way round: the ends as a pair.
    if (std::hypot(a.x - c.a.x, a.y - c.a.y) > std::hypot(b.x - c.a.x, b.y - c.a.y))
      std::swap(a, b);
    // The shown line may also run either way, so it is put in the same order before the ends are
    // compared pair by pair.
    if (std::hypot(shown[0].x - c.a.x, shown[0].y - c.a.y) >
        std::hypot(shown[1].x - c.a.x, shown[1].y - c.a.y))
      std::swap(shown[0], shown[1]);
    for (const auto& [got, want, seen] :
         {std::tuple{a, c.a, shown[0]}, std::tuple{b, c.b, shown[1]}}) {
      EXPECT_NEAR(got.x, want.x, 1e-3) << c.what;
      EXPECT_NEAR(got.y, want.y, 1e-3) << c.what;
      EXPECT_NEAR(got.x, seen.x, 1e-3) << c.what << ": written as shown";
      EXPECT_NEAR(got.y, seen.y, 1e-3) << c.what << ": written as shown";
    }
  }
}

TEST_F(MacroCommands, AnEndAlreadyOnTheOtherElementIsNotTurned) {
  Start();
  store::MacroState().runState = store::kMacroSuspended;
  // The end (10,0) lies on the second line, which touches the circle of radius 10 about (0,0) at
  // exactly that point. A turn worked out from the crossing could miss it or shift it through
  // rounding, so the end must stay where it is.
  const int16_t e = Line(0, 0, 10, 0), f = Line(10, -5, 10, 5);
  const ValueHandle values[2] = {Ref(e, 9, 0), Ref(f, 10, 1)};
  ASSERT_EQ(MacroConstructCommands(12, values, 2), 0);
  geometry::PointF a{}, b{};
  LineEnds(e, a, b);
  EXPECT_NEAR(b.x, 10, 1e-4);
  EXPECT_NEAR(b.y, 0, 1e-4);
}

}  // namespace
}  // namespace macros

namespace macros {
namespace {

// Adds lines of a chosen size and readers for size visibility and element names to the fixture
// above. A plain line will not do here, because these commands depend on the size an element
// belongs to.
class MacroSizeAndAreaCommands : public MacroCommands {
 protected:
  static int16_t SizedLine(int16_t size, float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  static bool Shown(int16_t size) {
    return display::ViewSizeVisible(display::kSizeShownInView, 0, size) == 1;
  }
  static std::string NameOf(int16_t element) {
    char name[8] = {};
    // Mode 1 reads the name and mode 2, used in the test below, sets it. The name takes six
    // characters and is trimmed of blanks and zero bytes, so an element without a name gives an
    // empty string.
    display::ElementNameQuery(1, name, &element, 0, nullptr);
    std::string s(name, 6);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  }
};

TEST_F(MacroSizeAndAreaCommands, SizesAreShownAloneShownTooAndHidden) {
  Start();
  const ValueHandle five = Num(5), seven = Num(7);
  ASSERT_EQ(MacroSymbolCommands(8, &five, 1), 0);
  EXPECT_TRUE(Shown(5));
  EXPECT_FALSE(Shown(1)) << "item 8 shows the size alone";
  EXPECT_EQ(store::DrawAttrsCurrent().size, 5) << "and makes it the current size";
  ASSERT_EQ(MacroSymbolCommands(9, &seven, 1), 0);
  EXPECT_TRUE(Shown(5));
  EXPECT_TRUE(Shown(7));
  EXPECT_EQ(store::DrawAttrsCurrent().size, 5) << "item 9 leaves the current size";
  ASSERT_EQ(MacroSymbolCommands(10, &five, 1), 0);
  EXPECT_FALSE(Shown(5));
  EXPECT_TRUE(Shown(7));
  // 0 and 256 lie just outside the accepted sizes. All three items are tried, and the checks after
  // the loop show that neither the visible sizes nor the current size moved.
  for (float bad : {0.0f, 256.0f, -3.0f})
    for (int16_t item : {8, 9, 10}) {
      const ValueHandle n = Num(bad);
      EXPECT_EQ(MacroSymbolCommands(item, &n, 1), 1) << item << " " << bad;
    }
  EXPECT_TRUE(Shown(7)) << "a refused size changes nothing";
  EXPECT_EQ(store::DrawAttrsCurrent().size, 5);
}

TEST_F(MacroSizeAndAreaCommands, AnElementNameIsCopiedOnlyToAnotherSize) {
  Start();
  const int16_t a = SizedLine(3, 0, 0, 10, 0), b = SizedLine(5, 0, 1, 10, 1),
                c = SizedLine(3, 0, 2, 10, 2);
  char name[8] = "FRONT1";
  int16_t n = a;
  display::ElementNameQuery(2, name, &n, 0, nullptr);
  const ValueHandle toOther[2] = {Ref(a, 5, 0), Ref(b, 5, 1)};
  EXPECT_EQ(MacroSymbolCommands(22, toOther, 2), 0);
  EXPECT_EQ(NameOf(b), "FRONT1");
  // Both lines are in size 3, so the copy is refused and the target stays without a name. The copy
  // to size 5 just before shows that the name itself can be copied.
  const ValueHandle sameSize[2] = {Ref(a, 5, 0), Ref(c, 5, 2)};
  EXPECT_EQ(MacroSymbolCommands(22, sameSize, 2), 1) << "both in size 3";
  EXPECT_EQ(NameOf(c), "");
  const ValueHandle notElements[2] = {P(0, 0), Ref(b, 5, 1)};
  EXPECT_EQ(MacroSymbolCommands(22, notElements, 2), 1);
}

TEST_F(MacroSizeAndAreaCommands, ElementsInABoxAndTheAreaAtAPointBecomeSymbols) {
  Start();
  const int16_t a = Line(1, 1, 4, 2), b = Line(2, 3, 6, 5);
  // Gives back the two lines whatever box is asked for, so the test covers what the command does
  // with a found list and not the search.
  input_.boxPick = [&](int16_t, ValueHandle, ValueHandle) {
    return Two(Ref(a, 2, 1), Ref(b, 3, 4));
  };
  typed_ = {"els", "box"};
  const ValueHandle corners = Two(P(0, 0), P(10, 10));
  ASSERT_EQ(MacroSymbolCommands(19, &corners, 1), 0);
  int16_t index = 0;
  ASSERT_EQ(MacroSymbolFind("@els", 4, kListPick, &index), kListPick);
  const std::vector<geometry::PointF> box = DigPoints("@box");
  // The stored box is the extent of the two lines, (1,1) to (6,5), and not the one spanned by the
  // given corners (0,0) and (10,10).
  ASSERT_EQ(box.size(), 2u);
  EXPECT_FLOAT_EQ(box[0].x, 1);
  EXPECT_FLOAT_EQ(box[0].y, 1);
  EXPECT_FLOAT_EQ(box[1].x, 6);
  EXPECT_FLOAT_EQ(box[1].y, 5);
  input_.boxPick = [](int16_t, ValueHandle, ValueHandle) { return store::ValueEmpty(); };
  typed_ = {"none", "nobox"};
  EXPECT_EQ(MacroSymbolCommands(19, &corners, 1), 1) << "nothing inside refuses";

  char area[16] = "back:B02";
  int16_t length = 8;
  // The area's lower left and upper right corners, in that order. The point (70,10) lies inside
  // and gives both corners as the symbol's points; (0,0) lies outside and stores nothing.
  float stored[4] = {65, 5, 125, 45};
  ASSERT_EQ(display::AreaTableAccess(display::kAreaStore, area, &length, nullptr, stored), 0);
  typed_ = {"ar"};
  const ValueHandle inside = P(70, 10);
  ASSERT_EQ(MacroSymbolCommands(20, &inside, 1), 0);
  const std::vector<geometry::PointF> got = DigPoints("@ar");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_FLOAT_EQ(got[0].x, 65);
  EXPECT_FLOAT_EQ(got[0].y, 5);
  EXPECT_FLOAT_EQ(got[1].x, 125);
  EXPECT_FLOAT_EQ(got[1].y, 45);
  typed_ = {"out"};
  const ValueHandle outside = P(0, 0);
  EXPECT_EQ(MacroSymbolCommands(20, &outside, 1), 1) << "no area there";
  EXPECT_TRUE(DigPoints("@out").empty());
}

TEST_F(MacroSizeAndAreaCommands, AFormulaMakesItsScalarInCapitalsFoundInAnyCase) {
  Start();
  MacroFormulaLookupRegister(true);
  ASSERT_EQ(MacroFormulaCommand("@r=2", 4), 0);
  EXPECT_EQ(MacroSymbolName(Macro().lists[kListScal - 1][0]), "@R") << "the formula's capitals";
  EXPECT_FLOAT_EQ(Scalar("@r"), 2) << "typed in lower case, found in any case";
  // The second argument is the formula's length in characters, 7 here. The formula reads 2 through
  // the lower-case name and writes 3 through the capital one; the count of 1 below shows that no
  // second scalar was made.
  ASSERT_EQ(MacroFormulaCommand("@R=@r+1", 7), 0);
  EXPECT_FLOAT_EQ(Scalar("@r"), 3) << "the formula reads and writes one scalar in any case";
  EXPECT_EQ(Macro().counts[kListScal - 1], 1);
  // The lookup was registered for formulas in general, so it is taken back for the tests that
  // follow.
  MacroFormulaLookupRegister(false);
}

}  // namespace
}  // namespace macros

namespace macros {
namespace {

// A line's ends as a pair, nearer end to the given point first.
std::pair<geometry::PointF, geometry::PointF> EndsFrom(ValueHandle line, geometry::PointF near) {
  geometry::PointF a{}, b{};
  geometry::ValueGeomEnds(geometry::ValueGeomGet(line), a, b);
  if (std::hypot(a.x - near.x, a.y - near.y) > std::hypot(b.x - near.x, b.y - near.y))
    std::swap(a, b);
  return {a, b};
}

bool Live(int16_t element) {
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  // Live means that the element can be read and its kind is above 0; a deleted element fails one
  // of the two.
  return store::ElementGet(1, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && kind > 0;
}

TEST_F(MacroCommands, AnElementIsSplitAtAPointsFootOrACrossingPickedSideFirst) {
  Start();
  store::MacroState().runState = store::kMacroSuspended;
  // The program's result stage deletes what a command gives up.
  store::ResultStage stage;
  // The split hands the element it gives up to this hook, which does the deleting. That is why the
  // checks below can expect the old element to be gone.
  stage.elementsDelete = [](ValueHandle list, int16_t, int16_t) {
    for (const ValueHandle& h : store::ValueListHandles(list)) {
      int16_t wf = 0, n = 0;
      if (store::ValueElementRef(h, wf, n) == 0) store::ElementDelete(wf, n);
    }
    return store::ValueEmpty();
  };
  store::ResultStageSet(stage);
  struct Case {
    const char* what;
    bool byElement;
    // The foot of (4,3) on the line is (4,0), so the cut is at x = 4. The foot of (0,3) is the end
    // (0,0), which would leave a part of no length, so that split is refused.
    geometry::PointF at;  // the point, or the crossing line's x
    int16_t status;
    float cut;  // x of the cut
  } cases[] = {
      {"at the foot of (4,3)", false, {4, 3}, 0, 4},
      {"where x = 6 crosses", true, {6, 0}, 0, 6},
      {"at an end: nothing to split", false, {0, 3}, 1, 0},
  };
  for (const Case& c : cases) {
    const int16_t e = Line(0, 0, 10, 0);
    const ValueHandle v =
        c.byElement ? Ref(Line(c.at.x, -5, c.at.x, 5), c.at.x, 1) : P(c.at.x, c.at.y);
    const ValueHandle values[2] = {Ref(e, 9, 0), v};
    ASSERT_EQ(MacroConstructCommands(6, values, 2), c.status) << c.what;
    if (c.status != 0) {
      EXPECT_TRUE(Live(e)) << c.what << ": a refused split keeps the element";
      continue;
    }
    EXPECT_FALSE(Live(e)) << c.what << ": the element gives way to its parts";
    ASSERT_EQ(store::ValueCount(MacroLastResult()), 2) << c.what;
    // Ordering the ends from (10,0) puts the outer end first and the cut second. The second part
    // is ordered from (0,0) for the same reason. The element was picked at x = 9, so the part
    // reaching to x = 10 must come first.
    const auto first = EndsFrom(store::ValueListItems(MacroLastResult(), 1, 1), {10, 0});
    const auto second = EndsFrom(store::ValueListItems(MacroLastResult(), 2, 2), {0, 0});
    EXPECT_NEAR(first.first.x, 10, 1e-3) << c.what << ": the picked side first";
    EXPECT_NEAR(first.second.x, c.cut, 1e-3) << c.what;
    EXPECT_NEAR(second.first.x, 0, 1e-3) << c.what;
    EXPECT_NEAR(second.second.x, c.cut, 1e-3) << c.what;
  }
  store::ResultStageSet({});
}

TEST_F(MacroCommands, AnElementIsLengthenedAtBothEndsAndShiftedTowardsAPoint) {
  Start();
  store::MacroState().runState = store::kMacroSuspended;
  struct Case {
    const char* what;
    geometry::PointF p;
    float shift, f, g;
    int16_t status;
    // The pick at x = 1 makes (0,0) the near end. In the first case it moves out by 1 to -1, the
    // far end by 3 to 13, and the line shifts 2 up towards the point. A negative length shortens:
    // 10 - 2 = 8. A point on the line gives no side to shift to, so a shift of 2 is refused and
    // the line stays as it was.
    geometry::PointF a, b;  // after: the end past the picked one, the other
  } cases[] = {
      {"2 towards (5,4), 1 and 3 longer", {5, 4}, 2, 1, 3, 0, {-1, 2}, {13, 2}},
      {"1 towards (5,-4), 2 shorter at the far end", {5, -4}, 1, 0, -2, 0, {0, -1}, {8, -1}},
      {"a point on it with no shift", {5, 0}, 0, 1, 1, 0, {-1, 0}, {11, 0}},
      {"a point on it gives no direction", {5, 0}, 2, 1, 1, 1, {0, 0}, {10, 0}},
  };
  for (const Case& c : cases) {
    const int16_t e = Line(0, 0, 10, 0);
    const ValueHandle values[5] = {Ref(e, 1, 0), P(c.p.x, c.p.y), Num(c.shift), Num(c.f), Num(c.g)};
    ASSERT_EQ(MacroConstructCommands(9, values, 5), c.status) << c.what;
    geometry::PointF a{}, b{};
    LineEnds(e, a, b);
    if (a.x > b.x) std::swap(a, b);
    EXPECT_NEAR(a.x, c.a.x, 1e-3) << c.what;
    EXPECT_NEAR(a.y, c.a.y, 1e-3) << c.what;
    EXPECT_NEAR(b.x, c.b.x, 1e-3) << c.what;
    EXPECT_NEAR(b.y, c.b.y, 1e-3) << c.what;
  }
}

}  // namespace
}  // namespace macros

namespace macros {
namespace {

TEST_F(MacroCommands, TheElementsJoinedAtAnEndAreTakenByTheirTurn) {
  Start();
  const int16_t e = Line(0, 0, 10, 0);
  const int16_t left = Line(10, 0, 10, 10), straight = Line(10, 0, 20, 0),
                right = Line(10, 0, 10, -10);
  struct Case {
    float n;
    // Seen along the line towards (10,0), a positive count takes the joined lines from the right
    // round to the left and a negative one from the left. -9 asks for more than there are and
    // gives all three. 0 gives none but is not refused.
    std::vector<int16_t> expected;
  } cases[] = {
      {1, {right}}, {2, {right, straight}}, {-1, {left}}, {-9, {left, straight, right}}, {0, {}},
  };
  for (const Case& c : cases) {
    typed_ = {"nb"};
    const ValueHandle values[3] = {Ref(e, 9, 0), P(10, 0), Num(c.n)};
    ASSERT_EQ(MacroSymbolCommands(24, values, 3), 0) << c.n;
    const std::vector<ValueHandle> got = store::ValueListHandles(MacroLastResult());
    ASSERT_EQ(got.size(), c.expected.size()) << c.n;
    for (size_t i = 0; i < got.size(); ++i) {
      int16_t wf = 0, n = 0;
      store::ValueElementRef(got[i], wf, n);
      EXPECT_EQ(n, c.expected[i]) << c.n << " item " << i;
    }
    int16_t index = 0;
    ASSERT_EQ(MacroSymbolFind("@nb", 3, kListPick, &index), kListPick);
    // The symbol is made even when nothing was taken, with an empty value, so a later command
    // finds the name and can test it.
    EXPECT_EQ(store::ValueIsEmpty(Macro().lists[kListPick - 1][index].value), c.expected.empty())
        << c.n;
  }
}

}  // namespace
}  // namespace macros

namespace macros {
namespace {

TEST_F(MacroCommands, TheViewIsZoomedToTheBoxOfTwoPointsWithinItsFactors) {
  Start();
  const ValueHandle corners = Two(P(0, 0), P(20, 10));
  // The view before the refused calls, to show that neither factor, 0.01 as too small or 51 as too
  // large, changed it.
  float before[4] = {}, scale = 0;
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxRead, 1, before, &scale), 0);
  for (float bad : {0.01f, 51.0f}) {
    const ValueHandle values[2] = {corners, Num(bad)};
    EXPECT_EQ(MacroSymbolCommands(1, values, 2), 1) << bad;
  }
  float box[4] = {};
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxRead, 1, box, &scale), 0);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(box[i], before[i]) << "refused: the view stays";
  // Factor 2 halves the box about its middle (10,5): at least 10 x 5 shown.
  const ValueHandle values[2] = {corners, Num(2)};
  ASSERT_EQ(MacroSymbolCommands(1, values, 2), 0);
  ASSERT_EQ(display::ViewBoxAccess(display::kBoxRead, 1, box, &scale), 0);
  EXPECT_NEAR((box[0] + box[2]) / 2, 10, 1e-3);
  EXPECT_NEAR((box[1] + box[3]) / 2, 5, 1e-3);
  // The halved box runs from 5 to 15 across and 2.5 to 7.5 up. The window's proportions may differ
  // from the box's, so the view may show more than that, but not less.
  EXPECT_LE(box[0], 5.001f);
  EXPECT_GE(box[2], 14.999f);
  EXPECT_LE(box[1], 2.501f);
  EXPECT_GE(box[3], 7.499f);
  // The view should be no larger than needed: either its width is the box's 10 or its height is
  // the box's 5. Which one it is depends on the shape of the window, so both are allowed.
  const bool fitsWidth = std::fabs(box[2] - box[0] - 10) < 1e-2;
  const bool fitsHeight = std::fabs(box[3] - box[1] - 5) < 1e-2;
  EXPECT_TRUE(fitsWidth || fitsHeight) << "the box fills the window one way";
}

}  // namespace
}  // namespace macros
