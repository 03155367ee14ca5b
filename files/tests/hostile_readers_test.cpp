// Seeded random damage to the files the file layer reads besides patterns:
// the search settings, the typed-text history lists, interface files and
// measurement tables. Each reader runs for a few seconds on damaged copies
// of a good file and must stay within its bounds (the sanitizers watch the
// memory; the tests check what comes back). QUELMAR_MUTATION_SEED replays a
// run whose seed a failure printed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "files/interface_file.h"
#include "files/measure_table.h"
#include "files/search_settings.h"
#include "files/size_settings.h"
#include "files/tests/device_folder_support.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/tests/seeded_mutation.h"
#include "platform/ui/script.h"

namespace {

using mutationtest::Bytes;

// Seconds given to each call of Run, not to each test: the settings and history test calls it
// twice and so takes about 3 seconds.
constexpr double kSeconds = 1.5;

// A history list another program holds is not waited for here.
constexpr int kNoLockWait = 0;

class HostileReaders : public filestest::PatternFileTest {
 protected:
  // The settings, interface file and size table live in the file layer and outlast a test, so they
  // are reset here before use and again in TearDown.
  void SetUp() override {
    PatternFileTest::SetUp();
    std::filesystem::create_directories(Path("data"));
    filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
    files::SearchSettingsReset();
    files::InterfaceFileReset();
    seed_ = mutationtest::Seed();
  }
  void TearDown() override {
    files::InterfaceFileReset();
    files::SearchSettingsReset();
    platform::ui::ScriptReset();
    PatternFileTest::TearDown();
  }
  // Answers for the boxes a damaged file may bring; what is left goes.
  static void Answers() {
    // Answers left from the round before are dropped first; otherwise up to 20 more would pile up
    // with each damaged copy.
    platform::ui::ScriptReset();
    std::string many;
    for (int i = 0; i < 20; ++i) many += "box OK\n";
    platform::ui::ScriptAppend(many);
  }
  // Hands each damaged copy of the good bytes to the round, with fresh box answers queued. The
  // seed is in the trace, so a failed check inside a round prints it. The ASSERT leaves only this
  // function, so the caller's code after Run is still reached.
  template <class Round>
  void Run(const Bytes& good, Round round) {
    SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed_));
    ASSERT_FALSE(good.empty());
    const int rounds = mutationtest::ForSeconds(
        kSeconds, seed_, good,
        [&](const Bytes& b) {
          Answers();
          round(b);
        },
        [this] { return HasFailure(); });
    // Without this, a loop that never ran a round would pass with nothing tested.
    EXPECT_GT(rounds, 0);
  }
  uint64_t seed_ = 0;
};

TEST_F(HostileReaders, SearchSettingsAndHistoryListsStayInBounds) {
  files::SearchItemNamesRun(1);
  // A reference to the shared settings: SearchSettingsWrite takes no argument and writes what is
  // set through it.
  files::SearchSettings& s = files::SearchSettingsCurrent();
  s.listMode = 3;
  std::strcpy(s.keywords[3], "wool,silk");
  std::strcpy(s.namePattern, "coat*");
  ASSERT_EQ(files::SearchSettingsWrite(), 0);
  Run(mutationtest::FileRead(Path("$$fsrc.par")), [this](const Bytes& b) {
    mutationtest::FileWrite(Path("$$fsrc.par"), b);
    // Emptied before the read, so that values from the round before can't pass for ones read from
    // this copy.
    files::SearchSettingsCurrent() = files::SearchSettings{};
    files::SearchItemNamesRun(1);
    const files::SearchSettings& read = files::SearchSettingsCurrent();
    EXPECT_LE(strnlen(read.namePattern, sizeof read.namePattern), sizeof read.namePattern);
  });

  for (const char* t : {"wool", "silk", "cotton blend", "linen"}) {
    char text[40] = {};
    std::strcpy(text, t);
    ASSERT_EQ(files::SearchHistoryPick(2, 1, 4, text, kNoLockWait), 0);
  }
  const std::string list = Path("data") + "/fsrc-14.src";
  // The longest text the list 1, 4 may give back; the same two numbers appear in the file name
  // above and in each call on the list.
  const int width = files::HistoryWidth(1, 4);
  Run(mutationtest::FileRead(list), [&](const Bytes& b) {
    mutationtest::FileWrite(list, b);
    std::vector<std::string> texts;
    files::SearchHistoryTexts(1, 4, &texts, kNoLockWait);
    EXPECT_LE(texts.size(), static_cast<size_t>(files::kHistoryMax));
    for (const std::string& t : texts) EXPECT_LE(t.size(), static_cast<size_t>(width));
    // Adds an entry on top of the damaged list, so that the path that changes a list is run as
    // well as the one that reads it. The next round overwrites the file.
    char text[40] = "again";
    files::SearchHistoryPick(2, 1, 4, text, kNoLockWait);
  });
}

TEST_F(HostileReaders, InterfaceFilesStayInBounds) {
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  // The table is shared with later tests in the same process, so it is copied here and put back
  // after Run.
  const files::SizeCodeTable kept = t;
  t = files::SizeCodeTable{};
  t.first = 1;
  t.last = 20;
  t.groupWidth = 5;
  for (int size = 1; size <= 20; ++size) {
    const std::string name = "S" + std::to_string(size);
    // Names are padded with blanks and copied without a terminator: size 7 goes to index 6 as "S7"
    // and four blanks.
    std::memset(t.names[size - 1], ' ', 6);
    std::memcpy(t.names[size - 1], name.data(), name.size());
  }
  const std::string good =
      "[CHECK on\n[COM a\n[SIZE S7\n[ASIZE S7\n[ESIZE S8\n[TSIZE S3\n[COM lin\n"
      "[VALS\n(waist) 70.5\n(hip),92\n(none) 1\n[END\n[COM b  12.5,3\n";
  const std::string path = Path("t.itf");
  Run(Bytes(good.begin(), good.end()), [&](const Bytes& b) {
    mutationtest::FileWrite(path, b);
    files::InterfaceFileReset();
    // Refusing a damaged file is a good outcome; the return ends this round only.
    if (files::InterfaceFileOpenClose(0, path.c_str()) != 0) return;
    // Capped, so that a damaged file which never reports its end can't hold up the round.
    for (int i = 0; i < 60; ++i) {
      char text[256] = {};
      int16_t length = 0, kind = 0, code = 0, button = 0;
      if (files::InterfaceFileRun(&code, text, &length, &kind, &button) == 0) break;
      EXPECT_GE(length, 0);
      // 255 leaves room for a terminator in the 256 bytes of text.
      EXPECT_LE(length, 255);
    }
    float values[3] = {};
    // Tried whether or not the section name survived the damage; values has one place for each of
    // the three names asked for.
    files::InterfaceSectionFind("VALS");
    files::InterfaceTableRead("waist hip none", values, 3);
  });
  t = kept;
}

TEST_F(HostileReaders, MeasurementTablesStayInBounds) {
  files::MeasureTable table = files::MeasureTableNew();
  std::strcpy(table.inputNames[0], "Pick the waist point");
  std::strcpy(table.inputNames[1], "Length");
  table.inputKinds[0] = 1;
  table.inputKinds[1] = 3;
  std::strcpy(table.labels[0], "Waist");
  table.resultKinds[0] = 1;
  table.refs[0][0] = 1;
  table.refs[0][1] = 2;
  const std::string path = Path("data") + "/#waist.hyo";
  ASSERT_EQ(files::MeasureTableWrite(path, table), 0);
  Run(mutationtest::FileRead(path), [&](const Bytes& b) {
    mutationtest::FileWrite(path, b);
    files::MeasureTable read;
    if (files::MeasureTableRead(path, read) != 0) return;
    // Zero means the table passed; only then are its lengths and result texts checked below.
    const int failed = files::MeasureTableCheck(read);
    EXPECT_GE(failed, 0);
    EXPECT_LE(failed, files::kMeasureItems);
    // A table that passes the check has its label lengths set from its labels.
    for (int i = 0; failed == 0 && i < files::kMeasureItems; ++i) {
      EXPECT_GE(read.labelLengths[i], 0);
      EXPECT_LE(read.labelLengths[i], files::kMeasureLabelBytes);
      if (read.resultSwitch[i] != 2) {
        // Default inputs, one for each item, so that the text's length depends on the damaged
        // table and not on values typed in.
        std::vector<files::MeasureInput> inputs(files::kMeasureItems);
        EXPECT_LE(files::MeasureResultText(read, i, inputs, {2026, 12, 15}).size(),
                  static_cast<size_t>(files::kMeasureTextMax));
      }
    }
  });
}

}  // namespace
