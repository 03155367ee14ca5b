// See plot_printer.h. The platform's printer writes PDF: every page of the
// plot becomes a document of its own, "plot-page-NN.pdf" in the work folder
// (NN the page number), as the pages of a printer each come out as a
// document of their own.
#include "plot/output/plot_printer.h"

#include <cmath>
#include <string>

#include "display/draw/screen_palette.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "plot/plot_message.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "store/screen_services.h"

namespace plot {

namespace {

namespace ui = platform::ui;

// Draws the plot on the platform's printer, one PDF document for each page. PrinterJobOpen asks
// for the printer and takes the paper size; then each page runs through PrinterPageStart, moves
// and lines, and PrinterPageEnd, until PrinterJobClose lets the printer go. One static
// PrinterState carries the device context, the pen and the scales between these calls. All drawing
// points pass through DevicePoint, which turns centimetres into pixels.
constexpr int kPrinterDpi = 300;
constexpr int16_t kPenPalette = -2;  // the plot pen's palette colour

struct PrinterState {
  bool chosen = false;
  ui::PrintSettings settings;
  ui::Hdc dc = 0;
  ui::Hgdi pen = 0;
  ui::Hgdi keptPen = 0;
  int horzRes = 0, vertRes = 0;   // pixels
  double horzMm = 0, vertMm = 0;  // millimetres
  double perCmX = 0, perCmY = 0;  // pixels per centimetre of the drawing
};

PrinterState& State() {
  static PrinterState s;
  return s;
}

// The number has at least two digits: page 7 gives "plot-page-07.pdf", page 12 "plot-page-12.pdf",
// and a negative number counts as 0.
std::string PagePdfName(int16_t page) {
  std::string digits = std::to_string(page < 0 ? 0 : page);
  if (digits.size() < 2) digits.insert(digits.begin(), '0');
  return "plot-page-" + digits + ".pdf";
}

// Gives up a page that was not ended: its document is aborted, not finished. The earlier pen is
// selected again first, because a pen must not be deleted while the device context still uses it.
void DeviceRelease(PrinterState& s) {
  if (s.dc == 0) return;
  if (s.keptPen != 0) ui::ObjectSelect(s.dc, s.keptPen);
  if (s.pen != 0) ui::ObjectDelete(s.pen);
  ui::PrinterDocAbort(s.dc);
  ui::DcDelete(s.dc);
  s.dc = 0;
  s.pen = 0;
  s.keptPen = 0;
}

// The device point of a drawing point in centimetres.
ui::Point DevicePoint(const PrinterState& s, float x, float y) {
  // With orientation 1, x runs across and y is measured up from the bottom edge; otherwise the
  // axes change places and y runs across. At 118 pixels per centimetre the point (1, 2) lands at
  // (118, vertRes - 236) or at (236, 118).
  if (PlotOrientation() == 1)
    return {static_cast<int>(std::trunc(x * s.perCmX)),
            static_cast<int>(std::trunc(s.vertRes - y * s.perCmY))};
  return {static_cast<int>(std::trunc(y * s.perCmX)), static_cast<int>(std::trunc(x * s.perCmY))};
}

}  // namespace

int16_t PrinterJobOpen() {
  PrinterState& s = State();
  DeviceRelease(s);
  s.chosen = false;
  if (ui::PrintSetupDialog(store::ScreenWindow(), &s.settings) != 0) return 1;
  s.chosen = true;
  // Landscape swaps the two sides of the paper. The pixel sizes are worked out at 300 dpi: 210 mm
  // gives 210 / 25.4 * 300, cut to 2480. They hold until a page starts and the device reports its
  // own.
  const double w = s.settings.landscape ? s.settings.pageHeightMm : s.settings.pageWidthMm;
  const double h = s.settings.landscape ? s.settings.pageWidthMm : s.settings.pageHeightMm;
  s.horzMm = w;
  s.vertMm = h;
  s.horzRes = static_cast<int>(w / 25.4 * kPrinterDpi);
  s.vertRes = static_cast<int>(h / 25.4 * kPrinterDpi);
  return 0;
}

int16_t PrinterPageStart() {
  PrinterState& s = State();
  DeviceRelease(s);
  ui::PrintJob job;
  // The file name comes from the stream's open job, so that number has to be set before the page
  // starts.
  job.pdfPath = PagePdfName(PlotStream().openJob);
  job.title = "Print1: Printing";
  job.pageWidthMm = s.settings.pageWidthMm;
  job.pageHeightMm = s.settings.pageHeightMm;
  job.landscape = s.settings.landscape;
  job.dpi = kPrinterDpi;
  if (s.chosen) s.dc = ui::PrinterDcCreate(job);
  if (s.dc == 0 || ui::PrinterPageStart(s.dc) != 0) {
    DeviceRelease(s);
    PlotMessageShow("propen1");
    return 1;
  }
  const ui::DeviceCaps caps = ui::DeviceCapsGet(s.dc);
  if (caps.width > 0 && caps.height > 0) {
    s.horzRes = caps.width;
    s.vertRes = caps.height;
  }
  const double scale = PlotScale();
  // The plot scale is taken in here and so stays fixed for the page: 2480 pixels over 210 mm give
  // about 118.1 per centimetre at scale 1 and half that at 0.5.
  s.perCmX = s.horzMm > 0 ? s.horzRes / s.horzMm * 10 * scale : 0;
  s.perCmY = s.vertMm > 0 ? s.vertRes / s.vertMm * 10 * scale : 0;
  const int16_t level = PlotSettings().block.shorts[kShortCutForce];
  // Level 1 gives width 0, level 2 gives 2.5 cut to 2, level 3 gives 5; a level below 1 would be
  // negative and is drawn with 0.
  const int width = static_cast<int>((level - 1) * 2.5);
  s.pen = ui::PenCreate(ui::PenStyle::Solid, width < 0 ? 0 : width,
                        display::PaletteColour(kPenPalette));
  s.keptPen = ui::ObjectSelect(s.dc, s.pen);
  return 0;
}

int16_t PrinterPageEnd() {
  PrinterState& s = State();
  if (s.dc == 0) return 1;
  int16_t result = 1;
  // The document is ended only after its page has ended; a failure of either gives 1, and the
  // device is let go in both cases.
  if (ui::PrinterPageEnd(s.dc) == 0) result = ui::PrinterDocEnd(s.dc) == 0 ? 0 : 1;
  if (s.keptPen != 0) ui::ObjectSelect(s.dc, s.keptPen);
  if (s.pen != 0) ui::ObjectDelete(s.pen);
  ui::DcDelete(s.dc);
  s.dc = 0;
  s.pen = 0;
  s.keptPen = 0;
  return result;
}

int16_t PrinterJobClose() {
  PrinterState& s = State();
  const bool had = s.chosen || s.dc != 0;
  // A page still open at this point is aborted, so PrinterPageEnd has to come first for a page
  // that is to be kept.
  DeviceRelease(s);
  s.chosen = false;
  return had ? 0 : 1;
}

int16_t PrinterMoveTo(float x, float y) {
  const PrinterState& s = State();
  if (s.dc == 0) return 1;
  const ui::Point p = DevicePoint(s, x, y);
  ui::MoveTo(s.dc, p.x, p.y);
  return 0;
}

int16_t PrinterLineTo(float x, float y) {
  const PrinterState& s = State();
  if (s.dc == 0) return 1;
  const ui::Point p = DevicePoint(s, x, y);
  ui::LineTo(s.dc, p.x, p.y);
  return 0;
}

ui::Hdc PrinterDc() { return State().dc; }

// Works without an open page too, using the scales of the last page started; before the first page
// these are 0.
void PrinterPointMap(float x, float y, int32_t out[2]) {
  const ui::Point p = DevicePoint(State(), x, y);
  out[0] = p.x;
  out[1] = p.y;
}

double PrinterPixelsPerCm() { return State().perCmX; }

PrinterPage PrinterPageGet() {
  const PrinterState& s = State();
  return PrinterPage{s.horzRes, s.vertRes, s.horzMm, s.vertMm};
}

}  // namespace plot
