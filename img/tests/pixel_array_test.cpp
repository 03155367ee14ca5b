// CPixelArray: the byte layout, checked and unchecked access, sizing (with
// sizes whose byte count does not fit 32 bits), deep copies and rectangle
// copies.
#include <gtest/gtest.h>

#include <climits>
#include <utility>

#include "img/tests/img_fixtures.h"

namespace {

using img_test::Pattern;
using img_test::SameBytes;

// Checks CPixelArray mostly by building a patterned array, copying it as a snapshot, running one
// operation and comparing the result with the snapshot. The snapshots are only meaningful because
// copies own their bytes, which a test here checks as well. Operations that can refuse report
// false and must leave the target as it was. The unchecked getters supply expected values, so they
// are called only with coordinates inside the array.
TEST(PixelArray, BytesAreBlueGreenRedRowByRowTopFirst) {
  CPixelArray a(3, 2);
  ASSERT_NE(a.GetPixelPtr(), nullptr);
  EXPECT_EQ(a.GetSize(), 18);
  a.SetB(1, 2, 10);
  a.SetG(1, 2, 20);
  a.SetR(1, 2, 30);
  // A pixel starts at (row * width + column) * 3, here (1 * 3 + 2) * 3 = 15, so its three bytes
  // are the last of the 18.
  const unsigned char* p = a.GetPixelPtr() + (1 * 3 + 2) * 3;
  EXPECT_EQ(p[0], 10);
  EXPECT_EQ(p[1], 20);
  EXPECT_EQ(p[2], 30);
  // The call operator counts channels red first.
  EXPECT_EQ(a(1, 2, 0), 30);
  EXPECT_EQ(a(1, 2, 1), 20);
  EXPECT_EQ(a(1, 2, 2), 10);
  // The operator returns a reference, so assigning through it changes the red byte that GetR
  // reads.
  a(0, 1, 0) = 99;
  EXPECT_EQ(a.GetR(0, 1), 99);
}

TEST(PixelArray, SizedConstructorCopiesThePixelsGiven) {
  const unsigned char bytes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const CPixelArray a(2, 2, bytes);
  ASSERT_EQ(a.GetSize(), 12);
  EXPECT_EQ(std::memcmp(a.GetPixelPtr(), bytes, sizeof bytes), 0);
  // Pixel (1, 1) starts at byte (1 * 2 + 1) * 3 = 9, which holds 10, its blue; its red is 12, two
  // bytes on.
  EXPECT_EQ(a.GetB(1, 1), 10);
  EXPECT_EQ(a.GetR(1, 1), 12);
}

// The rows of the table take the first and last pixel of a 4 by 3 array, then one step past each
// of the four edges.
TEST(PixelArray, CheckedAccessOutsideTheArray) {
  CPixelArray a = Pattern(4, 3);
  const CPixelArray& ca = a;
  CPixelArray empty;
  struct Case {
    int row, column;
    bool inside;
  } cases[] = {
      {0, 0, true}, {2, 3, true}, {-1, 0, false}, {0, -1, false}, {3, 0, false}, {0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
    // Read before the setters below overwrite the pixel; the condition keeps outside coordinates
    // away from the unchecked getter.
    const unsigned char expected = c.inside ? a.GetR(c.row, c.column) : 0;
    EXPECT_EQ(a.GetAtR(c.row, c.column), expected);
    EXPECT_EQ(a.GetAtG(c.row, c.column), c.inside ? a.GetG(c.row, c.column) : 0);
    EXPECT_EQ(a.GetAtB(c.row, c.column), c.inside ? a.GetB(c.row, c.column) : 0);
    EXPECT_EQ(a.SetAtR(c.row, c.column, 7), c.inside);
    EXPECT_EQ(a.SetAtG(c.row, c.column, 8), c.inside);
    EXPECT_EQ(a.SetAtB(c.row, c.column, 9), c.inside);
    // Outside, the call operator stands in the buffer's first byte.
    const unsigned char& first = a.GetPixelPtr()[0];
    // Addresses are compared through the plain array because a matching value could come from
    // another byte.
    if (!c.inside) {
      EXPECT_EQ(&a(c.row, c.column, 0), &first);
      EXPECT_EQ(ca(c.row, c.column, 1), first);
    }
    EXPECT_EQ(empty.GetAtR(c.row, c.column), 0);
    EXPECT_FALSE(empty.SetAtB(c.row, c.column, 1));
  }
  // Valid channels are 0 to 2; any other falls back to the first byte even though the pixel itself
  // exists.
  EXPECT_EQ(&a(0, 0, 3), &a.GetPixelPtr()[0]) << "unknown channel";
  EXPECT_EQ(&a(0, 0, -1), &a.GetPixelPtr()[0]);
}

TEST(PixelArray, CallOperatorOnAnEmptyArrayHandsOutASpareByte) {
  CPixelArray empty;
  unsigned char& spare = empty(0, 0, 0);
  spare = 200;  // must not crash, and must not make a buffer appear
  EXPECT_EQ(empty.GetPixelPtr(), nullptr);
  EXPECT_EQ(empty(5, 5, 1), 0) << "a spare byte reads as 0 each time it is handed out";
  const CPixelArray& ce = empty;
  EXPECT_EQ(ce(0, 0, 0), 0);
}

TEST(PixelArray, ResizeRefusesSizesAndKeepsTheArray) {
  // The last two rows fail for different reasons. INT_MAX squared times 3 exceeds what a signed
  // 64-bit count can hold, while INT_MAX * 1000 * 3, about 6.4e12, fits the count and has to fail
  // when memory is requested.
  struct Case {
    int width, height;
    const char* why;
  } refused[] = {
      {0, 5, "zero width"},
      {5, -1, "negative height"},
      {INT_MAX, INT_MAX, "1.4e19 bytes: wraps even 64-bit signed"},
      {INT_MAX, 1000, "more than the machine's memory"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.why);
    CPixelArray a = Pattern(3, 2);
    const CPixelArray before = a;
    EXPECT_FALSE(a.Resize(c.width, c.height));
    EXPECT_TRUE(SameBytes(a, before)) << "a refused size leaves the array as it was";
    // A constructor has no return value, so a refused size shows as an empty array with a null
    // buffer and zero sizes.
    const CPixelArray sized(c.width, c.height);
    EXPECT_EQ(sized.GetPixelPtr(), nullptr);
    EXPECT_EQ(sized.GetWidth(), 0);
    EXPECT_EQ(sized.GetSize(), 0);
  }
}

TEST(PixelArray, SizeBeyondThirtyTwoBitsIsCountedInFull) {
  // 37838 x 37838 x 3 bytes are 4,295,142,732: in 32 bits that wraps to
  // 175,436 and the last rows would be written past the buffer.  Either the
  // machine has the memory and the array is all there, or it is refused.
  CPixelArray a;
  if (!a.Resize(37838, 37838)) {
    EXPECT_EQ(a.GetPixelPtr(), nullptr);
    GTEST_SKIP() << "not enough memory on this machine for 4.3 GB";
  }
  EXPECT_EQ(a.GetSize(), 4295142732L);
  EXPECT_TRUE(a.SetAtR(37837, 37837, 77));
  EXPECT_EQ(a.GetAtR(37837, 37837), 77);
  // Red is the third byte of a pixel, so red of the last pixel must be the very last byte of the
  // buffer; an offset cut to 32 bits would land elsewhere.
  EXPECT_EQ(a.GetPixelPtr() + a.GetSize() - 1, &a(37837, 37837, 0));
}

TEST(PixelArray, ResizeToTheSameSizeKeepsThePixels) {
  CPixelArray a = Pattern(5, 4);
  const CPixelArray before = a;
  const unsigned char* buffer = a.GetPixelPtr();
  EXPECT_TRUE(a.Resize(5, 4));
  EXPECT_EQ(a.GetPixelPtr(), buffer);
  EXPECT_TRUE(SameBytes(a, before));
  // 4 by 5 needs the same 60 bytes as 5 by 4, so comparing byte counts alone would miss this
  // change of shape.
  EXPECT_TRUE(a.Resize(4, 5));
  EXPECT_EQ(a.GetWidth(), 4);
  EXPECT_EQ(a.GetHeight(), 5);
  EXPECT_EQ(a.GetSize(), 60);
  a.Initialize();
  EXPECT_EQ(a.GetPixelPtr(), nullptr);
  EXPECT_EQ(a.GetWidth(), 0);
  EXPECT_EQ(a.GetHeight(), 0);
}

TEST(PixelArray, CopiesAreDeep) {
  const CPixelArray original = Pattern(6, 5);
  CPixelArray copy(original);
  ASSERT_TRUE(SameBytes(copy, original));
  EXPECT_NE(copy.GetPixelPtr(), original.GetPixelPtr());
  // Adding one changes the byte whatever it held, since the cast wraps 255 to 0. Here red goes
  // from 11 to 12, and the original must not follow.
  copy.SetR(0, 0, static_cast<unsigned char>(original.GetR(0, 0) + 1));
  EXPECT_FALSE(SameBytes(copy, original));

  // Starts with a smaller buffer of its own, so the assignment has to replace both the size and
  // the bytes.
  CPixelArray assigned = Pattern(2, 2, 9);
  assigned = original;
  EXPECT_TRUE(SameBytes(assigned, original));
  assigned = CPixelArray();
  EXPECT_EQ(assigned.GetPixelPtr(), nullptr);
  EXPECT_EQ(assigned.GetWidth(), 0);

  CPixelArray self = Pattern(3, 3);
  const CPixelArray before = self;
  // Assigning an array to itself must not release the buffer before reading it. The *& keeps
  // compilers from warning about the plain form.
  self = *&self;
  EXPECT_TRUE(SameBytes(self, before));

  CPixelArray moved = std::move(self);
  EXPECT_TRUE(SameBytes(moved, before));
  EXPECT_EQ(self.GetWidth(), 0);  // NOLINT(bugprone-use-after-move): a moved-from array is empty
}

TEST(PixelArray, CopyPixelPlacesTheSourceOrRefuses) {
  const int h = 5;
  const int w = 6;
  const CPixelArray source = Pattern(2, 2, 40);
  // A 2 by 2 source fits last at row h - 2, column w - 2, that is (3, 4); one row or column
  // further and it would hang over the edge, which is refused as a whole, not clipped.
  struct Case {
    int row, column;
    bool fits;
  } cases[] = {
      {0, 0, true},   {h - 2, w - 2, true}, {h - 1, 0, false}, {0, w - 1, false},
      {-1, 0, false}, {0, -1, false},       {2, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.row << ", " << c.column);
    CPixelArray target = Pattern(w, h);
    const CPixelArray before = target;
    EXPECT_EQ(target.CopyPixel(c.row, c.column, source), c.fits);
    for (int r = 0; r < h; ++r) {
      for (int col = 0; col < w; ++col) {
        // After a refusal nothing counts as covered, so every pixel is compared with the snapshot.
        // With the source placed at (2, 3), target pixel (3, 4) is covered and must equal source
        // pixel (1, 1).
        const bool covered =
            c.fits && r >= c.row && r < c.row + 2 && col >= c.column && col < c.column + 2;
        const CPixelArray& from = covered ? source : before;
        const int fr = covered ? r - c.row : r;
        const int fc = covered ? col - c.column : col;
        ASSERT_EQ(target.GetB(r, col), from.GetB(fr, fc)) << r << "," << col;
        ASSERT_EQ(target.GetR(r, col), from.GetR(fr, fc)) << r << "," << col;
      }
    }
  }
}

TEST(PixelArray, GetPixelArrayCutsTheRectangle) {
  const CPixelArray a = Pattern(7, 5);
  // Right and bottom are exclusive: {2, 1, 5, 4} cuts 3 by 3 pixels and {6, 4, 7, 5} just the last
  // one. The final two rows have zero and negative width.
  struct Case {
    RECT rect;
    bool ok;
  } cases[] = {
      {{0, 0, 7, 5}, true},   {{2, 1, 5, 4}, true},   {{6, 4, 7, 5}, true},
      {{-1, 0, 3, 3}, false}, {{0, -1, 3, 3}, false}, {{0, 0, 8, 5}, false},
      {{0, 0, 7, 6}, false},  {{3, 1, 3, 4}, false},  {{4, 1, 3, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                    << "," << c.rect.bottom);
    // Begins with pixels of its own, so a refusal that cleared or resized it would show.
    CPixelArray out = Pattern(2, 2, 3);
    const CPixelArray before = out;
    ASSERT_EQ(a.GetPixelArray(c.rect, out), c.ok);
    if (!c.ok) {
      EXPECT_TRUE(SameBytes(out, before)) << "a refusal leaves the destination alone";
      continue;
    }
    ASSERT_EQ(out.GetWidth(), c.rect.right - c.rect.left);
    ASSERT_EQ(out.GetHeight(), c.rect.bottom - c.rect.top);
    for (int r = 0; r < out.GetHeight(); ++r)
      for (int col = 0; col < out.GetWidth(); ++col)
        ASSERT_EQ(out.GetG(r, col), a.GetG(c.rect.top + r, c.rect.left + col));
  }
}

TEST(PixelArray, GetPixelArrayIntoItself) {
  CPixelArray a = Pattern(6, 4);
  const CPixelArray before = a;
  // Source and destination are one object, so the cut must be taken from the old pixels before
  // they are replaced. Row 1, column 2 of the result comes from row 2, column 3 of the old array,
  // as the rectangle starts at (1, 1).
  ASSERT_TRUE(a.GetPixelArray(RECT{1, 1, 4, 3}, a));
  ASSERT_EQ(a.GetWidth(), 3);
  ASSERT_EQ(a.GetHeight(), 2);
  EXPECT_EQ(a.GetR(1, 2), before.GetR(2, 3));
}

}  // namespace
