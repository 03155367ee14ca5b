// Graded copies of picked elements, collected in one walk over the entries.
#include "grading/graded_points.h"

#include <map>

#include "geometry/value_access.h"
#include "geometry/value_measure.h"
#include "geometry/value_queries.h"
#include "store/element_records.h"
#include "store/le_codec.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace grading {

// Resolves the listed references to masters, walks the entry table of work file 1 once to gather
// the copies of those masters, then builds one row per accepted reference. Two references with the
// same master get separate rows, because each row carries its own view and pick point. The table
// is cleared first, while size is written only once a reference has been accepted.
int16_t GradedPointsCollect(store::ValueHandle list, int16_t, std::vector<GradedRow>& table,
                            int16_t& size) {
  table.clear();
  if (!store::WorkFileIsOpen(1)) return 0;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  auto entry = [&](int16_t n, int16_t& kind, int16_t& sz, int16_t& master) {
    uint8_t e[store::kEntrySize];
    kind = 0;
    if (n < 1 || n > count || store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, e) != 0)
      return false;
    sz = e[2];
    master = store::LeShortGet(e + 18);
    return kind >= 1 && kind <= 100;
  };
  struct Picked {
    int16_t master;
    int16_t view;
    geometry::PointF pick;
  };
  std::vector<Picked> picked;
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    const store::ValueHandle item = store::ValueListItems(list, i, i);
    int16_t file = 0, element = 0, kind = 0, sz = 0, master = 0;
    // Values that are no element reference into file 1, or whose entry is rejected, get no row, so
    // row numbers can differ from list positions.
    if (store::ValueElementRef(item, file, element) != 0 || file != 1 ||
        !entry(element, kind, sz, master))
      continue;
    if (picked.empty()) size = sz;
    geometry::PointF p{};
    geometry::ValuePointGet(geometry::ValuePickPoint(item), p);
    picked.push_back(Picked{master == 0 ? element : master, item.count, p});
  }
  if (picked.empty()) return 0;
  std::map<int16_t, std::vector<std::pair<int16_t, int16_t>>> copies;  // master -> (size, element)
  // Creates an empty list for each wanted master, so the walk below keeps just the entries whose
  // key is found.
  for (const Picked& p : picked) copies[p.master];
  // The n > 0 test ends the loop if the 16-bit counter wraps after 32767.
  for (int16_t n = 1; n <= count && n > 0; ++n) {
    int16_t kind = 0, sz = 0, master = 0;
    if (!entry(n, kind, sz, master)) continue;
    const int16_t key = master == 0 ? n : master;
    auto it = copies.find(key);
    if (it != copies.end()) it->second.emplace_back(sz, n);
  }
  for (const Picked& p : picked) {
    GradedRow row{};
    // The walk ran in ascending order, so the lowest element number wins when a size has several
    // copies. The range test must come before the index: size 1 goes to column 0, size 100 to
    // column 99.
    for (const auto& [sz, element] : copies[p.master])
      if (sz >= 1 && sz <= kGradedSizes && store::ValueIsEmpty(row[static_cast<size_t>(sz - 1)]))
        row[static_cast<size_t>(sz - 1)] =
            geometry::ElementRefValueMake(1, p.view, element, p.pick.x, p.pick.y);
    table.push_back(row);
  }
  return static_cast<int16_t>(table.size());
}

}  // namespace grading
