// The per-size point edit; see the header.
#include "editing/graded/graded_end_points.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "notch_records/notch_groups.h"
#include "editing/stored_element.h"
#include "editing/value_points.h"
#include "geometry/primitives.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/points/coord_points.h"
#include "notches/notch_regenerate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "store/files/undo_step_sides.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/size_visible_modes.h"
#include "store/environment/view_state_modes.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Lets the user edit, size by size, how far the picked end of each graded copy lies from the same
// end of its master, then moves the copies. PointsCoordGradeRun drives it: GradedEndsGather turns
// the picks into table rows, TablesRun shows them, CopyEndMove shifts a copy with what is joined
// to it, and FollowUp renews notches and seam allowances. Notch marks and seam lines are collected
// before anything moves. An image of the coordinate registry is taken before the move and another
// after the reset in finish, and undo and redo swap the two. View sizes and drawing attributes are
// shared state, changed on the way and put back.
constexpr int kCollectSlots = 5;
// Serves as half the side of the pick box and as the radius in CopyEndMove. An end 0.15 off in x
// and in y is inside the box but 0.212 away, so it does not count as joined.
constexpr float kJoinedNear = 0.2f;
constexpr int16_t kMasterColour = 2;
constexpr int16_t kCopyColour = 4;
// FollowUp updates seam allowances only through lines whose owner code is this one.
constexpr int16_t kSeamLineOwnerCode = 21;
// Elements of a higher kind are passed over when GradedEndsGather looks for copies.
constexpr int16_t kLastGradedKind = 100;

ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f); }

// The element's two ends, the first as ValueEndPoints gives it.
bool Ends(int16_t n, PointF& first, PointF& second) {
  ValueHandle sv, ev;
  return geometry::ValueEndPoints(Ref(n), sv, ev, first, second) == 0;
}
// End 1 or 2 of the element, and the other one.
bool EndOf(int16_t n, int16_t end, PointF& picked, PointF& other) {
  PointF first{}, second{};
  if (!Ends(n, first, second)) return false;
  // An end number other than 1 means the second end. Both outputs are set only when the ends could
  // be read.
  picked = end == 1 ? first : second;
  other = end == 1 ? second : first;
  return true;
}

int16_t SizeOf(int16_t n) {
  int16_t kind = 0, size = 0, master = 0;
  // An unreadable element gives size 0, which lies outside 1 to kCoordSizes and so fails the range
  // checks.
  return store::ElementKindOf(n, &kind, &size, &master) == 0 ? size : 0;
}

void DrawIfShown(int16_t n, int16_t colour) {
  if (display::ViewSizeVisible(display::kSizeShownInView, 0, SizeOf(n)) == 1)
    display::ViewDrawElements(display::kDrawElement, 0, n, colour);
}

// The elements of one size in the box of ±0.2 around the point.
ValueHandle NearPick(PointF p, int16_t size) {
  // Leaves the view showing this one size. Nothing here puts the earlier sizes back, so the view
  // state must have been packed beforehand, as PointsCoordGradeRun does.
  display::ViewSizesShow(display::kSizesShowOnly, 0, size, size);
  return store::Input().BoxPick(2, PointValue({p.x - kJoinedNear, p.y - kJoinedNear}),
                                PointValue({p.x + kJoinedNear, p.y + kJoinedNear}));
}

int16_t NumberOf(ValueHandle item) {
  int16_t file = 0, number = 0;
  // Zero stands for anything that is not an element of file 1, so callers test for a number below
  // 1.
  if (store::ValueElementRef(item, file, number) != 0 || file != 1) return 0;
  return number;
}

// Moves the copy's picked end from q0 to q1, and the ends of the elements
// of its size joined there with it.
void CopyEndMove(int16_t copy, int16_t end, PointF q1) {
  PointF q0{}, other{};
  // q0 has to be read before the stretch: the search for joined elements needs the old place of
  // the end, which the copy no longer has afterwards.
  if (!EndOf(copy, end, q0, other)) return;
  StoredElementStretch(copy, q0, other, q1);
  const int16_t size = SizeOf(copy);
  for (const ValueHandle item : store::ValueListHandles(NearPick(q0, size))) {
    const int16_t n = NumberOf(item);
    PointF first{}, second{};
    if (n < 1 || n == copy || SizeOf(n) != size || !Ends(n, first, second)) continue;
    const bool firstNearer =
        geometry::PointDistanceF(first, q0) <= geometry::PointDistanceF(second, q0);
    const PointF nearEnd = firstNearer ? first : second, farEnd = firstNearer ? second : first;
    // The pick box also catches elements that merely pass through it, so the end itself is tested.
    // An end that passes goes exactly onto q1, which closes a gap of up to 0.2 between it and the
    // copy.
    if (geometry::PointDistanceF(nearEnd, q0) <= kJoinedNear)
      StoredElementStretch(n, nearEnd, farEnd, q1);
  }
}

// After the move: the notch groups of the collected marks made again, and
// the seam allowances whose edges were joined at the masters' ends.
void FollowUp(const std::vector<int16_t>& joined, const ValueHandle* seamLines,
              const ValueHandle* marks) {
  const auto regenerate = [&] {
    // The slots are filled from the front, so the first empty one ends the list.
    for (int i = 0; i < kCollectSlots && !store::ValueIsEmpty(marks[i]); ++i)
      notches::NotchGroupRegenerate(1, marks[i]);
  };
  // This pass follows the moved edges; the one at the end of the method takes in what the seam
  // updates changed.
  regenerate();
  for (int i = 0; i < kCollectSlots && !store::ValueIsEmpty(seamLines[i]); ++i) {
    // The first line of each seam line list stands for the whole list: its owner is the record
    // that gets loaded.
    const int16_t line = NumberOf(store::ValueListItems(seamLines[i], 1, 1));
    int16_t code = 0, owner = 0;
    if (line < 1) continue;
    store::ElementInfoIo(1, store::kInfoRead, line, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(1, store::kInfoRead, line, store::kInfoOwner, &owner);
    if (code != kSeamLineOwnerCode || !seams::SeamRecordLoad(owner)) continue;
    // Refers to the shared work record that SeamRecordLoad has just filled, not to a copy of it.
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (const int16_t n : joined) {
      for (int e = 0; e < r.Entries(); ++e) {
        // An edge without a seam line has nothing to update. After the first match the search goes
        // on with the next joined element, so one joined element causes at most one update per
        // seam line list.
        if (r.edge[e] != n || r.seamLine[e] == 0) continue;
        seams::SeamAllowanceUpdate(seams::kUpdatePicked, Ref(r.seamLine[e]));
        break;
      }
    }
  }
  regenerate();
}

// The coordinate registry as it stands: every size's entries in their order
// and what coordinate grading shows. The edit clears the registry, so its
// undo step carries the registry from before and after.
struct RegistryImage {
  std::vector<std::vector<grading::CoordPointEntry>> sizes;  // size s at s - 1
  grading::CoordGradeState state;
};

bool SameEntry(const grading::CoordPointEntry& a, const grading::CoordPointEntry& b) {
  // Coordinates are compared exactly. This works because both images are read from the registry,
  // where an untouched entry keeps the very same values.
  return a.number == b.number && a.position.x == b.position.x && a.position.y == b.position.y &&
         a.owners == b.owners;
}

bool SameImage(const RegistryImage& a, const RegistryImage& b) {
  if (a.state.display != b.state.display || a.state.base != b.state.base ||
      a.state.selected != b.state.selected || a.state.selection != b.state.selection)
    return false;
  // Order counts: the same entries in another order make two images differ.
  return std::equal(a.sizes.begin(), a.sizes.end(), b.sizes.begin(), b.sizes.end(),
                    [](const auto& u, const auto& v) {
                      return std::equal(u.begin(), u.end(), v.begin(), v.end(), SameEntry);
                    });
}

RegistryImage RegistryImageTake() {
  RegistryImage image;
  image.sizes.resize(grading::kCoordSizes);
  for (int16_t size = 1; size <= grading::kCoordSizes; ++size) {
    std::vector<grading::CoordPointEntry>& entries = image.sizes[static_cast<size_t>(size - 1)];
    const int16_t count = grading::CoordPointCount(size);
    for (int16_t index = 1; index <= count; ++index) {
      grading::CoordPointEntry e;
      // The call gets a copy of the index, so whatever it writes there cannot disturb the loop.
      int16_t at = index;
      if (grading::CoordPointRegistry(grading::kCoordGet, at, size, e.number, &e.position,
                                      e.owners.data()) == 0)
        entries.push_back(e);
    }
  }
  image.state = grading::CoordGradeStateGet();
  return image;
}

// Puts `wanted` in place when the registry is still as `expected`: one
// changed since by another command is left as it is.
void RegistryImagePut(const RegistryImage& wanted, const RegistryImage& expected) {
  if (!SameImage(RegistryImageTake(), expected)) return;
  int16_t index = 0, number = 0;
  grading::CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr);
  {
    // The hold lasts for this block only and ends before the grading state is written.
    const grading::CoordWritesHold hold;
    for (int16_t size = 1; size <= grading::kCoordSizes; ++size) {
      // Each entry is copied because the registry takes pointers to data it could change, while
      // the image must stay intact for the next undo or redo.
      for (grading::CoordPointEntry e : wanted.sizes[static_cast<size_t>(size - 1)]) {
        // The add supplies the index of the new entry. The put then writes that entry again under
        // the number it had in the image.
        if (grading::CoordPointRegistry(grading::kCoordAdd, index, size, number, &e.position,
                                        e.owners.data()) != 0)
          continue;
        grading::CoordPointRegistry(grading::kCoordPut, index, size, e.number, &e.position,
                                    e.owners.data());
      }
    }
  }
  // Set last, so that the reset and the additions above leave no mark on it.
  grading::CoordGradeStateGet() = wanted.state;
}

}  // namespace

std::vector<GradedEnds> GradedEndsGather(ValueHandle list) {
  std::vector<GradedEnds> found;
  // The picked elements with a master, which end of each was picked.
  for (const ValueHandle item : store::ValueListHandles(list)) {
    // Only elements that pass the tests below take a slot, so picks without a master do not count
    // towards the limit.
    if (found.size() >= static_cast<size_t>(kGradedEndElements)) break;
    const int16_t n = NumberOf(item);
    int16_t kind = 0, size = 0, master = 0;
    if (n < 1 || store::ElementKindOf(n, &kind, &size, &master) != 0 || master < 1) continue;
    PointF pick{}, first{}, second{};
    if (!PointOf(geometry::ValuePickPoint(item), pick) || !Ends(n, first, second)) continue;
    GradedEnds g;
    g.master = master;
    // The end nearer the pick wins, the first on a tie. With ends at (0, 0) and (10, 0) and a pick
    // at (7, 1) the distances are 7.07 and 3.16, so the end is 2.
    g.end = geometry::PointDistanceF(first, pick) <= geometry::PointDistanceF(second, pick) ? 1 : 2;
    found.push_back(g);
  }
  if (found.empty()) return found;

  // One pass over the pattern finds the copies of every master at once.
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : 0;
  // The test n >= 1 ends the loop when n wraps: with 32767 elements the step after the last gives
  // a negative number, which would still be below count.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) != 0 || master < 1 ||
        kind > kLastGradedKind || size < 1 || size > grading::kCoordSizes)
      continue;
    // There is no early exit, since two picks may share a master and each needs its own list of
    // copies. If a size has several copies, the lowest number is kept.
    for (GradedEnds& g : found)
      if (g.master == master && g.copy[static_cast<size_t>(size - 1)] == 0)
        g.copy[static_cast<size_t>(size - 1)] = n;
  }

  std::vector<GradedEnds> kept;
  for (GradedEnds& g : found) {
    int sizes = 0;
    // Counted before the master is entered below, so the master's own size counts only if the scan
    // found an element there.
    for (const int16_t c : g.copy) sizes += c != 0 ? 1 : 0;
    PointF other{};
    g.masterSize = SizeOf(g.master);
    if (sizes < 2 || g.masterSize < 1 || g.masterSize > grading::kCoordSizes ||
        !EndOf(g.master, g.end, g.masterEnd, other))
      continue;
    // The master may share its size with a copy: the master is that size's.
    g.copy[static_cast<size_t>(g.masterSize - 1)] = g.master;
    g.masterLength = geometry::ValueLength(Ref(g.master));
    DrawIfShown(g.master, kMasterColour);
    for (int16_t h = 1; h <= grading::kCoordSizes; ++h) {
      const int16_t c = g.copy[static_cast<size_t>(h - 1)];
      if (c == 0) continue;
      // Each size has a pair of places in a row: size 3 uses 4 and 5.
      const size_t x = static_cast<size_t>(2 * (h - 1));
      PointF q{};
      // The master, and a copy whose ends cannot be read, show the master's length with a change
      // of 0 and stay unmarked in used.
      if (c == g.master || !EndOf(c, g.end, q, other)) {
        g.lengths[x] = g.masterLength;
        continue;
      }
      g.used[static_cast<size_t>(h - 1)] = true;
      DrawIfShown(c, kCopyColour);
      // With the master's end at (10, 5) and the copy's at (12, 4.5) the pair is (2, -0.5). With
      // lengths 30 and 31.5 the length pair is (31.5, 1.5).
      g.offsets[x] = q.x - g.masterEnd.x;
      g.offsets[x + 1] = q.y - g.masterEnd.y;
      const float length = geometry::ValueLength(Ref(c));
      g.lengths[x] = length;
      g.lengths[x + 1] = length - g.masterLength;
    }
    kept.push_back(g);
  }
  return kept;
}

namespace {

// Shows each gathered element's offsets and lengths on the table screen in
// turn, its master's size current: 1 when every one was confirmed (edits
// then holds the edited offsets), a command's negative code, or 0.
int16_t TablesRun(const std::vector<GradedEnds>& found,
                  std::vector<grading::CoordOffsetRow>& edits) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  // Row i belongs to found[i]. Clearing matters because the caller may run the tables again after
  // a command, and rows from the broken-off round would shift that pairing.
  edits.clear();
  for (const GradedEnds& g : found) {
    // Not put back here; finish in PointsCoordGradeRun restores the size.
    attrs.size = g.masterSize;
    grading::CoordOffsets table{};
    table[0] = g.offsets;
    table[1] = g.lengths;
    int16_t first = 1;
    const int16_t answer = grading::CoordTableShow(grading::kCoordCallerPointEdit, table, first, 2,
                                                   nullptr, g.used, g.masterSize);
    if (answer != 1) return answer;
    // The screen edits the table in place. Only the offsets are kept; changes to the length row
    // have no effect on the move.
    edits.push_back(table[0]);
  }
  return 1;
}

}  // namespace

int16_t PointsCoordGradeRun(int16_t, ValueHandle elements) {
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  if (store::ValueCount(elements) < 1) return 1;
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  // A copy, whereas attrs refers to the shared attributes, so finish still has the old values to
  // restore.
  const display::DrawAttrs saved = attrs;
  attrs.penKind = 2;
  // Also runs when the user gives up or nothing was gathered, so the registry is reset in those
  // cases too and the result is 0.
  const auto finish = [&] {
    attrs.size = saved.size;
    attrs.penKind = saved.penKind;
    display::DrawColourSet(saved.colour);
    // Redraws the views as well.
    grading::CoordGradeRun(grading::kCoordSubReset, store::ValueEmpty());
    return int16_t{0};
  };
  ValueHandle seamLines[kCollectSlots], marks[kCollectSlots];
  const bool collected = notches::ListNotchGroupsCollect(elements, seamLines, kCollectSlots, marks,
                                                         kCollectSlots) == 0;

  std::vector<GradedEnds> found;
  std::vector<grading::CoordOffsetRow> edits;
  for (;;) {
    found = GradedEndsGather(elements);
    if (found.empty()) return finish();
    const int16_t answer = TablesRun(found, edits);
    // A command run over the screen may have changed the pattern, so the elements are gathered
    // afresh. An answer of 0 leaves without moving an end.
    if (answer < 0) continue;
    if (answer != 1) return finish();
    break;
  }

  const auto before = std::make_shared<const RegistryImage>(RegistryImageTake());
  std::array<uint8_t, store::kViewStateBytes> viewState{};
  store::SessionViewStateIo(store::kViewStatePack, viewState.data());
  std::vector<int16_t> joined;
  for (size_t i = 0; i < found.size(); ++i) {
    const GradedEnds& g = found[i];
    // Looked up around the master's end in the master's size, because FollowUp compares these
    // numbers with the edges in the seam records.
    for (const ValueHandle item : store::ValueListHandles(NearPick(g.masterEnd, g.masterSize)))
      if (const int16_t n = NumberOf(item); n > 0) joined.push_back(n);
    const grading::CoordOffsetRow& offsets = edits[i];
    for (int16_t h = 1; h <= grading::kCoordSizes; ++h) {
      const int16_t c = g.copy[static_cast<size_t>(h - 1)];
      // The master is what the offsets are counted from, so it stays put.
      if (c == 0 || c == g.master || h == g.masterSize) continue;
      const size_t x = static_cast<size_t>(2 * (h - 1));
      // The target is counted from the master, not from the copy's present place: a master's end
      // at (10, 5) and an edited offset of (2, -0.5) give (12, 4.5). Sizes whose offsets were left
      // unedited pass through here as well.
      CopyEndMove(c, g.end, PointF{g.masterEnd.x + offsets[x], g.masterEnd.y + offsets[x + 1]});
    }
  }
  if (collected) FollowUp(joined, seamLines, marks);
  // Must come before finish, which redraws: the views would otherwise still show only the size
  // that NearPick chose last.
  store::SessionViewStateIo(store::kViewStateUnpack, viewState.data());
  finish();
  // Undo and redo of the command's step take the registry with the
  // elements.
  const auto left = std::make_shared<const RegistryImage>(RegistryImageTake());
  // The first action serves undo, the second redo, and each expects the registry as the other
  // leaves it. The shared pointers keep both images alive for as long as the step holds the
  // actions.
  store::UndoStepSideAttach({[before, left] { RegistryImagePut(*before, *left); },
                             [before, left] { RegistryImagePut(*left, *before); }});
  return 0;
}

}  // namespace editing
