// The tool's small screen services and the placing of stored states: values
// truncated to their decimals, the measuring labels, the reference-point
// move, the closing macro's offer, the translation of a whole state record
// and the switch to an entry of the working list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "sleeve/armhole/armhole_screen.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/stage/sleeve_drag.h"
#include "sleeve/sleeve_measure.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/tests/sleeve_test_support.h"
#include "store/files/le_codec.h"
#include "store/environment/macro_state.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using geometry::PointF;

TEST(ValueTruncateStep, CutsTowardsZeroAtTheStep) {
  const struct {
    float value, step, expected;
  } cases[] = {
      {1.238f, 100, 1.23f}, {-1.238f, 100, -1.23f}, {0.57f, 10, 0.5f},
      {-0.09f, 10, 0.0f},   {12.0f, 100, 12.0f},    {3.999f, 10, 3.9f},
  };
  for (const auto& c : cases) {
    float v = c.value;
    ValueTruncateStep(v, c.step);
    EXPECT_NEAR(v, c.expected, 1e-6) << c.value << " step " << c.step;
  }
}

// From (0,0) to (3,4) with height 2: the line's direction is (0.6, 0.8);
// three labels start 5 heights beyond the end, raised by a height, each
// next 1.2 heights lower; one label 3 heights beyond the end.
TEST(MeasureLabels, SitBeyondTheEndOfTheLine) {
  const std::vector<MeasureLabel> three =
      MeasureLabelsLayout(kMeasureThreeLabels, PointF{0, 0}, PointF{3, 4}, 2.0f);
  ASSERT_EQ(three.size(), 3u);
  const float ys[3] = {14.0f, 11.6f, 9.2f};
  const char* texts[3] = {"D: 5.00", "W: 3.00", "H: 4.00"};
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(three[k].at.x, 9.0f, 1e-5) << k;
    EXPECT_NEAR(three[k].at.y, ys[k], 1e-5) << k;
    EXPECT_EQ(three[k].text, texts[k]);
  }
  const std::vector<MeasureLabel> one =
      MeasureLabelsLayout(kMeasureOneLabel, PointF{0, 0}, PointF{3, 4}, 2.0f);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0].at.x, 6.6f, 1e-5);
  EXPECT_NEAR(one[0].at.y, 8.8f, 1e-5);
  EXPECT_EQ(one[0].text, " 5.00");
  // Leftwards and downwards the labels lie beyond the end all the same.
  const std::vector<MeasureLabel> back =
      MeasureLabelsLayout(kMeasureOneLabel, PointF{10, 0}, PointF{0, 0}, 1.0f);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_NEAR(back[0].at.x, -3.0f, 1e-5);
  EXPECT_EQ(back[0].text, "10.00");
  EXPECT_TRUE(
      MeasureLabelsLayout(kMeasureThreeLabels, PointF{1, 1}, PointF{1, 1.00005f}, 1).empty())
      << "a zero-length line has no label";
}

class PlaceTest : public sleevetest::SleeveFolderTest {
 protected:
  void SetUp() override {
    SleeveFolderTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsReset, 0), 0);
    ASSERT_EQ(SleeveUndo(state_, files_, kUndoCreate), 0);
  }
  void TearDown() override {
    SleeveSettingsFile(state_, files_, kSettingsClose, 0);
    SleeveUndo(state_, files_, kUndoClose);
    SleeveServicesSet({});
    store::ValueHeapControl(store::kHeapClose);
    SleeveFolderTest::TearDown();
  }
  void PointAnswer(float x, float y) {
    input_->point = [x, y](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      return store::ValueListCombine(geometry::PointValueMake(x, y));
    };
  }
  static inline std::vector<std::string> prompts_;
  // The tool run's armhole record, as the run hands it to each stage.
  ArmholeValues armhole_;
  OverlayOutlines overlay_;
  SleeveSettingsFiles files_;
};

// The stored points of a record, as offset and number of points, that a
// translation moves when the armhole, the eye and the sleeve are all built.
struct Stretch {
  int at, points;
};
std::vector<Stretch> MovedRuns() {
  std::vector<Stretch> r;
  for (int s = 0; s < 2; ++s)
    for (int m = 0; m < 5; ++m) r.push_back({8 + 800 * s + 160 * m, 20});
  for (const Stretch x :
       {Stretch{1648, 20}, Stretch{1808, 20}, Stretch{1972, 1}, Stretch{1980, 1}, Stretch{1988, 8},
        Stretch{2060, 2}, Stretch{2076, 2}, Stretch{3724, 2}, Stretch{3740, 2}})
    r.push_back(x);
  for (int s = 0; s < 2; ++s)
    for (int j = 0; j < 2; ++j) {
      r.push_back({2478 + 320 * s + 160 * j, 20});
      r.push_back({3126 + 96 * s + 48 * j, 6});
    }
  for (const Stretch x : {Stretch{3334, 1}, Stretch{3342, 1}, Stretch{3350, 1}, Stretch{3358, 1},
                          Stretch{3366, 2}, Stretch{3382, 4}, Stretch{3414, 12}})
    r.push_back(x);
  for (int k = 0; k < 6; ++k) r.push_back({3820 + 160 * k, 20});
  for (const Stretch x :
       {Stretch{4792, 36}, Stretch{5104, 1}, Stretch{5112, 1}, Stretch{5120, 1}, Stretch{5144, 2},
        Stretch{5160, 4}, Stretch{5192, 12}, Stretch{5520, 2}, Stretch{5128, 2}, Stretch{5562, 20},
        Stretch{5722, 20}, Stretch{5962, 2}, Stretch{5886, 2}, Stretch{5990, 4}})
    r.push_back(x);
  return r;
}

// A record with every point filled, all three stages built, the armhole
// side curves two straight runs down a vertical so that their join is a
// plain division of the line.
SleeveToolState FullRecord() {
  uint8_t b[kStateBytes] = {};
  float v = 1.0f;
  for (const Stretch& r : MovedRuns())
    for (int i = 0; i < 2 * r.points; ++i, v += 0.25f) store::LeFloatPut(b + r.at + 4 * i, v);
  store::LeFloatPut(b + 3546, 7.5f);
  store::LeFloatPut(b + 5416, 8.5f);
  SleeveToolState s;
  SleeveStateDecode(b, s);
  s.armholeDone = s.capBuilt = s.sleeveBuilt = 1;
  for (int side = 0; side < 2; ++side) {
    for (int m = 0; m < 5; ++m) s.armholeElementPointCount[side][m] = 20;
    s.armholeCurveCount[side] = 20;
    s.seamCurveCounts[side] = 20;
    for (int j = 0; j < 3; ++j) s.capCurveCount[side][j] = 20;
    for (int j = 0; j < 2; ++j) {
      s.armholeSideCurveCount[side][j] = 20;
      for (int i = 0; i < 20; ++i) {
        s.armholeSideCurves[side][j][i][0] = 10.0f + 30.0f * side;
        s.armholeSideCurves[side][j][i][1] = 40.0f - 10.0f * j - 10.0f * i / 19.0f;
      }
    }
  }
  return s;
}

TEST_F(PlaceTest, TranslationMovesEveryStoredPointAndLevelAndNothingElse) {
  state_ = FullRecord();
  ArmholeDraw(state_, kDrawSideCurves, false);  // the joined curves from the side curves
  OverlayOutlines& o = overlay_;
  o.capCount[1][2] = 2;
  o.cap[1][2][1][0] = 4;
  o.cap[1][2][1][1] = 6;
  o.cap[1][2][2][0] = 99;  // past the count: stays
  uint8_t before[kStateBytes], after[kStateBytes];
  SleeveStateEncode(state_, before);
  const int joined = state_.eyeArmholeCurveCount[0];
  ASSERT_GT(joined, 2);
  SleeveStateTranslate(state_, armhole_, overlay_, PointF{10, 20}, PointF{15, 18});
  SleeveStateEncode(state_, after);
  std::vector<int> role(kStateBytes, 0);  // 1 x, 2 y, 3 level
  auto mark = [&role](int at, int points) {
    for (int i = 0; i < points; ++i) {
      for (int k = 0; k < 4; ++k) role[size_t(at + 8 * i + k)] = 1;
      for (int k = 4; k < 8; ++k) role[size_t(at + 8 * i + k)] = 2;
    }
  };
  for (const Stretch& r : MovedRuns()) mark(r.at, r.points);
  mark(2154, joined);
  mark(2314, joined);
  for (int k = 0; k < 4; ++k) role[size_t(3546 + k)] = role[size_t(5416 + k)] = 3;
  for (int at = 0; at < kStateBytes;) {
    if (role[size_t(at)] == 0) {
      EXPECT_EQ(after[at], before[at]) << "byte " << at;
      ++at;
      continue;
    }
    const float was = store::LeFloatGet(before + at), now = store::LeFloatGet(after + at);
    const float d = role[size_t(at)] == 1 ? 5.0f : -2.0f;
    EXPECT_NEAR(now, was + d, 1e-3) << "offset " << at;
    at += 4;
  }
  EXPECT_EQ(state_.eyeArmholeCurveCount[0], joined);
  EXPECT_FLOAT_EQ(o.cap[1][2][1][0], 9);
  EXPECT_FLOAT_EQ(o.cap[1][2][1][1], 4);
  EXPECT_FLOAT_EQ(o.cap[1][2][2][0], 99);
}

TEST_F(PlaceTest, OnlyTheBuiltPartsOfTheRecordMove) {
  SleeveToolState s = FullRecord();
  s.armholeDone = 0;
  s.capBuilt = 0;
  s.sleeveBuilt = 1;
  state_ = s;
  SleeveStateTranslate(state_, armhole_, overlay_, PointF{0, 0}, PointF{1, 1});
  EXPECT_FLOAT_EQ(state_.shoulderPoint[0], s.shoulderPoint[0]) << "armhole side kept";
  EXPECT_FLOAT_EQ(state_.capTopPoint[0], s.capTopPoint[0]) << "cap kept";
  EXPECT_FLOAT_EQ(state_.provisionalSp[0], s.provisionalSp[0]) << "armhole kept";
  EXPECT_FLOAT_EQ(state_.sleeveBox[0], s.sleeveBox[0] + 1) << "the sleeve moves";
}

TEST_F(PlaceTest, ReferencePointsMoveTheLayoutByTheirOwnPoint) {
  const struct {
    int16_t kind;
    PointF old;
  } cases[] = {
      {kReferenceDisplay, PointF{3, 4}},
      {kReferenceCapTop, PointF{5, 9}},
      {kReferenceSleeveBottom, PointF{6, 1}},
      {kReferenceArmholeBottom, PointF{3, 4}},
  };
  for (const auto& c : cases) {
    SleeveToolState s;
    s.armholeDone = 1;
    s.capBuilt = 1;
    s.armholeBottomPoint[0] = 3;
    s.armholeBottomPoint[1] = 4;
    s.capTopPoint[0] = 5;
    s.capTopPoint[1] = 9;
    s.sleeveBottomPoint[0] = 6;
    s.sleeveBottomPoint[1] = 1;
    s.provisionalSp[0] = 20;
    state_ = s;
    PointAnswer(10, 10);
    EXPECT_EQ(ReferencePointMove(state_, c.kind, armhole_, overlay_), 0);
    const float dx = 10 - c.old.x, dy = 10 - c.old.y;
    EXPECT_NEAR(state_.provisionalSp[0], 20 + dx, 1e-5) << c.kind;
    EXPECT_NEAR(state_.capTopPoint[1], 9 + dy, 1e-5) << c.kind;
    EXPECT_NEAR(state_.sleeveBottomPoint[0], 6 + dx, 1e-5) << c.kind;
  }
  // No point given: nothing moves.
  input_->point = [](const char*, int16_t) { return store::ValueEmpty(); };
  const float before = state_.capTopPoint[0];
  ReferencePointMove(state_, kReferenceCapTop, armhole_, overlay_);
  EXPECT_FLOAT_EQ(state_.capTopPoint[0], before);
}

// An entry stored with its armhole bottom at (10,20), switched to while the
// current armhole bottom is at (15,18): its shapes come onto the current
// bottom, the overlay shows it, and the steps before the switch are gone.
TEST_F(PlaceTest, SwitchKeepsTheCurrentArmholeBottom) {
  SleeveToolState stored;
  stored.toolStage = kStageArmhole;
  stored.armholeDone = 1;
  stored.armholeBottomPoint[0] = 10;
  stored.armholeBottomPoint[1] = 20;
  stored.shoulderPoint[0] = 12;
  stored.shoulderPoint[1] = 30;
  stored.armholeSideCurveCount[0][0] = 2;
  stored.armholeSideCurves[0][0][0][0] = 10;
  stored.armholeSideCurves[0][0][0][1] = 20;
  stored.armholeSideCurves[0][0][1][0] = 12;
  stored.armholeSideCurves[0][0][1][1] = 30;
  state_ = stored;
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsStore, 2), 2);
  SleeveToolState now;
  now.toolStage = kStageEye;
  now.armholeBottomPoint[0] = 15;
  now.armholeBottomPoint[1] = 18;
  state_ = now;
  SleeveUndo(state_, files_, kUndoRecord);
  SleeveUndo(state_, files_, kUndoRecord);
  EXPECT_EQ(SleeveSettingsPlace(state_, kPlaceSwitch, 2, armhole_, overlay_, files_),
            kStageArmhole);
  EXPECT_EQ(files_.current, 2);
  const SleeveToolState& s = state_;
  EXPECT_FLOAT_EQ(s.armholeBottomPoint[0], 15);
  EXPECT_FLOAT_EQ(s.armholeBottomPoint[1], 18);
  EXPECT_FLOAT_EQ(s.shoulderPoint[0], 17);
  EXPECT_FLOAT_EQ(s.shoulderPoint[1], 28);
  EXPECT_EQ(files_.undoTop, 0) << "the undo file restarted";
  const OverlayOutlines& o = overlay_;
  EXPECT_EQ(o.armholeSideCount[0][0], 2);
  EXPECT_FLOAT_EQ(o.armholeSide[0][0][1][0], 17);
  EXPECT_FLOAT_EQ(o.armholeSide[0][0][1][1], 28);
  EXPECT_EQ(o.capCount[0][0], 0) << "an entry without an eye leaves the cap outlines";
  // An entry that is not in the list: nothing placed.
  EXPECT_EQ(SleeveSettingsPlace(state_, kPlaceSwitch, 7, armhole_, overlay_, files_), 0);
}

TEST_F(PlaceTest, ClosingMacroIsOfferedOnlyWhenItsFileIsThere) {
  int played = 0;
  SleeveServices services;
  services.macroFolder = [this] { return folder_.string(); };
  services.macroPlayNamed = [&played] { return static_cast<int16_t>(++played); };
  SleeveServicesSet(services);
  EXPECT_EQ(SleeveMacroOffer(), 0);
  EXPECT_TRUE(boxes_.empty()) << "a missing macro is not reported";
  EXPECT_EQ(played, 0);
  std::ofstream(folder_ / "asvmc.mac") << "x\n";
  answers_ = {platform::ui::IDCANCEL, platform::ui::IDOK};
  SleeveMacroOffer();
  EXPECT_EQ(played, 0) << "Cancel";
  SleeveMacroOffer();
  EXPECT_EQ(played, 1) << "OK";
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_NE(boxes_[0].find("asvmc.mac"), std::string::npos);
  EXPECT_STREQ(store::MacroState().name, "asvmc");
  EXPECT_EQ(std::string(store::MacroState().folder), folder_.string());
}

}  // namespace
}  // namespace sleeve
