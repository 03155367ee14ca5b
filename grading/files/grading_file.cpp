// Grading files (".grn").
#include "grading/files/grading_file.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "files/file_ops.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"

namespace grading {

namespace {

// Writes and reads grading files, which hold the check sheet first and behind it the group count,
// a box, a table of group records and the groups' entries. Stream carries the fields in either
// direction, so the entry layout is stated once, in EntryFields. Writing goes to a temporary file
// that replaces the real one at the end. Reading loads the whole file, checks the entries of every
// group and hands back the table; the entries themselves are fetched later, one at a time, through
// a reader the caller opens and closes.
constexpr const char* kExtension = ".grn";
constexpr int kPage = formula::kBlockPageBytes;
constexpr int kTextSettings = 5;
constexpr int kTextMax = 255;
constexpr int kFormulaMax = 40;
constexpr int16_t kReadOnlyOpen = 1;  // FileOpen

// Pages and offsets count from 1, so page 1, offset 1 is byte 0 and page 2, offset 1 is byte
// kPage. PosOf is the inverse.
int32_t OffsetOf(const formula::BlockFilePos& p) {
  return (static_cast<int32_t>(p.page) - 1) * kPage + (p.offset - 1);
}
formula::BlockFilePos PosOf(int32_t offset) {
  return {static_cast<int16_t>(offset / kPage + 1), static_cast<int16_t>(offset % kPage + 1)};
}

// One direction of the entry stream: fields at a running position, written
// through the page cache or read from the file's bytes in memory (a reader
// stops at the end of the file).
struct Stream {
  formula::BlockFileCacheMode mode;
  formula::BlockFilePos pos{};
  const std::vector<uint8_t>* file = nullptr;  // readers
  // Sticky: once set, later calls do nothing, so a run of fields can be moved and the flag tested
  // once at the end. Fields a reader did not reach keep their former contents.
  bool failed = false;
  formula::BlockCache* cache = nullptr;  // writers: the walk's page cache
  bool Reading() const { return mode == formula::kBlockCacheRead; }
  void Bytes(void* p, int count) {
    if (failed || count <= 0) return;
    if (Reading()) {
      const int32_t at = OffsetOf(pos);
      // The whole field must lie inside the file; a partly available one is refused without
      // copying anything.
      if (file == nullptr || at < 0 || static_cast<size_t>(at) + count > file->size()) {
        failed = true;
        return;
      }
      std::memcpy(p, file->data() + at, static_cast<size_t>(count));
      pos = PosOf(at + count);
      return;
    }
    // The page cache takes a 16-bit count, so a longer field fails here instead of being cut by
    // the cast.
    if (count > INT16_MAX ||
        formula::BlockFileCache(*cache, mode, p, static_cast<int16_t>(count), &pos, &pos) != 0)
      failed = true;
  }
  void Short(int16_t& v) { Bytes(&v, 2); }
  void Shorts(int16_t* v, int n) { Bytes(v, 2 * n); }
  void Floats(float* v, int n) { Bytes(v, 4 * n); }
};

bool Within(int v, int low, int high) { return v >= low && v <= high; }

// One entry, both directions: kind, attributes and the payload of its part.
// A reader refuses counts beyond their fields. 0, 1 no payload, 2 refused.
int16_t EntryFields(Stream& s, int16_t mode, int16_t& kind, store::ElementScratchBuffers& b) {
  s.Short(kind);
  s.Shorts(b.attrs, store::kAttrCount);
  // Tested before the kind is used, since a failed read leaves it at the caller's value.
  if (s.failed) return kEntryDamaged;
  float* rec = b.rec;
  int16_t* aux = b.aux;
  auto* auxBytes = reinterpret_cast<uint8_t*>(aux);
  if (mode == kEntryElement) {
    switch (kind) {
      case store::kKindLine: s.Floats(rec, 4); break;
      case store::kKindArc: s.Floats(rec, 5); break;
      case store::kKindCurve:
        s.Short(aux[0]);
        // The count is checked before it sets the length of the next read, which goes into a fixed
        // buffer. A curve of 3 points then takes 8 floats.
        if (!Within(aux[0], 1, store::kCurveMaxPoints)) return kEntryDamaged;
        s.Floats(rec, 2 * aux[0] + 2);
        break;
      case store::kKindText:
        s.Shorts(aux, kTextSettings);
        if (!Within(aux[4], 0, kTextMax)) return kEntryDamaged;
        // The characters lie in aux directly behind the five settings, from byte 10 on; aux[4] is
        // their number.
        s.Bytes(auxBytes + 2 * kTextSettings, aux[4]);
        s.Floats(rec, 9);
        break;
      // Other kinds consist of kind and attributes alone. Writer and reader both stop here, so the
      // next entry starts where the reader expects it.
      default: return kEntryNoPayload;
    }
  } else {
    switch (kind) {
      case store::kKindPoint: s.Floats(rec, 2); break;
      case store::kKindValueLabel: {
        s.Shorts(aux, 6);
        const int p = aux[0], n = aux[4], m = aux[5];
        if (!Within(p, 0, kGradingPositionsMax) || !Within(n, 0, kGradingRowsMax) ||
            !Within(m, 0, kGradingSizes))
          return kEntryDamaged;
        // Three runs of n shorts follow the six leading ones; the third run holds the length of
        // each row's text.
        s.Shorts(aux + 6, 3 * n);
        int texts = 0;
        for (int r = 0; r < n; ++r) {
          if (!Within(aux[6 + 2 * n + r], 0, kFormulaMax)) return kEntryDamaged;
          texts += aux[6 + 2 * n + r];
        }
        // The texts are stored end to end without separators. With n = 2 they start at byte 24 of
        // aux, behind 12 shorts.
        s.Bytes(auxBytes + 2 * (6 + 3 * n), texts);
        // Two floats for each of the p positions, then an n by m block: p = 3, n = 2, m = 5 gives
        // 16 floats.
        s.Floats(rec, 2 * p + n * m);
        break;
      }
      default: return kEntryNoPayload;
    }
  }
  return s.failed ? kEntryDamaged : kEntryRead;
}

// Bytes of the check-sheet stream in front of the group count.
int32_t SheetBytes() {
  const CheckSheetTable& t = CheckSheet(kGradingSheet);
  // With 3 sizes and 2 items this part is 20 + 6 + 64 = 90 bytes; the loop adds 12 bytes and the
  // head of its kind for each item. GradingFileIo works out the same sum from the file when
  // reading, so the two must change together.
  int32_t bytes = 20 + 2 * t.sizeCount + 32 * t.itemCount;
  for (int r = 0; r < t.itemCount; ++r) bytes += 4 * t.sizeCount + CheckSheetHeadBytes(t.kinds[r]);
  return bytes;
}

bool PathFits(const char* folder, const char* name) {
  return std::strlen(folder) + 1 + std::strlen(name) <= static_cast<size_t>(store::kPathPartMax);
}

// Opens the file for writing through the walk's page cache: its handle, no
// file when it cannot be opened.
int16_t WriteOpen(const std::string& path, formula::BlockCache& cache) {
  int16_t handle = store::kNoFile, error = 0;
  store::FileOpen(path.c_str(), kOpenReadWrite, &handle, &error);
  if (handle == store::kNoFile) return handle;
  // The handle has to be in the cache before the entries are written through it; the reset comes
  // before the first write.
  cache.handle = handle;
  formula::BlockFileCache(cache, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr);
  return handle;
}

bool WriteClose(int16_t handle, formula::BlockFilePos at, formula::BlockCache& cache) {
  if (handle == store::kNoFile) return true;
  // Flushes up to the given end position before closing. The file is closed even when the flush
  // fails, and either failure makes the answer false.
  const bool flushed =
      formula::BlockFileCache(cache, formula::kBlockCacheFlush, nullptr, 0, &at, &at) == 0;
  int16_t status = 0;
  store::FileClose(handle, &status);
  return flushed && status == 0;
}

// The whole file at the reader's path into its bytes (its length first: an
// open file shows none).
bool WholeRead(GradingFileReader& r) {
  const std::string& path = r.path;
  r.bytes.clear();
  r.open = false;
  const int32_t length = store::FileSizeGet(path.c_str());
  int16_t handle = store::kNoFile, error = 0, status = 0;
  store::FileOpen(path.c_str(), kReadOnlyOpen, &handle, &error);
  if (handle == store::kNoFile) return false;
  // A negative length gives an empty buffer, and the loop below then reads nothing.
  r.bytes.resize(static_cast<size_t>(std::max<int32_t>(length, 0)));
  constexpr int16_t kChunk = 16384;
  bool read = true;
  // Records are numbered by chunk, and the last may be short: 40000 bytes are read as records 0
  // and 1 of 16384 bytes and record 2 of 7232.
  for (int32_t at = 0; read && at < length; at += kChunk) {
    const int16_t count = static_cast<int16_t>(std::min<int32_t>(kChunk, length - at));
    store::FileReadRecord(handle, static_cast<int16_t>(at / kChunk), 0, kChunk, count,
                          r.bytes.data() + at, &status);
    read = status == 0;
  }
  store::FileClose(handle, &status);
  // GradingFileElementRead refuses to work while this is false, so a partial read is never used.
  r.open = read;
  if (!read) r.bytes.clear();
  return read;
}

void Table(Stream& s, GradingFileSet& w) {
  // Sized for kGradingGroupsMax records, so groupCount must be set and within that limit before
  // the call, in both directions.
  uint8_t bytes[kGradingGroupsMax * kGroupRecordBytes] = {};
  const int count = w.groupCount * kGroupRecordBytes;
  if (!s.Reading())
    for (int g = 0; g < w.groupCount; ++g)
      GradingFileGroupFields(store::LeFieldWriter{bytes + g * kGroupRecordBytes}, w.groups[g]);
  s.Bytes(bytes, count);
  if (s.Reading())
    for (int g = 0; g < w.groupCount; ++g)
      GradingFileGroupFields(store::LeFieldReader{bytes + g * kGroupRecordBytes}, w.groups[g]);
}

// Every entry of every group read once: positions inside the file, counts
// within their fields.
bool GroupsSound(const GradingFileSet& w, const std::vector<uint8_t>& file) {
  const int32_t length = static_cast<int32_t>(file.size());
  store::ElementScratchBuffers b;
  for (int g = 0; g < w.groupCount; ++g) {
    const GradingFileGroup& group = w.groups[g];
    // A negative count is refused here because the entry loop below would silently treat it as
    // empty.
    if (group.elementCount < 0 || group.markCount < 0) return false;
    for (const auto& [at, count, mode] :
         {std::tuple{group.elements, group.elementCount, kEntryElement},
          std::tuple{group.marks, group.markCount, kEntryMark}}) {
      // The position of an empty list is not looked at, as nothing is read from it.
      if (count == 0) continue;
      if (!Within(at.page, 1, formula::kBlockPageMax) || !Within(at.offset, 1, kPage) ||
          OffsetOf(at) >= length)
        return false;
      // Only the first entry has a stored position; the others follow it directly, so one stream
      // walks the whole list.
      Stream s{formula::kBlockCacheRead, at, &file};
      for (int e = 0; e < count; ++e) {
        int16_t kind = 0;
        // An entry without payload is accepted: GroupsWrite stores such entries for elements it
        // could not get.
        if (EntryFields(s, mode, kind, b) == kEntryDamaged) return false;
      }
    }
  }
  return true;
}

// The group count, box, table and entries behind the check sheet in the
// file at path, which the sheet has just been written to; nothing without
// groups.
bool GroupsWrite(GradingFileSet& w, const std::string& path) {
  if (w.groupCount <= 0) return true;
  formula::BlockCache cache;
  const int16_t handle = WriteOpen(path, cache);
  if (handle == store::kNoFile) return false;
  Stream s{formula::kBlockCacheWrite, PosOf(SheetBytes()), nullptr, false, &cache};
  // Limited before it is written, so that the stored count, the table and the loops below agree.
  w.groupCount = std::min<int16_t>(w.groupCount, kGradingGroupsMax);
  s.Short(w.groupCount);
  s.Floats(w.box, 4);
  // The table stands in front of the entries whose positions it holds. It is written once to take
  // up its space, and again at this place when the positions are known; the group count must not
  // change in between.
  const formula::BlockFilePos tableAt = s.pos;
  Table(s, w);
  store::ElementScratchBuffers b;
  for (int g = 0; g < w.groupCount; ++g) {
    GradingFileGroup& group = w.groups[g];
    for (const int mode2 : {kEntryElement, kEntryMark}) {
      const std::vector<int16_t>& list = mode2 == kEntryElement ? w.elements[g] : w.marks[g];
      (mode2 == kEntryElement ? group.elements : group.marks) = s.pos;
      (mode2 == kEntryElement ? group.elementCount : group.markCount) =
          static_cast<int16_t>(list.size());
      for (const int16_t e : list) {
        int16_t kind = -1;
        // An element that cannot be fetched is stored as kind 0 with zero attributes rather than
        // left out, since the count already recorded is the length of the list.
        if (store::ElementGet(1, e, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 0) {
          kind = 0;
          std::fill(std::begin(b.attrs), std::end(b.attrs), int16_t{0});
        }
        EntryFields(s, static_cast<int16_t>(mode2), kind, b);
      }
    }
  }
  // Kept before the stream goes back to the table, because the closing flush needs the end of the
  // entries, not the end of the table.
  const formula::BlockFilePos end = s.pos;
  s.pos = tableAt;
  Table(s, w);
  // Closed before the stream's failure is looked at, so the handle is released on both outcomes.
  const bool closed = WriteClose(handle, end, cache);
  return !s.failed && closed;
}

}  // namespace

// Empties the groups, their lists and the box; title and path stay as they are.
void GradingFileClear(GradingFileSet& w) {
  w.groupCount = 0;
  std::fill(std::begin(w.box), std::end(w.box), 0.0f);
  for (int g = 0; g < kGradingGroupsMax; ++g) {
    w.groups[g] = GradingFileGroup{};
    w.elements[g].clear();
    w.marks[g].clear();
  }
}

bool GradingElementExtent(int16_t element, float box[4]) {
  store::ElementScratchBuffers b;
  int16_t kind = -1;
  if (store::ElementGet(1, element, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind <= 0)
    return false;
  // The box is worked out from the element's record, not taken from the extent fetched with it. It
  // is left untouched when the answer is false.
  store::ElementStoredExtent(kind, b.rec, b.aux, box);
  return true;
}

bool GradingFileHidden(const std::string& name) {
  // Matches the prefix all in capitals or all in small letters; "$$Temp1" is not hidden, nor is a
  // name shorter than six characters.
  return name.compare(0, 6, "$$TEMP") == 0 || name.compare(0, 6, "$$temp") == 0;
}

int16_t GradingFileIo(GradingFileSet& w, int16_t mode, const char* folder, const char* name) {
  if (!PathFits(folder, name)) return 1;
  w.path = files::FilePathMake(folder, name, kExtension);
  if (mode == kGradingFileRead || mode == kGradingFileProbe) {
    // Cleared before anything is read, so a failure further down leaves no groups or title of an
    // earlier file. Probing differs from reading in that it does not read the check sheet.
    w.groupCount = 0;
    std::memset(w.title, 0, sizeof w.title);
    for (GradingFileGroup& g : w.groups) g = GradingFileGroup{};
    if (mode == kGradingFileRead && CheckSheetFileIo(kSheetRead, kSheetGrading, folder, name) != 0)
      return 1;
    GradingFileReader whole{w.path};
    if (!WholeRead(whole)) return 1;
    // The data set's head gives where the group count lies.
    const std::vector<uint8_t>& file = whole.bytes;
    Stream s{formula::kBlockCacheRead, PosOf(0), &file};
    int16_t flag = 0, items = 0, sizes = 0;
    char title[kCheckTitleBytes] = {};
    s.Short(flag);
    s.Bytes(title, kCheckTitleBytes);
    s.Short(items);
    s.Short(sizes);
    if (s.failed || !Within(items, 0, kCheckItemsMax) || !Within(sizes, 0, kCheckSizesMax))
      return 1;
    int32_t sheet = 20 + 2 * sizes + 32 * items;
    // The kinds of the items must lie inside the file before the loop below fetches them from
    // there.
    if (static_cast<size_t>(20 + 2 * sizes + 2 * items) > file.size()) return 1;
    for (int r = 0; r < items; ++r)
      sheet +=
          4 * sizes + CheckSheetHeadBytes(store::LeShortGet(file.data() + 20 + 2 * sizes + 2 * r));
    s.pos = PosOf(sheet);
    int16_t count = 0;
    s.Short(count);
    if (s.failed) return 1;
    // A sheet without groups is a valid file: its title is handed back and the answer is 0.
    if (count == 0) {
      std::memcpy(w.title, title, kCheckTitleBytes);
      return 0;
    }
    if (!Within(count, 1, kGradingGroupsMax)) return 1;
    // Box and table are read into a set of their own and copied to the caller's only after every
    // entry has passed.
    GradingFileSet read;
    read.groupCount = count;
    s.Floats(read.box, 4);
    Table(s, read);
    // The entries are walked only when the table was read completely, since their positions come
    // from it.
    const bool sound = !s.failed && GroupsSound(read, file);
    if (!sound) return 1;
    w.groupCount = read.groupCount;
    std::memcpy(w.title, title, kCheckTitleBytes);
    std::copy(std::begin(read.box), std::end(read.box), w.box);
    std::copy(std::begin(read.groups), std::end(read.groups), w.groups);
    return 0;
  }
  if (mode != kGradingFileWrite) return 0;
  // The sheet and the groups behind it go under a temporary name; the file
  // takes the user's name only when both are whole.
  const std::string temporary = platform::WholeFileTemporary(w.path);
  // The order matters: GroupsWrite places the groups behind the sheet already in the temporary
  // file and is skipped when the sheet fails.
  const bool written =
      CheckSheetWriteTo(temporary.c_str(), kGradingSheet) == 0 && GroupsWrite(w, temporary);
  if (!written) {
    int16_t status = 0;
    // Only the temporary file is removed; a file already under the user's name keeps its contents.
    store::FileDelete(temporary.c_str(), &status);
    return 1;
  }
  return platform::WholeFileCommit(platform::NativePath(temporary), platform::NativePath(w.path)) ==
                 0
             ? 0
             : 1;
}

int16_t GradingFileElementRead(GradingFileReader& r, int16_t mode, formula::BlockFilePos* at,
                               int16_t* kind, store::ElementScratchBuffers* out) {
  // Opening and closing come before the pointer test, so those modes may pass null for the rest.
  // The caller opens once, reads entry by entry and closes.
  if (mode == kEntryReaderOpen) return WholeRead(r) ? 0 : 1;
  if (mode == kEntryReaderClose) {
    r.bytes.clear();
    r.bytes.shrink_to_fit();
    r.open = false;
    return 0;
  }
  if (!r.open || at == nullptr || kind == nullptr || out == nullptr) return kEntryDamaged;
  Stream s{formula::kBlockCacheRead, *at, &r.bytes};
  const int16_t answer = EntryFields(s, mode, *kind, *out);
  *at = s.pos;
  // The position has moved past the entry, so passing it in again reads the next one. This holds
  // for an entry without payload too.
  return answer;
}

}  // namespace grading
