// Single text and line elements stored with the current drawing
// attributes: read back through the store as the work file keeps them.
#include "display/element_add.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/environment/drawing_attributes.h"
#include "store/tests/work_store_fixture.h"

namespace {

using namespace store;

// Stores a text and a line through the display's add functions and reads each back with
// ElementGet, comparing its kind, attributes and body. Set-up puts known values into the shared
// current attributes, which the add functions read instead of taking them as arguments.
class ElementAddTest : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(DrawingStateInit(0), 0);
    DrawAttrsCurrent().size = 12;
    DrawAttrsCurrent().colour = 3;
    // Not zero, so the group 0 read back cannot be a copy of it.
    DrawAttrsCurrent().group = 5;
  }
  void TearDown() override {
    // The attributes are global and would otherwise carry over into later tests.
    DrawAttrsCurrent() = DrawAttrs{};
    WorkStoreTest::TearDown();
  }
};

TEST_F(ElementAddTest, TextAndLineTakeTheCurrentAttributesInGroupZero) {
  // The last argument is a byte count and cuts the name to "Item"; the single height 0.55 fills
  // three reals.
  const int16_t t = display::TextElementAdd(4, 5, 0.55f, 2, 2, "Item name", 4);
  ASSERT_GT(t, 0);
  ElementScratchBuffers sc;
  int16_t kind = 0;
  int16_t attrs[kAttrCount] = {};
  ASSERT_EQ(ElementGet(1, t, &kind, attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, kKindText);
  EXPECT_EQ(attrs[kAttrSize], 12);
  EXPECT_EQ(attrs[kAttrColour], 3);
  EXPECT_EQ(attrs[kAttrGroup], 0);
  const float want[9] = {4, 5, 0.55f, 0.55f, 0.55f, 0, 0, 0, 0};
  for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(sc.rec[k], want[k]) << k;
  EXPECT_EQ(sc.aux[0], 0);
  EXPECT_EQ(sc.aux[1], 0);
  EXPECT_EQ(sc.aux[2], 2);
  EXPECT_EQ(sc.aux[3], 2);
  EXPECT_EQ(sc.aux[4], 4) << "the first four bytes";
  // The text follows five 16-bit values, thus byte 10.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(sc.aux) + 10, 4), "Item");

  const int16_t l = display::LineElementAdd(1, 2, 3, 4);
  ASSERT_GT(l, t);
  ASSERT_EQ(ElementGet(1, l, &kind, attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, kKindLine);
  EXPECT_EQ(attrs[kAttrGroup], 0);
  const float line[4] = {1, 2, 3, 4};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(sc.rec[k], line[k]) << k;
}

}  // namespace
