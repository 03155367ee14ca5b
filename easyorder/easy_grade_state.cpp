// The one record of easy-order grading for the whole run of the program.
#include "easyorder/easy_grade_state.h"

#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/points/mark_auto_point.h"
#include "store/values/value_heap.h"

namespace easyorder {

namespace {
// Resets, closes and extends the one shared grading record. A reset either only switches grading
// off, or clears what the rules brought in, with a full reset clearing the points, rule set and
// numbering first. Closing builds on the full reset.
constexpr size_t kRulesMax = 30;
}  // namespace

int16_t EasyGradeReset(int16_t mode) {
  EasyGradeState& s = EasyGradeStateGet();
  if (mode == kResetInactive) {
    s.active = 0;
    s.sideWindows = 0;
    s.markDisplay = 1;
    return 0;
  }
  if (mode == kResetAll) {
    s.active = 1;
    EasyGradePointArgs none;
    EasyGradePointSet(kPointsClear, none);
    s.nextNumber = 1;
    s.step = 1;
    s.ruleSet.rules.clear();
    s.ruleSet.sources.clear();
    s.ruleSet.folders.clear();
    s.baseSize = s.tableSize = s.registrationSize = kDefaultSize;
    s.working.clear();
    s.workingAppended.clear();
    s.pointCheck = 0;
    s.autoNumbering = 1;
    s.savedViewBox = {-9999.9f, 0, 0, 0};
    s.run = EasyGradeRun{};
  }
  // Both modes: the pieces and everything the rules brought in.
  s.pieces.clear();
  // These template lists refer to each other by index, so they are emptied together.
  s.templatePieces.clear();
  s.templateShown.clear();
  s.templatePoints.clear();
  s.templateRanges.clear();
  s.templateElements.clear();
  s.ruleFileNumber = 0;
  // The slots are blanked, not removed, so the list keeps its length and its first line marks the
  // end.
  for (auto& line : s.ruleLines) line.fill('\0');
  s.variables.fill(EasyGradeVariable{});
  s.ruleValues.fill(0.0f);
  s.fileBaseSize = 0;
  s.ruleFileName.clear();
  s.highlighted = 0;
  MarkAutoPointSettingsLoad();
  return 0;
}

int16_t EasyGradeClose() {
  EasyGradeReset(kResetAll);
  EasyGradeWindowsShow(kWindowsHide);
  EasyGradeWindowsShow(kWindowsDestroy);
  store::ValueHeapControl(store::kHeapBaseClear);
  // The full reset above set active to 1, so it has to be cleared last.
  EasyGradeStateGet().active = 0;
  return 0;
}

int16_t EasyGradeRuleAdd(const char* name, const char* source) {
  EasyGradeWorkspace& w = EasyGradeStateGet().ruleSet;
  if (w.rules.size() >= kRulesMax) return 1;
  // The three lists grow together, so one index describes the same rule in each.
  w.rules.emplace_back(name != nullptr ? name : "");
  w.sources.emplace_back(source != nullptr ? source : "");
  w.folders.emplace_back();
  return 0;
}

const EasyGradeWorkspace& EasyGradeWorkspaceGet() { return EasyGradeStateGet().ruleSet; }

}  // namespace easyorder
