// The group link file and the applying of links; see the header.
#include "editing/group_links.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/edit_messages.h"
#include "files/device_settings.h"
#include "files/pattern_archive.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/files/le_codec.h"
#include "store/elements/element_ops.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/group_modes.h"
#include "store/files/file_open_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

namespace {

constexpr int kLinksFlag = 3;  // ".gbk" among the side-file flags
// GroupOf and GroupLinkApplyOne share this bound: an element whose kind lies outside 1 to 99
// counts as not there.
constexpr int16_t kAnchorKindLast = 99;

// The 20-byte group table record: anchor, group, the segment's four floats.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  // One field list serves both directions: Encode passes a writer and Decode a reader, so the
  // offsets cannot drift apart. Two shorts and four floats fill bytes 0 to 19.
  io.Short(0, r.anchor);
  io.Short(2, r.group);
  io.Floats(4, r.segment, 4);
}

void Encode(const GroupTableRecord& r, uint8_t* b) { RecordFields(store::LeFieldWriter{b}, r); }

GroupTableRecord Decode(const uint8_t* b) {
  GroupTableRecord r;
  RecordFields(store::LeFieldReader{b}, r);
  return r;
}

// Fills r only on success. The status starts as failed, and a negative record number, as a wrapped
// int16_t would give, is turned away before the file is touched.
bool Read(const GroupLinkFile& f, int16_t record, GroupTableRecord& r) {
  int16_t status = 1;
  if (f.handle == store::kNoFile || record < 0) return false;
  uint8_t bytes[kGroupRecordBytes] = {};
  store::FileReadRecord(f.handle, record, 0, kGroupRecordBytes, kGroupRecordBytes, bytes, &status);
  if (status != 0) return false;
  r = Decode(bytes);
  return true;
}

bool Write(const GroupLinkFile& f, int16_t record, const GroupTableRecord& r) {
  int16_t status = 1;
  if (f.handle == store::kNoFile || record < 0) return false;
  uint8_t bytes[kGroupRecordBytes] = {};
  Encode(r, bytes);
  store::FileWriteRecord(f.handle, record, 0, kGroupRecordBytes, kGroupRecordBytes, bytes, &status);
  return status == 0;
}

// Stores f.count in record 0 before closing, so the count must be right by then. Without an open
// handle it does nothing, which lets the modes close early and the destructor close again.
void Close(GroupLinkFile& f) {
  if (f.handle == store::kNoFile) return;
  GroupTableRecord header;
  header.anchor = f.count;
  Write(f, 0, header);
  int16_t status = 0;
  store::FileClose(f.handle, &status);
  f.handle = store::kNoFile;
}

// Leaves the links-present flag alone; mode 3 raises it once a link has really been written.
void Create(GroupLinkFile& f) {
  int16_t error = 0;
  store::FileCreate(GroupLinkFilePath().c_str(), 0, &f.handle, &error);
  f.count = 0;
  f.size = 0;
}

void DamagedTell() { EditMessageBox(messages::kCategorySizeCheck, "drggbk1", 0, 1); }

// Opens the file as the links-present flag says; the count is bounded by
// the file's size, so that a short or garbled file counts as empty.
void Open(GroupLinkFile& f) {
  // Must come before the count is cleared: Close writes f.count into the header of a file still
  // open, and a zero there would lose its links.
  Close(f);
  f.count = 0;
  // The flag decides, not the presence of a file on disk: with the flag clear the run starts from
  // an empty file.
  if (!GroupLinksPresent()) {
    Create(f);
    return;
  }
  const std::string path = GroupLinkFilePath();
  // Measured before the open: an open file cannot be measured.
  const int32_t size = store::FileSizeGet(path.c_str());
  f.size = size;
  int16_t error = 0;
  store::FileOpen(path.c_str(), store::kOpenReadWrite, &f.handle, &error);
  if (f.handle == store::kNoFile) {
    Create(f);
    return;
  }
  GroupTableRecord header;
  // The records that fit behind the header: 100 bytes hold 5 records, so at most 4 links. A
  // smaller count is fine, since the copies made by mode 4 lie beyond it.
  const int32_t room = size / kGroupRecordBytes - 1;
  if (size < kGroupRecordBytes || !Read(f, 0, header) || header.anchor < 0 ||
      header.anchor > room || header.group != 0) {
    DamagedTell();
    f.count = 0;
    return;
  }
  f.count = header.anchor;
}

// The map is indexed by new number and holds old ones: with map {7, 3}, anchor 3 becomes 2 and
// anchor 5, not in it, becomes 0.
int16_t Renumbered(int16_t anchor, const int16_t* map, int16_t mapCount) {
  for (int16_t j = 1; j <= mapCount; ++j)
    if (map[j - 1] == anchor) return j;
  return 0;
}

store::ValueHandle Item(store::ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// 0 stands both for an element without a group and for one that cannot be read; GroupLinksApply
// skips either.
int16_t GroupOf(int16_t file, int16_t element) {
  int16_t kind = 0;
  store::ElementScratchBuffers sc;
  if (store::ElementGet(file, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind < 1 || kind > kAnchorKindLast)
    return 0;
  return sc.attrs[store::kAttrGroup];
}

}  // namespace

// The values one link makes are dropped after it.
static void ApplyMarked(const GroupTableRecord& r) {
  const bool marked = store::ValueHeapControl(store::kHeapMarkPush) == 0;
  GroupLinkApplyOne(r);
  // Popped only when the push succeeded; otherwise the pop could take a mark set by a caller.
  if (marked) store::ValueHeapControl(store::kHeapMarkPop);
}

std::string GroupLinkFilePath() {
  char path[store::kPathMax] = {};
  store::PathBuild("$$temp", files::DataFolder().c_str(), ".gbk", path);
  return path;
}

bool GroupLinksPresent() { return files::SideFileFlags()[kLinksFlag] != 0; }

GroupLinkFile::~GroupLinkFile() { Close(*this); }

int16_t GroupFileAccess(int16_t mode, int16_t record, int16_t* group, int16_t* element,
                        float* segment, int16_t mapCount) {
  // This file record lives for one call only, so modes 1 and 2 find no open file through this form
  // and answer 1.
  GroupLinkFile file;
  return GroupFileAccess(file, mode, record, group, element, segment, mapCount);
}

int16_t GroupFileAccess(GroupLinkFile& file, int16_t mode, int16_t record, int16_t* group,
                        int16_t* element, float* segment, int16_t mapCount) {
  switch (mode) {
    case 0: Open(file); return file.count;
    case 1: {
      GroupTableRecord r;
      if (!Read(file, record, r)) return 1;
      if (element != nullptr) *element = r.anchor;
      if (group != nullptr) *group = r.group;
      if (segment != nullptr) std::memcpy(segment, r.segment, sizeof r.segment);
      return 0;
    }
    case 2: {
      // A field whose pointer is null is written as zero; the value already in the file is not
      // kept.
      GroupTableRecord r;
      if (element != nullptr) r.anchor = *element;
      if (group != nullptr) r.group = *group;
      if (segment != nullptr) std::memcpy(r.segment, segment, sizeof r.segment);
      return Write(file, record, r) ? 0 : 1;
    }
    case 3: {
      Open(file);
      bool known = false;
      GroupTableRecord r;
      // Stops at the first record of the same group, so a group's earliest link stands and later
      // drags do not replace it.
      for (int16_t i = 1; i <= file.count && !known; ++i)
        known = Read(file, i, r) && group != nullptr && r.group == *group;
      if (!known && group != nullptr && element != nullptr && file.count < INT16_MAX) {
        r = GroupTableRecord{};
        r.anchor = *element;
        r.group = *group;
        if (segment != nullptr) std::memcpy(r.segment, segment, sizeof r.segment);
        // Count and flag follow only a successful write; after a failed one Close stores the old
        // count and the header still matches the records.
        if (Write(file, static_cast<int16_t>(file.count + 1), r)) {
          ++file.count;
          files::SideFileFlags()[kLinksFlag] = 1;
        }
      }
      Close(file);
      return 0;
    }
    case 4: {
      Open(file);
      const int16_t n = file.count;
      // The copies go up to record 2n, which has to fit an int16_t: n may be 16383 at most, giving
      // 32766.
      if (n > INT16_MAX / 2) {
        Close(file);
        return 0;
      }
      // With n = 3 the links in records 1 to 3 are copied to 4 to 6 before being renumbered. The
      // header count stays 3, so a mode 3 append before mode 5 would land on record 4 and
      // overwrite the first copy.
      for (int16_t i = 1; i <= n; ++i) {
        GroupTableRecord r;
        if (!Read(file, i, r)) break;
        Write(file, static_cast<int16_t>(n + i), r);
        // An anchor deleted before the save has no saved number: the saved
        // link names no element rather than another one.
        r.anchor = element != nullptr ? Renumbered(r.anchor, element, mapCount) : 0;
        Write(file, i, r);
      }
      Close(file);
      return 0;
    }
    case 5: {
      Open(file);
      const int16_t n = file.count;
      // Only a copy the file really holds is put back.
      if (n <= INT16_MAX / 2 &&
          file.size >= (2 * static_cast<int32_t>(n) + 1) * kGroupRecordBytes) {
        // For n = 3 the file needs 7 records, 140 bytes, as measured when it was opened. A shorter
        // file has no full copy, and its links stay as they are.
        for (int16_t i = 1; i <= n; ++i) {
          GroupTableRecord r;
          if (Read(file, static_cast<int16_t>(n + i), r)) Write(file, i, r);
        }
      }
      Close(file);
      return 0;
    }
    case -1:
      // With nothing open and no links flagged, this leaves an empty file with a zero count on
      // disk.
      if (file.handle == store::kNoFile && !GroupLinksPresent()) Create(file);
      Close(file);
      return 0;
    case -2: {
      namespace ui = platform::ui;
      const int answer = ui::MessageBoxShow(
          ui::ActiveWindowGet(), EditMessageLine(messages::kCategorySizeCheck, "drggrpio1", 0),
          EditMessageLine(messages::kCategorySizeCheck, "drggrpio1", 1),
          ui::MB_YESNO | ui::MB_ICONQUESTION);
      if (answer != ui::IDYES) return 1;
      // The open handle is closed first because Create overwrites it; the second Close then writes
      // the zero count into the fresh file.
      Close(file);
      Create(file);
      Close(file);
      return 0;
    }
    default: return 0;
  }
}

// Compares the anchor's present ends with the recorded ones, then turns and moves every usable
// member of the group by that one difference. The anchor's length is not restored, only its start
// point and direction.
bool GroupLinkApplyOne(const GroupTableRecord& link) {
  if (link.group == 0 || link.anchor < 1) return false;
  int16_t kind = 0;
  store::ElementScratchBuffers sc;
  if (store::ElementGet(1, link.anchor, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind < 1 || kind > kAnchorKindLast)
    return false;
  store::ValueHandle sv, ev;
  geometry::PointF a{}, b{};
  if (geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, link.anchor, 0.0f, 0.0f), sv, ev,
                               a, b) != 0)
    return false;
  const geometry::PointF r1{link.segment[0], link.segment[1]};
  const geometry::PointF r2{link.segment[2], link.segment[3]};
  float recorded = 0.0f, now = 0.0f;
  // A recorded segment whose ends coincide has no direction; both angles then stay 0 and the group
  // is moved without turning.
  if (!(r1.x == r2.x && r1.y == r2.y)) {
    geometry::PointAngleDeg(r1, r2, recorded);
    geometry::PointAngleDeg(a, b, now);
  }
  // Recorded at 90 degrees and now at 30 gives a turn of 60. It is fixed before the loop, since
  // the anchor may itself be among the members moved there.
  const float delta = recorded - now;
  int16_t group = link.group;
  const store::ValueHandle members =
      display::ElementGroupControl(display::kGroupMembers, group, store::ValueEmpty());
  for (int i = 1; i <= store::ValueCount(members); ++i) {
    int16_t file = 0, number = 0;
    if (store::ValueElementRef(Item(members, i), file, number) != 0) continue;
    int16_t k = 0;
    // Reuses the buffers the anchor was read into; from here on only a, b and delta describe the
    // anchor.
    if (store::ElementGet(file, number, &k, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || k < 1 ||
        k >= store::kKindNotchDef)
      continue;
    geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveByAngle, a,
                                     r1, geometry::PointF{delta, 0.0f}, geometry::PointF{}, k,
                                     reinterpret_cast<geometry::PointF*>(sc.rec), sc.aux[0]);
    store::ElementUpdate(store::kUpdateGeometry, file, 1, &number, 0, sc.rec, sc.aux);
  }
  // Also true when each member was skipped: it says that the link was usable, not that something
  // moved.
  return true;
}

int16_t GroupLinksApply(int16_t mode, store::ValueHandle elements) {
  if (!GroupLinksPresent()) return 1;
  if (mode == 2 && store::ValueCount(elements) < 1) return 1;
  GroupLinkFile file;
  const int16_t n = GroupFileAccess(file, 0, 0, nullptr, nullptr, nullptr);
  // The links are read into memory and the file is closed before any element changes; a record
  // that cannot be read is left out.
  std::vector<GroupTableRecord> links;
  for (int16_t i = 1; i <= n; ++i) {
    GroupTableRecord r;
    if (Read(file, i, r)) links.push_back(r);
  }
  GroupFileAccess(file, -1, 0, nullptr, nullptr, nullptr);
  if (links.empty()) return 1;
  if (mode == 1) {
    for (const GroupTableRecord& r : links) ApplyMarked(r);
  } else {
    // A group picked through two elements is listed twice. If the anchor moved with its group, the
    // second pass finds it already in place and changes nothing beyond rounding.
    std::vector<int16_t> groups;
    for (int i = 1; i <= store::ValueCount(elements); ++i) {
      int16_t file = 0, number = 0;
      if (store::ValueElementRef(Item(elements, i), file, number) != 0) continue;
      const int16_t g = GroupOf(file, number);
      if (g != 0) groups.push_back(g);
    }
    for (int16_t g : groups)
      for (const GroupTableRecord& r : links)
        if (r.group == g) {
          ApplyMarked(r);
          break;
        }
  }
  // One redraw after all links; the answer is 0 even if each of them was skipped.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  return 0;
}

}  // namespace editing
