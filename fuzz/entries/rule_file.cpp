// An easy-order rule file (".eru"), added to the loaded rules as the rule
// list loads one, the rules started afresh before each file.
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "grading/checksheet/check_sheet.h"
#include "store/values/value_heap.h"

namespace {

using namespace easyorder;

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::DataFolder() + "/hostile.eru", data, size);
  fuzz::BoxesAnswer();
  EasyGradeReset(kResetKeepWork);
  store::ValueHeapControl(store::kHeapBaseClear);
  grading::CheckSheetClear(grading::kEasyOrderSheet);
  EasyGradeRuleFileIo(kRuleFileRead, fuzz::DataFolder().c_str(), "hostile");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("rule_file", fuzz::EasyOrderStart, One);
