// The background spooler as the output dialog and the timer drive it: kept
// plot buffers sent to a plotter on a pseudo-terminal (line by line, with
// XON/XOFF, in ENQ/ACK blocks, in STX/ETX frames), to spool files and to the
// AUX device, with the prompts, the end notices and the failures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "display/tests/display_test_support.h"
#include "files/device_settings.h"
#include "files/port_settings.h"
#include "platform/paths.h"
#include "platform/tests/kill_steps.h"
#include "platform/tests/test_support.h"
#include "platform/ui/script.h"
#include "plot/output/plot_buffer.h"
#include "plot/plot_command.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "plot/output/serial_port.h"
#include "plot/tests/plot_test_support.h"

namespace {

namespace ui = platform::ui;
using Jobs = std::map<int, std::vector<std::string>>;

// Writes buffer n in the buffer file's format: job j from record 1 on, each
// at the start of a record of its own, its lines as length byte and bytes,
// ended by a length 0.
void BufferWrite(int16_t n, const Jobs& jobs, const std::string& outputName = "PLOT") {
  plot::PlotBufferHeader h;
  std::string body;
  int record = 1;
  for (const auto& [j, lines] : jobs) {
    std::string job;
    for (const std::string& l : lines) job += static_cast<char>(l.size()) + l;
    job += '\0';
    const int records = static_cast<int>((job.size() + 1023) / 1024);
    h.jobFlags[j - 1] = 1;
    h.firstRecords[j - 1] = static_cast<int16_t>(record);
    h.recordCounts[j - 1] = static_cast<int16_t>(records);
    job.resize(static_cast<size_t>(records) * 1024, '\0');
    body += job;
    record += records;
  }
  std::memset(h.outputName, ' ', sizeof h.outputName);
  std::memcpy(h.outputName, outputName.data(), outputName.size());
  std::memcpy(h.title, "TEST", 4);
  std::string file(1024, '\0');
  plot::PlotBufferHeaderEncode(h, reinterpret_cast<uint8_t*>(file.data()));
  std::ofstream(plot::PlotBufferName(n), std::ios::binary) << file << body;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l;
  return s;
}

// A plotter on a pseudo-terminal: COM1 of the device map is its slave end;
// a thread reads the master end and answers as the peer function says.
class Plotter {
 public:
  // answer: the bytes read so far and the new ones; returns bytes to send.
  using Answer = std::function<std::string(const std::string& all, const std::string& got)>;
  explicit Plotter(Answer answer = nullptr) : answer_(std::move(answer)) {
    char name[256] = {};
    EXPECT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    path_ = name;
    std::ofstream("drives.ini") << "[devices]\ncom1=" << path_ << "\n";
    thread_ = std::thread([this] { Run(); });
  }
  ~Plotter() { Kill(); }
  // The peer goes away: its end of the line is closed.
  void Kill() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }
  void Send(const std::string& bytes) {
    EXPECT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string Received() {
    std::lock_guard<std::mutex> g(lock_);
    return got_;
  }
  void Pause(bool on) { paused_ = on; }

 private:
  void Run() {
    while (!stop_) {
      if (paused_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        continue;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::string fresh(buf, static_cast<size_t>(n)), all;
      {
        std::lock_guard<std::mutex> g(lock_);
        got_ += fresh;
        all = got_;
      }
      if (answer_) {
        const std::string reply = answer_(all, fresh);
        if (!reply.empty()) Send(reply);
      }
    }
  }
  Answer answer_;
  int master_ = -1, slave_ = -1;
  std::string path_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, paused_{false};
  std::mutex lock_;
  std::string got_;
};

class PlotSpoolTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::PlotSpoolReset();
    plot::SerialPortsReset();
    plot::PlotBufferReset();
    files::PortSettings().plotOutputMode = 1;
    files::PortSettings().plotterPort = 1;
    files::PortSettings().serialSwitch = 2;  // a pseudo-terminal has no modem lines
    std::filesystem::create_directory(folder_ + "/SPOOL");
    ASSERT_EQ(platform::DriveFolderSet(19, folder_), 0);
    ASSERT_EQ(files::DeviceFolderSet(20, "S:\\SPOOL"), 0);
  }
  void TearDown() override {
    plot::PlotSpoolReset();
    plot::SerialPortsReset();
    plot::PlotBufferReset();
    platform::DriveFolderSet(19, "");
    files::PortSettingsReset();
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  static void Model(int16_t m, int16_t v) {
    plot::PlotSettings().block.shorts[plot::kShortModel] = m;
    plot::PlotSettings().block.shorts[plot::kShortVariant] = v;
  }
  // The output of buffer 1 as the dialog starts it; 0 when the spooler ran.
  static int16_t Start(int16_t kind, const int16_t* chosen = nullptr) {
    plot::PlotSpool().outputKind = kind;
    EXPECT_EQ(plot::PlotSpoolOpen(1, chosen), 0);
    const int16_t r = plot::PlotSpoolControl(plot::kSpoolStart);
    if (r == 0) plot::PlotSpoolControl(plot::kSpoolRun);
    return r;
  }
  // Ticks as timer 1 would until the spooler is idle (or the ticks run out).
  static void TickToEnd(int most = 20000) {
    for (int i = 0; i < most && plot::PlotSpool().phase == plot::kSpoolRunning; ++i) {
      plot::PlotSpoolControl(plot::kSpoolTick);
      if (i % 64 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static std::vector<std::string> Boxes() { return plottest::BoxTexts(); }
  static bool Has(const std::vector<std::string>& boxes, const std::string& part) {
    for (const std::string& b : boxes)
      if (b.find(part) != std::string::npos) return true;
    return false;
  }
  static plot::PlotBufferHeader Header() {
    plot::PlotBufferHeader h;
    EXPECT_EQ(plot::PlotBufferHeaderRead(1, h), 0);
    return h;
  }
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(PlotSpoolTest, AnotherRouteAnswersZeroToEveryOperationAndOpensNothing) {
  BufferWrite(1, {{1, {"IN;\r\n"}}});
  Model(32, 0);
  files::PortSettings().plotOutputMode = 2;
  for (int16_t op : {-1, 0, 1, 2, 3, 4, 5, 6}) EXPECT_EQ(plot::PlotSpoolControl(op), 0) << op;
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_FALSE(plot::SerialPortIsOpen(1));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(PlotSpoolTest, ModelThirtyTwoRefusesTheStart) {
  BufferWrite(1, {{1, {"IN;\r\n"}}});
  Model(32, 0);
  ui::ScriptAppend("box OK");
  EXPECT_EQ(Start(plot::kOutputKindPort), 1);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("under a name only"), std::string::npos);
}

TEST_F(PlotSpoolTest, AMissingPortIsReportedAndTheSpoolerDoesNotRun) {
  BufferWrite(1, {{1, {"IN;\r\n"}}});
  Model(17, 0);
  std::ofstream("drives.ini") << "[devices]\ncom1=" << folder_ << "/no-such-tty\n";
  ui::ScriptAppend("box OK");
  EXPECT_EQ(Start(plot::kOutputKindPort), plot::kSerialUnavailable);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "COM1 cannot be opened"));
}

TEST_F(PlotSpoolTest, LineModeSendsEveryLineOfEveryJobAndMarksThemDone) {
  Plotter plotter;
  const Jobs jobs = {{1, {"IN;\r\n", "SP1;\r\n", "PU0,0;\r\n", "PD100,100;\r\n"}},
                     {2, {"IN;\r\n", std::string(250, 'A') + "\r\n", "SP0;\r\n"}}};
  BufferWrite(1, jobs);
  Model(17, 0);  // line mode, hardware handshake, asks nothing
  ui::ScriptAppend("box OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  TickToEnd();
  const std::string expected = Joined(jobs.at(1)) + Joined(jobs.at(2));
  for (int i = 0; i < 200 && plotter.Received().size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), expected);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "The plot has been sent."));
  EXPECT_TRUE(plot::SerialPortIsOpen(1));  // closed 8 seconds later, by timer 8
  EXPECT_EQ(plot::PlotSpoolControl(plot::kSpoolClose), 0);
  EXPECT_FALSE(plot::SerialPortIsOpen(1));
  const plot::PlotBufferHeader h = Header();
  EXPECT_EQ(h.jobFlags[0], 1);
  EXPECT_EQ(h.jobFlags[1], 1);
}

TEST_F(PlotSpoolTest, ChosenJobsGoOutEachAfterItsPromptAndLongLinesInPieces) {
  Plotter plotter;
  // Model 9 has a 32-byte queue: the 100-byte line goes out in pieces.
  const std::string longLine = std::string(98, 'L') + "\r\n";
  Jobs jobs;
  for (int j = 1; j <= 6; ++j) jobs[j] = {"J" + std::to_string(j) + ";\r\n"};
  jobs[5].push_back(longLine);
  jobs[99] = {"LAST;\r\n"};
  BufferWrite(1, jobs);
  Model(9, 0);
  int16_t chosen[plot::kPlotJobsMax] = {};
  chosen[1] = chosen[4] = 1;
  chosen[99] = 1;  // job 100 is never sent
  ui::ScriptAppend("box YES\nbox YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort, chosen), 0);
  TickToEnd();
  const std::string expected = "J2;\r\nJ5;\r\n" + longLine;
  for (int i = 0; i < 200 && plotter.Received().size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), expected);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].rfind("2: send this job?", 0), 0u) << boxes[0];
  EXPECT_EQ(boxes[1].rfind("5: send this job?", 0), 0u) << boxes[1];
  EXPECT_EQ(boxes[2], "The plot has been sent.");
}

TEST_F(PlotSpoolTest, NoAtThePromptSendsTheJobPausedAndCancelEndsTheOutput) {
  Plotter plotter;
  BufferWrite(1, {{1, {"A;\r\n"}}, {2, {"B;\r\n"}}});
  Model(9, 0);
  ui::ScriptAppend("box NO\nbox CANCEL\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);
  plot::PlotSpoolControl(plot::kSpoolTick);  // paused: nothing moves
  plot::PlotSpoolControl(plot::kSpoolPause);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);
  plot::PlotSpoolControl(plot::kSpoolResume);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolRunning);
  TickToEnd();
  for (int i = 0; i < 100 && plotter.Received().size() < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), "A;\r\n");
  EXPECT_EQ(Header().jobFlags[1], 1);  // the generator's flag stays
}

TEST_F(PlotSpoolTest, XoffHoldsTheLineUntilXon) {
  Plotter plotter;
  const Jobs jobs = {{1, {"IN;\r\n", "PU0,0;\r\n", "PD5,5;\r\n"}}};
  BufferWrite(1, jobs);
  Model(11, 2);  // XON/XOFF, asks at each job
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  plotter.Send("\x13");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (int i = 0; i < 200; ++i) plot::PlotSpoolControl(plot::kSpoolTick);
  EXPECT_EQ(plotter.Received(), "\x11");  // the XON of the port's opening
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolRunning);
  plotter.Send("\x11");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  TickToEnd();
  for (int i = 0; i < 100 && plotter.Received().size() <= Joined(jobs.at(1)).size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), "\x11" + Joined(jobs.at(1)));
}

TEST_F(PlotSpoolTest, APlotterThatTakesNothingPausesTheSpoolerWithAMessage) {
  Plotter plotter;
  BufferWrite(1, {{1, {"IN;\r\n", "PU;\r\n"}}});
  Model(11, 2);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  plotter.Send("\x13");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  plot::PlotSpool().lastProgress -= plot::kSpoolStallMs;  // 30 seconds without a byte
  plot::PlotSpoolControl(plot::kSpoolTick);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolPaused);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].find("COM1 for 30 seconds"), std::string::npos);
  // Resumed once the plotter takes data again: nothing lost, nothing twice.
  plotter.Send("\x11");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ui::ScriptAppend("box OK");
  plot::PlotSpoolControl(plot::kSpoolResume);
  TickToEnd();
  for (int i = 0; i < 100 && plotter.Received().size() < 11; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), "\x11IN;\r\nPU;\r\n");
}

TEST_F(PlotSpoolTest, APlotterUnpluggedMidJobEndsWithTheErrorAndTheJobNotDone) {
  auto plotter = std::make_unique<Plotter>();
  Jobs jobs = {{1, {}}, {2, {"B;\r\n"}}};
  for (int i = 0; i < 50; ++i) jobs[1].push_back("PD" + std::to_string(i) + ";\r\n");
  BufferWrite(1, jobs);
  Model(17, 0);
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  for (int i = 0; i < 5; ++i) plot::PlotSpoolControl(plot::kSpoolTick);
  plotter->Kill();
  ui::ScriptAppend("box OK");
  TickToEnd(200);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "Sending failed"));
}

// ENQ/ACK blocks of 256 bytes: each block after an ACK, the end with EOT.
TEST_F(PlotSpoolTest, BlocksGoOutWholeAfterAckAndTheEndAfterEot) {
  int blocks = 0;
  Plotter plotter([&blocks](const std::string& all, const std::string&) -> std::string {
    // After each ENQ: ACK while a block is due, EOT once the last went out.
    if (all.empty() || all.back() != plot::kEnq) return "";
    return blocks++ < 1 ? std::string(1, static_cast<char>(plot::kAck))
                        : std::string(1, static_cast<char>(plot::kEot));
  });
  const std::string line = std::string(98, 'B') + "\r\n";  // 100 bytes
  BufferWrite(1, {{1, {line}}});
  Model(14, 2);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  TickToEnd();
  std::string block = line + "\x04";
  block.resize(256, '\0');
  const std::string expected = "\x05" + block + "\x05";
  for (int i = 0; i < 100 && plotter.Received().size() < expected.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(plotter.Received(), expected);
  EXPECT_TRUE(Has(Boxes(), "The plot has been sent."));
  EXPECT_EQ(Header().jobFlags[0], 1);
}

TEST_F(PlotSpoolTest, NakAnsweringEnqFailsAtOnce) {
  Plotter plotter([](const std::string&, const std::string& got) -> std::string {
    return got.find('\x05') != std::string::npos ? std::string(1, '\x15') : "";
  });
  BufferWrite(1, {{1, {"X\n"}}});
  Model(14, 2);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  TickToEnd(50);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "Sending failed"));
}

// STX/ETX frames of 256 bytes: the first is acknowledged, the second not.
TEST_F(PlotSpoolTest, FramesWaitForTheAckOfTheFrameBeforeAndANakEndsTheOutput) {
  int frames = 0;
  Plotter plotter([&frames](const std::string&, const std::string& got) -> std::string {
    if (got.find('\x03') == std::string::npos && got.find('\x04') == std::string::npos) return "";
    return ++frames == 1 ? std::string(1, '\x06') : std::string(1, '\x15');
  });
  const std::string line = std::string(299, 'F') + "\n";
  Jobs jobs = {{1, {}}};
  for (int i = 0; i < 2; ++i) jobs[1].push_back(line.substr(0, 150));
  BufferWrite(1, jobs);
  Model(28, 1);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindPort), 0);
  TickToEnd(200);
  const std::string got = plotter.Received();
  ASSERT_GE(got.size(), 258u);
  EXPECT_EQ(got[0], '\x02');
  EXPECT_EQ(got.substr(1, 256), (line.substr(0, 150) + line.substr(0, 150)).substr(0, 256));
  EXPECT_EQ(got[257], '\x03');
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "Sending failed"));
  EXPECT_EQ(Header().jobFlags[0], 1);  // the generator's flag; the send did not set it
}

TEST_F(PlotSpoolTest, SpoolFilesHoldEachJobsBytesUnderTheOutputName) {
  Jobs jobs = {{7, {}}};
  for (int i = 0; i < 300; ++i) jobs[7].push_back("PD" + std::to_string(i) + ",0;\r\n");
  BufferWrite(1, jobs, "PLOT");
  Model(17, 0);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindFiles), 0);
  TickToEnd();
  EXPECT_EQ(Bytes(folder_ + "/SPOOL/PLOT.p07"), Joined(jobs.at(7)));
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("7: write this job?", 0), 0u);
  EXPECT_EQ(boxes[1], "The plot has been written.");
}

TEST_F(PlotSpoolTest, ASpoolFolderThatIsAFileOrShortOfSpaceIsReported) {
  BufferWrite(1, {{1, {"A\r\n"}}});
  Model(17, 0);
  plot::PlotSpool().freeBytesOverride = 1000;
  ui::ScriptAppend("box CANCEL");
  ASSERT_EQ(Start(plot::kOutputKindFiles), 0);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "short of space"));
  std::filesystem::remove_all(folder_ + "/SPOOL");
  std::ofstream(folder_ + "/SPOOL") << "x";
  ui::ScriptAppend("box OK");
  ASSERT_EQ(Start(plot::kOutputKindFiles), 0);
  EXPECT_TRUE(Has(Boxes(), "does not exist"));
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
}

TEST_F(PlotSpoolTest, ASpoolFileThatCannotBeMadeStopsTheOutputAndTellsTheUser) {
  BufferWrite(1, {{1, {"A\r\n"}}, {2, {"B\r\n"}}}, "..\\OUT");
  Model(17, 0);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindFiles), 0);
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolIdle);
  EXPECT_TRUE(Has(Boxes(), "cannot be written"));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/OUT.p01"));
}

TEST_F(PlotSpoolTest, ReplayWritesFlaggedJobsAtOnceAndAuxAppendsToItsFile) {
  const Jobs jobs = {{1, {"ONE\r\n"}}, {3, {"THREE\r\n"}}};
  BufferWrite(1, jobs, "PLOT");
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::PlotBufferReplay(1), 0);
  EXPECT_EQ(Bytes(folder_ + "/SPOOL/PLOT.p01"), "ONE\r\n");
  EXPECT_EQ(Bytes(folder_ + "/SPOOL/PLOT.p03"), "THREE\r\n");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The plot has been written."});
  BufferWrite(1, jobs, "AUX");
  ui::ScriptAppend("box OK\nbox OK");
  EXPECT_EQ(plot::PlotBufferReplay(1), 0);
  EXPECT_EQ(plot::PlotBufferReplay(1), 0);
  EXPECT_EQ(Bytes(folder_ + "/SPOOL/AUX"), "ONE\r\nTHREE\r\nONE\r\nTHREE\r\n");
}

// A spool file is written under a temporary name and takes the job's name
// only when the job is whole: killed at each of its file calls in turn, the
// output leaves the older file of that name as it was, or the new job
// whole, never a cut job that looks like a finished one.
TEST_F(PlotSpoolTest, ASpoolWriteKilledAtAnyStepLeavesTheOlderFileOrTheWholeJob) {
  Jobs jobs = {{1, {}}};
  for (int i = 0; jobs[1].size() < 170; ++i)
    jobs[1].push_back("PD" + std::to_string(i) + ",0;\r\n");
  const std::string job = Joined(jobs.at(1));
  ASSERT_GT(job.size(), 3u * plot::kSpoolBlock);  // several blocks, the last one partial
  BufferWrite(1, jobs, "PLOT");
  const std::string path = folder_ + "/SPOOL/PLOT.p01", older = "IN;PU0,0;SP0;\r\n";
  const auto outcomes = platform_test::KillEverySave(
      path,
      [&] {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << older;
        ui::ScriptReset();
        ui::ScriptAppend("box OK");
      },
      [] { plot::PlotBufferReplay(1); });
  ASSERT_GE(outcomes.size(), 5u);
  EXPECT_FALSE(outcomes.back().killed);
  bool whole = false;
  for (const auto& o : outcomes) {
    ASSERT_TRUE(o.bytes.has_value()) << "step " << o.step << ": no file";
    EXPECT_TRUE(*o.bytes == older || *o.bytes == job)
        << "step " << o.step << ": " << o.bytes->size() << " of " << job.size() << " bytes";
    EXPECT_FALSE(whole && *o.bytes == older) << "step " << o.step;
    whole = whole || *o.bytes == job;
  }
  EXPECT_EQ(outcomes.front().bytes, older);
  EXPECT_EQ(outcomes.back().bytes, job);
}

// A job stopped half way (Plot stop while the spooler writes it) leaves the
// older spool file of its name and no temporary behind.
TEST_F(PlotSpoolTest, AJobStoppedHalfWayLeavesTheOlderSpoolFileAndNoTemporary) {
  const std::string path = folder_ + "/SPOOL/PLOT.p01";
  std::ofstream(path, std::ios::binary) << "older";
  Jobs jobs = {{1, {}}};
  for (int i = 0; i < 300; ++i) jobs[1].push_back("PD" + std::to_string(i) + ",0;\r\n");
  BufferWrite(1, jobs);
  Model(17, 0);
  ui::ScriptAppend("box YES\nbox OK");
  ASSERT_EQ(Start(plot::kOutputKindFiles), 0);
  for (int i = 0; i < 150; ++i) plot::PlotSpoolControl(plot::kSpoolTick);
  ASSERT_EQ(plot::PlotSpool().phase, plot::kSpoolRunning);
  plot::PlotSpoolControl(plot::kSpoolStop);
  EXPECT_EQ(Bytes(path), "older");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder_ + "/SPOOL"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"PLOT.p01"});
}

// With every page switched off the output writes nothing and says so,
// instead of telling of a plot that was written.
TEST_F(PlotSpoolTest, NoPageSwitchedOnWritesNothingAndSaysSo) {
  BufferWrite(1, {{1, {"ONE\r\n"}}, {2, {"TWO\r\n"}}});
  Model(17, 0);
  const int16_t none[plot::kPlotJobsMax] = {};
  ui::ScriptAppend("box OK");
  ASSERT_EQ(Start(plot::kOutputKindFiles, none), 0);
  TickToEnd();
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No page switched on: nothing was plotted."});
  EXPECT_TRUE(std::filesystem::is_empty(folder_ + "/SPOOL"));
}

// A new user's spool folder is the default "a:\\", the user's own drive
// folder: it is made when the first plot goes to a file, instead of the
// output stopping at a folder nobody made.
TEST_F(PlotSpoolTest, TheDefaultSpoolFolderIsMadeForTheFirstPlot) {
  const platform_test::EnvKeeper data("XDG_DATA_HOME", (folder_ + "/share").c_str());
  ASSERT_EQ(files::DeviceFolderSet(20, "a:\\"), 0);
  ASSERT_TRUE(platform::DriveFolderIsDefault(1));
  const std::string folder = platform::NativePath("a:\\");
  ASSERT_EQ(folder.rfind(folder_ + "/share/", 0), 0u) << folder;
  ASSERT_FALSE(std::filesystem::exists(folder));
  BufferWrite(1, {{1, {"ONE\r\n"}}});
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::PlotBufferReplay(1), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The plot has been written."});
  EXPECT_EQ(Bytes(folder + "/PLOT.p01"), "ONE\r\n");
}

// The output dialog refuses before showing anything: a busy spooler is left
// alone, and without any kept buffer there is nothing to choose.
TEST_F(PlotSpoolTest, OutputDialogRefusesWhileBusyAndWithoutBuffers) {
  plot::PlotSpool().phase = plot::kSpoolRunning;
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::PlotBufferOutputDialog(), -2);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"A plot is being sent: wait for its end."});
  EXPECT_EQ(plot::PlotSpool().phase, plot::kSpoolRunning);
  plot::PlotSpool().phase = plot::kSpoolIdle;
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::PlotBufferOutputDialog(), -4);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"No plot buffer file exists yet."});
}

}  // namespace
