// Decoding tablet records of every model through the record reader
// (DigitizerRecordRead over the in-memory mailbox), in records per second,
// against what the fastest tablet line delivers: 19,200 baud at 10 bits a
// byte is 1,920 bytes a second, so a record of n characters and its CR LF
// arrive at most 1,920 / (n + 2) times a second. The goal is at least 1,000
// times that.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "digitize/tablet_port.h"
#include "digitize/tablet_records.h"
#include "digitize/tests/tablet_simulator.h"
#include "files/port_settings.h"
#include "platform/trace.h"

namespace {

std::vector<std::string> g_records;
size_t g_next = 0;

// The mailbox's filler: the next record each time the reader waits.
bool Fill(int) {
  const std::string& r = g_records[g_next++ % g_records.size()];
  digitize::DigitizerMailboxPut(r.c_str(), static_cast<int16_t>(r.size()));
  return false;
}

void RecordRead(benchmark::State& state) {
  const int16_t model = static_cast<int16_t>(state.range(0));
  g_records.clear();
  for (int i = 0; i < 64; ++i)
    g_records.push_back(tabletsim::RecordAt(model, 1 + i % 4, 3.0 + 0.37 * i, 40.0 - 0.21 * i));
  g_next = 0;
  digitize::DigitizerRecordsReset();
  digitize::DigitizerWaitSet(&Fill);
  files::PortSettings().digitizerMode = digitize::kLinkMailbox;
  // The accepted record's beep is counted, not sounded.
  platform::EventObserverSet(
      [](const platform::PlatformEvent&) { return platform::EventAction::Skip; });
  digitize::DigitizerRecord rec;
  int16_t failed = 0;
  for (auto _ : state) {
    failed += digitize::DigitizerRecordRead(model, 0, &rec) != digitize::kReadAccepted;
    benchmark::DoNotOptimize(rec);
  }
  digitize::DigitizerWaitSet(nullptr);
  platform::EventObserverSet({});
  if (failed != 0) state.SkipWithError("a record was not accepted");
  const double limit = 1920.0 / static_cast<double>(g_records[0].size() + 2);
  state.counters["records/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["line limit/s"] = limit;
}

}  // namespace

BENCHMARK(RecordRead)->DenseRange(1, 22)->Unit(benchmark::kNanosecond);
BENCHMARK_MAIN();
