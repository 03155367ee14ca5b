// The preparation of one export piece in every exported size: the elements
// inside its frame collected and classed, the outer and inner contour and
// the internal lines traced, each turned into a vertex list with grade
// points at the crossings of its notch marks and thinned, the lists kept in
// per-size point tables and the element lists in the work file
// "EXPORT.TMP"; then the sizes are compared and padded so that every size
// has the same number of vertices between matching grade points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "geometry/records.h"

namespace exchange {

inline constexpr int kExportElementMax = 10000;
inline constexpr int kExportElementBytes = 22;
inline constexpr int64_t kExportListBytes = int64_t{kExportElementMax} * kExportElementBytes;
inline constexpr char kExportWorkName[] = "EXPORT.TMP";
// 9999 in a coordinate: not set.
inline constexpr float kDxfUnset = 9999.0f;

// Element classes of the element list.
enum DxfElementClass : int16_t {
  kClassUsed = 0,   // taken by a contour, or not classed
  kClassMark = 3,   // notch mark
  kClassGrain = 4,  // grain line
  kClassPlain = 5,  // outline element
  kClassDrill = 9,  // drill point
  kClassCircle = 10,
  kClassMarked = 11,  // a marked line (+ 1000 x its owner record for a partner line)
  kClassText = 999,
};
// Contour classes of the point tables.
enum DxfContourClass : int16_t {
  kContourOuter = 1,
  kContourInner = 2,
  kContourInternal = 3,
};

// One record of the element list (22 bytes in "EXPORT.TMP": element short,
// class short, four reals, order short).
struct DxfExportElement {
  int16_t element = 0;
  int16_t cls = 0;
  float summary[4] = {};  // a point and (9999, 9999), or two end points
  int16_t order = 0;      // 0 not yet ordered
};

// One notch mark of the piece: its line from the outline point p to the
// outer end q.
struct DxfNotchEntry {
  geometry::PointF p;
  geometry::PointF q;
  int16_t element = 0;
  float angle = kDxfUnset;
  float second = kDxfUnset;
  int16_t placed = 0;
};

// A chain of contour points with what each point came from.
struct DxfChain {
  std::vector<geometry::PointF> points;
  std::vector<int16_t> segmentKinds;  // 3 line, 2 arc or curve
  std::vector<int16_t> styles;        // line style codes
  std::vector<int> ends;              // 1-based positions of element ends
};

// Vertex kinds.
enum DxfVertexKind : int16_t {
  kVertexDropped = 0,
  kVertexCurveEnd = 1,  // end of an element on an arc or curve
  kVertexPoint = 2,     // a point inside a curve or arc, or a grade point
  kVertexLineEnd = 3,   // end of an element on a line
};

// ---- the working tables (one piece, one size at a time) -----------------------

// The tables live in the export's run (export/export_run.h): its vertex
// table, notch list and element list of the piece and size being collected,
// the point tables of the sizes, the work file and the error texts.
struct ExportRun;
struct DxfExportWork;

// Appends a vertex to the run's vertex table: notch 0 a contour point (key
// its 1-based place in the chain), notch > 0 a grade point. 0, or 1 when the
// table is full.
int16_t DxfVertexAdd(ExportRun& run, int16_t notch, geometry::PointF at, int key, float angle,
                     const std::vector<int>& ends, int16_t style, int16_t segmentKind);
// 0 X outside the box of A-B, 1 between its ends, 2 at A, 3 at B.
int16_t SegmentPointLocate(geometry::PointF x, geometry::PointF a, geometry::PointF b);
// The crossing of the lines a-b and p-q: false when they are parallel.
bool DxfLinesCrossing(geometry::PointF a, geometry::PointF b, geometry::PointF p,
                      geometry::PointF q, geometry::PointF* x);
// The line style code of an element's line kind: 1 -> 0, 2 -> 1, 3 -> 3,
// 4 -> 4, anything else 0.
int16_t DxfLineStyleCode(int16_t lineKind);
// The vertices of one contour into the run's vertex table with the grade
// points of its notch list: 0; 1 for an empty chain, 2 when the table
// overflowed.
int16_t DxfGradePointsPlace(ExportRun& run, int16_t cls, const DxfChain& chain);
void DxfVertexReduce(ExportRun& run);

// The points of the listed elements walked in order from start.
DxfChain DxfChainPoints(const std::vector<int16_t>& elements, geometry::PointF start);

// ---- the per-size point tables ----------------------------------------------------

// Records of one size: for each contour a header (kind = elements + 100 x
// class, notch = vertex count, fifth = the first vertex's line style), its
// vertices, then a closing record of kind 0.
std::vector<DxfPointRecord>& DxfSizePoints(ExportRun& run, int16_t size);
void DxfSizePointsClear(ExportRun& run);
// Results of DxfGradePointsMatch.
enum DxfMatchResult : int16_t {
  kMatchDone = 0,
  kMatchContours = 1,  // contours differ in class or element count, or a size lacks one
  kMatchGradePoints = 2,
};
// Compares the tables of the exported sizes and pads the shorter stretches
// with midpoints.
int16_t DxfGradePointsMatch(ExportRun& run, const std::vector<int16_t>& sizes);

// ---- the work file -----------------------------------------------------------------

enum DxfWorkFileMode : int16_t {
  kWorkCreate = 0,
  kWorkRead = 1,
  kWorkWrite = 2,
  kWorkClose = -1,
};
// The run's element list of the size written to or read from the run's work
// file: 0, or 1 when the file could not be made, read or written.
int16_t DxfExportWorkFile(ExportRun& run, int16_t mode, int16_t size);

// ---- the piece ------------------------------------------------------------------------

// The sizes w exports in ascending order.
std::vector<int16_t> DxfExportSizes(const DxfExportWork& w);
// Collects piece p (1-based frame) in size s into the tables: 0, or 1 after
// its message and error text.
int16_t DxfPieceSizeCollect(ExportRun& run, int16_t piece, int16_t size);
// All sizes of piece p: 0, or 1 when some size failed.
int16_t DxfPieceExportPrepare(ExportRun& run, int16_t piece);
// The size's name in the size table for block names; a size without one
// goes by its number, so that two sizes never give one block name.
std::string DxfBlockSizeName(int16_t size);
// Numbers the element list (order 1, 2, ...) by the distance of each
// element's nearer end from the corner (-999.9, -999.9), ties within 0.01
// going to the nearer far end.
void AamaElementsOrder(ExportRun& run);

// Modes of DxfPieceShow.
enum DxfPieceShowMode : int16_t {
  kPieceShowTaller = 1,  // the box 8% taller at the top (room for the piece panel)
  kPieceShowBox = 2,     // the frame's box as it is
};
// Shows piece p (1-based frame) alone in the first view: the view's box set
// to the frame's, the sizes w exports shown (the first alone, the others
// added), the view redrawn and the frame's box drawn in colour 5.
void DxfPieceShow(int16_t mode, int16_t piece, const DxfExportWork& w);
// The colour that frames a piece whose blocks are written.
inline constexpr int16_t kFrameWrittenColour = 0;
// Frames the box of piece p in colour c (0 after its blocks are written).
void DxfPieceFrameDraw(int16_t piece, int16_t colour);
// The BLOCKS section of both layouts: for every piece its view shown and
// its progress line (the two lines of progressKey), its tables prepared
// (a piece that fails is passed over), then for every exported size, made
// current with its element list loaded, blockWrite; each written piece
// framed. The current size is restored.
void DxfBlocksSectionWrite(ExportRun& run, const char* progressKey,
                           void (*blockWrite)(ExportRun& run, int16_t piece, int16_t size));
// Appends a record to the block table (nothing when it is full): the block,
// piece and size names and the frame; null when full.
DxfBlockRecord* DxfBlockAppend(const std::string& block, int16_t piece, const std::string& size);
// 0 BLOCK, 8 0, 2 name, 70 64, 10 0.0000, 20 0.0000.
void DxfBlockBegin(const std::string& name);
// One INSERT on layer 1 at angle 0 and (x, y) (drawing units, divided by
// the run's scale).
void DxfInsertWrite(const ExportRun& run, const char* name, float x, float y);
// Starts the ENTITIES section with the header texts at piece 1's origin,
// 0.3 apart, height 0.28, on layer 1; piece 1 becomes the run's frame.
void DxfHeaderTextsWrite(ExportRun& run, const std::vector<std::string>& texts);
// An "Err:" text element at the corner of the run's piece frame. It marks the
// piece while the export runs: DxfErrorTextsRemove takes the texts made
// since the last removal out of the drawing again, so that none of them
// stays in the pattern and goes out with the next export.
void DxfErrorTextMake(ExportRun& run, const std::string& message);
void DxfErrorTextsRemove(ExportRun& run);

// The run's tables emptied and its work file closed.
void DxfExportCollectReset(ExportRun& run);

}  // namespace exchange
