// Drawing records for tests: what was drawn, without looking at pixels.
// A recording context draws nothing and keeps every call; DrawLogStart makes
// every other context (the window's included) keep its calls too.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/types.h"

namespace platform::ui {

enum class DrawKind {
  Line,  // LineTo: points = {from, to}
  Polyline,
  Polygon,
  Rectangle,  // points = {top-left, bottom-right}
  FillRect,   // points = {top-left, bottom-right}; brush colour
  Ellipse,
  Arc,  // points = {top-left, bottom-right, start, end}
  Pie,
  Pixel,  // points = {p}; penColour = the pixel's colour
  Text,   // points = {reference}; text = the CP932 bytes; penColour = text colour
  PathFill,
  PathStroke,
  BitBlt,  // points = {dest top-left, dest size as x/y, source top-left}
  StretchBlt,
  Picture,  // points = {top-left, bottom-right}
  Bezier,   // PolyBezierTo outside a path: points = {start, then the runs of three}
};

struct DrawRecord {
  DrawKind kind = DrawKind::Line;
  Hdc dc = 0;
  std::vector<Point> points;
  PenStyle penStyle = PenStyle::Solid;
  int penWidth = 1;
  ColorRef penColour = 0;
  ColorRef brushColour = 0;
  bool brushNull = false;
  Rop2 rop = Rop2::CopyPen;
  std::string text;
};

// A context of the given size that only records.
Hdc RecordingDcCreate(int width = 1024, int height = 768);
// The records of a recording context (or, for any context, those logged since
// DrawLogStart), taken out in call order.
std::vector<DrawRecord> RecordingTake(Hdc dc);

// Logging of every context's drawing calls, for checking code that draws
// into the window.
void DrawLogStart();
void DrawLogStop();
std::vector<DrawRecord> DrawLogTake();

}  // namespace platform::ui
