// Playing a macro: tokens, their classes, scalars and calls.
#include "macros/record/macro_play.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/input/input_state.h"
#include "formula/formula_lookups.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_element_names.h"
#include "macros/record/macro_file.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_pane.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

// The key class the window gives the Pause key.
constexpr int16_t kKeyClassPause = 4;

// The longest stretch of text MacroScalarGet takes as a scalar name. Where the range includes the
// "@", as it does in the calls from MacroArgParse, nine characters are left for the name itself.
constexpr int kScalarNameMax = 10;
// One less than kChoiceNone, so that sub-codes 1 to 31 stand for a found name and 32 can only mean
// that none matched. The two constants have to change together.
constexpr int kChoiceNames = 31;
constexpr int kChoiceNameBytes = 20;

// The buffer must hold kTokenMax bytes. Text longer than 999 bytes is cut, a zero is put after it,
// and the length given back does not count that zero.
void Set(char* token, int16_t* length, const std::string& text) {
  const size_t n = std::min(text.size(), static_cast<size_t>(kTokenMax - 1));
  std::memcpy(token, text.data(), n);
  token[n] = 0;
  *length = static_cast<int16_t>(n);
}

// Zero is given as a plain "0", which also keeps a negative zero from coming out as "-0.00000". 64
// bytes are enough for the two formats used here: the largest float has 39 digits before the
// point, which with sign, point and five decimals makes 46 characters.
std::string Format(const char* format, float v) {
  if (v == 0.0f) return "0";
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(v));
  return text;
}

// The menu-choice names of played lines: the lines of "matanl1" to
// "matanl4", eight a key.
void ChoiceNames(char names[kChoiceNames][kChoiceNameBytes + 1]) {
  static const char* keys[4] = {"matanl1", "matanl2", "matanl3", "matanl4"};
  // The counter runs on over the four keys, so the slot of a name is fixed by its key and line:
  // the third line of "matanl2" is slot 8 + 2 = 10 and gives sub-code 11. An empty line still uses
  // up its slot, and the last line of "matanl4" finds no room and is dropped.
  int n = 0;
  for (const char* key : keys) {
    // Slots of 20 bytes, without a terminator when full.
    char lines[8][kChoiceNameBytes] = {};
    messages::MessageLinesGet(8, key, lines, kChoiceNameBytes);
    for (int i = 0; i < 8 && n < kChoiceNames; ++i, ++n) {
      std::memcpy(names[n], lines[i], sizeof lines[i]);
      names[n][kChoiceNameBytes] = 0;
      // The names are compared over the token's length: no trailing blanks.
      for (int k = kChoiceNameBytes - 1; k >= 0 && (names[n][k] == ' ' || names[n][k] == 0); --k)
        names[n][k] = 0;
    }
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a coordinate prefix ("x", "ax", "dy", ...) at t, 0 when none.
size_t CoordinatePrefix(const std::string& t, size_t at) {
  if (at >= t.size()) return 0;
  const char a = t[at];
  const char b = at + 1 < t.size() ? t[at + 1] : 0;
  // Both letters must have the same case: "ax" and "AX" are prefixes, "aX" is not. What follows is
  // not looked at here, so a word such as "xyz" passes and is turned down later by CoordinatePart,
  // which wants a number or a scalar.
  if ((a == 'a' || a == 'd') && (b == 'x' || b == 'y')) return 2;
  if ((a == 'A' || a == 'D') && (b == 'X' || b == 'Y')) return 2;
  if (a == 'x' || a == 'y' || a == 'X' || a == 'Y') return 1;
  return 0;
}

// One part of a coordinate text from `at`: prefix, sign, number or @name.
// Rewritten into `out`; false when it is not such a part; *failed when its
// scalar could not be looked up (the part is then copied unchanged).
bool CoordinatePart(const std::string& t, size_t& at, std::string& out, bool* hadScalar,
                    bool* failed) {
  const size_t prefix = CoordinatePrefix(t, at);
  if (prefix == 0) return false;
  size_t p = at + prefix;
  std::string head = t.substr(at, prefix);
  char sign = 0;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) sign = t[p++];
  if (p < t.size() && t[p] == '@') {
    size_t end = p;
    while (end < t.size() && t[end] != ',') ++end;
    *hadScalar = true;
    // MacroScalarGet counts from 1 and includes both ends, so the start becomes p + 1 while the
    // exclusive `end` already is the last position. In "x@AB,y1" p is 1 and end is 4, which asks
    // for characters 2 to 4, "@AB".
    int16_t whole = 0;
    float v = 0;
    if (MacroScalarGet(t.c_str(), static_cast<int16_t>(p + 1), static_cast<int16_t>(end), &whole,
                       &v) != 0) {
      *failed = true;
      out += t.substr(at, end - at);
    } else {
      // The sign is worked into the value instead of being copied: "x-@A" gives "x-2.50000" when A
      // is 2.5, and "x2.50000" rather than a double minus when A is -2.5. A plus sign simply drops
      // out.
      if (sign == '-') v = -v;
      // The format pads to ten characters on the right. The blanks are taken off afterwards
      // because a comma or the end of the token has to follow the number directly.
      std::string value = Format("%-10.5f", v);
      while (!value.empty() && value.back() == ' ') value.pop_back();
      out += head + value;
    }
    at = end;
    return true;
  }
  // Only digits and points belong to the number. "x1e3" therefore stops at the "e", and the
  // caller, seeing text left over, does not take the token as a coordinate.
  size_t end = p;
  while (end < t.size() && (IsDigit(t[end]) || t[end] == '.')) ++end;
  // Nothing has been added to `out` and `at` has not moved at this point, so a refused part leaves
  // no trace in the caller's texts.
  if (end == p) return false;
  out += t.substr(at, end - at);
  at = end;
  return true;
}

}  // namespace

std::string MacroMessage(const char* key, int line) {
  // Slots of 80 bytes, without a terminator when full.
  char lines[4][80] = {};
  messages::MessageLinesGet(8, key, lines, 80);
  if (line < 0 || line >= 4) return {};
  std::string s(lines[line], strnlen(lines[line], 80));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int16_t MacroPromptText(const char* prompt, std::string& out) {
  out.clear();
  store::OperationInput& in = store::Input();
  // The facility writes what the answer means itself: while recording, the
  // text step must not keep the typed text in the line too.
  const bool unseen = store::MacroRecordingNow();
  if (unseen) store::MacroState().mode = store::kMacroStepsUnseen;
  const store::ValueHandle v = in.Text(prompt);
  // The mode is put back before the answer is looked at, so that none of the returns below can
  // leave the steps unseen.
  if (unseen) store::MacroState().mode = store::kMacroOn;
  // A value that is not empty counts as typed whatever the end state says. If its text cannot be
  // got, `out` stays empty and the result is still kPromptTyped, so a caller that needs a text
  // must test for an empty one too.
  if (!store::ValueIsEmpty(v)) {
    char text[256];
    int16_t length = 0;
    if (store::ValueStringGet(v, text, length) == 0) out.assign(text, static_cast<size_t>(length));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return kPromptTyped;
  }
  const int16_t end = in.EndState();
  // A normal end without a value is an empty answer, not an abandoned question. Callers rely on
  // the difference to choose a default, as CallRecord does with "&" and "!".
  if (end == store::kInputEndNormal) return kPromptTyped;
  return end == store::kInputEndClosing ? kPromptAlternative : kPromptAbandoned;
}

namespace {

// The next token of the current line from the line cursor: bracket groups
// kept whole when `groups`, else tokens end at a blank or at one of the
// `ends`. 1 when an empty token was skipped (the caller asks again).
int16_t TokenNext(char* token, int16_t* length, bool groups, const char* ends) {
  *length = 0;
  token[0] = 0;
  // With the mode not on, the caller sees length 0 and result 0, the same as at the end of a line.
  if (store::MacroState().mode != store::kMacroOn) return 0;
  const std::string& line = MacroLevelLine(store::MacroState().currentLine);
  const size_t cursor = static_cast<size_t>(std::max<int16_t>(0, store::MacroState().lineCursor));
  if (cursor >= line.size()) return 0;
  const std::string rest = line.substr(cursor);
  // A ";" counts only where a token would start: "a ;b" gives "a" and then the end of the line,
  // while "a;b" is one token. The cursor stays on the ";", so asking again gives the end of the
  // line again.
  if (rest[0] == ';') return 0;
  size_t taken = 0, advance = 0;
  // Blanks inside a group do not cut it, and a group without its closing bracket takes the rest of
  // the line. The character after the bracket is passed over as the separator: "{a b} c" takes 5
  // characters, advances 6 and leaves "c".
  if (groups && (rest[0] == '{' || rest[0] == '[')) {
    const size_t close = rest.find(rest[0] == '{' ? '}' : ']');
    taken = close == std::string::npos ? rest.size() : close + 1;
    advance = std::min(rest.size(), taken + 1);
  } else if (std::strchr(ends, rest[0]) != nullptr) {
    // Just one separator is passed for each call. "a  b" with two blanks gives "a", then result 1,
    // then "b", which is why callers loop while the result is 1.
    store::MacroState().lineCursor = static_cast<int16_t>(cursor + 1);
    return 1;
  } else {
    const size_t stop = rest.find_first_of(ends);
    taken = stop == std::string::npos ? rest.size() : stop;
    advance = stop == std::string::npos ? rest.size() : stop + 1;
  }
  // Only the token is cut to the buffer. The cursor still moves by the full length, so the tail of
  // an overlong token is not read as the next one.
  taken = std::min(taken, static_cast<size_t>(kTokenMax - 1));
  Set(token, length, rest.substr(0, taken));
  store::MacroState().lineCursor = static_cast<int16_t>(cursor + advance);
  return 0;
}

}  // namespace

int16_t MacroLineCurrentGet(char* token, int16_t* length) {
  return TokenNext(token, length, true, " ");
}

int16_t MacroLineTokenGet(char* token, int16_t* length) {
  return TokenNext(token, length, false, " |");
}

int16_t MacroArgParse(char* token, int16_t* length, int16_t* subCode, int16_t* item,
                      int16_t* argClass, int16_t snapMode) {
  *subCode = 0;
  *item = 0;
  *argClass = kArgTyped;
  // The length is clamped before the bytes are read: a negative one gives an empty token, and at
  // most 999 bytes are taken. The tests below work on this copy, so it still holds the original
  // text after Set has overwritten the token.
  const std::string t(token, static_cast<size_t>(std::clamp<int16_t>(*length, 0, kTokenMax - 1)));
  if (t.empty()) return 0;
  auto itemAfterColon = [&]() -> int16_t {
    const size_t colon = t.find(':');
    // A scalar after the colon gives item 0 here; step 6 puts its number into the token text
    // instead. "@P1:3" gives 3, and a token without a colon gives 0.
    if (colon == std::string::npos || colon + 1 >= t.size() || t[colon + 1] == '@') return 0;
    return static_cast<int16_t>(std::clamp(std::atoi(t.c_str() + colon + 1), 0, 32767));
  };
  // 1. A pick by side letter while the point step snaps.
  if (snapMode > 1 && t.size() > 2 && t[0] == '@' &&
      (t[1] == 'L' || t[1] == 'U' || t[1] == 'R' || t[1] == 'D')) {
    *argClass = kArgClick;
    *subCode = kArgSubClick;
    *item = itemAfterColon();
    return 0;
  }
  // 2. A braced group: a list of command names.
  if (t[0] == '{') {
    *argClass = kArgClick;
    *subCode = kArgSubClick;
    return 0;
  }
  // 3. A menu choice by name.
  if (t[0] == '[') {
    char names[kChoiceNames][kChoiceNameBytes + 1] = {};
    ChoiceNames(names);
    *argClass = kArgChoice;
    *subCode = kChoiceNone;
    // The comparison runs over the token's own length, at most 20 bytes, so a shortened token
    // matches as well. The first name that begins with it wins, which makes the order of the
    // message lines decide between names with a common beginning.
    const size_t n = std::min(t.size(), static_cast<size_t>(kChoiceNameBytes));
    for (int i = 0; i < kChoiceNames; ++i) {
      if (names[i][0] != 0 && std::strncmp(names[i], t.c_str(), n) == 0) {
        *subCode = static_cast<int16_t>(i + 1);
        break;
      }
    }
    return 0;
  }
  // 4. No value: a right click.
  if (t[0] == '!') {
    *argClass = kArgClick;
    *subCode = kArgSubRight;
    return 0;
  }
  // 5. A signed scalar.
  if ((t[0] == '+' || t[0] == '-') && t.size() > 1 && t[1] == '@') {
    int16_t whole = 0;
    float v = 0;
    // The name starts at the second character, so the range begins at 2. "-@A" with A = 2.5
    // becomes "-2.50000" padded with blanks to ten characters. When no value is got the token
    // stays as it was written.
    if (MacroScalarGet(t.c_str(), 2, static_cast<int16_t>(t.size()), &whole, &v) == 0) {
      Set(token, length, Format("%-10.5f", t[0] == '-' ? -v : v));
      MacroPendingClear();
    }
    return 0;
  }
  // 6. A symbol.
  if (t[0] == '@') {
    const size_t colon = t.find(':');
    // The item number may itself be a scalar: "@P1:@N" with N = 3 becomes "@P1:3", and a value of
    // 3.9 gives 3 as well, since the fraction is dropped. `item` stays 0 here; the number is only
    // in the text.
    if (colon != std::string::npos && colon + 1 < t.size() && t[colon + 1] == '@') {
      int16_t whole = 0;
      float v = 0;
      if (MacroScalarGet(t.c_str(), static_cast<int16_t>(colon + 2), static_cast<int16_t>(t.size()),
                         &whole, &v) == 0)
        Set(token, length, t.substr(0, colon + 1) + std::to_string(static_cast<int>(v)));
      return 0;
    }
    // A name with a colon or a comparison sign is not replaced. Of the plain names, one found in
    // another list than the scalars stays a name for the input step, while a scalar turns into its
    // number. A name found nowhere is taken for a scalar, so the user is asked for it.
    if (colon == std::string::npos && t.find_first_of("!<>=") == std::string::npos) {
      int16_t index = 0;
      const int16_t list =
          MacroSymbolFind(t.c_str(), static_cast<int16_t>(t.size()), kListAll, &index);
      if (list == kListScal || list < 0) {
        int16_t whole = 0;
        float v = 0;
        const int16_t r = MacroScalarGet(t.c_str(), 1, static_cast<int16_t>(t.size()), &whole, &v);
        // An abandoned question is passed on as 1, which makes MacroNextToken give no token.
        // Result 1 of MacroScalarGet, the alternative key or a name too long, leaves the token as
        // written.
        if (r == 2) return 1;
        if (r == 0) {
          Set(token, length, Format("%10.5f", v));
          MacroPendingClear();
        }
        return 0;
      }
      return 0;
    }
    *item = itemAfterColon();
    return 0;
  }
  // 7. Coordinate texts.
  if (CoordinatePrefix(t, 0) > 0) {
    // The rewritten text is built aside and replaces the token only when the whole of it has been
    // read as one or two parts. "x1,y2" is a coordinate text; "x1,y2,x3" and "x1abc" go on to step
    // 8 as plain text.
    std::string out;
    size_t at = 0;
    bool firstScalar = false, firstFailed = false;
    if (CoordinatePart(t, at, out, &firstScalar, &firstFailed)) {
      bool secondScalar = false, secondFailed = false;
      bool whole = at == t.size();
      if (!whole && t[at] == ',') {
        out += ',';
        ++at;
        whole = CoordinatePart(t, at, out, &secondScalar, &secondFailed) && at == t.size();
      }
      if (whole) {
        *subCode = kArgSubCoordinate;
        if (secondFailed && !firstScalar) return 1;
        if (!firstFailed && !secondFailed) Set(token, length, out);
        return 0;
      }
    }
  }
  // 8. Anything else.
  if (IsDigit(t[0]) && Macro().pendingCount > 0) MacroPendingClear();
  return 0;
}

int16_t MacroScalarGet(const char* text, int16_t first, int16_t last, int16_t* whole,
                       float* value) {
  *whole = 0;
  *value = 0.0f;
  if (text == nullptr || last < first || first < 1 || last - first + 1 > kScalarNameMax) return 1;
  std::string name(text + first - 1, static_cast<size_t>(last - first + 1));
  if (name[0] != '@') name = "@" + name;
  // `whole` is cut towards zero, so 2.9 gives 2. A value outside the 16-bit range, or one that is
  // not a number, gives 0 there, while `value` still carries it in full.
  auto give = [&](float v) {
    *value = v;
    *whole = std::fabs(v) < 32767.0f ? static_cast<int16_t>(v) : 0;
    return int16_t{0};
  };
  if (store::MacroState().mode == store::kMacroOn) {
    MacroData& m = Macro();
    // The search starts at the base of the current level, so a called macro does not pick up a
    // caller's scalar of the same name here. An exact match comes first, and the looser searches
    // below are tried only after it.
    for (int i = MacroListBase(kListScal); i < m.counts[kListScal - 1]; ++i)
      if (MacroSymbolName(m.lists[kListScal - 1][i]) == name)
        return give(m.lists[kListScal - 1][i].scalar);
    const int16_t folded = MacroScalarFoldedFind(name);
    if (folded >= 0) return give(m.lists[kListScal - 1][folded].scalar);
    // In element-name mode a check-sheet item's tag names a scalar.
    int16_t item = 0;
    if (MacroScalarByItemTag(name, &item)) return give(m.lists[kListScal - 1][item].scalar);
  }
  // Asked: the run state is 0 for the question, so that the answer comes
  // from the user and a played macro stops at an abandoned one.
  const int16_t before = store::MacroState().runState;
  store::MacroState().runState = store::kMacroRecording;
  char prompt[160];
  const std::string format = MacroMessage("macnum1");
  if (messages::MessageFormat(prompt, sizeof prompt, format.c_str(), "s", name.c_str()) != 0)
    std::snprintf(prompt, sizeof prompt, "Value of %s:", name.c_str());
  std::string typed;
  for (;;) {
    const int16_t r = MacroPromptText(prompt, typed);
    if (r == kPromptAlternative) {
      store::MacroState().runState = before;
      return 1;
    }
    // The one way out that does not put `before` back: the run state stays at recording, and that
    // is how an abandoned question stops a played macro.
    if (r == kPromptAbandoned) return 2;
    if (!typed.empty()) break;
  }
  // Text that does not begin with a number counts as 0, and anything after the number is ignored:
  // "12mm" gives 12.
  const float v = std::strtof(typed.c_str(), nullptr);
  // A name beginning with "@s0" gets no entry, so the search above does not find it next time and
  // the question comes again. The test looks at the case: "@S0" is stored.
  if (name.compare(0, 3, "@s0") != 0 && store::MacroState().mode == store::kMacroOn) {
    MacroScalarSet(name.c_str(), static_cast<int16_t>(name.size()), v);
    std::string comment;
    if (MacroPromptText(MacroMessage("maclet2").c_str(), comment) == kPromptTyped &&
        !comment.empty()) {
      // MacroScalarSet does not tell where it put the scalar, so the entry is looked up again to
      // attach the comment. If the list was full there is no entry, and the comment is dropped.
      int16_t index = 0;
      if (MacroSymbolFind(name.c_str(), static_cast<int16_t>(name.size()), kListScal, &index) ==
          kListScal)
        Macro().lists[kListScal - 1][index].comment =
            MacroCommentAdd(comment.data(), static_cast<int>(comment.size()));
    }
  }
  store::MacroState().runState = before;
  return give(v);
}

int16_t MacroScalarSet(const char* name, int16_t length, float value) {
  if (name == nullptr || length <= 0 || store::MacroState().mode != store::kMacroOn) return 1;
  std::string n(name, static_cast<size_t>(length));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  if (n.empty()) return 1;
  if (n[0] != '@') n = "@" + n;
  // The name is cut before the search, not just before storing, so that a long name finds the
  // entry an earlier call made under the same cut form.
  n.resize(std::min<size_t>(n.size(), kMacroSymbolBytes));
  int16_t index = 0;
  // A scalar found under another case keeps the name it has.
  if (MacroSymbolFind(n.c_str(), static_cast<int16_t>(n.size()), kListScal, &index) != kListScal) {
    index = MacroListAppend(kListScal);
    if (index < 0) return 1;
    MacroSymbolNameSet(Macro().lists[kListScal - 1][index], n.data(), static_cast<int>(n.size()));
  }
  MacroSymbol& s = Macro().lists[kListScal - 1][index];
  s.scalar = value;
  return 0;
}

void MacroFormulaLookupRegister(bool on) {
  if (!on) {
    formula::MacroScalarLookupSet({});
    return;
  }
  formula::MacroScalarLookup lookup;
  // The formula gives its names in capitals; a scalar it makes is named so,
  // and one it reads is found in any case.
  lookup.get = [](const char* name, int16_t first, int16_t last, int16_t* whole, float* real) {
    return MacroScalarGet(name, first, last, whole, real);
  };
  lookup.set = [](const char* name, int16_t length, float real) {
    return MacroScalarSet(name, length, real);
  };
  formula::MacroScalarLookupSet(std::move(lookup));
}

namespace {

// A called macro's name must be a plain file name of the macro folder: a
// name taken from macro text must not reach another folder.
bool PlainMacroName(const std::string& name) {
  // The length limit matters to MacroCall as well, which copies the name into the state's name
  // field by its size. An empty name, which NextWord gives at the end of the line, is refused here
  // too.
  if (name.empty() || name.size() >= static_cast<size_t>(store::kMacroNameBytes)) return false;
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  if (name.find("..") != std::string::npos || name.find(':') != std::string::npos) return false;
  return name != ".";
}

void CannotCall(const std::string& path) {
  char text[400];
  const std::string format = MacroMessage("macall4");
  if (messages::MessageFormat(text, sizeof text, format.c_str(), "s", path.c_str()) != 0)
    std::snprintf(text, sizeof text, "The macro cannot be called [%s]", path.c_str());
  store::Input().MessageBoxShow(text, MacroMessage("macall4", 1).c_str(), 0);
}

// The next non-empty token of the line; "" at its end.
std::string NextWord() {
  char token[kTokenMax];
  int16_t length = 0;
  // The loop comes to an end because each result of 1 has moved the cursor by one character.
  while (MacroLineCurrentGet(token, &length) == 1) {}
  return std::string(token, static_cast<size_t>(length));
}

// A copy of one argument taken out of the lists so that it outlives the change of level. MacroCall
// fills it on one side of a call or return, and EntryStore puts it back on the other side under
// the same name. A list of -1 means that no symbol was found.
struct KeptArg {
  std::string name;
  int16_t list = -1;
  store::ValueHandle value{};
  float scalar = 0;
};

void EntryStore(const KeptArg& a) {
  if (a.list < kListDig) return;
  int16_t index = 0;
  // An entry of that name in the list is overwritten and otherwise one is added, so this has to
  // run when the receiving macro's level is already in place. With a full list the argument is
  // left out.
  if (MacroSymbolFind(a.name.c_str(), static_cast<int16_t>(a.name.size()), a.list, &index) !=
      a.list) {
    index = MacroListAppend(a.list);
    if (index < 0) return;
    MacroSymbolNameSet(Macro().lists[a.list - 1][index], a.name.data(),
                       static_cast<int>(a.name.size()));
  }
  MacroSymbol& s = Macro().lists[a.list - 1][index];
  s.value = a.value;
  s.scalar = a.scalar;
}

int16_t CallRecord() {
  std::string name;
  if (MacroPromptText(MacroMessage("macall1").c_str(), name) == kPromptAbandoned) return 1;
  // Empty answers stand for the marks: the first one among the inputs writes "&", the next one
  // "!". Typing part, @a, nothing, @b, nothing writes "part @a & @b ! ", which is the form
  // MacroCall reads back. An empty macro name writes just "!" and no call.
  if (name.empty()) name = "!";
  MacroLineEdit(kEditInsert, name.c_str(), static_cast<int16_t>(name.size()));
  MacroLineEdit(kEditInsert, " ", 1);
  if (name == "!") {
    MacroPaneRedraw();
    return 1;
  }
  bool outputs = false;
  for (int n = 0; n < kMacroArgNamesMax; ++n) {
    std::string arg;
    // Leaving the questions here writes no "!", which does no harm: MacroCall takes the end of the
    // line as the end of the arguments too.
    if (MacroPromptText(MacroMessage(outputs ? "macall3" : "macall2").c_str(), arg) ==
        kPromptAbandoned)
      break;
    if (arg.empty()) arg = outputs ? "!" : "&";
    MacroLineEdit(kEditInsert, arg.c_str(), static_cast<int16_t>(arg.size()));
    MacroLineEdit(kEditInsert, " ", 1);
    if (arg == "!") break;
    if (arg == "&") outputs = true;
  }
  MacroPaneRedraw();
  return 0;
}

// The rest of a call line that could not be carried out is skipped.
void CallLineSkip() {
  // Without this step the arguments left on the line would be read as tokens for the next input
  // step.
  store::MacroState().currentLine = static_cast<int16_t>(store::MacroState().currentLine + 1);
  store::MacroState().lineCursor = 0;
}

}  // namespace

int16_t MacroCall(int16_t mode) {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return 1;
  MacroData& m = Macro();
  if (mode == kCallEnter) {
    if (s.runState == store::kMacroRecording) return CallRecord();
    if (s.runState != store::kMacroRunToStop && s.runState != store::kMacroPlaying) return 1;
    const std::string name = NextWord();
    const std::string folder(s.folder, strnlen(s.folder, sizeof s.folder));
    if (!PlainMacroName(name)) {
      CannotCall(name);
      CallLineSkip();
      return 1;
    }
    const std::string path = MacroFilePath(folder.c_str(), name.c_str());
    // The file is opened only to see whether it can be read. The failure has to be told here,
    // before the caller's level is saved and its name and title are replaced.
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
      std::fclose(f);
    } else {
      CannotCall(path);
      CallLineSkip();
      return 1;
    }
    if (s.depth >= kMacroDepthMax) {
      // Five levels hold the top macro and four calls; a deeper call, such
      // as a macro calling itself, is refused.
      MacroFullTell("call levels");
      CallLineSkip();
      return 1;
    }
    // The arguments: input ones until "&", then output ones until "!".
    std::vector<KeptArg> inputs;
    MacroArgRecord rec;
    // The names of all levels share one array that is used as a stack: a call adds its names from
    // here on, and the return sets argNameCount back to this value.
    rec.inFirst = m.argNameCount;
    bool outputs = false;
    for (;;) {
      const std::string a = NextWord();
      if (a.empty() || a == "!") break;
      if (a == "&") {
        outputs = true;
        rec.outFirst = m.argNameCount;
        continue;
      }
      if (m.argNameCount >= kMacroArgNamesMax) {
        MacroFullTell("argument names");
        break;
      }
      KeptArg k;
      k.name = a.substr(0, kMacroArgNameChars);
      if (!outputs) {
        int16_t index = 0;
        k.list =
            MacroSymbolFind(k.name.c_str(), static_cast<int16_t>(k.name.size()), kListAll, &index);
        // An unknown input takes no slot and is not counted, so inCount agrees with the names
        // stored. Outputs are not looked up here, because the called macro has yet to make them.
        if (k.list < 0) continue;
        k.value = m.lists[k.list - 1][index].value;
        k.scalar = m.lists[k.list - 1][index].scalar;
        k.name = MacroSymbolName(m.lists[k.list - 1][index]);
        inputs.push_back(k);
        ++rec.inCount;
      } else {
        ++rec.outCount;
      }
      std::snprintf(m.argNames[m.argNameCount++], kMacroArgNameChars + 1, "%s", k.name.c_str());
    }
    if (!outputs) rec.outFirst = m.argNameCount;
    // Both lines are needed after the state has been reset for the called macro, to work out its
    // stop line.
    const int16_t callLine = s.currentLine;
    const int16_t callerStop = s.stopLine;
    MacroLevelState(kLevelSave);
    const int16_t depth = static_cast<int16_t>(s.depth + 1);
    // The caller's name and title are filed under the number of the called level, and the return
    // reads them with that same number.
    std::memcpy(m.levelName[depth], s.name, sizeof s.name);
    std::memcpy(m.levelTitle[depth], s.title, sizeof s.title);
    m.args[depth] = rec;
    s.depth = depth;
    std::memset(s.name, 0, sizeof s.name);
    std::memcpy(s.name, name.data(), name.size());
    std::memset(s.title, 0, sizeof s.title);
    s.currentLine = s.lineCursor = s.caretRow = s.caretColumn = s.firstVisible = 0;
    MacroFileLoadArm(true);
    MacroFileRead(folder.c_str(), name.c_str());
    MacroFileLoadArm(false);
    s.stopLine = callerStop < callLine ? 0 : MacroLevelLineCount();
    for (const KeptArg& a : inputs) EntryStore(a);
    s.freshLine = 0;
    MacroPaneButtons(kButtonsDraw, nullptr, nullptr);
    MacroPaneRedraw();
    return 0;
  }
  if (mode == kCallReturn) {
    if (s.depth < 1) return 1;
    const int16_t depth = s.depth;
    const std::string folder(s.folder, strnlen(s.folder, sizeof s.folder));
    const std::string name(s.name, strnlen(s.name, sizeof s.name));
    // The file is written first, while the name and the lines are still those of the called macro.
    MacroFileWrite(kMacroFileCreate, folder.c_str(), name.c_str());
    const MacroArgRecord rec = m.args[depth];
    std::vector<KeptArg> outputs;
    for (int i = 0; i < rec.outCount; ++i) {
      KeptArg k;
      k.name = m.argNames[rec.outFirst + i];
      int16_t index = 0;
      k.list =
          MacroSymbolFind(k.name.c_str(), static_cast<int16_t>(k.name.size()), kListAll, &index);
      // An output the called macro did not make is passed over, and the caller's own entry of that
      // name stays as it was.
      if (k.list < 0) continue;
      k.value = m.lists[k.list - 1][index].value;
      k.scalar = m.lists[k.list - 1][index].scalar;
      k.name = MacroSymbolName(m.lists[k.list - 1][index]);
      outputs.push_back(k);
    }
    // The called macro's entries, comments and lines go.
    for (int l = kListDig; l <= kListScal; ++l)
      for (int i = MacroListBase(static_cast<int16_t>(l)); i < m.counts[l - 1]; ++i)
        m.lists[l - 1][i] = MacroSymbol{};
    for (int i = MacroCommentBase(); i < m.commentCount; ++i) m.comments[i].clear();
    for (int i = MacroLineBase(); i < m.lineCount; ++i) m.lines[i].clear();
    // This line divides the return: the outputs have to be copied and the called macro's entries
    // emptied before it, and EntryStore has to come after it, so that the outputs land with the
    // caller.
    MacroLevelState(kLevelRestore);
    m.argNameCount = rec.inFirst;
    std::memcpy(s.name, m.levelName[depth], sizeof s.name);
    std::memcpy(s.title, m.levelTitle[depth], sizeof s.title);
    s.depth = static_cast<int16_t>(depth - 1);
    for (const KeptArg& a : outputs) EntryStore(a);
    // The caller was saved on its call line, so playing goes on with the line after it. Whatever
    // stood behind the call's arguments is not read.
    s.currentLine = static_cast<int16_t>(s.currentLine + 1);
    s.lineCursor = 0;
    MacroPaneButtons(kButtonsDraw, nullptr, nullptr);
    MacroPaneRedraw();
    return 0;
  }
  return 1;
}

bool MacroLineEnded() {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return false;
  s.lineCursor = 0;
  // A return leaves the caller on the line after its call, which may be past its end as well,
  // hence the loop below. When macros at depth 2 and depth 1 both end with this line, two returns
  // follow each other.
  s.currentLine = static_cast<int16_t>(s.currentLine + 1);
  while (s.depth > 0 && s.currentLine >= MacroLevelLineCount()) MacroCall(kCallReturn);
  if (s.currentLine > s.stopLine || s.currentLine >= MacroLevelLineCount()) {
    if (s.runState == store::kMacroPlaying) {
      MacroFacilityEnd();
      return false;
    }
    if (s.runState == store::kMacroRunToStop) {
      s.runState = store::kMacroRecording;
      if (s.currentLine >= MacroLevelLineCount()) {
        // Recording goes on at the end of the text, on a line of its own.
        s.freshLine = 1;
        if (MacroLevelLineCount() > 0 && !MacroLevelLine(MacroLevelLineCount() - 1).empty()) {
          s.firstVisible = static_cast<int16_t>(std::max(0, MacroLevelLineCount() - kPaneRows));
          s.caretRow = static_cast<int16_t>(MacroLevelLineCount() - 1 - s.firstVisible);
          MacroLineEdit(kEditNewLine, nullptr, 0);
        }
        MacroPendingClear();
      }
      MacroPaneRedraw();
      return false;
    }
    return false;
  }
  if (s.runState == store::kMacroRunToStop) {
    // The pane follows the current line.
    if (s.currentLine < s.firstVisible || s.currentLine >= s.firstVisible + kPaneRows)
      s.firstVisible = s.currentLine;
    MacroPaneRedraw();
  }
  return true;
}

void MacroPlayStop() {
  store::MacroStateRecord& s = store::MacroState();
  if (s.mode != store::kMacroOn) return;
  if (s.runState == store::kMacroPlaying) {
    MacroFacilityEnd();
  } else {
    s.runState = store::kMacroRecording;
    MacroPaneRedraw();
  }
}

bool MacroPauseAsk() {
  display::InputState& pending = display::InputStateCurrent();
  if (pending.keyClass != kKeyClassPause || !store::MacroPlayingNow()) return false;
  // The key is taken out before the question is shown, so it is used up whatever the answer and
  // the next call does not ask again.
  pending.keyClass = 0;
  pending.eventCode = 0;
  if (store::Input().MessageBoxShow(messages::MessageTextGet(messages::kCategoryGeneral, "mastop1"),
                                    "VMC", platform::ui::MB_YESNO) == platform::ui::IDYES)
    MacroPlayStop();
  return true;
}

bool MacroNextToken(MacroPlayedToken& out, int16_t snapMode) {
  // Skipped blanks and empty lines each cost a pass. The limit makes a macro that yields no token
  // end with false instead of holding the program here.
  for (int guard = 0; guard < 4 * kMacroLinesMax * 2; ++guard) {
    // Asked on each pass, so that the key also works during a long stretch of empty lines. The
    // playing test comes after it because a Yes has just stopped the macro.
    MacroPauseAsk();
    if (!store::MacroPlayingNow()) return false;
    char token[kTokenMax];
    int16_t length = 0;
    if (MacroLineCurrentGet(token, &length) == 1) continue;
    if (length == 0) {
      if (!MacroLineEnded()) return false;
      continue;
    }
    int16_t sub = 0, item = 0, cls = 0;
    if (MacroArgParse(token, &length, &sub, &item, &cls, snapMode) != 0) return false;
    // Taken only after MacroArgParse, which may have replaced both the token and its length.
    out.text.assign(token, static_cast<size_t>(length));
    out.argClass = cls;
    out.subCode = sub;
    out.item = item;
    return true;
  }
  return false;
}

}  // namespace macros
