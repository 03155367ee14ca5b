// The grading check sheet sent to the spreadsheet program: a command script
// "ZOR2EXCL.PRM" in the current folder laying the exported rows out as a
// table with one column per size, and the converter started on it.
#pragma once

#include <cstdint>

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

}  // namespace grading
