// The two work files of the main program (slot 1: the pattern being edited,
// slot 2: a second pattern or a marker), their 30-byte header, opening,
// creating and closing, the modified flag, the layout of slot 2, the drawing
// state that a new drawing starts from, and the paged panel-definition file.
// The on-disk layout is also the saved pattern (".pan") and marker (".mkn")
// file format.
#pragma once

#include <cstdint>
#include <string>

#include "store/files/paged_file.h"

namespace store {

inline constexpr int16_t kIndexPageSize = 2048;
inline constexpr int16_t kDataPageSize = 4096;
inline constexpr int16_t kEntrySize = 32;
inline constexpr int16_t kEntriesPerPage = 64;
inline constexpr int16_t kWorkFileHeaderSize = 30;
inline constexpr int16_t kMaxElementNumbers = 32700;  // entries a work file can index
inline constexpr int16_t kFormatVersionCurrent = 10010;
inline constexpr int16_t kFormatVersionMin = 10000;
inline constexpr int16_t kFormatVersionMax = 10100;
inline constexpr const char* kSystemWorkStem = "sys$data";
inline constexpr int kWorkPathMax = 320;  // PathBuild's 256 bytes, extension, terminator

// How a work file lies on disk.
enum WorkFileLayout : int16_t {
  kLayoutTwoFiles = 1,  // index ".pa1"/".mk1" and data ".pa2"/".mk2"
  kLayoutOneFile = 2,   // both parts in one ".pan"/".mkn", data after the index
};

// Modes of WorkFileOpenClose (add 10 for the marker extensions: 11, 12, -11).
enum WorkFileOpenMode : int16_t {
  kWorkFileCreate = 1,
  kWorkFileOpen = 2,
  kWorkFileClose = -1,
};

// The header at byte 0 of the index part.
struct WorkFileHeader {
  int16_t indexAppendPage = 1;
  int16_t indexAppendOffset = 1;
  int16_t dataAppendPage = 1;
  int16_t dataAppendOffset = 1;
  int16_t elementCount = 0;
  int16_t version = kFormatVersionCurrent;
  int16_t reserved = 0;
  float extent[4] = {0, 0, 0, 0};
};
void WorkFileHeaderEncode(const WorkFileHeader& header, uint8_t out[kWorkFileHeaderSize]);
void WorkFileHeaderDecode(const uint8_t in[kWorkFileHeaderSize], WorkFileHeader& header);

// One work-file slot in memory.
struct WorkFile {
  PagedFile index;  // 2,048-byte pages, entries from page 1
  PagedFile data;   // 4,096-byte pages, records from page 1
  int16_t layout = kLayoutTwoFiles;
  int16_t indexAppendPage = 1;
  int16_t indexAppendOffset = 1;
  int16_t dataAppendPage = 1;
  int16_t dataAppendOffset = 1;
  int16_t elementCount = 0;  // every number ever given, retired ones included
  int16_t version = 0;
  int16_t reserved = 0;
  int16_t retiredCount = 0;
  int16_t liveCount = 0;
  int16_t openMode = 0;      // 0 closed, 1 created, 2 read only, 3 read-write
  int16_t envStartPage = 1;  // where the environment blocks begin
  int16_t envStartOffset = 1;
  int16_t entryLimit = 0;  // one-file saves: entries the index has room for (0 = no limit)
  int16_t entryPadTo = 0;  // one-file saves: entries announced at create
  bool readOnly = false;
};

// The slot's state (2 gives slot 2, anything else slot 1). The store's own
// files, the undo journal and the file code read and adjust it.
WorkFile& WorkFileSlot(int16_t slot);
bool WorkFileIsOpen(int16_t slot);

// The first 4,096-byte data page of a one-file work file of n entries.
int16_t SingleFileDataStart(int16_t entries);
// Byte position of element n's entry: index page and 1-based offset.
void ElementEntryPosition(int16_t number, int16_t* page, int16_t* offset);

// 0 on success; 1 when a file cannot be created (after the "FILE OPEN" box)
// or when closing could not write the cached pages or the header back; -1
// when the header of a file opened for reading cannot be read or is
// impossible (the slot is then closed again).
int16_t WorkFileOpenClose(int16_t slot, int16_t mode, const char* folder, const char* name);

// 0 or 1 sets the modified flag; 2 or more only asks. Returns the flag.
int16_t WorkFileModifiedFlag(int16_t value);

// 0 returns the layout slot 2 will be created with; any other value sets it.
int16_t SecondFileKindIo(int16_t value);

// Set by the pattern-file code before it opens a file in slot 2: the layout it
// found on disk (0 = none recorded; the next open takes SecondFileKindIo).
void WorkFileLayoutRecord(int16_t layout);
// Set by the pattern-file code before it creates a one-file save: the number
// of entries that will be written (the data pages follow that many entries).
void WorkFileEntriesAnnounce(int16_t entries);
int16_t WorkFileEntriesAnnounced();
// The format version new files are written with (10010 unless the file code
// writes an older one).
void WorkFileNewVersionSet(int16_t version);
int16_t WorkFileNewVersion();

// The drawing extent of slot 1 (which == 1) and the second extent record that
// receives slot 2's extent (which == 2): x min, y min, x max, y max.
float* DrawingExtent(int16_t which);
// Grid divisions (16) and the grid cell size derived from the extent.
int16_t GridDivisions();
const float* GridCellSize();
void GridCellRecompute();

// The current pattern name (256 bytes, blank-padded) and the text that marks
// a new, unnamed drawing.
char* CurrentPatternName();

// Resets the whole drawing state and creates work file 1 from "sys$data" in the
// current folder. Flag 0 at program start, 1 for a new drawing. 0, or 1 when
// work file 1 cannot be created.
int16_t DrawingStateInit(int16_t flag);

// Counts the times the drawing in work file 1 was replaced: every drawing
// state reset and every pattern load. Who remembers something about "the
// pattern now open" (the file to save back at exit) keeps the count it saw
// and knows the pattern was replaced when the count moved on.
uint32_t DrawingGeneration();
void DrawingReplaced();

// The drawing date (year, month, day) set when a drawing starts.
const int16_t* DrawingDate();

// Closes both slots without writing and forgets all work-file state (tests).
void WorkFilesReset();

// A paged panel-definition file (".dlg" when the panel-file kind is 2, else
// ".ptn") as its writer or reader holds it from opening to closing. One let
// go while still open is closed; a file it was making is dropped.
struct PanelDefFile {
  PagedFile file;
  int16_t appendPage = 1;
  int16_t appendOffset = 1;
  // A file being made (mode 1) is written under a temporary name and takes
  // this path when it is closed whole.
  std::string made;

  PanelDefFile() = default;
  PanelDefFile(const PanelDefFile&) = delete;
  PanelDefFile& operator=(const PanelDefFile&) = delete;
  ~PanelDefFile();
};

// Mode 1 create, 2 open, 3 open and close, -1 flush and close.
int16_t DialogDefFileOpen(PanelDefFile& p, int16_t mode, const char* folder, const char* name);
int16_t DialogDefFileIo(PanelDefFile& p, int16_t mode, int16_t* startPage, int16_t* startOffset,
                        int16_t* endPage, int16_t* endOffset, int32_t count, void* buffer);

}  // namespace store
