// The plot buffer file and its writer as the plot output drives them: jobs
// one a page starting at records of their own, the header that says where,
// each command framed by its length byte and line end, lines read back
// across record boundaries, the break-off key, and the limits: a command
// longer than its length byte can count, a stream past the last record a
// buffer can number, a buffer the file refuses to make or to write.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/tests/display_test_support.h"
#include "plot/output/plot_buffer.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "plot/tests/plot_test_support.h"

namespace {

namespace ui = platform::ui;
using Bytes = std::vector<uint8_t>;

Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int16_t ShortAt(const Bytes& b, size_t at) {
  return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

class PlotStreamTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    plot::PlotStreamReset();
    plot::PlotSettings() = plot::PlotSettingsState{};
    plot::PlotSettingsBlock& b = plot::PlotSettings().block;
    b.shorts[plot::kShortModel] = 17;
    b.shorts[plot::kShortPaperKind] = 3;
    b.shorts[plot::kShortVariant] = 2;
    b.reals[plot::kRealPlotScale] = 1.5f;
    b.reals[plot::kRealPaperWidth] = 90;
    b.reals[plot::kRealPaperLength] = 110;
    ui::ScriptReset();
  }
  void TearDown() override {
    plot::PlotStreamReset();
    display::InputStateReset();
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  static void Start(int16_t buffer) {
    const uint8_t n = static_cast<uint8_t>(buffer);
    ASSERT_EQ(plot::PlotStreamWrite(plot::kStreamStart, &n, 1), 0);
  }
  static std::vector<std::string> JobLines(int16_t n, int j) {
    return plottest::JobLines(n, j, false);
  }
  static std::vector<std::string> Boxes() { return plottest::BoxTexts(); }
};

TEST_F(PlotStreamTest, ThreePagesStartAtRecordsOfTheirOwnAndTheHeaderSaysWhere) {
  Start(3);
  EXPECT_EQ(plot::PlotStream().active, 1);
  // Page 1: 100 commands of 12 bytes, 15 bytes each with the length byte
  // and CR LF: 1500 bytes and the end byte, so records 1 and 2; the 69th
  // line straddles them (bytes 1021 to 1035).
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1), 0);
  for (int i = 0; i < 100; ++i) {
    char cmd[12];
    std::memcpy(cmd, "PA1000,2000?", 12);
    cmd[11] = static_cast<char>('0' + i % 10);
    EXPECT_EQ(plot::PlotCommandSend(cmd, 12), 0);
  }
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0), 0);
  for (int16_t page : {2, 3}) {
    EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, page), 0);
    EXPECT_EQ(plot::PlotCommandSend("PU;"), 0);
    EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0), 0);
  }
  std::strcpy(plot::PlotStream().header.title, "Sleeves");
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0), 0);
  EXPECT_EQ(plot::PlotStream().active, 0);

  const Bytes b = FileBytes("$$plot.pl3");
  ASSERT_EQ(b.size(), 5u * 1024);
  const int16_t first[3] = {1, 3, 4}, count[3] = {2, 1, 1};
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(ShortAt(b, 200 + 2 * j), first[j]) << j;
    EXPECT_EQ(ShortAt(b, 400 + 2 * j), count[j]) << j;
    EXPECT_EQ(ShortAt(b, 2 * j), 0) << j;  // chosen by the output dialog, not here
  }
  EXPECT_EQ(ShortAt(b, 206), 0);
  EXPECT_EQ(ShortAt(b, 600), 3);
  EXPECT_EQ(ShortAt(b, 602), 2);
  EXPECT_EQ(ShortAt(b, 604), 17);
  float f[3];
  std::memcpy(f, b.data() + 606, 12);
  EXPECT_EQ(f[0], 1.5f);
  EXPECT_EQ(f[1], 90.0f);
  EXPECT_EQ(f[2], 110.0f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 618)), "Sleeves");
  // The first line of job 1 at the start of record 1, framed.
  const uint8_t line1[15] = {14,  'P', 'A', '1', '0', '0', '0', ',',
                             '2', '0', '0', '0', '0', 13,  10};
  EXPECT_EQ(0, std::memcmp(b.data() + 1024, line1, 15));
  // Job 1's end byte at byte 1501 of its stream, job 2 at record 3.
  EXPECT_EQ(b[1024 + 1500], 0);
  const uint8_t line2[6] = {5, 'P', 'U', ';', 13, 10};
  EXPECT_EQ(0, std::memcmp(b.data() + 3 * 1024, line2, 6));
  EXPECT_EQ(b[3 * 1024 + 6], 0);

  const std::vector<std::string> lines = JobLines(3, 1);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines[68], "PA1000,20008\r\n");  // the line across the records
  EXPECT_EQ(JobLines(3, 3), std::vector<std::string>{"PU;\r\n"});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlotStreamTest, EachCommandIsFramedByItsLengthByteAndTheModelsLineEnd) {
  struct Case {
    int16_t model;
    Bytes command;
    Bytes framed;
  };
  const Case cases[] = {
      {17, Bytes(12, 'A'),
       [] {
         Bytes b{14};
         b.insert(b.end(), 12, 'A');
         b.push_back(13);
         b.push_back(10);
         return b;
       }()},
      {23, Bytes(12, 'A'),
       [] {
         Bytes b{13};
         b.insert(b.end(), 12, 'A');
         b.push_back(10);
         return b;
       }()},
      {28, Bytes{'M', '0', '0'}, Bytes{4, 'M', '0', '0', 10}},
      {25, Bytes{240, 32, 32, 32, 33, 32, 32}, Bytes{7, 240, 32, 32, 32, 33, 32, 32}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    plot::PlotSettings().block.shorts[plot::kShortModel] = c.model;
    Start(1);
    plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1);
    EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamCommand, c.command.data(),
                                    static_cast<int16_t>(c.command.size())),
              0);
    plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0);
    plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
    const Bytes b = FileBytes("$$plot.pl1");
    ASSERT_EQ(b.size(), 2048u);
    EXPECT_EQ(Bytes(b.begin() + 1024, b.begin() + 1024 + c.framed.size() + 1), [&] {
      Bytes want = c.framed;
      want.push_back(0);
      return want;
    }());
  }
}

TEST_F(PlotStreamTest, ACommandLongerThanItsLengthByteCanCountIsRefused) {
  struct Case {
    int16_t model;
    int16_t length;
    int16_t result;
  };
  const Case cases[] = {{17, 253, 0}, {17, 254, 1}, {23, 254, 0}, {23, 255, 1}, {25, 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << " " << c.length);
    if (c.result != 0) ui::ScriptAppend("box OK");
    plot::PlotSettings().block.shorts[plot::kShortModel] = c.model;
    Start(2);
    plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1);
    const std::string text(static_cast<size_t>(c.length), 'x');
    EXPECT_EQ(plot::PlotCommandSend(text.c_str(), c.length), c.result);
    plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0);
    plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
    const Bytes b = FileBytes("$$plot.pl2");
    // Refused: the job holds only its end byte; taken: the length byte 255.
    EXPECT_EQ(b[1024], c.result == 0 ? 255 : 0);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_EQ(boxes.size(), c.result == 0 ? 0u : 1u);
    if (!boxes.empty()) {
      EXPECT_EQ(boxes[0], "A plotter command of " + std::to_string(c.length) + " bytes: refused.");
    }
  }
}

TEST_F(PlotStreamTest, TheBreakOffKeyClosesTheFileAndLaterCallsLeaveItAlone) {
  Start(1);
  plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1);
  plot::PlotCommandSend("SP1;");
  plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0);
  plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 2);
  display::InputState& in = display::InputStateCurrent();
  in.keyClass = 1;
  in.keyCode = plot::kPlotBreakKeyCode;
  EXPECT_EQ(plot::PlotCommandSend("SP2;"), 0);
  EXPECT_EQ(plot::PlotStream().active, 0);
  const Bytes closed = FileBytes("$$plot.pl1");
  // The rest of the page and the end change nothing.
  in.keyClass = 0;
  in.keyCode = 0;
  plot::PlotCommandSend("PA0,0;");
  plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0);
  plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 3);
  plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
  const Bytes b = FileBytes("$$plot.pl1");
  EXPECT_EQ(b, closed);
  EXPECT_EQ(ShortAt(b, 200), 1);
  EXPECT_EQ(ShortAt(b, 400), 1);
  EXPECT_EQ(ShortAt(b, 202), 2);
  EXPECT_EQ(ShortAt(b, 402), 0);
  EXPECT_EQ(ShortAt(b, 204), 0);
  EXPECT_EQ(JobLines(1, 1), std::vector<std::string>{"SP1;\r\n"});
}

TEST_F(PlotStreamTest, AStreamPastTheLastRecordIsRemovedAndFails) {
  Start(4);
  plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1);
  // As if the job had already filled the records below: the full record
  // 32766 is written with the warning, record 32767 too, then nothing
  // can follow.
  plot::PlotBufferRecord() = 32766;
  for (int i = 0; i < 3; ++i) ui::ScriptAppend("box OK");
  const std::string text(200, 'x');
  int16_t result = 0;
  for (int i = 0; i < 11 && result == 0; ++i) result = plot::PlotCommandSend(text.c_str(), 200);
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(plot::PlotStream().failed);
  EXPECT_EQ(plot::PlotStream().active, 0);
  EXPECT_FALSE(std::filesystem::exists("$$plot.pl4"));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The plot buffer passed 32000 records.",
                                               "The plot buffer passed 32000 records.",
                                               "Plot too long for one buffer: not made."}));
  // The rest of the output changes nothing and makes no file.
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0), 0);
  plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
  EXPECT_FALSE(std::filesystem::exists("$$plot.pl4"));
}

// A write the file refuses part way (as on a full disk) leaves a buffer
// that would replay as a shorter job: the stream ends there and says so
// once, as when it runs past the last record, and no file is left.
TEST_F(PlotStreamTest, AWriteTheFileRefusesEndsTheStreamAndLeavesNoFile) {
  Start(5);
  plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1);
  // Files may grow to 8 records from here on; the ninth is refused.
  struct rlimit kept {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
  const auto keptSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = kept;
  small.rlim_cur = 8 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  ui::ScriptAppend("box OK");
  const std::string text(200, 'x');
  int16_t result = 0;
  int sent = 0;
  for (; sent < 400 && result == 0; ++sent) result = plot::PlotCommandSend(text.c_str(), 200);
  if (result == 0) result = plot::PlotStreamWrite(plot::kStreamJobEnd, nullptr, 0);
  plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, keptSignal);
  EXPECT_EQ(result, 1);
  EXPECT_LT(sent, 400);
  EXPECT_TRUE(plot::PlotStream().failed);
  EXPECT_EQ(plot::PlotStream().active, 0);
  EXPECT_FALSE(std::filesystem::exists("$$plot.pl5"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The plot buffer file cannot be written."});
}

// A buffer that cannot be made takes no job: the start fails with its
// message and the pages after it change nothing.
TEST_F(PlotStreamTest, ABufferThatCannotBeMadeFailsTheStart) {
  std::filesystem::create_directory("$$plot.pl6");
  ui::ScriptAppend("box OK");
  const uint8_t n = 6;
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamStart, &n, 1), 1);
  EXPECT_TRUE(plot::PlotStream().failed);
  EXPECT_EQ(plot::PlotStream().active, 0);
  EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamJobStart, nullptr, 1), 0);
  EXPECT_EQ(plot::PlotCommandSend("SP1;"), 0);
  plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The plot buffer file cannot be made."});
  std::filesystem::remove("$$plot.pl6");
}

TEST_F(PlotStreamTest, AMissingBufferOpensSilentlyAsAFailure) {
  std::string name = plot::PlotBufferName(3);
  EXPECT_EQ(name, "$$plot.pl3");
  EXPECT_EQ(plot::PlotBufferFile(plot::kBufferOpen, name.data(), 0), 1);
  EXPECT_FALSE(plot::PlotBufferIsOpen());
  // Closing what is not open only clears the handle.
  EXPECT_EQ(plot::PlotBufferFile(plot::kBufferClose, nullptr, 0), 0);
  plot::PlotBufferHeader h;
  EXPECT_EQ(plot::PlotBufferHeaderRead(3, h), 1);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
