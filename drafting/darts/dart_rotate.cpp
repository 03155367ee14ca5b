// Dart rotation.
#include "drafting/darts/dart_rotate.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "drafting/cuts/spread.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/input/highlight_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

// Rotates darts about one apex, so that opening one closes others while the piece between them
// turns along. A run picks the pieces, the apex and the darts, then loops over a form whose table
// holds angles, their total, ratios and openings. Each calculating answer rewrites the angles,
// rebuilds the working darts from the picked ones and redraws the preview, which refills ratios
// and openings. The picked records stay unchanged as the zero position. Only the final answer cuts
// the pieces, using the difference between picked and working legs as the turns.
constexpr double kDegPerRad = 180.0 / 3.141592;
// Start indices into the one form table. The total sits in slot 8, straight after the angles, so a
// ninth angle would overwrite it.
constexpr int kAngles = 0, kTotal = 8, kRatios = 10, kOpenings = 20;

double Direction(PointF from, PointF to) {
  return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * kDegPerRad;
}

bool IsFree(float v) { return std::fabs(v - kRotationFree) < 0.001f; }

// Answer 5: the free angles share what the others leave of the total; with
// none free a sum that misses the total marks the last dart free.
void ShareTotal(float* table, int count) {
  // With a total of 30 and angles 10, free, free, the fixed sum is 10 and both free darts get (30
  // - 10) / 2 = 10.
  int free = 0;
  double others = 0.0;
  for (int i = 0; i < count; ++i) {
    if (IsFree(table[kAngles + i]))
      ++free;
    else
      others += table[kAngles + i];
  }
  if (free == 0) {
    if (std::fabs(others - table[kTotal]) > 0.001) {
      store::Beep(1);
      // Nothing is shared out in this call; the mark lets the next sharing answer give the last
      // dart whatever the others leave.
      table[kAngles + count - 1] = kRotationFree;
    }
    return;
  }
  const float share = static_cast<float>((table[kTotal] - others) / free);
  for (int i = 0; i < count; ++i)
    if (IsFree(table[kAngles + i])) table[kAngles + i] = share;
}

}  // namespace

// The angle runs from the first leg to the second in the positive sense, so the order of picking
// matters: directions 170 and -170 give -340, brought to 20, while the reverse order gives 340.
float DartAngle(const DartRecord& dart, PointF apex) {
  double a = Direction(apex, dart.p[2]) - Direction(apex, dart.p[0]);
  if (a < 0.0) a += 360.0;
  return static_cast<float>(a);
}

// Solves the triangle of both leg lengths and the opening by intersecting two circles. Returns 0
// with the angle in degrees, or 1 with angle 0 when there is no such dart or no triangle closes.
int16_t DartAngleForOpening(const DartRecord* darts, int16_t dart, PointF apex, float opening,
                            float& angle) {
  angle = 0.0f;
  if (darts == nullptr || dart < 1) return 1;
  if (opening == 0.0f) return 0;
  // An opening of exactly zero is a closed dart and succeeds above; a positive one this small is
  // refused. A negative opening goes on and counts by its size.
  if (opening > 0.0f && opening < 0.002f) return 1;
  const DartRecord& d = darts[dart - 1];
  const float r1 = geometry::PointDistanceF(apex, d.p[2]),
              r0 = geometry::PointDistanceF(apex, d.p[0]);
  // The apex is moved to the origin and the first leg laid along the x axis. With both legs 10
  // long and an opening of 10, the circles meet at 60 degrees; an opening of 25 cannot be reached.
  geometry::ArcRec c1{0.0f, 0.0f, r1, 0.0f, 360.0f};
  geometry::ArcRec c2{r0, 0.0f, std::fabs(opening), 0.0f, 360.0f};
  PointF p1{}, p2{};
  if (geometry::CircleCircleIntersect(c1, c2, p1, p2) != 0) return 1;
  // The two solutions mirror each other in the first leg; the upper one keeps the angle between 0
  // and 180.
  const PointF p = p1.y > 0.0f ? p1 : p2;
  double a = Direction(PointF{0.0f, 0.0f}, p);
  if (a < 0.0) a += 360.0;
  angle = static_cast<float>(a);
  return 0;
}

void DartsTurn(const std::vector<DartRecord>& picked, const float* angles,
               const float* pickedAngles, PointF apex, std::vector<DartRecord>& working) {
  // Starting from the picked darts each time keeps repeated calculations from adding up their
  // turns.
  working = picked;
  for (size_t i = 0; i < working.size(); ++i) {
    const double change = double(angles[i]) - pickedAngles[i];
    if (change == 0.0) continue;
    // Only the second leg moves against the first, and all later darts follow whole. If two darts
    // go from 10 and 20 to 15 and 15, the second dart turns by 5 and its second leg then turns
    // back by 5, so the outer legs stay put.
    for (int k = 2; k < 4; ++k) working[i].p[k] = PointTurned(working[i].p[k], apex, change);
    for (size_t j = i + 1; j < working.size(); ++j)
      for (PointF& p : working[j].p) p = PointTurned(p, apex, change);
  }
}

void DartTableFill(const std::vector<DartRecord>& working, PointF apex, float* table) {
  for (size_t i = 0; i < working.size(); ++i) {
    const float angle = DartAngle(working[i], apex);
    // The ratio is the share of the total, 10 of 40 giving 0.25; a total near zero gives 0 instead
    // of a division by it.
    table[kRatios + i] = table[kTotal] < 0.001f ? 0.0f : angle / table[kTotal];
    table[kOpenings + i] = geometry::PointDistanceF(working[i].p[0], working[i].p[2]);
  }
}

// Turns the user's entries into angles only; ratios and openings catch up when the preview is
// drawn again. Returns 1 when the answer is not a calculation or the ratios sum to zero, leaving
// the angles as they were.
int16_t DartTableAnswer(int16_t answer, const std::vector<DartRecord>& picked,
                        const float* pickedAngles, PointF apex, float* table) {
  const int n = static_cast<int>(picked.size());
  switch (answer) {
    case 2:
      for (int i = 0; i < n; ++i) table[kAngles + i] = pickedAngles[i];
      return 0;
    case 5: ShareTotal(table, n); return 0;
    case 6: {
      double sum = 0.0;
      for (int i = 0; i < n; ++i) {
        if (IsFree(table[kRatios + i])) {
          store::Beep(1);
          table[kRatios + i] = 0.0f;
        }
        sum += table[kRatios + i];
      }
      // Ratios that add up to nothing share nothing out.
      if (std::fabs(sum) < 1e-6) {
        store::Beep(1);
        return 1;
      }
      // Dividing by the sum lets ratios be given in any scale: 1, 1 and 2 with a total of 40 give
      // 10, 10 and 20.
      for (int i = 0; i < n; ++i)
        table[kAngles + i] = static_cast<float>(table[kRatios + i] * table[kTotal] / sum);
      return 0;
    }
    case 7:
      for (int i = 0; i < n; ++i) {
        if (IsFree(table[kOpenings + i])) {
          table[kAngles + i] = kRotationFree;
          continue;
        }
        float angle = 0.0f;
        if (DartAngleForOpening(picked.data(), static_cast<int16_t>(i + 1), apex,
                                table[kOpenings + i], angle) != 0)
          store::Beep(1);
        // An opening that cannot be reached leaves angle 0 here, which the sharing below treats as
        // a fixed value, not as a free one.
        table[kAngles + i] = angle;
      }
      ShareTotal(table, n);
      return 0;
    default: return 1;
  }
}

// Mode 1 draws, and any other mode repeats the same shapes in colour 0, so erasing needs the very
// records that were drawn. The table is filled only when drawing.
int16_t DartPanelShow(int16_t mode, const std::vector<DartRecord>& darts, PointF apex,
                      float* table) {
  if (darts.empty()) return 1;
  const int16_t colour = mode == 1 ? 5 : 0;
  std::vector<PointF> quads;
  // Each panel joins the second leg of one dart to the first leg of the next, so a single dart has
  // no panel.
  for (size_t k = 0; k + 1 < darts.size(); ++k) {
    quads.push_back(darts[k].p[2]);
    quads.push_back(darts[k].p[3]);
    quads.push_back(darts[k + 1].p[0]);
    quads.push_back(darts[k + 1].p[1]);
  }
  if (!quads.empty()) PanelQuadDraw(quads.data(), static_cast<int16_t>(quads.size() / 4), colour);
  const DartRecord& f = darts.front();
  const DartRecord& l = darts.back();
  display::ValueHighlight(
      display::kHighlightAlways,
      store::ValueListCombine(
          geometry::LineValueFromCoords(f.p[0].x, f.p[0].y, f.p[1].x, f.p[1].y),
          geometry::LineValueFromCoords(l.p[2].x, l.p[2].y, l.p[3].x, l.p[3].y)),
      colour);
  for (size_t i = 0; i < darts.size(); ++i) {
    PointF at{(darts[i].p[0].x + darts[i].p[2].x) / 2.0f,
              (darts[i].p[0].y + darts[i].p[2].y) / 2.0f};
    int16_t screen[2] = {0, 0};
    display::ViewWorldToScreen(display::kWorldToPixels, &at, screen);
    char text[8];
    if (mode == 1)
      std::snprintf(text, sizeof text, "%d", static_cast<int>(i + 1));
    else
      std::snprintf(text, sizeof text, "  ");
    display::ScreenTextAt(text, static_cast<int16_t>(std::strlen(text)), screen[0], screen[1],
                          mode == 1 ? 6 : 0);
  }
  if (mode == 1 && table != nullptr) DartTableFill(darts, apex, table);
  return 0;
}

namespace {

// Values that do not refer to a stored element of file 1 are left alone.
void Delete(ValueHandle v) {
  int16_t file = 0, element = 0;
  store::ValueElementRef(v, file, element);
  if (file == 1 && element > 0) store::ElementDelete(1, element);
}

}  // namespace

// Both ends are measured along the leg from its apex side, so the direction in which the leg was
// drawn does not matter.
bool DartLegEnds(ValueHandle leg, ValueHandle apex, PointF& farEnd, PointF& nearEnd) {
  const ValueHandle n = geometry::ElementPointAlong(leg, 0.0f, apex);
  const ValueHandle f = geometry::ElementPointAlong(leg, geometry::ValueLength(leg), apex);
  return geometry::ValuePointGet(f, farEnd) && geometry::ValuePointGet(n, nearEnd);
}

void DartsPick(const char* prompt, int max, ValueHandle apexV, std::vector<DartRecord>& picked,
               std::vector<DartLegs>& legs, const std::function<void()>& added) {
  while (picked.size() < static_cast<size_t>(max)) {
    const ValueHandle pick = store::Input().Pick(prompt, -2);
    if (store::ValueCount(pick) == 0) break;
    DartLegs d{store::ValueListItems(pick, 1, 1), store::ValueEmpty()};
    DartRecord r;
    if (!DartLegEnds(d.first, apexV, r.p[0], r.p[1])) continue;
    // A pick of one element is a dart still closed: both legs coincide and its angle is 0.
    r.p[2] = r.p[0];
    r.p[3] = r.p[1];
    if (store::ValueCount(pick) > 1) {
      d.second = store::ValueListItems(pick, 2, 2);
      if (!DartLegEnds(d.second, apexV, r.p[2], r.p[3])) continue;
    }
    picked.push_back(r);
    legs.push_back(d);
    // Called after both lists have grown, so the callback finds the new dart at the back.
    if (added) added();
  }
}

// Needs at least two darts, since the side point is taken from the first two.
void DartRotationApply(ValueHandle pieces, const std::vector<DartLegs>& legs,
                       const std::vector<DartRecord>& picked,
                       const std::vector<DartRecord>& working, PointF apex) {
  // The side point: beside the first dart's first leg, away from the second
  // dart.
  const PointF w0 = working[0].p[0], far2 = picked[1].p[0];
  const PointF side{w0.x + (w0.x < far2.x ? -0.1f : 0.1f), w0.y + (w0.y < far2.y ? -0.1f : 0.1f)};
  const DartLegs& last = legs.back();
  const ValueHandle cut = store::ValueListCombine(
      legs.front().first, store::ValueIsEmpty(last.second) ? last.first : last.second);
  ValueHandle staying, moving;
  PointF reference = side;
  DesignCutApply(apex, apex, 0.0f, pieces, cut, side, reference, kCutStayingOnly, staying, moving);
  pieces = staying;
  const int16_t copies = store::ValueCount(moving);
  for (int16_t k = copies; k >= 1 && k > copies - 2; --k)
    Delete(store::ValueListItems(moving, k, k));
  for (size_t i = 0; i < legs.size(); ++i) {
    // The turn of a dart's first leg is the sum of the changes of the darts before it, so it is 0
    // for the first dart. A jump across 180 degrees shows as -358 instead of 2, which is the same
    // turn.
    const float angle = static_cast<float>(Direction(working[i].p[1], working[i].p[0]) -
                                           Direction(picked[i].p[1], picked[i].p[0]));
    reference = side;
    DesignCutApply(apex, apex, angle, pieces, legs[i].first, side, reference, kCutStayingOnly,
                   staying, moving);
    // The first leg guides the cut, so it can go only afterwards; a dart picked as a single line
    // keeps it.
    if (!store::ValueIsEmpty(legs[i].second)) Delete(legs[i].first);
    pieces = staying;
  }
}

int16_t DartRotateRun() {
  const int16_t colour = store::DrawAttrsCurrent().colour;
  auto finish = [colour](int16_t answer) {
    store::DrawAttrsCurrent().colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return answer;
  };
  const ValueHandle pieces = store::Input().Pick(DesignPrompt("budrot1"), -1000);
  if (store::ValueCount(pieces) == 0 || PieceTooLarge(pieces)) return finish(1);
  const ValueHandle apexV =
      store::ValueListItems(store::Input().Point(DesignPrompt("budrot2"), 1), 1, 1);
  PointF apex{};
  if (!geometry::ValuePointGet(apexV, apex)) return finish(1);

  float table[kRotationTableSize];
  for (float& v : table) v = 9999.0f;
  float pickedAngles[kRotationDartsMax] = {};
  // The callback below adds each picked angle to the total, so it must start from zero.
  table[kTotal] = 0.0f;
  std::vector<DartRecord> picked, working;
  std::vector<DartLegs> legs;
  DartsPick(DesignPrompt("budrot3"), kRotationDartsMax, apexV, picked, legs, [&] {
    const size_t k = picked.size() - 1;
    if (k > 0) {
      const std::vector<DartRecord> before(picked.begin(), picked.end() - 1);
      // The old preview is erased with the darts it was drawn from, before the new dart adds a
      // panel.
      DartPanelShow(2, before, apex, nullptr);
    }
    pickedAngles[k] = DartAngle(picked[k], apex);
    table[kAngles + k] = pickedAngles[k];
    table[kTotal] += pickedAngles[k];
    DartPanelShow(1, picked, apex, table);
  });
  if (picked.size() < 2) {
    if (!picked.empty()) DartPanelShow(2, picked, apex, nullptr);
    return finish(0);
  }
  working = picked;
  const char* form = "sys$drt1";
  for (;;) {
    DartPanelShow(1, working, apex, table);
    // The form's one choice panel is its row of buttons.
    int16_t buttons[1] = {0};
    const int16_t answer =
        display::PanelDialogRun(form, 0, 1, nullptr, 0, table, 2, buttons,
                                {0, static_cast<int16_t>(kRotationTableSize), 1});
    if (answer == -3 || answer == 1) {
      // Closed (or the form cannot be shown): nothing changes.
      DartPanelShow(2, working, apex, nullptr);
      return finish(0);
    }
    if (answer < 1) continue;
    if (answer == 3) form = "sys$drt2";
    if (answer == 4) form = "sys$drt1";
    if (answer == 2 || (answer >= 5 && answer <= 7)) {
      DartPanelShow(2, working, apex, nullptr);
      DartTableAnswer(answer, picked, pickedAngles, apex, table);
      float angles[kRotationDartsMax];
      // A dart still marked free is previewed at its picked angle, while the table keeps the mark
      // for a later sharing.
      for (size_t i = 0; i < picked.size(); ++i)
        angles[i] = IsFree(table[kAngles + i]) ? pickedAngles[i] : table[kAngles + i];
      DartsTurn(picked, angles, pickedAngles, apex, working);
    }
    // The cut uses the darts of the last calculation; values typed since then are not read.
    if (answer == 8) break;
  }
  DartPanelShow(2, working, apex, nullptr);
  DartRotationApply(pieces, legs, picked, working, apex);
  return finish(0);
}

}  // namespace drafting
