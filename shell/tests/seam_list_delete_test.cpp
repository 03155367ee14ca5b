// The deletion of generated elements through the list delete of the
// highlight: a seam line goes with its graded copy, the record and the
// reference index follow, and the record goes with its last seam line.
#include <gtest/gtest.h>

#include "notch_records/ref_index.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "shell/highlight.h"

namespace {

// The rectangle (0,0)-(10,6) in sizes 1 and 2 with its seam allowance.
class SeamListDelete : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    rect_ = Rectangle(0, 0, {1, 2});
    ASSERT_GT(rect_.record, 0);
    ASSERT_TRUE(seams::SeamRecordLoad(rect_.record));
  }
  seamtest::Piece rect_;
};

TEST_F(SeamListDelete, ASeamLineGoesWithItsCopiesAndLeavesNoStaleNumber) {
  const int16_t record = rect_.record;
  const int16_t line = rect_.seamLines.at(1)[1];
  const int16_t lineCopy = rect_.seamLines.at(2)[1];
  shell::ListElementsDelete(Ref(line), 1, 0);
  EXPECT_FALSE(Live(line));
  EXPECT_FALSE(Live(lineCopy)) << "with its graded copy";
  seams::SeamAllowanceRecord stored;
  ASSERT_TRUE(seams::SeamRecordRead(record, stored));
  EXPECT_EQ(stored.seamLine[1], 0);
  EXPECT_EQ(stored.seamLine[0], rect_.seamLines.at(1)[0]);
  for (const notches::ElementRefEntry& e : notches::RefIndex().rows) {
    if (e.record == record) {
      EXPECT_NE(e.element, line) << "the index follows";
    }
  }

  // The last seam lines: the record goes.
  for (int i : {0, 2, 3}) shell::ListElementsDelete(Ref(rect_.seamLines.at(1)[i]), 1, 0);
  EXPECT_FALSE(Live(record));

  // Unlinking: a generated element of no record goes alone; an element
  // that was never generated stays.
  const int16_t generated = Line({50, 0}, {51, 0});
  seams::EntryOwnerWrite(generated, seams::kOwnerCodeSeam, 0, generated);
  const int16_t plain = Line({60, 0}, {61, 0});
  EXPECT_EQ(seams::SeamElementUnlink(seams::kUnlinkFromRecord, generated), 0);
  EXPECT_EQ(seams::SeamElementUnlink(seams::kUnlinkFromRecord, plain), 0);
  EXPECT_FALSE(Live(generated));
  EXPECT_TRUE(Live(plain));
  EXPECT_EQ(seams::SeamElementUnlink(seams::kUnlinkFromRecord, generated), 1);
}

}  // namespace
