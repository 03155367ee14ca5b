// The plot items register as the plot command and the editing tools drive
// it: every frame of a pattern of three sizes with four pieces each, a
// frame by two corners, the frames under a point removed and everything
// cleared, with the frames, pointer runs and counts checked after each
// step; the margin's bounds; how elements join into frames; the limits of a
// size and of a group; the second work file; the plot command's items.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/tests/display_test_support.h"
#include "files/port_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/script.h"
#include "plot/plot_command.h"
#include "plot/output/plot_spool.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_work.h"
#include "plot/tests/plot_test_support.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

namespace ui = platform::ui;
using Box = std::array<float, 4>;

int16_t LineStore(float x1, float y1, float x2, float y2, int16_t size, int16_t slot = 1) {
  return plottest::LineStore(x1, y1, x2, y2, size, 7, slot);
}

// A rectangular piece of four lines.
void PieceStore(float x1, float y1, float x2, float y2, int16_t size, int16_t slot = 1) {
  LineStore(x1, y1, x2, y1, size, slot);
  LineStore(x2, y1, x2, y2, size, slot);
  LineStore(x2, y2, x1, y2, size, slot);
  LineStore(x1, y2, x1, y1, size, slot);
}

// The elements of work file 1 that lie inside the box of the two points, as
// the box pick of the input steps hands them over.
store::ValueHandle InsideBox(store::ValueHandle first, store::ValueHandle second) {
  geometry::PointF a{}, b{};
  geometry::ValuePointGet(first, a);
  geometry::ValuePointGet(second, b);
  store::ValueHandle all = store::ValueEmpty();
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (std::min(sc.rec[0], sc.rec[2]) < std::min(a.x, b.x) ||
        std::max(sc.rec[0], sc.rec[2]) > std::max(a.x, b.x) ||
        std::min(sc.rec[1], sc.rec[3]) < std::min(a.y, b.y) ||
        std::max(sc.rec[1], sc.rec[3]) > std::max(a.y, b.y))
      continue;
    all = store::ValueListAppend(all, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  }
  return all;
}

class PlotItemsTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::PlotWorkReset();
    plot::PlotBoxPickerSet(InsideBox);
  }
  void TearDown() override {
    plot::PlotBoxPickerSet(nullptr);
    plot::PlotItemsRegister(plot::kItemsClear, nullptr);
    plot::PlotLayoutFileAccess(plot::kLayoutClose);
    ui::ScriptReset();
    DrawingTest::TearDown();
  }

  // Size s's piece k (0 to 3): (30k, 0) to (30k + 10 + 2s, 20 + 2s), its
  // four lines stored size by size, piece by piece: elements 16(s-1)+4k+1 on.
  static void ThreeSizesStore() {
    for (int16_t s = 1; s <= 3; ++s)
      for (int k = 0; k < 4; ++k)
        PieceStore(30.0f * k, 0, 30.0f * k + 10 + 2 * s, 20.0f + 2 * s, s);
  }

  static store::ValueHandle Number(float x) { return store::ValueNumberMake(x); }
  static store::ValueHandle Points(std::initializer_list<geometry::PointF> points) {
    store::ValueHandle list = store::ValueEmpty();
    for (geometry::PointF p : points)
      list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
    return list;
  }

  static int16_t Count(int16_t group) {
    int16_t n = -1;
    plot::PlotWorkItem f;
    plot::PlotWorkFileAccess(plot::kWorkCount, group, n, f);
    return n;
  }
  static plot::PlotWorkItem Frame(int16_t group, int16_t item) {
    plot::PlotWorkItem f;
    EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkRead, group, item, f), 0) << group << "/" << item;
    return f;
  }
  static Box BoxOf(const plot::PlotWorkItem& f) { return {f.box[0], f.box[1], f.box[2], f.box[3]}; }
  static std::vector<int16_t> Run(const plot::PlotWorkItem& f) {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= f.count; ++n) {
      int16_t value = 0, first = f.first;
      if (plot::PlotWorkPointerAccess(plot::kPointerRead, value, n, first) == 0)
        out.push_back(value);
    }
    return out;
  }
  static std::vector<std::string> Boxes() { return plottest::BoxTexts(); }
};

TEST_F(PlotItemsTest, ThePlotCommandRegistersAddsRemovesAndClearsFrames) {
  ThreeSizesStore();
  store::ValueHandle values[10] = {};

  // Item 1: every piece of every size with the margin 1.
  values[0] = Number(1.0f);
  ASSERT_EQ(plot::PlotCommandRun(1, values), 0);
  for (int16_t s = 1; s <= 3; ++s) {
    ASSERT_EQ(Count(s), 4) << s;
    for (int16_t k = 0; k < 4; ++k) {
      const plot::PlotWorkItem f = Frame(s, static_cast<int16_t>(k + 1));
      EXPECT_EQ(BoxOf(f), (Box{30.0f * k - 1, -1, 30.0f * k + 11 + 2 * s, 21.0f + 2 * s}))
          << s << "/" << k;
      EXPECT_EQ(f.state, plot::kFrameFree);
      EXPECT_EQ(f.count, 4);
      const int16_t e = static_cast<int16_t>(16 * (s - 1) + 4 * k + 1);
      EXPECT_EQ(f.first, e) << "the runs follow one another";
      EXPECT_EQ(Run(f), (std::vector<int16_t>{e, int16_t(e + 1), int16_t(e + 2), int16_t(e + 3)}));
    }
  }
  EXPECT_EQ(plot::PlotWorkPointerCount(), 48);
  EXPECT_EQ(plot::PlotSourceFile(), 1);

  // Item 2: a frame by two corners round size 1's first piece alone (size
  // 2's is 14 wide): no margin, its run appended after the others.
  values[0] = Points({{13, 23}, {-1, -1}});
  ASSERT_EQ(plot::PlotCommandRun(2, values), 0);
  ASSERT_EQ(Count(1), 5);
  const plot::PlotWorkItem byHand = Frame(1, 5);
  EXPECT_EQ(BoxOf(byHand), (Box{-1, -1, 13, 23}));
  EXPECT_EQ(byHand.first, 49);
  EXPECT_EQ(Run(byHand), (std::vector<int16_t>{1, 2, 3, 4}));
  EXPECT_EQ(plot::PlotWorkPointerCount(), 52);

  // Item 3: every free frame under (1, 1) goes, in all three sizes; the
  // pointers stay until the next reset.
  values[0] = Points({{1, 1}});
  ASSERT_EQ(plot::PlotCommandRun(3, values), 0);
  EXPECT_EQ(Count(1), 3);
  EXPECT_EQ(Count(2), 3);
  EXPECT_EQ(Count(3), 3);
  EXPECT_EQ(Frame(3, 1).first, 16 * 2 + 4 + 1) << "the second piece moved down";
  EXPECT_EQ(plot::PlotWorkPointerCount(), 52);

  // Item 4: everything cleared.
  ASSERT_EQ(plot::PlotCommandRun(4, values), 0);
  for (int16_t s = 1; s <= 3; ++s) EXPECT_EQ(Count(s), 0);
  EXPECT_EQ(plot::PlotWorkPointerCount(), 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlotItemsTest, TheRemovalTakesOnlyFreeFramesOfTheSizesShown) {
  ThreeSizesStore();
  const store::ValueHandle margin = Number(1.0f);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
  // Size 3's first piece handled by a tool, size 2 not shown.
  plot::PlotWorkItem f = Frame(3, 1);
  f.state = plot::kFramePlaced;
  int16_t group = 3, item = 1;
  plot::PlotWorkFileAccess(plot::kWorkWrite, group, item, f);
  display::ViewSizesShow(3, 0, 2, 2);
  const store::ValueHandle at = Points({{1, 1}});
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsRemoveAt, &at), 0);
  EXPECT_EQ(Count(1), 3);
  EXPECT_EQ(Count(2), 4);
  EXPECT_EQ(Count(3), 4);
}

TEST_F(PlotItemsTest, TheMarginIsBounded) {
  LineStore(0, 0, 10, 0, 1);
  const struct {
    float typed, margin;
  } cases[] = {{0, 0.5f}, {0.00005f, 0.5f}, {80, 50}, {-2, 0}, {3, 3}};
  for (const auto& c : cases) {
    const store::ValueHandle margin = Number(c.typed);
    ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
    ASSERT_EQ(Count(1), 1);
    EXPECT_EQ(BoxOf(Frame(1, 1)), (Box{-c.margin, -c.margin, 10 + c.margin, c.margin})) << c.typed;
  }
}

TEST_F(PlotItemsTest, PiecesJoinWithinTheToleranceAndThroughAGrowingFrame) {
  const struct {
    std::vector<Box> lines;
    int16_t frames;
    const char* what;
  } cases[] = {
      {{{0, 0, 10, 0}, {10.1f, 0, 20, 0}}, 1, "0.1 apart"},
      {{{0, 0, 10, 0}, {10.3f, 0, 20, 0}}, 2, "0.3 apart"},
      {{{0, 0, 10, 0}, {20, 0, 30, 0}, {5, 0, 25, 0}}, 1, "third joins first and second"},
      {{{0, 0, 10, 0}, {5, 0, 25, 0}, {20, 0, 30, 0}}, 1, "second joins both"},
      {{{5, 0, 25, 0}, {0, 0, 10, 0}, {20, 0, 30, 0}}, 1, "the long one first"},
      {{{20, 0, 30, 0}, {0, 0, 10, 0}, {5, 0, 25, 0}}, 1, "the joining one last"},
      {{{0, 0, 10, 0}, {20, 0, 30, 0}, {40, 0, 50, 0}, {5, 0, 45, 0}}, 1, "three folded"},
      {{{0, 0, 1, 1}, {2, 0, 3, 3}, {0, 2, 2.5f, 3}}, 1, "grown past an earlier frame"},
  };
  for (const auto& c : cases) {
    store::DrawingStateInit(1);
    for (const Box& l : c.lines) LineStore(l[0], l[1], l[2], l[3], 2);
    const store::ValueHandle margin = Number(-1);  // none
    ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
    EXPECT_EQ(Count(2), c.frames) << c.what;
    if (c.frames != 1) continue;
    const plot::PlotWorkItem f = Frame(2, 1);
    EXPECT_EQ(f.count, static_cast<int16_t>(c.lines.size())) << c.what;
    std::vector<int16_t> want;
    for (size_t i = 1; i <= c.lines.size(); ++i) want.push_back(static_cast<int16_t>(i));
    EXPECT_EQ(Run(f), want) << c.what << ": in record order";
  }
}

// A frame grown by a later element can reach a frame made before it: that
// frame's elements join the grown one and the frames after it move up.
TEST_F(PlotItemsTest, AFrameGrownOverAnEarlierFrameTakesItsElements) {
  LineStore(0, 0, 1, 1, 2);
  LineStore(20, 0, 21, 1, 2);
  LineStore(2, 0, 3, 3, 2);
  LineStore(0, 2, 2.5f, 3, 2);  // joins the third, whose frame then covers the first
  const store::ValueHandle margin = Number(-1);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
  ASSERT_EQ(Count(2), 2);
  EXPECT_EQ(Run(Frame(2, 1)), (std::vector<int16_t>{2}));
  EXPECT_EQ(BoxOf(Frame(2, 1)), (Box{20, 0, 21, 1}));
  EXPECT_EQ(Run(Frame(2, 2)), (std::vector<int16_t>{1, 3, 4}));
  EXPECT_EQ(BoxOf(Frame(2, 2)), (Box{0, 0, 3, 3}));
}

TEST_F(PlotItemsTest, AFrameOverElementsOfTwoSizesGoesToGroupHundred) {
  LineStore(0, 0, 10, 0, 3);
  LineStore(0, 5, 10, 5, 5);
  display::ViewSizesShow(1, 0, 1, 5);
  const store::ValueHandle corners = Points({{-1, -1}, {11, 6}});
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsByCorners, &corners), 0);
  EXPECT_EQ(Count(3), 0);
  EXPECT_EQ(Count(5), 0);
  ASSERT_EQ(Count(100), 1);
  EXPECT_EQ(Frame(100, 1).count, 2);
  EXPECT_EQ(display::ViewSizeVisible(0, 0, 100), 1) << "size 100 is shown";

  // Nothing inside, one point, or no value: refused.
  for (const store::ValueHandle v :
       {Points({{50, 50}, {60, 60}}), Points({{1, 1}}), store::ValueEmpty()})
    EXPECT_EQ(plot::PlotItemsRegister(plot::kItemsByCorners, &v), 1);
  EXPECT_EQ(plot::PlotItemsRegister(plot::kItemsRemoveAt, nullptr), 1);
  const store::ValueHandle none = store::ValueEmpty();
  EXPECT_EQ(plot::PlotItemsRegister(plot::kItemsRemoveAt, &none), 1);
  EXPECT_EQ(Count(100), 1);
}

TEST_F(PlotItemsTest, AFullGroupIsToldAndAnswersOne) {
  for (int i = 0; i < 251; ++i) LineStore(2.0f * i, 0, 2.0f * i + 1, 0, 4);
  LineStore(0, 0, 1, 0, 6);
  ui::ScriptAppend("box OK");
  const store::ValueHandle margin = Number(0.1f);
  EXPECT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 1);
  EXPECT_EQ(Count(4), 250) << "the 251st is not stored";
  EXPECT_EQ(Count(6), 0) << "the later sizes are not registered";
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Too many pieces in one size."});
}

TEST_F(PlotItemsTest, SizesOutsideTheDirectoryAreSkipped) {
  LineStore(0, 0, 10, 0, 0);
  LineStore(0, 0, 10, 0, 101);
  LineStore(0, 0, 10, 0, 150);
  LineStore(0, 0, 10, 0, 1);
  const store::ValueHandle margin = Number(1);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAll, &margin), 0);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(Run(Frame(1, 1)), std::vector<int16_t>{4});
  EXPECT_EQ(plot::PlotWorkPointerCount(), 1);
}

TEST_F(PlotItemsTest, TheSecondWorkFileIsRegisteredUntilTheToolsAreDone) {
  LineStore(0, 0, 10, 0, 1);
  ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileCreate, folder_.c_str(), "second"), 0);
  LineStore(0, 0, 5, 0, 2, 2);
  LineStore(20, 0, 25, 0, 2, 2);
  const store::ValueHandle margin = Number(1);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsAllSecond, &margin), 0);
  EXPECT_EQ(plot::PlotSourceFile(), 2);
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(Count(2), 2);
  ASSERT_EQ(plot::PlotItemsRegister(plot::kItemsClear, nullptr), 0);
  EXPECT_EQ(plot::PlotSourceFile(), 1);
  EXPECT_EQ(Count(2), 0);
  store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
}

TEST_F(PlotItemsTest, TheSpoolerItemsOfAnotherRouteOnlyTellTheUser) {
  store::ValueHandle values[10] = {};
  files::PortSettings().plotOutputMode = 2;
  plot::PlotSpool().phase = plot::kSpoolPaused;
  ui::ScriptAppend("box OK\nbox OK");
  for (int16_t item : {31, 33}) EXPECT_EQ(plot::PlotCommandRun(item, values), 0) << item;
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);  // untouched
  // Route 1: item 33 resumes, 32 pauses; 34 to 39 and 50 do nothing.
  files::PortSettings().plotOutputMode = 1;
  EXPECT_EQ(plot::PlotCommandRun(33, values), 0);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolRunning);
  EXPECT_EQ(plot::PlotCommandRun(32, values), 0);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);
  for (int16_t item : {34, 39, 50}) EXPECT_EQ(plot::PlotCommandRun(item, values), 0) << item;
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);
  EXPECT_TRUE(Boxes().empty());
  plot::PlotSpoolReset();
  files::PortSettings().plotOutputMode = 0;
}

}  // namespace
