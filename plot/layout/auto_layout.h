// The automatic plot layout: the free plot frames placed onto the pages by a
// skyline method. The current page fills from the bottom up: the lowest part
// of the upper outline of what is placed is filled with a row or a stack of
// frames whose sizes add up close to that pit, or with the largest single
// frame that fits; pits nothing fits are given up, and a full page opens the
// next one. Frames are turned by 90 degrees where that fits better. Roll
// plotters lay out with the axes exchanged, so the pages fill along the roll.
#pragma once

#include <cstdint>
#include <vector>

namespace plot {

struct PlotFabricState;

inline constexpr int kLayoutSkylineMax = 100;
inline constexpr int kLayoutPendingMax = 3000;
inline constexpr int kLayoutCandidatesMax = 1500;
inline constexpr int16_t kLayoutLastPage = 99;

// True for the plotter models whose layout runs with the axes exchanged.
bool AutoLayoutFrameExchanged(int16_t plotterModel);

// Lays out every free frame of the groups shown (group 100 always) from the
// current page on. world: the page view's world box (x0, y0, x1, y1) that
// gives the usable area; the plotter model decides the frame. The current
// page and the page count move on as pages fill. Only the frames the fabric
// choice passes are laid out.
void AutoLayoutRun(int16_t mode, const float* world, int16_t plotterModel,
                   PlotFabricState& fabrics);

// Empties the work tables (the frame building does before each size).
void AutoLayoutReset();

// The usable area of the last run in layout coordinates (x0, y0, x1, y1) and
// whether its axes were exchanged.
struct AutoLayoutAreaInfo {
  float box[4] = {};
  bool exchanged = false;
};
AutoLayoutAreaInfo AutoLayoutArea(const float* world, int16_t plotterModel);

// The skyline steps, open for their own tests: one segment over [x0, x1] at
// height h.
struct SkylineSegment {
  float x0 = 0, x1 = 0, h = 0;
};
using Skyline = std::vector<SkylineSegment>;
// Raises the skyline to top over [xa, xb].
void SkylineMerge(Skyline& sky, float xa, float xb, float top);
// Merges segment s (0-based) into its neighbour.
void SkylineSegmentRemove(Skyline& sky, int s);

// The subset fit: of the sizes (in order), a set whose sum comes close to
// target within target + allowance. The indices taken; remainder is target
// minus their sum (9999 when none).
std::vector<int> AutoLayoutSubsetFit(const std::vector<float>& sizes, float target, float allowance,
                                     float& remainder);

}  // namespace plot
