// The marks of a notch group in the other graded sizes: graded copies of
// the master marks placed along the graded copies of the seam chain at the
// block's spacings plus that size's ease, and the ease measured back from
// copies that were moved.
#pragma once

#include <cstdint>

namespace notches {

class NotchCopyIndex;

// Mode 1 makes new copies of the marks in the size (at the nominal
// spacings, ease 0); mode 0 re-places the existing copies with the ease of
// `easeRow` (20 floats, five a block), creating where a block has none. A
// block whose chain has no complete copy in the size is skipped. 0; 1 when
// the record is no notch definition. `copies`: the copy index of the
// operation placing every size, or none (the call makes its own).
int16_t NotchMarksPlace(int16_t mode, int16_t size, int16_t record, const float* easeRow,
                        NotchCopyIndex* copies = nullptr);

// The ease of each mark copy in the size against the nominal spacings into
// easeRow (20 floats; zeros for blocks without complete chain copies). 0
// when a block was measured, 1 otherwise.
int16_t NotchPositionsMeasure(int16_t record, int16_t size, float* easeRow,
                              const NotchCopyIndex* copies = nullptr);

}  // namespace notches
