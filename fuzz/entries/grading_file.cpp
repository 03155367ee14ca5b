// A grading file (".grn"), read as the grading command reads one: the
// check sheet, the groups and the box, then every element and mark entry of
// every group as the placing and the preview read them.
#include "formula/block_file_cache.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/files/grading_file.h"
#include "store/elements/element_ops.h"

namespace {

using namespace grading;

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::DataFolder() + "/hostile.grn", data, size);
  fuzz::BoxesAnswer();
  CheckSheetClear(kGradingSheet);
  GradingFileSet w;
  if (GradingFileIo(w, kGradingFileRead, fuzz::DataFolder().c_str(), "hostile") != 0) return 0;
  if (w.groupCount < 0 || w.groupCount > kGradingGroupsMax)
    fuzz::Broken("grading_file", "a group count beyond the groups");
  GradingFileReader reader{w.path};
  if (GradingFileElementRead(reader, kEntryReaderOpen, nullptr, nullptr, nullptr) != 0) return 0;
  store::ElementScratchBuffers b;
  for (int g = 0; g < w.groupCount; ++g) {
    for (const int16_t part : {kEntryElement, kEntryMark}) {
      formula::BlockFilePos at = part == kEntryElement ? w.groups[g].elements : w.groups[g].marks;
      const int count = part == kEntryElement ? w.groups[g].elementCount : w.groups[g].markCount;
      for (int e = 0; e < count; ++e) {
        int16_t kind = 0;
        if (GradingFileElementRead(reader, part, &at, &kind, &b) == kEntryDamaged) break;
      }
    }
  }
  GradingFileElementRead(reader, kEntryReaderClose, nullptr, nullptr, nullptr);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("grading_file", Start, One);
