// The view windows' calls into display Parts that are still stand-ins (see
// view_bridge.h). The previous view lives in the drawing's named-area table,
// so it is saved with the work file like every other area.
// Calls up: display/store_display_standin.h (area table).
#include "display/view_bridge.h"

#include <cstring>

#include "display/store_display_standin.h"
#include "store/work_file.h"

namespace display::bridge {

namespace {

constexpr char kPreviousName[12] = {'b', 'e', 'f', 'o', 'r', 'e', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr int kAreaMax = 120;

int PreviousIndex()
{
  AreaTable& areas = AreaTableMain();
  const int count = areas.count < 0 ? 0 : (areas.count > kAreaMax ? kAreaMax : areas.count);
  for (int i = 0; i < count; ++i)
    if (std::memcmp(areas.names[i], kPreviousName, sizeof kPreviousName) == 0) return i;
  return -1;
}

}  // namespace

void PreviousViewStore(const geometry::BoundBox& box)
{
  AreaTable& areas = AreaTableMain();
  int i = PreviousIndex();
  if (i < 0) {
    if (areas.count < 0) areas.count = 0;
    if (areas.count >= kAreaMax) return;  // a full area table keeps no previous view
    i = areas.count++;
    std::memcpy(areas.names[i], kPreviousName, sizeof kPreviousName);
  }
  areas.boxes[i][0] = box.xmin;
  areas.boxes[i][1] = box.ymin;
  areas.boxes[i][2] = box.xmax;
  areas.boxes[i][3] = box.ymax;
}

bool PreviousViewGet(geometry::BoundBox* box)
{
  const int i = PreviousIndex();
  if (i < 0) return false;
  const AreaTable& areas = AreaTableMain();
  *box = {areas.boxes[i][0], areas.boxes[i][1], areas.boxes[i][2], areas.boxes[i][3]};
  return true;
}

void PreviousViewForget()
{
  AreaTable& areas = AreaTableMain();
  const int i = PreviousIndex();
  if (i < 0) return;
  for (int j = i; j + 1 < areas.count; ++j) {
    std::memcpy(areas.names[j], areas.names[j + 1], sizeof areas.names[j]);
    std::memcpy(areas.boxes[j], areas.boxes[j + 1], sizeof areas.boxes[j]);
  }
  --areas.count;
}

void SizeBarForget(int16_t) {}

void SizeBarCorner(int16_t, int16_t corner[2]) { corner[0] = corner[1] = 0; }

bool SecondFileInUse() { return store::WorkFileIsOpen(2); }

}  // namespace display::bridge
