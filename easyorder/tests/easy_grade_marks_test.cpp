// The marks drawn over the pattern: the colour, pen kind and label of each
// kind of point, the highlighted point, the piece frames, the template
// points that the mark display hides, and nothing while inactive.
#include <gtest/gtest.h>

#include "easyorder/tests/easy_grade_fixture.h"

namespace easyorder {
namespace {

using easyordertest::Drawn;
using easyordertest::EasyGradeTest;

class Marks : public EasyGradeTest {
 protected:
  std::vector<Drawn> Take() {
    std::vector<Drawn> d = recorder_.drawn;
    recorder_.drawn.clear();
    return d;
  }
};

TEST_F(Marks, EachKindOfPointHasItsColourPenAndLabel) {
  struct Case {
    int16_t stored;
    int16_t colour, pen;
    const char* label;  // "" none
  } cases[] = {
      {0, 2, 10, ""},          // no number
      {5, 7, 2, "5"},          // a sub point
      {-7, 5, 10, "7"},        // a main point
      {10012, 7, 2, "-12"},    // the horizontal mirror point of 12
      {-20003, 5, 10, "-3"},   // the vertical mirror point of 3, as main point
      {-9003, 3, 10, "9003"},  // an auxiliary point
  };
  const float r = EasyGradeLabelSize();
  for (const Case& c : cases) {
    EasyGradeStateGet().points.clear();
    EasyGradeStateGet().storedCount = 0;
    PointAdd(c.stored, 10, 20);
    Take();
    EasyGradePointMarkDraw(kMarksCurrent, 0, 1);
    const std::vector<Drawn> d = Take();
    ASSERT_GE(d.size(), 1u) << c.stored;
    EXPECT_EQ(d[0].what, 'M');
    EXPECT_EQ(d[0].colour, c.colour) << c.stored;
    EXPECT_EQ(d[0].pen, c.pen) << c.stored;
    if (c.label[0] == 0) {
      EXPECT_EQ(d.size(), 1u) << "no label without a number";
      continue;
    }
    ASSERT_EQ(d.size(), 2u) << c.stored;
    EXPECT_EQ(d[1].text, c.label);
    EXPECT_EQ(d[1].colour, c.colour);
    EXPECT_FLOAT_EQ(d[1].at.x, 10 + 1.2f * r);
    EXPECT_FLOAT_EQ(d[1].at.y, 20 + 1.2f * r);
  }
}

TEST_F(Marks, TheHighlightedMarkKeepsItsColourWhenErasedButItsLabelGoes) {
  PointAdd(-4, 0, 0);
  EasyGradeStateGet().highlighted = 1;
  Take();
  EasyGradePointMarkDraw(kMarksCurrent, 1, 1);
  std::vector<Drawn> d = Take();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].colour, 6);
  EXPECT_EQ(d[1].colour, 5) << "the label keeps the point's colour";
  EasyGradePointMarkDraw(kMarksCurrent, 1, 0);
  d = Take();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].colour, 6);
  EXPECT_EQ(d[1].colour, 0);
}

TEST_F(Marks, TheMarkDisplaySwitchHidesTemplatePointsButNotCurrentOnes) {
  EasyGradeState& s = EasyGradeStateGet();
  s.templatePieces.push_back(EasyGradePiece{});
  s.templateShown.push_back(1);
  s.templatePoints.push_back(EasyGradePoint{3, 1, 1, 1});
  s.templatePoints.push_back(EasyGradePoint{4, 2, 2, 0});  // of no shown piece
  EasyGradePiece piece;
  piece.frame = EasyGradeBox{0, 0, 30, 30};
  s.pieces.push_back(piece);
  PointAdd(-2, 5, 5);
  struct Case {
    int16_t display;
    std::vector<std::pair<char, int16_t>> drawn;  // kind and colour in order
  } cases[] = {
      {1, {{'M', 4}, {'L', 4}, {'M', 5}, {'L', 5}, {'F', 5}}},
      {0, {{'M', 5}, {'L', 5}, {'F', 5}}},
  };
  for (const Case& c : cases) {
    s.markDisplay = c.display;
    Take();
    EasyGradeTemplateDraw(0);
    EasyGradePointMarkDraw(kMarksAll, 0, 1);
    std::vector<std::pair<char, int16_t>> got;
    for (const Drawn& d : Take()) got.emplace_back(d.what, d.colour);
    EXPECT_EQ(got, c.drawn) << "display " << c.display;
  }
}

TEST_F(Marks, NothingIsDrawnWhileInactive) {
  PointAdd(1, 0, 0);
  EasyGradeReset(kResetInactive);
  Take();
  EasyGradePointMarkDraw(kMarksAll, 0, 1);
  EXPECT_TRUE(Take().empty());
}

}  // namespace
}  // namespace easyorder
