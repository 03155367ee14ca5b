// The partial redraw after a change: the windows show, pixel for pixel,
// what a redraw of every window shows.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw/damage_redraw.h"
#include "display/tests/display_test_support.h"

namespace {

using geometry::BoundBox;

// Works on work file 1: the static helpers store and move lines there, while Picture reads the
// window back. Each test then compares saved pictures as strings of file bytes, so a single
// differing pixel is enough to fail it.
class DamageRedrawTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    WindowOpen();
  }

  // Returns the number the store gave the new line, which Move needs later to find it again. A
  // failed store is reported by EXPECT_EQ but does not stop the test.
  static int16_t Line(float x1, float y1, float x2, float y2, int16_t colour, int16_t width = 0) {
    const int16_t attrs[store::kAttrCount] = {1, colour, 1, 1, width, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }

  // Moves a line by (dx, dy), its boxes before and after into changed.
  static void Move(int16_t n, float dx, float dy, std::vector<BoundBox>& changed) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    ASSERT_EQ(store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    // r points into sc.rec, so the shift below edits the very record that ElementUpdate writes
    // back.
    float* r = sc.rec;
    // Both places count as changed: the old one must lose the line and the new one gain it. A line
    // (40, 30)-(52, 55) moved by (6, -9) gives {40, 30, 52, 55} and {46, 21, 58, 46}. The boxes
    // span the end points only, without the line width.
    changed.push_back(
        {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])});
    r[0] += dx, r[1] += dy, r[2] += dx, r[3] += dy;
    changed.push_back(
        {std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]), std::max(r[1], r[3])});
    int16_t number = n;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, r, sc.aux), 0);
  }

  std::string Picture(const std::string& name) {
    const std::string path = folder_ + "/" + name + ".png";
    EXPECT_EQ(platform::ui::WindowBufferSave(window_, path), 0);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // A weave of long lines in every colour, some wide, across the whole
  // drawing: any change lies under lines drawn before and after it.
  static void WeaveMake() {
    // Storing the two directions in turn mixes them in drawing order, and every fifth slanting
    // line across has width 4.
    for (int i = 0; i < 30; ++i) {
      Line(0, 10.0f + 21 * i, 1096, 15.0f + 21 * i, static_cast<int16_t>(1 + i % 7),
           static_cast<int16_t>(i % 5 == 0 ? 4 : 0));
      Line(10.0f + 35 * i, 0, 20.0f + 35 * i, 660, static_cast<int16_t>(1 + (i + 3) % 7));
    }
  }
};

TEST_F(DamageRedrawTest, ChangedPartsShowWhatAFullRedrawShows) {
  struct Case {
    const char* what;
    int layout;  // windows side by side
    int moved;   // short lines moved
    float dx, dy;
  };
  const Case cases[] = {
      {"three lines moved in one window", 1, 3, 6, -9},
      {"many lines moved: the boxes gathered into cells", 1, 120, 3, 40},
      {"two windows, one seeing part of the change", 2, 12, -15, 4},
      {"lines moved past the window's edge", 1, 5, 0, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty drawing; otherwise lines of the case before would remain in
    // the store.
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    display::PickStateReset();
    display::ViewLayoutArrange(static_cast<int16_t>(c.layout));
    float box[4] = {0, 0, 1096, 660}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    if (c.layout == 2) {
      float right[4] = {500, 100, 900, 400};
      display::ViewBoxAccess(display::kBoxSet, 2, right, &scale);
    }
    display::ViewSelect(1);
    WeaveMake();
    std::vector<int16_t> shorts;
    for (int i = 0; i < c.moved; ++i) {
      // Rows of 17, 57 apart across and 43 apart in y. With 120 lines there are 8 rows, and a move
      // of 40 in y puts each row almost onto the next.
      const float x = 40.0f + 57 * (i % 17), y = 30.0f + 43 * (i / 17);
      shorts.push_back(Line(x, y, x + 12, y + 25, static_cast<int16_t>(1 + i % 7),
                            static_cast<int16_t>(i % 3 == 0 ? 3 : 0)));
    }
    // More lines over the short ones, drawn after them.
    Line(0, 0, 1096, 660, 2, 2);
    Line(0, 660, 1096, 0, 5);
    display::ViewRedraw(1, 0, nullptr, 0);
    const std::string before = Picture("before");

    std::vector<BoundBox> changed;
    {
      // The inner braces end this object's life after the last Move and before ViewRedrawDamaged
      // runs.
      display::ChangeDrawsDeferred deferred;
      for (const int16_t n : shorts) Move(n, c.dx, c.dy, changed);
    }
    display::ViewRedrawDamaged(changed);
    const std::string partial = Picture("partial");
    // The reference picture comes from the same moved lines, and must be drawn after the partial
    // one is saved because it overwrites the window.
    display::ViewRedraw(1, 0, nullptr, 0);
    const std::string full = Picture("full");
    // Without this check, moves that altered no pixel would let the comparison below pass
    // trivially.
    EXPECT_NE(partial, before);
    EXPECT_EQ(partial, full);
  }
}

TEST_F(DamageRedrawTest, NothingChangedLeavesTheScreenAlone) {
  WeaveMake();
  display::ViewRedraw(1, 0, nullptr, 0);
  const std::string before = Picture("before");
  // An empty list must neither clear nor alter what the full redraw left.
  display::ViewRedrawDamaged({});
  EXPECT_EQ(Picture("after"), before);
}

TEST_F(DamageRedrawTest, AreaMeetsByCellsAndByBox) {
  WeaveMake();
  // The margin of 5 widens the box to 95..115 both ways: a box starting at 111 meets it, one
  // starting at 116 does not.
  const display::DamageArea area({{100, 100, 110, 110}}, 5);
  const struct {
    BoundBox box;
    bool meets;
  } cases[] = {
      {{111, 111, 120, 120}, true},                              // within the margin
      {{116, 100, 130, 110}, false}, {{0, 0, 1096, 660}, true},  // around it
      {{104, 104, 105, 105}, true},                              // inside it
      {{100, 200, 110, 300}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(area.BoxMeets(c.box), c.meets);
  int16_t near[2], far[2];
  const float nearBox[4] = {100, 100, 101, 101}, farBox[4] = {1000, 600, 1001, 601};
  store::PickGridCells(0, nearBox, near);
  store::PickGridCells(0, farBox, far);
  EXPECT_TRUE(area.CellsMeet(near));
  EXPECT_FALSE(area.CellsMeet(far));
}

}  // namespace
