// ViewLabelDraw: a text label at a world point, drawn as a text element
// whose size follows the view's scale, so the label keeps its pixel height
// at every zoom, always in the stroke font.
#include <algorithm>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/pick.h"
#include "display/text_element.h"
#include "display/view.h"
#include "display/draw_pass_modes.h"

namespace display {
inline namespace core {

namespace {
constexpr float kLabelShift = 0.15f;  // alignment offset, in label heights
constexpr float kLabelPitch = 0.8f;   // character width and pitch, in label heights
constexpr int kLabelTextMax = 255;
}  // namespace

int16_t ViewLabelDraw(int16_t window, float x, float y, int16_t hAlign, int16_t vAlign,
                      float heightPixels, const char* text, int16_t length, int16_t colour) {
  ViewSelect(window);
  DrawModeSet(kDrawIntoView);
  const ViewTable& t = ViewTableCurrent();
  const float h = heightPixels * t.scale[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)];
  auto shift = [&](int16_t align) {
    return align == 1 ? kLabelShift * h : (align == 3 ? -kLabelShift * h : 0.0f);
  };
  const float g[9] = {
      x + shift(hAlign), y + shift(vAlign), h, kLabelPitch * h, kLabelPitch * h, h, 0, 0, 0};
  const int n = std::clamp<int>(length, 0, kLabelTextMax);
  int16_t counts[5 + (kLabelTextMax + 1) / 2] = {0, 0, hAlign, vAlign, static_cast<int16_t>(n)};
  if (text && n > 0) std::memcpy(counts + 5, text, static_cast<size_t>(n));
  DrawAttrs& a = DrawAttrsCurrent();
  const int16_t saved = a.colour;
  a.colour = colour;
  DrawFontOutlineSuspend();
  TextElementDraw(g, counts);
  DrawFontOutlineResume();
  a.colour = saved;
  return 0;
}

}  // namespace core
}  // namespace display
