// Notch definition records: read, store, compact, delete, detach.
#include "notches/notch_record.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "geometry/values/value_measure.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_symbols.h"
#include "notch_records/ref_index.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_records.h"

namespace notches {

namespace {

// An element's record and aux as the store reads and writes them, on the
// stack of the read or store that needs them.
struct RecordBuffers {
  std::array<float, store::kElementRecFloats> rec;
  std::array<int16_t, store::kElementAuxShorts> aux;
};

bool CountWithin(int16_t count, int slots) { return count >= 0 && count <= slots; }

void Encode(int16_t blockCount, const NotchDefBlock* blocks, uint8_t* bytes) {
  for (int k = 0; k < blockCount; ++k) NotchDefBlockEncode(blocks[k], bytes + k * kNotchBlockBytes);
}

// The master fields of the chain, reference and mark elements and the owner
// fields of the marks, for a record just stored.
void MarkElements(int16_t record, int16_t blockCount, const NotchDefBlock* blocks,
                  NotchCopyIndex* copies) {
  for (int k = 0; k < blockCount; ++k) {
    const NotchDefBlock& b = blocks[k];
    for (int i = 0; i < b.chainCount; ++i)
      if (b.chain[i] > 0) NotchEntryLinksWrite(b.chain[i], -1, -1, b.chain[i], copies);
    const bool reference = b.subtype == kNotchSubtypeCrossing || b.subtype == kNotchSubtypeCorner;
    if (reference && b.ReferenceElement() > 0)
      NotchEntryLinksWrite(b.ReferenceElement(), -1, -1, b.ReferenceElement(), copies);
    auto mark = [&](int16_t m) {
      if (m > 0) NotchEntryLinksWrite(m, kOwnerCodeNotch, record, m, copies);
    };
    // The forward slots of subtypes 4 and 5 past the first hold the
    // reference element and side flags, no marks.
    const int forward = reference ? std::min<int>(b.forwardCount, 1) : b.forwardCount;
    for (int i = 0; i < forward; ++i) mark(b.forward[i]);
    for (int i = 0; i < b.backwardCount; ++i) mark(b.backward[i]);
  }
}

// Every mark number of the record's blocks, forward then backward.
std::vector<int16_t> MarksOf(const NotchRecord& r) {
  std::vector<int16_t> out;
  for (int k = 0; k < r.blockCount; ++k) {
    const NotchDefBlock& b = r.blocks[k];
    const bool reference = b.subtype == kNotchSubtypeCrossing || b.subtype == kNotchSubtypeCorner;
    const int forward = reference ? std::min<int>(b.forwardCount, 1) : b.forwardCount;
    for (int i = 0; i < forward; ++i)
      if (b.forward[i] != 0) out.push_back(b.forward[i]);
    for (int i = 0; i < b.backwardCount; ++i)
      if (b.backward[i] != 0) out.push_back(b.backward[i]);
  }
  return out;
}

bool IsNotchRecord(int16_t n) {
  NotchEntry k;
  return NotchEntryRead(n, k) && k.kind == kNotchDefKind;
}

}  // namespace

bool NotchBlocksSound(int16_t blockCount, const NotchDefBlock* blocks) {
  if (blockCount != 1 && blockCount != 2 && blockCount != 4) return false;
  for (int k = 0; k < blockCount; ++k) {
    const NotchDefBlock& b = blocks[k];
    if (!CountWithin(b.chainCount, kNotchChainMax) ||
        !CountWithin(b.forwardCount, kNotchForwardSlots) ||
        !CountWithin(b.backwardCount, kNotchBackwardSlots))
      return false;
  }
  return true;
}

namespace {

// The record read through the caller's buffers, which then hold its bytes.
bool RecordReadInto(int16_t record, NotchRecord& out, RecordBuffers& b) {
  out = NotchRecord{};
  if (!IsNotchRecord(record)) return false;
  int16_t kind = 0;
  float extent[4];
  if (store::ElementGet(1, record, &kind, out.attrs, extent, b.rec.data(), b.aux.data()) != 0 ||
      kind != kNotchDefKind)
    return false;
  const int16_t count = b.aux[0];
  if (count != 1 && count != 2 && count != 4) return false;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(b.rec.data());
  for (int k = 0; k < count; ++k) NotchDefBlockDecode(bytes + k * kNotchBlockBytes, out.blocks[k]);
  if (!NotchBlocksSound(count, out.blocks)) return false;
  out.blockCount = count;
  return true;
}

}  // namespace

bool NotchRecordRead(int16_t record, NotchRecord& out) {
  RecordBuffers b;  // filled by the read
  return RecordReadInto(record, out, b);
}

namespace {
int EaseRowStart(int16_t size) {
  return ((size >= 1 && size <= kEaseSizes ? size : 1) - 1) * kEaseRow;
}
}  // namespace

float* NotchEaseRow(NotchEaseTableType& table, int16_t size) {
  return table.data() + EaseRowStart(size);
}

const float* NotchEaseRow(const NotchEaseTableType& table, int16_t size) {
  return table.data() + EaseRowStart(size);
}

int16_t NotchDefStore(int16_t mode, int16_t blockCount, int16_t record, const NotchDefBlock* blocks,
                      NotchCopyIndex* copies) {
  if (blockCount < 1 || blockCount > kNotchBlocksMax || blocks == nullptr) return record;
  if (!NotchBlocksSound(blockCount, blocks)) return record;
  // One set of buffers for the read of the stored record and the write: the
  // bytes read are what an unchanged record is compared against.
  RecordBuffers b{};
  uint8_t* bytes = reinterpret_cast<uint8_t*>(b.rec.data());
  if (mode == kNotchStoreCreate) {
    std::fill(b.rec.begin(), b.rec.end(), 0.0f);
    Encode(blockCount, blocks, bytes);
    // Records take no group number.
    const store::DrawAttrs& now = store::DrawAttrsCurrent();
    int16_t attrs[store::kAttrCount] = {now.size,      now.colour, now.penKind,
                                        now.lineStyle, now.width,  0};
    b.aux[0] = blockCount;
    int16_t number = 0;
    NotchWriteCounted();
    // A refusal (the element limit, reported by the store) marks nothing:
    // no element may name a record that does not exist.
    if (store::ElementStore(1, kNotchDefKind, attrs, b.rec.data(), b.aux.data(), &number) != 0 ||
        number == 0)
      return 0;
    MarkElements(number, blockCount, blocks, copies);
    RefIndexAdd(kRefByNumber, number, store::ValueEmpty());
    return number;
  }
  NotchRecord stored;
  if (!RecordReadInto(record, stored, b)) return record;
  const int n = std::min<int>(blockCount, stored.blockCount);
  for (int k = 0; k < n; ++k) stored.blocks[k] = blocks[k];
  // A record that would store the bytes it holds is left as it is: no
  // rewrite, no undo image.
  const size_t size = static_cast<size_t>(stored.blockCount) * kNotchBlockBytes;
  const std::vector<uint8_t> before(bytes, bytes + size);
  std::fill(b.rec.begin(), b.rec.end(), 0.0f);
  Encode(stored.blockCount, stored.blocks, bytes);
  if (std::memcmp(before.data(), bytes, size) == 0) return record;
  NotchWriteCounted();
  b.aux[0] = stored.blockCount;
  int16_t number = record;
  if (store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, b.rec.data(), b.aux.data()) !=
      0)
    return record;
  RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
  RefIndexAdd(kRefByNumber, record, store::ValueEmpty());
  return record;
}

int16_t NotchDefBlocksCompact(int16_t blockCount, NotchDefBlock* blocks, int16_t* results) {
  const int count = std::clamp<int>(blockCount, 0, kNotchBlocksMax);
  auto live = [](int16_t n) {
    NotchEntry k;
    return n != 0 && NotchEntryRead(n, k) && k.Live();
  };
  for (int q = 0; q < count; ++q) {
    results[q] = -1;
    NotchDefBlock b = blocks[q];
    if (!NotchBlocksSound(1, &b) && b.blockCount != 0) {
      // Counts beyond their lists: nothing is read past them.
      b.chainCount = static_cast<int16_t>(std::clamp<int>(b.chainCount, 0, kNotchChainMax));
      b.forwardCount = static_cast<int16_t>(std::clamp<int>(b.forwardCount, 0, kNotchForwardSlots));
      b.backwardCount =
          static_cast<int16_t>(std::clamp<int>(b.backwardCount, 0, kNotchBackwardSlots));
    }
    int kept = 0;
    for (int i = 0; i < b.ChainEntries(); ++i) {
      if (!live(b.chain[i])) continue;
      b.chain[kept] = b.chain[i];
      b.direction[kept] = b.direction[i];
      ++kept;
    }
    if (kept == 0) continue;
    int16_t result = kept == b.chainCount ? 0 : 1;
    for (int i = kept; i < kNotchChainMax; ++i) b.chain[i] = b.direction[i] = 0;
    b.chainCount = static_cast<int16_t>(kept);

    const bool reference = b.subtype == kNotchSubtypeCrossing || b.subtype == kNotchSubtypeCorner;
    const int forwardSlots = reference ? std::min<int>(b.forwardCount, 1) : b.forwardCount;
    int fk = 0;
    for (int i = 0; i < forwardSlots; ++i) {
      if (!live(b.forward[i])) continue;
      b.forward[fk] = b.forward[i];
      b.forwardSpacing[fk] = b.forwardSpacing[i];
      b.forwardExtra[fk] = b.forwardExtra[i];
      ++fk;
    }
    // Subtypes 4 and 5 keep their reference element and side flags.
    const int forwardEnd = reference ? 1 : kNotchForwardSlots;
    for (int i = fk; i < forwardEnd; ++i) b.forward[i] = 0;
    for (int i = fk; i < (reference ? 1 : 10); ++i) b.forwardSpacing[i] = b.forwardExtra[i] = 0;
    int bk = 0;
    for (int i = 0; i < b.backwardCount; ++i) {
      if (!live(b.backward[i])) continue;
      b.backward[bk] = b.backward[i];
      b.backwardSpacing[bk] = b.backwardSpacing[i];
      b.backwardExtra[bk] = b.backwardExtra[i];
      ++bk;
    }
    for (int i = bk; i < kNotchBackwardSlots; ++i) {
      b.backward[i] = 0;
      b.backwardSpacing[i] = b.backwardExtra[i] = 0;
    }
    if (fk == 0 && bk == 0) continue;  // no mark left: -1, block as it was
    if (fk != forwardSlots || bk != b.backwardCount) result = 1;
    b.forwardCount = static_cast<int16_t>(fk);
    b.backwardCount = static_cast<int16_t>(bk);
    results[q] = result;
    if (result == 1) blocks[q] = b;
  }
  return 0;
}

int16_t NotchRecordOfMark(int16_t mark) {
  NotchEntry k;
  if (!NotchEntryRead(mark, k) || !k.Live()) return 0;
  // The owner short names a partner element under other owner codes.
  if (k.ownerCode == kOwnerCodeNotch && k.owner > 0 && IsNotchRecord(k.owner)) return k.owner;
  if (k.master > 0 && k.master != mark) {
    NotchEntry m;
    if (NotchEntryRead(k.master, m) && m.Live() && m.ownerCode == kOwnerCodeNotch && m.owner > 0 &&
        IsNotchRecord(m.owner))
      return m.owner;
  }
  return 0;
}

int16_t NotchGroupDelete(int16_t element) {
  NotchEntry k;
  if (!NotchEntryRead(element, k) || !k.Live()) return 1;
  // While a macro records, a deleted mark is released into plain lines
  // instead, so that the recorded steps can still reach them.
  if (store::MacroState().mode == 1 && store::MacroState().runState == 0)
    return NotchSymbolAttributesSet(3, 0, geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f));
  const int16_t record = NotchRecordOfMark(element);
  NotchRecord r;
  if (record == 0 || !NotchRecordRead(record, r)) {
    store::ElementDelete(1, element);
    return 0;
  }
  const NotchCopyIndex copies;
  // Through a master or a graded copy alike the whole group goes: a copy
  // deleting the masters but keeping the record would leave a record that
  // names deleted marks.
  for (int16_t mark : MarksOf(r)) {
    for (int16_t copy : NotchCopiesOf(mark, 0, &copies))
      if (copy != mark) store::ElementDelete(1, copy);
    store::ElementDelete(1, mark);
  }
  RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
  store::ElementDelete(1, record);
  return 0;
}

int16_t NotchMarkDetach(int16_t record, int16_t mark, NotchCopyIndex* copies) {
  NotchRecord r;
  if (mark == 0 || !NotchRecordRead(record, r)) return 1;
  bool found = false;
  for (int k = 0; k < r.blockCount; ++k) {
    NotchDefBlock& b = r.blocks[k];
    for (int i = 0; i < b.forwardCount; ++i)
      if (b.forward[i] == mark) b.forward[i] = 0, found = true;
    for (int i = 0; i < b.backwardCount; ++i)
      if (b.backward[i] == mark) b.backward[i] = 0, found = true;
  }
  if (!found) return 1;
  if (MarksOf(r).empty()) {
    RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
    store::ElementDelete(1, record);
  } else {
    NotchDefStore(0, r.blockCount, record, r.blocks, copies);
  }
  return 0;
}

}  // namespace notches
