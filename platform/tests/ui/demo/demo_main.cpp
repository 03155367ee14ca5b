// A small program on the window layer, for end-to-end checks: a window with a
// menu bar that draws a red square where the left button is pressed, offers
// a popup on the right button, echoes typed characters, and asks before it
// closes.  Run headless with a script or on a real (Xvfb) screen.
//   platform_ui_demo [--script FILE] [--log FILE]
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace ui = platform::ui;

namespace {

// The 100s belong to the menu bar and the 200s to the popup. Both arrive in Proc as WM_COMMAND, so
// the numbers must stay distinct.
constexpr int kCmdClear = 101;
constexpr int kCmdQuit = 102;
constexpr int kCmdGreen = 201;
constexpr int kCmdBlue = 202;

// State kept between messages: the colour of the next square, the text typed so far, and whether
// the window's position has been printed.
struct Demo {
  ui::ColorRef fill = ui::Rgb(255, 0, 0);
  std::string typed;
  bool announced = false;
} g;

// Repaints the whole client area, which also wipes the squares and the typed text drawn on it.
void Background(ui::Hwnd hwnd) {
  const ui::Rect c = ui::WindowClientRect(hwnd);
  const ui::Hdc dc = ui::WindowDcGet(hwnd);
  const ui::Hgdi back = ui::BrushCreate(ui::Rgb(0, 0, 64));
  ui::FillRect(dc, c, back);
  ui::ObjectDelete(back);
  const ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Dot, 1, ui::Rgb(128, 128, 128));
  const ui::Hgdi old = ui::ObjectSelect(dc, pen);
  for (int x = 0; x < c.right; x += 50) {
    ui::MoveTo(dc, x, 0);
    ui::LineTo(dc, x, c.bottom);
  }
  // The old pen goes back before the dotted one is deleted, so the context is not left holding a
  // deleted object.
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(pen);
  ui::WindowDcRelease(hwnd, dc);
}

// Draws the whole line again from g.typed, on the colour Background fills with, so the text does
// not stand in a box of another colour.
void Typed(ui::Hwnd hwnd) {
  const ui::Hdc dc = ui::WindowDcGet(hwnd);
  const ui::Rect c = ui::WindowClientRect(hwnd);
  ui::TextColorSet(dc, ui::Rgb(255, 255, 0));
  ui::BkColorSet(dc, ui::Rgb(0, 0, 64));
  ui::TextOut(dc, 8, c.bottom - 24, "> " + g.typed + " ");
  ui::WindowDcRelease(hwnd, dc);
}

std::intptr_t Proc(ui::Hwnd hwnd, unsigned msg, std::uintptr_t wp, std::intptr_t lp) {
  switch (msg) {
    case ui::WM_SIZE:
      if (wp != ui::SIZE_MINIMIZED) Background(hwnd);
      return 0;
    case ui::WM_PAINT: {
      ui::Rect area;
      const ui::Hdc dc = ui::PaintBegin(hwnd, &area);
      // Nothing is drawn between begin and end: the size, button, character and command messages
      // draw straight into the window's context.
      ui::PaintEnd(hwnd, dc);
      if (!g.announced) {
        // Where the client area is on the screen: the real-window test clicks there.
        const ui::Point o = ui::ClientToScreen(hwnd, ui::Point{0, 0});
        std::printf("client %d %d\n", o.x, o.y);
        // Output to a pipe or file is buffered, so without the flush a waiting test would not see
        // the line in time.
        std::fflush(stdout);
        g.announced = true;
      }
      return 0;
    }
    case ui::WM_LBUTTONDOWN: {
      // lp packs x in the low half and y in the high half: 0x00140032 is x 50, y 20.
      const int x = ui::LoShort(static_cast<std::uintptr_t>(lp));
      const int y = ui::HiShort(static_cast<std::uintptr_t>(lp));
      const ui::Hdc dc = ui::WindowDcGet(hwnd);
      const ui::Hgdi brush = ui::BrushCreate(g.fill);
      ui::FillRect(dc, ui::Rect{x - 10, y - 10, x + 10, y + 10}, brush);
      ui::ObjectDelete(brush);
      ui::WindowDcRelease(hwnd, dc);
      std::printf("click %d %d\n", x, y);
      std::fflush(stdout);
      return 0;
    }
    case ui::WM_RBUTTONDOWN: {
      const ui::Point at =
          ui::ClientToScreen(hwnd, ui::Point{ui::LoShort(static_cast<std::uintptr_t>(lp)),
                                             ui::HiShort(static_cast<std::uintptr_t>(lp))});
      // The choice is not taken from this call; the two colours are set under WM_COMMAND.
      ui::PopupMenuRun(hwnd,
                       {ui::MenuCommand(kCmdGreen, "&Green"), ui::MenuCommand(kCmdBlue, "&Blue")},
                       at, true);
      return 0;
    }
    case ui::WM_CHAR:
      // Codes below 0x20 are control characters such as Enter and Backspace. They and anything
      // after 60 characters are dropped without an echo.
      if (wp >= 0x20 && g.typed.size() < 60) {
        g.typed.push_back(static_cast<char>(wp));
        std::printf("char %d\n", static_cast<int>(wp));
        std::fflush(stdout);
        Typed(hwnd);
      }
      return 0;
    case ui::WM_COMMAND:
      switch (ui::LoWord(wp)) {
        case kCmdClear:
          g.typed.clear();
          Background(hwnd);
          break;
        // Posts the close message instead of destroying the window, so the menu asks the same
        // question as closing the window does.
        case kCmdQuit: ui::MessagePost(hwnd, ui::WM_CLOSE, 0, 0); break;
        case kCmdGreen: g.fill = ui::Rgb(0, 255, 0); break;
        case kCmdBlue: g.fill = ui::Rgb(0, 0, 255); break;
        default: break;
      }
      return 0;
    case ui::WM_CLOSE:
      // Any answer but Yes returns 0 without destroying, and the window stays open.
      if (ui::MessageBoxShow(hwnd, "Quit the demo?", "Quelmar demo",
                             ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
        ui::WindowDestroy(hwnd);
      }
      return 0;
    // Ends the loop in main; the 0 becomes the exit code through m.wParam.
    case ui::WM_DESTROY: ui::QuitPost(0); return 0;
    default: return ui::WindowProcDefault(hwnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, log;
  // Options are read in pairs: an unknown pair is skipped, and a last option without a value is
  // ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--script") == 0) script = argv[i + 1];
    if (std::strcmp(argv[i], "--log") == 0) log = argv[i + 1];
  }
  ui::UiInit(argc, argv);
  if (!log.empty()) ui::ScriptLogFileSet(log);
  if (!script.empty()) {
    std::string error;
    // A script that does not load ends the program with code 2 before a window is created.
    if (ui::ScriptLoad(script, &error) != 0) {
      std::fprintf(stderr, "%s\n", error.c_str());
      ui::UiShutdown();
      return 2;
    }
  }
  ui::WindowClassRegister("DemoClass", Proc);
  const ui::Size screen = ui::ScreenSize();
  const int w = std::min(640, screen.cx), h = std::min(480, screen.cy);
  // Centred, at most 640 x 480: a 1920 x 1080 screen gives (640, 300) to (1280, 780).
  const ui::Hwnd hwnd = ui::WindowCreate(
      "DemoClass", "Quelmar demo",
      ui::Rect{(screen.cx - w) / 2, (screen.cy - h) / 2, (screen.cx + w) / 2, (screen.cy + h) / 2});
  ui::MenuBarSet(hwnd,
                 {ui::MenuPopup("&File", {ui::MenuCommand(kCmdClear, "&Clear"), ui::MenuSeparator(),
                                          ui::MenuCommand(kCmdQuit, "&Quit")})});
  ui::WindowShow(hwnd, ui::SW_SHOWNORMAL);
  ui::Msg m;
  int rc = 0;
  while ((rc = ui::MessageGet(&m)) == 1) ui::MessageDispatch(m);
  ui::UiShutdown();
  // The loop ends with 0 on quit and with another value on failure, which gives exit code 1.
  return rc == 0 ? static_cast<int>(m.wParam) : 1;
}
