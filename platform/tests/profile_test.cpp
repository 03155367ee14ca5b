// Private-profile files: reading values, lists and numbers with the Windows
// rules, buffer truncation, and writing and deleting keys and sections while
// the rest of the file stays as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/profile.h"
#include "test_support.h"

namespace {

using platform_test::TestFolder;

// Section "\x83\x41" is the katakana A; "\x83\x61" (small ya) differs from it
// only in what would be the case of its second byte.
const char kSample[] =
    "; device settings\r\n"
    "[Main]\r\n"
    "Name =  \"Coat A\"  \r\n"
    "Size=42\r\n"
    "Hex=0x1F\r\n"
    "Neg=-5\r\n"
    "Bad=abc\r\n"
    "Empty=\r\n"
    "Quote='x\"\r\n"
    "\r\n"
    "[\x83\x41]\r\n"
    "Key=kana\r\n"
    "[Other]\r\n"
    "a=1\r\n";

// Reads and changes a small sample file and checks both the values returned and the exact bytes
// left on disk. SetUp writes the sample anew for each test, so the writing tests cannot disturb
// the reading ones. Get uses the call that returns a string, which can hold the zero bytes of a
// name list, while BufferTruncation uses the one that fills a caller's buffer. Section and key
// names match without regard to case, and write failures are told apart by their status number.
class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "qcd.ini";
    platform_test::WriteText(path_, kSample);
  }
  std::string Get(const char* section, const char* key, const char* def = nullptr) {
    return platform::ProfileStringGet(section, key, def, path_);
  }

  TestFolder dir_;
  std::string path_;
};

TEST_F(ProfileTest, ReadsValuesWithTheWindowsRules) {
  // The default is used only when the section or key is missing, and it loses its trailing blanks
  // as a value does: "dflt  " comes back as "dflt".
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    std::string expected;
  } cases[] = {
      {"Main", "Name", nullptr, "Coat A"},  // blanks and one pair of quotes go
      {"MAIN", "SIZE", nullptr, "42"},
      {"main", "Quote", nullptr, "'x\""},  // unmatched quotes stay
      {"Main", "Empty", "dflt", ""},       // an empty value is still a value
      {"Main", "Missing", "dflt  ", "dflt"},
      {"Main", "Missing", nullptr, ""},
      {"None", "Name", "d", "d"},
      {"\x83\x41", "key", nullptr, "kana"},
      {"\x83\x61", "Key", "no", "no"},
      {"; device settings", "x", "d", "d"},  // a comment is no section
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key, c.def), c.expected);
  }
  // A file that does not exist reads like a missing key.
  EXPECT_EQ(platform::ProfileStringGet("Main", "Name", "dflt", dir_ / "none.ini"), "dflt");
}

TEST_F(ProfileTest, ListsOfSectionsAndKeys) {
  // A null section lists the sections and a null key lists the keys, each name followed by a zero
  // byte. The length 14 is given because a plain literal would stop at the first zero.
  EXPECT_EQ(Get(nullptr, nullptr), std::string("Main\0\x83\x41\0Other\0", 14));
  EXPECT_EQ(Get("other", nullptr), std::string("a\0", 2));
  EXPECT_EQ(Get("None", nullptr), "");
}

TEST_F(ProfileTest, BufferTruncation) {
  char buf[32];
  // The filler makes it visible which bytes a call has written.
  std::memset(buf, '#', sizeof buf);
  // With size 0 there is no room even for the end, so nothing is written.
  EXPECT_EQ(platform::ProfileStringGet("Main", "Name", nullptr, buf, 0, path_), 0);
  EXPECT_EQ(buf[0], '#');
  // The size includes the closing zero, so 4 leaves room for three characters; 7 below is just
  // enough for all of "Coat A".
  EXPECT_EQ(platform::ProfileStringGet("Main", "Name", nullptr, buf, 4, path_), 3);
  EXPECT_STREQ(buf, "Coa");
  EXPECT_EQ(platform::ProfileStringGet("Main", "Name", nullptr, buf, 7, path_), 6);
  EXPECT_STREQ(buf, "Coat A");
  // The default is cut in the same way as a value from the file.
  EXPECT_EQ(platform::ProfileStringGet("Main", "None", "abcdef", buf, 3, path_), 2);
  EXPECT_STREQ(buf, "ab");

  // "Main\0" + kana "\0" + "Other\0" is 14 bytes and needs 15 with the end.
  std::memset(buf, '#', sizeof buf);
  EXPECT_EQ(platform::ProfileStringGet(nullptr, nullptr, nullptr, buf, 15, path_), 14);
  EXPECT_EQ(std::memcmp(buf, "Main\0\x83\x41\0Other\0\0", 15), 0);
  std::memset(buf, '#', sizeof buf);
  // A cut list still ends in two zeros, so 11 bytes hold 9 of the list: 5 for Main, 3 for the kana
  // name and the O of Other.
  EXPECT_EQ(platform::ProfileStringGet(nullptr, nullptr, nullptr, buf, 11, path_), 9);
  EXPECT_EQ(std::memcmp(buf, "Main\0\x83\x41\0O\0\0", 11), 0);
  EXPECT_EQ(platform::ProfileStringGet("None", nullptr, nullptr, buf, 5, path_), 0);
  EXPECT_EQ(std::memcmp(buf, "\0\0", 2), 0);
}

TEST_F(ProfileTest, ReadsNumbers) {
  // The default 77 shows which path was taken: an empty value counts as missing here, though not
  // for strings, while text without a leading number gives 0.
  struct Case {
    const char* key;
    int expected;
  } cases[] = {
      {"Size", 42},  {"Hex", 31},     {"Neg", -5}, {"Bad", 0},
      {"Empty", 77}, {"Missing", 77}, {"Name", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(platform::ProfileIntGet("Main", c.key, 77, path_), c.expected);
  }
  EXPECT_EQ(platform::ProfileIntGet("Main", "Size", 9, dir_ / "none.ini"), 9);
}

TEST_F(ProfileTest, WritingKeepsEveryOtherLine) {
  // The line keeps its own spelling, Size, although it is found as "size". The writes build on one
  // another and the text below is their joint result.
  ASSERT_EQ(platform::ProfileStringWrite("main", "size", "44", path_), 0);
  // A new key goes after the section's last entry, ahead of the blank line that follows it.
  ASSERT_EQ(platform::ProfileStringWrite("Main", "Added", "new value", path_), 0);
  // A null value deletes the key and leaves its section header; a null key, as in the next call,
  // deletes the whole section.
  ASSERT_EQ(platform::ProfileStringWrite("Other", "a", nullptr, path_), 0);
  ASSERT_EQ(platform::ProfileStringWrite("\x83\x41", nullptr, nullptr, path_), 0);
  // A new section goes to the end of the file, set off by a blank line.
  ASSERT_EQ(platform::ProfileStringWrite("Third", "k", "v", path_), 0);
  EXPECT_EQ(platform_test::ReadText(path_),
            "; device settings\r\n"
            "[Main]\r\n"
            "Name =  \"Coat A\"  \r\n"
            "Size=44\r\n"
            "Hex=0x1F\r\n"
            "Neg=-5\r\n"
            "Bad=abc\r\n"
            "Empty=\r\n"
            "Quote='x\"\r\n"
            "Added=new value\r\n"
            "\r\n"
            "[Other]\r\n"
            "\r\n"
            "[Third]\r\n"
            "k=v\r\n");
  // Deleting what is not there changes nothing.
  EXPECT_EQ(platform::ProfileStringWrite("Gone", nullptr, nullptr, path_), 0);
  EXPECT_EQ(platform::ProfileStringWrite("Main", "Gone", nullptr, path_), 0);
  EXPECT_EQ(Get("Main", "Added"), "new value");
}

TEST_F(ProfileTest, NewFilesAndLineFeedFiles) {
  std::string fresh = dir_ / "fresh.ini";
  ASSERT_EQ(platform::ProfileStringWrite("S", "k", "v", fresh), 0);
  EXPECT_EQ(platform_test::ReadText(fresh), "[S]\r\nk=v\r\n");
  std::string unix = dir_ / "unix.ini";
  platform_test::WriteText(unix, "[S]\nk=v\n");
  ASSERT_EQ(platform::ProfileStringWrite("S", "j", "w", unix), 0);
  // Added lines take the line ending the file already uses; a new file gets CR LF.
  EXPECT_EQ(platform_test::ReadText(unix), "[S]\nk=v\nj=w\n");
  EXPECT_EQ(platform::ProfileStringWrite("S", "k", "v", dir_ / "no/such.ini"), 3);
}

TEST_F(ProfileTest, TextsThatWouldForgeLinesAreRefused) {
  // Each text would read back as something else: a line break starts a line of its own, "k=x"
  // would become the key k, a bracket would end the section name early, and a leading semicolon
  // would make a comment.
  struct Case {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"Main", "Size", "1\r\n[Evil]"},
      {"Main", "k=x", "1"},
      {"Main", "a\nb", "1"},
      {"Ma]in", "k", "1"},
      {"", "k", "1"},
      {"Main", "", "1"},
      {nullptr, "k", "1"},
      {"Main", ";k", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ProfileStringWrite(c.section, c.key, c.value, path_), 87);
  }
  EXPECT_EQ(platform_test::ReadText(path_), kSample);
  // With all three null there is nothing to write, and the call answers 0 and not 87.
  EXPECT_EQ(platform::ProfileStringWrite(nullptr, nullptr, nullptr, path_), 0);
}

TEST_F(ProfileTest, AFailedWriteLeavesTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  // Takes write permission from the folder but not from the file, so the refusal expected below
  // depends on the write needing to create or replace an entry in the folder.
  chmod(dir_.path().c_str(), 0555);
  EXPECT_EQ(platform::ProfileStringWrite("Main", "Size", "1", path_), 5);
  chmod(dir_.path().c_str(), 0755);
  EXPECT_EQ(platform_test::ReadText(path_), kSample);
}

}  // namespace
