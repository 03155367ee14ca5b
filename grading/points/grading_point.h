// Grading points: the working record of one grading point, its access
// routine, and reading and writing it as a kind-4 element of the grading
// mark size.
//
// A grading point is stored as a value label (the same kind-4 layout, packed
// by display::ValueLabelDecode): the label's kind is the grading-point type,
// its number the pitch number, its points the positions and its rows the
// amount rows keyed by position number. A command decodes an element into
// its own working record (GradingPointLoad), changes it through
// GradingRecordAccess and encodes it back (GradingPointSave), handing the
// record from call to call.
#pragma once

#include <cstdint>

#include "display/draw/element_draw.h"
#include "geometry/records.h"
#include "store/elements/element_ops.h"

namespace grading {

using GradingPointRecord = display::ValueLabel;

// GradingPointType.
enum GradingPointType : int16_t {
  kGradingXLine = 1,      // x control line
  kGradingYLine = 2,      // y control line
  kGradingSlantLine = 3,  // oblique control line
  kGradingArea = 4,       // area box: row 1 x amounts, row 2 y amounts
  kGradingPoint = 5,      // point: two rows as an area, with a pitch number
};

inline constexpr int16_t kGradingMarkSize = 200;
// Modes of display::ValueLabelDecode, which packs the stored form.
inline constexpr int16_t kLabelDecode = 1;
inline constexpr int16_t kLabelEncode = 2;
inline constexpr int kGradingPositionsMax = 15;
inline constexpr int kGradingRowsMax = 5;
inline constexpr int kGradingSizes = 100;
inline constexpr int kGradingTextBytes = 40;
inline constexpr int16_t kGradingPointColour = 1;

// True for the area class (types 4 and 5: two rows, x and y).
inline bool GradingAreaClass(int16_t type) { return type == kGradingArea || type == kGradingPoint; }

// GradingRecordAccess modes.
enum GradingAccessMode : int16_t {
  kAccessInit = 0,
  kAccessGet = 1,
  kAccessPut = 2,
  kAccessInsert = 3,
  kAccessDelete = 4,
  kAccessNearest = 5,
  kAccessInsertPosition = 6,
};

// Works on the working record `record`. k: a 1-based position number (in and out);
// amounts: 100 floats a row (200 for types 4 and 5, x then y); texts: 40
// bytes a row (80); flags: one a row (two); points with count; pitch (in and
// out). Null buffers are allowed where a mode does not read or write them.
// The results of each mode are those of the grading-point table:
//  0 initialise: 0; 1 get: 0, 1 when k has no row; 2 put / 3 insert: 0
//  written, 1 key exists, 2 full; 4 delete: 0, 1 no row; 5 nearest: the
//  row number of k (0 none); 6 insert position: 0, 1 full, 2 bad number.
// A mode above 6 does nothing and answers 0.
int16_t GradingRecordAccess(GradingPointRecord& record, int16_t mode, int16_t* k, float* amounts,
                            char* texts, int16_t* flags, const geometry::PointF* points,
                            int16_t count, int16_t* pitch);

// The 1-based row of the record whose key is k, 0 when none.
int16_t GradingPointRowFind(const GradingPointRecord& record, int16_t k);

// Length of a text up to its first blank or zero byte, at most max.
int16_t TextBlankLength(const char* text, int max);

// Results of reading a grading point.
enum GradingPointRead : int16_t {
  kPointRead = 0,
  kPointOther = 1,    // not a live kind-4 element
  kPointDamaged = 2,  // its stored counts do not fit a grading point
};
// Reads element `element` of work file 1 into `record` (GradingPointRead).
int16_t GradingPointLoad(int16_t element, GradingPointRecord& record);
// As above, reading the element through the caller's buffers (a walk's),
// which keep its attributes and record afterwards.
int16_t GradingPointLoad(int16_t element, GradingPointRecord& record,
                         store::ElementScratchBuffers& buffers);
// Rewrites element `element` whole from `record`; 0, 1 refused.
int16_t GradingPointSave(int16_t element, const GradingPointRecord& record);
// Stores `record` as a new kind-4 element of the grading mark size with
// colour 1; its number (0 when refused).
int16_t GradingPointStoreNew(const GradingPointRecord& record);
// The kind of element `element` (work file 1), -1 when it cannot be read;
// read through the caller's buffers.
int16_t ElementKindRead(int16_t element, store::ElementScratchBuffers& buffers);

}  // namespace grading
