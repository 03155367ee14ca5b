// The pick of an edge and seam-line pair with its neighbour, on a small
// drawing in a real view: edge E1 with seam line S1, edge E2 going on from
// E1's end with seam line S2, and J joining S1's end to S2's start.
#include "seams/seam_pair_pick.h"

#include <gtest/gtest.h>

#include <vector>

#include "display/tests/display_test_support.h"
#include "geometry/values/value_measure.h"
#include "platform/trace.h"
#include "seams/records/seam_entry_keys.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

class SeamPairPickTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    e1_ = Line(100, 100, 200, 100);
    s1_ = Line(100, 90, 200, 90);
    e2_ = Line(200, 100, 200, 200);
    s2_ = Line(210, 100, 210, 200);
    j_ = Line(200, 90, 210, 100);
    Pair(e1_, s1_);
    Pair(e2_, s2_);
    seams::EntryOwnerWrite(j_, seams::kOwnerCodePairSeam, 0, -1);
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    // The platform's beeps are counted here rather than sounded.
    platform::EventObserverSet([this](const platform::PlatformEvent& e) {
      if (e.kind == platform::PlatformEventKind::Beep) ++sounds_;
      return platform::EventAction::Skip;
    });
  }
  void TearDown() override {
    platform::EventObserverSet(nullptr);
    DrawingTest::TearDown();
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    store::ElementScratchBuffers s;
    s.rec[0] = x1, s.rec[1] = y1, s.rec[2] = x2, s.rec[3] = y2;
    const int16_t attrs[6] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, s.rec, s.aux, &n), 0);
    return n;
  }
  static void Pair(int16_t edge, int16_t seam) {
    seams::EntryOwnerWrite(edge, seams::kOwnerCodePairEdge, seam, -1);
    seams::EntryOwnerWrite(seam, seams::kOwnerCodePairSeam, edge, -1);
  }
  static int16_t ElementOf(store::ValueHandle v) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(store::ValueListItems(v, 1, 1), file, element);
    return element;
  }
  // The beeps since the last call; one beep of the program sounds twice.
  int Beeps() {
    const int beeps = sounds_ / 2;
    sounds_ = 0;
    return beeps;
  }
  int16_t Pick(int16_t element, float x, float y, seams::SeamPair& out) {
    return seams::SeamPairPick(geometry::ElementRefValueMake(1, 1, element, x, y),
                               geometry::PointValueMake(x, y), out);
  }

  int sounds_ = 0;
  int16_t e1_ = 0, s1_ = 0, e2_ = 0, s2_ = 0, j_ = 0;
};

TEST_F(SeamPairPickTest, TheEdgeOrItsSeamLineGiveTheSamePairs) {
  struct Case {
    const char* name;
    int16_t element;
    float x, y;
  };
  for (const Case& c : {Case{"the edge", e1_, 190, 100}, Case{"the seam line", s1_, 190, 90}}) {
    SCOPED_TRACE(c.name);
    seams::SeamPair p;
    ASSERT_EQ(Pick(c.element, c.x, c.y, p), 0);
    EXPECT_EQ(p.edge, e1_);
    EXPECT_EQ(p.seamLine, s1_);
    EXPECT_EQ(p.nextEdge, e2_);
    EXPECT_EQ(p.nextSeamLine, s2_);
    EXPECT_EQ(ElementOf(p.edgeValue), e1_);
    EXPECT_EQ(ElementOf(p.nextSeamLineValue), s2_);
    EXPECT_EQ(ElementOf(p.joining), j_);
    EXPECT_EQ(Beeps(), 0);
  }
}

TEST_F(SeamPairPickTest, FailuresBeepOnce) {
  seams::SeamPair p;
  // No other edge ends at E1's start.
  EXPECT_EQ(Pick(e1_, 110, 100, p), 1);
  EXPECT_EQ(Beeps(), 1);
  // J is no pair.
  EXPECT_EQ(Pick(j_, 205, 95, p), 1);
  EXPECT_EQ(Beeps(), 1);
  // A link one way only.
  seams::EntryOwnerWrite(s2_, seams::kOwnerCodePairSeam, e1_, -1);
  EXPECT_EQ(Pick(e1_, 190, 100, p), 1);
  EXPECT_EQ(Beeps(), 1);
}

}  // namespace
