// The help screen of the item notebooks (see check_item_notebook.h): a
// record view of the current page's (name, tag) pairs and a page view of
// the notebook's pages, ten rows a page, with the fields that type a new
// record or page title. The name notebooks of the pattern variables are the
// same screen with six 8-character names a page and no tags, where a name
// is chosen by clicking it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/grading_input.h"

namespace grading {

namespace {

// What differs between the check sheet's help screen and a variable's name
// notebook.
struct Layout {
  int rows;       // rows a page
  int nameBytes;  // the name shown, typed and returned
  bool variable;  // no tags; chosen by a click; Cancel in the page view goes back
};
constexpr Layout kItemLayout{10, kCheckNameBytes, false};
constexpr Layout kVariableLayout{6, 8, true};
constexpr int kRowsMax = 10;

CheckSheetHelpTagTest gTagTest = nullptr;
bool TagTaken(const char* tag) { return tag == nullptr || gTagTest == nullptr || gTagTest(tag); }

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

// What the buttons of panel 9 do; the panel numbers them in the order they
// are added, and Help::actions keeps that order.
enum class Action {
  kBack,
  kOn,
  kAccept,  // the typed fields returned, or the typed page added and opened
  kCancel,
  kAdd,
  kDelete,
  kRecords,  // back to the record view
};

constexpr int16_t kCell = 12, kRow = 26;

struct Help {
  Layout layout = kItemLayout;
  std::vector<Action> actions;
  int16_t view = kNotebookRecords;
  int16_t first = 1;
  int16_t marks[kNotebookRecordsMax] = {};
  char nameField[kCheckNameBytes + 1] = {};
  char tagField[kCheckTagBytes + 1] = {};
  char titleField[kNotebookTitleBytes + 1] = {};
  char pageTitle[kNotebookTitleBytes + 1] = {};
  CheckSheetNotebookFile book;  // open while the screen runs
};

void Blank(char* text, int n) {
  std::memset(text, ' ', static_cast<size_t>(n));
  text[n] = '\0';
}

std::string Shown(const char* text, int n) {
  const std::string s = SheetTrim(text, n);
  return s.empty() ? std::string(" ") : s;
}

// Items added to the buttons panel at a place of their own, each with what
// it does.
void Buttons(Help& h, int16_t row, int16_t column, int16_t step, int16_t width,
             const std::vector<std::pair<std::string, Action>>& buttons) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const auto& [text, action] : buttons) {
    const std::string label = text.empty() ? std::string(" ") : text;
    display::PanelItemAdd(kItemAppend, kButtons, 0, 0, 0, width, label.c_str(),
                          static_cast<int16_t>(label.size()));
    h.actions.push_back(action);
  }
}

void TextField(int16_t panel, int16_t row, int16_t column, int width, const char* text) {
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  display::PanelTextsDefine(panel, 1, static_cast<int16_t>(width), text);
}

void FieldRead(int16_t panel, int width, char* into) {
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return;
  Blank(into, width);
  const std::string typed = SheetTrim(text, width);
  std::memcpy(into, typed.data(), typed.size());
}

int Rows(const Help& h) { return CheckSheetNotebookCount(h.book, h.view); }

int Build(Help& h) {
  const bool records = h.view == kNotebookRecords;
  const bool variable = h.layout.variable;
  const int16_t nameBytes = static_cast<int16_t>(h.layout.nameBytes);
  h.actions.clear();
  const std::vector<std::string> titles = SheetLines("ckhelp1", 7);
  const std::string& title = titles[records ? 0 : 1];
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, static_cast<int16_t>((records && !variable ? 30 : 24) * kCell),
                      static_cast<int16_t>((records ? 18 : 17) * kRow), title.c_str(),
                      static_cast<int16_t>(title.size()), 2, 3);
  const std::vector<std::string> pages = SheetLines("ckfname4");
  Buttons(h, 2, records && !variable ? 17 : 10, -4, 3,
          {{pages[1], Action::kBack}, {pages[2], Action::kOn}});
  if (records) {
    SheetLabel(kHelpLabels, 3, 5, SheetLines("ckhelp2")[0]);
    if (!variable) SheetLabel(kHelpLabels, 3, 17, SheetLines("ckhelp3")[0]);
  } else {
    SheetLabel(kHelpLabels, 3, 6, SheetLines("ckhelp4")[0]);
  }
  // The rows of the view from the first row shown.
  std::vector<std::string> numbers, names, tags, pageTitles;
  std::vector<int16_t> states;
  for (int n = h.first; n < h.first + h.layout.rows; ++n) {
    char name[kCheckNameBytes] = {}, tag[kCheckTagBytes] = {}, pageTitle[kNotebookTitleBytes] = {};
    if (CheckSheetNotebook(h.book, kNotebookGet, h.view, static_cast<int16_t>(n), name, tag,
                           pageTitle, nullptr) != 0)
      break;
    char number[8];
    std::snprintf(number, sizeof number, "%2d", n % 100);
    numbers.emplace_back(number);
    states.push_back(h.marks[n - 1] != 0 ? 1 : 0);
    names.push_back(Shown(name, nameBytes));
    tags.push_back(Shown(tag, kCheckTagBytes));
    pageTitles.push_back(Shown(pageTitle, kNotebookTitleBytes));
  }
  if (!numbers.empty()) {
    SheetItems(kRowToggles, display::kPanelToggle, 4, 3, 1, 2, numbers, states);
    if (records) {
      SheetItems(kRowNames, display::kPanelButton, 4, 5, 1, nameBytes, names);
      if (!variable) SheetItems(kRowTags, display::kPanelButton, 4, 17, 1, kCheckTagBytes, tags);
    } else {
      SheetItems(kPageTitles, display::kPanelButton, 4, 6, 1, kNotebookTitleBytes, pageTitles);
    }
  }
  const std::vector<std::string> okCancel = SheetLines("ckhelp5");
  const std::vector<std::string> edit = SheetLines("ckhelp8");
  if (records) {
    TextField(kNameField, 15, 5, nameBytes, h.nameField);
    if (!variable) TextField(kTagField, 15, 17, kCheckTagBytes, h.tagField);
    // The narrower screen of a variable's names moves the group's button left.
    SheetLabel(kHelpLabels, 16, variable ? 3 : 5, SheetLines("ckhelp4")[0]);
    SheetItems(kPageButton, display::kPanelButton, 16, variable ? 9 : 13, 0, kNotebookTitleBytes,
               {Shown(h.pageTitle, kNotebookTitleBytes)});
    if (variable) {
      // A name is chosen by clicking it: the screen only closes otherwise.
      Buttons(h, 17, 3, -6, 5, {{okCancel[1], Action::kCancel}});
      Buttons(h, 17, 10, -7, 6, {{edit[0], Action::kAdd}, {edit[1], Action::kDelete}});
    } else {
      Buttons(h, 17, 5, -6, 5, {{okCancel[0], Action::kAccept}, {okCancel[1], Action::kCancel}});
      Buttons(h, 17, 17, -7, 6, {{edit[0], Action::kAdd}, {edit[1], Action::kDelete}});
    }
  } else {
    TextField(kTitleField, 15, 6, kNotebookTitleBytes, h.titleField);
    Buttons(h, 16, 3, -6, 5,
            {{okCancel[0], Action::kAccept},
             {okCancel[1], variable ? Action::kRecords : Action::kCancel}});
    Buttons(h, 16, 15, 0, 6, {{SheetLines("ckhelp7")[0], Action::kDelete}});
  }
  display::PanelChoicesDefine(kButtons, display::kPanelButton, -1, 0, nullptr, nullptr);
  display::PanelChoicesDefine(kHelpLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  return static_cast<int>(numbers.size());
}

// Reads the toggles of the shown rows into the marks; the count marked.
int MarksRead(Help& h, int shown) {
  if (shown > 0) {
    int16_t states[kRowsMax + 1] = {};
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

// The screen of a slot's notebook; name (layout.nameBytes) and tag (8
// bytes, none for a variable's) in and out.
int16_t Screen(int16_t slot, const Layout& layout, char* name, char* tag) {
  Help h;
  h.layout = layout;
  const int nameBytes = layout.nameBytes;
  const int16_t rows = static_cast<int16_t>(layout.rows);
  const int16_t opened =
      CheckSheetNotebook(h.book, kNotebookOpen, slot, 0, nullptr, nullptr, h.pageTitle, nullptr);
  if (opened == kNotebookFailed) return 1;
  h.pageTitle[kNotebookTitleBytes] = '\0';
  // A new notebook, and one without a page to show, starts with its pages.
  if (opened == kNotebookCreated || CheckSheetNotebookCount(h.book, kNotebookPages) == 0) {
    h.view = kNotebookPages;
    h.first = 1;
  } else {
    h.first = std::max<int16_t>(h.book.header.firstRow, 1);
  }
  Blank(h.nameField, kCheckNameBytes);
  Blank(h.tagField, kCheckTagBytes);
  Blank(h.titleField, kNotebookTitleBytes);
  if (name != nullptr) std::memcpy(h.nameField, name, static_cast<size_t>(nameBytes));
  if (tag != nullptr) std::memcpy(h.tagField, tag, kCheckTagBytes);
  std::replace(h.nameField, h.nameField + kCheckNameBytes, '\0', ' ');
  std::replace(h.tagField, h.tagField + kCheckTagBytes, '\0', ' ');
  int16_t result = -1;
  while (result < 0) {
    const int shown = Build(h);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    const bool records = h.view == kNotebookRecords;
    if (records) {
      FieldRead(kNameField, nameBytes, h.nameField);
      if (!layout.variable) FieldRead(kTagField, kCheckTagBytes, h.tagField);
    } else {
      FieldRead(kTitleField, kNotebookTitleBytes, h.titleField);
    }
    const int marked = MarksRead(h, shown);
    const int row = h.first - 1 + item;
    const bool button =
        panel == kButtons && item >= 1 && item <= static_cast<int>(h.actions.size());
    const Action action = button ? h.actions[static_cast<size_t>(item - 1)] : Action::kRecords;
    bool handled = true;
    if (panel == kFieldsChanged || panel == kViewsRedraw || panel == kNameField ||
        panel == kTagField || panel == kTitleField || panel == kRowToggles) {
      handled = false;
    } else if (panel == 0 && item != 0) {
      if (display::PanelsWaitEscaped(panel, item))
        result = 1;
      else
        handled = false;
    } else if ((panel == kRowNames || panel == kRowTags) && records) {
      if (item < 1 || item > shown) continue;
      if (marked == 0) {
        char n[kCheckNameBytes], t[kCheckTagBytes];
        if (CheckSheetNotebook(h.book, kNotebookGet, kNotebookRecords, static_cast<int16_t>(row), n,
                               t, nullptr, nullptr) == 0) {
          if (!TagTaken(tag != nullptr ? t : nullptr)) continue;
          if (name != nullptr) std::memcpy(name, n, static_cast<size_t>(nameBytes));
          if (tag != nullptr) std::memcpy(tag, t, kCheckTagBytes);
          result = 0;
        }
      } else {
        CheckSheetNotebook(h.book, kNotebookMoveMarked, kNotebookRecords, static_cast<int16_t>(row),
                           nullptr, nullptr, nullptr, h.marks);
      }
    } else if (panel == kPageTitles && !records) {
      if (item < 1 || item > shown) continue;
      // Marks in the page view are for deleting pages: a title picked while
      // pages are marked opens that page all the same.
      if (CheckSheetNotebook(h.book, kNotebookSelectPage, kNotebookPages, static_cast<int16_t>(row),
                             nullptr, nullptr, h.pageTitle, nullptr) == 0)
        RecordView(h);
    } else if (panel == kPageButton) {
      h.view = kNotebookPages;
      h.first = 1;
    } else if ((button && action == Action::kAccept) ||
               (panel == 0 && item == 0 && !(layout.variable && records))) {
      if (records) {
        if (!TagTaken(tag != nullptr ? h.tagField : nullptr)) continue;
        if (name != nullptr) std::memcpy(name, h.nameField, static_cast<size_t>(nameBytes));
        if (tag != nullptr) std::memcpy(tag, h.tagField, kCheckTagBytes);
        result = 0;
      } else if (CheckSheetNotebook(h.book, kNotebookAdd, kNotebookPages, 0, nullptr, nullptr,
                                    h.titleField, nullptr) == 0) {
        std::memcpy(h.pageTitle, h.titleField, kNotebookTitleBytes);
        RecordView(h);
      }
    } else if ((button && action == Action::kBack) || panel == kWheelBack) {
      h.first = static_cast<int16_t>(std::max(1, h.first - rows));
    } else if ((button && action == Action::kOn) || panel == kWheelOn) {
      if (h.first + rows <= Rows(h)) h.first = static_cast<int16_t>(h.first + rows);
    } else if ((button && action == Action::kCancel) || (panel == 0 && item == 0)) {
      result = 1;
    } else if (button && action == Action::kRecords) {
      RecordView(h);
    } else if (button && records && action == Action::kAdd) {
      if (!TagTaken(tag != nullptr ? h.tagField : nullptr)) continue;
      // A variable's name is typed in 8 characters of the 12 the notebook keeps.
      char typed[kCheckNameBytes];
      std::memset(typed, ' ', sizeof typed);
      std::memcpy(typed, h.nameField, static_cast<size_t>(nameBytes));
      CheckSheetNotebook(h.book, kNotebookAdd, kNotebookRecords, 0, typed, h.tagField, nullptr,
                         nullptr);
    } else if (button && records && action == Action::kDelete) {
      if (marked > 0)
        CheckSheetNotebook(h.book, kNotebookDeleteMarked, kNotebookRecords, 0, nullptr, nullptr,
                           nullptr, h.marks);
    } else if (button && !records && action == Action::kDelete) {
      if (marked > 0 && CheckSheetNotebook(h.book, kNotebookDeleteMarked, kNotebookPages, 0,
                                           nullptr, nullptr, nullptr, h.marks) == 0) {
        Blank(h.pageTitle, kNotebookTitleBytes);
        CheckSheetNotebook(h.book, kNotebookSelectPage, kNotebookPages,
                           CheckSheetNotebookCount(h.book, kNotebookPages), nullptr, nullptr,
                           h.pageTitle, nullptr);
        h.first = 1;
      }
    }
    if (result < 0 && handled) {
      std::fill(std::begin(h.marks), std::end(h.marks), int16_t{0});
      Blank(h.nameField, kCheckNameBytes);
      Blank(h.tagField, kCheckTagBytes);
      Blank(h.titleField, kNotebookTitleBytes);
    }
  }
  h.book.header.firstRow = h.first;
  CheckSheetNotebook(h.book, kNotebookClose, 0, 0, nullptr, nullptr, nullptr, nullptr);
  display::PanelsReset(kPanelsStart);
  return result;
}

}  // namespace

void CheckSheetHelpTagTestSet(CheckSheetHelpTagTest test) { gTagTest = test; }

int16_t CheckSheetHelpScreen(int16_t slot, char* name, char* tag) {
  return Screen(slot, kItemLayout, name, tag);
}

int16_t VarNameNotebook(int16_t kind, char* name) {
  if (kind < 1 || kind + kNotebookVariableSlots >= kNotebookSlots) return 1;
  return Screen(static_cast<int16_t>(kind + kNotebookVariableSlots), kVariableLayout, name,
                nullptr);
}

}  // namespace grading
