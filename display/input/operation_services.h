// What the display draws or asks through the operation modules above it:
// the outlines and decorative lines of the plotting module, the grading
// module's settings of value labels, the macro facility's recording and
// playback of panel answers, and the marks of the notch groups and seam
// allowances. The shell registers each module's handlers at
// start-up; each states what the display does without them.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/ui/types.h"

namespace display {

inline namespace draw {
struct ValueLabel;
}

// ---- plotting ------------------------------------------------------------

// Draws an outline element (kind 40 combined, 41 merged, 42 hatched): data
// holds its points (x, y pairs), record[0] the point count; the drawing's test
// result. Without one an outline is drawn as one plain polyline of its points.
using OutlineDrawer =
    std::function<int16_t(int16_t kind, const float* data, const int16_t* record)>;
void OutlineDrawerSet(OutlineDrawer drawer);
int16_t OutlineDraw(int16_t kind, const float* data, const int16_t* record);

// Draws a decorative line along count points (x, y pairs) on the device
// context. Without one a decorative batch is drawn as a plain polyline with
// the context's pen.
using DecorLineDrawer = std::function<void(platform::ui::Hdc dc, int16_t colour, int16_t style,
                                           int16_t subStyle, int32_t count, const int32_t* points)>;
void DecorLineDrawerSet(DecorLineDrawer drawer);
// The registered drawer, or an empty one.
const DecorLineDrawer& DecorLineDrawerGet();

// Outlines the plot frames of the sizes the window shows, after its elements,
// so that a redraw keeps them. Without one a redraw draws no frame.
using PlotFramesDrawer = std::function<void(int16_t window)>;
void PlotFramesDrawerSet(PlotFramesDrawer drawer);
void PlotFramesDraw(int16_t window);

// While a plot job is written, every straight piece that the element
// drawing would draw (after clipping to the view) goes to the plotter
// instead, with the element's colour and line style; nothing reaches the
// screen. The plotting module sets it when a plot job starts and clears it
// (an empty one) when the job ends.
using PlotterPieceSender =
    std::function<void(int16_t colour, int16_t lineStyle, float ax, float ay, float bx, float by)>;
void PlotterPieceSenderSet(PlotterPieceSender sender);
const PlotterPieceSender& PlotterPieceSenderGet();

// ---- grading -------------------------------------------------------------

// The value labels' grading settings. Without them the cut line is shown,
// the display option is 1 and a row of size differences is the stored
// values themselves.
struct GradingLabelServices {
  // The cut-line display switch (0 off).
  std::function<int16_t()> cutDisplay;
  // 1 to 3: how a row of a table label shows (see the value labels).
  std::function<int16_t()> diffDisplayOption;
  // One display row of 100 reals from 100 per-size values (two rows for label
  // kinds 4 and 5).
  std::function<void(int16_t labelKind, const float* values, float* difference)> diffRow;
  // Works out the formula rows of a decoded label for drawing, in the label
  // only. Without it the stored amounts stand.
  std::function<void(ValueLabel& label)> formulaValues;
  // The colour index (1 to 15) elements of a graded size are drawn in while
  // the size colours are on, else 0 (elements keep their own colour).
  std::function<int16_t(int16_t size)> sizeColour;
};
void GradingLabelServicesSet(GradingLabelServices services);
int16_t GradingCutShown();
int16_t GradingDiffOption();
void GradingFormulaValues(ValueLabel& label);
void GradingDiffRow(int16_t labelKind, const float* values, float* difference);
// The colour index of a size's elements while the size colours are on, else 0.
int16_t GradingSizeColour(int16_t size);

// ---- macros --------------------------------------------------------------

// The macro facility's side of the panel answers. Without it nothing is
// recorded and a played-back macro has no tokens.
struct MacroAnswerServices {
  // Mode 1 appends length bytes at the end of the current macro line, mode 4
  // starts a new line; 0, 1 when the line is full.
  std::function<int16_t(int16_t mode, const char* text, int16_t length)> lineEdit;
  // The next played token (at most size - 1 bytes, terminated); its length,
  // -1 when there are no more.
  std::function<int16_t(char* out, int16_t size)> playbackToken;
};
void MacroAnswerServicesSet(MacroAnswerServices services);
int16_t MacroAnswerLineEdit(int16_t mode, const char* text, int16_t length);
int16_t MacroAnswerToken(char* out, int16_t size);

// ---- notches ------------------------------------------------------------

// The notch and seam-allowance marks of the mark display mode: drawn over
// work file 1 after the elements of every full redraw, and the mode whose
// name the caption shows (0 none). Without them no marks are drawn and the
// caption names no mode.
struct MarkOverlayServices {
  std::function<void()> draw;
  std::function<int16_t()> mode;
};
void MarkOverlayServicesSet(MarkOverlayServices services);
void MarkOverlayDraw();
int16_t MarkOverlayMode();

// ---- grading ------------------------------------------------------------------

// The numbered points of coordinate grading, drawn over work file 1 after
// the notch marks of every full redraw. Without it nothing is drawn.
struct CoordMarksServices {
  std::function<void()> draw;
};
void CoordMarksServicesSet(CoordMarksServices services);
void CoordMarksDraw();

// ---- easy-order grading ---------------------------------------------------

// The easy-order marks (grading points, their labels, the piece frames and
// the template elements) drawn over work file 1 after the notch marks of
// every full redraw. Without it nothing is drawn.
struct EasyOrderOverlayServices {
  std::function<void()> draw;
};
void EasyOrderOverlayServicesSet(EasyOrderOverlayServices services);
void EasyOrderOverlayDraw();

}  // namespace display
