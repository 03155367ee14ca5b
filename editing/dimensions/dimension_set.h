// The dimension read-out of picked elements: for every element its
// horizontal extent, vertical extent, straight distance between its ends
// and its length along it, the first three as dimension lines with
// extension lines, the length as a text on the element. These are the
// tables of one pass, the switches kept in "$$sunpo.par" and the choice of
// the value a modification acts on.
//
// "$$sunpo.par": no floats, no records, four shorts (horizontal extent,
// vertical extent, straight distance, length): 1 shown, 2 hidden.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace editing {

inline constexpr int kDimensionSetMax = 100;  // elements one read-out annotates
inline constexpr int kDimensionMeasures = 4;
inline constexpr float kDimensionShownMin = 0.001f;  // smaller measures are never shown

// Reads the switches: 0 read; 1 when the file cannot be read (then 1, 1,
// 2, 1). Every value other than 2 is taken as 1.
int16_t DimensionSwitchesRead(int16_t switches[kDimensionMeasures]);
int16_t DimensionSwitchesWrite(const int16_t switches[kDimensionMeasures]);

struct DimensionSetEntry {
  geometry::PointF s, e;                   // the element read from s to e
  float measure[kDimensionMeasures] = {};  // |dx|, |dy|, distance, length
  geometry::PointF extension[6][2];        // two per measure 1 to 3
  bool hasLine[3] = {};
  geometry::PointF line[3][2];  // the dimension lines of measures 1 to 3
  bool hasAnchor[kDimensionMeasures] = {};
  geometry::PointF anchor[kDimensionMeasures];  // where each value text stands
};

// The tables of the elements in pick order (at most 100), with the size
// unit s (twelve pixels in world units). Each element is read from its end
// nearer the previous element's far end (the first from (-999, -999)).
std::vector<DimensionSetEntry> DimensionSetTablesBuild(store::ValueHandle elements, float unit);

// The value nearest the point among the anchors that exist (hidden
// measures included) within 999.9 of it; on equal distances the later one.
// false when none lies that near.
bool DimensionSetNearest(const std::vector<DimensionSetEntry>& tables, geometry::PointF p,
                         int& element, int& measure);

// The new place N of the moving end M (the other end F stays) when measure
// k (1 to 4) of an element of that length takes the value v, moving in
// direction 1 (horizontally), 2 (vertically) or 3 (along the element, for
// k = 4; the element is then given). false when there is no such place.
bool DimensionSetMovedEnd(int k, int direction, geometry::PointF m, geometry::PointF f, float old,
                          float v, float length, store::ValueHandle element, geometry::PointF& n);

// Draws the shown measures of the tables in the view (mode 0), or stores
// them as line and text elements (mode 1).
int16_t DimensionSetDraw(int16_t view, int16_t mode, const std::vector<DimensionSetEntry>& tables,
                         const int16_t switches[kDimensionMeasures], float unit);
// Asks for a value to change, its new value and the end to move, and
// changes the element it measures with the elements touching that end. 0
// when changed, 1 when abandoned or impossible.
int16_t DimensionSetModify(store::ValueHandle list, std::vector<DimensionSetEntry>& tables,
                           int16_t view, const int16_t switches[kDimensionMeasures], float unit);
// The tools page's dimension read-out: 0 when it ran, 1 when nothing was
// picked.
int16_t DimensionSetRun();

}  // namespace editing
