// A design cut across a piece of 40 edges graded into 20 sizes that carries
// a 40-entry seam-allowance record and two notch groups: the cut core with
// the seam check, the rejoin of the cut line in every size, the record
// split and the regeneration of both records, beside one full redraw of the
// 10,000-element pattern of the follow-up benchmarks in the same run. The
// goal is one cut within three redraws; docs/performance.md keeps the
// figures.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_support.h"
#include "bench/notches/followup_pattern.h"
#include "display/element_draw.h"
#include "display/view.h"
#include "drafting/design_cut.h"
#include "notches/cut_notes.h"
#include "notches/design_cut_refs.h"

namespace {

using namespace followbench;

constexpr int kCutEdges = 40;
constexpr int kCutPieces = 6;

struct CutPiece {
  PieceMade piece;
  int16_t cut = 0;  // the cut line in size 1, with graded copies
};
std::vector<CutPiece> cutPieces;

// The pattern and, below it, pieces of 40 edges to be cut one per
// iteration, each with a vertical cut line through its centre.
struct CutScene {
  Scene scene;
  CutScene() {
    cutPieces.clear();
    for (int p = 0; p < kCutPieces; ++p) {
      CutPiece c;
      const PointF centre{24.0f * float(p) + 12, -20};
      c.piece = PieceMake(centre, kCutEdges, 2);
      for (int16_t size = 1; size <= kSizes; ++size)
        c.cut = Line(PointF{centre.x + 0.3f, centre.y - 12}, PointF{centre.x + 0.3f, centre.y + 12},
                     size, size == 1 ? int16_t{0} : c.cut);
      cutPieces.push_back(c);
    }
    notches::RefIndexRebuild();
  }
};

store::ValueHandle Refs(const std::vector<int16_t>& numbers) {
  store::ValueHandle out = store::ValueEmpty();
  for (int16_t n : numbers) out = store::ValueListAppend(out, Ref(n));
  return out;
}

void BM_FullRedraw(benchmark::State& state) {
  const CutScene scene;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The right half of a fresh piece moved 1 to the right; each iteration on
// another piece.
void BM_CutWithSeamAllowance(benchmark::State& state) {
  const CutScene scene;
  store::ValueHeapSlot(1, kSlotRun);
  size_t k = 0;
  int16_t made = 0, status = 0;
  double moved = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const CutPiece& c = cutPieces[k++ % cutPieces.size()];
    notches::CutSeamWidth() = 0.5f;
    store::ValueHandle staying, moving;
    PointF reference{c.piece.centre.x + 0.3f, c.piece.centre.y - 12};
    status = drafting::DesignCutApply(PointF{0, 0}, PointF{1, 0}, 0.0f, Refs(c.piece.edges), Refs({c.cut}),
                             PointF{c.piece.centre.x + 3, c.piece.centre.y}, reference,
                             drafting::kCutMovingOnly, staying, moving);
    made = notches::CutResultSeamRecords().newRecord;
    moved = store::ValueCount(moving);
  }
  seams::SeamAllowanceRecord r;
  seams::SeamRecordRead(made, r);
  state.counters["new_record_entries"] = r.count;
  state.counters["status"] = status;
  state.counters["moved"] = moved;
}
BENCHMARK(BM_CutWithSeamAllowance)->Unit(benchmark::kMillisecond)->Iterations(kCutPieces);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "design-cut-seam-bench"));
}
