// Width labels: their count and places, offsets and heights, texts and
// angles, marks in the own and a graded size, and the move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "seams/generate/seam_labels.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"

namespace {

using geometry::PointF;
using seamtest::Near;

struct Label {
  PointF anchor;
  float height = 0, placing = 0, angle = 0;
  std::string text;
};

class SeamLabelsTest : public seamtest::SeamTest {
 protected:
  static Label Read(int16_t n) {
    Label out;
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    store::ElementScratchBuffers sc;
    EXPECT_EQ(store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux), 0);
    EXPECT_EQ(kind, store::kKindText);
    out.anchor = {sc.rec[0], sc.rec[1]};
    out.height = sc.rec[seams::kLabelFloatHeight];
    EXPECT_EQ(sc.rec[seams::kLabelFloatHeight + 1], out.height);
    EXPECT_EQ(sc.rec[seams::kLabelFloatHeight + 2], out.height);
    out.placing = sc.rec[seams::kLabelFloatPlacing];
    out.angle = sc.rec[seams::kLabelFloatAngle];
    out.text.assign(reinterpret_cast<const char*>(&sc.aux[5]), static_cast<size_t>(sc.aux[4]));
    EXPECT_EQ(sc.aux[2], 2);
    EXPECT_EQ(sc.aux[3], 2);
    return out;
  }
};

// Entry 0 of the rectangle is its bottom edge (0, 0)-(10, 0) with the seam
// line at y = -1; labels stand between them, so their text reads upright
// (angle 0, not 180).
TEST_F(SeamLabelsTest, PlacesOffsetsHeightsAndTexts) {
  struct Case {
    const char* name;
    float w0, w1, p;
    std::vector<Label> expected;  // anchor, height, placing, angle, text
  };
  const std::vector<Case> cases = {
      {"equal within 0.001", 1.0f, 1.0005f, 0, {{{5, -0.5f}, 0.8f, 0, 0, "1.0 cm"}}},
      {"two widths",
       1.0f,
       1.5f,
       0,
       {{{2.5f, -0.5f}, 0.8f, 0, 0, "1.0 cm"}, {{7.5f, -0.75f}, 1.0f, 0, 0, "1.5 cm"}}},
      {"width 0", 0.0f, 0.0f, 0, {{{5, -0.5f}, 0.8f, 0, 0, "0.0 cm"}}},
      {"5 cm", 5.0f, 5.0f, 0, {{{5, -1.0f}, 1.0f, 0, 0, "5.0 cm"}}},
      {"placing 0.4", 3.0f, 3.0f, 0.4f, {{{5, -0.25f}, 0.4f, 0.4f, 0, "3.0 cm"}}},
      {"two decimals", 12.25f, 12.25f, 0.4f, {{{5, -0.25f}, 0.4f, 0.4f, 0, "12.25 cm"}}},
  };
  float x = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    seamtest::Piece piece = Rectangle(x, 0);
    ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.width[0][0] = c.w0;
    r.width[0][1] = c.w1;
    display::DrawAttrsCurrent().colour = 5;
    EXPECT_EQ(seams::SeamWidthLabelsMake(seams::kLabelsMake, 1, 0, c.p, " cm"), 0);
    for (size_t k = 0; k < 2; ++k) {
      if (k >= c.expected.size()) {
        EXPECT_EQ(r.widthLabel[0][k], 0);
        continue;
      }
      ASSERT_NE(r.widthLabel[0][k], 0);
      const Label got = Read(r.widthLabel[0][k]);
      const Label& want = c.expected[k];
      EXPECT_TRUE(Near(got.anchor, PointF{want.anchor.x + x, want.anchor.y}))
          << got.anchor.x << " " << got.anchor.y;
      EXPECT_NEAR(got.height, want.height, 1e-5f);
      EXPECT_NEAR(got.placing, want.placing, 1e-6f);
      EXPECT_NEAR(got.angle, want.angle, 1e-3f);
      EXPECT_EQ(got.text, want.text);
      const seams::EntryKeys keys = Keys(r.widthLabel[0][k]);
      EXPECT_EQ(keys.ownerCode, seams::kOwnerCodeSeam);
      EXPECT_EQ(keys.owner, piece.record);
      EXPECT_EQ(keys.master, r.widthLabel[0][k]);
    }
    x += 30;
  }
}

// The record is named through the first entry that has a seam line, also
// when entry 0 lost its own.
TEST_F(SeamLabelsTest, OwnerFromTheFirstEntryWithASeamLine) {
  seamtest::Piece piece = Rectangle();
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.seamLine[0] = 0;
  seams::SeamWidthLabelsMake(seams::kLabelsMake, 1, 1, 0, "");
  ASSERT_NE(r.widthLabel[1][0], 0);
  EXPECT_EQ(Keys(r.widthLabel[1][0]).owner, piece.record);
}

TEST_F(SeamLabelsTest, WidthTexts) {
  for (auto [w, text] : std::vector<std::pair<float, std::string>>{
           {1.5f, "1.5"}, {12.25f, "12.25"}, {1.0f, "1.0"}, {0.5f, "0.5"}, {123.45f, "123.45"}})
    EXPECT_EQ(seams::SeamWidthText(w), text) << w;
}

// Labels on each side of the rectangle read from below or from the right;
// none stands on its head.
TEST_F(SeamLabelsTest, AnglesAreTurnedUpright) {
  seamtest::Piece piece = Rectangle();
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  const float expected[4] = {0, 270, 0, 90};  // bottom, right, top, left
  for (int16_t i = 0; i < 4; ++i) {
    seams::SeamWidthLabelsMake(seams::kLabelsMake, 1, i, 0, "");
    EXPECT_NEAR(Read(seams::SeamWork().record.widthLabel[i][0]).angle, expected[i], 1e-3f) << i;
  }
}

// A move places the labels anew and keeps their texts; a graded size gets
// copies marked with the base label; a move of an entry without labels
// does nothing.
TEST_F(SeamLabelsTest, MoveAndGradedCopies) {
  seamtest::Piece piece = Rectangle(0, 0, {1, 2});
  ASSERT_TRUE(seams::SeamRecordLoad(piece.record));
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  const int before = seams::ElementCountOf(1);
  seams::SeamWidthLabelsMake(seams::kLabelsMove, 1, 0, 0, "");
  EXPECT_EQ(seams::ElementCountOf(1), before);

  seams::SeamWidthLabelsMake(seams::kLabelsMake, 1, 0, 0, "");
  seams::SeamWidthLabelsMake(seams::kLabelsMake, 2, 0, 0, "");
  const int16_t base = r.widthLabel[0][0];
  ASSERT_NE(base, 0);
  int16_t copy = 0;
  for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n)
    if (n != base && Keys(n).kind == store::kKindText) copy = n;
  ASSERT_NE(copy, 0);
  EXPECT_EQ(Keys(copy).master, base);
  EXPECT_EQ(Keys(copy).owner, 0);
  EXPECT_EQ(Keys(copy).size, 2);
  // Size 2 is scaled by 1.1: its bottom edge runs to x = 11.
  EXPECT_TRUE(Near(Read(copy).anchor, PointF{5.5f, -0.5f}));

  // The bottom edge and its seam line move down by 2.
  auto move = [](int16_t n, float dy) {
    auto [a, b] = LineEnds(n);
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x;
    sc.rec[1] = a.y + dy;
    sc.rec[2] = b.x;
    sc.rec[3] = b.y + dy;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux);
  };
  move(r.edge[0], -2);
  move(r.seamLine[0], -2);
  // Wider now: the offset follows (capped at 2, so 1 from the edge); the
  // text stays as made.
  r.width[0][0] = r.width[0][1] = 7;
  seams::SeamWidthLabelsMake(seams::kLabelsMove, 1, 0, 0, "");
  const Label moved = Read(base);
  EXPECT_TRUE(Near(moved.anchor, PointF{5, -3.0f})) << moved.anchor.x << " " << moved.anchor.y;
  EXPECT_EQ(moved.text, "1.0");
  EXPECT_NEAR(moved.height, 0.8f, 1e-6f);
}

}  // namespace
