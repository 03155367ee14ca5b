// Undo and redo by count from the system page with the number typed into
// the command's own number step, in a real main window: the typed count
// steps the journal, a declined step leaves the drawing alone.
#include <stdlib.h>

#include <string>

#include "shell/screens/system_page.h"
#include "shell/tests/input_step_fixture.h"
#include "store/files/undo_journal.h"

namespace shell {
namespace {

class SystemPageSteps : public testing::StepTest {
 protected:
  void SetUp() override {
    // The journal lies in the temporary folder: keep it in this test's own.
    previousTmp_ = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    setenv("TMPDIR", std::filesystem::current_path().c_str(), 1);
    StepTest::SetUp();
    store::UndoControl(store::kUndoLevelsSet, 1);
    ASSERT_EQ(store::UndoJournalOpen(), 0);
  }
  void TearDown() override {
    store::UndoJournalClose();
    StepTest::TearDown();
    if (previousTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", previousTmp_.c_str(), 1);
  }

  // Runs page 0 group 5 item through the dispatcher with one number step
  // that the right button may decline.
  static int16_t UndoByCount(int16_t item, const std::string& script) {
    CommandStateSwitch(1);
    CommandStateRecord& s = RunningCommand();
    s.triple = {0, 5, item};
    s.resultMode = 0;
    s.repeatStep = 0;
    for (int16_t& c : s.stepCodes) c = 0;
    s.stepCodes[0] = 30;
    s.lineValueCounts[0] = -1;
    InputEndStateSet(0);
    Script(script);
    return CommandDispatch();
  }

  static int16_t Live() { return store::WorkFileSlot(1).liveCount; }

  std::string previousTmp_;
};

TEST_F(SystemPageSteps, UndoAndRedoByTypedCount) {
  store::UndoControl(store::kUndoCommandBegin, 0);
  LineStore(0, 0, 10, 0);
  ASSERT_EQ(Live(), 1);

  EXPECT_EQ(UndoByCount(1, "click R 300 300\n"), 1) << "no count given: the command ends";
  EXPECT_EQ(Live(), 1) << "nothing was taken back";

  EXPECT_EQ(UndoByCount(1, "chars 1\nkey ENTER\n"), 0);
  EXPECT_EQ(Live(), 0) << "undone";

  EXPECT_EQ(UndoByCount(2, "chars 1\nkey ENTER\n"), 0);
  EXPECT_EQ(Live(), 1) << "redone";
}

}  // namespace
}  // namespace shell
