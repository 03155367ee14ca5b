// The fit corners: which pairs they link, what both items hold afterwards,
// the refusals and questions, and the shape built in every size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_fit_corner.h"
#include "seams/corners/seam_fit_pair.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_shape.h"
#include "seams/tests/seam_fit_fixture.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/files/par_file.h"

namespace {

using geometry::PointF;
using seamtest::Piece;
using seamtest::Steps;

using seamtest::KeyBoxTexts;
using seamtest::Shown;

class SeamFitCorner : public seamtest::FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    a_ = Rectangle(0, 0, {1, 2, 3});
    b_ = Rectangle(20, 0, {1, 2, 3});
  }

  // Queues the picks of a pair: entry 1 of each piece near its start
  // (corner 1, side selector 1), in `size`.
  void PairPicked(int16_t size = 1) {
    Steps().picks.push_back(PickAlong(a_.seamLines.at(size)[1], 0.1f));
    Steps().picks.push_back(PickAlong(b_.seamLines.at(size)[1], 0.1f));
  }

  Piece a_, b_;
};

TEST_F(SeamFitCorner, RunOutLinksBothItemsAndBuildsInEverySize) {
  PairPicked();
  display::PanelDialogScriptPush({"sys$nuft", 1, {}, {{0, 2.5f}}});
  float block[2] = {0.05f, 7.0f};
  EXPECT_EQ(seams::SeamCornerType24Apply(block), 0);
  EXPECT_FLOAT_EQ(block[0], 2.5f);
  const seams::SeamCornerItem lead = Record(a_.record).corner[1];
  const seams::SeamCornerItem follow = Record(b_.record).corner[1];
  struct Row {
    const char* field;
    float leading, following;
  } rows[] = {
      {"+24 shape flag", 1, 1},
      {"+26 shape", 2, 2},
      {"+28 partner record", static_cast<float>(b_.record), static_cast<float>(a_.record)},
      {"+30 partner corner", 1, 1},
      {"+32 partner side", 1, 1},
      {"+34 own side", 1, 1},
      {"+36 reference length", 0.5f, 0.5f},
      {"+40 fit length", 2.5f, 2.5f},
      {"+44 link role", 0, 1},
  };
  const float got[][2] = {
      {static_cast<float>(lead.shapeFlag), static_cast<float>(follow.shapeFlag)},
      {static_cast<float>(lead.shape), static_cast<float>(follow.shape)},
      {static_cast<float>(lead.partnerRecord), static_cast<float>(follow.partnerRecord)},
      {static_cast<float>(lead.partnerEntry), static_cast<float>(follow.partnerEntry)},
      {static_cast<float>(lead.partnerSide), static_cast<float>(follow.partnerSide)},
      {static_cast<float>(lead.ownSide), static_cast<float>(follow.ownSide)},
      {lead.referenceLength, follow.referenceLength},
      {lead.runOutLength, follow.runOutLength},
      {static_cast<float>(lead.linkRole), static_cast<float>(follow.linkRole)},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    EXPECT_FLOAT_EQ(got[i][0], rows[i].leading) << rows[i].field;
    EXPECT_FLOAT_EQ(got[i][1], rows[i].following) << rows[i].field;
  }
  std::vector<int16_t> sizes;
  for (const Built& b : built_) {
    EXPECT_EQ(b.record, a_.record);
    EXPECT_EQ(b.entry, 1);
    sizes.push_back(b.size);
  }
  EXPECT_EQ(sizes, (std::vector<int16_t>{1, 2, 3}));
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$nucor24", ".par", path);
  EXPECT_EQ(std::filesystem::file_size(path), 8u) << "two floats and nothing else";
}

TEST_F(SeamFitCorner, RefusalsAndQuestions) {
  struct Case {
    const char* what;
    int16_t type;
    bool held, followerFitted, yes;
    int16_t result;
    std::vector<std::string> shown;
  } cases[] = {
      {"cut shift needs a corner line at the second corner",
       28,
       false,
       false,
       true,
       1,
       {"nukfit5"}},
      {"halfway needs corner lines at both corners", 25, false, false, true, 1, {"nukfit5"}},
      {"curve match needs a corner line at the first corner",
       29,
       false,
       false,
       true,
       1,
       {"nukfit5"}},
      {"a held corner asks for the picks again", 24, true, false, true, 0, {"nuerr3"}},
      {"No to releasing a fitted second corner ends", 24, false, true, false, 1, {"numes11"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown().clear();
    built_.clear();
    yes_ = c.yes;
    seams::SeamAllowanceRecord r = Record(b_.record);
    r.corner[1] = seams::SeamCornerItem::Fresh();
    r.corner[1].hold = c.held ? 1 : 0;
    if (c.followerFitted) {
      r.corner[1].shapeFlag = seams::kShapeJoined;
      r.corner[1].shape = 6;
      r.corner[1].linkRole = seams::kLinkFollows;
    }
    ASSERT_TRUE(seams::SeamRecordWrite(b_.record, r));
    const seams::SeamAllowanceRecord before = Record(a_.record);
    Steps().picks.clear();
    PairPicked();
    float block[2] = {1, 0};
    EXPECT_EQ(seams::SeamFitCornerApply(c.type, block), c.result);
    EXPECT_EQ(Shown(), KeyBoxTexts(c.shown));
    EXPECT_TRUE(built_.empty());
    EXPECT_EQ(Record(a_.record).corner[1].shapeFlag, before.corner[1].shapeFlag);
  }
}

TEST_F(SeamFitCorner, PicksInTwoSizesAreAskedAgainWithoutAMessage) {
  Steps().picks.push_back(PickAlong(a_.seamLines.at(1)[1], 0.1f));
  Steps().picks.push_back(PickAlong(b_.seamLines.at(2)[1], 0.1f));
  PairPicked(2);
  display::PanelDialogScriptPush({"sys$nuft", 2, {}, {}});
  float block[2] = {1, 0};
  EXPECT_EQ(seams::SeamCornerType24Apply(block), 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Steps().asked.size(), 4u);
  EXPECT_EQ(Record(a_.record).corner[1].shapeFlag, 0) << "cancelled in the form";
}

// Type 24 on two equal pieces: equal overhangs, a difference of 0; a view
// command during the form draws the same preview again without computing
// it; answer 3 computes again without asking the questions again.
TEST_F(SeamFitCorner, RunOutPreviewMeasuresRedrawsAndRecomputes) {
  // The first corner already leads a run-out from the same side: a notice.
  seams::SeamAllowanceRecord r = Record(a_.record);
  r.corner[1].shapeFlag = seams::kShapeJoined;
  r.corner[1].shape = 2;
  r.corner[1].ownSide = 1;
  ASSERT_TRUE(seams::SeamRecordWrite(a_.record, r));
  PairPicked();
  display::PanelDialogScriptPush({"sys$nuft", -11, {}, {}});
  display::PanelDialogScriptPush({"sys$nuft", 3, {}, {{0, 1.5f}}});
  display::PanelDialogScriptPush({"sys$nuft", 2, {}, {}});
  float block[2] = {1.0f, 9.0f};
  EXPECT_EQ(seams::SeamCornerType24Apply(block), 0);
  EXPECT_NEAR(block[1], 0.0f, 1e-4f);
  EXPECT_FLOAT_EQ(block[0], 1.5f);
  EXPECT_EQ(Shown(), KeyBoxTexts({"numes14"})) << "asked once for the two previews";
  std::vector<store::ValueHandle> drawn;
  for (const auto& item : drawn_) drawn.push_back(item.first);
  // Three drawings: the preview, the same after the view command, the
  // recomputed one.
  ASSERT_EQ(drawn.size() % 3, 0u);
  const size_t n = drawn.size() / 3;
  ASSERT_GT(n, 0u);
  for (size_t i = 0; i < n; ++i) {
    EXPECT_EQ(drawn[n + i].first, drawn[i].first) << "the same values drawn again";
    EXPECT_NE(drawn[2 * n + i].first, drawn[i].first) << "computed again";
  }
  EXPECT_TRUE(built_.empty());
}

// The end of the curve match on a curved other seam line lies beyond the
// square point by the extra length measured along the curve, not along
// the chord from its corner end.
TEST_F(SeamFitCorner, CurveMatchEndIsMeasuredAlongACurvedSeamLine) {
  const PointF through[] = {{0, 0}, {3, 2.5f}, {6, 3.5f}, {9, 2.5f}, {12, 0}};
  store::ValueHandle list;
  for (PointF p : through) list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
  const store::ValueHandle o1 = geometry::CurveValueMake(list);
  const geometry::ValueGeom g = geometry::ValueGeomGet(o1);
  ASSERT_EQ(g.kind, store::kValueCurve);
  auto at = [&](float length) {
    PointF p{};
    geometry::CurveMeasure(geometry::kMeasurePointsAt, g.points(), g.count(), PointF{12, 0},
                           &length, 1, &p);
    return p;
  };
  // Measured from the end (12, 0): the square point 4 along, 2.5 beyond.
  const PointF i2 = at(4.0f), expected = at(6.5f);
  PointF s{};
  ASSERT_TRUE(geometry::ValuePointGet(seams::fitpair::MatchEnd(o1, PointF{12, 0}, i2, 2.5f), s));
  EXPECT_TRUE(seamtest::Near(s, expected, 0.02f)) << s.x << "," << s.y;
}

// Type 29 with a first corner whose carried other seam line runs along the
// second corner's seam line without crossing it (the first corner is a
// straight joint): the confirmation asks "nuerr11" and No asks for the
// picks again with nothing stored. The curve leaves out the missing
// crossing; here the straight joint has no edge line either, so only S is
// left and no curve is drawn. A stored edge sample length of 0 is taken
// as 0.1.
TEST_F(SeamFitCorner, CurveMatchWithoutCrossingAsksAndStoresNothing) {
  const Piece p = MakePiece({{60, 0}, {70, 0}, {70, 3}, {70, 6}, {60, 6}}, {1});
  CornerLineAdd(p.record, 2, {71, 3}, {72, 3});
  seams::CurveMatchParams zero;
  zero.sampleLength = 0.0f;
  ASSERT_EQ(seams::CurveMatchParamsWrite(zero), 0);
  yes_ = false;
  Steps().picks.push_back(PickAlong(p.seamLines.at(1)[2], 0.1f));
  Steps().picks.push_back(PickAlong(b_.seamLines.at(1)[1], 0.1f));
  display::PanelDialogScriptPush({"sys$nurt", 1, {}, {}});
  float block[2] = {1, 0};
  EXPECT_EQ(seams::SeamCornerType29Apply(block), 0);
  EXPECT_EQ(Shown(), KeyBoxTexts({"nuerr11"}));
  EXPECT_EQ(Steps().asked.size(), 3u) << "the picks asked again after No";
  EXPECT_TRUE(built_.empty());
  EXPECT_EQ(Record(p.record).corner[2].shapeFlag, 0);
  ASSERT_FALSE(drawn_.empty());
  for (const auto& [v, colour] : drawn_) EXPECT_NE(colour, 6) << "no curve through S alone";
  seams::CurveMatchParams back;
  ASSERT_EQ(seams::CurveMatchParamsRead(back), 0);
  EXPECT_FLOAT_EQ(back.sampleLength, 0.1f);
}

}  // namespace
