// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

namespace easyorder {

namespace {
constexpr size_t kRulesMax = 30;
EasyGradeWorkspace g_work;
}  // namespace

int16_t EasyGradeReset(int16_t mode) {
  if (mode == 1) {
    g_work.ruleFiles.clear();
    g_work.points.clear();
  } else {
    g_work = EasyGradeWorkspace{};
  }
  return 0;
}

int16_t EasyGradeRuleAdd(const char* name, const char* source) {
  if (g_work.rules.size() >= kRulesMax) return 1;
  g_work.rules.emplace_back(name != nullptr ? name : "");
  g_work.sources.emplace_back(source != nullptr ? source : "");
  return 0;
}

int16_t EasyGradeRuleFileWrite(int16_t mode, const char* path) {
  if (mode == 1) g_work.ruleFiles.emplace_back(path != nullptr ? path : "");
  return 1;
}

const EasyGradeWorkspace& EasyGradeWorkspaceGet() { return g_work; }

int16_t EasyGradeItemCount() { return 0; }
std::string EasyGradeItemName(int16_t) { return std::string(12, ' '); }
int16_t EasyGradeValueSet(int16_t, int16_t, float) { return 1; }

int16_t EasyGradePointSet(int16_t operation, int16_t, int32_t* number) {
  if (operation == 7 && number != nullptr) g_work.points.push_back(*number);
  return 0;
}

int16_t EasyGradeRuleLineCount() { return 0; }
int16_t EasyGradeRuleLineRun(int16_t) { return 1; }
int16_t EasyGradeMeasuresLoad(int16_t) { return 1; }
int16_t EasyGradeMeasuresStore(int16_t) { return 1; }
int16_t EasyGradeSizesBuild(int16_t) { return 1; }
int16_t EasyGradeWindowsShow(int16_t) { return 0; }
int16_t EasyGradeSizeList() { return 0; }
int16_t EasyGradeApply(int16_t, int16_t, int16_t) { return 0; }
int16_t EasyGradeClose() { return 0; }

}  // namespace easyorder
