// See dart_drag_rotate.h. The drag takes its mouse messages from the queue
// here, inside the command, as the point drag editor does.
#include "drafting/darts/dart_drag_rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "drafting/design_input.h"
#include "drafting/point_list_edit.h"
#include "drafting/cuts/spread.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/input/highlight_modes.h"

namespace drafting {

using store::ValueHandle;

namespace {

namespace ui = platform::ui;

constexpr double kDegPerRad = 180.0 / 3.141592;
// Starts of four blocks of ten in values, indexed by dart from 0. The third dart has its picked
// angle at 2, picked opening at 12, current angle at 22 and current opening at 32.
constexpr int kPickedAngles = 0, kPickedOpenings = 10, kAngles = 20, kOpenings = 30;

double Direction(PointF from, PointF to) {
  // The result lies between -180 and 180 and jumps at the ends; Drag evens out that jump in its
  // differences.
  return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * kDegPerRad;
}

void CellOf(PointF world, int16_t cell[2]) {
  int16_t screen[2] = {0, 0};
  display::ViewWorldToScreen(display::kWorldToPixels, &world, screen);
  // Gives the row in cell[0] and the column in cell[1], the order the label code relies on.
  store::CellFromPixels(0, store::PixelPoint{screen[0], screen[1]}, &cell[0], &cell[1]);
}

void Legend() {
  char lines[2][41] = {};
  messages::MessageLinesGet(10, "bumdsp1", lines, 41);
  // Colours 2 and 3 are those of the angles and openings in mode 1, so the legend also serves as
  // the colour key.
  display::ScreenTextAtCell(1, 3, 2, lines[0], 40);
  display::ScreenTextAtCell(2, 3, 3, lines[1], 40);
}

void ValuesWrite(const DragLabelCells& cells, int i, const float* values, int16_t angleColour,
                 int16_t openingColour, bool blank) {
  char a[16], o[16];
  if (blank) {
    // Six blanks cover exactly the width of a printed value.
    std::snprintf(a, sizeof a, "      ");
    std::snprintf(o, sizeof o, "      ");
  } else {
    std::snprintf(a, sizeof a, "%6.1f", double(values[kAngles + i]));
    std::snprintf(o, sizeof o, "%6.2f", double(values[kOpenings + i]));
  }
  display::ScreenTextAtCell(cells.cell[i][0], cells.cell[i][1], angleColour, a, 6);
  // The opening stands one row below the angle, which is why DragLabelHit accepts two rows.
  display::ScreenTextAtCell(static_cast<int16_t>(cells.cell[i][0] + 1), cells.cell[i][1],
                            openingColour, o, 6);
}

}  // namespace

void DragShare(float delta, int16_t source, const std::vector<int16_t>& receivers, float* values) {
  if (source < 1 || source > kDragDartsMax || receivers.empty()) return;
  float& current = values[kAngles + source - 1];
  // The source angle stops at 0, and cutting delta before sharing keeps the total unchanged. With
  // a source at 5, delta -8 and two receivers, delta becomes -5, the source 0, and each receiver
  // gains 2.5.
  if (current + delta < 0.0f) delta = -current;
  current += delta;
  const float share = delta / static_cast<float>(receivers.size());
  for (int16_t r : receivers)
    if (r >= 1 && r <= kDragDartsMax) values[kAngles + r - 1] -= share;
}

int16_t DragLabelHit(int16_t row, int16_t column, const DragLabelCells& cells, int count) {
  for (int i = 0; i < count && i < kDragDartsMax; ++i) {
    const int16_t r = cells.cell[i][0], c = cells.cell[i][1];
    // Two rows by six columns: a label at row 10, column 20 answers to rows 10 and 11, columns 20
    // to 25. Where labels overlap, the lower dart number wins.
    if ((row == r || row == r + 1) && column >= c && column <= c + 5)
      return static_cast<int16_t>(i + 1);
  }
  return 0;
}

void DragLabelCell(const DartRecord& d, int16_t cell[2]) {
  const PointF farMid{(d.p[0].x + d.p[2].x) / 2.0f, (d.p[0].y + d.p[2].y) / 2.0f};
  const PointF nearMid{(d.p[1].x + d.p[3].x) / 2.0f, (d.p[1].y + d.p[3].y) / 2.0f};
  const float len = geometry::PointDistanceF(nearMid, farMid);
  // Scaled by the view, so that the distance from the dart to its label follows the zoom.
  const float beyond = 80.0f * static_cast<float>(display::ViewTransformCurrent().scale);
  PointF at = farMid;
  // A dart of no length has no direction to go beyond; its label stays at the far midpoint.
  if (len > 0.0f) {
    at.x += (farMid.x - nearMid.x) / len * beyond;
    at.y += (farMid.y - nearMid.y) / len * beyond;
  }
  CellOf(at, cell);
  // Stopping at row 23 leaves the row below for the opening.
  cell[0] = std::min<int16_t>(cell[0], 23);
  // Three columns back centres the six characters on the point; the clamp then keeps the label
  // within columns 0 to 69.
  cell[1] = std::clamp<int16_t>(static_cast<int16_t>(cell[1] - 3), 0, 64);
}

int16_t DragAngleLabels(int16_t mode, const std::vector<DartRecord>& darts, int16_t number,
                        const float* values, DragLabelCells& cells) {
  if (darts.empty()) return 1;
  const int16_t colour = store::DrawAttrsCurrent().colour;
  const int n = std::min<int>(static_cast<int>(darts.size()), kDragDartsMax);
  // Modes 3 and 4 rewrite one dart's values in another colour at the cells already stored, to mark
  // it as source or receiver. A number out of range changes nothing.
  if (mode == 3 || mode == 4) {
    if (number >= 1 && number <= n) {
      const int16_t c = mode == 3 ? 1 : 5;
      ValuesWrite(cells, number - 1, values, c, c, false);
    }
    return 0;
  }
  Legend();
  // Mode 1 draws; mode 2 goes over the same lines in colour 0 and blanks the labels. It must
  // therefore get the darts as they were last drawn, before they are changed.
  const int16_t drawColour = mode == 1 ? 5 : 0;
  std::vector<PointF> quads;
  for (int k = 0; k + 1 < n; ++k) {
    quads.push_back(darts[k].p[2]);
    quads.push_back(darts[k].p[3]);
    quads.push_back(darts[k + 1].p[0]);
    quads.push_back(darts[k + 1].p[1]);
  }
  if (!quads.empty())
    PanelQuadDraw(quads.data(), static_cast<int16_t>(quads.size() / 4), drawColour);
  const DartRecord& f = darts.front();
  const DartRecord& l = darts[n - 1];
  display::ValueHighlight(
      display::kHighlightAlways,
      store::ValueListCombine(
          geometry::LineValueFromCoords(f.p[0].x, f.p[0].y, f.p[1].x, f.p[1].y),
          geometry::LineValueFromCoords(l.p[2].x, l.p[2].y, l.p[3].x, l.p[3].y)),
      drawColour);
  for (int i = 0; i < n; ++i) {
    // Cells are computed only when drawing. Erasing uses the stored ones, so the blanks land where
    // the text was written.
    if (mode == 1) DragLabelCell(darts[i], cells.cell[i]);
    ValuesWrite(cells, i, values, mode == 1 ? 2 : 0, mode == 1 ? 3 : 0, mode != 1);
  }
  store::DrawAttrsCurrent().colour = colour;
  return 0;
}

namespace {

struct DragRun {
  PointF apex;
  // picked keeps the darts as given; working is what is on the screen and is replaced at each
  // refresh.
  std::vector<DartRecord> picked, working;
  float values[kDragValues] = {};
  DragLabelCells cells;

  void Refresh() {
    // Erase first: once DartsTurn has overwritten working, the old outline can no longer be
    // retraced.
    DragAngleLabels(2, working, 0, values, cells);
    // Starts from the picked darts each time and not from the last result, so rounding does not
    // build up over a long drag.
    DartsTurn(picked, values + kAngles, values + kPickedAngles, apex, working);
    // The openings follow from the turned points; only the angles are set by the drag.
    for (size_t i = 0; i < working.size(); ++i)
      values[kOpenings + i] = geometry::PointDistanceF(working[i].p[0], working[i].p[2]);
    DragAngleLabels(1, working, 0, values, cells);
  }
};

// Drags until a left button: the source takes the turn of the mouse about
// the apex, the receivers the opposite; the right button restores the
// picked angles.
void Drag(DragRun& run, int16_t source, const std::vector<int16_t>& receivers, bool reversed) {
  const DartRecord& s = run.working[static_cast<size_t>(source - 1)];
  // The drag follows the source's second leg, or its first when reversed. The cursor is set on
  // that leg's far end, so the first movement continues from the leg without a jump.
  PointF at = reversed ? s.p[0] : s.p[2];
  double previous = Direction(run.apex, at);
  int16_t screen[2] = {};
  display::ViewWorldToScreen(display::kWorldToPixels, &at, screen);
  ui::CursorPosSet(ui::ClientToScreen(store::ScreenWindow(), ui::Point{screen[0], screen[1]}));
  int lastX = screen[0], lastY = screen[1];
  for (;;) {
    // A quit taken from the queue ends the drag where it is.
    const ui::Msg m = DragMessageNext(ui::WM_NULL);
    if (m.message == ui::WM_NULL && DragOnMainWindow(m)) return;
    const bool mouse = m.message == ui::WM_MOUSEMOVE || m.message == ui::WM_LBUTTONDOWN ||
                       m.message == ui::WM_RBUTTONDOWN || m.message == ui::WM_LBUTTONUP ||
                       m.message == ui::WM_RBUTTONUP;
    if (!DragOnMainWindow(m) || !mouse) {
      // Messages that are not for the drag still go to their windows, so the rest of the program
      // keeps responding.
      ui::MessageDispatch(m);
      continue;
    }
    if (m.message == ui::WM_LBUTTONUP || m.message == ui::WM_RBUTTONUP) continue;
    if (m.message == ui::WM_RBUTTONDOWN) {
      // Only the angles are put back, as Refresh derives the points and openings from them. The
      // last mouse direction is kept, so the drag carries on from the cursor's present place.
      for (size_t i = 0; i < run.picked.size(); ++i)
        run.values[kAngles + i] = run.values[kPickedAngles + i];
      run.Refresh();
      continue;
    }
    const int x = ui::LoWord(static_cast<std::uintptr_t>(m.lParam));
    const int y = ui::HiWord(static_cast<std::uintptr_t>(m.lParam));
    // Messages at an unchanged position would add no turn and only cause a needless redraw.
    if (x != lastX || y != lastY) {
      lastX = x;
      lastY = y;
      const double now = Direction(run.apex, DragWorldAt(m));
      // The loops below bring the difference into -180 to 180: going from 179 to -179 gives -358,
      // which becomes a turn of 2 degrees and not almost a full one back.
      double delta = now - previous;
      previous = now;
      if (reversed) delta = -delta;
      while (delta > 180.0) delta -= 360.0;
      while (delta <= -180.0) delta += 360.0;
      DragShare(static_cast<float>(delta), source, receivers, run.values);
      run.Refresh();
    }
    // Tested after the movement above, so a click at a new position still counts that last turn.
    if (m.message == ui::WM_LBUTTONDOWN) return;
  }
}

ValueHandle FirstItem(ValueHandle v) {
  return store::ValueCount(v) == 0 ? store::ValueEmpty() : store::ValueListItems(v, 1, 1);
}

// The dart whose values are at the clicked point; 0 for none or no point.
int16_t ClickedDart(ValueHandle point, const DragRun& run, bool& given) {
  PointF w{};
  // given tells a click beside all labels (true, result 0) from no point at all (false), which the
  // callers take as the end of the input.
  given = geometry::ValuePointGet(point, w);
  if (!given) return 0;
  int16_t cell[2];
  CellOf(w, cell);
  return DragLabelHit(cell[0], cell[1], run.cells, static_cast<int>(run.picked.size()));
}

}  // namespace

int16_t DartDragRotateRun() {
  const int16_t colour = store::DrawAttrsCurrent().colour;
  // Shared by every way out: restores the colour and redraws the view. The answer is 0 for a
  // cancelled run as well as an applied one.
  auto finish = [colour] {
    store::DrawAttrsCurrent().colour = colour;
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return int16_t{0};
  };
  const ValueHandle pieces = store::Input().Pick(DesignPrompt("bumrot1"), -1000);
  if (store::ValueCount(pieces) == 0 || PieceTooLarge(pieces)) return finish();
  const ValueHandle apexV = FirstItem(store::Input().Point(DesignPrompt("bumrot2"), 1));
  DragRun run;
  if (!geometry::ValuePointGet(apexV, run.apex)) return finish();
  std::vector<DartLegs> legs;
  DartsPick(DesignPrompt("bumrot3"), kDragDartsMax, apexV, run.picked, legs, [&] {
    // Runs with the new dart already at the end of picked.
    const size_t k = run.picked.size() - 1;
    if (k > 0) {
      // The erase covers only the earlier darts, because the new one has not been drawn and has no
      // label cell yet.
      const std::vector<DartRecord> before(run.picked.begin(), run.picked.end() - 1);
      DragAngleLabels(2, before, 0, run.values, run.cells);
    }
    const DartRecord& d = run.picked[k];
    // Picked and current values start equal; only the current ones change during a drag.
    run.values[kPickedAngles + k] = run.values[kAngles + k] = DartAngle(d, run.apex);
    run.values[kPickedOpenings + k] = run.values[kOpenings + k] =
        geometry::PointDistanceF(d.p[0], d.p[2]);
    DragAngleLabels(1, run.picked, 0, run.values, run.cells);
  });
  // A drag needs one dart to give and another to receive, so fewer than two end the command once
  // the labels are erased.
  if (run.picked.size() < 2) {
    if (!run.picked.empty()) DragAngleLabels(2, run.picked, 0, run.values, run.cells);
    return finish();
  }
  run.working = run.picked;
  // One round picks a source and its receivers and drags them. Rounds build on each other through
  // values and working until the user gives no point.
  for (;;) {
    bool given = false;
    const int16_t source =
        ClickedDart(FirstItem(store::Input().Point(DesignPrompt("bumrot4"), -1)), run, given);
    if (!given) break;
    if (source == 0) {
      store::Beep(1);
      continue;
    }
    DragAngleLabels(3, run.working, source, run.values, run.cells);
    std::vector<int16_t> receivers;
    bool reversed = false;
    for (;;) {
      const int16_t r =
          ClickedDart(FirstItem(store::Input().Point(DesignPrompt("bumrot5"), -1)), run, given);
      if (!given) break;
      store::Beep(1);
      if (r == source) {
        store::Beep(1);
        continue;
      }
      // A receiver listed twice would take two shares, so repeats are dropped along with clicks
      // beside the labels.
      if (r == 0 || std::find(receivers.begin(), receivers.end(), r) != receivers.end()) continue;
      receivers.push_back(r);
      DragAngleLabels(4, run.working, r, run.values, run.cells);
      // One receiver before the source is enough: with source 3 and receivers 1 and 4 the drag
      // follows the first leg and counts the mouse turn with opposite sign.
      if (r < source) reversed = true;
    }
    if (receivers.empty()) continue;
    DesignPromptShow(DesignPrompt("bumrot6"));
    Drag(run, source, receivers, reversed);
    DesignPromptShow(nullptr);
  }
  bool apply = false;
  for (;;) {
    char answer = 0;
    // Only y or n leaves this loop; a failed question or another answer asks again.
    const int16_t status = store::Input().Ask(store::kAskYesNo, &answer);
    if (status == 0 && (answer == 'n' || answer == 'N')) break;
    if (status == 0 && (answer == 'y' || answer == 'Y')) {
      apply = true;
      break;
    }
  }
  // Done for both answers and before the cut, while working still matches what was drawn.
  DragAngleLabels(2, run.working, 0, run.values, run.cells);
  if (apply) DartRotationApply(pieces, legs, run.picked, run.working, run.apex);
  return finish();
}

}  // namespace drafting
