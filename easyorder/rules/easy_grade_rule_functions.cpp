// The functions of the rule language: the mathematical ones, the
// information functions that measure points, and the point functions that
// compute where a point goes. Every result that is not finite fails the
// call.
#include <cmath>
#include <cstring>

#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_work.h"
#include "geometry/curves/curve.h"
#include "easyorder/rules/easy_grade_rules_internal.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "platform/ui/dialogs.h"

namespace easyorder {

namespace {

// Multiplying by this turns degrees into radians, dividing turns radians into degrees. Rule lines
// give and receive angles in degrees.
constexpr double kDegree = 0.017453292;
constexpr double kLineLength = 10.0;  // the lines made through a point

// The geometry is worked out in double. F narrows a point to float where it goes back to the
// outline functions or the point table.
struct Xy {
  double x = 0, y = 0;
};
Xy Of(geometry::PointF p) { return {p.x, p.y}; }
double Dist(Xy a, Xy b) { return std::hypot(a.x - b.x, a.y - b.y); }
// The angle of the way from one point to the other, in degrees from -180 to 180. It is not folded
// to 0 to 360 as ANG does for its result.
double Direction(Xy from, Xy to) { return std::atan2(to.y - from.y, to.x - from.x) / kDegree; }

// Names are four characters filled with blanks and have no closing 0, so "X" is compared as "X"
// and three blanks. The result is the place in the table counted from 1, and 0 means not found.
int16_t Match(const char name[4], const char* const* table, int count) {
  for (int i = 0; i < count; ++i) {
    char padded[4] = {' ', ' ', ' ', ' '};
    std::memcpy(padded, table[i], std::strlen(table[i]));
    if (std::memcmp(padded, name, 4) == 0) return static_cast<int16_t>(i + 1);
  }
  return 0;
}

const char* const kMath[] = {"SIN", "COS", "TAN",  "SQRT", "ABS",
                             "MAX", "MIN", "ASIN", "ACOS", "ATAN"};
// The place in this table plus one is the function number, so DSH at index 4 is number 5. The
// order must stay in step with PointFunction and kSignatures.
const char* const kPoint[] = {"",    "",    "",    "",    "DSH",  "DSV", "DSE", "PLH", "PLV", "PLE",
                              "PMV", "PHI", "INT", "VEC", "PER",  "PRO", "ROT", "AIJ", "AIR", "WDT",
                              "ONC", "PCC", "NAE", "PTR", "ONPL", "ILL", "ONL", "ELN", "DIR"};
// The place counted from 1 is the number that EasyGradeInfoFunction tests, so moving an entry
// changes which function a name runs.
const char* const kInfo[] = {"X",   "Y",   "DIS", "GDIS", "LEN", "GLEN", "XDS",  "YDS",
                             "ANG", "LNP", "ISE", "WIN",  "NAG", "RAT",  "SXDS", "SYDS"};

// Pops count numbers into v (first written first); false when one is no
// number.
bool PopNumbers(RuleLine& line, double* v, int count) {
  // The last argument written is the first to come off, so v is filled from its end.
  for (int i = count - 1; i >= 0; --i) {
    RuleOperand e;
    float f = 0;
    if (!RulePop(line, e) || EasyGradeOperandNumber(e, f) != 0) return false;
    v[i] = f;
  }
  return true;
}
// Works as PopNumbers does, but resolves each operand to a point with its base and its current
// position.
bool PopPoints(RuleLine& line, RulePoint* p, int count) {
  for (int i = count - 1; i >= 0; --i) {
    RuleOperand e;
    if (!RulePop(line, e) || EasyGradePointRef(line, e, p[i]) != 0) return false;
  }
  return true;
}
// The frame of the call is removed before its value is pushed, so the arguments must already have
// been popped.
int16_t Give(RuleLine& line, double v) {
  return RulePopFrame(line) && RulePushNumber(line, v) ? 0 : 1;
}

// The points where the line through a with direction u meets the circle
// about c with radius r; how many (0 to 2).
int LineCircle(Xy a, Xy u, Xy c, double r, Xy out[2]) {
  const double uu = u.x * u.x + u.y * u.y;
  if (!(uu > 0)) return 0;
  const double fx = a.x - c.x, fy = a.y - c.y;
  // Putting a + t·u into the circle gives uu·t² + 2·b·t + k = 0, so u need not have length 1. For
  // a (0, 3), u (10, 0), c (0, 0) and r 5: uu is 100, b 0, k -16, disc 1600 and s 40, which gives
  // (-4, 3) and (4, 3).
  const double b = fx * u.x + fy * u.y, k = fx * fx + fy * fy - r * r;
  const double disc = b * b - uu * k;
  if (disc < 0) return 0;
  const double s = std::sqrt(disc);
  out[0] = {a.x + u.x * (-b - s) / uu, a.y + u.y * (-b - s) / uu};
  out[1] = {a.x + u.x * (-b + s) / uu, a.y + u.y * (-b + s) / uu};
  // A line that just touches the circle gives the same point twice and still counts as two.
  return 2;
}
// Finds the foot m of the common chord on the line of centres, then steps half the chord to each
// side. With both radii 5 and centres (0, 0) and (6, 0), a is 3 and h is 4, so the points are (3,
// -4) and (3, 4).
int CircleCircle(Xy c1, double r1, Xy c2, double r2, Xy out[2]) {
  const double d = Dist(c1, c2);
  // Refuses circles about the same centre, circles too far apart and one circle lying inside the
  // other. The first test also guards the divisions by d.
  if (!(d > 0) || d > r1 + r2 || d < std::fabs(r1 - r2)) return 0;
  const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
  // For circles that just touch, rounding can bring the difference slightly below 0, and its
  // square root would not be a number.
  const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
  const Xy m{c1.x + a * (c2.x - c1.x) / d, c1.y + a * (c2.y - c1.y) / d};
  out[0] = {m.x + h * (c2.y - c1.y) / d, m.y - h * (c2.x - c1.x) / d};
  out[1] = {m.x - h * (c2.y - c1.y) / d, m.y + h * (c2.x - c1.x) / d};
  return 2;
}
// Solves a + t·u = b + w·v by cross products. den is 0 for parallel directions, which have no
// single crossing.
bool LineLine(Xy a, Xy u, Xy b, Xy v, Xy& out) {
  const double den = u.x * v.y - u.y * v.x;
  if (std::fabs(den) < 1e-12) return false;
  const double t = ((b.x - a.x) * v.y - (b.y - a.y) * v.x) / den;
  out = {a.x + t * u.x, a.y + t * u.y};
  return true;
}
// The nearer of the found points to z; false when none.
bool Nearest(const Xy* pts, int n, Xy z, Xy& out) {
  if (n == 0) return false;
  // On equal distances the earlier point stays, since only a strictly nearer one replaces it.
  out = pts[0];
  for (int i = 1; i < n; ++i)
    if (Dist(pts[i], z) < Dist(out, z)) out = pts[i];
  return true;
}
// Positive degrees turn from the x axis towards the y axis: (1, 0) about (0, 0) by 90 becomes (0,
// 1).
Xy Turn(Xy p, Xy about, double degrees) {
  const double a = degrees * kDegree, c = std::cos(a), s = std::sin(a);
  const double dx = p.x - about.x, dy = p.y - about.y;
  return {about.x + dx * c - dy * s, about.y + dx * s + dy * c};
}
// The horizontal (DSH, PLH) or vertical (DSV, PLV) direction.
Xy Axis(bool horizontal) { return horizontal ? Xy{kLineLength, 0} : Xy{0, kLineLength}; }

int16_t Result(RuleLine& line, Xy p) {
  if (!RulePopFrame(line)) return 1;
  return RuleResultPush(line, p.x, p.y);
}

// Argument codes: tens 1 a point slot, 2 a number slot; units the slot.
struct PointSignature {
  int16_t count;
  // The codes stand in the order the rule writes its arguments. DSE's 11, 13, 12, 21 puts the
  // second argument in pt[3], the third in pt[2] and the number in num[1]. Slots count from 1, so
  // index 0 is not used.
  int8_t codes[6];
};
// Indexed by function number; the five empty entries stand for 0 to 4, so that DSH is found at 5.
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

// The values are those EasyGradePointNumber returns, and they also index kSignatures. A new
// function needs its entry at the same place in all three.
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

geometry::PointF F(Xy p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }

// The outline between two point arguments; its status (a result point
// does not resolve).
int16_t OutlineOf(int16_t mode, const RulePoint& a, const RulePoint& b, EasyGradeShape& path) {
  geometry::PointF ends[2];
  if (a.number < 1 || b.number < 1) return kOutlineUnresolved;
  return EasyGradeOutlinePath(mode, static_cast<int16_t>(a.number), static_cast<int16_t>(b.number),
                              path, ends);
}
// Only a found outline (status 0), or also the straight line (status 2).
bool Found(int16_t status) { return status == kOutlineFound; }
bool FoundOrStraight(int16_t status) { return status != kOutlineUnresolved; }

double PartLength(const EasyGradeShape& s, geometry::PointF from, geometry::PointF to) {
  return EasyGradePartLength(s, from, to);
}

// Places a point found by a function (AIJ, AIR, ONPL) in the size being
// run and shows its mark.
bool PlaceFound(int32_t number, Xy at) {
  // Tested before anything is stored, so a failed computation leaves the point where it was.
  if (!std::isfinite(at.x) || !std::isfinite(at.y)) return false;
  EasyGradePointArgs a;
  a.number[0] = static_cast<int16_t>(number);
  a.points[0] = F(at);
  if (EasyGradeWorkPointSet(kWorkPlace, a) != 0) return false;
  EasyGradePointMarkDraw(kMarksMoved, static_cast<int16_t>(number), 1);
  return true;
}

// An outline may begin at either of its two points. When its first point is closer than this to p,
// it is taken to begin at p, and the side of a parallel copy is chosen by that.
constexpr double kOnStart = 0.01;
// AIJ and AIR take the direction of an outline at a spot from a second point this much further
// along it.
constexpr double kAlongStep = 0.5;

}  // namespace

int16_t EasyGradeMathNumber(const char name[4]) { return Match(name, kMath, 10); }
int16_t EasyGradePointNumber(const char name[4]) {
  // The search skips the four empty entries, which would otherwise match a name of four blanks.
  // Adding 4 restores the number: DSH is found as 1 and becomes 5.
  const int16_t k = Match(name, kPoint + 4, 25);
  return k == 0 ? int16_t{0} : static_cast<int16_t>(k + 4);
}
int16_t EasyGradeInfoNumber(const char name[4]) { return Match(name, kInfo, 16); }

// Functions 1 to 5 take one number, MAX and MIN take from 1 to 50, and ASIN, ACOS and ATAN take
// two sides of a triangle instead of a ratio.
int16_t EasyGradeMathFunction(RuleLine& line, int16_t number, int16_t count) {
  if (number <= 5 && count != 1) return 1;
  if ((number == 6 || number == 7) && count < 1) return 1;
  if (number >= 8 && count != 2) return 1;
  double v[50] = {};
  // The count is tested first because PopNumbers would write past the 50 places of v.
  if (count > 50 || !PopNumbers(line, v, count)) return 1;
  const double a = v[0], b = count > 1 ? v[1] : 0.0;
  switch (number) {
    case 1: return Give(line, std::sin(a * kDegree));
    case 2: return Give(line, std::cos(a * kDegree));
    case 3:
      // There is no tangent here, but with the rounded kDegree std::tan would return a huge finite
      // number instead of failing.
      if (std::fabs(a - 90) < 0.0001 || std::fabs(a - 270) < 0.0001) return 1;
      return Give(line, std::tan(a * kDegree));
    case 4:
      if (a < 0) return 1;
      return Give(line, std::sqrt(a));
    case 5: return Give(line, std::fabs(a));
    case 6:
    case 7: {
      // The start values bound the result: MAX gives at least -99999 and MIN at most 99999.
      double best = number == 6 ? -99999.0 : 99999.0;
      for (int i = 0; i < count; ++i)
        if (number == 6 ? v[i] > best : v[i] < best) best = v[i];
      return Give(line, best);
    }
    case 8:
    case 9:
      // The ratio must lie within -1 to 1, so (1, 2) gives 30 for ASIN and (2, 1) fails. Two zeros
      // pass this test, but 0/0 is not finite and fails the call.
      if (std::fabs(a) > std::fabs(b)) return 1;
      return Give(line, (number == 8 ? std::asin(a / b) : std::acos(a / b)) / kDegree);
    // The angle comes from the sine, side over hypotenuse, so b may be 0: (3, 0) gives 90.
    case 10: return Give(line, std::asin(a / std::sqrt(a * a + b * b)) / kDegree);
    default: return 1;
  }
}

// Functions with numbers, outlines or more than two points among their arguments are handled first
// and return. The others share the point block at the end, which takes one or two points and
// measures straight between positions.
int16_t EasyGradeInfoFunction(RuleLine& line, int16_t number, int16_t count) {
  // Indexed by function number, with index 0 unused. ISE, for example, is 11 and takes 5: four
  // points and a number.
  static constexpr int16_t kCounts[17] = {0, 1, 1, 2, 2, 2, 2, 2, 2, 2, 3, 5, 1, 3, 3, 2, 2};
  if (number < 1 || number > 16 || count != kCounts[number]) return 1;
  if (number == 14) {  // RAT
    double v[3];
    if (!PopNumbers(line, v, 3) || std::fabs(v[0]) < 0.001) return 1;
    // Rule of three: (4, 2, 10) gives 2 · 10 / 4 = 5. A first number near 0 was refused above
    // because it divides.
    return Give(line, v[1] * v[2] / v[0]);
  }
  if (number == 12) {  // WIN
    double v[1];
    if (!PopNumbers(line, v, 1)) return 1;
    const double n = std::trunc(v[0]);
    // Piece numbers count from 1. Written as a negated test, it also refuses a value that is not a
    // number.
    if (!(n >= 1 && n <= static_cast<double>(EasyGradeStateGet().pieces.size()))) return 1;
    EasyGradeBox& f = EasyGradeStateGet().pieces[static_cast<size_t>(n) - 1].frame;
    // Puts the corners of the frame in order, so that x1 is not above x2 and y1 not above y2.
    f = {std::min(f.x1, f.x2), std::min(f.y1, f.y2), std::max(f.x1, f.x2), std::max(f.y1, f.y2)};
    // WIN leaves no value behind; only the frame of its call is removed.
    return RulePopFrame(line) ? 0 : 1;
  }
  if (number == 5 || number == 6) {  // LEN, GLEN: the outline from b to a
    RulePoint ab[2];
    EasyGradeShape path;
    if (!PopPoints(line, ab, 2)) return 1;
    if (!Found(OutlineOf(number == 5 ? kOutlineBase : kOutlineCurrent, ab[1], ab[0], path)))
      return 1;
    return Give(line, EasyGradeShapeLength(path));
  }
  if (number == 13) {  // NAG
    RulePoint ab[2];
    double n[1];
    EasyGradeShape path;
    // The number is written last, so it has to be popped before the points.
    if (!PopNumbers(line, n, 1) || !PopPoints(line, ab, 2)) return 1;
    if (!Found(OutlineOf(kOutlineBase, ab[0], ab[1], path))) return 1;
    const double l = EasyGradeShapeLength(path), d = Dist(Of(ab[0].base), Of(ab[1].base));
    if (l < 0.001) return 1;
    // How much the straight distance changes when the outline grows by the number and keeps its
    // proportions. With outline 20, distance 16 and number 5 this is 25 · 16 / 20 - 16 = 4.
    return Give(line, (l + n[0]) * d / l - d);
  }
  if (number == 11) {  // ISE
    RulePoint q[4];
    double n[1];
    EasyGradeShape ab, abNow, cd;
    if (!PopNumbers(line, n, 1) || !PopPoints(line, q, 4)) return 1;
    if (!Found(OutlineOf(kOutlineBase, q[0], q[1], ab)) ||
        !Found(OutlineOf(kOutlineCurrent, q[0], q[1], abNow)) ||
        !Found(OutlineOf(kOutlineBase, q[2], q[3], cd)))
      return 1;
    const double lab = EasyGradeShapeLength(ab), labNow = EasyGradeShapeLength(abNow);
    const double lcd = EasyGradeShapeLength(cd), d = Dist(Of(q[2].base), Of(q[3].base));
    if (lab < 0.001) return 1;
    // Outline cd is to grow by as much as ab has grown, plus the number; the result is the
    // matching change of its straight distance. With d 8, lcd 10, lab 20, labNow 22 and number 0.5
    // it is 8 · 12.5 / 10 - 8 = 2.
    return Give(line, d * (lcd - lab + labNow + n[0]) / lcd - d);  // lcd 0 is not finite: fails
  }
  if (number == 10) {  // LNP
    RulePoint q[3];
    EasyGradeShape path;
    if (!PopPoints(line, q, 3)) return 1;
    geometry::CurveSmoothLevelSet(3);
    if (!Found(OutlineOf(kOutlineCurrent, q[2], q[1], path))) return 1;
    double unused = 0;
    // Drops the first point onto the outline between the other two. The result is the length along
    // the outline from that foot to the second point, not the straight distance.
    const geometry::PointF foot = EasyGradeFoot(path, q[0].current, &unused);
    return Give(line, PartLength(path, foot, q[1].current));
  }
  RulePoint p[2];
  const int points = number <= 2 ? 1 : 2;
  if (!PopPoints(line, p, points)) return 1;
  // In these names a closing A means the base position and a closing B the current one. For X and
  // Y only one point is popped, so bA and bB repeat it.
  const Xy aA = Of(p[0].base), aB = Of(p[0].current);
  const Xy bA = Of(p[points - 1].base), bB = Of(p[points - 1].current);
  switch (number) {
    // X and Y tell how far the point has moved from its base position: base x 10 and current x
    // 12.5 give 2.5.
    case 1: return Give(line, aB.x - aA.x);
    case 2: return Give(line, aB.y - aA.y);
    case 3: return Give(line, Dist(aA, bA));
    case 4: return Give(line, Dist(aB, bB));
    case 7: return Give(line, std::fabs(bB.x - aB.x));
    case 8: return Give(line, std::fabs(bB.y - aB.y));
    case 9: {
      // Equal points have no direction, yet atan2 would quietly return 0 for them.
      if (aB.x == bB.x && aB.y == bB.y) return 1;
      double a = std::atan2(bB.y - aB.y, bB.x - aB.x) / kDegree;
      if (a < 0) a += 360;
      // A tiny negative angle plus 360 can round to exactly 360, which is brought back to 0 so
      // that the result stays below 360.
      if (a >= 360) a -= 360;
      return Give(line, a);
    }
    // SXDS and SYDS keep the sign, first point minus second, where XDS and YDS give the plain
    // size.
    case 15: return Give(line, aB.x - bB.x);
    case 16: return Give(line, aB.y - bB.y);
    default: return 1;
  }
}

// Checks the argument count, sorts the arguments into slots by the signature, and computes the new
// place from base and current positions. Most cases hand it to Result; ONC and ONPL change links
// instead and leave no value.
int16_t EasyGradePointFunction(RuleLine& line, int16_t number, int16_t count) {
  if (number < kDsh || number > kDir) return 1;
  const PointSignature& sig = kSignatures[number];
  if (count != sig.count) return 1;
  RulePoint pt[6];
  double num[4] = {};
  for (int i = sig.count - 1; i >= 0; --i) {
    RuleOperand e;
    if (!RulePop(line, e)) return 1;
    const int code = sig.codes[i];
    if (code / 10 == 1) {
      if (EasyGradePointRef(line, e, pt[code % 10]) != 0) return 1;
    } else {
      float f = 0;
      if (EasyGradeOperandNumber(e, f) != 0) return 1;
      num[code % 10] = f;
    }
  }
  // p, q, r, s and t are point slots 1 to 5, with A for the base and B for the current position. A
  // case may use only the slots its signature fills.
  const Xy pA = Of(pt[1].base), pB = Of(pt[1].current);
  const Xy qA = Of(pt[2].base), qB = Of(pt[2].current);
  const Xy rA = Of(pt[3].base), rB = Of(pt[3].current);
  const Xy sA = Of(pt[4].base), sB = Of(pt[4].current);
  const Xy tA = Of(pt[5].base), tB = Of(pt[5].current);
  Xy found[2], x;
  switch (number) {
    case kDsh:
    case kDsv: {
      // Moves p along its horizontal or vertical until its distance from q is the base distance
      // plus the number. With base distance 5, number 0, q now at (0, 0) and p at (4.2, 3), the
      // crossings are (-4, 3) and (4, 3), and the nearer one, (4, 3), is taken.
      const int n = LineCircle(pB, Axis(number == kDsh), qB, Dist(pA, qA) + num[1], found);
      if (!Nearest(found, n, pB, x)) return 1;
      return Result(line, x);
    }
    case kPlh:
    case kPlv: {
      // Keeps the base slope of the line p to q: a line with that direction through the current q
      // is crossed with the horizontal or vertical through p. It fails when the two are parallel.
      const Xy u{qA.x - pA.x, qA.y - pA.y};
      const double l = std::hypot(u.x, u.y);
      if (!(l > 0)) return 1;
      if (!LineLine(qB, {u.x / l * kLineLength, u.y / l * kLineLength}, pB, Axis(number == kPlh),
                    x))
        return 1;
      return Result(line, x);
    }
    case kVec:
    case kDir: {
      const double l = Dist(qB, rB);
      if (l < 0.0001) return 1;
      // Moves p by the number along the current direction q to r; a negative number goes the other
      // way. With q (0, 0), r (3, 4), p (1, 1) and number 10 the result is (7, 9).
      return Result(line, {pB.x + num[1] * (rB.x - qB.x) / l, pB.y + num[1] * (rB.y - qB.y) / l});
    }
    case kPer: {
      // The direction is taken from the base positions, unlike VEC, and turned by -90 degrees.
      // With q (0, 0), r (10, 0) and number 2, p moves by (0, -2).
      const Xy turned = Turn(rA, qA, -90);
      const double l = Dist(qA, turned);
      if (l < 0.0001) return 1;
      return Result(line,
                    {pB.x + num[1] * (turned.x - qA.x) / l, pB.y + num[1] * (turned.y - qA.y) / l});
    }
    case kPro: {
      // x is carried over in proportion between q and r, y between s and t. With base x of q 0, r
      // 10 and p 4, and r now at 12 while q stays, x becomes 4 · 12 / 10 = 4.8.
      double rx = qB.x, ry = sB.y;
      // When the base span in x is too small to divide by, the span in y gives the proportion;
      // when both are, the current x of q stays.
      if (const double d = rA.x - qA.x; std::fabs(d) > 0.01)
        rx = qB.x + (pA.x - qA.x) * (rB.x - qB.x) / d;
      else if (const double e = rA.y - qA.y; std::fabs(e) > 0.01)
        rx = qB.x + (pA.y - qA.y) * (rB.x - qB.x) / e;
      // The same for y with the axes exchanged: the span in y is tried first, then the one in x.
      if (const double d = tA.y - sA.y; std::fabs(d) > 0.01)
        ry = sB.y + (pA.y - sA.y) * (tB.y - sB.y) / d;
      else if (const double e = tA.x - sA.x; std::fabs(e) > 0.01)
        ry = sB.y + (pA.x - sA.x) * (tB.y - sB.y) / e;
      return Result(line, {rx, ry});
    }
    case kRot: return Result(line, Turn(pB, qB, num[1]));
    case kWdt: {
      const double base = Dist(qA, rA);
      if (base < 0.0001) return 1;  // q on r: no base line to measure from
      const Xy u{(rA.x - qA.x) / base, (rA.y - qA.y) / base};
      // Base position of p seen from the line q to r: h is its distance with the side as sign, t
      // its place along the line from q.
      double h = (pA.x - qA.x) * -u.y + (pA.y - qA.y) * u.x;
      double t = (pA.x - qA.x) * u.x + (pA.y - qA.y) * u.y;
      // A point on the line has no side to be turned to, so the user is told and the call fails.
      if (std::fabs(h) < 0.001) {
        EasyGradeMessageBox("exfcru1", 1, 2,
                            platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
        return 1;
      }
      const double current = Dist(qB, rB);
      if (!(current > 0)) return 1;
      const Xy v{(rB.x - qB.x) / current, (rB.y - qB.y) / current};
      // With a third number of 1 the foot moves by the first number; otherwise it keeps its
      // proportion on the changed line, and the first number has no effect.
      if (static_cast<long>(num[3]) == 1)
        t += num[1];
      else
        t = t * current / base;
      const Xy foot{qB.x + t * v.x, qB.y + t * v.y};
      // The point is laid on the line beyond the foot and then turned a right angle to its old
      // side. With base q (0, 0), r (10, 0), p (4, 3), r now (20, 0), second number 1 and third 0:
      // foot (8, 0), w 12, result (8, 4).
      const double w = t + std::fabs(h) + num[2];
      return Result(line, Turn({qB.x + w * v.x, qB.y + w * v.y}, foot, h > 0 ? 90 : -90));
    }
    case kPcc: {
      // Keeps the base distances of p from q and from r, each changed by its number. The two
      // crossings lie on either side of the line q to r, and the one nearer to the base position
      // of p is taken.
      const int n = CircleCircle(qB, Dist(pA, qA) + num[1], rB, Dist(pA, rA) + num[2], found);
      if (!Nearest(found, n, pA, x)) return 1;
      return Result(line, x);
    }
    case kPtr: {
      // Swings p about q, at its current distance, onto the line through r and s. The base
      // position of p decides between the two crossings.
      const int n = LineCircle(rB, {sB.x - rB.x, sB.y - rB.y}, qB, Dist(pB, qB), found);
      if (!Nearest(found, n, pA, x)) return 1;
      return Result(line, x);
    }
    case kDse: {
      EasyGradeShape path;
      if (!Found(OutlineOf(kOutlineCurrent, pt[1], pt[3], path))) return 1;
      geometry::PointF at;
      // The same distance rule as DSH, but the place is sought on the current outline from p to r
      // instead of a straight axis.
      if (!EasyGradeCircleCrossing(path, F(qB), Dist(pA, qA) + num[1], F(pB), at)) return 1;
      return Result(line, Of(at));
    }
    case kPle: {
      EasyGradeShape path;
      if (!Found(OutlineOf(kOutlineCurrent, pt[3], pt[4], path))) return 1;
      const Xy u{qA.x - pA.x, qA.y - pA.y};
      const double l = std::hypot(u.x, u.y);
      if (!(l > 0)) return 1;
      // The guide passes through the current q with the base direction of p to q, as in PLH, and
      // is crossed with the current outline between r and s.
      const EasyGradeShape guide{
          kShapeLine, {F(qB), F({qB.x + u.x / l * kLineLength, qB.y + u.y / l * kLineLength})}, {}};
      geometry::PointF at;
      if (!EasyGradeCrossing(guide, path, F(pB), at)) return 1;
      return Result(line, Of(at));
    }
    case kInt: {
      EasyGradeShape first, second;
      if (!FoundOrStraight(OutlineOf(kOutlineBase, pt[1], pt[2], first))) return 1;
      if (!Found(OutlineOf(kOutlineBase, pt[1], pt[3], second))) return 1;
      const bool firstAtP = Dist(Of(first.points.front()), pA) < kOnStart;
      const bool secondAtP = Dist(Of(second.points.front()), pA) < kOnStart;
      // Both base outlines are offset by their numbers and the copies crossed. The side number
      // changes with the end at which a path begins, and the second outline takes the opposite
      // number to the first.
      const EasyGradeShape a = EasyGradeParallel(first, num[1], firstAtP ? 1 : 2);
      const EasyGradeShape b = EasyGradeParallel(second, num[2], secondAtP ? 2 : 1);
      geometry::PointF at;
      if (!EasyGradeCrossing(a, b, F(pB), at)) return 1;
      return Result(line, Of(at));
    }
    case kPmv:
    case kPhi: {
      EasyGradeShape base, now;
      if (!Found(OutlineOf(kOutlineBase, pt[2], pt[3], base))) return 1;
      if (!Found(OutlineOf(kOutlineCurrent, pt[2], pt[3], now))) return 1;
      double unused = 0;
      const geometry::PointF fp = EasyGradeFoot(base, F(pA), &unused);
      const geometry::PointF fq = EasyGradeFoot(base, F(qA), &unused);
      const double lp = PartLength(base, fp, fq);
      double along = lp + num[1];
      if (number == kPhi) {
        const double lb = EasyGradeShapeLength(base);
        if (lb < 0.001) return 1;
        // PMV keeps the base length between the feet of p and q, while PHI scales it with the
        // outline. With lp 6, base length 20, current length 24 and number 1, PMV lays off 7 and
        // PHI 6 · 1.2 + 1 = 8.2.
        along = lp * (EasyGradeShapeLength(now) / lb) + num[1];
      }
      return Result(line, Of(EasyGradePointAlong(now, along, F(qB))));
    }
    case kAij:
    case kAir: {
      EasyGradeShape pq, rs, now;
      if (!Found(OutlineOf(kOutlineBase, pt[1], pt[2], pq))) return 1;
      if (!Found(OutlineOf(kOutlineBase, pt[3], pt[4], rs))) return 1;
      const geometry::PointF middle =
          EasyGradePointAlong(pq, EasyGradeShapeLength(pq) / 2, pq.points.front());
      geometry::PointF cross;
      if (!EasyGradeCrossing(pq, rs, middle, cross)) return 1;
      const Xy X = Of(cross);
      // Three things are kept from the base: how far the crossing lies from r along the outline,
      // how far p and q lie from the crossing, and the angle between line p to q and the outline
      // there.
      const double lr = PartLength(rs, cross, F(rA));
      const double along = Direction(X, Of(EasyGradePointAlong(rs, lr + kAlongStep, F(rA))));
      const double dp = Dist(X, pA), dq = Dist(X, qA);
      // The 180 is taken off because p lies backwards from the crossing. With p to q at 90 and the
      // outline at 0, turn is -90: p goes to -90 and q, turned by 180 more, to 90 from the new
      // outline direction.
      const double turn = Direction(pA, qA) - along - 180;
      if (!FoundOrStraight(OutlineOf(kOutlineCurrent, pt[3], pt[4], now))) return 1;
      double s0 = lr + num[1];
      if (number == kAir) {
        const double lb = EasyGradeShapeLength(rs);
        if (!(lb > 0)) return 1;
        // AIR moves the crossing in proportion to the change of the outline's length, where AIJ
        // keeps its length from r.
        s0 = lr * (EasyGradeShapeLength(now) / lb) + num[1];
      }
      const Xy X1 = Of(EasyGradePointAlong(now, s0, F(rB)));
      const Xy X2 = Of(EasyGradePointAlong(now, s0 + kAlongStep, F(rB)));
      const double l = Dist(X1, X2);
      if (!(l > 0)) return 1;
      const Xy u{(X2.x - X1.x) / l, (X2.y - X1.y) / l};
      const Xy p1 = Turn({X1.x + dp * u.x, X1.y + dp * u.y}, X1, turn);
      const Xy q1 = Turn({X1.x + dq * u.x, X1.y + dq * u.y}, X1, turn + 180);
      // p is tested before q is placed, so that a bad result does not leave q moved alone. q is
      // stored here directly, since the call can return only one point.
      if (!std::isfinite(p1.x) || !std::isfinite(p1.y)) return 1;
      if (!PlaceFound(pt[2].number, q1)) return 1;
      return Result(line, p1);
    }
    case kNae: {
      EasyGradeShape path;
      const int16_t status = OutlineOf(kOutlineCurrent, pt[1], pt[2], path);
      if (path.points.empty() || !Found(status)) return 1;
      const double l = EasyGradeShapeLength(path), d = Dist(pB, qB);
      if (l <= 0.0001) return 1;
      // The radius about q is the current straight distance, scaled as the outline grows by the
      // number: outline 20, distance 16 and number 5 give 20.
      geometry::PointF at;
      // A circle that misses the outline fails the call.
      if (!EasyGradeCircleCrossing(path, F(qB), (l + num[1]) * d / l, F(pB), at)) return 1;
      return Result(line, Of(at));
    }
    case kIll: {
      EasyGradeShape a, b;
      if (!FoundOrStraight(OutlineOf(kOutlineCurrent, pt[1], pt[2], a))) return 1;
      if (!FoundOrStraight(OutlineOf(kOutlineCurrent, pt[3], pt[4], b))) return 1;
      // Two outlines may cross more than once. The reference point handed to the search is the
      // mean of the middles of p to q and r to s.
      const Xy near{((pB.x + qB.x) / 2 + (rB.x + sB.x) / 2) / 2,
                    ((pB.y + qB.y) / 2 + (rB.y + sB.y) / 2) / 2};
      geometry::PointF at;
      if (!EasyGradeCrossing(a, b, F(near), at)) return 1;
      return Result(line, Of(at));
    }
    case kOnl: {
      EasyGradeShape path;
      if (!FoundOrStraight(OutlineOf(kOutlineCurrent, pt[2], pt[3], path))) return 1;
      if (path.points.empty()) return 1;
      double unused = 0;
      return Result(line, Of(EasyGradeFoot(path, F(pB), &unused)));
    }
    case kEln: {
      EasyGradeShape path;
      if (!Found(OutlineOf(kOutlineCurrent, pt[1], pt[2], path))) return 1;
      // Goes the given length along the current outline, starting from p.
      return Result(line, Of(EasyGradePointAlong(path, num[1], F(pB))));
    }
    case kOnc:
    case kOnpl: {
      EasyGradePointArgs links;
      // ONC is written with the point to mark first and the two ends of the links after it, while
      // ONPL starts with the ends themselves.
      links.number[0] = static_cast<int16_t>(pt[number == kOnc ? 2 : 1].number);
      links.number[1] = static_cast<int16_t>(pt[number == kOnc ? 3 : 2].number);
      const bool offset = number == kOnpl && static_cast<float>(num[1]) != kOffsetClear;
      int16_t side = 0;
      if (offset) {
        EasyGradeShape path;
        if (!FoundOrStraight(OutlineOf(kOutlineBase, pt[1], pt[2], path))) return 1;
        // Side 1 means that the path begins at p, side 2 that it begins at q. The same number goes
        // to the parallel copy, to the choice of its ends below and into the link marks.
        side = Dist(Of(path.points.front()), pA) < kOnStart ? 1 : 2;
        const EasyGradeShape copy = EasyGradeParallel(path, num[1], side);
        if (copy.points.empty()) return 1;
        const Xy first = Of(copy.points.front()), last = Of(copy.points.back());
        PlaceFound(pt[1].number, side == 1 ? first : last);
        if (!PlaceFound(pt[2].number, side == 1 ? last : first)) return 1;
      }
      if (EasyGradePointSet(kPointLinksBetween, links) != 0) return 1;
      EasyGradeState& s = EasyGradeStateGet();
      // The link indices count from 1, hence the k - 1 below.
      for (int16_t k : links.indices) {
        if (number == kOnc) {
          EasyGradePointArgs mark;
          mark.index = k;
          mark.number[0] = static_cast<int16_t>(pt[1].number);
          if (EasyGradePointSet(kPointLinkMark, mark) != 0) return 1;
        } else {
          // The widths run parallel to the marks but may be shorter, so they are grown before
          // being indexed.
          if (s.linkWidths.size() < s.linkMarks.size()) s.linkWidths.resize(s.linkMarks.size());
          // Clearing with 999 passes here too and sets flag, side and width to 0.
          s.linkMarks[static_cast<size_t>(k - 1)][1] = offset ? 1 : 0;
          s.linkMarks[static_cast<size_t>(k - 1)][2] = side;
          s.linkWidths[static_cast<size_t>(k - 1)] = offset ? static_cast<float>(num[1]) : 0.0f;
        }
      }
      // As with WIN, no value is pushed; the effect is in the links and, for an offset, in the
      // moved points.
      return RulePopFrame(line) ? 0 : 1;
    }
    default: return 1;
  }
}

}  // namespace easyorder
