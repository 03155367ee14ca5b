// A design cut across a piece of 40 edges graded into 20 sizes that carries
// a 40-entry seam-allowance record and two notch groups: the cut core with
// the seam check, the rejoin of the cut line in every size, the record
// split and the regeneration of both records, beside one full redraw of the
// whole pattern in the same run. The pattern is 12 of the follow-up
// benchmarks' pieces with the six pieces to cut below them: with all 20 the
// work file reaches its element limit and the later seam lines are not
// stored, so the bench refuses to run unless every piece to cut has its seam
// lines in every size, and reports the sizes the cut's two records end
// with. The goal is one cut within three redraws; docs/performance.md keeps
// the figures.
#include <benchmark/benchmark.h>

#include <set>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "bench/notches/followup_pattern.h"
#include "display/draw/element_draw.h"
#include "display/views/view.h"
#include "drafting/cuts/design_cut.h"
#include "notch_records/cut_notes.h"
#include "notches/followups/design_cut_refs.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"

namespace {

using namespace followbench;

constexpr int kCutEdges = 40;
constexpr int kCutPieces = 6;
// Pieces of the follow-up pattern above the pieces to cut: what the work
// file's element limit leaves room for, with every seam line stored.
constexpr int kBasePieces = 12;
// The cut line's distance right of the centre: it crosses edge 8 (72 to
// 81 degrees) in every size (radius 7 to 8.9).
constexpr float kCutX = 1.7f;

struct CutPiece {
  PieceMade piece;
  // What a box round the piece picks in size 1, as the typed command
  // gets it: the edges, their seam lines and the notch marks.
  std::vector<int16_t> picked;
  int16_t cut = 0;  // the cut line in size 1, with graded copies
};
std::vector<CutPiece> cutPieces;

// The elements of size 1 numbered from `first` on that a view shows (no
// records).
std::vector<int16_t> ShownInSizeOne(int16_t first) {
  std::vector<int16_t> out;
  store::ElementScratchBuffers sc;
  for (int16_t n = first; n <= store::WorkFileSlot(1).elementCount; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind >= 1 && kind < 90 && sc.attrs[0] == 1) out.push_back(n);
  }
  return out;
}

// The pattern and, below it, pieces of 40 edges to be cut one per
// iteration, each with a cut line across it that has a copy in every
// size: it crosses the ninth edge of the first notch group's chain (nine edges, so
// that the divided edge keeps the chain within ten) and an edge of no
// group on the far side.
struct CutScene {
  Scene scene{kBasePieces};
  CutScene() {
    cutPieces.clear();
    // Each piece's temporary values go again before the next, as the
    // pattern's own pieces do: a full value heap makes every value after
    // it empty, and the cut would get no piece to cut.
    for (int p = 0; p < kCutPieces; ++p) {
      store::ValueHeapSlot(2, kSlotPiece);
      CutPiece c;
      const PointF centre{24.0f * float(p) + 12, -20};
      const int16_t first = static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 1);
      c.piece = PieceMake(centre, kCutEdges, 2, 9);
      c.picked = ShownInSizeOne(first);
      // Every graded copy names the size-1 line as its master.
      for (int16_t size = 1; size <= kSizes; ++size) {
        const int16_t n = Line(PointF{centre.x + kCutX, centre.y - 12},
                               PointF{centre.x + kCutX, centre.y + 12}, size, c.cut);
        if (size == 1) c.cut = n;
      }
      cutPieces.push_back(c);
    }
    store::ValueHeapSlot(2, kSlotPiece);
    notches::RefIndexRebuild();
  }
};

// The sizes in which a record has live seam lines (its own or their
// graded copies, which name a line of the record as master).
int SizesWithSeamLines(int16_t record) {
  std::set<int16_t> lines, sizes;
  std::vector<std::pair<int16_t, seams::EntryKeys>> generated;
  seams::EntryKeysEach([&](int16_t n, const seams::EntryKeys& k) {
    if (k.kind < 1 || k.kind > 8 || k.ownerCode != seams::kOwnerCodeSeam) return;
    if (k.owner == record) lines.insert(n);
    generated.emplace_back(n, k);
  });
  for (const auto& [n, k] : generated)
    if (lines.count(n) != 0 || lines.count(k.master) != 0) sizes.insert(k.size);
  return static_cast<int>(sizes.size());
}

// Whether every piece to cut has its seam lines in every size: false when
// the work file ran full while the scene was made.
bool SceneComplete() {
  for (const CutPiece& c : cutPieces)
    if (SizesWithSeamLines(c.piece.record) != kSizes) return false;
  return true;
}

store::ValueHandle Refs(const std::vector<int16_t>& numbers) {
  store::ValueHandle out = store::ValueEmpty();
  for (int16_t n : numbers) out = store::ValueListAppend(out, Ref(n));
  return out;
}

void BM_FullRedraw(benchmark::State& state) {
  const CutScene scene;
  if (!SceneComplete()) state.SkipWithError("the pattern lost seam lines to the element limit");
  for (auto _ : state) display::ViewDrawElements(display::kDrawEverything, 1, 0, -1);
  state.counters["elements"] = store::WorkFileSlot(1).elementCount;
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

// The right half of a fresh piece moved 1 to the right; each iteration on
// another piece.
void BM_CutWithSeamAllowance(benchmark::State& state) {
  const CutScene scene;
  if (!SceneComplete()) state.SkipWithError("the pattern lost seam lines to the element limit");
  store::ValueHeapSlot(1, kSlotRun);
  size_t k = 0;
  int16_t made = 0, old = 0, status = 0;
  double moved = 0;
  for (auto _ : state) {
    store::ValueHeapSlot(2, kSlotRun);
    const CutPiece& c = cutPieces[k++ % cutPieces.size()];
    seams::SeamWork().currentSeamWidth = 0.5f;
    store::ValueHandle staying, moving;
    PointF reference{c.piece.centre.x + kCutX, c.piece.centre.y - 12};
    drafting::CutLink link;
    status = drafting::DesignCutApply(PointF{0, 0}, PointF{1, 0}, 0.0f, Refs(c.picked),
                                      Refs({c.cut}), PointF{c.piece.centre.x + 4, c.piece.centre.y},
                                      reference, drafting::kCutMovingOnly, staying, moving, link);
    made = link.seamRecords.newRecord;
    old = link.seamRecords.oldRecord;
    moved = store::ValueCount(moving);
  }
  // What the last cut left: the record split in two, each regenerated in
  // every size.
  seams::SeamAllowanceRecord r, o;
  seams::SeamRecordRead(made, r);
  seams::SeamRecordRead(old, o);
  state.counters["new_record_entries"] = r.count;
  state.counters["old_record_entries"] = o.count;
  state.counters["new_record_sizes"] = made > 0 ? SizesWithSeamLines(made) : 0;
  state.counters["old_record_sizes"] = old > 0 ? SizesWithSeamLines(old) : 0;
  state.counters["status"] = status;
  state.counters["moved"] = moved;
}
BENCHMARK(BM_CutWithSeamAllowance)->Unit(benchmark::kMillisecond)->Iterations(kCutPieces);

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::ProgramDataBenchmarksRun(
      argc, argv, benchsupport::ProgramDataFolderEnter(argv[0], "design-cut-seam-bench"));
}
