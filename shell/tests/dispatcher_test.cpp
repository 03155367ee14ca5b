// The running command's state block, nesting and hand-back of results, the
// dispatcher's repeat and periodic flush, and the input-step driver.
#include <gtest/gtest.h>

#include <filesystem>

#include "macros/variables/pattern_variables.h"
#include "platform/ui/script.h"
#include "shell/commands/dispatcher.h"
#include "shell/input/input_step.h"
#include "shell/screens/size_bar.h"
#include "shell/startup.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

// Builds a one-item reference list. The element number goes in the fourth short of the record,
// while the file number is passed beside it, so equal element numbers in two files still make
// different references.
store::ValueHandle Ref(int16_t file, int16_t element) {
  const store::ValueRecord r = store::ValueRecordFromShorts(0, 0, 0, element);
  return store::ValueAppend(store::kValueElementRef, file, 1, r.data(), 1);
}

// Element numbers of a list's references, in order.
std::vector<int16_t> Elements(store::ValueHandle list) {
  // List positions count from 1, and the range i to i cuts out a single item to decode. An empty
  // list gives an empty vector.
  std::vector<int16_t> out;
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
    out.push_back(element);
  }
  return out;
}

// The command state, macro mode, page handler and save settings are program-wide, so SetUp puts
// them back to a known start for each test. The value heap must exist before a test makes
// references or numbers, and TearDown resets the command state while that heap is still open.
class Dispatch : public storetest::WorkStoreTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    CommandStateSwitch(0);
    CommandInstallHistoryReset();
    PageHandlerOverride(nullptr);
    macros::MacroState().mode = 0;
    PeriodicSave().setting1 = 0;  // flush off unless a test wants it
    calls = 0;
    stepsSeen.clear();
  }
  void TearDown() override {
    PageHandlerOverride(nullptr);
    CommandStateSwitch(0);
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }

  // A handler that finishes on its fourth call, noting where each run starts.
  static int16_t Repeating() {
    stepsSeen.push_back(RunningCommand().firstPendingStep);
    return ++calls >= 4 ? 1 : 0;
  }
  // Gives 0 on the first call and 1 from the second on, so calls must be set back to 0 before each
  // command that should see the unfinished result.
  static int16_t Once() { return ++calls >= 2 ? 1 : 0; }

  // Installs a command of the given result mode over the running one.
  static void Nest(int16_t resultMode) {
    // The switch comes first because it replaces the running block; a mode set before it would
    // belong to the waiting command instead of the nested one.
    CommandStateSwitch(1);
    RunningCommand().resultMode = resultMode;
  }

  // Static because the page handlers are plain functions with no fixture object to reach; the
  // values therefore outlive a test and are cleared in SetUp.
  static inline int calls = 0;
  static inline std::vector<int16_t> stepsSeen;
};

// The offsets fix the encoded layout. Ten two-byte step codes from offset 14 put the last at 32,
// with the line counts following at 34. A value handle takes eight bytes, so the current number's
// fourth short is at 184 + 6 = 190, and that of the last step value at 264 + 6 = 270.
TEST_F(Dispatch, StateBlockLiesAtItsOffsets) {
  CommandStateRecord s;
  s.depth = 2;
  s.triple = {3, 12, 5};
  s.resultMode = 4;
  s.stepCodes[9] = 41;
  s.lineValueCounts[0] = 7;
  s.inputMode = 5;
  s.promptLengths[2] = 9;
  s.stepPromptLength = 3;
  s.stepPromptText[0] = 'P';
  s.inputEndState = 3;
  s.currentNumber = {51, 0, 1, 17};
  s.stepValues[9] = {54, 2, 1, 99};
  uint8_t b[kCommandStateBytes];
  CommandStateEncode(s, b);
  struct Case {
    int offset;
    int16_t value;
  } cases[] = {
      {0, 2},  {4, 3},  {6, 12},  {8, 5},    {10, 4},   {32, 41},  {34, 7},   {58, 5},
      {66, 9}, {82, 3}, {162, 3}, {184, 51}, {190, 17}, {264, 54}, {270, 99},
  };
  for (const Case& c : cases) EXPECT_EQ(store::LeShortGet(b + c.offset), c.value) << c.offset;
  EXPECT_EQ(b[84], 'P');

  // Comparing the encoded bytes rather than chosen fields also catches a set field that decoding
  // drops. Both buffers start uninitialised, so the match needs encoding to fill the whole block.
  CommandStateRecord back;
  CommandStateDecode(b, back);
  uint8_t again[kCommandStateBytes];
  CommandStateEncode(back, again);
  EXPECT_EQ(0, std::memcmp(b, again, sizeof b));

  store::LeShortPut(b + 82, 500);  // a damaged length stays inside the text
  CommandStateDecode(b, back);
  // The text runs from offset 84 up to the input end state at 162, which leaves 78 bytes; a length
  // of 500 is cut to that.
  EXPECT_EQ(back.stepPromptLength, 78);
}

TEST_F(Dispatch, NestedCommandsSaveAndRestoreTheWaitingOne) {
  // One reference serves the whole test, since switching changes the contents of the running block
  // in place.
  CommandStateRecord& s = RunningCommand();
  EXPECT_EQ(s.inputStepKind, -1);
  EXPECT_EQ(s.inputMode, 1);
  CommandStateSwitch(1);  // the main loop's own install
  s.triple = {1, 2, 3};
  s.inputStepKind = 1;
  s.currentStep = 2;
  s.inputMode = 4;
  CommandStateSwitch(1);
  EXPECT_EQ(CommandNestingDepth(), 2);
  EXPECT_EQ(s.inputStepKind, 0);
  EXPECT_EQ(s.savedState.kind, kSavedStateKind);
  EXPECT_EQ(s.savedState.tag, 1);
  s.inputEndState = 3;
  CommandStateSwitch(2);
  EXPECT_EQ(CommandNestingDepth(), 1);
  EXPECT_EQ(CurrentCommandTriple().item, 3);
  EXPECT_EQ(s.currentStep, 2);
  EXPECT_EQ(s.inputMode, 4);
  EXPECT_EQ(s.inputEndState, 3);  // the interrupting command's end stays
  CommandStateSwitch(2);
  EXPECT_EQ(CommandNestingDepth(), 0);
  const CommandTriple before = CurrentCommandTriple();
  CommandStateSwitch(2);  // nothing interrupted: nothing changes
  EXPECT_EQ(CurrentCommandTriple().page, before.page);
  EXPECT_EQ(CommandNestingDepth(), 0);
}

// Modes 3 and 5 replace the waiting command's 1.0 with the nested command's 2.5; after modes 1 and
// 4 the waiting command gets its own 1.0 back.
TEST_F(Dispatch, NumbersAreHandedBackByResultMode) {
  struct Case {
    int16_t mode;
    bool handedBack;
  } cases[] = {{3, true}, {5, true}, {1, false}, {4, false}};
  for (const Case& c : cases) {
    CommandStateSwitch(0);
    CommandStateSwitch(1);
    CurrentNumberValueSet(store::ValueNumberMake(1.0f));
    Nest(c.mode);
    const store::ValueHandle typed = store::ValueNumberMake(2.5f);
    CurrentNumberValueSet(typed);
    CommandStateSwitch(2);
    EXPECT_FLOAT_EQ(store::ValueNumberGet(CurrentNumberValue()), c.handedBack ? 2.5f : 1.0f)
        << c.mode;
  }
}

TEST_F(Dispatch, PickedElementsAreAppendedOrTakenOut) {
  struct Case {
    int16_t waitingKind, mode;
    std::vector<int16_t> after;
  } cases[] = {
      {1, 1, {1, 2, 3, 4}},                     // appended to a waiting pick step
      {1, 2, {1, 2, 3, 4}}, {2, 1, {1, 2, 3}},  // a point step takes no element references
      {0, 1, {1, 2, 3}},    {1, 4, {1, 3}},     // the elements the command took come out
      {1, 6, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    CommandStateSwitch(0);
    CommandStateSwitch(1);
    RunningCommand().inputStepKind = c.waitingKind;
    RunningCommand().stepValueList = store::ValueListCombine(Ref(1, 1), Ref(1, 2), Ref(1, 3));
    Nest(c.mode);
    // Element 3 is given here from file 2, while the waiting list holds element 3 of file 1. Only
    // element 2 comes out, leaving 1 and 3, which shows that file and element must both match.
    RunningCommand().stepValueList = c.mode == 4 ? store::ValueListCombine(Ref(1, 2), Ref(2, 3))
                                                 : store::ValueListCombine(Ref(1, 4));
    CommandStateSwitch(2);
    EXPECT_EQ(Elements(RunningCommand().stepValueList), c.after) << c.waitingKind << " " << c.mode;
  }
}

// With 600 references and element 2 taken out, 599 remain in their old order: element 3 moves up
// to index 1 and 600 stays last.
TEST_F(Dispatch, TakingOutOfALongWaitingListKeepsEveryOtherItem) {
  CommandStateSwitch(1);
  RunningCommand().inputStepKind = 1;
  std::vector<store::ValueHandle> refs;
  for (int16_t n = 1; n <= 600; ++n) refs.push_back(Ref(1, n));
  RunningCommand().stepValueList =
      store::ValueListAppendArray(store::ValueEmpty(), refs.data(), static_cast<int>(refs.size()));
  ASSERT_EQ(store::ValueCount(RunningCommand().stepValueList), 600);
  Nest(4);
  RunningCommand().stepValueList = store::ValueListCombine(Ref(1, 2));
  CommandStateSwitch(2);
  const std::vector<int16_t> kept = Elements(RunningCommand().stepValueList);
  ASSERT_EQ(kept.size(), 599u);
  EXPECT_EQ(kept[0], 1);
  EXPECT_EQ(kept[1], 3);
  EXPECT_EQ(kept.back(), 600);
}

// The first run starts at step 1. Each unfinished run is followed by another from step 2, until
// the fourth call returns 1 and ends the loop, hence 1, 2, 2, 2.
TEST_F(Dispatch, ARepeatingCommandStartsAgainFromItsRepeatStep) {
  PageHandlerOverride(Repeating);
  CommandStateSwitch(1);
  RunningCommand().repeatStep = 2;
  EXPECT_EQ(CommandDispatch(), 1);
  EXPECT_EQ(stepsSeen, (std::vector<int16_t>{1, 2, 2, 2}));
  EXPECT_EQ(CommandNestingDepth(), 0);  // restored after the run
}

// In both cases the handler is called once and its 0 is handed straight back, although a repeat
// step is set. In the nested case the depth falls from 2 to 1, so the interrupted command is still
// waiting.
TEST_F(Dispatch, NoRepeatInsideAMacroOrANestedCommand) {
  PageHandlerOverride(Repeating);
  macros::MacroState().mode = 1;
  CommandStateSwitch(1);
  RunningCommand().repeatStep = 2;
  EXPECT_EQ(CommandDispatch(), 0);
  EXPECT_EQ(calls, 1);

  macros::MacroState().mode = 0;
  calls = 0;
  CommandStateSwitch(1);
  CommandStateSwitch(1);  // depth 2
  RunningCommand().repeatStep = 2;
  EXPECT_EQ(CommandDispatch(), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CommandNestingDepth(), 1);
}

class DispatchFlush : public Dispatch {
 protected:
  void SetUp() override {
    Dispatch::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_TRUE(store::WorkFileIsOpen(1));
    // Must follow the base SetUp, which turns the flush off by zeroing setting1; this reset brings
    // the save state back so that the flush can run.
    store::WorkFileEnvironmentIo(0, store::kEnvSaveStateReset);
    PageHandlerOverride(Once);
  }
  // Runs one command of the result mode; true when work file 1 was flushed.
  bool RunCommand(int16_t resultMode) {
    // The counts 7 and 2 are marks that a fresh opening would lose. A save counter of 0 after the
    // dispatch is read as the sign that the flush ran.
    calls = 0;
    store::WorkFileSlot(1).liveCount = 7;
    store::WorkFileSlot(1).retiredCount = 2;
    CommandStateSwitch(1);
    RunningCommand().resultMode = resultMode;
    CommandDispatch();
    // Opening afresh would take the live count from the header and clear the
    // retired count; the flush keeps both.
    EXPECT_EQ(store::WorkFileSlot(1).liveCount, 7);
    EXPECT_EQ(store::WorkFileSlot(1).retiredCount, 2);
    const int16_t counter = PeriodicSave().counter;
    return counter == 0;
  }
};

TEST_F(DispatchFlush, FirstCommandFlushesThenEveryThirdCounted) {
  std::vector<bool> flushed;
  // After the first flush, the two commands of mode 1 count one and two, mode 2 is not counted,
  // and the next mode 1 is the third and flushes. The last one starts a new count.
  for (int16_t mode : {0, 1, 1, 2, 1, 1}) flushed.push_back(RunCommand(mode));
  EXPECT_EQ(flushed, (std::vector<bool>{true, false, false, false, true, false}));
  EXPECT_TRUE(store::WorkFileIsOpen(1));
  EXPECT_TRUE(platform::ui::ScriptLogTake().empty());
}

TEST_F(DispatchFlush, AFailedReopenIsToldAndStopsTheFlush) {
  // Removing the work files by name while they are open leaves the running slot usable, but the
  // flush then finds nothing to reopen.
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path()))
    if (e.path().filename().string().rfind(store::kSystemWorkStem, 0) == 0)
      std::filesystem::remove(e.path());
  // Queued before the dispatch so that the error box has its answer ready.
  platform::ui::ScriptAppend("box OK");
  calls = 0;
  CommandStateSwitch(1);
  RunningCommand().resultMode = 1;
  CommandDispatch();
  const auto log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "The disk cannot be read or written.");
  EXPECT_EQ(PeriodicSave().setting1, 0);
  // Four more counted commands go past the interval of three, so a flush still switched on would
  // have come due and been reported again.
  for (int i = 0; i < 4; ++i) {
    calls = 0;
    CommandStateSwitch(1);
    RunningCommand().resultMode = 1;
    CommandDispatch();
  }
  EXPECT_TRUE(platform::ui::ScriptLogTake().empty());  // told once, no further flushes
}

// With no step codes set, the running command's value list becomes the first output: empty at
// first, then the very reference given, as the equal handle shows.
TEST_F(Dispatch, InputStepsRunWithoutStepsHandsOnTheValueGiven) {
  store::ValueHandle out[10];
  RunningCommand().firstPendingStep = 1;
  EXPECT_EQ(InputStepsRun(out), 1);
  EXPECT_TRUE(store::ValueIsEmpty(out[0]));
  const store::ValueHandle given = Ref(1, 5);
  RunningCommand().stepValueList = given;
  EXPECT_EQ(InputStepsRun(out), 1);
  EXPECT_EQ(out[0].first, given.first);
}

TEST_F(Dispatch, AStepThatGivesNoValueEndsTheStepsOnlyWhenMoreFollow) {
  // A step whose message line wants no value gives the empty value at once.
  store::ValueHandle out[10];
  for (int16_t code : {10, 21, 30, 40}) {
    CommandStateSwitch(0);
    RunningCommand().stepCodes[0] = code;
    RunningCommand().firstPendingStep = 1;
    EXPECT_EQ(InputStepsRun(out), 1) << code;
    EXPECT_TRUE(store::ValueIsEmpty(out[0])) << code;
    // A second step now follows the one without a value, so the same first step gives -1 instead
    // of 1, with the input end state still 0.
    RunningCommand().stepCodes[1] = 10;
    EXPECT_EQ(InputStepsRun(out), -1) << code;
    EXPECT_EQ(InputEndState(), 0) << code;
  }
}

}  // namespace
}  // namespace shell
