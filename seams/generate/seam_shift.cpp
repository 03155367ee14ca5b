// End-cut shift and marks on seam lines.
#include "seams/generate/seam_shift.h"

#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "grading/run/graded_variants.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_assign.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/generate/seam_modify.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"

namespace seams {

namespace {

using store::ValueHandle;

// Runs two interactive commands on stored seam allowances: one shifts the corner line of an end
// cut, the other puts corner marks or notches on seam lines. Both resolve a pick into the shared
// work record, turn it into a corner index with CornerOfPick, change that record in place, rebuild
// or write in each listed size, and store the record last. The rebuild and write calls take no
// record argument, so changes must be in the work record before they run. An empty first pick ends
// the prompting round.
constexpr int16_t kSizesMax = 100;
constexpr int kRoundsMax = 10000;
constexpr const char* kMarkForm = "sys$noch ";

bool EndCut(int16_t code) {
  return code == kCornerEndHorizontal || code == kCornerEndVertical || code == kCornerEndSquare;
}

// Tells the user why a pick was refused (some refusals say nothing).
void PickRefused(int16_t found) {
  // Any other refusal code stays silent, and the caller simply prompts again.
  if (found == kPickNotSeam) SeamMessageShow("nuerr1");
  if (found == kPickNoRecord) SeamMessageShow("nuerr2");
}

// The corner a seam-line pick names: a corner line picked names its own
// corner; a seam line the corner at the nearer end. `entry` the seam line's
// entry (the corner's for a corner line). -1 when neither.
int CornerOfPick(const SeamLinePick& p, int& entry) {
  const SeamAllowanceRecord& r = SeamWork().record;
  entry = -1;
  for (int i = 0; i < r.Entries(); ++i) {
    if (r.seamLine[i] == p.base) {
      entry = i;
      break;
    }
    if (r.cornerLine[i] == p.base) {
      entry = i;
      return i;
    }
  }
  if (entry < 0) return -1;
  if (!p.atEnd) return entry;
  return entry + 1 < r.Entries() ? entry + 1 : 0;
}

// Deletes mark `mark` with its copies in other sizes.
void MarkDrop(int16_t& mark) {
  // The slot is taken by reference and zeroed, so the record no longer names the deleted element;
  // the caller must still store the record.
  if (mark == 0) return;
  SeamElementUnlink(kUnlinkElement, mark);
  mark = 0;
}

}  // namespace

int16_t SeamShiftRun() {
  const SeamAttrsKept kept;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotCommand);
  for (int round = 0; round < kRoundsMax; ++round) {
    const ValueHandle pick = SeamPickAsk("nuksft1", 1);
    if (store::ValueCount(pick) == 0) break;
    SeamLinePick p;
    const int16_t found = SeamLinePickResolve(pick, p);
    if (found != kPickResolved) {
      PickRefused(found);
      continue;
    }
    SeamAllowanceRecord& r = SeamWork().record;
    int entry = -1;
    const int o = CornerOfPick(p, entry);
    // The index is tested before it is used. Corners without a corner line, or with a code other
    // than the three end cuts, are passed over without a message.
    if (o < 0 || r.cornerLine[o] == 0 || !EndCut(r.corner[o].cornerCode)) continue;
    const ValueHandle typed = SeamNumberAsk("nuksft2");
    float amount = typed.kind == store::kValueNumber ? store::ValueNumberGet(typed) : 0.0f;
    // No number, a non-finite one or one beyond 1000 either way counts as a shift of 0; exactly
    // 1000 is still accepted.
    if (!std::isfinite(amount) || std::fabs(amount) > 1000.0f) amount = 0;
    const ValueHandle point = SeamPointAsk("nuksft3", 1);
    if (store::ValueCount(point) == 0) continue;
    int16_t sign = SeamPointSide(point, SeamRef(r.cornerLine[o]));
    // Where the previous entry ends narrower than this one starts the
    // corner line leans the other way.
    if (r.width[r.Previous(o)][1] < r.width[o][0]) sign = static_cast<int16_t>(-sign);
    // The shift adds to what earlier runs left, and a side of 0 counts as negative. With param3 at
    // 2, amount 0.5 and side 1, a narrower previous entry flips the sign and gives 1.5.
    r.corner[o].param3 += sign < 1 ? -amount : amount;
    int16_t sizes[kSizesMax];
    const int16_t m = SeamSizesBaseFirst(r.cornerLine[o], r.size, sizes, kSizesMax);
    // The corner joins two entries, so both are collected. Indexes here start at 0 and the call is
    // given them plus one.
    if (m > 1) {
      grading::GradedVariantsCollect(p.record, static_cast<int16_t>(o + 1));
      grading::GradedVariantsCollect(p.record, static_cast<int16_t>(r.Previous(o) + 1));
    }
    for (int s = 0; s < m; ++s)
      SeamCornerRebuild(sizes[s], static_cast<int16_t>(o), kGenerateRewrite);
    display::DrawAttrsCurrent().size = kept.size;
    SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
    // Returns to the heap state saved before the loop, so handles made in this round must not be
    // used after this.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCommand);
  }
  return 0;
}

int16_t SeamLineNotchRun() {
  const SeamAttrsKept kept;
  CornerMarkSettings confirmed;
  CornerMarkSettingsRead(confirmed);
  // Stored settings outside the form's choices fall back to 1, so the form opens on a valid
  // choice.
  if (confirmed.stroke < 1 || confirmed.stroke > 3) confirmed.stroke = 1;
  if (confirmed.markType < 1 || confirmed.markType > 4) confirmed.markType = 1;
  for (int pass = 0; pass < 1000; ++pass) {
    float numbers[3] = {confirmed.length, confirmed.formWidth, confirmed.offset};
    // The form's stroke choice is one higher than the stored stroke: stroke 2 is shown as choice
    // 3, and the read-back subtracts one again.
    int16_t choices[3] = {static_cast<int16_t>(confirmed.stroke + 1), confirmed.markType, 0};
    const int16_t answer =
        display::PanelDialogRun(kMarkForm, 0, 1, nullptr, 0, numbers, 1, choices, {0, 3, 3});
    CornerMarkSettings m = confirmed;
    for (int k = 0; k < 3; ++k)
      if (!std::isfinite(numbers[k])) numbers[k] = 0;
    m.length = numbers[0];
    m.formWidth = numbers[1];
    m.offset = numbers[2];
    // Any answer but 1 leaves the command. The numbers then in the form are saved, but stroke and
    // mark type stay as last confirmed.
    if (answer != 1) {
      CornerMarkSettingsWrite(m);
      return 0;
    }
    if (choices[0] >= 2 && choices[0] <= 4) m.stroke = static_cast<int16_t>(choices[0] - 1);
    if (choices[1] >= 1 && choices[1] <= 4) m.markType = choices[1];
    confirmed = m;
    const bool notch = m.markType == kMarkTypeNotch;
    // Ending this loop returns to the form, which reopens with the confirmed settings.
    for (int round = 0; round < kRoundsMax; ++round) {
      const ValueHandle pick = SeamPickAsk(notch ? "nunoch2" : "nunoch1", 1);
      if (store::ValueCount(pick) == 0) break;
      SeamLinePick p;
      int16_t found = SeamLinePickResolve(pick, p);
      EntryKeys k;
      if (found == kPickResolved || found == kPickNoRecord || found == kPickNotRecord) {
        EntryKeysRead(p.element, k);
        // An element of another kind is reported as not a seam line, even when the resolver had
        // refused it for its record.
        if (k.kind != 2 && k.kind != 3 && k.kind != 7) found = kPickNotSeam;
      }
      if (found != kPickResolved) {
        PickRefused(found);
        continue;
      }
      SeamWorkRecord& w = SeamWork();
      SeamAllowanceRecord& r = w.record;
      int n = -1;
      const int o = CornerOfPick(p, n);
      if (o < 0) continue;
      const int16_t side = o == n ? 1 : 0;
      int16_t sizes[kSizesMax];
      const int16_t sizeCount = SeamSizesBaseFirst(p.base, r.size, sizes, kSizesMax);
      if (sizeCount > 1) {
        grading::GradedVariantsCollect(p.record, static_cast<int16_t>(o + 1));
        grading::GradedVariantsCollect(p.record, static_cast<int16_t>(r.Previous(o) + 1));
      }
      int16_t crossing = 0;
      if (notch) {
        const ValueHandle cross = SeamPickAsk("qex8001", 1);
        const int16_t c = SeamElementOf(cross);
        EntryKeys ck;
        if (c == 0 || !EntryKeysRead(c, ck) ||
            (ck.kind != 2 && ck.kind != 3 && ck.kind != 7 && ck.kind != 20))
          break;
        // A copy is replaced by its master, so the same crossing compares equal whichever size was
        // picked.
        crossing = ck.master != 0 && ck.master != c ? ck.master : c;
        // A mark for the same crossing at the same entry is replaced.
        for (int16_t& slot : r.notchMark) {
          if (slot == 0) continue;
          SeamMarkBlock b;
          std::vector<float> rec(store::kElementRecFloats);
          std::vector<int16_t> aux(store::kElementAuxShorts);
          int16_t kind = 0, attrs[store::kAttrCount] = {};
          float extent[4];
          if (store::ElementGet(1, slot, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
              kind != kSeamMarkKind)
            continue;
          SeamMarkBlockFromFloats(rec.data(), b);
          if (b.markType == kMarkTypeNotch && b.entry == n && b.element == crossing) {
            MarkDrop(slot);
            break;
          }
        }
      } else {
        // Dropped before the corner code is looked at, so a corner that takes no mark still loses
        // its old one.
        MarkDrop(r.cornerMark[o]);
      }
      const int16_t code = r.corner[o].cornerCode;
      const bool noCornerMark = EndCut(code) || code == kCornerChamfer || code == kCornerSCurve;
      if (notch || !noCornerMark) {
        // A notch belongs to the picked line's entry, a corner mark to the corner's entry; the two
        // differ when the line is picked near its end.
        const int16_t at = static_cast<int16_t>(notch ? n : o);
        for (int s = 0; s < sizeCount; ++s) {
          SeamMarkBlockFill(w.currentMark, side, m);
          if (notch) {
            w.currentMark.entry = static_cast<int16_t>(n);
            w.currentMark.element = crossing;
          }
          display::DrawAttrsCurrent().size = sizes[s];
          SeamEntryWrite(kEntryMake, sizes[s], at);
        }
        r.corner[o].markState = kMarkStateMade;
        display::DrawAttrsCurrent().size = kept.size;
        SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
        store::UndoControl(store::kUndoCommandBegin, 0);
      } else {
        r.corner[o].markState = 1;
        // Nothing is drawn here, but the cleared mark slot and the new state must still reach the
        // store.
        SeamRecordStore(kSeamStoreUpdate, p.record, SeamWork().record);
      }
    }
  }
  return 0;
}

}  // namespace seams
