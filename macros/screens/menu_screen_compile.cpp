// The screen definition compiler; see the header.
#include "macros/screens/menu_screen_compile.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_state.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/draw/stroke_font.h"
#include "display/draw/text_element.h"
#include "display/views/size_visible_modes.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "files/work_folder.h"
#include "geometry/curves/curve.h"
#include "geometry/records.h"
#include "macros/screens/menu_screen_items.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/paged_file.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace macros {

namespace {

using display::kPanelDefHeaderBytes;
using display::kPanelDefPage;
using geometry::PointF;

constexpr int kGroupFirst = kGroupTitledPanel;  // -8
constexpr int kGroupLast = kGroupButtonLast;    // 47
// Groups -8 to 47 make 56 entries in the header's tables, indexes 0 to 55; index 56, equal to
// kGroups, belongs to the drawing.
constexpr int kGroups = kGroupLast - kGroupFirst + 1;
// The element writers answer 0 for something written and kTestOutside for nothing written;
// ScreenDefBuild counts an element by this.
constexpr int16_t kTestOutside = 2;
constexpr int16_t kTestCrossing = 1;
constexpr int16_t kPanelPoints = 5;
constexpr int kDrawingPass = 3;
constexpr float kTextLettersPixels = 6.0f;  // taller texts are drawn in letters
constexpr int32_t kTextCharsMost = 1000;
constexpr double kRadian = 0.017453292519943295;

// Collects the image in memory. Room for the header is reserved at the front and filled in at the
// end, when the counts and positions are known. lastX and lastY are the pixel where the last line
// or panel ended, which lets SegmentWrite leave out needless moves.
struct Writer {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kPanelDefHeaderBytes, 0);
  display::PanelDefHeader header;
  int16_t lastX = -1, lastY = -1;

  // Stores where the next byte will go as a page and an offset, both counted from 1 and from the
  // start of the header. When exactly one page has been written, the entry is page 2, offset 1.
  void Position(int index) {
    const size_t at = bytes.size();
    header.pages[index] = static_cast<int16_t>(1 + at / kPanelDefPage);
    header.offsets[index] = static_cast<int16_t>(at % kPanelDefPage + 1);
  }
  void Draw(int16_t code, uint8_t colour, uint8_t style, int16_t x, int16_t y) {
    const display::PanelDefLine line{code, colour, style, x, y};
    const size_t at = bytes.size();
    // The buffer grows before data() is taken, since resizing may move it.
    bytes.resize(at + display::kPanelDefLineBytes);
    display::PanelDefLineEncode(line, bytes.data() + at);
  }
  void Item(const display::PanelDefRecord& r) {
    const size_t at = bytes.size();
    bytes.resize(at + display::kPanelDefRecordBytes);
    display::PanelDefRecordEncode(r, bytes.data() + at);
  }
};

void Pixels(PointF p, int16_t out[2]) {
  display::ViewWorldToScreen(display::kWorldToPixels, &p, out);
}

// The slot is clamped because it indexes the table directly; slot 0 or a negative one reads slot
// 1.
const display::ViewRect& CurrentViewRect() {
  const display::ViewTable& t = display::ViewTableCurrent();
  return t.rect[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)];
}

// World units per pixel of the current view. A zero or negative scale becomes 1, since callers
// divide by it.
float CurrentScale() {
  const display::ViewTable& t = display::ViewTableCurrent();
  const float s = t.scale[std::clamp<int16_t>(t.currentSlot, 1, display::kViewSlotMax)];
  return s > 0 ? s : 1.0f;
}

// The line records hold one byte for such a value, so higher bits are dropped: 300 is written as
// 44.
uint8_t Low(int16_t v) { return static_cast<uint8_t>(v & 0xFF); }

// Writes the part of a segment inside the view, in the current colour and line style, which the
// caller must have set. A segment cut at the edge gives 0 just like a whole one.
int16_t SegmentWrite(Writer& w, PointF a, PointF b) {
  float seg[4] = {a.x, a.y, b.x, b.y};
  if (display::SegmentClip(seg) == kTestOutside) return kTestOutside;
  int16_t s[2], e[2];
  Pixels(PointF{seg[0], seg[1]}, s);
  Pixels(PointF{seg[2], seg[3]}, e);
  const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // A move is written only when the segment does not start at the pixel where the last one ended,
  // so a chain of ten joined segments takes one move and ten lines. The comparison is made after
  // clipping, so a chain that leaves the view and comes back gets a new move.
  if (s[0] != w.lastX || s[1] != w.lastY)
    w.Draw(kDrawMove, Low(attrs.colour), Low(attrs.lineStyle), s[0], s[1]);
  w.Draw(kDrawLine, Low(attrs.colour), Low(attrs.lineStyle), e[0], e[1]);
  w.lastX = e[0];
  w.lastY = e[1];
  return 0;
}

// The result of several segments: 0 when one was inside, 1 when one crossed
// the view's edge, 2 when all were outside.
struct Results {
  bool inside = false, crossing = false;
  void Add(int16_t r) {
    if (r == 0) inside = true;
    if (r == kTestCrossing) crossing = true;
  }
  // One inside result outweighs crossings, and with nothing added the value is outside.
  int16_t Value() const { return inside ? 0 : crossing ? kTestCrossing : kTestOutside; }
};

// Replaces the arc by chords whose angle depends on its radius in pixels. A radius of 100 pixels
// looks up 300 and gets 12 degrees; a sweep of 100 degrees then has 8 chords of 12.5 degrees each.
int16_t ArcWrite(Writer& w, const geometry::ArcRec& arc) {
  const float step = ScreenArcStepDegrees(arc.radius / CurrentScale() * 3.0f);
  const double start = arc.start * 0.017453292;
  double end = arc.end * 0.017453292;
  // An end not beyond the start goes once round: 270 to 90 becomes 270 to 450, and equal angles
  // make a full circle.
  if (end <= start) end += 6.2831853;
  const double sweep = end - start;
  const double stepRad = step * 0.017453292;
  const int n = static_cast<int>(sweep / stepRad + 0.5);
  Results results;
  // A sweep under half a step rounds to no chords; leaving here also avoids dividing by zero
  // below.
  if (n < 1) return kTestOutside;
  // The step is fitted to the rounded count, so the last chord ends at the arc's own end angle.
  const double actual = sweep / n;
  PointF prev{static_cast<float>(arc.cx + arc.radius * std::cos(start)),
              static_cast<float>(arc.cy + arc.radius * std::sin(start))};
  for (int k = 1; k <= n; ++k) {
    const double a = start + actual * k;
    const PointF next{static_cast<float>(arc.cx + arc.radius * std::cos(a)),
                      static_cast<float>(arc.cy + arc.radius * std::sin(a))};
    results.Add(SegmentWrite(w, prev, next));
    prev = next;
  }
  return results.Value();
}

int16_t CurveWrite(Writer& w, const PointF* points, int count) {
  if (count < 2) return kTestOutside;
  // The expanded points go into a buffer owned by the geometry code, so they must be used before
  // another expansion overwrites them.
  PointF* out = geometry::CurveExpandPrimary();
  int expanded = 0;
  geometry::CurveExpand(points, count, out, geometry::kCurveExpandCapacity, expanded);
  Results results;
  for (int k = 1; k < expanded; ++k) results.Add(SegmentWrite(w, out[k - 1], out[k]));
  return results.Value();
}

// Takes a polyline of exactly five points as a filled-in rectangle record: the box around the
// first four points, with the fifth not read. It is not clipped to the view.
int16_t PanelWrite(Writer& w, const PointF* points, int16_t count) {
  if (count != kPanelPoints) return kTestOutside;
  int16_t left = 9999, top = 9999, right = -9999, bottom = -9999;
  for (int k = 0; k < 4; ++k) {
    int16_t p[2];
    Pixels(points[k], p);
    left = std::min(left, p[0]);
    right = std::max(right, p[0]);
    top = std::min(top, p[1]);
    bottom = std::max(bottom, p[1]);
  }
  const store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  // Two records carry the panel, and their colour and style bytes are reused. The group is split
  // between them, low byte first: 0x0203 puts 3 in the first record and 2 in the second. The
  // second has the pen kind as its code and the width in place of the style.
  w.Draw(kDrawMove, Low(attrs.group), Low(attrs.lineStyle), left, top);
  w.Draw(attrs.penKind, static_cast<uint8_t>((attrs.group >> 8) & 0xFF), Low(attrs.width), right,
         bottom);
  w.lastX = right;
  w.lastY = bottom;
  return 0;
}

int16_t OutlineWrite(Writer& w, const PointF* points, const int16_t* aux) {
  // The outline's parts are drawn in its colour raised by 100.
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  attrs.colour = static_cast<int16_t>(colour + 100);
  // aux[0] is the number of points, aux[1] the number of parts, and each part's own count follows
  // from aux[2]. The points lie end to end, so parts of 2 and 5 use points 0 to 1 as a segment and
  // 2 to 6 as a curve.
  const int total = std::clamp<int>(aux[0], 0, store::kOutlineMaxPoints);
  const int parts = std::clamp<int>(aux[1], 0, store::kOutlineMaxEntries);
  Results results;
  int at = 0;
  for (int k = 0; k < parts; ++k) {
    const int n = aux[2 + k];
    // A count that would run past the points ends the walk but keeps the parts already written. It
    // must not return here, because the raised colour is put back after the loop.
    if (n < 0 || at + n > total) break;
    if (n == 2) results.Add(SegmentWrite(w, points[at], points[at + 1]));
    if (n > 2) results.Add(CurveWrite(w, points + at, n));
    at += n;
  }
  attrs.colour = colour;
  return results.Value();
}

// A point as the strokes of its mark, sized by the interface scale in the
// view's scale.
int16_t PointWrite(Writer& w, PointF p) {
  // Multiplying by the view's scale turns pixels into world units, so a mark keeps its size on the
  // screen at any zoom. At interface scale 1 the arms of the plain plus are 6 pixels long.
  const float m =
      static_cast<float>(display::ScreenMetricsCurrent().interfaceScale) * CurrentScale();
  Results results;
  auto seg = [&](float x1, float y1, float x2, float y2) {
    results.Add(SegmentWrite(w, PointF{p.x + x1, p.y + y1}, PointF{p.x + x2, p.y + y2}));
  };
  auto plus = [&](float h) {
    seg(-h, 0, h, 0);
    seg(0, -h, 0, h);
  };
  auto diamond = [&](float d) {
    seg(-d, 0, 0, d);
    seg(-d, 0, 0, -d);
    seg(d, 0, 0, d);
    seg(d, 0, 0, -d);
  };
  switch (store::DrawAttrsCurrent().penKind) {
    case 1: plus(6 * m); break;
    case 2: diamond(7.2f * m); break;
    case 3:
      seg(-6 * m, -6 * m, 6 * m, 6 * m);
      seg(-6 * m, 6 * m, 6 * m, -6 * m);
      break;
    case 4:
      diamond(5 * m);
      plus(8 * m);
      break;
    case 5: plus(2 * m); break;
    // Other pen kinds draw nothing, so the result is outside and the point is not counted.
    default: break;
  }
  return results.Value();
}

// A text as the strokes of its stroke-font glyphs where the view shows texts
// in letters (display mode 1, or mode 2 and taller than 6 pixels), else as
// the "+" mark the view shows in its place. `data` is the nine-float text
// geometry, `record` the text record.
int16_t TextWrite(Writer& w, const float* data, const int16_t* record) {
  const float h = data[2];
  const int16_t mode = store::TextDisplayMode();
  if (!(mode == 1 || (mode == 2 && h / CurrentScale() > kTextLettersPixels))) {
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    // The pen kind is borrowed to select the plus in PointWrite and put back before returning.
    const int16_t pen = attrs.penKind;
    attrs.penKind = 1;
    const int16_t r = PointWrite(w, PointF{data[0], data[1]});
    attrs.penKind = pen;
    return r;
  }
  const double e = h / 16.0;
  // Written as a negated comparison so that a height that is not a number is refused along with
  // heights near zero.
  if (!(e >= 0.0001)) return kTestOutside;
  int32_t length = 0;
  const char* text = display::TextElementText(record, &length);
  const int32_t n = std::min(display::SjisTextCount(text, length), kTextCharsMost);
  const bool vertical = record[0] == 1;
  const double pitch = data[4], width = data[3];
  // Vertical text runs a quarter turn clockwise from its angle. The characters have their own
  // turn, which adds data[8] to the direction of the run.
  const double a = (vertical ? data[7] - 90.0 : data[7]) * kRadian;
  const double turn = a + data[8] * kRadian;
  const double slant = std::tan(data[6] * kRadian);
  // Shifts the start along the run by the alignment in record[2]: 1 leaves it at the anchor, 2
  // moves it back by half the run and 3 by all of it. Three characters with pitch 10 and width 8
  // make a run of 28, so 2 shifts by -14. The lift below does the same across the run with the
  // height and record[3].
  double s = (1 - record[2]) * ((n - 1) * pitch + width) / 2.0;
  if (vertical) s += width;
  const double lift = (1 - record[3]) * h / 2.0;
  double ox = data[0] + s * std::cos(a) + lift * std::cos(a + kRadian * 90.0);
  double oy = data[1] + s * std::sin(a) + lift * std::sin(a + kRadian * 90.0);
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t style = attrs.lineStyle;
  attrs.lineStyle = 1;
  Results results;
  uint8_t strokes[display::kStrokeGlyphMax];
  int32_t position = 0;
  for (int32_t k = 0; k < n; ++k) {
    const int32_t code = display::SjisCharNext(text, &position, length);
    if (code == -1) break;
    int16_t count = 0;
    // A glyph that cannot be read counts as having no strokes; the pitch is still added, so the
    // text keeps a gap there.
    if (display::StrokeFontGlyphIo(display::kStrokeFontGlyph, code, strokes, &count) != 0)
      count = 0;
    bool down = false;
    PointF last{};
    for (int i = 0; i < std::min<int>(count, display::kStrokeGlyphMax); ++i) {
      // A pen-up byte separates the strokes of a glyph. The first point after it only sets the
      // start, and lines begin with the second.
      if (strokes[i] == display::kStrokePenUp) {
        down = false;
        continue;
      }
      // Each byte is one grid position: the quotient by the column count is the height and the
      // remainder the distance across. The slant moves a point sideways in proportion to its
      // height, before the character is turned.
      const double gy = (strokes[i] / display::kStrokeGridColumns) * e;
      const double gx = (strokes[i] % display::kStrokeGridColumns) * e + gy * slant;
      const PointF p{static_cast<float>(gx * std::cos(turn) - gy * std::sin(turn) + ox),
                     static_cast<float>(gx * std::sin(turn) + gy * std::cos(turn) + oy)};
      if (down) results.Add(SegmentWrite(w, last, p));
      last = p;
      down = true;
    }
    ox += pitch * std::cos(a);
    oy += pitch * std::sin(a);
  }
  attrs.lineStyle = style;
  return results.Value();
}

// Appends one item's record and also draws the item on the screen. Panels and separators take
// their rectangle from their points; fields and buttons take it from the character cell of the
// first point.
void ItemWrite(Writer& w, const float* data, const int16_t* aux, int16_t colour) {
  uint8_t bytes[kMenuItemBytes] = {};
  std::memcpy(bytes, aux, kMenuItemBytes);
  const MenuScreenItem item = MenuScreenItemDecode(bytes);
  display::PanelDefRecord r;
  const PointF* points = reinterpret_cast<const PointF*>(data);
  if (item.group < kGroupNumberField) {
    float xmin = points[0].x, xmax = points[0].x, ymin = points[0].y, ymax = points[0].y;
    for (int k = 1; k < kPanelPoints; ++k) {
      xmin = std::min(xmin, points[k].x);
      xmax = std::max(xmax, points[k].x);
      ymin = std::min(ymin, points[k].y);
      ymax = std::max(ymax, points[k].y);
    }
    int16_t a[2], b[2];
    Pixels(PointF{xmin, ymin}, a);
    Pixels(PointF{xmax, ymax}, b);
    // The lowest world corner need not be the lowest pixel corner, so the extremes are taken again
    // after the conversion.
    r.rect[0] = std::min(a[0], b[0]);
    r.rect[1] = std::min(a[1], b[1]);
    r.rect[2] = std::max(a[0], b[0]);
    r.rect[3] = std::max(a[1], b[1]);
  } else {
    int16_t p[2];
    Pixels(points[0], p);
    store::CellFromPixels(0, store::PixelPoint{p[0], p[1]}, &r.row, &r.column);
    store::PixelRect cell;
    store::CellToPixels(0, r.row, r.column, item.length, &cell);
    r.rect[0] = cell.left;
    r.rect[1] = cell.top;
    r.rect[2] = cell.right;
    r.rect[3] = cell.bottom;
    if (item.style == 0) {
      // Style 0 is measured with the font: as many W characters as the item is long, plus 1.2
      // cells. With the cell's left edge at 100, a measured width of 90 and cells 10 wide, the
      // right edge is 202.
      const std::string ws(static_cast<size_t>(std::clamp<int16_t>(item.length, 0, 255)), 'W');
      int16_t width = 0, height = 0;
      display::ScreenTextExtent(ws.c_str(), static_cast<int16_t>(ws.size()), &width, &height);
      r.rect[2] = static_cast<int16_t>(
          std::trunc(cell.left + width + 1.2 * static_cast<double>(store::CellWidth())));
    }
  }
  const display::ViewRect& view = CurrentViewRect();
  // The rectangle is limited to the view on the left and right; top and bottom stay as computed.
  r.rect[0] = std::max(r.rect[0], view.left);
  r.rect[2] = std::min(r.rect[2], view.right);
  display::ElementDraw(store::kKindMenuItem, data, aux);

  r.index = item.value;
  r.style = Low(item.style);
  r.flag[0] = item.option[0];
  r.flag[1] = item.option[1];
  r.colour = ScreenColourCode(colour);
  // This is the item's length in cells, which can differ from the number of text bytes copied
  // below; the rest of the text field stays blank.
  r.textLength = item.length;
  std::memset(r.text, ' ', sizeof r.text);
  std::memcpy(r.text, item.text, static_cast<size_t>(item.textLength));
  w.Item(r);
}

// An element is compiled only if its size is visible in the view and its box is not wholly
// outside. Points and lines are tested by their own coordinates instead of the stored extent.
bool Shown(int16_t kind, const int16_t* attrs, const float* extent, const float* rec) {
  if (display::ViewSizeVisible(display::kSizeShownInView, 0, attrs[store::kAttrSize]) != 1)
    return false;
  geometry::BoundBox box{extent[0], extent[1], extent[2], extent[3]};
  if (kind == store::kKindPoint) box = {rec[0], rec[1], rec[0], rec[1]};
  if (kind == store::kKindLine)
    box = {std::min(rec[0], rec[2]), std::min(rec[1], rec[3]), std::max(rec[0], rec[2]),
           std::max(rec[1], rec[3])};
  return display::BoxViewTest(box) != kTestOutside;
}

// The writers read colour, style, width, pen kind and group from the shared drawing attributes, so
// this must run before each of them.
void AttrsCurrent(const int16_t* attrs) {
  store::DrawAttrs& d = store::DrawAttrsCurrent();
  d.size = attrs[store::kAttrSize];
  d.colour = attrs[store::kAttrColour];
  d.penKind = attrs[store::kAttrPenKind];
  d.lineStyle = attrs[store::kAttrLineKind];
  d.width = attrs[store::kAttrLineWidth];
  d.group = attrs[store::kAttrGroup];
}

// Writes one element of a drawing pass; the result of its writer, or 2 when
// the pass does not take it.
int16_t DrawingElementWrite(Writer& w, int pass, int16_t kind, const float* rec,
                            const int16_t* aux) {
  const PointF* points = reinterpret_cast<const PointF*>(rec);
  // The passes fix the order in the file: panels first, then lines, arcs, curves, outlines and
  // texts, and point marks last. A polyline without exactly five points is taken by no pass.
  if (pass == 1) return kind == store::kKindPolyline ? PanelWrite(w, points, aux[0]) : kTestOutside;
  if (pass == 2) {
    switch (kind) {
      case store::kKindLine: return SegmentWrite(w, points[0], points[1]);
      case store::kKindArc: return ArcWrite(w, geometry::ArcRecFromGeom(points));
      case store::kKindCurve: return CurveWrite(w, points, aux[0]);
      case store::kKindOutline: return OutlineWrite(w, points, aux);
      case store::kKindText: return TextWrite(w, rec, aux);
      default: return kTestOutside;
    }
  }
  if (kind == store::kKindPoint) return PointWrite(w, points[0]);
  return kTestOutside;
}

}  // namespace

// Values outside 1 to 7 give code 0; colour 3, for example, gives 5.
int16_t ScreenColourCode(int16_t colour) {
  static constexpr std::array<int16_t, 8> kCodes = {0, 4, 1, 5, 2, 6, 3, 7};
  return colour >= 1 && colour <= 7 ? kCodes[static_cast<size_t>(colour)] : int16_t{0};
}

// The step becomes finer each time the radius doubles from 8: below 8 it is 90 degrees, from 8 it
// is 60, from 16 it is 45, and from 32768 on it stays at 1.
float ScreenArcStepDegrees(float r) {
  static constexpr float kSteps[14] = {90, 60, 45,   30,   22.5f, 18,   12,
                                       10, 6,  4.5f, 3.6f, 2,     1.5f, 1};
  int p = 1;
  while (p <= 14 && r >= 8.0f * std::ldexp(1.0f, p - 1)) ++p;
  // The loop can leave p at 15 for a very large radius, one past the table's last entry.
  p = std::min(p, 14);
  return kSteps[p - 1];
}

namespace {

// An element the compiler writes, as read from the work file: the drawing
// is read once and scanned 59 times in memory (what a scan sees is what a
// read of the work file gives, so the bytes are those of 59 reads).
struct Element {
  int16_t kind = 0;
  int16_t attrs[6] = {};
  float extent[4] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

// Long enough for an outline's two counts and its list of parts. ItemWrite copies kMenuItemBytes
// out of the same array, so it must hold those as well.
constexpr int kAuxCopied = 2 + store::kOutlineMaxEntries;

// The kinds kept in memory. A kind added to DrawingElementWrite has to be added here too, or it
// never reaches the passes.
bool Compiled(int16_t kind) {
  switch (kind) {
    case store::kKindMenuItem:
    case store::kKindPoint:
    case store::kKindLine:
    case store::kKindArc:
    case store::kKindCurve:
    case store::kKindPolyline:
    case store::kKindText:
    case store::kKindOutline: return true;
    default: return false;
  }
}

// The elements up to the first that cannot be read.
std::vector<Element> ElementsRead(int16_t count) {
  std::vector<Element> out;
  store::ElementScratchBuffers b;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0 || kind < 0) break;
    if (!Compiled(kind)) continue;
    Element e;
    e.kind = kind;
    std::copy(b.attrs, b.attrs + 6, e.attrs);
    std::copy(b.extent, b.extent + 4, e.extent);
    const bool counted = kind == store::kKindCurve || kind == store::kKindPolyline;
    // Only the floats in use are kept: a curve of 20 points takes 44, and kinds without a count
    // take 14. The clamp keeps at least 12 and stops a wrong count from reading past the scratch
    // buffer.
    const int points = kind == store::kKindOutline ? b.aux[0] : counted ? b.aux[0] : 5;
    const int floats =
        std::clamp(2 * std::max(points, 0) + 4, 12, static_cast<int>(store::kElementRecFloats));
    e.rec.assign(b.rec, b.rec + floats);
    // A text's record holds its bytes after its five shorts.
    e.aux.assign(b.aux, b.aux + (kind == store::kKindText ? store::kElementAuxShorts : kAuxCopied));
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace

// Builds the image from the open work file: the items group by group, then the drawing in three
// passes, each in element order. The shared drawing attributes are saved first and restored at the
// end. With no work file open or no elements, the image is just the zero-filled header.
ScreenDefImage ScreenDefBuild() {
  ScreenDefImage image;
  Writer w;
  const int16_t count = store::WorkFileIsOpen(1) ? store::WorkFileSlot(1).elementCount : int16_t{0};
  int16_t saved[6];
  store::DrawAttrsSave(saved);
  if (count > 0) {
    const std::vector<Element> elements = ElementsRead(count);
    for (int g = kGroupFirst; g <= kGroupLast; ++g) {
      const int index = g - kGroupFirst;
      // The position is recorded even for a group without items, whose count then stays 0.
      w.Position(index);
      for (const Element& e : elements) {
        if (e.kind != store::kKindMenuItem || e.aux[0] != g) continue;
        if (!Shown(e.kind, e.attrs, e.extent, e.rec.data())) continue;
        ++w.header.counts[index];
        AttrsCurrent(e.attrs);
        // In the groups above 0 a negative value marks a button as an ending one; ScreenDefCompile
        // returns their number.
        if (g > 0 && e.aux[1] < 0) ++image.endingButtons;
        ItemWrite(w, e.rec.data(), e.aux.data(), e.attrs[store::kAttrColour]);
      }
    }
    w.Position(kGroups);
    for (int pass = 1; pass <= kDrawingPass; ++pass) {
      for (const Element& e : elements) {
        if (e.kind == store::kKindMenuItem) continue;
        if (!Shown(e.kind, e.attrs, e.extent, e.rec.data())) continue;
        AttrsCurrent(e.attrs);
        // A pass that does not take the element answers outside too, so an element is drawn and
        // counted in one pass at most.
        if (DrawingElementWrite(w, pass, e.kind, e.rec.data(), e.aux.data()) == kTestOutside)
          continue;
        display::ElementDraw(e.kind, e.rec.data(), e.aux.data());
        // This counts elements, not records, since one arc can give many lines; the end record
        // below closes the list.
        ++w.header.counts[kGroups];
      }
    }
    w.Draw(kDrawEnd, 0, 0, 0, 0);
    display::PanelDefHeaderEncode(w.header, w.bytes.data());
  }
  store::DrawAttrsRestore(saved);
  image.bytes = std::move(w.bytes);
  return image;
}

// The pointer refers to the work folder's own string, so use it before that folder changes.
const char* ScreenDefFolder() {
  const std::string& work = files::WorkFolder();
  return work.empty() ? ".\\" : work.c_str();
}

// Builds the definition and writes it under the name. The result is 1 for an empty or blank name,
// -1 after a message when the image is too large, and otherwise the number of ending buttons.
int16_t ScreenDefCompile(const char* folder, const char* name) {
  if (name == nullptr || name[0] == '\0' || name[0] == ' ') return 1;
  ScreenDefImage image = ScreenDefBuild();
  // The size is checked, with one page added, before the file is opened, so a definition that is
  // too large does not touch an existing file.
  if (kPanelDefPage + static_cast<int32_t>(image.bytes.size()) > display::kPanelDefFileMax) {
    const char* text = messages::MessageTextGet(messages::kCategoryGeneral, "scrdef1");
    store::Input().OkBox(text);
    return -1;
  }
  const char* where =
      folder == nullptr || folder[0] == '\0' || folder[0] == ' ' ? ScreenDefFolder() : folder;
  store::PanelDefFile file;
  if (store::DialogDefFileOpen(file, 1, where, name) != 0) return image.endingButtons;
  int16_t page = 1, offset = 1, endPage = 0, endOffset = 0;
  // The whole image goes out in one call from page 1, offset 1, which matches the positions
  // counted in the header.
  store::DialogDefFileIo(file, store::kPagedAppend, &page, &offset, &endPage, &endOffset,
                         static_cast<int32_t>(image.bytes.size()), image.bytes.data());
  store::DialogDefFileOpen(file, -1, where, name);
  return image.endingButtons;
}

}  // namespace macros
