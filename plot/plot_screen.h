// The plot layout screen: one page view of the sheet beside the work view,
// page tabs, the sheet size and plot scale, the plotter options of the
// model, the fabric choice and the counter of placed frames.
#pragma once

#include <cstdint>
#include <string>

namespace plot {

// The modes of PlotPageSize: the margins kept off a cut sheet (model 16 and
// the models without a table of their own) and whether models 18, 30, 33 and
// 34 swap the sheet for orientation 2.
enum PlotPageSizeMode : int16_t {
  kPageSizeNarrowMargins = 1,  // 1.2 by 1.2 units of margin; no swap for 18, 30, 33, 34
  kPageSizeWideMargins = 2,    // 1.5 by 3 units of margin
};
// The usable sheet (width, height in drawing units) of the plot settings in
// effect. Paper kinds 5 to 7 first set the sheet size of the settings to
// their standard sheets.
void PlotPageSize(int16_t mode, float& width, float& height);

// The sheet checked against the plot area of the model: for paper kinds 3
// and 4 a width or length past the area is set to the area. True when one
// was (the screen beeps).
bool PlotSheetClamp();

// Whether a typed plot scale is taken (0.01 to 100).
bool PlotScaleAcceptable(float scale);

// The counter of the screen: the last page that holds frames, the placed
// frames and the frames of the shown sizes.
std::string PlotCounterText();

}  // namespace plot
