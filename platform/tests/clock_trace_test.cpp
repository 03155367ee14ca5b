// The tick count, DOS date and time words, the trace sink and the beep.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/trace.h"
#include "test_support.h"

namespace {

using platform_test::TestFolder;

// Checks the clock, the trace sink and the beep through their public calls. The clock tests need
// no fixture, while the trace and beep tests share one that resets the trace state on both sides,
// since that state outlives a single test. Trace output is checked by reading the log file back,
// and beeps by counting them in an observer.
TEST(Clock, TicksAdvanceWithSleep) {
  uint32_t before = platform::TickCount();
  platform::SleepMs(25);
  // The unsigned difference stays right when the counter wraps: from 0xFFFFFFF0 to 0x0000000A it
  // is 26.
  EXPECT_GE(static_cast<uint32_t>(platform::TickCount() - before), 25u);
  // Zero and negative waits only have to return.
  platform::SleepMs(0);
  platform::SleepMs(-5);
}

TEST(Clock, DosDateAndTimeWords) {
  struct Case {
    int year, month, day, hour, minute, second;
    bool valid;
  } cases[] = {
      {1980, 1, 1, 0, 0, 0, true},      {2024, 2, 29, 13, 45, 58, true},
      {2107, 12, 31, 23, 59, 58, true}, {2023, 2, 29, 0, 0, 0, false},
      {2024, 4, 31, 0, 0, 0, false},    {2024, 13, 1, 0, 0, 0, false},
      {2024, 0, 1, 0, 0, 0, false},     {2024, 1, 0, 0, 0, 0, false},
      {2024, 1, 1, 24, 0, 0, false},    {2024, 1, 1, 0, 60, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    // 29 February 2024 packs to (44 << 9) | (2 << 5) | 29 = 22621.
    uint16_t date = static_cast<uint16_t>(((c.year - 1980) << 9) | (c.month << 5) | c.day);
    // Seconds are stored halved, so the valid cases use even seconds; an odd one would not come
    // back the same.
    uint16_t time = static_cast<uint16_t>((c.hour << 11) | (c.minute << 5) | (c.second / 2));
    int64_t seconds = 0;
    ASSERT_EQ(platform::DosDateTimeToUnix(date, time, &seconds), c.valid);
    if (!c.valid) continue;
    uint16_t d = 0, t = 0;
    ASSERT_TRUE(platform::DosDateTimeFromUnix(seconds, &d, &t));
    EXPECT_EQ(d, date);
    EXPECT_EQ(t, time);
  }
  uint16_t d = 7, t = 7;
  EXPECT_FALSE(platform::DosDateTimeFromUnix(0, &d, &t));  // 1970 is before DOS time
  // A refused conversion leaves the caller's word as it was.
  EXPECT_EQ(d, 7);
}

class TraceTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::TraceReset(); }
  void TearDown() override { platform::TraceReset(); }
  TestFolder dir_;
};

TEST_F(TraceTest, SinksAndTheEnvironment) {
  std::string log = dir_ / "trace.log";
  {
    platform_test::EnvKeeper env("QUELMAR_TRACE", nullptr);
    EXPECT_EQ(platform::TraceSinkGet(), platform::TraceSink::Off);
    platform::TraceWrite("dropped\n");
    ASSERT_EQ(platform::TraceSinkSet(platform::TraceSink::File, log), 0);
    platform::TraceWrite("ENTR   main    \n");
    platform::TraceWrite("EXIT   main    \n");
    EXPECT_EQ(platform_test::ReadText(log), "ENTR   main    \nEXIT   main    \n");
    // A failed switch does not keep the earlier log: the sink ends up off.
    EXPECT_EQ(platform::TraceSinkSet(platform::TraceSink::File, dir_ / "no/such.log"), 3);
    EXPECT_EQ(platform::TraceSinkGet(), platform::TraceSink::Off);
  }
  platform::TraceReset();
  std::string envLog = dir_ / "env.log";
  platform_test::EnvKeeper env("QUELMAR_TRACE", envLog.c_str());
  // No sink is set after the reset, so this write has to find the file through the variable.
  platform::TraceWrite("from the environment\n");
  EXPECT_EQ(platform::TraceSinkGet(), platform::TraceSink::File);
  EXPECT_EQ(platform_test::ReadText(envLog), "from the environment\n");
}

TEST_F(TraceTest, BeepsGoToTheObserver) {
  int beeps = 0;
  platform::EventObserverSet([&](const platform::PlatformEvent& e) {
    if (e.kind == platform::PlatformEventKind::Beep) ++beeps;
    return platform::EventAction::Skip;
  });
  platform::Beep();
  platform::Beep();
  EXPECT_EQ(beeps, 2);
  // The observer refers to the local counter and must be gone before the test returns.
  platform::EventObserverSet(nullptr);
  platform::Beep();  // no observer: nothing to count, nothing breaks
  EXPECT_EQ(beeps, 2);
}

}  // namespace
