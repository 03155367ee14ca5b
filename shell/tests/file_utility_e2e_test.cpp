// The file utility from the window, end to end: a folder of patterns made
// here with the store and pattern-file library; scripted runs of the real
// program (files/tests/e2e/*.txt) on a screen wide enough for the list forms
// pick, open and save them through the device form, the lists and the
// preview grid; what they leave is checked in the file system and through
// the store library.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/tests/pattern_file_fixture.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "files/tests/e2e";

class FileUtilityEndToEnd : public filestest::PatternFileTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    home_ = Path("home");
    fs::create_directories(home_);
    programrun::ProgramFolderFill(home_);
    fs::create_directories(Path("runtime"));
    ::chmod(Path("runtime").c_str(), 0700);
    fs::create_directories(Path("patterns"));
  }

  // Saves a pattern of `lines` lines into the patterns folder.
  void PatternMake(const std::string& name, int lines) {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    for (int i = 0; i < lines; ++i)
      Store(store::kKindLine, {static_cast<float>(10 * i), 0, static_cast<float>(10 * i + 5), 40},
            {});
    store::DrawAttrsCurrent().size = 3;
    ASSERT_EQ(files::PatternFileSave(Path("patterns").c_str(), name.c_str()), 0);
    files::PatternInfoAccess(files::kInfoWrite, Path("patterns").c_str(), name.c_str(), nullptr);
  }

  // Saves a pattern of one line whose information names the customer.
  void PatternMakeFor(const std::string& name, const std::string& customer) {
    PatternMake(name, 1);
    files::PatternInfoRecord info;
    int16_t weekday = 0;
    files::DateTodayGet(&info.year, &info.month, &info.day, &weekday);
    std::memcpy(info.text1, customer.data(), std::min(customer.size(), sizeof info.text1));
    ASSERT_EQ(
        files::PatternInfoAccess(files::kInfoWrite, Path("patterns").c_str(), name.c_str(), &info),
        0);
  }

  // The texts of a history list the last run left ("fsrc-" group, field),
  // newest first; empty when the run left none.
  std::vector<std::string> HistoryTexts(const std::string& digits, size_t width) {
    std::vector<std::string> texts;
    for (const fs::directory_entry& d : fs::recursive_directory_iterator(home_)) {
      if (d.path().filename() != "fsrc-" + digits + ".src") continue;
      const std::vector<uint8_t> bytes = FileBytes(d.path().string());
      if (bytes.size() < 4) break;
      const int count = bytes[0] | bytes[1] << 8;
      for (int n = 1; n <= count && (n + 1) * width <= bytes.size(); ++n) {
        const char* at = reinterpret_cast<const char*>(bytes.data() + n * width);
        texts.emplace_back(at, strnlen(at, width));
      }
      break;
    }
    return texts;
  }

  std::string Script(const std::string& name) {
    std::ifstream in(kScripts / name);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::pair<std::string, std::string>> fields{
        {"PATTERNS", Path("patterns")}, {"HOME", home_}, {"TARGET", Path("target")}};
    for (const auto& [field, value] : fields) {
      const std::string key = "@" + field + "@";
      for (size_t at = text.find(key); at != std::string::npos;
           at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    }
    const std::string path = home_ + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  programrun::RunOutput Run(const std::string& script) {
    programrun::RunFolders f{home_, Path("runtime"), programrun::DataHomeOf(home_),
                             programrun::ConfigHomeOf(home_), home_};
    // The list forms are about 1,030 pixels wide.
    f.environment = {{"QUELMAR_SCREEN_SIZE", "1280x1024"}};
    // Each run starts without the work files of the one before, so that what
    // a run leaves is its own.
    std::error_code ignored;
    fs::remove_all(programrun::WorkFolderOf(home_), ignored);
    return programrun::ProgramWait(programrun::ProgramStartIn(f, Script(script), {}), 60);
  }

  // Elements of the work file the last run left.
  int ProgramWorkLines() {
    const std::string work = programrun::WorkFolderOf(home_);
    store::WorkFilesReset();
    if (store::WorkFileOpenClose(1, store::kWorkFileOpen, work.c_str(), store::kSystemWorkStem) !=
        0)
      return -1;
    int lines = 0;
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
          kind == store::kKindLine)
        ++lines;
    }
    store::WorkFileOpenClose(1, store::kWorkFileClose, work.c_str(), store::kSystemWorkStem);
    return lines;
  }

  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
  }

  std::string home_;
};

// Three patterns of one, two and three lines; the second is picked from the
// preview grid, by its name or from its large view, and opened.
TEST_F(FileUtilityEndToEnd, APatternPickedInThePreviewGridIsOpened) {
  PatternMake("alpha", 1);
  PatternMake("beta", 2);
  PatternMake("gamma", 3);
  for (const char* script : {"preview_pick_name.txt", "preview_pick_large.txt"}) {
    const programrun::RunOutput out = Run(script);
    ASSERT_EQ(out.exitCode, 0) << script << out.errors << out.log;
    EXPECT_NE(out.log.find("dialog\tfolder\tChoose a folder\t" + Path("patterns")),
              std::string::npos)
        << out.log;
    EXPECT_EQ(ProgramWorkLines(), 2) << script;
  }
}

// A two-part save cut after its first rename leaves a new ".pa1" beside the
// old ".pa2" and the new ".pa2" under the save's temporary name. Opened
// from the window, the load asks, and Yes brings the whole new pattern of
// three lines, with the pair under its name whole again.
TEST_F(FileUtilityEndToEnd, APairCutBetweenItsRenamesIsOfferedWholeOnOpening) {
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  Store(store::kKindLine, {0, 0, 5, 40}, {});
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(Path("patterns").c_str(), "cut"), 0);
  Store(store::kKindLine, {10, 0, 15, 40}, {});
  Store(store::kKindLine, {20, 0, 25, 40}, {});
  files::SaveRenameHookSet([](int renamed) { return renamed == 1; });
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_NE(files::PatternSavePa1(Path("patterns").c_str(), "cut"), 0);
  files::SaveRenameHookSet(nullptr);
  ASSERT_TRUE(fs::exists(Path("patterns/$$sv-cut.pa2")));

  const programrun::RunOutput out = Run("open_cut_pair.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_NE(out.log.find("box\tLoad pattern\t" + Path("patterns/cut.pa1") +
                         ": the last save was cut short.\nTake the whole pair that save left?"
                         "\tYES"),
            std::string::npos)
      << out.log;
  EXPECT_EQ(ProgramWorkLines(), 3);
  EXPECT_FALSE(fs::exists(Path("patterns/$$sv-cut.pa2")));
  EXPECT_TRUE(files::PairStampsAgree(Path("patterns").c_str(), "cut"));
}

// The first and third of three patterns are marked in the delete list: they
// go, the second stays.
TEST_F(FileUtilityEndToEnd, TwoMarkedPatternsAreDeleted) {
  PatternMake("alpha", 1);
  PatternMake("beta", 2);
  PatternMake("gamma", 3);
  const programrun::RunOutput out = Run("delete_two.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_FALSE(fs::exists(Path("patterns/alpha.pan")));
  EXPECT_TRUE(fs::exists(Path("patterns/beta.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/gamma.pan")));
}

// Twenty patterns list on two pages of 18: the first row of the second page
// is the nineteenth by name, the only one of four lines.
TEST_F(FileUtilityEndToEnd, APatternPickedByRowAfterPagingIsOpened) {
  for (int i = 0; i < 20; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "p%02d", i);
    PatternMake(name, i == 18 ? 4 : 1);
  }
  const programrun::RunOutput out = Run("open_after_paging.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_EQ(ProgramWorkLines(), 4);
}

// Two patterns copied to a folder that holds the first already: the target
// check asks, the first is skipped and keeps its bytes, the second arrives
// whole, the sources stay.
TEST_F(FileUtilityEndToEnd, ACopySkipsAFileTheTargetHolds) {
  PatternMake("alpha", 1);
  PatternMake("beta", 2);
  fs::create_directories(Path("target"));
  fs::copy_file(Path("patterns/beta.pan"), Path("target/alpha.pan"));
  const std::vector<uint8_t> held = FileBytes(Path("target/alpha.pan"));
  const programrun::RunOutput out = Run("copy_skip.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_EQ(FileBytes(Path("target/alpha.pan")), held);
  ASSERT_TRUE(fs::exists(Path("target/beta.pan")));
  EXPECT_EQ(FileBytes(Path("target/beta.pan")), FileBytes(Path("patterns/beta.pan")));
  EXPECT_TRUE(fs::exists(Path("patterns/alpha.pan")));
}

// Two patterns moved to a folder that holds the first already: the target
// check asks, the first is overwritten with the moved pattern, the second
// arrives whole, and neither is left in the source folder.
TEST_F(FileUtilityEndToEnd, AMoveOverwritesAFileTheTargetHolds) {
  PatternMake("alpha", 1);
  PatternMake("beta", 2);
  fs::create_directories(Path("target"));
  fs::copy_file(Path("patterns/beta.pan"), Path("target/alpha.pan"));
  const std::vector<uint8_t> alpha = FileBytes(Path("patterns/alpha.pan"));
  const std::vector<uint8_t> beta = FileBytes(Path("patterns/beta.pan"));
  ASSERT_NE(alpha, beta);
  const programrun::RunOutput out = Run("move_overwrite.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_EQ(FileBytes(Path("target/alpha.pan")), alpha);
  EXPECT_EQ(FileBytes(Path("target/beta.pan")), beta);
  EXPECT_FALSE(fs::exists(Path("patterns/alpha.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/beta.pan")));
}

// A line saved under a new name in the second format: the file carries
// layout 10009 in its head, and the customer typed into the information
// form is written into the file's information block.
TEST_F(FileUtilityEndToEnd, SavedInAnOlderLayoutWithTheInformationTyped) {
  const programrun::RunOutput out = Run("save_alt9_info.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  const std::vector<uint8_t> bytes = FileBytes(Path("patterns/alt9.pan"));
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes[10] | bytes[11] << 8, 10009);
  files::PatternInfoRecord info;
  ASSERT_EQ(
      files::PatternInfoAccess(files::kInfoReadRecord, Path("patterns").c_str(), "alt9", &info), 0);
  EXPECT_EQ(std::string(info.text1, 4), "Acme");
}

// A line saved under a name from the window in each of the other formats:
// the first as it stands, the third chosen, Enter in the name field (the
// first format whatever is chosen), and the two-part save. Each run leaves
// exactly its own files, with the layout its format writes in their head.
TEST_F(FileUtilityEndToEnd, SavedUnderANameInEachFormat) {
  const struct {
    const char* script;
    std::vector<std::string> files;
    int layout;  // in the head of the first file
  } cases[] = {
      {"save_pan.txt", {"plain.pan"}, 10010},
      {"save_alt8.txt", {"alt8.pan"}, 10008},
      {"save_enter.txt", {"entered.pan"}, 10010},
      {"save_pair.txt", {"pair.pa1", "pair.pa2"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    std::error_code ignored;
    fs::remove_all(Path("patterns"), ignored);
    fs::create_directories(Path("patterns"));
    const programrun::RunOutput out = Run(c.script);
    ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
    std::vector<std::string> found;
    for (const fs::directory_entry& d : fs::directory_iterator(Path("patterns")))
      found.push_back(d.path().filename().string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.files);
    if (c.layout < 0 || found.empty()) continue;
    const std::vector<uint8_t> bytes = FileBytes(Path("patterns/" + c.files[0]));
    ASSERT_GE(bytes.size(), 12u);
    EXPECT_EQ(bytes[10] | bytes[11] << 8, c.layout);
  }
}

// The layer files of one name copied as data files: the list of ".lba"
// names (layer A stands for the name) offers "a" and "b"; with "a" marked,
// all of its layer files reach the target with their bytes, the other
// name's stay behind, and the sources are kept.
TEST_F(FileUtilityEndToEnd, TheLayerFilesOfAMarkedNameAreCopied) {
  fs::create_directories(Path("target"));
  for (const char* f : {"a.lbA", "a.lbC", "b.lbA"}) std::ofstream(Path("patterns/") + f) << f;
  const programrun::RunOutput out = Run("lba_copy.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  for (const char* f : {"a.lbA", "a.lbC"}) {
    ASSERT_TRUE(fs::exists(Path("target/") + f)) << f;
    EXPECT_EQ(FileBytes(Path("target/") + f), FileBytes(Path("patterns/") + f)) << f;
  }
  EXPECT_FALSE(fs::exists(Path("target/b.lbA")));
  EXPECT_FALSE(fs::exists(Path("target/a.lbB"))) << "a layer the name lacks is passed over";
  EXPECT_TRUE(fs::exists(Path("patterns/a.lbA")));
}

// Four patterns, two of them for the customer "Acme": the delete list is
// asked for by criteria with "Acme" typed as the customer keyword, and its
// first two rows marked. Only the two Acme patterns were listed, so only
// they go (by name alone the first two rows would be "alpha" and "beta").
TEST_F(FileUtilityEndToEnd, PatternsListedByACustomerKeyword) {
  PatternMakeFor("alpha", "Bolt");
  PatternMakeFor("beta", "Acme");
  PatternMakeFor("delta", "Zenith");
  PatternMakeFor("gamma", "Acme Ltd");
  const programrun::RunOutput out = Run("list_by_keyword.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_TRUE(fs::exists(Path("patterns/alpha.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/beta.pan")));
  EXPECT_TRUE(fs::exists(Path("patterns/delta.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/gamma.pan")));
}

// Three patterns, the first and last dated years ago: the delete list asked
// for by criteria from today's date (the today switch) lists only the new
// one; its first two rows marked delete only it.
TEST_F(FileUtilityEndToEnd, PatternsListedFromTodaysDate) {
  for (const char* name : {"a_old", "b_new", "c_old"}) PatternMake(name, 1);
  const auto old = fs::last_write_time(Path("patterns/b_new.pan")) - std::chrono::hours(24 * 800);
  fs::last_write_time(Path("patterns/a_old.pan"), old);
  fs::last_write_time(Path("patterns/c_old.pan"), old);
  const programrun::RunOutput out = Run("list_by_date.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_TRUE(fs::exists(Path("patterns/a_old.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/b_new.pan")));
  EXPECT_TRUE(fs::exists(Path("patterns/c_old.pan")));
}

// "Acme" and then "Bolt" typed as the customer keyword and kept, "Zed"
// typed over it, then "Acme" picked from the history (its second row): the
// picked text is what the list is made by (the Acme patterns go, the Bolt
// pattern stays), and the history keeps both texts, the one picked first.
TEST_F(FileUtilityEndToEnd, AKeptKeywordIsPickedFromTheHistory) {
  PatternMakeFor("alpha", "Bolt");
  PatternMakeFor("beta", "Acme");
  PatternMakeFor("gamma", "Acme");
  const programrun::RunOutput out = Run("history_keep_pick.txt");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_TRUE(fs::exists(Path("patterns/alpha.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/beta.pan")));
  EXPECT_FALSE(fs::exists(Path("patterns/gamma.pan")));
  EXPECT_EQ(HistoryTexts("12", 20), (std::vector<std::string>{"Acme", "Bolt"}));
}

}  // namespace
