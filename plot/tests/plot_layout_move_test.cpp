// Frames put on pages by hand: picked in the work view or on the page view,
// dragged (turned by keys), dropped on the page, back on the work view or
// refused by a full page; frames taken off by pick; the same layout refused
// for pages of mixed sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "display/input/drag_input.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "display/views/world_screen_modes.h"
#include "plot/layout/plot_layout_edit.h"
#include "plot/plot_screen.h"
#include "plot/layout/plot_work.h"
#include "store/tests/input_double.h"
#include "store/values/value_heap.h"

namespace {

using geometry::PointF;

class PlotLayoutMoveTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    plot::PlotWorkReset();
    // Window 1 the page (right), window 2 the work view (left); both show
    // (0, 0)-(100, 100).
    display::ViewTableCurrent().viewCount = 0;
    const int16_t rects[2][4] = {{500, 100, 900, 500}, {50, 100, 450, 500}};
    for (const auto& r : rects) {
      int16_t rect[4] = {r[0], r[1], r[2], r[3]}, window = 0, found = 0;
      ASSERT_EQ(display::ViewWindowManage(display::kWindowAdd, &window, rect, &found), 0);
      float box[4] = {0, 0, 100, 100}, scale = 0;
      display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
    }
    input_.point = [this](const char*, int16_t) {
      if (picks_.empty()) return store::ValueEmpty();
      const auto [view, p] = picks_.front();
      picks_.pop_front();
      return Pick(view, p);
    };
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      return 1;
    };
    input_.Install();
    display::DragInputSourceSet([this](display::DragInput& in) {
      if (drags_.empty()) return false;
      in = drags_.front();
      drags_.pop_front();
      return true;
    });
  }
  void TearDown() override {
    display::DragInputSourceSet(nullptr);
    input_.Uninstall();
    DrawingTest::TearDown();
  }

  // A screen pick of world point p in view.
  static store::ValueHandle Pick(int16_t view, PointF p) {
    display::ViewSelect(view);
    int16_t screen[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &p, screen);
    store::ValueRecord recs[2] = {store::ValueRecordFromPoint(p.x, p.y),
                                  store::ValueRecordFromShorts(screen[0], screen[1], 0, 0)};
    uint8_t bytes[2 * store::kValueRecordBytes];
    for (int r = 0; r < 2; ++r)
      for (int b = 0; b < store::kValueRecordBytes; ++b)
        bytes[r * store::kValueRecordBytes + b] = recs[r][b];
    return store::ValueAppend(store::kValueScreenPick, 0, view, bytes, 2);
  }
  // A drag input at world point p of view.
  static display::DragInput At(display::DragInput::Kind kind, int16_t view, PointF p,
                               char character = 0) {
    display::ViewSelect(view);
    int16_t screen[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &p, screen);
    display::DragInput in;
    in.kind = kind;
    in.x = screen[0];
    in.y = screen[1];
    in.character = character;
    return in;
  }
  // A frame of size with the corners (x, y) and (x + 10, y + 10).
  static int16_t Frame(int16_t size, float x, float y, int16_t state = plot::kFrameFree) {
    plot::PlotWorkItem w;
    w.box[0] = x;
    w.box[1] = y;
    w.box[2] = x + 10;
    w.box[3] = y + 10;
    w.state = state;
    int16_t group = size, item = 0;
    EXPECT_EQ(plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, w), 0);
    return item;
  }
  static void Enter(int16_t page, int16_t size, int16_t item, float x, float y, int16_t angle = 0) {
    plot::PlotPageEntry e;
    e.box[0] = x;
    e.box[1] = y;
    e.box[2] = x + 10;
    e.box[3] = y + 10;
    e.angle = angle;
    e.size = size;
    e.item = item;
    int16_t at = 0;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageAppend, page, at, e), 0);
  }
  static int16_t State(int16_t size, int16_t item) {
    plot::PlotWorkItem w;
    plot::PlotWorkFileAccess(plot::kWorkRead, size, item, w);
    return w.state;
  }
  static int16_t Count(int16_t page) {
    int16_t n = 0;
    plot::PlotPageEntry e;
    plot::PlotPageListAccess(plot::kPageCount, page, n, e);
    return n;
  }
  static plot::PlotPageEntry Entry(int16_t page, int16_t i) {
    plot::PlotPageEntry e;
    plot::PlotPageListAccess(plot::kPageRead, page, i, e);
    return e;
  }

  storetest::InputDouble input_;
  std::deque<std::pair<int16_t, PointF>> picks_;
  std::deque<display::DragInput> drags_;
  std::vector<std::string> boxes_;
};

using Kind = display::DragInput::Kind;

TEST_F(PlotLayoutMoveTest, AFrameTurnedFourTimesLandsOnThePageAndGoesBackFree) {
  const int16_t item = Frame(1, 10, 10);
  // Picked at its middle in the work view, turned +90 four times on the
  // page and dropped at (50, 60).
  picks_.push_back({2, {15, 15}});
  drags_ = {At(Kind::kMove, 1, {40, 40}),     At(Kind::kKey, 1, {40, 40}, ' '),
            At(Kind::kKey, 1, {40, 40}, ' '), At(Kind::kKey, 1, {40, 40}, ' '),
            At(Kind::kKey, 1, {40, 40}, ' '), At(Kind::kLeft, 1, {50, 60})};
  plot::PlotLayoutMove(plot::kMovePlace);
  ASSERT_EQ(Count(1), 1);
  const plot::PlotPageEntry e = Entry(1, 1);
  EXPECT_EQ(e.angle, 360);
  EXPECT_EQ(e.size, 1);
  EXPECT_EQ(e.item, item);
  // The pixel grid decides the drop point: within one pixel of (50, 60).
  EXPECT_NEAR((e.box[0] + e.box[2]) / 2, 50, 0.3);
  EXPECT_NEAR((e.box[1] + e.box[3]) / 2, 60, 0.3);
  EXPECT_NEAR(e.box[2] - e.box[0], 10, 1e-3);
  EXPECT_EQ(State(1, item), plot::kFramePlaced);

  // Turned once more by -5 and dropped back on the work view: free, off
  // the page.
  picks_.push_back({1, {50, 60}});
  drags_ = {At(Kind::kKey, 1, {50, 60}, 5), At(Kind::kLeft, 2, {70, 70})};
  plot::PlotLayoutMove(plot::kMovePlace);
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(State(1, item), plot::kFrameFree);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PlotLayoutMoveTest, AnEntryMovedOnItsPageIsRewrittenAndACancelLeavesIt) {
  const int16_t item = Frame(1, 10, 10, plot::kFramePlaced);
  Enter(1, 1, item, 20, 20);
  // Moved on the page with a -90 turn; a 10 by 10 box keeps its size.
  picks_ = {{1, {25, 25}}, {1, {45, 45}}};
  drags_ = {At(Kind::kKey, 1, {25, 25}, '\r'), At(Kind::kLeft, 1, {45, 45}),
            At(Kind::kMove, 2, {10, 10}), At(Kind::kRight, 2, {10, 10})};
  plot::PlotLayoutMove(plot::kMovePlace);
  ASSERT_EQ(Count(1), 1);
  const plot::PlotPageEntry e = Entry(1, 1);
  EXPECT_EQ(e.angle, -90);
  EXPECT_NEAR((e.box[0] + e.box[2]) / 2, 45, 0.3);
  EXPECT_EQ(State(1, item), plot::kFramePlaced);
  // A pick on empty paper picks nothing and asks again.
  picks_ = {{1, {90, 90}}, {2, {95, 5}}};
  drags_.clear();
  plot::PlotLayoutMove(plot::kMovePlace);
  EXPECT_EQ(Count(1), 1);
}

TEST_F(PlotLayoutMoveTest, AFullPageRefusesTheDropAndTheFrameStaysFree) {
  const int16_t other = Frame(2, 80, 80, plot::kFramePlaced);
  for (int k = 0; k < plot::kPlotPageEntries; ++k) Enter(1, 2, other, 80, 80);
  const int16_t item = Frame(1, 10, 10);
  picks_.push_back({2, {15, 15}});
  drags_ = {At(Kind::kLeft, 1, {40, 40})};
  plot::PlotLayoutMove(plot::kMovePlace);
  EXPECT_EQ(Count(1), plot::kPlotPageEntries);
  EXPECT_EQ(State(1, item), plot::kFrameFree);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Page full"), std::string::npos) << boxes_[0];
}

TEST_F(PlotLayoutMoveTest, DeleteByPickFreesFramesAndTakesOffOnlyPageEntries) {
  const int16_t a = Frame(1, 10, 10, plot::kFramePlaced);
  const int16_t b = Frame(1, 40, 10, plot::kFramePlaced);
  Enter(1, 1, a, 60, 60);
  Enter(1, 1, b, 20, 60);
  // On the work view: frame a freed, its entry kept. On the page: b's
  // entry taken off and b freed.
  picks_ = {{2, {15, 15}}, {1, {25, 65}}};
  plot::PlotPageDelete(plot::kPageDeleteByPick);
  EXPECT_EQ(State(1, a), plot::kFrameFree);
  EXPECT_EQ(State(1, b), plot::kFrameFree);
  ASSERT_EQ(Count(1), 1);
  EXPECT_EQ(Entry(1, 1).item, a);
}

// The picks of the move and of the delete each ask for one point that the
// right button may decline: a right click ends them, also over a frame,
// where a left click would pick it. Escape during a drag is passed over.
TEST_F(PlotLayoutMoveTest, TheRightButtonEndsThePicksAndTheDragPassesEscapeOver) {
  // The point step as it answers a click: the right button gives nothing to
  // a step that may take none (a count of 0 or less) and a point where it
  // was clicked to any other.
  struct Click {
    int16_t view;
    PointF p;
    bool right;
  };
  std::deque<Click> clicks;
  input_.point = [&](const char*, int16_t count) {
    if (clicks.empty()) return store::ValueEmpty();
    const Click c = clicks.front();
    clicks.pop_front();
    if (c.right && count <= 0) return store::ValueEmpty();
    return Pick(c.view, c.p);
  };
  const int16_t free = Frame(1, 10, 10);
  clicks = {{2, {15, 15}, true}, {2, {15, 15}, false}};
  drags_ = {At(Kind::kLeft, 1, {40, 40})};
  plot::PlotLayoutMove(plot::kMovePlace);
  EXPECT_EQ(Count(1), 0);
  EXPECT_EQ(State(1, free), plot::kFrameFree);
  EXPECT_EQ(clicks.size(), 1u) << "no pick after the right click";
  EXPECT_EQ(drags_.size(), 1u) << "nothing dragged";

  const int16_t placed = Frame(1, 40, 10, plot::kFramePlaced);
  Enter(1, 1, placed, 20, 60);
  clicks = {{1, {25, 65}, true}, {1, {25, 65}, false}};
  plot::PlotPageDelete(plot::kPageDeleteByPick);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(State(1, placed), plot::kFramePlaced);
  EXPECT_EQ(clicks.size(), 1u);

  // The drag gives Escape no meaning: it is passed over, and the left click
  // drops the frame; the right button then ends the picks.
  clicks = {{2, {15, 15}, false}, {2, {15, 15}, true}};
  drags_ = {At(Kind::kKey, 1, {70, 70}, 27), At(Kind::kLeft, 1, {70, 70})};
  plot::PlotLayoutMove(plot::kMovePlace);
  EXPECT_EQ(Count(1), 2);
  EXPECT_EQ(State(1, free), plot::kFramePlaced);
  EXPECT_TRUE(clicks.empty());
}

TEST_F(PlotLayoutMoveTest, TheSameLayoutIsRefusedForPagesOfMixedSizes) {
  const int16_t a = Frame(1, 10, 10, plot::kFramePlaced);
  const int16_t b = Frame(2, 10, 10, plot::kFramePlaced);
  Enter(1, 1, a, 10, 10);
  Enter(3, 2, b, 30, 10);
  plot::PlotLayoutSameForSizes();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("more than one size"), std::string::npos);
  EXPECT_EQ(plot::PlotPages().pageCount, 10);
  EXPECT_EQ(Count(1) + Count(3), 2);
}

}  // namespace
