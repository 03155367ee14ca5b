// Drawing of the elastic line: the segment, box or curve that follows the
// cursor while a shape is being digitised, drawn with the curve expansion
// that the finished curve will have.
// Calls up into: digitize (elastic_line_standin.h: ElasticLine), display
// (store_display_standin.h: ViewSelect, ViewTableGet, DrawAttrsValues,
// DrawModeSet; curve_draw_standin.h: SegmentDraw, CurveDraw).
#include <algorithm>

#include "digitize/elastic_line_standin.h"
#include "display/curve_draw_standin.h"
#include "display/store_display_standin.h"
#include "geometry/curve.h"
#include "geometry/curve_fit.h"

namespace geometry {

namespace {

// Line style of the elastic line.
constexpr int16_t kElasticStyle = 99;
constexpr int kAttrColour = 1;
constexpr int kAttrLineStyle = 3;
// Points of the elastic curve closer than this (squared) are dropped.
constexpr double kDropSquared = 0.01;

}  // namespace

int16_t ElasticLineDraw()
{
    const digitize::ElasticLineState& el = digitize::ElasticLine();
    const int16_t savedView = display::ViewTableGet().currentView;
    int16_t* attrs = display::DrawAttrsValues();
    const int16_t savedColour = attrs[kAttrColour];
    const int16_t savedStyle = attrs[kAttrLineStyle];

    display::ViewSelect(el.view);
    attrs[kAttrLineStyle] = kElasticStyle;
    if (el.colour > 0) attrs[kAttrColour] = el.colour;
    display::DrawModeSet(el.drawMode);

    const int fixed = std::clamp<int>(el.fixedCount, 0, digitize::kElasticFixedMax);
    const PointF first = el.points[0];
    const PointF freeEnd = el.points[fixed];
    if (el.shape == digitize::kElasticSegment || (el.shape == digitize::kElasticCurve && fixed < 2)) {
        const PointF seg[2] = {first, freeEnd};
        display::SegmentDraw(seg);
    } else if (el.shape == digitize::kElasticBox) {
        const PointF corners[5] = {first, {first.x, freeEnd.y}, freeEnd, {freeEnd.x, first.y}, first};
        for (int i = 0; i < 4; ++i) display::SegmentDraw(&corners[i]);
    } else if (el.shape == digitize::kElasticCurve) {
        PointF curve[digitize::kElasticFixedMax + 2];
        int count = 0;
        for (int i = 0; i <= fixed; ++i) {
            const PointF p = el.points[i];
            if (count > 0) {
                const double dx = double(p.x) - curve[count - 1].x;
                const double dy = double(p.y) - curve[count - 1].y;
                if (dx * dx + dy * dy <= kDropSquared) continue;
            }
            curve[count++] = p;
        }
        curve[count] = PointF{};
        const int16_t savedLevel = CurveSmoothLevelGet();
        if (el.smoothLevel >= 1 && el.smoothLevel <= 3) CurveSmoothLevelSet(el.smoothLevel);
        display::CurveDraw(curve, int16_t(count));
        CurveSmoothLevelSet(savedLevel);
    }

    display::ViewSelect(savedView);
    attrs[kAttrLineStyle] = savedStyle;
    attrs[kAttrColour] = savedColour;
    display::DrawModeSet(1);
    return 1;
}

}  // namespace geometry
