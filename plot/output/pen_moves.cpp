// Pen moves and dashed lines.
#include "plot/output/pen_moves.h"

#include <cmath>

#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "plot/output/plotter_dialect.h"

namespace plot {

namespace {

// This model gets its own minimum move and a pen re-press during long drawing.
constexpr int16_t kModelRepress = 32;
constexpr int16_t kRepressSteps = 50;
constexpr float kRepressBack = 0.03f;
constexpr double kStepMin = 0.001;
constexpr double kMoveMin = 0.001;
constexpr double kMoveMinRepress = 0.05;
constexpr double kDrawMin = 0.0001;

// The turned point is what pen positions are kept in. For (3, 4), model 9 gives (-3, -4), model 13
// gives (4, -3), and a model not named here keeps (3, 4).
geometry::PointF Flipped(geometry::PointF p, int16_t model) {
  if (model == 9 || model == 12 || model == 17) return {-p.x, -p.y};
  if (model == 13) return {p.y, -p.x};
  return p;
}

double Distance(geometry::PointF a, geometry::PointF b) {
  return std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
}

// Line types 6 to 99 have no dash table: they plot solid, as type 1.
int DashType() {
  const int16_t t = Plotter().lineType;
  return (t >= 1 && t <= kDashLineTypes) ? t : 1;
}

// Both numbers are 1-based: type 2, element 3 is entry 1 * 6 + 2 = 8 of the table.
float DashLength(int type, int index) {
  return PlotSettings().block.reals[kRealDashTable + (type - 1) * kDashElements + (index - 1)];
}

void Draw(PenMoveState& s, geometry::PointF target, int16_t model) {
  const double len0 = Distance(s.pen, target);
  if (len0 < kDrawMin) return;
  const double ux = (static_cast<double>(target.x) - s.pen.x) / len0;
  const double uy = (static_cast<double>(target.y) - s.pen.y) / len0;
  const int type = DashType();
  // Held to 1 to 6, so that a damaged count cannot lead DashLength out of the type's row.
  const int16_t count =
      std::max<int16_t>(1, std::min<int16_t>(s.dashCounts[type - 1], kDashElements));
  double px = s.pen.x, py = s.pen.y;
  // Elements passed without a step: a table of lengths that are all zero
  // (or damaged) would never get anywhere, so the rest is drawn solid.
  int idle = 0;
  // The first step starts at the pen: its distance is len0.
  for (bool first = true;; first = false) {
    const double d = first ? len0 : std::hypot(target.x - px, target.y - py);
    if (d < kStepMin) break;
    const int16_t action = (s.dashIndex % 2 == 1) ? kPenDraw : kPenGap;
    const double len = DashLength(type, s.dashIndex);
    if (idle > count || !std::isfinite(len)) {
      PlotterPointOut(target, kPenDraw);
      break;
    }
    // The rest of the piece fits into the current element. The used length is carried over, so the
    // pattern runs on into the next piece instead of starting again at each corner.
    if (s.dashUsed + d <= len) {
      s.dashUsed = static_cast<float>(s.dashUsed + d);
      PlotterPointOut(target, action);
      // Gaps do not count towards the re-press. On the 50th drawn step the pen is lifted, lowered
      // and drawn 0.03 back along the line.
      if (model == kModelRepress && action == kPenDraw && ++s.repressCount >= kRepressSteps) {
        PlotCommandSend("PU;");
        PlotCommandSend("PD;");
        const geometry::PointF back{static_cast<float>(target.x - kRepressBack * ux),
                                    static_cast<float>(target.y - kRepressBack * uy)};
        PlotterPointOut(back, kPenDraw);
        s.repressCount = 0;
      }
      break;
    }
    // With an element of length 5, 3 of it used and a piece of 4, the pen draws 2, goes on to the
    // next element and has 2 left.
    const double r = len - s.dashUsed;
    if (r > kStepMin) {
      px += r * ux;
      py += r * uy;
      PlotterPointOut({static_cast<float>(px), static_cast<float>(py)}, action);
      idle = 0;
    } else {
      ++idle;
    }
    s.dashIndex = static_cast<int16_t>(s.dashIndex + 1);
    if (s.dashIndex > count) s.dashIndex = 1;
    s.dashUsed = 0;
  }
}

void Move(PenMoveState& s, geometry::PointF target, int16_t model) {
  const double least = model == kModelRepress ? kMoveMinRepress : kMoveMin;
  // A move this short is dropped before the dash phase is reset, so lines joined end to end share
  // one running pattern.
  if (Distance(s.pen, target) < least) return;
  if (model == kModelRepress) s.repressCount = 0;
  s.dashIndex = 1;
  s.dashUsed = 0;
  PlotterPointOut(target, kPenMove);
}

}  // namespace

PenMoveState& PenMoves() {
  static PenMoveState state;
  return state;
}

void PenMovesPageReset() {
  PenMoveState& s = PenMoves();
  // Far off the page, so that the first move is not dropped as too short. The origin is not
  // touched here.
  s.pen = {-9999.9f, -9999.9f};
  s.dashIndex = 1;
  s.dashUsed = 0;
  const int16_t counts[kDashLineTypes] = {1, 2, 4, 6, 2};
  for (int i = 0; i < kDashLineTypes; ++i) s.dashCounts[i] = counts[i];
  s.repressCount = 0;
}

void PlotterMoveDraw(float x, float y, int16_t action) {
  PenMoveState& s = PenMoves();
  const int16_t model = PlotStream().header.model;
  const geometry::PointF target = Flipped({x - s.origin.x, y - s.origin.y}, model);
  if (action == kPenDraw)
    Draw(s, target, model);
  else if (action == kPenMove)
    Move(s, target, model);
  // Updated even when the step was dropped or the action is neither draw nor move.
  s.pen = target;
}

}  // namespace plot
