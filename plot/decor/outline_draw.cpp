// Outlines drawn.
#include "plot/decor/outline_draw.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw/dev_points.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/test_count_modes.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "fringel/fringel.h"
#include "geometry/curves/curve.h"
#include "platform/ui/gdi.h"
#include "plot/decor/fringel_calls.h"
#include "plot/decor/hatch_params.h"
#include "plot/decor/outline_combine.h"
#include "plot/decor/outline_decor.h"
#include "plot/output/pen_moves.h"
#include "plot/output/plot_printer.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"

namespace plot {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr int kHatchPointsMax = 2000;

// Runs before the counts are used to walk the points. The segment limit is tested before the loop,
// which keeps its reads within record[266]. The counts may sum to less than the total but not to
// more: with total 7, counts 2 and 5 pass, 2 and 6 do not.
bool CountsValid(const int16_t* record) {
  const int total = record[0];
  const int segments = record[1];
  if (segments < 0 || segments > kOutlineSegmentsMax || segments > total || total < 0) return false;
  int sum = 0;
  for (int k = 0; k < segments; ++k) {
    if (record[2 + k] < 0) return false;
    sum += record[2 + k];
  }
  return sum <= total;
}

// The hatch parameters after the segment counts; false when the record does
// not carry all of them.
bool HatchOf(const int16_t* record, uint8_t out[kHatchParamsBytes]) {
  const int segments = record[1];
  // Reads the layout OutlineBuild writes: the byte length straight after the counts, then the
  // shorts. They are split low byte first, as HatchParamsRead expects.
  if (record[2 + segments] < kHatchParamsBytes ||
      segments + 3 + kHatchParamsShorts > store::kElementAuxShorts)
    return false;
  for (int k = 0; k < kHatchParamsShorts; ++k) {
    const auto u = static_cast<uint16_t>(record[segments + 3 + k]);
    out[2 * k] = static_cast<uint8_t>(u & 0xFF);
    out[2 * k + 1] = static_cast<uint8_t>(u >> 8);
  }
  return true;
}

// The outline's points as one run: curves expanded at level 3, at most 2000.
std::vector<PointF> WorldRun(const float* data, const int16_t* record) {
  // The smoothing level is shared state, so it is noted before the points are expanded and put
  // back afterwards, also when no run was made.
  const int16_t level = geometry::CurveSmoothLevelGet();
  int32_t n = 0;
  const std::unique_ptr<PointF[]> run =
      display::DevPointsBuild(reinterpret_cast<const PointF*>(data), record, 3, &n);
  geometry::CurveSmoothLevelSet(level);
  if (run == nullptr) return {};
  return std::vector<PointF>(run.get(), run.get() + std::min<int32_t>(n, kHatchPointsMax));
}

// The colour index of the current colour on the printer: colour + 8, 0 for 7.
int16_t PrinterColourIndex() {
  const int16_t colour = display::DrawAttrsCurrent().colour;
  return colour == 7 ? int16_t{0} : static_cast<int16_t>(colour + 8);
}

// Hatching on the printer while a plot is printed: the points moved to the
// plot origin, in centimetres, mapped as the plot's strokes are.
void HatchDevicePrint(const float* data, const int16_t* record) {
  uint8_t hatch[kHatchParamsBytes];
  const ui::Hdc dc = PrinterDc();
  // One segment (a closed curve) is hatched on paper as on the screen.
  if (dc == 0 || record[1] < 1 || !HatchOf(record, hatch)) return;
  const std::vector<PointF> world = WorldRun(data, record);
  // Fewer than three points enclose no area.
  if (world.size() < 3) return;
  // A unit scale of 0 is replaced by 1, as the coordinates and the resolution are divided by it
  // below.
  const float unit = store::UnitScale() != 0 ? store::UnitScale() : 1.0f;
  const PointF origin = PenMoves().origin;
  std::vector<int32_t> pairs;
  pairs.reserve(world.size() * 2);
  for (const PointF p : world) {
    int32_t d[2];
    PrinterPointMap((p.x - origin.x) / unit, (p.y - origin.y) / unit, d);
    pairs.push_back(d[0]);
    pairs.push_back(d[1]);
  }
  // The last argument is the number of printer pixels per world unit: 200 pixels per centimetre
  // with a unit scale of 2 give 100.
  display::DevHatchDraw(dc, hatch, PrinterColourIndex(), static_cast<int32_t>(world.size()),
                        pairs.data(), static_cast<float>(PrinterPixelsPerCm() / unit));
  // Sets the clipping back to the full page, so that strokes plotted after the hatch are not cut
  // to its area. The device context works with its own copy of the region, as usual in GDI, so the
  // region can be deleted at once.
  const PrinterPage page = PrinterPageGet();
  const ui::Hgdi region = ui::RectRegionCreate(ui::Rect{0, 0, page.widthPx, page.heightPx});
  ui::ClipRegionSelect(dc, region);
  ui::ObjectDelete(region);
}

}  // namespace

// Turns a stored spacing into whole pixels, with scale in world units per pixel: spacing 15 at
// scale 0.4 is 15 x 0.1 / 0.4 = 3.75, cut to 3. The negated test also catches a scale that is not
// a number, and the clamp keeps the cast within 32 bits.
int32_t HatchLineStep(float spacing, double scale) {
  if (!(scale > 0)) return 0;
  const double step = static_cast<double>(spacing) * 0.1 / scale;
  if (!std::isfinite(step)) return 0;
  return static_cast<int32_t>(std::trunc(std::clamp(step, -1e9, 1e9)));
}

int16_t OutlinePathDraw(const float* data, const int16_t* record) {
  if (data == nullptr || record == nullptr || !CountsValid(record)) return display::kTestOutside;
  return display::OutlinePartsDraw(reinterpret_cast<const PointF*>(data), record);
}

int16_t OutlineValueDraw(const float* data, const int16_t* record) {
  if (data == nullptr || record == nullptr || !CountsValid(record)) return display::kTestOutside;
  // 0 means the decorative line has been drawn, so the plain path must not be laid over it; other
  // results fall through to the plain drawing.
  const int16_t decorated = OutlineDecorDraw(reinterpret_cast<const PointF*>(data), record);
  if (decorated == 0) return display::kTestOutside;
  return OutlinePathDraw(data, record);
}

int16_t OutlineHatchDraw(const float* data, const int16_t* record) {
  if (data == nullptr || record == nullptr || !CountsValid(record)) return display::kTestOutside;
  const int16_t plotting = PlotStream().active;
  // Plot output leaves here and never reaches the window's device context below.
  if (plotting == 1 || plotting == 2) {
    if (PlotSettings().toPrinter)
      HatchDevicePrint(data, record);
    else
      PlotPageNoticeShow("hatch1");  // a plotter never gets hatch strokes
    return display::kTestOutside;
  }
  uint8_t hatch[kHatchParamsBytes];
  if (record[1] < 1 || !HatchOf(record, hatch)) return display::kTestOutside;
  const std::vector<PointF> world = WorldRun(data, record);
  if (world.empty()) return display::kTestOutside;
  display::DrawTestCounts counts;
  const ui::Hwnd window = store::ScreenWindow();
  // Everything that can fail on the data has been tested by now. Once the context is held there
  // must be no early return before WindowDcRelease.
  const ui::Hdc dc = window != 0 ? ui::WindowDcGet(window) : ui::Hdc{0};
  if (dc == 0) return display::kTestOutside;
  ui::BkColorSet(dc, display::PaletteColour(0));

  const HatchParams params = HatchParamsRead(hatch);
  const display::ViewTransform tf = display::ViewTransformCurrent();
  const int16_t colour = display::DrawAttrsCurrent().colour;
  // Colour 0 stays palette entry 0, the one also used as background above, so erasing paints in
  // the background colour; colour 7 becomes entry 15.
  const ui::ColorRef line = display::PaletteColour(colour == 0 ? int16_t{0} : int16_t(colour + 8));
  FringelParamBlock block = fringel::BlockMake();
  block.lineRgb[0] = ui::RgbRed(line);
  block.lineRgb[1] = ui::RgbGreen(line);
  block.lineRgb[2] = ui::RgbBlue(line);
  block.dc = dc;
  std::vector<int32_t> pairs;
  pairs.reserve(world.size() * 2);
  for (const PointF p : world) {
    int16_t s[2];
    display::ViewTransformApply(tf, p.x, p.y, s);
    pairs.push_back(s[0]);
    pairs.push_back(s[1]);
  }
  block.pointCount = static_cast<int32_t>(world.size());
  // The block only points at pairs, and below at the clip and pick rectangles, so these locals
  // must live until the library call returns.
  block.points = pairs.data();
  const display::ViewTable& views = display::ViewTableCurrent();
  // The slot is held to 1..16 before it is used as an index into the window rectangles.
  const display::ViewRect& r = views.rect[std::clamp<int16_t>(views.drawSlot, 1, 16)];
  const int32_t clip[4] = {r.left, r.top, r.right, r.bottom};
  block.clipRect = clip;
  block.xType = params.xType;
  block.xWidth = params.xWidth;
  block.xSpacing = HatchLineStep(params.xSpacing, tf.scale);
  block.xAngle = params.xAngle;
  block.xFactor = 1.0;
  block.yType = params.yType;
  block.yWidth = params.yWidth;
  block.ySpacing = HatchLineStep(params.ySpacing, tf.scale);
  block.yAngle = params.yAngle;
  block.yFactor = 1.0;
  // Fill is assumed and dropped if any component is negative, which is how a hatch without fill is
  // stored.
  block.fillFlag = 1;
  for (int k = 0; k < 3; ++k) {
    block.fillRgb[k] = params.fill[k];
    if (params.fill[k] < 0) block.fillFlag = 0;
  }
  if (colour == 0 || colour == 6) {
    // Erased (colour 0) or highlighted (6): the whole area takes the line
    // colour, so that an erased hatching leaves nothing behind.
    block.fillFlag = 1;
    for (int k = 0; k < 3; ++k) block.fillRgb[k] = block.lineRgb[k];
  }

  block.hitFlag = 1;
  if (display::DrawModeGet() != 0) {
    const geometry::BoundBox box = display::DrawingBox();
    int16_t a[2], b[2];
    display::ViewTransformApply(tf, box.xmin, box.ymin, a);
    display::ViewTransformApply(tf, box.xmax, box.ymax, b);
    const int32_t pick[4] = {a[0], a[1], b[0], b[1]};
    block.pickRect = pick;
    block.clipRect = nullptr;  // a pick pass has no window rectangle of its own
    // Cleared before the pick so that only the library can report a hit; a call refused by the
    // guard counts as outside.
    block.hitFlag = 0;
    FringelGuardedCall(HatchingPick, block);
    // The pick rectangle ends with this branch, so the block must not keep pointing at it.
    block.pickRect = nullptr;
    display::DrawTestCount(counts, display::kTestCountAdd,
                           block.hitFlag == 1 ? display::kTestInside : display::kTestOutside);
  } else {
    FringelGuardedCall(HatchingDraw, block);
  }
  ui::WindowDcRelease(window, dc);
  return display::DrawTestCount(counts, display::kTestCountResult, 0);
}

int16_t OutlineElementDraw(int16_t kind, const float* data, const int16_t* record) {
  if (kind != store::kKindOutlineHatched) return OutlineValueDraw(data, record);
  // Hatch first, outline second, so that the outline's lines and any decoration lie on top of the
  // fill.
  const int16_t hatched = OutlineHatchDraw(data, record);
  const int16_t outline = OutlineValueDraw(data, record);
  // In a test pass a hit inside the hatched area is enough, even if the outline itself was missed;
  // otherwise the outline's result decides.
  if (display::DrawModeGet() != 0 && hatched == display::kTestInside) return hatched;
  return outline;
}

}  // namespace plot
