// Stand-in display services of the value operations. The view transform is
// a fixed one (10 pixels a unit, y up, origin at the client's top left);
// paging does nothing and says so; the group pick scans work file 1's
// entries and makes references without pick positions; drawing only counts
// what it was asked to draw; every size is shown.
#include "display/value_display_standin.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "store/element_records.h"
#include "store/work_file.h"

namespace display {

namespace {
constexpr float kPixelsPerUnit = 10.0f;
int drawn = 0;

int16_t Clamp(double v) { return static_cast<int16_t>(std::clamp(std::lround(v), -32000L, 32000L)); }
}  // namespace

void ViewWorldToScreen(int16_t mode, geometry::PointF* world, int16_t screen[2]) {
  if (mode == 1) {
    screen[0] = Clamp(world->x * kPixelsPerUnit);
    screen[1] = Clamp(-world->y * kPixelsPerUnit);
  } else if (mode == 2) {
    world->x = static_cast<float>(screen[0] / kPixelsPerUnit);
    world->y = static_cast<float>(-screen[1] / kPixelsPerUnit);
  }
}

int16_t ViewPageScroll(int16_t, int16_t, int16_t) { return 1; }

void ElementPick(int16_t mode, int16_t, int16_t group, store::ValueHandle* list, int16_t* count) {
  *list = store::ValueEmpty();
  *count = 0;
  if (mode != 4 && mode != -4) return;
  std::vector<uint8_t> recs;
  const int16_t elements = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= elements; ++n) {
    int16_t kind = 0, page = 0, offset = 0, size = 0, number = n;
    int16_t attrs[store::kAttrCount] = {};
    if (store::ElementEntryLocate(1, store::kEntryRead, &kind, attrs, &page, &offset, &size, &number) != 0) continue;
    if (kind < 1 || kind > 99 || attrs[store::kAttrGroup] != group) continue;
    const store::ValueRecord first = store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, n);
    const store::ValueRecord second = store::ValueRecordFromPoint(0.0f, 0.0f);
    std::vector<uint8_t> pair(first.begin(), first.end());
    pair.insert(pair.end(), second.begin(), second.end());
    const store::ValueHandle ref = store::ValueAppend(store::kValueElementRef, 1, 0, pair.data(), 2);
    const store::ValueRecord h = store::ValueRecordFromHandle(ref);
    recs.insert(recs.end(), h.begin(), h.end());
  }
  *count = static_cast<int16_t>(recs.size() / 8);
  if (*count > 0) *list = store::ValueAppend(store::kValueList, 0, *count, recs.data(), *count);
}

void ElementDraw(int16_t, const float*, const int16_t*) { ++drawn; }

int16_t ViewSizeVisible(int16_t, int16_t, int16_t) { return 1; }

int ElementDrawCount() { return drawn; }
void ValueDisplayStandinReset() { drawn = 0; }

}  // namespace display
