// The relink of one edge and seam-line pair into a record.
#include "seams/records/seam_relink.h"

#include <vector>

#include "notch_records/ref_index.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_followups.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace seams {

namespace {

constexpr int kSizesMax = 100;

// The element of a pick's first item, or its master when it has another.
int16_t MasterOfPick(store::ValueHandle pick) {
  const int16_t n = SeamElementOf(store::ValueListItems(pick, 1, 1));
  EntryKeys k;
  if (n <= 0 || !EntryKeysRead(n, k)) return 0;
  return k.master != 0 ? k.master : n;
}

// Takes `element` out of every record but `keep` that uses it in the way
// `type` names (as a pattern edge or as a seam line).
void LeaveOtherRecords(int16_t element, int16_t type, int16_t keep) {
  std::vector<notches::ElementRefEntry> rows(64);
  int32_t count = 0;
  for (;;) {
    notches::RefIndexUsersFind(notches::kRefByNumber, element, store::ValueEmpty(), rows.data(),
                               static_cast<int32_t>(rows.size()), count);
    if (count < static_cast<int32_t>(rows.size())) break;
    rows.resize(rows.size() * 2);
  }
  std::vector<notches::ElementRefEntry> mine;
  for (int32_t j = 0; j < count; ++j) {
    const notches::ElementRefEntry& row = rows[static_cast<size_t>(j)];
    if (row.type == type && row.record != keep) mine.push_back(row);
  }
  const SeamFollowUps& followUps = SeamFollowUpsGet();
  if (mine.empty()) return;
  const int32_t n = static_cast<int32_t>(mine.size());
  if (type == notches::kRefSeamEdge) {
    if (followUps.edgesLeave) followUps.edgesLeave(mine.data(), n);
  } else if (followUps.seamLinesLeave) {
    followUps.seamLinesLeave(mine.data(), n, store::ValueEmpty());
  }
}

// Deletes the generated elements of entry k's corner and clears its item
// (corner code 1).
void CornerClear(SeamAllowanceRecord& r, int k) {
  const SeamAllowanceRecord keep = r;
  for (int16_t e : {r.cornerLine[k], r.cornerLine2[k], r.cornerLine3[k], r.cornerMark[k]})
    if (e > 0) SeamElementUnlink(kUnlinkElement, e);
  r = keep;
  r.cornerLine[k] = r.cornerLine2[k] = r.cornerLine3[k] = r.cornerMark[k] = 0;
  r.corner[k] = SeamCornerItem::Fresh();
}

bool LiveElement(int16_t n) {
  EntryKeys k;
  return n > 0 && EntryKeysRead(n, k) && k.Live();
}

// Entries without seam line whose edge is gone leave the record with their
// generated elements.
void Purge(SeamAllowanceRecord& r, int16_t record) {
  for (int k = r.Entries() - 1; k >= 0; --k) {
    if (r.seamLine[k] != 0 || LiveElement(r.edge[k])) continue;
    const int n = r.Entries();
    const SeamAllowanceRecord keep = r;
    for (int16_t e : {r.cornerLine[k], r.cornerLine2[k], r.cornerLine3[k], r.cornerMark[k],
                      r.widthLabel[k][0], r.widthLabel[k][1]})
      if (e > 0) SeamElementUnlink(kUnlinkElement, e);
    r = keep;
    for (int m = k; m + 1 < n; ++m) {
      SeamEntryColumnsCopy(r, m + 1, m, true, true);
      SeamCornerPartnerRepoint(record, r.corner[m], m + 1, m);
    }
    r.edge[n - 1] = r.seamLine[n - 1] = 0;
    r.cornerLine[n - 1] = r.cornerLine2[n - 1] = r.cornerLine3[n - 1] = r.cornerMark[n - 1] = 0;
    r.widthLabel[n - 1][0] = r.widthLabel[n - 1][1] = 0;
    r.direction[n - 1] = 0;
    r.width[n - 1][0] = r.width[n - 1][1] = 0;
    r.corner[n - 1] = SeamCornerItem{};
    r.count = static_cast<int16_t>(n - 1);
  }
}

}  // namespace

int16_t SeamRecordsRelink(store::ValueHandle edgePick, store::ValueHandle linePick,
                          int16_t record) {
  const int16_t edge = MasterOfPick(edgePick);
  const int16_t line = MasterOfPick(linePick);
  if (edge == 0 || line == 0 || !SeamRecordLoad(record)) {
    store::Beep(1);
    return 1;
  }
  // Where the pair goes is found before anything changes, so a pair that fits
  // nowhere is not left belonging to no record at all.
  int16_t p = -1, side = 1, measured = 0;
  float widths[2] = {0, 0};
  const int16_t r0 = SeamEntryAtJoint(edge, line, p, side, widths, measured);
  SeamAllowanceRecord& r = SeamWork().record;
  const int n = r.Entries();
  const bool inPlace = r0 == 1 || (r0 == 2 && p < n && r.seamLine[p] == 0);
  if (r0 <= 0 || p < 0 || p > n || (!inPlace && n >= kSeamEntriesMax)) {
    store::Beep(1);
    return 1;
  }

  LeaveOtherRecords(edge, notches::kRefSeamEdge, record);
  LeaveOtherRecords(line, notches::kRefSeamLine, record);
  SeamRecordLoad(record);
  if (inPlace) {
    r.edge[p] = edge;
    r.seamLine[p] = line;
    r.direction[p] = side;
    r.width[p][0] = widths[0];
    r.width[p][1] = widths[1];
  } else {
    for (int k = n; k >= p + 1; --k) {
      SeamEntryColumnsCopy(r, k - 1, k, true, true);
      SeamCornerPartnerRepoint(record, r.corner[k], k - 1, k);
    }
    r.count = static_cast<int16_t>(n + 1);
    r.edge[p] = edge;
    r.seamLine[p] = line;
    r.widthLabel[p][0] = r.widthLabel[p][1] = 0;
    r.direction[p] = side;
    r.width[p][0] = widths[0];
    r.width[p][1] = widths[1];
    CornerClear(r, p);
    CornerClear(r, (p + 1) % r.count);
  }
  int16_t self = edge;
  store::ElementInfoIo(1, store::kInfoWrite, edge, store::kInfoMaster, &self);
  EntryOwnerWrite(line, kOwnerCodeSeam, record, line);

  Purge(r, record);
  SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);

  int16_t sizes[kSizesMax] = {};
  const int16_t m = SeamGradedSizesList(kSizesOtherThanOwn, line, sizes, kSizesMax);
  for (int s = 0; s < m && s < kSizesMax; ++s) {
    int16_t copy = 0;
    SeamSizeOfElement(sizes[s], line, copy);
    EntryKeys k;
    if (copy != 0 && EntryKeysRead(copy, k) && k.ownerCode != kOwnerCodeSeam)
      EntryOwnerWrite(copy, kOwnerCodeSeam, -1, -1);
  }
  return 0;
}

}  // namespace seams
