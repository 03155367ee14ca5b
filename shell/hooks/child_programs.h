// Small services of the command system: the pointer's axis lock, commands
// run from code, one-key questions on the prompt line, the menu path of a
// recorded macro, and child programs started from an argument vector.
#pragma once

#include <cstdint>

namespace shell {

// 1 over a size bar or when no lock applies; mode 0 stores the anchor,
// mode 1 moves point onto the locked line. point: client pixels, in place.
int16_t CursorAxisSnap(int16_t mode, int16_t point[2]);
void CursorAnchorGet(int16_t point[2]);

// 0 after an accepted key (answer = its 1-based position) or a question
// without ":"; 99 when a view command ended the question.
int16_t PromptKeyChoose(const char* question, const char* keys, int16_t count, int16_t* answer);

// Mode 0 the pending command's path, 2 the typed name, 1 the held path.
int16_t MacroMenuPathRecord(int16_t mode, const char* text = nullptr);
// A command chosen by its typed name while a macro records: the name on a
// line of its own, as it was typed (played back it is typed again).
void MacroTypedNameRecord(const char* name, int16_t length);
// Slot i (0-2) of the held menu path.
const char* MenuPathSlot(int i);
// The macro line text the last call built (tests and the macro pane).
const char* MenuPathLastText();

// Starts the program of the command line (split into an argument vector, no
// shell) in folder (null: the current one); wait 1 waits until it ends.
// 0, or 1 when it cannot be started.
int16_t ProcessRunWait(int16_t wait, const char* commandLine, const char* folder);

void ChildProgramsReset();

}  // namespace shell

namespace shell {
// The lock of the pointer to the horizontal, vertical or diagonal line
// through the anchor (slope bounds 0.47 and 2.14), point changed in place.
void AxisLockPoint(const int16_t anchor[2], int16_t point[2]);
}  // namespace shell
