// The DXF group reader; see the header.
#include "exchange/dxf/dxf_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "exchange/exchange_state.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

// The first bytes of a binary DXF file.
constexpr char kBinarySentinel[] = "AutoCAD Binary DXF\r\n\x1a";
constexpr size_t kBinarySentinelBytes = sizeof kBinarySentinel - 1;

// Integer values stand for reals below this magnitude.
constexpr float kIntegerLimit = 32767.0f;

struct ReaderState {
  platform::FileHandle file = platform::kNoFileHandle;
  std::array<char, kDxfBufferBytes> buffer{};
  int fill = 0;             // bytes the buffer holds
  int index = 0;            // next unread byte
  int64_t bufferStart = 0;  // file offset of buffer[0]
  bool ended = false;       // the file ended: every later read fails at once
  bool putBack = false;
  DxfGroup group;
  std::string path;        // of the open file, for the messages naming a line
  int64_t linesEnded = 0;  // line ends taken: the next line is number linesEnded + 1
  // The line counts of the saved positions, so that a restored position
  // names its lines right.
  std::vector<std::pair<int64_t, int64_t>> marks;
  DxfValueMark largest;
  int64_t refusedLine = 0;  // of a number refused, 0 when none
};
ReaderState g_reader;

void BufferEmpty() {
  ReaderState& r = g_reader;
  r.bufferStart += r.index;
  r.fill = 0;
  r.index = 0;
  r.buffer.fill(0);
}

// Refills the buffer from the file; false at the end of the file or on a
// read error.
bool Refill() {
  ReaderState& r = g_reader;
  if (r.file == platform::kNoFileHandle) return false;
  r.bufferStart += r.fill;
  r.fill = 0;
  r.index = 0;
  size_t done = 0;
  if (platform::FileReadNext(r.file, r.buffer.data(), r.buffer.size(), &done) != 0) return false;
  r.fill = static_cast<int>(done);
  return r.fill > 0;
}

// The next byte without taking it; -1 at the end.
int Peek() {
  ReaderState& r = g_reader;
  if (r.index >= r.fill && !Refill()) return -1;
  return static_cast<unsigned char>(r.buffer[static_cast<size_t>(r.index)]);
}
void Take() { ++g_reader.index; }

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// Takes the line end c already taken as one end of line: a CR LF or LF CR
// pair counts as one.
void LineEndFinish(int c) {
  ++g_reader.linesEnded;
  const int next = Peek();
  if (IsLineEnd(next) && next != c) Take();
}

// Codes whose value is a text, handles and binary chunks included: their
// value line may be empty (an unset handle), and is then an empty value.
bool IsTextCode(int code) {
  return (code >= 0 && code <= 9) || code == 100 || code == 102 || code == 105 ||
         (code >= 300 && code <= 369) || (code >= 390 && code <= 399) ||
         (code >= 410 && code <= 419) || (code >= 480 && code <= 481) ||
         (code >= 999 && code <= 1009);
}

// Codes whose value is a real number: coordinates, distances, angles.
bool IsRealCode(int code) {
  return (code >= 10 && code <= 59) || (code >= 110 && code <= 149) ||
         (code >= 210 && code <= 239) || (code >= 1010 && code <= 1059);
}

void Tell(const char* text) {
  ui::MessageBoxShow(store::ScreenWindow(), text, "", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// A decimal number at the start of text (leading blanks allowed), read as far
// as it goes: sign, digits, a point, digits, an exponent. False when the text
// does not start with one.
bool DecimalRead(const char* text, double* value) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') ++p;
  bool any = p > digits;
  if (*p == '.') {
    ++p;
    const char* fraction = p;
    while (*p >= '0' && *p <= '9') ++p;
    any = any || p > fraction;
  }
  if (!any) return false;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (*e >= '0' && *e <= '9') {
      while (*e >= '0' && *e <= '9') ++e;
      p = e;
    }
  }
  // from_chars takes no leading '+'.
  if (*start == '+') ++start;
  double v = 0.0;
  const auto result = std::from_chars(start, p, v, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small for a double comes to 0, too large to the infinity.
    const char* e = start;
    while (e < p && *e != 'e' && *e != 'E') ++e;
    const bool tiny = e < p && e[1] == '-';
    v = tiny ? 0.0 : HUGE_VAL;
    if (start[0] == '-') v = -v;
  } else if (result.ec != std::errc()) {
    return false;
  }
  *value = v;
  return true;
}

// The code of a code line: a decimal integer after any blanks; 0 when the
// line holds none or one outside 16 bits.
int16_t CodeRead(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long value = 0;
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    any = true;
    if (value > 32768) return 0;
  }
  if (!any) return 0;
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return 0;
  return static_cast<int16_t>(value);
}

void ValueRead(DxfGroup& g) {
  g.real = 0.0f;
  g.integer = 0;
  double v = 0.0;
  if (!DecimalRead(g.text, &v)) return;
  g.real = static_cast<float>(v);
  if (std::fabs(g.real) < kIntegerLimit) g.integer = static_cast<int16_t>(std::trunc(g.real));
}

// Reads the value line of a group: a line whose code wants a number may be
// empty; it is then the value (a blank) unless the lines after it show
// that it is only an empty line before the number, as older writers leave
// them: the next line is then not a code line, or the two next lines both
// read as code lines.
int ValueLineRead(int code, char* line) {
  const int n = DxfLineRead(true, kDxfLineMax, line);
  if (n != 0 || IsTextCode(code)) return n;
  ReaderState& r = g_reader;
  const int64_t at = r.bufferStart + r.index, lines = r.linesEnded;
  char next[kDxfLineMax + 1] = {}, after[kDxfLineMax + 1] = {};
  const int n1 = DxfLineRead(true, kDxfLineMax, next);
  const int n2 = n1 > 0 ? DxfLineRead(true, kDxfLineMax, after) : -1;
  auto codeLike = [](const char* text, int length) {
    if (length <= 0) return false;
    double v = 0;
    const char* p = text;
    while (*p == ' ') ++p;
    if (*p == '+' || *p == '-') ++p;
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') ++p;
    while (*p == ' ') ++p;
    return *p == 0 && DecimalRead(text, &v);
  };
  const bool blankIsValue = n1 < 0 || (codeLike(next, n1) && !codeLike(after, n2));
  int64_t back = at;
  DxfFilePosition(kDxfPositionRestore, &back);
  r.linesEnded = lines;
  if (blankIsValue) return 0;
  std::memset(line, 0, kDxfLineMax + 1);
  return DxfLineRead(false, kDxfLineMax, line);
}

int16_t GroupFailed() {
  ReaderState& r = g_reader;
  if (!r.ended) {
    r.ended = true;
    Tell(ExchangeText("di_read1").c_str());
  }
  r.group.code = -1;
  return -1;
}

// A value no pattern can hold: told with the file and line, and the file
// counts as ended, so the import stops before it stores anything of it.
int16_t NumberRefused(int64_t line) {
  ReaderState& r = g_reader;
  if (!r.ended) {
    r.ended = true;
    r.refusedLine = line;
    Tell(DxfNumberRefusedText(r.path.c_str(), line).c_str());
  }
  r.group.code = -1;
  return -1;
}

}  // namespace

bool DxfNumberUnbounded(const char* text) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == '+' || *p == '-') ++p;
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
  if ((lower(p[0]) == 'n' && lower(p[1]) == 'a' && lower(p[2]) == 'n') ||
      (lower(p[0]) == 'i' && lower(p[1]) == 'n' && lower(p[2]) == 'f'))
    return true;
  double v = 0.0;
  if (!DecimalRead(text, &v)) return false;
  return !std::isfinite(v) || std::fabs(v) > FLT_MAX;
}

std::string DxfNumberRefusedText(const char* path, int64_t line) {
  std::string name = path != nullptr ? path : "";
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  const int shown = static_cast<int>(std::min<int64_t>(line, 2147483647));
  std::string text = name.empty() ? std::string() : name + "\n";
  text += messages::MessageFormatted(ExchangeLine("di_number1", 1), "d", shown);
  for (int k = 2; k <= 4; ++k) {
    const std::string more = ExchangeLine("di_number1", k);
    if (!more.empty()) text += "\n" + more;
  }
  return text;
}

DxfValueMark DxfLargestValue() { return g_reader.largest; }
int64_t DxfRefusedLine() { return g_reader.refusedLine; }
const std::string& DxfFileName() { return g_reader.path; }

const DxfGroup& DxfGroupCurrent() { return g_reader.group; }

int16_t DxfFileOpenClose(int16_t mode, const char* path) {
  ReaderState& r = g_reader;
  BufferEmpty();
  r.bufferStart = 0;
  if (r.file != platform::kNoFileHandle) {
    platform::FileCloseHandle(r.file);
    r.file = platform::kNoFileHandle;
  }
  r.ended = false;
  r.path.clear();
  r.linesEnded = 0;
  r.marks.clear();
  r.largest = DxfValueMark{};
  r.refusedLine = 0;
  if (mode == kDxfRead) {
    if (path == nullptr ||
        platform::FileOpenShared(path, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                                 platform::FileDisposition::OpenExisting, &r.file) != 0) {
      r.file = platform::kNoFileHandle;
      Tell("DXF File Open Error");
      return kDxfOpenFailed;
    }
    r.putBack = false;
    // A binary DXF is refused before a single group is read from it.
    char head[kBinarySentinelBytes] = {};
    size_t done = 0;
    if (platform::FileReadAt(r.file, 0, head, sizeof head, &done) == 0 && done == sizeof head &&
        std::memcmp(head, kBinarySentinel, sizeof head) == 0) {
      platform::FileCloseHandle(r.file);
      r.file = platform::kNoFileHandle;
      Tell(ExchangeText("di_read2").c_str());
      return kDxfBinary;
    }
    r.path = path;
    return kDxfOpened;
  }
  if (mode == kDxfCreate) {
    if (path == nullptr ||
        platform::FileOpenShared(path, platform::FileAccess::ReadWrite,
                                 platform::FileShare::DenyWrite,
                                 platform::FileDisposition::CreateAlways, &r.file) != 0) {
      r.file = platform::kNoFileHandle;
      return 1;
    }
    return 0;
  }
  return 0;
}

bool DxfFileIsOpen() { return g_reader.file != platform::kNoFileHandle; }

int DxfLineRead(bool textExpected, int max, char* buffer) {
  if (max < 0 || max > kDxfLineMax || buffer == nullptr) return -1;
  for (;;) {
    int c = Peek();
    if (c < 0) return -1;
    int k = 0;
    bool lineEnded = false;
    while (c >= 0) {
      Take();
      if (IsLineEnd(c)) {
        LineEndFinish(c);
        lineEnded = true;
        break;
      }
      // The characters past max are passed over to the line's end.
      if (k < max) buffer[k++] = static_cast<char>(c);
      c = Peek();
    }
    buffer[k] = 0;
    (void)lineEnded;
    if (k == 0 && !textExpected) {
      if (c < 0) return -1;
      continue;  // an empty line where a code or a number belongs
    }
    return k;
  }
}

int16_t DxfGroupRead(int16_t* integer, float* real, char* text) {
  ReaderState& r = g_reader;
  DxfGroup& g = r.group;
  if (!r.putBack) {
    if (r.ended) return -1;
    char line[kDxfLineMax + 1] = {};
    g.code = 0;
    if (DxfLineRead(false, kDxfLineMax, line) < 0) return GroupFailed();
    std::memcpy(g.text, line, sizeof line);
    g.code = CodeRead(line);
    std::memset(line, 0, sizeof line);
    if (ValueLineRead(g.code, line) < 0) return GroupFailed();
    const int64_t valueLine = r.linesEnded;  // the value line has been ended
    std::memcpy(g.text, line, sizeof line);
    double v = 0.0;
    if (IsRealCode(g.code)) {
      if (DxfNumberUnbounded(line)) return NumberRefused(valueLine);
      if (DecimalRead(line, &v) && std::fabs(v) > r.largest.magnitude)
        r.largest = {std::fabs(v), valueLine};
    }
    ValueRead(g);
  } else if (g.code < 0) {
    r.putBack = false;
    return -1;
  }
  if (integer != nullptr) *integer = g.integer;
  if (real != nullptr) *real = g.real;
  if (text != nullptr) std::memcpy(text, g.text, sizeof g.text);
  r.putBack = false;
  return g.code;
}

void DxfGroupUnread(int16_t flag) { g_reader.putBack = flag != 0; }

int16_t DxfKeywordMatch(int16_t n, const char* text, std::initializer_list<const char*> keywords) {
  if (text == nullptr) return 0;
  const size_t textLength = std::strlen(text);
  if (n > 0 && textLength < static_cast<size_t>(n)) return 0;
  int16_t number = 0;
  for (const char* keyword : keywords) {
    ++number;
    if (keyword == nullptr || keyword[0] == 0) continue;
    const size_t length = std::strlen(keyword);
    if (n == 0) {
      if (length == textLength && std::memcmp(keyword, text, length) == 0) return number;
      continue;
    }
    if (length < static_cast<size_t>(n)) continue;
    bool same = true;
    for (int16_t i = 0; i < n && same; ++i) {
      auto upper = [](unsigned char c) {
        return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
      };
      same = upper(static_cast<unsigned char>(text[i])) ==
             upper(static_cast<unsigned char>(keyword[i]));
    }
    if (same) return number;
  }
  return 0;
}

int16_t DxfTextSkipTo(const char* keyword) {
  for (;;) {
    if (DxfGroupRead(nullptr, nullptr, nullptr) < 0) return 1;
    if (DxfKeywordMatch(0, g_reader.group.text, {keyword}) == 1) return 0;
  }
}

int16_t DxfSectionSkip() { return DxfTextSkipTo("ENDSEC"); }

int16_t DxfTextSplitAt(const char* text, char separator, char* before, char* after) {
  before[0] = 0;
  after[0] = 0;
  const size_t length = strnlen(text, kDxfLineMax);
  const char* at = static_cast<const char*>(std::memchr(text, separator, length));
  if (at == nullptr) return 0;
  const size_t head = static_cast<size_t>(at - text);
  std::memcpy(before, text, head);
  before[head] = 0;
  const size_t tail = length - head - 1;
  std::memcpy(after, at + 1, tail);
  after[tail] = 0;
  return static_cast<int16_t>(head + 1);
}

void DxfBlanksRemove(char* text) {
  char* out = text;
  for (const char* p = text; *p != 0; ++p)
    if (*p != ' ') *out++ = *p;
  *out = 0;
}

int16_t DxfFilePosition(int16_t mode, int64_t* position) {
  ReaderState& r = g_reader;
  if (r.file == platform::kNoFileHandle || position == nullptr) return 1;
  if (mode == kDxfPositionSave) {
    *position = r.bufferStart + r.index;
    r.marks.emplace_back(*position, r.linesEnded);
    return 0;
  }
  for (auto it = r.marks.rbegin(); it != r.marks.rend(); ++it)
    if (it->first == *position) {
      r.linesEnded = it->second;
      break;
    }
  r.fill = 0;
  r.index = 0;
  r.buffer.fill(0);
  r.bufferStart = *position;
  r.ended = false;
  int64_t at = 0;
  return platform::FileSeek(r.file, *position, platform::SeekFrom::Begin, &at) == 0 ? 0 : 1;
}

void DxfReaderReset() {
  DxfFileOpenClose(kDxfClose, nullptr);
  g_reader = ReaderState{};
}

}  // namespace exchange
