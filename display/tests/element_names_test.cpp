// Element names: the six-byte names of work-file 1 elements, found by name
// and grading size, listed and cleared.
#include "display/element_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/tests/work_store_fixture.h"

namespace {

using namespace store;
using display::ElementNameQuery;

class ElementNamesTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(DrawingStateInit(0), 0);
  }
};

TEST_F(ElementNamesTest, NamesAreFoundListedAndCleared) {
  int16_t a = StoreLine(1, 0, 0, 1, 1);
  int16_t b = StoreLine(1, 0, 0, 1, 2);
  int16_t c = StoreLine(1, 0, 0, 1, 3);
  char names[32] = {};
  std::memcpy(names, "BACK  ", 6);
  ElementNameQuery(2, names, &a, 0, nullptr);
  std::memcpy(names, "SIDE  ", 6);
  ElementNameQuery(2, names, &c, 0, nullptr);
  std::memcpy(names, "BACK  ", 6);
  ElementNameQuery(2, names, &b, 0, nullptr);
  ASSERT_EQ(ElementDelete(1, b), 0);  // a retired element keeps its name but is not found

  char query[16] = {};
  std::memcpy(query, "SIDE  ", 6);
  // Names stand eight bytes apart in the query. This one is four letters followed by zero bytes,
  // yet it finds the element named with BACK and two blanks.
  std::memcpy(query + 8, "BACK", 4);
  int16_t list[200] = {};
  int16_t count = 2;
  ElementNameQuery(3, query, list, 0, &count);
  // Mode 3 gives each queried name a row of 100 numbers, hence 200 places for two names; mode 4
  // below packs its answers one after another.
  EXPECT_EQ(list[0 * 100 + 0], c);
  EXPECT_EQ(list[1 * 100 + 0], a);
  ElementNameQuery(4, query, list, 1, &count);
  EXPECT_EQ(list[0], c);
  EXPECT_EQ(list[1], a);

  char all[64] = {};
  // count still holds 2 from the queries, so it is zeroed to show that mode 5 fills it in.
  count = 0;
  ElementNameQuery(5, all, nullptr, 0, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(all, 4), "BACK");
  EXPECT_EQ(std::string(all + 8, 4), "SIDE");

  // Mode 7 with element number 0 leaves no name for mode 5 to count.
  int16_t zero = 0;
  ElementNameQuery(7, nullptr, &zero, 0, nullptr);
  count = 0;
  ElementNameQuery(5, all, nullptr, 0, &count);
  EXPECT_EQ(count, 0);
}

}  // namespace
