// The edit follow-ups on a generated pattern of 20 pieces of 25 edges graded
// into 20 sizes (10,000 lines), each piece with a seam-allowance record of
// 25 entries regenerated in every size and a notch group on its first ten
// edges: the reference index rebuilt, and the follow-ups of reshaping,
// splitting, merging and deleting one edge, beside one full redraw of the
// same pattern in the same run. docs/performance.md keeps the ratios; the
// goal is each follow-up within three redraws, the rebuild within one.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "bench/bench_view_window.h"
#include "bench/notches/followup_pattern.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/followups/edit_followup.h"
#include "notches/notch_create.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace {

using geometry::PointF;

using namespace followbench;

void BM_FullRedraw(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_RefIndexRebuild(benchmark::State& state) {
  const Scene scene;
  for (auto _ : state) notches::RefIndexRebuild();
  state.counters["rows"] = static_cast<double>(notches::RefIndex().rows.size());
  int records = 0;
  int groups = 0;
  for (const PieceMade& p : pieces) {
    records += p.record > 0 ? 1 : 0;
    groups += p.group > 0 ? 1 : 0;
  }
  state.counters["records"] = records;
  state.counters["groups"] = groups;
}
BENCHMARK(BM_RefIndexRebuild)->Unit(benchmark::kMillisecond);

// Edge 5 of a piece (in its notch chain) moved outward by 0.1 and the
// follow-up of mode 3; the next iteration moves it back.
void BM_FollowReshape(benchmark::State& state) {
  const Scene scene;
  store::ValueHeapSlot(1, kSlotRun);
  int k = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const PieceMade& piece = pieces[size_t(k % kPieces)];
    const int16_t edge = piece.edges[5];
    const store::ValueHandle list = store::ValueListCombine(Ref(edge));
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, 2, 0, list);
    const float d = (k / kPieces) % 2 == 0 ? 1.01f : 1.0f;
    const PointF c{24.0f * float((k % kPieces) % 5) + 12, 20.0f * float((k % kPieces) / 5) + 10};
    const PointF a = piece.corners[5], b = piece.corners[6];
    LineSet(edge, PointF{c.x + d * (a.x - c.x), c.y + d * (a.y - c.y)},
            PointF{c.x + d * (b.x - c.x), c.y + d * (b.y - c.y)});
    notches::EditFollowUpRun(snapshot, 3, list);
    ++k;
  }
}
BENCHMARK(BM_FollowReshape)->Unit(benchmark::kMillisecond)->Iterations(20);

// Edge 15 of a piece split at its middle and the follow-up of mode 1 (the
// record gains an entry and is regenerated in every size); each iteration
// on another piece.
void BM_FollowSplit(benchmark::State& state) {
  const Scene scene;
  store::ValueHeapSlot(1, kSlotRun);
  int k = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const PieceMade& piece = pieces[size_t(k++ % kPieces)];
    const int16_t edge = piece.edges[15];
    const PointF a = piece.corners[15], b = piece.corners[16];
    const PointF m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, 2, 0, store::ValueListCombine(Ref(edge)));
    LineSet(edge, a, m);
    state.PauseTiming();
    const int16_t rest = Line(m, b, 1, 0);
    state.ResumeTiming();
    notches::EditFollowUpRun(snapshot, 1, store::ValueListCombine(Ref(edge), Ref(rest)));
  }
  seams::SeamAllowanceRecord r;
  seams::SeamRecordRead(pieces[0].record, r);
  state.counters["entries"] = r.count;
}
BENCHMARK(BM_FollowSplit)->Unit(benchmark::kMillisecond)->Iterations(20);

// Edges 18 and 19 of a piece merged into one line under edge 18's number
// and the follow-up of mode 2; each iteration on another piece.
void BM_FollowMerge(benchmark::State& state) {
  const Scene scene;
  store::ValueHeapSlot(1, kSlotRun);
  int k = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const PieceMade& piece = pieces[size_t(k++ % kPieces)];
    const store::ValueHandle both =
        store::ValueListCombine(Ref(piece.edges[18]), Ref(piece.edges[19]));
    notches::EditSnapshot snapshot;
    notches::EditSnapshotTake(snapshot, 2, 0, both);
    const PointF a = piece.corners[18], b = piece.corners[20];
    geometry::ElementGeometryReplace(
        0, both,
        geometry::LineValueFromPoints(geometry::PointValueMake(a.x, a.y),
                                      geometry::PointValueMake(b.x, b.y)));
    notches::EditFollowUpRun(snapshot, 2, store::ValueListCombine(Ref(piece.edges[18])));
  }
}
BENCHMARK(BM_FollowMerge)->Unit(benchmark::kMillisecond)->Iterations(20);

// Edge 22 of a piece about to be deleted: the follow-up of mode 4 (the
// deletion itself is not timed); each iteration on another piece.
void BM_FollowDelete(benchmark::State& state) {
  const Scene scene;
  store::ValueHeapSlot(1, kSlotRun);
  int k = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const int16_t edge = pieces[size_t(k++ % kPieces)].edges[22];
    notches::EditSnapshot none;  // a delete follows the listed elements, not a snapshot
    notches::EditFollowUpRun(none, 4, store::ValueListCombine(Ref(edge)));
    state.PauseTiming();
    store::ElementDelete(1, edge);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FollowDelete)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "followup-bench"));
}
