// The help screen of the item notebooks (see check_item_notebook.h): a
// record view of the current page's (name, tag) pairs and a page view of
// the notebook's pages, ten rows a page, with the fields that type a new
// record or page title.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "grading/check_item_notebook.h"
#include "grading/check_sheet.h"
#include "grading/check_sheet_panel.h"
#include "grading/grading_input.h"

namespace grading {

namespace {

// Runs a modal screen on which the user picks, types, moves or deletes records and pages of a
// notebook. CheckSheetHelpScreen opens the notebook and then loops: Build draws the panels from
// the Help state, the wait returns a panel and item, the typed fields and toggles are read back
// into Help, and one branch acts on the answer. The panels are thrown away and rebuilt on each
// pass, so whatever must survive a redraw has to be in Help. The loop ends once result is 0 (name
// and tag given back) or 1 (left without a choice), after which the notebook is closed.
constexpr int kRowsShown = 10;

// Panels of the screen.
enum : int16_t {
  kRowToggles = 1,
  kRowNames = 2,
  kRowTags = 3,
  kPageTitles = 4,
  kNameField = 5,
  kTagField = 6,
  kPageButton = 7,
  kTitleField = 8,
  kButtons = 9,
  kHelpLabels = 20,
};

// The buttons of panel 9, numbered in the order they are added.
enum : int16_t {
  // These numbers hold only while Build adds the buttons in this order. The page view has a single
  // edit button, so its delete button gets number 5, the value of kButtonAdd.
  kButtonBack = 1,
  kButtonOn = 2,
  kButtonAccept = 3,
  kButtonCancel = 4,
  kButtonAdd = 5,
  kButtonDelete = 6,
};

constexpr int16_t kCell = 12, kRow = 26;

// State carried from one redraw to the next. Row numbers count from 1, so row n has its mark in
// marks[n - 1]. The text buffers are blank padded to their full width, with one byte more for the
// terminator.
struct Help {
  int16_t view = kNotebookRecords;
  int16_t first = 1;
  int16_t marks[kNotebookRecordsMax] = {};
  char nameField[kCheckNameBytes + 1] = {};
  char tagField[kCheckTagBytes + 1] = {};
  char titleField[kNotebookTitleBytes + 1] = {};
  char pageTitle[kNotebookTitleBytes + 1] = {};
};

// The buffer must have room for n + 1 bytes.
void Blank(char* text, int n) {
  std::memset(text, ' ', static_cast<size_t>(n));
  text[n] = '\0';
}

std::string Shown(const char* text, int n) {
  const std::string s = SheetTrim(text, n);
  return s.empty() ? std::string(" ") : s;
}

// Items added to the buttons panel at a place of their own.
void Buttons(int16_t row, int16_t column, int16_t step, int16_t width,
             const std::vector<std::string>& texts) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const std::string& t : texts) {
    const std::string label = t.empty() ? std::string(" ") : t;
    // Items are appended to the one buttons panel, so numbering runs on from one call to the next
    // while the layout set above gives this group its own place.
    display::PanelItemAdd(kItemAppend, kButtons, 0, 0, 0, width, label.c_str(),
                          static_cast<int16_t>(label.size()));
  }
}

void TextField(int16_t panel, int16_t row, int16_t column, int width, const char* text) {
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  display::PanelTextsDefine(panel, 1, static_cast<int16_t>(width), text);
}

void FieldRead(int16_t panel, int width, char* into) {
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  // When the panel gives no value, the text held so far stays as it was.
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return;
  // Blanking first pads a short entry: "AB" in a field of width 4 becomes "AB" and two blanks,
  // with no rest of a longer older text.
  Blank(into, width);
  const std::string typed = SheetTrim(text, width);
  std::memcpy(into, typed.data(), typed.size());
}

int Rows(const Help& h) { return CheckSheetNotebookCount(h.view); }

int Build(Help& h) {
  const bool records = h.view == kNotebookRecords;
  const std::vector<std::string> titles = SheetLines("ckhelp1", 7);
  const std::string& title = titles[records ? 0 : 1];
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, static_cast<int16_t>((records ? 30 : 24) * kCell),
                      static_cast<int16_t>((records ? 18 : 17) * kRow), title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 3);
  const std::vector<std::string> pages = SheetLines("ckfname4");
  // Back and On must be added before the other buttons to get numbers 1 and 2.
  Buttons(2, records ? 17 : 10, -4, 3, {pages[1], pages[2]});
  if (records) {
    SheetLabel(kHelpLabels, 3, 5, SheetLines("ckhelp2")[0]);
    SheetLabel(kHelpLabels, 3, 17, SheetLines("ckhelp3")[0]);
  } else {
    SheetLabel(kHelpLabels, 3, 6, SheetLines("ckhelp4")[0]);
  }
  // The rows of the view from the first row shown.
  std::vector<std::string> numbers, names, tags, pageTitles;
  std::vector<int16_t> states;
  for (int n = h.first; n < h.first + kRowsShown; ++n) {
    char name[kCheckNameBytes] = {}, tag[kCheckTagBytes] = {}, pageTitle[kNotebookTitleBytes] = {};
    // The first row the notebook does not give ends the list, so fewer than ten rows may be shown;
    // the count returned at the end tells the caller which item numbers are valid.
    if (CheckSheetNotebook(kNotebookGet, h.view, static_cast<int16_t>(n), name, tag, pageTitle,
                           nullptr) != 0)
      break;
    char number[8];
    // The remainder keeps the number at two characters, the width of the toggles: row 100 shows as
    // 0, row 101 as 1.
    std::snprintf(number, sizeof number, "%2d", n % 100);
    numbers.emplace_back(number);
    states.push_back(h.marks[n - 1] != 0 ? 1 : 0);
    names.push_back(Shown(name, kCheckNameBytes));
    tags.push_back(Shown(tag, kCheckTagBytes));
    pageTitles.push_back(Shown(pageTitle, kNotebookTitleBytes));
  }
  if (!numbers.empty()) {
    // Toggles, names, tags and titles are filled in step, so item i of any of these panels stands
    // for row first - 1 + i.
    SheetItems(kRowToggles, display::kPanelToggle, 4, 3, 1, 2, numbers, states);
    if (records) {
      SheetItems(kRowNames, display::kPanelButton, 4, 5, 1, kCheckNameBytes, names);
      SheetItems(kRowTags, display::kPanelButton, 4, 17, 1, kCheckTagBytes, tags);
    } else {
      SheetItems(kPageTitles, display::kPanelButton, 4, 6, 1, kNotebookTitleBytes, pageTitles);
    }
  }
  const std::vector<std::string> okCancel = SheetLines("ckhelp5");
  if (records) {
    TextField(kNameField, 15, 5, kCheckNameBytes, h.nameField);
    TextField(kTagField, 15, 17, kCheckTagBytes, h.tagField);
    SheetLabel(kHelpLabels, 16, 5, SheetLines("ckhelp4")[0]);
    SheetItems(kPageButton, display::kPanelButton, 16, 13, 0, kNotebookTitleBytes,
               {Shown(h.pageTitle, kNotebookTitleBytes)});
    Buttons(17, 5, -6, 5, {okCancel[0], okCancel[1]});
    const std::vector<std::string> edit = SheetLines("ckhelp8");
    // Add and Delete come fifth and sixth, after Accept and Cancel, as the button numbers expect.
    Buttons(17, 17, -7, 6, {edit[0], edit[1]});
  } else {
    TextField(kTitleField, 15, 6, kNotebookTitleBytes, h.titleField);
    Buttons(16, 3, -6, 5, {okCancel[0], okCancel[1]});
    Buttons(16, 15, 0, 6, {SheetLines("ckhelp7")[0]});
  }
  // The items of both panels were appended one by one above, so no texts or states are passed
  // here.
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kHelpLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  return static_cast<int>(numbers.size());
}

// Reads the toggles of the shown rows into the marks; the count marked.
int MarksRead(Help& h, int shown) {
  // Only the rows on the screen have toggles. With first = 11 the third toggle goes to marks[12],
  // the mark of row 13. If the read fails, the earlier marks stand and are still counted below.
  if (shown > 0) {
    int16_t states[kRowsShown + 1] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kRowToggles, states, &count, &changed) == 0)
      for (int i = 0; i < std::min<int>(count, shown); ++i)
        h.marks[h.first - 1 + i] = states[i] != 0 ? 1 : 0;
  }
  int marked = 0;
  for (int16_t m : h.marks) marked += m != 0 ? 1 : 0;
  return marked;
}

void RecordView(Help& h) {
  h.view = kNotebookRecords;
  h.first = 1;
}

}  // namespace

int16_t CheckSheetHelpScreen(int16_t slot, char* name, char* tag) {
  Help h;
  const int16_t opened =
      CheckSheetNotebook(kNotebookOpen, slot, 0, nullptr, nullptr, h.pageTitle, nullptr);
  // Nothing has been opened or drawn yet, so this leaves without the closing steps, and name and
  // tag are untouched.
  if (opened == kNotebookFailed) return 1;
  h.pageTitle[kNotebookTitleBytes] = '\0';
  // A new notebook, and one without a page to show, starts with its pages.
  if (opened == kNotebookCreated || CheckSheetNotebookCount(kNotebookPages) == 0) {
    h.view = kNotebookPages;
    h.first = 1;
  } else {
    // The row remembered from the last closing is used again, raised to 1 if it is lower, because
    // marks is indexed with first - 1.
    h.first = std::max<int16_t>(CheckSheetNotebookFirstRow(), 1);
  }
  Blank(h.nameField, kCheckNameBytes);
  Blank(h.tagField, kCheckTagBytes);
  Blank(h.titleField, kNotebookTitleBytes);
  // The caller's name and tag are fixed-width bytes without a terminator. Zero bytes among them
  // are turned into blanks below, while the terminator after the last byte is left in place.
  if (name != nullptr) std::memcpy(h.nameField, name, kCheckNameBytes);
  if (tag != nullptr) std::memcpy(h.tagField, tag, kCheckTagBytes);
  std::replace(h.nameField, h.nameField + kCheckNameBytes, '\0', ' ');
  std::replace(h.tagField, h.tagField + kCheckTagBytes, '\0', ' ');
  int16_t result = -1;
  while (result < 0) {
    const int shown = Build(h);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    // An answer that carries a value is not handled here; the screen is built again from Help
    // before any field or toggle is read.
    if (!store::ValueIsEmpty(value)) continue;
    const bool records = h.view == kNotebookRecords;
    // Fields are read before the answer is looked at, since the next Build discards the panels.
    // Only the fields of the current view exist to be read.
    if (records) {
      FieldRead(kNameField, kCheckNameBytes, h.nameField);
      FieldRead(kTagField, kCheckTagBytes, h.tagField);
    } else {
      FieldRead(kTitleField, kNotebookTitleBytes, h.titleField);
    }
    const int marked = MarksRead(h, shown);
    const int row = h.first - 1 + item;
    bool handled = true;
    if (panel == kFieldsChanged || panel == kViewsRedraw || panel == kNameField ||
        panel == kTagField || panel == kTitleField || panel == kRowToggles) {
      // Nothing was carried out, so the marks and typed texts just read are kept and drawn again.
      handled = false;
    } else if (panel == 0 && item != 0) {
      if (display::PanelsWaitEscaped(panel, item))
        result = 1;
      else
        handled = false;
    } else if ((panel == kRowNames || panel == kRowTags) && records) {
      // Items outside the shown rows are dropped, and the continue also skips the clearing at the
      // end of the loop, so marks and fields stay.
      if (item < 1 || item > shown) continue;
      // The marks decide what a picked row means: with none it is the answer of the screen, with
      // some it is the row passed to the notebook for the move.
      if (marked == 0) {
        // Read into local buffers, so a failed read leaves the caller's name and tag alone and the
        // screen open.
        char n[kCheckNameBytes], t[kCheckTagBytes];
        if (CheckSheetNotebook(kNotebookGet, kNotebookRecords, static_cast<int16_t>(row), n, t,
                               nullptr, nullptr) == 0) {
          if (name != nullptr) std::memcpy(name, n, kCheckNameBytes);
          if (tag != nullptr) std::memcpy(tag, t, kCheckTagBytes);
          result = 0;
        }
      } else {
        CheckSheetNotebook(kNotebookMoveMarked, kNotebookRecords, static_cast<int16_t>(row),
                           nullptr, nullptr, nullptr, h.marks);
      }
    } else if (panel == kPageTitles && !records) {
      if (item < 1 || item > shown) continue;
      // Marks in the page view are for deleting pages: a title picked while
      // pages are marked opens that page all the same.
      if (CheckSheetNotebook(kNotebookSelectPage, kNotebookPages, static_cast<int16_t>(row),
                             nullptr, nullptr, h.pageTitle, nullptr) == 0)
        RecordView(h);
    } else if (panel == kPageButton) {
      h.view = kNotebookPages;
      h.first = 1;
    } else if ((panel == kButtons && item == kButtonAccept) || (panel == 0 && item == 0)) {
      // Accept also arrives as panel 0, item 0. In the record view it gives back the typed fields
      // without adding them to the notebook; in the page view it adds the typed title as a page
      // and goes on to the records.
      if (records) {
        if (name != nullptr) std::memcpy(name, h.nameField, kCheckNameBytes);
        if (tag != nullptr) std::memcpy(tag, h.tagField, kCheckTagBytes);
        result = 0;
      } else if (CheckSheetNotebook(kNotebookAdd, kNotebookPages, 0, nullptr, nullptr, h.titleField,
                                    nullptr) == 0) {
        std::memcpy(h.pageTitle, h.titleField, kNotebookTitleBytes);
        RecordView(h);
      }
    } else if ((panel == kButtons && item == kButtonBack) || panel == kWheelBack) {
      // Stops at the first row: from row 6 ten rows back would be -4, so 1 is used.
      h.first = static_cast<int16_t>(std::max(1, h.first - kRowsShown));
    } else if ((panel == kButtons && item == kButtonOn) || panel == kWheelOn) {
      // Moves on only if the next screen has a row to show: from row 1, ten rows stay put and
      // eleven go on to row 11.
      if (h.first + kRowsShown <= Rows(h)) h.first = static_cast<int16_t>(h.first + kRowsShown);
    } else if (panel == kButtons && item == kButtonCancel) {
      result = 1;
    } else if (panel == kButtons && records && item == kButtonAdd) {
      CheckSheetNotebook(kNotebookAdd, kNotebookRecords, 0, h.nameField, h.tagField, nullptr,
                         nullptr);
    } else if (panel == kButtons && records && item == kButtonDelete) {
      if (marked > 0)
        CheckSheetNotebook(kNotebookDeleteMarked, kNotebookRecords, 0, nullptr, nullptr, nullptr,
                           h.marks);
    } else if (panel == kButtons && !records && item >= kButtonAdd) {
      if (marked > 0 && CheckSheetNotebook(kNotebookDeleteMarked, kNotebookPages, 0, nullptr,
                                           nullptr, nullptr, h.marks) == 0) {
        // The page whose title was held may be among those deleted, so the title is blanked and
        // the last remaining page is selected in its place.
        Blank(h.pageTitle, kNotebookTitleBytes);
        CheckSheetNotebook(kNotebookSelectPage, kNotebookPages,
                           CheckSheetNotebookCount(kNotebookPages), nullptr, nullptr, h.pageTitle,
                           nullptr);
        h.first = 1;
      }
    }
    if (result < 0 && handled) {
      // Marks belong to row positions, which moving, deleting, paging or a change of view makes
      // stale; kept marks would hit other rows at the next action. Paging therefore also drops the
      // marks and any typed text.
      std::fill(std::begin(h.marks), std::end(h.marks), int16_t{0});
      Blank(h.nameField, kCheckNameBytes);
      Blank(h.tagField, kCheckTagBytes);
      Blank(h.titleField, kNotebookTitleBytes);
    }
  }
  // The accessor gives a reference, and the row stored here is the one the next opening reads.
  CheckSheetNotebookFirstRow() = h.first;
  CheckSheetNotebook(kNotebookClose, 0, 0, nullptr, nullptr, nullptr, nullptr);
  display::PanelsReset(kPanelsStart);
  return result;
}

}  // namespace grading
