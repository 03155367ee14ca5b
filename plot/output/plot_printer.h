// The printer as the plotter (model 16 with variant 1 or 2): every page of
// the plot is a print document of its own with one page, every pen move and
// draw a move or line on the printer's page. The device comes from the
// platform's print dialog; its measures are taken when it is chosen.
#pragma once

#include <cstdint>

#include "platform/ui/types.h"

namespace plot {

// Shows the print dialog: 0 with a printer chosen, 1 when cancelled.
int16_t PrinterJobOpen();
// Starts a document and its page with the plot pen: 0, or 1 with "propen1"
// shown when the document cannot be started.
int16_t PrinterPageStart();
// Ends the page and its document: 0, or 1 without a printer.
int16_t PrinterPageEnd();
// Releases the printer: 0, or 1 when there was none.
int16_t PrinterJobClose();
// x and y in centimetres of the drawing; 1 without a printer.
int16_t PrinterMoveTo(float x, float y);
int16_t PrinterLineTo(float x, float y);

// The open page's device context, 0 without one.
platform::ui::Hdc PrinterDc();
// The device pixel of a drawing point in centimetres, turned as the plot is.
void PrinterPointMap(float x, float y, int32_t out[2]);
// Device pixels per centimetre of the drawing across the page.
double PrinterPixelsPerCm();
// The chosen page: its size in pixels and in millimetres (0 before a
// printer is chosen).
struct PrinterPage {
  int widthPx = 0, heightPx = 0;
  double widthMm = 0, heightMm = 0;
};
PrinterPage PrinterPageGet();

}  // namespace plot
