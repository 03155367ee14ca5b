// Playing a macro: the current line cut into tokens, each token classified
// for the waiting input step with symbols and scalars replaced by their
// values, the named scalars, the questions the facility asks on the prompt
// line, and calls of one macro from another.
#pragma once

#include <cstdint>
#include <string>

namespace macros {

// The classes of a token for the input steps.
enum MacroArgClass : int16_t {
  kArgClick = 1,   // sub-code 1 a position or pick (left click), 2 "!" (right click)
  kArgChoice = 2,  // sub-code n: the n-th menu-choice name (32 none)
  kArgTyped = 3,   // sub-code 0 a text or number, 1 a coordinate text
};
inline constexpr int16_t kArgSubClick = 1;
inline constexpr int16_t kArgSubRight = 2;
inline constexpr int16_t kArgSubCoordinate = 1;
inline constexpr int16_t kChoiceNone = 32;

inline constexpr int kTokenMax = 1000;

// The next token of the current line: 0, or 1 when it skipped an empty
// token (the caller asks again). Length 0 ends the line.
int16_t MacroLineCurrentGet(char* token, int16_t* length);
// As MacroLineCurrentGet, but tokens end at "|" or a blank and there are no
// bracket groups.
int16_t MacroLineTokenGet(char* token, int16_t* length);

// Classifies the token (at most kTokenMax - 1 bytes in a buffer of
// kTokenMax) and may replace it. snapMode: the point step's input mode.
// 0, or 1 when the user abandoned a scalar question.
int16_t MacroArgParse(char* token, int16_t* length, int16_t* subCode, int16_t* item,
                      int16_t* argClass, int16_t snapMode = 0);

// The scalar named text[first-1 .. last-1]: 0 with its value, 1 when the
// question was ended with the alternative key (or the name is too long), 2
// when the user abandoned it.
int16_t MacroScalarGet(const char* text, int16_t first, int16_t last, int16_t* whole, float* value);
// Stores the value under the scalar name (added when new): 0, 1 for an
// empty name or a full list.
int16_t MacroScalarSet(const char* name, int16_t length, float value);
// Registers the two with the formula language (on) or removes them.
void MacroFormulaLookupRegister(bool on);

// A text typed on the prompt line after the message's text: 0 confirmed, 1
// abandoned, 2 ended with the alternative key.
enum MacroPromptResult : int16_t {
  kPromptTyped = 0,
  kPromptAbandoned = 1,
  kPromptAlternative = 2,
};
int16_t MacroPromptText(const char* prompt, std::string& out);
// The text of a message key (the first line), "" when there is none.
std::string MacroMessage(const char* key, int line = 0);

// 1 call, 2 return; 0 done, 1 not done.
enum MacroCallMode : int16_t {
  kCallEnter = 1,
  kCallReturn = 2,
};
int16_t MacroCall(int16_t mode);

// Advances past the end of a line while playing (the prompt-line input
// calls it when MacroLineCurrentGet gives an empty token): moves to the
// next line, ends a run to the stop line or the played file, returns from
// a called macro. false when playing has ended.
bool MacroLineEnded();

// The Pause key pressed while the macro plays (pending in the input state)
// is taken: the user is asked ("mastop1") and Yes stops the macro. true when
// the key was pending.
bool MacroPauseAsk();

// The played token handed to the prompt-line input: the next non-empty
// token of the current macro line, classified; false when there is none
// (playing ended). The token text is what the input step is given. A
// pending Pause key is asked about first.
struct MacroPlayedToken {
  std::string text;
  int16_t argClass = kArgTyped;
  int16_t subCode = 0;
  int16_t item = 0;
};
bool MacroNextToken(MacroPlayedToken& out, int16_t snapMode = 0);
// The user stopped the played macro: a played file ends the facility, a
// run to the stop line goes back to recording.
void MacroPlayStop();

}  // namespace macros
