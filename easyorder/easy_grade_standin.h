// Stand-ins for the parts of easy-order grading not built yet: rule files
// and the rule run, templates, rule sets and lists, old data files, the
// side windows, the run and end screens and the measurement sheet. A
// command that reaches one tells the user that it is not available yet;
// the services the built commands call on the way answer as when there is
// nothing to read or show.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

// Mode 1 reads the rule file at path into the loaded rules. Not available
// yet: the path is kept in the rule set's list of files asked for, nothing
// is read, 1.
int16_t EasyGradeRuleFileWrite(int16_t mode, const char* path);
// Reads (1) or writes (3) the ".eru" file of folder and name: no file can
// be opened yet; a read of a name in the work folder ("" as the folder)
// takes back the work EasyGradeWorkSave kept under that name (0), else 1.
int16_t EasyGradeRuleFileIo(int16_t mode, const char* folder, const char* name);
// Saves the current work as the ".eru" file of that name in the work
// folder: kept in memory for the run, no file written yet. 0.
int16_t EasyGradeWorkSave(const char* name);

// The measurement items: none yet.
int16_t EasyGradeItemCount();
// Item i's 12-character name (blank-padded).
std::string EasyGradeItemName(int16_t item);
// Stores the value of an item for a size. 1 (no item).
int16_t EasyGradeValueSet(int16_t item, int16_t size, float value);

// A size starts: the working point table is the base table again and no
// link is marked; there is no measurement item to load values from. 0.
int16_t EasyGradeMeasuresLoad(int16_t size);
// A size's rule values back into the measurement items: 1 (no item).
int16_t EasyGradeMeasuresStore(int16_t size);
// The copies of a size: 1 (none made).
int16_t EasyGradeSizesBuild(int16_t size);

// The modes of EasyGradeRuleFileIo.
enum EasyGradeRuleFileMode : int16_t {
  kRuleFileRead = 1,
  kRuleFileWrite = 3,
};

// The commands that reach what is not built: each tells the user that it
// is not available yet and answers 1.
int16_t EasyGradeRuleTemplateRun(int16_t n);  // rule templates (group 1)
int16_t EasyGradeInfoTemplateRun(int16_t n);  // information templates (group 1)
int16_t EasyGradeValueTableCommand(int16_t n);
int16_t EasyGradeRuleSetScreen();
int16_t EasyGradeDataFileLoad();
int16_t EasyGradeTemplatesFit(int16_t command);  // point-number commands 6 and 11
int16_t EasyGradeTemplatesLayout();
int16_t EasyGradeAutoMarkSettings();
int16_t EasyGradeRuleRun(int16_t mode);
int16_t EasyGradeRuleList();
int16_t EasyGradePointEdit();
// The easy-order measurement sheet behind the size list: 1 (cancelled).
int16_t EasyGradeSizeSheetRun();
// The end screen: 1, easy-order grading ends at once.
int16_t EasyGradeEndScreen();

}  // namespace easyorder
