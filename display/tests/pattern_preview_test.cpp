// Small drawings of saved patterns: fitted to what the file holds, labelled,
// and leaving the views and the second work file as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/views/pattern_preview.h"
#include "display/draw/segment_batch.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "files/file_index.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/save_dispatch.h"
#include "files/tests/device_folder_support.h"
#include "geometry/curves/curve.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"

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
    store::ElementScratchBuffers sc;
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
  // A new empty drawing.
  void DrawingFresh() {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  }
  // Saves the drawing under the name with the extent, showing size 43.
  void SaveDrawing(const char* name, const float extent[4]) {
    std::memcpy(store::DrawingExtent(1), extent, 4 * sizeof(float));
    store::DrawAttrsCurrent().size = 43;
    ASSERT_EQ(files::PatternFileSave(list_.c_str(), name), 0);
    files::PatternInfoAccess(files::kInfoWrite, list_.c_str(), name, nullptr);
  }
  // Stores an element of size 43 in the drawing.
  void Put(int16_t kind, std::vector<float> rec, int16_t aux, int16_t colour, int16_t style = 1) {
    store::ElementScratchBuffers sc;
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = aux;
    int16_t attrs[store::kAttrCount] = {43, colour, 1, style, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
  }

  // The pixels of a rectangle, column by column.
  using Shot = std::vector<std::vector<platform::ui::ColorRef>>;
  Shot Shoot(int left, int top, int right, int bottom) {
    Shot set(right - left, std::vector<platform::ui::ColorRef>(bottom - top));
    for (int x = left; x < right; ++x)
      for (int y = top; y < bottom; ++y) set[x - left][y - top] = Pixel(x, y);
    return set;
  }
  // The elements of the second work file drawn into the current view as
  // the views draw them.
  void ViewsDraw() {
    store::ElementScratchBuffers sc;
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
  }
  // Pixels set in one shot with none of the same colour within a pixel in
  // the other, either way (listed in strays, offset by left and top); drawn
  // counts the pixels b sets.
  static int Strays(const Shot& a, const Shot& b, platform::ui::ColorRef background, int left,
                    int top, int* drawn, std::string* strays) {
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
    int count = 0;
    *drawn = 0;
    for (int x = 0; x < static_cast<int>(a.size()); ++x)
      for (int y = 0; y < static_cast<int>(a[0].size()); ++y) {
        *drawn += b[x][y] != background;
        const bool aOnly = a[x][y] != background && !near(b, x, y, a[x][y]);
        const bool bOnly = b[x][y] != background && !near(a, x, y, b[x][y]);
        count += aOnly || bOnly;
        if (aOnly || bOnly)
          *strays += std::string(aOnly ? " cell" : " views") + "(" + std::to_string(x + left) +
                     "," + std::to_string(y + top) + ")";
      }
    return count;
  }
  // The first listed file drawn into the rectangle by the large view, by
  // the views' own drawing of the same elements in the same view, and by a
  // grid cell, in that order.
  struct Drawings {
    platform::ui::ColorRef background = 0;
    Shot large, views, grid;
  };
  Drawings DrawnEachWay(int left, int top, int right, int bottom) {
    Drawings d;
    const char* folder = list_.c_str();
    EXPECT_EQ(PatternPreviewDraw(kPreviewOpenKeep, 1, 1, folder, static_cast<int16_t>(left),
                                 static_cast<int16_t>(top), static_cast<int16_t>(right),
                                 static_cast<int16_t>(bottom), nullptr, 0, nullptr),
              0);
    d.background = Pixel(left + 1, top + 1);
    d.large = Shoot(left, top, right, bottom);
    ViewsDraw();
    d.views = Shoot(left, top, right, bottom);
    EXPECT_EQ(PatternPreviewDraw(kPreviewClose, 0, 0, nullptr, 0, 0, 0, 0, nullptr, 0, nullptr), 0);
    EXPECT_EQ(PatternPreviewDraw(kPreviewOpenClose, 1, 1, folder, static_cast<int16_t>(left),
                                 static_cast<int16_t>(top), static_cast<int16_t>(right),
                                 static_cast<int16_t>(bottom), nullptr, 0, nullptr),
              0);
    d.grid = Shoot(left, top, right, bottom);
    return d;
  }
  // The drawing saved under the name with the extent, listed alone, and
  // drawn each way into the rectangle.
  Drawings SavedAndDrawn(const char* name, const float extent[4], int left, int top, int right,
                         int bottom) {
    SaveDrawing(name, extent);
    EXPECT_EQ(List(), 1);
    return DrawnEachWay(left, top, right, bottom);
  }
  // The strip left of a rectangle shows the window's own background.
  void ExpectUntouchedLeftOf(int left, int top, int bottom) {
    const Shot around = Shoot(left - 6, top - 6, left, bottom + 6);
    for (const auto& column : around)
      for (platform::ui::ColorRef c : column) EXPECT_EQ(c, Pixel(5, 5));
  }
  static int Differ(const Shot& a, const Shot& b) {
    int differ = 0;
    for (size_t x = 0; x < a.size(); ++x)
      for (size_t y = 0; y < a[x].size(); ++y) differ += a[x][y] != b[x][y];
    return differ;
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
  DrawingFresh();
  for (int i = 0; i < 12; ++i) {
    const float x = 60.0f * static_cast<float>(i % 4), y = 70.0f * static_cast<float>(i / 4);
    Put(store::kKindLine, {x, y, x + 40, y + 25}, 0, static_cast<int16_t>(i % 2 == 0 ? 7 : 3));
    Put(store::kKindArc, {x + 20, y + 35, 2.0f + 6.0f * static_cast<float>(i), 10.0f, 300.0f}, 0,
        7);
    Put(store::kKindArc, {x + 45, y + 5, 0.3f, 0.0f, 0.0f}, 0, 3);
    std::vector<float> curve;
    const float reach = i < 6 ? 8.0f : 50.0f;
    for (int k = 0; k < 6; ++k) {
      curve.push_back(x + reach * static_cast<float>(k) / 5.0f);
      curve.push_back(y + 50 + reach / 4 * std::sin(static_cast<float>(k)));
    }
    curve.push_back(0);
    curve.push_back(0);
    Put(store::kKindCurve, curve, 6, static_cast<int16_t>(i % 3 == 0 ? 3 : 7));
  }
  Put(store::kKindLine, {0, 200, 230, 210}, 0, 7, 2);
  const float extent[4] = {-10, -10, 250, 230};
  SaveDrawing("mixed", extent);
  ASSERT_EQ(List(), 1);

  constexpr int kLeft = 30, kTop = 40, kRight = 180, kBottom = 200;
  Drawings d;
  ASSERT_NO_FATAL_FAILURE(d = DrawnEachWay(kLeft, kTop, kRight, kBottom));
  const Shot& cell = d.large;

  int drawn = 0;
  std::string strays;
  const int count = Strays(cell, d.views, d.background, kLeft, kTop, &drawn, &strays);
  EXPECT_GT(drawn, 500) << "the cell is not empty";
  // A lone pixel where a short chord rounds the other way is no visible
  // change; a missing or misplaced stroke would be dozens.
  EXPECT_LE(count, drawn / 200) << drawn << " drawn; strays:" << strays;

  // A grid cell reads the file whole instead of opening it as the second
  // work file: its drawing of the same rectangle is the same, pixel for
  // pixel.
  EXPECT_EQ(Differ(d.grid, cell), 0);
  EXPECT_FALSE(store::WorkFileIsOpen(2));
}

// A grid cell takes lines, arcs and curves straight from their records and
// leaves out those wholly outside it; what crosses its edge, what is not a
// line, arc or curve, and what is drawn in a patterned pen is drawn as the
// views draw it, in the file's order. The cell is the large view's drawing
// pixel for pixel, and within a pixel of the views' own.
TEST_F(PatternPreviewTest, ACellLeavesOutWhatLiesOutsideAndDrawsTheRestInOrder) {
  DrawingFresh();
  for (int i = 0; i < 40; ++i) {
    // A grid over -150..290 around the stored extent 0..140: a ring of
    // elements outside it, some across its edge, the rest inside.
    const float x = -150.0f + 44.0f * static_cast<float>(i % 10);
    const float y = -150.0f + 110.0f * static_cast<float>(i / 10);
    const int16_t colour = static_cast<int16_t>(i % 3 == 0 ? 3 : 7);
    Put(store::kKindLine, {x, y, x + 30, y + 70}, 0, colour);
    Put(store::kKindArc, {x + 15, y + 20, 4.0f + static_cast<float>(i % 7), 200.0f, 90.0f}, 0,
        colour);
    std::vector<float> curve;
    for (int k = 0; k < 5; ++k) {
      curve.push_back(x + 6.0f * static_cast<float>(k));
      curve.push_back(y + 40 + 5 * std::cos(static_cast<float>(k)));
    }
    curve.push_back(0);
    curve.push_back(0);
    Put(store::kKindCurve, curve, 5, 7);
    if (i % 4 == 1) Put(store::kKindPoint, {x + 20, y + 5}, 0, 3);
    // A dotted line drawn over the solid ones before it.
    if (i % 5 == 2) Put(store::kKindLine, {x, y + 10, x + 40, y + 10}, 0, 3, 2);
  }
  const float extent[4] = {0, 0, 140, 140};
  constexpr int kLeft = 20, kTop = 30, kRight = 190, kBottom = 210;
  Drawings d;
  ASSERT_NO_FATAL_FAILURE(d = SavedAndDrawn("ring", extent, kLeft, kTop, kRight, kBottom));

  EXPECT_EQ(Differ(d.grid, d.large), 0);
  int drawn = 0;
  std::string strays;
  const int count = Strays(d.grid, d.views, d.background, kLeft, kTop, &drawn, &strays);
  EXPECT_GT(drawn, 500) << "the cell is not empty";
  EXPECT_LE(count, drawn / 200) << drawn << " drawn; strays:" << strays;
  // Nothing was drawn outside the cell.
  ExpectUntouchedLeftOf(kLeft, kTop, kBottom);
}

// Coordinates that are not numbers or not finite in a damaged file: the
// cell draws what it can, the same as the large view, and nothing outside.
TEST_F(PatternPreviewTest, ACellTakesCoordinatesThatAreNotNumbersAsTheLargeViewDoes) {
  DrawingFresh();
  const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 6; ++i) {
    const float x = 20.0f * static_cast<float>(i);
    Put(store::kKindLine, {x, 10, x + 15, 90}, 0, 7);
  }
  // A save refuses such coordinates: the elements are saved with marks
  // (sound values no other number of the file has) that the file's bytes
  // then trade for them. (A line whose first point is no number is drawn
  // past the cell by the views' drawing the cell hands it to, and is left
  // out here until that drawing is bounded.)
  const std::vector<std::pair<float, float>> marks = {{11.0625f, inf}, {3.0625f, nan},
                                                      {51.0625f, nan}, {7.0625f, nan},
                                                      {21.0625f, nan}, {1.0625f, nan}};
  Put(store::kKindLine, {10, 10, marks[0].first, 50}, 0, 7);
  Put(store::kKindArc, {50, 50, marks[1].first, 0, 90}, 0, 7);
  Put(store::kKindArc, {marks[2].first, 50, 5, 0, 90}, 0, 7);
  Put(store::kKindArc, {50, 50, 8, marks[3].first, 90}, 0, 7);
  Put(store::kKindCurve, {10, 60, marks[4].first, 70, 40, 65, 60, 80, 0, 0}, 4, 3);
  Put(store::kKindCurve, {10, 60, 20, 70, 40, 65, 60, 80, marks[5].first, 0}, 4, 3);
  constexpr int kLeft = 30, kTop = 40, kRight = 180, kBottom = 160;
  const float extent[4] = {0, 0, 120, 100};
  SaveDrawing("damaged", extent);
  const std::string file = list_ + "/damaged.pan";
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();
  for (const auto& [mark, value] : marks) {
    char from[4], to[4];
    std::memcpy(from, &mark, 4);
    std::memcpy(to, &value, 4);
    int traded = 0;
    for (auto at = std::search(bytes.begin(), bytes.end(), from, from + 4); at != bytes.end();
         at = std::search(at + 4, bytes.end(), from, from + 4), ++traded)
      std::copy(to, to + 4, at);
    EXPECT_GE(traded, 1) << mark;
  }
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_EQ(List(), 1);
  const Drawings d = DrawnEachWay(kLeft, kTop, kRight, kBottom);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(Differ(d.grid, d.large), 0);
  // The sound lines are drawn.
  int drawn = 0;
  for (const auto& column : d.grid)
    drawn += static_cast<int>(column.size()) -
             static_cast<int>(std::count(column.begin(), column.end(), d.background));
  EXPECT_GT(drawn, 100);
  ExpectUntouchedLeftOf(kLeft, kTop, kBottom);
}

}  // namespace

// Short arcs a pixel or two across, at many places within their pixels: a
// cell leaves out an arc whose whole sweep falls on one pixel and never one
// whose two ends fall on different pixels.
TEST_F(PatternPreviewTest, ACellDrawsEveryShortArcThatLeavesItsPixel) {
  DrawingFresh();
  struct Placed {
    float cx, cy, radius, start, end;
  };
  std::vector<Placed> arcs;
  for (int i = 0; i < 100; ++i) {
    // Centres 18 units apart at fractions of a unit, radii 0.4 to 4, sweeps
    // of 2 to 47 degrees from every quarter.
    const float cx = 9.0f + 18.0f * static_cast<float>(i % 10) + 0.137f * static_cast<float>(i % 7);
    const float cy =
        9.0f + 18.0f * static_cast<float>(i / 10) + 0.093f * static_cast<float>(i % 11);
    const float radius = 0.4f + 0.36f * static_cast<float>(i % 11);
    const float start = 37.0f * static_cast<float>(i);
    const float sweep = 2.0f + 5.0f * static_cast<float>(i % 10);
    arcs.push_back({cx, cy, radius, std::fmod(start, 360.0f), std::fmod(start + sweep, 360.0f)});
    Put(store::kKindArc,
        {arcs.back().cx, arcs.back().cy, arcs.back().radius, arcs.back().start, arcs.back().end}, 0,
        7);
  }
  const float extent[4] = {0, 0, 180, 180};
  SaveDrawing("short", extent);
  ASSERT_EQ(List(), 1);
  constexpr int kLeft = 20, kTop = 30, kRight = 200, kBottom = 210;
  ASSERT_EQ(PatternPreviewDraw(kPreviewOpenClose, 1, 1, list_.c_str(), kLeft, kTop, kRight, kBottom,
                               nullptr, 0, nullptr),
            0);
  // The cell's view: the stored extent fitted to its rectangle.
  geometry::BoundBox world;
  float scale = 0;
  ASSERT_EQ(ViewBoxFit(ViewRect{kLeft, kTop, kRight, kBottom}, geometry::BoundBox{0, 0, 180, 180},
                       &world, &scale),
            0);
  const platform::ui::ColorRef background = Pixel(kLeft + 1, kTop + 1);
  // Where a point falls, and whether it lies clear of every pixel edge.
  auto at = [&](double x, double y, int* px, int* py) {
    const double u = kLeft + (x - world.xmin) / scale, v = kBottom - (y - world.ymin) / scale;
    *px = static_cast<int>(u);
    *py = static_cast<int>(v);
    return std::fabs(u - std::round(u)) > 0.01 && std::fabs(v - std::round(v)) > 0.01;
  };
  int shown = 0, hidden = 0;
  for (const Placed& a : arcs) {
    double sweep = a.end - a.start;
    if (sweep <= 0) sweep += 360;
    // The pixels of the sweep, sampled finely; whether every sample, and
    // whether both ends, lie clear of pixel edges.
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool allClear = true, endsClear = true;
    int sx = 0, sy = 0, ex = 0, ey = 0;
    for (int k = 0; k <= 400; ++k) {
      const double t = (a.start + sweep * k / 400) * M_PI / 180;
      int px = 0, py = 0;
      const bool clear = at(a.cx + a.radius * std::cos(t), a.cy + a.radius * std::sin(t), &px, &py);
      allClear = allClear && clear;
      if (k == 0 || k == 400) endsClear = endsClear && clear;
      if (k == 0) sx = px, sy = py;
      if (k == 400) ex = px, ey = py;
      x0 = std::min(x0, px), x1 = std::max(x1, px), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    int inked = 0;
    for (int x = x0 - 1; x <= x1 + 1; ++x)
      for (int y = y0 - 1; y <= y1 + 1; ++y) inked += Pixel(x, y) != background;
    SCOPED_TRACE(::testing::Message() << "arc at (" << a.cx << ", " << a.cy << ") radius "
                                      << a.radius << " from " << a.start << " to " << a.end);
    if (allClear && x0 == x1 && y0 == y1) {
      EXPECT_EQ(inked, 0);
      ++hidden;
    } else if (endsClear && (sx != ex || sy != ey)) {
      EXPECT_GT(inked, 0);
      ++shown;
    }
  }
  // Both kinds were met.
  EXPECT_GT(shown, 20);
  EXPECT_GT(hidden, 5);
}
