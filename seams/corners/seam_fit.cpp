// The seam fit (seam command code 10).
#include "seams/corners/seam_fit.h"

#include <cmath>

#include "geometry/outlines/chain.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_fit_pair.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/generate/seam_modify.h"
#include "seams/generate/seam_shape.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/values/heap_slot_modes.h"
#include "store/files/par_file_modes.h"

namespace seams {

using namespace fitpair;

namespace {

constexpr float kDefaultDistance = 1.0f;
// Fit distances the command works with; others read (and are taken) as
// the default.
constexpr float kLeastDistance = 0.001f;
constexpr float kMostDistance = 100.0f;
constexpr int16_t kCommonLinePoints = 15;

float Bounded(float d) {
  return std::isfinite(d) && d > kLeastDistance && d < kMostDistance ? d : kDefaultDistance;
}

// The preview of the join and what applying it needs: the crossing X of
// the common line with the fit line at the following corner.
struct Join {
  Drawn drawn;
  float mismatch = 0;
  bool crossing = false;
};

// Turns `v` (in place) about `from` by the angle at P from `from` to `to`
// and moves it onto `to`.
ValueHandle MovedOnto(ValueHandle v, PointF p, PointF from, PointF to) {
  const float angle = geometry::ValueAngleMeasure(1, Pt(p), Pt(from), Pt(to), 0.0f);
  return geometry::ValueListMoveRotate(2, v, Pt(from), angle, Pt(to));
}

// The part of `v` from the foot of P on it to its end `far`.
ValueHandle FromFoot(ValueHandle v, PointF p, PointF far) {
  const ValueHandle foot = geometry::ElementFootPoint(v, Pt(p), Pt(p));
  if (store::ValueIsEmpty(foot)) return {};
  return geometry::ValuePartBetween(v, foot, foot, Pt(far), Pt(far));
}

// Lays the leading corner onto the following one and joins their other
// seam lines into one common line; all on free copies, nothing stored.
Join JoinPreview(const FitCorner c[2], float d) {
  Join j;
  const FitCorner &lead = c[0], &follow = c[1];
  ValueHandle a = Free(lead.a), a2 = Free(lead.o), ca = Free(lead.k);
  ValueHandle b = Free(follow.a), b2 = Free(follow.o), cb = Free(follow.k);
  const PointF w = follow.q;
  const PointF qb = NearerEnd(cb, w), eb = FartherEnd(cb, qb);
  PointF da{}, db{};
  PointOf(geometry::ElementPointAlong(lead.e, d, Pt(lead.p)), da);
  PointOf(geometry::ElementPointAlong(follow.e, d, Pt(follow.p)), db);
  const float turn = geometry::ValueAngleMeasure(3, Pt(follow.p), Pt(db), {}, 0) -
                     geometry::ValueAngleMeasure(3, Pt(lead.p), Pt(da), {}, 0);
  // Pieces turning opposite ways are laid face to face: mirrored first.
  if (lead.orientation * follow.orientation < 0) {
    const ValueHandle axis = Line(da, lead.p);
    for (ValueHandle* v : {&a, &a2, &ca})
      if (!Empty(*v)) *v = geometry::ValueListMirror(*v, axis);
  }
  for (ValueHandle* v : {&a, &a2, &ca})
    if (!Empty(*v)) *v = geometry::ValueListMoveRotate(2, *v, Pt(lead.p), turn, Pt(follow.p));
  const PointF p = follow.p;
  const PointF qa = NearerEnd(ca, w), ea = FartherEnd(ca, qa);
  j.mismatch = geometry::PointDistance(qa, p) - geometry::PointDistance(qb, p);
  const PointF fa = FartherEnd(a2, qa), fb = FartherEnd(b2, qb);
  // The common line M through both other seam lines, from F_A to F_B.
  ValueHandle m;
  const ValueHandle partA = FromFoot(a2, p, fa), partB = FromFoot(b2, p, fb);
  PointF x{};
  if (!Empty(partA) && !Empty(partB) &&
      geometry::ChainEqualDivide(store::ValueListCombine(partA, partB), kCommonLinePoints, m) == 0)
    j.crossing = PointOf(geometry::ElementIntersectionPick(m, Line(p, db), Pt(qb)), x);
  if (j.crossing) {
    a2 = geometry::ValuePartBetween(m, Pt(x), Pt(x), Pt(fa), Pt(fa));
    b2 = geometry::ValuePartBetween(m, Pt(x), Pt(x), Pt(fb), Pt(fb));
    cb = MovedOnto(cb, p, qb, x);
    b = ValueEndMoveToPoint(b, Pt(NearerEnd(cb, eb)));
    ca = MovedOnto(ca, p, qa, x);
    a = ValueEndMoveToPoint(a, Pt(NearerEnd(ca, ea)));
  }
  j.drawn.Add(ca, 5), j.drawn.Add(a, 5), j.drawn.Add(a2, 5);
  j.drawn.Add(cb, 4), j.drawn.Add(b, 4), j.drawn.Add(b2, 4);
  if (j.crossing) j.drawn.Add(Line(db, x), 3);
  return j;
}

// What one pair comes to: the next pair, or the end of the command.
enum class Outcome { kNext, kEnd };

// Questions, previews and the form of one picked pair.
Outcome PairFit(FitCorner c[2], float& d) {
  bool asked = false;
  for (int round = 0; round < kCyclesMax; ++round) {
    Pass pass = CornerPass(kSeamFitType, 0, c[0]);
    if (pass == Pass::kOk && !c[0].held) pass = CornerPass(kSeamFitType, 1, c[1]);
    if (pass == Pass::kOk && (c[0].held || c[1].held)) {
      SeamMessageShow("nuerr3");
      pass = Pass::kAgain;
    }
    if (pass != Pass::kOk) return pass == Pass::kRefused ? Outcome::kEnd : Outcome::kNext;
    // Asked before the first preview of a pair only.
    if (!asked && !ShapesAsk(kSeamFitType, c)) return Outcome::kEnd;
    asked = true;
    const Join join = JoinPreview(c, d);
    join.drawn.Show();
    float numbers[2] = {join.mismatch, d};
    const int16_t answer = FormRun("sys$nukf", numbers, join.drawn);
    // Kept as edited; a distance that cannot line the corners up (0, below
    // 0.001, 100 or more) is taken as the default, as when it is read.
    SeamFitDistanceWrite(numbers[1]);
    d = Bounded(numbers[1]);
    if (answer < 1) return Outcome::kNext;
    if (answer == 2 || answer == 3) {
      RedrawAll();
      if (answer == 2) return Outcome::kEnd;
      continue;
    }
    if (!join.crossing) {
      Box("nuerr12", 3, false);
      RedrawAll();
      return Outcome::kEnd;
    }
    LinkStoreAndBuild(kSeamFitType, c, d, 0.0f, CurveMatchParams{});
    RedrawAll();
    store::UndoControl(store::kUndoCommandBegin, 0);
    return Outcome::kNext;
  }
  return Outcome::kEnd;
}

}  // namespace

float SeamFitDistanceRead() {
  float d = 0.0f;
  if (store::ParFileReadWrite(store::kParRead, ParPath("$$nufit").c_str(), &d, 1, nullptr, 0, 0,
                              nullptr, 0) != 0)
    return kDefaultDistance;
  return Bounded(d);
}

int16_t SeamFitDistanceWrite(float distance) {
  return store::ParFileReadWrite(store::kParWrite, ParPath("$$nufit").c_str(), &distance, 1,
                                 nullptr, 0, 0, nullptr, 0);
}

int16_t SeamFitRun() {
  float d = SeamFitDistanceRead();
  const SeamAttrsKept kept;
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotFitCorner);
  for (int cycle = 0; cycle < kCyclesMax; ++cycle) {
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotFitCorner);
    FitCorner c[2];
    const PickOutcome picked = PairPick(c);
    if (picked == PickOutcome::kEnded || picked == PickOutcome::kRefused) break;
    if (picked == PickOutcome::kAgain) continue;
    if (PairFit(c, d) == Outcome::kEnd) break;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotFitCorner);
  return 0;
}

}  // namespace seams
