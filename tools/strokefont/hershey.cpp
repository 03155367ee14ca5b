// Reading Hershey ".jhf" font files (see hershey.h).
//
// A record: a 5-character glyph number, a 3-character count of coordinate
// pairs, then the pairs as two characters each, a coordinate being the
// character's code less that of 'R'.  The first pair holds the left and right
// bounds; the pair " R" lifts the pen.  Long records may go on over several
// lines.  Hershey's y grows downwards: capitals span -12..9, the base line
// is 9 and descenders reach 16.
#include "tools/strokefont/hershey.h"

#include <cstdlib>

namespace strokefont {

namespace {

constexpr double kScale = 0.5;    // grid units per Hershey unit
constexpr double kBaseRow = 4.0;  // grid row of the base line
constexpr double kBaseY = 9.0;    // Hershey y of the base line
constexpr double kCentreColumn = 7.0;
constexpr int kAsciiFirst = 0x20;
constexpr int kAsciiCount = 96;

Pt GridPoint(int hx, int hy) {
  return Pt{kCentreColumn + hx * kScale, kBaseRow + (kBaseY - hy) * kScale};
}

}  // namespace

bool HersheyParse(const std::string& text, std::map<int, std::vector<Polyline>>* glyphs,
                  std::string* error) {
  size_t at = 0;
  // The next character of the record, skipping line breaks inside it.
  const auto next = [&text, &at](char* c) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (at >= text.size()) return false;
    *c = text[at++];
    return true;
  };
  for (int n = 0; n < kAsciiCount; ++n) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (at + 8 > text.size()) {
      if (n == 0) {
        *error = "no glyph records";
        return false;
      }
      break;  // fewer glyphs than characters: the rest stay missing
    }
    const int pairs = std::atoi(text.substr(at + 5, 3).c_str());
    at += 8;
    if (pairs < 1) {
      *error = "glyph record " + std::to_string(n + 1) + " has no bounds";
      return false;
    }
    std::vector<Polyline> strokes;
    Polyline current;
    for (int i = 0; i < pairs; ++i) {
      char cx = 0, cy = 0;
      if (!next(&cx) || !next(&cy)) {
        *error = "glyph record " + std::to_string(n + 1) + " is cut short";
        return false;
      }
      if (i == 0) continue;  // left and right bounds: glyphs are centred instead
      if (cx == ' ' && cy == 'R') {
        if (!current.empty()) strokes.push_back(std::move(current));
        current.clear();
        continue;
      }
      current.push_back(GridPoint(cx - 'R', cy - 'R'));
    }
    if (!current.empty()) strokes.push_back(std::move(current));
    (*glyphs)[kAsciiFirst + n] = std::move(strokes);
  }
  return true;
}

}  // namespace strokefont
