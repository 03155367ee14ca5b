// See check_item_editor.h: the chooser of tags over an element-name or
// formula field.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "grading/checksheet/check_item_editor.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/grading_input.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace grading {

namespace {

// Runs the dialog that fills one element or formula field from the tags of the check sheet. Each
// turn of the loop builds the whole panel again from a few local values (the first row shown and
// the typed texts), waits for an answer, reads the typed texts back and then acts on the answer. A
// pick in the element list ends the dialog, while picks in the formula list are appended and the
// dialog stays open. The chosen text goes back blank-padded in the caller's buffer, and the return
// code says whether it was taken, added as a new item or cancelled.
constexpr int kRowsShown = 10;
constexpr int16_t kCell = 12, kRow = 26;
constexpr int kChooserColumns = 30;

enum : int16_t {
  kRowNames = 1,
  kRowTags = 2,
  kNameField = 3,
  kTextField = 4,
  kButtons = 5,
  kChooserLabels = 20,
};

enum : int16_t {
  kButtonBack = 1,
  kButtonOn = 2,
  kButtonTake = 3,
  kButtonCancel = 4,
};

// Colours of the kinds 0 to 3.
constexpr int16_t kKindColours[4] = {15, 14, 12, 13};

// The rows of the list: the first run of "entity" items, or the first run
// of items of kinds 0 to 3; 0-based, [first, end).
void Run(int16_t listType, int* first, int* end) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  auto in = [&](int r) {
    return listType == kChooseElement ? t.kinds[r] == kItemEntity : t.kinds[r] <= kItemForm;
  };
  // Items of the wanted kind behind the first gap are not listed: with matches in rows 2, 3 and 5
  // the run is [2, 4). Without a match both ends equal the item count and the list is empty.
  int r = 0;
  while (r < n && !in(r)) ++r;
  *first = r;
  while (r < n && in(r)) ++r;
  *end = r;
}

// Fills exactly n bytes, cutting longer text and adding no terminator. A caller that needs a C
// string must keep a zeroed byte behind them.
void Pad(char* to, const std::string& text, int n) {
  std::memset(to, ' ', static_cast<size_t>(n));
  std::memcpy(to, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(n)));
}

// Falls back on the text kept from the turn before when the panel gives no value, so a failed read
// does not clear the field.
std::string FieldRead(int16_t panel, int width, const std::string& kept) {
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return kept;
  return SheetTrim(text, width);
}

// Adds a new "entity" item with the typed name and tag: 0 added.
int16_t EntityAdd(const std::string& name, const std::string& tag) {
  int16_t kind = kItemEntity, compute = 1, row = 0;
  char n[kCheckNameBytes], t[kCheckTagBytes];
  std::vector<uint8_t> record(kCheckItemBytes, 0);
  Pad(n, name, kCheckNameBytes);
  Pad(t, tag, kCheckTagBytes);
  return CheckSheetRowIo(kRowInsert, &kind, &compute, n, t, record.data(), &row);
}

}  // namespace

// On return through the done or added codes, fieldWidth bytes of text have been written without a
// terminator. On cancel the buffer is left untouched.
int16_t CheckSheetItemChooser(int16_t listType, int16_t width, char* text) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  int runFirst = 0, runEnd = 0;
  // Worked out once, before the loop: after a successful insertion the dialog returns, so the run
  // is not used on a table that has grown here.
  Run(listType, &runFirst, &runEnd);
  const bool elements = listType == kChooseElement;
  const int fieldWidth = std::clamp<int>(width, 1, elements ? kCheckTagBytes : kFormulaBytes);
  std::string nameField, textField = SheetTrim(text, fieldWidth);
  int first = runFirst;
  const std::string title = SheetLines("ckvname1")[0];
  for (;;) {
    display::PanelsReset(kPanelsStart);
    const int16_t wide = static_cast<int16_t>(elements ? kChooserColumns : kFormulaBytes + 4);
    display::PanelPlace(1, 0, 0, static_cast<int16_t>(wide * kCell),
                        static_cast<int16_t>((kRowsShown + 6) * kRow), title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 3);
    SheetLabel(kChooserLabels, 1, 2, SheetLines("ckhelp2")[0]);
    SheetLabel(kChooserLabels, 1, 15, SheetLines("ckhelp3")[0]);
    const int shown = std::clamp(runEnd - first, 0, kRowsShown);
    for (int16_t p : {kRowNames, kRowTags}) display::PanelItemColoursSet(p, true);
    for (int i = 0; i < shown; ++i) {
      const int r = first + i;
      const int16_t colour = kKindColours[std::clamp<int>(t.kinds[r], 0, 3)];
      const std::string name = SheetTrim(t.names[r], kCheckNameBytes);
      const std::string tag = SheetTrim(t.tags[r], kCheckTagBytes);
      display::PanelLayoutSet(static_cast<int16_t>(2 + i), 2, 0, 1, 15, colour);
      // An empty name still gets a one-blank button. That keeps one item a row, so item n of
      // either column stands for table row first + n - 1.
      display::PanelItemAdd(kItemAppend, kRowNames, 0, 0, 0, kCheckNameBytes,
                            name.empty() ? " " : name.c_str(),
                            static_cast<int16_t>(name.empty() ? 1 : name.size()));
      display::PanelLayoutSet(static_cast<int16_t>(2 + i), 15, 0, 1, 15, colour);
      display::PanelItemAdd(kItemAppend, kRowTags, 0, 0, 0, kCheckTagBytes,
                            tag.empty() ? " " : tag.c_str(),
                            static_cast<int16_t>(tag.empty() ? 1 : tag.size()));
    }
    for (int16_t p : {kRowNames, kRowTags})
      display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, nullptr);
    SheetLabel(kChooserLabels, 2 + kRowsShown, 2, SheetLines("ckvname2")[0]);
    const int16_t fields = 3 + kRowsShown;
    if (elements) {
      char n[kCheckNameBytes + 1] = {}, g[kCheckTagBytes + 1] = {};
      Pad(n, nameField, kCheckNameBytes);
      Pad(g, textField, kCheckTagBytes);
      display::PanelLayoutSet(fields, 2, 0, 1, 15, 7);
      display::PanelTextsDefine(kNameField, 1, kCheckNameBytes, n);
      display::PanelLayoutSet(fields, 15, 0, 1, 15, 7);
      display::PanelTextsDefine(kTextField, 1, kCheckTagBytes, g);
    } else {
      char f[kFormulaBytes + 1] = {};
      Pad(f, textField, fieldWidth);
      display::PanelLayoutSet(fields, 2, 0, 1, 15, 7);
      display::PanelTextsDefine(kTextField, 1, static_cast<int16_t>(fieldWidth), f);
    }
    const std::vector<std::string> pages = SheetLines("ckfname4"), ok = SheetLines("ckpich7");
    SheetItems(kButtons, display::kPanelButton, static_cast<int16_t>(fields + 1), 2, -6, 5,
               {pages[1], pages[2], ok[0], ok[1]});
    display::PanelChoicesDefine(kChooserLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    // Read back before the answer is examined, because the next turn resets the panels and draws
    // the fields from these strings.
    if (elements) nameField = FieldRead(kNameField, kCheckNameBytes, nameField);
    textField = FieldRead(kTextField, fieldWidth, textField);
    // An answer from the name field keeps the dialog open, unlike one from the text field, which
    // runs down to the end and is taken.
    if (panel == kFieldsChanged || panel == kViewsRedraw || panel == kNameField) continue;
    if ((panel == kRowNames || panel == kRowTags) && item >= 1 && item <= shown) {
      const std::string tag = SheetTrim(t.tags[first + item - 1], kCheckTagBytes);
      if (elements) {
        // The tag is cut to the width of the caller's field, so a field of six bytes gets the
        // first six characters.
        Pad(text, std::string(t.tags[first + item - 1], kCheckTagBytes), fieldWidth);
        display::PanelsReset(kPanelsStart);
        return kChooserDone;
      }
      // Formulas take as many tags as the user picks, each up to its first
      // blank, behind what is typed; a tag that does not fit is left out.
      const std::string word = SheetWord(t.tags[first + item - 1], kCheckTagBytes);
      // With a width of 10 and 7 characters typed, a tag of 3 characters is appended and one of 4
      // is not.
      if (textField.size() + word.size() <= static_cast<size_t>(fieldWidth)) textField += word;
      continue;
    }
    if ((panel == kButtons && item == kButtonBack) || panel == kWheelBack) {
      first = std::max(runFirst, first - kRowsShown);
      continue;
    }
    if ((panel == kButtons && item == kButtonOn) || panel == kWheelOn) {
      // Pages forward while rows remain beyond the page: a run of 23 rows starting at 0 shows
      // pages from 0, 10 and 20, and stays at 20.
      if (first + kRowsShown < runEnd) first += kRowsShown;
      continue;
    }
    if (panel == kButtons && item == kButtonCancel) {
      display::PanelsReset(kPanelsStart);
      return kChooserEmpty;
    }
    // Panel 0 with item 0 is not an escape; it passes this test and takes the typed text at the
    // end.
    if (panel == 0 && item != 0 && display::PanelsWaitEscaped(panel, item)) {
      display::PanelsReset(kPanelsStart);
      return kChooserEmpty;
    }
    if (panel == kButtons && item == kButtonTake && elements && !textField.empty()) {
      char tag[kCheckTagBytes];
      Pad(tag, textField, kCheckTagBytes);
      // Row 0 means that no item carries the tag. The user is asked before one is made, and a
      // refusal returns to the dialog with the typed text kept.
      if (CheckSheetRowOfTag(tag) == 0) {
        const std::vector<std::string> box = SheetLines("ckvinp8", 42);
        const int answer = store::Input().MessageBoxShow(
            box[0].c_str(), box[1].c_str(),
            platform::ui::MB_OKCANCEL | platform::ui::MB_ICONQUESTION);
        if (answer != platform::ui::IDOK) continue;
        // The new item's tag is an element name: six characters at most.
        CheckSheetEntityTagCut(tag);
        textField = SheetTrim(tag, kCheckTagBytes);
        // A failed insertion keeps the dialog open, now showing the tag as it was cut above.
        if (EntityAdd(nameField, textField) != 0) continue;
        Pad(text, textField, fieldWidth);
        display::PanelsReset(kPanelsStart);
        return kChooserAdded;
      }
    }
    // The typed text is taken: the take button, the text field's own
    // answer, or no answer at all.
    Pad(text, textField, fieldWidth);
    display::PanelsReset(kPanelsStart);
    return kChooserDone;
  }
}

}  // namespace grading
