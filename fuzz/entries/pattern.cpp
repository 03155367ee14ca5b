// A saved pattern (".pan") opened as the file commands open it: the
// information block read for the detail form, then the whole file loaded in
// place of the work pattern (elements, older versions converted, the
// attached archive unpacked into the data folder).
#include <cmath>

#include "files/file_ops.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "store/files/work_file.h"

namespace {

void Start() {
  fuzz::StoreStart();
  files::PatternInfoReset();
  files::PatternArchiveReset();
  files::PatternSaveReset();
  files::SavedFileForm() = files::kFormSingle;
  files::CurrentFileForm() = files::kFormSingle;
}

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("hostile.pan"), data, size);
  fuzz::BoxesAnswer();
  const char* folder = fuzz::RunFolder().c_str();
  files::PatternInfoState& info = files::PatternInfo();
  files::PatternInfoAccess(files::kInfoReadAll, folder, "hostile", &info.shared);
  if (files::PatternFileLoad(files::kPatternLoadReplace, folder, "hostile") == 0) {
    const float* box = store::DrawingExtent(1);
    for (int i = 0; i < 4; ++i)
      if (!std::isfinite(box[i])) fuzz::Broken("pattern", "a loaded drawing's box is not finite");
  }
  fuzz::WorkFileFresh();
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("pattern", Start, One);
