// The line rules of memo texts (see memo_lines.h).
#include "editing/text/memo_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw/stroke_font.h"

namespace editing {

namespace {

// Cuts a text at its line feeds, either to count the characters of its lines or to take out the
// bytes of one, and builds from both the record of a single memo line. Splitting and extracting
// must agree on what ends a line, since the layout takes its line count from the one and its text
// from the other. Nothing is kept between calls.
constexpr char kLineFeed = 10;
constexpr char kCarriageReturn = 13;
// Degrees to radians as the line placement has always used it.
constexpr double kDegree = 0.0174533;

// The text of a text element's short part, its length bounded by the record.
const char* ElementText(const int16_t* shorts, int32_t* length) {
  *length = std::clamp<int32_t>(shorts[4], 0, kMemoTextMax);
  return reinterpret_cast<const char*>(shorts + 5);
}

}  // namespace

int16_t MemoTextLinesSplit(const char* text, int32_t length, int16_t* lineCount, int16_t* counts,
                           int16_t maxLines) {
  *lineCount = 0;
  if (counts == nullptr || maxLines < 1) return 0;
  int16_t lines = 1;
  counts[0] = 0;
  int16_t longest = 0;
  int32_t position = 0;
  int16_t flag = 0;
  while (text != nullptr && position < length && lines < maxLines) {
    const int32_t start = position;
    int32_t code = display::SjisCharNext(text, &position, length);
    if (code == -1) break;
    display::SjisVerticalForm(&code, &flag);
    const char first = text[start];
    if (first == kLineFeed) {
      longest = std::max(longest, counts[lines - 1]);
      ++lines;
      counts[lines - 1] = 0;
    } else if (first != kCarriageReturn && (flag == 0 || flag == -1)) {
      ++counts[lines - 1];
    }
  }
  longest = std::max(longest, counts[lines - 1]);
  if (counts[lines - 1] == 0) --lines;
  *lineCount = lines;
  return longest;
}

int16_t MemoLineExtract(const char* text, int32_t length, int16_t n, char* out, int32_t outSize) {
  int16_t line = 1;
  int32_t copied = 0;
  // Going byte by byte is enough here, because the second byte of a Shift-JIS character is never
  // 10 or 13.
  for (int32_t i = 0; text != nullptr && i < length && line <= n; ++i) {
    const char b = text[i];
    if (b == kLineFeed) {
      ++line;
      continue;
    }
    if (b == kCarriageReturn || line != n) continue;
    if (out != nullptr && copied < outSize) out[copied++] = b;
  }
  if (out != nullptr && copied < outSize) out[copied] = 0;
  return static_cast<int16_t>(copied);
}

int16_t MemoTextLineCount(const int16_t* shorts) {
  int32_t length = 0;
  const char* text = ElementText(shorts, &length);
  int16_t counts[kMemoLinesMax];
  int16_t lines = 0;
  MemoTextLinesSplit(text, length, &lines, counts, kMemoLinesMax);
  return lines;
}

int16_t MemoTextLineLayout(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                           int16_t* outShorts) {
  std::copy(floats, floats + kMemoFloats, outFloats);
  std::copy(shorts, shorts + 5, outShorts);
  int32_t length = 0;
  const char* text = ElementText(shorts, &length);
  int16_t face = shorts[1];
  if (face < 0 || face > kMemoFaceMax) face = 0;
  const char* faceName = text + 2 * ((length + 1) / 2);

  char* outText = reinterpret_cast<char*>(outShorts + 5);
  const int16_t bytes = MemoLineExtract(text, length, n, outText, kMemoTextMax);
  outShorts[4] = bytes;
  outShorts[1] = face;
  // A line of 255 bytes leaves the extraction no room for its zero, so the padding byte is set
  // here; the font name then starts at byte 256.
  if (bytes % 2 != 0) outText[bytes] = 0;
  std::memcpy(outText + 2 * ((bytes + 1) / 2), faceName, static_cast<size_t>(face));

  int16_t counts[kMemoLinesMax];
  int16_t lines = 0;
  MemoTextLinesSplit(text, length, &lines, counts, kMemoLinesMax);
  const double a = floats[7], p = floats[5], v = shorts[3];
  const double s = (3.0 - v) * (lines - 1) * p * 0.5;
  const double ux = std::cos((a + 90.0) * kDegree), uy = std::sin((a + 90.0) * kDegree);
  const double x1 = floats[0] + ux * s, y1 = floats[1] + uy * s;
  outFloats[0] = static_cast<float>(x1 - ux * (n - 1) * p);
  outFloats[1] = static_cast<float>(y1 - uy * (n - 1) * p);
  return bytes;
}

}  // namespace editing
