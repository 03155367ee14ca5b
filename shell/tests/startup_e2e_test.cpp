// End-to-end runs of the real program: klov3 starts headless in a program
// folder of its own (the shipped data linked in), runs a script of input
// records from shell/tests/e2e/, and ends; the test then opens the work file
// it left with the store library and checks the elements and their
// attributes, and reads the script log for the boxes the run showed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/commands/command_table.h"
#include "shell/tests/menu_ids.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace shell {
namespace startup_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

struct RunResult {
  int exitCode = -1;
  std::vector<std::vector<std::string>> log;  // tab-separated fields per line
  std::string stderrText;

  int Boxes(const std::string& title) const {
    int n = 0;
    for (const auto& l : log)
      if (l.size() >= 2 && l[0] == "box" && l[1] == title) ++n;
    return n;
  }
  bool HasBox(const std::string& title, const std::string& text) const {
    for (const auto& l : log)
      if (l.size() >= 3 && l[0] == "box" && l[1] == title && l[2] == text) return true;
    return false;
  }
};

// One program folder and one runtime folder per test: a run never sees the
// work files, settings or instance lock of another.
class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    char home[] = "/tmp/quelmar-e2e-XXXXXX";
    home_ = ::mkdtemp(home);
    char runtime[] = "/tmp/quelmar-e2e-rt-XXXXXX";
    runtime_ = ::mkdtemp(runtime);
    ::chmod(runtime_.c_str(), 0700);
    programrun::ProgramFolderFill(home_);
    previous_ = fs::current_path();
  }

  void TearDown() override {
    if (store::WorkFileIsOpen(1))
      store::WorkFileOpenClose(1, store::kWorkFileClose, Work().c_str(), "sys$data");
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!HasFailure()) {
      fs::remove_all(home_, ignored);
      fs::remove_all(runtime_, ignored);
    }
  }

  int MenuIdOf(int page, int group, int item) {
    return programrun::MenuIdOf(home_, page, group, item);
  }

  // The script with every "menu {P G I}" turned into that entry's menu id,
  // so that the scripts do not depend on the layout of the table, and every
  // "{home}" into the program folder of the run.
  std::string ScriptPrepare(const std::string& script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("{"); at != std::string::npos; at = text.find("{", at)) {
      const size_t end = text.find("}", at);
      const std::string inside = text.substr(at + 1, end - at - 1);
      if (inside == "home") {
        text.replace(at, end - at + 1, home_);
        continue;
      }
      int page = 0, group = 0, item = 0;
      std::istringstream(inside) >> page >> group >> item;
      text.replace(at, end - at + 1, std::to_string(MenuIdOf(page, group, item)));
    }
    const std::string path = home_ + "/" + script;
    std::ofstream(path) << text;
    return path;
  }

  // Starts klov3 with the script and the arguments and waits for its end.
  RunResult Run(const std::string& script, const std::vector<std::string>& args = {},
                int timeoutSeconds = 60) {
    const programrun::RunOutput out =
        programrun::ProgramRun(home_, runtime_, ScriptPrepare(script), args, timeoutSeconds);
    RunResult r;
    r.exitCode = out.exitCode;
    std::istringstream in(out.log);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> fields;
      std::stringstream ss(line);
      for (std::string f; std::getline(ss, f, '\t');) fields.push_back(f);
      r.log.push_back(fields);
    }
    r.stderrText = out.errors;
    return r;
  }

  // The live elements of the work file the run left behind.
  std::vector<Element> WorkElements() {
    std::vector<Element> out;
    fs::current_path(home_);
    CommandTableReset();
    int16_t status = 1;
    CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
    // Slot 1 reads the work file as the program does (slot 2 is for
    // saved patterns, whose records are stored in another form).
    if (store::WorkFileOpenClose(1, store::kWorkFileOpen, Work().c_str(), "sys$data") != 0) {
      ADD_FAILURE() << "the work file cannot be opened";
      return out;
    }
    const store::WorkFile& wf = store::WorkFileSlot(1);
    for (int16_t n = 1; n <= wf.elementCount; ++n) {
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind <= 0 ||
          kind >= store::kKindRetired)
        continue;
      Element e;
      e.number = n;
      e.kind = kind;
      std::copy(sc.attrs, sc.attrs + store::kAttrCount, e.attrs);
      e.rec.assign(sc.rec, sc.rec + 16);
      e.aux.assign(sc.aux, sc.aux + 16);
      out.push_back(e);
    }
    store::WorkFileOpenClose(1, store::kWorkFileClose, Work().c_str(), "sys$data");
    return out;
  }

  // The run's work folder.
  std::string Work() const { return programrun::WorkFolderOf(home_); }

  std::string home_;
  std::string runtime_;
  fs::path previous_;
};

void ExpectPoints(const Element& e, std::initializer_list<float> points, float tolerance = 0.001f) {
  int i = 0;
  for (float v : points) {
    EXPECT_NEAR(e.rec[static_cast<size_t>(i)], v, tolerance)
        << "element " << e.number << " value " << i;
    ++i;
  }
}

// Every element drawn in a fresh session carries the drawing defaults.
void ExpectDefaultAttributes(const Element& e) {
  EXPECT_GE(e.attrs[store::kAttrColour], 1) << "element " << e.number;
  EXPECT_GE(e.attrs[store::kAttrLineWidth], 0) << "element " << e.number;
  EXPECT_EQ(e.attrs[store::kAttrGroup], 0) << "element " << e.number;
}

TEST_F(EndToEndTest, StartsShowsItsWindowAndQuitsWithTheQuestion) {
  const RunResult r = Run("start_quit.txt");
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_TRUE(r.HasBox("Quit", "End the program?"));
  EXPECT_TRUE(fs::exists(Work() + "/start.png"));
  EXPECT_TRUE(fs::exists(Work() + "/sys$data.pa1"));
  EXPECT_TRUE(fs::exists(programrun::SettingsFolderOf(home_) + "/$$env1.par"))
      << "the settings are saved at exit";
  EXPECT_TRUE(WorkElements().empty());
  // The work of the last run becomes the rescue copy of the next.
  const RunResult again = Run("start_quit.txt");
  EXPECT_EQ(again.exitCode, 0) << again.stderrText;
  EXPECT_TRUE(fs::exists(Work() + "/$$-1.pa1"));
}

// Every file under a folder with its size and time, relative to it.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> Listing(const std::string& root) {
  std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    out[rel] = {e.is_regular_file() ? e.file_size() : 0, e.last_write_time()};
  }
  return out;
}

void WriteAccess(const std::string& root, bool allowed) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    fs::permissions(e.path(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    allowed ? fs::perm_options::add : fs::perm_options::remove);
  fs::permissions(root, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  allowed ? fs::perm_options::add : fs::perm_options::remove);
}

// An installed program lies in a folder its users cannot write: it is only
// read. The work files go to the per-user work folder, the settings to the
// per-user settings folder, the undo journal to the runtime folder, from
// which it goes at exit.
TEST_F(EndToEndTest, RunsFromAProgramFolderItCannotWrite) {
  const std::string program = home_ + "/installed";
  fs::create_directory(program);
  for (const auto& e : fs::directory_iterator(programrun::kBin)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("sys$data", 0) == 0 || name.rfind("$$", 0) == 0 ||
        name.rfind("cnodezor", 0) == 0)
      continue;
    fs::copy(e.path(), program + "/" + name, fs::copy_options::recursive);
  }
  WriteAccess(program, false);
  const auto before = Listing(program);
  const programrun::RunFolders folders{program, runtime_, programrun::DataHomeOf(home_),
                                       programrun::ConfigHomeOf(home_), home_};
  const programrun::RunOutput out = programrun::ProgramWait(
      programrun::ProgramStartIn(folders, ScriptPrepare("line_typed.txt"), {}));
  WriteAccess(program, true);
  EXPECT_EQ(out.exitCode, 0) << out.errors << out.log;
  EXPECT_EQ(Listing(program), before) << "nothing was written into the program folder";
  const std::vector<Element> all = WorkElements();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].kind, store::kKindLine);
  EXPECT_TRUE(fs::exists(programrun::SettingsFolderOf(home_) + "/$$env1.par"));
  bool journalLeft = false;
  for (const auto& e : fs::recursive_directory_iterator(runtime_))
    journalLeft = journalLeft || e.path().filename().string().rfind("zorundo", 0) == 0;
  EXPECT_FALSE(journalLeft) << "the journal goes at exit";
}

TEST_F(EndToEndTest, CancellingTheQuitQuestionGoesOn) {
  const RunResult r = Run("quit_cancelled.txt");
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.Boxes("Quit"), 2);
}

TEST_F(EndToEndTest, ASecondCopyIsRefused) {
  // A running copy holds the instance lock: here a first klov3 that waits
  // under an open box while the second starts.
  const programrun::Launch first =
      programrun::ProgramStart(home_, runtime_, (kScripts / "hold_quit.txt").string(), {}, "first");
  const std::string& log = first.log;
  // Wait until the first copy shows its quit box (it holds the lock then).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.find("shot") != std::string::npos || std::chrono::steady_clock::now() > deadline)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const RunResult second = Run("refused.txt");
  EXPECT_EQ(second.exitCode, 0) << second.stderrText;
  EXPECT_TRUE(second.HasBox("StartUp", "Quelmar is already started"));
  EXPECT_FALSE(fs::exists(Work() + "/second.png")) << "the second copy opened no window";
  EXPECT_EQ(programrun::ProgramWait(first, 30).exitCode, 0);
}

TEST_F(EndToEndTest, CommandLineForms) {
  // A pattern path that names no file yet: nothing loaded, the save-back
  // question at exit writes the work under that name.
  const std::string coat = home_ + "/patterns/coat.pan";
  fs::create_directory(home_ + "/patterns");
  RunResult r = Run("save_back.txt", {coat});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.Boxes("Save pattern"), 1);
  EXPECT_TRUE(fs::exists(coat));

  // The saved pattern is loaded at the next start; "area" and a name the
  // drawing lacks still start the program, and the question comes again.
  const auto saved = fs::last_write_time(coat);
  r = Run("save_back_declined.txt", {coat, "area", "front"});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.Boxes("Save pattern"), 1);
  EXPECT_EQ(fs::last_write_time(coat), saved) << "declined: the file stays as it was";

  // The interface form: nothing loaded, nothing asked at exit.
  const std::string itf = home_ + "/zor.itf";
  std::ofstream(itf) << "\n";
  r = Run("start_quit.txt", {itf, "itf"});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.Boxes("Save pattern"), 0);

  // A missing interface file ends the start after its message.
  fs::remove(Work() + "/start.png");
  r = Run("missing_itf.txt", {home_ + "/none.itf", "itf"});
  EXPECT_EQ(r.exitCode, 0) << r.stderrText;
  EXPECT_EQ(r.Boxes("Interface file"), 1);
  EXPECT_FALSE(fs::exists(Work() + "/start.png"));
}

// A 24-bit BMP file of w by h pixels in one colour, byte for byte: the
// 14-byte file header, the 40-byte information header, rows padded to four
// bytes, bottom row first.
std::vector<uint8_t> BmpFileBytes(int w, int h, uint8_t red, uint8_t green, uint8_t blue) {
  const int row = (3 * w + 3) / 4 * 4;
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  b.push_back('B');
  b.push_back('M');
  put(static_cast<uint32_t>(54 + row * h), 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(w), 4);
  put(static_cast<uint32_t>(h), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(static_cast<uint32_t>(row * h), 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.push_back(blue);
      b.push_back(green);
      b.push_back(red);
    }
    for (int pad = 3 * w; pad < row; ++pad) b.push_back(0);
  }
  return b;
}

TEST_F(EndToEndTest, OpenBmpStoresThePictureInTheClickedBox) {
  const std::vector<uint8_t> bmp = BmpFileBytes(3, 2, 200, 40, 40);
  std::ofstream(home_ + "/sample_coat.bmp", std::ios::binary)
      .write(reinterpret_cast<const char*>(bmp.data()), static_cast<std::streamsize>(bmp.size()));
  const RunResult r = Run("picture_open.txt");
  ASSERT_EQ(r.exitCode, 0) << r.stderrText;

  bool asked = false;
  for (const auto& l : r.log)
    asked = asked || (l.size() >= 2 && l[0] == "dialog" && l[1] == "open");
  EXPECT_TRUE(asked) << "the file dialog comes after the second corner";
  // The element names the working copy (the part of the file's name after
  // its first "_"), which the program deletes again at exit.
  const std::vector<Element> all = WorkElements();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].kind, 10) << "a BMP picture";
  const char* bytes = reinterpret_cast<const char*>(all[0].aux.data());
  EXPECT_EQ(std::string(bytes + 10, static_cast<size_t>(all[0].aux[4])), "$temp_coat.bmp");
  // Its frame lies two pixels (about 0.4 units) outside the clicked box
  // (0,0)-(10,10).
  EXPECT_LT(all[0].rec[0], 0.0f);
  EXPECT_GT(all[0].rec[0], -0.8f);
  EXPECT_LT(all[0].rec[1], 0.0f);
  EXPECT_GT(all[0].rec[1], -0.8f);
  EXPECT_GT(all[0].rec[2], 10.0f);
  EXPECT_LT(all[0].rec[2], 10.8f);
  EXPECT_GT(all[0].rec[3], 10.0f);
  EXPECT_LT(all[0].rec[3], 10.8f);
}

// The drawing commands of page 1 and the system page's undo and redo.
struct DrawCase {
  const char* script;
  std::function<void(const std::vector<Element>&)> check;
};

class DrawingRunTest : public EndToEndTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawingRunTest, TheWorkFileHoldsWhatWasDrawn) {
  const DrawCase& c = GetParam();
  const RunResult r = Run(c.script);
  ASSERT_EQ(r.exitCode, 0) << c.script << "\n" << r.stderrText;
  const std::vector<Element> all = WorkElements();
  c.check(all);
  for (const Element& e : all) ExpectDefaultAttributes(e);
}

std::vector<Element> Lines(const std::vector<Element>& all) {
  std::vector<Element> out;
  for (const Element& e : all)
    if (e.kind == store::kKindLine) out.push_back(e);
  return out;
}

const DrawCase kDrawCases[] = {
    {"line_typed.txt",
     [](const std::vector<Element>& all) {
       const auto lines = Lines(all);
       ASSERT_EQ(lines.size(), 1u);
       ExpectPoints(lines[0], {0, 0, 10, 0});
     }},
    {"line_clicked.txt",
     [](const std::vector<Element>& all) {
       // A click is as exact as a pixel: a sixth of a unit here.
       const auto lines = Lines(all);
       ASSERT_EQ(lines.size(), 1u);
       ExpectPoints(lines[0], {0, 0, 10, 0}, 0.17f);
     }},
    {"rectangle.txt",
     [](const std::vector<Element>& all) {
       // Four sides or one closed polyline through the corners (0,0) and (20,10).
       float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
       int sides = 0;
       for (const Element& e : all) {
         const int points =
             e.kind == store::kKindLine ? 2 : (e.kind == store::kKindPolyline ? e.aux[0] : 0);
         sides += e.kind == store::kKindLine ? 1 : points - 1;
         for (int i = 0; i < points; ++i) {
           minX = std::min(minX, e.rec[2 * i]);
           maxX = std::max(maxX, e.rec[2 * i]);
           minY = std::min(minY, e.rec[2 * i + 1]);
           maxY = std::max(maxY, e.rec[2 * i + 1]);
         }
       }
       EXPECT_EQ(sides, 4);
       EXPECT_NEAR(minX, 0, 0.001);
       EXPECT_NEAR(minY, 0, 0.001);
       EXPECT_NEAR(maxX, 20, 0.001);
       EXPECT_NEAR(maxY, 10, 0.001);
     }},
    {"circle_3points.txt",
     [](const std::vector<Element>& all) {
       // Through (0,0), (10,0), (5,5): centre (5,0), radius 5.
       ASSERT_EQ(all.size(), 1u);
       ASSERT_EQ(all[0].kind, store::kKindArc);
       ExpectPoints(all[0], {5, 0, 5});
     }},
    {"curve.txt",
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       ASSERT_EQ(all[0].kind, store::kKindCurve);
       ASSERT_EQ(all[0].aux[0], 3);
       ExpectPoints(all[0], {0, 0, 10, 5, 20, 0});
     }},
    {"text.txt",
     [](const std::vector<Element>& all) {
       ASSERT_EQ(all.size(), 1u);
       ASSERT_EQ(all[0].kind, store::kKindText);
       ExpectPoints(all[0], {5, 5});
       const char* bytes = reinterpret_cast<const char*>(all[0].aux.data());
       EXPECT_EQ(std::string(bytes + 10, static_cast<size_t>(all[0].aux[4])),
                 "Front bodice size 38");
     }},
    {"memo.txt",
     [](const std::vector<Element>& all) {
       // One text filling the box: 11 characters over 22 units, centred.
       ASSERT_EQ(all.size(), 1u);
       ASSERT_EQ(all[0].kind, store::kKindText);
       ExpectPoints(all[0], {11, 1, 2});
       const char* bytes = reinterpret_cast<const char*>(all[0].aux.data());
       EXPECT_EQ(std::string(bytes + 10, static_cast<size_t>(all[0].aux[4])), "Front panel");
     }},
    {"point_command_in_step.txt",
     [](const std::vector<Element>& all) {
       // The middle point of the first line starts the second; the point
       // command stores no point of its own.
       const auto lines = Lines(all);
       ASSERT_EQ(all.size(), 2u);
       ASSERT_EQ(lines.size(), 2u);
       ExpectPoints(lines[0], {0, 0, 10, 0});
       ExpectPoints(lines[1], {5, 0, 5, 10});
     }},
    {"undo_redo.txt",
     [](const std::vector<Element>& all) {
       // Two lines drawn, both undone, one redone.
       const auto lines = Lines(all);
       ASSERT_EQ(lines.size(), 1u);
       ExpectPoints(lines[0], {0, 0, 10, 0});
     }},
};

INSTANTIATE_TEST_SUITE_P(Page1, DrawingRunTest, ::testing::ValuesIn(kDrawCases),
                         [](const ::testing::TestParamInfo<DrawCase>& info) {
                           std::string name = info.param.script;
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_') ch = 'X';
                           return name;
                         });

}  // namespace
}  // namespace startup_e2e_cases
}  // namespace shell
