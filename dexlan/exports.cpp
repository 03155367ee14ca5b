// The library's exports: each form export creates its form, applies the
// preset, shows it modally and releases it.
#include "dexlan/dexlan.h"

#include <cstring>
#include <string>
#include <vector>

#include "dexlan/form_dxf_imp_setting.h"
#include "dexlan/form_dxf_import.h"

namespace dexlan {
namespace {

// The longest folder text taken from the caller.
constexpr size_t kFolderLimit = 4096;

// TBoxTest: the corners (0, 0), (0, 10), (10, 10), (10, 0) of a box.
struct TBoxTest {
  std::vector<float> box{0, 0, 0, 10, 10, 10, 10, 0};
};

}  // namespace
}  // namespace dexlan

extern "C" {

int32_t DXFImpDlg(const char* folder) {
  dexlan::TfmDXFImport form(folder == nullptr
                                ? std::string()
                                : std::string(folder, strnlen(folder, dexlan::kFolderLimit)));
  return form.ShowModal() == platform::ui::kModalOk ? 0 : 1;
}

int32_t DXFImpSetting(int32_t tab) {
  dexlan::TfmDXFImpSet form;
  // 0 is the DXF variant's code in the settings file, so it opens that tab.
  const int tabs[] = {dexlan::kTabDxf, dexlan::kTabTiip, dexlan::kTabAama};
  if (tab >= 0 && tab <= 2) {
    form.TabIndexSet(tabs[tab]);
    form.TabShow();
  }
  return form.ShowModal() == platform::ui::kModalOk ? 0 : 1;
}

void* BoxTestStart() { return new dexlan::TBoxTest; }

float* BoxTestGet(void* box) {
  return box == nullptr ? nullptr : static_cast<dexlan::TBoxTest*>(box)->box.data();
}

int32_t BoxTestEnd(void* box) {
  delete static_cast<dexlan::TBoxTest*>(box);
  return 0;
}

}  // extern "C"
