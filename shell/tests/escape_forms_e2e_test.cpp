// Escape on the forms and panels a command opens first, pressed once from
// the window: the settings form, the crossing-line and corner notch forms,
// the corner-mark form of the seam line and the notch check panel each
// close, the command ends and the program quits on the next close without
// anything still waiting. The forms whose number fields are walked through
// one after another left only the field being filled in; the notch check
// left nothing.
#include <gtest/gtest.h>

#include <string>

#include "shell/tests/program_run.h"

namespace shell {
namespace {

class EscapeRun : public programrun::ProgramRunTest {
 protected:
  EscapeRun() : ProgramRunTest("esc") {}
};

// The command typed, Escape once, then the window closed and the quit
// question answered: a run whose command still waits for input ends on the
// script's quit answer instead (the program waits for input, not a box).
std::string EscapeScript(const std::string& command) {
  return "wait 200\nchars " + command + "\nkey ENTER\nwait 300\nkey ESC\nwait 300\nclose\nbox OK\n";
}

TEST_F(EscapeRun, OneEscapeLeavesTheFirstFormOfTheCommand) {
  const struct {
    const char* command;
    const char* what;
  } cases[] = {
      {"env", "the settings form, its number fields walked through"},
      {"nt17", "the crossing-line notch form"},
      {"nt18", "the corner notch form"},
      {"san", "the corner-mark form of the seam line"},
      {"nt5", "the notch check panel"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const programrun::RunOutput out =
        ScriptTextRun(std::string(c.command) + ".txt", EscapeScript(c.command), {}, 60);
    EXPECT_NE(out.log.find("End the program?\tOK"), std::string::npos) << out.log;
  }
}

}  // namespace
}  // namespace shell
