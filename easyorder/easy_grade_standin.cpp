// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_work.h"
#include "store/screen_services.h"

namespace easyorder {

namespace {
int16_t NotAvailable() {
  store::NotAvailableTell();
  return 1;
}
}  // namespace

int16_t EasyGradeRuleFileWrite(int16_t mode, const char* path) {
  if (mode == 1) EasyGradeStateGet().ruleSet.ruleFiles.emplace_back(path != nullptr ? path : "");
  return 1;
}
int16_t EasyGradeRuleFileIo(int16_t, const char*, const char*) { return 1; }
int16_t EasyGradeWorkSave(const char*) { return 0; }

int16_t EasyGradeItemCount() { return 0; }
std::string EasyGradeItemName(int16_t) { return std::string(12, ' '); }
int16_t EasyGradeValueSet(int16_t, int16_t, float) { return 1; }

int16_t EasyGradeMeasuresLoad(int16_t) {
  EasyGradeWorkStart();
  return 0;
}
int16_t EasyGradeMeasuresStore(int16_t) { return 1; }
int16_t EasyGradeSizesBuild(int16_t) { return 1; }
int16_t EasyGradeWindowsShow(int16_t) { return 0; }
int16_t EasyGradeRestart() { return 0; }

int16_t EasyGradeRuleTemplateRun(int16_t) { return NotAvailable(); }
int16_t EasyGradeInfoTemplateRun(int16_t) { return NotAvailable(); }
int16_t EasyGradeValueTableCommand(int16_t) { return NotAvailable(); }
int16_t EasyGradeRuleSetScreen() { return NotAvailable(); }
int16_t EasyGradeDataFileLoad() { return NotAvailable(); }
int16_t EasyGradeTemplatesFit(int16_t) { return NotAvailable(); }
int16_t EasyGradeTemplatesLayout() { return NotAvailable(); }
int16_t EasyGradeAutoMarkSettings() { return NotAvailable(); }
int16_t EasyGradeRuleRun(int16_t) { return NotAvailable(); }
int16_t EasyGradeRuleList() { return NotAvailable(); }
int16_t EasyGradePointEdit() { return NotAvailable(); }
int16_t EasyGradeSizeSheetRun() { return NotAvailable(); }
int16_t EasyGradeEndScreen() { return 1; }

}  // namespace easyorder
