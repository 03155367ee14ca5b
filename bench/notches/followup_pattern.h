// The generated pattern the follow-up benchmarks work on: 20 pieces of 25
// edges graded into 20 sizes (10,000 lines), each piece with a
// seam-allowance record regenerated in every size and a notch group on its
// first ten edges, shown in an off-screen view. Further pieces of other
// sizes can be added with PieceMake.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/bench_view_window.h"
#include "display/draw_attrs.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notches/notch_create.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/files/undo_journal.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace followbench {

using geometry::PointF;

inline constexpr int kPieces = 20;
inline constexpr int kEdges = 25;
inline constexpr int kSizes = 20;
// Value-heap save slots above the mark stack's depths.
inline constexpr int16_t kSlotPiece = 110;
inline constexpr int16_t kSlotRun = 111;
inline constexpr int16_t kSlotSize = 112;

struct PieceMade {
  std::vector<int16_t> edges;  // size 1, in chain order
  std::vector<PointF> corners;
  PointF centre{};
  int16_t record = 0;
  int16_t group = 0;
  int16_t group2 = 0;
};
inline std::vector<PieceMade> pieces;

inline int16_t Line(PointF a, PointF b, int16_t size, int16_t master) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
  int16_t n = 0;
  store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n);
  seams::EntryOwnerWrite(n, -1, -1, master == 0 ? n : master);
  return n;
}
inline void LineSet(int16_t n, PointF a, PointF b) {
  store::ElementScratchBuffers sc;
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  int16_t number = n;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
}
inline store::ValueHandle Ref(int16_t n) { return geometry::ElementRefValueMake(1, 0, n, 0, 0); }

// A notch group on `count` edges of the piece from edge `first`.
inline int16_t GroupMake(const PieceMade& piece, int first, int count) {
  store::ValueHandle chain = store::ValueEmpty();
  for (int i = first; i < first + count; ++i)
    chain =
        store::ValueListAppend(chain, geometry::ElementRefValueMake(1, 0, piece.edges[size_t(i)],
                                                                    piece.corners[size_t(i)].x,
                                                                    piece.corners[size_t(i)].y));
  notches::NotchFormValues v;
  v.floats[1] = v.floats[2] = v.floats[3] = 2;
  v.floats[8] = 0.3f;
  v.floats[9] = 0.5f;
  v.shorts[0] = v.shorts[3] = v.shorts[4] = v.shorts[5] = v.shorts[6] = 1;
  return notches::NotchSeamGroupMake(chain,
                                     geometry::PointValueMake(piece.centre.x, piece.centre.y), v);
}

// A piece of `edges` sides around a circle of radius 7 about the centre
// (counter-clockwise), graded by scaling about it; a seam allowance of
// width 0.5 and a notch group on its first `groupEdges` edges (and, with
// `groups` 2, another on as many edges from the middle).
inline PieceMade PieceMake(PointF centre, int edges, int groups, int groupEdges = 10) {
  PieceMade piece;
  piece.centre = centre;
  for (int16_t size = 1; size <= kSizes; ++size) {
    const float r = 7.0f + 0.1f * (size - 1);
    for (int i = 0; i < edges; ++i) {
      const double a1 = 2 * M_PI * i / edges, a2 = 2 * M_PI * (i + 1) / edges;
      const PointF x1{centre.x + r * float(std::cos(a1)), centre.y + r * float(std::sin(a1))};
      const PointF x2{centre.x + r * float(std::cos(a2)), centre.y + r * float(std::sin(a2))};
      const int16_t n = Line(x1, x2, size, size == 1 ? int16_t{0} : piece.edges[size_t(i)]);
      if (size == 1) {
        piece.edges.push_back(n);
        piece.corners.push_back(x1);
      }
    }
  }
  piece.group = GroupMake(piece, 0, groupEdges);
  if (groups >= 2) piece.group2 = GroupMake(piece, edges / 2, groupEdges);
  seams::SeamAllowanceRecord& rec = seams::SeamWork().record;
  rec.Clear();
  rec.size = 1;
  rec.colour = 3;
  rec.count = static_cast<int16_t>(edges);
  for (int i = 0; i < edges; ++i) {
    rec.edge[i] = piece.edges[size_t(i)];
    rec.direction[i] = 1;
    rec.width[i][0] = rec.width[i][1] = 0.5f;
    rec.corner[i] = seams::SeamCornerItem::Fresh();
  }
  seams::SeamWork().turningSense = 0;
  // Each size's temporary values go again before the next, as the command
  // gives them back: kept, they fill the value heap part way through the
  // sizes of a larger piece, and the later sizes get no seam lines.
  store::ValueHeapSlot(1, kSlotSize);
  for (int16_t size = 1; size <= kSizes; ++size) {
    seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    store::ValueHeapSlot(2, kSlotSize);
  }
  piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  return piece;
}

inline void PatternMake(int pieceCount = kPieces) {
  store::WorkFilesReset();
  store::DrawingStateInit(1);
  store::UndoControl(store::kUndoLevelsSet, -1);
  store::ValueHeapControl(store::kHeapCreate);
  seams::SeamWorkReset();
  notches::RefIndexReset();
  display::DrawAttrsCurrent().size = 1;
  pieces.assign(static_cast<size_t>(pieceCount), {});
  // Each piece's temporary values go again before the next.
  store::ValueHeapSlot(1, kSlotPiece);
  for (int p = 0; p < pieceCount; ++p) {
    store::ValueHeapSlot(2, kSlotPiece);
    pieces[size_t(p)] = PieceMake(PointF{24.0f * (p % 5) + 12, 20.0f * (p / 5) + 10}, kEdges, 1);
  }
  store::ValueHeapSlot(2, kSlotPiece);
  notches::RefIndexRebuild();
}

// The pattern (of pieceCount pieces) in an off-screen view, closed with it.
struct Scene {
  benchsupport::BenchViewWindow window{"FollowBench"};
  explicit Scene(int pieceCount = kPieces) { PatternMake(pieceCount); }
  ~Scene() { store::WorkFileOpenClose(1, store::kWorkFileClose, " ", store::kSystemWorkStem); }
};

}  // namespace followbench
