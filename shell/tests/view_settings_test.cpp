// Real size (its file, the calibration and the ratio text), the digitizer
// model file and what the text settings form stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "display/views/real_size.h"
#include "display/tests/display_test_support.h"
#include "digitize/tablet_port.h"
#include "shell/screens/view_settings.h"
#include "store/files/par_file.h"

namespace shell {
namespace {

class ViewSettingsTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    display::RealSizeReset();
  }
  void TearDown() override {
    display::RealSizeReset();
    DrawingTest::TearDown();
  }
  static float FileFactor() {
    float value = 0;
    EXPECT_EQ(store::ParFileReadWrite(1, "$$real.par", &value, 1, nullptr, 0, 0, nullptr, 0), 0);
    return value;
  }
};

TEST_F(ViewSettingsTest, RealSizeFileIsMadeAndBadFactorsFallBack) {
  ASSERT_FALSE(std::filesystem::exists("$$real.par"));
  EXPECT_EQ(RealScaleRun(0, 0, store::ValueEmpty(), nullptr), 0);
  EXPECT_FLOAT_EQ(display::RealSizeScale(), 0.0168f);
  EXPECT_EQ(std::filesystem::file_size("$$real.par"), 4u);
  EXPECT_FLOAT_EQ(FileFactor(), 0.0168f);
  for (float stored : {0.00005f, -1.0f, std::nanf("")}) {
    float v = stored;
    store::ParFileReadWrite(2, "$$real.par", &v, 1, nullptr, 0, 0, nullptr, 0);
    display::RealSizeScaleSet(3.0f);
    RealScaleRun(0, 0, store::ValueEmpty(), nullptr);
    EXPECT_FLOAT_EQ(display::RealSizeScale(), 0.0168f) << stored;
  }
  float good = 0.05f;
  store::ParFileReadWrite(2, "$$real.par", &good, 1, nullptr, 0, 0, nullptr, 0);
  RealScaleRun(0, 0, store::ValueEmpty(), nullptr);
  EXPECT_FLOAT_EQ(display::RealSizeScale(), 0.05f);
}

TEST_F(ViewSettingsTest, CalibrationAndRatioText) {
  EXPECT_NEAR(RealScaleCalibrated(100, 20, 0.02f), 0.05f, 1e-7);
  struct Case {
    float scale;
    const char* text;
  };
  const Case cases[] = {
      {0.0042f, "Real[8/1]"},   {0.0672f, "Real[1/2]"}, {0.084f, "Real[1/2.5]"},
      {0.00168f, "Real[20/1]"}, {0.00005f, ""},         {1000.0f, ""},
  };
  display::RealSizeScaleSet(0.0168f);
  for (const Case& c : cases) {
    char text[13] = "garbage";
    display::RealSizeRatioText(c.scale, text);
    EXPECT_EQ(std::string(text), c.text) << c.scale;
  }
  // A ratio past 999 to 1 keeps its second term at 1; the text stays in 12 bytes.
  char text[13];
  display::RealSizeRatioText(900.0f, text);
  EXPECT_EQ(std::string(text), "Real[1/1]");
  display::RealSizeScaleSet(1e8f);
  display::RealSizeRatioText(0.001f, text);
  EXPECT_LE(std::string(text).size(), 12u);
}

TEST_F(ViewSettingsTest, DigitizerModelOutOfRangeGivesTheFirst) {
  EXPECT_EQ(DigitizerModelRead(4), 1);  // missing
  for (int16_t stored : {3, 0, 5, -7, 32767}) {
    // The tablet's own settings write the file: one short.
    ASSERT_EQ(digitize::DigitizerModelSave(stored), 0);
    EXPECT_EQ(DigitizerModelRead(4), stored == 3 ? 3 : 1) << stored;
  }
}

TEST_F(ViewSettingsTest, TextFormStoresWhatItsAnswerSays) {
  int16_t shorts[4] = {0, 1, 2, 2};
  float reals[7] = {1, 1, 1, 1.2f, 0, 30, 45};
  display::TextSettingsAccess(store::kTextShortsSet, shorts);
  display::TextSettingsAccess(store::kTextRealsSet, reals);
  // Cancelled: nothing stored.
  const int16_t cancel[3] = {3, 13, 1};
  const float typed[7] = {5, 9, 2, 1.5f, 10, 20, 30};
  TextSettingsApply(cancel, typed);
  float now[7];
  display::TextSettingsAccess(store::kTextRealsGet, now);
  EXPECT_FLOAT_EQ(now[0], 1);
  // Font 2 (choice 3), left-bottom: width follows the height, the pitch is
  // raised to it, the angles cleared for the new font.
  const int16_t ok[3] = {3, 13, 0};
  TextSettingsApply(ok, typed);
  display::TextSettingsAccess(store::kTextShortsGet, shorts);
  display::TextSettingsAccess(store::kTextRealsGet, now);
  EXPECT_EQ(shorts[1], 2);
  EXPECT_EQ(shorts[2], 1);
  EXPECT_EQ(shorts[3], 3);
  EXPECT_FLOAT_EQ(now[0], 5);
  EXPECT_FLOAT_EQ(now[1], 5);
  EXPECT_FLOAT_EQ(now[2], 5);
  EXPECT_FLOAT_EQ(now[4], 10);
  EXPECT_FLOAT_EQ(now[5], 0);
  EXPECT_FLOAT_EQ(now[6], 0);
  // The same font keeps the angles; a height out of range keeps the one before.
  const float bad[7] = {-4, 0, 0, 1, 0, 20, 30};
  TextSettingsApply(ok, bad);
  display::TextSettingsAccess(store::kTextRealsGet, now);
  EXPECT_FLOAT_EQ(now[0], 5);
  EXPECT_FLOAT_EQ(now[5], 20);
  EXPECT_FLOAT_EQ(now[6], 30);
}

}  // namespace
}  // namespace shell
