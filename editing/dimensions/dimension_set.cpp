// The tables and choices of the dimension read-out; see dimension_set.h.
#include "editing/dimensions/dimension_set.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "editing/edit_messages.h"
#include "editing/stored_element.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/elements/result_stage.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

namespace {

using geometry::PointF;

// Shows up to four values for each picked element (horizontal, vertical, straight and along the
// element), lets the user retype one and reshapes the element to match. DimensionSetTablesBuild
// works out ends, lines and text anchors, DimensionSetDraw previews or stores them, and
// DimensionSetModify finds the value nearest a click and rewrites the stored element.
// DimensionSetRun ties these together in passes: the tables are rebuilt after each successful
// change, since their measures and anchors still describe the old shape. The switches choosing the
// values shown live in a parameter file, read before the first pass and written on the way out.
constexpr float kReference = -999.0f;  // the first element is read from its end nearer this
constexpr float kSideDistance = 1000.0f;
constexpr float kLineMin = 0.01f;     // shorter dimension lines are not made
constexpr float kPickReach = 999.9f;  // values farther from the click are not chosen

void Path(char* path) { store::SettingsPathBuild("$$sunpo", ".par", path); }

PointF Mid(PointF a, PointF b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// The unit normal 90 degrees counter-clockwise from a->b ((0, 1) when they
// coincide).
void Normal(PointF a, PointF b, double& nx, double& ny) {
  const double d = geometry::PointDistanceD(a, b);
  if (d < 1e-9) {
    nx = 0;
    ny = 1;
    return;
  }
  nx = -(double(b.y) - a.y) / d;
  ny = (double(b.x) - a.x) / d;
}

PointF Moved(PointF p, double nx, double ny, double d) {
  return {static_cast<float>(p.x + nx * d), static_cast<float>(p.y + ny * d)};
}

bool PointOf(store::ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

// The intersection of the line through p along (dx, dy) with the circle of
// radius r about c nearest p.
bool GuideCircle(PointF p, double dx, double dy, PointF c, double r, PointF& out) {
  // Puts p + t * (dx, dy) into the circle's equation, giving t * t + 2 * b * t + q = 0; this holds
  // only for a unit direction. From p (10, 0) along (1, 0) with radius 8 about the origin, b is 10
  // and q 36, so t is -2 or -18 and the nearer point (8, 0) is taken.
  const double mx = double(p.x) - c.x, my = double(p.y) - c.y;
  const double b = dx * mx + dy * my;
  const double q = mx * mx + my * my - r * r;
  const double disc = b * b - q;
  // Fails when the guide misses the circle and also on NaN or infinity; `out` is then left alone.
  if (!(disc >= 0) || !std::isfinite(disc)) return false;
  const double root = std::sqrt(disc);
  const double t1 = -b + root, t2 = -b - root;
  const double t = std::fabs(t1) <= std::fabs(t2) ? t1 : t2;
  out = Moved(p, dx, dy, t);
  return true;
}

}  // namespace

int16_t DimensionSwitchesRead(int16_t switches[kDimensionMeasures]) {
  char path[store::kPathMax] = {};
  Path(path);
  // Read into a local array first, so a failed read hands out the defaults, which hide only the
  // straight distance, and not half-read values.
  int16_t read[kDimensionMeasures] = {};
  if (store::ParFileReadWrite(store::kParRead, path, nullptr, 0, nullptr, 0, 0, read,
                              kDimensionMeasures) != 0) {
    const int16_t defaults[kDimensionMeasures] = {1, 1, 2, 1};
    std::copy(defaults, defaults + kDimensionMeasures, switches);
    return 1;
  }
  for (int i = 0; i < kDimensionMeasures; ++i) switches[i] = read[i] == 2 ? 2 : 1;
  return 0;
}

int16_t DimensionSwitchesWrite(const int16_t switches[kDimensionMeasures]) {
  char path[store::kPathMax] = {};
  Path(path);
  int16_t copy[kDimensionMeasures];
  std::copy(switches, switches + kDimensionMeasures, copy);
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, nullptr, 0, 0, copy,
                                 kDimensionMeasures);
}

std::vector<DimensionSetEntry> DimensionSetTablesBuild(store::ValueHandle elements, float unit) {
  std::vector<DimensionSetEntry> out;
  const int16_t count = store::ValueIsEmpty(elements) ? int16_t{0} : store::ValueCount(elements);
  PointF reference{kReference, kReference};
  const double s = unit;
  for (int16_t i = 1; i <= count && static_cast<int>(out.size()) < kDimensionSetMax; ++i) {
    const store::ValueHandle el = store::ValueListItems(elements, i, i);
    DimensionSetEntry t;
    const float length = geometry::ValueLength(el);
    if (!PointOf(
            geometry::ElementPointAlong(el, 0, geometry::PointValueMake(reference.x, reference.y)),
            t.s) ||
        !PointOf(geometry::ElementPointAlong(el, length, geometry::PointValueMake(t.s.x, t.s.y)),
                 t.e))
      continue;
    // Chains the elements: the next one is read from its end nearer to where this one stopped.
    // After a line ending at (5, 0), a line between (9, 0) and (5, 0) starts at (5, 0), which
    // settles the side its annotation takes.
    reference = t.e;
    t.measure[0] = std::fabs(t.s.x - t.e.x);
    t.measure[1] = std::fabs(t.s.y - t.e.y);
    t.measure[2] = static_cast<float>(geometry::PointDistanceD(t.s, t.e));
    t.measure[3] = length;
    // The annotation goes on the side counter-clockwise from the chord.
    double nx = 0, ny = 0;
    Normal(t.s, t.e, nx, ny);
    // A point far out on the normal decides the sides of the horizontal and vertical values. An
    // element from (0, 0) to (10, 4) has its normal up and to the left, so k lies above both ends
    // and left of both.
    const PointF k = Moved(Mid(t.s, t.e), nx, ny, kSideDistance);
    {
      // For (0, 0) to (10, 4) and a unit of 1, base is 4 and both extension lines run from y 5 to
      // 7, at x 0 and 10. If k is not above both ends, the lines go below the lower one.
      const bool above = k.y > t.s.y && k.y > t.e.y;
      const float base = above ? std::max(t.s.y, t.e.y) : std::min(t.s.y, t.e.y);
      const float off = static_cast<float>(above ? s : -s);
      t.extension[0][0] = {t.s.x, base + off};
      t.extension[0][1] = {t.s.x, base + 3 * off};
      t.extension[1][0] = {t.e.x, base + off};
      t.extension[1][1] = {t.e.x, base + 3 * off};
    }
    {
      // The same rule sideways: in that example base is 0 and off -1, giving lines from x -1 to -3
      // at y 0 and y 4.
      const bool right = k.x > t.s.x && k.x > t.e.x;
      const float base = right ? std::max(t.s.x, t.e.x) : std::min(t.s.x, t.e.x);
      const float off = static_cast<float>(right ? s : -s);
      t.extension[2][0] = {base + off, t.s.y};
      t.extension[2][1] = {base + 3 * off, t.s.y};
      t.extension[3][0] = {base + off, t.e.y};
      t.extension[3][1] = {base + 3 * off, t.e.y};
    }
    t.extension[4][0] = t.s;
    t.extension[4][1] = Moved(t.s, nx, ny, 3 * s);
    t.extension[5][0] = t.e;
    t.extension[5][1] = Moved(t.e, nx, ny, 3 * s);
    for (int m = 0; m < 3; ++m) {
      const PointF a = Mid(t.extension[2 * m][0], t.extension[2 * m][1]);
      const PointF b = Mid(t.extension[2 * m + 1][0], t.extension[2 * m + 1][1]);
      // The dimension line joins the middles of its two extension lines. Where these meet, as the
      // horizontal value's do for an upright line, the value gets neither line nor anchor and so
      // can be neither drawn nor clicked.
      if (geometry::PointDistanceD(a, b) < kLineMin) continue;
      t.hasLine[m] = true;
      t.line[m][0] = a;
      t.line[m][1] = b;
      double lx = 0, ly = 0;
      Normal(a, b, lx, ly);
      t.hasAnchor[m] = true;
      // The line from (-2, 0) to (-2, 4) has its normal to the left, so at a unit of 1 the
      // vertical value is anchored 3 units off, at (-5, 2); the other two stand 1 unit off.
      t.anchor[m] = Moved(Mid(a, b), lx, ly, m == 1 ? 3 * s : s);
    }
    t.hasAnchor[3] =
        PointOf(geometry::ElementPointAlong(el, length / 3, geometry::PointValueMake(t.s.x, t.s.y)),
                t.anchor[3]);
    out.push_back(t);
  }
  return out;
}

bool DimensionSetNearest(const std::vector<DimensionSetEntry>& tables, PointF p, int& element,
                         int& measure) {
  double best = kPickReach;
  bool found = false;
  for (size_t i = 0; i < tables.size(); ++i)
    for (int k = 0; k < kDimensionMeasures; ++k) {
      if (!tables[i].hasAnchor[k]) continue;
      const double d = geometry::PointDistanceD(tables[i].anchor[k], p);
      // An equal distance replaces the earlier find, so of two values on one spot the later wins.
      // `element` counts from 0 and `measure` from 1, and both stay untouched when nothing is near
      // enough.
      if (d > best) continue;
      best = d;
      element = static_cast<int>(i);
      measure = k + 1;
      found = true;
    }
  return found;
}

bool DimensionSetMovedEnd(int k, int direction, PointF m, PointF f, float old, float v,
                          float length, store::ValueHandle element, PointF& n) {
  auto sign = [](float d) { return d > 0 ? 1.0f : d < 0 ? -1.0f : 0.0f; };
  if (k == 1) {
    // Only the difference is applied, towards the fixed end when the value shrinks: m at x 0, f at
    // x 10, old 10 and v 8 move m to x 2. If both have the same x, sign gives 0 and the end stays.
    n = {m.x + (old - v) * sign(f.x - m.x), m.y};
    return true;
  }
  if (k == 2) {
    n = {m.x, m.y + (old - v) * sign(f.y - m.y)};
    return true;
  }
  double r = v;
  if (k == 4) {
    if (!(length > 0)) return false;
    // Scaling keeps the shape, so the distance between the ends changes in proportion to the
    // length: ends 10 apart on an arc 12 long, with v 6, must come to 5 apart.
    r = geometry::PointDistanceD(f, m) * v / length;
  }
  // The guide through M runs horizontally (1) or vertically (2).
  if (direction == 1 || direction == 2)
    return GuideCircle(m, direction == 1 ? 1 : 0, direction == 2 ? 1 : 0, f, r, n);
  if (k != 4 || direction != 3) return false;
  const geometry::ValueGeom g = geometry::ValueGeomGet(element);
  if (g.kind == store::kValueLine) {
    // Along a line's own direction through both ends.
    const double d = geometry::PointDistanceD(m, f);
    if (d < 1e-9) return false;
    return GuideCircle(m, (double(f.x) - m.x) / d, (double(f.y) - m.y) / d, f, r, n);
  }
  const store::ValueHandle circle =
      geometry::CircleValueMake(1, geometry::PointValueMake(f.x, f.y), {}, static_cast<float>(r));
  if (store::ValueIsEmpty(circle)) return false;
  return PointOf(geometry::ElementIntersection(element, circle, geometry::PointValueMake(m.x, m.y)),
                 n);
}

namespace {

constexpr int16_t kHeapSlot = 5;  // the value-heap top of a pass
constexpr float kScreenUnitPixels = 12.0f;
constexpr float kTouchCm = 0.05f;  // ends this close to the moved end follow it
constexpr int16_t kColourLines = 4, kColourText = 5, kColourLength = 2, kColourRestore = 7;

std::string Prompt(const char* key) { return EditMessageLine(messages::kCategoryViews, key, 0); }

float UnitOf(int16_t view) {
  display::ViewTable& t = display::ViewTableCurrent();
  // A view outside the table falls back to the current slot, and an unusable slot or non-positive
  // scale to 0.1, so the unit stays above zero: at 0.1 it is 1.2.
  const int16_t slot =
      view >= 1 && view <= display::kViewSlotMax ? t.windowSlot[view] : t.currentSlot;
  const float scale = slot >= 1 && slot <= display::kViewSlotMax ? t.scale[slot] : 0.0f;
  return (scale > 0 ? scale : 0.1f) * kScreenUnitPixels;
}

void Segment(geometry::PointF a, geometry::PointF b, int16_t mode) {
  store::HighlightModeSet(mode == 1 ? store::kHighlightStore : store::kHighlightDraw);
  store::ResultStageRun(geometry::LineValueFromCoords(a.x, a.y, b.x, b.y));
}

// One value text, centred on the anchor, s high and wide.
void ValueText(geometry::PointF at, float value, float unit, int16_t mode) {
  char text[32] = {};
  // snprintf returns the length the text would need, or a negative number on failure, so it is
  // limited to what the buffer holds before it sizes the copy. A value of 3.5 becomes 5
  // characters, the first a blank.
  const int length = std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(value));
  float floats[store::kElementRecFloats] = {};
  floats[0] = at.x + (mode == 1 ? 2 * unit / 3 : 0.0f);
  floats[1] = at.y + (mode == 1 ? 2 * unit / 3 : 0.0f);
  floats[2] = floats[3] = floats[4] = unit;
  int16_t shorts[store::kElementAuxShorts] = {0, 0, 2, 2,
                                              static_cast<int16_t>(std::clamp(length, 0, 31))};
  std::memcpy(shorts + 5, text, static_cast<size_t>(shorts[4]));
  display::TextElementDraw(floats, shorts);
  if (mode != 1) return;
  const store::DrawAttrs& a = store::DrawAttrsCurrent();
  // The stored text takes the colour in force now, so the caller must set it before this call.
  int16_t attrs[store::kAttrCount] = {a.size, a.colour, 1, 1, 0, 0};
  int16_t made = 0;
  store::ElementStore(1, store::kKindText, attrs, floats, shorts, &made);
}

// The end of the element nearest m is at most this far from it; its far
// end then stays and the element follows m to n.
void TouchingFollow(store::ValueHandle touching, int16_t moved, geometry::PointF m,
                    geometry::PointF n) {
  const float reach = kTouchCm * store::UnitScale();
  for (int16_t i = 1; i <= store::ValueCount(touching); ++i) {
    const store::ValueHandle el = store::ValueListItems(touching, i, i);
    StoredElement s;
    // The box around the old end also catches the changed element, which has been rewritten
    // already and must not be moved twice.
    if (!StoredElementRead(el, s) || s.number == moved) continue;
    geometry::PointF near, far;
    const float length = geometry::ValueLength(el);
    if (!PointOf(geometry::ElementPointAlong(el, 0, geometry::PointValueMake(m.x, m.y)), near) ||
        geometry::PointDistanceD(near, m) > reach ||
        !PointOf(geometry::ElementPointAlong(el, length, geometry::PointValueMake(m.x, m.y)), far))
      continue;
    // Maps the segment from far to m onto the one from far to n, which holds the far end in place
    // and brings the touching end along.
    if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment,
                                         far, m, far, n, s.kind, s.points(), s.count()) == 0)
      StoredElementRewrite(s);
  }
}

}  // namespace

int16_t DimensionSetDraw(int16_t view, int16_t mode, const std::vector<DimensionSetEntry>& tables,
                         const int16_t switches[kDimensionMeasures], float unit) {
  display::DrawFontOutlineSuspend();
  // Redrawing first wipes the previous preview; DimensionSetRun passes empty tables when it wants
  // only that.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  display::ViewSelect(view);
  const int16_t saved = store::DrawAttrsCurrent().colour;
  for (const DimensionSetEntry& t : tables)
    for (int k = 0; k < kDimensionMeasures; ++k) {
      if (!(t.measure[k] > kDimensionShownMin) || switches[k] != 1 || !t.hasAnchor[k]) continue;
      if (k < 3) {
        store::DrawColourSet(kColourLines);
        Segment(t.extension[2 * k][0], t.extension[2 * k][1], mode);
        Segment(t.extension[2 * k + 1][0], t.extension[2 * k + 1][1], mode);
        if (t.hasLine[k]) Segment(t.line[k][0], t.line[k][1], mode);
        store::DrawColourSet(kColourText);
      } else {
        store::DrawColourSet(kColourLength);
      }
      ValueText(t.anchor[k], t.measure[k], unit, mode);
    }
  store::DrawColourSet(saved == 0 ? kColourRestore : saved);
  store::HighlightModeSet(store::kHighlightDraw);
  display::DrawFontOutlineResume();
  return 0;
}

int16_t DimensionSetModify(store::ValueHandle list, std::vector<DimensionSetEntry>& tables,
                           int16_t view, const int16_t switches[kDimensionMeasures], float unit) {
  (void)view;
  (void)switches;
  (void)unit;
  geometry::PointF near, endPick;
  // Each early return of 1 up to the rewrite leaves the stored elements as they were, so a
  // cancelled or unusable answer changes nothing.
  if (!PointOf(PointsInModeOnce(Prompt("qsumod1").c_str(), -1, 1), near)) return 1;
  const store::ValueHandle value = store::Input().Number(Prompt("qsumod5").c_str(), -1);
  if (value.kind != store::kValueNumber && value.kind != store::kValueList) return 1;
  const float v = store::ValueNumberGet(value);
  const bool picked = PointOf(PointsInModeOnce(Prompt("qsumod2").c_str(), -1, 2), endPick);
  if (!picked || !std::isfinite(v)) return 1;
  int u = 0, k = 0;
  // No value near the click: nothing to act on, the form comes back.
  if (!DimensionSetNearest(tables, near, u, k)) return 1;
  int direction = k;
  if (k >= 3) {
    const store::ValueHandle d =
        store::Input().Number(Prompt(k == 3 ? "qsumod3" : "qsumod4").c_str(), -1);
    if (store::ValueIsEmpty(d)) return 1;
    const float f = std::trunc(store::ValueNumberGet(d));
    // Choice 3, along the element, is accepted only for the length; anything else but 1 and 2 ends
    // the change.
    direction = f == 1 ? 1 : f == 2 ? 2 : (f == 3 && k == 4) ? 3 : 0;
    if (direction == 0) return 1;
  }
  DimensionSetEntry& t = tables[static_cast<size_t>(u)];
  const bool startMoves =
      geometry::PointDistanceD(t.s, endPick) <= geometry::PointDistanceD(t.e, endPick);
  const geometry::PointF m = startMoves ? t.s : t.e, f = startMoves ? t.e : t.s;
  const store::ValueHandle element = store::ValueListItems(list, u + 1, u + 1);
  StoredElement s;
  if (!StoredElementRead(element, s)) return 1;
  const float half = 0.25f;
  // The box only gathers candidates, 0.5 wide and high around the old end; TouchingFollow then
  // keeps those with an end close enough to it.
  const store::ValueHandle touching = store::Input().BoxPick(
      store::kBoxInsideOrCrossing, geometry::PointValueMake(m.x - half, m.y - half),
      geometry::PointValueMake(m.x + half, m.y + half));
  geometry::PointF n;
  if (!DimensionSetMovedEnd(k, direction, m, f, t.measure[k - 1], v, t.measure[3], element, n))
    return 1;
  if (geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, f, m,
                                       f, n, s.kind, s.points(), s.count()) != 0 ||
      !StoredElementRewrite(s))
    return 1;
  (startMoves ? t.s : t.e) = n;
  if (!store::ValueIsEmpty(touching)) TouchingFollow(touching, s.number, m, n);
  return 0;
}

int16_t DimensionSetRun() {
  int16_t switches[kDimensionMeasures] = {1, 1, 2, 1};
  const store::ValueHandle picked = store::Input().Pick(Prompt("qsunpo1").c_str(), -500);
  if (store::ValueIsEmpty(picked)) {
    DimensionSwitchesRead(switches);
    DimensionSwitchesWrite(switches);
    return 1;
  }
  const store::ValueHandle first = store::ValueListItems(picked, 1, 1);
  const int16_t view = first.kind == store::kValueElementRef ? first.count : int16_t{0};
  DimensionSwitchesRead(switches);
  DimensionSwitchesWrite(switches);
  if (store::ValueCount(picked) > kDimensionSetMax)
    store::NoticeTell("Only the first 100 picked elements are dimensioned.");
  // Saved after the pick, so that the restore at the start of each pass drops the values made in
  // the pass before but keeps `picked`.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  bool showForm = true;
  for (;;) {
    // A pass: the tables of the elements as they now are, and their preview.
    display::ViewSelect(view);
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
    const float unit = UnitOf(view);
    std::vector<DimensionSetEntry> tables = DimensionSetTablesBuild(picked, unit);
    bool again = true;
    while (again) {
      again = false;
      DimensionSetDraw(view, 0, tables, switches, unit);
      if (showForm) {
        int16_t choices[kDimensionMeasures + 1] = {switches[0], switches[1], switches[2],
                                                   switches[3], 0};
        const int16_t answer = display::PanelDialogRun("sys$sdsp", 0, 1, nullptr, 0, nullptr, 0,
                                                       choices, {0, 0, kDimensionMeasures + 1});
        for (int i = 0; i < kDimensionMeasures; ++i) switches[i] = choices[i] == 2 ? 2 : 1;
        const int16_t action = choices[kDimensionMeasures];
        // A form that cannot be opened ends the command rather than asking
        // for ever.
        if (answer == -3 || action == 3) {
          DimensionSetDraw(view, 0, {}, switches, unit);
          DimensionSwitchesWrite(switches);
          return 0;
        }
        // Repeats only the inner loop: the same tables are drawn again with the new switches and
        // the form returns.
        if (answer <= 0 || action == 1) {
          again = true;
          continue;
        }
        if (action == 4) {
          DimensionSetDraw(view, 1, tables, switches, unit);
          DimensionSwitchesWrite(switches);
          return 0;
        }
      }
      // A successful change ends the inner loop, so the outer one rebuilds the tables from the
      // elements; the form stays away and the next change is asked for directly. Failure or a
      // cancelled prompt brings the form back over the same tables.
      if (DimensionSetModify(picked, tables, view, switches, unit) != 0) {
        showForm = true;
        again = true;
      } else {
        showForm = false;
      }
    }
  }
}

}  // namespace editing
