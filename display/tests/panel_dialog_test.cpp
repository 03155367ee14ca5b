// Forms and dialogs end to end: the shipped forms read back with the real
// reader, damaged form files, and dialogs driven by scripted input (clicks,
// typing, keys, a drag of the title strip, a pull-down list, toggles),
// with the screen under the dialog restored afterwards.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "store/files/work_file.h"
#include "display/tests/panel_test_support.h"
#include "platform/ui/script.h"

namespace {

using namespace display;
namespace ui = platform::ui;
namespace fs = std::filesystem;

// Every panel's items as the dialog run builds them from a loaded form.
struct Built {
  int16_t kind = 0;
  std::vector<PanelItem> items;
};

std::vector<Built> BuildForm(const char* name) {
  PanelsReset(0);
  EXPECT_EQ(PanelDefOpen(" ", name), 0) << name;
  PanelsReset(1);
  EXPECT_EQ(PanelDefItemsBuild(nullptr, 80, nullptr, nullptr), 0) << name;
  std::vector<Built> panels(kPanelLabels + 1);
  for (int16_t p = 1; p <= kPanelLabels; ++p) {
    panels[p].kind = PanelKindGet(p);
    for (int16_t i = 1; i <= PanelCountGet(p); ++i) {
      PanelItem r;
      int16_t n = i;
      PanelItemIo(display::kItemRecordRead, p, &n, &r, nullptr, nullptr);
      panels[p].items.push_back(r);
    }
  }
  return panels;
}

bool Exit(const PanelItem& r) { return r.state >= kPanelExitMark; }

class PanelDialogTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // A work folder of its own for form files the test writes.
    folder_ = fs::temp_directory_path() / ("panel_dialog_" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    if (!fs::exists(folder_ / "g_bmp"))
      fs::create_directory_symlink(fs::path(QUELMAR_BIN_DIR) / "g_bmp", folder_ / "g_bmp");
    fs::current_path(folder_);
  }
  void TearDown() override {
    PanelTest::TearDown();
    fs::remove_all(folder_);
  }
  void FormWrite(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(folder_ / (std::string(name) + ".ptn"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  fs::path folder_;
};

PanelDefRecord Item(int16_t index, int16_t row, int16_t column, int16_t width,
                    const char* text = "", int16_t style = 1) {
  PanelDefRecord r;
  r.index = index;
  r.row = row;
  r.column = column;
  r.style = style;
  r.rect[0] = static_cast<int16_t>(column * 12);
  r.rect[1] = static_cast<int16_t>(row * 26);
  r.rect[2] = static_cast<int16_t>(column * 12 + width * 14);
  r.rect[3] = static_cast<int16_t>(row * 26 + 26);
  r.colour = 7;
  r.textLength = static_cast<int16_t>(std::strlen(text));
  std::memcpy(r.text, text, std::strlen(text));
  return r;
}

TEST_F(PanelDialogTest, ShippedFormsOfferTheItemsTheirCallersRead) {
  fs::current_path(QUELMAR_BIN_DIR);
  struct Choice {
    int16_t panel;
    size_t items;
  };
  struct Case {
    const char* name;
    size_t numbers, texts;
    std::vector<Choice> choices;
    std::vector<Choice> exits;  // panel and its closing item
  } cases[] = {
      {"sys$envt",
       7,
       0,
       {{2, 2},
        {3, 1},
        {4, 2},
        {5, 1},
        {6, 1},
        {7, 1},
        {8, 1},
        {9, 1},
        {10, 2},
        {11, 2},
        {13, 2},
        {14, 2}},
       {{1, 1}, {1, 10}, {1, 11}, {1, 15}, {1, 19}}},
      {"sys$conf", 0, 3, {{1, 3}, {2, 5}, {3, 1}, {7, 1}, {12, 1}}, {{64, 1}, {64, 2}, {64, 3}}},
      {"sys$text", 7, 0, {{1, 4}, {2, 33}, {3, 2}}, {{3, 1}, {3, 2}}},
      {"sys$dimn", 7, 0, {{1, 1}}, {{2, 1}}},
      {"sys$dsmd", 7, 0, {{1, 2}}, {{2, 1}, {2, 2}, {2, 3}}},
      {"sys$fund", 0, 0, {{1, 3}}, {{1, 1}, {1, 2}, {1, 3}}},
  };
  for (const Case& c : cases) {
    std::vector<Built> panels = BuildForm(c.name);
    EXPECT_EQ(panels[kPanelNumbers].items.size(), c.numbers) << c.name;
    EXPECT_EQ(panels[kPanelTexts].items.size(), c.texts) << c.name;
    for (const PanelItem& r : panels[kPanelNumbers].items) EXPECT_GE(r.width, 6) << c.name;
    for (const Choice& choice : c.choices) {
      EXPECT_EQ(panels[choice.panel].kind, kPanelRadio) << c.name << " " << choice.panel;
      EXPECT_EQ(panels[choice.panel].items.size(), choice.items) << c.name << " " << choice.panel;
    }
    for (const Choice& exit : c.exits) {
      ASSERT_GE(panels[exit.panel].items.size(), exit.items) << c.name;
      EXPECT_TRUE(Exit(panels[exit.panel].items[exit.items - 1]))
          << c.name << " " << exit.panel << "/" << exit.items;
    }
    EXPECT_GT(panels[kPanelLabels].items.size(), 0u) << c.name;
  }
  // The two-digit alignment codes of the text settings are items of their own.
  std::vector<Built> text = BuildForm("sys$text");
  for (int16_t code : {11, 12, 13, 21, 22, 23, 31, 32, 33})
    EXPECT_NE(text[2].items[static_cast<size_t>(code - 1)].textRow, 0) << code;
  EXPECT_EQ(text[2].items[13].textRow, 0);  // item 14 is a gap: never hit
}

TEST_F(PanelDialogTest, DamagedFormsAreReadOnlyAsFarAsTheirBytesGo) {
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefNumberFields - 1] = {Item(1, 2, 2, 6), Item(2, 3, 2, 6)};
  records[kDefFirstChoice - 1] = {Item(1, 4, 2, 5, "One"), Item(2, 4, 9, 5, "Two"),
                                  Item(5, 4, 16, 5, "Five")};
  std::vector<uint8_t> good = PanelDefFileBuild(records, {});
  struct Case {
    const char* what;
    int category;  // whose header entry is damaged
    int16_t count, page, offset;
    size_t keep;  // bytes of the file kept
    size_t numbers, choices;
  } cases[] = {
      {"whole", 0, 0, 0, 0, good.size(), 2, 5},
      // The bytes after the two number records are the choices: read, as far as the file goes.
      {"count past the end", kDefNumberFields, 400, -1, -1, good.size(), 5, 5},
      {"offset 0", kDefFirstChoice, -1, -1, 0, good.size(), 2, 0},
      {"offset past a page", kDefFirstChoice, -1, -1, 1100, good.size(), 2, 0},
      {"page past the file", kDefNumberFields, -1, 90, -1, good.size(), 0, 5},
      {"cut in a record", 0, 0, 0, 0, good.size() - 50, 2, 2},
      {"negative count", kDefFirstChoice, -7, -1, -1, good.size(), 2, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(c.keep));
    PanelDefHeader header;
    PanelDefHeaderDecode(bytes.data() + kPanelDefPage, header);
    if (c.category != 0) {
      if (c.count != -1) header.counts[c.category - 1] = c.count;
      if (c.page != -1) header.pages[c.category - 1] = c.page;
      if (c.offset != -1) header.offsets[c.category - 1] = c.offset;
    }
    PanelDefHeaderEncode(header, bytes.data() + kPanelDefPage);
    FormWrite("sys$bad", bytes);
    std::vector<Built> panels = BuildForm("sys$bad");
    EXPECT_EQ(panels[kPanelNumbers].items.size(), c.numbers) << c.what;
    EXPECT_EQ(panels[1].items.size(), c.choices) << c.what;
  }
  // An item number above 400 is left out after one message.
  records[kDefFirstChoice - 1].push_back(Item(401, 5, 2, 5, "Far"));
  FormWrite("sys$bad", PanelDefFileBuild(records, {}));
  ui::ScriptAppend("box OK");
  std::vector<Built> panels = BuildForm("sys$bad");
  EXPECT_EQ(panels[1].items.size(), 5u);
  std::vector<ui::ScriptLogEntry> log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "box");
}

TEST_F(PanelDialogTest, MissingFormIsReportedAndAnswersMinusThree) {
  ui::ScriptAppend("box OK");
  EXPECT_EQ(PanelDialogRun("sys$none", 0, 1, nullptr, 0, nullptr, 0, nullptr, {}), -3);
  std::vector<ui::ScriptLogEntry> log = ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].text.find("sys$none.ptn"), std::string::npos);
}

// The dialog record of a form placed by its own coordinates (alignment 4, 4).
PanelDefRecord DialogRecord(const char* title, int16_t left, int16_t top, int16_t right,
                            int16_t bottom) {
  PanelDefRecord dialog;
  dialog.rect[0] = left;
  dialog.rect[1] = top;
  dialog.rect[2] = right;
  dialog.rect[3] = bottom;
  dialog.flag[0] = 4;
  dialog.flag[1] = 4;
  dialog.textLength = static_cast<int16_t>(std::strlen(title));
  std::memcpy(dialog.text, title, std::strlen(title));
  return dialog;
}

// A form of two text fields, a number field between them, a choice panel and
// a closing button.
std::vector<uint8_t> EditForm() {
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Edit form", 96, 78, 600, 390)};
  records[kDefLabels - 1] = {Item(0, 5, 10, 6, "Name", 0)};
  records[kDefTextFields - 1] = {Item(1, 5, 20, 10), Item(2, 7, 20, 10)};
  records[kDefNumberFields - 1] = {Item(1, 6, 20, 8)};
  records[kDefFirstChoice - 1] = {Item(1, 9, 20, 5, "Left"), Item(2, 9, 27, 5, "Right")};
  records[kDefFirstChoice] = {Item(-5, 11, 20, 6, "Done")};
  return PanelDefFileBuild(records, {{1, 0, 0, 100, 100}, {2, 3, 0, 200, 100}});
}

// The pixel centre of a cell, with the dialog moved by (dx, dy).
std::string At(int row, int column, int dx = 0, int dy = 0) {
  return std::to_string(column * 12 + 6 + dx) + " " + std::to_string(row * 26 + 13 + dy);
}

TEST_F(PanelDialogTest, FormIsEditedDraggedAndAnsweredFromScriptedInput) {
  WindowOpen();
  FormWrite("sys$edit", EditForm());
  std::vector<ui::ColorRef> before = Pixels();
  char texts[2 * 80];
  std::memset(texts, ' ', sizeof texts);
  std::memcpy(texts, "old", 3);
  float numbers[1] = {7.0f};
  int16_t choices[2] = {1, 0};
  std::string script = "click L " + At(5, 21) +
                       "\n"  // the first text field: edited in place
                       "chars XY\n"
                       "key DOWN\n"  // to the number field; the text stays
                       "key BACK\n"
                       "chars 2.5\n"
                       "key ENTER\n"
                       "click L " +
                       At(9, 28) +
                       "\n"               // the second choice
                       "down L 300 88\n"  // the title strip, dragged by (50, 32)
                       "move 320 100\n"
                       "up L 350 120\n"
                       "click L " +
                       At(7, 21, 50, 32) +
                       "\n"  // the second text field, moved with the dialog
                       "chars Q\n"
                       "key UP\n"
                       "key UP\n"  // past the number field to the first text field
                       "chars Z\n"
                       "key ENTER\n"
                       "click L " +
                       At(11, 21, 50, 32) + "\n";
  ASSERT_EQ(ui::ScriptAppend(script), 0);
  int16_t result = PanelDialogRun("sys$edit", 0, 1, texts, 2, numbers, 2, choices, {2, 1, 2});
  EXPECT_EQ(result, 5);
  EXPECT_EQ(std::string(texts, 10), "oldXYZ    ");
  EXPECT_EQ(std::string(texts + 80, 10), "Q         ");
  EXPECT_FLOAT_EQ(numbers[0], 2.5f);
  EXPECT_EQ(choices[0], 2);
  EXPECT_EQ(choices[1], 5);
  EXPECT_EQ(FirstDifference(before, Pixels()), "");
  int16_t origin[2] = {};
  PanelOrigin(5, origin);
  EXPECT_EQ(origin[0], 50);
  // The next placement of a form of the same title recalls the dragged place.
  EXPECT_EQ(PanelPositionRecall(1, "Edit", 1), 0);
}

// A form is outside input: fields and choice panels it numbers beyond what
// the caller holds are left out of the dialog, neither read from the
// caller's arrays nor written back past them (a settings form with number
// field 8 for a caller of seven numbers). The closing button is kept.
TEST_F(PanelDialogTest, FieldsBeyondTheCallersArraysAreLeftOut) {
  WindowOpen();
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Wide", 0, 0, 400, 300)};
  records[kDefTextFields - 1] = {Item(1, 2, 2, 6), Item(3, 3, 2, 6)};
  records[kDefNumberFields - 1] = {Item(7, 4, 2, 6), Item(8, 5, 2, 6)};
  records[kDefFirstChoice - 1] = {Item(1, 6, 2, 5, "One"), Item(2, 6, 9, 5, "Two")};
  records[kDefFirstChoice + 1] = {Item(1, 7, 2, 5, "Far")};  // choice panel 3
  records[kDefFirstChoice] = {Item(-5, 9, 2, 6, "Done")};
  FormWrite("sys$wide", PanelDefFileBuild(records, {}));
  struct Held {
    char texts[2 * 80];
    float numbers[7];
    int16_t choices[2];
    int32_t guard = 0x5A5A5A5A;
  } held{};
  std::memset(held.texts, ' ', sizeof held.texts);
  std::fill(std::begin(held.numbers), std::end(held.numbers), 1.5f);
  held.choices[0] = 2;
  ASSERT_EQ(ui::ScriptAppend("click L " + At(9, 3) + "\n"), 0);
  const int16_t result =
      PanelDialogRun("sys$wide", 0, 1, held.texts, 2, held.numbers, 2, held.choices, {2, 7, 2});
  EXPECT_EQ(result, 5);
  EXPECT_EQ(held.guard, 0x5A5A5A5A);
  EXPECT_EQ(PanelCountGet(kPanelNumbers), 7) << "field 8 has no place";
  EXPECT_EQ(PanelCountGet(kPanelTexts), 1) << "text field 3 has no place";
  EXPECT_EQ(PanelCountGet(3), 0) << "choice panel 3 has no place";
  EXPECT_FLOAT_EQ(held.numbers[6], 1.5f);
  EXPECT_EQ(held.choices[0], 2);

  // A scripted answer for a slot the caller does not hold is dropped too.
  PanelDialogAnswer answer;
  answer.form = "sys$wide";
  answer.item = 5;
  answer.numbers = {{7, 9.0f}, {0, 3.0f}};
  answer.choices = {{2, 1}};
  PanelDialogScriptPush(answer);
  EXPECT_EQ(
      PanelDialogRun("sys$wide", 0, 1, held.texts, 2, held.numbers, 2, held.choices, {2, 7, 2}), 5);
  EXPECT_FLOAT_EQ(held.numbers[0], 3.0f);
  EXPECT_EQ(held.guard, 0x5A5A5A5A);
  PanelDialogScriptReset();
}

// A number field holding 9999 is hidden, but its value comes back as it
// was: read back as 0 it would look like an edit nobody made and be saved.
TEST_F(PanelDialogTest, AHiddenNumberFieldKeepsItsValue) {
  WindowOpen();
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Dashes", 0, 0, 400, 300)};
  records[kDefNumberFields - 1] = {Item(1, 2, 2, 6), Item(2, 3, 2, 6), Item(3, 4, 2, 6)};
  records[kDefFirstChoice] = {Item(-5, 9, 2, 6, "Done")};
  FormWrite("sys$dash", PanelDefFileBuild(records, {}));
  float numbers[3] = {1.5f, 9999.0f, 2.5f};
  int16_t choices[2] = {0, 0};
  ASSERT_EQ(ui::ScriptAppend("click L " + At(9, 3) + "\n"), 0);
  EXPECT_EQ(PanelDialogRun("sys$dash", 0, 1, nullptr, 0, numbers, 2, choices, {0, 3, 2}), 5);
  EXPECT_FLOAT_EQ(numbers[0], 1.5f);
  EXPECT_FLOAT_EQ(numbers[1], 9999.0f);
  EXPECT_FLOAT_EQ(numbers[2], 2.5f);
}

// A number typed into a field that no drawing can hold ("inf", "nan", a
// number past a float's range) is refused with a beep and the field stays
// in input; a number then typed is taken.
TEST_F(PanelDialogTest, ANumberFieldRefusesWhatIsNoFiniteNumber) {
  WindowOpen();
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Amount", 0, 0, 400, 300)};
  records[kDefNumberFields - 1] = {Item(1, 2, 2, 8)};
  records[kDefFirstChoice] = {Item(-5, 9, 2, 6, "Done")};
  FormWrite("sys$amnt", PanelDefFileBuild(records, {}));
  for (const char* typed : {"inf", "nan", "1e60"}) {
    SCOPED_TRACE(typed);
    ui::ScriptLogTake();
    float numbers[1] = {1.5f};
    int16_t choices[2] = {0, 0};
    const std::string script = "click L " + At(2, 3) + "\nkey BACK\nkey BACK\nkey BACK\nchars " +
                               typed +
                               "\nkey ENTER\nkey BACK\nkey BACK\nkey BACK\nkey BACK\nchars "
                               "4\nkey ENTER\nclick L " +
                               At(9, 3) + "\n";
    ASSERT_EQ(ui::ScriptAppend(script), 0);
    EXPECT_EQ(PanelDialogRun("sys$amnt", 0, 1, nullptr, 0, numbers, 2, choices, {0, 1, 2}), 5);
    EXPECT_FLOAT_EQ(numbers[0], 4.0f);
    int beeps = 0;
    for (const auto& e : ui::ScriptLogTake()) beeps += e.kind == "beep";
    EXPECT_GE(beeps, 1);
  }
}

// A form of closing commands only (text fields with the exit mark, as the
// file lists' "how to list" form is) answers a caller that holds no text
// slots: the commands are shown and a click on one ends the dialog with it.
TEST_F(PanelDialogTest, CommandsAreKeptForACallerWithoutTextSlots) {
  WindowOpen();
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Commands", 0, 0, 400, 300)};
  records[kDefLabels - 1] = {Item(0, 2, 2, 9, "All files", 0), Item(0, 3, 2, 5, "Names", 0)};
  records[kDefTextFields - 1] = {Item(-1, 2, 2, 9), Item(-2, 3, 2, 5), Item(-99, 6, 2, 6)};
  FormWrite("sys$cmds", PanelDefFileBuild(records, {}));
  ASSERT_EQ(ui::ScriptAppend("click L " + At(3, 3) + "\n"), 0);
  EXPECT_EQ(PanelDialogRun("sys$cmds", 0, 1, nullptr, 0, nullptr, 0, nullptr, {}), 2);
}

// A caller's drawing goes onto the form once it is painted, each time the
// form is shown, at the form's place on the screen; it leaves with the form.
TEST_F(PanelDialogTest, PaintHookDrawsOnTheShownFormEachTimeItIsShown) {
  WindowOpen();
  std::vector<PanelDefRecord> records[kPanelDefCategories - 1];
  records[kDefDialog - 1] = {DialogRecord("Drawn", 0, 0, 400, 300)};
  records[kDefLabels - 1] = {Item(0, 2, 2, 6, "Cells", 0)};
  records[kDefFirstChoice - 1] = {Item(-5, 9, 2, 6, "Done")};
  FormWrite("sys$draw", PanelDefFileBuild(records, {}));
  const std::vector<ui::ColorRef> before = Pixels();
  struct Call {
    int16_t x, y;
    ui::ColorRef under, drawn;
  };
  std::vector<Call> calls;
  auto pixelAt = [&](int x, int y) {
    ui::Hdc dc = ui::WindowDcGet(window_);
    const ui::ColorRef c = ui::PixelGet(dc, x, y);
    ui::WindowDcRelease(window_, dc);
    return c;
  };
  // Cells (4..6, 10..20) of the form, where it has no item.
  const PanelPaintHook hook = [&](int16_t x, int16_t y) {
    const int left = x + 10 * 12, top = y + 4 * 26;
    Call c{x, y, pixelAt(left + 30, top + 30), 0};
    core::ScreenRectFill(static_cast<int16_t>(left), static_cast<int16_t>(top),
                         static_cast<int16_t>(left + 120), static_cast<int16_t>(top + 78), 12);
    c.drawn = pixelAt(left + 30, top + 30);
    calls.push_back(c);
  };
  // Shown, shown again after a command event (the wheel) it carries out,
  // closed.
  int16_t choices[1] = {0};
  ASSERT_EQ(ui::ScriptAppend("wheel 1 200 150\nclick L " + At(9, 3) + "\n"), 0);
  EXPECT_EQ(PanelDialogRun("sys$draw", 0, 1, nullptr, 0, nullptr, 0, choices, {0, 0, 1}, hook), 5);
  ASSERT_EQ(calls.size(), 2u) << "drawn each time the form is shown";
  for (const Call& c : calls) {
    EXPECT_NE(c.under, c.drawn) << "the drawing shows";
    // Under the drawing lies the form as painted, never the window's own
    // background nor an earlier drawing.
    EXPECT_EQ(c.under, calls[0].under);
    EXPECT_NE(c.under,
              before[((c.y + 4 * 26 + 30) / 3) * ((ScreenMetricsCurrent().clientWidth + 2) / 3) +
                     (c.x + 10 * 12 + 30) / 3]);
  }
  EXPECT_EQ(FirstDifference(before, Pixels()), "") << "the drawing leaves with the form";
}

TEST_F(PanelDialogTest, PullDownListTogglesAndAnswersAreRecordedAndPlayedBack) {
  WindowOpen();
  std::vector<ui::ColorRef> before = Pixels();
  auto build = [] {
    PanelsReset(0);
    PanelPlace(1, 0, 0, 400, 300, "Lists", 5, 4, 4);
    PanelLayoutSet(2, 2, 200, 1, 15, 7);
    PanelDropListDefine(1, 1, 4, 8, "Fruit   Apple   Pear    Plum    ", nullptr);
    PanelLayoutSet(2, 12, -7, 1, 15, 7);
    int16_t off[3] = {0, 0, 0};
    PanelChoicesDefine(2, kPanelToggle, 3, 6, "Red   Green Blue  ", off);
    PanelLayoutSet(9, 14, 1, 1, 15, 7);
    int16_t none = 0;
    PanelChoicesDefine(3, kPanelButton, 1, 6, "OK    ", &none);
  };
  store::MacroState().mode = 1;
  store::MacroState().runState = 0;
  build();
  ui::ScriptAppend("click L " + At(2, 3) + "\nclick L " + At(4, 3) +
                   "\n");  // open, then Pear (entry 2)
  int16_t panel = 0, item = 0;
  PanelsWait(0, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 2);
  ui::ScriptAppend("click L " + At(2, 20) + "\nclick L " + At(2, 27) + "\nclick L " + At(9, 15) +
                   "\n");
  PanelsWait(1, &panel, &item);
  EXPECT_EQ(panel, 3);
  EXPECT_EQ(item, 1);
  int16_t ranks[3] = {}, count = 0, changed = 0;
  PanelValuesGet(2, ranks, &count, &changed);
  EXPECT_EQ(std::vector<int16_t>(ranks, ranks + 3), (std::vector<int16_t>{0, 1, 2}));
  EXPECT_EQ(FirstDifference(before, Pixels()), "");
  std::string recorded;
  for (const std::string& line : paneltest::MacroAnswers().lines) recorded += line;
  EXPECT_EQ(recorded, "m7 1 2 m3 2 2 m3 2 3 m1 3 1 ");

  // Played back, the same answers come without input.
  PanelSaveUnder(2, 1, 0, 0, 0, 0);
  store::MacroState().runState = 1;
  paneltest::MacroPlaybackSet(recorded);
  build();
  PanelsWait(0, &panel, &item);
  EXPECT_EQ(panel, 1);
  EXPECT_EQ(item, 2);
  PanelsWait(1, &panel, &item);
  EXPECT_EQ(panel, 3);
  EXPECT_EQ(item, 1);
  PanelValuesGet(2, ranks, &count, &changed);
  EXPECT_EQ(std::vector<int16_t>(ranks, ranks + 3), (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(PanelDialogTest, RightButtonCancelsAndAPopupOnlyAllowsItsOwnEntries) {
  WindowOpen();
  PanelsReset(0);
  PanelLayoutSet(2, 2, 200, 1, 15, 7);
  PanelDropListDefine(1, 2, 3, 8, "Size    Small   Large   ", nullptr);
  PanelLayoutSet(8, 2, 1, 1, 15, 7);
  int16_t none = 0;
  PanelChoicesDefine(2, kPanelButton, 1, 6, "OK    ", &none);
  // Open the list, click the button (only a beep), close the list with the
  // right button, then cancel.
  ui::ScriptAppend("click L " + At(2, 3) + "\nclick L " + At(8, 3) + "\nclick R " + At(8, 3) +
                   "\nclick R " + At(8, 3) + "\n");
  int16_t panel = -5, item = -5;
  store::ValueHandle v = PanelsWait(0, &panel, &item);
  EXPECT_TRUE(store::ValueIsEmpty(v));
  EXPECT_EQ(panel, 0);
  EXPECT_EQ(item, 0);
  int beeps = 0;
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake()) beeps += e.kind == "beep";
  EXPECT_GE(beeps, 1);
}

TEST_F(PanelDialogTest, CaretLineInputEndStates) {
  WindowOpen();
  struct Case {
    const char* script;
    int16_t mode, feedback;
    int16_t state, code;
    char character;
  } cases[] = {
      {"key ENTER", 0, 3, 3, 2, ' '},        {"chars a", 0, 3, 3, 0, 'a'},
      {"key BACK", 0, 3, 3, 3, 8},           {"key F3", 0, 3, 2, 3, 0},
      {"key ESC", 0, 3, 2, 32, 0},           {"click R 500 300", 0, 3, 1, 2, 0},
      {"menu 10123", 0, 0, 10123, 10123, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ui::ScriptAppend(c.script), 0);
    int16_t screen[2] = {100, 100}, view = -1, state = 0, code = 0;
    float world[2] = {};
    char character = 0;
    CaretLineInputRun(c.mode, c.feedback, screen, world, &view, &character, &state, &code);
    EXPECT_EQ(state, c.state) << c.script;
    EXPECT_EQ(code, c.code) << c.script;
    if (c.character != 0) {
      EXPECT_EQ(character, c.character) << c.script;
    }
  }
  // A right click inside a view window reports the window and the world point there.
  display::ViewLayoutArrange(1);
  ASSERT_EQ(ui::ScriptAppend("click R 500 300"), 0);
  {
    int16_t screen[2] = {0, 0}, view = 0, state = 0, code = 0;
    float world[2] = {-1, -1};
    char character = 0;
    EXPECT_EQ(CaretLineInputRun(0, 3, screen, world, &view, &character, &state, &code), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(view, 1);
    EXPECT_EQ(screen[0], 500);
    geometry::PointF expected;
    int16_t at[2] = {500, 300};
    display::ViewWorldToScreen(2, &expected, at);
    EXPECT_FLOAT_EQ(world[0], static_cast<float>(expected.x));
    EXPECT_FLOAT_EQ(world[1], static_cast<float>(expected.y));
  }
  // A menu command during a rubber box leaves the box on screen.
  std::vector<ui::ColorRef> before = Pixels();
  ASSERT_EQ(ui::ScriptAppend("move 300 300\nmenu 10200"), 0);
  int16_t screen[2] = {100, 100}, view = 0, state = 0, code = 0;
  float world[2] = {};
  char character = 0;
  CaretLineInputRun(0, 0, screen, world, &view, &character, &state, &code);
  EXPECT_EQ(state, 10200);
  EXPECT_EQ(code, 10200);
  EXPECT_FALSE(before == Pixels());
}

}  // namespace

namespace {

using display::StatusLineDraw;

TEST_F(PanelDialogTest, StatusLineShowsSizeAndPatternAndSetsTheCaption) {
  WindowOpen();
  std::memcpy(files::SizeCodeTableCurrent().names[42], "M     ", 6);
  std::memcpy(store::CurrentPatternName(), "skirt", 5);
  // Without a view window, or with a size outside 1..100, nothing is drawn.
  ui::DrawLogStart();
  StatusLineDraw();
  EXPECT_TRUE(ui::DrawLogTake().empty());
  display::ViewLayoutArrange(1);
  display::DrawAttrsCurrent().size = 120;
  StatusLineDraw();
  EXPECT_TRUE(ui::DrawLogTake().empty());

  display::DrawAttrsCurrent().size = 43;
  StatusLineDraw();
  std::string texts;
  for (const ui::DrawRecord& r : ui::DrawLogTake())
    if (r.kind == ui::DrawKind::Text) texts += r.text + "|";
  ui::DrawLogStop();
  EXPECT_NE(texts.find("[M]"), std::string::npos) << texts;
  EXPECT_NE(texts.find("skirt]"), std::string::npos) << texts;
  EXPECT_NE(std::string(display::StatusCaptionGet()).find(" [CM]  "), std::string::npos);
}

}  // namespace
