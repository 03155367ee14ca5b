// Single text and line elements stored straight into the work file with the current drawing
// attributes (group 0), for tables and labels that commands write as they lay them out.
#include "display/element_add.h"

#include <algorithm>
#include <cstring>

#include "display/draw/text_element.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace display {
inline namespace draw {
namespace {

enum TextShort : int { kDirection = 0, kFaceLength = 1, kHAlign = 2, kVAlign = 3, kLength = 4 };
constexpr int kTextAt = 10;  // the text's first byte in the short block

void CurrentAttrs(int16_t attrs[store::kAttrCount]) {
  const store::DrawAttrs& a = store::DrawAttrsCurrent();
  attrs[store::kAttrSize] = a.size;
  attrs[store::kAttrColour] = a.colour;
  attrs[store::kAttrPenKind] = a.penKind;
  attrs[store::kAttrLineKind] = a.lineStyle;
  attrs[store::kAttrLineWidth] = a.width;
  attrs[store::kAttrGroup] = 0;
}

int16_t Store(int16_t kind, float* rec, int16_t* aux) {
  int16_t attrs[store::kAttrCount];
  CurrentAttrs(attrs);
  int16_t number = 0;
  if (store::ElementStore(1, kind, attrs, rec, aux, &number) != 0) return 0;
  return number;
}

}  // namespace

int16_t TextElementAdd(float x, float y, float height, int16_t hAlign, int16_t vAlign,
                       const char* text, int16_t length) {
  // The codec works in buffers of the full record size.
  float rec[store::kElementRecFloats] = {x, y, height, height, height};
  int16_t aux[store::kElementAuxShorts] = {};
  const int16_t n = static_cast<int16_t>(std::clamp<int>(length, 0, kTextBytesMax));
  aux[kDirection] = 0;
  aux[kFaceLength] = 0;
  aux[kHAlign] = hAlign;
  aux[kVAlign] = vAlign;
  aux[kLength] = n;
  if (n > 0) std::memcpy(reinterpret_cast<char*>(aux) + kTextAt, text, static_cast<size_t>(n));
  return Store(store::kKindText, rec, aux);
}

int16_t LineElementAdd(float x1, float y1, float x2, float y2) {
  float rec[store::kElementRecFloats] = {x1, y1, x2, y2};
  int16_t aux[store::kElementAuxShorts] = {};
  return Store(store::kKindLine, rec, aux);
}

}  // namespace draw
}  // namespace display
