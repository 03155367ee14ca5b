// Graded-copy checks, splits, trims and the edit guard; see the header.
#include "editing/graded/graded_checks.h"

#include <array>
#include <cmath>

#include "display/input/input_wait.h"
#include "editing/edit_messages.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_copies_find.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "notches/followups/edit_followup.h"
#include "platform/ui/window.h"
#include "seams/generate/seam_pair.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_file_modes.h"
#include "notches/followup_modes.h"
#include "notches/snapshot_modes.h"

namespace editing {

using store::ValueHandle;

namespace {

constexpr unsigned kNoticeTimer = 11;
// Copies whose kind number lies above this are left out of the comparison.
constexpr int16_t kCheckedKinds = 90;
constexpr int16_t kLastGeometryKind = 31;

// Takes the single item at position i, counted from 1, as a value of its own.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

CurrentListSetter gCurrentListSet = nullptr;

// The shape of an element as the check compares it.
int Signature(int16_t kind, const int16_t* aux) {
  // The kinds themselves are not compared, only these numbers, so a curve whose aux[0] is 2
  // matches a line. Kinds without an entry give 0 and match each other.
  switch (kind) {
    case store::kKindLine: return 2;
    case store::kKindArc: return 3;
    case store::kKindValueLabel:
    case store::kKindCurve:
    case store::kKindPolyline: return aux[0];
    default: return 0;
  }
}

// The scratch buffers are overwritten by each read, so a caller has to keep the signature, not the
// buffers, before it reads the next element.
bool Read(store::ElementScratchBuffers& sc, int16_t n, int16_t& kind, int& signature) {
  kind = 0;
  if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) return false;
  signature = Signature(kind, sc.aux);
  return kind >= 1;
}

// Writes the geometry of a value over the referenced element (mode 0) or
// stores it as a new element (mode 1); the reference, or empty.
ValueHandle GeometryStore(int16_t mode, ValueHandle ref, ValueHandle part) {
  geometry::ValueGeom g = geometry::ValueGeomGet(part);
  // A value without geometry, or of a kind above the last geometry kind, is refused before
  // anything is written.
  if (g.kind <= 0 || g.kind > kLastGeometryKind) return store::ValueEmpty();
  return geometry::ValueGeometryStore(mode, ref, g.kind, g.info.data(), g.coords.data());
}

bool IsPoint(ValueHandle v) {
  geometry::PointF p{};
  return geometry::ValuePointGet(v, p);
}

}  // namespace

// Compares the element's own signature with that of its copy in each other size and returns 1 at
// the first difference, so at most one message is shown. Other types than 1, a failed search for
// copies and an unreadable element all give 0.
int16_t GradedCopiesPointCheck(int16_t type, int16_t, int16_t element) {
  if (type != 1) return 0;
  std::array<int16_t, grading::kGradedSizes + 1> table{};
  int16_t size = 0;
  if (grading::GradedCopiesFind(element, table, size) != 0) return 0;
  // The search may leave the slot of the element's own size empty; the element then stands there
  // itself, so that the comparison has its reference. The table is indexed by size, and slot 0 is
  // unused.
  if (size >= 1 && size <= grading::kGradedSizes && table[static_cast<size_t>(size)] == 0)
    table[static_cast<size_t>(size)] = element;
  const int16_t own =
      size >= 1 && size <= grading::kGradedSizes ? table[static_cast<size_t>(size)] : element;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  int signature = 0;
  if (!Read(sc, own, kind, signature)) return 0;
  for (int s = 1; s <= grading::kGradedSizes; ++s) {
    const int16_t copy = table[static_cast<size_t>(s)];
    if (s == size || copy == 0) continue;
    int16_t copyKind = 0;
    int copySignature = 0;
    if (!Read(sc, copy, copyKind, copySignature)) continue;
    if (copyKind < 1 || copyKind > kCheckedKinds || copySignature == signature) continue;
    EditMessageBox(messages::kCategoryExchange, "qglnchk1", 0, 2);
    return 1;
  }
  return 0;
}

int16_t GradedCheckNotice(int16_t mode, int16_t) {
  // Mode -1 ends the notice: the button face is drawn blank and the timer is stopped. Every other
  // mode does nothing.
  if (mode == -1) {
    display::ScreenButtonFaceDraw(1, 2, 10, "  ", 2, 2);
    platform::ui::TimerKill(store::ScreenWindow(), kNoticeTimer);
  }
  return 0;
}

// An empty result has two meanings, told apart by `off`: false when the split itself gave nothing,
// true when it gave parts that do not fit the element. On success `off` is false again.
ValueHandle ValueSplitOnElement(ValueHandle free, ValueHandle crossing, ValueHandle pick,
                                bool* off) {
  constexpr float kTolerance = 0.001f;
  if (off != nullptr) *off = false;
  const ValueHandle parts = geometry::ValueSplitAt(free, crossing, pick);
  if (store::ValueIsEmpty(parts)) return parts;
  if (off != nullptr) *off = true;
  // The two pieces split at a point on the element add up to its length; one
  // off it gives a part that reaches beyond the element, or a part of no length.
  float sum = 0.0f;
  // The split may return one plain value instead of a list; it is then checked as a single part.
  const int16_t n = parts.kind == store::kValueList ? store::ValueCount(parts) : 1;
  for (int16_t k = 1; k <= n; ++k) {
    const float part = geometry::ValueLength(Item(parts, k));
    if (part < kTolerance) return store::ValueEmpty();
    sum += part;
  }
  // Splitting a length of 100 at 30 gives 30 and 70, which add up. A point 5 beyond the end would
  // give parts of 105 and 5, whose sum of 110 shows that it is off the element.
  if (std::fabs(sum - geometry::ValueLength(free)) > kTolerance) return store::ValueEmpty();
  if (off != nullptr) *off = false;
  return parts;
}

// `missed` is set when there is no crossing, when it lies off the element or when it falls on an
// end. An empty result with `missed` false means an unsuitable kind or a failed split or store.
ValueHandle ElementSplitAtCrossing(ValueHandle e, ValueHandle crossing, ValueHandle point,
                                   bool* missed) {
  if (missed != nullptr) *missed = false;
  const int16_t kind = geometry::ValueGeomGet(Item(e, 1)).kind;
  if (kind != store::kKindLine && kind != store::kKindArc && kind != store::kKindCurve)
    return store::ValueEmpty();
  const ValueHandle x = geometry::ElementIntersection(e, crossing, point);
  if (!IsPoint(x)) {
    if (missed != nullptr) *missed = true;
    return store::ValueEmpty();
  }
  bool off = false;
  const ValueHandle parts = ValueSplitOnElement(geometry::ValueResolve(Item(e, 1)), x, point, &off);
  if (store::ValueIsEmpty(parts)) {
    if (missed != nullptr) *missed = off;
    return store::ValueEmpty();
  }
  // An arc or curve split at its end is itself: there is nothing to split.
  if (parts.kind != store::kValueList || store::ValueCount(parts) < 2) {
    if (missed != nullptr) *missed = true;
    return store::ValueEmpty();
  }
  // The first part is written over the element, which keeps its number and its references; the
  // second becomes a new element. The order matters: if the first store fails, no second element
  // is added.
  if (store::ValueIsEmpty(GeometryStore(0, Item(e, 1), Item(parts, 1)))) return store::ValueEmpty();
  const ValueHandle added = GeometryStore(1, Item(e, 1), Item(parts, 2));
  if (store::ValueIsEmpty(added)) return store::ValueEmpty();
  int16_t file = 0, element = 0, zero = 0;
  // The new part gets no master, so it does not count as a graded copy of another element.
  if (store::ValueElementRef(Item(added, 1), file, element) == 0)
    store::ElementInfoIo(file, store::kInfoWrite, element, store::kInfoMaster, &zero);
  ValueHandle result = store::ValueListCombine(Item(e, 1), Item(added, 1));
  const store::MacroStateRecord& macro = store::MacroState();
  if (macro.mode == 1 && macro.runState != -1) macros::MacroRecordPick(&result, -2);
  return result;
}

// The setter is optional; CornerTrimFollowRun tests it for null and uses it for type 3 only.
void CurrentListSetterSet(CurrentListSetter setter) { gCurrentListSet = setter; }

// Type 1 keeps the part of each element of `b` between two cutting elements, type 2 cuts each one
// at a single element, and type 3 trims a pair to its corner. 1 is returned only for wrong counts;
// an element that cannot be cut is passed over and the others go on.
int16_t CornerTrimFollowRun(int16_t type, ValueHandle a, ValueHandle b) {
  const int na = store::ValueCount(a), nb = store::ValueCount(b);
  switch (type) {
    case 1:
    case 2:
      if (na != (type == 1 ? 2 : 1) || nb < 1) return 1;
      for (int i = 1; i <= nb; ++i) {
        const ValueHandle t = Item(b, i);
        notches::EditSnapshot snapshot;
        // The snapshot has to be taken before the geometry is written, since the follow-up run
        // needs the state from before the change.
        notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, t);
        ValueHandle kept;
        if (type == 1) {
          const ValueHandle c1 = Item(a, 1), c2 = Item(a, 2);
          kept = geometry::ValuePartBetween(t, c1, geometry::ValuePickPoint(c1), c2,
                                            geometry::ValuePickPoint(c2));
        } else {
          const ValueHandle cut = Item(a, 1);
          const ValueHandle x =
              geometry::ElementIntersection(t, cut, geometry::ValuePickPoint(cut));
          if (!IsPoint(x)) continue;
          const ValueHandle parts = geometry::ValueSplitAt(t, x, geometry::ValuePickPoint(t));
          if (store::ValueIsEmpty(parts)) continue;
          // The picked side is cut off: the part away from the pick stays.
          const bool two = parts.kind == store::kValueList && store::ValueCount(parts) >= 2;
          // The split is made with the element's own pick point, so the picked part comes first
          // and the second one is kept. A single part means nothing was cut off, and it is kept
          // whole.
          kept = two ? Item(parts, 2) : Item(parts, 1);
        }
        // When nothing could be stored the element is unchanged, so no follow-up is run for it.
        if (store::ValueIsEmpty(kept) || store::ValueIsEmpty(GeometryStore(0, t, kept))) continue;
        notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, t);
      }
      return 0;
    case 3: {
      if (na < 1 || nb < 1) return 1;
      const ValueHandle both = store::ValueListCombine(a, b);
      // One snapshot covers both elements because the trim changes them together. The current list
      // is set after the trim and before the follow-ups run.
      notches::EditSnapshot snapshot;
      notches::EditSnapshotTake(snapshot, notches::kSnapshotList, 0, both);
      seams::ElementPairTrimToCorner(Item(a, 1), Item(b, 1));
      if (gCurrentListSet != nullptr) gCurrentListSet(both);
      notches::EditFollowUpRun(snapshot, notches::kFollowUpReplace, both);
      return 0;
    }
    default: return 0;
  }
}

// Returns 0 without a message when the list holds fewer than n items or the drawn-file flag is not
// 2. Otherwise the result is 1, even for a warn case outside 1 to 3, which shows no text.
int16_t ElementCheckWarn(ValueHandle list, int16_t n, int16_t warnCase) {
  if (n < 1 || store::ValueIsEmpty(list) || store::ValueCount(list) < n) return 0;
  if (store::ViewModeFlagIo(store::kDrawnFileGet, 0, 0) != 2) return 0;
  static const char* const kKeys[3] = {"yumes01", "yumes02", "yumes03"};
  if (warnCase >= 1 && warnCase <= 3)
    EditMessageBox(messages::kCategoryExchange, kKeys[warnCase - 1], 1, 0);
  return 1;
}

// Maps a menu command to the input that must be checked: `step` is the input's number, counted
// from 1, and `n` the items it must hold. Page 3, group 2, item 11 gives d = 1, step 2, n = 2 and
// warn case 2, so values[1] is checked for two items. `values` must reach as far as the chosen
// step, at most three entries.
int16_t EditCommandGuard(int16_t page, int16_t group, int16_t item, const ValueHandle* values) {
  if (values == nullptr) return 0;
  // Items 1 and 11 share the last digit and so the same checks; only the default warn case
  // differs, 1 below item 11 and 2 from there on.
  const int16_t d = static_cast<int16_t>(item % 10);
  const int16_t byItem = item < 11 ? 1 : 2;
  int step = 0, n = 1;
  int16_t warnCase = byItem;
  if (page == 1) {
    if (group == 1 && (d == 2 || d == 5)) return 0;
    step = 1;
    warnCase = 2;
  } else if (page == 2) {
    if (group != 6) return 0;
    step = 1;
    warnCase = 1;
  } else if (page == 3) {
    switch (group) {
      case 1:
        step = 1;
        warnCase = 3;
        break;
      case 2:
        if (d == 1 || d == 6) {
          step = 2;
          n = 2;
        } else if (d >= 2 && d <= 5) {
          step = 1;
        }
        break;
      case 3:
        if (d == 1 || d == 3)
          step = 2;
        else if (d == 2 || d == 4 || d == 5)
          step = 3;
        break;
      case 4:
        if (d == 1) {
          step = 2;
          n = 2;
        } else if (d >= 2 && d <= 4) {
          step = 2;
        }
        break;
      case 5:
        if (d == 1 || d == 3)
          step = 3;
        else if (d == 2)
          step = 2;
        break;
      case 6:
        if (d == 1 || d == 2) step = 1;
        break;
      case 7:
        if (d == 7) step = 1;
        break;
      case 8:
      case 9:
      case 10: step = 1; break;
      default: break;
    }
  }
  // Step 0 means that no rule above matched, and the command goes on without a check.
  if (step < 1) return 0;
  return ElementCheckWarn(values[step - 1], static_cast<int16_t>(n), warnCase);
}

}  // namespace editing
