// Notch groups from marks already lying on their seams.
#include "notches/notch_quick.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "notches/notch_command.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_entry.h"
#include "notches/notch_group_parts.h"
#include "notches/notch_input.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "notches/notch_symbols.h"
#include "notch_records/ref_index.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

constexpr const char* kSeamsForm = "sys$ajgn ";
// At most five marks a block: the spacings of a block are five values.
constexpr int kBlockMarksMax = 5;

// Any count other than 4 or 2 gets the name used for one seam. The extension is left off because
// NotchQuickDefaultsRead adds it when it builds the path.
const char* QuickFile(int16_t blockCount) {
  return blockCount == 4 ? "ctaij3st" : blockCount == 2 ? "ctaijnst" : "ctaij1st";
}

// Zero stands for "no element": a value that refers to none, or to one in a file other than 1,
// gives 0, and callers must test for it.
int16_t ElementOf(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

// A graded copy gives its master's number. An element with no readable entry, or with master 0,
// stands for itself, so the result can be used as a key for finding duplicates.
int16_t MasterOf(int16_t n) {
  NotchEntry k;
  if (!NotchEntryRead(n, k) || k.master == 0) return n;
  return k.master;
}

// A mark across the middle of the segment p0-p1.
NotchMarkBody MarkAcross(PointF p0, PointF p1, const float strokes[2], const int16_t quick[7]) {
  // The mark lies along the segment, with its seam point at the middle. For (0,0)-(10,0) and
  // strokes {1, 0.3}, endA is (4.7,0), seam (5,0) and endB (6,0). Points closer than 1e-9 get a
  // zero direction, so nothing is divided by zero and all three points fall on p0.
  const double d = std::hypot(double(p1.x) - p0.x, double(p1.y) - p0.y);
  const double ux = d > 1e-9 ? (double(p1.x) - p0.x) / d : 0;
  const double uy = d > 1e-9 ? (double(p1.y) - p0.y) / d : 0;
  auto at = [&](double t) {
    return PointF{static_cast<float>(p0.x + ux * t), static_cast<float>(p0.y + uy * t)};
  };
  NotchMarkBody b;
  b.endA = at(d / 2 - strokes[1]);
  b.seam = at(d / 2);
  b.endB = at(d / 2 + strokes[0]);
  b.headShape = quick[0];
  b.headSize = quick[1];
  b.markCode = quick[3];
  return b;
}

// The first two points and the attributes of a line or notch mark, read
// through the caller's buffer.
bool TwoPoints(int16_t n, PointF& p0, PointF& p1, int16_t* attrs, int16_t& kind,
               store::ElementScratchBuffers& sc) {
  // Set before the test, so a caller sees kind -1 when n is below 1 and the store is not asked.
  // The points and attributes are copied out of sc, because the next read through the same buffers
  // overwrites them.
  kind = -1;
  if (n < 1 || store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
    return false;
  if (kind != store::kKindLine && kind != kNotchMarkKind) return false;
  p0 = {sc.rec[0], sc.rec[1]};
  p1 = {sc.rec[2], sc.rec[3]};
  std::copy(sc.attrs, sc.attrs + store::kAttrCount, attrs);
  return true;
}

// The (old record, mark) pairs of picked marks that belonged to a group.
struct Taken {
  int16_t record;
  int16_t mark;
};

// Colours the master first, then its copies from the index. The update takes a pointer to the
// number, hence the local n. Copies without a readable entry or with a kind above 99 are passed
// over.
void Recolour(int16_t mark, int16_t colour, const NotchCopyIndex& copies) {
  int16_t n = mark;
  store::ElementUpdate(store::kUpdateColour, 1, 0, &n, colour, nullptr, nullptr);
  for (int16_t copy : NotchCopiesOf(mark, 0, &copies)) {
    NotchEntry k;
    if (copy == mark || !NotchEntryRead(copy, k) || k.kind > 99) continue;
    n = copy;
    store::ElementUpdate(store::kUpdateColour, 1, 0, &n, colour, nullptr, nullptr);
  }
}

// The marks of one pick list, as the block's list: masters, each noted
// when it leaves another group.
void MarksTake(ValueHandle picks, std::vector<int16_t>& marks, std::vector<Taken>& taken,
               const NotchCopyIndex& copies) {
  for (ValueHandle item : store::ValueListHandles(picks)) {
    // Picks are reduced to masters before the duplicate test, so two graded copies of one mark
    // count once in this list. The order of the picks is kept and becomes the block's mark order.
    const int16_t mark = MasterOf(ElementOf(item));
    NotchEntry k;
    if (mark == 0 || !NotchEntryRead(mark, k) || k.kind != kNotchMarkKind) continue;
    if (std::find(marks.begin(), marks.end(), mark) != marks.end()) continue;
    if (k.ownerCode == kOwnerCodeNotch && k.owner != 0) taken.push_back({k.owner, mark});
    marks.push_back(mark);
    Recolour(mark, store::DrawAttrsCurrent().colour, copies);
    // The current drawing size follows the last mark taken, and NotchDefStore gives that size to
    // the new record. NotchFromMarksRun puts the user's own size back when it returns.
    if (k.size >= 1) store::DrawSizeSet(k.size);
  }
}

// A record of 0 means none was stored. Giving the picked marks their old owner back is enough to
// restore them, since their old records are not changed until NotchMarkDetach runs at the end of a
// successful creation.
void Undo(int16_t record, const std::vector<int16_t>& made, const std::vector<Taken>& taken) {
  if (record != 0) {
    RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
    store::ElementDelete(1, record);
  }
  for (int16_t m : made) store::ElementDelete(1, m);
  // The picked marks go back to the groups they came from (their masters
  // stay, so no copy index learns anything).
  for (const Taken& t : taken) NotchEntryLinksWrite(t.mark, kOwnerCodeNotch, t.record, -1, nullptr);
}

}  // namespace

NotchQuickDefaults NotchQuickDefaultsRead(int16_t blockCount) {
  NotchQuickDefaults d;
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(QuickFile(blockCount), ".par", path);
  NotchQuickDefaults read;
  // The counts 2 and 7 must match the arrays of NotchQuickDefaults. If the read fails, the
  // built-in values in d are written out and returned, whether or not the write succeeds.
  if (store::ParFileReadWrite(store::kParRead, path, read.floats, 2, nullptr, 0, 0, read.shorts,
                              7) != 0) {
    store::ParFileReadWrite(store::kParWrite, path, d.floats, 2, nullptr, 0, 0, d.shorts, 7);
    return d;
  }
  // A damaged file gives no stroke that is no number.
  for (int i = 0; i < 2; ++i)
    if (std::isfinite(read.floats[i])) d.floats[i] = read.floats[i];
  for (int i = 0; i < 7; ++i) d.shorts[i] = read.shorts[i];
  return d;
}

ValueHandle NotchMarksFromLines(ValueHandle items, std::vector<int16_t>& sources,
                                std::vector<int16_t>& made, const float strokes[2],
                                const int16_t quick[7]) {
  ValueHandle out = store::ValueEmpty();
  store::ElementScratchBuffers sc;
  for (ValueHandle item : store::ValueListHandles(items)) {
    const int16_t source = MasterOf(ElementOf(item));
    // The caller passes the same sources for every list, so a line picked twice, even for another
    // block or for the other direction, becomes a mark just once, in the list handled first.
    if (std::find(sources.begin(), sources.end(), source) != sources.end()) continue;
    PointF p0, p1;
    int16_t attrs[store::kAttrCount], kind = 0;
    if (!TwoPoints(source, p0, p1, attrs, kind, sc)) continue;
    const int16_t mark = NotchMarkStoreWith(MarkAcross(p0, p1, strokes, quick), attrs);
    if (mark == 0) continue;
    // The new mark is its own master and has no owner yet. NotchDefStore writes the owner once the
    // record exists.
    NotchEntryLinksWrite(mark, 0, 0, mark, nullptr);
    sources.push_back(source);
    made.push_back(mark);
    out = store::ValueListAppend(out, geometry::ElementRefValueMake(1, 0, mark, 0.0f, 0.0f));
    // Each copy is measured from its own two points and keeps its own attributes, but its mark is
    // linked to the new master mark. Copy marks go into made, so that Undo deletes them too, but
    // not into the returned list.
    for (int16_t copy : NotchCopiesOf(source, 0)) {
      NotchEntry k;
      if (copy == source || !NotchEntryRead(copy, k) || k.kind > 90) continue;
      if (!TwoPoints(copy, p0, p1, attrs, kind, sc)) continue;
      const int16_t c = NotchMarkStoreWith(MarkAcross(p0, p1, strokes, quick), attrs);
      if (c == 0) continue;
      NotchEntryLinksWrite(c, 0, 0, mark, nullptr);
      made.push_back(c);
    }
  }
  return out;
}

// Works in an order that lets a failure be taken back: check the input, make marks, fill the
// blocks, store the record, regenerate. Deleting the source lines and detaching marks from their
// old groups come last, because Undo has no means of reversing them.
int16_t NotchQuickCreate(int16_t mode, int16_t blockCount, const ValueHandle* chains,
                         const ValueHandle* starts, const ValueHandle* forward,
                         const ValueHandle* backward) {
  if (blockCount != 1 && blockCount != 2 && blockCount != 4) return 1;
  for (int q = 0; q < blockCount; ++q) {
    // A block holds ten seam elements at most.
    if (store::ValueCount(chains[q]) > kNotchChainMax) {
      NotchWarningShow("aijchk16");
      return 1;
    }
    if (store::ValueIsEmpty(chains[q])) return 1;
  }
  // Read after all chains have passed the checks, so a refused call does not write a defaults
  // file.
  const NotchQuickDefaults quick = NotchQuickDefaultsRead(blockCount);
  std::vector<int16_t> sources, made;
  std::vector<Taken> taken;
  NotchDefBlock blocks[kNotchBlocksMax];
  ValueHandle lists[kNotchBlocksMax][2];
  for (int q = 0; q < blockCount; ++q) {
    lists[q][0] = forward[q];
    lists[q][1] = backward[q];
    if (mode == 1)
      for (ValueHandle& l : lists[q])
        l = NotchMarksFromLines(l, sources, made, quick.floats, quick.shorts);
  }
  // Picked marks that were themselves turned into new marks leave their
  // groups once the new group stands.
  for (int16_t s : sources) {
    NotchEntry k;
    if (NotchEntryRead(s, k) && k.kind == kNotchMarkKind && k.ownerCode == kOwnerCodeNotch &&
        k.owner != 0)
      taken.push_back({k.owner, s});
  }
  // Kept apart from taken because Undo restores just these. Storing the record gives them a new
  // owner, while the links of the sources stay as they were.
  std::vector<Taken> takenAsMarks;
  int16_t representative = 0;
  // Constructed after mode 1 has made its marks, since NotchMarksFromLines writes their links
  // without passing an index.
  NotchCopyIndex copies;
  for (int q = 0; q < blockCount; ++q) {
    NotchDefBlock& b = blocks[q];
    b = NotchDefBlock{};
    b.blockCount = blockCount;
    b.blockNumber = static_cast<int16_t>(q + 1);
    b.followMode = quick.shorts[2];
    b.markCode = quick.shorts[3];
    b.seamOption = quick.shorts[6];
    // The chain runs from its first pick (the start point); the direction
    // flags keep that.
    (void)starts;
    const std::vector<ValueHandle> items = store::ValueListHandles(chains[q]);
    b.chainCount = static_cast<int16_t>(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const int16_t element = MasterOf(ElementOf(items[i]));
      ValueHandle sv, ev;
      PointF s{}, e{}, pick{};
      geometry::ValueEndPoints(items[i], sv, ev, s, e);
      geometry::ValuePointGet(geometry::ValuePickPoint(items[i]), pick);
      b.chain[i] = element;
      // The end nearer the pick is where the run enters the element. With ends (0,0) and (10,0), a
      // pick at (3,0) gives 1 and one at (8,0) gives -1; a tie gives 1.
      b.direction[i] =
          std::hypot(pick.x - s.x, pick.y - s.y) <= std::hypot(pick.x - e.x, pick.y - e.y)
              ? int16_t{1}
              : int16_t{-1};
    }
    std::vector<int16_t> fw, bw;
    MarksTake(lists[q][0], fw, takenAsMarks, copies);
    MarksTake(lists[q][1], bw, takenAsMarks, copies);
    // Forward marks have first claim on the five places: four forward and three backward marks
    // leave one backward, and six forward leave five and none backward.
    if (fw.size() > kBlockMarksMax) fw.resize(kBlockMarksMax);
    if (fw.size() + bw.size() > kBlockMarksMax) bw.resize(kBlockMarksMax - fw.size());
    if (fw.empty() && bw.empty()) {
      // No record has been stored yet, so the picked marks still name their old owners and the
      // list of marks to give back can be empty.
      Undo(0, made, {});
      return 1;
    }
    b.forwardCount = static_cast<int16_t>(fw.size());
    b.backwardCount = static_cast<int16_t>(bw.size());
    std::copy(fw.begin(), fw.end(), b.forward);
    std::copy(bw.begin(), bw.end(), b.backward);
    float spacings[5] = {};
    // The block's chain, counts and marks must be filled in first, as the measuring works from
    // them. Forward spacings are read from the front of the five and backward ones from the end:
    // two forward and one backward mark use entries 0, 1 and 4. The limit of five marks keeps the
    // two ends from overlapping.
    NotchMeasuredSpacings(b, NotchBlockChain(b), spacings);
    for (size_t i = 0; i < fw.size(); ++i) b.forwardSpacing[i] = spacings[i];
    for (size_t i = 0; i < bw.size(); ++i) b.backwardSpacing[i] = spacings[4 - i];
    if (representative == 0) representative = !fw.empty() ? fw[0] : bw[0];
  }
  for (const Taken& t : takenAsMarks) taken.push_back(t);
  const int16_t record = NotchDefStore(kNotchStoreCreate, blockCount, 0, blocks, &copies);
  if (record == 0) {
    Undo(0, made, takenAsMarks);
    return 1;
  }
  if (NotchGroupRegenerate(kRegenQuick,
                           geometry::ElementRefValueMake(1, 0, representative, 0.0f, 0.0f),
                           &copies) != 0) {
    Undo(record, made, takenAsMarks);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    return 1;
  }
  for (int16_t s : sources) {
    // Copies are looked up and deleted while their source still stands, the same order as in
    // NotchGroupDelete.
    for (int16_t copy : NotchCopiesOf(s, 0, &copies))
      if (copy != s) store::ElementDelete(1, copy);
    store::ElementDelete(1, s);
  }
  // Takes each mark out of its old record. A record left without marks is deleted, and otherwise
  // it is stored again with the mark's slot cleared.
  for (const Taken& t : taken) NotchMarkDetach(t.record, t.mark, &copies);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
  return 0;
}

int16_t NotchFromMarksRun(int16_t mode) {
  const int16_t remembered = store::DrawAttrsCurrent().size;
  int16_t status = 1;
  bool made = false;
  for (;;) {
    int16_t choice = -1;
    const int16_t answer =
        display::PanelDialogRun(kSeamsForm, 0, 1, nullptr, 0, nullptr, 0, &choice, {0, 0, 1});
    if (answer <= 0) {
      store::DrawSizeSet(remembered);
      return made ? int16_t{0} : int16_t{1};
    }
    // The answer doubles as the number of seams, so any other positive value brings the form up
    // again.
    if (answer != 1 && answer != 2 && answer != 4) continue;
    static const char* const kOne[] = {"azmain0"};
    static const char* const kTwo[] = {"azmain5", "azmain6"};
    static const char* const kFour[] = {"azmain1", "azmain2", "azmain3", "azmain4"};
    const char* const* prompts = answer == 1 ? kOne : answer == 2 ? kTwo : kFour;
    for (;;) {
      store::UndoControl(4, 0);
      ValueHandle chains[4], starts[4], fw[4], bw[4];
      for (int q = 0; q < 4; ++q) chains[q] = starts[q] = fw[q] = bw[q] = store::ValueEmpty();
      bool ended = false;
      for (int q = 0; q < answer && !ended; ++q) {
        chains[q] = NotchPickAsk(prompts[q], -500);
        if (store::ValueIsEmpty(chains[q])) {
          ended = true;
          break;
        }
        fw[q] = NotchPickAsk("aijset1", -500);
        bw[q] = NotchPickAsk("aijset2", -500);
        // A seam with neither forward nor backward marks ends the series just as an empty chain
        // does. Seams already picked in it are dropped: with four seams and an empty third, no
        // group is made.
        if (store::ValueIsEmpty(fw[q]) && store::ValueIsEmpty(bw[q])) ended = true;
        starts[q] = geometry::ValuePickPoint(store::ValueListItems(chains[q], 1, 1));
      }
      if (ended) break;
      status = NotchQuickCreate(mode, answer, chains, starts, fw, bw);
      // A failed creation ends the whole command with its status, though groups made in earlier
      // rounds remain. After a success the same prompts start again, and closing the form later
      // returns 0.
      if (status != 0) {
        store::DrawSizeSet(remembered);
        return status;
      }
      made = true;
    }
  }
}

}  // namespace notches
