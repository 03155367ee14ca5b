// Copying the elements inside a box by a vector, the copies getting notch groups of their own.
#include "notches/notch_copy.h"

#include <algorithm>
#include <vector>

#include "display/views/view.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_entry.h"
#include "notches/notch_input.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "geometry/transform_kinds.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// The element count at which copying stops: the entries the work file
// keeps room for.
constexpr int16_t kCopyLimit = store::kStoreLimitUpdate;

struct Pair {
  int16_t source = 0;
  int16_t copy = 0;
  int16_t master = 0;  // the source's master field (its own number for 0)
  bool used = false;
};

int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

// Stores the element moved by the vector; its number, 0 when refused. `sc`
// is the copy's read buffer, made once for every element it copies.
int16_t MovedCopy(int16_t n, PointF from, PointF to, int16_t& kind,
                  store::ElementScratchBuffers& sc) {
  kind = -1;
  if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
      kind > 100)
    return -1;
  int16_t attrs[store::kAttrCount];
  std::copy(sc.attrs, sc.attrs + store::kAttrCount, attrs);
  // Records that are no geometry (the notch definition) are copied as
  // they stand and rewritten below.
  if (kind != kNotchDefKind)
    geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, from, to,
                                     {}, {}, kind, reinterpret_cast<PointF*>(sc.rec), sc.aux[0]);
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &number) != 0 || number == 0) return 0;
  return number;
}

// The entry's copy: the first unused pair that matches it.
int16_t EntryCopy(int16_t entry, bool identity, std::vector<Pair>& pairs, NotchCopyIndex& copies) {
  if (entry == 0) return 0;
  for (Pair& p : pairs) {
    if (p.used || (identity ? p.source != entry : p.master != entry)) continue;
    p.used = true;
    NotchEntryLinksWrite(p.copy, -1, -1, p.copy, &copies);
    if (identity)
      for (Pair& o : pairs)
        if (!o.used && o.master == entry && o.source != entry)
          NotchEntryLinksWrite(o.copy, -1, -1, p.copy, &copies);
    return p.copy;
  }
  return 0;
}

void RecordDuplicate(int16_t record, std::vector<Pair>& pairs, NotchCopyIndex& copies) {
  NotchRecord r;
  if (!NotchRecordRead(record, r)) return;
  bool identity = false;
  for (int q = 0; q < r.blockCount; ++q)
    for (int i = 0; i < r.blocks[q].ChainEntries(); ++i)
      for (const Pair& p : pairs)
        if (p.source == r.blocks[q].chain[i]) identity = true;
  for (int q = 0; q < r.blockCount; ++q) {
    NotchDefBlock& b = r.blocks[q];
    for (int i = 0; i < b.ChainEntries(); ++i)
      b.chain[i] = EntryCopy(b.chain[i], identity, pairs, copies);
    const bool reference = b.subtype == kNotchSubtypeCrossing || b.subtype == kNotchSubtypeCorner;
    const int forward = std::clamp<int>(b.forwardCount, 0, kNotchForwardSlots);
    for (int i = 0; i < forward; ++i) {
      // Subtypes 4 and 5 keep side flags, not marks, behind their reference.
      if (reference && i >= 2) break;
      b.forward[i] = EntryCopy(b.forward[i], identity, pairs, copies);
    }
    for (int i = 0; i < std::clamp<int>(b.backwardCount, 0, kNotchBackwardSlots); ++i)
      b.backward[i] = EntryCopy(b.backward[i], identity, pairs, copies);
  }
  NotchDefStore(kNotchStoreCreate, r.blockCount, 0, r.blocks, &copies);
}

}  // namespace

int16_t ElementsCopyWithNotchesOf(ValueHandle picked, PointF from, PointF to) {
  std::vector<Pair> pairs;
  std::vector<int16_t> records;
  NotchCopyIndex copies;
  store::ElementScratchBuffers sc;
  for (ValueHandle item : store::ValueListHandles(picked)) {
    const int16_t n = ElementOf(item);
    NotchEntry k;
    if (n == 0 || !NotchEntryRead(n, k) || !k.Live() || k.kind == kNotchDefKind) continue;
    if (NotchElementCount() >= kCopyLimit) {
      store::ElementStoreLimitRefuse(kCopyLimit);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
      return 1;
    }
    int16_t kind = 0;
    const int16_t copy = MovedCopy(n, from, to, kind, sc);
    if (copy < 0) continue;
    // A refused store ends the copy as the limit does: no copy without a
    // number ever takes links.
    if (copy == 0) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
      return 1;
    }
    NotchEntryLinksWrite(copy, k.ownerCode, 0, 0, &copies);
    pairs.push_back({n, copy, k.master == 0 ? n : k.master, false});
    if (k.kind == kNotchMarkKind) {
      int16_t record = k.ownerCode == kOwnerCodeNotch ? k.owner : int16_t{0};
      if (record == 0 && k.master != 0 && k.master != n) {
        NotchEntry m;
        if (NotchEntryRead(k.master, m) && m.ownerCode == kOwnerCodeNotch) record = m.owner;
      }
      if (record != 0 && std::find(records.begin(), records.end(), record) == records.end())
        records.push_back(record);
    }
  }
  for (int16_t record : records) RecordDuplicate(record, pairs, copies);
  // Grading links outside the notch records.
  for (Pair& p : pairs) {
    if (p.used || p.master != p.source) continue;
    p.used = true;
    NotchEntryLinksWrite(p.copy, -1, -1, p.copy, &copies);
    for (Pair& o : pairs)
      if (!o.used && o.master == p.source) {
        o.used = true;
        NotchEntryLinksWrite(o.copy, -1, -1, p.copy, &copies);
      }
  }
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

int16_t ElementsCopyWithNotches() {
  const ValueHandle corners = NotchPointsAsk(messages::kCategoryExchange, "nuisro1", 2);
  if (store::ValueCount(corners) != 2) return 1;
  const ValueHandle picked =
      NotchBoxPick(2, store::ValueListItems(corners, 1, 1), store::ValueListItems(corners, 2, 2));
  if (store::ValueCount(picked) < 1) return 1;
  const ValueHandle vector = NotchPointsAsk(messages::kCategoryExchange, "qex3001", 2);
  if (store::ValueCount(vector) != 2) return 1;
  PointF from{}, to{};
  if (!geometry::ValuePointGet(store::ValueListItems(vector, 1, 1), from) ||
      !geometry::ValuePointGet(store::ValueListItems(vector, 2, 2), to))
    return 1;
  return ElementsCopyWithNotchesOf(picked, from, to);
}

}  // namespace notches
