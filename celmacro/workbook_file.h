// The workbook file: where it goes and writing the sheet model into it.
//
// The workbook goes to the path the script names (by default "ZORDAL3" in
// the current folder) with the extension ".xlsx".  An existing file is never
// replaced: when the name is taken, the first free one of "name (2).xlsx",
// "name (3).xlsx" ... "name (999).xlsx" beside it is used, and the name is
// taken at once by creating the file empty, so that no other program can
// take it meanwhile.
#pragma once

#include <string>
#include <string_view>

#include "celmacro/messages.h"
#include "celmacro/sheet_model.h"

namespace celmacro {

inline constexpr int kMaxFreeNameTries = 999;

// The workbook path of a name in the script (UTF-8): a name without a
// folder lies in `folder`; a path (with "\" or "/") goes through the
// platform's path conversion, a relative one from `folder`.  Whatever
// extension it has becomes ".xlsx".  "" when the path has no native form.
std::string WorkbookPathOf(const std::string& folder, std::string_view name);

// Takes the workbook's file name (see above) and creates the file empty.
// True with *chosen; false with *error when no name could be taken.
bool WorkbookNameReserve(const std::string& wanted, std::string* chosen, ConversionError* error);

// Writes the sheet into the workbook at `path` (replacing what is there,
// normally the empty file of WorkbookNameReserve).  True when written; false
// with *error, and the file removed, when it could not be.
bool WorkbookWrite(const SheetModel& sheet, const std::string& path, ConversionError* error);

}  // namespace celmacro
