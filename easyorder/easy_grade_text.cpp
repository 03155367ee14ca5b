// The texts of easy-order grading.
#include "easyorder/easy_grade_text.h"

#include <cstdio>
#include <cstring>

#include "easyorder/easy_grade_state.h"
#include "messages/message_text.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {
// Fetches message lines and formats numbers for boxes and labels. Message lines arrive in fixed
// slots of 80 bytes and are cut out by number, and the box call takes its text and title from the
// same key. Labels put one letter before the number text.
constexpr int kLineWidth = 80;
constexpr int kLinesMax = 12;
}  // namespace

std::string EasyGradeLine(const char* key, int n) {
  char lines[kLinesMax * kLineWidth] = {};
  const int got = messages::MessageLinesGet(kCategoryEasyOrder, key, lines, kLineWidth, kLinesMax);
  if (n < 1 || n > got) return "";
  const char* at = lines + (n - 1) * kLineWidth;
  return std::string(at, strnlen(at, kLineWidth));
}

int EasyGradeMessageBox(const char* key, int textLine, int titleLine, unsigned flags) {
  const std::string text = EasyGradeLine(key, textLine);
  const std::string title = EasyGradeLine(key, titleLine);
  return store::Input().MessageBoxShow(text.c_str(), title.c_str(), flags);
}

std::string EasyGradeNumberText(float value) {
  char text[48];
  // Three decimals are printed, then blanks, zeros and a bare point are cut: 12.5 gives "12.500",
  // then "12.5".
  std::snprintf(text, sizeof text, "%-20.3f", static_cast<double>(value));
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // A value such as -0.0004 rounds to "-0.000" and would otherwise show as "-0".
  if (s == "-0") return "0";
  return s;
}

int16_t EasyGradeLabelNumberText(const char* label, float value, char* buffer, int16_t length) {
  if (buffer == nullptr || length < 1) return 0;
  std::string s;
  if (label != nullptr && label[0] != 0) s += label[0];
  s += EasyGradeNumberText(value);
  // One byte is kept for the end byte, so a length of 1 gives an empty text.
  if (s.size() > static_cast<size_t>(length - 1)) s.resize(static_cast<size_t>(length - 1));
  std::memcpy(buffer, s.c_str(), s.size() + 1);
  return static_cast<int16_t>(s.size());
}

}  // namespace easyorder
