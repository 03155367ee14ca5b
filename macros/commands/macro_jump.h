// Control flow of a played macro: the conditional jump, the jump and the
// label of macro-page group 7, the comparisons they test over scalars, the
// search for label lines, and the moves of the current line that every
// jump of the facility makes (the ask-and-branch and the empty-symbol test
// of the command set use them too).
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace macros {

// Group 7: 1 conditional jump, 2 jump, 3 label. 0, or 1 when one of its
// texts was abandoned.
enum MacroControlItem : int16_t {
  kControlIf = 1,
  kControlGo = 2,
  kControlLabel = 3,
};
int16_t MacroControlCommand(int16_t item);

// 0 when the condition holds (left operand, operator of "!<>=", right
// operand; scalars by "@name"; numbers equal within 0.001), else 1.
int16_t MacroConditionTest(const char* text, int16_t length);

// How a label line is matched.
enum MacroLabelMatch : int16_t {
  kLabelAfterCurrent = 1,   // from the line after the current one, round to it; the
                            // label followed by a blank or the line's end
  kLabelNameFromTop = 2,    // from the first line; the label is the whole name (up to
                            // a blank, at most 8 bytes)
  kLabelPrefixFromTop = 3,  // from the first line; the name begins with the label
};
// The line (of the current level) of the label, or -1.
int MacroLabelFind(const std::string& label, int16_t match);
// Jumps to the label (MacroLabelFind kLabelAfterCurrent); with none the
// macro goes on with the next line.
void MacroLabelJump(const char* label, int16_t length);
// Jumps to line n counted from 1 (below 1 the first line); beyond the last
// line the macro goes on with the next line.
void MacroLineNumberJump(int n);
// The current line becomes the line (index of the current level): the pane
// shows it, the reading starts at its beginning and a run to the stop line
// reaches at least that far. While a macro plays, a waiting message is let
// through so that the Pause key can stop a loop of jumps.
void MacroLineGo(int line);
// The rest of the current line is not read: the macro goes on with the next.
void MacroLineRestSkip();

// A text the command reads: while a macro plays, the next token of its line
// as it stands (no symbol is replaced); otherwise typed after the prompt
// key's text, written with a blank into the line while recording (not the
// input-end words). false when the input was abandoned or the line has no
// token left.
bool MacroTextArg(const char* promptKey, std::string& out);

// The nearest point recorded in a DIG symbol of the current level within 2
// units of (x, y): its value, the symbol's index and the item (0 for a
// symbol of one point); the later of two at the same distance. The empty
// value and item 0 when none is that near.
store::ValueHandle MacroPointSnap(float x, float y, int16_t* index, int16_t* item);
// Rebuilds every DIG symbol with a value as screen picks at their positions
// in the current view (after a redraw).
void MacroPointsRefresh();

}  // namespace macros
