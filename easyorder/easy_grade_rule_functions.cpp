// The functions of the rule language: the mathematical ones, the
// information functions that measure points, and the point functions that
// compute where a point goes. Every result that is not finite fails the
// call.
#include <cmath>
#include <cstring>

#include "easyorder/easy_grade_points.h"
#include "easyorder/easy_grade_rules_internal.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "platform/ui/dialogs.h"

namespace easyorder {

namespace {

// One degree in radians: angles are multiplied by it before a trigonometric call and divided by it
// to come back to degrees.
constexpr double kDegree = 0.017453292;
constexpr double kLineLength = 10.0;  // the lines made through a point

struct Xy {
  double x = 0, y = 0;
};
Xy Of(geometry::PointF p) { return {p.x, p.y}; }
double Dist(Xy a, Xy b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Returns the 1-based place of name in the table, or 0. The name is four characters padded with
// blanks and need not end in a null, so each entry is padded the same way before the bytes are
// compared. An entry longer than four characters would overrun the buffer.
int16_t Match(const char name[4], const char* const* table, int count) {
  for (int i = 0; i < count; ++i) {
    char padded[4] = {' ', ' ', ' ', ' '};
    std::memcpy(padded, table[i], std::strlen(table[i]));
    if (std::memcmp(padded, name, 4) == 0) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

// The order is the numbering: an entry's index plus one is the case in EasyGradeMathFunction, so a
// new name goes at the end.
const char* const kMath[] = {"SIN", "COS", "TAN",  "SQRT", "ABS",
                             "MAX", "MIN", "ASIN", "ACOS", "ATAN"};
// The four empty entries keep index plus one equal to the PointFunction values, so DSH at index 4
// is number 5. They would match a name of four blanks, which is why the lookup starts behind them.
const char* const kPoint[] = {"",    "",    "",    "",    "DSH",  "DSV", "DSE", "PLH", "PLV", "PLE",
                              "PMV", "PHI", "INT", "VEC", "PER",  "PRO", "ROT", "AIJ", "AIR", "WDT",
                              "ONC", "PCC", "NAE", "PTR", "ONPL", "ILL", "ONL", "ELN", "DIR"};
const char* const kInfo[] = {"X",   "Y",   "DIS", "GDIS", "LEN", "GLEN", "XDS",  "YDS",
                             "ANG", "LNP", "ISE", "WIN",  "NAG", "RAT",  "SXDS", "SYDS"};

// Pops count numbers into v (first written first); false when one is no
// number.
bool PopNumbers(double* v, int count) {
  // The last argument lies on top of the stack, so the array is filled from its end. Operands
  // popped before a failure are not put back.
  for (int i = count - 1; i >= 0; --i) {
    RuleOperand e;
    float f = 0;
    if (!RulePop(e) || EasyGradeOperandNumber(e, f) != 0) return false;
    v[i] = f;
  }
  return true;
}
bool PopPoints(RulePoint* p, int count) {
  for (int i = count - 1; i >= 0; --i) {
    RuleOperand e;
    if (!RulePop(e) || EasyGradePointRef(e, p[i]) != 0) return false;
  }
  return true;
}
// Ends a call that yields a number: the frame is taken off before the result is pushed, so the
// arguments must have been popped by then. 0 is success, 1 failure.
int16_t Give(double v) { return RulePopFrame() && RulePushNumber(v) ? 0 : 1; }

// The points where the line through a with direction u meets the circle
// about c with radius r; how many (0 to 2).
int LineCircle(Xy a, Xy u, Xy c, double r, Xy out[2]) {
  const double uu = u.x * u.x + u.y * u.y;
  if (!(uu > 0)) return 0;
  const double fx = a.x - c.x, fy = a.y - c.y;
  const double b = fx * u.x + fy * u.y, k = fx * fx + fy * fy - r * r;
  // Solves for the step along u in units of its length, so u need not be normalised. From (0,0)
  // along (10,0) with centre (3,4) and radius 5, b is -30, k is 0 and disc is 900, giving (0,0)
  // and (6,0). A tangent line gives the same point twice.
  const double disc = b * b - uu * k;
  if (disc < 0) return 0;
  const double s = std::sqrt(disc);
  out[0] = {a.x + u.x * (-b - s) / uu, a.y + u.y * (-b - s) / uu};
  out[1] = {a.x + u.x * (-b + s) / uu, a.y + u.y * (-b + s) / uu};
  return 2;
}
int CircleCircle(Xy c1, double r1, Xy c2, double r2, Xy out[2]) {
  const double d = Dist(c1, c2);
  if (!(d > 0) || d > r1 + r2 || d < std::fabs(r1 - r2)) return 0;
  // a is the distance from c1 to the chord through both crossings, and h is half that chord. Two
  // circles of radius 5 with centres (0,0) and (6,0) give a = 3 and h = 4, so the points are
  // (3,-4) and (3,4).
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  // Rounding can make the difference slightly negative when the circles just touch; the clamp
  // keeps the root from becoming NaN.
  const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
  const Xy m{c1.x + a * (c2.x - c1.x) / d, c1.y + a * (c2.y - c1.y) / d};
  out[0] = {m.x + h * (c2.y - c1.y) / d, m.y - h * (c2.x - c1.x) / d};
  out[1] = {m.x - h * (c2.y - c1.y) / d, m.y + h * (c2.x - c1.x) / d};
  return 2;
}
bool LineLine(Xy a, Xy u, Xy b, Xy v, Xy& out) {
  // The cross product of the directions is zero for parallel lines, which have no single crossing.
  // It grows with the lengths of u and v, so the limit is not a pure angle.
  const double den = u.x * v.y - u.y * v.x;
  if (std::fabs(den) < 1e-12) return false;
  const double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / den;
  out = {a.x + t * u.x, a.y + t * u.y};
  return true;
}
// The nearer of the found points to z; false when none.
bool Nearest(const Xy* pts, int n, Xy z, Xy& out) {
  if (n == 0) return false;
  out = pts[0];
  for (int i = 1; i < n; ++i)
    if (Dist(pts[i], z) < Dist(out, z)) out = pts[i];
  return true;
}
// With x to the right and y upwards a positive angle turns counter-clockwise: (1,0) about the
// origin by 90 goes to (0,1).
Xy Turn(Xy p, Xy about, double degrees) {
  const double a = degrees * kDegree, c = std::cos(a), s = std::sin(a);
  const double dx = p.x - about.x, dy = p.y - about.y;
  return {about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}
// The horizontal (DSH, PLH) or vertical (DSV, PLV) direction.
Xy Axis(bool horizontal) { return horizontal ? Xy{kLineLength, 0} : Xy{0, kLineLength}; }

int16_t Result(Xy p) {
  if (!RulePopFrame()) return 1;
  return RuleResultPush(p.x, p.y);
}

// Argument codes: tens 1 a point slot, 2 a number slot; units the slot.
struct PointSignature {
  int16_t count;
  int8_t codes[6];
};
// Indexed directly by function number, hence the five empty rows before DSH. The rows must stay in
// step with kPoint and PointFunction.
constexpr PointSignature kSignatures[30] = {
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {0, {}},
    {3, {11, 12, 21}},              // DSH
    {3, {11, 12, 21}},              // DSV
    {4, {11, 13, 12, 21}},          // DSE
    {2, {11, 12}},                  // PLH
    {2, {11, 12}},                  // PLV
    {4, {11, 12, 13, 14}},          // PLE
    {4, {11, 12, 13, 21}},          // PMV
    {4, {11, 12, 13, 21}},          // PHI
    {5, {11, 12, 21, 13, 22}},      // INT
    {4, {11, 12, 13, 21}},          // VEC
    {4, {11, 12, 13, 21}},          // PER
    {5, {11, 12, 13, 14, 15}},      // PRO
    {3, {11, 12, 21}},              // ROT
    {5, {11, 12, 13, 14, 21}},      // AIJ
    {5, {11, 12, 13, 14, 21}},      // AIR
    {6, {11, 12, 13, 21, 22, 23}},  // WDT
    {3, {11, 12, 13}},              // ONC
    {5, {11, 12, 21, 13, 22}},      // PCC
    {3, {11, 12, 21}},              // NAE
    {4, {11, 12, 13, 14}},          // PTR
    {3, {11, 12, 21}},              // ONPL
    {4, {11, 12, 13, 14}},          // ILL
    {3, {11, 12, 13}},              // ONL
    {3, {11, 12, 21}},              // ELN
    {4, {11, 12, 13, 21}},          // DIR
};

enum PointFunction : int16_t {
  kDsh = 5,
  kDsv,
  kDse,
  kPlh,
  kPlv,
  kPle,
  kPmv,
  kPhi,
  kInt,
  kVec,
  kPer,
  kPro,
  kRot,
  kAij,
  kAir,
  kWdt,
  kOnc,
  kPcc,
  kNae,
  kPtr,
  kOnpl,
  kIll,
  kOnl,
  kEln,
  kDir,
};

// The mark of ONPL that clears the offset marks instead of setting them.
constexpr float kOffsetClear = 999.0f;

}  // namespace

int16_t EasyGradeMathNumber(const char name[4]) { return Match(name, kMath, 10); }
int16_t EasyGradePointNumber(const char name[4]) {
  // Searches the 25 real names and adds the skipped four back, so DSH, found as 1, becomes 5; an
  // unknown name stays 0.
  const int16_t k = Match(name, kPoint + 4, 25);
  return k == 0 ? int16_t{0} : static_cast<int16_t>(k + 4);
}
int16_t EasyGradeInfoNumber(const char name[4]) { return Match(name, kInfo, 16); }

int16_t EasyGradeMathFunction(int16_t number, int16_t count) {
  // SIN to ABS take one argument, MAX and MIN one or more, and ASIN, ACOS and ATAN two, since
  // these work on a ratio of sides.
  if (number <= 5 && count != 1) return 1;
  if ((number == 6 || number == 7) && count < 1) return 1;
  if (number >= 8 && count != 2) return 1;
  double v[50] = {};
  if (count > 50 || !PopNumbers(v, count)) return 1;
  const double a = v[0], b = count > 1 ? v[1] : 0.0;
  switch (number) {
    case 1: return Give(std::sin(a * kDegree));
    case 2: return Give(std::cos(a * kDegree));
    case 3:
      // kDegree is rounded, so the tangent here would come out as a huge but finite number that a
      // test for finite results lets through.
      if (std::fabs(a - 90) < 0.0001 || std::fabs(a - 270) < 0.0001) return 1;
      return Give(std::tan(a * kDegree));
    case 4:
      if (a < 0) return 1;
      return Give(std::sqrt(a));
    case 5: return Give(std::fabs(a));
    case 6:
    case 7: {
      double best = number == 6 ? -99999.0 : 99999.0;
      for (int i = 0; i < count; ++i)
        if (number == 6 ? v[i] > best : v[i] < best) best = v[i];
      return Give(best);
    }
    case 8:
    case 9:
      // The arguments are the side and the hypotenuse, and a ratio beyond 1 has no angle. ASIN of
      // 1 and 2 gives about 30 degrees.
      if (std::fabs(a) > std::fabs(b)) return 1;
      return Give((number == 8 ? std::asin(a / b) : std::acos(a / b)) / kDegree);
    // The angle comes from the side a and the hypotenuse over a and b, so b may be zero while a is
    // not: 1 and 1 give 45, 1 and 0 give 90.
    case 10: return Give(std::asin(a / std::sqrt(a * a + b * b)) / kDegree);
    default: return 1;
  }
}

int16_t EasyGradeInfoFunction(int16_t number, int16_t count) {
  // Argument counts by function number; entry 0 is a filler.
  static constexpr int16_t kCounts[17] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 5, 1, 3, 3, 2, 2};
  if (number < 1 || number > 16 || count != kCounts[number]) return 1;
  if (number == 14) {  // RAT
    double v[3];
    if (!PopNumbers(v, 3) || std::fabs(v[0]) < 0.001) return 1;
    // Rule of three: v[0] is to v[1] as v[2] is to the result, so 2, 3 and 4 give 6. A first value
    // near zero is refused as the divisor.
    return Give(v[1] * v[2] / v[0]);
  }
  if (number == 12) {  // WIN
    double v[1];
    if (!PopNumbers(v, 1)) return 1;
    const double n = std::trunc(v[0]);
    // The number is a 1-based piece index cut to a whole number. Written as a negated range test,
    // it also refuses NaN before the value is used as an index.
    if (!(n >= 1 && n <= static_cast<double>(EasyGradeStateGet().pieces.size()))) return 1;
    EasyGradeBox& f = EasyGradeStateGet().pieces[static_cast<size_t>(n) - 1].frame;
    // Puts the corners of the piece's frame in ascending order. WIN acts through this change and
    // pushes no result.
    f = {std::min(f.x1, f.x2), std::min(f.y1, f.y2), std::max(f.x1, f.x2), std::max(f.y1, f.y2)};
    return RulePopFrame() ? 0 : 1;
  }
  RulePoint p[2];
  const int points = number <= 2 ? 1 : 2;
  if (number == 5 || number == 6 || number == 10 || number == 11 || number == 13)
    return 1;  // outline lengths: no outline path is built yet
  if (!PopPoints(p, points)) return 1;
  // In these names the ending A is the base position of a point and B its current one. With a
  // single argument the second pair reads the same point as the first.
  const Xy aA = Of(p[0].base), aB = Of(p[0].current);
  const Xy bA = Of(p[points - 1].base), bB = Of(p[points - 1].current);
  switch (number) {
    case 1: return Give(aB.x - aA.x);
    case 2: return Give(aB.y - aA.y);
    case 3: return Give(Dist(aA, bA));
    case 4: return Give(Dist(aB, bB));
    case 7: return Give(std::fabs(bB.x - aB.x));
    case 8: return Give(std::fabs(bB.y - aB.y));
    case 9: {
      if (aB.x == bB.x && aB.y == bB.y) return 1;
      double a = std::atan2(bB.y - aB.y, bB.x - aB.x) / kDegree;
      if (a < 0) a += 360;
      // A tiny negative angle can round to exactly 360 when 360 is added, so this second test
      // keeps the result below 360.
      if (a >= 360) a -= 360;
      return Give(a);
    }
    case 15: return Give(aB.x - bB.x);
    case 16: return Give(aB.y - bB.y);
    default: return 1;
  }
}

int16_t EasyGradePointFunction(int16_t number, int16_t count) {
  if (number < kDsh || number > kDir) return 1;
  const PointSignature& sig = kSignatures[number];
  if (count != sig.count) return 1;
  RulePoint pt[6];
  double num[4] = {};
  // Arguments come off the stack last first, so the codes are read from the end too; each operand
  // then lands in its slot whatever the written order.
  for (int i = sig.count - 1; i >= 0; --i) {
    RuleOperand e;
    if (!RulePop(e)) return 1;
    const int code = sig.codes[i];
    if (code / 10 == 1) {
      if (EasyGradePointRef(e, pt[code % 10]) != 0) return 1;
    } else {
      float f = 0;
      if (EasyGradeOperandNumber(e, f) != 0) return 1;
      num[code % 10] = f;
    }
  }
  const Xy pA = Of(pt[1].base), pB = Of(pt[1].current);
  const Xy qA = Of(pt[2].base), qB = Of(pt[2].current);
  const Xy rA = Of(pt[3].base), rB = Of(pt[3].current);
  const Xy sA = Of(pt[4].base), sB = Of(pt[4].current);
  const Xy tA = Of(pt[5].base), tB = Of(pt[5].current);
  Xy found[2], x;
  switch (number) {
    case kDsh:
    case kDsv: {
      // The point slides along the axis through its current place until its distance from q is the
      // base distance plus num[1]. With p at (3,4), q at (0,0) and num[1] = 1 the radius is 6, and
      // of x = 4.47 and -4.47 the nearer is taken.
      const int n = LineCircle(pB, Axis(number == kDsh), qB, Dist(pA, qA) + num[1], found);
      if (!Nearest(found, n, pB, x)) return 1;
      return Result(x);
    }
    case kPlh:
    case kPlv: {
      const Xy u{qA.x - pA.x, qA.y - pA.y};
      const double l = std::hypot(u.x, u.y);
      if (!(l > 0)) return 1;
      // Keeps the base slope of p to q: a line with that slope through the current q is cut with
      // the axis through the current p. For base points (0,0) and (10,10), with q now at (12,10),
      // PLH moves p to (2,0). A base line parallel to the axis fails.
      if (!LineLine(qB, {u.x / l * kLineLength, u.y / l * kLineLength}, pB, Axis(number == kPlh),
                    x))
        return 1;
      return Result(x);
    }
    case kVec:
    case kDir: {
      const double l = Dist(qB, rB);
      if (l < 0.0001) return 1;
      return Result({pB.x + num[1] * (rB.x - qB.x) / l, pB.y + num[1] * (rB.y - qB.y) / l});
    }
    case kPer: {
      // The direction is taken from the base positions, not the current ones. For q (0,0) and r
      // (10,0) it points to negative y, so p at (5,5) with num[1] = 2 goes to (5,3).
      const Xy turned = Turn(rA, qA, -90);
      const double l = Dist(qA, turned);
      if (l < 0.0001) return 1;
      return Result({pB.x + num[1] * (turned.x - qA.x) / l, pB.y + num[1] * (turned.y - qA.y) / l});
    }
    case kPro: {
      // x keeps its base proportion between q and r, and y between s and t. With base x of 0 and
      // 10, now 0 and 12, a point at 5 goes to 6. When the base pair hardly differs in that
      // coordinate, the other one supplies the proportion; failing both, the values set here
      // stand.
      double rx = qB.x, ry = sB.y;
      if (const double d = rA.x - qA.x; std::fabs(d) > 0.01)
        rx = qB.x + (pA.x - qA.x) * (rB.x - qB.x) / d;
      else if (const double e = rA.y - qA.y; std::fabs(e) > 0.01)
        rx = qB.x + (pA.y - qA.y) * (rB.x - qB.x) / e;
      if (const double d = tA.y - sA.y; std::fabs(d) > 0.01)
        ry = sB.y + (pA.y - sA.y) * (tB.y - sB.y) / d;
      else if (const double e = tA.x - sA.x; std::fabs(e) > 0.01)
        ry = sB.y + (pA.x - sA.x) * (tB.y - sB.y) / e;
      return Result({rx, ry});
    }
    case kRot: return Result(Turn(pB, qB, num[1]));
    case kWdt: {
      const double base = Dist(qA, rA);
      if (base < 0.0001) return 1;  // q on r: no base line to measure from
      const Xy u{(rA.x - qA.x) / base, (rA.y - qA.y) / base};
      // h is the signed distance of p from the base line and t its place along it, from q. For q
      // (0,0), r (10,0) and p (4,3), h is 3 and t is 4.
      double h = (pA.x - qA.x) * -u.y + (pA.y - qA.y) * u.x;
      double t = (pA.x - qA.x) * u.x + (pA.y - qA.y) * u.y;
      if (std::fabs(h) < 0.001) {
        EasyGradeMessageBox("exfcru1", 1, 2,
                            platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return 1;
      }
      const double current = Dist(qB, rB);
      if (!(current > 0)) return 1;
      const Xy v{(rB.x - qB.x) / current, (rB.y - qB.y) / current};
      // Mode 1 keeps the length along the line and adds num[1]; otherwise t is scaled with the
      // line, so 4 on a line grown from 10 to 20 becomes 8.
      if (static_cast<long>(num[3]) == 1)
        t += num[1];
      else
        t = t * current / base;
      const Xy foot{qB.x + t * v.x, qB.y + t * v.y};
      // The new width is first laid off along the line beyond the foot, then turned about the foot
      // to the side p had. With t = 8, h = 3 and num[2] = 1 the foot is (8,0) and the result
      // (8,4).
      const double w = t + std::fabs(h) + num[2];
      return Result(Turn({qB.x + w * v.x, qB.y + w * v.y}, foot, h > 0 ? 90 : -90));
    }
    case kPcc: {
      // Keeps the base distances to q and r, each changed by its number, and takes the crossing
      // nearer to the base position of p.
      const int n = CircleCircle(qB, Dist(pA, qA) + num[1], rB, Dist(pA, rA) + num[2], found);
      if (!Nearest(found, n, pA, x)) return 1;
      return Result(x);
    }
    case kPtr: {
      // Swings p about q at their current distance until it meets the line through r and s; the
      // choice between the crossings goes by the base position of p.
      const int n = LineCircle(rB, {sB.x - rB.x, sB.y - rB.y}, qB, Dist(pB, qB), found);
      if (!Nearest(found, n, pA, x)) return 1;
      return Result(x);
    }
    case kOnc:
    case kOnpl: {
      EasyGradePointArgs links;
      // The two ends of the link are points 2 and 3 for ONC, whose first point is the mark, but 1
      // and 2 for ONPL.
      links.number[0] = static_cast<int16_t>(pt[number == kOnc ? 2 : 1].number);
      links.number[1] = static_cast<int16_t>(pt[number == kOnc ? 3 : 2].number);
      if (number == kOnpl && static_cast<float>(num[1]) != kOffsetClear)
        return 1;  // offsets need the outline path, not built yet
      if (EasyGradePointSet(kPointLinksBetween, links) != 0) return 1;
      EasyGradeState& s = EasyGradeStateGet();
      for (int16_t k : links.indices) {
        if (number == kOnc) {
          EasyGradePointArgs mark;
          mark.index = k;
          mark.number[0] = static_cast<int16_t>(pt[1].number);
          if (EasyGradePointSet(kPointLinkMark, mark) != 0) return 1;
        } else {
          // Link indices count from 1. The width table may be shorter than the marks, so it is
          // checked before its entry is cleared.
          s.linkMarks[static_cast<size_t>(k - 1)][1] = 0;
          s.linkMarks[static_cast<size_t>(k - 1)][2] = 0;
          if (static_cast<size_t>(k) <= s.linkWidths.size())
            s.linkWidths[static_cast<size_t>(k - 1)] = 0;
        }
      }
      // ONC and ONPL work on the link tables, so the frame is removed and no point is pushed.
      return RulePopFrame() ? 0 : 1;
    }
    default: return 1;  // the functions along outlines: no outline path is built yet
  }
}

}  // namespace easyorder
