// The curve ruler: a French curve taken from a curve template file, laid
// over the drawing as inverting feedback. It follows the mouse, turns about
// its anchor when dragged, can be pinned through a second point, mirrored
// and scaled with the wheel, and cuts a new curve element out of itself
// between two points the user gives. The command runs its own message loop;
// while it is active the main window procedure sends it the mouse.
//
// The template files and the shape chooser belong to the drafting module,
// which registers them at start-up (RulerHooksSet); the points, the prompt
// line and the commands come through the operations' input
// (store/operation_input.h), the edit of a cut curve through the point drag
// editor (points_drag.h).
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace display {

// Through-points a ruler shape may have; the trim pair follows them.
inline constexpr int kRulerPointsMax = 16;

struct RulerState {
  int16_t run = 0;       // 0 off, 1 following the mouse, 2 busy with a ruler command
  int16_t rotating = 0;  // 1 between a left press and its release
  geometry::PointF points[kRulerPointsMax + 1];
  int16_t count = 0;
  geometry::PointF handle;  // where a rotation drag started
  geometry::PointF anchor;  // pivot of turning, mirroring and scaling
  geometry::PointF second;
  int16_t secondSet = 0;  // 1: the ruler always passes through `second`
  float scale = 1.0f;
  float angle = 0.0f;  // degrees, direction of the last rotation drag
  int16_t mirror = 1;  // 1 or -1
  geometry::PointF loaded[kRulerPointsMax + 1];
  geometry::PointF loadedAnchor;
};
RulerState& RulerStateCurrent();

// What the ruler asks of the drafting module. Each states what happens
// without it.
struct RulerHooks {
  // The curve template reader: mode 0 opens name in folder and gives its
  // counts and three header points, 1 reads curve number `count` into
  // points, -2 closes. 0 on success. Without it no shape can be read.
  std::function<int16_t(int16_t mode, const char* folder, const char* name, int16_t& count,
                        geometry::PointF* points, int16_t& n)>
      templateIo;
  // The shape chooser: folder and name (81 bytes each) of the chosen
  // template, length the name's length, 0 when nothing was chosen. Without
  // it the user is told that choosing is not available yet, and nothing is
  // chosen.
  std::function<int16_t(char* folder, char* name, float& length)> choose;
};
void RulerHooksSet(RulerHooks hooks);

// Shape 0 switches the ruler off; 1 runs it with "dcurve", 2 with "hcurve",
// 3 with a shape the user chooses. 0.
int16_t RulerCommand(int16_t shape);
// Mode 0 place at the centre of the drawing area, 1 left press (start a
// rotation), 2 move, 3 release, 4 mirror, 5 wheel (delta), 6 cursor onto the
// anchor; point in client pixels (modes 2, 3; may be null otherwise). Unless
// the mode is 6 it is ignored (1) while the ruler is not following the
// mouse; 1 also for a wheel step that would take the scale outside
// 0.1..10. 0 when the ruler took the event.
int16_t RulerMouseEvent(int16_t mode, const int16_t* point, int16_t delta = 0);
// 1 while the ruler follows the mouse (the right button then opens the
// "RULER" popup).
int16_t RulerActive();
// 0 forgets the drawn ruler, 1 draws it anew, 2 erases and draws it anew,
// negative erases it; nothing while the ruler is off.
void RulerDraw(int16_t mode);
// The ruler's message loop: group and item of a ruler popup command
// (24000 + 10 group + item), or group 0 with the mouse kind and position.
// 0, or 1 when the message queue ended.
int16_t RulerEventWait(int16_t& group, int16_t& item, int16_t position[2]);
// Loads shape 1, 2 or 3 (chosen) into the state; 0, 1 when nothing was
// chosen.
int16_t RulerShapeLoad(int16_t shape);
// Cuts a curve from the ruler between two points the user gives and stores
// it; 0 stored, 1 not.
int16_t RulerCurveGenerate();
// Moves the mouse cursor onto a world point of the current view.
void CursorToWorldPoint(geometry::PointF point);

// The inverting outline last drawn, as screen polyline pairs ending in
// kPolylineEnd (tests).
const int16_t* RulerDrawnOutline();
// Off and without a shape; the hooks stay (tests).
void RulerReset();

}  // namespace display
