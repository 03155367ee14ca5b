// The rule list: a rule file chosen from the list, read, its templates
// printed into the pattern (elements, frames, names and numbered points,
// each template a group) and its rule lines and items written to a text
// file beside it (".lst", CR LF lines) that opens in the desktop's viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "easyorder/rules/easy_grade_rule_file.h"

namespace easyorder {

// The text of a rule list: the first heading, "%4d: %s" per rule line, the
// second heading, one line per item (number, name, tag, pitch base and
// step), "<<END>>"; every line ended by CR LF.
std::string RuleListText(const std::vector<std::string>& lines,
                         const std::vector<RuleFileItem>& items);
// The templates printed into the pattern from a point the user gives. 0;
// 1 without templates or without the point.
int16_t EasyGradeTemplatesPrint();
// The rule list command (easy-order group 11): 9 when the user declines
// clearing the rule lines, else 1 (the command then clears the work).
int16_t EasyGradeRuleListShow();

}  // namespace easyorder
