// Stand-in for the digitizer's elastic-line state, which the elastic line's
// drawing (elastic_line.h) reads and which no digitizer operation sets yet
// (only tests do).
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace digitize {

// Shape codes of the elastic line.
enum ElasticShape : int16_t {
  kElasticSegment = 2,  // segment from the first point to the free end
  kElasticBox = 5,      // box spanned by the first point and the free end
  kElasticCurve = 7,    // curve through the fixed points and the free end
};

inline constexpr int kElasticFixedMax = 15;

struct ElasticLineState {
  int16_t shape = 0;
  // Up to 15 fixed points, then the free end at index fixedCount.
  geometry::PointF points[kElasticFixedMax + 1] = {};
  int16_t fixedCount = 0;
  int16_t colour = 0;       // 0 or below keeps the current colour
  int16_t smoothLevel = 0;  // 1 to 3 replaces the curve smoothing level while drawing
  int16_t view = 0;
  int16_t drawMode = 0;
};

ElasticLineState& ElasticLine();
void ElasticLineReset();

}  // namespace digitize
