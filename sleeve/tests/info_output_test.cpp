// The information table: its layout at a point (the column lines at
// x0 + 4.1h and 4.1h + 6.5h, a row per flagged item, the sections'
// double separators, the front and back order), "$$asoutflg.par" byte for
// byte, and the settings panel as a played macro answers it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sleeve/settings/info_output.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

namespace fs = std::filesystem;

class InfoOutput : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    char pattern[] = "/tmp/quelmar-info-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::ValueListsReset();
    char path[store::kPathMax] = {};
    store::SettingsPathBuild("$$asoutflg", ".par", path);
    path_ = path;
    fs::remove(path_);
  }
  void TearDown() override {
    store::ValueHeapControl(store::kHeapClose);
    std::error_code ec;
    fs::remove(path_, ec);
    PanelPlayTest::TearDown();
    fs::remove_all(folder_, ec);
  }
  static const InfoText* Find(const InfoTable& t, const std::string& text) {
    for (const InfoText& x : t.texts)
      if (x.text == text) return &x;
    return nullptr;
  }
  static size_t Count(const InfoTable& t, float x1, float y1, float x2, float y2) {
    return static_cast<size_t>(
        std::count_if(t.lines.begin(), t.lines.end(), [&](const InfoLine& l) {
          return std::fabs(l.x1 - x1) < 1e-4 && std::fabs(l.y1 - y1) < 1e-4 &&
                 std::fabs(l.x2 - x2) < 1e-4 && std::fabs(l.y2 - y2) < 1e-4;
        }));
  }
  fs::path folder_;
  std::string path_;
};

TEST_F(InfoOutput, EveryFlaggedRowIsACellOfTheTable) {
  SleeveToolState s;
  s.sleeveBuilt = 1;
  s.bodyOrientation = 2;  // front on the left: front values first
  s.frontArmholeLength = 23.5f;
  s.backArmholeLength = 24.25f;
  s.item.bottomToSp[0] = 3;
  s.item.bottomToSp[1] = 17;
  s.capHeight = 15.125f;
  InfoSettings st;
  st.height = 2;
  const InfoTable t = InfoTableLayout(s, st, 10, 100);
  // The widest section is the eye's, 18 rows: the top at 100 + 21 x 2.
  // Columns: xL 10, xM 18.2, xR 31.2, xC 24.7.
  const float yT = 142, xL = 10, xM = 18.2f, xR = 31.2f, xC = 24.7f;
  const InfoText* item = Find(t, "Item");
  ASSERT_NE(item, nullptr);
  EXPECT_NEAR(item->x, (xL + xM) / 2, 1e-4);
  EXPECT_NEAR(item->y, yT - 1, 1e-4);
  EXPECT_NEAR(item->size, 1.1f, 1e-6);
  ASSERT_NE(Find(t, "Value (F/B)"), nullptr);
  EXPECT_EQ(Count(t, xL, yT, xR, yT), 1u) << "the top edge";
  EXPECT_EQ(Count(t, xM, yT, xM, yT - 2), 1u) << "the header's middle line";
  // The first section: its double line under the header, its title row,
  // then "Body AH" with front then back at the quarter points.
  EXPECT_EQ(Count(t, xL, yT - 2, xR, yT - 2), 1u);
  EXPECT_EQ(Count(t, xL, yT - 2 + 0.1f, xR, yT - 2 + 0.1f), 1u);
  const InfoText* title = Find(t, "Armhole");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->x, (xL + xR) / 2, 1e-4);
  EXPECT_NEAR(title->y, yT - 3, 1e-4);
  const InfoText* body = Find(t, "Body AH");
  ASSERT_NE(body, nullptr);
  EXPECT_NEAR(body->y, yT - 5, 1e-4);
  const InfoText* front = Find(t, "23.500");
  const InfoText* back = Find(t, "24.250");
  ASSERT_NE(front, nullptr);
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(front->x, (xM + xC) / 2, 1e-4);
  EXPECT_NEAR(back->x, (xC + xR) / 2, 1e-4);
  EXPECT_NEAR(front->size, 0.9f, 1e-6);
  EXPECT_EQ(Count(t, xC, yT - 4, xC, yT - 6), 1u) << "the value divider of the row";
  const InfoText* cap = Find(t, "15.125");
  ASSERT_NE(cap, nullptr);
  EXPECT_NEAR(cap->x, (xM + xR) / 2, 1e-4) << "one value across the value column";
  // 3 titles and 40 rows under the header: the last row's bottom at
  // 142 - 2 - 43 x 2 = 54, where the borders end.
  EXPECT_EQ(Count(t, xL, yT, xL, 54), 1u);
  EXPECT_EQ(Count(t, xR, yT, xR, 54), 1u);
  // Texts: two headers, three titles, 40 labels and 59 values (40 rows,
  // 19 of them with two values). Lines: two of the header; per section two
  // separators, two under the title, a bottom per row, a divider per
  // two-value row and the middle line; two borders.
  EXPECT_EQ(t.texts.size(), 2u + 3u + 40u + 59u);
  EXPECT_EQ(t.lines.size(),
            2u + (4u + 10u + 7u + 1u) + (4u + 18u + 8u + 1u) + (4u + 12u + 4u + 1u) + 2u);
}

TEST_F(InfoOutput, FlagsTitlesHeightOrderAndTheUnbuiltSleeve) {
  SleeveToolState s;
  s.frontArmholeLength = 23.5f;
  s.backArmholeLength = 24.25f;
  s.item.bottomToSp[0] = 3;
  s.item.bottomToSp[1] = 17;
  InfoSettings none;
  none.titles = 2;
  for (auto& section : none.flags) std::fill(section, section + kInfoRowSlots, int16_t{0});
  // Nothing flagged, no titles, sleeve not built: the header row, two
  // sections' double separators and the borders; the top at y0 + 3h.
  const InfoTable empty = InfoTableLayout(s, none, 0, 0);
  EXPECT_EQ(empty.texts.size(), 2u);
  EXPECT_EQ(empty.lines.size(), 2u + 2u * 2u + 2u);
  EXPECT_EQ(Count(empty, 0, 3, 0, 2), 1u) << "the left border ends under the header";
  // A height of 0 prints at 1: xM = 4.1.
  InfoSettings zero = none;
  zero.height = 0;
  zero.flags[0][0] = 1;
  zero.flags[0][6] = 1;
  zero.flags[2][0] = 1;   // the sleeve is not built: not printed
  s.bodyOrientation = 1;  // front on the right: the back's value first
  const InfoTable t = InfoTableLayout(s, zero, 0, 0);
  const InfoText* header = Find(t, "Value (B/F)");
  ASSERT_NE(header, nullptr);
  EXPECT_NEAR(header->x, (4.1f + 10.6f) / 2, 1e-4);
  const InfoText* back = Find(t, "24.250");
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->x, (4.1f + 7.35f) / 2, 1e-4) << "the back length first";
  // Width and height rows are not front and back: never swapped.
  const InfoText* width = Find(t, " 3.000");
  ASSERT_NE(width, nullptr);
  EXPECT_NEAR(width->x, (4.1f + 7.35f) / 2, 1e-4);
  EXPECT_EQ(Find(t, "Length"), nullptr) << "the sleeve's section";
  EXPECT_EQ(t.texts.size(), 2u + 2u + 4u);
}

TEST_F(InfoOutput, TheSettingsFileAndPanel) {
  // No file: height 1, titles, every flag.
  InfoSettings st = InfoSettingsRead();
  EXPECT_FLOAT_EQ(st.height, 1);
  EXPECT_EQ(st.titles, 1);
  EXPECT_EQ(st.flags[2][19], 1);
  // The panel: every flag cleared (asked again: nothing chosen), the eye's
  // second row switched on, height 0, no titles, Done: the file holds
  // height 1 and that one flag: 4 + 2 + 60 x 2 bytes.
  Play({"m1 7 2", "m3 3 2", "m6 5 1 0", "m2 6 2", "m1 7 3"});
  EXPECT_EQ(EyeInfoOutput(state_, kEyeInfoShow), 0);
  std::ifstream in(path_, std::ios::binary);
  const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(b.size(), 126u);
  float h = 0;
  std::memcpy(&h, b.data(), 4);
  EXPECT_FLOAT_EQ(h, 1);
  EXPECT_EQ(b[4] | b[5] << 8, 2) << "titles off";
  // The empty slots past each section's rows keep their default flag.
  const int rows[3] = {10, 18, 12};
  for (int k = 0; k < 60; ++k) {
    const bool listed = k % 20 < rows[k / 20];
    EXPECT_EQ(b[size_t(6 + 2 * k)] | b[size_t(7 + 2 * k)] << 8, k == 21 || !listed ? 1 : 0) << k;
  }
  st = InfoSettingsRead();
  EXPECT_EQ(st.titles, 2);
  EXPECT_EQ(st.flags[1][1], 1);
  EXPECT_EQ(st.flags[0][0], 0);
  // Cancel leaves the file as it was.
  Play({"m1 7 1", "m1 7 4"});
  EXPECT_EQ(EyeInfoOutput(state_, kEyeInfoShow), 1);
  EXPECT_EQ(InfoSettingsRead().flags[0][0], 0);
}

TEST_F(InfoOutput, TheSettingsFileIsReadAtBothItsLengths) {
  // The height, the title switch and the flags in their order; 70 bytes
  // hold the first 32 flags, 126 bytes all 60.
  auto file = [](int flags) {
    std::vector<uint8_t> b(6 + 2 * static_cast<size_t>(flags), 0);
    const float h = 2.5f;
    std::memcpy(b.data(), &h, 4);
    b[4] = 2;  // titles off
    for (int k = 0; k < flags; ++k) b[6 + 2 * static_cast<size_t>(k)] = k % 3 == 0 ? 0 : 1;
    return b;
  };
  for (const int flags : {32, 60}) {
    const std::vector<uint8_t> b = file(flags);
    ASSERT_EQ(b.size(), flags == 32 ? 70u : 126u);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    const InfoSettings st = InfoSettingsRead();
    EXPECT_FLOAT_EQ(st.height, 2.5f) << b.size();
    EXPECT_EQ(st.titles, 2) << b.size();
    for (int k = 0; k < 60; ++k) {
      // Past the stored flags the default: printed.
      const int16_t expected = k < flags ? (k % 3 == 0 ? 0 : 1) : 1;
      EXPECT_EQ(st.flags[k / 20][k % 20], expected) << b.size() << " flag " << k;
    }
  }
}

}  // namespace
}  // namespace sleeve
