// From the window, end to end: a pattern file made here with the store and
// pattern-file library is given to the real program on its command line; a
// scripted run saves it under another name through the file utility's
// ".pan" command and quits; a second run starts with the new file, and its
// work file then holds the elements of the original.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/tests/pattern_file_fixture.h"
#include "shell/commands/command_table.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"
#include "store/environment/environment_blocks.h"
#include "store/files/work_file.h"

namespace pattern_file_window_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

// One element as the comparison sees it: kind, attributes and the first
// values of its record.
struct Element {
  int16_t kind = 0;
  std::vector<int16_t> attrs;
  std::vector<float> rec;
  bool operator==(const Element&) const = default;
};

std::vector<Element> WorkElements() {
  std::vector<Element> out;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    Element e;
    if (store::ElementGet(1, n, &e.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || e.kind <= 0 ||
        e.kind >= store::kKindRetired)
      continue;
    e.attrs.assign(sc.attrs, sc.attrs + store::kAttrCount);
    e.rec.assign(sc.rec, sc.rec + 8);
    out.push_back(e);
  }
  return out;
}

using RunResult = programrun::RunOutput;

class FromWindow : public filestest::PatternFileTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    // The program folder of the runs: the shipped data linked in, the work
    // files of its own.
    home_ = Path("home");
    fs::create_directories(home_);
    programrun::ProgramFolderFill(home_);
    fs::create_directories(Path("runtime"));
    ::chmod(Path("runtime").c_str(), 0700);
    fs::create_directories(Path("patterns"));
  }

  // A script of e2e/ with its "@NAME@" fields filled in, written beside the
  // program.
  std::string Script(const std::string& name,
                     const std::vector<std::pair<std::string, std::string>>& fields) {
    std::ifstream in(kScripts / name);
    std::string text((std::istreambuf_iterator<char>(in)), {});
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

  RunResult Run(const std::string& script, const std::vector<std::string>& args) {
    return programrun::ProgramRun(home_, Path("runtime"), script, args);
  }

  // The elements of the work file the last run left in its work folder.
  std::vector<Element> ProgramWorkElements() {
    const std::string work = programrun::WorkFolderOf(home_);
    store::WorkFilesReset();
    if (store::WorkFileOpenClose(1, store::kWorkFileOpen, work.c_str(), store::kSystemWorkStem) !=
        0) {
      ADD_FAILURE() << "the program's work file cannot be opened";
      return {};
    }
    std::vector<Element> out = WorkElements();
    store::WorkFileOpenClose(1, store::kWorkFileClose, work.c_str(), store::kSystemWorkStem);
    return out;
  }

  std::string home_;
};

TEST_F(FromWindow, APatternGivenAtStartIsSavedUnderAnotherNameAndReopens) {
  // The original: a few elements of different kinds, saved as a pattern file.
  Store(store::kKindPoint, {10, 20}, {});
  Store(store::kKindLine, {0, 0, 30, 10}, {});
  Store(store::kKindArc, {50, 50, 20, 0, 90}, {});
  Store(store::kKindCurve, {0, 0, 10, 5, 20, 0}, {3});
  const std::vector<Element> original = WorkElements();
  ASSERT_EQ(original.size(), 4u);
  files::PatternInfo().sizeTableNumber = 1;  // worked in size table 1
  ASSERT_EQ(files::PatternFileSave(Path("patterns").c_str(), "coat"), 0);
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, Path("patterns").c_str(), "coat", nullptr),
            0);
  const std::string coat = Path("patterns/coat.pan");
  const std::vector<uint8_t> coatBytes = FileBytes(coat);

  const RunResult saved = Run(Script("save_as_quit.txt", {{"PATTERNS", Path("patterns")}}), {coat});
  ASSERT_EQ(saved.exitCode, 0) << saved.errors << saved.log;
  EXPECT_NE(saved.log.find("dialog\tfolder\tChoose a folder\t" + Path("patterns")),
            std::string::npos)
      << saved.log;
  const std::string copy = Path("patterns/copy.pan");
  ASSERT_TRUE(fs::exists(copy)) << saved.log;
  EXPECT_EQ(FileBytes(coat), coatBytes) << "the started file was not saved back";
  // The run's own work file holds the original, loaded at start.
  EXPECT_EQ(ProgramWorkElements(), original);

  const RunResult reopened = Run(Script("reopen_quit.txt", {}), {copy});
  ASSERT_EQ(reopened.exitCode, 0) << reopened.errors << reopened.log;
  EXPECT_EQ(ProgramWorkElements(), original);
}

// The windows a pattern is opened with, as the run saves them again.
struct OpenedWindows {
  int16_t count = 0;
  display::ViewRect first;        // window 1
  int16_t width = 0, height = 0;  // the client size they were laid out for
};

// Two windows laid out here for a client area of width x height, saved with
// a line as folder/name.pan.
void SavedWithTwoWindows(const std::string& folder, const char* name, int16_t width,
                         int16_t height) {
  display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  m.clientWidth = width;
  m.clientHeight = height;
  m.drawBottom = static_cast<int16_t>(height - 65);
  display::ViewLayoutArrange(2);
  for (int16_t w = 1; w <= 2; ++w) {
    float box[4] = {-10, -10, 40, 20}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, w, box, &scale);
  }
  ASSERT_EQ(files::PatternFileSave(folder.c_str(), name), 0);
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, folder.c_str(), name, nullptr), 0);
}

// A pattern saved with two windows for a client area of another size is
// opened from the window in one window arranged for the program's own client
// area (what it opened with shows in a copy the run saves); one saved for
// the program's own size keeps its two windows.
TEST_F(FromWindow, WindowsSavedOnAnotherScreenOpenArrangedForThisOne) {
  Store(store::kKindLine, {0, 0, 30, 10}, {});
  struct Restore {
    ~Restore() {
      display::InputStateReset();
      display::ViewTableReset();
    }
  } restore;
  const std::string drive = programrun::DataHomeOf(home_) + "/quelmar/drives/a";
  fs::create_directories(drive);
  const auto opened = [&](const std::string& name) {
    OpenedWindows o;
    const std::string copy = "c" + name;
    const RunResult run =
        Run(Script("load_save_by_name.txt", {{"NAME", name}, {"COPY", copy}}), {});
    EXPECT_EQ(run.exitCode, 0) << run.errors << run.log;
    display::ViewTableReset();
    files::CurrentFileForm() = 2;
    if (files::PatternFilesOpenClose(files::kPatternOpen, drive.c_str(), copy.c_str(), nullptr) !=
        0) {
      ADD_FAILURE() << "no copy saved\n" << run.log;
      return o;
    }
    EXPECT_EQ(store::WorkFileEnvironmentIo(2, store::kEnvRead), 0);
    files::PatternFilesOpenClose(files::kPatternClose, drive.c_str(), copy.c_str(), nullptr);
    const display::ViewTable& t = display::ViewTableCurrent();
    o.count = t.viewCount;
    o.first = t.rect[display::ViewSlotOf(1)];
    o.width = display::ViewStateKeptCurrent().layout[0];
    o.height = display::ViewStateKeptCurrent().layout[1];
    return o;
  };

  // Laid out for a client area wider and higher than the program's screen:
  // one window, fitted to the client area of the run.
  SavedWithTwoWindows(drive, "wide", 1500, 1000);
  const OpenedWindows wide = opened("wide");
  ASSERT_GT(wide.width, 0);
  EXPECT_LT(wide.width, 1500);
  EXPECT_EQ(wide.count, 1);
  EXPECT_EQ(wide.first.left, 8);
  EXPECT_EQ(wide.first.right, wide.width - 8);
  EXPECT_EQ(wide.first.bottom, wide.height - 65 - 8);

  // Laid out for the run's own client area: the two windows stay.
  SavedWithTwoWindows(drive, "same", wide.width, wide.height);
  const display::ViewRect kept = display::ViewTableCurrent().rect[display::ViewSlotOf(1)];
  const OpenedWindows same = opened("same");
  EXPECT_EQ(same.count, 2);
  EXPECT_EQ(same.first.right, kept.right);
  EXPECT_EQ(same.width, wide.width);
  EXPECT_EQ(same.height, wide.height);
}

}  // namespace
}  // namespace pattern_file_window_cases
