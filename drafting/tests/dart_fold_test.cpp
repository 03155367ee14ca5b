// Dart folding on a seam with one dart stored by the test: the darts are
// closed, the fitted curve taken and the darts opened again, every element
// keeping its number; the answers and counts that change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/input/points_drag.h"
#include "drafting/curve_fit.h"
#include "drafting/darts/dart_fold.h"
#include "drafting/design_input.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace drafting {
namespace {

using geometry::PointF;
using store::ValueHandle;

// Fixture for the dart fold tests. SetUp scripts the command's input through lambdas, Dart stores
// a seam and a dart as four lines, and Run hands their references to DartFoldRun. The references
// hold element numbers, so the helpers can look up the same elements after the run and see what
// they have become.
class DartFold : public storetest::WorkValueTest {
 protected:
  // The input the commands ask.
  storetest::InputDouble input_;

  // The loops call TearDown and SetUp again for each case, which does not reset the fixture's own
  // fields: asked, fitted, question and notices carry over, and number and answer keep their last
  // setting.
  void SetUp() override {
    WorkValueTest::SetUp();
    store::DrawAttrsCurrent().size = 1;
    geometry::CurveReset();
    storetest::InputDouble& h = input_;
    h.Clear();
    h.number = [this](const char*, int16_t) {
      ++asked;
      return store::ValueNumberMake(number);
    };
    h.messageBox = [this](const char* text, const char*, unsigned) {
      notices.push_back(text);
      return 1;
    };
    h.yesNo = [this](const char* name) {
      question = name;
      return answer;
    };
    // Takes the place of the interactive point editor: it notes how many points it was given,
    // leaves them as they are and returns 0.
    display::PointsDragEditorSet([this](int16_t, PointF*, int16_t& n) {
      fitted = n;
      return int16_t{0};
    });
    h.Install();
  }
  // The installed lambdas capture this, so both hooks are removed before the fixture goes away.
  void TearDown() override {
    display::PointsDragEditorSet(nullptr);
    input_.Uninstall();
    WorkValueTest::TearDown();
  }
  static ValueHandle Line(float x1, float y1, float x2, float y2, float px, float py) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    // The first attribute is the size; it matches the current size 1 set in SetUp.
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  // The seam (0,0)-(9,0) and (11,y2)-(20,y2) across the dart with its point
  // at (10,10).
  void Dart(float y2) {
    // The last two arguments of each Line are the pick point, which lies on the line between its
    // ends. With y2 = 0 both legs are about 10.05 long; with y2 = -1 the second is about 11.05.
    seam1 = Line(0, 0, 9, 0, 4, 0);
    seam2 = Line(11, y2, 20, y2, 16, y2);
    legA = Line(9, 0, 10, 10, 9.5f, 5);
    legB = Line(11, y2, 10, 10, 10.5f, 5);
  }
  int16_t Run(bool reversed, int16_t flag, int16_t& count) {
    const ValueHandle seam =
        reversed ? store::ValueListCombine(seam2, seam1) : store::ValueListCombine(seam1, seam2);
    return DartFoldRun(flag, seam, store::ValueListCombine(legA, legB),
                       store::ValueListCombine(geometry::PointValueMake(10, 20)), &count);
  }
  static bool EndAt(ValueHandle ref, float x, float y, float tolerance = 1e-3f) {
    const ValueHandle v = geometry::ValueResolve(ref);
    const ValueHandle at = geometry::PointValueMake(x, y);
    // The expected point is passed along as the reference, because callers ask about either end:
    // (9,0) is the end of seam1 but the start of legA.
    const ValueHandle end = geometry::ElementPointAlong(v, 0.0f, at);
    return !store::ValueIsEmpty(end) && geometry::ValuePointDistance(end, at) < tolerance;
  }
  // The end of a that lies nearest b's geometry, as a point.
  static bool Meet(ValueHandle a, ValueHandle b) {
    const ValueHandle va = geometry::ValueResolve(a), vb = geometry::ValueResolve(b);
    // Distance 0 and the full length give the two ends, so up to four pairs of ends are compared,
    // each within 0.01.
    for (float s : {0.0f, geometry::ValueLength(va)}) {
      const ValueHandle p = geometry::ElementPointAlong(va, s, {});
      for (float t : {0.0f, geometry::ValueLength(vb)})
        if (geometry::ValuePointDistance(p, geometry::ElementPointAlong(vb, t, {})) < 1e-2f)
          return true;
    }
    return false;
  }
  static int16_t Kind(ValueHandle ref) {
    int16_t file = 0, n = 0;
    store::ValueElementRef(ref, file, n);
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    return kind;
  }
  // Checks the kind of all four elements but the position of only seam1 and legA, whose (9,0) end
  // does not depend on y2.
  void ExpectUnchanged() {
    for (ValueHandle e : {seam1, seam2, legA, legB}) EXPECT_EQ(Kind(e), store::kKindLine);
    EXPECT_TRUE(EndAt(seam1, 9, 0));
    EXPECT_TRUE(EndAt(legA, 9, 0));
  }

  ValueHandle seam1, seam2, legA, legB;
  // 5 lies within the accepted 3 to 15, and answer 1 lets the fold go ahead; tests override these
  // to be refused.
  float number = 5;
  int16_t answer = 1;
  int asked = 0;
  int16_t fitted = 0;
  const char* question = nullptr;
  std::vector<std::string> notices;
};

TEST_F(DartFold, TheSeamIsTruedAcrossTheClosedDartAndTheDartOpenedAgain) {
  // Equal legs, unequal legs (closed at the shorter one's length), and the
  // seam picked against the darts' direction.
  struct Case {
    float y2;
    bool reversed;
  };
  for (const Case c : {Case{0, false}, Case{-1, false}, Case{0, true}}) {
    SCOPED_TRACE(testing::Message() << c.y2 << (c.reversed ? " reversed" : ""));
    TearDown();
    SetUp();
    Dart(c.y2);
    int16_t count = 0;
    ASSERT_EQ(Run(c.reversed, 0, count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(fitted, 5);
    EXPECT_STREQ(question, "yesno");
    // The seam is now one curve a stretch, from its old far ends to the
    // legs; the legs still run from the dart point to the seam.
    EXPECT_EQ(Kind(seam1), store::kKindCurve);
    EXPECT_EQ(Kind(seam2), store::kKindCurve);
    EXPECT_TRUE(EndAt(seam1, 0, 0));
    // The tolerance is doubled for the second stretch and its leg, since turning them closed and
    // back adds float rounding.
    EXPECT_TRUE(EndAt(seam2, 20, c.y2, 2e-3f)) << "the far stretch is turned back";
    EXPECT_TRUE(EndAt(legA, 10, 10));
    EXPECT_TRUE(EndAt(legB, 10, 10, 2e-3f));
    EXPECT_TRUE(Meet(seam1, legA));
    EXPECT_TRUE(Meet(seam2, legB));
  }
}

TEST_F(DartFold, ACountOutsideThreeToFifteenOrANoChangesNothing) {
  struct Case {
    float number;
    int16_t flag, answer, result, count;
  };
  // 2 and 16 lie just outside the range, so count stays 0. With 5 the count is already handed back
  // when the question is answered: 3 under flag 1 returns 2, while 2 under flag 0 returns 0.
  for (const Case c :
       {Case{2, 0, 1, 0, 0}, Case{16, 0, 1, 0, 0}, Case{5, 1, 3, 2, 5}, Case{5, 0, 2, 0, 5}}) {
    SCOPED_TRACE(testing::Message() << c.number << " answer " << c.answer);
    TearDown();
    SetUp();
    Dart(0);
    number = c.number;
    answer = c.answer;
    int16_t count = 0;
    EXPECT_EQ(Run(false, c.flag, count), c.result);
    EXPECT_EQ(count, c.count);
    if (c.flag == 1) {
      EXPECT_STREQ(question, "yesnoend");
    }
    ExpectUnchanged();
  }
}

TEST_F(DartFold, MissingListsAndTooManyDartsHandTheCountBackAsGiven) {
  Dart(0);
  // 6 differs from the scripted 5, so a count written by any of the three calls would show.
  int16_t count = 6;
  EXPECT_EQ(DartFoldRun(0, store::ValueEmpty(), store::ValueListCombine(legA, legB),
                        geometry::PointValueMake(10, 20), &count),
            1);
  EXPECT_EQ(DartFoldRun(0, store::ValueListCombine(seam1, seam2), store::ValueListCombine(legA),
                        store::ValueEmpty(), &count),
            0)
      << "no reference point";
  EXPECT_EQ(count, 6);
  // 200 darts would need 201 stretches of seam.
  std::vector<ValueHandle> many(2 * kFoldStretchesMax, legA);
  // Two legs make a dart, so the list is twice kFoldStretchesMax long; repeating legA is enough,
  // as only the number of darts matters here.
  EXPECT_EQ(DartFoldRun(0, store::ValueListCombine(seam1, seam2),
                        store::ValueListAppendArray(store::ValueEmpty(), many.data(),
                                                    static_cast<int>(many.size())),
                        geometry::PointValueMake(10, 20), &count),
            1);
  // Counted over all three calls: just one of them shows a message, and none gets as far as asking
  // for the number.
  EXPECT_EQ(notices.size(), 1u);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(asked, 0);
  ExpectUnchanged();
}

}  // namespace
}  // namespace drafting
