// The point input by cursor buttons, played through the record mailbox with
// a tablet of model 1 (1000 counts a centimetre), UnitScale 1.
#include "digitize/digitizer_input.h"

#include <gtest/gtest.h>

#include <cmath>

#include "digitize/menu_sheet.h"
#include "digitize/tests/digitizer_test_support.h"
#include "digitize/tests/tablet_simulator.h"
#include "geometry/values/value_access.h"

namespace digitize {
namespace {

using digitizetest::StoredElements;
using digitizetest::Tablet;
using geometry::PointF;

// These tests script a tablet session and check what the point input leaves behind. Records are
// queued in Tablet(), and the wait hook of the fixture moves one into the mailbox at each wait,
// while answers_ supplies the replies to the end question. A typical session sends two references,
// then points, then button 4 once to finish the element and again to reach the question. Results
// are read back from the store or from the recorded questions, boxes, prompts and beeps. The
// transform and snap list tests call their functions directly, without a session.
std::string Rec(int button, double x, double y) { return tabletsim::RecordAt(1, button, x, y); }

class PointInput : public digitizetest::DigitizerTest {
 protected:
  // The base set-up resets the port settings, so the mailbox link has to be chosen after it. The
  // expected coordinates hold only at a unit scale of 1, hence the check.
  void SetUp() override {
    DigitizerTest::SetUp();
    ASSERT_FLOAT_EQ(store::UnitScale(), 1.0f);
    MailboxLink(1);
  }
  // Mode 1 to A = (0, 0) with the references (10, 20) and (4, 30): tablet
  // points land moved by (-4, -20).
  int16_t RunOne(std::vector<std::string> records) {
    // The references are appended to the queue, so anything left there from an earlier run would
    // be read as references first.
    Tablet().push_back(Rec(1, 10, 20));
    Tablet().push_back(Rec(1, 4, 30));
    for (auto& r : records) Tablet().push_back(r);
    return DigitizerPointInput(model_, 0, kReferenceOne, geometry::PointValueMake(0, 0));
  }
};

void ExpectPoint(PointF p, float x, float y) {
  EXPECT_NEAR(p.x, x, 1e-4);
  EXPECT_NEAR(p.y, y, 1e-4);
}

TEST(DigitizerTransformTest, ModeOneMovesTheLowerLeftCornerOntoTheTarget) {
  DigitizerReference ref;
  ref.mode = kReferenceOne;
  ref.a = {0, 0};
  ref.p1 = {10, 20};
  ref.p2 = {4, 30};
  // The corner takes the smaller x and the smaller y, (4, 20), even though neither reference lies
  // there. B is A plus the extent: (10 - 4, 30 - 20) = (6, 10).
  DigitizerReferenceSquare(ref);
  ExpectPoint(ref.p1, 4, 20);
  ExpectPoint(ref.b, 6, 10);
  ExpectPoint(DigitizerTransform(ref, {5, 25}), 1, 5);
}

TEST(DigitizerTransformTest, ModeTwoIsTheSimilarityOntoBothTargets) {
  DigitizerReference ref;
  ref.mode = kReferenceTwo;
  ref.p1 = {0, 0};
  ref.p2 = {10, 0};
  ref.a = {5, 5};
  ref.b = {5, 25};  // twice as long, turned a quarter
  ExpectPoint(DigitizerTransform(ref, {10, 0}), 5, 25);
  // The vector (10, 0) maps to (0, 20), a scale of 2 and a quarter turn counter-clockwise. So (5,
  // 1) turns to (-1, 5), doubles to (-2, 10) and lands at (3, 15) once A is added.
  ExpectPoint(DigitizerTransform(ref, {5, 1}), 3, 15);
  // Pairs closer than 0.00001: the point stays.
  ref.p2 = ref.p1;
  ExpectPoint(DigitizerTransform(ref, {5, 1}), 5, 1);
}

TEST_F(PointInput, ReferencesThenALineEndedByButtonFour) {
  // An empty answer ends the input; "n" would carry on.
  answers_ = {""};
  EXPECT_EQ(RunOne({Rec(1, 5, 25), Rec(1, 6, 25), Rec(4, 6, 25), Rec(4, 6, 25)}), 0);
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].kind, store::kKindLine);
  ExpectPoint(stored[0].points[0], 1, 5);
  ExpectPoint(stored[0].points[1], 2, 5);
  EXPECT_EQ(questions_.size(), 1u) << "button 4 with nothing under way asks to end";
}

TEST_F(PointInput, ChangeOfKindStoresTheLineAndStartsACurveFromItsEnd) {
  answers_ = {""};
  // Only two records carry button 2, yet the curve gets three points, because the end of the line,
  // (6, 25), becomes its first.
  RunOne(
      {Rec(1, 5, 25), Rec(1, 6, 25), Rec(2, 7, 26), Rec(2, 8, 25), Rec(4, 8, 25), Rec(4, 8, 25)});
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].kind, store::kKindLine);
  ASSERT_EQ(stored[1].kind, store::kKindCurve);
  ASSERT_EQ(stored[1].points.size(), 3u);
  ExpectPoint(stored[1].points[0], 2, 5);
  ExpectPoint(stored[1].points[1], 3, 6);
  ExpectPoint(stored[1].points[2], 4, 5);
}

TEST_F(PointInput, BeepsOfRecordsTheKindChangeAndTheFourteenthPoint) {
  answers_ = {""};
  // Reading the log also empties it, so the next count covers this run alone.
  Beeps();
  RunOne({Rec(1, 5, 25), Rec(1, 6, 25), Rec(2, 7, 26)});
  // Five records (two beeps each in the log) and the change of kind.
  EXPECT_EQ(Beeps(), 2 * 5 + 2);
  std::vector<std::string> curve;
  // Neighbours are at least 0.5 apart, well beyond the snapping distance, so all fifteen stay
  // distinct.
  for (int i = 0; i < 15; ++i) curve.push_back(Rec(2, 5 + 0.5 * i, 25 + (i % 2)));
  Tablet().clear();
  answers_ = {""};
  RunOne(curve);
  // 17 records, five at the fourteenth point; the fifteenth stores at once.
  EXPECT_EQ(Beeps(), 2 * 17 + 2 * 5);
  const auto stored = StoredElements();
  // The line of the first run is still in the drawing, which makes the curve element 1. The
  // two-point curve that run left under way stored nothing.
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].points.size(), 15u);
}

TEST_F(PointInput, TakeBackDropsOnePointOrTheElement) {
  answers_ = {""};
  // One point taken back: nothing; three points, one taken back: one line.
  RunOne({Rec(1, 5, 25), Rec(3, 0, 25), Rec(1, 5, 25), Rec(1, 6, 25), Rec(1, 7, 26), Rec(3, 0, 25),
          Rec(4, 0, 25), Rec(4, 0, 25)});
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u);
  // The end is (6, 25) moved to (2, 5): button 3 removed (7, 26), and its own coordinates never
  // became a point.
  ExpectPoint(stored[0].points[1], 2, 5);
}

TEST_F(PointInput, APenUpPointWithNothingUnderWayStartsAPolyline) {
  answers_ = {""};
  // X and Y are six digits each in counts, so 5000 and 25000 mean (5, 25), which lands on (1, 5).
  const std::string penUp = "U " + tabletsim::Format("%06ld%06ld", 5000, 25000);
  RunOne({penUp, Rec(1, 6, 25), Rec(4, 0, 25), Rec(4, 0, 25)});
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].kind, store::kKindLine);
  ExpectPoint(stored[0].points[0], 1, 5);
}

TEST_F(PointInput, TooFewPointsStoreNothing) {
  answers_ = {""};
  // A curve of two points and a line of one are each dropped by their button 4; the last button 4
  // finds nothing under way and asks to end.
  RunOne(
      {Rec(2, 5, 25), Rec(2, 6, 25), Rec(4, 0, 25), Rec(1, 5, 25), Rec(4, 0, 25), Rec(4, 0, 25)});
  EXPECT_TRUE(StoredElements().empty());
}

TEST_F(PointInput, APointNearAnEarlierOneTakesItsCoordinates) {
  answers_ = {""};
  RunOne({Rec(1, 5, 25), Rec(1, 6, 25), Rec(1, 5.05, 25.05), Rec(4, 0, 25), Rec(4, 0, 25)});
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 2u);
  // Without snapping the point would be (1.05, 5.05), far outside the tolerance of ExpectPoint.
  ExpectPoint(stored[1].points[1], 1, 5);
}

TEST_F(PointInput, NextSheetBoxAsksForReferencesRightOfTheLast) {
  answers_ = {""};
  // Box 3 of the default sheet (x 4..6, y 0..2); then the references of
  // the next sheet, and a line on it.
  RunOne({Rec(1, 5, 1), Rec(1, 10, 20), Rec(1, 4, 30), Rec(1, 5, 25), Rec(1, 6, 25), Rec(4, 0, 25),
          Rec(4, 0, 25)});
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u);
  // A.x = B.x + 10 = 6 + 10.
  ExpectPoint(stored[0].points[0], 17, 5);
}

TEST_F(PointInput, GoingOnBeforeBothReferencesAsksForThemAgain) {
  answers_ = {"n", ""};
  // This reference is discarded when the user goes on. RunOne cannot be used here, since it would
  // queue both references before the button 3.
  Tablet().push_back(Rec(1, 10, 20));
  Tablet().push_back(Rec(3, 4, 30));  // button 3: the end question
  Tablet().push_back(Rec(1, 10, 20));
  Tablet().push_back(Rec(1, 4, 30));
  Tablet().push_back(Rec(1, 5, 25));
  Tablet().push_back(Rec(1, 6, 25));
  Tablet().push_back(Rec(4, 0, 25));
  Tablet().push_back(Rec(4, 0, 25));
  DigitizerPointInput(model_, 0, kReferenceOne, geometry::PointValueMake(0, 0));
  EXPECT_EQ(questions_.size(), 2u);
  ASSERT_EQ(StoredElements().size(), 1u);
}

TEST_F(PointInput, GrainLineBoxMakesGrainLinesUntilAButtonTwo) {
  // Static, so the callback can reach it without a capture; it outlives the test body and is
  // therefore cleared first.
  static std::vector<std::pair<PointF, PointF>> made;
  made.clear();
  DigitizerServices s;
  s.grainLineMake = [](store::ValueHandle a, store::ValueHandle b) -> int16_t {
    PointF p, q;
    geometry::ValuePointGet(a, p);
    geometry::ValuePointGet(b, q);
    made.push_back({p, q});
    return 0;
  };
  DigitizerServicesSet(s);
  answers_ = {""};
  // The first record presses the box, the next two give the ends of the grain line, and button 2
  // leaves that mode. One button 4 is then enough, as no element is under way.
  RunOne({Rec(1, 7, 1), Rec(1, 5, 25), Rec(1, 5, 28), Rec(2, 0, 25), Rec(4, 0, 25)});
  ASSERT_EQ(made.size(), 1u);
  ExpectPoint(made[0].first, 1, 5);
  ExpectPoint(made[0].second, 1, 8);
}

TEST_F(PointInput, AFailedReadKeepsTheElementAndSaysWhy) {
  // The last record has the 14 characters of a model 1 record but cannot be decoded, so it counts
  // as a failed read; one of the wrong length would be skipped.
  RunOne({Rec(1, 5, 25), Rec(1, 6, 25), Rec(1, 7, 26), "ABCDEFGHIJKLMN"});
  // Three polyline points make two lines, stored although no button 4 arrived.
  EXPECT_EQ(StoredElements().size(), 2u);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("did not fit"), std::string::npos) << boxes_[0];
  EXPECT_TRUE(questions_.empty()) << "a failed read ends without the question";
}

TEST_F(PointInput, EscWhileWaitingGoesToTheEndQuestion) {
  answers_ = {"n", ""};
  // After "n" the references still hold: were they asked for again, the next two records would be
  // used up as references and no line would be stored.
  RunOne({Rec(1, 5, 25), "ESC", Rec(1, 5, 25), Rec(1, 6, 25), Rec(4, 0, 25), "ESC"});
  EXPECT_EQ(questions_.size(), 2u);
  ASSERT_EQ(StoredElements().size(), 1u);
}

TEST_F(PointInput, ModelTwoRecordsAddNoPointAndAreToldOnce) {
  MailboxLink(2);
  answers_ = {""};
  Tablet().push_back("x");
  Tablet().push_back("y");
  Tablet().push_back("ESC");
  // Called directly because RunOne would put model 1 reference records in front.
  DigitizerPointInput(model_, 0, kReferenceOne, geometry::PointValueMake(0, 0));
  int told = 0;
  for (const std::string& p : prompts_) told += p.find("sends no coordinates") != std::string::npos;
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(StoredElements().empty());
}

TEST_F(PointInput, CommandRefusesAValueThatIsNotItsTargets) {
  // Only the first slot is filled, one target short of what the two-point command needs; the rest
  // are zero.
  store::ValueHandle one[10] = {geometry::PointValueMake(1, 1)};
  store::ValueHandle none[10] = {};
  EXPECT_EQ(DigitizerRun(kDigitizeTwo, one), 1);
  EXPECT_EQ(DigitizerRun(kDigitizeOne, none), 1);
  EXPECT_TRUE(boxes_.empty()) << "no port was tried";
}

TEST(SnapListTest, FirstListedPointWithinATenthReplacesIt) {
  // The list outlives a test and no fixture clears it here, so it must be emptied first.
  DigitizerSnapList(kSnapEmpty, nullptr);
  PointF a{1, 1}, b{1.15f, 1}, c{1.05f, 1.05f}, d{1.08f, 1};
  DigitizerSnapList(kSnapPoint, &a);
  DigitizerSnapList(kSnapPoint, &b);
  DigitizerSnapList(kSnapPoint, &c);
  // d is 0.08 from a and 0.07 from b, so the nearest point would have been b.
  DigitizerSnapList(kSnapPoint, &d);
  ExpectPoint(c, 1, 1);
  ExpectPoint(d, 1, 1);  // the first in list order, not the nearest
  // Points that were replaced are not listed again, which leaves only a and b.
  EXPECT_EQ(DigitizerSnapCount(), 2);
  for (int i = 0; i < 600; ++i) {
    // One unit apart, none of these snaps, so each would be a new entry; once the list is full,
    // further points leave the count unchanged.
    PointF p{static_cast<float>(i), 100};
    DigitizerSnapList(kSnapPoint, &p);
  }
  EXPECT_EQ(DigitizerSnapCount(), kSnapListMax);
}

}  // namespace
}  // namespace digitize
