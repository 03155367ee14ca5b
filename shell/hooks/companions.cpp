// The end-of-work commands that hand the pattern to partner programs: the
// marker-making program (which takes the saved ".pan" file and replaces this
// program), the planning program, mail through the mail library, and the
// text editor for the interface file. Each partner is started from an
// argument vector through the platform layer; one that cannot be started is
// reported and the program stays, since quitting would leave the user with
// neither program.
#include "shell/hooks/companions.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "corvel/mail.h"
#include "files/file_ops.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "files/pattern_source.h"
#include "platform/encoding.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "shell/hooks/child_programs.h"
#include "shell/commands/command_table.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "store/files/work_file.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr int kLineWidth = 40;
constexpr int kLineSlots = 4;
constexpr size_t kPlanNameMax = 36;

// The lines of a message key, read into 40-byte slots; a full slot has no
// terminator, so lines are taken by length.
struct KeyLines {
  char slots[kLineSlots][kLineWidth] = {};
  std::string operator[](int i) const {
    return std::string(slots[i], strnlen(slots[i], kLineWidth));
  }
};

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return ui::MessageBoxShow(MainWindowHandle(), text, title, flags);
}

// The files of the marker and mail paths: the native path of a program path.
std::string Native(const std::string& programPath) {
  return programPath.empty() ? std::string() : platform::NativePath(programPath);
}

// Splits a program path into folder and name at its last separator; a 0x5C
// that is the second byte of a Shift-JIS character is not a separator.
void PathSplit(const std::string& path, std::string* folder, std::string* name) {
  size_t cut = std::string::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/') cut = i;
  }
  if (cut == std::string::npos) {
    *folder = " ";
    *name = path;
  } else {
    *folder = cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
    *name = path.substr(cut + 1);
  }
}

bool WorkFileEmpty() { return !store::WorkFileIsOpen(1) || store::WorkFileSlot(1).liveCount <= 0; }

// Saves the pattern as ".pan" through the pattern-file command; true when
// it was saved.
bool PatternSaved() { return files::PatternFileCommand(4) == 0; }

// Starts a partner program and lets it run on its own. 0, or the platform's
// error when it cannot be started.
int PartnerStart(const std::vector<std::string>& argv, const std::string& folder) {
  platform::ProcessHandle handle = 0;
  const int status = platform::ProcessStart(argv, folder, &handle);
  if (status == 0) platform::ProcessClose(handle);
  return status;
}

// The layout of the file that work-file slot 2 last opened or created: the
// open slot's own, else the form the pattern files last found or created a
// saved pattern in (single until a pattern was opened or saved).
bool LastSavedFormIsTwoFiles() {
  if (store::WorkFileIsOpen(2)) return store::WorkFileSlot(2).layout == store::kLayoutTwoFiles;
  return files::SavedFileForm() == files::kFormTwoPart;
}

void MarkerMissingShow() {
  KeyLines m;
  MessageLinesGet(messages::kCategoryGeneral, "qmarking2", m.slots, kLineWidth);
  Box(m[0], m[1], ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void UnnamedShow() {
  KeyLines m;
  MessageLinesGet(messages::kCategoryGeneral, "qmarking5", m.slots, kLineWidth);
  Box(m[0], m[1], ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace

int16_t MarkerProgramStart() {
  if (CommandLine().fileGiven == 1) {
    KeyLines m;
    MessageLinesGet(messages::kCategoryGeneral, "qmarking3", m.slots, kLineWidth);
    Box(m[0] + " " + m[1], m[2], ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  if (InstanceMutexes(2, 1) == 1) {
    KeyLines m;
    MessageLinesGet(messages::kCategoryGeneral, "qmarking4", m.slots, kLineWidth);
    Box(m[0] + "\n\n" + m[1], m[2], ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  std::error_code ec;
  const std::filesystem::path program =
      std::filesystem::absolute(platform::ProgramRunPath(kMarkerProgramFile), ec);
  if (ec || !std::filesystem::is_regular_file(program, ec) || !std::ifstream(program).is_open()) {
    MarkerMissingShow();
    return 1;
  }
  if (WorkFileEmpty()) return 1;
  if (store::WorkFileModifiedFlag(2) != 0) {
    KeyLines m;
    MessageLinesGet(messages::kCategoryGeneral, "qmarking1", m.slots, kLineWidth);
    const int answer = Box(m[0] + "\n\n" + m[1], m[3], ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    if (answer == ui::IDYES) {
      if (!PatternSaved()) return 1;
    } else if (answer == ui::IDNO) {
      if (files::CurrentPatternPath().empty()) {
        UnnamedShow();
        return 1;
      }
    } else {
      return 1;
    }
  }
  // The marker program reads the single-file form only.
  if (LastSavedFormIsTwoFiles()) {
    KeyLines m;
    MessageLinesGet(messages::kCategoryGeneral, "qmarking6", m.slots, kLineWidth);
    if (Box(m[0] + "\n" + m[1] + "\n" + m[2], m[3], ui::MB_YESNO | ui::MB_ICONQUESTION) !=
        ui::IDYES)
      return 1;
    if (!PatternSaved()) return 1;
  }
  // A pattern never saved has no file the marker program could read.
  const std::string pattern =
      Native(files::CurrentPatternPath().empty() ? "" : files::CurrentPatternPath() + ".pan");
  if (pattern.empty()) {
    UnnamedShow();
    return 1;
  }
  // One argument holds the whole path, blanks included, so no quoting is
  // needed as on a command line.
  if (PartnerStart({program.string(), pattern}, std::string()) != 0) {
    MarkerMissingShow();
    return 1;
  }
  return 0;
}

int16_t PlanProgramStart(int16_t mode) {
  int16_t code = 0;
  std::string argument;
  if (mode == 1) {
    code = kPlanCodePattern;
    const std::string_view name(store::CurrentPatternName(),
                                strnlen(store::CurrentPatternName(), kPlanNameMax));
    argument = name.substr(0, name.find(' '));
  } else if (mode == 2) {
    code = kPlanCodeText;
    argument = MessageTextGet(messages::kCategoryGeneral, "qtplan1");
  } else {
    return 1;
  }
  // The code and the argument split as the partner's command line would;
  // the texts are the program's own Shift-JIS, the partner reads UTF-8.
  std::vector<std::string> argv = {Native(kPlanProgramFile)};
  for (const std::string& word :
       platform::CommandLineSplit(std::to_string(code) + " " + argument)) {
    std::string utf8;
    if (platform::Cp932ToUtf8(word, &utf8) == 0) argv.push_back(utf8);
  }
  if (argv[0].empty() || PartnerStart(argv, Native(kPlanProgramFolder)) != 0) {
    Box("The planning program could not be started.", "Planning",
        ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return 1;
  }
  return 0;
}

int16_t PatternMailSend() {
  if (WorkFileEmpty()) return 1;
  KeyLines ask;
  MessageLinesGet(messages::kCategoryGeneral, "mailsend1", ask.slots, kLineWidth);
  if (store::WorkFileModifiedFlag(2) != 0) {
    // Cancel mails the files as last saved.
    if (Box(ask[0], ask[1], ui::MB_OKCANCEL | ui::MB_ICONQUESTION) == ui::IDOK && !PatternSaved())
      return 1;
  }
  std::string folder, name;
  PathSplit(files::CurrentPatternPath(), &folder, &name);
  std::vector<std::string> attached;
  switch (files::PatternSourceFind(1, folder.c_str(), name.c_str(), nullptr)) {
    case 1:
      attached = {files::CurrentPatternPath() + ".pa1", files::CurrentPatternPath() + ".pa2"};
      break;
    case 2: attached = {files::CurrentPatternPath() + ".pan"}; break;
    default: return 1;
  }
  const char* paths[2] = {attached[0].c_str(), attached.size() > 1 ? attached[1].c_str() : nullptr};
  // The library has shown its own box when nothing was sent.
  return static_cast<int16_t>(
      corvel::SendAttachedMail(MainWindowHandle(), static_cast<int>(attached.size()), paths));
}

int16_t InterfaceFileShow() {
  const std::string commandLine = std::string("notepad.exe ") + kInterfaceFileName;
  if (ProcessRunWait(0, commandLine.c_str(), nullptr) == 0) return 0;
  std::error_code ec;
  const std::filesystem::path file = std::filesystem::absolute(Native(kInterfaceFileName), ec);
  return !ec && platform::ShellOpen(file.string()) == 0 ? 0 : 1;
}

}  // namespace shell
