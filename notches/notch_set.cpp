// Moving one block of a notch group onto another seam chain.
#include "notches/notch_set.h"

#include <algorithm>
#include <cmath>

#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "notches/notch_command.h"
#include "notches/notch_display.h"
#include "notches/notch_entry.h"
#include "notches/notch_input.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Answers 0 for an item that is no element reference or lies outside work file 1, so 0 stands for
// no element in the checks that follow.
int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

// A graded copy stands for its master.
int16_t MasterOf(int16_t n) {
  NotchEntry k;
  if (!NotchEntryRead(n, k)) return n;
  return k.master == 0 ? n : k.master;
}

}  // namespace

int16_t NotchSetRun(ValueHandle given) {
  ValueHandle picked = given;
  if (store::ValueIsEmpty(picked)) picked = NotchPickAsk("aijset3", 1);
  if (store::ValueIsEmpty(picked)) return 1;
  // The first item of the pick counts; a graded copy is turned into its master because the blocks
  // are searched by that number.
  const int16_t mark = MasterOf(ElementOf(store::ValueListItems(picked, 1, 1)));
  NotchEntry k;
  if (mark == 0 || !NotchEntryRead(mark, k) || k.kind != kNotchMarkKind ||
      k.ownerCode != kOwnerCodeNotch || k.owner == 0) {
    store::Beep(1);
    NotchNoticeBox("numes5");
    return 0;
  }
  NotchRecord r;
  if (!NotchRecordRead(k.owner, r)) return 0;
  int block = -1;
  for (int q = 0; q < r.blockCount && block < 0; ++q) {
    const NotchDefBlock& b = r.blocks[q];
    // The stored count is held to the slot count so that the search stays inside the array.
    for (int i = 0; i < std::min<int>(b.forwardCount, kNotchForwardSlots); ++i)
      if (b.forward[i] == mark) block = q;
    for (int i = 0; i < std::min<int>(b.backwardCount, kNotchBackwardSlots); ++i)
      if (b.backward[i] == mark) block = q;
  }
  const ValueHandle chain = NotchPickAsk("azmain0", -500);
  if (store::ValueIsEmpty(chain)) return 1;
  // A block holds ten seam elements at most.
  if (store::ValueCount(chain) > kNotchChainMax) {
    NotchWarningShow("aijchk16");
    return 1;
  }
  if (block >= 0) {
    NotchDefBlock& b = r.blocks[block];
    const int count = store::ValueCount(chain);
    b.chainCount = static_cast<int16_t>(count);
    // All slots are emptied first: when two elements replace five, slots 2 to 4 would otherwise
    // keep old numbers.
    for (int i = 0; i < kNotchChainMax; ++i) b.chain[i] = b.direction[i] = 0;
    for (int i = 1; i <= count; ++i) {
      const ValueHandle item = store::ValueListItems(chain, i, i);
      const int16_t element = MasterOf(ElementOf(item));
      b.chain[i - 1] = element;
      NotchEntryLinksWrite(element, -1, -1, element, nullptr);
      ValueHandle sv, ev;
      PointF s{}, e{}, pick{};
      geometry::ValueEndPoints(item, sv, ev, s, e);
      geometry::ValuePointGet(geometry::ValuePickPoint(item), pick);
      // The end nearer the pick sets the direction. On a line from (0,0) to (10,0), a pick at
      // (2,0) is 2 from the start and 8 from the end and gives 1; a pick at (7,0) gives -1, as
      // does one at equal distance.
      b.direction[i - 1] = geometry::PointDistanceD(pick, s) >= geometry::PointDistanceD(pick, e)
                               ? int16_t{-1}
                               : int16_t{1};
    }
  }
  // The record is stored before the regeneration, which is handed just a reference to the mark and
  // not the changed blocks.
  NotchDefStore(0, r.blockCount, k.owner, r.blocks);
  NotchGroupRegenerate(1, geometry::ElementRefValueMake(1, 0, mark, 0, 0));
  return 0;
}

}  // namespace notches
