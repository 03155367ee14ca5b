// The running command: its page, group and item, its input steps and prompt
// lines, the values its steps collected, and the stack of commands it
// interrupted (each saved on the value heap as one value of kind 53).
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

struct CommandTriple {
  int16_t page = 0;
  int16_t group = 0;
  int16_t item = 0;
};

// The running command's state, saved and restored as one 272-byte block.
inline constexpr int kCommandStateBytes = 272;
inline constexpr int16_t kSavedStateKind = 53;

struct CommandStateRecord {
  int16_t depth = 0;  // 0 = nothing interrupted
  int16_t inputStepKind = 0;
  CommandTriple triple;
  int16_t resultMode = 0;
  int16_t repeatStep = 0;
  int16_t stepCodes[10] = {};
  int16_t lineValueCounts[10] = {};
  int16_t firstMessage = 0;
  int16_t messageCount = 0;
  int16_t inputMode = 1;
  int16_t stepWantedCount = 0;
  int16_t promptLengths[10] = {};  // remembered prompt-line lengths, slots 1-10
  int16_t stepPromptLength = 0;
  char stepPromptText[78] = {};
  int16_t inputEndState = 0;
  int16_t firstPendingStep = 0;
  int16_t currentStep = 0;
  store::ValueHandle stepValueList;
  store::ValueHandle savedState;
  store::ValueHandle currentNumber;
  store::ValueHandle stepValues[10];
};

void CommandStateEncode(const CommandStateRecord& s, uint8_t out[kCommandStateBytes]);
void CommandStateDecode(const uint8_t in[kCommandStateBytes], CommandStateRecord& s);

// The running state itself (the dispatcher and the input steps work on it).
CommandStateRecord& RunningCommand();

CommandTriple CurrentCommandTriple();
// 0 when no command is interrupted.
int16_t CommandNestingDepth();
void CommandStateSet(int16_t depth, CommandTriple triple);

// 0 clears the running state; 1 saves it and installs the pending command;
// 2 restores the interrupted state. Always 0.
enum CommandStateSwitchMode : int16_t {
  kCommandStateClear = 0,
  kCommandStateSave = 1,
  kCommandStateRestore = 2,
};
int16_t CommandStateSwitch(int16_t mode);

// The triples installed by mode 1 since the last reset, oldest first (the
// last 1,000; for tests and diagnostics).
int CommandInstallCount();
CommandTriple CommandInstalled(int i);
void CommandInstallHistoryReset();

// Sets the input mode when 0 <= mode <= 5. Returns 0.
int16_t InputModeSet(int16_t mode);
// The input mode now (0 to 5).
int16_t InputModeGet();

}  // namespace shell
