// The seam allowance and notch groups after a design cut.
#include "notches/followups/design_cut_split.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/store_listener.h"
#include "messages/message_text.h"
#include "notch_records/cut_notes.h"
#include "notches/followups/design_cut_refs.h"
#include "notches/followups/follow_common.h"
#include "notches/followups/follow_log.h"
#include "notches/notch_record.h"
#include "notches/notch_regenerate.h"
#include "notches/followups/seam_rebuild.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace notches {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using seams::SeamWork;

namespace {

// A fresh copy of an element (same kind, attributes and body); 0 when the
// store refused it.
int16_t ElementCopy(int16_t element, int16_t colour = -1) {
  // Numbers of 0 or below stand for no element, so a caller can pass an empty record cell and
  // simply get 0 back.
  if (element <= 0) return 0;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  if (store::ElementGet(1, element, &kind, attrs, extent, rec.data(), aux.data()) != 0 || kind <= 0)
    return 0;
  // The default of -1 keeps the attributes as read; a colour of 0 or more overrides them, which
  // the path placeholders rely on.
  if (colour >= 0) {
    attrs[1] = colour;
    attrs[3] = 1;
  }
  int16_t n = 0;
  if (store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &n) != 0) return 0;
  return n;
}

// Record R stored again as a new element of its kind: the second record.
int16_t RecordDuplicate(int16_t record) { return ElementCopy(record); }

// A type-4 mark element made to refer to another element.
void MarkElementSet(int16_t mark, int16_t element) {
  // The mark's block is read, changed in one field and written back, so its other values carry
  // over; an element of another kind is left untouched.
  store::ElementScratchBuffers sc;
  int16_t kind = 0;
  if (store::ElementGet(1, mark, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind != seams::kSeamMarkKind)
    return;
  seams::SeamMarkBlock m;
  seams::SeamMarkBlockFromFloats(sc.rec, m);
  m.element = element;
  seams::SeamMarkBlockToFloats(m, sc.rec);
  int16_t n = mark;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux);
}

// The middle of an element.
PointF Mid(int16_t element) { return FollowMid(SeamRef(element)); }

// Whether, for the path lists, the record's entry `from` lies farther from
// the first path element than from the second (the path runs against the
// record's chain there).
int16_t ReverseFlag(int n, int16_t seamLine, int16_t first, int16_t second) {
  // A path of one element has no running direction to compare, so it counts as not reversed. With
  // two, a seam line whose middle is 8 from the first element and 3 from the second gives 1.
  if (n <= 1 || seamLine <= 0) return 0;
  const PointF m = Mid(seamLine);
  return FollowDistance(m, Mid(first)) > FollowDistance(m, Mid(second)) ? 1 : 0;
}

// Forgets the corner of entry e, which lies between entry e-1 and e. Only the record's cells are
// reset; the elements stay in the store, so a corner that no record keeps must go through
// CornerElementsDrop first.
void GeneratedClear(SeamAllowanceRecord& r, int e) {
  r.cornerLine[e] = r.cornerLine2[e] = r.cornerLine3[e] = r.cornerMark[e] = 0;
  r.corner[e] = seams::SeamCornerItem::Fresh();
}
// The entry stays in the record as an empty row, so the indices of the other entries, and the
// noted crossings that use them, do not shift.
void EntryEmpty(SeamAllowanceRecord& r, int e) {
  r.edge[e] = r.seamLine[e] = 0;
  r.widthLabel[e][0] = r.widthLabel[e][1] = 0;
  GeneratedClear(r, e);
}

// The entry's corner lines and corner mark deleted and its partners' shape
// flags cleared; the work record is kept.
void CornerElementsDrop(int e, int16_t record) {
  const SeamAllowanceRecord kept = SeamWork().record;
  for (int16_t g :
       {kept.cornerLine[e], kept.cornerLine2[e], kept.cornerLine3[e], kept.cornerMark[e]})
    if (g > 0) seams::SeamElementUnlink(seams::kUnlinkElement, g);
  // The restored record still names the elements just deleted. Each caller therefore clears the
  // corner cells of this entry right afterwards.
  SeamWork().record = kept;
  seams::SeamEntryFlagSet(static_cast<int16_t>(e), record, 0);
}

// Every cell of the generated columns of entries 0..entries-1 (seam line,
// the three corner lines, the corner mark, both width labels) with its
// column number, then the 100 notch-mark slots (column 7).
template <typename F>
void GeneratedCellsEach(SeamAllowanceRecord& r, int entries, F f) {
  // The callback gets the cell itself, not its value, so it can put another element number into
  // the record while walking.
  for (int e = 0; e < entries; ++e) {
    int16_t* cells[7] = {&r.seamLine[e],     &r.cornerLine[e], &r.cornerLine2[e],
                         &r.cornerLine3[e],  &r.cornerMark[e], &r.widthLabel[e][0],
                         &r.widthLabel[e][1]};
    for (int c = 0; c < 7; ++c) f(*cells[c], c, e);
  }
  for (int q = 0; q < seams::kSeamNotchSlots; ++q) f(r.notchMark[q], 7, q);
}

// Looks only in the same column: an element number found under another column does not count as
// shared.
bool InColumn(SeamAllowanceRecord& ref, int column, int16_t element) {
  bool found = false;
  GeneratedCellsEach(ref, ref.Entries(), [&](int16_t& cell, int c, int) {
    found = found || (c == column && cell == element);
  });
  return found;
}

// Every generated element the new record shares with the record as read
// is replaced by a fresh copy (the old one goes); all of them then belong
// to the new record.
void GeneratedTakeOver(SeamAllowanceRecord& r, SeamAllowanceRecord& ref, int16_t record) {
  GeneratedCellsEach(r, r.Entries(), [&](int16_t& cell, int c, int) {
    if (cell <= 0 || !InColumn(ref, c, cell)) return;
    const int16_t copy = ElementCopy(cell);
    if (copy == 0) return;
    // Deleted only once the copy exists. When no copy could be made the cell keeps the old
    // element, and the ownership pass below still assigns it.
    store::ElementDelete(1, cell);
    cell = copy;
  });
  // A second pass, after the replacements, so that the fresh copies are given their owner as well
  // as the elements the new record already had to itself.
  GeneratedCellsEach(r, r.Entries(), [&](int16_t& cell, int, int) {
    if (cell > 0) seams::EntryOwnerWrite(cell, seams::kOwnerCodeSeam, record, cell);
  });
}

// The placeholder lines of the path: copies in the record's colour.
std::vector<int16_t> Placeholders(const std::vector<int16_t>& path, int16_t colour) {
  // A failed copy is kept as 0 rather than left out, so placeholder k still belongs to path
  // element k; the callers test for it.
  std::vector<int16_t> out;
  for (int16_t e : path) out.push_back(ElementCopy(e, colour));
  return out;
}

// Stores the record and regenerates its seam lines from the placeholder;
// true when it regenerated them, so that the rebuild redraws the views once
// for both records.
bool Regenerate(int16_t record, int16_t placeholder) {
  // The update below is handed only a line, not the record, so the work record has to be in the
  // store before it runs. Without a placeholder the record is stored but nothing is regenerated.
  seams::SeamRecordStore(seams::kSeamStoreUpdate, record, seams::SeamWork().record);
  if (placeholder <= 0) return false;
  seams::SeamAllowanceUpdate(seams::kUpdateRecords, SeamRef(placeholder));
  return true;
}

// Where the cut path meets the record's chain. Two parts mean that the cut divided the entry's
// edge; no parts mean that it passes through the joint at the edge's end, and then the whole edge
// falls to one record.
struct Crossing {
  int16_t entry = -1;
  int16_t first = 0;
  int16_t second = 0;
  bool Both() const { return first != 0 && second != 0; }
  bool None() const { return first == 0 && second == 0; }
};

// The entries whose edges end, in chain direction, on an end of a path
// element fill the crossing slots still unfound.
void CrossingsSearch(const SeamAllowanceRecord& r, const std::vector<int16_t>& a,
                     const std::vector<int16_t>& b, Crossing slots[2]) {
  // The settings form keeps the join tolerance within 0.001..0.5; a
  // block that was never set gives the default.
  float tol = store::JoinTolerance();
  // The negated range test also catches a value that is not a number. A tolerance of 0, for
  // example, becomes 0.2.
  if (!(tol >= 0.001f && tol <= 0.5f)) tol = 0.2f;
  for (int e = 0; e < r.Entries(); ++e) {
    if (slots[0].entry != -1 && slots[1].entry != -1) return;
    if (slots[0].entry == e || slots[1].entry == e || r.edge[e] <= 0) continue;
    PointF s{}, t{};
    FollowEnds(r.edge[e], s, t);
    // Only the end in chain direction is tested, so a joint between entries 3 and 4 is credited to
    // entry 3 alone. The rebuild depends on this when it starts emptying one entry further on.
    const PointF end = r.direction[e] < 0 ? s : t;
    bool meets = false;
    for (const std::vector<int16_t>* list : {&a, &b})
      for (int16_t p : *list) meets = meets || (p > 0 && FollowTouches(p, end, tol));
    if (!meets) continue;
    (slots[0].entry == -1 ? slots[0] : slots[1]).entry = static_cast<int16_t>(e);
  }
}

std::vector<int16_t> NoteList(const int16_t* from, int n) {
  return std::vector<int16_t>(from, from + n);
}

}  // namespace

namespace {
int16_t RecordRebuild(int16_t side, DesignCutNotes& notes, bool& regenerated);
}  // namespace

// Returns 0 when both records were rebuilt and 1 when there was nothing to rebuild or it could not
// be done. The gathering of changes is ended in either case.
int16_t CutSeamRecordRebuild(int16_t side, DesignCutNotes& notes) {
  FollowCallRecord("CutSeamRecordRebuild", {side});
  bool regenerated = false;
  int16_t result = 0;
  {
    // Both records' seam lines are shown by one redraw at the end.
    const display::ChangeDrawsDeferred deferred;
    // The deferral lives only in this inner scope, so it has ended when the check below asks
    // whether an outer one is still open.
    result = RecordRebuild(side, notes, regenerated);
  }
  // Only the part of the windows the cut changed is drawn again.
  CutChangesGatherEnd(notes, regenerated && !display::ChangeDrawsDeferredOpen());
  return result;
}

namespace {

// Splits the noted record in two. The old record keeps the chain outside the two crossings, the
// duplicate keeps the stretch between them, and each closes its gap with its own list of path
// elements. Both use the work record in turn: the old one is finished and stored before the new
// one is loaded into it.
int16_t RecordRebuild(int16_t side, DesignCutNotes& notes, bool& regenerated) {
  const CutSeamNoteType note = notes.seam;
  if (note[kCutNoteActive] != 1) return 1;
  const int16_t record = note[kCutNoteRecord];
  // The path tables have ten places, so the count is held to 0..10: -1 becomes 0 and 12 becomes
  // 10.
  const int n = note[kCutNoteCount] < 0 ? 0 : std::min<int>(note[kCutNoteCount], kCutPathMax);
  if (!seams::SeamRecordLoad(record)) return 1;
  const std::vector<int16_t> o = NoteList(&note[kCutNotePath], n);
  const std::vector<int16_t> s = NoteList(&note[kCutNoteSuccessor], n);
  // List a closes the old record and b the new one. On side 1 the old record takes the original
  // path elements and the new one their successors; otherwise they are swapped.
  const std::vector<int16_t>& a = side == 1 ? o : s;
  const std::vector<int16_t>& b = side == 1 ? s : o;
  Crossing slots[2];
  for (int k = 0; k < 2; ++k) {
    const int at = k == 0 ? kCutNoteSlot1 : kCutNoteSlot2;
    slots[k].entry = note[static_cast<size_t>(at + 1)];
    slots[k].first = note[static_cast<size_t>(at + 2)];
    slots[k].second = note[static_cast<size_t>(at + 3)];
    // A noted entry outside the record counts as unfound, so the search below may fill the slot.
    if (slots[k].entry < 0 || slots[k].entry >= SeamWork().record.Entries()) slots[k].entry = -1;
  }
  CrossingsSearch(SeamWork().record, a, b, slots);
  if (slots[0].entry == -1 || slots[1].entry == -1) {
    // Without both crossings there is no side to give each record.
    CutRefsBox(messages::kCategoryExchange, "nucut2", false);
    // Leaving here is harmless to the record, as the duplicate has not been made and no cell has
    // been changed yet.
    return 1;
  }

  // The record as loaded, kept unchanged to the end: GeneratedTakeOver compares the new record
  // with it to find the elements both would share.
  SeamAllowanceRecord ref = SeamWork().record;
  const int16_t record2 = RecordDuplicate(record);
  if (record2 == 0) return 1;
  // The starting point of the new record, taken before the old record's side is edited.
  SeamWork().saveCopy = ref;
  notes.seamRecords = CutResultSeamRecordPair{record, record2};
  SeamAllowanceRecord& w = SeamWork().record;

  // Marks of the old record: those beyond the cut go to the new one.
  const CutElementTableType& marks = notes.marks;
  for (int q = 0; q < kCutElementRows; ++q) {
    const CutElementRow& row = marks[static_cast<size_t>(q)];
    if (row[kCutElMark] == 0) continue;
    // Row q describes notch-mark slot q. A mark beyond the cut leaves the old record here, and the
    // loop for the new record drops those that stay.
    if (row[kCutElFarSide] >= 1) {
      w.notchMark[q] = 0;
    } else if (row[kCutElReplaced] != row[kCutElElement]) {
      // The mark's element was divided: a mark nearer the second end moves to the replacing
      // element, others keep the original.
      MarkElementSet(row[kCutElMark],
                     row[kCutElNearEnd] == 1 ? row[kCutElReplaced] : row[kCutElElement]);
    }
  }

  const Crossing& l = slots[0].entry < slots[1].entry ? slots[0] : slots[1];
  const Crossing& h = slots[0].entry < slots[1].entry ? slots[1] : slots[0];
  const int el = l.entry, eh = h.entry;
  const int16_t reverse = ReverseFlag(n, w.seamLine[el], n > 0 ? a[0] : 0, n > 1 ? a[1] : 0);
  SeamAllowanceRecord& save = SeamWork().saveCopy;
  // A divided edge stays in both records, each with one part, so the new record needs a seam line
  // of its own there. An undivided edge ends up in one record only and needs no second line.
  if (l.Both()) save.seamLine[el] = ElementCopy(save.seamLine[el]);
  if (h.Both()) save.seamLine[eh] = ElementCopy(save.seamLine[eh]);
  const std::vector<int16_t> pa = Placeholders(a, w.colour);
  const std::vector<int16_t> pb = Placeholders(b, w.colour);

  // The old record keeps its side.
  const int16_t dirL = w.direction[el], dirH = w.direction[eh];
  // Directions, lines and the entry count are read before the first rebuild call, so the steps
  // below work with the values from before the cut.
  const int16_t lineL = w.seamLine[el], lineH = w.seamLine[eh];
  const int count = w.Entries();
  if (l.Both())
    SeamRecordRebuild(SeamRef(dirL >= 0 ? l.first : l.second), SeamRef(lineL), record, -1);
  if (h.Both())
    SeamRecordRebuild(SeamRef(dirH > 0 ? h.second : h.first), SeamRef(lineH), record, -1);
  // The first entry the old record keeps after the gap. With 6 entries and crossings at 1 and 4,
  // divided edges empty 2 and 3 and keep 4; joints empty 2, 3 and 4 and keep 5.
  int end = h.Both() ? eh : eh + 1;
  for (int e = el + 1; e < end && e < count; ++e) {
    w.edge[e] = w.seamLine[e] = 0;
    w.widthLabel[e][0] = w.widthLabel[e][1] = 0;
    if (e != el + 1) continue;
    // At a joint the corner sits on the cut itself and neither record keeps it, so its elements
    // are deleted. At a divided edge the corner passes to the new record and is only forgotten
    // here.
    if (l.None()) CornerElementsDrop(e, record);
    w.cornerLine[e] = w.cornerLine2[e] = w.cornerLine3[e] = w.cornerMark[e] = 0;
    seams::SeamEntryFlagSet(static_cast<int16_t>(e), record, record2);
    w.corner[e] = seams::SeamCornerItem::Fresh();
  }
  // The chain is closed: behind the last entry comes entry 0.
  if (end >= count) end = 0;
  if (h.None()) CornerElementsDrop(end, record);
  seams::SeamEntryFlagSet(static_cast<int16_t>(end), record, record2);
  GeneratedClear(w, end);
  int16_t last = 0;
  for (int i = 0; i < n; ++i) {
    // The path is entered in the order that leads from the lower crossing to the higher one. The
    // new record's loop runs the opposite way, since its gap leads from the higher crossing back
    // to the lower.
    const size_t k = static_cast<size_t>(reverse == 1 ? n - 1 - i : i);
    SeamRecordRebuild(SeamRef(a[k]), SeamRef(pa[k]), record, -1);
    if (pa[k] > 0) last = pa[k];
  }
  regenerated = Regenerate(record, last) || regenerated;

  // The new record keeps the other side.
  SeamWork().record = SeamWork().saveCopy;
  // This is the same object that w refers to, so from here on w also shows the new record.
  SeamAllowanceRecord& w2 = SeamWork().record;
  for (int q = 0; q < kCutElementRows; ++q) {
    const CutElementRow& row = marks[static_cast<size_t>(q)];
    if (row[kCutElMark] == 0) continue;
    if (row[kCutElFarSide] != 1) {
      w2.notchMark[q] = 0;
    } else if (row[kCutElReplaced] != row[kCutElElement]) {
      // The counterpart of the old record's choice: only a mark noted as -1 keeps the original
      // element.
      MarkElementSet(row[kCutElMark],
                     row[kCutElNearEnd] == -1 ? row[kCutElElement] : row[kCutElReplaced]);
    }
  }
  // For divided edges these are the copies made above, not the lines the old record has just used.
  const int16_t line2L = w2.seamLine[el], line2H = w2.seamLine[eh];
  if (h.Both())
    SeamRecordRebuild(SeamRef(dirH >= 0 ? h.first : h.second), SeamRef(line2H), record2, -1);
  if (l.Both())
    SeamRecordRebuild(SeamRef(dirL > 0 ? l.second : l.first), SeamRef(line2L), record2, -1);
  // The mirror of the old record's gap. With 6 entries and crossings at 1 and 4, divided edges
  // empty 5 and 0; joints empty 5, 0 and 1.
  const int end2 = l.Both() ? el : el + 1;
  for (int e = eh + 1; e < count; ++e) EntryEmpty(w2, e);
  for (int e = 0; e < end2 && e < count; ++e) EntryEmpty(w2, e);
  if (end2 < count) GeneratedClear(w2, end2);
  last = 0;
  for (int i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(reverse == 0 ? n - 1 - i : i);
    SeamRecordRebuild(SeamRef(b[k]), SeamRef(pb[k]), record2, -1);
    if (pb[k] > 0) last = pb[k];
  }
  // Must come before the record is stored, so that the stored cells name the new record's own
  // copies.
  GeneratedTakeOver(w2, ref, record2);
  regenerated = Regenerate(record2, last) || regenerated;
  return 0;
}

}  // namespace

// Builds a second record for the copied part of a separation. Unlike the cut, the entries are not
// shared out: the new record gets copies of the edges, generated elements and marks, and only the
// new record is stored here. Returns 1 when no note is active or the record cannot be loaded or
// duplicated.
int16_t SeparateSeamRecordSplit(int16_t side, DesignCutNotes& notes) {
  FollowCallRecord("SeparateSeamRecordSplit", {side});
  const SeparateSeamNoteType note = notes.separate;
  if (note[kSepNoteActive] != 1) return 1;
  const int16_t record = note[kSepNoteRecord];
  const int n = note[kSepNoteCount] < 0 ? 0 : std::min<int>(note[kSepNoteCount], kCutPathMax);
  if (!seams::SeamRecordLoad(record)) return 1;
  const int16_t record2 = RecordDuplicate(record);
  if (record2 == 0) return 1;
  SeamWork().saveCopy = SeamWork().record;
  notes.seamRecords.newRecord = record2;
  SeamAllowanceRecord& save = SeamWork().saveCopy;
  const std::vector<int16_t> o = NoteList(&note[kSepNotePath], n);
  const std::vector<int16_t> s = NoteList(&note[kSepNoteCopy], n);

  for (int q = 0; q < kCutElementRows; ++q) {
    const CutElementRow& row = notes.marks[static_cast<size_t>(q)];
    if (row[kCutElMark] == 0) continue;
    // Emptied first, so a mark on the other side, or one whose copy failed, does not stay shared
    // with the old record.
    save.notchMark[q] = 0;
    if (row[kCutElFarSide] != side) continue;
    const int16_t copy = ElementCopy(row[kCutElMark]);
    if (copy == 0) continue;
    MarkElementSet(copy, row[kCutElReplaced]);
    // A provisional owner; the pass near the end gives the marks in the record's slots to the new
    // record.
    seams::EntryOwnerWrite(copy, -1, -1, copy);
    save.notchMark[q] = copy;
  }

  const int count = std::min<int>(note[kSepNoteEntries], save.Entries());
  auto copied = [&](int e) { return note[static_cast<size_t>(kSepNoteEdge + e)]; };
  auto copyOf = [&](int e) { return note[static_cast<size_t>(kSepNoteEdgeCopy + e)]; };
  // The first copied entry supplies the seam line for judging the path's direction; without one
  // the path counts as not reversed.
  int f = -1;
  for (int e = 0; e < count && f < 0; ++e)
    if (copied(e) != 0) f = e;
  const int16_t reverse =
      f < 0 ? int16_t{0}
            : ReverseFlag(n, SeamWork().record.seamLine[f], n > 0 ? o[0] : 0, n > 1 ? o[1] : 0);
  // Which entries stay is settled for the whole chain before anything is copied. Dropping the last
  // entry also clears the corner of entry 0, and a copy already made for that corner would be left
  // without a record.
  std::vector<bool> carried(static_cast<size_t>(count), false);
  for (int e = 0; e < count; ++e) {
    if (copied(e) != 0 && save.seamLine[e] != 0) {
      carried[static_cast<size_t>(e)] = true;
      continue;
    }
    EntryEmpty(save, e);
    // The corner at the start of the next entry touched the dropped edge, so it goes too, even
    // when that next entry is carried over.
    GeneratedClear(save, (e + 1) % count);
  }
  for (int e = 0; e < count; ++e) {
    if (!carried[static_cast<size_t>(e)]) continue;
    save.edge[e] = copyOf(e);
    for (int16_t* g :
         {&save.seamLine[e], &save.cornerLine[e], &save.cornerLine2[e], &save.cornerLine3[e],
          &save.cornerMark[e], &save.widthLabel[e][0], &save.widthLabel[e][1]})
      if (*g != 0) *g = ElementCopy(*g);
    // The copied corner keeps its code and hold, not its ties to the old
    // record's corners.
    seams::SeamCornerItem& c = save.corner[e];
    c.shapeFlag = c.shape = c.partnerRecord = c.partnerEntry = c.partnerSide = c.ownSide = 0;
    c.referenceLength = c.runOutLength = c.extraLength = 0;
    c.linkRole = 0;
    c.spare46 = {};
    c.spare52 = {};
  }
  SeamWork().record = save;
  SeamAllowanceRecord& w = SeamWork().record;
  const std::vector<int16_t> p = Placeholders(s, w.colour);
  int16_t edges[seams::kSeamEntriesMax] = {};
  for (int e = 0; e < count; ++e) edges[e] = copyOf(e);
  // The path copies must end on the copied edges before they are entered in the record below.
  CutEdgesRejoin(edges, static_cast<int16_t>(count), s.data(), static_cast<int16_t>(n), notes);
  int16_t last = 0;
  // Side 0 follows the path as ReverseFlag found it and side 1 runs against it: on side 1 with no
  // reversal, three elements are entered as 2, 1, 0.
  const bool backwards = (side == 0 && reverse == 1) || (side == 1 && reverse == 0);
  for (int i = 0; i < n; ++i) {
    const size_t j = static_cast<size_t>(backwards ? n - 1 - i : i);
    SeamRecordRebuild(SeamRef(s[j]), SeamRef(p[j]), record2, -1);
    if (p[j] > 0) last = p[j];
  }
  for (int e = 0; e < w.Entries(); ++e)
    if (w.edge[e] > 0) seams::EntryOwnerWrite(w.edge[e], -1, -1, w.edge[e]);
  GeneratedCellsEach(w, w.Entries(), [&](int16_t& cell, int, int) {
    if (cell > 0) seams::EntryOwnerWrite(cell, seams::kOwnerCodeSeam, record2, cell);
  });
  Regenerate(record2, last);
  return 0;
}

// Gives the copied marks a notch definition of their own. Each noted row yields at most one new
// single-block definition, built from the source block with the copied chain elements and marks in
// place of the originals.
int16_t SeparateNotchFollow(int16_t, const DesignCutNotes& notes) {
  FollowCallRecord("SeparateNotchFollow", {});
  for (const CutNotchRow& row : notes.notchBlocks) {
    // Rows are claimed from the front, so the first unused one ends the table.
    if (row[kCutNotchInUse] != 1) break;
    NotchRecord rec;
    const int b = row[kCutNotchBlock];
    if (!NotchRecordRead(row[kCutNotchRecord], rec) || b < 0 || b >= rec.blockCount) continue;
    const NotchDefBlock& src = rec.blocks[b];
    if (src.chainCount > kNotchChainMax) continue;
    // Starting from the source block keeps the settings that are not reset below; the lists and
    // spacings start empty.
    NotchDefBlock nb = src;
    nb.blockCount = 1;
    nb.blockNumber = 1;
    nb.chainCount = nb.forwardCount = nb.backwardCount = 0;
    std::fill(std::begin(nb.chain), std::end(nb.chain), int16_t{0});
    std::fill(std::begin(nb.direction), std::end(nb.direction), int16_t{0});
    std::fill(std::begin(nb.backward), std::end(nb.backward), int16_t{0});
    std::fill(std::begin(nb.forwardSpacing), std::end(nb.forwardSpacing), 0.0f);
    std::fill(std::begin(nb.forwardExtra), std::end(nb.forwardExtra), 0.0f);
    std::fill(std::begin(nb.backwardSpacing), std::end(nb.backwardSpacing), 0.0f);
    std::fill(std::begin(nb.backwardExtra), std::end(nb.backwardExtra), 0.0f);
    const bool referenced = rec.blockCount == 1 && (src.Subtype() == kNotchSubtypeCrossing ||
                                                    src.Subtype() == kNotchSubtypeCorner);
    // Subtypes 4 and 5 keep their side flags behind the reference element.
    if (!referenced) std::fill(std::begin(nb.forward), std::end(nb.forward), int16_t{0});
    for (int k = 0; k < src.ChainEntries(); ++k) {
      // Positions that were not copied are skipped and the rest close up: copies at positions 0
      // and 2 become 0 and 1, each with its own direction.
      if (row[static_cast<size_t>(kCutNotchChainOld + k)] == 0) continue;
      nb.chain[nb.chainCount] = row[static_cast<size_t>(kCutNotchChainCopy + k)];
      nb.direction[nb.chainCount++] = src.direction[k];
    }
    if (nb.chainCount == 0) continue;
    int16_t lastMark = 0;
    // With a reference element only one forward mark fits, because forward[1] holds that element.
    // Position 1 is therefore skipped as a mark and filled in after the loops, without being
    // counted.
    const int forwardRoom = referenced ? 1 : kNotchForwardSlots;
    for (int k = 0; k < kNotchForwardSlots; ++k) {
      const int16_t copy = row[static_cast<size_t>(kCutNotchForwardCopy + k)];
      if (row[static_cast<size_t>(kCutNotchForwardOld + k)] == 0 ||
          nb.forwardCount >= forwardRoom || (referenced && k == 1))
        continue;
      nb.forward[nb.forwardCount++] = copy;
      lastMark = copy;
    }
    for (int k = 0; k < kNotchBackwardSlots; ++k) {
      const int16_t copy = row[static_cast<size_t>(kCutNotchBackwardCopy + k)];
      if (row[static_cast<size_t>(kCutNotchBackwardOld + k)] == 0) continue;
      nb.backward[nb.backwardCount++] = copy;
      lastMark = copy;
    }
    // A chain without a copied mark gets no definition.
    if (nb.forwardCount == 0 && nb.backwardCount == 0) continue;
    if (referenced) nb.forward[1] = row[kCutNotchForwardCopy + 1];
    // Regeneration finds the new group through one of its marks: the last backward copy, or the
    // last forward one when there is none behind.
    if (NotchDefStore(kNotchStoreCreate, 1, 0, &nb) > 0 && lastMark > 0)
      NotchGroupRegenerate(kRegenMeasure, SeamRef(lastMark));
  }
  return 0;
}

}  // namespace notches
