// Corner shapes: a following corner of one seam-allowance record is rebuilt
// from its leading corner, which may lie in another record, so that the two
// stay matched after every regeneration (seven shapes, one builder each).
#pragma once

#include <cstdint>
#include <functional>

#include "seams/records/seam_run_context.h"
#include "store/values/value_heap.h"

namespace seams {

// A builder: (mode, size, entry of the work record, the work record's
// stored number, what the run's opener hands on) → 0 built, 1 not built.
using SeamShapeBuilder = std::function<int16_t(int16_t mode, int16_t size, int16_t entry,
                                               int16_t record, const SeamRunContext& run)>;

inline constexpr int16_t kSeamShapesMax = 7;

// The builder of shape 1..7 (tests replace them); null for other shapes.
SeamShapeBuilder* SeamShapeBuilderOf(int16_t shape);
// The builders back to the program's own (tests).
void SeamShapeBuildersReset();

// Of the line's or curve's first and last point, the one nearer the point
// (the last on a tie) becomes the point and the value is rebuilt (a curve
// through its trimmed part's points); nothing changes when that end lies
// within 0.001 of the point. The new value, or the value itself.
store::ValueHandle ValueEndMoveToPoint(store::ValueHandle value, store::ValueHandle point);

// Applies the corner shape of corner `entry` of the work record, stored as
// `record`, in `size`. Mode 0 lists the corners that follow the leading
// corner from the store; mode 1 uses the partner the leading item holds. A
// leading corner rebuilds each following corner and writes its entry; a
// following corner rebuilds itself from its leading corner (mode 0 only).
// The work record is left as it was. 0 when the last builder that ran
// built, 1 otherwise (no shape, no leading record, no follower, a partner
// link that names no live record or entry). `run` as for SeamLinesGenerate.
int16_t SeamCornerShapeApply(int16_t mode, int16_t size, int16_t entry, int16_t record,
                             const SeamRunContext& run = {});

}  // namespace seams
