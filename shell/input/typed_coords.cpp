// Typed coordinates and numbers: "12.5", "x10", "DY-3", "ax3,ay4". The axis
// words name an absolute coordinate (ax, ay) or a step from the caller's
// last point (x, y, dx, dy); anything else typed is a command name.
#include <cstring>

#include "shell/commands/command_reader.h"
#include "store/files/bytes.h"

namespace shell {

namespace {

bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-'; }

// 1 ax, 2 ay, 3 x, 4 y, 5 dx, 6 dy; 0 when the word is none of them. The
// word is compared with its blank over its own length and one more byte, so
// only words of one or two letters can match.
int AxisOf(const char* word, int length) {
  static const char kWords[12][4] = {"ax ", "ay ", "x  ", "y  ", "dx ", "dy ",
                                     "AX ", "AY ", "X  ", "Y  ", "DX ", "DY "};
  if (length < 1 || length > 2) return 0;
  char padded[3] = {word[0], length > 1 ? word[1] : ' ', ' '};
  for (int i = 0; i < 12; ++i)
    if (std::memcmp(padded, kWords[i], static_cast<std::size_t>(length) + 1) == 0) return i % 6 + 1;
  return 0;
}

// A number run of signs and dots alone holds no number.
bool HasDigit(const char* run, int length) {
  for (int i = 0; i < length; ++i)
    if (run[i] >= '0' && run[i] <= '9') return true;
  return false;
}

}  // namespace

int16_t TypedCoordParse(const char* text, int16_t length, float point[2], float* number,
                        int16_t* result) {
  *result = 1;
  if (!text || length <= 0) return 0;
  if (length == 1 && (text[0] == '+' || text[0] == '-')) return 0;

  struct Pair {
    int axis;
    float value;
  };
  Pair pairs[kReaderLineMax + 1];
  int pairCount = 0;
  char word[kReaderLineMax + 1];
  int wordLength = 0;
  char digits[21];  // TextToNumber takes at most 20 bytes
  int digitLength = 0;
  int axis = 0;  // the axis waiting for its number
  bool anyAxis = false;
  bool inNumber = false;  // the last byte read was a number character

  auto takeNumber = [&]() -> bool {
    if (!HasDigit(digits, digitLength)) return false;
    int16_t whole = 0;
    float value = 0.0f;
    if (store::TextToNumber(digits, 1, static_cast<int16_t>(digitLength), &whole, &value) != 0)
      return false;
    if (pairCount >= kReaderLineMax) return false;
    pairs[pairCount++] = Pair{axis, value};
    axis = 0;
    digitLength = 0;
    return true;
  };

  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ' ' || c == ',') continue;
    if (IsNumberChar(c)) {
      if (!inNumber && wordLength > 0) {
        axis = AxisOf(word, wordLength);
        if (axis == 0) return 0;
        anyAxis = true;
        wordLength = 0;
      }
      if (digitLength >= 20) return 0;  // too long for a number: a name
      digits[digitLength++] = c;
      inNumber = true;
    } else {
      if (inNumber) {
        // A number before any axis word, or one made of signs alone,
        // does not make a coordinate.
        if (!anyAxis || !takeNumber()) return 0;
        inNumber = false;
      }
      if (wordLength >= kReaderLineMax) return 0;
      word[wordLength++] = c;
    }
  }
  if (!inNumber) return 0;
  if (!anyAxis) {
    int16_t whole = 0;
    float value = 0.0f;
    if (!HasDigit(digits, digitLength) ||
        store::TextToNumber(digits, 1, static_cast<int16_t>(digitLength), &whole, &value) != 0)
      return 0;
    *number = value;
    *result = 3;
    return 0;
  }
  if (!takeNumber()) return 0;
  for (int i = 0; i < pairCount; ++i) {
    switch (pairs[i].axis) {
      case 1: point[0] = pairs[i].value; break;
      case 2: point[1] = pairs[i].value; break;
      case 3:
      case 5: point[0] += pairs[i].value; break;
      case 4:
      case 6: point[1] += pairs[i].value; break;
      default: break;
    }
  }
  *result = 2;
  return 0;
}

}  // namespace shell
