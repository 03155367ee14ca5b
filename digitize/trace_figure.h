// The figure of the trace screen: points clicked over the picture become
// straight lines while Ctrl is held or a curve through them while it is
// not, stored at once under the current picture's size. Points can be
// moved onto the middle of a dark line ("Digitize On Line"), three clicks
// can follow a drawn line (edge following) and the last point can be taken
// back. Also the nested point inputs of the other trace tools.
#pragma once

#include <cstdint>

#include "digitize/trace_edges.h"
#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace digitize {

// The figure, the counters and the flags as a run starts.
void TraceFigureReset(TraceRunState& run);

// A point answered in the picture window (not a single point: the figure
// ends when the right button ended the step).
void TracePointAdd(TraceRunState& run, store::ValueHandle answer);
// The right button ended the input step: a curve of three or more points
// is made; the figure is emptied.
void TraceFigureEnd(TraceRunState& run);
// Backspace: the last point taken back.
void TracePointDrop(TraceRunState& run);
// Follows the Ctrl key: held makes lines, released curves; what is under
// way is made first and the figure continues from its last point.
void TraceModeKeySync(TraceRunState& run);
// Space: edge following switched (always off with more than two points).
void EdgeFollowToggle(TraceRunState& run);
// The figure's prompt on the prompt line.
void TraceFigurePrompt(TraceRunState& run);
// The elastic line's free end to a client position inside the picture window.
void TraceElasticFollow(TraceRunState& run, int16_t x, int16_t y);
// Stores the points as a line (two) or a curve (three to fifteen) under the
// current picture's size, in the make-item colour and the trace pen kind;
// counted for the picture. The number of elements stored.
int TraceFigureStore(TraceRunState& run, const geometry::PointF* points, int count);
// A followed run of picture pixels made into a line or a curve, the figure
// continuing from its end.
void TraceRunFit(TraceRunState& run, int n, const PixelPoint* pixels);
// Edge following on the third point: 1 when it made the figure.
int16_t EdgeFollowThreePoints(TraceRunState& run);
// "Digitize On Line": a world point moved onto the middle of the line under it.
void TracePointOnLine(geometry::PointF* p);

// The pixels of the current picture's off-screen copy, and the mapping of
// its pixels to world points.
EdgePixels TracePicturePixels();
TraceMapping TracePictureMapping();

// A point asked in the picture window (answers in the overview centre the
// picture window there and ask again): false when none was given.
bool TracePointInput(TraceRunState& run, const char* prompt, geometry::PointF* p);
// Two points asked in the input state; 0, 1 or 2 points obtained.
int16_t TraceTwoPointInput(TraceRunState& run, int16_t state, const char* prompt,
                           geometry::PointF* p1, geometry::PointF* p2);
// A left click during a nested input (states 6, 9 and 10) starts the
// elastic box or line from it.
void TraceNestedClick(TraceRunState& run, int16_t x, int16_t y);

}  // namespace digitize
