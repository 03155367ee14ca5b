// The seam-allowance records put in order on loading (GradingNormalise, run
// by the pattern-loaded handler start-up registers) on a large pattern: 20
// pieces in each of 20 sizes, each piece an octagon with its seam lines one
// unit outside, its corner lines and its seam-allowance record (10,000
// elements, 400 records). The pattern is loaded with the handler (arg 1)
// and without it (arg 0) in the same run; the difference is what the
// normalising adds to a load. docs/performance.md keeps the medians.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>

#include "bench/bench_support.h"
#include "bench/pattern_begin.h"
#include "display/draw_attrs.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "geometry/records.h"
#include "grading/checks/grading_normal.h"
#include "notches/tests/notch_grading_fixture.h"
#include "seams/records/seam_record.h"
#include "shell/hooks/grading_check_hooks.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/work_file.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSizes = 20;
constexpr int kPieces = 20;
constexpr int kSides = 8;
constexpr int16_t kOwnerSeam = 21;
fs::path g_folder;

using geometry::PointF;

int16_t LineStore(PointF a, PointF b, int16_t size, int16_t owner) {
  const int16_t n = gradingfix::GradedLine(a, b, size, 0);
  if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwnerCode, &owner);
  return n;
}

// One octagon of the size about the centre: its edges anticlockwise, the
// seam lines one unit outside and as long as their edges, the corner lines
// joining each seam line's end to the next one's start, and its record.
void PieceMake(PointF centre, float radius, int16_t size) {
  constexpr float kPi = 3.14159265f;
  PointF v[kSides];
  for (int k = 0; k < kSides; ++k) {
    const float a = 2.0f * kPi * static_cast<float>(k) / kSides;
    v[k] = {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
  }
  PointF seamStart[kSides], seamEnd[kSides];
  for (int k = 0; k < kSides; ++k) {
    const PointF a = v[k], b = v[(k + 1) % kSides];
    const float dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    const PointF out{dy / l, -dx / l};  // right of an anticlockwise edge
    seamStart[k] = {a.x + out.x, a.y + out.y};
    seamEnd[k] = {b.x + out.x, b.y + out.y};
  }
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  int16_t edges[kSides], seamLines[kSides], corners[kSides];
  for (int k = 0; k < kSides; ++k) {
    edges[k] = LineStore(v[k], v[(k + 1) % kSides], size, 0);
    seamLines[k] = LineStore(seamStart[k], seamEnd[k], size, kOwnerSeam);
  }
  for (int k = 0; k < kSides; ++k)
    corners[k] = LineStore(seamEnd[(k + kSides - 1) % kSides], seamStart[k], size, kOwnerSeam);
  r.Clear();
  r.size = size;
  r.colour = 3;
  r.count = kSides;
  for (int k = 0; k < kSides; ++k) {
    r.edge[k] = edges[k];
    r.seamLine[k] = seamLines[k];
    r.cornerLine[k] = corners[k];
    r.direction[k] = 1;
    r.width[k][0] = r.width[k][1] = 1.0f;
    r.corner[k] = seams::SeamCornerItem::Fresh();
  }
  store::DrawAttrsCurrent().size = size;
  seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
}

void PatternMake() {
  benchsupport::EmptyPatternBegin(g_folder);
  seams::SeamWorkReset();
  for (int16_t size = 1; size <= kSizes; ++size)
    for (int p = 0; p < kPieces; ++p) {
      const PointF centre{60.0f * static_cast<float>(p % 5), 60.0f * static_cast<float>(p / 5)};
      PieceMake(centre, 20.0f + 0.5f * static_cast<float>(size), size);
    }
  display::DrawAttrsCurrent().size = 10;
  files::PatternFileSave(g_folder.c_str(), "normal");
}

// The live seam-allowance records after a load.
int RecordsCount() {
  int records = 0;
  for (int16_t n = 1; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    store::ElementKindOf(n, &kind, &size, &master);
    records += kind == seams::kSeamRecordKind;
  }
  return records;
}

// Arg 0: the load alone; arg 1: the load with the normalising.
void BM_PatternLoadNormalised(benchmark::State& state) {
  shell::GradingCheckHooksRegister(true);
  if (state.range(0) == 0) files::PatternLoadedHandlerSet(nullptr);
  for (auto _ : state)
    benchmark::DoNotOptimize(files::PatternFileLoad(1, g_folder.c_str(), "normal"));
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
  state.counters["records"] = RecordsCount();
  shell::GradingCheckHooksRegister(false);
}
BENCHMARK(BM_PatternLoadNormalised)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  g_folder = benchsupport::ProgramDataFolderEnter(argv[0], "normal-bench");
  PatternMake();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, g_folder);
}
