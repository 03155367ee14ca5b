// Windows, the message queue and input state: window classes with a window
// procedure, Windows-style messages in Windows order, post and send, the one
// wait loop under every wait and modal dialog, timers, caret, cursors,
// client/screen coordinates and the Ctrl/Shift key state.
//
// Texts (captions) are CP932 bytes, as everywhere inside the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/types.h"

namespace platform::ui {

// Window procedure: (window, message, wParam, lParam) -> result.
using WndProc = std::function<std::intptr_t(Hwnd, unsigned, std::uintptr_t, std::intptr_t)>;

struct Msg {
  Hwnd hwnd = 0;
  unsigned message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// Message numbers, with the values the program's tables were written for.
inline constexpr unsigned WM_NULL = 0x0000;
inline constexpr unsigned WM_CREATE = 0x0001;
inline constexpr unsigned WM_DESTROY = 0x0002;
inline constexpr unsigned WM_MOVE = 0x0003;
inline constexpr unsigned WM_SIZE = 0x0005;      // wParam SIZE_*, lParam client w/h
inline constexpr unsigned WM_ACTIVATE = 0x0006;  // wParam 1 active, 0 inactive
inline constexpr unsigned WM_SETFOCUS = 0x0007;
inline constexpr unsigned WM_KILLFOCUS = 0x0008;
inline constexpr unsigned WM_PAINT = 0x000F;
inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_QUIT = 0x0012;
inline constexpr unsigned WM_KEYDOWN = 0x0100;  // wParam virtual-key code
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_CHAR = 0x0102;        // wParam one CP932 byte
inline constexpr unsigned WM_SYSKEYDOWN = 0x0104;  // F10 and the Kanji key
inline constexpr unsigned WM_COMMAND = 0x0111;     // LoWord(wParam) command id
inline constexpr unsigned WM_TIMER = 0x0113;       // wParam timer id
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;   // wParam MK_*, lParam client x/y
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;
inline constexpr unsigned WM_MBUTTONDOWN = 0x0207;
inline constexpr unsigned WM_MBUTTONUP = 0x0208;
inline constexpr unsigned WM_MOUSEWHEEL =
    0x020A;  // HiShort(wParam) delta, 120 a notch; lParam SCREEN x/y
inline constexpr unsigned WM_NCRBUTTONDOWN = 0x00A4;  // right button on the caption or menu bar
inline constexpr unsigned WM_USER = 0x0400;

inline constexpr std::uintptr_t SIZE_RESTORED = 0;
inline constexpr std::uintptr_t SIZE_MINIMIZED = 1;
inline constexpr std::uintptr_t SIZE_MAXIMIZED = 2;

// Mouse message key flags in wParam.
inline constexpr std::uintptr_t MK_LBUTTON = 0x0001;
inline constexpr std::uintptr_t MK_RBUTTON = 0x0002;
inline constexpr std::uintptr_t MK_SHIFT = 0x0004;
inline constexpr std::uintptr_t MK_CONTROL = 0x0008;
inline constexpr std::uintptr_t MK_MBUTTON = 0x0010;

// Virtual-key codes (derived from the toolkit's key, never from native codes).
inline constexpr int VK_CANCEL = 0x03;  // Break
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;  // Alt
inline constexpr int VK_PAUSE = 0x13;
inline constexpr int VK_KANJI = 0x19;  // the half-width/full-width key
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
inline constexpr int VK_F1 = 0x70;  // F1..F12 = 0x70..0x7B
inline constexpr int VK_F10 = 0x79;
inline constexpr int VK_F12 = 0x7B;
// Letters and digits are their upper-case ASCII codes ('A' = 0x41, '0' = 0x30).

// Show modes of WindowShow.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;

// ---- Window classes and windows ----

// Registers a class by name with its window procedure.  1 when registered, 0
// when the name is empty or taken.
int WindowClassRegister(const std::string& className, WndProc proc, int iconResource = 0);

// Creates a top-level window of a registered class at `frame` (screen pixels,
// outer size).  Sends WM_CREATE before it returns; does not show it.
// 0 when the class is unknown.
Hwnd WindowCreate(const std::string& className, const std::string& title, const Rect& frame);

// Shows, hides, minimises or maximises (SW_*).  A shown window gets WM_SIZE
// and, when visible, a paint.
void WindowShow(Hwnd hwnd, int showMode);
// Sends WM_DESTROY, then removes the window and its children.  0 ok, 1 unknown.
int WindowDestroy(Hwnd hwnd);
// Moves and sizes the window (outer frame in screen pixels; children: client
// pixels of the parent).  0 ok, 1 unknown.
int WindowMove(Hwnd hwnd, const Rect& frame);
int WindowCaptionSet(Hwnd hwnd, const std::string& title);
Rect WindowClientRect(Hwnd hwnd);  // (0, 0, width, height)
Rect WindowFrameRect(Hwnd hwnd);   // screen pixels
bool WindowIsMinimised(Hwnd hwnd);
bool WindowIsVisible(Hwnd hwnd);
bool WindowExists(Hwnd hwnd);
Hwnd WindowParentGet(Hwnd hwnd);
Hwnd WindowFirstChild(Hwnd hwnd);
// Replaces the window procedure (subclassing) and returns the previous one.
WndProc WindowProcReplace(Hwnd hwnd, WndProc proc);
// What a window procedure calls for messages it does not handle.
std::intptr_t WindowProcDefault(Hwnd hwnd, unsigned msg, std::uintptr_t wParam,
                                std::intptr_t lParam);
// The screen size in pixels.
Size ScreenSize();

// Marks (part of) the client area for a paint (null = all).
void WindowInvalidate(Hwnd hwnd, const Rect* area);
// Sends a pending paint now.
void WindowUpdate(Hwnd hwnd);
Hwnd FocusGet();
Hwnd FocusSet(Hwnd hwnd);  // returns the previous focus
Hwnd ActiveWindowGet();

// ---- The message queue ----

// Appends a message to the queue (after earlier posted and input messages;
// before pending paints and timers).  0 ok, 1 unknown window.
int MessagePost(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
// Calls the window procedure at once and returns its result.
std::intptr_t MessageSend(Hwnd hwnd, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
// Posts WM_QUIT.
void QuitPost(int exitCode);

// Takes (remove = true) or looks at the next message without waiting: the
// window system is pumped once.  True when there was one.
bool MessagePeek(Msg* out, bool remove = true);
// Waits for the next message, at most timeoutMs (negative: no limit).
// 1 a message, 0 WM_QUIT was taken, -1 timed out.
int MessageGet(Msg* out, int timeoutMs = -1);
// Hands a message to its window's procedure.
std::intptr_t MessageDispatch(const Msg& msg);
// Takes one message and dispatches it; true when one was there (a WM_QUIT is
// left in the queue and gives false).
bool MessagePumpOne();
// Dispatches messages for `ms` milliseconds (the wait that keeps the window
// alive while work goes on).
void MessagePumpFor(int ms);

// The one wait loop: pumps the window system (and the script) until done()
// is true or timeoutMs passed (negative: no limit).  Messages of the program's
// queue are dispatched when `dispatch` is set, else left queued.
// 0 when done() became true, -1 on timeout.
int WaitUntil(const std::function<bool()>& done, int timeoutMs, bool dispatch = true);

// Milliseconds since the window system started (monotonic).
std::uint32_t TickCount();

// ---- Painting ----

// Begins a paint: returns the window's device context (its back buffer) and
// the area to repaint; the area is then valid.  Pair with PaintEnd.
Hdc PaintBegin(Hwnd hwnd, Rect* area);
void PaintEnd(Hwnd hwnd, Hdc dc);

// ---- Timers ----

// Starts (or restarts) timer `id` of the window: WM_TIMER every `ms`
// milliseconds, or once when oneShot.  0 ok, 1 unknown window.
int TimerSet(Hwnd hwnd, unsigned id, unsigned ms, bool oneShot = false);
int TimerKill(Hwnd hwnd, unsigned id);

// ---- Caret ----

int CaretCreate(Hwnd hwnd, int width, int height);
int CaretPosSet(int x, int y);
Point CaretPosGet();
int CaretShow(Hwnd hwnd);
int CaretHide(Hwnd hwnd);
int CaretDestroy();

// ---- Cursors, pointer and keys ----

enum class CursorShape {
  Arrow,  // the standard arrow
  IBeam,  // text cursor
  Wait,
  Cross,
  Custom1003,  // the program's own cursors, by resource number
  Custom1004,
  Custom1006,
  Custom1007,
  None,  // hidden
};
// Sets the pointer shape over the window's client area.
void CursorSet(Hwnd hwnd, CursorShape shape);
CursorShape CursorGet(Hwnd hwnd);
Point CursorPosGet();  // screen pixels
void CursorPosSet(Point screen);
Point ClientToScreen(Hwnd hwnd, Point client);
Point ScreenToClient(Hwnd hwnd, Point screen);
// True while the key is held: VK_SHIFT, VK_CONTROL, VK_MENU, or a mouse
// button flag as key 1 (left), 2 (right), 4 (middle).
bool KeyIsDown(int virtualKey);

}  // namespace platform::ui
