// The automatic area outline of the trace screen: from a point inside a
// piece of one colour and a point outside it, the piece's boundary is
// followed pixel by pixel into a ring of outline points, reduced to a short
// closed chain of lines and (with "Curve Auto Make") curves, edited by hand
// and finally made into pattern elements of the picture.
//
// All pixel work reads the working bitmap (the picture's off-screen copy)
// through an AreaPixelSource, so the trace screen reads its copy and tests
// and benchmarks read arrays.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "digitize/trace_colours.h"
#include "digitize/trace_pictures.h"
#include "geometry/records.h"
#include "geometry/vectors.h"

namespace digitize {

using geometry::PixelPoint;

inline constexpr int kRingCapacity = 32000;   // outline points of one run
inline constexpr int kVertexCapacity = 1000;  // entries of the vertex table
inline constexpr int kPickCapacity = 100;     // picked vertices
inline constexpr int kSampleRow = 200;        // row length of the sample window
inline constexpr int kSampleHalfMax = 100;    // half width and height at most
inline constexpr int kSampleHalfMin = 5;      // and at least
inline constexpr int kRingMinimum = 10;       // fewer outline points are no outline
inline constexpr int kElementPointsMax = 15;  // points of one line or curve

// Which pixels the outline runs on (the "Trace Inside" check of dialog 165).
enum AreaTraceSide : int16_t {
  kTraceSideInside = 1,   // the outermost area pixels
  kTraceSideOutside = 2,  // the first pixels outside the area
};

// Directions of one boundary step.
enum AreaDirection : int16_t {
  kDirNone = 0,
  kDirRight = 1,  // +x
  kDirUp = 2,     // -y
  kDirLeft = 3,   // -x
  kDirDown = 4,   // +y
};

// Where the pixels come from: the working bitmap of W x H pixels, one
// pixel at a time (a colour value, red in the low byte), and the sample
// window filled from the picture at working-bitmap scale.
struct AreaPixelSource {
  uint32_t (*pixel)(const void* context, int x, int y) = nullptr;
  // Fills window pixels (wx, wy), wx < 2c, wy < 2d, with the picture pixels
  // (x - c + wx, y - d + wy); null reads them one by one through `pixel`.
  void (*windowFill)(const void* context, int x, int y, int c, int d, int16_t* red, int16_t* green,
                     int16_t* blue) = nullptr;
  const void* context = nullptr;
  int width = 0, height = 0;
  // A pixel clamped into the bitmap (a click beside the picture reads its edge).
  uint32_t At(int x, int y) const;
};

// One entry of the vertex table: the ring index of an outline point and the
// span of the element starting there (2 a line, 3 to 15 a curve through so
// many vertices, 0 inside a curve).
struct OutlineVertex {
  int32_t ring = 0;
  int32_t span = 2;
};

enum OutlineVertexOperation : int16_t {
  kVertexAppend = 1,
  kVertexInsert = 2,
  kVertexSet = 3,
  kVertexGet = 4,
  kVertexDelete = 5,
};

// What the editor can take back in one step.
struct AreaSnapshot {
  std::vector<PixelPoint> ring;
  std::vector<geometry::PointF> world;
  std::vector<OutlineVertex> table;
  std::vector<int> picks;
};

// One run of the automatic area command: colour model, sample window,
// outline ring, vertex table and the editor's state.
struct AreaRun {
  AreaPixelSource pixels;
  TraceMapping mapping;
  int16_t traceSide = kTraceSideInside;
  int16_t curveAutoMake = 0;

  // colour model
  RgbTriple insideMean, outsideMean;
  int16_t contrastFactor = 3;

  // sample window
  std::vector<int16_t> red, green, blue;
  PixelPoint windowCentre;
  int halfW = 0, halfH = 0;

  // the outline ring and its drawing points
  std::vector<PixelPoint> ring;
  std::vector<geometry::PointF> world;
  bool seedOnly = false;
  float lastDx = 0, lastDy = 0;
  std::unordered_map<uint32_t, int> onRing;  // pixel -> how many ring points lie on it

  std::vector<OutlineVertex> table;

  // the editor: picks, highlights, pointer and view scale
  std::vector<int> picks;
  int highlightFirst = -1, highlightLast = -1, highlightCurve = -1;
  geometry::PointF pointer;    // the pointer as a drawing point
  float unitsPerPixel = 1.0f;  // drawing units per screen pixel of the view
  AreaSnapshot undo;

  AreaRun();
};

// The run in progress (the paint and the editor reach it), null outside one.
AreaRun* AreaRunCurrent();
void AreaRunCurrentSet(AreaRun* run);

// ---- finding the outline ----
void AreaColourModelBuild(AreaRun& run, PixelPoint inside, PixelPoint outside);
int16_t AreaColourTest(const AreaRun& run, const RgbTriple& colour);
// The start point on the boundary between the two points: false when none.
bool AreaStartSearch(const AreaRun& run, PixelPoint first, PixelPoint second, PixelPoint* start);
int16_t SampleWindowLoad(AreaRun& run, PixelPoint centre);
int16_t AreaBoundaryFollow(AreaRun& run);
int16_t AreaBoundaryStep(AreaRun& run, PixelPoint p);
// Distance e and candidate of the first transition along the direction.
int16_t AreaBoundaryScan(AreaRun& run, int16_t direction, PixelPoint start, int steps, double* best,
                         PixelPoint* candidate);
int16_t EdgeTransitionColumn(const AreaRun& run, PixelPoint q, PixelPoint* found);
int16_t EdgeTransitionRow(const AreaRun& run, PixelPoint q, PixelPoint* found);
int16_t RingNearPoint(const AreaRun& run, PixelPoint p);
// Appends a ring point (or replaces the seed) and keeps the pixel index.
void RingPointPut(AreaRun& run, PixelPoint p);
// The drawing points of the ring from its pixels.
void RingWorldFill(AreaRun& run);

// ---- reduction to lines and curves ----
int16_t OutlineVertexOp(AreaRun& run, int16_t operation, int index, int32_t* ring, int32_t* span);
int16_t ImageTraceLineFit(const AreaRun& run, int i, int j, int misses, float tolerance);
int16_t StraightRunExtend(const AreaRun& run, int start, int* end);
double ChordDeviationSum(const AreaRun& run, int i, int j, int skip);
int16_t OutlineReduce(AreaRun& run);
int16_t OutlineCurvesMake(AreaRun& run);
int16_t OutlineCurveTry(AreaRun& run, int a, int b);
int16_t OutlineCurveFit(const AreaRun& run, const PixelPoint* points, int m, int ra, int rb,
                        int misses, float tolerance);
int16_t AutoOutlineBuild(AreaRun& run);
// The drawn path of a curve through m points (2 to 15), expanded at
// smoothing level 2 as lines and curves of the outline are drawn.
void OutlineCurveExpand(const geometry::PointF* points, int m, std::vector<geometry::PointF>* out);
// The vertices a .. b (at most 15): their pixels and drawing points; m.
int OutlineVertexGather(AreaRun& run, int a, int b, PixelPoint* pixels, geometry::PointF* points);
// Walks the elements of the table as they are made: for each, its first
// vertex and its drawing points (2 a line, 3 or more a curve).
void OutlineElementsWalk(AreaRun& run,
                         const std::function<void(int a, const geometry::PointF*, int m)>& each);
// The elements made through the trace tools' makers; 1.
int16_t AutoOutlineElementsMake(AreaRun& run);

// ---- the command ----
// 1 when an outline was traced and reduced, -1 when none was found (the
// prompt line says what was missing).
int16_t AutoAreaTrace(geometry::PointF inside, geometry::PointF outside);

}  // namespace digitize

namespace digitize {

// ---- editing (the pointer and view scale of the run are read) ----
// The vertex (0 .. n - 2) nearest to the pointer within 10 screen pixels, -1 none.
int VertexPickNearest(AreaRun& run);
// The line (span 2) or the curve whose drawn path passes nearest to the
// pointer within 10 pixels: its first vertex, -1 none.
int LinePickNearest(AreaRun& run);
int CurvePickNearest(AreaRun& run);
// The vertex of the element under the pointer nearest to it, -1 none.
int ElementVertexPick(AreaRun& run);
void SelectionDrag(AreaRun& run, int v);
void RingStretch(AreaRun& run, int fixed, int moved, geometry::PointF to);
int VertexInsertAtCursor(AreaRun& run);
int VertexDeleteAtCursor(AreaRun& run);
int CurveExplode(AreaRun& run, int a);
int16_t VertexCurveRelease(AreaRun& run, int v);
void VertexPairCurveMake(AreaRun& run, int* i, int* j);
void LineChainPick(AreaRun& run);
void SelectionStraighten(AreaRun& run);
void ArcMake(AreaRun& run);
enum AreaSnapshotMode : int16_t { kSnapshotTake = 1, kSnapshotRestore = 2 };
void AutoOutlineSnapshot(AreaRun& run, int16_t mode);
// Moves ring point k to the drawing point, its pixel following.
void RingPointMove(AreaRun& run, int k, geometry::PointF to);

}  // namespace digitize
