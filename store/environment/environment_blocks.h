// The environment blocks at the start of a work file's data part: the drawing
// extent, views, named areas, last point, drawing attributes, text settings,
// calculator registers, the 7 x 6 record table and the pattern-variable lists,
// found through a directory of nine (page, offset, length) triples. Loading a
// pattern restores the screen from them; saving rewrites them.
#pragma once

#include <cstdint>
#include <functional>

namespace store {

struct VarTables;

inline constexpr int kEnvDirectoryBytes = 54;
inline constexpr int kEnvBlockCount = 9;
inline constexpr int kViewStateBytes = 522;
inline constexpr int kAreaBlockBytes = 3364;
inline constexpr int kAreaBlockBytesOld = 708;  // format version 10000
inline constexpr int kPointStateBytes = 24;
inline constexpr int kDrawingStateBytes = 34;
inline constexpr int kToolStateBytes = 36;
inline constexpr int kCalcBlockBytes = 32;
inline constexpr int kRecordFlagsBytes = 84;
inline constexpr int kRecordTableRows = 7;
inline constexpr int kRecordTableColumns = 6;
inline constexpr int kRecordTableRecordBytes = 120;
// The largest block 8: every record flagged, variable lists and their tail.
inline constexpr int kRecordBlockMaxBytes =
    kRecordTableRows * kRecordTableColumns * kRecordTableRecordBytes + 32 + 300 * 60 + 20;

// Modes of WorkFileEnvironmentIo.
enum EnvironmentMode : int16_t {
  kEnvSaveStateReset = 0,  // periodic-save state of the dispatcher reset
  kEnvSaveCounterReset = -1,
  kEnvRead = 1,
  kEnvRewrite = 2,  // in place
  kEnvAppend = 3,   // a fresh environment at the data append position
};

// 0, or the failure of the last transfer. A rewrite that would not fit the
// space of the first write is refused with 1 and writes nothing.
int16_t WorkFileEnvironmentIo(int16_t slot, int16_t mode);

// The environment in the layouts of versions 10009 and 10008: block 8 ends,
// instead of the pattern-variable lists, in 1,202 zero bytes and the 20-byte
// block (the side-file flags). Modes 1-3 as WorkFileEnvironmentIo; reading
// resets the variable lists, and takes the 20-byte block from files of
// version 10008 and later only (older files leave it zero).
int16_t EnvironmentIo10009(int16_t slot, int16_t mode);
int16_t EnvironmentIo10008(int16_t slot, int16_t mode);

// Mode 1 packs the live records into the buffer, any other mode unpacks.
int16_t SessionViewStateIo(int16_t mode, uint8_t* buffer);
// The view-state block holds the display's live windows, which only the
// display can pack and restore (display/views/view_state.h); it registers the two
// at start-up. Without them the block is written as zeros and read into
// nothing.
struct ViewStateCodec {
  std::function<void(uint8_t* block)> pack;
  std::function<void(const uint8_t* block)> unpack;
};
void ViewStateCodecSet(ViewStateCodec codec);
int16_t SessionPointStateIo(int16_t mode, uint8_t* buffer);

// The directory, the extent block and the drawing-state block as images,
// read and written through the field lists the environment itself uses (a
// preview reads them from a saved file without loading the drawing).
struct EnvDirectory {
  int16_t entry[kEnvBlockCount][3] = {};  // page, offset, length of blocks 0..8
};
void EnvDirectoryDecode(const uint8_t* bytes, EnvDirectory& d);
void EnvDirectoryEncode(const EnvDirectory& d, uint8_t* bytes);
// Block 0: x min, y min, x max, y max.
void EnvExtentDecode(const uint8_t* bytes, float box[4]);
void EnvExtentEncode(const float box[4], uint8_t* bytes);
// Block 4: the six shorts of the drawing attributes (grading size, colour,
// pen kind, line kind, line width, group) and 22 bytes kept with them.
struct DrawingStateImage {
  int16_t attrs[6] = {};
  uint8_t extra[22] = {};
};
void DrawingStateDecode(const uint8_t* bytes, DrawingStateImage& s);
void DrawingStateEncode(const DrawingStateImage& s, uint8_t* bytes);
int16_t SessionDrawingStateIo(int16_t mode, uint8_t* buffer);
int16_t SessionToolStateIo(int16_t mode, uint8_t* buffer);

// Reads the named-area block of work file 2 into the second area table.
int16_t WorkFileSizeTableLoad();

// Mode 1 restores the pattern-variable lists from backup and renumbers
// their element links through map (1..count); other modes copy the lists
// into backup.
int16_t LinkTableBackup(VarTables& backup, int16_t mode, const int16_t* map, int16_t count);

// The 7 x 6 record table kept with the drawing (row, column from 1), its
// presence flags, and the last point made (x, y and four further bytes).
uint8_t* EnvironmentRecord(int row, int column);
int16_t* EnvironmentRecordFlags();  // 42 shorts, row-major
uint8_t* LastPointState();          // 24 bytes: block 3 as stored
void EnvironmentStateReset();

}  // namespace store
