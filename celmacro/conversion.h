// The conversion: reads the script "VBAPARAM.TMP" of the current folder line
// by line into the sheet model and writes the workbook.
//
// Lines are CP932 text (one per LF or CR LF) and are turned into UTF-8 as
// they are read.  A line without "=" (an empty one too), a line longer than
// kMaxLineBytes and a line holding a NUL byte are not correct: the message
// says so, the reading stops there, and the lines before it still make the
// workbook.  An option or content that cannot be used abandons the rest of
// its line only, without a message.  The script is deleted only when every
// line was accepted and the workbook was written, so a script that needs
// looking at is still there.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "celmacro/picture_folder.h"
#include "celmacro/sheet_model.h"

namespace celmacro {

inline constexpr const char* kScriptName = "VBAPARAM.TMP";
// The workbook name until a WORKBOOK line gives one (".xlsx" replaces the
// extension when it is written).
inline constexpr const char* kDefaultWorkbookName = "ZORDAL3.XLS";
inline constexpr const char* kDefaultSheetName = "ZOR";
inline constexpr size_t kMaxLineBytes = 65536;

// Where the conversion shows what it does: `Form1` in the program.
struct ConversionView {
  std::function<void(const std::string& utf8)> workbookShow;   // `TXT_WORKBOOK`
  std::function<void(const std::string& utf8)> worksheetShow;  // `TXT_WORKSHEET`
  std::function<void(const std::string& utf8)> messageShow;    // a box with an OK button
};

// The lines of one script applied in order to a sheet: what the conversion
// does with each line it reads.
class ScriptApplier {
 public:
  // `folder` is where workbook names without a folder lie.
  ScriptApplier(std::string folder, const ConversionView& view);
  // Applies one line (UTF-8, without its line end).  False when the line is
  // not correct (it holds no "="); a line whose option or content cannot be
  // used is still accepted, with the rest of it left out.
  bool LineApply(std::string_view line);
  SheetModel& Sheet() { return sheet_; }
  // The workbook path the lines have named so far (with ".xlsx").
  const std::string& WorkbookPath() const { return workbookPath_; }

 private:
  std::string folder_;
  const ConversionView& view_;
  SheetModel sheet_;
  PictureFolder pictures_;
  std::string workbookPath_;
};

enum class ConversionOutcome {
  Done,              // every line accepted, the workbook written, the script deleted
  LineRejected,      // the workbook written from the lines before the bad one
  ScriptUnreadable,  // nothing done
  WriteFailed,       // the workbook could not be written
};

struct ConversionResult {
  ConversionOutcome outcome = ConversionOutcome::ScriptUnreadable;
  std::string workbookPath;  // the file written; empty when none
  int linesAccepted = 0;
};

// Converts the script in `folder` (a native path; workbook names without a
// folder lie there too).
ConversionResult ConversionRun(const std::string& folder, const ConversionView& view);

}  // namespace celmacro
