/*
 * Places a row of buttons, buttonholes or both along a path through picked points and stores the
 * resulting elements. ButtonRun loads the saved settings, shows the form, saves what it returns
 * and then asks for points, one row after another, until an incomplete input leads back to the
 * form. ButtonRowPlace does the geometry without asking for anything itself: the spacing comes
 * either from the count or from a function the caller passes in. Each element goes through Store,
 * which also marks it as belonging to a button or a buttonhole.
 */
#include "editing/buttons.h"

#include <cmath>
#include <iterator>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "geometry/values/value_queries.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr const char* kForm = "sys$botn";
constexpr int16_t kFormCancel = 2;
// Smallest asked spacing that continues a row; anything less ends it.
constexpr float kSpacingMin = 0.001f;

void SettingsPath(char* path) { store::SettingsPathBuild("$$botan", ".par", path); }

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v) || store::ValueCount(v) == 0; }
ValueHandle First(ValueHandle v) { return store::ValueListItems(v, 1, 1); }

// Stores one element and tags it with its owner and record number, 0 for the main shape and 1 for
// its marks. The result may be empty, and an empty one gets no tag, so callers test it before
// listing it.
ValueHandle Store(ValueHandle value, int16_t owner, int16_t record) {
  store::HighlightModeSet(store::kHighlightStore);
  const ValueHandle stored = store::ResultStageRun(value);
  if (!Empty(stored)) geometry::ElementListAttributeSet(owner, record, stored);
  return stored;
}

// The point at `distance` from p square to (type 1) or along (type 2) the
// element, on the reference's side for a positive distance.
bool Beside(int16_t type, ValueHandle element, PointF p, float distance, ValueHandle reference,
            PointF& out) {
  return geometry::ValuePointGet(
      geometry::PointAtAngle(type, 0.0f, element, geometry::PointValueMake(p.x, p.y), distance,
                             reference),
      out);
}

ValueHandle Segment(PointF a, PointF b) {
  return geometry::LineValueFromCoords(a.x, a.y, b.x, b.y);
}

ValueHandle Circle(PointF c, float r) {
  const geometry::ArcRec arc{c.x, c.y, r, 0.0f, 0.0f};
  return geometry::ValueFromGeometry(3, &arc.cx);
}

}  // namespace

// Any failure leaves the default settings in `p` and returns 1, so the caller can go on without
// looking at the result.
int16_t ButtonParamsRead(ButtonParams& p) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  float floats[3] = {};
  int16_t shorts[5] = {};
  if (store::ParFileReadWrite(store::kParRead, path, floats, 3, nullptr, 0, 0, shorts, 5) != 0) {
    p = ButtonParams{};
    return 1;
  }
  // One infinite or NaN number rejects the whole file, before it can reach the geometry.
  for (float f : floats)
    if (!std::isfinite(f)) {
      p = ButtonParams{};
      return 1;
    }
  p = ButtonParams{floats[0], floats[1], floats[2], shorts[0],
                   shorts[1], shorts[2], shorts[3], shorts[4]};
  return 0;
}

int16_t ButtonParamsWrite(const ButtonParams& p) {
  char path[store::kPathMax] = {};
  SettingsPath(path);
  // The order of both arrays is the file's layout and must stay the same as in ButtonParamsRead.
  float floats[3] = {p.diameter, p.extension, p.count};
  int16_t shorts[5] = {p.buttons, p.buttonholes, p.direction, p.barTacks, p.spacingMode};
  return store::ParFileReadWrite(store::kParWrite, path, floats, 3, nullptr, 0, 0, shorts, 5) == 0
             ? 0
             : 1;
}

ValueHandle ButtonRowPlace(const ButtonParams& p, ValueHandle points, ValueHandle side,
                           const std::function<float()>& nextSpacing) {
  const int count = store::ValueCount(points);
  ValueHandle made = store::ValueEmpty();
  if (count < 2) return made;
  // -1 stands for a row whose spacings are asked one by one. Otherwise the count loses its
  // fraction, 4.7 giving 4, and is capped first so that the conversion stays in range.
  const int n = p.spacingMode != 0 ? -1 : static_cast<int>(std::fmin(p.count, 32767.0f));
  if (n == 0) return made;
  // `t` is half the length of a bar tack: a diameter of 10 gives r = 5, t = 1 and a tack 2 long.
  const float r = p.diameter / 2.0f, t = 0.2f * r;
  const ValueHandle path = count == 2
                               ? geometry::LineValueFromPoints(store::ValueListItems(points, 1, 1),
                                                               store::ValueListItems(points, 2, 2))
                               : geometry::CurveValueMake(points);
  if (Empty(path)) return made;
  const float length = geometry::ValueLength(path);
  const int buttons = n < 1 ? kButtonsAskedMax : n;
  // The first and last buttons sit on the ends of the path: 5 buttons on a length of 200 stand 50
  // apart. A single button stays at the start, which also avoids a division by zero.
  float spacing = n == 1 ? length : (n > 1 ? length / static_cast<float>(n - 1) : 0.0f);
  // One fixed reference for the whole row, used for the positions along the path and for the arms
  // of the crosses.
  const ValueHandle before = geometry::ElementPointAlong(path, -1.0f, First(points));
  const bool macro = store::MacroState().mode == 1 && store::MacroState().runState == 0;
  float pos = 0.0f;
  for (int i = 0; i < buttons; ++i) {
    PointF c{};
    if (!geometry::ValuePointGet(geometry::ElementPointAlong(path, pos, before), c)) break;
    // Gathers all the elements of one position, so that a running macro records them together as a
    // single pick.
    ValueHandle one = store::ValueEmpty();
    auto keep = [&](ValueHandle stored) {
      if (!Empty(stored)) one = store::ValueListAppend(one, stored);
    };
    if (p.buttons != 0) {
      keep(Store(Circle(c, r), kOwnerButton, 0));
      // Two strokes through the centre, one square to the path and one along it, each as long as
      // the diameter.
      for (const int16_t type : {int16_t{1}, int16_t{2}}) {
        PointF a{}, b{};
        if (Beside(type, path, c, r, before, a) && Beside(type, path, c, -r, before, b))
          keep(Store(Segment(a, b), kOwnerButton, 1));
      }
    }
    PointF t1{}, t2{};
    const int16_t across = p.direction == 1 ? 1 : 2;
    // The slit reaches past the centre by the extension on the side of `side` and by the diameter
    // on the other: extension 2 and diameter 10 make it 12 long.
    if (p.buttonholes != 0 && Beside(across, path, c, p.extension, side, t1) &&
        Beside(across, path, c, -p.diameter, side, t2)) {
      const ValueHandle slit = Segment(t1, t2);
      keep(Store(slit, kOwnerButtonhole, 0));
      geometry::LineRec l{};
      geometry::LineRecMake(t1, t2, l);
      std::vector<PointF> tacks = {t1, t2};
      // Both ends get a tack; unless the setting is 2, a third stands on the slit's line at the
      // diameter's distance from t1.
      if (p.barTacks != 2) tacks.push_back(geometry::LineRecPointAt(l, t1, p.diameter));
      for (PointF at : tacks) {
        PointF a{}, b{};
        if (Beside(1, slit, at, t, side, a) && Beside(1, slit, at, -t, side, b))
          keep(Store(Segment(a, b), kOwnerButtonhole, 1));
      }
    }
    if (macro && !Empty(one)) macros::MacroRecordPick(&one, -2);
    made = Empty(made) ? one : store::ValueListAppend(made, one);
    if (n < 1) {
      spacing = nextSpacing ? nextSpacing() : 0.0f;
      // Written as a negated test so that NaN ends the row too, as do 0 and a missing function.
      // The button already placed stays.
      if (!(spacing >= kSpacingMin)) break;
    }
    pos += spacing;
  }
  return made;
}

int16_t ButtonRun() {
  ButtonParams p;
  ButtonParamsRead(p);
  // Only the form ends the command; each break of the inner loop comes back here and shows it
  // again with the last settings.
  for (;;) {
    float numbers[3] = {p.diameter, p.extension, p.count};
    // The leading short is the form's button panel.
    int16_t choices[6] = {0, p.buttons, p.buttonholes, p.direction, p.barTacks, p.spacingMode};
    const int16_t answer = display::PanelDialogRun(
        kForm, 0, 1, nullptr, 0, numbers, 2, choices,
        {0, static_cast<int16_t>(std::size(numbers)), static_cast<int16_t>(std::size(choices))});
    p = ButtonParams{numbers[0], numbers[1], numbers[2], choices[1],
                     choices[2], choices[3], choices[4], choices[5]};
    // Saved before the answer is looked at, so values changed in the form are kept even when it is
    // cancelled.
    ButtonParamsWrite(p);
    if (answer <= 0 || answer == kFormCancel) return 0;
    for (;;) {
      const ValueHandle points =
          PointsInModeAsk(messages::MessageTextGet(messages::kCategoryViews, "qbotan1"), -20, 2);
      if (store::ValueCount(points) < 2) break;
      ValueHandle side = store::ValueEmpty();
      if (p.buttonholes != 0) {
        side = First(
            PointsInModeAsk(messages::MessageTextGet(messages::kCategoryViews, "qbotan2"), 1, 1));
        if (Empty(side)) break;
      }
      // Uses the same truncation as ButtonRowPlace, where a count of 0.5 would place nothing; the
      // form comes back instead.
      if (p.spacingMode == 0 && static_cast<int>(p.count) == 0) break;
      // An answer that is not a number counts as 0, which ends the row.
      ButtonRowPlace(p, points, side, [&] {
        const ValueHandle v = First(store::Input().Number(
            messages::MessageTextGet(messages::kCategoryViews, "qbotan3"), 1));
        return v.kind == store::kValueNumber ? store::ValueNumberGet(v) : 0.0f;
      });
    }
  }
}

}  // namespace editing
