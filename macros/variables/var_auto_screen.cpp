// The automatic-input screen, the template editor and the template-name
// chooser.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "macros/variables/var_auto.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "messages/message_text.h"

namespace macros {

namespace {

// The main screen pages by ten rows and the name chooser by five. Both the heights of the screens
// and the paging steps are computed from these two numbers, so changing one moves the buttons
// below the list along with it.
constexpr int kRowsPerPage = 10;
constexpr int kPickPerPage = 5;

// Reads a fixed field that may be zero-filled, blank-padded or filled to its last byte: the text
// stops at the first zero or after n bytes, then trailing blanks go. "AB" followed by six blanks
// gives "AB", and a blank field gives the empty string.
std::string NameOf(const char* name, int n) {
  std::string s(name, strnlen(name, static_cast<size_t>(n)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The counterpart of NameOf: pads with blanks up to n, cuts a longer name at n and writes no
// terminating zero. Read such a field with NameOf or through a copy one byte longer.
void NameSet(char* to, int n, const std::string& name) {
  std::memset(to, ' ', static_cast<size_t>(n));
  std::memcpy(to, name.data(), std::min<size_t>(name.size(), static_cast<size_t>(n)));
}

// The kind label of "mautoinp1" (line kind + 1; line 1 is "all kinds").
std::string KindLabel(int16_t kind) {
  // The first text is "all kinds", so the kind serves directly as the index. The clamp keeps a
  // kind read from a damaged file inside the eight labels.
  const std::vector<std::string> labels = VarTexts("mautoinp1", 10);
  return labels[static_cast<size_t>(std::clamp<int>(kind, 0, 7))];
}

}  // namespace

// Searches the whole table and not the display list, so the filter set on the main screen does not
// narrow the choice. The caller's buffer is written only when a name is picked; after a cancel it
// still holds what it held.
int16_t AutoVarNamePick(const AutoVarState& s, int16_t kind, char name[kAutoRefBytes]) {
  // Table indices from 0, unlike the template numbers in the display list, which count from 1.
  std::vector<int> found;
  for (int i = 0; i < s.count; ++i)
    if (kind == 0 || s.table[i].kind == kind) found.push_back(i);
  const std::vector<std::string> kinds = VarTexts("mautoname1", 3);
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4");
  size_t first = 0;
  int16_t result = 1;
  // Each pass builds the page again from `first`, so paging and redraw requests need nothing but a
  // `continue`. The result stays 1 unless a name is taken.
  for (;;) {
    VarScreenStart(kPickPerPage + 5, 20, VarText("mautoname2", 1), 2, 2);
    std::vector<std::string> names;
    for (size_t k = first; k < found.size() && k < first + kPickPerPage; ++k) {
      const AutoVarTemplate& t = s.table[found[k]];
      VarScreenLabel(60, static_cast<int16_t>(2 + (k - first)), 2,
                     kinds[static_cast<size_t>(std::clamp<int>(t.kind, 1, 8) - 1)]);
      names.push_back(NameOf(t.name, sizeof t.name));
    }
    // With no template of the kind there are no name buttons, and the page can merely be left.
    if (!names.empty()) VarScreenItems(1, display::kPanelButton, 2, 6, 1, 10, names);
    VarScreenItems(2, display::kPanelButton, 1, 2, -5, 4, {pages[1], pages[2]});
    VarScreenItems(3, display::kPanelButton, kPickPerPage + 3, 2, 0, 10,
                   {VarText("mautoname3", 1)});
    VarScreenLabelsEnd(60);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    if (panel == 1 && item >= 1 && item <= static_cast<int16_t>(names.size())) {
      // At most 8 characters are copied into 10 cleared bytes, so the name is terminated even when
      // it fills all 8.
      std::memset(name, 0, kAutoRefBytes);
      std::memcpy(name, names[static_cast<size_t>(item - 1)].data(),
                  std::min<size_t>(names[static_cast<size_t>(item - 1)].size(), 8));
      result = 0;
      break;
    }
    if (panel == 2 || panel == kVarWheelBack || panel == kVarWheelOn) {
      const bool back = (panel == 2 && item == 1) || panel == kVarWheelBack;
      // The page start moves in steps of five and stops at both ends: with 12 names found it goes
      // 0, 5, 10 and stays at 10, because 15 is not below 12.
      if (back)
        first = first >= kPickPerPage ? first - kPickPerPage : 0;
      else if (first + kPickPerPage < found.size())
        first += kPickPerPage;
      continue;
    }
    if (panel == kVarViewsRedraw) continue;
    // The cancel button and any other answer end here with the result still 1.
    break;
  }
  VarScreenEnd();
  return result;
}

namespace {

// Panels of the template editor.
enum EditPanel : int16_t {
  kEditName = 1,
  kEditRegistered = 2,
  kEditList = 3,
  kEditMark = 4,
  kEditModify1 = 5,
  kEditModify2 = 6,
  kEditModify3 = 7,
  kEditRefs = 8,
  // EditShow and EditRead add the reference index to this number, so 9 to 14 are taken and a new
  // panel must stay out of that range.
  kEditRefChoice = 9,  // 9 to 14, one per reference
  kEditFormula = 15,
  kEditInsert = 16,
  kEditButtons = 17,
  kEditLabels = 60,
};

// Indexed by kind from 1 to 7; entry 0 is a filler, as EditShow clamps the kind first. The buttons
// stand at the row count less 2: for kind 1 that is row 8, just below its last radio row, 7.
constexpr int16_t kEditRows[8] = {0, 10, 10, 8, 8, 11, 8, 7};
constexpr int16_t kEditColumns[8] = {0, 30, 30, 30, 30, 26, 35, 35};

// States for a radio panel: OneOf(3, 2) gives 0, 1, 0. A choice outside 1 to count lights no
// button, which is how an unset field of 0 is shown.
std::vector<int16_t> OneOf(int count, int chosen) {
  std::vector<int16_t> v(static_cast<size_t>(count), 0);
  if (chosen >= 1 && chosen <= count) v[static_cast<size_t>(chosen - 1)] = 1;
  return v;
}

// Returns the button that is on, or the kept value when the panel gives no answer or no button is
// on. EditRead asks for the radio panels whatever the kind, and depends on this to leave the
// fields of choices that are not displayed alone.
int16_t RadioRead(int16_t panel, int16_t kept) {
  int16_t value = 0, count = 0, changed = 0;
  if (display::PanelValuesGet(panel, &value, &count, &changed) != 0 || value < 1) return kept;
  return value;
}

// How many reference buttons the editor shows. Kinds 1 and 7 have none; for kind 7 the formula
// takes the place of the first references in the file record.
int References(int16_t kind) {
  switch (kind) {
    case 2:
    case 3:
    case 4:
    case 6: return 2;
    case 5: return kAutoRefs;
    default: return 0;
  }
}

// Draws the editor from the template alone and changes nothing in it. AutoVarDefEdit calls it on
// each pass, so a choice that adds or removes panels takes effect at the next drawing.
void EditShow(const AutoVarTemplate& t) {
  const int16_t kind = static_cast<int16_t>(std::clamp<int>(t.kind, 1, 7));
  const int16_t rows = static_cast<int16_t>(kEditRows[kind] + (kind == 5 ? 2 : 0));
  const std::string format = VarText("mautomod8", 1);
  char title[80] = {};
  const std::string label = VarTexts("mautomod1", 10)[static_cast<size_t>(kind - 1)];
  // If the label cannot be put into the title, the bare format text is shown instead.
  if (messages::MessageFormat(title, sizeof title, format.c_str(), "s", label.c_str()) != 0)
    std::snprintf(title, sizeof title, "%s", format.c_str());
  VarScreenStart(rows, std::max<int16_t>(kEditColumns[kind], 37), title, 2, 2);
  const std::vector<std::string> texts = VarTexts(kind == 1   ? "mautomod9"
                                                  : kind <= 4 ? "mautomod10"
                                                  : kind == 5 ? "mautomod11"
                                                  : kind == 6 ? "mautomod12"
                                                              : "mautomod13",
                                                  30);
  VarScreenLabel(kEditLabels, 1, 2, texts[0]);
  // One byte more than the field: a name of 8 characters has no terminating zero of its own.
  char name[9] = {};
  std::memcpy(name, t.name, 8);
  display::PanelLayoutSet(1, 12, 0, 2, 15, 7);
  display::PanelTextsDefine(kEditName, 1, 8, name);
  const std::vector<std::string> reg = VarTexts("mautomod5", 16);
  VarScreenItems(kEditRegistered, display::kPanelToggle, 2, 2, 0, 12, {reg[0]},
                 {int16_t(t.registered == 1)});
  // The list and the mark matter to templates the run makes variables of, so they appear once the
  // toggle is on. Turning it on leads to another pass of the editor, which then draws them.
  if (t.registered == 1) {
    const std::vector<std::string> lists = VarTexts("mautoinp2", 10);
    VarScreenItems(kEditList, display::kPanelRadio, 2, 15, -7, 6, {lists[0], lists[1], lists[2]},
                   OneOf(3, t.list));
    if (kind <= 4) {
      const std::vector<std::string> marks = VarTexts("mautomod6", 10);
      VarScreenItems(kEditMark, display::kPanelRadio, 3, 2, -8, 7, {marks[0], marks[1]},
                     OneOf(2, t.mark));
    }
  }
  // The part that depends on the kind starts at row 4. Kind 1 fills rows 4 to 7 with two labels
  // and their radio panels; kind 2 uses 4 and 5 for its references and 6 and 7 for the two choices
  // after them.
  int16_t row = 4;
  if (kind == 1) {
    const std::vector<std::string> axes = VarTexts("mautomod4", 10);
    VarScreenLabel(kEditLabels, row, 2, texts[1]);
    VarScreenItems(kEditModify2, display::kPanelRadio, static_cast<int16_t>(row + 1), 2, -6, 5,
                   {axes[0], axes[1], axes[2], axes[3]}, OneOf(4, t.modify[1]));
    const std::vector<std::string> moves = VarTexts("mautomod19", 10);
    VarScreenLabel(kEditLabels, static_cast<int16_t>(row + 2), 2, texts[2]);
    VarScreenItems(kEditModify3, display::kPanelRadio, static_cast<int16_t>(row + 3), 2, -8, 7,
                   {moves[0], moves[1], moves[2]}, OneOf(3, t.modify[2]));
  }
  const int refs = References(kind);
  if (refs > 0) {
    std::vector<std::string> names;
    for (int k = 0; k < refs; ++k) {
      const std::string n = NameOf(t.refs[k], 8);
      // The dashes give an empty reference a button that can be pressed; they are never written
      // into the template.
      names.push_back(n.empty() || n[0] == '\0' ? std::string("--------") : n);
    }
    VarScreenItems(kEditRefs, display::kPanelButton, row, 2, 1, 9, names);
    // Kind 5 gets no such radio panels: AutoVarDefEdit derives its reference choices from which
    // references are filled.
    if (kind != 5) {
      const std::vector<std::string> points = VarTexts("mautomod7", 10);
      for (int k = 0; k < refs; ++k)
        VarScreenItems(static_cast<int16_t>(kEditRefChoice + k), display::kPanelRadio,
                       static_cast<int16_t>(row + k), 12, -6, 5, {points[0], points[1], points[2]},
                       OneOf(3, t.refChoice[k]));
      const std::vector<std::string> moving = VarTexts("mautomod2", 10);
      VarScreenItems(kEditModify1, display::kPanelRadio, static_cast<int16_t>(row + refs), 2, -8, 7,
                     {moving[0], moving[1]}, OneOf(2, t.modify[0]));
      if (kind == 2) {
        const std::vector<std::string> moves = VarTexts("mautomod19", 10);
        VarScreenItems(kEditModify3, display::kPanelRadio, static_cast<int16_t>(row + refs + 1), 2,
                       -8, 7, {moves[0], moves[1], moves[2]}, OneOf(3, t.modify[2]));
      }
    }
  }
  if (kind == 7) {
    char formula[kAutoFormulaBytes + 1] = {};
    std::memcpy(formula, t.formula, kAutoFormulaBytes);
    display::PanelLayoutSet(row, 2, 0, 2, 15, 7);
    display::PanelTextsDefine(kEditFormula, 1, kAutoFormulaBytes, formula);
    VarScreenItems(kEditInsert, display::kPanelButton, 3, 2, 0, 10, {texts[1]});
  }
  const std::vector<std::string> buttons = VarTexts("mautomod14", 10);
  VarScreenItems(kEditButtons, display::kPanelButton, static_cast<int16_t>(rows - 2), 2, -11, 10,
                 {buttons[0], buttons[1]});
  VarScreenLabelsEnd(kEditLabels);
}

// Takes over what stands on the screen, with the present value as the fallback for each field.
// AutoVarDefEdit calls it right after the wait and before acting on the answer, so typed text
// survives when a chooser replaces the editor's screen.
void EditRead(AutoVarTemplate& t) {
  const std::string name = VarScreenTextRead(kEditName, 8, NameOf(t.name, 8));
  NameSet(t.name, 8, name);
  t.registered = VarScreenStatesRead(kEditRegistered, {t.registered})[0] != 0 ? 1 : 0;
  t.list = RadioRead(kEditList, t.list);
  t.mark = RadioRead(kEditMark, t.mark);
  t.modify[0] = RadioRead(kEditModify1, t.modify[0]);
  t.modify[1] = RadioRead(kEditModify2, t.modify[1]);
  t.modify[2] = RadioRead(kEditModify3, t.modify[2]);
  for (int k = 0; k < kAutoRefs; ++k)
    t.refChoice[k] = RadioRead(static_cast<int16_t>(kEditRefChoice + k), t.refChoice[k]);
  // The text panel for the formula is drawn for this kind alone.
  if (t.kind == store::kVarFormula) {
    const std::string formula =
        VarScreenTextRead(kEditFormula, kAutoFormulaBytes, NameOf(t.formula, kAutoFormulaBytes));
    NameSet(t.formula, kAutoFormulaBytes, formula);
  }
}

// Zeros count as blanks because a new template is zero-filled while NameSet pads with blanks.
bool Blank(const char* text, int n) {
  for (int i = 0; i < n; ++i)
    if (text[i] != ' ' && text[i] != '\0') return false;
  return true;
}

// The confirm checks: true when the template may be taken.
bool Confirmable(AutoVarTemplate& t) {
  // The name is required even of a template that is not registered.
  if (Blank(t.name, 8)) {
    VarMessageShow("mautomod15");
    return false;
  }
  // Nothing further is asked of an unregistered template, so a half-filled one can be kept and
  // completed later.
  if (t.registered != 1) return true;
  const int16_t kind = t.kind;
  if ((kind >= 2 && kind <= 4) || kind == 6) {
    if (Blank(t.refs[0], 8) || Blank(t.refs[1], 8)) {
      VarMessageShow("mautomod15");
      return false;
    }
    // A middle point cannot be moved: the variable is kept from changes.
    if (t.refChoice[0] == store::kVarPointMiddle || t.refChoice[1] == store::kVarPointMiddle) {
      // 3 lies beyond the two buttons of this panel, so none is lit when the template is shown
      // again, and RadioRead then keeps the 3 until a button is pressed. The message only informs:
      // the template is still accepted.
      t.modify[0] = 3;
      VarMessageShow("mautomod18");
    }
  } else if (kind == 5) {
    // The six references form two groups of three, and the first of each group must be filled; the
    // other four may stay empty.
    if (Blank(t.refs[0], 8) || Blank(t.refs[3], 8)) {
      VarMessageShow("mautomod15");
      return false;
    }
  } else if (kind == 7 && Blank(t.formula, kAutoFormulaBytes)) {
    // Only an empty formula is refused here; its contents are not examined.
    VarMessageShow("mautomod16");
    return false;
  }
  return true;
}

}  // namespace

// Edits a copy and writes it to the edit buffer on confirmation, so a cancel leaves the buffer as
// it was. The table is not touched: the caller stores the buffer, and may call again with it when
// the name is refused.
int16_t AutoVarDefEdit(AutoVarState& s) {
  AutoVarTemplate t = s.edit;
  if (t.list < 1 || t.list > kVarLists) t.list = 1;
  // A field still 0 has never been chosen; it gets the first button, so the radio panels open with
  // a choice lit.
  if (t.kind >= 1 && t.kind <= 4) {
    if (t.mark == 0) t.mark = 1;
    for (int16_t* v : {&t.refChoice[0], &t.refChoice[1], &t.modify[1], &t.modify[2]})
      if (*v == 0) *v = 1;
  }
  int16_t result = 1;
  for (;;) {
    if (t.kind == store::kVarSum) {
      for (int16_t& m : t.modify)
        if (m == 0) m = 1;
      // Worked out anew on each pass, since a pick may have filled or emptied a reference. With
      // the first, second and fourth filled the choices become 1, 1, 0, 2, 0, 0.
      for (int k = 0; k < kAutoRefs; ++k) t.refChoice[k] = Blank(t.refs[k], 8) ? 0 : k < 3 ? 1 : 2;
    }
    EditShow(t);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    EditRead(t);
    if (panel == kEditRefs && item >= 1 && item <= kAutoRefs) {
      // The chooser opens a screen of its own, so the editor's is ended first; the next pass draws
      // it again.
      VarScreenEnd();
      char chosen[kAutoRefBytes] = {};
      // Cleared before the choice is made, so cancelling the chooser leaves the reference empty,
      // which is the way to remove one. It also zeroes bytes 8 and 9, which NameSet does not
      // write.
      std::memset(t.refs[item - 1], 0, kAutoRefBytes);
      if (AutoVarNamePick(s, store::kVarLength, chosen) == 0)
        NameSet(t.refs[item - 1], 8, NameOf(chosen, 8));
      continue;
    }
    if (panel == kEditInsert) {
      VarScreenEnd();
      char chosen[kAutoRefBytes] = {};
      if (AutoVarNamePick(s, kAutoVarAnyKind, chosen) == 0) {
        // At the caret, which stands behind the typed text.
        std::string f = NameOf(t.formula, kAutoFormulaBytes);
        f += NameOf(chosen, 8);
        // A name that does not fit is left out whole: 26 characters and a name of 6 would make 32,
        // over the limit of 30, and the formula stays unchanged.
        if (f.size() <= kAutoFormulaBytes) NameSet(t.formula, kAutoFormulaBytes, f);
      }
      continue;
    }
    if (panel == kEditButtons && item == 2) break;
    if (panel == kEditButtons && item == 1) {
      // After a refusal the loop goes on with the copy as typed, so nothing has to be entered
      // twice.
      if (!Confirmable(t)) continue;
      s.edit = t;
      result = 0;
      break;
    }
    // Answers that do not leave the screen, such as a changed toggle, fall through to another pass
    // and are drawn with their new state.
    if (VarScreenLeft(panel, item)) break;
  }
  VarScreenEnd();
  return result;
}

namespace {

// Panels of the automatic-input screen.
enum AutoPanel : int16_t {
  kRowToggles = 1,
  kRowKinds = 2,
  kRowNames = 3,
  kKindFilter = 4,
  kPages = 5,
  kFileMenu = 6,
  kButtons = 8,
  kAutoLabels = 60,
};

enum AutoButton : int16_t {
  kRunAll = 1,
  kCloseShown = 2,
  kNewTemplate = 3,
  kReorder = 4,
  kDelete = 5,
  kCloseHidden = 6,
};

void ScreenShow(const AutoVarState& s, int first) {
  VarScreenStart(kRowsPerPage + 8, 52, VarText("mautoinp4", 1), 1, 2);
  const std::vector<std::string> lists = VarTexts("mautoinp2", 10);
  std::vector<std::string> numbers, kinds, names;
  std::vector<int16_t> toggles;
  for (int k = first; k < s.displayCount && k < first + kRowsPerPage; ++k) {
    // The display list holds template numbers from 1, while the table is indexed from 0.
    const AutoVarTemplate& t = s.table[s.display[k] - 1];
    const int16_t row = static_cast<int16_t>(2 + k - first);
    numbers.push_back(std::to_string(k + 1));
    toggles.push_back(s.selectOrder[k]);
    kinds.push_back(KindLabel(t.kind));
    names.push_back(NameOf(t.name, 8));
    const std::string where =
        t.registered == 1
            ? "[" + lists[static_cast<size_t>(std::clamp<int>(t.list, 1, 3) - 1)] + "]"
            : VarText("mautoinp4", 2);
    VarScreenLabel(kAutoLabels, row, 26, where);
  }
  if (!numbers.empty()) {
    VarScreenItems(kRowToggles, display::kPanelToggle, 2, 2, 1, 3, numbers, toggles);
    // Kind labels framed where the template's mark choice is on.
    for (size_t k = 0; k < kinds.size(); ++k) {
      const AutoVarTemplate& t = s.table[s.display[first + static_cast<int>(k)] - 1];
      // The items are placed one at a time because the last argument differs from row to row; the
      // panel is closed after the loop.
      VarScreenItem(kRowKinds, static_cast<int16_t>(2 + k), 6, 6, kinds[k], t.mark == 1 ? 2 : 1);
    }
    VarScreenPanelEnd(kRowKinds, display::kPanelButton);
    VarScreenItems(kRowNames, display::kPanelButton, 2, 13, 1, 10, names);
  }
  const std::vector<std::string> filters = VarTexts("mautoinp1", 10);
  // Eight buttons, "all" and kinds 1 to 7, so button n stands for filter n - 1 and the lit one is
  // the filter plus 1.
  std::vector<std::string> filterTexts(filters.begin(), filters.begin() + 8);
  VarScreenItems(kKindFilter, display::kPanelButton, kRowsPerPage + 3, 2, -6, 6, filterTexts,
                 OneOf(8, s.kindFilter + 1));
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4");
  VarScreenItems(kPages, display::kPanelButton, 1, 2, -5, 4, {pages[1], pages[2]});
  const std::vector<std::string> file = VarLines(messages::kCategorySizeCheck, "ckvinp7");
  VarScreenLabel(kAutoLabels, 1, 12, file[0]);
  VarScreenItems(kFileMenu, display::kPanelButton, 1, 17, -8, 7, {file[1], file[2], file[3]});
  VarScreenLabel(kAutoLabels, 1, 41, NameOf(s.tail.title, 14));
  const std::vector<std::string> buttons = VarTexts("mautoinp5", 40);
  VarScreenItems(kButtons, display::kPanelButton, kRowsPerPage + 5, 2, -8, 7,
                 {buttons[0], buttons[1], buttons[2], buttons[3], buttons[4], buttons[5]});
  VarScreenLabel(kAutoLabels, kRowsPerPage + 6, 2, buttons[6]);
  VarScreenLabelsEnd(kAutoLabels);
}

// The row toggles into the selection order: rows newly on come after
// every order given before.
void SelectionMerge(AutoVarState& s, int first) {
  // The last page may be short: with 23 templates and the page starting at 20, three rows are
  // read. An empty list has no toggle panel to read.
  const int shown = std::clamp(s.displayCount - first, 0, kRowsPerPage);
  if (shown == 0) return;
  std::vector<int16_t> kept(static_cast<size_t>(shown), 0);
  for (int k = 0; k < shown; ++k) kept[static_cast<size_t>(k)] = s.selectOrder[first + k];
  const std::vector<int16_t> states = VarScreenStatesRead(kRowToggles, kept);
  int16_t largest = 0;
  // The largest order is sought over the whole list, as rows on other pages may be selected too,
  // and is fixed before the loop below. With orders 1 and 2 given elsewhere, new rows with states
  // 2 and 1 become 4 and 3; raising the maximum on the way would turn their sequence round.
  for (int k = 0; k < s.displayCount; ++k) largest = std::max(largest, s.selectOrder[k]);
  for (int k = 0; k < shown; ++k) {
    // A row that stays on keeps the order it had, and one turned off gets 0 without the others
    // being renumbered.
    int16_t& order = s.selectOrder[first + k];
    const int16_t state = states[static_cast<size_t>(k)];
    if (state == 0)
      order = 0;
    else if (order == 0)
      order = static_cast<int16_t>(largest + state);
  }
}

// Orders belong to display positions, not to templates. After a new filter, a file command, a
// reorder or a delete the same position can show another template, so the screen loop wipes them
// there.
void SelectionClear(AutoVarState& s) {
  std::fill(std::begin(s.selectOrder), std::end(s.selectOrder), int16_t{0});
}

}  // namespace

int16_t VarAutoInput() {
  const VarServices& services = VarServicesGet();
  // Refused while another input is waiting, before the panel or the working copy has been touched,
  // so there is nothing to undo on this path.
  if (services.inputWaiting && services.inputWaiting()) return 1;
  VarPanelDraw(kVarPanelErase);
  VarListControl c = VarControl();
  c.panelShown = 0;
  VarControlPut(c);
  // Switched off while the screen is open and put back on closing.
  const int16_t calculator = VarPanel().calculatorShown;
  VarPanel().calculatorShown = 0;
  // The screen's templates: the working copy read on opening and written
  // on closing; the kind filter is the panel's, kept between openings.
  const auto state = std::make_unique<AutoVarState>();
  // The record holds 201 templates of 168 bytes each in memory, more than 33 KB, which is why it
  // lives on the heap.
  AutoVarState& s = *state;
  s.kindFilter = VarPanel().autoKindFilter;
  AutoVarFile(s, kAutoReadWork, 0);
  SelectionClear(s);
  int first = 0;
  int16_t result = 0;
  int16_t listOn = 0;
  for (;;) {
    // Listed again on each pass, so templates whose variables a run has just made drop out, and
    // edits and file commands show at once.
    AutoVarFile(s, kAutoListNew, s.kindFilter);
    // The list may have shrunk below the page start. With the start at 20 and 20 templates left it
    // becomes 19, and the page shows the last one; an empty list gives 0.
    first = std::clamp(first, 0, std::max(0, s.displayCount - 1));
    ScreenShow(s, first);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    // Done before any answer is acted on: the next drawing takes the toggles from the selection
    // order, so a change not merged here would be lost.
    SelectionMerge(s, first);
    if (panel == kRowKinds && item >= 1) {
      const int16_t position = static_cast<int16_t>(first + item);
      VarScreenEnd();
      if (AutoVarFile(s, kAutoLoad, position) != 0) continue;
      // Loading takes a display position but storing takes a template number, hence the lookup
      // through the display list.
      const int16_t number = s.display[position - 1];
      if (AutoVarDefEdit(s) == 0) {
        // A negative result means the template was not stored, for instance because its name is
        // taken. The editor opens again on the same buffer until the template is stored or the
        // user cancels.
        while (AutoVarFile(s, kAutoStore, number) < 0) {
          if (AutoVarDefEdit(s) != 0) break;
        }
      }
      continue;
    }
    if (panel == kRowNames && item >= 1) {
      VarScreenEnd();
      VarViewsRedraw();
      AutoVarSequenceRun(s, static_cast<int16_t>(first + item));
      continue;
    }
    if (panel == kKindFilter && item >= 1 && item <= 8) {
      s.kindFilter = static_cast<int16_t>(item - 1);
      first = 0;
      SelectionClear(s);
      continue;
    }
    // The same paging as in the name chooser, ten rows at a time: 23 templates give pages starting
    // at 0, 10 and 20.
    if (panel == kPages || panel == kVarWheelBack || panel == kVarWheelOn) {
      const bool back = (panel == kPages && item == 1) || panel == kVarWheelBack;
      if (back)
        first = std::max(0, first - kRowsPerPage);
      else if (first + kRowsPerPage < s.displayCount)
        first += kRowsPerPage;
      continue;
    }
    if (panel == kFileMenu) {
      // Ended before the file command, since two of the items open a dialog; the next pass draws
      // the screen again.
      VarScreenEnd();
      if (item == 1) {
        AutoVarFile(s, kAutoClear, 0);
        VarViewsRedraw();
      } else if (item == 2) {
        AutoVarFile(s, kAutoSaveAs, 0);
      } else if (item == 3) {
        AutoVarFile(s, kAutoOpen, 0);
      }
      SelectionClear(s);
      continue;
    }
    if (panel == kButtons) {
      if (item == kRunAll) {
        VarScreenEnd();
        // The picks are made on the views drawn anew without the screen.
        VarViewsRedraw();
        AutoVarSequenceRun(s, 0);
        continue;
      }
      if (item == kCloseShown) {
        listOn = 1;
        break;
      }
      if (item == kNewTemplate) {
        VarScreenEnd();
        s.edit = AutoVarTemplate{};
        // A new template takes the kind being filtered, so it belongs to the list on view; with
        // "all" it starts as kind 1.
        s.edit.kind = s.kindFilter == 0 ? int16_t{1} : s.kindFilter;
        s.edit.registered = 1;
        if (AutoVarDefEdit(s) == 0) {
          for (;;) {
            const int16_t added = AutoVarFile(s, kAutoAppend, 0);
            // Only a refused name, taken or beginning with a digit, can be put right in the
            // editor. A full table (-1) ends the loop, and the new template is dropped.
            if (added != -2 && added != -3) break;
            if (AutoVarDefEdit(s) != 0) break;
          }
        }
        continue;
      }
      if (item == kReorder) {
        AutoVarFile(s, kAutoReorder, 0);
        SelectionClear(s);
        continue;
      }
      if (item == kDelete) {
        AutoVarFile(s, kAutoDelete, 0);
        SelectionClear(s);
        continue;
      }
      if (item == kCloseHidden) {
        result = 1;
        break;
      }
      continue;
    }
    // The toggles were merged above, so these answers need only a new drawing.
    if (panel == kRowToggles || panel == kVarViewsRedraw || panel == kVarAnswerTexts) continue;
    // Anything else (the right button, Escape) closes with the list off.
    break;
  }
  VarScreenEnd();
  // Reached from each way of leaving the loop, so edits are kept whichever button closed the
  // screen.
  AutoVarFile(s, kAutoWriteWork, 0);
  VarPanel().autoKindFilter = s.kindFilter;
  // Read afresh, because the runs made meanwhile may have changed the control record; the copy
  // from the opening could overwrite that.
  c = VarControl();
  c.panelShown = listOn;
  VarControlPut(c);
  VarPanel().buttonPage = 0;
  // Put back before the views and the panel are drawn again.
  VarPanel().calculatorShown = calculator;
  VarViewsRedraw();
  VarPanelDraw(kVarPanelPlace);
  return result;
}

}  // namespace macros
