// The notch and seam-allowance follow-up of the design cuts, held here until
// the notch editing is built: before a cut the piece's seam-allowance record
// is looked up and noted, during it the moved copies are noted, and after it
// the noted record is rebuilt over the new outline (or split in two when a
// part is separated). Nothing is looked up, noted or rebuilt yet: every call
// answers as for a piece that carries no seam allowance, and is recorded in
// the follow-up log (also the snapshot and repair calls of the editing
// commands), so that callers can be checked for the order of their calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/value_heap.h"

namespace notches {

// The seam width the cut's seam check asks for once per operation; the
// cut-and-open command clears it at its start.
float& CutSeamWidth();

// 0 no record found or nothing to change, 1 the piece carries lines of two
// or more records (the cut is abandoned), 2 a cut-line element was
// shortened (the caller builds its cut polyline again). Finds nothing yet
// (0, reference untouched).
int16_t CutSeamRefCheck(store::ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                        geometry::PointF& reference, const geometry::PointF* points,
                        int16_t pointCount, int16_t side);
// The same search for a separation. Finds nothing yet (0).
int16_t CutSeamRefCheckAlt(store::ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                           geometry::PointF& reference, const geometry::PointF* points,
                           int16_t pointCount, int16_t side);
// Notes a notch mark and the copy that replaces it in a separated part
// (a two-item list). 1: the mark has no notch definition (always, yet).
int16_t CutNotchRefNote(store::ValueHandle pair);
// Notes the moved copy of cut-line element i. Notes nothing yet (0).
int16_t CutSeamElementNote(int16_t position, int16_t element);
// Rebuilds the noted record after a cut; 1 when nothing was noted (always,
// yet).
int16_t CutSeamRecordRebuild(int16_t flag);
// Splits the noted record after a separation; 1 when nothing was noted
// (always, yet).
int16_t SeparateSeamRecordSplit(int16_t flag);
// Makes notch definitions of the noted notch blocks. Nothing yet (0).
int16_t SeparateNotchFollow(int16_t unused);

// ---- tests -------------------------------------------------------------------

// One call: its name and its arguments (element numbers of a list value in
// order; for the checks the cut-line count, numbers and side).
struct FollowCall {
  std::string name;
  std::vector<int> args;
};
const std::vector<FollowCall>& FollowCalls();
void FollowCallRecord(const char* name, std::vector<int> args);
// Element numbers of the list value's items (0 for an item that is no
// element reference).
std::vector<int> FollowListNumbers(store::ValueHandle list);
// The answer of the next seam checks (0 unless a test sets it).
void CutSeamRefCheckAnswerSet(int16_t answer);
void FollowCallsReset();

}  // namespace notches
