// Notches where two element lists meet.
#include "notches/notch_crossing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/notch_entry.h"
#include "notches/notch_graded.h"
#include "notches/notch_group_parts.h"
#include "notches/notch_input.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Creates and edits notches of a single mark where a chain meets a second element, in a crossing
// and a corner variety that share one path. Create runs the form and then takes picks, one notch
// after another; Edit rebuilds the values from the existing mark. Both hand the block to Place,
// which computes the mark, stores the record and repeats the mark in the other sizes. Place reads
// the drawing's current size, so its callers set that to the chain's size first and restore the
// old one afterwards.
constexpr int16_t kCancel = 2;

// Holds as data what differs between the two varieties. The code itself branches on the subtype
// for just two things: the side flags of a corner and the first spacing of a new notch.
struct Kind {
  int16_t subtype;
  const char* file;
  const char* form;
  const char* firstPrompt;
  const char* secondPrompt;
  float sideReach;  // the side point's distance from the crossing
};
constexpr Kind kCrossing{
    kNotchSubtypeCrossing, "ctemajnb", "sys$ajnb", "aijgnb1", "aijgnb2", 10.0f};
constexpr Kind kCorner{kNotchSubtypeCorner, "ctemajn2", "sys$ajn2", "aijgn21", "aijgn22", 5.0f};

// Any subtype other than the corner one is treated as a crossing.
const Kind& KindOf(int16_t subtype) { return subtype == kNotchSubtypeCorner ? kCorner : kCrossing; }

std::string ParPath(const char* name) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return path;
}

ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

// Gives 0 for an item that is no element reference and for an element outside file 1.
int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

// The form: number field k is float k - 1, field 11 the mark code; choice
// panels 1 head size (1 to 4), 2 head shape (code + 1), 3 follow mode, 4
// seam-allowance option.
int16_t FormRun(const Kind& kind, NotchFormValues& v) {
  float numbers[11];
  for (int i = 0; i < 10; ++i) numbers[i] = v.floats[i];
  numbers[10] = v.shorts[4];
  // The head shape is stored from 0 and shown from 1, as in the single-seam form.
  int16_t choices[5] = {v.shorts[0], static_cast<int16_t>(v.shorts[1] + 1), v.shorts[3],
                        v.shorts[5], 0};
  v.shorts[2] = 0;
  const int16_t answer =
      display::PanelDialogRun(kind.form, 0, 1, nullptr, 0, numbers, 1, choices, {0, 11, 5});
  // A number that is not finite leaves the old value in place, and so does a choice outside the
  // ranges below.
  for (int i = 0; i < 10; ++i)
    if (std::isfinite(numbers[i])) v.floats[i] = numbers[i];
  if (choices[0] >= 1 && choices[0] <= 4) v.shorts[0] = choices[0];
  if (choices[1] >= 1 && choices[1] <= 5) v.shorts[1] = static_cast<int16_t>(choices[1] - 1);
  if (choices[2] == 1 || choices[2] == 2) v.shorts[3] = choices[2];
  if (choices[3] == 1 || choices[3] == 2) v.shorts[5] = choices[3];
  if (std::isfinite(numbers[10]) && std::fabs(numbers[10]) < 32768)
    v.shorts[4] = static_cast<int16_t>(std::lround(numbers[10]));
  v.shorts[2] = answer;
  return answer;
}

// -1 when the point lies at least as far from the element's first end
// point as the crossing does, else +1.
int16_t SideFlag(ValueHandle element, PointF point, PointF crossing) {
  ValueHandle sv, ev;
  PointF s{}, e{};
  geometry::ValueEndPoints(element, sv, ev, s, e);
  // With the first end point at 0 and the crossing at 60, a pick at 80 gives -1 and a pick at 20
  // gives +1; equal distances count as -1.
  return geometry::PointDistanceD(point, s) >= geometry::PointDistanceD(crossing, s) ? int16_t{-1}
                                                                                     : int16_t{1};
}

PointF PickOf(ValueHandle item) {
  PointF p{};
  geometry::ValuePointGet(geometry::ValuePickPoint(item), p);
  return p;
}

// The point at `reach` from the crossing towards `towards`.
ValueHandle SidePointOf(PointF crossing, PointF towards, float reach) {
  // From a crossing at (10, 10) towards (40, 50) the distance is 50, so a reach of 10 gives (16,
  // 18). A point on the crossing itself has no direction and would divide by zero, so it is
  // returned as it is.
  const double d = geometry::PointDistanceD(crossing, towards);
  if (d < 1e-9) return geometry::PointValueMake(towards.x, towards.y);
  return geometry::PointValueMake(
      static_cast<float>(crossing.x + (double(towards.x) - crossing.x) / d * reach),
      static_cast<float>(crossing.y + (double(towards.y) - crossing.y) / d * reach));
}

// Places the block's mark and stores the record (a new one for record 0);
// then the copies in every other size of the first chain element. The
// block comes with its reference element and side flags; the copies in
// the sizes keep their ease from the table. The record, 0 when nothing was
// stored.
int16_t Place(NotchDefBlock& b, int16_t create, int16_t record, const Kind& kind, ValueHandle chain,
              const std::vector<int16_t>& existing, ValueHandle side, const NotchFormValues& v,
              const NotchEaseTableType& ease, NotchCopyIndex* given) {
  b.markCode = v.shorts[4];
  b.seamOption = v.shorts[5];
  b.subtype = kind.subtype;
  const float strokes[2] = {v.floats[8], v.floats[9]};
  // There is one mark, so one spacing is filled and the other four stay 0.
  const float spacings[5] = {v.floats[1], 0, 0, 0, 0};
  const int16_t size = store::DrawAttrsCurrent().size;
  if (NotchPositionsCompute(b, create, 2, chain, existing, side, v.shorts[0], v.shorts[1], strokes,
                            spacings, NotchEaseRow(ease, size), 1, NotchAngleCarryTables{},
                            given) != 0 ||
      b.forwardCount < 1) {
    // Clears away at most slot 0. Slot 1 holds the number of the reference element the user
    // picked, and deleting by the full count could take that element out of the drawing. In a
    // rewrite the mark was there before, so it is left alone.
    if (create == kNotchCreate)
      for (int i = 0; i < std::min<int>(b.forwardCount, 1); ++i)
        store::ElementDelete(1, b.forward[i]);
    return 0;
  }
  // Just slot 0 counts as a mark; the reference element and the corner's side flags sit behind it
  // in the same array.
  b.forwardCount = 1;
  b.blockCount = 1;
  b.followMode = v.shorts[3] == 2 ? int16_t{2} : int16_t{1};
  b.blockNumber = 1;
  const NotchDefBlock block = b;
  const int16_t stored = NotchDefStore(create == kNotchCreate ? kNotchStoreCreate : int16_t{0}, 1,
                                       record, &block, given);
  if (stored == 0) {
    store::ElementDelete(1, block.forward[0]);
    return 0;
  }
  NotchEntry first;
  NotchEntryRead(block.chain[0], first);
  std::optional<NotchCopyIndex> own;
  NotchCopyIndex& copies = NotchCopyIndexOf(given, own);
  // The size of the first chain element is done already and serves as the base; each other size
  // gets its marks with its own row of the ease table.
  for (int16_t s : NotchCopySizes(block.chain[0], first.size, &copies))
    NotchMarksPlace(create == kNotchCreate ? kNotchCreate : kNotchRewrite, s, stored,
                    NotchEaseRow(ease, s), &copies);
  return stored;
}

// The outer loop comes round again when both strokes are 0. Once the form is accepted, the inner
// loop makes one notch after another with the same form values, until a pick, the crossing or the
// side point is missing.
int16_t Create(const Kind& kind) {
  NotchFormValues v;
  NotchCrossingFormRead(kind.subtype, v);
  // New marks carry no ease.
  const NotchEaseTableType ease{};
  const int16_t remembered = store::DrawAttrsCurrent().size;
  for (;;) {
    const int16_t answer = FormRun(kind, v);
    // The right button's 0 ends the command here, unlike in the single-seam form, where it goes
    // on. The form values are still saved below.
    if (answer == kCancel || answer == 0 || answer < -1) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
      break;
    }
    if (std::fabs(v.floats[8] + v.floats[9]) < 0.001f) continue;
    for (;;) {
      const ValueHandle one = NotchPickAsk(kind.firstPrompt, -500);
      if (store::ValueIsEmpty(one)) break;
      const ValueHandle two = NotchPickAsk(kind.secondPrompt, -500);
      if (store::ValueIsEmpty(two)) break;
      const ValueHandle x = geometry::ElementIntersection(First(one), First(two),
                                                          geometry::ValuePickPoint(First(one)));
      PointF crossing{};
      if (!geometry::ValuePointGet(x, crossing)) break;
      NotchDefBlock b;
      // The flags come from the places where the user clicked, so they are worked out on the
      // original picks, before these are replaced by their copies in the picked size.
      if (kind.subtype == kNotchSubtypeCorner) {
        b.forward[2] = SideFlag(First(one), PickOf(First(one)), crossing);
        b.forward[3] = SideFlag(First(two), PickOf(First(two)), crossing);
      }
      int16_t size = store::DrawAttrsCurrent().size;
      const ValueHandle chain = NotchChainInPickedSize(one, size);
      // The second pick gets a size variable of its own, so that it cannot change the size taken
      // from the chain, which is the one made current for Place.
      int16_t listSize = size;
      const ValueHandle reference = NotchChainInPickedSize(two, listSize);
      store::DrawSizeSet(size);
      b.forward[1] = ElementOf(First(reference));
      const ValueHandle point = NotchPointAsk("aijmod1");
      PointF towards{};
      if (!geometry::ValuePointGet(point, towards)) break;
      const ValueHandle side = SidePointOf(crossing, towards, kind.sideReach);
      // A crossing notch starts at half the length of the first chain element, so 80 gives 40; a
      // corner notch sits 0.01 from the start.
      v.floats[1] =
          kind.subtype == kNotchSubtypeCrossing ? geometry::ValueLength(First(chain)) / 2 : 0.01f;
      // The result is not looked at: when a notch could not be made, the loop goes on to the next
      // pick.
      Place(b, kNotchCreate, 0, kind, chain, {}, side, v, ease, nullptr);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    }
    break;
  }
  NotchCrossingFormWrite(kind.subtype, v);
  // Each notch may have switched the current size, so the size from before the first one is put
  // back here.
  store::DrawSizeSet(remembered);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

// Works on the first block alone, as these records are stored with one block. It gives 0 on each
// way out, a cancel or an unreadable record included, and does not touch the saved form values.
int16_t Edit(const Kind& kind, int16_t mode, int16_t record, const NotchEaseTableType& ease,
             NotchCopyIndex* copies) {
  NotchRecord r;
  if (!NotchRecordRead(record, r)) return 0;
  const int16_t remembered = store::DrawAttrsCurrent().size;
  NotchDefBlock b = r.blocks[0];
  const ValueHandle chain = NotchBlockChain(b);
  NotchMarkBody body;
  if (store::ValueIsEmpty(chain) || b.forwardCount < 1 || !NotchMarkRead(b.forward[0], body))
    return 0;
  NotchFormValues v;
  v.shorts[0] = body.headSize;
  v.shorts[1] = body.headShape;
  // Stroke halves are measured from the seam point to each end of the mark: a seam point at (0, 0)
  // and an end B at (3, 4) give 5.
  v.floats[8] = static_cast<float>(geometry::PointDistanceD(body.endB, body.seam));
  v.floats[9] = static_cast<float>(geometry::PointDistanceD(body.endA, body.seam));
  v.shorts[3] = 2;
  v.shorts[4] = b.markCode;
  v.shorts[5] = b.seamOption == 2 ? int16_t{2} : int16_t{1};
  v.floats[1] = b.forwardSpacing[0];
  // This side point from the old mark's stroke is used as it stands in mode 2, where no new point
  // is asked for.
  ValueHandle side = NotchStrokePoint(body, 100.0);
  if (kind.subtype == kNotchSubtypeCorner) {
    const ValueHandle ref = geometry::ElementRefValueMake(1, 0, b.ReferenceElement(), 0, 0);
    const ValueHandle x =
        geometry::ElementIntersection(First(chain), ref, geometry::ValuePickPoint(First(chain)));
    PointF crossing{};
    if (geometry::ValuePointGet(x, crossing)) {
      ValueHandle sv, ev;
      PointF s{}, e{};
      // Stands in for the missing click by taking the longer part of the element. With ends at 0
      // and 100 and the crossing at 30, the far end is 70 away against 30, which gives -1, the
      // same sign SideFlag gives for a pick beyond the crossing.
      auto flag = [&](ValueHandle element) {
        geometry::ValueEndPoints(element, sv, ev, s, e);
        return geometry::PointDistanceD(e, crossing) >= geometry::PointDistanceD(s, crossing)
                   ? int16_t{-1}
                   : int16_t{1};
      };
      // Flags that already hold 1 or -1 are kept, so a side chosen at creation outlasts the edit.
      if (b.forward[2] != 1 && b.forward[2] != -1) b.forward[2] = flag(First(chain));
      if (b.forward[3] != 1 && b.forward[3] != -1) b.forward[3] = flag(ref);
    }
  }
  for (;;) {
    if (mode < 2) {
      const int16_t answer = FormRun(kind, v);
      // Leaving here or at the point prompt changes nothing stored: the block is still a local
      // copy and the current size has not been switched.
      if (answer == kCancel || answer < -1 || answer == 0) {
        display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
        return 0;
      }
    }
    if (mode < 2) {
      const ValueHandle point = NotchPointAsk("aijmod1");
      PointF towards{};
      if (!geometry::ValuePointGet(point, towards)) return 0;
      side = SidePointOf(body.seam, towards, kind.sideReach);
    }
    // Strokes that add up to 0 bring the form back; mode 2 shows no form that could change them,
    // so it always leaves after one round.
    if (std::fabs(v.floats[8] + v.floats[9]) >= 0.001f || mode == 2) break;
  }
  NotchEntry first;
  NotchEntryRead(b.chain[0], first);
  // Place looks up the ease row by the current size, so that must be the size of the chain's first
  // element.
  store::DrawSizeSet(first.size);
  Place(b, kNotchRewrite, record, kind, chain, {b.forward[0]}, side, v, ease, copies);
  store::DrawSizeSet(remembered);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

}  // namespace

int16_t NotchCrossingFormRead(int16_t subtype, NotchFormValues& v) {
  v = NotchFormValues{};
  const int16_t status =
      store::ParFileReadWrite(store::kParRead, ParPath(KindOf(subtype).file).c_str(), v.floats, 10,
                              nullptr, 0, 0, v.shorts, 7);
  if (status != 0) {
    v = NotchFormValues{};
    // Unlike the single-seam defaults these have strokes of 1 each, so the form can be accepted at
    // once.
    v.floats[8] = v.floats[9] = 1.0f;
    const int16_t defaults[7] = {4, 1, 0, 2, 1, 1, 0};
    std::copy(defaults, defaults + 7, v.shorts);
    return 1;
  }
  const int16_t zeroAs[7] = {4, 1, 0, 2, 1, 1, 0};
  // The form answer and the subtype are left out: FormRun resets the answer, and Place takes the
  // subtype from the kind.
  for (int i : {0, 1, 3, 4, 5})
    if (v.shorts[i] == 0) v.shorts[i] = zeroAs[i];
  // What a damaged file could hold is never used as it stands.
  for (float& f : v.floats)
    if (!std::isfinite(f)) f = 0;
  if (v.shorts[0] < 1 || v.shorts[0] > 4) v.shorts[0] = 4;
  if (v.shorts[1] < 0 || v.shorts[1] > 4) v.shorts[1] = 1;
  if (v.shorts[3] != 1 && v.shorts[3] != 2) v.shorts[3] = 2;
  if (v.shorts[5] != 1 && v.shorts[5] != 2) v.shorts[5] = 1;
  return 0;
}

void NotchCrossingFormWrite(int16_t subtype, const NotchFormValues& v) {
  NotchFormValues copy = v;
  store::ParFileReadWrite(store::kParWrite, ParPath(KindOf(subtype).file).c_str(), copy.floats, 10,
                          nullptr, 0, 0, copy.shorts, 7);
}

// Mode 1 creates and leaves the record, ease table and copy index unused; any other mode edits the
// given record.
int16_t CrossingLineNotchRun(int16_t mode, int16_t record, const NotchEaseTableType& ease,
                             NotchCopyIndex* copies) {
  return mode == 1 ? Create(kCrossing) : Edit(kCrossing, mode, record, ease, copies);
}

int16_t CornerNotchRun(int16_t mode, int16_t record, const NotchEaseTableType& ease,
                       NotchCopyIndex* copies) {
  return mode == 1 ? Create(kCorner) : Edit(kCorner, mode, record, ease, copies);
}

}  // namespace notches
