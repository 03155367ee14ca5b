// What the basic blocks share: one block run's record (the construction
// point table with its placement (mirror and offset), the list of every
// element the run made, so that an abandoned block can be removed, and the
// curve form's values), the routines that store its lines, arcs and frames,
// the template curve placed between two of its points and its named areas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drafting/blocks/block_params.h"
#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int kBlockPoints = 25;
inline constexpr float kUndefined = 9999.9f;

struct BlockPlacement {
  float mirror = 1;  // 1 or -1
  float ox = 0, oy = 0;
};

// The values of the two-segment curve form: e[1] to e[4] the offsets of the
// inner points of the two segments, e[5] to e[8] the block's values (the
// sleeve cap's weights e[7], e[8]); copy as they were before the form ran.
struct BlockCurveSettings {
  float e[9] = {};
  float copy[9] = {};
};

// One block run's record, made by the block command and handed to each
// drafting step.
struct BlockKit {
  BlockPlacement placement;
  geometry::PointF points[kBlockPoints + 1] = {};  // P1..P25 (index 0 unused)
  std::vector<int16_t> elements;                   // every element the run made
  BlockCurveSettings curve;
  BlockTemplateParams params;  // the run's measurements, read and edited by its form
};

// The box (x min, y min, x max, y max) the drawing of work file 1 takes,
// with the margin its extent keeps; false when nothing is drawn.
bool BlockDrawingBox(float box[4]);
// P1 to P22 undefined.
void BlockPointsReset(BlockKit& kit);

// A block point placed: (m x + ox, y + oy); an undefined point stays.
void BlockPointsPlace(BlockKit& kit, int n, const geometry::PointF* in, geometry::PointF* out);

// 0 empties the list; 1 adds the number value's element, 2 the element of a
// reference value; 3 deletes every listed element. Every element is kept.
void BlockElementList(BlockKit& kit, int16_t mode, store::ValueHandle value);

// The line from placed P to placed Q (work file 1, current attributes),
// listed; record its number. 1 (record 0) when P and Q are closer than
// 0.001.
int16_t BlockLineStore(BlockKit& kit, geometry::PointF p, geometry::PointF q, int16_t& record);
// The arc through the three placed points; a line from P to R when they are
// collinear or coincide.
int16_t BlockArcStore(BlockKit& kit, geometry::PointF p, geometry::PointF q, geometry::PointF r,
                      int16_t& record);
// The line of every pair of point numbers (1-based) of the table; records[i]
// the element of pair i (0 for a pair of coincident points), each recorded
// as a pick while a macro records. 1 for no pairs. Types 2 (the bodice cut
// in one with its sleeve) and 4 (the sleeve of style 1) first build the
// underarm: P17 on the line P13-P15 level with P18 along P11-P19; with the
// straight underarm (switch s8 = 1) P15 and P17 joined, else the curve from
// P15 bent towards P17 to the middle of P18 and P17 (P19 when f21 is 0)
// stored as record 13 (records then hold 15) and P17 moved to its end.
int16_t BlockLinesStore(BlockKit& kit, int16_t type, const int16_t (*pairs)[2], int count,
                        int16_t* records);
// The rectangle (0,0)-(2a + c, b) with the line x = c, when a >= 0.001 and
// b >= 0.01.
void BlockFrameStore(BlockKit& kit, float a, float b, float c);

// The curve of 7 points from placed P to placed R bent towards placed Q,
// stored (through the design operations' store) and listed. 1 (record 0)
// when nothing was stored.
int16_t BlockQuadCurveStore(BlockKit& kit, geometry::PointF p, geometry::PointF q,
                            geometry::PointF r, int16_t& record);
// A guide between points i and j of the table in colour 5: mode 3 the
// segment; 1 and 2 the vertical from Pi to the height of Pj and the
// horizontal from Pj to that corner; mode 2 also the scale from P21 to P22
// when P21 is defined. The drawing colour is kept.
void BlockGuideDraw(BlockKit& kit, int16_t mode, int i, int j);
// A curve of seven points drawn in the colour (0 erases).
void BlockCurveDraw(const geometry::PointF* curve, int16_t colour);

// The preview of a block beside its curve form (1 the armhole form, 2 the
// sleeve cap's): the drawing area below the form split into an overview
// window fitted to the points of the pairs (also kept as the named area of
// the "kndisp1" name) and a detail window fitted to A and B (the overview's
// box when one is undefined), every pair drawn in both and the side's
// caption shown. -3 when the form cannot be opened, else 0.
int16_t BlockPreviewShow(BlockKit& kit, int16_t form, int16_t side, const int16_t (*pairs)[2],
                         int count, geometry::PointF a, geometry::PointF b);

// The two-segment curve the user shapes in its form: mode 1 the bodice
// armhole from P20 through P22 to P5 (top the bodice's top height), mode 2
// the sleeve cap from P12 to P13. Apply remakes it from the offsets typed
// (or, when they are unchanged, from the geometry), Drag moves its points,
// Cancel abandons it (record -1). Taken, it is stored as a curve element
// when `store` is 1 (record its number, else 0), length receives its length
// and it is saved as a one-curve template in the data folder under the name
// typed ("tmpcrvf" for side 1, "tmpcrvb" for side 2 when none), which name
// receives.
void BlockCurveEdit(BlockKit& kit, int16_t mode, int16_t side, const int16_t (*pairs)[2], int count,
                    std::string& name, int16_t store, float top, float& length, int16_t& record);

// P + distance (cos angle, sin angle), angle in radians.
geometry::PointF PointPolarOffset(geometry::PointF p, float angle, float distance);

// The box of the placed, defined points widened by 5 units a side, stored
// as the named area (names up to 6 characters). 0, 1 when nothing to frame.
int16_t BlockAreaRegister(BlockKit& kit, const geometry::PointF* points, int n, const char* name);

// Opens the template named by the block's ten characters (cut at the first
// blank) in the drafting folder. Mode 1 places it step by step between the
// placed points P and Q and stores it: length its length, record its
// element number (-1 when the user left for another command). Mode 0 only
// sets record to 1 when it opens. Answers the open status.
int16_t BlockTemplateCurvePlace(BlockKit& kit, int16_t mode, const char* name10, geometry::PointF p,
                                geometry::PointF q, float& length, int16_t& record);

}  // namespace drafting
