// The bracket around every command that changes pattern elements.
#include "notches/followups/edit_followup.h"

#include <array>
#include <optional>
#include <utility>

#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/design_cut_follow.h"
#include "notches/followups/design_cut_refs.h"
#include "notches/followups/follow_log.h"
#include "notches/followups/follow_merge.h"
#include "notches/followups/follow_reshape.h"
#include "notches/followups/follow_split.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_heap.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"

namespace notches {

namespace {

// The user list of one follow-up: fixed, as a follow-up makes no
// allocation of its own. A follow-up may run inside another (a merge
// worker's nested snapshot), so each depth has its own list.
constexpr int kDepthMax = 3;
// Depth 0 is the outermost follow-up. The lists are static, so the pointer a run takes stays good
// for the whole run.
std::array<ElementRefEntry, kFollowUsersMax>& UserList(int depth) {
  static std::array<std::array<ElementRefEntry, kFollowUsersMax>, kDepthMax> lists;
  return lists[static_cast<size_t>(depth < kDepthMax ? depth : kDepthMax - 1)];
}
// Number of follow-ups now running. A run raises it before it picks its list, so the outermost
// sees 1 and takes list 0.
int gDepth = 0;
// Lowers the depth again on every way out of a run, the early returns of the negative modes
// included; a missed decrement would shift all later runs to a deeper list.
struct DepthKept {
  DepthKept() { ++gDepth; }
  ~DepthKept() { --gDepth; }
};

// Unreadable keys give 0, which matches neither kind the negative modes look for.
int16_t KindOf(int16_t record) {
  seams::EntryKeys k;
  return seams::EntryKeysRead(record, k) ? k.kind : int16_t{0};
}

// A record using several changed elements has a row for each of them. Only record numbers are
// compared, not row types: for records 7, 9, 7 the answer is true at index 2 alone, so record 7 is
// handled once.
bool EarlierHas(const ElementRefEntry* rows, int32_t i) {
  for (int32_t j = 0; j < i; ++j)
    if (rows[j].record == rows[i].record) return true;
  return false;
}

// Length and ends are kept as plain numbers, because the element itself will have changed by the
// time the follow-up reads the row. The handles a and b only serve the call.
void RowFill(int16_t element, EditSnapshotRow& row) {
  const store::ValueHandle ref = seams::SeamRef(element);
  row.element = element;
  row.length = geometry::ValueLength(ref);
  store::ValueHandle a, b;
  geometry::ValueEndPoints(ref, a, b, row.start, row.end);
}

// Notch pass: the group of every notch definition met first in a type-1
// row is placed again from its first mark.
void NotchPass(int32_t count, const ElementRefEntry* rows, RerunPasses& passes) {
  // Counts the pass itself, even when no group gets placed in it.
  ++passes.notch;
  for (int32_t i = 0; i < count; ++i) {
    if (rows[i].type != kRefNotchChain || EarlierHas(rows, i)) continue;
    NotchRecord rec;
    if (!NotchRecordRead(rows[i].record, rec)) continue;
    const NotchDefBlock& b = rec.blocks[0];
    // The first block stands for the whole definition. Its forward marks are preferred; with none
    // there, the first backward slot is taken, and a 0 in it means there is no mark to start from.
    const int16_t mark = b.forwardCount > 0 ? b.forward[0] : b.backward[0];
    if (mark == 0) continue;
    NotchGroupRegenerate(1, seams::SeamRef(mark));
  }
}

}  // namespace

// The first matching row wins. The pointer goes into the snapshot itself, so taking the snapshot
// again changes what it points at.
const EditSnapshotRow* SnapshotRowOf(const EditSnapshot& s, int16_t element) {
  for (int i = 0; i < s.count; ++i)
    if (s.rows[i].element == element) return &s.rows[i];
  return nullptr;
}

// Appends behind the rows already there and moves count on. A number of 0 or less, or a full list,
// changes nothing, so callers can loop over elements without checking.
void UsersCollect(int16_t element, ElementRefEntry* rows, int32_t capacity, int32_t& count) {
  if (element <= 0 || count >= capacity) return;
  RefIndexUsersFind(kRefByNumber, element, store::ValueEmpty(), rows, capacity, count);
}

int16_t EditSnapshotTake(EditSnapshot& s, int16_t mode, int16_t element, store::ValueHandle list) {
  std::vector<int> args{mode, element};
  for (int n : FollowListNumbers(list)) args.push_back(n);
  FollowCallRecord("EditSnapshotTake", std::move(args));

  // Cleared before the mode is looked at, so no rows of an earlier snapshot survive an unknown
  // mode or a mode 1 call without an element.
  s.count = 0;
  if (mode == 1) {
    if (element > 0) RowFill(element, s.rows[s.count++]);
  } else if (mode == 2) {
    int n = store::ValueCount(list);
    if (n > kSnapshotRowsMax) n = kSnapshotRowsMax;
    for (int i = 1; i <= n; ++i) {
      int16_t file = 0, e = 0;
      store::ValueElementRef(store::ValueListItems(list, i, i), file, e);
      // An item from another file still gets a row, with element 0. That keeps row i level with
      // list item i + 1, which mode 3 relies on, and UsersCollect skips the 0.
      RowFill(file == 1 ? e : int16_t{0}, s.rows[s.count++]);
    }
  }
  return 0;
}

RerunPasses FollowUpUsersRerun(int32_t count, const ElementRefEntry* rows) {
  RerunPasses passes;
  if (count <= 0) return passes;
  // The state saved here is restored after the notch pass, before each seam record and on both
  // ways out, so the save must come first.
  store::ValueHeapSlot(store::kHeapSlotSave, seams::kHeapSlotFollowUp);
  NotchPass(count, rows, passes);
  store::ValueHeapSlot(store::kHeapSlotRestore, seams::kHeapSlotFollowUp);
  bool updated = false;
  for (int32_t i = 0; i < count; ++i) {
    const int16_t t = rows[i].type;
    // These rows belong to NotchPass; whatever is left is treated as a seam-allowance record.
    if (t == kRefNotchChain || t == kRefNotchCrossing || t == kRefNotchCorner) continue;
    if (EarlierHas(rows, i)) continue;
    store::ValueHeapSlot(store::kHeapSlotRestore, seams::kHeapSlotFollowUp);
    if (!seams::SeamRecordLoad(rows[i].record)) continue;
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    int16_t line = 0;
    // The update is addressed through a seam line, not the record number, so the first non-zero
    // one is looked up: entries 0, 0, 41 give 41. A record without any is passed over and not
    // counted.
    for (int e = 0; e < r.Entries() && line == 0; ++e) line = r.seamLine[e];
    if (line == 0) continue;
    ++passes.seam;
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, seams::SeamRef(line));
    updated = true;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, seams::kHeapSlotFollowUp);
  // Without a regenerated record the first notch pass stands and passes.notch stays 1; otherwise
  // the second pass makes it 2.
  if (!updated) return passes;
  NotchPass(count, rows, passes);
  store::ValueHeapSlot(store::kHeapSlotRestore, seams::kHeapSlotFollowUp);
  return passes;
}

namespace {

// Common body of the public overloads. cut is null outside a design cut, and passes is written
// only by modes 0, -1 and -2.
int16_t FollowUpRun(EditSnapshot& s, int16_t mode, store::ValueHandle list, DesignCutNotes* cut,
                    RerunPasses& passes) {
  std::vector<int> args{mode};
  for (int n : FollowListNumbers(list)) args.push_back(n);
  FollowCallRecord("EditFollowUpRun", std::move(args));

  // Must stand before UserList, which is indexed with the raised depth less one.
  const DepthKept depth;
  ElementRefEntry* users = UserList(gDepth - 1).data();
  int32_t n = 0;
  const int items = store::ValueCount(list);
  // n is captured by reference, so the users of all rows gather in one list.
  auto allRows = [&] {
    for (int i = 0; i < s.count; ++i) UsersCollect(s.rows[i].element, users, kFollowUsersMax, n);
  };

  if (mode < 0) {
    allRows();
    const int16_t wanted = mode == -2 ? seams::kSeamRecordKind : mode == -1 ? kNotchDefKind : 0;
    if (wanted == 0) return 0;
    // Each matching row goes over as a list of one, so passes ends up with the counts of the last
    // call.
    for (int32_t i = 0; i < n; ++i)
      if (KindOf(users[i].record) == wanted) passes = FollowUpUsersRerun(1, &users[i]);
    return 0;
  }
  switch (mode) {
    case 0:
      allRows();
      if (n > 0) passes = FollowUpUsersRerun(n, users);
      break;
    case 1:
      // A split needs both the first part and the rest in the list, and the row of the element as
      // it was.
      if (items < 2 || s.count < 1) break;
      UsersCollect(s.rows[0].element, users, kFollowUsersMax, n);
      if (n > 0) SplitFollowRun(s, n, users, list);
      break;
    case 2:
      allRows();
      if (n > 0) GroupFollowRun(s, n, users, list);
      break;
    case 3:
      // Each row on its own, with the matching item; a list shorter than
      // the snapshot ends the run at its last item.
      for (int i = 0; i < s.count && i < items; ++i) {
        // Starts the list afresh, or users of earlier rows would be handed over again with the
        // wrong item.
        n = 0;
        UsersCollect(s.rows[i].element, users, kFollowUsersMax, n);
        if (n > 0) ReplaceFollowRun(n, users, store::ValueListItems(list, i + 1, i + 1), s.rows[i]);
      }
      break;
    case 4:
      for (int i = 1; i <= items; ++i) {
        // There is no snapshot in this mode, so users are looked up by the listed values, and all
        // are gathered before the worker is called once.
        if (n >= kFollowUsersMax) break;
        RefIndexUsersFind(kRefByValue, 0, store::ValueListItems(list, i, i), users, kFollowUsersMax,
                          n);
      }
      if (n > 0) DeleteFollowRun(n, users, list);
      break;
    case 5:
    case 6: {
      // A design cut divided the snapshot's element (its parts listed) or
      // a separation copied it (old and copy listed).
      if (items < 2 || s.count < 1) break;
      UsersCollect(s.rows[0].element, users, kFollowUsersMax, n);
      if (n == 0) break;
      // Outside a cut the notes are made and dropped here: nothing rebuilds from them.
      std::optional<DesignCutNotes> unnoted;
      // Both branches are lvalues, so nothing is copied: the workers write straight into the
      // caller's notes, or into the local ones, which live until the end of this block.
      DesignCutNotes& notes = cut != nullptr ? *cut : unnoted.emplace();
      if (mode == 5) DivideFollowRun(s, n, users, list, notes);
      if (mode == 6) CopyFollowRun(n, users, list, notes);
      break;
    }
    default: break;
  }
  return 0;
}

}  // namespace

int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list) {
  RerunPasses passes;
  return FollowUpRun(snapshot, mode, list, nullptr, passes);
}

int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list,
                        RerunPasses& passes) {
  return FollowUpRun(snapshot, mode, list, nullptr, passes);
}

int16_t EditFollowUpRun(EditSnapshot& snapshot, int16_t mode, store::ValueHandle list,
                        DesignCutNotes& notes) {
  RerunPasses passes;
  return FollowUpRun(snapshot, mode, list, &notes, passes);
}

std::vector<EditRepairCall> EditRepairCalls() {
  // The log holds a snapshot as its mode, element and listed elements, a
  // follow-up run as its mode and listed elements.
  std::vector<EditRepairCall> calls;
  for (const FollowCall& c : FollowCalls()) {
    // Number of leading arguments that are not listed elements; 0 marks other log entries, which
    // are skipped. A mode 2 snapshot logged as 2, 0, 11, 12, 13 has two of them, giving a count of
    // 3.
    const size_t fixed = c.name == "EditSnapshotTake" ? 2 : c.name == "EditFollowUpRun" ? 1 : 0;
    if (fixed == 0 || c.args.size() < fixed) continue;
    calls.push_back(EditRepairCall{c.name, static_cast<int16_t>(c.args[0]),
                                   static_cast<int16_t>(c.args.size() - fixed)});
  }
  return calls;
}

}  // namespace notches
