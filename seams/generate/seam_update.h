// The update of seam allowances after their edges changed: every command
// that changes pattern edges under a seam allowance ends here, and the seam
// lines, corners, shapes, marks and width labels of the records concerned
// are regenerated in place (element numbers kept) in the record's own size
// and in every graded size, the record stored back and indexed again.
// Beside it, where an edge and a line belong in the work record.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace seams {

enum SeamUpdateMode : int16_t {
  kUpdatePicked = 0,   // one picked seam line (or edge with its pick point): its entry
  kUpdateRecords = 1,  // every record named by a listed generated element, whole
  kUpdateEntries = 2,  // as records, but only the entries of the listed seam lines
};

// Records mode: each listed element's owner record is regenerated whole.
// Entries mode: the same records, but in each only the entries whose seam
// lines are listed, with the entry on either side, are regenerated (seam
// lines, corners at their ends, marks, labels); the whole record when the
// joints those reach, or the joints just beyond, are not all plain
// crossings (corner code 1, not held, no corner shape), when no listed line
// is an entry's, or when that would be most of the record. The result is
// that of regenerating the whole record: the rest of it does not depend on
// the listed entries.
// Picked mode: the first item is a seam line, or a pattern edge whose seam
// line nearest the pick point is taken; only its record is regenerated, in
// it the entry of that seam line with its neighbours (the whole record when
// the entry is not found). 1 when there is nothing to do (empty list, an
// edge without seam line, no live element); otherwise 0, also when a picked
// element is no seam line (the user is told) or belongs to no record.
int16_t SeamAllowanceUpdate(int16_t mode, store::ValueHandle elements);

// Where edge `edge` and line `line` belong in the work record (which stays
// as it is): 1 when the edge is an entry's edge or the line an entry's seam
// line (`entry` that entry); 2 when the edge touches, within 0.05, the end
// of an entry's edge (`entry` the index after it, where the pair goes); -1
// otherwise (`entry` -1). `side` +1 when the edge runs along the chain, -1
// against it. When an entry was found the widths between edge and line at
// the edge's ends are measured into `widths` (in chain order; two widths
// within 0.05 of each other are both rounded up to one decimal) and
// `measured` set to 1.
int16_t SeamEntryAtJoint(int16_t edge, int16_t line, int16_t& entry, int16_t& side, float widths[2],
                         int16_t& measured);

}  // namespace seams
