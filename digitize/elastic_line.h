// The elastic line: the segment, box or curve that follows the cursor while
// a shape is being entered. Its fixed points are pushed one by one; the free
// end follows the mouse. Its state belongs to the run that draws it (the
// image trace keeps it in its run record) and is handed to every operation. It is drawn by inverting the screen's pixels, so a
// second drawing removes it; a redraw of its view has already removed it,
// which ElasticLineColourDrop tells it.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace digitize {

// Shape codes of the elastic line.
enum ElasticShape : int16_t {
  kElasticSegment = 2,  // segment from the first point to the free end
  kElasticBox = 5,      // box spanned by the first point and the free end
  kElasticCurve = 7,    // curve through the fixed points and the free end
};

inline constexpr int kElasticFixedMax = 15;

struct ElasticLineState {
  int16_t shape = 0;
  // Up to 15 fixed points, then the free end at index fixedCount.
  geometry::PointF points[kElasticFixedMax + 1] = {};
  int16_t fixedCount = 0;
  int16_t colour = 0;       // 0 or below keeps the current colour
  int16_t penWidth = 1;     // width of the inverting pen
  int16_t smoothLevel = 0;  // 1 to 3 replaces the curve smoothing level while drawing
  int16_t view = 0;
  int16_t drawMode = 0;
  bool onScreen = false;  // the figure is drawn and must be erased before it moves
};

// Draws the elastic line in its view with line style 99, then restores the
// drawing settings. 1.
int16_t ElasticLineDraw(const ElasticLineState& el);

// The operations; each returns 1.
int16_t ElasticLineStyleSet(ElasticLineState& el, int16_t colour, int16_t penWidth,
                            int16_t curveLevel);
int16_t ElasticLineBegin(ElasticLineState& el, int16_t view, ElasticShape shape,
                         geometry::PointF point);
// Ignored once 15 points are fixed.
int16_t ElasticLinePointPush(ElasticLineState& el, geometry::PointF point);
int16_t ElasticLinePointPop(ElasticLineState& el);
int16_t ElasticLineMove(ElasticLineState& el, geometry::PointF point);
int16_t ElasticLineErase(ElasticLineState& el);
int16_t ElasticLineEnd(ElasticLineState& el);
// A view was redrawn (0: all of them): the figure there is already gone.
int16_t ElasticLineColourDrop(ElasticLineState& el, int16_t view);

}  // namespace digitize
