// Tests of the character cells, waiting, beep and debug trace.
#include "store/screen_services.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/trace.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;

// Checks cell arithmetic, message pumping, beeps and trace output against small worked cases. The
// wait tests post messages to a real window and count how many each pump call lets through; the
// trace tests write to a file in a temporary folder and compare its whole text. Pump lock and
// trace switch outlast a call, so both fixtures reset the services first.
TEST(Cells, FromAndToPixels) {
  store::ScreenServicesReset();
  struct FromCase {
    int16_t x, y, row, column;
  } from[] = {
      {25, 30, 1, 2}, {25, -10, -1, 2}, {-5, 0, 0, 0},      {0, 0, 0, 0},
      {11, 25, 0, 0}, {12, 26, 1, 1},   {-13, -26, -2, -1},
  };
  for (const FromCase& c : from) {
    // The start value 99 is no expected result, so an output left unwritten fails. Cells are 12
    // wide and 26 high. Columns are cut toward zero, so x -5 is still column 0, but a negative y
    // counts one row further: -10 gives -1 and -26 gives -2.
    int16_t row = 99, column = 99;
    EXPECT_EQ(store::CellFromPixels(25, {c.x, c.y}, &row, &column), 0);
    EXPECT_EQ(row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(column, c.column) << c.x << "," << c.y;
  }
  store::PixelRect rect;
  // Row 2, column 3, 4 cells wide: left 3 * 12 = 36, top 2 * 26 = 52, right 36 + 48 = 84, bottom
  // 52 + 26 = 78.
  EXPECT_EQ(store::CellToPixels(25, 2, 3, 4, &rect), 0);
  EXPECT_EQ(rect, (store::PixelRect{36, 52, 84, 78}));
  store::CellToPixels(0, 0, 0, 1, &rect);
  EXPECT_EQ(rect, (store::PixelRect{0, 0, 12, 26}));
}

// A window that counts the WM_USER messages it receives.
class WaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::ScreenServicesReset();
    static bool registered = false;
    if (!registered) {
      ui::WindowClassRegister("StoreWaitTest",
                              [](ui::Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                                if (m == ui::WM_USER) {
                                  ++received;
                                  return std::intptr_t{0};
                                }
                                return ui::WindowProcDefault(h, m, w, l);
                              });
      registered = true;
    }
    window_ = ui::WindowCreate("StoreWaitTest", "wait", {0, 0, 200, 100});
    ASSERT_NE(window_, 0u);
    // Let creation traffic settle, then count from zero.
    while (ui::MessagePumpOne()) {}
    received = 0;
  }
  void TearDown() override {
    ui::WindowDestroy(window_);
    store::ScreenServicesReset();
  }
  void Post(int n) {
    for (int i = 0; i < n; ++i) ui::MessagePost(window_, ui::WM_USER, 0, 0);
  }

  // Static because the window procedure captures nothing and so has no fixture to reach.
  static inline int received = 0;
  ui::Hwnd window_ = 0;
};

TEST_F(WaitTest, SingleMessagePumpSkipsEveryThirtyFirstCall) {
  Post(40);
  // Forty messages keep the queue from running dry: 31 calls deliver 30, the next one makes 31,
  // and the timed pump takes the last 9.
  for (int i = 0; i < 31; ++i) store::WaitPump(0);
  EXPECT_EQ(received, 30);
  store::WaitPump(0);
  EXPECT_EQ(received, 31) << "the count starts again after the skipped call";
  store::WaitPump(20);
  EXPECT_EQ(received, 40) << "a timed pump dispatches everything waiting";
}

TEST_F(WaitTest, LockedOrDisabledPumpsNothing) {
  // The messages stay queued through every refused pump: one goes out after -2 unlocks, the other
  // two after pumping is enabled again.
  Post(3);
  store::WaitPump(-1);
  store::WaitPump(500);
  store::WaitPump(0);
  EXPECT_EQ(received, 0);
  store::WaitPump(-3);  // other negative values do nothing: still locked
  store::WaitPump(0);
  EXPECT_EQ(received, 0);
  store::WaitPump(-2);
  store::WaitPump(0);
  EXPECT_EQ(received, 1);

  store::WaitPumpEnable(false);
  store::WaitPump(50);
  EXPECT_EQ(received, 1);
  store::WaitPumpEnable(true);
  store::WaitPump(50);
  EXPECT_EQ(received, 3);
}

TEST(Beep, TwoBeepsPerCount) {
  int beeps = 0;
  // The observer counts into a local by reference, so it must not be called after this test
  // returns.
  platform::EventObserverSet([&](const platform::PlatformEvent& e) {
    if (e.kind == platform::PlatformEventKind::Beep) ++beeps;
    return platform::EventAction::Skip;
  });
  struct Case {
    int16_t n;
    int beeps;
  } cases[] = {{3, 6}, {0, 0}, {-2, 0}, {1, 2}};
  for (const Case& c : cases) {
    beeps = 0;
    EXPECT_EQ(store::Beep(c.n), 0);
    EXPECT_EQ(beeps, c.beeps) << c.n;
  }
  platform::TraceReset();
}

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::ScreenServicesReset();
    char pattern[] = "/tmp/store_trace_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(platform::TraceSinkSet(platform::TraceSink::File, dir_ + "/trace.txt"), 0);
  }
  void TearDown() override {
    platform::TraceReset();
    std::filesystem::remove_all(dir_);
  }
  // Turns the sink off before reading, so call it after the last trace of a test.
  std::string Written() {
    platform::TraceSinkSet(platform::TraceSink::Off, "");
    std::ifstream in(dir_ + "/trace.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

// Names are cut or padded to eight places. Shorts go eight to a line, and the rest continue under
// the first value. Mode 7 adds no line.
TEST_F(TraceTest, FormatsOfEveryMode) {
  const int16_t shorts[10] = {1, -2, 3, 4, 5, 6, 7, 8, 9, 10};
  const float floats[2] = {1.5f, -2.25f};
  const unsigned char bytes[3] = {0, 7, 255};
  store::DebugTrace(1, "ElementGet", nullptr, 0);
  store::DebugTrace(2, "io", nullptr, 0);
  store::DebugTrace(3, "shorts", shorts, 10);
  store::DebugTrace(4, "floats", floats, 2);
  store::DebugTrace(5, "text", "hello", 0);
  store::DebugTrace(6, "bytes", bytes, 3);
  store::DebugTrace(7, "unknown", bytes, 3);
  EXPECT_EQ(Written(),
            "ENTR   ElementG\n"
            "EXIT   io      \n"
            "     shorts        1     -2      3      4      5      6      7      8\n"
            "                   9     10\n"
            "     floats       1.500    -2.250\n"
            "     text    hello\n"
            "     bytes         0      7    255\n");
}

// Mode -1 silences tracing and 0 restores it, neither leaving a line. Of 61 characters the last
// wraps, indented by 13: 5 blanks plus 8 for the name.
TEST_F(TraceTest, SwitchedOffWritesNothingAndLongTextsWrap) {
  store::DebugTrace(-1, "main", nullptr, 0);
  store::DebugTrace(1, "quiet", nullptr, 0);
  store::DebugTrace(0, "main", nullptr, 0);
  const std::string text(61, 'x');
  store::DebugTrace(5, "t", text.c_str(), 61);
  EXPECT_EQ(Written(),
            "     t       " + std::string(60, 'x') + "\n" + std::string(13, ' ') + "x\n");
}

}  // namespace
