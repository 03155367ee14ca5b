// The names ("tags") under which the armhole and sleeve tool writes its
// elements, by role from fixed tables, so that it can find them again in
// the current grading size: tagging a list the caller has just stored,
// clearing the tags, and collecting the armhole elements and notch marks.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace sleeve {

struct SleeveToolState;

enum SleeveTagType : int16_t {
  kTagsClear = 0,            // clear every sleeve and notch tag
  kTagsTwoPiece = 1,         // sub 1 outer, 2 inner, 3 the seam pair, 4..7 notch rows
  kTagsOnePiece = 2,         // sub 1 the outline (by the darts), 2 and 3 notch rows
  kTagsArmholeNotches = 3,   // sub 1 front, 2 back
  kTagsArmholeElements = 4,  // sub 1 front, 2 back
  kTagsArmholeClear = 10,    // sub 0 both sides, 1 front, 2 back
  kTagsNotchesCollect = 11,  // sub 0 both sides, 1 front, 2 back
  kTagsElementsCollect = 12,
};

// list: element references in the order the caller stored them (positions
// from 1). The collected list for types 11 and 12, the empty value
// otherwise.
store::ValueHandle SleeveElementTags(const SleeveToolState& state, int16_t type, int16_t sub,
                                     store::ValueHandle list);

// The element of work file 1 of the current size that bears the tag (the
// highest number when several do); 0 when none.
int16_t SleeveTagFind(const char* tag);

}  // namespace sleeve
