// The generic DXF export (item 63) of a jacket of 36 pieces in 5 sizes
// drawn in the store (the export tests' graded piece: contours of lines,
// an arc and a curve, notches, grain line, drill point, inner line), one
// named area around each piece, as AAMA and as TIIP, against ezdxf making and saving the same blocks and entities
// (exchange/tests/data/aama_rebuild.py) timed in the same run by Debian's
// python3. The piece table with its size correspondence (tracing, matching,
// equalising, notch alignment) and the writing of the file are timed apart.
// docs/performance.md keeps the figures.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/exchange/python_timed.h"
#include "exchange/aama/aama_export.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/export_write.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_params.h"
#include "exchange/tests/export_piece.h"
#include "files/size_settings.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "geometry/outlines/piece_outline.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kPieces = 36;
constexpr int16_t kSizes = 5;
const char* const kOut[3] = {"", "jacket_generic_tiip.dxf", "jacket_generic_aama.dxf"};
bool g_ready = false;

// The jacket drawn once into work file 1: 36 pieces in 5 sizes, each
// with its cut and seam contours of lines, an arc and a curve, two notch
// marks, a grain line, a drill point and an inner line, graded by 2 per
// size; one named area around each piece.
bool JacketReady() {
  if (g_ready) return true;
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::EnvironmentDefaults(store::Environment());
  store::EnvironmentDerivedUpdate();
  // Every view row shows work file 1, as the display's windows do.
  store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
    if (mode == 4) return row >= 1 ? 1 : 0;
    return mode == 5 ? 1 : 0;
  });
  const float u = store::UnitScale();
  for (int k = 0; k < kPieces; ++k)
    for (int16_t s = 1; s <= kSizes; ++s)
      exchange::exporttest::ExportPieceDraw(
          k, s, u,
          [](int16_t kind, int16_t size, std::vector<float> rec, int16_t aux0, int16_t owner) {
            rec.resize(store::kElementRecFloats);
            int16_t aux[store::kElementAuxShorts] = {aux0};
            int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 1, 0};
            int16_t made = 0;
            store::ElementStore(1, kind, attrs, rec.data(), aux, &made);
            if (owner != 0)
              store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoOwnerCode, &owner);
          });
  store::AreaTable& t = store::AreaTableMain();
  t.count = kPieces;
  for (int k = 0; k < kPieces; ++k) {
    const float x0 = exchange::exporttest::kPieceStep * static_cast<float>(k);
    const float box[4] = {(x0 - 1) * u, -1 * u, (x0 + 30) * u, 42 * u};
    std::memcpy(t.boxes[k], box, sizeof box);
    std::memset(t.names[k], ' ', 12);
    const std::string name = std::to_string(k + 1);
    std::memcpy(t.names[k], name.data(), name.size());
  }
  store::DrawAttrsCurrent().size = 3;
  g_ready = true;
  return true;
}

// The export's state as the command leaves it before its dialog: every
// size of the drawing chosen, the base size the current one.
void Prepare(exchange::ExportRun& run, int16_t flavour) {
  exchange::DxfExchangeReset(exchange::kResetAll);
  run = exchange::ExportRun{};
  auto& flags = run.sizeFlags;
  flags.fill(0);
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) == 0 && kind > 0 && kind < 90 && size >= 1 &&
        size <= 100)
      flags[static_cast<size_t>(size)] = 1;
  }
  run.baseSize = store::DrawAttrsCurrent().size;
  run.options.exportScale = 1.0f;
  run.options.tiipVersion = 1.1f;
  exchange::ExportSettingsLoad(exchange::kSettingsQuiet, flavour, run.options);
  run.labels = exchange::ExportLabelsLoad();
  run.gradeCheck.partsOption = 1;
  run.gradeCheck.innerLineOption = 3;
  geometry::PieceJoinToleranceRefresh();
  exchange::DxfExportAreaRun(1, 0);
}

void Write(exchange::ExportRun& run, int16_t flavour) {
  std::strcpy(run.style, "jacket");
  exchange::DxfWriterOpen(kOut[flavour]);
  run.work.scale = run.options.outputDivisor;
  exchange::ExportRuleNumbersReset(run);
  if (flavour == exchange::kFlavourAama) {
    exchange::AamaHeaderWrite();
    exchange::AamaTablesWrite();
  }
  exchange::ExportBlocksWrite(run, flavour);
  exchange::ExportEntitiesWrite(run, flavour);
  exchange::DxfEofWrite();
  exchange::DxfWriterClose();
}

// The piece table with the correspondence of its sizes, timed.
void TableBench(benchmark::State& state, int16_t flavour) {
  if (!JacketReady()) {
    state.SkipWithError("the jacket could not be drawn");
    return;
  }
  exchange::ExportRun run;
  for (auto _ : state) {
    state.PauseTiming();
    Prepare(run, flavour);
    state.ResumeTiming();
    exchange::DxfExportPiecesBuild(run, flavour);
  }
  size_t records = 0, traced = 0;
  for (const auto& p : run.pieces) {
    records += p.sizes.size();
    for (const auto& r : p.sizes) traced += r.contours.outerStatus == 0 ? 1 : 0;
  }
  state.counters["traced"] = static_cast<double>(traced);
  state.counters["pieces"] = static_cast<double>(run.pieces.size());
  state.counters["size_records"] = static_cast<double>(records);
}

// The writing of the file from a built table, timed (the table is copied
// back before each run: writing marks the special lines it has taken).
void WriteBench(benchmark::State& state, int16_t flavour) {
  if (!JacketReady()) {
    state.SkipWithError("the jacket could not be drawn");
    return;
  }
  exchange::ExportRun run;
  Prepare(run, flavour);
  exchange::DxfExportPiecesBuild(run, flavour);
  const std::vector<exchange::DxfExportPiece> built = run.pieces;
  for (auto _ : state) {
    state.PauseTiming();
    run.pieces = built;
    state.ResumeTiming();
    Write(run, flavour);
  }
  state.counters["blocks"] = exchange::Exchange().blockCount;
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(std::filesystem::file_size(kOut[flavour])));
}

void BM_GenericTableAama(benchmark::State& s) { TableBench(s, exchange::kFlavourAama); }
BENCHMARK(BM_GenericTableAama)->Unit(benchmark::kMillisecond);
void BM_GenericWriteAama(benchmark::State& s) { WriteBench(s, exchange::kFlavourAama); }
BENCHMARK(BM_GenericWriteAama)->Unit(benchmark::kMillisecond);
void BM_GenericTableTiip(benchmark::State& s) { TableBench(s, exchange::kFlavourTiip); }
BENCHMARK(BM_GenericTableTiip)->Unit(benchmark::kMillisecond);
void BM_GenericWriteTiip(benchmark::State& s) { WriteBench(s, exchange::kFlavourTiip); }
BENCHMARK(BM_GenericWriteTiip)->Unit(benchmark::kMillisecond);

void Rebuild(benchmark::State& state, const char* file) {
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("the export did not run first");
    return;
  }
  exchangebench::PythonTimed(state, std::string("/usr/bin/python3 ") + QUELMAR_EXCHANGE_DATA +
                                        "/aama_rebuild.py " + file + " jacket_ezdxf.dxf");
}

void BM_EzdxfRebuildAama(benchmark::State& s) { Rebuild(s, kOut[exchange::kFlavourAama]); }
BENCHMARK(BM_EzdxfRebuildAama)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_EzdxfRebuildTiip(benchmark::State& s) { Rebuild(s, kOut[exchange::kFlavourTiip]); }
BENCHMARK(BM_EzdxfRebuildTiip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "gexbench");
  store::ValueHeapControl(store::kHeapCreate);
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
