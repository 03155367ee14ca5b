// The tablet port on real serial lines: a pseudo-terminal pair made with
// socat, COM3 pointed at one end through the device map, the tablet played
// on the other.
#include "digitize/tablet_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "digitize/tablet_records.h"
#include "digitize/tests/digitizer_test_support.h"
#include "digitize/tests/tablet_simulator.h"
#include "platform/serial.h"

namespace digitize {
namespace {

// The waits of the reader while the tests play the tablet: nothing to
// pump; Esc when the test asks for it.
bool g_escape = false;
// Answering true stands for Esc and makes the reader give up; false lets it go on waiting.
bool TestWait(int) { return g_escape; }

// Each test gets its own pseudo-terminal pair: the port code opens one end as COM3, and the test
// sends the tablet's bytes into the other.
class TabletPort : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    g_escape = false;
    DigitizerWaitSet(&TestWait);
    pty_ = std::make_unique<tabletsim::PtyPair>(std::filesystem::current_path().string());
    ASSERT_TRUE(pty_->Ready()) << "socat makes the pseudo-terminal pair";
    // This can only follow the making of the pair, whose device path is not known before. The
    // unnamed stream closes at the end of the statement, so the map is complete on disk before a
    // port is opened.
    std::ofstream("drives.ini") << "[devices]\ncom3=" << pty_->DevicePath() << "\n";
    files::PortSettings().digitizerMode = kLinkPort;
  }
  void TearDown() override {
    pty_.reset();
    // One test shortens the stall time, and the setting would carry over to the next.
    DigitizerLineStallSet(kLineStallMs);
    DigitizerTest::TearDown();
  }
  // Also sets model_, which the later reads use to interpret the lines. A modemCheck of 2 opens
  // without asking the modem lines; the outcome is left in last_, and a refused open returns
  // handle 0.
  int Open(int16_t model, int16_t modemCheck = 2) {
    model_ = model;
    int handle = 0;
    last_ = DigitizerPortOpen(model, 3, modemCheck, &handle);
    return handle;
  }
  std::string Line(int handle, int16_t* status) {
    char text[kLineBufferBytes + 1] = {};
    int16_t length = 0;
    DigitizerLineRead(model_, handle, text, &length, status);
    // Built from the reported length, so an empty line comes back as an empty string and is told
    // from a failed read by its status.
    return std::string(text, static_cast<size_t>(length));
  }

  std::unique_ptr<tabletsim::PtyPair> pty_;
  int16_t last_ = -1;
};

TEST_F(TabletPort, DeviceMapNamesThePortAndDefaultsToTheSerialDevices) {
  EXPECT_EQ(platform::SerialDevicePath("COM3"), pty_->DevicePath());
  // A port missing from the map falls back to the serial device one number lower, COM4 to ttyS3.
  // AUX stands for the first port, and COM0 has no device.
  EXPECT_EQ(platform::SerialDevicePath("com4"), "/dev/ttyS3");
  EXPECT_EQ(platform::SerialDevicePath("AUX"), "/dev/ttyS0");
  EXPECT_EQ(platform::SerialDevicePath("COM0"), "");
}

TEST_F(TabletPort, LinesEndAtCarriageReturnsAndForModelTwelveAlsoAtLineFeeds) {
  struct Case {
    int16_t model;
    std::vector<std::string> lines;
  };
  // The same bytes give two lines or three: model 1 ends a line at CR and drops the LF, while for
  // model 12 the LF after "AB" ends another, empty line.
  for (const Case& c : {Case{1, {"AB", "C"}}, Case{12, {"AB", "", "C"}}}) {
    const int h = Open(c.model);
    ASSERT_EQ(last_, kPortReady);
    pty_->Send("AB\r\nC\r");
    for (const std::string& expected : c.lines) {
      int16_t status = -1;
      EXPECT_EQ(Line(h, &status), expected) << "model " << c.model;
      EXPECT_EQ(status, kLineRead);
    }
    EXPECT_EQ(DigitizerPortClose(h), 0);
  }
}

TEST_F(TabletPort, AnUnknownModelIsRefusedAndThePortClosedAgain) {
  EXPECT_EQ(Open(23), 0);
  EXPECT_EQ(last_, kPortUnusable);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("cannot be set up"), std::string::npos);
  // Closed again: the port opens for a known model.
  const int h = Open(1);
  EXPECT_EQ(last_, kPortReady);
  DigitizerPortClose(h);
}

TEST_F(TabletPort, APortHeldOpenCannotBeOpenedTwice) {
  const int h = Open(1);
  ASSERT_EQ(last_, kPortReady);
  // The second open fails while h still holds the port, and h remains the handle to close.
  EXPECT_EQ(Open(1), 0);
  EXPECT_EQ(last_, kPortUnusable);
  DigitizerPortClose(h);
}

TEST_F(TabletPort, ModemLinesOfAPseudoTerminalCannotBeReadSoTheCheckRefuses) {
  EXPECT_EQ(Open(1, 1), 0);
  EXPECT_EQ(last_, kPortNoAnswer);
  const int h = Open(1, 2);
  EXPECT_EQ(last_, kPortReady);
  DigitizerPortClose(h);
}

TEST_F(TabletPort, EveryModelsRecordsArriveSplitAcrossWrites) {
  for (int16_t model = 1; model <= kDigitizerModels; ++model) {
    if (model == 2) continue;
    const int h = Open(model);
    ASSERT_EQ(last_, kPortReady) << model << " " << (boxes_.empty() ? "" : boxes_.back());
    const std::string r = tabletsim::RecordAt(model, 2, 3.25, 4.5);
    // The read blocks, so the tablet has to send from its own thread. The pause after three bytes
    // makes the reader join a record from two arrivals.
    std::thread tablet([&] {
      pty_->Send(r.substr(0, 3));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      pty_->Send(r.substr(3) + "\r\n");
    });
    DigitizerRecord rec;
    EXPECT_EQ(DigitizerRecordRead(model_, h, &rec), kReadAccepted) << model;
    // The thread uses r and the pair by reference, so it must end before this round of the loop
    // does.
    tablet.join();
    EXPECT_EQ(rec.button, 2) << model;
    // A model can report no finer than its own step, which may differ between X and Y, so that
    // step is the tolerance.
    EXPECT_NEAR(rec.point.x, 3.25, tabletsim::Resolution(model, false)) << model;
    EXPECT_NEAR(rec.point.y, 4.5, tabletsim::Resolution(model, true)) << model;
    DigitizerPortClose(h);
  }
}

TEST_F(TabletPort, HangUpEndsTheReadAsFailedPort) {
  const int h = Open(1);
  // An unfinished record is already waiting when the line hangs up; it must not be handed out as a
  // reading.
  pty_->Send("0 0010");
  std::thread tablet([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    pty_->Stop();
  });
  DigitizerRecord rec;
  EXPECT_EQ(DigitizerRecordRead(model_, h, &rec), kReadFailed);
  EXPECT_TRUE(DigitizerReadPortGone());
  tablet.join();
  DigitizerPortClose(h);
}

TEST_F(TabletPort, OverlongAndStalledLinesAreDroppedWithANote) {
  // Static so that the lambda can reach it without a capture; it is cleared because it outlives a
  // single run of the test.
  static std::vector<int16_t> notes;
  notes.clear();
  LineNoteTellerSet([](int16_t note) { notes.push_back(note); });
  // The tablet's pause of 600 ms is well beyond this limit. With a longer limit the fragment "0
  // 0010" would be joined to the record that follows it.
  DigitizerLineStallSet(200);
  const int h = Open(1);
  pty_->Send(std::string(500, '7') + "\r");
  pty_->Send("0 0010");  // stops inside a record
  std::thread tablet([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    pty_->Send(tabletsim::RecordAt(1, 1, 1, 2) + "\r");
  });
  int16_t status = -1;
  // A single call passes over both bad lines and returns the first good one; the notes then show
  // the two drops in order.
  EXPECT_EQ(Line(h, &status), tabletsim::RecordAt(1, 1, 1, 2));
  tablet.join();
  EXPECT_EQ(notes, (std::vector<int16_t>{kNoteTooLong, kNoteStalled}));
  LineNoteTellerSet(nullptr);
  DigitizerPortClose(h);
}

TEST_F(TabletPort, EscBreaksTheWaitOfASilentTablet) {
  const int h = Open(1);
  // Nothing is ever sent here, so the wait function is the only way out of the read.
  g_escape = true;
  int16_t status = -1;
  Line(h, &status);
  EXPECT_EQ(status, kLineBroken);
  DigitizerPortClose(h);
}

}  // namespace
}  // namespace digitize
