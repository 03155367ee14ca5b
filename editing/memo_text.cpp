// Memo layout (see memo_text.h): line splitting and extraction, the place of
// each line, breaking a memo into single-line texts, and making a memo in a
// box.
#include "editing/memo_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/stroke_font.h"
#include "files/size_table_standin.h"
#include "geometry/value_access.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/value_constructors.h"
#include "store/value_lists.h"

namespace editing {

namespace {

constexpr int kTextBytesMax = 255;
constexpr int kFontNameMax = 31;
constexpr double kDegree = 0.0174533;  // degrees to radians, as every memo is laid out
constexpr float kBoxMin = 0.1f;        // a box side below this is no box
constexpr int kSizeNameWidth = 6;

// Short positions of a text element.
constexpr int kShortVertical = 0;
constexpr int kShortFontLength = 1;
constexpr int kShortVAlign = 3;
constexpr int kShortLength = 4;
// Float positions.
constexpr int kFloatLinePitch = 5;
constexpr int kFloatAngle = 7;

// The characters lie packed two to a short straight after the fixed shorts. The pointer is good
// only as long as the array it was taken from.
const char* TextOf(const int16_t* shorts) {
  return reinterpret_cast<const char*>(shorts + kTextShorts);
}

// Holds a stored length within 0 to 255, since the callers use it to bound reads and copies.
int16_t TextLength(const int16_t* shorts) {
  return static_cast<int16_t>(std::clamp<int>(shorts[kShortLength], 0, kTextBytesMax));
}

// A length outside 1 to 31 counts as no font name, so nothing is copied for it.
int16_t FontLength(const int16_t* shorts) {
  const int16_t n = shorts[kShortFontLength];
  return n >= 1 && n <= kFontNameMax ? n : 0;
}

// The text with every "&" replaced by the name of the current grading size
// (trailing blanks cut); at most 254 bytes, as the text drawing expands it.
std::string SizeNameExpanded(const char* text, int length) {
  std::string name;
  const int16_t size = display::DrawAttrsCurrent().size;
  // Outside 1 to 100 there is no table entry; the name stays empty and each "&" simply drops out.
  if (size >= 1 && size <= 100) {
    const char* n = files::SizeCodeTableCurrent().names[size - 1];
    // Takes the fixed width of six bytes, so the name needs no closing zero; blanks and zeros at
    // its end are cut afterwards.
    name.assign(n, kSizeNameWidth);
    while (!name.empty() && (name.back() == ' ' || name.back() == 0)) name.pop_back();
  }
  constexpr size_t kExpandedMax = 254;
  std::string out;
  for (int i = 0; i < length; ++i) {
    if (text[i] == '&') {
      // A name goes in whole or not at all. With 250 bytes written a name of six is dropped, while
      // single characters after it may still fill up to 254.
      if (out.size() + name.size() <= kExpandedMax) out += name;
    } else if (out.size() < kExpandedMax) {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Counts characters per line and returns the longest count. "AB", a line feed, "CDE" and a final
// line feed give two lines with counts 2 and 3, and 3 as the answer. An empty text gives no lines.
// `counts` must have room for maxLines entries.
int16_t MemoTextLinesSplit(const char* text, int16_t length, int16_t* lineCount, int16_t* counts,
                           int16_t maxLines) {
  int16_t lines = 1, longest = 0;
  counts[0] = 0;
  int32_t position = 0;
  int16_t flag = 0;
  while (position < length && lines < maxLines) {
    const int32_t start = position;
    // Moves `position` past a whole character, so one of two bytes counts once.
    int32_t code = display::SjisCharNext(text, &position, length);
    if (code == -1) break;
    display::SjisVerticalForm(&code, &flag);
    const char first = text[start];
    if (first == '\n') {
      longest = std::max(longest, counts[lines - 1]);
      ++lines;
      counts[lines - 1] = 0;
    } else if (first != '\r' && flag != 1) {
      ++counts[lines - 1];
    }
  }
  longest = std::max(longest, counts[lines - 1]);
  // A final line feed opens no line of its own.
  if (counts[lines - 1] == 0) --lines;
  *lineCount = lines;
  return longest;
}

// Copies line n, counted from 1, without its carriage returns. It may work byte by byte because
// the second byte of a Shift-JIS character is never as low as a line feed or carriage return. A
// line number past the end gives 0 bytes.
int16_t MemoLineExtract(const char* text, int16_t length, int16_t n, char* out, int16_t outSize) {
  int16_t line = 1, copied = 0;
  for (int16_t i = 0; i < length && line <= n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c != '\r' && line == n && copied < outSize) {
      out[copied++] = c;
    }
  }
  // The closing zero is written only if there is room, so a caller needing one must keep a spare
  // byte beyond outSize.
  if (copied < outSize) out[copied] = 0;
  return copied;
}

int16_t MemoTextLineCount(const int16_t* shorts) {
  int16_t lines = 0;
  int16_t counts[kMemoLinesMax] = {};
  MemoTextLinesSplit(TextOf(shorts), TextLength(shorts), &lines, counts, kMemoLinesMax);
  return lines;
}

// Writes line n as a text record of its own: the memo's fixed values, the bytes of that line, the
// font name behind them, and an anchor moved to the line's place.
int16_t MemoTextLineLayout(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                           int16_t* outShorts) {
  std::copy(floats, floats + kTextFloats, outFloats);
  std::copy(shorts, shorts + kTextShorts, outShorts);
  const int16_t length = TextLength(shorts);
  char line[kTextBytesMax + 1] = {};
  // One byte less than the buffer holds is offered, so the line always keeps a closing zero.
  const int16_t bytes = MemoLineExtract(TextOf(shorts), length, n, line, kTextBytesMax);
  char* text = reinterpret_cast<char*>(outShorts + kTextShorts);
  std::memcpy(text, line, static_cast<size_t>(bytes));
  // Fills the unused half of the last short when the line has an odd number of bytes.
  if (bytes % 2 == 1) text[bytes] = 0;
  outShorts[kShortLength] = bytes;
  // The font name follows the text, as in the memo.
  const int16_t font = FontLength(shorts);
  // The font name starts on a whole short: after 5 bytes of text it begins at byte 6. The same
  // rounding finds it in the memo, there with the length of the whole text.
  std::memcpy(text + 2 * ((bytes + 1) / 2), TextOf(shorts) + 2 * ((length + 1) / 2),
              static_cast<size_t>(font));
  outShorts[kShortFontLength] = font;

  int16_t lines = 0;
  int16_t counts[kMemoLinesMax] = {};
  MemoTextLinesSplit(TextOf(shorts), length, &lines, counts, kMemoLinesMax);
  const double a = floats[kFloatAngle], p = floats[kFloatLinePitch];
  const double v = shorts[kShortVAlign];
  const double across = (a + 90.0) * kDegree;
  // The first line lies from the anchor across the text direction; the
  // others follow one line pitch apart the other way.
  const double s = (3.0 - v) * (lines - 1) * p * 0.5;
  // With three lines, pitch 10, angle 0 and vertical alignment 1, s is 20, so the lines lie 20, 10
  // and 0 above the anchor. Alignment 3 makes s zero and they lie at 0, -10 and -20; alignment 2
  // centres them on the anchor.
  const double x1 = floats[0] + std::cos(across) * s, y1 = floats[1] + std::sin(across) * s;
  outFloats[0] = static_cast<float>(x1 - std::cos(across) * (n - 1) * p);
  outFloats[1] = static_cast<float>(y1 - std::sin(across) * (n - 1) * p);
  return bytes;
}

// Stores each line of text element n as an element of its own with the memo's attributes and
// returns how many were stored. The memo itself is not removed here. Anything but a text, or a
// memo of fewer than two lines, gives 0.
int16_t MemoElementLinesStore(int16_t n) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  if (store::ElementGet(1, n, &kind, attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != store::kKindText)
    return 0;
  // The memo's record is kept aside: every store refills the buffers.
  float floats[kTextFloats];
  std::copy(sc.rec, sc.rec + kTextFloats, floats);
  int16_t shorts[store::kElementAuxShorts];
  std::copy(sc.aux, sc.aux + store::kElementAuxShorts, shorts);
  const int16_t lines = MemoTextLineCount(shorts);
  if (lines < 2) return 0;
  int16_t stored = 0;
  for (int16_t line = 1; line <= lines; ++line) {
    // Full-sized, zeroed records for each line, so nothing of a longer line before it remains in
    // them.
    float lineFloats[store::kElementRecFloats] = {};
    int16_t lineShorts[store::kElementAuxShorts] = {};
    MemoTextLineLayout(floats, shorts, line, lineFloats, lineShorts);
    if (lineShorts[kShortLength] == 0) continue;  // an empty line makes no text
    int16_t made = 0;
    // The first failed store ends the work; lines stored before it stay and are counted in the
    // answer.
    if (store::ElementStore(1, store::kKindText, attrs, lineFloats, lineShorts, &made) != 0 ||
        made == 0)
      break;
    ++stored;
  }
  return stored;
}

// Fits the text into the box between two corners. Mode 2 keeps it horizontal and takes missing
// sides from the text settings, mode 3 makes it vertical, and other modes go by the shape of the
// box. Unusable corners, text or box give the empty value.
store::ValueHandle MemoElementMake(int16_t mode, store::ValueHandle cornerA,
                                   store::ValueHandle cornerB, store::ValueHandle text) {
  geometry::PointF a, b;
  if (!geometry::ValuePointGet(cornerA, a) || !geometry::ValuePointGet(cornerB, b))
    return store::ValueEmpty();
  const float ax = a.x, ay = a.y, bx = b.x, by = b.y;
  char typed[256] = {};
  int16_t typedLength = 0;
  if (store::ValueStringGet(text, typed, typedLength) != 0 || typedLength < 1)
    return store::ValueEmpty();

  // Measured with the size names in; made of the text as typed.
  const std::string measured = SizeNameExpanded(typed, typedLength);
  int16_t lines = 0;
  int16_t counts[kMemoLinesMax] = {};
  const int16_t longest = MemoTextLinesSplit(measured.data(), static_cast<int16_t>(measured.size()),
                                             &lines, counts, kMemoLinesMax);
  // Without a character or a line the divisions below would be by zero.
  if (longest == 0 || lines == 0) return store::ValueEmpty();

  // The memo sets the text settings for itself only.
  int16_t savedShorts[4];
  float savedReals[7];
  // From here to the restoring calls at the end there must be no early return, or the memo's
  // settings would stay in force.
  display::TextSettingsAccess(-1, savedShorts);
  display::TextSettingsAccess(-2, savedReals);
  const display::TextSettings current = display::TextSettingsCurrent();

  // Sorted, so the corners may be given in either order.
  double x1 = std::min(ax, bx), x2 = std::max(ax, bx);
  double y1 = std::min(ay, by), y2 = std::max(ay, by);
  double w = x2 - x1, h = y2 - y1;
  // A box 60 by 20 with two lines of at most ten characters gives a character pitch of 6 and a
  // line height of 10; the smaller, 6, becomes the size.
  double cw = w / longest, lh = h / lines;
  double size = std::min(lh, cw), width = size;
  bool vertical = false;
  if (mode == 2) {
    // A flat box takes its height from the current settings and grows from the picked place by the
    // alignment: upwards for 1, half each way for 2, downwards otherwise. Two lines of height 5
    // picked at y = 0 with alignment 1 run from 0 to 10.
    if (h < kBoxMin) {
      size = lh = current.height;
      h = lines * current.height;
      if (current.vAlign == 1) y2 += h;
      if (current.vAlign == 2) y2 += h / 2;
      y1 = y2 - h;
    }
    // The same for a narrow box, which grows to the right for alignment 1, both ways for 2 and to
    // the left for 3.
    if (w < kBoxMin) {
      width = size;
      cw = current.pitch;
      w = longest * cw;
      if (current.hAlign == 2) x1 -= w / 2;
      if (current.hAlign == 3) x1 -= w;
      x2 = x1 + w;
    }
  } else {
    // A square box counts as vertical, as only a width greater than the height makes the text
    // horizontal.
    vertical = mode == 3 || !(w > h);
  }

  store::ValueHandle made = store::ValueEmpty();
  if (h >= kBoxMin && w >= kBoxMin) {
    // The anchor goes to the side or middle that the current alignment refers to, so that the text
    // fills the box.
    const double anchorX = current.hAlign == 1 ? x1 : current.hAlign == 2 ? (x1 + x2) / 2 : x2;
    const double anchorY = current.vAlign == 1 ? y1 : current.vAlign == 2 ? (y1 + y2) / 2 : y2;
    if (vertical) {
      // In vertical text the characters run down the height and the lines stand side by side, so
      // the two sides change roles. A box 20 by 60 gives the pitch 6 and line height 10 of the
      // example above.
      cw = h / longest;
      lh = w / lines;
      size = std::min(lh, cw);
      width = size;
    }
    float reals[7] = {static_cast<float>(size),
                      static_cast<float>(width),
                      static_cast<float>(cw),
                      static_cast<float>(lh),
                      0.0f,
                      0.0f,
                      0.0f};
    // Only the direction is replaced; the other three settings keep their saved values, on which
    // the anchor was based.
    int16_t shortsNow[4] = {static_cast<int16_t>(vertical ? 1 : 0), savedShorts[1], savedShorts[2],
                            savedShorts[3]};
    display::TextSettingsAccess(-4, reals);
    display::TextSettingsAccess(-3, shortsNow);
    const store::ValueHandle anchor =
        store::PointValueMake(static_cast<float>(anchorX), static_cast<float>(anchorY));
    made = store::TextValueMake(text, anchor, store::ValueEmpty());
  }
  // Reached whether or not a text was made, so the caller's settings come back in both cases.
  display::TextSettingsAccess(-3, savedShorts);
  display::TextSettingsAccess(-4, savedReals);
  return made;
}

}  // namespace editing
