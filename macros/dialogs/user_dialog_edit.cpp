// The user-dialog editor; see the header.
#include "macros/dialogs/user_dialog_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "geometry/values/value_measure.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_edit.h"
#include "macros/screens/menu_screen_forms.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/screens/menu_screen_support.h"
#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_run.h"
#include "macros/dialogs/user_dialog_search.h"
#include "macros/dialogs/user_dialog_symbols.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "quarnel/picture_files.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"
#include "store/environment/panel_def_mode.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

using geometry::PointF;
using store::ValueHandle;

// A form's text slot: 80 bytes filled up with blanks and without a closing null, so slots are read
// through Trimmed and written through SlotSet.
constexpr int kSlot = 80;
constexpr int16_t kTwoPointMode = 0;
constexpr int16_t kOnePointMode = 1;
constexpr int16_t kSelectMode = 2;
// A negative count asks for up to that many items, here 100, so the user can stop earlier.
constexpr int16_t kSelectCount = -100;
// Told apart from the other negative answers because showing a form that cannot be opened again
// would never end.
constexpr int16_t kFormUnopened = -3;
constexpr int16_t kTextBufferWarned = 50;
constexpr int16_t kLengthMax = 79;
constexpr float kSeparatorThickness = 0.2f;  // of the unit factor
constexpr int16_t kTryPromptColour = 15;
constexpr int16_t kSelectColour = 2;
constexpr int kSaveNameMax = 50;
// The forms are placed by their own rectangle (PanelDialogRun mode 0).
constexpr int16_t kFormPlaced = 0;
// A pattern loaded as the work pattern (PatternFileLoad mode 0).
constexpr int16_t kLoadWork = 0;
// No information block for the next save.
constexpr int16_t kNoInfoBlock = 0;

// The editor's main panel and its answers.
enum EditorAnswer : int16_t {
  // These follow on from the item kinds, which the same panel answers with and which
  // UserDialogEdit handles before its switch.
  kAnswerDimensions = 8,
  kAnswerSelect = 9,
  kAnswerModify = 10,
  kAnswerArrange = 11,
  kAnswerDisplay = 12,
  kAnswerLoad = 13,
  kAnswerSave = 14,
};
// Answers 2 to 4 less 2 are the item text modes 0 to 2 that Display sets.
enum DisplayAnswer : int16_t {
  kDisplayTry = 1,
  kDisplayCaptions = 2,
  kDisplaySymbols = 3,
  kDisplayWhole = 4,
};
constexpr int16_t kDimensionCommands = 8;

// Whether the editor has been opened since start-up or the last reset.
bool gOpened = false;

// What the item forms exchange; numbers and switches carry over from item
// to item of one generation.
struct DialogForm {
  char texts[2][kSlot] = {};  // the text (caption, title, message; a field's symbol), a symbol
  // Value and text buffer start at 0 because Generate adds 1 before each form, so the first item
  // is offered 1.
  float numbers[4] = {1.0f, 0.0f, 6.0f, 0.0f};  // flag, value or variable, length, text buffer
  int16_t switches[6] = {0, 1, 2, 2, 1, 0};     // -, button kind, alignment across, down, follows
};

enum FormNumber : int { kNumberFlag = 0, kNumberValue = 1, kNumberLength = 2, kNumberBuffer = 3 };
enum FormSwitch : int {
  kSwitchButtonKind = 1,
  kSwitchAcross = 2,
  kSwitchDown = 3,
  kSwitchFollow = 4
};

// Separators have no form and would get an empty name; Generate places them without asking for
// one.
const char* FormOf(int16_t kind) {
  switch (kind) {
    case kDialogNumberField: return "sys$ma01";
    case kDialogTextField: return "sys$ma02";
    case kDialogButton: return "sys$ma03";
    case kDialogMessage: return "sys$ma04";
    case kDialogTitledPanel: return "sys$ma05";
    default: return "";
  }
}

// The capacity states the sizes of the three arrays in DialogForm and must change with them. The
// last switch is cleared before each run, while the other switches keep what the previous run
// left.
int16_t FormRun(int16_t kind, DialogForm& f) {
  display::PanelCapacity capacity;
  capacity.texts = 2;
  capacity.numbers = 4;
  capacity.choices = 6;
  f.switches[5] = 0;
  return display::PanelDialogRun(FormOf(kind), kFormPlaced, 1, &f.texts[0][0], 2, f.numbers, 2,
                                 f.switches, capacity);
}

// Reads up to a null or n bytes, whichever comes first, so it takes both blank-filled slots and
// null-ended buffers. Text of nothing but blanks gives an empty string.
std::string Trimmed(const char* text, size_t n) {
  std::string s(text, strnlen(text, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Longer text is cut at 80 bytes; a full slot has no room for a null.
void SlotSet(char (&slot)[kSlot], const std::string& s) {
  std::memset(slot, ' ', kSlot);
  std::memcpy(slot, s.data(), std::min(s.size(), static_cast<size_t>(kSlot)));
}

// Drops the decimals and keeps the result within lo to hi: with 1 to 79, 6.9 gives 6, 0 gives 1
// and 200 gives 79. The clamp comes before the cast because converting a float beyond a short's
// range is undefined. Infinity and not-a-number give lo.
int16_t ShortOf(float v, int16_t lo, int16_t hi) {
  if (!std::isfinite(v)) return lo;
  return static_cast<int16_t>(
      std::clamp(std::trunc(v), static_cast<float>(lo), static_cast<float>(hi)));
}

// Text beyond the item's field is cut, and the bytes past textLength are blanks.
void TextPut(MenuScreenItem& m, const std::string& text) {
  std::memset(m.text, ' ', kMenuItemTextBytes);
  m.textLength =
      static_cast<int16_t>(std::min(text.size(), static_cast<size_t>(kMenuItemTextBytes)));
  std::memcpy(m.text, text.data(), static_cast<size_t>(m.textLength));
}

// A symbol normalised (mode 3) in an 81-byte buffer.
std::string SymbolNormal(const char* slot) {
  char symbol[kDialogTextMax + 1] = {};
  const std::string s = Trimmed(slot, kSlot);
  // A slot holds at most 80 bytes and the buffer is zeroed, so the text keeps its closing null.
  std::memcpy(symbol, s.data(), s.size());
  UserDialogSymbolText(kSymbolNormalise, nullptr, nullptr, symbol);
  return Trimmed(symbol, kDialogTextMax);
}

// Builds a button's text from its caption and symbol. The callers then look for the "@" in the
// result to learn where the caption ends. Each buffer is one byte longer than what is copied into
// it, which keeps the closing null.
std::string Joined(const std::string& caption, const std::string& symbol) {
  char text[kDialogTextMax + 1] = {}, first[kDialogTextMax + 1] = {},
                             second[kDialogTextMax + 1] = {};
  std::memcpy(first, caption.data(), std::min(caption.size(), static_cast<size_t>(kDialogTextMax)));
  std::memcpy(second, symbol.data(), std::min(symbol.size(), static_cast<size_t>(kDialogTextMax)));
  UserDialogSymbolText(kSymbolJoin, text, first, second);
  return text;
}

// The reverse of Joined, for a button that is to be changed. The stored length is held to 0 to 80
// before the copy, so a bad one cannot run past the buffer.
void Split(const MenuScreenItem& m, std::string& caption, std::string& symbol) {
  char text[kDialogTextMax + 1] = {}, first[kDialogTextMax + 1] = {},
                             second[kDialogTextMax + 1] = {};
  std::memcpy(text, m.text, static_cast<size_t>(std::clamp<int16_t>(m.textLength, 0, 80)));
  UserDialogSymbolText(kSymbolSplit, text, first, second);
  caption = Trimmed(first, kDialogTextMax);
  symbol = Trimmed(second, kDialogTextMax);
}

// Line 1 of a key in a box titled with its line 2.
void KeyBox(const char* key) {
  store::Input().MessageBoxShow(ScreenMessageLine(key, 1).c_str(),
                                ScreenMessageLine(key, 2).c_str(), platform::ui::MB_OK);
}

void Redraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f); }

// The rectangle of an item of `group` from its placement points (prompts of
// `key`, lines from `line`); false when fewer were given.
bool Placement(int16_t group, const char* key, int firstLine, float rec[10]) {
  int line = firstLine + 3;
  int16_t count = 1;
  if (group == kGroupTitledPanel) {
    line = firstLine;
    count = 2;
  } else if (group == kGroupSeparatorH) {
    line = firstLine + 1;
    count = 2;
  } else if (group == kGroupSeparatorV) {
    line = firstLine + 2;
    count = 2;
  }
  store::Input().InputModeSet(count == 2 ? kTwoPointMode : kOnePointMode);
  const ValueHandle points = store::Input().Point(ScreenMessageLine(key, line).c_str(), count);
  // Back to one-point mode before the answer is tested, so that the early returns below leave the
  // input mode as other prompts expect it.
  store::Input().InputModeSet(kOnePointMode);
  if (store::ValueIsEmpty(points) || store::ValueCount(points) < count) return false;
  PointF p[2];
  for (int k = 0; k < count; ++k)
    if (!ScreenPointOf(ScreenValueItem(points, k + 1), p[k])) return false;
  // An item placed by one point gets a rectangle without extent, all of its corners on that point.
  if (count == 1) p[1] = p[0];
  // The two points may be given in either order, so they are sorted into a lower and an upper
  // corner.
  float x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
  float y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
  // A separator keeps its length from the points but not its width. At a unit scale of 1, a
  // vertical one from (10, 5) to (12, 25) runs from x 10 to 10.2 and y 5 to 25.
  const float thickness = kSeparatorThickness * store::UnitScale();
  if (group == kGroupSeparatorV) x1 = x0 + thickness;
  if (group == kGroupSeparatorH) y1 = y0 + thickness;
  // A closed outline: four corners and the first one again, which fills all ten floats of rec.
  const float corners[10] = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
  std::copy(corners, corners + 10, rec);
  return true;
}

// A titled panel goes behind the items it frames.
void ToBack(int16_t number, const float* rec) {
  MenuScreenItemArrange(kArrangeToFront,
                        geometry::ElementRefValueMake(1, 1, number, rec[0], rec[1]));
}

// ---- the generator ----------------------------------------------------------

enum class Made { kItem, kEnd, kFailed };

// The form of one item until it is accepted: the item, or the end.
Made ItemFromForm(int16_t kind, DialogForm& f, MenuScreenItem& m) {
  // Each pass shows the form once. A browse answer puts the chosen symbol into its slot and shows
  // the form again; numbers and switches stay as the user left them.
  for (;;) {
    const int16_t answer = FormRun(kind, f);
    if (answer == kDialogFormEnd || answer == kFormUnopened || answer < 0) return Made::kEnd;
    // An answer of 0 accepts here, whereas in ModifyThroughForm it gives the change up.
    const bool accepted = answer == 0 || answer == kDialogFormAccept;
    switch (kind) {
      case kDialogNumberField: {
        const std::string symbol = SymbolNormal(f.texts[0]);
        // The normalised symbol goes back into the slot, so a form shown again has it in that
        // spelling.
        SlotSet(f.texts[0], symbol);
        if (!accepted) {
          char chosen[kDialogTextMax + 1] = {};
          int16_t flag = 0, number = 0;
          if (UserDialogVariableChoose(kChooseBrowse, kVariableNumber, chosen, flag, number) == 0)
            SlotSet(f.texts[0], Trimmed(chosen, kDialogTextMax));
          continue;
        }
        char buffer[kDialogTextMax + 1] = {};
        std::memcpy(buffer, symbol.data(),
                    std::min(symbol.size(), static_cast<size_t>(kDialogTextMax)));
        int16_t flag = 0, number = 0;
        // Assigning finds the variable number for the symbol. When that fails the whole run of
        // items ends with 1, not just this item.
        if (UserDialogVariableChoose(kChooseAssign, kVariableNumber, buffer, flag, number) != 0)
          return Made::kFailed;
        // Kept in the form so that the next item is offered the number after it.
        f.numbers[kNumberValue] = number;
        m.group = kGroupNumberField;
        m.value = number;
        m.length = ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
        m.style = 2;
        TextPut(m, Trimmed(buffer, kDialogTextMax));
        return Made::kItem;
      }
      // A text field has no variable to look up: its buffer number makes its text, so buffer 12
      // gives "T_12". There is nothing to browse either, so an answer that did not end the form
      // makes the item.
      case kDialogTextField: {
        const int16_t buffer = ShortOf(f.numbers[kNumberBuffer], 0, 32767);
        m.group = kGroupTextField;
        m.value = buffer;
        m.length = ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
        m.style = 2;
        TextPut(m, "T_" + std::to_string(buffer));
        // Buffers above 50 keep their text in the value file only.
        if (buffer > kTextBufferWarned) KeyBox("mdlgtxt1");
        return Made::kItem;
      }
      case kDialogButton: {
        const std::string symbol = SymbolNormal(f.texts[1]);
        SlotSet(f.texts[1], symbol);
        if (!accepted) {
          char chosen[kDialogTextMax + 1] = {};
          int16_t flag = 0, number = 0;
          if (UserDialogVariableChoose(kChooseBrowse, kVariableFlag, chosen, flag, number) == 0) {
            SlotSet(f.texts[1], Trimmed(chosen, kDialogTextMax));
            f.numbers[kNumberValue] = number;
          }
          continue;
        }
        char buffer[kDialogTextMax + 1] = {};
        std::memcpy(buffer, symbol.data(),
                    std::min(symbol.size(), static_cast<size_t>(kDialogTextMax)));
        int16_t flag = 0;
        // The lower limit is -32767 because -32768 has no positive counterpart in a short, and the
        // value changes sign below.
        int16_t value = ShortOf(f.numbers[kNumberValue], -32767, 32767);
        if (UserDialogVariableChoose(kChooseAssign, kVariableFlag, buffer, flag, value) != 0)
          return Made::kFailed;
        f.numbers[kNumberFlag] = flag;
        const std::string caption = Trimmed(f.texts[0], kSlot);
        // The sign of the stored value carries the button kind: number 5 is stored as -5 with
        // style 1 for an ending button, as 5 with style 2 otherwise. ModifyThroughForm reads the
        // kind back from that sign.
        const bool ending = f.switches[kSwitchButtonKind] <= 1;
        const int16_t magnitude = ShortOf(std::fabs(f.numbers[kNumberValue]), 0, 32767);
        m.group = flag;
        m.value = ending ? static_cast<int16_t>(-magnitude) : magnitude;
        m.style = ending ? 1 : 2;
        const std::string text = Joined(caption, Trimmed(buffer, kDialogTextMax));
        char before[kDialogTextMax + 1] = {};
        std::memcpy(before, text.data(), text.size());
        // The position counts from 1, so "OK@A" finds 3 and gives a caption length of 2; without
        // an "@" the length is 0. The search knows Shift-JIS because the second byte of a
        // double-byte character can have the code of "@".
        const int16_t captionLength = static_cast<int16_t>(
            std::max(0, SjisByteFind(before, static_cast<int32_t>(text.size()), '@') - 1));
        // Switch 1 lets the button follow its caption, at least one character wide; otherwise the
        // length typed in the form counts.
        m.length = f.switches[kSwitchFollow] == 1
                       ? std::max<int16_t>(captionLength, 1)
                       : ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
        TextPut(m, text);
        return Made::kItem;
      }
      // Messages and panels refer to no variable, and their length is that of their text.
      case kDialogMessage:
      case kDialogTitledPanel: {
        const std::string text = Trimmed(f.texts[0], kSlot);
        m.group = kind == kDialogMessage ? kGroupMessage : kGroupTitledPanel;
        m.style = 0;
        TextPut(m, text);
        m.length = m.textLength;
        if (kind == kDialogTitledPanel) {
          // Held to 0 to 5 before going into a byte, so a stray switch value cannot wrap round.
          m.option[0] = static_cast<uint8_t>(std::clamp<int16_t>(f.switches[kSwitchAcross], 0, 5));
          m.option[1] = static_cast<uint8_t>(std::clamp<int16_t>(f.switches[kSwitchDown], 0, 5));
        }
        return Made::kItem;
      }
      default: return Made::kEnd;
    }
  }
}

// Makes items of one kind, one after another, until the user ends a form, leaves the text empty or
// gives too few points, which all return 0. It returns 1 when a symbol gets no variable.
int16_t Generate(int16_t kind) {
  // Declared outside the loop so that lengths, numbers and switches carry over to the next item;
  // the texts are blanked for each one.
  DialogForm f;
  for (;;) {
    // Begun again for each item, so that each is a command of its own in the undo journal.
    store::UndoControl(store::kUndoCommandBegin, 0);
    MenuScreenItem m;
    std::memset(m.text, ' ', kMenuItemTextBytes);
    // After a text field with buffer 10 the next form offers 11.
    f.numbers[kNumberValue] += 1;
    f.numbers[kNumberBuffer] += 1;
    std::memset(f.texts, ' ', sizeof f.texts);
    if (kind == kDialogSeparatorH || kind == kDialogSeparatorV) {
      m.group = kind == kDialogSeparatorH ? kGroupSeparatorH : kGroupSeparatorV;
    } else {
      const Made made = ItemFromForm(kind, f, m);
      if (made == Made::kEnd) return 0;
      if (made == Made::kFailed) return 1;
    }
    // For these groups an item without text ends the run like a closed form, and nothing is
    // stored.
    if ((m.group >= kGroupNumberField || m.group == kGroupTitledPanel) && m.textLength == 0)
      return 0;
    float rec[store::kElementRecFloats] = {};
    if (!Placement(m.group, "ucomgen1", 3, rec)) return 0;
    int16_t aux[store::kElementAuxShorts] = {};
    MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
    int16_t attrs[6];
    ScreenAttrsCurrent(attrs);
    attrs[store::kAttrGroup] = 0;
    const int16_t number = ScreenElementStore(store::kKindMenuItem, attrs, rec, aux);
    // Moved after storing, because the move needs the element number; 0 means that nothing was
    // stored.
    if (number != 0 && m.group == kGroupTitledPanel) ToBack(number, rec);
  }
}

// Compiles the items as "$$TEMP" in the dialog folder, runs the result and deletes it again. A
// count of 0 brings a message instead of a run; a negative one skips both. In each case the
// editing mode comes back and the screen is redrawn.
int16_t Try() {
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  const std::string folder = UserDialogFolder();
  const int16_t endings = ScreenDefCompile(folder.c_str(), "$$TEMP");
  if (endings > 0) {
    const std::string prompt = ScreenMessageLine("mdlggen3", 1);
    store::Input().PromptShow(prompt.c_str(), static_cast<int16_t>(prompt.size()),
                              kTryPromptColour);
    // Deleted before the run so that it does not find a file left by an earlier try.
    char path[store::kPathMax] = {};
    int16_t status = 0;
    if (store::PathBuild("$$TEMP", folder.c_str(), ".dme", path) == 0)
      store::FileDelete(path, &status);
    UserDialogRun("$$TEMP");
  } else if (endings == 0) {
    KeyBox("mdlggen2");
  }
  store::PanelDefModeSet(store::kPanelDefEditing);
  char path[store::kPathMax] = {};
  int16_t status = 0;
  // Done after a failed compile too, in case a part of the file was written.
  if (store::PathBuild("$$TEMP", folder.c_str(), ".dlg", path) == 0)
    store::FileDelete(path, &status);
  Redraw();
  return 0;
}

// ---- the modifier -----------------------------------------------------------

// The form of a picked item until it is accepted; false to pick again.
bool ModifyThroughForm(MenuScreenItem& m) {
  // A new form for each picked item, filled from the item itself, so nothing carries over from the
  // one changed before.
  DialogForm f;
  std::memset(f.texts, ' ', sizeof f.texts);
  switch (m.group) {
    case kGroupNumberField: {
      SlotSet(f.texts[0], Trimmed(m.text, static_cast<size_t>(m.textLength)));
      f.numbers[kNumberLength] = m.length;
      for (;;) {
        const int16_t answer = FormRun(kDialogNumberField, f);
        // Unlike in ItemFromForm, 0 gives up here: the item stays as it is and the user picks
        // again.
        if (answer == 0 || answer == kDialogFormEnd || answer < 0) return false;
        const std::string symbol = SymbolNormal(f.texts[0]);
        SlotSet(f.texts[0], symbol);
        char buffer[kDialogTextMax + 1] = {};
        std::memcpy(buffer, symbol.data(),
                    std::min(symbol.size(), static_cast<size_t>(kDialogTextMax)));
        int16_t flag = 0, number = 0;
        if (answer != kDialogFormAccept) {
          if (UserDialogVariableChoose(kChooseBrowse, kVariableNumber, buffer, flag, number) == 0)
            SlotSet(f.texts[0], Trimmed(buffer, kDialogTextMax));
          continue;
        }
        // The look-up tells whether the symbol is known already. With an item of number 12, an
        // answer of 1 with 12 is the item's own variable and keeps 12; an answer of 1 with 15, or
        // of 0, has a number assigned. An answer of -3 drops the change.
        const int16_t found =
            UserDialogVariableChoose(kChooseLookUp, kVariableNumber, buffer, flag, number);
        if (found == -3) return false;
        if (found == 0 || (found == 1 && number != std::abs(m.value))) {
          if (UserDialogVariableChoose(kChooseAssign, kVariableNumber, buffer, flag, number) != 0)
            return false;
        } else {
          number = static_cast<int16_t>(std::abs(m.value));
        }
        m.value = number;
        m.length = ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
        TextPut(m, Trimmed(buffer, kDialogTextMax));
        return true;
      }
    }
    case kGroupTextField: {
      f.numbers[kNumberLength] = m.length;
      f.numbers[kNumberBuffer] = m.value;
      for (;;) {
        const int16_t answer = FormRun(kDialogTextField, f);
        if (answer == 0 || answer == kDialogFormEnd || answer < 0) return false;
        const int16_t buffer = ShortOf(f.numbers[kNumberBuffer], 0, 32767);
        // Stricter than the generator, which warns and still makes the item: here the form comes
        // back until the buffer is 50 or less.
        if (buffer > kTextBufferWarned) {
          KeyBox("mdlgmod2");
          continue;
        }
        m.value = buffer;
        m.length = ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
        TextPut(m, "T_" + std::to_string(buffer));
        return true;
      }
    }
    case kGroupTitledPanel:
    case kGroupMessage: {
      const int16_t kind = m.group == kGroupMessage ? kDialogMessage : kDialogTitledPanel;
      if (kind == kDialogTitledPanel) Redraw();
      SlotSet(f.texts[0], Trimmed(m.text, static_cast<size_t>(m.textLength)));
      f.switches[kSwitchAcross] = m.option[0];
      f.switches[kSwitchDown] = m.option[1];
      const int16_t answer = FormRun(kind, f);
      const std::string text = Trimmed(f.texts[0], kSlot);
      // An emptied text counts as giving up, so the item keeps its old text.
      if (answer == 0 || answer == kDialogFormEnd || answer < 0 || text.empty()) return false;
      TextPut(m, text);
      m.length = m.textLength;
      if (kind == kDialogTitledPanel) {
        m.option[0] = static_cast<uint8_t>(std::clamp<int16_t>(f.switches[kSwitchAcross], 0, 5));
        m.option[1] = static_cast<uint8_t>(std::clamp<int16_t>(f.switches[kSwitchDown], 0, 5));
      }
      return true;
    }
    default: break;
  }
  // Groups without a form, such as the separators, go straight on to the placement in
  // UserDialogItemModify.
  if (m.group < kGroupButtonFirst || m.group > kGroupButtonLast) return true;
  std::string caption, symbol;
  Split(m, caption, symbol);
  SlotSet(f.texts[0], caption);
  SlotSet(f.texts[1], symbol);
  // The form shows the number without its sign and the kind as a switch: a stored -5 appears as 5
  // with kind 1.
  f.numbers[kNumberValue] = static_cast<float>(std::abs(m.value));
  f.numbers[kNumberLength] = m.length;
  f.switches[kSwitchButtonKind] = m.value < 0 ? 1 : 2;
  // Starts at 2 so that the stored length stays unless the user asks for it to follow the caption.
  f.switches[kSwitchFollow] = 2;
  for (;;) {
    const int16_t answer = FormRun(kDialogButton, f);
    caption = Trimmed(f.texts[0], kSlot);
    if (answer == 0 || answer == kDialogFormEnd || answer < 0 || caption.empty()) return false;
    const std::string normal = SymbolNormal(f.texts[1]);
    SlotSet(f.texts[1], normal);
    char buffer[kDialogTextMax + 1] = {};
    std::memcpy(buffer, normal.data(),
                std::min(normal.size(), static_cast<size_t>(kDialogTextMax)));
    int16_t flag = 0;
    int16_t value = ShortOf(std::fabs(f.numbers[kNumberValue]), 0, 32767);
    if (answer != kDialogFormAccept) {
      if (UserDialogVariableChoose(kChooseBrowse, kVariableFlag, buffer, flag, value) == 0) {
        SlotSet(f.texts[1], Trimmed(buffer, kDialogTextMax));
        f.numbers[kNumberValue] = value;
      }
      continue;
    }
    // A button needs a symbol. The user is told so and gets the form back with the other entries
    // kept.
    if (normal.empty()) {
      ScreenFormBox(ScreenMessageLine("mcomgen1", 1));
      continue;
    }
    const int16_t magnitude = value;
    int16_t foundValue = magnitude;
    const int16_t found =
        UserDialogVariableChoose(kChooseLookUp, kVariableFlag, buffer, flag, foundValue);
    // The button's own variable: same group and same number, compared without the sign because
    // that marks the kind alone. It needs no assignment; a symbol that leads elsewhere does.
    const bool itself = found == 2 && flag == m.group && std::abs(foundValue) == std::abs(m.value);
    if (!itself) {
      int16_t assigned = magnitude;
      if (UserDialogVariableChoose(kChooseAssign, kVariableFlag, buffer, flag, assigned) != 0)
        return false;
    }
    const bool ending = f.switches[kSwitchButtonKind] <= 1;
    m.group = flag;
    m.value = ending ? static_cast<int16_t>(-magnitude) : magnitude;
    m.style = ending ? 1 : 2;
    const std::string text = Joined(caption, Trimmed(buffer, kDialogTextMax));
    TextPut(m, text);
    const int16_t captionLength = static_cast<int16_t>(
        std::max(0, SjisByteFind(text.c_str(), static_cast<int32_t>(text.size()), '@') - 1));
    m.length = f.switches[kSwitchFollow] == 1 ? std::max<int16_t>(captionLength, 1)
                                              : ShortOf(f.numbers[kNumberLength], 1, kLengthMax);
    return true;
  }
}

// ---- the editor's panels ----------------------------------------------------

int16_t PanelAnswer(const char* form) {
  // Runs a panel of buttons. The choice array is there because the form wants one; the result lies
  // in the answer.
  int16_t choices[1] = {};
  display::PanelCapacity capacity;
  capacity.choices = 1;
  return display::PanelDialogRun(form, kFormPlaced, 1, nullptr, 0, nullptr, 0, choices, capacity);
}

void Dimensions() {
  for (;;) {
    // Answers 1 to 8 bring the message and then the panel again. All others leave, negative ones
    // included, so a panel that cannot be opened does not loop.
    const int16_t answer = PanelAnswer("sys$mdim");
    if (answer < 1 || answer > kDimensionCommands) return;
    // The dimension commands of the user-dialog editor are not in the
    // command table.
    store::Input().MessageBoxShow(ScreenMessageLine("mdlgdim1", 1).c_str(), "",
                                  platform::ui::MB_OK);
  }
}

void Display() {
  const int16_t answer = PanelAnswer("sys$mdsp");
  if (answer == kDisplayTry) {
    Try();
  } else if (answer >= kDisplayCaptions && answer <= kDisplayWhole) {
    // Captions, symbols and whole text, answers 2, 3 and 4, become modes 0, 1 and 2.
    store::DialogItemTextModeSet(static_cast<int16_t>(answer - kDisplayCaptions));
    Redraw();
  }
}

void Select() {
  store::Input().InputModeSet(kSelectMode);
  const ValueHandle list =
      store::Input().Pick(ScreenMessageLine("mdialog5", 1).c_str(), kSelectCount);
  // Set back before the list is tested, so a pick of nothing restores the mode too. An empty pick
  // leaves the current list unchanged.
  store::Input().InputModeSet(kOnePointMode);
  if (!store::ValueIsEmpty(list)) {
    store::Input().CurrentListSet(list);
    store::Input().HighlightDraw(list, kSelectColour);
  }
  Redraw();
}

void ViewSetUp() {
  // The menu-screen editor's view and its grid are the drawing area of a
  // dialog too.
  MenuScreenEdit(kEditViewSetUp, nullptr, 0);
  Redraw();
}

void Load() {
  char name[kDialogTextMax + 1] = {};
  if (UserDialogSearch(kSearchAll, name) != 0 || Trimmed(name, kDialogTextMax).empty()) return;
  const std::string folder = UserDialogFolder();
  char extension[5] = {};
  // Tested before loading, so a name without a pattern file leaves the work pattern as it is.
  if (files::PatternSourceFind(files::kSourcePatterns, folder.c_str(), name, extension) <= 0)
    return;
  files::PatternFileLoad(kLoadWork, folder.c_str(), name);
  ViewSetUp();
}

// Called when the editor opens and when it closes, so that an origin set meanwhile does not shift
// later panels.
void OriginReset() {
  int16_t zero[2] = {0, 0};
  display::PanelOrigin(display::kOriginSet, zero);
}

}  // namespace

// The folder set by the user, or the menu-screen definitions' folder when the setting is empty or
// blank. It is read afresh on each call, so a folder kept by UserDialogSave counts from the next
// call on.
std::string UserDialogFolder() {
  DialogFolderSettings s;
  DialogFolderRead(s);
  if (s.folder.find_first_not_of(' ') == std::string::npos) return ScreenDefFolder();
  return s.folder;
}

// Kinds out of range do nothing and return 0, the same answer as a finished run.
int16_t UserDialogItemGenerate(int16_t kind) {
  if (kind == kDialogTry) return Try();
  if (kind < kDialogNumberField || kind > kDialogSeparatorV) return 0;
  return Generate(kind);
}

// Changes one picked item after another: first its form, then its place, then the update. It ends
// when the user picks nothing. Giving up in a form leads back to the pick.
int16_t UserDialogItemModify() {
  for (;;) {
    store::UndoControl(store::kUndoCommandBegin, 0);
    // Up to one item, so that a right click ends the changes as the prompt
    // says instead of picking the item nearest to it.
    const int16_t number =
        ScreenElementOf(store::Input().Pick(ScreenMessageLine("mdlgmod1", 1).c_str(), -1));
    if (number == 0) return 0;
    int16_t attrs[6];
    MenuScreenItem m;
    store::ElementScratchBuffers b;
    if (!ScreenItemRead(number, attrs, m, b)) continue;
    float rec[store::kElementRecFloats] = {};
    // Copied out because the scratch buffers are filled again further down, before the update.
    std::copy(b.rec, b.rec + store::kElementRecFloats, rec);
    if (!ModifyThroughForm(m)) continue;
    // Skin frames and bitmaps keep their place; the user is not asked for points.
    if (m.group != kGroupSkinFrame && m.group != kGroupBitmap) {
      float placed[store::kElementRecFloats] = {};
      // Without new points, groups up to kGroupSeparatorV drop the change and the user picks
      // again. The others keep their old rectangle and still get what the form changed.
      if (Placement(m.group, "mdlgmod3", 1, placed)) {
        std::copy(placed, placed + 10, rec);
      } else if (m.group <= kGroupSeparatorV) {
        continue;
      }
    }
    int16_t aux[store::kElementAuxShorts] = {};
    {
      int16_t kind = 0;
      // The stored data is the starting point for the encoding, so that bytes it does not write
      // stay as they were.
      if (store::ElementGet(1, number, &kind, b.attrs, b.extent, b.rec, b.aux) == 0)
        std::copy(b.aux, b.aux + store::kElementAuxShorts, aux);
    }
    MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
    int16_t updated = number;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &updated, 0, rec, aux);
    // Done again after each update, so a changed panel does not cover the items inside it.
    if (m.group == kGroupTitledPanel) ToBack(number, rec);
    Redraw();
  }
}

// Writes two files under one name: the compiled dialog, and the pattern it was drawn as, which
// Load can open again for editing. It returns 1 when no work pattern is open or it has no
// elements; a cancelled or failed save returns 0.
int16_t UserDialogSave() {
  if (!store::WorkFileIsOpen(1) || store::WorkFileSlot(1).elementCount <= 0) return 1;
  store::PanelDefModeSet(store::kPanelDefUserDialog);
  DialogFolderSettings s;
  DialogFolderRead(s);
  char folder[quarnel::kDlgBufferBytes] = {}, name[quarnel::kDlgBufferBytes] = {};
  // Pairs of description and pattern, each closed by a null; the literal's own null makes the
  // second one that ends the list.
  static const char kFilter[] = "VMC DAIALOG  File(*.dlg)\0*.dlg\0";
  const std::string start = UserDialogFolder();
  if (quarnel::DllDlgSaveDlg(store::ScreenWindow(), kFilter, start.c_str(), "dlg", folder, name) ==
      1) {
    // A folder too long for the setting is not remembered, but this save still goes there.
    if (std::strlen(folder) < static_cast<size_t>(kDialogFolderText)) {
      s.folder = folder;
      DialogFolderWrite(s);
    }
    std::string chosen = name;
    // Cut at the last dot, so "abc.dlg" gives "abc" and "a.b.dlg" gives "a.b". The extensions are
    // added again where the files are written.
    const size_t dot = chosen.rfind('.');
    if (dot != std::string::npos) chosen.erase(dot);
    if (chosen.size() > static_cast<size_t>(kSaveNameMax)) {
      KeyBox("mdlgname1");
    } else if (!chosen.empty() && chosen.find_first_not_of(' ') != std::string::npos) {
      const int16_t endings = ScreenDefCompile(folder, chosen.c_str());
      // The request holds for the next save, so it must come before it. When the save fails it is
      // withdrawn, or a later save of another pattern would take it up.
      files::SaveInfoBlockRequest(files::kInfoWriteRebuilt, nullptr);
      if (files::PatternFileSave(folder, chosen.c_str()) != 0)
        files::SaveInfoBlockRequest(kNoInfoBlock, nullptr);
      Redraw();
      // A count above 0 shows the path of the saved dialog, 0 shows another message, and a
      // negative one shows no box.
      if (endings > 0) {
        char path[store::kPathMax] = {};
        store::PathBuild(chosen.c_str(), folder, ".dlg", path);
        char text[store::kPathMax + 80] = {};
        messages::MessageFormat(text, sizeof text, ScreenMessageLine("mdlgsave1", 2).c_str(), "s",
                                path);
        store::Input().MessageBoxShow(text, ScreenMessageLine("mdlgsave1", 4).c_str(),
                                      platform::ui::MB_OK);
      } else if (endings == 0) {
        store::Input().MessageBoxShow(ScreenMessageLine("mdlgsave1", 1).c_str(),
                                      ScreenMessageLine("mdlgsave1", 3).c_str(),
                                      platform::ui::MB_OK);
      }
    }
  }
  // Reached after a cancelled file dialog and a refused name as well, so the editor does not stay
  // in the mode for running dialogs.
  store::PanelDefModeSet(store::kPanelDefEditing);
  return 0;
}

// Shows the main panel until an answer closes it, and returns that answer. A reset leaves the
// editing mode and forgets that the editor was open.
int16_t UserDialogEdit(int16_t mode) {
  if (mode == kDialogEditReset) {
    store::PanelDefModeSet(store::kPanelDefNormal);
    gOpened = false;
    store::PromptTextShow(ScreenMessageLine("mdlgrst1", 1).c_str());
    return 0;
  }
  if (mode != kDialogEditOpen) return 0;
  OriginReset();
  // Mode and view are set up on the first opening alone; later ones find the user's view as it was
  // left, until a reset.
  if (!gOpened) {
    gOpened = true;
    store::PanelDefModeSet(store::kPanelDefEditing);
    ViewSetUp();
  }
  int16_t answer = 0;
  for (;;) {
    answer = PanelAnswer("sys$mdlg");
    // Other negative answers show the panel again. A form that could not be opened falls through
    // to the default case and closes the editor.
    if (answer < 0 && answer != kFormUnopened) continue;
    if (answer >= kDialogNumberField && answer <= kDialogSeparatorV) {
      UserDialogItemGenerate(answer);
      continue;
    }
    bool close = false;
    switch (answer) {
      case kAnswerDimensions: Dimensions(); break;
      case kAnswerSelect: Select(); break;
      case kAnswerModify: UserDialogItemModify(); break;
      case kAnswerArrange: MenuScreenItemArrange(kArrangeForm, ValueHandle{}); break;
      case kAnswerDisplay: Display(); break;
      case kAnswerLoad: Load(); break;
      // A save that returns 0 closes the panel, a cancelled file dialog included. With nothing
      // drawn it returns 1 and the panel stays.
      case kAnswerSave: close = UserDialogSave() == 0; break;
      default: close = true;
    }
    if (close) break;
  }
  OriginReset();
  return answer;
}

}  // namespace macros
