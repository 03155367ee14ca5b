// The tokenizer of the formula language: numbers, names, function names and
// operators, read from a 1-based position. Blanks are ignored everywhere (also
// inside numbers and names), ";" ends the text, and whether an operator may
// stand where it stands is decided by the previous non-blank character, which
// also turns "+" and "-" into signs.
#include <array>
#include <charconv>
#include <cstring>

#include "formula/formula.h"
#include "formula/formula_internal.h"
#include "platform/encoding.h"

namespace formula {

namespace {

// The operator table in code order: character and priority. A character is
// classified by the first row that has it; codes 6, 7 and 9 come only from
// the reclassifications below and in the evaluation.
struct OperatorRow {
  char character;
  int16_t priority;
};
constexpr OperatorRow kOperators[] = {
    {'\0', 0},                                                    // no operator
    {'^', 4},  {'*', 3}, {'/', 3}, {'+', 2}, {'-', 2}, {'+', 2},  // 1 to 6
    {'-', 2},  {'(', 1}, {'(', 1}, {')', 1}, {',', 1}, {'=', 0},  // 7 to 12
    {'.', 0},                                                     // 13
};

// The code of each byte that is an operator character (first row that has
// it), 0 for the others.
constexpr auto kOperatorCodes = [] {
  std::array<int16_t, 256> codes{};
  for (int16_t code = kOpEnd; code >= kOpPower; --code)
    codes[static_cast<unsigned char>(kOperators[code].character)] = code;
  codes[0] = 0;
  return codes;
}();

int16_t OperatorCodeOf(unsigned char c) { return kOperatorCodes[c]; }

// The second byte of a two-byte Shift-JIS character.
bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// What stands before the operator at index `at` (0-based), blanks skipped:
// kNothingBefore, kNameBefore for the second byte of a two-byte character
// (mode 2 reads such a pair as one name character, even when its second byte
// is an operator's, as "^" in 0x83 0x5E), else the byte itself. A byte is a
// second byte when an odd run of lead bytes stands right before it: every
// lead byte of the run takes the byte after it.
constexpr int kNothingBefore = -1;
constexpr int kNameBefore = 256;

int PreviousCharacter(const unsigned char* text, int at, bool pairs) {
  int j = at - 1;
  while (j >= 0 && text[j] == ' ') --j;
  if (j < 0) return kNothingBefore;
  if (pairs && IsTrailByte(text[j])) {
    int leads = 0;
    while (j - 1 - leads >= 0 && platform::IsLeadByte(text[j - 1 - leads])) ++leads;
    if (leads % 2 == 1) return kNameBefore;
  }
  return text[j];
}

bool IsOneOf(int previous, const char* set) {
  return previous > 0 && previous < kNameBefore && std::strchr(set, previous) != nullptr;
}

// The operator token of character c after `previous`: false when the table
// forbids it there.
bool OperatorToken(unsigned char c, int previous, FormulaToken* token) {
  int16_t code = OperatorCodeOf(c);
  const bool none = previous == kNothingBefore;
  switch (code) {
    case kOpPower:
    case kOpProduct:
    case kOpQuotient:
    case kOpComma:
    case kOpAssign:
      if (none || IsOneOf(previous, "^*/+-,=")) return false;
      break;
    case kOpSum:
    case kOpDifference:
      if (IsOneOf(previous, "^*/+-")) return false;
      // A sign only first, after "(", "," or "=": 2*-3 and 2^-1 were refused above.
      if (none || IsOneOf(previous, "(,=")) code = code == kOpSum ? kOpPlusSign : kOpMinusSign;
      break;
    case kOpClose:
      if (none) return false;
      break;
    default: break;  // "(" may stand anywhere
  }
  token->kind = kTokenOperator;
  token->code = code;
  token->priority = kOperators[code].priority;
  return true;
}

// The digits and at most one point of a number: its 32-bit real. Any length
// up to 40 characters is read whole; a value beyond the 32-bit real fails, one
// too small for it becomes what the real can hold.
bool NumberRead(const char* chars, int count, float* value) {
  const char* end = chars + count;
  auto [ptr, ec] = std::from_chars(chars, end, *value, std::chars_format::fixed);
  if (ec == std::errc() && ptr == end) return true;
  if (ec != std::errc::result_out_of_range) return false;
  double wide = 0;
  auto [wideEnd, wideEc] = std::from_chars(chars, end, wide, std::chars_format::fixed);
  if (wideEc != std::errc() || wideEnd != end || !(wide < 1.0)) return false;
  *value = static_cast<float>(wide);
  return true;
}

}  // namespace

int16_t OperatorPriority(int16_t code) {
  return code >= kOpPower && code <= kOpEnd ? kOperators[code].priority : 0;
}

int16_t TokenRead(const char* text, int length, int16_t mode, int* position, FormulaToken* token) {
  *token = FormulaToken{};
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  char chars[kFormulaTokenChars];
  int count = 0;
  bool dot = false;
  int16_t building = kTokenMarker;  // nothing yet, a number or a name
  unsigned char ender = 0;          // the operator that ended a number or name
  int pos = *position < 1 ? 1 : *position;
  auto collect = [&](unsigned char c) {
    if (count == kFormulaTokenChars) return false;  // a 41st character
    chars[count++] = static_cast<char>(c);
    return true;
  };
  auto fail = [&] {
    *position = pos;
    return int16_t{1};
  };
  while (pos <= length) {
    const unsigned char c = bytes[pos - 1];
    if (c == ';') break;
    if (c == ' ') {
      ++pos;
      continue;
    }
    if (c >= '0' && c <= '9') {
      // A digit after a name's first character belongs to the name.
      if (building != kTokenName) building = kTokenNumber;
      if (!collect(c)) return fail();
      ++pos;
      continue;
    }
    const int16_t code = OperatorCodeOf(c);
    if (code == kOpEnd) {
      if (dot || building == kTokenName) return fail();
      building = kTokenNumber;
      dot = true;
      if (!collect(c)) return fail();
      ++pos;
      continue;
    }
    if (code != 0) {
      if (building != kTokenMarker) {
        ender = c;
        break;
      }
      if (!OperatorToken(c, PreviousCharacter(bytes, pos - 1, mode == kFormulaNamesVariables),
                         token))
        return fail();
      *position = pos + 1;
      return 0;
    }
    // A name character.
    int width = 1;
    unsigned char folded = c;
    if (mode == kFormulaNamesVariables) {
      // Names keep their bytes; a two-byte character stays whole.
      if (platform::IsLeadByte(c) && pos < length && IsTrailByte(bytes[pos])) width = 2;
    } else {
      if (c >= 'a' && c <= 'z') folded = static_cast<unsigned char>(c - 'a' + 'A');
      const bool allowed = (folded >= 'A' && folded <= 'Z') || folded == '$' || folded == '_' ||
                           (folded == '@' && mode == kFormulaNamesMacro);
      if (!allowed) return fail();
    }
    if (building == kTokenNumber) return fail();  // 2A
    building = kTokenName;
    if (!collect(folded)) return fail();
    if (width == 2 && !collect(bytes[pos])) return fail();
    pos += width;
  }
  *position = pos;
  if (building == kTokenMarker) {
    token->kind = kTokenOperator;
    token->code = kOpEnd;
    token->priority = OperatorPriority(kOpEnd);
    return 0;
  }
  if (building == kTokenNumber) {
    if (count == 1 && chars[0] == '.') return 1;
    if (!NumberRead(chars, count, &token->value)) return 1;
    token->kind = kTokenNumber;
    return 0;
  }
  token->kind = ender == '(' ? kTokenFunction : kTokenName;
  std::memcpy(token->name, chars, count < kFormulaNameBytes ? count : kFormulaNameBytes);
  return 0;
}

int16_t FormulaTokenNext(const char* text, int16_t length, int16_t mode, int16_t* position,
                         FormulaToken* token) {
  if (position == nullptr || token == nullptr) return 1;
  if (length > kFormulaTextMax || (length > 0 && text == nullptr)) {
    *token = FormulaToken{};
    return 1;
  }
  int pos = *position;
  const int16_t status = TokenRead(text, length < 0 ? 0 : length, mode, &pos, token);
  *position = static_cast<int16_t>(pos);
  return status;
}

}  // namespace formula
