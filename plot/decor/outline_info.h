// The information lines of outline elements (kinds 40 to 42), shown on the
// prompt line when the user clicks an outline or asks for its information.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace plot {

// A combined (kind 40) or merged (41) outline: "comb1" or "comb2" with the
// segment nearest the point where it was picked, the segment count and the
// outline's length, followed by the line of that segment as a line or a
// curve (layer, layer name, group, points, length). Every point of the
// outline is marked in colour 5. The kind; 0 when the value is no stored
// outline.
int16_t OutlineInfoShow(store::ValueHandle outline, int16_t kind, const char* layerName,
                        std::string* text);

// A hatched outline (kind 42): "hatch2" with the layer, its name, the group
// and the length, then "hatch3" with the Y spacing and angle and "hatch4"
// with the X spacing and angle. The kind; 0 when the value is no stored
// hatched outline.
int16_t HatchInfoFormat(store::ValueHandle outline, int16_t kind, const char* layerName,
                        std::string* text);

}  // namespace plot
