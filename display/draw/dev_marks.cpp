// Marks, value labels, texts and pictures on a device (see dev_draw.h): the
// same figures as on the screen, sized for paper or pictures by a base size
// u (one interface pixel of the view, 0.2 millimetre on a printer, one
// device pixel of a bitmap), and every stroke through the device strokes so
// that a decorative line style applies to them as well.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw/dev_draw.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/draw/stroke_font.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/units.h"
#include "platform/ui/gdi.h"
#include "quarnel/picture_paint.h"

namespace display {
inline namespace draw {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

constexpr double kRadian = 3.14159265358979323846 / 180.0;
constexpr double kPaperUnitMm = 0.2;  // the base size on paper
constexpr double kMmPerInch = 25.4;
// A label value whose magnitude is not above this counts as empty and is left out.
constexpr float kZeroValue = 0.00001f;
// Device pixels taken off each side of a picture's rectangles.
constexpr int kPictureInset = 2;
constexpr double kPictureRatioMin = 0.01;
constexpr double kPictureRatioMax = 10.0;
// Size names are read for at most this many bytes, so a name that fills them needs no terminator.
constexpr int kSizeNameWidth = 6;
// The origin handed to the font output lies this share of the glyph height above the baseline.
constexpr double kTopRaise = 0.95;

PointF At(double x, double y) { return PointF{static_cast<float>(x), static_cast<float>(y)}; }

double InterfaceScale() { return MarkInterfaceScale(); }

double ViewScale() {
  const ViewTable& t = ViewTableCurrent();
  // The slot is clamped so that an index outside 1..kViewSlotMax still reads a valid entry. The
  // sign is dropped; the result serves as world units per view pixel.
  return std::fabs(t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)]);
}

bool PaperLike(const DevDrawContext& c) { return c.kind == kDevPrinter || c.kind == kDevMetafile; }

// World units of one device pixel.
double WorldPerPixel(const DevDrawContext& c) {
  if (c.useView == 1) return ViewScale();
  // With no scale there is no pixel size. Code that divides by this result has to test for 0
  // first.
  if (c.scaleX == 0.0f) return 0.0;
  // Inverts the mapping's division and scaling: a divisor of 10 and a scale of 2 give 10 / 2 = 5
  // world units per pixel. A divisor of 0 means no division, hence 1.
  return (c.unitDivisor != 0.0f ? c.unitDivisor : 1.0) / std::fabs(c.scaleX);
}

void Stroke(DevDrawContext& c, double x1, double y1, double x2, double y2) {
  DevSegmentDraw(c, At(x1, y1), At(x2, y2));
}

void Cross(DevDrawContext& c, double x, double y, double s) {
  Stroke(c, x - s, y, x + s, y);
  Stroke(c, x, y - s, x, y + s);
}

void DiagonalCross(DevDrawContext& c, double x, double y, double s) {
  Stroke(c, x - s, y - s, x + s, y + s);
  Stroke(c, x - s, y + s, x + s, y - s);
}

// a is half the width and b half the height; the four sides are separate strokes from the left and
// right corners.
void Diamond(DevDrawContext& c, double x, double y, double a, double b) {
  Stroke(c, x - a, y, x, y + b);
  Stroke(c, x - a, y, x, y - b);
  Stroke(c, x + a, y, x, y - b);
  Stroke(c, x + a, y, x, y + b);
}

// h is half the side. The first corner is repeated as the fifth point to close the figure.
void Square(DevDrawContext& c, double x, double y, double h) {
  const PointF sides[5] = {At(x - h, y - h), At(x + h, y - h), At(x + h, y + h), At(x - h, y + h),
                           At(x - h, y - h)};
  DevPolylineDraw(c, sides, 5);
}

// DevPointMarkDraw takes its shape from the shared drawing attributes, so the pen kind is swapped
// for this one mark and put back afterwards.
void MarkWith(DevDrawContext& c, int16_t pen, PointF at) {
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t saved = attrs.penKind;
  attrs.penKind = pen;
  DevPointMarkDraw(c, at);
  attrs.penKind = saved;
}

// Short texts: pixels of the view, or tenths of a unit on paper.
int16_t LabelHeight(const DevDrawContext& c, double paperUnits, double pixels) {
  const double h = PaperLike(c) ? paperUnits : pixels;
  // Clamping before the cast keeps the height within a short; the fraction is cut off, so 8.4
  // becomes 8.
  return static_cast<int16_t>(std::trunc(std::clamp(h, 0.0, 32000.0)));
}

// s counts from 1. Outside 1..100 the name is empty; a stored name ends at its first blank.
std::string SizeName(int s) {
  if (s < 1 || s > 100) return {};
  const char* stored = files::SizeCodeTableCurrent().names[s - 1];
  std::string name(stored, strnlen(stored, kSizeNameWidth));
  const size_t blank = name.find(' ');
  if (blank != std::string::npos) name.resize(blank);
  return name;
}

std::string Number(float v) {
  char text[32];
  ValueNumberFormat(v, text);
  return text;
}

void Text(DevDrawContext& c, double x, double y, int16_t h, int16_t v, int16_t height,
          const std::string& text) {
  // The length is limited before it is narrowed to a short.
  DevTextAt(c, static_cast<float>(x), static_cast<float>(y), h, v, height, text.data(),
            static_cast<int16_t>(std::min<size_t>(text.size(), kTextBytesMax)));
}

// The angle (degrees, counter-clockwise as seen) at which a world direction
// lies on the device: the mapping's own turn, flips and mirror applied.
double DeviceTurn(const DevDrawContext& c, double worldDegrees) {
  const double dx = std::cos(worldDegrees * kRadian), dy = std::sin(worldDegrees * kRadian);
  // For a view-mapped context the world angle is handed back unchanged.
  if (c.useView == 1) return worldDegrees;
  double a = dx, b = dy;
  // The swap comes first because the flip acts on the second coordinate after the exchange.
  // Example: with a swap alone and both scales 1, direction 0 is (1, 0), becomes (0, 1), and as
  // device y grows downwards the result is -90 degrees. Offsets are left out, since they do not
  // turn a direction.
  if (c.axisSwap != 0) std::swap(a, b);
  if (c.flip != 0) b = -b;
  const double x = a * c.scaleX;
  double y = b * c.scaleY;
  if (c.mirrorHeight > 1) y = -y;
  if (x == 0 && y == 0) return worldDegrees;
  // Device y grows downwards.
  return std::atan2(-y, x) / kRadian;
}

}  // namespace

double DevBaseSize(const DevDrawContext& c) {
  switch (c.kind) {
    case kDevPrinter: {
      const ui::DeviceCaps caps = ui::DeviceCapsGet(c.dc);
      // Without a resolution or a scale the base size is 0, and marks measured in it shrink to
      // their point.
      if (caps.dpiX <= 0 || c.scaleX == 0.0f) return 0.0;
      // Device pixels of 0.2 mm in world units (scales are per divided unit).
      const double pixels = caps.dpiX * kPaperUnitMm / kMmPerInch;
      // At 600 dpi, 0.2 mm is 600 * 0.2 / 25.4 = about 4.72 pixels; with scale 2 and divisor 10
      // that makes about 23.6 world units.
      return pixels / std::fabs(c.scaleX) * (c.unitDivisor != 0.0f ? c.unitDivisor : 1.0);
    }
    case kDevMonoBitmap: return WorldPerPixel(c);
    // Metafiles come here too: their marks are sized from the current view, although their text
    // heights follow the paper rule.
    default: return InterfaceScale() * ViewScale();
  }
}

void DevPointMarkDraw(DevDrawContext& c, PointF point) {
  // s is the usual half size of a mark, six base sizes from the centre to the edge.
  const double u = DevBaseSize(c), s = 6.0 * u;
  const double x = point.x, y = point.y;
  switch (DrawAttrsCurrent().penKind) {
    case 1: Cross(c, x, y, s); break;
    case 2: Diamond(c, x, y, 1.2 * s, 1.2 * s); break;
    case 3: DiagonalCross(c, x, y, s); break;
    case 4:
      Diamond(c, x, y, 5 * u, 5 * u);
      Cross(c, x, y, 8 * u);
      break;
    case 5: Cross(c, x, y, 2 * u); break;
    case 6:
      DiagonalCross(c, x, y, s);
      Stroke(c, x - s, y + s, x + s, y + s);
      Stroke(c, x - s, y - s, x + s, y - s);
      break;
    case 7:
      DiagonalCross(c, x, y, s);
      Stroke(c, x - s, y - s, x - s, y + s);
      Stroke(c, x + s, y - s, x + s, y + s);
      break;
    case 8: Diamond(c, x, y, 0.8 * s, 1.6 * s); break;
    case 9: Diamond(c, x, y, 1.6 * s, 0.8 * s); break;
    case 10: Square(c, x, y, 4 * u); break;
    case 11:
      // The graded-point mark shows only with the cut-line display.
      if (ValueLabelCutDisplay() == 0) break;
      Square(c, x, y, 6 * u);
      // Both heights are passed and the device kind picks one: tenths of a unit on paper (0.7 of
      // the unit factor), else ten interface pixels.
      Text(c, x, y, 2, 2, LabelHeight(c, geometry::UnitFactor() * 7.0, InterfaceScale() * 10.0),
           "G");
      break;
    case 12:
      Square(c, x, y, 5 * u);
      Cross(c, x, y, 8 * u);
      break;
    case 13: Diamond(c, x, y, 1.2 * 4.5 * u, 1.2 * 4.5 * u); break;
    case 14: Square(c, x, y, 3.5 * u); break;
    // Other pen kinds leave no mark.
    default: break;
  }
}

void DevNotchMarkDraw(DevDrawContext& c, const float* data) {
  const PointF p{data[0], data[1]}, q{data[2], data[3]};
  // The stroke is drawn before the shape and size are looked at, so it appears even when no end
  // figure follows.
  DevSegmentDraw(c, p, q);
  int16_t shape = 0, size = 0;
  // Float 7 is a container for two shorts; its value as a float has no meaning here.
  MarkShortsGet(data + 7, &shape, &size);
  if (size < 1 || size > 3) return;
  const double unit = geometry::UnitFactor();
  // Indexed by size class minus 1, so class 1 is the largest. Both tables are multiplied by the
  // unit factor.
  static const double kLength[3] = {0.5, 0.3, 0.2}, kRadius[3] = {0.3, 0.2, 0.1};
  const double L = unit * kLength[size - 1], r = unit * kRadius[size - 1];
  const double dx = p.x - q.x, dy = p.y - q.y, len = std::hypot(dx, dy);
  // A stroke without length has no direction to place the figure by, and dividing by its length
  // would fail.
  if (len <= 0) return;
  // Outward: beyond the first point, away from the second.
  const double ox = dx / len, oy = dy / len, nx = -oy, ny = ox;
  switch (shape) {
    case 1:
      // The centre lies one radius beyond p, so the circle touches the stroke's end.
      DevArcDraw(
          c, geometry::ArcRec{static_cast<float>(p.x + ox * r), static_cast<float>(p.y + oy * r),
                              static_cast<float>(r), 0, 0});
      break;
    case 2: {
      // Turns the outward direction 30 degrees to either side, giving two sides of length L from
      // p. The angle between them is 60 degrees, so the third side is L as well.
      const double a = 30.0 * kRadian, ca = std::cos(a), sa = std::sin(a);
      const PointF tri[4] = {p, At(p.x + L * (ox * ca - oy * sa), p.y + L * (oy * ca + ox * sa)),
                             At(p.x + L * (ox * ca + oy * sa), p.y + L * (oy * ca - ox * sa)), p};
      DevPolylineDraw(c, tri, 4);
      break;
    }
    case 3:
      // A bar of length L across the stroke, centred on its end.
      Stroke(c, p.x + nx * L / 2, p.y + ny * L / 2, p.x - nx * L / 2, p.y - ny * L / 2);
      break;
    case 4: {
      // The reverse of shape 2: the tip points away from the stroke and the base of width L sits
      // on p.
      const PointF apex = At(p.x + ox * L, p.y + oy * L);
      const PointF tri[4] = {apex, At(p.x + nx * L / 2, p.y + ny * L / 2),
                             At(p.x - nx * L / 2, p.y - ny * L / 2), apex};
      DevPolylineDraw(c, tri, 4);
      break;
    }
    default: break;
  }
}

void DevCompositeMarkDraw(DevDrawContext& c, const float* data) {
  int16_t types[2] = {0, 0};
  MarkShortsGet(data + 8, &types[0], &types[1]);
  // Float 13 is the full width; w is the half laid off to each side of the axis.
  const double w = data[13] / 2.0 * geometry::UnitFactor();
  for (int part = 0; part < 2; ++part) {
    const int16_t type = types[part];
    // An unknown type skips its own part; the other part is still drawn.
    if (type < 1 || type > 3) continue;
    // Part 0 reads floats 0..3, part 1 floats 4..7.
    const PointF p1{data[4 * part], data[4 * part + 1]}, p2{data[4 * part + 2], data[4 * part + 3]};
    if (type == 1) {
      DevSegmentDraw(c, p1, p2);
      continue;
    }
    const double dx = p2.x - p1.x, dy = p2.y - p1.y, len = std::hypot(dx, dy);
    if (len <= 0) continue;
    // The unit normal of the axis, already stretched to the half width.
    const double nx = -dy / len * w, ny = dx / len * w;
    if (type == 2) {
      // The wedge comes to its point at p2 and has its full width at p1.
      const PointF wedge[4] = {p2, At(p1.x + nx, p1.y + ny), At(p1.x - nx, p1.y - ny), p2};
      DevPolylineDraw(c, wedge, 4);
    } else {
      const PointF box[5] = {At(p1.x + nx, p1.y + ny), At(p1.x - nx, p1.y - ny),
                             At(p2.x - nx, p2.y - ny), At(p2.x + nx, p2.y + ny),
                             At(p1.x + nx, p1.y + ny)};
      DevPolylineDraw(c, box, 5);
    }
  }
}

void DevValueLabelDraw(DevDrawContext& c, const float* points, const int16_t* counts) {
  // Marks on the points need a value above 0, the value texts need exactly 1. The polyline of
  // kinds 1 to 4 is drawn for any value.
  const int16_t g = ValueLabelCutDisplay();
  ValueLabel l;
  if (ValueLabelDecode(1, const_cast<float*>(points), const_cast<int16_t*>(counts), &l) != 0)
    return;
  if (l.kind < 1 || l.kind > 5) return;
  // Works on the label itself, so it has to run before the display values are taken from it.
  GradingFormulaValues(l);
  static float display[kLabelRowsMax][kLabelValuesMax];
  ValueLabelDisplayValues(l, display);
  // Indexed by label kind; entry 0 is a filler, as kinds start at 1.
  static const int16_t kKindColour[6] = {0, 2, 5, 6, 4, 4};
  // Colour and pen kind are changed below and restored at the end. A return added between here and
  // there would leak both into the next element.
  const int16_t savedColour = c.colour;
  const int16_t savedPen = DrawAttrsCurrent().penKind;
  c.colour = kKindColour[l.kind];
  DevPenSet(c);

  // Row points count from 1 while i counts from 0: a row point of 1 matches i = 0.
  auto isRowPoint = [&](int i) {
    for (int r = 0; r < l.rowCount; ++r)
      if (l.rowPoint[r] == i + 1) return true;
    return false;
  };
  if (l.kind == 5) {
    if (l.pointCount > 0) MarkWith(c, 10, l.points[0]);
  } else {
    DevPolylineDraw(c, l.points, l.pointCount);
    if (g > 0) {
      // Points that belong to a row get the square in the row loop instead of this small cross.
      for (int i = 0; i < l.pointCount; ++i)
        if (!isRowPoint(i)) MarkWith(c, 5, l.points[i]);
    }
  }
  // Distance between text lines in world units; the other label offsets are multiples of it.
  const double p = 1.2 * geometry::UnitFactor();
  const double scale = ViewScale();
  const double pixelsPerUnit = c.useView == 1
                                   ? (scale > 0 ? 1.0 / scale : 0.0)
                                   : (WorldPerPixel(c) > 0 ? 1.0 / WorldPerPixel(c) : 0.0);
  // Both forms come to 0.7 of the line distance. With a unit factor of 1, p is 1.2: on paper 8.4
  // is cut to 8 tenths; at 10 pixels per unit 0.84 units are 8.4 pixels, cut to 8.
  const int16_t t = LabelHeight(c, p * 7.0, p * 0.7 * pixelsPerUnit);
  for (int r = 0; r < l.rowCount; ++r) {
    const bool hasPoint = l.rowPoint[r] >= 1 && l.rowPoint[r] <= l.pointCount;
    if (g > 0 && hasPoint) MarkWith(c, 10, l.points[l.rowPoint[r] - 1]);
    // Kinds 4 and 5 join rows 0 and 1 into one text block, so the whole block is written in the
    // first pass and the row loop is left.
    if (l.kind >= 4) {
      if (l.pointCount < 1) break;
      double x = l.points[0].x + 0.2 * p, y = l.points[0].y - 0.2 * p;
      auto part = [&](int row, int s) {
        return l.rowFlag[row] != 0 ? std::string(l.rowText[row], l.rowTextLength[row])
                                   : Number(display[row][s - 1]);
      };
      // State of one row at size s: 1 when the row carries its own text, 2 when it has a value, 0
      // when it is empty.
      auto state = [&](int row, int s) {
        if (l.rowFlag[row] != 0) return 1;
        return std::fabs(l.values[row][s - 1]) > kZeroValue ? 2 : 0;
      };
      for (int s = 1; s <= l.valuesPerRow; ++s) {
        const int a = state(0, s), b = state(1, s);
        const std::string body = part(0, s) + "/" + part(1, s);
        bool last = false;
        std::string line;
        // No value in either row for this size. Such sizes are passed over until the last one,
        // where the body is written without a size name; a label with no values thus still shows a
        // line.
        if ((a == 0 && b == 0) || (a == 1 && b == 0) || (a == 0 && b == 1)) {
          if (s != l.valuesPerRow) continue;
          line = body;
        } else if (a == 1 && b == 1) {
          // Two row texts read the same at every size, so one line is enough.
          line = body;
          last = true;
        } else {
          // At least one row has a value here, so the size name leads the line, as in name:2/3.
          line = SizeName(s) + ":" + body;
        }
        if (g == 1) Text(c, x, y, 1, 3, t, line);
        y -= p;
        if (last) break;
      }
      // The number goes to the upper left of the first point, clear of the value lines, which
      // start at its lower right.
      if (g != 0 && l.number != 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%d", l.number);
        Text(c, l.points[0].x, l.points[0].y, 3, 1,
             LabelHeight(c, p * 7.0, InterfaceScale() * 12.0), number);
      }
      break;
    }
    std::vector<std::string> lines;
    // Assumed line length in characters, used to move a label sideways; a row text uses its own
    // length plus 2.
    int width = 9;
    if (l.rowFlag[r] != 0) {
      lines.emplace_back(l.rowText[r], l.rowTextLength[r]);
      width = l.rowTextLength[r] + 2;
    } else {
      for (int s = 1; s <= l.valuesPerRow; ++s) {
        if (std::fabs(l.values[r][s - 1]) > kZeroValue)
          lines.push_back(SizeName(s) + ":" + Number(display[r][s - 1]));
      }
    }
    const int m = static_cast<int>(lines.size());
    if (m == 0 || !hasPoint) continue;
    const int a = l.rowPoint[r] - 1;
    const PointF pa = l.points[a];
    // q is the neighbour of an end point and tells which way the line leaves. At an inner point it
    // stays equal to pa.
    PointF q = pa;
    if (a == 0 && l.pointCount > 1)
      q = l.points[1];
    else if (a == l.pointCount - 1 && l.pointCount > 1)
      q = l.points[l.pointCount - 2];
    const double dx = q.x - pa.x, dy = q.y - pa.y;
    double x = pa.x, y = pa.y;
    // Inner points arrive here with dx and dy both 0; the text goes beside the point. m / 2 is an
    // integer division: two lines stand at +0.5p and -0.5p.
    if (std::fabs(dx - dy) < 0.0001) {
      x += 0.5 * p;
      y += p * (m / 2 - 0.5);
    } else if (std::fabs(dy) >= std::fabs(dx)) {
      // The text goes on the side the line does not take. For a line going up it starts p below
      // the point; otherwise it starts m * p above, so that the last line ends p above.
      y = dy > 0 ? y - p : y + m * p;
      x += 0.5 * p;
    } else {
      // Sideways the shift grows with the text: at width 9 it is 2.7p to the left or 3.6p to the
      // right, as the text is centred on x.
      x = dx > 0 ? x - 0.3 * width * p : x + 0.4 * width * p;
      // Centres the block on the point: three lines stand at +p, 0 and -p.
      y += (m - 1) * p * 0.5;
    }
    for (const std::string& line : lines) {
      if (g == 1) Text(c, x, y, 2, 2, t, line);
      y -= p;
    }
  }
  DrawAttrsCurrent().penKind = savedPen;
  c.colour = savedColour;
  // The pen is set again because restoring the colour field alone leaves the label's pen in place.
  DevPenSet(c);
}

void DevPictureDraw(DevDrawContext& c, int16_t kind, const float* points, const int16_t* counts) {
  const ViewTable& t = ViewTableCurrent();
  const geometry::BoundBox view = t.world[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
  // Flips, a mirror or an axis swap can exchange the corners, so the mapped points are sorted into
  // a proper rectangle.
  auto deviceRect = [&](double x1, double y1, double x2, double y2) {
    int32_t a[2], b[2];
    DevPointMap(c, At(x1, y1), a);
    DevPointMap(c, At(x2, y2), b);
    return ui::Rect{std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                    std::max(a[1], b[1])};
  };
  const ui::Rect viewRect = deviceRect(view.xmin, view.ymax, view.xmax, view.ymin);
  const double px1 = std::min(points[0], points[2]), px2 = std::max(points[0], points[2]);
  const double py1 = std::min(points[1], points[3]), py2 = std::max(points[1], points[3]);
  // The part of the picture inside the current view. Without a real overlap nothing is painted; a
  // shared edge is not enough.
  const double vx1 = std::max<double>(px1, view.xmin), vx2 = std::min<double>(px2, view.xmax);
  const double vy1 = std::max<double>(py1, view.ymin), vy2 = std::min<double>(py2, view.ymax);
  if (vx1 >= vx2 || vy1 >= vy2) return;
  auto shrink = [](ui::Rect r) {
    return ui::Rect{r.left + kPictureInset, r.top + kPictureInset, r.right - kPictureInset,
                    r.bottom - kPictureInset};
  };
  // The painters get both rectangles: the whole one sets place and size, the visible one the part
  // inside the view.
  const ui::Rect visible = shrink(deviceRect(vx1, vy2, vx2, vy1));
  const ui::Rect whole = shrink(deviceRect(px1, py2, px2, py1));
  // Guards the two divisions below.
  if (viewRect.Width() <= 0 || viewRect.Height() <= 0) return;
  const double rw = double(whole.Width()) / viewRect.Width();
  const double rh = double(whole.Height()) / viewRect.Height();
  // In a view 1000 pixels wide, a picture under 10 or over 10000 pixels wide is left out; the
  // height has the same limits.
  if (rw < kPictureRatioMin || rw > kPictureRatioMax || rh < kPictureRatioMin ||
      rh > kPictureRatioMax)
    return;
  const std::string path = PictureElementPath(counts);
  if (path.empty()) return;
  // The clip region is kept over the paint call and put back afterwards. The handle belongs to
  // this function, which deletes it after selecting it; 0 means there is nothing to restore.
  const ui::Hgdi saved = ui::ClipRegionGet(c.dc);
  if (kind == 10)
    quarnel::DllImgBmpPaint(0, c.dc, path.c_str(), &whole, 1, 1, visible);
  else if (kind == 11)
    quarnel::DllImgJpgPaint(0, c.dc, path.c_str(), &whole, 1, 1, visible);
  else if (kind == 12)
    quarnel::DllImgEmfPaint(0, c.dc, path.c_str(), &whole, 1, 0, 0, 1, visible, 100);
  else
    quarnel::DllImgWmfPaint(0, c.dc, path.c_str(), &whole, 1, 0, 0, 1, visible, 100);
  if (saved != 0) {
    ui::ClipRegionSelect(c.dc, saved);
    ui::ObjectDelete(saved);
  }
}

void DevTextAt(DevDrawContext& c, float x, float y, int16_t hAlign, int16_t vAlign, int16_t height,
               const char* text, int16_t length) {
  // z is the height in world units: 35 on paper is 3.5 units, elsewhere 35 pixels times the size
  // of a pixel.
  const double z = PaperLike(c) ? height / 10.0 : height * WorldPerPixel(c);
  // Left, right, bottom and top alignment keep a gap of 0.15 of the height from the point; centred
  // text (2) stays on it.
  if (hAlign == 1) x = static_cast<float>(x + 0.15 * z);
  if (hAlign == 3) x = static_cast<float>(x - 0.15 * z);
  if (vAlign == 1) y = static_cast<float>(y + 0.15 * z);
  if (vAlign == 3) y = static_cast<float>(y - 0.15 * z);
  const float zf = static_cast<float>(z);
  // Position, height, glyph width and pitch (both 0.8 of the height); line pitch, slant and angles
  // are 0, which suits a single upright line.
  const float geometry[kTextFloats] = {x, y, zf, 0.8f * zf, 0.8f * zf, 0, 0, 0, 0};
  const int n = std::clamp<int>(length, 0, kTextBytesMax);
  // Five shorts of header, the last being the byte count, followed by the text packed two bytes to
  // a short.
  int16_t attrs[5 + (kTextBytesMax + 1) / 2] = {0, 0, hAlign, vAlign, static_cast<int16_t>(n)};
  if (text != nullptr && n > 0) std::memcpy(attrs + 5, text, static_cast<size_t>(n));
  // DevTextDraw takes the palette index from the context, so the colour has to be resolved before
  // it.
  DevColourResolve(c);
  DevTextDraw(c, geometry, attrs);
}

void DevTextDraw(DevDrawContext& c, const float* geometry, const int16_t* attrs) {
  TextLines laid;
  TextLinesOf(attrs, &laid);
  const char* expanded = laid.text;
  const int16_t n = laid.length, lines = laid.count;
  const int16_t* counts = laid.chars;

  const bool vertical = attrs[0] == 1;
  // Positions are laid out in world units and mapped; only the glyphs take
  // the device's own turn (an axis swap turns the page).
  double A = geometry[7], B = geometry[8];
  // In vertical text the writing direction turns by -90 degrees while A + B, the turn of the
  // glyphs, stays the same. At angle 0 the characters stay upright and run downwards, and each
  // further line starts to the left.
  if (vertical) {
    B = 90.0;
    A -= 90.0;
  }
  const double h = geometry[2], w = geometry[3], pitch = geometry[4], linePitch = geometry[5];
  const double slant = std::tan(geometry[6] * kRadian);
  // (ca, sa) is the direction of writing, (cu, su) the one across the lines; (cg, sg) is the turn
  // of the glyphs themselves.
  const double ca = std::cos(A * kRadian), sa = std::sin(A * kRadian);
  const double cu = std::cos((A + 90.0) * kRadian), su = std::sin((A + 90.0) * kRadian);
  const double G = (A + B) * kRadian, cg = std::cos(G), sg = std::sin(G);
  const double va = attrs[3], ha = attrs[2];
  // Offset of the first baseline: alignment 1 lifts it by lines - 1 line pitches so the last line
  // rests on the point, 3 drops it by h so the top touches the point, and 2 lies halfway.
  const double v = (1.0 - va) * h / 2.0 + (3.0 - va) * (lines - 1) * linePitch / 2.0;
  // One pitch is taken off in advance because the loop moves forward before it draws a character.
  const double sx = geometry[0] + v * cu - pitch * ca, sy = geometry[1] + v * su - pitch * sa;
  auto placement = [&](int k) {
    // A line index past the table counts as an empty line and reads no entry.
    const int chars = k < kTextLinesMax ? counts[k] : 0;
    // Shift along the line by its own length: none for alignment 1, half for 2, the full length
    // for 3.
    double o = (1.0 - ha) * (pitch * (chars - 1) + w) / 2.0;
    if (vertical) o += w;
    return o;
  };

  float deviceGeometry[kTextFloats];
  std::copy(geometry, geometry + kTextFloats, deviceGeometry);
  // The device turn already holds both angles, so the second one is cleared below; otherwise the
  // glyphs would be turned twice.
  deviceGeometry[7] = static_cast<float>(DeviceTurn(c, A + B));
  deviceGeometry[8] = 0.0f;

  const double divisor = c.unitDivisor != 0.0f ? c.unitDivisor : 1.0;
  // Paired with TextOutlineDcEnd after the loop. Leave the loop with break, not return, or the end
  // call is missed.
  TextOutlineDcBegin(c.dc, c.palette, c.scaleX / divisor, attrs, deviceGeometry);

  double x = sx + placement(0) * ca, y = sy + placement(0) * sa;
  int line = 0;
  int32_t position = 0;
  int16_t flag = 0;
  uint8_t strokes[kStrokeGlyphMax];
  const double unit = h / 16.0;
  while (true) {
    const int32_t start = position;
    int32_t code = SjisCharNext(expanded, &position, n);
    if (code == -1) break;
    const auto first = static_cast<uint8_t>(expanded[start]);
    if (first == 10) {
      if (++line >= kTextLinesMax) break;
      // A new line starts from the block's origin, not from the current position, and has its own
      // shift because lines differ in length.
      const double o = placement(line);
      x = sx - line * linePitch * cu + o * ca;
      y = sy - line * linePitch * su + o * sa;
      continue;
    }
    // Other control characters take up no room.
    if (first >= 1 && first <= 31) continue;
    SjisVerticalForm(&code, &flag);
    // With any other flag the character does not advance and shares the place of the one before
    // it.
    if (flag == 0 || flag == -1) {
      x += pitch * ca;
      y += pitch * sa;
    }
    int16_t count = 0;
    StrokeFontGlyphIo(1, code, strokes, &count);
    // A character without a stroke glyph is not drawn by the font either, but its pitch has
    // already been used.
    if (count <= 0) continue;
    // From the baseline up by 0.95 of the height along the glyph's own upright, then along the
    // line by the slant.
    const PointF origin =
        At(x - kTopRaise * h * sg + w * slant * ca, y + kTopRaise * h * cg + w * slant * sa);
    int32_t device[2];
    DevPointMap(c, origin, device);
    // The character's own bytes are passed, from start to the position after it; a result of 1
    // means it has been drawn.
    if (TextOutlineChar(expanded + start, static_cast<int16_t>(position - start), attrs,
                        deviceGeometry, device[0], device[1]) == 1)
      continue;
    // No font could be made: the stroke glyph, as on the screen.
    std::vector<ui::Point> run;
    auto flush = [&]() {
      // A run of a single point makes no line and is dropped.
      if (run.size() >= 2) ui::Polyline(c.dc, run.data(), static_cast<int>(run.size()));
      run.clear();
    };
    for (int i = 0; i < count; ++i) {
      const uint8_t q = strokes[i];
      if (q == kStrokePenUp) {
        flush();
        continue;
      }
      // A stroke byte holds row * kStrokeGridColumns + column, so kStrokeGridColumns + 3 is column
      // 3 of row 1.
      const double col = q % kStrokeGridColumns, row = q / kStrokeGridColumns;
      const double u = col * unit + slant * row * unit, vv = row * unit;
      int32_t p[2];
      // Turned by the world angle, not the device turn: the mapping adds the device's share, and
      // using both would turn the glyph twice.
      DevPointMap(c, At(x + u * cg - vv * sg, y + vv * cg + u * sg), p);
      run.push_back(ui::Point{p[0], p[1]});
    }
    // Draws the last run, which need not end with a pen-up.
    flush();
  }
  TextOutlineDcEnd();
}

}  // namespace draw
}  // namespace display
