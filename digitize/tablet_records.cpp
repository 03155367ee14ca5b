// The record formats of the 22 tablet models and the two readers.
//
// Each format is scanned as the tablets' own drivers scan it: where a tablet
// sends fields without separators, the positions are joined with one blank
// before each number field so that the scan reads them apart; numbers take
// leading blanks, an optional sign and at most the field width.
#include "digitize/tablet_records.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "digitize/tablet_port.h"
#include "files/port_settings.h"
#include "platform/shared_file.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"

namespace digitize {

namespace {

struct RecordState {
  int16_t lastSequence = 0;
  int16_t remembered14 = 0;
  bool portGone = false;
};
RecordState g_state;
DigitizerRecordMailbox g_ownMailbox;
// The shared file's mapping while the mailbox is shared, else null.
DigitizerRecordMailbox* g_sharedMailbox = nullptr;

// Positions from..to (1-based) of the record.
std::string Span(const char* r, int from, int to) {
  return std::string(r + from - 1, to - from + 1);
}

// Status characters of models 1, 3, 5, 11: "U" pen up, "0" to "3" buttons 1
// to 4; anything else is refused (0).
int16_t StatusButton(char c) {
  if (c == 'U') return kButtonPenUp;
  return c >= '0' && c <= '3' ? static_cast<int16_t>(c - '0' + 1) : 0;
}

// A character looked up in the four button characters of a model.
int16_t CharButton(char c, const char (&chars)[5]) {
  const char* at = std::strchr(chars, c);
  return c != 0 && at != nullptr ? static_cast<int16_t>(at - chars + 1) : 0;
}

bool InRange(long b) { return b >= 1 && b <= 4; }

}  // namespace

int16_t DigitizerLink() {
  return files::PortSettings().digitizerMode == kLinkMailbox ? kLinkMailbox : kLinkPort;
}

DigitizerRecordMailbox& DigitizerMailbox() {
  return g_sharedMailbox != nullptr ? *g_sharedMailbox : g_ownMailbox;
}

void DigitizerMailboxPut(const char* text, int16_t length) {
  DigitizerRecordMailbox& box = DigitizerMailbox();
  const int16_t n = length < 0 ? 0 : length > kMailboxTextBytes ? kMailboxTextBytes : length;
  std::memset(box.text, 0, sizeof box.text);
  std::memcpy(box.text, text, static_cast<size_t>(n));
  box.length = length;
  // The sequence last: a reader that sees it changed finds the record whole.
  std::atomic_thread_fence(std::memory_order_release);
  box.sequence = static_cast<int16_t>(box.sequence + 1);
  if (box.sequence == 0) box.sequence = 1;
}

bool DigitizerMailboxShare(bool on) {
  const intptr_t window = DigitizerMailbox().window;
  if (g_sharedMailbox != nullptr) {
    platform::SharedFileUnmap(g_sharedMailbox, sizeof(DigitizerRecordMailbox));
    g_sharedMailbox = nullptr;
  }
  if (!on) {
    g_ownMailbox.window = window;
    return true;
  }
  void* block = platform::SharedFileMap(kMailboxFileName, sizeof(DigitizerRecordMailbox));
  if (block == nullptr) return false;
  g_sharedMailbox = static_cast<DigitizerRecordMailbox*>(block);
  // A record left there by an earlier session is not a new one.
  g_state.lastSequence = g_sharedMailbox->sequence;
  g_sharedMailbox->window = window;
  return true;
}

// A coordinate the drawing can hold: finite and within a float's range (a
// broken unit scale would otherwise turn a record into an infinite point).
namespace {
bool Storable(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }
}  // namespace

RecordVerdict DigitizerRecordDecode(int16_t model, const char* r, int length, float unitScale,
                                    int16_t* remembered14, DigitizerRecord* out) {
  out->status = 0;
  out->hasPoint = true;
  if (model < 1 || model > kDigitizerModels || model == 2) {
    // No record format: a button-0 record without a point.
    out->button = kButtonNone;
    out->hasPoint = false;
    return kRecordAccepted;
  }
  static constexpr int kLength[kDigitizerModels + 1] = {
      0, 14, 0, 13, 17, 12, 18, 13, 13, 13, 16, 12, 9, 12, 14, 16, 12, 13, 16, 13, 13, 16, 12};
  const bool lengthOk =
      model == 8 || model == 14 ? length == 13 || length == 14 : length == kLength[model];
  if (!lengthOk) return kRecordSkipped;

  long x = 0, y = 0, b = 0;
  char c1 = 0, c2 = 0, c3 = 0, two[2] = {};
  int button = 0, read = 0;
  // The fields up to the Y coordinate: a record that does not give them is
  // not taken for a point.
  int needed = 3;
  bool checked = true;  // a button outside 1..4 is skipped
  double perUnit = 1000, fx = 1, fy = 1;
  std::string s;
  switch (model) {
    case 1:
      s = Span(r, 1, 2) + " " + Span(r, 3, 8) + " " + Span(r, 9, 14);
      read = std::sscanf(s.c_str(), "%1c%1c%7ld%7ld", &c1, &c2, &x, &y);
      needed = 4;
      button = StatusButton(c1);
      break;
    case 3:
      read = std::sscanf(r, "%1c%6ld%6ld", &c1, &x, &y);
      button = StatusButton(c1);
      perUnit = 500;
      break;
    case 4:
      read = std::sscanf(r, "%7ld%1c%6ld%1c%2ld", &x, &c1, &y, &c2, &b);
      button = static_cast<int>(b);
      checked = false;
      break;
    case 5:
    case 11:
      s = Span(r, 1, 2) + " " + Span(r, 3, 7) + " " + Span(r, 8, 12);
      read = std::sscanf(s.c_str(), "%1c%1c%6ld%6ld", &c1, &c2, &x, &y);
      needed = 4;
      button = StatusButton(c1);
      if (model == 5) {
        fx = 2.502;
        fy = 2.5016;
      } else {
        fx = 2.541078;
        fy = 2.540973;
      }
      break;
    case 6: read = std::sscanf(r, "%7ld%1c%7ld%1c%2d", &x, &c1, &y, &c2, &button); break;
    case 7:
    case 19:
      read = std::sscanf(r, "%5ld%1c%5ld%1c%1d", &x, &c1, &y, &c2, &button);
      perUnit = 100;
      break;
    case 8:
      if (r[0] == 'X') {
        read = std::sscanf(r, "%1c%5ld%1c%5ld", &c1, &x, &c2, &y);
        button = 1;
        needed = 4;
      } else {
        read = std::sscanf(r, "%1c%1c%5ld%1c%5ld", &c1, &c2, &x, &c3, &y);
        needed = 5;
        button = c1 == 'I' ? 2 : c1 == 'N' ? 3 : c1 == 'C' ? 4 : 0;
      }
      checked = false;
      perUnit = 100;
      break;
    case 9:
      if (r[0] != 'A' || r[1] != 'P') return kRecordFailed;
      s = Span(r, 1, 3) + " " + Span(r, 4, 8) + " " + Span(r, 9, 13);
      read = std::sscanf(s.c_str(), "%2c%1c%6ld%6ld", two, &c1, &x, &y);
      needed = 4;
      button = c1 >= '0' && c1 <= '3' ? c1 - '0' + 1 : 0;
      perUnit = 393.7;
      break;
    case 10:
    case 15:
      read = std::sscanf(r, "%2c%5ld%1c%5ld%1c%2d", two, &x, &c1, &y, &c2, &button);
      needed = 4;
      if (model == 10) y -= 9450;
      perUnit = model == 10 ? 393.7 : 500;
      break;
    case 12: {
      s = " " + Span(r, 2, 5) + " " + Span(r, 6, 9);
      read = std::sscanf(s.c_str(), "%5ld%5ld", &x, &y);
      needed = 2;
      static constexpr char kChars[5] = " (@-";
      button = CharButton(r[0], kChars);
      if (button == 0) return kRecordSkipped;
      perUnit = 39.37;
      break;
    }
    case 13: {
      s = Span(r, 1, 1) + " " + Span(r, 2, 6) + Span(r, 7, 12);
      int digit = -1;
      read = std::sscanf(s.c_str(), "%1d%6ld%6ld", &digit, &x, &y);
      button = digit + 1;
      perUnit = 393.7;
      break;
    }
    case 14:
      if (length == 14) {
        read = std::sscanf(r, "%1c%1c%5ld%1c%5ld", &c1, &c2, &x, &c3, &y);
        needed = 5;
        if (read < needed) break;
        if (c1 < '0' || c1 > '3') return kRecordSkipped;
        button = c1 - '0' + 1;
        *remembered14 = static_cast<int16_t>(button);
      } else {
        read = std::sscanf(r, "%1c%5ld%1c%5ld", &c1, &x, &c2, &y);
        needed = 4;
        button = *remembered14;
      }
      checked = false;
      perUnit = 100;
      break;
    case 16:
    case 22:
      read = std::sscanf(r, "%1c%5ld%6ld", &c1, &x, &y);
      if (model == 16 && c1 == 'U') {
        button = kButtonPenUp;
      } else {
        button = c1 >= '1' && c1 <= '4' ? c1 - '0' : 0;
      }
      perUnit = 393.7;
      break;
    case 17:
    case 20: {
      s = " " + Span(r, 1, 5) + " " + Span(r, 7, 11) + " " + Span(r, 13, 13);
      read = std::sscanf(s.c_str(), "%6ld%6ld%1c%1c", &x, &y, &c1, &c2);
      needed = 4;
      static constexpr char kChars17[5] = "1248";
      static constexpr char kChars20[5] = "123A";
      button = CharButton(c2, model == 17 ? kChars17 : kChars20);
      perUnit = model == 17 ? 400 : 393.47;
      break;
    }
    case 18:
    case 21: {
      // The record ends before the last field of the scan.
      read = std::sscanf(r, "%1c%7ld%8ld%1c", &c1, &x, &y, &c2);
      static constexpr char kChars18[5] = "012A";
      static constexpr char kChars21[5] = "1248";
      button = CharButton(c1, model == 18 ? kChars18 : kChars21);
      break;
    }
    default: return kRecordSkipped;
  }
  if (read < needed) {
    out->status = -1;
    return kRecordFailed;
  }
  if (button != kButtonPenUp && checked && !InRange(button)) return kRecordSkipped;
  const double px = static_cast<double>(x) / perUnit * fx * unitScale;
  const double py = static_cast<double>(y) / perUnit * fy * unitScale;
  if (!Storable(px) || !Storable(py)) {
    out->status = -1;
    return kRecordFailed;
  }
  out->button = static_cast<int16_t>(button);
  out->point.x = static_cast<float>(px);
  out->point.y = static_cast<float>(py);
  return kRecordAccepted;
}

void DigitizerStreamRecordDecode(const char* r, int length, float unitScale, DigitizerRecord* out) {
  out->hasPoint = true;
  char status = 0, spare = 0;
  long x = 0, y = 0;
  const int read = length == 14 ? std::sscanf(r, "%1c%1c%6ld%6ld", &status, &spare, &x, &y) : 0;
  if (read < 1) {
    out->status = -1;
    out->button = kButtonNone;
    return;
  }
  const double px = static_cast<double>(x) / 1000.0 * unitScale;
  const double py = static_cast<double>(y) / 1000.0 * unitScale;
  if (!Storable(px) || !Storable(py)) {
    out->status = -1;
    out->button = kButtonNone;
    return;
  }
  out->status = 0;
  out->point.x = static_cast<float>(px);
  out->point.y = static_cast<float>(py);
  out->button = status == 'U' ? kButtonPenUp : static_cast<int16_t>(status - '0');
  // The pen within 1.5 cm of the tablet's origin corner.
  if (x < 1500 && y < 1500) out->button = kButtonCorner;
}

bool DigitizerReadPortGone() { return g_state.portGone; }

namespace {

// The next line of the link: kReadAccepted with the text, kReadFailed when
// the port is gone, kReadBroken on Esc. fresh: the mailbox gives only a new
// record (else the one it holds, as it stands, after a slice).
int16_t LineNext(int16_t model, int port, char* text, int16_t* length, bool fresh) {
  if (DigitizerLink() == kLinkPort) {
    int16_t status = kLineFailed;
    DigitizerLineRead(model, port, text, length, &status);
    if (status == kLineRead) return kReadAccepted;
    g_state.portGone = status == kLineFailed;
    return status == kLineBroken ? kReadBroken : kReadFailed;
  }
  for (;;) {
    // Another program may write the mailbox while it is read: its fields
    // are read once each, the sequence first.
    const volatile DigitizerRecordMailbox& m = DigitizerMailbox();
    int16_t sequence = 0, n = 0;
    const auto look = [&] {
      sequence = m.sequence;
      std::atomic_thread_fence(std::memory_order_acquire);
      n = m.length;
      return n > 0 && n <= kMailboxTextBytes;
    };
    if (look() && (sequence != g_state.lastSequence || !fresh)) {
      // A stream record held unchanged is taken again at the pace of a
      // slice, as a tablet repeats it while the pen rests; what the mailbox
      // holds after the slice is taken.
      if (sequence == g_state.lastSequence) {
        if (DigitizerWaitSlice(10)) return kReadBroken;
        if (!look()) continue;
      }
      g_state.lastSequence = sequence;
      for (int16_t k = 0; k < n; ++k) text[k] = m.text[k];
      text[n] = 0;
      *length = n;
      return kReadAccepted;
    }
    if (DigitizerWaitSlice(20)) return kReadBroken;
  }
}

}  // namespace

int16_t DigitizerRecordRead(int16_t model, int port, DigitizerRecord* out) {
  g_state.portGone = false;
  char text[kLineBufferBytes + 1];
  for (;;) {
    int16_t length = 0;
    const int16_t got = LineNext(model, port, text, &length, true);
    if (got != kReadAccepted) {
      out->status = -1;
      return got;
    }
    const RecordVerdict v =
        DigitizerRecordDecode(model, text, length, store::UnitScale(), &g_state.remembered14, out);
    if (v == kRecordSkipped) continue;
    if (v == kRecordFailed) {
      out->status = -1;
      return kReadFailed;
    }
    store::Beep(model == 2 ? 2 : 1);
    return kReadAccepted;
  }
}

int16_t DigitizerStreamRecordRead(int16_t model, int port, DigitizerRecord* out) {
  g_state.portGone = false;
  char text[kLineBufferBytes + 1];
  for (;;) {
    int16_t length = 0;
    const int16_t got = LineNext(model, port, text, &length, false);
    if (got != kReadAccepted) {
      out->status = -1;
      return got;
    }
    if (length != 14) continue;
    DigitizerStreamRecordDecode(text, length, store::UnitScale(), out);
    return kReadAccepted;
  }
}

void DigitizerRememberedButtonClear() { g_state.remembered14 = 0; }

void DigitizerRecordsReset() {
  g_state = RecordState{};
  DigitizerMailbox() = DigitizerRecordMailbox{};
}

}  // namespace digitize
