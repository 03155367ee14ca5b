// Queries over the stored elements of work file 1 or 2 that the exports,
// grading, the notch index and the piece outline assembly share: an
// element's points as a polyline, the box of a set of elements, an
// element's grading size and graded master, the seam-allowance records of a
// work file and their element columns for one size, the boxes of a piece,
// and the element numbers a list value refers to.
//
// Every list these routines fill carries its capacity: a routine that would
// write past it stops and reports kListFull, so a caller's array is never
// overrun whatever a work file holds.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/elements/element_records.h"
#include "store/values/value_heap.h"

namespace geometry {

// A caller-owned array of element numbers filled from the start.
struct ElementNumberList {
  int32_t count = 0;
  int16_t* numbers = nullptr;
  int32_t capacity = 0;  // entries numbers can hold
};

// Status of a routine whose list ran full (what fitted is kept).
inline constexpr int16_t kListFull = 2;

// Entries of one column of a seam-allowance record.
inline constexpr int16_t kPieceRecordMaxEntries = 100;
// Points ElementPointList can write: a curve of 15 through-points at level 3.
inline constexpr int kElementPointListMax = 8 * (store::kCurveMaxPoints - 1) + 2;
// Division points of an arc before it is smoothed into a polyline.
inline constexpr int kArcDivisionPoints = 15;

// The element's points: a line's two ends, an arc's 15 equal divisions
// smoothed at level 3, a curve's level-3 expansion (trimmed). points must
// hold kElementPointListMax. 0 for other kinds and bad arguments.
int16_t ElementPointList(int16_t workFile, int16_t element, PointF* points);

// Box of the listed elements (numbers of 0 or less skipped). 0 when any
// number was above 0, else 1 (also for bad arguments).
int16_t ElementSetExtent(int16_t workFile, const ElementNumberList* list, BoundBox* box);

// Grading size (entry byte 2) and graded-master number (bytes 18-19) of a
// live element of a kind below 91. 0, or 1 (outputs 0) otherwise.
int16_t ElementKindAndTag(int16_t workFile, int16_t element, int16_t* size, int16_t* master);

// Every seam-allowance record (kind 92) of the work file, in number order.
// 0; 1 when none or for bad arguments; kListFull when they did not all fit.
int16_t PieceRecordList(int16_t workFile, ElementNumberList* out);

// Mode 0: the record's entry count. Bit 1 fills lists 1 (seam lines) and 2
// (generated elements), bit 2 list 3 (edges), with the copies of size `size`
// at the positions of their entries, 0 where an entry has none. Each list
// must hold the entry count. The entry count, 0 when nothing was found, -1
// for bad arguments.
int32_t PieceRecordElements(int16_t mode, int16_t workFile, int16_t record, int16_t size,
                            ElementNumberList* list1, ElementNumberList* list2,
                            ElementNumberList* list3);

// Box 1: the seam lines and generated elements of the piece in that size;
// box 2: its edges. 0 when any box was found, else 1.
int16_t PieceExtentGet(int16_t workFile, int16_t record, int16_t size, BoundBox* box1,
                       BoundBox* box2);

// The element numbers of the list value's references; with a size above 0
// elements of another size count as 0. Mode 1 keeps every number, others
// skip 0 and repeats. 0; 1 for a missing output; kListFull when full.
int16_t ValueElementNumbers(int16_t mode, store::ValueHandle list, int16_t size,
                            ElementNumberList* out);

}  // namespace geometry
