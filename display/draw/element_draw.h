// Element drawing on the screen: every element kind reduced to straight world
// segments and handed to SegmentDraw, the one place where a segment is
// clipped to the current view (or test box), turned into pixels and then
// drawn, counted for a test pass or collected for the drag outline. Also the
// point, notch, composite and open-end marks, the value labels, the drag
// outline, the grid and the picture elements that sit beside it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <vector>

#include "geometry/outlines/contour.h"
#include "geometry/records.h"

namespace display {
inline namespace draw {

// Test results of every drawing routine.
inline constexpr int16_t kTestInside = 0;    // everything inside the view or test box
inline constexpr int16_t kTestCrossing = 1;  // something crosses its border
inline constexpr int16_t kTestOutside = 2;   // nothing inside

inline constexpr int16_t kStyleInverting = 99;  // line style drawn by inverting the screen
inline constexpr int kArcChordsMin = 40;
inline constexpr int kArcChordsMax = 5000;

// ---- segments, arcs, curves, polylines (element_draw.cpp) ------------------

// Palette index of an element colour number: n + 8; 0 and -99 stay, a
// negative sum becomes 0.
int16_t PaletteIndexOfColour(int16_t colour);

// One world segment (two points); the clip result 0 inside, 1 clipped, 2 out.
int16_t SegmentDraw(const geometry::PointF* segment);
// The clip results of one element's strokes: the element's drawing makes
// them, its strokes add to them and its test result is read from them.
struct DrawTestCounts {
  int16_t inside = 0;
  int16_t crossing = 0;
  int16_t outside = 0;
};
// Mode 0 resets the counts; 1 adds a clip result and returns 1 when the
// element routine must stop; 2 returns the element's test result.
int16_t DrawTestCount(DrawTestCounts& counts, int16_t mode, int16_t result);
int16_t ArcDraw(const geometry::ArcRec& arc);
// record[0] is the through-point count (the trim pair follows the points).
int16_t CurveDraw(const geometry::PointF* points, const int16_t* record);
// Forgets the curve expansions CurveDraw keeps between draws: the next draw
// of each curve expands it anew, as in a program just started (benchmarks of
// a cold view).
void CurveExpansionsForget();
// record[0] is the point count.
int16_t PolylineDraw(const geometry::PointF* points, const int16_t* record);
// A combined outline (kinds 40 to 42): record[0] the point count, record[1]
// the part count, then each part's point count. Each part is drawn apart:
// two points a segment, more a curve through at most the first
// kOutlinePartPointsMax of them, fewer nothing.
inline constexpr int kOutlinePartPointsMax = 30;
int16_t OutlinePartsDraw(const geometry::PointF* points, const int16_t* record);
int16_t BoxFrameDraw(const geometry::PointF* corners, int16_t colour);
// The strokes of one element drawn together: the view, the drawing box, the
// mode and the pen read once for all of them (StrokeRunDraw opens one).
struct StrokeRun;
// One stroke of an element in the run: draws it and adds its clip result to
// the run's counts;
// true when the element's test is decided and the routine must stop.
bool StrokeDraw(StrokeRun& run, geometry::PointF a, geometry::PointF b);
// The chords of an arc as strokes of the element being drawn, added to its
// counts, in a run of their own; true when stopped. False without drawing
// for a view scale below 0.0001.
bool ArcStrokes(DrawTestCounts& counts, const geometry::ArcRec& arc);
// The strokes of a chain of points (count - 1 of them) as strokes of the
// element being drawn, in the run (a text's glyphs share one); true when
// stopped.
bool StrokeChainDraw(StrokeRun& run, const geometry::PointF* points, int count);
// The strokes of a glyph laid on a grid, as StrokeChainDraw of each chain:
// stroke byte q stands for the point (xs[q % columns], ys[q / columns]) and
// penUp lifts the pen; a chain of fewer than two points draws nothing. The
// same strokes, counts and pixels as drawing the chains' points; a glyph
// wholly inside the drawing box on the screen maps each of its grid columns
// and rows to pixels once instead of every point. At most 32 columns and 32
// rows; a stroke byte past the rows draws nothing. True when stopped.
bool StrokeGridDraw(StrokeRun& run, const uint8_t* strokes, int count, uint8_t penUp,
                    const float* xs, int columns, const float* ys, int rows);
// Opens a run that adds its strokes to counts and calls draw(run, context)
// with it, so that the strokes it makes share the run: the view, the drawing
// box, the mode and the pen read once for all of them, as a curve's strokes
// do; the pixels are those of drawing the strokes apart. What draw returns.
bool StrokeRunDraw(DrawTestCounts& counts, bool (*draw)(StrokeRun& run, const void* context),
                   const void* context);
template <class Draw>
bool StrokeRunDraw(DrawTestCounts& counts, const Draw& draw) {
  return StrokeRunDraw(
      counts, [](StrokeRun& run, const void* c) { return (*static_cast<const Draw*>(c))(run); },
      &draw);
}
// Chords the screen gives an arc of this radius and sweep (radians).
int ArcChordCount(double radiusPixels, double sweep);

// One element in the current view with the current attributes, dispatched
// by kind; data and record as the store's record codec hands them over.
int16_t ElementDraw(int16_t kind, const float* data, const int16_t* record);

// The modes of ViewDrawElements.
enum ViewDrawMode : int16_t {
  kDrawEverything = 1,  // every element and the overlays
  kDrawElement = 2,     // the one element given
  kDrawTexts = 3,       // the texts only
};
// Window 0 every window; colour -1 each element's own, 0 erases, another
// value draws everything in it. 1 for mode 2 with an element below 1.
int16_t ViewDrawElements(int16_t mode, int16_t window, int16_t element, int16_t colour);
// The elements of work file 1 left in the picked colour: a pick and a draw
// of one element in that colour note it, a draw of it in another colour or
// a redraw of every view forgets it. PickedShownRestore draws those that
// still exist in their own colour again and forgets them all: a command
// leaves nothing marked as picked once it has ended. A pick notes its hits
// together, count element numbers in rising order.
void PickedShownNote(const int16_t* elements, int count);
// Forgets the element as a draw of it in another colour would, without
// drawing it (for a caller that leaves the drawing to a closing redraw).
void PickedShownForget(int16_t element);
void PickedShownRestore();

// ---- marks (marks.cpp) -----------------------------------------------------

int16_t PointMarkDraw(geometry::PointF point);
// The farthest any point's mark reaches from its point along either axis, in
// world units of the current view.
double PointMarkReach();
// The start and direction marks of a found outline, each in its colour and
// pen kind; the current colour and pen kind stay.
void PointMarksDraw(const std::vector<geometry::OutlineMark>& marks);
// Notch mark data: the stroke (points 0 and 1) in floats 0..3, then the
// mark shape and the size code as two 16-bit values in the place of float 4.
int16_t NotchMarkDraw(const float* data);
// Composite mark data: two strokes (points 0-1 and 2-3) in floats 0..7, the
// two 16-bit stroke types in the place of float 8, the width in float 9.
int16_t CompositeMarkDraw(const float* data);
// The first and last point of a line, arc or curve; 0, or 1 for other kinds.
int16_t ElementEndPoints(int16_t kind, const float* data, const int16_t* record,
                         geometry::PointF* ends);
// The ends met so far in one window's redraw, and the cells of join width
// they lie in: an end can only join an entry of its own or a neighbouring
// cell, so a redraw of many elements does not compare every end with every
// entry.
struct EndPointTable {
  struct Entry {
    geometry::PointF point;
    int16_t hits = 0;
  };
  std::vector<Entry> entries;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells;

  void Clear();
  // The first entry (in the order entries were made) within the join
  // distance of p, or -1.
  int32_t Find(geometry::PointF p) const;
  void Add(geometry::PointF p);
};
// 0 empties the end table, 1 records and marks one element's ends, 2 marks
// the open ends again. Returns 0.
int16_t EndPointMarks(EndPointTable& table, int16_t mode, int16_t kind, const float* data,
                      const int16_t* record, int16_t show, int16_t ownerCode);

inline constexpr int kEndPointTableMax = 65400;

// Packs and reads the 16-bit pair kept in one float slot of mark data.
void MarkShortsPut(float* slot, int16_t a, int16_t b);
void MarkShortsGet(const float* slot, int16_t* a, int16_t* b);

// The interface scale of the main window (marks and labels are sized by it).
double MarkInterfaceScale();

// ---- drag outline, grid, pictures (drag_grid.cpp) ---------------------------

inline constexpr int kDragPointsMax = 100000;
// 1 start collecting, 2 add the segment (two 16-bit points) while
// collecting, 3 close and stop, 4 draw the outline inverting, any other mode
// empties it. Returns 0.
int16_t DragFeedback(int16_t mode, const int16_t* segment);
bool DragFeedbackCollecting();
// The outline's points and count (tests).
const int16_t* DragOutlinePoints();
int32_t DragOutlineCount();

int16_t ViewGridSet(int16_t mode, int16_t window, const float* values);
int16_t GridDraw(int16_t window, int16_t colour);
int16_t GridSnap(geometry::PointF* point);

// kind 10 BMP, 11 JPEG, 12 EMF, 13 WMF; record: 16-bit name length at byte
// 8, the name from byte 10. 1 when not (or not wholly) painted, else 0.
int16_t PictureElementDraw(int16_t kind, const float* data, const int16_t* record);
// The file a picture element shows: its stored base name in the system
// folder; empty when the stored name is not a plain base name.
std::string PictureElementPath(const int16_t* record);
int16_t TempPicturesDelete();
// Menu-screen item (kind 33): record[0] type, [2] width in cells, [3] fixed
// width flag and style, [5] text length, the text from byte 12.
int16_t MenuScreenItemDraw(const float* data, const int16_t* record);

// ---- value labels (value_label.cpp) -----------------------------------------

inline constexpr int kLabelPointsMax = 15;
inline constexpr int kLabelRowsMax = 5;
inline constexpr int kLabelValuesMax = 100;
inline constexpr int kLabelTextMax = 40;
inline constexpr float kNoValue = 9999.0f;

// A value label is also a grading point: kind is its type (1 to 5), number
// its pitch number, the points its positions, the rows its amount rows keyed
// by rowPoint with valuesPerRow amounts each.
struct ValueLabel {
  int16_t kind = 0;
  int16_t number = 0;
  // The third short of the stored counts, which nothing interprets: kept as
  // found from decoding to encoding.
  int16_t reserved = 0;
  geometry::PointF points[kLabelPointsMax];
  int16_t pointCount = 0;
  int16_t rowCount = 0;
  int16_t rowPoint[kLabelRowsMax] = {};
  int16_t valuesPerRow = 0;
  float values[kLabelRowsMax][kLabelValuesMax] = {};
  int16_t rowFlag[kLabelRowsMax] = {};
  char rowText[kLabelRowsMax][kLabelTextMax] = {};
  int16_t rowTextLength[kLabelRowsMax] = {};
};

// Mode 1 decodes (data, record) into the label, 2 encodes it back, 3 gives
// the stored size in bytes. record is the 16-bit count block with the texts
// behind the counts, as the store hands it over. A stored label is outside
// input: mode 1 answers kLabelDamaged (the label cleared) for a type outside
// 1 to 5, positions outside 1 to 15, more than 5 rows or 100 values a row,
// a text length outside 0 to 40 or a row keyed outside its positions.
inline constexpr int16_t kLabelDamaged = 2;
bool ValueLabelDamaged(const int16_t* record);
int16_t ValueLabelDecode(int16_t mode, float* data, int16_t* record, ValueLabel* label);
int16_t ValueLabelDraw(int16_t rowFilter, const float* data, const int16_t* record);
// The cut-line display switch of graded sizes: marks and texts of labels
// show only while it is on (non-zero).
int16_t ValueLabelCutDisplay();
// The per-size values a label shows (its stored values through the
// size-difference table): each row for label kinds 1 to 3, one table for
// kinds 4 and 5; kNoValue where none is shown.
void ValueLabelDisplayValues(const ValueLabel& label, float rows[kLabelRowsMax][kLabelValuesMax]);
// "%7.3f" with at most two trailing zeros dropped; the length. out holds 32.
int16_t ValueNumberFormat(float value, char* out);

// Everything above back to its start state (tests).
void ElementDrawReset();

}  // namespace draw
}  // namespace display
