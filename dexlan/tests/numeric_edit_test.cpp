// The numeric edit: typed keys against its text, caret and bounds (one
// table of cases), and the values it hands out, clamped and cut.
#include "dexlan/numeric_edit.h"

#include <gtest/gtest.h>

#include <string>

namespace dexlan {
namespace {

namespace ui = platform::ui;
using V = ui::KeyVerdict;

struct Edit {
  QNumericEdit edit;
  ui::FormControl control;
  // The maximum goes in first, so the minimum is checked against it. A minimum above the maximum
  // would end up empty, and the case would run without that bound.
  Edit(int digits, const std::string& min, const std::string& max) {
    edit.Attach(control);
    edit.DecimalDigitSet(digits);
    edit.MaxValueSet(max);
    edit.MinValueSet(min);
  }
};

// One row sets up a box, types its keys and states the outcome. An empty min or max means no bound
// on that side.
struct KeyCase {
  const char* what;
  int digits;
  const char* min;
  const char* max;
  const char* text;
  // A length of 0 is a plain caret at selStart. With "1" fully selected, typing 5 gives "5" even
  // under a maximum of 3, so a box can hold text outside its bounds and reading the value still
  // has to clamp.
  int selStart, selLength;
  const char* keys;   // typed one after the other
  const char* text2;  // text afterwards
  // The caret allows for characters the filter adds or removes: a point typed at the start of "5"
  // gives "0.5" with the caret at 2, and dropping the minus of "-2" moves it from 2 to 1.
  int caret;          // caret afterwards
  int rejected;       // keys rejected with a beep
};

// Each case worked out by hand from the filter's rules; "rest" is the text
// with the selection taken out.
const KeyCase kKeyCases[] = {
    {"a whole selection replaced needs no check", 2, "", "3", "1", 0, 1, "5", "5", 1, 0},
    {"a digit beyond the maximum", 2, "", "3", "1", 1, 0, "5", "1", 1, 1},
    {"zero is exempt from the minimum", 3, "0.001", "", "", 0, 0, "0.0", "0.0", 3, 0},
    {"no fourth decimal", 3, "", "", "1.234", 5, 0, "5", "1.234", 5, 1},
    {"a digit before the point checks only the bounds", 3, "", "", "1.234", 0, 0, "9", "91.234", 1,
     0},
    {"no point without decimals", 0, "", "", "12", 2, 0, ".", "12", 2, 1},
    {"no minus above a minimum of 0", 2, "0", "", "2", 0, 0, "-", "2", 0, 1},
    {"plus drops the minus", 2, "", "", "-2", 2, 0, "+", "2", 1, 0},
    {"plus refused under a maximum of 0", 2, "", "0", "-2", 2, 0, "+", "-2", 2, 1},
    {"minus put in front", 2, "", "", "25", 1, 0, "-", "-25", 2, 0},
    {"minus on an empty box goes in", 2, "", "", "", 0, 0, "-", "-", 1, 0},
    {"a point into an empty box", 2, "", "", "", 0, 0, ".", "0.", 2, 0},
    {"a point at the start", 2, "", "", "5", 0, 0, ".", "0.5", 2, 0},
    {"a point after a minus", 2, "", "", "-5", 1, 0, ".", "-0.5", 3, 0},
    {"a point at the start of a negative", 2, "", "", "-5", 0, 0, ".", "-5", 0, 1},
    {"a second point", 2, "", "", "1.5", 1, 0, ".", "1.5", 1, 1},
    {"a digit before a minus", 2, "", "", "-5", 0, 0, "3", "-5", 0, 1},
    {"zero after a leading zero", 2, "", "", "0", 1, 0, "0", "0", 1, 1},
    {"zero after minus zero", 2, "", "", "-0", 2, 0, "0", "-0", 2, 1},
    {"a digit replaces a leading zero", 2, "", "", "0", 1, 0, "7", "7", 1, 0},
    {"a digit replaces the zero of minus zero", 2, "", "", "-0", 2, 0, "7", "-7", 2, 0},
    {"the replaced zero still checks the bounds", 2, "", "5", "0", 1, 0, "7", "0", 1, 1},
    {"inside a negative number a digit goes in", 2, "-9", "", "-5", 2, 0, "3", "-53", 3, 0},
    {"letters and pasting are refused", 2, "", "", "1", 1, 0, "a\x16", "1", 1, 2},
    {"backspace passes", 2, "", "", "12", 2, 0, "\b", "1", 1, 0},
};

TEST(NumericEdit, TypedKeysAgainstTextCaretAndBeep) {
  for (const KeyCase& k : kKeyCases) {
    Edit e(k.digits, k.min, k.max);
    ui::Form form;
    // The vector holds a copy of the attached control, so the text, selection and caret to set and
    // check are the copy's, not those of e.control.
    form.controls.push_back(e.control);
    form.controls.back().name = "edt";
    form.controls.back().text = k.text;
    form.controls.back().selStart = k.selStart;
    form.controls.back().selLength = k.selLength;
    int rejected = 0;
    // Each key meets the text the earlier ones left. Typing "0.0" under a minimum of 0.001 passes
    // through "0" and "0.", which must be let through or no small number could be typed.
    for (const char* p = k.keys; *p != '\0'; ++p)
      rejected += ui::FormCharType(form, "edt", *p) == V::Rejected;
    const ui::FormControl& c = form.controls.back();
    EXPECT_EQ(c.text, k.text2) << k.what;
    EXPECT_EQ(c.selStart, k.caret) << k.what;
    EXPECT_EQ(rejected, k.rejected) << k.what;
  }
}

TEST(NumericEdit, BoundsKeepTheirOrderAndTheirNormalForm) {
  Edit e(2, "5", "");
  // The maximum 1 lies below the minimum 5, so it is not taken.
  e.edit.MaxValueSet("1");
  EXPECT_EQ(e.edit.MaxValue(), "");
  e.edit.MaxValueSet("7.50");
  EXPECT_EQ(e.edit.MaxValue(), "7.5");
  // 8 exceeds the maximum of 7.5. The minimum becomes empty and does not fall back to the earlier
  // 5, so a refused bound also removes the old one.
  e.edit.MinValueSet("8");
  EXPECT_EQ(e.edit.MinValue(), "");
  e.edit.MinValueSet("abc");
  EXPECT_EQ(e.edit.MinValue(), "");
  // The digit count is limited to 16 rather than refused.
  e.edit.DecimalDigitSet(40);
  EXPECT_EQ(e.edit.DecimalDigit(), 16);
}

TEST(NumericEdit, ValuesAreClampedThenCutNotRounded) {
  struct Case {
    int digits;
    const char* min;
    const char* max;
    const char* text;
    double value;
    const char* shown;  // the text after setting Text
  };
  const Case cases[] = {
      {2, "", "", "2.999", 2.99, "2.999"},
      {2, "", "", "0.129", 0.12, "0.129"},
      {2, "", "", "0.57", 0.57, "0.57"},  // the binary 0.57 times 100 is below 57
      {2, "", "", "abc", 0, ""},
      {3, "0.001", "", "abc", 0.001, ""},
      {2, "0.001", "", "abc", 0, ""},  // the minimum itself cut to two decimals
      {3, "0.001", "", "0.0", 0.001, "0"},
      {2, "", "3", "17", 3, "17"},  // set by code: shown unclamped
      {0, "", "", "-2.7", -2, "-2.7"},
      {1, "0.1", "360", "15", 15, "15"},
  };
  for (const Case& c : cases) {
    Edit e(c.digits, c.min, c.max);
    // TextSet is static and knows no digits or bounds, so "17" stays visible under a maximum of 3
    // while FloatValue answers 3.
    QNumericEdit::TextSet(e.control, c.text);
    EXPECT_EQ(e.control.text, c.shown) << c.text;
    EXPECT_DOUBLE_EQ(e.edit.FloatValue(e.control), c.value) << c.text;
  }
  Edit e(3, "0.001", "");
  // Setting a number, unlike setting text, applies the digits and bounds to what is shown:
  // 0.0499999 is cut to 0.049, and 0 is raised to the minimum.
  e.edit.FloatValueSet(e.control, 0.0499999);
  EXPECT_EQ(e.control.text, "0.049");
  e.edit.FloatValueSet(e.control, 0);
  EXPECT_EQ(e.control.text, "0.001");
  e.edit.IntValueSet(e.control, 12);
  EXPECT_EQ(e.control.text, "12");
  EXPECT_EQ(e.edit.IntValue(e.control), 12);
}

TEST(NumericEdit, NumberTextsAsTheClassLibraryWritesThem) {
  EXPECT_EQ(NumberText(0.05), "0.05");
  EXPECT_EQ(NumberText(10), "10");
  EXPECT_EQ(NumberText(1e-5), "1E-5");
  // The sign of a negative zero is dropped from the text.
  EXPECT_EQ(NumberText(-0.0), "0");
  double v = 0;
  EXPECT_TRUE(NumberParse(" 1.5e2 ", &v));
  EXPECT_EQ(v, 150);
  // The C function strtod would accept "0x10", "inf" and "nan", and would read "1e" as 1 with a
  // rest, so the parser has to be stricter than that.
  for (const char* bad : {"", "-", ".", "1..2", "0x10", "inf", "nan", "1e"})
    EXPECT_FALSE(NumberParse(bad, &v)) << bad;
  // A trailing point is accepted, unlike a lone one, because "0." is what the box holds after a
  // point is typed into it while empty.
  EXPECT_TRUE(NumberParse("0.", &v));
}

}  // namespace
}  // namespace dexlan
