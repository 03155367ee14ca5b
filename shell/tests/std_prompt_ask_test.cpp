// The standard questions answered by scripted input: a text question gives
// the first character of the answer, 1 for no answer and 99 when a command
// key ends it; a number question hands back the number, or the empty value
// when abandoned.
#include <gtest/gtest.h>

#include "shell/input/standard_prompts.h"
#include "shell/tests/input_step_fixture.h"

namespace shell {
namespace {

using StdPrompt = testing::StepTest;

TEST_F(StdPrompt, KindsAnswerByTheirKindOfQuestion) {
  struct Case {
    int16_t kind;
    const char* script;
    int16_t result;
    char answer;
    bool valueSet;  // the value was replaced (by a number or the empty value)
    float number;
  } cases[] = {
      {1, "chars yes\nkey ENTER\n", 0, 'y', false, 0},
      {3, "click R 300 300\n", 1, 'z', false, 0},  // no answer given
      {4, "key F7\n", 99, 'z', false, 0},          // a view command ends it
      {11, "chars 2.5\nkey ENTER\n", 0, 'z', true, 2.5f},
      {13, "key PAUSE\n", 0, 'z', true, 0},  // abandoned: the empty value
      {0, "", 0, 'z', false, 0},             // not a question
      {5, "", 0, 'z', false, 0},
      {14, "", 0, 'z', false, 0},
  };
  for (const Case& c : cases) {
    if (*c.script != 0) Script(c.script);
    char answer = 'z';
    store::ValueHandle value{51, 0, 1, 9};
    EXPECT_EQ(StdPromptAsk(c.kind, &answer, &value), c.result) << c.kind;
    EXPECT_EQ(answer, c.answer) << c.kind;
    EXPECT_EQ(value.first != 9 || value.kind != 51, c.valueSet) << c.kind;
    if (c.valueSet && c.number != 0) {
      EXPECT_FLOAT_EQ(store::ValueNumberGet(value), c.number) << c.kind;
    }
  }
}

}  // namespace
}  // namespace shell
