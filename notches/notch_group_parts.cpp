// The pieces that editing, regenerating and moving a notch group share.
#include "notches/notch_group_parts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "notches/notch_entry.h"
#include "notches/notch_graded.h"
#include "notches/notch_positions.h"
#include "notch_records/ref_index.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// The value given to a first mark at the chain end. It stays above zero because zero is what
// unused spacing slots hold.
constexpr float kLeast = 0.001f;
// Slightly above kLeast, so a spacing that was raised to 0.001 still tests as being at the chain
// end.
constexpr float kAtStart = 0.0011f;

// The length along the oriented chain to where the mark crosses it, nearest
// its seam point; false when it no longer meets the chain.
bool LengthAlong(ValueHandle oriented, int16_t mark, float& length) {
  NotchMarkBody body;
  if (!NotchMarkRead(mark, body)) return false;
  const ValueHandle seam = geometry::PointValueMake(body.seam.x, body.seam.y);
  const ValueHandle x = ChainNearestCrossing(
      oriented, geometry::ElementRefValueMake(1, 0, mark, body.seam.x, body.seam.y), seam);
  PointF p{};
  // Without a crossing there is no point to read. `length` is then left unwritten, and the caller
  // keeps its stored spacing.
  if (!geometry::ValuePointGet(x, p)) return false;
  float lengths[5] = {};
  int16_t items[5] = {};
  geometry::ChainLengthToCrossings(oriented, &p, 1, lengths, items);
  length = lengths[0];
  return true;
}

}  // namespace

// One element whose end points cannot be read empties the whole result, so a caller gets the
// complete chain or nothing, never a shortened one.
ValueHandle NotchBlockChain(const NotchDefBlock& b) {
  std::vector<ValueHandle> items;
  for (int i = 0; i < b.ChainEntries(); ++i) {
    // This first reference has no real pick point and serves only to ask for the end points. The
    // one put in the list is made again with the chosen end.
    const ValueHandle plain = geometry::ElementRefValueMake(1, 0, b.chain[i], 0, 0);
    ValueHandle sv, ev;
    PointF s{}, e{};
    if (geometry::ValueEndPoints(plain, sv, ev, s, e) != 0) return store::ValueEmpty();
    const PointF pick = b.direction[i] == -1 ? e : s;
    items.push_back(geometry::ElementRefValueMake(1, 0, b.chain[i], pick.x, pick.y));
  }
  if (items.empty()) return store::ValueEmpty();
  return geometry::ValueListFromRecords(items.data(), static_cast<int>(items.size()));
}

// Slots holding 0 are passed on as they are, so callers have to skip them.
std::vector<int16_t> NotchBlockMarks(const NotchDefBlock& b) {
  std::vector<int16_t> out;
  const int forward = std::clamp<int>(b.forwardCount, 0, kNotchForwardSlots);
  const int backward = std::clamp<int>(b.backwardCount, 0, kNotchBackwardSlots);
  // Subtypes 4 and 5 keep their reference element and side flags in the
  // slots after the first mark.
  const int marks = b.Subtype() >= kNotchSubtypeCrossing ? std::min(forward, 1) : forward;
  for (int i = 0; i < marks; ++i) out.push_back(b.forward[i]);
  for (int i = 0; i < backward; ++i) out.push_back(b.backward[i]);
  return out;
}

// Only the first slot of each direction is tried: when forward[0] does not read, the next
// candidate is backward[0], not forward[1]. On false, `mark` and `backward` keep the caller's
// values.
bool NotchBlockFirstMark(const NotchDefBlock& b, int16_t& mark, NotchMarkBody& body,
                         bool& backward) {
  if (b.forwardCount > 0 && NotchMarkRead(b.forward[0], body)) {
    mark = b.forward[0];
    backward = false;
    return true;
  }
  if (b.backwardCount > 0 && NotchMarkRead(b.backward[0], body)) {
    mark = b.backward[0];
    backward = true;
    return true;
  }
  return false;
}

// Forward marks fill the five slots from the front and backward marks from the back. With two
// forward and one backward mark, slots 0, 1 and 4 are set, and 2 and 3 stay 0.
void NotchStoredSpacings(const NotchDefBlock& b, bool withExtra, float spacings[5]) {
  for (int i = 0; i < 5; ++i) spacings[i] = 0;
  const int forward = b.Subtype() >= kNotchSubtypeCrossing ? std::min<int>(b.forwardCount, 1)
                                                           : std::clamp<int>(b.forwardCount, 0, 5);
  for (int k = 0; k < forward; ++k) {
    float at = b.forwardSpacing[k] + (withExtra ? b.forwardExtra[k] : 0.0f);
    if (k == 0 && at < kAtStart) at = kLeast;
    spacings[k] = at;
  }
  // Backward marks get only the slots the forward ones left. With four forward and three backward
  // marks, only the first backward mark is kept, in slot 4.
  for (int k = 0; k < std::clamp<int>(b.backwardCount, 0, 5 - forward); ++k) {
    float at = b.backwardSpacing[k] + (withExtra ? b.backwardExtra[k] : 0.0f);
    if (k == 0 && at < kAtStart) at = kLeast;
    spacings[4 - k] = at;
  }
}

void NotchMeasuredSpacings(const NotchDefBlock& b, ValueHandle chain, float spacings[5]) {
  // The stored values go in first as the fallback, both for the early return below and for each
  // mark whose crossing is not found.
  NotchStoredSpacings(b, true, spacings);
  ValueHandle oriented;
  const ValueHandle start = geometry::ValuePickPoint(store::ValueListItems(chain, 1, 1));
  if (store::ValueIsEmpty(chain) || geometry::ChainOrient(2, chain, start, oriented) != 0) return;
  float total = 0;
  geometry::ChainLengthGet(oriented, total);
  const int forward = std::clamp<int>(b.forwardCount, 0, 5);
  // Lengths run from the chain start, while spacings run from mark to mark. Crossings at 10 and 25
  // give spacings 10 and 15.
  float before = 0;
  for (int k = 0; k < forward; ++k) {
    float l = 0;
    if (LengthAlong(oriented, b.forward[k], l)) {
      float at = l - before;
      if (k == 0 && at < kLeast) at = kLeast;
      spacings[k] = at;
    }
    // A mark that kept its stored spacing still counts here, so the next one is measured from
    // where it should lie. A mark at the chain start adds nothing, so its 0.001 does not shorten
    // the next spacing.
    if (spacings[k] >= kAtStart) before += spacings[k];
  }
  before = 0;
  for (int k = 0; k < std::clamp<int>(b.backwardCount, 0, 5 - forward); ++k) {
    float l = 0;
    if (LengthAlong(oriented, b.backward[k], l)) {
      // On a chain 100 long, backward marks at 90 and 70 give 100 - 90 - 0 = 10 in slot 4 and 100
      // - 70 - 10 = 20 in slot 3.
      float at = total - l - before;
      if (k == 0 && at < kLeast) at = kLeast;
      spacings[4 - k] = at;
    }
    if (spacings[4 - k] >= kAtStart) before += spacings[4 - k];
  }
}

// With end B at (0, 0), end A at (3, 4) and a reach of 10, the result is (6, 8). When the ends
// coincide there is no direction, and end B itself is returned.
ValueHandle NotchStrokePoint(const NotchMarkBody& body, double reach) {
  const double d = std::hypot(double(body.endA.x) - body.endB.x, double(body.endA.y) - body.endB.y);
  const double ux = d > 1e-9 ? (double(body.endA.x) - body.endB.x) / d : 0;
  const double uy = d > 1e-9 ? (double(body.endA.y) - body.endB.y) / d : 0;
  return geometry::PointValueMake(static_cast<float>(body.endB.x + ux * reach),
                                  static_cast<float>(body.endB.y + uy * reach));
}

void NotchEaseCollect(const NotchRecord& r, NotchEaseTableType& ease, NotchCopyIndex* given) {
  // Holds the index made here when the caller gives none. It has to outlive `copies`, which may
  // refer to it.
  std::optional<NotchCopyIndex> own;
  const NotchCopyIndex& copies = NotchCopyIndexOf(given, own);
  for (int q = 0; q < r.blockCount; ++q) {
    const NotchDefBlock& b = r.blocks[q];
    auto take = [&](int16_t mark, int slot) {
      for (int16_t n : NotchCopiesOf(mark, 0, &copies)) {
        NotchEntry k;
        NotchMarkBody body;
        if (!NotchEntryRead(n, k) || k.kind != kNotchMarkKind || !NotchMarkRead(n, body)) continue;
        // Sizes count from 1, and one outside the table has no row, so its copy is skipped before
        // the index is worked out.
        if (k.size < 1 || k.size > kEaseSizes) continue;
        // Size 2, block 1, slot 4 lands at kEaseRow + 5 + 4. The slots follow the same front and
        // back order as the spacings, and cells without a copy keep what the caller put there.
        ease[static_cast<size_t>((k.size - 1) * kEaseRow + q * 5 + slot)] = body.ease;
      }
    };
    const int forward = std::clamp<int>(b.forwardCount, 0, 5);
    for (int k = 0; k < forward; ++k) take(b.forward[k], k);
    for (int k = 0; k < std::clamp<int>(b.backwardCount, 0, 5 - forward); ++k)
      take(b.backward[k], 4 - k);
  }
}

std::vector<int16_t> NotchCopySizes(int16_t mark, int16_t base, const NotchCopyIndex* copies) {
  std::vector<int16_t> sizes;
  for (int16_t n : NotchCopiesOf(mark, 0, copies)) {
    NotchEntry k;
    if (!NotchEntryRead(n, k) || k.size == base) continue;
    // Several copies in one size give that size once, in the order first met.
    if (std::find(sizes.begin(), sizes.end(), k.size) == sizes.end()) sizes.push_back(k.size);
  }
  return sizes;
}

void NotchGroupSizesPlace(int16_t mode, int16_t record, int16_t base,
                          const NotchEaseTableType& ease, NotchCopyIndex* given) {
  NotchRecord r;
  if (!NotchRecordRead(record, r)) return;
  std::optional<NotchCopyIndex> own;
  NotchCopyIndex& copies = NotchCopyIndexOf(given, own);
  std::vector<int16_t> sizes;
  // New marks have no copies to tell the sizes yet, so the chain element's copies stand in for
  // them.
  if (mode == kNotchCreate) {
    sizes = NotchCopySizes(r.blocks[0].chain[0], base, &copies);
  } else {
    // If neither first mark reads, `sizes` stays empty and nothing is placed.
    int16_t mark = 0;
    NotchMarkBody body;
    bool backward = false;
    if (NotchBlockFirstMark(r.blocks[0], mark, body, backward))
      sizes = NotchCopySizes(mark, base, &copies);
  }
  for (int16_t size : sizes) NotchMarksPlace(mode, size, record, NotchEaseRow(ease, size), &copies);
}

void NotchGroupMarksDelete(int16_t record, NotchCopyIndex* given) {
  NotchRecord r;
  // A record that does not read leaves everything in place, including the record element itself.
  if (!NotchRecordRead(record, r)) return;
  std::optional<NotchCopyIndex> own;
  const NotchCopyIndex& copies = NotchCopyIndexOf(given, own);
  // All numbers are gathered before the first deletion, so the copies are looked up while every
  // element still exists.
  std::vector<int16_t> doomed;
  for (int q = 0; q < r.blockCount; ++q)
    for (int16_t mark : NotchBlockMarks(r.blocks[q])) {
      if (mark == 0) continue;
      for (int16_t n : NotchCopiesOf(mark, 0, &copies))
        if (n != mark) doomed.push_back(n);
      doomed.push_back(mark);
    }
  for (int16_t n : doomed) {
    NotchEntry k;
    // The entry is read again just before deleting, so a number that is no longer live is passed
    // over.
    if (NotchEntryRead(n, k) && k.Live()) store::ElementDelete(1, n);
  }
  // The record goes last, after its marks and its entry in the reference index.
  RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
  store::ElementDelete(1, record);
}

}  // namespace notches
