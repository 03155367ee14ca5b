// The colour-correction workflow: locking reads the base from the image's own
// file (turned and scaled as the picture is), corrections are computed from
// that base and never on top of each other, CorrectImage does the whole round;
// and the intensity and contrast tables behind brightness and contrast.
#include <gtest/gtest.h>

#include <algorithm>

#include "img/tests/img_fixtures.h"
#include "img/tone_change.h"

namespace {

using img_test::Pattern;
using img_test::SameBytes;
using img_test::SaveArray;
using img_test::TestFolder;

// The picture in these tests comes from a BMP that SetUp writes from base_, because Lock reads its
// base again from the file the picture was loaded from. BMP gives the bytes back unchanged, so
// results can be compared byte for byte with base_.
class Correction : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes googletest skip the test body, so the tests may rely on a
    // loaded picture.
    ASSERT_TRUE(SaveArray(base_, dir_ / "base.bmp"));
    ASSERT_EQ(image_.Load((dir_ / "base.bmp").c_str(), CLoadOption()), 1);
  }
  CPixelArray Pixels() const {
    CPixelArray out;
    // EXPECT, since ASSERT needs a function that returns void. A failed read is recorded and the
    // array is handed back all the same.
    EXPECT_TRUE(image_.GetPixel(out, nullptr));
    return out;
  }

  // A member and not a local of SetUp, because the file must still be there when a test body calls
  // Lock.
  TestFolder dir_;
  const CPixelArray base_ = Pattern(12, 9, 200);  // red bytes reach past 230
  CImage image_;
};

TEST_F(Correction, ChannelOffsetWithoutLockIsRecordedButNotApplied) {
  // False tells that the pixels were not corrected, yet the offset 10 is kept. That recorded value
  // is why the second call answers true.
  EXPECT_FALSE(image_.CorrectR(10));
  EXPECT_EQ(image_.GetCorrectionParam().GetR(), 10);
  EXPECT_TRUE(image_.CorrectR(10)) << "the recorded value again: nothing to do";
  EXPECT_TRUE(SameBytes(Pixels(), base_));
  EXPECT_FALSE(image_.CorrectG(300)) << "out of range";
  EXPECT_EQ(image_.GetCorrectionParam().GetG(), 0);
  EXPECT_FALSE(image_.CorrectBrightness(20));
  EXPECT_EQ(image_.GetCorrectionParam().GetBrightness(), 0) << "not locked: nothing recorded";
}

TEST_F(Correction, ChannelOffsetsComeFromTheBaseAndClamp) {
  ASSERT_TRUE(image_.Lock());
  EXPECT_TRUE(image_.IsLock());
  ASSERT_TRUE(image_.CorrectR(30));
  ASSERT_TRUE(image_.CorrectB(-40));
  // The blue offset of -40 has to survive this call, as the pixels are worked out from the base
  // with both offsets. A red of 200 ends as 210, not as 240.
  ASSERT_TRUE(image_.CorrectR(10)) << "replaces the 30, does not add to it";
  const CPixelArray out = Pixels();
  for (int r = 0; r < base_.GetHeight(); ++r) {
    for (int c = 0; c < base_.GetWidth(); ++c) {
      // The sum is an int, so it does not wrap before the clamp: 250 + 10 is 260 and becomes 255.
      // Likewise a blue of 30 less 40 is -10 and becomes 0.
      ASSERT_EQ(out.GetR(r, c), std::min(base_.GetR(r, c) + 10, 255));
      ASSERT_EQ(out.GetG(r, c), base_.GetG(r, c));
      ASSERT_EQ(out.GetB(r, c), std::max(base_.GetB(r, c) - 40, 0));
    }
  }
  ASSERT_TRUE(image_.UnLock());
  EXPECT_FALSE(image_.IsLock());
  EXPECT_TRUE(SameBytes(Pixels(), out)) << "unlocking keeps the corrected pixels";
  EXPECT_FALSE(image_.CorrectR(20)) << "no base any more";
}

TEST_F(Correction, BrightnessAndContrastReplaceEarlierCorrections) {
  ASSERT_TRUE(image_.Lock());
  ASSERT_TRUE(image_.CorrectR(50));
  ASSERT_TRUE(image_.CorrectBrightness(20));
  img::ToneTable brighter;
  // The table counts in steps a tenth as large, so a brightness of 20 answers to a change of 200.
  ASSERT_TRUE(img::IntensityTableMake(200, brighter));
  CPixelArray expected = base_;
  img::ToneTableApply(brighter, expected);
  EXPECT_TRUE(SameBytes(Pixels(), expected)) << "the base brightened, the red offset gone";
  // This is the table's -1000, which pulls 0 and 255 alike to 128.
  ASSERT_TRUE(image_.CorrectContrast(-100));
  const CPixelArray flat = Pixels();
  for (long i = 0; i < flat.GetSize(); ++i) ASSERT_EQ(flat.GetPixelPtr()[i], 128);
  EXPECT_FALSE(image_.CorrectContrast(101));
  EXPECT_EQ(image_.GetCorrectionParam().GetContrast(), -100);
}

TEST_F(Correction, CorrectImageDoesTheWholeRound) {
  CCorrectionParam redder;
  redder.SetR(30);
  image_.CorrectImage(redder);
  EXPECT_FALSE(image_.IsLock());
  const CPixelArray out = Pixels();
  for (int r = 0; r < base_.GetHeight(); ++r) {
    for (int c = 0; c < base_.GetWidth(); ++c) {
      ASSERT_EQ(out.GetR(r, c), std::min(base_.GetR(r, c) + 30, 255));
      ASSERT_EQ(out.GetG(r, c), base_.GetG(r, c));
    }
  }
  EXPECT_EQ(image_.GetCorrectionParam().GetR(), 30);

  CCorrectionParam brighter;
  brighter.SetBrightness(20);
  // The second round starts from the file's pixels again, so the red offset of 30 from the first
  // round must not show.
  image_.CorrectImage(brighter);
  const CPixelArray bright = Pixels();
  long sumBase = 0;
  long sumBright = 0;
  for (long i = 0; i < bright.GetSize(); ++i) {
    // This check alone would also hold for an unchanged picture; the two sums rule that out.
    ASSERT_GE(bright.GetPixelPtr()[i], base_.GetPixelPtr()[i]);
    sumBase += base_.GetPixelPtr()[i];
    sumBright += bright.GetPixelPtr()[i];
  }
  EXPECT_GT(sumBright, sumBase);
  EXPECT_EQ(image_.GetCorrectionParam().GetBrightness(), 20);
  EXPECT_EQ(image_.GetCorrectionParam().GetR(), 0) << "all five values recorded";
}

TEST_F(Correction, LockTurnsTheBaseAsThePictureWasTurned) {
  ASSERT_TRUE(image_.Rotate(90));
  ASSERT_TRUE(image_.Lock());
  ASSERT_TRUE(image_.CorrectG(5));
  // The expected picture is built without the file: base_ is turned from 12 x 9 to 9 x 12 and then
  // gets the green offset.
  CImage turned;
  ASSERT_TRUE(turned.Create(base_));
  ASSERT_TRUE(turned.Rotate(90));
  CPixelArray expected;
  ASSERT_TRUE(turned.GetPixel(expected, nullptr));
  for (int r = 0; r < expected.GetHeight(); ++r)
    for (int c = 0; c < expected.GetWidth(); ++c)
      expected.SetG(r, c, static_cast<unsigned char>(std::min(expected.GetG(r, c) + 5, 255)));
  EXPECT_TRUE(SameBytes(Pixels(), expected));
}

TEST_F(Correction, LockScalesTheBaseToTheCurrentSize) {
  ASSERT_TRUE(image_.Resize(6, 3));
  ASSERT_TRUE(image_.Lock());
  ASSERT_TRUE(image_.CorrectB(1));
  EXPECT_EQ(Pixels().GetWidth(), 6);
}

TEST(CorrectionLock, APictureWithoutFileCannotBeLocked) {
  CImage image;
  ASSERT_TRUE(image.Create(Pattern(4, 4)));
  // A created picture has an empty path, so there is no file to read a base from.
  EXPECT_FALSE(image.Lock());
  CCorrectionParam p;
  p.SetR(40);
  image.CorrectImage(p);
  EXPECT_EQ(image.GetCorrectionParam().GetR(), 0) << "nothing recorded when the lock fails";
  image.SetCorrectionParam(p);
  EXPECT_EQ(image.GetCorrectionParam().GetR(), 40);
}

TEST(ToneTables, IntensityAndContrastFormulas) {
  // The rows follow two formulas. Intensity 200 moves a value a fifth of the way to 255: 100 + 155
  // * 0.2 = 131. Contrast scales the distance from 128: -500 halves it, so 0 gives 64, and 500
  // doubles it, so 100 gives 72 and 200 gives 272, clamped to 255.
  struct Case {
    bool contrast;
    int change;
    int in, out;
  } cases[] = {
      {false, 0, 77, 77},   {false, 1000, 0, 255},  {false, -1000, 255, 0},
      {false, 200, 0, 51},  {false, 200, 100, 131}, {false, -500, 101, 51},
      {true, 0, 77, 77},    {true, -1000, 0, 128},  {true, -1000, 255, 128},
      {true, -500, 0, 64},  {true, 500, 100, 72},   {true, 500, 200, 255},
      {true, 1000, 127, 0}, {true, 1000, 128, 255}, {true, 200, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.contrast ? "contrast " : "intensity ") << c.change << " of " << c.in);
    img::ToneTable table;
    ASSERT_TRUE(c.contrast ? img::ContrastTableMake(c.change, table)
                           : img::IntensityTableMake(c.change, table));
    EXPECT_EQ(table[static_cast<size_t>(c.in)], c.out);
  }
  img::ToneTable table;
  EXPECT_FALSE(img::IntensityTableMake(1001, table));
  EXPECT_FALSE(img::ContrastTableMake(-1001, table));
  for (int change : {-700, -10, 10, 700}) {
    ASSERT_TRUE(img::ContrastTableMake(change, table));
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end())) << "order of values kept";
    ASSERT_TRUE(img::IntensityTableMake(change, table));
    EXPECT_TRUE(std::is_sorted(table.begin(), table.end()));
  }
}

}  // namespace
