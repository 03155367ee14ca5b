// The duplicate-point and sewing check: elements of one graded size lying
// on top of each other over a stretch (type 1), ends that come close
// without meeting (type 2), notch marks that miss their seam chain (type 3)
// and seam-allowance entries whose seam line strays from its edge or is
// missing (type 4), listed as findings in the variant block.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/outlines/contour.h"
#include "geometry/records.h"
#include "grading/run/grading_correction.h"
#include "store/elements/element_ops.h"

namespace grading {

enum FindingType : int16_t {
  kFindingOverlap = 1,
  kFindingOpenJoint = 2,
  kFindingNotch = 3,
  kFindingSeam = 4,
};

// Counts per finding type 1 to 4 (type 1: the overlap groups) and whether
// a run stopped at the block's capacity.
struct GradingCheckCounts {
  std::array<int16_t, 5> count{};
  bool full = false;
};

// The area filter: while on, entries whose box does not meet the box are
// left out of every test.
struct GradingCheckArea {
  bool on = false;
  geometry::BoundBox box;
};
// 1 when the filter is on and the box lies outside its box, else 0.
int16_t GradingCheckAreaExcluded(const GradingCheckArea& area, const geometry::BoundBox& box);

// What the check reads of the records kept by the notch and seam code,
// which sit above grading: one block of a notch definition (its seam chain
// and both mark lists, counts as stored) and a seam-allowance record's
// entries. The piece boxes of every size come from the plot layout's piece
// registration. Without a registration there are no notch blocks, no seam
// records and no pieces.
struct CheckNotchBlock {
  int16_t definition = 0;                                       // the definition's element number
  int16_t block = 0;                                            // 1-based
  int16_t chainCount = 0, forwardCount = 0, backwardCount = 0;  // as stored
  std::vector<int16_t> chain;
  std::vector<int16_t> marks;  // the first list, then the second
};
struct CheckSeamEntry {
  int16_t edge = 0;
  int16_t seamLine = 0;
  int16_t direction = 1;
  float width[2] = {0.0f, 0.0f};
  // The further elements generated for the entry: its corner lines.
  int16_t generated[3] = {0, 0, 0};
};
struct CheckSeamRecord {
  int16_t element = 0;
  std::vector<CheckSeamEntry> entries;
};
struct GradingCheckSources {
  std::function<std::vector<CheckNotchBlock>()> notchBlocks;
  std::function<std::vector<CheckSeamRecord>()> seamRecords;
  // Index s (1..100): the piece boxes of size s.
  std::function<std::vector<std::vector<geometry::BoundBox>>()> pieceBoxes;
};
void GradingCheckSourcesSet(GradingCheckSources sources);
const GradingCheckSources& GradingCheckSourcesGet();

// The piece areas: one box per piece of the current size, grown by the
// first overlapping piece of each other size (the sizes below it from the
// nearest down, then those above it).
std::vector<geometry::BoundBox> GradingPieceAreasBuild();

// For each element the entry number (from 1) in the size's section of the
// entry whose grading group is that element or, for an entry of no group,
// which is that element; 0 when none. 1 when the list is empty or the size
// has no entries, else 0.
int16_t GradedVariantEntriesFind(const std::vector<int16_t>& elements, int16_t size,
                                 std::vector<int32_t>& entries);

// Deletes seam-allowance records that share an element with another one:
// of two, the one with more empty slots (the later one when equal); when
// neither has an empty slot, each that lies in no piece area. The list
// keeps the others in their order.
void GradingSeamRecordsDedupe(std::vector<CheckSeamRecord>& records,
                              const std::vector<geometry::BoundBox>& areas);

// Runs the check with the tolerance (drawing unit) and the area filter:
// builds the block for the check and lists the findings, counted into
// counts. pieceAreas are the piece areas that decide between two complete
// seam records sharing an element. 1 when no size is present, else 0.
int16_t GradingCheckRun(float tolerance, const GradingCheckArea& area,
                        const std::vector<geometry::BoundBox>& pieceAreas,
                        GradingCheckCounts& counts);

// The contour tracer's overlap measure (see geometry/outlines/contour.h): the
// candidate, a line, arc or curve of work file 1 read as itself, against
// the last segment's points by the overlap test of elements. Below 0 for
// any other candidate.
double GradingContourOverlap(const geometry::ContourSegment& candidate,
                             const std::vector<geometry::PointF>& candidatePoints,
                             const geometry::ContourSegment& last);

// The point list of a line, arc or curve of work file 1 in its stored
// order; false for any other element or one that cannot be read. Read
// through the caller's element buffers.
bool GradingElementPoints(int16_t element, std::vector<geometry::PointF>& points,
                          store::ElementScratchBuffers& buffers);

// The length of a line, arc or curve of work file 1 (0 for any other).
float GradingElementLength(int16_t element);
// Clears finding n (type 0).
void GradingFindingClear(int32_t n);

// Finding n (from 1) of the block; false past the findings.
bool GradingFindingGet(int32_t n, GradedVariantEntry& finding);

}  // namespace grading
