// Pleats: a piece opened at one or more fold lines by the depth of a pleat,
// with the pleat's underlay drawn: the two bounding edges folded back and
// forth between the fold lines, the inner fold lines and, when switched on,
// stitch lines. Each pleat has one to three sub-folds, each opened by its
// own pair of depths (at the start and at the end of the fold line). The
// settings come from a form and live in "$$hida.par".
#pragma once

#include <cstdint>

#include "drafting/darts/pleat_params.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

using geometry::PointF;

// A turn about `a` by `angle` degrees followed by the shift of `a` to `b`:
// p goes to R(angle)(p - a) + b.
struct PleatTransform {
  PointF a, b;
  float angle = 0.0f;
  PointF Apply(PointF p) const;
  // This transform after `first` (first applied first).
  PleatTransform After(const PleatTransform& first) const;
};

// The stitch lines of one sub-fold: `count` lines whose offsets start at
// first (o1) and first + depth (o2) and grow by spacing; form 1 and 4 join
// the current fold line and F2 (o1 to o2 in direction 1, o2 to o1 in
// direction 2), forms 2 and 3 make two lines each, from the current fold
// line and from F2 to F1 (offsets o2, o1 for form 2, o1, o2 for form 3).
// Points are measured along each line from its end nearer `i1`. The list of
// line values.
store::ValueHandle PleatStitchLines(int16_t form, int16_t direction, int16_t count, float first,
                                    float depth, float spacing, store::ValueHandle current,
                                    store::ValueHandle f1, store::ValueHandle f2,
                                    store::ValueHandle i1);

// The pleat command of the tools page, kind 1-3 (its form "sys$khda",
// "sys$bhda" or "sys$phda"). 0 when done; 1 when the form was cancelled or
// an input was missing. The settings are written back on every way out
// after the form.
int16_t PleatRun(int16_t kind);

}  // namespace drafting
