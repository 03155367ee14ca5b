// What the two-piece sleeve and the collar-on-a-neckline tools share: the
// tool's session (view state, size bar, toolbar and drawing colour kept and
// given back), the one view window beside the settings form, the form run
// with wheel and menu commands carried out in between, and the store of a
// finished piece as one new element group.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

// The form's answers the tools tell apart.
inline constexpr int16_t kToolRedraw = -99;
inline constexpr int16_t kToolRestart = -13;
// A command (a wheel zoom, a menu choice) the form handed back: carried
// out, then the construction is drawn again.
inline constexpr int16_t kToolCommandDone = -1000;

class DraftToolSession {
 public:
  // Keeps the view state and drawing colour, hides the size bar, shows the
  // tool's toolbar and sets the menu level to 0.
  DraftToolSession();
  // Gives everything back and redraws.
  ~DraftToolSession();
  DraftToolSession(const DraftToolSession&) = delete;
  DraftToolSession& operator=(const DraftToolSession&) = delete;

  // Whether the form can be opened (its file found).
  bool FormOpen(const char* form);
  // Clears the view windows and makes one in the drawing area left of the
  // form.
  void ViewBeside();
  // Fits the view to the box.
  void ViewZoom(float x0, float y0, float x1, float y1);
  // Runs the form on the numbers and shorts with command codes handed
  // back: the form's answer, kToolCommandDone after a command was carried
  // out.
  int16_t FormRun(const char* form, float* numbers, int16_t numberCount, int16_t* shorts,
                  int16_t shortCount);
  // FormRun with the button field (shorts[0]) cleared first and answers
  // -99 taken here: the views redrawn, `show` draws the construction again
  // and the form runs again. restart is set for -13; both -13 and a
  // command carried out come back as kToolCommandDone (draw anew).
  int16_t FormAsk(const char* form, float* numbers, int16_t numberCount, int16_t* shorts,
                  int16_t shortCount, const std::function<void()>& show, bool& restart);
  // The drawing colour the tool started with.
  int16_t Colour() const { return colour_; }

 private:
  int16_t colour_ = 0;
  int16_t formWidth_ = 0;
  uint8_t* viewState_ = nullptr;
};

// Draws the list in the colour (0 erases).
void ToolPreviewDraw(store::ValueHandle list, int16_t colour);
// Stores the free values of the list as elements in the colour and makes
// them one new element group; the references.
store::ValueHandle ToolPieceStore(store::ValueHandle list, int16_t colour);

// The values of the list that are not empty, as one list.
store::ValueHandle ToolList(std::initializer_list<store::ValueHandle> items);

// The tool's settings file stem + ".par": n floats, no texts, m shorts.
// Mode 1 reads: 1 (the buffers untouched, for the caller's defaults) when
// the file cannot be read or holds a value that is not a number. Other
// modes write: 1 when the file cannot be written.
int16_t ToolSettingsIo(int16_t mode, const char* stem, float* floats, int16_t n, int16_t* shorts,
                       int16_t m);

// Plain-point helpers of the constructions.
store::ValueHandle ToolLine(geometry::PointF a, geometry::PointF b);
store::ValueHandle ToolPointValue(geometry::PointF p);
// The point of a point-like value; false for none.
bool ToolPointOf(store::ValueHandle v, geometry::PointF& p);
// The point `distance` from a towards b (a itself when they coincide).
geometry::PointF ToolAlong(geometry::PointF a, geometry::PointF b, float distance);
// p mirrored across the line through a and b.
geometry::PointF ToolMirror(geometry::PointF p, geometry::PointF a, geometry::PointF b);
// The crossing of the circles (c1, r1) and (c2, r2) nearest `near`; false
// when they do not meet.
bool ToolCirclesCross(geometry::PointF c1, float r1, geometry::PointF c2, float r2,
                      geometry::PointF near, geometry::PointF& out);
// The chain made one curve through n points at equal steps; the chain
// itself when it cannot be divided.
store::ValueHandle ToolChainCurve(store::ValueHandle chain, int16_t n);

}  // namespace drafting
