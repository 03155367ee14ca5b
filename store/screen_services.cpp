// Character cells, waiting, beep and debug trace of the main window, with the
// window handle and the screen pen width that the segment batch draws with.
#include "store/screen_services.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/trace.h"
#include "platform/ui/window.h"

namespace store {

namespace {

// Keeps the main window's small shared services in file-level state: the window, pen width and
// cell size, the switches for waiting and tracing, and the notices. Setters change that state and
// later calls read it, so a change made by one caller holds for all of them until it is set again
// or ScreenServicesReset runs. Cell conversion is plain arithmetic on the current cell size, while
// pumping, sleeping, beeping and trace output go through the platform layer. Notices are recorded
// here first and then passed to a registered teller, if there is one.
struct ScreenState {
  platform::ui::Hwnd window = 0;
  int16_t penWidth = 1;
  float cellWidth = 12.0f;
  float cellHeight = 26.0f;
};

// The two switches are independent: enabled is set by WaitPumpEnable, locked by WaitPump itself
// with -1 and -2.
struct WaitState {
  bool enabled = true;
  bool locked = false;
  int16_t calls = 0;  // single-message pumps since the last skipped one
};

struct TraceState {
  bool on = true;
};

struct NoticeState {
  NotAvailableTeller teller = nullptr;
  int count = 0;
  NoticeTeller reasonTeller = nullptr;
  std::string last;
};
NoticeState notice;

ScreenState screen;
WaitState waiting;
TraceState trace;

// Of every 31 single-message pumps one lets nothing through, so that a caller
// polling in a tight loop still gives the rest of its work a turn.
constexpr int16_t kPumpCallsPerSkip = 30;

}  // namespace

void ScreenWindowSet(platform::ui::Hwnd window) { screen.window = window; }
platform::ui::Hwnd ScreenWindow() { return screen.window; }

void ScreenPenWidthSet(int16_t width) { screen.penWidth = width; }
int16_t ScreenPenWidth() { return screen.penWidth; }

// Neither value may be zero, because CellFromPixels divides by both.
void CellMetricsSet(float width, float height) {
  screen.cellWidth = width;
  screen.cellHeight = height;
}
float CellWidth() { return screen.cellWidth; }
float CellHeight() { return screen.cellHeight; }

int16_t CellFromPixels(int16_t /*area*/, PixelPoint point, int16_t* row, int16_t* column) {
  *column = static_cast<int16_t>(static_cast<float>(point.x) / screen.cellWidth);
  int16_t r = static_cast<int16_t>(static_cast<float>(point.y) / screen.cellHeight);
  // Truncation alone would put y = -5 in row 0, together with the first real row; the decrement
  // makes it row -1.
  if (point.y < 0) --r;
  *row = r;
  return 0;
}

// With 12 by 26 cells, row 2, column 3 and width 4 give left 36, right 84, top 52 and bottom 78.
// Right and bottom are where the next cell begins, and each edge is truncated only after the float
// sum.
int16_t CellToPixels(int16_t /*area*/, int16_t row, int16_t column, int16_t width,
                     PixelRect* rect) {
  const float left = static_cast<float>(column) * screen.cellWidth;
  const float top = static_cast<float>(row) * screen.cellHeight;
  rect->left = static_cast<int16_t>(left);
  rect->right = static_cast<int16_t>(left + static_cast<float>(width) * screen.cellWidth);
  rect->top = static_cast<int16_t>(top);
  rect->bottom = static_cast<int16_t>(top + screen.cellHeight);
  return 0;
}

int16_t WaitPump(int16_t n) {
  // Comes before the lock codes, so while waiting is disabled -1 and -2 are ignored too and the
  // lock stays as it was.
  if (!waiting.enabled) return 0;
  if (n == -1) {
    waiting.locked = true;
    return 0;
  }
  if (n == -2) {
    waiting.locked = false;
    return 0;
  }
  if (n < 0 || waiting.locked) return 0;
  if (n == 0) {
    ++waiting.calls;
    // Calls 1 to 30 pump a message; the 31st raises the count to 31, resets it and returns without
    // pumping. Timed waits with n > 0 do not touch the count.
    if (waiting.calls > kPumpCallsPerSkip || waiting.calls < 0) {
      waiting.calls = 0;
      return 0;
    }
    platform::ui::MessagePumpOne();
    return 0;
  }
  platform::ui::MessagePumpFor(n);
  return 0;
}

void WaitPumpEnable(bool on) { waiting.enabled = on; }

// Loops because a sleep may end early: if 50 ms were asked and 30 have passed, the next round
// sleeps the remaining 20.
int16_t WaitBusy(int16_t n) {
  if (n <= 0) return 0;
  const uint32_t start = platform::TickCount();
  while (platform::TickCount() - start < static_cast<uint32_t>(n)) {
    platform::SleepMs(static_cast<int>(static_cast<uint32_t>(n) - (platform::TickCount() - start)));
  }
  return 0;
}

int16_t Beep(int16_t n) {
  for (int16_t i = 0; i < n; ++i) {
    platform::Beep();
    platform::Beep();
  }
  return 0;
}

int16_t DebugTrace(int16_t mode, const char* name, const void* data, int16_t count) {
  // Handled before the test of trace.on; otherwise a trace once switched off could not be switched
  // on again.
  if (mode <= 0) {
    trace.on = mode != -1;
    return 0;
  }
  if (!trace.on || mode > kTraceBytes) return 0;

  char name8[9];
  // The name is padded with blanks or cut to exactly 8 characters so that the columns line up; a
  // null name leaves 8 blanks.
  std::memset(name8, ' ', 8);
  name8[8] = '\0';
  if (name) std::memcpy(name8, name, strnlen(name, 8));

  std::string out;
  if (mode == kTraceEnter || mode == kTraceExit) {
    out = (mode == kTraceEnter ? "ENTR   " : "EXIT   ") + std::string(name8) + "\n";
    platform::TraceWrite(out);
    return 0;
  }

  // Five blanks and the 8-character name make 13 columns, the same width as the indent of
  // continuation lines below.
  out = "     " + std::string(name8);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  int32_t n = count;
  // A count of 0 asks for the whole text, which must then end in a null character.
  if (mode == kTraceChars && n == 0 && bytes)
    n = static_cast<int32_t>(std::strlen(static_cast<const char*>(data)));
  // Null data or a negative count leaves a line with the name alone.
  if (bytes == nullptr || n < 0) n = 0;
  const int perLine = mode == kTraceFloats ? 6 : (mode == kTraceChars ? 60 : 8);
  char item[64];
  for (int32_t i = 0; i < n; ++i) {
    if (i > 0 && i % perLine == 0) out += std::string(13, ' ');
    switch (mode) {
      case kTraceShorts: {
        int16_t v;
        // Copied out rather than read through a cast pointer, since data need not be aligned for
        // the type.
        std::memcpy(&v, bytes + 2 * i, 2);
        std::snprintf(item, sizeof item, "%7i", v);
        break;
      }
      case kTraceFloats: {
        float v;
        std::memcpy(&v, bytes + 4 * i, 4);
        std::snprintf(item, sizeof item, "%10.3f", static_cast<double>(v));
        break;
      }
      case kTraceChars: std::snprintf(item, sizeof item, "%c", static_cast<char>(bytes[i])); break;
      default: std::snprintf(item, sizeof item, "%7i", static_cast<int>(bytes[i])); break;
    }
    out += item;
    // Ten shorts give a line of eight and one of two. With exactly eight, both conditions hold at
    // the last item but only one newline is added.
    if ((i + 1) % perLine == 0 || i + 1 == n) out += "\n";
  }
  if (n == 0) out += "\n";
  platform::TraceWrite(out);
  return 0;
}

void NotAvailableTellerSet(NotAvailableTeller teller) { notice.teller = teller; }

void NotAvailableTell() {
  // Counted even when no teller is registered.
  ++notice.count;
  if (notice.teller != nullptr) notice.teller();
}

int NotAvailableCount() { return notice.count; }

void NoticeTellerSet(NoticeTeller teller) { notice.reasonTeller = teller; }

void NoticeTell(const char* text) {
  // The text is copied before the teller runs, so NoticeLast already returns it inside the teller;
  // null is kept as an empty text.
  notice.last = text != nullptr ? text : "";
  if (notice.reasonTeller != nullptr) notice.reasonTeller(notice.last.c_str());
}

// The pointer holds only until the next NoticeTell or reset changes the string.
const char* NoticeLast() { return notice.last.c_str(); }

void ScreenServicesReset() {
  screen = ScreenState{};
  waiting = WaitState{};
  trace = TraceState{};
  // Cleared field by field, because assigning a fresh NoticeState would also drop the registered
  // tellers.
  notice.count = 0;
  notice.last.clear();
}

}  // namespace store
