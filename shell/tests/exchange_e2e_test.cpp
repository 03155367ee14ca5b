// The AAMA import and the import settings from the window, end to end: the
// scripts of exchange/tests/e2e run the real program on a graded garment
// written with ezdxf (exchange/tests/data/aama_write.py); what the runs
// leave is read back with the store library, the settings files byte for
// byte and the run log for the boxes shown.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/tests/pattern_make.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace shell {
namespace exchange_e2e_cases {
namespace {

namespace fs = std::filesystem;

// Three steps up from the test data folder, then down again: /a/shell/tests/data would lead to
// /a/exchange/tests.
const fs::path kExchangeTests =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "exchange/tests";

// A copy of what the checks need from one stored element, since the buffers it is read from are
// not kept after the visit.
struct Left {
  int16_t kind = 0;
  int16_t size = 0;
  // The first eight floats of the record; for a line the first four are x and y of one end, then
  // of the other.
  std::vector<float> rec;
};

// Every test runs the real program as a separate process and judges it by what it leaves: SetUp
// writes the garment, Run plays a script on it and returns the elements of the work file, and
// SettingsFile reads the settings. All of it lives in the folders of the test's own run.
class ExchangeEndToEnd : public programrun::ProgramRunTest {
 protected:
  ExchangeEndToEnd() : ProgramRunTest("xch") {}

  void SetUp() override {
    ProgramRunTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here
    // before going on.
    if (IsSkipped()) return;
    dxf_ = folders_.home + "/garment.dxf";
    const std::string command = "/usr/bin/python3 " +
                                (kExchangeTests / "data/aama_write.py").string() + " graded '" +
                                dxf_ + "' '" + folders_.home + "/garment.txt'";
    // 77 << 8 is the wait status of a process that exited with 77. A missing interpreter thus
    // takes the same path as the script reporting 77, and both end in a skip below.
    const int raw = access("/usr/bin/python3", X_OK) == 0 ? std::system(command.c_str()) : 77 << 8;
    // A process ended by a signal has no exit code; -1 makes that a failure instead of a skip.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(status, 0);
  }

  // Runs the script with the garment's path put in, then reads what the run
  // left in the work file.
  std::vector<Left> Run(const char* name, const std::vector<std::string>& args = {},
                        programrun::RunOutput* output = nullptr,
                        const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    std::string text = programrun::ScriptTextRead(kExchangeTests / "e2e" / name);
    // Searching from the start again ends only because the path put in does not contain the mark
    // itself.
    for (size_t at = text.find("@DXF@"); at != std::string::npos; at = text.find("@DXF@"))
      text.replace(at, 5, dxf_);
    // Screenshots are sent to the test's home folder. The search goes on behind the "shot " just
    // handled, which is still in the text and would otherwise be found forever.
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    const std::string path = folders_.home + "/" + name;
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(path) << text;
    programrun::RunFolders f{folders_.home, folders_.runtime, programrun::DataHomeOf(folders_.home),
                             programrun::ConfigHomeOf(folders_.home), folders_.home};
    f.environment = environment;
    const programrun::RunOutput out =
        programrun::ProgramWait(programrun::ProgramStartIn(f, path, args), 90);
    // An ASSERT cannot be used in a function that returns a value, so a bad exit is recorded and
    // the work file is still read.
    EXPECT_EQ(out.exitCode, 0) << name << "\n" << out.errors << "\n" << out.log;
    if (output != nullptr) *output = out;
    std::vector<Left> left;
    // An absent work file gives an empty list, just as one without elements does.
    if (!programrun::WorkFileLeftOpen(folders_.home)) return left;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      left.push_back({kind, sc.attrs[store::kAttrSize], std::vector<float>(sc.rec, sc.rec + 8)});
    });
    programrun::WorkFileLeftClose(folders_.home);
    return left;
  }

  // Both limits are included. Sizes 1 to 3 are the imported pieces, 101 to 103 the reference
  // polylines of the first pass.
  static int Count(const std::vector<Left>& left, int16_t low, int16_t high) {
    return static_cast<int>(std::count_if(
        left.begin(), left.end(), [&](const Left& e) { return e.size >= low && e.size <= high; }));
  }

  // A missing file reads as empty, so callers check the length before they look at an offset.
  std::vector<uint8_t> SettingsFile(const char* name) const {
    std::ifstream in(programrun::SettingsFolderOf(folders_.home) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // Run puts this path into the scripts, so a test that wants another garment changes it before
  // calling Run.
  std::string dxf_;
};

TEST_F(ExchangeEndToEnd, AnImportIsPlacedAtTheClickedPoint) {
  const std::vector<Left> left = Run("aama-import_placed.txt");
  // The line drawn first starts where the placement was clicked.
  const auto line = std::find_if(left.begin(), left.end(), [](const Left& e) {
    // The script's own line is known by being exactly level, more than 5 long and not of a
    // reference size. Pieces may have such lines too, so the check relies on the first match being
    // the one drawn before the import.
    return e.kind == store::kKindLine && e.size <= 100 && e.rec[3] == e.rec[1] &&
           std::fabs(e.rec[2] - e.rec[0]) > 5;
  });
  ASSERT_NE(line, left.end());
  const float x = line->rec[0], y = line->rec[1];
  float minX = 1e9f, minY = 1e9f;
  int pieces = 0;
  for (const Left& e : left) {
    // Reference polylines are left out, and so are kinds whose first four floats need not be two
    // end points.
    if (e.size < 1 || e.size > 3 || (e.kind != store::kKindLine && e.kind != store::kKindCurve))
      continue;
    ++pieces;
    minX = std::min({minX, e.rec[0], e.rec[2]});
    minY = std::min({minY, e.rec[1], e.rec[3]});
  }
  // Also guards the minimums, which would still be at 1e9 if no piece had been found.
  EXPECT_GT(pieces, 30);
  EXPECT_NEAR(minX, x, 0.02f) << "the first piece's corner at the clicked point";
  EXPECT_NEAR(minY, y, 0.02f);
  EXPECT_GT(Count(left, 101, 103), 0) << "reference polylines of the first pass";
}

// A jacket of 36 pieces in 5 sizes from ezdxf's own R2013 writer (the cut
// lines LWPOLYLINEs, handles and subclass groups, the sections of later
// releases) comes in from the window, and the box counts its pieces.
TEST_F(ExchangeEndToEnd, AnR2013JacketComesInWithItsPiecesCounted) {
  // SetUp has already skipped the test where python3 or ezdxf is absent, so here any exit code but
  // 0 is a failure.
  dxf_ = folders_.home + "/jacket2013.dxf";
  const std::string command = "/usr/bin/python3 " +
                              (kExchangeTests / "data/aama_write.py").string() + " jacket2013 '" +
                              dxf_ + "' '" + folders_.home + "/jacket2013.txt'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  programrun::RunOutput out;
  const std::vector<Left> left = Run("aama-import_placed.txt", {}, &out);
  // Each piece counts once in every size: 36 times 5 is 180.
  EXPECT_NE(out.log.find("Pieces imported: 180."), std::string::npos) << out.log;
  // More than 720 elements, so over four for each piece on average; stopping at size 100 keeps
  // reference polylines from making up the number.
  EXPECT_GT(Count(left, 1, 100), 180 * 4) << "the outlines of every piece in every size";
}

TEST_F(ExchangeEndToEnd, TheInformationPanelsSecondButtonStoresNothing) {
  programrun::RunOutput out;
  const std::vector<Left> left = Run("aama-info_cancel.txt", {}, &out);
  EXPECT_TRUE(left.empty());
  EXPECT_EQ(out.log.find("AAMA IMPORT"), std::string::npos) << "no message";
}

TEST_F(ExchangeEndToEnd, TheSecondPassAloneLeavesNoReferencePolylines) {
  const std::vector<Left> left = Run("aama-pieces_only.txt");
  EXPECT_GT(Count(left, 1, 3), 30);
  EXPECT_EQ(Count(left, 101, 199), 0);
  const std::vector<uint8_t> record = SettingsFile("$$am_imp.par");
  // The length is asserted first because the short is read directly from the bytes.
  ASSERT_EQ(record.size(), 140u);
  EXPECT_EQ(store::LeShortGet(record.data()), 2) << "passes: the second only";
}

TEST_F(ExchangeEndToEnd, DeleteImportedTakesSizes101To199Only) {
  const std::string home = folders_.home;
  ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
  // The two sizes just outside 101 to 199, where a limit wrong by one would delete a line that
  // must stay.
  for (const int16_t size : {100, 200}) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    sc.rec[0] = 0;
    // Size 100 lies at y = 10 and size 200 at y = 20, so the two lines do not cover each other.
    sc.rec[1] = static_cast<float>(size) / 10;
    sc.rec[2] = 10;
    sc.rec[3] = static_cast<float>(size) / 10;
    sc.aux[0] = 0;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  }
  store::DrawAttrsCurrent().size = 1;
  patterntest::InProcessPatternSave(home, "sizes", previous_);
  const std::vector<Left> left = Run("aama-delete_imported.txt", {home + "/patterns/sizes.pan"});
  EXPECT_EQ(Count(left, 101, 199), 0);
  EXPECT_EQ(Count(left, 100, 100), 1);
  EXPECT_EQ(Count(left, 200, 200), 1);
  // The saved pattern holds no pieces of these sizes, so these come from the script's own import.
  EXPECT_GT(Count(left, 1, 3), 30) << "the pieces stay";
}

TEST_F(ExchangeEndToEnd, ADrillSizeOf0005BringsTheFormBack) {
  programrun::RunOutput out;
  Run("aama-drill_refused.txt", {}, &out);
  EXPECT_NE(out.log.find("The drill mark size must be 0.01 or more."), std::string::npos)
      << out.log;
  const std::vector<uint8_t> record = SettingsFile("$$am_imp.par");
  ASSERT_EQ(record.size(), 140u);
  // An exact comparison is right here, since 2.0 has no rounding as a float.
  EXPECT_EQ(store::LeFloatGet(record.data() + 18), 2.0f)
      << "the size given on the form shown again";
}

TEST_F(ExchangeEndToEnd, TheTiipAndConverterSettingsRunFromTheWindow) {
  // The screen size reaches the program through its environment, so the run does not depend on the
  // machine's own screen.
  Run("settings_tiip_converter.txt", {}, nullptr, {{"QUELMAR_SCREEN_SIZE", "1280x1024"}});
  EXPECT_EQ(SettingsFile("$$ti_imp.par").size(), 140u);
  EXPECT_EQ(SettingsFile("$$sc_imp.par").size(), 140u);
}

// The settings files of the export as a missing file's defaults: four
// floats, the prefix and comment key in an 80-byte record, twenty shorts.
std::vector<uint8_t> ExportSettingDefaults(bool aama) {
  // 16 bytes of floats, 80 of text and 40 of shorts make 136. The prefix starts the text at 16,
  // the comment key lies 60 bytes into it at 76, and the shorts begin at 96.
  std::vector<uint8_t> b(136, 0);
  const float floats[4] = {0.5f, 0.1f, 0.01f, 0.0f};
  for (int k = 0; k < 4; ++k) store::LeFloatPut(b.data() + 4 * k, floats[k]);
  std::copy_n("parts_", 6, b.begin() + 16);
  std::copy_n("COMMENT", 7, b.begin() + 76);
  // The two lists differ only at indexes 9 to 12.
  const int16_t tiip[20] = {1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 0, 1, 1, 1, 1, 2, 0, 0, 0, 0};
  const int16_t aamaShorts[20] = {1, 1, 1, 1, 1, 1, 3, 1, 1, 2, 1, 0, 0, 1, 1, 2, 0, 0, 0, 0};
  // Only the low byte is written. The high byte stays 0 from the fill, which is enough while the
  // values are small and not negative.
  for (int k = 0; k < 20; ++k) b[96 + 2 * k] = static_cast<uint8_t>(aama ? aamaShorts[k] : tiip[k]);
  return b;
}

TEST_F(ExchangeEndToEnd, TheExportSettingsWriteTheirDefaultsBeforeTheFormOpens) {
  programrun::RunOutput out;
  Run("export-settings_defaults.txt", {}, &out);
  EXPECT_EQ(out.log.find("not available"), std::string::npos) << out.log;
  const std::string work = programrun::WorkFolderOf(folders_.home);
  // One run must leave both files. A missing one reads as empty and fails the comparison under its
  // own name.
  for (const bool aama : {false, true}) {
    std::ifstream in(work + (aama ? "/$$aama_exp.par" : "/$$tiip_exp.par"), std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}),
              ExportSettingDefaults(aama))
        << (aama ? "AAMA" : "TIIP");
  }
}

}  // namespace
}  // namespace exchange_e2e_cases
}  // namespace shell
