/*
 * Keeps the menu sheet's rectangle and tells which box a tablet point falls in. One function
 * loads, queries and stores it, working on a rectangle the caller owns, so a load or store has to
 * come before a box query. The set-up reads two corners from the tablet and hands them to the
 * store operation, which writes the file that later loads read.
 */
#include "digitize/menu_sheet.h"

#include <algorithm>
#include <cmath>

#include "digitize/digitizer_texts.h"
#include "digitize/input_common.h"
#include "digitize/tablet_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace digitize {

namespace {

void SheetPath(char* path) { store::SettingsPathBuild("$$digmenu", ".par", path); }

}  // namespace

int16_t DigitizerMenuSheet(DigitizerMenuSheetRect& r, int16_t op, const geometry::PointF* points) {
  if (op == kSheetLoad) {
    char path[store::kPathMax];
    SheetPath(path);
    float v[4] = {};
    // Values that are not finite count as a failed read, because comparisons with them would make
    // the box test meaningless.
    const bool read =
        store::ParFileReadWrite(store::kParRead, path, v, 4, nullptr, 0, 0, nullptr, 0) == 0;
    if (read && std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
        std::isfinite(v[3])) {
      r = DigitizerMenuSheetRect{v[0], v[1], v[2], v[3]};
    } else {
      // Four boxes of 2 by 2 centimetres along x from the tablet's origin.
      const float u = store::UnitScale();
      r = DigitizerMenuSheetRect{0, 0, 4 * 2 * u, 2 * u};
    }
    return 0;
  }
  if (op == kSheetBox) {
    const float x = points[0].x, y = points[0].y;
    if (x < r.xmin || x > r.xmax || y < r.ymin || y > r.ymax) return 0;
    const float w = (r.xmax - r.xmin) / 4;
    // The first right edge beyond x decides, so a point on a shared edge belongs to the box on its
    // right. From 0 to 8 each box is 2 wide: x = 2 gives box 2, x = 5 box 3.
    for (int16_t i = 1; i <= 4; ++i)
      if (x < r.xmin + i * w) return i;
    return 0;
  }
  if (op != kSheetStore) return 1;
  const geometry::PointF a = points[0], b = points[1];
  const float u = store::UnitScale();
  // Either side shorter than one unit is refused before r or the file is touched, so the earlier
  // rectangle stays.
  if (std::fabs(a.x - b.x) < u || std::fabs(a.y - b.y) < u) {
    DigitizerBox("dgmenu1", 0, 1, false);
    return 1;
  }
  // Sorting lets the corners come in any order: (9, 3) and (1, 1) give 1, 1, 9, 3.
  r = DigitizerMenuSheetRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                             std::max(a.y, b.y)};
  char path[store::kPathMax];
  SheetPath(path);
  float v[4] = {r.xmin, r.ymin, r.xmax, r.ymax};
  store::ParFileReadWrite(store::kParWrite, path, v, 4, nullptr, 0, 0, nullptr, 0);
  return 0;
}

int16_t DigitizerMenuSheetSetup(int16_t model, int port) {
  DigitizerMenuSheetRect rect;
  DigitizerMenuSheet(rect, kSheetLoad, nullptr);
  DigitizerPrompt(DigitizerLine("qdigmenu1", 0), 3);
  geometry::PointF corners[2];
  for (int k = 0; k < 2; ++k) {
    DigitizerRecord rec;
    const int16_t got = DigitizerRecordRead(model, port, &rec);
    // A button of 2 or more breaks off as well, but only a failed read gets a message. Nothing has
    // been stored by then.
    if (got != kReadAccepted || rec.button >= 2) {
      DigitizerPrompt("", 3);
      if (got == kReadFailed) detail::ReadFailureTell();
      return 1;
    }
    corners[k] = rec.point;
    if (k == 0) DigitizerPromptAppend(" [ 1 ] ", 2);
  }
  DigitizerPrompt("", 3);
  DigitizerMenuSheet(rect, kSheetStore, corners);
  DigitizerBox("qdigmenu2", 0, 1, false);
  return 0;
}

}  // namespace digitize
