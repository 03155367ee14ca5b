// Notch positions along a seam chain and the stroke geometry of the marks:
// one block and five spacings become marks,
// measured forward from the chain start and backward from its end.
//
// Five spacings serve one block: the forward marks take the leading
// spacings of at least 0.001 (the first at the chain start when it is
// 0.0011 or less), the backward marks, when the forward run stopped early,
// the trailing ones, counted from the chain end.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/outlines/chain.h"
#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "notches/notch_record.h"
#include "store/values/value_heap.h"

namespace notches {

class NotchCopyIndex;

inline constexpr int16_t kNotchCreate = 1;   // new marks
inline constexpr int16_t kNotchRewrite = 0;  // the existing marks rewritten

// The cumulative positions of the forward and backward marks of five
// spacings (each at most five, together at most five).
struct NotchRuns {
  std::vector<float> forward;
  std::vector<float> backward;
};
NotchRuns NotchRunsOf(const float spacings[5]);

// Places one block. The block holds subtype, mark code and seam-allowance
// option (and, subtypes 4 and 5, the reference element and side flags);
// the call fills its chain fields, in mode 1 its
// mark lists and spacings, in mode 0 its spacings (the existing marks,
// forward then backward, are rewritten). strokes: [0] the end-B half, [1]
// the end-A half; end A lies on the side of the reference point. ease: the
// block's five ease values (mode 0 only). angles: the turns the marks made
// in mode 1 take (a graded copy its master's; none for a new mark).
// copies: the running operation's copy index, or none. 0; 1 when a mark
// could not be built (the marks built before stay).
int16_t NotchPositionsCompute(NotchDefBlock& block, int16_t mode, int16_t orientMode,
                              store::ValueHandle chain, const std::vector<int16_t>& existing,
                              store::ValueHandle reference, int16_t headSize, int16_t headShape,
                              const float strokes[2], const float spacings[5], const float ease[5],
                              int16_t blockNumber,
                              const NotchAngleCarryTables& angles = NotchAngleCarryTables{},
                              const NotchCopyIndex* copies = nullptr);

// Builds `count` marks of the block at the cumulative positions along the oriented
// chain (forward for a positive block number, on the reversed chain for a
// negative one). Mode 1 stores them and appends their numbers to `made`;
// mode 0 rewrites the existing ones. 0; 1 when one failed.
int16_t NotchMarkBuild(const NotchDefBlock& block, int16_t mode, store::ValueHandle chain,
                       const std::vector<int16_t>& existing, store::ValueHandle reference,
                       int16_t headSize, int16_t headShape, const float strokes[2],
                       const float* positions, const float ease[5], int count,
                       std::vector<int16_t>& made, int16_t signedBlock,
                       const NotchAngleCarryTables& angles = NotchAngleCarryTables{},
                       const NotchCopyIndex* copies = nullptr);

// The chain reversed: items in reverse order, each line and curve reversed.
store::ValueHandle NotchChainReversed(store::ValueHandle oriented);

// Lengths along the oriented chain to where the items of the list cross
// it, at most five, with (element, partner) of each. 0; 1 for an empty
// chain.
int16_t NotchChainCrossings(int16_t orientMode, store::ValueHandle chain, store::ValueHandle list,
                            float lengths[5], int16_t& count, int16_t pairs[5][2]);

// The crossing of the element with the chain nearest the reference point;
// the empty value when there is none.
store::ValueHandle ChainNearestCrossing(store::ValueHandle chain, store::ValueHandle element,
                                        store::ValueHandle reference);
// The same on the items of a chain read once (geometry::ChainReadGet).
store::ValueHandle ChainNearestCrossing(const std::vector<store::ValueHandle>& items,
                                        store::ValueHandle element, store::ValueHandle reference);
// And with the items' geometry decoded too (geometry::ChainRead::geoms).
store::ValueHandle ChainNearestCrossing(const std::vector<store::ValueHandle>& items,
                                        const std::vector<geometry::ValueGeom>& geoms,
                                        store::ValueHandle element, store::ValueHandle reference);
// The same as a point, on a chain read once and the element's geometry
// decoded once: false where there is no crossing. The element's value is
// asked for only where a crossing needs more than the geometry (shared
// ends, outlines, points).
bool ChainNearestCrossingPoint(const geometry::ChainRead& chain,
                               const std::function<store::ValueHandle()>& element,
                               const geometry::ValueGeom& decoded, geometry::PointF reference,
                               geometry::PointF& p);

}  // namespace notches
