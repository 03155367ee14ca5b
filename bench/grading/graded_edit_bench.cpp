// The graded edits on one piece of 25 edges graded into 100 sizes (2,500
// edges), with a seam allowance generated in every size (2,500 seam lines)
// and a notch group on its first ten edges: the graded split of one edge at
// a point (every size split, its seam line following, the record rebuilt
// once) and the graded shape carried from size 1 onto every size's copies
// of all 25 edges, each beside one full redraw of the same pattern in the
// same run. docs/performance.md keeps the ratios; the goal is each within
// five redraws.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "bench/notches/followup_pattern.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "editing/graded/graded_edit.h"
#include "geometry/values/value_constructors.h"
#include "notch_records/ref_index.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using followbench::Line;
using followbench::PieceMade;
using followbench::Ref;
using geometry::PointF;

constexpr int kEdges = 25;
constexpr int16_t kSizes = 100;
constexpr PointF kCentre{60, 40};

PieceMade gPiece;

// The piece around a circle of radius 20 about the centre, each size 0.1
// larger than the one before; the seam allowance 0.5 wide in every size.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  seams::SeamWorkReset();
  notches::RefIndexReset();
  display::DrawAttrsCurrent().size = 1;
  // Each size's temporary values go again before the next.
  store::ValueHeapSlot(1, followbench::kSlotPiece);
  PieceMade piece;
  piece.centre = kCentre;
  for (int16_t size = 1; size <= kSizes; ++size) {
    const float r = 20.0f + 0.1f * static_cast<float>(size - 1);
    for (int i = 0; i < kEdges; ++i) {
      const double a1 = 2 * M_PI * i / kEdges, a2 = 2 * M_PI * (i + 1) / kEdges;
      const PointF x1{kCentre.x + r * float(std::cos(a1)), kCentre.y + r * float(std::sin(a1))};
      const PointF x2{kCentre.x + r * float(std::cos(a2)), kCentre.y + r * float(std::sin(a2))};
      const int16_t n = Line(x1, x2, size, size == 1 ? int16_t{0} : piece.edges[size_t(i)]);
      if (size == 1) {
        piece.edges.push_back(n);
        piece.corners.push_back(x1);
      }
    }
  }
  piece.group = followbench::GroupMake(piece, 0, 10);
  seams::SeamAllowanceRecord& rec = seams::SeamWork().record;
  rec.Clear();
  rec.size = 1;
  rec.colour = 3;
  rec.count = kEdges;
  for (int i = 0; i < kEdges; ++i) {
    rec.edge[i] = piece.edges[size_t(i)];
    rec.direction[i] = 1;
    rec.width[i][0] = rec.width[i][1] = 0.5f;
    rec.corner[i] = seams::SeamCornerItem::Fresh();
  }
  seams::SeamWork().turningSense = 0;
  for (int16_t size = 1; size <= kSizes; ++size) {
    seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    store::ValueHeapSlot(2, followbench::kSlotPiece);
  }
  piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  notches::RefIndexRebuild();
  gPiece = piece;
}

struct Scene {
  benchsupport::BenchViewWindow window{"GradedEditBench"};
  Scene() {
    PatternMake();
    display::ViewSizesShow(4, 0, 1, 255);
  }
  ~Scene() { store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem); }
};

void BM_GradedPieceRedraw(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_GradedPieceRedraw)->Unit(benchmark::kMillisecond);

// Edge 15 picked at a quarter of its length and split at its middle point
// in every size; the pattern is made again (untimed) before each split.
void BM_GradedIntersection(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    PatternMake();
    const PointF a = gPiece.corners[15], b = gPiece.corners[16];
    const store::ValueHandle edge = geometry::ElementRefValueMake(
        1, 1, gPiece.edges[15], a.x + 0.25f * (b.x - a.x), a.y + 0.25f * (b.y - a.y));
    const store::ValueHandle at =
        geometry::PointValueMake((a.x + b.x) / 2 + 0.3f, (a.y + b.y) / 2 + 0.3f);
    state.ResumeTiming();
    editing::GradedIntersectionRun(edge, at);
  }
  seams::SeamAllowanceRecord r;
  seams::SeamRecordRead(gPiece.record, r);
  state.counters["entries"] = r.count;
  state.counters["sizes"] = kSizes;
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_GradedIntersection)->Unit(benchmark::kMillisecond)->Iterations(10);

// The shape of all 25 edges in size 1 carried onto every size's copies
// between their own ends (scaled and turned).
void BM_GradedTransform(benchmark::State& state) {
  const Scene scene;
  store::ValueHandle list = store::ValueEmpty();
  for (int i = 0; i < kEdges; ++i) {
    const PointF a = gPiece.corners[size_t(i)];
    list = store::ValueListAppend(
        list, geometry::ElementRefValueMake(1, 1, gPiece.edges[size_t(i)], a.x, a.y));
  }
  store::ValueHeapSlot(1, followbench::kSlotRun);
  for (auto _ : state) {
    store::ValueHeapSlot(2, followbench::kSlotRun);
    editing::GradedTransformRun(editing::kGradedScaleTurn, list);
  }
}
BENCHMARK(BM_GradedTransform)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "graded-edit-bench"));
}
