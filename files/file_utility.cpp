// The file utility (see the header): the item table of the file utility
// group, the pattern-file commands (a device form, the pattern list, the
// save-name panel and the information form, each ending in the pattern-file
// command of save_dispatch.h) and the data-file commands. The screen side
// (the forms, panels and the redraw after an item) is the registered one of
// file_screen.h.
#include "files/file_utility.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/detail_form.h"
#include "files/device_settings.h"
#include "files/file_index.h"
#include "files/file_lists.h"
#include "files/search_settings.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/port_settings.h"
#include "files/size_settings.h"
#include "files/pattern_source.h"
#include "files/save_dispatch.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/file_io.h"
#include "store/files/work_file.h"
#include "files/list_page_modes.h"
#include "files/file_index_modes.h"
#include "store/files/file_open_modes.h"

#include <filesystem>

namespace files {

namespace {

struct FileUtilityState {
  std::string patternPath;
  int commandCalls = 0;
  int16_t lastMode = 0;
};
FileUtilityState gUtility;

// Where the report puts a reason that needs a line of its own.
constexpr int16_t kReasonColumn = 10;
constexpr size_t kPatternNameBytes = 256;  // store::CurrentPatternName()

// The position of the last of the separators in a Shift-JIS text, or npos.
// The second byte of a double-byte character is never taken for one: a
// backslash can be such a byte.
size_t LastSeparator(const std::string& text, const char* separators) {
  size_t found = std::string::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (platform::IsLeadByte(byte)) {
      ++i;
      continue;
    }
    if (std::strchr(separators, byte) != nullptr) found = i;
  }
  return found;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The folder list of the pattern-file command: one folder, ended by an
// empty string.
std::string FolderList(const std::string& folder) { return folder + std::string(2, '\0'); }

// The name a save proposes: that of the pattern last opened or saved, else
// the current pattern name without its folder. A work file's name ("$$...")
// and the mark of a new drawing propose nothing.
std::string ProposedName() {
  std::string text = gUtility.patternPath;
  if (text.empty()) {
    const char* current = store::CurrentPatternName();
    text.assign(current, strnlen(current, kPatternNameBytes));
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    std::string unnamed = messages::MessageTextGet(messages::kCategoryFiles, "vinit1");
    while (!unnamed.empty() && unnamed.back() == ' ') unnamed.pop_back();
    if (text == unnamed) text.clear();
  }
  size_t cut = LastSeparator(text, "/\\");
  if (cut == std::string::npos) cut = LastSeparator(text, ":");
  if (cut != std::string::npos) text.erase(0, cut + 1);
  if (text.compare(0, 2, "$$") == 0) text.clear();
  return text;
}

// True when the two program folders are one folder of the disk (a move or
// copy onto itself would truncate the file it reads).
bool SameFolder(const char* a, const char* b) {
  std::error_code ec;
  const std::string na = platform::NativePath(a != nullptr && *a != 0 ? a : ".");
  const std::string nb = platform::NativePath(b != nullptr && *b != 0 ? b : ".");
  return std::filesystem::equivalent(na.empty() ? "." : na, nb.empty() ? "." : nb, ec) ||
         (!ec && na == nb);
}

bool PathExists(const std::string& path) {
  int16_t handle = store::kNoFile, error = 0, status = 0;
  store::FileOpen(path.c_str(), store::kOpenReadOnly, &handle, &error);
  if (error != 0 || handle == store::kNoFile) return false;
  store::FileClose(handle, &status);
  return true;
}

std::string FolderText(const char* folder) {
  return std::string(folder, strnlen(folder, kDeviceOutBytes));
}

// Delete (5), move (6) or copy (7) the marked files of a folder: pattern
// files when extension is empty, else data files of that kind. Each file is
// reported on the list page; one that could not be processed is reported as
// such. Data files come back to the list until it is cancelled.
int16_t MarkedFilesRun(int16_t type, const std::string& extension) {
  const FileCommandScreen& screen = FileScreen();
  if (!screen.form) {
    store::NotAvailableTell();
    return 1;
  }
  const bool patterns = extension.empty();
  char first[kDeviceOutBytes] = {};
  char second[kDeviceOutBytes] = {};
  const int16_t deviceType = type == 5 ? (patterns ? 1 : 4) : 2;
  if (DeviceSettingsRun(deviceType, first, second) != 0) return 1;
  const std::string source = FolderText(first);
  const std::string target = FolderText(second);
  const std::string listed = patterns ? std::string(".pan") : extension;
  const int16_t listType = static_cast<int16_t>(type - 1);  // 4 delete, 5 move, 6 copy
  for (;;) {
    int32_t count = 0;
    char name[kIndexNameBytes + 1] = {};
    char ext[5] = {};
    if (FileListRun(listType, source.c_str(), target.c_str(), listed.c_str(), name, ext, &count) !=
            0 ||
        count == 0)
      return 1;
    static constexpr const char* kPatternKeys[3] = {"upatrn1", "upatrn2", "upatrn5"};
    static constexpr const char* kDataKeys[3] = {"ufproc1", "ufproc2", "ufproc4"};
    const char* key = (patterns ? kPatternKeys : kDataKeys)[type - 5];
    ListPageOutput(kListPageOpen, 0, "", 6);
    ListPageOutput(kListPageNextLine, 5, FileMessageLine(key, 1), 6);
    char heading[400] = {};
    if (type == 5)
      messages::MessageFormat(heading, sizeof heading, FileMessageLine(key, 2).c_str(), "s",
                              source.c_str());
    else
      messages::MessageFormat(heading, sizeof heading, FileMessageLine(key, 2).c_str(), "ss",
                              source.c_str(), target.c_str());
    ListPageOutput(kListPageNextLine, 5, heading, 6);
    if (type != 5) ListPageOutput(kListPageNextLine, 5, "", 6);
    int16_t status = 0;
    int processed = 0;
    const char* lineKey = patterns ? "upatrn3" : "ufproc3";
    for (int32_t n = 1;; ++n) {
      FileIndexEntry e;
      if (FileIndexAccess(kIndexEntryRead, &n, &e) != 0) break;
      if (e.mark == 0) continue;
      const std::string entryName(e.name, strnlen(e.name, kIndexNameBytes));
      // What became of the file: done, or the line that says why not.
      int16_t outcome = kFileProcessed;
      if (patterns) {
        int16_t result = kDispatchTargetFailed;
        if (type == 5 || !SameFolder(source.c_str(), target.c_str()))
          result = PatternSaveDispatch(type, FolderList(source).c_str(), target.c_str(),
                                       entryName.c_str(), e.extension);
        outcome = result == kDispatchDone         ? kFileProcessed
                  : result == kDispatchDiskFull   ? kFileDiskFull
                  : result == kDispatchNotRemoved ? kFileNotRemoved
                                                  : kFileNotProcessed;
      } else {
        outcome = DataFileOperate(static_cast<int16_t>(type - 4), source.c_str(), target.c_str(),
                                  e.extension, entryName.c_str());
      }
      const bool done = outcome == kFileProcessed;
      if (done) ++processed;
      char line[400] = {};
      messages::MessageFormat(line, sizeof line, FileMessageLine(lineKey, 1).c_str(), "ddss",
                              processed, static_cast<int>(n), entryName.c_str(),
                              ShownExtension(e.extension).c_str());
      ListPageOutput(kListPageNextLine, 5, line, 6);
      static constexpr const char* kWhyNot[4] = {"", "upatrn6", "upatrn7", "upatrn8"};
      const std::string said =
          done ? FileMessageLine(lineKey, 2) : FileMessageLine(kWhyNot[outcome], 1);
      const int16_t column = patterns ? 50 : 45;
      // A reason longer than the room behind the file's line goes on a line
      // of its own, so that it is read whole.
      if (column + static_cast<int>(said.size()) <= kListPageColumns)
        ListPageOutput(kListPageText, column, said, done ? 6 : 3);
      else
        ListPageOutput(kListPageNextLine, kReasonColumn, said, 3);
      // Every marked file is tried and reported, so that the list shows
      // each one that was left where it was.
      if (!done && patterns) status = 1;
    }
    char total[200] = {};
    messages::MessageFormat(total, sizeof total,
                            messages::MessageTextGet(messages::kCategoryFiles, "upatrn4"), "d",
                            processed);
    ListPageOutput(kListPageNextLine, 5, "", 6);
    ListPageOutput(kListPageNextLine, 5, total, 6);
    ListPageOutput(kListPageFinish, 30, "", 3);
    if (patterns) return status;
    if (screen.viewsRedraw) screen.viewsRedraw();
  }
}

// Types 1 to 3: choose a device and a pattern from its list, then open it
// (1 into the work pattern, 2 as the reference pattern, 3 its information
// only).
int16_t PatternOpen(int16_t type) {
  char device[kDeviceOutBytes] = {};
  if (DeviceSettingsRun(1, device, nullptr) != 0) return 1;
  const std::string folder = FolderText(device);
  char name[kIndexNameBytes + 1] = {};
  char extension[5] = {};
  int32_t count = 0;
  if (FileListRun(kListPickOpen, folder.c_str(), nullptr, ".pan", name, extension, &count) != 0)
    return 1;
  for (;;) {
    CurrentFileForm() =
        PatternFileProbe(folder.c_str(), name, extension) == 1 ? kFormTwoPart : kFormSingle;
    const int16_t result =
        PatternSaveDispatch(type, FolderList(folder).c_str(), nullptr, name, extension);
    if (result == kDispatchOtherFile) {
      if (FileListRun(kListAgain, folder.c_str(), nullptr, ".pan", name, extension, &count) != 0)
        return 1;
      continue;
    }
    if (result == kDispatchCancelled) return 1;
    if (type != 1) return result == kDispatchDone ? 0 : 1;
    // A load that failed left the work pattern as it was: the path still
    // names the pattern the user works on.
    if (result != kDispatchDone) return 1;
    PatternWorkedOnSet(folder, name);
    // The pattern brings its size table.
    SizeSettingsRun(2, PatternInfo().sizeTableNumber);
    return 0;
  }
}

// Types 4 and 14: save the work pattern under a name, in a format the user
// chooses (type 14: the two-part form only).
int16_t PatternSaveAs(int16_t type) {
  char device[kDeviceOutBytes] = {};
  if (DeviceSettingsRun(1, device, nullptr) != 0) return 1;
  const std::string folder = FolderText(device);
  const char* extension = type == 14 ? ".pa1" : ".pan";
  int16_t kind = type;
  int16_t first = 1;
  char name[kPatternNameField + 1] = {};
  bool proposed = false;
  for (;;) {
    if (!proposed) {
      const std::string p = ProposedName();
      std::memset(name, 0, sizeof name);
      std::memcpy(name, p.data(), std::min(p.size(), static_cast<size_t>(kPatternNameField)));
    }
    proposed = false;
    bool listWanted = false;
    const int16_t answer = PatternNameAsk(kind, name, first);
    first = 2;
    if (answer == -1) return 1;
    std::string typed(name, strnlen(name, kPatternNameField));
    while (!typed.empty() && typed.back() == ' ') typed.pop_back();
    if (answer == -2) {
      listWanted = true;
    } else if (typed.empty()) {
      continue;
    } else {
      kind = static_cast<int16_t>(answer * 10 + 4);
    }
    for (;;) {
      if (listWanted) {
        char picked[kIndexNameBytes + 1] = {};
        char pickedExtension[5] = {};
        int32_t count = 0;
        if (FileListRun(kListPickSave, folder.c_str(), nullptr, ".pan", picked, pickedExtension,
                        &count) != 0) {
          proposed = true;  // back to the name question with the same name
          break;
        }
        std::memset(name, 0, sizeof name);
        std::memcpy(name, picked,
                    std::min<size_t>(strnlen(picked, sizeof picked), kPatternNameField));
        typed.assign(name, strnlen(name, kPatternNameField));
        listWanted = false;
      }
      if (typed.empty()) break;
      const int16_t result =
          PatternSaveDispatch(kind, FolderList(folder).c_str(), nullptr, typed.c_str(), extension);
      if (result == kDispatchDone) {
        PatternWorkedOnSet(folder, typed);
        return 0;
      }
      if (result == kDispatchFormCancelled || result == kDispatchCancelled) return 1;
      if (result == kDispatchRefused) break;
      listWanted = true;
    }
  }
}

}  // namespace

int16_t FileUtilityRun(int16_t item) {
  int16_t status = 1;
  if (item >= 10 && item <= 19)
    status = PatternFileCommand(static_cast<int16_t>(item - 10 + 4));
  else if (item >= 21 && item <= 23)
    status = DataFileKindRun(static_cast<int16_t>(item - 20));
  else if (item >= 50 && item <= 59)
    status = PatternFileCommand(static_cast<int16_t>(item - 50));
  else if (item == 31)
    status = SizeSettingsRun(1, 0);
  else if (item == 32)
    status = DeviceSettingsRun(3, nullptr, nullptr);
  else if (item == 33)
    status = PortSettingsRun(1);
  if (FileScreen().viewsRedraw) FileScreen().viewsRedraw();
  return status;
}

int16_t PatternFileCommand(int16_t type) {
  ++gUtility.commandCalls;
  gUtility.lastMode = type;
  const FileCommandScreen& screen = FileScreen();
  if (screen.variablePanel) screen.variablePanel(false);
  FileIndexAccess(kIndexNew, nullptr, nullptr);
  DetailFormEntryDate(0, 0, 0);
  int16_t status = 1;
  if (!screen.form && type != 0 && type <= 14 && !(type >= 9 && type <= 13)) {
    // Without the screen side no device or file can be chosen.
    store::NotAvailableTell();
  } else if (type >= 1 && type <= 3)
    status = PatternOpen(type);
  else if (type == 4 || type == 14)
    status = PatternSaveAs(type);
  else if (type >= 5 && type <= 7)
    status = MarkedFilesRun(type, "");
  else if (type == 8)
    status = SearchItemNamesRun(2);
  FileIndexAccess(kIndexFree, nullptr, nullptr);
  if (screen.variablePanel) screen.variablePanel(true);
  return status;
}

int16_t DataFileKindRun(int16_t type) {
  if (type < 1 || type > 3) return 1;
  const FileCommandScreen& screen = FileScreen();
  if (!screen.form) {
    store::NotAvailableTell();
    return 1;
  }
  static constexpr const char* kKinds[15] = {".moj", ".kny", ".hyo", ".crv", ".pbu",
                                             ".chk", ".grn", ".gpt", ".ntb", ".eru",
                                             ".egp", ".mac", ".pnm", ".lba", ".par"};
  char texts[80] = {};
  FormValues v;
  v.texts = texts;
  v.textCount = 1;
  const int16_t answer = screen.form("sys$fknd", v);
  std::string extension;
  if (answer == 2) {
    extension.assign(texts, strnlen(texts, 10));
    while (!extension.empty() && extension.back() == ' ') extension.pop_back();
    if (extension.empty()) return 1;
    if (extension[0] != '.') extension.insert(0, ".");
    // The kind is the end of a file name: it may not lead to another folder.
    if (!FileNamePlain(extension.substr(1))) {
      FileNameRefusedTell(extension);
      return 1;
    }
  } else if (answer >= 3 && answer <= 17) {
    extension = kKinds[answer - 3];
  } else {  // 1 or less, or past the kinds: cancelled
    return 1;
  }
  FileIndexAccess(kIndexNew, nullptr, nullptr);
  const int16_t status = MarkedFilesRun(static_cast<int16_t>(type + 4), extension);
  FileIndexAccess(kIndexFree, nullptr, nullptr);
  return status;
}

int16_t DataFileOperate(int16_t type, const char* source, const char* target, const char* extension,
                        const char* name) {
  const std::string ext = extension != nullptr ? extension : "";
  std::vector<std::string> extensions;
  if (ext.size() >= 4 && Lower(ext.substr(0, 3)) == ".lb")
    for (char layer = 'A'; layer <= 'J'; ++layer) extensions.push_back(ext.substr(0, 3) + layer);
  else
    extensions.push_back(ext);
  if (type != 1 && SameFolder(source, target)) return kFileNotProcessed;
  int16_t outcome = kFileProcessed;
  for (const std::string& e : extensions) {
    const std::string from = FilePathMake(source, name, e.c_str());
    int16_t status = 0;
    if (type == 1) {
      store::FileDelete(from.c_str(), &status);
      continue;
    }
    if (type != 2 && type != 3) return kFileNotProcessed;
    if (!PathExists(from)) {
      // Of the ten layer files of a name, the missing ones are passed over.
      if (extensions.size() == 1) outcome = kFileNotProcessed;
      continue;
    }
    const int16_t copied = FileCopyChecked(from, FilePathMake(target, name, e.c_str()));
    if (copied != kCopyDone) {
      outcome = copied == kCopyDiskFull ? kFileDiskFull : kFileNotProcessed;
      continue;
    }
    if (type == 2) {
      store::FileDelete(from.c_str(), &status);
      if (PathExists(from) && outcome == kFileProcessed) outcome = kFileNotRemoved;
    }
  }
  return outcome;
}
int16_t PatternNameAsk(int16_t kind, char* name, int16_t first) {
  const FileCommandScreen& screen = FileScreen();
  if (!screen.nameAsk) return -1;
  std::vector<std::string> formats;
  if (kind != 14)
    for (int i = 1; i <= 3; ++i) formats.push_back(FileMessageLine("ugfname1", i));
  int16_t format = kind == 24 ? 2 : kind == 34 ? 3 : 1;
  for (;;) {
    const PanelAnswer a = screen.nameAsk(name, formats, first, &format);
    if (a.panel == 0) return -1;
    if (a.panel != kNamePanelButtons) return 0;  // Enter in the name field: ".pan"
    if (a.item == 1) return -2;
    if (a.item == 3) return -1;
    if (a.item == 2) {
      if (kind == 14) return 1;
      return format == 2 ? 2 : format == 3 ? 3 : 0;
    }
  }
}

std::string& CurrentPatternPath() { return gUtility.patternPath; }

void PatternWorkedOnSet(const std::string& folder, const std::string& name) {
  gUtility.patternPath = FilePathMake(folder.c_str(), name.c_str(), "");
  char* shown = store::CurrentPatternName();
  std::memset(shown, ' ', kPatternNameBytes);
  std::memcpy(shown, name.data(), std::min(name.size(), kPatternNameBytes));
}

int PatternFileCommandCalls() { return gUtility.commandCalls; }
int16_t PatternFileCommandLastMode() { return gUtility.lastMode; }
void FileUtilityReset() { gUtility = FileUtilityState{}; }

}  // namespace files
