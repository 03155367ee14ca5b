/*
 * Draws a four-sided figure with inner lines at a place the user points to. Six floats are loaded
 * from disk, edited in a form, turned into line values round the asked point, handed to the
 * element store and then saved for the next run. One PocketValues object carries them through the
 * form loop, while the outline is built from its own copy and touches neither form nor file.
 */
#include "editing/pocket.h"

#include <cmath>
#include <iterator>

#include "display/panels/panel_dialog.h"
#include "editing/construct_lines.h"
#include "editing/edit_asks.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"

namespace editing {

using store::ValueHandle;

namespace {

constexpr const char* kForm = "sys$poke";
// Answers of the form's buttons.
constexpr int16_t kFormReset = 2;
constexpr int16_t kFormCancel = 3;

void SettingsPath(char* path) { store::SettingsPathBuild("$$poket", ".par", path); }

ValueHandle Line(float x1, float y1, float x2, float y2) {
  return geometry::LineValueFromCoords(x1, y1, x2, y2);
}

}  // namespace

int16_t PocketValuesRead(PocketValues& values) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  // Read into a separate object first, so that a failed read or a bad float halfway never leaves
  // the caller with a mixture of old and new values.
  PocketValues read;
  if (store::ParFileReadWrite(store::kParRead, path, read.v, kPocketValues, nullptr, 0, 0, nullptr,
                              0) != 0) {
    values = PocketValues{};
    return 1;
  }
  for (float f : read.v)
    if (!std::isfinite(f)) {
      values = PocketValues{};
      return 1;
    }
  values = read;
  return 0;
}

int16_t PocketValuesWrite(const PocketValues& values) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  PocketValues copy = values;
  return store::ParFileReadWrite(store::kParWrite, path, copy.v, kPocketValues, nullptr, 0, 0,
                                 nullptr, 0) == 0
             ? 0
             : 1;
}

ValueHandle PocketOutline(PocketValues p, float px, float py) {
  const float q1x = px + p.cornerX(), q1y = py + p.cornerY();
  const float h = p.height(), w = p.width(), r = p.rise();
  ValueHandle list = store::ValueListCombine(
      Line(q1x, q1y, q1x, q1y + h), Line(q1x + w, q1y + r, q1x + w, q1y + h + r),
      Line(q1x, q1y, q1x + w, q1y + r), Line(q1x, q1y + h, q1x + w, q1y + h + r));
  // A count that is no number or below 1 makes no inner line.
  const float n = p.inner();
  // The limit is applied while the count is still a float, since converting one too large for int
  // is undefined. 2.7 gives 2 lines, 500 gives 100.
  const int k =
      n >= 1.0f ? static_cast<int>(std::fmin(n, static_cast<float>(kPocketInnerLinesMax))) : 0;
  if (k == 0) return list;
  // Spaced evenly from Q1 and Q3 along the sides, whichever way they run.
  const float step = h / static_cast<float>(k + 1);
  for (int i = 1; i <= k; ++i) {
    // The k lines divide the height into k + 1 strips: height 12 with 3 lines has step 3 and lines
    // at 3, 6 and 9.
    const float d = static_cast<float>(i) * step;
    list = store::ValueListAppend(list, Line(q1x, q1y + d, q1x + w, q1y + r + d));
  }
  return list;
}

int16_t PocketRun() {
  PocketValues values;
  PocketValuesRead(values);
  for (;;) {
    // The buttons are the form's one choice panel.
    int16_t buttons[1] = {0};
    const int16_t answer = display::PanelDialogRun(
        kForm, 0, 1, nullptr, 0, values.v, 2, buttons,
        {0, static_cast<int16_t>(std::size(values.v)), static_cast<int16_t>(std::size(buttons))});
    // Reset clears the values in memory only; the zeros reach the file once the form is cancelled
    // or an outline is made.
    if (answer == kFormReset) {
      values = PocketValues{};
      continue;
    }
    if (answer <= 0 || answer == kFormCancel) {
      PocketValuesWrite(values);
      return 1;
    }
    break;
  }
  const ValueHandle point =
      PointsInModeAsk(messages::MessageTextGet(messages::kCategoryViews, "qpoket1"), 1, 2);
  geometry::PointF p{};
  if (store::ValueCount(point) == 0 ||
      !geometry::ValuePointGet(store::ValueListItems(point, 1, 1), p))
    return 1;
  ConstructStore(PocketOutline(values, p.x, p.y));
  PocketValuesWrite(values);
  return 0;
}

}  // namespace editing
