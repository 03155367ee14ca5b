// The generation of a seam allowance's seam lines and corners in one grading
// size: each entry's edge offset by its two widths, neighbouring seam lines
// cut to their crossing, and the corner at every joint built by its corner
// code; either stored as new elements (create) or written into the elements
// that exist (regenerate, numbers kept). An open dart, two edges in a row
// that meet at a point with the piece's outside opening narrowly between
// them, is not offset: the seam line bridges its opening, each leg's seam
// line being one half of the bridge. Beside it: the copies of an entry's
// elements in a size, the corner of a held joint, and the regeneration of
// the records a piece cut left behind in another size.
//
// Everything works on the work record. The caller loads the record, calls
// the generation for the record's own size first and then for every other
// graded size (the copies take the base elements as their master), writes
// the entries and stores the record.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "notch_records/cut_notes.h"
#include "seams/records/seam_run_context.h"
#include "store/values/value_heap.h"

namespace seams {

class SeamCopyIndex;
class SeamSizeRun;

enum SeamGenerateMode : int16_t {
  kGenerateRewrite = 0,  // existing seam lines and corner lines get new geometry
  kGenerateCreate = 1,   // new elements for every entry
};

// Mode create: stores new seam lines and corner elements for every entry
// (`entry` is ignored). Mode rewrite: the seam lines and corner lines of
// `size` keep their numbers; an `entry` of 0 or more limits the run to that
// entry's seam line and the joints at its two ends, a negative one runs all
// entries. The stored elements of a run are given by SeamGeneratedLast().
// `run`: what the opener of the run hands on (none outside a command or
// update that redraws when it is done). Always 0.
int16_t SeamLinesGenerate(int16_t mode, int16_t size, int16_t entry,
                          const SeamRunContext& run = {});

// Mode rewrite limited to the entries flagged in `lines` (one flag an
// entry): their seam lines offset and trimmed anew, and the corners at
// both ends of each rebuilt, in the order a whole run takes them. The rest
// of the record is left as it stands, so the caller flags an entry's
// neighbours too and keeps to joints that are plain crossings. 0; 1 when
// the flags do not fit the record. `run` as for SeamLinesGenerate.
int16_t SeamLinesRegenerateSome(int16_t size, const std::vector<bool>& lines,
                                const SeamRunContext& run);

// The list (seam line, corner, seam line, ...) the last SeamLinesGenerate
// stored or rewrote; empty before the first run.
store::ValueHandle SeamGeneratedLast();

// The copies in `size` of the edge, seam line and corner line (list C1) of
// entries first..last (arrays of last - first + 1), with element references
// to them (empty for a missing one). 0 when every entry got an edge and a
// seam line, 1 otherwise (also for an empty record or first > last).
int16_t SeamEntryElementsInSize(int16_t size, int16_t first, int16_t last, int16_t* edges,
                                int16_t* seamLines, int16_t* cornerLines,
                                store::ValueHandle* edgeValues, store::ValueHandle* seamValues,
                                store::ValueHandle* cornerValues, const SeamSizeRun* held = nullptr,
                                SeamCopyIndex* copies = nullptr);

// The turning sense of the work record's chain (+1, -1; 0 none), worked out
// when the work record does not hold it yet (set it to 0 after loading
// another record). A width is offset to its left times this sense.
int16_t SeamWorkTurningSense();

// Writes entry `entry`'s seam line in `size` anew from its edge and the
// record's widths (number kept; a held corner at either end keeps the old
// extent there). 0; 1 for no such entry.
int16_t SeamEntryOffsetRewrite(int16_t size, int16_t entry);

// Rebuilds the corner at the start of entry `joint` in `size` by its stored
// code, with the record's colour current. Mode create: the old corner
// elements are dropped (those of every size when `size` is the record's
// own, so that size goes first), the two seam lines are cut to the new
// corner and its elements stored as new (a copy names the record's corner
// line as master). Mode rewrite: the seam lines and the corner line keep
// their numbers and take the new geometry. A held joint is fitted instead.
// 0; 1 when the joint's neighbours are missing in the size.
int16_t SeamCornerRebuild(int16_t size, int16_t joint, int16_t mode = kGenerateCreate);

// The corner of held joint `joint` in `size`: its own corner lines fitted
// between the two seam lines (copied into the size first in mode create),
// or, without corner lines, the two seam lines cut to their crossing.
// `list` gets the size's corner lines. 1 when the joint's neighbours have
// no copy in the size, else 0.
int16_t SeamHeldCornerFit(int16_t mode, int16_t size, int16_t joint, store::ValueHandle& list,
                          SeamCopyIndex* copies = nullptr);

// Moves, turns and scales the listed elements (arcs and polylines stay) so
// that A1 lands on B1 and A2 on B2; nothing moves when either pair is
// shorter than 0.00001. Always 0.
int16_t CornerElementsRefit(store::ValueHandle elements, geometry::PointF a1, geometry::PointF a2,
                            geometry::PointF b1, geometry::PointF b2);

// Creates in `size` the seam lines, corners and marks of the records a
// piece cut left (its old record first; 0 names none). 0; 1 when a named
// record is not a seam-allowance record or already lies in `size`.
int16_t SeamRecordRegenerateInSize(const notches::CutResultSeamRecordPair& pair, int16_t size);

}  // namespace seams
