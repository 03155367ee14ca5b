// The HPGL import and its settings from the window, end to end: the scripts
// of exchange/tests/e2e run the real program on plot files written here;
// what the runs leave is read back with the store library, the settings
// file byte for byte and the run log for the boxes shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace shell {
namespace hpgl_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kExchangeTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests";

struct Left {
  int16_t kind = 0;
  int16_t colour = 0;
  std::vector<float> rec;
};

class HpglEndToEnd : public programrun::ProgramRunTest {
 protected:
  HpglEndToEnd() : ProgramRunTest("hpg") {}

  // Runs the script with the plot's path put in, then reads what the run
  // left in the work file.
  std::vector<Left> Run(const char* name, const std::string& plot,
                        programrun::RunOutput* output = nullptr) {
    const std::string plotPath = folders_.home + "/plot.plt";
    std::ofstream(plotPath, std::ios::binary) << plot;
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    for (size_t at = text.find("@HPGL@"); at != std::string::npos; at = text.find("@HPGL@"))
      text.replace(at, 6, plotPath);
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/" + name;
    std::ofstream(path) << text;
    programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    const programrun::RunOutput out =
        programrun::ProgramWait(programrun::ProgramStartIn(f, path, {}), 90);
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    if (output != nullptr) *output = out;
    std::vector<Left> left;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      left.push_back({kind, sc.attrs[store::kAttrColour], std::vector<float>(sc.rec, sc.rec + 8)});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }

  std::vector<uint8_t> SettingsFile() const {
    std::ifstream in(programrun::SettingsFolderOf(folders_.home) + "/$$hpginp.par",
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(HpglEndToEnd, SettingsLeftWithCancelAreKept) {
  Run("hpgl-settings_cancel.txt", "");
  const std::vector<uint8_t> record = SettingsFile();
  ASSERT_EQ(record.size(), 76u);
  // The size list opened at 41 (two before the stored 43): one on, a page
  // of nine back (33), its third row chosen.
  uint8_t expected[76] = {};
  const uint8_t head[] = {35, 0, 3, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 7, 0, 2, 0};
  std::copy(std::begin(head), std::end(head), expected);
  const float reals[6] = {0.05f, 10.0f, 5.0f, 15.0f, 90.0f, 40.0f};
  for (int k = 0; k < 6; ++k) store::LeFloatPut(expected + 20 + 4 * k, reals[k]);
  std::copy_n("a:\\", 3, expected + 44);
  expected[74] = 2;
  EXPECT_EQ(record, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
}

TEST_F(HpglEndToEnd, APlotIsPlacedAtTheClickedPoint) {
  programrun::RunOutput out;
  const std::vector<Left> left = Run("hpgl-import_placed.txt",
                                     "IN;SP1;PU0,0;PD4000,0,4000,4000;PU;SP2;PU8000,0;CI2000;"
                                     "LT2;PU0,8000;PD4000,8000;LBAB\x03;PU0,0;",
                                     &out);
  EXPECT_NE(out.log.find("The HPGL file was imported."), std::string::npos) << out.log;
  ASSERT_EQ(left.size(), 5u);
  // The box's corner (0, 0) of the plot lies on the click, the first
  // line's start.
  const float x = left[0].rec[0], y = left[0].rec[1];
  const struct {
    int16_t kind;
    std::vector<float> rec;
  } made[] = {
      {store::kKindLine, {0, 0, 10, 0}},        {store::kKindLine, {10, 0, 10, 10}},
      {store::kKindArc, {20, 0, 5, 0, 0}},      {store::kKindLine, {0, 20, 10, 20}},
      {store::kKindText, {10, 20, 0.5f, 0.5f}},
  };
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(left[k].kind, made[k].kind) << k;
    for (size_t i = 0; i < made[k].rec.size(); ++i) {
      const bool angleOrLength = made[k].kind != store::kKindLine && i >= 2;
      const float origin = angleOrLength ? 0 : (i % 2 == 0 ? x : y);
      EXPECT_NEAR(left[k].rec[i], origin + made[k].rec[i], 1e-3) << k << " " << i;
    }
  }
}

TEST_F(HpglEndToEnd, CancelledOrAbandonedChangesNothing) {
  programrun::RunOutput out;
  const std::vector<Left> left = Run("hpgl-cancel.txt", "PU0,0;PD4000,0;", &out);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(out.log.find("imported"), std::string::npos);
}

}  // namespace
}  // namespace hpgl_e2e_cases
}  // namespace shell
