// The texts celmacro shows: its window's caption and labels and its message
// boxes, in English.
#pragma once

#include <string>

namespace celmacro {

// The title of every message box.
inline constexpr const char* kProgramTitle = "CELMACRO";
// `Form1`: caption and the labels `LBL_WORKBOOK`, `LBL_WORKSHEET`.
inline constexpr const char* kFormCaption = "ZOR->EXCEL CONVERT";
inline constexpr const char* kLabelWorkbook = "WORK BOOK :";
inline constexpr const char* kLabelWorksheet = "WORK SHEET :";

enum class MessageId {
  DataNotCorrect,  // a script line without "=": reading stops there
  NoOpener,        // the workbook is written but nothing opens it (%s: its path)
};
const char* MessageText(MessageId id);

// An error: a number and what it means.  File errors take the numbers the
// earlier program reported them with (53 file not found, 76 path not
// found, 70 permission denied, 61 disk full, 75 any other access error);
// errors of the workbook writer keep the writer's own number.
struct ConversionError {
  int number = 0;
  std::string description;
};
// The error of a file operation that failed with errno `errnum`; the path
// is named in the description.
ConversionError FileErrorOf(int errnum, const std::string& path);

// An error before the workbook was started (the script cannot be read):
// "53 File not found: ...".
std::string ErrorBeforeStartText(const ConversionError& error);
// An error starting or writing the workbook: "3 - Error creating ...".
std::string StartErrorText(const ConversionError& error);

}  // namespace celmacro
