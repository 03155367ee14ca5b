// The file utility's commands with the screens answered by the test: the
// device form, the file lists, the save-name panel, the information form
// and the report page. Checked through the files they leave and the work
// pattern they load.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "files/file_index.h"
#include "files/file_lists.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "files/search_settings.h"
#include "files/settings_services.h"
#include "files/tests/device_folder_support.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/ui/script.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;

struct Snapshot {
  int16_t kind = 0;
  std::vector<float> rec;
  bool operator==(const Snapshot&) const = default;
};

std::vector<Snapshot> Elements() {
  std::vector<Snapshot> out;
  store::ElementScratchBuffers sc;
  for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
    std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
    Snapshot s;
    int16_t attrs[store::kAttrCount] = {};
    if (store::ElementGet(1, i, &s.kind, attrs, sc.extent, sc.rec, sc.aux) != 0 || s.kind <= 0 ||
        s.kind >= store::kKindRetired)
      continue;
    s.rec.assign(sc.rec, sc.rec + 6);
    out.push_back(s);
  }
  return out;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder made read-only for the length of a test: by its mode for an
// ordinary user, by a read-only bind mount of it onto itself for root (who
// may write into any folder whatever its mode). False when neither can be had.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
    if (geteuid() != 0) {
      made_ = ::chmod(folder_.c_str(), 0555) == 0;
      return;
    }
    if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
    mounted_ = true;
    made_ =
        ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~ReadOnlyFolder() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    if (geteuid() != 0) ::chmod(folder_.c_str(), 0755);
  }
  bool made() const { return made_; }

 private:
  std::string folder_;
  bool made_ = false;
  bool mounted_ = false;
};

// The files this process writes may grow to `bytes` only (a disk that is
// full beyond them); the limit goes again at the end of the scope.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &kept_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = kept_;
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &kept_);
    std::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit kept_{};
  void (*previous_)(int) = nullptr;
};

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

using Form = std::function<int16_t(const char* name, files::FormValues& v)>;
using NameAnswer = std::function<files::PanelAnswer(char* name, int16_t* format)>;

// The screens as the user answers them, in order.
struct User {
  std::deque<std::function<int16_t(const char*, int16_t*)>> devices;  // (form, choices)
  std::deque<Form> forms;
  std::deque<NameAnswer> names;
  std::deque<int16_t> buttons;
  std::vector<std::string> formsRun;
  std::vector<std::string> page;
  std::vector<std::vector<std::string>> buttonLabels;
  std::vector<std::string> proposedNames;
};
User* g_user = nullptr;

std::vector<std::string> g_entries;  // entries 1, 2 and 19 the list editor keeps

int16_t DeviceForm(const char* name, char* texts, int16_t, int16_t, int16_t* choices, int16_t) {
  g_user->formsRun.push_back(name);
  if (!g_entries.empty()) {
    const int slots[3] = {0, 1, files::kSystemFolder - 1};
    for (int i = 0; i < 3; ++i) {
      std::memset(texts + slots[i] * 80, 0, 80);
      std::memcpy(texts + slots[i] * 80, g_entries[i].data(), g_entries[i].size());
    }
  }
  if (g_user->devices.empty()) return 0;
  auto f = g_user->devices.front();
  g_user->devices.pop_front();
  return f(name, choices);
}

class FileUtility : public filestest::PatternFileTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    files::FileUtilityReset();
    files::FileIndexReset();
    files::SearchSettingsReset();
    files::DeviceSettingsReset();
    files::DeviceSettingsDefaults();
    platform::ui::ScriptReset();
    g_user = &user_;
    files::SettingsServices services;
    services.formRun = &DeviceForm;
    files::SettingsServicesSet(services);
    files::FileCommandScreen s = filestest::ScreenForTests();
    s.form = [](const char* name, files::FormValues& v) {
      g_user->formsRun.push_back(name);
      if (g_user->forms.empty()) return int16_t{0};
      auto f = g_user->forms.front();
      g_user->forms.pop_front();
      return f(name, v);
    };
    s.nameAsk = [](char* name, const std::vector<std::string>&, int16_t, int16_t* format) {
      g_user->proposedNames.push_back(std::string(name, strnlen(name, 16)));
      if (g_user->names.empty()) return files::PanelAnswer{3, 3};
      auto f = g_user->names.front();
      g_user->names.pop_front();
      return f(name, format);
    };
    s.listPage.text = [](int16_t row, int16_t column, int16_t, const std::string& text) {
      g_user->page.push_back(std::to_string(row) + ":" + std::to_string(column) + ":" + text);
    };
    s.listPage.buttons = [](const std::vector<std::string>& labels) {
      g_user->buttonLabels.push_back(labels);
      if (g_user->buttons.empty()) return int16_t{1};
      const int16_t b = g_user->buttons.front();
      g_user->buttons.pop_front();
      return b;
    };
    s.searchPanel = [](files::SearchSettings&) { return files::PanelAnswer{1, 1}; };
    files::FileCommandScreenSet(s);
    // The patterns saved here are worked in size table 1, the current one.
    files::PatternInfo().sizeTableNumber = 1;
    Store(store::kKindPoint, {10, 20}, {});
    Store(store::kKindLine, {0, 0, 30, 10}, {});
    Store(store::kKindArc, {50, 50, 20, 0, 90}, {});
    fs::create_directories(Path("data"));
    filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
    fs::create_directories(Path("patterns"));
    fs::create_directories(Path("target"));
    filestest::DeviceFolderPoint(1, Path("patterns"));
    filestest::DeviceFolderPoint(2, Path("target"));
    // The list as pointed is kept in "$$device.par", which every device
    // form reads first.
    const auto points = [this] {
      filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
      filestest::DeviceFolderPoint(1, Path("patterns"));
      filestest::DeviceFolderPoint(2, Path("target"));
    };
    points();
    std::vector<std::string> entries = {files::DeviceFolder(1), files::DeviceFolder(2),
                                        files::DeviceFolder(files::kSystemFolder)};
    user_.devices.push_back([entries](const char*, int16_t*) { return int16_t{2}; });
    g_entries = entries;
    ASSERT_EQ(files::DeviceSettingsRun(3, nullptr, nullptr), 0);
    g_entries.clear();
    user_.formsRun.clear();
  }
  void TearDown() override {
    files::FileCommandScreenSet({});
    files::SettingsServicesSet({});
    platform::ui::ScriptReset();
    files::FileUtilityReset();
    files::FileIndexReset();
    g_user = nullptr;
    PatternFileTest::TearDown();
  }

  // The device form answered with device n (and m as the target).
  void Device(int16_t n, int16_t m = 0) {
    user_.devices.push_back([n, m](const char*, int16_t* choices) {
      choices[0] = n;
      choices[1] = m;
      return int16_t{21};
    });
  }
  // The save-name panel: the name typed, then a button (panel 3 item) or
  // Enter in the field (panel 64).
  void Name(const std::string& typed, int16_t panel, int16_t item, int16_t format = 1) {
    user_.names.push_back([typed, panel, item, format](char* name, int16_t* f) {
      std::memset(name, 0, 17);
      std::memcpy(name, typed.data(), std::min<size_t>(typed.size(), 16));
      *f = format;
      return files::PanelAnswer{panel, item};
    });
  }
  // The next form answered as given (the information form: accepted).
  void FormAnswer(int16_t answer, std::function<void(files::FormValues&)> edit = nullptr) {
    user_.forms.push_back([answer, edit](const char*, files::FormValues& v) {
      if (edit) edit(v);
      return answer;
    });
  }
  // A list form: marks set on the rows given, then the answer.
  void ListAnswer(int16_t answer, std::vector<int> marked = {}) {
    user_.forms.push_back([answer, marked](const char*, files::FormValues& v) {
      for (int r : marked) v.choices[r - 1] = 1;
      return answer;
    });
  }
  std::string Saved(const char* name) {
    Device(1);
    Name(name, 3, 2);
    FormAnswer(2);
    EXPECT_EQ(files::PatternFileCommand(4), 0);
    return Path("patterns/") + name + ".pan";
  }
  User user_;
};

TEST_F(FileUtility, SavesInEachFormatAndEnterGivesPan) {
  const struct {
    int16_t type, panel, item, format;
    const char* name;
    std::vector<std::string> files;
  } cases[] = {
      {4, 3, 2, 1, "plain", {"plain.pan"}},      {4, 3, 2, 2, "alt9", {"alt9.pan"}},
      {4, 3, 2, 3, "alt8", {"alt8.pan"}},        {14, 3, 2, 1, "pair", {"pair.pa1", "pair.pa2"}},
      {4, 64, 1, 3, "entered", {"entered.pan"}},  // Enter: ".pan" whatever is chosen
  };
  std::vector<std::string> all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Device(1);
    Name(c.name, c.panel, c.item, c.format);
    FormAnswer(2);
    ASSERT_EQ(files::PatternFileCommand(c.type), 0);
    all.insert(all.end(), c.files.begin(), c.files.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(FilesIn(Path("patterns")), all);
    EXPECT_EQ(files::CurrentPatternPath(), std::string("p:\\") + c.name);
  }
  // The versions written: 10010, 10009, 10008 in the head of the file.
  const auto version = [&](const char* f) {
    std::ifstream in(Path("patterns/") + f, std::ios::binary);
    char head[12] = {};
    in.read(head, 12);
    return static_cast<int>(static_cast<uint8_t>(head[10]) | static_cast<uint8_t>(head[11]) << 8);
  };
  EXPECT_EQ(version("plain.pan"), 10010);
  EXPECT_EQ(version("alt9.pan"), 10009);
  EXPECT_EQ(version("alt8.pan"), 10008);
  EXPECT_EQ(version("entered.pan"), 10010);
}

TEST_F(FileUtility, AWorkFileProposesNoNameAndTheInformationFormIsWrittenBack) {
  std::memcpy(store::CurrentPatternName(), "$$-2 ", 5);
  Device(1);
  Name("coat", 3, 2);
  FormAnswer(2, [](files::FormValues& v) {
    std::strcpy(v.texts + 1 * 80, "Miller");     // item 1
    std::strcpy(v.texts + 2 * 80, "AW24");       // item 2
    std::strcpy(v.texts + 7 * 80, "wool coat");  // the comment
    v.numbers[0] = 24;                           // year 24 is 2024
    v.numbers[3] = 7;
    v.choices[3] = 1;  // the first flag
  });
  ASSERT_EQ(files::PatternFileCommand(4), 0);
  ASSERT_EQ(user_.proposedNames.size(), 1u);
  EXPECT_EQ(user_.proposedNames[0], "") << "a work file's name is not proposed";
  files::PatternInfoRecord r;
  files::CurrentFileForm() = files::kFormSingle;
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoReadRecord, Path("patterns").c_str(), "coat", &r),
            0);
  EXPECT_EQ(std::string(r.text1, 6), "Miller");
  EXPECT_EQ(std::string(r.text2, 4), "AW24");
  EXPECT_EQ(std::string(r.text7, 9), "wool coat");
  EXPECT_EQ(r.year, 2024);
  EXPECT_EQ(r.number, 7);
  EXPECT_EQ(r.flags1 & 0x2, 0x2);
}

TEST_F(FileUtility, OpensAPatternPickedByRowAfterPaging) {
  const std::vector<Snapshot> original = Elements();
  Saved("coat");
  for (int i = 0; i < 20; ++i)
    fs::copy_file(Path("patterns/coat.pan"), Path("patterns/p" + std::to_string(100 + i) + ".pan"));
  Store(store::kKindLine, {0, 0, 99, 99}, {});
  std::memcpy(store::CurrentPatternName(), "other", 5);
  // List in name order: coat, p100 .. p119; page 2 starts at entry 19
  // (p117); its row 3 is entry 21, p119.
  Device(1);
  ListAnswer(1);
  user_.forms.push_back([](const char* name, files::FormValues& v) {
    EXPECT_STREQ(name, "sys$pls1");
    EXPECT_EQ(std::string(v.texts + 2 * 80, 9), "  21 p119");
    EXPECT_EQ(std::string(v.texts + 3 * 80, 3), "$$ ") << "rows beyond the list are hidden";
    return int16_t{23};
  });
  FormAnswer(2);  // the information form
  ASSERT_EQ(files::PatternFileCommand(1), 0);
  EXPECT_EQ(Elements(), original);
  EXPECT_EQ(files::CurrentPatternPath(), "p:\\p119");
}

TEST_F(FileUtility, DeletesTwoMarkedPatterns) {
  for (const char* n : {"a", "b", "c"}) Saved(n);
  Device(1);
  ListAnswer(7, {1, 3});
  ASSERT_EQ(files::PatternFileCommand(5), 0);
  EXPECT_EQ(FilesIn(Path("patterns")), std::vector<std::string>{"b.pan"});
  EXPECT_NE(std::find(user_.page.begin(), user_.page.end(), "1:5:Delete pattern files"),
            user_.page.end());
  EXPECT_NE(std::find(user_.page.begin(), user_.page.end(), "6:5:2 files processed."),
            user_.page.end());
}

TEST_F(FileUtility, MovesAndCopiesWithTheTargetCheck) {
  for (const char* n : {"a", "b"}) Saved(n);
  fs::copy_file(Path("patterns/b.pan"), Path("target/b.pan"));
  std::ofstream(Path("target/b.pan"), std::ios::app) << "older";
  const auto older = fs::file_size(Path("target/b.pan"));
  // Copy both: "b" is in the target already: skipped.
  Device(1, 2);
  ListAnswer(7, {1, 2});
  user_.buttons = {2, 1, 1};  // skip b, go ahead, the total
  ASSERT_EQ(files::PatternFileCommand(7), 0);
  EXPECT_EQ(FilesIn(Path("target")), (std::vector<std::string>{"a.pan", "b.pan"}));
  EXPECT_EQ(fs::file_size(Path("target/b.pan")), older) << "skipped";
  EXPECT_EQ(user_.buttonLabels[0], (std::vector<std::string>{"Overwrite", "Skip"}));
  // Move "b" with overwrite.
  Device(1, 2);
  ListAnswer(7, {2});
  user_.buttons = {1, 1, 1};
  ASSERT_EQ(files::PatternFileCommand(6), 0);
  EXPECT_EQ(FilesIn(Path("patterns")), std::vector<std::string>{"a.pan"});
  EXPECT_EQ(fs::file_size(Path("target/b.pan")), fs::file_size(Path("target/a.pan")));
  // A copy onto itself is refused and reported; the file stays whole.
  const auto size = fs::file_size(Path("patterns/a.pan"));
  Device(1, 1);
  ListAnswer(7, {1});
  user_.buttons = {1, 1, 1};
  user_.page.clear();
  EXPECT_EQ(files::PatternFileCommand(7), 1);
  EXPECT_EQ(fs::file_size(Path("patterns/a.pan")), size);
  EXPECT_NE(std::find_if(
                user_.page.begin(), user_.page.end(),
                [](const std::string& l) { return l.find("not processed") != std::string::npos; }),
            user_.page.end());
}

// The page lines that end a file's report: at column 50 for patterns, 45
// for data files, or on a line of their own at column 10 when the reason
// does not fit behind the file's line. Each is read whole: it ends inside
// the page's 76 columns.
std::vector<std::string> Outcomes(const std::vector<std::string>& page, const char* column) {
  std::vector<std::string> out;
  for (const std::string& l : page) {
    const size_t colon = l.find(':');
    if (colon == std::string::npos) continue;
    const size_t second = l.find(':', colon + 1);
    if (second == std::string::npos) continue;
    const std::string at = l.substr(colon + 1, second - colon - 1);
    if (at != column && at != "10") continue;
    const std::string text = l.substr(second + 1);
    EXPECT_LE(std::stoi(at) + static_cast<int>(text.size()), 76) << text;
    out.push_back(text);
  }
  return out;
}

TEST_F(FileUtility, OverwritingReplacesALinkInTheTargetNeverTheFileItPointsTo) {
  Saved("a");
  std::ofstream(Path("patterns/mark.moj")) << "new mark";
  std::ofstream(Path("outside.pan")) << "outside pattern";
  std::ofstream(Path("outside.moj")) << "outside mark";
  fs::create_symlink(Path("outside.pan"), Path("target/a.pan"));
  fs::create_symlink(Path("outside.moj"), Path("target/mark.moj"));
  // Patterns: copy "a" with Overwrite.
  Device(1, 2);
  ListAnswer(7, {1});
  user_.buttons = {1, 1, 1};
  ASSERT_EQ(files::PatternFileCommand(7), 0);
  // Data files: copy "mark" (kind ".moj") with Overwrite.
  user_.forms.push_back([](const char*, files::FormValues&) { return int16_t{3}; });  // ".moj"
  Device(1, 2);
  FormAnswer(1);
  ListAnswer(7, {1});
  user_.buttons = {1, 1, 1};
  FormAnswer(1);
  ListAnswer(6);
  files::FileUtilityRun(23);

  EXPECT_EQ(Contents(Path("outside.pan")), "outside pattern");
  EXPECT_EQ(Contents(Path("outside.moj")), "outside mark");
  EXPECT_FALSE(fs::is_symlink(Path("target/a.pan")));
  EXPECT_FALSE(fs::is_symlink(Path("target/mark.moj")));
  EXPECT_EQ(Contents(Path("target/a.pan")), Contents(Path("patterns/a.pan")));
  EXPECT_EQ(Contents(Path("target/mark.moj")), "new mark");
  EXPECT_EQ(FilesIn(Path("target")), (std::vector<std::string>{"a.pan", "mark.moj"}));
}

TEST_F(FileUtility, ACopyOntoAFullDiskKeepsTheOldTargetAndSaysTheDiskIsFull) {
  const std::string saved = Saved("a");
  ASSERT_GT(fs::file_size(saved), 4096u);
  std::ofstream(Path("target/a.pan")) << "older";
  Device(1, 2);
  ListAnswer(7, {1});
  user_.buttons = {1, 1, 1};
  int16_t status = 0;
  {
    const FileSizeLimit full(4096);
    status = files::PatternFileCommand(7);
  }
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Contents(Path("target/a.pan")), "older");
  EXPECT_EQ(FilesIn(Path("target")), std::vector<std::string>{"a.pan"}) << "no temporary left";
  const std::vector<std::string> outcomes = Outcomes(user_.page, "50");
  ASSERT_FALSE(outcomes.empty());
  EXPECT_EQ(outcomes.back(), "not processed: the disk is full");
  // The one copy function says the same to every caller.
  {
    const FileSizeLimit full(4096);
    EXPECT_EQ(files::FileCopyChecked(saved, Path("target/a.pan")), files::kCopyDiskFull);
  }
  EXPECT_EQ(Contents(Path("target/a.pan")), "older");
}

TEST_F(FileUtility, FilesLeftWhereTheyWereAreReportedEachOne) {
  for (const char* n : {"a", "b"}) Saved(n);
  {
    // Moved out of a read-only folder: copied, but still in the source.
    const ReadOnlyFolder locked(Path("patterns"));
    if (!locked.made()) GTEST_SKIP() << "no read-only folder can be had here";
    Device(1, 2);
    ListAnswer(7, {1, 2});
    user_.buttons = {1, 1};
    files::PatternFileCommand(6);
  }
  EXPECT_EQ(FilesIn(Path("patterns")), (std::vector<std::string>{"a.pan", "b.pan"}));
  EXPECT_EQ(FilesIn(Path("target")), (std::vector<std::string>{"a.pan", "b.pan"}));
  EXPECT_EQ(Outcomes(user_.page, "50"),
            (std::vector<std::string>{"copied, but not removed from the source",
                                      "copied, but not removed from the source"}));
  EXPECT_NE(std::find_if(user_.page.begin(), user_.page.end(),
                         [](const std::string& l) {
                           return l.find(":0 files processed.") != std::string::npos;
                         }),
            user_.page.end());

  // Copied into a read-only folder: every file is reported, not the first.
  fs::remove(Path("target/a.pan"));
  fs::remove(Path("target/b.pan"));
  user_.page.clear();
  {
    const ReadOnlyFolder locked(Path("target"));
    ASSERT_TRUE(locked.made());
    Device(1, 2);
    ListAnswer(7, {1, 2});
    user_.buttons = {1, 1};
    EXPECT_EQ(files::PatternFileCommand(7), 1);
  }
  EXPECT_TRUE(FilesIn(Path("target")).empty());
  EXPECT_EQ(Outcomes(user_.page, "50"),
            (std::vector<std::string>{"not processed", "not processed"}));
}

TEST_F(FileUtility, TypedNamesThatWouldLeaveTheFolderAreRefused) {
  // A folder named like the save's temporary with ".." behind it.
  fs::create_directories(Path("patterns/$$sv-.."));
  const auto before = FilesIn(Path(""));
  for (const char* typed : {"..\\esc2", "..\\..\\q142esc3", "../esc1", "a/b", "c:d", ".."}) {
    SCOPED_TRACE(typed);
    platform::ui::ScriptAppend("box OK");
    Device(1);
    Name(typed, 3, 2);  // refused: the name is asked again, then cancelled
    EXPECT_EQ(files::PatternFileCommand(4), 1);
    const auto log = platform::ui::ScriptLogTake();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().text.find("is not a plain file name"), std::string::npos);
    EXPECT_EQ(user_.names.size(), 0u);
  }
  EXPECT_EQ(FilesIn(Path("patterns")), std::vector<std::string>{"$$sv-.."});
  EXPECT_TRUE(fs::is_empty(Path("patterns/$$sv-..")));
  EXPECT_EQ(FilesIn(Path("")), before);
  EXPECT_FALSE(fs::exists(fs::path(Path("")).parent_path().parent_path() / "q142esc3.pan"));

  // A typed data-file kind is the end of a name as well.
  platform::ui::ScriptAppend("box OK");
  user_.forms.push_back([](const char*, files::FormValues& v) {
    std::strcpy(v.texts, "/../x");
    return int16_t{2};
  });
  EXPECT_EQ(files::FileUtilityRun(23), 1);
  EXPECT_NE(platform::ui::ScriptLogTake().back().text.find("is not a plain file name"),
            std::string::npos);
}

TEST_F(FileUtility, CopiesLayerFilesAsADataKind) {
  for (char c : {'A', 'B', 'J'}) std::ofstream(Path(std::string("patterns/body.lb") + c)) << c;
  std::ofstream(Path("patterns/other.moj")) << "x";
  user_.forms.push_back([](const char* name, files::FormValues&) {
    EXPECT_STREQ(name, "sys$fknd");
    return int16_t{16};  // ".lba"
  });
  Device(1, 2);
  FormAnswer(1);           // "sys$fsrc": all files
  ListAnswer(7, {1});      // mark "body"
  user_.buttons = {1, 1};  // target check: go ahead; the total
  // The list comes back for more: cancelled.
  FormAnswer(1);
  ListAnswer(6);
  EXPECT_EQ(files::FileUtilityRun(23), 1);
  EXPECT_EQ(FilesIn(Path("target")),
            (std::vector<std::string>{"body.lbA", "body.lbB", "body.lbJ"}));
  EXPECT_TRUE(fs::exists(Path("patterns/body.lbA")));
}

TEST_F(FileUtility, ItemsChooseTheCommand) {
  const struct {
    int16_t item;
    int16_t type;  // -1: no pattern-file command
  } cases[] = {
      {50, 0}, {15, 9}, {30, -1}, {34, -1}, {49, -1}, {20, -1}, {24, -1}, {29, -1}, {60, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    files::FileUtilityReset();
    user_.formsRun.clear();
    EXPECT_EQ(files::FileUtilityRun(c.item), 1) << "nothing done";
    EXPECT_EQ(files::PatternFileCommandCalls(), c.type < 0 ? 0 : 1);
    if (c.type >= 0) {
      EXPECT_EQ(files::PatternFileCommandLastMode(), c.type);
    }
    EXPECT_TRUE(user_.formsRun.empty()) << "no form shown";
  }
  // Without a screen side nothing can be chosen: told, nothing done.
  files::FileCommandScreenSet(filestest::ScreenForTests());
  EXPECT_EQ(files::FileUtilityRun(54), 1);
  EXPECT_TRUE(FilesIn(Path("patterns")).empty());
}

TEST_F(FileUtility, CancelAnywhereChangesNothing) {
  const std::vector<Snapshot> original = Elements();
  // The device form, the name panel, the information form.
  EXPECT_EQ(files::PatternFileCommand(4), 1);
  Device(1);
  Name("coat", 3, 3);
  EXPECT_EQ(files::PatternFileCommand(4), 1);
  Device(1);
  Name("coat", 3, 2);
  FormAnswer(1);
  EXPECT_EQ(files::PatternFileCommand(4), 1);
  EXPECT_TRUE(FilesIn(Path("patterns")).empty());
  EXPECT_EQ(Elements(), original);
}

}  // namespace
