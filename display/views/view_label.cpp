// ViewLabelDraw: a text label at a world point, drawn as a text element
// whose size follows the view's scale, so the label keeps its pixel height
// at every zoom, always in the stroke font.
#include <algorithm>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "display/draw/draw_pass_modes.h"

namespace display {
inline namespace core {

namespace {
constexpr float kLabelShift = 0.15f;  // alignment offset, in label heights
constexpr float kLabelPitch = 0.8f;   // character width and pitch, in label heights
constexpr int kLabelTextMax = 255;
// How far a label's strokes can reach from its point, in label heights
// beyond one pitch a character: the alignment shift, the glyph cell and the
// raise of the top line, with room to spare.
constexpr float kLabelReach = 3.0f;

// True when no stroke of a label of n characters at (x, y) can reach the
// view's world box: it is not drawn at all. (A redraw of many graded
// amounts places most of their lines outside the window.)
bool LabelOutsideView(const ViewTable& t, int16_t slot, float x, float y, float h, int n) {
  const geometry::BoundBox& w = t.world[slot];
  if (!(w.xmax > w.xmin) || !(w.ymax > w.ymin) || !(h > 0.0f)) return false;
  const float reachX = (static_cast<float>(n) + kLabelReach) * h, reachY = kLabelReach * h;
  return x + reachX < w.xmin || x - reachX > w.xmax || y + reachY < w.ymin || y - reachY > w.ymax;
}
}  // namespace

int16_t ViewLabelDraw(int16_t window, float x, float y, int16_t hAlign, int16_t vAlign,
                      float heightPixels, const char* text, int16_t length, int16_t colour) {
  ViewSelect(window);
  DrawModeSet(kDrawIntoView);
  const ViewTable& t = ViewTableCurrent();
  const int16_t slot = std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax);
  const float h = heightPixels * t.scale[slot];
  if (LabelOutsideView(t, slot, x, y, h, std::clamp<int>(length, 0, kLabelTextMax))) return 0;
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
  TextLabelDraw(g, counts);
  DrawFontOutlineResume();
  a.colour = saved;
  return 0;
}

}  // namespace core
}  // namespace display
