// The seam fit (seam command code 10): what both items hold after a fit,
// the fit distance file, the picks and refusals, the questions about shapes
// already there and the releases they call for, and the preview.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_fit.h"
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

std::string NufitPath() {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$nufit", ".par", path);
  return path;
}

class SeamFit : public seamtest::FitTest {
 protected:
  void SetUp() override {
    FitTest::SetUp();
    std::filesystem::remove(NufitPath());
    PiecesMake(0);
  }

  // Two rectangles sewn side to side from x0 on: the first one's right
  // edge to the second one's left edge, their bottom corners meeting, each
  // with a corner line there, square to the bottom edge.
  void PiecesMake(float x0) {
    a_ = Rectangle(x0, 0, {1, 2, 3});
    b_ = Rectangle(x0 + 20, 0, {1, 2, 3});
    CornerLinesAdd(a_, 1, x0, {1, -1}, {1, 0});
    CornerLinesAdd(b_, 0, x0 + 20, {-1, -1}, {-1, 0});
  }
  // A corner line at corner `corner` of the piece, in every size: from
  // `from` to `to`, both taken from the corner's edge point (x0 + 10 f, 0)
  // of a rectangle whose first corner is (x0, 0), scaled by f in size s
  // (corner 0 is the first corner itself).
  void CornerLinesAdd(Piece& piece, int corner, float x0, PointF from, PointF to) {
    int16_t base = 0;
    for (int16_t size : {1, 2, 3}) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      const float cx = corner == 0 ? x0 : x0 + 10.0f * f;
      const int16_t line =
          Line({cx + from.x, from.y}, {cx + to.x, to.y}, size, size == 1 ? int16_t{-1} : base);
      if (size == 1) base = line;
      seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, size == 1 ? piece.record : int16_t{0},
                             -1);
    }
    seams::SeamAllowanceRecord r = Record(piece.record);
    r.cornerLine[corner] = base;
    ASSERT_TRUE(seams::SeamRecordWrite(piece.record, r));
  }

  // The leading pick: the rectangle's right seam line near its start
  // (corner 1, side selector 1); the following: the second rectangle's
  // left seam line near its end (corner 0, side selector 0).
  void PairPicked(int16_t size = 1) {
    Steps().picks.push_back(PickAlong(a_.seamLines.at(size)[1], 0.1f));
    Steps().picks.push_back(PickAlong(b_.seamLines.at(size)[3], 0.9f));
  }

  // Gives corner `corner` of `record` a shape as the fits write it.
  static void Shaped(int16_t record, int corner, int16_t shape, int16_t role, int16_t side,
                     int16_t partner, int16_t partnerCorner) {
    seams::SeamAllowanceRecord r = Record(record);
    seams::SeamCornerItem& it = r.corner[corner];
    it.shapeFlag = seams::kShapeJoined;
    it.shape = shape;
    it.linkRole = role;
    it.ownSide = side;
    it.partnerRecord = partner;
    it.partnerEntry = partnerCorner;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }

  Piece a_, b_;
};

TEST_F(SeamFit, LinksBothItemsAndBuildsInEverySize) {
  PairPicked();
  display::PanelDialogScriptPush({"sys$nukf", 1, {}, {{1, 2.5f}}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_TRUE(Shown().empty());
  const seams::SeamCornerItem lead = Record(a_.record).corner[1];
  const seams::SeamCornerItem follow = Record(b_.record).corner[0];
  struct Row {
    const char* field;
    float leading, following, gotLeading, gotFollowing;
  } rows[] = {
      {"+24 shape flag", 1, 1, float(lead.shapeFlag), float(follow.shapeFlag)},
      {"+26 shape", 1, 1, float(lead.shape), float(follow.shape)},
      {"+28 partner record", float(b_.record), float(a_.record), float(lead.partnerRecord),
       float(follow.partnerRecord)},
      {"+30 partner corner", 0, 1, float(lead.partnerEntry), float(follow.partnerEntry)},
      {"+32 partner side", 0, 1, float(lead.partnerSide), float(follow.partnerSide)},
      {"+34 own side", 1, 0, float(lead.ownSide), float(follow.ownSide)},
      {"+36 fit distance", 2.5f, 2.5f, lead.referenceLength, follow.referenceLength},
      {"+40 not written", 0, 0, lead.runOutLength, follow.runOutLength},
      {"+44 link role", 0, 1, float(lead.linkRole), float(follow.linkRole)},
  };
  for (const Row& r : rows) {
    EXPECT_FLOAT_EQ(r.gotLeading, r.leading) << r.field;
    EXPECT_FLOAT_EQ(r.gotFollowing, r.following) << r.field;
  }
  std::vector<int16_t> sizes;
  for (const Built& b : built_) {
    EXPECT_EQ(b.record, a_.record);
    EXPECT_EQ(b.entry, 1);
    sizes.push_back(b.size);
  }
  EXPECT_EQ(sizes, (std::vector<int16_t>{1, 2, 3}));
  ASSERT_EQ(std::filesystem::file_size(NufitPath()), 4u) << "one float";
  EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), 2.5f);
  EXPECT_EQ(Steps().asked.size(), 3u) << "a new pair is asked for after the fit";
}

TEST_F(SeamFit, DistanceFileIsBounded) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float stored;
    float read;
  } cases[] = {{0.001f, 1.0f},     {100.0f, 1.0f}, {-2.0f, 1.0f}, {nan, 1.0f},
               {0.0011f, 0.0011f}, {0.5f, 0.5f},   {99.9f, 99.9f}};
  EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), 1.0f) << "no file";
  for (const Case& c : cases) {
    ASSERT_EQ(seams::SeamFitDistanceWrite(c.stored), 0);
    EXPECT_EQ(std::filesystem::file_size(NufitPath()), 4u);
    EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), c.read) << c.stored;
  }
  // A short file is not a distance.
  std::ofstream(NufitPath(), std::ios::binary | std::ios::trunc) << "ab";
  EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), 1.0f);
}

// The picks and refusals: which end the command, which ask again.
TEST_F(SeamFit, PicksAndRefusals) {
  struct Case {
    const char* what;
    bool held, noCornerLine, cornerLinePicked;
    std::vector<std::string> shown;
    size_t asked;
  } cases[] = {
      {"a held following corner asks for the picks again", true, false, false, {"nuerr3"}, 3},
      {"a following corner without a corner line ends", false, true, false, {"nukfit5"}, 2},
      {"a corner line picked asks again", false, false, true, {"nuerr1"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shown().clear();
    built_.clear();
    Steps().picks.clear();
    Steps().asked.clear();
    seams::SeamAllowanceRecord r = Record(b_.record);
    const int16_t line = r.cornerLine[0];
    r.corner[0].hold = c.held ? 1 : 0;
    if (c.noCornerLine) r.cornerLine[0] = 0;
    ASSERT_TRUE(seams::SeamRecordWrite(b_.record, r));
    if (c.cornerLinePicked) {
      Steps().picks.push_back(PickAlong(line, 0.5f));
      Steps().picks.push_back(PickAlong(b_.seamLines.at(1)[3], 0.9f));
    } else {
      PairPicked();
    }
    EXPECT_EQ(seams::SeamFitRun(), 0);
    EXPECT_EQ(Shown(), KeyBoxTexts(c.shown));
    EXPECT_EQ(Steps().asked.size(), c.asked);
    EXPECT_TRUE(built_.empty());
    EXPECT_EQ(Record(a_.record).corner[1].shapeFlag, 0);
    r.corner[0].hold = 0;
    r.cornerLine[0] = line;
    ASSERT_TRUE(seams::SeamRecordWrite(b_.record, r));
  }
}

TEST_F(SeamFit, PicksInTwoSizesAreAskedAgainWithoutAMessage) {
  Steps().picks.push_back(PickAlong(a_.seamLines.at(1)[1], 0.1f));
  Steps().picks.push_back(PickAlong(b_.seamLines.at(2)[3], 0.9f));
  PairPicked(2);
  display::PanelDialogScriptPush({"sys$nukf", 2, {}, {}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Steps().asked.size(), 4u);
  EXPECT_EQ(Record(a_.record).corner[1].shapeFlag, 0) << "cancelled in the form";
  EXPECT_EQ(display::PanelDialogLog().size(), 1u);
}

TEST_F(SeamFit, EdgeWithoutSeamLineEnds) {
  const int16_t loose = Line({50, 0}, {60, 0});
  Steps().picks.push_back(PickAlong(loose, 0.1f));
  Steps().picks.push_back(PickAlong(b_.seamLines.at(1)[3], 0.9f));
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_EQ(Shown(), KeyBoxTexts({"nukfit5"}));
  EXPECT_EQ(Steps().asked.size(), 2u);
}

// The questions about shapes already there and what each releases. A third
// rectangle's corner 2 follows whatever the leading corner leads before.
TEST_F(SeamFit, QuestionsReleaseWhatTheySay) {
  struct Case {
    const char* what;
    int16_t leadShape, leadRole, leadSide;  // shape 0: none
    bool followFitted, yes;
    std::vector<std::string> shown;
    bool linked;
    int16_t thirdFlag;  // the third rectangle's corner after the command
  } cases[] = {
      {"the leader already leads a smooth join from the same side: kept",
       1,
       0,
       1,
       false,
       true,
       {"numes13"},
       true,
       seams::kShapeJoined},
      {"No to numes13 ends without a change",
       1,
       0,
       1,
       false,
       false,
       {"numes13"},
       false,
       seams::kShapeJoined},
      {"another shape at the leader: released first",
       2,
       0,
       1,
       false,
       true,
       {"numes16"},
       true,
       seams::kShapeReleased},
      {"a smooth join set from the other side: released first",
       1,
       0,
       0,
       false,
       true,
       {"numes16"},
       true,
       seams::kShapeReleased},
      {"No to numes16 ends without a change",
       2,
       0,
       1,
       false,
       false,
       {"numes16"},
       false,
       seams::kShapeJoined},
      {"a fitted follower under a free leader: released",
       0,
       0,
       0,
       true,
       true,
       {"numes11"},
       true,
       seams::kShapeJoined},
      {"No to numes11 ends without a change",
       0,
       0,
       0,
       true,
       false,
       {"numes11"},
       false,
       seams::kShapeJoined},
  };
  float x0 = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Shown().clear();
    built_.clear();
    Steps().picks.clear();
    // Fresh pieces: a release regenerates the records it touches.
    x0 += 100;
    PiecesMake(x0);
    const Piece c = Rectangle(x0 + 40, 0, {1, 2, 3});
    if (k.leadShape != 0) {
      Shaped(a_.record, 1, k.leadShape, 0, k.leadSide, c.record, 2);
      Shaped(c.record, 2, k.leadShape, seams::kLinkFollows, 1, a_.record, 1);
    } else {
      Shaped(c.record, 2, 2, 0, 1, b_.record, 0);
      Shaped(b_.record, 0, 2, seams::kLinkFollows, 0, c.record, 2);
    }
    yes_ = k.yes;
    PairPicked();
    display::PanelDialogScriptReset();
    display::PanelDialogScriptPush({"sys$nukf", 1, {}, {}});
    EXPECT_EQ(seams::SeamFitRun(), 0);
    EXPECT_EQ(Shown(), KeyBoxTexts(k.shown));
    const seams::SeamCornerItem lead = Record(a_.record).corner[1];
    const seams::SeamCornerItem follow = Record(b_.record).corner[0];
    if (k.linked) {
      EXPECT_EQ(lead.shape, 1);
      EXPECT_EQ(lead.partnerRecord, b_.record);
      EXPECT_EQ(follow.shape, 1);
      EXPECT_EQ(follow.partnerRecord, a_.record);
      EXPECT_FALSE(built_.empty());
    } else {
      EXPECT_TRUE(built_.empty());
      EXPECT_EQ(lead.shape, k.leadShape);
    }
    // A released third corner: a follower released with its leader, or a
    // leader whose last follower went (flag 0).
    const int16_t third = Record(c.record).corner[2].shapeFlag;
    if (k.leadShape == 0 && k.linked)
      EXPECT_EQ(third, 0) << "the follower's old leader lost its last follower";
    else
      EXPECT_EQ(third, k.thirdFlag);
  }
}

// The mended fault: after a release in the questions, the leading record
// is read afresh before its item is written, so the release's work (and
// the record itself, which the release clears in the work record) is kept.
TEST_F(SeamFit, LeadingRecordIsReadAfreshAfterAReleaseInTheQuestions) {
  const Piece c = Rectangle(40, 0, {1, 2, 3});
  Shaped(a_.record, 1, 2, 0, 1, c.record, 2);
  Shaped(c.record, 2, 2, seams::kLinkFollows, 1, a_.record, 1);
  // Another corner of the leading record that nothing here touches.
  Shaped(a_.record, 3, 5, 0, 0, c.record, 3);
  const seams::SeamAllowanceRecord before = Record(a_.record);
  PairPicked();
  display::PanelDialogScriptPush({"sys$nukf", 1, {}, {}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_EQ(Shown(), KeyBoxTexts({"numes16"}));
  const seams::SeamAllowanceRecord after = Record(a_.record);
  ASSERT_EQ(after.count, before.count);
  for (int i = 0; i < after.count; ++i) {
    EXPECT_EQ(after.edge[i], before.edge[i]) << i;
    EXPECT_TRUE(Live(after.seamLine[i])) << i;
  }
  EXPECT_EQ(after.corner[3].shape, 5);
  EXPECT_EQ(after.corner[1].shape, 1);
  EXPECT_EQ(after.corner[1].shapeFlag, seams::kShapeJoined);
  EXPECT_EQ(Record(c.record).corner[2].shapeFlag, seams::kShapeReleased);
}

// The preview: the leading piece laid onto the following one; with equal
// corners the common line crosses the fit line at the seam lines' corner.
// A view command draws the same preview again; answer 3 computes it again
// with the edited distance and asks nothing again.
TEST_F(SeamFit, PreviewRedrawnAndRecomputed) {
  Shaped(a_.record, 1, 1, 0, 1, b_.record, 0);  // numes13 once
  PairPicked();
  display::PanelDialogScriptPush({"sys$nukf", -11, {}, {}});
  display::PanelDialogScriptPush({"sys$nukf", 3, {}, {{1, 2.0f}}});
  display::PanelDialogScriptPush({"sys$nukf", 2, {}, {}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_EQ(Shown(), KeyBoxTexts({"numes13"}));
  EXPECT_TRUE(built_.empty());
  EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), 2.0f);
  // Three drawings of seven items each: C_A, A, A', C_B, B, B', the fit
  // segment.
  ASSERT_EQ(drawn_.size(), 21u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(drawn_[7 + i].first.first, drawn_[i].first.first) << "drawn again as it was";
    EXPECT_NE(drawn_[14 + i].first.first, drawn_[i].first.first) << "computed again";
  }
  const int16_t colours[] = {5, 5, 5, 4, 4, 4, 3};
  for (size_t i = 0; i < 7; ++i) EXPECT_EQ(drawn_[i].second, colours[i]) << i;
  // The fit segment from D_B (20, d) to X (20, -1).
  for (auto [at, d] : {std::pair<size_t, float>{6, 1.0f}, {20, 2.0f}}) {
    store::ValueHandle sv, ev;
    PointF s{}, e{};
    geometry::ValueEndPoints(drawn_[at].first, sv, ev, s, e);
    EXPECT_TRUE(seamtest::Near(s, {20, d})) << s.x << "," << s.y;
    EXPECT_TRUE(seamtest::Near(e, {20, -1}, 0.02f)) << e.x << "," << e.y;
  }
  // Both corner lines are turned onto X and the seam lines A and B end on
  // them, mirror images of each other about the fit line x = 20.
  const float h = std::sqrt(0.5f);
  for (auto [at, end] : {std::pair<size_t, PointF>{1, {20 + h, -1 + h}}, {4, {20 - h, -1 + h}}}) {
    store::ValueHandle sv, ev;
    PointF s{}, e{};
    geometry::ValueEndPoints(drawn_[at].first, sv, ev, s, e);
    EXPECT_TRUE(seamtest::Near(s.y < e.y ? s : e, end, 0.01f)) << at << ": " << s.x << "," << s.y;
  }
}

// A fit distance edited to 0 cannot line the corners up: the preview is
// computed again with 1.0, which the form then shows.
TEST_F(SeamFit, DistanceEditedToZeroComputesWithTheDefault) {
  ASSERT_EQ(seams::SeamFitDistanceWrite(3.0f), 0);
  PairPicked();
  display::PanelDialogScriptPush({"sys$nukf", 3, {}, {{1, 0.0f}}});
  display::PanelDialogScriptPush({"sys$nukf", 2, {}, {}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  ASSERT_EQ(drawn_.size(), 14u);
  for (auto [at, d] : {std::pair<size_t, float>{6, 3.0f}, {13, 1.0f}}) {
    store::ValueHandle sv, ev;
    PointF s{}, e{};
    geometry::ValueEndPoints(drawn_[at].first, sv, ev, s, e);
    EXPECT_TRUE(seamtest::Near(s, {20, d})) << s.x << "," << s.y;
  }
  // The form after the recomputation showed 1.0, and its answer wrote it.
  EXPECT_FLOAT_EQ(seams::SeamFitDistanceRead(), 1.0f);
}

// No crossing of the common line with the fit line: "nuerr12", nothing
// stored, the command ends.
TEST_F(SeamFit, NoCrossingTellsAndEnds) {
  // Pieces whose picked corners are straight joints: the other seam lines
  // run along the fit line and never cross it.
  auto straight = [this](float x0) {
    Piece p = MakePiece({{x0, 0}, {x0 + 10, 0}, {x0 + 10, 3}, {x0 + 10, 6}, {x0, 6}}, {1});
    CornerLineAdd(p.record, 2, {x0 + 11, 3}, {x0 + 12, 3});
    return p;
  };
  const Piece p = straight(60), q = straight(80);
  Steps().picks.push_back(PickAlong(p.seamLines.at(1)[2], 0.1f));
  Steps().picks.push_back(PickAlong(q.seamLines.at(1)[2], 0.1f));
  display::PanelDialogScriptPush({"sys$nukf", 1, {}, {}});
  EXPECT_EQ(seams::SeamFitRun(), 0);
  EXPECT_EQ(Shown(), KeyBoxTexts({"nuerr12"}));
  EXPECT_TRUE(built_.empty());
  EXPECT_EQ(Record(p.record).corner[2].shapeFlag, 0);
  EXPECT_EQ(Steps().asked.size(), 2u) << "ended";
}

}  // namespace
