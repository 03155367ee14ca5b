// Bringing a notch group back in line with its seams, and editing an existing group.
#include "notches/notch_regenerate.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "display/views/view.h"
#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/followups/follow_log.h"
#include "notches/notch_crossing.h"
#include "notches/notch_display.h"
#include "notches/notch_ease.h"
#include "notches/notch_entry.h"
#include "notches/notch_graded.h"
#include "notches/notch_group_parts.h"
#include "notches/notch_input.h"
#include "notches/notch_multi.h"
#include "notches/notch_positions.h"
#include "notches/notch_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace notches {

using store::ValueHandle;

namespace {

// Notch form answers.
constexpr int16_t kAccept = 1;
constexpr int16_t kRecompute = 3;
constexpr int16_t kClear = 4;
constexpr int16_t kStored = 5;
constexpr int16_t kFromGroup = 6;

// Gives the element number of the list's first item, or 0 when that item is no element reference
// or lies in another file than work file 1. Callers treat 0 as no mark.
int16_t ElementOf(ValueHandle v) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(store::ValueListItems(v, 1, 1), file, element) != 0 || file != 1)
    return 0;
  return element;
}

// A stored follow mode of 0 counts as 1, so such a group is passed over by kRegenFollow just like
// one set to 1 explicitly.
int16_t FollowOf(const NotchDefBlock& b) { return b.followMode == 0 ? int16_t{1} : b.followMode; }

// Measures the chain after orienting it from the pick point of its first element. If orienting
// fails the chain is measured as given.
float ChainLength(ValueHandle chain) {
  ValueHandle oriented;
  const ValueHandle start = geometry::ValuePickPoint(store::ValueListItems(chain, 1, 1));
  if (geometry::ChainOrient(2, chain, start, oriented) != 0) oriented = chain;
  float l = 0;
  geometry::ChainLengthGet(oriented, l);
  return l;
}

// Draw attributes and grading size as they were when the command began.
class StateKeeper {
 public:
  StateKeeper() : attrs_(store::DrawAttrsCurrent()) {}
  // Restoring in the destructor covers every return path of the block routines, including the
  // cancelled ones after DrawSizeSet.
  ~StateKeeper() { store::DrawAttrsCurrent() = attrs_; }

 private:
  store::DrawAttrs attrs_;
};

// Working state of one regeneration. GroupResolve fills the fields from mark to r;
// NotchGroupRegenerate then sets copies and collects ease. Both must happen before OneBlock or
// MultiBlock runs, since these dereference copies.
struct Group {
  int16_t mark = 0;    // the mark picked
  int16_t master = 0;  // its master mark
  bool copy = false;   // a graded copy picked (mode 0 only)
  int16_t record = 0;
  int16_t base = 1;
  NotchRecord r;
  // The ease of the group's copies in every size, which the placing keeps.
  NotchEaseTableType ease{};
  // The copy index of the regeneration, which every placing it makes asks.
  NotchCopyIndex* copies = nullptr;
};

// Fills g from the picked mark. On false g may be partly filled and must not be used.
bool GroupResolve(int16_t mode, ValueHandle markValue, Group& g) {
  g.mark = ElementOf(markValue);
  NotchEntry k;
  if (g.mark == 0 || !NotchEntryRead(g.mark, k) || k.kind != kNotchMarkKind) return false;
  // A master field of 0, or one naming the mark itself, means the mark is a master.
  g.master = k.master == 0 || k.master == g.mark ? g.mark : k.master;
  // Only the edit mode treats a picked copy as an edit of the ease alone. In the other modes
  // picking a copy regenerates the whole group, as picking its master would.
  g.copy = g.master != g.mark && mode == kRegenEdit;
  g.record = NotchRecordOfMark(g.mark);
  if (g.record == 0 || !NotchRecordRead(g.record, g.r)) return false;
  NotchEntry m;
  // The base size is the master's own size; the picked mark's size stands in when the master
  // cannot be read or has a size below 1.
  g.base = NotchEntryRead(g.master, m) && m.size >= 1 ? m.size : k.size;
  return true;
}

void QuickDefaultsSave(const NotchFormValues& v) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("ctaij1st", ".par", path);
  float f[2] = {};
  int16_t s[7] = {};
  // The file is read before it is written because s[4] and s[5] have no counterpart in the form:
  // their old values must survive the rewrite, and they become 1 only when there was nothing to
  // read.
  const bool had = store::ParFileReadWrite(store::kParRead, path, f, 2, nullptr, 0, 0, s, 7) == 0;
  f[0] = v.floats[8];
  f[1] = v.floats[9];
  s[0] = v.shorts[1];
  s[1] = v.shorts[0];
  s[2] = v.shorts[3];
  s[3] = v.shorts[4];
  if (!had) s[4] = s[5] = 1;
  s[6] = v.shorts[5];
  store::ParFileReadWrite(store::kParWrite, path, f, 2, nullptr, 0, 0, s, 7);
}

// The sizes the placement visits: the sizes of the copies of the first
// chain element (new marks) or of the block's first mark (existing marks).
// In mode -1 with follow mode 1 each size's ease is first measured from the
// copies that were there.
void SizesPlace(int16_t mode, int16_t create, int16_t record, int16_t oldRecord,
                const NotchDefBlock& b, int16_t base, int16_t follow, NotchEaseTableType& ease,
                NotchCopyIndex& copies) {
  std::vector<int16_t> sizes;
  if (create == kNotchCreate) {
    sizes = NotchCopySizes(b.chain[0], base, &copies);
  } else {
    int16_t mark = 0;
    NotchMarkBody body;
    bool backward = false;
    // Without a first mark the list stays empty and no graded size is placed.
    if (NotchBlockFirstMark(b, mark, body, backward)) sizes = NotchCopySizes(mark, base, &copies);
  }
  for (int16_t size : sizes) {
    // The ease is measured from oldRecord, so the old group must still exist here and each size
    // must be measured before its marks are placed.
    if (mode == kRegenQuick && follow == 1)
      NotchPositionsMeasure(oldRecord, size, NotchEaseRow(ease, size), &copies);
    NotchMarksPlace(create, size, record, NotchEaseRow(ease, size), &copies);
  }
}

// Regenerates a group of one block: takes the form values from the stored block and its marks,
// lets the user change them in the form modes, then either rewrites the existing marks or builds a
// new group and deletes the old one. Returns 1 when nothing was placed.
int16_t OneBlock(int16_t mode, Group& g) {
  const NotchDefBlock stored = g.r.blocks[0];
  if (mode == kRegenFollow && FollowOf(stored) == 1) return 1;
  const int16_t subtype = stored.Subtype();
  if (subtype == kNotchSubtypeCrossing || subtype == kNotchSubtypeCorner) {
    store::DrawSizeSet(g.base);
    // Modes -1 and 0 go through unchanged; 1, 2 and 3 all become 2, the follow mode having been
    // tested above.
    const int16_t m = mode < 1 ? mode : int16_t{2};
    if (subtype == kNotchSubtypeCrossing)
      CrossingLineNotchRun(m, g.record, g.ease, g.copies);
    else
      CornerNotchRun(m, g.record, g.ease, g.copies);
    return 0;
  }
  const ValueHandle chain = NotchBlockChain(stored);
  if (store::ValueIsEmpty(chain)) return 1;
  const float length = ChainLength(chain);
  int16_t first = 0;
  NotchMarkBody body;
  bool backward = false;
  if (!NotchBlockFirstMark(stored, first, body, backward)) return 1;
  const double endB =
      std::hypot(double(body.endB.x) - body.seam.x, double(body.endB.y) - body.seam.y);
  const double endA =
      std::hypot(double(body.endA.x) - body.seam.x, double(body.endA.y) - body.seam.y);
  // Distance of the reference point from the mark. From a chain length of 100 on it is a flat 50.
  // Below that, length 60 with strokes 5 and 3 gives max(30, 8.01) + 8 = 38, and length 10 gives
  // max(5, 8.01) + 8 = 16.01, so it exceeds the strokes even on a very short chain.
  const double reach =
      length / 2 >= 50 ? 50.0 : std::max(double(length) / 2, endB + endA + 0.01) + endB + endA;
  const ValueHandle reference = NotchStrokePoint(body, reach);

  NotchFormValues v;
  // After an edit the spacings come from the record; the form modes and kRegenMeasure start from
  // where the marks lie on the chain now.
  const bool stored12 = mode == kRegenFollow || mode == kRegenAlways;
  auto spacingsFill = [&](bool fromStore) {
    if (fromStore)
      NotchStoredSpacings(stored, true, v.floats + 1);
    else
      NotchMeasuredSpacings(stored, chain, v.floats + 1);
  };
  v.floats[0] = length;
  spacingsFill(stored12);
  NotchFormSumsCompute(v);
  v.floats[8] = static_cast<float>(endB);
  v.floats[9] = static_cast<float>(endA);
  v.shorts[0] = body.headSize;
  v.shorts[1] = body.headShape;
  v.shorts[3] = FollowOf(stored);
  v.shorts[4] = stored.markCode;
  v.shorts[5] = stored.seamOption == 0 ? int16_t{1} : stored.seamOption;
  v.shorts[6] = subtype;

  const bool form = mode == kRegenEdit || mode == kRegenQuick;
  // For a picked copy only the ease of the graded sizes is edited; spacings, strokes and codes go
  // on as read, and no side point is asked.
  if (form && g.copy) {
    float rows[8] = {};
    for (int i = 0; i < 8; ++i) rows[i] = v.floats[i];
    if (NotchEaseFormRun(1, g.base, rows, g.ease) != 1) return 1;
  } else if (form) {
    for (;;) {
      v.shorts[2] = 0;
      const int16_t answer = NotchSeamFormShow(v);
      if (answer == kAccept || answer == -1) {
        // Accepting needs strokes whose sum is not practically zero. With 0 and 0, or 5 and -5,
        // the form simply comes up again.
        if (std::fabs(v.floats[8] + v.floats[9]) >= 0.001f) break;
        continue;
      }
      if (answer == kRecompute) {
        NotchFormSumsCompute(v);
      } else if (answer == kClear) {
        // Clears the spacings and their sums but keeps the chain length in floats[0] and the
        // strokes in 8 and 9.
        for (int i = 1; i <= 7; ++i) v.floats[i] = 0;
      } else if (answer == kStored) {
        // Fetches the record's spacings, even though the form opened with the measured ones.
        spacingsFill(true);
        NotchFormSumsCompute(v);
      } else if (answer == kFromGroup) {
        const ValueHandle other = NotchPickAsk("aijirs0", 1);
        // The group edited keeps its own ease.
        NotchEaseTableType otherEase{};
        if (!store::ValueIsEmpty(other) &&
            NotchFormValuesRead(other, v, otherEase, g.copies) == 0) {
          NotchFormSumsCompute(v);
        }
      } else {
        // Every other answer cancels; nothing has been placed or stored up to here.
        return 1;
      }
    }
  }
  const NotchRuns runs = NotchRunsOf(v.floats + 1);
  // A changed number of forward or backward marks needs a new set of marks. With 2 forward and 1
  // backward stored, 3 forward in the form means create, while other spacings for the same 2 and 1
  // mean rewrite. A picked copy always rewrites.
  const int16_t create =
      (!g.copy && (static_cast<int>(runs.forward.size()) != stored.forwardCount ||
                   static_cast<int>(runs.backward.size()) != stored.backwardCount))
          ? kNotchCreate
          : kNotchRewrite;
  // The point on the existing stroke keeps the marks on their present side; only the form modes
  // ask the user for another. An empty answer cancels before any mark is touched.
  ValueHandle side = reference;
  if (form && !g.copy) {
    side = NotchPointAsk("aijmod1");
    if (store::ValueIsEmpty(side)) return 1;
  }
  store::DrawSizeSet(g.base);
  // A new group starts from an empty block, a rewrite from the stored one so that fields not set
  // below are kept.
  NotchDefBlock b = create == kNotchCreate ? NotchDefBlock{} : stored;
  b.markCode = v.shorts[4];
  b.seamOption = v.shorts[5];
  b.subtype = v.shorts[6];
  const float strokes[2] = {v.floats[8], v.floats[9]};
  NotchPositionsCompute(b, create, 2, chain,
                        create == kNotchCreate ? std::vector<int16_t>{} : NotchBlockMarks(stored),
                        side, v.shorts[0], v.shorts[1], strokes, v.floats + 1,
                        NotchEaseRow(g.ease, g.base), 1, NotchAngleCarryTables{}, g.copies);
  // The spacings placed hold any extra spacing the block had.
  for (float& e : b.forwardExtra) e = 0;
  for (float& e : b.backwardExtra) e = 0;
  b.blockCount = 1;
  b.blockNumber = 1;
  b.followMode = v.shorts[3];
  const NotchDefBlock placed = b;
  if (create == kNotchCreate) {
    const int16_t record = NotchDefStore(kNotchStoreCreate, 1, 0, &placed, g.copies);
    if (record == 0) {
      // The marks of the base size were placed before the record was refused, so they are deleted
      // again. The old group is still complete.
      for (int16_t m : NotchBlockMarks(placed)) store::ElementDelete(1, m);
      return 1;
    }
    SizesPlace(mode, kNotchCreate, record, g.record, placed, g.base, v.shorts[3], g.ease,
               *g.copies);
    // The old group goes last: SizesPlace may still measure its ease from the old record.
    NotchGroupMarksDelete(g.record, g.copies);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  } else {
    NotchDefStore(0, 1, g.record, &placed, g.copies);
    SizesPlace(mode, kNotchRewrite, g.record, g.record, placed, g.base, v.shorts[3], g.ease,
               *g.copies);
  }
  // Reached only after a placement, so a cancelled form leaves the saved defaults alone.
  if (mode == kRegenQuick) QuickDefaultsSave(v);
  return 0;
}

// Side code of a pair's block from its first mark: where end A lies seen
// from end B.
int16_t PairSide(const NotchMarkBody& body) {
  double deg = std::atan2(double(body.endA.y) - body.endB.y, double(body.endA.x) - body.endB.x) *
               180.0 / 3.14159265358979323846;
  // atan2 gives -180 to 180; shifting negatives lets the quadrants be tested from 0 to 360. With
  // end A straight above end B the angle is 90 and the code 3; to the left 180 gives 1, below -90
  // becomes 270 and gives 4, to the right 0 gives 2. A lower limit belongs to its quadrant, so 45
  // is already 3.
  if (deg < 0) deg += 360.0;
  if (deg >= 45 && deg < 135) return 3;
  if (deg >= 135 && deg < 225) return 1;
  if (deg >= 225 && deg < 315) return 4;
  return 2;
}

// Regenerates a group of several blocks. Two sets of values are built, measured from the marks and
// kept from the record, and written out with NotchMultiFormWrite before NotchMultiSeamRun places
// the marks. The record number that returns tells whether the group was rewritten or replaced.
int16_t MultiBlock(int16_t mode, Group& g) {
  const int blocks = g.r.blockCount;
  // One block with follow mode 1 is enough to leave the whole group alone.
  if (mode == kRegenFollow)
    for (int q = 0; q < blocks; ++q)
      if (FollowOf(g.r.blocks[q]) == 1) return 1;
  ValueHandle chains[4];
  std::vector<int16_t> existing[4];
  NotchMultiValues measured, kept;
  NotchMultiFormRead(static_cast<int16_t>(blocks), false, measured);
  NotchMarkBody firstBody;
  bool anyBody = false;
  // All four chains are handed on, so those beyond the block count must be empty values.
  for (int q = 0; q < 4; ++q) chains[q] = store::ValueEmpty();
  for (int q = 0; q < blocks; ++q) {
    const NotchDefBlock& b = g.r.blocks[q];
    chains[q] = NotchBlockChain(b);
    existing[q] = NotchBlockMarks(b);
    // Each row has eight floats: the length first, then the five spacings from row + 1.
    const int row = kMultiRowOfBlock[q] * 8;
    const float length = ChainLength(chains[q]);
    measured.floats[row] = length;
    NotchMeasuredSpacings(b, chains[q], measured.floats + row + 1);
    kept.floats[row] = length;
    NotchStoredSpacings(b, false, kept.floats + row + 1);
    if (q % 2 == 1)
      for (int i = 0; i < 5; ++i) {
        // The ease between the pair's seams, in the slots of the marks.
        const int k = i < std::min<int>(b.forwardCount, 5) ? i : -1;
        if (k >= 0) kept.floats[row + 9 + i] = b.forwardExtra[k];
      }
    // Indices row + 9 to row + 13 are the spacing slots of the next row. Backward marks fill them
    // from the end, as in the ease table: the first goes to row + 13, the second to row + 12.
    if (q % 2 == 1)
      for (int k = 0; k < std::min<int>(b.backwardCount, 5); ++k)
        kept.floats[row + 13 - k] = b.backwardExtra[k];
    int16_t mark = 0;
    NotchMarkBody body;
    bool backward = false;
    // A block without a usable mark still contributes its chain and spacings, but no side code.
    if (!NotchBlockFirstMark(b, mark, body, backward)) continue;
    if (!anyBody) firstBody = body, anyBody = true;
    // With two blocks each has its own four-way side code. With four, blocks 0 and 2 speak for
    // their pairs, and the code only tells whether end B lies at or right of end A (1) or left of
    // it (2).
    if (blocks == 2)
      (q == 0 ? measured.shorts[1] : measured.shorts[2]) = PairSide(body);
    else if (q == 0 || q == 2)
      (q == 0 ? measured.shorts[1] : measured.shorts[2]) =
          body.endB.x >= body.endA.x ? int16_t{1} : int16_t{2};
  }
  if (!anyBody) return 1;
  for (NotchMultiValues* v : {&measured, &kept}) {
    // The length field of these rows holds the difference of the two rows before: lengths 120 and
    // 125 give 5.
    v->floats[16] = v->floats[8] - v->floats[0];
    v->floats[40] = v->floats[32] - v->floats[24];
  }
  const NotchDefBlock& b0 = g.r.blocks[0];
  measured.shorts[0] = firstBody.headSize;
  measured.shorts[3] = firstBody.headShape;
  measured.shorts[5] = FollowOf(b0);
  measured.shorts[6] = b0.markCode;
  measured.shorts[7] = b0.seamOption == 0 ? int16_t{1} : b0.seamOption;
  measured.shorts[8] = b0.Subtype();
  measured.floats[48] = static_cast<float>(std::hypot(double(firstBody.endB.x) - firstBody.seam.x,
                                                      double(firstBody.endB.y) - firstBody.seam.y));
  measured.floats[49] = static_cast<float>(std::hypot(double(firstBody.endA.x) - firstBody.seam.x,
                                                      double(firstBody.endA.y) - firstBody.seam.y));
  // Codes and strokes are the same in both sets; only lengths and spacings were gathered
  // separately.
  for (int i = 0; i < 9; ++i) kept.shorts[i] = measured.shorts[i];
  kept.floats[48] = measured.floats[48];
  kept.floats[49] = measured.floats[49];
  NotchMultiSumsCompute(measured);
  NotchMultiSumsCompute(kept);
  // The measured values are for the form; after an edit no form is shown
  // and the placement's own values take their file.
  if (mode != kRegenFollow && mode != kRegenAlways)
    NotchMultiFormWrite(static_cast<int16_t>(blocks), false, measured);
  NotchMultiFormWrite(static_cast<int16_t>(blocks), true, kept);

  if (mode == kRegenEdit && g.copy) {
    float rows[32] = {};
    // Packs the rows by block number, dropping the rows that belong to no block, for the ease
    // form.
    for (int q = 0; q < blocks; ++q)
      for (int i = 0; i < 8; ++i) rows[q * 8 + i] = kept.floats[kMultiRowOfBlock[q] * 8 + i];
    if (NotchEaseFormRun(static_cast<int16_t>(blocks), g.base, rows, g.ease) != 1) return 1;
  }
  store::DrawSizeSet(g.base);
  const int16_t result = NotchMultiSeamRun(mode, g.copy ? int16_t{0} : int16_t{1}, g.record, chains,
                                           existing, g.ease, g.base, g.copies);
  if (result == 0) return 1;
  NotchRecord now;
  // The record is read again because g.r still holds the blocks from before the run.
  if (!NotchRecordRead(result, now)) return 1;
  if (result != g.record) {
    SizesPlace(mode, kNotchCreate, result, g.record, now.blocks[0], g.base, FollowOf(now.blocks[0]),
               g.ease, *g.copies);
    // As with a single block, the old group is deleted only after the graded sizes have been
    // placed, since their ease may be measured from it.
    NotchGroupMarksDelete(g.record, g.copies);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  } else {
    SizesPlace(mode, kNotchRewrite, result, g.record, now.blocks[0], g.base,
               FollowOf(now.blocks[0]), g.ease, *g.copies);
  }
  return 0;
}

}  // namespace

namespace {
// Used both for recording and for filtering the log, so the two cannot drift apart.
constexpr const char* kRegenerateCall = "NotchGroupRegenerate";
}  // namespace

std::vector<int16_t> NotchGroupRegenerateCalls() {
  std::vector<int16_t> marks;
  for (const FollowCall& call : FollowCalls())
    if (call.name == kRegenerateCall && !call.args.empty())
      marks.push_back(static_cast<int16_t>(call.args[0]));
  return marks;
}

int16_t NotchGroupRegenerate(int16_t mode, ValueHandle mark, NotchCopyIndex* copies) {
  // Logged before any test, so requests that end up doing nothing appear too, with 0 for a value
  // that names no element.
  FollowCallRecord(kRegenerateCall, {ElementOf(mark)});
  if (mode == kRegenEdit) NotchListShow(mark);
  Group g;
  if (!GroupResolve(mode, mark, g)) return 1;
  StateKeeper keep;
  // Must live until the block routine returns, because g.copies may point into it when the caller
  // passed no index.
  std::optional<NotchCopyIndex> own;
  g.copies = &NotchCopyIndexOf(copies, own);
  // The ease has to be collected while the copies still stand where they were; the placing moves
  // them.
  NotchEaseCollect(g.r, g.ease, g.copies);
  return g.r.blockCount == 1 ? OneBlock(mode, g) : MultiBlock(mode, g);
}

int16_t NotchFormValuesRead(ValueHandle markValue, NotchFormValues& v, NotchEaseTableType& ease,
                            NotchCopyIndex* copies) {
  const int16_t mark = ElementOf(markValue);
  NotchEntry k;
  if (mark == 0 || !NotchEntryRead(mark, k) || k.kind != kNotchMarkKind) return 1;
  // From here on the table is cleared even if the call then fails, so a caller that needs its ease
  // must pass a separate table.
  ease.fill(0.0f);
  const int16_t master = k.master == 0 || k.master == mark ? mark : k.master;
  NotchEntry m;
  NotchRecord r;
  if (!NotchEntryRead(master, m) || m.ownerCode != kOwnerCodeNotch || !NotchRecordRead(m.owner, r))
    return 1;
  // The forward lists of all blocks are searched before the backward ones. The counts are capped
  // at the slot numbers so that the search stays inside the lists.
  const NotchDefBlock* found = nullptr;
  for (int q = 0; q < r.blockCount && found == nullptr; ++q)
    for (int i = 0; i < std::min<int>(r.blocks[q].forwardCount, kNotchForwardSlots); ++i)
      if (r.blocks[q].forward[i] == master) found = &r.blocks[q];
  for (int q = 0; q < r.blockCount && found == nullptr; ++q)
    for (int i = 0; i < std::min<int>(r.blocks[q].backwardCount, kNotchBackwardSlots); ++i)
      if (r.blocks[q].backward[i] == master) found = &r.blocks[q];
  // A mark that no block holds has no values to give.
  if (found == nullptr) return 1;
  const NotchDefBlock& b = *found;
  v.shorts[3] = FollowOf(b);
  v.shorts[4] = b.markCode;
  v.shorts[5] = b.seamOption == 1 || b.seamOption == 2 ? b.seamOption : int16_t{1};
  v.shorts[6] = b.Subtype();
  for (int i = 1; i <= 5; ++i) v.floats[i] = 0;
  // From the crossing subtype upwards at most one forward spacing is taken.
  const int forward = b.Subtype() >= kNotchSubtypeCrossing ? std::min<int>(b.forwardCount, 1)
                                                           : std::clamp<int>(b.forwardCount, 0, 5);
  for (int i = 0; i < forward; ++i) v.floats[1 + i] = b.forwardSpacing[i];
  // Backward spacings fill the slots from 5 downwards and only as many as the forward ones leave
  // free. With 3 forward and 4 backward, slots 1 to 3 are forward, and just two backward spacings
  // go to 5 and 4.
  for (int j = 0; j < std::clamp<int>(b.backwardCount, 0, 5 - forward); ++j)
    v.floats[5 - j] = b.backwardSpacing[j];
  int16_t first = 0;
  NotchMarkBody body;
  bool backward = false;
  // If the block has no usable mark, head and strokes keep the values v came with.
  if (NotchBlockFirstMark(b, first, body, backward)) {
    v.shorts[0] = body.headSize;
    v.shorts[1] = body.headShape;
    v.floats[8] = static_cast<float>(
        std::hypot(double(body.endB.x) - body.seam.x, double(body.endB.y) - body.seam.y));
    v.floats[9] = static_cast<float>(
        std::hypot(double(body.endA.x) - body.seam.x, double(body.endA.y) - body.seam.y));
  }
  // A record of just this block limits the collecting to its own copies, leaving out the other
  // blocks of the group.
  NotchRecord single;
  single.blockCount = 1;
  single.blocks[0] = b;
  NotchEaseCollect(single, ease, copies);
  return 0;
}

}  // namespace notches
