// The small value classes: save and load options, correction values and the
// image info, each setter with what it takes and what it refuses.
#include <gtest/gtest.h>

#include "img/correction_param.h"
#include "img/image_info.h"
#include "img/image_options.h"

namespace {

// Runs the option, correction and info classes through accepted and refused calls, reading the
// getters back to see which value survived. The tests depend on the order of their steps: a
// refused setter must leave the last accepted value, so the value expected after a refusal comes
// from the call before it. Resetting through SetDefault or Initialize is checked after other
// values have been stored, so that the reset has something to undo.
TEST(SaveOption, QFactorStoresTheKitFactorOfAQuality) {
  struct Case {
    int quality;
    bool ok;
    int stored;
  } cases[] = {
      {90, true, 22}, {99, true, 4}, {2, true, 198}, {1, false, 2}, {100, false, 2}, {-5, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quality);
    // A new object per row means a refused quality shows the starting factor, 2. The accepted rows
    // follow 202 - 2 * quality: 90 gives 22, 99 gives 4 and 2 gives 198. Quality 100 would also
    // give 2 by that rule, so only the return value tells its refusal.
    CSaveOption option;
    EXPECT_EQ(option.SetQFactor(c.quality), c.ok);
    EXPECT_EQ(option.GetQFactor(), c.stored);
  }
}

TEST(SaveOption, SettersRefuseWhatTheKitDoesNotTake) {
  CSaveOption option;
  EXPECT_EQ(option.GetBitsPerPixel(), 24);
  for (int bits : {1, 8, 24, 32, 64}) EXPECT_TRUE(option.SetBitsPerPixel(bits)) << bits;
  // The loop above ended on 64, so each refusal here must still read 64; reordering that list
  // changes the value expected.
  for (int bits : {0, 4, 16, 48}) {
    EXPECT_FALSE(option.SetBitsPerPixel(bits)) << bits;
    EXPECT_EQ(option.GetBitsPerPixel(), 64) << "old value kept";
  }
  EXPECT_EQ(option.GetFormat(), ESF_BY_EXTENSION);
  // Leaves format 6 stored, which is the ESF_PPM that must survive the refusals of 0 and 7 below.
  for (int f = 1; f <= 6; ++f) EXPECT_TRUE(option.SetFormat(static_cast<ESaveFormat>(f))) << f;
  EXPECT_FALSE(option.SetFormat(ESF_BY_EXTENSION)) << "0 comes back only through SetDefault";
  EXPECT_FALSE(option.SetFormat(static_cast<ESaveFormat>(7)));
  EXPECT_EQ(option.GetFormat(), ESF_PPM);
  EXPECT_FALSE(option.SetResolutionX(0));
  EXPECT_TRUE(option.SetResolutionX(60));
  EXPECT_TRUE(option.SetResolutionY(72));
  EXPECT_FALSE(option.SetResolutionY(-3));
  EXPECT_EQ(option.GetResolutionX(), 60);
  EXPECT_EQ(option.GetResolutionY(), 72);
  // Moves the factor off its default of 2, so that reading 2 after SetDefault proves a reset.
  option.SetQFactor(50);
  option.SetDefault();
  EXPECT_EQ(option.GetResolutionX(), 0);
  EXPECT_EQ(option.GetResolutionY(), 0);
  EXPECT_EQ(option.GetQFactor(), 2);
  EXPECT_EQ(option.GetBitsPerPixel(), 24);
  EXPECT_EQ(option.GetFormat(), ESF_BY_EXTENSION);
}

TEST(LoadOption, DefaultsAndSetters) {
  CLoadOption option;
  EXPECT_FALSE(option.GetLoadOnlyHeader());
  EXPECT_TRUE(option.SetLoadOnlyHeader(true));
  EXPECT_TRUE(option.GetLoadOnlyHeader());
  EXPECT_FALSE(option.SetResolutionX(0));
  EXPECT_TRUE(option.SetResolutionY(300));
  EXPECT_EQ(option.GetResolutionY(), 300);
  const CLoadOption copy = option;
  EXPECT_TRUE(copy.GetLoadOnlyHeader());
  option.SetDefault();
  EXPECT_FALSE(option.GetLoadOnlyHeader());
  EXPECT_EQ(option.GetResolutionY(), 0);
}

// Pointers to members let one loop body check every setter and getter pair against its own
// symmetric limit.
TEST(CorrectionParam, RangesOfTheFiveValues) {
  struct Case {
    bool (CCorrectionParam::*set)(int);
    int (CCorrectionParam::*get)() const;
    int limit;
  } cases[] = {
      {&CCorrectionParam::SetR, &CCorrectionParam::GetR, 255},
      {&CCorrectionParam::SetG, &CCorrectionParam::GetG, 255},
      {&CCorrectionParam::SetB, &CCorrectionParam::GetB, 255},
      {&CCorrectionParam::SetBrightness, &CCorrectionParam::GetBrightness, 100},
      {&CCorrectionParam::SetContrast, &CCorrectionParam::GetContrast, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    CCorrectionParam p;
    EXPECT_TRUE(p.IsInitialized());
    EXPECT_TRUE((p.*c.set)(c.limit));
    // Must be the last accepted call: the refusals of limit + 1 and -limit - 1 are then judged by
    // -limit still being stored.
    EXPECT_TRUE((p.*c.set)(-c.limit));
    EXPECT_FALSE((p.*c.set)(c.limit + 1));
    EXPECT_FALSE((p.*c.set)(-c.limit - 1));
    EXPECT_EQ((p.*c.get)(), -c.limit) << "old value kept";
    EXPECT_FALSE(p.IsInitialized());
    p.Initialize();
    EXPECT_EQ((p.*c.get)(), 0);
    EXPECT_TRUE(p.IsInitialized());
  }
}

TEST(ImageInfo, SettersKeepTheOldValueBelowOne) {
  CImageInfo info;
  EXPECT_STREQ(info.GetFileName(), "");
  EXPECT_TRUE(info.SetWidth(640));
  EXPECT_FALSE(info.SetWidth(0));
  EXPECT_TRUE(info.SetHeight(480));
  EXPECT_FALSE(info.SetHeight(-1));
  EXPECT_TRUE(info.SetResolutionX(96));
  EXPECT_FALSE(info.SetResolutionX(0));
  EXPECT_TRUE(info.SetResolutionY(72));
  EXPECT_TRUE(info.SetFileName("/tmp/a.jpg"));
  // A null name is accepted and stored as an empty string, unlike the numeric setters, which
  // refuse bad input.
  EXPECT_TRUE(info.SetFileName(nullptr) && info.GetFileName()[0] == '\0');
  info.SetFileName("/tmp/b.bmp");
  EXPECT_EQ(info.GetWidth(), 640);
  EXPECT_EQ(info.GetHeight(), 480);
  EXPECT_EQ(info.GetResolutionX(), 96);
  EXPECT_EQ(info.GetResolutionY(), 72);
  // Taken before Initialize, so the width of 640 read from it at the end shows that clearing the
  // source does not reach the copy.
  const CImageInfo copy = info;
  EXPECT_STREQ(copy.GetFileName(), "/tmp/b.bmp");
  info.Initialize();
  EXPECT_EQ(info.GetWidth(), 0);
  EXPECT_EQ(info.GetResolutionY(), 0);
  EXPECT_STREQ(info.GetFileName(), "");
  EXPECT_EQ(copy.GetWidth(), 640);
}

}  // namespace
