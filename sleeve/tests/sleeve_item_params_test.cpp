// Item parameter files: the defaults in each unit, the reset of the cap
// offsets, the ".apr" and "$asparam.par" bytes, the rotation fix on
// reading, and the overwrite question.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/tests/sleeve_test_support.h"
#include "store/files/le_codec.h"

namespace sleeve {
namespace {

// Drives ItemParamsFile through its modes and compares the block in state_.item, the bytes of the
// files and the texts in boxes_ with expected values. Where a mode opens a dialog, the test queues
// the answers with DialogAnswer before the call that uses them. A save links two files: the chosen
// ".apr" holds the item, and "$asparam.par" names it for the next start. Tests that act out a
// later start first replace state_ and names_ with fresh objects, so that only the files can carry
// values over.
class ItemParamsTest : public sleevetest::SleeveFolderTest {
 protected:
  // The item names of the tool's run.
  ItemFileNames names_;
};

TEST_F(ItemParamsTest, ResetGivesTheDefaultsInTheDrawingUnit) {
  // Unit 0 is the centimetre and unit 2 the millimetre, so u is the number of drawing units in a
  // centimetre: the width 16 becomes 160 in unit 2.
  const struct {
    int16_t unit;
    float u;
  } units[] = {{0, 1.0f}, {2, 10.0f}};
  for (const auto& c : units) {
    UnitSet(c.unit);
    // Leftovers outside the block, inside it and in the names, set again for each unit, so that
    // the zeros and the empty name checked below can only come from the reset.
    state_.sleeveWidth = 3;
    state_.item.reserved274[0] = 7;
    std::strcpy(names_.name, "old");
    ASSERT_EQ(ItemParamsFile(state_, names_, kItemReset), 0);
    const ItemParameters& p = state_.item;
    EXPECT_EQ(p.sleeveWidthAtBuild, 16 * c.u);
    EXPECT_EQ(p.sleeveLength, 61 * c.u);
    EXPECT_EQ(p.cuffWidth, 12.5f * c.u);
    EXPECT_EQ(p.resetMark, 2 * c.u);
    EXPECT_EQ(p.elbowWidthAtBuild, 16 * c.u);
    // Lengths that are not scaled.
    EXPECT_EQ(p.capTopOffset, 0.6f);
    EXPECT_EQ(p.ventLength, 11.0f);
    EXPECT_EQ(p.backTrimHeight, 7.0f);
    EXPECT_EQ(p.easeAmount[1][2], 0.45f);
    EXPECT_EQ(p.easePercent[1][1], 6.0f);
    EXPECT_EQ(p.turnBacks[2], 1.0f);
    EXPECT_EQ(p.capOffsetsSaved[2], 2.2f);
    EXPECT_EQ(p.trimSwitch, 2);
    EXPECT_EQ(p.frameAdjustOn, 2);
    EXPECT_EQ(p.armholeNotchMode, 2);
    EXPECT_EQ(p.sleeveKind, 1);
    EXPECT_EQ(p.reserved274[0], 0) << "the whole block is cleared first";
    EXPECT_EQ(state_.sleeveWidth, 0);
    EXPECT_STREQ(names_.name, "");
  }
}

TEST_F(ItemParamsTest, EyeResetKeepsValuesInsideTheirBounds) {
  // A value outside its bounds falls back to its default, a value inside stays. The width's bounds
  // 8..24 do not scale with the unit but its default does, so in mm 160 is replaced by 160 and
  // only the row with 200 shows the replacement. The elbow values have the bounds -3..5 and the
  // defaults 1.0 and 1.5: -3.1 gives 1.0 and 5.1 gives 1.5.
  const struct {
    int16_t unit;
    float width, front, back;
    float wantWidth, wantFront, wantBack;
  } cases[] = {
      {2, 160, 0, 0, 160, 0, 0},  // mm: every width lies outside 8..24
      {2, 200, 0, 0, 160, 0, 0},
      {0, 20, -3, 5, 20, -3, 5},  // cm: kept, the bounds included
      {0, 7.9f, -3.1f, 5.1f, 16, 1.0f, 1.5f},
      {0, 24.5f, 5, -3, 16, 5, -3},
  };
  for (const auto& c : cases) {
    UnitSet(c.unit);
    ItemParameters& p = state_.item;
    p.sleeveWidthAtBuild = c.width;
    p.elbowShape[0] = c.front;
    p.elbowShape[1] = c.back;
    // Values that differ from the defaults, as the eye reset must set the rotation and the cap
    // offsets whatever they held.
    p.eyeRotation = 0.3f;
    p.frontCapOffsetX = 9;
    p.backCapCentreOffsetY = 9;
    ASSERT_EQ(ItemParamsFile(state_, names_, kItemEyeReset), 0);
    EXPECT_EQ(p.sleeveWidthAtBuild, c.wantWidth) << c.width;
    EXPECT_EQ(p.elbowShape[0], c.wantFront) << c.front;
    EXPECT_EQ(p.elbowShape[1], c.wantBack) << c.back;
    EXPECT_EQ(p.eyeRotation, 0);
    EXPECT_EQ(p.frontCapOffsetX, 1.7f);
    EXPECT_EQ(p.backCapCentreOffsetY, 0);
  }
}

TEST_F(ItemParamsTest, SavedItemsAreTheBlockAndTheNamesFile) {
  ItemParamsFile(state_, names_, kItemReset);
  state_.item.cuffSwing = 3.25f;
  // A reserved byte has to reach the file as well; a save that wrote named fields only would lose
  // it.
  state_.item.reserved414[1] = 0x5A;
  DialogAnswer(Chosen("coat.apr"));
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemSave), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Register settings: Registered successfully [" +
                                             Chosen("coat.apr") + "]"});
  // Encoded after the save, so that anything the save itself changes in the block is part of the
  // expected bytes too.
  uint8_t record[kStateBytes];
  SleeveStateEncode(state_, record);
  const std::vector<uint8_t> apr = FileBytes(Chosen("coat.apr"));
  // The file is the tail of the encoded state without a header of its own, so offsets in it, such
  // as 338 for the cuff swing, count from the start of the block.
  EXPECT_EQ(apr, std::vector<uint8_t>(record + kItemBlockAt, record + kStateBytes));
  EXPECT_EQ(store::LeFloatGet(&apr[338]), 3.25f);
  const std::vector<uint8_t> names = FileBytes("$asparam.par");
  // Two text fields of 80 bytes: the folder at 0 and the item's name, without its extension, at
  // 80.
  ASSERT_EQ(names.size(), 160u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&names[0])), folder_.string());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&names[80])), "coat");
}

TEST_F(ItemParamsTest, AStoredRotationIsUndoneOnReading) {
  ItemParamsFile(state_, names_, kItemReset);
  // The reference stays valid below: assigning a fresh SleeveToolState to state_ replaces the
  // contents, not the object.
  ItemParameters& p = state_.item;
  p.eyeRotation = 0.5f;
  const float saved[4] = {1, 2, 3, 4};
  std::memcpy(p.capOffsetsSaved, saved, sizeof saved);
  // Unlike saved[0], so that the check after opening tells the saved offset 1 from the live offset
  // 9.
  p.frontCapOffsetX = 9;
  // Not the default kind 1, so that keeping the kind on opening and forcing it at the start give
  // different results.
  p.sleeveKind = 2;
  DialogAnswer(Chosen("turned.apr"));
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemSave), 0);
  // Opened: the offsets come back from CapOffsetsSaved, the rotation is 0.
  state_ = SleeveToolState{};
  DialogAnswer(Chosen("turned.apr"));
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemOpen), 0);
  EXPECT_EQ(p.frontCapOffsetX, 1);
  EXPECT_EQ(p.frontCapOffsetY, 2);
  EXPECT_EQ(p.backCapOffsetX, 3);
  EXPECT_EQ(p.backCapOffsetY, 4);
  EXPECT_EQ(p.eyeRotation, 0);
  EXPECT_EQ(p.sleeveKind, 2) << "opening keeps the sleeve kind";
  // At the tool's start the last item loads, as a two-piece sleeve.
  state_ = SleeveToolState{};
  names_ = ItemFileNames{};
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemLoadLast), 0);
  EXPECT_EQ(p.frontCapOffsetX, 1);
  EXPECT_EQ(p.sleeveKind, 1);
  EXPECT_STREQ(p.itemName, "turned");
}

TEST_F(ItemParamsTest, WithoutTheNamesFileTheToolStartsFromTheDefaults) {
  UnitSet(2);
  // A missing names file is no error: the call returns 0 and the defaults come scaled, 61 cm as
  // 610 mm.
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemLoadLast), 0);
  EXPECT_EQ(state_.item.sleeveLength, 610.0f);
  EXPECT_STREQ(state_.item.itemName, "");
}

TEST_F(ItemParamsTest, SavingOverAnItemAsksFirst) {
  const std::vector<uint8_t> before = {9, 9};
  FileWrite(Chosen("taken.apr"), before);
  // Answering No brings the file dialog up again, so a second dialog answer has to be queued; its
  // cancel ends the save with 1.
  answers_ = {platform::ui::IDNO};
  DialogAnswer(Chosen("taken.apr"));
  DialogAnswer("cancel");
  EXPECT_EQ(ItemParamsFile(state_, names_, kItemSave), 1);
  EXPECT_EQ(FileBytes(Chosen("taken.apr")), before);
  EXPECT_FALSE(std::filesystem::exists("$asparam.par"));
}

TEST_F(ItemParamsTest, AnItemThatCannotBeWrittenIsTold) {
  const std::string missing = Chosen("gone/coat.apr");
  DialogAnswer(missing);
  EXPECT_EQ(ItemParamsFile(state_, names_, kItemSave), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Register settings: The file could not be written: " +
                                             missing});
  EXPECT_FALSE(std::filesystem::exists("$asparam.par")) << "no last item named";
}

TEST_F(ItemParamsTest, AFailedSaveKeepsTheItemNamingItsOwnFile) {
  ItemParamsFile(state_, names_, kItemReset);
  DialogAnswer(Chosen("coat.apr"));
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemSave), 0);
  // Taken after the good save, to show that the failed one leaves the names file unchanged byte
  // for byte.
  const std::vector<uint8_t> names = FileBytes("$asparam.par");
  DialogAnswer(Chosen("gone/jacket.apr"));
  EXPECT_EQ(ItemParamsFile(state_, names_, kItemSave), 1);
  EXPECT_STREQ(names_.name, "coat") << "not the file that was not written";
  EXPECT_EQ(std::string(names_.folder), folder_.string());
  EXPECT_EQ(FileBytes("$asparam.par"), names);
  // The next start loads the item that was saved.
  state_ = SleeveToolState{};
  names_ = ItemFileNames{};
  ASSERT_EQ(ItemParamsFile(state_, names_, kItemLoadLast), 0);
  EXPECT_STREQ(state_.item.itemName, "coat");
}

TEST(ItemNames, OnlyATrailingExtensionIsCut) {
  ItemFileNames names;
  // The extension is matched without regard to case and only at the very end, so "ab.aprx" stays
  // whole. A name that is nothing but the extension stays too, as cutting it would leave no name.
  const struct {
    const char* chosen;
    const char* name;
  } cases[] = {
      {"coat.apr", "coat"},   {"COAT.APR", "COAT"}, {"jacket", "jacket"},
      {"ab.aprx", "ab.aprx"}, {".apr", ".apr"},
  };
  for (const auto& c : cases) {
    ItemNameTake(names, c.chosen, ".apr");
    EXPECT_STREQ(names.name, c.name) << c.chosen;
  }
  const std::string longName(120, 'x');
  ItemNameTake(names, longName.c_str(), ".apr");
  // A name too long for its field is cut to leave room for the terminating zero.
  EXPECT_EQ(std::strlen(names.name), static_cast<size_t>(kItemTextBytes - 1));
}

}  // namespace
}  // namespace sleeve
