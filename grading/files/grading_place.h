// Placing a grading file: the whole file at a point, or a group's marks
// mapped from the group box onto the box of picked pattern elements, with
// point-type grading points mirrored across a reference line for the other
// half of a symmetric piece, and then fitted point by point onto the ends
// of those elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "grading/files/grading_file.h"
#include "grading/points/grading_point.h"
#include "store/values/value_heap.h"

namespace grading {

// GradingFileLoad modes.
enum GradingLoadMode : int16_t { kLoadOnto = 1, kLoadAt = 2 };
// Runs the list, reads the chosen file and places it. 0, or 1 when nothing
// could be placed (a file without groups, a value that is not a point).
int16_t GradingFileLoad(int16_t mode, store::ValueHandle value);
// The placing itself, of the set read from its file (the list screen's
// option toggle given): what GradingFileLoad runs after the list.
int16_t GradingFilePlace(const GradingFileSet& set, int16_t mode, store::ValueHandle value,
                         int16_t option);

// A point of the group box mapped into the target box; what lay outside
// the group box keeps its distance outside the target box.
geometry::PointF GroupPointMap(geometry::PointF p, const float group[4], const float target[4]);

// The reference line through the first and last point of the picked
// element's point list, with the side point that says which half is kept.
struct ReferenceLine {
  bool set = false;
  geometry::PointF a, b, side;
};

struct GradingFitTables;

// The target box of a group's picked elements (and the candidates of the
// fitting, into fit). 0, or -1 when the user gave no side point.
int16_t GradingFileTargetBox(GradingFitTables& fit, const std::string& group,
                             const std::vector<int16_t>& targets, int16_t reference, float box[4],
                             ReferenceLine* line);

// The answers of GradingPointMirror.
enum MirrorAnswer : int16_t { kMirrorNone = -1, kMirrorNew = 1, kMirrorRewrite = 2 };
// The element's grading point mirrored into record.
int16_t GradingPointMirror(int16_t element, const ReferenceLine& line, GradingPointRecord& record);
// A control line crossing the reference line made symmetric; 0, -1 refused.
int16_t GradingControlLineMirror(const ReferenceLine& line, const GradingPointRecord& in,
                                 GradingPointRecord& out);
// The rows sorted by key.
void GradingPointRowsSort(GradingPointRecord& record);

// The fitting tables.
enum FitTable : int16_t { kFitMarks = 1, kFitHomes = 2, kFitCandidates = 3 };
enum FitMode : int16_t {
  kFitEmpty = 0,
  kFitGet = 1,
  kFitSet = 2,
  kFitAdd = 3,
  kFitNearWithin = 4,
  kFitNearest = 5,
  kFitDraw = 6,
  kFitErase = 7,
};
inline constexpr int kFitPointsMax = 200;
// The fitting of one placed group: its marks (with their grading points and
// their home positions) and the candidate points they may move onto.
struct GradingFitTables {
  geometry::PointF marks[kFitPointsMax], homes[kFitPointsMax], candidates[kFitPointsMax];
  int16_t elements[kFitPointsMax] = {};
  int16_t markCount = 0, candidateCount = 0;
};
// See the modes; element: the grading point of a mark added to table 1.
int16_t GradingFitPoints(GradingFitTables& fit, int16_t mode, int16_t table, int16_t index,
                         geometry::PointF* point, int16_t element = 0);
// The fitting panel's buttons 1 (every mark home, then onto the nearest
// candidate within 3.0) and 3 (every mark home).
void GradingFitAll(GradingFitTables& fit, bool candidates);
// Mark `mark` moved onto candidate `candidate` (both from 1).
void GradingFitOne(GradingFitTables& fit, int16_t mark, int16_t candidate);
// The fitting screen of one placed group (its outline read through
// reader); 0.
int16_t GradingFileFit(GradingFileReader& reader, GradingFitTables& fit,
                       const GradingFileGroup& group, const float target[4]);

}  // namespace grading
