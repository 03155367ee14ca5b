// A new user's first job with the program installed in a folder that user
// cannot write, in both layouts: a copy of build/bin, and the tree
// `cmake --install` lays into a fresh prefix (bin/klov3 started by its path,
// no program folder named: it finds share/quelmar and its libraries from its
// own place). Every write permission is taken away, and when the tests run
// as root the program runs as the user "nobody" (a read-only folder stops no
// root). The per-user folders start empty. Scripted runs of the real program
// (shell/tests/e2e/ro-*.txt) start, draw and save; the saved patterns are
// read back with the store and pattern-file library.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/pattern_load.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/tests/picture_compare.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"
#include "shell/tests/readonly_program.h"
#include "store/files/work_file.h"

namespace readonly_install_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

struct Line {
  float x1, y1, x2, y2;
};

enum class Layout { kCopiedBin, kInstalledPrefix };

std::string LayoutName(const ::testing::TestParamInfo<Layout>& info) {
  return info.param == Layout::kCopiedBin ? "CopiedBin" : "InstalledPrefix";
}

// A text as one word of a shell command line.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

class ReadOnlyInstall : public programrun::ReadOnlyProgramTest,
                        public ::testing::WithParamInterface<Layout> {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    RootMake("ro");
    if (GetParam() == Layout::kCopiedBin) {
      fs::copy(programrun::kBin, program_, fs::copy_options::recursive);
      // Stale work and settings of a run in build/bin are no part of an
      // installed copy.
      for (const auto& e : fs::directory_iterator(program_)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("sys$data", 0) == 0 || name.rfind("$$", 0) == 0) fs::remove_all(e.path());
      }
    } else {
      const std::string log = root_ + "/install.log";
      const std::string install = Quoted(QUELMAR_CMAKE) + " --install " +
                                  Quoted(QUELMAR_BUILD_DIR) + " --prefix " + Quoted(program_) +
                                  " >" + Quoted(log) + " 2>&1";
      ASSERT_EQ(std::system(install.c_str()), 0) << std::ifstream(log).rdbuf();
      // Nothing of the build is left to lean on: no program folder beside
      // the program, no library outside the prefix but the system's.
      ASSERT_TRUE(fs::is_regular_file(program_ + "/bin/klov3"));
      ASSERT_FALSE(fs::exists(program_ + "/bin/zive-venq.tbl"));
      ASSERT_TRUE(fs::is_regular_file(program_ + "/share/quelmar/zive-venq.tbl"));
      folders_.installed = true;
    }
    ProgramLock();
  }

  // fields: "@NAME@" marks in the script and what they stand for.
  programrun::RunOutput Run(const std::string& script,
                            const std::vector<std::pair<std::string, std::string>>& fields = {}) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(text.empty()) << script;
    for (const auto& [field, value] : fields)
      for (size_t at = text.find(field); at != std::string::npos;
           at = text.find(field, at + value.size()))
        text.replace(at, field.size(), value);
    return ScriptRun(script, text, 90);
  }

  // The native folder of device 1 of the defaults, "c:\klov3".
  std::string PatternsFolder() const { return programrun::DefaultDataFolderOf(user_ + "/data"); }

  // The lines of a saved pattern, loaded with the library.
  std::vector<Line> SavedLines(const std::string& name) {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    EXPECT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    std::vector<Line> out;
    if (files::PatternFileLoad(1, PatternsFolder().c_str(), name.c_str()) != 0) {
      ADD_FAILURE() << name << " cannot be loaded";
      return out;
    }
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
          kind == store::kKindLine)
        out.push_back({sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
    }
    return out;
  }

  static bool Has(const std::vector<Line>& lines, float x1, float y1, float x2, float y2) {
    for (const Line& l : lines)
      if (std::fabs(l.x1 - x1) < 0.01f && std::fabs(l.y1 - y1) < 0.01f &&
          std::fabs(l.x2 - x2) < 0.01f && std::fabs(l.y2 - y2) < 0.01f)
        return true;
    return false;
  }

  // The boxes and dialogs of a run's log, "kind|title|text" each.
  static std::vector<std::string> Asked(const programrun::RunOutput& out) {
    std::vector<std::string> asked;
    std::istringstream in(out.log);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> f;
      size_t start = 0;
      for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        f.push_back(line.substr(start, tab - start));
      f.push_back(line.substr(start));
      if (f.size() >= 3 && (f[0] == "box" || f[0] == "dialog"))
        asked.push_back(f[0] + "|" + f[1] + "|" + f[2]);
    }
    return asked;
  }
};

TEST_P(ReadOnlyInstall, AFreshUserReachesTheDrawingWindowWithoutAQuestion) {
  const programrun::RunOutput out = Run("ro-fresh_start.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  const std::vector<std::string> asked = Asked(out);
  ASSERT_EQ(asked.size(), 1u) << out.log;
  EXPECT_EQ(asked[0], "box|Quit|End the program?");
  // The folder of the device list's patterns exists from the start.
  EXPECT_TRUE(fs::is_directory(PatternsFolder()));
}

// Saved three ways through device 1 of the save form: the file utility's
// save, Save as, and Yes on quitting; each file holds what was drawn
// before it.
TEST_P(ReadOnlyInstall, PatternsSavedThroughDeviceOneComeBackWithTheirElements) {
  const programrun::RunOutput out = Run("ro-save_three_ways.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  for (const std::string& a : Asked(out))
    EXPECT_EQ(a.find("cannot be opened"), std::string::npos) << a;
  const std::vector<Line> one = SavedLines("one");
  EXPECT_EQ(one.size(), 1u);
  EXPECT_TRUE(Has(one, 0, 0, 10, 0));
  const std::vector<Line> two = SavedLines("two");
  EXPECT_EQ(two.size(), 2u);
  EXPECT_TRUE(Has(two, 0, 0, 10, 0));
  EXPECT_TRUE(Has(two, 0, 10, 10, 10));
  const std::vector<Line> three = SavedLines("three");
  EXPECT_EQ(three.size(), 3u);
  EXPECT_TRUE(Has(three, 0, 20, 10, 20));
}

// The "File exists" box on the program's window, and its three buttons.
const platform::ui::Rect kExistsBox{160, 312, 640, 468};
const char* const kExistsYes = "238 428";
const char* const kExistsNo = "382 428";
const char* const kExistsCancel = "526 428";

// Saving over an existing file through device 1 of the save form: the
// "File exists" box shows its Yes, No and Cancel buttons (compared with
// the reviewed picture); No asks for the name again and Cancel ends the
// save with the old file as it was; the next day Yes writes over it, in
// the single file and in the two-part layout.
TEST_P(ReadOnlyInstall, APatternIsSavedOverAnExistingFile) {
  // The buttons of the box: Yes, No and Cancel side by side.
  const std::vector<std::pair<std::string, std::string>> buttons = {{"@YES@", kExistsYes},
                                                                    {"@NO@", kExistsNo},
                                                                    {"@CANCEL@", kExistsCancel},
                                                                    {"@LOGS@", user_ + "/logs"}};
  const programrun::RunOutput first = Run("ro-save_over_cancel.txt", buttons);
  ASSERT_EQ(first.exitCode, 0) << first.errors << first.log;
  const std::vector<Line> kept = SavedLines("coat");
  EXPECT_EQ(kept.size(), 1u) << "No and Cancel wrote nothing";
  EXPECT_TRUE(Has(kept, 0, 0, 10, 0));
  const picturetest::Pixels shot = picturetest::Load(user_ + "/logs/exists.png");
  ASSERT_GT(shot.width, 0) << "no screenshot of the box";
  picturetest::ExpectLikeReference(picturetest::Crop(shot, kExistsBox), "file_exists_box.png", 40);

  const programrun::RunOutput second = Run("ro-save_over_yes.txt", buttons);
  ASSERT_EQ(second.exitCode, 0) << second.errors << second.log;
  const std::vector<Line> over = SavedLines("coat");
  EXPECT_EQ(over.size(), 1u);
  EXPECT_TRUE(Has(over, 0, 20, 10, 20)) << "Yes wrote the new drawing over the file";
  // The two-part save asks the same, and Yes writes the pair over.
  files::CurrentFileForm() = files::kFormTwoPart;
  const std::vector<Line> pair = SavedLines("coat");
  files::CurrentFileForm() = files::kFormSingle;
  EXPECT_EQ(pair.size(), 2u);
  EXPECT_TRUE(Has(pair, 0, 30, 10, 30)) << "Yes wrote the pair over";
  for (const programrun::RunOutput* out : {&first, &second})
    for (const std::string& a : Asked(*out))
      EXPECT_EQ(a.find("could not be written"), std::string::npos) << a;
  // No temporary file of the saves is left beside the pattern.
  for (const auto& e : fs::directory_iterator(PatternsFolder()))
    EXPECT_NE(e.path().filename().string().rfind("$$sv-", 0), 0u) << e.path();
}

// Opening a pattern over a drawing with unsaved changes: the prompt line
// says that the drawing is kept and how it comes back (compared with the
// reviewed picture of the line), the view shows the opened pattern's one
// line, and "Load work pattern" -2 brings the two lines back.
TEST_P(ReadOnlyInstall, OpeningOverUnsavedWorkSaysWhereItIsKept) {
  const programrun::RunOutput out = Run("ro-open_unsaved.txt", {{"@LOGS@", user_ + "/logs"}});
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  const picturetest::Pixels opened = picturetest::Load(user_ + "/logs/opened.png");
  const picturetest::Pixels back = picturetest::Load(user_ + "/logs/back.png");
  ASSERT_GT(opened.width, 0);
  ASSERT_GT(back.width, 0);
  const platform::ui::Rect promptLine{24, 726, 776, 742};
  picturetest::ExpectLikeReference(picturetest::Crop(opened, promptLine),
                                   "replaced_kept_prompt.png", 20);
  // The lines at y 0 and 10 are drawn on the rows 624 and 564.
  const auto lineDrawn = [](const picturetest::Pixels& p, int row) {
    return picturetest::Drawn(picturetest::Crop(p, {30, row - 2, 110, row + 3})) > 40;
  };
  EXPECT_TRUE(lineDrawn(opened, 624));
  EXPECT_FALSE(lineDrawn(opened, 564)) << "the unsaved line went with the drawing";
  EXPECT_TRUE(lineDrawn(back, 624));
  EXPECT_TRUE(lineDrawn(back, 564)) << "the kept drawing came back";
}

// End in the save form's name field and a click beside the form keep the
// form: the name typed afterwards is saved.
TEST_P(ReadOnlyInstall, EndAndAClickBesideTheSaveFormKeepIt) {
  const programrun::RunOutput out = Run("ro-save_name_keys.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  const std::vector<Line> coat = SavedLines("coat");
  EXPECT_EQ(coat.size(), 1u);
  EXPECT_TRUE(Has(coat, 0, 0, 10, 0));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReadOnlyInstall,
                         ::testing::Values(Layout::kCopiedBin, Layout::kInstalledPrefix),
                         LayoutName);

}  // namespace
}  // namespace readonly_install_e2e_cases
