// The file utility's lists: the folder scan into the file index (what is
// left out, the two forms of a pattern, the orders, the filters), the list
// lines, the search settings and history lists, the report page, the target
// check, and the data-file operations. The screens are recorded stand-ins
// registered in place of the shell's.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "files/disk_space.h"
#include "files/file_index.h"
#include "files/file_lists.h"
#include "files/file_ops.h"
#include "files/file_screen.h"
#include "files/file_utility.h"
#include "files/pattern_info.h"
#include "files/pattern_preview.h"
#include "files/search_settings.h"
#include "files/settings_services.h"
#include "files/tests/device_folder_support.h"
#include "files/tests/pattern_file_fixture.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/script.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// What the recorded screens saw.
struct Screens {
  std::vector<std::string> pageLines;  // "row:column:text"
  std::vector<std::vector<std::string>> buttons;
  std::deque<int16_t> buttonAnswers;
  int placed = 0;
  std::deque<std::function<int16_t(const char*, files::FormValues&)>> forms;
  std::vector<std::string> formsRun;
  std::deque<files::PanelAnswer> searchAnswers;
};
// The screen functions below capture nothing and reach the record through this pointer without
// checking it. It is therefore valid only between SetUp and TearDown, while the fixture's own
// screens_ exists.
Screens* g_screens = nullptr;

// A history list another program holds is waited for this long here.
constexpr int kShortLockWait = 300;

// Fixture that gives each test an empty file index, fresh search and device settings, recorded
// screens, and three folders reached through mapped drive letters. Tests create real files in
// those folders and compare the resulting index or disk state.
class FileLists : public filestest::PatternFileTest {
 protected:
  // The device settings are reset and given their defaults before the folders are pointed at the
  // end, so the defaults cannot replace the test folders. The folders are created before a drive
  // is mapped to them.
  void SetUp() override {
    PatternFileTest::SetUp();
    files::FileIndexReset();
    files::SearchSettingsReset();
    files::DeviceSettingsReset();
    files::DeviceSettingsDefaults();
    g_screens = &screens_;
    // Starts from the common test screen and replaces only the functions a test here wants to
    // record or script; the others keep what ScreenForTests gives them.
    files::FileCommandScreen s = filestest::ScreenForTests();
    s.listPage.place = [](const std::string&) { ++g_screens->placed; };
    s.listPage.text = [](int16_t row, int16_t column, int16_t, const std::string& text) {
      g_screens->pageLines.push_back(std::to_string(row) + ":" + std::to_string(column) + ":" +
                                     text);
    };
    s.listPage.erase = [](int16_t row, int16_t column) {
      g_screens->pageLines.push_back(std::to_string(row) + ":" + std::to_string(column) +
                                     ":<erased>");
    };
    s.listPage.buttons = [](const std::vector<std::string>& labels) {
      g_screens->buttons.push_back(labels);
      // The braces give the literal the type int16_t. A plain 1 would be an int, and the lambda's
      // two returns would then disagree on the deduced type.
      if (g_screens->buttonAnswers.empty()) return int16_t{1};
      const int16_t a = g_screens->buttonAnswers.front();
      g_screens->buttonAnswers.pop_front();
      return a;
    };
    s.form = [](const char* name, files::FormValues& v) {
      g_screens->formsRun.push_back(name);
      if (g_screens->forms.empty()) return int16_t{0};
      // The function is copied out and removed before it runs, so a form that opens another form
      // finds the next script at the front and not itself.
      auto f = g_screens->forms.front();
      g_screens->forms.pop_front();
      return f(name, v);
    };
    s.searchPanel = [](files::SearchSettings&) {
      // With no scripted answer the panel reports panel 29, item 1.
      if (g_screens->searchAnswers.empty()) return files::PanelAnswer{29, 1};
      const files::PanelAnswer a = g_screens->searchAnswers.front();
      g_screens->searchAnswers.pop_front();
      return a;
    };
    files::FileCommandScreenSet(s);
    ui::ScriptReset();
    fs::create_directories(Path("data"));
    // DeviceFolderPoint maps the system folder to drive s, entry 1 to p and any other entry to q.
    // That is why the tests can name the folders made here as Drive('p') and Drive('q').
    filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
    fs::create_directories(Path("p"));
    fs::create_directories(Path("q"));
    filestest::DeviceFolderPoint(1, Path("p"));
    filestest::DeviceFolderPoint(2, Path("q"));
  }
  // The recording screen is unregistered before g_screens is cleared, because its functions would
  // otherwise follow a null pointer. The base class is torn down last, the reverse of SetUp.
  void TearDown() override {
    files::FileCommandScreenSet({});
    files::SettingsServicesSet({});
    files::FileIndexReset();
    g_screens = nullptr;
    ui::ScriptReset();
    PatternFileTest::TearDown();
  }

  // A file of the given bytes dated year/month/day (noon, local time).
  void Make(const std::string& path, const std::string& bytes, int year = 2024, int month = 5,
            int day = 17) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement. With a
    // named stream still open, a later flush would replace the date set below with the present
    // time.
    std::ofstream(path, std::ios::binary) << bytes;
    std::tm t{};
    // The tm structure counts years from 1900 and months from 0: 2024/5/17 becomes 124, 4, 17.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // A negative value lets mktime work out whether daylight saving applies on that date. With
    // noon as the hour, a shift of one hour could not move the file to another day in any case.
    t.tm_isdst = -1;
    const std::time_t when = std::mktime(&t);
    // The first time is the last access and the second the last modification; both get the same
    // value.
    timeval times[2] = {{when, 0}, {when, 0}};
    ::utimes(path.c_str(), times);
  }
  // A ".pan" file whose information record holds the texts.
  void MakePattern(const std::string& path, const files::PatternInfoRecord& r, int year = 2024,
                   int month = 5, int day = 17) {
    uint8_t block[files::kPatternInfoBytes] = {};
    char names[files::kLayerCount][files::kLayerNameBytes] = {};
    uint32_t colours[files::kLayerCount] = {};
    files::PatternInfoBlockEncode(r, 1, names, colours, block);
    // The information block is placed after 30 zero bytes, so it starts at offset 30 of the file.
    // The date given to Make is the file's own and is independent of the date inside the record.
    std::string bytes(30, '\0');
    bytes.append(reinterpret_cast<const char*>(block), sizeof block);
    Make(path, bytes, year, month, day);
  }
  // Builds a record whose own date is fixed at 2024/5/17. The criteria test finds text1 through
  // the customer keyword, text2 through the style and text7 through the comment keywords.
  static files::PatternInfoRecord Record(const char* text1, const char* text2, const char* text7,
                                         uint16_t flags1 = 0) {
    files::PatternInfoRecord r;
    r.year = 2024;
    r.month = 5;
    r.day = 17;
    // strncpy fills the rest of the field with zeros, but writes no terminator when the text is as
    // long as the field.
    std::strncpy(r.text1, text1, sizeof r.text1);
    std::strncpy(r.text2, text2, sizeof r.text2);
    std::strncpy(r.text7, text7, sizeof r.text7);
    r.flags1 = flags1;
    return r;
  }
  // Reads the index back in its present order as name plus extension. Entries are numbered from 1,
  // and the name is measured within its field because a full-length name need not end in a zero.
  static std::vector<std::string> Listed() {
    std::vector<std::string> out;
    for (int32_t n = 1; n <= files::FileIndexCount(); ++n) {
      files::FileIndexEntry e;
      files::FileIndexAccess(1, &n, &e);
      out.push_back(std::string(e.name, strnlen(e.name, files::kIndexNameBytes)) + e.extension);
    }
    return out;
  }
  // The number is taken by value because FileIndexAccess wants the address of a variable it could
  // change. A failed read is reported here, at the cost of a less exact line in the test output.
  static files::FileIndexEntry Entry(int32_t n) {
    files::FileIndexEntry e;
    EXPECT_EQ(files::FileIndexAccess(1, &n, &e), 0);
    return e;
  }
  static std::string Drive(char letter) { return std::string(1, letter) + ":\\"; }
  Screens screens_;
};

TEST_F(FileLists, ComparisonsAsTables) {
  // The size of the result tells which part decided (1 year, 2 month, 3 day) and its sign is
  // positive when the second date is later. Thus 2024/5/17 against 2025/1/1 gives 1, although
  // month and day are smaller, and against 2024/3/30 it gives -2.
  struct DateCase {
    int16_t a[3], b[3];
    int expected;
  } dates[] = {{{2024, 5, 17}, {2024, 5, 17}, 0},
               {{2024, 5, 17}, {2025, 1, 1}, 1},
               {{2024, 5, 17}, {2024, 3, 30}, -2},
               {{2024, 5, 17}, {2024, 5, 20}, 3}};
  for (const DateCase& c : dates) EXPECT_EQ(files::DateCompare(c.a, c.b), c.expected);
  // The length limits how much of the text is searched. "coat" ends at character 11 of "winter
  // coat", so it is found with length 11 but not with 8, which leaves "winter c".
  struct KeywordCase {
    const char* keywords;
    const char* text;
    int length;
    int16_t expected;
  } keywords[] = {
      {"coat", "winter coat", 11, 1}, {"skirt,coat", "winter coat", 11, 1},
      {"coat", "winter coat", 8, 0},                                    // beyond the length
      {"", "anything", 8, 0},                                           // empty keyword text
      {",", "anything", 8, 0},        {"coat dress", "a dress", 7, 0},  // up to the first blank
      {"Coat", "coat", 4, 0}};                                          // case counts
  for (const KeywordCase& c : keywords)
    EXPECT_EQ(files::KeywordListMatch(c.keywords, c.text, c.length), c.expected) << c.keywords;
}

TEST_F(FileLists, ScanLeavesOutWhatNoUserFileIsAndListsBothForms) {
  const std::string p = Path("p") + "/";
  // Of these 14 files 7 are listed. Left out are names with a further dot, the sys$ and mac$
  // names, "$$-2" and the name of 21 characters, while the one of 20 stays. two.pa2 gets no line
  // of its own; its 1234 bytes differ from the single byte of the others, so its size can be
  // recognised in the entry of two.pa1.
  for (const char* n : {"cherry.pan", "apple.pan", "Banana.pan", "UPPER.PAN", "sys$menu.pan",
                        ".hidden.pan", "$$-2.pan", "mac$a.pan", "two.pan", "two.pa1", "two.pa2",
                        "a.b.pan", "abcdefghijklmnopqrstu.pan", "abcdefghijklmnopqrst.pan"})
    Make(p + n, std::string(n).find(".pa2") != std::string::npos ? std::string(1234, 'x') : "x");
  int32_t count = 0;
  ASSERT_EQ(files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".pan", &count), 0);
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"abcdefghijklmnopqrst.pan", "apple.pan", "Banana.pan",
                                      "cherry.pan", "two.pa1", "two.pan", "UPPER.pan"}));
  EXPECT_EQ(count, 7);
  // Entries 5 and 6 are both named "two". Only the first, the .pa1 form, has a companion file, and
  // the pass field tells the two forms apart: 1 for .pa1, 2 for .pan.
  const files::FileIndexEntry two = Entry(5);
  EXPECT_EQ(two.pass, 1);
  EXPECT_EQ(two.companionSize, 1234) << "the .pa2 size";
  EXPECT_EQ(Entry(6).pass, 2);
  EXPECT_EQ(Entry(6).companionSize, 0);
  EXPECT_EQ(Entry(2).year, 2024);
  EXPECT_EQ(Entry(2).month, 5);
  EXPECT_EQ(Entry(2).day, 17);
  EXPECT_EQ(files::ShownExtension(two.extension), ".pa1/.pa2");

  // Other kinds: the file's own extension, in lower case; the data files'
  // folder scan leaves out patterns and program files when listing all.
  for (const char* n : {"b.MOJ", "a.moj", "setup.exe", "c.ini", "x.pan"}) Make(p + n, "y");
  ASSERT_EQ(files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".moj", &count), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.moj", "b.moj"}));
  // Besides the patterns and setup.exe, c.ini is missing from the result too, so a new kind of
  // file in this folder is not necessarily listed by ".*".
  ASSERT_EQ(files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".*", &count), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.moj", "b.moj"}));

  // The answer has to be queued before the call, since the missing folder brings up a message box
  // during the scan.
  ui::ScriptAppend("box OK\n");
  EXPECT_EQ(files::FileListFilter(files::kFilterAll, (Path("p") + "/none").c_str(), ".pan", &count),
            1);
}

// b.pan is created before a.pan with the same date, yet a.pan is expected first. The tie is thus
// settled by the order the scan delivers, not by the order of creation.
TEST_F(FileLists, DateOrdersKeepTheOrderFoundAmongEqualDates) {
  const std::string p = Path("p") + "/";
  Make(p + "old.pan", "x", 2020, 1, 2);
  Make(p + "new.pan", "x", 2024, 6, 1);
  Make(p + "b.pan", "x", 2022, 3, 3);
  Make(p + "a.pan", "x", 2022, 3, 3);
  files::SearchSettings& s = files::SearchSettingsCurrent();
  s.toDate[0] = 2023;
  s.toDate[1] = 1;
  s.toDate[2] = 1;
  int32_t count = 0;
  ASSERT_EQ(files::FileListFilter(files::kFilterUpTo, Drive('p').c_str(), ".pan", &count), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.pan", "b.pan", "old.pan"}))
      << "newest first; a and b found in that order";
  // The limit is the very date of a.pan and b.pan, and both are listed, so the from date is
  // inclusive. toDate still holds 2023/1/1, but new.pan of 2024 appears: this filter does not look
  // at it.
  s.fromDate[0] = 2022;
  s.fromDate[1] = 3;
  s.fromDate[2] = 3;
  ASSERT_EQ(files::FileListFilter(files::kFilterFrom, Drive('p').c_str(), ".pan", &count), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"new.pan", "a.pan", "b.pan"}));
  // The blanks at the end of the pattern take no part in the match. old.pan dates from 2020,
  // before the from date still set, so the name filter ignores the dates as well.
  std::strcpy(s.namePattern, "o*  ");
  ASSERT_EQ(files::FileListFilter(files::kFilterName, Drive('p').c_str(), ".pan", &count), 0);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"old.pan"}));
}

TEST_F(FileLists, CriteriaOnTheInformationRecord) {
  const std::string p = Path("p") + "/";
  MakePattern(p + "jacket.pan", Record("Miller", "AW24", "winter coat, wool"), 2024, 2, 1);
  MakePattern(p + "skirt.pan", Record("Baker", "SS25", "summer skirt", 0x2), 2025, 1, 5);
  // This record shares 0x2 with skirt.pan, and the additional 0x8 is what keeps it out of the
  // "flags" case below.
  MakePattern(p + "dress.pan", Record("Miller", "SS25", "linen dress", 0x2 | 0x8), 2023, 7, 7);
  files::SearchSettings& s = files::SearchSettingsCurrent();
  struct Case {
    const char* what;
    std::function<void(files::SearchSettings&)> set;
    std::vector<std::string> listed;
  } cases[] = {
      {"no criterion: nothing", [](files::SearchSettings&) {}, {}},
      {"customer keyword",
       [](files::SearchSettings& x) {
         x.criteria[1] = 1;
         std::strcpy(x.keywords[1], "Miller");
       },
       {"dress.pan", "jacket.pan"}},
      {"comment keywords, any word",
       [](files::SearchSettings& x) {
         x.criteria[3] = 1;
         std::strcpy(x.keywords[3], "skirt,coat");
       },
       {"jacket.pan", "skirt.pan"}},
      {"name and style",
       [](files::SearchSettings& x) {
         // Both criteria must hold. "ss" occurs in the name dress but not in skirt, which has the
         // style SS25 too, so one file remains.
         x.criteria[0] = 1;
         std::strcpy(x.keywords[0], "ss");
         x.criteria[2] = 1;
         std::strcpy(x.keywords[2], "SS25");
       },
       {"dress.pan"}},
      {"anywhere",
       [](files::SearchSettings& x) {
         // In this mode the words in slot 3 are looked for beyond the comment, with no criterion
         // switched on: "Baker" stands in text1 of skirt.pan.
         x.anyMode = 1;
         std::strcpy(x.keywords[3], "Baker");
       },
       {"skirt.pan"}},
      {"flags",
       [](files::SearchSettings& x) {
         x.criteria[4] = 1;
         x.flagValues[0] = 1;
       },
       {"skirt.pan"}},
      {"from date, newest first",
       [](files::SearchSettings& x) {
         // The file's date is compared, not the record's. All three records say 2024/5/17, but
         // dress.pan is a file of 2023 and drops out, and skirt.pan of 2025 comes before
         // jacket.pan of 2024.
         x.criteria[5] = 1;
         x.fromDate[0] = 2024;
         x.fromDate[1] = 1;
         x.fromDate[2] = 1;
       },
       {"skirt.pan", "jacket.pan"}},
  };
  for (const Case& c : cases) {
    // s refers to the current settings, so this assignment clears what the previous case set.
    // Without it the criteria would add up from case to case.
    s = files::SearchSettings{};
    c.set(s);
    int32_t count = 0;
    ASSERT_EQ(files::FileListFilter(files::kFilterCriteria, Drive('p').c_str(), ".pan", &count), 0);
    EXPECT_EQ(Listed(), c.listed) << c.what;
  }
  // The pattern worked on keeps its state while the list reads others.
  EXPECT_EQ(files::PatternInfo().currentName, "");
}

TEST_F(FileLists, ListLines) {
  const std::string p = Path("p") + "/";
  MakePattern(p + "jacket.pan", Record("Miller", "AW24 long", "winter coat"));
  // 700 zero bytes carry no texts for the list to show. The name sorts before jacket, which makes
  // this entry 1.
  Make(p + "$$work.pan", std::string(700, '\0'));
  Make(p + "a.moj", "x");
  int32_t count = 0;
  files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".pan", &count);
  ASSERT_EQ(count, 2);
  // The columns are fixed: number 4 wide, name 16, style 13 and comment 27, here 11 characters and
  // 16 blanks. The work file's line keeps its style column blank so that the comment column still
  // lines up.
  EXPECT_EQ(
      files::FileListLine(2, Entry(2), Drive('p').c_str(), ".pan"),
      "   2 jacket          .pan  2024/05/17  AW24 long    winter coat" + std::string(16, ' '));
  EXPECT_EQ(
      files::FileListLine(1, Entry(1), Drive('p').c_str(), ".pan"),
      "   1 $$work          .pan  2024/05/17               (work file)" + std::string(16, ' '));
  files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".moj", &count);
  // Files other than patterns have no information record, so their line ends after the date.
  EXPECT_EQ(files::FileListLine(1, Entry(1), Drive('p').c_str(), ".moj"),
            "   1 a               .moj  2024/05/17");
}

TEST_F(FileLists, TheIndexStopsAt5000) {
  const std::string p = Path("p") + "/";
  // Three files more than the index can hold. The scan still returns 0, so a caller learns that
  // the list was cut short from FileIndexFull and not from the result.
  for (int i = 0; i < files::kFileIndexMax + 3; ++i) Make(p + "f" + std::to_string(i) + ".moj", "");
  int32_t count = 0;
  ASSERT_EQ(files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".moj", &count), 0);
  EXPECT_EQ(count, files::kFileIndexMax);
  EXPECT_TRUE(files::FileIndexFull());
  int32_t over = files::kFileIndexMax + 1;
  files::FileIndexEntry e;
  EXPECT_EQ(files::FileIndexAccess(1, &over, &e), 1);
  EXPECT_EQ(files::FileIndexAccess(2, &over, &e), 1) << "never written beyond the index";
}

TEST_F(FileLists, SearchSettingsFileAndDefaults) {
  files::SearchItemNamesRun(1);
  files::SearchSettings& s = files::SearchSettingsCurrent();
  EXPECT_EQ(std::string(s.itemNames[0]), "Customer");
  EXPECT_EQ(std::string(s.flagNames[3], 6), "Flag 4");
  s.listMode = 3;
  s.criteria[6] = 1;
  std::strcpy(s.keywords[3], "wool,silk");
  s.toDate[0] = 2001;
  s.fromToday = 1;
  ASSERT_EQ(files::SearchSettingsWrite(), 0);
  // The file is read directly rather than through the settings functions, so a change of layout
  // shows up even if writing and reading still agree with each other.
  std::ifstream in(Path("$$fsrc.par"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(bytes.size(), static_cast<size_t>(files::kSearchSettingsBytes));
  // The settings are the last kSearchSettingsBytes of the file; whatever precedes them is skipped
  // by counting from the end.
  const std::string block = bytes.substr(bytes.size() - files::kSearchSettingsBytes);
  EXPECT_EQ(block[0], 3);
  // The criteria start at offset 62 with 2 bytes each, so number 6 is at 62 + 12, low byte first.
  // The keywords start at 196 with 20 bytes each, which puts number 3 at 196 + 60.
  EXPECT_EQ(block[62 + 12], 1);
  EXPECT_EQ(block.substr(196 + 60, 9), "wool,silk");
  EXPECT_EQ(block[290], 1);
  // The memory is emptied first, so the year 2001 checked below can only have come from the file.
  s = files::SearchSettings{};
  files::SearchItemNamesRun(1);
  EXPECT_EQ(files::SearchSettingsCurrent().toDate[0], 2001);
  // The today switch: today's date whatever the file holds.
  files::SearchSettingsCurrent().fromDate[0] = 1999;
  // Only fromToday was switched on, so the from date becomes today's while toDate keeps its stored
  // year.
  files::SearchDatesToday(files::SearchSettingsCurrent());
  int16_t today[3] = {}, weekday = 0;
  files::DateTodayGet(&today[0], &today[1], &today[2], &weekday);
  EXPECT_EQ(files::SearchSettingsCurrent().fromDate[0], today[0]);
  EXPECT_EQ(files::SearchSettingsCurrent().toDate[0], 2001);
}

TEST_F(FileLists, HistoryListsNewestFirstAndSafeFromLosses) {
  char text[20] = "wool";
  ASSERT_EQ(files::SearchHistoryPick(2, 1, 4, text, kShortLockWait), 0);
  std::strcpy(text, "silk");
  files::SearchHistoryPick(2, 1, 4, text, kShortLockWait);
  // A keyword is stored up to its first blank, so this adds a second "wool". Mode 2 adds a text
  // without removing an equal older one.
  std::strcpy(text, "wool more");
  files::SearchHistoryPick(2, 1, 4, text, kShortLockWait);
  std::vector<std::string> texts;
  ASSERT_TRUE(files::SearchHistoryTexts(1, 4, &texts, kShortLockWait));
  EXPECT_EQ(texts, (std::vector<std::string>{"wool", "silk", "wool"}))
      << "stored twice, newest first";
  EXPECT_TRUE(fs::exists(Path("data") + "/fsrc-14.src"));

  // A list held by another program: a bounded wait, then a plain message.
  platform::FileHandle held = platform::kNoFileHandle;
  // Opening the list here with all sharing denied plays the other program. The handle is closed
  // again right after the attempt, or the later reads of this list would fail as well.
  ASSERT_EQ(platform::FileOpenShared(Path("data") + "/fsrc-14.src", platform::FileAccess::ReadWrite,
                                     platform::FileShare::DenyReadWrite,
                                     platform::FileDisposition::OpenExisting, &held),
            0);
  // Empties the log so that its last entry below belongs to the refused call.
  ui::ScriptLogTake();
  ui::ScriptAppend("box OK\n");
  EXPECT_EQ(files::SearchHistoryPick(2, 1, 4, text, kShortLockWait), 1);
  platform::FileCloseHandle(held);
  auto log = ui::ScriptLogTake();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().text.find("in use"), std::string::npos);

  // A list that exists but cannot be opened is not re-created empty.
  fs::create_directories(Path("data") + "/fsrc-13.src");
  ui::ScriptAppend("box OK\n");
  std::strcpy(text, "cotton");
  EXPECT_EQ(files::SearchHistoryPick(2, 1, 3, text, kShortLockWait), 1);
  EXPECT_TRUE(fs::is_directory(Path("data") + "/fsrc-13.src"));
  // Still three texts: the attempt made while the list was held added nothing, and the failure of
  // list 13 did not touch list 14.
  ASSERT_TRUE(files::SearchHistoryTexts(1, 4, &texts, kShortLockWait));
  EXPECT_EQ(texts.size(), 3u);
}

TEST_F(FileLists, HistoryPickMovesTheTextToTheTop) {
  char text[54] = {};
  for (const char* t : {"one", "two", "three"}) {
    std::strcpy(text, t);
    files::SearchHistoryPick(2, 2, 4, text, kShortLockWait);
  }
  // Works on a copy of the registered screen, so the recorded functions stay in place and only the
  // history window is replaced.
  files::FileCommandScreen s = files::FileScreen();
  s.historyWindow = [](const std::string&, const std::vector<std::string>& texts, int16_t,
                       std::vector<int16_t>&) {
    EXPECT_EQ(texts, (std::vector<std::string>{"three", "two", "one"}));
    // Item 3 is the third text shown, "one", the oldest. Picking moves it up instead of adding a
    // copy, so three texts remain afterwards.
    return files::PanelAnswer{1, 3};
  };
  files::FileCommandScreenSet(s);
  std::memset(text, 0, sizeof text);
  EXPECT_EQ(files::SearchHistoryPick(1, 2, 4, text, kShortLockWait), 0);
  EXPECT_STREQ(text, "one");
  std::vector<std::string> texts;
  files::SearchHistoryTexts(2, 4, &texts, kShortLockWait);
  EXPECT_EQ(texts, (std::vector<std::string>{"one", "three", "two"}));
}

TEST_F(FileLists, ReportPagePagesAfter17Lines) {
  files::ListPageOutput(0, 0, "", 6);
  for (int i = 1; i <= 18; ++i) files::ListPageOutput(1, 5, "line " + std::to_string(i), 6);
  ASSERT_EQ(screens_.buttons.size(), 1u);
  EXPECT_EQ(screens_.buttons[0], (std::vector<std::string>{"Next page"}));
  EXPECT_EQ(screens_.placed, 2);
  EXPECT_EQ(screens_.pageLines.back(), "1:5:line 18") << "row 1 again";
  // Mode 2 writes into the current row without moving on, hence row 1 again, at column 50.
  files::ListPageOutput(2, 50, "done", 6);
  EXPECT_EQ(screens_.pageLines.back(), "1:50:done");
  screens_.buttonAnswers.push_back(2);
  // The last argument selects the set of buttons, and the queued answer 2 comes back as the
  // result.
  EXPECT_EQ(files::ListPageOutput(3, 30, "", 1), 2);
  EXPECT_EQ(screens_.buttons.back(), (std::vector<std::string>{"Overwrite", "Skip"}));
  // Mode 4 goes back one row: from 1 to 0, and the second call stays at 0.
  files::ListPageOutput(4, 0, "", 6);
  EXPECT_EQ(files::ListPageRow(), 0);
  files::ListPageOutput(4, 0, "", 6);
  EXPECT_EQ(files::ListPageRow(), 0) << "nothing below row 1";
}

TEST_F(FileLists, TargetCheckCountsClustersAndAsksForFilesPresent) {
  const std::string p = Path("p") + "/", q = Path("q") + "/";
  Make(p + "one.moj", std::string(4096, 'x'));
  Make(p + "two.moj", "abc");
  Make(q + "two.moj", "old");
  int32_t count = 0;
  files::FileListFilter(files::kFilterAll, Drive('p').c_str(), ".moj", &count);
  for (int32_t n = 1; n <= count; ++n) {
    files::FileIndexEntry e;
    // Apart from the mark this entry is blank, yet the page later shows the name "one". Mode 5
    // therefore stores the mark and leaves the rest of the indexed entry alone.
    e.mark = 1;
    files::FileIndexAccess(5, &n, &e);
  }
  int64_t size = 4096, space = 0;
  files::DiskSpaceQuery(1, Drive('q').c_str(), &size, &space);
  EXPECT_EQ(space, 2 * 4096) << "a file of exactly one cluster takes two";
  // The first answer goes to the question about two.moj, the one file already in the target, and
  // the second to the closing question.
  screens_.buttonAnswers = {2, 1};  // skip "two", then go ahead
  EXPECT_EQ(files::TargetFreeSpaceCheck(2, Drive('p').c_str(), Drive('q').c_str(), ".moj"), 0);
  EXPECT_EQ(Entry(1).mark, 1);
  EXPECT_EQ(Entry(2).mark, 0) << "skipped";
  bool listed = false;
  for (const std::string& l : screens_.pageLines)
    if (l.find("No.  1 : one (.moj)") != std::string::npos) listed = true;
  EXPECT_TRUE(listed);
  // One answer is enough now: two.moj lost its mark above, so no file question comes up and the 2
  // reaches the closing question and is returned.
  screens_.buttonAnswers = {2};
  EXPECT_EQ(files::TargetFreeSpaceCheck(2, Drive('p').c_str(), Drive('q').c_str(), ".moj"), 2);
}

TEST_F(FileLists, DataFileOperationsNeverLoseAFile) {
  const std::string p = Path("p") + "/", q = Path("q") + "/";
  Make(p + "body.lbA", "A");
  Make(p + "body.lbC", "C");
  // Operation 3 copies, 2 moves and 1 deletes. The extension ".lba" stands for the whole set of
  // layer files, whose last letter differs, so one call copies both .lbA and .lbC.
  EXPECT_EQ(files::DataFileOperate(3, Drive('p').c_str(), Drive('q').c_str(), ".lba", "body"), 0);
  EXPECT_TRUE(fs::exists(q + "body.lbA"));
  EXPECT_TRUE(fs::exists(q + "body.lbC"));
  EXPECT_FALSE(fs::exists(q + "body.lbB")) << "missing layer files are passed over";

  Make(p + "mark.moj", "keep me");
  EXPECT_EQ(files::DataFileOperate(2, Drive('p').c_str(), Drive('p').c_str(), ".moj", "mark"), 1)
      << "a move onto itself is refused";
  // "keep me" is 7 bytes; checking the size as well catches a file that was opened for writing and
  // emptied before the refusal.
  EXPECT_EQ(fs::file_size(p + "mark.moj"), 7u);
  EXPECT_EQ(files::DataFileOperate(3, Drive('p').c_str(), Drive('p').c_str(), ".moj", "mark"), 1);
  EXPECT_EQ(fs::file_size(p + "mark.moj"), 7u);
  EXPECT_EQ(
      files::DataFileOperate(2, Drive('p').c_str(), (Path("q") + "/gone").c_str(), ".moj", "mark"),
      1)
      << "the target cannot be made";
  EXPECT_TRUE(fs::exists(p + "mark.moj")) << "the source stays";
  EXPECT_EQ(files::DataFileOperate(2, Drive('p').c_str(), Drive('q').c_str(), ".moj", "nothing"),
            1);
  EXPECT_EQ(files::DataFileOperate(2, Drive('p').c_str(), Drive('q').c_str(), ".moj", "mark"), 0);
  EXPECT_FALSE(fs::exists(p + "mark.moj"));
  EXPECT_EQ(fs::file_size(q + "mark.moj"), 7u);
  // Deleting needs no target, so that folder is passed empty.
  EXPECT_EQ(files::DataFileOperate(1, Drive('q').c_str(), "", ".lba", "body"), 0);
  EXPECT_FALSE(fs::exists(q + "body.lbA"));
}

TEST_F(FileLists, PreviewSettingsAndLabels) {
  files::ThumbnailGridSettings s;
  // Both values lie outside the range and come back as the nearest limit: 9 columns as 8, 0 rows
  // as 1.
  s.columns = 9;
  s.rows = 0;
  ASSERT_EQ(files::ThumbnailGridSettingsWrite(s), 0);
  const files::ThumbnailGridSettings read = files::ThumbnailGridSettingsRead();
  EXPECT_EQ(read.columns, 8);
  EXPECT_EQ(read.rows, 1);
  // A label of at most 10 characters: the name of 12 keeps its first 8 and ends in two dots, while
  // a short name is unchanged.
  EXPECT_EQ(files::PreviewNameLabel("abcdefghijkl", 10), "abcdefgh..");
  EXPECT_EQ(files::PreviewNameLabel("abc", 10), "abc");
}

}  // namespace
