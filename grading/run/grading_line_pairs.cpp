// Line pairs kept through the grading computation.
#include "grading/run/grading_line_pairs.h"

#include <cmath>

#include "geometry/line_eq.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace grading {

namespace {

using geometry::PointF;

constexpr float kNearEndReach = 1.5f;     // a touching line's end this near the meeting point
constexpr float kPartnerEndReach = 0.5f;  // the meeting point this near a partner's end
constexpr float kAlongAtStart = 0.001f;   // below this the angle is taken against the far end
constexpr double kDegrees = 57.29578;     // radians to degrees
// Place compares degrees against this, so only an angle within a ten-thousandth of a degree of 15
// or 345 gets its base length back.
constexpr double kKeptAngleTolerance = 0.0001;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool InBox(PointF p, const LinePairRow& r) { return geometry::PointInBoxTest(p, r.p1, r.p2) != 0; }

// A fraction outside 0 to 1 is not clamped and gives a point beyond the ends.
PointF Along(PointF a, PointF b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Works in double and rounds once at the end. A positive angle turns x towards y: (1, 0) about the
// origin by a quarter turn gives (0, 1).
PointF Turned(PointF p, PointF about, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.x - about.x, dy = p.y - about.y;
  return {static_cast<float>(about.x + c * dx - s * dy),
          static_cast<float>(about.y + s * dx + c * dy)};
}

// The result code is dropped, so the angle stays 0 unless the call writes one.
float AngleAt(PointF at, PointF towards, PointF p) {
  float a = 0.0f;
  geometry::LineEqPointAngle(at, towards, p, a);
  return a;
}

// The meeting point's angle against the partner: from the partner's end
// given by the end index to the row's far end, seen from the meeting point.
void AngleNote(LinePairRow& r, const LinePairRow& partner, PointF meet) {
  // A meeting point on the partner's first point leaves no direction towards that point, so the
  // second end is used there. With alongPartner 0.4 the index is 0, with 0.0 it is 1.
  r.endIndex = r.alongPartner >= kAlongAtStart ? 0 : 1;
  const PointF end = r.endIndex == 0 ? partner.p1 : partner.p2;
  r.angleAgainst = AngleAt(meet, end, r.farEnd == 0 ? r.p1 : r.p2);
}

// On failure a and b keep their old values; on success s holds the whole record of this line.
bool LineRead(int16_t n, PointF& a, PointF& b, store::ElementScratchBuffers& s) {
  int16_t kind = 0;
  if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0 ||
      kind != store::kKindLine)
    return false;
  a = {s.rec[0], s.rec[1]};
  b = {s.rec[2], s.rec[3]};
  return true;
}

bool LineWrite(int16_t n, PointF a, PointF b, store::ElementScratchBuffers& s) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
    return true;  // nothing sound to write: the copy stays as graded
  int16_t kind = 0;
  // Reading again makes the update independent of what the buffer held before; only the first four
  // floats are then replaced.
  if (store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux) != 0) return false;
  s.rec[0] = a.x;
  s.rec[1] = a.y;
  s.rec[2] = b.x;
  s.rec[3] = b.y;
  int16_t number = n;
  return store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, s.rec, s.aux) == 0;
}

// The remainder keeps the sign of its input and lies within one full turn, so a single correction
// is enough. A difference of 340 degrees comes out as -20.
double Wrapped(double a) {
  const double twoPi = 2.0 * std::acos(-1.0);
  a = std::fmod(a, twoPi);
  if (a > twoPi / 2) a -= twoPi;
  if (a < -twoPi / 2) a += twoPi;
  return a;
}

}  // namespace

// Owner, end points, length and angle come from the first call for a line; later calls only add
// the copy's number under its size. The size is checked first because it indexes copies.
void LinePairTable::CopyNote(int16_t line, int16_t owner, PointF p1, PointF p2, int16_t size,
                             int16_t copy) {
  if (size < 1 || size > kGradingSizes) return;
  for (LinePairRow& r : rows_) {
    if (r.line == line) {
      r.copies[size] = copy;
      return;
    }
  }
  LinePairRow r;
  r.line = line;
  r.flag = owner;
  r.p1 = p1;
  r.p2 = p2;
  r.length = Distance(p1, p2);
  r.angle = geometry::PointAngleRad(p1, p2);
  r.copies[size] = copy;
  rows_.push_back(r);
}

// Works on base geometry alone and must run before Place. Rows refer to partners by index, so the
// rows may not be reordered or removed afterwards.
void LinePairTable::Pair() {
  for (size_t i = 0; i < rows_.size(); ++i) {
    LinePairRow& r = rows_[i];
    if (r.flag == 0 && r.length > kPairShortLine) continue;
    geometry::LineEq own;
    if (geometry::LineEqFromPoints(r.p1, r.p2, own) != 0) continue;
    for (size_t j = 0; j < rows_.size(); ++j) {
      if (j == i || rows_[j].flag != 0) continue;
      // Until this stops the search, a later match replaces an earlier one.
      if (r.partner >= 0 && r.border) break;
      LinePairRow& c = rows_[j];
      geometry::LineEq other;
      PointF meet;
      if (geometry::LineEqFromPoints(c.p1, c.p2, other) != 0 ||
          geometry::LineEqIntersect(own, other, meet) == 0)
        continue;
      if (geometry::PointInBoxTest(meet, c.p1, c.p2) == 2) r.border = true;
      const bool onPartner = InBox(meet, c);
      // The meeting point belongs to the endless lines; being in both boxes is what puts it on
      // both pieces.
      if (onPartner && InBox(meet, r)) {
        // A crossing.
        r.partner = static_cast<int>(j);
        r.alongPartner = c.length > 0.0f ? Distance(meet, c.p1) / c.length : 0.0f;
        r.alongSelf = r.length > 0.0f ? Distance(meet, r.p1) / r.length : 0.0f;
        r.farEnd = Distance(meet, r.p1) > Distance(meet, r.p2) ? 0 : 1;
        AngleNote(r, c, meet);
        // Flag 1 takes the row out of the partner candidates for the rows after it and keeps Place
        // from turning it as a partner.
        if (r.length <= kPairShortLine)
          r.flag = 1;
        else if (c.length <= kPairShortLine)
          c.flag = 1;
        continue;
      }
      // A short line touching the partner with one end.
      const bool secondNearer = Distance(meet, r.p2) < Distance(meet, r.p1);
      const float nearGap = secondNearer ? Distance(meet, r.p2) : Distance(meet, r.p1);
      const bool nearPartnerEnd =
          Distance(meet, c.p1) <= kPartnerEndReach || Distance(meet, c.p2) <= kPartnerEndReach;
      // The touch needs a short row, an end within 1.5 of the meeting point, and a meeting point
      // on the partner or within 0.5 of one of its ends.
      if (r.length > kPairShortLine || nearGap > kNearEndReach || (!onPartner && !nearPartnerEnd))
        continue;
      r.partner = static_cast<int>(j);
      if (onPartner)
        r.alongPartner = c.length > 0.0f ? Distance(meet, c.p1) / c.length : 0.0f;
      else
        r.alongPartner = Distance(meet, c.p2) < Distance(meet, c.p1) ? 1.0f : 0.0f;
      // Any gap left in the base size is closed too, since Place lays this very end onto the
      // partner.
      r.alongSelf = secondNearer ? 1.0f : 0.0f;
      r.farEnd = secondNearer ? 0 : 1;
      AngleNote(r, c, meet);
      r.flag = 1;
    }
  }
}

// A refused rewrite ends the work at once; lines already rewritten in this size stay so.
int16_t LinePairTable::Place(int16_t size) {
  if (size < 1 || size > kGradingSizes) return 0;
  store::ElementScratchBuffers s;
  for (size_t i = 0; i < rows_.size(); ++i) {
    const LinePairRow& r = rows_[i];
    if (r.flag == 1 || r.copies[size] == 0) continue;
    PointF a, b;
    if (!LineRead(r.copies[size], a, b, s)) continue;
    // The partner runs as in the base size, turned about its mid point.
    const PointF mid = Along(a, b, 0.5f);
    // Turning about the middle keeps the copy's length and place. A base direction of 0 and a copy
    // at 0.1 radians give a turn of -0.1.
    const double turn = static_cast<double>(r.angle) - geometry::PointAngleRad(a, b);
    a = Turned(a, mid, turn);
    b = Turned(b, mid, turn);
    if (!LineWrite(r.copies[size], a, b, s)) return 1;
    for (size_t j = 0; j < rows_.size(); ++j) {
      const LinePairRow& t = rows_[j];
      if (t.partner != static_cast<int>(i) || t.copies[size] == 0) continue;
      PointF c1, c2;
      if (!LineRead(t.copies[size], c1, c2, s)) continue;
      // Uses the turned ends, so the partner has to be finished before its attached lines.
      const PointF target = Along(a, b, t.alongPartner);
      const PointF own = Along(c1, c2, t.alongSelf);
      // After this shift the line's own meeting point lies on the target, which then serves as the
      // pivot of the turn and stays put.
      const PointF shift{target.x - own.x, target.y - own.y};
      c1 = {c1.x + shift.x, c1.y + shift.y};
      c2 = {c2.x + shift.x, c2.y + shift.y};
      const PointF partnerEnd = t.endIndex == 0 ? a : b;
      // These are references into c1 and c2, so turning them changes what is written back, in the
      // line's original end order.
      PointF& far = t.farEnd == 0 ? c1 : c2;
      PointF& near = t.farEnd == 0 ? c2 : c1;
      double delta = Wrapped(t.angleAgainst - AngleAt(target, partnerEnd, far));
      // The angle is measured in the partner's own sense; turn the other way
      // when that sense runs clockwise.
      if (std::fabs(Wrapped(t.angleAgainst -
                            AngleAt(target, partnerEnd, Turned(far, target, delta)))) > 1e-3)
        delta = -delta;
      far = Turned(far, target, delta);
      near = Turned(near, target, delta);
      const double degrees = t.angleAgainst * kDegrees;
      if (std::fabs(degrees - 15.0) <= kKeptAngleTolerance ||
          std::fabs(degrees - 345.0) <= kKeptAngleTolerance) {
        // The near end stays and the far end slides along the line: near (0, 0), far (2, 0) and
        // base length 3 give far (3, 0).
        const float d = Distance(near, far);
        if (d > 0.0f)
          far = {near.x + (far.x - near.x) / d * t.length,
                 near.y + (far.y - near.y) / d * t.length};
      }
      if (!LineWrite(t.copies[size], c1, c2, s)) return 1;
    }
  }
  return 0;
}

}  // namespace grading
