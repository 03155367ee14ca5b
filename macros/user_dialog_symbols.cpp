// The texts and symbols of user-dialog items; see the header.
#include "macros/user_dialog_symbols.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "display/stroke_font.h"
#include "macros/menu_screen_items.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/element_ops.h"
#include "store/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/work_file.h"

namespace macros {

namespace {

// One byte more than the longest text, for the terminator that Put writes.
constexpr int kBuffer = kDialogTextMax + 1;

// The bytes of a text up to its terminator or `limit`, blanks trimmed from
// the end.
std::string Trimmed(const char* text, size_t limit) {
  // strnlen keeps the read within the limit, as fixed fields such as the symbol slots have no
  // terminator.
  std::string s(text, strnlen(text, limit));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Cuts a text to at most n bytes without splitting a double-byte
// character.
std::string WholeCharacters(const std::string& s, int n) {
  // `last` is the end of the last whole character that fits. With n = 3 and two double-byte
  // characters the ends are 2 and 4, so 2 bytes are kept. A character that cannot be stepped over
  // ends the text before it.
  int32_t position = 0, last = 0;
  const int32_t length = static_cast<int32_t>(s.size());
  while (position < length) {
    if (display::SjisCharNext(s.data(), &position, length) == -1) break;
    if (position > n) break;
    last = position;
  }
  return s.substr(0, static_cast<size_t>(last));
}

// Longer texts are cut at kDialogTextMax bytes, and out needs room for one more.
void Put(const std::string& s, char* out) {
  const size_t n = std::min(s.size(), static_cast<size_t>(kDialogTextMax));
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// A blank symbol comes back unchanged, so it does not turn into a lone "@". The "@" is added
// before the cut and so counts towards kSymbolBytes.
std::string Normalised(const std::string& symbol) {
  if (symbol.find_first_not_of(' ') == std::string::npos) return symbol;
  const std::string s = symbol[0] == '@' ? symbol : "@" + symbol;
  return WholeCharacters(s, kSymbolBytes);
}

// Symbols are the same over their first 8 characters, blanks ignored at
// their end.
bool Same(const char* a, const char* b) {
  return Trimmed(a, kSymbolInText) == Trimmed(b, kSymbolInText);
}

// Fills the whole slot without a terminator, so slots are read only with a length limit, as Same
// and Blank do.
void Enter(char (&slot)[kSymbolBytes], const std::string& symbol) {
  std::memset(slot, ' ', kSymbolBytes);
  std::memcpy(slot, symbol.data(), std::min(symbol.size(), static_cast<size_t>(kSymbolBytes)));
}

bool Blank(const char* slot) { return Trimmed(slot, kSymbolBytes).empty(); }

// The symbol part of an item's text.
std::string SymbolOf(const MenuScreenItem& m) {
  char text[kBuffer] = {}, caption[kBuffer] = {}, symbol[kBuffer] = {};
  // The item's text is copied by its length, so the zeroed buffer supplies the terminator.
  std::memcpy(text, m.text, static_cast<size_t>(m.textLength));
  UserDialogSymbolText(kSymbolSplit, text, caption, symbol);
  return Trimmed(symbol, kSymbolBytes);
}

// Line 1 of the key in a box titled with its line 2.
void KeyBox(const char* key) {
  char lines[2][kBuffer] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, &lines[0][0], kBuffer, 2);
  store::Input().MessageBoxShow(Trimmed(lines[0], kBuffer).c_str(),
                                Trimmed(lines[1], kBuffer).c_str(), platform::ui::MB_OK);
}

}  // namespace

// Answers the place counted from 1, or 0 when the character is absent. Only single-byte characters
// are compared: the second byte of a Shift-JIS character can have the value of "@", and a plain
// byte search would split the character there.
int16_t SjisByteFind(const char* text, int32_t length, char character) {
  int32_t position = 0;
  while (position < length) {
    const int32_t start = position;
    if (display::SjisCharNext(text, &position, length) == -1) break;
    if (position - start == 1 && text[start] == character) return static_cast<int16_t>(start + 1);
  }
  return 0;
}

// Split reads text and fills first and second; join reads those two and fills text; normalise
// rewrites second alone, so the other pointers may be null there.
void UserDialogSymbolText(int16_t mode, char* text, char* first, char* second) {
  switch (mode) {
    case kSymbolSplit: {
      const std::string whole(text, strnlen(text, kDialogTextMax));
      const int16_t at = SjisByteFind(whole.data(), static_cast<int32_t>(whole.size()), '@');
      // `at` counts from 1: in "Size@W" it is 5, so first gets the 4 bytes "Size" and second gets
      // "@W", with its "@" kept.
      Put(at == 0 ? whole : whole.substr(0, static_cast<size_t>(at - 1)), first);
      Put(at == 0 ? std::string() : whole.substr(static_cast<size_t>(at - 1)), second);
      return;
    }
    case kSymbolJoin: {
      const std::string caption = WholeCharacters(Trimmed(first, kDialogTextMax), kCaptionMax);
      std::string symbol = Trimmed(second, kDialogTextMax);
      if (symbol.empty() || symbol[0] != '@') symbol = "@" + symbol;
      Put(caption + WholeCharacters(symbol, kSymbolInText), text);
      return;
    }
    case kSymbolNormalise:
      Put(Normalised(std::string(second, strnlen(second, kDialogTextMax))), second);
      return;
    default: return;
  }
}

UserDialogSymbols UserDialogSymbolsBuild() {
  UserDialogSymbols t;
  for (auto& s : t.numbers) std::memset(s, ' ', kSymbolBytes);
  for (auto& s : t.flags) std::memset(s, ' ', kSymbolBytes);
  // With work file 1 closed the count is 0 and the tables come back blank.
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  store::ElementScratchBuffers& b = store::ElementScratch();
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        kind != store::kKindMenuItem)
      continue;
    const MenuScreenItem m = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
    // Widened before abs, because 32768, the magnitude of -32768, does not fit in 16 bits.
    const int magnitude = std::abs(static_cast<int>(m.value));
    if (m.group == kGroupNumberField && magnitude >= 1 && magnitude <= kDialogNumberSymbols) {
      // A number field's value is the number of its variable. If two fields share a number, the
      // later one's symbol stays.
      Enter(t.numbers[magnitude], SymbolOf(m));
      t.numberLast = static_cast<int16_t>(std::max<int>(t.numberLast, magnitude));
    } else if (m.group >= kGroupButtonFirst && m.group <= kDialogFlagSymbols) {
      // For a button the group is the number of the flag and the value is what that button stands
      // for, so several buttons enter the same slot and only the largest value is kept.
      Enter(t.flags[m.group], SymbolOf(m));
      t.flagLast = std::max(t.flagLast, m.group);
      t.flagValueMax[m.group] =
          static_cast<int16_t>(std::max<int>(t.flagValueMax[m.group], std::min(magnitude, 32767)));
    }
  }
  return t;
}

// The answer depends on the mode. Looking up gives 0 for not found, 1 for a number field and 2 for
// a flag button. Assigning gives 0 with a free number or flag filled in, 1 for a symbol already
// taken and 2 when the table is full. A blank symbol gives -3 in both.
int16_t UserDialogVariableChoose(int16_t mode, int16_t kind, char* symbol, int16_t& flag,
                                 int16_t& number) {
  if (mode == kChooseBrowse) {
    // The browsing chooser panel is not built yet.
    store::NotAvailableTell();
    return 1;
  }
  UserDialogSymbolText(kSymbolNormalise, nullptr, nullptr, symbol);
  const std::string wanted = Trimmed(symbol, kSymbolBytes);
  if (wanted.empty()) return -3;
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  store::ElementScratchBuffers& b = store::ElementScratch();
  const int valueMagnitude = std::abs(static_cast<int>(number));
  for (int16_t n = 1; n <= count; ++n) {
    int16_t k = 0;
    if (store::ElementGet(1, n, &k, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        k != store::kKindMenuItem)
      continue;
    const MenuScreenItem m = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
    if (!Same(SymbolOf(m).c_str(), wanted.c_str())) continue;
    const int magnitude = std::abs(static_cast<int>(m.value));
    const bool button = m.group >= kGroupButtonFirst && m.group <= kGroupButtonLast;
    if (m.group == kGroupNumberField) {
      if (mode == kChooseLookUp) {
        number = static_cast<int16_t>(magnitude);
        return 1;
      }
      KeyBox("mdlgvar3");
      return 1;
    }
    if (button && kind == kVariableNumber && mode == kChooseAssign) {
      // One name would stand for a number and a flag in the macro.
      KeyBox("mdlgvar3");
      return 1;
    }
    // Buttons may share a symbol as long as their values differ: with "@S" on values 1 and 2,
    // another button of value 3 passes on, while a second 2 is refused.
    if (button && kind == kVariableFlag && magnitude == valueMagnitude) {
      if (mode == kChooseLookUp) {
        flag = m.group;
        number = m.value;
        return 2;
      }
      KeyBox("mdlgvar4");
      return 1;
    }
  }
  if (mode != kChooseAssign) return 0;
  const UserDialogSymbols t = UserDialogSymbolsBuild();
  if (kind == kVariableFlag) {
    // A flag that already has this symbol is tried before any gap; otherwise the second button of
    // a group would get a flag of its own.
    for (int16_t g = 1; g <= t.flagLast; ++g)
      if (Same(t.flags[g], wanted.c_str())) {
        flag = g;
        return 0;
      }
    for (int16_t g = 1; g <= t.flagLast; ++g)
      if (Blank(t.flags[g])) {
        flag = g;
        return 0;
      }
    if (t.flagLast < kDialogFlagSymbols) {
      flag = static_cast<int16_t>(t.flagLast + 1);
      return 0;
    }
    KeyBox("mdlgvar6");
    return 2;
  }
  // Number fields do not share a number, so only gaps count: with 1 and 3 in use the answer is 2,
  // with 1 and 2 in use it is 3.
  for (int16_t i = 1; i <= t.numberLast; ++i)
    if (Blank(t.numbers[i])) {
      number = i;
      return 0;
    }
  if (t.numberLast < kDialogNumberSymbols) {
    number = static_cast<int16_t>(t.numberLast + 1);
    return 0;
  }
  KeyBox("mdlgvar5");
  return 2;
}

}  // namespace macros
