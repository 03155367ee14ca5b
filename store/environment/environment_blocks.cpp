// The environment blocks of a work file: the directory and nine blocks at the
// start of the data part, packed from and unpacked into the live drawing
// state. Every count read from a file is clamped to the table it indexes.
// The view-state block goes through the codec the display registers.
//
// Directory: 9 x (page, offset, length) shorts, 54 bytes, then the blocks:
//   0 extent 16 | 1 views 522 | 2 areas 3,364 (708 in version 10000)
//   3 point 24 | 4 drawing 34 | 5 text 36 | 6 calculator 32 | 7 flags 84
//   8 record table and pattern-variable lists (variable; space for the
//     largest is reserved when the environment is first written)
#include "store/environment/environment_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/environment/pattern_word.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"
#include "store/environment/var_records.h"
#include "store/environment/view_state_modes.h"

namespace store {

namespace {

struct EnvState {
  uint8_t records[kRecordTableRows][kRecordTableColumns][kRecordTableRecordBytes] = {};
  int16_t flags[kRecordTableRows * kRecordTableColumns] = {};
  uint8_t point[kPointStateBytes] = {};
};

EnvState gEnv;
ViewStateCodec gViewStateCodec;

constexpr int kVarHeaderBytes = 32;
constexpr int kVarRecordsStored = 300;
constexpr int kVarTailBytes = 20;
// The tail of versions 10008 and 10009: a block older programs kept in place
// of the variable lists (written as zeros), then the 20-byte block.
constexpr int kOldTailBlankBytes = 1202;

int32_t DataPos(int16_t page, int16_t offset) {
  return static_cast<int32_t>(static_cast<uint16_t>(page)) * kDataPageSize + offset - 1;
}

// Raw run at (page, offset); leaves the position after it there.
int16_t RawTransfer(int16_t slot, int16_t mode, int16_t* page, int16_t* offset, uint8_t* bytes,
                    int32_t length) {
  int16_t n = static_cast<int16_t>(length);
  int16_t size = 0;
  return ElementRecordDecode(slot, mode, page, offset, &size, kKindRaw, nullptr, bytes, &n);
}

// ---- blocks 0 and 2 ---------------------------------------------------------

template <typename Io, typename F>
void ExtentFields(Io&& io, F* box) {
  io.Floats(0, box, 4);
}

template <typename Io, typename S>
void DrawingStateFields(Io&& io, S& s) {
  io.Shorts(0, s.attrs, 6);
  io.Bytes(12, s.extra, sizeof s.extra);
}

void PackExtent(uint8_t* b) { EnvExtentEncode(DrawingExtent(1), b); }

void UnpackExtent(const uint8_t* b) { EnvExtentDecode(b, DrawingExtent(1)); }

int AreaBlockBytes(int16_t version) {
  return version == kFormatVersionMin ? kAreaBlockBytesOld : kAreaBlockBytes;
}

int AreaSlots(int16_t version) { return version == kFormatVersionMin ? 32 : 120; }

// The area table's field list; the oldest version keeps 32 areas of 6-byte
// names. The count is passed apart so that both directions can bound it.
template <typename Io, typename T>
void AreaFields(Io&& io, T& t, int16_t& count, int16_t version) {
  const bool old = version == kFormatVersionMin;
  const int nameBytes = old ? 6 : 12;
  const int boxesAt = old ? 196 : 1444;
  io.Short(0, count);
  io.Short(2, t.second);
  for (int i = 0; i < AreaSlots(version); ++i) {
    io.Bytes(4 + nameBytes * i, t.names[i], static_cast<size_t>(nameBytes));
    io.Floats(boxesAt + 16 * i, t.boxes[i], 4);
  }
}

void PackAreas(const AreaTable& t, int16_t version, uint8_t* b) {
  std::memset(b, 0, static_cast<size_t>(AreaBlockBytes(version)));
  int16_t count = std::clamp<int16_t>(t.count, 0, static_cast<int16_t>(AreaSlots(version)));
  AreaFields(LeFieldWriter{b}, t, count, version);
}

void UnpackAreas(AreaTable& t, int16_t version, const uint8_t* b) {
  t = AreaTable{};
  std::memset(t.names, ' ', sizeof t.names);
  int16_t count = 0;
  AreaFields(LeFieldReader{b}, t, count, version);
  t.count = std::clamp<int16_t>(count, 0, static_cast<int16_t>(AreaSlots(version)));
}

// ---- block 8 ----------------------------------------------------------------

// The flagged records; with fewer than three, column-1 records of the rows
// after them up to row 3 make three in all.
std::vector<std::pair<int, int>> RecordSlots() {
  std::vector<std::pair<int, int>> slots;
  for (int r = 0; r < kRecordTableRows; ++r)
    for (int c = 0; c < kRecordTableColumns; ++c)
      if (gEnv.flags[r * kRecordTableColumns + c] != 0) slots.emplace_back(r, c);
  const int present = static_cast<int>(slots.size());
  for (int r = present; r < 3; ++r) slots.emplace_back(r, 0);
  return slots;
}

// oldTail: the block as versions 10008 and 10009 lay it out (the writers of
// those versions, and their readers for files of 10008 and later).
int32_t RecordBlockBytes(int16_t version, bool oldTail = false) {
  int32_t n = static_cast<int32_t>(RecordSlots().size()) * kRecordTableRecordBytes;
  if (oldTail) return version >= 10008 ? n + kOldTailBlankBytes + kVarTailBytes : n;
  if (version >= kFormatVersionCurrent)
    n += kVarHeaderBytes + kVarRecordsStored * kVarRecordBytes + kVarTailBytes;
  return n;
}

void PackRecordBlock(int16_t version, std::vector<uint8_t>& b, bool oldTail) {
  b.assign(static_cast<size_t>(RecordBlockBytes(version, oldTail)), 0);
  size_t at = 0;
  for (auto [r, c] : RecordSlots()) {
    std::memcpy(b.data() + at, gEnv.records[r][c], kRecordTableRecordBytes);
    at += kRecordTableRecordBytes;
  }
  VarTables& v = VarTablesGet();
  if (oldTail) {
    if (version >= 10008) std::memcpy(b.data() + at + kOldTailBlankBytes, v.tail, kVarTailBytes);
    return;
  }
  if (version < kFormatVersionCurrent) return;
  // The block is saved as it stands, marked as written; only the record
  // loop below takes the counts bounded to the lists.
  VarListControl kept;
  VarListControlFields(LeFieldReader{v.header}, kept);
  kept.mark = kVarControlMark;
  VarListControlWrite(kept, v.header);
  const VarListControl header = VarListControlRead(v.header);
  std::memcpy(b.data() + at, v.header, kVarHeaderBytes);
  at += kVarHeaderBytes;
  int stored = 0;
  for (int list = 0; list < kVarLists; ++list) {
    const int count = header.count[list];
    for (int i = 0; i < count && stored < kVarRecordsStored; ++i, ++stored) {
      std::memcpy(b.data() + at, v.records[list][i], kVarRecordBytes);
      at += kVarRecordBytes;
    }
  }
  at += static_cast<size_t>(kVarRecordsStored - stored) * kVarRecordBytes;
  std::memcpy(b.data() + at, v.tail, kVarTailBytes);
}

void UnpackRecordBlock(int16_t version, const std::vector<uint8_t>& b, size_t tableBytes,
                       bool oldTail) {
  size_t at = 0;
  for (auto [r, c] : RecordSlots()) {
    if (at + kRecordTableRecordBytes > tableBytes) break;
    std::memcpy(gEnv.records[r][c], b.data() + at, kRecordTableRecordBytes);
    at += kRecordTableRecordBytes;
  }
  VarTables& v = VarTablesGet();
  if (oldTail) {
    // No variable lists in this layout; the 20-byte block only from 10008 on.
    v = VarTables{};
    std::memset(v.tail, 0, kVarTailBytes);
    if (version >= 10008 && b.size() >= at + kOldTailBlankBytes + kVarTailBytes)
      std::memcpy(v.tail, b.data() + at + kOldTailBlankBytes, kVarTailBytes);
    return;
  }
  if (version < kFormatVersionCurrent) {
    v = VarTables{};
    std::memset(v.tail, 0, kVarTailBytes);
    return;
  }
  v = VarTables{};
  std::memcpy(v.header, b.data() + at, kVarHeaderBytes);
  at += kVarHeaderBytes;
  int taken = 0;
  // The counts index the lists: a damaged count is cut to what fits; a
  // current list or base size out of range is corrected as it is read.
  VarListControl header = VarListControlRead(v.header);
  for (int16_t& count : header.count) {
    count = static_cast<int16_t>(std::min<int>(count, kVarRecordsStored - taken));
    taken += count;
  }
  VarListControlWrite(header, v.header);
  taken = 0;
  for (int list = 0; list < kVarLists; ++list) {
    const int count = header.count[list];
    for (int i = 0; i < count; ++i, ++taken) {
      std::memcpy(v.records[list][i], b.data() + at, kVarRecordBytes);
      at += kVarRecordBytes;
    }
  }
  at += static_cast<size_t>(kVarRecordsStored - taken) * kVarRecordBytes;
  std::memcpy(v.tail, b.data() + at, kVarTailBytes);
}

// Bytes a rewrite may use from the start of block 8: up to the first element
// record behind it, or to the data append position when none lies there.
int32_t RecordBlockRoom(int16_t slot, int32_t blockStart) {
  WorkFile& wf = WorkFileSlot(slot);
  int32_t limit = DataPos(wf.dataAppendPage, wf.dataAppendOffset);
  for (int16_t n = 1; n <= wf.elementCount; ++n) {
    int16_t kind = 0, attrs[kAttrCount], page = 0, offset = 0, size = 0, num = n;
    if (ElementEntryLocate(slot, kEntryRead, &kind, attrs, &page, &offset, &size, &num) != 0) break;
    if (kind == 0) continue;
    if (slot == 2 && wf.version >= 10008) offset = PatternWordTransform(2, offset);
    int32_t at = DataPos(page, offset);
    if (at >= blockStart && at < limit) limit = at;
  }
  return limit - blockStart;
}

}  // namespace

uint8_t* EnvironmentRecord(int row, int column) {
  row = std::clamp(row, 1, kRecordTableRows);
  column = std::clamp(column, 1, kRecordTableColumns);
  return gEnv.records[row - 1][column - 1];
}

int16_t* EnvironmentRecordFlags() { return gEnv.flags; }
uint8_t* LastPointState() { return gEnv.point; }
void EnvironmentStateReset() { gEnv = EnvState{}; }

int16_t SessionViewStateIo(int16_t mode, uint8_t* b) {
  // The block is the live view windows of the display, packed and restored
  // there; a macro that owns the window keeps its own first view record.
  if (mode == 1) {
    std::memset(b, 0, kViewStateBytes);
    if (gViewStateCodec.pack) gViewStateCodec.pack(b);
    return 0;
  }
  uint8_t block[kViewStateBytes];
  std::memcpy(block, b, kViewStateBytes);
  const MacroStateRecord& m = MacroState();
  if (m.mode == 1 && m.runState != 2 && m.windowFlag == 1) std::memcpy(block + 22, m.viewRecord, 8);
  if (gViewStateCodec.unpack) gViewStateCodec.unpack(block);
  return 0;
}

void ViewStateCodecSet(ViewStateCodec codec) { gViewStateCodec = std::move(codec); }

int16_t SessionPointStateIo(int16_t mode, uint8_t* b) {
  if (mode == 1) {
    std::memcpy(b, gEnv.point, kPointStateBytes);
  } else {
    std::memcpy(gEnv.point, b, kPointStateBytes);
  }
  return 0;
}

int16_t SessionDrawingStateIo(int16_t mode, uint8_t* b) {
  DrawAttrs& d = DrawAttrsCurrent();
  DrawingStateImage s{{d.size, d.colour, d.penKind, d.lineStyle, d.width, d.group}, {}};
  if (mode == 1) {
    std::memcpy(s.extra, DrawAttrsExtra(), sizeof s.extra);
    DrawingStateEncode(s, b);
  } else {
    DrawingStateDecode(b, s);
    std::memcpy(DrawAttrsExtra(), s.extra, sizeof s.extra);
  }
  int16_t* a = s.attrs;
  if (a[0] < 1 || a[0] > 255) a[0] = 43;
  if (a[1] < 1 || a[1] > 7) a[1] = 7;
  if (a[3] < 1 || a[3] > 4) a[3] = 1;
  d = DrawAttrs{a[0], a[1], a[2], a[3], a[4], a[5]};
  return 0;
}

int16_t SessionToolStateIo(int16_t mode, uint8_t* b) {
  int16_t shorts[4];
  float values[7];
  if (mode == 1) {
    TextSettingsAccess(store::kTextShortsGet, shorts);
    TextSettingsAccess(store::kTextRealsGet, values);
  }
  LeFieldsIo(mode == 1, b, [&](auto io) {
    io.Shorts(0, shorts, 4);
    io.Floats(8, values, 7);
  });
  if (mode != 1) {
    TextSettingsAccess(store::kTextShortsSet, shorts);
    TextSettingsAccess(store::kTextRealsSet, values);
  }
  return 0;
}

namespace {

// The directory (nine page, offset, length triples) and the field lists of
// blocks 6 and 7: the calculator's registers and the flag shorts.
template <typename Io, typename D>
void DirectoryFields(Io&& io, D& dir) {
  for (int i = 0; i < kEnvBlockCount; ++i) io.Shorts(6 * i, dir[i], 3);
}

template <typename Io>
void RegisterFields(Io&& io) {
  io.Floats(0, CalculatorRegisters(), 8);
}

template <typename Io>
void FlagFields(Io&& io) {
  io.Shorts(0, gEnv.flags, 42);
}

int16_t EnvironmentRun(int16_t slot, int16_t mode, bool oldTail) {
  if (mode == kEnvSaveStateReset) {
    PeriodicSave() = PeriodicSaveState{};
    return 0;
  }
  if (mode == kEnvSaveCounterReset) {
    PeriodicSave().counter = 0;
    PeriodicSave().setting2 = 1;
    return 0;
  }
  if ((mode != kEnvRead && mode != kEnvRewrite && mode != kEnvAppend) || !WorkFileIsOpen(slot))
    return 1;
  WorkFile& wf = WorkFileSlot(slot);
  const bool reading = mode == kEnvRead;
  const int16_t transfer = reading ? kRecordRead : kRecordRewrite;
  const int16_t version = wf.version;

  int16_t dir[kEnvBlockCount][3] = {};
  uint8_t dirBytes[kEnvDirectoryBytes] = {};
  int16_t result = 0;
  int16_t page = mode == kEnvAppend ? wf.dataAppendPage : wf.envStartPage;
  int16_t offset = mode == kEnvAppend ? wf.dataAppendOffset : wf.envStartOffset;
  const int16_t startPage = page, startOffset = offset;

  if (mode == kEnvRewrite) {
    // The rewrite must stay inside the space the environment was given: a
    // longer record table would run over the first element records.
    const int32_t fixed = kEnvDirectoryBytes + 16 + kViewStateBytes + AreaBlockBytes(version) +
                          kPointStateBytes + kDrawingStateBytes + kToolStateBytes +
                          kCalcBlockBytes + kRecordFlagsBytes;
    const int32_t blockStart = DataPos(startPage, startOffset) + fixed;
    if (RecordBlockBytes(version, oldTail) > RecordBlockRoom(slot, blockStart)) return 1;
  }

  if (mode == kEnvAppend) {
    int16_t sp = 0, so = 0;
    int16_t n = kEnvDirectoryBytes, size = 0;
    result =
        ElementRecordDecode(slot, kRecordAppend, &sp, &so, &size, kKindRaw, nullptr, dirBytes, &n);
  } else {
    int16_t p = page, o = offset;
    int16_t rc = RawTransfer(slot, kRecordRead, &p, &o, dirBytes, kEnvDirectoryBytes);
    if (rc != 0) result = rc;
    if (!reading) {
      p = page;
      o = offset;
      RawTransfer(slot, kRecordRewrite, &p, &o, dirBytes, kEnvDirectoryBytes);
    }
    DirectoryFields(LeFieldReader{dirBytes}, dir);
    dir[0][0] = p;
    dir[0][1] = o;
  }

  std::vector<uint8_t> block;
  std::vector<uint8_t> recordBlock;
  for (int b = 0; b < kEnvBlockCount; ++b) {
    int32_t length = 0;
    switch (b) {
      case 0: length = 16; break;
      case 1: length = kViewStateBytes; break;
      case 2: length = AreaBlockBytes(version); break;
      case 3: length = kPointStateBytes; break;
      case 4: length = kDrawingStateBytes; break;
      case 5: length = kToolStateBytes; break;
      case 6: length = kCalcBlockBytes; break;
      case 7: length = kRecordFlagsBytes; break;
      default:
        if (reading) {
          // The flags of block 7 were read just before.
          length = RecordBlockBytes(version, oldTail);
        } else {
          PackRecordBlock(version, recordBlock, oldTail);
          length = static_cast<int32_t>(recordBlock.size());
        }
        break;
    }
    block.assign(static_cast<size_t>(length), 0);
    if (!reading) {
      switch (b) {
        case 0: PackExtent(block.data()); break;
        case 1: SessionViewStateIo(kViewStatePack, block.data()); break;
        case 2: PackAreas(AreaTableMain(), version, block.data()); break;
        case 3: SessionPointStateIo(1, block.data()); break;
        case 4: SessionDrawingStateIo(1, block.data()); break;
        case 5: SessionToolStateIo(1, block.data()); break;
        case 6: RegisterFields(LeFieldWriter{block.data()}); break;
        case 7: FlagFields(LeFieldWriter{block.data()}); break;
        default: block = recordBlock; break;
      }
    } else if (b == 8) {
      std::memset(gEnv.records, 0, sizeof gEnv.records);
    }

    int16_t rc = 0;
    if (mode == kEnvAppend) {
      int16_t sp = 0, so = 0;
      int16_t n = static_cast<int16_t>(length), size = 0;
      rc = ElementRecordDecode(slot, kRecordAppend, &sp, &so, &size, kKindRaw, nullptr,
                               block.data(), &n);
      dir[b][0] = sp;
      dir[b][1] = so;
      dir[b][2] = static_cast<int16_t>(length);
      if (b == 8 && rc == 0 && length < kRecordBlockMaxBytes) {
        // Room for the largest record table, so that later rewrites in place
        // never reach the element records that follow.
        std::vector<uint8_t> pad(static_cast<size_t>(kRecordBlockMaxBytes - length), 0);
        int16_t padLength = static_cast<int16_t>(pad.size());
        rc = ElementRecordDecode(slot, kRecordAppend, &sp, &so, &size, kKindRaw, nullptr,
                                 pad.data(), &padLength);
      }
    } else {
      rc = RawTransfer(slot, transfer, &dir[b][0], &dir[b][1], block.data(), length);
      dir[b][2] = static_cast<int16_t>(length);
      if (b + 1 < kEnvBlockCount) {
        dir[b + 1][0] = dir[b][0];
        dir[b + 1][1] = dir[b][1];
      }
    }
    if (rc != 0) result = rc;

    if (reading) {
      switch (b) {
        case 0: UnpackExtent(block.data()); break;
        case 1: SessionViewStateIo(kViewStateUnpack, block.data()); break;
        case 2: UnpackAreas(AreaTableMain(), version, block.data()); break;
        case 3: SessionPointStateIo(2, block.data()); break;
        case 4: SessionDrawingStateIo(2, block.data()); break;
        case 5: SessionToolStateIo(2, block.data()); break;
        case 6: RegisterFields(LeFieldReader{block.data()}); break;
        case 7: FlagFields(LeFieldReader{block.data()}); break;
        default: {
          const size_t tableBytes = RecordSlots().size() * kRecordTableRecordBytes;
          UnpackRecordBlock(version, block, tableBytes, oldTail);
          break;
        }
      }
    }
    if (b == 0) GridCellRecompute();
  }

  if (mode == kEnvAppend) {
    // Block 8's own position is not kept: its entry repeats block 7's.
    for (int j = 0; j < 3; ++j) dir[8][j] = dir[7][j];
    DirectoryFields(LeFieldWriter{dirBytes}, dir);
    int16_t p = startPage, o = startOffset;
    int16_t rc = RawTransfer(slot, kRecordRewrite, &p, &o, dirBytes, kEnvDirectoryBytes);
    if (rc != 0) result = rc;
  }
  return result;
}

}  // namespace

void EnvDirectoryDecode(const uint8_t* bytes, EnvDirectory& d) {
  DirectoryFields(LeFieldReader{bytes}, d.entry);
}

void EnvDirectoryEncode(const EnvDirectory& d, uint8_t* bytes) {
  DirectoryFields(LeFieldWriter{bytes}, d.entry);
}

void EnvExtentDecode(const uint8_t* bytes, float box[4]) {
  ExtentFields(LeFieldReader{bytes}, box);
}

void EnvExtentEncode(const float box[4], uint8_t* bytes) {
  ExtentFields(LeFieldWriter{bytes}, box);
}

void DrawingStateDecode(const uint8_t* bytes, DrawingStateImage& s) {
  DrawingStateFields(LeFieldReader{bytes}, s);
}

void DrawingStateEncode(const DrawingStateImage& s, uint8_t* bytes) {
  DrawingStateFields(LeFieldWriter{bytes}, s);
}

int16_t WorkFileEnvironmentIo(int16_t slot, int16_t mode) {
  return EnvironmentRun(slot, mode, false);
}

int16_t EnvironmentIo10009(int16_t slot, int16_t mode) {
  if (mode != kEnvRead && mode != kEnvRewrite && mode != kEnvAppend) return 1;
  return EnvironmentRun(slot, mode, true);
}

// The environment holds raw byte runs only, which the version-10008 record
// layout moves exactly as the current one does.
int16_t EnvironmentIo10008(int16_t slot, int16_t mode) { return EnvironmentIo10009(slot, mode); }

int16_t WorkFileSizeTableLoad() {
  if (!WorkFileIsOpen(2)) return 0;
  WorkFile& wf = WorkFileSlot(2);
  uint8_t dirBytes[kEnvDirectoryBytes] = {};
  int16_t p = wf.envStartPage, o = wf.envStartOffset;
  if (RawTransfer(2, kRecordRead, &p, &o, dirBytes, kEnvDirectoryBytes) != 0) return 0;
  int16_t dir[kEnvBlockCount][3] = {};
  DirectoryFields(LeFieldReader{dirBytes}, dir);
  int16_t page = dir[2][0];
  int16_t offset = dir[2][1];
  if (page < 1 || offset < 1 || offset > kDataPageSize) {
    // A damaged directory: block 2 follows the directory, extent and views.
    int32_t at =
        DataPos(wf.envStartPage, wf.envStartOffset) + kEnvDirectoryBytes + 16 + kViewStateBytes;
    page = static_cast<int16_t>(at / kDataPageSize);
    offset = static_cast<int16_t>(at % kDataPageSize + 1);
  }
  std::vector<uint8_t> block(static_cast<size_t>(AreaBlockBytes(wf.version)), 0);
  if (RawTransfer(2, kRecordRead, &page, &offset, block.data(),
                  static_cast<int32_t>(block.size())) != 0)
    return 0;
  UnpackAreas(AreaTableSecond(), wf.version, block.data());
  return 0;
}

int16_t LinkTableBackup(VarTables& backup, int16_t mode, const int16_t* map, int16_t count) {
  VarTables& live = VarTablesGet();
  if (mode != 1) {
    std::memcpy(backup.records, live.records, sizeof live.records);
    return 0;
  }
  std::memcpy(live.records, backup.records, sizeof live.records);
  for (auto& list : live.records) {
    for (auto& rec : list) {
      VarRecord r;
      VarRecordFields(LeFieldReader{rec}, r);
      if (r.kind > kVarKindLinkedLast) continue;
      for (int16_t& link : r.links) {
        if (link == 0) continue;
        for (int16_t l = 1; l <= count; ++l) {
          if (map[l - 1] == link) {
            link = l;
            break;
          }
        }
      }
      VarRecordFields(LeFieldWriter{rec}, r);
    }
  }
  return 0;
}

}  // namespace store
