// Picked elements are marked in the picked colour while a command runs; once
// the command has ended, whether it finished its work or was left with
// Escape, the drawing looks as it did before the pick. Each run draws a line
// (the view: 5.99 pixels a unit, the origin at (38,624)), takes a shot,
// picks the line at (5,0) in a command, ends it and takes a second shot;
// the view areas of both shots are the same pixels.
#include <gtest/gtest.h>

#include <string>

#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"

namespace shell {
namespace {

class PicksCleared : public programrun::ProgramRunTest {
 protected:
  PicksCleared() : ProgramRunTest("pick") {}
};

TEST_F(PicksCleared, TheDrawingLooksAsBeforeOnceThePickingCommandHasEnded) {
  const struct {
    const char* what;
    const char* input;  // after "click L 68 624" on the line
  } cases[] = {
      {"len", "click R 400 400\nkey ESC\n"},  // chain length shown, then Escape
      {"de", "key ESC\nkey ESC\n"},           // delete: the pick left with Escape
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script = std::string(
                                   "chars l\nkey ENTER\nchars ax0,ay0\nkey ENTER\n"
                                   "chars ax10,ay0\nkey ENTER\nkey ESC\n"
                                   "shot drawn.png\n"
                                   "chars ") +
                               c.what + "\nkey ENTER\nclick L 68 624\n" + c.input +
                               "shot ended.png\nclose\nbox NO\n";
    const programrun::RunOutput out = ScriptTextRun("picks.txt", script, {}, 60);
    const std::string work = programrun::WorkFolderOf(folders_.home);
    // The view area, clear of the toolbar above and the prompt line below.
    const platform::ui::Rect view{0, 80, 800, 720};
    const picturetest::Pixels drawn =
        picturetest::Crop(picturetest::Load(work + "/drawn.png"), view);
    const picturetest::Pixels ended =
        picturetest::Crop(picturetest::Load(work + "/ended.png"), view);
    ASSERT_GT(picturetest::Drawn(drawn), 50) << out.log;
    int differing = 0;
    for (size_t i = 0; i < drawn.at.size() && i < ended.at.size(); ++i)
      differing += drawn.at[i] != ended.at[i];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace shell
