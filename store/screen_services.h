// Small services of the main window that many subsystems share: the
// character-cell grid of the in-window interface, waiting with or without the
// window's messages flowing, the beep, the debug trace, and the window and
// screen pen width that the segment batch (segment_batch.h) draws with.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace store {

// A pixel point and a pixel rectangle as the program keeps them.
struct PixelPoint {
  int16_t x = 0;
  int16_t y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};
struct PixelRect {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// ---- the window the services draw into -------------------------------------

// The main window, given once it exists (0 until then: drawing goes nowhere).
void ScreenWindowSet(platform::ui::Hwnd window);
platform::ui::Hwnd ScreenWindow();

// The width of every screen pen made here: normally 1; drawing code raises it
// to 2 or 3 for emphasised drawing and sets it back.
void ScreenPenWidthSet(int16_t width);
int16_t ScreenPenWidth();

// ---- character cells --------------------------------------------------------

// Cell metrics in pixels (12 by 26), set when the main window is created.
void CellMetricsSet(float width, float height);
float CellWidth();
float CellHeight();

// The cell holding a pixel point: column = x / 12, row = y / 26, truncated
// toward zero, the row one less for a negative y.  The area code is not used.
// Returns 0.
int16_t CellFromPixels(int16_t area, PixelPoint point, int16_t* row, int16_t* column);
// The pixel rectangle of width cells from (row, column), one cell high.
// The area code is not used.  Returns 0.
int16_t CellToPixels(int16_t area, int16_t row, int16_t column, int16_t width, PixelRect* rect);

// ---- waiting ----------------------------------------------------------------

// n = 0: lets one waiting message through, except every 31st call;
// n > 0: dispatches messages for n milliseconds;
// n = -1 locks (later calls with n >= 0 do nothing), n = -2 unlocks.
// Nothing while waiting is disabled.  Returns 0.
int16_t WaitPump(int16_t n);
// Switches WaitPump off (false) and on (true); on by default.  The image
// tracing turns it off while it runs.
void WaitPumpEnable(bool on);
// Waits n milliseconds without handling any message.  Returns 0.
int16_t WaitBusy(int16_t n);

// ---- beep and trace ---------------------------------------------------------

// Two simple beeps for each of n counts.  Returns 0.
int16_t Beep(int16_t n);

// Debug trace modes.
enum TraceMode : int16_t {
  kTraceSwitch = 0,  // mode <= 0: -1 switches off, any other value on
  kTraceEnter = 1,   // "ENTR   name"
  kTraceExit = 2,    // "EXIT   name"
  kTraceShorts = 3,  // count shorts, "%7i" eight to a line
  kTraceFloats = 4,  // count floats, "%10.3f" six to a line
  kTraceChars = 5,   // count characters (0: the text's length), sixty to a line
  kTraceBytes = 6,   // count bytes as numbers, "%7i" eight to a line
};
// Writes to the debugger output while the trace is on.  Returns 0.
int16_t DebugTrace(int16_t mode, const char* name, const void* data, int16_t count);

// ---- commands not built yet --------------------------------------------------

// A command that reaches a part of the program not built yet tells the user
// so in one line ("This command is not available yet.") instead of doing
// nothing without a word. The shell registers the teller at start-up (the
// prompt line); until then the notice is only counted.
using NotAvailableTeller = void (*)();
void NotAvailableTellerSet(NotAvailableTeller teller);
void NotAvailableTell();
// Notices told since the last reset (tests).
int NotAvailableCount();

// ---- a reason told on the prompt line ----------------------------------------

// A form or panel that cannot do what the user asked (a value it refuses, a
// menu it cannot hand on) says why in one line instead of coming back
// without a word. The shell registers the teller at start-up (the prompt
// line); until then the notice is only kept for the tests.
using NoticeTeller = void (*)(const char* text);
void NoticeTellerSet(NoticeTeller teller);
void NoticeTell(const char* text);
// The last notice told since the last reset ("" for none; tests).
const char* NoticeLast();

// Back to the start-up state: cells 12 x 26, pen width 1, waiting enabled and
// unlocked, trace on, no window, no notices (tests). The tellers stay.
void ScreenServicesReset();

}  // namespace store
