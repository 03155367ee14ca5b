// The file information form stand-in (see detail_form_standin.h).
#include "files/detail_form_standin.h"

namespace files {

void PatternDetailForm(int16_t* answer, int16_t* option1, int16_t* option2, const char*,
                       const char*) {
  *answer = 2;
  *option1 = 0;
  *option2 = 0;
}

}  // namespace files
