// The keys and clicks an operation reads itself from the prompt line (the
// ten-key numbering, the numbers typed into a rule template): Escape and
// Ctrl+E end the wait as they end every input step; characters, Enter and
// the buttons come as they are.
#include "shell/input/operation_input.h"
#include "shell/tests/input_step_fixture.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"

namespace shell {
namespace {

using testing::StepTest;

class KeyReadTest : public StepTest {
 protected:
  void SetUp() override {
    StepTest::SetUp();
    OperationInputRegister(true);
    // What making the window left in the input state is no key of the user.
    InputStateReset();
  }
  void TearDown() override {
    OperationInputRegister(false);
    StepTest::TearDown();
  }
};

TEST_F(KeyReadTest, EscapeAndCtrlEEndTheWaitOtherInputComesAsItIs) {
  struct Case {
    const char* script;
    int16_t kind;
    char character;
    int16_t button;
  } cases[] = {
      {"key ESC\n", store::kKeyEnd, 0, 0},
      {"key E ctrl\n", store::kKeyEnd, 0, 0},
      {"chars e\n", store::kKeyChar, 'e', 0},
      {"key ENTER\n", store::kKeyChar, store::kKeyEnter, 0},
      {"click R 300 300\n", store::kKeyMouse, 0, 2},
  };
  for (const Case& c : cases) {
    Script(c.script);
    const store::KeyInput k = store::Input().KeyRead();
    EXPECT_EQ(k.kind, c.kind) << c.script;
    EXPECT_EQ(k.character, c.character) << c.script;
    EXPECT_EQ(k.button, c.button) << c.script;
    EXPECT_EQ(k.command, 0) << c.script;
  }
}

}  // namespace
}  // namespace shell
