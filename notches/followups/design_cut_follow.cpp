// The follow-up of the design cuts.
#include "notches/followups/design_cut_follow.h"

#include <vector>

#include "notches/followups/design_cut_refs.h"
#include "notches/followups/edit_followup.h"
#include "notches/followups/follow_common.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "seams/records/seam_record.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Chain rows are matched against a block's chain places, crossing and corner rows against its
// reference element; the workers below branch on that difference.
bool IsNotchRow(int16_t type) {
  return type == kRefNotchChain || type == kRefNotchCrossing || type == kRefNotchCorner;
}

// Rows of the cut's mark table on the list's first element take its last.
void MarkElementsReplace(ValueHandle list, DesignCutNotes& notes) {
  const int n = store::ValueCount(list);
  // The first item keeps the divided or copied element's number, so it is the one the mark rows
  // are compared with. For the list 12, 40, 41 a row on element 12 gets 41 as its replacement.
  const int16_t first = FollowItem(list, 1), last = FollowItem(list, n);
  if (first <= 0 || last <= 0) return;
  for (CutElementRow& row : notes.marks)
    if (row[kCutElMark] != 0 && row[kCutElElement] == first) row[kCutElReplaced] = last;
}

// Shared walk of both follow-ups. The workers' answers are dropped, so a row that cannot be
// followed does not stop the rows after it.
template <typename Notch, typename Seam>
int16_t FollowRows(int32_t count, const ElementRefEntry* rows, ValueHandle list,
                   DesignCutNotes& notes, Notch notch, Seam seam) {
  bool marks = false;
  for (int32_t i = 0; i < count; ++i) {
    const int16_t t = rows[i].type;
    if (IsNotchRow(t)) notch(rows[i], list, notes);
    if (t == kRefSeamEdge) seam(rows[i], list, notes);
    marks = marks || t == kRefSeamNotchElement;
  }
  // Run once after the walk: the replacement depends only on the list, not on the row that asked
  // for it.
  if (marks) MarkElementsReplace(list, notes);
  return 0;
}

}  // namespace

int16_t DivideFollowRun(const EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                        ValueHandle list, DesignCutNotes& notes) {
  // The notch worker needs the snapshot instead of the notes, so the lambda adapts it to the call
  // shape the walk expects.
  return FollowRows(
      count, rows, list, notes,
      [&snapshot](const ElementRefEntry& row, ValueHandle parts, DesignCutNotes&) {
        return DivideFollowNotch(snapshot, row, parts);
      },
      DivideFollowSeamListA);
}

int16_t CopyFollowRun(int32_t count, const ElementRefEntry* rows, ValueHandle list,
                      DesignCutNotes& notes) {
  return FollowRows(count, rows, list, notes, CopyFollowNotch, CopyFollowSeamListA);
}

int16_t DivideFollowNotch(const EditSnapshot& s, const ElementRefEntry& row, ValueHandle list) {
  NotchRecord rec;
  if (!NotchRecordRead(row.record, rec)) return 0;
  const int n = store::ValueCount(list);
  std::vector<int16_t> items;
  for (int i = 1; i <= n; ++i) items.push_back(FollowItem(list, i));
  for (int16_t item : items)
    if (item > 0) FollowMasterSelf(item);
  if (row.type == kRefNotchChain) {
    // Each block is searched, since one definition may name the element in several chains. Changes
    // stay in the local record until the store after the loop, so giving up midway stores none of
    // them here.
    for (int b = 0; b < rec.blockCount; ++b) {
      NotchDefBlock& blk = rec.blocks[b];
      const int chain = blk.ChainEntries();
      int k = -1;
      for (int c = 0; c < chain && k < 0; ++c)
        if (blk.chain[c] == row.element) k = c;
      if (k < 0) continue;
      // The parts must fit the block's ten chain places.
      if (chain + n - 1 > kNotchChainMax) {
        NotchDefinitionGiveUp(row.record, rec);
        return 1;
      }
      const bool forward = blk.direction[k] == 1;
      // Moves the tail from the back so that no entry is overwritten before it is moved. With
      // chain 5, 7, 9 and three parts for 7, element 9 goes from place 2 to place 4.
      for (int c = chain - 1; c > k; --c) {
        blk.chain[c + n - 1] = blk.chain[c];
        blk.direction[c + n - 1] = blk.direction[c];
      }
      // A chain that runs against the element meets its parts last to first. Parts 7, 20, 21 give
      // 5, 7, 20, 21, 9 forward and 5, 21, 20, 7, 9 backward.
      for (int i = 0; i < n; ++i) {
        blk.chain[k + i] =
            forward ? items[static_cast<size_t>(i)] : items[static_cast<size_t>(n - 1 - i)];
        blk.direction[k + i] = forward ? int16_t{1} : int16_t{-1};
      }
      blk.chainCount = static_cast<int16_t>(chain + n - 1);
    }
    NotchDefStore(0, rec.blockCount, row.record, rec.blocks);
    return 0;
  }
  NotchDefBlock& blk = rec.blocks[0];
  NotchMarkBody mark;
  if (blk.forward[0] == 0 || !NotchMarkRead(blk.forward[0], mark)) return 1;
  if (blk.ReferenceElement() == row.element && n >= 2) {
    // The element itself is already cut down to its first part, so its old ends must come from the
    // snapshot.
    const EditSnapshotRow* before = SnapshotRowOf(s, row.element);
    if (before == nullptr && s.count > 0) before = &s.rows[0];
    const PointF a = before != nullptr ? before->start : PointF{};
    const PointF e = before != nullptr ? before->end : PointF{};
    // The reference goes to the part at the old end nearer the mark; a tie takes the second. With
    // distances 8 to the start and 2 to the end, items[1] is chosen.
    blk.forward[1] =
        FollowDistance(mark.seam, a) >= FollowDistance(mark.seam, e) ? items[1] : items[0];
  }
  NotchDefStore(0, rec.blockCount, row.record, rec.blocks);
  return 0;
}

int16_t DivideFollowSeamListA(const ElementRefEntry& row, ValueHandle list, DesignCutNotes& notes) {
  CutSeamNoteType& note = notes.seam;
  if (note[kCutNoteActive] != 1) return 0;
  seams::SeamAllowanceRecord r;
  if (!seams::SeamRecordRead(row.record, r)) return 0;
  int e = -1;
  for (int i = 0; i < r.Entries() && e < 0; ++i)
    if (r.edge[i] == row.element) e = i;
  if (e < 0) return 0;
  // A slot is free while its first field is 0; it then holds the element, its entry in the record
  // and the first two list items.
  int slot = note[kCutNoteSlot1] == 0   ? kCutNoteSlot1
             : note[kCutNoteSlot2] == 0 ? kCutNoteSlot2
                                        : 0;
  if (slot == 0) {
    // A third divided edge: the cut is more than the rebuild can follow.
    note[kCutNoteActive] = 0;
    // With the note inactive, later rows return at the first test above.
    return 0;
  }
  note[static_cast<size_t>(slot)] = row.element;
  note[static_cast<size_t>(slot + 1)] = static_cast<int16_t>(e);
  note[static_cast<size_t>(slot + 2)] = FollowItem(list, 1);
  note[static_cast<size_t>(slot + 3)] = FollowItem(list, 2);
  return 0;
}

int16_t CopyFollowNotch(const ElementRefEntry& row, ValueHandle list, DesignCutNotes& notes) {
  NotchRecord rec;
  if (!NotchRecordRead(row.record, rec)) return 0;
  int block = -1, k = -1;
  for (int b = 0; b < rec.blockCount && block < 0; ++b) {
    const NotchDefBlock& blk = rec.blocks[b];
    if (row.type == kRefNotchChain) {
      // Only the first match counts. For crossing and corner rows k stays -1, which passes the
      // range test below.
      for (int c = 0; c < blk.ChainEntries() && k < 0; ++c)
        if (blk.chain[c] == row.element) k = c;
      if (k >= 0) block = b;
    } else if (blk.ReferenceElement() == row.element) {
      block = b;
    }
  }
  // Chain places beyond the row's ten are never written.
  if (block < 0 || k >= kCutNotchPositions) return 0;
  // Finds the row already kept for this record and block or claims a free one, so several copied
  // elements of one block gather in one row; null means the table is full.
  CutNotchRow* r = notes.NotchRowOf(row.record, static_cast<int16_t>(block));
  if (r == nullptr) return 0;
  const int16_t old = FollowItem(list, 1), copy = FollowItem(list, 2);
  // Old and copy go to the same position in two parallel runs, which keeps them paired. Crossing
  // and corner rows use position 1, where the forward list holds the reference element.
  if (row.type == kRefNotchChain) {
    (*r)[static_cast<size_t>(kCutNotchChainOld + k)] = old;
    (*r)[static_cast<size_t>(kCutNotchChainCopy + k)] = copy;
  } else {
    (*r)[kCutNotchForwardOld + 1] = old;
    (*r)[kCutNotchForwardCopy + 1] = copy;
  }
  return 0;
}

int16_t CopyFollowSeamListA(const ElementRefEntry& row, ValueHandle list, DesignCutNotes& notes) {
  SeparateSeamNoteType& note = notes.separate;
  if (note[kSepNoteActive] != 1) return 0;
  seams::SeamAllowanceRecord r;
  if (!seams::SeamRecordRead(row.record, r)) return 0;
  for (int e = 0; e < r.Entries(); ++e) {
    if (r.edge[e] != row.element) continue;
    // The entry number is the offset in both runs: element 12 at entry 2 with copy 40 puts 12 at
    // kSepNoteEdge + 2 and 40 at kSepNoteEdgeCopy + 2.
    note[static_cast<size_t>(kSepNoteEdge + e)] = FollowItem(list, 1);
    note[static_cast<size_t>(kSepNoteEdgeCopy + e)] = FollowItem(list, 2);
    break;
  }
  return 0;
}

}  // namespace notches
