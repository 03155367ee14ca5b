// Stand-in for the easy-order grading workspace, held here until easy-order
// grading is built. It keeps the rule list and the sizes and values the
// easy-order link hands it, so that the link can read and check its blocks,
// but it has no measurement items, reads no rule file and holds no rule
// line: nothing is ever graded, and the link tells the user so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace easyorder {

// -1 marks the workspace inactive (start-up); 0 clears it; 1 clears it but
// keeps the rule list. 0.
int16_t EasyGradeReset(int16_t mode);

// The rule list: a rule's name and the list file it came from (25 bytes at
// most; "" for a rule named alone). 0, or 1 when the list is full (30).
int16_t EasyGradeRuleAdd(const char* name, const char* source);
// Mode 1 reads the rule file at path into the rule editor. Not available
// yet: the path is kept, nothing is read, 1.
int16_t EasyGradeRuleFileWrite(int16_t mode, const char* path);

// What the workspace was handed (tests).
struct EasyGradeWorkspace {
  std::vector<std::string> rules, sources, ruleFiles;
  std::vector<int32_t> points;  // the two grading-point numbers of each point, in turn
};
const EasyGradeWorkspace& EasyGradeWorkspaceGet();

// The measurement items: none yet.
int16_t EasyGradeItemCount();
// Item i's 12-character name (blank-padded).
std::string EasyGradeItemName(int16_t item);
// Stores the value of an item for a size. 1 (no item).
int16_t EasyGradeValueSet(int16_t item, int16_t size, float value);

// Operation 1 registers the element (work file 1) as a grading point (0);
// 7 records a grading-point number (0); 6 translates a number through the
// point table (kept as it is: there is no table yet; 0).
int16_t EasyGradePointSet(int16_t operation, int16_t element, int32_t* number);

// The lines of the rule editor: none.
int16_t EasyGradeRuleLineCount();
// Runs one rule line: 1 (no rule line exists).
int16_t EasyGradeRuleLineRun(int16_t line);
// A size's measurement values into and out of the rule values: 1.
int16_t EasyGradeMeasuresLoad(int16_t size);
int16_t EasyGradeMeasuresStore(int16_t size);
// The copies of a size: 1 (none made).
int16_t EasyGradeSizesBuild(int16_t size);

// The side windows, the size list screen, the moved points and the end of
// easy-order grading: nothing to show yet. 0.
int16_t EasyGradeWindowsShow(int16_t mode);
int16_t EasyGradeSizeList();
int16_t EasyGradeApply(int16_t a, int16_t b, int16_t c);
int16_t EasyGradeClose();

}  // namespace easyorder
