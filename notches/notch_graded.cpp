// Graded placement and ease measurement of notch groups.
#include "notches/notch_graded.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

double Dist(PointF a, PointF b) { return std::hypot(double(a.x) - b.x, double(a.y) - b.y); }

// The chain of the block in the size, each copy picked at the end its
// direction flag names; empty when a copy is missing.
ValueHandle ChainInSize(const NotchDefBlock& b, int16_t size, const NotchCopyIndex& copies) {
  std::vector<ValueHandle> items;
  for (int i = 0; i < b.ChainEntries(); ++i) {
    // One missing copy drops the whole chain, since a partial chain would give a wrong length and
    // shift the marks placed along it.
    const int16_t copy = NotchCopyInSize(b.chain[i], size, &copies);
    if (copy == 0) return store::ValueEmpty();
    const ValueHandle plain = geometry::ElementRefValueMake(1, 0, copy, 0, 0);
    ValueHandle sv, ev;
    PointF s, e;
    // The first reference, at 0,0, serves just to find the element's two ends; the item is then
    // built again at the picked end.
    if (geometry::ValueEndPoints(plain, sv, ev, s, e) != 0) return store::ValueEmpty();
    const PointF pick = b.direction[i] == -1 ? e : s;
    items.push_back(geometry::ElementRefValueMake(1, 0, copy, pick.x, pick.y));
  }
  if (items.empty()) return store::ValueEmpty();
  return geometry::ValueListFromRecords(items.data(), static_cast<int>(items.size()));
}

// Holds the current drawing attributes and heap slot 20 for the length of a scope. NotchMarksPlace
// overwrites those attributes for the blocks it places, and the destructor puts them back.
class StateKeeper {
 public:
  StateKeeper() : attrs_(store::DrawAttrsCurrent()) {
    store::ValueHeapSlot(store::kHeapSlotSave, 20);
  }
  ~StateKeeper() {
    store::DrawAttrsCurrent() = attrs_;
    store::ValueHeapSlot(store::kHeapSlotRestore, 20);
  }

 private:
  store::DrawAttrs attrs_;
};

}  // namespace

// For each block, the master marks supply shape, spacings and turns, NotchPositionsCompute places
// the copies along the size's chain, and newly created copies are then linked to their masters.
int16_t NotchMarksPlace(int16_t mode, int16_t size, int16_t record, const float* easeRow,
                        NotchCopyIndex* given) {
  NotchRecord r;
  if (!NotchRecordRead(record, r)) return 1;
  StateKeeper keep;
  std::optional<NotchCopyIndex> own;
  NotchCopyIndex& copies = given != nullptr ? *given : own.emplace();
  for (int q = 0; q < r.blockCount; ++q) {
    // Worked on as a copy, so the subtype set below stays out of the record read. A subtype
    // outside 1 to 5 is treated as 1.
    NotchDefBlock master = r.blocks[q];
    if (master.subtype < 1 || master.subtype > 5) master.subtype = 1;
    const ValueHandle chain = ChainInSize(master, size, copies);
    if (store::ValueIsEmpty(chain)) continue;
    float length = 0;
    geometry::ChainLengthGet(chain, length);
    float spacings[5] = {};
    float strokes[2] = {};
    int16_t headShape = 0, headSize = 0;
    ValueHandle reference = store::ValueEmpty();
    std::vector<int16_t> existing;
    bool codes = false;
    // Reads master mark m for its angle. The first readable mark of the block also fixes the head,
    // stroke lengths and reference point for all its marks; later ones leave these alone.
    auto take = [&](int16_t m, bool backward, float* angle) -> bool {
      NotchMarkBody body;
      if (!NotchMarkRead(m, body)) return false;
      *angle = body.angle;
      if (!codes) {
        codes = true;
        headShape = body.headShape;
        headSize = body.headSize;
        strokes[0] = static_cast<float>(Dist(body.endB, body.seam));
        strokes[1] = static_cast<float>(Dist(body.endA, body.seam));
        const double sum = double(strokes[0]) + strokes[1];
        // Distance of the reference point from endB. With two blocks, a length of 60 and strokes
        // of 3 and 5, half the length is under 50, so a backward mark gets max(30, 8.01) + 8 = 38.
        // With a length of 120 it stays 50.
        double reach = 50.0;
        if (r.blockCount > 2)
          reach = 100.0;
        else if (!(length / 2 >= 50 || (!backward && master.Subtype() > 3)))
          reach = std::max(double(length) / 2, sum + 0.01) + sum;
        const double d = Dist(body.endB, body.endA);
        // When both ends coincide the direction is zero, which avoids a division by zero and
        // leaves the reference at endB.
        const double ux = d > 1e-9 ? (double(body.endA.x) - body.endB.x) / d : 0;
        const double uy = d > 1e-9 ? (double(body.endA.y) - body.endB.y) / d : 0;
        reference = geometry::PointValueMake(static_cast<float>(body.endB.x + ux * reach),
                                             static_cast<float>(body.endB.y + uy * reach));
      }
      if (mode == 0) {
        const int16_t copy = NotchCopyInSize(m, size, &copies);
        // A lookup that gives the master itself is left out, so the master is not re-placed as its
        // own copy.
        if (copy != 0 && copy != m) existing.push_back(copy);
      }
      return true;
    };
    // The turns of the block's masters, which its copies take.
    NotchAngleCarryTables angles;
    const bool reference45 = master.Subtype() >= kNotchSubtypeCrossing;
    // From the crossing subtype on, just the first forward mark is used, here and when linking.
    const int forward = reference45 ? std::min<int>(master.forwardCount, 1) : master.forwardCount;
    for (int k = 0; k < forward && k < 5; ++k) {
      take(master.forward[k], false, &angles.forward[k]);
      float at = master.forwardSpacing[k] + master.forwardExtra[k];
      // A first spacing of zero or below becomes 0.001; later spacings are taken as they are.
      if (k == 0 && at < 0.0011f) at = 0.001f;
      spacings[k] = at;
    }
    for (int k = 0; k < master.backwardCount && k < 5; ++k) {
      take(master.backward[k], true, &angles.backward[k]);
      float at = master.backwardSpacing[k] + master.backwardExtra[k];
      if (k == 0 && at < 0.0011f) at = 0.001f;
      // Backward spacings fill the row from its end: two forward marks and one backward use slots
      // 0, 1 and 4. The ease row has the same layout.
      spacings[4 - k] = at;
    }
    if (!codes) continue;
    // The copies take the record's attributes, in their size.
    store::DrawAttrs& now = store::DrawAttrsCurrent();
    now.colour = r.attrs[store::kAttrColour];
    now.penKind = r.attrs[store::kAttrPenKind];
    now.lineStyle = r.attrs[store::kAttrLineKind];
    now.width = r.attrs[store::kAttrLineWidth];
    now.size = size;
    // Chosen per block, so one call in mode 0 can re-place one block's copies and create
    // another's.
    const int16_t placeMode = existing.empty() ? int16_t{kNotchCreate} : mode;
    // The compute call gets its own block, because the linking below pairs the mark numbers in it
    // with the untouched master numbers.
    NotchDefBlock buffer = master;
    NotchPositionsCompute(buffer, placeMode, 2, chain, existing, reference, headSize, headShape,
                          strokes, spacings, easeRow != nullptr ? easeRow + q * 5 : nullptr,
                          static_cast<int16_t>(q + 1), angles, &copies);
    if (placeMode != kNotchCreate) continue;
    auto link = [&](int16_t copy, int16_t m) {
      NotchEntry k;
      // Without a copy or a readable master entry, neither side's links are written.
      if (copy == 0 || !NotchEntryRead(m, k)) return;
      NotchEntryLinksWrite(copy, k.ownerCode, 0, m, &copies);
      NotchEntryLinksWrite(m, -1, -1, m, &copies);
    };
    for (int k = 0; k < buffer.forwardCount && k < forward; ++k)
      link(buffer.forward[k], master.forward[k]);
    for (int k = 0; k < buffer.backwardCount && k < master.backwardCount; ++k)
      link(buffer.backward[k], master.backward[k]);
  }
  return 0;
}

int16_t NotchPositionsMeasure(int16_t record, int16_t size, float* easeRow,
                              const NotchCopyIndex* given) {
  NotchRecord r;
  // Zeroed before the record is read, so a failed call still leaves a defined row.
  for (int i = 0; i < kEaseRow; ++i) easeRow[i] = 0;
  if (!NotchRecordRead(record, r)) return 1;
  std::optional<NotchCopyIndex> own;
  const NotchCopyIndex& copies = given != nullptr ? *given : own.emplace();
  // Saved after the early return above; the loop leaves only by continue, so the restore at the
  // end always matches it.
  store::ValueHeapSlot(store::kHeapSlotSave, 20);
  bool measured = false;
  for (int q = 0; q < r.blockCount; ++q) {
    const NotchDefBlock& b = r.blocks[q];
    const ValueHandle chain = ChainInSize(b, size, copies);
    if (store::ValueIsEmpty(chain)) continue;
    ValueHandle oriented;
    // Lengths are counted from the start of the oriented chain, which the forward and backward
    // sums below rely on.
    if (geometry::ChainOrient(2, chain, store::ValueEmpty(), oriented) != 0) continue;
    float length = 0;
    geometry::ChainLengthGet(oriented, length);
    float* ease = easeRow + q * 5;
    // The length along the chain to where the copy of mark m crosses it;
    // false without a copy or crossing.
    auto along = [&](int16_t m, float& l) {
      const int16_t copy = NotchCopyInSize(m, size, &copies);
      NotchMarkBody body;
      if (copy == 0 || !NotchMarkRead(copy, body)) return false;
      const ValueHandle seam = geometry::PointValueMake(body.seam.x, body.seam.y);
      const ValueHandle x = ChainNearestCrossing(
          oriented, geometry::ElementRefValueMake(1, 0, copy, body.seam.x, body.seam.y), seam);
      PointF p{};
      if (!geometry::ValuePointGet(x, p)) return false;
      float lengths[5] = {};
      int16_t items[5] = {};
      geometry::ChainLengthToCrossings(oriented, &p, 1, lengths, items);
      l = lengths[0];
      return true;
    };
    float w = 0;
    for (int k = 0; k < b.forwardCount && k < 5; ++k) {
      float l = 0;
      // Ease is the measured position less the nominal spacing and the marks before it. Spacings
      // 10 and 20 with marks at 11 and 33 give 1, then 33 - 20 - 11 = 2. A mark not found keeps
      // ease 0, and w advances by its nominal spacing.
      if (along(b.forward[k], l)) ease[k] = l - b.forwardSpacing[k] - w;
      w += b.forwardSpacing[k] + ease[k];
    }
    w = 0;
    for (int k = 0; k < b.backwardCount && k < 5; ++k) {
      float l = 0;
      // The same, counted from the chain's far end: length 100, spacing 10 and a mark at 88 give
      // 100 - 88 - 10 = 2, stored in slot 4.
      if (along(b.backward[k], l)) ease[4 - k] = length - l - b.backwardSpacing[k] - w;
      w += b.backwardSpacing[k] + ease[4 - k];
    }
    // An oriented chain is enough to count as measured, even if no mark was found on it.
    measured = true;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, 20);
  return measured ? 0 : 1;
}

}  // namespace notches
