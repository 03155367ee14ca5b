// The import parameters: the 140-byte record field by field, the defaults
// and the fallback file, the folder kept in the record, what applying sets,
// and the exchange command's small services (items that do nothing, the
// progress text, the file dialog's folder).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/import_params.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/ui/script.h"
#include "store/files/par_file.h"

namespace exchange {
namespace {

class ImportParamsTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    variant_ = kVariantAama;
  }
  // The variant the commands run as.
  int16_t variant_ = kVariantAama;
  static std::vector<uint8_t> FileOf(const char* name) {
    char path[store::kPathMax] = {};
    store::SettingsPathBuild(name, ".par", path);
    return FileBytes(path);
  }
};

TEST_F(ImportParamsTest, TheRecordKeepsItsByteLayout) {
  DxfImportParams p;
  p.passes = 2;
  p.tolerance = 0.25f;
  p.drillSize = 0.5f;
  std::memcpy(p.folder, "c:\\cut", 7);
  p.mirrorOption = 1;
  p.pieceTextHeight = 2.0f;
  p.fileTextFactor = 3.0f;
  std::memcpy(p.converter3, "out.dxf", 8);
  std::memcpy(p.converter1, "conv.exe", 9);
  uint8_t bytes[kImportParamsBytes] = {};
  DxfImportParamsEncode(p, bytes);
  const struct {
    int at;
    std::vector<uint8_t> bytes;
  } fields[] = {
      {0, {2, 0}},                               // passes
      {2, {2, 0}},                               // notch length mode
      {6, {0x00, 0x00, 0x80, 0x3E}},             // tolerance 0.25
      {18, {0x00, 0x00, 0x00, 0x3F}},            // drill mark size 0.5
      {22, {'c', ':', '\\', 'c', 'u', 't', 0}},  // folder
      {52, {1, 0}},                              // mirror option
      {70, {0x00, 0x00, 0x00, 0x40}},            // piece text height 2
      {76, {0x00, 0x00, 0x40, 0x40}},            // height factor 3
      {80, {'o', 'u', 't'}},                     // converter text 3
      {110, {'c', 'o', 'n', 'v'}},               // converter text 1
  };
  for (const auto& f : fields)
    EXPECT_EQ(std::vector<uint8_t>(bytes + f.at, bytes + f.at + f.bytes.size()), f.bytes) << f.at;
  const DxfImportParams back = DxfImportParamsDecode(bytes);
  EXPECT_EQ(back.passes, 2);
  EXPECT_EQ(back.fileTextFactor, 3.0f);
  EXPECT_STREQ(back.converter1, "conv.exe");
}

TEST_F(ImportParamsTest, DefaultsFallbackAndApply) {
  // Neither file: the defaults, applied and written to the variant's file.
  ASSERT_EQ(DxfImportParamScreen(variant_, kParamsApply, nullptr), 0);
  EXPECT_EQ(FileOf("$$am_imp").size(), static_cast<size_t>(kImportParamsBytes));
  const DxfImportParams& o = Exchange().options;
  EXPECT_EQ(o.passes, 1);
  EXPECT_EQ(o.notchLengthMode, 2);
  EXPECT_FLOAT_EQ(o.notchLength, 1.0f);
  EXPECT_FLOAT_EQ(o.tolerance, 0.005f);
  EXPECT_FLOAT_EQ(o.segmentMax, 5.0f);
  EXPECT_FLOAT_EQ(o.drillSize, 1.0f);
  char folder[kDxfShortText + 1] = {};
  DxfImportParamScreen(variant_, kParamsFolderGet, folder);
  EXPECT_STREQ(folder, "a:\\");

  // The TIIP variant falls back on "$$import.par".
  DxfImportParams fallback;
  fallback.passes = 2;
  fallback.drillSize = 0.75f;
  uint8_t bytes[kImportParamsBytes] = {};
  DxfImportParamsEncode(fallback, bytes);
  char path[store::kPathMax] = {};
  store::SettingsPathBuild("$$import", ".par", path);
  ASSERT_EQ(store::ParFileReadWrite(2, path, nullptr, 0, bytes, 1, kImportParamsBytes, nullptr, 0),
            0);
  variant_ = kVariantTiip;
  ASSERT_EQ(DxfImportParamScreen(variant_, kParamsApply, nullptr), 0);
  EXPECT_EQ(Exchange().options.passes, 2);
  EXPECT_FLOAT_EQ(Exchange().options.drillSize, 0.75f);
  EXPECT_EQ(FileOf("$$ti_imp").size(), static_cast<size_t>(kImportParamsBytes));
}

TEST_F(ImportParamsTest, TheFolderIsKeptWithinItsField) {
  struct Case {
    std::string stored;
    const char* got;
  } cases[] = {
      {"c:\\patterns   ", "c:\\patterns"},  // blanks after the folder are not part of it
      {std::string(29, 'f'), "fffffffffffffffffffffffffffff"},
      {std::string(30, 'f'), ""},  // a folder of 30 characters leaves none
  };
  for (const Case& c : cases) {
    std::string text = c.stored;
    ASSERT_EQ(DxfImportParamScreen(variant_, kParamsFolderStore, text.data()), 0);
    char folder[kDxfShortText + 1] = {};
    DxfImportParamScreen(variant_, kParamsFolderGet, folder);
    EXPECT_STREQ(folder, c.got) << c.stored;
  }
}

TEST_F(ImportParamsTest, TheCommandsSmallServices) {
  // Items of no command end it and do nothing.
  for (int16_t item : {25, 27, 52, 5, 70}) EXPECT_EQ(ExchangeMenuRun(item, nullptr), 1);
  EXPECT_TRUE(platform::ui::ScriptLogTake().empty());
  EXPECT_EQ(DxfProgressText("Pieces", 3, 12, "made"), "Pieces  3 / 12  made");
  EXPECT_EQ(DxfProgressText("Reading block", 7, -999, "of the file"),
            "Reading block  7  of the file");
  // The dialog: cancelled, then a file whose folder the variant keeps.
  std::filesystem::create_directories("cut/aama");
  exchangetest::TextWrite("cut/aama/coat.aam", "");
  const std::string chosen = (std::filesystem::current_path() / "cut/aama/coat.aam").string();
  platform::ui::ScriptAppend("dialog cancel\ndialog " + chosen);
  std::string path;
  EXPECT_EQ(DxfFileDialog(variant_, &path), 1);
  EXPECT_EQ(DxfFileDialog(variant_, &path), 0);
  EXPECT_EQ(path, chosen);
  char folder[kDxfShortText + 1] = {};
  DxfImportParamScreen(variant_, kParamsFolderGet, folder);
  EXPECT_NE(std::string(folder), "a:\\") << "the chosen folder is remembered";
  EXPECT_LT(std::strlen(folder), static_cast<size_t>(kDxfShortText));
}

}  // namespace
}  // namespace exchange
