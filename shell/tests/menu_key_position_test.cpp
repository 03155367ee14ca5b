// Which key command a menu-bar choice stands for, on the shipped command
// table: the screens that run view commands from inside them take a menu
// choice as the key at that position of the function-key chain would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "shell/commands/command_run.h"
#include "shell/commands/command_table.h"
#include "shell/tests/menu_ids.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

bool ViewKeys(int16_t position) {
  return (position >= 6 && position <= 10) || position == 14 || (position >= 21 && position <= 28);
}
bool AnyKey(int16_t) { return true; }

class MenuKeyPositionTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = fs::current_path(); }
  void TearDown() override {
    CommandTableReset();
    std::error_code ignored;
    fs::current_path(previous_, ignored);
  }
  fs::path previous_;
};

TEST_F(MenuKeyPositionTest, AMenuChoiceFindsTheFirstTakenKeyWithItsCommand) {
  const std::string bin = QUELMAR_BIN_DIR;
  struct Case {
    int page, group, item;
    std::function<bool(int16_t)> taken;
    int16_t position;
  } cases[] = {
      {2, 1, 6, ViewKeys, 24},  // "Zoom by factor": Page Up's "zi"
      {2, 1, 3, ViewKeys, 7},   // "Fit drawing": F7's "zf"
      {2, 1, 1, ViewKeys, 21},  // "Redraw all": Insert's "rdr", not Shift+F2's "rd"
      {2, 1, 1, AnyKey, 12},    // ... which comes first when every key is taken
      {0, 5, 3, ViewKeys, 0},   // "Undo" is no view command
      {0, 5, 3, AnyKey, 2},     // ... but F2's
      {0, 14, 3, AnyKey, 0},    // "Font size" has no key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + " " + std::to_string(c.group) + " " +
                 std::to_string(c.item));
    const int id = programrun::MenuIdOf(bin, c.page, c.group, c.item);
    ASSERT_GT(id, 10000);
    EXPECT_EQ(MenuKeyPosition(static_cast<int16_t>(id), c.taken), c.position);
  }
  // Events that are no menu-bar choices.
  EXPECT_EQ(MenuKeyPosition(20001, AnyKey), 0);
  EXPECT_EQ(MenuKeyPosition(10000, AnyKey), 0);
}

}  // namespace
}  // namespace shell
