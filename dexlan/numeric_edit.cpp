// The numeric edit; see the header.
#include "dexlan/numeric_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dexlan {

namespace ui = platform::ui;

// Converts between text and numbers and filters typing in an edit control. Attach hooks KeyFilter
// into the control; for each character the filter works out the text without the selection, then
// lets the character pass, rejects it, or rewrites the text itself. FloatValue and IntValue parse
// the text, clamp it to the bounds and then drop decimals, so the bounds count on reading as well
// as while typing. Bounds are stored as normalised text, and an empty string means no bound.
// NumberParse writes its result only on success, and callers rely on that to keep their preset
// value.
bool NumberParse(const std::string& text, double* value) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  size_t i = b;
  if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < e && text[i] == '.') {
    ++i;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  // Digits on both sides of the point are counted together, so "5." and ".5" are numbers but "."
  // alone is not.
  if (digits == 0) return false;
  if (i < e && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < e && (text[i] == '+' || text[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < e && text[i] >= '0' && text[i] <= '9') ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (i != e) return false;
  // Only the characters checked above reach strtod, which reads them in the
  // "C" numeric locale the platform keeps.
  const double v = std::strtod(text.substr(b, e - b).c_str(), nullptr);
  // An exponent too large for a double, as in "1e999", comes back as infinity and is refused.
  if (!std::isfinite(v)) return false;
  *value = v;
  return true;
}

std::string NumberText(double value) {
  if (!std::isfinite(value)) return "0";
  char buffer[40];
  // Negative zero compares equal to 0 and is replaced by plain zero, otherwise the text would be
  // "-0".
  std::snprintf(buffer, sizeof buffer, "%.15g", value == 0 ? 0.0 : value);
  std::string s = buffer;
  const size_t e = s.find('e');
  if (e == std::string::npos) return s;
  // "1e-05" is written "1E-5", as the class library writes it.
  std::string mantissa = s.substr(0, e);
  std::string exponent = s.substr(e + 1);
  std::string sign;
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    if (exponent[0] == '-') sign = "-";
    exponent.erase(0, 1);
  }
  // Strips leading zeros but keeps the last digit: "05" becomes "5".
  exponent.erase(0, std::min(exponent.find_first_not_of('0'), exponent.size() - 1));
  return mantissa + "E" + sign + exponent;
}

std::string NumberNormal(const std::string& text) {
  double v = 0;
  return NumberParse(text, &v) ? NumberText(v) : std::string();
}

void QNumericEdit::Attach(ui::FormControl& control) {
  control.kind = ui::FormControlKind::Edit;
  control.text = "0";
  control.rightAligned = true;
  control.inputMethodOff = true;
  control.keyFilter = [this](ui::FormControl& c, char ch) { return KeyFilter(c, ch); };
}

int QNumericEdit::DecimalDigit() const { return std::clamp(m_digits, 0, 16); }
void QNumericEdit::DecimalDigitSet(int digits) { m_digits = std::clamp(digits, 0, 16); }

// Text that is no number removes the bound. The new bound is the one that gives way in a conflict:
// with a minimum of 10, setting a maximum of 5 leaves no maximum and keeps the 10.
void QNumericEdit::MaxValueSet(const std::string& text) {
  double v = 0;
  if (!NumberParse(text, &v)) {
    m_max.clear();
    return;
  }
  m_max = NumberText(v);
  m_min = NumberNormal(m_min);
  double low = 0;
  if (NumberParse(m_min, &low) && v < low) m_max.clear();
}

// Mirror of MaxValueSet: a minimum above the present maximum is dropped, so the order in which the
// two are set decides which one survives.
void QNumericEdit::MinValueSet(const std::string& text) {
  double v = 0;
  if (!NumberParse(text, &v)) {
    m_min.clear();
    return;
  }
  m_min = NumberText(v);
  m_max = NumberNormal(m_max);
  double high = 0;
  if (NumberParse(m_max, &high) && v > high) m_min.clear();
}

void QNumericEdit::TextSet(ui::FormControl& control, const std::string& text) {
  control.text = NumberNormal(text);
  control.selStart = static_cast<int>(control.text.size());
  control.selLength = 0;
}

// A missing bound does not parse and is skipped.
double QNumericEdit::Clamped(double v) const {
  double bound = 0;
  if (NumberParse(m_max, &bound) && v > bound) v = bound;
  if (NumberParse(m_min, &bound) && v < bound) v = bound;
  return v;
}

// Cuts toward zero and never rounds: with two decimals 1.239 gives 1.23 and -1.239 gives -1.23.
// From 1e15 on, 15 significant digits leave no room for decimals, so only the whole part is kept.
double QNumericEdit::Cut(double v) const {
  const int digits = DecimalDigit();
  if (digits == 0 || std::fabs(v) >= 1e15) return std::trunc(v);
  // Cut the decimals of the number as its text shows them: 0.57 is 0.57 on
  // the screen and stays 0.57, where its binary value times 100 is 56.99...
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", v);
  std::string s = buffer;
  // Very small numbers print with an exponent and have no decimals to cut in the text. With two
  // decimals 0.00005 becomes 0.005 after scaling, which truncates to 0.
  if (s.find('e') != std::string::npos) {
    const double m = std::trunc(std::pow(10.0, digits));
    return std::trunc(v * m) / m;
  }
  const size_t point = s.find('.');
  // For "3.14159" and two decimals the point is at 1 and five decimals follow, so the text is
  // shortened to 4 characters, "3.14".
  if (point != std::string::npos && s.size() - point - 1 > static_cast<size_t>(digits))
    s.resize(point + 1 + static_cast<size_t>(digits));
  const double cut = std::strtod(s.c_str(), nullptr);
  // A text cut down to "-0.00" parses as negative zero; plain zero is returned instead.
  return cut == 0 ? 0.0 : cut;
}

// Text that is no number counts as 0 and is then clamped, so an empty edit with a minimum of 1
// reads as 1.
double QNumericEdit::FloatValue(const ui::FormControl& control) const {
  double v = 0;
  if (!NumberParse(control.text, &v)) v = 0;
  return Cut(Clamped(v));
}

void QNumericEdit::FloatValueSet(ui::FormControl& control, double value) const {
  if (!std::isfinite(value)) value = 0;
  TextSet(control, NumberText(Cut(Clamped(value))));
}

int QNumericEdit::IntValue(const ui::FormControl& control) const {
  double v = 0;
  if (!NumberParse(control.text, &v)) v = 0;
  v = std::trunc(Clamped(v));
  // Converting a double outside the int range is undefined, so the value is limited before the
  // cast.
  v = std::clamp(v, static_cast<double>(std::numeric_limits<int32_t>::min()),
                 static_cast<double>(std::numeric_limits<int32_t>::max()));
  return static_cast<int>(v);
}

void QNumericEdit::IntValueSet(ui::FormControl& control, int value) const {
  const double v = std::trunc(Clamped(static_cast<double>(value)));
  char buffer[40];
  // Written without an exponent; TextSet then brings it to the normal form.
  std::snprintf(buffer, sizeof buffer, "%.0f", v);
  TextSet(control, buffer);
}

// Judges the whole text as it would stand after the key. A text that is not yet a number counts as
// zero.
bool QNumericEdit::Acceptable(const std::string& candidate) const {
  double v = 0;
  if (!NumberParse(candidate, &v)) v = 0;
  // Zero is exempt from the minimum, so that "0." can be typed on the way
  // to a number above a positive minimum.
  double bound = 0;
  if (v != 0 && NumberParse(m_min, &bound) && v < bound) return false;
  if (NumberParse(m_max, &bound) && v > bound) return false;
  return true;
}

ui::KeyVerdict QNumericEdit::KeyFilter(ui::FormControl& c, char ch) const {
  using V = ui::KeyVerdict;
  const int size = static_cast<int>(c.text.size());
  // Caret and selection are forced inside the text first, since substr throws on a start past the
  // end.
  const int start = std::clamp(c.selStart, 0, size);
  const int length = std::clamp(c.selLength, 0, size - start);
  const std::string before = c.text.substr(0, static_cast<size_t>(start));
  const std::string after = c.text.substr(static_cast<size_t>(start + length));
  const std::string rest = before + after;
  const int n = static_cast<int>(rest.size());
  // For edits other than plain insertion at the caret: the filter changes text and caret itself
  // and reports the key as used up.
  auto set = [&c](const std::string& text, int caret) {
    c.text = text;
    c.selStart = caret;
    c.selLength = 0;
    return V::Consumed;
  };
  const bool digit = ch >= '0' && ch <= '9';
  // ASCII control codes for copy, backspace, Enter, cut and undo. Paste, 22, is not among them and
  // is rejected on the next line.
  if (ch == 3 || ch == 8 || ch == 13 || ch == 24 || ch == 26) return V::Pass;
  if (!digit && ch != '+' && ch != '-' && ch != '.') return V::Rejected;
  double bound = 0;
  const bool hasMax = NumberParse(m_max, &bound);
  // Copied before the next parse reuses bound. Without a minimum, minValue just repeats this
  // number, so it may be used only together with hasMin.
  const double maxValue = bound;
  const bool hasMin = NumberParse(m_min, &bound);
  const double minValue = bound;
  const bool negative = n > 0 && rest[0] == '-';
  if (ch == '+') {
    if (hasMax && maxValue <= 0) return V::Rejected;
    // Plus removes the minus wherever the caret is: "-12" with the caret at 2 becomes "12" with
    // the caret at 1.
    if (negative) return set(rest.substr(1), start > 0 ? start - 1 : 0);
    return V::Consumed;
  }
  if (ch == '-') {
    if (hasMin && minValue >= 0) return V::Rejected;
    if (n == 0) return V::Pass;
    // Minus goes to the front wherever the caret is, and the caret moves along with its digit.
    if (!negative) return set("-" + rest, start + 1);
    return V::Consumed;
  }
  if (ch == '.') {
    if (DecimalDigit() < 1) return V::Rejected;
    if (n == 0) return set("0.", 2);
    if (rest.find('.') != std::string::npos) return V::Rejected;
    // A leading point gets its zero: before "5" it makes "0.5" with the caret after the point. In
    // front of a minus sign it is refused.
    if (start == 0) return negative ? V::Rejected : set("0." + rest, 2);
    if (start == 1 && negative) return set("-0." + rest.substr(1), 3);
    return V::Pass;
  }
  // A digit.
  if (n == 0) return V::Pass;
  const size_t point = rest.find('.');
  if (DecimalDigit() > 0 && point != std::string::npos) {
    const int p = static_cast<int>(point) + 1;  // counted from 1
    // With two decimals allowed, a digit at the end of "1.25" is refused: p is 2, the caret 4, and
    // n - p already 2.
    if (p < start && n - p >= DecimalDigit()) return V::Rejected;
  }
  const bool minusZero = rest.rfind("-0", 0) == 0;
  if (ch == '0') {
    // Refuses a zero before the minus sign and one that would double a leading zero, as in "00" or
    // "-00".
    if ((start == 0 && negative) || (start == 1 && rest[0] == '0') || (start == 2 && minusZero))
      return V::Rejected;
    return Acceptable(before + "0" + after) ? V::Pass : V::Rejected;
  }
  if (negative) {
    if (start == 0) return V::Rejected;
    if (start == 2 && minusZero) {
      // The digit takes the place of the leading zero: 3 typed after the zero of "-0.5" gives
      // "-3.5".
      const std::string candidate = std::string("-") + ch + after;
      return Acceptable(candidate) ? set(candidate, 2) : V::Rejected;
    }
    return V::Pass;
  }
  if (rest[0] == '0' && start == 1) {
    // Same without a sign: 7 typed into the initial "0" gives "7", not "07".
    const std::string candidate = std::string(1, ch) + after;
    return Acceptable(candidate) ? set(candidate, 1) : V::Rejected;
  }
  return Acceptable(before + ch + after) ? V::Pass : V::Rejected;
}

}  // namespace dexlan
