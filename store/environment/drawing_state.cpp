// The drawing state a new drawing starts from (DrawingStateInit, which also
// creates work file 1), and the paged panel-definition file. The windows,
// the cursor and the drawing's other screen state are reset by the listeners
// of the announcement of the new drawing (element_events.h).
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "store/environment/panel_def_mode.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"
#include "store/environment/view_file_modes.h"
#include "store/files/file_open_modes.h"

namespace store {

namespace {

// Drops a made file that was not closed whole: its temporary goes, and the
// file of that name stays as it was.
void MadeDrop(PanelDefFile& p) {
  // An empty name means no temporary is pending, so calling this again after the clear does
  // nothing.
  if (p.made.empty()) return;
  platform::FileRemove(platform::NativePath(platform::WholeFileTemporary(p.made)));
  p.made.clear();
}

// Year, month and day, all zero until DrawingStateInit first runs to its end.
int16_t gDrawingDate[3] = {0, 0, 0};

}  // namespace

const int16_t* DrawingDate() { return gDrawingDate; }

namespace {
// Grows by one with each replacement, so code that kept an earlier value can compare it to learn
// that the drawing has changed.
uint32_t drawingGeneration = 0;
}  // namespace

uint32_t DrawingGeneration() { return drawingGeneration; }
void DrawingReplaced() { ++drawingGeneration; }

// Returns 1 when work file 1 cannot be created; by then the earlier live state has already been
// replaced, and the date keeps its former value.
int16_t DrawingStateInit(int16_t flag) {
  DrawingReplaced();
  WorkFileNewVersionSet(kFormatVersionCurrent);
  WorkFileSlot(1).version = kFormatVersionCurrent;

  // Both extents start as the same box, 131 wide and 89 high. The grid cells are recomputed after
  // it is set, as the environment code does after block 0.
  float* extent = DrawingExtent(1);
  const float fresh[4] = {-5, -5, 126, 84};
  std::memcpy(extent, fresh, sizeof fresh);
  std::memcpy(DrawingExtent(2), fresh, sizeof fresh);
  GridCellRecompute();

  PieceExtentFlagSet();
  WorkFileModifiedFlag(0);
  ElementPickCellsClear();

  // The windows show the fresh extent before the environment is written.
  ElementEvent cleared;
  cleared.kind = ElementEventKind::DrawingCleared;
  cleared.flag = flag;
  ElementEventAnnounce(cleared);
  ViewModeFlagIo(kDrawnFileSet, 1, 0);

  AreaTable& areas = AreaTableMain();
  // Unused names are blanks rather than zeros, the same filling UnpackAreas gives before it reads
  // a table.
  areas = AreaTable{};
  std::memset(areas.names, ' ', sizeof areas.names);
  EnvironmentStateReset();

  DrawAttrsReset();
  // These follow the table order in TextSettingsAccess and are taken unchecked, so a changed value
  // must be kept in range here.
  int16_t textShorts[4] = {0, 1, 2, 2};
  float textValues[7] = {1.0f, 1.0f, 1.0f, 1.2f, 0, 0, 0};
  TextSettingsAccess(store::kTextShortsSet, textShorts);
  TextSettingsAccess(store::kTextRealsSet, textValues);
  std::memset(CalculatorRegisters(), 0, 8 * sizeof(float));

  char* name = CurrentPatternName();
  std::memset(name, 0, 256);
  const char* unnamed = messages::MessageTextGet(messages::kCategoryFiles, "vinit1");
  // At most four bytes are copied, without a terminator; the zeros written just before end the
  // name.
  std::memcpy(name, unnamed, std::min<size_t>(4, std::strlen(unnamed)));

  WorkFileOpenClose(2, kWorkFileClose, " ", "");
  SecondFileKindIo(kLayoutOneFile);
  // This mode returns before the slot is looked at, which is why slot 0 will do.
  WorkFileEnvironmentIo(0, kEnvSaveStateReset);

  if (WorkFileOpenClose(1, kWorkFileCreate, " ", kSystemWorkStem) != 0) return 1;
  ElementOpsReset();
  // The append packs the live extent, areas, attributes, text settings and registers, so the
  // resets above must be finished first, and it returns 1 unless slot 1 is open.
  WorkFileEnvironmentIo(1, kEnvAppend);
  // Writing the settings into the new work file is no change of the user's:
  // a fresh drawing has nothing to lose at quit.
  WorkFileModifiedFlag(0);

  PieceExtentFlagSet();
  UndoControl(store::kUndoReset, 0);
  WorkFileEntriesAnnounce(0);
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0: a tm_year of 124 and a tm_mon of 4 are stored as
  // 2024 and 5.
  gDrawingDate[0] = static_cast<int16_t>(local.tm_year + 1900);
  gDrawingDate[1] = static_cast<int16_t>(local.tm_mon + 1);
  gDrawingDate[2] = static_cast<int16_t>(local.tm_mday);
  return 0;
}

// A file still open here is closed without a commit, and a made one loses its temporary; only
// closing through mode -1 puts it under its own name.
PanelDefFile::~PanelDefFile() {
  if (file.buffer == nullptr) return;
  int16_t status = 0;
  FileClose(file.handle, &status);
  PagedFileDetach(file);
  MadeDrop(*this);
}

// Mode -1 closes, 1 makes a new file under a temporary name, 3 only tests that the file opens, and
// other values open it for reading and writing. Returns 0 on success and 1 on failure; closing
// when nothing is open counts as success.
int16_t DialogDefFileOpen(PanelDefFile& p, int16_t mode, const char* folder, const char* name) {
  if (mode == -1) {
    if (p.file.buffer == nullptr) return 0;
    const int16_t flushed =
        PagedFileIo(kPagedFlush, p.file, nullptr, 0, nullptr, nullptr, nullptr, nullptr);
    int16_t status = 0;
    FileClose(p.file.handle, &status);
    PagedFileDetach(p.file);
    if (p.made.empty()) return 0;
    const std::string made = p.made;
    // A failed flush or close means the temporary may be incomplete, so it is dropped instead of
    // taking the place of the existing file.
    if (flushed != 0 || status != 0) {
      MadeDrop(p);
      return 1;
    }
    p.made.clear();
    return platform::WholeFileCommit(platform::NativePath(platform::WholeFileTemporary(made)),
                                     platform::NativePath(made)) == 0
               ? 0
               : 1;
  }
  char path[kWorkPathMax] = {};
  PathBuild(name, folder, PanelDefExtension(), path);
  int16_t handle = -1, err = 0;
  if (mode == 1) {
    FileCreate(platform::WholeFileTemporary(path).c_str(), 0, &handle, &err);
  } else {
    FileOpen(path, kOpenReadWrite, &handle, &err);
  }
  // Leaving here, before p is touched, keeps a file it already holds attached after a failed open.
  if (err != 0 || handle < 0) return 1;
  // A file still held is closed without flush or commit, so close it with mode -1 first if its
  // contents matter.
  if (p.file.buffer != nullptr) {
    int16_t status = 0;
    FileClose(p.file.handle, &status);
  }
  MadeDrop(p);
  if (mode == 1) p.made = path;
  PagedFileAttach(p.file, handle, 1024);
  p.appendPage = 1;
  p.appendOffset = 1;
  // The made name is empty in this mode, so the close ends without a commit.
  if (mode == 3) return DialogDefFileOpen(p, -1, folder, name);
  return 0;
}

int16_t DialogDefFileIo(PanelDefFile& p, int16_t mode, int16_t* startPage, int16_t* startOffset,
                        int16_t* endPage, int16_t* endOffset, int32_t count, void* buffer) {
  int16_t rc = 0;
  // While appending, the end position lives in p so that the next append carries on from it; the
  // caller's end arguments only receive a copy.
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
