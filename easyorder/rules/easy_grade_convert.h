// Easy-grading data of the two older layouts (".egd", versions 5 and 6)
// converted into the loaded rules, and the renumbering of point names in
// rule lines: the targets of condition rules get auxiliary names of their
// own, and the auxiliary names of lines appended from another file get new
// numbers so that two files never share one.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "easyorder/rules/easy_grade_rule_file.h"

namespace easyorder {

// What one ".egd" file holds (the limits of its version applied).
struct EgdContent {
  int16_t version = 0;
  char title[12] = {};
  std::vector<std::string> pieceNames;  // 40 bytes each at most
  std::vector<std::string> lines;       // as stored, blank-padded
  std::vector<int16_t> pointCounts;     // per piece: its geometry records
  EasyGradeBox viewBox;
  std::vector<EasyGradeBox> pieceBoxes;
  std::vector<RuleFileElement> elements;  // pieces in order
  std::vector<geometry::PointF> points;
  std::vector<std::array<uint8_t, 6>> records;
  std::vector<int16_t> numbers;        // the point-number list
  std::vector<std::string> itemNames;  // 15 g, 12 bytes each
  int16_t sizeShort = 0;               // v5 the offset of the current size, v6 its number
  std::vector<int16_t> sizes;
  std::vector<std::vector<float>> values;  // per item, S values
  std::vector<std::array<float, 2>> pairs;
};

// Parses the bytes of an ".egd" file: "" sound, else why it is refused
// (versions other than 5 and 6 are refused).
std::string EgdParse(const std::vector<uint8_t>& bytes, EgdContent* content);

// The rule lines of a data file made ready: trailing blanks and NULs cut
// (not a blank behind a double-byte lead byte), "&" continued by the next
// line (which is emptied), empty lines given one blank.
std::vector<std::string> EgdLinesJoin(const std::vector<std::string>& stored);

// Renames the targets of condition rules (ill(, onl(, eln(, dir() to
// p9001, p9002, ... in this line and every later one. 0; 1 when a line
// would grow past 128 characters or a name past p9999 (lines unchanged).
int16_t EasyGradeConditionPointsRenameLines(std::vector<std::string>& lines);
// The same on the loaded rule lines. 0, or 1 refused as above (told).
int16_t EasyGradeConditionPointsRename();

// Gives the auxiliary names (p or P, 9 and three digits) of the lines new
// numbers 9000 + ++*counter, one per name whatever its case. 0; 1 when a
// number would pass 9999 (lines and counter unchanged).
int16_t EasyGradePointNamesRenumberLines(std::vector<std::string>& lines, int16_t* counter);
// The same on the loaded rule lines from `firstLine` (0-based) on, with a
// counter that starts at 0. 0 or 1.
int16_t EasyGradePointNamesRenumber(int firstLine);

// Adds a parsed data file to the loaded rules (mode 1 with its rule lines,
// 2 without), with the current size `current` for a version 5 file's
// sizes. 0; 1 when the loaded tables cannot take it (nothing added).
inline constexpr int16_t kEgdWithLines = 1, kEgdWithoutLines = 2;
// `counts`, when given, takes what was added.
int16_t EgdContentAdd(const EgdContent& content, int16_t mode, int16_t* current,
                      RuleFileCounts* counts = nullptr);

// Reads folder\name.egd into the loaded rules. 0; 1 when it cannot be
// opened or is refused (told).
int16_t EasyGradeEgdRead(int16_t mode, const char* folder, const char* name);
// The conversion command (easy-order group 2 item 4). 0.
int16_t EasyGradeConvertCommand();

// Reads an ".eru" or ".egd" file through the readers above into the loaded
// rules: "" done (`counts` then says what was added), else why not.
std::string EasyGradeRuleDataLoad(const std::string& nativePath, RuleFileCounts& counts);

}  // namespace easyorder
