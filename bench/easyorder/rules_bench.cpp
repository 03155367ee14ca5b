// Rule lines for one size beside rebuilding every element link for the
// size with no lines, in the same run. docs/performance.md keeps the
// figures.
//
// The pattern: 2,000 links: 19 rings of 100 lines (every fifth end point
// numbered) and 50 crosses of two lines (their four ends numbered).
// BM_RuleLines: 500 lines for one size (100 each of arithmetic, DSH, PMV
// along ten-line outlines, AIJ over the crosses and GLEN over ten-line
// outlines), the size's working table set up first; BM_RebuildLinks: every
// link rebuilt on the current ends of its points (the query the outlines
// make), with no line run.
// BM_RunSizes: the full rule run of the 500 lines over ten chosen sizes
// besides the base size, each size's 2,000 links stored as graded copies;
// BM_CopiesOnly: the same copies built with no line run. Element numbers
// are 16-bit, so 2,000 copies in each of 100 sizes would not fit one
// pattern: ten sizes are run, the pattern made afresh (untimed) for each
// repetition.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "display/draw_attrs.h"
#include "easyorder/points/easy_grade_outline.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/rules/easy_grade_rules.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/run/easy_grade_run_screens.h"
#include "files/size_settings.h"
#include "easyorder/easy_grade_state.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kRings = 19;
constexpr int kRingLines = 100;
constexpr int kStep = 5;  // every fifth point of a ring is numbered
constexpr int kCrosses = 50;
constexpr int kCrossBase = 1000;

std::vector<std::string> lines;

constexpr int16_t kBaseSize = 1;
constexpr int kRunSizes = 10;
constexpr int kFreeNumbers = 3000;
// Main points (negative) where the run's point check wants them; the rule
// bench's own lines number them plainly.
int gNumberSign = 1;

int16_t LineStore(float x1, float y1, float x2, float y2) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
  const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  easyorder::EasyGradePointArgs a;
  a.handle = geometry::ElementRefValueMake(1, 0, n, 0, 0);
  a.piece = 1;
  easyorder::EasyGradePointSet(easyorder::kPointRegister, a);
  return n;
}

void Number(int16_t index, int number) {
  easyorder::EasyGradePointArgs a;
  a.index = index;
  a.number[0] = static_cast<int16_t>(gNumberSign * number);
  easyorder::EasyGradePointSet(easyorder::kPointNumberSet, a);
}

int RingNumber(int ring, int k) {
  return ring * (kRingLines / kStep) + k % (kRingLines / kStep) + 1;
}

void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  display::DrawAttrsCurrent().size = 1;
  easyorder::EasyGradeReset(easyorder::kResetAll);
  easyorder::EasyGradeStateGet().active = 0;
  for (int r = 0; r < kRings; ++r) {
    const double cx = 80.0 * (r % 5), cy = 80.0 * (r / 5);
    auto at = [&](int i) {
      const double a = 2 * 3.14159265358979 * i / kRingLines;
      return std::pair<float, float>{static_cast<float>(cx + 30 * std::cos(a)),
                                     static_cast<float>(cy + 30 * std::sin(a))};
    };
    for (int i = 0; i < kRingLines; ++i) {
      const auto [x1, y1] = at(i);
      const auto [x2, y2] = at(i + 1);
      LineStore(x1, y1, x2, y2);
      if (i % kStep == 0)
        Number(static_cast<int16_t>(easyorder::StoredCount() - 1), RingNumber(r, i / kStep));
    }
  }
  for (int c = 0; c < kCrosses; ++c) {
    const float x = 500.0f + 20.0f * (c % 10), y = 20.0f * (c / 10);
    LineStore(x - 5, y - 4, x + 5, y + 4);
    Number(static_cast<int16_t>(easyorder::StoredCount() - 1), kCrossBase + 4 * c + 1);
    Number(easyorder::StoredCount(), kCrossBase + 4 * c + 2);
    LineStore(x - 5, y + 5, x + 5, y - 5);
    Number(static_cast<int16_t>(easyorder::StoredCount() - 1), kCrossBase + 4 * c + 3);
    Number(easyorder::StoredCount(), kCrossBase + 4 * c + 4);
  }
  easyorder::EasyGradeStateGet().variables[0].tag[0] = 'W';
  easyorder::EasyGradeStateGet().ruleValues[0] = 0.25f;
  store::ValueHeapControl(store::kHeapBasePin);
  if (!lines.empty()) return;
  for (int k = 0; k < 100; ++k) {
    const int r = k % kRings, i = k / kRings;
    // Not from a ring's first point: its last link, tried first, runs the other way.
    const int p = RingNumber(r, i + 2), q = RingNumber(r, i + 1), s = RingNumber(r, i + 3);
    lines.push_back("B" + std::to_string(k % 7) + " = (W + " + std::to_string(k) +
                    ") * 1.5 - SQRT(W ^ 2 + 1)");
    lines.push_back("P" + std::to_string(p) + " = DSH(P" + std::to_string(p) + ", P" +
                    std::to_string(q) + ", 0.5)");
    lines.push_back("P" + std::to_string(p) + " = PMV(P" + std::to_string(p) + ", P" +
                    std::to_string(q) + ", P" + std::to_string(s) + ", 0.2)");
    const int c = kCrossBase + 4 * (k % kCrosses);
    lines.push_back("P" + std::to_string(c + 1) + " = AIJ(P" + std::to_string(c + 1) + ", P" +
                    std::to_string(c + 2) + ", P" + std::to_string(c + 3) + ", P" +
                    std::to_string(c + 4) + ", 0.3)");
    lines.push_back("GLEN(P" + std::to_string(s) + ", P" + std::to_string(q) + ")");
  }
}

// Every line of the set must run: a failing one would time less work.
bool LinesRun() {
  easyorder::EasyGradeMeasuresLoad(1);
  for (const std::string& line : lines)
    if (easyorder::EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size())) != 0) {
      std::fprintf(stderr, "the line failed: %s\n", line.c_str());
      return false;
    }
  return true;
}

void BM_RuleLines(benchmark::State& state) {
  for (auto _ : state) {
    easyorder::EasyGradeMeasuresLoad(1);
    int failed = 0;
    for (const std::string& line : lines)
      failed += easyorder::EasyGradeRuleLineRun(line.data(), static_cast<int16_t>(line.size()));
    benchmark::DoNotOptimize(failed);
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}

void BM_RebuildLinks(benchmark::State& state) {
  const int16_t links = static_cast<int16_t>(easyorder::EasyGradeStateGet().links.size());
  for (auto _ : state) {
    easyorder::EasyGradeMeasuresLoad(1);
    easyorder::EasyGradeShape shape;
    int16_t element = 0;
    for (int16_t k = 1; k <= links; ++k)
      easyorder::EasyGradeLinkElementBuild(easyorder::kBuildQuery, k, shape, element);
    benchmark::DoNotOptimize(shape.points.data());
  }
  state.counters["links"] = links;
}

// The run's sizes: 1 (the base) to 11; the run screen chooses 2 to 11.
void SizesMake() {
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t = files::SizeCodeTable{};
  t.first = 1;
  t.last = static_cast<int16_t>(1 + kRunSizes);
  display::SizeListBuild(0);
}

const easyorder::EasyGradeRunLines kLines{[] { return static_cast<int>(lines.size()); },
                                          [](int n) { return lines[static_cast<size_t>(n - 1)]; },
                                          [] { return 1; }, [](int) {}};

int16_t AllChosen(easyorder::EasyGradeRun& run) {
  for (int p = 2; p <= 1 + kRunSizes; ++p) run.chosen[static_cast<size_t>(p - 1)] = 1;
  return easyorder::kRunChoiceAll;
}

// A fresh pattern of main points with easy-order grading on at the base size.
void RunPatternMake() {
  gNumberSign = -1;
  PatternMake();
  gNumberSign = 1;
  // Every other point a main point of its own, so that every link has
  // both ends numbered and gets a copy in each size.
  int next = kFreeNumbers;
  for (int16_t i = 1; i <= easyorder::StoredCount(); ++i)
    if (easyorder::EasyGradeStateGet().points[static_cast<size_t>(i - 1)].number == 0)
      Number(i, -(next++));
  easyorder::EasyGradeStateGet().active = 1;
  easyorder::EasyGradeStateGet().baseSize = kBaseSize;
  display::DrawAttrsCurrent().size = kBaseSize;
  easyorder::EasyGradeRunLinesSet(&kLines);
  easyorder::EasyGradeRunScreenRunnerSet(AllChosen);
}

void BM_RunSizes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RunPatternMake();
    state.ResumeTiming();
    easyorder::EasyGradeRuleRun(easyorder::kRuleRunStart);
  }
  state.counters["copies"] = static_cast<double>(easyorder::EasyGradeStateGet().run.outputs.size());
}

void BM_CopiesOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    RunPatternMake();
    state.ResumeTiming();
    for (int16_t p = 2; p <= 1 + kRunSizes; ++p) {
      easyorder::EasyGradeStateGet().run.position = p;
      easyorder::EasyGradeMeasuresLoad(p);
      display::DrawAttrsCurrent().size = display::SizeListEntry(p);
      easyorder::EasyGradeSizesBuild();
      easyorder::EasyGradeSeamsNotchesRebuild();
    }
    display::DrawAttrsCurrent().size = kBaseSize;
  }
  state.counters["copies"] = static_cast<double>(easyorder::EasyGradeStateGet().run.outputs.size());
}

BENCHMARK(BM_RuleLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunSizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CopiesOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildLinks)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "egrules");
  PatternMake();
  SizesMake();
  if (easyorder::EasyGradeStateGet().links.size() != 2000u || !LinesRun()) {
    std::fprintf(stderr, "the pattern or its lines are not as meant\n");
    return 1;
  }
  // The run must run every line in every size and build every copy.
  RunPatternMake();
  easyorder::EasyGradeRuleRun(easyorder::kRuleRunStart);
  if (easyorder::EasyGradeStateGet().run.error != 0 ||
      easyorder::EasyGradeStateGet().run.outputs.size() != 2000u * kRunSizes) {
    std::fprintf(stderr, "the run failed at line %d with %zu copies\n",
                 easyorder::EasyGradeStateGet().run.failedLine,
                 easyorder::EasyGradeStateGet().run.outputs.size());
    return 1;
  }
  PatternMake();
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
