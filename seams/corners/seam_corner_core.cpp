// Corner codes 13 to 20, 22 and 23, the cut-off corner of code 17, and the
// three curve makers of the corner core.
#include <algorithm>
#include <cmath>

#include "geometry/outlines/chain.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_offsets.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_cutoff.h"
#include "seams/corners/seam_corner_internal.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_record.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace seams {

namespace corner {

using geometry::PointF;

namespace {

// The crossing of the two seam lines near X0, or without a reference point
// within 30.0 of X0.
store::ValueHandle SeamCrossing(Joint& j) {
  store::ValueHandle v = Cross(j.s1, j.s2, j.x0);
  if (!IsPoint(v)) v = CrossFree(j.s1, j.s2, j.x0, kFarCrossing);
  return v;
}

// The crossing near q, or else anywhere.
store::ValueHandle CrossOrFree(store::ValueHandle a, store::ValueHandle b, store::ValueHandle q) {
  store::ValueHandle v = Cross(a, b, q);
  if (!IsPoint(v)) v = CrossFree(a, b, q, 0.0f);
  return v;
}

// Cuts both seam lines where the cut line c crosses them near a1 and a2
// and makes c the part between; kStopped when either crossing is missing.
CutOffResult CutAlong(Joint& j, store::ValueHandle& c, store::ValueHandle near1,
                      store::ValueHandle near2) {
  const store::ValueHandle a1 = Cross(j.s1, c, near1);
  const store::ValueHandle a2 = Cross(j.s2, c, near2);
  // Both crossings are tested before either line is cut, so kStopped leaves the seam lines as they
  // came.
  if (!IsPoint(a1) || !IsPoint(a2)) {
    c = store::ValueEmpty();
    return CutOffResult::kStopped;
  }
  c = Line(a1, a2);
  j.CutS1(a1);
  j.CutS2(a2);
  return CutOffResult::kBuilt;
}

}  // namespace

// Builds the cut-off corner in one of four modes for two callers, told apart by core. With core
// set, an unknown mode counts as mode 1; without it such a mode builds nothing. z is the signed
// distance of the cut, and what it is measured from depends on the mode. Missing crossings give
// kStopped in modes 2 and 3 and kFailed in mode 4, which SeamCornerCompute both turns into 1.
CutOffResult CutOffCorner(Joint& j, store::ValueHandle& c, float z, int16_t mode, bool core) {
  if (core && (mode < 1 || mode > 4)) mode = 1;
  switch (mode) {
    case 1: {
      const store::ValueHandle v = SeamCrossing(j);
      if (!IsPoint(v)) return CutOffResult::kStopped;
      const store::ValueHandle diagonal = Line(j.x0, v);
      // A positive or nearly zero z counts from X0 towards the crossing, a negative one from the
      // crossing back. On a diagonal 2.0 long, z = 0.5 puts the cut 0.5 from X0 and z = -0.5 puts
      // it 1.5 from X0.
      const store::ValueHandle t = z > 0.0f || std::fabs(z) < 0.001f
                                       ? Along(diagonal, std::fabs(z), j.x0)
                                       : Along(diagonal, std::fabs(z), v);
      c = SquareLine(diagonal, t, 20.0f);
      store::ValueHandle a1 = Cross(j.s1, c, j.x0);
      store::ValueHandle a2 = Cross(j.s2, c, j.x0);
      // A cut that misses a seam line falls back to the plain crossing: both lines run to v, there
      // is no corner line, and the result still counts as built.
      if (!IsPoint(a1) || !IsPoint(a2)) {
        c = store::ValueEmpty();
        a1 = a2 = v;
      } else {
        c = Line(a1, a2);
      }
      j.CutS1(a1);
      j.CutS2(a2);
      return CutOffResult::kBuilt;
    }
    case 2: {
      const store::ValueHandle a1 = CrossOrFree(j.s1, j.e2, j.x0);
      const store::ValueHandle a2 = CrossOrFree(j.s2, j.e1, j.x0);
      if (!IsPoint(a1) || !IsPoint(a2)) return CutOffResult::kStopped;
      // The line through both crossings moves away from X0 for a positive z. That shifts where it
      // meets the seam lines, so CutAlong looks for the crossings again near the old ones.
      c = OffsetToward(Line(a1, a2), -z, j.x0);
      return CutAlong(j, c, a1, a2);
    }
    case 3: {
      // The cut starts as the square line through the reference edge's end; a positive z then
      // moves it away from the edge's middle, past the corner.
      const store::ValueHandle q = SquarePoint(j.Ref(), j.x0, 1.0f, j.d);
      c = OffsetToward(Line(j.x0, q), -z, geometry::ElementMidPoint(j.Ref()));
      const store::ValueHandle a1 = Cross(j.s1, c, j.x0);
      const store::ValueHandle a2 = Cross(j.s2, c, j.x0);
      if (!IsPoint(a1) || !IsPoint(a2)) {
        c = store::ValueEmpty();
        return CutOffResult::kStopped;
      }
      return CutAlong(j, c, a1, a2);
    }
    case 4: {
      const store::ValueHandle v = SeamCrossing(j);
      // A distance under 0.01 would give no usable cut, so it fails here, before either line has
      // been changed.
      if (!IsPoint(v) || std::fabs(z) < 0.01f) return CutOffResult::kFailed;
      // The uncut lines are kept because without core the distances below are measured along them,
      // and with core along the lines already cut to v.
      const store::ValueHandle in1 = j.s1, in2 = j.s2;
      j.CutS1(v);
      j.CutS2(v);
      const float offset = Distance(j.x0, v);
      // When the crossing practically lies on X0, the lines stay cut to it without a corner line.
      // At exactly 0.01 core goes on and the other caller stops.
      if (core ? offset < 0.01f : offset <= 0.01f) return CutOffResult::kBuilt;
      // Both cut points lie |z| from v, so the sign of z has no effect. For straight lines meeting
      // at a right angle, z = 3 gives a corner line about 4.24 long.
      const store::ValueHandle w = Along(core ? j.s1 : in1, std::fabs(z), v);
      const store::ValueHandle a = Along(core ? j.s2 : in2, std::fabs(z), v);
      if (!IsPoint(w) || !IsPoint(a)) return CutOffResult::kBuilt;
      c = Line(w, a);
      j.CutS1(w);
      j.CutS2(a);
      return CutOffResult::kBuilt;
    }
    default: return CutOffResult::kBuilt;
  }
}

}  // namespace corner

namespace {

using corner::Along;
using corner::Cross;
using corner::Distance;
using corner::IsPoint;
using corner::Joint;
using corner::Line;
using geometry::PointF;

// These two values are also what SeamCornerCompute returns to its caller.
constexpr int16_t kDone = 0;
constexpr int16_t kMissing = 1;

// The inner line of the reference edge: its offset by w away from K.
store::ValueHandle InnerLine(Joint& j, float w) {
  return corner::OffsetToward(j.Ref(), -w, geometry::ElementMidPoint(j.K()));
}

// The line from y square to the reference edge, 10.0 long towards K's middle.
store::ValueHandle SquareTowardK(Joint& j, store::ValueHandle y) {
  return Line(y, corner::SquarePoint(j.Ref(), y, 10.0f, geometry::ElementMidPoint(j.K())));
}

// K's end at the corner and its far end (D for side 0, H for side 1).
store::ValueHandle FarEnd(const Joint& j) { return j.side == 1 ? j.h : j.d; }

// K cut to `length` measured from its far end.
void CutKToLength(Joint& j, float length) {
  const store::ValueHandle z = Along(j.K(), length, FarEnd(j));
  j.CutK(z);
}

// Codes 14 and 15 after K's length is set: the fold chord at X0, M cut at
// its crossing R2 and mirrored over the chord up to K (crossing A2).
// kMissing when R2 or A2 is missing.
int16_t FoldedCopy(Joint& j, store::ValueHandle& c, store::ValueHandle& r2,
                   store::ValueHandle& a2) {
  // A piece of the reference edge only 0.1 long gives the edge's direction at the corner, so a
  // curved edge is folded along its local direction.
  const store::ValueHandle chord = Line(j.x0, Along(j.Ref(), 0.1f, j.x0));
  r2 = Cross(j.M(), chord, j.x0);
  if (!IsPoint(r2)) return kMissing;
  // M is cut before it is mirrored so that the copy starts at R2. R2 lies on the chord and keeps
  // its place in the mirroring, which joins the copy to M. If A2 is missing afterwards, M stays
  // cut.
  j.CutM(r2);
  c = corner::Mirrored(j.M(), chord);
  a2 = Cross(c, j.K(), j.p);
  if (!IsPoint(a2)) {
    c = store::ValueEmpty();
    return kMissing;
  }
  SeamEdgePartBetween(c, r2, a2);
  return kDone;
}

// C fitted so that its ends (r2, a2) become (r2, K's new corner end).
void FitToK(Joint& j, store::ValueHandle& c, store::ValueHandle r2, store::ValueHandle a2) {
  // Measuring K's full length from its far end gives its corner end, wherever CutKToLength has put
  // it.
  const store::ValueHandle corner = Along(j.K(), geometry::ValueLength(j.K()), FarEnd(j));
  const store::ValueHandle fitted = corner::FitEnds(c, r2, a2, r2, corner);
  // If the fit yields nothing, the mirrored line stays as it was.
  if (!store::ValueIsEmpty(fitted)) c = fitted;
}

// Mirrors M over a chord of the reference edge and cuts the copy and K where they meet. Unlike
// FoldedCopy, the chord's reach comes from p12, and K ends at the crossing instead of getting a
// set length.
int16_t ChordMirror(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  float r = par.p12;
  // Without a usable reach the chord spans the whole reference edge.
  if (r <= 0.001f) r = geometry::ValueLength(j.Ref());
  const store::ValueHandle chord = Line(j.x0, Along(j.Ref(), r, j.x0));
  const store::ValueHandle rr = Cross(j.M(), chord, j.x0);
  if (!IsPoint(rr)) return kMissing;
  j.CutM(rr);
  c = corner::Mirrored(j.M(), chord);
  const store::ValueHandle o = Cross(c, j.K(), j.p);
  if (!IsPoint(o)) {
    c = store::ValueEmpty();
    return kMissing;
  }
  SeamEdgePartBetween(c, rr, o);
  j.CutK(o);
  return kDone;
}

// Makes the seam line and the inner line equally long between the corner and a square line through
// the middle of the reference edge. The inner line is measured from that square line to M, and K
// is then shortened or lengthened to match.
int16_t HemBalanced(Joint& j, store::ValueHandle& c, float w) {
  const store::ValueHandle y = geometry::ElementMidPoint(j.Ref());
  const store::ValueHandle n = SquareTowardK(j, y);
  store::ValueHandle inner = InnerLine(j, w);
  const store::ValueHandle r = Cross(inner, n, y);
  const store::ValueHandle o = Cross(j.K(), n, y);
  const store::ValueHandle a = Cross(inner, j.M(), j.x0);
  // The three crossings are tested before FoldedCopy, which is the first step to cut a seam line.
  if (!IsPoint(r) || !IsPoint(o) || !IsPoint(a)) return kMissing;
  SeamEdgePartBetween(inner, r, a);
  const float l1 = geometry::ValueLength(inner);
  store::ValueHandle r2, a2;
  if (FoldedCopy(j, c, r2, a2) != kDone) return kMissing;
  // The length of K from its end nearer A2 to O.
  store::ValueHandle part = j.K();
  // A distance of 0 from A2 gives K's end on that side, so the part runs from the corner end to O.
  SeamEdgePartBetween(part, Along(j.K(), 0.0f, a2), o);
  const float l2 = geometry::ValueLength(part);
  // K keeps its stretch from the far end to O and gets l1 from there to the corner. With K 20
  // long, l2 = 11 and l1 = 9, the new length is 9 + 20 - 11 = 18.
  CutKToLength(j, l1 + geometry::ValueLength(j.K()) - l2);
  FitToK(j, c, r2, a2);
  return kDone;
}

// Gives K the full length of the inner line up to M, with no square line in between, and then
// folds M as HemBalanced does.
int16_t HemInner(Joint& j, store::ValueHandle& c, float w) {
  store::ValueHandle inner = InnerLine(j, w);
  const store::ValueHandle o = Cross(j.M(), inner, j.x0);
  if (!IsPoint(o)) return kMissing;
  // Measuring the whole length from O's side gives the inner line's other end, so only the stretch
  // beyond M is dropped.
  SeamEdgePartBetween(inner, Along(inner, geometry::ValueLength(inner), o), o);
  const float l = geometry::ValueLength(inner);
  store::ValueHandle r2, a2;
  // FoldedCopy must run before K is cut, because it looks for A2 on K at its old length.
  if (FoldedCopy(j, c, r2, a2) != kDone) return kMissing;
  CutKToLength(j, l);
  FitToK(j, c, r2, a2);
  return kDone;
}

// Goes from the point where M meets the inner line square across to K. Both crossings are known
// before the first cut, so a failure leaves the lines untouched.
int16_t FoldSquare(Joint& j, store::ValueHandle& c, float w) {
  const store::ValueHandle inner = InnerLine(j, w);
  const store::ValueHandle r = Cross(j.M(), inner, j.x0);
  if (!IsPoint(r)) return kMissing;
  const store::ValueHandle n = SquareTowardK(j, r);
  const store::ValueHandle o = Cross(n, j.K(), j.x0);
  if (!IsPoint(o)) return kMissing;
  c = Line(r, o);
  j.CutK(o);
  j.CutM(r);
  return kDone;
}

// A curved corner c from its touching point r on S1 to o on S2: both seam
// lines cut there; kMissing (and no corner) when the curve was not made.
int16_t CurveCut(Joint& j, store::ValueHandle& c, store::ValueHandle r, store::ValueHandle o) {
  // On failure the seam lines keep what the caller did before: Round and Smooth have already cut
  // them to their crossing.
  if (store::ValueIsEmpty(c) || !IsPoint(r) || !IsPoint(o)) {
    c = store::ValueEmpty();
    return kMissing;
  }
  j.CutS1(r);
  j.CutS2(o);
  return kDone;
}

int16_t Round(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  const store::ValueHandle v = Cross(j.s1, j.s2, j.x0);
  // p12 is the distance from the crossing to the touching point, not the radius. The two are equal
  // for straight lines at a right angle; at 60 degrees a distance of 10 gives a radius of about
  // 5.77.
  const float r = std::fabs(par.p12);
  if (r < 0.01f) return kMissing;
  if (!IsPoint(v)) return kMissing;
  // Cutting to v first makes it the end of both lines, so the distance along S1 is counted from
  // the crossing.
  j.CutS1(v);
  j.CutS2(v);
  const store::ValueHandle y = Along(j.s1, r, v);
  store::ValueHandle rr, o;
  c = RoundCornerMake(j.s1, j.s2, y, rr, o);
  return CurveCut(j, c, rr, o);
}

int16_t Beyond(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  const float z = par.p20;
  if (z < 0.0f) return kMissing;
  const store::ValueHandle r0 = Along(j.Ref(), -z, j.x0);
  const store::ValueHandle n = SquareTowardK(j, r0);
  const store::ValueHandle a1 = Cross(j.s1, n, j.x0);
  const store::ValueHandle a2 = Cross(j.s2, n, j.x0);
  if (!IsPoint(a1) || !IsPoint(a2)) return kMissing;
  c = Line(a1, a2);
  j.CutS1(a1);
  j.CutS2(a2);
  return kDone;
}

int16_t Smooth(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  const store::ValueHandle v = Cross(j.s1, j.s2, j.x0);
  if (!IsPoint(v)) return kMissing;
  j.CutS1(v);
  j.CutS2(v);
  // The floor of 0.01 keeps a zero parameter from putting the curve's end exactly on a line's end.
  const float d1 = std::max(std::fabs(par.p4), 0.01f);
  const float d2 = std::max(std::fabs(par.p8), 0.01f);
  // The sign chooses where to count from: p4 = 5 starts the curve 5 from the crossing, p4 = -5
  // starts it 5 from D. Zero counts as negative, so it gives 0.01 from D. p8 works the same way on
  // S2 with H.
  const store::ValueHandle a = Along(j.s1, d1, par.p4 > 0.0f ? v : j.d);
  const store::ValueHandle b = Along(j.s2, d2, par.p8 > 0.0f ? v : j.h);
  store::ValueHandle r, o;
  c = BezierCornerMake(j.s1, j.s2, a, b, r, o);
  return CurveCut(j, c, r, o);
}

// Codes 22 and 23 up to the two cut points R' (on S1) and O' (on S2); q is
// the side point of the square line at X0.
int16_t EndCutPoints(Joint& j, const SeamCornerParams& par, store::ValueHandle& r1,
                     store::ValueHandle& o1, store::ValueHandle& q) {
  // The farther of the two points decides to which side of the reference edge the square line is
  // drawn.
  const store::ValueHandle far = Distance(j.g, j.x0) > Distance(j.f, j.x0) ? j.g : j.f;
  q = corner::SquarePoint(j.Ref(), j.x0, 5.0f, far);
  const store::ValueHandle n = Line(j.x0, q);
  const store::ValueHandle r = Cross(j.s1, n, j.f);
  const store::ValueHandle o = Cross(j.s2, n, j.g);
  if (!IsPoint(r) || !IsPoint(o)) return kMissing;
  // The lines are first cut at the square line through X0, which makes r and o their ends; p4 and
  // p8 are then measured from there. With p4 = 2 and p8 = 3, S1 loses 2 more and S2 loses 3 more.
  // If one of the second points is missing, the first cuts remain.
  j.CutS1(r);
  j.CutS2(o);
  r1 = Along(j.s1, par.p4, r);
  o1 = Along(j.s2, par.p8, o);
  if (!IsPoint(r1) || !IsPoint(o1)) return kMissing;
  j.CutS1(r1);
  j.CutS2(o1);
  return kDone;
}

int16_t Chamfer(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  store::ValueHandle r, o, q;
  if (EndCutPoints(j, par, r, o, q) != kDone) return kMissing;
  c = Line(r, o);
  return kDone;
}

// Draws an S from r to o out of two equal halves that meet at the midpoint m0. Only the first half
// is computed; a half turn supplies the second.
int16_t SCurve(Joint& j, store::ValueHandle& c, const SeamCornerParams& par) {
  store::ValueHandle r, o, q;
  if (EndCutPoints(j, par, r, o, q) != kDone) return kMissing;
  const PointF pr = corner::PointOf(r), po = corner::PointOf(o);
  const store::ValueHandle m0 =
      geometry::PointValueMake(static_cast<float>((double(pr.x) + po.x) / 2.0),
                               static_cast<float>((double(pr.y) + po.y) / 2.0));
  // n1 passes through m0 square to S1, and n2 leaves r square to n1, thus along S1's direction.
  // Their crossing t steers the first half, so the curve leaves r in line with S1.
  const store::ValueHandle n1 = Line(m0, corner::SquarePoint(j.s1, m0, 5.0f, q));
  const store::ValueHandle n2 = Line(r, corner::SquarePoint(n1, r, 5.0f, o));
  const store::ValueHandle t = Cross(n1, n2, j.x0);
  if (!IsPoint(t)) return kMissing;
  const store::ValueHandle first = ParabolicCornerCurve(4, r, t, m0);
  if (store::ValueIsEmpty(first)) return kMissing;
  const store::ValueHandle second = geometry::ValueResolve(first);
  // A half turn about the midpoint takes r to o, so the second half ends at S2's cut point.
  geometry::ValueListMoveRotate(0, second, m0, 180.0f, m0);
  store::ValueHandle curve;
  // The joined halves are divided anew into one curve. c is set only on success, but the seam
  // lines have been cut by then.
  if (geometry::ChainEqualDivide(store::ValueListCombine(first, second), 7, curve) != 0)
    return kMissing;
  c = curve;
  return kDone;
}

}  // namespace

int16_t SeamCornerCompute(int16_t code, store::ValueHandle p, store::ValueHandle e1,
                          store::ValueHandle e2, store::ValueHandle& s1, store::ValueHandle& s2,
                          store::ValueHandle& c, int16_t j, const SeamCornerParams& params) {
  c = store::ValueEmpty();
  // An index outside the record gives a default item and width 0 instead of reading past the
  // arrays.
  const bool itemKnown = j >= 0 && j < kSeamEntriesMax;
  const SeamWorkRecord& work = SeamWork();
  const SeamCornerItem item = itemKnown ? work.record.corner[j] : SeamCornerItem{};
  Joint jt = corner::JointMake(p, e1, e2, s1, s2, item.side);
  // The reference width: the first width of the reference edge's entry.
  float w = 0.0f;
  if (itemKnown) {
    const int n = work.record.Entries();
    // Side 0 refers to the entry before J, wrapping round: with 5 entries, J = 0 takes the width
    // of entry 4.
    const int entry = jt.side == 1 ? j : (n > 0 ? (j + n - 1) % n : 0);
    w = work.record.width[entry][0];
  }
  int16_t result = kDone;
  switch (code) {
    case kCornerChordMirror: result = ChordMirror(jt, c, params); break;
    case kCornerHemBalanced: result = HemBalanced(jt, c, w); break;
    case kCornerHemInner: result = HemInner(jt, c, w); break;
    case kCornerFoldSquare: result = FoldSquare(jt, c, w); break;
    case kCornerCutOff: {
      // Both kStopped and kFailed become 1 here; the distance is p20, while the mode comes from
      // the stored item.
      const corner::CutOffResult r = corner::CutOffCorner(jt, c, params.p20, item.code17Mode, true);
      result = r == corner::CutOffResult::kBuilt ? kDone : kMissing;
      break;
    }
    case kCornerRound: result = Round(jt, c, params); break;
    case kCornerBeyond: result = Beyond(jt, c, params); break;
    case kCornerSmooth: result = Smooth(jt, c, params); break;
    case kCornerChamfer: result = Chamfer(jt, c, params); break;
    case kCornerSCurve: result = SCurve(jt, c, params); break;
    default: break;
  }
  if (result != kDone) c = store::ValueEmpty();
  // The lines are handed back on failure too, so cuts made before a missing crossing reach the
  // caller.
  s1 = jt.s1;
  s2 = jt.s2;
  return result;
}

store::ValueHandle ParabolicCornerCurve(int16_t n, store::ValueHandle a, store::ValueHandle b,
                                        store::ValueHandle cp) {
  // A count of 2 is allowed and gives just the two end points.
  if (!IsPoint(a) || !IsPoint(b) || !IsPoint(cp) || Distance(a, cp) < 0.1f || n < 2)
    return store::ValueEmpty();
  const PointF pa = corner::PointOf(a), pb = corner::PointOf(b), pc = corner::PointOf(cp);
  const int m = n - 2;
  std::vector<PointF> pts;
  pts.push_back(pa);
  for (int h = 1; h <= m; ++h) {
    // The inner points divide t evenly: n = 4 gives 1/3 and 2/3. With A (0,0), B (2,0) and Cp
    // (2,2), t = 0.5 gives (1, 0.5). This is not the quadratic Bezier curve, which would pass
    // through (1.5, 0.5).
    const double t = double(h) / (m + 1);
    pts.push_back(PointF{
        static_cast<float>(pa.x + t * (double(pb.x) - pa.x) + t * t * (double(pc.x) - pb.x)),
        static_cast<float>(pa.y + t * (double(pb.y) - pa.y) + t * t * (double(pc.y) - pb.y))});
  }
  pts.push_back(pc);
  // One extra zero point follows in the array but is left out of the count passed on, which is n.
  pts.push_back(PointF{});
  return geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(pts.size() - 1),
                                   pts.data());
}

store::ValueHandle RoundCornerMake(store::ValueHandle s1, store::ValueHandle s2,
                                   store::ValueHandle y, store::ValueHandle& r,
                                   store::ValueHandle& o) {
  r = o = store::ValueEmpty();
  const store::ValueHandle v = corner::CrossFree(s1, s2, store::ValueEmpty(), 0.0f);
  if (!IsPoint(v) || !IsPoint(y)) return store::ValueEmpty();
  // Taking the foot puts R on S1 even when y lies beside it.
  r = geometry::ElementFootPoint(s1, y, y);
  if (!IsPoint(r)) return store::ValueEmpty();
  const float d = Distance(r, v);
  // O on S2 as far from V as R: measured from S2's end nearer V.
  const store::ValueHandle near = Along(s2, 0.0f, v);
  // The added gap makes up for an S2 that runs past V: with an overrun of 1 and d = 5, counting 6
  // from that end lands 5 from V. After Round has cut S2 to V the gap is 0.
  o = Along(s2, d + Distance(near, v), v);
  if (!IsPoint(o) || d < 0.001f) return store::ValueEmpty();
  // The normals at R and O meet at the arc's centre Z. R and O being equally far from V puts Z
  // equally far from both on straight lines; parallel normals give no centre and no corner.
  const store::ValueHandle nr = geometry::LineValueTurn90(Line(r, v), 1);
  const store::ValueHandle no = geometry::LineValueTurn90(Line(o, v), -1);
  const store::ValueHandle z = corner::CrossFree(nr, no, store::ValueEmpty(), 0.0f);
  if (!IsPoint(z)) return store::ValueEmpty();
  // The arc's middle: where the line from Z through V meets the circle.
  const PointF pz = corner::PointOf(z), pv = corner::PointOf(v);
  const double radius = Distance(z, r);
  const double len = geometry::PointDistance(pz, pv);
  if (len < 1e-6) return store::ValueEmpty();
  // The third point lies on the side of V, so the arc bulges towards the corner. With V (0,0), R
  // (10,0) and O (0,10), Z is (10,10), the radius is 10 and the point is about (2.93, 2.93).
  const store::ValueHandle mid =
      geometry::PointValueMake(static_cast<float>(pz.x + (pv.x - pz.x) / len * radius),
                               static_cast<float>(pz.y + (pv.y - pz.y) / len * radius));
  const store::ValueHandle arc = geometry::ArcValueThrough3Points(r, mid, o);
  store::ValueHandle curve;
  // r and o may already be set when this fails, so a caller must test the returned curve first, as
  // CurveCut does.
  if (store::ValueIsEmpty(arc) || geometry::ChainEqualDivide(arc, 7, curve) != 0)
    return store::ValueEmpty();
  return curve;
}

store::ValueHandle BezierCornerMake(store::ValueHandle s1, store::ValueHandle s2,
                                    store::ValueHandle a, store::ValueHandle b,
                                    store::ValueHandle& f1, store::ValueHandle& f2) {
  f1 = f2 = store::ValueEmpty();
  const store::ValueHandle v = corner::CrossFree(s1, s2, store::ValueEmpty(), 0.0f);
  if (!IsPoint(v) || !IsPoint(a) || !IsPoint(b)) return store::ValueEmpty();
  // The curve starts and ends at the feet, not at A and B, so its ends lie on the seam lines where
  // CurveCut then cuts them.
  f1 = geometry::ElementFootPoint(s1, a, a);
  f2 = geometry::ElementFootPoint(s2, b, b);
  if (!IsPoint(f1) || !IsPoint(f2)) return store::ValueEmpty();
  PointF pts[10];
  // The control point goes in first, before the two end points; swapping them would bend the curve
  // around a foot instead of the crossing.
  geometry::BezierSplitHalf(corner::PointOf(v), corner::PointOf(f1), corner::PointOf(f2), pts);
  return geometry::ValueFromArrays(store::kValueCurve, 9, pts);
}

}  // namespace seams
