// The seam allowances and notch groups of the marked pieces made again in a
// size whose copies a rule run has just built (see easy_grade_run.h).
#include <cstdint>
#include <vector>

#include "display/draw_attrs.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/easy_grade_state.h"
#include "notches/notch_graded.h"
#include "notches/notch_record.h"
#include "seams/records/seam_entry.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_shape.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_heap.h"

namespace easyorder {

namespace {

constexpr int16_t kRunHeapSlot = 12;
constexpr int16_t kShapeFromStore = 0;  // SeamCornerShapeApply: followers from the store
constexpr int16_t kHoldOn = 1;
constexpr int16_t kNotchNew = 1;      // NotchMarksPlace: new copies in the size
constexpr int16_t kNotchReplace = 0;  // NotchMarksPlace: copies placed with the measured ease
constexpr int16_t kSubtypeSpaced = 2;
constexpr int kEaseFloats = 20;

// The mark element of the work record's slot into the current mark block:
// false unless it is a composite mark.
bool MarkLoad(int16_t element) {
  if (element <= 0) return false;
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(1, element, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != seams::kSeamMarkKind)
    return false;
  seams::SeamMarkBlockFromFloats(sc.rec, seams::SeamWork().currentMark);
  store::DrawAttrsCurrent().colour = sc.attrs[store::kAttrColour];
  return true;
}

void SeamRecordRebuild(int16_t record, int16_t size) {
  seams::SeamWorkRecord& w = seams::SeamWork();
  w.record.Clear();
  w.turningSense = 0;
  if (!seams::SeamRecordLoad(record)) return;
  seams::SeamAllowanceRecord& r = w.record;
  const int16_t colour = store::DrawAttrsCurrent().colour;
  store::DrawAttrsCurrent().colour = r.colour;
  seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
  for (int i = 0; i < r.Entries(); ++i) {
    const seams::SeamCornerItem& c = r.corner[i];
    if (c.shapeFlag == seams::kShapeJoined && c.hold != kHoldOn)
      seams::SeamCornerShapeApply(kShapeFromStore, size, static_cast<int16_t>(i), record);
  }
  for (int i = 0; i < r.Entries(); ++i) {
    if (r.corner[i].markState != seams::kMarkStateMade || !MarkLoad(r.cornerMark[i])) continue;
    seams::SeamEntryWrite(seams::kEntryMake, size, static_cast<int16_t>(i));
  }
  for (int slot = 0; slot < seams::kSeamNotchSlots; ++slot) {
    if (!MarkLoad(r.notchMark[slot])) continue;
    w.lastNotchSlot = static_cast<int16_t>(slot);
    seams::SeamEntryWrite(seams::kEntryMake, size, w.currentMark.entry);
  }
  store::DrawAttrsCurrent().colour = colour;
}

void NotchGroupRebuild(int16_t record, int16_t size) {
  notches::NotchRecord definition;
  if (!notches::NotchRecordRead(record, definition) || definition.blockCount < 1) return;
  std::vector<float> ease(kEaseFloats, 0.0f);
  if (definition.blocks[0].Subtype() == kSubtypeSpaced) {
    notches::NotchMarksPlace(kNotchNew, size, record, ease.data());
    return;
  }
  if (notches::NotchPositionsMeasure(record, size, ease.data()) == 0)
    notches::NotchMarksPlace(kNotchReplace, size, record, ease.data());
}

}  // namespace

int16_t EasyGradeSeamsNotchesRebuild() {
  return EasyGradeSeamsNotchesRebuildInSize(
      display::SizeListEntry(EasyGradeStateGet().run.position));
}

int16_t EasyGradeSeamsNotchesRebuildInSize(int16_t size) {
  store::ValueHeapSlot(store::kHeapSlotSave, kRunHeapSlot);
  const EasyGradeState& s = EasyGradeStateGet();
  if (size < 1) return 0;
  for (size_t k = 0; k < s.seamRecords.size(); ++k)
    if (k < s.seamFlags.size() && s.seamFlags[k] != 0) SeamRecordRebuild(s.seamRecords[k], size);
  for (int16_t record : s.notchRecords) NotchGroupRebuild(record, size);
  return 0;
}

}  // namespace easyorder
