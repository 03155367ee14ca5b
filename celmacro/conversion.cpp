// Reading the script, processing its lines and writing the workbook.
#include "celmacro/conversion.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "celmacro/messages.h"
#include "celmacro/script_line.h"
#include "celmacro/sheet_options.h"
#include "celmacro/workbook_file.h"
#include "platform/encoding.h"

namespace celmacro {

namespace {

// Lines of a file, each at most kMaxLineBytes long; a longer one is read
// only as far as it is judged.
class LineReader {
 public:
  explicit LineReader(std::FILE* file) : file_(file) {}

  enum class Result {
    Line,     // *line holds the next line without its line end
    TooLong,  // the line does not fit
    End,      // no more lines
  };
  // Gathers the line piece by piece: when the buffer runs out before a newline, the loop refills
  // it and appends the rest, so a line may span two fills. After TooLong the position still stands
  // inside the long line, so the caller must stop reading there.
  Result Next(std::string* line) {
    line->clear();
    bool any = false;
    for (;;) {
      if (at_ == size_) {
        size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
        at_ = 0;
        if (size_ == 0) break;
      }
      // Tells an empty line, which is returned as a Line, from the end of the file. A last line
      // without a newline is returned too.
      any = true;
      const char* start = buffer_.data() + at_;
      const auto* newline = static_cast<const char*>(std::memchr(start, '\n', size_ - at_));
      const size_t n = newline != nullptr ? static_cast<size_t>(newline - start) : size_ - at_;
      // Checked before the append, so the string never outgrows the limit by more than the one
      // byte left for a CR.
      if (line->size() + n > kMaxLineBytes + 1) return Result::TooLong;  // + its CR
      line->append(start, n);
      at_ += n;
      if (newline != nullptr) {
        ++at_;
        break;
      }
    }
    if (!any) return Result::End;
    if (!line->empty() && line->back() == '\r') line->pop_back();
    // A line one byte over the limit passes the check above; if that byte was no CR, it is refused
    // here.
    if (line->size() > kMaxLineBytes) return Result::TooLong;
    return Result::Line;
  }

 private:
  std::FILE* file_;
  std::vector<char> buffer_ = std::vector<char>(65536);
  size_t size_ = 0;
  size_t at_ = 0;
};

}  // namespace

// The path is built from folder_, as the parameter has been moved from; folder_ must therefore
// stay declared before workbookPath_.
ScriptApplier::ScriptApplier(std::string folder, const ConversionView& view)
    : folder_(std::move(folder)),
      view_(view),
      workbookPath_(WorkbookPathOf(folder_, kDefaultWorkbookName)) {
  sheet_.name = kDefaultSheetName;
}

// False only when the line cannot be split. An unknown key, a bad range or a refused option still
// counts as accepted.
bool ScriptApplier::LineApply(std::string_view text) {
  ScriptLine line;
  if (!ScriptLineSplit(text, &line)) return false;
  if (EqualsNoCase(line.key, "WORKSHEET")) {
    for (const ScriptOption& o : line.options)
      if (!SheetOptionApply(sheet_, o)) return true;
    if (line.content.empty() || !SheetNameValid(line.content)) return true;
    sheet_.name = line.content;
    view_.worksheetShow(sheet_.name);
  } else if (EqualsNoCase(line.key, "WORKBOOK")) {
    if (!line.content.empty()) {
      const std::string path = WorkbookPathOf(folder_, line.content);
      if (!path.empty()) workbookPath_ = path;
    }
    view_.workbookShow(workbookPath_);
  } else if (KeyIsCellReference(line.key)) {
    CellRange range;
    if (!CellRangeParse(line.key, &range)) return true;
    for (const ScriptOption& o : line.options)
      if (!CellOptionApply(sheet_, range, o, pictures_)) return true;
    if (!line.content.empty()) sheet_.ContentSet(range, line.content);
  }
  return true;
}

ConversionResult ConversionRun(const std::string& folder, const ConversionView& view) {
  ConversionResult result;
  ScriptApplier applier(folder, view);

  const std::string scriptPath = folder + "/" + kScriptName;
  std::FILE* file = std::fopen(scriptPath.c_str(), "rb");
  if (file == nullptr) {
    view.messageShow(ErrorBeforeStartText(FileErrorOf(errno, scriptPath)));
    return result;
  }
  view.workbookShow(applier.WorkbookPath());
  view.worksheetShow(applier.Sheet().name);

  LineReader reader(file);
  std::string raw, line;
  bool rejected = false;
  for (;;) {
    const LineReader::Result r = reader.Next(&raw);
    if (r == LineReader::Result::End) break;
    // A line holding a NUL byte is rejected before it is converted.
    bool accepted = r == LineReader::Result::Line && raw.find('\0') == std::string::npos;
    if (accepted) {
      platform::Cp932ToUtf8(raw, &line);
      accepted = applier.LineApply(line);
    }
    if (!accepted) {
      view.messageShow(MessageText(MessageId::DataNotCorrect));
      // Reading stops here, yet the workbook is still written below from the lines accepted so
      // far.
      rejected = true;
      break;
    }
    ++result.linesAccepted;
  }
  std::fclose(file);

  ConversionError error;
  std::string written;
  // The write runs only once a name is reserved, and goes to that name, which may differ from the
  // one asked for.
  if (!WorkbookNameReserve(applier.WorkbookPath(), &written, &error) ||
      !WorkbookWrite(applier.Sheet(), written, &error)) {
    view.messageShow(StartErrorText(error));
    result.outcome = ConversionOutcome::WriteFailed;
    return result;
  }
  result.workbookPath = written;
  if (written != applier.WorkbookPath()) view.workbookShow(written);
  if (rejected) {
    result.outcome = ConversionOutcome::LineRejected;
    return result;
  }
  // The script is removed only after every line was accepted and the workbook written; the earlier
  // returns leave it in place.
  std::remove(scriptPath.c_str());
  result.outcome = ConversionOutcome::Done;
  return result;
}

}  // namespace celmacro
