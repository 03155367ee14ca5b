// Dimension lines: horizontal (1), vertical (2) and aligned (3) length
// dimensions between two points, the radius dimension (4) from a centre to
// a point on the circle and the leader with a typed text (5). A dimension is
// made of straight segments (dimension line, extension lines, arrow heads,
// a radius jog or a leader) and one text, and is stored as a text element
// and one combined outline of the segments; the settings are those of
// editing/dimensions/dimension_settings.h as they stand.
#pragma once

#include <cstdint>
#include <string>

#include "editing/dimensions/dimension_settings.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kDimensionPointsMax = 14;  // seven segments
inline constexpr int kDimensionTextFloats = 10;
inline constexpr int kDimensionTextMax = 255;  // bytes of the value or leader text

// Everything one dimension is built into before it is stored.
struct DimensionBuilt {
  int count = 0;  // points, taken in pairs: one segment each
  geometry::PointF points[kDimensionPointsMax];
  // Anchor x, y; the text height four times; 0; the angle in degrees; 0; 0.
  float geometry[kDimensionTextFloats] = {};
  std::string text;
};

// S moved by the signed distance d along the direction from A to B; S itself
// when A and B are closer than 0.0001.
geometry::PointF DimensionOffsetPoint(geometry::PointF a, geometry::PointF b, float d,
                                      geometry::PointF s);
// An arrow head with its tip at T: the four points R+, T, R-, T, where R+-
// lie `size` from T towards B turned by +-15 degrees about T. A negative
// size puts the barbs on the far side of T.
void DimensionArrowMake(geometry::PointF t, geometry::PointF b, float size,
                        geometry::PointF out[4]);
// The text of a dimension along P1->P2: mode 1 the value, mode 2 the value
// as a radius (with the letter R as the settings' flag says), mode 3 the
// given text. Fills text and geometry of out.
void DimensionTextMake(int16_t mode, geometry::PointF p1, geometry::PointF p2, float value,
                       const std::string& text, const DimensionSettings& s, DimensionBuilt& out);
// The value with the settings' decimals (truncated, kept to 0..3).
std::string DimensionValueFormat(float value, float decimals);

// Builds a dimension of the type from its points (two for types 1 to 4,
// three for type 5) and the position the dimension line of types 1 to 3
// runs through. 0 when built; 1 when the reference direction is degenerate
// or the radius below 0.01; 2 for another type (nothing built).
int16_t DimensionBuild(int16_t type, const geometry::PointF* points, geometry::PointF position,
                       const std::string& text, const DimensionSettings& s, DimensionBuilt& out);

// Builds the dimension with the settings and stores it in work
// file 1: its text element (kind 32), then its segments combined into one
// outline (kind 40), shown highlighted. When no outline can be combined the
// segments stay as line elements. points: point values (two, or three for
// type 5); text: a string value for type 5. 0 when stored (also for an
// unknown type, which makes nothing), 1 when degenerate. panelFileMode: 1
// while the in-window panels are read from ".dlg" definition files; radius
// and length dimensions then store no text.
int16_t DimensionMake(const DimensionSettings& settings, int16_t type,
                      const store::ValueHandle* points, int16_t pointCount,
                      store::ValueHandle position, store::ValueHandle text = {},
                      int16_t panelFileMode = 0);

}  // namespace editing
