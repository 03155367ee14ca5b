// The follow-up of the design cuts: an outline element the cut divides
// into parts (follow-up mode 5) and an element a separation copies into
// the separated piece (mode 6). Notch chains take the parts of a divided
// element at once; everything else is only noted in the cut's notes
// (design_cut_refs.h) for the rebuild after the cut.
#pragma once

#include <cstdint>

#include "notch_records/ref_index.h"
#include "store/values/value_heap.h"

namespace notches {

struct DesignCutNotes;
struct EditSnapshot;

// The users of the divided element (the snapshot's), with the list of the
// element (now its first part) and its further parts. 0.
int16_t DivideFollowRun(const EditSnapshot& snapshot, int32_t count, const ElementRefEntry* rows,
                        store::ValueHandle list, DesignCutNotes& notes);
// The users of the copied element, with the list (old element, copy). 0.
int16_t CopyFollowRun(int32_t count, const ElementRefEntry* rows, store::ValueHandle list,
                      DesignCutNotes& notes);

// Workers, one row each. The notch worker gives 1 when it gave the
// definition up or found no proper first mark, else 0.
int16_t DivideFollowNotch(const EditSnapshot& snapshot, const ElementRefEntry& row,
                          store::ValueHandle list);
int16_t DivideFollowSeamListA(const ElementRefEntry& row, store::ValueHandle list,
                              DesignCutNotes& notes);
int16_t CopyFollowNotch(const ElementRefEntry& row, store::ValueHandle list, DesignCutNotes& notes);
int16_t CopyFollowSeamListA(const ElementRefEntry& row, store::ValueHandle list,
                            DesignCutNotes& notes);

}  // namespace notches
