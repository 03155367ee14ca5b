// The working list of settings entries, the ".ahs" files of every layout,
// and the undo file, called as the tool's screens call them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "messages/message_text.h"
#include "platform/ui/test_support.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/tests/sleeve_test_support.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace sleeve {
namespace {

class SleeveSettingsTest : public sleevetest::SleeveFolderTest {
 protected:
  void SetUp() override {
    SleeveFolderTest::SetUp();
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsReset, 0), 0);
    ASSERT_EQ(SleeveUndo(state_, files_, kUndoCreate), 0);
  }
  void TearDown() override {
    SleeveSettingsFile(state_, files_, kSettingsClose, 0);
    SleeveUndo(state_, files_, kUndoClose);
    SleeveFolderTest::TearDown();
  }
  float EntryHeight(int16_t n) {
    EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsRead, n), 0);
    return files_.loaded.capHeight;
  }
  std::string Note(int n) {
    return std::string(files_.list.notes[n - 1],
                       strnlen(files_.list.notes[n - 1], kSettingsNoteBytes));
  }
  SleeveSettingsFiles files_;
};

TEST_F(SleeveSettingsTest, UndoStepsBackAndForwardWithinWhatWasRecorded) {
  SleeveToolState& s = state_;
  // Nothing recorded yet: both ways are refused and the state stays.
  s.capHeight = 7;
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoBack), 1);
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoForward), 1);
  EXPECT_EQ(s.capHeight, 7);
  EXPECT_EQ(boxes_, (std::vector<std::string>{"Undo: Cannot go back any further.",
                                              "Undo: Cannot go forward any further."}));
  boxes_.clear();

  s.capHeight = 1;
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoRecord), 0);
  s.capHeight = 2;
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoRecord), 0);
  EXPECT_EQ(EntryHeight(1), 2) << "a recorded step is entry 1 of the list as well";
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoBack), 0);
  EXPECT_EQ(s.capHeight, 1);
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoBack), 1);
  EXPECT_EQ(s.capHeight, 1);
  EXPECT_EQ(files_.undoCurrent, 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Undo: Cannot go back any further."});
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoForward), 0);
  EXPECT_EQ(s.capHeight, 2);
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoForward), 1);
  EXPECT_EQ(files_.undoCurrent, 2);
  // A record after a back drops the redo branch.
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoBack), 0);
  s.capHeight = 3;
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoRecord), 0);
  EXPECT_EQ(files_.undoTop, 2);
  boxes_.clear();
  EXPECT_EQ(SleeveUndo(state_, files_, kUndoForward), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Undo: Cannot go forward any further."});
  EXPECT_EQ(s.capHeight, 3);
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoBack), 0);
  EXPECT_EQ(s.capHeight, 1);
}

TEST_F(SleeveSettingsTest, EntriesAreStoredAndDeleted) {
  EXPECT_EQ(files_.list.count, 1);
  EXPECT_EQ(Note(1), "Current settings");
  for (int16_t k = 2; k <= 5; ++k) {
    state_.capHeight = 10.0f * k;
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsStore, k), k);
    std::strcpy(files_.list.notes[k - 1], ("note " + std::to_string(k)).c_str());
  }
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsWrite, 0), 0);
  const struct {
    int16_t mode, n, result, count;
  } steps[] = {
      {kSettingsDelete, 1, 1, 5},  // entry 1 cannot be deleted
      {kSettingsStore, 3, 3, 5},   // within the list
      {kSettingsStore, 6, 6, 6},   // count + 1
      {kSettingsDelete, 6, 0, 5},  // the last: only the count drops
      {kSettingsDelete, 2, 0, 4},  // the rest moves down with its notes
      {kSettingsDelete, 9, 1, 4},  // beyond the list
      {kSettingsStore, 51, 0, 4},  // beyond the 50 notes
  };
  state_.capHeight = 99;
  for (const auto& st : steps) {
    EXPECT_EQ(SleeveSettingsFile(state_, files_, st.mode, st.n), st.result)
        << st.mode << " " << st.n;
    EXPECT_EQ(files_.list.count, st.count) << st.mode << " " << st.n;
  }
  EXPECT_EQ(EntryHeight(2), 99) << "entry 3, overwritten, moved down";
  EXPECT_EQ(EntryHeight(3), 40);
  EXPECT_EQ(EntryHeight(4), 50);
  EXPECT_EQ(Note(2), "note 3");
  EXPECT_EQ(Note(4), "note 5");
  EXPECT_EQ(Note(5), "");
  SleeveSettingsHeader onFile;
  ASSERT_EQ(SettingsListHeaderRead(files_, onFile), 0);
  EXPECT_EQ(onFile.count, 4) << "the header on file follows";
}

// An old-layout record (6,344 bytes) marked at a few of its offsets.
std::vector<uint8_t> OldRecord(int16_t stage) {
  std::vector<uint8_t> b(kOldStateBytes, 0);
  store::LeShortPut(&b[0], stage);
  store::LeFloatPut(&b[100], 1.25f);
  store::LeShortPut(&b[2140], 1);       // armhole done
  store::LeFloatPut(&b[3330], 9.0f);    // start x of the zone segments
  store::LeFloatPut(&b[3426], 2.5f);    // zone 1, back: x
  store::LeFloatPut(&b[3430], -4.0f);   //              y
  store::LeFloatPut(&b[5132], 6.0f);    // second set, zone 0, front: x
  store::LeFloatPut(&b[5136], 3.0f);    //                            y
  store::LeFloatPut(&b[5352], 0.75f);   // actual ease, front upper
  store::LeFloatPut(&b[6042], 0.6f);    // cap top offset
  store::LeFloatPut(&b[6050], 5.5f);    // upper notch line, one value
  store::LeFloatPut(&b[6054], 4.5f);    // lower notch line, one value
  store::LeFloatPut(&b[6066], 1.7f);    // front cap offset x
  store::LeFloatPut(&b[6082], 0.8f);    // back cap offset y
  store::LeShortPut(&b[6224], 2);       // sleeve kind
  store::LeFloatPut(&b[6003], 123.0f);  // dropped
  return b;
}

TEST(SleeveSettingsConversion, OldRecordsMoveByTheTable) {
  const std::vector<uint8_t> old = OldRecord(2);
  std::vector<uint8_t> b(kStateBytes, 0xEE);
  OldStateConvert(old.data(), b.data());
  const struct {
    int at;
    float value;
  } floats[] = {
      {100, 1.25f},                                // copied in place
      {3414 + 48 + 16, 9.0f}, {3418 + 64, -4.0f},  // zone segment: X, y
      {3422 + 64, 2.5f},      {3426 + 64, -4.0f},  //               x, y
      {5192, 9.0f},           {5196, 3.0f},       {5200, 6.0f},
      {5204, 3.0f},           {5460, 0.75f},  // 5180.. moved by 108
      {6150, 0.6f},                           // cap top offset
      {6158, 5.5f},           {6162, 5.5f},   // one value into both
      {6166, 4.5f},           {6170, 4.5f},       {6182, 1.7f},
      {6300, 1.7f},  // moved, and kept as saved
      {6198, 0.8f},           {6312, 0.8f},       {6112, 50.0f},
      {6116, 50.0f},  // trim percentages
  };
  for (const auto& f : floats) EXPECT_EQ(store::LeFloatGet(&b[f.at]), f.value) << f.at;
  const struct {
    int at;
    int16_t value;
  } shorts[] = {{0, 2},    {2152, 1}, {2140, 0}, {6110, 1}, {6120, 2},
                {6340, 2}, {6316, 0}, {6420, 1}, {6422, 2}};
  for (const auto& s : shorts) EXPECT_EQ(store::LeShortGet(&b[s.at]), s.value) << s.at;
  for (int at = 6122; at < 6150; ++at) EXPECT_EQ(b[at], 0) << at;
}

TEST_F(SleeveSettingsTest, FilesOfEveryLayoutLoadAndAreWrittenInTheCurrentOne) {
  // Oldest: one record, no header.
  FileWrite(Chosen("oldest.ahs"), OldRecord(5));
  // 10001: a header and three old records at k x 6,344.
  std::vector<uint8_t> v1(4 * kOldStateBytes, 0);
  store::LeShortPut(&v1[0], kSettingsVersionOld);
  store::LeShortPut(&v1[2], 3);
  for (int k = 1; k <= 3; ++k) {
    std::memcpy(&v1[4 + 30 * (k - 1)], ("entry " + std::to_string(k)).c_str(), 7);
    const std::vector<uint8_t> r = OldRecord(static_cast<int16_t>(k));
    std::memcpy(&v1[static_cast<size_t>(k * kOldStateBytes)], r.data(), r.size());
  }
  FileWrite(Chosen("three.ahs"), v1);
  // 10002: two entries at k x 6,460.
  std::vector<uint8_t> v2(3 * kStateBytes, 0);
  store::LeShortPut(&v2[0], kSettingsVersion);
  store::LeShortPut(&v2[2], 2);
  std::memcpy(&v2[4], "a", 1);
  std::memcpy(&v2[34], "b", 1);
  for (int k = 1; k <= 2; ++k) {
    store::LeShortPut(&v2[static_cast<size_t>(k * kStateBytes)], static_cast<int16_t>(k + 1));
    store::LeFloatPut(&v2[static_cast<size_t>(k * kStateBytes + 5444)], 3.5f * k);
  }
  FileWrite(Chosen("current.ahs"), v2);

  const struct {
    const char* file;
    int16_t count;
    const char* lastNote;
    int16_t lastStage;
  } cases[] = {
      {"oldest.ahs", 1, "Current settings", 5},
      {"three.ahs", 3, "entry 3", 3},
      {"current.ahs", 2, "b", 3},
  };
  for (const auto& c : cases) {
    DialogAnswer(Chosen(c.file));
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsLoad, 0), 0) << c.file;
    EXPECT_EQ(files_.list.count, c.count) << c.file;
    EXPECT_EQ(Note(c.count), c.lastNote) << c.file;
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRead, c.count), 0);
    EXPECT_EQ(files_.loaded.toolStage, c.lastStage) << c.file;
    EXPECT_EQ(files_.current, 1);
    EXPECT_EQ(std::string(files_.item.name),
              std::string(c.file).substr(0, std::strlen(c.file) - 4));
  }
  EXPECT_EQ(EntryHeight(1), 3.5f);
  EXPECT_EQ(FileBytes("$asdir.par").size(), 80u) << "the dialogs' folder is kept";

  // Each of the three old entries from its own offset (k x 6,344), written
  // back at k x 6,460.
  DialogAnswer(Chosen("three.ahs"));
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsLoad, 0), 0);
  for (int16_t k = 1; k <= 3; ++k) {
    ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRead, k), 0);
    EXPECT_EQ(files_.loaded.toolStage, k);
  }
  DialogAnswer(Chosen("three10002.ahs"));
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRegister, 0), 0);
  const std::vector<uint8_t> three = FileBytes(Chosen("three10002.ahs"));
  ASSERT_EQ(three.size(), static_cast<size_t>(4 * kStateBytes));
  EXPECT_EQ(store::LeShortGet(&three[0]), kSettingsVersion);
  EXPECT_EQ(store::LeShortGet(&three[2]), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(store::LeShortGet(&three[static_cast<size_t>(k * kStateBytes)]), k);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&three[4 + 30 * (k - 1)])),
              "entry " + std::to_string(k));
  }

  // Loaded from the oldest layout, written as 10002: slot 0's rest zero,
  // the actual ease as the designated ease.
  DialogAnswer(Chosen("oldest.ahs"));
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsLoad, 0), 0);
  DialogAnswer(Chosen("saved.ahs"));
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRegister, 0), 0);
  const std::vector<uint8_t> saved = FileBytes(Chosen("saved.ahs"));
  ASSERT_EQ(saved.size(), static_cast<size_t>(2 * kStateBytes));
  EXPECT_EQ(store::LeShortGet(&saved[0]), kSettingsVersion);
  EXPECT_EQ(store::LeShortGet(&saved[2]), 1);
  for (int at = kSettingsHeaderBytes; at < kStateBytes; ++at) ASSERT_EQ(saved[at], 0) << at;
  const uint8_t* e = &saved[kStateBytes];
  EXPECT_EQ(store::LeShortGet(e), 5);
  EXPECT_EQ(store::LeFloatGet(e + 6208), 0.75f) << "designated = actual ease";
  EXPECT_EQ(store::LeFloatGet(e + 6212), 0.0f);
  EXPECT_EQ(store::LeFloatGet(e + 6232), 0.0f) << "no zone length, no percentage";
  // The working list keeps its designated ease.
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsRead, 1), 0);
  EXPECT_EQ(files_.loaded.item.easeAmount[0][0], 0.0f);
}

TEST_F(SleeveSettingsTest, TheEaseOfAWrittenEntryIsItsActualEase) {
  SleeveToolState& s = state_;
  s.actualEase[1][2] = 0.5f;
  s.armholeZoneLength[1][2] = 4.0f;
  s.item.easeAmount[1][2] = 9.0f;
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsWrite, 1), 0);
  ASSERT_EQ(SleeveSettingsFile(state_, files_, kSettingsKeep, 0), 0);
  const std::vector<uint8_t> kept = FileBytes("$$TEMP.ahs");
  ASSERT_EQ(kept.size(), static_cast<size_t>(2 * kStateBytes));
  EXPECT_EQ(store::LeFloatGet(&kept[kStateBytes + 6208 + 12 + 8]), 0.5f);
  EXPECT_EQ(store::LeFloatGet(&kept[kStateBytes + 6232 + 12 + 8]), 12.5f);
}

TEST_F(SleeveSettingsTest, DamagedFilesAreRefusedAndTheListStays) {
  auto header = [](int16_t version, int16_t count, size_t size) {
    std::vector<uint8_t> b(size, 0);
    store::LeShortPut(&b[0], version);
    store::LeShortPut(&b[2], count);
    return b;
  };
  const struct {
    const char* file;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"none.ahs", header(kSettingsVersion, 0, 2 * kStateBytes)},
      {"many.ahs", header(kSettingsVersion, 51, 52 * kStateBytes)},
      {"short.ahs", header(kSettingsVersion, 3, 3 * kStateBytes)},
      {"shortold.ahs", header(kSettingsVersionOld, 2, 3 * kOldStateBytes - 1)},
      {"tiny.ahs", header(5, 0, 100)},
  };
  for (const auto& c : cases) {
    FileWrite(Chosen(c.file), c.bytes);
    boxes_.clear();
    DialogAnswer(Chosen(c.file));
    EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsLoad, 0), 1) << c.file;
    EXPECT_EQ(boxes_.size(), 1u) << c.file;
    EXPECT_EQ(files_.list.count, 1) << c.file;
    EXPECT_EQ(Note(1), "Current settings") << c.file;
  }
  // A cancelled dialog changes nothing and says nothing.
  boxes_.clear();
  DialogAnswer("cancel");
  EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsLoad, 0), 1);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SleeveSettingsTest, RegisteringOverAFileAsksFirst) {
  const std::vector<uint8_t> before = {1, 2, 3};
  FileWrite(Chosen("taken.ahs"), before);
  // No, then the dialog again, cancelled: nothing written.
  answers_ = {platform::ui::IDNO};
  DialogAnswer(Chosen("taken.ahs"));
  DialogAnswer("cancel");
  EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsRegister, 0), 1);
  EXPECT_EQ(FileBytes(Chosen("taken.ahs")), before);
  EXPECT_EQ(boxes_, std::vector<std::string>{
                        "Register settings: This is already registered. Overwrite it?"});
  // Yes overwrites.
  answers_ = {platform::ui::IDYES};
  DialogAnswer(Chosen("taken.ahs"));
  EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsRegister, 0), 0);
  EXPECT_EQ(FileBytes(Chosen("taken.ahs")).size(), static_cast<size_t>(2 * kStateBytes));
}

TEST_F(SleeveSettingsTest, TheRegisterDialogProposesThePatternNowOpen) {
  // The mark of a new drawing comes from the program's messages.
  const std::string bin = QUELMAR_BIN_DIR;
  ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                       (bin + "/zive-venq.mes").c_str()),
            0);
  const struct {
    const char* pattern;  // as the pattern name field holds it
    const char* proposed;
  } cases[] = {
      {"skirt front     ", "skirt front"},
      {"NEW.", ""},  // a new drawing
      {"NEW.1", "NEW.1"},
      {"", ""},
  };
  char* name = store::CurrentPatternName();
  for (const auto& c : cases) {
    std::memset(name, 0, 256);
    std::memcpy(name, c.pattern, std::strlen(c.pattern));
    EXPECT_EQ(SettingsNameProposal(), c.proposed) << c.pattern;
  }
  // A name that fills the whole field.
  std::memset(name, 'a', 256);
  EXPECT_EQ(SettingsNameProposal(), std::string(256, 'a'));
  std::memset(name, 0, 256);
  messages::MessageTextReset();
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(SleeveSettingsTest, AWriteThatFailsIsToldAndChangesNothing) {
  const std::string told = "Settings file: The file could not be written: ";
  // A settings file in a folder that is not there.
  const std::string missing = Chosen("gone/settings.ahs");
  DialogAnswer(missing);
  EXPECT_EQ(SleeveSettingsFile(state_, files_, kSettingsRegister, 0), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{told + missing});
  // The undo file and the working list closed under the tool: a step is
  // not recorded, an entry not stored.
  ASSERT_EQ(SleeveUndo(state_, files_, kUndoRecord), 0);
  SleeveUndo(state_, files_, kUndoClose);
  SleeveSettingsFile(state_, files_, kSettingsClose, 0);
  // (The work folder of the tests is the current one.)
  const std::string undo = "$$ahstemp2.tmp", list = "$$ahstemp1.tmp";
  const struct {
    const char* what;
    int16_t (*run)(SleeveToolState&, SleeveSettingsFiles&);
    int16_t result;
    std::string box;
  } cases[] = {
      {"record",
       [](SleeveToolState& s, SleeveSettingsFiles& f) { return SleeveUndo(s, f, kUndoRecord); }, 1,
       told + undo},
      {"store",
       [](SleeveToolState& s, SleeveSettingsFiles& f) {
         return SleeveSettingsFile(s, f, kSettingsStore, 2);
       },
       0, told + list},
      {"write",
       [](SleeveToolState& s, SleeveSettingsFiles& f) {
         return SleeveSettingsFile(s, f, kSettingsWrite, 1);
       },
       1, told + list},
  };
  for (const auto& c : cases) {
    boxes_.clear();
    EXPECT_EQ(c.run(state_, files_), c.result) << c.what;
    EXPECT_EQ(boxes_, std::vector<std::string>{c.box}) << c.what;
  }
  EXPECT_EQ(files_.undoCurrent, 1);
  EXPECT_EQ(files_.undoTop, 1);
  EXPECT_EQ(files_.list.count, 1);
}

}  // namespace
}  // namespace sleeve
