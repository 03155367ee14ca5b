// Small drawings of saved patterns: fitted to what the file holds, labelled,
// and leaving the views and the second work file as they were.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/element_draw.h"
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
#include "geometry/curve.h"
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

// A grid cell reads the saved files whole: the one file of a ".pan", both
// parts of a two-part save, and a file cut short anywhere draws what it
// holds or nothing, never past its bytes, and leaves the second work file
// alone.
TEST_F(PatternPreviewTest, ACellReadsEitherFormAndSurvivesAFileCutShort) {
  const float extent[4] = {0, 0, 800, 800};
  std::vector<std::pair<float, float>> starts;
  for (int i = 0; i < 150; ++i)
    starts.push_back({static_cast<float>(i % 10) * 60, static_cast<float>(i / 10) * 45});
  files::SavedFileForm() = 1;
  Save("parts", starts, extent);
  files::SavedFileForm() = 2;
  Save("whole", starts, extent);
  const std::vector<uint8_t> bytes = [&] {
    std::ifstream in(list_ + "/whole.pan", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }();
  ASSERT_GT(bytes.size(), 8192u);
  // Cut in the header, in the index, at the start of the data and in the
  // middle of a record.
  const std::vector<size_t> cuts{20, 2100, 4096, bytes.size() - 10};
  for (size_t i = 0; i < cuts.size(); ++i)
    std::ofstream(list_ + "/x" + std::to_string(i) + ".pan", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cuts[i]));
  ASSERT_EQ(List(), 2 + static_cast<int32_t>(cuts.size()));  // parts, whole, x0.. x3

  auto drawnPixels = [&](int32_t entry) {
    ScreenRectFill(0, 0, 300, 300, 0);
    const int16_t status = PatternPreviewDraw(kPreviewOpenClose, 1, entry, list_.c_str(), 10, 10,
                                              200, 160, nullptr, 0, nullptr);
    int pixels = 0;
    for (int x = 10; x < 200; ++x)
      for (int y = 10; y < 160; ++y) pixels += Pixel(x, y) != Pixel(250, 250);
    return std::make_pair(status, pixels);
  };
  const auto parts = drawnPixels(1);
  const auto whole = drawnPixels(2);
  EXPECT_EQ(parts.first, 0);
  EXPECT_EQ(whole.first, 0);
  EXPECT_GT(whole.second, 300);
  EXPECT_EQ(parts.second, whole.second);
  const struct {
    int32_t entry;
    int16_t status;
    bool someDrawn;
  } cases[] = {{3, 1, false}, {4, 0, false}, {5, 0, false}, {6, 0, true}};
  for (const auto& c : cases) {
    const auto got = drawnPixels(c.entry);
    EXPECT_EQ(got.first, c.status) << "cut " << cuts[static_cast<size_t>(c.entry - 3)];
    if (c.someDrawn) {
      EXPECT_GT(got.second, 0) << "cut " << cuts[static_cast<size_t>(c.entry - 3)];
    }
  }
  EXPECT_FALSE(store::WorkFileIsOpen(2));
}

// The cell's drawing takes short cuts (curves subdivided by the cell's
// scale, arcs in fewer chords, one screen call per colour); what it shows
// must be what the views would draw at that size: every pixel one of them
// sets lies within a pixel of one of the same colour the other sets, but
// for the odd lone pixel. Lines, arcs of every size
// down to one inside a pixel, curves long and short, in two colours, and a
// dotted line and an element half outside the box, drawn the views' way.
TEST_F(PatternPreviewTest, ACellShowsWhatTheViewsDrawAtThatSize) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  store::ElementScratchBuffers& sc = store::ElementScratch();
  auto put = [&](int16_t kind, std::vector<float> rec, int16_t aux, int16_t colour,
                 int16_t style = 1) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = aux;
    int16_t attrs[store::kAttrCount] = {43, colour, 1, style, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
  };
  for (int i = 0; i < 12; ++i) {
    const float x = 60.0f * static_cast<float>(i % 4), y = 70.0f * static_cast<float>(i / 4);
    put(store::kKindLine, {x, y, x + 40, y + 25}, 0, static_cast<int16_t>(i % 2 == 0 ? 7 : 3));
    put(store::kKindArc, {x + 20, y + 35, 2.0f + 6.0f * static_cast<float>(i), 10.0f, 300.0f}, 0,
        7);
    put(store::kKindArc, {x + 45, y + 5, 0.3f, 0.0f, 0.0f}, 0, 3);
    std::vector<float> curve;
    const float reach = i < 6 ? 8.0f : 50.0f;
    for (int k = 0; k < 6; ++k) {
      curve.push_back(x + reach * static_cast<float>(k) / 5.0f);
      curve.push_back(y + 50 + reach / 4 * std::sin(static_cast<float>(k)));
    }
    curve.push_back(0);
    curve.push_back(0);
    put(store::kKindCurve, curve, 6, static_cast<int16_t>(i % 3 == 0 ? 3 : 7));
  }
  put(store::kKindLine, {0, 200, 230, 210}, 0, 7, 2);
  const float extent[4] = {-10, -10, 250, 230};
  std::memcpy(store::DrawingExtent(1), extent, 4 * sizeof(float));
  store::DrawAttrsCurrent().size = 43;
  ASSERT_EQ(files::PatternFileSave(list_.c_str(), "mixed"), 0);
  files::PatternInfoAccess(files::kInfoWrite, list_.c_str(), "mixed", nullptr);
  ASSERT_EQ(List(), 1);

  constexpr int kLeft = 30, kTop = 40, kRight = 180, kBottom = 200;
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenKeep, 1, 1, list_.c_str(), kLeft, kTop, kRight, kBottom,
                               nullptr, 0, nullptr),
            0);
  using Shot = std::vector<std::vector<platform::ui::ColorRef>>;
  const platform::ui::ColorRef background = Pixel(kLeft + 1, kTop + 1);
  auto shot = [&] {
    Shot set(kRight - kLeft, std::vector<platform::ui::ColorRef>(kBottom - kTop));
    for (int x = kLeft; x < kRight; ++x)
      for (int y = kTop; y < kBottom; ++y) set[x - kLeft][y - kTop] = Pixel(x, y);
    return set;
  };
  const auto cell = shot();
  // The same elements in the same view, drawn as the views draw them.
  const ViewTable& t = ViewTableCurrent();
  const ViewRect& r = t.rect[t.currentSlot];
  ScreenRectFill(r.left, r.top, r.right, r.bottom, 0);
  int16_t saved[6];
  DrawAttrsSave(saved);
  RubberBandMode(0);
  geometry::CurveSmoothLevelSet(3);
  for (int16_t n = 1; n <= store::WorkFileSlot(2).elementCount; ++n) {
    int16_t kind = -1;
    if (store::ElementGet(2, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    DrawAttrsRestore(sc.attrs);
    ElementDraw(kind, sc.rec, sc.aux);
  }
  RubberBandErase(0);
  DrawAttrsRestore(saved);
  const auto views = shot();

  // A pixel of a colour with one of the same colour within a pixel.
  auto near = [](const Shot& set, int x, int y, platform::ui::ColorRef colour) {
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const int u = x + dx, v = y + dy;
        if (u >= 0 && v >= 0 && u < static_cast<int>(set.size()) &&
            v < static_cast<int>(set[0].size()) && set[u][v] == colour)
          return true;
      }
    return false;
  };
  int drawn = 0, count = 0;
  std::string strays;
  for (int x = 0; x < kRight - kLeft; ++x)
    for (int y = 0; y < kBottom - kTop; ++y) {
      drawn += views[x][y] != background;
      const bool cellOnly = cell[x][y] != background && !near(views, x, y, cell[x][y]);
      const bool viewsOnly = views[x][y] != background && !near(cell, x, y, views[x][y]);
      count += cellOnly || viewsOnly;
      if (cellOnly || viewsOnly)
        strays += std::string(cellOnly ? " cell" : " views") + "(" + std::to_string(x + kLeft) +
                  "," + std::to_string(y + kTop) + ")";
    }
  EXPECT_GT(drawn, 500) << "the cell is not empty";
  // A lone pixel where a short chord rounds the other way is no visible
  // change; a missing or misplaced stroke would be dozens.
  EXPECT_LE(count, drawn / 200) << drawn << " drawn; strays:" << strays;

  // A grid cell reads the file whole instead of opening it as the second
  // work file: its drawing of the same rectangle is the same, pixel for
  // pixel.
  ASSERT_EQ(PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr), 0);
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenClose, 1, 1, list_.c_str(), kLeft, kTop, kRight,
                               kBottom, nullptr, 0, nullptr),
            0);
  const auto grid = shot();
  int differ = 0;
  for (int x = 0; x < kRight - kLeft; ++x)
    for (int y = 0; y < kBottom - kTop; ++y) differ += grid[x][y] != cell[x][y];
  EXPECT_EQ(differ, 0);
  EXPECT_FALSE(store::WorkFileIsOpen(2));
}

}  // namespace
