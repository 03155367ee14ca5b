// The automatic plot layout: where a lone frame lands, pits too narrow to
// fill, the long-frame rule, the subset fit's backtracking, the roll
// model's turns, the page limit, and fixture frame sets laid out on a sheet
// and on a roll, each page drawn to a picture in which no two frames may
// share a pixel and every frame lies inside the usable area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "plot/layout/auto_layout.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_work.h"
#include "plot/tests/plot_test_support.h"

namespace {

namespace ui = platform::ui;

constexpr int16_t kSheetModel = 1;  // a flatbed: the plain frame
constexpr int16_t kRollModel = 4;   // a roll: the axes exchanged

struct Size2 {
  float w, h;
};

class AutoLayoutTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::PlotWorkReset();
    plot::AutoLayoutReset();
    std::fill(std::begin(fabrics_.chosen), std::end(fabrics_.chosen), int16_t{1});
  }
  void TearDown() override {
    plot::PlotWorkReset();
    ui::ScriptReset();
    DrawingTest::TearDown();
  }

  // Frames of the given sizes in group g, placed at the origin.
  static void FramesAdd(int16_t group, const std::vector<Size2>& sizes) {
    for (const Size2& s : sizes) {
      plot::PlotWorkItem f;
      f.box[2] = s.w;
      f.box[3] = s.h;
      int16_t item = 0;
      ASSERT_EQ(plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, f), 0);
    }
  }
  static std::vector<plot::PlotPageEntry> Entries(int16_t page) {
    std::vector<plot::PlotPageEntry> out;
    int16_t n = 0;
    plot::PlotPageEntry e;
    plot::PlotPageListAccess(plot::kPageCount, page, n, e);
    for (int16_t i = 1; i <= n; ++i) {
      int16_t item = i;
      plot::PlotPageListAccess(plot::kPageRead, page, item, e);
      out.push_back(e);
    }
    return out;
  }
  static int FreeFrames(int16_t group) {
    int16_t n = 0, g = group;
    plot::PlotWorkItem f;
    plot::PlotWorkFileAccess(plot::kWorkCount, g, n, f);
    int free = 0;
    for (int16_t i = 1; i <= n; ++i) {
      int16_t item = i;
      plot::PlotWorkFileAccess(plot::kWorkRead, g, item, f);
      if (f.state == plot::kFrameFree) ++free;
    }
    return free;
  }
  static std::vector<std::string> Boxes() { return plottest::BoxTexts(); }

  // The page's frames in page coordinates, two pixels a unit, each filled
  // inside its border in its own colour; every pixel it fills must still be
  // the background, and the picture is kept for review. The entries must
  // lie within the usable area (page coordinates).
  void PageCheck(int16_t page, const float usable[4], const std::string& name) {
    constexpr int kScale = 2;
    const std::vector<plot::PlotPageEntry> entries = Entries(page);
    const int width = static_cast<int>(usable[2] * kScale) + 4;
    const int height = static_cast<int>(usable[3] * kScale) + 4;
    const ui::Hdc dc = ui::MemoryDcCreate();
    const ui::Hgdi bitmap = ui::BitmapCreate(width, height);
    const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
    const ui::Hgdi white = ui::BrushCreate(ui::Rgb(255, 255, 255));
    ui::FillRect(dc, ui::Rect{0, 0, width, height}, white);
    ui::ObjectDelete(white);
    for (size_t i = 0; i < entries.size(); ++i) {
      const plot::PlotPageEntry& e = entries[i];
      const float x1 = std::min(e.box[0], e.box[2]), x2 = std::max(e.box[0], e.box[2]);
      const float y1 = std::min(e.box[1], e.box[3]), y2 = std::max(e.box[1], e.box[3]);
      EXPECT_GE(x1, usable[0] - 1e-3f) << name << " entry " << i;
      EXPECT_GE(y1, usable[1] - 1e-3f) << name << " entry " << i;
      EXPECT_LE(x2, usable[2] + 1e-3f) << name << " entry " << i;
      EXPECT_LE(y2, usable[3] + 1e-3f) << name << " entry " << i;
      // Pixels strictly inside the rectangle (rounded inward).
      const ui::Rect r{static_cast<int>(std::ceil(x1 * kScale)) + 1,
                       height - static_cast<int>(std::floor(y2 * kScale)),
                       static_cast<int>(std::floor(x2 * kScale)),
                       height - static_cast<int>(std::ceil(y1 * kScale)) - 1};
      int shared = 0;
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (ui::PixelGet(dc, x, y) != ui::Rgb(255, 255, 255)) ++shared;
      EXPECT_EQ(shared, 0) << name << ": entry " << i << " covers another";
      const ui::Hgdi brush = ui::BrushCreate(ui::Rgb(static_cast<uint8_t>(40 + (i * 67) % 200),
                                                     static_cast<uint8_t>((i * 131) % 200),
                                                     static_cast<uint8_t>(60 + (i * 29) % 180)));
      ui::FillRect(dc, r, brush);
      ui::ObjectDelete(brush);
    }
    ui::ObjectSelect(dc, old);
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("quelmar-autolayout-" + name + ".png");
    EXPECT_EQ(ui::BitmapSave(bitmap, out.string()), 0);
    ui::ObjectDelete(bitmap);
    ui::DcDelete(dc);
  }

  // The screen's fabric choice: every fabric chosen unless a test says not.
  plot::PlotFabricState fabrics_;
};

TEST_F(AutoLayoutTest, ALoneFrameTallerThanWideLandsLaidDownInTheBottomLeftCorner) {
  FramesAdd(1, {{10, 30}});
  const float world[4] = {0, 0, 100, 60};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  const std::vector<plot::PlotPageEntry> e = Entries(1);
  ASSERT_EQ(e.size(), 1u);
  // The usable area: 0.1 in from the sides, the bottom raised by
  // 59.8 / 300 x 0.8 more.
  const float bottom = 0.1f + 59.8f / 300.0f * 0.8f;
  EXPECT_NEAR(e[0].box[0], 0.1f, 1e-4f);
  EXPECT_NEAR(e[0].box[1], bottom, 1e-4f);
  EXPECT_NEAR(e[0].box[2], 30.1f, 1e-4f);
  EXPECT_NEAR(e[0].box[3], bottom + 10, 1e-4f);
  EXPECT_EQ(e[0].angle, 90);
  EXPECT_EQ(e[0].size, 1);
  EXPECT_EQ(e[0].item, 1);
  EXPECT_EQ(FreeFrames(1), 0) << "placed";
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(AutoLayoutTest, APitNarrowerThanThreeUnitsIsMergedAwayNotFilled) {
  // Two placed frames 20 high leave a gap of 2 between them.
  const float bottom = 0.1f + 59.8f / 300.0f * 0.8f;
  const float spans[2][2] = {{0.1f, 40}, {42, 99.9f}};
  for (const auto& x : spans) {
    plot::PlotPageEntry p;
    p.box[0] = x[0];
    p.box[1] = bottom;
    p.box[2] = x[1];
    p.box[3] = bottom + 20;
    int16_t at = 0;
    plot::PlotPageListAccess(plot::kPageAppend, 1, at, p);
  }
  FramesAdd(1, {{1, 1}});
  const float world[4] = {0, 0, 100, 60};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  const std::vector<plot::PlotPageEntry> e = Entries(1);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_GE(e[2].box[1], bottom + 20 - 1e-3f) << "on top, not in the gap";
  EXPECT_NEAR(e[2].box[0], 0.1f, 1e-4f);
}

TEST_F(AutoLayoutTest, ALongStripSwitchesToLongFramesAlone) {
  // Without the rule the 40 x 40 frame, the larger, would go first.
  FramesAdd(1, {{40, 40}, {120, 10}, {30, 30}});
  const float world[4] = {0, 0, 200, 150};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  const std::vector<plot::PlotPageEntry> e = Entries(1);
  ASSERT_FALSE(e.empty());
  EXPECT_EQ(e[0].item, 2) << "the strip first";
  EXPECT_NEAR(e[0].box[2] - e[0].box[0], 120, 1e-3f);
  EXPECT_EQ(e[0].angle, 0);
  EXPECT_EQ(FreeFrames(1), 0) << "the others placed later";
}

TEST(AutoLayoutSubsetFit, MoreThanNineCandidatesBacktrackOnce) {
  const struct {
    std::vector<float> sizes;
    float target;
    std::vector<int> want;
    float remainder;
    const char* what;
  } cases[] = {
      {{4, 3, 2}, 7, {0, 1}, 0, "the first scan hits the target"},
      {{6, 2, 5, 5, 9, 9, 9, 9, 9, 9}, 11.5f, {0, 1}, 3.5f, "ten: the first scan's set"},
      {{6, 2, 5, 5, 9, 9}, 11.5f, {2, 3}, 1.5f, "six: two backtracks find more"},
      {{20, 30}, 11.5f, {}, 9999, "nothing fits"},
  };
  for (const auto& c : cases) {
    float remainder = 0;
    EXPECT_EQ(plot::AutoLayoutSubsetFit(c.sizes, c.target, 0, remainder), c.want) << c.what;
    EXPECT_NEAR(remainder, c.remainder, 1e-4f) << c.what;
  }
}

TEST(AutoLayoutSkyline, RaisingAndMergingSegments) {
  plot::Skyline sky{{0, 10, 0}};
  plot::SkylineMerge(sky, 2, 5, 3);
  ASSERT_EQ(sky.size(), 3u);
  EXPECT_EQ(sky[1].x0, 2);
  EXPECT_EQ(sky[1].x1, 5);
  EXPECT_EQ(sky[1].h, 3);
  plot::SkylineMerge(sky, 5, 7, 3.0005f);  // equal within 0.001: no new segment
  ASSERT_EQ(sky.size(), 3u);
  EXPECT_EQ(sky[1].x1, 7);
  plot::SkylineMerge(sky, 1, 8, 1);  // lower than the middle: only the sides rise
  ASSERT_EQ(sky.size(), 5u);
  EXPECT_EQ(sky[0].x1, 1);
  EXPECT_EQ(sky[1].h, 1);
  EXPECT_EQ(sky[2].h, 3);
  plot::SkylineSegmentRemove(sky, 0);  // the first takes the next one's height
  EXPECT_EQ(sky[0].x0, 0);
  EXPECT_EQ(sky[0].h, 1);
  plot::SkylineSegmentRemove(sky, 1);  // another takes the previous one's height
  ASSERT_EQ(sky.size(), 2u) << "and joins its equal neighbour";
  EXPECT_EQ(sky[0].x1, 8);
  EXPECT_EQ(sky[0].h, 1);
  plot::Skyline one{{0, 10, 0}};
  plot::SkylineSegmentRemove(one, 0);
  EXPECT_TRUE(one.empty());
}

TEST_F(AutoLayoutTest, OnARollFramesEndTurnedMinusNinetyOrNotAtAll) {
  FramesAdd(1, {{30, 10}, {10, 30}, {20, 20}, {25, 12}, {8, 40}});
  const float world[4] = {0, 0, 200, 80};  // the roll runs along x
  plot::AutoLayoutRun(1, world, kRollModel, fabrics_);
  const std::vector<plot::PlotPageEntry> e = Entries(1);
  ASSERT_EQ(e.size(), 5u);
  for (const plot::PlotPageEntry& p : e) EXPECT_TRUE(p.angle == -90 || p.angle == 0) << p.angle;
  const float usable[4] = {0.5f, 0.5f, 199.5f, 79.5f};
  PageCheck(1, usable, "roll-turns");
}

TEST_F(AutoLayoutTest, NeedingPageHundredStopsWithTheMessage) {
  FramesAdd(1, {{50, 50}, {50, 50}, {50, 50}});
  plot::PlotPages().currentPage = 98;
  ui::ScriptAppend("box OK");
  const float world[4] = {0, 0, 60, 60};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  EXPECT_EQ(Entries(98).size(), 1u);
  EXPECT_EQ(Entries(99).size(), 1u);
  EXPECT_EQ(FreeFrames(1), 1);
  EXPECT_EQ(plot::PlotPages().pageCount, 99);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No page is left (the last is page 99)."});
}

TEST_F(AutoLayoutTest, AFrameLargerThanAnEmptyPageStopsWithTheMessage) {
  FramesAdd(1, {{20, 20}, {500, 500}});
  ui::ScriptAppend("box OK");
  const float world[4] = {0, 0, 100, 60};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  EXPECT_EQ(Entries(1).size(), 1u);
  EXPECT_EQ(Entries(2).size(), 0u);
  EXPECT_EQ(plot::PlotPages().currentPage, 2);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"A piece does not fit on an empty page."});
}

TEST_F(AutoLayoutTest, NoFramePassingTheFabricFilterPlacesNothing) {
  FramesAdd(1, {{20, 20}});
  fabrics_.chosen[plot::kFabricEntries - 1] = 0;
  const float world[4] = {0, 0, 100, 60};
  plot::AutoLayoutRun(1, world, kSheetModel, fabrics_);
  EXPECT_TRUE(Entries(1).empty());
  EXPECT_EQ(FreeFrames(1), 1);
}

// Pattern pieces of three sizes: bodices, sleeves, collars, cuffs and a
// long waistband each.
std::vector<Size2> FixturePieces() {
  std::vector<Size2> out;
  for (float g : {0.0f, 2.0f, 4.0f}) {
    out.push_back({40 + g, 60 + g});
    out.push_back({38 + g, 58 + g});
    out.push_back({30 + g, 45 + g});
    out.push_back({30 + g, 45 + g});
    out.push_back({25 + g, 8 + g / 2});
    out.push_back({12 + g / 2, 20});
    out.push_back({12 + g / 2, 20});
    out.push_back({90 + g, 6});
  }
  return out;
}

TEST_F(AutoLayoutTest, FixtureSetsOnASheetAndOnARollNeverOverlapAndStayInside) {
  const struct {
    const char* name;
    int16_t model;
    float world[4];
    float usable[4];  // page coordinates
  } cases[] = {
      {"sheet", kSheetModel, {0, 0, 120, 90}, {0.1f, 0.1f, 119.9f, 89.9f}},
      {"roll", kRollModel, {0, 0, 150, 110}, {0.5f, 0.5f, 149.5f, 109.5f}},
  };
  for (const auto& c : cases) {
    plot::PlotWorkReset();
    plot::AutoLayoutReset();
    const std::vector<Size2> pieces = FixturePieces();
    FramesAdd(1, std::vector<Size2>(pieces.begin(), pieces.begin() + 8));
    FramesAdd(2, std::vector<Size2>(pieces.begin() + 8, pieces.begin() + 16));
    FramesAdd(3, std::vector<Size2>(pieces.begin() + 16, pieces.end()));
    plot::AutoLayoutRun(1, c.world, c.model, fabrics_);
    size_t placed = 0;
    for (int16_t page = 1; page <= plot::PlotPages().currentPage; ++page) {
      placed += Entries(page).size();
      PageCheck(page, c.usable, std::string(c.name) + "-page" + std::to_string(page));
    }
    EXPECT_EQ(placed, pieces.size()) << c.name;
    EXPECT_EQ(FreeFrames(1) + FreeFrames(2) + FreeFrames(3), 0) << c.name;
    EXPECT_TRUE(Boxes().empty()) << c.name;
  }
}

}  // namespace
