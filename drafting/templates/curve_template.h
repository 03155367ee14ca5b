// Curve templates: a family of one, three or five curves between the same
// two end points, kept in a ".crv" file of its own, and the curve at an
// offset across the family.
//
// ".crv" (little-endian, no signature):
//
// | Offset | Width         | Field                                        |
// |--------|---------------|----------------------------------------------|
// | 0      | 2             | curve count, signed short                    |
// | 2      | 2             | points per curve n, signed short             |
// | 4      | 8             | base point 1: float x, float y               |
// | 12     | 8             | base point 2                                 |
// | 20     | 8             | reference point                              |
// | 28     | count x n x 8 | curve k at 28 + (k - 1) n 8: n points, no    |
// |        |               | trim pair                                    |
//
// An open template is held by the run that opened it.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/files/file_io.h"
#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int kTemplateCurvesMax = 5;
inline constexpr int kTemplatePointsMax = 15;  // points a template curve may have
inline constexpr int kTemplateHeaderBytes = 28;

struct CurveTemplateHeader {
  int16_t count = 0;
  int16_t points = 0;
  geometry::PointF base1, base2, reference;
};

// A template as one run holds it open: its file and header. Closed at the
// latest when the record goes.
struct CurveTemplateFile {
  int16_t file = store::kNoFile;
  CurveTemplateHeader header;
  CurveTemplateFile() = default;
  CurveTemplateFile(const CurveTemplateFile&) = delete;
  CurveTemplateFile& operator=(const CurveTemplateFile&) = delete;
  ~CurveTemplateFile();
};

// Mode 0 opens the template "name" of the folder into `open` (99 for an
// empty name; 1 when it cannot be opened or its header read, the header
// holds other than 1 to 5 curves or 2 to 15 points a curve, or the file is
// shorter than its curves); a template `open` holds is closed first. count
// and n receive its counts and points[0..2] its base points and reference
// point. Mode -1
// creates it with count, n and points[0..2] as its header. Mode -2 closes
// it. Mode 1 reads curve number `count` (1..count) into points, n receiving
// its points per curve; mode 2 writes it from points. Mode 3 deletes the
// file. 0 on success.
int16_t CurveTemplateFileIo(CurveTemplateFile& open, int16_t mode, const char* folder,
                            const char* name, int16_t& count, geometry::PointF* points, int16_t& n);
// True when the template "name" of the folder would open with mode 0 (its
// header within bounds and the file as long as its curves); the open
// template is left as it is.
bool CurveTemplateIntact(const char* folder, const char* name);

// A point of the template mapped onto the placed points P1 and P2: x and y
// scaled apart by (P2 - P1) / (B2 - B1), an axis whose differences are
// below 0.01 only shifted.
geometry::PointF CurveTemplateMapPoint(geometry::PointF p, geometry::PointF b1, geometry::PointF b2,
                                       geometry::PointF p1, geometry::PointF p2);

// The curve at offset x between the mapped curves (count of them, n points
// each) with their offsets: interpolated between the pair around x,
// extrapolated from the outermost pair, the lower curve of a pair whose
// offsets differ by less than 0.001. out receives n points.
void CurveTemplateAtOffset(const geometry::PointF curves[][kTemplatePointsMax + 1], int count,
                           const float* offsets, int n, float x, geometry::PointF* out);

// Writes a new template from the picked curves (a list value) and three
// point values: 0 when written (also when a point value is no point: then
// nothing is written); 1 when the curves are not 1, 3 or 5; 2 when an item
// is not a curve; 3 when the curves differ in point count or have more than
// 15 points; 4 when the file cannot be made or a curve does not run from
// base point 1 to base point 2 (within 0.01). The template is written under
// a name of its own and takes its name only when whole: a refused or failed
// save leaves no file behind and an older template of the name unchanged.
int16_t CurveTemplateSave(const char* folder, const char* name, store::ValueHandle curves,
                          store::ValueHandle base1, store::ValueHandle base2,
                          store::ValueHandle reference);

}  // namespace drafting
