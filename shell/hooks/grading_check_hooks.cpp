// What the duplicate-point and sewing check of grading reads from the modules above it.
#include "shell/hooks/grading_check_hooks.h"

#include <algorithm>
#include <vector>

#include "geometry/units.h"
#include "editing/transform/element_transform.h"
#include "files/pattern_load.h"
#include "grading/checks/grading_check.h"
#include "grading/checks/grading_normal.h"
#include "grading/checks/grading_status.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "notches/notch_set.h"
#include "notch_records/ref_index.h"
#include "plot/layout/plot_items.h"
#include "plot/layout/plot_layout.h"
#include "plot/layout/plot_work.h"
#include "seams/seam_check.h"
#include "seams/generate/seam_pair.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_relink.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {

namespace {

// Pieces passes this one number to both its save and its restore of the value heap, so the two
// calls must keep using the same value.
constexpr int16_t kHeapMark = 58;

// Every live element of work file 1 of the kind, in number order.
std::vector<int16_t> ElementsOfKind(int16_t wanted) {
  std::vector<int16_t> out;
  if (!store::WorkFileIsOpen(1)) return out;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  // The n >= 1 test matters only at the top of the range: with a count of 32767 the increment
  // wraps to a negative number, and without the test the loop would never end.
  for (int16_t n = 1; n >= 1 && n <= count; ++n) {
    // The kind is given for records too (kinds past 89 answer 1).
    int16_t kind = 0, size = 0, master = 0;
    // The result is not tested, and the three variables start at 0 on each pass, so a call that
    // fills nothing in cannot leave the previous element's kind to be matched.
    store::ElementKindOf(n, &kind, &size, &master);
    if (kind == wanted) out.push_back(n);
  }
  return out;
}

// Flattens the notch definitions into one entry per block, so a definition with three blocks gives
// three entries with the same definition number and blocks 1, 2 and 3. Definitions that cannot be
// read are left out.
std::vector<grading::CheckNotchBlock> NotchBlocks() {
  std::vector<grading::CheckNotchBlock> out;
  for (int16_t n : ElementsOfKind(store::kKindNotchDef)) {
    notches::NotchRecord r;
    if (!notches::NotchRecordRead(n, r)) continue;
    // The stored count is limited to the size of the block array before it is used as an index; a
    // negative count gives no blocks.
    const int blocks = std::clamp<int>(r.blockCount, 0, notches::kNotchBlocksMax);
    for (int k = 0; k < blocks; ++k) {
      const notches::NotchDefBlock& b = r.blocks[k];
      grading::CheckNotchBlock c;
      c.definition = n;
      c.block = static_cast<int16_t>(k + 1);
      // The three counts are handed on as stored, while the marks below are limited to their
      // slots. A reader should take the length of marks from the vector itself, not from the sum
      // of the counts.
      c.chainCount = b.chainCount;
      c.forwardCount = b.forwardCount;
      c.backwardCount = b.backwardCount;
      c.chain.assign(b.chain, b.chain + b.ChainEntries());
      const int forward = std::clamp<int>(b.forwardCount, 0, notches::kNotchForwardSlots);
      const int backward = std::clamp<int>(b.backwardCount, 0, notches::kNotchBackwardSlots);
      c.marks.assign(b.forward, b.forward + forward);
      // Forward marks come first and backward marks follow: with 2 forward and 3 backward, marks 0
      // to 1 are forward and 2 to 4 backward.
      c.marks.insert(c.marks.end(), b.backward, b.backward + backward);
      out.push_back(std::move(c));
    }
  }
  return out;
}

std::vector<grading::CheckSeamRecord> SeamRecords() {
  std::vector<grading::CheckSeamRecord> out;
  for (int16_t n : ElementsOfKind(store::kKindSeamRecord)) {
    seams::SeamAllowanceRecord r;
    if (!seams::SeamRecordRead(n, r)) continue;
    grading::CheckSeamRecord c;
    c.element = n;
    // Entry i of the result is entry i of the record, and the three corner lines keep their order.
    // NormalRecordStore writes back by these same positions, so both must change together.
    for (int i = 0; i < r.Entries(); ++i)
      c.entries.push_back({r.edge[i],
                           r.seamLine[i],
                           r.direction[i],
                           {r.width[i][0], r.width[i][1]},
                           {r.cornerLine[i], r.cornerLine2[i], r.cornerLine3[i]}});
    out.push_back(std::move(c));
  }
  return out;
}

// The pieces of every size as the plot layout registers them, with a
// margin of one unit, each with its elements when `elements`; the
// registration is released afterwards.
std::vector<std::vector<grading::NormalPiece>> Pieces(bool elements, bool& overflow) {
  // One slot more than the sizes, so the vector is indexed by the size number itself; slot 0 stays
  // empty.
  std::vector<std::vector<grading::NormalPiece>> out(plot::kPlotGroups + 1);
  // The margin value is made after this save and given up by the restore at the end. A return
  // added in between would skip both the restore and the clearing of the plot items.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapMark);
  const store::ValueHandle margin = store::ValueNumberMake(geometry::UnitFactor());
  overflow = false;
  if (plot::PlotItemsRegister(plot::kItemsAll, &margin) == 0) {
    overflow = plot::PlotLayoutOverflow();
    plot::PlotWorkItem record;
    for (int16_t size = 1; size <= plot::kPlotGroups; ++size) {
      // The calls get copies of the loop counters, here and for item and first below, so whatever
      // they write to their arguments cannot disturb the loops.
      int16_t count = 0, group = size;
      plot::PlotWorkFileAccess(plot::kWorkCount, group, count, record);
      for (int16_t i = 1; i <= count; ++i) {
        int16_t item = i;
        if (plot::PlotWorkFileAccess(plot::kWorkRead, group, item, record) != 0) continue;
        grading::NormalPiece piece;
        piece.box = {record.box[0], record.box[1], record.box[2], record.box[3]};
        // With elements false the loop never runs and only the box is kept. Otherwise k counts
        // from 1 within the piece's run, which begins at record.first, and a failed read skips
        // just that element.
        for (int16_t k = 1; elements && k <= record.count; ++k) {
          int16_t value = 0, first = record.first;
          if (plot::PlotWorkPointerAccess(plot::kPointerRead, value, k, first) == 0)
            piece.elements.push_back(value);
        }
        out[static_cast<size_t>(size)].push_back(std::move(piece));
      }
    }
  } else {
    overflow = plot::PlotLayoutOverflow();
  }
  // Runs after a failed registration too, and only once the overflow state has been read.
  plot::PlotItemsRegister(plot::kItemsClear, nullptr);
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapMark);
  return out;
}

// Keeps the indexing by size number but drops the overflow state, so a caller cannot tell from the
// result that the layout overflowed.
std::vector<std::vector<geometry::BoundBox>> PieceBoxes() {
  bool overflow = false;
  std::vector<std::vector<grading::NormalPiece>> pieces = Pieces(false, overflow);
  std::vector<std::vector<geometry::BoundBox>> out(pieces.size());
  for (size_t s = 0; s < pieces.size(); ++s)
    for (const grading::NormalPiece& p : pieces[s]) out[s].push_back(p.box);
  return out;
}

// A normalised record written back: its edges, seam lines, corner lines and
// directions, then stored again so that what no longer exists is dropped.
int16_t NormalRecordStore(const grading::CheckSeamRecord& c) {
  // The record is read afresh and only the fields below are replaced, so widths and whatever else
  // the check entry does not carry survive. A failed read or write returns the element number;
  // otherwise the result is that of the final store.
  seams::SeamAllowanceRecord r;
  if (!seams::SeamRecordRead(c.element, r)) return c.element;
  // The shorter of the two lists decides, so entries are neither added nor removed here.
  const int n = std::min<int>(r.Entries(), static_cast<int>(c.entries.size()));
  for (int i = 0; i < n; ++i) {
    const grading::CheckSeamEntry& e = c.entries[static_cast<size_t>(i)];
    r.edge[i] = e.edge;
    r.seamLine[i] = e.seamLine;
    r.direction[i] = e.direction;
    r.cornerLine[i] = e.generated[0];
    r.cornerLine2[i] = e.generated[1];
    r.cornerLine3[i] = e.generated[2];
  }
  if (!seams::SeamRecordWrite(c.element, r)) return c.element;
  // This call is given the element number and the shared work record, not r, so the write above
  // has to come first.
  return seams::SeamRecordStore(seams::kSeamStoreCheck, c.element, seams::SeamWork().record);
}

store::ValueHandle ListOf(store::ValueHandle item) { return store::ValueListAppend({}, item); }

// The repairs of the status panel done by the editing transform, the seam
// allowances and the notches.
grading::GradingRepairActions RepairActions() {
  grading::GradingRepairActions a;
  a.endMove = [](store::ValueHandle element, store::ValueHandle target) {
    constexpr int16_t kStretchGroup = 5, kStretchItem = 2;
    // The element goes in as a one-item list, the target as a bare value, and the other three
    // arguments stay empty.
    store::ValueHandle values[5] = {ListOf(element), target, {}, {}, {}};
    return editing::ElementsTransformRun(kStretchGroup, kStretchItem, values);
  };
  a.cornerTrim = seams::ElementPairTrimToCorner;
  a.notchRegenerate = [](store::ValueHandle mark) {
    return notches::NotchGroupRegenerate(notches::kRegenFollow, ListOf(mark));
  };
  a.notchSet = [](store::ValueHandle mark) { return notches::NotchSetRun(ListOf(mark)); };
  a.seamRelink = seams::SeamRecordsRelink;
  a.seamUpdate = [](store::ValueHandle element) {
    return seams::SeamAllowanceUpdate(seams::kUpdatePicked, ListOf(element));
  };
  a.seamMarksDraw = [](int16_t record, int16_t element) {
    seams::SeamCheckMarkDraw(seams::kCheckMarksAll, record, element);
  };
  return a;
}

}  // namespace

// Off replaces the same registrations with empty ones, so nothing set here by an earlier call
// remains.
void GradingCheckHooksRegister(bool on) {
  grading::GradingRepairActionsSet(on ? RepairActions() : grading::GradingRepairActions{});
  grading::GradingCheckSources s;
  if (on) {
    s.notchBlocks = NotchBlocks;
    s.seamRecords = SeamRecords;
    s.pieceBoxes = PieceBoxes;
  }
  grading::GradingCheckSourcesSet(std::move(s));
  grading::GradingNormaliseSources normal;
  if (on) {
    // The load is finished before the index is rebuilt, so the index is made from the completed
    // pattern.
    normal.prepare = [] {
      files::PatternLoadFinish();
      notches::RefIndexRebuild();
    };
    normal.pieces = [](bool& overflow) { return Pieces(true, overflow); };
    normal.records = SeamRecords;
    normal.recordStore = NormalRecordStore;
  }
  grading::GradingNormaliseSourcesSet(std::move(normal));
  // Set last, so that when switching on, the sources the normalising reads are in place before a
  // loaded pattern can start it.
  files::PatternLoadedHandlerSet(on ? grading::GradingNormalise : nullptr);
}

}  // namespace shell
