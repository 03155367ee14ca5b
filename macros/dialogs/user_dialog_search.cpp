// The search of the dialog folder; see the header.
#include "macros/dialogs/user_dialog_search.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/value_codes.h"
#include "macros/screens/menu_screen_support.h"
#include "macros/dialogs/user_dialog_edit.h"
#include "macros/dialogs/user_dialog_files.h"
#include "macros/dialogs/user_dialog_run.h"
#include "platform/paths.h"
#include "quarnel/folder_dialog.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

namespace fs = std::filesystem;

// Shows the dialogs of a folder page by page as names with thumbnails and lets one be picked. Each
// turn of the loop in UserDialogSearch lists the folder afresh, builds the panel, draws the
// thumbnails and waits; it then reads the fields before acting on the pressed item. The settings
// carry the folder, grid size and first entry from turn to turn. Build and Thumbnails work out the
// cells by the same formula, so a change to one must be made in the other.
constexpr int16_t kGridColumns = 76;
constexpr int16_t kGridRows = 21;
constexpr int16_t kColumnsMax = 8;
constexpr int16_t kRowsMax = 5;
constexpr int16_t kFolderWidth = 24;
constexpr int16_t kNameColour = 15;
constexpr int kTitleMax = 80;

// The panels of the search.
enum SearchPanel : int16_t {
  kNamesPanel = 1,    // a choice per listed dialog
  kButtonsPanel = 2,  // folder, refresh, cancel, extra, back, forward
  kLabelsPanel = display::kPanelLabels,
};
// The values are the places of the items in Build's button row, counted from 1, so both orders
// must change together.
enum SearchButton : int16_t {
  kButtonFolder = 1,
  kButtonRefresh = 2,
  kButtonCancel = 3,
  kButtonMacros = 4,
  kButtonBack = 5,
  kButtonForward = 6,
};
// Wheel turns are matched by item number alone, whatever the panel; being negative, they cannot be
// mistaken for a button or a name, which count from 1.
constexpr int16_t kWheelBack = -11;
constexpr int16_t kWheelForward = -12;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style) {
  display::PanelLayoutSet(row, column, 1, style, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

// The panel of one page; the names shown.
void Build(const DialogFolderSettings& s, int16_t mode, const DialogListing& listing) {
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = ScreenMessageLine("msrcdlg1", 1);
  std::vector<std::string> labels = ScreenMessageLines("msrcdlg2");
  // Guarantees labels[0] to labels[8]: a message with fewer lines gives empty captions instead of
  // a read past the end.
  labels.resize(9);
  const int16_t width = static_cast<int16_t>(kGridColumns * store::CellWidth());
  const int16_t height = static_cast<int16_t>((kGridRows + 4) * store::CellHeight());
  display::PanelPlace(1, 0, 0, width, height, title.c_str(), static_cast<int16_t>(title.size()), 2,
                      2);
  // Columns and rows must be at least 1 here, as both divide. With 4 columns and 3 rows a cell is
  // 19 by 7, so entry k = 5 lands at row 1 + 1 * 7 = 8 and column 1 + 1 * 19 = 20.
  const int16_t cellWidth = static_cast<int16_t>(kGridColumns / s.columns);
  const int16_t cellHeight = static_cast<int16_t>(kGridRows / s.rows);
  for (size_t k = 0; k < listing.names.size(); ++k) {
    const int16_t row = static_cast<int16_t>(1 + (k / s.columns) * cellHeight);
    const int16_t column = static_cast<int16_t>(1 + (k % s.columns) * cellWidth);
    Item(kNamesPanel, row, column, static_cast<int16_t>(cellWidth - 1),
         Cut(listing.names[k], static_cast<size_t>(cellWidth - 1)), 1);
  }
  int16_t none = 0;
  if (!listing.names.empty())
    display::PanelChoicesDefine(kNamesPanel, display::kPanelButton, -1, 0, nullptr, &none);
  const int16_t bottom = static_cast<int16_t>(kGridRows + 2);
  Item(kLabelsPanel, bottom, 1, 8, labels[0], 0);
  Item(kLabelsPanel, bottom, 36, 8, labels[1], 0);
  Item(kLabelsPanel, bottom, 48, 6, labels[2], 0);
  display::PanelChoicesDefine(kLabelsPanel, display::kPanelStatic, -1, 0, nullptr, nullptr);
  char folder[kFolderWidth + 1] = {};
  // The field shows at most 24 bytes, filled up with blanks. A longer folder is cut only on the
  // screen; the settings keep it whole, as the field is read back only after a change.
  std::memset(folder, ' ', kFolderWidth);
  std::memcpy(folder, s.folder.data(), std::min<size_t>(s.folder.size(), kFolderWidth));
  display::PanelLayoutSet(bottom, 10, 1, 1, 15, 7);
  display::PanelTextsDefine(display::kPanelTexts, 1, kFolderWidth, folder);
  const float grid[2] = {static_cast<float>(s.columns), static_cast<float>(s.rows)};
  // The two fields side by side, ten columns apart (a positive step would
  // put the rows field ten rows below, off the panel).
  display::PanelLayoutSet(bottom, 44, -10, 1, 15, 7);
  display::PanelNumbersDefine(display::kPanelNumbers, 2, 3, grid);
  const int16_t buttonRow = static_cast<int16_t>(kGridRows + 3);
  Item(kButtonsPanel, buttonRow, 1, 8, labels[3], 1);
  Item(kButtonsPanel, buttonRow, 10, 8, labels[4], 1);
  Item(kButtonsPanel, buttonRow, 19, 8, labels[5], 1);
  // Outside the macro mode the item is still added, with an empty text, so that back and forward
  // keep the numbers 5 and 6.
  Item(kButtonsPanel, buttonRow, 28, 10, mode == kSearchWithMacro ? labels[6] : std::string(), 1);
  Item(kButtonsPanel, buttonRow, 60, 6, labels[7], 1);
  Item(kButtonsPanel, buttonRow, 67, 6, labels[8], 1);
  display::PanelChoicesDefine(kButtonsPanel, display::kPanelButton, -1, 0, nullptr, &none);
}

// The thumbnails, each in its cell below its name.
void Thumbnails(const DialogFolderSettings& s, const std::string& folder,
                const DialogListing& listing) {
  const int16_t cellWidth = static_cast<int16_t>(kGridColumns / s.columns);
  const int16_t cellHeight = static_cast<int16_t>(kGridRows / s.rows);
  for (size_t k = 0; k < listing.names.size(); ++k) {
    const int16_t row = static_cast<int16_t>(1 + (k / s.columns) * cellHeight);
    const int16_t column = static_cast<int16_t>(1 + (k % s.columns) * cellWidth);
    store::PixelRect top{}, last{};
    // The picture runs from the row below the name to the last row of the cell: left, top and
    // right come from the first of these rows, the bottom from the last.
    store::CellToPixels(0, static_cast<int16_t>(row + 1), column,
                        static_cast<int16_t>(cellWidth - 1), &top);
    store::CellToPixels(0, static_cast<int16_t>(row + cellHeight - 1), column,
                        static_cast<int16_t>(cellWidth - 1), &last);
    int16_t r[4] = {top.left, top.top, top.right, last.top};
    display::PanelOrigin(display::kOriginShiftRect, r);
    if (r[3] <= r[1]) continue;
    char title[kTitleMax + 1] = {};
    int16_t length = 0;
    UserDialogThumbnailDraw(listing.noMacro[k] ? 1 : 0, folder, listing.names[k], r[0], r[1], r[2],
                            r[3], title, &length);
  }
}

}  // namespace

// Counts every match but keeps only the window asked for: with 30 matches, first 13 and count 12
// it returns entries 13 to 24 and total 30. names and noMacro grow together, so one index serves
// both. A folder that cannot be opened gives an empty listing, as its error ends the loop before
// the first entry.
DialogListing UserDialogList(const std::string& folder, int16_t mode, int first, int count) {
  DialogListing out;
  std::vector<std::string> names;
  std::error_code error;
  const fs::path where(platform::NativePath(folder));
  for (fs::directory_iterator it(where, error), end; !error && it != end; it.increment(error)) {
    const fs::path p = it->path();
    if (Lower(p.extension().string()) != ".dlg") continue;
    names.push_back(p.stem().string());
  }
  // Directory order is unspecified, so paging needs the sort to find the same entries under the
  // same numbers. The comparison is by bytes: capitals come before small letters.
  std::sort(names.begin(), names.end());
  first = std::max(first, 1);
  for (const std::string& name : names) {
    const bool macro = fs::exists(where / (name + ".mac"), error);
    if (mode == kSearchWithMacro && !macro) continue;
    ++out.total;
    if (out.total < first || static_cast<int>(out.names.size()) >= count) continue;
    out.names.push_back(Cut(name, kSearchSlotBytes - 1));
    out.noMacro.push_back(!macro);
  }
  return out;
}

// With first 1 and step 12, a total of 12 keeps 1, while a total of 13 gives 13, a page with a
// single entry.
int16_t UserDialogPageForward(int16_t first, int16_t step, int total) {
  const int next = first + step;
  return next <= total ? static_cast<int16_t>(next) : first;
}

int16_t UserDialogPageBack(int16_t first, int16_t step) {
  return static_cast<int16_t>(std::max(1, first - step));
}

DialogListing UserDialogSearchPageShow(const DialogFolderSettings& s, int16_t mode) {
  const DialogListing listing = UserDialogList(s.folder, mode, s.first, s.columns * s.rows);
  Build(s, mode, listing);
  Thumbnails(s, s.folder, listing);
  return listing;
}

// Runs until a dialog is picked, the search is left or the macro list is asked for. name may be
// null; otherwise it is emptied at once, so it holds a text only with kSearchChosen.
int16_t UserDialogSearch(int16_t mode, char* name) {
  if (name != nullptr) name[0] = '\0';
  int16_t origin[2] = {};
  display::PanelOrigin(display::kOriginGet, origin);
  DialogFolderSettings s;
  DialogFolderRead(s);
  if (s.folder.find_first_not_of(' ') == std::string::npos) s.folder = UserDialogFolder();
  s.first = 1;
  int16_t result = kSearchCancelled;
  for (;;) {
    // Repeated each turn, since the page divides by both values and takes their product as its
    // size.
    s.columns = std::clamp<int16_t>(s.columns, 1, kColumnsMax);
    s.rows = std::clamp<int16_t>(s.rows, 1, kRowsMax);
    s.first = std::max<int16_t>(s.first, 1);
    const DialogListing listing = UserDialogSearchPageShow(s, mode);
    int16_t panel = 0, item = 0;
    const store::ValueHandle command = display::PanelsWait(1, &panel, &item);
    if (!store::ValueIsEmpty(command) && display::ValueCommandCode(4, command) != 0) {
      display::ValueCommandCode(2, command);
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    char folder[kFolderWidth + 1] = {};
    int16_t n = 0, changed = 0;
    display::PanelValuesGet(display::kPanelTexts, folder, &n, &changed);
    // An untouched field must not be read back, as it may hold only the first 24 bytes of the
    // folder. A field emptied to blanks leaves the folder as it was.
    if (changed != 0) {
      std::string typed(folder, strnlen(folder, kFolderWidth));
      while (!typed.empty() && typed.back() == ' ') typed.pop_back();
      if (!typed.empty()) s.folder = typed;
    }
    float grid[2] = {static_cast<float>(s.columns), static_cast<float>(s.rows)};
    display::PanelValuesGet(display::kPanelNumbers, grid, &n, &changed);
    // Clamped before the cast, which then drops the fraction: 3.7 columns become 3, 0 becomes 1
    // and 20 becomes 8.
    s.columns = static_cast<int16_t>(std::clamp(grid[0], 1.0f, static_cast<float>(kColumnsMax)));
    s.rows = static_cast<int16_t>(std::clamp(grid[1], 1.0f, static_cast<float>(kRowsMax)));
    const int16_t step = static_cast<int16_t>(s.columns * s.rows);
    // Tested after the fields are read, so that changes to them are still written at the end.
    if (item == 0) break;
    // Refresh has no branch of its own: it falls through, and the next turn lists the folder again
    // with the grid just read.
    if ((panel == kButtonsPanel && item == kButtonBack) || item == kWheelBack) {
      s.first = UserDialogPageBack(s.first, step);
    } else if ((panel == kButtonsPanel && item == kButtonForward) || item == kWheelForward) {
      s.first = UserDialogPageForward(s.first, step, listing.total);
    } else if (panel == kButtonsPanel && item == kButtonFolder) {
      std::string chosen;
      // A result of 0 or a path that does not fit kDialogFolderText leaves the folder unchanged.
      if (quarnel::DllDlgFolderDlg(store::ScreenWindow(), ScreenMessageLine("msrcdlg3", 1).c_str(),
                                   platform::NativePath(s.folder).c_str(), &chosen) != 0 &&
          chosen.size() < static_cast<size_t>(kDialogFolderText))
        s.folder = chosen;
    } else if (panel == kButtonsPanel && item == kButtonCancel) {
      break;
    } else if (panel == kButtonsPanel && item == kButtonMacros && mode == kSearchWithMacro) {
      result = kSearchMacros;
      break;
    } else if (panel == kNamesPanel && item >= 1 &&
               item <= static_cast<int16_t>(listing.names.size())) {
      if (name != nullptr) {
        const std::string& chosen = listing.names[static_cast<size_t>(item - 1)];
        std::memcpy(name, chosen.data(), std::min<size_t>(chosen.size(), kDialogTextMax));
        name[std::min<size_t>(chosen.size(), kDialogTextMax)] = '\0';
      }
      result = kSearchChosen;
      break;
    }
  }
  // Reached on every way out of the loop, so a cancelled search keeps its folder and grid too.
  DialogFolderWrite(s);
  display::PanelOrigin(display::kOriginSet, origin);
  return result;
}

}  // namespace macros
