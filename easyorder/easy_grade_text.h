// The texts of easy-order grading: the lines of its message keys, its
// boxes and the number texts of labels and point names.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

// Line n (1-based) of an easy-order message key; "" when it has none.
std::string EasyGradeLine(const char* key, int n);
// A box over the main window with line `textLine` of the key as its text
// and line `titleLine` as its title; the button's answer.
int EasyGradeMessageBox(const char* key, int textLine, int titleLine, unsigned flags);
// A number without trailing zeros and without a trailing decimal point.
std::string EasyGradeNumberText(float value);
// The first character of label followed by the number text of value into
// buffer (at most length - 1 bytes); its length. "p" and 9001 give "p9001".
int16_t EasyGradeLabelNumberText(const char* label, float value, char* buffer, int16_t length);

}  // namespace easyorder
