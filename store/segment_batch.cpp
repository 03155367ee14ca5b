// The segment batch and its cached pen on the main window.
//
// Calls up: display/palette.h (PaletteColour, DrawAttrsCurrent) for pen
// colours and the line width of decorative lines, and plot/decor_line.h
// (DecorLineDcDraw) for batches in a decorative-line style.
#include "store/segment_batch.h"

#include <vector>

#include "display/palette.h"
#include "platform/ui/gdi.h"
#include "plot/decor_line.h"

namespace store {

namespace {

namespace ui = platform::ui;

struct Batch {
  PixelPoint points[kSegmentBatchMax];
  int count = 0;
  int16_t colour = -1;
  int16_t style = -1;
  int16_t lineWidth = 0;  // DrawAttrs line width when the batch began
  int16_t penKind = 0;    // DrawAttrs pen kind (a decorative line's sub-style)
  bool hold[2] = {false, false};
};

struct PenCache {
  ui::Hdc dc = 0;
  ui::Hwnd window = 0;
  ui::Hgdi pen = 0;
  ui::Hgdi previous = 0;
  int16_t colour = -1;
  int16_t style = -1;
};

Batch batch;
PenCache pen;

// Styles 2 to 4 are patterned; 1 and every other style draw solid (the
// decorative styles are drawn by the decorative-line routine on top).
ui::PenStyle PenStyleOf(int16_t style) {
  switch (style) {
    case 2: return ui::PenStyle::Dot;
    case 3: return ui::PenStyle::DashDot;
    case 4: return ui::PenStyle::DashDotDot;
    default: return ui::PenStyle::Solid;
  }
}

void PenRelease() {
  if (pen.dc != 0) {
    ui::ObjectSelect(pen.dc, pen.previous);
    ui::ObjectDelete(pen.pen);
    ui::WindowDcRelease(pen.window, pen.dc);
  }
  pen = PenCache{};
}

bool Holding() { return batch.hold[0] || batch.hold[1]; }

void BatchEmpty() {
  batch.count = 0;
  batch.colour = -1;
  batch.style = -1;
  batch.lineWidth = 0;
}

void BatchDraw() {
  if (batch.count < 2) return;
  const ui::Hdc dc = RubberPenSelect(1, batch.colour, batch.style);
  if (batch.style > 100) {
    std::vector<int32_t> xy(static_cast<size_t>(batch.count) * 2);
    for (int i = 0; i < batch.count; ++i) {
      xy[2 * static_cast<size_t>(i)] = batch.points[i].x;
      xy[2 * static_cast<size_t>(i) + 1] = batch.points[i].y;
    }
    display::DrawAttrs& attrs = display::DrawAttrsCurrent();
    const int16_t width = attrs.lineWidth;
    attrs.lineWidth = batch.lineWidth;
    plot::DecorLineDcDraw(dc, batch.colour, batch.style, batch.penKind, batch.count, xy.data());
    attrs.lineWidth = width;
  } else {
    ui::Point line[kSegmentBatchMax];
    for (int i = 0; i < batch.count; ++i) line[i] = {batch.points[i].x, batch.points[i].y};
    ui::Polyline(dc, line, batch.count);
  }
  BatchEmpty();
}

}  // namespace

int16_t RubberBandPoint(PixelPoint start, PixelPoint end, int16_t colour, int16_t style) {
  if (style < 1) style = 1;
  if (batch.count > 0) {
    const bool extends = colour == batch.colour && style == batch.style && ScreenPenWidth() < 2 &&
                         batch.count < kSegmentBatchMax && start == batch.points[batch.count - 1];
    if (extends) {
      batch.points[batch.count++] = end;
      if (!Holding()) BatchDraw();
      return 0;
    }
    BatchDraw();
  }
  const display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  batch.points[0] = start;
  batch.points[1] = end;
  batch.count = 2;
  batch.colour = colour;
  batch.style = style;
  batch.lineWidth = attrs.lineWidth;
  batch.penKind = attrs.penKind;
  if (!Holding()) BatchDraw();
  return 0;
}

int16_t RubberBandMode(int16_t mode) {
  if (mode == 0 || mode == 1) {
    BatchDraw();
    batch.hold[mode] = true;
    return 0;
  }
  BatchEmpty();
  batch.hold[0] = batch.hold[1] = false;
  return 0;
}

int16_t RubberBandErase(int16_t mode) {
  BatchDraw();
  if (mode == 0 || mode == 1) batch.hold[mode] = false;
  return 0;
}

ui::Hdc RubberPenSelect(int16_t mode, int16_t colour, int16_t style) {
  if (mode == 0) {
    pen = PenCache{};
    return 0;
  }
  if (mode != 1) {
    PenRelease();
    return 0;
  }
  if (style < 1) style = 1;
  if (colour < 0 && colour != display::kCustomColour) colour = 15;
  if (pen.dc != 0 && colour != display::kCustomColour && colour == pen.colour && style == pen.style &&
      ScreenPenWidth() < 2) {
    return pen.dc;
  }
  PenRelease();
  pen.window = ScreenWindow();
  pen.dc = ui::WindowDcGet(pen.window);
  if (pen.dc == 0) {
    // No window yet: nothing to draw on, and no pen to keep.
    pen = PenCache{};
    return 0;
  }
  ui::BkModeSet(pen.dc, ui::BkMode::Transparent);
  pen.pen = ui::PenCreate(PenStyleOf(style), ScreenPenWidth(), display::PaletteColour(colour));
  pen.previous = ui::ObjectSelect(pen.dc, pen.pen);
  ui::Rop2Set(pen.dc, ui::Rop2::CopyPen);
  pen.colour = colour;
  pen.style = style;
  return pen.dc;
}

int SegmentBatchCount() { return batch.count; }

}  // namespace store
