// What the drawing page's files share: one pass of a command (its triple,
// the collected values V1 to V5 and the result) and the handlers of the
// groups, each answering kPassCommit or the page's own answer.
#pragma once

#include <cstdint>

#include "shell/commands/command_state.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace shell::page_draw {

// A group handler's answer when the frame is to commit the pass's result;
// otherwise the answer (0 or 1) goes back to the dispatcher as it is.
inline constexpr int16_t kPassCommit = 2;
// The end of the command: a failed check or an operation that answered
// nothing where nothing ends it.
inline constexpr int16_t kPassEnd = 1;

struct DrawPass {
  CommandTriple triple;
  store::ValueHandle v[5];  // V1..V5
  store::ValueHandle result;
};

// The pass after its values are collected: the group's operation and the
// commit of its result. The page's answer (0 or 1).
int16_t PassRun(DrawPass& p);

// Hands a value to the result stage in the command's result mode and keeps
// what it returns as the step value list. Returns that value. madeRecorded
// false: the command records the stored result in the macro itself.
store::ValueHandle Commit(store::ValueHandle value, bool madeRecorded = true);
inline bool Has(store::ValueHandle v) { return !store::ValueIsEmpty(v); }
// Item i (1-based) of a list, or the value itself for i = 1.
inline store::ValueHandle Item(store::ValueHandle list, int i) {
  return store::ValueListItems(list, i, i);
}

// The point a construction measures from: V4 when given, else where V1 was
// picked.
store::ValueHandle SideOrPick(const DrawPass& p);

// The number of a value (0 when it holds none).
float NumberOf(store::ValueHandle v);
// The typed number of the command (0 when none was typed).
float CurrentNumber();
bool MacroRecording();

int16_t DrawPoints(DrawPass& p);
int16_t DrawLines(DrawPass& p);
int16_t DrawArcs(DrawPass& p);
int16_t DrawCircles(DrawPass& p);
int16_t DrawCurves(DrawPass& p);
int16_t DrawTexts(DrawPass& p);
int16_t DrawOffsets(DrawPass& p);
int16_t DrawMarks(DrawPass& p);
int16_t DrawPictures(DrawPass& p);
int16_t DrawOutlines(DrawPass& p);

}  // namespace shell::page_draw
