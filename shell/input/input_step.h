// The input steps through which every command gets what it works on: pick an
// element, digitise a point, enter a number or a text; the chain pick, the
// prompt message of a step, the state a step leaves for the next one, and
// the message lines of the running command that the steps prompt with.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace shell {

// The kind of the step now waiting: 1 pick, 2 point, 3 number, 4 text or menu
// choice, -1 the command reader, 0 none.
int16_t InputStepKind();
void InputStepKindSet(int16_t kind);
// How the last step ended: 0 normally, 1 another command was chosen from the
// menu bar or the toolbar, 2 quit, 3 cancelled by the user.
int16_t InputEndState();
void InputEndStateSet(int16_t state);

// The last number typed during any step (kind 51; empty when none). It is
// kept with the running command, so a nested command saves and restores it.
store::ValueHandle CurrentNumberValue();
void CurrentNumberValueSet(store::ValueHandle v);

// The steps. line 1-10 takes the prompt and the wanted count from that
// message line of the running command; line 0 or less takes text (up to its
// first ";") and count, and line 0 first resets the prompt line. A count of
// 0 or less lets the right button end the list; 0 ends at once; -1 asks for
// one value the right button may decline. The steps return the list
// collected, or the empty value when abandoned (InputEndState and
// StepBackFlag say why).
store::ValueHandle InputStepPick(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepPoint(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepNumber(int16_t line, int16_t count, const char* text = nullptr);
store::ValueHandle InputStepText(int16_t line, int16_t count, const char* text = nullptr);

// The chain of elements meeting end to end from first (mode 2: from second,
// first giving the view and the reference point), asking the user at a fork.
store::ValueHandle InputStepPickSecond(int16_t mode, store::ValueHandle first,
                                       store::ValueHandle second);

// Mode 1 sets the step's prompt text and wanted count (line 1-10: from the
// command's message line; 0 or less: from text and count; above 10: empty
// and 0); 2 shows the prompt with the count collected and the current
// number; 3 shows only the current number. Returns 0.
int16_t PromptMessageSet(int16_t mode, int16_t line, int16_t count, const char* text = nullptr);

// The state a step leaves behind or takes from outside.
int16_t StepBackFlag();      // 1: the user took back a value with none collected
int16_t PendingClickFlag();  // 1: the next step takes the current click without waiting
void PendingClickFlagSet(int16_t flag);
geometry::PointF CurrentWorldPoint();
void CurrentWorldPointSet(geometry::PointF p);
void CurrentScreenPoint(int16_t out[2]);
void CurrentScreenPointSet(const int16_t screen[2]);
int16_t PointPreviewCurve();  // 1 previews three or more points as a curve
void PointPreviewCurveSet(int16_t flag);
// Texts typed while a macro is recorded (ten slots of 8 bytes).
inline constexpr int kMacroTypedSlots = 10;
inline constexpr int kMacroTypedBytes = 8;
int16_t MacroTypedCount();
const char* MacroTypedText(int i);  // slot i (0-based), terminated

// The running command's message lines (raw 44-byte records, ten at most).
// Installing a command copies the reader's pending lines; restoring an
// interrupted one brings its own lines back.
void CommandLinesInstall();
void CommandLinesRestore();
void CommandLinesClear();
// Text (terminated, at most 42 bytes) of line 1-10; its length.
int16_t CommandLineText(int16_t line, char out[43]);

// The prompt line cut back to length characters and that length remembered
// as slot 1, keeping the text and colours before it (the waiting command's
// prompt after a nested one ends).
void PromptLineSlot1Sync(int16_t length);

// Everything back to the start state (start-up and tests).
void InputStepsReset();

}  // namespace shell
