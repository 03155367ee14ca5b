// Line pairs kept through grading: short lines tied to the line they cross
// or touch in the base size, laid onto its graded copy at the same place
// and angle, the partner turned back to its base direction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grading/run/grading_line_pairs.h"
#include "grading/tests/graded_piece.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace {

using geometry::PointF;

class LinePairsTest : public storetest::WorkValueTest {
 protected:
  static std::vector<float> LineOf(int16_t n) {
    store::ElementScratchBuffers s;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, s.attrs, s.extent, s.rec, s.aux);
    return {s.rec[0], s.rec[1], s.rec[2], s.rec[3]};
  }
  static void ExpectLine(int16_t n, std::vector<float> expected, const char* what) {
    const std::vector<float> got = LineOf(n);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], expected[i], 1e-4) << what << " " << i;
  }
};

TEST_F(LinePairsTest, ACrossingShortLineIsAttachedAndFollows) {
  // A (0,0)-(20,0) and B (10,-1)-(10,2) cross at (10,0): half way along A,
  // a third along B, B's second end the far one. Graded copies: A' moved
  // and lengthened, B' moved off it.
  const int16_t a = gradingtest::Line(0, 0, 20, 0);
  const int16_t b = gradingtest::Line(10, -1, 10, 2);
  const int16_t a4 = gradingtest::Line(0, 0, 21, 0, 4);
  const int16_t b4 = gradingtest::Line(11, -1, 11, 2, 4);
  grading::LinePairTable t;
  t.CopyNote(a, 0, {0, 0}, {20, 0}, 4, a4);
  t.CopyNote(b, 0, {10, -1}, {10, 2}, 4, b4);
  t.Pair();
  const grading::LinePairRow& rb = t.Rows()[1];
  EXPECT_EQ(rb.flag, 1) << "the short line is attached";
  EXPECT_EQ(t.Rows()[0].flag, 0);
  EXPECT_EQ(rb.partner, 0);
  EXPECT_TRUE(rb.border) << "the crossing lies on A's border band";
  EXPECT_NEAR(rb.alongPartner, 0.5f, 1e-6);
  EXPECT_NEAR(rb.alongSelf, 1.0f / 3.0f, 1e-6);
  EXPECT_EQ(rb.farEnd, 1);
  EXPECT_EQ(rb.endIndex, 0);
  ASSERT_EQ(t.Place(4), 0);
  // A' runs as A does: unchanged. B' lands with its third on A' half way,
  // (10.5, 0), still upright.
  ExpectLine(a4, {0, 0, 21, 0}, "A'");
  ExpectLine(b4, {10.5f, -1, 10.5f, 2}, "B'");
}

TEST_F(LinePairsTest, ATouchingLineIsLaidOntoTheTurnedPartner) {
  struct Case {
    const char* what;
    std::vector<float> partner, line, partnerCopy, lineCopy, partnerExpected, lineExpected;
  } cases[] = {
      // A horizontal partner turned by its copy: turned back about its mid
      // point; B' (lying flat elsewhere) is moved onto the mid point and
      // stood up as B stands on A.
      {"horizontal partner",
       {0, 0, 20, 0},
       {10, 0.3f, 10, 3.3f},
       {0, 0, 20, 2},
       {30, 30, 33, 30},
       {10 - 10.0498756f, 1, 10 + 10.0498756f, 1},
       {10, 1, 10, 4}},
      // An upright partner: B stands out to its right in every size.
      {"upright partner",
       {0, 0, 0, 20},
       {0.3f, 10, 3.3f, 10},
       {0, 0, 0, 20},
       {50, 50, 50, 53},
       {0, 0, 0, 20},
       {0, 10, 3, 10}},
  };
  for (const Case& c : cases) {
    const int16_t a = gradingtest::Line(c.partner[0], c.partner[1], c.partner[2], c.partner[3]);
    const int16_t b = gradingtest::Line(c.line[0], c.line[1], c.line[2], c.line[3]);
    const int16_t a4 = gradingtest::Line(c.partnerCopy[0], c.partnerCopy[1], c.partnerCopy[2],
                                         c.partnerCopy[3], 4);
    const int16_t b4 =
        gradingtest::Line(c.lineCopy[0], c.lineCopy[1], c.lineCopy[2], c.lineCopy[3], 4);
    grading::LinePairTable t;
    t.CopyNote(a, 0, {c.partner[0], c.partner[1]}, {c.partner[2], c.partner[3]}, 4, a4);
    t.CopyNote(b, 0, {c.line[0], c.line[1]}, {c.line[2], c.line[3]}, 4, b4);
    t.Pair();
    EXPECT_EQ(t.Rows()[1].partner, 0) << c.what;
    EXPECT_NEAR(t.Rows()[1].alongPartner, 0.5f, 1e-6) << c.what;
    EXPECT_EQ(t.Rows()[1].alongSelf, 0.0f) << c.what << ": its first end is the near one";
    ASSERT_EQ(t.Place(4), 0);
    ExpectLine(a4, c.partnerExpected, c.what);
    ExpectLine(b4, c.lineExpected, c.what);
  }
}

TEST_F(LinePairsTest, LinesApartOrParallelStayUnpaired) {
  struct Case {
    const char* what;
    std::vector<float> partner, line;
  } cases[] = {
      {"parallel", {0, 0, 20, 0}, {5, 1, 7, 1}},
      {"near end too far from the partner's line", {0, 0, 20, 0}, {10, 1.6f, 10, 4.6f}},
      {"meeting point beyond the partner and its ends", {0, 0, 20, 0}, {30, 0.3f, 30, 3.3f}},
  };
  for (const Case& c : cases) {
    const int16_t a = gradingtest::Line(c.partner[0], c.partner[1], c.partner[2], c.partner[3]);
    const int16_t b = gradingtest::Line(c.line[0], c.line[1], c.line[2], c.line[3]);
    grading::LinePairTable t;
    t.CopyNote(a, 0, {c.partner[0], c.partner[1]}, {c.partner[2], c.partner[3]}, 4, a);
    t.CopyNote(b, 0, {c.line[0], c.line[1]}, {c.line[2], c.line[3]}, 4, b);
    t.Pair();
    EXPECT_EQ(t.Rows()[1].partner, -1) << c.what;
    EXPECT_EQ(t.Rows()[1].flag, 0) << c.what;
  }
}

}  // namespace
