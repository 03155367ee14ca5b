// The pattern information block: its bytes as written, the reader's
// corrections (base size, empty dates, impossible head values, colours) and
// the difference between one-file and two-part files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "platform/files.h"
#include "store/files/le_codec.h"

namespace fs = std::filesystem;

namespace {

// Writes small pattern files by hand and passes them through PatternInfoAccess in both directions.
// The information block sits at byte 30 of a ".pan" and at byte 0 of a ".pa2"; CurrentFileForm
// chooses between them for reading and SavedFileForm for writing. Results arrive in two places,
// the caller's record and the shared PatternInfo(), and the reader's corrections to the base size
// show only in the latter.
class PatternInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files::PatternInfoReset();
    // The drawing size is the reader's fallback for an unusable base size, so it needs a known
    // value: 43 gives 41.
    store::DrawAttrsCurrent().size = 43;
    dir_ = fs::temp_directory_path() /
           ("pattern_info_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folder_ = dir_.string();
  }
  void TearDown() override {
    platform::FilesReset();
    files::PatternInfoReset();
    fs::remove_all(dir_);
  }

  // A one-file pattern of the given version: 30-byte header, then the block.
  void MakeSingle(const std::string& name, int16_t version, const uint8_t* block) {
    // Zero bytes everywhere else, so only the version and the block carry values. Without a block
    // its place stays zero, ready for a test that writes there.
    std::vector<uint8_t> bytes(4096, 0);
    store::LeShortPut(bytes.data() + 10, version);
    if (block != nullptr) std::memcpy(bytes.data() + 30, block, files::kPatternInfoBytes);
    Write(dir_ / (name + ".pan"), bytes);
  }
  // No version is stored in this form, and the block opens the file.
  void MakeTwoPart(const std::string& name, const uint8_t* block) {
    std::vector<uint8_t> bytes(4096, 0);
    std::memcpy(bytes.data(), block, files::kPatternInfoBytes);
    Write(dir_ / (name + ".pa2"), bytes);
  }
  static void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Encodes the record with size table number 7, ten layers named "LAYER0" to "LAYER9" and one
  // colour for all of them.
  static void Block(const files::PatternInfoRecord& r, uint8_t* out, uint32_t colour = 0x102030) {
    char names[10][8];
    uint32_t colours[10];
    for (int i = 0; i < 10; ++i) {
      // Names are eight bytes padded with blanks and have no terminator; the digit then replaces
      // the first blank, at index 5.
      std::memcpy(names[i], "LAYER   ", 8);
      names[i][5] = static_cast<char>('0' + i);
      colours[i] = colour;
    }
    files::PatternInfoBlockEncode(r, 7, names, colours, out);
  }
  // Writes the record into a version-10010 ".pan" and reads it back (mode 1).
  files::PatternInfoRecord RoundTrip(const files::PatternInfoRecord& r) {
    uint8_t block[files::kPatternInfoBytes];
    Block(r, block);
    MakeSingle("coat", 10010, block);
    files::CurrentFileForm() = 2;
    files::PatternInfoRecord back;
    // Reading also fills the shared PatternInfo(), which some callers check instead of the
    // returned record.
    EXPECT_EQ(files::PatternInfoAccess(files::kInfoReadAll, folder_.c_str(), "coat", &back), 0);
    return back;
  }
  // A record with a complete date. Tests of other fields need one, because a zero month makes the
  // reader blank much of the record.
  static files::PatternInfoRecord Dated() {
    files::PatternInfoRecord r;
    r.year = 2026;
    r.month = 12;
    r.day = 13;
    std::memcpy(r.text1, "Orin-AndTavik", 13);
    return r;
  }

  fs::path dir_;
  std::string folder_;
};

TEST_F(PatternInfoTest, WrittenBlockHasTheDocumentedBytes) {
  MakeSingle("coat", 10010, nullptr);
  files::PatternInfo().baseSize = 43;
  files::PatternInfo().sizeTableNumber = 12;
  std::memcpy(files::PatternInfo().layerNames[2], "SEAMS   ", 8);
  files::PatternInfo().layerColours[2] = 0x00FF00;
  files::PatternInfoRecord r = Dated();
  r.flags3 = 0x2;
  // Form 2 directs the write to the ".pan" made above; the file must already exist.
  files::SavedFileForm() = 2;
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, folder_.c_str(), "coat", &r), 0);
  const std::vector<uint8_t> file = Read(dir_ / "coat.pan");
  // Skips the file header. Within the block the record starts at 20, the names at 220 with 8 bytes
  // each and the colours at 620 with 4 each, so layer 2 is found at 220 + 16 and 620 + 8.
  const uint8_t* b = file.data() + 30;
  EXPECT_EQ(store::LeShortGet(b + 0), 1);
  EXPECT_EQ(store::LeShortGet(b + 2), 0);
  EXPECT_EQ(store::LeShortGet(b + 4), 12);
  EXPECT_EQ(store::LeShortGet(b + 6), 1);
  EXPECT_EQ(store::LeShortGet(b + 20 + 8), 4300);  // base size x 100
  EXPECT_EQ(store::LeShortGet(b + 20 + 10), 2026);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 20 + 16), 13), "Orin-AndTavik");
  EXPECT_EQ(store::LeShortGet(b + 20 + 136), 2);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 220 + 16), 8), "SEAMS   ");
  EXPECT_EQ(store::LeLongGet(b + 620 + 8), 0x00FF00);
  // Samples the gaps between the fields: behind the head values, before the names at 220, and from
  // 300, where ten names of 8 bytes end, up to 619.
  for (int i : {8, 9, 10, 19, 212, 219, 300, 619}) EXPECT_EQ(b[i], 0) << "byte " << i;
  // The writer also changes its inputs: the shared layer flag is set, and the caller's record now
  // holds the scaled base size.
  EXPECT_EQ(files::PatternInfo().layerFlag, 1);
  EXPECT_EQ(r.baseSize, 4300);
}

TEST_F(PatternInfoTest, BaseSizeAsTheReaderTakesIt) {
  // With 50 the fallback is 48, which cannot be mistaken for the stored 43.
  store::DrawAttrsCurrent().size = 50;
  const struct {
    int16_t stored;
    uint16_t flags3;
    int16_t expected;
  } cases[] = {
      {4300, 0, 43},  // size x 100
      {43, 2, 43},    // plain size, recorded
      {43, 0, 48},    // plain size, not recorded: drawing size - 2
      {0, 2, 48},
  };
  for (const auto& c : cases) {
    files::PatternInfoRecord r = Dated();
    r.baseSize = c.stored;
    r.flags3 = c.flags3;
    // The returned record is not needed here, as the corrected size is found in PatternInfo().
    RoundTrip(r);
    EXPECT_EQ(files::PatternInfo().baseSize, c.expected) << c.stored << "/" << c.flags3;
  }
}

TEST_F(PatternInfoTest, ColoursComeOnlyFromCurrentOneFileVersions) {
  uint8_t block[files::kPatternInfoBytes];
  // Names and the size table number are expected from every kind of file below; only the colours
  // depend on form and version.
  Block(Dated(), block);
  const struct {
    const char* what;
    int16_t form;
    int16_t version;
    uint32_t colour;
    uint32_t expected;
  } cases[] = {
      {"one file, 10010", 2, 10010, 0x102030, 0x102030},
      {"one file, 10009", 2, 10009, 0x102030, 0},
      {"two-part file", 1, 0, 0x102030, 0},
      {"colour beyond 24 bits resets all", 2, 10010, 0x1000000, 0},
  };
  for (const auto& c : cases) {
    // The last case uses 0x1000000, one more than the largest 24-bit colour, 0xFFFFFF.
    Block(Dated(), block, c.colour);
    if (c.form == 2)
      MakeSingle("coat", c.version, block);
    else
      MakeTwoPart("coat", block);
    files::CurrentFileForm() = c.form;
    files::PatternInfoRecord back;
    ASSERT_EQ(files::PatternInfoAccess(files::kInfoReadAll, folder_.c_str(), "coat", &back), 0)
        << c.what;
    // Nothing is reset between cases, so in the second one the 0 also shows that the reader clears
    // the 0x102030 left by the first.
    EXPECT_EQ(files::PatternInfo().layerColours[4], c.expected) << c.what;
    EXPECT_EQ(std::string(files::PatternInfo().layerNames[4], 8), "LAYER4  ") << c.what;
    EXPECT_EQ(files::PatternInfo().sizeTableNumber, 7) << c.what;
  }
}

TEST_F(PatternInfoTest, EmptyDateBlanksTheRecordAndTheOpenedName) {
  files::PatternInfoRecord r = Dated();
  // The month alone is zero. That is enough for the date to count as empty, and the year 2026 is
  // read back as 0 too.
  r.month = 0;
  std::memcpy(r.text3, "KEPT", 4);
  files::PatternInfoRecord back = RoundTrip(r);
  EXPECT_EQ(std::string(back.name, 8), "        ");
  EXPECT_EQ(std::string(back.text1, 20), std::string(20, ' '));
  EXPECT_EQ(back.year, 0);
  // The blanking has limits: text3 comes through even when name, date and text1 are cleared.
  EXPECT_EQ(std::string(back.text3, 4), "KEPT");

  r.month = 12;
  back = RoundTrip(r);
  // The name comes from the file that was opened, padded to eight characters; Dated never sets
  // one.
  EXPECT_EQ(std::string(back.name, 8), "coat    ");
}

TEST_F(PatternInfoTest, RecordOnlyReadLeavesLayersAndBadHeadValuesReadAsZero) {
  uint8_t block[files::kPatternInfoBytes];
  Block(Dated(), block);
  store::LeShortPut(block + 4, 101);  // size table out of range
  store::LeShortPut(block + 6, 2);    // layer flag out of range
  MakeSingle("coat", 10010, block);
  files::CurrentFileForm() = 2;
  // Values unlike those in the file ("LAYER0", 0x102030), so a read that touched the layers would
  // show.
  std::memcpy(files::PatternInfo().layerNames[0], "MINE    ", 8);
  files::PatternInfo().layerColours[0] = 0x123456;
  // Valid, nonzero values are set beforehand, so the zeros expected below must come from the
  // reader rejecting 101 and 2. The head values are thus taken over even when only the record is
  // asked for.
  files::PatternInfo().sizeTableNumber = 5;
  files::PatternInfo().layerFlag = 1;
  files::PatternInfoRecord back;
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoReadRecord, folder_.c_str(), "coat", &back), 0);
  EXPECT_EQ(files::PatternInfo().sizeTableNumber, 0);
  EXPECT_EQ(files::PatternInfo().layerFlag, 0);
  EXPECT_EQ(std::string(files::PatternInfo().layerNames[0], 8), "MINE    ");
  EXPECT_EQ(files::PatternInfo().layerColours[0], 0x123456u);
}

TEST_F(PatternInfoTest, MissingFileReturnsTheOpenStatusAndKeepsTheRecord) {
  files::CurrentFileForm() = 2;
  // Filled beforehand to show that a failed open leaves the caller's record as it was.
  files::PatternInfoRecord back = Dated();
  EXPECT_NE(files::PatternInfoAccess(files::kInfoReadAll, folder_.c_str(), "none", &back), 0);
  EXPECT_EQ(back.year, 2026);
  files::SavedFileForm() = 2;
  // Writing goes only into an existing file, so a missing one gives an error status and is not
  // created.
  EXPECT_NE(files::PatternInfoAccess(files::kInfoWrite, folder_.c_str(), "none", &back), 0);
  EXPECT_FALSE(fs::exists(dir_ / "none.pan"));
}

TEST_F(PatternInfoTest, RebuiltRecordCarriesTodayAndClearsTheFormTexts) {
  // Filled with 0xEE so that any byte the writer leaves alone can be told from a zero it wrote.
  MakeTwoPart("coat", std::vector<uint8_t>(files::kPatternInfoBytes, 0xEE).data());
  files::PatternInfo().shared = Dated();
  std::memcpy(files::PatternInfo().shared.text3, "KEPT", 4);
  files::PatternInfo().baseSize = 44;
  files::SavedFileForm() = 1;
  // No record is passed in: the content is rebuilt from the shared one set above.
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWriteRebuilt, folder_.c_str(), "coat", nullptr),
            0);
  files::CurrentFileForm() = 1;
  files::PatternInfoRecord back;
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoReadAll, folder_.c_str(), "coat", &back), 0);
  // Cleared to zero bytes, unlike the blanks the reader puts in when the date is empty.
  EXPECT_EQ(std::string(back.text1, 20), std::string(20, '\0'));
  EXPECT_EQ(std::string(back.text3, 4), "KEPT");
  // The returned record keeps the stored 44 as it is, while the shared base size below is the
  // corrected one.
  EXPECT_EQ(back.baseSize, 44);
  // The date is taken from the clock, so only a lower bound can be checked.
  EXPECT_GE(back.year, 2024);
  EXPECT_EQ(files::PatternInfo().baseSize, 43 - 2);  // plain 44 with bit 1 clear: not recorded
}

}  // namespace
