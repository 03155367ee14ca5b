// QNumericEdit: a right-aligned edit that takes only numbers, keeps them
// inside a minimum and a maximum while they are typed, and hands them out
// clamped and cut to a number of decimals.  The text lives in the form's
// control; the edit's own properties live here, and the control's key filter
// reaches them.
#pragma once

#include <string>

#include "platform/ui/form.h"

namespace dexlan {

// The class library's text-to-number conversion: optional blanks, sign,
// digits with one decimal point, an exponent; false for anything else.
bool NumberParse(const std::string& text, double* value);
// The class library's general number text: the shortest form with up to 15
// significant digits ("0.05", "10", "1E-5").
std::string NumberText(double value);
// The normal form of a number text: "" when it is not a number.
std::string NumberNormal(const std::string& text);

class QNumericEdit {
 public:
  // Makes the control a numeric edit: text "0", two decimals, no bounds,
  // flush right, the input method off.  The control's key filter refers to
  // this object, which must outlive the form's run.
  void Attach(platform::ui::FormControl& control);

  int DecimalDigit() const;
  void DecimalDigitSet(int digits);
  std::string MaxValue() const { return m_max; }
  std::string MinValue() const { return m_min; }
  void MaxValueSet(const std::string& text);
  void MinValueSet(const std::string& text);

  // Stores the normal form of the text ("" for a non-number), unclamped.
  static void TextSet(platform::ui::FormControl& control, const std::string& text);
  double FloatValue(const platform::ui::FormControl& control) const;
  void FloatValueSet(platform::ui::FormControl& control, double value) const;
  int IntValue(const platform::ui::FormControl& control) const;
  void IntValueSet(platform::ui::FormControl& control, int value) const;

  // The key filter: one typed character against the control's text, caret
  // and selection.
  platform::ui::KeyVerdict KeyFilter(platform::ui::FormControl& control, char ch) const;

 private:
  double Clamped(double v) const;
  double Cut(double v) const;
  bool Acceptable(const std::string& candidate) const;
  int m_digits = 2;
  std::string m_max;
  std::string m_min;
};

}  // namespace dexlan
