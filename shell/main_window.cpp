// The main window: the class "GenericWClass", the window "Quelmar" with its
// hidden edit child (the entry box), the window procedure that turns every
// message into the input state the readers poll, and the layout computed on
// every size message.
//
// Calls up: display/view.h (repaint and layout of the views),
// display/screen_palette.h (interface fonts), display/store_display_standin.h
// (cursor shapes), display/screen_draw.h (entry-box frame), display/panels.h
// (panel moves and field focus).
#include "shell/main_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "display/panels.h"
#include "display/screen_draw.h"
#include "display/screen_palette.h"
#include "display/view.h"
#include "macros/pattern_variables_standin.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"
#include "shell/child_programs.h"
#include "shell/command_reader.h"
#include "shell/command_table.h"
#include "shell/environment.h"
#include "shell/input_step_standin.h"
#include "shell/menus.h"
#include "shell/popup_menu.h"
#include "shell/prompt_line.h"
#include "shell/window_metrics_standin.h"
#include "store/screen_services.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr const char* kClassName = "GenericWClass";
constexpr const char* kTitle = "Quelmar";
constexpr int kEnterCommand = 13;  // posted by the entry box for Enter and space

struct WindowState {
    ui::Hwnd main = 0;
    ui::Hwnd edit = 0;
    ui::WndProc editPrevious;
    ScreenLayout layout;
    InputStateExtra extra;
    bool configurationLoaded = false;
    bool repaintGuard = false;
    bool classRegistered = false;
};
WindowState win;

// The command id of the quit command (the toolbar's quit button runs the same
// command); 0 when the table has none.
int16_t QuitCommandId()
{
    const int32_t count = CommandTableRecordCount();
    for (int32_t n = 1; n < count && n < 10000; ++n) {
        CommandTableRecord record;
        if (CommandRecordRead(static_cast<int16_t>(n), record) != 0)
            break;
        if (record.page == 9 && record.group == 0 && record.item == 0)
            return static_cast<int16_t>(n + 10000);
    }
    return 0;
}

void SizeLayout(ui::Hwnd window, std::intptr_t lParam)
{
    InputState& in = InputStateCurrent();
    ScreenMetrics& m = ScreenMetricsCurrent();
    ScreenLayout& l = win.layout;
    in.keyClass = 3;
    in.keyCode = 45;
    const float f = win.configurationLoaded ? 0.8f : 1.0f;
    m.interfaceScale = static_cast<float>(ui::LoWord(static_cast<std::uintptr_t>(lParam))) / 1112.0f * f;
    const ui::Rect client = ui::WindowClientRect(window);
    m.clientWidth = static_cast<int16_t>(client.Width());
    m.clientHeight = static_cast<int16_t>(client.Height());
    m.clientBottom = m.clientHeight;
    l.drawingHeight = static_cast<int16_t>(m.clientHeight - 65);
    display::core::ScreenFontCreate(1.0f);
    display::core::ScreenFontAltCreate(Environment().interfaceScale);
    ui::CaretDestroy();
    l.characterWidth = static_cast<int16_t>(std::max(1, display::core::ScreenFontHeight(0) / 2));
    m.cellWidth = 12.0f;
    m.cellHeight = 26.0f;
    store::CellMetricsSet(12.0f, 26.0f);
    int16_t rows = 0, columns = 0;
    store::CellFromPixels(0, store::PixelPoint{static_cast<int16_t>(m.clientWidth - 2), static_cast<int16_t>(m.clientHeight - 2)},
                          &rows, &columns);
    l.cellRows = static_cast<int16_t>(rows - 1);
    l.cellColumns = columns;
    l.promptArea[0] = 0;
    l.promptArea[1] = 0;
    l.promptArea[2] = static_cast<int16_t>(47 * 12 - 1.0 * m.interfaceScale);
    l.promptArea[3] = static_cast<int16_t>((l.cellRows - 3) * 26);
    l.listRows = std::min<int16_t>(l.cellRows, 46);
    if (!ui::WindowIsMinimised(window) && m.clientWidth != 0 &&
        (m.clientWidth != l.laidOutWidth || m.clientHeight != l.laidOutHeight)) {
        display::ViewLayoutArrange(1);
        l.laidOutWidth = m.clientWidth;
        l.laidOutHeight = m.clientHeight;
    }
}

void Paint(ui::Hwnd window)
{
    if (DragFrameFlag()) {
        ui::Rect area;
        const ui::Hdc dc = ui::PaintBegin(window, &area);
        ui::PaintEnd(window, dc);
        return;
    }
    if (EntryBoxMode() != 0) {
        ui::WindowProcDefault(window, ui::WM_PAINT, 0, 0);
        return;
    }
    ui::Rect area;
    const ui::Hdc dc = ui::PaintBegin(window, &area);
    store::WaitPump(-1);
    if (!win.repaintGuard) {
        win.repaintGuard = true;
        display::ViewRedraw(1, 0, nullptr, 0.0f);
        PromptLineShow(3);
        win.repaintGuard = false;
    }
    store::WaitPump(-2);
    ui::PaintEnd(window, dc);
}

// The key state as KeyStateGet gives it (Ctrl also from the tests' flag).
bool CtrlHeld() { return KeyStateGet(1) == 1 || ui::KeyIsDown(ui::VK_CONTROL); }
bool ShiftHeld() { return ui::KeyIsDown(ui::VK_SHIFT); }

// A mouse event passed on to the readers: kind 0 move, 1 left, 2 right.
void MouseEventStore(int16_t kind, const int16_t p[2])
{
    InputState& in = InputStateCurrent();
    in.mouseKind = kind;
    in.mouseX = p[0];
    in.mouseY = p[1];
    in.eventCode = 1;
}

void RightButton(int16_t p[2])
{
    const bool ctrl = CtrlHeld();
    const int16_t popupMode = Environment().panelMouseSwitch;
    const int32_t at = (p[0] & 0xFFFF) | (static_cast<int32_t>(p[1] & 0xFFFF) << 16);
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
    MouseEventStore(2, p);
}

}  // namespace

const ScreenLayout& ScreenLayoutCurrent() { return win.layout; }
InputStateExtra& InputStateExtraCurrent() { return win.extra; }
void ConfigurationLoadedSet(bool loaded) { win.configurationLoaded = loaded; }
ui::Hwnd MainWindowHandle() { return win.main; }
ui::Hwnd EntryBoxHandle() { return win.edit; }

int MainWindowClassRegister(int)
{
    if (win.classRegistered)
        return 1;
    win.classRegistered = ui::WindowClassRegister(kClassName, MainWindowProc, 154) == 1;
    return win.classRegistered ? 1 : 0;
}

int MainWindowCreate(int, int showMode, bool fullScreen)
{
    const ui::Size screen = ui::ScreenSize();
    ui::Rect frame{0, 0, screen.cx, screen.cy};
    if (!fullScreen && screen.cx > 0 && screen.cy > 0) {
        const double fx = std::min(1.0, 1024.0 / screen.cx);
        const double fy = std::min(1.0, 768.0 / screen.cy);
        const int x = static_cast<int>((1 - fx) / 2 * screen.cx);
        const int y = static_cast<int>((1 - fy) / 2 * screen.cy);
        frame = ui::Rect{x, y, x + static_cast<int>(fx * screen.cx), y + static_cast<int>(fy * screen.cy)};
    }
    win.main = ui::WindowCreate(kClassName, kTitle, frame);
    if (!win.main)
        return 0;
    win.extra.owner = win.main;
    store::ScreenWindowSet(win.main);
    MenuWindowSet(win.main);
    win.edit = ui::EditCreate(win.main, ui::Rect{0, 0, 100, 20});
    if (!win.edit)
        return 0;
    win.editPrevious = ui::WindowProcReplace(win.edit, EntryFieldProc);
    ui::WindowShow(win.main, showMode);
    ui::WindowUpdate(win.main);
    return 1;
}

std::intptr_t MainWindowProc(ui::Hwnd window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    InputState& in = InputStateCurrent();
    win.extra.owner = window;
    in.typed = 0;
    in.mouseKind = 0;
    int16_t p[2] = {static_cast<int16_t>(ui::LoShort(static_cast<std::uintptr_t>(lParam))),
                    static_cast<int16_t>(ui::HiShort(static_cast<std::uintptr_t>(lParam)))};
    switch (message) {
    case ui::WM_CREATE: {
        win.repaintGuard = false;
        EntryBoxTextSet("", 0);
        in.keyCode = 0;
        DragFrameFlagSet(0);
        store::WaitPump(-2);
        const ui::Rect client = ui::WindowClientRect(window);
        win.layout.laidOutWidth = static_cast<int16_t>(client.Width());
        win.layout.laidOutHeight = static_cast<int16_t>(client.Height());
        return 0;
    }
    case ui::WM_DESTROY:
        ui::CaretDestroy();
        MenuBarBuild(-1);
        ui::QuitPost(0);
        return 0;
    case ui::WM_MOVE:
        in.keyClass = 3;
        in.keyCode = 45;
        return 0;
    case ui::WM_SIZE:
        SizeLayout(window, lParam);
        return 0;
    case ui::WM_SETFOCUS:
        if (EntryBoxMode() == 1) {
            if (in.keyCode != 25)
                in.keyCode = 45;
            in.keyClass = 0;
            in.eventCode = 0;
        }
        return 0;
    case ui::WM_PAINT:
        Paint(window);
        return 0;
    case ui::WM_CLOSE:
        // The close box runs the program's own quit command, with its
        // question; the window is not destroyed here.
        in.eventCode = QuitCommandId();
        return 0;
    case ui::WM_NCRBUTTONDOWN:
        MenuBarBuild(1);
        return 0;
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
        }
        // Ctrl+Shift opens the variable calculator once the macros exist.
        return 0;
    }
    case ui::WM_CHAR: {
        const auto ch = static_cast<unsigned char>(wParam);
        if (ch == ' ' && InputStepKind() == -1 && LastCommandId() > 0 && macros::MacroState().mode != 1) {
            in.eventCode = LastCommandId();
            return 0;
        }
        if (ch == '\t' && display::PanelFieldFocus(2, nullptr) == 0)
            return 0;
        in.typed = 1;
        in.keyCode = ch;
        in.keyClass = 0;
        return 0;
    }
    case ui::WM_SYSKEYDOWN:
        if (static_cast<int>(wParam) == ui::VK_KANJI) {
            EntryBoxRun(6);
            EntryBoxRun(0);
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
                if (cursor.y <= 0)
                    ui::CursorPosSet(ui::ClientToScreen(window, ui::Point{cursor.x, 0}));
            }
        }
        return 0;
    }
    case ui::WM_TIMER:
        return 0;  // the plot spooler, auto-save and graded notice join here
    case ui::WM_MOUSEMOVE:
        if (display::PanelMouseDrag(4, p, 0) == 0)
            return 0;  // a panel is being moved
        CursorAxisSnap(1, p);
        MouseEventStore(0, p);
        in.keyClass = 0;
        return 0;
    case ui::WM_LBUTTONDOWN:
        win.extra.leftButtonDown = 1;
        if (display::PanelMouseDrag(3, p, 0) == 0 || display::PanelFieldFocus(0, p) != 1)
            return 0;  // a panel took the press
        CursorAxisSnap(1, p);
        MouseEventStore(1, p);
        CursorAxisSnap(0, p);
        return 0;
    case ui::WM_LBUTTONUP:
        win.extra.leftButtonDown = 0;
        display::PanelMouseDrag(5, p, 0);
        return 0;
    case ui::WM_RBUTTONDOWN:
        RightButton(p);
        return 0;
    case ui::WM_MBUTTONDOWN:
        win.extra.wheelX = p[0];
        win.extra.wheelY = p[1];
        in.eventCode = 29003;
        return 0;
    case ui::WM_MOUSEWHEEL: {
        const ui::Point c = ui::ScreenToClient(window, ui::Point{p[0], p[1]});
        win.extra.wheelX = static_cast<int16_t>(c.x);
        win.extra.wheelY = static_cast<int16_t>(c.y);
        const int delta = ui::HiShort(wParam);
        if (delta > 0)
            in.eventCode = 29001;
        else if (delta < 0)
            in.eventCode = 29002;
        return 0;
    }
    default:
        return ui::WindowProcDefault(window, message, wParam, lParam);
    }
}

std::intptr_t EntryFieldProc(ui::Hwnd window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    InputState& in = InputStateCurrent();
    if (message == ui::WM_KEYDOWN) {
        const int k = static_cast<int>(wParam);
        if (k == ui::VK_RETURN) {
            EntryBoxRun(7);
            DragFrameFlagSet(0);
            ui::MessagePost(win.main, ui::WM_COMMAND, kEnterCommand, 0);
            ui::FocusSet(win.main);
        } else if (k == ui::VK_UP || k == ui::VK_DOWN) {
            display::PanelFieldFocus(k == ui::VK_UP ? 1 : 2, nullptr);
            return 0;
        }
    } else if (message == ui::WM_CHAR) {
        if (wParam == '\t') {
            display::PanelFieldFocus(2, nullptr);
            return 0;
        }
        if (wParam == ' ') {
            // A space ends the entry; it cannot be typed into the box.
            EntryBoxRun(7);
            ui::MessagePost(win.main, ui::WM_COMMAND, kEnterCommand, 0);
            return 0;
        }
    } else if (message == ui::WM_SYSKEYDOWN && static_cast<int>(wParam) == ui::VK_F10) {
        in.keyClass = ShiftHeld() ? 2 : 1;
        in.keyCode = 121;
        return 0;
    }
    return win.editPrevious ? win.editPrevious(window, message, wParam, lParam)
                            : ui::WindowProcDefault(window, message, wParam, lParam);
}

void MainWindowReset()
{
    if (win.main && ui::WindowExists(win.main)) {
        ui::WindowDestroy(win.main);
        // The quit message of WM_DESTROY would end the next run's waits.
        ui::Msg left;
        while (ui::MessagePeek(&left, true)) {
        }
    }
    const bool registered = win.classRegistered;
    win = WindowState{};
    win.classRegistered = registered;
    MenuWindowSet(0);
    store::ScreenWindowSet(0);
}

}  // namespace shell
