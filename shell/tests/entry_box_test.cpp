// The entry box over a panel field: it opens over the field being edited
// with the field's number shown without trailing zeros, hands what was typed
// to the field (a number field reads its number, no number gives 0 with a
// beep, an empty text field keeps a blank), and on a number field with the
// calculator option it shows the calculator's result, or stays as it was
// when the calculator is cancelled.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "platform/ui/edit.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/tests/reader_fixture.h"

namespace shell {
namespace {

namespace ui = platform::ui;

constexpr int16_t kNumbers = 4;  // one number field, 8 cells wide
constexpr int16_t kTexts = 5;    // one text field, 4 cells wide

class EntryBoxTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    testing::ReaderTest::SetUp();
    ASSERT_EQ(MainWindowClassRegister(0), 1);
    ASSERT_EQ(MainWindowCreate(0, ui::SW_SHOWNORMAL), 1);
    ui::MessagePumpFor(30);
    display::PanelsStateReset();
    display::PanelsReset(-1);
    display::PanelsReset(0);
    display::PanelLayoutSet(3, 4, 1, 0, 15, 7);
    const float number = 1.0f;
    display::PanelNumbersDefine(kNumbers, 1, 8, &number);
    display::PanelLayoutSet(5, 4, 1, 0, 15, 7);
    display::PanelTextsDefine(kTexts, 1, 4, "abcd");
  }
  void TearDown() override {
    EntryBoxRun(0);
    display::PanelsStateReset();
    testing::ReaderTest::TearDown();
  }

  // Opens the box over field 1 of the panel with the text.
  void Open(int16_t panel, const std::string& text) {
    display::PanelEntryFieldSet(panel, 1);
    char buffer[kEntryBoxTextMax + 1] = {};
    std::memcpy(buffer, text.data(), text.size());
    int16_t length = static_cast<int16_t>(text.size());
    EntryBoxRun(2, buffer, &length);
  }
  std::string BoxText() const { return ui::EditTextGet(EntryBoxHandle()); }
  // The field's text up to its blank padding.
  std::string FieldText(int16_t panel) const {
    display::PanelItem r;
    int16_t item = 1, length = 0;
    char text[display::kPanelTextMax + 1] = {};
    display::PanelItemIo(display::kItemRead, panel, &item, &r, text, &length);
    std::string s(text, static_cast<size_t>(length));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  float FieldNumber() const {
    float values[1] = {};
    int16_t count = 0, changed = 0;
    display::PanelValuesGet(kNumbers, values, &count, &changed);
    return values[0];
  }
  int Beeps() const {
    int beeps = 0;
    for (auto& e : ui::ScriptLogTake()) beeps += e.kind == "beep";
    return beeps;
  }
};

TEST_F(EntryBoxTest, OpensOverTheFieldWithTheNumberTrimmed) {
  Open(kNumbers, "2.5000");
  EXPECT_EQ(EntryBoxMode(), 1);
  EXPECT_EQ(BoxText(), "2.5");
  EntryBoxRun(0);
  Open(kNumbers, "3.000");
  EXPECT_EQ(BoxText(), "3");
  EntryBoxRun(0);
  // No field is being edited: the box stays hidden.
  display::PanelEntryFieldSet(0, 0);
  int16_t length = 2;
  char text[] = "12";
  EntryBoxRun(2, text, &length);
  EXPECT_EQ(EntryBoxMode(), 0);
}

TEST_F(EntryBoxTest, TypedTextGoesIntoTheNumberField) {
  Open(kNumbers, "1");
  ui::EditTextSet(EntryBoxHandle(), "");
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("chars 12.75\nkey ENTER\n", &error), 0) << error;
  InputState& in = InputStateCurrent();
  ui::WaitUntil([&] { return in.typed != 0 && in.keyCode == 13; }, 5000);
  char text[kEntryBoxTextMax + 1] = {};
  int16_t length = 0;
  EXPECT_EQ(EntryBoxRun(1, text, &length), 0);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "12.75");
  EXPECT_EQ(EntryBoxMode(), 0);
  EXPECT_EQ(FieldText(kNumbers), "12.75");
  EXPECT_FLOAT_EQ(FieldNumber(), 12.75f);
  EXPECT_EQ(Beeps(), 0);
}

TEST_F(EntryBoxTest, WhatTheFieldsKeepOfEachAnswer) {
  struct Case {
    int16_t panel;
    const char* typed;
    const char* kept;
    float number;
    bool beeps;
  } cases[] = {
      {kNumbers, "-3.5", "-3.5", -3.5f, false},
      {kNumbers, "abc", "0", 0.0f, true},  // no number
      {kNumbers, "", "0", 0.0f, false},
      {kNumbers, " 7", "0", 0.0f, false},  // a leading blank reads as no value
      {kTexts, "", "", 0.0f, false},       // kept as one blank
      {kTexts, "xy", "xy", 0.0f, false},
      {kTexts, "xyzzy", "xyzz", 0.0f, false},  // cut to the field's width
      {kTexts, "\x93\xfa\x96\x7b\x8c\xea", "\x93\xfa\x96\x7b", 0.0f,
       false},  // never half a character
      {kTexts, "a\x93\xfa\x96\x7b", "a\x93\xfa", 0.0f, false},
  };
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("# beeps are logged in scripted runs\n", &error), 0) << error;
  for (const Case& c : cases) {
    Open(c.panel, "1");
    ui::EditTextSet(EntryBoxHandle(), c.typed);
    Beeps();
    EXPECT_EQ(EntryBoxRun(1), 0) << c.typed;
    EXPECT_EQ(FieldText(c.panel), c.kept) << c.typed;
    if (c.panel == kNumbers) {
      EXPECT_FLOAT_EQ(FieldNumber(), c.number) << c.typed;
    }
    EXPECT_EQ(Beeps() > 0, c.beeps) << c.typed;
    EXPECT_EQ(EntryBoxMode(), 0);
  }
  EXPECT_EQ(EntryBoxRun(1), 1);  // no longer open
}

TEST_F(EntryBoxTest, CalculatorAnswersANumberFieldAndACancelLeavesTheBox) {
  Environment().calculatorEntry = 1;
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("dialog 42.5\n", &error), 0) << error;
  Open(kNumbers, "2.50");
  EXPECT_EQ(BoxText(), "42.5");
  EXPECT_EQ(EntryBoxRun(1), 0);
  EXPECT_FLOAT_EQ(FieldNumber(), 42.5f);

  ASSERT_EQ(ui::ScriptAppend("dialog cancel\n", &error), 0) << error;
  Open(kNumbers, "2.50");
  EXPECT_EQ(BoxText(), "2.5");
  EXPECT_EQ(EntryBoxMode(), 1);
  EntryBoxRun(0);

  // Not for text fields, not while a macro is on, not with the option off:
  // no calculator is shown (it would end the scripted run unanswered).
  Open(kTexts, "ab");
  EXPECT_EQ(BoxText(), "ab");
  EntryBoxRun(0);
  macros::MacroState().mode = 1;
  Open(kNumbers, "6");
  EXPECT_EQ(BoxText(), "6");
  EntryBoxRun(0);
  macros::MacroState().mode = 0;
  Environment().calculatorEntry = 2;
  Open(kNumbers, "7");
  EXPECT_EQ(BoxText(), "7");
  int dialogs = 0;
  for (auto& e : ui::ScriptLogTake()) dialogs += e.kind == "dialog";
  EXPECT_EQ(dialogs, 2);
}

}  // namespace
}  // namespace shell
