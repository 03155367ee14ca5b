// Whole digitizing sessions on a real serial line: the command opens COM3
// (a pseudo-terminal made with socat), and a simulated tablet of each model
// digitizes one piece, every record split across two writes.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "digitize/digitizer_input.h"
#include "digitize/tests/digitizer_test_support.h"
#include "digitize/tests/tablet_simulator.h"
#include "geometry/values/value_access.h"

namespace digitize {
namespace {

using digitizetest::StoredElements;
using geometry::PointF;

// Runs the digitizing command against a simulated tablet and checks the elements, messages and
// questions it leaves. SetUp joins a pseudo-terminal pair to COM3 through drives.ini and the port
// settings; Play then writes the records from a second thread while RunTwoTargets runs the command
// on the test's own. Sessions that get past the port opening begin with the reference points (2,
// 3) and (30, 3), so later records can be read directly as drawing coordinates. The tablet thread
// uses the pair, so it must be joined before the pair is replaced or destroyed.
bool Idle(int) { return false; }

// Global so that the captureless grainLineMake callback can reach it. It outlives the fixture and
// has to be cleared before each session.
std::vector<std::pair<PointF, PointF>> g_grain;

class TabletSession : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    DigitizerWaitSet(&Idle);
    pty_ = std::make_unique<tabletsim::PtyPair>(std::filesystem::current_path().string());
    ASSERT_TRUE(pty_->Ready());
    std::ofstream("drives.ini") << "[devices]\ncom3=" << pty_->DevicePath() << "\n";
    files::PortSettingsRecord& s = files::PortSettings();
    s.digitizerMode = kLinkPort;
    s.digitizerPort = 3;
    // Stream sessions take their port from this field, as the last test shows by setting it to 12.
    s.digitizerThird = 3;
    s.digitizerSwitch = 2;  // a pseudo-terminal has no modem lines
    g_grain.clear();
    DigitizerServices services;
    services.grainLineMake = [](store::ValueHandle a, store::ValueHandle b) -> int16_t {
      PointF p, q;
      geometry::ValuePointGet(a, p);
      geometry::ValuePointGet(b, q);
      g_grain.push_back({p, q});
      return 0;
    };
    DigitizerServicesSet(services);
  }
  void TearDown() override {
    // The thread may still be sending through pty_, and destroying a joinable std::thread would
    // end the whole process.
    if (tablet_.joinable()) tablet_.join();
    pty_.reset();
    DigitizerTest::TearDown();
  }
  // The tablet plays the records, each in two writes, then hangs up when
  // asked to.
  void Play(std::vector<std::string> records, bool hangUp) {
    // The records are captured by value because Play returns while the thread is still sending
    // them.
    tablet_ = std::thread([this, records, hangUp] {
      for (const std::string& r : records) {
        const std::string line = r + "\r\n";
        // The pause lets the reader find half a record: a 14-character record with its line end is
        // cut after 8 characters, and the reader has to keep them until the rest arrives.
        pty_->Send(line.substr(0, line.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pty_->Send(line.substr(line.size() / 2));
      }
      if (hangUp) {
        // Gives the command time to read the last record before the line disappears.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        pty_->Stop();
      }
    });
  }
  // Two targets equal to the references: tablet centimetres are drawing
  // units.
  int16_t RunTwoTargets(int16_t type) {
    store::ValueHandle points[2] = {geometry::PointValueMake(2, 3),
                                    geometry::PointValueMake(30, 3)};
    store::ValueHandle values[10] = {store::ValueListAppendArray(store::ValueEmpty(), points, 2)};
    return DigitizerRun(type, values);
  }

  std::unique_ptr<tabletsim::PtyPair> pty_;
  std::thread tablet_;
};

const PointF kCorners[4] = {{5, 10}, {15, 10}, {15, 20}, {5, 20}};

TEST_F(TabletSession, EveryModelDigitizesTheFixturePiece) {
  for (int16_t model = 1; model <= kDigitizerModels; ++model) {
    SCOPED_TRACE("model " + std::to_string(model));
    store::DrawingStateInit(1);
    ASSERT_EQ(DigitizerModelSave(model), 0);
    if (!pty_->Ready())
      pty_ = std::make_unique<tabletsim::PtyPair>(std::filesystem::current_path().string());
    auto rec = [model](int button, double x, double y) {
      return tabletsim::RecordAt(model, button, x, y);
    };
    std::vector<std::string> r = {rec(1, 2, 3), rec(1, 30, 3)};
    for (const PointF c : kCorners) r.push_back(rec(1, c.x, c.y));
    // Button 4 ends the polyline, so four corners give three lines and the square's fourth side is
    // not drawn.
    r.push_back(rec(4, 0, 30));
    // Seven button 2 points make one curve. The last, with i = 6, is (17, 25), which the checks on
    // points[6] expect.
    for (int i = 0; i < 7; ++i) r.push_back(rec(2, 5 + 2 * i, 25 + (i % 3)));
    r.push_back(rec(4, 0, 30));
    r.push_back(rec(1, 7, 1));  // menu box 4: grain lines
    r.push_back(rec(1, 10, 12));
    r.push_back(rec(1, 10, 18));
    r.push_back(rec(2, 0, 30));  // back to the points
    r.push_back(rec(4, 0, 30));  // nothing under way: the end question
    answers_ = {""};
    questions_.clear();
    boxes_.clear();
    prompts_.clear();
    g_grain.clear();
    // Called to clear the count, so that the total checked at the end covers this model's session
    // alone.
    Beeps();
    // Model 2 can give no point or button to end the session with, so only its tablet hangs up.
    Play(r, model == 2);
    EXPECT_EQ(RunTwoTargets(kDigitizeTwo), 0);
    tablet_.join();
    const auto stored = StoredElements();
    if (model == 2) {
      // No coordinates: nothing stored, told once, ended by the hang-up.
      EXPECT_TRUE(stored.empty());
      EXPECT_TRUE(Prompted("sends no coordinates"));
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_NE(boxes_[0].find("port lost"), std::string::npos);
      // Without the reset, the assignment would build the new pair under the same two link names
      // before destroying the old one.
      pty_.reset();
      pty_ = std::make_unique<tabletsim::PtyPair>(std::filesystem::current_path().string());
      continue;
    }
    // Two counts are allowed because a stored point carries the rounding of the reference records
    // as well as its own.
    const double rx = tabletsim::Resolution(model, false), ry = tabletsim::Resolution(model, true);
    ASSERT_EQ(stored.size(), 4u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(stored[i].kind, store::kKindLine);
      EXPECT_NEAR(stored[i].points[0].x, kCorners[i].x, 2 * rx);
      EXPECT_NEAR(stored[i].points[1].y, kCorners[i + 1].y, 2 * ry);
    }
    ASSERT_EQ(stored[3].kind, store::kKindCurve);
    ASSERT_EQ(stored[3].points.size(), 7u);
    EXPECT_NEAR(stored[3].points[6].x, 17, 2 * rx);
    EXPECT_NEAR(stored[3].points[6].y, 25, 2 * ry);
    ASSERT_EQ(g_grain.size(), 1u);
    EXPECT_NEAR(g_grain[0].second.y, 18, 2 * ry);
    // Only the last button 4 asks; the two before it each ended an element.
    EXPECT_EQ(questions_.size(), 1u);
    EXPECT_TRUE(boxes_.empty());
    // Two beeps a record: 20 records give 40.
    EXPECT_EQ(Beeps(), 2 * static_cast<int>(r.size()));
  }
}

TEST_F(TabletSession, StreamModeCurvePolylineAndTwoTakeBacks) {
  using tabletsim::Stream;
  // Status 0 is repeated at the first target without a pen-up between, and must still count as one
  // press.
  std::vector<std::string> r = {Stream('U', 2, 3), Stream('0', 2, 3),  Stream('0', 2, 3),
                                Stream('U', 2, 3), Stream('0', 30, 3), Stream('U', 30, 3)};
  for (int i = 0; i <= 30; ++i) r.push_back(Stream('0', 5 + 0.3 * i, 25 + std::sin(0.3 * i)));
  // The pen-up position becomes the curve's last point: the strokes stop at X 14, but the curve is
  // expected to end at 14.5.
  r.push_back(Stream('U', 14.5, 25));
  for (const PointF c : {PointF{5, 10}, PointF{15, 10}, PointF{15, 20}}) {
    r.push_back(Stream('4', c.x, c.y));
    r.push_back(Stream('U', c.x, c.y));
  }
  r.push_back(Stream('U', 15, 20));
  // Each press takes back one line; the pen-up between them makes the second a new press.
  for (int k = 0; k < 2; ++k) {
    r.push_back(Stream('1', 15, 20));
    r.push_back(Stream('U', 15, 20));
  }
  // X 0.5 lies below the 1.5 limit, so this status 0 is button 5 and not a drawing point.
  r.push_back(Stream('0', 0.5, 0.5));
  r.push_back(Stream('U', 5, 5));
  answers_ = {""};
  Play(r, false);
  EXPECT_EQ(RunTwoTargets(kStreamTwo), 0);
  const auto stored = StoredElements();
  ASSERT_EQ(stored.size(), 1u) << "both lines taken back, the curve kept";
  EXPECT_EQ(stored[0].kind, store::kKindCurve);
  EXPECT_NEAR(stored[0].points.front().x, 5, 0.01);
  EXPECT_NEAR(stored[0].points.back().x, 14.5, 0.01);
}

TEST_F(TabletSession, AGarbageRecordOfTheModelsLengthEndsWithAMessageAndKeepsThePoints) {
  ASSERT_EQ(DigitizerModelSave(1), 0);
  answers_ = {""};
  // The last record has model 1's 14 characters, so it passes the length check and fails on its
  // digits. The line between the two corners before it must survive.
  Play({tabletsim::RecordAt(1, 1, 2, 3), tabletsim::RecordAt(1, 1, 30, 3),
        tabletsim::RecordAt(1, 1, 5, 10), tabletsim::RecordAt(1, 1, 15, 10), "ABCDEFGHIJKLMN"},
       false);
  EXPECT_EQ(RunTwoTargets(kDigitizeTwo), 0);
  EXPECT_EQ(StoredElements().size(), 1u);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("did not fit"), std::string::npos);
}

TEST_F(TabletSession, AHangUpInsideAPolylineKeepsItsLinesAndSaysWhy) {
  ASSERT_EQ(DigitizerModelSave(14), 0);
  std::vector<std::string> r;
  for (const PointF p : {PointF{2, 3}, PointF{30, 3}, kCorners[0], kCorners[1], kCorners[2]})
    r.push_back(tabletsim::RecordAt(14, 1, p.x, p.y));
  // Play adds a line end here too, so five characters arrive as a line, short of the 13 or 14 that
  // model 14 sends, and add no point.
  r.push_back("0 001");  // the tablet stops inside a record and hangs up
  Play(r, true);
  EXPECT_EQ(RunTwoTargets(kDigitizeTwo), 0);
  EXPECT_EQ(StoredElements().size(), 2u);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("port lost"), std::string::npos);
  EXPECT_TRUE(questions_.empty());
}

// No tablet plays here: the command must return 1 before it waits for any record.
TEST_F(TabletSession, StreamPortOutsideOneToNineCannotBeOpened) {
  files::PortSettings().digitizerThird = 12;
  EXPECT_EQ(RunTwoTargets(kStreamTwo), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("cannot be opened"), std::string::npos);
}

}  // namespace
}  // namespace digitize
