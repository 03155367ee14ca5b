// The dimension read-out's tables and choices: the switches file, the
// elements read along the pick order, the side of the annotation, the
// anchors (the vertical extent's three times as far), the bound of 100
// elements, the value chosen by a click and the new place of a moved end.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editing/dimensions/dimension_set.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using store::ValueHandle;

class DimensionSet : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    store::SettingsPathBuild("$$sunpo", ".par", path_);
    std::filesystem::remove(path_);
  }
  void TearDown() override {
    std::filesystem::remove(path_);
    store::ValueHeapControl(store::kHeapClose);
    WorkStoreTest::TearDown();
  }
  static ValueHandle Lines(const std::vector<std::vector<float>>& lines) {
    ValueHandle list = store::ValueEmpty();
    for (const auto& l : lines) {
      const ValueHandle v = geometry::LineValueFromCoords(l[0], l[1], l[2], l[3]);
      list =
          store::ValueIsEmpty(list) ? store::ValueListCombine(v) : store::ValueListAppend(list, v);
    }
    return list;
  }
  char path_[store::kPathMax] = {};
};

void ExpectAt(PointF p, float x, float y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-4f) << what;
  EXPECT_NEAR(p.y, y, 1e-4f) << what;
}

TEST_F(DimensionSet, SwitchesFile) {
  int16_t s[4] = {};
  EXPECT_EQ(editing::DimensionSwitchesRead(s), 1);
  const int16_t defaults[4] = {1, 1, 2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i], defaults[i]) << i;
  const int16_t odd[4] = {3, 2, 0, 2};
  ASSERT_EQ(editing::DimensionSwitchesWrite(odd), 0);
  std::ifstream in(path_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), 8u) << "four shorts";
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(editing::DimensionSwitchesRead(s), 0);
  const int16_t taken[4] = {1, 2, 1, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i], taken[i]) << i;
}

TEST_F(DimensionSet, TablesFollowThePickOrder) {
  // An L: the second line is read from the end nearer the first's far end.
  const auto t = editing::DimensionSetTablesBuild(Lines({{0, 0, 10, 0}, {10, 5, 10, 0}}), 1);
  ASSERT_EQ(t.size(), 2u);
  ExpectAt(t[0].s, 0, 0, "first read from the end nearer (-999,-999)");
  ExpectAt(t[1].s, 10, 0, "second from the first's far end");
  ExpectAt(t[1].e, 10, 5, "");
  EXPECT_FLOAT_EQ(t[0].measure[0], 10);
  EXPECT_FLOAT_EQ(t[0].measure[1], 0);
  EXPECT_FLOAT_EQ(t[0].measure[2], 10);
  EXPECT_FLOAT_EQ(t[0].measure[3], 10);
  // First line: the side counter-clockwise from (0,0)->(10,0) is above.
  ExpectAt(t[0].extension[0][0], 0, 1, "horizontal extension from base + s");
  ExpectAt(t[0].extension[0][1], 0, 3, "to base + 3s");
  ASSERT_TRUE(t[0].hasLine[0]);
  ExpectAt(t[0].anchor[0], 5, 3, "s above the dimension line (at y 2)");
  EXPECT_FALSE(t[0].hasLine[1]) << "no vertical extent: no line, no anchor";
  EXPECT_FALSE(t[0].hasAnchor[1]);
  ExpectAt(t[0].extension[4][1], 0, 3, "straight distance 3s to the side");
  ExpectAt(t[0].anchor[3], 10.0f / 3, 0, "the length a third along");
  // Second line (10,0)->(10,5): its side is to the left (x < 10).
  ASSERT_TRUE(t[1].hasLine[1]);
  ExpectAt(t[1].line[1][0], 8, 0, "vertical extent's line at x 10 - 2s");
  // Its text stands 3s from the line, counter-clockwise from (8,0)->(8,5).
  ExpectAt(t[1].anchor[1], 5, 2.5f, "three times as far");
}

TEST_F(DimensionSet, AtMostAHundredElements) {
  std::vector<std::vector<float>> many;
  for (int i = 0; i < 130; ++i) many.push_back({0, float(i), 5, float(i)});
  EXPECT_EQ(editing::DimensionSetTablesBuild(Lines(many), 1).size(), 100u);
}

TEST_F(DimensionSet, NearestValueAndNone) {
  const auto t = editing::DimensionSetTablesBuild(Lines({{0, 0, 10, 0}}), 1);
  int element = -1, measure = -1;
  ASSERT_TRUE(editing::DimensionSetNearest(t, {5, 2.8f}, element, measure));
  EXPECT_EQ(measure, 1);
  ASSERT_TRUE(editing::DimensionSetNearest(t, {3.4f, 0.1f}, element, measure));
  EXPECT_EQ(measure, 4) << "the length text";
  EXPECT_FALSE(editing::DimensionSetNearest(t, {5000, 5000}, element, measure))
      << "nothing within 999.9";
}

TEST_F(DimensionSet, MovedEnd) {
  const ValueHandle line = geometry::LineValueFromCoords(0, 0, 10, 0);
  PointF n;
  // Horizontal extent 10 -> 12 with M at (10,0), F at (0,0).
  ASSERT_TRUE(editing::DimensionSetMovedEnd(1, 1, {10, 0}, {0, 0}, 10, 12, 10, line, n));
  ExpectAt(n, 12, 0, "k = 1");
  ASSERT_TRUE(editing::DimensionSetMovedEnd(1, 1, {0, 0}, {10, 0}, 10, 12, 10, line, n));
  ExpectAt(n, -2, 0, "k = 1 moving the near end");
  // Length 10 -> 5 along the line itself.
  ASSERT_TRUE(editing::DimensionSetMovedEnd(4, 3, {10, 0}, {0, 0}, 10, 5, 10, line, n));
  ExpectAt(n, 5, 0, "k = 4 along");
  // Distance 5 with a vertical guide through (3,0) about F (0,0): (3,4).
  ASSERT_TRUE(editing::DimensionSetMovedEnd(3, 2, {3, 0}, {0, 0}, 3, 5, 3, line, n));
  ExpectAt(n, 3, 4, "k = 3 vertically");
  EXPECT_FALSE(editing::DimensionSetMovedEnd(3, 1, {3, 10}, {0, 0}, 3, 5, 3, line, n))
      << "no crossing";
  EXPECT_FALSE(editing::DimensionSetMovedEnd(3, 3, {3, 0}, {0, 0}, 3, 5, 3, line, n))
      << "along is for the length only";
}

}  // namespace
