// The AAMA and TIIP exports of the generated jacket (36 pieces in 5 sizes, written by
// exchange/tests/data/aama_write.py and brought in by the AAMA import, its
// named areas built around the pieces) against ezdxf making and saving the
// same blocks and entities (exchange/tests/data/aama_rebuild.py), timed in
// the same run by Debian's python3. Our side times the whole writing: every
// piece collected, traced, matched across the sizes and written, the file
// flushed. The TIIP export of the same pieces is timed alike against
// ezdxf rebuilding its file, and the TIIP import of that file against
// ezdxf reading it. docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "bench/exchange/python_timed.h"
#include "exchange/aama/aama_export.h"
#include "exchange/aama/aama_import.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/import_params.h"
#include "exchange/tiip/tiip_export.h"
#include "exchange/tiip/tiip_import.h"
#include "platform/ui/script.h"
#include "shell/areas/area_commands.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

const char kJacket[] = "jacket.dxf";
const char kExported[] = "jacket_out.dxf";
const char kTiipExported[] = "jacket_tiip.dxf";
bool g_ready = false;

// The jacket imported once into work file 1, its areas built: true when
// ready to export.
bool JacketReady() {
  if (g_ready) return true;
  const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_EXCHANGE_DATA +
                              "/aama_write.py jacket " + kJacket + " jacket.txt";
  const int raw = std::system(command.c_str());
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0) return false;
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  exchange::DxfExchangeReset(exchange::kResetAll);
  exchange::DxfImportParamScreen(exchange::kVariantAama, exchange::kParamsApply, nullptr);
  // The second pass alone: no reference polylines.
  exchange::Exchange().options.passes = 2;
  platform::ui::ScriptAppend("box OK");
  exchange::ImportRun run;
  if (exchange::AamaImportRead(run, kJacket) != 0 || exchange::AamaImportMake(run) != 0)
    return false;
  platform::ui::ScriptLogTake();
  if (shell::AreaAutoBuild(0) != 0) return false;
  g_ready = true;
  return true;
}

// Areas, parameters and piece texts as the forms would leave them in the
// export's working options w.
int16_t ExportPrepare(exchange::DxfExportWork& w) {
  exchange::DxfExchangeReset(exchange::kResetAll);
  exchange::DxfExportSizesPreselect(w);
  // The imported pieces have their cut line only: outer contours, the
  // grade points on them.
  exchange::DxfExportParams p;
  p.contours = exchange::kContoursOuter;
  p.gradeContour = exchange::kGradeOnOuter;
  p.aamaForm = exchange::kAamaForm3;
  exchange::DxfExportParamsApply(w, p);
  const int16_t pieces = exchange::DxfExportAreaRun(1, 0);
  exchange::DxfTextCopy(exchange::Exchange().header[exchange::kHeaderStyle], "jacket");
  for (int16_t n = 1; n <= pieces; ++n) {
    exchange::DxfPieceFrame& f = exchange::Exchange().frames[static_cast<size_t>(n)];
    exchange::DxfTextCopy(f.texts[0], ("part" + std::to_string(n)).c_str());
    exchange::DxfTextCopy(f.texts[2], "1");
  }
  return pieces;
}

// One export of every piece into `file` by `write`, timed.
void ExportBench(benchmark::State& state, int16_t variant, void (*write)(exchange::ExportRun&),
                 const char* file) {
  if (!JacketReady()) {
    state.SkipWithError("python3-ezdxf is needed to write the jacket");
    return;
  }
  exchange::ExportRun run;
  run.work.variant = variant;
  for (auto _ : state) {
    state.PauseTiming();
    if (ExportPrepare(run.work) == 0) state.SkipWithError("no piece");
    state.ResumeTiming();
    exchange::DxfWriterOpen(file);
    exchange::DxfExportWorkFile(run, exchange::kWorkCreate, 0);
    write(run);
    exchange::DxfWriterClose();
    exchange::DxfExportWorkFile(run, exchange::kWorkClose, 0);
    state.PauseTiming();
    platform::ui::ScriptLogTake();
    state.ResumeTiming();
  }
  state.counters["pieces"] = exchange::Exchange().frameCount;
  state.counters["blocks"] = exchange::Exchange().blockCount;
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(file)));
}

void BM_AamaExport(benchmark::State& state) {
  ExportBench(state, exchange::kVariantAama, exchange::AamaFileWrite, kExported);
}
BENCHMARK(BM_AamaExport)->Unit(benchmark::kMillisecond);

void BM_TiipExport(benchmark::State& state) {
  ExportBench(state, exchange::kVariantTiip, exchange::TiipFileWrite, kTiipExported);
}
BENCHMARK(BM_TiipExport)->Unit(benchmark::kMillisecond);

// ezdxf making and saving the same blocks and entities as the file, timed
// by python.
void Rebuild(benchmark::State& state, const char* file) {
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("the export did not run first");
    return;
  }
  exchangebench::PythonTimed(state, std::string("/usr/bin/python3 ") + QUELMAR_EXCHANGE_DATA +
                                        "/aama_rebuild.py " + file + " jacket_ezdxf.dxf");
}

void BM_EzdxfRebuild(benchmark::State& state) { Rebuild(state, kExported); }
BENCHMARK(BM_EzdxfRebuild)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EzdxfRebuildTiip(benchmark::State& state) { Rebuild(state, kTiipExported); }
BENCHMARK(BM_EzdxfRebuildTiip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The TIIP import of the TIIP file just written: reading, layout and both
// creation passes into a fresh work file (the jacket's work file goes, so
// this runs after the exports).
void BM_TiipImport(benchmark::State& state) {
  if (!std::filesystem::exists(kTiipExported)) {
    state.SkipWithError("the export did not run first");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    store::WorkFilesReset();
    store::DrawingStateInit(1);
    store::UndoControl(store::kUndoLevelsSet, -1);
    exchange::DxfExchangeReset(exchange::kResetAll);
    exchange::DxfImportParamScreen(exchange::kVariantTiip, exchange::kParamsApply, nullptr);
    platform::ui::ScriptAppend("box OK");
    state.ResumeTiming();
    exchange::ImportRun run;
    if (exchange::TiipImportRead(run, kTiipExported) != 0 ||
        exchange::TiipImportMake(run, true) != 0)
      state.SkipWithError("the TIIP file was not imported");
    state.PauseTiming();
    platform::ui::ScriptLogTake();
    store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem);
    state.ResumeTiming();
  }
  state.counters["blocks"] = exchange::Exchange().blockCount;
  g_ready = false;
}
BENCHMARK(BM_TiipImport)->Unit(benchmark::kMillisecond);

// ezdxf's readfile of the same TIIP file, timed by python.
void BM_EzdxfReadfileTiip(benchmark::State& state) {
  if (!std::filesystem::exists(kTiipExported)) {
    state.SkipWithError("the export did not run first");
    return;
  }
  exchangebench::PythonTimed(state, exchangebench::EzdxfReadfileCommand(kTiipExported));
}
BENCHMARK(BM_EzdxfReadfileTiip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "aexbench");
  store::ValueHeapControl(store::kHeapCreate);
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
