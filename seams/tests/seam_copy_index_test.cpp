// The copy index of a seam-allowance update: the copies of a master as the
// walk found them, with the copies noted since merged in by element.
#include <gtest/gtest.h>

#include <vector>

#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/tests/seam_fixture.h"

namespace {

using Numbers = std::vector<int16_t>;

class SeamCopyIndexTest : public seamtest::SeamTest {};

TEST_F(SeamCopyIndexTest, CopiesByMasterAndSizeWithNotedOnesMergedIn) {
  const int16_t master = Line({0, 0}, {10, 0}, 1);
  const int16_t other = Line({0, 5}, {10, 5}, 1);
  const int16_t a = Line({0, 0}, {11, 0}, 2, master);
  const int16_t b = Line({0, 5}, {11, 5}, 2, other);
  const int16_t c = Line({0, 0}, {12, 0}, 3, master);
  Numbers none;
  EXPECT_FALSE(seams::SeamCopiesCollect(nullptr, master, none)) << "no index";

  seams::SeamCopyIndex index;
  // Stored after the walk: found only once noted.
  const int16_t later = Line({0, 0}, {13, 0}, 4, master);
  const int16_t unnoted = Line({0, 0}, {14, 0}, 5, master);
  seams::SeamCopyIndexNote(&index, later, master);
  // A master numbered past the walk's elements.
  const int16_t beyond = static_cast<int16_t>(unnoted + 40);
  seams::SeamCopyIndexNote(&index, b, beyond);
  const struct {
    const char* what;
    int16_t master, size;
    Numbers start, expected;
  } cases[] = {
      {"every size, the master itself included", master, 0, {}, {master, a, c, later}},
      {"one size", master, 2, {}, {a}},
      {"a noted copy in its size", master, 4, {}, {later}},
      {"merged into what the caller holds", master, 3, {a, 900}, {a, c, 900}},
      {"another master", other, 0, {}, {other, b}},
      {"a master past the walk", beyond, 0, {}, {b}},
      {"no master", 0, 0, {7}, {7}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    Numbers out = t.start;
    EXPECT_TRUE(seams::SeamCopiesCollect(&index, t.master, out, t.size));
    EXPECT_EQ(out, t.expected);
  }
  (void)unnoted;
}

}  // namespace
