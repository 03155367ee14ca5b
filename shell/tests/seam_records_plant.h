// Seam-allowance records and owner codes planted in work file 1 the way the
// seam code leaves them, for the tests of the records put in order.
#pragma once

#include <cstdint>
#include <vector>

#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace seamplant {

// A record of size 1 of the given entries (widths 1, fresh corners) stored
// as the seam code stores a new one; directions default to 1.
inline int16_t RecordStore(const std::vector<int16_t>& edges, const std::vector<int16_t>& seamLines,
                           const std::vector<int16_t>& corners,
                           const std::vector<int16_t>& directions = {}) {
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.Clear();
  r.size = 1;
  r.colour = 3;
  r.count = static_cast<int16_t>(edges.size());
  for (size_t i = 0; i < edges.size(); ++i) {
    r.edge[i] = edges[i];
    r.seamLine[i] = seamLines[i];
    r.cornerLine[i] = i < corners.size() ? corners[i] : 0;
    r.direction[i] = i < directions.size() ? directions[i] : int16_t{1};
    r.width[i][0] = r.width[i][1] = 1.0f;
    r.corner[i] = seams::SeamCornerItem::Fresh();
  }
  return seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
}

inline int16_t Owner(int16_t n) {
  int16_t code = -1;
  store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
  return code;
}

inline void OwnerSet(int16_t n, int16_t code) {
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &code);
}

inline int16_t KindOf(int16_t n) {
  int16_t kind = 0, size = 0, master = 0;
  store::ElementKindOf(n, &kind, &size, &master);
  return kind;
}

}  // namespace seamplant
