// The fit corners: which pairs they link, what both items hold afterwards,
// the refusals and questions, and the shape built in every size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/panel_dialog.h"
#include "seams/seam_corner.h"
#include "seams/seam_fit_corner.h"
#include "seams/seam_record.h"
#include "seams/seam_shape.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/par_file.h"

namespace {

using geometry::PointF;
using seamtest::Piece;
using seamtest::Steps;

std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}

class SeamFitCorner : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    seamtest::ScriptHooksInstall();
    seams::SeamInputHooks h = seams::SeamInput();
    h.box = [this](const char* key, int16_t, bool question) {
      Shown().emplace_back(key);
      return question ? yes_ : true;
    };
    seams::SeamInputHooksSet(h);
    Shown().clear();
    seams::SeamMessageHandlerSet([](const char* key) { Shown().emplace_back(key); });
    display::PanelDialogScriptReset();
    for (int16_t shape = 1; shape <= seams::kSeamShapesMax; ++shape)
      *seams::SeamShapeBuilderOf(shape) = [this](int16_t, int16_t size, int16_t entry,
                                                 int16_t record) {
        built_.push_back({size, entry, record});
        return int16_t{0};
      };
    a_ = Rectangle(0, 0, {1, 2, 3});
    b_ = Rectangle(20, 0, {1, 2, 3});
  }
  void TearDown() override {
    seams::SeamShapeBuildersReset();
    seams::SeamMessageHandlerSet(nullptr);
    display::PanelDialogScriptReset();
    SeamTest::TearDown();
  }

  static store::ValueHandle PickAlong(int16_t e, float t) {
    const auto [a, b] = LineEnds(e);
    return geometry::ElementRefValueMake(1, 0, e, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }

  static seams::SeamAllowanceRecord Record(int16_t record) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r;
  }

  // Queues the picks of a pair: entry 1 of each piece near its start
  // (corner 1, side selector 1), in `size`.
  void PairPicked(int16_t size = 1) {
    Steps().picks.push_back(PickAlong(a_.seamLines.at(size)[1], 0.1f));
    Steps().picks.push_back(PickAlong(b_.seamLines.at(size)[1], 0.1f));
  }

  struct Built {
    int16_t size, entry, record;
  };
  std::vector<Built> built_;
  bool yes_ = true;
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
    EXPECT_EQ(Shown(), c.shown);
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
  std::vector<store::ValueHandle> drawn;
  seams::SeamInputHooks h = seams::SeamInput();
  h.previewDraw = [&drawn](store::ValueHandle v, int16_t) { drawn.push_back(v); };
  seams::SeamInputHooksSet(h);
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
  EXPECT_EQ(Shown(), std::vector<std::string>{"numes14"}) << "asked once for the two previews";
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

}  // namespace
