// The point lists of the generic DXF export: every line, arc and curve of a
// contour or inner line becomes a list of at most 128 points, neighbouring
// lists meet at one exact corner, the notch marks are found where they cross
// a contour, and every notch becomes a vertex of its contour. A list that
// would need a 129th point keeps 128 and marks its contour as overflowed, so
// the size is treated as a contour mismatch.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/export/export_settings.h"
#include "geometry/records.h"

namespace store {
struct ElementScratchBuffers;
}

namespace exchange {

inline constexpr int kEntryPointMax = 128;

// One element's points, in its walking direction.
struct DxfContourEntry {
  int32_t count = 0;
  int16_t lineType = 0;  // 0, 1, 3 or 4
  char label[3] = {};
  geometry::PointF points[kEntryPointMax] = {};
};

// A notch placed on a contour.
struct DxfNotchRecord {
  int16_t group = 0;
  int32_t kind = 0;  // 1 shape measured at the contour, 2 or more the mark's own type
  geometry::PointF point;
  int32_t element = 0;     // entry of the contour
  int32_t pointIndex = 0;  // first point of the segment that holds the notch
  float distance = 0.0f;   // from that point to the notch point
  float angle = 0.0f;      // degrees, 0..360
  float depth = 0.0f;
  float width = 0.0f;
};

// Kinds of notch marks.
enum DxfMarkKind : int32_t { kMarkNotch = 20, kMarkComposite = 22 };

// A notch mark of the drawing.
struct DxfNotchMark {
  int16_t group = 0;
  int32_t kind = kMarkNotch;
  int32_t type = 0;
  geometry::PointF line[2];
  geometry::PointF position;
  float direction[3] = {};
};

// A contour (or line) list: signed element numbers of work file 1 and one
// entry per element.
struct ContourPoints {
  std::vector<int16_t> elements;
  std::vector<DxfContourEntry> entries;
  bool overflow = false;  // a point beyond the 128 of an entry was dropped
};

// The contours of one size with their notches.
struct SizeContours {
  int32_t outerStatus = 0;  // 0 traced
  int32_t innerStatus = 1;  // 0 traced
  ContourPoints outer, inner;
  std::vector<DxfNotchRecord> outerNotches, innerNotches;
  std::vector<DxfNotchMark> freeMarks;
};

// The sides of NotchCrossingMeasure.
enum NotchSide : int16_t { kSideInner = 0, kSideOuter = 1 };

// What the point lists follow: the flavour and the export options, the unit
// factor and the contour join tolerance (already in drawing units).
struct PointListSettings {
  int16_t flavour = 1;
  float unit = 1.0f;
  float joinTolerance = 0.01f;
  int16_t curveFine = 1;
  int16_t targetMaker = 1;
  int16_t notchPosition = 1;
  int16_t forceInnerNotch = 1;
  float notchCheckLength = 0.1f;
  float notchMergeDistance = 0.03f;
  // The colour labels the entries carry.
  ExportLabels labels;
};
// From the export options o, the run's labels and the drawing unit;
// the join tolerance is the environment's join tolerance times the unit
// factor.
PointListSettings PointListSettingsCurrent(int16_t flavour, const ExportLabels& labels,
                                           const DxfExportOptions& o);

// Fills one entry per element of c.elements.
void ElementsToPointLists(const PointListSettings& s, ContourPoints& c);
// Moves the last point of the earlier entry and the first of the later one
// to one corner; entries without points are passed over.
// sc: the buffers the elements are read into.
void OutlineCornerJoin(const PointListSettings& s, ContourPoints& c, int later, int earlier,
                       store::ElementScratchBuffers& sc);
// The element's own points (element 0: the straight line A-B) from the one
// nearest A to the one nearest B.
int ElementPointsBetween(int16_t element, geometry::PointF a, geometry::PointF b,
                         std::vector<geometry::PointF>& out, store::ElementScratchBuffers& sc);
// The key points refined against the dense points between the places they
// match. The fitted list is made of dense points, so it never holds more of
// them than the dense list: it replaces the keys when it holds at least as
// many points as the keys and fewer than the dense list. Nothing happens
// with three key points or fewer, or as many keys as dense points (an arc's
// evenly laid points are both lists).
void PointListFit(const PointListSettings& s, const std::vector<geometry::PointF>& dense,
                  std::vector<geometry::PointF>& keys);
// Refines the points between first and last of the list into out.
void PointListRefine(const PointListSettings& s, int first, int last,
                     const std::vector<geometry::PointF>& list, std::vector<geometry::PointF>& out);

// Where a line crosses segment i of entry: 0 none, else 1 inside, 2 at its
// start, 3 at its end; a crossing at the end that the following segment
// (of `next` when i is the entry's last) has inside or at its start is left
// to that segment (0).
int16_t SegmentCrossTest(const geometry::LineEq& line, int i, const DxfContourEntry& entry,
                         const DxfContourEntry* next, geometry::PointF* crossing);

// Notch marks into notch records on both contours; the rest become free marks.
void NotchCrossingsFind(const PointListSettings& s, const std::vector<DxfNotchMark>& marks,
                        SizeContours& size);
// Measures the record's notch: 0 accepted, -1 rejected.
int16_t NotchCrossingMeasure(const PointListSettings& s, int16_t side, const DxfNotchMark& mark,
                             const ContourPoints& contour, const geometry::PointF* other,
                             DxfNotchRecord& record);
// Makes every notch a vertex of its contour (outer, then inner).
void NotchPointsInsert(const PointListSettings& s, SizeContours& size);

// The first positive point of the list that lies on the contour polyline:
// 0 none (index -1), else the SegmentPointLocate code with the segment (its
// end for code 3) in *index and the point in *point.
int16_t PointOnContourFind(const std::vector<int16_t>& signs,
                           const std::vector<geometry::PointF>& points,
                           const std::vector<geometry::PointF>& contour, int* index,
                           geometry::PointF* point);

}  // namespace exchange
