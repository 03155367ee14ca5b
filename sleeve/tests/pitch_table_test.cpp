// The size expansion's pitch table: the nine size columns around the
// current size and their headers, the pitch counted from the master column,
// "$aspich.par" byte for byte with its columns kept within the table, and
// the screen's answers as a played macro gives them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "files/size_settings.h"
#include "sleeve/settings/pitch_table.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

namespace fs = std::filesystem;

// Panels: 2 the original values, 3..11 the size columns, 12 the pitches,
// 14 the column choice, 15 pitch calculation, clear and done.
constexpr const char* kCalculate = "m1 15 1";
constexpr const char* kClear = "m1 15 2";
constexpr const char* kDone = "m1 15 3";

class PitchTableTest : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    char pattern[] = "/tmp/quelmar-pitch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    t = files::SizeCodeTable{};
    t.first = 1;
    t.last = 17;
    std::memcpy(t.names[10], "S     ", 6);
    std::memcpy(t.names[11], "M     ", 6);
    std::memcpy(t.names[13], "XL    ", 6);
    std::memcpy(t.names[16], "3XL   ", 6);
    store::DrawAttrsCurrent().size = 14;
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    files::SizeCodeTableCurrent() = files::SizeCodeTable{};
    store::DrawAttrsCurrent() = store::DrawAttrs{};
    PanelPlayTest::TearDown();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  static std::vector<uint8_t> FileBytes() {
    std::ifstream in("$aspich.par", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static float FloatAt(const std::vector<uint8_t>& b, size_t at) {
    float v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
  }
  static int16_t ShortAt(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | b[at + 1] << 8);
  }
  fs::path folder_;
};

TEST_F(PitchTableTest, TheColumnsLieAroundTheCurrentSize) {
  struct Case {
    int16_t current, base, column;
  };
  // A multiple of ten lies below its nine columns: it takes column 1.
  for (const Case c : {Case{14, 11, 4}, Case{3, 1, 3}, Case{19, 11, 9}, Case{20, 21, 1},
                       Case{10, 11, 1}, Case{1, 1, 1}}) {
    EXPECT_EQ(PitchBaseSize(c.current), c.base) << c.current;
    EXPECT_EQ(PitchColumnOf(c.current, c.base), c.column) << c.current;
  }
  // Names centred in six characters; sizes outside 1..17 blank.
  EXPECT_EQ(PitchColumnHeader(11), "  S   ");
  EXPECT_EQ(PitchColumnHeader(14), "  XL  ");
  EXPECT_EQ(PitchColumnHeader(17), " 3XL  ");
  EXPECT_EQ(PitchColumnHeader(13), "  13  ") << "a size without a name: its number";
  EXPECT_EQ(PitchColumnHeader(18), "      ");
  EXPECT_EQ(PitchColumnHeader(0), "      ");
}

TEST_F(PitchTableTest, ThePitchCountsFromTheMasterOnly) {
  float origin[kPitchItems];
  for (int i = 0; i < kPitchItems; ++i) origin[i] = 50.0f + static_cast<float>(i);
  // Column k holds origin + (k - master) x pitch, whatever it held.
  for (const int16_t master : {int16_t{1}, int16_t{5}, int16_t{9}}) {
    PitchTable t;
    t.master = master;
    for (int i = 0; i < kPitchItems; ++i) t.rows[kPitchRow][i] = 1.5f;
    t.rows[0][0] = -7;
    t.rows[8][9] = 99;
    PitchCalculate(t, origin);
    for (int k = 1; k <= kPitchColumns; ++k)
      for (int i = 0; i < kPitchItems; ++i)
        EXPECT_FLOAT_EQ(t.rows[k - 1][i], 50.0f + static_cast<float>(i) + 1.5f * (k - master))
            << "master " << master << " column " << k << " item " << i;
    EXPECT_FLOAT_EQ(t.rows[kPitchRow][0], 1.5f) << "the pitches stay";
  }
}

TEST_F(PitchTableTest, TheFileKeepsItsColumnsWithinTheTable) {
  // No file: zeros, the current size's column selected and master.
  PitchTable t = PitchTableRead(14);
  EXPECT_EQ(t.selected, 4);
  EXPECT_EQ(t.master, 4);
  EXPECT_FLOAT_EQ(t.rows[3][2], 0);
  // Written: 404 bytes, row by row, then selected and master.
  t.rows[2][7] = 3.25f;
  t.rows[kPitchRow][0] = 0.5f;
  t.selected = 3;
  t.master = 6;
  ASSERT_EQ(PitchTableWrite(t), 0);
  const std::vector<uint8_t> b = FileBytes();
  ASSERT_EQ(b.size(), 404u);
  EXPECT_FLOAT_EQ(FloatAt(b, (2 * 10 + 7) * 4), 3.25f);
  EXPECT_FLOAT_EQ(FloatAt(b, 90 * 4), 0.5f);
  EXPECT_EQ(ShortAt(b, 400), 3);
  EXPECT_EQ(ShortAt(b, 402), 6);
  const PitchTable back = PitchTableRead(14);
  EXPECT_EQ(back.selected, 3);
  EXPECT_EQ(back.master, 6);
  EXPECT_FLOAT_EQ(back.rows[2][7], 3.25f);
  // Columns outside 1..9 in the file, and a master of 0: the current
  // size's column (1 for a size of 20).
  struct Case {
    int16_t selected, master, current, wantSelected, wantMaster;
  };
  for (const Case c : {Case{0, 0, 14, 4, 4}, Case{12, -3, 14, 4, 4}, Case{-1, 0, 20, 1, 1},
                       Case{9, 1, 14, 9, 1}}) {
    PitchTable w;
    w.selected = c.selected;
    w.master = c.master;
    ASSERT_EQ(PitchTableWrite(w), 0);
    const PitchTable r = PitchTableRead(c.current);
    EXPECT_EQ(r.selected, c.wantSelected) << c.selected;
    EXPECT_EQ(r.master, c.wantMaster) << c.master;
  }
}

TEST_F(PitchTableTest, DoneTakesTheSelectedColumnIntoTheSettings) {
  ItemParameters& it = state_.item;
  it.sleeveLength = 58;
  it.cuffWidth = 13;
  it.cuffSwing = 2;
  it.elbowShape[0] = 1;
  it.elbowShape[1] = 1.2f;
  it.turnBacks[0] = 4;
  it.turnBacks[1] = 5;
  it.turnBacks[2] = 6;
  it.turnBacks[3] = 7;
  it.ventLength = 11;
  // Master column 4 (size 14); length pitch 1.5 and cuff pitch 0.5; the
  // column of size 16 (6) chosen: 58 + 2 x 1.5 and 13 + 2 x 0.5. A value
  // typed into the original column changes nothing.
  Play({"m6 12 1 1.5", "m6 12 2 0.5", kCalculate, "m6 2 1 99", "m2 14 6", kDone});
  EXPECT_EQ(PitchTableRun(state_), 0);
  EXPECT_FLOAT_EQ(it.sleeveLength, 61);
  EXPECT_FLOAT_EQ(it.cuffWidth, 14);
  EXPECT_FLOAT_EQ(it.cuffSwing, 2);
  EXPECT_FLOAT_EQ(it.elbowShape[1], 1.2f);
  EXPECT_FLOAT_EQ(it.turnBacks[3], 7);
  EXPECT_FLOAT_EQ(it.ventLength, 11);
  const std::vector<uint8_t> b = FileBytes();
  ASSERT_EQ(b.size(), 404u);
  EXPECT_FLOAT_EQ(FloatAt(b, (0 * 10 + 0) * 4), 58 - 3 * 1.5f) << "column 1, below the master";
  EXPECT_FLOAT_EQ(FloatAt(b, (8 * 10 + 1) * 4), 13 + 5 * 0.5f) << "column 9";
  EXPECT_EQ(ShortAt(b, 400), 6);
  EXPECT_EQ(ShortAt(b, 402), 4);
  // Clear, then Done: the ten settings 0.
  Play({kClear, kDone});
  EXPECT_EQ(PitchTableRun(state_), 0);
  float items[kPitchItems];
  PitchItemsOf(it, items);
  for (float v : items) EXPECT_FLOAT_EQ(v, 0);
}

}  // namespace
}  // namespace sleeve
