// The value heap: 8-byte records (record n at byte 8n) held in memory, with
// the scratch file "cnodezor.tbl" as their image on disk, its top, base, mark
// stack and save slots, the record transfers and the handle codecs. Values
// are never freed one by one: a pass of the main loop drops everything a
// command made by lowering the top to a mark.
// Every value a command makes or reads goes through these records, dozens per
// geometric step, so they are kept in memory: a system call per record
// transfer made whole operations hundreds of times slower. The file is
// brought up to date at every mark push and pop (once per pass of the main
// loop), at close and on ValueHeapSync.
// Every heap control call resets the result stage's mode.
#include "store/values/value_heap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "store/elements/result_stage.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/values/value_record_modes.h"

namespace store {

namespace {

// One transfer of the file wrappers moves at most 65,535 bytes: 8,191 whole
// records. Longer runs go in several transfers.
constexpr int kRecordsPerTransfer = 8191;

struct HeapState {
  int16_t file = -1;
  uint16_t top = 0;
  uint16_t base = 0;
  int16_t depth = 0;
  uint16_t marks[kValueSlotMax + 1] = {};
  // Records 0..kValueHeapMaxTop; those never written read as zeros.
  std::vector<uint8_t> records;
  // Records written since the file was last brought up to date (none while
  // dirtyFirst > dirtyLast).
  uint32_t dirtyFirst = 1;
  uint32_t dirtyLast = 0;
};

HeapState heap;

// Writes the records changed since the last sync to the file. 1 when a write
// failed (the records in memory stay as they are and stay due).
int16_t SyncFile() {
  if (heap.file < 0 || heap.dirtyFirst > heap.dirtyLast) return 0;
  uint32_t at = heap.dirtyFirst;
  while (at <= heap.dirtyLast) {
    const uint32_t left = heap.dirtyLast - at + 1;
    const int chunk = left < kRecordsPerTransfer ? static_cast<int>(left) : kRecordsPerTransfer;
    int16_t status = 0;
    const auto rec = static_cast<int16_t>(static_cast<uint16_t>(at));
    const auto bytes = static_cast<int16_t>(static_cast<uint16_t>(chunk * kValueRecordBytes));
    FileWriteRecord(heap.file, rec, 0, kValueRecordBytes, bytes,
                    heap.records.data() + static_cast<size_t>(at) * kValueRecordBytes, &status);
    if (status != 0) {
      heap.dirtyFirst = at;
      return 1;
    }
    at += static_cast<uint32_t>(chunk);
  }
  heap.dirtyFirst = 1;
  heap.dirtyLast = 0;
  return 0;
}

// Moves `n` records between the buffer and the heap from record `at` on.
int16_t Transfer(bool write, uint32_t at, uint8_t* buffer, int n) {
  if (heap.file < 0) return 1;
  if (n <= 0) return 0;
  const uint32_t last = at + static_cast<uint32_t>(n) - 1;
  if (at < 1 || last > kValueHeapMaxTop) return 1;
  uint8_t* mem = heap.records.data() + static_cast<size_t>(at) * kValueRecordBytes;
  const size_t bytes = static_cast<size_t>(n) * kValueRecordBytes;
  if (write) {
    std::memcpy(mem, buffer, bytes);
    if (at < heap.dirtyFirst) heap.dirtyFirst = at;
    if (last > heap.dirtyLast) heap.dirtyLast = last;
  } else {
    std::memcpy(buffer, mem, bytes);
  }
  return 0;
}

}  // namespace

namespace {

// The three shapes of an 8-byte value record: a handle (kind, tag, count,
// first record), a point (x, y) and four shorts (a pick's screen position).
template <typename Io, typename H>
void HandleFields(Io&& io, H& h) {
  io.Short(0, h.kind);
  io.Short(2, h.tag);
  io.Short(4, h.count);
  io.Short(6, h.first);
}

template <typename Io, typename X>
void PointFields(Io&& io, X& x, X& y) {
  io.Float(0, x);
  io.Float(4, y);
}

template <typename Io, typename S>
void ShortsFields(Io&& io, S& shorts) {
  io.Shorts(0, shorts.data(), 4);
}

}  // namespace

ValueRecord ValueRecordFromHandle(ValueHandle h) {
  ValueRecord r{};
  HandleFields(LeFieldWriter{r.data()}, h);
  return r;
}

ValueHandle ValueRecordToHandle(const uint8_t* rec) {
  ValueHandle h;
  HandleFields(LeFieldReader{rec}, h);
  return h;
}

ValueRecord ValueRecordFromPoint(float x, float y) {
  ValueRecord r{};
  PointFields(LeFieldWriter{r.data()}, x, y);
  return r;
}

void ValueRecordToPoint(const uint8_t* rec, float& x, float& y) {
  PointFields(LeFieldReader{rec}, x, y);
}

ValueRecord ValueRecordFromShorts(int16_t a, int16_t b, int16_t c, int16_t d) {
  const std::array<int16_t, 4> shorts = {a, b, c, d};
  ValueRecord r{};
  ShortsFields(LeFieldWriter{r.data()}, shorts);
  return r;
}

namespace {

std::array<int16_t, 4> ValueRecordToShorts(const uint8_t* rec) {
  std::array<int16_t, 4> shorts{};
  ShortsFields(LeFieldReader{rec}, shorts);
  return shorts;
}

}  // namespace

int16_t ValueRecordShort(const uint8_t* rec, int field) {
  return ValueRecordToShorts(rec)[static_cast<size_t>(std::clamp(field, 0, 3))];
}

float ValueRecordFloat(const uint8_t* rec, int field) {
  float x = 0, y = 0;
  ValueRecordToPoint(rec, x, y);
  return field == 1 ? y : x;
}

int16_t ValueHeapControl(int16_t mode) {
  HighlightModeSet(kHighlightDraw);
  switch (mode) {
    case kHeapClose: {
      if (heap.file >= 0) {
        SyncFile();
        int16_t status = 0;
        FileClose(heap.file, &status);
        heap.file = -1;
      }
      return 0;
    }
    case kHeapCreate: {
      if (heap.file >= 0) {
        int16_t status = 0;
        FileClose(heap.file, &status);
        heap.file = -1;
      }
      heap.top = 0;
      heap.base = 0;
      heap.depth = 0;
      std::memset(heap.marks, 0, sizeof heap.marks);
      heap.records.assign(static_cast<size_t>(kValueHeapMaxTop + 1) * kValueRecordBytes, 0);
      heap.dirtyFirst = 1;
      heap.dirtyLast = 0;
      char path[300];
      PathBuild("cnodezor", " ", ".tbl", path);
      int16_t handle = -1;
      int16_t error = 0;
      FileCreate(path, 0, &handle, &error);
      if (error != 0 || handle < 0) return 1;
      heap.file = handle;
      return 0;
    }
    case kHeapMarkPush:
      SyncFile();
      if (heap.depth >= kValueMarkDepthMax) return 1;
      ++heap.depth;
      heap.marks[heap.depth] = heap.top;
      return 0;
    case kHeapMarkPop:
      SyncFile();
      --heap.depth;
      if (heap.depth > 0) {
        heap.top = heap.marks[heap.depth];
      } else {
        heap.depth = 0;
        heap.top = heap.base;
      }
      return 0;
    case kHeapBasePin: heap.base = heap.top; return 0;
    case kHeapBaseClear: heap.base = 0; return 0;
    default: return 0;
  }
}

int16_t ValueHeapSlot(int16_t mode, int16_t n) {
  if (mode == 0) {
    heap.top = heap.base;
    return 0;
  }
  if (mode != 1 && mode != 2) return 0;
  if (n < 1 || n > kValueSlotMax) return 1;
  if (mode == 1)
    heap.marks[n] = heap.top;
  else
    heap.top = heap.marks[n];
  return 0;
}

int16_t ValueRecordIo(int16_t mode, uint16_t& first, int i, uint8_t* buffer, int n) {
  // One record read or written in range of an open heap, the commonest call
  // by far (every point, end and handle a geometric step reads): what the
  // general path below does in that case, the transfer's size known.
  if ((mode == kRecordsRead || mode == kRecordsWrite) && n == 1 && heap.file >= 0) {
    const int64_t at = static_cast<int64_t>(first) + i - 1;
    if (at >= 1 && at <= kValueHeapMaxTop) {
      Transfer(mode == kRecordsWrite, static_cast<uint32_t>(at), buffer, 1);
      return heap.top >= kValueHeapOverflowTop ? int16_t{1} : int16_t{0};
    }
  }
  int16_t status = 0;
  switch (mode) {
    case 1:
    case 2: {
      if (n < 0) return 1;
      const int64_t at = static_cast<int64_t>(first) + i - 1;
      if (at < 1 || at + n - 1 > kValueHeapMaxTop)
        status = 1;
      else
        status = Transfer(mode == 2, static_cast<uint32_t>(at), buffer, n);
      // A failed read leaves zeros rather than stale bytes for callers that
      // do not test the status.
      if (status != 0 && mode == 1 && n > 0)
        std::memset(buffer, 0, static_cast<size_t>(n) * kValueRecordBytes);
      break;
    }
    case 3: {
      if (n < 0) return 1;
      // An append that would pass the last record number would wrap the top
      // onto live values: refuse it and leave the heap as it was.
      if (static_cast<uint32_t>(heap.top) + static_cast<uint32_t>(n) > kValueHeapMaxTop) {
        first = 0;
        return 1;
      }
      first = static_cast<uint16_t>(heap.top + 1);
      status = Transfer(true, first + static_cast<uint32_t>(i) - 1, buffer, n);
      heap.top = static_cast<uint16_t>(heap.top + n);
      break;
    }
    case 4: heap.top = 0; break;
    case 5: first = heap.top; break;
    default: return 1;
  }
  if (heap.top >= kValueHeapOverflowTop) status = 1;
  return status;
}

int16_t ValueRecordRead(ValueHandle v, int i, uint8_t* buffer, int n) {
  uint16_t first = v.first;
  ValueRecordIo(kRecordsRead, first, i, buffer, n);
  return 0;
}

int16_t ValueRecordWrite(ValueHandle v, int i, ValueRecord rec) {
  uint16_t first = v.first;
  ValueRecordIo(kRecordsWrite, first, i, rec.data(), 1);
  return 0;
}

int16_t ValueHandlePack(int16_t mode, int16_t& kind, int16_t& tag, int16_t& count, uint16_t& first,
                        ValueHandle& handle) {
  if (mode == 1) {
    kind = handle.kind;
    tag = handle.tag;
    count = handle.count;
    first = handle.first;
  } else if (mode == 2) {
    handle.kind = kind;
    handle.tag = tag;
    handle.count = count;
    handle.first = first;
  }
  return 0;
}

ValueHandle ValueAppend(int16_t kind, int16_t tag, int16_t count, const uint8_t* records, int n) {
  uint16_t first = 0;
  // The transfer does not change the records; the cast only meets the
  // shared in/out buffer signature.
  if (ValueRecordIo(kRecordsAppend, first, 1, const_cast<uint8_t*>(records), n) != 0)
    return ValueEmpty();
  ValueHandle h;
  h.kind = kind;
  h.tag = tag;
  h.count = count;
  h.first = first;
  return h;
}

int16_t ValueHeapSync() { return SyncFile(); }

uint16_t ValueHeapTop() { return heap.top; }
uint16_t ValueHeapBase() { return heap.base; }
int16_t ValueHeapDepth() { return heap.depth; }

}  // namespace store
