// The undo journal of work file 1: every store, deletion, entry change and
// entry exchange a command makes is written as an element image into the
// journal file of this copy of the program ("zorundo-<process>.tmp" in the
// per-user runtime folder), grouped into one step per command, so that
// the user can step back (undo) and forward again (redo). Work file 2 is
// never journalled.
#pragma once

#include <cstdint>
#include <functional>

namespace store {

// Sizes of the journal's records.
constexpr int kUndoStepRecordSize = 28;
constexpr int kUndoImageHeaderSize = 68;
// The largest element data a record holds: a whole seam-allowance record,
// or an outline of 1,500 points with 270 entries.
constexpr int kUndoCountShorts = 2048;
constexpr int kUndoGeometryItems = 6100;

// Step kinds of the step records.
constexpr int16_t kUndoStepStores = 11;
constexpr int16_t kUndoStepDeletions = 12;
constexpr int16_t kUndoStepMixed = 13;
// Record kinds of the image headers.
constexpr int16_t kUndoImageElement = 101;
constexpr int16_t kUndoImageEntry = 113;

// The modes of UndoControl.
enum UndoMode : int16_t {
  kUndoReset = 0,         // forget every step
  kUndoRecord = 1,        // record element n (positive after a store, negative before a deletion)
  kUndoBack = 2,          // undo a step (2 when undo is off, after the message)
  kUndoForward = 3,       // redo a step (2 when undo is off, after the message)
  kUndoCommandBegin = 4,  // a command begins: its step opens
  kUndoCommandStop = 5,   // stop recording for this command
  kUndoStopped = 6,       // 3 when recording has been stopped, else 0
  kUndoLevelsSet = 7,     // the undo levels become n (n = 0 changes nothing, below 0 is off)
  kUndoNoReuseSet = 8,    // the no-reuse flag of the element store becomes n
  kUndoLevelsRead = 9,    // the levels are read from "$$undo.par" (so is any other mode)
};
int16_t UndoControl(int16_t mode, int16_t n);

// 0, or -1 when the file cannot be created (after the message).
int16_t UndoJournalOpen();
// Closes and deletes the file.
void UndoJournalClose();
void UndoJournalReset();

// What a step keeps of the command it belongs to: its triple (page, group,
// item) and how deeply it runs nested in other commands.
struct UndoCommand {
  int16_t page = 0;
  int16_t group = 0;
  int16_t item = 0;
  int16_t depth = 0;
};
// The running command, as the shell's command state knows it; the shell
// registers it at start-up. Without it every step belongs to no command at
// depth 0.
using UndoCommandSource = std::function<UndoCommand()>;
void UndoCommandSourceSet(UndoCommandSource source);

void UndoStepBegin();
void UndoStepClose();
// 0, or -1 when the journal was reset for a damaged element.
int16_t UndoElementRecord(int16_t n);
// An entry image: -n before an entry write, +n after it.
void UndoEntryImageRecord(int16_t n);
// The update of p by exchange with its new copy q.
void UndoExchangeRecord(int16_t p, int16_t q);

int16_t UndoStepBack();
// -1 while a step is open.
int16_t UndoStepForward();
int32_t UndoStepsAvailable();
int32_t RedoStepsAvailable();

// The first suspension saves and clears the enabled flag; a resume restores it.
void UndoJournalSuspend();
void UndoJournalResume();

// File primitives: 0, or -1 (the journal is then disabled after the message).
int16_t UndoFileSeek(int64_t distance);
int16_t UndoFileRead(void* buffer, int32_t bytes);
int16_t UndoFileWrite(const void* buffer, int32_t bytes);

// Settings the element store reads.
int16_t UndoLevels();       // 0 = undo off
int16_t UndoNoReuseFlag();  // 1 = the element store appends, never reuses space
bool UndoJournalEnabled();
// The flag that the copying, seam and grading commands read; cleared
// whenever the undo settings are applied.
int16_t UndoSettingsFlag();
void UndoSettingsFlagSet(int16_t value);

// The journal's path and its size bounds (tests and diagnostics).
const char* UndoJournalPath();
int64_t UndoJournalMaxSize();

}  // namespace store
