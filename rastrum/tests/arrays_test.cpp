// The shared two- and three-dimensional arrays.
#include <gtest/gtest.h>

#include <limits>

#include "rastrum/rastrum.h"

namespace {

TEST(C2DArray, RowMajorOverOneFlatArray) {
  C2DArray<int> a;
  ASSERT_TRUE(a.SetSize(3, 4));
  EXPECT_EQ(a.GetSize1(), 3);
  EXPECT_EQ(a.GetSize2(), 4);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(a.GetData()[k], 0);
  a(2, 1) = 7;
  EXPECT_EQ(a.GetData()[2 * 4 + 1], 7);
  // Growing keeps the flat elements and zeroes the new ones.
  ASSERT_TRUE(a.SetSize(4, 4));
  EXPECT_EQ(a(2, 1), 7);
  EXPECT_EQ(a(3, 3), 0);
  const C2DArray<int> copy(a);
  EXPECT_EQ(copy(2, 1), 7);
  // Refused sizes leave the array as it was.
  EXPECT_FALSE(a.SetSize(-1, 4));
  EXPECT_FALSE(a.SetSize(std::numeric_limits<int>::max(), 2));
  EXPECT_EQ(a.GetSize1(), 4);
  EXPECT_EQ(a(2, 1), 7);
}

TEST(C3DArray, IndexIsAThenBThenC) {
  C3DArray<double> a;
  ASSERT_TRUE(a.SetSize(2, 3, 4));
  a(1, 2, 3) = 1.5;
  EXPECT_EQ(a.GetData()[(1 * 3 + 2) * 4 + 3], 1.5);
  EXPECT_EQ(a.GetArray().GetSize(), 24);
  EXPECT_FALSE(a.SetSize(2, -3, 4));
  EXPECT_FALSE(a.SetSize(1 << 12, 1 << 12, 1 << 12));
  EXPECT_EQ(a(1, 2, 3), 1.5);
}

}  // namespace
