// The sleeve's construction on the sleeve eye: the cap cut from each side's
// armhole outline and folded at the sleeve bottom, the frame (centre,
// elbow, cuff and width lines with the elbow and cuff points) and the
// under-arm seams of the front and back side.
//
// The construction values are the sleeve tool run's: the run makes one
// record and hands it to each build, and the stage and its edits read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sleeve/cap/cap_curve_edit.h"
#include "sleeve/cap/cap_points.h"
#include "sleeve/settings/settings_place.h"
#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

enum SleeveBuildMode : int16_t {
  kBuildNoDraw = -1,  // built, nothing drawn
  kBuildDraw = 0,     // drawn in colour 0
  kBuildDrawTwo = 1,  // drawn in colours 7 and 5
  kBuildRotated = 2,  // as 1 without the seam-curve pass (after a rotation change)
  kBuildOutput = 3,   // built and written into the pattern
};

enum SeamSide : int { kSeamFront = 1, kSeamBack = 2 };

// An under-arm seam: a chain of straight lines through its vertices, or one
// curve through its through-points. Empty when it could not be made.
struct Seam {
  bool curve = false;
  Points points;
  bool Empty() const { return points.size() < 2; }
  // The seam as the kernel draws it.
  Points Dense() const;
};

// One side of the two-piece sleeve: piece 0 the under sleeve, 1 the upper
// sleeve, each with its top and bottom point and its seam (top to bottom,
// the vent line included); the upper sleeve's cap and cuff pieces.
struct TwoPieceSide {
  PointF top[2] = {}, bottom[2] = {};
  Points seam[2];         // as drawn: the dense seam, the vent line's end last
  Points seamThrough[2];  // design-line seams: the written curve's through-points
  Points upperCap, upperCuff;
  bool vent = false;
  bool lineSeam = false;  // the pieces' seams are straight lines through an elbow
  PointF ventPoint = {};
  bool built = false;
};

// A notch mark: the end at its length (towards the aim point), the end at
// 1.0 on the other side, and its point on the element.
struct NotchMark {
  PointF atLength = {}, atOne = {}, onElement = {};
};

// The one-piece sleeve opened out about its under-arm seams: the pieces
// beside each seam mirrored across it, so that the seams run inside the
// sleeve and the mirrored underarm lines become its edges.
struct OnePieceSleeve {
  std::vector<CurveSketchItem> outline;  // list 1 in its written order
  Points cap[2];                         // per side: from the cap top down to the edge's top
  Points edge[2];                        // the front edge; the back edge's pieces chained
  std::size_t backEdgePieces = 1;        // 1 one curve; 2 or 3 with darts
  Points seam[2];                        // the seams, top first
  std::vector<NotchMark> notches;        // list 3 in order
  bool built = false;
};

struct SleeveConstruction {
  Points outline[2];  // per side (0 front), made by SleeveStageEnter
  PointF capHinge[2] = {};
  Points capUpper[2];  // highest point to the hinge
  Points capLower[2];  // hinge to the sleeve bottom (folded at the bisector)
  PointF bisector[2][2] = {};
  float hemY = 0, elbowY = 0;
  PointF capTop = {}, bottom = {};
  PointF centreLine[2] = {};
  PointF centreElbow = {};
  PointF underarmElbow = {}, underarmHem = {};
  PointF cuff[2] = {};           // FrontCuffPoint, BackCuffPoint
  PointF elbow[2] = {};          // FrontElbowPoint, BackElbowPoint
  PointF elbowCrossing[2] = {};  // the straight side lines at the elbow height
  Seam seam[2];
  PointF widthPoint[2] = {};
  TwoPieceSide twoPiece[2];            // per side (0 front)
  NotchMark notches[2][2][2] = {};     // [under, upper][front, back][upper, lower notch]
  std::vector<NotchMark> capMarks[2];  // the cap top and the sleeve bottom (front)
  std::vector<PointF> capLabels[2];    // where each zone's ease is written
  OnePieceSleeve onePiece;
  bool built = false;
};

// 0, or 1 when the frame cannot be built (nothing more is drawn then).
// Output (mode 3) writes the two-piece sleeve (the upper sleeve, the under
// sleeve, the editable seams, the cap's marks and eases and the seam
// notches) or the one-piece sleeve (the sleeve, the cap's marks and eases,
// the notches) as tagged element groups. While an interactive seam edit runs
// (seamEdit), a stored seam is only set onto its ends, not bent through its
// stored elbow point.
// Drawing modes lay the run's overlay outlines' seams under the build.
int16_t SleeveBuild(SleeveToolState& state, SleeveConstruction& c, const OverlayOutlines& overlay,
                    int16_t mode, bool seamEdit = false);
// 0, or 1 when an under-arm seam cannot be made.
int16_t BodyFrameBuild(SleeveToolState& state, SleeveConstruction& c, int16_t draw,
                       int16_t backWidth, int16_t hold, bool seamEdit = false);
Seam UnderArmSeamBuild(SleeveToolState& state, SleeveConstruction& c, int side, int16_t widthFlag,
                       bool seamEdit = false);
// The under and upper sleeve of a side (1 front, 2 back) with its turn-backs
// and, on the back, the vent. 0, or 1 when a piece's ends are not found.
int16_t TwoPieceSideBuild(const SleeveToolState& state, SleeveConstruction& c, int side);

// The one-piece sleeve opened out, with its darts by OnePieceDarts. 0, or
// 1 when the dart line does not meet the back seam.
int16_t OnePieceBuild(const SleeveToolState& state, SleeveConstruction& c);
// The list written as the one-piece sleeve, then its marks and notches; 1
// when the sleeve is not built.
int16_t OnePieceOutput(SleeveToolState& state, SleeveConstruction& c);
// The notches of the front (and, without darts, of the back) carried
// square from the edge onto the seam, and the seam measures; with darts the
// back notches lie along the back edge from its top. Stored as list 3.
int16_t OnePieceNotches(SleeveToolState& state, SleeveConstruction& c, int16_t mode);

// The corner of A and B rounded: A and B crossing are joined at the
// crossing; otherwise an arc from fa of A's length before the corner to fb
// of B's length after it (straight when its sag is under 0.01). The join as
// n through-points from A's far end to B's far end.
Points CornerArcJoin(const Points& a, float fa, const Points& b, float fb, int n);
// A dart folded shut between leg A (beside seam piece A) and leg B: the
// folded piece from A's opening point, its mirror from B's, and the centre
// line from their meeting point to the middle of the legs' far ends. Empty
// when the opening is under 0.01.
std::vector<Points> DartFold(const Points& legA, const Points& pieceA, const Points& legB,
                             const Points& pieceB);

// The ratio tables of the seam curves (1 to 3).
Points RatioCurveBetween(PointF first, PointF second, int table, int n);

enum SleeveStageEnterMode : int16_t {
  kEnterFresh = 0,
  kEnterAgain = 1,
  kEnterAfterWidth = 2,  // after a sleeve-width change
};
// Prepares the sleeve stage on the eye: the display toggles and rotation of
// a fresh sleeve, the side offsets, each side's armhole outline (its cap
// slots joined, the lower one unfolded) and the working box. 0.
int16_t SleeveStageEnter(SleeveToolState& state, SleeveConstruction& c, int16_t mode);

// The two-piece sleeve's element lists 1 to 3 written; 1 when the pieces of
// both sides are not built (nothing written).
int16_t TwoPieceOutput(SleeveToolState& state, SleeveConstruction& c);

// Kind 0 square to the element, 1 horizontal; the mark's points.
inline constexpr int16_t kNotchSquare = 0, kNotchHorizontal = 1;
NotchMark NotchMarkMake(int16_t kind, const Points& element, PointF point, PointF aim,
                        float length);
// The mark as a notch-mark value (code 1).
store::ValueHandle NotchMarkValue(const NotchMark& m);
// The number as "%-6.3f", 2.0 square off the element on the aim point's
// side and raised by 0.5, as a text value.
store::ValueHandle NumberLabelMake(float number, const Points& element, PointF point, PointF aim);

enum NotchesMode : int16_t { kNotchesCompute = 0, kNotchesDraw = 1, kNotchesStore = 2 };
// The notches of both seams of each side at the notch positions (the upper
// from the seam's top, the lower from its end) and the two seam
// differences; stored with the measure labels as lists 6 and 7. 1 when the
// pieces are not built.
int16_t TwoPieceNotches(SleeveToolState& state, SleeveConstruction& c, int16_t mode);

// The cap's marks (its top and the sleeve bottom) and each zone's ease at
// the middle of its piece of the two-piece sleeve's cap, the upper zone
// measured from the top and the lower from the bottom; stored as lists 4
// (front) and 5 (back). 1 when the pieces are not built.
int16_t CapEaseLabels(const SleeveToolState& state, SleeveConstruction& c, int16_t mode);

// The point (1,000,000, 0) or its mirror that picks a side's crossings.
PointF SideFarPoint(SleeveToolState& state, int side);

}  // namespace sleeve
