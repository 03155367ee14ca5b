// The undo journal of work file 1, kept in "zorundo-<process>.tmp" in the
// per-user runtime folder (platform/sync.h), so that every running copy of
// the program has its own; it is removed at exit. The file is a run of steps
// from byte 0; the journal's position separates the done steps (before it)
// from the undone ones (after it). A step is its opening step record, its element records and its
// closing step record:
//
// Step record (28 bytes)
// | offset | width | field |
// |---|---|---|
// | 0 | short | step kind: 11 only stores, 12 only deletions, 13 mixed or entry changes |
// | 2 | 32-bit | number of element records |
// | 6 | 32-bit | total bytes of the element records |
// | 10 | 32-bit | size of the last element record |
// | 14 | 7 shorts | work file 1 state: before the step (opening), after it (closing) |
//
// Element record: a 68-byte image header and its data
// | offset | width | field |
// |---|---|---|
// | 0 | short | 101 element image with data, 113 entry image only |
// | 2 | 32-bit | data bytes that follow (2m + 4o) |
// | 6 | 32-bit | size of the previous record of the step (0 for the first) |
// | 10 | short | element number: negative before a deletion or entry change, positive after |
// | 12 | short | exchange partner, or 0 |
// | 14 | short | entry kind when recorded |
// | 16 | 32 bytes | the raw element entry |
// | 48 | 4 floats | the element's extent |
// | 64 | short | m, count-block shorts saved |
// | 66 | short | o, geometry items of 4 bytes saved |
// | 68 | 2m + 4o | count block, then geometry |
//
// Elements brought back or taken away by a step, and the step as a whole, are
// announced to the store's listeners (element_events.h); the command a step
// belongs to comes from the registered command source.
#include "store/files/undo_journal.h"
#include "store/files/undo_step_sides.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/sync.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/elements/pick_grid.h"
#include "store/files/work_file.h"
#include "store/files/par_file_modes.h"

namespace store {

namespace {

constexpr int64_t kMinJournalSize = 10'000'000;
constexpr int64_t kMaxJournalSize = 1'000'000'000;
constexpr int kLastSizes = 10;
constexpr int kSnapshotShorts = 7;
constexpr int kGeometryItemsSaved = 6000;
constexpr int16_t kSeamRecordDataSize = 9606;
constexpr int16_t kLevelsMax = 20;
constexpr const char* kJournalStem = "zorundo-";
constexpr const char* kJournalExtension = ".tmp";

struct StepRecord {
  int16_t kind = 0;
  int32_t count = 0;
  int32_t total = 0;
  int32_t last = 0;
  int16_t snapshot[kSnapshotShorts] = {};
};

struct ImageHeader {
  int16_t kind = 0;
  int32_t dataBytes = 0;
  int32_t previous = 0;
  int16_t number = 0;
  int16_t partner = 0;
  int16_t entryKind = 0;
  uint8_t entry[kEntrySize] = {};
  float extent[4] = {};
  int16_t m = 0;
  int16_t o = 0;
};

struct Journal {
  bool enabled = false;
  bool fileOpen = false;
  platform::FileHandle file = platform::kNoFileHandle;
  std::string path;
  int64_t maxSize = kMaxJournalSize;
  int64_t position = 0;
  bool stepOpen = false;
  int16_t nesting = 0;
  int32_t steps = 0;
  int32_t undone = 0;
  StepRecord step;
  int16_t snapshot[kSnapshotShorts] = {};
  int32_t lastSizes[kLastSizes] = {};
  // Records written since the last exchange: an exchange renames only
  // those, never the records of an earlier exchange of the step.
  int16_t sinceExchange = 0;
  int16_t commandDepth = 0;
  UndoCommand command;
  UndoCommandSource commandSource;
  std::vector<int16_t> counts;
  std::vector<float> geometry;
  // The side changes of the steps by step number (1 the oldest step kept).
  std::map<int32_t, std::vector<UndoStepSide>> sides;
  // Settings.
  int16_t levels = 1;
  int16_t perCommand = 0;
  int16_t noReuse = 0;
  int16_t suspensions = 0;
  bool savedEnabled = false;
  int16_t settingsFlag = 0;
};

Journal journal;

// ---- messages ---------------------------------------------------------------

constexpr int kLineWidth = 40;

std::string Line(const char (&lines)[4][kLineWidth], int i) {
  size_t n = 0;
  while (n < static_cast<size_t>(kLineWidth) && lines[i][n] != '\0') ++n;
  std::string s(lines[i], n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void Box(const std::string& text, const std::string& caption) {
  platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, caption,
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

// Lines 2 and 3 of the key as the text, line 1 as the caption.
void BoxOfLines(int16_t category, const char* key) {
  char lines[4][kLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kLineWidth);
  Box(Line(lines, 1) + "\n" + Line(lines, 2), Line(lines, 0));
}

// The failure names the journal file: the user can see which file and
// folder could not be used.
void FileFailure(const char* title) {
  journal.enabled = false;
  Box(std::string(messages::MessageTextGet(messages::kCategoryGeneral, "vopcls1")) + "\n\nFile[" +
          journal.path + "]",
      title);
}

// Every journal call does nothing once the journal is off or has no file.
bool Usable() { return journal.enabled && journal.fileOpen; }

// ---- records ------------------------------------------------------------------

// The field lists of the step record (28 bytes) and the image header (68).
template <typename Io, typename S>
void StepFields(Io&& io, S& s) {
  io.Short(0, s.kind);
  io.Long(2, s.count);
  io.Long(6, s.total);
  io.Long(10, s.last);
  io.Shorts(14, s.snapshot, kSnapshotShorts);
}

template <typename Io, typename H>
void HeaderFields(Io&& io, H& h) {
  io.Short(0, h.kind);
  io.Long(2, h.dataBytes);
  io.Long(6, h.previous);
  io.Short(10, h.number);
  io.Short(12, h.partner);
  io.Short(14, h.entryKind);
  io.Bytes(16, h.entry, kEntrySize);
  io.Floats(48, h.extent, 4);
  io.Short(64, h.m);
  io.Short(66, h.o);
}

void EncodeStep(const StepRecord& s, uint8_t out[kUndoStepRecordSize]) {
  StepFields(LeFieldWriter{out}, s);
}

void DecodeStep(const uint8_t in[kUndoStepRecordSize], StepRecord& s) {
  StepFields(LeFieldReader{in}, s);
}

void EncodeHeader(const ImageHeader& h, uint8_t out[kUndoImageHeaderSize]) {
  HeaderFields(LeFieldWriter{out}, h);
}

void DecodeHeader(const uint8_t in[kUndoImageHeaderSize], ImageHeader& h) {
  HeaderFields(LeFieldReader{in}, h);
}

bool WriteStep(const StepRecord& s) {
  uint8_t buf[kUndoStepRecordSize];
  EncodeStep(s, buf);
  return UndoFileWrite(buf, kUndoStepRecordSize) == 0;
}

bool ReadStep(StepRecord& s) {
  uint8_t buf[kUndoStepRecordSize];
  if (UndoFileRead(buf, kUndoStepRecordSize) != 0) return false;
  DecodeStep(buf, s);
  return true;
}

bool WriteHeader(const ImageHeader& h) {
  uint8_t buf[kUndoImageHeaderSize];
  EncodeHeader(h, buf);
  return UndoFileWrite(buf, kUndoImageHeaderSize) == 0;
}

// A header read back from the file; false for a failed read or one whose
// sizes do not fit the journal's buffers (the walk then stops).
bool ReadHeader(ImageHeader& h) {
  uint8_t buf[kUndoImageHeaderSize];
  if (UndoFileRead(buf, kUndoImageHeaderSize) != 0) return false;
  DecodeHeader(buf, h);
  if (h.m < 0 || h.m > kUndoCountShorts || h.o < 0 || h.o > kGeometryItemsSaved) return false;
  return h.dataBytes == 2 * h.m + 4 * h.o;
}

// Raw geometry kinds keep their bytes as they lie in the file; the others
// are floats.
bool GeometryIsRaw(int16_t kind) {
  return kind == kKindRaw || kind == kKindNotchDef || kind == kKindSeamRecord;
}

int16_t LiveKind(int16_t entryKind) {
  return entryKind > kKindRetired ? static_cast<int16_t>(entryKind - kKindRetired) : entryKind;
}

// The data behind an image header: m count-block shorts, then o geometry
// items, kept as they are for the kinds whose data is a byte image and as
// floats otherwise.
template <typename Io>
void DataFields(Io&& io, const ImageHeader& h) {
  io.Shorts(0, journal.counts.data(), h.m);
  // An image without geometry has no bytes to copy (its buffer may be none).
  if (h.o <= 0) return;
  if (GeometryIsRaw(LiveKind(h.entryKind)))
    io.Bytes(2 * h.m, reinterpret_cast<uint8_t*>(journal.geometry.data()),
             static_cast<size_t>(4 * h.o));
  else
    io.Floats(2 * h.m, journal.geometry.data(), h.o);
}

bool WriteData(const ImageHeader& h) {
  std::vector<uint8_t> buf(static_cast<size_t>(h.dataBytes));
  DataFields(LeFieldWriter{buf.data()}, h);
  return UndoFileWrite(buf.data(), h.dataBytes) == 0;
}

bool ReadData(const ImageHeader& h) {
  std::vector<uint8_t> buf(static_cast<size_t>(h.dataBytes));
  if (UndoFileRead(buf.data(), h.dataBytes) != 0) return false;
  std::fill(journal.counts.begin(), journal.counts.end(), static_cast<int16_t>(-1));
  DataFields(LeFieldReader{buf.data()}, h);
  return true;
}

// ---- work file 1 state ----------------------------------------------------------

void SnapshotTake() {
  const WorkFile& wf = WorkFileSlot(1);
  journal.snapshot[0] = wf.elementCount;
  journal.snapshot[1] = wf.retiredCount;
  journal.snapshot[2] = wf.liveCount;
  journal.snapshot[3] = wf.indexAppendPage;
  journal.snapshot[4] = wf.indexAppendOffset;
  journal.snapshot[5] = wf.dataAppendPage;
  journal.snapshot[6] = wf.dataAppendOffset;
}

void SnapshotRestore(const int16_t s[kSnapshotShorts]) {
  WorkFile& wf = WorkFileSlot(1);
  wf.elementCount = s[0];
  wf.retiredCount = s[1];
  wf.liveCount = s[2];
  wf.indexAppendPage = s[3];
  wf.indexAppendOffset = s[4];
  wf.dataAppendPage = s[5];
  wf.dataAppendOffset = s[6];
}

// Where an index entry's data lies: page, offset and size.
struct EntryPlace {
  int16_t page = 0;
  int16_t offset = 0;
  int16_t size = 0;
};

EntryPlace EntryPlaceOf(const uint8_t* entry) {
  int16_t kind = 0, attrs[kAttrCount] = {};
  EntryPlace p;
  ElementEntryDecode(entry, &kind, attrs, &p.page, &p.offset, &p.size);
  return p;
}

// Reads the element's data into the journal's buffers and the extent; a
// line's extent comes from its two points.
void ElementDataRead(const uint8_t* entry, int16_t kind, float extent[4]) {
  std::fill(journal.counts.begin(), journal.counts.end(), static_cast<int16_t>(-1));
  const EntryPlace place = EntryPlaceOf(entry);
  int16_t page = place.page;
  int16_t offset = place.offset;
  int16_t size = 0;
  ElementRecordDecode(1, kRecordRead, &page, &offset, &size, kind, extent, journal.geometry.data(),
                      journal.counts.data());
  if (kind == kKindLine) {
    const float* p = journal.geometry.data();
    extent[0] = std::min(p[0], p[2]);
    extent[1] = std::min(p[1], p[3]);
    extent[2] = std::max(p[0], p[2]);
    extent[3] = std::max(p[1], p[3]);
  }
}

void LastSizesPush(int32_t size) {
  for (int k = kLastSizes - 1; k > 0; --k) journal.lastSizes[k] = journal.lastSizes[k - 1];
  journal.lastSizes[0] = size;
  journal.step.last = size;
  if (journal.sinceExchange < kLastSizes) ++journal.sinceExchange;
}

void LastSizesClear() {
  std::memset(journal.lastSizes, 0, sizeof journal.lastSizes);
  journal.sinceExchange = 0;
}

void StepKindCheck() {
  if (journal.stepOpen &&
      (journal.step.kind < kUndoStepStores || journal.step.kind > kUndoStepMixed))
    UndoStepClose();
}

// The number the open step gets when it closes.
int32_t OpenStepNumber() { return std::max(journal.steps - journal.undone, 0) + 1; }

void SidesRun(int32_t step, bool back) {
  const auto found = journal.sides.find(step);
  if (found == journal.sides.end()) return;
  // Copied: a side change may open or close steps of its own.
  const std::vector<UndoStepSide> sides = found->second;
  if (back) {
    for (auto k = sides.rbegin(); k != sides.rend(); ++k)
      if (k->back) k->back();
  } else {
    for (const UndoStepSide& side : sides)
      if (side.forward) side.forward();
  }
}

void StepOpen(int16_t kind) {
  journal.step.kind = kind;
  if (journal.stepOpen) return;
  journal.step.count = 0;
  journal.step.total = 0;
  journal.step.last = 0;
  std::memcpy(journal.step.snapshot, journal.snapshot, sizeof journal.snapshot);
  // The steps that were undone can no longer be redone: their side changes
  // go, and the number they had is this step's.
  journal.sides.erase(journal.sides.lower_bound(OpenStepNumber()), journal.sides.end());
  journal.stepOpen = true;
  journal.nesting = 0;
  WriteStep(journal.step);
}

// ---- acting on records ------------------------------------------------------

void PickCellsSet(int16_t n, int16_t a, int16_t b) {
  const int16_t cells[2] = {a, b};
  ElementPickCellsSet(n, cells);
}

// Brings back an element from its image: a deletion undone or a store redone.
void ElementRevive(const ImageHeader& h) {
  const int16_t n = static_cast<int16_t>(h.number < 0 ? -h.number : h.number);
  int16_t kind = LiveKind(h.entryKind);
  const EntryPlace place = EntryPlaceOf(h.entry);
  int16_t page = place.page;
  int16_t offset = place.offset;
  int16_t size = 0;
  float extent[4];
  std::memcpy(extent, h.extent, sizeof extent);
  ElementRecordDecode(1, kRecordRewrite, &page, &offset, &size, kind, extent,
                      journal.geometry.data(), journal.counts.data());
  uint8_t entry[kEntrySize];
  std::memcpy(entry, h.entry, kEntrySize);
  ElementEntryRawIo(1, kEntryWrite, n, &kind, entry);
  PickCellsSet(n, -1, -1);
  RetiredSpaceSet(n, 0);
  WorkFile& wf = WorkFileSlot(1);
  --wf.retiredCount;
  ++wf.liveCount;
  ElementEvent event;
  event.kind = ElementEventKind::Stored;
  event.number = n;
  event.size = entry[2];
  event.quiet = true;
  ElementEventAnnounce(event);
}

// Takes an element away again: a store undone or a deletion redone. Its
// entry becomes free.
void ElementRemove(const ImageHeader& h) {
  const int16_t n = static_cast<int16_t>(h.number < 0 ? -h.number : h.number);
  ElementEvent event;
  event.kind = ElementEventKind::Deleting;
  event.number = n;
  event.quiet = true;
  ElementEventAnnounce(event);
  uint8_t entry[kEntrySize];
  std::memcpy(entry, h.entry, kEntrySize);
  int16_t kind = 0;
  ElementEntryRawIo(1, kEntryWrite, n, &kind, entry);
  PickCellsSet(n, 0, 0);
  RetiredSpaceSet(n, 0);
  WorkFile& wf = WorkFileSlot(1);
  ++wf.retiredCount;
  --wf.liveCount;
  event.kind = ElementEventKind::Deleted;
  event.size = entry[2];
  ElementEventAnnounce(event);
}

// Puts an entry image back, keeping where the element's data lies now.
void EntryRestore(const ImageHeader& h) {
  const int16_t n = static_cast<int16_t>(h.number < 0 ? -h.number : h.number);
  uint8_t current[kEntrySize];
  int16_t kind = 0;
  ElementEntryRawIo(1, kEntryRead, n, &kind, current);
  uint8_t entry[kEntrySize];
  std::memcpy(entry, h.entry, kEntrySize);
  std::memcpy(entry + 12, current + 12, 6);
  kind = entry[0];
  ElementEntryRawIo(1, kEntryWrite, n, &kind, entry);
}

void ExtentRecompute() {
  PieceExtentFlagSet();
  PieceExtent(1);
}

void FileRecreate() {
  if (journal.fileOpen) platform::FileCloseHandle(journal.file);
  journal.fileOpen = false;
  platform::FileRemove(journal.path);
  if (platform::FileOpenShared(journal.path, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyNone,
                               platform::FileDisposition::CreateAlways, &journal.file) == 0)
    journal.fileOpen = true;
  else
    journal.enabled = false;
}

// The journal of this copy of the program. Journals left by copies that
// ended without removing theirs are removed on the way.
std::string JournalPath() {
  const std::string folder = platform::RuntimeFolder();
  if (folder.empty()) return std::string();
  std::error_code ec;
  const std::string stem = kJournalStem, extension = kJournalExtension;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= stem.size() + extension.size() || name.rfind(stem, 0) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    const std::string digits =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t owner = static_cast<pid_t>(std::stol(digits));
    if (owner != ::getpid() && ::kill(owner, 0) != 0 && errno == ESRCH)
      std::filesystem::remove(entry.path(), ec);
  }
  return folder + "/" + kJournalStem + std::to_string(::getpid()) + kJournalExtension;
}

int16_t ParWrite() {
  char path[300];
  SettingsPathBuild("$$undo", ".par", path);
  int16_t levels = journal.levels;
  return ParFileReadWrite(kParWrite, path, nullptr, 0, nullptr, 0, 0, &levels, 1);
}

void SettingsApply() {
  ParWrite();
  journal.perCommand = 0;
  JournalSuppressStateSet(0);
  journal.noReuse = 0;
  journal.settingsFlag = 0;
  RetiredSpaceTable(0, 0);
}

}  // namespace

// ---- file primitives --------------------------------------------------------

int16_t UndoFileSeek(int64_t distance) {
  if (!Usable()) return -1;
  const int64_t target = journal.position + distance;
  if (target < 0) {
    FileFailure("UNDO Seek");
    return -1;
  }
  journal.position = target;
  return 0;
}

int16_t UndoFileRead(void* buffer, int32_t bytes) {
  if (!Usable() || bytes < 0) return -1;
  size_t done = 0;
  if (platform::FileReadAt(journal.file, journal.position, buffer, static_cast<size_t>(bytes),
                           &done) != 0 ||
      done != static_cast<size_t>(bytes)) {
    FileFailure("UNDO Read");
    return -1;
  }
  journal.position += bytes;
  return 0;
}

int16_t UndoFileWrite(const void* buffer, int32_t bytes) {
  if (!Usable() || bytes < 0) return -1;
  size_t done = 0;
  if (platform::FileWriteAt(journal.file, journal.position, buffer, static_cast<size_t>(bytes),
                            &done) != 0 ||
      done != static_cast<size_t>(bytes)) {
    FileFailure("UNDO Write");
    return -1;
  }
  journal.position += bytes;
  return 0;
}

// ---- opening and closing ----------------------------------------------------

int16_t UndoJournalOpen() {
  if (journal.fileOpen) platform::FileCloseHandle(journal.file);
  journal.fileOpen = false;
  journal.path = JournalPath();
  // A journal of ours left from before is replaced; a file or link that
  // reappears under the name in between is never opened or followed: the
  // journal is made new, for this user only.
  if (!journal.path.empty()) platform::FileRemove(journal.path);
  if (journal.path.empty() ||
      platform::FileOpenShared(journal.path, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyNone,
                               platform::FileDisposition::CreatePrivate, &journal.file) != 0) {
    if (journal.path.empty()) journal.path = platform::RuntimeFolder();
    FileFailure("UNDO OPEN");
    return -1;
  }
  journal.fileOpen = true;
  journal.maxSize = kMaxJournalSize;
  uint64_t freeBytes = 0, totalBytes = 0;
  if (platform::DiskSpaceGet(journal.path, &freeBytes, &totalBytes) != 0)
    freeBytes = totalBytes = 0;
  const auto total = static_cast<int64_t>(totalBytes);
  const auto free = static_cast<int64_t>(freeBytes);
  const int64_t share = total / 100 * 5;
  if (share > kMinJournalSize && share < journal.maxSize) journal.maxSize = share;
  const int64_t half = free / 2;
  if (half > kMinJournalSize && half < journal.maxSize) journal.maxSize = half;
  journal.counts.assign(kUndoCountShorts, 0);
  journal.geometry.assign(kUndoGeometryItems, 0.0f);
  journal.enabled = true;
  journal.commandDepth = 0;
  journal.command = UndoCommand{};
  UndoJournalReset();
  return 0;
}

void UndoJournalClose() {
  if (journal.fileOpen) {
    platform::FileCloseHandle(journal.file);
    platform::FileRemove(journal.path);
  }
  journal.fileOpen = false;
  journal.enabled = false;
  journal.counts.clear();
  journal.geometry.clear();
  journal.sides.clear();
}

void UndoJournalReset() {
  journal.stepOpen = false;
  journal.nesting = 0;
  journal.steps = 0;
  journal.undone = 0;
  journal.step = StepRecord{};
  journal.position = 0;
  journal.sides.clear();
  LastSizesClear();
}

// ---- recording ----------------------------------------------------------------

void UndoStepBegin() {
  const UndoCommand c = journal.commandSource ? journal.commandSource() : UndoCommand{};
  const int16_t depth = c.depth;
  // Undo and redo chosen inside another command must not close that
  // command's step: they act on the steps before it.
  if (c.page == 0 && c.group == 5 && (c.item == 2 || c.item == 3) && depth > 1) return;
  UndoStepClose();
  SnapshotTake();
  journal.nesting = 0;
  journal.commandDepth = depth;
  journal.command = c;
}

int16_t UndoElementRecord(int16_t n) {
  if (!Usable()) return 0;
  StepKindCheck();
  int16_t kind = n >= 1 ? kUndoStepStores : kUndoStepDeletions;
  if (journal.stepOpen && journal.step.kind != kind) kind = kUndoStepMixed;
  StepOpen(kind);
  ++journal.nesting;

  ImageHeader h;
  const int16_t number = static_cast<int16_t>(n < 0 ? -n : n);
  int16_t entryKind = 0;
  ElementEntryRawIo(1, kEntryRead, number, &entryKind, h.entry);
  h.entryKind = h.entry[0];
  const int16_t elementKind = LiveKind(h.entryKind);
  ElementDataRead(h.entry, elementKind, h.extent);

  int last = 0;
  for (int k = kUndoCountShorts - 1; k >= 0; --k)
    if (journal.counts[static_cast<size_t>(k)] != -1) {
      last = k;
      break;
    }
  h.m = static_cast<int16_t>(std::min(last + 5, kUndoCountShorts));
  const int32_t dataSize =
      elementKind == kKindSeamRecord ? kSeamRecordDataSize : EntryPlaceOf(h.entry).size;
  if (dataSize < 0) {
    if (journal.steps > 0) BoxOfLines(15, "undodterr");
    UndoJournalReset();
    return -1;
  }
  h.o = static_cast<int16_t>(std::min(dataSize / 4 + 5, kGeometryItemsSaved));
  h.kind = kUndoImageElement;
  h.number = n;
  h.partner = 0;
  h.previous = journal.lastSizes[0];
  h.dataBytes = 2 * h.m + 4 * h.o;
  if (!WriteHeader(h) || !WriteData(h)) return 0;
  const int32_t size = kUndoImageHeaderSize + h.dataBytes;
  journal.step.total += size;
  ++journal.step.count;
  LastSizesPush(size);
  SnapshotTake();
  --journal.nesting;
  return 0;
}

void UndoEntryImageRecord(int16_t n) {
  if (!Usable() || journal.nesting > 0) return;
  StepKindCheck();
  StepOpen(kUndoStepMixed);
  ++journal.nesting;
  ImageHeader h;
  int16_t entryKind = 0;
  ElementEntryRawIo(1, kEntryRead, static_cast<int16_t>(n < 0 ? -n : n), &entryKind, h.entry);
  h.entryKind = h.entry[0];
  h.kind = kUndoImageEntry;
  h.number = n;
  h.previous = journal.lastSizes[0];
  if (WriteHeader(h)) {
    journal.step.total += kUndoImageHeaderSize;
    ++journal.step.count;
    LastSizesPush(kUndoImageHeaderSize);
    SnapshotTake();
  }
  --journal.nesting;
}

void UndoExchangeRecord(int16_t p, int16_t q) {
  if (!Usable() || !journal.stepOpen) return;
  const int16_t absP = static_cast<int16_t>(p < 0 ? -p : p);
  const int16_t absQ = static_cast<int16_t>(q < 0 ? -q : q);
  uint8_t entryQ[kEntrySize];
  int16_t kindQ = 0;
  ElementEntryRawIo(1, kEntryRead, absQ, &kindQ, entryQ);

  // Only the step's latest records whose sizes are still remembered.
  int back = 0;
  int64_t distance = 0;
  while (back < journal.sinceExchange && back < journal.step.count && journal.lastSizes[back] > 0)
    distance += journal.lastSizes[back++];
  if (UndoFileSeek(-distance) != 0) return;
  for (int k = 0; k < back; ++k) {
    const int64_t start = journal.position;
    ImageHeader h;
    if (!ReadHeader(h)) return;
    if (h.number == absQ || h.number == -absQ) {
      h.number = q < 0 ? static_cast<int16_t>(-absP) : absP;
      if (h.kind != kUndoImageEntry) h.partner = absQ;
      journal.position = start;
      if (!WriteHeader(h)) return;
    }
    if (UndoFileSeek(h.dataBytes) != 0) return;
  }
  SnapshotTake();
  const int16_t kind = entryQ[0];
  if (kind < 1 || kind > 100) {
    PickCellsSet(absQ, 0, 0);
    RetiredSpaceSet(absQ, EntryPlaceOf(entryQ).size);
  } else {
    int16_t cells[2] = {0, 0};
    ElementPickCellsGet(absQ, cells);
    if (cells[0] == 0 && cells[1] == 0) {
      float extent[4] = {};
      ElementDataRead(entryQ, kind, extent);
      PickGridCells(1, extent, cells);
      ElementPickCellsSet(absQ, cells);
    }
    RetiredSpaceSet(absQ, 0);
  }
  // The sizes stay: the step's records are walked back through them when
  // it is undone, so a later record must still name this one's size.
  journal.sinceExchange = 0;
}

void UndoStepClose() {
  if (!Usable() || !journal.stepOpen) return;
  journal.stepOpen = false;
  // A deletion is recorded before it happens, so the state after the step
  // is taken now rather than after its last record.
  SnapshotTake();
  StepRecord closing = journal.step;
  std::memcpy(closing.snapshot, journal.snapshot, sizeof journal.snapshot);
  if (!WriteStep(closing)) return;
  const int64_t end = journal.position;
  const int64_t start = end - 2 * kUndoStepRecordSize - journal.step.total;
  journal.position = start;
  if (!WriteStep(journal.step)) return;

  ++journal.nesting;
  for (int32_t k = 0; k < journal.step.count; ++k) {
    const int64_t at = journal.position;
    ImageHeader h;
    if (!ReadHeader(h)) break;
    if (journal.step.kind == kUndoStepDeletions) {
      // The deleted element's data space may now be reused.
      RetiredSpaceSet(static_cast<int16_t>(h.number < 0 ? -h.number : h.number),
                      EntryPlaceOf(h.entry).size);
    } else if (h.kind == kUndoImageElement && h.number > 0) {
      // The links and names written after the store belong to the image.
      uint8_t current[kEntrySize];
      int16_t kind = 0;
      ElementEntryRawIo(1, kEntryRead, h.number, &kind, current);
      std::memcpy(h.entry + 4, current + 4, 4);
      std::memcpy(h.entry + 10, current + 10, 2);
      std::memcpy(h.entry + 18, current + 18, 14);
      journal.position = at;
      if (!WriteHeader(h)) break;
      if (h.partner > 0 && RetiredSpaceGet(h.partner) > 0) {
        uint8_t entry[kEntrySize];
        int16_t partnerKind = 0;
        ElementEntryRawIo(1, kEntryRead, h.partner, &partnerKind, entry);
        partnerKind = 0;
        ElementEntryRawIo(1, kEntryWrite, h.partner, &partnerKind, entry);
        PickCellsSet(h.partner, 0, 0);
        RetiredSpaceSet(h.partner, 0);
      }
    }
    if (UndoFileSeek(h.dataBytes) != 0) break;
  }
  --journal.nesting;
  if (!Usable()) return;
  journal.position = end;
  journal.steps = std::max(journal.steps - journal.undone, 0) + 1;
  journal.undone = 0;
  if (journal.position > journal.maxSize) {
    BoxOfLines(15, "undoreset");
    FileRecreate();
    UndoJournalReset();
  }
  LastSizesClear();
}

// ---- undo and redo -------------------------------------------------------------

int16_t UndoStepBack() {
  UndoStepClose();
  if (!Usable() || journal.steps - journal.undone <= 0) return 0;
  const int64_t end = journal.position;
  StepRecord closing;
  if (UndoFileSeek(-kUndoStepRecordSize) != 0 || !ReadStep(closing)) return 0;
  const int64_t start = end - 2 * kUndoStepRecordSize - closing.total;
  if (start < 0) return 0;
  ++journal.nesting;
  if (closing.kind >= kUndoStepStores && closing.kind <= kUndoStepMixed) {
    int64_t cursor = end - kUndoStepRecordSize;
    int32_t size = closing.last;
    for (int32_t k = 0; k < closing.count && size > 0; ++k) {
      cursor -= size;
      if (cursor < start + kUndoStepRecordSize) break;
      journal.position = cursor;
      ImageHeader h;
      if (!ReadHeader(h) || !ReadData(h)) break;
      if (h.kind == kUndoImageElement) {
        if (h.number < 0)
          ElementRevive(h);
        else
          ElementRemove(h);
      } else if (h.kind == kUndoImageEntry) {
        if (h.number < 0) EntryRestore(h);
      } else {
        break;
      }
      size = h.previous;
    }
  }
  --journal.nesting;
  if (!Usable()) return 0;
  journal.position = start;
  StepRecord opening;
  if (!ReadStep(opening)) return 0;
  journal.position = start;
  ++journal.undone;
  SnapshotRestore(opening.snapshot);
  ExtentRecompute();
  SidesRun(journal.steps - journal.undone + 1, true);
  return 0;
}

int16_t UndoStepForward() {
  if (journal.stepOpen) return -1;
  if (!Usable() || journal.undone <= 0) return 0;
  StepRecord opening;
  if (!ReadStep(opening)) return 0;
  ++journal.nesting;
  if (opening.kind >= kUndoStepStores && opening.kind <= kUndoStepMixed) {
    for (int32_t k = 0; k < opening.count; ++k) {
      ImageHeader h;
      if (!ReadHeader(h) || !ReadData(h)) break;
      if (h.kind == kUndoImageElement) {
        if (h.number < 0)
          ElementRemove(h);
        else
          ElementRevive(h);
      } else if (h.kind == kUndoImageEntry) {
        if (h.number > 0) EntryRestore(h);
      } else {
        break;
      }
    }
  }
  --journal.nesting;
  if (!Usable()) return 0;
  StepRecord closing;
  if (!ReadStep(closing)) return 0;
  const int32_t redone = journal.steps - journal.undone + 1;
  --journal.undone;
  SnapshotRestore(closing.snapshot);
  ExtentRecompute();
  SidesRun(redone, false);
  return 0;
}

bool UndoStepSideAttach(UndoStepSide side) {
  if (!Usable() || !journal.stepOpen) return false;
  journal.sides[OpenStepNumber()].push_back(std::move(side));
  return true;
}

int32_t UndoStepsAvailable() { return journal.enabled ? journal.steps - journal.undone : 0; }
int32_t RedoStepsAvailable() { return journal.enabled ? journal.undone : 0; }

void UndoJournalSuspend() {
  if (journal.suspensions == 0) {
    journal.savedEnabled = journal.enabled;
    journal.enabled = false;
  }
  ++journal.suspensions;
}

void UndoJournalResume() {
  if (journal.suspensions == 0) return;
  journal.enabled = journal.savedEnabled;
  journal.suspensions = 0;
}

// ---- control ----------------------------------------------------------------------

int16_t UndoControl(int16_t mode, int16_t n) {
  switch (mode) {
    case kUndoReset: UndoJournalReset(); return 0;
    case kUndoRecord:
      if (journal.levels != 0 && journal.perCommand != -1) {
        ++journal.perCommand;
        UndoElementRecord(n);
      }
      return 0;
    case kUndoBack:
    case kUndoForward: {
      if (journal.levels == 0) {
        char lines[4][kLineWidth] = {};
        messages::MessageLinesGet(messages::kCategoryFiles, "undoreset", lines, kLineWidth);
        Box(messages::MessageTextGet(messages::kCategoryFiles, "uvundo2"), Line(lines, 0));
        return 2;
      }
      if (mode == kUndoBack)
        UndoStepBack();
      else
        UndoStepForward();
      ElementEvent event;
      event.kind = mode == kUndoBack ? ElementEventKind::StepUndone : ElementEventKind::StepRedone;
      ElementEventAnnounce(event);
      return 0;
    }
    case kUndoCommandBegin:
      journal.perCommand = 0;
      UndoStepBegin();
      return 0;
    case kUndoCommandStop: journal.perCommand = -1; return 0;
    case kUndoStopped: return (journal.levels != 0 && journal.perCommand == -1) ? 3 : 0;
    case kUndoLevelsSet:
      if (n == 0) return 0;
      journal.levels = n < 0 ? 0 : (n > kLevelsMax ? kLevelsMax : n);
      SettingsApply();
      return 0;
    case kUndoNoReuseSet: journal.noReuse = n; return 0;
    default: {
      char path[300];
      SettingsPathBuild("$$undo", ".par", path);
      int16_t levels = 0;
      if (ParFileReadWrite(kParRead, path, nullptr, 0, nullptr, 0, 0, &levels, 1) != 0) levels = 1;
      journal.levels = levels < 0 ? 0 : (levels > kLevelsMax ? kLevelsMax : levels);
      SettingsApply();
      return 0;
    }
  }
}

void UndoCommandSourceSet(UndoCommandSource source) { journal.commandSource = std::move(source); }

int16_t UndoLevels() { return journal.levels; }
int16_t UndoNoReuseFlag() { return journal.noReuse; }
bool UndoJournalEnabled() { return journal.enabled; }
int16_t UndoSettingsFlag() { return journal.settingsFlag; }
void UndoSettingsFlagSet(int16_t value) { journal.settingsFlag = value; }
const char* UndoJournalPath() { return journal.path.c_str(); }
int64_t UndoJournalMaxSize() { return journal.maxSize; }

}  // namespace store
