// Edge snapping and edge following over a picture's pixels: a clicked point
// moved onto the middle of the dark line under it, and a dark line followed
// from one clicked point through a second to a third. Brightness is
// red + green + blue (0 to 765); a pixel outside the picture reads as white.
#pragma once

#include <cstdint>

#include "geometry/vectors.h"

namespace digitize {

using geometry::PixelPoint;

// Where the probes read brightness: a function over a context, so the trace
// screen reads its off-screen copy and tests and benchmarks read arrays.
struct EdgePixels {
  int (*brightness)(const void* context, int x, int y) = nullptr;
  const void* context = nullptr;
  int Read(int x, int y) const { return brightness == nullptr ? 765 : brightness(context, x, y); }
};

inline constexpr int16_t kEdgeThreshold = 40;  // brightness units
inline constexpr int16_t kEdgeMissLimit = 20;  // steps without a dark sample
inline constexpr int kEdgeRunCapacity = 3000;  // points of one followed part
inline constexpr int kEdgeWidthMax = 10;       // a wider line leaves the point alone

// The parameters a probe reads and updates.
struct EdgeProbeParams {
  int16_t halfWidth = 5;
  int16_t threshold = kEdgeThreshold;
  int16_t contrast = 0;  // of the last probe
  int16_t missLimit = kEdgeMissLimit;
};

// Samples across the direction at current + step along it: true (and the
// darkest sample in *result) when the contrast exceeds the threshold.
bool EdgeProbe(const EdgePixels& px, float dx, float dy, float step, EdgeProbeParams& params,
               PixelPoint current, PixelPoint* result);
// Follows dark samples from a towards b: the count of points written (a
// first, b last); negative when it stopped on the miss limit.
int EdgeFollowTo(const EdgePixels& px, PixelPoint a, PixelPoint b, float step,
                 EdgeProbeParams& params, PixelPoint* out, int capacity);
// Removes one excursion of one to three points away from the path's course;
// the new count.
int EdgePathDespike(int n, PixelPoint* points);
// The run from p0 through p1 to p2 in buffer (room for 2 x capacity): the
// total count (p1 twice), or 0 when either part found no line.
int EdgeFollowPath(const EdgePixels& px, PixelPoint p0, PixelPoint p1, PixelPoint p2,
                   PixelPoint* buffer, int capacity);
// 1 when p stays (it is dark, or on the dark side already), 0 when it was
// moved to the darkest pixel of the four rings around it.
int16_t EdgeDarkestNear(const EdgePixels& px, PixelPoint* p);
// The line's direction through p from its last traced point to its first;
// false when none was found.
bool EdgeDirectionAt(const EdgePixels& px, PixelPoint p, float* dx, float* dy, PixelPoint* first,
                     PixelPoint* last);
// Steps taken both ways along u until the brightness rises by the threshold;
// the two last dark points.
int EdgeWidthAlong(const EdgePixels& px, PixelPoint p, float ux, float uy, PixelPoint* forward,
                   PixelPoint* backward);
// The point moved onto the middle of the dark line under it.
void EdgeSnapPoint(const EdgePixels& px, PixelPoint* p);

}  // namespace digitize
