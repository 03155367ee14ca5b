// Menu-screen items (element kind 33): the controls of user-designed menu
// screens drawn in the view with the skin pictures, and erased with the
// colour found just left of them.
//
// The skin painters are display/skin.h's. Draws with
// display/draw/screen_palette.h (text extent, custom colour, rectangle fill) and
// display/panels/panels.h (panel origin).
#include <algorithm>
#include <cmath>
#include <string>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "platform/ui/gdi.h"
#include "display/skin.h"
#include "store/elements/element_records.h"
#include "store/environment/panel_def_mode.h"
#include "store/screen_services.h"
#include "display/views/world_screen_modes.h"
#include "display/panels/panel_origin_modes.h"

namespace display {
inline namespace draw {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

// Upper bound for the length the record gives: the clamp to 0..255 also turns a negative length
// into an empty text.
constexpr int kMenuItemTextMax = 255;

geometry::PointF WorldOf(int16_t x, int16_t y) {
  int16_t s[2] = {x, y};
  PointF p;
  ViewWorldToScreen(kPixelsToWorld, &p, s);
  return p;
}

// The window's pixel just left of the item: the colour it is erased with.
void CustomFromPixel(int16_t x, int16_t y) {
  // Without a window or a device context the custom colour stays as last set, and the caller's
  // fill still runs.
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return;
  const ui::ColorRef c = ui::PixelGet(dc, x, y);
  ui::WindowDcRelease(window, dc);
  // The colour value holds red in its low byte, then green, then blue: 0x00804020 sets 32, 64,
  // 128.
  PaletteCustomSet(static_cast<int16_t>(c & 0xFF), static_cast<int16_t>((c >> 8) & 0xFF),
                   static_cast<int16_t>((c >> 16) & 0xFF));
}

// While user dialogs are edited, an item's text is shown as its caption,
// its symbol (from the first single-byte "@") or whole, as the editor's
// display choice says. Other items, and menu screens, show it whole.
std::string ItemTextShown(int16_t type, const std::string& text) {
  if (store::PanelDefMode() == store::kPanelDefNormal || type < -2) return text;
  const int16_t mode = store::DialogItemTextMode();
  if (mode == store::kItemTextWhole) return text;
  // The text's size stands for "no @ found": the symbol is then empty and the caption is the whole
  // text. With "OK@12" the search stops at 2, giving the symbol "@12" and the caption "OK".
  size_t at = text.size();
  for (size_t k = 0; k < text.size(); ++k) {
    const auto c = static_cast<unsigned char>(text[k]);
    // These are Shift-JIS lead bytes. The byte after one is skipped because it may itself be 0x40,
    // the code of "@": in 0x83 0x40 it is half of a character and must not split the text.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++k;
      continue;
    }
    if (c == '@') {
      at = k;
      break;
    }
  }
  if (mode == store::kItemTextSymbol) return at < text.size() ? text.substr(at) : std::string();
  return text.substr(0, at);
}

}  // namespace

// Finds the item's pixel rectangle and test result first, then paints or erases, so test passes
// and redraws share one geometry. The text starts at byte 12 of the record, after six 16-bit
// values, and its length counts bytes.
int16_t MenuScreenItemDraw(const float* data, const int16_t* record) {
  const int16_t type = record[0];
  const int16_t widthCells = record[2];
  const int16_t fixed = record[3];
  int16_t length = std::clamp<int16_t>(record[5], 0, kMenuItemTextMax);
  const std::string text = ItemTextShown(
      type, std::string(reinterpret_cast<const char*>(record) + 12, static_cast<size_t>(length)));
  length = static_cast<int16_t>(text.size());
  // The panel origin is shared state: it is 0, 0 while the item is drawn and is put back before
  // both returns. A new way out below must restore it too.
  int16_t origin[2] = {0, 0};
  PanelOrigin(kOriginGet, origin);
  int16_t zero[2] = {0, 0};
  PanelOrigin(kOriginSet, zero);

  int16_t result = kTestOutside;
  store::PixelRect rect;
  if (type < -2) {
    const int16_t count[1] = {5};
    result = PolylineDraw(reinterpret_cast<const PointF*>(data), count);
    geometry::BoundBox box;
    BoxExtend(2, data, 5, &box);
    // World y grows upwards and pixel y downwards, so the top left pixel corner comes from xmin
    // and ymax.
    PointF lo{box.xmin, box.ymax}, hi{box.xmax, box.ymin};
    int16_t a[2], b[2];
    ViewWorldToScreen(kWorldToPixels, &lo, a);
    ViewWorldToScreen(kWorldToPixels, &hi, b);
    rect = {a[0], a[1], b[0], b[1]};
  } else {
    PointF anchor{data[0], data[1]};
    int16_t s[2];
    ViewWorldToScreen(kWorldToPixels, &anchor, s);
    // The anchor is snapped to the character cell it falls in, so the rectangle follows the cell
    // grid and not the exact stored point.
    int16_t row = 0, column = 0;
    store::CellFromPixels(0, store::PixelPoint{s[0], s[1]}, &row, &column);
    store::CellToPixels(0, row, column, widthCells, &rect);
    // With no fixed width the text decides the right edge: left 100, text width 40 and cell width
    // 8 give 100 + 40 + 9 = 149, as 9.6 is cut to 9.
    if (fixed == 0) {
      int16_t w = 0, h = 0;
      ScreenTextExtent(text.c_str(), length, &w, &h);
      rect.right = static_cast<int16_t>(rect.left + w + std::trunc(1.2 * store::CellWidth()));
    }
    const PointF lo = WorldOf(rect.left, rect.bottom), hi = WorldOf(rect.right, rect.top);
    result = BoxViewTest(geometry::BoundBox{lo.x, lo.y, hi.x, hi.y});
  }
  // A draw mode other than 0 asks only for the test result, as in the passes of a pick, so no skin
  // is painted.
  if (DrawModeGet() != 0 || result == kTestOutside) {
    PanelOrigin(kOriginSet, origin);
    return result;
  }
  const ViewRect& view =
      ViewTableCurrent().rect[std::clamp<int16_t>(ViewTableCurrent().currentSlot, 1, kViewSlotMax)];
  // Limited only after the test, so the result still speaks of the whole item.
  rect.left = std::max(rect.left, view.left);
  rect.right = std::min(rect.right, view.right);

  // Colour 0 means erase. A separator is first cut down to a strip 3 pixels wide (type -3) or high
  // (type -4), so that the fill leaves the rest of its box alone.
  if (DrawAttrsCurrent().colour == 0) {
    if (type == -3) rect.right = static_cast<int16_t>(rect.left + 3);
    if (type == -4) rect.bottom = static_cast<int16_t>(rect.top + 3);
    // The pixel must be read before the fill, which covers it too.
    CustomFromPixel(static_cast<int16_t>(rect.left - 1), rect.top);
    ScreenRectFill(static_cast<int16_t>(rect.left - 1), static_cast<int16_t>(rect.top - 1),
                   static_cast<int16_t>(rect.right + 1), static_cast<int16_t>(rect.bottom + 1),
                   -99);
  } else if (type >= 1) {
    // Only the low byte goes to the painter, while the width test above looks at the whole value:
    // 256 keeps the cell width and passes 0.
    SkinButtonDraw(static_cast<int16_t>(fixed & 0xFF), 0, rect.left, rect.top, rect.right,
                   rect.bottom, text.c_str(), length);
  } else if (type == -1 || type == -2) {
    SkinEditFrameDraw(static_cast<int16_t>(-type), rect.left, rect.top, rect.right, rect.bottom,
                      text.c_str(), length);
  } else if (type == 0) {
    PanelTextAt(text.c_str(), length, static_cast<int16_t>(rect.left + 10),
                static_cast<int16_t>(rect.top + 7), -2);
  } else if (type == -8) {
    SkinPixelSample(rect.left, rect.top, rect.right, rect.bottom, text.c_str(), length);
  } else if (type == -6) {
    SkinBitmapPaint(text.c_str(), rect.left, rect.top, rect.right, rect.bottom);
  } else if (type == -5) {
    SkinFrameDraw(rect.left, rect.top, rect.right, rect.bottom);
  } else if (type == -4 || type == -3) {
    SkinSeparatorDraw(type == -3 ? 1 : 0, rect.left, rect.top, rect.right, rect.bottom);
  }
  PanelOrigin(kOriginSet, origin);
  return result;
}

}  // namespace draw
}  // namespace display
