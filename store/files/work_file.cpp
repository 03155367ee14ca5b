// Work-file slots: the 30-byte header, creating, opening and closing the two
// parts of a work file in either layout, and the small per-program state that
// goes with them (modified flag, layout of slot 2, announced entries of a
// one-file save, drawing extents and grid).
#include "store/files/work_file.h"

#include <cstring>
#include <string>

#include "store/elements/element_ops.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/elements/saved_bytes.h"
#include "store/store_messages.h"

namespace store {

namespace {

// Holds one shared state: the two work-file slots plus the settings that the next create or open
// picks up, so those must be set before WorkFileOpenClose is called. That function chooses layout
// and extensions, gets the handles and attaches the index and data parts. Opening then fills the
// slot from the header on disk. Closing a writable slot goes the other way: pad the index, flush
// both parts, write the header, release the handles.
struct WorkFilesState {
  WorkFile slots[2];
  int16_t modified = 0;
  int16_t secondKind = kLayoutOneFile;
  int16_t recordedLayout = 0;
  int16_t announcedEntries = 0;
  int16_t newVersion = kFormatVersionCurrent;
  float extent[2][4] = {{-5, -5, 126, 84}, {-5, -5, 126, 84}};
  int16_t gridDivisions = 16;
  float gridCell[2] = {131.0f / 16, 89.0f / 16};
  char patternName[256] = {};
};

WorkFilesState& Files() {
  static WorkFilesState state;
  return state;
}

bool ValidSlot(int16_t slot) { return slot == 1 || slot == 2; }

// The header's field list (30 bytes at byte 0 of the index part).
template <typename Io, typename H>
void HeaderFields(Io&& io, H& h) {
  // One list serves both the encoder and the decoder, so the two directions cannot drift apart.
  // Seven shorts fill bytes 0 to 13 and four floats bytes 14 to 29, which makes the 30 bytes of
  // kWorkFileHeaderSize.
  io.Short(0, h.indexAppendPage);
  io.Short(2, h.indexAppendOffset);
  io.Short(4, h.dataAppendPage);
  io.Short(6, h.dataAppendOffset);
  io.Short(8, h.elementCount);
  io.Short(10, h.version);
  io.Short(12, h.reserved);
  io.Floats(14, h.extent, 4);
}

// Releases the slot without padding, flushing or writing the header; whoever wants the changes
// kept must go through the close mode. The layout survives the reset, so it can still be read from
// a closed slot.
void FreeSlot(WorkFile& wf) {
  int16_t status = 0;
  if (wf.index.handle >= 0) FileClose(wf.index.handle, &status);
  // In a one-file layout both parts share one handle, which must be closed once.
  if (wf.data.handle >= 0 && wf.data.handle != wf.index.handle) FileClose(wf.data.handle, &status);
  PagedFileDetach(wf.index);
  PagedFileDetach(wf.data);
  int16_t layout = wf.layout;
  wf = WorkFile{};
  wf.layout = layout;
}

// A header is possible when its count fits the index and both append
// positions agree with it; anything else is a damaged or foreign file.
bool HeaderPossible(const WorkFileHeader& h) {
  if (h.elementCount < 0 || h.elementCount > kMaxElementNumbers) return false;
  int16_t page = 0, offset = 0;
  // The append position must be where entry count + 1 would go. An empty file needs page 1, offset
  // 1, so a header of zero bytes is refused; 64 entries need page 2, offset 1.
  ElementEntryPosition(static_cast<int16_t>(h.elementCount + 1), &page, &offset);
  if (h.indexAppendPage != page || h.indexAppendOffset != offset) return false;
  if (h.dataAppendPage < 1 || h.dataAppendOffset < 1 || h.dataAppendOffset > kDataPageSize)
    return false;
  return true;
}

// Appends zero (free) entries until the index holds the announced number, so
// that the data of a one-file save starts where its count says on reopening.
int16_t PadAnnouncedEntries(WorkFile& wf) {
  uint8_t zero[kEntrySize] = {};
  while (wf.elementCount < wf.entryPadTo) {
    int16_t page = 0, offset = 0;
    // The append moves the slot's index append position along, and the count grows after a
    // successful write, so the two still agree when the header check compares them on the next
    // open.
    int16_t rc = PagedFileIo(kPagedAppend, wf.index, zero, kEntrySize, &page, &offset,
                             &wf.indexAppendPage, &wf.indexAppendOffset);
    if (rc != 0) return rc;
    ++wf.elementCount;
  }
  return 0;
}

}  // namespace

void WorkFileHeaderEncode(const WorkFileHeader& h, uint8_t out[kWorkFileHeaderSize]) {
  HeaderFields(LeFieldWriter{out}, h);
}

bool WorkFileHeaderPossible(const WorkFileHeader& header) { return HeaderPossible(header); }

void WorkFileHeaderDecode(const uint8_t in[kWorkFileHeaderSize], WorkFileHeader& h) {
  HeaderFields(LeFieldReader{in}, h);
}

WorkFile& WorkFileSlot(int16_t slot) { return Files().slots[slot == 2 ? 1 : 0]; }

bool WorkFileIsOpen(int16_t slot) {
  // The slot number is checked first because WorkFileSlot maps anything but 2 to slot 1, and slot
  // 3 would otherwise report the state of slot 1.
  return ValidSlot(slot) && WorkFileSlot(slot).index.buffer != nullptr;
}

int16_t SingleFileDataStart(int16_t entries) {
  int n = entries;
  // Two 2,048-byte index pages take the room of one data page. Up to 64 entries give data page 1,
  // 65 to 192 give page 2, and 193 gives page 3; 0 entries also give page 1.
  return static_cast<int16_t>(((n - 1) / 64 + 1) / 2 + 1);
}

void ElementEntryPosition(int16_t number, int16_t* page, int16_t* offset) {
  // Numbers count from 1, as do pages and offsets: element 64 lies on page 1 at offset 2017,
  // element 65 on page 2 at offset 1.
  int n = number - 1;
  *page = static_cast<int16_t>(n / kEntriesPerPage + 1);
  *offset = static_cast<int16_t>(kEntrySize * (n % kEntriesPerPage) + 1);
}

int16_t WorkFileOpenClose(int16_t slot, int16_t mode, const char* folder, const char* name) {
  if (!ValidSlot(slot)) return 1;
  // Happens for every mode, closing included, since remembered free entries belong to the file
  // that slot 1 held until now.
  if (slot == 1) ElementFreeEntriesForget();
  WorkFile& wf = WorkFileSlot(slot);
  const bool marker = mode > 10 || mode < -10;
  // The remainder keeps the sign of the mode, so 11 becomes create, 12 open and -11 close.
  const int16_t op = static_cast<int16_t>(mode % 10);

  if (op == kWorkFileClose) {
    if (wf.index.buffer == nullptr) return 0;
    int16_t failed = 0;
    if (!wf.readOnly) {
      // A close that could not write everything back must say so: the
      // caller would otherwise take a damaged save for a good one.
      if (PadAnnouncedEntries(wf) != 0) failed = 1;
      // Flushing comes after the padding so that the added entries reach the disk too. A failure
      // is noted but the close goes on, and the slot is released in any case.
      if (PagedFileIo(kPagedFlush, wf.index, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != 0)
        failed = 1;
      if (PagedFileIo(kPagedFlush, wf.data, nullptr, 0, nullptr, nullptr, nullptr, nullptr) != 0)
        failed = 1;
      WorkFileHeader h;
      // Taken after the padding, which changes both the index append position and the count.
      h.indexAppendPage = wf.indexAppendPage;
      h.indexAppendOffset = wf.indexAppendOffset;
      h.dataAppendPage = wf.dataAppendPage;
      h.dataAppendOffset = wf.dataAppendOffset;
      h.elementCount = wf.elementCount;
      h.version = wf.version;
      h.reserved = wf.reserved;
      // Both slots carry the extent of the drawing being edited.
      std::memcpy(h.extent, Files().extent[0], sizeof h.extent);
      uint8_t bytes[kWorkFileHeaderSize];
      WorkFileHeaderEncode(h, bytes);
      int16_t status = 0;
      FileWriteRecord(wf.index.handle, 0, 0, 1, kWorkFileHeaderSize, bytes, &status);
      if (status != 0) failed = 1;
    }
    // Must be worked out before FreeSlot, which forgets the handles.
    wf.layout = wf.index.handle == wf.data.handle ? kLayoutOneFile : kLayoutTwoFiles;
    FreeSlot(wf);
    return failed;
  }
  if (op != kWorkFileCreate && op != kWorkFileOpen) return 1;
  if (wf.index.buffer != nullptr) FreeSlot(wf);

  int16_t layout = kLayoutTwoFiles;
  if (slot == 2) {
    // Slot 1 always uses two files. A recorded layout counts for one open of slot 2 and is then
    // cleared, even if that open fails; a create ignores it and leaves it in place.
    if (op == kWorkFileCreate || Files().recordedLayout == 0) {
      layout = Files().secondKind;
    } else {
      layout = Files().recordedLayout;
    }
    if (op == kWorkFileOpen) Files().recordedLayout = 0;
  }
  const char* extIndex =
      layout == kLayoutOneFile ? (marker ? ".mkn" : ".pan") : (marker ? ".mk1" : ".pa1");
  const char* extData = layout == kLayoutOneFile ? extIndex : (marker ? ".mk2" : ".pa2");
  char pathIndex[kWorkPathMax] = {};
  char pathData[kWorkPathMax] = {};
  PathBuild(name, folder, extIndex, pathIndex);
  PathBuild(name, folder, extData, pathData);

  int16_t hIndex = -1, hData = -1, err = 0;
  if (op == kWorkFileCreate) {
    FileCreate(pathIndex, 0, &hIndex, &err);
    if (err != 0 || hIndex < 0) {
      StoreFileOpenFailureShow(pathIndex);
      return 1;
    }
    if (layout == kLayoutTwoFiles) {
      FileCreate(pathData, 0, &hData, &err);
      if (err != 0 || hData < 0) {
        int16_t status = 0;
        // The slot has not been attached yet, so the index handle has to be closed here or it
        // would be lost.
        FileClose(hIndex, &status);
        StoreFileOpenFailureShow(pathData);
        return 1;
      }
    } else {
      hData = hIndex;
    }
  } else {
    // Only the program's own work files are opened for writing; a saved
    // pattern is read without locking other readers out.
    const bool own = std::strncmp(pathIndex, kSystemWorkStem, 8) == 0;
    int16_t openMode = own ? 2 : 1;
    FileOpen(pathIndex, openMode, &hIndex, &err);
    if (layout == kLayoutTwoFiles) {
      // No message is shown when an open fails. The handle stays negative, the header read below
      // is skipped, and the slot is released with -1.
      if (hIndex >= 0) FileOpen(pathData, openMode, &hData, &err);
    } else {
      hData = hIndex;
    }
    wf.readOnly = !own;
  }

  PagedFileAttach(wf.index, hIndex, kIndexPageSize);
  PagedFileAttach(wf.data, hData, kDataPageSize);
  wf.layout = layout;
  wf.indexAppendPage = 1;
  wf.indexAppendOffset = 1;
  wf.dataAppendPage = 1;
  wf.dataAppendOffset = 1;
  wf.entryLimit = 0;
  wf.entryPadTo = 0;
  if (op == kWorkFileCreate && layout == kLayoutOneFile) {
    // With 100 entries announced, the data starts on page 2 and the index is limited and padded to
    // 100. If 60 were written and not padded, reopening would work out page 1 from the count and
    // miss the data.
    wf.dataAppendPage = SingleFileDataStart(Files().announcedEntries);
    // Without an announcement the data follows the first index page, which
    // holds 64 entries.
    wf.entryLimit = Files().announcedEntries > 0 ? Files().announcedEntries : kEntriesPerPage;
    wf.entryPadTo = Files().announcedEntries;
  }
  wf.elementCount = wf.retiredCount = wf.liveCount = 0;
  wf.version = Files().newVersion;
  wf.reserved = 0;
  wf.envStartPage = wf.dataAppendPage;
  wf.envStartOffset = wf.dataAppendOffset;
  if (op == kWorkFileCreate) wf.readOnly = false;

  if (op == kWorkFileOpen) {
    uint8_t bytes[kWorkFileHeaderSize] = {};
    // Starts as a failure so that a skipped read is treated like one that went wrong.
    int16_t status = 1;
    if (hIndex >= 0 && hData >= 0)
      FileReadRecord(hIndex, 0, 0, 1, kWorkFileHeaderSize, bytes, &status);
    WorkFileHeader h;
    WorkFileHeaderDecode(bytes, h);
    // A missing, short or impossible header leaves nothing usable open.
    if (status != 0 || !HeaderPossible(h)) {
      FreeSlot(wf);
      return -1;
    }
    wf.indexAppendPage = h.indexAppendPage;
    wf.indexAppendOffset = h.indexAppendOffset;
    wf.dataAppendPage = h.dataAppendPage;
    wf.dataAppendOffset = h.dataAppendOffset;
    wf.elementCount = h.elementCount;
    wf.version = h.version;
    wf.reserved = h.reserved;
    wf.liveCount = h.elementCount;
    wf.retiredCount = 0;
    if (layout == kLayoutOneFile) {
      // The start page is not stored in the header; it is worked out again from the entry count.
      wf.envStartPage = SingleFileDataStart(wf.liveCount);
      wf.envStartOffset = 1;
    }
    if (wf.version < kFormatVersionMin || wf.version > kFormatVersionMax)
      wf.version = kFormatVersionMin;
    std::memcpy(Files().extent[slot == 1 ? 0 : 1], h.extent, sizeof h.extent);
  }
  if (slot == 2) wf.openMode = op == kWorkFileCreate ? 1 : 2;
  return 0;
}

int16_t WorkFileModifiedFlag(int16_t value) {
  if (value == 0 || value == 1) Files().modified = value;
  return Files().modified;
}

int16_t SecondFileKindIo(int16_t value) {
  if (value == 0) return Files().secondKind;
  // Setting returns 0, not the new or the former layout.
  Files().secondKind = value;
  return 0;
}

void WorkFileLayoutRecord(int16_t layout) { Files().recordedLayout = layout; }
void WorkFileEntriesAnnounce(int16_t entries) {
  // A create does not use the number up: it holds for later one-file creates until another is
  // announced or the state is reset. A negative number counts as none.
  Files().announcedEntries = entries < 0 ? 0 : entries;
}
int16_t WorkFileEntriesAnnounced() { return Files().announcedEntries; }
void WorkFileNewVersionSet(int16_t version) { Files().newVersion = version; }
int16_t WorkFileNewVersion() { return Files().newVersion; }

// Gives direct access to the stored values. After changing slot 1's extent, call
// GridCellRecompute, because the cell size does not follow by itself.
float* DrawingExtent(int16_t which) { return Files().extent[which == 2 ? 1 : 0]; }
int16_t GridDivisions() { return Files().gridDivisions; }
const float* GridCellSize() { return Files().gridCell; }

void GridCellRecompute() {
  const float* e = Files().extent[0];
  // Uses slot 1's extent: the starting extent is 131 by 89, which 16 divisions turn into cells of
  // 8.1875 by 5.5625.
  Files().gridCell[0] = (e[2] - e[0]) / Files().gridDivisions;
  Files().gridCell[1] = (e[3] - e[1]) / Files().gridDivisions;
}

char* CurrentPatternName() { return Files().patternName; }

void WorkFilesReset() {
  // Both slots are released before the state is overwritten, as their handles would otherwise be
  // lost while still open.
  FreeSlot(Files().slots[0]);
  FreeSlot(Files().slots[1]);
  Files() = WorkFilesState{};
  ElementOpsReset();
}

}  // namespace store
