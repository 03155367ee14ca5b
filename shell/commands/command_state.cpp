// The running command's state and the stack of interrupted commands: the
// block codec, clearing, installing the reader's pending command on top of
// the running one, and restoring the interrupted command with the result of
// the one that interrupted it handed back by its result mode.
// Calls up into display:: (ViewDrawElements, display/draw/element_draw.h) to
// redraw elements taken out of a waiting pick list.
#include "shell/commands/command_state.h"

#include <cstring>
#include <vector>

#include "display/draw/element_draw.h"
#include "shell/commands/command_reader.h"
#include "shell/input/input_step.h"
#include "shell/input/prompt_line.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "store/environment/view_file_modes.h"
#include "store/values/value_record_modes.h"

namespace shell {

namespace {

CommandStateRecord running;
// History of installed commands, oldest first. Restore does not shorten it, so it is no picture of
// the current nesting; that is held by depth and savedState.
std::vector<CommandTriple> installed;

using store::LeShortGet;
using store::LeShortPut;

void PutShorts(uint8_t* p, const int16_t* v, int n) {
  for (int i = 0; i < n; ++i) LeShortPut(p + 2 * i, v[i]);
}
void GetShorts(const uint8_t* p, int16_t* v, int n) {
  for (int i = 0; i < n; ++i) v[i] = LeShortGet(p + 2 * i);
}
// Writes a handle in its stored record form. The state block sets its handles 8 bytes apart, and
// CommandStateDecode reads them back with ValueRecordToHandle.
void PutHandle(uint8_t* p, store::ValueHandle h) {
  const store::ValueRecord r = store::ValueRecordFromHandle(h);
  std::memcpy(p, r.data(), r.size());
}

void Clear(CommandStateRecord& s) {
  s = CommandStateRecord{};
  // These two differ from the record's plain defaults, so they must follow the assignment. Install
  // then sets inputStepKind to 0 for a new command.
  s.inputStepKind = -1;
  s.inputMode = 1;
}

// Two items name the same element when both are element references of the
// same work file and element number.
bool SameElement(store::ValueHandle a, store::ValueHandle b) {
  int16_t fa = 0, ea = 0, fb = 0, eb = 0;
  if (store::ValueElementRef(a, fa, ea) != 0 || store::ValueElementRef(b, fb, eb) != 0)
    return false;
  // Element numbers of zero or below match nothing, not even each other.
  return ea > 0 && fa == fb && ea == eb;
}

// Result mode 4: the elements the interrupting command took are taken out of
// the waiting pick list again.
void TakeOut(store::ValueHandle list) {
  // A reference into the running state, so the waiting command must already be decoded into it
  // when this is called. Items are numbered from 1. With elements 5, 7 and 9 held and 7 taken, 7
  // is redrawn and the list is rebuilt from 5 and 9.
  store::ValueHandle& restored = running.stepValueList;
  const int nTaken = store::ValueCount(list);
  const int nHeld = store::ValueCount(restored);
  if (nTaken == 0 || nHeld == 0) return;
  bool removed = false;
  std::vector<store::ValueHandle> kept;
  for (int i = 1; i <= nHeld; ++i) {
    const store::ValueHandle item = store::ValueListItems(restored, i, i);
    bool taken = false;
    for (int j = 1; j <= nTaken && !taken; ++j)
      taken = SameElement(item, store::ValueListItems(list, j, j));
    if (taken) {
      removed = true;
      int16_t file = 0, element = 0;
      store::ValueElementRef(item, file, element);
      // The drawn-file flag is set for the element's own file before the redraw; elements of file
      // 2 are passed to the drawing call with a negative number.
      store::ViewModeFlagIo(store::kDrawnFileSet, file, 0);
      display::ViewDrawElements(display::kDrawElement, 0,
                                static_cast<int16_t>(file == 2 ? -element : element), -1);
    } else {
      kept.push_back(item);
    }
  }
  // Without a match the list keeps its old handle and nothing new is built.
  if (!removed) return;
  store::ValueHandle rebuilt;
  // The list is opened, filled in the original order and closed, and only then replaces the held
  // one.
  store::ValueListBuild(1, rebuilt);
  for (store::ValueHandle& item : kept) store::ValueListBuild(2, item);
  store::ValueListBuild(3, rebuilt);
  restored = rebuilt;
}

// Saves the running command as a block in the value records, then starts the pending one a level
// deeper. The new state's savedState points to that block, and the block holds the savedState
// before it, so nested commands form a chain that Restore unwinds one link at a time.
// PendingCommand must have been filled beforehand, as CommandRun does through CommandAnalyse.
void Install() {
  uint8_t block[kCommandStateBytes];
  CommandStateEncode(running, block);
  uint16_t first = 0;
  store::ValueHandle saved;
  if (store::ValueRecordIo(store::kRecordsAppend, first, 1, block,
                           kCommandStateBytes / store::kValueRecordBytes) == 0) {
    // The handle notes the depth of the saved command and how many value records its block takes.
    int16_t kind = kSavedStateKind, tag = running.depth,
            count = kCommandStateBytes / store::kValueRecordBytes;
    store::ValueHandlePack(2, kind, tag, count, first, saved);
  }
  // Taken out before Clear wipes them: the number is for result mode 5, and the first prompt
  // length carries over to the new command.
  const store::ValueHandle number = running.currentNumber;
  const int16_t depth = static_cast<int16_t>(running.depth + 1);
  const int16_t slot1 = running.promptLengths[0];
  Clear(running);
  running.depth = depth;
  running.inputStepKind = 0;
  running.promptLengths[0] = slot1;
  running.savedState = saved;

  const CommandTableRecord& r = PendingCommand().record;
  running.triple = CommandTriple{r.page, r.group, r.item};
  running.resultMode = r.resultMode;
  running.repeatStep = r.repeatStep;
  std::memcpy(running.stepCodes, r.stepCodes, sizeof running.stepCodes);
  std::memcpy(running.lineValueCounts, r.lineValueCounts, sizeof running.lineValueCounts);
  running.firstMessage = r.firstMessage;
  running.messageCount = r.messageCount;
  // A mode 5 command starts with the number of the command it interrupts, and Restore hands its
  // final number back.
  if (running.resultMode == 5) running.currentNumber = number;
  CommandLinesInstall();
  // After 1000 entries further commands still run but are no longer noted.
  if (installed.size() < 1000) installed.push_back(running.triple);
}

void Restore() {
  // The results of the finishing command are copied here because the decode below overwrites the
  // whole running state.
  const store::ValueHandle v = running.currentNumber;
  const store::ValueHandle list = running.stepValueList;
  const int16_t m = running.resultMode;
  const int16_t e = running.inputEndState;

  const store::ValueHandle saved = running.savedState;
  // With no saved command beneath, the running state stays as it is; a failed read of the block
  // does the same.
  if (saved.kind != kSavedStateKind || running.depth < 1) return;
  uint8_t block[kCommandStateBytes];
  if (store::ValueRecordRead(saved, 1, block, kCommandStateBytes / store::kValueRecordBytes) != 0)
    return;
  CommandStateDecode(block, running);

  // The interrupting command replaced the prompt line and the message lines
  // the waiting step prompts with: both come back as they were.
  PromptLineShow(kPromptCutBack, nullptr, 0, 1);
  PromptLineSlot1Sync(running.promptLengths[0]);
  CommandLinesRestore();

  // From here running is the waiting command again, while v, list, m and e belong to the one that
  // finished. The waiting command's input mode can therefore claim the number whatever the result
  // mode was.
  if (running.inputMode == 2 || running.inputMode == 6 || m == 5) running.currentNumber = v;
  running.inputEndState = e;
  if (m == 3) {
    running.currentNumber = v;
  } else if (m == 4) {
    TakeOut(list);
  } else if (m <= 2 && !store::ValueIsEmpty(list)) {
    // The kind of the first item decides for the whole list. A list starting with kind 54 is
    // joined to a waiting step of kind 1, but for a step of kind 2 it is dropped.
    const int16_t k = store::ValueListItems(list, 1, 1).kind;
    const bool pickTakes = running.inputStepKind == 1 && (k == 55 || k == 54 || k == 1);
    const bool pointTakes = running.inputStepKind == 2 && (k == 55 || k == 1);
    if (pickTakes || pointTakes)
      running.stepValueList = store::ValueListCombine(running.stepValueList, list);
  }
}

}  // namespace

// Fixed layout shared with CommandStateDecode: shorts first, the prompt text at 84, handles from
// 168, and the ten step values from 192 to 272. A moved field must move in both functions.
void CommandStateEncode(const CommandStateRecord& s, uint8_t out[kCommandStateBytes]) {
  std::memset(out, 0, kCommandStateBytes);
  LeShortPut(out + 0, s.depth);
  LeShortPut(out + 2, s.inputStepKind);
  LeShortPut(out + 4, s.triple.page);
  LeShortPut(out + 6, s.triple.group);
  LeShortPut(out + 8, s.triple.item);
  LeShortPut(out + 10, s.resultMode);
  LeShortPut(out + 12, s.repeatStep);
  PutShorts(out + 14, s.stepCodes, 10);
  PutShorts(out + 34, s.lineValueCounts, 10);
  LeShortPut(out + 54, s.firstMessage);
  LeShortPut(out + 56, s.messageCount);
  LeShortPut(out + 58, s.inputMode);
  LeShortPut(out + 60, s.stepWantedCount);
  PutShorts(out + 62, s.promptLengths, 10);
  LeShortPut(out + 82, s.stepPromptLength);
  std::memcpy(out + 84, s.stepPromptText, sizeof s.stepPromptText);
  LeShortPut(out + 162, s.inputEndState);
  LeShortPut(out + 164, s.firstPendingStep);
  LeShortPut(out + 166, s.currentStep);
  PutHandle(out + 168, s.stepValueList);
  PutHandle(out + 176, s.savedState);
  PutHandle(out + 184, s.currentNumber);
  for (int i = 0; i < 10; ++i) PutHandle(out + 192 + 8 * i, s.stepValues[i]);
}

void CommandStateDecode(const uint8_t in[kCommandStateBytes], CommandStateRecord& s) {
  s.depth = LeShortGet(in + 0);
  s.inputStepKind = LeShortGet(in + 2);
  s.triple = CommandTriple{LeShortGet(in + 4), LeShortGet(in + 6), LeShortGet(in + 8)};
  s.resultMode = LeShortGet(in + 10);
  s.repeatStep = LeShortGet(in + 12);
  GetShorts(in + 14, s.stepCodes, 10);
  GetShorts(in + 34, s.lineValueCounts, 10);
  s.firstMessage = LeShortGet(in + 54);
  s.messageCount = LeShortGet(in + 56);
  s.inputMode = LeShortGet(in + 58);
  s.stepWantedCount = LeShortGet(in + 60);
  GetShorts(in + 62, s.promptLengths, 10);
  // The stored length is outside input once the block has been on the heap.
  const int16_t len = LeShortGet(in + 82);
  // Kept within the 78 bytes of the prompt text: a stored 200 becomes 78 and a stored -3 becomes
  // 0.
  s.stepPromptLength = len < 0 ? 0 : (len > 78 ? 78 : len);
  std::memcpy(s.stepPromptText, in + 84, sizeof s.stepPromptText);
  s.inputEndState = LeShortGet(in + 162);
  s.firstPendingStep = LeShortGet(in + 164);
  s.currentStep = LeShortGet(in + 166);
  s.stepValueList = store::ValueRecordToHandle(in + 168);
  s.savedState = store::ValueRecordToHandle(in + 176);
  s.currentNumber = store::ValueRecordToHandle(in + 184);
  for (int i = 0; i < 10; ++i) s.stepValues[i] = store::ValueRecordToHandle(in + 192 + 8 * i);
}

// The one state object is changed in place, so a reference kept across CommandStateSwitch
// afterwards describes a different command.
CommandStateRecord& RunningCommand() { return running; }

CommandTriple CurrentCommandTriple() { return running.triple; }
int16_t CommandNestingDepth() { return running.depth; }

// Sets these two fields alone; the saved state, step values and message lines stay those of the
// previous command.
void CommandStateSet(int16_t d, CommandTriple triple) {
  running.depth = d;
  running.triple = triple;
}

// Mode 0 clears the state without unwinding interrupted commands and leaves the history alone.
// Other modes than 0 to 2 do nothing, and the result is 0 even when Restore found nothing to bring
// back.
int16_t CommandStateSwitch(int16_t mode) {
  if (mode == 0) {
    Clear(running);
    CommandLinesClear();
  } else if (mode == 1)
    Install();
  else if (mode == 2)
    Restore();
  return 0;
}

int CommandInstallCount() { return static_cast<int>(installed.size()); }
CommandTriple CommandInstalled(int i) {
  // Counts from 0, oldest first; an index outside the history gives a default triple.
  return i >= 0 && i < CommandInstallCount() ? installed[static_cast<size_t>(i)] : CommandTriple{};
}
void CommandInstallHistoryReset() { installed.clear(); }

int16_t InputModeSet(int16_t mode) {
  // A mode outside 0 to 5 leaves the current one in force, and the caller still gets 0.
  if (mode >= 0 && mode <= 5) running.inputMode = mode;
  return 0;
}

int16_t InputModeGet() { return running.inputMode; }

}  // namespace shell
