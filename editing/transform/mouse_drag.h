// Moving, turning and copying elements with the mouse: each drag runs its
// own message loop inside the running command; the elements follow the
// cursor as an inverted outline, the wheel and middle button keep paging the
// view, the distance or angle is shown live, a right click opens a small
// panel for exact values and a left click applies. Also the drag of a whole
// element group that snaps onto the ends of other elements.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "display/input/drag_input.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

using geometry::PointF;

// The drag input lives with the display, which every drag shares.
using display::DragCursorWarp;
using display::DragCursorWorld;
using display::DragInput;
using display::DragInputNext;
using display::DragInputSource;
using display::DragInputSourceSet;
using display::DragViewCommand;

// The numeric panel of the drags; without one the in-window panel is shown.
// kind 1 move (distance, dx, dy), 2 turn (angle, distance); the values are
// edited in place; the answer as DragInfoShow mode 2 gives it.
using DragPanel = std::function<int16_t(int16_t kind, float* values)>;
void DragPanelSet(DragPanel panel);

// The prompt of the drags (null clears it).
void DragPromptShow(const char* text);

// Transforms the listed elements: op 1 moves by p2 - p1; 2 turns about p1 by
// p4.x - p3.x degrees and moves by p2 - p1; 3 puts p1 onto p3 and the
// direction p1->p2 onto p3->p4. Action 0 draws them inverted as the drag
// image in colour (0 removes the image, -1 each in its own colour); 1
// rewrites every element; 2 stores transformed copies in work file 1. 0, or
// 1 when storing a copy was refused (the copies made so far stay).
int16_t DragListApply(int16_t op, int16_t action, store::ValueHandle list, PointF p1, PointF p2,
                      PointF p3, PointF p4, int16_t colour);

// The live read-out: kind 1 move (distance, dx, dy), 2 turn (angle,
// distance). Mode 1 shows; mode 2 also opens the numeric panel and writes
// the edited values back. 0 in mode 1, else the panel's answer (2 or below
// 1 cancel).
int16_t DragInfoShow(int16_t kind, int16_t mode, float* values);

// Mode 1 moves, 2 copies the elements in the box of the two point values of
// box; 3 moves `list`, the box's first point giving the start (a right click
// cancels). *out (may be null) receives the start and end of the applied
// move. 0 when applied; 1 when nothing was found, cancelled or refused.
int16_t DragMoveRun(int16_t mode, store::ValueHandle box, store::ValueHandle list,
                    PointF* out = nullptr);
// Mode 1 turns, 2 stores turned copies of the elements picked (asked when
// `picked` is empty) from a reference line onto a new direction. 0 when
// applied, 1 otherwise.
int16_t DragRotateRun(int16_t mode, store::ValueHandle picked);
// Drags a whole element group onto the end of another element: steps 1 move
// only, 2 move and then turn. The group's first drag is recorded as its
// link. 0 when applied, 1 when nothing was picked.
int16_t DragGroupRun(int16_t steps);

// The end point after the move panel: before and after hold distance, dx,
// dy. A changed distance keeps the direction of the drag; else a changed dx
// or dy replaces that coordinate alone. False when cancelled (a new distance
// with start and end on one point).
bool MovePanelEnd(PointF s, PointF e, const float before[3], const float after[3], PointF& end);
// The turn panel's distance d: the moved A2 on the crossing of the circle
// about b1 with radius r and the circle about b2 with radius d nearest the
// current moved A2; beta its direction from b1 in degrees. False when the
// circles do not meet.
bool TurnPanelDistance(PointF b1, float r, PointF b2, float d, PointF movedA2, float& beta);

}  // namespace editing
