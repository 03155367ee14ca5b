// Element index entries and the element record codec. The entry is a fixed
// 32-byte image; the record is a kind-dependent sequence of counts, points
// and texts whose counts come from the file and are bounded before anything
// is copied, so a damaged record never reaches past the caller's buffers.
//
// ElementEntry (32 bytes):
//   0 kind (kind + 100 retired, 0 free)   1 slot that last wrote it
//   2 size   3 colour (157 = -99)   4 pen kind   5 line kind   6 line width
//   7 owner code   8 group (short)   10 owner / partner (short)
//  12 data page   14 data offset (1..4096)   16 data size
//  18 graded master, or two hundredths at 18 and 20   22 four bytes   26 name (6)
#include "store/elements/element_records.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "store/elements/element_ops.h"
#include "store/elements/entry_pump.h"
#include "store/files/le_codec.h"
#include "store/files/paged_file_stamp.h"
#include "store/elements/pick_grid.h"
#include "store/elements/saved_bytes.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace store {

namespace {

// The head of a seam-allowance record: the size number, a second short and
// the entry count. The codec bounds the count; the rest of the record is the
// seam code's.
struct SeamHead {
  int16_t size = 0;
  int16_t second = 0;
  int16_t count = 0;
};

template <typename Io, typename H>
void SeamHeadFields(Io&& io, H& h) {
  io.Short(0, h.size);
  io.Short(2, h.second);
  io.Short(4, h.count);
}

SeamHead SeamHeadRead(const uint8_t* rec) {
  SeamHead h;
  SeamHeadFields(LeFieldReader{rec}, h);
  return h;
}

// A count outside 1..100 becomes 0.
void SeamCountBound(uint8_t* rec) {
  SeamHead h = SeamHeadRead(rec);
  if (h.count >= 1 && h.count <= 100) return;
  h.count = 0;
  SeamHeadFields(LeFieldWriter{rec}, h);
}

constexpr int kEntKind = 0;
constexpr int kEntSlot = 1;
constexpr int kEntAttrs = 2;  // size, colour, pen kind, line kind, line width
constexpr int kEntOwnerCode = 7;
constexpr int kEntGroup = 8;
constexpr int kEntOwner = 10;
constexpr int kEntDataPage = 12;
constexpr int kEntDataOffset = 14;
constexpr int kEntDataSize = 16;
constexpr int kEntMaster = 18;
constexpr int kEntFourBytes = 22;
constexpr int kEntName = 26;
constexpr uint8_t kColourCustomByte = 157;
constexpr int16_t kColourCustom = -99;

// Entry access lets waiting window messages through so that long runs over
// the elements keep the window alive; a few milliseconds apart is enough for
// that, and pumping on every one of thousands of entries would cost more
// than the entries themselves.
constexpr uint32_t kEntryPumpIntervalMs = 5;

bool SlotUsable(int16_t slot) { return (slot == 1 || slot == 2) && WorkFileIsOpen(slot); }

int16_t RawRead(int16_t slot, int16_t number, uint8_t* entry) {
  WorkFile& wf = WorkFileSlot(slot);
  int16_t page = 0, offset = 0, cp = 0, co = 0;
  ElementEntryPosition(number, &page, &offset);
  return PagedFileIo(kPagedRead, wf.index, entry, kEntrySize, &page, &offset, &cp, &co);
}

int16_t RawWrite(int16_t slot, int16_t number, const uint8_t* entry) {
  WorkFile& wf = WorkFileSlot(slot);
  int16_t page = 0, offset = 0, cp = 0, co = 0;
  ElementEntryPosition(number, &page, &offset);
  uint8_t copy[kEntrySize];
  std::memcpy(copy, entry, kEntrySize);
  ElementFreeEntryWritten(slot, number, copy[kEntKind], false);
  return PagedFileIo(kPagedWrite, wf.index, copy, kEntrySize, &page, &offset, &cp, &co);
}

// ---- the record codec -------------------------------------------------------

// Moves a record between memory and either a byte image being built (write)
// or the data part at a running position (read). Each field goes through the
// little-endian codecs.
class RecordStream {
 public:
  static constexpr int kImageMax = kElementRecBytes + kElementAuxBytes + 64;

  // Starts building a byte image (write).
  void BeginWrite() {
    reading_ = false;
    file_ = nullptr;
    page_ = offset_ = status_ = 0;
    length_ = 0;
  }
  // Starts reading from the data part at (page, offset).
  void BeginRead(PagedFile* file, int16_t page, int16_t offset) {
    reading_ = true;
    memory_ = nullptr;
    file_ = file;
    page_ = page;
    offset_ = offset;
    status_ = 0;
    length_ = 0;
  }

  bool reading() const { return reading_; }
  int16_t status() const { return status_; }
  int32_t length() const { return length_; }
  const uint8_t* image() const { return image_; }
  int16_t page() const { return page_; }
  int16_t offset() const { return offset_; }

  // Starts reading from bytes in memory at byte at (a data part read whole).
  void BeginReadMemory(const uint8_t* bytes, int32_t size, int32_t at) {
    reading_ = true;
    file_ = nullptr;
    memory_ = bytes;
    memorySize_ = size;
    memoryAt_ = at;
    page_ = offset_ = status_ = 0;
    length_ = 0;
  }

  void Bytes(void* mem, int32_t n) {
    if (status_ != 0 || n <= 0) return;
    if (reading_ && memory_ != nullptr) {
      if (memoryAt_ < 0 || n > memorySize_ - memoryAt_) {
        status_ = kRecordDamaged;
        return;
      }
      std::memcpy(mem, memory_ + memoryAt_, static_cast<size_t>(n));
      memoryAt_ += n;
    } else if (reading_) {
      int16_t cp = 0, co = 0;
      status_ = PagedFileIo(kPagedRead, *file_, mem, n, &page_, &offset_, &cp, &co);
      page_ = cp;
      offset_ = co;
    } else {
      if (length_ + n > kImageMax) {
        status_ = kRecordDamaged;
        return;
      }
      std::memcpy(image_ + length_, mem, static_cast<size_t>(n));
    }
    length_ += n;
  }

  void Shorts(int16_t* v, int32_t n) {
    if (n <= 0) return;
    uint8_t tmp[512];
    while (n > 0 && status_ == 0) {
      int32_t chunk = std::min<int32_t>(n, 256);
      if (!reading_) {
        for (int32_t i = 0; i < chunk; ++i) LeShortPut(tmp + 2 * i, v[i]);
      }
      Bytes(tmp, chunk * 2);
      if (reading_ && status_ == 0) {
        for (int32_t i = 0; i < chunk; ++i) v[i] = LeShortGet(tmp + 2 * i);
      }
      v += chunk;
      n -= chunk;
    }
  }

  void Floats(float* v, int32_t n) {
    if (n <= 0) return;
    if (reading_ && memory_ != nullptr) {
      // Straight from the bytes: no staging copy.
      if (status_ != 0) return;
      if (memoryAt_ < 0 || n > (memorySize_ - memoryAt_) / 4) {
        status_ = kRecordDamaged;
        return;
      }
      if constexpr (std::endian::native == std::endian::little)
        std::memcpy(v, memory_ + memoryAt_, static_cast<size_t>(n) * 4);
      else
        for (int32_t i = 0; i < n; ++i) v[i] = LeFloatGet(memory_ + memoryAt_ + 4 * i);
      memoryAt_ += 4 * n;
      length_ += 4 * n;
      return;
    }
    uint8_t tmp[1024];
    while (n > 0 && status_ == 0) {
      int32_t chunk = std::min<int32_t>(n, 256);
      if (!reading_) {
        for (int32_t i = 0; i < chunk; ++i) LeFloatPut(tmp + 4 * i, v[i]);
      }
      Bytes(tmp, chunk * 4);
      if (reading_ && status_ == 0) {
        for (int32_t i = 0; i < chunk; ++i) v[i] = LeFloatGet(tmp + 4 * i);
      }
      v += chunk;
      n -= chunk;
    }
  }

  void Damaged() {
    if (status_ == 0) status_ = kRecordDamaged;
  }

 private:
  bool reading_ = false;
  PagedFile* file_ = nullptr;
  const uint8_t* memory_ = nullptr;  // reading from memory instead of the file
  int32_t memorySize_ = 0;
  int32_t memoryAt_ = 0;
  int16_t page_ = 0;
  int16_t offset_ = 0;
  int16_t status_ = 0;
  int32_t length_ = 0;
  uint8_t image_[kImageMax];
};

// The record layouts of the format versions: what 10008 and 10003 files
// store differently from the current layout (texts, menu-screen items,
// seam-allowance records). A file is read and written in its own version's
// layout, so that the position behind its last record, where the attached
// archive begins, is the same for the writer and the reader.
enum class Layout { kCurrent, k10008, k10003 };

Layout VersionLayout(int16_t version) {
  if (version <= 10003) return Layout::k10003;
  if (version <= 10008) return Layout::k10008;
  return Layout::kCurrent;
}

Layout SlotLayout(int16_t slot, const WorkFile& wf) {
  if (slot != 2) return Layout::kCurrent;
  return VersionLayout(wf.version);
}

// The on-disk record of one kind, in order, in the given layout.
void CodecRun(RecordStream& s, int16_t kind, float* extent, float* rec, int16_t* aux,
              Layout layout) {
  const bool oldFormat92 = layout != Layout::kCurrent;
  uint8_t* auxBytes = reinterpret_cast<uint8_t*>(aux);
  uint8_t* recBytes = reinterpret_cast<uint8_t*>(rec);
  const bool rd = s.reading();
  auto bound = [&](int16_t& v, int16_t lo, int16_t hi, int16_t replacement) {
    if (v < lo || v > hi) v = replacement;
  };

  switch (kind) {
    case kKindPoint: s.Floats(rec, 2); return;
    case kKindLine: s.Floats(rec, 4); return;
    case kKindNotchDef: {
      if (!rd) bound(aux[0], 1, 4, 1);
      s.Shorts(aux, 1);
      if (rd) bound(aux[0], 1, 4, 1);
      s.Bytes(rec, 256 * aux[0]);
      return;
    }
    case kKindSeamRecord: {
      if (oldFormat92) {
        // The older layouts keep the whole record as one block.
        if (!rd) SeamCountBound(recBytes);
        s.Bytes(recBytes, kSeamRecordBytes);
        SeamCountBound(recBytes);
        return;
      }
      if (rd) std::memset(recBytes, 0, kSeamRecordBytes);
      if (!rd) SeamCountBound(recBytes);
      s.Bytes(recBytes, 6);
      if (rd) SeamCountBound(recBytes);
      const int16_t k = SeamHeadRead(recBytes).count;
      // The columns cut to the count; the notch-mark column is not per
      // entry and always goes whole, also for a record without entries.
      static const int kArrays[][2] = {{6, 2},    {206, 2},  {406, 2},  {606, 2},  {806, 2},
                                       {1006, 4}, {1406, 2}, {1606, 8}, {2406, 68}};
      for (const auto& a : kArrays) s.Bytes(recBytes + a[0], a[1] * k);
      s.Bytes(recBytes + 9206, 200);
      s.Bytes(recBytes + 9406, 2 * k);
      return;
    }
    default: break;
  }

  // Every other kind begins with the element's extent.
  float localExtent[4] = {0, 0, 0, 0};
  s.Floats(extent ? extent : localExtent, 4);

  switch (kind) {
    case kKindArc: s.Floats(rec, 5); return;
    case kKindValueLabel: {
      s.Shorts(aux, 6);
      bound(aux[0], 0, 15, aux[0] < 0 ? 0 : 15);
      bound(aux[4], 0, 5, aux[4] < 0 ? 0 : 5);
      bound(aux[5], 0, 100, aux[5] < 0 ? 0 : 100);
      const int parts = aux[4];
      s.Shorts(aux + 6, 3 * parts);
      int32_t textBytes = 0;
      for (int p = 0; p < parts; ++p) {
        int16_t len = aux[6 + 2 * parts + p];
        if (len < 0) {
          s.Damaged();
          return;
        }
        textBytes += len;
      }
      const int32_t textAt = 2 * (6 + 3 * parts);
      if (textAt + textBytes > kElementAuxBytes) {
        s.Damaged();
        return;
      }
      s.Bytes(auxBytes + textAt, textBytes);
      s.Floats(rec, 2 * aux[0] + parts * aux[5]);
      return;
    }
    case kKindCurve: {
      if (!rd) bound(aux[0], 1, kCurveMaxPoints, 3);
      s.Shorts(aux, 1);
      if (rd) bound(aux[0], 1, kCurveMaxPoints, 3);
      s.Floats(rec, 2 * aux[0] + 2);
      return;
    }
    case kKindPolyline: {
      // A negative count cannot be transferred either; it counts as empty.
      if (!rd) bound(aux[0], 0, kPolylineMaxPoints, 0);
      s.Shorts(aux, 1);
      if (rd) bound(aux[0], 0, kPolylineMaxPoints, 0);
      s.Floats(rec, 2 * aux[0]);
      return;
    }
    case kKindPointText: {
      // Points, the text record (9 floats), one float not kept, 14 floats.
      constexpr int16_t kMaxN = static_cast<int16_t>((kElementRecFloats - 22) / 2);
      if (!rd && (aux[0] < 1 || aux[0] > kMaxN)) {
        s.Damaged();
        return;
      }
      s.Shorts(aux, 4);
      const int16_t n = aux[0];
      if (n < 1 || n > kMaxN) {
        s.Damaged();
        return;
      }
      s.Floats(rec, 2 * n - 2);
      float textExtent[4] = {0, 0, 0, 0};
      if (!rd) {
        float box[4] = {99999.9f, 99999.9f, -99999.9f, -99999.9f};
        ElementExtentOf(kKindText, rec + 2 * n - 2, aux + 5, box);
        if (box[0] <= box[2] && box[1] <= box[3]) std::memcpy(textExtent, box, sizeof box);
      }
      s.Floats(textExtent, 4);
      s.Floats(rec + 2 * n - 2, 9);
      if (!rd && (aux[9] < 0 || aux[9] > kElementAuxBytes - 22)) {
        s.Damaged();
        return;
      }
      s.Shorts(aux + 4, 6);
      const int16_t t = aux[9];
      if (t < 0 || t > kElementAuxBytes - 22) {
        s.Damaged();
        return;
      }
      s.Bytes(auxBytes + 22, t);
      s.Shorts(aux + 10, 1);
      s.Floats(rec + 2 * n + 8, 14);
      return;
    }
    case kKindNotchMark: s.Floats(rec, 10); return;
    case kKindCompositeMark: s.Floats(rec, 16); return;
    case kKindText: {
      s.Floats(rec, 9);
      if (layout == Layout::k10008) {
        // One text of up to 80 bytes and no second run: the count block says
        // so (second short 0), whatever the element carried.
        if (!rd) aux[1] = 0;
        s.Shorts(aux, 5);
        aux[1] = 0;
        bound(aux[4], 0, 255, aux[4] < 0 ? 0 : 255);
        s.Bytes(auxBytes + 10, aux[4]);
        return;
      }
      if (!rd) bound(aux[1], -32768, 40, 0);
      s.Shorts(aux, 5);
      if (rd) bound(aux[1], -32768, 40, 0);
      int16_t& sLen = aux[1];
      int16_t& t = aux[4];
      if (sLen > 1) {
        bound(t, 0, 255, t < 0 ? 0 : 255);
        s.Bytes(auxBytes + 10, ((t + 1) / 2 + (sLen + 1) / 2) * 2);
      } else {
        if (t > 255) t = 255;
        if (t < 0) t = 0;
        s.Bytes(auxBytes + 10, t);
        sLen = 0;
      }
      return;
    }
    case kKindMenuItem: {
      if (layout == Layout::k10008) {
        // The item text's length is the count block's third short.
        s.Floats(rec, 10);
        if (!rd && (aux[2] < 0 || aux[2] > kElementAuxBytes - 12)) {
          s.Damaged();
          return;
        }
        s.Shorts(aux, 6);
        if (aux[2] < 0 || aux[2] > kElementAuxBytes - 12) {
          s.Damaged();
          return;
        }
        s.Bytes(auxBytes + 12, aux[2]);
        return;
      }
      // Version 10003 kept 8 bytes of the middle part.
      s.Floats(rec, layout == Layout::k10003 ? 2 : 10);
      if (!rd && (aux[5] < -1 || aux[5] + 1 > kElementAuxBytes - 12)) {
        s.Damaged();
        return;
      }
      s.Shorts(aux, 6);
      if (aux[5] < -1 || aux[5] + 1 > kElementAuxBytes - 12) {
        s.Damaged();
        return;
      }
      s.Bytes(auxBytes + 12, aux[5] + 1);
      return;
    }
    case 40:
    case 41:
    case 42: {
      auto boundOutline = [&]() {
        if (aux[0] < 0 || aux[0] > kOutlineMaxPoints) aux[0] = aux[1] = 0;
        if (aux[1] < 0 || aux[1] > kOutlineMaxEntries) aux[1] = 0;
      };
      if (!rd) boundOutline();
      s.Shorts(aux, 2);
      if (rd) boundOutline();
      const int16_t e = aux[1];
      int16_t& m = aux[2 + e];
      if (!rd && (m < 0 || e + m > kOutlineMaxEntries)) m = 0;
      s.Shorts(aux + 2, e + 1);
      if (rd && (m < 0 || e + m > kOutlineMaxEntries)) m = 0;
      if (m > 0) s.Bytes(auxBytes + 2 * e + 6, m + 2);
      s.Floats(rec, 2 * aux[0]);
      return;
    }
    default:
      if (kind >= kKindPictureBmp && kind <= kKindPictureWmf) {
        s.Floats(rec, 4);
        if (!rd && (aux[4] < 0 || aux[4] > kElementAuxBytes - 10)) {
          s.Damaged();
          return;
        }
        s.Shorts(aux + 4, 1);
        if (aux[4] < 0 || aux[4] > kElementAuxBytes - 10) {
          s.Damaged();
          return;
        }
        s.Bytes(auxBytes + 10, aux[4]);
      }
      return;
  }
}

// One stream serves every transfer: its image buffer is too large for the stack.
RecordStream* SharedStream() {
  static RecordStream stream;
  return &stream;
}

bool KindHasRecord(int16_t kind) {
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 20:
    case 22:
    case 32:
    case 33:
    case 40:
    case 41:
    case 42:
    case 91:
    case 92: return true;
    default: return false;
  }
}

// The kInfoLinks field (short owner code, short owner, then bytes 18-31 as
// they stand) written into an entry.
void EntryLinksPut(uint8_t* e, const uint8_t* links) {
  int16_t sh[2] = {0, 0};
  std::memcpy(sh, links, sizeof sh);
  e[kEntOwnerCode] = static_cast<uint8_t>(sh[0] & 0xFF);
  const LeFieldWriter w{e};
  w.Short(kEntOwner, sh[1]);
  w.Bytes(kEntMaster, links + 4, 14);
}

}  // namespace

// ---- entries ---------------------------------------------------------------

bool ElementEntryPump() {
  static uint32_t last = 0;
  static uint32_t calls = 0;
  // Reading the clock costs about as much as an entry from the cache.
  if (++calls % 16 != 0) return false;
  const uint32_t now = platform::TickCount();
  if (now - last < kEntryPumpIntervalMs) return false;
  last = now;
  WaitPump(0);
  return true;
}

// The short fields of an entry: its group and the position and size of its
// data. The byte fields before them are single bytes with their own mapping.
template <typename Io>
void EntryShortFields(Io&& io, int16_t& group, int16_t& page, int16_t& offset, int16_t& size) {
  io.Short(kEntGroup, group);
  io.Short(kEntDataPage, page);
  io.Short(kEntDataOffset, offset);
  io.Short(kEntDataSize, size);
}

void ElementEntryDecode(const uint8_t* e, int16_t* kind, int16_t* attrs, int16_t* dataPage,
                        int16_t* dataOffset, int16_t* dataSize) {
  *kind = e[kEntKind];
  for (int i = 0; i < 5; ++i) attrs[i] = e[kEntAttrs + i];
  if (e[kEntAttrs + 1] == kColourCustomByte) attrs[kAttrColour] = kColourCustom;
  if (*kind == kKindNotchMark || *kind == kKindCompositeMark) attrs[kAttrLineKind] = 1;
  EntryShortFields(LeFieldReader{e}, attrs[kAttrGroup], *dataPage, *dataOffset, *dataSize);
}

int16_t ElementEntryLocate(int16_t slot, int16_t mode, int16_t* kind, int16_t* attrs,
                           int16_t* dataPage, int16_t* dataOffset, int16_t* dataSize,
                           int16_t* number, const void* links) {
  ElementEntryPump();
  if (!SlotUsable(slot)) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  uint8_t e[kEntrySize] = {};
  if (mode == kEntryRead) {
    if (*number < 1) return 1;
    int16_t rc = RawRead(slot, *number, e);
    if (rc != 0) return rc;
    ElementEntryDecode(e, kind, attrs, dataPage, dataOffset, dataSize);
    return 0;
  }
  if (mode != kEntryWrite && mode != kEntryAppend) return 1;
  if (mode == kEntryWrite && *number < 1) return 1;
  e[kEntKind] = static_cast<uint8_t>(*kind);
  e[kEntSlot] = static_cast<uint8_t>(slot);
  for (int i = 0; i < 5; ++i) e[kEntAttrs + i] = static_cast<uint8_t>(attrs[i] & 0xFF);
  EntryShortFields(LeFieldWriter{e}, attrs[kAttrGroup], *dataPage, *dataOffset, *dataSize);
  if (links != nullptr) EntryLinksPut(e, static_cast<const uint8_t*>(links));
  if (mode == kEntryWrite) return RawWrite(slot, *number, e);

  int32_t appended =
      (wf.indexAppendPage - 1) * kEntriesPerPage + (wf.indexAppendOffset - 1) / kEntrySize + 1;
  // The index of a one-file save is sized when the file is created: the data
  // pages follow it, so an entry past the announced count would overwrite them.
  if (wf.entryLimit > 0 && appended > wf.entryLimit) return 1;
  if (appended > kMaxElementNumbers) return 1;
  int16_t sp = 0, so = 0;
  int16_t rc = PagedFileIo(kPagedAppend, wf.index, e, kEntrySize, &sp, &so, &wf.indexAppendPage,
                           &wf.indexAppendOffset);
  if (rc != 0) return rc;
  *number = static_cast<int16_t>(appended);
  ElementFreeEntryWritten(slot, *number, e[kEntKind], true);
  WorkFileModifiedFlag(1);
  return 0;
}

int16_t ElementEntryRawIo(int16_t slot, int16_t mode, int16_t number, int16_t* kind,
                          uint8_t* entry) {
  if (number < 1) return 1;
  if (!SlotUsable(slot)) return 1;
  if (mode == kEntryRead) {
    int16_t rc = RawRead(slot, number, entry);
    if (rc != 0) return rc;
    *kind = entry[kEntKind];
    return 0;
  }
  entry[kEntKind] = static_cast<uint8_t>(*kind);
  int16_t rc = RawWrite(slot, number, entry);
  if (rc == 0) WorkFileModifiedFlag(1);
  return rc;
}

namespace {

// Calls visit(n, entry bytes) for entries first..last of the slot, reading
// whole index pages, sixteen at a time: one file read instead of one cache
// load per page. 0, or 1 when the page cache fails.
template <typename Visit>
int16_t EntryPagesWalk(WorkFile& wf, int first, int last, Visit visit) {
  constexpr int kPages = 16;
  // Filled by each read before it is looked at: no clearing first. A walk
  // begun from inside another's visit (a visitor reading entries) takes
  // room of its own.
  static uint8_t shared[static_cast<size_t>(kPages) * kIndexPageSize];
  static bool sharedInUse = false;
  std::unique_ptr<uint8_t[]> own;
  uint8_t* pages = shared;
  if (sharedInUse) {
    own.reset(new uint8_t[static_cast<size_t>(kPages) * kIndexPageSize]);
    pages = own.get();
  }
  const bool holding = pages == shared;
  if (holding) sharedInUse = true;
  struct Release {
    bool holding;
    ~Release() {
      if (holding) sharedInUse = false;
    }
  } release{holding};
  for (int n = first; n <= last;) {
    int16_t page = 0, offset = 0;
    ElementEntryPosition(static_cast<int16_t>(n), &page, &offset);
    // Only the pages that hold entries up to the last are read.
    int16_t lastPage = 0, lastOffset = 0;
    ElementEntryPosition(static_cast<int16_t>(last), &lastPage, &lastOffset);
    const int16_t take =
        static_cast<int16_t>(std::clamp(static_cast<int>(static_cast<uint16_t>(lastPage)) -
                                            static_cast<int>(static_cast<uint16_t>(page)) + 1,
                                        1, kPages));
    if (PagedFileReadPages(wf.index, page, take, pages) != 0) return 1;
    // Entry n lies (n - 1) entries from the start of page 1.
    const int base = (page - 1) * kEntriesPerPage + 1;
    const int end = std::min<int>(last, base + take * kEntriesPerPage - 1);
    for (; n <= end; ++n) visit(n, &pages[static_cast<size_t>(n - base) * kEntrySize]);
  }
  return 0;
}

}  // namespace

int16_t ElementKindsRead(int16_t slot, int16_t first, int16_t count, uint8_t* kinds) {
  if (!SlotUsable(slot) || first < 1 || count < 0) return 1;
  std::fill(kinds, kinds + count, 0);
  WorkFile& wf = WorkFileSlot(slot);
  const int last = std::min<int>(first + count - 1, wf.elementCount);
  return EntryPagesWalk(wf, first, last,
                        [&](int n, const uint8_t* e) { kinds[n - first] = e[kEntKind]; });
}

int16_t ElementEntriesRead(int16_t slot, int16_t first, int16_t count, uint8_t* entries) {
  if (!SlotUsable(slot) || first < 1 || count < 0) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  const int last = std::min<int>(first + count - 1, wf.elementCount);
  // The entries past the last element read as zeros; the others are copied.
  const int filled = std::max(0, last - first + 1);
  std::fill(entries + static_cast<size_t>(filled) * kEntrySize,
            entries + static_cast<size_t>(count) * kEntrySize, 0);
  // The entries of a page read lie side by side: copied a page at a time.
  int from = first;
  return EntryPagesWalk(wf, first, last, [&](int n, const uint8_t* e) {
    const bool pageEnds = n == last || n % kEntriesPerPage == 0;
    if (!pageEnds) return;
    const size_t count = static_cast<size_t>(n - from + 1) * kEntrySize;
    std::memcpy(entries + static_cast<size_t>(from - first) * kEntrySize,
                e - static_cast<size_t>(n - from) * kEntrySize, count);
    from = n + 1;
  });
}

int16_t ElementEntriesVisit(int16_t slot, int16_t first, int16_t last, ElementEntryVisit visit,
                            void* context) {
  if (!SlotUsable(slot) || first < 1) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  return EntryPagesWalk(
      wf, first, std::min<int>(last, wf.elementCount),
      [&](int n, const uint8_t* e) { visit(context, static_cast<int16_t>(n), e); });
}

RecordWriteStamps::RecordWriteStamps(int16_t slot) {
  if (slot != 1 || !SlotUsable(slot)) return;
  data_ = &WorkFileSlot(slot).data;
  latest_ = PagedFilePagesStamp(*data_, 0, -1);
}

uint64_t RecordWriteStamps::Of(const uint8_t* entry) const {
  constexpr uint64_t kNever = ~uint64_t{0};
  if (data_ == nullptr) return kNever;
  const int16_t page = LeShortGet(entry + kEntDataPage);
  const int16_t offset = LeShortGet(entry + kEntDataOffset);
  const int16_t size = LeShortGet(entry + kEntDataSize);
  if (page == 0 || offset < 1 || offset > data_->pageSize) return kNever;
  const int32_t first = static_cast<uint16_t>(page);
  const int32_t last = first + (offset - 1 + std::max<int32_t>(size, 1) - 1) / data_->pageSize;
  if (last > 65535) return kNever;
  return PagedFilePagesStamp(*data_, page, static_cast<int16_t>(static_cast<uint16_t>(last)));
}

uint64_t ElementRecordWriteStamp(int16_t slot, const uint8_t* entry) {
  return RecordWriteStamps(slot).Of(entry);
}

int16_t ElementEntryIo(int16_t slot, int16_t mode, int16_t number, int16_t* kind, uint8_t* entry) {
  const bool journal = mode == kEntryWrite && slot == 1 && number >= 1;
  if (journal) UndoEntryImageRecord(static_cast<int16_t>(-number));
  int16_t rc = ElementEntryRawIo(slot, mode, number, kind, entry);
  if (journal) UndoEntryImageRecord(number);
  return rc;
}

int16_t ElementInfoFieldIo(int16_t slot, int16_t mode, int16_t number, int16_t field,
                           void* buffer) {
  if (number < 1) return 1;
  if (!SlotUsable(slot)) return 1;
  uint8_t e[kEntrySize];
  int16_t rc = RawRead(slot, number, e);
  if (rc != 0) return rc;
  uint8_t* b = static_cast<uint8_t*>(buffer);
  // The caller's buffer holds shorts and floats in memory order.
  int16_t sh[2] = {0, 0};
  float fl[2] = {0, 0};
  const bool write = mode == 2;
  if (write) {
    std::memcpy(sh, b, field == kInfoLinks ? 4 : 2);
    if (field == kInfoHundredths) std::memcpy(fl, b, 8);
  }
  switch (field) {
    case kInfoLinks:
      // Buffer: short owner code, short owner, then bytes 18-31 unchanged.
      if (write) {
        EntryLinksPut(e, b);
        break;
      }
      sh[0] = e[kEntOwnerCode];
      LeFieldsIo(false, e, [&](auto io) {
        io.Short(kEntOwner, sh[1]);
        io.Bytes(kEntMaster, b + 4, 14);
      });
      break;
    case kInfoOwnerCode:
      if (write)
        e[kEntOwnerCode] = static_cast<uint8_t>(sh[0] & 0xFF);
      else
        sh[0] = e[kEntOwnerCode];
      break;
    case kInfoOwner: LeFieldsIo(write, e, [&](auto io) { io.Short(kEntOwner, sh[0]); }); break;
    case kInfoHundredths: {
      // Two shorts, each the value x 100.
      int16_t hundredths[2] = {0, 0};
      if (write)
        for (int i = 0; i < 2; ++i)
          hundredths[i] = static_cast<int16_t>(static_cast<int32_t>(fl[i] * 100.0f + 0.5f));
      LeFieldsIo(write, e, [&](auto io) { io.Shorts(kEntMaster, hundredths, 2); });
      if (!write)
        for (int i = 0; i < 2; ++i) fl[i] = static_cast<float>(hundredths[i]) / 100.0f;
      break;
    }
    case kInfoName: LeFieldsIo(write, e, [&](auto io) { io.Bytes(kEntName, b, 6); }); break;
    case kInfoFourBytes:
      LeFieldsIo(write, e, [&](auto io) { io.Bytes(kEntFourBytes, b, 4); });
      break;
    case kInfoMaster: LeFieldsIo(write, e, [&](auto io) { io.Short(kEntMaster, sh[0]); }); break;
    default: return 1;
  }
  if (!write) {
    if (field == kInfoLinks) std::memcpy(b, sh, 4);
    if (field == kInfoOwnerCode || field == kInfoOwner || field == kInfoMaster)
      std::memcpy(b, sh, 2);
    if (field == kInfoHundredths) std::memcpy(b, fl, 8);
    return 0;
  }
  rc = RawWrite(slot, number, e);
  if (rc == 0) WorkFileModifiedFlag(1);
  return rc;
}

int16_t ElementInfoIo(int16_t slot, int16_t mode, int16_t number, int16_t field, void* buffer) {
  const bool journal = mode == 2 && slot == 1 && number >= 1;
  if (journal) UndoEntryImageRecord(static_cast<int16_t>(-number));
  int16_t rc = ElementInfoFieldIo(slot, mode, number, field, buffer);
  if (journal) UndoEntryImageRecord(number);
  return rc;
}

// ---- records -----------------------------------------------------------------

namespace {

int16_t RecordTransfer(int16_t slot, int16_t mode, int16_t* dataPage, int16_t* dataOffset,
                       int16_t* size, int16_t kind, float* extent, void* rec, int16_t* aux,
                       Layout layout) {
  WorkFile& wf = WorkFileSlot(slot);

  if (kind == kKindRaw) {
    int32_t n = aux[0];
    if (n < 0) return kRecordDamaged;
    int16_t cp = 0, co = 0;
    int16_t rc = 0;
    if (mode == kRecordRead || mode == kRecordRewrite) {
      rc = PagedFileIo(mode == kRecordRead ? kPagedRead : kPagedWrite, wf.data, rec, n, dataPage,
                       dataOffset, &cp, &co);
      *dataPage = cp;
      *dataOffset = co;
    } else if (mode == kRecordAppend) {
      rc = PagedFileIo(kPagedAppend, wf.data, rec, n, dataPage, dataOffset, &wf.dataAppendPage,
                       &wf.dataAppendOffset);
    } else {
      return 1;
    }
    if (size) *size = static_cast<int16_t>(n);
    if (rc == 0 && mode != kRecordRead) WorkFileModifiedFlag(1);
    return rc;
  }
  if (!KindHasRecord(kind)) {
    if (size) *size = 0;
    if (mode == kRecordAppend) {
      *dataPage = wf.dataAppendPage;
      *dataOffset = wf.dataAppendOffset;
    }
    return 0;
  }

  if (mode == kRecordRead) {
    RecordStream* reader = SharedStream();
    reader->BeginRead(&wf.data, *dataPage, *dataOffset);
    CodecRun(*reader, kind, extent, static_cast<float*>(rec), aux, layout);
    if (size) *size = static_cast<int16_t>(reader->length());
    *dataPage = reader->page();
    *dataOffset = reader->offset();
    return reader->status();
  }
  if (mode != kRecordRewrite && mode != kRecordAppend) return 1;

  RecordStream* writer = SharedStream();
  writer->BeginWrite();
  CodecRun(*writer, kind, extent, static_cast<float*>(rec), aux, layout);
  if (writer->status() != 0) return writer->status();
  int16_t cp = 0, co = 0;
  int16_t rc = 0;
  // The image was built whole, so a failed page write leaves no half record.
  uint8_t* image = const_cast<uint8_t*>(writer->image());
  if (mode == kRecordRewrite) {
    int16_t p = *dataPage, o = *dataOffset;
    rc = PagedFileIo(kPagedWrite, wf.data, image, writer->length(), &p, &o, &cp, &co);
  } else {
    rc = PagedFileIo(kPagedAppend, wf.data, image, writer->length(), dataPage, dataOffset,
                     &wf.dataAppendPage, &wf.dataAppendOffset);
  }
  if (size) *size = static_cast<int16_t>(writer->length());
  if (rc == 0) WorkFileModifiedFlag(1);
  return rc;
}

}  // namespace

namespace {

// The bytes of the data part from a record read for points, lines and notch
// marks to the end of its page: the records that follow it are copied from
// here, for as long as nothing has been written to any paged file.
struct DataSpan {
  const PagedFile* file = nullptr;
  uint64_t stamp = 0;
  int64_t start = -1;  // byte position of bytes[0] in the data part
  int32_t length = 0;
  uint8_t bytes[kDataPageSize + 16];
};

DataSpan gPointsSpan;

}  // namespace

int16_t ElementPointsRecordRead(int16_t slot, int16_t page, int16_t offset, int16_t kind,
                                float* rec) {
  if ((slot != 1 && slot != 2) ||
      (kind != kKindPoint && kind != kKindLine && kind != kKindNotchMark))
    return 1;
  WorkFile& wf = WorkFileSlot(slot);
  if (wf.data.buffer == nullptr) return 1;
  // A notch mark's ten floats follow its extent (four floats).
  const int32_t skip = kind == kKindNotchMark ? 16 : 0;
  const int32_t n = kind == kKindNotchMark ? 56 : kind == kKindLine ? 16 : 8;
  DataSpan& span = gPointsSpan;
  const int32_t pageSize = wf.data.pageSize;
  const bool placed = offset >= 1 && offset <= pageSize;
  const int64_t at = int64_t(static_cast<uint16_t>(page)) * pageSize + offset - 1;
  if (!placed || span.file != &wf.data || span.stamp != PagedFileWriteStamp() || at < span.start ||
      at + n > span.start + span.length) {
    span.start = -1;
    const int32_t take = placed ? std::max(n, pageSize - offset + 1) : n;
    int16_t cp = 0, co = 0;
    const int16_t rc = PagedFileIo(kPagedRead, wf.data, span.bytes, take, &page, &offset, &cp, &co);
    if (rc != 0) return rc;
    span.file = &wf.data;
    span.stamp = PagedFileWriteStamp();
    span.start = at;
    span.length = take;
  }
  SavedFloatsGet(span.bytes + (at - span.start) + skip, rec, (n - skip) / 4);
  return 0;
}

int16_t ElementRecordsRewrite(int16_t slot, const RecordRewrite* records, int count) {
  if (!SlotUsable(slot)) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  const Layout layout = SlotLayout(slot, wf);
  // The bytes of a run of records that follow one another, from (page,
  // offset) on; `end` is the byte position just behind them.
  constexpr size_t kRunMost = 65536;
  // Too large for the stack; filled before it is written.
  static uint8_t run[kRunMost + 16];
  size_t used = 0;
  int16_t runPage = 0, runOffset = 0;
  int64_t end = -1;
  int16_t result = 0;
  auto flush = [&] {
    if (used == 0) return;
    int16_t page = runPage, offset = runOffset, cp = 0, co = 0;
    const int16_t rc = PagedFileIo(kPagedWrite, wf.data, run, static_cast<int32_t>(used), &page,
                                   &offset, &cp, &co);
    if (rc == 0)
      WorkFileModifiedFlag(1);
    else if (result == 0)
      result = rc;
    used = 0;
  };
  for (int i = 0; i < count; ++i) {
    const RecordRewrite& r = records[i];
    if (r.kind == kKindRaw || !KindHasRecord(r.kind)) {
      // Not a record these writes know: written as a single rewrite writes it.
      flush();
      int16_t page = r.page, offset = r.offset, size = 0;
      const int16_t rc = RecordTransfer(slot, kRecordRewrite, &page, &offset, &size, r.kind,
                                        r.extent, r.rec, r.aux, layout);
      if (rc != 0 && result == 0) result = rc;
      continue;
    }
    // Points, lines and notch marks are plain floats in every layout (a
    // mark's extent, then its ten floats): copied without the codec.
    uint8_t small[56] = {};
    const uint8_t* image = small;
    int32_t length = 0;
    if (r.kind == kKindPoint || r.kind == kKindLine || r.kind == kKindNotchMark) {
      const float noExtent[4] = {0, 0, 0, 0};
      const int floats = r.kind == kKindNotchMark ? 10 : r.kind == kKindLine ? 4 : 2;
      const int at = r.kind == kKindNotchMark ? 16 : 0;
      if (at > 0) SavedFloatsPut(small, r.extent ? r.extent : noExtent, 4);
      SavedFloatsPut(small + at, static_cast<const float*>(r.rec), floats);
      length = at + 4 * floats;
    } else {
      RecordStream* writer = SharedStream();
      writer->BeginWrite();
      CodecRun(*writer, r.kind, r.extent, static_cast<float*>(r.rec), r.aux, layout);
      if (writer->status() != 0) {
        if (result == 0) result = writer->status();
        continue;
      }
      image = writer->image();
      length = writer->length();
    }
    if (length <= 0) continue;
    // A position the page cache refuses goes alone, so that it fails alone.
    const bool placed = r.page != 0 && r.offset >= 1 && r.offset <= wf.data.pageSize;
    const int64_t at =
        placed ? int64_t(static_cast<uint16_t>(r.page)) * wf.data.pageSize + r.offset - 1 : -2;
    if (!placed || at != end || used + static_cast<size_t>(length) > kRunMost) {
      flush();
      runPage = r.page;
      runOffset = r.offset;
    }
    std::memcpy(run + used, image, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
    end = placed ? at + length : -1;
    if (!placed) flush();
  }
  flush();
  return result;
}

int16_t ElementRecordDecode(int16_t slot, int16_t mode, int16_t* dataPage, int16_t* dataOffset,
                            int16_t* size, int16_t kind, float* extent, void* rec, int16_t* aux) {
  if (!SlotUsable(slot)) return 1;
  WorkFile& wf = WorkFileSlot(slot);
  if (mode == kRecordWhere) {
    *dataPage = wf.dataAppendPage;
    *dataOffset = wf.dataAppendOffset;
    return 0;
  }
  return RecordTransfer(slot, mode, dataPage, dataOffset, size, kind, extent, rec, aux,
                        SlotLayout(slot, wf));
}

int16_t ElementRecordIo10008(int16_t slot, int16_t mode, int16_t* dataPage, int16_t* dataOffset,
                             int16_t* size, int16_t kind, float* extent, void* rec, int16_t* aux) {
  if (!SlotUsable(slot)) return 1;
  if (mode == kRecordWhere)
    return ElementRecordDecode(slot, mode, dataPage, dataOffset, size, kind, extent, rec, aux);
  // Outlines and kinds the older layout does not know write nothing.
  if (mode != kRecordRead && ((kind >= 40 && kind <= 42) || kind > kKindSeamRecord)) {
    if (size) *size = 0;
    return 0;
  }
  return RecordTransfer(slot, mode, dataPage, dataOffset, size, kind, extent, rec, aux,
                        Layout::k10008);
}

int32_t ElementRecordSize(int16_t kind, const void* recIn, const int16_t* aux) {
  const uint8_t* rec = static_cast<const uint8_t*>(recIn);
  switch (kind) {
    case kKindPoint: return 8;
    case kKindLine: return 16;
    case kKindArc: return 36;
    case kKindValueLabel: {
      int pts = std::clamp<int>(aux[0], 0, 15);
      int parts = std::clamp<int>(aux[4], 0, 5);
      int vpp = std::clamp<int>(aux[5], 0, 100);
      int32_t texts = 0;
      for (int p = 0; p < parts; ++p) texts += std::max<int>(0, aux[6 + 2 * parts + p]);
      return 16 + 12 + 6 * parts + texts + 8 * pts + 4 * parts * vpp;
    }
    case kKindCurve: return 8 * aux[0] + 26;
    case kKindPolyline: return 8 * aux[0] + 18;
    case kKindNotchMark: return 56;
    case kKindCompositeMark: return 80;
    case kKindText: {
      int s = aux[1] > 40 ? 0 : aux[1];
      int t = aux[4];
      if (s <= 1) s = 0;
      return ((t + 1) / 2 + (s + 1) / 2) * 2 + 62;
    }
    case kKindMenuItem: return aux[5] + 69;
    case 40:
    case 41:
    case 42: {
      int a = aux[0], e = aux[1];
      int m = (e >= 0 && e <= kOutlineMaxEntries) ? aux[2 + e] : 0;
      return 8 * a + 2 * e + (m > 0 ? m + 2 : 0) + 22;
    }
    case kKindNotchDef: return 256 * aux[0] + 2;
    // The reservation for a seam-allowance record counts every array at its
    // full item width; the record actually written is shorter, except for a
    // record without entries, which still writes its notch-mark column.
    case kKindSeamRecord: {
      const int16_t k = SeamHeadRead(rec).count;
      return k >= 1 && k <= 100 ? 294 * k + 6 : 206;
    }
    default:
      if (kind >= kKindPictureBmp && kind <= kKindPictureWmf) return aux[4] + 34;
      return -1;
  }
}

void ElementDataSize(int16_t kind, const void* rec, const int16_t* aux, int32_t* size,
                     int16_t* mode, int16_t* number, int16_t* dataPage, int16_t* dataOffset) {
  *size = ElementRecordSize(kind, rec, aux);
  *mode = kRecordAppend;
  *number = 0;
  if (*size < 0) return;
  int16_t r = RetiredSpaceTable(4, *size);
  if (r <= 0) return;
  int16_t k = 0, attrs[kAttrCount], page = 0, offset = 0, dsize = 0, n = r;
  if (ElementEntryLocate(1, kEntryRead, &k, attrs, &page, &offset, &dsize, &n) != 0) return;
  if (k < 1 || k > 200) return;
  *mode = kRecordRewrite;
  *number = r;
  *dataPage = page;
  *dataOffset = offset;
}

int16_t ElementRecordFromBytes(int16_t version, int16_t kind, const uint8_t* bytes, int32_t size,
                               int32_t at, float* extent, void* rec, int16_t* aux) {
  if (kind == kKindRaw) {
    const int32_t n = aux[0];
    if (n < 0 || at < 0 || n > size - at) return kRecordDamaged;
    std::memcpy(rec, bytes + at, static_cast<size_t>(n));
    return 0;
  }
  if (!KindHasRecord(kind)) return 0;
  RecordStream* reader = SharedStream();
  reader->BeginReadMemory(bytes, size, at);
  CodecRun(*reader, kind, extent, static_cast<float*>(rec), aux, VersionLayout(version));
  return reader->status();
}

}  // namespace store
