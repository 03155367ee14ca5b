// The information lines of outline elements (kinds 40 to 42), shown on the prompt line when the
// user clicks an outline or asks for its information.
#include "plot/decor/outline_info.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "geometry/outlines/outline.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "plot/decor/hatch_params.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"

namespace plot {

namespace {

// Builds the message text for a picked outline and, for kinds 40 and 41, also marks its points on
// the screen. Both entry points load the element a value refers to into a Stored and answer 0 with
// an empty text unless its stored kind is the one asked for. They then format lines from its
// attributes, count shorts and measured length, and return the kind to tell that the text was
// filled.
constexpr int kLineWidth = 80;

std::string Line(int16_t category, const char* key, int n) {
  return messages::MessageLine(category, key, n, kLineWidth);
}

using messages::MessageFormatted;

// The stored outline a reference names, with its own buffers.
struct Stored {
  int16_t kind = 0;
  store::ElementScratchBuffers b;
  // Resolves the value to a file and element number, then loads that element into b; numbers below
  // 1 are refused. kind and the buffers may be used only after true.
  bool Read(store::ValueHandle v) {
    int16_t file = 0, number = 0;
    if (store::ValueElementRef(v, file, number) != 0 || number < 1) return false;
    return store::ElementGet(file, number, &kind, b.attrs, b.extent, b.rec, b.aux) == 0;
  }
  int16_t Layer() const { return b.attrs[store::kAttrSize]; }
  int16_t Group() const { return b.attrs[store::kAttrGroup]; }
};

}  // namespace

int16_t OutlineInfoShow(store::ValueHandle outline, int16_t kind, const char* layerName,
                        std::string* text) {
  text->clear();
  Stored s;
  if ((kind != store::kKindOutline && kind != store::kKindOutlineMerged) || !s.Read(outline) ||
      s.kind != kind)
    return 0;
  const float length = geometry::ValueLength(outline);
  int16_t segment = 0;
  const int16_t segments =
      geometry::OutlineNearestSegment(outline, geometry::ValuePickPoint(outline), segment);
  *text = MessageFormatted(
      Line(messages::kCategoryExchange, kind == store::kKindOutline ? "comb1" : "comb2", 1), "ddf",
      segment, segments, length);
  const store::ValueHandle piece = geometry::OutlineSegmentValue(outline, segment);
  if (!store::ValueIsEmpty(piece)) {
    // Segment numbers start at 1 and the counts at aux[2], so segment 3 has its point count in
    // aux[4]. A number outside the stored count gives 0 points and is shown in the form for a
    // line.
    const int16_t points = segment >= 1 && segment <= s.b.aux[1] ? s.b.aux[1 + segment] : 0;
    const float pieceLength = geometry::ValueLength(piece);
    const std::string ver = Line(messages::kCategoryGeneral, "qe6ver", points <= 2 ? 2 : 4);
    // The segment's own line follows after a gap, as the parts of the other
    // information lines are set apart.
    *text += "  ";
    *text += points <= 2
                 ? MessageFormatted(ver, "dsdf", s.Layer(), layerName, s.Group(), pieceLength)
                 : MessageFormatted(ver, "dsddf", s.Layer(), layerName, s.Group(),
                                    static_cast<int>(points), pieceLength);
  }
  // Every point of the outline marked, the drawing attributes put back.
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  store::DrawColourSet(5);
  attrs.penKind = 5;
  // The stored total is limited to the x, y pairs of a full record, so a count too large cannot
  // run the loop past it; a negative one marks nothing.
  const int total = std::clamp<int>(s.b.aux[0], 0, store::kElementRecFloats / 2);
  for (int i = 0; i < total; ++i) display::PointMarkDraw({s.b.rec[2 * i], s.b.rec[2 * i + 1]});
  store::DrawColourSet(colour);
  attrs.penKind = 1;
  return kind;
}

int16_t HatchInfoFormat(store::ValueHandle outline, int16_t kind, const char* layerName,
                        std::string* text) {
  text->clear();
  Stored s;
  if (kind != store::kKindOutlineHatched || !s.Read(outline) || s.kind != kind) return 0;
  const int segments = s.b.aux[1];
  HatchParams p;
  // The parameters are read only when they fit in aux and the extra byte count covers them. With 4
  // segments the counts fill aux[2] to aux[5], the byte count is aux[6] and the parameters start
  // at aux[7]. Otherwise p stays as constructed and its values are shown.
  if (segments >= 1 && segments + 3 + kHatchParamsShorts <= store::kElementAuxShorts &&
      s.b.aux[2 + segments] >= kHatchParamsBytes)
    p = HatchParamsFromShorts(s.b.aux + segments + 3);
  const float length = geometry::ValueLength(outline);
  *text =
      MessageFormatted(Line(messages::kCategoryExchange, "hatch2", 1), "dsdf", s.Layer(), layerName,
                       s.Group(), length) +
      MessageFormatted(Line(messages::kCategoryExchange, "hatch3", 1), "ff", p.ySpacing, p.yAngle) +
      MessageFormatted(Line(messages::kCategoryExchange, "hatch4", 1), "ff", p.xSpacing, p.xAngle);
  return kind;
}

}  // namespace plot
