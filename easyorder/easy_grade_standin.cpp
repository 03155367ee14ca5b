// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

#include "easyorder/easy_grade_buttons.h"
#include "store/screen_services.h"

namespace easyorder {

namespace {
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

// The button that started a template is released once it has told the user.
int16_t EasyGradeRuleTemplateRun(int16_t) {
  NotAvailable();
  EasyGradeButtonsRelease();
  return 1;
}
int16_t EasyGradeInfoTemplateRun(int16_t) {
  NotAvailable();
  EasyGradeButtonsRelease();
  return 1;
}
int16_t EasyGradePointEdit() { return NotAvailable(); }
int16_t EasyGradeSizeSheetRun() { return NotAvailable(); }

}  // namespace easyorder
