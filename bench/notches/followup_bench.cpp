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
#include "display/draw_attrs.h"
#include "display/element_draw.h"
#include "display/view.h"
#include "geometry/value_constructors.h"
#include "geometry/value_measure.h"
#include "notches/edit_followup.h"
#include "notches/notch_create.h"
#include "notches/notch_record.h"
#include "notches/ref_index.h"
#include "seams/seam_entry_keys.h"
#include "seams/seam_generate.h"
#include "seams/seam_record.h"
#include "seams/seam_update.h"
#include "store/element_ops.h"
#include "store/undo_journal.h"
#include "store/value_constructors.h"
#include "store/value_heap.h"
#include "store/value_lists.h"
#include "store/work_file.h"

namespace {

using geometry::PointF;

constexpr int kPieces = 20;
constexpr int kEdges = 25;
constexpr int kSizes = 20;
// Value-heap save slots above the mark stack's depths.
constexpr int16_t kSlotPiece = 110;
constexpr int16_t kSlotRun = 111;

struct PieceMade {
  std::vector<int16_t> edges;  // size 1, in chain order
  std::vector<PointF> corners;
  int16_t record = 0;
  int16_t group = 0;
};
std::vector<PieceMade> pieces;

int16_t Line(PointF a, PointF b, int16_t size, int16_t master) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  seams::EntryOwnerWrite(n, -1, -1, master == 0 ? n : master);
  return n;
}
void LineSet(int16_t n, PointF a, PointF b) {
  store::ElementScratchBuffers& sc = store::ElementScratch();
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  int16_t number = n;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
}
store::ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }

// Pieces of 25 sides around circles (counter-clockwise), graded by scaling
// about their centres; a seam allowance of width 0.5 and a notch group each.
void PatternMake() {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  seams::SeamWorkReset();
  notches::RefIndexReset();
  display::DrawAttrsCurrent().size = 1;
  pieces.assign(kPieces, {});
  // Each piece's temporary values go again before the next.
  store::ValueHeapSlot(1, kSlotPiece);
  for (int p = 0; p < kPieces; ++p) {
    store::ValueHeapSlot(2, kSlotPiece);
    const float cx = 24.0f * (p % 5) + 12, cy = 20.0f * (p / 5) + 10;
    PieceMade& piece = pieces[static_cast<size_t>(p)];
    for (int16_t size = 1; size <= kSizes; ++size) {
      const float r = 7.0f + 0.1f * (size - 1);
      for (int i = 0; i < kEdges; ++i) {
        const double a1 = 2 * M_PI * i / kEdges, a2 = 2 * M_PI * (i + 1) / kEdges;
        const PointF x1{cx + r * float(std::cos(a1)), cy + r * float(std::sin(a1))};
        const PointF x2{cx + r * float(std::cos(a2)), cy + r * float(std::sin(a2))};
        const int16_t n = Line(x1, x2, size, size == 1 ? int16_t{0} : piece.edges[size_t(i)]);
        if (size == 1) {
          piece.edges.push_back(n);
          piece.corners.push_back(x1);
        }
      }
    }
    store::ValueHandle chain = store::ValueEmpty();
    for (int i = 0; i < 10; ++i)
      chain =
          store::ValueListAppend(chain, geometry::ElementRefValueMake(1, 0, piece.edges[size_t(i)],
                                                                      piece.corners[size_t(i)].x,
                                                                      piece.corners[size_t(i)].y));
    notches::NotchBlockBuffer() = notches::NotchDefBlock{};
    notches::NotchFormValues v;
    v.floats[1] = v.floats[2] = v.floats[3] = 2;
    v.floats[8] = 0.3f;
    v.floats[9] = 0.5f;
    v.shorts[0] = v.shorts[3] = v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
    piece.group = notches::NotchSeamGroupMake(chain, geometry::PointValueMake(cx, cy), v, 1);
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
    for (int16_t size = 1; size <= kSizes; ++size)
      seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0);
  }
  store::ValueHeapSlot(2, kSlotPiece);
  notches::RefIndexRebuild();
}

// The pattern in an off-screen view, closed with it.
struct Scene {
  benchsupport::BenchViewWindow window{"FollowBench"};
  Scene() { PatternMake(); }
  ~Scene() { store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem); }
};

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
    notches::EditSnapshotTake(2, 0, list);
    const float d = (k / kPieces) % 2 == 0 ? 1.01f : 1.0f;
    const PointF c{24.0f * float((k % kPieces) % 5) + 12, 20.0f * float((k % kPieces) / 5) + 10};
    const PointF a = piece.corners[5], b = piece.corners[6];
    LineSet(edge, PointF{c.x + d * (a.x - c.x), c.y + d * (a.y - c.y)},
            PointF{c.x + d * (b.x - c.x), c.y + d * (b.y - c.y)});
    notches::EditFollowUpRun(3, list);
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
    notches::EditSnapshotTake(2, 0, store::ValueListCombine(Ref(edge)));
    LineSet(edge, a, m);
    state.PauseTiming();
    const int16_t rest = Line(m, b, 1, 0);
    state.ResumeTiming();
    notches::EditFollowUpRun(1, store::ValueListCombine(Ref(edge), Ref(rest)));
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
    notches::EditSnapshotTake(2, 0, both);
    const PointF a = piece.corners[18], b = piece.corners[20];
    geometry::ElementGeometryReplace(0, both,
                                     store::LineValueFromPoints(store::PointValueMake(a.x, a.y),
                                                                store::PointValueMake(b.x, b.y)));
    notches::EditFollowUpRun(2, store::ValueListCombine(Ref(piece.edges[18])));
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
    notches::EditFollowUpRun(4, store::ValueListCombine(Ref(edge)));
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
