// A check sheet (".chk"), loaded into the grading check sheet as its load
// command does, first tested as the file list tests it.
#include <string>

#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "grading/checksheet/check_sheet.h"

namespace {

using namespace grading;

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::DataFolder() + "/hostile.chk", data, size);
  fuzz::BoxesAnswer();
  const std::string dataFolder = fuzz::DataFolder();
  const char* folder = dataFolder.c_str();
  CheckSheetFileIo(kSheetTest, kSheetCheck, folder, "hostile", kGradingSheet);
  if (CheckSheetFileIo(kSheetRead, kSheetCheck, folder, "hostile", kGradingSheet) == 0) {
    const CheckSheetTable& t = CheckSheet(kGradingSheet);
    if (t.itemCount < 0 || t.itemCount > kCheckItemsMax || t.sizeCount < 0 ||
        t.sizeCount > kCheckSizesMax)
      fuzz::Broken("check_sheet", "counts beyond the table");
  }
  CheckSheetClear(kGradingSheet);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("check_sheet", Start, One);
