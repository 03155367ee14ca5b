// A spreadsheet script of the converter ("VBAPARAM.TMP" in the work
// folder), converted into a workbook as the converter program does.
#include <algorithm>
#include <filesystem>
#include <string>

#include "celmacro/conversion.h"
#include "fuzz/fuzz_entry.h"

namespace {

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath(celmacro::kScriptName), data, size);
  celmacro::ConversionView view;
  view.workbookShow = [](const std::string&) {};
  view.worksheetShow = [](const std::string&) {};
  view.messageShow = [](const std::string&) {};
  const celmacro::ConversionResult r = celmacro::ConversionRun(fuzz::RunFolder(), view);
  if (r.linesAccepted < 0 ||
      r.linesAccepted > std::count(data, data + size, static_cast<uint8_t>('\n')) + 1)
    fuzz::Broken("celmacro", "more lines accepted than the script holds");
  std::error_code error;
  if (!r.workbookPath.empty()) std::filesystem::remove(r.workbookPath, error);
  std::filesystem::remove(fuzz::RunPath(celmacro::kScriptName), error);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("celmacro", nullptr, One);
