// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

namespace easyorder {

int16_t EasyGradeReset(int16_t) { return 0; }

}  // namespace easyorder
