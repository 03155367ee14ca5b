// Deleting generated seam elements with their graded copies and their
// places in the record.
#include "seams/records/seam_elements.h"

#include <algorithm>
#include <vector>

#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"

namespace seams {

namespace {

// Deletes every live generated element (kinds lo..hi, owner code 21) whose
// master is one of `masters`; with sizes listed only those of these sizes.
// The index is read a block at a time and the elements found are deleted
// after the walk, in number order: a delete changes only its own entry.
void DeleteByMaster(const std::vector<int16_t>& masters, const std::vector<int16_t>& sizes,
                    int16_t kindHigh) {
  if (masters.empty()) return;
  std::vector<int16_t> found;
  EntryKeysEach([&](int16_t e, const EntryKeys& k) {
    if (k.kind < 1 || k.kind > kindHigh || k.ownerCode != kOwnerCodeSeam) return;
    if (!sizes.empty() && std::find(sizes.begin(), sizes.end(), k.size) == sizes.end()) return;
    if (std::find(masters.begin(), masters.end(), k.master) != masters.end()) found.push_back(e);
  });
  for (int16_t e : found) store::ElementDelete(1, e);
}

void Collect(std::vector<int16_t>& out, const int16_t* column, int step, int count) {
  for (int i = 0; i < count; ++i)
    if (column[i * step] != 0) out.push_back(column[i * step]);
}

// Clears every position of the column that holds `element`; whether any did.
bool ClearIn(int16_t* column, int step, int count, int16_t element) {
  bool found = false;
  for (int i = 0; i < count; ++i) {
    if (column[i * step] == element) {
      column[i * step] = 0;
      found = true;
    }
  }
  return found;
}

}  // namespace

std::vector<int16_t> SeamGeneratedMasters(const SeamAllowanceRecord& w) {
  const int n = w.Entries();
  std::vector<int16_t> masters;
  Collect(masters, w.seamLine, 1, n);
  Collect(masters, w.cornerLine, 1, n);
  Collect(masters, w.cornerLine2, 1, n);
  Collect(masters, w.cornerLine3, 1, n);
  Collect(masters, w.cornerMark, 1, n);
  Collect(masters, w.notchMark, 1, kSeamNotchSlots);
  Collect(masters, &w.widthLabel[0][0], 2, n);
  Collect(masters, &w.widthLabel[0][1], 2, n);
  return masters;
}

int16_t SeamGeneratedSizesDelete(int16_t record, const std::vector<int16_t>& sizes) {
  SeamAllowanceRecord r;
  if (sizes.empty() || !SeamRecordRead(record, r)) return 1;
  SeamWork().record = r;
  DeleteByMaster(SeamGeneratedMasters(r), sizes, 100);
  return 0;
}

int16_t SeamGeneratedElementsDelete(int16_t element) {
  EntryKeys k;
  if (!EntryKeysRead(element, k) || element < 1 || !k.Live()) return 1;
  // A base element names its record; a graded copy names it through its
  // master.
  const bool masterCase = k.owner != 0;
  int16_t record = k.owner;
  if (!masterCase) {
    EntryKeys m;
    if (k.master > 0 && EntryKeysRead(k.master, m)) record = m.owner;
  }
  SeamAllowanceRecord r;
  if (!SeamRecordRead(record, r)) {
    store::ElementDelete(1, element);
    return 0;
  }
  SeamWork().record = r;
  SeamAllowanceRecord& w = SeamWork().record;
  const int n = w.Entries();

  if (k.kind == kSeamMarkKind || k.kind == kSeamLabelKind) {
    if (!masterCase) {
      store::ElementDelete(1, element);
      return 0;
    }
    DeleteByMaster({element}, {}, 100);
    if (k.kind == kSeamMarkKind) {
      ClearIn(w.cornerMark, 1, n, element);
      ClearIn(w.notchMark, 1, kSeamNotchSlots, element);
    } else {
      ClearIn(&w.widthLabel[0][0], 2, n, element);
      ClearIn(&w.widthLabel[0][1], 2, n, element);
    }
    // The element itself, should its master field name another.
    store::ElementDelete(1, element);
    SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
    return 0;
  }

  // A seam or corner line: everything generated, in every size or in the
  // copy's size only.
  DeleteByMaster(SeamGeneratedMasters(w),
                 masterCase ? std::vector<int16_t>{} : std::vector<int16_t>{k.size}, 100);
  if (!masterCase) return 0;
  std::fill(w.cornerMark, w.cornerMark + kSeamEntriesMax, 0);
  std::fill(w.notchMark, w.notchMark + kSeamNotchSlots, 0);
  for (auto& labels : w.widthLabel) labels[0] = labels[1] = 0;
  notches::RefIndexRemove(notches::kRefByNumber, record, store::ValueEmpty());
  store::ElementDelete(1, record);
  return 0;
}

int16_t SeamElementUnlink(int16_t mode, int16_t element) {
  EntryKeys k;
  if (!EntryKeysRead(element, k) || element < 1 || !k.Live()) return 1;
  if (k.owner == 0) {
    if (k.ownerCode == kOwnerCodeSeam) store::ElementDelete(1, element);
    return 0;
  }
  store::ElementDelete(1, element);
  DeleteByMaster({element}, {}, 90);
  if (mode != kUnlinkFromRecord || !SeamRecordLoad(k.owner)) return 0;

  SeamAllowanceRecord& w = SeamWork().record;
  bool cleared = false;
  for (int i = 0; i < w.Entries() && !cleared; ++i) {
    for (int16_t* place : {&w.seamLine[i], &w.cornerLine[i], &w.cornerLine2[i], &w.cornerLine3[i],
                           &w.cornerMark[i], &w.widthLabel[i][0], &w.widthLabel[i][1]}) {
      if (*place == element) {
        *place = 0;
        cleared = true;
        break;
      }
    }
  }
  for (int16_t& mark : w.notchMark) {
    if (mark == element) {
      mark = 0;
      break;
    }
  }
  if (w.HoldsGenerated()) {
    SeamRecordWrite(k.owner, w);
  } else {
    notches::RefIndexRemove(notches::kRefByNumber, k.owner, store::ValueEmpty());
    store::ElementDelete(1, k.owner);
  }
  return 0;
}

}  // namespace seams
