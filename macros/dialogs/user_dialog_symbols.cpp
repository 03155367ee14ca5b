// The texts and symbols of user-dialog items; see the header.
#include "macros/dialogs/user_dialog_symbols.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw/stroke_font.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/variables/var_screen.h"
#include "display/panels/panels.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

// Takes apart and puts together item texts of the form caption@symbol, and checks new symbols
// against those already in the dialog. UserDialogSymbolsBuild reads the menu items of work file 1
// into tables of number and flag symbols; nothing is cached, so each call sees the items as they
// are then. UserDialogVariableChoose drives SymbolFind, which in browse mode first runs the
// chooser, then normalises the symbol, compares it with the items and, when assigning, looks for
// an index in freshly built tables. ChooserState outlives the chooser's screen, so a refused entry
// can be corrected.
constexpr int kBuffer = kDialogTextMax + 1;

// The bytes of a text up to its terminator or `limit`, blanks trimmed from
// the end.
std::string Trimmed(const char* text, size_t limit) {
  std::string s(text, strnlen(text, limit));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Cuts a text to at most n bytes without splitting a double-byte
// character.
std::string WholeCharacters(const std::string& s, int n) {
  // last moves only past characters that end within n bytes. With n = 8, seven single bytes and
  // then a double-byte character give the positions 7 and 9, so 7 bytes are kept. A character that
  // SjisCharNext rejects ends the text there.
  int32_t position = 0, last = 0;
  const int32_t length = static_cast<int32_t>(s.size());
  while (position < length) {
    if (display::SjisCharNext(s.data(), &position, length) == -1) break;
    if (position > n) break;
    last = position;
  }
  return s.substr(0, static_cast<size_t>(last));
}

void Put(const std::string& s, char* out) {
  const size_t n = std::min(s.size(), static_cast<size_t>(kDialogTextMax));
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

// LEN becomes @LEN, and @LEN stays. A blank symbol is returned unchanged, so that SymbolFind can
// still tell that it is empty.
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

// Slots are padded with blanks and carry no terminator, so they must be read with a limit, as
// Trimmed does.
void Enter(char (&slot)[kSymbolBytes], const std::string& symbol) {
  std::memset(slot, ' ', kSymbolBytes);
  std::memcpy(slot, symbol.data(), std::min(symbol.size(), static_cast<size_t>(kSymbolBytes)));
}

bool Blank(const char* slot) { return Trimmed(slot, kSymbolBytes).empty(); }

// The symbol part of an item's text.
std::string SymbolOf(const MenuScreenItem& m) {
  char text[kBuffer] = {}, caption[kBuffer] = {}, symbol[kBuffer] = {};
  // The zeroed buffer supplies the terminator, which is why textLength must stay below kBuffer. An
  // item without an @ gives an empty symbol.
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

// ---- the chooser ------------------------------------------------------------

using Layout = SymbolChooserLayout;

enum ChooserPanel : int16_t {
  kChooserEntries = 1,
  kChooserPages = 2,
  kChooserButtons = 3,
  kChooserSymbol = 4,
  kChooserValue = 5,
  kChooserLabels = 60,
};
enum ChooserButton : int16_t { kChooserAccept = 1, kChooserCancel = 2, kChooserSwitch = 3 };

std::string KeyLine(const char* key, int line) {
  char lines[8][kBuffer] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, &lines[0][0], kBuffer, 8);
  return line >= 1 && line <= 8 ? Trimmed(lines[line - 1], kBuffer) : std::string();
}

// What the chooser shows and has been given.
struct ChooserState {
  int16_t listed = kVariableNumber;  // the table shown
  int16_t first = 1;
  std::string symbol;
  float value = 1.0f;
  int16_t flag = 0, number = 0;
};

// The highest index in use, not a count: indexes below it can be blank.
int16_t TableLast(const UserDialogSymbols& t, int16_t listed) {
  return listed == kVariableFlag ? t.flagLast : t.numberLast;
}

std::string EntryText(const UserDialogSymbols& t, int16_t listed, int16_t index) {
  const char* slot = listed == kVariableFlag ? t.flags[index] : t.numbers[index];
  char text[48] = {};
  const std::string symbol = Trimmed(slot, kSymbolInText);
  if (listed == kVariableFlag)
    std::snprintf(text, sizeof text, "%4d %-8s %d", index, symbol.c_str(), t.flagValueMax[index]);
  else
    std::snprintf(text, sizeof text, "%4d %-8s", index, symbol.c_str());
  return text;
}

// Blank indexes are listed too, because ChooserRun turns a pressed row back into an index by first
// + item - 1: on a page from 11, row 3 is 13. The value field exists only when a flag is chosen,
// so it may be read only for that kind. The three buttons are added in the order of ChooserButton.
void ChooserShow(const UserDialogSymbols& t, const ChooserState& c, int16_t kind) {
  VarScreenStart(Layout::kRows, Layout::kColumns, KeyLine("mdlgvar1", 1), 2, 2);
  std::vector<std::string> entries;
  const int16_t last = TableLast(t, c.listed);
  for (int16_t n = c.first; n <= last && static_cast<int>(entries.size()) < Layout::kEntries; ++n)
    entries.push_back(EntryText(t, c.listed, n));
  if (!entries.empty())
    VarScreenItems(kChooserEntries, display::kPanelButton, Layout::kEntryRow, Layout::kEntryColumn,
                   1, Layout::kEntryWidth, entries);
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4");
  VarScreenItems(kChooserPages, display::kPanelButton, Layout::kEntryRow, Layout::kPageColumn, 1,
                 Layout::kPageWidth, {pages[1], pages[2]});
  VarScreenItem(kChooserButtons, Layout::kButtonRow, Layout::kAcceptColumn, Layout::kButtonWidth,
                KeyLine("mdlgvar2", 3));
  VarScreenItem(kChooserButtons, Layout::kButtonRow, Layout::kCancelColumn, Layout::kButtonWidth,
                KeyLine("mdlgvar2", 4));
  VarScreenItem(kChooserButtons, Layout::kButtonRow, Layout::kSwitchColumn, Layout::kSwitchWidth,
                KeyLine("mdlgvar2", c.listed == kVariableFlag ? 5 : 6));
  VarScreenPanelEnd(kChooserButtons, display::kPanelButton);
  VarScreenLabel(kChooserLabels, Layout::kFieldRow, 2, KeyLine("mdlgvar2", 1));
  if (kind == kVariableFlag)
    VarScreenLabel(kChooserLabels, Layout::kFieldRow, 17, KeyLine("mdlgvar2", 2));
  VarScreenLabelsEnd(kChooserLabels);
  char field[kSymbolInText + 1] = {};
  std::memset(field, ' ', kSymbolInText);
  std::memcpy(field, c.symbol.data(), std::min<size_t>(c.symbol.size(), kSymbolInText));
  display::PanelLayoutSet(Layout::kFieldRow, Layout::kSymbolColumn, 0, 2, 15, 7);
  display::PanelTextsDefine(kChooserSymbol, 1, kSymbolInText, field);
  if (kind == kVariableFlag)
    VarScreenNumbers(kChooserValue, Layout::kFieldRow, Layout::kValueColumn, 0, 6, {c.value});
}

// A symbol the chooser gave was refused: the chooser opens again.
constexpr int16_t kChooseAgain = 9;

int16_t SymbolFind(int16_t mode, int16_t kind, char* symbol, int16_t& flag, int16_t& number,
                   ChooserState& chooser);

// The chooser until OK (0) or Cancel (1); the symbol, flag and number given.
int16_t ChooserRun(int16_t kind, ChooserState& c) {
  int16_t result = 1;
  for (;;) {
    const UserDialogSymbols t = UserDialogSymbolsBuild();
    ChooserShow(t, c, kind);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    // Read before the pressed item is handled, so typed text survives paging and switching, while
    // a picked entry then overwrites it.
    c.symbol = VarScreenTextRead(kChooserSymbol, kSymbolInText, c.symbol);
    if (kind == kVariableFlag) c.value = VarScreenNumbersRead(kChooserValue, {c.value})[0];
    const int16_t last = TableLast(t, c.listed);
    if (panel == kChooserEntries && item >= 1) {
      const int16_t index = static_cast<int16_t>(c.first + item - 1);
      if (index > last) continue;
      if (c.listed == kVariableFlag) {
        c.symbol = Trimmed(t.flags[index], kSymbolInText);
        c.flag = index;
        // Offers the next value of the picked flag: if its buttons go up to 3, the field gets 4,
        // which no button of that group has yet.
        c.value = static_cast<float>(t.flagValueMax[index] + 1);
      } else {
        c.symbol = Trimmed(t.numbers[index], kSymbolInText);
        c.number = index;
      }
    } else if ((panel == kChooserPages && item == 1) || panel == kVarWheelBack) {
      c.first = static_cast<int16_t>(std::max(1, c.first - Layout::kEntries));
    } else if ((panel == kChooserPages && item == 2) || panel == kVarWheelOn) {
      if (c.first + Layout::kEntries <= last)
        c.first = static_cast<int16_t>(c.first + Layout::kEntries);
    } else if (panel == kChooserButtons && item == kChooserSwitch) {
      c.listed = c.listed == kVariableFlag ? kVariableNumber : kVariableFlag;
      c.first = 1;
    } else if (panel == kChooserButtons && item == kChooserAccept) {
      result = 0;
      break;
    } else if ((panel == kChooserButtons && item == kChooserCancel) || VarScreenLeft(panel, item)) {
      break;
    }
  }
  VarScreenEnd();
  return result;
}

}  // namespace

// Steps by whole characters, because the second byte of a Shift-JIS character can have the code of
// @; a plain byte search could cut such a character in two. The result counts from 1, and 0 means
// not found.
int16_t SjisByteFind(const char* text, int32_t length, char character) {
  int32_t position = 0;
  while (position < length) {
    const int32_t start = position;
    if (display::SjisCharNext(text, &position, length) == -1) break;
    if (position - start == 1 && text[start] == character) return static_cast<int16_t>(start + 1);
  }
  return 0;
}

// The mode decides which arguments are read and written: splitting reads text and fills first and
// second, joining does the reverse, and normalising changes second in place and ignores the
// others, which may then be null.
void UserDialogSymbolText(int16_t mode, char* text, char* first, char* second) {
  switch (mode) {
    case kSymbolSplit: {
      const std::string whole(text, strnlen(text, kDialogTextMax));
      // For Width@LEN the @ is found at 6, so the caption is the 5 bytes Width and the symbol is
      // @LEN, with its @. Without an @ the whole text is caption.
      const int16_t at = SjisByteFind(whole.data(), static_cast<int32_t>(whole.size()), '@');
      Put(at == 0 ? whole : whole.substr(0, static_cast<size_t>(at - 1)), first);
      Put(at == 0 ? std::string() : whole.substr(static_cast<size_t>(at - 1)), second);
      return;
    }
    case kSymbolJoin: {
      // The parts are cut separately, so a long caption cannot push out the symbol. An empty
      // symbol still leaves a lone @ behind the caption.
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

// Number fields are filed under the magnitude of their value, buttons under their group. Indexes
// out of range are left out, which keeps the writes inside the tables. Buttons of one group share
// a slot, so the last one read gives the symbol. With no work file open there is nothing to scan
// and the slots stay blank.
UserDialogSymbols UserDialogSymbolsBuild() {
  UserDialogSymbols t;
  for (auto& s : t.numbers) std::memset(s, ' ', kSymbolBytes);
  for (auto& s : t.flags) std::memset(s, ' ', kSymbolBytes);
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  store::ElementScratchBuffers b;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 ||
        kind != store::kKindMenuItem)
      continue;
    const MenuScreenItem m = MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
    const int magnitude = std::abs(static_cast<int>(m.value));
    if (m.group == kGroupNumberField && magnitude >= 1 && magnitude <= kDialogNumberSymbols) {
      Enter(t.numbers[magnitude], SymbolOf(m));
      t.numberLast = static_cast<int16_t>(std::max<int>(t.numberLast, magnitude));
    } else if (m.group >= kGroupButtonFirst && m.group <= kDialogFlagSymbols) {
      Enter(t.flags[m.group], SymbolOf(m));
      t.flagLast = std::max(t.flagLast, m.group);
      // Keeps the largest magnitude of the group: values 1 and -3 give 3. The limit of 32767 is
      // there because the magnitude of -32768 does not fit an int16_t.
      t.flagValueMax[m.group] =
          static_cast<int16_t>(std::max<int>(t.flagValueMax[m.group], std::min(magnitude, 32767)));
    }
  }
  return t;
}

// A blank symbol gives -3. Look-up gives 1 for a number, 2 for a flag and 0 when nothing is found.
// In the other modes 0 means accepted, 1 cancelled or refused, and 2 that no index is free. For
// flags, number carries the button's value, not an index.
int16_t UserDialogVariableChoose(int16_t mode, int16_t kind, char* symbol, int16_t& flag,
                                 int16_t& number) {
  ChooserState chooser;
  chooser.listed = kind;
  // A symbol refused in the chooser opens it again.
  for (;;) {
    const int16_t found = SymbolFind(mode, kind, symbol, flag, number, chooser);
    if (mode != kChooseBrowse || found != kChooseAgain) return found;
  }
}

namespace {

int16_t SymbolFind(int16_t mode, int16_t kind, char* symbol, int16_t& flag, int16_t& number,
                   ChooserState& chooser) {
  if (mode == kChooseBrowse) {
    if (ChooserRun(kind, chooser) != 0) return 1;
    const std::string chosen = WholeCharacters(chooser.symbol, kSymbolBytes);
    std::memcpy(symbol, chosen.data(), chosen.size());
    symbol[chosen.size()] = '\0';
    flag = chooser.flag;
    number = kind == kVariableFlag
                 ? static_cast<int16_t>(std::clamp(chooser.value, -32767.0f, 32767.0f))
                 : chooser.number;
  }
  UserDialogSymbolText(kSymbolNormalise, nullptr, nullptr, symbol);
  const std::string wanted = Trimmed(symbol, kSymbolBytes);
  if (wanted.empty()) return -3;
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  store::ElementScratchBuffers b;
  // The sign does not count in the comparison below: 2 and -2 clash under one flag symbol.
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
    // A number symbol belongs to one field, so outside look-up a repeat is refused, for a new flag
    // as well.
    if (m.group == kGroupNumberField) {
      if (mode == kChooseLookUp) {
        number = static_cast<int16_t>(magnitude);
        return 1;
      }
      KeyBox("mdlgvar3");
      return mode == kChooseBrowse ? kChooseAgain : int16_t{1};
    }
    if (button && kind == kVariableNumber && mode != kChooseLookUp) {
      // One name would stand for a number and a flag in the macro.
      KeyBox("mdlgvar3");
      return mode == kChooseBrowse ? kChooseAgain : int16_t{1};
    }
    // Buttons may share a flag symbol as long as their values differ: with @MODE at 1, another
    // @MODE at 2 is accepted, but a second one at 2 is refused.
    if (button && kind == kVariableFlag && magnitude == valueMagnitude) {
      if (mode == kChooseLookUp) {
        flag = m.group;
        number = m.value;
        return 2;
      }
      KeyBox("mdlgvar4");
      return mode == kChooseBrowse ? kChooseAgain : int16_t{1};
    }
    // An existing flag symbol keeps its group, which replaces the one picked in the chooser. The
    // scan goes on, as a later item may still have the same value.
    if (button && kind == kVariableFlag && mode == kChooseBrowse) flag = m.group;
  }
  if (mode != kChooseAssign) return 0;
  const UserDialogSymbols t = UserDialogSymbolsBuild();
  if (kind == kVariableFlag) {
    // A known symbol must get its own group before gaps are considered, otherwise one name would
    // stand for two flags.
    for (int16_t g = 1; g <= t.flagLast; ++g)
      if (Same(t.flags[g], wanted.c_str())) {
        flag = g;
        return 0;
      }
    // Gaps come before new indexes: with groups 1 and 3 in use, 2 is given first, and then 4.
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
  // No search for the same name is needed here, since the scan above has already refused it.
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

}  // namespace

}  // namespace macros
