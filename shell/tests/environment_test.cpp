// The environment block: its file layout byte for byte, defaults, repairs,
// ".env" import and export, the derived values and the two forms (answered
// through the scripted panel forms).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "platform/ui/script.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/tests/table_fixture.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Each test starts from a reset block and a temporary folder, and drives the code under test as
// the program would: it puts values in the live block or in a file, queues answers for the boxes
// and forms that will open, calls a numbered run mode, then compares the live block with the file.
// The answers must be queued before the call, since the boxes and forms take them while the call
// is running.
class EnvironmentTest : public ::testing::Test {
 protected:
  // The message table files are copied beside the environment file before TableOpen, because the
  // option switch test reads its lines from them. Taking the script log last throws away whatever
  // the setup logged, so BoxCount sees only boxes of the test itself.
  void SetUp() override {
    CommandTableReset();
    EnvironmentReset();
    display::PanelDialogScriptReset();
    for (const char* ext : {".tbl", ".mes"})
      std::filesystem::copy_file(std::string(QUELMAR_BIN_DIR) + "/zive-venq" + ext,
                                 folder_.Path() + "/zive-venq" + ext);
    ASSERT_EQ(testing::TableOpen(), 0);
    platform::ui::ScriptLogTake();
  }
  void TearDown() override {
    CommandTableReset();
    display::PanelDialogScriptReset();
  }

  // EnvironmentRun loads and saves the block here, so a test can plant a file before a load and
  // read it back after a save.
  std::string EnvPath() const { return folder_.Path() + "/$$env1.par"; }

  // Blocks are compared through their file bytes, which covers every stored field at once and
  // leaves struct padding out of the comparison.
  static std::vector<uint8_t> Encoded(const EnvironmentBlock& b) {
    std::vector<uint8_t> bytes(kEnvironmentBlockSize);
    EnvironmentBlockEncode(b, bytes.data());
    return bytes;
  }

  // Taking the log also empties it, so each call counts the boxes since the call before. In a
  // loop, every round can therefore expect exactly 1.
  static size_t BoxCount() {
    size_t n = 0;
    for (auto& e : platform::ui::ScriptLogTake()) n += e.kind == "box";
    return n;
  }

  // Holds the message table, the environment file and the ".env" files of one test, so no test
  // sees what another one saved.
  TempFolder folder_;
};

TEST_F(EnvironmentTest, EveryByteOfTheBlockRoundTrips) {
  std::vector<uint8_t> bytes(kEnvironmentBlockSize);
  // Since 7 is odd, any 256 bytes in a row are all different: byte 0 is 3, byte 1 is 10, byte 36
  // is 255 and byte 37 wraps to 6. A field that is skipped, swapped or read at the wrong width
  // therefore changes the result.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
  EnvironmentBlock b;
  EnvironmentBlockDecode(bytes.data(), b);
  EXPECT_EQ(Encoded(b), bytes);
}

TEST_F(EnvironmentTest, FieldsSitAtTheirOffsets) {
  std::vector<uint8_t> bytes(kEnvironmentBlockSize, 0);
  store::LeShortPut(&bytes[0], 4);
  store::LeShortPut(&bytes[2], 2);
  // For the arrays a late element is written, so a wrong element width shows as well as a wrong
  // start. Switch 9 sits at 4 + 18 = 22 and colour 17 at 44 + 68 = 112.
  store::LeShortPut(&bytes[4 + 2 * 9], 7);
  store::LeLongPut(&bytes[44 + 4 * 17], 0x00123456);
  store::LeLongPut(&bytes[174], 23);
  store::LeShortPut(&bytes[184], 9);
  // The last of 400 names starts at 186 + 7980 = 8166 and ends at 8186, where the positions begin.
  // The last position, at 8186 + 1596 = 9782, ends at 9786, where their count is stored. Changing
  // the number or width of either array moves everything behind it.
  std::memcpy(&bytes[186 + 20 * 399], "LAST", 4);
  store::LeShortPut(&bytes[8186 + 4 * 399 + 2], -5);
  store::LeShortPut(&bytes[9786], 400);
  store::LeFloatPut(&bytes[9814], 2.5f);
  store::LeFloatPut(&bytes[9820], 0.25f);
  store::LeShortPut(&bytes[9842], 2);
  EnvironmentBlock b;
  EnvironmentBlockDecode(bytes.data(), b);
  EXPECT_EQ(b.languageMode, 4);
  EXPECT_EQ(b.unitSystem, 2);
  EXPECT_EQ(b.optionSwitches[9], 7);
  EXPECT_EQ(b.screenColours[17], 0x00123456);
  EXPECT_EQ(b.fontSize, 23);
  EXPECT_EQ(b.topMenusPerBar, 9);
  // The length is given because the four letters are all this test relies on, not a terminator
  // after them.
  EXPECT_EQ(std::string(b.panelNames[399], 4), "LAST");
  EXPECT_EQ(b.panelPositions[399].y, -5);
  EXPECT_EQ(b.panelPositionCount, 400);
  EXPECT_FLOAT_EQ(b.interfaceScale, 2.5f);
  EXPECT_FLOAT_EQ(b.joinTolerance, 0.25f);
  EXPECT_EQ(b.areaSwitch, 2);
}

TEST_F(EnvironmentTest, MissingOrWrongSizedFileGivesTheDefaultsAndIsWrittenAtOnce) {
  // -1 stands for no file at all. The other two sizes lie one byte to either side of 10352, so a
  // file that is nearly right must be refused as well as an absent one.
  for (int size : {-1, 10351, 10353}) {
    if (size >= 0) {
      std::vector<uint8_t> junk(static_cast<size_t>(size), 0x11);
      WriteBytes(EnvPath(), junk);
    }
    EnvironmentReset();
    // Dirties the live block first, so the comparison passes only if the load really puts the
    // defaults in and does not just leave the block alone.
    Environment().languageMode = 3;
    EXPECT_EQ(EnvironmentRun(0), 0);
    EnvironmentBlock defaults;
    EnvironmentDefaults(defaults);
    EXPECT_EQ(Encoded(Environment()), Encoded(defaults)) << size;
    EXPECT_EQ(ReadBytes(EnvPath()), Encoded(defaults)) << size;
    // The components are packed from the low byte up, which gives 0x628062.
    EXPECT_EQ(Environment().screenColours[1], 98 | (128 << 8) | (98 << 16));
    EXPECT_EQ(Environment().fontSize, 13);
    // Without this the defaults just written would be found by the next round; each size has to
    // start from its own file or from none.
    std::filesystem::remove(EnvPath());
  }
}

TEST_F(EnvironmentTest, LoadRepairsOutOfRangeValues) {
  // Each case spoils one field and names the value the load must put in its place. The replacement
  // depends on the side that was missed: a join tolerance of 5 comes down to 1, while 0 becomes
  // 0.2. NaN has its own case because it compares false with every number, so a check for too
  // small or too large alone would let it through.
  struct Case {
    const char* what;
    void (*set)(EnvironmentBlock&);
    bool (*ok)(const EnvironmentBlock&);
  } cases[] = {
      {"join tolerance 5", [](EnvironmentBlock& b) { b.joinTolerance = 5.0f; },
       [](const EnvironmentBlock& b) { return b.joinTolerance == 1.0f; }},
      {"join tolerance 0", [](EnvironmentBlock& b) { b.joinTolerance = 0.0f; },
       [](const EnvironmentBlock& b) { return b.joinTolerance == 0.2f; }},
      {"mark shape 0", [](EnvironmentBlock& b) { b.endMarkShape = 0; },
       [](const EnvironmentBlock& b) { return b.endMarkShape == 1; }},
      {"toolbar 3", [](EnvironmentBlock& b) { b.toolbarShown = 3; },
       [](const EnvironmentBlock& b) { return b.toolbarShown == 1; }},
      {"menus per bar 101", [](EnvironmentBlock& b) { b.topMenusPerBar = 101; },
       [](const EnvironmentBlock& b) { return b.topMenusPerBar == 14; }},
      {"notice sizes", [](EnvironmentBlock& b) { b.gradedNoticeSize1 = 9; },
       [](const EnvironmentBlock& b) {
         // Only the first notice size was spoiled, but the pair is checked together: both must
         // read 2 after the load.
         return b.gradedNoticeSize1 == 2 && b.gradedNoticeSize2 == 2;
       }},
      {"scratch", [](EnvironmentBlock& b) { b.scratch[100] = 9; },
       [](const EnvironmentBlock& b) { return b.scratch[100] == 0; }},
      {"positions 500", [](EnvironmentBlock& b) { b.panelPositionCount = 500; },
       [](const EnvironmentBlock& b) { return b.panelPositionCount == 0; }},
      {"language 9", [](EnvironmentBlock& b) { b.languageMode = 9; },
       [](const EnvironmentBlock& b) { return b.languageMode == 0; }},
      {"font size -1", [](EnvironmentBlock& b) { b.fontSize = -1; },
       [](const EnvironmentBlock& b) { return b.fontSize == 13; }},
      // Every float is a number in its range before the fonts are sized by it.
      {"scale NaN", [](EnvironmentBlock& b) { b.interfaceScale = std::nanf(""); },
       [](const EnvironmentBlock& b) { return b.interfaceScale == 1.2f; }},
      {"scale 1e30", [](EnvironmentBlock& b) { b.interfaceScale = 1e30f; },
       [](const EnvironmentBlock& b) { return b.interfaceScale == 1.2f; }},
      {"scale -2", [](EnvironmentBlock& b) { b.interfaceScale = -2.0f; },
       [](const EnvironmentBlock& b) { return b.interfaceScale == 1.2f; }},
      {"scale 2.5 kept", [](EnvironmentBlock& b) { b.interfaceScale = 2.5f; },
       [](const EnvironmentBlock& b) { return b.interfaceScale == 2.5f; }},
      {"tolerance infinite", [](EnvironmentBlock& b) { b.joinTolerance = INFINITY; },
       [](const EnvironmentBlock& b) { return b.joinTolerance == 1.0f; }},
      {"kept",
       [](EnvironmentBlock& b) {
         // The counterpart of the repairs: values inside their ranges must come through the load
         // unchanged.
         b.unitSystem = 1;
         b.joinTolerance = 0.5f;
       },
       [](const EnvironmentBlock& b) { return b.unitSystem == 1 && b.joinTolerance == 0.5f; }},
  };
  // The bad value goes straight into the file through the encoder, so nothing can repair it before
  // the load. Starting from the defaults each time ties a failure to the one field the case names.
  for (const Case& c : cases) {
    EnvironmentBlock stored;
    EnvironmentDefaults(stored);
    c.set(stored);
    WriteBytes(EnvPath(), Encoded(stored));
    EnvironmentRun(0);
    EXPECT_TRUE(c.ok(Environment())) << c.what;
    // What was loaded is what is on disk now.
    EXPECT_EQ(ReadBytes(EnvPath()), Encoded(Environment())) << c.what;
  }
}

TEST_F(EnvironmentTest, SaveWritesTheBlockWithoutScratch) {
  EnvironmentRun(0);
  Environment().unitSystem = 2;
  Environment().panelPositionCount = 1;
  std::memcpy(Environment().panelNames[0], "panel", 5);
  // Scratch is set in the live block only to prove that it does not reach the file; its byte is
  // read back as 0 below.
  Environment().scratch[3] = 1;
  EXPECT_EQ(EnvironmentRun(-1), 0);
  std::vector<uint8_t> saved = ReadBytes(EnvPath());
  ASSERT_EQ(saved.size(), static_cast<size_t>(kEnvironmentBlockSize));
  EXPECT_EQ(saved[kEnvironmentScratchOffset + 3], 0);
  // The reset makes sure the values checked next can only have come from the file.
  EnvironmentReset();
  EnvironmentRun(0);
  EXPECT_EQ(Environment().unitSystem, 2);
  EXPECT_EQ(std::string(Environment().panelNames[0], 5), "panel");
}

TEST_F(EnvironmentTest, UnitScaleAndPlotOffsetFollowTheUnitSystem) {
  struct Case {
    int16_t unit;
    float scale;
    float offset;
  } cases[] = {{0, 1.0f, 1000.0f}, {1, 0.39354584f, 1000.0f}, {2, 10.0f, 10000.0f}};
  for (const Case& c : cases) {
    // Setting the unit system changes neither derived value by itself. SystemConfigRun(0) computes
    // both, and must follow every change before they are read.
    Environment().unitSystem = c.unit;
    SystemConfigRun(0);
    EXPECT_FLOAT_EQ(UnitScale(), c.scale);
    EXPECT_FLOAT_EQ(PlotLayoutOffset(), c.offset);
  }
  Environment().joinTolerance = 0.3f;
  // Unlike the unit factor, the join tolerance is read without another SystemConfigRun, so a
  // change to the block shows at once.
  EXPECT_FLOAT_EQ(JoinTolerance(), 0.3f);
}

TEST_F(EnvironmentTest, OptionSwitchesHideTheirLinesAndTheTwoFixedOnes) {
  // Switch n hides line n of "qsconf1". Two switches and the two lines of "qsconf2", which are
  // hidden whatever the switches say, make the 4 entries expected, the switched ones first.
  Environment().optionSwitches[1] = 1;
  Environment().optionSwitches[4] = 1;
  SystemConfigRun(0);
  char conf1[10][40] = {};
  MessageLinesGet(messages::kCategoryGeneral, "qsconf1", conf1, 40);
  char conf2[2][40] = {};
  MessageLinesGet(messages::kCategoryGeneral, "qsconf2", conf2, 40);
  // This has to stop the test on failure: a key past the end is null, as index 4 shows, and
  // building a std::string from null is undefined.
  ASSERT_EQ(HiddenEntryCount(), 4);
  EXPECT_EQ(std::string(HiddenEntryKey(0)), std::string(conf1[1]));
  EXPECT_EQ(std::string(HiddenEntryKey(1)), std::string(conf1[4]));
  EXPECT_EQ(std::string(HiddenEntryKey(2)), std::string(conf2[0]));
  EXPECT_EQ(std::string(HiddenEntryKey(3)), std::string(conf2[1]));
  EXPECT_EQ(HiddenEntryKey(4), nullptr);
  EXPECT_EQ(ColourRemap(1, 5), 5);
  EXPECT_EQ(InterfaceStyle(), 1);
}

TEST_F(EnvironmentTest, FontSizeTypedIsClampedByLanguage) {
  // Zero asks for the language's own size (23 for language 3, 13 for 0, 12 for 4) and a negative
  // number for its largest, 40 for language 3 and 32 for language 0. Other numbers are held
  // between 8 and that largest size, and a fraction is cut, not rounded: 14.9 gives 14.
  struct Case {
    int16_t language;
    float typed;
    int32_t size;
  } cases[] = {{3, 0, 23},  {3, 50, 40}, {1, 50, 32}, {0, 0, 13},    {4, 0, 12},
               {0, -3, 32}, {3, -3, 40}, {0, 5, 8},   {2, 14.9f, 14}};
  for (const Case& c : cases) {
    EXPECT_EQ(EnvironmentFontSizeClamp(c.language, c.typed), c.size)
        << c.language << " " << c.typed;
    // The run mode takes the language from the live block, so it must be set before the call. The
    // result has to agree with the clamp function called directly.
    Environment().languageMode = c.language;
    EnvironmentRun(3, c.typed);
    EXPECT_EQ(Environment().fontSize, c.size);
  }
}

TEST_F(EnvironmentTest, SmallModes) {
  // Zero is answered with 1 and the count stands at 14; 6.7 is accepted and cut to 6.
  EXPECT_EQ(EnvironmentRun(2, 0.0f), 1);
  EXPECT_EQ(Environment().topMenusPerBar, 14);
  EXPECT_EQ(EnvironmentRun(2, 6.7f), 0);
  EXPECT_EQ(Environment().topMenusPerBar, 6);
  EnvironmentRun(5);
  EXPECT_EQ(Environment().calculatorEntry, 1);
  EnvironmentRun(4);
  EXPECT_EQ(Environment().calculatorEntry, 0);
  // Mode 10 flips the end marks, so the second call turns them off again. It also saves, which is
  // why the file is compared with the live block between the two calls.
  EnvironmentRun(10);
  EXPECT_EQ(Environment().endMarksShown, 1);
  EXPECT_EQ(ReadBytes(EnvPath()), Encoded(Environment()));
  EnvironmentRun(10);
  EXPECT_EQ(Environment().endMarksShown, 0);

  int32_t colour = 0;
  ScreenColourSlot(2, 9, &colour);  // button 9 is slot 17
  EXPECT_EQ(Environment().screenColours[17], 0);
  // Mode 0 needs no colour, hence the null pointer; it replaces the 0 just stored in slot 17 with
  // 0x0000FFFF.
  ScreenColourSlot(0, 0, nullptr);
  EXPECT_EQ(Environment().screenColours[17], 0x0000FFFF);
  ScreenColourSlot(1, 0, &colour);
  EXPECT_EQ(colour, 0);
}

TEST_F(EnvironmentTest, ImportRefusesBadFilesAndKeepsTheBlock) {
  // An import refuses what a load would repair. Most values lie just outside their limits, such as
  // 401 and -1 for a count that may be 0 to 400. The largest font size depends on the language: 33
  // is refused here, while the sound file below passes with 40 because its language is 3.
  struct Case {
    const char* what;
    void (*set)(EnvironmentBlock&);
  } cases[] = {
      {"language 5", [](EnvironmentBlock& b) { b.languageMode = 5; }},
      {"unit system 3", [](EnvironmentBlock& b) { b.unitSystem = 3; }},
      {"font size 33", [](EnvironmentBlock& b) { b.fontSize = 33; }},
      {"font size 7", [](EnvironmentBlock& b) { b.fontSize = 7; }},
      {"positions 401", [](EnvironmentBlock& b) { b.panelPositionCount = 401; }},
      {"positions -1", [](EnvironmentBlock& b) { b.panelPositionCount = -1; }},
  };
  Environment().unitSystem = 1;
  // These bytes are compared after every refusal, so a file given up halfway cannot leave some of
  // its fields behind unnoticed.
  std::vector<uint8_t> before = Encoded(Environment());
  std::string path = folder_.Path() + "/mine.env";
  for (const Case& c : cases) {
    EnvironmentBlock b;
    EnvironmentDefaults(b);
    c.set(b);
    WriteBytes(path, Encoded(b));
    // Every refusal shows one box and uses up one answer, so a new OK is queued for each import.
    platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(EnvironmentImport(path.c_str()), 1) << c.what;
    EXPECT_EQ(BoxCount(), 1u) << c.what;
    EXPECT_EQ(Encoded(Environment()), before) << c.what;
  }
  // A file of the wrong length is refused with a box too, whatever its bytes say.
  WriteBytes(path, std::vector<uint8_t>(100, 0));
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(EnvironmentImport(path.c_str()), 1);
  EXPECT_EQ(BoxCount(), 1u);

  // A sound file replaces the block; the unit factor waits for the next derivation.
  EnvironmentBlock good;
  EnvironmentDefaults(good);
  good.unitSystem = 2;
  good.languageMode = 3;
  good.fontSize = 40;
  WriteBytes(path, Encoded(good));
  EXPECT_EQ(EnvironmentImport(path.c_str()), 0);
  EXPECT_EQ(Environment().unitSystem, 2);
  EXPECT_EQ(Environment().fontSize, 40);
  // Unit system 2 has a factor of 10, but the old 1 stays until SystemConfigRun derives it again.
  EXPECT_FLOAT_EQ(UnitScale(), 1.0f);

  std::string out = folder_.Path() + "/out.env";
  // Encoding keeps scratch bytes as they are, so the two comparisons below hold together only if
  // the export clears scratch in the live block as well as in the file.
  Environment().scratch[0] = 5;
  EXPECT_EQ(EnvironmentExport(out.c_str()), 0);
  EXPECT_EQ(ReadBytes(out), Encoded(Environment()));
  EXPECT_EQ(ReadBytes(out)[kEnvironmentScratchOffset], 0);
}

TEST_F(EnvironmentTest, SettingsFormRepairsAValueAndComesBack) {
  EnvironmentRun(0);
  // Answers are used in the order they are pushed. The first gives 0.7 for the join tolerance,
  // which the form brings down to 0.5 before it opens again; this is tighter than the load, which
  // cuts 5 to 1. The second answer then closes the form.
  display::PanelDialogAnswer tooFar;
  tooFar.form = "sys$envt";
  tooFar.item = 19;
  tooFar.numbers = {{2, 0.7f}};
  display::PanelDialogScriptPush(tooFar);
  display::PanelDialogAnswer close;
  close.form = "sys$envt";
  close.item = 19;
  close.choices = {{9, 2}};  // toolbar hidden
  display::PanelDialogScriptPush(close);
  EXPECT_EQ(EnvironmentRun(99), 0);
  // Two entries prove that the form was shown a second time after the repair.
  EXPECT_EQ(display::PanelDialogLog().size(), 2u);
  EXPECT_FLOAT_EQ(Environment().joinTolerance, 0.5f);
  EXPECT_EQ(Environment().toolbarShown, 2);
  EXPECT_EQ(ReadBytes(EnvPath()), Encoded(Environment()));
}

TEST_F(EnvironmentTest, SettingsFormButtons) {
  EnvironmentRun(0);
  Environment().languageMode = 3;
  Environment().fontSize = 30;
  // Each pair is the index of a number field and the value typed into it; the item is the button
  // pressed to leave the form.
  auto push = [](int16_t item, std::vector<std::pair<int, float>> numbers = {}) {
    display::PanelDialogAnswer a;
    a.form = "sys$envt";
    a.item = item;
    a.numbers = numbers;
    display::PanelDialogScriptPush(a);
  };
  push(12, {{0, 55.0f}});  // take the typed font size, clamped
  push(14, {{5, -4.0f}});  // top menus per bar, at least 1
  push(11);                // default colours, cursor mode 1
  push(19);
  // Puts a colour and a cursor mode in place that button 11 must undo; its effect would not show
  // if they already had the values expected.
  Environment().screenColours[0] = 0x123456;
  Environment().cursorMode = 2;
  EnvironmentRun(99);
  EXPECT_EQ(display::PanelDialogLog().size(), 4u);
  // 55 is over the largest size of language 3, so 40 is kept. With most other languages the same
  // entry would end at 32.
  EXPECT_EQ(Environment().fontSize, 40);
  EXPECT_EQ(Environment().topMenusPerBar, 1);
  EXPECT_EQ(Environment().screenColours[0], 0);
  EXPECT_EQ(Environment().cursorMode, 1);

  // Without a form to show, the settings are saved and nothing else changes.
  platform::ui::ScriptAppend("box OK");
  EnvironmentBlock before = Environment();
  EnvironmentRun(99);
  EXPECT_EQ(Encoded(Environment()), Encoded(before));
}

TEST_F(EnvironmentTest, SystemConfigurationFormSetsUnitsLanguageAndSwitches) {
  display::PanelDialogAnswer a;
  a.form = "sys$conf";
  a.item = 0;
  // The first two choices count from 1 while the block counts from 0: choice 3 is stored as unit
  // system 2 and choice 5 as language 4. Choice field 3 belongs to switch index 1.
  a.choices = {{0, 3}, {1, 5}, {3, 1}};  // millimetres, western, switch 2
  display::PanelDialogScriptPush(a);
  SystemConfigRun(1);
  EXPECT_EQ(Environment().unitSystem, 2);
  EXPECT_EQ(Environment().languageMode, 4);
  EXPECT_EQ(Environment().optionSwitches[1], 1);
  // The same run also derives the dependent values, so no SystemConfigRun(0) is needed after the
  // form.
  EXPECT_FLOAT_EQ(UnitScale(), 10.0f);
  EXPECT_FLOAT_EQ(PlotLayoutOffset(), 10000.0f);
  // One switch is on, and the two fixed lines are hidden as well.
  EXPECT_EQ(HiddenEntryCount(), 3);
}

TEST_F(EnvironmentTest, UnitConversionScalesLinesSeamWidthsAndNotchLengths) {
  EXPECT_EQ(UnitConvert(1), 0);  // no pattern: nothing to ask
  ASSERT_EQ(store::WorkFileOpenClose(1, store::kWorkFileCreate, " ", "sys$data"), 0);
  ASSERT_EQ(store::DrawingStateInit(0), 0);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ElementScratchBuffers b;
  int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};

  std::memset(b.rec, 0, sizeof b.rec);
  // From (0, 0) to (6, 8) the line is 10 long, so the factor 0.3937 can be read straight off its
  // converted length.
  float line[4] = {0, 0, 6, 8};
  std::memcpy(b.rec, line, sizeof line);
  int16_t lineNumber = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &lineNumber), 0);

  // All three elements share these buffers. Without clearing, the line's 6 and 8 would stay in
  // bytes 8 to 15 of the seam record.
  std::memset(b.rec, 0, sizeof b.rec);
  std::memset(b.aux, 0, sizeof b.aux);
  // A byte view of the same buffer, so what is put through it is what ElementStore saves, and
  // after ElementGet it shows the record read back.
  uint8_t* seam = reinterpret_cast<uint8_t*>(b.rec);
  store::LeShortPut(seam + 4, 1);
  store::LeFloatPut(seam + 1606, 1.0f);
  store::LeFloatPut(seam + 1610, 1.0f);
  store::LeFloatPut(seam + 2406 + 36, 2.0f);
  int16_t seamNumber = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindSeamRecord, attrs, b.rec, b.aux, &seamNumber), 0);

  std::memset(b.rec, 0, sizeof b.rec);
  std::memset(b.aux, 0, sizeof b.aux);
  b.aux[0] = 1;
  uint8_t* notch = reinterpret_cast<uint8_t*>(b.rec);
  store::LeShortPut(notch + 46, 2);
  // The first length is tiny and must stay exactly as it is, while the 2.0 beside it is converted.
  store::LeFloatPut(notch + 68, 0.0005f);
  store::LeFloatPut(notch + 72, 2.0f);
  int16_t notchNumber = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindNotchDef, attrs, b.rec, b.aux, &notchNumber), 0);

  // NO must leave the pattern alone. Had it converted anyway, the YES below would scale a second
  // time and the line would end near 1.55 instead of 3.937.
  platform::ui::ScriptAppend("box NO");
  EXPECT_EQ(UnitConvert(1), 1);
  platform::ui::ScriptAppend("box YES\nbox OK");
  EXPECT_EQ(UnitConvert(1), 0);

  int16_t kind = 0;
  store::ElementGet(1, lineNumber, &kind, b.attrs, b.extent, b.rec, b.aux);
  // The length is measured rather than the end points, so the check does not depend on where the
  // scaled line lies.
  EXPECT_NEAR(std::hypot(b.rec[2] - b.rec[0], b.rec[3] - b.rec[1]), 3.937, 1e-4);
  store::ElementGet(1, seamNumber, &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_NEAR(store::LeFloatGet(seam + 1606), 0.3937, 1e-6);
  EXPECT_NEAR(store::LeFloatGet(seam + 2406 + 36), 0.7874, 1e-6);
  store::ElementGet(1, notchNumber, &kind, b.attrs, b.extent, b.rec, b.aux);
  EXPECT_FLOAT_EQ(store::LeFloatGet(notch + 68), 0.0005f);
  EXPECT_NEAR(store::LeFloatGet(notch + 72), 0.7874, 1e-6);
  store::WorkFilesReset();
}

}  // namespace
}  // namespace shell
