// The spreadsheet command script: a text file of CR LF lines, each a cell
// reference or range, "=", a cell value and KEY=value formatting fields,
// that the converter (celvert, then celmacro) turns into a workbook. Every
// exporter writes its script through these writers: open with mode 1, the
// lines, close with mode -1, and start the converter only when every write
// succeeded.
//
// Every writer answers 0 when its line was written and 1 when it was refused
// (reference out of range, a code outside its words, a value too long for a
// line) or the write failed. Lines are built in a bounded buffer: a cell
// text is cut to what a line holds (never inside a double-byte character);
// a font name or picture path that does not fit is refused, since a cut one
// would name another font or file.
#pragma once

#include <cstdint>
#include <string>

namespace files {

// The longest line before its CR LF.
inline constexpr size_t kScriptLineMax = 259;
// Columns 1..256 (A..IV) and rows 1..512.
inline constexpr int16_t kScriptColumnMax = 256;
inline constexpr int16_t kScriptRowMax = 512;

// Mode 1 creates the script empty (an old one is deleted), mode 0 opens it
// to append, mode -1 closes it. A file that cannot be opened shows
// "vopcls1" titled "FILE OPEN". 0 or 1.
int16_t ScriptFileOpen(int16_t mode, const char* path);
// length bytes of text (0: up to its zero), then CR LF when crlf != 0. A
// failed write shows the first line of "celvt2" titled "ecstring".
int16_t ScriptLineWrite(const char* text, int32_t length, int16_t crlf);

// "A1".."IV512"; 1 (out empty) outside the ranges.
int16_t ScriptCellRef(int16_t column, int16_t row, std::string* out);
int16_t ScriptCellPrefix(int16_t column, int16_t row, std::string* out);
int16_t ScriptRangePrefix(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          std::string* out);

int16_t ScriptWorkbook(const char* file);
// Options with values outside their conditions (pass -1) are left out.
int16_t ScriptWorksheet(const char* name, int16_t orient, int16_t pzoom, int16_t fpwide,
                        int16_t fptall);

// The first length bytes of text (0: all), never splitting a double-byte
// character; quoted when they hold a comma. A double quote becomes a single
// quote, since a quoted field cannot hold one and would end early.
int16_t ScriptCellText(int16_t column, int16_t row, const char* text, int32_t length);
int16_t ScriptCellReal(int16_t column, int16_t row, float value, const char* format);
int16_t ScriptCellInt(int16_t column, int16_t row, int16_t value);
int16_t ScriptRangeReals(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         const float* values, const char* format);
int16_t ScriptRangeInts(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                        const int16_t* values);

int16_t ScriptColumnWidth(int16_t column, float width);
int16_t ScriptColumnPointWidth(int16_t column, float width);
// 1 LEFT, 2 CENTER, 3 RIGHT.
int16_t ScriptEchalign(int16_t column, int16_t code);
int16_t ScriptRowHeight(int16_t row, float height);
int16_t ScriptHAlign(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t code);
// 1 TOP, 2 CENTER, 3 BOTTOM.
int16_t ScriptVAlign(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t code);
int16_t ScriptFontSize(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                       int16_t points);
int16_t ScriptFont(int16_t column1, int16_t row1, int16_t column2, int16_t row2, const char* name);
// Each of bold, italic, underline written only when 0 or 1.
int16_t ScriptFontStyle(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t bold,
                        int16_t italic, int16_t underline);
int16_t ScriptWrapText(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t flag);
int16_t ScriptFitText(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t flag);
// Style written only for 1..7, weight only for 1..4.
int16_t ScriptBorderAll(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t style,
                        int16_t weight);
int16_t ScriptBorderEdge(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t style, int16_t weight, const char* styleKey,
                         const char* weightKey);
int16_t ScriptFontColor(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                        int16_t colour);
int16_t ScriptFillPattern(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          int16_t pattern);
int16_t ScriptPatternRgb(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t colour);
int16_t ScriptNumberFormat(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                           int16_t integerDigits, int16_t decimals);
int16_t ScriptPictureFit(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         const char* path);
int16_t ScriptPicture(int16_t column, int16_t row, const char* path, float horizontal,
                      float vertical);
int16_t ScriptSelect(int16_t column1, int16_t row1, int16_t column2, int16_t row2);

// One line a row (top, bottom) or a column (left, right) of the block.
int16_t ScriptBorderTop(int16_t column1, int16_t row1, int16_t column2, int16_t row2, int16_t style,
                        int16_t weight);
int16_t ScriptBorderBottom(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                           int16_t style, int16_t weight);
int16_t ScriptBorderLeft(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                         int16_t style, int16_t weight);
int16_t ScriptBorderRight(int16_t column1, int16_t row1, int16_t column2, int16_t row2,
                          int16_t style, int16_t weight);

// The converter program beside this one.
inline constexpr const char* kSheetConverterFile = "celvert";
// Starts the converter on the script (a name in the current folder) with
// the arguments "/IPRO=1" and "/PRF=" and the path, from an argument vector
// in the current folder, and does not wait. A converter that cannot be
// started shows the first line of "celvt1" titled "CELVERT.EXE"; 1.
int16_t SheetConverterStart(const char* scriptPath);

// Closes an open script (tests).
void ScriptReset();

}  // namespace files
