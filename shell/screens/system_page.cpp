// Menu page 0 (calculator, screen and menu layout, undo and redo, help, text
// display, file utility, auxiliary-line mode, the interface file, end of
// work, environment, pattern variables, mark display, the pick option) and
// page 9 (quit), with the quit question and the test screen of the
// pull-down lists.
//
// Calls into subsystems that stand above the shell go through their headers:
// editing (calculator, help, auxiliary lines), files (file utility,
// interface file, work folder), macros (variables, paused macro), notches
// (mark display), grading (correction mode) and quarnel (mail reception).
#include "shell/screens/system_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/views/layers.h"
#include "display/input/pick.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/aux_colour_mode.h"
#include "editing/calculator.h"
#include "editing/text/text_block.h"
#include "files/file_utility.h"
#include "files/interface_file.h"
#include "files/work_folder.h"
#include "grading/run/grading_correction.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_auto.h"
#include "notches/mark_display.h"
#include "platform/encoding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "quarnel/mail_receive_standin.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/hooks/companions.h"
#include "shell/pages/page_file.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/commands/menus.h"
#include "shell/input/prompt_line.h"
#include "shell/startup.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/views/layer_file_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr int16_t kPageQuit = 9;
constexpr int16_t kPaletteWatched = 16;  // the colour whose change reloads the layer names
constexpr int kLineWidth = 40;

int16_t ValueWhole(store::ValueHandle v) {
  return v.kind == store::kValueNumber ? static_cast<int16_t>(store::ValueNumberGet(v)) : 0;
}

void AllViewsRedraw(float factor) { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, factor); }

// Group 4: the screen layout and the menu bar.
int16_t LayoutCommand(int16_t item) {
  if (item == 1 || item == 2) {
    CommandReaderState(5, static_cast<int16_t>(item - 1));
    // Item 1 gives the drawing the whole area, item 2 the usual layout.
    display::ViewLayoutArrange(item == 1 ? 4 : 1);
    AllViewsRedraw(0.0f);
  } else if (item == 3) {
    // With every menu on one bar there is no next bar to show: said, so
    // that the command is not taken for one that did nothing.
    if (MenuBarBuild(1) == 0 && MenuBarCount() > 1)
      PromptNoticeLine("qmenubar1", 0, MenuBarPage(), MenuBarCount());
    else
      PromptNoticeLine("qmenubar1", 1);
  }
  return 0;
}

// Group 5: undo and redo through the journal.
int16_t UndoCommand(int16_t item, store::ValueHandle first) {
  int16_t status = 0;
  if (item == 3) {
    status = store::UndoControl(store::kUndoBack, 0);
    if (status == 0) AllViewsRedraw(0.0f);
  } else if (item == 4) {
    status = store::UndoControl(store::kUndoLevelsSet, ValueWhole(first));
  } else if (item == 1 || item == 2) {
    if (store::ValueIsEmpty(first)) return 1;
    // The number asked for is the number of steps: each is taken back or
    // brought back whole, as long as there is one.
    const int16_t mode = static_cast<int16_t>(item + 1);
    const int32_t steps = std::max<int32_t>(1, ValueWhole(first));
    for (int32_t done = 0; done < steps && status == 0; ++done) {
      const int32_t left = item == 1 ? store::UndoStepsAvailable() : store::RedoStepsAvailable();
      if (done > 0 && left <= 0) break;
      status = store::UndoControl(mode, 0);
    }
    if (status == 0) AllViewsRedraw(0.0f);
  }
  return status != 0 ? 1 : 0;
}

// Group 12: the partner program's interface file.
int16_t InterfaceCommand(int16_t item) {
  if (item == 1) {
    files::InterfaceFileOpenClose(-1, kInterfaceFileName);
    if (files::InterfaceFileOpenClose(0, kInterfaceFileName) == 0)
      CommandLineInterfacePathSet(kInterfaceFileName);
    return 0;
  }
  if (item == 2) {
    files::InterfaceFileOpenClose(-1, kInterfaceFileName);
    InterfaceFileShow();
    return 0;
  }
  // Resume: a paused macro takes back its run state first.
  macros::MacroStateRecord& macro = macros::MacroState();
  int16_t& saved = macro.suspendedRunState;
  if (macro.mode == 1 && saved != store::kMacroNothingSuspended) {
    macro.runState = saved;
    saved = store::kMacroNothingSuspended;
    return 1;
  }
  if (InterfaceModeFlag() == 1) {
    // Under the partner program the window steps aside into the lower
    // right part of the screen.
    const ui::Size screen = ui::ScreenSize();
    const ui::Hwnd window = MainWindowHandle();
    if (window) {
      const int left = static_cast<int>(0.4 * screen.cx);
      const int top = static_cast<int>(0.4 * screen.cy);
      ui::WindowMove(window, ui::Rect{left, top, left + screen.cx / 2, top + screen.cy / 2});
    }
  }
  return 0;
}

// Group 13: the end of work.
int16_t EndOfWorkCommand(int16_t item) {
  switch (item) {
    case 1:
      if (MarkerProgramStart() == 0) {
        InputEndStateSet(2);
        return 1;
      }
      return 0;
    case 2:
    case 3: PlanProgramStart(static_cast<int16_t>(item - 1)); return 0;
    case 4: {
      PatternMailSend();
      files::WorkFolderReturn();
      return 0;
    }
    case 5:
      quarnel::DllMailReceiveStartUp(MainWindowHandle(),
                                     MessageTextGet(messages::kCategoryExchange, "qex0006"), 0);
      return 0;
    default: return 0;
  }
}

// Group 14: the environment settings.
int16_t EnvironmentCommand(int16_t item, store::ValueHandle first) {
  const ui::ColorRef before = display::PaletteColour(kPaletteWatched);
  const float number = first.kind == store::kValueNumber ? store::ValueNumberGet(first) : 0.0f;
  EnvironmentRun(item, number);
  if (display::PaletteColour(kPaletteWatched) != before) {
    display::LayerFileIo(display::kLayerReadColours);
    AllViewsRedraw(1.0f);
  }
  return 1;
}

// Group 15: the pattern variables.
int16_t VariablesCommand(int16_t item) {
  if (grading::GradingCorrectionMode() == 2) {
    char lines[2][kLineWidth] = {};
    MessageLinesGet(messages::kCategoryExchange, "qex0007", lines, kLineWidth);
    ui::MessageBoxShow(MainWindowHandle(), std::string(lines[0], strnlen(lines[0], kLineWidth)),
                       std::string(lines[1], strnlen(lines[1], kLineWidth)), ui::MB_OK);
    return 1;
  }
  if (item >= 1 && item <= 8)
    macros::VarSpecEdit(item);
  else if (item == 9)
    macros::VarProcess(4, 0);
  else if (item == 10)
    macros::VarAutoInput();
  return 1;
}

}  // namespace

int16_t PageSystemRun() {
  CommandStateRecord& running = RunningCommand();
  running.stepValueList = store::ValueEmpty();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) return 1;
  return SystemCommandRun(running.triple, values);
}

int16_t SystemCommandRun(const CommandTriple& c, const store::ValueHandle* values) {
  if (c.page == kPageQuit) {
    if (ExitConfirm() != 2) InputEndStateSet(2);
    return 1;
  }
  const store::ValueHandle first = values[0];
  switch (c.group) {
    case 1: return editing::CalculatorRun(c.item, values);
    case 2: return PopupMenuTest();
    case 4: return LayoutCommand(c.item);
    case 5: return UndoCommand(c.item, first);
    case 7: editing::HelpShow(); return 0;
    case 8: {
      // The text display mode: item 2 hides the texts in the views (0), the
      // others show them in full unless 6 pixels high or less (2).
      int16_t record[1] = {static_cast<int16_t>(c.item == 2 ? 0 : 2)};
      display::TextSettingsAccess(store::kTextDisplayModeSet, record);
      // Only texts change with the mode: on a drawing without any the user
      // would see nothing happen.
      PromptNoticeLine("qtextmode1", c.item == 2 ? 1 : 0);
      return 0;
    }
    case 10: {
      // Item 51 opens a pattern over the work pattern.
      const bool unsaved = c.item == 51 && page_file::UnsavedChanges();
      const int16_t result = files::FileUtilityRun(c.item);
      if (c.item == 51 && result == 0) page_file::ReplacedPatternTell(unsaved);
      return result;
    }
    case 11: {
      const int16_t result = editing::AuxColourModeRun(c.item, first);
      // Switching the mode on only changes the colour of the lines to come.
      if (c.item == 2 && result == 0) PromptNoticeLine("qauxline1", 0);
      return result;
    }
    case 12: return InterfaceCommand(c.item);
    case 13: return EndOfWorkCommand(c.item);
    case 14: return EnvironmentCommand(c.item, first);
    case 15: return VariablesCommand(c.item);
    case 16: notches::MarkDisplayModeCycle(1); return 0;
    case 17: display::PickOptionFlag() = c.item == 1 ? 1 : 0; return 0;
    case 3:
    case 6:
    case 9: return 0;
    default: return 1;
  }
}

int16_t ExitConfirm() {
  if (InterfaceModeFlag() == 1) return 0;
  // A pattern given at start is offered for saving back over its file.
  if (SaveBackPending()) return CommandLineSaveBackAsk();
  auto line = [](const char(&lines)[4][kLineWidth], int i) {
    return std::string(lines[i], strnlen(lines[i], kLineWidth));
  };
  char lines[4][kLineWidth] = {};
  if (store::WorkFileModifiedFlag(2) != 0) {
    // Changes not saved yet: Yes saves them as any save does and quits, No
    // quits without them, Cancel stays; so does a save that did not happen.
    MessageLinesGet(messages::kCategoryGeneral, "qexit1", lines, kLineWidth);
    const int answer =
        ui::MessageBoxShow(MainWindowHandle(), line(lines, 0) + "\n\n" + line(lines, 1),
                           line(lines, 3), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    if (answer == ui::IDNO) return 1;
    if (answer != ui::IDYES) return 2;
    return files::PatternFileCommand(4) == 0 ? 0 : 2;
  }
  MessageLinesGet(messages::kCategoryGeneral, "qexit2", lines, kLineWidth);
  const int answer = ui::MessageBoxShow(MainWindowHandle(), line(lines, 0), line(lines, 1),
                                        ui::MB_OKCANCEL | ui::MB_ICONQUESTION);
  return answer == ui::IDOK ? 0 : 2;
}

namespace {

constexpr int16_t kTestListWidth = 12;
constexpr int16_t kTestList1 = 2;
constexpr int16_t kTestList2 = 3;
constexpr int16_t kTestButtons = 4;

// One pull-down list of the test screen: the head shows the chosen entry,
// the entries follow in slots of the list's width.
void TestListDefine(int16_t panel, int16_t column, const char* name, int16_t count, int16_t chosen,
                    const int16_t* marks) {
  std::string texts;
  auto slot = [&](int16_t n) {
    char text[kTestListWidth + 8] = {};
    std::snprintf(text, sizeof text, "%s [%2d]", name, n);
    std::string one(text);
    one.resize(kTestListWidth, ' ');
    texts += one;
  };
  slot(chosen);
  for (int16_t n = 1; n <= count; ++n) slot(n);
  display::PanelLayoutSet(2, column, 0, 1, 0, 15);
  display::PanelDropListDefine(panel, marks ? 3 : 1, static_cast<int16_t>(count + 1),
                               kTestListWidth, texts.c_str(), marks);
}

std::string Cp932(const char* utf8) {
  std::string out;
  return platform::Utf8ToCp932(utf8, &out) == 0 ? out : std::string();
}

void TestNote(const char* text, const char* title) {
  ui::MessageBoxShow(MainWindowHandle(), text, title, ui::MB_OK);
}

}  // namespace

int16_t PopupMenuTest() {
  static const int16_t kMarks[12] = {0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4};
  int16_t chosen1 = 2;
  int16_t chosen2 = 5;
  display::PanelsReset(display::kPanelsNewDialog);
  const char* title = "TEST POP MENU";
  display::PanelPlace(1, 0, 0, 300, 200, title, static_cast<int16_t>(std::strlen(title)), 2, 2);
  TestListDefine(kTestList1, 2, "Menu1", 20, chosen1, nullptr);
  TestListDefine(kTestList2, 18, "Menu2", 12, chosen2, kMarks);
  const std::string done = Cp932("設定完了");
  const std::string stop = Cp932("中止");
  display::PanelLayoutSet(6, 4, 0, 1, 0, 15);
  const char* labels[10] = {done.c_str(), stop.c_str()};
  display::PanelLabelsAdd(kTestButtons, labels);
  int16_t none = 0;
  display::PanelChoicesDefine(kTestButtons, display::kPanelButton, -1, 0, nullptr, &none);
  for (;;) {
    int16_t panel = 0;
    int16_t item = 0;
    const store::ValueHandle command = display::PanelsWait(0, &panel, &item);
    if (!store::ValueIsEmpty(command)) {
      // A view command chosen over the screen is carried out; the screen closes.
      display::ValueCommandCode(3, command);
      return 1;
    }
    if (item <= 0) return 1;
    char text[64] = {};
    if (panel == kTestList1 || panel == kTestList2) {
      const bool first = panel == kTestList1;
      (first ? chosen1 : chosen2) = item;
      std::snprintf(text, sizeof text, first ? "Menu1    ipos1=%d" : "Menu2    ipos2=%d", item);
      TestNote(text, "POPMENU ");
      if (first)
        TestListDefine(kTestList1, 2, "Menu1", 20, chosen1, nullptr);
      else
        TestListDefine(kTestList2, 18, "Menu2", 12, chosen2, kMarks);
      continue;
    }
    if (panel == kTestButtons && item == 1) {
      std::snprintf(text, sizeof text, "EXIT   idat1=%d, idata2=%d", chosen1, chosen2);
      TestNote(text, "POPMENU ");
    }
    return 1;
  }
}

}  // namespace shell
