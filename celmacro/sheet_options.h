// The page and cell formatting options of the script: the options after the
// content of a WORKSHEET line set up the printed page, those after the
// content of a cell line format the cells the key names.
//
// Each option is a name and a value; names and keyword values are compared
// without regard to case, and a name not known here is ignored.  An option
// whose value cannot be used (a number that is not one, a colour outside the
// palette, a picture that cannot be read, a range too big for the sheet)
// refuses: the rest of its line, the content included, is then left out,
// while the options before it stay applied.  docs/celmacro.md has the tables
// by which the codes become workbook formats.
#pragma once

#include <string>

#include "celmacro/picture_folder.h"
#include "celmacro/script_line.h"
#include "celmacro/sheet_model.h"

namespace celmacro {

// Border weight codes: 1 hairline, 3 medium, 4 thick, any other thin.
BorderWeight BorderWeightOfCode(int code);
// Border line codes: 2 dotted, 3 dashed, 4 dash-dot, 5 dash-dot-dot,
// 6 double, 7 slanted dash-dot, any other continuous.
BorderLine BorderLineOfCode(int code);
// Fill pattern codes 0 to 18 (docs/celmacro.md); any other is automatic.
FillPattern FillPatternOfCode(int code);

// True for a number format the workbook can hold: at most 127 bytes, no
// control character, quotes and brackets closed, at most four sections.
bool NumberFormatValid(std::string_view format);

// One option of a WORKSHEET line.  False when its value is refused.
bool SheetOptionApply(SheetModel& sheet, const ScriptOption& option);

// One option of a cell line, acting on `range`.  False when it is refused.
bool CellOptionApply(SheetModel& sheet, const CellRange& range, const ScriptOption& option,
                     PictureFolder& pictures);

}  // namespace celmacro
