// The geometry the AAMA and TIIP imports share; see the header.
#include "exchange/import_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "exchange/block_import.h"
#include "exchange/exchange_state.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "platform/files.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

// Outline points are gathered in one shared table, which can be parked in this scratch file and
// loaded back by slot number. The splitting functions then read the records through the table's
// cursor, in step with a separate array of coordinates. They make lines, curves and notch marks
// from them and list those, so that DxfCreatedTransform can mirror the listed ones afterwards.
// DxfUnitScaleSet has to run before points are placed, since it sets the scale and each block's
// box and offset.
constexpr char kPointFile[] = "INPORT.TMP";
// Points closer than this are one point (cm).
constexpr float kSamePoint = 0.0001f;
// The nearest point is looked for within this distance.
constexpr float kNearestReach = 9999.0f;
// A turn above this keeps a plain corner a corner (degrees).
constexpr float kCornerTurnDegrees = 20.0f;
// A point this close to the line of its neighbours lies on it (cm, times the
// unit factor).
constexpr float kOnLine = 0.005f;
// Curve thinning: the first tolerance and its raise per attempt (cm, times
// the unit factor), and the raises before the chord limit is dropped.
constexpr float kThinTolerance = 0.005f;
// With a unit factor of 1, the attempts under the chord limit run from 0.005 up to 1.004. The
// thousandth raise then drops the limit and starts again at 0.005.
constexpr float kThinRaise = 0.001f;
constexpr int kThinRaisesMax = 1000;
// Layout of the pieces: gap and row width in drawing units.
constexpr float kLayoutGap = 15.0f;
// A row is closed by the piece that passes this width, so a row may end beyond it by part of that
// piece.
constexpr float kLayoutRow = 300.0f;
// Element colours of what the import makes.
constexpr int16_t kColourReference = 4;
constexpr int16_t kColourPiece = kDxfPieceColour;
// Owner code of an imported notch mark.
constexpr int16_t kOwnerImportNotch = 33;

// PointAppend keeps records, search and count in step. The cursor counts from 0, while the
// functions below hand out point numbers that count from 1. A slot in the file holds the records
// alone, without count or search.
struct PointTable {
  std::array<DxfPointRecord, kDxfPointMax> records{};
  std::vector<PointF> search;  // the same points as plain pairs, for the nearest point
  int16_t count = 0;
  int16_t cursor = 0;
  bool fullTold = false;  // "di_papnt1" shown for this table
  platform::FileHandle file = platform::kNoFileHandle;
};
// There is a single table for the whole import, so whoever reads it must know where the cursor
// stands. DxfPolylineStore and DxfCurveSplit both expect it on the first record of the outline
// they are given.
PointTable g_points;

struct CreatedList {
  std::vector<int16_t> numbers;
};
CreatedList g_created;

// One layout serves both directions: the writer and the reader pass through the same offsets, so
// encode and decode cannot drift apart. The two shorts fill bytes 0 to 3, five floats 4 to 23, a
// short 24 and 25, and the label follows.
template <typename Io, typename R>
void PointFields(Io&& io, R& r) {
  io.Short(0, r.kind);
  io.Short(2, r.notch);
  io.Float(4, r.x);
  io.Float(8, r.y);
  io.Float(12, r.angle);
  io.Float(16, r.length);
  io.Float(20, r.width);
  io.Short(24, r.fifth);
  io.Bytes(26, r.label, sizeof r.label);
}

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Distance of p from the line through a and b (a and b apart).
float LineDistance(PointF p, PointF a, PointF b) {
  // The cross product divided by the length gives the distance to the endless line, not to the
  // segment. For p (1,1), a (0,0) and b (2,0) it is |1*0 - 1*2| / 2 = 1. If a and b coincide there
  // is no line, and the distance to a is returned.
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float length = std::hypot(dx, dy);
  if (length < kSamePoint) return Distance(p, a);
  return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / length;
}

// The flag holds the message back after its first showing until kPointsEmpty clears it, so a long
// outline does not raise one box per surplus point.
void PointsFullTell() {
  if (g_points.fullTold) return;
  g_points.fullTold = true;
  ui::MessageBoxShow(store::ScreenWindow(), ExchangeText("di_papnt1"), "",
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// Returns the number of the new point counted from 1, or kPointsFull with the table unchanged.
int16_t PointAppend(const DxfPointRecord& record) {
  PointTable& t = g_points;
  if (t.count >= kDxfPointMax) {
    PointsFullTell();
    return kPointsFull;
  }
  t.records[static_cast<size_t>(t.count)] = record;
  t.search.push_back({record.x, record.y});
  return ++t.count;
}

// The index counts from 0 and must already be checked by the caller. Notch, angle and length are
// kept or replaced together, governed by the notch argument alone, whereas fifth is overwritten on
// every call.
void PointMarkAt(int index, int16_t kind, int16_t notch, float length, float angle, int16_t fifth) {
  DxfPointRecord& p = g_points.records[static_cast<size_t>(index)];
  if (kind != kDxfKeep) p.kind = kind;
  if (notch != kDxfKeep) {
    p.notch = notch;
    p.angle = angle;
    p.length = length;
  }
  p.fifth = fifth;
}

int16_t TableFileIo(bool write, int16_t n) {
  PointTable& t = g_points;
  if (t.file == platform::kNoFileHandle || n < 0) return kPointsFailed;
  std::vector<uint8_t> bytes(static_cast<size_t>(kDxfPointTableBytes));
  // Widened before the multiplication, so that a high slot number does not overflow the byte
  // offset.
  const int64_t at = int64_t{n} * kDxfPointTableBytes;
  size_t done = 0;
  if (write) {
    // Unused records are written too. All slots thereby have the same length and slot n can be
    // found by multiplication.
    for (int i = 0; i < kDxfPointMax; ++i)
      DxfPointRecordEncode(t.records[static_cast<size_t>(i)],
                           bytes.data() + static_cast<ptrdiff_t>(i) * kDxfPointRecordBytes);
    if (platform::FileWriteAt(t.file, at, bytes.data(), bytes.size(), &done) != 0 ||
        done != bytes.size())
      return kPointsFailed;
    return 0;
  }
  // A failed or short read leaves before decoding starts, so the records in memory stay as they
  // were.
  if (platform::FileReadAt(t.file, at, bytes.data(), bytes.size(), &done) != 0 ||
      done != bytes.size())
    return kPointsFailed;
  for (int i = 0; i < kDxfPointMax; ++i)
    t.records[static_cast<size_t>(i)] =
        DxfPointRecordDecode(bytes.data() + static_cast<ptrdiff_t>(i) * kDxfPointRecordBytes);
  // Reading starts over at the first record of the loaded table.
  t.cursor = 0;
  return 0;
}

// Returns the element's number in work file 1, or 0 when the store refused it. Callers use 0 as
// the sign that nothing was made.
int16_t ElementMake(int16_t kind, const int16_t* attrs, float* rec, int16_t* aux) {
  int16_t made = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &made) != 0) return 0;
  return made;
}

void Listed(int16_t element) {
  if (element != 0) DxfCreatedElements(kCreatedAdd, element);
}

// A curve element through the thinned points of a run.
void CurveMake(int16_t size, const PointF* points, int n, int16_t lineType) {
  PointF through[kDxfNotchEntryMax] = {};
  int count = 0;
  DxfCurveThin(points, n, through, &count);
  float rec[2 * (store::kCurveMaxPoints + 1)] = {};
  // The loop includes index count, the closing zero point that DxfCurveThin puts behind the last
  // real one.
  for (int i = 0; i <= count && i <= store::kCurveMaxPoints; ++i) {
    rec[2 * i] = through[i].x;
    rec[2 * i + 1] = through[i].y;
  }
  int16_t aux[store::kElementAuxShorts] = {static_cast<int16_t>(count)};
  int16_t attrs[store::kAttrCount] = {};
  DxfElementAttrs(size, kColourPiece, lineType, attrs);
  Listed(ElementMake(store::kKindCurve, attrs, rec, aux));
}

// An angle or length of kDxfNone means the file gave none, and NotchMarkMake then derives it. The
// index is the notch's place in the outline array and leads to its neighbours.
struct NotchEntry {
  PointF at;
  float angle = kDxfNone;
  float length = kDxfNone;
  int index = 0;
};

void NotchMarkMake(const NotchEntry& e, const PointF* points, int n, int closing,
                   int16_t orientation, int16_t size, float scale) {
  const ExchangeState& s = Exchange();
  const float unit = store::UnitScale();
  // The default of 0.5 is multiplied by the unit factor only, while a length from the file is in
  // file units and needs the full import scale. Mode 2 replaces either one with the length from
  // the options.
  float length = std::fabs(e.length - kDxfNone) < 0.001f ? 0.5f * unit : e.length * scale;
  if (s.options.notchLengthMode == 2) length = s.options.notchLength;
  if (length <= 0.001f) return;
  const PointF p = e.at;
  PointF q = p;
  // An angle from the file is in degrees and is used as it stands, without regard to the outline's
  // direction.
  if (std::fabs(e.angle - kDxfNone) >= 0.001f) {
    const double a = static_cast<double>(e.angle) * std::numbers::pi / 180.0;
    q = {p.x + length * static_cast<float>(std::cos(a)),
         p.y + length * static_cast<float>(std::sin(a))};
  } else {
    PointF from = p, to = p;
    // A notch on the corner that closes the run, or on the last point, takes its direction from
    // the segment arriving there. Other notches take the segment leaving them, so index + 1 stays
    // inside the array.
    if (e.index == closing || e.index + 1 >= n) {
      if (e.index > 0) from = points[e.index - 1];
    } else {
      to = points[e.index + 1];
    }
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float d = std::hypot(dx, dy);
    // Coinciding neighbours give no direction to stand square to, so no mark is made, and the
    // division below is kept from zero.
    if (d < kSamePoint) return;
    const float ux = dx / d * length, uy = dy / d * length;
    // Square to the outline, to its inner side whichever way it runs.
    q = orientation < 0 ? PointF{p.x + uy, p.y - ux} : PointF{p.x - uy, p.y + ux};
  }
  float rec[store::kElementRecFloats] = {q.x, q.y, p.x, p.y, q.x, q.y};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {};
  DxfElementAttrs(size, kColourPiece, 0, attrs);
  const int16_t made = ElementMake(store::kKindNotchMark, attrs, rec, aux);
  if (made == 0) return;
  int16_t owner = kOwnerImportNotch;
  store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
  Listed(made);
}

}  // namespace

void DxfPointRecordEncode(const DxfPointRecord& record, uint8_t* bytes) {
  PointFields(store::LeFieldWriter{bytes}, record);
}

DxfPointRecord DxfPointRecordDecode(const uint8_t* bytes) {
  DxfPointRecord r;
  PointFields(store::LeFieldReader{bytes}, r);
  return r;
}

// The meaning of the arguments and of the result depends on the mode, and arguments a mode does
// not use are ignored. Adding and marking return point numbers from 1, and marking returns 0 when
// no point is within reach.
int16_t DxfImportPointTable(int16_t mode, int16_t n, float x, float y, int16_t kind, int16_t notch,
                            float length, float angle, int16_t fifth) {
  PointTable& t = g_points;
  switch (mode) {
    case kPointsEmpty:
      // The records go too: a point of the last block must not lend its
      // notch to the point in its place in the next.
      t.records.fill(DxfPointRecord{});
      t.search.clear();
      t.count = 0;
      t.cursor = 0;
      t.fullTold = false;
      return 0;
    case kPointsClose:
      if (t.file != platform::kNoFileHandle) platform::FileCloseHandle(t.file);
      t.file = platform::kNoFileHandle;
      return 0;
    case kPointsCreate:
      // Closing first keeps the handle of an earlier file from being lost when the new one
      // overwrites it. Closing without an open file does nothing.
      DxfImportPointTable(kPointsClose, 0, 0, 0, 0, 0, 0, 0, 0);
      if (platform::FileOpenShared(kPointFile, platform::FileAccess::ReadWrite,
                                   platform::FileShare::DenyWrite,
                                   platform::FileDisposition::CreateAlways, &t.file) != 0) {
        // With the handle reset, later loads and saves return kPointsFailed instead of using it.
        t.file = platform::kNoFileHandle;
        return kPointsFailed;
      }
      return 0;
    case kPointsLoad: return TableFileIo(false, n);
    case kPointsSave: return TableFileIo(true, n);
    case kPointsAdd:
    case kPointsAddAll: {
      DxfPointRecord r;
      r.kind = kind;
      r.x = x;
      r.y = y;
      r.angle = angle;
      r.length = length;
      // A plain add leaves notch and fifth at the record's defaults; kPointsMark or kPointsMarkAt
      // can set them later.
      if (mode == kPointsAddAll) {
        r.notch = notch;
        r.fifth = fifth;
      }
      return PointAppend(r);
    }
    case kPointsMark: {
      if (t.search.empty()) return 1;
      int best = -1;
      float bestDistance = kNearestReach;
      for (size_t i = 0; i < t.search.size(); ++i) {
        const float d = Distance(t.search[i], PointF{x, y});
        // The strict comparison lets the earliest of several equally near points win, and a point
        // exactly at the reach is not taken.
        if (d < bestDistance) {
          bestDistance = d;
          best = static_cast<int>(i);
        }
      }
      if (best < 0) return 0;  // nothing near enough: nothing marked
      PointMarkAt(best, kind, notch, length, angle, fifth);
      return static_cast<int16_t>(best + 1);
    }
    case kPointsMarkAt:
      if (n < 1 || n > t.count) return 0;
      PointMarkAt(n - 1, kind, notch, length, angle, fifth);
      return n;
    case kPointsNext: return t.cursor;
    case kPointsCursor: return t.cursor;
    case kPointsSeek:
      // The upper bound is a valid position: it stands behind the last record, where DxfPointNext
      // hands out empty records.
      t.cursor = static_cast<int16_t>(std::clamp<int>(n, 0, kDxfPointMax));
      return 0;
    default: return 0;
  }
}

// Returns the cursor after the read, which is the number from 1 of the record just read. The bound
// is the table's capacity, not its count, so reading on past the last added point of an emptied
// and refilled table gives default records. At the end of the table the cursor stays put.
int16_t DxfPointNext(DxfPointRecord* out) {
  PointTable& t = g_points;
  if (t.cursor < kDxfPointMax) {
    *out = t.records[static_cast<size_t>(t.cursor)];
    ++t.cursor;
  } else {
    *out = DxfPointRecord{};
  }
  return t.cursor;
}

int16_t DxfPointCount() { return g_points.count; }

// An add to a full list changes nothing and still returns 0. An element left out this way is not
// seen by DxfCreatedTransform.
int16_t DxfCreatedElements(int16_t mode, int16_t element) {
  if (mode == kCreatedEmpty) {
    g_created.numbers.clear();
  } else if (mode == kCreatedAdd &&
             g_created.numbers.size() < static_cast<size_t>(kDxfCreatedMax)) {
    g_created.numbers.push_back(element);
  }
  return 0;
}

int16_t DxfCreatedCount() { return static_cast<int16_t>(g_created.numbers.size()); }
int16_t DxfCreatedAt(int i) {
  return i >= 0 && static_cast<size_t>(i) < g_created.numbers.size()
             ? g_created.numbers[static_cast<size_t>(i)]
             : int16_t{0};
}

int16_t DxfLineStyleOf(int16_t lineType) {
  // Files before TIIP 1.1 carry no line types: every line is solid.
  if (TiipVersionNumber() < kTiipLineTypesFrom) return 1;
  if (lineType <= 0 || lineType > 4) return 1;
  // Types 1 and 2 both become style 2, 3 and 4 stay themselves, and everything outside 1 to 4 was
  // already made solid above.
  return lineType == 1 ? int16_t{2} : lineType;
}

// Sets six entries and leaves the rest alone, which is why callers pass a zeroed array of
// kAttrCount.
void DxfElementAttrs(int16_t size, int16_t colour, int16_t lineType, int16_t* attrs) {
  attrs[store::kAttrSize] = size;
  attrs[store::kAttrColour] = colour;
  attrs[store::kAttrPenKind] = 1;
  attrs[store::kAttrLineKind] = DxfLineStyleOf(lineType);
  attrs[store::kAttrLineWidth] = 0;
  attrs[store::kAttrGroup] = 0;
}

int16_t DxfLineStore(const ImportRun& run, PointF a, PointF b, int16_t lineType) {
  float rec[store::kElementRecFloats] = {a.x, a.y, b.x, b.y};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {};
  DxfElementAttrs(run.size, kColourPiece, lineType, attrs);
  const int16_t made = ElementMake(store::kKindLine, attrs, rec, aux);
  Listed(made);
  return made;
}

// The order of the steps matters: the scale is needed for the layout, the boxes must include
// mirrored halves before frames are joined, and frames must be complete before they are laid out.
// A failed size numbering gives -1 at the end, but the remaining steps are still carried out.
int16_t DxfUnitScaleSet(ImportRun& run) {
  ExchangeState& s = Exchange();
  // 1. Sizes: an empty size name is the sample size's. A file that names
  // neither keeps the size table as it is: its blocks go to one size of the
  // table in force, and the user is told which.
  bool unnamed = false;
  for (int16_t n = 1; n <= s.blockCount; ++n) {
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    if (b.sizeName[0] == 0) {
      DxfTextCopy(b.sizeName, DxfBaseSizeName());
      if (b.sizeName[0] != 0) DxfFileSizeList(kSizeListAdd, b.sizeName);
    }
    unnamed = unnamed || b.sizeName[0] == 0;
  }
  // Numbering waits until the loop has added the sample size's name for blocks that had none.
  const int16_t numbered = DxfFileSizeList(kSizeListNumber, nullptr);
  DxfFileSizeList(kSizeListBase, nullptr);
  if (unnamed) DxfUnnamedSizeTell(DxfUnnamedSizeChoose());
  // 2. Scale: file units are millimetres, or inches for INCH and ENGLISH.
  const float unit = run.unitCode == kUnitInch || run.unitCode == kUnitEnglish ? 2.541f : 0.1f;
  // A length of 100 in a millimetre file becomes 10 with a unit factor of 1.
  run.scale = unit * store::UnitScale();
  // 3. Mirrored halves take the room of the whole piece.
  for (int16_t n = 1; n <= s.blockCount; ++n) {
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    if (b.mirrorFlag == 0 || b.box[0] > b.box[2]) continue;
    // The corners are copied before the box grows, so each reflection starts from the original
    // box.
    PointF corners[4] = {
        {b.box[0], b.box[1]}, {b.box[0], b.box[3]}, {b.box[2], b.box[3]}, {b.box[2], b.box[1]}};
    const PointF m1{b.mirrorLine[0], b.mirrorLine[1]}, m2{b.mirrorLine[2], b.mirrorLine[3]};
    const float dx = m2.x - m1.x, dy = m2.y - m1.y, d2 = dx * dx + dy * dy;
    if (d2 < kSamePoint * kSamePoint) continue;
    for (PointF& c : corners) {
      // Each corner is projected on the mirror line and carried the same distance beyond. For a
      // line from (0,0) to (0,10) and corner (5,3), t is 30 / 100 = 0.3, the foot (0,3) and the
      // image (-5,3), so the box's min x drops to -5.
      const float t = ((c.x - m1.x) * dx + (c.y - m1.y) * dy) / d2;
      const PointF foot{m1.x + t * dx, m1.y + t * dy};
      const PointF mirrored{2 * foot.x - c.x, 2 * foot.y - c.y};
      b.box[0] = std::min(b.box[0], mirrored.x);
      b.box[1] = std::min(b.box[1], mirrored.y);
      b.box[2] = std::max(b.box[2], mirrored.x);
      b.box[3] = std::max(b.box[3], mirrored.y);
    }
  }
  // 4. Frames: all sizes of one piece share one.
  s.frameCount = 0;
  for (int16_t n = 1; n <= s.blockCount; ++n) {
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    int16_t frame = 0;
    for (int16_t f = 1; f <= s.frameCount && frame == 0; ++f) {
      const DxfPieceFrame& pf = s.frames[static_cast<size_t>(f)];
      // The block joins a frame of the same piece only if its size differs from the one that
      // opened the frame. FRONT in 38 opens a frame and FRONT in 40 joins it, but a second FRONT
      // in 38 opens another, so the repeat is laid beside the first and not on top of it.
      if (std::strcmp(pf.name, b.pieceName) == 0 && std::strcmp(pf.sizeName, b.sizeName) != 0)
        frame = f;
    }
    if (frame == 0) {
      if (s.frameCount >= kDxfFrameMax) continue;
      frame = ++s.frameCount;
      DxfPieceFrame& pf = s.frames[static_cast<size_t>(frame)];
      pf = DxfPieceFrame{};
      DxfTextCopy(pf.name, b.pieceName);
      DxfTextCopy(pf.sizeName, b.sizeName);
    }
    DxfPieceFrame& pf = s.frames[static_cast<size_t>(frame)];
    // A block without geometry (the empty model and paper space blocks of
    // some writers) keeps the empty box and takes no room.
    if (b.box[0] <= b.box[2] && b.box[1] <= b.box[3]) {
      pf.box[0] = std::min(pf.box[0], b.box[0]);
      pf.box[1] = std::min(pf.box[1], b.box[1]);
      pf.box[2] = std::max(pf.box[2], b.box[2]);
      pf.box[3] = std::max(pf.box[3], b.box[3]);
    }
    b.frame = frame;
  }
  // 5. Layout in rows, in file units.
  const float gap = kLayoutGap / run.scale, row = kLayoutRow / run.scale;
  // Gap and row were divided by the scale because offsets are scaled later with the points. At a
  // scale of 0.1 the gap is 150 file units and the row 3000.
  float x = 0.0f, y = 0.0f, rowHeight = 0.0f;
  for (int16_t f = 1; f <= s.frameCount; ++f) {
    DxfPieceFrame& pf = s.frames[static_cast<size_t>(f)];
    pf.offset[0] = x;
    pf.offset[1] = y;
    // A box whose min lies above its max was never widened. It is zeroed so that step 6 hands on
    // plain numbers, and x does not advance.
    if (pf.box[0] > pf.box[2] || pf.box[1] > pf.box[3]) {
      std::fill(std::begin(pf.box), std::end(pf.box), 0.0f);
      continue;
    }
    x += pf.box[2] - pf.box[0] + gap;
    rowHeight = std::max(rowHeight, pf.box[3] - pf.box[1]);
    // The check follows the advance. With a gap of 150 and a row of 3000, pieces 1000 wide start
    // at 0, 1150 and 2300; x is then 3450 and the fourth opens a new row.
    if (x > row) {
      x = 0.0f;
      y += rowHeight + gap;
      rowHeight = 0.0f;
    }
  }
  // 6. Every block takes its frame's box and offset.
  for (int16_t n = 1; n <= s.blockCount; ++n) {
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    if (b.frame < 1) continue;
    const DxfPieceFrame& pf = s.frames[static_cast<size_t>(b.frame)];
    // Every size of a piece is measured from the same corner afterwards, which keeps the sizes in
    // their position relative to each other.
    std::copy(std::begin(pf.box), std::end(pf.box), std::begin(b.box));
    b.insertion[0] = pf.offset[0];
    b.insertion[1] = pf.offset[1];
  }
  return numbered < 0 ? int16_t{-1} : int16_t{1};
}

// Changes the points in place, so it must be applied once per array. With x 120, box min 100,
// offset 1150, scale 0.1 and placement 5 the result is (120 + 1150 - 100) * 0.1 + 5 = 122. A block
// number out of range leaves the points in file units.
void DxfPointsToPiece(const ImportRun& run, PointF* points, int n) {
  const ExchangeState& s = Exchange();
  if (run.block < 1 || run.block > s.blockCount) return;
  const DxfBlockRecord& b = s.blocks[static_cast<size_t>(run.block)];
  for (int i = 0; i < n; ++i) {
    points[i].x = (points[i].x + b.insertion[0] - b.box[0]) * run.scale + run.placement[0];
    points[i].y = (points[i].y + b.insertion[1] - b.box[1]) * run.scale + run.placement[1];
  }
}

int16_t DxfPolylineStore(const ImportRun& run, const PointF* points, int n, int16_t lineType) {
  if (n <= 0) return 0;
  DxfPointRecord skipped;
  // The records are not needed here, but the cursor must move past them or the next outline would
  // read this one's kinds and notches.
  for (int i = 0; i < n; ++i) DxfPointNext(&skipped);
  int16_t attrs[store::kAttrCount] = {};
  // These elements get a size raised by 100 and the reference colour. They are not put on the
  // created list, so DxfCreatedTransform makes no mirrored copy of them.
  DxfElementAttrs(static_cast<int16_t>(run.size + 100), kColourReference, lineType, attrs);
  const int span = store::kCurveMaxPoints;
  // A long outline is cut into several elements that share their joining point. With a span of 5,
  // the first takes points 0 to 4 and the second 4 to 8, leaving no gap between them.
  for (int first = 0;; first += span - 1) {
    const int last = std::min(first + span - 1, n - 1);
    float rec[2 * store::kCurveMaxPoints] = {};
    int count = 0;
    for (int i = first; i <= last; ++i, ++count) {
      rec[2 * count] = points[i].x;
      rec[2 * count + 1] = points[i].y;
    }
    int16_t aux[store::kElementAuxShorts] = {static_cast<int16_t>(count)};
    ElementMake(store::kKindPolyline, attrs, rec, aux);
    if (last >= n - 1) break;
  }
  return 0;
}

int16_t DxfCurveSplit(const ImportRun& run, const PointF* points, int n, int16_t lineType) {
  if (n <= 0) return 0;
  const ExchangeState& s = Exchange();
  const float unit = store::UnitScale();
  // The records are read twice, once for the codes and once for the notches, so the starting
  // position is kept for the seek in step 3.
  const int16_t start = DxfImportPointTable(kPointsCursor, 0, 0, 0, 0, 0, 0, 0, 0);
  // 1. Attribute codes: kind + 10 x notch flag, 0 read as 1; the ends corners.
  std::vector<int> code(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    DxfPointRecord r;
    DxfPointNext(&r);
    // The last digit is the kind and the tens carry the notch: a curve point with notch 1 gives
    // 12. A point with neither becomes a plain corner.
    const int c = r.kind + 10 * r.notch;
    code[static_cast<size_t>(i)] = c == 0 ? 1 : c;
  }
  // The ends must be corners so that the first run opens and the last one closes. Their notches
  // are not lost, since step 3 takes them from the records.
  code[0] = 1;
  code[static_cast<size_t>(n - 1)] = 1;
  auto at = [&](int i) -> int& { return code[static_cast<size_t>(i)]; };
  // 2. Plain corners sorted into corners, curve points and dropped points.
  if (s.options.curveOption == 1) {
    const float t = s.options.tolerance, m = s.options.segmentMax;
    for (int i = 1; i + 1 < n; ++i) {
      // Only code 1 is sorted here, so curve points and notched points keep what the file gave
      // them.
      if (at(i) != 1) continue;
      const PointF a = points[i - 1], p = points[i], b = points[i + 1];
      if (Distance(a, b) < kSamePoint) {
        at(i) = 0;
        continue;
      }
      // The difference of two directions can leave the half circle either way, hence the wrapping.
      // From 175 to -175 degrees it is -350, which becomes a turn of 10.
      double turn = std::atan2(b.y - p.y, b.x - p.x) - std::atan2(p.y - a.y, p.x - a.x);
      while (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
      while (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
      if (std::fabs(turn) * 180.0 / std::numbers::pi > kCornerTurnDegrees) continue;
      // The point before has already been sorted, so its code may have changed in this loop. A
      // neighbour that is a curve point or carries a notch keeps this point from being dropped.
      const bool plainNeighbours = at(i - 1) <= 1 && at(i + 1) <= 1;
      const float d1 = Distance(a, p), d2 = Distance(p, b);
      if (d1 > m) continue;
      if (d1 < t && plainNeighbours) {
        at(i) = 0;
        continue;
      }
      if (d2 > m) continue;
      if (d2 < t && plainNeighbours) {
        at(i) = 0;
        continue;
      }
      // A point nearly on the line of its neighbours adds nothing and is dropped; one off the line
      // bends the outline gently and becomes a curve point.
      at(i) = LineDistance(p, a, b) < kOnLine * unit && plainNeighbours ? 0 : 2;
    }
    for (int i = 1; i < n; ++i) {
      if (Distance(points[i - 1], points[i]) <= s.options.segmentMax * unit) continue;
      // Determined before the next line rewrites the first code. A long gap makes its start a
      // corner, and its end too if either was a curve point, so the gap becomes a straight line.
      // Only the last digit changes: 12 becomes 11 and the notch flag stays.
      const bool curved = at(i - 1) % 10 == 2 || at(i) % 10 == 2;
      at(i - 1) = at(i - 1) - at(i - 1) % 10 + 1;
      if (curved) at(i) = at(i) - at(i) % 10 + 1;
    }
  }
  // 3. Runs from corner to corner.
  int16_t orientation = 1;
  // Fewer than three points enclose no area, and orientation keeps its 1.
  if (n >= 3) {
    float area = 0.0f;
    geometry::PolygonArea(points, n, area, orientation);
  }
  DxfImportPointTable(kPointsSeek, start, 0, 0, 0, 0, 0, 0, 0);
  std::vector<NotchEntry> notches;
  int open = -1;
  for (int i = 0; i < n; ++i) {
    DxfPointRecord r;
    DxfPointNext(&r);
    // Notches are collected before dropped points are passed over, so a notch on such a point
    // still gets its mark.
    if (r.notch >= 1 && notches.size() < static_cast<size_t>(kDxfNotchEntryMax))
      notches.push_back({points[i], r.angle, r.length, i});
    const int digit = at(i) % 10;
    if (digit == 0 || digit == 2) continue;
    if (open < 0) {
      open = i;
      continue;
    }
    // Counts the points of the run that were not dropped, both corners included. Two means nothing
    // is left between the corners and a line will do; otherwise the curve gets the whole stretch,
    // and DxfCurveThin chooses its points anew.
    int active = 0;
    for (int k = open; k <= i; ++k) active += at(k) % 10 != 0 ? 1 : 0;
    if (active <= 2)
      DxfLineStore(run, points[open], points[i], lineType);
    else
      CurveMake(run.size, points + open, i - open + 1, lineType);
    // Notches wait for the end of their run because the closing corner's index decides which
    // segment gives the direction.
    for (const NotchEntry& e : notches)
      NotchMarkMake(e, points, n, i, orientation, run.size, run.scale);
    notches.clear();
    // The closing corner also opens the next run, so neighbouring elements meet in the same point.
    open = i;
  }
  return 0;
}

// Walks from an anchor as far as the chord stays close to every point it skips, then takes the
// last point that fitted as the next anchor. If too many points are taken, the whole walk is
// repeated with a larger tolerance. The out array needs room for kCurveMaxPoints + 1 points, the
// last for the closing zero point.
int16_t DxfCurveThin(const PointF* points, int n, PointF* out, int* count) {
  const float unit = store::UnitScale();
  const float chordMax = Exchange().options.segmentMax * unit;
  float tolerance = kThinTolerance * unit;
  bool chordLimit = true, raised = false;
  int raises = 0;
  std::vector<int> taken;
  for (;;) {
    taken.assign(1, 0);
    int anchor = 0;
    bool fits = true;
    for (int r = 1; r < n && fits; ++r) {
      // The next point is accepted whatever its distance, so each anchor advances and a single
      // segment longer than the chord limit does not stall the walk.
      if (r == anchor + 1) continue;
      bool cut = chordLimit && Distance(points[anchor], points[r]) > chordMax;
      if (!cut) {
        if (Distance(points[anchor], points[r]) < kSamePoint) continue;
        for (int j = anchor + 1; j < r && !cut; ++j)
          cut = LineDistance(points[j], points[anchor], points[r]) > tolerance;
      }
      if (!cut) continue;
      // One place is held back for the end point, which is added after the walk.
      if (taken.size() >= static_cast<size_t>(store::kCurveMaxPoints - 1)) {
        fits = false;
        break;
      }
      anchor = r - 1;
      taken.push_back(anchor);
    }
    if (fits) break;
    raised = true;
    ++raises;
    // Past the raises that fit any drawn outline (points far off their
    // chords in a damaged file) the tolerance doubles, so the walk ends.
    if (raises > 2 * kThinRaisesMax)
      tolerance *= 2;
    else
      tolerance += kThinRaise * unit;
    // From here on long chords are allowed, and the tolerance starts small again so that no more
    // detail is given up than needed.
    if (chordLimit && raises >= kThinRaisesMax) {
      chordLimit = false;
      tolerance = kThinTolerance * unit;
    }
  }
  if (n > 1) taken.push_back(n - 1);
  int c = 0;
  for (int index : taken) out[c++] = points[index];
  // A curve is given at least three points. Ends (0,0) and (4,0) alone receive (2,0) between them;
  // if the tolerance had to be raised, a real point from the middle of the run is used instead.
  if (c == 2) {
    PointF middle{(points[0].x + points[n - 1].x) / 2, (points[0].y + points[n - 1].y) / 2};
    if (n > 2 && raised) middle = points[(n - 1) / 2];
    out[2] = out[1];
    out[1] = middle;
    c = 3;
  }
  out[c] = PointF{0.0f, 0.0f};
  *count = c;
  return 0;
}

void DxfImportGeometryReset() {
  DxfImportPointTable(kPointsClose, 0, 0, 0, 0, 0, 0, 0, 0);
  DxfImportPointTable(kPointsEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
  g_created = CreatedList{};
}

}  // namespace exchange

namespace exchange {

// Adds a mirrored copy of each listed element and leaves the originals. It must run with the same
// block and placement that the elements were made with, and run.block must be a valid block
// number, as it is used as an index unchecked.
int16_t DxfCreatedTransform(const ImportRun& run) {
  ExchangeState& s = Exchange();
  const DxfBlockRecord& b = s.blocks[static_cast<size_t>(run.block)];
  if (s.options.mirrorOption == 2 || b.mirrorFlag != 1) return 0;
  PointF line[2] = {{b.mirrorLine[0], b.mirrorLine[1]}, {b.mirrorLine[2], b.mirrorLine[3]}};
  // The mirror line is in file units, while the elements were stored in placed coordinates, so it
  // takes the same path as their points.
  DxfPointsToPiece(run, line, 2);
  // The copies are stored without being listed, so the list does not grow during the loop and no
  // copy is mirrored back.
  const int count = DxfCreatedCount();
  for (int i = 0; i < count; ++i) {
    const int16_t n = DxfCreatedAt(i);
    auto rec = std::make_unique<float[]>(store::kElementRecFloats);
    int16_t aux[store::kElementAuxShorts] = {};
    int16_t attrs[store::kAttrCount] = {};
    float extent[4] = {};
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, attrs, extent, rec.get(), aux) != 0 || kind <= 0) continue;
    if (geometry::ElementPointsTransform(geometry::kTransformMirror, geometry::kMirrorAcrossLine,
                                         line[0], line[1], line[0], line[1], kind,
                                         reinterpret_cast<PointF*>(rec.get()), aux[0]) != 0)
      continue;
    attrs[store::kAttrColour] = kColourPiece;
    // The links are not part of what ElementStore takes, so they are read from the original and
    // written to the copy separately.
    uint8_t links[32] = {};
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoLinks, links);
    int16_t made = 0;
    if (store::ElementStore(1, kind, attrs, rec.get(), aux, &made) == 0 && made != 0)
      store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoLinks, links);
  }
  return 0;
}

}  // namespace exchange
