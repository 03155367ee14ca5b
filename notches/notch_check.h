// The notch check: how many notches of each kind the pattern holds in the
// sizes shown, every notch drawn in a colour that tells its kind and state
// (duplicates and inconsistent symbols as errors), and selections of plain
// elements turned into notch symbols or stripped again.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"

namespace notches {

// Per size at most this many points and segments are noted.
inline constexpr int kCheckNotedMax = 256;

// Mode 1: item is one point, noted an array of points; any other mode:
// item is a segment (two points), noted an array of segments. 1 when the
// point (either end of the segment) lies within 0.001 of a noted point
// (either end of a noted segment) among the first count; else 0.
int16_t NotchCheckDuplicateTest(int16_t mode, const geometry::PointF* item,
                                const geometry::PointF* noted, int count);

// The counters of one scan.
struct NotchCheckCounts {
  int marks = 0;
  int segments = 0;
  int points = 0;
  int code10 = 0;
  int code11 = 0;
  int errors = 0;
};

// One element as the scan drew it: colour 1 or more thick (width), below 1
// thin in the absolute value.
struct NotchCheckDrawn {
  int16_t element = 0;
  int16_t colour = 0;
  int16_t width = 0;
};

// One scan with the filter (0 to 5): counts, draws every notch of the
// sizes shown in the current view and keeps the box of the last error
// (xmin, ymin, xmax, ymax). drawn, when given, receives what was drawn.
NotchCheckCounts NotchCheckScan(int16_t filter, float errorBox[4],
                                std::vector<NotchCheckDrawn>* drawn = nullptr);

// The check's panel until the user ends it. 1.
int16_t NotchCheckRun();

}  // namespace notches
