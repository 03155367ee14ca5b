// What the basic blocks share: the construction point table with its
// placement (mirror and offset), the list of every element the running
// block made (so that an abandoned block can be removed), the routines that
// store its lines, arcs and frames, the template curve placed between two of
// its points and its named areas.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace drafting {

inline constexpr int kBlockPoints = 25;
inline constexpr float kUndefined = 9999.9f;

struct BlockPlacement {
  float mirror = 1;  // 1 or -1
  float ox = 0, oy = 0;
};
BlockPlacement& BlockPlacementCurrent();
// P1..P25 (index 0 unused).
geometry::PointF* BlockPointTable();
// P1 to P22 undefined.
void BlockPointsReset();

// A block point placed: (m x + ox, y + oy); an undefined point stays.
void BlockPointsPlace(int n, const geometry::PointF* in, geometry::PointF* out);

// 0 empties the list; 1 adds the number value's element, 2 the element of a
// reference value; 3 deletes every listed element. Every element is kept.
void BlockElementList(int16_t mode, store::ValueHandle value);
const std::vector<int16_t>& BlockElements();

// The line from placed P to placed Q (work file 1, current attributes),
// listed; record its number. 1 (record 0) when P and Q are closer than
// 0.001.
int16_t BlockLineStore(geometry::PointF p, geometry::PointF q, int16_t& record);
// The arc through the three placed points; a line from P to R when they are
// collinear or coincide.
int16_t BlockArcStore(geometry::PointF p, geometry::PointF q, geometry::PointF r, int16_t& record);
// The line of every pair of point numbers (1-based) of the table; records[i]
// the element of pair i (0 for a pair of coincident points). 1 for no
// pairs.
int16_t BlockLinesStore(const int16_t (*pairs)[2], int count, int16_t* records);
// The rectangle (0,0)-(2a + c, b) with the line x = c, when a >= 0.001 and
// b >= 0.01.
void BlockFrameStore(float a, float b, float c);

// The curve of 7 points from placed P to placed R bent towards placed Q,
// stored (through the design operations' store) and listed. 1 (record 0)
// when nothing was stored.
int16_t BlockQuadCurveStore(geometry::PointF p, geometry::PointF q, geometry::PointF r,
                            int16_t& record);
// A guide between points i and j of the table in colour 5: mode 3 the
// segment; 1 and 2 the vertical from Pi to the height of Pj and the
// horizontal from Pj to that corner; mode 2 also the scale from P21 to P22
// when P21 is defined. The drawing colour is kept.
void BlockGuideDraw(int16_t mode, int i, int j);
// A curve of seven points drawn in the colour (0 erases).
void BlockCurveDraw(const geometry::PointF* curve, int16_t colour);

// P + distance (cos angle, sin angle), angle in radians.
geometry::PointF PointPolarOffset(geometry::PointF p, float angle, float distance);

// The box of the placed, defined points widened by 5 units a side, stored
// as the named area (names up to 6 characters). 0, 1 when nothing to frame.
int16_t BlockAreaRegister(const geometry::PointF* points, int n, const char* name);

// Opens the template named by the block's ten characters (cut at the first
// blank) in the drafting folder. Mode 1 places it step by step between the
// placed points P and Q and stores it: length its length, record its
// element number (-1 when the user left for another command). Mode 0 only
// sets record to 1 when it opens. Answers the open status.
int16_t BlockTemplateCurvePlace(int16_t mode, const char* name10, geometry::PointF p,
                                geometry::PointF q, float& length, int16_t& record);

}  // namespace drafting
