// The seam allowance and notch groups of a piece the design operations cut along a cut path.
#include "notches/followups/design_cut_refs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "display/views/store_listener.h"
#include "display/views/view.h"
#include "geometry/element_queries.h"
#include "geometry/primitives.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_variants.h"
#include "grading/checks/polyline_point_on.h"
#include "messages/message_text.h"
#include "notch_records/cut_notes.h"
#include "notches/followups/follow_common.h"
#include "notches/followups/follow_log.h"
#include "notches/notch_record.h"
#include "platform/ui/dialogs.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/seam_input.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/records/seam_release.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "geometry/values/value_store_modes.h"

namespace notches {

using geometry::PointF;
using seams::SeamAllowanceRecord;
using seams::SeamRef;
using store::ValueHandle;

namespace {

CutRefsBoxHandler& BoxHandler() {
  static CutRefsBoxHandler handler = nullptr;
  return handler;
}

bool ShownBox(int16_t category, const char* key, bool okCancel) {
  char lines[3][40] = {};
  messages::MessageLinesGet(category, key, lines, 40);
  auto line = [&](int i) { return std::string(lines[i], strnlen(lines[i], 40)); };
  // A question shows its two lines apart; a notice its first line.
  const std::string text = okCancel ? line(0) + "\n\n" + line(1) : line(0);
  const unsigned buttons = okCancel ? platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION
                                    : platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION;
  return platform::ui::MessageBoxShow(0, text, line(2), buttons) == platform::ui::IDOK;
}

int16_t OwnerCodeOf(int16_t element) {
  int16_t code = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, element, store::kInfoOwnerCode, &code);
  return code;
}
int16_t InfoField(int16_t element, int16_t field) {
  int16_t v = 0;
  store::ElementInfoFieldIo(1, store::kInfoRead, element, field, &v);
  return v;
}

// Whether the point lies on the stored element's point list within 0.05.
bool OnElement(int16_t element, PointF p) {
  static std::vector<PointF> points(geometry::kElementPointListMax);
  const int16_t n = geometry::ElementPointList(1, element, points.data());
  return n >= 2 && grading::PolylinePointOnTest(points.data(), n, p, 0.05f) == 0;
}

// The seam lookups of the cut's check, answered from one walk over the
// element index instead of a walk per question: the copy of an element in
// a size (as seams::SeamSizeOfElement finds it: the first in number
// order), the seam line of an edge (as seams::SeamLineOfEdge finds it: the
// first record naming the edge with a seam line) and the seam line of an
// edge's copy in the copy's size (as seams::SeamLineOfEdgeInSize finds it).
// Elements are only deleted while the answers are used: an answer whose
// element is gone is looked for again, and a delete that can touch the
// records (Forget) walks again.
class SeamKeysWalk {
 public:
  SeamKeysWalk() { Walk(); }

  void Walk() {
    keys_.assign(static_cast<size_t>(seams::ElementCountOf(1)) + 1, seams::EntryKeys{});
    copies_.clear();
    lines_.clear();
    edgeSeams_.clear();
    records_.clear();
    read_.clear();
    edgeLines_.clear();
    linesBuilt_ = edgesBuilt_ = false;
    seams::EntryKeysEach([this](int16_t n, const seams::EntryKeys& k) {
      keys_[static_cast<size_t>(n)] = k;
      if (k.kind == seams::kSeamRecordKind) records_.push_back(n);
    });
    CopiesBuild();
  }

  // CopyInSize answers from the walk for these elements (others are looked
  // for one by one).
  void CopiesFor(const int16_t* elements, int count) {
    for (int i = 0; i < count; ++i) {
      const seams::EntryKeys* k = Keys(elements[i]);
      if (k != nullptr) wanted_.push_back(k->master != 0 ? k->master : elements[i]);
    }
    std::sort(wanted_.begin(), wanted_.end());
    wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
    CopiesBuild();
  }

  // Whether the entry of n was read (a number the index gives).
  const seams::EntryKeys* Keys(int16_t n) const {
    if (n < 1 || static_cast<size_t>(n) >= keys_.size()) return nullptr;
    return &keys_[static_cast<size_t>(n)];
  }

  // seams::SeamSizeOfElement.
  int16_t CopyInSize(int16_t size, int16_t element) {
    const seams::EntryKeys* own = Keys(element);
    if (own == nullptr || own->kind < 1 || own->kind > 89) return 0;
    if (own->size == size) return element;
    const int16_t master = own->master != 0 ? own->master : element;
    const auto at = copies_.find(Key(master, size));
    if (at == copies_.end()) {
      if (std::binary_search(wanted_.begin(), wanted_.end(), master)) return 0;
      int16_t out = 0;
      seams::SeamSizeOfElement(size, element, out);
      return out;
    }
    seams::EntryKeys now;
    if (seams::EntryKeysRead(at->second, now) && now.kind >= 1 && now.kind <= 89 &&
        now.size == size && now.master == master)
      return at->second;
    int16_t out = 0;
    seams::SeamSizeOfElement(size, element, out);
    return out;
  }

  // The seam line seams::SeamLineOfEdge gives for the edge (its master
  // when it is a graded copy), or 0; `last` the record that lookup leaves
  // loaded in the seam work record (0 for none).
  int16_t SeamLineOfEdge(int16_t element, int16_t& last) {
    EdgesBuild();
    const seams::EntryKeys* k = Keys(element);
    if (k != nullptr && k->master > 0 && k->master != element) element = k->master;
    const auto at = edgeLines_.find(element);
    if (at != edgeLines_.end()) {
      last = at->second.second;
      return at->second.first;
    }
    last = lastLoadable_;
    return 0;
  }

  // The generated elements of a record in a size, deleted by Flush in one
  // walk for every size noted; until then they count as deleted. false when
  // the record cannot be read (nothing noted).
  bool DeleteLater(int16_t record, int16_t size) {
    const SeamAllowanceRecord* r = record > 0 ? Record(record) : nullptr;
    if (r == nullptr) return false;
    for (Pending& p : pending_) {
      if (p.record != record) continue;
      if (std::find(p.sizes.begin(), p.sizes.end(), size) == p.sizes.end()) p.sizes.push_back(size);
      return true;
    }
    pending_.push_back({record, seams::SeamGeneratedMasters(*r), {size}});
    return true;
  }
  void Flush() {
    for (const Pending& p : pending_) seams::SeamGeneratedSizesDelete(p.record, p.sizes);
    pending_.clear();
  }

  // The element seams::SeamLineOfEdgeInSize gives for the copy; 0 for none.
  int16_t SeamLineOfCopy(int16_t copy) {
    const seams::EntryKeys* k = Keys(copy);
    if (copy == 0 || k == nullptr || !k->Live()) return 0;
    if (k->ownerCode == seams::kOwnerCodeSeam) return copy;
    LinesBuild();
    const int16_t master = k->master != 0 && k->master != copy ? k->master : copy;
    const auto seamLines = edgeSeams_.find(master);
    if (seamLines == edgeSeams_.end()) return 0;
    for (int16_t line : seamLines->second) {
      const int32_t key = Key(line, k->size);
      auto at = std::lower_bound(lines_.begin(), lines_.end(), key,
                                 [](const KeyedLine& l, int32_t v) { return l.first < v; });
      for (; at != lines_.end() && at->first == key; ++at) {
        const int16_t n = at->second;
        seams::EntryKeys now;
        if (seams::EntryKeysRead(n, now) && now.kind >= 1 && now.kind <= 7 && now.size == k->size &&
            !PendingDeleted(now))
          return n;
      }
    }
    return 0;
  }

 private:
  static int32_t Key(int16_t element, int16_t size) {
    return static_cast<int32_t>(static_cast<uint16_t>(element)) << 16 | static_cast<uint16_t>(size);
  }
  const SeamAllowanceRecord* Record(int16_t record) {
    auto at = read_.find(record);
    if (at == read_.end()) {
      SeamAllowanceRecord r;
      const bool ok = seams::SeamRecordRead(record, r);
      at = read_.emplace(record, std::make_pair(ok, r)).first;
    }
    return at->second.first ? &at->second.second : nullptr;
  }
  // The first copy of every wanted master in each size, in number order.
  void CopiesBuild() {
    copies_.clear();
    if (wanted_.empty()) return;
    for (size_t n = 1; n < keys_.size(); ++n) {
      const seams::EntryKeys& k = keys_[n];
      if (k.kind >= 1 && k.kind <= 89 && k.master != 0 &&
          std::binary_search(wanted_.begin(), wanted_.end(), k.master))
        copies_.emplace(Key(k.master, k.size), static_cast<int16_t>(n));
    }
  }
  // Per edge, the first record's seam line and that record.
  void EdgesBuild() {
    if (edgesBuilt_) return;
    edgesBuilt_ = true;
    lastLoadable_ = 0;
    for (int16_t record : records_) {
      const SeamAllowanceRecord* r = Record(record);
      if (r == nullptr) continue;
      lastLoadable_ = record;
      for (int i = 0; i < r->Entries(); ++i)
        if (r->seamLine[i] != 0)
          edgeLines_.emplace(r->edge[i], std::make_pair(r->seamLine[i], record));
    }
  }
  // The lines (kinds 1..7) of every record's seam lines by size, each list
  // in number order: the line itself and its graded copies.
  void LinesBuild() {
    if (linesBuilt_) return;
    linesBuilt_ = true;
    // Per edge, the seam lines of the records naming it, in record and
    // entry order.
    std::vector<int16_t> wanted;
    for (int16_t record : records_)
      if (const SeamAllowanceRecord* r = Record(record))
        for (int i = 0; i < r->Entries(); ++i)
          if (r->seamLine[i] != 0) {
            wanted.push_back(r->seamLine[i]);
            edgeSeams_[r->edge[i]].push_back(r->seamLine[i]);
          }
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    auto isWanted = [&](int16_t e) { return std::binary_search(wanted.begin(), wanted.end(), e); };
    // One flat table sorted by key (a map of lists costs an allocation per
    // list, made and freed again on every cut); within a key the walk's
    // number order stays.
    for (size_t n = 1; n < keys_.size(); ++n) {
      const seams::EntryKeys& k = keys_[n];
      if (k.kind < 1 || k.kind > 7) continue;
      const auto e = static_cast<int16_t>(n);
      if (isWanted(k.master)) lines_.emplace_back(Key(k.master, k.size), e);
      if (k.master != e && isWanted(e)) lines_.emplace_back(Key(e, k.size), e);
    }
    std::stable_sort(lines_.begin(), lines_.end(),
                     [](const KeyedLine& a, const KeyedLine& b) { return a.first < b.first; });
  }

  // Whether a delete noted by DeleteLater takes the element.
  bool PendingDeleted(const seams::EntryKeys& k) const {
    if (k.kind < 1 || k.kind > 100 || k.ownerCode != seams::kOwnerCodeSeam) return false;
    for (const Pending& p : pending_)
      if (std::find(p.sizes.begin(), p.sizes.end(), k.size) != p.sizes.end() &&
          std::find(p.masters.begin(), p.masters.end(), k.master) != p.masters.end())
        return true;
    return false;
  }

  struct Pending {
    int16_t record = 0;
    std::vector<int16_t> masters, sizes;
  };
  std::vector<Pending> pending_;
  std::vector<seams::EntryKeys> keys_;
  std::vector<int16_t> wanted_;
  std::unordered_map<int32_t, int16_t> copies_;
  // (seam line, size) and a line of that size: the seam line itself or a
  // graded copy of it.
  using KeyedLine = std::pair<int32_t, int16_t>;
  std::vector<KeyedLine> lines_;
  std::unordered_map<int16_t, std::vector<int16_t>> edgeSeams_;
  std::vector<int16_t> records_;
  std::unordered_map<int16_t, std::pair<bool, SeamAllowanceRecord>> read_;
  std::unordered_map<int16_t, std::pair<int16_t, int16_t>> edgeLines_;
  int16_t lastLoadable_ = 0;
  bool linesBuilt_ = false, edgesBuilt_ = false;
};

// The seam-allowance records of the current size whose seam lines lie on
// the piece's edges; stops at two.
int FindRecords(ValueHandle piece, int16_t found[2]) {
  SeamKeysWalk walk;
  int count = 0;
  int16_t loaded = 0;
  const int16_t items = store::ValueCount(piece);
  const int16_t size = store::DrawAttrsCurrent().size;
  for (int16_t i = 1; i <= items && count < 2; ++i) {
    const ValueHandle item = store::ValueListItems(piece, i, i);
    const int16_t element = seams::SeamElementOf(item);
    if (element <= 0 || OwnerCodeOf(element) == seams::kOwnerCodeSeam) continue;
    PointF pick{};
    if (!geometry::ValuePointGet(geometry::ValuePickPoint(item), pick)) continue;
    int16_t last = 0;
    int16_t seam = walk.SeamLineOfEdge(element, last);
    if (last != 0) loaded = last;
    if (seam == 0) continue;
    const int16_t master = InfoField(seam, store::kInfoMaster);
    if (master != 0 && master != seam) seam = master;
    const int16_t record = InfoField(seam, store::kInfoOwner);
    SeamAllowanceRecord r;
    if (record <= 0 || !seams::SeamRecordRead(record, r) || r.size != size) continue;
    if (count == 1 && found[0] == record) continue;
    found[count++] = record;
  }
  // The seam work record as the lookups one by one would leave it.
  if (loaded != 0) seams::SeamRecordLoad(loaded);
  return count;
}

void ListsClear(int16_t* slots) {
  slots[1] = -1;  // the entry of either crossing slot: not found
}

// The start of the record's chain, 0.1 above it, and its side against the
// cut's point list.
int16_t ChainStart(const SeamAllowanceRecord& r, const PointF* points, int16_t pointCount,
                   PointF& start) {
  PointF a{}, b{};
  if (r.Entries() > 0) FollowEnds(r.edge[0], a, b);
  start = r.direction[0] == -1 ? b : a;
  start.y += 0.1f;
  return geometry::PolylineNearestSegment(points, pointCount, start);
}

// One row per type-4 notch mark of the record; `separation` reverses the
// side of a mark lying on the path.
void MarksNote(const SeamAllowanceRecord& r, const PointF* points, int16_t pointCount, int16_t s0,
               int16_t side, bool separation, CutElementTableType& t) {
  store::ElementScratchBuffers sc;
  for (int q = 0; q < seams::kSeamNotchSlots; ++q) {
    const int16_t mark = r.notchMark[q];
    int16_t kind = 0;
    if (mark <= 0 || store::ElementGet(1, mark, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind != seams::kSeamMarkKind)
      continue;
    seams::SeamMarkBlock m;
    seams::SeamMarkBlockFromFloats(sc.rec, m);
    if (m.markType != seams::kMarkTypeNotch) continue;
    const PointF mid{(m.stroke1[0].x + m.stroke1[1].x) / 2, (m.stroke1[0].y + m.stroke1[1].y) / 2};
    PointF e1{}, e2{};
    FollowEnds(m.element, e1, e2);
    CutElementRow& row = t[static_cast<size_t>(q)];
    row[kCutElNearEnd] = FollowDistance(mid, e2) < FollowDistance(mid, e1) ? 1 : -1;
    row[kCutElMark] = mark;
    row[kCutElElement] = row[kCutElReplaced] = m.element;
    row[kCutElEntry] = m.entry;
    const int16_t sm = geometry::PolylineNearestSegment(points, pointCount, mid);
    if (sm != 0)
      row[kCutElFarSide] = sm != s0 ? 1 : 0;
    else
      row[kCutElFarSide] = (side == s0) != separation ? 1 : 0;
  }
}

// The seam width of the new edges, kept as the seam command's current width;
// an abandoned input gives 0. The cut-and-open command clears that width at
// its start so that it is asked once per operation.
void WidthAsk() {
  const char* prompt = messages::MessageTextGet(messages::kCategoryQuestions, "bundan1");
  const ValueHandle v = store::Input().Number(prompt, 1);
  seams::SeamWork().currentSeamWidth = store::ValueIsEmpty(v) ? 0.0f : store::ValueNumberGet(v);
}

// What both checks share once one record is found: 1 when the cut path is
// longer than the notes hold (the user is told), else 0 with the record in
// the work record and its graded copies turned alike.
int16_t OneRecordTake(int16_t record, int16_t cutCount, const int16_t* cutNumbers) {
  if (cutCount > kCutPathMax || cutCount < 0) {
    CutRefsBox(messages::kCategoryExchange, "nucut1", false);
    return 1;
  }
  seams::SeamRecordLoad(record);
  for (int16_t i = 0; i < cutCount; ++i) grading::GradedVariantsCollect(cutNumbers[i], 0);
  return 0;
}

void NoteFill(int16_t* note, int16_t record, int16_t cutCount, const int16_t* cutNumbers) {
  note[0] = 1;
  note[1] = record;
  note[2] = cutCount;
  for (int16_t i = 0; i < cutCount && i < kCutPathMax; ++i) note[3 + i] = cutNumbers[i];
}

}  // namespace

CutNotchRow* DesignCutNotes::NotchRowOf(int16_t record, int16_t block) {
  CutNotchTableType& t = notchBlocks;
  for (CutNotchRow& r : t)
    if (r[kCutNotchInUse] == 1 && r[kCutNotchRecord] == record && r[kCutNotchBlock] == block)
      return &r;
  for (CutNotchRow& r : t) {
    if (r[kCutNotchInUse] == 1) continue;
    r[kCutNotchInUse] = 1;
    r[kCutNotchRecord] = record;
    r[kCutNotchBlock] = block;
    return &r;
  }
  return nullptr;
}

void CutChangesGatherStart(DesignCutNotes& notes) {
  notes.changes.reset();
  notes.changes.emplace();
}
void CutChangesGatherEnd(DesignCutNotes& notes, bool show) {
  if (show) display::GatheredChangesRedraw(notes.changes ? &*notes.changes : nullptr);
  notes.changes.reset();
}

void CutRefsBoxHandlerSet(CutRefsBoxHandler handler) { BoxHandler() = handler; }
bool CutRefsBox(int16_t category, const char* key, bool okCancel) {
  return (BoxHandler() != nullptr ? BoxHandler() : ShownBox)(category, key, okCancel);
}

int16_t CutSeamRefCheck(ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                        PointF& start, const PointF* points, int16_t pointCount, int16_t side,
                        DesignCutNotes& notes) {
  std::vector<int> args{cutCount};
  for (int i = 0; i < cutCount && cutNumbers != nullptr; ++i) args.push_back(cutNumbers[i]);
  args.push_back(side);
  FollowCallRecord("CutSeamRefCheck", std::move(args));
  CutChangesGatherEnd(notes, false);
  if (CutSeamRefCheckAnswer() != 0) return CutSeamRefCheckAnswer();

  int16_t found[2] = {};
  const int count = FindRecords(piece, found);
  notes.seam.fill(0);
  notes.marks = CutElementTableType{};
  ListsClear(&notes.seam[kCutNoteSlot1]);
  ListsClear(&notes.seam[kCutNoteSlot2]);
  if (count >= 2) {
    CutRefsBox(messages::kCategoryExchange, "nuerr10", false);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    return 1;
  }
  if (count == 0) return 0;
  notes.seamRecords = CutResultSeamRecordPair{};
  // From here on the cut changes the pattern (the cut line's copies first).
  CutChangesGatherStart(notes);
  if (OneRecordTake(found[0], cutCount, cutNumbers) != 0) {
    CutChangesGatherEnd(notes, false);
    return 1;
  }
  if (std::fabs(seams::SeamWork().currentSeamWidth) < 0.01f) WidthAsk();
  NoteFill(notes.seam.data(), found[0], cutCount, cutNumbers);
  seams::SeamRecordLoad(found[0]);
  const SeamAllowanceRecord r = seams::SeamWork().record;
  int16_t edges[seams::kSeamEntriesMax];
  for (int i = 0; i < r.Entries(); ++i) edges[i] = r.edge[i];
  const int16_t result =
      CutEdgesRejoin(edges, static_cast<int16_t>(r.Entries()), cutNumbers, cutCount, notes);
  const int16_t s0 = ChainStart(r, points, pointCount, start);
  MarksNote(r, points, pointCount, s0, side, false, notes.marks);
  return result;
}

int16_t CutSeamRefCheckAlt(ValueHandle piece, int16_t cutCount, const int16_t* cutNumbers,
                           PointF& start, const PointF* points, int16_t pointCount, int16_t side,
                           DesignCutNotes& notes) {
  std::vector<int> args{cutCount};
  for (int i = 0; i < cutCount && cutNumbers != nullptr; ++i) args.push_back(cutNumbers[i]);
  args.push_back(side);
  FollowCallRecord("CutSeamRefCheckAlt", std::move(args));
  CutChangesGatherEnd(notes, false);
  if (CutSeamRefCheckAnswer() != 0) return CutSeamRefCheckAnswer() == 1 ? 1 : 0;

  int16_t found[2] = {};
  const int count = FindRecords(piece, found);
  notes.separate.fill(0);
  notes.marks = CutElementTableType{};
  if (count >= 2) {
    CutRefsBox(messages::kCategoryExchange, "nuerr10", false);
    return 1;
  }
  notes.notchBlocks = CutNotchTableType{};
  if (count == 0) return 0;
  notes.seamRecords = CutResultSeamRecordPair{};
  if (OneRecordTake(found[0], cutCount, cutNumbers) != 0) return 1;
  WidthAsk();
  NoteFill(notes.separate.data(), found[0], cutCount, cutNumbers);
  seams::SeamRecordLoad(found[0]);
  const SeamAllowanceRecord r = seams::SeamWork().record;
  notes.separate[kSepNoteEntries] = static_cast<int16_t>(r.Entries());
  const int16_t s0 = ChainStart(r, points, pointCount, start);
  MarksNote(r, points, pointCount, s0, side, true, notes.marks);
  return 0;
}

int16_t CutNotchRefNote(ValueHandle pair, DesignCutNotes& notes) {
  FollowCallRecord("CutNotchRefNote", FollowListNumbers(pair));
  const int16_t old = FollowItem(pair, 1), copy = FollowItem(pair, 2);
  const int16_t record = InfoField(old, store::kInfoOwner);
  NotchRecord rec;
  if (old <= 0 || record <= 0 || FollowKind(record) != kNotchDefKind) return 1;
  if (!NotchRecordRead(record, rec)) return 1;
  int block = -1, field = 0, position = -1;
  for (int b = 0; b < rec.blockCount && block < 0; ++b) {
    const NotchDefBlock& blk = rec.blocks[b];
    for (int k = 0; k < kNotchForwardSlots && k < blk.forwardCount && position < 0; ++k)
      if (blk.forward[k] == old) position = k, field = kCutNotchForwardOld;
    for (int k = 0; k < kNotchBackwardSlots && k < blk.backwardCount && position < 0; ++k)
      if (blk.backward[k] == old) position = k, field = kCutNotchBackwardOld;
    if (position >= 0) block = b;
  }
  if (block < 0) return 0;
  CutNotchRow* row = notes.NotchRowOf(record, static_cast<int16_t>(block));
  if (row == nullptr) return 0;
  (*row)[static_cast<size_t>(field + position)] = old;
  (*row)[static_cast<size_t>(field + kCutNotchPositions + position)] = copy;
  return 0;
}

int16_t CutSeamElementNote(int16_t position, int16_t element, DesignCutNotes& notes) {
  FollowCallRecord("CutSeamElementNote", {position, element});
  if (position < 0 || position >= kCutPathMax) return 0;
  if (notes.seam[kCutNoteActive] == 1) notes.seam[kCutNoteSuccessor + position] = element;
  if (notes.separate[kSepNoteActive] == 1) notes.separate[kSepNoteCopy + position] = element;
  return 0;
}

int16_t CutEdgesRejoin(const int16_t* edges, int16_t edgeCount, const int16_t* path,
                       int16_t pathCount, const DesignCutNotes& notes) {
  int16_t result = 0;
  const bool active = notes.seam[kCutNoteActive] == 1;
  SeamKeysWalk lookups;
  std::vector<int16_t> named(edges, edges + std::max<int16_t>(edgeCount, 0));
  named.insert(named.end(), path, path + std::max<int16_t>(pathCount, 0));
  lookups.CopiesFor(named.data(), static_cast<int>(named.size()));
  for (int16_t s = 1; s <= 100; ++s) {
    for (int16_t j = 0; j < pathCount; ++j) {
      const int16_t g = lookups.CopyInSize(s, path[j]);
      if (g == 0) break;
      PointF g1{}, g2{};
      FollowEnds(g, g1, g2);
      for (int16_t k = 0; k < edgeCount; ++k) {
        const int16_t e = lookups.CopyInSize(s, edges[k]);
        if (e == 0) continue;
        if (e != edges[k] && active) {
          const int16_t l = lookups.SeamLineOfCopy(e);
          seams::EntryKeys lk;
          if (l > 0 && seams::EntryKeysRead(l, lk)) {
            // A graded copy of a record's line takes its size's generated
            // elements with it and leaves the record as it is: noted, and
            // deleted for every size at once after the walk. A line that
            // names its record changes the record too: deleted now, and
            // the index walked again.
            int16_t record = 0;
            seams::EntryKeys m;
            if (l != e && lk.owner == 0 && lk.master > 0 && seams::EntryKeysRead(lk.master, m))
              record = m.owner;
            if (!lookups.DeleteLater(record, lk.size)) {
              lookups.Flush();
              seams::SeamGeneratedElementsDelete(l);
              if (lk.owner != 0) lookups.Walk();
            }
          }
        }
        const ValueHandle gv = geometry::ValueResolve(SeamRef(g));
        PointF i{};
        const ValueHandle crossing =
            geometry::ElementIntersection(gv, SeamRef(e), geometry::PointValueMake(g1.x, g1.y));
        if (!geometry::ValuePointGet(crossing, i)) continue;
        // The crossing must lie on both: a path element is never lengthened.
        if (!OnElement(e, i) || !OnElement(g, i)) continue;
        const bool keepSecond = FollowDistance(i, g1) < FollowDistance(i, g2);
        // An end already on the edge stays as it is.
        if (FollowDistance(i, keepSecond ? g1 : g2) < 0.05f) continue;
        if (pathCount >= 2) {
          const PointF nearEnd = FollowDistance(i, g2) < FollowDistance(i, g1) ? g2 : g1;
          bool joint = false;
          for (int16_t o = 0; o < pathCount && !joint; ++o) {
            int16_t other = 0;
            if (o != j) seams::SeamSizeOfElement(s, path[o], other);
            joint = other > 0 && FollowTouches(other, nearEnd, 0.01f);
          }
          if (joint) continue;
        }
        const ValueHandle from =
            geometry::PointValueMake(keepSecond ? i.x : g1.x, keepSecond ? i.y : g1.y);
        const ValueHandle to =
            geometry::PointValueMake(keepSecond ? g2.x : i.x, keepSecond ? g2.y : i.y);
        const ValueHandle part = geometry::ValuePartBetween(gv, from, from, to, to);
        const geometry::ValueGeom pg = geometry::ValueGeomGet(part);
        if (pg.kind <= 0) continue;
        geometry::ValueGeometryStore(geometry::kStoreOverReference, SeamRef(g), pg.kind,
                                     pg.info.data(), pg.coords.data());
        FollowEnds(g, g1, g2);
        result = 2;
      }
    }
  }
  lookups.Flush();
  return result;
}

}  // namespace notches
