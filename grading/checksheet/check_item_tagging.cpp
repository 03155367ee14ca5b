// Naming the pattern's elements size by size as the sheet's "entity" items expect, and the pitches
// of the "input" items.
#include "grading/checksheet/check_item_tagging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/element_names.h"
#include "display/panels/panels.h"
#include "display/views/sizes_show_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/grading_input.h"
#include "grading/run/size_element_count.h"
#include "messages/message_text.h"
#include "platform/trace.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {

// Modes of the element-name queries.
constexpr int16_t kNameOfElement = 1;
constexpr int16_t kNameWrite = 2;
constexpr int16_t kNameInSize = 4;
// The clear goes by element number, not by name, so removing a name from its holder takes a
// kNameInSize query first.
constexpr int16_t kNameClear = 7;
// More elements of one size than a drawing holds never carry one name.
constexpr int16_t kNameHoldersMax = 30000;

// Error numbers of the tagging.
constexpr int16_t kErrorAlreadyNamed = 5;

// The button answers of the boxes.
constexpr int kYes = platform::ui::IDYES;
constexpr int kNo = platform::ui::IDNO;

// Puts a single size on the screen. The tagging calls it before work on each size and once more at
// the end to return to the current size.
void SizesShow(int16_t size) {
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
}

// size counts from 1. A blank table entry falls back to the number, so an unnamed size 3 appears
// as "3" in the prompts.
std::string SizeName(int size) {
  const std::string n = SheetTrim(files::SizeCodeTableCurrent().names[size - 1], 6);
  return n.empty() ? std::to_string(size) : n;
}

// The first run of "entity" items, 0-based [first, end).
void EntityRun(int* first, int* end) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  // The clamp keeps the scan inside the table's arrays. Kinds input, input, entity, entity, dist
  // give [2, 4); a later separate run is not reached. Without an entity item both ends equal n,
  // which the caller sees as an empty run.
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  int r = 0;
  while (r < n && t.kinds[r] != kItemEntity) ++r;
  *first = r;
  while (r < n && t.kinds[r] == kItemEntity) ++r;
  *end = r;
}

// The element an 8-byte tag names in a size (its first six bytes), 0 none.
int16_t Named(const char* tag, int16_t size) {
  char name[8];
  // The query gets six bytes of the tag and two blanks. NameRows writes names with the same
  // padding, so both must change together or written names would no longer be found.
  std::memset(name, ' ', sizeof name);
  std::memcpy(name, tag, 6);
  int16_t holder = 0, count = 1;  // one name asked for
  display::ElementNameQuery(kNameInSize, name, &holder, size, &count);
  return holder;
}

// Gives 0 for a pick that is no element reference or that belongs to a file other than 1. The
// callers take 0 as a reason to ask again.
int16_t PickedElement(const store::ValueHandle picked) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(picked, 1, 1), file, element) != 0 || file != 1)
    return 0;
  return element;
}

// Called between the work on one size and the showing of the next. The answer to the point request
// is not used.
void Click() {
  platform::Beep();
  store::Input().Point(messages::MessageTextGet(kSheetTexts, "cktag3"), 1);
}

// Names elements of one size for the given rows; false when the user ended
// the tagging (no pick).
bool NameRows(const std::vector<int>& rows, int16_t size, bool askNamed) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  // rows holds 0-based sheet rows. Each row repeats its prompt until an element is named or the
  // user skips the item, and an empty list returns true at once.
  for (int r : rows) {
    char prompt[160] = {};
    const std::string item = SheetTrim(t.names[r], kCheckNameBytes);
    const std::string element = SheetWord(t.tags[r], 6);
    const std::string sizeName = SizeName(size);
    messages::MessageFormat(prompt, sizeof prompt, messages::MessageTextGet(kSheetTexts, "cktag2"),
                            "sss", item.c_str(), element.c_str(), sizeName.c_str());
    for (;;) {
      // One element at most: the right button ends the tagging.
      const store::ValueHandle picked = store::Input().Pick(prompt, -1);
      // This ends more than the current row: the false result also stops the caller's loop over
      // the sizes.
      if (store::ValueIsEmpty(picked)) return false;
      int16_t number = PickedElement(picked);
      if (number == 0) continue;
      // Only the unnamed mode asks before replacing an element's name. For marked rows the pick
      // overwrites it without a question.
      if (askNamed) {
        char names[8] = {};
        int16_t count = 0;
        display::ElementNameQuery(kNameOfElement, names, &number, 0, &count);
        const std::string old = SheetWord(names, 6);
        if (!old.empty()) {
          const int answer =
              CheckSheetError(kErrorAlreadyNamed, size, nullptr, nullptr, old.c_str());
          // No repeats the pick for the same item. Yes falls through to the naming below.
          if (answer == kNo) continue;
          if (answer != kYes) break;  // Cancel: on with the next item
        }
      }
      // One element of a size carries a name: it moves from whichever
      // elements of this size had it (the picked one is named again below).
      for (int16_t holder = Named(t.tags[r], size), guard = 0;
           holder != 0 && guard < kNameHoldersMax; holder = Named(t.tags[r], size), ++guard) {
        // Each pass clears one holder and then looks for the next. The guard ends the loop even if
        // a holder should keep turning up.
        int16_t count = 0;
        display::ElementNameQuery(kNameClear, nullptr, &holder, 0, &count);
      }
      char name[8];
      std::memset(name, ' ', sizeof name);
      std::memcpy(name, t.tags[r], 6);
      int16_t count = 0;
      display::ElementNameQuery(kNameWrite, name, &number, 0, &count);
      break;
    }
  }
  return true;
}

}  // namespace

// marks is indexed by 0-based sheet row, not by position within the entity items, and may be null,
// which selects no rows. The result is 0 on every path.
int16_t CheckSheetElementTagging(int16_t mode, const int16_t* marks) {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  // Remembered because the loop below shows other sizes; the last step brings this one back.
  const int16_t current = store::DrawAttrsCurrent().size;
  if (mode == kTagClearAll) {
    const std::vector<std::string> box = SheetLines("cktag4", 42);
    if (store::Input().MessageBoxShow(box[0].c_str(), box[1].c_str(),
                                      platform::ui::MB_OKCANCEL | platform::ui::MB_ICONQUESTION) ==
        platform::ui::IDOK) {
      // Element number 0 stands for all elements here, where the other clears pass a single
      // element's number.
      int16_t all = 0, count = 0;
      display::ElementNameQuery(kNameClear, nullptr, &all, 0, &count);
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
    }
    return 0;
  }
  if (mode < kTagUnnamed || mode > kTagClear) return 0;
  int first = 0, end = 0;
  EntityRun(&first, &end);
  if (first >= end) return 0;
  const SizeElementCounts counts = CheckSheetSizeElementCounts();
  const int sizes = std::clamp<int>(t.sizeCount, 0, kCheckSizesMax);
  bool going = true;
  for (int16_t k = 1; k <= sizes && going; ++k) {
    // Sizes switched off in the sheet are passed over without being shown.
    if (t.sizeFlags[k - 1] == 0) continue;
    SizesShow(k);
    // An empty size has nothing to pick, so it is reported and the run goes on with the next size,
    // without the closing point request.
    if (counts.In(k) == 0) {
      CheckSheetError(kErrorSizeEmpty, k, nullptr, nullptr, nullptr);
      continue;
    }
    std::vector<int> rows;
    for (int r = first; r < end; ++r) {
      // Rows that are not computed need no element, so neither naming mode offers them.
      if (t.computeFlags[r] == 0) continue;
      // A row qualifies when no element of this size holds its tag. The list is complete before
      // the first pick, so names given during the picks do not change it.
      if (mode == kTagUnnamed && Named(t.tags[r], k) == 0) rows.push_back(r);
      if (mode == kTagMarked && marks != nullptr && marks[r] != 0) rows.push_back(r);
    }
    if (mode == kTagUnnamed || mode == kTagMarked) going = NameRows(rows, k, mode == kTagUnnamed);
    // Here an empty pick ends only this size. going stays true and the next size follows, unlike
    // in the naming modes.
    if (mode == kTagClear) {
      char prompt[160] = {};
      const std::string sizeName = SizeName(k);
      messages::MessageFormat(prompt, sizeof prompt,
                              messages::MessageTextGet(kSheetTexts, "cktag1"), "s",
                              sizeName.c_str());
      for (;;) {
        // One element at a time; the right button ends the picks.
        const store::ValueHandle picked = store::Input().Pick(prompt, -1);
        if (store::ValueIsEmpty(picked)) break;
        int16_t number = PickedElement(picked), count = 0;
        if (number == 0) continue;
        display::ElementNameQuery(kNameClear, nullptr, &number, 0, &count);
        display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      }
    }
    if (going) Click();
  }
  SizesShow(current);
  return 0;
}

// ---- pitches ----

namespace {

// Rows on one page of the screen. It also sizes the arrays that read the fields back, and it is
// the step for paging.
constexpr int kPitchRows = 15;

// The buttons of the pitch screen.
enum : int16_t {
  // These numbers are compared with the item that PanelsWait reports, so they must follow the
  // order in which the screen collects its button texts.
  kPitchButtonBack = 1,
  kPitchButtonOn = 2,
  kPitchButtonClear = 3,
  kPitchButtonStore = 4,
  kPitchButtonCancel = 5,
  kPitchButtonApply = 6,
};

// Counts the input items wherever they stand, but the callers use the result as rows 0 to n - 1.
// The input items must therefore be the first rows of the sheet.
int InputCount() {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  const int n = std::clamp<int>(t.itemCount, 0, kCheckItemsMax);
  int count = 0;
  for (int r = 0; r < n; ++r)
    if (t.kinds[r] == kItemInput) ++count;
  return count;
}

// Fills the size values of the first n rows from base and step, outward from the current size.
// With base 10, step 0.5, current size 3 and size 4 switched off, sizes 1 to 5 get 9, 9.5, 10, 0
// and 10.5: a size that is off gets 0 and uses up no step.
void Apply(int n) {
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  const files::SizeCodeTable& z = files::SizeCodeTableCurrent();
  const int firstSize = std::clamp<int>(z.first, 1, kCheckSizesMax);
  // Clamping last against the already bounded first keeps the range in order and inside the values
  // array.
  const int lastSize = std::clamp<int>(z.last, firstSize, kCheckSizesMax);
  const int c = store::DrawAttrsCurrent().size;
  if (c < 1 || c > kCheckSizesMax) return;
  for (int r = 0; r < n; ++r) {
    float running = t.pitchBases[r];
    t.values[r][c - 1] = running;
    for (int s = c + 1; s <= lastSize; ++s) {
      if (t.sizeFlags[s - 1] != 0) {
        running += t.pitchSteps[r];
        t.values[r][s - 1] = running;
      } else {
        t.values[r][s - 1] = 0.0f;
      }
    }
    // The downward pass starts again from the base, as running now holds the value of the largest
    // size.
    running = t.pitchBases[r];
    for (int s = c - 1; s >= firstSize; --s) {
      if (t.sizeFlags[s - 1] != 0) {
        running -= t.pitchSteps[r];
        t.values[r][s - 1] = running;
      } else {
        t.values[r][s - 1] = 0.0f;
      }
    }
  }
}

}  // namespace

// Edits bases and steps directly, even when the user then cancels, so a caller that must be able
// to drop the edits passes copies. Both vectors need at least rows.count entries. The panels are
// built anew on each pass, which is how page changes and cleared values become visible.
PitchScreenEnd PitchScreenRun(const PitchScreenRows& rows, std::vector<float>& bases,
                              std::vector<float>& steps) {
  const CheckSheetTable& t = *rows.table;
  const int n = rows.count;
  const int16_t labelsPanel = rows.labelsPanel;
  int first = rows.first;
  constexpr int16_t kCell = 12, kRow = 26;
  const std::string title = SheetLines("ckpich1")[0];
  PitchScreenEnd end = kPitchLeft;
  for (;;) {
    // first counts from 1. With 20 rows, a page starting at 16 shows 5, and an empty list shows 0.
    const int shown = std::clamp(n - (first - 1), 0, kPitchRows);
    display::PanelsReset(kPanelsStart);
    display::PanelPlace(1, 0, 0, 52 * kCell, (kPitchRows + 5) * kRow, title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 3);
    SheetLabel(labelsPanel, 1, 4, SheetLines("ckhelp2")[0]);
    SheetLabel(labelsPanel, 1, 17, SheetLines("ckhelp3")[0]);
    SheetLabel(labelsPanel, 1, 30, SheetLines("ckpich2")[0]);
    SheetLabel(labelsPanel, 1, 38, SheetLines("ckpich3")[0]);
    std::vector<std::string> numbers;
    std::vector<int16_t> states;
    for (int i = 0; i < shown; ++i) {
      const int r = first - 1 + i;
      char number[8];
      // The remainder keeps the label at two characters, so row 105 would read " 5".
      std::snprintf(number, sizeof number, "%2d", (r + 1) % 100);
      const int16_t row = static_cast<int16_t>(2 + i);
      // With toggles the row numbers become switches that show each row's state; without them they
      // are plain labels.
      if (rows.toggles != nullptr) {
        numbers.emplace_back(number);
        states.push_back((*rows.toggles)[static_cast<size_t>(r)] != 0 ? 1 : 0);
      } else {
        SheetLabel(labelsPanel, row, 1, number);
      }
      SheetLabel(labelsPanel, row, 4, SheetTrim(t.names[r], kCheckNameBytes));
      SheetLabel(labelsPanel, row, 17, SheetTrim(t.tags[r], kCheckTagBytes));
    }
    if (shown > 0) {
      if (rows.toggles != nullptr)
        SheetItems(rows.togglePanel, display::kPanelToggle, 2, 1, 1, 2, numbers, states);
      display::PanelLayoutSet(2, 30, 1, 1, 15, 7);
      display::PanelNumbersDefine(rows.basesPanel, static_cast<int16_t>(shown), 6,
                                  bases.data() + (first - 1));
      display::PanelLayoutSet(2, 38, 1, 1, 15, 7);
      display::PanelNumbersDefine(rows.stepsPanel, static_cast<int16_t>(shown), 6,
                                  steps.data() + (first - 1));
    }
    std::vector<std::string> buttons;
    for (const char* key : {"ckpich4", "ckpich6", "ckpich9"})
      for (const std::string& l : SheetLines(key))
        if (!l.empty()) buttons.push_back(l);
    // Blank message lines are left out before the buttons are numbered, so the texts must supply
    // exactly the buttons of the enum above, in its order.
    SheetItems(rows.buttonsPanel, display::kPanelButton, static_cast<int16_t>(kPitchRows + 3), 1,
               -8, 7, buttons);
    display::PanelChoicesDefine(labelsPanel, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    // The fields are read before the button is acted on. Paging changes first, and reading after
    // that would put the values into the wrong rows; Store and Apply also need the latest input.
    if (shown > 0) {
      // A value that is no number keeps the row's value.
      const auto take = [&](int16_t from, std::vector<float>& into) {
        float read[kPitchRows + 1] = {};
        int16_t count = 0, changed = 0;
        if (display::PanelValuesGet(from, read, &count, &changed) != 0) return;
        for (int i = 0; i < std::min<int>(count, shown); ++i)
          if (std::isfinite(read[i])) into[static_cast<size_t>(first - 1 + i)] = read[i];
      };
      take(rows.basesPanel, bases);
      take(rows.stepsPanel, steps);
      int16_t on[kPitchRows + 1] = {};
      int16_t count = 0, changed = 0;
      // A switched-on row stores its own 1-based number and not just 1: on a page starting at 16,
      // the third toggle puts 18 at index 17.
      if (rows.toggles != nullptr &&
          display::PanelValuesGet(rows.togglePanel, on, &count, &changed) == 0)
        for (int i = 0; i < std::min<int>(count, shown); ++i)
          (*rows.toggles)[static_cast<size_t>(first - 1 + i)] =
              on[i] != 0 ? static_cast<int16_t>(first + i) : int16_t{0};
    }
    const bool button = panel == rows.buttonsPanel;
    if ((button && item == kPitchButtonBack) || panel == kWheelBack) {
      first = std::max(1, first - kPitchRows);
    } else if ((button && item == kPitchButtonOn) || panel == kWheelOn) {
      // Moves on only if the next page has a row. With 20 rows, 1 goes to 16 and 16 stays; with 15
      // rows, 1 stays.
      if (first + kPitchRows <= n) first += kPitchRows;
    } else if (button && item == kPitchButtonClear) {
      // Clears either the whole vectors or just the rows shown. The full range is taken from bases
      // and used for steps too, so both must have the same length.
      const size_t from = rows.clearEveryRow ? 0 : static_cast<size_t>(first - 1);
      const size_t to = rows.clearEveryRow ? bases.size() : from + static_cast<size_t>(shown);
      std::fill(bases.begin() + static_cast<std::ptrdiff_t>(from),
                bases.begin() + static_cast<std::ptrdiff_t>(to), 0.0f);
      std::fill(steps.begin() + static_cast<std::ptrdiff_t>(from),
                steps.begin() + static_cast<std::ptrdiff_t>(to), 0.0f);
    } else if (button && (item == kPitchButtonStore || item == kPitchButtonApply)) {
      end = item == kPitchButtonApply ? kPitchApplied : kPitchStored;
      break;
    } else if (button && item == kPitchButtonCancel) {
      // end still holds kPitchLeft here, which tells the caller to discard the edits.
      break;
    } else if (panel == 0 && (item == 0 || display::PanelsWaitEscaped(panel, item))) {
      break;
    }
  }
  display::PanelsReset(kPanelsStart);
  return end;
}

int16_t CheckSheetPitchRun(int16_t mode) {
  const int n = InputCount();
  if (n == 0) return 0;
  if (mode == kPitchApply) {
    Apply(n);
    return 0;
  }
  // The screen works on copies, so leaving it without Store or Apply keeps the sheet as it was.
  CheckSheetTable& t = CheckSheet(kGradingSheet);
  std::vector<float> bases(t.pitchBases, t.pitchBases + kCheckItemsMax),
      steps(t.pitchSteps, t.pitchSteps + kCheckItemsMax);
  const PitchScreenEnd end = PitchScreenRun({.table = &t, .count = n}, bases, steps);
  if (end == kPitchLeft) return 0;
  std::copy(bases.begin(), bases.end(), t.pitchBases);
  std::copy(steps.begin(), steps.end(), t.pitchSteps);
  // Apply reads bases and steps from the sheet, so it must run after they are copied back.
  if (end == kPitchApplied) Apply(n);
  return 0;
}

}  // namespace grading
