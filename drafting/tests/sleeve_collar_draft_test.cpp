// The two-piece sleeve and the collar drafted on picked elements: their
// constructions, what acceptance stores, and their settings files byte for
// byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "drafting/blocks/collar_draft.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "drafting/blocks/sleeve_draft.h"
#include "drafting/tests/design_input_fixture.h"
#include "files/device_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_queries.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

// Runs the sleeve and collar drafting on picked lines and inspects the elements left in the work
// store. A test stores its input through Picked, queues the dialog answers before the command
// starts, then reads the live elements back with LinesFrom and looks for expected lines with
// Count. Element numbers tell results from input: the picked lines come first, so scans start at 3
// for the sleeve and at 4 for the collar. The cuff test reads the built pieces directly, and the
// settings test reads raw file bytes.
struct Line {
  PointF a, b;
};

class DraftTool : public disptest::DrawingTest {
 protected:
  // The input the drafting commands ask.
  storetest::InputDouble input_;

  void SetUp() override {
    disptest::DrawingTest::SetUp();
    // The dialog forms must lie in the test's own folder, because the system folder is pointed
    // there just below.
    for (const char* form : {"sys$sode.ptn", "sys$teri.ptn"})
      std::filesystem::copy_file(std::filesystem::path(QUELMAR_BIN_DIR) / form,
                                 std::filesystem::path(folder_) / form);
    files::DeviceFolderSet(files::kSystemFolder, folder_);
    input_.Clear();
    // Storing goes through the real routine, so an accepted draft leaves elements that LinesFrom
    // can find.
    input_.elementsStore = drafting::StoreValuesAsElements;
    input_.Install();
    display::PanelDialogScriptReset();
  }
  void TearDown() override {
    input_.Uninstall();
    // Answers left over by a test that stopped early are dropped here, so they cannot reach a
    // later dialog.
    display::PanelDialogScriptReset();
    disptest::DrawingTest::TearDown();
  }
  // A stored line picked at (px, py).
  static ValueHandle Picked(PointF a, PointF b, PointF pick) {
    // One line is stored, so the first reference in the returned list carries its element number.
    // The result joins that number with the pick position, which tells the command where on the
    // line the click fell.
    const ValueHandle refs =
        drafting::StoreValuesAsElements(geometry::LineValueFromCoords(a.x, a.y, b.x, b.y));
    int16_t file = 0, n = 0;
    store::ValueElementRef(store::ValueListItems(refs, 1, 1), file, n);
    return geometry::ElementRefValueMake(1, 1, n, pick.x, pick.y);
  }
  // The lines among the live elements numbered from `first` on.
  static std::vector<Line> LinesFrom(int16_t first, int* others = nullptr) {
    std::vector<Line> out;
    store::ElementScratchBuffers sc;
    // Only 200 numbers from first on are looked at; a draft that stores more would need a wider
    // window.
    for (int16_t n = first; n < first + 200; ++n) {
      int16_t kind = 0;
      // Numbers that cannot be read, or whose kind is not a live one, are passed over and not
      // counted as others.
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
          kind >= store::kKindRetired)
        continue;
      if (kind == store::kKindLine)
        out.push_back({{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}});
      else if (others)
        ++*others;
    }
    return out;
  }
  // A line matches in either direction within 0.001 and counts once. For a flipped draft the
  // wanted points are negated in x, so expectations are written once, for the unflipped case.
  static int Count(const std::vector<Line>& lines, PointF a, PointF b, bool mirrored = false) {
    const auto near = [](PointF u, PointF v) {
      return std::fabs(u.x - v.x) < 0.001f && std::fabs(u.y - v.y) < 0.001f;
    };
    if (mirrored) {
      a.x = -a.x;
      b.x = -b.x;
    }
    int n = 0;
    for (const Line& l : lines)
      n += (near(l.a, a) && near(l.b, b)) || (near(l.a, b) && near(l.b, a));
    return n;
  }
};

// Armholes: the front from (10,50) to (30,30), the back from (-8,50) to
// (-30,32), the sleeve's top at (0,100). Moved by (-10,50), the front runs
// from the top to EF (20,80), the back from (-18,100) to EB (-40,82):
// the divisions at x 10 and -20, K1 (11.5,80), X1 (11.5,88.5), the
// mirrored end M1 (8.5,88.5); J2 (-21,82), X2 (-21,97.5455).
struct SleeveCase {
  bool flip;
  // The answer for dialog item 1: with 1 the seam groups are stored as curves, with 2 they stay
  // separate lines.
  int16_t toggle;
};

TEST_F(DraftTool, SleeveStoredOnAcceptMirroredWhenPickedTheOtherWay) {
  for (const SleeveCase c : {SleeveCase{false, 2}, SleeveCase{true, 2}, SleeveCase{false, 1}}) {
    SCOPED_TRACE(testing::Message() << "flip " << c.flip << " toggle " << c.toggle);
    // The sign flips the armholes and their pick points together, so the front lies at negative x
    // and the whole draft must come out mirrored.
    const float s = c.flip ? -1.0f : 1.0f;
    const ValueHandle values[3] = {
        store::ValueListCombine(Picked({s * 10, 50}, {s * 30, 30}, {s * 29, 31})),
        store::ValueListCombine(Picked({s * -8, 50}, {s * -30, 32}, {s * -29, 33})),
        geometry::PointValueMake(0, 100)};
    // The two picked lines take numbers 1 and 2; the top point is a bare value and takes none.
    const int16_t first = 3;
    // Two answers are queued: the first carries the toggle, the second the 1 that accepts.
    // Cancelling is 2, as in the cancel test.
    display::PanelDialogScriptPush({"sys$sode ", 3, {{0, 3}, {1, c.toggle}}, {}});
    display::PanelDialogScriptPush({"sys$sode ", 1, {{0, 1}}, {}});
    ASSERT_EQ(drafting::SleeveDraftRun(values), 0);
    int curves = 0;
    const std::vector<Line> lines = LinesFrom(first, &curves);
    if (c.toggle == 1) {
      EXPECT_EQ(curves, 5) << "five seam groups, each one curve";
      EXPECT_EQ(Count(lines, {0, 100}, {11.5f, 88.5f}, c.flip), 1) << "front armhole above X1";
    } else {
      EXPECT_EQ(curves, 0);
      EXPECT_EQ(lines.size(), 15u + 14u);
      // X1 lies on the front armhole from (0,100) to (20,80), 1.5 past the division at x = 10: at
      // x = 11.5 the height is 100 - 11.5 = 88.5.
      EXPECT_EQ(Count(lines, {11.5f, 88.5f}, {11.5f, 80}, c.flip), 1) << "X1-K1";
      EXPECT_EQ(Count(lines, {8.5f, 88.5f}, {8.5f, 80}, c.flip), 1) << "M1-K2";
      // Mirroring about x = 10 takes x to 20 - x, so X1 (11.5,88.5) goes to (8.5,88.5) and EF
      // (20,80) to (0,80).
      EXPECT_EQ(Count(lines, {8.5f, 88.5f}, {0, 80}, c.flip), 1)
          << "front armhole below X1 mirrored";
      // The guide drops from the top by the default length m[0] = 56, to 100 - 56 = 44.
      EXPECT_EQ(Count(lines, {0, 100}, {0, 44}, c.flip), 2) << "the centre guide in both pieces";
    }
    // The store is emptied between cases so that numbering starts again at 1; otherwise first = 3
    // would take in the sleeve before.
    store::WorkFilesReset();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
  }
}

// The cuff: I lies at the cuff width from H (11,44), square to E (-20,82);
// the under sleeve holds W-I once.
TEST_F(DraftTool, SleeveCuffSquareAtIAndWIOnce) {
  const ValueHandle front = Picked({10, 50}, {30, 30}, {29, 31});
  const ValueHandle back = Picked({-8, 50}, {-30, 32}, {-29, 33});
  drafting::SleeveDraftParams p;
  drafting::SleevePieces pieces;
  ASSERT_TRUE(drafting::SleeveDraftBuild(p, front, back, {29, 31}, {-29, 33}, {0, 100}, 2, pieces));
  const PointF h{11, 44}, e{-20, 82};
  PointF i{0, 0};
  int wi = 0;
  for (const ValueHandle& v : store::ValueListHandles(pieces.under)) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(v);
    if (g.kind != store::kValueLine) continue;
    const geometry::LineRec l = g.line();
    // A line record holds start, unit direction and length, so the far end has to be worked out.
    const PointF a{l.x, l.y}, b{l.x + l.ux * l.length, l.y + l.uy * l.length};
    // W-I: from 1.5 along the cuff to its end.
    if (std::fabs(l.length - 11.5f) < 0.001f) {
      ++wi;
      i = std::hypot(a.x - h.x, a.y - h.y) > std::hypot(b.x - h.x, b.y - h.y) ? a : b;
    }
  }
  EXPECT_EQ(wi, 1);
  EXPECT_NEAR(std::hypot(i.x - h.x, i.y - h.y), 13, 0.001);
  EXPECT_NEAR((e.x - i.x) * (h.x - i.x) + (e.y - i.y) * (h.y - i.y), 0, 0.01) << "square at I";
  // Two points lie 13 from H and see H-E at a right angle, about (-0.9,38.7) and (18.5,54.6). The
  // lower one is wanted, and it alone lies below H.
  EXPECT_LT(i.y, 44) << "the crossing nearer (0,-9999)";
}

TEST_F(DraftTool, SleeveCancelStoresNothingAndEmptyValuesEndAtOnce) {
  const ValueHandle values[3] = {Picked({10, 50}, {30, 30}, {29, 31}),
                                 Picked({-8, 50}, {-30, 32}, {-29, 33}),
                                 geometry::PointValueMake(0, 100)};
  display::PanelDialogScriptPush({"sys$sode ", 2, {{0, 2}}, {}});
  EXPECT_EQ(drafting::SleeveDraftRun(values), 1);
  EXPECT_TRUE(LinesFrom(3).empty());
  // No dialog answer is queued for this run, since an empty value has to end it beforehand.
  const ValueHandle missing[3] = {values[0], values[1], store::ValueEmpty()};
  EXPECT_EQ(drafting::SleeveDraftRun(missing), 1);
}

TEST_F(DraftTool, SettingsFilesByteForByte) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$sode2", ".par", path);
  std::filesystem::remove(path);
  drafting::SleeveDraftParams sleeve;
  // A value unlike the default shows that a failed read still fills the parameters: it returns 1,
  // yet m[0] becomes 56.
  sleeve.m[0] = 1;
  EXPECT_EQ(drafting::SleeveDraftParamsRead(sleeve), 1);
  EXPECT_FLOAT_EQ(sleeve.m[0], 56) << "the defaults when missing";
  EXPECT_FLOAT_EQ(sleeve.m[9], 8.5f);
  sleeve.m[2] = 14.25f;
  ASSERT_EQ(drafting::SleeveDraftParamsWrite(sleeve), 0);
  {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // Ten floats of 4 bytes, so m[2] begins at byte 8 and m[9] at byte 36.
    ASSERT_EQ(b.size(), 40u);
    EXPECT_FLOAT_EQ(store::LeFloatGet(b.data() + 8), 14.25f);
    EXPECT_FLOAT_EQ(store::LeFloatGet(b.data() + 36), 8.5f);
  }

  store::SettingsPathBuild("$$teri", ".par", path);
  drafting::CollarDraftParams collar;
  collar.k[5] = 21;
  collar.s[3] = 2;
  ASSERT_EQ(drafting::CollarDraftParamsWrite(collar), 0);
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  // The floats take bytes 0 to 79, with k[5] at 20 and k[17] at 68. The shorts follow at 80, 2
  // bytes apart, which puts s[3] at 86.
  ASSERT_EQ(b.size(), 88u) << "20 floats and 4 shorts";
  EXPECT_FLOAT_EQ(store::LeFloatGet(b.data() + 20), 21);
  EXPECT_FLOAT_EQ(store::LeFloatGet(b.data() + 68), -0.5f) << "k17";
  EXPECT_EQ(store::LeShortGet(b.data() + 80 + 2), 2) << "s1";
  EXPECT_EQ(store::LeShortGet(b.data() + 80 + 6), 2) << "s3";
  drafting::CollarDraftParams back;
  ASSERT_EQ(drafting::CollarDraftParamsRead(back), 0);
  EXPECT_FLOAT_EQ(back.k[5], 21);
}

// The neckline from (0,0) to (20,0) picked near its start, the front edge
// the vertical x = -10, the point (0,0): S0 (0.5,0), A (-2,0), B (2,0),
// T (-8,20). A measured line of 8 is matched (0.16 x 8 = 1.28 below
// |S0 B| = 1.5); one of 10 is not.
class CollarDraft : public DraftTool {
 protected:
  int16_t Run(float measured) {
    const ValueHandle neck = Picked({0, 0}, {20, 0}, {1, 0});
    const ValueHandle edge = Picked({-10, -10}, {-10, 40}, {-10, 30});
    const ValueHandle length = Picked({50, 0}, {50 + measured, 0}, {51, 0});
    return drafting::CollarDraftRun(neck, edge, geometry::PointValueMake(0, 0), length);
  }
};

TEST_F(CollarDraft, AcceptedCollarStandsUpright) {
  // Answering item 1 with 2 leaves reshaping off, so no point count is asked for; the last test
  // answers 1 to turn it on.
  display::PanelDialogScriptPush({"sys$teri ", 1, {{0, 1}, {1, 2}, {2, 1}, {3, 1}}, {}});
  ASSERT_EQ(Run(8), 0);
  int curves = 0;
  const std::vector<Line> lines = LinesFrom(4, &curves);
  EXPECT_EQ(curves, 1) << "the outer edge's curve";
  EXPECT_EQ(lines.size(), 9u + 1u + 4u) << "collar with its match mark, auxiliary lines";
  // In the right triangle with hypotenuse 1.5 and one side 1.28 the other side is the root of 2.25
  // - 1.6384, about 0.782.
  const float zz = std::sqrt(1.5f * 1.5f - 1.28f * 1.28f);
  int upright = 0;
  for (const Line& l : lines)
    upright +=
        std::fabs(l.a.x - l.b.x) < 0.001f && std::fabs(std::fabs(l.a.y - l.b.y) - zz) < 0.001f;
  EXPECT_EQ(upright, 1) << "Z1-Z2 turned upright about Z2";
}

TEST_F(CollarDraft, LengthThatCannotBeMatchedEndsWithoutStoring) {
  // Here 0.16 x 10 = 1.6 exceeds 1.5, so there is no such triangle, and the run ends with no
  // dialog answer queued.
  EXPECT_EQ(Run(10), 1);
  EXPECT_TRUE(LinesFrom(4).empty());
}

// With reshaping on, a point count outside 3 to 15 is asked again; no
// count ends without storing.
TEST_F(CollarDraft, PointCountsAskedAgainUntilInRange) {
  std::vector<float> answers = {2, 16};
  int asked = 0;
  input_.numberOrCode = [&](const char*) {
    ++asked;
    // Once both counts are used up the empty value plays the user giving nothing, which ends the
    // questions.
    if (answers.empty()) return store::ValueEmpty();
    const float n = answers.front();
    answers.erase(answers.begin());
    return store::ValueNumberMake(n);
  };
  display::PanelDialogScriptPush({"sys$teri ", 1, {{0, 1}, {1, 1}}, {}});
  EXPECT_EQ(Run(8), 1);
  EXPECT_EQ(asked, 3) << "2 and 16 refused, then nothing given";
  EXPECT_TRUE(LinesFrom(4).empty());
}

}  // namespace
