// The drawing state a new drawing starts from (DrawingStateInit, which also
// creates work file 1), and the paged panel-definition file.
// Calls up: display/view.h (windows), display/pick.h (draw mode, extent
// flag), display/draw_attrs.h (attributes, text settings),
// display/input_wait.h (cursor shape), display/store_display_standin.h (the
// stored view state and areas, the panel-file kind), display/element_draw.h
// (drag feedback), display/stroke_font.h,
// editing/calculator_registers_standin.h, macros (through the environment
// blocks), shell/command_table.h (the "vinit1" name).
#include <algorithm>
#include <cstring>
#include <ctime>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/input_wait.h"
#include "display/pick.h"
#include "display/store_display_standin.h"
#include "display/stroke_font.h"
#include "display/view.h"
#include "editing/calculator_registers_standin.h"
#include "shell/command_table.h"
#include "store/element_ops.h"
#include "store/environment_blocks.h"
#include "store/file_io.h"
#include "store/par_file.h"
#include "store/screen_services.h"
#include "store/undo_journal.h"
#include "store/work_file.h"

namespace store {

namespace {

// Resets the shared drawing state for a new, empty drawing and gives paged access to one
// panel-definition file at a time. DrawingStateInit first resets the extents, views and settings
// held in memory, then creates work file 1 and writes the settings into it, and dates the drawing
// last. The panel functions share one static record: DialogDefFileOpen attaches or detaches the
// file, and DialogDefFileIo works on whatever is attached.
struct PanelFileState {
  PagedFile file;
  int16_t appendPage = 1;
  int16_t appendOffset = 1;
};

PanelFileState& Panel() {
  static PanelFileState state;
  return state;
}

// Year, month and day, all zero until a DrawingStateInit succeeds; a failed one leaves the earlier
// date.
int16_t gDrawingDate[3] = {0, 0, 0};

}  // namespace

const int16_t* DrawingDate() { return gDrawingDate; }

namespace {
// Goes up by one per DrawingReplaced, so a caller keeping an old value should compare for
// inequality: the unsigned count wraps to 0.
uint32_t drawingGeneration = 0;
}  // namespace

uint32_t DrawingGeneration() { return drawingGeneration; }
void DrawingReplaced() { ++drawingGeneration; }

// Returns 0, or 1 when work file 1 cannot be created; by then the old state is already reset and
// the generation raised.
int16_t DrawingStateInit(int16_t flag) {
  DrawingReplaced();
  WorkFileNewVersionSet(kFormatVersionCurrent);
  WorkFileSlot(1).version = kFormatVersionCurrent;

  float* extent = DrawingExtent(1);
  const float fresh[4] = {-5, -5, 126, 84};
  std::memcpy(extent, fresh, sizeof fresh);
  std::memcpy(DrawingExtent(2), fresh, sizeof fresh);
  GridCellRecompute();

  display::PieceExtentFlagSet();
  WorkFileModifiedFlag(0);
  ElementPickCellsClear();

  display::ViewStateRecord& views = display::ViewStateRecordGet();
  views = display::ViewStateRecord{};
  views.scales[0] = views.scales[1] = 5.0f;
  display::ViewTableReset();
  display::ViewLayoutArrange(1);
  float box[4] = {extent[0], extent[1], extent[2], extent[3]};
  float scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  display::ViewSelect(1);
  display::DrawModeSet(0);
  ViewModeFlagIo(1, 1, 0);

  display::AreaTable& areas = display::AreaTableMain();
  areas = display::AreaTable{};
  // Names are filled with blanks to their full length, so an unused one has no terminating zero.
  std::memset(areas.names, ' ', sizeof areas.names);
  EnvironmentStateReset();

  display::DrawAttrsReset();
  int16_t textShorts[4] = {0, 1, 2, 2};
  float textValues[7] = {1.0f, 1.0f, 1.0f, 1.2f, 0, 0, 0};
  display::TextSettingsAccess(-3, textShorts);
  display::TextSettingsAccess(-4, textValues);
  std::memset(editing::CalculatorRegisters(), 0, 8 * sizeof(float));

  if (flag == 0) display::StrokeFontGlyphIo(0);

  char* name = CurrentPatternName();
  // Clearing all 256 bytes first keeps the name terminated, as at most 4 bytes are copied: a
  // 7-character text leaves its first 4.
  std::memset(name, 0, 256);
  const char* unnamed = shell::MessageTextGet(15, "vinit1");
  std::memcpy(name, unnamed, std::min<size_t>(4, std::strlen(unnamed)));

  WorkFileOpenClose(2, kWorkFileClose, " ", "");
  SecondFileKindIo(kLayoutOneFile);
  WorkFileEnvironmentIo(0, kEnvSaveStateReset);

  if (WorkFileOpenClose(1, kWorkFileCreate, " ", kSystemWorkStem) != 0) return 1;
  // Pick cells and reusable space are kept by element number, so the old drawing's values must go
  // before elements enter the new file.
  ElementOpsReset();
  WorkFileEnvironmentIo(1, kEnvAppend);
  // Writing the settings into the new work file is no change of the user's:
  // a fresh drawing has nothing to lose at quit.
  WorkFileModifiedFlag(0);

  display::PieceExtentFlagSet();
  display::CursorShapeSet(0, 0, 0);
  int16_t count = 0;
  ElementNameQuery(-1, nullptr, nullptr, 0, &count);
  UndoControl(0, 0);
  display::DragFeedback(0, nullptr);
  WorkFileEntriesAnnounce(0);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: 125 and 0 become 2025 and 1.
  gDrawingDate[0] = static_cast<int16_t>(local.tm_year + 1900);
  gDrawingDate[1] = static_cast<int16_t>(local.tm_mon + 1);
  gDrawingDate[2] = static_cast<int16_t>(local.tm_mday);
  return 0;
}

// Mode -1 flushes and closes, 1 creates, 3 opens and closes again at once, which tests that the
// file can be opened; other modes open it. Returns 1 when the open or create fails.
int16_t DialogDefFileOpen(int16_t mode, const char* folder, const char* name) {
  PanelFileState& p = Panel();
  if (mode == -1) {
    if (p.file.buffer == nullptr) return 0;
    PagedFileIo(kPagedFlush, p.file, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    int16_t status = 0;
    FileClose(p.file.handle, &status);
    PagedFileDetach(p.file);
    return 0;
  }
  char path[kWorkPathMax] = {};
  PathBuild(name, folder, display::PanelFileKind() == 2 ? ".dlg" : ".ptn", path);
  int16_t handle = -1, err = 0;
  if (mode == 1) {
    FileCreate(path, 0, &handle, &err);
  } else {
    FileOpen(path, 2, &handle, &err);
  }
  if (err != 0 || handle < 0) return 1;
  // The earlier file is closed only once the new handle is valid, so a failed open leaves it
  // attached.
  if (p.file.buffer != nullptr) {
    int16_t status = 0;
    FileClose(p.file.handle, &status);
  }
  PagedFileAttach(p.file, handle, 1024);
  p.appendPage = 1;
  p.appendOffset = 1;
  if (mode == 3) return DialogDefFileOpen(-1, folder, name);
  return 0;
}

// For an append the end position is output only: the kept position is used and then copied out,
// even when the call fails. Other modes use the caller's end position directly.
int16_t DialogDefFileIo(int16_t mode, int16_t* startPage, int16_t* startOffset, int16_t* endPage,
                        int16_t* endOffset, int32_t count, void* buffer) {
  PanelFileState& p = Panel();
  int16_t rc = 0;
  if (mode == kPagedAppend) {
    rc = PagedFileIo(mode, p.file, buffer, count, startPage, startOffset, &p.appendPage,
                     &p.appendOffset);
    *endPage = p.appendPage;
    *endOffset = p.appendOffset;
  } else {
    rc = PagedFileIo(mode, p.file, buffer, count, startPage, startOffset, endPage, endOffset);
  }
  WaitPump(0);
  return rc;
}

}  // namespace store
