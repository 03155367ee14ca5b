// The program's start and end (see startup.h): the instance guards, the
// command line, the start picture, the layers' start-up and shut-down, and
// WinMain, which runs them around the main loop (main_loop.cpp).
//
// Calls up: files/ (loading, saving and renaming patterns and work files),
// display/ (views, panels, start picture), grading/, notches/, plot/,
// macros/, editing/, seams/ and easyorder/ (their start-up resets).
#include "shell/startup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/entry_box.h"
#include "display/font_list.h"
#include "display/input_wait.h"
#include "display/joint_neighbours.h"
#include "display/layers.h"
#include "display/operation_services.h"
#include "display/size_table_form.h"
#include "display/panel_dialog.h"
#include "display/panels.h"
#include "display/screen_palette.h"
#include "display/store_listener.h"
#include "display/value_codes.h"
#include "display/view_state.h"
#include "files/file_screen.h"
#include "geometry/element_extent.h"
#include "geometry/value_joints.h"
#include "macros/element_listener.h"
#include "macros/macro_answers_standin.h"
#include "plot/decor_line.h"
#include "plot/outline_draw_standin.h"
#include "shell/command_run.h"
#include "shell/exchange_hooks.h"
#include "shell/highlight.h"
#include "shell/size_bar.h"
#include "shell/view_settings.h"
#include "shell/standard_prompts.h"
#include "store/drawing_attributes.h"
#include "display/stroke_font.h"
#include "display/text_element.h"
#include "display/view.h"
#include "easyorder/easy_grade_standin.h"
#include "drafting/curve_fit.h"
#include "drafting/curve_template.h"
#include "drafting/curve_template_choose.h"
#include "drafting/curve_template_input.h"
#include "display/ruler.h"
#include "drafting/design_input.h"
#include "drafting/point_list_edit.h"
#include "drafting/sleeve_collar_tool.h"
#include "editing/element_transform.h"
#include "editing/group_links.h"
#include "editing/mouse_drag.h"
#include "files/pattern_archive.h"
#include "editing/graded_checks.h"
#include "editing/temporary_placement.h"
#include "editing/memo_lines.h"
#include "editing/edit_asks.h"
#include "editing/reshape_length.h"
#include "editing/text_hooks.h"
#include "editing/construct_lines.h"
#include "editing/buttons.h"
#include "editing/calculator.h"
#include "editing/dimension_set.h"
#include "editing/piece_tools.h"
#include "files/device_settings.h"
#include "files/knit_export.h"
#include "files/file_ops.h"
#include "files/file_utility.h"
#include "shell/file_utility_screen.h"
#include "shell/tool_files_screen.h"
#include "files/interface_file.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/port_settings.h"
#include "files/size_settings.h"
#include "files/work_folder.h"
#include "geometry/primitives.h"
#include "grading/correction_mode_standin.h"
#include "grading/label_values_standin.h"
#include "grading/size_colour_standin.h"
#include "macros/macro_display_switch_standin.h"
#include "macros/macro_session_standin.h"
#include "macros/pattern_variables_standin.h"
#include "macros/var_panel_standin.h"
#include "notches/corner_cut.h"
#include "notches/mark_display.h"
#include "notches/notch_input.h"
#include "notches/notch_display.h"
#include "notches/notch_rates.h"
#include "notches/seam_followups_register.h"
#include "notches/records/ref_index.h"
#include "platform/folders.h"
#include "platform/sync.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "plot/decor_screen_standin.h"
#include "plot/plot_files_standin.h"
#include "plot/plot_items.h"
#include "plot/plot_layout.h"
#include "plot/plot_work.h"
#include "seams/seam_corner.h"
#include "seams/seam_command.h"
#include "seams/seam_input.h"
#include "shell/command_reader.h"
#include "shell/command_state.h"
#include "shell/command_table.h"
#include "shell/dispatcher.h"
#include "shell/environment.h"
#include "shell/outline_pick.h"
#include "shell/input_state.h"
#include "shell/input_step.h"
#include "shell/pick_box.h"
#include "shell/main_loop.h"
#include "shell/main_window.h"
#include "shell/menus.h"
#include "shell/popup_menu.h"
#include "shell/prompt_line.h"
#include "shell/skin.h"
#include "shell/toolbar.h"
#include "store/element_events.h"
#include "store/element_ops.h"
#include "store/environment_blocks.h"
#include "store/par_file.h"
#include "store/pick_grid.h"
#include "store/result_stage.h"
#include "store/screen_services.h"
#include "display/segment_batch.h"
#include "store/undo_journal.h"
#include "store/value_heap.h"
#include "store/value_lists.h"
#include "store/work_file.h"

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
  int16_t serialOpen[kSerialPorts] = {};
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
  display::ViewSizesShow(1, 1, 1, 100);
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
    if (files::PatternInfo().layerFlag == 1) display::LayerFileIo(2);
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
  display::ViewRedraw(1, 0, nullptr, 0.0f);
}

void SplashShow() {
  Startup().splashShown = true;
  SplashPaint();
}

int16_t DriveLetterNumber(const char* path) {
  if (path == nullptr || path[0] == 0 || path[1] != ':') return 0;
  const char c = path[0];
  if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(c - 'A' + 1);
  if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 1);
  return 0;
}

namespace {
// The text drawing of the display reaches the memo line rules, the macro
// display switch and the plot state through these.
void TextDrawServicesRegister() {
  display::TextDrawServices services;
  services.linesSplit = editing::MemoTextLinesSplit;
  services.parenthesisTextsShown = macros::MacroDisplaySwitch;
  services.plotOutputActive = [] { return plot::PlotOutputFlag(); };
  display::TextDrawServicesSet(services);
}

// The seam code's refusals: text and title lines of a category-14 key in
// an OK box with the exclamation icon (the seam code beeps itself).
void SeamMessageShow(const char* key) {
  char lines[2][40] = {};
  MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  platform::ui::MessageBoxShow(0, std::string(lines[0], strnlen(lines[0], 40)),
                               std::string(lines[1], strnlen(lines[1], 40)),
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}
}  // namespace

// ---- the handlers of the lower modules ----------------------------------------

void HandlersRegister() {
  // What the store announces, in listener order: the counts, the screen, the
  // pattern variables, the reference index, the size bar.
  store::ElementEventHandlerSet(store::ElementListener::SizeUsage, SizeUsageEventCount);
  store::ElementEventHandlerSet(store::ElementListener::Display, display::StoreEventHandle);
  store::ElementEventHandlerSet(store::ElementListener::Macros, macros::StoreEventHandle);
  store::ElementEventHandlerSet(store::ElementListener::Notches, [](const store::ElementEvent& e) {
    using Kind = store::ElementEventKind;
    // What the notch overlay keeps of the groups goes with any change.
    notches::NotchShowCacheDrop();
    if (e.kind == Kind::StepUndone || e.kind == Kind::StepRedone || e.kind == Kind::DrawingLoaded)
      notches::RefIndexRebuild();
  });
  store::ElementEventHandlerSet(store::ElementListener::Shell, [](const store::ElementEvent& e) {
    using Kind = store::ElementEventKind;
    if (e.kind == Kind::DrawingLoaded) ViewSizeBarRun(e.slot == 2 ? 22 : 21, 0);
    // Temporary placements name elements of the drawing they were made in.
    // So do the plot frames.
    if (e.kind == Kind::DrawingLoaded || e.kind == Kind::DrawingCleared) {
      editing::TemporaryPlacementRun(0);
      plot::PlotWorkReset();
    }
  });
  plot::PlotBoxPickerSet([](store::ValueHandle first, store::ValueHandle second) {
    return PickListInBox(1, first, second);
  });

  // The notch groups and seam records brought along after seam edits.
  notches::SeamFollowUpsRegister();

  // The store's questions: an element's box, the work file a window shows,
  // the running command, the windows of the view-state block, the result
  // stage.
  store::ElementExtentFunctionSet(geometry::ElementExtentFloats);
  geometry::TextLinesMeasurerSet(display::TextLinesMeasured);
  store::ViewWorkFileAccessorSet(display::ViewWorkFile);
  store::UndoCommandSourceSet([] {
    const CommandTriple c = CurrentCommandTriple();
    return store::UndoCommand{c.page, c.group, c.item, CommandNestingDepth()};
  });
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  store::ResultStageSet({HighlightListDraw, ListElementsDelete});

  // The geometry kernel's neighbours at a joint come from a pick on the screen.
  geometry::JointNeighboursFinderSet(display::JointNeighboursFind);

  // The display's calls into the shell and the operation modules.
  display::EntryBoxHandlersSet({EntryBoxRun, EntryBoxMode, EntryBoxText});
  display::CommandCodeActionsSet({
      [](int16_t event) { return PopupMenuRun(5, event); },
      [](int16_t n) {
        const store::ValueHandle number = CurrentNumberValue();
        if (n == 40)
          CommandRun(0, "v", 1);
        else
          CommandRun(n, "", 0);
        CurrentNumberValueSet(number);
      },
      [](store::ValueHandle list) { HighlightListDraw(list); },
      [](store::ValueHandle list, int16_t colour) { HighlightColourDraw(list, colour); },
  });
  display::OutlineDrawerSet([](int16_t kind, const float* data, const int16_t* record) {
    if (kind == store::kKindOutlineMerged) return plot::OutlineValueDraw(data, record);
    if (kind == store::kKindOutlineHatched) return plot::OutlineHatchDraw(data, record);
    return plot::OutlinePathDraw(data, record);
  });
  display::DecorLineDrawerSet(plot::DecorLineDcDraw);
  display::PlotFramesDrawerSet(plot::PlotWorkWindowDraw);
  grading::LabelServicesRegister();
  display::MacroAnswerServicesSet({macros::MacroLineEdit, macros::MacroPlaybackToken});

  // The screen side of the pattern-file commands.
  files::FileCommandScreen fileScreen;
  fileScreen.viewsRedraw = [] { display::ViewRedraw(1, 0, nullptr, 0.0f); };
  fileScreen.variablePanel = [](bool shown) { macros::VarPanelDraw(shown ? 12 : 11); };
  fileScreen.informationShow = [] {
    display::ViewSizesShow(1, 0, 1, 199);
    display::ViewRedraw(3, 0, nullptr, 0.0f);
  };
  fileScreen.overwriteAsk = [] {
    return display::PanelDialogRun("sys$fund", 0, 0, nullptr, 0, nullptr, 0, nullptr, {});
  };
  fileScreen.numberField = [](int16_t field, const char* label, int16_t length, float number) {
    PromptNumberField(field, label, length, number);
  };
  fileScreen.diskFullShow = [] { IoErrorShow(1); };
  fileScreen.sizeUsage = SizeUsageGet;
  fileScreen.sizeListEntry = display::SizeListEntry;
  FileUtilityScreenAdd(fileScreen);
  files::FileCommandScreenSet(fileScreen);

  // The screen side of the partner programs' interface file.
  files::InterfaceScreen interfaceScreen;
  interfaceScreen.sizesShow = [](int16_t mode, int16_t first, int16_t last) {
    display::ViewSizesShow(mode, 0, first, last);
  };
  interfaceScreen.viewsRedraw = [] { display::ViewRedraw(1, 0, nullptr, 0.0f); };
  interfaceScreen.handOver = [] {
    const platform::ui::Size screen = platform::ui::ScreenSize();
    platform::ui::WindowMove(MainWindowHandle(), {0, 0, screen.cx, screen.cy});
    store::WaitPump(100);
    display::ViewLayoutArrange(1);
    display::ViewRedraw(1, 0, nullptr, 0.0f);
  };
  interfaceScreen.patternShown = [] {
    if (files::PatternInfo().layerFlag != 0) display::LayerFileIo(2);
    display::ViewLayoutArrange(1);
    display::ViewRedraw(3, 0, nullptr, 0.0f);
  };
  interfaceScreen.macroPaneOpen = [] { return macros::MacroState().mode == 1; };
  files::InterfaceScreenSet(interfaceScreen);
}

namespace {
// A redraw of the view windows also redraws the status line and the prompt
// line, which a cleared drawing area may have covered.
void SurroundRedraw() {
  if (SkinBitmapCount() > 0) display::StatusLineDraw();
  PromptLineShow(3);
  // The start picture stays until the user starts working.
  if (Startup().splashShown) SplashPaint();
}

// A command that reaches a part not built yet says so on the prompt line.
void NotAvailableShow() { PromptNoticeSet(MessageTextGet(kCategoryGeneral, "qnotyet")); }
void ReasonShow(const char* text) { PromptNoticeSet(text); }

// The settings commands of the file utility show their forms and follow a
// size-table change through these.
int16_t SettingsFormRun(const char* name, char* texts, int16_t textCount, int16_t textFlag,
                        int16_t* choices, int16_t choiceCount) {
  int16_t answer = display::PanelDialogRun(name, 0, 1, texts, textFlag, nullptr, 0, choices,
                                           {textCount, 0, choiceCount});
  display::ViewRedraw(1, 0, nullptr, 0.0f);
  return answer;
}

void SizeTableApplied() {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  const int16_t size = display::DrawAttrsCurrent().size;
  if (size < t.first || size > t.last) {
    display::DrawSizeSet(t.first);
    display::ViewSizesShow(2, 0, t.first, t.first);
  }
  display::SizeListBuild(t.groupWidth);
  ViewSizeBarRun(21, 0);
}

void AllViewsRedrawn() { display::ViewRedraw(1, 0, nullptr, 0.0f); }

files::SettingsServices SettingsServicesMake() {
  files::SettingsServices s;
  s.formRun = &SettingsFormRun;
  s.sizeForm = &display::SizeTableFormRun;
  s.sizeTableApplied = &SizeTableApplied;
  s.variablePanel = [](int16_t code) { macros::VarPanelDraw(code); };
  s.gradingSize = [] { return display::DrawAttrsCurrent().size; };
  s.viewsRedraw = &AllViewsRedrawn;
  return s;
}
}  // namespace

namespace {

// The point drag editor's prompt: line 1 while it waits for a grab, 2 while
// a point is dragged (the first 18 and 31 bytes of "sscom"), 0 clears it.
void PointDragPrompt(int16_t line) {
  static constexpr int16_t kWidths[2] = {18, 31};
  PromptLineShow(0);
  if (line < 1 || line > 2) return;
  const char* text = CommandStartupTexts().sscom[line - 1];
  PromptLineShow(1, text, static_cast<int16_t>(strnlen(text, kWidths[line - 1])), 6);
}

// The closed outline through two points: traced as a contour or found as a
// piece outline, as the environment says.
store::ValueHandle OutlineThrough(store::ValueHandle a, store::ValueHandle b) {
  int16_t status = 0;
  return Environment().outlineMethod == 1 ? ContourTrace(a, b, store::ValueEmpty(), status)
                                          : PieceOutlineGet(a, b, status);
}

// What the curve-template commands ask beyond the design steps.
drafting::CurveTemplateHooks CurveTemplateInputMake() {
  drafting::CurveTemplateHooks h;
  h.text = [](const char* prompt, char* answer, int size) {
    std::memset(answer, 0, static_cast<size_t>(size));
    const store::ValueHandle v = InputStepText(0, 1, prompt);
    if (store::ValueIsEmpty(v)) return false;
    char text[256] = {};
    int16_t length = 0;
    if (store::ValueStringGet(v, text, length) != 0 || length <= 0) return false;
    std::memcpy(answer, text, static_cast<size_t>(std::min<int>(length, size - 1)));
    return true;
  };
  h.stepNumber = [](const char* prompt) {
    display::ValueCommandCode(1);
    const store::ValueHandle v = InputStepNumber(0, 1, prompt);
    display::ValueCommandCode(0);
    return v;
  };
  h.endState = [] { return InputEndState(); };
  h.notice = [](const char* text) {
    PromptLineShow(0);
    PromptLineShow(1, text, static_cast<int16_t>(std::strlen(text)), 6);
  };
  h.acknowledge = [](const char* prompt) {
    InputStepPoint(0, 1, prompt);
    PromptLineShow(0);
  };
  return h;
}

// What the design operations ask of the command layer.
drafting::DesignInputHooks DesignInputMake() {
  drafting::DesignInputHooks h;
  h.point = [](const char* prompt, int16_t count) { return InputStepPoint(0, count, prompt); };
  h.pick = [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); };
  h.number = [](const char* prompt) { return InputStepNumber(0, 1, prompt); };
  h.boxPick = [](store::ValueHandle a, store::ValueHandle b) { return PickListInBox(2, a, b); };
  h.store = [](store::ValueHandle values) {
    const int16_t mode = store::HighlightModeGet();
    store::HighlightModeSet(store::kHighlightStore);
    const store::ValueHandle stored = HighlightListDraw(values);
    store::HighlightModeSet(mode);
    return stored;
  };
  h.ask = [](char* answer) {
    store::ValueHandle unused;
    return StdPromptAsk(1, answer, &unused);
  };
  h.notice = [](const char* text) {
    platform::ui::MessageBoxShow(MainWindowHandle(), text, "Design", platform::ui::MB_OK);
  };
  h.lastMade = [](store::ValueHandle list) { LastStoredListSet(list); };
  h.prompt = [](const char* text) {
    PromptLineShow(0);
    if (text != nullptr) PromptLineShow(1, text, static_cast<int16_t>(strnlen(text, 40)), 6);
  };
  h.outline = &OutlineThrough;
  return h;
}

void DragPrompt(const char* text) {
  PromptLineShow(0);
  if (text != nullptr) PromptLineShow(1, text, static_cast<int16_t>(std::strlen(text)), 6);
}

// The curve ruler's templates and their chooser come from the drafting
// module.
display::RulerHooks RulerHooksMake() {
  display::RulerHooks h;
  h.templateIo = [](int16_t mode, const char* folder, const char* name, int16_t& count,
                    geometry::PointF* points, int16_t& n) {
    return drafting::CurveTemplateFileIo(mode, folder, name, count, points, n);
  };
  h.choose = [](char* folder, char* name, float& length) {
    return drafting::CurveTemplateChoose(2, 2, folder, name, length);
  };
  h.commandRun = [](int16_t code, const char* name) {
    return CommandRun(code, name, static_cast<int16_t>(name ? std::strlen(name) : 0));
  };
  h.points = [](int16_t inputMode, const char* prompt, int16_t count) {
    InputModeSet(inputMode);
    return InputStepPoint(0, count, prompt);
  };
  h.prompt = &DragPrompt;
  h.pointsEdit = [](geometry::PointF* points, int16_t& count) {
    return drafting::PointListDragEdit(1, store::kValueCurve, points, count);
  };
  return h;
}

files::KnitHooks KnitHooksMake() {
  files::KnitHooks h;
  h.text = [](const char* prompt) {
    const store::ValueHandle v = InputStepText(0, 1, prompt);
    char text[256] = {};
    int16_t length = 0;
    if (store::ValueIsEmpty(v) || store::ValueStringGet(v, text, length) != 0) return std::string();
    return std::string(text, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
  };
  h.points = [](const char* prompt, int16_t count) {
    InputModeSet(0);
    return InputStepPoint(0, count, prompt);
  };
  h.pick = [](const char* prompt) { return InputStepPick(0, -100, prompt); };
  h.outline = &OutlineThrough;
  h.boxPick = [](store::ValueHandle a, store::ValueHandle b) { return PickListInBox(2, a, b); };
  h.notice = [](const char* text) {
    platform::ui::MessageBoxShow(MainWindowHandle(), text, "Knit", platform::ui::MB_OK);
  };
  return h;
}

editing::DragHooks DragHooksMake() {
  editing::DragHooks h;
  h.pick = [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); };
  h.points = [](const char* prompt, int16_t count) { return InputStepPoint(0, count, prompt); };
  h.boxPick = [](store::ValueHandle a, store::ValueHandle b) { return PickListInBox(2, a, b); };
  h.prompt = &DragPrompt;
  return h;
}

// What the text commands ask of the command layer.
editing::TextHooks TextHooksMake() {
  editing::TextHooks h;
  h.points = [](const char* prompt, int16_t count) { return InputStepPoint(0, count, prompt); };
  h.text = [](const char* prompt) { return InputStepText(0, 1, prompt); };
  h.direction = [](geometry::PointF anchor, const char* prompt) {
    // The rubber line of the point step starts at the anchor.
    int16_t screen[2] = {};
    display::ViewWorldToScreen(1, &anchor, screen);
    CurrentWorldPointSet(anchor);
    CurrentScreenPointSet(screen);
    return InputStepPoint(0, 1, prompt);
  };
  h.store = [](store::ValueHandle values) {
    const int16_t mode = store::HighlightModeGet();
    store::HighlightModeSet(store::kHighlightStore);
    const store::ValueHandle stored = HighlightListDraw(values);
    store::HighlightModeSet(mode);
    RunningCommand().stepValueList = stored;
    return stored;
  };
  h.lastMade = [](store::ValueHandle list) { LastStoredListSet(list); };
  h.endState = [] { return InputEndState(); };
  h.promptReset = [] { PromptLineShow(0); };
  return h;
}

// The group links travel with a saved pattern renumbered.
void GroupLinksSave(int16_t mode, const int16_t* map, int16_t count) {
  int16_t group = 0;
  editing::GroupFileAccess(mode, 0, &group, const_cast<int16_t*>(map), nullptr, count);
}

// What the seam-allowance commands ask of the command system.
seams::SeamInputHooks SeamInputMake() {
  seams::SeamInputHooks h;
  h.point = [](const char* prompt, int16_t count) { return InputStepPoint(0, count, prompt); };
  h.pick = [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); };
  h.number = [](const char* prompt) { return InputStepNumber(0, 1, prompt); };
  h.text = [](const char* prompt) { return InputStepText(0, 1, prompt); };
  h.steppedBack = [] { return StepBackFlag() == 1; };
  h.closing = [] { return InputEndState() == 2; };
  h.chain = [](store::ValueHandle a, store::ValueHandle b) {
    int16_t status = 0;
    if (Environment().outlineMethod == 2) return PieceOutlineGet(a, b, status);
    const store::ValueHandle path = ContourTrace(a, b, store::ValueEmpty(), status);
    return status == 0 ? path : store::ValueEmpty();
  };
  h.okBox = [](const char* key) {
    ChoiceBoxRun(MessageTextGet(messages::kCategoryExchange, key), "", " OK ", "o", 1);
  };
  h.okCancel = [](const char* key) {
    return platform::ui::MessageBoxShow(
               MainWindowHandle(), MessageTextGet(messages::kCategoryExchange, key), "Warning",
               platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION) == platform::ui::IDOK;
  };
  h.ask = [] {
    char answer = 0;
    store::ValueHandle unused;
    StdPromptAsk(1, &answer, &unused);
    return answer;
  };
  h.listDelete = [](store::ValueHandle list) { ListElementsDelete(list, 1, 0); };
  h.box = [](const char* key, int16_t titleSlot, bool question) {
    char lines[5][40] = {};
    MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
    const int t = titleSlot >= 1 && titleSlot <= 5 ? titleSlot - 1 : 0;
    const unsigned kind =
        question ? platform::ui::MB_YESNO | platform::ui::MB_ICONEXCLAMATION : platform::ui::MB_OK;
    const int answer = platform::ui::MessageBoxShow(
        MainWindowHandle(), std::string(lines[0], strnlen(lines[0], 40)),
        t == 0 ? std::string() : std::string(lines[t], strnlen(lines[t], 40)), kind);
    return question ? answer == platform::ui::IDYES : true;
  };
  h.previewDraw = [](store::ValueHandle value, int16_t colour) {
    const int16_t kept = store::DrawAttrsCurrent().colour;
    const int16_t mode = store::HighlightModeGet();
    store::DrawAttrsCurrent().colour = colour;
    store::HighlightModeSet(0);
    HighlightListDraw(value);
    store::HighlightModeSet(mode);
    store::DrawAttrsCurrent().colour = kept;
  };
  h.macroRecording = [] {
    return macros::MacroState().mode == 1 && macros::MacroState().runState == 0;
  };
  h.menuLevelReset = [] { CommandReaderState(5, 1); };
  return h;
}

// What the construction commands ask of the command system.
editing::ConstructHooks ConstructHooksMake() {
  editing::ConstructHooks h;
  h.number = [](const char* prompt) { return InputStepNumber(0, 1, prompt); };
  h.pick = [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); };
  h.point = [](const char* prompt, int16_t inputMode) {
    RunningCommand().inputMode = inputMode;
    return InputStepPoint(0, 1, prompt);
  };
  return h;
}

}  // namespace

void ShellHandlersSet(bool on) {
  files::SettingsServicesSet(on ? SettingsServicesMake() : files::SettingsServices{});
  display::ViewSurroundRedrawSet(on ? &SurroundRedraw : nullptr);
  SizeBarHooksRegister(on);
  store::NotAvailableTellerSet(on ? &NotAvailableShow : nullptr);
  store::NoticeTellerSet(on ? &ReasonShow : nullptr);
  files::TextLineLayoutSet(
      on ? files::TextLineLayout{&editing::MemoTextLineCount, &editing::MemoTextLineLayout}
         : files::TextLineLayout{});
  drafting::PointDragHooksSet(on ? drafting::PointDragHooks{&PointDragPrompt}
                                 : drafting::PointDragHooks{});
  drafting::DesignInputHooksSet(on ? DesignInputMake() : drafting::DesignInputHooks{});
  drafting::CurveTemplateHooksSet(on ? CurveTemplateInputMake() : drafting::CurveTemplateHooks{});
  drafting::DraftToolHooksSet(
      on ? drafting::DraftToolHooks{[](int16_t mode) { ViewSizeBarSet(mode); },
                                    [](int16_t mode) { ToolbarRun(mode, 0, 0); },
                                    [](int16_t level) { CommandReaderState(5, level); }}
         : drafting::DraftToolHooks{});
  notches::MarkDisplayRegister(on);
  notches::NotchListPointAskSet(
      on ? +[](const char* prompt) { return InputStepPoint(0, 1, prompt); }
         : notches::NotchListPointAsk{});
  notches::NotchInputHooksSet(
      on ? notches::NotchInputHooks{
               [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); },
               [](const char* prompt) { return InputStepPoint(0, 1, prompt); },
               [](const char* prompt, int16_t count) { return InputStepPoint(0, count, prompt); },
               [](int16_t mode, store::ValueHandle a, store::ValueHandle b) {
                 return PickListInBox(mode, a, b);
               }}
         : notches::NotchInputHooks{});
  notches::NotchRatesHooksSet(
      on ? notches::NotchRatesHooks{[](const char* prompt) -> int16_t {
                                      PromptLineShow(0);
                                      const auto length = static_cast<int16_t>(std::strlen(prompt));
                                      PromptLineShow(1, prompt, length, 7);
                                      int16_t chosen = 0;
                                      SizeLayerSelect(1, &chosen);
                                      return chosen;
                                    },
                                    [](const char* prompt, store::ValueHandle& elements) {
                                      const store::ValueHandle box = InputStepPoint(0, 2, prompt);
                                      if (store::ValueCount(box) != 2) return false;
                                      elements = PickListInBox(2, store::ValueListItems(box, 1, 1),
                                                               store::ValueListItems(box, 2, 2));
                                      return true;
                                    }}
         : notches::NotchRatesHooks{});
  notches::CornerCutHooksSet(
      on ? notches::CornerCutHooks{
               [] { return YesNoAsk("yesno"); },
               [](store::ValueHandle list, int16_t colour) { HighlightColourDraw(list, colour); },
               [](geometry::PointF* points, int16_t& count) {
                 return drafting::PointListDragEdit(3, store::kValueCurve, points, count);
               },
               {}}
         : notches::CornerCutHooks{});
  drafting::CurveFitHooksSet(
      on ? drafting::CurveFitHooks{
               [](const char* name) { return YesNoAsk(name); },
               [](store::ValueHandle list, int16_t colour) { HighlightColourDraw(list, colour); },
               [](geometry::PointF* points, int16_t& count) {
                 return drafting::PointListDragEdit(1, store::kValueCurve, points, count);
               }}
         : drafting::CurveFitHooks{});
  editing::DragHooksSet(on ? DragHooksMake() : editing::DragHooks{});
  editing::TextHooksSet(on ? TextHooksMake() : editing::TextHooks{});
  editing::CurrentListSetterSet(
      on ? +[](store::ValueHandle list) { RunningCommand().stepValueList = list; } : nullptr);
  files::SideFileSaveHookSet(on ? &GroupLinksSave : nullptr);
  seams::SeamInputHooksSet(on ? SeamInputMake() : seams::SeamInputHooks{});
  editing::TransformHooksSet(
      on ? editing::TransformHooks{
               [](const char* prompt) { return InputStepPoint(0, 1, prompt); },
               [](store::ValueHandle a, store::ValueHandle b) { return PickListInBox(2, a, b); },
               [] {
                 int16_t chosen = 0;
                 SizeLayerSelect(7, &chosen);
                 return chosen;
               },
               [] { ViewSizeBarSet(4); }}
         : editing::TransformHooks{});
  editing::ReshapeHooksSet(
      on ? editing::ReshapeHooks{[](int16_t kind, char* answer) {
                                   store::ValueHandle unused;
                                   return StdPromptAsk(kind, answer, &unused);
                                 },
                                 [](const char* prompt) { return InputStepPoint(0, 1, prompt); },
                                 [](int16_t mode, store::ValueHandle a, store::ValueHandle b) {
                                   return PickListInBox(mode, a, b);
                                 }}
         : editing::ReshapeHooks{});
  editing::EditAskHooksSet(
      on ? editing::EditAskHooks{
               [](const char* prompt) { return InputStepPoint(0, -1, prompt); },
               [](const char* prompt) { return InputStepNumber(0, -1, prompt); },
               [](const char* prompt, int16_t count) { return InputStepPick(0, count, prompt); },
               [](const char* prompt) { return InputStepText(0, 1, prompt); },
               [](int16_t mode, store::ValueHandle a, store::ValueHandle b) {
                 return PickListInBox(mode, a, b);
               }}
         : editing::EditAskHooks{});
  editing::ConstructHooksSet(on ? ConstructHooksMake() : editing::ConstructHooks{});
  editing::ButtonHooksSet(
      on ? editing::ButtonHooks{[](const char* prompt, int16_t count, int16_t inputMode) {
                                  RunningCommand().inputMode = inputMode;
                                  return InputStepPoint(0, count, prompt);
                                },
                                [](const char* prompt) { return InputStepNumber(0, 1, prompt); }}
         : editing::ButtonHooks{});
  editing::CalculatorHooksSet(
      on ? editing::CalculatorHooks{
               [](const char* prompt) { return InputStepPick(0, -500, prompt); },
               [](const char* prompt) {
                 RunningCommand().inputMode = 2;
                 const store::ValueHandle points = InputStepPoint(0, -500, prompt);
                 RunningCommand().inputMode = 1;
                 return points;
               },
               [](float value) { PromptNumberField(2, "Calc", 4, value); }}
         : editing::CalculatorHooks{});
  editing::DimensionSetHooksSet(
      on ? editing::DimensionSetHooks{
               [](const char* prompt) { return InputStepPick(0, -500, prompt); },
               [](const char* prompt, int16_t inputMode) {
                 RunningCommand().inputMode = inputMode;
                 const store::ValueHandle point = InputStepPoint(0, -1, prompt);
                 RunningCommand().inputMode = 1;
                 return point;
               },
               [](const char* prompt) { return InputStepNumber(0, -1, prompt); },
               [](store::ValueHandle a, store::ValueHandle b) { return PickListInBox(2, a, b); },
               [](const char* text) { PromptNoticeSet(text); }}
         : editing::DimensionSetHooks{});
  editing::PieceToolHooksSet(
      on ? editing::PieceToolHooks{[](store::ValueHandle a, store::ValueHandle b) {
        return PickListInBox(2, a, b);
      }}
         : editing::PieceToolHooks{});
  display::RulerHooksSet(on ? RulerHooksMake() : display::RulerHooks{});
  files::KnitHooksSet(on ? KnitHooksMake() : files::KnitHooks{});
  ToolFilesHooksSet(on);
  ExchangeHooksRegister(on);
}

int16_t SessionStart() {
  HandlersRegister();
  if (SkinLoad() != 0) return 1;
  display::RubberPenSelect(0, 0, 0);
  display::RubberBandMode(-1);
  files::PortSettingsRun(0);
  files::FolderPair& remembered = files::WorkFolderRemembered();
  remembered = files::FolderPair{};
  files::WorkFolderSwitch(1, remembered.drive, remembered.folder);
  ShellHandlersSet(true);
  if (store::ValueHeapControl(store::kHeapCreate) != 0) return 1;
  CommandStateSwitch(0);
  int16_t status = 1;
  const int16_t table =
      CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  if (table != 0) return table;
  files::DeviceSettingsRun(0, nullptr, nullptr);
  CommandReaderState(0);
  PendingClickFlagSet(0);
  if (store::DrawingStateInit(0) != 0) return 1;
  editing::TemporaryPlacementRun(0);
  display::RulerCommand(0);
  grading::GradingCutDisplay(0, 0);
  display::LayerFileIo(3);
  display::LayerFileIo(2);
  grading::SizeColorSet(0);
  grading::SizeDifferenceTable(0, 0, nullptr, nullptr);
  macros::MacroState().mode = 0;
  macros::MacroDisplayCommands(0);
  plot::PlotLayoutFileAccess(-2);
  plot::PlotWorkReset();
  int16_t origin[2] = {0, 0};
  display::PanelOrigin(0, origin);
  display::PanelsReset(-1);
  display::PanelDragBitmaps(0);
  files::SizeSettingsRun(0, 0);
  display::ViewPageScrollEnable(1);
  easyorder::EasyGradeReset(-1);
  grading::GradingCorrectionMode() = 0;
  TextDrawServicesRegister();
  seams::SeamMessageHandlerSet(SeamMessageShow);
  display::FontListBegin();
  display::DrawFontSettingLoad();
  display::ValueCommandCode(0, store::ValueHandle{});
  editing::GradedCheckNotice(0, 0);
  macros::VarTablesReset();
  macros::VarCalcRun(0, 0, 0);
  notches::RefIndexRebuild();
  notches::MarkDisplayModeCycle(0);
  seams::SeamWidthLabelsShow(0);
  store::UndoJournalOpen();
  RealScaleRun(0, 0.0f, store::ValueEmpty(), nullptr);
  ViewSizeBarSet(0);
  return 0;
}

int16_t SessionEnd() {
  ShellHandlersSet(false);
  PendingClickFlagSet(0);
  store::WorkFileEnvironmentIo(1, store::kEnvRewrite);
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  files::PatternFilesOpenClose(files::kPatternClose, "", "", "");
  store::ValueHeapControl(store::kHeapClose);
  for (int port = 1; port <= kSerialPorts; ++port)
    if (Startup().serialOpen[port - 1] != 0) plot::SerialPortClose(static_cast<int16_t>(port));
  if (macros::MacroState().mode == 1) macros::MacroBuffersFree();
  display::RubberPenSelect(-1, 0, 0);
  display::StrokeFontGlyphIo(-2);
  plot::PlotLayoutFileAccess(-1);
  plot::PlotWorkFileAccess(-1);
  plot::PlotWorkPointerAccess(-1);
  plot::PlotPageListAccess(-1);
  MenuBarBuild(-1);
  PopupMenuRun(-1, 0);
  ToolbarRun(-1, 0, 0);
  SkinFree();
  display::PanelDragBitmaps(-1);
  display::PanelSaveUnder(-1, 0, 0, 0, 0, 0);
  display::TempPicturesDelete();
  display::FontListEnd();
  store::UndoJournalClose();
  return 0;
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
  std::memset(Startup().serialOpen, 0, sizeof Startup().serialOpen);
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
  EntryBoxRun(5);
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
  display::PanelOrigin(0, origin);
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

std::string ProgramFolderFind(const std::string& executable, const std::string& override) {
  std::error_code error;
  if (!override.empty()) {
    const auto folder = std::filesystem::canonical(override, error);
    return error || !std::filesystem::is_directory(folder, error) ? std::string() : folder.string();
  }
  const auto program = std::filesystem::canonical(executable, error);
  return error ? std::string() : program.parent_path().string();
}

void StartupReset() {
  InstanceLockFile(-1);
  InstanceMutexes(1, -1);
  Startup() = StartupState{};
}

}  // namespace shell
