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

namespace plot {

// The codes of PlotScreenPanel.
enum PlotScreenCode : int16_t {
  kScreenRedraw = 0,
  kScreenOutput = 1,
  kScreenLeave = 2,
  kScreenAutoLayout = 3,
  kScreenSameForSizes = 4,
  kScreenPlace = 5,
  kScreenDelete = 6,
  kScreenSettings = 7,
  kScreenMovePages = 8,
  kScreenRedrawAgain = 9,
  kScreenClear = 10,
};

// The screen: runs until the user leaves it; 0.
int16_t PlotScreenRun();

// The modes of PlotScreenViews.
enum PlotScreenViewsMode : int16_t {
  kViewsPageAndWork = 1,  // the page view (view 1) right of the work view (view 2)
  kViewsTwoPages = 2,     // two page views side by side
};
void PlotScreenViews(int16_t mode);

// Draws entry item of page (every entry when item is 0) into view: its
// frame outline while the frame display is on (or when erasing, colour 0)
// and its elements moved and turned as the entry says. Colour -1 draws the
// elements in their own colours.
void PlotPageItemDraw(int16_t page, int16_t item, int16_t colour, int16_t view);

// The frame display switch (1 at the screen's start: outlines drawn), and
// switching it over.
int16_t PlotFrameDisplay();
void PlotFrameDisplayToggle();

}  // namespace plot
