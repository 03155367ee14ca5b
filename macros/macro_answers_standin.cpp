// Stand-in macro lines and playback tokens; see the header.
#include "macros/macro_answers_standin.h"

#include <algorithm>
#include <cstring>

namespace macros {

namespace {

// Keeps the recorded answer lines and the playback text in one record shared by the functions
// below. MacroLineEdit works on the last line, while MacroPlaybackToken moves a read position that
// MacroPlaybackSet puts back to the start.
constexpr size_t kLineMax = 999;

struct MacroAnswers {
  std::vector<std::string> lines;
  std::string playback;
  size_t at = 0;
};

MacroAnswers answers;

}  // namespace

int16_t MacroLineEdit(int16_t mode, const char* text, int16_t length) {
  if (mode == 4 || answers.lines.empty()) answers.lines.emplace_back();
  if (mode == 1 && text && length > 0) {
    std::string& line = answers.lines.back();
    // Text that would pass the limit is refused whole: at 995 bytes, 4 more fit and 5 return 1.
    if (line.size() + static_cast<size_t>(length) > kLineMax) return 1;
    line.append(text, static_cast<size_t>(length));
  }
  return 0;
}

const std::vector<std::string>& MacroLinesRecorded() { return answers.lines; }

void MacroPlaybackSet(const std::string& text) {
  answers.playback = text;
  answers.at = 0;
}

int16_t MacroPlaybackToken(char* out, int16_t size) {
  const std::string& t = answers.playback;
  while (answers.at < t.size() && (t[answers.at] == ' ' || t[answers.at] == '\n')) ++answers.at;
  if (answers.at >= t.size() || size < 1) return -1;
  size_t start = answers.at;
  while (answers.at < t.size() && t[answers.at] != ' ' && t[answers.at] != '\n') ++answers.at;
  // A long token is cut but still passed over entirely: with size 4, "WIDTH" gives "WID" and 3.
  size_t n = std::min(answers.at - start, static_cast<size_t>(size - 1));
  std::memcpy(out, t.data() + start, n);
  out[n] = 0;
  return static_cast<int16_t>(n);
}

void MacroAnswersStandinReset() { answers = MacroAnswers{}; }

}  // namespace macros
