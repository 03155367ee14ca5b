// Pattern files made to do harm, and saves cut short: an attached archive
// whose members are named like the program's own files, a picture named
// outside the data folder, a coordinate no drawing has, a message text with
// a conversion of its own, and the save's temporary file, information block
// and failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/file_ops.h"
#include "files/tests/device_folder_support.h"
#include "files/work_folder.h"
#include "files/pattern_archive.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "files/save_dispatch.h"
#include "files/device_settings.h"
#include "files/tests/pattern_file_fixture.h"
#include "quarnel/lzh.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;

class HostilePatterns : public filestest::PatternFileTest {
 protected:
  void SetUp() override {
    PatternFileTest::SetUp();
    fs::create_directories(Path("data"));
    filestest::DeviceFolderPoint(files::kSystemFolder, Path("data"));
    files::WorkFolder() = folder_;
  }

  static int16_t StorePicture(const std::string& name) {
    std::vector<int16_t> aux = {0, 0, 0, 0, static_cast<int16_t>(name.size())};
    return Store(store::kKindPictureBmp, {1, 1, 21, 11}, aux, name.data(), name.size(), 10);
  }

  static int LiveCount() {
    int live = 0;
    store::ElementScratchBuffers sc;
    for (int16_t i = 1; i <= store::WorkFileSlot(1).elementCount; ++i) {
      int16_t kind = 0;
      if (store::ElementGet(1, i, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 && kind > 0 &&
          kind < store::kKindRetired)
        ++live;
    }
    return live;
  }

  // Renames the archive member `from` inside the saved bytes to `to` (of
  // the same length), with the header's checksum made right again: what a
  // hostile file holds, as the loader will see it.
  static void MemberRename(std::vector<uint8_t>& bytes, const std::string& from,
                           const std::string& to) {
    ASSERT_EQ(from.size(), to.size());
    auto at = std::find_end(bytes.begin(), bytes.end(), from.begin(), from.end());
    ASSERT_NE(at, bytes.end()) << from;
    const size_t name = static_cast<size_t>(at - bytes.begin());
    ASSERT_GE(name, 22u);
    const size_t head = name - 22;
    ASSERT_EQ(bytes[head + 21], from.size());
    std::copy(to.begin(), to.end(), bytes.begin() + static_cast<ptrdiff_t>(name));
    uint32_t sum = 0;
    for (size_t i = head + 2; i < head + 2 + bytes[head]; ++i) sum += bytes[i];
    bytes[head + 1] = static_cast<uint8_t>(sum);
  }

  std::vector<std::string> ArchiveMembers() const {
    std::vector<uint8_t> bytes = FileBytes(folder_ + "/$$TEMPKELD.lzh");
    std::vector<quarnel::LzhMember> members;
    quarnel::LzhArchiveParse(bytes.data(), bytes.size(), members);
    std::vector<std::string> names;
    for (const auto& m : members) names.push_back(m.name);
    return names;
  }
};

// A loaded pattern's archive writes only its own attachments into the data
// folder: members named like the program's forms, settings, messages or
// work files are refused and named in a box, and an attachment already
// there with other content is kept and named too.
TEST_F(HostilePatterns, ArchiveMembersNamedLikeProgramFilesAreRefusedAndNamed) {
  // Saved under harmless names of the same length, renamed in the file.
  const std::vector<std::pair<std::string, std::string>> renamed = {
      {"envtxxxx.bmp", "sys$envt.ptn"},    // a shipped form
      {"env1xx.bmp", "$$env1.par"},        // a parameter file
      {"zivexxxxx.bmp", "zive-venq.mes"},  // the message file
      {"dataxxxx.bmp", "sys$data.pan"},    // the work pattern
  };
  StoreLine(1, 0, 0, 10, 10);
  for (const auto& [saved, hostile] : renamed) {
    FileWrite(Path("data/" + saved), {'x', 'y'});
    StorePicture(saved);
  }
  FileWrite(Path("data/front.bmp"), {'f'});
  StorePicture("front.bmp");
  FileWrite(Path("data/$temp_k.bmp"), {'k'});
  StorePicture("$temp_k.bmp");
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  std::vector<uint8_t> bytes = FileBytes(Path("coat.pan"));
  for (const auto& [saved, hostile] : renamed) MemberRename(bytes, saved, hostile);
  FileWrite(Path("coat.pan"), bytes);
  fs::remove_all(Path("data"));
  fs::create_directories(Path("data"));
  FileWrite(Path("data/$temp_k.bmp"), {'m', 'i', 'n', 'e'});  // the user's own, changed since

  platform::ui::ScriptAppend("box OK");
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 7);
  for (const auto& [saved, hostile] : renamed)
    EXPECT_FALSE(fs::exists(Path("data/" + hostile))) << hostile;
  EXPECT_EQ(FileBytes(Path("data/front.bmp")), std::vector<uint8_t>{'f'});
  EXPECT_EQ(FileBytes(Path("data/$temp_k.bmp")), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  const std::vector<std::string> told = BoxTexts();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_NE(told[0].find("Attachments of " + Path("coat.pan") + " not unpacked:"),
            std::string::npos)
      << told[0];
  for (const auto& [saved, hostile] : renamed)
    EXPECT_NE(told[0].find("\n" + hostile), std::string::npos) << told[0];
  EXPECT_NE(told[1].find("kept as they are:\n$temp_k.bmp"), std::string::npos) << told[1];
}

// A damaged attached archive is told, naming the file; the drawing loads.
TEST_F(HostilePatterns, ADamagedArchiveIsTold) {
  StoreLine(1, 0, 0, 10, 10);
  FileWrite(Path("data/front.bmp"), std::vector<uint8_t>(200, 'f'));
  StorePicture("front.bmp");
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  std::vector<uint8_t> bytes = FileBytes(Path("coat.pan"));
  const std::string method = "-lh";
  auto at = std::find_end(bytes.begin(), bytes.end(), method.begin(), method.end());
  ASSERT_NE(at, bytes.end());
  *(at + 3) = 'x';  // a method nobody knows
  FileWrite(Path("coat.pan"), bytes);
  fs::remove(Path("data/front.bmp"));
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 2);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{"The attachments of " + Path("coat.pan") + " are damaged."});
}

// The unpacking rules, member by member: what a pattern may write into the
// data folder and what it may not.
TEST_F(HostilePatterns, AttachmentNamesTheArchiveMayWrite) {
  const struct {
    const char* name;
    bool allowed;
  } cases[] = {
      {"front.bmp", true},
      {"$temp_front.jpg", true},
      {"$$temp.grn", true},
      {"$$TEMP.CHK", true},
      {"$$temp.txt", false},
      {"sys$envt.ptn", false},
      {"SYS$ENVT.PTN", false},
      {"$$env1.par", false},
      {"$$-1.pa1", false},
      {"zive-venq.mes", false},
      {"zive-venq.tbl", false},
      {"qkanji.dat", false},
      {"other.pan", false},
      {"$$TEMPKELD.lzh", false},
      {"../front.bmp", false},
      {"/etc/passwd", false},
      {"c:front.bmp", false},
      {"a\\b.bmp", false},
      {"..", false},
      {"", false},
      {"tab\tname.bmp", false},
  };
  for (const auto& c : cases) EXPECT_EQ(files::AttachmentNameAllowed(c.name), c.allowed) << c.name;
  EXPECT_FALSE(files::AttachmentNameAllowed(std::string(256, 'a')));
}

// A picture named outside the data folder is never packed: the file it
// points at stays out of the archive of every save, which names it.
TEST_F(HostilePatterns, PictureNamesOutsideTheDataFolderStayOutOfTheArchive) {
  FileWrite(Path("secret.txt"), {'s', 'e', 'c', 'r', 'e', 't'});
  FileWrite(Path("data/inside.bmp"), {'i'});
  StoreLine(1, 0, 0, 10, 10);
  StorePicture("../secret.txt");
  StorePicture(folder_ + "/secret.txt");
  StorePicture("inside.bmp");
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  EXPECT_EQ(ArchiveMembers(), std::vector<std::string>{"inside.bmp"});
  const std::vector<std::string> told = BoxTexts();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], "Pictures left out of " + Path("coat.pan") + ":\n../secret.txt\n" + folder_ +
                         "/secret.txt");
  // The elements themselves are kept.
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 4);
}

// A coordinate no drawing has (3e38) is left out before the element is
// stored, so the pick grid is never grown by it.
TEST_F(HostilePatterns, ACoordinateBeyondAnyDrawingIsLeftOutBeforeItIsStored) {
  const struct {
    const char* what;
    float value;
  } cases[] = {{"3e38", 3e38f},
               {"-3e38", -3e38f},
               {"infinite", INFINITY},
               {"NaN", NAN},
               {"just past the limit", 100001.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    store::WorkFilesReset();
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    StoreLine(1, 0, 0, 10, 10);
    StoreLine(1, 1234.5f, 0, 1240, 5);
    ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "far"), 0);
    std::vector<uint8_t> bytes = FileBytes(Path("far.pan"));
    uint8_t marker[4];
    store::LeFloatPut(marker, 1234.5f);
    auto at = std::find_end(bytes.begin(), bytes.end(), marker, marker + 4);
    ASSERT_NE(at, bytes.end());
    store::LeFloatPut(&*at, c.value);
    FileWrite(Path("far.pan"), bytes);
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "far"), 0);
    EXPECT_EQ(LiveCount(), 1);
    const float* extent = store::DrawingExtent(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::fabs(extent[i]) < 1e6f) << extent[i];
  }
}

// The save's file is whole before it takes the user's name: the
// information block is in it already, a temporary file an interrupted save
// left goes, and a failure after the file was made is told by the user's
// file name with the old file kept.
TEST_F(HostilePatterns, ASaveIsWholeBeforeItTakesItsNameAndFailuresAreTold) {
  StoreLine(1, 0, 0, 10, 10);
  FileWrite(Path("$$sv-coat.pan"), {1, 2, 3});
  FileWrite(Path("$$sv-coat.pa1"), {1, 2, 3});
  files::PatternInfoRecord record;
  std::memcpy(record.text1, "front", 5);
  record.year = 2026;
  record.month = 12;
  record.day = 14;
  files::SaveInfoBlockRequest(files::kInfoWrite, &record);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  EXPECT_FALSE(fs::exists(Path("$$sv-coat.pan")));
  EXPECT_FALSE(fs::exists(Path("$$sv-coat.pa1")));
  // Read straight from the file the save left, with nothing written after.
  files::CurrentFileForm() = files::kFormSingle;
  files::PatternInfoRecord read;
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoReadRecord, folder_.c_str(), "coat", &read), 0);
  EXPECT_EQ(std::string(read.text1, 5), "front");
  EXPECT_EQ(read.month, 12);

  // The name is a folder: the rename fails after everything else worked.
  fs::create_directories(Path("blocked.pan"));
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::PatternFileSave(folder_.c_str(), "blocked"), 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{Path("blocked.pan") + " could not be written."});
  EXPECT_TRUE(fs::is_directory(Path("blocked.pan")));
  EXPECT_FALSE(fs::exists(Path("$$sv-blocked.pan")));
}

// A two-part save cut short between the renames of its parts leaves a new
// ".pa1" beside the old ".pa2". That pair is refused with a message, and the
// pattern worked on stays; a whole pair, and a pair from before the stamp,
// load as they are.
TEST_F(HostilePatterns, APairFromTwoSavesIsRefusedAndAWholePairLoads) {
  StoreLine(1, 0, 0, 10, 0);
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  const std::vector<uint8_t> oldData = FileBytes(Path("coat.pa2"));
  StoreLine(1, 0, 5, 10, 5);
  StoreLine(1, 0, 9, 10, 9);
  // Killed right after the first part took its name.
  files::SaveRenameHookSet([](int renamed) { return renamed == 1; });
  files::SavedFileForm() = files::kFormTwoPart;
  EXPECT_NE(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  files::SaveRenameHookSet(nullptr);
  ASSERT_EQ(FileBytes(Path("coat.pa2")), oldData) << "the old data part is still there";
  ASSERT_EQ(LiveCount(), 3);
  // Without the part the cut save left beside it (gone with a folder
  // copied elsewhere) nothing can be put together.
  ASSERT_TRUE(fs::remove(Path("$$sv-coat.pa2")));

  files::CurrentFileForm() = files::kFormTwoPart;
  platform::ui::ScriptAppend("box OK");
  EXPECT_NE(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{Path("coat.pa1") + ": parts of two saves, not loaded."});
  EXPECT_EQ(LiveCount(), 3) << "the pattern worked on stays";

  // The save done again: a whole pair, which loads.
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  StoreLine(1, 0, 20, 10, 20);
  files::CurrentFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 3);

  // Both parts carry the same stamp where the layout leaves room; without
  // any stamp (a pair written before it) the pair loads as well.
  std::vector<uint8_t> index = FileBytes(Path("coat.pa1"));
  std::vector<uint8_t> data = FileBytes(Path("coat.pa2"));
  ASSERT_GE(index.size(), 2048u);
  ASSERT_GE(data.size(), 4096u);
  EXPECT_EQ(std::string(index.begin() + 2032, index.begin() + 2036), "QPS1");
  // The mark, the stamp's low and high words, then four zero bytes.
  EXPECT_EQ(std::vector<uint8_t>(index.begin() + 2044, index.begin() + 2048),
            std::vector<uint8_t>(4, 0));
  EXPECT_TRUE(std::equal(index.begin() + 2032, index.begin() + 2048, data.begin() + 4080));
  std::fill(index.begin() + 2032, index.begin() + 2048, 0);
  std::fill(data.begin() + 4080, data.begin() + 4096, 0);
  FileWrite(Path("coat.pa1"), index);
  FileWrite(Path("coat.pa2"), data);
  StoreLine(1, 0, 30, 10, 30);
  files::CurrentFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 3);
}

// The same mixed pair chosen as the reference pattern is refused as well: the
// reference copy would otherwise show parts of two saves as one pattern.
TEST_F(HostilePatterns, APairFromTwoSavesIsNoReferencePattern) {
  StoreLine(1, 0, 0, 10, 0);
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  StoreLine(1, 0, 5, 10, 5);
  files::SaveRenameHookSet([](int renamed) { return renamed == 1; });
  files::SavedFileForm() = files::kFormTwoPart;
  EXPECT_NE(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  files::SaveRenameHookSet(nullptr);
  ASSERT_TRUE(fs::remove(Path("$$sv-coat.pa2")));

  const std::string data = files::DataFolder();
  const std::string copy =
      platform::NativePath(files::FilePathMake(data.c_str(), "sys$sansho", ".pa1"));
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(files::ReferencePatternOpen(folder_.c_str(), "coat", ".pa1"), 1);
  EXPECT_EQ(BoxTexts(),
            std::vector<std::string>{Path("coat.pa1") + ": parts of two saves, not loaded."});
  EXPECT_FALSE(fs::exists(copy)) << "nothing was copied as the reference";

  // A whole pair is taken.
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  EXPECT_EQ(files::ReferencePatternOpen(folder_.c_str(), "coat", ".pa1"), 0);
  EXPECT_TRUE(fs::exists(copy));
  files::PatternFilesOpenClose(files::kPatternClose, data.c_str(), "sys$sansho", nullptr);
}

int g_killAtStep = 0;

// Runs a two-part save of the work pattern as folder/name in a child
// process that ends itself when the save reaches the step, as a kill
// would. True when the save ran through without reaching it.
bool PairSaveKilledAt(const std::string& folder, const char* name, int step) {
  const pid_t child = ::fork();
  if (child == 0) {
    g_killAtStep = step;
    files::SaveStepHookSet([](int reached) {
      if (reached == g_killAtStep) ::_exit(0);
    });
    files::SavedFileForm() = files::kFormTwoPart;
    files::PatternSavePa1(folder.c_str(), name);
    ::_exit(1);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A two-part save ended by the process dying at each of its steps on disk
// (run in a child process that ends itself there, as a kill would): the
// pattern under the name always loads afterwards, as the old pattern (one
// line) before the first part took its name and as the new one (three
// lines) from then on; where the cut fell between the two renames the load
// asks, and Yes takes the whole new pair the save left.
TEST_F(HostilePatterns, ATwoPartSaveKilledAtAnyStepLeavesAPatternThatLoads) {
  StoreLine(1, 0, 0, 10, 0);
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  const std::vector<uint8_t> oldIndex = FileBytes(Path("coat.pa1"));
  const std::vector<uint8_t> oldData = FileBytes(Path("coat.pa2"));
  const auto newPattern = [] {
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    store::WorkFilesReset();
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    StoreLine(1, 0, 0, 10, 0);
    StoreLine(1, 0, 5, 10, 5);
    StoreLine(1, 0, 9, 10, 9);
  };
  std::vector<int> loadedLines;
  std::vector<bool> asked;
  for (int step = 1; step < 40; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    FileWrite(Path("coat.pa1"), oldIndex);
    FileWrite(Path("coat.pa2"), oldData);
    newPattern();
    const bool ranThrough = PairSaveKilledAt(folder_, "coat", step);

    platform::ui::ScriptLogTake();
    char extension[5] = {};
    ASSERT_EQ(files::PatternSourceFind(1, folder_.c_str(), "coat", extension), files::kFormTwoPart);
    platform::ui::ScriptAppend("box YES");
    ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
    const std::vector<std::string> boxes = BoxTexts();
    platform::ui::ScriptReset();
    loadedLines.push_back(LiveCount());
    asked.push_back(!boxes.empty());
    const std::vector<std::string> question = {
        Path("coat.pa1") + ": the last save was cut short.\nTake the whole pair that save left?"};
    EXPECT_TRUE(boxes.empty() || boxes == question) << boxes.front();
    if (ranThrough) break;
  }
  // Old until the first rename, then new; the question only between the
  // renames; the last run was the whole save.
  ASSERT_GE(loadedLines.size(), 8u) << "the save has its steps on disk";
  const auto firstNew = std::find(loadedLines.begin(), loadedLines.end(), 3);
  ASSERT_NE(firstNew, loadedLines.end());
  EXPECT_TRUE(std::all_of(loadedLines.begin(), firstNew, [](int n) { return n == 1; }));
  EXPECT_TRUE(std::all_of(firstNew, loadedLines.end(), [](int n) { return n == 3; }));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), true), 1);
  EXPECT_TRUE(asked[static_cast<size_t>(firstNew - loadedLines.begin())])
      << "the cut between the renames is the one asked about";
  EXPECT_FALSE(fs::exists(Path("$$sv-coat.pa1")));
  EXPECT_FALSE(fs::exists(Path("$$sv-coat.pa2")));
}

// No on that question keeps the pair as it lies (refused, the work pattern
// stays); a save of the same name after such a cut first finishes the cut
// save, so that it too can stop at any point without leaving a torn pair.
TEST_F(HostilePatterns, ACutPairRefusedOrSavedOver) {
  StoreLine(1, 0, 0, 10, 0);
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  StoreLine(1, 0, 5, 10, 5);
  files::SaveRenameHookSet([](int renamed) { return renamed == 1; });
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_NE(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  files::SaveRenameHookSet(nullptr);
  StoreLine(1, 0, 9, 10, 9);

  files::CurrentFileForm() = files::kFormTwoPart;
  platform::ui::ScriptAppend("box NO\nbox OK");
  EXPECT_NE(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], Path("coat.pa1") + ": parts of two saves, not loaded.");
  EXPECT_EQ(LiveCount(), 3) << "the pattern worked on stays";
  EXPECT_TRUE(fs::exists(Path("$$sv-coat.pa2"))) << "the part left is kept for a later load";

  // The next save is killed as soon as it has made its file: the cut save
  // was finished first, so the name holds that save's whole pair (two
  // lines).
  ASSERT_FALSE(PairSaveKilledAt(folder_, "coat", 1));
  EXPECT_TRUE(files::PairStampsAgree(folder_.c_str(), "coat"));
  files::CurrentFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "coat"), 0);
  EXPECT_EQ(LiveCount(), 2);
}

// An element whose coordinate is not a finite number stops every save
// before anything is written: the box names the file and the element, the
// old file keeps its bytes and no temporary file is left. The rules that
// leave out impossible but finite geometry still apply (a point past the
// limit of 10000 is left out as before), and say how many they left out.
TEST_F(HostilePatterns, ACoordinateThatIsNoNumberStopsTheSave) {
  StoreLine(1, 0, 0, 10, 10);
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "coat"), 0);
  files::SavedFileForm() = files::kFormTwoPart;
  ASSERT_EQ(files::PatternSavePa1(folder_.c_str(), "coat"), 0);
  const std::vector<uint8_t> single = FileBytes(Path("coat.pan"));
  const std::vector<uint8_t> index = FileBytes(Path("coat.pa1"));
  const struct {
    const char* what;
    int16_t kind;
    std::vector<float> rec;
    std::vector<int16_t> aux;
  } cases[] = {
      {"a line to infinity", store::kKindLine, {0, 0, INFINITY, 5}, {}},
      {"a point that is no number", store::kKindPoint, {NAN, 3}, {}},
      {"an arc of infinite radius", store::kKindArc, {5, 5, INFINITY, 0, 90}, {}},
      {"a curve's third point", store::kKindCurve, {0, 0, 5, 5, -INFINITY, 0}, {3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
    store::WorkFilesReset();
    ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
    StoreLine(1, 0, 0, 10, 10);
    StoreLine(1, 0, 20, 10, 20);
    const int16_t bad = Store(c.kind, c.rec, c.aux);
    const std::string element = "element " + std::to_string(bad);
    struct Writer {
      const char* file;
      int16_t form;
      int16_t (*save)(const char*, const char*);
    };
    for (const Writer& w : {Writer{"coat.pan", files::kFormSingle, files::PatternFileSave},
                            Writer{"coat.pa1", files::kFormTwoPart, files::PatternSavePa1},
                            Writer{"coat.pan", files::kFormSingle, files::PatternExportAltB}}) {
      files::SavedFileForm() = w.form;
      platform::ui::ScriptAppend("box OK");
      EXPECT_EQ(w.save(folder_.c_str(), "coat"), 1) << w.file;
      EXPECT_EQ(BoxTexts(),
                std::vector<std::string>{Path(w.file) + " not saved: a coordinate out of range:\n" +
                                         element});
    }
    EXPECT_EQ(FileBytes(Path("coat.pan")), single);
    EXPECT_EQ(FileBytes(Path("coat.pa1")), index);
    for (const auto& e : fs::directory_iterator(folder_))
      EXPECT_NE(e.path().filename().string().rfind("$$sv-", 0), 0u) << e.path();
  }
  // Finite but past the save's limit, or a line of no length: left out by
  // the rules, and the count told on the prompt line (no box).
  store::WorkFileOpenClose(1, store::kWorkFileClose, "", "");
  store::WorkFilesReset();
  ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, "", store::kSystemWorkStem), 0);
  StoreLine(1, 0, 0, 10, 10);
  Store(store::kKindPoint, {15000, 0}, {});
  StoreLine(1, 5, 5, 5, 5);
  static std::vector<std::string> notices;
  notices.clear();
  files::FileCommandScreen screen;
  screen.notice = [](const std::string& text) { notices.push_back(text); };
  files::FileCommandScreenSet(screen);
  files::SavedFileForm() = files::kFormSingle;
  ASSERT_EQ(files::PatternFileSave(folder_.c_str(), "far"), 0);
  files::FileCommandScreenSet({});
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(notices, std::vector<std::string>{"Elements of impossible shape omitted: 2"});
  files::CurrentFileForm() = files::kFormSingle;
  ASSERT_EQ(files::PatternFileLoad(1, folder_.c_str(), "far"), 0);
  EXPECT_EQ(LiveCount(), 1);
}

}  // namespace
