// Rule files (".eru").
#include "easyorder/rules/easy_grade_rule_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "easyorder/rules/easy_grade_convert.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/windows/easy_grade_table.h"
#include "easyorder/easy_grade_text.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "geometry/curves/curve.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/run/graded_records.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Header positions are counted in pages of this size, and RuleFileBytes pads the finished file to
// a whole number of them.
constexpr int kPage = 512;
// Two bytes of version and four for each of the seven block positions: 2 + 7 * 4 = 30. A change to
// kBlocks has to change this too, or the first block would overlap the header.
constexpr int kHeaderBytes = 30;
// The end position has index 0 and stands first in the header, although it is known last; indexes
// 1 to 6 follow the order of the blocks in the file.
constexpr int kBlocks = 7;  // end, name, pieces, lines, geometry, points, measurements
constexpr int kMarkBytes = 40;
constexpr int kTextMax = 255;
constexpr int kTextPlacementFloats = 9;
constexpr int16_t kCurveFileMax = store::kPolylineMaxPoints;
// Corners of the inverted box that RuleFileContentOfWork starts from: the first frame replaces all
// four values, and with no pieces the box stays inverted.
constexpr float kEmptyLow = 99999.9f;
constexpr float kEndMatchFactor = 0.05f;
constexpr float kWholeCurve = 0.001f;  // a trim pair this near (0, 0) trims nothing

// Both bounds belong to the range.
bool Within(int v, int low, int high) { return v >= low && v <= high; }

// ---- the two directions of the byte stream ------------------------------------

// The stream runs through the store's field accessors: each field takes the
// next n bytes through Field(n, put). The writer grows for it; the reader
// refuses a field that runs past the end and fails from then on.
struct WriteDirection {
  std::vector<uint8_t> b;
  bool failed = false;  // never: a writer cannot run short
  // Answers as the reader's Fits does, so that Floats and Text can be written once for both
  // directions.
  bool Fits(int) { return true; }
  template <class Put>
  void Field(int n, Put&& put) {
    // The offset is kept as a number and turned into a pointer after the resize, because growing
    // the vector may move its storage.
    const size_t at = b.size();
    b.resize(at + static_cast<size_t>(n));
    put(store::LeFieldWriter{b.data() + at});
  }
  size_t Offset() const { return b.size(); }
};

// Holds a reference to the bytes, not a copy, so the vector must outlive the reader. `at` moves
// only past fields that were read whole.
struct ReadDirection {
  const std::vector<uint8_t>& b;
  size_t at = 0;
  bool failed = false;
  explicit ReadDirection(const std::vector<uint8_t>& bytes) : b(bytes) {}
  bool Fits(int n) {
    // A failure sticks: after one short field the later ones are refused too, even those that
    // would fit, so a caller may read a whole run of fields and test `failed` once at its end.
    // Testing the room does not move `at`.
    if (failed || n < 0 || at + static_cast<size_t>(n) > b.size()) failed = true;
    return !failed;
  }
  template <class Put>
  void Field(int n, Put&& put) {
    // A refused field leaves its variable as it was, so a count that starts at 0 stays 0 after a
    // short read and the loops that depend on it do nothing.
    if (!Fits(n)) return;
    put(store::LeFieldReader{b.data() + at});
    at += static_cast<size_t>(n);
  }
};

// The fields of the stream, the same for both directions. A list of floats
// or a text takes exactly n of its kind: the writer pads a short one with
// zeros, the reader sizes it.
template <class Direction>
struct Stream : Direction {
  using Direction::Direction;
  void Bytes(char* p, int n) {
    this->Field(n, [&](auto io) { io.Bytes(0, p, static_cast<size_t>(n)); });
  }
  void I16(int16_t& v) {
    this->Field(2, [&](auto io) { io.Short(0, v); });
  }
  void F32(float& v) {
    this->Field(4, [&](auto io) { io.Float(0, v); });
  }
  // The room is tested before the resize, so a reader does not size a list for data that is not
  // there. In the writer the resize changes the caller's own list, cutting a longer one to n;
  // RuleFileBytes therefore works on a copy.
  void Floats(std::vector<float>& v, int n) {
    if (!this->Fits(4 * n)) return;
    v.resize(static_cast<size_t>(n), 0.0f);
    this->Field(4 * n, [&](auto io) { io.Floats(0, v.data(), n); });
  }
  // Room first, then size, as in Floats. Bytes tests the room a second time, which does no harm
  // since the first test did not advance the position.
  void Text(std::string& t, int n) {
    if (!this->Fits(n)) return;
    t.resize(static_cast<size_t>(n), '\0');
    Bytes(t.data(), n);
  }
};

using Writer = Stream<WriteDirection>;
using Reader = Stream<ReadDirection>;

// ---- the records, once for both directions -------------------------------------

template <class IO>
void BoxFields(IO& io, EasyGradeBox& box) {
  io.F32(box.x1);
  io.F32(box.y1);
  io.F32(box.x2);
  io.F32(box.y2);
}

// The order of the calls is the layout on disk for reading and writing alike. Moving, adding or
// dropping one changes the format and makes files already saved unreadable; the same holds for the
// other field lists here.
template <class IO>
void PieceFields(IO& io, EasyGradePiece& p) {
  io.I16(p.flag);
  io.Bytes(p.name, kPieceNameBytes);
  BoxFields(io, p.pick);
  BoxFields(io, p.frame);
}

// Twelve bytes a point: number 2, coordinates 4 + 4, piece 2. The piece number counts within the
// file; RuleFileContentAdd shifts it when other pieces are already loaded.
template <class IO>
void PointFields(IO& io, EasyGradePoint& p) {
  io.I16(p.number);
  io.F32(p.x);
  io.F32(p.y);
  io.I16(p.piece);
}

template <class IO>
void ItemFields(IO& io, RuleFileItem& item) {
  io.Bytes(item.name, kRuleItemNameBytes);
  io.Bytes(item.tag, kRuleItemTagBytes);
  io.F32(item.pitchBase);
  io.F32(item.pitchStep);
}

// An element: its kind, then the data of the kind (none for other kinds).
// false when a reader finds a count its field cannot hold.
template <class IO>
bool ElementFields(IO& io, RuleFileElement& e, bool marksHaveData = true) {
  io.I16(e.kind);
  // In the layout without mark data the next element's kind follows at once. The record stays
  // empty, by which HasData later recognises such a mark and TemplateElementAdd leaves it out.
  if (!marksHaveData && (e.kind == store::kKindNotchMark || e.kind == store::kKindCompositeMark))
    return !io.failed;
  switch (e.kind) {
    case store::kKindLine: io.Floats(e.rec, 4); break;
    case store::kKindArc: io.Floats(e.rec, 5); break;
    case store::kKindCurve:
      io.I16(e.counts[0]);
      // Tested before the count sizes the record. A count of n is followed by 2n coordinates and
      // the trim pair, so 3 points take 8 floats. A count that could not be read is still 0 in a
      // fresh element and is refused here as well.
      if (!Within(e.counts[0], 1, kCurveFileMax)) return false;
      io.Floats(e.rec, 2 * e.counts[0] + 2);
      break;
    case store::kKindNotchMark:
    case store::kKindCompositeMark: {
      // The writer stores this value; the reader overwrites it with the file's and refuses any
      // other length, since the ten floats that follow would not match it.
      int16_t length = kMarkBytes;
      io.I16(length);
      if (length != kMarkBytes) return false;
      io.Floats(e.rec, kMarkBytes / 4);
      break;
    }
    case store::kKindText:
      // Five shorts, the last of which is the length of the text in bytes; it has to be checked
      // before it is used to size the text.
      for (int16_t& c : e.counts) io.I16(c);
      if (!Within(e.counts[4], 0, kTextMax)) return false;
      io.Text(e.text, e.counts[4]);
      io.Floats(e.rec, kTextPlacementFloats);
      break;
    default: break;
  }
  return !io.failed;
}

// Whether the element came with the data of its kind (marks of older data
// files come without).
bool HasData(const RuleFileElement& e) {
  // Guards the unchecked indexing in FileElementEnds: each limit is the number of floats the
  // kind's record needs. For a curve it depends on the point count, so 4 points need 10 floats.
  switch (e.kind) {
    case store::kKindLine: return e.rec.size() >= 4;
    case store::kKindArc: return e.rec.size() >= 5;
    case store::kKindCurve: return e.rec.size() >= static_cast<size_t>(2 * e.counts[0] + 2);
    case store::kKindNotchMark:
    case store::kKindCompositeMark: return e.rec.size() >= kMarkBytes / 4;
    case store::kKindText: return e.rec.size() >= kTextPlacementFloats;
    default: return false;
  }
}

// Page and byte both count from 1: page 1, byte 31 is offset 30, the first byte behind the header,
// and page 3, byte 1 is offset 1024.
int32_t OffsetOf(int16_t page, int16_t byte) { return (page - 1) * kPage + (byte - 1); }

// The inverse of OffsetOf: offset 1024 gives page 1024 / 512 + 1 = 3 and byte 1024 % 512 + 1 = 1.
// The page is written first, as RuleFileParse reads it.
void PosPut(std::vector<uint8_t>& b, size_t at, size_t offset) {
  store::LeShortPut(b.data() + at, static_cast<int16_t>(offset / kPage + 1));
  store::LeShortPut(b.data() + at + 2, static_cast<int16_t>(offset % kPage + 1));
}

}  // namespace

// Reads one element at *at for a caller that walks the bytes itself. *at moves on only when the
// element was read whole; after false it still points at the element's start, while *element may
// be partly filled.
bool RuleFileElementRead(const std::vector<uint8_t>& bytes, size_t* at, RuleFileElement* element,
                         bool marksHaveData) {
  Reader r(bytes);
  r.at = *at;
  *element = RuleFileElement{};
  if (!ElementFields(r, *element, marksHaveData)) return false;
  *at = r.at;
  return true;
}

// ---- bytes ---------------------------------------------------------------------

std::vector<uint8_t> RuleFileBytes(const RuleFileContent& content) {
  RuleFileContent c = content;  // the field lists take their records by reference
  Writer w;
  // Room for the header, filled in at the end: the block positions are known only once the blocks
  // have been written.
  w.b.assign(kHeaderBytes, 0);
  size_t at[kBlocks] = {};
  at[1] = w.Offset();
  w.Bytes(c.name, kRuleNameBytes);
  at[2] = w.Offset();
  int16_t n = static_cast<int16_t>(c.pieces.size());
  w.I16(n);
  for (EasyGradePiece& p : c.pieces) PieceFields(w, p);
  // The sum over all pieces goes before the single counts. RuleFileParse reads it only to step
  // over it and adds up the counts itself.
  int16_t total = 0;
  // One count per piece must follow, however many the content brought; missing ones become 0.
  c.elementCounts.resize(c.pieces.size(), 0);
  for (int16_t k : c.elementCounts) total = static_cast<int16_t>(total + k);
  w.I16(total);
  for (int16_t& k : c.elementCounts) w.I16(k);
  at[3] = w.Offset();
  int16_t m = static_cast<int16_t>(c.lines.size());
  w.I16(m);
  for (std::string& line : c.lines) {
    int16_t length = static_cast<int16_t>(line.size());
    w.I16(length);
    w.Text(line, length);
  }
  at[4] = w.Offset();
  BoxFields(w, c.viewBox);
  // The geometry block carries no element count of its own. The reader takes as many elements as
  // the piece block's counts add up to, so those counts must match the length of this list.
  for (RuleFileElement& e : c.elements) ElementFields(w, e);
  at[5] = w.Offset();
  int16_t k = static_cast<int16_t>(c.points.size());
  w.I16(k);
  for (EasyGradePoint& p : c.points) PointFields(w, p);
  at[6] = w.Offset();
  int16_t items = static_cast<int16_t>(c.items.size());
  w.I16(items);
  for (RuleFileItem& item : c.items) ItemFields(w, item);
  w.I16(c.sizeCount);
  w.I16(c.baseSize);
  for (int16_t& flag : c.sizeFlags) w.I16(flag);
  // The item count a second time, ahead of the values; RuleFileParse refuses a file in which the
  // two differ.
  w.I16(items);
  // One row of values per item, since the reader expects items times kRuleSizes floats. Rows that
  // were missing are written as zeros.
  c.values.resize(c.items.size());
  for (auto& row : c.values)
    for (float& v : row) w.F32(v);
  // Taken before the padding, so it marks the end of the data and not of the file.
  at[0] = w.Offset();
  store::LeShortPut(w.b.data(), c.version);
  // Position i lies at byte 2 + 4i of the header, behind the version: the rule lines, block 3, are
  // found through byte 14.
  for (int i = 0; i < kBlocks; ++i) PosPut(w.b, 2 + 4 * static_cast<size_t>(i), at[i]);
  // Rounds up to whole pages: 1300 bytes give (1300 + 511) / 512 = 3 pages, 1536 bytes. A length
  // that already is a multiple of 512 stays.
  w.b.resize((w.b.size() + kPage - 1) / kPage * kPage, 0);
  // The buffer is a member of the writer, not a local variable, so without the move it would be
  // copied.
  return std::move(w.b);
}

// Fills a content of its own and moves it to *content only when every test has passed; a refused
// file leaves the caller's content as it was. Each count is tested against its limit before it
// sizes a list.
std::string RuleFileParse(const std::vector<uint8_t>& bytes, RuleFileContent* content) {
  RuleFileContent c;
  Reader r(bytes);
  r.I16(c.version);
  int32_t at[kBlocks] = {};
  for (int i = 0; i < kBlocks; ++i) {
    int16_t page = 0, byte = 0;
    r.I16(page);
    r.I16(byte);
    if (r.failed) return "the file is shorter than its header";
    if (page < 1 || !Within(byte, 1, kPage)) return "a block position lies outside the file";
    at[i] = OffsetOf(page, byte);
    // The end position (index 0) is exempt: when the data fill the last page exactly it equals the
    // file's size. With 1024 bytes of data it is page 3, byte 1, offset 1024.
    if (i > 0 && static_cast<size_t>(at[i]) >= bytes.size())
      return "a block position lies past the end of the file";
  }
  // Jumps to a block and forgets an earlier failure, so a shortfall has to be tested before the
  // next Seek. Blocks are found by their header positions alone and need not touch one another.
  auto Seek = [&](int block) {
    r.at = static_cast<size_t>(at[block]);
    r.failed = false;
  };
  Seek(1);
  r.Bytes(c.name, kRuleNameBytes);

  Seek(2);
  int16_t n = 0, total = 0;
  r.I16(n);
  if (!Within(n, 0, kPiecesMax)) return "its piece count is out of range";
  c.pieces.resize(static_cast<size_t>(n));
  for (EasyGradePiece& p : c.pieces) PieceFields(r, p);
  r.I16(total);
  c.elementCounts.resize(static_cast<size_t>(n));
  int elementSum = 0;
  for (int16_t& k : c.elementCounts) {
    r.I16(k);
    // Refused before it is added: a negative count could otherwise cancel part of another piece's
    // and bring the sum below what the pieces claim.
    if (k < 0) return "a piece has a negative element count";
    elementSum += k;
  }
  // One test serves the whole block, pieces included, because a failed reader stays failed until
  // the next Seek.
  if (r.failed) return "the piece block runs past the end of the file";
  if (elementSum > kTemplateElementsMax) return "it holds more elements than can be loaded";
  // The file may fill the name field to its last byte; the forced NUL lets later code treat it as
  // a C string.
  for (EasyGradePiece& p : c.pieces) p.name[kPieceNameBytes - 1] = '\0';

  Seek(3);
  int16_t m = 0;
  r.I16(m);
  if (!Within(m, 0, kRuleLinesMax)) return "its rule-line count is out of range";
  c.lines.resize(static_cast<size_t>(m));
  for (std::string& line : c.lines) {
    int16_t length = 0;
    r.I16(length);
    if (!Within(length, 0, kRuleLineBytes)) return "a rule line is longer than 128 characters";
    r.Text(line, length);
  }
  if (r.failed) return "the rule lines run past the end of the file";

  Seek(4);
  BoxFields(r, c.viewBox);
  c.elements.resize(static_cast<size_t>(elementSum));
  for (RuleFileElement& e : c.elements)
    if (!ElementFields(r, e)) return "an element of its geometry is damaged or cut short";

  Seek(5);
  int16_t k = 0;
  r.I16(k);
  if (!Within(k, 0, kTemplatePointsMax)) return "its point count is out of range";
  c.points.resize(static_cast<size_t>(k));
  for (EasyGradePoint& p : c.points) PointFields(r, p);
  if (r.failed) return "the point block runs past the end of the file";

  Seek(6);
  int16_t items = 0;
  r.I16(items);
  if (!Within(items, 0, kItemsMax)) return "its item count is out of range";
  // With no items the rest of the block is not looked at, although RuleFileBytes writes sizes and
  // flags even then; the content keeps its initial values for them.
  if (items > 0) {
    c.items.resize(static_cast<size_t>(items));
    for (RuleFileItem& item : c.items) ItemFields(r, item);
    r.I16(c.sizeCount);
    r.I16(c.baseSize);
    for (int16_t& flag : c.sizeFlags) r.I16(flag);
    int16_t again = 0;
    r.I16(again);
    // After a short read `again` is still 0 and would give a misleading reason; that case is left
    // to the test at the end of the block.
    if (!r.failed && again != items) return "its two item counts differ";
    c.values.resize(static_cast<size_t>(items));
    for (auto& row : c.values)
      for (float& v : row) r.F32(v);
    if (r.failed) return "the measurement block runs past the end of the file";
  }
  *content = std::move(c);
  return "";
}

// ---- files ---------------------------------------------------------------------

std::string RuleFileBytesStore(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
  // The bytes go to a temporary path first, and the real path is touched only by the commit, after
  // a complete write. A full disk therefore costs the new file, not the one already saved.
  const std::string temporary = platform::WholeFileTemporary(nativePath);
  platform::FileHandle h = platform::kNoFileHandle;
  if (platform::FileOpenShared(temporary, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyReadWrite,
                               platform::FileDisposition::CreateAlways, &h) != 0)
    return "the file cannot be created";
  // A write can succeed and still store fewer bytes than asked, so the count is compared as well.
  size_t done = 0;
  const bool written =
      platform::FileWriteAt(h, 0, bytes.data(), bytes.size(), &done) == 0 && done == bytes.size();
  // The handle shuts out every other access, so it is closed before the temporary file is removed
  // or put in place.
  platform::FileCloseHandle(h);
  if (!written) {
    platform::FileRemove(temporary);
    return "the file cannot be written (is the disk full?)";
  }
  if (platform::WholeFileCommit(temporary, nativePath) != 0)
    return "the file cannot be put in place";
  return "";
}

std::string RuleFileBytesLoad(const std::string& nativePath, int64_t maxBytes,
                              std::vector<uint8_t>* bytes) {
  platform::FileHandle h = platform::kNoFileHandle;
  const int status = platform::FileOpenShared(nativePath, platform::FileAccess::Read,
                                              platform::FileShare::DenyNone,
                                              platform::FileDisposition::OpenExisting, &h);
  // Any failure to open gives this one word, which Read compares literally to stay silent. The
  // other reasons are phrases for the user, completing "cannot be read: ...".
  if (status != 0) return "missing";
  int64_t size = 0;
  std::string why;
  if (platform::FileSizeOf(h, &size) != 0) {
    why = "its size cannot be read";
  } else if (size > maxBytes) {
    // Tested before the buffer is sized, so an oversized file is neither given memory nor read.
    why = "it is longer than such a file can be";
  } else {
    bytes->assign(static_cast<size_t>(size), 0);
    size_t done = 0;
    if (platform::FileReadAt(h, 0, bytes->data(), bytes->size(), &done) != 0 ||
        done != bytes->size())
      why = "it cannot be read";
  }
  platform::FileCloseHandle(h);
  return why;
}

// ---- the current work as content ------------------------------------------------

std::vector<std::string> RuleLinesToWrite() {
  // An open editor is the source, because it may hold text the loaded lines do not have yet;
  // otherwise the loaded lines are taken.
  std::vector<std::string> lines;
  if (EasyGradeEditorField() != ui::Hwnd{}) {
    const int count = EasyGradeEditorLineCount();
    for (int i = 0; i < count; ++i) {
      std::string text;
      EasyGradeEditorLineGet(i, text);
      lines.push_back(text);
    }
  } else {
    for (const auto& slot : EasyGradeStateGet().ruleLines) {
      // The first empty slot ends the list, which is why RuleFileContentAdd stores an empty line
      // as one blank: as a bare NUL it would hide all lines after it.
      if (slot[0] == '\0') break;
      lines.emplace_back(slot.data(), strnlen(slot.data(), kRuleLineBytes));
    }
  }
  // Only the last line is looked at, and only once: a last line "ab" is dropped, "abc" stays, and
  // a short line further up is kept.
  if (!lines.empty() && lines.back().size() < 3) lines.pop_back();
  return lines;
}

namespace {

// The count is clamped before it indexes the sheet's tables. Names and tags are copied at full
// field width, since they need not end in a NUL.
void CheckSheetItemsTo(RuleFileContent& c) {
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  const int n = std::clamp<int>(t.itemCount, 0, kItemsMax);
  for (int i = 0; i < n; ++i) {
    RuleFileItem item;
    std::memcpy(item.name, t.names[i], kRuleItemNameBytes);
    std::memcpy(item.tag, t.tags[i], kRuleItemTagBytes);
    item.pitchBase = t.pitchBases[i];
    item.pitchStep = t.pitchSteps[i];
    c.items.push_back(item);
    std::array<float, kRuleSizes> row{};
    std::copy(t.values[i], t.values[i] + kRuleSizes, row.begin());
    c.values.push_back(row);
  }
  std::copy(t.sizeFlags, t.sizeFlags + kRuleSizes, c.sizeFlags.begin());
}

// Returns an element in every case, even for a number that cannot be read: RuleFileContentOfWork
// counts one per link, and the file's counts must match its elements.
RuleFileElement ElementOfWork(int16_t number) {
  RuleFileElement e;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (!store::WorkFileIsOpen(1) ||
      store::ElementGet(1, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0)
    return e;  // a kind of its own alone: read back as nothing
  e.kind = kind;
  switch (kind) {
    case store::kKindLine: e.rec.assign(sc.rec, sc.rec + 4); break;
    case store::kKindArc: e.rec.assign(sc.rec, sc.rec + 5); break;
    case store::kKindCurve: {
      // At least 1, because ElementFields refuses a curve without points and the saved file could
      // not be read again.
      int16_t count = std::clamp<int16_t>(sc.aux[0], 1, store::kCurveMaxPoints);
      auto* points = reinterpret_cast<geometry::PointF*>(sc.rec);
      // Evened out, so that the template keeps the curve's shape when fitted.
      geometry::CurvePointsResample(points, count, store::kCurveMaxPoints + 1);
      e.counts[0] = count;
      e.rec.assign(sc.rec, sc.rec + 2 * count + 2);
      break;
    }
    case store::kKindNotchMark:
    case store::kKindCompositeMark: e.rec.assign(sc.rec, sc.rec + kMarkBytes / 4); break;
    case store::kKindText: {
      std::copy(sc.aux, sc.aux + 5, e.counts.begin());
      // Kept to the range ElementFields accepts, and done before the next line uses it as the
      // number of bytes to copy. The characters start right behind the five shorts.
      e.counts[4] = std::clamp<int16_t>(e.counts[4], 0, kTextMax);
      e.text.assign(reinterpret_cast<const char*>(sc.aux + 5), static_cast<size_t>(e.counts[4]));
      e.rec.assign(sc.rec, sc.rec + kTextPlacementFloats);
      break;
    }
    default: break;
  }
  return e;
}

}  // namespace

// Gathers the work for writing, but is not without effect on it: the state's base size is set from
// the current drawing attributes on the way.
RuleFileContent RuleFileContentOfWork(const std::string& nameBlock, bool dropChecks) {
  EasyGradeState& s = EasyGradeStateGet();
  RuleFileContent c;
  std::memcpy(c.name, nameBlock.data(), std::min<size_t>(nameBlock.size(), kRuleNameBytes));
  c.pieces = s.pieces;
  c.viewBox = EasyGradeBox{kEmptyLow, kEmptyLow, -kEmptyLow, -kEmptyLow};
  // A frame's corners may come in either order, so both x and both y enter each minimum and
  // maximum. Frames (0, 0)-(10, 5) and (20, -3)-(8, 4) give the box (0, -3)-(20, 5).
  for (const EasyGradePiece& p : s.pieces) {
    c.viewBox.x1 = std::min({c.viewBox.x1, p.frame.x1, p.frame.x2});
    c.viewBox.y1 = std::min({c.viewBox.y1, p.frame.y1, p.frame.y2});
    c.viewBox.x2 = std::max({c.viewBox.x2, p.frame.x1, p.frame.x2});
    c.viewBox.y2 = std::max({c.viewBox.y2, p.frame.y1, p.frame.y2});
  }
  // The file stores no piece number with an element, only a count per piece, so the elements must
  // be written grouped in piece order. Pieces count from 1 in the links; a link to a number
  // outside the list is not written.
  for (size_t p = 1; p <= s.pieces.size(); ++p) {
    int16_t count = 0;
    for (const EasyGradeLink& link : s.links) {
      if (link.piece != static_cast<int16_t>(p)) continue;
      c.elements.push_back(ElementOfWork(link.element));
      ++count;
    }
    c.elementCounts.push_back(count);
  }
  // Reading a "$" file puts a check(1) and check(0) pair around its lines. Were those lines
  // written back, each round of saving and reading would add another pair. The test is
  // case-sensitive and looks at the first five characters only.
  for (const std::string& line : RuleLinesToWrite())
    if (!dropChecks || line.compare(0, 5, "check") != 0) c.lines.push_back(line);
  c.points.assign(s.points.begin(),
                  s.points.begin() + std::min<size_t>(s.points.size(), s.storedCount));
  s.baseSize = store::DrawAttrsCurrent().size;
  c.baseSize = s.baseSize;
  CheckSheetItemsTo(c);
  return c;
}

// ---- adding what a file brought ---------------------------------------------------

namespace {

// Tags are compared without regard to case and at most to the width of the field, as a full one
// has no NUL. "B" equals "b", but "B" does not equal "B1".
bool TagsEqual(const char* a, const char* b) {
  const size_t la = strnlen(a, kRuleItemTagBytes), lb = strnlen(b, kRuleItemTagBytes);
  if (la != lb) return false;
  for (size_t i = 0; i < la; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The two end points of a file element as the reader pairs them with
// points; false for a kind without data.
bool FileElementEnds(const RuleFileElement& e, geometry::PointF ends[2]) {
  // Indexes the record without checks, so HasData must have accepted the element first, as
  // TemplateElementAdd sees to.
  switch (e.kind) {
    case store::kKindNotchMark:
    case store::kKindCompositeMark:
      ends[0] = {e.rec[0], e.rec[1]};
      ends[1] = {e.rec[2], e.rec[3]};
      return true;
    // A text has a single position, used for both ends, so both are paired with the same point.
    case store::kKindText: ends[0] = ends[1] = {e.rec[0], e.rec[1]}; return true;
    case store::kKindCurve:
      // An untrimmed curve starts and ends on its first and last
      // through-point; only a trimmed one is expanded to find its ends.
      if (std::fabs(e.rec[2 * e.counts[0]]) < kWholeCurve &&
          std::fabs(e.rec[2 * e.counts[0] + 1]) < kWholeCurve) {
        // With 3 points the record holds x, y pairs in [0] to [5] and the trim pair in [6] and
        // [7]; the last point is then at [4] and [5].
        ends[0] = {e.rec[0], e.rec[1]};
        ends[1] = {e.rec[2 * e.counts[0] - 2], e.rec[2 * e.counts[0] - 1]};
        return true;
      }
      return EasyGradeElementEnds(e.kind, e.rec.data(), e.counts.data(), ends);
    case store::kKindLine:
    case store::kKindArc: return EasyGradeElementEnds(e.kind, e.rec.data(), e.counts.data(), ends);
    default: return false;
  }
}

store::ValueHandle GradedValueOf(const RuleFileElement& e) {
  int16_t kind = static_cast<int16_t>(e.kind + grading::kGradedKindOffset);
  // The graded record reads a few more floats than some kinds carry (a
  // line's fifth): those are zero.
  constexpr size_t kPadded = 16;
  std::array<float, 2 * kCurveFileMax + 2> geometry;
  const size_t n = std::min(e.rec.size(), geometry.size());
  std::copy(e.rec.begin(), e.rec.begin() + static_cast<std::ptrdiff_t>(n), geometry.begin());
  // The array is not initialised, so the floats behind the record are cleared up to the sixteenth:
  // a line with 4 floats gets twelve zeros, while a curve of 10 points has 22 and nothing is
  // filled.
  std::fill(geometry.begin() + static_cast<std::ptrdiff_t>(n),
            geometry.begin() + static_cast<std::ptrdiff_t>(std::max(n, kPadded)), 0.0f);
  // Five shorts and the text behind them: (255 + 2) / 2 = 128 shorts are 256 bytes, so the longest
  // text still has a zero byte after it.
  std::array<int16_t, 5 + (kTextMax + 2) / 2> counts{};
  std::copy(e.counts.begin(), e.counts.end(), counts.begin());
  if (e.kind == store::kKindText) {
    kind = grading::kGradedTextKind;
    std::memcpy(counts.data() + 5, e.text.data(), std::min<size_t>(e.text.size(), kTextMax));
  }
  store::ValueHandle value;
  grading::GradedValueRecordIo(grading::kGradedAppend, value, kind, geometry.data(), counts.data());
  return value;
}

// Returns the number of slots when none is empty, which makes the room test in RuleFileContentAdd
// refuse any further line.
int FirstEmptyLine() {
  const auto& lines = EasyGradeStateGet().ruleLines;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i][0] == '\0') return static_cast<int>(i);
  return static_cast<int>(lines.size());
}

}  // namespace

// Gives each newly added element the numbers of the points at its two ends. Elements and points
// must both have been appended already, and `ends` must hold one entry per element from
// firstElement on, in the same order.
void TemplateEndsPair(size_t firstElement, size_t firstPoint,
                      const std::vector<std::array<geometry::PointF, 2>>& ends) {
  EasyGradeState& s = EasyGradeStateGet();
  const float limit = kEndMatchFactor * store::UnitScale();
  // Written as a negation so that a limit that is not a number also ends here; the division below
  // needs a positive one.
  if (!(limit > 0) || firstPoint >= s.templatePoints.size()) return;
  // The file's points sorted by cell of the limit's size (column, then row):
  // an end finds the points closer than the limit in the three columns
  // around its own, three rows each, and of them the first in file order,
  // as a walk over every point would.
  const double inverse = 1.0 / limit;
  // Squares are compared to spare the root. The test is strict: a point exactly at the limit does
  // not match.
  const float limitSquared = limit * limit;
  // Coordinates far outside any drawing (a damaged file's) share the edge
  // cells; the distance test below still decides, and the cell arithmetic
  // (a neighbour is one cell away) never leaves the integer range.
  auto Cell = [inverse](double v) {
    // Rounds down, not towards zero: with a limit of 0.05, 0.12 falls into cell 2 and -0.01 into
    // cell -1. Truncation would make cell 0 twice as wide as the others.
    return static_cast<int64_t>(std::clamp(std::floor(v * inverse), -1e15, 1e15));
  };
  struct Entry {
    int64_t column, row;
    uint32_t point;
    bool operator<(const Entry& o) const {
      return column != o.column ? column < o.column : row != o.row ? row < o.row : point < o.point;
    }
  };
  std::vector<Entry> sorted;
  sorted.reserve(s.templatePoints.size() - firstPoint);
  for (size_t p = firstPoint; p < s.templatePoints.size(); ++p) {
    const EasyGradePoint& q = s.templatePoints[p];
    // A coordinate that is not a number passes through the clamp unchanged and has no integer
    // cell, so such points are left out and match nothing.
    if (std::isfinite(q.x) && std::isfinite(q.y))
      sorted.push_back({Cell(q.x), Cell(q.y), static_cast<uint32_t>(p)});
  }
  std::sort(sorted.begin(), sorted.end());
  // Where each column begins, so that one search finds the three columns.
  std::vector<int64_t> columns;
  std::vector<size_t> columnStart;
  for (size_t k = 0; k < sorted.size(); ++k)
    if (k == 0 || sorted[k].column != sorted[k - 1].column) {
      columns.push_back(sorted[k].column);
      columnStart.push_back(k);
    }
  // A closing entry, so that columnStart[c + 1] is also valid for the last column.
  columnStart.push_back(sorted.size());
  for (size_t i = firstElement; i < s.templateElements.size(); ++i) {
    EasyGradeState::TemplateElement& t = s.templateElements[i];
    for (int end = 0; end < 2; ++end) {
      const geometry::PointF at = ends[i - firstElement][static_cast<size_t>(end)];
      if (!std::isfinite(at.x) || !std::isfinite(at.y)) continue;
      const int64_t column = Cell(at.x), row = Cell(at.y);
      size_t found = SIZE_MAX;
      // Columns without points are absent from the list, so the search finds the first one at or
      // after column - 1, and the loop visits between none and three.
      size_t c = static_cast<size_t>(std::lower_bound(columns.begin(), columns.end(), column - 1) -
                                     columns.begin());
      for (; c < columns.size() && columns[c] <= column + 1; ++c) {
        for (size_t k = columnStart[c]; k < columnStart[c + 1]; ++k) {
          const Entry& entry = sorted[k];
          // Within a column the entries ascend by row: those too low are skipped, and the first
          // one too high ends the column.
          if (entry.row < row - 1) continue;
          if (entry.row > row + 1) break;
          // Keeps the lowest point number: a later point cannot replace an earlier match, so its
          // distance need not be computed.
          if (entry.point >= found) continue;
          const EasyGradePoint& q = s.templatePoints[entry.point];
          const float dx = q.x - at.x, dy = q.y - at.y;
          if (dx * dx + dy * dy < limitSquared) found = entry.point;
        }
      }
      if (found == SIZE_MAX) continue;
      (end == 0 ? t.start : t.end) = static_cast<int16_t>(found + 1);
      // The point's piece must already be counted over all loaded pieces, as RuleFileContentAdd
      // leaves it. The end is handled after the start, so when both match, the end point's piece
      // stands.
      t.piece = s.templatePoints[found].piece;
    }
  }
}

// Adds one range per piece, even for a piece that brings no usable element. The returned ends
// cover only the elements really added, which keeps them in step with templateElements as
// TemplateEndsPair needs.
std::vector<std::array<geometry::PointF, 2>> TemplateRangesAdd(
    const std::vector<RuleFileElement>& elements, const std::vector<int16_t>& counts,
    const EasyGradeBox& viewBox) {
  EasyGradeState& s = EasyGradeStateGet();
  std::vector<std::array<geometry::PointF, 2>> ends;
  size_t e = 0;
  for (const int16_t count : counts) {
    EasyGradeState::TemplateRange range;
    // The number, from 1, of the next element to be added. With 10 elements loaded and counts 3
    // and 2, where one of the first three has no data, the ranges are first 11, count 2 and first
    // 13, count 2.
    range.first = static_cast<int16_t>(s.templateElements.size() + 1);
    range.source = viewBox;
    range.ruleFile = s.ruleFileNumber;
    // `e` moves on over a skipped element too, so the next piece still begins with its own. The
    // second test stops counts that claim more elements than the list holds.
    for (int16_t j = 0; j < count && e < elements.size(); ++j, ++e) {
      geometry::PointF pair[2];
      if (!TemplateElementAdd(elements[e], pair)) continue;
      ends.push_back({pair[0], pair[1]});
      ++range.count;
    }
    // The two lists run in parallel, one flag per range, and must grow together.
    s.templateRanges.push_back(range);
    s.templateShown.push_back(0);
  }
  return ends;
}

// Nothing is added unless both ends could be found, so false leaves the state unchanged. The
// caller has to see to the limit on elements; it is not tested here.
bool TemplateElementAdd(const RuleFileElement& element, geometry::PointF ends[2]) {
  // A kind without data has no ends and nothing to draw: left out.
  if (!HasData(element) || !FileElementEnds(element, ends)) return false;
  EasyGradeState& s = EasyGradeStateGet();
  EasyGradeState::TemplateElement t;
  t.value = GradedValueOf(element);
  t.ordinal = static_cast<int16_t>(s.templateElements.size() + 1);
  s.templateElements.push_back(t);
  return true;
}

// Everything that can refuse the file is tested before the loaded rules are changed, so a return
// of 1 leaves them as they were. Any new test belongs above the title, the first thing written.
int16_t RuleFileContentAdd(const RuleFileContent& c, bool checkWrap, RuleFileCounts* counts) {
  EasyGradeState& s = EasyGradeStateGet();
  // The lines first, on a scratch list: renaming may refuse them.
  std::vector<std::string> lines;
  if (!c.lines.empty()) {
    // The two added lines need room as well: ten lines of a work file take twelve slots.
    if (checkWrap) lines.emplace_back("check(1)");
    for (const std::string& line : c.lines) lines.push_back(line.empty() ? " " : line);
    if (checkWrap) lines.emplace_back("check(0)");
  }
  // Renumbering works on a copy of the counter, which is stored only once the lines are in place;
  // a refusal later on uses up no numbers.
  int16_t renamed = s.auxRenamed;
  if (EasyGradePointNamesRenumberLines(lines, &renamed) != 0) return 1;
  const int firstLine = FirstEmptyLine();
  if (c.pieces.size() + s.templatePieces.size() > static_cast<size_t>(kPiecesMax) ||
      c.elements.size() + s.templateElements.size() > static_cast<size_t>(kTemplateElementsMax) ||
      c.points.size() + s.templatePoints.size() > static_cast<size_t>(kTemplatePointsMax) ||
      firstLine + lines.size() > s.ruleLines.size())
    return 1;
  // Items: the merged count must fit before anything is added.
  grading::CheckSheetTable& sheet = grading::CheckSheet(grading::kEasyOrderSheet);
  grading::CheckSheetTable& mirror = EasyGradeMirror();
  int itemCount = std::clamp<int>(sheet.itemCount, 0, kItemsMax);
  {
    // Counts the tags that are new both to the sheet and within the file. With "B" and "W" loaded,
    // a file with "w", "H" and "h" adds one: "w" is known and "h" repeats "H".
    int added = 0;
    for (size_t m = 0; m < c.items.size(); ++m) {
      bool found = false;
      for (int i = 0; i < itemCount && !found; ++i)
        found = TagsEqual(sheet.tags[i], c.items[m].tag);
      for (size_t j = 0; j < m && !found; ++j) found = TagsEqual(c.items[j].tag, c.items[m].tag);
      if (!found) ++added;
    }
    if (itemCount + added > kItemsMax) return 1;
  }
  if (c.name[0] != '\0') {
    // The title field is filled with blanks first, so that nothing of a longer earlier title
    // remains behind a shorter one.
    std::memset(sheet.title, ' ', grading::kCheckTitleBytes);
    std::memcpy(sheet.title, c.name, strnlen(c.name, grading::kCheckTitleBytes));
    std::memcpy(mirror.title, sheet.title, grading::kCheckTitleBytes);
  }
  // Taken before the file's pieces are appended, as it shifts the piece numbers of its points:
  // with 4 pieces loaded, the file's piece 1 becomes 5.
  const int16_t base = static_cast<int16_t>(s.templatePieces.size());
  s.templatePieces.insert(s.templatePieces.end(), c.pieces.begin(), c.pieces.end());
  for (size_t i = 0; i < lines.size(); ++i) {
    auto& slot = s.ruleLines[static_cast<size_t>(firstLine) + i];
    // Clears the whole slot, so a shorter line is closed by NULs and nothing older shows behind
    // it.
    slot.fill('\0');
    std::memcpy(slot.data(), lines[i].data(), std::min<size_t>(lines[i].size(), kRuleLineBytes));
  }
  s.auxRenamed = renamed;
  if (!lines.empty()) EasyGradeEditorRefresh();
  // Geometry.
  const size_t firstElement = s.templateElements.size();
  const std::vector<std::array<geometry::PointF, 2>> ends =
      TemplateRangesAdd(c.elements, c.elementCounts, c.viewBox);
  s.ruleViewBox = c.viewBox;
  // Points, and the elements' ends paired with them.
  const size_t firstPoint = s.templatePoints.size();
  for (EasyGradePoint p : c.points) {
    p.piece = static_cast<int16_t>(p.piece + base);
    s.templatePoints.push_back(p);
  }
  TemplateEndsPair(firstElement, firstPoint, ends);
  // Measurements.
  if (!c.items.empty()) {
    // A base size outside 1 to kRuleSizes is ignored and the earlier one kept.
    if (c.baseSize >= 1 && c.baseSize <= kRuleSizes) s.fileBaseSize = c.baseSize;
    std::copy(c.sizeFlags.begin(), c.sizeFlags.end(), sheet.sizeFlags);
    std::copy(c.sizeFlags.begin(), c.sizeFlags.end(), mirror.sizeFlags);
    for (size_t m = 0; m < c.items.size(); ++m) {
      const RuleFileItem& item = c.items[m];
      int match = -1;
      // itemCount grows as items are added, so a tag that repeats within the file finds the row
      // its first occurrence was given. This agrees with the count made before anything was
      // changed.
      for (int i = 0; i < itemCount; ++i)
        if (TagsEqual(sheet.tags[i], item.tag)) match = i;
      // The row is looked up in the sheet alone and used for both tables, so the two must keep
      // their items in the same order.
      for (grading::CheckSheetTable* t : {&sheet, &mirror}) {
        const int row = match >= 0 ? match : itemCount;
        std::memcpy(t->names[row], item.name, kRuleItemNameBytes);
        std::memcpy(t->tags[row], item.tag, kRuleItemTagBytes);
        // A known item takes over the file's name and the spelling of its tag, but keeps the
        // pitches and values already in the table. Only a new item gets the file's.
        if (match >= 0) continue;
        t->kinds[row] = 0;
        t->computeFlags[row] = 1;
        t->pitchBases[row] = item.pitchBase;
        t->pitchSteps[row] = item.pitchStep;
        std::copy(c.values[m].begin(), c.values[m].end(), t->values[row]);
      }
      if (match < 0) ++itemCount;
    }
    sheet.itemCount = mirror.itemCount = static_cast<int16_t>(itemCount);
    if (sheet.sizeCount == 0) sheet.sizeCount = mirror.sizeCount = kRuleSizes;
  }
  EasyGradeVariablesFromItems();
  EasyGradeTableRefresh();
  // Elements are those really added, without the ones that had no data. Lines include the check
  // pair, and items include those merged into rows that were already there.
  if (counts != nullptr)
    *counts = RuleFileCounts{static_cast<int>(c.pieces.size()),
                             static_cast<int>(s.templateElements.size() - firstElement),
                             static_cast<int>(c.points.size()), static_cast<int>(lines.size()),
                             static_cast<int>(c.items.size())};
  return 0;
}

// ---- the rule folder -----------------------------------------------------------------

namespace {
constexpr int kOldFolderBytes = 80;
constexpr int kFolderBytes = 128;

std::string SettingsFile(const char* name, const char* extension) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, extension, path);
  return platform::NativePath(path);
}

// The field may fill its width without a NUL or be padded with blanks; either way the bare folder
// name results.
std::string FolderField(const uint8_t* field, size_t width) {
  std::string folder(reinterpret_cast<const char*>(field),
                     strnlen(reinterpret_cast<const char*>(field), width));
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  return folder;
}
}  // namespace

std::string RuleWorkFolder() {
  const files::FolderPair& remembered = files::WorkFolderRemembered();
  const std::string folder(remembered.folder, strnlen(remembered.folder, sizeof remembered.folder));
  return folder.empty() ? files::WorkFolder() : folder;
}

// The size of the settings file tells its layout: 82 bytes hold an 80-byte folder, 128 bytes a
// folder alone, 130 bytes a folder and the number for *first. For any other size, or an unreadable
// file, the folder is "" and *first is 1.
std::string RuleFolderRead(int16_t* first) {
  if (first != nullptr) *first = 1;
  std::vector<uint8_t> bytes;
  if (!RuleFileBytesLoad(SettingsFile("$rulesv", ".par"), kFolderBytes + 2, &bytes).empty())
    return "";
  if (bytes.size() == kOldFolderBytes + 2) return FolderField(bytes.data(), kOldFolderBytes);
  if (bytes.size() != kFolderBytes && bytes.size() != kFolderBytes + 2) return "";
  if (first != nullptr && bytes.size() == kFolderBytes + 2)
    *first = std::max<int16_t>(1, store::LeShortGet(bytes.data() + kFolderBytes));
  return FolderField(bytes.data(), kFolderBytes);
}

// With `first` at 0 or below the number is left out and the file is 128 bytes long, which
// RuleFolderRead answers with 1.
int16_t RuleFolderWrite(const std::string& folder, int16_t first) {
  std::vector<uint8_t> bytes(kFolderBytes + (first > 0 ? 2 : 0), 0);
  // At most 127 bytes are copied, so the zeroed field keeps a closing NUL.
  std::memcpy(bytes.data(), folder.data(), std::min<size_t>(folder.size(), kFolderBytes - 1));
  if (first > 0) store::LeShortPut(bytes.data() + kFolderBytes, first);
  return RuleFileBytesStore(SettingsFile("$rulesv", ".par"), bytes).empty() ? 0 : 1;
}

// ---- the operation ----------------------------------------------------------------

namespace {

std::string gCreated;  // the program path whose next write asks nothing

// A null or empty folder becomes one blank. Announcing a file and writing it both build the path
// here, so that the comparison with gCreated holds.
std::string ProgramPath(const char* folder, const char* name) {
  return files::FilePathMake(folder != nullptr && folder[0] != '\0' ? folder : " ",
                             name != nullptr ? name : "", ".eru");
}

void Refused(const std::string& path, const std::string& why) {
  char text[600];
  std::snprintf(text, sizeof text, "The rule file %s cannot be read: %s.", path.c_str(),
                why.c_str());
  store::Input().MessageBoxShow(text, "Easy order", ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void NotWritten(const std::string& path, const std::string& why) {
  char text[600];
  std::snprintf(text, sizeof text, "The rule file %s was not saved: %s.", path.c_str(),
                why.c_str());
  store::Input().MessageBoxShow(text, "Easy order", ui::MB_OK | ui::MB_ICONSTOP);
}

// A file that cannot be opened returns 1 without a message; the other failures are told to the
// user. The state's file name changes only after the content was taken.
int16_t Read(const std::string& path, const char* name, RuleFileCounts* counts) {
  std::vector<uint8_t> bytes;
  const std::string why = RuleFileBytesLoad(platform::NativePath(path), kRuleFileBytesMax, &bytes);
  if (why == "missing") return 1;
  RuleFileContent content;
  // Bytes that could not be loaded are not parsed; the loader's reason is passed on instead.
  const std::string damage = why.empty() ? RuleFileParse(bytes, &content) : why;
  if (!damage.empty()) {
    Refused(path, damage);
    return 1;
  }
  EasyGradeState& s = EasyGradeStateGet();
  // A work file ("$...") brings lines that are checked as they run.
  const bool wrap = name[0] == '$';
  if (RuleFileContentAdd(content, wrap, counts) != 0) {
    Refused(path,
            "the loaded rules cannot take it (too many pieces, elements, points, lines, "
            "items, or point names)");
    return 1;
  }
  s.ruleFileName = name;
  return 0;
}

int16_t Write(const std::string& path, const char* name, const std::string& nameBlock) {
  const RuleFileContent content = RuleFileContentOfWork(nameBlock, true);
  const std::string why = RuleFileBytesStore(platform::NativePath(path), RuleFileBytes(content));
  if (!why.empty()) {
    NotWritten(path, why);
    return 1;
  }
  EasyGradeState& s = EasyGradeStateGet();
  s.ruleFileName = name;
  s.ruleViewBox = content.viewBox;
  // True without any piece, or when at least one piece has no elements. The message comes after
  // the file has been saved and does not change the result.
  bool empty = s.pieces.empty();
  for (int16_t count : content.elementCounts) empty = empty || count == 0;
  if (empty) EasyGradeMessageBox("egtabla1", 1, 2, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  return 0;
}

}  // namespace

void EasyGradeRuleFileCreated(const char* folder, const char* name) {
  gCreated = ProgramPath(folder, name);
}

int16_t EasyGradeRuleFileIo(int16_t mode, const char* folder, const char* name,
                            RuleFileCounts* counts) {
  if (name == nullptr) return 1;
  const std::string path = ProgramPath(folder, name);
  if (mode == kRuleFileRead) return Read(path, name, counts);
  if (mode != kRuleFileWrite) return 1;
  // The exemption from asking lasts for one write: it is cleared here whatever the path, so a
  // write to another file or a cancelled one uses it up too. Reading leaves it alone.
  const bool asked = gCreated != path;
  gCreated.clear();
  if (asked &&
      files::FileMissingCheck(folder != nullptr && folder[0] != '\0' ? folder : " ", name,
                              ".eru") == 0 &&
      EasyGradeMessageBox("egtabl1", 1, 2, ui::MB_OKCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDOK)
    return 1;
  // The bare name serves both as the remembered file name and as the name block in the file.
  return Write(path, name, name);
}

// Unlike Write it asks nothing and leaves the remembered file name and view box alone, so the
// user's own rule file stays the current one. The name block gets the full path instead of the
// name.
int16_t EasyGradeSnapshotWrite(const char* name) {
  if (name == nullptr) return 1;
  const std::string folder = files::WorkFolder();
  const std::string path = ProgramPath(folder.empty() ? " " : folder.c_str(), name);
  const RuleFileContent content = RuleFileContentOfWork(path, true);
  const std::string why = RuleFileBytesStore(platform::NativePath(path), RuleFileBytes(content));
  if (!why.empty()) {
    NotWritten(path, why);
    return 1;
  }
  return 0;
}

}  // namespace easyorder
