// Stand-ins for the parts of easy-order grading not built yet: rule files,
// templates, rule sets and lists, old data files and the measurement sheet. A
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

// The modes of EasyGradeRuleFileIo.
enum EasyGradeRuleFileMode : int16_t {
  kRuleFileRead = 1,
  kRuleFileWrite = 3,
};

// The commands that reach what is not built: each tells the user that it
// is not available yet and answers 1.
int16_t EasyGradeRuleTemplateRun(int16_t n);  // rule templates (group 1)
int16_t EasyGradeInfoTemplateRun(int16_t n);  // information templates (group 1)
int16_t EasyGradeRuleSetScreen();
int16_t EasyGradeDataFileLoad();
int16_t EasyGradeTemplatesFit(int16_t command);  // point-number commands 6 and 11
int16_t EasyGradeTemplatesLayout();
int16_t EasyGradeAutoMarkSettings();
int16_t EasyGradeRuleList();
// The save screen of the rule file (the end screen's save). 1.
int16_t EasyGradeRuleFileSave();
int16_t EasyGradePointEdit();
// The easy-order measurement sheet behind the size list: 1 (cancelled).
int16_t EasyGradeSizeSheetRun();

}  // namespace easyorder
