// Stand-in for text element drawing (see text_element_standin.h).
#include "display/text_element_standin.h"

#include <string>

#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/pick.h"
#include "display/screen_palette.h"
#include "display/view.h"
#include "platform/ui/gdi.h"
#include "store/screen_services.h"

namespace display {
// Draws texts in two simple forms. A text element becomes one point mark at its anchor, drawn with
// the shared draw attributes, whose pen kind is changed for the call and then put back. A label is
// written straight into the screen window through GDI: its world point becomes pixels, then font,
// alignment and colour are set up, and the device context is released at the end.
inline namespace draw {

int16_t TextElementDraw(const float* data, const int16_t*) {
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t pen = attrs.penKind;
  attrs.penKind = 1;  // the upright cross: the placeholder mark of a text
  const int16_t r = PointMarkDraw(geometry::PointF{data[0], data[1]});
  attrs.penKind = pen;
  return r;
}

void LabelTextDraw(float x, float y, int16_t hAlign, int16_t vAlign, int16_t heightPixels,
                   const char* text, int16_t length, int16_t colour) {
  namespace ui = platform::ui;
  if (DrawModeGet() != 0 || text == nullptr || length <= 0 || heightPixels <= 0) return;
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  const ui::Hdc dc = ui::WindowDcGet(window);
  if (dc == 0) return;
  geometry::PointF at{x, y};
  int16_t s[2] = {0, 0};
  ViewWorldToScreen(1, &at, s);
  ui::FontSpec spec;
  // A negative height asks GDI for the character height itself; a positive one would include the
  // internal leading.
  spec.height = -heightPixels;
  spec.face = "MS Gothic";
  const ui::Hgdi font = ui::FontCreate(spec);
  const ui::Hgdi oldFont = ui::ObjectSelect(dc, font);
  const int h = hAlign == 1 ? ui::TA_LEFT : hAlign == 3 ? ui::TA_RIGHT : ui::TA_CENTER;
  const int v = vAlign == 1 ? ui::TA_BOTTOM : vAlign == 3 ? ui::TA_TOP : ui::TA_BASELINE;
  ui::TextAlignSet(dc, h | v);
  ui::BkModeSet(dc, ui::BkMode::Transparent);
  ui::TextColorSet(dc, PaletteColour(PaletteIndexOfColour(colour)));
  // Centred vertically: the baseline lies a third of the height below.
  const int baseShift = vAlign == 2 ? heightPixels / 3 : 0;
  ui::TextOut(dc, s[0], s[1] + baseShift, std::string(text, static_cast<size_t>(length)));
  // GDI does not delete a font properly while it is selected into a device context, so the old
  // font goes back first.
  ui::ObjectSelect(dc, oldFont);
  ui::ObjectDelete(font);
  ui::TextAlignSet(dc, ui::TA_LEFT | ui::TA_TOP);
  ui::WindowDcRelease(window, dc);
}

}  // namespace draw
}  // namespace display
