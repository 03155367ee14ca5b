// End-to-end runs of the file and information pages: each script of
// shell/tests/e2e/page5-*.txt and page6-*.txt draws by typed coordinates,
// runs the commands by their typed names (picks at 5.99 pixels a unit, the
// origin at (38,624)) and quits. What the run leaves is checked with the
// store library and in the file system: the work file, the numbered work
// patterns in the work folder, the kept pair "$$-2" and the run log.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "platform/ui/gdi.h"
#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_file_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

namespace ui = platform::ui;

// Pixels of the prompt line's text (after its prompt character) in a
// screenshot that are not the field's white.
int PromptTextPixels(const std::string& path) {
  const ui::Hgdi picture = ui::PictureLoad(path);
  if (picture == 0) return -1;
  const ui::Size size = ui::PictureSize(picture);
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(size.cx, size.cy);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  ui::PictureDraw(dc, picture, ui::Rect{0, 0, size.cx, size.cy});
  int count = 0;
  for (int y = 728; y < 742 && y < size.cy; ++y)
    for (int x = 32; x < 700 && x < size.cx; ++x)
      if (ui::PixelGet(dc, x, y) != ui::Rgb(255, 255, 255)) ++count;
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::ObjectDelete(picture);
  ui::DcDelete(dc);
  return count;
}

// Pixels that differ between two crops of one size.
int Differing(const picturetest::Pixels& a, const picturetest::Pixels& b) {
  if (a.at.size() != b.at.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.at.size(); ++i) n += a.at[i] != b.at[i] ? 1 : 0;
  return n;
}

struct Line {
  float x1, y1, x2, y2;
};

class FilePageEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    folders_.Make("p5");
    home_ = folders_.home;
    previous_ = fs::current_path();
  }
  void TearDown() override {
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!HasFailure()) folders_.Remove();
  }

  programrun::RunOutput Run(const std::string& script, const std::vector<std::string>& args = {}) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Screenshots go into the run's own folder.
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, home_ + "/");
    const std::string path = home_ + "/" + script;
    std::ofstream(path) << text;
    programrun::RunOutput out = programrun::ProgramRun(home_, folders_.runtime, path, args, 60);
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    return out;
  }

  std::string WorkFolder() const {
    return programrun::DefaultDataFolderOf(programrun::DataHomeOf(home_));
  }
  std::string RunWorkFolder() const { return programrun::WorkFolderOf(home_); }

  // The lines of the work file the run left.
  std::vector<Line> WorkLines() {
    std::vector<Line> out;
    fs::current_path(home_);
    CommandTableReset();
    int16_t status = 1;
    CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
    const std::string work = RunWorkFolder();
    if (store::WorkFileOpenClose(1, store::kWorkFileOpen, work.c_str(), "sys$data") != 0) {
      ADD_FAILURE() << "the work file cannot be opened";
      return out;
    }
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
          kind == store::kKindLine)
        out.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    }
    store::WorkFileOpenClose(1, store::kWorkFileClose, work.c_str(), "sys$data");
    return out;
  }

  static bool Has(const std::vector<Line>& lines, float x1, float y1, float x2, float y2) {
    for (const Line& l : lines)
      if (std::fabs(l.x1 - x1) < 0.01f && std::fabs(l.y1 - y1) < 0.01f &&
          std::fabs(l.x2 - x2) < 0.01f && std::fabs(l.y2 - y2) < 0.01f)
        return true;
    return false;
  }

  static int Boxes(const std::string& log, const std::string& text) {
    int n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
  }

  programrun::TestFolders folders_;
  std::string home_;
  fs::path previous_;
};

TEST_F(FilePageEndToEnd, NumberedPatternSavedClearedAndLoadedBack) {
  const programrun::RunOutput out = Run("page5-numbered_save_load.txt");
  EXPECT_TRUE(fs::exists(WorkFolder() + "/$$12.pan"));
  EXPECT_EQ(Boxes(out.log, "Close the pattern?"), 1);
  // Just saved: the drawing is not asked about again.
  EXPECT_EQ(Boxes(out.log, "The pattern has changed. Save it first?"), 0);
  const std::vector<Line> lines = WorkLines();
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Has(lines, 0, 0, 10, 0));
  EXPECT_TRUE(Has(lines, 0, 10, 10, 10));
}

TEST_F(FilePageEndToEnd, NumberedPatternDeletedAndFractionsRefused) {
  Run("page5-numbered_delete.txt");
  EXPECT_FALSE(fs::exists(WorkFolder() + "/$$12.pan"));
  // 12.5 would have named "$$12" or "$$12.5"; 40000 nothing at all.
  for (const auto& e : fs::directory_iterator(WorkFolder()))
    EXPECT_EQ(e.path().filename().string().rfind("$$1", 0), std::string::npos) << e.path();
  EXPECT_FALSE(fs::exists(WorkFolder() + "/$$40000.pan"));
}

TEST_F(FilePageEndToEnd, NewPatternKeepsTheOldPairAndAsksNothingWhenEmpty) {
  const programrun::RunOutput out = Run("page5-new_kept.txt");
  EXPECT_EQ(Boxes(out.log, "Close the pattern?"), 1);
  // Just saved: nothing to ask about.
  EXPECT_EQ(Boxes(out.log, "The pattern has changed. Save it first?"), 0);
  EXPECT_TRUE(fs::exists(RunWorkFolder() + "/$$-2.pa1") || fs::exists(RunWorkFolder() + "/$$-2"))
      << RunWorkFolder();
  EXPECT_TRUE(WorkLines().empty());

  TearDown();
  SetUp();
  const programrun::RunOutput empty = Run("page5-new_empty.txt");
  EXPECT_EQ(Boxes(empty.log, "Close the pattern?"), 0);
  EXPECT_TRUE(WorkLines().empty());
}

// Cancel (or Escape) on the save question of a new pattern keeps the
// changed drawing, as at quitting: no "$$-2" is made and the line stays.
TEST_F(FilePageEndToEnd, CancelOnTheSaveQuestionOfANewPatternKeepsTheDrawing) {
  const programrun::RunOutput out = Run("page5-new_cancel.txt");
  EXPECT_EQ(Boxes(out.log, "Close the pattern?"), 1);
  EXPECT_EQ(Boxes(out.log, "The pattern has changed. Save it first?"), 1);
  EXPECT_FALSE(fs::exists(RunWorkFolder() + "/$$-2.pa1") || fs::exists(RunWorkFolder() + "/$$-2"))
      << RunWorkFolder();
  const std::vector<Line> lines = WorkLines();
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(Has(lines, 0, 0, 10, 0));
}

TEST_F(FilePageEndToEnd, AfterAnotherPatternWasLoadedQuittingOffersNoSaveBack) {
  const std::string coat = home_ + "/patterns/coat.pan";
  fs::create_directory(home_ + "/patterns");
  const programrun::RunOutput out = Run("page5-no_saveback.txt", {coat});
  EXPECT_EQ(Boxes(out.log, "Save pattern"), 0) << out.log;
  EXPECT_FALSE(fs::exists(coat));
}

TEST_F(FilePageEndToEnd, MinusOneReopensTheLastRunsWorkFile) {
  Run("page5-first_run_line.txt");
  Run("page5-reopen_kept.txt");
  EXPECT_TRUE(Has(WorkLines(), 0, 0, 20, 0));
}

TEST_F(FilePageEndToEnd, NumberedPatternOpensAsTheReferenceInTheView) {
  Run("page5-reference.txt");
  EXPECT_TRUE(fs::exists(WorkFolder() + "/sys$sansho.pan"));
  EXPECT_TRUE(fs::exists(home_ + "/reference.png"));
  // The work pattern stays empty: the reference is only shown.
  EXPECT_TRUE(WorkLines().empty());
}

TEST_F(FilePageEndToEnd, SavedAndLoadedByDriveAndName) {
  const std::string drive = programrun::DataHomeOf(home_) + "/quelmar/drives/a";
  fs::create_directories(drive);
  Run("page5-by_name.txt");
  EXPECT_TRUE(fs::exists(drive + "/pat1.pan"));
  EXPECT_FALSE(fs::exists(drive + "/pat2.pan"));
  EXPECT_TRUE(Has(WorkLines(), 0, 0, 10, 0));
}

TEST_F(FilePageEndToEnd, InformationClickAndDumpLeaveTheWorkFileAsItWas) {
  for (const char* script : {"page6-info_click.txt", "page6-dump.txt"}) {
    SCOPED_TRACE(script);
    Run(script);
    const std::vector<Line> lines = WorkLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(Has(lines, 0, 0, 10, 0));
    if (std::string(script) == "page6-info_click.txt") {
      // The line's description is on the prompt line; after the click on
      // empty area the prompt line is as it was.
      EXPECT_GT(PromptTextPixels(home_ + "/info.png"), 100);
      EXPECT_EQ(PromptTextPixels(home_ + "/empty.png"), 0);
      // The view holds the line as drawn again: the pick colour and the
      // crosses at the line's ends are gone with the information.
      const ui::Rect view{40, 100, 700, 690};
      const picturetest::Pixels drawn =
          picturetest::Crop(picturetest::Load(home_ + "/drawn.png"), view);
      ASSERT_GT(picturetest::Drawn(drawn), 0);
      EXPECT_GT(Differing(picturetest::Crop(picturetest::Load(home_ + "/info.png"), view), drawn),
                0)
          << "the line marked";
      EXPECT_EQ(Differing(picturetest::Crop(picturetest::Load(home_ + "/empty.png"), view), drawn),
                0);
    }
  }
}

TEST_F(FilePageEndToEnd, CommandsNotBuiltYetEndAsWhenCancelled) {
  const programrun::RunOutput out = Run("page5-not_yet.txt");
  // No box but the plot output's notice and the question at quitting.
  EXPECT_EQ(Boxes("\n" + out.log, "\nbox\t"), 2) << out.log;
  EXPECT_NE(out.log.find("box\tPlot output\tNo plot buffer file exists yet."), std::string::npos)
      << out.log;
  EXPECT_TRUE(WorkLines().empty());
}

TEST_F(FilePageEndToEnd, APartsListWithoutAreasAsksAndWritesNothingWhenDeclined) {
  const programrun::RunOutput out = Run("page6-parts_list_declined.txt");
  EXPECT_NE(out.log.find("box\tParts list\tThere are no areas. Make them now?\tNO"),
            std::string::npos)
      << out.log;
  EXPECT_FALSE(fs::exists(home_ + "/PLIST2XL.PRM"));
  EXPECT_FALSE(fs::exists(programrun::WorkFolderOf(home_) + "/PLIST2XL.PRM"));
}

TEST_F(FilePageEndToEnd, TheCommandManualIsOpenedFromTheProgramFolder) {
  std::ofstream(home_ + "/qrm_cm.pdf") << "%PDF-1.4\n";
  const programrun::RunOutput out = Run("page6-manual.txt");
  EXPECT_NE(out.log.find("shell\t" + home_ + "/qrm_cm.pdf"), std::string::npos) << out.log;
}

}  // namespace
}  // namespace page_file_e2e_cases
}  // namespace shell
