// Shared fixture of the saved-file tests: a fresh work pattern in a
// temporary folder, the pattern-file state reset, and helpers that store
// elements of any kind with known attributes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "files/file_screen.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace filestest {

// The screen side of the pattern-file commands as the tests stand it in: the
// disk error box shown as the shell shows it; nothing else on the screen.
inline files::FileCommandScreen ScreenForTests() {
  files::FileCommandScreen screen;
  screen.diskFullShow = [] {
    platform::ui::MessageBoxShow(0, "No room on the drive", "Disk", platform::ui::MB_OK);
  };
  return screen;
}

class PatternFileTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    files::PatternInfoReset();
    files::PatternArchiveReset();
    files::PatternSaveReset();
    files::SavedFileForm() = 2;
    files::CurrentFileForm() = 2;
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  }

  // Stores an element and returns its number; rec and aux as given.
  static int16_t Store(int16_t kind, const std::vector<float>& rec, const std::vector<int16_t>& aux,
                       const void* bytes = nullptr, size_t byteCount = 0, size_t byteAt = 0) {
    int16_t attrs[store::kAttrCount] = {3, 5, 2, 1, 0, 4};
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::copy(rec.begin(), rec.end(), sc.rec);
    std::copy(aux.begin(), aux.end(), sc.aux);
    if (bytes != nullptr)
      std::memcpy(reinterpret_cast<uint8_t*>(sc.aux) + byteAt, bytes, byteCount);
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0) << kind;
    return n;
  }
  static int16_t StoreRaw(int16_t kind, const std::vector<uint8_t>& rec, int16_t aux0) {
    int16_t attrs[store::kAttrCount] = {3, 5, 2, 1, 0, 4};
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::memcpy(sc.rec, rec.data(), rec.size());
    sc.aux[0] = aux0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0) << kind;
    return n;
  }
  static std::vector<float> Extent(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    EXPECT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    return {sc.extent[0], sc.extent[1], sc.extent[2], sc.extent[3]};
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
};

}  // namespace filestest
