// The standard questions while the steps take no input: a question with no
// answer reports it, a number question hands back the empty value.
#include <gtest/gtest.h>

#include "shell/command_state.h"
#include "shell/standard_prompts.h"
#include "store/tests/work_store_fixture.h"

namespace shell {
namespace {

class StdPrompt : public storetest::WorkStoreTest {
 protected:
  void SetUp() override
  {
    WorkStoreTest::SetUp();
    CommandStateSwitch(0);
  }
  void TearDown() override
  {
    CommandStateSwitch(0);
    WorkStoreTest::TearDown();
  }
};

TEST_F(StdPrompt, KindsAnswerByTheirKindOfQuestion)
{
  struct Case {
    int16_t kind;
    int16_t result;
    bool valueSet;
  } cases[] = {
      {1, 1, false}, {3, 1, false}, {4, 1, false},  // no answer given
      {11, 0, true}, {13, 0, true},                  // abandoned: the empty value
      {0, 0, false}, {5, 0, false}, {14, 0, false},  // not a question
  };
  for (const Case& c : cases) {
    char answer = 'z';
    store::ValueHandle value{51, 0, 1, 9};
    EXPECT_EQ(StdPromptAsk(c.kind, &answer, &value), c.result) << c.kind;
    EXPECT_EQ(answer, 'z') << c.kind;
    EXPECT_EQ(store::ValueIsEmpty(value), c.valueSet) << c.kind;
  }
}

}  // namespace
}  // namespace shell
