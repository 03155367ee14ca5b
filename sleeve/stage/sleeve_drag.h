// What the sleeve tool's drags need of the window: the next mouse input of
// a drag with the wheel and middle button turned into view commands, the
// world point of a pixel, the pointer put on a world point (which becomes
// the anchor of the Shift lock of the pointer to the horizontal, vertical
// and diagonal lines through it), and the editing
// transform of picked elements. The drag loop itself lives with the editing
// commands, above this module, so the shell registers these at start-up.
// Without a registration a drag has no input and ends as abandoned, and the
// transform does nothing (1).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace sleeve {

using geometry::PointF;

struct SleeveDragInput {
  enum Kind : int16_t { kMove = 0, kLeft = 1, kRight = 2, kView = 3, kKey = 4 };
  int16_t kind = kMove;
  int16_t x = 0, y = 0;  // client pixels
  int16_t event = 0;     // kView: the wheel or middle-button event
};

struct SleeveServices {
  std::function<bool(SleeveDragInput&)> dragNext;
  std::function<PointF(int16_t x, int16_t y)> cursorWorld;
  std::function<void(PointF world)> cursorWarp;
  std::function<void(int16_t event)> viewCommand;
  // values: the five values of the transform's steps (unused ones empty).
  std::function<int16_t(int16_t group, int16_t item, const store::ValueHandle* values)> transform;
  // The macro folder ("$dlgdir.par"; empty when unknown) and the playing of
  // the macro named in the macro state.
  std::function<std::string()> macroFolder;
  std::function<int16_t()> macroPlayNamed;
};
void SleeveServicesSet(SleeveServices services);
const SleeveServices& SleeveServicesGet();

// The inverted outline shown while dragging: polylines of world points.
// `shown` is the drag's own note of whether an outline stands on the screen.
using Figure = std::vector<std::vector<PointF>>;
void FigureShow(const Figure& figure, bool& shown);
// Removes the outline shown last (nothing when none is shown).
void FigureErase(bool& shown);

// Fits the current view to the box of the points, the box taking `fill` of
// the view.
void ViewFitPoints(const PointF* points, int n, float fill);

// The next input of a drag: false when there is none (an abandoned drag).
bool DragNext(SleeveDragInput& in);

// A list of the point values of the points.
store::ValueHandle PointsValue(const PointF* points, int n);

}  // namespace sleeve
