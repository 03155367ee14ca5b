// The export settings of the TIIP and AAMA flavours: the files written with
// their defaults byte for byte when missing, the clamps of the working
// options, the output divisor, the settings form's answer loaded again; the
// colour labels and the notch merge distance of the shared INI file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/export/export_settings.h"
#include "exchange/tests/exchange_test_support.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/screen_services.h"

namespace exchange {
namespace {

// A file that cannot be opened yields an empty vector, so a comparison with expected bytes fails
// in the test instead of throwing.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The 136 bytes of a missing file's defaults, laid out by hand.
std::vector<uint8_t> DefaultBytes(bool aama) {
  // The layout is four floats (bytes 0 to 15), 80 text bytes (16 to 95) and twenty shorts (96 to
  // 135), which gives 136. The zero fill also pads both texts and supplies the trailing zero
  // shorts.
  std::vector<uint8_t> b(136, 0);
  const float floats[4] = {0.5f, 0.1f, 0.01f, 0.0f};
  for (int k = 0; k < 4; ++k) store::LeFloatPut(b.data() + 4 * k, floats[k]);
  std::memcpy(b.data() + 16, "parts_", 6);
  // The text block holds two fields: the name prefix in its first 60 bytes and the comment key in
  // the last 20.
  std::memcpy(b.data() + 16 + 60, "COMMENT", 7);
  // The two lists differ only at 0-based places 9 to 12, because a place can mean another option
  // in the other flavour: text output is place 8 for TIIP but place 9 for AAMA.
  const int16_t tiip[20] = {1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 0, 1, 1, 1, 1, 2, 0, 0, 0, 0};
  const int16_t aamaShorts[20] = {1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 0, 0, 1, 1, 2, 0, 0, 0, 0};
  for (int k = 0; k < 20; ++k) {
    const int16_t v = aama ? aamaShorts[k] : tiip[k];
    // Low byte first, whatever the host's byte order: place 6 with value 3 puts 3 in byte 108 and
    // 0 in byte 109.
    b[96 + 2 * k] = static_cast<uint8_t>(v & 0xFF);
    b[96 + 2 * k + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  return b;
}

class ExportSettingsTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    options_ = DxfExportOptions{};
  }
  void TearDown() override {
    // A hook may capture a test's local variables by reference, and those are gone once the test
    // body ends, so the hooks are cleared here before another test can call one.
    ExchangeHooksSet({});
    ExchangeStoreTest::TearDown();
  }
  // The options the settings are applied to.
  DxfExportOptions options_;
};

TEST_F(ExportSettingsTest, MissingFilesGetTheirDefaultsWrittenAndApplied) {
  for (const int16_t flavour : {kFlavourTiip, kFlavourAama}) {
    const bool aama = flavour == kFlavourAama;
    const std::string name = aama ? "$$aama_exp.par" : "$$tiip_exp.par";
    // A file left in the folder would be read as it stands, and the branch that writes the
    // defaults would not run.
    std::remove(name.c_str());
    EXPECT_EQ(ExportSettingsLoad(kSettingsQuiet, flavour, options_), 0);
    EXPECT_EQ(Bytes(name), DefaultBytes(aama)) << name;
    const DxfExportOptions& o = options_;
    EXPECT_FLOAT_EQ(o.notchLength, 0.5f);
    EXPECT_FLOAT_EQ(o.notchCheckLength, 0.1f);
    EXPECT_FLOAT_EQ(o.innerCheckDistance, 0.01f);
    EXPECT_STREQ(o.namePrefix, "parts_");
    EXPECT_STREQ(o.commentKey, "COMMENT");
    EXPECT_EQ(o.categorySource, 3);
    EXPECT_EQ(o.addPrefix, 2);
    EXPECT_EQ(o.useInnerText, 0);
    // The one option checked here whose default depends on the flavour; it comes from place 9 for
    // AAMA and place 8 for TIIP.
    EXPECT_EQ(o.textOut, aama ? 2 : 1);
    EXPECT_EQ(o.purpleConversion, 1);
    // Centimetres, metric output, scale 1: one unit is 0.1 of a cm.
    EXPECT_FLOAT_EQ(o.outputDivisor, 0.1f);
  }
}

TEST_F(ExportSettingsTest, AFileWrittenByTheFormIsReadAsItStands) {
  DxfExportSetting s = ExportSettingDefaults(kFlavourTiip);
  s.floats[0] = 0.75f;
  s.floats[2] = -0.2f;  // a negative check distance is none
  // The new texts are shorter than the default ones and are copied without a terminator. Without
  // this clearing, "BODY-" over "parts_" would read "BODY-_" and "NOTE" over "COMMENT" would read
  // "NOTEENT".
  std::memset(s.text, 0, sizeof s.text);
  std::memcpy(s.text, "BODY-", 5);
  std::memcpy(s.text + 60, "NOTE", 4);
  s.shorts[5] = 3;
  s.shorts[11] = 7;  // the first grade-point number is taken as it is
  ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, "$$tiip_exp.par", s.floats, 4, s.text, 1, 80,
                                    s.shorts, 20),
            0);
  // Taken before the load so that a rewrite would show. The negative distance is corrected in the
  // options only; the file keeps its -0.2.
  const std::vector<uint8_t> before = Bytes("$$tiip_exp.par");
  EXPECT_EQ(ExportSettingsLoad(kSettingsQuiet, kFlavourTiip, options_), 0);
  EXPECT_EQ(Bytes("$$tiip_exp.par"), before);  // a readable file is left alone
  const DxfExportOptions& o = options_;
  EXPECT_FLOAT_EQ(o.notchLength, 0.75f);
  EXPECT_FLOAT_EQ(o.innerCheckDistance, 0.0f);
  EXPECT_STREQ(o.namePrefix, "BODY-");
  EXPECT_STREQ(o.commentKey, "NOTE");
  EXPECT_EQ(o.pieceNaming, 3);
  EXPECT_EQ(o.gradePointNumber, 7);
}

// With both fields full there is no zero byte between them, so reading the prefix as a plain C
// string would run on into the key. The conversion has to stop at 60 and 20 characters and
// terminate its own copies.
TEST_F(ExportSettingsTest, TextsFillingTheirWholeFieldsStayWithinThem) {
  DxfExportSetting s = ExportSettingDefaults(kFlavourAama);
  std::memset(s.text, 'P', 60);
  std::memset(s.text + 60, 'K', 20);
  const DxfExportOptions o = ExportOptionsFrom(kFlavourAama, s, 1.0f, DxfExportOptions{});
  EXPECT_EQ(std::string(o.namePrefix), std::string(60, 'P'));
  EXPECT_EQ(std::string(o.commentKey), std::string(20, 'K'));
}

// Each short out of range takes the working option's own fallback.
TEST_F(ExportSettingsTest, ShortsOutOfRangeTakeTheirFallbacks) {
  struct Case {
    int16_t flavour;
    int place;  // 0-based
    int16_t value;
    // A member pointer lets one loop check a different option in each row.
    int16_t DxfExportOptions::*field;
    int16_t expected;
  };
  // Many rows pair an accepted value with one just outside the range: notch position 3 is kept, 4
  // becomes 1. The fallback need not equal the default written to a new file: category source
  // defaults to 3 but falls back to 1, and the AAMA inner notch option defaults to 1 but falls
  // back to 2.
  const Case cases[] = {
      {kFlavourTiip, 0, 3, &DxfExportOptions::outlineOnlyHandling, 1},
      {kFlavourTiip, 0, 2, &DxfExportOptions::outlineOnlyHandling, 2},
      {kFlavourTiip, 1, 3, &DxfExportOptions::notchPosition, 3},
      {kFlavourTiip, 1, 4, &DxfExportOptions::notchPosition, 1},
      {kFlavourTiip, 2, 0, &DxfExportOptions::innerLinesOut, 1},
      {kFlavourTiip, 3, 2, &DxfExportOptions::curveFine, 2},
      {kFlavourTiip, 4, 9, &DxfExportOptions::notchShape, 1},
      {kFlavourTiip, 5, 4, &DxfExportOptions::pieceNaming, 1},
      {kFlavourTiip, 6, 0, &DxfExportOptions::categorySource, 1},
      {kFlavourTiip, 7, 4, &DxfExportOptions::outputUnit, kOutputEnglish},
      {kFlavourTiip, 7, 2, &DxfExportOptions::outputUnit, kOutputInch},
      {kFlavourTiip, 8, 3, &DxfExportOptions::textOut, 1},
      {kFlavourTiip, 9, 2, &DxfExportOptions::gradePlacement, 2},
      {kFlavourTiip, 9, 5, &DxfExportOptions::gradePlacement, 1},
      {kFlavourTiip, 12, 2, &DxfExportOptions::purpleConversion, 2},
      {kFlavourTiip, 12, 0, &DxfExportOptions::purpleConversion, 1},
      {kFlavourTiip, 14, 2, &DxfExportOptions::notchAngleOut, 1},
      {kFlavourAama, 8, 3, &DxfExportOptions::targetMaker, kTargetOpti},
      {kFlavourAama, 8, 4, &DxfExportOptions::targetMaker, kTargetOther},
      {kFlavourAama, 9, 0, &DxfExportOptions::textOut, 2},
      {kFlavourAama, 9, 1, &DxfExportOptions::textOut, 1},
      {kFlavourAama, 10, 2, &DxfExportOptions::purpleConversion, 2},
      {kFlavourAama, 10, 7, &DxfExportOptions::purpleConversion, 1},
      {kFlavourAama, 13, 0, &DxfExportOptions::forceInnerNotch, 2},
      {kFlavourAama, 13, 1, &DxfExportOptions::forceInnerNotch, 1},
      {kFlavourAama, 15, 1, &DxfExportOptions::addPrefix, 1},
      {kFlavourAama, 15, 3, &DxfExportOptions::addPrefix, 2},
      {kFlavourAama, 16, 1, &DxfExportOptions::useInnerText, 1},
      {kFlavourAama, 16, 2, &DxfExportOptions::useInnerText, 0},
  };
  for (const Case& c : cases) {
    DxfExportSetting s = ExportSettingDefaults(c.flavour);
    // The other places keep their defaults, so a wrong result points to this one place.
    s.shorts[c.place] = c.value;
    const DxfExportOptions o = ExportOptionsFrom(c.flavour, s, 1.0f, DxfExportOptions{});
    EXPECT_EQ(o.*c.field, c.expected) << c.flavour << " short " << c.place + 1 << " = " << c.value;
  }
}

TEST_F(ExportSettingsTest, NotchAnglesAreLeftOutOnlyForGerberWhenAsked) {
  struct Case {
    int16_t flavour, maker, shortValue, expected;
  };
  const Case cases[] = {{kFlavourAama, kTargetGerber, 2, 2},
                        {kFlavourAama, kTargetGerber, 1, 1},
                        {kFlavourAama, kTargetOpti, 2, 1},
                        {kFlavourTiip, kTargetGerber, 2, 1}};
  for (const Case& c : cases) {
    DxfExportSetting s = ExportSettingDefaults(c.flavour);
    // Only AAMA reads this place as the target maker. For TIIP it is the text output option, so
    // the last row shows that the same number there does not suppress the angles.
    s.shorts[8] = c.maker;
    s.shorts[14] = c.shortValue;
    EXPECT_EQ(ExportOptionsFrom(c.flavour, s, 1.0f, DxfExportOptions{}).notchAngleOut, c.expected);
  }
}

TEST_F(ExportSettingsTest, TheOutputDivisorFollowsUnitFactorAndScale) {
  struct Case {
    int16_t unit;
    float unitFactor, scale, divisor;
  };
  // Metric rows follow 0.1 * unit factor / scale: 0.1 * 10 / 1 = 1 and 0.1 * 1 / 2 = 0.05. Inch
  // and English use 2.541 in place of 0.1, so a unit factor of 0.39354584 brings the divisor back
  // to 1.
  const Case cases[] = {
      {kOutputInch, 1.0f, 1.0f, 2.541f},      {kOutputEnglish, 1.0f, 1.0f, 2.541f},
      {kOutputMetric, 10.0f, 1.0f, 1.0f},     {kOutputMetric, 1.0f, 2.0f, 0.05f},
      {kOutputInch, 0.39354584f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    DxfExportSetting s = ExportSettingDefaults(kFlavourTiip);
    s.shorts[7] = c.unit;
    DxfExportOptions base;
    // The scale is not part of the stored setting; it reaches the result through the base options
    // handed in.
    base.exportScale = c.scale;
    EXPECT_NEAR(ExportOptionsFrom(kFlavourTiip, s, c.unitFactor, base).outputDivisor, c.divisor,
                1e-5)
        << c.unit << " " << c.unitFactor << " " << c.scale;
  }
}

TEST_F(ExportSettingsTest, TheFormRunsAtTheFlavoursTabAndItsAnswerIsLoaded) {
  std::vector<int32_t> tabs;
  ExchangeHooks hooks;
  int32_t answer = 0;
  // Stands in for the form, which hands its choices over through the settings file and returns
  // only whether it was accepted. The answer is captured by reference, so changing it later also
  // changes what the registered hook returns.
  hooks.exportSettings = [&](int32_t tab) {
    tabs.push_back(tab);
    DxfExportSetting s = ExportSettingDefaults(kFlavourAama);
    // Differs from the default of 1, so the option shows whether the file was read again after the
    // form.
    s.shorts[5] = 2;
    store::ParFileReadWrite(store::kParWrite, "$$aama_exp.par", s.floats, 4, s.text, 1, 80,
                            s.shorts, 20);
    return answer;
  };
  ExchangeHooksSet(hooks);
  std::remove("$$aama_exp.par");
  EXPECT_EQ(ExportSettingsLoad(kSettingsForm, kFlavourAama, options_), 0);
  EXPECT_EQ(options_.pieceNaming, 2);
  // Cancelled: 1, and what was loaded before the form stays.
  answer = 1;
  // The accepted run left a file with naming 2. Unless it is removed, the load before the form
  // would already give 2. The hook writes 2 again even when it cancels, so a final 1 proves that
  // the file is not reread after a cancel.
  std::remove("$$aama_exp.par");
  EXPECT_EQ(ExportSettingsLoad(kSettingsForm, kFlavourAama, options_), 1);
  EXPECT_EQ(options_.pieceNaming, 1);
  // One call for each load, the cancelled one included, with the flavour's own value as the tab.
  EXPECT_EQ(tabs, (std::vector<int32_t>{kFlavourAama, kFlavourAama}));
}

// No hook is set here, and the load then returns 1 just as for a cancelled form. The missing file
// has still been written with its defaults by then.
TEST_F(ExportSettingsTest, WithoutTheFormTheUserIsToldItIsNotAvailable) {
  const int before = store::NotAvailableCount();
  EXPECT_EQ(ExportSettingsLoad(kSettingsForm, kFlavourTiip, options_), 1);
  EXPECT_EQ(store::NotAvailableCount(), before + 1);
  EXPECT_EQ(Bytes("$$tiip_exp.par"), DefaultBytes(false));
}

TEST_F(ExportSettingsTest, ColourLabelsTakeTwoLettersOrNM) {
  exchangetest::TextWrite("labels.ini",
                          "[Label]\nblue=in\nred=nm\npurple=ABC\ngreen=2X\naqua=\n"
                          "white=z\n[Noch]\ndist=0.05\n");
  const ExportLabels l = ExportLabelsRead("labels.ini", 1.0f);
  // Colours count from 1, so entry 0 is only a filler. Labels are put in capitals and cut to two
  // characters (ABC gives AB), one letter is enough (z gives Z), and a digit discards the whole
  // label (2X gives none). Colour 6 has no key in the file.
  const char* expected[8] = {"", "IN", "NM", "AB", "", "", "", "Z"};
  for (int c = 1; c <= 7; ++c) EXPECT_STREQ(l.labels[c], expected[c]) << c;
  for (int c = 8; c <= kLabelColourCount; ++c) EXPECT_STREQ(l.labels[c], "") << c;
  EXPECT_FLOAT_EQ(l.notchMergeDistance, 0.05f);
}

TEST_F(ExportSettingsTest, TheMergeDistanceStaysBetweenItsBoundsInEveryUnit) {
  struct Case {
    const char* dist;  // null: no key
    float unitFactor, expected;
  };
  // The distance and both bounds, 0.03 and 0.3, are multiplied by the unit factor. At factor 10,
  // 0.05 becomes 0.5 and is kept, 1 becomes 10 and is cut to 3, and -4 is raised to 0.3. Text that
  // is no number, and nan, end at the lower bound; inf ends at the upper one.
  const Case cases[] = {
      {"0.01", 1.0f, 0.03f}, {"1", 1.0f, 0.3f},   {"0.05", 1.0f, 0.05f}, {nullptr, 1.0f, 0.03f},
      {"0.05", 10.0f, 0.5f}, {"1", 10.0f, 3.0f},  {"abc", 1.0f, 0.03f},  {"nan", 1.0f, 0.03f},
      {"inf", 1.0f, 0.3f},   {"-4", 10.0f, 0.3f},
  };
  for (const Case& c : cases) {
    // The label section keeps the profile present and readable when the distance key is left out,
    // which is a different case from a missing file.
    std::string ini = "[Label]\nblue=X\n";
    if (c.dist != nullptr) ini += std::string("[Noch]\ndist=") + c.dist + "\n";
    exchangetest::TextWrite("labels.ini", ini);
    EXPECT_NEAR(ExportLabelsRead("labels.ini", c.unitFactor).notchMergeDistance, c.expected, 1e-5)
        << (c.dist ? c.dist : "(none)") << " u=" << c.unitFactor;
  }
}

TEST_F(ExportSettingsTest, AMissingProfileGivesNoLabels) {
  const ExportLabels l = ExportLabelsRead("missing.ini", 1.0f);
  for (int c = 1; c <= kLabelColourCount; ++c) EXPECT_STREQ(l.labels[c], "");
  // The same lower bound as for a profile without the distance key, so the merge distance is never
  // zero here.
  EXPECT_FLOAT_EQ(l.notchMergeDistance, 0.03f);
}

}  // namespace
}  // namespace exchange
