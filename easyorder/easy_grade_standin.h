// Stand-ins for the parts of easy-order grading not built yet: templates,
// rule sets and lists, and the measurement sheet. A
// command that reaches one tells the user that it is not available yet;
// the services the built commands call on the way answer as when there is
// nothing to read or show.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

// The commands that reach what is not built: each tells the user that it
// is not available yet and answers 1.
int16_t EasyGradeRuleTemplateRun(int16_t n);  // rule templates (group 1)
int16_t EasyGradeInfoTemplateRun(int16_t n);  // information templates (group 1)
int16_t EasyGradePointEdit();
// The easy-order measurement sheet behind the size list: 1 (cancelled).
int16_t EasyGradeSizeSheetRun();

}  // namespace easyorder
