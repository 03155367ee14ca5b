// The list delete of the highlight on a notch mark: the master mark of a
// group takes every mark, every graded copy and the record with it.
#include <gtest/gtest.h>

#include "notches/notch_create.h"
#include "notch_records/ref_index.h"
#include "notches/tests/notch_fixture.h"
#include "shell/highlight.h"

namespace {

class NotchListDelete : public notchtest::NotchTest {};

TEST_F(NotchListDelete, AMasterMarkTakesItsWholeGroup) {
  const notchtest::Seam seam = MakeSeam({{0, 0}, {20, 0}}, {1, 2, 3});
  notches::NotchFormValues v;
  v.floats[1] = 4;
  v.floats[2] = 4;
  v.floats[5] = 3;
  v.floats[8] = v.floats[9] = 0.4f;
  for (int i : {0, 3, 4, 5, 6}) v.shorts[i] = 1;
  const int16_t record =
      notches::NotchSeamGroupMake(Chain(seam, 1), geometry::PointValueMake(3, -2), v);
  ASSERT_GT(record, 0);
  ASSERT_EQ(OfKind(notches::kNotchMarkKind).size(), 9u);
  notches::NotchRecord r;
  ASSERT_TRUE(notches::NotchRecordRead(record, r));
  shell::ListElementsDelete(Ref(r.blocks[0].forward[1]), 1, 0);
  EXPECT_TRUE(OfKind(notches::kNotchMarkKind).empty());
  EXPECT_TRUE(OfKind(notches::kNotchDefKind).empty());
  EXPECT_EQ(OfKind(store::kKindLine).size(), 3u);
  for (const notches::ElementRefEntry& e : notches::RefIndex().rows)
    EXPECT_NE(e.record, record) << "no index row of the group is left";
}

}  // namespace
