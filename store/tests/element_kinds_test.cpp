// The kinds of a run of entries read a page group at a time: the same as
// reading each entry, also for entries only the page cache holds yet.
#include <gtest/gtest.h>

#include <vector>

#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

using namespace store;

class ElementKinds : public storetest::WorkStoreTest {};

TEST_F(ElementKinds, ARunOfEntriesReadsAsEachEntry) {
  ASSERT_EQ(DrawingStateInit(0), 0);
  // More than sixteen index pages of 64 entries, some retired.
  const int count = 17 * kEntriesPerPage + 5;
  for (int i = 1; i <= count; ++i) {
    const int16_t n = StoreLine(1, 0, 0, 1, static_cast<float>(i));
    ASSERT_EQ(n, i);
    if (i % 7 == 0) ElementDelete(1, n);
  }
  const struct {
    int16_t first, count;
  } runs[] = {{1, static_cast<int16_t>(count)}, {60, 10}, {1020, 40}, {count - 3, 10}, {5, 0}};
  for (const auto& r : runs) {
    SCOPED_TRACE(testing::Message() << r.first << " + " << r.count);
    std::vector<uint8_t> kinds(static_cast<size_t>(r.count) + 1, 0xEE);
    ASSERT_EQ(ElementKindsRead(1, r.first, r.count, kinds.data()), 0);
    for (int k = 0; k < r.count; ++k) {
      const int16_t n = static_cast<int16_t>(r.first + k);
      uint8_t e[kEntrySize];
      int16_t kind = 0;
      if (n <= count) {
        ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, n, &kind, e), 0);
      }
      EXPECT_EQ(kinds[static_cast<size_t>(k)], n <= count ? kind : 0) << n;
    }
    EXPECT_EQ(kinds[static_cast<size_t>(r.count)], 0xEE) << "nothing past the run";
  }
  EXPECT_EQ(ElementKindsRead(1, 0, 5, nullptr), 1);
  EXPECT_EQ(ElementKindsRead(2, 1, 5, nullptr), 1) << "no second file open";
}

}  // namespace
