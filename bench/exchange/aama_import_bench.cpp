// The AAMA import of a generated jacket (36 pieces in 5 sizes, about 400 KB,
// written by exchange/tests/data/aama_write.py, as R12 and through ezdxf's
// own R2013 writer) against ezdxf's readfile of the same file, timed in the same run by Debian's python3: our whole import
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
#include "store/environment/drawing_attributes.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

const char kJacket[] = "jacket.dxf";
// The same jacket from ezdxf's own R2013 writer (LWPOLYLINE cut lines).
const char kJacket2013[] = "jacket2013.dxf";

// Writes the jacket of that aama_write.py kind once: true when it is there.
bool JacketWrite(const char* kind, const char* file) {
  static bool written[2] = {false, false};
  bool& done = written[file == kJacket ? 0 : 1];
  if (done) return true;
  const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_EXCHANGE_DATA +
                              "/aama_write.py " + kind + " " + file + " jacket.txt";
  const int raw = std::system(command.c_str());
  done = WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
  return done;
}
bool JacketWrite() { return JacketWrite("jacket", kJacket); }

void AamaImportTimed(benchmark::State& state, const char* file) {
  state.SetBytesProcessed(0);
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    exchange::DxfExchangeReset(exchange::kResetAll);
    exchange::DxfImportParamScreen(exchange::kVariantAama, exchange::kParamsApply, nullptr);
    platform::ui::ScriptAppend("box OK");
    state.ResumeTiming();
    exchange::ImportRun run;
    if (exchange::AamaImportRead(run, file) != 0 || exchange::AamaImportMake(run) != 0)
      state.SkipWithError("the jacket was not imported");
    state.PauseTiming();
    platform::ui::ScriptLogTake();
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_AamaImport(benchmark::State& state) {
  if (!JacketWrite()) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  AamaImportTimed(state, kJacket);
}
BENCHMARK(BM_AamaImport)->Unit(benchmark::kMillisecond);

void BM_AamaImportR2013(benchmark::State& state) {
  if (!JacketWrite("jacket2013", kJacket2013)) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  AamaImportTimed(state, kJacket2013);
}
BENCHMARK(BM_AamaImportR2013)->Unit(benchmark::kMillisecond);

// ezdxf's readfile of the R2013 jacket, each iteration timed by python.
void BM_EzdxfReadfileR2013(benchmark::State& state) {
  if (!JacketWrite("jacket2013", kJacket2013)) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  exchangebench::PythonTimed(state, exchangebench::EzdxfReadfileCommand(kJacket2013));
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kJacket2013)));
}
BENCHMARK(BM_EzdxfReadfileR2013)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
