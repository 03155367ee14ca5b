// The generic DXF import of the generated jacket (36 pieces in 5 sizes,
// written by exchange/tests/data/aama_write.py) against ezdxf's readfile of
// the same file, timed in the same run by Debian's python3: our whole
// import as an AAMA file (analysis, the dialog's reply applied, the pieces
// assembled, every element made into a fresh work file) beside ezdxf's
// parse alone. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/exchange/python_timed.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/exchange_state.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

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

void BM_DxfImport(benchmark::State& state) {
  if (!JacketWrite()) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    store::AreaTableMain().count = 0;
    exchange::DxfExchangeReset(exchange::kResetAll);
    exchange::DxfInOptionsGet() = exchange::DxfInOptions{};
    state.ResumeTiming();
    exchange::DxfInTables t;
    if (exchange::DxfInFileAnalyse(kJacket, t) != 0) state.SkipWithError("the jacket was not read");
    // The dialog's answer on OK: every size at its place from the first.
    for (size_t i = 0; i < t.sizes.items.size(); ++i)
      t.sizes.items[i].value = static_cast<int32_t>(i + 1);
    exchange::DxfInBox drawing;
    exchange::DxfInPiecesResolve(t, &drawing);
    exchange::DxfInElementsMake(t, {0, 0}, drawing);
    state.PauseTiming();
    t = exchange::DxfInTables{};
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kJacket)));
}
BENCHMARK(BM_DxfImport)->Unit(benchmark::kMillisecond);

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
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "dxibench");
  store::ValueHeapControl(store::kHeapCreate);
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
