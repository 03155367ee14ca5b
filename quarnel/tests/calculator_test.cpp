// The calculator answers from the script in headless runs: a number is the
// result, "cancel" gives no result and leaves the caller's value alone.
#include <gtest/gtest.h>

#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "quarnel/calculator.h"

namespace {

namespace ui = platform::ui;

// Feeds DllCalculator its answers through the platform's script. Each round appends one answer,
// makes the call and takes the log, which must then hold exactly that one dialog. An answer that
// is not a number ends the process, so it has a death test of its own.
TEST(Calculator, TakesTheScriptedResultOrCancel) {
  struct Case {
    const char* answer;
    int16_t returned;
    double result;
  } cases[] = {{"12.5", 1, 12.5}, {"-0.25", 1, -0.25}, {"1e3", 1, 1000.0}, {"cancel", 0, 99.0}};
  for (const Case& c : cases) {
    ASSERT_EQ(ui::ScriptAppend(std::string("dialog ") + c.answer + "\n"), 0);
    // No numeric case yields 99.0, so the cancel row shows that the value was left untouched.
    double result = 99.0;
    EXPECT_EQ(quarnel::DllCalculator(0, "Calculator", 0.0, &result), c.returned) << c.answer;
    EXPECT_DOUBLE_EQ(result, c.result) << c.answer;
    const auto log = ui::ScriptLogTake();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "dialog");
    EXPECT_EQ(log[0].title, "calculator");
    EXPECT_EQ(log[0].text, "Calculator");
    EXPECT_EQ(log[0].answer, c.answer);
  }
  EXPECT_EQ(quarnel::DllCalculator(0, "Calculator", 0.0, nullptr), 0);
}

TEST(CalculatorDeathTest, AnAnswerThatIsNoNumberEndsTheRun) {
  // The block runs in a child process, whose exit code and error output are checked.
  EXPECT_EXIT(
      {
        ui::ScriptAppend("dialog twelve\n");
        double result = 0;
        quarnel::DllCalculator(0, "Calculator", 0.0, &result);
      },
      ::testing::ExitedWithCode(ui::kExitScriptOutOfStep), "calculator");
}

}  // namespace
