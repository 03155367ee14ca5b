// The box of an element's geometry: points, lines, arcs through their
// quadrant points, curves through their expansion at level 3, texts through
// their rotated frame, marks widened by half the unit factor.
#include "geometry/element_extent.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace geometry {

namespace {

constexpr float kArcStepSlack = 0.001f;  // degrees
constexpr int kTextLinesMax = 80;

// The four tests are independent because the first point put into an empty box has to set its
// minimum and its maximum alike. Rounding to float comes first, so the comparison uses the value
// that is stored.
void Extend(BoundBox& b, double x, double y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (fx <= b.xmin) b.xmin = fx;
  if (fy <= b.ymin) b.ymin = fy;
  if (fx >= b.xmax) b.xmax = fx;
  if (fy >= b.ymax) b.ymax = fy;
}

void ExtendPoints(BoundBox& b, const float* p, int n) {
  for (int i = 0; i < n; ++i) Extend(b, p[2 * i], p[2 * i + 1]);
}

void Widen(BoundBox& b, float d) {
  b.xmin -= d;
  b.ymin -= d;
  b.xmax += d;
  b.ymax += d;
}

void ArcExtent(const float* g, BoundBox& b) {
  const double cx = g[0], cy = g[1], r = g[2];
  double a = g[3], e = g[4];
  // An end angle not above the start gets one full turn, so equal angles mean a whole circle.
  if (!(e > a)) e += 360.0;
  auto at = [&](double deg) {
    const double rad = deg * M_PI / 180.0;
    Extend(b, cx + r * std::cos(rad), cy + r * std::sin(rad));
  };
  at(a);
  double prev = a;
  // One turn crosses at most a few quadrant points; the bound also ends the loop for angles that
  // are not finite.
  for (int guard = 0; guard < 16; ++guard) {
    // Steps to the next multiple of 90. An arc from 30 to 200 adds 90 and 180, then stops at 270.
    // The extra 0.001 makes a start of 89.9995 go straight to 180, as its own point already stands
    // for 90.
    double next = std::floor((prev + 90.001) / 90.0) * 90.0;
    if (next >= e) break;
    if (std::fabs(next - e) < kArcStepSlack) break;
    at(next);
    prev = next;
  }
  at(e);
}

// The bytes of the text split at line breaks, each byte one character.
void PlainTextLines(const int16_t* counts, int* lineCount, int* longestLine) {
  // The fifth short is the byte length, and the text bytes follow directly after it.
  const int len = std::clamp<int>(counts[4], 0, 255);
  const auto* text = reinterpret_cast<const unsigned char*>(counts + 5);
  int lines = 1, longest = 0, run = 0;
  for (int i = 0; i < len; ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // A carriage return with its line feed is one break, so "AB", CR, LF, "C" gives two lines
      // with a longest run of 2.
      if (text[i] == '\r' && i + 1 < len && text[i + 1] == '\n') ++i;
      longest = std::max(longest, run);
      run = 0;
      // The count stops at the maximum, but later lines still take part in the longest run.
      if (lines < kTextLinesMax) ++lines;
      continue;
    }
    ++run;
  }
  *lineCount = lines;
  *longestLine = std::max(longest, run);
}

TextLinesMeasurer& Measurer() {
  static TextLinesMeasurer measurer = nullptr;
  return measurer;
}

void TextExtent(const float* g, const int16_t* counts, BoundBox& b) {
  const double h = g[2], cw = g[3], p = g[4], lp = g[5];
  double slant = g[6], angle = g[7], second = g[8];
  // The second angle is taken from the angle before that is lowered by 90, so the order matters:
  // 90 gives a second angle of 180 and an angle of 0.
  if (counts[0] == 1) {
    second = angle + 90.0;
    angle = angle - 90.0;
  }
  int lines = 1, longest = 0;
  TextLinesMeasure(counts, &lines, &longest);
  // Each character but the last advances by p and the last adds its own width: five characters
  // with p 3 and cw 2 are 14 wide.
  const double W = p * (longest - 1) + cw;
  const double H = lines > 1 ? lines * lp : h;
  double c[4][2] = {
      {0, 0}, {W, 0}, {0, H}, {W, H}};  // lower left, lower right, upper left, upper right
  const double shift = std::tan(slant * M_PI / 180.0) * H;
  c[2][0] += shift;
  c[3][0] += shift;
  // Tilts the frame by the second angle. With H 10 and 30 degrees d is -5, so both upper corners
  // rise by 5 and the upper left one moves 5 to the left. At 0 the frame stays as it is.
  const double d = H * std::cos((second + 90.0) * M_PI / 180.0);
  if (second > 0) {
    c[2][0] += d;
    c[2][1] -= d;
    c[3][1] -= d;
  } else if (second < 0) {
    c[3][0] += d;
    c[0][1] -= d;
    c[1][1] -= d;
  }
  // Values 1, 2 and 3 put the reference at the start, middle or end of the frame on each axis. The
  // corners turn about it, and it then lands on the element's position g[0], g[1].
  const double rx = (counts[2] - 1) * W / 2, ry = (counts[3] - 1) * H / 2;
  const PointF ref{static_cast<float>(rx), static_cast<float>(ry)};
  for (auto& corner : c) {
    const PointF turned =
        PointRotateAbout(ref, static_cast<float>(angle),
                         PointF{static_cast<float>(corner[0]), static_cast<float>(corner[1])});
    Extend(b, double(turned.x) - rx + g[0], double(turned.y) - ry + g[1]);
  }
}

}  // namespace

void TextLinesMeasurerSet(TextLinesMeasurer measurer) { Measurer() = measurer; }

void TextLinesMeasure(const int16_t* counts, int* lines, int* longest) {
  if (Measurer() != nullptr)
    Measurer()(counts, lines, longest);
  else
    PlainTextLines(counts, lines, longest);
}

int16_t BoxExtend(int16_t mode, const float* points, int16_t n, BoundBox* box) {
  // The box is emptied before points is tested, so mode 2 without points still leaves an empty
  // box.
  if (mode == 0 || mode == 2) *box = kEmptyBox;
  if (mode == 0 || !points) return 0;
  ExtendPoints(*box, points, std::max<int16_t>(n, 0));
  return 0;
}

int16_t ElementExtent(int16_t kind, const float* g, const int16_t* counts, BoundBox* box) {
  // The result is built apart and copied only at the end, which is how an unknown kind leaves the
  // caller's box alone.
  BoundBox b = kEmptyBox;
  const float unitWiden = 0.5f * store::UnitScale();
  switch (kind) {
    case store::kKindPoint: ExtendPoints(b, g, 1); break;
    case store::kKindLine: ExtendPoints(b, g, 2); break;
    case store::kKindArc: ArcExtent(g, b); break;
    case store::kKindValueLabel:
    case store::kKindPolyline:
    case store::kKindOutline:
    case store::kKindOutlineMerged:
    case store::kKindOutlineHatched:
      ExtendPoints(b, g, std::clamp<int>(counts[0], 0, kind == store::kKindValueLabel ? 15 : 1500));
      break;
    case store::kKindCurve: {
      const int n = std::clamp<int>(counts[0], 1, kCurveMaxThroughPoints);
      // The smoothing level is shared by all curve code, so it is put back right after the
      // expansion. The static buffer is shared too: calls must not overlap.
      const int16_t previous = CurveSmoothLevelGet();
      CurveSmoothLevelSet(3);
      static PointF out[kCurveExpandCapacity];
      int count = 0;
      CurveExpand(reinterpret_cast<const PointF*>(g), n, out, kCurveExpandCapacity, count);
      CurveSmoothLevelSet(previous);
      for (int i = 0; i < count; ++i) Extend(b, out[i].x, out[i].y);
      break;
    }
    case store::kKindPictureBmp:
    case store::kKindPictureJpeg:
    case store::kKindPictureEmf:
    case store::kKindPictureWmf: ExtendPoints(b, g, 2); break;
    case store::kKindNotchMark:
      ExtendPoints(b, g, 2);
      Widen(b, unitWiden);
      break;
    case store::kKindCompositeMark: {
      ExtendPoints(b, g, 4);
      // Doubles the box about its centre, since the full width serves as half width: 2 to 6
      // becomes 0 to 8 before the widening.
      const double cx = (double(b.xmin) + b.xmax) / 2, cy = (double(b.ymin) + b.ymax) / 2;
      const double hw = double(b.xmax) - b.xmin, hh = double(b.ymax) - b.ymin;
      b = {static_cast<float>(cx - hw), static_cast<float>(cy - hh), static_cast<float>(cx + hw),
           static_cast<float>(cy + hh)};
      Widen(b, unitWiden);
      break;
    }
    case store::kKindText: TextExtent(g, counts, b); break;
    case store::kKindMenuItem:
      if (counts[0] < -2)
        ExtendPoints(b, g, 5);
      else
        b = {g[0] - 8, g[1] - 16, g[0] + 8.0f * counts[2], g[1] + 16};
      break;
    default: return 0;
  }
  *box = b;
  return 0;
}

void ElementExtentFloats(int16_t kind, const float* geometry, const int16_t* counts,
                         float* extent) {
  // Starts from the caller's floats so that they come back unchanged for a kind ElementExtent does
  // not know.
  BoundBox box{extent[0], extent[1], extent[2], extent[3]};
  ElementExtent(kind, geometry, counts, &box);
  extent[0] = box.xmin;
  extent[1] = box.ymin;
  extent[2] = box.xmax;
  extent[3] = box.ymax;
}

}  // namespace geometry
