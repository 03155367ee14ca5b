// The seam allowance and notch groups of a piece the design operations cut
// along a cut path: before the cut, the checks that find the one
// seam-allowance record lying on the piece, ask the seam width of the new
// edges and note the record, its notch marks and the cut path; while the
// outline is moved or copied, the notes of each moved element; and the
// rejoin that makes the cut path end on the record's edges in every size.
// The rebuilds after the cut (design_cut_split.h) and the follow-up of the
// divided and copied elements (design_cut_follow.h) read the same notes.
//
// The notes are 16-bit tables of one cut, from its check to its rebuild
// (`DesignCutNotes`): the cut core makes them where the cut starts and hands
// them to each of these calls; a check clears the tables of its mode.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "display/views/store_listener.h"
#include "geometry/records.h"
#include "notch_records/cut_notes.h"
#include "store/values/value_heap.h"

namespace notches {

// Most cut-path elements the notes hold.
inline constexpr int kCutPathMax = 10;

// The pending seam note of a cut (31 shorts).
enum CutSeamNoteField : int {
  kCutNoteActive = 0,  // 1: a record is rebuilt after the cut
  kCutNoteRecord = 1,
  kCutNoteCount = 2,       // n, the cut-path elements
  kCutNotePath = 3,        // 3..12: the path elements before the cut
  kCutNoteSuccessor = 13,  // 13..22: the element that replaced path element i
  kCutNoteSlot1 = 23,      // edge, entry (-1 not found), first part, second part
  kCutNoteSlot2 = 27,
  kCutNoteShorts = 31,
};
using CutSeamNoteType = std::array<int16_t, kCutNoteShorts>;

// The pending seam note of a separation (224 shorts).
enum SeparateSeamNoteField : int {
  kSepNoteActive = 0,
  kSepNoteRecord = 1,
  kSepNoteCount = 2,
  kSepNotePath = 3,
  kSepNoteCopy = 13,
  kSepNoteEntries = 23,    // the record's entry count
  kSepNoteEdge = 24,       // 24 + e: the edge of entry e the separation copied
  kSepNoteEdgeCopy = 124,  // 124 + e: its copy
  kSepNoteShorts = 224,
};
using SeparateSeamNoteType = std::array<int16_t, kSepNoteShorts>;

// One row per notch-mark slot of the record (type-4 marks).
enum CutElementField : int {
  kCutElNearEnd = 0,   // +1: the mark is nearer the second end of its element
  kCutElMark = 1,      // the mark element, 0 an empty row
  kCutElFarSide = 2,   // 1: the mark lies on the far side of the cut
  kCutElElement = 3,   // the element the mark refers to
  kCutElReplaced = 4,  // the element that replaces it (the same until one does)
  kCutElEntry = 5,     // the mark's entry
};
inline constexpr int kCutElementRows = 100;
using CutElementRow = std::array<int16_t, 6>;
using CutElementTableType = std::array<CutElementRow, kCutElementRows>;

// Notch definition blocks touched by a separation.
enum CutNotchField : int {
  kCutNotchInUse = 0,
  kCutNotchRecord = 1,
  kCutNotchBlock = 2,
  kCutNotchChainOld = 3,  // 3 + k: chain position k
  kCutNotchChainCopy = 13,
  kCutNotchForwardOld = 23,  // 23 + k: forward list position k (24: the reference element)
  kCutNotchForwardCopy = 33,
  kCutNotchBackwardOld = 43,  // 43 + k: backward list position k
  kCutNotchBackwardCopy = 53,
  kCutNotchShorts = 63,
};
inline constexpr int kCutNotchRows = 20;
// Positions of one list a row has room for.
inline constexpr int kCutNotchPositions = 10;
using CutNotchRow = std::array<int16_t, kCutNotchShorts>;
using CutNotchTableType = std::array<CutNotchRow, kCutNotchRows>;

// The notes of one cut or separation.
struct DesignCutNotes {
  CutSeamNoteType seam{};
  SeparateSeamNoteType separate{};
  CutElementTableType marks{};
  CutNotchTableType notchBlocks{};
  // The changes gathered from the check that finds the record to the
  // rebuild that shows them (CutChangesGatherStart).
  std::optional<display::ChangeBoxesGathered> changes;
  // The seam records the cut leaves: the record cut and the one made for
  // its other part.
  CutResultSeamRecordPair seamRecords;

  // The row of (record, block), or the first free row claimed for it; null
  // when every row belongs to another block.
  CutNotchRow* NotchRowOf(int16_t record, int16_t block);
};

// Before the cut: finds the seam-allowance record of the current size
// whose seam lines lie on the piece's elements. 1: two records (the cut is
// refused, "nuerr10"), or a cut path longer than the notes hold under a
// record; 2: a cut-path element was shortened onto a record edge (the
// caller builds the cut's point list again); else 0. With one record the
// notes are filled and `start` set to the start of the record's chain
// (0.1 above it).
int16_t CutSeamRefCheck(store::ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                        geometry::PointF& start, const geometry::PointF* points, int16_t pointCount,
                        int16_t side, DesignCutNotes& notes);
// Where a cut under a record changes the pattern is gathered from the
// check that finds the record to the rebuild that shows the change
// (design_cut_split.h), so that only that part of the windows is drawn
// again. The end shows the gathered changes when asked (every window when
// nothing was gathered) and stops the gathering.
void CutChangesGatherStart(DesignCutNotes& notes);
void CutChangesGatherEnd(DesignCutNotes& notes, bool show);
// The same for a separation: 1 refused, else 0; never shortens the path.
int16_t CutSeamRefCheckAlt(store::ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                           geometry::PointF& start, const geometry::PointF* points,
                           int16_t pointCount, int16_t side, DesignCutNotes& notes);

// A copied notch mark (item 1) and its copy (item 2) noted for the notch
// definition block that lists the mark. 1 when the mark's owner is no
// notch definition, else 0.
int16_t CutNotchRefNote(store::ValueHandle pair, DesignCutNotes& notes);
// The element that replaced cut-path element i (0..9; others ignored). 0.
int16_t CutSeamElementNote(int16_t position, int16_t element, DesignCutNotes& notes);

// Shortens, in every grading size, each path element that runs across one
// of the edges so that it ends on it (a joint with another path element
// and an end already on the edge are left alone). 2 when any element
// changed, else 0. Under a pending seam note the graded copies of the
// record's lines are cleared of their generated elements first.
int16_t CutEdgesRejoin(const int16_t* edges, int16_t edgeCount, const int16_t* path,
                       int16_t pathCount, const DesignCutNotes& notes);

// The message boxes of the cut follow-up: category, key, and whether it
// asks OK/Cancel; true for OK. Tests put a recorder in place of the boxes;
// an empty handler restores them.
using CutRefsBoxHandler = bool (*)(int16_t category, const char* key, bool okCancel);
void CutRefsBoxHandlerSet(CutRefsBoxHandler handler);
bool CutRefsBox(int16_t category, const char* key, bool okCancel);

}  // namespace notches
