// Recording into the macro: the values a command is given or produces
// become symbols and tokens of the current line, and while a macro plays
// the recorded names are bound to the values this run produces.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace macros {

// The kinds of MacroRecordPick: what the value is.
enum MacroRecordKind : int16_t {
  kRecordPoint = 0,         // a digitised point, named like the automatic points
  kRecordDig = 1,           // a point or screen pick given by the user
  kRecordPick = 2,          // a picked element
  kRecordText = 3,          // a typed text
  kRecordScalar = 4,        // a number
  kRecordMadePoint = -1,    // a point a command made
  kRecordMadeElement = -2,  // an element (or list of them) a command made
  kRecordMadeText = -3,     // a text a command made
  kRecordResultPoint = -5,  // a command's point read back while playing
};

// 0 done, 1 abandoned or not possible. *value may be replaced by the value
// the macro names (the symbol value).
int16_t MacroRecordPick(store::ValueHandle* value, int16_t kind);
// A number a command reports: recorded as a named scalar, or stored under
// the name the played line gives. 1 when the user abandoned the naming.
int16_t MacroScalarArg(float number);

// The side letter of a pick of an element: 'U', 'D', 'L' or 'R' (0 when the
// value is no element that has two ends).
char MacroSideLetter(store::ValueHandle pick);

// Labels of the symbols in the views: mode 0 all, 1 one DIG symbol, 2 one
// PICK symbol; colour -1 the default (3 DIG, 5 PICK).
enum MacroLabelMode : int16_t {
  kLabelsAll = 0,
  kLabelDig = 1,
  kLabelPick = 2,
};
int16_t MacroSymbolLabelDraw(int16_t mode, store::ValueHandle stored, int16_t index,
                             int16_t colour);

}  // namespace macros

namespace macros {

// The setters of the macro commands: the value kept under a PICK or DIG
// symbol (added when new; its label drawn), and a scalar named on the
// prompt line (mode 1 reads the scalar named by text instead). 0, 1 for an
// empty name, a full list or (mode 1) an unknown scalar.
int16_t MacroPickSet(const char* name, int16_t length, store::ValueHandle value);
int16_t MacroDigSet(const char* name, int16_t length, store::ValueHandle value);
enum MacroScalarPromptMode : int16_t {
  kScalarRead = 1,
  kScalarAsk = 2,
};
int16_t MacroScalarPrompt(int16_t mode, const char* text, int16_t length, float* value);

}  // namespace macros

namespace macros {

// A symbol token given to a pick (list PICK) or point (list DIG) step while
// a macro plays: 0 with its stored value on the value heap in *out (item n
// for ":n"; a PICK token with a side letter picks the element at that end
// unless stored picks are kept); 1 when the symbol is unknown or has no
// value: the run state is then -2, the prompt shows the symbol's comment
// (or the token with "qpick1"/"qdig1"), and the next value the step takes
// is bound to it by MacroSymbolWaitBind.
int16_t MacroSymbolValue(const char* token, int16_t length, int16_t list, store::ValueHandle* out);
// Whether the token names a symbol of the list that holds a value (at least
// one item of its list that is not empty); asks nothing. While recording, a
// name typed at a step stands for that value only then.
bool MacroSymbolHeld(const char* token, int16_t length, int16_t list);
// Binds a value the user gave to the symbol being waited for and restores
// the run state; false when no symbol is waited for.
bool MacroSymbolWaitBind(store::ValueHandle value);

}  // namespace macros
