// The shape-part library; see part_library.h.
#include "files/part_library.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "files/device_settings.h"
#include "files/file_ops.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "store/files/par_file_modes.h"
#include "store/operation_input.h"
#include "store/environment/view_state_modes.h"
#include "geometry/transform_kinds.h"

namespace files {

using geometry::PointF;

namespace {

// Bytes of one text slot, both in forms and in message lines; `SlotSet` fills at most 79 of them
// so that a terminator remains.
constexpr int kSlot = 80;
constexpr int16_t kMarkShapeMax = 12;
// Shorts ahead of the characters in a text's `aux`: index 4 holds the length in bytes and the
// characters start at index 5, two to a short.
constexpr int16_t kTextFields = 5;

// A part file: its head, then per element a block head, the geometry floats
// and, for a text, its record. Each fixed record has one field list.
struct PartHead {
  int16_t blocks = 0;
  // Reference point of the part: placing it moves the elements by the vector from here to the
  // target.
  PointF base;
};
// A short and two four-byte reals without padding. `sizeof(PartHead)` may be larger, so sizes and
// offsets in the file come from this constant.
constexpr size_t kPartHeadBytes = 10;
// `Io` is the reader or the writer, so decoding and encoding share these offsets and cannot drift
// apart.
template <typename Io, typename H>
void PartHeadFields(Io&& io, H& h) {
  io.Short(0, h.blocks);
  io.Float(2, h.base.x);
  io.Float(6, h.base.y);
}

struct BlockHead {
  int16_t kind = 0;
  int16_t count = 0;  // points; for a text its length
  int16_t attrs[store::kAttrCount] = {};
};
// Two leading shorts take 4 bytes, which leaves 12 for the attributes. The decoder also uses this
// as the least size of a block when it checks the head's count.
constexpr size_t kBlockHeadBytes = 16;
template <typename Io, typename H>
void BlockHeadFields(Io&& io, H& h) {
  io.Short(0, h.kind);
  io.Short(2, h.count);
  io.Shorts(4, h.attrs, store::kAttrCount);
}
// The items of "sys$gnb2": 1 closes, 2 saves, 3 asks for a folder.
constexpr int16_t kSaveClose = 1, kSaveStore = 2, kSaveFolder = 3;
// "sys$fund": 1 cancels, 2 keeps the file (back to the form), 3 writes over.
constexpr int16_t kExistsCancel = 1, kExistsBack = 2;
// "sys$bdsp": cells 1 to 18, 20 closes, 21 next page, 22 previous, 23 folder.
constexpr int16_t kBrowseClose = 20, kBrowseNext = 21, kBrowseBack = 22, kBrowseFolder = 23;
// Answers of the browse form that turn the page like the next and previous buttons. `PartSelect`
// takes anything below -12 as closing.
constexpr int16_t kWheelOn = -12, kWheelBack = -11;

// Set by `PartLibraryHooksSet`. Each hook is tested before it is called; a missing form counts as
// answer 0, which cancels.
PartLibraryHooks hooks;

// The one part that can be open at a time: either created for writing, with a valid `handle`, or
// read into `bytes` with `reading` set. Opening another closes this one first.
struct OpenPart {
  int16_t handle = store::kNoFile;  // a created file
  bool reading = false;
  std::vector<uint8_t> bytes;  // a file opened for reading, read whole
  std::string path;
};
OpenPart open;

// A kind added here also needs its size in `GeometryFloats`, its count in `PartBytesEncode` and
// its case in `PartBytesDecode`.
bool Storable(int16_t kind) {
  return kind == store::kKindPoint || kind == store::kKindLine || kind == store::kKindArc ||
         kind == store::kKindCurve || kind == store::kKindText;
}

// Floats of an element's geometry in the file.
int GeometryFloats(int16_t kind, int16_t count) {
  // `count` matters for curves alone: 5 points give 2 * 5 + 2 = 12 floats. Other kinds have a
  // fixed size, so callers may pass whatever count they hold.
  switch (kind) {
    case store::kKindPoint: return 2;
    case store::kKindLine: return 4;
    case store::kKindArc: return 5;
    case store::kKindCurve: return 2 * count + 2;
    case store::kKindText: return 9;
    default: return 0;
  }
}

std::string Line(const char* key, int line) {
  char lines[4][kSlot] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, key, lines, kSlot);
  // Only four lines are fetched, so the index is held within 0 to 3.
  const int i = std::clamp(line, 0, 3);
  return std::string(lines[i], strnlen(lines[i], kSlot));
}

int Box(const std::string& text, const std::string& title, unsigned flags) {
  return platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, title, flags);
}

// The library's own failures: line 0 nothing storable, 1 a file that
// cannot be written, 2 a damaged part; the path follows.
void Fault(int line, const std::string& path = {}) {
  Box(Line("bfmain4", line) + (path.empty() ? "" : "\n" + path), Line("bfmain1", 1),
      platform::ui::MB_OK);
}

// Reads up to the first zero byte or `size`, so a completely filled slot without a terminator is
// handled too.
std::string Trimmed(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  return s;
}

// `slot` must have room for 80 bytes. Clearing it first ends the text with a zero and removes what
// a longer earlier text left behind.
void SlotSet(char* slot, const std::string& s) {
  std::memset(slot, 0, kSlot);
  std::memcpy(slot, s.data(), std::min(s.size(), size_t(kSlot - 1)));
}

std::string PartPath(const std::string& folder, const std::string& name) {
  char path[store::kPathMax] = {};
  store::PathBuild(name.c_str(), folder.c_str(), ".pbu", path);
  return path;
}

bool PartExists(const std::string& path) {
  std::error_code error;
  // The overload with an error code does not throw; a path that cannot be examined counts as not
  // existing.
  return std::filesystem::exists(platform::NativePath(path), error);
}

// Copies the storable elements of a pick out of the store. References that do not resolve, or that
// lie outside work file 1, are passed over without a message, so the result can be shorter than
// the pick.
std::vector<PartElement> PickedElements(store::ValueHandle picked) {
  std::vector<PartElement> out;
  const int16_t n = store::ValueCount(picked);
  store::ElementScratchBuffers sc;
  for (int16_t i = 1; i <= n; ++i) {
    int16_t workFile = 0, number = 0;
    if (store::ValueElementRef(store::ValueListItems(picked, i, i), workFile, number) != 0 ||
        workFile != 1 || number < 1)
      continue;
    int16_t kind = 0;
    store::ElementGet(1, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (!Storable(kind)) continue;
    // The point count decides how many floats are copied below, so a curve with a count out of
    // range is left out.
    if (kind == store::kKindCurve && (sc.aux[0] < 1 || sc.aux[0] > store::kCurveMaxPoints))
      continue;
    PartElement e;
    e.kind = kind;
    std::copy(sc.attrs, sc.attrs + store::kAttrCount, e.attrs);
    e.rec.assign(sc.rec, sc.rec + GeometryFloats(kind, sc.aux[0]));
    if (kind == store::kKindCurve) e.aux = {sc.aux[0]};
    if (kind == store::kKindText) {
      // Characters are packed two to a short, so the length is rounded up: 5 bytes take 3 shorts
      // and `aux` gets 5 + 3 = 8. The limited length is written back so that it agrees with what
      // was copied.
      const int16_t length = std::clamp<int16_t>(sc.aux[4], 0, 255);
      e.aux.assign(sc.aux, sc.aux + kTextFields + (length + 1) / 2);
      e.aux[4] = length;
    }
    out.push_back(std::move(e));
  }
  return out;
}

// The open part, decoded; false when none is open or it is damaged.
bool OpenPartDecode(PointF& base, std::vector<PartElement>& elements) {
  // Decodes from the bytes in memory on each call, so one open part can be measured, drawn and
  // stored in turn without rewinding.
  return open.reading && PartBytesDecode(open.bytes.data(), open.bytes.size(), base, elements);
}

}  // namespace

// Builds the whole file image in memory: the head, then for each element its block head, its
// geometry and, for a text, the text record. `PartBytesDecode` reads the same sequence.
std::vector<uint8_t> PartBytesEncode(PointF base, const std::vector<PartElement>& elements) {
  std::vector<uint8_t> out;
  // Appends a record of n bytes written through its field list.
  auto append = [&](size_t n, auto&& fields) {
    // The position is kept as an index and the pointer taken after the resize, because growing the
    // vector may move its storage.
    const size_t at = out.size();
    out.resize(at + n, 0);
    fields(store::LeFieldWriter{out.data() + at});
  };
  PartHead head;
  head.blocks = static_cast<int16_t>(elements.size());
  head.base = base;
  append(kPartHeadBytes, [&](auto io) { PartHeadFields(io, head); });
  for (const PartElement& e : elements) {
    BlockHead block;
    switch (e.kind) {
      case store::kKindPoint: block.count = 1; break;
      case store::kKindLine: block.count = 2; break;
      case store::kKindArc: block.count = 3; break;
      case store::kKindCurve: block.count = e.aux.empty() ? int16_t{0} : e.aux[0]; break;
      case store::kKindText: block.count = e.aux.size() > 4 ? e.aux[4] : int16_t{0}; break;
      default: continue;
    }
    block.kind = e.kind;
    std::copy(e.attrs, e.attrs + store::kAttrCount, block.attrs);
    // Refers to the block's copy of the attributes, so the caller's element keeps its own shape
    // number.
    int16_t& shape = block.attrs[store::kAttrPenKind];
    if (e.kind == store::kKindPoint && shape > kMarkShapeMax) shape = 1;
    append(kBlockHeadBytes, [&](auto io) { BlockHeadFields(io, block); });
    // Starts as zeros: an element with fewer floats than its kind needs is filled up, and surplus
    // floats are dropped. The block thus has the length the decoder derives from kind and count.
    std::vector<float> geometry(size_t(GeometryFloats(e.kind, block.count)), 0.0f);
    std::copy_n(e.rec.begin(), std::min(e.rec.size(), geometry.size()), geometry.begin());
    append(geometry.size() * 4,
           [&](auto io) { io.Floats(0, geometry.data(), int(geometry.size())); });
    if (e.kind == store::kKindText) {
      // A text of 5 bytes takes ((5 + 10) / 2 + 1) * 2 = 16 bytes: 10 of fields, 5 of text and 1
      // zero. With 4 bytes it is also 16, with 2 zeros, so at least one zero follows the text.
      const int count = block.count;
      // The record spans (count + 10) div 2 + 1 words: the fields, the text,
      // zero padding.
      append(size_t(((count + 10) / 2 + 1) * 2), [&](auto io) {
        io.Shorts(0, e.aux.data(), kTextFields);
        const uint8_t* text = reinterpret_cast<const uint8_t*>(e.aux.data() + kTextFields);
        const size_t room = (e.aux.size() - kTextFields) * 2;
        io.Bytes(2 * kTextFields, text, std::min(size_t(count), room));
      });
    }
  }
  return out;
}

// Rebuilds the elements from a file image and checks the remaining length before each read. On
// false, `elements` may hold the blocks decoded before the damage, so use it only after true.
// Bytes beyond the last block are ignored.
bool PartBytesDecode(const uint8_t* bytes, size_t size, PointF& base,
                     std::vector<PartElement>& elements) {
  elements.clear();
  size_t at = 0;
  // `at` does not pass `size`; the subtractions `size - at` below rely on this, since they are
  // unsigned and would wrap.
  auto have = [&](size_t n) { return at + n <= size; };
  // Reads a record of n bytes through its field list.
  auto take = [&](size_t n, auto&& fields) {
    fields(store::LeFieldReader{bytes + at});
    at += n;
  };
  if (bytes == nullptr || !have(kPartHeadBytes)) return false;
  PartHead head;
  take(kPartHeadBytes, [&](auto io) { PartHeadFields(io, head); });
  base = head.base;
  const int16_t n = head.blocks;
  // Each block takes at least 16 bytes: a count beyond that is damage.
  if (n < 1 || size_t(n) > (size - at) / kBlockHeadBytes) return false;
  for (int16_t b = 0; b < n; ++b) {
    if (!have(kBlockHeadBytes)) return false;
    BlockHead block;
    take(kBlockHeadBytes, [&](auto io) { BlockHeadFields(io, block); });
    PartElement e;
    e.kind = block.kind;
    const int16_t count = block.count;
    std::copy(block.attrs, block.attrs + store::kAttrCount, e.attrs);
    // Points, lines and arcs have a fixed size and their stored count is not used. For curves and
    // texts the count sizes the reads that follow, so it must be checked here first.
    switch (e.kind) {
      case store::kKindPoint:
      case store::kKindLine:
      case store::kKindArc: break;
      case store::kKindCurve:
        if (count < 1 || count > store::kCurveMaxPoints) return false;
        e.aux = {count};
        break;
      case store::kKindText:
        if (count < 0 || count > 255) return false;
        break;
      default: return false;
    }
    // The same replacement as in the encoder, for files that hold a higher shape number.
    if (e.kind == store::kKindPoint && e.attrs[store::kAttrPenKind] > kMarkShapeMax)
      e.attrs[store::kAttrPenKind] = 1;
    const int floats = GeometryFloats(e.kind, count);
    if (!have(size_t(floats) * 4)) return false;
    e.rec.assign(size_t(floats), 0.0f);
    take(size_t(floats) * 4, [&](auto io) { io.Floats(0, e.rec.data(), floats); });
    if (e.kind == store::kKindText) {
      // Full length of the record with padding, by the encoder's formula. For a text of 5 bytes it
      // is 16, while 15 are enough to read it.
      const size_t record = size_t(((count + 10) / 2 + 1) * 2);
      // The last record may end without its padding.
      if (!have(size_t(count) + 10)) return false;
      // One short more than the text needs, so at least two zero bytes follow the characters.
      e.aux.assign(size_t(kTextFields + (count + 1) / 2 + 1), 0);
      store::LeFieldReader io{bytes + at};
      io.Shorts(0, e.aux.data(), kTextFields);
      io.Bytes(2 * kTextFields, reinterpret_cast<uint8_t*>(e.aux.data() + kTextFields),
               size_t(count));
      // The count from the block head, already checked against 0 to 255, replaces the length read
      // from the record, so the two cannot disagree.
      e.aux[4] = count;
      // The face name is not kept in a part.
      e.aux[1] = 0;
      // Stops at the end of the data when the last record lacks its padding; otherwise `at` would
      // pass `size`.
      at += std::min(record, size - at);
    }
    elements.push_back(std::move(e));
  }
  return true;
}

// Mode 0 reads a part into memory, 1 creates the file for writing, -1 closes; other modes do
// nothing and give 0. Opening and closing return 0 on success and 1 on failure. Folder and name
// are used only when opening.
int16_t PartFileOpenClose(int16_t mode, const char* folder, const char* name) {
  switch (mode) {
    case 0:
    case 1: {
      // Closes whatever is still open, so that its handle is not lost and old bytes are not taken
      // for the new part.
      PartFileOpenClose(-1, nullptr, nullptr);
      open.path = PartPath(folder != nullptr ? folder : "", name != nullptr ? name : "");
      int16_t error = 0;
      if (mode == 1) {
        store::FileCreate(open.path.c_str(), 0, &open.handle, &error);
        return open.handle == store::kNoFile ? 1 : 0;
      }
      std::ifstream in(platform::NativePath(open.path), std::ios::binary);
      if (!in) return 1;
      std::vector<uint8_t> bytes;
      char piece[16384];
      // The last, shorter piece makes `read` fail although bytes arrived; `gcount` keeps them. The
      // next pass gets nothing and ends the loop.
      while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        bytes.insert(bytes.end(), piece, piece + in.gcount());
        // A file this large is not a part.
        if (bytes.size() > size_t(kPartFileBytesMax)) return 1;
      }
      // Set only once the whole file is in, so a failed read leaves no part open.
      open.bytes = std::move(bytes);
      open.reading = true;
      return 0;
    }
    case -1: {
      int16_t status = 0;
      // The close status counts as well: `PartSave` treats a failed close like a failed write. The
      // state is cleared either way.
      if (open.handle != store::kNoFile) store::FileClose(open.handle, &status);
      open.handle = store::kNoFile;
      open.reading = false;
      open.bytes.clear();
      return status != 0 ? 1 : 0;
    }
    default: return 0;
  }
}

// Uses the same filter as `PartFileWrite`, so a count above 0 means the write will find elements
// as long as the pick is unchanged.
int PartStorableCount(store::ValueHandle picked) { return int(PickedElements(picked).size()); }

// Needs a file created by `PartFileOpenClose` with mode 1 and leaves it open; the caller closes
// it. Gives 1 when nothing is storable, the base is not a point or no file is open.
int16_t PartFileWrite(store::ValueHandle picked, store::ValueHandle base) {
  const std::vector<PartElement> elements = PickedElements(picked);
  PointF at;
  if (elements.empty() || !geometry::ValuePointGet(base, at) || open.handle == store::kNoFile)
    return 1;
  const std::vector<uint8_t> bytes = PartBytesEncode(at, elements);
  // The length is passed as a short, so an image above 32,767 bytes cannot go out in one call.
  if (bytes.size() > size_t(INT16_MAX)) {
    // Written in pieces: record numbers are shorts.
    constexpr int16_t kPiece = 16384;
    // An image of 40,000 bytes goes out as records 0, 1 and 2 with 16,384, 16,384 and 7,232 bytes.
    for (size_t done = 0; done < bytes.size(); done += kPiece) {
      const size_t n = std::min(bytes.size() - done, size_t(kPiece));
      int16_t status = 0;
      store::FileWriteRecord(open.handle, int16_t(done / kPiece), 0, kPiece, int16_t(n),
                             bytes.data() + done, &status);
      if (status != 0) return 1;
    }
    return 0;
  }
  int16_t status = 0;
  store::FileWriteRecord(open.handle, 0, 0, 0, int16_t(bytes.size()), bytes.data(), &status);
  return status != 0 ? 1 : 0;
}

// Mode 1 measures the part into `box` and puts its base into `target`; mode 2 draws it at `target`
// without storing; mode 3 stores it there as a new group. The part must be open for reading and
// stays open, so the modes can follow one another. Returns 1 when it cannot be decoded.
int16_t PartFileRead(int16_t mode, float box[4], PointF& target) {
  PointF base;
  std::vector<PartElement> elements;
  if (!OpenPartDecode(base, elements)) return 1;
  geometry::BoundBox extent = geometry::kEmptyBox;
  // The loop makes each element's attributes the current ones, so the user's own are kept here and
  // put back at the end.
  int16_t saved[store::kAttrCount] = {};
  store::DrawAttrsSave(saved);
  store::DrawAttrs& current = store::DrawAttrsCurrent();
  int16_t group = current.group;
  if (mode == 3) {
    // A stored part gets the group number after the current one. From 32,766 on it starts again at
    // 1, which keeps the short from overflowing.
    group = current.group >= INT16_MAX - 1 ? int16_t(1) : int16_t(current.group + 1);
    current.group = group;
  }
  for (PartElement& e : elements) {
    // Size and group come from the current session; the remaining attributes are those kept in the
    // part.
    e.attrs[store::kAttrSize] = saved[store::kAttrSize];
    e.attrs[store::kAttrGroup] = group;
    store::DrawAttrsRestore(e.attrs);
    const int16_t count = e.kind == store::kKindCurve ? e.aux[0] : 0;
    // The decoded vectors hold only what the file had. The copies are extended with zeros to the
    // store's full lengths before they are handed on.
    std::vector<float> rec(e.rec);
    rec.resize(store::kElementRecFloats, 0.0f);
    std::vector<int16_t> aux(e.aux);
    aux.resize(store::kElementAuxShorts, 0);
    if (mode == 1) {
      geometry::BoundBox one = geometry::kEmptyBox;
      geometry::ElementExtent(e.kind, rec.data(), aux.data(), &one);
      const float corners[4] = {one.xmin, one.ymin, one.xmax, one.ymax};
      // An element without an extent has `xmin` above `xmax` and must not widen the box.
      if (one.xmin <= one.xmax) geometry::BoxExtend(1, corners, 2, &extent);
      continue;
    }
    // Moves the copy in `rec`, not the decoded element. With base (10, 5) and target (110, 25), a
    // point at (12, 5) lands at (112, 25).
    geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, base,
                                     target, PointF{}, PointF{}, e.kind,
                                     reinterpret_cast<PointF*>(rec.data()), count);
    if (mode == 2) {
      if (hooks.elementDraw) hooks.elementDraw(e.kind, rec.data(), aux.data());
    } else if (mode == 3) {
      int16_t made = 0;
      store::ElementStore(1, e.kind, e.attrs, rec.data(), aux.data(), &made);
      // The new element is put into the group and drawn only when the store gave it a number.
      if (made > 0) {
        store::ElementScratchBuffers sc;
        store::ElementUpdate(store::kUpdateGroup, 1, 0, &made, group, sc.rec, sc.aux);
        if (hooks.elementDraw) hooks.elementDraw(e.kind, rec.data(), aux.data());
      }
    }
  }
  if (mode == 1) {
    if (box != nullptr) {
      box[0] = extent.xmin;
      box[1] = extent.ymin;
      box[2] = extent.xmax;
      box[3] = extent.ymax;
    }
    // Handing back the base lets the caller draw the part unmoved by passing it in again as the
    // target.
    target = base;
  } else if ((mode == 2 || mode == 3) && hooks.baseMark) {
    hooks.baseMark(target, mode == 2 ? 2 : 0);
  }
  store::DrawAttrsRestore(saved);
  // The restore above brought back the old group number. Setting the new one makes the next part
  // count on from it: after group 8, the next part gets 9.
  if (mode == 3) store::DrawAttrsCurrent().group = group;
  return 0;
}

// Names of the parts in a folder without their extension, sorted, and no more than `kPartFilesMax`
// of them.
std::vector<std::string> PartFolderList(const char* folder) {
  char pattern[store::kPathMax] = {};
  store::PathBuild("*", folder, ".pbu", pattern);
  std::vector<std::string> names;
  char found[262] = {};
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t size = 0;
  DirSearchNext(0, pattern, found, &attributes, &time, &date, &size, &end);
  while (end == 0 && int(names.size()) < kPartFilesMax) {
    const std::string file(found, strnlen(found, sizeof found));
    // 0x10 is the directory bit. More than 4 characters means that something remains once ".pbu"
    // is cut off.
    if ((attributes & 0x10) == 0 && file.size() > 4) {
      const std::string stem = file.substr(0, file.size() - 4);
      names.push_back(stem.substr(0, stem.find(' ')));
    }
    DirSearchNext(27, nullptr, found, &attributes, &time, &date, &size, &end);
  }
  // `end` is still 0 only when the limit stopped the loop, and then the search is still open and
  // has to be ended here.
  if (end == 0) DirSearchReset();
  std::sort(names.begin(), names.end());
  return names;
}

// `first` counts from 1. With 18 cells and 40 parts the pages start at 1, 19 and 37; a further
// step on stays at 37, since 55 is past the total, and a step back stops at 1.
int32_t PartPageTurn(int32_t first, int32_t total, int direction) {
  if (direction < 0) return std::max<int32_t>(1, first - kPartCells);
  return first + kPartCells <= total ? first + kPartCells : first;
}

// Separators, a colon or ".." could lead the built path out of the chosen folder, and * and ? are
// search patterns rather than names.
bool PartNameSafe(const std::string& name) {
  if (name.empty() || name.find_first_of("/\\:*?") != std::string::npos) return false;
  return name.find("..") == std::string::npos;
}

// `which` 1 is the folder for saving; other values mean the browsing folder, whose file also holds
// the first cell shown. If the file cannot be read or the text is blank, the data folder is given,
// and a missing or low number becomes 1.
std::string PartFolderRead(int16_t which, int16_t* first) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(which == 1 ? "$partsv" : "$partdir", ".par", path);
  // One byte more than is read, so the text ends with a zero even when the slot is full.
  char text[kSlot + 1] = {};
  int16_t shorts[1] = {1};
  const bool read = store::ParFileReadWrite(store::kParRead, path, nullptr, 0, text, 1, kSlot,
                                            shorts, which == 1 ? 0 : 1) == 0;
  if (first != nullptr) *first = read && shorts[0] >= 1 ? shorts[0] : 1;
  const std::string kept = read ? Trimmed(text, kSlot) : std::string();
  return kept.empty() ? DataFolder() : kept;
}

int16_t PartFolderWrite(int16_t which, const std::string& folder, int16_t first) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(which == 1 ? "$partsv" : "$partdir", ".par", path);
  char text[kSlot] = {};
  SlotSet(text, folder);
  int16_t shorts[1] = {first};
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, text, 1, kSlot, shorts,
                                 which == 1 ? 0 : 1);
}

void PartLibraryHooksSet(PartLibraryHooks h) { hooks = std::move(h); }

namespace {

// The thumbnails of the page: cell k's preview in the four rows above its
// name (rows 1, 6 and 11; columns 1, 11, ..., 51 of the form).
void ThumbnailsDraw(const std::string& folder, const std::vector<std::string>& names, int16_t x,
                    int16_t y) {
  // Runs while the form is on screen, called back with the form's position, and uses the one open
  // part for each preview in turn.
  if (!hooks.preview) return;
  const int cellW = int(store::CellWidth()), cellH = int(store::CellHeight());
  for (size_t k = 0; k < names.size(); ++k) {
    // Cell k = 8 gives row 1 and column 2, so its preview starts 21 character cells across and 6
    // down and is 9 wide and 3 high.
    const int r = int(k) / 6, j = int(k) % 6;
    int16_t rect[4];
    rect[0] = int16_t(x + cellW * (1 + 10 * j));
    rect[1] = int16_t(y + cellH * (1 + 5 * r));
    rect[2] = int16_t(rect[0] + cellW * 9);
    rect[3] = int16_t(rect[1] + cellH * 3);
    // A part that cannot be opened only leaves its preview out; the others are still drawn.
    if (PartFileOpenClose(0, folder.c_str(), names[k].c_str()) != 0) continue;
    float box[4] = {};
    PointF base;
    // The first read supplies the box and the base. The drawing callback reads the part again, so
    // the part must stay open until `preview` returns.
    if (PartFileRead(1, box, base) == 0)
      hooks.preview(rect, box, [&] {
        // A copy of the base as the target makes the move zero, so the part is drawn in the
        // coordinates the box was measured in.
        PointF at = base;
        PartFileRead(2, nullptr, at);
      });
    PartFileOpenClose(-1, nullptr, nullptr);
  }
}

std::string FolderTitle() {
  return messages::MessageTextGet(messages::kCategoryNotches, "qbfwind1");
}

}  // namespace

// Lets the user browse folders and pick a part. Returns 0 with `folder` and `name` set, 1 when
// closed, or -3 passed on from the form.
int16_t PartSelect(std::string& folder, std::string& name) {
  name.clear();
  uint8_t viewState[store::kViewStateBytes] = {};
  store::SessionViewStateIo(store::kViewStatePack, viewState);
  int16_t savedAttrs[store::kAttrCount] = {};
  store::DrawAttrsSave(savedAttrs);
  // Each return below goes through here, so view state and attributes come back as they were
  // before the previews were drawn.
  auto leave = [&](int16_t status) {
    store::SessionViewStateIo(store::kViewStateUnpack, viewState);
    store::DrawAttrsRestore(savedAttrs);
    if (hooks.viewsRedraw) hooks.viewsRedraw();
    return status;
  };
  int16_t unusedFirst = 1;
  folder = PartFolderRead(2, &unusedFirst);
  int32_t first = 1;
  for (;;) {
    // Read again on each pass, so a changed folder or newly added files show up.
    const std::vector<std::string> all = PartFolderList(folder.c_str());
    const int32_t total = int32_t(all.size());
    std::vector<std::string> page;
    for (int32_t k = first - 1; k < total && int(page.size()) < kPartCells; ++k)
      page.push_back(all[size_t(k)]);
    char texts[(kPartCells + 1) * kSlot] = {};
    // Cells past the end of the page get the filler text. The slot after the last cell carries the
    // folder field.
    for (int k = 0; k < kPartCells; ++k)
      SlotSet(texts + k * kSlot, k < int(page.size()) ? page[size_t(k)] : std::string("$$ "));
    SlotSet(texts + kPartCells * kSlot, folder);
    int16_t choices[2] = {};
    const int16_t answer =
        hooks.formRun
            ? hooks.formRun("sys$bdsp", texts, kPartCells + 1, choices, 2,
                            [&](int16_t x, int16_t y) { ThumbnailsDraw(folder, page, x, y); })
            : 0;
    if (answer == -3) return leave(-3);
    if (answer == 0 || answer == kBrowseClose || answer < -12) return leave(1);
    // The folder field as the user left it.
    const std::string edited = Trimmed(texts + kPartCells * kSlot, kSlot);
    // A blanked field keeps the previous folder.
    if (!edited.empty()) folder = edited;
    PartFolderWrite(2, folder, int16_t(std::min<int32_t>(first, INT16_MAX)));
    if (answer == kBrowseNext || answer == kWheelOn) {
      first = PartPageTurn(first, total, 1);
    } else if (answer == kBrowseBack || answer == kWheelBack) {
      first = PartPageTurn(first, total, -1);
    } else if (answer == kBrowseFolder) {
      const std::string chosen =
          hooks.folderChoose ? hooks.folderChoose(FolderTitle().c_str(), folder) : std::string();
      if (!chosen.empty() && chosen.size() < size_t(kPartFolderBytes)) {
        folder = chosen;
        first = 1;
        PartFolderWrite(2, folder, 1);
      }
    } else if (answer >= 1 && answer <= int16_t(page.size())) {
      // Cells count from 1 and the page from 0. An answer for an empty cell does not get here, and
      // the form is shown again.
      name = page[size_t(answer - 1)];
      return leave(0);
    }
  }
}

namespace {

// Asks for name and folder until the part is stored or the user gives up. It returns 0 in each
// case; failures are reported in a box.
int16_t PartSave(store::ValueHandle picked, store::ValueHandle base) {
  std::string folder = PartFolderRead(1);
  std::string name;
  for (;;) {
    // Filled anew on each pass from `name` and `folder`, so what the user typed survives a refused
    // name or a folder choice.
    char texts[2 * kSlot] = {};
    SlotSet(texts, name);
    SlotSet(texts + kSlot, folder);
    const int16_t answer = hooks.formRun ? hooks.formRun("sys$gnb2", texts, 2, nullptr, 0, {}) : 0;
    name = Trimmed(texts, kSlot);
    folder = Trimmed(texts + kSlot, kSlot);
    // Kept before the answer is looked at, so the folder is remembered even when the form is
    // closed.
    PartFolderWrite(1, folder);
    if (answer == kSaveClose || answer <= 0) return 0;
    if (answer == kSaveFolder) {
      const std::string chosen =
          hooks.folderChoose ? hooks.folderChoose(FolderTitle().c_str(), folder) : std::string();
      if (!chosen.empty() && chosen.size() < size_t(kPartFolderBytes)) folder = chosen;
      continue;
    }
    if (answer != kSaveStore || name.empty() || folder.empty()) continue;
    if (!PartNameSafe(name)) {
      Fault(1, name);
      continue;
    }
    // Nothing is created unless something can be stored.
    if (PartStorableCount(picked) == 0) {
      Fault(0);
      return 0;
    }
    const std::string path = PartPath(folder, name);
    if (PartExists(path)) {
      char nameSlot[kSlot] = {};
      SlotSet(nameSlot, name);
      const int16_t exists =
          hooks.formRun ? hooks.formRun("sys$fund", nameSlot, 1, nullptr, 0, {}) : 0;
      if (exists == kExistsCancel || exists <= 0) return 0;
      // Answers above 2 fall through to the create below, which writes over the existing file.
      if (exists == kExistsBack) continue;
    }
    if (PartFileOpenClose(1, folder.c_str(), name.c_str()) != 0) {
      Fault(1, path);
      return 0;
    }
    const bool written = PartFileWrite(picked, base) == 0;
    // Closed even when the write failed: the handle must be released before the file can be
    // deleted.
    const bool closed = PartFileOpenClose(-1, nullptr, nullptr) == 0;
    if (!written || !closed) {
      int16_t deleted = 0;
      store::FileDelete(path.c_str(), &deleted);
      Fault(1, path);
      return 0;
    }
    char text[store::kPathMax + kSlot] = {};
    messages::MessageFormat(text, sizeof text, Line("bfmain1", 0).c_str(), "s", path.c_str());
    Box(text, Line("bfmain1", 1), platform::ui::MB_OK);
    return 0;
  }
}

// Places parts one after another until the user leaves the selection or gives no point, which is
// why it ends with 1.
int16_t PartPlace() {
  for (;;) {
    std::string folder, name;
    if (PartSelect(folder, name) != 0) return 1;
    // Input mode 1: the point as given.
    store::Input().InputModeSet(1);
    const store::ValueHandle at = store::Input().Point(Line("bfmain2", 0).c_str(), 1);
    PointF target;
    if (!geometry::ValuePointGet(at, target)) return 1;
    // The previews closed their parts, so the chosen one is opened again here. It stays open from
    // the trial drawing to the storing.
    if (PartFileOpenClose(0, folder.c_str(), name.c_str()) != 0) {
      Fault(1, PartPath(folder, name));
      continue;
    }
    // Trial drawing at the point; nothing is in the store yet. On refusal a redraw of the views is
    // enough to remove it.
    if (PartFileRead(2, nullptr, target) != 0) {
      Fault(2, PartPath(folder, name));
      PartFileOpenClose(-1, nullptr, nullptr);
      continue;
    }
    const int answer = Box(Line("bfmain3", 0), Line("bfmain3", 1), platform::ui::MB_OKCANCEL);
    if (answer == platform::ui::IDOK) {
      PartFileRead(3, nullptr, target);
    } else if (hooks.viewsRedraw) {
      hooks.viewsRedraw();
    }
    PartFileOpenClose(-1, nullptr, nullptr);
  }
}

}  // namespace

// Item 1 saves the pick and needs both the elements and a base point; item 2 places parts and
// ignores both. Other items do nothing and give 0.
int16_t PartLibraryRun(int16_t item, store::ValueHandle picked, store::ValueHandle base) {
  switch (item) {
    case 1:
      if (store::ValueIsEmpty(picked) || store::ValueIsEmpty(base)) return 1;
      return PartSave(picked, base);
    case 2: return PartPlace();
    default: return 0;
  }
}

}  // namespace files
