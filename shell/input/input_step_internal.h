// What the pick, point, number and text steps share inside the shell: one
// input as a step receives it, the common frame (entry, each pass, waiting,
// command codes, nested commands, exit) and the macro bookkeeping.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "shell/commands/command_reader.h"
#include "store/values/value_heap.h"

namespace shell::step {

// The longest text a step takes (the text step's entry box).
inline constexpr int kStepTextMax = 256;

// One input as PromptLineInput reports it, with the view and world point of
// a click worked out.
struct StepInput {
  int16_t eventKind =
      0;               // -2 window gone, -1 cancel, 1 click, 2 key, 3 typed line, 10001.. commands
  int16_t button = 0;  // click: 1 left, 2 right; typed line: its end class
  int16_t code = 0;    // key position or command id
  int16_t screen[2] = {};
  int16_t view = 0;  // view of a click, 0 outside every view
  geometry::PointF world;
  char text[kStepTextMax + 1] = {};
  int16_t length = 0;
};

// Step entry: writes the kind, empties the list, clears the take-back flag,
// saves the macro run state, sets and saves the prompt.
void Begin(int16_t kind, int16_t line, int16_t count, const char* text);
// Start of each pass: the prompt line back to the saved prefix and the
// number of values collected into collected. True when that is the number
// wanted: the step has ended and returns its list.
bool PassBegin(int16_t& collected);
// Waits for one input (a pending click is taken without waiting). anchor:
// the screen point rubber bands start from.
void Wait(int16_t cursor, const int16_t anchor[2], StepInput& in);
// Offers the input to the command codes: 0 not one; 1 carried out (wait
// again); 2 the hand-back flag was set: the step has ended and returns *code.
int Code(const StepInput& in, store::ValueHandle* code);
// Command analysis of the input with the given name chain.
int16_t Analyse(StepInput& in, int16_t chain, float* number);
// The analysed (pending) command run nested; the dispatcher's result.
int16_t RunNested(store::ValueHandle number);
// Step exit: the macro run state back.
void End();
// Inputs that end a step with the empty value: cancel (InputEndState 3),
// a command id from 10000 to lastId (InputEndState 1), Backspace on an empty
// line with nothing collected (the take-back flag). True when the step has
// ended.
bool Abandoned(const StepInput& in, int16_t collected, int16_t lastId);
// A right click or Enter that ends an open list, written into a recorded macro.
void MacroListEnd();

// What a step does after command analysis gave result (or after a command
// id arrived): wait again, or end with the empty value.
enum class Next { Wait, EndEmpty };
// 1 and popup or ruler ids (20000-29999) run nested (easy-order ids
// 30000-30300 too when easyOrderNested, else they end the step like a menu
// command); 2 and menu-bar or toolbar ids end the step with InputEndState
// 1; 3 makes number the current number; anything else beeps. number: the
// current number a nested command is handed.
Next AnalysisOutcome(int16_t result, float number, store::ValueHandle handed, bool easyOrderNested);
// Draws the element references of a list in colour (-1: their own).
void PicksRedraw(store::ValueHandle list, int16_t colour);

// The analysed command is a point command (page 1, group 1, items 1-6): its item, else 0.
int16_t PointCommandItem();

// Macro state as the steps read it.
bool MacroRecording();
bool MacroOpen();
// The value just added to the step's list was given by the user: bound to
// the symbol a played macro waits for, or recorded while recording (kind
// of macros::MacroRecordPick).
void MacroValueGiven(int16_t kind);
// A number typed after a symbol while recording: kept as the symbol's
// scalar (macros::MacroRecordPick with kRecordScalar); 1 when the user
// abandoned the naming.
int16_t MacroNumberGiven(store::ValueHandle* number);
// A symbol token of a played macro given to a pick (list 2) or point (list
// 1) step: its value is added to the list, or the user is asked for it.
// false when the input is no such token.
bool MacroSymbolGiven(const StepInput& in, int16_t list);
// Stores a typed text in the next slot and writes it with a blank into the
// macro line; the slots hold 8 bytes, further texts are not kept.
void MacroTextKeep(const char* text, int16_t length);
void MacroTypedClear();
void MacroLineWrite(const char* text);
// Typed texts that start or end a macro are not recorded as answers.
bool MacroControlText(const char* text, int16_t length);

// The window number shown in the current view slot (1 when none is).
int16_t CurrentWindow();

// Value list without its last item.
store::ValueHandle ListDropLast(store::ValueHandle list);

}  // namespace shell::step
