// Numbers written for the prompt line and read back from typed text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/input/input_steps.h"

namespace shell {
namespace {

TEST(NumberTextFormat, WritesWithoutTrailingZeros) {
  struct Case {
    int16_t mode;
    float value;
    const char* text;
  } cases[] = {
      {2, 12.5f, "12.5"},  {2, 0.0f, "0"},   {2, -0.25f, "-0.25"},
      {3, 0.5f, "0.5"},    {2, 3.0f, "3"},   {4, 100.0f, "100"},
      {4, 2.345f, "2.35"}, {2, 10.0f, "10"}, {2, -1e6f, "-1000000"},
  };
  for (const Case& c : cases) {
    char text[24];
    std::memset(text, 'x', sizeof text);
    int16_t length = -1;
    float v = c.value;
    ASSERT_EQ(NumberTextFormat(c.mode, &v, text, &length), 0) << c.text;
    EXPECT_EQ(std::string(text, static_cast<size_t>(length)), c.text);
    EXPECT_EQ(text[length], ' ') << c.text;
  }
}

TEST(NumberTextFormat, NumbersTooLongOrUnknownModesAreRefused) {
  char text[24] = {};
  int16_t length = 7;
  float huge = 1e30f;
  EXPECT_EQ(NumberTextFormat(2, &huge, text, &length), 1);  // would be cut into another number
  EXPECT_EQ(length, 7);
  float v = 1.0f;
  EXPECT_EQ(NumberTextFormat(9, &v, text, &length), 1);
}

TEST(NumberTextFormat, ReadsTypedText) {
  struct Case {
    const char* text;
    int16_t length;
    int16_t status;
    float value;
  } cases[] = {
      {"", 0, 0, 0.0f},
      {"abc", 3, 1, 0.0f},
      {"12.5", 4, 0, 12.5f},
      {"12.5", 2, 0, 12.0f},  // only the given bytes
      {"-3e2", 4, 0, -300.0f},
      {"1.000000000000000000000009", 26, 0, 1.0f},  // long input read up to the bound
      {"7", -4, 1, 0.0f},
      // No value a drawing can hold: refused, the value left at 0.
      {"inf", 3, 1, 0.0f},
      {"-infinity", 9, 1, 0.0f},
      {"nan", 3, 1, 0.0f},
      {"1e60", 4, 1, 0.0f},
      {"-3.5e38", 7, 1, 0.0f},
      {"3.4e38", 6, 0, 3.4e38f},  // the largest float's neighbourhood still fits
  };
  for (const Case& c : cases) {
    char text[32] = {};
    std::memcpy(text, c.text, std::strlen(c.text));
    float v = 99.0f;
    int16_t length = c.length;
    EXPECT_EQ(NumberTextFormat(1, &v, text, &length), c.status) << c.text;
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
  }
}

}  // namespace
}  // namespace shell
