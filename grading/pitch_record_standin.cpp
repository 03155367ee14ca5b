// See pitch_record_standin.h.
#include "grading/pitch_record_standin.h"

#include "store/operation_input.h"

namespace grading {

// Shows one notice and answers 0 whatever the mode; no argument is read, so the pointers may be
// null.
int16_t PitchRecordStore(int16_t, int16_t, const float*, const char*, const int16_t*) {
  store::NoticeBoxShow(
      "Pitch records are not available yet: the pitch number is kept with the "
      "grading point only.",
      "Grading");
  return 0;
}

}  // namespace grading
