// The plot layout records: the scratch file's directory and records as
// stored, what a rebuild leaves out (kinds, sizes outside the directory,
// hidden auxiliary lines, a size over its limit); the rectangle overlap
// test; the fabric filter's letters from the area names and its answer for
// a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/views/layers.h"
#include "display/tests/display_test_support.h"
#include "platform/ui/script.h"
#include "plot/layout/plot_layout.h"
#include "plot/tests/plot_test_support.h"
#include "store/environment/aux_colour_mode.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace {

namespace ui = platform::ui;

using plottest::LineStore;

// The answer is 0 when a lies within b, 1 when the boxes touch or overlap in another way and 2
// when they are apart. Swapping the arguments can change the answer: a small box against a large
// one gives 0, the large one against the small one gives 1.
TEST(RectOverlapTest, ApartNestedOrOverlapping) {
  const struct {
    float a[4], b[4];
    int16_t want;
    const char* what;
  } cases[] = {
      {{0, 0, 10, 10}, {0, 0, 10, 10}, 0, "equal"},
      {{10, 10, 0, 0}, {0, 10, 10, 0}, 0, "equal, corners in any order"},
      {{10, 0, 20, 10}, {0, 0, 10, 10}, 1, "sharing one edge"},
      {{10.004f, 0, 20, 10}, {0, 0, 10, 10}, 1, "0.004 apart"},
      {{10.01f, 0, 20, 10}, {0, 0, 10, 10}, 2, "0.01 apart"},
      {{2, 2, 3, 3}, {0, 0, 10, 10}, 0, "a inside b"},
      {{0, 0, 10, 10}, {2, 2, 3, 3}, 1, "b inside a: not symmetric"},
      {{0, 10.3f, 5, 12}, {0, 0, 10, 10}, 2, "above"},
  };
  // Even with a tolerance of 0 a small slack remains: a gap of 0.004 still counts as touching,
  // while 0.01 does not.
  for (const auto& c : cases) EXPECT_EQ(plot::RectOverlapTest(c.a, c.b, 0.0f), c.want) << c.what;
  // The left edge of a, 10.1, is 0.1 past the right edge of b. A gap of 0.01 is already apart at
  // tolerance 0, so the answer 1 here comes from the tolerance.
  const float a[4] = {10.1f, 0, 11, 1}, b[4] = {0, 0, 10, 10};
  EXPECT_EQ(plot::RectOverlapTest(a, b, 0.2f), 1) << "0.1 apart with the tolerance 0.2";
}

// Each test starts with a newly created scratch file and an empty dialog script. Elements have to
// be stored before the rebuild, since the counts and records checked are those the rebuild writes.
class PlotLayoutTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    ASSERT_EQ(plot::PlotLayoutFileAccess(plot::kLayoutCreate), 0);
  }
  void TearDown() override {
    plot::PlotLayoutFileAccess(plot::kLayoutClose);
    // The flag is shared by the whole program, so it is cleared here too, in case a test stops
    // before it does so itself.
    store::AuxColourMode().hidden = 0;
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  // Reads the scratch file by name while the layout still has it open, so a rebuild must have put
  // its records into the file by the time it returns. A file that cannot be opened gives no bytes,
  // which is why callers check the size before they index.
  static std::vector<uint8_t> FileBytes() {
    std::ifstream in(plot::kLayoutFileName, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The start value -1 can be no real count, so a size that is refused is told apart from a valid
  // size without elements, which gives 0.
  static int16_t Count(int16_t size) {
    int16_t n = -1;
    plot::PlotLayoutFileAccess(plot::kLayoutCount, size, &n);
    return n;
  }
};

TEST_F(PlotLayoutTest, RecordsFollowTheDirectoryBySizeInTheScratchFile) {
  // Elements are numbered from 1 in the order they are stored, and left-out ones keep their
  // numbers: size 3 holds elements 1 and 5.
  LineStore(0, 0, 10, 0, 3);
  LineStore(5, 5, 1, 1, 1);    // stored backwards: the box is put in order
  LineStore(0, 0, 1, 1, 0);    // no size
  LineStore(0, 0, 1, 1, 150);  // a traced picture's size
  LineStore(2, 2, 4, 4, 3);
  ASSERT_EQ(plot::PlotLayoutFileAccess(plot::kLayoutRebuild), 0);
  EXPECT_EQ(Count(1), 1);
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Count(3), 2);
  EXPECT_EQ(Count(0), -1) << "no such size";

  const std::vector<uint8_t> bytes = FileBytes();
  // Records are 20 bytes and the directory takes the first 20 of them. Item i of a size lies at
  // record base + i, with i counted from 1, so the second item of size 3 is at 21 + 2 = 23 and the
  // file needs at least 24 records.
  ASSERT_GE(bytes.size(), 24u * 20u);
  // Size 1: one record at base 20; size 3: two at base 21.
  EXPECT_EQ(store::LeShortGet(&bytes[0]), 1);
  EXPECT_EQ(store::LeShortGet(&bytes[2]), 20);
  // The pair for size s, count and then base, starts at byte 4 * (s - 1). An empty size has 0 for
  // both, and the next used size carries on from the last base plus its count: 20 + 1 = 21.
  EXPECT_EQ(store::LeShortGet(&bytes[4]), 0);
  EXPECT_EQ(store::LeShortGet(&bytes[6]), 0);
  EXPECT_EQ(store::LeShortGet(&bytes[8]), 2);
  EXPECT_EQ(store::LeShortGet(&bytes[10]), 21);
  // A record is the element number as a short, then four floats from byte 2: the low corner and
  // the high corner. The line from (5, 5) to (1, 1) therefore reads 1, 1, 5, 5.
  const uint8_t* r21 = &bytes[21 * 20];
  EXPECT_EQ(store::LeShortGet(r21), 2);
  EXPECT_EQ(store::LeFloatGet(r21 + 2), 1);
  EXPECT_EQ(store::LeFloatGet(r21 + 6), 1);
  EXPECT_EQ(store::LeFloatGet(r21 + 10), 5);
  EXPECT_EQ(store::LeFloatGet(r21 + 14), 5);
  EXPECT_EQ(store::LeShortGet(&bytes[23 * 20]), 5) << "the second record of size 3";

  int16_t item = 2, element = 0;
  float box[4] = {};
  ASSERT_EQ(plot::PlotLayoutFileAccess(plot::kLayoutRead, 3, &item, &element, box), 0);
  EXPECT_EQ(element, 5);
  EXPECT_EQ(std::vector<float>(box, box + 4), (std::vector<float>{2, 2, 4, 4}));
  // Size 3 has two items, so item 3 is the first one past the end and must be refused.
  item = 3;
  EXPECT_EQ(plot::PlotLayoutFileAccess(plot::kLayoutRead, 3, &item, &element, box), 1);
}

// The same two elements are there for both rebuilds and just the flag changes, so the second count
// shows that hiding a line does not remove it from the store.
TEST_F(PlotLayoutTest, HiddenAuxiliaryLinesAreLeftOut) {
  LineStore(0, 0, 10, 0, 1, store::kAuxColour);
  LineStore(0, 5, 10, 5, 1);
  store::AuxColourMode().hidden = 1;
  plot::PlotLayoutFileAccess(plot::kLayoutRebuild);
  EXPECT_EQ(Count(1), 1);
  store::AuxColourMode().hidden = 0;
  plot::PlotLayoutFileAccess(plot::kLayoutRebuild);
  EXPECT_EQ(Count(1), 2);
}

// The directory is written in full even with no elements: 400 bytes, or 100 pairs of count and
// base, all zero.
TEST_F(PlotLayoutTest, AnEmptyWorkFileLeavesAnEmptyDirectory) {
  ASSERT_EQ(plot::PlotLayoutFileAccess(plot::kLayoutRebuild), 0);
  const std::vector<uint8_t> bytes = FileBytes();
  ASSERT_GE(bytes.size(), 400u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 400), std::vector<uint8_t>(400, 0));
}

TEST_F(PlotLayoutTest, ASizeOverFifteenThousandElementsIsToldAndLeftOut) {
  // The loop runs to the limit inclusive, which stores one element more than a size may have.
  for (int i = 0; i <= plot::kLayoutSizeElementsMax; ++i) LineStore(0, i * 0.01f, 1, 0, 2);
  LineStore(0, 0, 1, 1, 4);
  // The answer to the message box has to be queued before the rebuild that shows it.
  ui::ScriptAppend("box OK");
  plot::PlotLayoutFileAccess(plot::kLayoutRebuild);
  // The whole size is dropped, not cut down to the limit, and the sizes after it are still
  // recorded.
  EXPECT_EQ(Count(2), 0);
  EXPECT_EQ(Count(4), 1);
  const std::vector<std::string> boxes = plottest::BoxTexts();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("Over 15000 elements in one size."), std::string::npos) << boxes[0];
}

class FabricFilterTest : public disptest::DrawingTest {
 protected:
  static void Area(const char* name, float x1, float y1, float x2, float y2) {
    float box[4] = {x1, y1, x2, y2};
    int16_t length = static_cast<int16_t>(std::strlen(name));
    display::AreaTableAccess(2, const_cast<char*>(name), &length, nullptr, box);
  }
};

TEST_F(FabricFilterTest, AreaSuffixesNameTheFabricsAndTheChoiceDecidesAFrame) {
  Area("front:B01", 0, 0, 10, 10);
  Area("back:A3F", 20, 0, 30, 10);
  Area("sleeve", 40, 0, 50, 10);
  Area("cuff:K01", 60, 0, 70, 10);  // K is no fabric letter
  plot::PlotFabricState s;
  // This call has to come before the layer table is loaded, since it checks that collecting is
  // refused without one.
  EXPECT_EQ(plot::PlotFabricFilter(s, plot::kFabricCollect), 1) << "no layer table to load";
  display::LayerFileIo(2);  // the working copy, as start-up leaves it
  ASSERT_EQ(plot::PlotFabricFilter(s, plot::kFabricCollect), 0);
  ASSERT_EQ(s.used, 3) << "A, B and the entry for no fabric";
  // Letters come out in alphabetical order, not in the order of the areas: B was stored first.
  EXPECT_EQ(s.letters[0], 'A');
  EXPECT_EQ(s.letters[1], 'B');
  EXPECT_STREQ(s.labels[1], " B ");

  const struct {
    float frame[4];
    int16_t chooseB, chooseNone, want;
    const char* what;
  } cases[] = {
      {{1, 1, 2, 2}, 1, 0, 1, "in fabric B, B chosen"},
      {{1, 1, 2, 2}, 0, 1, 0, "in fabric B, only the rest chosen"},
      {{41, 1, 42, 2}, 0, 1, 1, "in an area without a fabric"},
      {{61, 1, 62, 2}, 0, 1, 1, "a suffix that names no fabric"},
      {{80, 80, 90, 90}, 0, 1, 1, "in no area at all"},
      {{80, 80, 90, 90}, 1, 0, 0, "in no area, that entry not chosen"},
      {{5, 1, 25, 2}, 1, 0, 1, "across A and B, B chosen"},
  };
  for (const auto& c : cases) {
    std::fill(std::begin(s.chosen), std::end(s.chosen), int16_t{0});
    s.chosen[1] = c.chooseB;
    // The entry for no fabric is the last of the array, not the one after the last letter used.
    // Entry 0, fabric A, stays unchosen in every case, so the frame across A and B passes through
    // B alone.
    s.chosen[plot::kFabricEntries - 1] = c.chooseNone;
    EXPECT_EQ(plot::PlotFabricFilter(s, plot::kFabricTest, c.frame), c.want) << c.what;
  }
  std::fill(std::begin(s.chosen), std::end(s.chosen), int16_t{1});
  const float anywhere[4] = {1, 1, 2, 2};
  EXPECT_EQ(plot::PlotFabricFilter(s, plot::kFabricTest, anywhere), 1) << "everything chosen";
}

}  // namespace
