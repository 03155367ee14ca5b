// The pointer's axis lock and child programs started from an argument vector.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "shell/hooks/child_programs.h"
#include "shell/tests/table_fixture.h"

namespace shell {
namespace {

TEST(AxisLock, HorizontalVerticalAndDiagonalAroundTheAnchor) {
  struct Case {
    int16_t x, y, lockedX, lockedY;
  };
  const Case cases[] = {
      {200, 140, 200, 100},  // flat: horizontal
      {120, 200, 100, 200},  // steep: vertical
      {150, 140, 150, 150},  // between: diagonal, downwards on screen
      {150, 60, 150, 50},    // diagonal upwards
      {100, 180, 100, 180},  // straight above: vertical
      {60, 110, 60, 100},    // to the left, flat
      {60, 120, 60, 140},    // to the left, between: diagonal
  };
  const int16_t anchor[2] = {100, 100};
  for (const Case& c : cases) {
    int16_t p[2] = {c.x, c.y};
    AxisLockPoint(anchor, p);
    EXPECT_EQ(p[0], c.lockedX) << c.x << "," << c.y;
    EXPECT_EQ(p[1], c.lockedY) << c.x << "," << c.y;
  }
}

TEST(AxisLock, ModeZeroStoresTheAnchorAndModeOneNeedsShiftInAPointStep) {
  ChildProgramsReset();
  int16_t p[2] = {30, 40};
  EXPECT_EQ(CursorAxisSnap(0, p), 0);
  int16_t anchor[2] = {};
  CursorAnchorGet(anchor);
  EXPECT_EQ(anchor[0], 30);
  EXPECT_EQ(anchor[1], 40);
  int16_t q[2] = {90, 41};
  EXPECT_EQ(CursorAxisSnap(1, q), 1);  // no point step waits
  EXPECT_EQ(q[1], 41);
}

TEST(ChildPrograms, StartedFromAnArgumentVectorWithoutAShell) {
  testing::TempFolder folder;
  // Shell syntax in an argument stays literal text: the file name holds it.
  EXPECT_EQ(ProcessRunWait(1, "touch \"a b;$HOME\" plain", nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/a b;$HOME"));
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/plain"));
  EXPECT_EQ(ProcessRunWait(1, "no-such-program-here", nullptr), 1);
  EXPECT_EQ(ProcessRunWait(1, "", nullptr), 1);
  // In a given folder.
  std::filesystem::create_directory(folder.Path() + "/sub");
  EXPECT_EQ(ProcessRunWait(1, "touch made", (folder.Path() + "/sub").c_str()), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.Path() + "/sub/made"));
  platform::ProcessesReset();
}

}  // namespace
}  // namespace shell
