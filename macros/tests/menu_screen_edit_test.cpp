// The menu-screen editor's items, called as the page hands them their
// input steps' values, with the user's further answers from the input double.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/skin.h"
#include "display/tests/display_test_support.h"
#include "files/pattern_save.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/screens/menu_screen_edit.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/tests/menu_screen_fixture.h"
#include "platform/paths.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using screentest::Num;
using screentest::Pt;
using screentest::Ref;
using screentest::Text;
using store::ValueHandle;

class MenuScreenEditTest : public screentest::MenuScreenFixture {};

TEST_F(MenuScreenEditTest, OlderItemsStoreTheirGroupValueAndPoint) {
  struct Case {
    int16_t item;
    std::vector<float> numbers;  // empty: no number given
    int16_t group, value;
  };
  const Case cases[] = {
      {4, {}, 0, -32767},       {4, {0}, 0, -32767},  {5, {12}, 45, -12},
      {6, {32000}, 46, -32000}, {7, {40, 1}, 40, -1}, {7, {0, 32000}, 0, -32000},
  };
  for (const Case& c : cases) {
    std::vector<ValueHandle> v = {Text("Next"), Pt(30, 40)};
    v.push_back(c.numbers.empty() ? store::ValueEmpty() : Num(c.numbers[0]));
    if (c.numbers.size() > 1) v.push_back(Num(c.numbers[1]));
    ASSERT_EQ(Edit(c.item, v), 0) << c.item;
    const Read r = Get(Last());
    EXPECT_EQ(r.kind, store::kKindMenuItem);
    EXPECT_EQ(r.item.group, c.group) << c.item;
    EXPECT_EQ(r.item.value, c.value) << c.item;
    EXPECT_EQ(r.item.length, 4);
    EXPECT_EQ(r.item.textLength, 4);
    EXPECT_EQ(r.item.style, 0);
    EXPECT_EQ(std::string(r.item.text, 4), "Next");
    EXPECT_FLOAT_EQ(r.rec[0], 30);
    EXPECT_FLOAT_EQ(r.rec[9], 40);
    EXPECT_EQ(r.attrs[store::kAttrGroup], 0);
  }
  // Out of range, no text or no point: nothing stored, the command ends.
  const int16_t before = Last();
  const std::vector<std::vector<ValueHandle>> refused = {
      {Text("A"), Pt(1, 1), Num(32001)},
      {Text("A"), Pt(1, 1), Num(-1)},
      {Text(""), Pt(1, 1), Num(1)},
      {Text("A"), store::ValueEmpty(), Num(1)},
  };
  for (const auto& v : refused) EXPECT_EQ(Edit(5, v), 1);
  EXPECT_EQ(Edit(7, {Text("A"), Pt(1, 1), Num(41), Num(3)}), 1);
  EXPECT_EQ(Edit(7, {Text("A"), Pt(1, 1), Num(3), Num(0)}), 1);
  EXPECT_EQ(Edit(7, {Text("A"), Pt(1, 1), Num(3), Num(32001)}), 1);
  EXPECT_EQ(Last(), before);
}

TEST_F(MenuScreenEditTest, ShowItemsReadsOutEachPickedItem) {
  ASSERT_EQ(Edit(4, {Text("Hello"), Pt(10, 10), store::ValueEmpty()}), 0);
  const int16_t message = Last();
  ASSERT_EQ(Edit(5, {Text("Go"), Pt(20, 10), Num(7)}), 0);
  const int16_t branch = Last();
  ASSERT_EQ(Edit(7, {Text("Disk"), Pt(30, 10), Num(3), Num(12)}), 0);
  const int16_t floppy = Last();
  picks_ = {branch, floppy};
  EXPECT_EQ(Edit(11, {Ref(message)}), 1);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0], "Message Lay=43 Frame=no Len= 5");
  EXPECT_EQ(shown_[1], "Branch Lay=43 Fr=no Len= 2 Scr=    7");
  EXPECT_EQ(shown_[2], "Fd L=43 Fr=no Len= 4 V= 3 Scr=   12");
}

TEST_F(MenuScreenEditTest, LengthMustHoldTheTextAndStayBelow80) {
  ASSERT_EQ(Edit(4, {Text("Hello"), Pt(10, 10), store::ValueEmpty()}), 0);
  const int16_t n = Last();
  for (float length : {4.0f, 80.0f, 120.0f}) {
    EXPECT_EQ(Edit(8, {Num(length), Ref(n)}), 1) << length;
    EXPECT_EQ(Get(n).item.length, 5);
    EXPECT_EQ(Get(n).item.style, 0);
  }
  ASSERT_EQ(Edit(8, {Num(9), Ref(n)}), 0);
  const Read r = Get(n);
  EXPECT_EQ(r.item.length, 9);
  EXPECT_EQ(r.item.style, 1);
  // The record keeps the text's own characters and one byte more: the blanks
  // up to the length are not stored (the compiled screen pads to the length
  // itself).
  EXPECT_EQ(r.item.textLength, 5);
  EXPECT_EQ(std::string(r.item.text, 6), "Hello ");
}

TEST_F(MenuScreenEditTest, RegisteredScreensGetFilesOfTheirOwn) {
  ASSERT_EQ(Edit(5, {Text("Go"), Pt(100, 100), Num(7)}), 0);
  for (float number : {0.0f, 7.0f, 21072.0f, 21073.0f, 30073.0f})
    EXPECT_EQ(Edit(9, {Text("AB"), Num(number)}), 0) << number;
  for (const char* name :
       {"AB$31072.ptn", "AB$31065.ptn", "AB$10000.ptn", "AB$09999.ptn", "AB$00999.ptn"})
    EXPECT_TRUE(std::filesystem::exists(name)) << name;
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_.back(), "Registering the screen  --- AB$00999  ");
  for (auto v : std::vector<std::vector<ValueHandle>>{{Text("A"), Num(1)},
                                                      {Text("ABC"), Num(1)},
                                                      {Text("AB"), Num(32001)},
                                                      {Text("AB"), Num(-1)}})
    EXPECT_EQ(Edit(9, v), 1);
}

TEST_F(MenuScreenEditTest, PanelsOfTheFiveKinds) {
  struct Case {
    std::vector<float> answers;  // kind, then what that kind asks
    int16_t pen, style, width, face, shadow;
  };
  const Case cases[] = {
      {{1, 6}, 11, 0, 0, 6, 0},          {{2, 3, 4, 5, 9}, 12, 3, 4, 5, 9},
      {{3, 1, 2, 7, 1}, 13, 1, 2, 7, 1}, {{4, 3, 2, 8}, 14, 0, 3, 2, 8},
      {{5, 1, 6, 4}, 15, 0, 1, 6, 4},
  };
  for (const Case& c : cases) {
    points_ = {{10, 20}, {110, 80}};
    numbers_.assign(c.answers.begin(), c.answers.end());
    numbers_.push_back(0);  // the next panel's corners are not given: the loop ends
    EXPECT_EQ(Edit(16, {}), 1);
    const Read r = Get(Last());
    ASSERT_EQ(r.kind, store::kKindPolyline);
    EXPECT_EQ(r.attrs[store::kAttrPenKind], c.pen);
    EXPECT_EQ(r.attrs[store::kAttrLineKind], c.style);
    EXPECT_EQ(r.attrs[store::kAttrLineWidth], c.width);
    EXPECT_EQ(r.attrs[store::kAttrColour], c.face);
    EXPECT_EQ(r.attrs[store::kAttrGroup], c.face | (c.shadow << 8));
    const std::vector<float> corners = {10, 20, 110, 20, 110, 80, 10, 80, 10, 20};
    EXPECT_EQ(r.rec, corners);
  }
  // A kind out of range or a direction out of range stores nothing.
  const int16_t before = Last();
  for (std::vector<float> answers : {std::vector<float>{6}, std::vector<float>{2, 5}}) {
    points_ = {{10, 20}, {110, 80}};
    numbers_.assign(answers.begin(), answers.end());
    EXPECT_EQ(Edit(16, {}), 1);
  }
  EXPECT_EQ(Last(), before);
}

TEST_F(MenuScreenEditTest, FillMarkTakesTheBoundarysColour) {
  int16_t attrs[6] = {43, 5, 1, 1, 0, 0};
  float rec[store::kElementRecFloats] = {0, 0, 100, 0};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t line = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec, aux, &line), 0);
  points_ = {{50, 10}};
  picks_ = {line};
  numbers_ = {3};
  EXPECT_EQ(Edit(17, {}), 1);
  const Read r = Get(Last());
  ASSERT_EQ(r.kind, store::kKindPoint);
  EXPECT_FLOAT_EQ(r.rec[0], 50);
  EXPECT_FLOAT_EQ(r.rec[1], 10);
  EXPECT_EQ(r.attrs[store::kAttrColour], 3);
  EXPECT_EQ(r.attrs[store::kAttrPenKind], 2);
  EXPECT_EQ(r.attrs[store::kAttrLineKind], 1);
  EXPECT_EQ(r.attrs[store::kAttrLineWidth], 13);
}

TEST_F(MenuScreenEditTest, RunScreensFollowsTheBranchesFromScreenZero) {
  struct Step {
    int16_t answer;
    int flag;  // the flag set when the screen ends (0 none)
  };
  struct Case {
    std::vector<Step> answers;
    std::vector<std::string> screens;  // the screens shown, in order
    int16_t result;
  };
  const Case cases[] = {
      // A branch to screen 7, then the right button there.
      {{{7, 45}, {0, 0}}, {"AB$31072", "AB$31065"}, 0},
      // Answer -1 shows the screen again; no flag shows it again too.
      {{{-1, 0}, {3, 0}, {0, 0}}, {"AB$31072", "AB$31072", "AB$31072"}, 0},
      // An overlapped branch to screen 0 (answer 32767) shows it twice.
      {{{32767, 46}, {0, 0}, {5, 0}}, {"AB$31072", "AB$31072", "AB$31072"}, 0},
      // A screen that cannot be opened ends the command.
      {{{-3, 0}}, {"AB$31072"}, 1},
  };
  for (const Case& c : cases) {
    display::PanelDialogScriptReset();
    for (const Step& s : c.answers) {
      display::PanelDialogAnswer a;
      a.item = s.answer;
      if (s.flag != 0) a.choices.push_back({s.flag - 1, 1});
      display::PanelDialogScriptPush(a);
    }
    EXPECT_EQ(Edit(10, {Text("AB")}), c.result);
    std::vector<std::string> shown;
    for (const std::vector<char>& name : display::PanelDialogLog())
      shown.emplace_back(name.data(), strnlen(name.data(), 8));
    EXPECT_EQ(shown, c.screens);
  }
  display::PanelDialogScriptReset();
  EXPECT_EQ(Edit(10, {Text("ABC")}), 1);
}

TEST_F(MenuScreenEditTest, FloppySelectionReadsThePatternFromDriveB) {
  // Drive b: is a folder holding the pattern of screen 7 ("AB$31065"), a
  // drawing of one line. Screen 0 answers 7 with flag 3 (volume 3): the
  // request is shown and answered on the prompt line.
  char pattern[] = "/tmp/quelmar-floppy-XXXXXX";
  const std::string floppy = ::mkdtemp(pattern);
  ASSERT_EQ(platform::DriveFolderSet(2, floppy), 0);
  int16_t attrs[6] = {1, 7, 1, 1, 0, 0};
  std::vector<float> rec = {0, 0, 10, 0};
  rec.resize(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  int16_t n = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec.data(), aux.data(), &n), 0);
  ASSERT_EQ(files::PatternFileSave("b:", "AB$31065"), 0);
  std::deque<std::string> replies;
  std::vector<std::string> asked;
  input_.text = [&](const char* prompt) {
    asked.push_back(prompt ? prompt : "");
    if (replies.empty()) return store::ValueEmpty();
    const std::string r = replies.front();
    replies.pop_front();
    return store::ValueStringMake(r.c_str(), static_cast<int>(r.size()));
  };
  struct Case {
    std::deque<std::string> replies;
    size_t screens;  // screens shown
    int16_t lines;   // lines in the drawing afterwards
  } cases[] = {
      // Ready and confirmed: the floppy's pattern replaces the drawing.
      {{"y", "Yes"}, 1, 1},
      // Not ready: screen 0 again, which the user leaves.
      {{"n"}, 2, 0},
      // Read but not confirmed: screen 0 again.
      {{"Y", "n"}, 2, 1},
  };
  for (const Case& c : cases) {
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    display::PanelDialogScriptReset();
    display::PanelDialogAnswer a;
    a.item = 7;
    a.choices.push_back({2, 1});
    display::PanelDialogScriptPush(a);
    display::PanelDialogScriptPush(display::PanelDialogAnswer{});
    replies = c.replies;
    asked.clear();
    EXPECT_EQ(Edit(10, {Text("AB")}), 0);
    EXPECT_EQ(display::PanelDialogLog().size(), c.screens) << c.replies.front();
    EXPECT_EQ(store::WorkFileSlot(1).elementCount, c.lines) << c.replies.front();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked[0], "Ready? yes(y) no(n) :");
    if (asked.size() > 1) {
      EXPECT_EQ(asked[1], "Is this right? yes(y) no(n) =");
    }
  }
  platform::DriveFolderSet(2, "");
  std::error_code ignored;
  std::filesystem::remove_all(floppy, ignored);
}

TEST_F(MenuScreenEditTest, TryOnceCompilesSavesAndRunsTheScreen) {
  ASSERT_EQ(Edit(5, {Text("Go"), Pt(100, 100), Num(7)}), 0);
  display::PanelDialogScriptReset();
  display::PanelDialogScriptPush(display::PanelDialogAnswer{});
  EXPECT_EQ(Edit(14, {Text("TRY")}), 0);
  EXPECT_TRUE(std::filesystem::exists("TRY.ptn"));
  EXPECT_TRUE(std::filesystem::exists("TRY.pan"));
  ASSERT_EQ(display::PanelDialogLog().size(), 1u);
  display::PanelDialogScriptReset();
}

TEST_F(MenuScreenEditTest, AbandonedInputEndsTheCommand) {
  EXPECT_EQ(macros::MenuScreenEdit(9, nullptr, -1), 1);
}

}  // namespace
