// Making the graded sizes of an export piece correspond to the base size:
// matched by grading group and reordered, their polylines raised to equal
// point counts, and (AAMA) their notches brought onto the same vertex of the
// same element. Sizes that cannot follow are flagged and counted into the
// grading-mismatch record of the export.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/export/contour_points.h"
#include "exchange/export/piece_table.h"

namespace exchange {

struct ExportRun;

// The sides of a size's contours.
enum AlignSide : int16_t { kAlignOuter = 0, kAlignInner = 1 };
// The lists of DxfEntryPointsRaise.
enum RaiseList : int16_t { kRaiseOuter = 0, kRaiseInner = 1, kRaiseInnerLines = 2 };

// The record whose size is the base size (with outer status 0 when
// `tracedOnly`); the first record when there is none; -1 without records.
int DxfBaseRecordIndex(int16_t baseSize, const DxfExportPiece& piece, bool tracedOnly);

// Matches the sizes of the piece against the run's base size: contours
// turned to start at the base's first element, texts, special lines and
// inner lines put in the base's order with its chains, mismatches flagged
// and counted into the run's grading-mismatch record.
void DxfSizesMatch(ExportRun& run, const PointListSettings& s, DxfExportPiece& piece);

// Raises every polyline to the largest count its element has in any size;
// then, for AAMA, aligns the notches of the outer and the inner contour.
void DxfPointCountsEqualise(ExportRun& run, const PointListSettings& s, DxfExportPiece& piece);

// Raises entry j of the list to `target` points at its longest segments
// (on equal lengths the later), moving that element's notch records along.
void DxfEntryPointsRaise(int16_t list, int j, int target, DxfExportSizeRecord& record);

// Raises the entry to `target` points (at most 128) at the longest segments
// that begin at `start` or later (on equal lengths the earlier); the points
// lie on the path of `element` (0: straight). Notch records on entry
// `index` of `notches` move along when given.
void PolylinePointsInsert(DxfContourEntry& entry, int target, int start, int16_t element,
                          std::vector<DxfNotchRecord>* notches = nullptr, int index = -1);

// The point of the element's path between P and Q nearest their midpoint.
geometry::PointF PathMidpointNearest(int16_t element, geometry::PointF p, geometry::PointF q);

// Inserts n empty entries (element number 0) at the position of the
// contour: 0, or -1 for a bad position or n.
int16_t DxfContourEntriesInsert(int16_t side, int position, int n, DxfExportSizeRecord& record);

// Aligns the notches of one side in every eligible size (AAMA); the sizes
// that cannot follow are counted into the run's mismatch record.
void DxfNotchesAlign(ExportRun& run, const PointListSettings& s, int16_t side, int base,
                     DxfExportPiece& piece);
// Lets the contour start at a notch that every eligible size has at its
// start or end: 0, or -1 when an insertion failed.
int16_t DxfContourStartAlign(ExportRun& run, const PointListSettings& s, int16_t side, int base,
                             DxfExportPiece& piece);

// The side's parts of a size record.
ContourPoints& SideContour(DxfExportSizeRecord& r, int16_t side);
std::vector<DxfNotchRecord>& SideNotches(DxfExportSizeRecord& r, int16_t side);
int32_t SideStatus(const DxfExportSizeRecord& r, int16_t side);
int32_t& SideMismatch(DxfExportSizeRecord& r, int16_t side);
int32_t& SideNotchMismatch(DxfExportSizeRecord& r, int16_t side);
// Status 0, no contour and no notch mismatch on the side.
bool SideEligible(const DxfExportSizeRecord& r, int16_t side);

}  // namespace exchange
