// What the AAMA and TIIP imports share to turn a file's blocks into
// elements: the unit scale and the side-by-side layout of the pieces, the
// transform of file points into the drawing, the import point table with its
// work file "INPORT.TMP", the reference polylines, the split of an outline
// into lines and curves at its corners with the notch marks on it, the
// thinning of a curve to at most 15 through-points and the list of created
// elements.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace exchange {

struct ImportRun;

inline constexpr int kDxfPointMax = 5000;
inline constexpr int kDxfPointRecordBytes = 30;
inline constexpr int64_t kDxfPointTableBytes = int64_t{kDxfPointMax} * kDxfPointRecordBytes;
inline constexpr int kDxfCreatedMax = 10000;
inline constexpr int kDxfNotchEntryMax = 100;
// Attribute values that mean "none" or "leave unchanged".
inline constexpr int16_t kDxfKeep = 999;
inline constexpr float kDxfNone = 999.0f;
// The colour of the elements of an imported piece.
inline constexpr int16_t kDxfPieceColour = 7;

// One point of the import point table, 30 bytes in "INPORT.TMP":
//
// | offset | width | field                                            |
// |--------|-------|--------------------------------------------------|
// | 0      | 2     | kind: 0 or 1 a corner, 2 a curve point           |
// | 2      | 2     | notch flag: 1 or more when the point has a notch |
// | 4      | 4     | x (float)                                        |
// | 8      | 4     | y                                                |
// | 12     | 4     | notch angle in degrees; 999 none                 |
// | 16     | 4     | notch length in file units; 999 the default      |
// | 20     | 4     | notch width (exports only)                       |
// | 24     | 2     | fifth attribute, the variant's                   |
// | 26     | 4     | colour label (exports only)                      |
struct DxfPointRecord {
  int16_t kind = 0;
  int16_t notch = 0;
  float x = 0.0f;
  float y = 0.0f;
  float angle = kDxfNone;
  float length = kDxfNone;
  float width = 0.0f;
  int16_t fifth = 0;
  char label[4] = {};
};
// The record to and from its 30 bytes.
void DxfPointRecordEncode(const DxfPointRecord& record, uint8_t* bytes);
DxfPointRecord DxfPointRecordDecode(const uint8_t* bytes);

// The modes of DxfImportPointTable.
enum DxfPointTableMode : int16_t {
  kPointsEmpty = -2,  // empty the table
  kPointsClose = -1,  // close "INPORT.TMP"
  kPointsCreate = 0,  // create it (an old one truncated)
  kPointsLoad = 1,    // record n into the table, cursor to the first point
  kPointsSave = 2,    // the table as record n
  kPointsAdd = 3,     // append (x, y) with kind, angle, length; fifth 0
  kPointsMark = 4,    // set attributes on the point nearest (x, y)
  kPointsNext = 5,    // the record at the cursor into the outputs; cursor on
  kPointsCursor = 6,  // the cursor
  kPointsSeek = 7,    // cursor to n
  kPointsAddAll = 8,  // append with every attribute
  kPointsMarkAt = 9,  // set attributes on point n (from 1) itself
};
// Results of the file modes and of adding.
inline constexpr int16_t kPointsFailed = -1;  // "INPORT.TMP" could not be made, written or read
inline constexpr int16_t kPointsFull = -2;    // a 5,001st point (told once per table)

// By mode (see the modes); kind, notch, angle, length and fifth are in-out
// for kPointsNext. Modes 0 to 2: 0 or kPointsFailed; modes 3 and 8: the
// point's number or kPointsFull; mode 4: the point's number (1 for an empty
// table).
int16_t DxfImportPointTable(int16_t mode, int16_t n, float x, float y, int16_t kind, int16_t notch,
                            float length, float angle, int16_t fifth);
// Mode 5 with its outputs.
int16_t DxfPointNext(DxfPointRecord* out);
int16_t DxfPointCount();

// ---- the created-element list ---------------------------------------------

enum DxfCreatedMode : int16_t {
  kCreatedEmpty = 0,
  kCreatedAdd = 1,
};
int16_t DxfCreatedElements(int16_t mode, int16_t element);
int16_t DxfCreatedCount();
int16_t DxfCreatedAt(int i);  // 0-based

// ---- layout, transform, element making -------------------------------------

// Sizes numbered, scale set, blocks grouped into piece frames and laid out.
// 1; -1 when the size table could not be written.
int16_t DxfUnitScaleSet(ImportRun& run);
// Points of the current block moved into the drawing in place.
void DxfPointsToPiece(const ImportRun& run, geometry::PointF* points, int n);
// Reference polylines (kind 8, runs of 15 points); cursor moved on by n.
int16_t DxfPolylineStore(const ImportRun& run, const geometry::PointF* points, int n,
                         int16_t lineType);
// Lines, curves and notch marks of an outline (notch lengths from the file
// in the run's scale); cursor moved on by n.
int16_t DxfCurveSplit(const ImportRun& run, const geometry::PointF* points, int n,
                      int16_t lineType);
// At most 15 through-points of points[0..n) followed by the trim pair (0, 0)
// into out (17 points of room); *count the through-points.
int16_t DxfCurveThin(const geometry::PointF* points, int n, geometry::PointF* out, int* count);

// The TIIP version from which files carry line types (within a rounding).
inline constexpr float kTiipLineTypesFrom = 1.1f - 0.0001f;
// The line style of a file's line type: 1 (solid) before TIIP 1.1; from
// it 0 -> 1, 1 -> 2, 2 to 4 kept, anything else 1.
int16_t DxfLineStyleOf(int16_t lineType);
// The element attributes of what the import makes: size, colour, pen kind,
// line style of the line type passed by the variant.
void DxfElementAttrs(int16_t size, int16_t colour, int16_t lineType, int16_t* attrs);
// A line element of the run's block made and listed; its number or 0.
int16_t DxfLineStore(const ImportRun& run, geometry::PointF a, geometry::PointF b,
                     int16_t lineType);

// With the mirror option on and a mirror line in the current block: a copy
// of every listed element mirrored about that line (moved into the
// drawing), with the links of the element it copies; the copies are not
// listed. 0.
int16_t DxfCreatedTransform(const ImportRun& run);

// Forgets the point table, the created list and closes "INPORT.TMP" (tests).
void DxfImportGeometryReset();

}  // namespace exchange
