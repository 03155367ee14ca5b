// The screen primitives: every painting of the main window in palette
// colours (rectangles, lines, bevels, boxes, texts, pixels, the inverting
// polyline, clearing, bitmap files), and the two interface fonts. Each call
// takes the main window's device context and gives it back, deleting what it
// created.
// Bitmap files are painted through quarnel/picture_paint.h.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "platform/paths.h"
#include "platform/ui/gdi.h"
#include "platform/ui/gdi_polylines.h"
#include "platform/ui/window.h"
#include "quarnel/picture_paint.h"
#include "store/environment/environment_settings.h"
#include "display/input/input_state.h"
#include "store/screen_services.h"

namespace display {
// Paints the main window directly, with colours looked up in the palette and coordinates in pixels
// or character cells. WithDc fetches the device context, runs one drawing function and releases
// the context, so nothing selected may outlive that function. The composite boxes are layers of
// rectangles and lines in which later calls cover earlier ones. Two font slots are shared between
// calls: ScreenFontCreate and ScreenFontAltCreate fill them, text drawing and measuring read them,
// and ScreenFontsRelease empties them.
inline namespace core {

namespace {

namespace ui = platform::ui;

// Bounds the scan of a list that has no end pair.
constexpr int kPolylinePairsMax = 32767;  // pairs after the first one
constexpr int16_t kAreaMargin = 8;

// A handle of 0 means that no font has been made for the slot; text then uses the font already in
// the device context.
struct FontState {
  ui::Hgdi font[2] = {0, 0};
  int16_t height[2] = {0, 0};
};

FontState& Fonts() {
  static FontState state;
  return state;
}

// Runs the drawing on the main window's device context; 1 when there is no
// window to draw on.
template <class Draw>
int16_t WithDc(Draw draw) {
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return 1;
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return 1;
  // The drawing must put back the objects it replaced before it returns, because the context is
  // released straight afterwards.
  draw(dc);
  ui::WindowDcRelease(window, dc);
  return 0;
}

// Checks the range before the cast, so a stored style outside 0..5 draws solid.
ui::PenStyle StyleOf(int16_t style) {
  return (style >= 0 && style <= 5) ? static_cast<ui::PenStyle>(style) : ui::PenStyle::Solid;
}

// Draws a rectangle with a 1-pixel pen of the current style and the given
// brush (0: hollow).
void RectWith(ui::Hdc dc, int16_t l, int16_t t, int16_t r, int16_t b, ui::ColorRef colour,
              bool fill) {
  const ui::Hgdi pen = ui::PenCreate(StyleOf(ScreenPenStyleGet()), 1, colour);
  const ui::Hgdi brush =
      fill ? ui::BrushCreate(colour) : ui::StockObjectGet(ui::StockObject::NullBrush);
  const ui::Hgdi oldPen = ui::ObjectSelect(dc, pen);
  const ui::Hgdi oldBrush = ui::ObjectSelect(dc, brush);
  ui::Rectangle(dc, l, t, r, b);
  // The former pen and brush go back first, because GDI does not properly delete an object that is
  // still selected. The hollow brush is a stock object, so only a brush created here is deleted.
  ui::ObjectSelect(dc, oldPen);
  ui::ObjectSelect(dc, oldBrush);
  ui::ObjectDelete(pen);
  if (fill) ui::ObjectDelete(brush);
}

// Stops at the terminator or after maxLength bytes, so a full-length buffer needs no terminator. A
// null text or a length of 0 or less gives an empty string.
std::string TextOf(const char* text, int16_t maxLength) {
  if (!text || maxLength <= 0) return std::string();
  size_t n = 0;
  while (n < static_cast<size_t>(maxLength) && text[n] != 0) ++n;
  return std::string(text, n);
}

void TextWith(ui::Hdc dc, int x, int y, const std::string& text, ui::ColorRef colour) {
  const ui::Hgdi font = Fonts().font[0];
  const ui::Hgdi oldFont = font ? ui::ObjectSelect(dc, font) : 0;
  // The transparent mode leaves the pixels between the letter strokes as they were.
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextColorSet(dc, colour);
  ui::TextOut(dc, x, y, text);
  if (font) ui::ObjectSelect(dc, oldFont);
}

// Both sizes are set to 0 first and stay so when there is no window, in which case 1 is returned.
// The height is limited to kTextExtentMaxHeight even for a taller font.
int16_t Extent(int slot, const char* text, int16_t length, int16_t* width, int16_t* height) {
  *width = 0;
  *height = 0;
  const std::string s = TextOf(text, length);
  return WithDc([&](ui::Hdc dc) {
    const ui::Hgdi font = Fonts().font[slot];
    const ui::Hgdi oldFont = font ? ui::ObjectSelect(dc, font) : 0;
    const ui::Size size = ui::TextExtentGet(dc, s);
    if (font) ui::ObjectSelect(dc, oldFont);
    *width = static_cast<int16_t>(std::clamp(size.cx, 0, 32767));
    *height = static_cast<int16_t>(std::clamp<int>(size.cy, 0, kTextExtentMaxHeight));
  });
}

// x, y of a character cell; rows below 0 count up from the client bottom.
void CellOrigin(int16_t row, int16_t column, int* x, int* y) {
  // With a client bottom of 600 and cells 20 high, row -1 starts at 580. Positions left of or
  // above the window are moved to 0.
  const ScreenMetrics& m = ScreenMetricsCurrent();
  *x = static_cast<int>(std::trunc(column * m.cellWidth));
  *y = row >= 0 ? static_cast<int>(std::trunc(row * m.cellHeight))
                : static_cast<int>(std::trunc(m.clientBottom + row * m.cellHeight));
  *x = std::max(*x, 0);
  *y = std::max(*y, 0);
}

// Limits instead of wrapping: 40000 becomes 32767, where a bare cast would turn it negative and
// throw the shape to the other side.
int16_t S16(double v) { return static_cast<int16_t>(std::clamp(std::trunc(v), -32768.0, 32767.0)); }

// The first character set is for font slot 0, the second for slot 1.
struct FontFace {
  const char* face;  // CP932
  int charset;
  int charsetAlt;
};

// "ＭＳ ゴシック" in CP932.
constexpr char kGothic[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
// Indexed by the environment's languageMode, so the number of rows must agree with the range check
// in FontMake.
constexpr FontFace kFaces[5] = {
    {kGothic, 128, 128}, {"terminal", 129, 129}, {"terminal", 0, 136},
    {"cordiaUPC", 1, 1}, {"terminal", 0, 0},
};

// A positive size multiplies the user's font size and is kept within 8..40; zero or a negative
// size gives the height directly, without that limit. With a font size of 16, a size of 1.5 gives
// 24, 3 gives 48 and so 40, and -12 gives 12.
int16_t FontMake(int slot, float size) {
  const store::EnvironmentBlock& env = store::Environment();
  int h = 0;
  if (size > 0) {
    h = static_cast<int>(
        std::trunc(static_cast<double>(static_cast<uint32_t>(env.fontSize)) * size));
    h = std::clamp(h, 8, 40);
  } else {
    h = static_cast<int>(std::trunc(std::fabs(size)));
  }
  const int mode = env.languageMode;
  if (mode < 0 || mode > 4) {
    // No face is known for the language: the font in use stays selected.
    return 1;
  }
  ui::FontSpec spec;
  spec.height = h;
  spec.weight = 0;
  spec.face = kFaces[mode].face;
  spec.charset = slot == 0 ? kFaces[mode].charset : kFaces[mode].charsetAlt;
  // The old font goes only after the language has been accepted. It can be deleted here because
  // TextWith and Extent deselect it before they return.
  if (Fonts().font[slot]) ui::ObjectDelete(Fonts().font[slot]);
  Fonts().font[slot] = ui::FontCreate(spec);
  Fonts().height[slot] = static_cast<int16_t>(h);
  return 0;
}

}  // namespace

// Clearing the handles makes a second call harmless and sends later text back to the device
// context's own font.
void ScreenFontsRelease() {
  for (int i = 0; i < 2; ++i) {
    if (Fonts().font[i]) ui::ObjectDelete(Fonts().font[i]);
    Fonts().font[i] = 0;
    Fonts().height[i] = 0;
  }
}

int16_t ScreenRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  // Pen and brush share the colour, so the border does not stand out from the fill. The result of
  // WithDc is dropped: painting without a window still returns 0.
  WithDc([&](ui::Hdc dc) { RectWith(dc, left, top, right, bottom, PaletteColour(colour), true); });
  return 0;
}

int16_t ScreenRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  WithDc([&](ui::Hdc dc) { RectWith(dc, left, top, right, bottom, PaletteColour(colour), false); });
  return 0;
}

int16_t ScreenRectDraw(int16_t flag, int16_t left, int16_t top, int16_t right, int16_t bottom,
                       int16_t colour) {
  // Only flag 1 gives the hollow frame; any other value fills.
  return flag == 1 ? ScreenRectFrame(left, top, right, bottom, colour)
                   : ScreenRectFill(left, top, right, bottom, colour);
}

int16_t ScreenLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  WithDc([&](ui::Hdc dc) {
    const ui::Hgdi pen = ui::PenCreate(StyleOf(ScreenPenStyleGet()), 1, PaletteColour(colour));
    const ui::Hgdi old = ui::ObjectSelect(dc, pen);
    // Keeps the gaps of a dotted or dashed pen from being filled with the background colour.
    ui::BkModeSet(dc, ui::BkMode::Transparent);
    ui::MoveTo(dc, x1, y1);
    ui::LineTo(dc, x2, y2);
    ui::ObjectSelect(dc, old);
    ui::ObjectDelete(pen);
  });
  return 0;
}

int16_t ScreenPixelSet(int16_t x, int16_t y, int16_t colour) {
  WithDc([&](ui::Hdc dc) { ui::PixelSet(dc, x, y, PaletteColour(colour)); });
  return 0;
}

int16_t ScreenBevelDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, float width,
                        int16_t light, int16_t dark, int16_t face) {
  ScreenRectFill(left, top, right, bottom, face);
  // The loop draws n - 1 rings, each one pixel further in: width 2 at scale 1 gives n = 3 and two
  // rings, at scale 1.5 it gives three. Width 0 leaves just the face.
  const int n = std::max(
      1, static_cast<int>(std::trunc(width * ScreenMetricsCurrent().interfaceScale + 1.0)));
  for (int i = 0; i <= n - 2; ++i) {
    const int16_t l = S16(left + i), t = S16(top + i), r = S16(right - i), b = S16(bottom - i);
    // Left and top take the light colour, right and bottom the dark one, which makes the face look
    // raised.
    ScreenLineDraw(l, t, l, b, light);
    ScreenLineDraw(l, t, r, t, light);
    ScreenLineDraw(r, b, r, t, dark);
    ScreenLineDraw(r, b, l, b, dark);
  }
  return 0;
}

int16_t ScreenButtonBox(int16_t inset, int16_t left, int16_t top, int16_t right, int16_t bottom,
                        int16_t face) {
  // The frame and the two fills are nested from the outside in, each covering the middle of the
  // one before.
  ScreenRectFrame(left, top, right, bottom, 2);
  ScreenRectFill(S16(left + 2), S16(top + 2), S16(right - 2), S16(bottom - 2), 15);
  ScreenRectFill(S16(left + 5), S16(top + 5), S16(right - 5), S16(bottom - 5), 2);
  // Only the inset of the face follows the interface scale; the borders around it keep fixed pixel
  // widths.
  const int g = static_cast<int>(std::trunc(inset * ScreenMetricsCurrent().interfaceScale));
  const int16_t L = S16(left + g), T = S16(top + g), R = S16(right - g), B = S16(bottom - g);
  ScreenRectFill(L, T, R, B, face);
  // Three lines along the bottom and the right side, each one pixel further in, lie over the
  // borders filled above.
  for (int i = 0; i < 3; ++i) {
    ScreenLineDraw(S16(left + 1 + i), S16(bottom - 1 - i), S16(right - 1 - i), S16(bottom - 1 - i),
                   7);
    ScreenLineDraw(S16(right - 1 - i), S16(top + 1 + i), S16(right - 1 - i), S16(bottom - 1 - i),
                   7);
  }
  // Edges the face with one line of colour 15 at the bottom and right and two of colour 7 at the
  // top and left. They lie just outside the face, so the face fill does not cover them.
  ScreenLineDraw(S16(L - 1), S16(B + 1), S16(R + 1), S16(B + 1), 15);
  ScreenLineDraw(S16(R + 1), S16(T - 1), S16(R + 1), S16(B + 1), 15);
  ScreenLineDraw(S16(L - 1), S16(T - 1), S16(R + 1), S16(T - 1), 7);
  ScreenLineDraw(S16(L - 2), S16(T - 2), S16(R + 2), S16(T - 2), 7);
  ScreenLineDraw(S16(L - 1), S16(T - 1), S16(L - 1), S16(B + 1), 7);
  ScreenLineDraw(S16(L - 2), S16(T - 2), S16(L - 2), S16(B + 2), 7);
  return 0;
}

int16_t ScreenShadowBox(int16_t mode, int16_t left, int16_t top, int16_t right, int16_t bottom,
                        int16_t direction, int16_t depth, int16_t face, int16_t shadow) {
  const double scale = ScreenMetricsCurrent().interfaceScale;
  const int d = static_cast<int>(std::trunc(depth * scale + 1.0));
  // Steps for directions 1 to 4: right and up, left and up, left and down, right and down. Row 0
  // is a filler so that directions count from 1; any other direction acts as 4.
  static constexpr int kStep[5][2] = {{0, 0}, {1, -1}, {-1, -1}, {-1, 1}, {1, 1}};
  const int dir = (direction >= 1 && direction <= 4) ? direction : 4;
  const int dx = kStep[dir][0], dy = kStep[dir][1];
  if (mode == 1) {
    // Corners are numbered 1 to 4 from the top left by way of the bottom left. For each direction
    // kPick names three neighbouring corners, the middle one being where the two shadowed sides
    // meet.
    const int corners[5][2] = {{0, 0}, {left, top}, {left, bottom}, {right, bottom}, {right, top}};
    static constexpr int kPick[5][3] = {{0, 0, 0}, {3, 4, 1}, {4, 1, 2}, {1, 2, 3}, {2, 3, 4}};
    int a[2] = {corners[kPick[dir][0]][0], corners[kPick[dir][0]][1]};
    int b[2] = {corners[kPick[dir][1]][0], corners[kPick[dir][1]][1]};
    int c[2] = {corners[kPick[dir][2]][0], corners[kPick[dir][2]][1]};
    // Each step moves the corners one pixel and draws the two sides. For a box (10, 10, 50, 30) in
    // direction 4 the first pair runs from (11, 31) and from (51, 11) to (51, 31).
    for (int k = 1; k <= d; ++k) {
      for (int* p : {a, b, c}) {
        p[0] += dx;
        p[1] += dy;
      }
      ScreenLineDraw(S16(a[0]), S16(a[1]), S16(b[0]), S16(b[1]), shadow);
      ScreenLineDraw(S16(c[0]), S16(c[1]), S16(b[0]), S16(b[1]), shadow);
    }
  } else {
    // The other modes fill the whole rectangle, moved by the full depth.
    ScreenRectFill(S16(left + d * dx), S16(top + d * dy), S16(right + d * dx), S16(bottom + d * dy),
                   shadow);
  }
  // The face has to come last: it covers the part of the shadow that lies under the box.
  ScreenRectFill(left, top, S16(right + scale), S16(bottom + scale), face);
  return 0;
}

int16_t ScreenTextAtCell(int16_t row, int16_t column, int16_t colourCode, const char* text,
                         int16_t maxLength) {
  // Negative codes draw in red, like code 1, while 0 falls to black in PaletteBasicColour.
  const int16_t code = colourCode < 0 ? int16_t{1} : colourCode;
  int x = 0, y = 0;
  CellOrigin(row, column, &x, &y);
  const std::string s = TextOf(text, maxLength);
  WithDc([&](ui::Hdc dc) { TextWith(dc, x, y, s, PaletteBasicColour(code)); });
  return 0;
}

int16_t ScreenTextAt(const char* text, int16_t maxLength, int16_t x, int16_t y, int16_t colour) {
  const std::string s = TextOf(text, maxLength);
  // Only the pixel at the text's origin is compared, so a background of several colours is judged
  // by that one point. The test needs the device context, so the colour is settled in here.
  WithDc([&](ui::Hdc dc) {
    ui::ColorRef c = PaletteColour(colour);
    // Text over a background of its own colour would vanish.
    if (ui::PixelGet(dc, x, y) == c) c = PaletteColour(15);
    TextWith(dc, x, y, s, c);
  });
  return 0;
}

int16_t ScreenTextExtent(const char* text, int16_t length, int16_t* width, int16_t* height) {
  return Extent(0, text, length, width, height);
}

int16_t ScreenTextExtentAlt(const char* text, int16_t length, int16_t* width, int16_t* height) {
  return Extent(1, text, length, width, height);
}

// Collects the points into run and the length of each stretch into counts, then inverts them all
// at once. The colour argument has no name because inverting does not use it.
int16_t ScreenXorPolyline(const int16_t* points, int16_t) {
  if (!points || points[0] == kPolylineEnd) return 0;
  // The runs between pen lifts, drawn in one call: a line at a time costs
  // a read-back of the window for every segment.
  // Kept between calls: a drag inverts its outline twice a mouse move.
  static std::vector<ui::Point> run;
  static std::vector<int> counts;
  run.clear();
  counts.clear();
  run.push_back(ui::Point{points[0], points[1]});
  // Index in run where the current stretch begins; the points from here on are not yet in counts.
  int start = 0;
  for (int i = 1; i <= kPolylinePairsMax; ++i) {
    const int16_t x = points[2 * i], y = points[2 * i + 1];
    if (x == kPolylineEnd) break;
    if (x == kPolylineLift) {
      // A stretch of one point has no line, so its point is taken out again. The list A B, lift,
      // C, lift, D E leaves run as A B D E and counts as 2, 2. The counts must add up to the
      // points in run, because PolyPolyline reads them one stretch after another.
      if (int(run.size()) - start > 1)
        counts.push_back(int(run.size()) - start);
      else
        run.resize(size_t(start));
      start = int(run.size());
      continue;
    }
    run.push_back(ui::Point{x, y});
  }
  // The last stretch ends without a lift, so it is closed here in the same way.
  if (int(run.size()) - start > 1)
    counts.push_back(int(run.size()) - start);
  else
    run.resize(size_t(start));
  if (counts.empty()) return 0;
  WithDc([&](ui::Hdc dc) {
    // NOT ignores the pen's colour: a one-pixel band takes the stock pen
    // rather than a pen made and deleted on every mouse move.
    const int width = std::max<int>(1, RubberLineWidthGet());
    const ui::Hgdi pen = width == 1 ? ui::StockObjectGet(ui::StockObject::BlackPen)
                                    : ui::PenCreate(ui::PenStyle::Solid, width, ui::Rgb(0, 0, 0));
    const ui::Hgdi old = ui::ObjectSelect(dc, pen);
    // Inverting twice gives back the former pixels, which is how an outline is erased. The old
    // mode must be restored, or later drawing on this context would invert too.
    const ui::Rop2 oldRop = ui::Rop2Set(dc, ui::Rop2::Not);
    ui::PolyPolyline(dc, run.data(), counts.data(), int(counts.size()));
    ui::Rop2Set(dc, oldRop);
    ui::ObjectSelect(dc, old);
    ui::ObjectDelete(pen);  // the stock pen stays
  });
  return 0;
}

int16_t ScreenCellsClear(int16_t mode, int16_t row, int16_t column, int16_t count) {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  int x = 0, y = 0;
  CellOrigin(row, column, &x, &y);
  // Bottom edge of the addressed row, shared by modes 1 to 3. With cells 20 high, row 2 runs from
  // 40 to 60.
  const int16_t cellBottom = S16(y + m.cellHeight);
  switch (mode) {
    case 0:
      // The toolbar lays itself out once the shell's toolbar exists.
      return ScreenDrawAreaClear();
    // Mode 1 clears count cells, while mode 2 clears from the column to the right edge of the
    // client area.
    case 1: return ScreenRectFill(S16(x), S16(y), S16(x + count * m.cellWidth), cellBottom, -1);
    case 2: return ScreenRectFill(S16(x), S16(y), m.clientWidth, cellBottom, -1);
    case 3:
      // The row is painted in colour 8 from the given column on; everything below it is then
      // cleared from the left edge, whatever the column.
      ScreenRectFill(S16(x), S16(y), m.clientWidth, cellBottom, 8);
      return ScreenRectFill(0, cellBottom, m.clientWidth, m.clientBottom, -1);
    default: return 0;
  }
}

// Where one or two views stand exactly in the expected places, only the strips around them are
// painted and the views are left alone. Any other layout or number of views clears the whole area.
int16_t ScreenDrawAreaClear() {
  const ScreenMetrics& m = ScreenMetricsCurrent();
  const int16_t g = kAreaMargin, top = m.drawTop, width = m.clientWidth, bottom = m.drawBottom;
  const ViewTable& t = ViewTableCurrent();
  const ViewRect one{g, S16(top + g), S16(width - g), S16(bottom - g)};
  // With a width of 800 and a margin of 8 the left view spans 8..396 and the right one 400..792.
  const ViewRect left{g, S16(top + g), S16(width / 2 - g / 2), S16(bottom - g)};
  const ViewRect right{S16(width / 2), S16(top + g), S16(width - g), S16(bottom - g)};
  auto same = [](const ViewRect& a, const ViewRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  bool standard = false;
  if (t.viewCount == 1) standard = same(t.rect[ViewSlotOf(1)], one);
  if (t.viewCount == 2) {
    const ViewRect& a = t.rect[ViewSlotOf(1)];
    const ViewRect& b = t.rect[ViewSlotOf(2)];
    // Either view may be on either side.
    standard = (same(a, left) && same(b, right)) || (same(a, right) && same(b, left));
  }
  if (!standard) return ScreenRectFill(0, top, width, m.clientBottom, -1);
  ScreenRectFill(0, top, width, S16(top + g), -1);
  ScreenRectFill(0, S16(bottom - g), width, m.clientBottom, -1);
  ScreenRectFill(0, top, g, m.clientBottom, -1);
  ScreenRectFill(S16(width - g), top, width, m.clientBottom, -1);
  // The gap between the two views, 396..400 at a width of 800.
  if (t.viewCount == 2)
    ScreenRectFill(S16(width / 2 - g / 2), top, S16(width / 2), m.clientBottom, -1);
  return 0;
}

int16_t ScreenFontCreate(float size) { return FontMake(0, size); }
int16_t ScreenFontAltCreate(float size) { return FontMake(1, size); }
int16_t ScreenFontHeight(int16_t slot) {
  // Any other slot gives 0 instead of reading outside the array.
  return (slot == 0 || slot == 1) ? Fonts().height[slot] : 0;
}
// The handle still belongs to this code: making the slot's font again or calling
// ScreenFontsRelease deletes it, so callers should fetch it anew rather than keep it.
ui::Hgdi ScreenFontHandle(int16_t slot) {
  return (slot == 0 || slot == 1) ? Fonts().font[slot] : 0;
}

int16_t BitmapFilePaint(const char* path, int16_t left, int16_t top, int16_t right,
                        int16_t bottom) {
  const ui::Hwnd window = store::ScreenWindow();
  // Having nothing to paint counts as success and is tested before the path, so a null path fails
  // only when there is something to paint.
  if (window == 0 || ui::WindowIsMinimised(window) || left >= right || top >= bottom) return 0;
  if (!path) return 1;
  // The skin and the start picture name their files the program's way
  // ("g_bmp\\GS_WBack_1.bmp"); the picture painter reads native paths.
  const std::string native = platform::NativePath(path);
  if (native.empty()) return 1;
  const ui::Rect dest{left, top, right, bottom};
  // Starts as a failure, so a window without a device context, where the painter never runs, also
  // returns 1.
  int16_t result = 1;
  WithDc([&](ui::Hdc dc) {
    result = quarnel::DllImgBmpPaint(window, dc, native.c_str(), &dest, 0, 1, ui::Rect{0, 0, 0, 0});
  });
  return result == 0 ? int16_t{0} : int16_t{1};
}

}  // namespace core
}  // namespace display
