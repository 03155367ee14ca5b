// The named-area table: the name split, storing and finding by name part,
// the point tolerance, the "before" entry and the full table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/views/areas.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"

namespace {

using namespace display;

class AreaTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::EnvironmentSettingsReset();
    store::DrawingRecordsReset();
  }
  void TearDown() override { store::DrawingRecordsReset(); }

  static int16_t Store(const char* name, float x0, float y0, float x1, float y1) {
    float box[4] = {x0, y0, x1, y1};
    int16_t n = static_cast<int16_t>(std::strlen(name));
    return AreaTableAccess(2, const_cast<char*>(name), &n, nullptr, box);
  }
  static std::string Name(int i) {
    return std::string(store::AreaTableMain().names[i], kAreaNameBytes);
  }
};

struct SplitCase {
  const char* name;
  int bytes;  // of name given (12 without a NUL)
  int16_t trimmed, part, suffix;
  const char* letters;
};

TEST_F(AreaTableTest, NameSplit) {
  const SplitCase cases[] = {
      {"abc:A3F", 7, 7, 3, 3, "A3F"},         // name part and suffix
      {"abc:A3", 6, 6, 6, 0, ""},             // two characters after the colon
      {"a:b:C2X", 7, 7, 3, 3, "C2X"},         // the last colon wins
      {"abcdefghijkl", 12, 12, 12, 0, ""},    // 12 bytes, no NUL
      {"", 0, 1, 1, 0, ""},                   // empty
      {"front   :B1K", 12, 12, 8, 3, "B1K"},  // blanks before the colon stay
      {"back        ", 12, 4, 4, 0, ""},      // trailing blanks trimmed
      {"            ", 12, 13, 13, 0, ""},    // all blank: one past the field
  };
  for (const SplitCase& c : cases) {
    char field[kAreaNameBytes + 4] = {};
    std::memcpy(field, c.name, static_cast<size_t>(c.bytes));
    if (c.bytes == 12) std::memcpy(field + 12, "XYZ", 3);  // bytes past the field are not read
    AreaNameParts p;
    EXPECT_EQ(AreaNameSplit(field, &p), 0);
    EXPECT_EQ(p.trimmed, c.trimmed) << c.name;
    EXPECT_EQ(p.part, c.part) << c.name;
    EXPECT_EQ(p.suffix, c.suffix) << c.name;
    EXPECT_EQ(std::string(p.letters, static_cast<size_t>(p.suffix)), c.letters) << c.name;
  }
}

TEST_F(AreaTableTest, StoringAnExistingNamePartReplacesTheEntry) {
  ASSERT_EQ(Store("abc:A3F", 0, 0, 10, 10), 0);
  ASSERT_EQ(Store("xyz", 20, 0, 30, 10), 0);
  ASSERT_EQ(Store("abc:B1K", 5, 5, 6, 6), 0);
  EXPECT_EQ(store::AreaTableMain().count, 2);
  EXPECT_EQ(Name(0), "abc:B1K     ");
  float box[4] = {};
  char bare[] = "abc";
  ASSERT_EQ(AreaTableAccess(1, bare, nullptr, nullptr, box), 0);
  EXPECT_FLOAT_EQ(box[0], 5);
  EXPECT_FLOAT_EQ(box[3], 6);
  char other[] = "abcd";
  EXPECT_EQ(AreaTableAccess(1, other, nullptr, nullptr, box), 1);
}

TEST_F(AreaTableTest, AFullTableRefusesANewNameButStoresAnExistingOne) {
  for (int i = 1; i <= kAreaMax; ++i)
    ASSERT_EQ(Store(std::to_string(i).c_str(), 0, 0, 1, 1), 0) << i;
  EXPECT_EQ(Store("new", 0, 0, 1, 1), 1);
  EXPECT_EQ(Store("7", 2, 2, 3, 3), 0);
  EXPECT_EQ(store::AreaTableMain().count, kAreaMax);
  EXPECT_FLOAT_EQ(store::AreaTableMain().boxes[6][0], 2);
}

TEST_F(AreaTableTest, PointToleranceAndReversedCorners) {
  // Corners given right-to-left and top-to-bottom.
  ASSERT_EQ(Store("a", 10, 10, 0, 0), 0);
  struct {
    float x, y;
    int16_t found;
  } cases[] = {{5, 5, 0},       {10.005f, 5, 0}, {-0.005f, 5, 0},
               {5, 10.005f, 0}, {10.02f, 5, 1},  {5, -0.02f, 1}};
  for (auto& c : cases) {
    float at[4] = {c.x, c.y, 0, 0};
    int16_t number = 0;
    char name[kAreaNameBytes] = {};
    EXPECT_EQ(AreaTableAccess(6, name, &number, nullptr, at), c.found) << c.x << "," << c.y;
    if (c.found != 0) continue;
    EXPECT_EQ(number, 1);
    EXPECT_EQ(name[0], 'a');
    EXPECT_FLOAT_EQ(at[0], 10);  // the stored corners as given
  }
  // In inches the tolerance is 0.01 x 0.39354584.
  store::Environment().unitSystem = 1;
  store::EnvironmentDerivedUpdate();
  float near[4] = {10.003f, 5, 0, 0}, far[4] = {10.005f, 5, 0, 0};
  EXPECT_EQ(AreaTableAccess(6, nullptr, nullptr, nullptr, near), 0);
  EXPECT_EQ(AreaTableAccess(6, nullptr, nullptr, nullptr, far), 1);
}

TEST_F(AreaTableTest, BeforeIsNeverCountedListedOrDeleted) {
  ASSERT_EQ(Store("before", 0, 0, 100, 100), 0);
  int16_t n = -1;
  EXPECT_EQ(AreaTableAccess(7, nullptr, &n, nullptr, nullptr), 0);
  EXPECT_EQ(n, 0);
  float at[4] = {50, 50, 0, 0};
  EXPECT_EQ(AreaTableAccess(3, nullptr, nullptr, nullptr, at), 1);
  EXPECT_EQ(store::AreaTableMain().count, 1);

  ASSERT_EQ(Store("a", 0, 0, 60, 60), 0);
  ASSERT_EQ(Store("b", 40, 40, 80, 80), 0);
  int16_t list[kAreaMax] = {};
  EXPECT_EQ(AreaTableAccess(9, nullptr, nullptr, list, at), 2);
  EXPECT_EQ(list[0], 2);
  EXPECT_EQ(list[1], 3);
  n = 2;
  float box[4] = {};
  EXPECT_EQ(AreaTableAccess(8, nullptr, &n, nullptr, box), 0);
  EXPECT_FLOAT_EQ(box[0], 40);
  n = 3;
  EXPECT_EQ(AreaTableAccess(8, nullptr, &n, nullptr, box), 1);

  // Deleting at the point takes the first area there; the later ones move down.
  EXPECT_EQ(AreaTableAccess(3, nullptr, nullptr, nullptr, at), 0);
  EXPECT_EQ(store::AreaTableMain().count, 2);
  EXPECT_EQ(Name(0).substr(0, 6), "before");
  EXPECT_EQ(Name(1)[0], 'b');
}

TEST_F(AreaTableTest, ADamagedCountReadsAsAnEmptyTable) {
  store::AreaTableMain().count = 121;
  float at[4] = {0, 0, 0, 0};
  EXPECT_EQ(AreaTableAccess(6, nullptr, nullptr, nullptr, at), 1);
  EXPECT_EQ(store::AreaTableMain().count, 0);
}

TEST_F(AreaTableTest, NamesAreCutToTheFieldWithoutSplittingADoubleByteCharacter) {
  // Eleven ASCII bytes and a Shift-JIS character: the character does not fit.
  const char name[] = "abcdefghijk\x82\xa0";
  int16_t n = 13;
  float box[4] = {0, 0, 1, 1};
  ASSERT_EQ(AreaTableAccess(2, const_cast<char*>(name), &n, nullptr, box), 0);
  EXPECT_EQ(Name(0), "abcdefghijk ");
  EXPECT_EQ(AreaNameFit("ab\x82\xa0\x82\xa0", 6, 5), 4);
  EXPECT_EQ(AreaNameFit("abc", 3, 12), 3);
}

}  // namespace
