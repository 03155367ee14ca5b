// Check-sheet data sets as the user handles them.
#include "grading/checksheet/check_sheet_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "files/file_ops.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/grading_input.h"
#include "grading/grading_settings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"

namespace grading {

namespace {

// Creates, saves and loads check-sheet data sets, and runs the file-list screen on which a set is
// picked or named. CheckSheetFileRun works on the in-memory table that the kind selects; for kinds
// other than kSheetEasyOrder a new or loaded table is also written to the working copy, and save
// as starts by reading that copy back. CheckSheetFileName draws the list, waits for one event and
// draws again until the user chooses or cancels, handing name and title back in blank-filled
// buffers. Names are checked before they become a path, and a save goes through a scratch file
// that is then renamed.
constexpr int kListRows = 10;
constexpr int16_t kReadOnly = 1;  // FileOpen

// Panels of the file list.
enum : int16_t {
  kTitles = 1,
  kNames = 2,
  kTitleField = 3,
  kNameField = 4,
  kButtons = 5,
  kLabels = 20,
};
// The first three items of kButtons, in the order CheckSheetFileName passes their texts. The
// fourth has no name here: the last kButtons branch takes it and cancels.
enum : int16_t { kPageBack = 1, kPageOn = 2, kAccept = 3 };

struct ListedFile {
  std::string name, title;
};

// The data sets of the kind in the folder, by name; "$" names are the
// working copies and never listed.
std::vector<std::string> FilesOf(int16_t kind) {
  const std::string folder = CheckSheetFolder();
  const std::string extension = CheckSheetExtension(kind);
  const std::string pattern = files::FilePathMake(folder.c_str(), "*", extension.c_str());
  std::vector<std::string> names;
  char found[262] = {};
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t size = 0;
  // The first call passes 0 and the pattern, the later ones 27 and no pattern. A nonzero end stops
  // the loop before the body uses that round's result.
  for (files::DirSearchNext(0, pattern.c_str(), found, &attributes, &time, &date, &size, &end);
       end == 0; files::DirSearchNext(27, nullptr, found, &attributes, &time, &date, &size, &end)) {
    if ((attributes & 0x10) != 0) continue;
    const std::string file(found, strnlen(found, sizeof found));
    if (file.empty() || file[0] == '$') continue;
    // Cuts at the first dot or after 8 characters, whichever comes first: "JACKET2024.X" is listed
    // as "JACKET20". Without a dot find gives npos, and the 8 applies.
    names.push_back(file.substr(0, std::min<size_t>(file.find('.'), kSheetFileNameBytes)));
  }
  // Paging and item numbers count positions in this list, so the order has to be the same each
  // time the screen is drawn.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads just the title out of a data set, leaving the table in memory alone. A file that cannot be
// opened gives an empty title, so its name still appears in the list.
std::string TitleOf(int16_t kind, const std::string& name) {
  char path[store::kPathMax] = {};
  store::PathBuild(name.c_str(), CheckSheetFolder().c_str(), CheckSheetExtension(kind), path);
  int16_t handle = store::kNoFile, error = 0, status = 0;
  store::FileOpen(path, kReadOnly, &handle, &error);
  if (handle == store::kNoFile) return {};
  char title[kCheckTitleBytes] = {};
  store::FileReadRecord(handle, 0, 2, 1, kCheckTitleBytes, title, &status);
  store::FileClose(handle, &status);
  return SheetTrim(title, kCheckTitleBytes);
}

// The buffer needs bytes + 1 characters, as the terminator goes to buffer[bytes]. Longer text is
// cut; with bytes 8, "ABC" becomes "ABC" and five blanks.
void Fill(char* buffer, int bytes, const std::string& text) {
  std::memset(buffer, ' ', static_cast<size_t>(bytes));
  std::memcpy(buffer, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(bytes)));
  buffer[bytes] = '\0';
}

// Empty both when the panel cannot be read and when it reports no value, so callers cannot tell
// these from a blank field.
std::string FieldRead(int16_t panel, int width) {
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return {};
  return SheetTrim(text, width);
}

bool Exists(int16_t kind, const char* name) {
  return CheckSheetFileIo(kSheetTest, kind, CheckSheetFolder().c_str(), name,
                          CheckSheetTableOf(kind)) == 0;
}

// The box is headed with the same text that CheckSheetFileName uses as its screen title in save
// mode.
void Plain(const char* text) {
  store::Input().MessageBoxShow(text, SheetLines("ckfname1", 9)[1].c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

// Writes the table to a hidden name beside the file and moves it over the
// file, so that a failed write leaves the old file as it was.
int16_t SafeWrite(int16_t kind, const std::string& name) {
  const std::string folder = CheckSheetFolder();
  // The leading "$" keeps this file out of the list that FilesOf builds, should one be left
  // behind.
  const char* kScratch = "$$cksave";
  if (CheckSheetFileIo(kSheetWrite, kind, folder.c_str(), kScratch, CheckSheetTableOf(kind)) != 0)
    return 1;
  const std::string from = files::FilePathMake(folder.c_str(), kScratch, CheckSheetExtension(kind));
  const std::string to =
      files::FilePathMake(folder.c_str(), name.c_str(), CheckSheetExtension(kind));
  if (platform::FileRename(platform::NativePath(from), platform::NativePath(to), true) != 0) {
    int16_t status = 0;
    // The scratch file is of no use once the rename has failed. The status of the delete is not
    // passed on, since the answer is 1 either way.
    store::FileDelete(from.c_str(), &status);
    return 1;
  }
  // Comes after the rename, so that the folder is flushed with the file under its final name.
  platform::FolderFlush(platform::NativePath(folder));
  return 0;
}

}  // namespace

std::string CheckSheetFolder() { return GradingSheetFolder(); }

// CheckSheetFileRun asks for this name only when the kind has a working copy.
const char* CheckSheetWorkName(int16_t kind) { return kind == kSheetEasyOrder ? "" : "$$temp"; }

// The kinds other than kSheetEasyOrder share one table, so loading a sheet of one of them replaces
// what another had in memory.
int16_t CheckSheetTableOf(int16_t kind) {
  return kind == kSheetEasyOrder ? kEasyOrderSheet : kGradingSheet;
}

bool CheckSheetNameAllowed(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A single dot inside a name passes: "A.B" is allowed, "A..B" is not.
  if (name.find("..") != std::string::npos) return false;
  // Where char is signed, letters above 0x7F are negative; without the cast they would count as
  // control characters and be refused.
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

int16_t CheckSheetFileRun(int16_t mode, int16_t kind) {
  const int16_t which = CheckSheetTableOf(kind);
  const std::string folder = CheckSheetFolder();
  const bool working = kind != kSheetEasyOrder;
  switch (mode) {
    case kSheetNew: {
      CheckSheetClear(which);
      const std::string title = SheetLines("ckexinp1")[0];
      // At most 5 characters are copied, and the rest of the title stays as CheckSheetClear left
      // it.
      std::memcpy(CheckSheet(which).title, title.data(), std::min<size_t>(title.size(), 5));
      if (!working) return 0;
      return CheckSheetFileIo(kSheetWrite, kind, folder.c_str(), CheckSheetWorkName(kind), which);
    }
    case kSheetSaveAs: {
      // The table is shared between kinds, so the sheet to be saved is first fetched from its own
      // working copy.
      if (working)
        CheckSheetFileIo(kSheetRead, kind, folder.c_str(), CheckSheetWorkName(kind), which);
      char name[kSheetFileNameBytes + 1], title[kCheckTitleBytes + 1];
      Fill(name, kSheetFileNameBytes, "");
      Fill(title, kCheckTitleBytes, "");
      // Shown again, the screen keeps what was typed.
      for (;;) {
        if (CheckSheetFileName(kNameForSave, kind, name, title) != 0) return 0;
        const std::string typed = SheetTrim(name, kSheetFileNameBytes);
        if (!CheckSheetNameAllowed(typed)) {
          Plain(SheetLines("ckfname7", 42)[0].c_str());
          continue;
        }
        // The question must come before SafeWrite, which replaces an existing file. Any answer but
        // OK returns to the name screen.
        if (Exists(kind, typed.c_str())) {
          const std::vector<std::string> box = SheetLines("ckfile1", 42);
          const int answer = store::Input().MessageBoxShow(
              box[0].c_str(), box[1].c_str(),
              platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION);
          if (answer != platform::ui::IDOK) continue;
        }
        // Set only once the name is settled, so that cancelling leaves the table's title alone,
        // and before SafeWrite, which writes the title with the table.
        std::memcpy(CheckSheet(which).title, title, kCheckTitleBytes);
        if (SafeWrite(kind, typed) == 0) return 0;
        Plain(SheetLines("ckfname7", 42)[1].c_str());
        return 1;
      }
    }
    case kSheetLoad: {
      char name[kSheetFileNameBytes + 1], title[kCheckTitleBytes + 1];
      Fill(name, kSheetFileNameBytes, "");
      Fill(title, kCheckTitleBytes, "");
      if (CheckSheetFileName(kNameForLoad, kind, name, title) != 0) return 1;
      const std::string chosen = SheetTrim(name, kSheetFileNameBytes);
      // The accept button of the load screen answers 0 with a blank name; trimmed, it is empty and
      // refused here.
      if (!CheckSheetNameAllowed(chosen)) return 1;
      if (CheckSheetFileIo(kSheetRead, kind, folder.c_str(), chosen.c_str(), which) != 0) return 1;
      if (!working) return 0;
      // Later commands start from the working copy, so it has to be replaced by the sheet just
      // loaded.
      return CheckSheetFileIo(kSheetWrite, kind, folder.c_str(), CheckSheetWorkName(kind), which);
    }
    default: return 0;
  }
}

// Name and title are read on entry and written only when the answer is 0; after a cancel the
// caller's buffers are unchanged.
int16_t CheckSheetFileName(int16_t mode, int16_t kind, char* name, char* title) {
  const bool save = mode == kNameForSave;
  const std::vector<std::string> heads = SheetLines("ckfname1", 9);
  const std::string screenTitle = heads[save ? 1 : 0];
  std::string titleField = SheetTrim(title, kCheckTitleBytes),
              nameField = SheetTrim(name, kSheetFileNameBytes);
  // The first file number shown by the list (paging).
  int16_t first = 1;
  for (;;) {
    // The folder is read again on each round, so files that came or went meanwhile show up at the
    // next redraw.
    const std::vector<std::string> all = FilesOf(kind);
    const int total = static_cast<int>(all.size());
    std::vector<ListedFile> shown;
    // Numbers are 1-based and the last page may be short: with 23 files and first 21, files 21 to
    // 23 are shown. Titles are read for the shown files alone, as each one means opening a file.
    for (int k = first; k <= std::min(total, first + kListRows - 1); ++k)
      shown.push_back(
          {all[static_cast<size_t>(k - 1)], TitleOf(kind, all[static_cast<size_t>(k - 1)])});
    // The dialog: buttons, heads, the list, and in save mode the two fields.
    constexpr int16_t kCell = 12, kRow = 26;
    const int16_t rows = save ? 17 : 14;
    display::PanelsReset(kPanelsStart);
    display::PanelPlace(1, 0, 0, 30 * kCell, static_cast<int16_t>(rows * kRow), screenTitle.c_str(),
                        static_cast<int16_t>(screenTitle.size()), 2, 3);
    const std::vector<std::string> pages = SheetLines("ckfname4"), okCancel = SheetLines("cksize7");
    SheetItems(kButtons, display::kPanelButton, 1, 1, -7, 6,
               {pages[1], pages[2], okCancel[0], okCancel[1]});
    SheetLabel(kLabels, 2, 1, SheetLines("ckfname2")[0]);
    SheetLabel(kLabels, 2, 15, SheetLines("ckfname3")[0]);
    if (!shown.empty()) {
      std::vector<std::string> titles, names;
      for (const ListedFile& f : shown) {
        titles.push_back(f.title.empty() ? std::string(" ") : f.title);
        names.push_back(f.name);
      }
      SheetItems(kTitles, display::kPanelButton, 3, 1, 1, 12, titles);
      SheetItems(kNames, display::kPanelButton, 3, 15, 1, 8, names);
    }
    if (save) {
      SheetLabel(kLabels, 14, 1, SheetLines("ckfname6")[0]);
      char t[kCheckTitleBytes + 1], n[kSheetFileNameBytes + 1];
      Fill(t, kCheckTitleBytes, titleField);
      Fill(n, kSheetFileNameBytes, nameField);
      display::PanelLayoutSet(15, 1, 0, 1, 15, 7);
      display::PanelTextsDefine(kTitleField, 1, kCheckTitleBytes, t);
      display::PanelLayoutSet(15, 15, 0, 1, 15, 7);
      display::PanelTextsDefine(kNameField, 1, kSheetFileNameBytes, n);
    }
    display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    // An entered value means nothing on this screen; it is dropped and the panels are drawn anew.
    if (!store::ValueIsEmpty(value)) {
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    // Read before any branch below, because each redraw rebuilds the fields from these two
    // strings. Otherwise typed text would be lost when paging.
    if (save) {
      titleField = FieldRead(kTitleField, kCheckTitleBytes);
      nameField = FieldRead(kNameField, kSheetFileNameBytes);
    }
    if (panel == kViewsRedraw || panel == kFieldsChanged || panel == kTitleField ||
        panel == kNameField)
      continue;
    // Panel 0 cancels with item 0 or with an escape; any other item there is ignored.
    if (panel == 0 && item != 0 && !display::PanelsWaitEscaped(panel, item)) continue;
    if (panel == 0 || display::PanelsWaitEscaped(panel, item)) {
      display::PanelsReset(kPanelsStart);
      return 1;
    }
    if (panel == kTitles || panel == kNames) {
      if (item < 1 || item > static_cast<int>(shown.size())) continue;
      const ListedFile& f = shown[static_cast<size_t>(item - 1)];
      // Loading takes the clicked file at once. Saving only copies it into the fields, where it
      // can still be edited before it is accepted.
      if (!save) {
        Fill(name, kSheetFileNameBytes, f.name);
        Fill(title, kCheckTitleBytes, f.title);
        display::PanelsReset(kPanelsStart);
        return 0;
      }
      titleField = f.title;
      nameField = f.name;
      continue;
    }
    if ((panel == kButtons && item == kPageBack) || panel == kWheelBack) {
      // Stops at the first page: from 21 to 11 to 1, then stays at 1.
      first = static_cast<int16_t>(std::max(1, first - kListRows));
      continue;
    }
    if ((panel == kButtons && item == kPageOn) || panel == kWheelOn) {
      // Moves on only if the next page has a file: with 20 files, 11 stays because 21 is past the
      // end; with 21 files it moves to 21.
      if (first + kListRows <= total) first = static_cast<int16_t>(first + kListRows);
      continue;
    }
    if (panel == kButtons && item == kAccept) {
      Fill(title, kCheckTitleBytes, save ? titleField : std::string());
      Fill(name, kSheetFileNameBytes, save ? nameField : std::string());
      display::PanelsReset(kPanelsStart);
      return 0;
    }
    if (panel == kButtons) {
      display::PanelsReset(kPanelsStart);
      return 1;
    }
  }
}

}  // namespace grading
