// The basic blocks' parameter files byte for byte with their defaults, the
// values kept from the last run, and the measurement form's answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "drafting/blocks/block_params.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/tests/work_store_fixture.h"

namespace {

// Sends parameter records through their files and checks both the raw bytes and what a later read
// returns. In the 238 bytes the floats come first, the names start at byte 128 and the 15 shorts
// at byte 208. The drafting calls write this image, directly or through the measurement form, and
// Bytes fetches it. The armhole pair f24 and f25 travels outside the files, from the run that
// gives it to the one that takes it, so it can also pass from test to test.
class BlockFile : public storetest::WorkStoreTest {
 protected:
  // Gives the whole file of a block index, or an empty vector when it cannot be opened, so tests
  // check the size before they index into it. The last four characters of the name are cut off
  // because the path builder gets the extension separately.
  std::vector<uint8_t> Bytes(int index) {
    const std::string name = drafting::BlockFileName(index);
    char path[store::kPathMax] = {};
    store::SettingsPathBuild(name.substr(0, name.size() - 4).c_str(), ".par", path);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Answers queued but not used are dropped before another test's form can take them.
  void TearDown() override {
    display::PanelDialogScriptReset();
    storetest::WorkStoreTest::TearDown();
  }
};

TEST(BlockIndex, ByFamilyAndVariant) {
  const struct {
    int16_t family, variant;
    int index;
    const char* file;
    const char* form;
  } cases[] = {
      {1, 1, 1, "tmpmigr1.par", "sys$knm1"}, {1, 3, 3, "tmpmigr3.par", "sys$knm3"},
      {1, 7, 4, "tmpmigr4.par", "sys$knm4"}, {2, 1, 5, "tmpsleb.par", "sys$knsl"},
      {3, 2, 6, "tmperi.par", "sys$kne1"},   {4, 1, 7, "tmpskart.par", "sys$knsk"},
      {5, 1, 8, "tmppant.par", "sys$knpt"},
  };
  for (const auto& c : cases) {
    const int index = drafting::BlockIndex(c.family, c.variant);
    EXPECT_EQ(index, c.index) << c.family << "," << c.variant;
    EXPECT_STREQ(drafting::BlockFileName(index), c.file);
    EXPECT_STREQ(drafting::BlockFormName(index), c.form);
  }
  // The blocks in the table count from 1, which leaves 0 to mean that there is no such block.
  EXPECT_EQ(drafting::BlockIndex(6, 1), 0);
}

TEST_F(BlockFile, DefaultsWrittenAs238BytesAndF24F25NeverRead) {
  drafting::BlockTemplateParams run;
  run.f[24] = 12.5f;
  run.f[25] = 13.5f;
  EXPECT_EQ(drafting::BlockParamsRead(run, 2), 1) << "no file yet: the defaults";
  EXPECT_EQ(run.f[24], 12.5f) << "kept from memory";
  ASSERT_EQ(drafting::BlockParamsWrite(run, 2), 0);
  std::vector<uint8_t> b = Bytes(2);
  ASSERT_EQ(b.size(), 238u);
  EXPECT_EQ(b[128], ' ') << "names blank-padded";
  const int16_t expected[15] = {0, 0, 2, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1, 0};
  // s0 and s1 are skipped because they hold the digits of the size, as the form tests below show.
  // The last short, s14, lies at 208 + 28 = 236 and ends the file at 238.
  for (int i = 2; i < 15; ++i)
    EXPECT_EQ(store::LeShortGet(b.data() + 208 + 2 * i), expected[i]) << "s" << i;
  EXPECT_EQ(store::LeFloatGet(b.data() + 24 * 4), 12.5f);
  // Another run with other values in memory: the file's f24 is not taken.
  drafting::BlockTemplateParams next;
  // Both values differ from the 12.5 and 0 in the file, so the checks can tell memory from file.
  next.f[24] = 1;
  next.f[3] = 99;
  EXPECT_EQ(drafting::BlockParamsRead(next, 2), 0);
  EXPECT_EQ(next.f[24], 1.0f);
  EXPECT_EQ(next.f[3], 0.0f) << "the rest comes from the file";
}

// The armhole lengths one block run ends with are where the next run's
// record starts, whatever the block file of that run holds.
TEST_F(BlockFile, TheArmholePairCarriesFromOneRunToTheNext) {
  drafting::BlockTemplateParams bodice;
  drafting::BlockArmholesTake(bodice);
  drafting::BlockParamsDefaults(bodice);
  bodice.f[3] = 7;
  // Written only to differ from the 21.5 given later: a sleeve that ended up with 5 would have
  // taken its armhole from the file.
  bodice.f[24] = 5;
  ASSERT_EQ(drafting::BlockParamsWrite(bodice, 2), 0);
  // The bodice measures its armholes after its form wrote the file.
  bodice.f[24] = 21.5f;
  bodice.f[25] = 23.0f;
  drafting::BlockArmholesGive(bodice);

  drafting::BlockTemplateParams sleeve;
  drafting::BlockArmholesTake(sleeve);
  EXPECT_EQ(sleeve.f[3], 0.0f) << "nothing else carries";
  bodice.f[24] = 1;  // the ended run's record no longer counts
  EXPECT_EQ(drafting::BlockParamsRead(sleeve, 2), 0);
  EXPECT_EQ(sleeve.f[24], 21.5f);
  EXPECT_EQ(sleeve.f[25], 23.0f);
  EXPECT_EQ(sleeve.f[3], 7.0f) << "read from the file";
  // The carried pair outlives the records, so a blank one is given to keep 21.5 and 23 out of
  // later tests.
  drafting::BlockArmholesGive(drafting::BlockTemplateParams{});
}

TEST_F(BlockFile, FormCancelledStillWritesTheFile) {
  // The size is split into its digits: 4 goes to s0 at byte 208 and 3 to s1 at byte 210.
  store::DrawAttrsCurrent().size = 43;
  display::PanelDialogScriptPush({"", 2, {}, {{0, 40.0f}}});
  store::ValueHandle point, picked;
  drafting::BlockTemplateParams run;
  // Family 4, variant 1 is block index 7, the file fetched next. The result 1 tells the caller not
  // to draft; it does not mean that nothing was written.
  EXPECT_EQ(drafting::BlockMeasureForm(run, 4, 1, point, picked), 1);
  const std::vector<uint8_t> b = Bytes(7);
  ASSERT_EQ(b.size(), 238u);
  EXPECT_EQ(store::LeShortGet(b.data() + 208), 4) << "s0 from the current size 43";
  EXPECT_EQ(store::LeShortGet(b.data() + 210), 3);
  EXPECT_TRUE(store::ValueIsEmpty(point));
}

TEST_F(BlockFile, FormTakenSetsTheSizeChosenAndKeepsTheValues) {
  // Differs in both digits from the size picked in the form, so 28 can only come from the answers.
  store::DrawAttrsCurrent().size = 43;
  // Size digits 2 and 8 (choices 3 and 9), f0 = 40; item 1 drafts.
  display::PanelDialogScriptPush({"", 1, {{0, 3}, {1, 9}}, {{0, 40.0f}}});
  store::ValueHandle point, picked;
  drafting::BlockTemplateParams run;
  EXPECT_EQ(drafting::BlockMeasureForm(run, 5, 1, point, picked), 0);
  // Choices count from 1, so 3 and 9 stand for the digits 2 and 8, and 2 * 10 + 8 = 28.
  EXPECT_EQ(store::DrawAttrsCurrent().size, 28);
  const std::vector<uint8_t> b = Bytes(8);
  ASSERT_EQ(b.size(), 238u);
  EXPECT_EQ(store::LeFloatGet(b.data()), 40.0f);
  EXPECT_EQ(store::LeShortGet(b.data() + 208), 2);
  EXPECT_EQ(store::LeShortGet(b.data() + 210), 8);
}

}  // namespace
