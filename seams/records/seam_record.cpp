// The seam-allowance record: its image codec, the work record, reading
// stored records and storing the work record with the marking of its
// elements and the reference index kept in step.
#include "seams/records/seam_record.h"

#include <array>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"

namespace seams {

namespace {

// One walk over a corner item's fields serves the reader and the writer.
template <typename Io, typename C>
void CornerFields(Io&& io, C& c) {
  io.Short(0, c.side);
  io.Short(2, c.cornerCode);
  io.Float(4, c.param1);
  io.Float(8, c.param2);
  io.Float(12, c.param3);
  io.Float(16, c.angle);
  io.Float(20, c.param5);
  io.Short(24, c.shapeFlag);
  io.Short(26, c.shape);
  io.Short(28, c.partnerRecord);
  io.Short(30, c.partnerEntry);
  io.Short(32, c.partnerSide);
  io.Short(34, c.ownSide);
  io.Float(36, c.referenceLength);
  io.Float(40, c.runOutLength);
  io.Short(44, c.linkRole);
  io.Bytes(46, c.spare46.data(), c.spare46.size());
  io.Float(48, c.extraLength);
  io.Bytes(52, c.spare52.data(), c.spare52.size());
  io.Short(56, c.markState);
  io.Short(58, c.hold);
  io.Short(60, c.code17Mode);
  io.Bytes(62, c.spare62.data(), c.spare62.size());
}

template <typename Io, typename M>
void MarkFields(Io&& io, M& m) {
  for (int i = 0; i < 2; ++i) {
    io.Float(8 * i, m.stroke1[i].x);
    io.Float(8 * i + 4, m.stroke1[i].y);
    io.Float(16 + 8 * i, m.stroke2[i].x);
    io.Float(16 + 8 * i + 4, m.stroke2[i].y);
  }
  io.Short(32, m.form1);
  io.Short(34, m.form2);
  io.Short(36, m.entry);
  io.Short(38, m.element);
  io.Bytes(40, m.spare40.data(), m.spare40.size());
  io.Float(48, m.length);
  io.Float(52, m.formWidth);
  io.Float(56, m.offset);
  io.Short(60, m.side);
  io.Short(62, m.markType);
}

bool ValidCount(int16_t n) { return n >= 1 && n <= kSeamEntriesMax; }

// The record's fields: per-entry columns cover entries below the count (none
// for a count out of range), the notch-mark column all its positions. The
// count is passed apart so that a reader takes it as stored.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r, int16_t& count) {
  io.Short(kSeamOffSize, r.size);
  io.Short(kSeamOffColour, r.colour);
  io.Short(kSeamOffCount, count);
  const int entries = ValidCount(count) ? count : 0;
  for (int i = 0; i < entries; ++i) {
    io.Short(kSeamOffEdge + 2 * i, r.edge[i]);
    io.Short(kSeamOffSeamLine + 2 * i, r.seamLine[i]);
    io.Short(kSeamOffCornerLine + 2 * i, r.cornerLine[i]);
    io.Short(kSeamOffCornerLine2 + 2 * i, r.cornerLine2[i]);
    io.Short(kSeamOffCornerMark + 2 * i, r.cornerMark[i]);
    io.Short(kSeamOffWidthLabels + 4 * i, r.widthLabel[i][0]);
    io.Short(kSeamOffWidthLabels + 4 * i + 2, r.widthLabel[i][1]);
    io.Short(kSeamOffDirection + 2 * i, r.direction[i]);
    io.Float(kSeamOffWidths + 8 * i, r.width[i][0]);
    io.Float(kSeamOffWidths + 8 * i + 4, r.width[i][1]);
    CornerFields(io.At(kSeamOffCorners + kSeamCornerItemBytes * i), r.corner[i]);
    io.Short(kSeamOffCornerLine3 + 2 * i, r.cornerLine3[i]);
  }
  for (int k = 0; k < kSeamNotchSlots; ++k) io.Short(kSeamOffNotchMarks + 2 * k, r.notchMark[k]);
}

// Store buffers as large as the element store's record and count buffers,
// made by each read or write on its own stack: the record image is cleared
// where the record lies, and a write's count buffer, so that nothing of
// another element's record is decoded or stored with it.
struct StoreBuffers {
  explicit StoreBuffers(bool writing) {
    std::memset(image.data(), 0, kSeamRecordImageBytes);
    if (writing) aux.fill(0);
  }
  std::array<uint8_t, store::kElementRecBytes> image;
  std::array<int16_t, store::kElementAuxShorts> aux;
};

// A column of element numbers and the kinds its numbers must have.
struct Column {
  int16_t* numbers;
  int step;   // shorts between two entries
  int count;  // positions
  int16_t kindLow;
  int16_t kindHigh;
};

// The generated columns in the order their elements are marked.
std::vector<Column> GeneratedColumns(SeamAllowanceRecord& r) {
  const int n = r.Entries();
  return {
      {r.seamLine, 1, n, 1, 100},
      {r.cornerLine, 1, n, 1, 100},
      {r.cornerLine2, 1, n, 1, 100},
      {r.cornerLine3, 1, n, 1, 100},
      {r.cornerMark, 1, n, kSeamMarkKind, kSeamMarkKind},
      {r.notchMark, 1, kSeamNotchSlots, kSeamMarkKind, kSeamMarkKind},
      {&r.widthLabel[0][0], 2, n, kSeamLabelKind, kSeamLabelKind},
      {&r.widthLabel[0][1], 2, n, kSeamLabelKind, kSeamLabelKind},
  };
}

// Drops the numbers that no longer name an element of their column's kind
// and repairs the owner fields of the others.
void GeneratedRepair(SeamAllowanceRecord& r, int16_t record) {
  for (const Column& c : GeneratedColumns(r)) {
    for (int i = 0; i < c.count; ++i) {
      int16_t& number = c.numbers[i * c.step];
      if (number == 0) continue;
      EntryKeys k;
      if (!EntryKeysRead(number, k) || k.kind < c.kindLow || k.kind > c.kindHigh) {
        number = 0;
        continue;
      }
      EntryOwnerWrite(number, k.ownerCode != kOwnerCodeSeam ? kOwnerCodeSeam : -1,
                      k.owner == 0 ? record : -1, k.master != number ? number : -1);
    }
  }
}

int16_t StoreNew(SeamAllowanceRecord& r, int16_t record) {
  const int n = r.Entries();
  for (int i = 0; i < n; ++i) {
    if (r.seamLine[i] == 0) continue;
    EntryKeys k;
    if (!EntryKeysRead(r.seamLine[i], k) || !k.Live()) r.seamLine[i] = 0;
  }
  if (!r.HoldsGenerated()) return record;

  const display::DrawAttrs& now = display::DrawAttrsCurrent();
  const int16_t attrs[store::kAttrCount] = {now.size,      r.colour,  now.penKind,
                                            now.lineStyle, now.width, 0};
  StoreBuffers b(true);
  SeamRecordEncode(r, b.image.data());
  int16_t number = 0;
  // A refusal (the element limit, shown by the store) leaves every element
  // as it was: nothing may name a record that does not exist.
  if (store::ElementStore(1, kSeamRecordKind, attrs, b.image.data(), b.aux.data(), &number) != 0 ||
      number == 0)
    return 0;

  for (int i = 0; i < n; ++i) {
    if (r.edge[i] == 0) continue;
    EntryKeys k;
    if (!EntryKeysRead(r.edge[i], k)) continue;
    EntryOwnerWrite(r.edge[i], k.ownerCode != kOwnerCodeArrow ? 0 : -1, -1, r.edge[i]);
  }
  for (const Column& c : GeneratedColumns(r))
    for (int i = 0; i < c.count; ++i) {
      const int16_t g = c.numbers[i * c.step];
      if (g != 0) EntryOwnerWrite(g, kOwnerCodeSeam, number, g);
    }
  notches::RefIndexAdd(notches::kRefByNumber, number, store::ValueEmpty());
  return number;
}

// Checks `r` against the store and rewrites or deletes stored record
// `record`; the record's number, or 0 when it was deleted.
int16_t StoreCheck(SeamAllowanceRecord& r, int16_t record) {
  GeneratedRepair(r, record);
  if (!r.HoldsGenerated()) {
    notches::RefIndexRemove(notches::kRefByNumber, record, store::ValueEmpty());
    store::ElementDelete(1, record);
    return 0;
  }
  SeamRecordWrite(record, r);
  return record;
}

}  // namespace

void SeamAllowanceRecord::Clear() { *this = SeamAllowanceRecord{}; }

bool SeamAllowanceRecord::HoldsGenerated() const {
  const int n = Entries();
  for (int i = 0; i < n; ++i) {
    if (seamLine[i] != 0 || cornerLine[i] != 0 || cornerLine2[i] != 0 || cornerLine3[i] != 0 ||
        cornerMark[i] != 0 || widthLabel[i][0] != 0 || widthLabel[i][1] != 0)
      return true;
  }
  for (int16_t mark : notchMark)
    if (mark != 0) return true;
  return false;
}

void SeamCornerItemDecode(const uint8_t* bytes, SeamCornerItem& out) {
  out = SeamCornerItem{};
  CornerFields(store::LeFieldReader{bytes}, out);
}

void SeamCornerItemEncode(const SeamCornerItem& item, uint8_t* bytes) {
  CornerFields(store::LeFieldWriter{bytes}, item);
}

void SeamMarkBlockDecode(const uint8_t* bytes, SeamMarkBlock& out) {
  out = SeamMarkBlock{};
  MarkFields(store::LeFieldReader{bytes}, out);
}

void SeamMarkBlockEncode(const SeamMarkBlock& block, uint8_t* bytes) {
  MarkFields(store::LeFieldWriter{bytes}, block);
}

void SeamMarkBlockFromFloats(const float* body, SeamMarkBlock& out) {
  uint8_t bytes[kSeamMarkBlockBytes];
  store::LeFieldWriter{bytes}.Floats(0, body, kSeamMarkBlockBytes / 4);
  SeamMarkBlockDecode(bytes, out);
}

void SeamMarkBlockToFloats(const SeamMarkBlock& block, float* body) {
  uint8_t bytes[kSeamMarkBlockBytes];
  SeamMarkBlockEncode(block, bytes);
  store::LeFieldReader{bytes}.Floats(0, body, kSeamMarkBlockBytes / 4);
}

void SeamRecordDecode(const uint8_t* image, SeamAllowanceRecord& out) {
  out.Clear();
  int16_t n = 0;
  RecordFields(store::LeFieldReader{image}, out, n);
  out.count = ValidCount(n) ? n : 0;
}

void SeamRecordEncode(const SeamAllowanceRecord& record, uint8_t* image) {
  std::memset(image, 0, kSeamRecordImageBytes);
  // Positions at or past the count are not part of the record: they are
  // written as zeros, as the stored form would bring them back.
  int16_t n = ValidCount(record.count) ? record.count : 0;
  RecordFields(store::LeFieldWriter{image}, record, n);
}

SeamWorkRecord& SeamWork() {
  static SeamWorkRecord work;
  return work;
}

void SeamWorkReset() { SeamWork() = SeamWorkRecord{}; }

bool SeamRecordRead(int16_t record, SeamAllowanceRecord& out) {
  out.Clear();
  if (record == 0) return false;
  const int16_t slot = record < 0 ? 2 : 1;
  const int16_t number = static_cast<int16_t>(record < 0 ? -record : record);
  StoreBuffers b(false);
  int16_t kind = 0, attrs[store::kAttrCount];
  float extent[4];
  if (store::ElementGet(slot, number, &kind, attrs, extent, b.image.data(), b.aux.data()) != 0 ||
      kind != kSeamRecordKind)
    return false;
  SeamRecordDecode(b.image.data(), out);
  return true;
}

bool SeamRecordLoad(int16_t record) {
  SeamAllowanceRecord r;
  if (!SeamRecordRead(record, r)) return false;
  SeamWork().record = r;
  return true;
}

bool SeamRecordWrite(int16_t record, const SeamAllowanceRecord& r) {
  EntryKeys k;
  if (!EntryKeysRead(record, k) || record < 1 || k.kind != kSeamRecordKind) return false;
  StoreBuffers b(true);
  SeamRecordEncode(r, b.image.data());
  int16_t number = record;
  if (store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, b.image.data(),
                           b.aux.data()) != 0)
    return false;
  notches::RefIndexRemove(notches::kRefByNumber, record, store::ValueEmpty());
  notches::RefIndexAdd(notches::kRefByNumber, record, store::ValueEmpty());
  return true;
}

int16_t SeamRecordStore(int16_t mode, int16_t record, SeamAllowanceRecord& r) {
  if (mode == kSeamStoreNew) return StoreNew(r, record);
  if (record == 0) return 0;
  if (mode == kSeamStoreCheck) {
    SeamAllowanceRecord stored;
    if (!SeamRecordRead(record, stored)) return 0;
    return StoreCheck(stored, record);
  }
  // The update needs a live record to rewrite.
  EntryKeys k;
  if (record < 1 || !EntryKeysRead(record, k) || k.kind != kSeamRecordKind) return 0;
  return StoreCheck(r, record);
}

void SeamEntryColumnsCopy(SeamAllowanceRecord& r, int from, int to, bool generated, bool corner) {
  r.edge[to] = r.edge[from];
  r.seamLine[to] = r.seamLine[from];
  r.widthLabel[to][0] = r.widthLabel[from][0];
  r.widthLabel[to][1] = r.widthLabel[from][1];
  r.direction[to] = r.direction[from];
  r.width[to][0] = r.width[from][0];
  r.width[to][1] = r.width[from][1];
  if (generated) {
    r.cornerLine[to] = r.cornerLine[from];
    r.cornerLine2[to] = r.cornerLine2[from];
    r.cornerLine3[to] = r.cornerLine3[from];
    r.cornerMark[to] = r.cornerMark[from];
  }
  if (corner) r.corner[to] = r.corner[from];
}

}  // namespace seams
