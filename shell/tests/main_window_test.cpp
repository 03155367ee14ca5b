// The main window driven headless by scripted input: menu ids, typed names,
// function keys, popup choices and the space bar become the pending command
// with its name on the prompt line; the entry box takes text, also Japanese
// text as CP932 bytes; the window procedure's layout and input state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "display/panels/panels.h"
#include "display/views/view.h"
#include "display/views/ruler.h"
#include "exchange/tiip/tiip_converter.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "platform/encoding.h"
#include "platform/ui/app.h"
#include "platform/ui/edit.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "plot/output/plot_spool.h"
#include "shell/input/input_step.h"
#include "shell/input/prompt_line.h"
#include "shell/skin.h"
#include "shell/commands/toolbar.h"
#include "shell/tests/reader_fixture.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"

namespace shell {
namespace {

namespace ui = platform::ui;

class MainWindowTest : public testing::ReaderTest {
 protected:
  void SetUp() override {
    testing::ReaderTest::SetUp();
    ASSERT_EQ(MainWindowClassRegister(0), 1);
    ASSERT_EQ(MainWindowCreate(0, ui::SW_SHOWNORMAL), 1);
    MenuBarBuild(0);
    MenuBarBuild(1);
    // The attached bar changes the client size: let that settle first.
    ui::MessagePumpFor(30);
    PopupMenuRun(0, 0);
    CommandReaderState(0);
    CommandReadNext(0);
  }

  // Feeds the script and reads one command.
  int16_t Read(const std::string& script) {
    std::string error;
    EXPECT_EQ(ui::ScriptAppend(script, &error), 0) << error;
    CommandReadNext(1);
    return PendingCommand().recordNumber;
  }
};

TEST_F(MainWindowTest, EveryKindOfChoiceBecomesThePendingCommand) {
  EXPECT_EQ(Read("menu " + std::to_string(10000 + table_.line) + "\n"), table_.line);
  EXPECT_EQ(Prompt(), ">[Line] ");
  EXPECT_EQ(Read("chars circle\nkey ENTER\n"), table_.typedCircle);
  EXPECT_EQ(Prompt(), ">[circle] ");
  EXPECT_EQ(Read("chars circle(ci)\nkey ENTER\n"), table_.typedCircle);
  EXPECT_EQ(Read("key F1\n"), table_.keyLine);
  EXPECT_EQ(Prompt(), ">[Line] ");
  // The space bar repeats the last command named at the prompt.
  EXPECT_EQ(Read("key SPACE\n"), table_.keyLine);
  // Popup mode 1: a right click at the prompt opens popup 1.
  Environment().panelMouseSwitch = 1;
  EXPECT_EQ(Read("click R 300 200\npopup " + std::to_string(20000 + table_.undo) + "\n"),
            table_.undo);
  EXPECT_EQ(Prompt(), ">[Undo] ");
}

TEST_F(MainWindowTest, UnknownNamesBeepAndNumbersWaitForTheCommand) {
  // An unknown name and Enter on an empty line beep; the number is kept
  // until the next command clears it.
  EXPECT_EQ(Read("chars nosuch\nkey ENTER\nkey ENTER\nchars 12.5\nkey ENTER\nmenu " +
                 std::to_string(10000 + table_.line) + "\n"),
            table_.line);
  int beeps = 0;
  for (auto& e : ui::ScriptLogTake()) beeps += e.kind == "beep";
  EXPECT_GE(beeps, 2);
  EXPECT_TRUE(store::ValueIsEmpty(CurrentNumberValue()));
}

TEST_F(MainWindowTest, TypingBeyondTheReaderLineIsRefused) {
  EXPECT_EQ(
      Read("chars " + std::string(40, 'q') + "\nkey BACK\nkey BACK\nchars x\nkey ENTER\nmenu " +
           std::to_string(10000 + table_.line) + "\n"),
      table_.line);
}

TEST_F(MainWindowTest, EntryBoxTakesJapaneseTextAsCp932) {
  EntryBoxRun(4);
  EntryBoxRun(3);
  ASSERT_EQ(EntryBoxMode(), 2);
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("chars 日本語\nkey ENTER\n", &error), 0) << error;
  InputState& in = InputStateCurrent();
  ui::WaitUntil([&] { return in.typed != 0 && in.keyCode == 13; }, 5000);
  char text[kEntryBoxTextMax + 1] = {};
  int16_t length = 0;
  EXPECT_EQ(EntryBoxRun(1, text, &length), 0);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "\x93\xfa\x96\x7b\x8c\xea");
  EXPECT_EQ(EntryBoxMode(), 0);
  EXPECT_EQ(EntryBoxRun(1, text, &length), 1);  // no longer open

  // Over the prompt line a space is typed into the box: a text keeps its
  // blanks, and only Enter ends it.
  EntryBoxRun(4);
  EntryBoxRun(3);
  in = InputState{};
  ASSERT_EQ(ui::ScriptAppend("chars Front bodice 38\nkey ENTER\n", &error), 0) << error;
  ui::WaitUntil([&] { return in.typed != 0 && in.keyCode == 13; }, 5000);
  EXPECT_EQ(EntryBoxRun(1, text, &length), 0);
  EXPECT_EQ(std::string(text, static_cast<size_t>(length)), "Front bodice 38");
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
  MainWindowProc(MainWindowHandle(), ui::WM_SIZE, 0, ui::MakeLParam(1112, 700));
  EXPECT_FLOAT_EQ(ScreenMetricsCurrent().interfaceScale, 1.0f);
  ConfigurationLoadedSet(true);
  MainWindowProc(MainWindowHandle(), ui::WM_SIZE, 0, ui::MakeLParam(1112, 700));
  EXPECT_FLOAT_EQ(ScreenMetricsCurrent().interfaceScale, 0.8f);
  ConfigurationLoadedSet(false);
  const ScreenMetrics& l = ScreenMetricsCurrent();
  EXPECT_EQ(l.drawingHeight, ScreenMetricsCurrent().clientHeight - 65);
  EXPECT_LE(l.listRows, 46);
}

TEST_F(MainWindowTest, WindowMessagesSetTheInputState) {
  InputState& in = InputStateCurrent();
  const ui::Hwnd w = MainWindowHandle();
  struct Case {
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    int16_t eventCode, keyClass, keyCode;
  };
  const Case cases[] = {
      {ui::WM_KEYDOWN, ui::VK_F1 + 2, 0, 0, 1, ui::VK_F1 + 2},
      {ui::WM_KEYDOWN, ui::VK_PAUSE, 0, 0, 4, 19},
      {ui::WM_KEYDOWN, ui::VK_DELETE, 0, 0, 1, ui::VK_DELETE},
      {ui::WM_SYSKEYDOWN, ui::VK_F10, 0, 0, 1, 121},
      {ui::WM_MOVE, 0, 0, 0, 3, 45},
      {ui::WM_COMMAND, 10005, 0, 10005, 0, 0},
      {ui::WM_COMMAND, 30301, 0, 0, 0, 0},  // outside the command ranges: ignored
      {ui::WM_MBUTTONDOWN, 0, ui::MakeLParam(5, 6), 29003, 0, 0},
      {ui::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(120) << 16, 0, 29001, 0, 0},
      {ui::WM_MOUSEWHEEL, static_cast<std::uintptr_t>(0xFF88) << 16, 0, 29002, 0, 0},
  };
  for (const Case& c : cases) {
    in = InputState{};
    MainWindowProc(w, c.message, c.wParam, c.lParam);
    EXPECT_EQ(in.eventCode, c.eventCode) << c.message << " " << c.wParam;
    EXPECT_EQ(in.keyClass, c.keyClass) << c.message << " " << c.wParam;
    EXPECT_EQ(in.keyCode, c.keyCode) << c.message << " " << c.wParam;
  }
  in = InputState{};
  MainWindowProc(w, ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(40, 50));
  EXPECT_EQ(in.eventCode, 1);
  EXPECT_EQ(in.mouseKind, 1);
  EXPECT_EQ(InputStateCurrent().leftButtonDown, 1);
  // A plain right click while a point step waits, Ctrl not held.
  InputStepKindSet(2);
  in = InputState{};
  MainWindowProc(w, ui::WM_RBUTTONDOWN, 0, ui::MakeLParam(7, 8));
  EXPECT_EQ(in.mouseKind, 2);
  EXPECT_EQ(in.eventCode, 1);
  // The space bar does not repeat while an input step waits.
  LastCommandIdSet(10004);
  in = InputState{};
  MainWindowProc(w, ui::WM_CHAR, ' ', 0);
  EXPECT_EQ(in.eventCode, 0);
  EXPECT_EQ(in.typed, 1);
  InputStepKindSet(0);
}

TEST_F(MainWindowTest, CtrlRightClickInAPointStepOpensPopupTwo) {
  InputState& in = InputStateCurrent();
  in = InputState{};
  InputStepKindSet(2);
  KeyCtrlHeldSet(true);
  const int id = 20000 + table_.zoomOut;
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("popup " + std::to_string(id) + "\n", &error), 0) << error;
  MainWindowProc(MainWindowHandle(), ui::WM_RBUTTONDOWN, 0, ui::MakeLParam(50, 60));
  ui::WaitUntil([&] { return in.eventCode != 0; }, 5000);
  EXPECT_EQ(in.eventCode, id);
  EXPECT_EQ(in.mouseKind, 0);  // the popup took the click
  KeyCtrlHeldSet(false);
  InputStepKindSet(0);
  in = InputState{};  // the popup's event is not left for a later read
}

TEST_F(MainWindowTest, TimersDriveThePlotSpoolerAndTheNotices) {
  const ui::Hwnd w = MainWindowHandle();
  // Timer 8: the idle plot port closes, the timer stops and both partner
  // waits are told their wait is over.
  ASSERT_EQ(ui::TimerSet(w, 8, 60000), 0);
  exchange::TiipWaitState().waitCounter = 7;
  MainWindowProc(w, ui::WM_TIMER, 8, 0);
  EXPECT_EQ(ui::TimerKill(w, 8), 1);  // already stopped
  EXPECT_EQ(exchange::TiipWaitState().waitOver, 1);
  EXPECT_EQ(exchange::TiipWaitState().waitCounter, 0);
  EXPECT_EQ(plot::PlotSpool().commWaitOver, 1);
  // Timer 11 takes the graded-copies notice away and stops.
  ASSERT_EQ(ui::TimerSet(w, 11, 3000), 0);
  MainWindowProc(w, ui::WM_TIMER, 11, 0);
  EXPECT_EQ(ui::TimerKill(w, 11), 1);  // already stopped

  // Any other timer sends plot blocks: by plotter model while a job
  // writes to the plotter, else 100.
  struct Case {
    int16_t state, model, subModel;
    int blocks;
  } cases[] = {{1, 20, 0, 1}, {1, 18, 0, 50}, {1, 28, 0, 6}, {1, 31, 0, 150}, {1, 14, 2, 5},
               {1, 14, 4, 5}, {1, 14, 3, 1},  {1, 7, 0, 1},  {0, 18, 0, 100}, {2, 31, 0, 100}};
  for (const Case& c : cases)
    EXPECT_EQ(PlotBlocksPerTick(c.state, c.model, c.subModel), c.blocks)
        << c.state << " " << c.model;
}

TEST_F(MainWindowTest, KeyStateComesFromTheScriptedKeys) {
  InputState& in = InputStateCurrent();
  struct Case {
    const char* record;
    int16_t keyClass, ctrl, shift;
  } cases[] = {
      {"key F3", 1, 0, 0},
      {"key F3 shift", 2, 0, 1},
      {"key F3 ctrl", 1, 1, 0},
      {"key F3 ctrl shift", 2, 1, 1},
  };
  for (const Case& c : cases) {
    in = InputState{};
    std::string error;
    ASSERT_EQ(ui::ScriptAppend(std::string(c.record) + "\n", &error), 0) << error;
    ui::WaitUntil([&] { return in.keyCode == ui::VK_F1 + 2; }, 5000);
    EXPECT_EQ(in.keyClass, c.keyClass) << c.record;
    EXPECT_EQ(KeyStateGet(1), c.ctrl) << c.record;
    EXPECT_EQ(KeyStateGet(2), c.shift) << c.record;
    EXPECT_EQ(KeyStateGet(3), 0);
  }
}

TEST_F(MainWindowTest, InWindowToolsClaimTheMouseFirst) {
  InputState& in = InputStateCurrent();
  const ui::Hwnd w = MainWindowHandle();
  // A click on a panel's text field takes the field for editing: no event.
  display::PanelsStateReset();
  display::PanelsReset(-1);
  display::PanelsReset(0);
  display::PanelLayoutSet(2, 10, 1, 0, 15, 7);
  display::PanelTextsDefine(5, 1, 4, "abcd");
  in = InputState{};
  MainWindowProc(w, ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(10 * 12 + 6, 2 * 26 + 6));
  EXPECT_EQ(in.eventCode, 0);
  int16_t panel = 0, item = 0;
  display::PanelEntryFieldGet(&panel, &item);
  EXPECT_EQ(panel, 5);
  EXPECT_EQ(item, 1);
  // While the dialog waits, a click beside its items is still the panels',
  // and the focus coming back asks for a redraw.
  MainWindowProc(w, ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(600, 500));
  EXPECT_EQ(in.eventCode, 0);
  MainWindowProc(w, ui::WM_SETFOCUS, 0, 0);
  EXPECT_EQ(in.keyClass, 3);
  EXPECT_EQ(in.keyCode, 45);
  // Without a dialog the click is the program's.
  display::PanelsStateReset();
  MainWindowProc(w, ui::WM_LBUTTONDOWN, 0, ui::MakeLParam(600, 500));
  EXPECT_EQ(in.eventCode, 1);
  EXPECT_EQ(in.mouseKind, 1);

  // While the curve ruler runs, the right button opens the "RULER" popup.
  ASSERT_GT(PopupItemCount(4), 0);
  display::RulerStateCurrent().run = 1;
  in = InputState{};
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("popup 24011\n", &error), 0) << error;
  MainWindowProc(w, ui::WM_RBUTTONDOWN, 0, ui::MakeLParam(50, 60));
  ui::WaitUntil([&] { return in.eventCode != 0; }, 5000);
  EXPECT_EQ(in.eventCode, 24011);
  EXPECT_EQ(in.mouseKind, 0);
  display::RulerStateCurrent().run = 0;
}

TEST_F(MainWindowTest, ToolbarFollowsThePointerAndTakesTheRelease) {
  // The toolbar is drawn from the skin of the program folder.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(QUELMAR_BIN_DIR);
  SkinReset();
  ASSERT_EQ(SkinLoad(), 0);
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  MainWindowProc(MainWindowHandle(), ui::WM_SIZE, 0, ui::MakeLParam(1024, 700));
  ASSERT_GT(ToolbarHeight(), 0);
  int first = 0;
  while (first < ToolbarEntryCount() && ToolbarPictureOf(ToolbarEntry(first).bitmap) <= 0) ++first;
  ASSERT_LT(first, ToolbarEntryCount());
  const ToolbarButton& b = ToolbarEntry(first);
  const std::intptr_t at = ui::MakeLParam((b.left + b.right) / 2, (b.top + b.bottom) / 2);
  InputState& in = InputStateCurrent();
  in = InputState{};
  // A move over a button lights it and still reaches the program.
  MainWindowProc(MainWindowHandle(), ui::WM_MOUSEMOVE, 0, at);
  EXPECT_EQ(ToolbarHovered(), first + 1);
  EXPECT_EQ(ToolbarEntry(first).state, 2);
  EXPECT_EQ(in.eventCode, 1);
  // The release presses it.
  MainWindowProc(MainWindowHandle(), ui::WM_LBUTTONUP, 0, at);
  EXPECT_EQ(ToolbarEntry(first).state, 1);
  ToolbarReset();
  SkinFree();
  SkinReset();
  std::filesystem::current_path(previous);
}

// Text fields of a dialog (panel 5, rows from 3 on) edited through the
// entry box while a macro is recorded.
class FieldEntryTest : public MainWindowTest {
 protected:
  static constexpr int16_t kTexts = 5;
  void TearDown() override {
    EntryBoxRun(0);
    display::PanelInputActiveSet(false);
    macros::MacroState().mode = 0;
    macros::MacroTextReset();
    display::PanelsStateReset();
    MainWindowTest::TearDown();
  }
  void Define(int16_t count, int16_t width, const char* texts) {
    display::PanelsStateReset();
    display::PanelsReset(-1);
    display::PanelsReset(0);
    display::PanelLayoutSet(3, 4, 1, 0, 15, 7);
    display::PanelTextsDefine(kTexts, count, width, texts);
    macros::MacroTextReset();
    macros::MacroState().mode = 1;
    macros::MacroState().runState = 0;
  }
  // The field's text up to its blank padding.
  static std::string Field(int16_t item) {
    display::PanelItem r;
    int16_t n = 0;
    char text[display::kPanelTextMax + 1] = {};
    display::PanelItemIo(display::kItemRead, kTexts, &item, &r, text, &n);
    std::string s(text, static_cast<size_t>(n));
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  static std::string Box() { return ui::EditTextGet(EntryBoxHandle()); }
  // How often the text was recorded into the macro.
  static int Recorded(const std::string& text) {
    int n = 0;
    for (const std::string& line : macros::MacroLinesRecorded())
      for (size_t at = line.find(text); at != std::string::npos; at = line.find(text, at + 1)) ++n;
    return n;
  }
};

// Two fields, one under the other.
TEST_F(FieldEntryTest, FocusMovesTheEntryBoxAndStoresEachAnswerOnce) {
  Define(2, 4, "abcdefgh");
  display::PanelInputActiveSet(true);
  // A click on the first field opens the box over it with its text.
  display::PanelItem first;
  int16_t item = 1;
  ASSERT_EQ(display::PanelItemIo(display::kItemRecordRead, kTexts, &item, &first, nullptr, nullptr),
            0);
  store::PixelRect cells;
  store::CellToPixels(0, first.row, first.column, first.width, &cells);
  int16_t click[2] = {static_cast<int16_t>(cells.left + 12),
                      static_cast<int16_t>((cells.top + cells.bottom) / 2)};
  display::PanelOrigin(2, click);
  ASSERT_EQ(display::PanelFieldFocus(0, click), 0);
  EXPECT_EQ(EntryBoxMode(), 1);
  EXPECT_EQ(Box(), "abcd");
  // Down: the typed text goes into the first field, recorded once, and the
  // box moves to the second field.
  ui::EditTextSet(EntryBoxHandle(), "xyz");
  ASSERT_EQ(display::PanelFieldFocus(2, nullptr), 0);
  EXPECT_EQ(Field(1), "xyz");
  EXPECT_EQ(Recorded("xyz"), 1);
  EXPECT_EQ(EntryBoxMode(), 1);
  EXPECT_EQ(Box(), "efgh");
  // A click back on the first field keeps what was typed in the second.
  ui::EditTextSet(EntryBoxHandle(), "qq");
  ASSERT_EQ(display::PanelFieldFocus(0, click), 0);
  EXPECT_EQ(Field(2), "qq");
  EXPECT_EQ(Recorded("qq"), 1);
  EXPECT_EQ(Box(), "xyz");
}

// A clicked field edited through the entry box: Enter stores what was typed
// once; a click elsewhere leaves the field as it was.
TEST_F(FieldEntryTest, FieldInputThroughTheEntryBox) {
  struct Case {
    const char* script;
    const char* kept;
    int recorded;
  } cases[] = {
      {"chars xy\nkey ENTER\n", "abxy", 1},    // typed after the field's text
      {"chars y z\nkey ENTER\n", "aby z", 1},  // a blank is typed, not an end
      {"chars zz\nclick R 500 400\n", "ab", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    Define(1, 8, "ab      ");
    std::string error;
    ASSERT_EQ(ui::ScriptAppend(c.script, &error), 0) << error;
    EXPECT_EQ(display::PanelFieldInput(kTexts, 1), 0);
    EXPECT_EQ(Field(1), c.kept);
    EXPECT_EQ(EntryBoxMode(), 0);
    EXPECT_EQ(Recorded(c.kept), c.recorded);
  }
}

TEST_F(MainWindowTest, ViewsStartRightUnderTheToolbarRows) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(QUELMAR_BIN_DIR);
  SkinReset();
  ASSERT_EQ(SkinLoad(), 0);
  ASSERT_EQ(ToolbarRun(0, 0, 0), 0);
  const int16_t margin = 8;  // between the drawing area's edge and a single view
  // A narrow window wraps the buttons into more rows; the view follows.
  for (int width : {1024, 400}) {
    SCOPED_TRACE(width);
    ui::WindowMove(MainWindowHandle(), ui::Rect{0, 0, width, 700});
    ui::MessagePumpFor(30);
    MainWindowProc(MainWindowHandle(), ui::WM_SIZE, 0, ui::MakeLParam(width, 700));
    ASSERT_GT(ToolbarHeight(), 0);
    EXPECT_EQ(ToolbarHeight() % 30, 0);
    EXPECT_EQ(ScreenMetricsCurrent().drawTop, ToolbarHeight());
    const display::ViewTable& views = display::ViewTableCurrent();
    EXPECT_EQ(views.rect[display::ViewSlotOf(1)].top, ToolbarHeight() + margin);
  }
  EXPECT_GT(ScreenMetricsCurrent().drawTop, 30);
  // A hidden toolbar leaves the whole height to the views.
  ToolbarRun(2, 0, 0);
  ui::WindowMove(MainWindowHandle(), ui::Rect{0, 0, 1000, 690});
  ui::MessagePumpFor(30);
  MainWindowProc(MainWindowHandle(), ui::WM_SIZE, 0, ui::MakeLParam(1000, 690));
  EXPECT_EQ(ScreenMetricsCurrent().drawTop, 0);
  ToolbarReset();
  SkinFree();
  SkinReset();
  std::filesystem::current_path(previous);
}

TEST_F(MainWindowTest, ScreenshotOfThePromptLineAfterAChoice) {
  EXPECT_EQ(Read("menu " + std::to_string(10000 + table_.line) + "\n"), table_.line);
  const std::string shot = folder_.Path() + "/window.png";
  std::string error;
  ASSERT_EQ(ui::ScriptAppend("shot " + shot + "\n", &error), 0) << error;
  ui::WaitUntil([&] { return std::filesystem::exists(shot); }, 5000);
  ASSERT_TRUE(std::filesystem::exists(shot));
  // The reviewed picture is shell/tests/data/main_window_prompt.png; set
  // this to write a new one for review.
  if (const char* keep = std::getenv("QUELMAR_KEEP_SHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  // Under a real X server the window with its menu bar stays up this long
  // for a screenshot of the whole screen (xvfb-run with QT_QPA_PLATFORM=xcb,
  // `import -window root` while it holds). The program's own start window
  // is kept as shell/tests/data/start_window_xvfb.png by the klov3_xvfb test.
  if (const char* hold = std::getenv("QUELMAR_HOLD_WINDOW_MS")) ui::MessagePumpFor(std::atoi(hold));
}

}  // namespace
}  // namespace shell
