// Coordinate grading: the registry of end points (entries, owners, the
// nearest numbered and unnumbered, the box modes), the table settings and
// the difference mode of the table, and the sub-commands run as the editing
// page runs them, the test input giving the points and the table screen
// answered the way a played macro answers the in-window dialogs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <deque>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/skin.h"
#include "display/tests/display_test_support.h"
#include "display/tests/panel_test_support.h"
#include "files/size_settings.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "grading/points/coord_grade.h"
#include "grading/points/coord_points.h"
#include "grading/tests/coord_screen_answers.h"
#include "grading/grading_settings.h"
#include "grading/tests/graded_piece.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/environment/macro_state.h"
#include "store/files/mem_blocks.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;
using grading::CoordPointRegistry;
using store::ValueHandle;

struct Entry {
  int16_t number = 0;
  PointF p{};
  std::vector<int16_t> owners;
};

Entry Get(int16_t size, int16_t index) {
  Entry e;
  int16_t owners[grading::kCoordOwners] = {};
  EXPECT_EQ(CoordPointRegistry(grading::kCoordGet, index, size, e.number, &e.p, owners), 0);
  for (int16_t o : owners)
    if (o != 0) e.owners.push_back(o);
  return e;
}

int16_t Add(int16_t size, PointF p, int16_t owner, int16_t* number = nullptr) {
  int16_t index = 0, n = -1, owners[grading::kCoordOwners] = {owner};
  EXPECT_EQ(CoordPointRegistry(grading::kCoordAdd, index, size, n, &p, owners), 0);
  if (number != nullptr) *number = n;
  return index;
}

void Reset() {
  int16_t index = 0, number = 0;
  CoordPointRegistry(grading::kCoordReset, index, 0, number, nullptr, nullptr);
}

class CoordGradeTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    gradingtest::CoordScreenSetUp();
    Reset();
    storetest::InputDouble& in = storetest::TestInputFresh();
    in.point = [this](const char* prompt, int16_t count) {
      prompts_.push_back(std::string(prompt) + " " + std::to_string(count));
      if (answers_.empty()) return store::ValueEmpty();
      const std::vector<PointF> a = answers_.front();
      answers_.pop_front();
      ValueHandle list = store::ValueEmpty();
      for (const PointF& p : a)
        list = store::ValueListAppend(list, geometry::PointValueMake(p.x, p.y));
      return list;
    };
    // The elements whose two ends lie in the box.
    in.boxPick = [](int16_t, ValueHandle a, ValueHandle b) {
      PointF p{}, q{};
      geometry::ValuePointGet(a, p);
      geometry::ValuePointGet(b, q);
      ValueHandle all = store::ValueEmpty();
      for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
        float rec[4] = {};
        int16_t kind = 0;
        if (store::ElementPointsGet(1, n, &kind, rec) != 0 || kind != store::kKindLine) continue;
        bool inside = true;
        for (int e = 0; e < 2; ++e)
          inside = inside && rec[2 * e] >= std::min(p.x, q.x) && rec[2 * e] <= std::max(p.x, q.x) &&
                   rec[2 * e + 1] >= std::min(p.y, q.y) && rec[2 * e + 1] <= std::max(p.y, q.y);
        if (inside)
          all = store::ValueListAppend(all, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
      }
      return all;
    };
  }
  void TearDown() override {
    gradingtest::CoordScreenTearDown();
    storetest::TestInputRemove();
    Reset();
    WorkValueTest::TearDown();
  }

  // In each size s of 1 to 3 a line A (0,0)-(10+s,0) and a line B up from
  // A's end to (10+s, 10+s) (size 3: to (15, 13), leaning), current size 2.
  void Pattern() {
    for (int16_t s = 1; s <= 3; ++s) {
      const float w = 10.0f + s;
      a_[s] = gradingtest::Line(0, 0, w, 0, s);
      b_[s] = s == 3 ? gradingtest::Line(w, 0, 15, 13, s) : gradingtest::Line(w, 0, w, w, s);
    }
    store::DrawAttrsCurrent().size = 2;
  }
  void Registered() {
    Pattern();
    answers_ = {{{-1, -1}, {50, 50}}};
    ASSERT_EQ(grading::CoordGradeRun(grading::kCoordSubRegister, store::ValueEmpty()), 1);
    prompts_.clear();
  }
  static std::vector<float> Rec(int16_t n) {
    float rec[4] = {};
    int16_t kind = 0;
    store::ElementPointsGet(1, n, &kind, rec);
    return {rec[0], rec[1], rec[2], rec[3]};
  }
  static void Expect(int16_t n, std::vector<float> want, const std::string& what) {
    const std::vector<float> got = Rec(n);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " " << i;
  }
  // The table screen's answers, as a played macro gives them.
  static void Answers(const std::string& tokens) { gradingtest::CoordScreenAnswers(tokens); }
  static bool AnswersUsed() { return gradingtest::CoordScreenAnswersUsed(); }

  std::deque<std::vector<PointF>> answers_;
  std::vector<std::string> prompts_;
  int16_t a_[4] = {}, b_[4] = {};
};

TEST_F(CoordGradeTest, OneEntryPerPositionWithUpToFiveOwners) {
  int16_t number = -1;
  EXPECT_EQ(Add(4, {1, 1}, 7, &number), 1);
  EXPECT_EQ(number, 0) << "a new entry is unnumbered";
  EXPECT_EQ(Add(4, {1, 1}, -9), 1) << "the same position with a second element";
  EXPECT_EQ(Add(4, {1, 1}, 7), 1) << "the first element again";
  EXPECT_EQ(Get(4, 1).owners, (std::vector<int16_t>{7, -9}));
  EXPECT_EQ(Add(4, {1.0009f, 1}, 3), 1) << "0.0009 away is that entry";
  EXPECT_EQ(Add(4, {1.0011f, 1}, 3), 2) << "0.0011 away is a new one";
  EXPECT_EQ(grading::CoordPointCount(4), 2);
  for (int16_t o : {4, 5, 6}) Add(4, {1, 1}, o);
  EXPECT_EQ(Get(4, 1).owners, (std::vector<int16_t>{7, -9, 3, 4, 5})) << "no sixth owner";

  int16_t index = 3;
  PointF p{};
  EXPECT_EQ(CoordPointRegistry(grading::kCoordGet, index, 4, number, &p, nullptr), 1)
      << "past the entry count";
  index = 1;
  EXPECT_EQ(CoordPointRegistry(grading::kCoordGet, index, 5, number, &p, nullptr), 1)
      << "a size without a slot";
}

TEST_F(CoordGradeTest, NearestModesLookOnlyAtTheirOwnKindAndBoxModesAtEverySize) {
  Add(1, {0, 0}, 1);
  Add(1, {10, 0}, 2);
  Add(2, {0.5f, 0}, 3);
  int16_t index = 2, number = 8;
  PointF p{10, 0};
  ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, index, 1, number, &p, nullptr), 0);
  EXPECT_EQ(Get(1, 2).owners, std::vector<int16_t>{2}) << "a put without owners keeps them";

  PointF at{1, 0};
  EXPECT_EQ(CoordPointRegistry(grading::kCoordNearestNumbered, index, 1, number, &at, nullptr), 0);
  EXPECT_EQ(index, 2) << "the numbered one, though the unnumbered lies nearer";
  EXPECT_EQ(number, 8);
  at = {9, 0};
  EXPECT_EQ(CoordPointRegistry(grading::kCoordNearestUnnumbered, index, 1, number, &at, nullptr),
            0);
  EXPECT_EQ(index, 1) << "the unnumbered one, though the numbered lies nearer";

  PointF box[2] = {{-1, -1}, {2, 1}};
  number = 5;
  CoordPointRegistry(grading::kCoordNumberInBox, index, 0, number, box, nullptr);
  EXPECT_EQ(Get(1, 1).number, 5);
  EXPECT_EQ(Get(2, 1).number, 5) << "every size";
  EXPECT_EQ(Get(1, 2).number, 8) << "outside the box";
  PointF all[2] = {{-1, -1}, {11, 1}};
  number = 6;
  CoordPointRegistry(grading::kCoordNumberInBox, index, 0, number, all, nullptr);
  EXPECT_EQ(Get(1, 2).number, 8) << "only unnumbered entries are numbered";
  CoordPointRegistry(grading::kCoordClearInBox, index, 0, number, all, nullptr);
  EXPECT_EQ(Get(1, 1).number, 0);
  EXPECT_EQ(Get(1, 2).number, 0);
  EXPECT_EQ(Get(2, 1).number, 0);

  grading::CoordGradeStateGet().display = grading::kCoordShowAll;
  grading::CoordGradeStateGet().base = 3;
  Reset();
  EXPECT_EQ(grading::CoordPointCount(1), 0);
  EXPECT_EQ(grading::CoordGradeStateGet().display, grading::kCoordShowNone);
  EXPECT_EQ(grading::CoordGradeStateGet().base, 0);
}

TEST_F(CoordGradeTest, TableSettingsAndTheDifferenceMode) {
  grading::CoordTableSettings s = grading::CoordTableSettingsRead();
  EXPECT_EQ(s.rows, 5) << "no file";
  EXPECT_EQ(s.mode, grading::kCoordModeAbsolute);
  grading::CoordTableSettingsWrite({30, 2});
  s = grading::CoordTableSettingsRead();
  EXPECT_EQ(s.rows, 20);
  EXPECT_EQ(s.mode, grading::kCoordModeDifference);
  // Two shorts, little-endian: rows shown, then the mode.
  std::ifstream file(grading::GradingParPath("$$cood"), std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  EXPECT_EQ(bytes, (std::vector<char>{20, 0, 2, 0}));
  grading::CoordTableSettingsWrite({3, 7});
  EXPECT_EQ(grading::CoordTableSettingsRead().mode, grading::kCoordModeAbsolute);

  // Current size 3; sizes 1 to 6 used, the size range 1 to 5.
  std::array<bool, grading::kCoordSizes> used{};
  for (int s2 = 0; s2 < 6; ++s2) used[static_cast<size_t>(s2)] = s2 != 2;
  grading::CoordOffsets table{}, shown{};
  const float x[6] = {-3, -1, 0, 2, 5, 9};
  for (int i = 0; i < 2; ++i)
    for (int s2 = 0; s2 < 6; ++s2) {
      table[static_cast<size_t>(i)][static_cast<size_t>(2 * s2)] = x[s2];
      table[static_cast<size_t>(i)][static_cast<size_t>(2 * s2 + 1)] = 10 * x[s2];
    }
  grading::CoordTableConvert(grading::kCoordToDisplay, 1, 2, 2, table, shown, 3, used, 1, 5);
  const float want[6] = {-2, -1, 0, 2, 3, 9};  // size 6 outside the range stays as it is
  for (int s2 = 0; s2 < 6; ++s2) {
    EXPECT_FLOAT_EQ(shown[0][static_cast<size_t>(2 * s2)], want[s2]) << "size " << s2 + 1;
    EXPECT_FLOAT_EQ(shown[1][static_cast<size_t>(2 * s2 + 1)], 10 * want[s2]) << s2 + 1;
  }
  grading::CoordOffsets back{};
  shown[0][8] = 4;  // size 5 now 4 beyond size 4
  grading::CoordTableConvert(grading::kCoordFromDisplay, 1, 2, 2, back, shown, 3, used, 1, 5);
  EXPECT_FLOAT_EQ(back[0][8], 6);
  EXPECT_FLOAT_EQ(back[0][0], -3);
  EXPECT_FLOAT_EQ(back[1][1], -30);

  grading::CoordTableConvert(grading::kCoordToDisplay, 2, 2, 2, table, shown, 3, used, 1, 5);
  EXPECT_FLOAT_EQ(shown[1][8], 5) << "caller 2: the second point's x is not differenced";
  EXPECT_FLOAT_EQ(shown[1][9], 30);
}

TEST_F(CoordGradeTest, PagingKeepsTheFirstShownRowWithinTheRows) {
  // 29 rows, 5 shown.
  const struct {
    int16_t action, from, want;
  } cases[] = {
      {grading::kCoordPageFirst, 17, 1}, {grading::kCoordPageLast, 1, 25},
      {grading::kCoordPageOn, 21, 26},   {grading::kCoordPageOn, 26, 26},
      {grading::kCoordPageBack, 6, 1},   {grading::kCoordPageBack, 3, 1},
      {grading::kCoordPageBack, 12, 7},
  };
  for (const auto& c : cases)
    EXPECT_EQ(grading::CoordTablePage(c.action, c.from, 5, 29), c.want)
        << c.action << " from " << c.from;
  EXPECT_EQ(grading::CoordTablePage(grading::kCoordPageLast, 1, 5, 3), 1)
      << "fewer rows than shown";
}

// The screen on its own: current size 2, rows for sizes 1, 3 and 4 (size 4
// outside the size range 1 to 3), one point whose x offsets are -1, 1 and 3.
TEST_F(CoordGradeTest, TheScreenShowsDifferencesAndSavesItsSettings) {
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  std::memset(t.names, ' ', sizeof t.names);
  std::memcpy(t.names[0], "S     ", 6);
  std::array<bool, grading::kCoordSizes> used{};
  used[0] = used[2] = used[3] = true;
  grading::CoordOffsets edit{};
  edit[0][0] = -1;
  edit[0][4] = 1;
  edit[0][6] = 3;
  const int16_t numbers[1] = {4};
  int16_t first = 1;
  // The differences chosen from the mode list; size 4 is outside the range
  // and so shows its offset as it is: typed 5 there; 30 rows asked for.
  Answers("m7 6 2 m6 11 1 5 m6 1 1 30 m1 2 1");
  EXPECT_EQ(grading::CoordTableShow(1, edit, first, 1, numbers, used, 2), 1);
  EXPECT_TRUE(AnswersUsed());
  EXPECT_FLOAT_EQ(edit[0][6], 5);
  EXPECT_FLOAT_EQ(edit[0][4], 1) << "size 3 unchanged";
  EXPECT_FLOAT_EQ(edit[0][0], -1);
  const grading::CoordTableSettings settings = grading::CoordTableSettingsRead();
  EXPECT_EQ(settings.mode, grading::kCoordModeDifference);
  EXPECT_EQ(settings.rows, 20);

  // The size captions: a name, a number where the table has none, nothing
  // outside the size range.
  std::vector<std::string> names;
  for (int16_t item = 1;; ++item) {
    display::PanelItem r;
    char text[display::kPanelTextMax + 1] = {};
    int16_t length = 0, n = item;
    if (display::PanelItemIo(display::kItemRead, 4, &n, &r, text, &length) != 0) break;
    names.emplace_back(text, static_cast<size_t>(std::max<int16_t>(length, 0)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"S", "3"}));

  // In the difference mode size 3 shows 1 - 0 and a typed difference of 2
  // there makes its offset 2 (the current size's is 0).
  edit[0][6] = 9;
  Answers("m6 9 1 2 m1 2 1");
  EXPECT_EQ(grading::CoordTableShow(1, edit, first, 1, numbers, used, 2), 1);
  EXPECT_FLOAT_EQ(edit[0][4], 2);
  EXPECT_FLOAT_EQ(edit[0][6], 9) << "outside the range: as typed, not differenced";
  Answers("!");
  EXPECT_EQ(grading::CoordTableShow(1, edit, first, 1, numbers, used, 2), 0) << "cancelled";
}

// One row shown: the next page shows size 3 in the first row, the last page
// size 4, and the first row kept for the next call; the mode back to
// offsets.
TEST_F(CoordGradeTest, TheScreenPagesThroughTheSizesOneRowAtATime) {
  std::array<bool, grading::kCoordSizes> used{};
  used[0] = used[2] = used[3] = true;
  grading::CoordOffsets edit{};
  const int16_t numbers[1] = {4};
  int16_t first = 1;
  const struct {
    const char* what;
    const char* tokens;
    size_t x;  // the offset the typed 7 lands in
    int16_t first;
  } cases[] = {
      {"one row, next page: size 3", "m7 6 1 m6 1 1 1 m1 3 4 m6 7 1 7 m1 2 1", 4, 2},
      {"last page: size 4", "m1 3 2 m6 7 1 7 m1 2 1", 6, 3},
      {"first page: size 1", "m1 3 1 m6 7 1 7 m1 2 1", 0, 1},
  };
  for (const auto& c : cases) {
    edit = {};
    Answers(c.tokens);
    EXPECT_EQ(grading::CoordTableShow(1, edit, first, 1, numbers, used, 2), 1) << c.what;
    EXPECT_TRUE(AnswersUsed()) << c.what;
    for (size_t k = 0; k < 8; ++k)
      EXPECT_FLOAT_EQ(edit[0][k], k == c.x ? 7.0f : 0.0f) << c.what << " " << k;
    EXPECT_EQ(first, c.first) << c.what;
  }
  EXPECT_EQ(grading::CoordTableSettingsRead().rows, 1);
}

// An arc about (40, 0) of radius 5 from 0 to 180 degrees and a curve from
// (0, 10) to (20, 15) in size 4: each end registered once, the start with
// +n and the end with -n.
TEST_F(CoordGradeTest, ArcAndCurveEndsAreRegisteredWhereTheyStartAndEnd) {
  const int16_t arc = gradingtest::Arc(40, 0, 5, 0, 180, 4);
  const int16_t curve =
      gradingtest::Curve({{0, 10}, {5, 11}, {8, 12}, {12, 13}, {15, 14}, {20, 15}}, 4);
  grading::CoordSizeBoxes boxes;
  grading::CoordEndsRegister({arc, curve}, boxes);
  ASSERT_EQ(grading::CoordPointCount(4), 4);
  const struct {
    int16_t owner;
    PointF at;
  } cases[] = {{arc, {45, 0}},
               {static_cast<int16_t>(-arc), {35, 0}},
               {curve, {0, 10}},
               {static_cast<int16_t>(-curve), {20, 15}}};
  for (int16_t i = 1; i <= 4; ++i) {
    const Entry e = Get(4, i);
    ASSERT_EQ(e.owners.size(), 1u) << i;
    EXPECT_EQ(e.owners[0], cases[i - 1].owner) << i;
    EXPECT_NEAR(e.p.x, cases[i - 1].at.x, 1e-4) << i;
    EXPECT_NEAR(e.p.y, cases[i - 1].at.y, 1e-4) << i;
  }
  EXPECT_NEAR(boxes[3].xmin, 0, 1e-4);
  EXPECT_NEAR(boxes[3].xmax, 45, 1e-4);
  EXPECT_NEAR(boxes[3].ymax, 15, 1e-4);

  // The block holds them too: size 4 took the first slot, so its fourth
  // entry is record 3 (number, x, y, then the owners).
  store::MemHandle block{};
  int16_t error = 0;
  ASSERT_EQ(store::MemBlockOpen(40, "cood;", &block, &error), 0);
  uint8_t bytes[32] = {};
  ASSERT_EQ(store::MemBlockRecordCopy(store::kBlockToBuffer, block, 32, 3, bytes, 1), 0);
  float xy[2] = {};
  int16_t owner = 0;
  std::memcpy(xy, bytes + 4, sizeof xy);
  std::memcpy(&owner, bytes + 12, sizeof owner);
  EXPECT_NEAR(xy[0], 20, 1e-4);
  EXPECT_NEAR(xy[1], 15, 1e-4);
  EXPECT_EQ(owner, -curve);
}

// Elements of three sizes given mixed: each size's entries and owners come
// in the order of the elements given, and each size takes its place in the
// block in the order its first element came (6, then 2, then 9), whatever
// the order the sizes are worked through.
TEST_F(CoordGradeTest, MixedSizesKeepTheirOrderOfEntriesOwnersAndBlockPlaces) {
  const int16_t e1 = gradingtest::Line(0, 0, 10, 0, 6);
  const int16_t e2 = gradingtest::Line(5, 5, 6, 6, 2);
  const int16_t e3 = gradingtest::Line(10, 0, 10, 10, 6);
  const int16_t e4 = gradingtest::Line(1, 1, 2, 2, 9);
  const int16_t e5 = gradingtest::Line(6, 6, 5, 5, 2);
  grading::CoordSizeBoxes boxes;
  grading::CoordEndsRegister({e1, e2, e3, e4, e5}, boxes);
  const auto minus = [](int16_t n) { return static_cast<int16_t>(-n); };
  const struct {
    int16_t size, index;
    PointF at;
    std::vector<int16_t> owners;
    int32_t record;  // in the block
  } cases[] = {{6, 1, {0, 0}, {e1}, 0},
               {6, 2, {10, 0}, {minus(e1), e3}, 1},
               {6, 3, {10, 10}, {minus(e3)}, 2},
               {2, 1, {5, 5}, {e2, minus(e5)}, 200},
               {2, 2, {6, 6}, {minus(e2), e5}, 201},
               {9, 1, {1, 1}, {e4}, 400},
               {9, 2, {2, 2}, {minus(e4)}, 401}};
  store::MemHandle block{};
  int16_t error = 0;
  ASSERT_EQ(store::MemBlockOpen(40, "cood;", &block, &error), 0);
  for (const auto& c : cases) {
    ASSERT_EQ(grading::CoordPointCount(c.size), c.size == 6 ? 3 : 2) << c.size;
    const Entry e = Get(c.size, c.index);
    EXPECT_EQ(e.p.x, c.at.x) << c.size << " " << c.index;
    EXPECT_EQ(e.p.y, c.at.y) << c.size << " " << c.index;
    EXPECT_EQ(e.owners, c.owners) << c.size << " " << c.index;
    uint8_t bytes[32] = {};
    ASSERT_EQ(store::MemBlockRecordCopy(store::kBlockToBuffer, block, 32, c.record, bytes, 1), 0);
    float xy[2] = {};
    int16_t owners[2] = {};
    std::memcpy(xy, bytes + 4, sizeof xy);
    std::memcpy(owners, bytes + 12, sizeof owners);
    EXPECT_EQ(xy[0], c.at.x) << "record " << c.record;
    EXPECT_EQ(xy[1], c.at.y) << "record " << c.record;
    EXPECT_EQ(owners[0], c.owners[0]) << "record " << c.record;
    EXPECT_EQ(owners[1], c.owners.size() > 1 ? c.owners[1] : 0) << "record " << c.record;
  }
  EXPECT_EQ(boxes[1].xmin, 5);
  EXPECT_EQ(boxes[1].ymax, 6);
  EXPECT_EQ(boxes[5].xmax, 10);
  EXPECT_EQ(boxes[8].xmin, 1);
}

// A size already holding its 200 entries takes no new end: the end that
// joins an entry counts in the size's box, the refused one does not, and
// another size registered in the same pass is not held back by it.
TEST_F(CoordGradeTest, RefusedEndsStayOutOfTheBoxes) {
  for (int16_t k = 0; k < grading::kCoordEntriesMax; ++k)
    Add(5, {static_cast<float>(k), 0.0f}, static_cast<int16_t>(k + 1));
  const int16_t small = gradingtest::Line(1, 1, 2, 3, 3);
  const int16_t full = gradingtest::Line(0, 0, 500, 500, 5);
  const int16_t joined = gradingtest::Line(-7, 4, 199, 0, 5);  // only its end joins
  grading::CoordSizeBoxes boxes;
  grading::CoordEndsRegister({small, full, joined}, boxes);
  EXPECT_EQ(grading::CoordPointCount(5), grading::kCoordEntriesMax);
  EXPECT_EQ(Get(5, 1).owners, (std::vector<int16_t>{1, full}));
  EXPECT_EQ(Get(5, 200).owners, (std::vector<int16_t>{200, static_cast<int16_t>(-joined)}));
  const struct {
    int16_t size;
    float xmin, ymin, xmax, ymax;
  } cases[] = {{5, 0, 0, 199, 0}, {3, 1, 1, 2, 3}};
  for (const auto& c : cases) {
    const geometry::BoundBox& b = boxes[static_cast<size_t>(c.size - 1)];
    // A line's end comes from its direction and length: within rounding.
    EXPECT_NEAR(b.xmin, c.xmin, 1e-4) << c.size;
    EXPECT_NEAR(b.ymin, c.ymin, 1e-4) << c.size;
    EXPECT_NEAR(b.xmax, c.xmax, 1e-4) << c.size;
    EXPECT_NEAR(b.ymax, c.ymax, 1e-4) << c.size;
  }
  EXPECT_EQ(grading::CoordPointCount(3), 2);
}

TEST_F(CoordGradeTest, RegisteringNumbersTheEndsAcrossTheSizes) {
  Registered();
  for (int16_t s = 1; s <= 3; ++s) {
    ASSERT_EQ(grading::CoordPointCount(s), 3) << s;
    const float w = 10.0f + s;
    const PointF want[3] = {{0, 0}, {w, 0}, s == 3 ? PointF{15, 13} : PointF{w, w}};
    for (int16_t k = 1; k <= 3; ++k) {
      int16_t index = 0, number = k;
      PointF p{};
      ASSERT_EQ(CoordPointRegistry(grading::kCoordFindNumber, index, s, number, &p, nullptr), 0)
          << "size " << s << " point " << k;
      EXPECT_NEAR(p.x, want[k - 1].x, 1e-5) << s << " " << k;
      EXPECT_NEAR(p.y, want[k - 1].y, 1e-5) << s << " " << k;
    }
    EXPECT_EQ(Get(s, 2).owners, (std::vector<int16_t>{static_cast<int16_t>(-a_[s]), b_[s]}))
        << "the shared end belongs to both lines";
  }

  // Cleared in a box round the shared ends, then numbered by hand: the
  // point of size 2 and the counterparts boxed in the other sizes.
  answers_ = {{{10, -1}, {14, 1}}};
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubClear, store::ValueEmpty()), 0);
  for (int16_t s = 1; s <= 3; ++s) EXPECT_EQ(Get(s, 2).number, 0) << s;
  answers_ = {{{12, 0.2f}}, {{10.5f, -1}, {11.5f, 1}}, {{12.5f, -1}, {13.5f, 1}}, {}};
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubNumber, store::ValueEmpty()), 1);
  EXPECT_EQ(Get(2, 2).number, 2) << "its own entry index";
  EXPECT_EQ(Get(1, 2).number, 2);
  EXPECT_EQ(Get(3, 2).number, 2);
}

// After the command registers and numbers, the block holds every entry as
// the registry gives it: numbers, positions and owners (the sizes took the
// slots in the order of their lines, 1, 2, 3).
TEST_F(CoordGradeTest, TheBlockHoldsTheEntriesTheCommandNumbered) {
  Registered();
  store::MemHandle block{};
  int16_t error = 0;
  ASSERT_EQ(store::MemBlockOpen(40, "cood;", &block, &error), 0);
  for (int16_t s = 1; s <= 3; ++s)
    for (int16_t i = 1; i <= 3; ++i) {
      const Entry e = Get(s, i);
      ASSERT_NE(e.number, 0) << s << " " << i;
      uint8_t bytes[32] = {};
      ASSERT_EQ(store::MemBlockRecordCopy(store::kBlockToBuffer, block, 32, (s - 1) * 200 + i - 1,
                                          bytes, 1),
                0);
      int16_t number = 0;
      float xy[2] = {};
      int16_t owners[grading::kCoordOwners] = {};
      std::memcpy(&number, bytes, sizeof number);
      std::memcpy(xy, bytes + 4, sizeof xy);
      std::memcpy(owners, bytes + 12, sizeof owners);
      EXPECT_EQ(number, e.number) << s << " " << i;
      EXPECT_EQ(xy[0], e.p.x) << s << " " << i;
      EXPECT_EQ(xy[1], e.p.y) << s << " " << i;
      std::vector<int16_t> stored;
      for (const int16_t o : owners)
        if (o != 0) stored.push_back(o);
      EXPECT_EQ(stored, e.owners) << s << " " << i;
    }
}

TEST_F(CoordGradeTest, EditedOffsetsMoveThePointAndEveryLineEndingThere) {
  Registered();
  // Point 2: size 1 at (11, 0), size 3 at (13, 0); offsets (-1, 0), (1, 0).
  // The rows are sizes 1 and 3: size 3's x in panel 9, its y in panel 10;
  // the confirm button is panel 2.
  const struct {
    const char* what;
    const char* tokens;
    std::vector<float> a3, b3;
  } cases[] = {
      {"below 0.001 nothing moves",
       "m6 9 1 1.0005 m6 10 1 0.0005 m1 2 1",
       {0, 0, 13, 0},
       {13, 0, 15, 13}},
      {"left without confirming: nothing moves",
       "m6 9 1 5 m6 10 1 5 !",
       {0, 0, 13, 0},
       {13, 0, 15, 13}},
      {"size 3 moved by (1, 1), both lines follow",
       "m6 9 1 2 m6 10 1 1 m1 2 1",
       {0, 0, 14, 1},
       {14, 1, 15, 13}},
  };
  for (const auto& c : cases) {
    answers_ = {{{12.1f, 0.1f}}, {}};
    Answers(c.tokens);
    EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubOffsets, store::ValueEmpty()), 1);
    EXPECT_TRUE(AnswersUsed()) << c.what;
    Expect(a_[3], c.a3, c.what);
    Expect(b_[3], c.b3, c.what);
    Expect(a_[1], {0, 0, 11, 0}, c.what);
    Expect(a_[2], {0, 0, 12, 0}, c.what);
  }
  int16_t index = 0, number = 2;
  PointF p{};
  CoordPointRegistry(grading::kCoordFindNumber, index, 3, number, &p, nullptr);
  EXPECT_NEAR(p.x, 14, 1e-5) << "the entry moved with its point";
  EXPECT_NEAR(p.y, 1, 1e-5);
}

TEST_F(CoordGradeTest, RelativeOffsetsGrowAwayFromTheBase) {
  Registered();
  // Base point 2 (12, 0); point 1 (0, 0) lies left of it. Size 3: base
  // (13, 0), so the relative x offset is -((0 - 13) - (0 - 12)) = 1.
  answers_ = {{{11.9f, 0}}, {{0.1f, 0.1f}}, {}};
  Answers("m6 9 1 2 m1 2 1");  // size 3's x
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubRelative, store::ValueEmpty()), 1);
  EXPECT_EQ(grading::CoordGradeStateGet().base, 2);
  Expect(a_[3], {-1, 0, 13, 0}, "raised by 1: one further left");
  Expect(a_[1], {0, 0, 11, 0}, "size 1 as it was");
}

TEST_F(CoordGradeTest, AligningMovesAlongOneAxisOntoTheBaseDirection) {
  Registered();
  // Base 2, point 3: upright in size 2. Along x, size 3's point (15, 13)
  // goes to x 13 above its base; size 1 is already upright.
  answers_ = {{{12, 0}}, {{12, 12}}};
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubAlignX, store::ValueEmpty()), 0);
  Expect(b_[3], {13, 0, 13, 13}, "moved along x onto the upright through the base");
  Expect(b_[1], {11, 0, 11, 11}, "size 1 unchanged");

  // Base 1, point 2: level in size 2, so along x every size's lines are
  // parallel and nothing moves.
  answers_ = {{{0, 0}}, {{12, 0}}};
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubAlignX, store::ValueEmpty()), 0);
  Expect(a_[3], {0, 0, 13, 0}, "parallel: not moved");
  // Along y the level line through each base meets the upright through the
  // point where it lies.
  answers_ = {{{0, 0}}, {{12, 0}}};
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubAlignY, store::ValueEmpty()), 0);
  Expect(a_[3], {0, 0, 13, 0}, "already level");
}

TEST_F(CoordGradeTest, HideShowAndResetAndNoPoint) {
  Registered();
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubHide, store::ValueEmpty()), 0);
  EXPECT_EQ(grading::CoordGradeStateGet().display, grading::kCoordShowNone);
  EXPECT_EQ(grading::CoordGradeRun(grading::kCoordSubShow, store::ValueEmpty()), 0);
  EXPECT_EQ(grading::CoordGradeStateGet().display, grading::kCoordShowAll);
  for (int16_t sub : {grading::kCoordSubOffsets, grading::kCoordSubBase, grading::kCoordSubClear})
    EXPECT_EQ(grading::CoordGradeRun(sub, store::ValueEmpty()), 1) << "no point given: " << sub;
  EXPECT_EQ(grading::CoordGradeRun(11, store::ValueEmpty()), 0);
  EXPECT_EQ(grading::CoordPointCount(2), 0) << "outside 1 to 10 resets";
}

// The nearest entry of a kind worked out by looking at every entry of the
// size: the smallest squared distance in floats below 9999 squared, the
// first of equally near ones; 0 none.
int16_t NearestByHand(int16_t size, bool numbered, PointF at) {
  float best = 9999.0f * 9999.0f;
  int16_t found = 0;
  for (int16_t i = 1; i <= grading::CoordPointCount(size); ++i) {
    const Entry e = Get(size, i);
    if ((e.number != 0) != numbered) continue;
    const float dx = e.p.x - at.x, dy = e.p.y - at.y;
    const float d = dx * dx + dy * dy;
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

TEST_F(CoordGradeTest, NearestSearchesAgreeWithLookingAtEveryEntry) {
  // Each seed fills four sizes with points in one of several layouts (on a
  // coarse lattice, so that many lie equally near; on one line; in a
  // cluster with a few far away; some beyond the search's reach), numbers
  // some, and asks both searches from many places, moving an entry,
  // numbering another and clearing a number now and then between them.
  struct Case {
    unsigned seed;
    int layout;  // 0 lattice, 1 one line, 2 cluster and strays, 3 wide
  };
  const Case cases[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}, {8, 3}, {9, 0}};
  for (const Case& c : cases) {
    Reset();
    std::mt19937 random(c.seed);
    const auto uniform = [&](float lo, float hi) {
      return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    const auto lattice = [&](int n) {
      return static_cast<float>(std::uniform_int_distribution<int>(-n, n)(random));
    };
    const auto place = [&]() -> PointF {
      switch (c.layout) {
        case 0: return {lattice(6) * 0.5f, lattice(4) * 0.5f};
        case 1: return {uniform(-50, 50), 3.0f};
        case 2:
          if (random() % 10 == 0) return {uniform(-3000, 3000), uniform(-3000, 3000)};
          return {uniform(10, 12), uniform(-1, 1)};
        default: return {uniform(-15000, 15000), uniform(-200, 200)};
      }
    };
    for (int16_t size = 1; size <= 4; ++size) {
      const int count = 20 + static_cast<int>(random() % 170);
      for (int k = 0; k < count; ++k) Add(size, place(), static_cast<int16_t>(k + 1));
      for (int16_t i = 1; i <= grading::CoordPointCount(size); ++i) {
        int16_t index = i, number = random() % 3 == 0 ? i : 0;
        PointF p = Get(size, i).p;
        ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, index, size, number, &p, nullptr), 0);
      }
      for (int q = 0; q < 300; ++q) {
        PointF at = place();
        if (q % 5 == 0) at = {uniform(-20000, 20000), uniform(-20000, 20000)};
        for (const bool numbered : {false, true}) {
          const int16_t want = NearestByHand(size, numbered, at);
          int16_t index = 0, number = 0;
          const int16_t mode =
              numbered ? grading::kCoordNearestNumbered : grading::kCoordNearestUnnumbered;
          const int16_t rc = CoordPointRegistry(mode, index, size, number, &at, nullptr);
          ASSERT_EQ(rc, want == 0 ? 1 : 0) << "seed " << c.seed << " size " << size;
          if (want != 0) {
            ASSERT_EQ(index, want) << "seed " << c.seed << " size " << size << " at " << at.x << ","
                                   << at.y << (numbered ? " numbered" : " unnumbered");
          }
        }
        // An entry moved between the searches.
        int16_t index = static_cast<int16_t>(1 + random() % grading::CoordPointCount(size));
        int16_t number = Get(size, index).number;
        PointF to = place();
        if (q % 7 == 3) {
          ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, index, size, number, &to, nullptr), 0);
        }
        // A number cleared, as the box clearing does.
        if (q % 11 == 5) {
          index = static_cast<int16_t>(1 + random() % grading::CoordPointCount(size));
          PointF p = Get(size, index).p;
          number = 0;
          ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, index, size, number, &p, nullptr), 0);
        }
        // Numbering as the numbering pass does, one found entry at a time.
        if (q % 3 == 0 && CoordPointRegistry(grading::kCoordNearestUnnumbered, index, size, number,
                                             &at, nullptr) == 0) {
          PointF p = Get(size, index).p;
          number = index;
          CoordPointRegistry(grading::kCoordPut, index, size, number, &p, nullptr);
        }
      }
    }
  }
}

TEST_F(CoordGradeTest, NumberingGivesWhatNumberingOnePointAtATimeGives) {
  // The current size's unnumbered entries numbered in turn, each followed
  // at once by the nearest unnumbered entry of every other size to its
  // point mapped between the boxes, worked out here by looking at every
  // entry; the numbering must end with the same numbers everywhere. The
  // points crowd on a coarse lattice so that several of the current size
  // compete for one entry of another size, some sizes hold fewer entries
  // than the current one, some entries are numbered already, one size has
  // no box (its points are searched unmapped) and one lies beyond reach.
  struct Case {
    unsigned seed;
    int16_t current;
    int lattice;  // lattice steps each way
  };
  const Case cases[] = {{21, 3, 2}, {22, 1, 3}, {23, 6, 1}, {24, 4, 5}};
  constexpr int16_t kSizes = 7;
  for (const Case& c : cases) {
    Reset();
    std::mt19937 random(c.seed);
    const auto step = [&]() {
      return static_cast<float>(std::uniform_int_distribution<int>(-c.lattice, c.lattice)(random));
    };
    grading::CoordSizeBoxes boxes;
    boxes.fill(geometry::kEmptyBox);
    std::vector<std::vector<Entry>> want(kSizes + 1);
    for (int16_t s = 1; s <= kSizes; ++s) {
      const int count = s == c.current ? 30 : 5 + static_cast<int>(random() % 40);
      const float scale = 1.0f + 0.1f * static_cast<float>(s);
      for (int k = 0; k < count; ++k) {
        PointF p{step() * scale + 100.0f * s, step() * 0.5f * scale};
        if (s == 5 && k == 2) p = {2.0e4f, 0.0f};  // beyond any search's reach
        Add(s, p, static_cast<int16_t>(k + 1));
      }
      for (int16_t i = 1; i <= grading::CoordPointCount(s); ++i) {
        Entry e = Get(s, i);
        if (random() % 6 == 0) {  // numbered by an earlier pass
          e.number = static_cast<int16_t>(50 + i);
          ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, i, s, e.number, &e.p, nullptr), 0);
        }
        want[static_cast<size_t>(s)].push_back(e);
        if (s != 2) {
          const float xy[2] = {e.p.x, e.p.y};
          geometry::BoxExtend(geometry::kBoxExtend, xy, 1, &boxes[static_cast<size_t>(s - 1)]);
        }
      }
    }
    const geometry::BoundBox& from = boxes[static_cast<size_t>(c.current - 1)];
    for (Entry& base : want[static_cast<size_t>(c.current)]) {
      if (base.number != 0) continue;
      base.number = static_cast<int16_t>(&base - want[static_cast<size_t>(c.current)].data() + 1);
      for (int16_t s = 1; s <= kSizes; ++s) {
        if (s == c.current) continue;
        const geometry::BoundBox& to = boxes[static_cast<size_t>(s - 1)];
        PointF at = base.p;
        if (to.xmin <= to.xmax)
          geometry::PointListBoxMap({from.xmin, from.ymin}, {from.xmax, from.ymax},
                                    {to.xmin, to.ymin}, {to.xmax, to.ymax}, &base.p, &at, 1);
        float best = 9999.0f * 9999.0f;
        Entry* found = nullptr;
        for (Entry& e : want[static_cast<size_t>(s)]) {
          const float dx = e.p.x - at.x, dy = e.p.y - at.y;
          if (e.number != 0 || !(dx * dx + dy * dy < best)) continue;
          best = dx * dx + dy * dy;
          found = &e;
        }
        if (found != nullptr) found->number = base.number;
      }
    }
    store::DrawAttrsCurrent().size = c.current;
    grading::CoordEndsNumber(boxes, false);
    // The block too: the sizes were added in turn, so size s holds slot s.
    store::MemHandle block{};
    int16_t error = 0;
    ASSERT_EQ(store::MemBlockOpen(40, "cood;", &block, &error), 0);
    for (int16_t s = 1; s <= kSizes; ++s)
      for (int16_t i = 1; i <= grading::CoordPointCount(s); ++i) {
        const int16_t number = want[static_cast<size_t>(s)][static_cast<size_t>(i - 1)].number;
        ASSERT_EQ(Get(s, i).number, number) << "seed " << c.seed << " size " << s << " entry " << i;
        uint8_t bytes[32] = {};
        ASSERT_EQ(store::MemBlockRecordCopy(store::kBlockToBuffer, block, 32, (s - 1) * 200 + i - 1,
                                            bytes, 1),
                  0);
        int16_t stored = 0;
        std::memcpy(&stored, bytes, sizeof stored);
        ASSERT_EQ(stored, number) << "block, seed " << c.seed << " size " << s << " entry " << i;
      }
  }
}

// The entry an added point joins: the first within 0.001 by the same float
// test, looked for among every entry.
int16_t FirstWithinByHand(int16_t size, PointF p) {
  for (int16_t i = 1; i <= grading::CoordPointCount(size); ++i) {
    const PointF q = Get(size, i).p;
    const float dx = q.x - p.x, dy = q.y - p.y;
    if (!(dx * dx + dy * dy >= grading::kCoordSame * grading::kCoordSame)) return i;
  }
  return 0;
}

TEST_F(CoordGradeTest, AddedPointsJoinTheFirstEntryWithinTheSameDistance) {
  // Points crowded round the corners of 0.01 cells, a few hundredths
  // apart or less, so that near pairs straddle the cells; a point joins
  // the first entry within 0.001 (an earlier entry beating a nearer later
  // one) or becomes a new one, moved entries included. The wide layout
  // puts entries where the floats are coarse; the last adds one far out
  // and moves one to a place that is not finite, which every later point
  // then joins when no earlier entry is near.
  struct Case {
    unsigned seed;
    float origin;  // the corner the points crowd round
    float spread;  // how far from it they fall, each way
    bool notFinite;
  };
  const Case cases[] = {{11, 0.0f, 0.003f, false},
                        {12, -1.25f, 0.02f, false},
                        {13, 350.07f, 0.004f, false},
                        {14, 5.0e6f, 2.0f, false},
                        {15, 0.0f, 0.003f, true}};
  for (const Case& c : cases) {
    Reset();
    std::mt19937 random(c.seed);
    const auto near = [&]() -> PointF {
      std::uniform_real_distribution<float> u(-c.spread, c.spread);
      return {c.origin + u(random), c.origin + u(random)};
    };
    const int16_t size = 7;
    for (int k = 0; k < 400; ++k) {
      PointF p = near();
      if (c.notFinite && k == 150) p = {3.0e10f, -3.0e10f};  // far beyond the others
      const int16_t want = FirstWithinByHand(size, p);
      if (want == 0 && grading::CoordPointCount(size) >= grading::kCoordEntriesMax) break;
      int16_t index = 0, number = -1, owners[grading::kCoordOwners] = {1};
      ASSERT_EQ(CoordPointRegistry(grading::kCoordAdd, index, size, number, &p, owners), 0);
      const int16_t count = grading::CoordPointCount(size);
      ASSERT_EQ(index, want == 0 ? count : want) << "seed " << c.seed << " point " << k;
      if (k % 9 == 4) {  // an entry moved elsewhere among them, once out of reach
        int16_t moved = static_cast<int16_t>(1 + random() % count), n = 0;
        PointF to = c.notFinite && k == 157 ? PointF{std::nanf(""), 1.0f} : near();
        ASSERT_EQ(CoordPointRegistry(grading::kCoordPut, moved, size, n, &to, nullptr), 0);
      }
    }
  }
}

}  // namespace
