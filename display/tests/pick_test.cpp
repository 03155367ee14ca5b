// Element picking on a small pattern stored in a real work file: near a
// point (lowest number first), inside, touching and outside a box, by group
// and by size, the box of the hits, and extents that drive the pick grid.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/draw/screen_palette.h"
#include "display/tests/display_test_support.h"
#include "geometry/values/value_decode.h"
#include "platform/ui/record.h"
#include "platform/ui/script.h"
#include "messages/message_text.h"
#include "store/elements/element_ops.h"
#include "display/draw/segment_batch.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using disptest::DisplayTest;

class PickTest : public disptest::DrawingTest {
 protected:
  int16_t Store(int16_t kind, std::vector<float> geometry, int16_t size = 43, int16_t group = 0,
                int16_t count = 0) {
    store::ElementScratchBuffers s;
    std::copy(geometry.begin(), geometry.end(), s.rec);
    s.aux[0] = count;
    const int16_t attrs[6] = {size, 7, 1, 1, 0, group};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, s.rec, s.aux, &n), 0);
    return n;
  }
  // The extent and cell masks brought up to date, as the commands do before
  // they pick in a changed pattern.
  void Refresh() {
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
  }
  static std::vector<int16_t> Elements(store::ValueHandle list) {
    std::vector<int16_t> out;
    const int16_t n = store::ValueCount(list);
    for (int i = 1; i <= n; ++i) {
      int16_t file = 0, element = 0;
      store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
      out.push_back(element);
    }
    return out;
  }
  std::vector<int16_t> Pick(int16_t mode, int16_t window, std::vector<int16_t> points) {
    store::ValueHandle result;
    int16_t count = -1;
    EXPECT_EQ(display::ElementPick(mode, window, points.empty() ? nullptr : points.data(), &result,
                                   &count),
              0);
    const std::vector<int16_t> got = Elements(result);
    EXPECT_EQ(count, static_cast<int16_t>(got.size()));
    EXPECT_EQ(display::DrawModeGet(), 0);  // the drawing mode is always given back
    return got;
  }
  static int16_t Sx(float x) { return static_cast<int16_t>(8 + x); }
  static int16_t Sy(float y) { return static_cast<int16_t>(732 - y); }

  // Lines 1 and 2 two units apart, a point, a circle, a long line; element 6
  // is in group 7 and size 12.
  void Pattern() {
    ASSERT_EQ(Store(2, {100, 100, 200, 100}), 1);
    ASSERT_EQ(Store(2, {100, 102, 200, 102}), 2);
    ASSERT_EQ(Store(1, {400, 400}), 3);
    ASSERT_EQ(Store(3, {600, 300, 50, 0, 360}), 4);
    ASSERT_EQ(Store(2, {100, 500, 900, 500}), 5);
    ASSERT_EQ(Store(2, {700, 100, 720, 120}, 12, 7), 6);
    Refresh();
  }
};

TEST_F(PickTest, PointPickTakesTheLowestNumberThenTheNext) {
  Pattern();
  EXPECT_EQ(Pick(0, 0, {Sx(150), Sy(101)}), std::vector<int16_t>{1});
  ASSERT_EQ(store::ElementDelete(1, 1), 0);
  EXPECT_EQ(Pick(0, 0, {Sx(150), Sy(101)}), std::vector<int16_t>{2});
  // A point within the tolerance of the circle's rim, not its centre.
  EXPECT_EQ(Pick(0, 0, {Sx(653), Sy(300)}), std::vector<int16_t>{4});
  EXPECT_TRUE(Pick(0, 0, {Sx(600), Sy(300)}).empty());
  EXPECT_EQ(Pick(0, 0, {Sx(403), Sy(397)}), std::vector<int16_t>{3});
  EXPECT_TRUE(Pick(0, 0, {2, 2}).empty());  // in no window
}

TEST_F(PickTest, BoxPassesKeepInsideTouchingOrOutside) {
  Pattern();
  struct Case {
    int16_t mode;
    float x0, y0, x1, y1;
    std::vector<int16_t> expected;
  } cases[] = {
      {1, 90, 90, 210, 110, {1, 2}},  // wholly inside
      {1, 90, 90, 150, 110, {}},      // both lines cross the box
      {2, 90, 90, 150, 110, {1, 2}},  // touching keeps them
      {2, 150, 450, 250, 550, {5}},
      {1, 150, 450, 250, 550, {}},
      {3, 90, 90, 210, 110, {3, 4, 5, 6}},  // wholly outside
      {3, 0, 0, 1096, 660, {}},
      {2, 580, 280, 620, 320, {}},  // inside the circle, touching nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " box " << c.x0 << "," << c.y0);
    EXPECT_EQ(Pick(c.mode, 1, {Sx(c.x0), Sy(c.y0), Sx(c.x1), Sy(c.y1)}), c.expected);
  }
}

// Beside the box's right edge (box (300, 300)-(500, 400)): what lies wholly
// outside is a hit, what reaches into the box by a few units is not.
TEST_F(PickTest, OutsidePassDecidesBesideTheBoxEdge) {
  WindowOpen();
  ASSERT_EQ(Store(2, {505, 350, 560, 350}), 1);       // 5 units right of the edge
  ASSERT_EQ(Store(2, {480, 350, 560, 350}), 2);       // crosses the edge
  ASSERT_EQ(Store(3, {600, 350, 95, 120, 240}), 3);   // leftmost point x 505
  ASSERT_EQ(Store(3, {600, 350, 105, 120, 240}), 4);  // leftmost point x 495
  ASSERT_EQ(Store(7, {505, 310, 530, 350, 505, 390, 0, 0}, 43, 0, 3), 5);  // bulges away
  ASSERT_EQ(Store(7, {520, 310, 490, 350, 520, 390, 0, 0}, 43, 0, 3), 6);  // through x 490
  ASSERT_EQ(Store(2, {350, 350, 400, 350}), 7);                            // inside
  ASSERT_EQ(Store(1, {700, 350}), 8);                                      // far from the box
  // A point's cross reaches 6 pixels (6 units here) each way.
  ASSERT_EQ(Store(1, {503, 330}), 9);   // its mark reaches into the box
  ASSERT_EQ(Store(1, {520, 330}), 10);  // its mark stays outside
  Refresh();
  const platform::ui::ColorRef picked = display::PaletteColour(display::PaletteIndexOfColour(9));
  platform::ui::DrawLogStart();
  EXPECT_EQ(Pick(3, 1, {Sx(300), Sy(300), Sx(500), Sy(400)}),
            (std::vector<int16_t>{1, 3, 5, 8, 10}));
  display::RubberBandErase(1);
  const std::vector<platform::ui::DrawRecord> drawn = platform::ui::DrawLogTake();
  platform::ui::DrawLogStop();
  // The hits are on the screen in the pick colour.
  size_t inPickColour = 0;
  for (const platform::ui::DrawRecord& r : drawn) inPickColour += r.penColour == picked;
  EXPECT_GE(inPickColour, 1u);
}

TEST_F(PickTest, GroupSizeAndShownSizes) {
  Pattern();
  EXPECT_EQ(Pick(4, 7, {}), std::vector<int16_t>{6});
  EXPECT_TRUE(Pick(4, 3, {}).empty());
  EXPECT_EQ(Pick(5, 12, {}), std::vector<int16_t>{6});
  EXPECT_EQ(Pick(5, 43, {}), (std::vector<int16_t>{1, 2, 3, 4, 5}));

  // A size hidden in the view cannot be picked there.
  display::ViewSizesShow(3, 0, 43, 43);
  EXPECT_TRUE(Pick(0, 0, {Sx(150), Sy(101)}).empty());
  EXPECT_EQ(Pick(2, 1, {Sx(690), Sy(90), Sx(730), Sy(130)}), std::vector<int16_t>{6});
}

// Sizes 101 to 199 (traced elements, an import's reference lines) are
// picked only while the pick option is 1; 100 and 200 always.
TEST_F(PickTest, ThePickOptionAdmitsSizes101To199) {
  ASSERT_EQ(Store(2, {100, 100, 200, 100}, 101), 1);
  ASSERT_EQ(Store(2, {100, 200, 200, 200}, 199), 2);
  ASSERT_EQ(Store(2, {100, 300, 200, 300}, 100), 3);
  ASSERT_EQ(Store(2, {100, 400, 200, 400}, 200), 4);
  Refresh();
  const int32_t kept = display::PickOptionFlag();
  for (int16_t size : {100, 101, 199, 200}) display::ViewSizesShow(2, 0, size, size);
  const std::vector<int16_t> box = {Sx(90), Sy(90), Sx(210), Sy(410)};
  display::PickOptionFlag() = 0;
  EXPECT_EQ(Pick(1, 1, box), (std::vector<int16_t>{3, 4}));
  EXPECT_TRUE(Pick(0, 0, {Sx(150), Sy(101)}).empty());
  EXPECT_EQ(Pick(5, 101, {}), std::vector<int16_t>{});
  display::PickOptionFlag() = 1;
  EXPECT_EQ(Pick(1, 1, box), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(Pick(0, 0, {Sx(150), Sy(101)}), std::vector<int16_t>{1});
  EXPECT_EQ(Pick(5, 101, {}), std::vector<int16_t>{1});
  // The image tracing switches the same option off when it ends.
  display::TraceSizesPickableSet(false);
  EXPECT_EQ(display::PickOptionFlag(), 0);
  display::PickOptionFlag() = kept;
}

// Every hit is drawn in the pick colour, whatever picked it.
TEST_F(PickTest, GroupAndSizePicksHighlightTheirHits) {
  WindowOpen();
  Pattern();
  const platform::ui::ColorRef picked = display::PaletteColour(display::PaletteIndexOfColour(9));
  const struct {
    int16_t mode, key;
    size_t hits;
  } cases[] = {{4, 7, 1}, {5, 12, 1}, {5, 43, 5}, {1, 1, 2}, {3, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
    std::vector<int16_t> box;
    if (c.mode == 1 || c.mode == 3) box = {Sx(90), Sy(90), Sx(210), Sy(110)};
    platform::ui::DrawLogStart();
    const std::vector<int16_t> got = Pick(c.mode, c.key, box);
    display::RubberBandErase(1);
    const std::vector<platform::ui::DrawRecord> drawn = platform::ui::DrawLogTake();
    platform::ui::DrawLogStop();
    ASSERT_EQ(got.size(), c.hits);
    size_t inPickColour = 0;
    for (const platform::ui::DrawRecord& r : drawn) inPickColour += r.penColour == picked;
    EXPECT_GE(inPickColour, c.hits);
  }
}

TEST_F(PickTest, BoxValueModeGivesTheBoxOfTheHits) {
  Pattern();
  store::ValueHandle result;
  int16_t count = 0;
  const int16_t box[4] = {Sx(90), Sy(90), Sx(210), Sy(110)};
  ASSERT_EQ(display::ElementPick(display::kPickBoxValue, 1, box, &result, &count), 0);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(store::ValueCount(result), 2);
  int16_t kind = 0;
  int16_t info[8] = {};
  float lo[4] = {}, hi[4] = {};
  geometry::ValueGeometryGet(store::ValueListItems(result, 1, 1), kind, info, lo);
  geometry::ValueGeometryGet(store::ValueListItems(result, 2, 2), kind, info, hi);
  EXPECT_FLOAT_EQ(lo[0], 100);
  EXPECT_FLOAT_EQ(lo[1], 100);
  EXPECT_FLOAT_EQ(hi[0], 200);
  EXPECT_FLOAT_EQ(hi[1], 102);
}

TEST_F(PickTest, ExtentCoversThePatternAndFarBoxesStayOut) {
  Pattern();
  Store(2, {-20000, 0, -19990, 0});  // beyond 10,000: left out
  Refresh();
  const float* e = store::DrawingExtent(1);
  // Elements span (100, 100)-(900, 500) with the circle: grown by a tenth.
  EXPECT_NEAR(e[0], 100 - 80.01f, 1e-2);
  EXPECT_NEAR(e[2], 900 + 80.01f, 1e-2);
  EXPECT_NEAR(e[1], 100 - 40.01f, 1e-2);
  EXPECT_NEAR(e[3], 500 + 40.01f, 1e-2);
  EXPECT_FALSE(display::PieceExtentFlag());
  // Elements far apart in the grid are rejected by their masks alone.
  int16_t cells1[2], cells5[2];
  store::ElementPickCellsGet(1, cells1);
  store::ElementPickCellsGet(5, cells5);
  EXPECT_EQ(cells1[1] & cells5[1], 0);
}

// Elements beyond the coordinate limit keep the cells of the grid that was
// grown for them when the extent shrinks back to the pattern: far, they are
// still outside a box around the whole pattern.
TEST_F(PickTest, OutsidePassKeepsElementsLeftOutOfTheExtent) {
  Pattern();
  // The second far line grows the grid again, so the first one's cells end
  // up inside the grid rather than at its edge.
  ASSERT_EQ(Store(2, {15000, 300, 15010, 300}), 7);
  ASSERT_EQ(Store(2, {60000, 300, 60010, 300}), 8);
  Refresh();
  EXPECT_EQ(Pick(3, 1, {Sx(0), Sy(0), Sx(1090), Sy(650)}), (std::vector<int16_t>{7, 8}));
  EXPECT_EQ(Pick(3, 1, {Sx(90), Sy(90), Sx(210), Sy(110)}),
            (std::vector<int16_t>{3, 4, 5, 6, 7, 8}));
}

TEST_F(PickTest, TheHitAfterTheLimitAsksAndCancelDropsEveryHit) {
  for (int i = 0; i < display::kPickHitMax + 1; ++i) Store(1, {50, 50});
  Refresh();
  const std::vector<int16_t> box = {Sx(40), Sy(40), Sx(60), Sy(60)};
  struct Case {
    const char* answer;
    size_t hits;
  } cases[] = {{"box CANCEL", 0}, {"box OK", display::kPickHitMax}};
  for (const Case& c : cases) {
    platform::ui::ScriptAppend(c.answer);
    EXPECT_EQ(Pick(2, 1, box).size(), c.hits) << c.answer;
    const auto log = platform::ui::ScriptLogTake();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, "box");
  }
}

TEST_F(PickTest, GridRemapStaysInsideTheCellTableBeyond32700Elements) {
  Pattern();
  // A count past the table (as a damaged file could claim) must not reach
  // beyond the pick-cell table when every mask is remapped.
  store::WorkFileSlot(1).elementCount = 32767;
  const int16_t last[2] = {static_cast<int16_t>(0x8000), static_cast<int16_t>(0x8000)};
  store::ElementPickCellsSet(store::kMaxElementNumbers, last);
  int16_t mask[2];
  display::PickGridCells(1, {50000, 50000, 50001, 50001}, mask);
  int16_t cells[2];
  store::ElementPickCellsGet(store::kMaxElementNumbers, cells);
  EXPECT_NE(static_cast<uint16_t>(cells[0]), 0x8000u);  // remapped
  store::WorkFileSlot(1).elementCount = 6;
}

}  // namespace
