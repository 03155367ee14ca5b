// Menu page 10: starting, saving and ending the macro facility, choosing
// macro files, and dispatching the page's commands.
#include "macros/record/macro_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "macros/commands/macro_cmd_set.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_element_names.h"
#include "macros/record/macro_file.h"
#include "macros/commands/macro_lists.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "macros/dialogs/macro_user_dialog.h"
#include "macros/dialogs/user_dialog_search.h"
#include "macros/dialogs/user_dialog_symbols.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

namespace fs = std::filesystem;

// Carries out the commands of the macro page. MacroMenuRun refuses commands that need an open
// macro when there is none, then dispatches by group. The start commands let MacroFileChoose leave
// a name and folder in MacroState(), prepare the buffers, put the choice back and read the file;
// MacroSaveClose writes the macro and ends the facility through MacroFacilityEnd. The state record
// is shared by these steps, so its order of changes matters. The handle below carries the latest
// result from one command to a later assignment.
store::ValueHandle lastResult{};

constexpr int kListRows = 18;
// The modes of the parameter files and of the view redraw used here.
constexpr int16_t kParRead = 1;
constexpr int16_t kParWrite = 2;
constexpr int16_t kRedrawWhole = 1;
constexpr int kListFilesMax = 1000;
// Width of one text field, both in the texts handed to the dialogs and in the folder record of the
// parameter file.
constexpr int kSlot = 80;

// These are the group numbers MacroMenuRun receives and switches on, so a value cannot be changed
// here alone. Groups without a case of their own go on to MacroCommandGroupsRun.
enum MacroMenuGroup : int16_t {
  kGroupStart = 1,
  kGroupSave = 2,
  kGroupFormula = 3,
  kGroupLists = 4,
  kGroupLabels = 5,
  kGroupCall = 8,
  kGroupMeasure = 9,
  kGroupAssign = 10,
  kGroupElementNames = 18,
  kGroupChain = 21,
};

void StateName(const std::string& name) {
  // Clearing first keeps the tail of a longer old name from showing behind a shorter one, and the
  // copy stops one byte early so that the last byte stays zero. A name that is too long is cut.
  std::memset(store::MacroState().name, 0, sizeof store::MacroState().name);
  std::memcpy(store::MacroState().name, name.data(),
              std::min(name.size(), sizeof store::MacroState().name - 1));
}
void StateTitleClear() {
  std::memset(store::MacroState().title, 0, sizeof store::MacroState().title);
}
void StateFolder(const std::string& folder) {
  std::memset(store::MacroState().folder, 0, sizeof store::MacroState().folder);
  std::memcpy(store::MacroState().folder, folder.data(),
              std::min(folder.size(), sizeof store::MacroState().folder - 1));
}
std::string Folder() {
  return std::string(store::MacroState().folder,
                     strnlen(store::MacroState().folder, sizeof store::MacroState().folder));
}
std::string Name() {
  return std::string(store::MacroState().name,
                     strnlen(store::MacroState().name, sizeof store::MacroState().name));
}

std::string WorkFolder() {
  const std::string w = platform::WorkFolder();
  return w.empty() ? "." : w;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as not existing instead of
  // throwing.
  return fs::is_regular_file(path, ec);
}

void Tell(const std::string& text) { store::NoticeTell(text.c_str()); }

// Shows the pane and makes room for it at the bottom of the drawing area
// (six text lines), or hides it and gives the room back; the views are
// arranged in the area left.
void PaneShow(bool shown) {
  display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const float h = m.cellHeight;
  // The fraction is dropped: a cell height of 16.5 gives 99. Hiding computes the room anew, so the
  // area returns to its old size only if the cell height has not changed in between.
  const int16_t room = static_cast<int16_t>(6 * h);
  // The flag is compared first, so a repeated call neither takes the room twice nor gives it back
  // twice.
  if (shown && store::MacroState().paneShown == 0) {
    // The pane is laid out from the full drawing area, so this must come before drawBottom is
    // moved up.
    MacroPaneLayoutSet({0, m.drawTop, m.clientWidth, m.drawBottom}, h, m.characterWidth);
    m.drawBottom = static_cast<int16_t>(m.drawBottom - room);
    store::MacroState().paneShown = 1;
    display::ViewLayoutArrange(1);
    display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
  } else if (!shown && store::MacroState().paneShown != 0) {
    m.drawBottom = static_cast<int16_t>(m.drawBottom + room);
    store::MacroState().paneShown = 0;
    display::ViewLayoutArrange(1);
    display::ViewRedraw(kRedrawWhole, 0, nullptr, 0.0f);
  }
}

}  // namespace

void MacroLastResultSet(store::ValueHandle value) { lastResult = value; }
store::ValueHandle MacroLastResult() { return lastResult; }

std::string MacroFolderRead() {
  char path[store::kPathMax] = {};
  store::PathBuild("$dlgdir", WorkFolder().c_str(), ".par", path);
  char folder[kSlot] = {};
  int16_t grid[3] = {};
  // The save command writes the folder without the chooser's grid: both
  // layouts are read, and the folder survives either way.
  if (store::ParFileReadWrite(kParRead, path, nullptr, 0, folder, 1, kSlot, grid, 3) != 0 &&
      store::ParFileReadWrite(kParRead, path, nullptr, 0, folder, 1, kSlot, nullptr, 0) != 0)
    return WorkFolder();
  // Forces an end to a record that fills its whole slot. Trailing blanks are then dropped, and a
  // record with nothing left falls back to the work folder.
  folder[kSlot - 1] = 0;
  std::string f(folder, strnlen(folder, kSlot));
  while (!f.empty() && f.back() == ' ') f.pop_back();
  return f.empty() ? WorkFolder() : f;
}

void MacroFolderWrite(const std::string& folder) {
  char path[store::kPathMax] = {};
  store::PathBuild("$dlgdir", WorkFolder().c_str(), ".par", path);
  char record[kSlot] = {};
  // At most 79 bytes are copied into the zeroed record, so a longer folder is cut and the last
  // byte remains zero.
  std::memcpy(record, folder.data(), std::min(folder.size(), static_cast<size_t>(kSlot - 1)));
  store::ParFileReadWrite(kParWrite, path, nullptr, 0, record, 1, kSlot, nullptr, 0);
}

std::vector<std::string> MacroEditorCommand(const std::string& path) {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    // VISUAL is asked before EDITOR. A variable that is unset, empty or splits into no words
    // passes the turn on, and an empty result tells MacroNotepadOpen to use the system's opener.
    if (value == nullptr || *value == 0) continue;
    std::vector<std::string> argv = platform::CommandLineSplit(value);
    if (argv.empty()) continue;
    // The path is added as an argument of its own after the splitting, so blanks in it do not
    // break it up.
    argv.push_back(path);
    return argv;
  }
  return {};
}

std::vector<std::string> MacroFileListRows(const std::string& folder, const std::string& pattern,
                                           int first, int* total) {
  struct Entry {
    std::string name, title;
    std::tm date{};
  };
  std::vector<Entry> files;
  std::error_code ec;
  int looked = 0;
  // A folder that cannot be read gives no rows, and an error on the way ends the search with the
  // files found so far.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // The limit counts entries of whatever kind, not just macro files, so a crowded folder may
    // show fewer macros than it holds.
    if (++looked > kListFilesMax) break;
    const fs::path p = it->path();
    if (p.extension() != ".mac") continue;
    const std::string stem = p.stem().string();
    // Temporary macros are kept out of the list.
    if (stem.rfind("$$temp", 0) == 0) continue;
    // The pattern is a plain beginning of the name: "ab" finds "abc" but not "cab", and an empty
    // pattern finds all.
    if (!pattern.empty() && stem.rfind(pattern, 0) != 0) continue;
    Entry e;
    e.name = stem.substr(0, 16);
    if (std::FILE* f = std::fopen(p.string().c_str(), "rb")) {
      char head[1000] = {};
      if (std::fgets(head, sizeof head, f)) {
        std::string h(head);
        while (!h.empty() && (h.back() == '\n' || h.back() == '\r')) h.pop_back();
        const size_t close = h.find(']');
        // The title is what follows the first "]" of the head line: "<<COMMAND>>[bolt]Bolt circle"
        // gives "Bolt circle". A file that cannot be opened is still listed, with an empty title.
        if (close != std::string::npos) e.title = h.substr(close + 1, 50);
      }
      std::fclose(f);
    }
    const auto when = fs::last_write_time(p, ec);
    // File times run on a clock of their own whose zero point may differ from the system clock's,
    // so the time is carried over as a distance from now.
    const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
        when - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
    const std::time_t t = std::chrono::system_clock::to_time_t(sys);
    // The structure is copied because localtime returns storage that its next call overwrites.
    if (const std::tm* tm = std::localtime(&t)) e.date = *tm;
    files.push_back(e);
  }
  // Sorting comes before numbering, so that a file keeps its number from page to page while the
  // folder is unchanged.
  std::sort(files.begin(), files.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  // The total counts the matching files, not the rows of this page; MacroFileChoose needs it to
  // know whether a further page exists.
  if (total) *total = static_cast<int>(files.size());
  std::vector<std::string> rows;
  // first counts from 1. With 30 files and first 19 the page holds the 12 rows 19 to 30.
  for (int i = std::max(1, first); i <= static_cast<int>(files.size()) && rows.size() < kListRows;
       ++i) {
    const Entry& e = files[static_cast<size_t>(i - 1)];
    char row[200];
    // The number and two blanks fill six columns, so the name begins at offset 6. MacroFileChoose
    // cuts the name out of the row there; the two must be changed together.
    std::snprintf(row, sizeof row, "%4d  %s  %s %4d/%2d/%2d", i, e.name.c_str(), e.title.c_str(),
                  e.date.tm_year + 1900, e.date.tm_mon + 1, e.date.tm_mday);
    rows.emplace_back(row);
  }
  return rows;
}

int16_t MacroFileChoose(int16_t mode) {
  std::string folder = MacroFolderRead();
  StateFolder(folder);
  if (mode == kPlayDialogChosen) {
    // The dialogs that have a macro of their name; the extra button goes on
    // to the list of the macro files.
    char chosen[kDialogTextMax + 1] = {};
    const int16_t answer = UserDialogSearch(kSearchWithMacro, chosen);
    // The folder is read again after the search, so that a folder stored meanwhile takes effect.
    folder = MacroFolderRead();
    StateFolder(folder);
    if (answer == kSearchChosen) {
      StateName(chosen);
      return 0;
    }
    if (answer != kSearchMacros) return 1;
  }
  std::string pattern;
  std::string name;
  if (MacroPromptText(MacroMessage("mafnam2").c_str(), name) != kPromptTyped) return 1;
  if (!name.empty()) {
    const std::string path = MacroFilePath(folder.c_str(), name.c_str());
    // A typed name whose file exists is taken at once, without the list. A name with a "/" is not
    // taken this way; like an unknown name it leads to the message, where OK goes on to the
    // unfiltered list.
    if (name.find('/') == std::string::npos && FileExists(path)) {
      StateName(name);
      return 0;
    }
    char text[400];
    const std::string format = MacroMessage("masrcvmc1");
    if (messages::MessageFormat(text, sizeof text, format.c_str(), "s", path.c_str()) != 0)
      std::snprintf(text, sizeof text, "%s", path.c_str());
    const int answer = store::Input().MessageBoxShow(text, MacroMessage("masrcvmc1", 2).c_str(),
                                                     1 /* OK and Cancel */);
    if (answer != 1) return 1;
  } else {
    if (MacroPromptText(MacroMessage("mafnam4").c_str(), pattern) == kPromptAbandoned) return 1;
  }
  int first = 1;
  // The count bounds the number of times the dialog can come back; when it runs out the choice
  // counts as abandoned.
  for (int guard = 0; guard < 10000; ++guard) {
    int total = 0;
    const std::vector<std::string> rows = MacroFileListRows(folder, pattern, first, &total);
    char texts[kListRows * kSlot];
    std::memset(texts, ' ', sizeof texts);
    for (int r = 0; r < kListRows; ++r) {
      // The dialog gets a fixed number of rows, so those past the end are filled with a marker,
      // and an answer on one of them just shows the page again.
      const std::string row =
          r < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(r)] : "$$ ";
      std::memcpy(texts + r * kSlot, row.data(), std::min(row.size(), static_cast<size_t>(kSlot)));
    }
    int16_t choices[4] = {};
    const int16_t answer =
        display::PanelDialogRun("mac$file", 0, 1, texts, 2, nullptr, 0, choices, {kListRows, 0, 4});
    if (answer >= 1 && answer <= kListRows) {
      if (answer > static_cast<int>(rows.size())) continue;
      const std::string& row = rows[static_cast<size_t>(answer - 1)];
      std::string chosen = row.size() > 6 ? row.substr(6) : "";
      // From "   7  bolt  Bolt circle" the first step leaves "bolt  Bolt circle", and the cut at
      // the first blank leaves "bolt".
      chosen = chosen.substr(0, chosen.find(' ')).substr(0, 16);
      StateName(chosen);
      return 0;
    }
    switch (answer) {
      // Paging back stops at the first file: from 19 to 1, and from 1 again to 1.
      case 20: first = std::max(1, first - kListRows); break;
      case 21:
        // Paging on needs at least one file beyond the page: with first 1, a total of 18 stays and
        // a total of 19 moves to 19.
        if (first + kListRows <= total) first += kListRows;
        break;
      case 23: {
        std::string chosen;
        // Leaving the folder chooser without a folder abandons the whole choice, unlike in
        // MacroSaveClose, where the form comes back.
        if (quarnel::DllDlgFolderDlg(0, MacroMessage("masrcvmc2").c_str(), folder.c_str(),
                                     &chosen) == 0)
          return 1;
        folder = chosen;
        StateFolder(folder);
        MacroFolderWrite(folder);
        // The numbering starts anew in another folder, while the pattern typed before stays in
        // force.
        first = 1;
        break;
      }
      case 24: store::NotAvailableTell(); return 1;
      default: return 1;
    }
  }
  return 1;
}

void MacroFacilityEnd() {
  // Without an open macro nothing happens, so a failed start may call this without asking first.
  if (store::MacroState().mode != store::kMacroOn) return;
  MacroElementNamesHide();
  // The room at the bottom is given back while the macro's data still exists, before the buffers
  // are freed.
  PaneShow(false);
  MacroBuffersFree();
  MacroTempFileClose();
  store::Input().PromptShow("", 0, 0);
}

int16_t MacroRecordNew() {
  if (store::MacroState().mode == store::kMacroOn) return 0;
  StateName("");
  StateTitleClear();
  store::MacroState().loaded = 0;
  MacroBuffersInit();
  StateFolder(MacroFolderRead());
  MacroTempFileOpen(".");
  store::MacroState().freshLine = 1;
  // A new macro starts with one empty line to record into. MacroFileText passes over empty lines,
  // so it does not reach the file.
  Macro().lineCount = 1;
  PaneShow(false);
  store::MacroState().pickLabels = store::MacroState().digLabels = 1;
  Tell(MacroMessage("marec1"));
  return 0;
}

int16_t MacroOpenForEdit(int16_t mode) {
  if (store::MacroState().mode == store::kMacroOn) return 1;
  store::MacroState().loaded = 1;
  StateName("");
  StateTitleClear();
  std::string folder;
  if (mode == kOpenChosen) {
    if (MacroFileChoose(kPlayChosen) != 0) return 1;
    // The choice is copied out before MacroBuffersInit and put back after it, so that it holds
    // whatever that call does to the state record.
    const std::string name = Name();
    folder = Folder();
    MacroBuffersInit();
    StateName(name);
    StateFolder(folder);
    // Reading is armed for this one call and disarmed straight after, before the result is looked
    // at, so a failure does not leave it armed.
    MacroFileLoadArm(true);
    const int16_t r = MacroFileRead(folder.c_str(), name.c_str());
    MacroFileLoadArm(false);
    if (r != 0) return 1;
    MacroTempFileOpen(WorkFolder().c_str());
  } else {
    MacroBuffersInit();
    folder = WorkFolder();
    StateName(kMacroTempName);
    StateFolder(folder);
    MacroFileLoadArm(true);
    const int16_t r = MacroFileRead(folder.c_str(), kMacroTempName);
    MacroFileLoadArm(false);
    if (r != 0) {
      Tell(MacroMessage("macont1"));
      return 1;
    }
    // This must follow the read: opening empties the very file just loaded. From here until the
    // next temporary write the lines exist in memory alone.
    MacroTempFileOpen(folder.c_str());
  }
  // A file without command lines still gives one line to edit.
  if (Macro().lineCount == 0) Macro().lineCount = 1;
  PaneShow(true);
  store::MacroState().pickLabels = store::MacroState().digLabels = 1;
  MacroPaneButtons(kButtonsDraw, nullptr, nullptr);
  MacroPaneScrollBarDraw(0);
  MacroPaneRedraw();
  return 0;
}

int16_t MacroPlayStart(int16_t mode) {
  if (store::MacroState().mode == store::kMacroOn) return 1;
  std::string name, folder;
  // In other modes no question is asked, and the name and folder already in the state are played.
  if (mode == kPlayChosen || mode == kPlayDialogChosen) {
    if (MacroFileChoose(mode) != 0) return 1;
  }
  name = Name();
  folder = Folder();
  MacroBuffersInit();
  store::MacroState().loaded = 1;
  StateName(name);
  StateFolder(folder);
  MacroFileLoadArm(true);
  const int16_t r = MacroFileRead(folder.c_str(), name.c_str());
  MacroFileLoadArm(false);
  if (r != 0) {
    MacroFacilityEnd();
    return 1;
  }
  if (Macro().lineCount == 0) Macro().lineCount = 1;
  // The playing state is set before the views are rearranged, since MacroViewsRedrawn leaves the
  // pane undrawn in that state.
  store::MacroState().runState = store::kMacroPlaying;
  PaneShow(false);
  if (MacroLevelLineCount() > 0) {
    // Lines count from 0 here, so a macro of 12 lines stops at 11.
    store::MacroState().stopLine = static_cast<int16_t>(MacroLevelLineCount() - 1);
    store::MacroState().digLabels = store::MacroState().pickLabels = 0;
    // The scalars are offered for editing before the first line runs. An answer other than 0 ends
    // the facility and is passed back as it is, so a caller must not expect 1 as the sole sign of
    // failure.
    const int16_t answer = MacroListTableEdit(kTableScal);
    if (answer != 0) {
      MacroFacilityEnd();
      return answer;
    }
    return 0;
  }
  return 1;
}

// Returns 0 when saved and 3 when the question about an existing file ends the command. A 1 comes
// both when the form is left with the macro still open and when the macro is ended unsaved, so a
// caller has to look at the mode to tell these apart.
int16_t MacroSaveClose() {
  if (store::MacroState().mode != store::kMacroOn) return 1;
  std::string folder = MacroFolderRead();
  // The temporary name is not offered, so a continued recording has to be given a name before it
  // can be saved.
  std::string name = Name() == kMacroTempName ? "" : Name();
  std::string title(store::MacroState().title,
                    strnlen(store::MacroState().title, sizeof store::MacroState().title));
  const int16_t runBefore = store::MacroState().runState;
  const int16_t paneBefore = store::MacroState().paneShown;
  int16_t result = 1;
  for (int guard = 0; guard < 1000; ++guard) {
    char texts[3 * kSlot];
    std::memset(texts, ' ', sizeof texts);
    std::memcpy(texts, name.data(), std::min(name.size(), static_cast<size_t>(kSlot)));
    std::memcpy(texts + kSlot, folder.data(), std::min(folder.size(), static_cast<size_t>(kSlot)));
    std::memcpy(texts + 2 * kSlot, title.data(),
                std::min(title.size(), static_cast<size_t>(kSlot)));
    store::MacroState().runState = store::kMacroSuspended;
    // The flag is set directly rather than through PaneShow: MacroViewsRedrawn then leaves the
    // pane undrawn while the form is up, and the drawing area keeps its size. Both values are put
    // back as soon as the form closes.
    store::MacroState().paneShown = 0;
    int16_t choices[2] = {};
    int16_t answer =
        display::PanelDialogRun("mac$msav", 0, 1, texts, 2, nullptr, 0, choices, {3, 0, 2});
    store::MacroState().runState = runBefore;
    store::MacroState().paneShown = paneBefore;
    // The Escape key leaves the form as the back button does.
    if (answer == 0 && display::PanelDialogEndedByEscape()) answer = 1;
    // Takes one field out of the blank-padded texts: at most n characters, cut at a zero, with
    // blanks removed at both ends. The limits passed in leave room for the closing zero in the
    // state record.
    auto slot = [&](int k, size_t n) {
      std::string s(texts + k * kSlot, n);
      s = s.substr(0, s.find('\0'));
      while (!s.empty() && s.back() == ' ') s.pop_back();
      while (!s.empty() && s.front() == ' ') s.erase(0, 1);
      return s;
    };
    // The fields are taken over before the answer is judged, so that each return to the form shows
    // what was typed.
    name = slot(0, store::kMacroNameBytes - 1);
    folder = slot(1, store::kMacroFolderBytes - 1);
    title = slot(2, store::kMacroTitleBytes - 1);
    if (answer == 1) return 1;
    if (answer == 3) {
      result = 1;
      break;
    }
    if (answer == 4) {
      std::string chosen;
      // Leaving the chooser without a folder keeps the one in the form.
      if (quarnel::DllDlgFolderDlg(0, MacroMessage("mamsav2").c_str(), folder.c_str(), &chosen) !=
          0)
        folder = chosen;
      continue;
    }
    if (answer != 0 && answer != 2) return 1;
    // An empty name or folder brings the form back without a message.
    if (name.empty() || folder.empty()) continue;
    // A name with a separator would write outside the chosen folder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos) {
      Tell(MacroMessage("mamsav3"));
      continue;
    }
    const std::string path = MacroFilePath(folder.c_str(), name.c_str());
    if (FileExists(path)) {
      // The question is the save command's own, like its form: suspended,
      // so that its answer is not recorded into the macro being saved.
      store::MacroState().runState = store::kMacroSuspended;
      const int16_t over =
          display::PanelDialogRun("sys$fund", 0, 1, nullptr, 0, nullptr, 0, choices, {0, 0, 2});
      store::MacroState().runState = runBefore;
      // Answer 1 ends the facility without writing, 2 returns to the form, and another answer goes
      // on to write over the file.
      if (over == 1) {
        result = 3;
        break;
      }
      if (over == 2) continue;
    }
    StateName(name);
    // The title must be in the state before the write, because MacroFileText takes it from there
    // and not from an argument.
    std::memset(store::MacroState().title, 0, sizeof store::MacroState().title);
    std::memcpy(store::MacroState().title, title.data(),
                std::min(title.size(), sizeof store::MacroState().title - 1));
    // After a failed write the macro stays open and the form returns, so another name or folder
    // can be tried.
    if (MacroFileWrite(kMacroFileCreate, folder.c_str(), name.c_str()) != 0) {
      Tell(MacroMessage("mamsav4"));
      continue;
    }
    const std::string format = MacroMessage("mamsav1");
    char text[400];
    if (messages::MessageFormat(text, sizeof text, format.c_str(), "s", path.c_str()) != 0)
      std::snprintf(text, sizeof text, "%s", path.c_str());
    store::Input().MessageBoxShow(text, MacroMessage("mamsav1", 1).c_str(), 0);
    // The folder is remembered for the next choice only once a file has been written there.
    MacroFolderWrite(folder);
    result = 0;
    break;
  }
  MacroFacilityEnd();
  return result;
}

int16_t MacroNotepadOpen() {
  if (store::MacroState().mode == store::kMacroOn) return 1;
  if (MacroFileChoose(kPlayChosen) != 0) return 1;
  const std::string path = MacroFilePath(Folder().c_str(), Name().c_str());
  std::vector<std::string> argv = MacroEditorCommand(path);
  int r = 0;
  if (argv.empty()) {
    r = platform::ShellOpen(path);
  } else {
    platform::ProcessHandle h = 0;
    r = platform::ProcessStart(argv, "", &h);
    // The editor runs on its own and is not waited for, so the handle is given up at once.
    if (r == 0) platform::ProcessClose(h);
  }
  if (r != 0) Tell(MacroMessage("manote1"));
  return r == 0 ? 0 : 1;
}

bool MacroCommandRecorded(int16_t page, int16_t group, int16_t item) {
  if (page == 9) return false;
  if (page != 10) return true;
  // Commands that steer the macro itself are kept out of it. On page 10, item 8 of group 9 is
  // recorded while item 9, which runs to a stop line, is not; item 5 of group 4, which empties the
  // held values, is left out as well.
  return !(group == kGroupStart || group == kGroupSave || group == kGroupLabels ||
           (group == kGroupMeasure && item == 9) || (group == kGroupLists && item == 5));
}

bool MacroMenuStepsRun(int16_t group, int16_t item) {
  // While a macro is open the steps run for each group. Without one they run for the start group
  // and four items of group 15; MacroMenuRun uses the same answer to decide which commands to
  // refuse.
  return store::MacroState().mode == store::kMacroOn || group == kGroupStart ||
         (group == 15 && (item == 1 || item == 2 || item == 3 || item == 18));
}

bool MacroMenuStepsUnseen(int16_t group, int16_t item) {
  // The first case holds only during recording, the second at any time.
  return (group == kGroupAssign && item == 2 && store::MacroRecordingNow()) ||
         (group == kGroupLists && item == 6);
}

void MacroPaneToggle() {
  if (store::MacroState().mode != store::kMacroOn) return;
  PaneShow(store::MacroState().paneShown == 0);
}

void MacroViewsRedrawn() {
  if (store::MacroState().mode != store::kMacroOn) return;
  MacroSymbolLabelDraw(kLabelsAll, {}, 0, -1);
  // The symbol labels are drawn in each run state, but the pane is left alone during playing even
  // when it counts as shown.
  if (store::MacroState().paneShown != 0 && store::MacroState().runState != store::kMacroPlaying) {
    MacroPaneButtons(kButtonsDraw, nullptr, nullptr);
    MacroPaneScrollBarDraw(0);
    MacroPaneRedraw();
  }
}

// Commands handled here return 1 whether or not they succeeded, so the result says nothing about
// their outcome; other groups return what MacroCommandGroupsRun gives.
int16_t MacroMenuRun(int16_t group, int16_t item, const store::ValueHandle* values, int16_t count) {
  store::MacroStateRecord& s = store::MacroState();
  // A missing value reads as an empty handle, so the cases need not check count or a null list
  // themselves.
  auto value = [&](int i) { return i < count && values ? values[i] : store::ValueHandle{}; };
  // The commands that work on an open macro say so when none is open.
  // Those made for macros (points, constructions, symbols, matching points,
  // pick-position moves, text slots) take their inputs only while a macro
  // is open, as their steps are not run otherwise: without one they could
  // do nothing at all. The text display switches work without a macro.
  const bool macroInputs =
      !MacroMenuStepsRun(group, item) &&
      (group == kGroupLists || group == kGroupPoints || group == kGroupConstruct ||
       group == kGroupSymbols || group == kGroupMatch || group == kGroupPickMove ||
       (group == kGroupTextSlots && item != 21 && item != 22));
  // With no macro open, item 1 of the lists group makes macroInputs true and is refused, while
  // item 1 of the start group passes, since opening a macro is its purpose. Item 10 of that group
  // suspends a macro and so needs one.
  const bool onOpenMacro = macroInputs || group == kGroupSave || group == kGroupFormula ||
                           group == kGroupLabels || group == kGroupCall || group == kGroupMeasure ||
                           group == kGroupAssign || group == kGroupChain ||
                           group == kGroupCombination || (group == kGroupStart && item == 10);
  if (onOpenMacro && s.mode != store::kMacroOn) {
    Tell(MacroMessage("maoff1"));
    return 1;
  }
  switch (group) {
    case kGroupStart:
      switch (item) {
        case 0: MacroRecordNew(); return 1;
        case 1: MacroOpenForEdit(kOpenChosen); return 1;
        case 2: MacroPlayStart(kPlayChosen); return 1;
        case 3: MacroOpenForEdit(kOpenTemp); return 1;
        case 4: MacroNotepadOpen(); return 1;
        case 5: MacroPlayStart(kPlayDialogChosen); return 1;
        case 6: MacroUserDialogControl(kUserDialogRunIt, values, count); return 1;
        case 7: MacroUserDialogControl(kUserDialogOpen, values, count); return 1;
        case 8: MacroUserDialogControl(kUserDialogClose, values, count); return 1;
        case 9: MacroUserDialogControl(kUserDialogTest, values, count); return 1;
        case 10:
          // The run state is remembered only when nothing is suspended yet. A second suspension
          // would otherwise store the suspended state over the one to go back to.
          if (s.mode == store::kMacroOn && s.suspendedRunState == store::kMacroNothingSuspended) {
            s.suspendedRunState = s.runState;
            s.runState = store::kMacroSuspended;
          }
          return 1;
        default: return MacroCommandGroupsRun(group, item, values, count);
      }
    case kGroupSave: MacroSaveClose(); return 1;
    case kGroupFormula: MacroFormulaCommand(nullptr, 0); return 1;
    case kGroupLists:
      if (item >= 1 && item <= 4) {
        MacroListTableEdit(item);
        return 1;
      }
      if (item == 7) {
        MacroUserDialogControl(kUserDialogRunIt, values, count);
        return 1;
      }
      if (item == 5) {
        // Empties the values of the first two lists, DIG and PICK, from their first entry on. The
        // entries keep their names and comments.
        MacroData& m = Macro();
        if (s.mode == store::kMacroOn)
          for (int l = 0; l < 2; ++l)
            for (int i = 0; i < m.counts[l]; ++i) m.lists[l][i].value = {};
        return 1;
      }
      return MacroCommandGroupsRun(group, item, values, count);
    case kGroupLabels:
      // Only the switches change here; the views are not redrawn by this command.
      switch (item) {
        case 0: s.digLabels = 0; break;
        case 1: s.digLabels = 1; break;
        case 2: s.pickLabels = 0; break;
        case 3: s.pickLabels = 1; break;
        case 4: s.storedPicks = 0; break;
        case 5: s.storedPicks = 1; break;
        default: break;
      }
      return 1;
    case kGroupCall: MacroCall(kCallEnter); return 1;
    case kGroupMeasure:
      if (item >= 1 && item <= 8) {
        MacroMeasureCommand(item, values, count);
        return 1;
      }
      if (item == 9 && s.mode == store::kMacroOn) {
        std::string typed;
        if (MacroPromptText(MacroMessage("mamain3").c_str(), typed) != kPromptTyped) return 1;
        int16_t stop = 0;
        // Typed line numbers count from 1 and stopLine from 0, so "12" becomes 11. Text that is no
        // number becomes -1, and an empty answer means the last line.
        if (!typed.empty())
          stop = static_cast<int16_t>(std::clamp(std::atoi(typed.c_str()), 0, 32767) - 1);
        else if (MacroLevelLineCount() > 0)
          stop = static_cast<int16_t>(MacroLevelLineCount() - 1);
        else
          return 1;
        // A stop before the current line is ignored, so the macro does not start running towards a
        // line it has already passed.
        if (stop >= s.currentLine) {
          s.stopLine = stop;
          s.runState = store::kMacroRunToStop;
          s.lineCursor = 0;
        }
      }
      return 1;
    case kGroupAssign:
      // A value given with the command becomes the new last result. Without one the result of an
      // earlier command is assigned, which lets the user name it afterwards.
      if (!store::ValueIsEmpty(value(0))) lastResult = value(0);
      MacroSymbolAssign(item, lastResult);
      return 1;
    case kGroupChain: MacroChainMeasure(item, values, count); return 1;
    case kGroupElementNames: MacroElementNamesOn(); return 1;
    default: return MacroCommandGroupsRun(group, item, values, count);
  }
}

}  // namespace macros
