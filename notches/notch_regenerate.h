// Bringing a notch group back in line with its seams, and editing an
// existing group: its spacings, strokes and codes in the notch form, the
// ease of each graded size in the ease form.
#pragma once

#include <cstdint>
#include <vector>

#include "notches/notch_create.h"
#include "notches/notch_record.h"
#include "store/values/value_heap.h"

namespace notches {

class NotchCopyIndex;

// The modes of NotchGroupRegenerate.
inline constexpr int16_t kRegenQuick = -1;   // the notch form, then the quick defaults saved
inline constexpr int16_t kRegenEdit = 0;     // the group edited in its forms
inline constexpr int16_t kRegenFollow = 1;   // after an edit: only groups whose follow mode is 2
inline constexpr int16_t kRegenAlways = 2;   // as 1, whatever the follow mode
inline constexpr int16_t kRegenMeasure = 3;  // the spacings measured from the marks

// Places the marks of the group of `mark` (a list value whose first item is
// a master mark or a graded copy) again in its base size and in every
// graded size, each copy keeping its ease. 0 when the group was placed
// again; 1 when nothing was done (no notch mark, no group, follow mode 1 in
// mode 1, cancelled, no side point). copies: the copy index of an
// operation that regenerates inside its own run, or none (it makes its own).
int16_t NotchGroupRegenerate(int16_t mode, store::ValueHandle mark,
                             NotchCopyIndex* copies = nullptr);

// The marks the regeneration was asked for, in order, as the follow-up's
// call log holds them since it was last reset (FollowCallsReset): the
// follow-ups' tests read it.
std::vector<int16_t> NotchGroupRegenerateCalls();

// The values of the notch form from the group of the mark (list value,
// first item): spacings 1 to 5, strokes 8 and 9, shorts 0, 1, 3 to 6; the
// ease table is cleared and filled from the copies of the block holding
// the mark. 1, values untouched, for no notch mark of work file 1 or a mark
// in no block of a notch definition.
int16_t NotchFormValuesRead(store::ValueHandle mark, NotchFormValues& v, NotchEaseTableType& ease,
                            NotchCopyIndex* copies = nullptr);

}  // namespace notches
