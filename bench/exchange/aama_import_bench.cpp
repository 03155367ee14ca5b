// The AAMA import of a generated jacket (36 pieces in 5 sizes, about 400 KB,
// written by exchange/tests/data/aama_write.py) against ezdxf's readfile of
// the same file, timed in the same run by Debian's python3: our whole import
// (reading, layout, both creation passes into a fresh work file) beside
// ezdxf's parse alone. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/exchange/python_timed.h"
#include "exchange/aama/aama_import.h"
#include "exchange/exchange_state.h"
#include "exchange/import_params.h"
#include "platform/ui/script.h"
#include "store/drawing_attributes.h"
#include "store/undo_journal.h"
#include "store/value_heap.h"
#include "store/work_file.h"

namespace {

const char kJacket[] = "jacket.dxf";
bool g_written = false;

bool JacketWrite() {
  if (g_written) return true;
  const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_EXCHANGE_DATA +
                              "/aama_write.py jacket " + kJacket + " jacket.txt";
  const int raw = std::system(command.c_str());
  g_written = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
  return g_written;
}

void BM_AamaImport(benchmark::State& state) {
  if (!JacketWrite()) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  state.SetBytesProcessed(0);
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    exchange::ExchangeVariantCurrent() = exchange::kVariantAama;
    exchange::DxfExchangeReset(exchange::kResetAll);
    exchange::DxfImportParamScreen(exchange::kParamsApply, nullptr);
    platform::ui::ScriptAppend("box OK");
    state.ResumeTiming();
    if (exchange::AamaImportRead(kJacket) != 0 || exchange::AamaImportMake() != 0)
      state.SkipWithError("the jacket was not imported");
    state.PauseTiming();
    platform::ui::ScriptLogTake();
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kJacket)));
}
BENCHMARK(BM_AamaImport)->Unit(benchmark::kMillisecond);

// ezdxf's readfile of the same file, each iteration timed by python itself.
void BM_EzdxfReadfile(benchmark::State& state) {
  if (!JacketWrite()) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  exchangebench::PythonTimed(state, exchangebench::EzdxfReadfileCommand(kJacket));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kJacket)));
}
BENCHMARK(BM_EzdxfReadfile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "xchbench");
  store::ValueHeapControl(store::kHeapCreate);
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
