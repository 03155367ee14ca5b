// Stand-in for SegmentDraw and CurveDraw (see curve_draw_standin.h).
#include "display/curve_draw_standin.h"

#include <cstddef>

#include "display/store_display_standin.h"
#include "geometry/curve.h"

namespace display {

namespace {

// Each draw call becomes one record holding its points and the view, colour, line style and
// smoothing level in force at that moment, so later changes don't alter it. CurveDrawJournal
// returns the live list, which further draws and a reset change.
std::vector<DrawnShape> journal;
// Enough to check any caller; older entries are dropped.
constexpr std::size_t kJournalMax = 256;

void Keep(bool curve, const geometry::PointF* points, int count)
{
    // At 256 entries the oldest goes first, keeping the list in call order.
    if (journal.size() >= kJournalMax) journal.erase(journal.begin());
    DrawnShape shape;
    shape.curve = curve;
    // Null or empty input still leaves a record, without points.
    if (points != nullptr && count > 0) shape.points.assign(points, points + count);
    shape.view = ViewTableGet().currentView;
    shape.colour = DrawAttrsValues()[1];
    shape.lineStyle = DrawAttrsValues()[3];
    shape.smoothLevel = geometry::CurveSmoothLevelGet();
    journal.push_back(shape);
}

}  // namespace

int16_t SegmentDraw(const geometry::PointF* points)
{
    Keep(false, points, 2);
    return 0;
}

int16_t CurveDraw(const geometry::PointF* curve, int16_t count)
{
    Keep(true, curve, count);
    return 0;
}

const std::vector<DrawnShape>& CurveDrawJournal() { return journal; }

void CurveDrawStandinReset() { journal.clear(); }

}  // namespace display
