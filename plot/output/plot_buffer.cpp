// The plot buffer files "$$plot.pl1" to "$$plot.pl8".
#include "plot/output/plot_buffer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "plot/plot_message.h"
#include "plot/output/plot_spool.h"
#include "store/files/file_io.h"
#include "store/files/file_open_modes.h"
#include "store/files/le_codec.h"

namespace plot {

namespace {

// Records written one after another are kept and written together: a job
// is hundreds of records, and a seek and a write each cost more than
// filling one.
constexpr int kHeldRecordsMax = 16;

// There is one instance for the program, so opening or creating a file ends work on the one
// before.
struct BufferState {
  int16_t handle = store::kNoFile;
  int16_t record = 0;
  int16_t cursor = 1;  // 1-based
  uint8_t bytes[kPlotBufferRecord] = {};
  // Written records not yet in the file: heldCount records from heldFirst.
  int16_t heldFirst = 0;
  int heldCount = 0;
  std::vector<uint8_t> held;
};

BufferState& State() {
  static BufferState s;
  return s;
}

int16_t Fail(const char* key) {
  PlotMessageShow(key);
  return 1;
}

// Writes the held records to the file; 0, or 1 after "pfbuf2".
int16_t HeldWrite(BufferState& s) {
  if (s.heldCount == 0) return 0;
  // At most 16 records of 1024 bytes, 16384 in all, which still fits the signed 16-bit byte count.
  const int count = s.heldCount;
  // Cleared before the write: records that fail are dropped and not tried again at the close.
  s.heldCount = 0;
  // Starts as a failure, so that a missing handle is reported like a failed write.
  int16_t status = 1;
  if (s.handle != store::kNoFile)
    store::FileWriteRecord(s.handle, s.heldFirst, 0, kPlotBufferRecord,
                           static_cast<int16_t>(count * kPlotBufferRecord), s.held.data(), &status);
  return status == 0 ? 0 : Fail("pfbuf2");
}

int16_t RecordRead(BufferState& s) {
  s.cursor = 1;
  // The record asked for may still be among the held ones; the file must have them before it is
  // read.
  if (HeldWrite(s) != 0) return 1;
  int16_t status = 1;
  if (s.handle != store::kNoFile)
    store::FileReadRecord(s.handle, s.record, 0, kPlotBufferRecord, kPlotBufferRecord, s.bytes,
                          &status);
  return status == 0 ? 0 : Fail("pfbuf1");
}

// Copies the buffer to the held records. The file gets them later, so a disk error can surface at
// a later write, at a read or at the close.
int16_t RecordWrite(BufferState& s) {
  s.cursor = 1;
  if (s.record > kPlotBufferWarnRecord) PlotMessageShow("pfbuf5");
  if (s.handle == store::kNoFile) return Fail("pfbuf2");
  // Only the record right after the held ones joins them.
  if (s.heldCount > 0 &&
      (s.heldCount == kHeldRecordsMax || s.record != s.heldFirst + s.heldCount)) {
    if (HeldWrite(s) != 0) return 1;
  }
  if (s.heldCount == 0) s.heldFirst = s.record;
  // Always the same size, so memory is allocated once and the held records stay in place.
  s.held.resize(static_cast<size_t>(kHeldRecordsMax) * kPlotBufferRecord);
  std::memcpy(s.held.data() + static_cast<size_t>(s.heldCount) * kPlotBufferRecord, s.bytes,
              kPlotBufferRecord);
  ++s.heldCount;
  return 0;
}

// The record after the current one, unless that would pass the last record
// a signed 16-bit number can name.
int16_t RecordAdvance(BufferState& s) {
  if (s.record >= kPlotBufferLastRecord) return Fail("pfbuf6");
  ++s.record;
  return 0;
}

int16_t Close(BufferState& s) {
  s.cursor = 1;
  if (s.handle == store::kNoFile) return 0;
  // The held records need the handle, so they go out before it is closed. The handle is forgotten
  // even when this or the close fails.
  const int16_t held = HeldWrite(s);
  int16_t status = 0;
  store::FileClose(s.handle, &status);
  s.handle = store::kNoFile;
  if (held != 0) return 1;
  return status == 0 ? 0 : Fail("pfbuf4");
}

int16_t Read(BufferState& s, uint8_t* out, int32_t n) {
  while (n > 0) {
    // Cursor 1025 means used up; the next record is read when a further byte is wanted. From
    // cursor 1000, reading 50 bytes takes 25 here and 25 from the next record, leaving the cursor
    // at 26.
    if (s.cursor > kPlotBufferRecord) {
      if (RecordAdvance(s) != 0 || RecordRead(s) != 0) return 1;
    }
    const int32_t take = std::min<int32_t>(n, kPlotBufferRecord - s.cursor + 1);
    std::memcpy(out, s.bytes + s.cursor - 1, static_cast<size_t>(take));
    out += take;
    n -= take;
    s.cursor = static_cast<int16_t>(s.cursor + take);
  }
  return 0;
}

int16_t Write(BufferState& s, const uint8_t* in, int32_t n) {
  while (n > 0) {
    if (s.cursor > kPlotBufferRecord) {
      // The write uses the current record number, so it comes before the advance. A last record,
      // even an exactly full one, stays in the buffer until the caller asks for
      // kBufferWriteRecord.
      if (RecordWrite(s) != 0 || RecordAdvance(s) != 0) return 1;
    }
    const int32_t take = std::min<int32_t>(n, kPlotBufferRecord - s.cursor + 1);
    std::memcpy(s.bytes + s.cursor - 1, in, static_cast<size_t>(take));
    in += take;
    n -= take;
    s.cursor = static_cast<int16_t>(s.cursor + take);
  }
  return 0;
}

}  // namespace

// Decoding and encoding walk the same field list, so the two layouts cannot drift apart.
void PlotBufferHeaderDecode(const uint8_t* bytes, PlotBufferHeader& h) {
  PlotBufferHeaderFields(store::LeFieldReader{bytes}, h);
}

void PlotBufferHeaderEncode(const PlotBufferHeader& h, uint8_t* bytes) {
  PlotBufferHeaderFields(store::LeFieldWriter{bytes}, h);
}

std::string PlotBufferName(int16_t n) {
  std::string name = "$$plot.pl0";
  // The clamp keeps the name at one digit, whatever number comes in.
  name[9] = static_cast<char>('0' + std::clamp<int16_t>(n, 0, 9));
  return name;
}

int16_t PlotBufferFile(int16_t op, void* data, int32_t n) {
  BufferState& s = State();
  switch (op) {
    case kBufferCreate: {
      // Also writes out what is still held for the previous file, before its handle is
      // overwritten.
      Close(s);
      // The spooler was reading the file this one replaces.
      PlotSpool().phase = kSpoolIdle;
      int16_t error = 0;
      store::FileCreate(static_cast<const char*>(data), 0, &s.handle, &error);
      s.record = 0;
      s.cursor = 1;
      std::memset(s.bytes, 0, sizeof s.bytes);
      if (s.handle == store::kNoFile) return Fail("pfbuf3");
      return 0;
    }
    case kBufferOpen: {
      Close(s);
      PlotSpool().phase = kSpoolIdle;
      int16_t error = 0;
      store::FileOpen(static_cast<const char*>(data), store::kOpenReadWrite, &s.handle, &error);
      s.record = 0;
      s.cursor = 1;
      // No message, so that callers can try a buffer to see whether it exists.
      if (s.handle == store::kNoFile) return 1;
      return RecordRead(s);
    }
    case kBufferReadRecord: return RecordRead(s);
    case kBufferWriteRecord: return RecordWrite(s);
    case kBufferRead: return n > 0 ? Read(s, static_cast<uint8_t*>(data), n) : 0;
    case kBufferWrite: return n > 0 ? Write(s, static_cast<const uint8_t*>(data), n) : 0;
    // 0 and numbers below -4 close the file; numbers above 2 do nothing.
    default: return op < 1 ? Close(s) : 0;
  }
}

// Setting the number neither loads nor writes the buffer, and the cursor stays where it is.
int16_t& PlotBufferRecord() { return State().record; }
void PlotBufferCursorReset() { State().cursor = 1; }
int16_t PlotBufferCursor() { return State().cursor; }
bool PlotBufferIsOpen() { return State().handle != store::kNoFile; }

int16_t PlotBufferHeaderRead(int16_t n, PlotBufferHeader& header) {
  std::string name = PlotBufferName(n);
  if (PlotBufferFile(kBufferOpen, name.data(), 0) != 0) {
    // The open can fail after the file was opened, when record 0 cannot be read, so a close is
    // needed here too.
    PlotBufferFile(kBufferClose, nullptr, 0);
    return 1;
  }
  uint8_t bytes[kPlotBufferHeaderSize];
  const int16_t status = PlotBufferFile(kBufferRead, bytes, kPlotBufferHeaderSize);
  PlotBufferFile(kBufferClose, nullptr, 0);
  if (status != 0) return 1;
  PlotBufferHeaderDecode(bytes, header);
  return 0;
}

void PlotBufferReset() {
  BufferState& s = State();
  // Closing first writes the held records and releases the handle, both of which the assignment
  // below would lose.
  Close(s);
  s = BufferState{};
}

}  // namespace plot
