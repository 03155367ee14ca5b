// Changing corner codes and widths of existing seam allowances.
#include "seams/generate/seam_modify.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "notch_records/notch_groups.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_variants.h"
#include "seams/corners/seam_corner.h"
#include "seams/seam_followups.h"
#include "seams/corners/seam_corner_type.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/generate/seam_labels.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_shape.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

constexpr const char* kModifyForm = "sys$numd ";
constexpr int16_t kSizesMax = 100;
// Widths up to this count as none when a seam line is first given a width.
constexpr float kZeroWidth = 0.01f;
// Widths up to this make a neighbour "without width" at a shared corner.
constexpr float kNoWidth = 0.001f;
// Answers of the modify form beside the corner codes 1 to 12.
constexpr int16_t kFormFinish = 13, kFormBack = 14, kFormMarks = 15, kFormTypesFrom = 16;
// One command's inputs end after this many rounds (a broken input source).
constexpr int kRoundsMax = 10000;
// Seam lines SeamWidthSetMany takes of one record.
constexpr int kLinesPerRecord = 100;

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// A width typed at the prompt: false when none (or none sensible) was given.
bool WidthAsk(const char* key, float& out) {
  const ValueHandle v = SeamNumberAsk(key);
  if (v.kind != store::kValueNumber) return false;
  out = store::ValueNumberGet(v);
  // NaN and infinity are refused before the range test; 1000 itself still passes, with either
  // sign.
  return std::isfinite(out) && std::fabs(out) <= 1000.0f;
}

bool Empty(ValueHandle v) { return store::ValueCount(v) == 0; }

void Ends(ValueHandle v, PointF& first, PointF& last) {
  ValueHandle a, b;
  geometry::ValueEndPoints(v, a, b, first, last);
}

// The chain is closed: with four entries, entry 3 is followed by 0. A record with one entry has
// that entry as its own neighbour, so callers can meet the same corner twice.
int NextOf(const SeamAllowanceRecord& r, int i) { return i + 1 < r.Entries() ? i + 1 : 0; }

}  // namespace

void SeamCornerShapeClear(SeamCornerItem& item) {
  // The values come from a default-constructed item, so the defaults are kept in one place. The
  // corner code, side, mark state and hold are left alone. A shape field added to the item has to
  // be added here too.
  const SeamCornerItem fresh;
  item.shapeFlag = fresh.shapeFlag;
  item.shape = fresh.shape;
  item.partnerRecord = fresh.partnerRecord;
  item.partnerEntry = fresh.partnerEntry;
  item.partnerSide = fresh.partnerSide;
  item.ownSide = fresh.ownSide;
  item.referenceLength = fresh.referenceLength;
  item.runOutLength = fresh.runOutLength;
  item.linkRole = fresh.linkRole;
  item.spare46 = fresh.spare46;
  item.extraLength = fresh.extraLength;
  item.spare52 = fresh.spare52;
}

namespace {

// Regenerates the notch groups standing on the edge.
void EdgeNotchGroupsRegenerate(int16_t edge) {
  if (edge <= 0) return;
  ValueHandle lines[5], marks[5];
  notches::ListNotchGroupsCollect(SeamRef(edge), lines, 5, marks, 5);
  // At most five groups are taken from an edge. Slots without a mark are passed over, and without
  // a registered follow-up nothing happens.
  for (const ValueHandle& m : marks)
    if (!store::ValueIsEmpty(m) && SeamFollowUpsGet().notchGroupFollow)
      SeamFollowUpsGet().notchGroupFollow(m);
}

// The width labels of entry N: their suffix and placing read, then they
// and their copies deleted. false when the entry had none.
bool LabelsTake(int entry, std::string& suffix, float& placing) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (r.widthLabel[entry][0] == 0 && r.widthLabel[entry][1] == 0) return false;
  // The suffix and placing are read from the first label present, before the deletion below makes
  // it unreadable. With no labels at all, both outputs keep the caller's values.
  const int16_t first =
      r.widthLabel[entry][0] != 0 ? r.widthLabel[entry][0] : r.widthLabel[entry][1];
  SeamWidthLabelRead(first, suffix, placing);
  for (int k = 0; k < 2; ++k) {
    const int16_t label = r.widthLabel[entry][k];
    if (label == 0) continue;
    SeamElementUnlink(kUnlinkElement, label);
    r.widthLabel[entry][k] = 0;
  }
  return true;
}

// Makes the width labels of the entry again in `size`, drawn in the colour
// current before the command unless the record's colour is 0.
void LabelsMake(int16_t size, int entry, const std::string& suffix, float placing,
                int16_t colourBefore) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t recordColour = SeamWork().record.colour;
  // SeamWidthLabelsMake draws in the current colour, which is the record's colour inside the size
  // loops. It is exchanged for the one call and set to the record's colour again for the next
  // steps.
  if (recordColour != 0) attrs.colour = colourBefore;
  SeamWidthLabelsMake(kLabelsMake, size, static_cast<int16_t>(entry), placing, suffix);
  attrs.colour = recordColour;
}

// The entry's edge in the record's size taken in the entry's direction.
ValueHandle EdgeAlong(int entry) {
  const SeamAllowanceRecord& r = SeamWork().record;
  // A direction of 0 counts as forward; only a negative one turns the edge.
  return SeamEdgeReverse(r.direction[entry] < 0 ? -1 : 1, SeamRef(r.edge[entry]));
}

// Asks for a side point until one lies off the edge. 0 when none was given.
int16_t SidePointAsk(ValueHandle edge) {
  for (int round = 0; round < kRoundsMax; ++round) {
    const ValueHandle point = SeamPointAsk("numod6", 1);
    if (Empty(point)) return 0;
    const int16_t side = SeamPointSide(point, edge);
    if (side != 0) return side;
  }
  return 0;
}

// The side (+1 left of the entry's edge taken in its direction, -1 right)
// new widths of entry N go to: that of the existing seam line, or of a side
// point asked when the entry had no width yet (or its seam line lies on the
// edge). 0 when no point was given.
int16_t WidthSideOf(int entry, bool firstWidth) {
  const SeamAllowanceRecord& r = SeamWork().record;
  const ValueHandle edge = EdgeAlong(entry);
  int16_t side = 0;
  // The middle of the seam line is tested because its ends may have been cut or extended by the
  // corners. A line lying on its edge gives side 0 and leads to the question for a point.
  if (!firstWidth && r.seamLine[entry] != 0)
    side = SeamPointSide(geometry::ElementMidPoint(SeamRef(r.seamLine[entry])), edge);
  return side != 0 ? side : SidePointAsk(edge);
}

// The base-size rebuild of corner `corner` with code `code` put into the
// item while it runs (the stored item is left as it was).
int16_t CornerRebuildWithCode(int16_t size, int16_t corner, int16_t code) {
  SeamCornerItem& item = SeamWork().record.corner[corner];
  const int16_t stored = item.cornerCode;
  // SeamCornerRebuild takes the code from the item and has no parameter for it, so the code is
  // swapped in for the call. The stored one is put back whatever the result, and a later widening
  // of the seam finds it again.
  item.cornerCode = code;
  const int16_t result = SeamCornerRebuild(size, corner);
  SeamWork().record.corner[corner].cornerCode = stored;
  return result;
}

// Mode 1 for one new code: picks until an empty one or a refusal (the form
// is shown again then); `changed` is set for every corner done.
void CornerCodePicks(int16_t code, const CornerMarkSwitch& sw, const CornerMarkSettings& marks,
                     int16_t colourBefore, bool& changed) {
  for (int round = 0; round < kRoundsMax; ++round) {
    const ValueHandle pick = SeamPickAsk("numod1", 1);
    if (Empty(pick)) return;
    SeamLinePick p;
    const int16_t found = SeamLinePickResolve(pick, p);
    // A pick that hits nothing is simply asked again. The other failures return to the form, with
    // a message except for an owner that is no seam record.
    if (found == kPickNothing) continue;
    if (found == kPickNotSeam || found == kPickNoRecord) {
      SeamMessageShow("nuerr1");
      return;
    }
    if (found == kPickNotRecord) return;
    SeamAllowanceRecord& r = SeamWork().record;
    const int n = SeamEntryOfLine(p.base);
    if (n < 0) {
      SeamMessageShow("nuerr1");
      return;
    }
    const int o = p.atEnd ? NextOf(r, n) : n;
    const int16_t side = o == n ? 1 : 0;
    // A held corner is refused before anything in the record has changed.
    if (r.corner[o].hold == 1) {
      SeamMessageShow("nuerr3");
      return;
    }
    SeamCornerItem& item = r.corner[o];
    item.side = side;
    item.cornerCode = code;
    // An existing mark is flagged as made, so that SeamCornerMarkFollow turns it instead of making
    // a second one.
    item.markState = r.cornerMark[o] != 0 ? kMarkStateMade : int16_t{1};
    // Both entries that meet at the corner are collected before their lines change. Entries count
    // from 1 in this call: corner 0 of four entries passes 1 and 4.
    grading::GradedVariantsCollect(p.record, static_cast<int16_t>(o + 1));
    grading::GradedVariantsCollect(p.record, static_cast<int16_t>(r.Previous(o) + 1));
    const bool make = sw.markSwitch == 2 && marks.markType != kMarkTypeNotch &&
                      (code < kCornerEndHorizontal || code > kCornerEndSquare);
    int16_t sizes[kSizesMax];
    // The record's own size has to come first: in create mode its rebuild drops the corner
    // elements of every size, and would take away those already built for other sizes.
    const int16_t m = SeamSizesBaseFirst(p.base, r.size, sizes, kSizesMax);
    for (int s = 0; s < m; ++s) {
      // A size that lacks one of the neighbouring lines is passed over, and the remaining sizes
      // are still done.
      if (SeamCornerRebuild(sizes[s], static_cast<int16_t>(o)) != 0) continue;
      display::DrawAttrsCurrent().size = sizes[s];
      SeamCornerMarkFollow(sizes[s], static_cast<int16_t>(o), side, true, make, marks);
    }
    if (sw.markSwitch == 2 && marks.markType != kMarkTypeNotch) item.markState = kMarkStateMade;
    SeamCornerShapeClear(item);
    // These two codes leave no corner line named in the record, so an old number must not stay
    // behind.
    if (code == kCornerCrossing || code == kCornerSquareCut) r.cornerLine[o] = 0;
    // The rebuild leaves the record's colour current and the loop leaves the last size, so both
    // are set back before the next pick.
    display::DrawAttrsCurrent().colour = colourBefore;
    display::DrawAttrsCurrent().size = r.size;
    // Storing must come before SeamCornerNotchesRefresh, which loads the record from the store
    // again and would otherwise replace the new code and elements in the work record with the old
    // ones.
    SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
    SeamCornerNotchesRefresh(static_cast<int16_t>(o), p.record);
    // A new undo command begins after each corner, so that corners done in one run of the form are
    // separate steps.
    store::UndoControl(store::kUndoCommandBegin, 0);
    changed = true;
  }
}

int16_t CornerCodeRun() {
  const SeamAttrsKept kept;
  CornerMarkSwitch sw;
  CornerMarkSwitchRead(sw);
  sw.formSlot = 0;
  bool changed = false;
  for (int pass = 0; pass < 1000; ++pass) {
    int16_t choices[3] = {sw.formSlot, sw.markSwitch, 0};
    const int16_t answer =
        display::PanelDialogRun(kModifyForm, 0, 1, nullptr, 0, nullptr, 0, choices, {0, 0, 3});
    // An answer other than 1 or 2 leaves the switch as it was. The switch is written back before
    // the answer is examined, so it is kept even when the form is left.
    if (choices[1] == 1 || choices[1] == 2) sw.markSwitch = choices[1];
    CornerMarkSwitchWrite(sw);
    CornerMarkSettings marks;
    CornerMarkSettingsRead(marks);
    if (answer == kFormMarks) {
      SeamMarkFormRun(marks);
      RedrawAll();
      continue;
    }
    // The marks answer, 15, is dealt with above this test and shows the form again; 13, 14 and
    // anything below 1 end the command.
    if (answer < 1 || answer == kFormFinish || answer == kFormBack) break;
    if (answer >= kFormTypesFrom) {
      SeamCornerMarkMode() = sw.markSwitch;
      // Form answers from 16 on are shifted down by 3 to close the gap left by 13 to 15: 16
      // becomes 13, the number after the last plain corner code.
      if (SeamCornerTypeRun(static_cast<int16_t>(answer - 3)) == 0) changed = true;
      continue;
    }
    if (answer > kCornerEndSquare) continue;
    CornerCodePicks(answer, sw, marks, kept.colour, changed);
  }
  RedrawAll();
  return changed ? 0 : 1;
}

// The widths (start, end) for entry N: the "numod3" width at the end of the
// edge, taken in the entry's direction, nearer the point.
void WidthsOrder(int entry, float first, float second, ValueHandle point, float out[2]) {
  // Without a usable point the first width goes to both ends and the second is not used.
  out[0] = out[1] = first;
  if (store::ValueIsEmpty(point)) return;
  PointF at, a, b;
  if (!geometry::ValuePointGet(point, at)) return;
  Ends(EdgeAlong(entry), a, b);
  // With widths 1 and 2 and a point near the end of the edge, the start gets 2 and the end gets 1.
  // A point equally far from both ends counts as the start.
  const bool nearerStart = geometry::PointDistance(at, a) <= geometry::PointDistance(at, b);
  out[0] = nearerStart ? first : second;
  out[1] = nearerStart ? second : first;
}

int16_t WidthsRun() {
  const SeamAttrsKept kept;
  float first = 0, second = 0;
  // Both widths are needed and are asked once; they then serve for all picks of the command.
  if (!WidthAsk("numod3", first) || !WidthAsk("numod5", second)) return 1;
  bool changed = false;
  for (int round = 0; round < kRoundsMax; ++round) {
    const ValueHandle pick = SeamPickAsk("numod2", 1);
    if (Empty(pick)) break;
    // The ordering point is asked before the pick is examined, so the inputs keep coming in pairs
    // even when a pick is rejected below.
    const ValueHandle order = SeamPointAsk("numod4", 1);
    SeamLinePick p;
    const int16_t found = SeamLinePickResolve(pick, p);
    if (found == kPickNothing || found == kPickNotRecord) continue;
    if (found != kPickResolved) {
      SeamMessageShow(found == kPickNoRecord ? "nuerr2" : "nuerr1");
      continue;
    }
    SeamAllowanceRecord& r = SeamWork().record;
    const int n = SeamEntryOfLine(p.base);
    if (n < 0) {
      SeamMessageShow("nuerr1");
      continue;
    }
    const int f = NextOf(r, n);
    // A new width moves the corners at both ends of the line, so a hold at either one refuses the
    // pick.
    if (r.corner[n].hold == 1 || r.corner[f].hold == 1) {
      SeamMessageShow("nuerr3");
      continue;
    }
    grading::GradedVariantsCollect(p.record, static_cast<int16_t>(n + 1));
    std::string suffix;
    float placing = 0;
    // The old labels are read and deleted before the width changes; suffix and placing are all
    // that is carried over to the new ones.
    const bool labels = LabelsTake(n, suffix, placing);
    float w[2];
    WidthsOrder(n, first, second, order, w);
    // Going from 0 to 1.5 counts as a first width, as the old seam line then says nothing about
    // the side. Both old widths must be below 0.01, and one new width of 0.001 or more is enough.
    const bool firstWidth = std::fabs(r.width[n][0]) < kZeroWidth &&
                            std::fabs(r.width[n][1]) < kZeroWidth &&
                            (std::fabs(w[0]) >= kNoWidth || std::fabs(w[1]) >= kNoWidth);
    const int16_t side = WidthSideOf(n, firstWidth);
    if (side == 0) break;
    // A width is offset to the left times the turning sense, so the side is multiplied by the
    // sense to cancel it. With side +1 and sense -1, a typed 1.5 is stored as -1.5 and still lands
    // on the left. A sense of 0 counts as +1.
    const float sign = static_cast<float>(side * (SeamWorkTurningSense() < 0 ? -1 : 1));
    r.width[n][0] = sign * w[0];
    r.width[n][1] = sign * w[1];
    int16_t sizes[kSizesMax];
    const int16_t m = SeamSizesBaseFirst(p.base, r.size, sizes, kSizesMax);
    for (int s = 0; s < m; ++s) {
      const int16_t size = sizes[s];
      // The seam line is offset first and the corners at its two ends follow, because each rebuild
      // cuts the line as it finds it. In the reverse order the corners would be fitted to the old
      // line.
      SeamEntryOffsetRewrite(size, static_cast<int16_t>(n));
      SeamCornerRebuild(size, static_cast<int16_t>(n));
      SeamCornerRebuild(size, static_cast<int16_t>(f));
      display::DrawAttrsCurrent().size = size;
      display::DrawAttrsCurrent().colour = r.colour;
      // The own size comes first in the list, so the stored record already holds the new widths
      // and corner elements when the shape step is given its number, here and in all later sizes.
      if (size == r.size) SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
      for (int c : {n, f}) {
        SeamCornerShapeApply(0, size, static_cast<int16_t>(c), p.record);
        SeamEntryWrite(kEntryRefresh, size, static_cast<int16_t>(c));
      }
      // Labels come last because they are placed against the finished seam line. The copies then
      // find the label number that the own size has just put into the record.
      if (labels) LabelsMake(size, n, suffix, placing, kept.colour);
    }
    display::DrawAttrsCurrent().size = kept.size;
    display::DrawAttrsCurrent().colour = kept.colour;
    // The label numbers were written to the work record after the store inside the loop, so the
    // record is stored once more.
    SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
    EdgeNotchGroupsRegenerate(r.edge[n]);
    store::UndoControl(store::kUndoCommandBegin, 0);
    changed = true;
  }
  RedrawAll();
  return changed ? 0 : 1;
}

// The seam lines of one record picked for SeamWidthSetMany.
struct RecordRow {
  int16_t record = 0;
  std::vector<int16_t> lines;
};

// Entry E of the work record (stored as `record`) given width `width` in
// every size; `next` is the next sorted entry (-1 none). false when no side
// point was given (the command ends).
bool EntryWidthSet(int16_t record, int e, int next, float width, int16_t colourBefore) {
  SeamAllowanceRecord& r = SeamWork().record;
  const int f = NextOf(r, e);
  grading::GradedVariantsCollect(record, static_cast<int16_t>(e + 1));
  std::string suffix;
  float placing = 0;
  const bool labels = LabelsTake(e, suffix, placing);
  const bool firstWidth = std::fabs(r.width[e][0]) < kZeroWidth &&
                          std::fabs(r.width[e][1]) < kZeroWidth && std::fabs(width) >= kNoWidth;
  const int16_t side = WidthSideOf(e, firstWidth);
  if (side == 0) return false;
  const float sign = static_cast<float>(side * (SeamWorkTurningSense() < 0 ? -1 : 1));
  r.width[e][0] = r.width[e][1] = sign * width;
  // The corner at F is left to the next entry when that one is F.
  const bool doF = !(next >= 0 && next == f && f != e);
  int16_t sizes[kSizesMax];
  const int16_t m = SeamSizesBaseFirst(r.seamLine[e], r.size, sizes, kSizesMax);
  for (int s = 0; s < m; ++s) {
    const int16_t size = sizes[s];
    SeamEntryOffsetRewrite(size, static_cast<int16_t>(e));
    std::vector<int> rebuilt;
    for (int c : {e, f}) {
      if (c == f && !doF) continue;
      // The width on the other side of the corner: the end width of the previous entry at corner
      // E, the start width of the next one at corner F.
      const float neighbour = c == e ? r.width[r.Previous(e)][1] : r.width[f][0];
      const bool wide = std::fabs(width) > kNoWidth || std::fabs(neighbour) > kNoWidth;
      // A corner between two seams without width is built as a plain crossing, while the record
      // keeps its code. Width 0 beside 0 gives the crossing; 0 beside 1.5 uses the stored code.
      const int16_t code = wide ? r.corner[c].cornerCode : int16_t{kCornerCrossing};
      if (CornerRebuildWithCode(size, static_cast<int16_t>(c), code) != 0) continue;
      // A held corner has been fitted by the rebuild and takes no part in the shape and refresh
      // steps below.
      if (r.corner[c].hold != 1) rebuilt.push_back(c);
    }
    display::DrawAttrsCurrent().size = size;
    display::DrawAttrsCurrent().colour = r.colour;
    if (size == r.size) {
      // One store covers both corners, so the loop stops at the first one that carries a shape;
      // without a shape the caller's store at the end is enough.
      for (int c : rebuilt)
        if (r.corner[c].shapeFlag != 0) {
          SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
          break;
        }
    }
    for (int c : rebuilt) {
      SeamCornerShapeApply(0, size, static_cast<int16_t>(c), record);
      SeamEntryWrite(kEntryRefresh, size, static_cast<int16_t>(c));
    }
    if (labels) LabelsMake(size, e, suffix, placing, colourBefore);
  }
  return true;
}

}  // namespace

SeamAttrsKept::SeamAttrsKept()
    : colour(display::DrawAttrsCurrent().colour), size(display::DrawAttrsCurrent().size) {}
// The destructor sets colour and size back on every way out, so commands can return early while
// the attributes are changed.
SeamAttrsKept::~SeamAttrsKept() {
  display::DrawAttrsCurrent().colour = colour;
  display::DrawAttrsCurrent().size = size;
}

int16_t SeamPointSide(ValueHandle point, ValueHandle value) {
  PointF at;
  if (!geometry::ValuePointGet(point, at)) return 0;
  ValueHandle left, right;
  // The point is compared with two thin offsets of the line. A point 1.0 to the left is 0.95 from
  // the left one and 1.05 from the right one, which gives +1; a point on the line is equally far
  // from both and gives 0.
  SeamEdgeOffset(value, 0.05f, 0.05f, left);
  SeamEdgeOffset(value, -0.05f, -0.05f, right);
  if (store::ValueIsEmpty(left) || store::ValueIsEmpty(right)) return 0;
  auto distance = [&](ValueHandle v) {
    PointF f;
    // An offset without a foot point counts as very far, so the other side wins; when both have
    // none, the difference is 0 and no side is given.
    if (!geometry::ValuePointGet(geometry::ElementFootPoint(v, point, point), f)) return 1e30f;
    return geometry::PointDistance(f, at);
  };
  const float dl = distance(left), dr = distance(right);
  if (std::fabs(dl - dr) < 1e-4f) return 0;
  return dl < dr ? int16_t{1} : int16_t{-1};
}

int16_t SeamSizesBaseFirst(int16_t element, int16_t own, int16_t* sizes, int16_t capacity) {
  if (capacity < 1) return 0;
  int16_t listed[kSizesMax];
  const int16_t m = SeamGradedSizesList(kSizesAll, element, listed, kSizesMax);
  int16_t count = 0;
  // The own size is entered without looking at the list and is skipped when met there: own size 38
  // with a list of 36, 38, 40 gives 38, 36, 40.
  sizes[count++] = own;
  for (int s = 0; s < m && count < capacity; ++s)
    if (std::find(sizes, sizes + count, listed[s]) == sizes + count) sizes[count++] = listed[s];
  return count;
}

int16_t SeamLinePickResolve(ValueHandle pick, SeamLinePick& out) {
  out = SeamLinePick{};
  if (Empty(pick)) return kPickNothing;
  const ValueHandle item = store::ValueListItems(pick, 1, 1);
  int16_t e = SeamElementOf(item);
  EntryKeys k;
  if (e == 0 || !EntryKeysRead(e, k) || !k.Live()) return kPickNothing;
  const ValueHandle at = geometry::ValuePickPoint(item);
  // An element not owned by a seam allowance is taken as a pattern edge, and the seam line
  // belonging to it near the pick point takes its place.
  if (k.ownerCode != kOwnerCodeSeam) {
    ValueHandle line;
    if (SeamLineOfEdge(item, at, line) != 0) return kPickNothing;
    e = SeamElementOf(line);
    if (e == 0 || !EntryKeysRead(e, k)) return kPickNothing;
  }
  out.element = e;
  PointF nearest, first, last;
  const ValueHandle ref = SeamRef(e);
  Ends(ref, first, last);
  // The end is judged from the point on the line. If that fails the raw pick point serves, and
  // after that the first end, which makes the pick count as one near the start.
  if (!geometry::ValuePointGet(geometry::ElementPointAlong(ref, 0.0f, at), nearest) &&
      !geometry::ValuePointGet(at, nearest))
    nearest = first;
  out.atEnd = geometry::PointDistance(nearest, last) < geometry::PointDistance(nearest, first);
  if (k.ownerCode != kOwnerCodeSeam) return kPickNotSeam;
  out.base = e;
  out.record = k.owner;
  // A copy in another size carries no owner of its own. Its master is the line in the record's own
  // size, and that line names the record; `base` becomes the master because entries list the base
  // lines.
  if (out.record == 0) {
    EntryKeys mk;
    if (k.master != 0 && k.master != e && EntryKeysRead(k.master, mk)) {
      out.base = k.master;
      out.record = mk.owner;
    }
  }
  if (out.record == 0) return kPickNoRecord;
  EntryKeys rk;
  // Success has a side effect: the resolved record replaces the one in the work record, and the
  // callers go on working there.
  if (!EntryKeysRead(out.record, rk) || rk.kind != kSeamRecordKind || !SeamRecordLoad(out.record))
    return kPickNotRecord;
  // The sense belonged to the record loaded before; 0 makes SeamWorkTurningSense work it out anew.
  SeamWork().turningSense = 0;
  return kPickResolved;
}

int SeamEntryOfLine(int16_t base) {
  const SeamAllowanceRecord& r = SeamWork().record;
  for (int i = 0; i < r.Entries(); ++i)
    if (base != 0 && r.seamLine[i] == base) return i;
  return -1;
}

void SeamCornerMarkFollow(int16_t size, int16_t corner, int16_t side, bool turn, bool make,
                          const CornerMarkSettings& marks) {
  SeamWorkRecord& w = SeamWork();
  SeamAllowanceRecord& r = w.record;
  if (r.corner[corner].markState == kMarkStateMade && r.cornerMark[corner] != 0) {
    int16_t mark = 0;
    SeamSizeOfElement(size, r.cornerMark[corner], mark);
    // A size without a copy of the mark has nothing to turn.
    if (mark == 0) return;
    std::vector<float> rec(store::kElementRecFloats);
    std::vector<int16_t> aux(store::kElementAuxShorts);
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    if (store::ElementGet(1, mark, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
        kind != kSeamMarkKind)
      return;
    SeamMarkBlock b;
    SeamMarkBlockFromFloats(rec.data(), b);
    // Turning a mark exchanges the roles of the two lines: side 0 gives entry 1 and element 2,
    // side 1 the reverse. For mark types above 1 the form moves to the other slot and its old slot
    // is cleared.
    if (turn && b.side != side) {
      b.side = side;
      b.entry = side == 0 ? 1 : 2;
      b.element = side == 0 ? 2 : 1;
      if (b.markType > 1) {
        if (side == 0) {
          b.form1 = b.form2;
          b.form2 = 0;
        } else {
          b.form2 = b.form1;
          b.form1 = 0;
        }
      }
      SeamMarkBlockToFloats(b, rec.data());
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &mark, 0, rec.data(), aux.data());
    }
    // The entry is refreshed even when the mark was not turned, since the corner under it has been
    // rebuilt.
    SeamEntryWrite(kEntryRefresh, size, corner);
    return;
  }
  if (!make) return;
  // The new mark is handed over in the work record, as SeamEntryWrite receives only size and
  // corner.
  SeamMarkBlockFill(w.currentMark, side, marks);
  SeamEntryWrite(kEntryMake, size, corner);
}

int16_t SeamCornerNotchesRefresh(int16_t corner, int16_t record) {
  EntryKeys k;
  // This replaces the work record with the stored one, so changes not yet stored are lost.
  if (!EntryKeysRead(record, k) || k.kind != kSeamRecordKind || !SeamRecordLoad(record)) return 1;
  const SeamAllowanceRecord& r = SeamWork().record;
  if (corner < 0 || corner >= r.Entries()) return 1;
  // The current size is kept here and set back on the ways out below, as the calls in between may
  // leave another one current.
  const int16_t size = display::DrawAttrsCurrent().size;
  SeamNeighbours nb;
  if (SeamEntryNeighbours(r.size, corner, kNeighboursFind, nb) != 0) {
    display::DrawAttrsCurrent().size = size;
    return 1;
  }
  for (int16_t edge : {nb.previousEdge, nb.edge}) {
    if (edge == 0) continue;
    if (SeamFollowUpsGet().edgeFollow) SeamFollowUpsGet().edgeFollow(edge);
  }
  display::DrawAttrsCurrent().size = size;
  return 0;
}

int16_t SeamEntryListSort(int16_t* entries, int16_t* lines, int16_t count) {
  for (int i = 0; i < count; ++i) {
    if (entries[i] == -1) continue;
    for (int j = i + 1; j < count; ++j) {
      if (entries[j] == -1 || entries[j] >= entries[i]) continue;
      std::swap(entries[i], entries[j]);
      std::swap(lines[i], lines[j]);
    }
  }
  int16_t kept = 0;
  for (int i = 0; i < count; ++i) {
    if (entries[i] == -1) continue;
    entries[kept] = entries[i];
    lines[kept] = lines[i];
    ++kept;
  }
  return kept;
}

int16_t SeamModifyRun(int16_t mode) {
  if (mode == kModifyCornerCode) return CornerCodeRun();
  if (mode == kModifyWidths) return WidthsRun();
  return 1;
}

int16_t SeamWidthSetMany(int16_t mode) {
  if (mode != 1) return 1;
  const SeamAttrsKept kept;
  float width = 0;
  if (!WidthAsk("numod7", width)) return 1;
  const ValueHandle picks = SeamPickAsk("numod2", -3000);
  if (Empty(picks)) {
    RedrawAll();
    return 1;
  }
  // From here on the function must run through to the matching restore; the returns for missing
  // input all lie before this line.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotModify);
  // Rows grow with the records met: no fixed bound on how many.
  std::vector<RecordRow> rows;
  const int n = store::ValueCount(picks);
  for (int i = 1; i <= n; ++i) {
    SeamLinePick p;
    if (SeamLinePickResolve(store::ValueListItems(picks, i, i), p) != kPickResolved) continue;
    auto row = std::find_if(rows.begin(), rows.end(),
                            [&](const RecordRow& x) { return x.record == p.record; });
    if (row == rows.end()) {
      rows.push_back(RecordRow{p.record, {}});
      row = rows.end() - 1;
    }
    // The same line picked twice, or picked in two sizes, resolves to one base line and is taken
    // once.
    if (std::find(row->lines.begin(), row->lines.end(), p.base) != row->lines.end()) continue;
    // A record's list takes its first 100 lines.
    if (static_cast<int>(row->lines.size()) < kLinesPerRecord) row->lines.push_back(p.base);
  }
  bool ended = false;
  for (const RecordRow& row : rows) {
    if (ended) break;
    EntryKeys rk;
    // Each resolved pick loaded its own record, so the work record holds the last one met and this
    // row's record has to be loaded again.
    if (!EntryKeysRead(row.record, rk) || rk.kind != kSeamRecordKind || !SeamRecordLoad(row.record))
      continue;
    SeamWork().turningSense = 0;
    std::vector<int16_t> entries, lines = row.lines;
    // A line no longer found in the record gives -1, which the sort drops. Ascending order is what
    // lets EntryWidthSet leave a shared corner to the next entry.
    for (int16_t line : lines) entries.push_back(static_cast<int16_t>(SeamEntryOfLine(line)));
    const int16_t sorted =
        SeamEntryListSort(entries.data(), lines.data(), static_cast<int16_t>(entries.size()));
    for (int k = 0; k < sorted; ++k) {
      const int next = k + 1 < sorted ? entries[k + 1] : -1;
      if (!EntryWidthSet(row.record, entries[k], next, width, kept.colour)) {
        // A missing side point ends the whole command, but the entries of this record done so far
        // are still stored below.
        ended = true;
        break;
      }
    }
    display::DrawAttrsCurrent().colour = kept.colour;
    display::DrawAttrsCurrent().size = kept.size;
    // The edge numbers are collected before the notch groups run, so the loop over them does not
    // depend on which record is loaded by then.
    std::vector<int16_t> edges;
    for (int k = 0; k < sorted; ++k) edges.push_back(SeamWork().record.edge[entries[k]]);
    SeamRecordStore(kSeamStoreUpdate, row.record, SeamWork().record);
    for (int16_t edge : edges) EdgeNotchGroupsRegenerate(edge);
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotModify);
  RedrawAll();
  return 0;
}

}  // namespace seams
