// The settings of the file utility: size tables, the device list and its
// choice forms, the ports, the work-folder switch and the room a file takes.
// The forms are answered by stand-in form runners; message boxes and the
// folder dialog by the script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/device_settings.h"
#include "files/disk_space.h"
#include "files/port_settings.h"
#include "files/settings_services.h"
#include "files/size_settings.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/script.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

using FormAnswer = std::function<int16_t(const char* name, char* texts, int16_t* choices)>;
using SizeAnswer = std::function<files::SizeFormAnswer(files::SizeCodeTable*, int16_t)>;

// What a test prepares for the forms and what it can check afterwards. Answers are used up from
// the front, one for each form shown, so a test queues them in the order the forms will appear.
struct Fakes {
  std::deque<FormAnswer> forms;
  std::deque<SizeAnswer> sizeForms;
  std::vector<std::string> formsRun;
  int sizeFormsRun = 0;
  int applied = 0;
};
// The form runners are plain functions without a place for test data, so they reach the running
// test through this pointer. It is set only between SetUp and TearDown.
Fakes* g_fakes = nullptr;

int16_t FakeForm(const char* name, char* texts, int16_t, int16_t, int16_t* choices, int16_t) {
  // The name is noted even when no answer is queued, so an unexpected form still leaves a trace.
  g_fakes->formsRun.push_back(name);
  if (g_fakes->forms.empty()) return 0;
  // Copied out before the pop, which destroys the queued function.
  FormAnswer answer = g_fakes->forms.front();
  g_fakes->forms.pop_front();
  return answer(name, texts, choices);
}

files::SizeFormAnswer FakeSizeForm(files::SizeCodeTable* table, int16_t number) {
  ++g_fakes->sizeFormsRun;
  // Without a queued answer the form acts as if button 2, Cancel, had been pressed, so a form
  // nobody expected ends instead of looping.
  if (g_fakes->sizeForms.empty()) return {files::kSizeFormButtons, 2};
  SizeAnswer answer = g_fakes->sizeForms.front();
  g_fakes->sizeForms.pop_front();
  return answer(table, number);
}

// A file that cannot be opened gives an empty vector. Tests that index into the result therefore
// check its size with an ASSERT first.
std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// The range must lie inside the bytes; nothing here checks it.
std::string Text(const std::vector<uint8_t>& bytes, size_t at, size_t n) {
  return std::string(bytes.begin() + static_cast<ptrdiff_t>(at),
                     bytes.begin() + static_cast<ptrdiff_t>(at + n));
}

int16_t Short(const std::vector<uint8_t>& bytes, size_t at) {
  // Low byte first; the cast brings back the sign of values from 0x8000 up.
  return static_cast<int16_t>(bytes[at] | (bytes[at + 1] << 8));
}

std::string Padded(const std::string& text, size_t n) {
  std::string out = text;
  // Pads with blanks, but also cuts a text that is longer than n.
  out.resize(n, ' ');
  return out;
}

// The boxes the run showed, as "title|text".
std::vector<std::string> Boxes() {
  std::vector<std::string> out;
  // Taking the log also empties it, so each call returns the boxes since the last one. Tests take
  // it once before the step they look at.
  for (const ui::ScriptLogEntry& e : ui::ScriptLogTake())
    if (e.kind == "box") out.push_back(e.title + "|" + e.text);
  return out;
}

class Settings : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    // The base class goes first, because the paths below are built from its folder.
    WorkStoreTest::SetUp();
    ui::ScriptReset();
    ui::ScriptLogTake();
    platform::PathsReset();
    files::SizeSettingsReset();
    files::DeviceSettingsReset();
    files::PortSettingsReset();
    files::WorkFolderReset();
    // Must be set before the services are used, since the runners follow the pointer without a
    // check.
    g_fakes = &fakes_;
    files::SettingsServices s;
    s.formRun = &FakeForm;
    s.sizeForm = &FakeSizeForm;
    s.sizeTableApplied = [] { ++g_fakes->applied; };
    // A fixed grading size, from which the first size of the window is checked.
    s.gradingSize = [] { return int16_t{43}; };
    files::SettingsServicesSet(s);
    // Drive c is a folder of the test's own, holding the default data folder.
    platform::DriveFolderSet(3, Path("c"));
    fs::create_directories(Path("c/klov3"));
    files::DeviceFolderSet(files::kSystemFolder, "c:\\klov3");
    files::DeviceFolderSet(files::kAskedFolder, "c:\\klov3");
    fs::create_directories(Path("settings"));
    platform::DriveFolderSet(platform::DriveNumberOfLetter('k'), Path("settings"));
  }
  void TearDown() override {
    // The services go before the pointer is cleared, so no runner is left that would follow a null
    // pointer.
    files::SettingsServicesSet({});
    g_fakes = nullptr;
    ui::ScriptReset();
    platform::PathsReset();
    files::SizeSettingsReset();
    files::DeviceSettingsReset();
    files::PortSettingsReset();
    files::WorkFolderReset();
    WorkStoreTest::TearDown();
  }
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }
  std::string Data(const std::string& name) const { return Path("c/klov3/" + name); }
  // Parameter files: the settings folder is the current one in unit tests.
  std::string Setting(const std::string& name) const { return Path(name); }

  void SizeTableWrite(char code, int16_t first, int16_t last, const char* firstName) {
    // Three shorts, 100 names of 6 bytes and 100 codes of 4: 6 + 600 + 400 = 1006. The blanks
    // stand for unused names and codes.
    std::vector<uint8_t> bytes(1006, ' ');
    // One byte is enough for the sizes used here, and the high bytes are set to 0 because the fill
    // left blanks in them.
    bytes[0] = static_cast<uint8_t>(first);
    bytes[1] = 0;
    bytes[2] = static_cast<uint8_t>(last);
    bytes[3] = 0;
    bytes[4] = bytes[5] = 0;
    // Copied without its terminator, so the rest of the name stays blank.
    std::memcpy(bytes.data() + 6, firstName, std::strlen(firstName));
    Write(Data(std::string("$$size") + code + ".par"), bytes);
  }
  void CurrentTableWrite(int16_t n) {
    Write(Data("$$size.par"), {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)});
  }

  Fakes fakes_;
};

// ---- size tables -------------------------------------------------------------

TEST_F(Settings, TableNumbersMapToTheirCodes) {
  // Tables 1 to 9 use their digit and 10 to 30 a letter: 30 is 'A' + 20 = 'U'. Numbers outside
  // that range give the zero character.
  const struct {
    int table;
    char code;
  } cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {30, 'U'}, {0, 0}, {31, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(files::SizeTableCode(c.table), c.code) << c.table;
}

TEST_F(Settings, TheCurrentTableFileOutsideOneToThirtySelectsTableOne) {
  SizeTableWrite('1', 3, 12, "XS");
  for (int16_t stored : {0, 31}) {
    // Forgets the table in memory, so the second round cannot pass on what the first one loaded.
    files::SizeSettingsReset();
    CurrentTableWrite(stored);
    EXPECT_EQ(files::SizeSettingsRun(0, 0), 0);
    EXPECT_EQ(files::SizeTableNumber(), 1) << stored;
    EXPECT_EQ(files::SizeCodeTableCurrent().first, 3) << stored;
    EXPECT_EQ(std::string(files::SizeCodeTableCurrent().names[0], 6), "XS    ");
    EXPECT_EQ(files::SizeWindowFirst(), 41);  // the grading size 43 - 2
  }
  EXPECT_EQ(fakes_.sizeFormsRun, 0) << "start-up shows no form for a readable table";
  // No current-table file: table 1, and the file is written.
  fs::remove(Data("$$size.par"));
  // No reset is needed before this run: command 0 looks for the file again and writes it when it
  // is gone.
  files::SizeSettingsRun(0, 0);
  EXPECT_EQ(Bytes(Data("$$size.par")), (std::vector<uint8_t>{1, 0}));
}

TEST_F(Settings, NamingThreeSizesAndSavingWritesTheTableByteForByte) {
  // The form edits the caller's table in place; the answer only tells which button ended it, here
  // button 1, Save.
  fakes_.sizeForms.push_back([](files::SizeCodeTable* t, int16_t number) {
    EXPECT_EQ(number, 1);
    EXPECT_EQ(t->first, 1) << "a missing table shows the defaults";
    EXPECT_EQ(t->last, 100);
    t->last = 3;
    t->groupWidth = 3;
    std::memcpy(t->names[0], "S     ", 6);
    std::memcpy(t->names[1], "M     ", 6);
    std::memcpy(t->names[2], "L     ", 6);
    std::memcpy(t->codes[0], "010 ", 4);
    std::memcpy(t->codes[1], "020 ", 4);
    std::memcpy(t->codes[2], "030 ", 4);
    return files::SizeFormAnswer{files::kSizeFormButtons, 1};
  });
  // Clears the flag first, so the check below shows that saving the table is what set it.
  store::WorkFileModifiedFlag(0);
  files::SizeSettingsRun(1, 0);
  const std::vector<uint8_t> table = Bytes(Data("$$size1.par"));
  ASSERT_EQ(table.size(), 1006u);
  EXPECT_EQ(Short(table, 0), 1);
  EXPECT_EQ(Short(table, 2), 3);
  EXPECT_EQ(Short(table, 4), 3);
  // The names start at byte 6. Those after the third stay blank up to 606, where the codes begin,
  // because the file keeps its full length however few sizes are in use.
  EXPECT_EQ(Text(table, 6, 18), "S     M     L     ");
  EXPECT_EQ(Text(table, 24, 582), std::string(582, ' '));
  EXPECT_EQ(Text(table, 606, 12), "010 020 030 ");
  EXPECT_EQ(Text(table, 618, 388), std::string(388, ' '));
  EXPECT_EQ(Bytes(Data("$$size.par")), (std::vector<uint8_t>{1, 0}));
  EXPECT_EQ(store::WorkFileModifiedFlag(2), 1);
  EXPECT_EQ(fakes_.applied, 1);
}

TEST_F(Settings, ChoosingAnotherTableDiscardsTheEditsAndUsesItsFile) {
  CurrentTableWrite(1);
  SizeTableWrite('1', 1, 10, "ONE");
  SizeTableWrite('A', 5, 20, "TEN");
  fakes_.sizeForms.push_back([](files::SizeCodeTable* t, int16_t) {
    std::memcpy(t->names[0], "EDITED", 6);
    // Table 10 is picked while an edit is pending, so the form has to come back with the contents
    // of that table's file.
    return files::SizeFormAnswer{files::kSizeFormTables, 10};
  });
  fakes_.sizeForms.push_back([](files::SizeCodeTable* t, int16_t number) {
    EXPECT_EQ(number, 10);
    EXPECT_EQ(std::string(t->names[0], 6), "TEN   ") << "the edits of table 1 are gone";
    EXPECT_EQ(t->first, 5);
    return files::SizeFormAnswer{files::kSizeFormButtons, 1};
  });
  files::SizeSettingsRun(1, 0);
  EXPECT_EQ(fakes_.sizeFormsRun, 2);
  EXPECT_EQ(Bytes(Data("$$size.par")), (std::vector<uint8_t>{10, 0}));
  // Button 1 in the second form saves the table shown there, number 10, and leaves the file of
  // table 1 as it was.
  EXPECT_EQ(Text(Bytes(Data("$$size1.par")), 6, 6), "ONE   ") << "table 1 was not written";
  EXPECT_EQ(files::SizeTableNumber(), 10);
}

TEST_F(Settings, InvalidRangesAreRefusedAndTheFormStays) {
  // The range 1 to 3 holds three sizes, so width 3 is just accepted and width 4 refused. A
  // negative width gets the same text as one that is too large.
  const struct {
    int16_t first, last, width;
    const char* refusal;  // nullptr: saved
  } cases[] = {
      {1, 3, 3, nullptr},
      {1, 3, 4, "The group width is larger than the sizes."},
      {1, 3, -1, "The group width is larger than the sizes."},
      {0, 3, 0, "Sizes lie between 1 and 100."},
      {1, 101, 0, "Sizes lie between 1 and 100."},
      {5, 4, 0, "The last size lies before the first."},
  };
  for (const auto& c : cases) {
    // Each case starts without a table in memory or on disk, so the file's existence afterwards
    // tells whether this case saved.
    files::SizeSettingsReset();
    fs::remove(Data("$$size1.par"));
    // A case that saves shows the form once and leaves its second answer in the queue; it must not
    // answer the next case's form.
    fakes_.sizeForms.clear();
    fakes_.sizeForms.push_back([c](files::SizeCodeTable* t, int16_t) {
      t->first = c.first;
      t->last = c.last;
      t->groupWidth = c.width;
      return files::SizeFormAnswer{files::kSizeFormButtons, 1};
    });
    // A refused range: the box, then the form again with the values as
    // typed, which the user cancels.
    fakes_.sizeForms.push_back([c](files::SizeCodeTable* t, int16_t) {
      EXPECT_EQ(t->groupWidth, c.width) << "the values stay as typed";
      return files::SizeFormAnswer{files::kSizeFormButtons, 2};
    });
    // The box is scripted only where one is expected.
    if (c.refusal != nullptr) {
      ASSERT_EQ(ui::ScriptAppend("box OK\n"), 0);
    }
    ui::ScriptLogTake();
    files::SizeSettingsRun(1, 0);
    const std::vector<std::string> boxes = Boxes();
    if (c.refusal == nullptr) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(fs::exists(Data("$$size1.par")));
    } else {
      ASSERT_EQ(boxes.size(), 1u) << c.refusal;
      EXPECT_EQ(boxes[0], std::string("Size table|") + c.refusal);
      EXPECT_FALSE(fs::exists(Data("$$size1.par"))) << c.refusal;
      // Cancelled with no table before (a first start): the defaults stay,
      // since an empty range would leave no size to work in.
      EXPECT_EQ(files::SizeCodeTableCurrent().first, 1) << c.refusal;
      EXPECT_EQ(files::SizeCodeTableCurrent().last, 100) << c.refusal;
    }
  }
}

TEST_F(Settings, APatternsTableNumberSwitchesTables) {
  CurrentTableWrite(1);
  SizeTableWrite('1', 1, 10, "ONE");
  SizeTableWrite('2', 2, 30, "TWO");
  files::SizeSettingsRun(0, 0);
  ASSERT_EQ(files::SizeTableNumber(), 1);

  // The current table: no file is read (even a removed one).
  fs::remove(Data("$$size1.par"));
  files::SizeSettingsRun(2, 1);
  EXPECT_EQ(std::string(files::SizeCodeTableCurrent().names[0], 6), "ONE   ");

  // Another table that exists: switched without a form, remembered as current.
  files::SizeSettingsRun(2, 2);
  EXPECT_EQ(files::SizeTableNumber(), 2);
  EXPECT_EQ(files::SizeCodeTableCurrent().first, 2);
  EXPECT_EQ(Bytes(Data("$$size.par")), (std::vector<uint8_t>{2, 0}));
  EXPECT_EQ(fakes_.sizeFormsRun, 0);

  // No table, or a number that names none: the question; Cancel keeps all.
  for (int16_t stored : {0, 45, -3}) {
    ASSERT_EQ(ui::ScriptAppend("box CANCEL\n"), 0);
    ui::ScriptLogTake();
    files::SizeSettingsRun(2, stored);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << stored;
    EXPECT_EQ(boxes[0], "Size table|The pattern names no size table: set one?");
    EXPECT_EQ(files::SizeTableNumber(), 2) << stored;
  }
  // A table without its file: the form with the defaults.
  files::SizeSettingsRun(2, 7);
  EXPECT_EQ(fakes_.sizeFormsRun, 1);
  EXPECT_EQ(files::SizeTableNumber(), 2) << "cancelled: back to the table before";
  EXPECT_EQ(files::SizeCodeTableCurrent().first, 2);
}

// ---- devices -------------------------------------------------------------------

TEST_F(Settings, TheListEditorWritesTheDeviceFileWithTheDefaults) {
  // The form's texts lie in slots of 80 bytes. Slot 0 holds the folder of device 1, so entry n is
  // at (n - 1) * 80, and the names begin at slot 20.
  fakes_.forms.push_back([](const char* name, char* texts, int16_t*) {
    EXPECT_STREQ(name, "sys$dev3");
    EXPECT_EQ(std::string(texts, 8), "c:\\klov3");
    EXPECT_EQ(std::string(texts + 80, 3), "a:\\");
    EXPECT_EQ(std::string(texts + 20 * 80, 8), "Patterns");
    std::memcpy(texts + 2 * 80, "d:\\coats,winter", 15);  // entry 3
    // Answer 2 saves the list.
    return int16_t{2};
  });
  EXPECT_EQ(files::DeviceSettingsRun(3, nullptr, nullptr), 0);
  const std::vector<uint8_t> file = Bytes(Setting("$$device.par"));
  // 17 names of 20 bytes, then 20 folders of 30: 340 + 600 = 940. Entry 3 is therefore at 340 + 2
  // * 30 = 400, and the data folder is the nineteenth, at 340 + 18 * 30.
  ASSERT_EQ(file.size(), 940u);
  EXPECT_EQ(Text(file, 0, 20), Padded("Patterns", 20));
  EXPECT_EQ(Text(file, 20, 20), Padded("Floppy disk", 20));
  EXPECT_EQ(Text(file, 340, 30), Padded("c:\\klov3", 30));
  EXPECT_EQ(Text(file, 370, 30), Padded("a:\\", 30));
  EXPECT_EQ(Text(file, 400, 30), Padded("d:\\coats,winter", 30));
  EXPECT_EQ(Text(file, 340 + 18 * 30, 30), Padded("c:\\klov3", 30));
  // The file keeps the whole entry with its comment; the cut at the comma is made when the folder
  // is asked for.
  EXPECT_EQ(files::DeviceFolder(3), "d:\\coats") << "the comment after the comma is left";

  // Answer 1: the file stays; the next device command reads it again.
  fakes_.forms.push_back([](const char*, char* texts, int16_t*) {
    std::memcpy(texts, "e:\\elsewhere", 12);
    return int16_t{1};
  });
  EXPECT_EQ(files::DeviceSettingsRun(3, nullptr, nullptr), 1);
  EXPECT_EQ(Bytes(Setting("$$device.par")), file);
  EXPECT_EQ(files::DeviceFolder(1), "e:\\elsewhere") << "kept in memory until read again";
  // Answer 0 leaves the device form at once. The run is needed only because it reads the file and
  // so drops the edit in memory.
  fakes_.forms.push_back([](const char*, char*, int16_t*) { return int16_t{0}; });
  files::DeviceSettingsRun(1, nullptr, nullptr);
  EXPECT_EQ(files::DeviceFolder(1), "c:\\klov3");
}

TEST_F(Settings, AChosenDeviceIsTakenUpToItsCommaOrBlank) {
  fs::create_directories(Path("c/coats"));
  // Entries 3 and 4 name the same folder, one ended by a comma and one by a blank; the folder of
  // entry 5 is never made.
  fakes_.forms.push_back([](const char*, char* texts, int16_t*) {
    std::memcpy(texts + 2 * 80, "c:\\coats,winter", 15);
    std::memcpy(texts + 3 * 80, "c:\\coats x", 10);
    std::memcpy(texts + 4 * 80, "c:\\gone", 7);
    return int16_t{2};
  });
  files::DeviceSettingsRun(3, nullptr, nullptr);

  for (int16_t device : {3, 4}) {
    fakes_.forms.push_back([device](const char* name, char* texts, int16_t* choices) {
      EXPECT_STREQ(name, "sys$dev1");
      EXPECT_EQ(std::string(texts + 18 * 80, 2), "$$") << "no purpose shown";
      // The choice is the device's number counted from 1, and answer 21 confirms it.
      choices[0] = device;
      return int16_t{21};
    });
    char first[files::kDeviceOutBytes] = {};
    EXPECT_EQ(files::DeviceSettingsRun(1, first, nullptr), 0);
    EXPECT_STREQ(first, "c:\\coats") << device;
  }
  // A device whose folder is missing: the box, and the form again.
  fakes_.forms.push_back([](const char*, char*, int16_t* choices) {
    choices[0] = 5;
    return int16_t{21};
  });
  // Leaving this second form without a choice makes the run return 1, and the output buffer stays
  // empty.
  fakes_.forms.push_back([](const char*, char*, int16_t* choices) {
    EXPECT_EQ(choices[0], 0) << "the choice is reset";
    return int16_t{0};
  });
  ASSERT_EQ(ui::ScriptAppend("box OK\n"), 0);
  ui::ScriptLogTake();
  char first[files::kDeviceOutBytes] = {};
  EXPECT_EQ(files::DeviceSettingsRun(1, first, nullptr), 1);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Device|The folder does not exist. [ c:\\gone ]"}));
  EXPECT_STREQ(first, "");
}

TEST_F(Settings, AFolderChosenByDialogIsRememberedForTheNextDialog) {
  fs::create_directories(Path("c/cuts"));
  // Answer 22 asks for the folder dialog instead of a device from the list.
  fakes_.forms.push_back([](const char*, char*, int16_t*) { return int16_t{22}; });
  ASSERT_EQ(ui::ScriptAppend("dialog " + Path("c/cuts") + "\n"), 0);
  char first[files::kDeviceOutBytes] = {};
  EXPECT_EQ(files::DeviceSettingsRun(4, first, nullptr), 0);
  // The dialog gives a path of the system. It comes back in drive form because drive c stands for
  // the test's folder "c".
  EXPECT_STREQ(first, "c:\\cuts");
  const std::vector<uint8_t> dev1 = Bytes(Setting("dev1.par"));
  ASSERT_EQ(dev1.size(), 80u);
  // The length is given because the text contains its terminating zero; without it the string
  // would end before that byte.
  EXPECT_EQ(Text(dev1, 0, 8), std::string("c:\\cuts\0", 8));
  EXPECT_EQ(fakes_.formsRun, (std::vector<std::string>{"sys$dev1"}));
}

// A data folder that is missing is asked for at start; one whose name is
// too long for the 29 bytes of an entry (as the per-user data folder is)
// is kept through a drive letter of its own, and the next start finds it.
TEST_F(Settings, AMissingDataFolderIsAskedForAtStartAndALongOneGetsADriveLetter) {
  fakes_.forms.push_back([](const char*, char* texts, int16_t*) {
    // The trailing blank matters: it covers the 3 of "c:\klov3", which would otherwise leave
    // "c:\gone3", and it ends the name.
    std::memcpy(texts + 18 * 80, "c:\\gone ", 8);
    return int16_t{2};
  });
  files::DeviceSettingsRun(3, nullptr, nullptr);
  // Drops the list from memory, so the start below has to read the file.
  files::DeviceSettingsReset();

  // The default drive folders lie in the test's own data home, none made.
  const char* before = std::getenv("XDG_DATA_HOME");
  // Copied, because the pointer from getenv may no longer hold after the variable is changed.
  const std::string kept = before != nullptr ? before : "";
  ::setenv("XDG_DATA_HOME", Path("share").c_str(), 1);
  // The last part alone has 34 characters, so the path exceeds 29 wherever the test folder lies.
  const std::string tooLong = Path("a-folder-name-longer-than-an-entry");
  fs::create_directories(tooLong);
  ASSERT_EQ(ui::ScriptAppend("box OK\ndialog " + tooLong + "\n"), 0);
  ui::ScriptLogTake();
  EXPECT_EQ(files::DeviceSettingsRun(0, nullptr, nullptr), 0);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Data folder|The data folder is missing: choose one."}));
  // The entry holds the short name of the new drive, and the drive leads to the long folder.
  EXPECT_EQ(files::DataFolder(), "d:\\");
  EXPECT_EQ(platform::NativePath("d:\\"), tooLong + "/");
  const std::vector<uint8_t> file = Bytes(Setting("$$device.par"));
  ASSERT_EQ(file.size(), 940u);
  EXPECT_EQ(Text(file, 340 + 18 * 30, 4), std::string("d:\\\0", 4));
  // The next start maps the letter again from the drive map and asks
  // nothing.
  platform::PathsReset();
  // Drive c was set by the test and is put back by hand. Drive d is left out on purpose: it has to
  // come from the saved map.
  platform::DriveFolderSet(3, Path("c"));
  EXPECT_EQ(platform::DriveMapLoad(platform::DriveMapPath()), 1);
  files::DeviceSettingsReset();
  EXPECT_EQ(files::DeviceSettingsRun(0, nullptr, nullptr), 0);
  // The log was emptied by the earlier call, so a box found here would come from this start.
  EXPECT_TRUE(Boxes().empty());
  if (before != nullptr)
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

// ---- ports -------------------------------------------------------------------------

TEST_F(Settings, PortDefaultsAreWrittenAtOnceAndBadValuesAreBroughtIntoRange) {
  files::PortSettingsRun(0);
  const std::vector<uint8_t> file = Bytes(Setting("$$port.par"));
  // Two texts of 42 bytes and eleven shorts: 84 + 22 = 106.
  ASSERT_EQ(file.size(), 106u);
  EXPECT_EQ(Text(file, 0, 84), std::string(84, ' '));
  const int16_t defaults[11] = {2, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1};
  for (int k = 0; k < 11; ++k) EXPECT_EQ(Short(file, 84 + 2 * k), defaults[k]) << k;

  // A value out of range becomes the default, not the nearest limit: 10 in s0 is read as 2, while
  // 7 is kept. For s7 the value 3 still passes and 4 does not; for s8, 2 passes and 3 does not.
  // The 40 in s5 is taken as it is.
  const struct {
    int shortIndex;
    int16_t stored, read;
  } cases[] = {{0, 0, 2}, {0, 10, 2}, {0, 7, 7}, {2, 0, 3}, {3, 10, 1}, {7, 4, 1},
               {7, 3, 3}, {8, 3, 1},  {8, 2, 2}, {9, 5, 1}, {10, 2, 2}, {5, 40, 40}};
  // Short s<k> as applied: s0 to s6 the serial line, s7 to s10 the modes and
  // switches.
  const auto applied = [](int k) -> int16_t {
    const files::PortSettingsRecord& a = files::PortSettings();
    switch (k) {
      case 7: return a.plotOutputMode;
      case 8: return a.digitizerMode;
      case 9: return a.serialSwitch;
      case 10: return a.digitizerSwitch;
      default: return a.serialLine[k];
    }
  };
  for (const auto& c : cases) {
    // Starts from the default file each time, so one short differs and an earlier case cannot
    // affect this one. The stored values fit the low byte.
    std::vector<uint8_t> bytes = file;
    bytes[84 + 2 * c.shortIndex] = static_cast<uint8_t>(c.stored);
    Write(Setting("$$port.par"), bytes);
    files::PortSettingsReset();
    files::PortSettingsRun(0);
    EXPECT_EQ(applied(c.shortIndex), c.read) << "s" << c.shortIndex << " " << c.stored;
  }
  // The last case changed s5, so both modes must be back at their defaults.
  EXPECT_EQ(files::PortSettings().plotOutputMode, 1);
  EXPECT_EQ(files::PortSettings().digitizerMode, 1);
}

TEST_F(Settings, ThePortFormSavesOnlyWhenConfirmed) {
  files::PortSettingsRun(0);
  const std::vector<uint8_t> before = Bytes(Setting("$$port.par"));
  // The confirming answer comes last: it changes the file, and the other two are compared with the
  // file as it was at the start.
  for (int16_t answer : {2, 0, 1}) {
    fakes_.forms.push_back([answer](const char* name, char* texts, int16_t* choices) {
      EXPECT_STREQ(name, "sys$port");
      // The second text is at 80 in the form but at 42 in the file, where it is padded with
      // blanks.
      std::memcpy(texts + 80, "/dev/ttyS1", 10);
      choices[7] = 3;
      return answer;
    });
    files::PortSettingsRun(1);
    const std::vector<uint8_t> after = Bytes(Setting("$$port.par"));
    if (answer != 1) {
      EXPECT_EQ(after, before) << answer;
      continue;
    }
    ASSERT_EQ(after.size(), 106u);
    EXPECT_EQ(Text(after, 42, 42), Padded("/dev/ttyS1", 42));
    // Choice 7 is stored as s7, at 84 + 2 * 7.
    EXPECT_EQ(Short(after, 84 + 14), 3);
    EXPECT_EQ(files::PortSettings().plotOutputMode, 3);
  }
}

// ---- work folder and disk space -----------------------------------------------------

TEST_F(Settings, TheRememberedPairBringsTheCommandBackFromAnotherDrive) {
  fs::create_directories(Path("e"));
  platform::DriveFolderSet(5, Path("e"));
  // Remembered in the program's own folder (no drive holds it) and in a
  // folder of drive c.
  for (const std::string& home : {folder_, Path("c/klov3")}) {
    // Command 1 below remembers the folder that is current at that moment, so it has to be set
    // first.
    ASSERT_EQ(platform::FolderCurrentSet(home), 0);
    files::FolderPair& pair = files::WorkFolderRemembered();
    // Cleared, so the second round cannot return by what the first one remembered.
    pair = files::FolderPair{};
    ASSERT_EQ(files::WorkFolderSwitch(1, pair.drive, pair.folder), 0);
    char drive[] = "e:";
    char none[] = "";
    ASSERT_EQ(files::WorkFolderSwitch(2, drive, none), 0);
    // Both sides are resolved, because a link in the path would give one folder two spellings.
    ASSERT_EQ(fs::canonical(fs::current_path()), fs::canonical(Path("e")));
    EXPECT_EQ(files::WorkFolderReturn(), 0);
    EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(home));
  }
  // The current folder belongs to the whole process, so the test goes back to its own folder at
  // the end.
  fs::current_path(folder_);
}

TEST_F(Settings, ADriveNotReadyIsAskedForUntilCancelAndAMissingFolderIsTold) {
  // The folder of drive f is never made, so each OK leads to another try and another box; Cancel
  // ends it with 1.
  platform::DriveFolderSet(6, Path("no-medium"));
  ASSERT_EQ(ui::ScriptAppend("box OK\nbox OK\nbox CANCEL\n"), 0);
  ui::ScriptLogTake();
  char drive[] = "f:\\cuts";
  char none[] = "";
  EXPECT_EQ(files::WorkFolderSwitch(2, drive, none), 1);
  // The drive's folder as the user knows it, not the drive letter.
  EXPECT_EQ(Boxes(), std::vector<std::string>(
                         3, "Drive not ready|Insert a disk into " + Path("no-medium") + "/cuts."));
  // A failed switch leaves the current folder where it was.
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(folder_));

  // A path without a drive letter that cannot be entered is told as well.
  ASSERT_EQ(ui::ScriptAppend("box OK\n"), 0);
  // Writable arrays are used for these paths, as in the calls above. The message shows the path
  // with forward slashes.
  char missing[] = "nowhere\\below";
  EXPECT_EQ(files::WorkFolderSwitch(2, missing, none), 1);
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Folder|The folder nowhere/below cannot be entered."}));
  char empty[] = "";
  EXPECT_EQ(files::WorkFolderSwitch(2, empty, none), 1);
  // A command number other than those used above returns 0, even with an empty path.
  EXPECT_EQ(files::WorkFolderSwitch(7, empty, none), 0);
}

TEST_F(Settings, AFileTakesWholeClustersAndOneMoreForAnExactMultiple) {
  int64_t size = 0, free = 0;
  ASSERT_EQ(files::DiskSpaceQuery(0, folder_.c_str(), &size, &free), 0);
  EXPECT_GT(size, 0);
  uint64_t cluster = 0;
  // The cluster size is asked from the system, so the cases hold whatever size the disk uses.
  ASSERT_EQ(platform::ClusterBytesGet(Path("c"), &cluster), 0);
  const auto c = static_cast<int64_t>(cluster);
  // The room is (size / c + 1) * c, and 0 for an empty file. With clusters of 4096 bytes, 4095
  // takes 4096, 4096 takes 8192, and both 12288 and 12289 take 16384.
  const struct {
    int64_t size, room;
  } cases[] = {{0, 0}, {1, c}, {c - 1, c}, {c, 2 * c}, {3 * c, 4 * c}, {3 * c + 1, 4 * c}};
  for (const auto& k : cases) {
    // Command 1 takes the file's size through the first pointer and returns the room through the
    // second. The -1 shows up if nothing is written, which matters for the case that expects 0.
    int64_t in = k.size, room = -1;
    EXPECT_EQ(files::DiskSpaceQuery(1, "c:\\klov3\\coat.pan", &in, &room), 0);
    EXPECT_EQ(room, k.room) << k.size;
  }
}

}  // namespace
