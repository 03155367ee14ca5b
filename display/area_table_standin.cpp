// Stand-in named areas; see the header.
#include "display/area_table_standin.h"

#include <algorithm>
#include <cstring>

#include "store/drawing_attributes.h"
#include "store/screen_services.h"

namespace display {

namespace {
// The lookup goes through the drawing's area records in table order and stops at the first match,
// so overlapping areas resolve to the earlier entry. A miss, or a mode other than 1 and 6, returns
// 1 and leaves box as it was.
constexpr int kAreaMax = 120;
constexpr int kAreaNameBytes = 12;
}  // namespace

int16_t AreaMenuCommand(int16_t, int16_t, const store::ValueHandle*) {
  store::NotAvailableTell();
  return 1;
}

int16_t AreaTableAccess(int16_t mode, const char* name, const float point[2], float box[4]) {
  const store::AreaTable& t = store::AreaTableMain();
  const int count = std::clamp<int>(t.count, 0, kAreaMax);
  char key[kAreaNameBytes];
  std::memset(key, ' ', sizeof key);
  // A longer name is cut to 12 bytes, so two names that agree that far find the same entry.
  if (mode == 1 && name != nullptr)
    std::memcpy(key, name, std::min<size_t>(std::strlen(name), sizeof key));
  for (int i = 0; i < count; ++i) {
    const float* b = t.boxes[i];
    const bool hit = mode == 1   ? std::memcmp(t.names[i], key, sizeof key) == 0
                     : mode == 6 ? point != nullptr && point[0] >= b[0] && point[0] <= b[2] &&
                                       point[1] >= b[1] && point[1] <= b[3]
                                 : false;
    if (!hit) continue;
    std::copy(b, b + 4, box);
    return 0;
  }
  return 1;
}

}  // namespace display
