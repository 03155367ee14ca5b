// Typed coordinates and numbers as the reader and the input steps read them.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/commands/command_reader.h"

namespace shell {
namespace {

struct CoordCase {
  const char* text;
  int16_t result;
  float x, y;    // the point after parsing, from (1, 2)
  float number;  // for result 3
};

TEST(TypedCoordParse, AxisWordsNumbersAndNames) {
  const CoordCase cases[] = {
      {"12.5", 3, 1, 2, 12.5f},  {"-3", 3, 1, 2, -3.0f},
      {"X10", 2, 11, 2, 0},      {"x10", 2, 11, 2, 0},
      {"dy-3", 2, 1, -1, 0},     {"ax3,ay4", 2, 3, 4, 0},
      {"AX 3 AY 4", 2, 3, 4, 0}, {"x1y2", 2, 2, 4, 0},
      {"dx", 1, 1, 2, 0},                             // an axis word without its number is a name
      {"line", 1, 1, 2, 0},      {"l2", 1, 1, 2, 0},  // a name that ends in a digit
      {"xyz5", 1, 1, 2, 0},      {"x5abc", 1, 1, 2, 0},  // must end with a number
      {"5x3", 1, 1, 2, 0},                               // a number before any axis word
      {"x-", 1, 1, 2, 0},                                // a sign alone is no number
      {"+", 1, 1, 2, 0},         {"", 1, 1, 2, 0},
  };
  for (const CoordCase& c : cases) {
    float point[2] = {1.0f, 2.0f};
    float number = 0.0f;
    int16_t result = 0;
    TypedCoordParse(c.text, static_cast<int16_t>(std::strlen(c.text)), point, &number, &result);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_FLOAT_EQ(point[0], c.x) << c.text;
    EXPECT_FLOAT_EQ(point[1], c.y) << c.text;
    if (c.result == 3) {
      EXPECT_FLOAT_EQ(number, c.number) << c.text;
    }
  }
}

TEST(TypedCoordParse, ReadsOnlyTheGivenBytes) {
  // The byte after the letter run lies outside the text: "x" then "5" that
  // the length excludes must not make a coordinate.
  const char text[] = {'x', '5'};
  float point[2] = {0, 0};
  float number = 0;
  int16_t result = 0;
  TypedCoordParse(text, 1, point, &number, &result);
  EXPECT_EQ(result, 1);
  // A long run of letters and digits stays a name without overrunning.
  char longText[200];
  std::memset(longText, 'a', sizeof longText);
  longText[199] = '1';
  TypedCoordParse(longText, 200, point, &number, &result);
  EXPECT_EQ(result, 1);
  std::memset(longText, '1', sizeof longText);
  TypedCoordParse(longText, 200, point, &number, &result);
  EXPECT_EQ(result, 1);
}

}  // namespace
}  // namespace shell
