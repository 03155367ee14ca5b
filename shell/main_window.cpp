// The main window: the class "GenericWClass", the window "Quelmar" with its
// hidden edit child (the entry box), the window procedure that turns every
// message into the input state the readers poll, and the layout computed on
// every size message.
//
// Calls up: display/views/view.h (repaint and layout of the views),
// display/draw/screen_palette.h (interface fonts), display/input/drag_rect.h
// (the entry box's backdrop and frame flag), display/input/input_wait.h (cursor
// shapes and the bottom bar's status fields), display/panels/panels.h (panel moves and field focus),
// display/views/ruler.h (the curve ruler's share of the mouse).
// The timers reach the plot spooler (plot/output/plot_spool.h), the partner
// waits (exchange/tiip/tiip_converter.h) and the graded-copies notice
// (editing/graded/graded_checks.h); the mouse also goes to the variable
// panel (macros/variables/var_panel.h), the grading status panel
// (grading/grading_status_standin.h) and the image trace
// (digitize/image_trace.h).
#include "shell/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "digitize/image_trace.h"
#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/views/ruler.h"
#include "display/input/drag_rect.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "editing/graded/graded_checks.h"
#include "exchange/tiip/tiip_converter.h"
#include "grading/checks/grading_status.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_calc.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"
#include "shell/hooks/child_programs.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/commands/menus.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/skin.h"
#include "shell/commands/toolbar.h"
#include "store/screen_services.h"
#include "display/draw/redraw_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/input/entry_box_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr const char* kClassName = "GenericWClass";
constexpr const char* kTitle = "Quelmar";
constexpr int kEnterCommand = 13;  // posted by the entry box for Enter and space
constexpr unsigned kEscapeCharacter = 27;
constexpr unsigned kBackspaceCharacter = 8;
constexpr unsigned kTimerPlotIdle = 8;
constexpr unsigned kTimerAutoSave = 10;
constexpr unsigned kTimerGradedNotice = 11;

struct WindowState {
  ui::Hwnd main = 0;
  ui::Hwnd edit = 0;
  ui::WndProc editPrevious;
  bool configurationLoaded = false;
  bool repaintGuard = false;
  int sizeBarClicks = 0;  // re-entry counter of a size-bar click
  bool classRegistered = false;
};
WindowState win;

void SizeLayout(ui::Hwnd window, std::intptr_t lParam) {
  InputState& in = InputStateCurrent();
  ScreenMetrics& m = ScreenMetricsCurrent();
  in.keyClass = 3;
  in.keyCode = 45;
  const float f = win.configurationLoaded ? 0.8f : 1.0f;
  m.interfaceScale =
      static_cast<float>(ui::LoWord(static_cast<std::uintptr_t>(lParam))) / 1112.0f * f;
  const ui::Rect client = ui::WindowClientRect(window);
  m.clientWidth = static_cast<int16_t>(client.Width());
  m.clientHeight = static_cast<int16_t>(client.Height());
  m.clientBottom = m.clientHeight;
  m.drawingHeight = static_cast<int16_t>(m.clientHeight - 65);
  m.drawBottom = m.drawingHeight;
  display::ScreenFontCreate(1.0f);
  display::ScreenFontAltCreate(Environment().interfaceScale);
  ui::CaretDestroy();
  m.characterWidth = static_cast<int16_t>(std::max(1, display::ScreenFontHeight(0) / 2));
  m.cellWidth = 12.0f;
  m.cellHeight = 26.0f;
  store::CellMetricsSet(12.0f, 26.0f);
  int16_t rows = 0, columns = 0;
  store::CellFromPixels(0,
                        store::PixelPoint{static_cast<int16_t>(m.clientWidth - 2),
                                          static_cast<int16_t>(m.clientHeight - 2)},
                        &rows, &columns);
  m.cellRows = static_cast<int16_t>(rows - 1);
  m.cellColumns = columns;
  m.promptArea[0] = 0;
  m.promptArea[1] = 0;
  m.promptArea[2] = static_cast<int16_t>(47 * 12 - 1.0 * m.interfaceScale);
  m.promptArea[3] = static_cast<int16_t>((m.cellRows - 3) * 26);
  m.listRows = std::min<int16_t>(m.cellRows, 46);
  // The toolbar first: the drawing area starts right under its rows (a
  // hidden toolbar leaves the whole client height to the views).
  ToolbarRun(1, 0, 0);
  m.drawTop = ToolbarHeight();
  if (!ui::WindowIsMinimised(window) && m.clientWidth != 0 &&
      (m.clientWidth != m.laidOutWidth || m.clientHeight != m.laidOutHeight)) {
    display::ViewLayoutArrange(1);
    m.laidOutWidth = m.clientWidth;
    m.laidOutHeight = m.clientHeight;
  }
}

void Paint(ui::Hwnd window) {
  if (display::DragFrameFlag()) {
    // The entry box is open: what the repaint touched comes back from the
    // copy taken when it opened; the views are not redrawn under it.
    ui::Rect area;
    const ui::Hdc dc = ui::PaintBegin(window, &area);
    const int16_t rect[4] = {static_cast<int16_t>(area.left), static_cast<int16_t>(area.top),
                             static_cast<int16_t>(area.right), static_cast<int16_t>(area.bottom)};
    display::DragRectTrack(2, rect);
    ui::PaintEnd(window, dc);
    return;
  }
  if (EntryBoxMode() != 0 || display::PanelInputActive()) {
    ui::WindowProcDefault(window, ui::WM_PAINT, 0, 0);
    return;
  }
  ui::Rect area;
  const ui::Hdc dc = ui::PaintBegin(window, &area);
  store::WaitPump(-1);
  const display::ViewTable& views = display::ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(views.currentSlot, 1, display::kViewSlotMax);
  if (std::fabs(views.scale[slot]) > 0.0001f && !win.repaintGuard) {
    win.repaintGuard = true;
    // The variable panel, the grading status panel and the bottom bar's
    // fields are painted from the skin: a paint that comes before the skin
    // is loaded (the window shows before the session starts) leaves them
    // to the paint after it.
    const bool skinned = SkinBitmapCount() > 0;
    if (skinned) {
      macros::VarPanelDraw(11);
      grading::GradingStatusDisplay(grading::kStatusHide);
    }
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ToolbarRun(1, 0, 0);
    // The bottom bar's fields first: the prompt line sits in its strip.
    if (skinned) display::StatusLineDraw();
    PromptLineShow(kPromptRedraw);
    if (skinned) {
      macros::VarPanelDraw(12);
      grading::GradingStatusDisplay(grading::kStatusModeBack);
    }
    win.repaintGuard = false;
  }
  store::WaitPump(-2);
  ui::PaintEnd(window, dc);
}

bool CtrlHeld() { return KeyStateGet(1) == 1; }
bool ShiftHeld() { return KeyStateGet(2) == 1; }

// The entry box stands over a text field (not a number field) of a panel.
bool EntryBoxOnTextField() {
  int16_t panel = 0, item = 0;
  display::PanelEntryFieldGet(&panel, &item);
  return panel != 0 && display::PanelKindGet(panel) == display::kPanelTextField;
}
// A client point as x in the low and y in the high 16 bits.
int32_t PackPoint(const int16_t p[2]) {
  return (p[0] & 0xFFFF) | (static_cast<int32_t>(p[1] & 0xFFFF) << 16);
}

// A mouse event passed on to the readers: kind 0 move, 1 left, 2 right.
void MouseEventStore(int16_t kind, const int16_t p[2]) {
  InputState& in = InputStateCurrent();
  in.mouseKind = kind;
  in.mouseX = p[0];
  in.mouseY = p[1];
  in.eventCode = 1;
}

void RightButton(int16_t p[2]) {
  const int32_t at = PackPoint(p);
  if (display::RulerActive() == 1) {
    PopupMenuRun(4, at);
    return;
  }
  const bool ctrl = CtrlHeld();
  const int16_t popupMode = Environment().panelMouseSwitch;
  if (InputStepKind() == -1 && popupMode != 3) {
    if (popupMode == 1 || ctrl) {
      PopupMenuRun(1, at);
      return;
    }
  } else if (ctrl) {
    if (InputStepKind() == 1)
      PopupMenuRun(3, at);
    else if (InputStepKind() == 2)
      PopupMenuRun(2, at);
    return;
  }
  digitize::ImageTraceOnRightButton(p);
  MouseEventStore(2, p);
}

// A left press that no in-window tool took: the size bar, then the drawing.
void LeftButton(int16_t p[2]) {
  if (display::RulerMouseEvent(1, p) == 0 || display::PanelMouseDrag(3, p, 0) == 0 ||
      macros::VarPanelClick(p) == 0 || grading::GradingStatusClick(p) == 0 ||
      display::PanelFieldFocus(0, p) != 1)
    return;
  if (win.sizeBarClicks > 0) return;
  if (digitize::ImageTraceOnLeftButton(p) != 0) {
    const int16_t n = ShiftHeld() ? 5 : CtrlHeld() ? 4 : 3;
    ++win.sizeBarClicks;
    const int16_t r = ViewSizeBarRun(n, PackPoint(p));
    --win.sizeBarClicks;
    if (r == 0) return;
  }
  CursorAxisSnap(1, p);
  MouseEventStore(1, p);
  CursorAxisSnap(0, p);
}

void Timer(ui::Hwnd window, unsigned id) {
  if (id == kTimerPlotIdle) {
    plot::PlotSpoolControl(-1);
    ui::TimerKill(window, kTimerPlotIdle);
    exchange::TiipWaitState().waitOver = 1;
    exchange::TiipWaitState().waitCounter = 0;
    plot::PlotSpool().commWaitOver = 1;
  } else if (id == kTimerAutoSave) {
    AutoSaveTimer(2);
    AutoSaveTimer(3);
  } else if (id == kTimerGradedNotice) {
    editing::GradedCheckNotice(-1, 0);
  } else {
    const plot::PlotSpoolState& spool = plot::PlotSpool();
    const int n = PlotBlocksPerTick(spool.outputKind, plot::PlotterModel(), plot::PlotterVariant());
    for (int i = 0; i < n; ++i) plot::PlotSpoolControl(3);
  }
}

}  // namespace

void ConfigurationLoadedSet(bool loaded) { win.configurationLoaded = loaded; }
ui::Hwnd MainWindowHandle() { return win.main; }
bool RepaintGuard() { return win.repaintGuard; }
void RepaintGuardSet(bool on) { win.repaintGuard = on; }
ui::Hwnd EntryBoxHandle() { return win.edit; }

int MainWindowClassRegister(int) {
  if (win.classRegistered) return 1;
  win.classRegistered = ui::WindowClassRegister(kClassName, MainWindowProc, 154) == 1;
  return win.classRegistered ? 1 : 0;
}

int MainWindowCreate(int, int showMode, bool fullScreen) {
  const ui::Size screen = ui::ScreenSize();
  ui::Rect frame{0, 0, screen.cx, screen.cy};
  if (!fullScreen && screen.cx > 0 && screen.cy > 0) {
    const double fx = std::min(1.0, 1024.0 / screen.cx);
    const double fy = std::min(1.0, 768.0 / screen.cy);
    const int x = static_cast<int>((1 - fx) / 2 * screen.cx);
    const int y = static_cast<int>((1 - fy) / 2 * screen.cy);
    frame =
        ui::Rect{x, y, x + static_cast<int>(fx * screen.cx), y + static_cast<int>(fy * screen.cy)};
  }
  win.main = ui::WindowCreate(kClassName, kTitle, frame);
  if (!win.main) return 0;
  InputStateCurrent().owner = win.main;
  store::ScreenWindowSet(win.main);
  MenuWindowSet(win.main);
  win.edit = ui::EditCreate(win.main, ui::Rect{0, 0, 100, 20});
  if (!win.edit) return 0;
  win.editPrevious = ui::WindowProcReplace(win.edit, EntryFieldProc);
  ui::WindowShow(win.main, showMode);
  ui::WindowUpdate(win.main);
  return 1;
}

std::intptr_t MainWindowProc(ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  InputState& in = InputStateCurrent();
  in.owner = window;
  in.typed = 0;
  in.mouseKind = 0;
  int16_t p[2] = {static_cast<int16_t>(ui::LoShort(static_cast<std::uintptr_t>(lParam))),
                  static_cast<int16_t>(ui::HiShort(static_cast<std::uintptr_t>(lParam)))};
  switch (message) {
    case ui::WM_CREATE: {
      win.repaintGuard = false;
      EntryBoxTextSet("", 0);
      in.keyCode = 0;
      display::DragFrameFlagSet(0);
      store::WaitPump(-2);
      const ui::Rect client = ui::WindowClientRect(window);
      ScreenMetricsCurrent().laidOutWidth = static_cast<int16_t>(client.Width());
      ScreenMetricsCurrent().laidOutHeight = static_cast<int16_t>(client.Height());
      return 0;
    }
    case ui::WM_DESTROY:
      display::ScreenFontsRelease();
      ui::CaretDestroy();
      MenuBarBuild(-1);
      ui::QuitPost(0);
      return 0;
    case ui::WM_MOVE:
      in.keyClass = 3;
      in.keyCode = 45;
      return 0;
    case ui::WM_SIZE: SizeLayout(window, lParam); return 0;
    case ui::WM_SETFOCUS:
      if (EntryBoxMode() == 1) {
        if (in.keyCode != 25) in.keyCode = 45;
        in.keyClass = 0;
        in.eventCode = 0;
      } else if (display::PanelInputActive()) {
        in.keyClass = 3;
        in.keyCode = 45;
      }
      return 0;
    case ui::WM_PAINT: Paint(window); return 0;
    case ui::WM_CLOSE:
      // The close box runs the program's own quit command, with its
      // question; the window is not destroyed here.
      in.eventCode = ToolbarRun(13, 0, 0);
      return 0;
    case ui::WM_NCRBUTTONDOWN: MenuBarBuild(1); return 0;
    case ui::WM_KEYDOWN: {
      const int k = static_cast<int>(wParam);
      if (k == ui::VK_CANCEL || (k >= ui::VK_PRIOR && k <= ui::VK_DOWN) || k == ui::VK_INSERT ||
          k == ui::VK_DELETE) {
        in.keyClass = 1;
        in.keyCode = static_cast<int16_t>(k);
      } else if (k >= ui::VK_F1 && k <= ui::VK_F1 + 8) {
        in.keyClass = ShiftHeld() ? 2 : 1;
        in.keyCode = static_cast<int16_t>(k);
      } else if (k == ui::VK_PAUSE) {
        in.keyClass = 4;
        in.keyCode = 19;
      } else if ((k == ui::VK_SHIFT || k == ui::VK_CONTROL) && CtrlHeld() && ShiftHeld()) {
        macros::VarCalcRun(3, 0, 0);
      }
      return 0;
    }
    case ui::WM_CHAR: {
      const auto ch = static_cast<unsigned char>(wParam);
      if (ch == ' ' && InputStepKind() == -1 && LastCommandId() > 0 &&
          macros::MacroState().mode != 1) {
        in.eventCode = LastCommandId();
        return 0;
      }
      if (ch == '\t' && display::PanelFieldFocus(2, nullptr) == 0) return 0;
      if (macros::VarCalcRun(2, ch, 0) == 1) return 0;
      in.typed = 1;
      in.keyCode = ch;
      in.keyClass = 0;
      digitize::ImageTraceOnChar(ch);
      return 0;
    }
    case ui::WM_SYSKEYDOWN:
      if (static_cast<int>(wParam) == ui::VK_KANJI) {
        EntryBoxRun(display::kEntryBoxCloseInput);
        EntryBoxRun(display::kEntryBoxHide);
        return ui::WindowProcDefault(window, message, wParam, lParam);
      }
      if (static_cast<int>(wParam) == ui::VK_F10) {
        in.keyClass = ShiftHeld() ? 2 : 1;
        in.keyCode = 121;
        return 0;
      }
      return ui::WindowProcDefault(window, message, wParam, lParam);
    case ui::WM_COMMAND: {
      const int id = ui::LoWord(wParam);
      if (id == kEnterCommand) {
        if (EntryBoxMode() != 0) {
          in.typed = 1;
          in.keyCode = 13;
        }
      } else if (id >= 10000 && id <= 30300) {
        in.eventCode = static_cast<int16_t>(id);
        if (id <= 20000) {
          const ui::Point cursor = ui::ScreenToClient(window, ui::CursorPosGet());
          if (cursor.y <= 0) ui::CursorPosSet(ui::ClientToScreen(window, ui::Point{cursor.x, 0}));
        }
      }
      return 0;
    }
    case ui::WM_TIMER: Timer(window, static_cast<unsigned>(wParam)); return 0;
    case ui::WM_MOUSEMOVE:
      if (display::CursorShapeSet(99, p[0], p[1]) == 1)
        ui::CursorSet(window, ui::CursorShape::Arrow);    // outside the drawing area
      if (display::RulerMouseEvent(2, p) == 0) return 0;  // the curve ruler follows the pointer
      ToolbarRun(5, p[0], p[1]);  // hover only: the toolbar never claims a move
      if (display::PanelMouseDrag(4, p, 0) == 0) return 0;  // a panel is being moved
      digitize::ImageTraceOnMouseMove(p);
      CursorAxisSnap(1, p);
      MouseEventStore(0, p);
      in.keyClass = 0;
      return 0;
    case ui::WM_LBUTTONDOWN:
      in.leftButtonDown = 1;
      LeftButton(p);
      return 0;
    case ui::WM_LBUTTONUP:
      in.leftButtonDown = 0;
      if (display::RulerMouseEvent(3, p) == 0) return 0;
      display::PanelMouseDrag(5, p, 0);
      ToolbarRun(4, p[0], p[1]);  // a toolbar button acts on its release
      return 0;
    case ui::WM_RBUTTONDOWN: RightButton(p); return 0;
    case ui::WM_MBUTTONDOWN:
      in.wheelX = p[0];
      in.wheelY = p[1];
      in.eventCode = 29003;
      return 0;
    case ui::WM_MOUSEWHEEL: {
      const ui::Point c = ui::ScreenToClient(window, ui::Point{p[0], p[1]});
      in.wheelX = static_cast<int16_t>(c.x);
      in.wheelY = static_cast<int16_t>(c.y);
      const int delta = ui::HiShort(wParam);
      const int16_t at[2] = {in.wheelX, in.wheelY};
      if (display::RulerMouseEvent(5, at, static_cast<int16_t>(delta)) == 0)
        return 0;  // the ruler turned
      if (delta > 0)
        in.eventCode = 29001;
      else if (delta < 0)
        in.eventCode = 29002;
      return 0;
    }
    default: return ui::WindowProcDefault(window, message, wParam, lParam);
  }
}

std::intptr_t EntryFieldProc(ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam) {
  InputState& in = InputStateCurrent();
  if (message == ui::WM_KEYDOWN) {
    const int k = static_cast<int>(wParam);
    if (k == ui::VK_RETURN) {
      EntryBoxRun(display::kEntryBoxTakeToCaret);
      display::DragFrameFlagSet(0);
      ui::MessagePost(win.main, ui::WM_COMMAND, kEnterCommand, 0);
      ui::FocusSet(win.main);
    } else if (k == ui::VK_UP || k == ui::VK_DOWN) {
      display::PanelFieldFocus(k == ui::VK_UP ? 1 : 2, nullptr);
      return 0;
    } else if (k == ui::VK_ESCAPE) {
      // Escape in the box ends the input it serves, as at the prompt line.
      ui::MessagePost(win.main, ui::WM_CHAR, kEscapeCharacter, 0);
      ui::FocusSet(win.main);
      return 0;
    } else if (EntryBoxMode() == kEntryBoxOnPromptLine) {
      // Over the prompt line the box stands in for the line: the keys that
      // act on the input there (the function keys, Pause, Break, and
      // Backspace on nothing typed, which steps back) go on to the window.
      const bool functionKey = k >= ui::VK_F1 && k <= ui::VK_F1 + 8;
      if (functionKey || k == ui::VK_PAUSE || k == ui::VK_CANCEL) {
        ui::MessagePost(win.main, ui::WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      if (k == ui::VK_BACK && ui::EditTextGet(window).empty()) {
        ui::MessagePost(win.main, ui::WM_CHAR, kBackspaceCharacter, 0);
        ui::FocusSet(win.main);
        return 0;
      }
    }
  } else if (message == ui::WM_CHAR) {
    if (wParam == kEscapeCharacter) return 0;  // the key has been passed on
    if (wParam == '\t') {
      display::PanelFieldFocus(2, nullptr);
      return 0;
    }
    if (wParam == ' ' && EntryBoxMode() != kEntryBoxOnPromptLine && !EntryBoxOnTextField()) {
      // A space ends the entry of a number field; a text field and a text
      // typed on the prompt line keep their blanks (only Enter ends them).
      EntryBoxRun(display::kEntryBoxTakeToCaret);
      ui::MessagePost(win.main, ui::WM_COMMAND, kEnterCommand, 0);
      return 0;
    }
  } else if (message == ui::WM_SYSKEYDOWN && static_cast<int>(wParam) == ui::VK_F10) {
    in.keyClass = ShiftHeld() ? 2 : 1;
    in.keyCode = 121;
    return 0;
  } else if ((message == ui::WM_MBUTTONDOWN || message == ui::WM_MOUSEWHEEL) &&
             display::PanelInputActive()) {
    return 0;
  }
  return win.editPrevious ? win.editPrevious(window, message, wParam, lParam)
                          : ui::WindowProcDefault(window, message, wParam, lParam);
}

int PlotBlocksPerTick(int16_t plotState, int16_t plotterModel, int16_t plotterSubModel) {
  if (plotState != 1) return 100;
  switch (plotterModel) {
    case 18: return 50;
    case 28: return 6;
    case 31: return 150;
    case 14: return plotterSubModel == 2 || plotterSubModel == 4 ? 5 : 1;
    default: return 1;  // model 20 and every other one
  }
}

void MainWindowReset() {
  if (win.main && ui::WindowExists(win.main)) {
    ui::WindowDestroy(win.main);
    // The quit message of WM_DESTROY would end the next run's waits.
    ui::Msg left;
    while (ui::MessagePeek(&left, true)) {}
  }
  const bool registered = win.classRegistered;
  win = WindowState{};
  win.classRegistered = registered;
  MenuWindowSet(0);
  store::ScreenWindowSet(0);
}

}  // namespace shell
