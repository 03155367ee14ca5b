// Grain-line fitting and notch strokes over the pieces of several sizes:
// pieces found by the plot items, shafts extended to the outline
// or shortened with their heads, diagonal arrow crosses, notch strokes
// extended to the seam-allowance line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/draw_attrs.h"
#include "editing/marks/grain_lines.h"
#include "editing/marks/mark_symbols.h"
#include "editing/piece_tools.h"
#include "editing/tests/mark_fixture.h"
#include "store/tests/input_double.h"

namespace {

using geometry::PointF;
using marktest::Grain;
using store::ValueHandle;

struct Seg {
  PointF a, b;
};

class PieceTools : public Grain {
 protected:
  void SetUp() override {
    Grain::SetUp();
    // Every element whose box meets the picked box.
    storetest::TestInputFresh().boxPick = [](int16_t, ValueHandle a, ValueHandle b) {
      // The first value is taken as the lower left corner and the second as the upper right; they
      // are not sorted, so swapped corners would find next to nothing.
      PointF lo{}, hi{};
      geometry::ValuePointGet(a, lo);
      geometry::ValuePointGet(b, hi);
      std::vector<ValueHandle> refs;
      store::ElementScratchBuffers sc;
      for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
        int16_t kind = 0;
        if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
            kind >= 90)
          continue;
        // For lines the extent is worked out afresh from the end points, so the test below does
        // not rest on the one returned with the element.
        if (kind == store::kKindLine) store::ElementStoredExtent(kind, sc.rec, sc.aux, sc.extent);
        // An element is dropped when it lies wholly to one side; touching the box is enough to be
        // found, which matters for outline edges on the border.
        if (sc.extent[2] < lo.x || sc.extent[0] > hi.x || sc.extent[3] < lo.y ||
            sc.extent[1] > hi.y)
          continue;
        refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0, 0));
      }
      return store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                         static_cast<int>(refs.size()));
    };
    display::ViewSizesShow(4, 0, 1, 100);
  }
  void TearDown() override {
    storetest::TestInputRemove();
    Grain::TearDown();
  }
  static int16_t Store(int16_t kind, const std::vector<float>& rec, int16_t size, int16_t owner = 0,
                       int16_t record = 0) {
    int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    // Clears the values a short record does not set, so a line with four numbers does not store
    // leftovers from the buffer behind them.
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    std::copy(rec.begin(), rec.end(), sc.rec);
    sc.aux[0] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    // Owner 0 leaves the element plain; any other owner attaches it to that owner's list under the
    // given record, which is how shafts and arms are told apart.
    if (owner != 0)
      geometry::ElementListAttributeSet(owner, record,
                                        geometry::ElementRefValueMake(1, 0, n, 0, 0));
    return n;
  }
  static int16_t Seg1(Seg s, int16_t size, int16_t owner = 0, int16_t record = 0) {
    return Store(store::kKindLine, {s.a.x, s.a.y, s.b.x, s.b.y}, size, owner, record);
  }
  // The outline of a piece from (0, 0) to (w, h), without its top edge when
  // asked.
  static void Outline(float w, float h, int16_t size, bool open = false) {
    Seg1({{0, 0}, {w, 0}}, size);
    Seg1({{w, 0}, {w, h}}, size);
    // The left edge is drawn downwards, so with the top edge the four lines run round the piece in
    // one direction.
    Seg1({{0, h}, {0, 0}}, size);
    if (!open) Seg1({{w, h}, {0, h}}, size);
  }
  // A grain line with both arms at its end.
  struct GrainLine {
    int16_t shaft, arms[2];
  };
  static GrainLine Grainline(PointF a, PointF b, int16_t size) {
    GrainLine g{};
    g.shaft = Seg1({a, b}, size, editing::kOwnerGrainLine, editing::kGrainPartShaft);
    // Both arms start at the tip and end 2 below it, 0.5 to either side, which makes an arrow head
    // for a shaft pointing straight up.
    g.arms[0] = Seg1({b, {b.x - 0.5f, b.y - 2}}, size, editing::kOwnerGrainLine, 1);
    g.arms[1] = Seg1({b, {b.x + 0.5f, b.y - 2}}, size, editing::kOwnerGrainLine, 1);
    return g;
  }
  static Seg Get(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return {{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}};
  }
  // Reads the third coordinate pair of a record, where the notch keeps its seam point.
  static PointF Third(int16_t n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return {sc.rec[4], sc.rec[5]};
  }
  static ::testing::AssertionResult Is(Seg s, Seg want) {
    // Adds up the differences of all four coordinates, so a segment with its ends swapped fails
    // even though it covers the same points.
    const float d = std::fabs(s.a.x - want.a.x) + std::fabs(s.a.y - want.a.y) +
                    std::fabs(s.b.x - want.b.x) + std::fabs(s.b.y - want.b.y);
    if (d < 2e-3f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << s.a.x << "," << s.a.y << ")-(" << s.b.x << "," << s.b.y << ")";
  }
  // Mode 1 fits shafts, 2 shortens them and 3 extends notches. An empty point is passed when the
  // mode needs none.
  static int16_t Run(int16_t mode, ValueHandle points = {}, float number = 0) {
    const ValueHandle values[2] = {points, store::ValueNumberMake(number)};
    return editing::ToolSizesPieceRun(mode, values);
  }
};

TEST_F(PieceTools, ShorteningKeepsTheMiddleAndMovesBothArms) {
  struct Case {
    float number;
    Seg shaft;
    PointF tip;
  };
  // The shaft runs from y = 5 to 25, so it is 20 long with its middle at 15. A factor of 0.25
  // leaves 5, from 12.5 to 17.5; 0 gives half the length, from 10 to 20; 1.5 leaves the shaft as
  // it was.
  for (const Case c :
       {Case{0, {{5, 10}, {5, 20}}, {5, 20}}, Case{0.25f, {{5, 12.5f}, {5, 17.5f}}, {5, 17.5f}},
        Case{1.5f, {{5, 5}, {5, 25}}, {5, 25}}}) {
    SCOPED_TRACE(c.number);
    // Remembers where this case's elements begin, so that the clean-up takes the outlines and arms
    // as well as the shafts.
    const int16_t first = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    std::vector<GrainLine> lines;
    for (int16_t size = 1; size <= 3; ++size) {
      Outline(10, 30, size);
      lines.push_back(Grainline({5, 5}, {5, 25}, size));
    }
    // One point inside the piece is enough for all three sizes, since their outlines lie on top of
    // each other.
    EXPECT_EQ(Run(2, geometry::PointValueMake(5, 15), c.number), 0);
    for (const GrainLine& g : lines) {
      EXPECT_TRUE(Is(Get(g.shaft), c.shaft));
      for (const int16_t arm : g.arms) {
        // An arm starts at the tip, so its start must follow the shaft's new end while its own far
        // end stays 2 lower.
        EXPECT_NEAR(Get(arm).a.x, c.tip.x, 1e-3f);
        EXPECT_NEAR(Get(arm).a.y, c.tip.y, 1e-3f);
        EXPECT_NEAR(Get(arm).b.y, c.tip.y - 2, 1e-3f) << "moved without turning";
      }
    }
    for (int16_t n = first; n <= store::WorkFileSlot(1).elementCount; ++n)
      store::ElementDelete(1, n);
  }
}

TEST_F(PieceTools, APieceOfManyGrainLinesIsTreatedWhole) {
  // More shafts and heads than a fixed table of 100 and 200 would hold.
  Outline(130, 30, 1);
  std::vector<GrainLine> lines;
  for (int i = 0; i < 120; ++i) lines.push_back(Grainline({5.0f + i, 5}, {5.0f + i, 25}, 1));
  // The point lies inside the outline but below the shafts, which start at y = 5, so the piece is
  // found without hitting a grain line. With no factor given, the length is halved.
  EXPECT_EQ(Run(2, geometry::PointValueMake(60, 2)), 0);
  // The first and the last shaft are looked at, since a table that filled up would show its loss
  // at the end.
  for (const size_t i : {size_t{0}, size_t{119}}) {
    const float x = 5.0f + static_cast<float>(i);
    EXPECT_TRUE(Is(Get(lines[i].shaft), {{x, 10}, {x, 20}})) << i;
    EXPECT_TRUE(Is(Get(lines[i].arms[1]), {{x, 20}, {x + 0.5f, 18}})) << i;
  }
}

TEST_F(PieceTools, ShorteningNeedsAPointInsideAPiece) {
  Outline(10, 30, 1);
  const GrainLine g = Grainline({5, 5}, {5, 25}, 1);
  EXPECT_EQ(Run(2, store::ValueEmpty()), 1);
  // A point outside every piece is no error: the tool answers 0 and changes nothing, whereas a
  // missing point answers 1.
  EXPECT_EQ(Run(2, geometry::PointValueMake(50, 50)), 0);
  EXPECT_TRUE(Is(Get(g.shaft), {{5, 5}, {5, 25}}));
}

TEST_F(PieceTools, FittingRunsTheShaftFromEdgeToEdge) {
  struct Case {
    const char* what;
    bool open;
    Seg after;
  };
  // Along x = 5 the closed outline is crossed at y = 0 and y = 30, and the shaft takes both.
  // Without the top edge there is one crossing, and then neither end moves.
  for (const Case& c : {Case{"closed", false, {{5, 0}, {5, 30}}},
                        Case{"open at the top", true, {{5, 10}, {5, 20}}}}) {
    SCOPED_TRACE(c.what);
    const int16_t first = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    std::vector<GrainLine> lines;
    for (int16_t size = 1; size <= 3; ++size) {
      Outline(10, 30, size, c.open);
      lines.push_back(Grainline({5, 10}, {5, 20}, size));
    }
    EXPECT_EQ(Run(1), 0);
    for (const GrainLine& g : lines) {
      EXPECT_TRUE(Is(Get(g.shaft), c.after));
      // The arms keep their old place at (5, 20) although the shaft now ends at y = 30; fitting
      // does not carry them along as shortening does.
      EXPECT_TRUE(Is(Get(g.arms[0]), {{5, 20}, {4.5f, 18}})) << "heads stay";
    }
    for (int16_t n = first; n <= store::WorkFileSlot(1).elementCount; ++n)
      store::ElementDelete(1, n);
  }
}

TEST_F(PieceTools, DiagonalOfAnArrowCrossIsFittedLikeAShaft) {
  Outline(12, 12, 1);
  // The symbol is drawn in the current size, which has to be that of the outline for both to count
  // as one piece.
  store::DrawAttrsCurrent().size = 1;
  const int16_t from = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
  const ValueHandle corners =
      store::ValueListAppend(geometry::PointValueMake(3, 2), geometry::PointValueMake(9, 8));
  ASSERT_EQ(editing::MarkSymbolMake(7, &corners), 0);
  EXPECT_EQ(Run(1), 0);
  // The plain diagonal follows x + y = 11, which meets the left edge at (0, 11) and the bottom at
  // (11, 0).
  EXPECT_TRUE(Is(Get(from), {{0, 11}, {11, 0}})) << "the plain diagonal";
  // The shaft goes through the two given corners, (3, 2) and (9, 8), on y = x - 1, so it reaches
  // the right edge at (12, 11) and the bottom at (1, 0).
  EXPECT_TRUE(Is(Get(static_cast<int16_t>(from + 3)), {{12, 11}, {1, 0}})) << "the shaft";
}

TEST_F(PieceTools, NotchStrokesReachTheSeamAllowanceLine) {
  struct Case {
    const char* what;
    bool allowance;
    PointF b;
  };
  // The stroke points down from (10, 0) to (10, -0.5). With the line at y = -1 marked as seam
  // allowance it stops there; with neither lower line marked it runs on to y = -3.
  for (const Case& c :
       {Case{"seam allowance 1 outside", true, {10, -1}},
        Case{"no seam allowance: the crossing nearest the far end", false, {10, -3}}}) {
    SCOPED_TRACE(c.what);
    const int16_t first = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
    std::vector<int16_t> marks;
    for (int16_t size = 1; size <= 3; ++size) {
      Outline(20, 10, size);
      // Owner 21 is what makes this line the seam allowance; with owner 0 the same geometry is an
      // ordinary line.
      Seg1({{0, -1}, {20, -1}}, size, c.allowance ? int16_t{21} : int16_t{0});
      Seg1({{0, -3}, {20, -3}}, size);
      // A side line makes the two lower lines part of the piece: a piece is
      // the elements whose extents overlap.
      Seg1({{0, 0}, {0, -3}}, size);
      marks.push_back(Store(store::kKindNotchMark, {10, 0, 10, -0.5f, 10, 0}, size));
    }
    EXPECT_EQ(Run(3), 0);
    for (const int16_t m : marks) {
      EXPECT_TRUE(Is(Get(m), {{10, 0}, c.b}));
      // The third pair starts out equal to the stroke's start, so it shows that just the far end
      // was moved.
      EXPECT_NEAR(Third(m).y, 0, 1e-4f) << "the seam point stays";
    }
    for (int16_t n = first; n <= store::WorkFileSlot(1).elementCount; ++n)
      store::ElementDelete(1, n);
  }
}

}  // namespace
