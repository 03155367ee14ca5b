// The program's start and end (see startup.h): the instance guards, the
// command line, the start picture, and WinMain, which runs the session's
// start and end (session_start.cpp) around the main loop (main_loop.cpp).
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/draw_attrs.h"
#include "display/input/entry_box.h"
#include "display/views/layers.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "shell/highlight.h"
#include "shell/screens/size_bar.h"
#include "store/environment/drawing_attributes.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/point_list_edit.h"
#include "editing/transform/mouse_drag.h"
#include "editing/buttons.h"
#include "files/file_ops.h"
#include "files/file_utility.h"
#include "files/interface_file.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/size_settings.h"
#include "geometry/primitives.h"
#include "macros/variables/pattern_variables.h"
#include "platform/sync.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/output/serial_port.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/input/input_state.h"
#include "shell/commands/main_loop.h"
#include "shell/main_window.h"
#include "shell/commands/menus.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/skin.h"
#include "shell/commands/toolbar.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/layer_file_modes.h"
#include "display/input/entry_box_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr const char* kAlreadyStarted = "Quelmar is already started";
constexpr const char* kStartUpTitle = "StartUp";
constexpr const char* kLockFileName = "wintemps.tmp";
constexpr const char* kMutexNames[4] = {"", "QUELMAR_PG", "QUELMAR_M", "QUELMAR_S"};
constexpr const char* kSplashPicture = "QL_PATTERN_OPEN.BMP";  // in g_bmp
constexpr int kSerialPorts = 9;

struct StartupState {
  CommandLineState line;
  bool saveBackPending = false;
  // The drawing generation the pending save-back belongs to: a later load
  // or new drawing moves it on and so ends the pending state.
  uint32_t saveBackGeneration = 0;
  bool saveBackAsked = false;  // answered by the quit question already
  bool splashShown = false;    // the start picture is on the screen
  platform::InstanceLockHandle lock = 0;
  platform::MutexHandle mutex = 0;
  uint8_t keyboardPause = 0;
  char stems[4][10] = {};
};
StartupState& Startup() {
  static StartupState state;
  return state;
}

bool IsBlank(char c) { return c == ' '; }

// A path that does not fit is not cut: a cut name could be another pattern,
// loaded now and overwritten at exit.
void RefusedShow() {
  ui::MessageBoxShow(0, "The path given at start is too long; Quelmar starts without it.",
                     kStartUpTitle, ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Splits word 1 into folder and file name. Besides the Windows separators a
// '/' separates too: on this system a path given to the program is native.
void PathSplit(CommandLineState& c) {
  const char* w = c.words[0];
  const int n = static_cast<int>(std::strlen(w));
  int folderLength = -1;
  int nameStart = 0;
  for (int k = n - 1; k >= 0; --k) {
    if (w[k] == '\\' || w[k] == '/') {
      // A native path in the root keeps its root as the folder.
      folderLength = k == 0 && w[k] == '/' ? 1 : k;
      nameStart = k + 1;
      break;
    }
    if (w[k] == ':') {
      folderLength = k + 1;
      nameStart = k + 1;
      break;
    }
  }
  if (folderLength < 0 || nameStart >= n) {
    folderLength = 0;
    nameStart = 0;
  }
  // A folder or name that does not fit would name another file when cut.
  if (folderLength >= kCommandPathPartSize || n - nameStart >= kCommandPathPartSize) {
    c.refused = true;
    return;
  }
  std::memcpy(c.folder, w, static_cast<size_t>(folderLength));
  std::memcpy(c.fileName, w + nameStart, static_cast<size_t>(n - nameStart));
}

int16_t CommandLineParse(const char* line) {
  CommandLineState& c = Startup().line;
  c = CommandLineState{};
  const size_t length = line ? std::strlen(line) : 0;
  if (length > static_cast<size_t>(kCommandLineMax)) {
    c.refused = true;
    RefusedShow();
    return 0;
  }
  c.length = static_cast<int16_t>(length);
  if (length == 0) return 0;
  c.fileGiven = 1;
  c.noFile = 0;
  int word = 0;
  int used = 0;
  for (size_t i = 0; i < length; ++i) {
    const char ch = line[i];
    if (IsBlank(ch)) {
      if (used > 0 && word < kCommandWordCount - 1) {
        ++word;
        used = 0;
      }
      continue;
    }
    if (used >= kCommandWordSize - 1) {
      c.refused = true;  // a word that does not fit is never cut
      continue;
    }
    c.words[word][used++] = ch;
  }
  PathSplit(c);
  if (c.refused) {
    c.fileGiven = 0;
    c.noFile = 1;
    RefusedShow();
    return 0;
  }
  if (std::strcmp(c.words[1], "itf") == 0) {
    if (files::InterfaceFileOpenClose(0, c.words[0]) != 0) return 1;
    c.interfaceMode = 1;
    c.fullScreen = 0;
    c.fileGiven = 0;
    c.interfacePath = c.words[0];
    if (std::strcmp(c.words[2], "full") == 0) c.fullScreen = 1;
  }
  return 0;
}

// The pattern of the command line as the user knows it: a native folder
// joined with "/", a folder in the Windows form as it was typed.
std::string CommandLinePathShown(const CommandLineState& c) {
  const std::string folder(c.folder);
  if (folder.empty() || folder == "   ") return c.fileName;
  const char separator = folder[0] == '/' ? '/' : '\\';
  return folder.back() == separator ? folder + c.fileName : folder + separator + c.fileName;
}

// The named area of view 1, then every size shown in it.
void AreaShow(const char* name) {
  const store::AreaTable& t = store::AreaTableMain();
  const int count = t.count < 0 ? 0 : (t.count > 120 ? 120 : t.count);
  for (int i = 0; i < count; ++i) {
    char key[13] = {};
    std::memcpy(key, t.names[i], 12);
    for (int k = 11; k >= 0 && (key[k] == ' ' || key[k] == 0); --k) key[k] = 0;
    if (std::strcmp(key, name) != 0) continue;
    float box[4] = {t.boxes[i][0], t.boxes[i][1], t.boxes[i][2], t.boxes[i][3]};
    display::ViewBoxAccess(display::kBoxSet, 1, box, nullptr);
    float factor = 0.8f;
    display::ViewBoxAccess(display::kBoxZoom, 1, nullptr, &factor);
    break;
  }
  display::ViewSizesShow(display::kSizesShowOnly, 1, 1, 100);
}

int16_t CommandLineLoad() {
  CommandLineState& c = Startup().line;
  if (c.interfaceMode == 1 || c.length < 1 || c.refused) return 0;
  if (c.folder[0] == 0) std::memcpy(c.folder, "   ", 4);
  char extension[5] = {};
  const int16_t found = files::PatternSourceFind(1, c.folder, c.fileName, extension);
  const int16_t loaded = found > 0 ? files::PatternFileLoad(1, c.folder, c.fileName) : 1;
  // The load clears the pending state; it is set again only for this
  // pattern, and only when saving over its name cannot lose a file that
  // failed to load.
  Startup().saveBackPending = loaded == 0 || found == 0;
  Startup().saveBackGeneration = store::DrawingGeneration();
  if (loaded == 0 || found == 0) {
    // The pattern worked on: the file dialogs propose its folder and name.
    std::string name = c.fileName;
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    files::PatternWorkedOnSet(c.folder, name);
  }
  if (found == 0) {
    // Nothing of that name yet: a new pattern, offered for saving under the
    // name at quit. The user is told that the file is not there.
    constexpr int kWidth = 40;
    char format[kWidth + 1] = {};
    MessageLinesGet(kCategoryGeneral, "qnewpat", format, kWidth, 1);
    char text[400] = {};
    MessageFormat(text, sizeof text, format, "s", CommandLinePathShown(c).c_str());
    PromptNoticeSet(text);
  }
  if (loaded == 0) {
    files::PatternInfoRecord info;
    files::PatternInfoAccess(files::kInfoReadAll, c.folder, c.fileName, &info);
    files::SizeSettingsRun(2, files::PatternInfo().sizeTableNumber);
    if (files::PatternInfo().layerFlag == 1) display::LayerFileIo(display::kLayerWrite);
  }
  if (std::strcmp(c.words[1], "area") == 0) AreaShow(c.words[2]);
  return 0;
}

// Saves the work back under the command line's name, in the form the
// pattern was found in (a two-part pattern as its ".pa1"/".pa2" pair, else a
// ".pan"); true when saved. The save replaces the old parts only once the
// new ones are complete, so nothing is deleted here: a delete after the save
// would remove the parts it has just written.
bool CommandLineSave() {
  CommandLineState& c = Startup().line;
  char extension[5] = {};
  const int16_t found = files::PatternSourceFind(1, c.folder, c.fileName, extension);
  const int16_t form = found == files::kFormTwoPart ? files::kFormTwoPart : files::kFormSingle;
  store::SecondFileKindIo(form);
  files::SavedFileForm() = form;
  char name[kCommandPathPartSize + 4] = {};
  std::snprintf(name, sizeof name, "%s", c.fileName);
  char* dot = std::strrchr(name, '.');
  if (dot != nullptr && std::strpbrk(dot, "\\/") == nullptr) *dot = 0;
  files::SaveInfoBlockRequest(files::kInfoWriteRebuilt, nullptr);
  return files::PatternFileSave(c.folder, name) == 0;
}

// The save-back question: Yes saves and quits, No quits without saving,
// Cancel (offered while the program can still stay) keeps it running, and
// so does a save that failed. 0 quit, 2 stay.
int16_t SaveBackAsk(bool mayStay) {
  constexpr int kWidth = 40;
  char slots[3 * kWidth] = {};
  MessageLinesGet(kCategoryGeneral, "qcmdline1", slots, kWidth, 3);
  std::string lines[3];
  for (int i = 0; i < 3; ++i)
    lines[i].assign(slots + i * kWidth, strnlen(slots + i * kWidth, kWidth));
  char question[400] = {};
  const std::string shown = CommandLinePathShown(Startup().line);
  MessageFormat(question, sizeof question, lines[0].c_str(), "s", shown.c_str());
  std::string text = question;
  if (store::WorkFileModifiedFlag(2) != 0) text = lines[1] + "\n\n" + text;
  const int answer =
      ui::MessageBoxShow(MainWindowHandle(), text, lines[2],
                         (mayStay ? ui::MB_YESNOCANCEL : ui::MB_YESNO) | ui::MB_ICONQUESTION);
  if (answer == ui::IDCANCEL) return 2;
  if (answer == ui::IDYES && !CommandLineSave() && mayStay) return 2;
  Startup().saveBackAsked = true;
  return 0;
}

int16_t CommandLineSaveBack() {
  if (SaveBackPending() && !Startup().saveBackAsked) SaveBackAsk(false);
  store::WorkFileModifiedFlag(0);
  return 0;
}

}  // namespace

const CommandLineState& CommandLine() { return Startup().line; }
int16_t InterfaceModeFlag() { return Startup().line.interfaceMode; }
void CommandLineInterfacePathSet(const std::string& path) { Startup().line.interfacePath = path; }
void SaveBackPendingClear() { Startup().saveBackPending = false; }
bool SaveBackPending() {
  return Startup().saveBackPending && Startup().saveBackGeneration == store::DrawingGeneration();
}
int16_t CommandLineSaveBackAsk() { return SaveBackPending() ? SaveBackAsk(true) : 0; }
uint8_t KeyboardPauseFlag() { return Startup().keyboardPause; }

const char* SystemFileStem(int index) {
  return index >= 0 && index < 4 ? Startup().stems[index] : "";
}

int16_t CommandLineRun(int16_t mode, const char* line) {
  switch (mode) {
    case 0: return CommandLineParse(line);
    case 1: return CommandLineLoad();
    case 2: return CommandLineSaveBack();
    default: return 0;
  }
}

int16_t InstanceLockFile(int16_t mode) {
  if (mode != 0) {
    if (Startup().lock != 0) platform::InstanceLockRelease(Startup().lock);
    Startup().lock = 0;
    return 0;
  }
  switch (platform::InstanceLockAcquire(kLockFileName, &Startup().lock)) {
    case platform::InstanceLockResult::Acquired: return 0;
    case platform::InstanceLockResult::HeldElsewhere: return 1;
    default: return 2;
  }
}

int16_t InstanceMutexes(int16_t index, int16_t mode) {
  if (index < 1 || index > 3) return 0;
  if (mode != 0 && mode != 1) {
    if (Startup().mutex != 0) platform::NamedMutexRelease(Startup().mutex);
    Startup().mutex = 0;
    return 0;
  }
  if (platform::NamedMutexExists(kMutexNames[index])) return 1;
  if (mode == 0) {
    platform::MutexHandle handle = 0;
    if (platform::NamedMutexCreate(kMutexNames[index], &handle, nullptr) == 0)
      Startup().mutex = handle;
  }
  return 0;
}

namespace {
// The start picture, centred in the main window's client area.
void SplashPaint() {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  const int cx = m.clientWidth / 2;
  const int cy = m.clientHeight / 2;
  const std::string path = store::ProgramFolderText("g_bmp") + "\\" + kSplashPicture;
  display::BitmapFilePaint(path.c_str(), static_cast<int16_t>(cx - 300),
                           static_cast<int16_t>(cy - 134), static_cast<int16_t>(cx + 300),
                           static_cast<int16_t>(cy + 134));
}
}  // namespace

void SplashHide() {
  if (!Startup().splashShown) return;
  Startup().splashShown = false;
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
}

void SplashShow() {
  Startup().splashShown = true;
  SplashPaint();
}

void SplashRepaint() {
  if (Startup().splashShown) SplashPaint();
}

int16_t DriveLetterNumber(const char* path) {
  if (path == nullptr || path[0] == 0 || path[1] != ':') return 0;
  const char c = path[0];
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(c - 'A' + 1);
  if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 1);
  return 0;
}

void SerialPortsClose() {
  for (int port = 1; port <= kSerialPorts; ++port)
    if (plot::SerialPortIsOpen(static_cast<int16_t>(port)))
      plot::SerialPortClose(static_cast<int16_t>(port));
}

bool WindowSessionOpen(const char* commandLine, int showMode, int* stopped) {
  *stopped = 0;
  const int16_t lock = InstanceLockFile(0);
  if (lock == 2) {
    const std::string text = "Quelmar cannot start: its lock file cannot be made in " +
                             (platform::RuntimeFolder().empty() ? std::string("the runtime folder")
                                                                : platform::RuntimeFolder());
    ui::MessageBoxShow(0, text, kStartUpTitle, ui::MB_OK | ui::MB_ICONSTOP);
    return false;
  }
  if (lock != 0) {
    ui::MessageBoxShow(0, kAlreadyStarted, kStartUpTitle, ui::MB_OK | ui::MB_ICONINFORMATION);
    return false;
  }
  if (InstanceMutexes(1, 0) == 1) {
    ui::MessageBoxShow(0, kAlreadyStarted, kStartUpTitle, ui::MB_OK | ui::MB_ICONINFORMATION);
    InstanceLockFile(-1);
    return false;
  }
  if (CommandLineRun(0, commandLine) != 0) {
    InstanceLockFile(-1);
    InstanceMutexes(1, -1);
    return false;
  }
  if (geometry::EndPointTableAlloc() != 1) return false;
  const char* stems[4] = {"sys$data", "cnodezor", "pindxzor", "pflayzor"};
  for (int i = 0; i < 4; ++i) {
    std::memset(Startup().stems[i], 0, sizeof Startup().stems[i]);
    std::memcpy(Startup().stems[i], stems[i], 8);
  }
  const int16_t environment = EnvironmentRun(0);
  store::DebugTrace(-1, "main", nullptr, 0);
  if (MainWindowClassRegister(0) != 1 ||
      MainWindowCreate(0, showMode, Startup().line.fullScreen != 0) != 1) {
    geometry::EndPointTableFree();
    return false;
  }
  files::WorkFilesRename(1, 1, "   ", "sys$data", "   ", "$$-1");
  EntryBoxRun(display::kEntryBoxDisarm);
  // Linux gives no keyboard subtype; the PC keyboards' subtype is 0, so
  // Pause or Break both pause a playing macro.
  Startup().keyboardPause = 0;
  if (Startup().line.noFile == 1) SplashShow();
  const int16_t started = SessionStart();
  if (started != 0) {
    geometry::EndPointTableFree();
    *stopped = started;
    return false;
  }
  SystemConfigRun(environment);
  // The windows of a pattern given on the command line are arranged once,
  // below, when the menu bar and the toolbar have their rows; the load
  // leaves them to that arrangement.
  struct FitHold {
    FitHold() { display::ViewStateClientFitHold(true); }
    ~FitHold() { display::ViewStateClientFitHold(false); }
  } fitHold;
  if (Startup().line.fileGiven == 1) CommandLineRun(1);
  MenuBarBuild(0);
  PopupMenuRun(0, 0);
  if (ToolbarRun(0, 0, 0) != 0) {
    geometry::EndPointTableFree();
    *stopped = 1;
    return false;
  }
  MenuBarBuild(1);
  ToolbarRun(1, 0, 0);
  // The window's size message came before the toolbar existed: the views
  // go under the toolbar's real rows.
  ScreenMetricsCurrent().drawTop = ToolbarHeight();
  display::ViewLayoutArrange(1);
  int16_t origin[2] = {0, 0};
  display::PanelOrigin(display::kOriginSet, origin);
  return true;
}

void WindowSessionClose() {
  AutoSaveTimer(-1);
  EnvironmentRun(-1);
  if (Startup().line.fileGiven == 1) CommandLineRun(2);
  SessionEnd();
  InstanceLockFile(-1);
  if (MainWindowHandle() != 0) ui::WindowDestroy(MainWindowHandle());
  InstanceMutexes(1, -1);
  geometry::EndPointTableFree();
}

int WinMain(const char* commandLine, int showMode) {
  int stopped = 0;
  if (!WindowSessionOpen(commandLine, showMode, &stopped)) return stopped;
  MainLoopRun();
  WindowSessionClose();
  return 0;
}

void StartupReset() {
  InstanceLockFile(-1);
  InstanceMutexes(1, -1);
  Startup() = StartupState{};
}

}  // namespace shell
