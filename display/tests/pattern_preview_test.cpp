// Small drawings of saved patterns: fitted to what the file holds, labelled,
// and leaving the views and the second work file as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/pattern_preview.h"
#include "display/segment_batch.h"
#include "display/tests/display_test_support.h"
#include "display/view.h"
#include "files/device_settings.h"
#include "files/file_index.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/save_dispatch.h"
#include "files/tests/device_folder_support.h"
#include "store/drawing_attributes.h"
#include "store/element_ops.h"
#include "store/work_file.h"

namespace {

namespace fs = std::filesystem;
using namespace display;

class PatternPreviewTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
    // The pen cached by an earlier test belongs to a window gone since.
    RubberPenSelect(-1, 0, 0);
    list_ = folder_ + "/list";
    fs::create_directories(list_);
    fs::create_directories(folder_ + "/data");
    filestest::DeviceFolderPoint(files::kSystemFolder, folder_ + "/data");
    files::PatternInfoReset();
    files::SavedFileForm() = 2;
    files::CurrentFileForm() = 2;
  }
  void TearDown() override {
    PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr);
    files::FileIndexAccess(-1, nullptr, nullptr);
    files::DeviceSettingsReset();
    DrawingTest::TearDown();
  }

  // Saves the drawing as lines of size 43 from (x, y) to (x + 100, y + 50),
  // one per point, with the extent the file's header is to hold.
  void Save(const std::string& name, const std::vector<std::pair<float, float>>& starts,
            const float extent[4]) {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers& sc = store::ElementScratch();
    for (const auto& [x, y] : starts) {
      std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
      sc.rec[0] = x;
      sc.rec[1] = y;
      sc.rec[2] = x + 100;
      sc.rec[3] = y + 50;
      int16_t n = 0;
      ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    }
    std::memcpy(store::DrawingExtent(1), extent, 4 * sizeof(float));
    // Saved showing the size the lines are in.
    store::DrawAttrsCurrent().size = 43;
    ASSERT_EQ(files::PatternFileSave(list_.c_str(), name.c_str()), 0);
    files::PatternInfoAccess(files::kInfoWrite, list_.c_str(), name.c_str(), nullptr);
  }
  int32_t List() {
    files::FileIndexAccess(0, nullptr, nullptr);
    int32_t count = 0;
    files::FileListFilter(files::kFilterAll, list_.c_str(), ".pan", &count);
    return count;
  }

  std::string list_;
};

TEST_F(PatternPreviewTest, AnImplausibleStoredExtentGivesWayToTheLinesOfTheFile) {
  const float wide[4] = {-1e6f, -1e6f, 1e6f, 1e6f};
  Save("wide", {{100, 100}, {300, 200}}, wide);
  ASSERT_EQ(List(), 1);
  const ViewTable before = ViewTableCurrent();

  char label[17] = {}, extension[5] = {};
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenKeep, 1, 1, list_.c_str(), 100, 100, 500, 300, label, 16,
                               extension),
            0);
  EXPECT_STREQ(label, "wide");
  EXPECT_STREQ(extension, ".pan");
  float box[4] = {}, scale = 0;
  ASSERT_EQ(ViewBoxAccess(kBoxRead, 1, box, &scale), 0);
  // The lines run from (100, 100) to (400, 250): the view holds them with a
  // margin, nowhere near the million the header claims.
  EXPECT_LE(box[0], 100.0f);
  EXPECT_GE(box[2], 400.0f);
  EXPECT_LT(box[2] - box[0], 1000.0f);
  EXPECT_TRUE(store::WorkFileIsOpen(2));

  ASSERT_EQ(PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr), 0);
  EXPECT_FALSE(store::WorkFileIsOpen(2));
  const ViewTable& after = ViewTableCurrent();
  EXPECT_EQ(after.viewCount, before.viewCount);
  EXPECT_EQ(after.world[1].xmax, before.world[1].xmax);
  EXPECT_EQ(after.rect[1].right, before.rect[1].right);
}

TEST_F(PatternPreviewTest, AStoredExtentIsUsedAsItStands) {
  const float stored[4] = {0, 0, 2000, 1000};
  Save("plain", {{100, 100}}, stored);
  ASSERT_EQ(List(), 1);
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenKeep, 1, 1, list_.c_str(), 100, 100, 500, 300, nullptr,
                               0, nullptr),
            0);
  float box[4] = {}, scale = 0;
  ASSERT_EQ(ViewBoxAccess(kBoxRead, 1, box, &scale), 0);
  EXPECT_LE(box[0], 0.0f);
  EXPECT_GE(box[2], 2000.0f);
}

TEST_F(PatternPreviewTest, ACellLabelCutsALongNameAndTheCellFileIsClosedAgain) {
  const float extent[4] = {0, 0, 500, 500};
  Save("abcdefghijkl", {{10, 10}}, extent);
  ASSERT_EQ(List(), 1);
  char label[11] = {}, extension[5] = {};
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenClose, 0, 1, list_.c_str(), 10, 10, 200, 120, label, 10,
                               extension),
            0);
  EXPECT_STREQ(label, "abcdefgh..");
  EXPECT_FALSE(store::WorkFileIsOpen(2));
  // Something was drawn into the cell: not every pixel of it is the
  // background any more.
  bool drawn = false;
  for (int x = 10; x < 200 && !drawn; ++x)
    for (int y = 10; y < 120 && !drawn; ++y) drawn = Pixel(x, y) != Pixel(5, 5);
  EXPECT_TRUE(drawn);
}

TEST_F(PatternPreviewTest, AReferencePatternOpenBeforeIsOpenAgainAfterwards) {
  const float extent[4] = {0, 0, 800, 800};
  Save("ref", {{0, 0}, {100, 100}, {200, 200}}, extent);
  Save("other", {{0, 0}}, extent);
  ASSERT_EQ(files::ReferencePatternOpen(list_.c_str(), "ref", ".pan"), 0);
  ASSERT_TRUE(store::WorkFileIsOpen(2));
  const int16_t referenceCount = store::WorkFileSlot(2).elementCount;
  ASSERT_EQ(List(), 2);
  int32_t n = 1;
  files::FileIndexEntry e;
  files::FileIndexAccess(1, &n, &e);
  ASSERT_STREQ(e.name, "other");
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenClose, 1, 1, list_.c_str(), 10, 10, 200, 120, nullptr, 0,
                               nullptr),
            0);
  ASSERT_TRUE(store::WorkFileIsOpen(2));
  EXPECT_EQ(store::WorkFileSlot(2).elementCount, referenceCount);
}

TEST_F(PatternPreviewTest, AFileThatCannotBeDrawnLeavesTheViewsAndTheReferenceAlone) {
  const float extent[4] = {0, 0, 800, 800};
  Save("ref", {{0, 0}, {100, 100}}, extent);
  ASSERT_EQ(files::ReferencePatternOpen(list_.c_str(), "ref", ".pan"), 0);
  const int16_t referenceCount = store::WorkFileSlot(2).elementCount;
  std::ofstream(list_ + "/broken.pan") << "not a pattern";
  ASSERT_EQ(List(), 2);  // "broken", then "ref"
  const ViewTable before = ViewTableCurrent();
  char label[11] = {};
  EXPECT_EQ(PatternPreviewDraw(kPreviewOpenClose, 0, 1, list_.c_str(), 10, 10, 200, 120, label, 10,
                               nullptr),
            1);
  // A rectangle without room for a window draws nothing either.
  EXPECT_EQ(PatternPreviewDraw(kPreviewOpenClose, 0, 2, list_.c_str(), 10, 10, 10, 120, label, 10,
                               nullptr),
            1);
  EXPECT_EQ(PatternPreviewDraw(kPreviewOpenKeep, 0, 3, list_.c_str(), 10, 10, 200, 120, label, 10,
                               nullptr),
            1);
  EXPECT_EQ(ViewTableCurrent().viewCount, before.viewCount);
  EXPECT_EQ(ViewTableCurrent().rect[1].right, before.rect[1].right);
  ASSERT_TRUE(store::WorkFileIsOpen(2));
  EXPECT_EQ(store::WorkFileSlot(2).elementCount, referenceCount);
}

}  // namespace
