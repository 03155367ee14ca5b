// The notch grading file: written and read back, its bytes read by a small
// Python reader that knows only the layout, and the files a load refuses
// with the table left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "notches/notch_grading_file.h"
#include "shape/tests/oracle_run.h"

namespace {

// Checks the grading file as bytes on disk and the arithmetic that turns mark positions into the
// five spacings of a table row. The fixture gives each test its own folder and one path in it;
// Sample supplies the table, and the two Bytes overloads replace or fetch the raw file, so a test
// can damage a good file and load it again. The spacing tests at the end need no file and run
// without the fixture.
class NotchGradingFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/quelmar-ise-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    path_ = folder_ + "/set.ise";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  static notches::NotchEaseGradingTable Sample() {
    notches::NotchEaseGradingTable t;
    t.blockCount = 2;
    t.At(1, 1, 1) = 1.5f;
    t.At(1, 3, 5) = -2.25f;
    t.At(2, 100, 3) = 7.0f;
    return t;
  }
  // The temporary stream closes at the end of the statement, so the bytes are on disk before a
  // load opens the file.
  void Bytes(const std::vector<char>& bytes) {
    std::ofstream(path_, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<char> Bytes() {
    std::ifstream in(path_, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), {});
  }
  std::string folder_, path_;
};

TEST_F(NotchGradingFile, WrittenAndReadBackByItsLayout) {
  ASSERT_EQ(notches::NotchGradingFileWrite(path_.c_str(), Sample()), notches::kGradingFileDone);
  EXPECT_EQ(Bytes().size(), 8002u);

  notches::NotchEaseGradingTable back;
  ASSERT_EQ(notches::NotchGradingFileRead(path_.c_str(), back), notches::kGradingFileDone);
  EXPECT_EQ(back.spacing, Sample().spacing);
  EXPECT_EQ(back.blockCount, 2);

  const oracle::Result r = oracle::Run("ise_read.py", path_);
  if (r.skipped) GTEST_SKIP() << "/usr/bin/python3 is not installed";
  ASSERT_EQ(r.status, 0);
  // After the file size and the block count come the non-zero floats by index, counted from 0 with
  // 500 to a block and 5 to a size. Block 1, size 3, spacing 5 is 2 * 5 + 4 = 14. The 2,000 floats
  // take 8,000 bytes and the count the last two.
  const std::vector<std::vector<double>> want{
      {8002}, {2}, {0, 1.5}, {14, -2.25}, {500 + 99 * 5 + 2, 7.0}};
  EXPECT_EQ(r.rows, want);
}

TEST_F(NotchGradingFile, ALoadRefusesWhatIsNoSoundFileAndKeepsTheTable) {
  ASSERT_EQ(notches::NotchGradingFileWrite(path_.c_str(), Sample()), notches::kGradingFileDone);
  const std::vector<char> good = Bytes();
  const auto with = [&](size_t at, std::vector<char> bytes) {
    std::vector<char> b = good;
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // The little-endian bytes of 0x7FC00000, a float NaN; offset 40 puts it in float 10, a whole
  // slot.
  const std::vector<char> nan{0, 0, static_cast<char>(0xC0), 0x7F};
  const struct {
    const char* what;
    std::vector<char> bytes;
    int16_t result;
  } cases[] = {
      {"block count 3", with(8000, {3, 0}), notches::kGradingFileBlocks},
      {"block count 0", with(8000, {0, 0}), notches::kGradingFileBlocks},
      {"block count 500", with(8000, {static_cast<char>(0xF4), 1}), notches::kGradingFileBlocks},
      {"a value that is no number", with(40, nan), notches::kGradingFileValues},
      {"cut short", std::vector<char>(good.begin(), good.begin() + 4000),
       notches::kGradingFileUnreadable},
      {"empty", {}, notches::kGradingFileUnreadable},
  };
  for (const auto& c : cases) {
    Bytes(c.bytes);
    notches::NotchEaseGradingTable table;
    // These values differ from the good file's, which has block count 2, 0 at (3, 2, 1) and 1.5 at
    // (1, 1, 1), so even a partly copied load would show.
    table.blockCount = 4;
    table.At(3, 2, 1) = 9.0f;
    EXPECT_EQ(notches::NotchGradingFileRead(path_.c_str(), table), c.result) << c.what;
    EXPECT_EQ(table.blockCount, 4) << c.what;
    EXPECT_EQ(table.At(3, 2, 1), 9.0f) << c.what;
    EXPECT_EQ(table.At(1, 1, 1), 0.0f) << c.what;
  }
  std::filesystem::remove(path_);
  notches::NotchEaseGradingTable table;
  EXPECT_EQ(notches::NotchGradingFileRead(path_.c_str(), table), notches::kGradingFileUnreadable)
      << "missing";
}

TEST_F(NotchGradingFile, AWriteNeedsABlockCountOfOneTwoOrFour) {
  notches::NotchEaseGradingTable t = Sample();
  t.blockCount = 3;
  EXPECT_EQ(notches::NotchGradingFileWrite(path_.c_str(), t), notches::kGradingFileBlocks);
  // The count is refused before a file is created.
  EXPECT_FALSE(std::filesystem::exists(path_));
  EXPECT_EQ(notches::NotchGradingFileWrite((folder_ + "/no/such/folder/x.ise").c_str(), Sample()),
            notches::kGradingFileUnreadable);
}

TEST(NotchGradingSpacings, PositionsAndSpacingsOfForwardAndBackwardMarks) {
  const struct {
    const char* what;
    std::vector<float> positions;
    int f;
    std::vector<float> spacing;
  } cases[] = {
      {"three forward, two backward: marks 4 and 5 towards the end in floats 4 and 5",
       {2, 5, 9, 14, 18},
       3,
       {2, 3, 4, 4, 2}},
      {"backward marks only count from the start", {2, 5, 9}, 0, {2, 3, 4, 0, 0}},
      {"a forward count above the marks counts as all", {2, 5}, 7, {2, 3, 0, 0, 0}},
      {"one forward, two backward", {4, 12, 16}, 1, {4, 0, 0, 4, 4}},
      {"no marks", {}, 0, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    float spacing[5];
    const int e = static_cast<int>(c.positions.size());
    // On a length of 20 with three forward marks, 2, 5 and 9 give 2, 3 and 4. The backward marks
    // 14 and 18 fill the row from its end: 20 - 18 = 2 in the last float and 18 - 14 = 4 before
    // it.
    notches::NotchSpacingsFromPositions(20, c.positions.data(), e, c.f, spacing);
    EXPECT_EQ(std::vector<float>(spacing, spacing + 5), c.spacing);
    // The -1 fill exposes a position that was never written.
    std::vector<float> back(c.positions.size(), -1.0f);
    notches::NotchPositionsFromSpacings(20, spacing, e, c.f, back.data());
    EXPECT_EQ(back, c.positions);
  }
  // A block of more than five marks: the first five only, nothing past them.
  const float seven[7] = {1, 2, 3, 4, 5, 6, 7};
  float spacing[5];
  notches::NotchSpacingsFromPositions(20, seven, 7, 7, spacing);
  EXPECT_EQ(std::vector<float>(spacing, spacing + 5), (std::vector<float>{1, 1, 1, 1, 1}));
  float positions[7] = {-1, -1, -1, -1, -1, -1, -1};
  notches::NotchPositionsFromSpacings(20, spacing, 7, 7, positions);
  EXPECT_EQ(positions[4], 5.0f);
  EXPECT_EQ(positions[5], -1.0f);
}

}  // namespace
