// See easy_grade_standin.h.
#include "easyorder/easy_grade_standin.h"

#include <map>
#include <string>

#include "easyorder/easy_grade_buttons.h"
#include "easyorder/easy_grade_state.h"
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
namespace {
// The work saved under a name, kept in memory until rule files are written.
std::map<std::string, EasyGradeState>& Saved() {
  static std::map<std::string, EasyGradeState> saved;
  return saved;
}
}  // namespace

int16_t EasyGradeRuleFileIo(int16_t mode, const char* folder, const char* name) {
  if (mode != kRuleFileRead || folder == nullptr || folder[0] != '\0' || name == nullptr) return 1;
  auto it = Saved().find(name);
  if (it == Saved().end()) return 1;
  // The work comes back; what belongs to the screen stays as it is now.
  EasyGradeState& s = EasyGradeStateGet();
  const int16_t active = s.active, sideWindows = s.sideWindows, layout = s.layout;
  const std::array<float, 4> viewBox = s.savedViewBox;
  s = it->second;
  s.active = active;
  s.sideWindows = sideWindows;
  s.layout = layout;
  s.savedViewBox = viewBox;
  return 0;
}

int16_t EasyGradeWorkSave(const char* name) {
  if (name != nullptr) Saved()[name] = EasyGradeStateGet();
  return 0;
}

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
int16_t EasyGradeRuleSetScreen() { return NotAvailable(); }
int16_t EasyGradeDataFileLoad() { return NotAvailable(); }
int16_t EasyGradeTemplatesFit(int16_t) { return NotAvailable(); }
int16_t EasyGradeTemplatesLayout() { return NotAvailable(); }
int16_t EasyGradeAutoMarkSettings() { return NotAvailable(); }
int16_t EasyGradeRuleList() { return NotAvailable(); }
int16_t EasyGradeRuleFileSave() { return NotAvailable(); }
int16_t EasyGradePointEdit() { return NotAvailable(); }
int16_t EasyGradeSizeSheetRun() { return NotAvailable(); }

}  // namespace easyorder
