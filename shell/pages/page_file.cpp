// Menu page 5: pattern files, plotting, the drawing extent, the automatic
// save, the digitizer, the exchange formats, a new pattern and image
// tracing. Most groups hand the command to the file utility or to the
// plot, digitizer and exchange operations; the page itself names the
// numbered work patterns, opens the reference pattern in a view window and
// clears the drawing for a new pattern.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "digitize/digitizer_input.h"
#include "digitize/image_trace.h"
#include "display/draw_attrs.h"
#include "display/views/layers.h"
#include "display/draw/stroke_font.h"
#include "display/views/view.h"
#include "exchange/exchange_command.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/save_dispatch.h"
#include "files/size_settings.h"
#include "grading/run/grading_correction.h"
#include "macros/variables/pattern_variables.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "plot/plot_command.h"
#include "seams/seam_command.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/main_window.h"
#include "shell/pages/page_edit_internal.h"
#include "shell/pages/page_file.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/startup.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"
#include "store/elements/pick_grid.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/layer_file_modes.h"
#include "store/environment/view_file_modes.h"

namespace shell {

namespace page_file {

using store::ValueHandle;

namespace {

// Result states of a pass: 0 done, 1 failed, 2 the answer stands as set.
constexpr int16_t kStateDone = 0;
constexpr int16_t kStateFailed = 1;
constexpr int16_t kStateAnswer = 2;
constexpr int kBoxLine = 40;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// The view window a value was given in; 0 when it holds no position.
int16_t WindowOf(ValueHandle v) {
  if (Empty(v)) return 0;
  int16_t view = 0, position[2] = {};
  if (display::ValuePositionGet(v, view, position) != 0) return 0;
  return view;
}

// After a save used slot 2, the reference pattern that was open in it is
// opened again.
void SecondReopen(bool wasOpen) {
  if (wasOpen) files::ReferencePatternReopen();
}

// The pattern held in slot 2 is shown in the window: its sizes, the size
// bars, and the window fitted to that drawing.
void SecondShowIn(int16_t window) {
  store::ViewModeFlagIo(store::kRowFileSet, 2, window);
  display::ViewSizesShow(display::kSizesShowOnly, window, 1, 254);
  ViewSizeBarRun(22, 0);
  display::ViewRedraw(display::kRedrawWholeDrawing, window, nullptr, 0.0f);
}

// Another pattern is worked on now: the command-line pattern is no longer
// the one to save back at exit.
void LoadedAfter() {
  store::PeriodicSave().setting2 = 1;
  RedrawAll();
  SaveBackPendingClear();
}

// Saves the work pattern as folder\name.pan with its information block.
// The old file is replaced only once the new one is complete, so a failed
// save keeps the pattern saved before; the user is told of the failure.
bool PatternSaved(const std::string& folder, const std::string& name) {
  files::SaveInfoBlockRequest(files::kInfoWriteRebuilt, &files::PatternInfo().shared);
  files::SavedFileForm() = files::kFormSingle;
  if (files::PatternFileSave(folder.c_str(), name.c_str()) == 0) return true;
  files::SaveInfoBlockRequest(0, nullptr);
  PromptNoticeSet(messages::MessageTextGet(messages::kCategoryExchange, "qex5004"));
  return false;
}

// Finds the saved pattern folder\name (".pan", else ".pa1"); the user is
// told when there is none.
bool PatternFound(const std::string& folder, const std::string& name, char extension[5]) {
  if (files::PatternSourceFind(1, folder.c_str(), name.c_str(), extension) > 0) return true;
  PromptNoticeSet(messages::MessageTextGet(messages::kCategoryExchange, "qex5005"));
  return false;
}

bool TextOf(ValueHandle v, std::string* out) {
  char buffer[256] = {};
  int16_t length = 0;
  if (Empty(v) || store::ValueStringGet(v, buffer, length) != 0) return false;
  out->assign(buffer, static_cast<size_t>(length));
  return true;
}

// Group 2: V1 a drive ("a:"), V2 the pattern name.
int16_t ByName(int16_t item, ValueHandle* v) {
  std::string drive, name;
  if (!TextOf(v[0], &drive) || drive.size() != 2 || !TextOf(v[1], &name) || name.empty())
    return kStateDone;
  if (item == 1) return PatternSaved(drive, name) ? kStateDone : kStateFailed;
  char extension[5] = {};
  if (!PatternFound(drive, name, extension)) return kStateFailed;
  const bool unsaved = UnsavedChanges();
  if (files::PatternFileLoad(1, drive.c_str(), name.c_str()) != 0) return kStateFailed;
  files::PatternWorkedOnSet(drive, name);
  LoadedAfter();
  ReplacedPatternTell(unsaved);
  return kStateDone;
}

}  // namespace

bool UnsavedChanges() { return store::WorkFileIsOpen(1) && store::WorkFileModifiedFlag(2) == 1; }

void ReplacedPatternTell(bool hadUnsavedChanges) {
  if (hadUnsavedChanges) PromptNoticeLine("qfkept1", 0);
}

bool NumberedName(ValueHandle v, bool allowKept, std::string* name) {
  int16_t n = 0;
  const int16_t lo = allowKept ? -2 : 0;
  if (!page_edit::WholeNumberIn(v, lo, 32767, n)) return false;
  // A fraction would name another pattern (the name is cut at its dot).
  if (std::trunc(store::ValueNumberGet(v)) != store::ValueNumberGet(v)) return false;
  if (n < 0 && n != -1 && n != -2) return false;
  *name = "$$" + std::to_string(n);
  return true;
}

namespace {

std::string WorkFolder() { return files::DeviceFolder(files::kAskedFolder); }

void NumberRefused() {
  PromptNoticeSet(messages::MessageTextGet(messages::kCategoryExchange, "qex5003"));
}

int16_t Numbered(int16_t item, ValueHandle* v, bool secondOpen) {
  std::string name;
  if (!NumberedName(v[0], item == 2, &name)) {
    NumberRefused();
    return kStateFailed;
  }
  if (item == 1) {
    store::SecondFileKindIo(2);
    if (files::DeviceFolderAsk(2, 1) != 0) return kStateFailed;
    const bool saved = PatternSaved(WorkFolder(), name);
    SecondReopen(secondOpen);
    return saved ? kStateDone : kStateFailed;
  }
  if (item == 2) {
    const int16_t n = static_cast<int16_t>(store::ValueNumberGet(v[0]));
    bool unsaved = false;
    if (n == -1 || n == -2) {
      files::PatternWorkReopen(n);
    } else {
      const std::string folder = WorkFolder();
      char extension[5] = {};
      if (!PatternFound(folder, name, extension)) return kStateFailed;
      unsaved = UnsavedChanges();
      if (files::PatternFileLoad(1, folder.c_str(), name.c_str()) != 0) return kStateFailed;
    }
    files::SizeSettingsRun(2, files::PatternInfo().sizeTableNumber);
    if (n != -1 && n != -2) {
      const std::string folder = WorkFolder();
      files::PatternInfoAccess(files::kInfoReadAll, folder.c_str(), name.c_str(),
                               &files::PatternInfo().shared);
      files::PatternWorkedOnSet(folder, name);
    }
    display::LayerFileIo(display::kLayerWrite);
    LoadedAfter();
    ReplacedPatternTell(unsaved);
    return kStateDone;
  }
  const std::string folder = WorkFolder();
  char extension[5] = {};
  if (item == 3) {
    if (!PatternFound(folder, name, extension)) return kStateFailed;
    return files::PatternFilesOpenClose(files::kPatternDelete, folder.c_str(), name.c_str(),
                                        extension) == 0
               ? kStateDone
               : kStateFailed;
  }
  if (item == 4) {
    const int16_t window = WindowOf(v[1]);
    if (window <= 0) return kStateFailed;
    if (!PatternFound(folder, name, extension)) return kStateFailed;
    if (files::ReferencePatternOpen(folder.c_str(), name.c_str(), extension) != 0)
      return kStateFailed;
    SecondShowIn(window);
    return kStateDone;
  }
  return kStateDone;
}

// An OK/Cancel box of a message: its line text as the text, line caption
// as the caption (0-based).
int Asked(const char* key, int text, int caption) {
  char lines[3][kBoxLine] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, kBoxLine);
  auto line = [&](int i) { return std::string(lines[i], strnlen(lines[i], kBoxLine)); };
  return platform::ui::MessageBoxShow(MainWindowHandle(), line(text), line(caption),
                                      platform::ui::MB_OKCANCEL);
}

// Group 11 item 1: the work pattern is closed (kept as "$$-2") and an empty
// drawing starts.
int16_t NewPattern() {
  if (store::WorkFileIsOpen(1) && store::WorkFileSlot(1).liveCount > 0) {
    if (Asked("qex5001", 0, 2) != platform::ui::IDOK) return kStateFailed;
    // Cancel on the save question keeps the drawing, as at quitting: only a
    // plain OK (saved, or nothing to save) lets the work pattern go.
    if (store::WorkFileModifiedFlag(2) == 1) {
      if (Asked("qex5002", 0, 1) != platform::ui::IDOK) return kStateFailed;
      if (files::PatternFileCommand(4) != 0) return kStateFailed;
    }
  }
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
  files::WorkFilesRename(1, 1, "", store::kSystemWorkStem, "", "$$-2");
  store::DrawingStateInit(1);
  macros::VarProcess(0, 0);
  grading::GradingModifyEnd();
  files::SizeSettingsRun(2, 1);
  display::SizeListBuild(display::SizeListMode());
  ViewSizeBarRun(21, 0);
  seams::SeamWidthLabelsShow(0);
  RedrawAll();
  display::LayerFileIo(display::kLayerReadKept);
  display::LayerFileIo(display::kLayerWrite);
  files::CurrentPatternPath().clear();
  SaveBackPendingClear();
  return kStateFailed;
}

}  // namespace

int16_t FilePassRun(const CommandTriple& t, ValueHandle* v, bool secondOpen) {
  const int16_t item = t.item;
  int16_t answer = 0;
  int16_t state = kStateAnswer;
  switch (t.group) {
    case 1: {
      if (item == 3 || item == 13) {
        files::PatternFileCommand(item == 3 ? 4 : 14);
        SecondReopen(secondOpen);
        RedrawAll();
      } else if (item == 4) {
        const bool unsaved = UnsavedChanges();
        const bool loaded = files::PatternFileCommand(1) == 0;
        if (loaded) SaveBackPendingClear();
        RedrawAll();
        if (loaded) ReplacedPatternTell(unsaved);
      } else if (item == 5) {
        const int16_t window = WindowOf(v[0]);
        if (window <= 0) return 1;
        if (files::PatternFileCommand(2) == 0)
          SecondShowIn(window);
        else
          RedrawAll();
      } else {
        files::PatternFileCommand(5);
        RedrawAll();
      }
      state = kStateDone;
      break;
    }
    case 2: state = ByName(item, v); break;
    case 3: state = Numbered(item, v, secondOpen); break;
    case 4: answer = plot::PlotCommandRun(item, v); break;
    case 5: state = kStateDone; break;
    case 6:
      PromptLineShow(kPromptAppend, "!!!! WAIT !!!! ", 14, 6);
      store::PieceExtent(1);
      PromptNoticeLine("qextent1", 0);
      state = kStateDone;
      break;
    case 7: {
      int16_t minutes = 0;
      if (!page_edit::WholeNumberIn(v[0], 0, 32767, minutes)) {
        PromptNoticeSet(messages::MessageTextGet(messages::kCategoryExchange, "qex5006"));
        state = kStateFailed;
        break;
      }
      store::PeriodicSave().setting1 = minutes;
      store::PeriodicSave().setting2 = 1;
      state = kStateDone;
      break;
    }
    case 8:
      display::StrokeFontCommand();
      PromptNoticeLine("qstroke1", 0);
      state = kStateDone;
      break;
    case 9: answer = digitize::DigitizerRun(item, v); break;
    case 10: answer = exchange::ExchangeMenuRun(item, v); break;
    case 11:
      if (item == 1) {
        state = NewPattern();
      } else if (item == 2) {
        int16_t n = 0;
        if (!page_edit::WholeNumberIn(v[0], 1, 5, n)) return 1;
        AutoSaveTimer(static_cast<int16_t>(n + 10));
        state = kStateFailed;
      }
      break;
    case 12:
      if (item == 1 || item == 2) state = digitize::ImageTraceRun(item);
      break;
    default: break;
  }
  if (state == kStateDone) answer = 0;
  if (state == kStateFailed) answer = 1;
  return answer;
}

}  // namespace page_file

int16_t PageFileRun() {
  if (digitize::ImageTraceMenuTool() == 0) return 1;
  CommandStateRecord& running = RunningCommand();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) {
    running.stepValueList = store::ValueEmpty();
    return 1;
  }
  const bool secondOpen = store::WorkFileSlot(2).openMode == 2;
  const int16_t answer = page_file::FilePassRun(CurrentCommandTriple(), values, secondOpen);
  running.stepValueList = store::ValueEmpty();
  return answer;
}

}  // namespace shell
