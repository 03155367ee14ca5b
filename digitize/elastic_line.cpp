// The elastic line: its state, its operations and its drawing with the
// curve expansion that the finished curve will have.
#include "digitize/elastic_line.h"

#include <algorithm>

#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"

namespace digitize {

using geometry::PointF;

namespace {

// Points of the elastic curve closer than this (squared) are dropped.
constexpr double kDropSquared = 0.01;

}  // namespace

// Draws by inversion, so erasing works only if the second call finds the same state as the first.
// It borrows the global view slots, attributes, draw mode and pen width, which are saved here and
// put back at the end. It does not touch onScreen; the callers keep that flag.
int16_t ElasticLineDraw(const ElasticLineState& el) {
  display::ViewTable& views = display::ViewTableCurrent();
  const int16_t savedWindow = display::ViewWindowOfCurrentSlot();
  const int16_t savedSlot = views.currentSlot;
  const int16_t savedDrawSlot = views.drawSlot;
  // The drawing mode is put back as it was: left in a test pass, every
  // later drawing would only be counted and never reach the screen.
  const int16_t savedMode = display::DrawModeGet();
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  const int16_t savedStyle = attrs.lineStyle;

  display::ViewSelect(el.view);
  attrs.lineStyle = display::kStyleInverting;
  if (el.colour > 0) attrs.colour = el.colour;
  display::DrawModeSet(el.drawMode);
  const int16_t savedWidth = store::ScreenPenWidth();
  store::ScreenPenWidthSet(el.penWidth > 0 ? el.penWidth : 1);

  // The clamp keeps points[fixed], the free end, inside the 16-element array.
  const int fixed = std::clamp<int>(el.fixedCount, 0, kElasticFixedMax);
  const PointF first = el.points[0];
  const PointF freeEnd = el.points[fixed];
  // A curve with fewer than two fixed points has no bend yet, so it is drawn as the straight
  // segment to the free end.
  if (el.shape == kElasticSegment || (el.shape == kElasticCurve && fixed < 2)) {
    const PointF seg[2] = {first, freeEnd};
    display::SegmentDraw(seg);
  } else if (el.shape == kElasticBox) {
    // The first corner is repeated to close the box. From (0,0) to (4,3) the corners run (0,0),
    // (0,3), (4,3), (4,0), (0,0), and each pass draws the pair starting at corner i.
    const PointF corners[5] = {first, {first.x, freeEnd.y}, freeEnd, {freeEnd.x, first.y}, first};
    for (int i = 0; i < 4; ++i) display::SegmentDraw(&corners[i]);
  } else if (el.shape == kElasticCurve) {
    // Room for 15 fixed points, the free end and the trim pair behind them.
    PointF curve[kElasticFixedMax + 2];
    int count = 0;
    for (int i = 0; i <= fixed; ++i) {
      const PointF p = el.points[i];
      // The distance is taken to the last kept point, not the last one read. An offset of (0.05,
      // 0.05) gives 0.005 and is dropped; (0.1, 0.1) gives 0.02 and stays.
      if (count > 0) {
        const double dx = double(p.x) - curve[count - 1].x;
        const double dy = double(p.y) - curve[count - 1].y;
        if (dx * dx + dy * dy <= kDropSquared) continue;
      }
      curve[count++] = p;
    }
    curve[count] = PointF{};  // the trim pair: untrimmed
    const int16_t record[1] = {int16_t(count)};
    const int16_t savedLevel = geometry::CurveSmoothLevelGet();
    // The smoothing level is global, so it is replaced only around this one curve; a level outside
    // 1 to 3 leaves the current one in force.
    if (el.smoothLevel >= 1 && el.smoothLevel <= 3) geometry::CurveSmoothLevelSet(el.smoothLevel);
    display::CurveDraw(curve, record);
    geometry::CurveSmoothLevelSet(savedLevel);
  }

  // The slots are written after ViewSelect so that the saved values stand last, whatever the
  // selection did to them.
  if (savedWindow != 0) display::ViewSelect(savedWindow);
  views.currentSlot = savedSlot;
  views.drawSlot = savedDrawSlot;
  attrs.lineStyle = savedStyle;
  attrs.colour = savedColour;
  display::DrawModeSet(savedMode);
  store::ScreenPenWidthSet(savedWidth);
  return 1;
}

// Change the style only while the figure is off the screen, since erasing redraws with the values
// held then.
int16_t ElasticLineStyleSet(ElasticLineState& elastic, int16_t colour, int16_t penWidth,
                            int16_t curveLevel) {
  elastic.colour = colour;
  elastic.penWidth = penWidth;
  elastic.smoothLevel = curveLevel;
  return 1;
}

// Clears onScreen without erasing, so a figure still shown must be ended first. Afterwards one
// point is fixed and the free end lies on it.
int16_t ElasticLineBegin(ElasticLineState& elastic, int16_t view, ElasticShape shape,
                         PointF point) {
  elastic.view = view;
  elastic.shape = shape;
  elastic.fixedCount = 0;
  ElasticLinePointPush(elastic, point);
  elastic.onScreen = false;
  return 1;
}

// The new point is also copied to the free end, so that slot is valid before the mouse moves. With
// 14 points fixed, the point goes to index 14 and its copy to index 15, the last slot.
int16_t ElasticLinePointPush(ElasticLineState& elastic, PointF point) {
  if (elastic.fixedCount >= kElasticFixedMax) return 1;
  elastic.points[elastic.fixedCount] = point;
  ++elastic.fixedCount;
  elastic.points[elastic.fixedCount] = point;
  return 1;
}

// The slot of the removed point becomes the free end until the next move: with 3 points fixed,
// index 2 is free again.
int16_t ElasticLinePointPop(ElasticLineState& elastic) {
  if (elastic.fixedCount > 0) --elastic.fixedCount;
  return 1;
}

// The old figure must be inverted away before the free end changes, otherwise its pixels would
// stay. Without a fixed point there is nothing to stretch from.
int16_t ElasticLineMove(ElasticLineState& elastic, PointF point) {
  if (elastic.fixedCount == 0) return 1;
  if (elastic.onScreen) ElasticLineDraw(elastic);
  elastic.points[elastic.fixedCount] = point;
  ElasticLineDraw(elastic);
  elastic.onScreen = true;
  return 1;
}

int16_t ElasticLineErase(ElasticLineState& elastic) {
  if (elastic.onScreen) {
    ElasticLineDraw(elastic);
    elastic.onScreen = false;
  }
  return 1;
}

int16_t ElasticLineEnd(ElasticLineState& elastic) {
  ElasticLineErase(elastic);
  elastic.fixedCount = 0;
  return 1;
}

// Only the flag is cleared: drawing here would invert the figure back onto the fresh view.
int16_t ElasticLineColourDrop(ElasticLineState& elastic, int16_t view) {
  if (view == 0 || view == elastic.view) elastic.onScreen = false;
  return 1;
}

}  // namespace digitize
