// The tablet port on the platform's serial lines.
#include "digitize/tablet_port.h"

#include <chrono>
#include <cstring>

#include "digitize/digitizer_texts.h"
#include "display/input/input_state.h"
#include "platform/serial.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

// baud code, data-bit code, parity flag, parity kind, stop-bit code.
constexpr int16_t kModelLines[kDigitizerModels][5] = {
    {7, 3, 0, 0, 0},  // 1: 9600 8N1
    {7, 3, 0, 0, 0},  // 2
    {7, 2, 1, 1, 0},  // 3: 9600 7E1
    {5, 3, 0, 0, 0},  // 4: 2400 8N1
    {7, 3, 0, 0, 0},  // 5
    {5, 3, 0, 0, 0},  // 6: 2400 8N1
    {7, 2, 1, 0, 0},  // 7: 9600 7O1
    {7, 3, 0, 0, 0},  // 8
    {5, 3, 0, 0, 0},  // 9: 2400 8N1
    {7, 3, 0, 0, 0},  // 10
    {7, 3, 0, 0, 0},  // 11
    {7, 2, 1, 1, 1},  // 12: 9600 7E2
    {4, 3, 0, 0, 1},  // 13: 1200 8N2
    {7, 3, 0, 0, 0},  // 14
    {8, 3, 0, 0, 0},  // 15: 19200 8N1
    {7, 3, 0, 0, 0},  // 16
    {7, 3, 0, 0, 0},  // 17
    {7, 2, 0, 0, 0},  // 18: 9600 7N1
    {7, 3, 0, 0, 0},  // 19
    {5, 2, 1, 1, 0},  // 20: 2400 7E1
    {7, 2, 1, 1, 0},  // 21: 9600 7E1
    {7, 2, 1, 1, 0},  // 22: 9600 7E1
};

// Indexed by the baud code, so the order must match the codes in kModelLines.
constexpr int kBauds[9] = {75, 150, 300, 600, 1200, 2400, 4800, 9600, 19200};
constexpr int16_t kEscapeChar = 27;
// The slice the reader waits before it lets the window work.
constexpr int kSliceMs = 10;

struct Reader {
  char byte = 0;
  bool full = false;  // the one-byte buffer holds a byte not yet taken
};
// Shared by the calls of DigitizerLineRead and cleared by DigitizerPortOpen, so a new session does
// not start with an old byte.
Reader g_reader;
LineNoteTeller g_note = nullptr;
int g_stallMs = kLineStallMs;
DigitizerWait g_wait = nullptr;

// Lets the window work for ms milliseconds; true when Esc came meanwhile
// (typed as the character 27, which the window procedure leaves in the
// input state).
bool ProgramWait(int ms) {
  store::WaitPump(static_cast<int16_t>(ms));
  display::InputState& s = display::InputStateCurrent();
  // Another key is left in the input state untouched; an Esc is cleared below so that one press
  // does not break a second wait.
  if (s.keyClass != 0 || s.keyCode != kEscapeChar) return false;
  s.keyCode = 0;
  s.typed = 0;
  return true;
}

void Note(int16_t note) {
  if (g_note != nullptr) g_note(note);
}

}  // namespace

// The range is checked before the table is indexed. A null codes pointer is allowed and makes this
// a plain test of the model number.
bool DigitizerModelLine(int16_t model, DigitizerLineCodes* codes) {
  if (model < 1 || model > kDigitizerModels) return false;
  const int16_t* m = kModelLines[model - 1];
  if (codes != nullptr) *codes = DigitizerLineCodes{m[0], m[1], m[2], m[3], m[4]};
  return true;
}

int DigitizerModelBaud(int16_t model) {
  DigitizerLineCodes c;
  // The code needs no range check here, since it comes straight from kModelLines.
  return DigitizerModelLine(model, &c) ? kBauds[c.baud] : 0;
}

// The number read is not checked against 1 to 22 here; DigitizerPortOpen turns down a model
// without line settings.
int16_t DigitizerModelLoad() {
  char path[store::kPathMax];
  store::SettingsPathBuild("$$digtyp", ".par", path);
  int16_t model = 0;
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, nullptr, 0, 0, &model, 1) != 0)
    model = 1;
  return model;
}

int16_t DigitizerModelSave(int16_t model) {
  char path[store::kPathMax];
  store::SettingsPathBuild("$$digtyp", ".par", path);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, nullptr, 0, 0, &model, 1) == 0
             ? 0
             : 1;
}

// The handle stays 0 until the port has passed each step, and a failure after the opening closes
// the port again, so the caller has nothing to close unless it gets kPortReady.
int16_t DigitizerPortOpen(int16_t model, int16_t port, int16_t modemCheck, int* handle) {
  *handle = 0;
  // The name has room for one digit: port 3 becomes "COM3".
  if (port < 1 || port > 9) return kPortUnusable;
  char name[5] = {'C', 'O', 'M', '1', 0};
  name[3] = static_cast<char>('0' + port);
  platform::SerialHandle h = 0;
  if (platform::SerialOpen(platform::SerialDevicePath(name), &h) != 0) return kPortUnusable;
  DigitizerLineReaderReset();
  DigitizerLineCodes codes;
  // Starts as a failure, so a model that DigitizerModelLine refuses ends in the same message and
  // close as a failed set-up.
  int16_t status = 1;
  if (DigitizerModelLine(model, &codes)) DigitizerPortConfigure(h, codes, &status);
  if (status != 0) {
    DigitizerBox("qdigi4", 0, 2, true);
    DigitizerPortClose(h);
    return kPortUnusable;
  }
  // Both lines, CTS and DSR, must be on for the tablet to count as connected.
  if (modemCheck != 2) {
    bool cts = false, dsr = false;
    if (platform::SerialModemLines(h, &cts, &dsr) != 0 || !cts || !dsr) {
      DigitizerPortClose(h);
      return kPortNoAnswer;
    }
  }
  *handle = h;
  return kPortReady;
}

// Codes outside their range fall back to 9600 baud, 8 data bits, no parity and one stop bit. The
// codes {7, 2, 1, 1, 1} of model 12 give 9600 baud, 5 + 2 = 7 data bits, even parity and two stop
// bits.
int16_t DigitizerPortConfigure(int handle, const DigitizerLineCodes& c, int16_t* status) {
  platform::SerialLine line;
  line.baud = c.baud >= 0 && c.baud <= 8 ? kBauds[c.baud] : 9600;
  line.dataBits = c.dataBits >= 0 && c.dataBits <= 3 ? 5 + c.dataBits : 8;
  line.parity = c.parityFlag == 0   ? platform::SerialParity::kNone
                : c.parityKind == 0 ? platform::SerialParity::kOdd
                : c.parityKind == 1 ? platform::SerialParity::kEven
                                    : platform::SerialParity::kNone;
  line.stopBits = c.stopBits == 1 ? 2 : 1;
  *status = platform::SerialConfigure(handle, line) == 0 ? 0 : 1;
  return *status;
}

int16_t DigitizerPortClose(int handle) { return platform::SerialClose(handle) == 0 ? 0 : 1; }

void DigitizerLineReaderReset() { g_reader = Reader{}; }

void LineNoteTellerSet(LineNoteTeller teller) { g_note = teller; }

void DigitizerLineStallSet(int ms) { g_stallMs = ms; }

void DigitizerWaitSet(DigitizerWait wait) { g_wait = wait; }

bool DigitizerWaitSlice(int ms) { return g_wait != nullptr ? g_wait(ms) : ProgramWait(ms); }

// A 27 left in the input state would make the first ProgramWait of the new input report an Esc.
void DigitizerEscapeForget() {
  display::InputState& s = display::InputStateCurrent();
  if (s.keyClass == 0 && s.keyCode == kEscapeChar) s.keyCode = 0;
}

// Gathers bytes in text until a line end and returns the same value it puts in status. Status
// starts as kLineFailed, so the early returns for a dead port need not set it. The text buffer
// must hold kLineBufferBytes.
int16_t DigitizerLineRead(int16_t model, int handle, char* text, int16_t* length, int16_t* status) {
  *length = 0;
  *status = kLineFailed;
  text[0] = 0;
  int n = 0;
  bool tooLong = false;
  using Clock = std::chrono::steady_clock;
  Clock::time_point lastByte = Clock::now();
  for (;;) {
    if (!g_reader.full) {
      if (!platform::SerialAlive(handle)) return *status;
      size_t got = 0;
      // One byte is asked for at a time, so nothing after the line end is taken from the port and
      // the next record stays whole.
      if (platform::SerialRead(handle, &g_reader.byte, 1, kSliceMs, &got) != 0) return *status;
      if (got == 0) {
        // Nothing came in this slice, so the window gets its turn. A line already waiting is read
        // without this pause.
        if (DigitizerWaitSlice(kSliceMs)) {
          *status = kLineBroken;
          return *status;
        }
        // A tablet that stops inside a record: what it sent is dropped.
        const Clock::time_point now = Clock::now();
        // The time limit counts only once a record has begun; between records the reader waits as
        // long as the user likes.
        if ((n > 0 || tooLong) && now - lastByte >= std::chrono::milliseconds(g_stallMs)) {
          n = 0;
          tooLong = false;
          lastByte = now;
          Note(kNoteStalled);
        }
        continue;
      }
      g_reader.full = true;
      lastByte = Clock::now();
    }
    const char c = g_reader.byte;
    g_reader.full = false;
    // When model 12 ends a line with both characters, the line feed gives a second, empty line,
    // which the record readers pass over because its length does not fit.
    const bool ends = c == '\r' || (c == '\n' && model == 12);
    if (c == '\n' && !ends) continue;
    if (!ends) {
      // A line longer than the record buffer is dropped whole.
      if (n >= kLineBufferBytes - 1) {
        // Up to 51 characters fit beside the closing zero. Of a line of 60, the last 9 are not
        // stored, and the flag makes the line end discard the rest.
        tooLong = true;
      } else {
        text[n++] = c;
      }
      continue;
    }
    // The end of an overlong line is where reading gets back in step: the next byte begins a new
    // record, and the caller sees nothing of the dropped one.
    if (tooLong) {
      n = 0;
      tooLong = false;
      Note(kNoteTooLong);
      continue;
    }
    text[n] = 0;
    *length = static_cast<int16_t>(n);
    *status = kLineRead;
    return *status;
  }
}

}  // namespace digitize
