// The tablet mailbox as an outside program fills it: the example writer
// (mailbox_writer.py) finds "digitizer.mbx" in the runtime folder, writes
// records into it in its own process, and the reader takes each once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "digitize/tests/digitizer_test_support.h"
#include "platform/sync.h"
#include "store/environment/environment_settings.h"

namespace digitize {
namespace {

namespace fs = std::filesystem;

const fs::path kWriter = fs::path(QUELMAR_TEST_DATA).parent_path() / "mailbox_writer.py";

// The records the writer puts in at the reader's next waits, one a wait.
std::deque<std::string>& Outside() {
  static std::deque<std::string> q;
  return q;
}
int& IdleWaits() {
  static int n = 0;
  return n;
}

// Runs the writer as the user would: only its records on the command line,
// the folder found from the environment. Its exit status.
int WriterRun(const std::string& args) {
  const std::string command = "/usr/bin/python3 '" + kWriter.string() + "' " + args;
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool OutsideWrites(int) {
  if (Outside().empty()) return ++IdleWaits() > 3;  // nothing more: Esc
  const std::string next = Outside().front();
  Outside().pop_front();
  EXPECT_EQ(WriterRun("'" + next + "'"), 0) << next;
  return false;
}

class MailboxWriter : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    char pattern[] = "/tmp/quelmar-mbx-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime_ = pattern;
    const char* was = std::getenv("XDG_RUNTIME_DIR");
    hadRuntime_ = was != nullptr;
    if (hadRuntime_) previousRuntime_ = was;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    platform::RuntimeFolderSet("");
    MailboxLink(1);
    Outside().clear();
    IdleWaits() = 0;
    DigitizerWaitSet(&OutsideWrites);
  }
  void TearDown() override {
    DigitizerMailboxShare(false);
    if (hadRuntime_)
      setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    fs::remove_all(runtime_, ec);
    DigitizerTest::TearDown();
  }
  fs::path Mailbox() const { return runtime_ / "quelmar" / kMailboxFileName; }
  std::vector<unsigned char> MailboxBytes() const {
    std::ifstream in(Mailbox(), std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

  fs::path runtime_;
  bool hadRuntime_ = false;
  std::string previousRuntime_;
};

TEST_F(MailboxWriter, RecordsAnOutsideProgramWritesAreReadEachOnce) {
  ASSERT_EQ(store::UnitScale(), 1.0f);
  DigitizerMailbox().window = 0x0102030405060708;
  ASSERT_TRUE(DigitizerMailboxShare(true));
  ASSERT_TRUE(fs::is_regular_file(Mailbox()));
  // Model 1: status, blank, X and Y in thousandths of a centimetre.
  Outside() = {"0 001500002500", "3 000010000020"};
  DigitizerRecord r;
  ASSERT_EQ(DigitizerRecordRead(model_, 0, &r), kReadAccepted);
  EXPECT_EQ(r.button, 1);
  EXPECT_FLOAT_EQ(r.point.x, 1.5f);
  EXPECT_FLOAT_EQ(r.point.y, 2.5f);
  ASSERT_EQ(DigitizerRecordRead(model_, 0, &r), kReadAccepted);
  EXPECT_EQ(r.button, 4);
  EXPECT_FLOAT_EQ(r.point.x, 0.01f);
  EXPECT_FLOAT_EQ(r.point.y, 0.02f);
  // The record the mailbox still holds is not taken again: the reader waits
  // until the user leaves.
  EXPECT_EQ(DigitizerRecordRead(model_, 0, &r), kReadBroken);

  // The bytes as the writer left them: the second text padded with zeros,
  // its length 14, the sequence 2 after two records, the handle untouched.
  std::vector<unsigned char> want(48, 0);
  const std::string text = "3 000010000020";
  std::copy(text.begin(), text.end(), want.begin());
  want[30] = 14;
  want[32] = 2;
  for (int k = 0; k < 8; ++k) want[static_cast<size_t>(40 + k)] = static_cast<unsigned char>(8 - k);
  EXPECT_EQ(MailboxBytes(), want);
}

TEST_F(MailboxWriter, ARecordLeftFromAnEarlierSessionIsNotNew) {
  ASSERT_TRUE(DigitizerMailboxShare(true));
  ASSERT_EQ(WriterRun("'1 000500000500'"), 0);
  DigitizerMailboxShare(false);
  // The next session finds the old record there; only the one written
  // while it waits is read.
  ASSERT_TRUE(DigitizerMailboxShare(true));
  Outside() = {"2 000700000900"};
  DigitizerRecord r;
  ASSERT_EQ(DigitizerRecordRead(model_, 0, &r), kReadAccepted);
  EXPECT_EQ(r.button, 3);
  EXPECT_FLOAT_EQ(r.point.x, 0.7f);
  EXPECT_FLOAT_EQ(r.point.y, 0.9f);
}

TEST_F(MailboxWriter, TheSequenceWrapsPastZero) {
  ASSERT_TRUE(DigitizerMailboxShare(true));
  DigitizerMailbox().sequence = -1;
  ASSERT_EQ(WriterRun("'0 000100000100'"), 0);
  EXPECT_EQ(DigitizerMailbox().sequence, 1) << "0 is skipped";
  DigitizerMailbox().sequence = 32767;
  ASSERT_EQ(WriterRun("'0 000100000100'"), 0);
  EXPECT_EQ(DigitizerMailbox().sequence, -32768);
}

TEST_F(MailboxWriter, TheWriterRefusesWhatIsNoMailbox) {
  // The program is not waiting: no file, and the writer makes none.
  EXPECT_EQ(WriterRun("'0 001500002500' 2>/dev/null"), 1);
  EXPECT_FALSE(fs::exists(Mailbox()));
  // A link where the file should be is not followed.
  const fs::path elsewhere = runtime_ / "elsewhere";
  std::ofstream(elsewhere, std::ios::binary) << std::string(48, '\0');
  fs::create_directories(Mailbox().parent_path());
  fs::create_symlink(elsewhere, Mailbox());
  EXPECT_EQ(WriterRun("'0 001500002500' 2>/dev/null"), 1);
  std::ifstream in(elsewhere, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(48, '\0'));
  fs::remove(Mailbox());
  // A record longer than the slot is refused, not cut.
  ASSERT_TRUE(DigitizerMailboxShare(true));
  EXPECT_EQ(WriterRun("'" + std::string(31, '0') + "' 2>/dev/null"), 1);
  EXPECT_EQ(DigitizerMailbox().sequence, 0);
}

}  // namespace
}  // namespace digitize
