// Registering every element of a pattern as easy-order grading points beside
// plain code reading the same elements, in the same run.
// docs/performance.md keeps the figures.
//
// The pattern: 5,000 lines in 50 closed rings of 100 (10,000 end points,
// 5,000 of them shared). BM_RegisterElements: every line registered with
// its piece (each end joined to the first stored point within 0.05 x unit
// scale, or a new point; one link per element), with each new point's mark
// drawn at once (1), held back as the piece command holds them (2), or
// inactive (0); BM_ReadEndPoints: every line read with ElementGet and its
// two end points taken. Before they run,
// the registered table is checked against the join worked out plainly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/easy_grade_state.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

constexpr int kRings = 50;
constexpr int kRingLines = 100;

std::vector<int16_t> elements;
std::vector<store::ValueHandle> refs;  // made once: the heap keeps them for the run

void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  display::DrawAttrsCurrent().size = 1;
  elements.clear();
  for (int r = 0; r < kRings; ++r) {
    const double cx = 60.0 * (r % 10), cy = 60.0 * (r / 10);
    auto at = [&](int i) {
      const double a = 2 * 3.14159265358979 * i / kRingLines;
      return std::pair<float, float>{static_cast<float>(cx + 25 * std::cos(a)),
                                     static_cast<float>(cy + 25 * std::sin(a))};
    };
    store::ElementScratchBuffers sc;
    for (int i = 0; i < kRingLines; ++i) {
      const auto [x1, y1] = at(i);
      const auto [x2, y2] = at(i + 1);
      sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
      const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
      int16_t n = 0;
      store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
      elements.push_back(n);
    }
  }
  for (int16_t n : elements) refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0, 0));
  store::ValueHeapControl(store::kHeapBasePin);
}

// The point table and links registering must give, worked out plainly: each
// end joined to the first point in table order closer than 0.05 x unit
// scale (every point compared), or a new point. False when they differ.
bool RegistrationAsPlainlyWorkedOut() {
  easyorder::EasyGradeReset(easyorder::kResetAll);
  easyorder::EasyGradeStateGet().active = 0;
  store::ElementScratchBuffers walk;
  for (size_t k = 0; k < refs.size(); ++k) {
    easyorder::EasyGradePointArgs a;
    a.handle = refs[k];
    a.piece = static_cast<int16_t>(1 + k / kRingLines);
    if (easyorder::EasyGradePointRegister(a, walk) != 0) return false;
  }
  const float join = 0.05f * store::UnitScale();
  std::vector<geometry::PointF> points;
  std::vector<std::pair<int, int>> links;
  store::ElementScratchBuffers sc;
  for (int16_t n : elements) {
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    int at[2] = {0, 0};
    for (int e = 0; e < 2; ++e) {
      const geometry::PointF end{sc.rec[2 * e], sc.rec[2 * e + 1]};
      for (size_t i = 0; i < points.size() && at[e] == 0; ++i)
        if (std::hypot(static_cast<double>(points[i].x) - end.x,
                       static_cast<double>(points[i].y) - end.y) < join)
          at[e] = static_cast<int>(i + 1);
      if (at[e] == 0) {
        points.push_back(end);
        at[e] = static_cast<int>(points.size());
      }
    }
    links.emplace_back(at[0], at[1]);
  }
  const easyorder::EasyGradeState& s = easyorder::EasyGradeStateGet();
  if (s.points.size() != points.size() || s.links.size() != links.size()) return false;
  for (size_t i = 0; i < points.size(); ++i)
    if (s.points[i].x != points[i].x || s.points[i].y != points[i].y) return false;
  for (size_t i = 0; i < links.size(); ++i)
    if (s.links[i].start != links[i].first || s.links[i].end != links[i].second) return false;
  return true;
}

// Arg 1: with the marks drawn (easy-order grading active), 0 without, 2
// active with the marks held back as the piece command registers its list
// (its redraw after the list draws them).
void BM_RegisterElements(benchmark::State& state) {
  for (auto _ : state) {
    easyorder::EasyGradeReset(easyorder::kResetAll);
    easyorder::EasyGradeStateGet().active = state.range(0) != 0 ? 1 : 0;
    std::optional<easyorder::EasyGradeMarksHeld> held;
    if (state.range(0) == 2) held.emplace();
    store::ElementScratchBuffers sc;
    for (size_t k = 0; k < refs.size(); ++k) {
      easyorder::EasyGradePointArgs a;
      a.handle = refs[k];
      a.piece = static_cast<int16_t>(1 + k / kRingLines);
      easyorder::EasyGradePointRegister(a, sc);
    }
    benchmark::DoNotOptimize(easyorder::EasyGradeStateGet().storedCount);
  }
  if (easyorder::EasyGradeStateGet().storedCount != kRings * kRingLines)
    state.SkipWithError("the rings' ends were not joined");
  state.counters["points"] = easyorder::EasyGradeStateGet().storedCount;
}

void BM_ReadEndPoints(benchmark::State& state) {
  std::vector<geometry::PointF> ends(2 * elements.size());
  store::ElementScratchBuffers sc;
  for (auto _ : state) {
    for (size_t k = 0; k < elements.size(); ++k) {
      int16_t kind = 0;
      store::ElementGet(1, elements[k], &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      ends[2 * k] = {sc.rec[0], sc.rec[1]};
      ends[2 * k + 1] = {sc.rec[2], sc.rec[3]};
    }
    benchmark::DoNotOptimize(ends.data());
  }
}

BENCHMARK(BM_RegisterElements)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadEndPoints)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "egpoints");
  PatternMake();
  if (!RegistrationAsPlainlyWorkedOut()) {
    std::fprintf(stderr, "the registered points differ from the plain join\n");
    return 1;
  }
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
