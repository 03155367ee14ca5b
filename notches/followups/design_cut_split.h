// The seam allowance and notch groups after a design cut: the record the
// cut crossed split into two (one on each side of the cut, each with new
// entries along its own copy of the cut path), and, after a separation, a
// record and notch definitions of their own for the separated piece over
// the copies, the piece it came from left as it was. Both run last in the
// cut, on the notes of design_cut_refs.h.
#pragma once

#include <cstdint>

namespace notches {

struct DesignCutNotes;

// Side flag: 1 when the start of the record's chain lies on the other side
// of the cut path than the cut's side point. 1 when no record was noted
// for the cut, or when the cut's crossings with the record could not be
// found (the record is left as it was and the user told); else 0. The
// record cut and the one made go into the notes' seamRecords.
int16_t CutSeamRecordRebuild(int16_t side, DesignCutNotes& notes);

// A second record over the separated piece's copies. 1 when no record was
// noted for the separation, else 0. The record made goes into the notes'
// seamRecords.
int16_t SeparateSeamRecordSplit(int16_t side, DesignCutNotes& notes);

// A one-block notch definition over the copies of every noted notch block
// that had copied chain elements and marks, with its group placed. 0.
int16_t SeparateNotchFollow(int16_t unused, const DesignCutNotes& notes);

}  // namespace notches
