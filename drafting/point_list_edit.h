// Reshaping a line, arc, curve, polyline or value label by dragging its
// points with the mouse: the shape drawing and point marks the drag shows,
// the corner move of an axis-parallel rectangle, and the drag editor itself
// with its own message loop inside the running command.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "geometry/records.h"
#include "platform/ui/window.h"

namespace drafting {

using geometry::PointF;

// Points a drag list holds at most (the through-points of a curve or the
// vertices of a polyline; a curve's trim pair follows them).
inline constexpr int kDragPointsMax = 500;

// Draws the point list in the colour code: for kind 3 the arc through the
// first three points, otherwise the polyline through all of them; colour 0
// erases. With a non-zero colour the total length, the distance between the
// two grab points and their x and y differences go to the value display.
// grab may be null. 0; 1 for an arc that cannot be made.
int16_t PointListPreviewDraw(int16_t kind, const PointF* points, int16_t count, const float* grab,
                             int16_t colour);
// Draws the point mark of every point in the colour code and restores the
// drawing colour. 0.
int16_t PointMarkListDraw(const PointF* points, int16_t count, int16_t colour);
// Moves corner 1..5 of a closed axis-parallel rectangle (points 1 and 5
// coincide) to (x, y); its two neighbours take the shared coordinates so
// that the rectangle stays axis-parallel. A picture frame (corner 2 below or
// above corner 1, corner 3 beside corner 2) follows its fixed layout even
// when it has no width or height. 0; 1 for a corner out of range.
int16_t FrameCornerMove(float x, float y, int16_t corner, PointF* points);

// The value display of a drag: a 50-character line holding, every 10
// characters, the 3-character label and the number of each value (summed
// length, grab distance, |dx|, |dy|), the labels from the message lines.
std::string PointListReadout(const float values[4], const char labels[4][4]);

// The index (0-based) of the point nearest w, a later point winning a tie;
// -1 for an empty list.
int PointGrabIndex(const PointF* points, int count, PointF w);
// One position of a drag: point g (0-based) of the list goes to w. Modes 1
// and 3 move that point alone (a rectangle label, labelKind 4 with five
// points, moves its corner and keeps its edges axis-parallel); other modes
// stretch: the points before it are scaled and turned about the first point,
// those after it about the last. For a curve (kind 7) the entry after the
// last point, its trim pair, is kept; for other kinds nothing after the last
// point is touched.
void PointDragApply(int16_t mode, int16_t kind, int16_t labelKind, PointF* points, int16_t count,
                    int g, PointF w);

// The display list of a drag: the points themselves, or for a curve its
// expansion. count out; false when a curve cannot be expanded.
bool DragDisplayList(int16_t kind, const PointF* points, int16_t count, PointF* out, int capacity,
                     int& outCount);

// The mouse loops inside a command take their messages here. Whether the
// message is for the main window.
bool DragOnMainWindow(const platform::ui::Msg& m);
// The next message, waited for (scripted runs are fed here too). A quit
// taken from the queue is put back for the main loop and comes out as a
// main-window message of the number given, which ends the loop.
platform::ui::Msg DragMessageNext(unsigned quitAs);
// The world point of a mouse message in the current view.
PointF DragWorldAt(const platform::ui::Msg& m);

// Lets the user drag the points of the list (count in/out, the array holds
// a curve's trim pair after its points) in the current view until the right
// button ends it: mode 1 or 3 moves the grabbed point alone (3 keeps a
// curve's points as they are, 1 evens them out first), other modes stretch.
// labelKind is the decoded kind of a value label (kind 4), else 0. The list
// is changed in place; 0 at the end.
int16_t PointListDragEdit(int16_t mode, int16_t kind, PointF* points, int16_t& count,
                          int16_t labelKind = 0);

}  // namespace drafting
