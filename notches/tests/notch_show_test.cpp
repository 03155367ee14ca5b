// Notch groups shown on the drawing, marks aligned and extended, follow
// modes toggled, the mark display mode and the check list's paging, on a
// two-line seam with graded copies in sizes 2 and 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "notches/mark_align.h"
#include "notches/mark_display.h"
#include "notches/notch_command.h"
#include "notches/notch_create.h"
#include "notches/notch_display.h"
#include "notches/seam_check_list.h"
#include "notches/tests/notch_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "seams/seam_check.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/files/undo_journal.h"

namespace notchtest {
namespace {

std::map<int16_t, int16_t>& Drawn() {
  static std::map<int16_t, int16_t> drawn;
  return drawn;
}

class NotchShowTest : public NotchTest {
 protected:
  void SetUp() override {
    NotchTest::SetUp();
    Drawn().clear();
    notches::NotchShowObserverSet([](int16_t n, int16_t colour) { Drawn()[n] = colour; });
    notches::MarkDisplayModeCycle(0);
    // The view shows the whole seam in every size.
    display::ViewLayoutArrange(1);
    float box[4] = {-20, -20, 120, 80}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }
  void TearDown() override {
    notches::NotchShowObserverSet(nullptr);
    input_.Uninstall();
    notches::MarkDisplayModeCycle(0);
    NotchTest::TearDown();
  }

  storetest::InputDouble input_;

  // A group on the seam of sizes 1..3: a forward mark 4 from the start, a
  // backward mark 3 from the end, strokes 0.5 on the side of (3, -2).
  int16_t Group(const Seam& seam, int16_t follow, int16_t option = 1) {
    notches::NotchFormValues v;
    v.floats[1] = 4;
    v.floats[5] = 3;
    v.floats[8] = 0.5f;
    v.floats[9] = 0.5f;
    v.shorts[0] = 1;
    v.shorts[3] = follow;
    v.shorts[4] = 1;
    v.shorts[5] = option;
    v.shorts[6] = 1;
    notches::NotchFormSumsCompute(v);
    const int16_t r =
        notches::NotchSeamGroupMake(Chain(seam, 1), geometry::PointValueMake(3, -2), v);
    EXPECT_GT(r, 0);
    return r;
  }
  static notches::NotchDefBlock Block(int16_t record) {
    notches::NotchRecord r;
    EXPECT_TRUE(notches::NotchRecordRead(record, r));
    return r.blocks[0];
  }
  // A pick of element n (a mark at its seam point).
  static store::ValueHandle Picked(int16_t n) {
    notches::NotchMarkBody b;
    notches::NotchMarkRead(n, b);
    return store::ValueListAppend(store::ValueEmpty(),
                                  geometry::ElementRefValueMake(1, 0, n, b.seam.x, b.seam.y));
  }
  // Moves a mark's stroke off its seam by dy.
  static void Shift(int16_t mark, float dy) {
    notches::NotchMarkBody b = Body(mark);
    b.endA.y += dy;
    b.endB.y += dy;
    b.seam.y += dy;
    ASSERT_EQ(notches::NotchMarkRewrite(mark, b), 0);
  }
  static double Angle(PointF from, PointF to) {
    return std::atan2(double(to.y) - from.y, double(to.x) - from.x) * 180.0 / M_PI;
  }

  const std::vector<PointF> corners_{{0, 0}, {10, 0}, {10, 8}};
};

TEST_F(NotchShowTest, AGroupShowsItsChainsAndMarksInEverySizeAndTheOffSeamCopyInColourTwo) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 1);
  const notches::NotchDefBlock b = Block(record);
  const int16_t forward = b.forward[0], backward = b.backward[0];
  const int16_t moved = notches::NotchCopyInSize(forward, 3);
  Shift(moved, 5);

  EXPECT_EQ(notches::NotchGroupShow(0, record, 1), 1);
  for (int16_t size = 1; size <= 3; ++size) {
    SCOPED_TRACE(size);
    for (int16_t line : seam.lines.at(size)) EXPECT_EQ(Drawn()[line], 4) << line;
    const int16_t f = notches::NotchCopyInSize(forward, size);
    const int16_t k = notches::NotchCopyInSize(backward, size);
    EXPECT_EQ(Drawn()[f], size == 3 ? 2 : 4);
    EXPECT_EQ(Drawn()[k], 5);
  }
  // Mode 1: only the copy off its seam.
  Drawn().clear();
  notches::NotchGroupShow(1, record, 1);
  EXPECT_EQ(Drawn(), (std::map<int16_t, int16_t>{{moved, 2}}));

  // NotchMarkCrossTest on its own: the moved copy misses the size-3 chain,
  // the others meet it; no elements, no crossing.
  const std::vector<int16_t>& chain3 = seam.lines.at(3);
  EXPECT_EQ(notches::NotchMarkCrossTest(moved, chain3.data(), 2), 1);
  EXPECT_EQ(notches::NotchMarkCrossTest(notches::NotchCopyInSize(backward, 3), chain3.data(), 2),
            0);
  EXPECT_EQ(notches::NotchMarkCrossTest(forward, chain3.data(), 0), 1);

  // A chain line is no record and no mark: nothing drawn.
  Drawn().clear();
  EXPECT_EQ(notches::NotchGroupShow(0, seam.lines.at(1)[0], 1), 1);
  EXPECT_TRUE(Drawn().empty());
}

// What a group shows is kept from one redraw to the next; every kind of
// change to the drawing shows at the next redraw: marks moved and moved
// back, the record rewritten, a copy deleted, a link rewritten in the entry
// alone (no change event), the mark display's own walk over the records.
TEST_F(NotchShowTest, AKeptGroupShowsEveryChangeAtTheNextRedraw) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 1);
  const notches::NotchDefBlock b = Block(record);
  const int16_t forward2 = notches::NotchCopyInSize(b.forward[0], 2);
  const int16_t backward3 = notches::NotchCopyInSize(b.backward[0], 3);
  const int16_t chain3 = seam.lines.at(3)[1];
  auto show = [record] {
    Drawn().clear();
    notches::NotchGroupShow(0, record, 1);
    return Drawn();
  };
  const std::map<int16_t, int16_t> first = show();
  ASSERT_EQ(first.at(forward2), 4);
  const uint64_t stamp = notches::NotchShowCacheStamp();
  EXPECT_EQ(show(), first);
  EXPECT_EQ(notches::NotchShowCacheStamp(), stamp) << "drawing changes nothing it keeps";

  struct Step {
    const char* what;
    std::function<void()> edit;
    int16_t element;
    int16_t colour;  // 0: not drawn
  };
  const Step steps[] = {
      {"a copy moved off its seam", [&] { Shift(forward2, 5); }, forward2, 2},
      {"and back onto it", [&] { Shift(forward2, -5); }, forward2, 4},
      {"the follow mode toggled (the record rewritten)",
       [&] { notches::NotchFollowModeToggle(Picked(b.forward[0])); }, chain3, 8},
      {"toggled back", [&] { notches::NotchFollowModeToggle(Picked(b.forward[0])); }, chain3, 4},
      {"a copy no longer linked to its master (its entry alone written)",
       [&] { notches::NotchEntryLinksWrite(backward3, -1, -1, 0); }, backward3, 0},
      {"a chain copy deleted", [&] { store::ElementDelete(1, chain3); }, chain3, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.edit();
    const std::map<int16_t, int16_t> now = show();
    const auto it = now.find(step.element);
    EXPECT_EQ(it == now.end() ? 0 : it->second, step.colour);
  }
  // A drop from the store's change hooks makes the next display read again.
  const uint64_t before = notches::NotchShowCacheStamp();
  notches::NotchShowCacheDrop();
  EXPECT_NE(notches::NotchShowCacheStamp(), before);
  EXPECT_EQ(show().count(forward2), 1u);

  // The mark display's overlay keeps its list of records as well: a group
  // made after a redraw is drawn by the next one.
  while (notches::MarkDisplayMode() != 3) notches::MarkDisplayModeCycle(1);
  Drawn().clear();
  notches::MarkDisplayModeCycle(2);
  EXPECT_EQ(Drawn().count(seam.lines.at(1)[0]), 1u);
  const Seam other = MakeSeam({{40, 0}, {50, 0}, {50, 8}}, {1});
  Group(other, 1);
  Drawn().clear();
  notches::MarkDisplayModeCycle(2);
  EXPECT_EQ(Drawn().count(other.lines.at(1)[0]), 1u);
  EXPECT_EQ(Drawn().count(seam.lines.at(1)[0]), 1u);
}

// A group drawn again while the view stays comes from its kept screen
// segments: the same pixels and the same elements reported as a drawing
// from the stored elements gives; a zoom, sizes hidden or the window
// resized makes it draw afresh.
TEST_F(NotchShowTest, AKeptDrawingGivesThePixelsOfAFreshOneWhileTheViewStays) {
  namespace ui = platform::ui;
  static const bool registered =
      ui::WindowClassRegister("NotchShowKept", ui::WindowProcDefault) != 0;
  ASSERT_TRUE(registered);
  const ui::Hwnd window = ui::WindowCreate("NotchShowKept", "kept", ui::Rect{0, 0, 320, 200});
  ASSERT_NE(window, 0u);
  store::ScreenWindowSet(window);
  display::RubberPenSelect(0, 0, 0);
  // The view fills the window.
  auto fit = [](int16_t width, int16_t height) {
    display::ViewTableCurrent().rect[1] = display::ViewRect{0, 0, width, height};
    float box[4] = {-2, -2, 14, 11}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
  };
  fit(320, 200);
  display::ViewSelect(1);
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 1);
  Shift(notches::NotchCopyInSize(Block(record).forward[0], 3), 1);
  struct Picture {
    std::vector<ui::ColorRef> pixels;
    std::map<int16_t, int16_t> drawn;
    bool operator==(const Picture&) const = default;
  };
  auto picture = [&](int16_t mode) {
    const ui::Hdc dc = ui::WindowDcGet(window);
    ui::FillRect(dc, ui::Rect{0, 0, 320, 200}, ui::StockObjectGet(ui::StockObject::WhiteBrush));
    Drawn().clear();
    notches::NotchGroupShow(mode, record, 1);
    Picture p;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) p.pixels.push_back(ui::PixelGet(dc, x, y));
    ui::WindowDcRelease(window, dc);
    p.drawn = Drawn();
    return p;
  };
  auto fresh = [&](int16_t mode) {
    notches::NotchShowCacheDrop();
    return picture(mode);
  };
  const std::function<void()> changes[] = {
      [] {},
      [] {
        float zoomed[4] = {0, -1, 8, 6}, s = 0;
        display::ViewBoxAccess(display::kBoxSet, 1, zoomed, &s);
      },
      [] { display::ViewSizesShow(1, 0, 2, 3); },
      [&] {
        ui::WindowMove(window, ui::Rect{0, 0, 300, 180});
        fit(300, 180);
      },
  };
  for (int16_t mode : {int16_t{0}, int16_t{1}}) {
    int step = 0;
    for (const std::function<void()>& change : changes) {
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", change " << step++);
      change();
      // Drawn, then from the kept segments (their pixels taken), then from
      // the kept pixels.
      const Picture first = picture(mode), kept = picture(mode), spans = picture(mode);
      EXPECT_EQ(kept, first);
      EXPECT_EQ(spans, first);
      EXPECT_EQ(kept, fresh(mode));
      EXPECT_FALSE(first.drawn.empty());
      EXPECT_NE(std::count(first.pixels.begin(), first.pixels.end(), ui::Rgb(255, 255, 255)),
                static_cast<long>(first.pixels.size()));
    }
    display::ViewSizesShow(1, 0, 1, 100);
  }
  store::ScreenWindowSet(0);
  display::RubberPenSelect(-1, 0, 0);
  ui::WindowDestroy(window);
}

TEST_F(NotchShowTest, FollowModeTwoShowsChainsInColourEightAndTheToggleFlipsEveryBlockOnce) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 2);
  const notches::NotchDefBlock b = Block(record);
  notches::NotchGroupShow(0, record, 1);
  EXPECT_EQ(Drawn()[seam.lines.at(2)[1]], 8);

  // Two marks of the group (a master and a copy) picked: toggled once.
  store::ValueHandle picks = store::ValueListAppend(
      Picked(b.forward[0]), Picked(notches::NotchCopyInSize(b.backward[0], 2)));
  Drawn().clear();
  EXPECT_EQ(notches::NotchCommandRun(16, std::array<store::ValueHandle, 4>{picks}.data()), 1);
  EXPECT_EQ(Block(record).followMode, 1);
  EXPECT_EQ(Drawn()[seam.lines.at(2)[1]], 4) << "the group is drawn after the toggle";
  EXPECT_EQ(notches::NotchFollowModeToggle(Picked(b.forward[0])), 0);
  EXPECT_EQ(Block(record).followMode, 2);
  // Other values stay; 0 counts as 1.
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  for (int16_t mode : {int16_t{0}, int16_t{3}}) {
    r.blocks[0].followMode = mode;
    ASSERT_EQ(notches::NotchDefStore(0, 1, record, r.blocks), record);
    notches::NotchFollowModeToggle(Picked(b.forward[0]));
    EXPECT_EQ(Block(record).followMode, mode == 0 ? 2 : 3);
  }
}

TEST_F(NotchShowTest, TheListPagesThroughAtMostThreeHundredGroups) {
  const Seam seam = MakeSeam(corners_, {1});
  notches::NotchDefBlock blocks[1];
  blocks[0].blockCount = 1;
  blocks[0].blockNumber = 1;
  blocks[0].chainCount = 1;
  blocks[0].chain[0] = seam.lines.at(1)[0];
  blocks[0].direction[0] = 1;
  blocks[0].subtype = 1;
  blocks[0].followMode = 1;
  for (int i = 0; i < 301; ++i) ASSERT_GT(notches::NotchDefStore(1, 1, 0, blocks), 0);
  static std::vector<std::string> prompts;
  prompts.clear();
  input_.point = [](const char* prompt, int16_t) {
    prompts.push_back(prompt);
    return prompts.size() < 3 ? geometry::PointValueMake(1, 1) : store::ValueEmpty();
  };
  input_.Install();
  EXPECT_EQ(notches::NotchListShow(store::ValueEmpty()), 1);
  ASSERT_EQ(prompts.size(), 3u);
  EXPECT_NE(prompts[0].find(" [1/300] "), std::string::npos) << prompts[0];
  EXPECT_NE(prompts[2].find(" [3/300] "), std::string::npos) << prompts[2];
}

TEST_F(NotchShowTest, TheListOfAMarkWithoutGroupShowsItsNoticeAndEnds) {
  const Seam seam = MakeSeam(corners_, {1});
  notches::NotchMarkBody body;
  body.endA = {2, -0.5f};
  body.endB = {2, 0.5f};
  body.seam = {2, 0};
  const int16_t lone = notches::NotchMarkStore(body);
  ASSERT_GT(lone, 0);
  platform::ui::ScriptReset();
  ASSERT_EQ(platform::ui::ScriptAppend("box OK\n"), 0);
  EXPECT_EQ(notches::NotchListShow(Picked(lone)), 1);
  bool shown = false;
  for (const platform::ui::ScriptLogEntry& e : platform::ui::ScriptLogTake())
    shown = shown || e.text.find("no notch group") != std::string::npos;
  EXPECT_TRUE(shown) << "numes5 is shown";
  platform::ui::ScriptReset();
  // A plain line is no mark: 1 without a notice.
  EXPECT_EQ(
      notches::NotchListShow(store::ValueListAppend(
          store::ValueEmpty(), geometry::ElementRefValueMake(1, 0, seam.lines.at(1)[0], 1, 0))),
      1);
  // Shown alone, the lone mark is drawn in colour 1.
  EXPECT_EQ(notches::NotchGroupShow(0, lone, 1), 0);
  EXPECT_EQ(Drawn()[lone], 1);
}

TEST_F(NotchShowTest, AlignTurnsTheMarkInEverySizeToFollowTheElement) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 1);
  const int16_t a = Block(record).forward[0];
  const notches::NotchMarkBody before = Body(a);
  const double stroke = Angle(before.seam, before.endB);
  struct Turn {
    const char* what;
    double offset;  // the followed line's direction minus the stroke's
    double turn;    // the turn expected
  };
  const Turn turns[] = {
      {"30 degrees", 30, 30},
      {"within 0.1 degrees: not rewritten", 0.05, 0},
      {"more than 90 degrees away: the other end follows", 150, -30},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    // Every size's copy starts from the stroke of the group.
    for (int16_t size = 1; size <= 3; ++size) {
      const int16_t c = notches::NotchCopyInSize(a, size);
      notches::NotchMarkBody b = Body(c);
      const double r = (stroke - Angle(b.seam, b.endB)) * M_PI / 180;
      auto turn = [&](PointF p) {
        const double dx = p.x - b.seam.x, dy = p.y - b.seam.y;
        return PointF{static_cast<float>(b.seam.x + dx * std::cos(r) - dy * std::sin(r)),
                      static_cast<float>(b.seam.y + dx * std::sin(r) + dy * std::cos(r))};
      };
      b.endA = turn(b.endA);
      b.endB = turn(b.endB);
      b.angle = 0;
      ASSERT_EQ(notches::NotchMarkRewrite(c, b), 0);
    }
    // The followed line runs from far away to the seam point of each size.
    const double dir = (stroke + t.offset) * M_PI / 180;
    int16_t master = 0;
    for (int16_t size = 1; size <= 3; ++size) {
      const notches::NotchMarkBody b = Body(notches::NotchCopyInSize(a, size));
      const PointF far{static_cast<float>(b.seam.x - 5 * std::cos(dir)),
                       static_cast<float>(b.seam.y - 5 * std::sin(dir))};
      const int16_t n = Line(far, b.seam, size, size == 1 ? -1 : master);
      if (size == 1) master = n;
    }
    const notches::NotchMarkBody b1 = Body(notches::NotchCopyInSize(a, 1));
    EXPECT_EQ(notches::NotchCommandRun(
                  15, std::array<store::ValueHandle, 4>{Picked(a), Picked(master)}.data()),
              0);
    for (int16_t size = 1; size <= 3; ++size) {
      SCOPED_TRACE(size);
      const notches::NotchMarkBody got = Body(notches::NotchCopyInSize(a, size));
      EXPECT_NEAR(got.angle, t.turn, 1e-3);
      if (t.turn == 0) continue;
      const double want = stroke + t.turn;
      EXPECT_NEAR(std::remainder(Angle(got.seam, got.endB) - want, 360.0), 0, 1e-3);
      EXPECT_NEAR(geometry::PointDistanceF(got.seam, got.endB),
                  geometry::PointDistanceF(b1.seam, b1.endB), 1e-4);
    }
  }
  // A first pick that is no notch mark changes nothing.
  EXPECT_EQ(notches::NotchMarkAlignRun(Picked(seam.lines.at(1)[0]), Picked(a)), 1);
}

TEST_F(NotchShowTest, AnElementNeverLinkedTurnsOnlyTheMarkOfItsOwnSize) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t a = Block(Group(seam, 1)).forward[0];
  // Two never-linked lines in size 1 (master field 0), one of them picked.
  const notches::NotchMarkBody s = Body(a);
  const int16_t picked = Line({s.seam.x - 3, s.seam.y - 3}, s.seam, 1, 0);
  Line({s.seam.x + 3, s.seam.y - 3}, s.seam, 1, 0);
  ASSERT_EQ(notches::NotchMarkAlignRun(Picked(a), Picked(picked)), 0);
  EXPECT_NEAR(std::fabs(Body(a).angle), 45, 1e-3) << "turned once, onto the picked line";
  EXPECT_EQ(Body(notches::NotchCopyInSize(a, 2)).angle, 0);
  EXPECT_EQ(Body(notches::NotchCopyInSize(a, 3)).angle, 0);
}

// Extension to the seam-allowance line: a 10 x 6 piece with its seam lines
// one unit outside; a mark on the bottom edge at x = 4, stroke from inside
// (4, 0.5) to the seam point.
class NotchExtendTest : public NotchShowTest {
 protected:
  int16_t Mark(PointF a, PointF b, PointF s) {
    notches::NotchMarkBody body;
    body.endA = a;
    body.endB = b;
    body.seam = s;
    return notches::NotchMarkStore(body);
  }
};

TEST_F(NotchExtendTest, TheStrokeReachesTheNearestSeamLineOnTheFarSide) {
  const seamtest::Piece piece = Rectangle(0, 0, {1});
  const int16_t edge = piece.edges.at(1)[0];  // (0,0)-(10,0), seam line at y = -1
  // From inside to the seam point: out to the seam line.
  const int16_t m = Mark({4, 0.5f}, {4, 0}, {4, 0});
  EXPECT_EQ(notches::NotchMarkExtendToSeamLine(m, edge), 0);
  EXPECT_NEAR(Body(m).endA.y, 0.5f, 1e-6);
  EXPECT_NEAR(Body(m).endB.x, 4, 1e-4);
  EXPECT_NEAR(Body(m).endB.y, -1, 1e-4);
  // End A outside the piece: the bottom crossing lies on A's side, the top
  // seam line (y = 7) on the far side is taken.
  const int16_t same = Mark({4, -0.5f}, {4, 0.5f}, {4, 0});
  EXPECT_EQ(notches::NotchMarkExtendToSeamLine(same, edge), 0);
  EXPECT_NEAR(Body(same).endB.y, 7, 1e-4);
  // An element no record uses: 1, nothing changed.
  const int16_t other = Line({0, 20}, {10, 20});
  const int16_t lone = Mark({4, 19.5f}, {4, 20}, {4, 20});
  EXPECT_EQ(notches::NotchMarkExtendToSeamLine(lone, other), 1);
  EXPECT_NEAR(Body(lone).endB.y, 20, 1e-6);
}

TEST_F(NotchExtendTest, AnExtensionLandingOnEndAMovesItOutward) {
  // The bottom seam line moved to just below the edge (y = -0.0015), end A
  // on the edge (within the side test's 0.001) and 0.0007 from the line.
  const seamtest::Piece piece = Rectangle(0, 0, {1});
  int16_t bottom = piece.seamLines.at(1)[0];
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(store::ElementGet(1, bottom, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  sc.rec[1] = sc.rec[3] = -0.0015f;
  ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &bottom, 0, sc.rec, sc.aux), 0);
  seams::EntryOwnerWrite(bottom, seams::kOwnerCodeSeam, piece.record, bottom);
  const int16_t m = Mark({4, -0.0008f}, {4, 0.5f}, {4, 0});
  EXPECT_EQ(notches::NotchMarkExtendToSeamLine(m, piece.edges.at(1)[0]), 0);
  const notches::NotchMarkBody got = Body(m);
  EXPECT_NEAR(got.endB.y, -0.0015f, 1e-6);
  EXPECT_NEAR(got.endA.y, -0.0008f - 0.1f, 1e-5) << "0.1 beyond A, away from the old end B";
}

TEST_F(NotchExtendTest, ASeamLineBeyondFifteenUnitsIsIgnored) {
  // A long piece: its bottom seam line runs at y = -1 from x = -1 to 61.
  const seamtest::Piece piece = MakePiece({{0, 0}, {60, 0}, {60, 6}, {0, 6}}, {1});
  const int16_t edge = piece.edges.at(1)[0];
  struct Case {
    const char* what;
    float run;  // the stroke runs `run` along the edge per unit across it
    int16_t status;
  };
  const Case cases[] = {{"crossing about 10 units away", 10, 0},
                        {"crossing about 20 units away: ignored", 20, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double l = std::hypot(c.run, 1.0);
    const PointF a{static_cast<float>(10 - 0.5 * c.run / l), static_cast<float>(0.5 / l)};
    const int16_t m = Mark(a, {10, 0}, {10, 0});
    EXPECT_EQ(notches::NotchMarkExtendToSeamLine(m, edge), c.status);
    const notches::NotchMarkBody got = Body(m);
    if (c.status == 0) {
      EXPECT_NEAR(got.endB.x, 10 + c.run, 1e-3);
      EXPECT_NEAR(got.endB.y, -1, 1e-4);
    } else {
      EXPECT_NEAR(got.endB.x, 10, 1e-6);
    }
  }
}

TEST_F(NotchShowTest, TheMarkDisplayModeCyclesAndDrawsByRecordKind) {
  const Seam seam = MakeSeam(corners_, {1, 2, 3});
  const int16_t record = Group(seam, 1);
  const seamtest::Piece piece = Rectangle(30, 0, {1});
  seams::SeamCheckMarkCalls& calls = seams::SeamCheckMarkCallsGet();
  calls = {};
  const int32_t steps = store::UndoStepsAvailable();
  // Action 2 at mode 0: nothing drawn, 1.
  EXPECT_EQ(notches::MarkDisplayModeCycle(2), 1);
  EXPECT_TRUE(Drawn().empty());
  struct Case {
    int16_t mode;
    bool notches;
    int all, flagged, links;
  };
  const Case cases[] = {{1, false, 1, 0, 0},
                        {2, false, 1, 0, 1},
                        {3, true, 0, 0, 0},
                        {4, false, 0, 1, 0},
                        {0, false, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    notches::MarkDisplayModeCycle(1);
    ASSERT_EQ(notches::MarkDisplayMode(), c.mode);
    calls = {};
    Drawn().clear();
    EXPECT_EQ(notches::MarkDisplayModeCycle(2), c.mode == 0 ? 1 : 0);
    EXPECT_EQ(calls.checkAll, c.all);
    EXPECT_EQ(calls.checkFlagged, c.flagged);
    EXPECT_EQ(calls.recordMarks, c.links);
    EXPECT_EQ(Drawn().count(seam.lines.at(1)[0]) == 1, c.notches);
  }
  EXPECT_EQ(store::UndoStepsAvailable(), steps) << "the marks are not journalled";
  (void)record;
  (void)piece;
}

TEST_F(NotchShowTest, TheCheckListOfAPatternWithoutSeamAllowancesShowsItsStopBox) {
  MakeSeam(corners_, {1});
  platform::ui::ScriptReset();
  ASSERT_EQ(platform::ui::ScriptAppend("box OK\n"), 0);
  EXPECT_EQ(notches::SeamCheckListShow(), 1);
  const std::vector<platform::ui::ScriptLogEntry> log = platform::ui::ScriptLogTake();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].title, "Seam-allowance check list");
  EXPECT_EQ(log[0].text, "The pattern has no seam allowances.");
  platform::ui::ScriptReset();
}

TEST(SeamCheckListStepTest, PagesThirtyRowsAtATime) {
  struct Case {
    const char* what;
    int count, page, row;
    int16_t panel, item;
    int wantPage, wantRow;
  };
  const Case cases[] = {
      {"31 records: forward to a page of one row", 31, 0, 1, 2, 0, 1, 1},
      {"forward from row 25 to a last page of 10", 40, 0, 25, 2, 0, 1, 1},
      {"forward from row 5 keeps the row", 40, 0, 5, 2, 0, 1, 5},
      {"back from page 0 stays", 40, 0, 3, 1, 0, 0, 3},
      {"back a page", 40, 1, 3, 1, 0, 0, 3},
      {"a row chosen", 40, 0, 1, 3, 17, 0, 17},
      {"a row past the list's end is not chosen", 40, 1, 1, 3, 12, 1, 1},
      {"forward from the last page stays", 30, 0, 4, 2, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    notches::SeamCheckListState s;
    s.page = c.page;
    s.row = c.row;
    EXPECT_TRUE(notches::SeamCheckListStep(s, c.panel, c.item, c.count));
    EXPECT_EQ(s.page, c.wantPage);
    EXPECT_EQ(s.row, c.wantRow);
  }
  // An on/off item flips itself and nothing else.
  notches::SeamCheckListState s;
  s.row = 7;
  EXPECT_FALSE(notches::SeamCheckListStep(s, 5, 1, 40));
  EXPECT_FALSE(s.toggles[1]);
  EXPECT_TRUE(s.toggles[0] && s.toggles[2] && s.toggles[3]);
  EXPECT_EQ(s.row, 7);
  EXPECT_EQ(s.page, 0);
}

}  // namespace
}  // namespace notchtest
