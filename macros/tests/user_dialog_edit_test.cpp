// The user-dialog editor and the run of saved dialogs: items made and
// changed through their forms as the editor's panel runs them, the save,
// and a dialog run and bound with its values handed to the macro.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "display/views/areas.h"
#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/skin.h"
#include "macros/record/macro_data.h"
#include "macros/commands/macro_text.h"
#include "macros/dialogs/macro_user_dialog.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/tests/macro_fixture.h"
#include "macros/tests/menu_screen_fixture.h"
#include "macros/dialogs/user_dialog_edit.h"
#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_run.h"
#include "macros/dialogs/user_dialog_search.h"
#include "macros/dialogs/user_dialog_symbols.h"
#include "macros/variables/var_screen.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/tests/panel_test_support.h"
#include "store/screen_services.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/environment/macro_state.h"
#include "store/environment/panel_def_mode.h"

namespace {

using macros::MenuScreenItem;
namespace fs = std::filesystem;

// A form left with these values and closed by `item`.
struct Answer {
  const char* form;
  // Item 1 accepts a form in these tests and item 3 opens the symbol chooser from the sys$ma01 and
  // sys$ma03 forms; kDialogFormEnd leaves the form without an item.
  int16_t item = 1;
  std::vector<std::pair<int, int16_t>> choices = {};  // (switch from 0, value)
  std::vector<std::pair<int, float>> numbers = {};    // (number from 0, value)
  // Text fields count from 0 too: index 6 fills text buffer 7 and index 50 fills buffer 51.
  std::vector<std::pair<int, std::string>> texts = {};
};
// Answers are used up in the order they are pushed, one for each time a form comes up, so a test
// queues them all before the call that runs the forms.
void Push(const Answer& a) {
  display::PanelDialogAnswer answer;
  answer.form = a.form;
  answer.item = a.item;
  answer.choices = a.choices;
  answer.numbers = a.numbers;
  display::PanelDialogScriptPush(answer, a.texts);
}

// The text is padded with blanks and need not end in a zero byte, so the stored length alone says
// where it stops.
std::string TextOf(const MenuScreenItem& m) {
  return std::string(m.text, static_cast<size_t>(m.textLength));
}

// Puts an item straight into work file 1 without any form, and returns its element number so that
// a test can pick it or read it back. The text must fit in the item's text array, as the copy does
// not check its length.
int16_t ItemStore(int16_t group, int16_t value, const std::string& text, float x, float y) {
  MenuScreenItem m;
  m.group = group;
  m.value = value;
  m.length = 6;
  m.style = group == macros::kGroupMessage ? 0 : 2;
  m.textLength = static_cast<int16_t>(text.size());
  std::memset(m.text, ' ', sizeof m.text);
  std::memcpy(m.text, text.data(), text.size());
  int16_t aux[store::kElementAuxShorts] = {};
  macros::MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
  float rec[store::kElementRecFloats] = {};
  // All five points of the record get the same place, so the item has a position but no extent. A
  // test that needs real corners makes its item through UserDialogItemGenerate.
  for (int k = 0; k < 5; ++k) {
    rec[2 * k] = x;
    rec[2 * k + 1] = y;
  }
  int16_t attrs[6] = {1, 1, 1, 1, 0, 0};
  int16_t number = 0;
  // EXPECT is needed here because gtest's ASSERT macros return without a value and do not compile
  // in a function that has a result.
  EXPECT_EQ(store::ElementStore(1, store::kKindMenuItem, attrs, rec, aux, &number), 0);
  return number;
}

// A failed ASSERT leaves only this helper and not its caller, so a set-up that calls it still runs
// on with the failure recorded.
void FolderSet(const std::string& folder) {
  macros::DialogFolderSettings s;
  s.folder = folder;
  ASSERT_EQ(macros::DialogFolderWrite(s), 0);
}

class UserDialogEditTest : public screentest::MenuScreenFixture {
 protected:
  void SetUp() override {
    MenuScreenFixture::SetUp();
    FolderSet(fs::current_path().string());
  }
  void TearDown() override {
    // UserDialogSave leaves the mode at kPanelDefEditing, and the mode outlives the test, so it is
    // put back before the base fixture closes down.
    store::PanelDefModeSet(store::kPanelDefNormal);
    platform::ui::ScriptReset();
    MenuScreenFixture::TearDown();
  }
  // The menu items of work file 1 in drawing order.
  std::vector<Read> Items() {
    std::vector<Read> out;
    // Element numbers start at 1 and follow the drawing order, so a lower index in the result
    // means drawn earlier. Elements that cannot be read or are of another kind are passed over,
    // hence an index here is not an element number.
    for (int16_t n = 1; n <= Last(); ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) != 0 || kind != store::kKindMenuItem)
        continue;
      out.push_back(Get(n));
    }
    return out;
  }
};

TEST_F(UserDialogEditTest, FieldsAreNumberedAndTextFieldsAbove50Warned) {
  Push({"sys$ma01", 1, {}, {}, {{0, "WID"}}});
  // Number 2 of this form is the field's length, so this item gets 8 where the first keeps the 6
  // the form came with. A symbol typed with its "@" is not given a second one.
  Push({"sys$ma01", 1, {}, {{2, 8}}, {{0, "@HT"}}});
  // The editor brings the form up again after each accepted item, so a last answer has to end the
  // round.
  Push({"sys$ma01", macros::kDialogFormEnd});
  points_ = {{10, 10}, {10, 20}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogNumberField), 0);
  // Text buffers count on from the form's number, which starts at 1.
  Push({"sys$ma02", 1});
  // Number 3 is the text buffer. 51 is warned about but still stored when an item is made, whereas
  // UserDialogItemModify refuses it.
  Push({"sys$ma02", 1, {}, {{3, 51}}});
  Push({"sys$ma02", macros::kDialogFormEnd});
  points_ = {{30, 10}, {30, 20}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogTextField), 0);

  const std::vector<Read> items = Items();
  // This must be an ASSERT, since the loop below indexes four entries.
  ASSERT_EQ(items.size(), 4u);
  struct Want {
    int16_t group, value, length, style;
    std::string text;
  };
  const Want want[] = {
      {-2, 1, 6, 2, "@WID"}, {-2, 2, 8, 2, "@HT"}, {-1, 1, 6, 2, "T_1"}, {-1, 51, 6, 2, "T_51"}};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(items[k].item.group, want[k].group) << k;
    EXPECT_EQ(items[k].item.value, want[k].value) << k;
    EXPECT_EQ(items[k].item.length, want[k].length) << k;
    EXPECT_EQ(items[k].item.style, want[k].style) << k;
    EXPECT_EQ(TextOf(items[k].item), want[k].text) << k;
  }
  // A single box shows that buffer 1 passed without a warning and only 51 brought one.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "The text buffer number is above 50.");
}

TEST_F(UserDialogEditTest, ButtonsOfOneSymbolShareAFlagAndNeedDifferentValues) {
  // Two choice buttons of "size" (values 1 and 2), then a third of value 1.
  Push({"sys$ma03", 1, {{1, 2}}, {{1, 1}}, {{0, "Small"}, {1, "size"}}});
  // Switch 1 at value 2 makes a choice button, and number 1 is its value. "size" and "@size" count
  // as the same symbol, so this button joins the flag group of the first.
  Push({"sys$ma03", 1, {}, {{1, 2}}, {{0, "Large"}, {1, "@size"}}});
  Push({"sys$ma03", 1, {}, {{1, 1}}, {{0, "Again"}, {1, "size"}}});
  points_ = {{10, 10}, {20, 10}, {30, 10}};
  // The clash on the third button ends the call with 1, but the two buttons made before it stay in
  // the work file.
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogButton), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "A button of this symbol has this value.");
  // An ending button of another symbol takes the next flag group.
  Push({"sys$ma03", 1, {{1, 1}}, {{1, 1}}, {{0, "OK"}, {1, "end"}}});
  Push({"sys$ma03", macros::kDialogFormEnd});
  points_ = {{10, 0}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogButton), 0);

  const std::vector<Read> items = Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].item.group, 1);
  EXPECT_EQ(items[0].item.value, 1);
  EXPECT_EQ(items[0].item.style, 2);
  EXPECT_EQ(items[0].item.length, 5);  // follows the caption
  EXPECT_EQ(TextOf(items[0].item), "Small@size");
  EXPECT_EQ(items[1].item.group, 1);
  EXPECT_EQ(items[1].item.value, 2);
  EXPECT_EQ(items[2].item.group, 2);
  // An ending button is stored with the value -1, whatever number its form held; here the form
  // gave 1.
  EXPECT_EQ(items[2].item.value, -1);
  EXPECT_EQ(items[2].item.style, 1);
  EXPECT_EQ(TextOf(items[2].item), "OK@end");
}

TEST_F(UserDialogEditTest, PanelsGoBehindAndSeparatorsHaveTheirThickness) {
  // The message is stored first on purpose: the panel made after it must still come out ahead of
  // it in drawing order.
  ItemStore(macros::kGroupMessage, 0, "Hello", 5, 5);
  Push({"sys$ma05", 1, {{2, 3}, {3, 1}}, {}, {{0, "Sizes"}}});
  Push({"sys$ma05", macros::kDialogFormEnd});
  // The corners are given from the far one back to the origin. The stored record has them sorted,
  // with the low corner in rec[0] and rec[1] and the high one in rec[4] and rec[5].
  points_ = {{50, 30}, {0, 0}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogTitledPanel), 0);
  points_ = {{5, 25}, {5, 5}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogSeparatorV), 0);

  const std::vector<Read> items = Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].item.group, macros::kGroupTitledPanel);
  EXPECT_EQ(TextOf(items[0].item), "Sizes");
  // Switches 2 and 3 of the form end up in option[0] and option[1].
  EXPECT_EQ(items[0].item.option[0], 3);
  EXPECT_EQ(items[0].item.option[1], 1);
  EXPECT_EQ(items[0].item.length, 5);
  EXPECT_EQ(items[0].rec[0], 0.0f);
  EXPECT_EQ(items[0].rec[4], 50.0f);
  EXPECT_EQ(items[0].rec[5], 30.0f);
  EXPECT_EQ(TextOf(items[1].item), "Hello");
  EXPECT_EQ(items[2].item.group, macros::kGroupSeparatorV);
  EXPECT_FLOAT_EQ(items[2].rec[0], 5.0f);
  // The two points share x = 5, so the width comes from the fixed thickness of 0.2 times the unit
  // scale and not from the picks.
  EXPECT_FLOAT_EQ(items[2].rec[4], 5.0f + 0.2f * store::UnitScale());
  EXPECT_FLOAT_EQ(items[2].rec[1], 5.0f);
  EXPECT_FLOAT_EQ(items[2].rec[5], 25.0f);
}

TEST_F(UserDialogEditTest, ModifierRefusesTextBuffer51AndRebindsSymbols) {
  const int16_t text = ItemStore(macros::kGroupTextField, 3, "T_3", 10, 10);
  const int16_t field = ItemStore(macros::kGroupNumberField, 1, "@W", 10, 20);
  ItemStore(macros::kGroupNumberField, 2, "@H", 10, 30);
  // 51 is refused and the form comes back; End picks again; none ends.
  picks_ = {text};
  Push({"sys$ma02", 1, {}, {{3, 51}}});
  // The refused form comes up a second time, so it needs an answer of its own to leave it.
  Push({"sys$ma02", macros::kDialogFormEnd});
  EXPECT_EQ(macros::UserDialogItemModify(), 0);
  EXPECT_EQ(Get(text).item.value, 3);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Text buffer numbers go up to 50.");

  // Buffer 9 accepted, the place kept; then the number field takes the
  // symbol of the other field and so its number.
  picks_ = {text, field};
  Push({"sys$ma02", 1, {}, {{3, 9}}});
  // "H" is the symbol of number field 2, so this change is refused and the picked field keeps both
  // its number 1 and its text "@W".
  Push({"sys$ma01", 1, {}, {}, {{0, "H"}}});
  EXPECT_EQ(macros::UserDialogItemModify(), 0);
  EXPECT_EQ(Get(text).item.value, 9);
  // The text of a text field is made from its buffer number, so changing 3 to 9 also turns "T_3"
  // into "T_9".
  EXPECT_EQ(TextOf(Get(text).item), "T_9");
  EXPECT_EQ(Get(text).rec[0], 10.0f);
  // A symbol already given to a number field is refused for another.
  EXPECT_EQ(Get(field).item.value, 1);
  EXPECT_EQ(TextOf(Get(field).item), "@W");
  EXPECT_EQ(boxes_.back(), "This symbol already names another item.");
}

// A click on the cell (row, column) of the symbol chooser, placed as the
// chooser places itself.
std::string ChooserClick(int16_t row, int16_t column) {
  using L = macros::SymbolChooserLayout;
  // Opens a screen with the chooser's own grid and start position just to measure it, so the click
  // stays right if the layout constants change.
  macros::VarScreenStart(L::kRows, L::kColumns, "", 2, 2);
  store::PixelRect r{};
  store::CellToPixels(0, row, column, 1, &r);
  int16_t at[4] = {r.left, r.top, r.right, r.bottom};
  // The cell's pixels are shifted by the panel origin, as the script line needs the place where
  // the panel really stands.
  display::PanelOrigin(display::kOriginShiftRect, at);
  // The measuring screen is closed before the chooser itself runs, so the two do not overlap.
  macros::VarScreenEnd();
  // The click aims at the middle of the cell, so a pixel of rounding at the edge does not matter.
  return "click L " + std::to_string((at[0] + at[2]) / 2) + " " +
         std::to_string((at[1] + at[3]) / 2) + "\n";
}

TEST_F(UserDialogEditTest, ChooserGivesAButtonSymbolWithTheNextValueAndRefusesATakenNumber) {
  using L = macros::SymbolChooserLayout;
  // A window whose clicks reach the panels.
  static const bool registered =
      platform::ui::WindowClassRegister("ChooserTest", paneltest::PanelTestProc) != 0;
  (void)registered;
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  window_ =
      platform::ui::WindowCreate("ChooserTest", "chooser", {0, 0, m.clientWidth, m.clientHeight});
  ASSERT_NE(window_, 0u);
  platform::ui::WindowShow(window_, platform::ui::SW_SHOW);
  store::ScreenWindowSet(window_);
  ItemStore(macros::kGroupNumberField, 1, "@W", 10, 10);
  ItemStore(1, 1, "S@C", 30, 10);
  ItemStore(1, 2, "M@C", 30, 20);
  // The button form's chooser: flag 1 "@C" chosen (its highest value is 2,
  // so the value offered is 3) and taken with OK; the form then accepted
  // as a choice button.
  const std::string entry1 = ChooserClick(L::kEntryRow, L::kEntryColumn + 2);
  const std::string ok = ChooserClick(L::kButtonRow, L::kAcceptColumn + 1);
  const std::string cancel = ChooserClick(L::kButtonRow, L::kCancelColumn + 1);
  ASSERT_EQ(platform::ui::ScriptAppend(entry1 + ok), 0);
  // Item 3 opens the chooser from the button form. The symbol is left empty, so the "@C" found
  // later can only have come from the chooser.
  Push({"sys$ma03", 3, {{1, 2}}, {}, {{0, "Large"}, {1, ""}}});
  // The form returns once the chooser is closed. This answer gives no values, so the caption
  // "Large" is kept from the answer before and the symbol and value 3 come from the chooser.
  Push({"sys$ma03", 1});
  Push({"sys$ma03", macros::kDialogFormEnd});
  points_ = {{30, 30}};
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogButton), 0);
  std::vector<Read> items = Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[3].item.group, 1);
  EXPECT_EQ(items[3].item.value, 3);
  EXPECT_EQ(TextOf(items[3].item), "Large@C");
  EXPECT_TRUE(boxes_.empty());

  // The number form's chooser: "@W" already names field 1, so OK is
  // refused with the box and the chooser comes back; Cancel leaves the
  // form's symbol as it was.
  ASSERT_EQ(platform::ui::ScriptAppend(entry1 + ok + cancel), 0);
  // The same first entry is clicked as before, but a chooser opened from the number form lists
  // number symbols there, so it hits "@W".
  Push({"sys$ma01", 3, {}, {}, {{0, ""}}});
  Push({"sys$ma01", macros::kDialogFormEnd});
  EXPECT_EQ(macros::UserDialogItemGenerate(macros::kDialogNumberField), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "This symbol already names another item.");
  // The count is still the four items from before, so the cancelled number field left nothing
  // behind.
  EXPECT_EQ(Items().size(), 4u);
}

TEST_F(UserDialogEditTest, SavedWithoutEndingButtonWritesBothFilesAndSaysSo) {
  ItemStore(macros::kGroupMessage, 0, "Hello", 5, 5);
  const std::string folder = fs::current_path().string();
  // The scripted line answers the file dialog that the save brings up, so it has to be queued
  // before the call.
  platform::ui::ScriptAppend("dialog " + folder + "/sizes.dlg\n");
  // A missing ending button does not fail the save: the result is 0, both files are written, and
  // the box is only a notice.
  EXPECT_EQ(macros::UserDialogSave(), 0);
  EXPECT_TRUE(fs::exists(folder + "/sizes.dlg"));
  EXPECT_TRUE(fs::exists(folder + "/sizes.pan"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Saved, but no ending button closes it.");
  EXPECT_EQ(store::PanelDefMode(), store::kPanelDefEditing);
  macros::DialogFolderSettings s;
  macros::DialogFolderRead(s);
  EXPECT_EQ(s.folder, folder);
}

// ---- the run ------------------------------------------------------------------

class UserDialogRunTest : public macrotest::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    // The compiler draws the items with the skin pictures.
    fs::create_directory_symlink(fs::path(QUELMAR_BIN_DIR) / "g_bmp", "g_bmp");
    ASSERT_EQ(display::SkinLoad(), 0);
    macros::MacroTextSlotsReset();
    FolderSet(fs::current_path().string());
    // Number field 1 "@W", text fields 7 and 51, choice buttons 1 to 3 of
    // "@C" and the ending button "OK@OK".
    ItemStore(macros::kGroupNumberField, 1, "@W", 10, 10);
    ItemStore(macros::kGroupTextField, 7, "T_7", 10, 20);
    ItemStore(macros::kGroupTextField, 51, "T_51", 10, 30);
    // Three buttons share flag group 1 and the symbol "@C"; they differ in value and stand at y =
    // 10, 20 and 30 with the captions C1 to C3.
    for (int16_t v = 1; v <= 3; ++v) ItemStore(1, v, "C" + std::to_string(v) + "@C", 30, 10.0f * v);
    // The ending button has to be stored last, because DialogWithoutEndingButtonIsNotRun removes
    // it by deleting the highest element number.
    ItemStore(2, -1, "OK@OK", 50, 10);
    store::PanelDefModeSet(store::kPanelDefUserDialog);
    // The compile gives 1 when the dialog has an ending button and 0 when it has none, as the test
    // of "dlg2" shows. A failure here keeps the test body from running.
    ASSERT_EQ(macros::ScreenDefCompile(fs::current_path().c_str(), "dlg1"), 1);
    store::PanelDefModeSet(store::kPanelDefNormal);
  }
  void TearDown() override {
    // Answers that no form took are dropped, as when a dialog is refused before its form opens;
    // otherwise they would be waiting for the next test.
    display::PanelDialogScriptReset();
    display::SkinFree();
    platform::ui::ScriptReset();
    MacroTest::TearDown();
  }
  // Gives -1 when the pane has no such scalar, so a test can tell a missing symbol from one
  // holding 0. A real value of -1 would look the same as a missing one.
  static float Scalar(const char* name) {
    int16_t index = -1;
    if (macros::MacroSymbolFind(name, static_cast<int16_t>(std::strlen(name)), macros::kListScal,
                                &index) != macros::kListScal ||
        index < 0)
      return -1.0f;
    // The list kinds count from 1 and the array from 0, hence the minus one.
    return macros::Macro().lists[macros::kListScal - 1][index].scalar;
  }
  static void Answered() { Push({"dlg1", 1, {{0, 3}}, {{0, 2.5f}}, {{6, "hello"}, {50, "far"}}}); }
  // A file that is not there gives an empty result, so the size is checked before any byte is
  // indexed.
  static std::vector<uint8_t> Dme() {
    std::ifstream in("dlg1.dme", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
};

TEST_F(UserDialogRunTest, ValuesKeptInTheValueFileAndHandedToTheOpenPane) {
  Start();
  Answered();
  EXPECT_EQ(macros::UserDialogRun("dlg1"), 0);
  const std::vector<uint8_t> dme = Dme();
  // The file has a fixed size: two-byte flags fill the first 100 bytes, texts of 80 bytes each run
  // from 100 to 16100, and four-byte numbers fill the last 800. Text buffer 7 is therefore at 100
  // + 6 * 80 = 580.
  ASSERT_EQ(dme.size(), 16900u);
  EXPECT_EQ(dme[0], 3);  // flag group 1: choice 3
  EXPECT_EQ(dme[2], 0);  // flag group 2: the ending button leaves 0
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dme[100 + 6 * 80]), 6),
            std::string("hello\0", 6));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&dme[100 + 50 * 80]), 3), "far");
  float w = 0;
  // The bytes are copied out because a float read through a cast pointer into a byte vector would
  // break the aliasing rules.
  std::memcpy(&w, &dme[16100], 4);
  EXPECT_EQ(w, 2.5f);
  EXPECT_EQ(Scalar("@W"), 2.5f);
  EXPECT_EQ(Scalar("@C"), 3.0f);
  EXPECT_EQ(Scalar("@OK"), 0.0f);
  EXPECT_EQ(macros::MacroTextSlot(7), "hello");
  // Buffer 51 is kept in the value file, as "far" above shows, but does not reach a macro text
  // slot.
  EXPECT_EQ(macros::MacroTextSlot(51), "");
  EXPECT_EQ(store::PanelDefMode(), store::kPanelDefNormal);

  // Bound unseen from the value file: the same values.
  macros::Macro().lists[macros::kListScal - 1][0].scalar = 0;
  // With the slots cleared and no form answered this time, "hello" in slot 7 can only come from
  // the value file.
  macros::MacroTextSlotsReset();
  EXPECT_EQ(macros::UserDialogValuesBind("dlg1"), 0);
  EXPECT_EQ(Scalar("@W"), 2.5f);
  EXPECT_EQ(macros::MacroTextSlot(7), "hello");
  // Binding a dialog that does not exist puts up a message box, so its OK has to be queued before
  // the call.
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(macros::UserDialogValuesBind("absent"), 1);
  platform::ui::ScriptLogTake();
}

// The binding reads every record of a category, past the 400th as well.
TEST_F(UserDialogRunTest, BindingReadsEveryRecordOfACategory) {
  auto field = [](int16_t index, const std::string& text) {
    display::PanelDefRecord r;
    r.index = index;
    r.rect[2] = 100;
    r.rect[3] = 20;
    r.textLength = static_cast<int16_t>(text.size());
    std::memcpy(r.text, text.data(), text.size());
    return r;
  };
  // One list of records for each category. The categories count from 1, so each is indexed with
  // its number minus one.
  std::vector<display::PanelDefRecord> records[display::kPanelDefCategories - 1];
  // All 400 records carry index 1, so they fill a single symbol entry and push the one for index 9
  // to place 401.
  for (int k = 0; k < 400; ++k) records[display::kDefNumberFields - 1].push_back(field(1, "@A"));
  records[display::kDefNumberFields - 1].push_back(field(9, "@LAST"));
  records[display::kDefFirstChoice - 1].push_back(field(-1, "OK@OK"));
  const std::vector<uint8_t> bytes = display::PanelDefFileBuild(records, {});
  ASSERT_LE(bytes.size(), 1024u + 48000u);
  // The stream is a temporary and closes at the end of this statement, so the bytes are on disk
  // before the binding opens the file.
  std::ofstream("many.dlg", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  macros::UserDialogBinding b;
  ASSERT_TRUE(macros::UserDialogBindingRead(fs::current_path().string(), "many", b));
  EXPECT_EQ(std::string(b.symbols.numbers[9], 5), "@LAST");
  // This is the highest index in use and not a count: 401 records give 9 here. The symbol table is
  // indexed by field number directly.
  EXPECT_EQ(b.symbols.numberLast, 9);
  EXPECT_EQ(std::string(b.symbols.numbers[1], 2), "@A");
}

TEST_F(UserDialogRunTest, PaneClosedKeepsTheValuesInTheFileOnly) {
  Answered();
  // The pane is opened only after this run, so the run finds no open pane to hand its values to.
  EXPECT_EQ(macros::UserDialogRun("dlg1"), 0);
  EXPECT_EQ(Dme().size(), 16900u);
  Start();
  // -1 is what Scalar gives for a symbol the pane does not have, so opening the pane later does
  // not fetch the values from the file.
  EXPECT_EQ(Scalar("@W"), -1.0f);
  EXPECT_EQ(macros::MacroTextSlot(7), "");
}

TEST_F(UserDialogRunTest, DialogWithoutEndingButtonIsNotRun) {
  // The highest element number is the ending button, stored last in SetUp.
  const int16_t last = store::WorkFileSlot(1).elementCount;
  store::ElementDelete(1, last);
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  ASSERT_EQ(macros::ScreenDefCompile(fs::current_path().c_str(), "dlg2"), 0);
  Answered();
  // The refusal is told by the box and the missing value file, as the result is 0 just as after a
  // normal run.
  EXPECT_EQ(macros::UserDialogRun("dlg2"), 0);
  EXPECT_FALSE(fs::exists("dlg2.dme"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "No ending button: the dialog is not run.");
}

}  // namespace

namespace {

TEST(UserDialogSplit, RatioKeptBetweenATenthAndOne) {
  struct Case {
    const char* text;
    bool read;
    char axis;
    float ratio;
  };
  // The ratio is held between 0.1 and 1: 0.05 rises to 0.1 and 3 drops to 1. An axis without a
  // number also gives 0.1, while a letter other than x or y, or an empty text, is refused.
  const Case cases[] = {{"x0.5", true, 'x', 0.5f}, {"y0.05", true, 'y', 0.1f},
                        {"x3", true, 'x', 1.0f},   {"y", true, 'y', 0.1f},
                        {"z0.5", false, 0, 0},     {"", false, 0, 0}};
  for (const Case& c : cases) {
    char axis = 0;
    float ratio = 0;
    EXPECT_EQ(macros::UserDialogSplitRead(c.text, axis, ratio), c.read) << c.text;
    // For a refused text only the result counts, so its axis and ratio are not compared.
    if (!c.read) continue;
    EXPECT_EQ(axis, c.axis) << c.text;
    EXPECT_FLOAT_EQ(ratio, c.ratio) << c.text;
  }
}

TEST_F(UserDialogRunTest, MacroPageRunsAndTestsTheDialogNamedByText) {
  Start();
  Answered();
  const store::ValueHandle name[1] = {screentest::Text("dlg1")};
  EXPECT_EQ(macros::MacroUserDialogControl(macros::kUserDialogRunIt, name, 1), 0);
  EXPECT_EQ(Scalar("@C"), 3.0f);
  macros::MacroTextSlotsReset();
  // No answer is queued for this call. With the slots just cleared, "hello" shows that the test
  // command binds the values saved by the run before it.
  EXPECT_EQ(macros::MacroUserDialogControl(macros::kUserDialogTest, name, 1), 0);
  EXPECT_EQ(macros::MacroTextSlot(7), "hello");
  // Open beside the view and closed: the run state comes back.
  const int16_t state = store::MacroState().runState;
  const store::ValueHandle open[2] = {screentest::Text("dlg1"), screentest::Text("y0.05")};
  EXPECT_EQ(macros::MacroUserDialogControl(macros::kUserDialogOpen, open, 2), 0);
  EXPECT_TRUE(macros::MacroUserDialogOpen());
  EXPECT_EQ(store::MacroState().runState, store::kMacroSuspended);
  // Only one dialog can be open beside the view, so a second open gives 1 and the first stays open
  // for the close below.
  EXPECT_EQ(macros::MacroUserDialogControl(macros::kUserDialogOpen, open, 2), 1);
  EXPECT_EQ(macros::MacroUserDialogControl(macros::kUserDialogClose, nullptr, 0), 0);
  EXPECT_FALSE(macros::MacroUserDialogOpen());
  EXPECT_EQ(store::MacroState().runState, state);
}

}  // namespace

namespace {

class UserDialogSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array is needed, since mkdtemp replaces the X characters in place and returns the
    // same pointer.
    char pattern[] = "/tmp/quelmar-dlgsearch-XXXXXX";
    folder_ = ::mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // The listing goes by file names, so a single byte is enough content for a dialog or a macro.
  void Touch(const std::string& name) { std::ofstream(folder_ + "/" + name) << "x"; }
  std::string folder_;
};

TEST_F(UserDialogSearchTest, DialogsListedInPagesWithTheirMacroMark) {
  for (int k = 1; k <= 20; ++k)
    Touch("d" + std::string(k < 10 ? "0" : "") + std::to_string(k) + ".dlg");
  Touch("d03.mac");
  Touch("d19.mac");
  Touch("other.txt");
  macros::DialogListing all = macros::UserDialogList(folder_, macros::kSearchAll, 1, 18);
  // The total counts all the matching dialogs and not just those on the page, and paging depends
  // on it.
  EXPECT_EQ(all.total, 20);
  ASSERT_EQ(all.names.size(), 18u);
  EXPECT_EQ(all.names[0], "d01");
  EXPECT_TRUE(all.noMacro[0]);
  // Index 2 is d03, which has a macro file beside it.
  EXPECT_FALSE(all.noMacro[2]);
  // 6 x 3 a page: forward from 1 to 19, then it stays; back to 1.
  int16_t first = macros::UserDialogPageForward(1, 18, all.total);
  EXPECT_EQ(first, 19);
  // A further step would start at 19 + 18 = 37, beyond the 20 dialogs, so the page stays where it
  // is.
  EXPECT_EQ(macros::UserDialogPageForward(first, 18, all.total), 19);
  EXPECT_EQ(macros::UserDialogPageBack(first, 18), 1);
  all = macros::UserDialogList(folder_, macros::kSearchAll, first, 18);
  EXPECT_EQ(all.names, (std::vector<std::string>{"d19", "d20"}));
  // Only dialogs with a macro of their name.
  const macros::DialogListing withMacro =
      macros::UserDialogList(folder_, macros::kSearchWithMacro, 1, 18);
  EXPECT_EQ(withMacro.total, 2);
  EXPECT_EQ(withMacro.names, (std::vector<std::string>{"d03", "d19"}));
}

TEST_F(UserDialogSearchTest, ThumbnailOfADialogWithoutDrawingIsLeftOut) {
  // A definition of the header alone: no drawing records, no picture.
  std::vector<uint8_t> bytes(display::kPanelDefPage + display::kPanelDefHeaderBytes, 0);
  std::ofstream(folder_ + "/empty.dlg", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // The text "x" and the length -1 are start values the call must overwrite; a length of 0
  // afterwards proves it was set.
  char title[81] = "x";
  int16_t length = -1;
  EXPECT_EQ(macros::UserDialogThumbnailDraw(0, folder_, "empty", 0, 0, 100, 100, title, &length),
            0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(macros::UserDialogThumbnailDraw(0, folder_, "absent", 0, 0, 100, 100, title, &length),
            1);
  const macros::ThumbnailFit fit = macros::ThumbnailFitSet(0, 0, 100, 50, 10, 10, 30, 20);
  int16_t x = 0, y = 0;
  // The source box is 20 by 10 with its centre at (20, 15), and the target centre is (50, 25). The
  // point (30, 20) maps to x = 50 + 10 * 4.75 = 97.5 and y = 25 + 5 * 4.75 = 48.75, both cut down
  // to whole pixels.
  macros::ThumbnailPointMap(fit, 30, 20, x, y);
  // Scale 0.95 x min(100 / 20, 50 / 10) = 4.75 about the centres.
  EXPECT_EQ(x, 97);
  EXPECT_EQ(y, 48);
}

}  // namespace

namespace {

class MacroAreaSlots : public macrotest::MacroTest {};

TEST_F(MacroAreaSlots, AreasCountedBoxedAndNamedIntoSlots) {
  Start();
  macros::MacroTextSlotsReset();
  float front[4] = {0, 0, 10, 10}, back[4] = {20, 0, 30, 10};
  char a[13] = "FRONT:A12", b[13] = "BACK";
  ASSERT_EQ(display::AreaTableAccess(2, a, nullptr, nullptr, front), 0);
  ASSERT_EQ(display::AreaTableAccess(2, b, nullptr, nullptr, back), 0);
  // The previous view, kept as the area "before", is no area to count, box
  // or name.
  float view[4] = {40, 40, 60, 60};
  char previous[13] = "before";
  ASSERT_EQ(display::AreaTableAccess(2, previous, nullptr, nullptr, view), 0);
  const store::ValueHandle n[1] = {screentest::Text("n")};
  // The count goes into a scalar named after the text, with "@" put in front. It is 2 although
  // three entries are in the table.
  EXPECT_EQ(macros::MacroTextSlotCommands(16, n, 1), 0);
  int16_t index = -1;
  ASSERT_EQ(macros::MacroSymbolFind("@n", 2, macros::kListScal, &index), macros::kListScal);
  EXPECT_EQ(macros::Macro().lists[macros::kListScal - 1][index].scalar, 2.0f);
  const store::ValueHandle box[2] = {screentest::Num(2), screentest::Text("bx")};
  EXPECT_EQ(macros::MacroTextSlotCommands(17, box, 2), 0);
  ASSERT_EQ(macros::MacroSymbolFind("@bx", 3, macros::kListDig, &index), macros::kListDig);
  // "before" is the third entry stored, yet asking for the box of area 3 gives 1, so the numbering
  // leaves it out too.
  const store::ValueHandle none[2] = {screentest::Num(3), screentest::Text("bx")};
  EXPECT_EQ(macros::MacroTextSlotCommands(17, none, 2), 1);
  // The area holding a point, with its layer letter and the two characters
  // after it (layer A has no name).
  const store::ValueHandle at[2] = {screentest::Num(4), screentest::Pt(5, 5)};
  EXPECT_EQ(macros::MacroTextSlotCommands(11, at, 2), 0);
  EXPECT_EQ(macros::MacroTextSlot(4), "FRONT/A/1/2");
  const store::ValueHandle plain[2] = {screentest::Num(5), screentest::Pt(25, 5)};
  // A name without a colon part is handed over as it is, with no slashes added.
  EXPECT_EQ(macros::MacroTextSlotCommands(11, plain, 2), 0);
  EXPECT_EQ(macros::MacroTextSlot(5), "BACK");
  // The point lies inside the box of "before", from 40 to 60 both ways, and in no other area, so
  // the call gives 1.
  const store::ValueHandle outside[2] = {screentest::Num(6), screentest::Pt(50, 50)};  // "before"
  EXPECT_EQ(macros::MacroTextSlotCommands(11, outside, 2), 1);
}

}  // namespace
