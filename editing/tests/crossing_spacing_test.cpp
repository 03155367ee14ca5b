// The spacing of crossing elements: how the form's numbers settle after an
// edit, and whole runs with the form answered by the test (shift, shift and
// turn, cancel, the settings file, elements that do not cross).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/tests/display_test_support.h"
#include "editing/marks/crossing_spacing.h"
#include "editing/tests/graded_test_lines.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_record.h"
#include "platform/ui/script.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using store::ValueHandle;

// Slot 0 holds the first distance, slots 1 and 2 the spacings of the three crossings, slot 5 the
// remainder and slot 6 the total; slots 3 and 4 are unused here. Distances are running sums: 5, 5
// + 5 = 10, 10 + 10 = 20, which leaves 30 - 20 = 10.
TEST(CrossingNumbers, SettleAfterAnEdit) {
  // Crossings at 5, 10 and 20 of a chain 30 long.
  const float shown[7] = {5, 5, 10, 0, 0, 10, 30};
  // A remainder of 6 alone moves the last crossing to 30 - 6 = 24. A spacing of 3 gives 5, 8 and
  // 18 and leaves 12. With both edited the spacing wins: 5, 10 and 14 leave 16, and the typed
  // remainder of 1 is overwritten.
  const struct {
    const char* what;
    std::vector<std::pair<int, float>> typed;
    std::vector<float> distances;
    float remainder;
  } cases[] = {
      {"nothing edited", {}, {5, 10, 20}, 10},
      {"only the remainder: the last crossing moves", {{5, 6}}, {5, 10, 24}, 6},
      {"a spacing: later spacings kept, the remainder follows", {{1, 3}}, {5, 8, 18}, 12},
      {"the first distance", {{0, 7}}, {7, 12, 22}, 8},
      {"a spacing and the remainder: the remainder follows", {{2, 4}, {5, 1}}, {5, 10, 14}, 16},
      {"the total typed is ignored", {{6, 99}}, {5, 10, 20}, 10},
      {"a value that is no number is left as it was", {{1, std::nanf("")}}, {5, 10, 20}, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float numbers[7];
    // The numbers start as a copy of those shown, because an edit is recognised by its difference
    // from them.
    std::copy(shown, shown + 7, numbers);
    for (const auto& [slot, value] : c.typed) numbers[slot] = value;
    float distances[editing::kCrossingsMax] = {};
    editing::CrossingNumbersSettle(shown, numbers, 3, 30, distances);
    for (size_t k = 0; k < c.distances.size(); ++k)
      EXPECT_NEAR(distances[k], c.distances[k], 1e-4f) << k;
    EXPECT_NEAR(numbers[5], c.remainder, 1e-4f);
    // The total is put back to the chain length, also after 99 was typed.
    EXPECT_FLOAT_EQ(numbers[6], 30);
  }
}

class CrossingSpacing : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    disptest::DisplayHandlersRegister();
    display::PanelDialogScriptReset();
    // The settings file lies on disk and would carry the mode of one run into the next, so it is
    // removed before and after each test.
    std::filesystem::remove(ModeFile());
  }
  void TearDown() override {
    display::PanelDialogScriptReset();
    std::filesystem::remove(ModeFile());
    WorkValueTest::TearDown();
  }
  static std::string ModeFile() {
    char path[store::kPathMax] = {};
    store::SettingsPathBuild("$$dsmod", ".par", path);
    return path;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    return gradedtest::LineStore({x1, y1, x2, y2});
  }
  static void Expect(int16_t n, std::vector<float> want, const char* what) {
    gradedtest::LineExpect(n, {want[0], want[1], want[2], want[3]}, what);
  }
  static ValueHandle Ref(int16_t n, float x, float y) {
    // The coordinates are the pick point, which tells the run the end of a chain item it was
    // picked near.
    return geometry::ElementRefValueMake(1, 0, n, x, y);
  }
  static ValueHandle List(std::vector<ValueHandle> items) {
    ValueHandle list = store::ValueEmpty();
    for (const ValueHandle v : items) list = store::ValueListAppend(list, v);
    return list;
  }
};

// The chain: (0,0)-(10,0) then (10,0)-(10,20), each picked near its start.
// Ticks cross it at 4 along the first item and at 6 up the second (16
// along the chain).
TEST_F(CrossingSpacing, CrossingsMoveAlongTheChainToTheirNewDistances) {
  const int16_t a = Line(0, 0, 10, 0);
  const int16_t b = Line(10, 0, 10, 20);
  const int16_t tick1 = Line(4, -1, 4, 1);
  const int16_t tick2 = Line(9, 6, 11, 6);
  const int16_t apart = Line(50, 50, 60, 60);  // crosses nothing: left out
  const ValueHandle chain = List({Ref(a, 1, 0), Ref(b, 10, 1)});
  // The element that crosses nothing stands between the ticks, so crossings must be numbered by
  // what actually crosses: tick2 is third in the list but second in the form.
  const ValueHandle ticks = List({Ref(tick1, 4, 0.5f), Ref(apart, 55, 55), Ref(tick2, 10.5f, 6)});

  // Shown: 4, 12 (spacing), the remainder 14, the length 30. The first
  // distance becomes 2 and the spacing 13: the ticks go to 2 and 15.
  display::PanelDialogScriptPush({"sys$dsmd", 2, {}, {{0, 2}, {1, 13}}});
  EXPECT_EQ(editing::CrossingSpacingRun(chain, ticks), 0);
  ASSERT_EQ(display::PanelDialogLog().size(), 1u);
  Expect(tick1, {2, -1, 2, 1}, "the first tick shifted along the first item");
  // Its new distance is 2 + 13 = 15. The first item takes up 10 of that, so the tick belongs 5 up
  // the second item and moves from y = 6 to y = 5.
  Expect(tick2, {9, 5, 11, 5}, "the second tick shifted along the second item");
  Expect(apart, {50, 50, 60, 60}, "the element apart");
}

TEST_F(CrossingSpacing, ShiftAndTurnKeepsTheAngleToTheChain) {
  const int16_t a = Line(0, 0, 10, 0);
  const int16_t b = Line(10, 0, 10, 20);
  const int16_t tick = Line(4, -1, 4, 1);
  const ValueHandle chain = List({Ref(a, 1, 0), Ref(b, 10, 1)});
  // The tick goes round the corner to 15 (5 up the second item), turned
  // with the chain; the mode chosen is kept in the settings file.
  display::PanelDialogScriptPush({"sys$dsmd", 2, {{0, 2}}, {{0, 15}}});
  EXPECT_EQ(editing::CrossingSpacingRun(chain, List({Ref(tick, 4, 0.5f)})), 0);
  // The chain turns left at the corner, so the tick turns left with it about its crossing, which
  // moves from (4,0) to (10,5). Its end 1 below the chain becomes the one 1 to the right, (11,5),
  // and the end above becomes (9,5).
  Expect(tick, {11, 5, 9, 5}, "turned a quarter");
  EXPECT_EQ(editing::CrossingSpacingModeRead(), 2);
  std::ifstream in(ModeFile(), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  // The mode is stored as two bytes, the low one first.
  EXPECT_EQ(bytes, (std::vector<char>{2, 0}));
}

TEST_F(CrossingSpacing, ComputeShowsTheFormAgainAndCancelChangesNothing) {
  const int16_t a = Line(0, 0, 10, 0);
  const int16_t tick = Line(4, -1, 4, 1);
  const ValueHandle chain = List({Ref(a, 1, 0)});
  // Button 1 computes and shows the form again, so the second answer, 3 for cancel, is needed to
  // end the run. Two log entries prove that the form came up twice.
  display::PanelDialogScriptPush({"sys$dsmd", 1, {}, {{0, 7}}});
  display::PanelDialogScriptPush({"sys$dsmd", 3, {}, {}});
  EXPECT_EQ(editing::CrossingSpacingRun(chain, List({Ref(tick, 4, 0.5f)})), 0);
  EXPECT_EQ(display::PanelDialogLog().size(), 2u);
  Expect(tick, {4, -1, 4, 1}, "cancelled");

  // Closing the form gives 0 and counts as a cancel: the typed 7 is dropped and the run still
  // returns 0.
  display::PanelDialogScriptPush({"sys$dsmd", 0, {}, {{0, 7}}});
  EXPECT_EQ(editing::CrossingSpacingRun(chain, List({Ref(tick, 4, 0.5f)})), 0);
  Expect(tick, {4, -1, 4, 1}, "closed");
}

TEST_F(CrossingSpacing, EmptyListsAndABadSettingsFile) {
  const int16_t a = Line(0, 0, 10, 0);
  const ValueHandle chain = List({Ref(a, 1, 0)});
  // Both lists are checked before the form comes up, hence the empty dialog log.
  EXPECT_EQ(editing::CrossingSpacingRun(store::ValueEmpty(), chain), 1);
  EXPECT_EQ(editing::CrossingSpacingRun(chain, store::ValueEmpty()), 1);
  EXPECT_TRUE(display::PanelDialogLog().empty());

  EXPECT_EQ(editing::CrossingSpacingModeRead(), 1) << "no file";
  for (const std::vector<char>& bytes :
       {std::vector<char>{7, 0}, std::vector<char>{}, std::vector<char>{2, 0, 5, 5}}) {
    // Opening the stream empties the file, so each case replaces the one before.
    std::ofstream(ModeFile(), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // An unknown mode or a file that is too short falls back to 1. Bytes after the first two are
    // ignored, so 2, 0, 5, 5 still reads as mode 2.
    const int16_t want = bytes.size() >= 2 && bytes[0] == 2 ? 2 : 1;
    EXPECT_EQ(editing::CrossingSpacingModeRead(), want) << bytes.size();
  }
}

// Two marks of one notch group that follows regeneration, both moved: the
// group's block keeps its marks where they are put from now on, told once.
TEST_F(CrossingSpacing, MovedNotchMarksStopTheirGroupFollowing) {
  const int16_t seam = Line(0, 0, 10, 0);
  const auto mark = [](float x) {
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    // Clears the start of the record, since the six coordinates copied next fill only part of it.
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    // The two ends of the mark, 1 to either side of the seam, and then its point on the seam.
    const float points[6] = {x, -1, x, 1, x, 0};
    std::copy(points, points + 6, sc.rec);
    sc.aux[0] = 0;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindNotchMark, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  };
  const int16_t m1 = mark(3), m2 = mark(6);
  notches::NotchDefBlock b;
  b.blockCount = 1;
  b.blockNumber = 1;
  b.chainCount = 1;
  b.chain[0] = seam;
  b.direction[0] = 1;
  b.subtype = 1;
  // Both marks run forward from the start of the seam at spacings of 3, which matches where they
  // were stored, at 3 and 6.
  b.forwardCount = 2;
  b.forward[0] = m1;
  b.forward[1] = m2;
  b.forwardSpacing[0] = 3;
  b.forwardSpacing[1] = 3;
  b.followMode = 2;
  const int16_t record = notches::NotchDefStore(notches::kNotchStoreCreate, 1, 0, &b);
  ASSERT_GT(record, 0);

  // The answer to the message box has to be queued before the run that shows it.
  platform::ui::ScriptAppend("box OK");
  // The first distance of 2 and the spacing of 5 put the marks at 2 and 7.
  display::PanelDialogScriptPush({"sys$dsmd", 2, {}, {{0, 2}, {1, 5}}});
  EXPECT_EQ(editing::CrossingSpacingRun(List({Ref(seam, 1, 0)}),
                                        List({Ref(m1, 3, 0.5f), Ref(m2, 6, 0.5f)})),
            0);
  Expect(m1, {2, -1, 2, 1}, "the first mark");
  Expect(m2, {7, -1, 7, 1}, "the second mark");
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  // The block was stored with mode 2, which follows regeneration; 1 keeps the marks where they
  // were put.
  EXPECT_EQ(r.blocks[0].followMode, 1);
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.title + ": " + e.text);
  // Comparing the whole list also proves that two moved marks of one group give one message, not
  // two.
  EXPECT_EQ(boxes,
            std::vector<std::string>{"Crossing spacing: Moved notch groups no longer follow."});
}

}  // namespace
