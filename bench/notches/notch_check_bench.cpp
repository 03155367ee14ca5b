// One pass of the notch check (the views redrawn, every element scanned,
// classified and its notches drawn over) on a generated pattern of 20
// pieces of 25 edges graded into 20 sizes (10,000 lines), each piece with a
// notch group of three marks copied into every size and a three-line notch
// symbol in every size, beside one full redraw of the same pattern in the
// same run. docs/performance.md keeps the ratio; the goal is within two
// redraws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_check.h"
#include "notches/notch_create.h"
#include "notches/notch_entry.h"
#include "notches/notch_record.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;

constexpr int kPieces = 20;
constexpr int kEdges = 25;
constexpr int kSizes = 20;

// A master of 0 makes the line its own master. The links are written after the store because the
// line's number is known only then.
int16_t Line(PointF a, PointF b, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  notches::NotchEntryLinksWrite(n, -1, -1, master == 0 ? n : master);
  return n;
}

// Clears the stores before any element is made, so each benchmark starts from the same pattern.
// Pieces stand five to a row, 24 apart across and 20 apart up: piece 7 has its centre at (60, 30).
// The largest radius is 8.9, so neighbouring pieces don't overlap.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  display::DrawAttrsCurrent().size = 1;
  for (int p = 0; p < kPieces; ++p) {
    const float cx = 24.0f * (p % 5) + 12, cy = 20.0f * (p / 5) + 10;
    std::vector<int16_t> base(kEdges);
    std::vector<PointF> corners(kEdges);
    for (int16_t size = 1; size <= kSizes; ++size) {
      // Runs from 7.0 in size 1 to 8.9 in size 20.
      const float r = 7.0f + 0.1f * (size - 1);
      for (int i = 0; i < kEdges; ++i) {
        const double a1 = 2 * M_PI * i / kEdges, a2 = 2 * M_PI * (i + 1) / kEdges;
        const PointF x1{cx + r * float(std::cos(a1)), cy + r * float(std::sin(a1))};
        const PointF x2{cx + r * float(std::cos(a2)), cy + r * float(std::sin(a2))};
        // Size 1 has to come first: it fills base, and edge i of each later size names base[i] as
        // its master.
        const int16_t n = Line(x1, x2, size, size == 1 ? int16_t{0} : base[size_t(i)]);
        if (size == 1) base[size_t(i)] = n, corners[size_t(i)] = x1;
      }
      // A segment symbol: the longest line main, two parts.
      const int16_t main = Line({cx - 1, cy}, {cx + 1, cy}, size, 0);
      // The main line is 2 long, this part 1 and the next 0.5.
      const int16_t a = Line({cx - 1, cy - 0.5f}, {cx, cy - 0.5f}, size, 0);
      const int16_t b = Line({cx, cy + 0.5f}, {cx + 0.5f, cy + 0.5f}, size, 0);
      // Replaces the links that Line has just written. The main line gets 0 as its second value
      // where both parts get 1.
      notches::NotchEntryLinksWrite(main, 4, 0, -1);
      notches::NotchEntryLinksWrite(a, 4, 1, -1);
      notches::NotchEntryLinksWrite(b, 4, 1, -1);
    }
    // Holds the first ten edges of size 1 in order round the piece, each with its start corner.
    // The other sizes' edges are already stored by now and tied to these by their master numbers.
    store::ValueHandle chain = store::ValueEmpty();
    for (int i = 0; i < 10; ++i)
      chain = store::ValueListAppend(
          chain, geometry::ElementRefValueMake(1, 0, base[size_t(i)], corners[size_t(i)].x,
                                               corners[size_t(i)].y));
    notches::NotchFormValues v;
    v.floats[1] = v.floats[2] = v.floats[3] = 2;
    v.floats[8] = 0.3f;
    v.floats[9] = 0.5f;
    v.shorts[0] = v.shorts[3] = v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
    notches::NotchSeamGroupMake(chain, geometry::PointValueMake(cx, cy), v);
  }
  display::ViewSizesShow(1, 0, 1, 100);
}

// The window member is built before the pattern is made and destroyed after the work file is
// closed, so the view outlasts the elements it shows.
struct Scene {
  benchsupport::BenchViewWindow window{"NotchCheckBench"};
  Scene() { PatternMake(); }
  ~Scene() { store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem); }
};

void BM_CheckFullRedraw(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_CheckFullRedraw)->Unit(benchmark::kMillisecond);

// The redraw is timed with the scan, so a result of 1.5 full redraws would mean the scan itself
// costs about half of one. Making the scene stays outside the loop and isn't timed.
void BM_NotchCheckPass(benchmark::State& state) {
  const Scene scene;
  notches::NotchCheckCounts counts;
  for (auto _ : state) {
    display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
    // Zeroed anew for each pass, so nothing carries over from the pass before.
    float box[4] = {};
    counts = notches::NotchCheckScan(0, box);
  }
  // These are the counts of the last pass alone, not a sum over the iterations.
  state.counters["marks"] = counts.marks;
  state.counters["segments"] = counts.segments;
}
BENCHMARK(BM_NotchCheckPass)->Unit(benchmark::kMillisecond);

}  // namespace

// The data folder is entered while the arguments are evaluated, and so before the benchmarks run.
int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "notch-check-bench"));
}
