// The file utility's screens as in-window panels (see the header).
#include "shell/screens/file_utility_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/views/pattern_preview.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/search_settings.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/views/save_under_modes.h"

namespace shell {

namespace {

using display::PanelItemAdd;
using display::PanelLayoutSet;

// The most bytes of a message line that are kept. Buffers add one byte for the terminator.
constexpr int kWidth = 42;

// Fetches the whole message, up to ten lines, on each call and returns line n, counted from 1,
// without its trailing blanks, so that callers can size panels and buttons from the result. An n
// outside 1 to 10 gives an empty string.
std::string Line(const char* key, int n, int16_t category = messages::kCategoryFiles) {
  char lines[10][kWidth + 1] = {};
  messages::MessageLinesGet(category, key, &lines[0][0], kWidth + 1, 10);
  if (n < 1 || n > 10) return {};
  std::string s(lines[n - 1], strnlen(lines[n - 1], kWidth));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Reads a fixed-width field that need not end in a zero: the length stops at width, so width must
// not exceed the array behind text. A field of blanks gives an empty string.
std::string Field(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A field's text as the panel shows it: drawn from its text, so never
// empty.
std::string Padded(const char* text, size_t width) {
  std::string s = Field(text, width);
  // Fills up to the full width: "AB" in a field of 16 becomes "AB" and 14 blanks.
  s.resize(width, ' ');
  return s;
}

// Items of one panel at a row and column: labels, buttons, fields.
void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  // The layout call gives the position and style that the item added next is placed with, so it
  // has to come first. Labels pass style 0; buttons and fields use the default 1.
  PanelLayoutSet(row, column, 0, style, 15, 7);
  PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
               static_cast<int16_t>(text.size()));
}
// Makes the items of the panel plain labels. Like Buttons, it is called after the items have been
// added.
void Static(int16_t panel) {
  display::PanelChoicesDefine(panel, display::kPanelStatic, -1, 0, nullptr, nullptr);
}
void Buttons(int16_t panel) {
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}

// The wait; a view command over the panel is carried out and reported as
// "show again" (panel 0, item -99). The page keys answer -11 and -12.
files::PanelAnswer Wait(int16_t slot) {
  // The slot must be the one the caller gave to PanelPlace: 3 for the report page, 1 for the other
  // forms here.
  files::PanelAnswer a;
  const store::ValueHandle value = display::PanelsWait(slot, &a.panel, &a.item);
  const int16_t code = store::ValueIsEmpty(value) ? 0 : display::ValueCommandCode(4, value);
  // The page keys come back in the panel field with item 0, so callers compare a.panel, not
  // a.item, with -11 and -12.
  if (code == -11 || code == -12) {
    display::ValueCommandCode(0);
    return {code, 0};
  }
  // The command is handed over with its value before the closing call with 0. That closing call is
  // made on every way out of this function.
  if (code != 0) {
    display::ValueCommandCode(2, value);
    display::ValueCommandCode(0);
    return {0, -99};
  }
  display::ValueCommandCode(0);
  return a;
}

// ---- forms from definition files ------------------------------------------

int16_t FormRun(const char* name, files::FormValues& v) {
  // Only forms that ask for the page keys make this call, but the call with 0 after the dialog is
  // made for all forms, so the setting does not reach the next one.
  if (v.pageKeys) display::ValueCommandCode(1);
  // A form builds only the choice panels it has room to answer for: a
  // caller that reads no choice (the button pressed is the answer) still
  // needs its buttons shown.
  int16_t unread[display::kPanelMax] = {};
  int16_t* choices = v.choices != nullptr ? v.choices : unread;
  // The count has to belong to the array chosen above: the caller's own count for its array,
  // kPanelMax for the local one.
  const int16_t choiceCount = v.choices != nullptr ? v.choiceCount : display::kPanelMax;
  // Texts and numbers are optional. A null pointer passes mode 0 in place of 2, while the counts
  // in the braces are passed on as the caller set them.
  const int16_t answer = display::PanelDialogRun(name, 0, 1, v.texts, v.texts != nullptr ? 2 : 0,
                                                 v.numbers, v.numbers != nullptr ? 2 : 0, choices,
                                                 {v.textCount, v.numberCount, choiceCount});
  display::ValueCommandCode(0);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return answer;
}

// ---- the report page -------------------------------------------------------

constexpr int16_t kPageLabels = 2;
// The panel number of the page's buttons, which PageButtons compares the answer with.
constexpr int16_t kPageButtons = 1;
// The page is kept as text because each change resets the panels and builds them all again from
// these rows.
struct ReportPage {
  std::string title;
  std::vector<std::string> rows;  // row r at index r - 1: 76 columns
};
// The one report page, shared by the functions below. The place callback sets the title and
// empties the rows, so it must run before the first text of a new page; otherwise the rows of the
// previous page are still there.
ReportPage g_page;

// Builds the page anew from g_page in slot 3. With an empty button list no button panel is made,
// which is how the page looks while text is still being written to it.
void PageBuild(const std::vector<std::string>& buttons) {
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(3, 0, 0, 930, 540, g_page.title.c_str(),
                      static_cast<int16_t>(g_page.title.size()), 2, 2);
  for (size_t r = 0; r < g_page.rows.size(); ++r) {
    const std::string& text = g_page.rows[r];
    // Writing to row 5 first leaves rows 1 to 4 empty, and such rows get no label.
    if (text.find_first_not_of(' ') == std::string::npos) continue;
    // A row is one label starting at column 0; the blanks inside the string put its parts at their
    // columns.
    Item(kPageLabels, static_cast<int16_t>(r + 1), 0, static_cast<int16_t>(text.size()), text, 0);
  }
  Static(kPageLabels);
  // Buttons run to the right from column 50, each at least 6 characters plus 2 wide, with 2
  // columns between them. "OK" takes 8 columns from 50, so the next button starts at 60.
  int16_t column = 50;
  for (const std::string& b : buttons) {
    Item(kPageButtons, 18, column, static_cast<int16_t>(std::max<size_t>(b.size(), 6) + 2), b);
    column = static_cast<int16_t>(column + std::max<size_t>(b.size(), 6) + 4);
  }
  if (!buttons.empty()) Buttons(kPageButtons);
}

// Writes text over the row from the given column, leaves what lies on either side, and builds the
// page again without buttons. The column must not be negative. Rows outside 1 to 17 are ignored,
// since row 18 holds the buttons. The third argument, unnamed, is not used.
void PageText(int16_t row, int16_t column, int16_t, const std::string& text) {
  if (row < 1 || row > 17) return;
  if (g_page.rows.size() < static_cast<size_t>(row)) g_page.rows.resize(static_cast<size_t>(row));
  std::string& line = g_page.rows[static_cast<size_t>(row - 1)];
  // Drawn text stops at its first run of blanks.
  std::string shown = text;
  const size_t run = shown.find("  ");
  // Only text from column 40 on is cut: "12  AB" at column 40 leaves "12", but at column 10 it
  // stays whole. Text that starts with two blanks becomes empty and overwrites nothing.
  if (column >= 40 && run != std::string::npos) shown.resize(run);
  // The row is filled with blanks first, because replace throws when its start lies past the end
  // of the string.
  if (line.size() < static_cast<size_t>(column) + shown.size())
    line.resize(static_cast<size_t>(column) + shown.size(), ' ');
  line.replace(static_cast<size_t>(column), shown.size(), shown);
  PageBuild({});
}

// Clears a row from the column to its end. A row that was never written is left alone and the page
// is not built again.
void PageErase(int16_t row, int16_t column) {
  if (row < 1 || static_cast<size_t>(row) > g_page.rows.size()) return;
  std::string& line = g_page.rows[static_cast<size_t>(row - 1)];
  if (line.size() > static_cast<size_t>(column)) line.resize(static_cast<size_t>(column));
  PageBuild({});
}

// Returns the number of the button pressed, from 1. An answer from panel 0 other than "show again"
// counts as the last button, so with three labels it gives 3. After a view command or a page key
// the page is built and waited on again.
int16_t PageButtons(const std::vector<std::string>& labels) {
  for (;;) {
    PageBuild(labels);
    const files::PanelAnswer a = Wait(3);
    if (a.panel == kPageButtons && a.item >= 1) return a.item;
    if (a.panel == 0 && a.item != -99) return static_cast<int16_t>(labels.size());
  }
}

// ---- the save-name panel ----------------------------------------------------

files::PanelAnswer NameAsk(char* name, const std::vector<std::string>& formats, int16_t,
                           int16_t* format) {
  // Each pass builds the form from name and *format, so what was read back in the last pass is
  // shown again. The name buffer must hold at least 17 bytes.
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    const std::string title = Line("ugfname2", 1);
    display::PanelPlace(1, 0, 0, 430, 180, title.c_str(), static_cast<int16_t>(title.size()), 2, 2);
    Item(5, 2, 2, 9, Line("ugfname2", 2), 0);
    Static(5);
    // A field is drawn from its text: an empty name is given as blanks.
    std::string shown = Field(name, 16);
    shown.resize(16, ' ');
    Item(4, 2, 12, 16, shown);
    display::PanelTextsDefine(4, -1, 16, nullptr);
    if (!formats.empty()) {
      for (size_t i = 0; i < formats.size(); ++i)
        Item(2, static_cast<int16_t>(4 + i), 1, 26, formats[i]);
      // The radio buttons start at *format, which is read and written only when formats are given.
      display::PanelChoicesDefine(2, display::kPanelRadio, -1, 0, nullptr, format);
    }
    // Wide enough for the longest label ("File list") with its margins.
    for (int i = 0; i < 3; ++i)
      Item(3, static_cast<int16_t>(4 + i), 24, 11, Line("ugfname2", 3 + i));
    Buttons(3);
    // Typing goes into the name field, after the name shown; Enter there
    // saves as ".pan".
    display::PanelFocusFieldSet(4, 1);
    display::PanelCaretSet(static_cast<int16_t>(strnlen(name, 16)));
    const files::PanelAnswer a = Wait(1);
    char typed[17 * 2] = {};
    int16_t count = 0, changed = 0;
    // The fields are read before the answer is looked at, so a redraw does not lose what was typed
    // or chosen.
    if (display::PanelValuesGet(4, typed, &count, &changed) == 0 && count == 1) {
      std::memset(name, 0, 17);
      std::memcpy(name, typed, 16);
      // Takes off the filling blanks: "AB" and 14 blanks becomes "AB", and a blank field becomes
      // an empty name. The 17th byte stays zero as the terminator.
      for (int i = 15; i >= 0 && (name[i] == ' ' || name[i] == 0); --i) name[i] = 0;
    }
    if (!formats.empty()) {
      int16_t chosen[4] = {};
      if (display::PanelValuesGet(2, chosen, &count, &changed) == 0 && chosen[0] >= 1)
        *format = chosen[0];
    }
    // A view command, a click on a format and the page keys do not finish the form; it is shown
    // again with the values just read.
    if (a.item == -99 || a.panel == 2 || a.panel == -11 || a.panel == -12) continue;
    // Only Escape, the right button and Cancel leave the form: another key
    // (End, Home, a function key) would otherwise close it, and the save
    // with it, without a word.
    if (a.panel == 0 && a.item >= 100 && !display::PanelsWaitEscaped(a.panel, a.item)) continue;
    // Panel 0 means the form was left by key or mouse; panel 3 gives the number of the button, 1
    // to 3.
    if (a.panel == 0 || a.panel == 3) return a;
    return {4, 1};  // Enter in the name field
  }
}

// ---- the search panel ---------------------------------------------------------

files::PanelAnswer SearchPanel(files::SearchSettings& s) {
  // Shows the form once and does not loop: "show again" also goes back to the caller, with the
  // values already stored in s, so that a new call shows them unchanged.
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = Line("usrctype1", 1);
  display::PanelPlace(1, 120, 80, 970, 740, title.c_str(), static_cast<int16_t>(title.size()), 2,
                      2);
  // Labels.
  Item(10, 8, 36, 9, Line("usrctype2", 2), 0);
  for (int i = 0; i < 3; ++i)
    Item(10, 12, static_cast<int16_t>(18 + 12 * i), 10, Line("usrctype2", 3 + i), 0);
  Item(10, 13, 14, 14, Line("usrctype3", 1), 0);
  for (int i = 0; i < 4; ++i)
    Item(10, static_cast<int16_t>(14 + i), 14, 14, Field(s.itemNames[i], 20), 0);
  Item(10, 18, 14, 14, Line("usrctype3", 7), 0);
  Item(10, 19, 14, 14, Line("usrctype3", 8), 0);
  // The unit labels stand where the date fields end: the fields at columns 34, 43 and 50 are 6, 4
  // and 4 wide, which gives 40, 47 and 54.
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 3; ++i)
      Item(10, static_cast<int16_t>(18 + k), static_cast<int16_t>(34 + 6 + 7 * i), 2,
           Line("usrcdate1", i + 1), 0);
  Item(10, 22, 12, 2, Line("usrctype4", 1), 0);
  // The digit is built into the message key, so "usrctype5" to "usrctype7" fill rows 22 to 24.
  for (int i = 5; i <= 7; ++i)
    Item(10, static_cast<int16_t>(22 + i - 5), 15, 44,
         Line((std::string("usrctype") + char('0' + i)).c_str(), 1), 0);
  Static(10);
  // Panel 1: the list modes.
  Item(1, 5, 12, 20, Line("usrctype1", 2));
  Item(1, 8, 12, 20, Line("usrctype1", 3));
  Item(1, 11, 12, 20, Line("usrctype2", 1));
  Buttons(1);
  // Panel 2: the name pattern.
  Item(2, 8, 45, 16, Padded(s.namePattern, 16));
  display::PanelTextsDefine(2, -1, 16, nullptr);
  // Panel 3: the criterion switches.
  for (int i = 0; i < 7; ++i) {
    char label[8] = {};
    std::snprintf(label, sizeof label, "%d", i + 1);
    Item(3, static_cast<int16_t>(13 + i), 30, 3, label);
  }
  display::PanelChoicesDefine(3, display::kPanelToggle, -1, 0, nullptr, s.criteria);
  // Panel 12: the keywords; 13: the flags; 26, 27: keep and pick.
  for (int i = 0; i < 4; ++i)
    Item(12, static_cast<int16_t>(13 + i), 34, 20, Padded(s.keywords[i], 20));
  display::PanelTextsDefine(12, -1, 20, nullptr);
  for (int i = 0; i < 4; ++i)
    Item(13, 17, static_cast<int16_t>(34 + 8 * i), 7, Field(s.flagNames[i], 8));
  display::PanelChoicesDefine(13, display::kPanelToggle, -1, 0, nullptr, s.flagValues);
  // The four buttons stand beside the four keyword rows, so the item number of an answer from
  // panel 27 or 26 is the keyword's number, from 1.
  for (int i = 0; i < 4; ++i) Item(27, static_cast<int16_t>(13 + i), 54, 4, Line("usrctype3", 3));
  Buttons(27);
  for (int i = 0; i < 4; ++i) Item(26, static_cast<int16_t>(13 + i), 58, 4, Line("usrctype3", 2));
  Buttons(26);
  Item(28, 16, 62, 10, Line("usrctype3", 4));
  display::PanelChoicesDefine(28, display::kPanelToggle, -1, 0, nullptr, &s.anyMode);
  Item(29, 22, 64, 8, Line("usrctype3", 5));
  Buttons(29);
  // The two date rows have the same button text but panels of their own, so the panel number tells
  // the first date (30) from the second (31).
  Item(30, 18, 58, 6, Line("usrctype3", 6));
  Buttons(30);
  Item(31, 19, 58, 6, Line("usrctype3", 6));
  Buttons(31);
  // The dates.
  const float from[3] = {static_cast<float>(s.fromDate[0]), static_cast<float>(s.fromDate[1]),
                         static_cast<float>(s.fromDate[2])};
  const float to[3] = {static_cast<float>(s.toDate[0]), static_cast<float>(s.toDate[1]),
                       static_cast<float>(s.toDate[2])};
  static constexpr int16_t kDateColumns[3] = {34, 43, 50};
  static constexpr int16_t kDateWidths[3] = {6, 4, 4};
  // Each part of a date is a panel of its own: 20 to 22 for the first date, 23 to 25 for the
  // second. The reading below relies on the same numbers.
  for (int i = 0; i < 3; ++i) {
    PanelLayoutSet(18, kDateColumns[i], 0, 1, 15, 7);
    display::PanelNumbersDefine(static_cast<int16_t>(20 + i), 1, kDateWidths[i], &from[i]);
    PanelLayoutSet(19, kDateColumns[i], 0, 1, 15, 7);
    display::PanelNumbersDefine(static_cast<int16_t>(23 + i), 1, kDateWidths[i], &to[i]);
  }
  const files::PanelAnswer a = Wait(1);
  // Every value is read back, whatever was answered.
  int16_t count = 0, changed = 0;
  char pattern[16] = {};
  // A value is taken over only when the panel could be read and holds the expected number of
  // items; otherwise the old setting stays.
  if (display::PanelValuesGet(2, pattern, &count, &changed) == 0 && count == 1) {
    std::memset(s.namePattern, 0, sizeof s.namePattern);
    std::memcpy(s.namePattern, pattern, 16);
  }
  int16_t values[8] = {};
  if (display::PanelValuesGet(3, values, &count, &changed) == 0 && count == 7)
    for (int i = 0; i < 7; ++i) s.criteria[i] = values[i] != 0 ? 1 : 0;
  char keywords[4 * 20] = {};
  // The four texts arrive as one block of 20 bytes each, so the third starts at byte 40. They are
  // copied with their blanks and without a terminator, which is why Field limits the length when
  // it reads them.
  if (display::PanelValuesGet(12, keywords, &count, &changed) == 0 && count == 4)
    for (int i = 0; i < 4; ++i) std::memcpy(s.keywords[i], keywords + 20 * i, 20);
  if (display::PanelValuesGet(13, values, &count, &changed) == 0 && count == 4)
    for (int i = 0; i < 4; ++i) s.flagValues[i] = values[i] != 0 ? 1 : 0;
  if (display::PanelValuesGet(28, values, &count, &changed) == 0 && count == 1)
    s.anyMode = values[0] != 0 ? 1 : 0;
  for (int i = 0; i < 3; ++i) {
    float f = 0.0f;
    // The number is limited before it is cut to a whole one, so it fits int16_t: 12.7 gives 12, -3
    // gives 0 and 12000 gives 9999.
    if (display::PanelValuesGet(static_cast<int16_t>(20 + i), &f, &count, &changed) == 0 &&
        count == 1)
      s.fromDate[i] = static_cast<int16_t>(std::clamp(f, 0.0f, 9999.0f));
    if (display::PanelValuesGet(static_cast<int16_t>(23 + i), &f, &count, &changed) == 0 &&
        count == 1)
      s.toDate[i] = static_cast<int16_t>(std::clamp(f, 0.0f, 9999.0f));
  }
  return a;
}

// ---- the item names ------------------------------------------------------------

int16_t ItemNamesForm(files::SearchSettings& s) {
  // Edits the four item names and four flag names in s. Returns 1 when the fields were read back,
  // 2 when the second button was pressed.
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    const std::string title = Line("usrcitem2", 1);
    display::PanelPlace(1, 260, 120, 1040, 580, title.c_str(), static_cast<int16_t>(title.size()),
                        2, 2);
    Item(10, 6, 25, 14, Line("usrcitem2", 2), 0);
    Item(10, 6, 43, 14, Line("usrcitem2", 3), 0);
    // The eight labels on rows 7 to 14 stand beside the four name fields (rows 7 to 10) and the
    // four flag fields (rows 11 to 14).
    for (int i = 0; i < 8; ++i)
      Item(10, static_cast<int16_t>(7 + i), 25, 14, Line("usrcitem3", 2 + i), 0);
    Static(10);
    for (int i = 0; i < 4; ++i)
      Item(1, static_cast<int16_t>(7 + i), 43, 20, Padded(s.itemNames[i], 20));
    display::PanelTextsDefine(1, -1, 20, nullptr);
    for (int i = 0; i < 4; ++i)
      Item(2, static_cast<int16_t>(11 + i), 43, 8, Padded(s.flagNames[i], 8));
    display::PanelTextsDefine(2, -1, 8, nullptr);
    Item(3, 16, 55, 8, Line("usrcitem4", 1));
    Item(3, 16, 65, 8, Line("usrcitem4", 2));
    Buttons(3);
    const files::PanelAnswer a = Wait(1);
    if (a.item == -99) continue;
    // This leaves before anything is read back, so s keeps its old names.
    if (a.panel == 3 && a.item == 2) return 2;
    int16_t count = 0, changed = 0;
    char names[4 * 20] = {};
    if (display::PanelValuesGet(1, names, &count, &changed) == 0 && count == 4)
      for (int i = 0; i < 4; ++i) std::memcpy(s.itemNames[i], names + 20 * i, 20);
    char flags[4 * 8] = {};
    if (display::PanelValuesGet(2, flags, &count, &changed) == 0 && count == 4)
      for (int i = 0; i < 4; ++i) std::memcpy(s.flagNames[i], flags + 8 * i, 8);
    return 1;
  }
}

// ---- the history window ----------------------------------------------------------

files::PanelAnswer HistoryWindow(const std::string& title, const std::vector<std::string>& texts,
                                 int16_t first, std::vector<int16_t>& marks) {
  // Shows up to ten texts starting at number first, counted from 1. marks needs an entry for each
  // text, as it is indexed by the same numbers.
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    // The three list buttons side by side, each as wide as its label.
    int button = 10;
    for (int i = 0; i < 3; ++i)
      button = std::max<int>(button, static_cast<int>(Line("usrchelp2", 3 + i).size()) + 2);
    // Room for three buttons with a column between them: the smallest button, 10, gives 34. A
    // longer text widens the window by its length plus 6, as texts start at column 5: 40
    // characters give 46.
    int width = std::max(25, 3 * (button + 1) + 1);
    for (const std::string& t : texts) width = std::max<int>(width, static_cast<int>(t.size()) + 6);
    // The list opens in the top left corner, clear of the search form it
    // was called from (a position the user moved it to is remembered).
    display::PanelPlace(1, 0, 0, static_cast<int16_t>(width * 12 + 40), 380, title.c_str(),
                        static_cast<int16_t>(title.size()), 4, 4);
    int16_t shown = 0;
    // Counts the rows that exist: with 14 texts and first 11, four rows are shown. A first past
    // the end shows none, and panels 1 and 2 are then left out.
    for (int r = 0; r < 10; ++r) {
      const int n = first + r;
      if (n < 1 || n > static_cast<int>(texts.size())) break;
      ++shown;
    }
    std::vector<int16_t> rowMarks;
    for (int r = 0; r < shown; ++r)
      Item(1, static_cast<int16_t>(1 + r), 5, static_cast<int16_t>(width - 5),
           texts[first + r - 1]);
    for (int r = 0; r < shown; ++r) {
      const int n = first + r;
      char number[8] = {};
      std::snprintf(number, sizeof number, "%2d", n);
      Item(2, static_cast<int16_t>(1 + r), 1, 3, number);
      // The toggles need the marks of the visible rows side by side, so these are copied out here
      // and written back to their own places after the wait.
      rowMarks.push_back(marks[static_cast<size_t>(n - 1)]);
    }
    if (shown > 0) {
      Buttons(1);
      display::PanelChoicesDefine(2, display::kPanelToggle, -1, 0, nullptr, rowMarks.data());
    }
    Item(3, 12, 1, 8, Line("usrchelp2", 1));
    Item(3, 12, 10, 8, Line("usrchelp2", 2));
    Buttons(3);
    for (int i = 0; i < 3; ++i)
      Item(4, 13, static_cast<int16_t>(1 + (button + 1) * i), static_cast<int16_t>(button),
           Line("usrchelp2", 3 + i));
    Buttons(4);
    files::PanelAnswer a = Wait(1);
    // Done before the "show again" test, so that marks set before a view command are still there
    // when the window is built again.
    if (shown > 0) {
      int16_t values[10] = {}, count = 0, changed = 0;
      if (display::PanelValuesGet(2, values, &count, &changed) == 0)
        for (int r = 0; r < count && r < 10; ++r)
          marks[static_cast<size_t>(first + r - 1)] = values[r] != 0 ? 1 : 0;
    }
    if (a.item == -99) continue;
    // Turns the row in the window into the number in the whole list: row 3 of a window that starts
    // at 11 gives 13.
    if (a.panel == 1) a.item = static_cast<int16_t>(first + a.item - 1);
    return a;
  }
}

}  // namespace

// Connects the file commands to the panels by filling in their callbacks. The listPage callbacks
// work together through g_page and slot 3; the other forms get their data from the caller on each
// call.
void FileUtilityScreenAdd(files::FileCommandScreen& screen) {
  screen.form = &FormRun;
  screen.listPage.place = [](const std::string& title) {
    g_page.title = title;
    g_page.rows.clear();
    PageBuild({});
  };
  screen.listPage.text = &PageText;
  screen.listPage.erase = &PageErase;
  screen.listPage.buttons = &PageButtons;
  // Restores slot 3, the one PageBuild places the page in. The text in g_page stays until the next
  // page is placed.
  screen.listPage.restore = [] {
    display::PanelSaveUnder(display::kSaveUnderRestore, 3, 0, 0, 0, 0);
  };
  screen.nameAsk = &NameAsk;
  screen.searchPanel = &SearchPanel;
  screen.itemNamesForm = &ItemNamesForm;
  screen.historyWindow = &HistoryWindow;
  screen.thumbnailGrid = &display::PatternThumbnailGrid;
  screen.beep = [] { platform::ui::BeepSound(); };
}

}  // namespace shell
