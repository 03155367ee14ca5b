// Placing curve templates; see curve_template_place.h.
#include "drafting/templates/curve_template_place.h"

#include <cmath>

#include "display/value_codes.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_constructors.h"
#include "macros/record/macro_record.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_records.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/input/highlight_modes.h"
#include "drafting/templates/template_file_modes.h"

namespace drafting {

namespace {

using geometry::PointF;

// A curve counts as fitted when its length is less than this away from the wanted one.
constexpr float kFitTolerance = 0.05f;
// Limits the corrections made in a fit, so one that does not converge still ends.
constexpr int kFitIterations = 10;
// This entry is a command, not a distance: it sets the offset to 0 instead of adding 99.
constexpr float kStepReset = 99.0f;

// The crossing of the infinite line through f along u with the curve
// expanded from its points, nearest r; f when the line misses the curve.
PointF CrossingNearest(const PointF* curve, int n, PointF f, PointF u, PointF r) {
  geometry::CurveSmoothLevelSet(3);
  // CurveLengthMeasure gets its buffer from the same call, so expanded points must be used before
  // the next expansion and not kept.
  PointF* dense = geometry::CurveExpandPrimary();
  int count = 0;
  if (geometry::CurveExpand(curve, n, dense, geometry::kCurveExpandCapacity, count) != 0 ||
      count < 2) {
    // Without a usable expansion the curve's own points serve as the polyline. The cast only fits
    // the pointer's type; the points are read, not changed.
    count = n;
    dense = const_cast<PointF*>(curve);
  }
  PointF best = f;
  float bestDistance = -1;
  for (int i = 0; i + 1 < count; ++i) {
    const PointF a = dense[i], b = dense[i + 1];
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float denominator = u.x * ey - u.y * ex;
    // A segment parallel to the line, or of no length, has no single crossing and would divide by
    // nearly zero.
    if (std::fabs(denominator) < 1e-9f) continue;
    // f + t u = a + s e
    const float s = (u.x * (f.y - a.y) - u.y * (f.x - a.x)) / -denominator;
    if (s < -1e-5f || s > 1 + 1e-5f) continue;
    const PointF c{a.x + s * ex, a.y + s * ey};
    const float d = geometry::PointDistanceF(c, r);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  return best;
}

// The crossing of the line through a along u with the circle of radius d
// about c nearest `near`; false when there is none.
bool SlideCrossing(PointF a, PointF u, PointF c, float d, PointF near, PointF& out) {
  // Solves |w + t u| = d for t, which gives t = -b ± sqrt(b² - q); u must have length 1. For a =
  // (0, 0), u = (1, 0), c = (3, 4) and d = 5, b is -3 and q is 0, so t is 0 or 6 and the points
  // are (0, 0) and (6, 0).
  const float wx = a.x - c.x, wy = a.y - c.y;
  const float b = u.x * wx + u.y * wy;
  const float q = wx * wx + wy * wy - d * d;
  const float disc = b * b - q;
  // Negative when the line passes c at more than d; out is then left unchanged.
  if (disc < 0) return false;
  const float root = std::sqrt(disc);
  const PointF p1{a.x + (-b - root) * u.x, a.y + (-b - root) * u.y};
  const PointF p2{a.x + (-b + root) * u.x, a.y + (-b + root) * u.y};
  out = geometry::PointDistanceF(p1, near) <= geometry::PointDistanceF(p2, near) ? p1 : p2;
  return true;
}

// points must hold n + 1 entries, the last being the trim pair, because a curve value takes it
// after the through-points.
store::ValueHandle CurveValue(const PointF* points, int16_t n) {
  return geometry::ValueFromArrays(store::kValueCurve, n, points);
}

// Draws the curve in the colour in every view (0 erases).
void CurveShow(const PointF* points, int16_t n, int16_t colour) {
  display::ValueHighlight(display::kHighlightAlways, CurveValue(points, n), colour);
}

// The family of the template drawn in colour 1 with its reference point
// marked.
void FamilyShow(const TemplateFamily& f) {
  for (int k = 0; k < f.count; ++k) CurveShow(f.curves[k], f.n, 1);
  // The kind is switched for the reference point alone and set back to 1 afterwards.
  store::DrawKindSet(1, 2);
  display::ValueHighlight(display::kHighlightAlways,
                          geometry::PointValueMake(f.reference.x, f.reference.y), 1);
  store::DrawKindSet(1, 1);
}

}  // namespace

void CurveStoreRecorded(const PointF* points, int16_t n, int16_t& record) {
  // Cleared first, so a store that returns nothing reports 0.
  record = 0;
  store::ValueHandle made = store::Input().ElementsStore(CurveValue(points, n));
  if (store::ValueIsEmpty(made)) return;
  int16_t file = 0, element = 0;
  store::ValueElementRef(store::ValueListItems(made, 1, 1), file, element);
  record = element;
  const store::MacroStateRecord& m = store::MacroState();
  if (m.mode == 1 && m.runState != -1) {
    store::ValueHandle one = store::ValueListItems(made, 1, 1);
    macros::MacroRecordPick(&one, -2);
  }
}

int16_t CurveTemplateInterpolate(CurveTemplateFile& open, int16_t mode, PointF p1, PointF p2,
                                 float x, TemplateFamily& f, PointF* out, int16_t& n) {
  // This mode uses the family alone, neither the file nor P1 and P2, so one mode 0 can serve many
  // offsets. It must be repeated when an end point moves. out needs room for n + 1 points.
  if (mode == 1) {
    n = f.n;
    CurveTemplateAtOffset(f.curves, f.count, f.offsets, f.n, x, out);
    out[f.n] = {0, 0};
    return 0;
  }
  const CurveTemplateHeader& h = open.header;
  if (h.points <= 0) return 1;
  f.count = h.count;
  f.n = h.points;
  n = h.points;
  f.reference = CurveTemplateMapPoint(h.reference, h.base1, h.base2, p1, p2);
  out[0] = p1;
  out[1] = p2;
  out[2] = f.reference;
  geometry::LineRec base;
  geometry::LineRecMake(p1, p2, base);
  // The measuring line passes through the reference point at right angles to the base P1 to P2:
  // foot lies on the base, and across is its direction turned by 90 degrees.
  const PointF foot = geometry::LineRecFoot(base, f.reference);
  const PointF across{-base.uy, base.ux};
  for (int16_t k = 1; k <= f.count; ++k) {
    PointF read[kTemplatePointsMax + 1] = {};
    int16_t number = k, got = 0;
    CurveTemplateFileIo(open, kTemplateCurveRead, nullptr, nullptr, number, read, got);
    for (int j = 0; j < f.n; ++j)
      f.curves[k - 1][j] = CurveTemplateMapPoint(read[j], h.base1, h.base2, p1, p2);
    f.curves[k - 1][f.n] = {0, 0};
    f.crossings[k - 1] = CrossingNearest(f.curves[k - 1], f.n, foot, across, f.reference);
  }
  // Counted from 1: curve 1 of 1, 2 of 3, 3 of 5.
  const int mid = f.count / 2 + 1;
  for (int k = 1; k <= f.count; ++k) {
    const float d = geometry::PointDistanceF(f.crossings[k - 1], f.crossings[mid - 1]);
    // A distance has no sign, so the order in the file supplies it: curves before the middle one
    // are negative. Crossings at 10, 14 and 20 along the measuring line give the offsets -4, 0 and
    // 6.
    f.offsets[k - 1] = k < mid ? -d : d;
  }
  return 0;
}

void CurveLengthMeasure(const PointF* points, int16_t n, float& length) {
  length = 0;
  geometry::CurveSmoothLevelSet(3);
  PointF* dense = geometry::CurveExpandPrimary();
  int count = 0;
  // Without an expansion the straight distances between the given points are summed; fewer than
  // two points give 0.
  if (n < 2 ||
      geometry::CurveExpand(points, n, dense, geometry::kCurveExpandCapacity, count) != 0) {
    for (int i = 0; i + 1 < n; ++i) length += geometry::PointDistanceF(points[i], points[i + 1]);
    return;
  }
  for (int i = 0; i + 1 < count; ++i) length += geometry::PointDistanceF(dense[i], dense[i + 1]);
}

int16_t CurveTemplatePlace(CurveTemplateFile& open, int16_t mode, PointF p1, PointF p2, PointF p3,
                           PointF p4, float& x, float& length, PointF* out, int16_t& n,
                           int16_t& record) {
  record = 0;
  TemplateFamily f;
  PointF ends[3];
  // The size of mode picks the procedure and its sign only decides about storing at the end. Early
  // returns skip that step and leave record at 0.
  const int16_t kind = static_cast<int16_t>(mode < 0 ? -mode : mode);
  if (kind == 1) {
    if (CurveTemplateInterpolate(open, 0, p1, p2, 0, f, ends, n) != 0) return 0;
    CurveTemplateInterpolate(open, 1, p1, p2, x, f, out, n);
    CurveLengthMeasure(out, n, length);
  } else if (kind == 2) {
    x = 0;
    const int16_t colour = store::DrawAttrsCurrent().colour;
    // The outer loop maps and draws the family again after a command code; the inner one shows a
    // curve, asks for a step and erases it. x survives both, so a command does not lose the offset
    // reached.
    for (bool again = true; again;) {
      again = false;
      if (CurveTemplateInterpolate(open, 0, p1, p2, 0, f, ends, n) != 0) return 0;
      FamilyShow(f);
      for (;;) {
        CurveTemplateInterpolate(open, 1, p1, p2, x, f, out, n);
        CurveShow(out, n, colour);
        float step = 0;
        // A single curve has no neighbour to move towards, so step stays 0 and the curve is taken
        // without asking.
        if (f.count > 1) {
          const store::ValueHandle v = store::Input().NumberOrCode(DraftText("crvref1", 1).c_str());
          if (store::ValueIsEmpty(v)) {
            // End state 3 abandons the placement before anything is stored; any other empty answer
            // shows the curve and asks again.
            if (store::Input().EndState() == 3) return 0;
            continue;
          }
          if (v.kind == store::kValueCommandCode) {
            display::ValueCommandCode(2, v);
            again = true;
            break;
          }
          step = store::ValueNumberGet(v);
        }
        if (step == 0) break;
        // Erased before x changes, because the next pass overwrites the points needed to erase it.
        CurveShow(out, n, 0);
        x = step == kStepReset ? 0.0f : x + step;
      }
    }
    CurveLengthMeasure(out, n, length);
  } else if (kind == 3) {
    // length is an input in this mode; the wanted value is kept here and the measured one in l.
    const float wanted = length;
    geometry::LineRec slide;
    PointF w1 = p1, w2 = p2;
    PointF* moving = nullptr;
    const PointF* fixed = nullptr;
    // The first line that can be made decides which end slides while the other stays fixed. With
    // neither, both ends stay and the offset is varied instead.
    if (geometry::LineRecMake(p1, p3, slide) == 0) {
      moving = &w1;
      fixed = &w2;
    } else if (geometry::LineRecMake(p2, p4, slide) == 0) {
      moving = &w2;
      fixed = &w1;
    }
    // Moving an end changes the mapping and all offsets, so the family is rebuilt before the curve
    // is made and measured.
    auto remake = [&](float& measured) {
      CurveTemplateInterpolate(open, 0, w1, w2, 0, f, ends, n);
      CurveTemplateInterpolate(open, 1, w1, w2, x, f, out, n);
      CurveLengthMeasure(out, n, measured);
    };
    float l = 0;
    if (CurveTemplateInterpolate(open, 0, w1, w2, 0, f, ends, n) != 0) return 0;
    remake(l);
    float d = geometry::PointDistanceF(w1, w2), dPrev = d, lPrev = l;
    bool fitted = false;
    for (int i = 0; i < kFitIterations; ++i) {
      if (std::fabs(wanted - l) < kFitTolerance) {
        fitted = true;
        break;
      }
      if (moving != nullptr) {
        // The first guess scales the span in proportion, later ones follow the line through the
        // last two results. For span 100, length 110 and 121 wanted, the first try is 110; if that
        // measures 120, the next is 100 + 10 x 11 / 10 = 111. Nearly equal lengths would divide by
        // almost zero, so the midpoint is used.
        float want = 0;
        if (i == 0)
          want = l > 0 ? d * wanted / l : d;
        else if (std::fabs(l - lPrev) < 0.001f)
          want = (dPrev + d) / 2;
        else
          want = dPrev + (d - dPrev) * (wanted - lPrev) / (l - lPrev);
        PointF at;
        // The moving end goes where its line meets the circle of the wanted span about the fixed
        // end, nearest its present place. Without a crossing the search stops at the last
        // position.
        if (!SlideCrossing(PointF{slide.x, slide.y}, PointF{slide.ux, slide.uy}, *fixed, want,
                           *moving, at))
          break;
        *moving = at;
        // The old pair must be saved before remake replaces l; d is then measured from the new
        // ends.
        dPrev = d;
        lPrev = l;
        remake(l);
        d = geometry::PointDistanceF(w1, w2);
      } else {
        // Half the missing length is added to the offset: 121 wanted and 119 measured raise x by
        // 1. The ends have not moved, so the family still holds and only the curve is made again.
        x += (wanted - l) / 2;
        CurveTemplateInterpolate(open, 1, w1, w2, x, f, out, n);
        CurveLengthMeasure(out, n, l);
      }
    }
    // Tested again because the last correction is made after the loop's own test. The user is only
    // told; the nearest curve reached is kept and, for a negative mode, stored.
    if (!fitted && std::fabs(wanted - l) >= kFitTolerance) {
      store::Beep(1);
      store::PromptTextShow(DraftText("crvref2", 1).c_str());
      DraftAcknowledge(DraftText("crvref3", 1).c_str());
    }
  } else {
    return 0;
  }
  if (mode < 0) CurveStoreRecorded(out, n, record);
  return 0;
}

}  // namespace drafting
