// The grading check sheet sent to the spreadsheet program: a command script
// "ZOR2EXCL.PRM" in the current folder laying the exported rows out as a
// table with one column per size, and the converter started on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "grading/checksheet/check_sheet.h"

namespace grading {

// The script's name.
inline constexpr const char* kCheckSheetScript = "ZOR2EXCL.PRM";

// Which rows go out: the rows of one kind (0 to 3, or 5), or the first
// `listed` rows (4, every kind the value screen lists).
inline constexpr int16_t kExportListed = 4;
inline constexpr int16_t kExportSelectorMax = 5;

// Writes the script and starts the converter. listed: the number of rows
// the value screen lists, which numbers column 1 and bounds the formatting.
// 0 when the converter was started; 1 for a selector outside 0 to 5, or
// when the script cannot be created or closed; otherwise the status of the
// first line that failed (the rest skipped, the script closed, nothing
// started) or the converter start's, when *converterFailed is set.
int16_t CheckSheetExport(int16_t selector, int16_t listed, bool* converterFailed = nullptr);

// CheckSheetExport with the user told when it failed: the converter start
// tells of itself ("celvt1"), a script not written whole gets "ckexp1".
void CheckSheetExportRun(int16_t selector, int16_t listed);

// One value column of an exported sheet: the values' index in each row
// (a size or list position - 1) and its heading (6 characters).
struct SheetExportColumn {
  int index = 0;
  std::string heading;
};
// The script of the given rows (0-based) of a table, column 1 numbering
// the first `listed` rows, and the converter started; answers as
// CheckSheetExport.
int16_t CheckSheetScriptExport(const CheckSheetTable& t, const std::vector<int>& rows, int listed,
                               const std::vector<SheetExportColumn>& columns,
                               bool* converterFailed = nullptr);
// Tells the user of an export's failure (nothing for 0).
void CheckSheetExportTell(int16_t status, bool converterFailed);

}  // namespace grading
