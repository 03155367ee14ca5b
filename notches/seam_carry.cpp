// The records of copied and detached elements.
#include "notches/seam_carry.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "notch_records/notch_groups.h"
#include "macros/variables/var_tables.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_record.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"

namespace notches {

// The carry-over works on the seam records throughout.
using namespace seams;

namespace {

// A stored element of any work file read whole.
struct ElementImage {
  int16_t kind = -1;
  int16_t attrs[store::kAttrCount] = {};
  float extent[4] = {};
  std::vector<float> rec = std::vector<float>(store::kElementRecFloats);
  std::vector<int16_t> aux = std::vector<int16_t>(store::kElementAuxShorts);

  bool Read(int16_t file, int16_t n) {
    kind = -1;
    return n > 0 && store::ElementGet(file, n, &kind, attrs, extent, rec.data(), aux.data()) == 0;
  }
};

int16_t MasterOf(int16_t file, int16_t n) {
  int16_t m = 0;
  store::ElementInfoIo(file, store::kInfoRead, n, store::kInfoMaster, &m);
  return m;
}

void MasterSet(int16_t n, int16_t master) {
  store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &master);
}

// The crossing element of a seam notch mark (kind 22 of type 4) read from
// `file`; 0 for anything else.
int16_t CrossingOf(int16_t file, int16_t mark) {
  ElementImage e;
  if (!e.Read(file, mark) || e.kind != kSeamMarkKind) return 0;
  SeamMarkBlock b;
  SeamMarkBlockFromFloats(e.rec.data(), b);
  return b.element;
}

void CrossingSet(int16_t mark, int16_t crossing) {
  ElementImage e;
  if (!e.Read(1, mark) || e.kind != kSeamMarkKind) return;
  SeamMarkBlock b;
  SeamMarkBlockFromFloats(e.rec.data(), b);
  b.element = crossing;
  SeamMarkBlockToFloats(b, e.rec.data());
  int16_t number = mark;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, e.rec.data(), e.aux.data());
}

// The pairs of one carry-over with their lookups.
class Pairs {
 public:
  Pairs(int16_t file, int count, const int16_t* old, const int16_t* copies) : file_(file) {
    for (int i = 0; i < count; ++i) {
      if (old[i] <= 0 || copies[i] <= 0) continue;
      old_.push_back(old[i]);
      new_.push_back(copies[i]);
    }
    used_.assign(old_.size(), 0);
    for (size_t i = 0; i < old_.size(); ++i) {
      master_.push_back(MasterOf(file, old_[i]));
      byOld_.emplace(old_[i], i);  // the first pair of an element wins
      byMaster_[master_[i]].push_back(i);
      if (master_[i] != 0) byMasterFirst_.emplace(master_[i], i);
    }
  }

  bool IsOld(int16_t v) const { return v != 0 && byOld_.count(v) != 0; }

  // The number that takes v's place in a new record (0 when none), with the
  // grading links the match gives the copies. `direct`: the keys are the
  // old elements, else their masters; `everyFollower`: the copies of v's
  // graded copies join the match's group even when already linked.
  int16_t Remap(int16_t v, bool direct, bool everyFollower, size_t* matched = nullptr) {
    if (v == 0) return 0;
    const auto& index = direct ? byOld_ : byMasterFirst_;
    const auto it = index.find(v);
    if (it == index.end()) return 0;
    const size_t i = it->second;
    MasterSet(new_[i], new_[i]);
    used_[i] = 1;
    if (direct) {
      const auto followers = byMaster_.find(v);
      if (followers != byMaster_.end())
        for (size_t j : followers->second)
          if (everyFollower || !used_[j]) MasterSet(new_[j], new_[i]);
    }
    if (matched) *matched = i;
    return new_[i];
  }

  // The copies whose key is `v`.
  std::vector<size_t> KeyedBy(int16_t v, bool direct) const {
    std::vector<size_t> out;
    if (v == 0) return out;
    if (direct) {
      for (size_t i = 0; i < old_.size(); ++i)
        if (old_[i] == v) out.push_back(i);
    } else {
      const auto it = byMaster_.find(v);
      if (it != byMaster_.end()) out = it->second;
    }
    return out;
  }

  // Grading groups of the copies no record covered: the copies of a copied
  // master's graded copies join the master's copy.
  void GroupsLink() {
    for (size_t i = 0; i < old_.size(); ++i) {
      if (used_[i] || master_[i] != old_[i]) continue;
      const auto it = byMaster_.find(old_[i]);
      if (it != byMaster_.end()) {
        for (size_t j : it->second) {
          if (used_[j]) continue;
          MasterSet(new_[i], new_[i]);
          MasterSet(new_[j], new_[i]);
          used_[j] = 1;
        }
      }
      used_[i] = 1;
    }
  }

  int16_t file() const { return file_; }
  const std::vector<int16_t>& olds() const { return old_; }
  const std::vector<int16_t>& news() const { return new_; }
  const std::vector<char>& used() const { return used_; }
  int16_t master(size_t i) const { return master_[i]; }

 private:
  int16_t file_;
  std::vector<int16_t> old_, new_, master_;
  std::vector<char> used_;
  std::unordered_map<int16_t, size_t> byOld_, byMasterFirst_;
  std::unordered_map<int16_t, std::vector<size_t>> byMaster_;
};

int16_t Signed(int16_t file, int16_t record) { return file == 2 ? int16_t(-record) : record; }

// A seam record over the copies; its new number, 0 when nothing generated
// was left (nothing stored).
int16_t SeamRecordCarry(Pairs& pairs, int16_t record) {
  SeamWorkRecord& w = SeamWork();
  if (!SeamRecordRead(Signed(pairs.file(), record), w.record)) return 0;
  SeamAllowanceRecord& r = w.record;
  bool direct = false;
  for (int e = 0; e < r.Entries() && !direct; ++e) direct = pairs.IsOld(r.edge[e]);
  if (!direct) r.size = display::DrawAttrsCurrent().size;
  const int n = r.Entries();
  for (int e = 0; e < n; ++e) {
    r.edge[e] = pairs.Remap(r.edge[e], direct, true);
    r.seamLine[e] = pairs.Remap(r.seamLine[e], direct, false);
    if (r.seamLine[e] == 0) {
      r.corner[e] = SeamCornerItem::Fresh();
      r.corner[e + 1 < n ? e + 1 : 0] = SeamCornerItem::Fresh();
    }
    for (int16_t* column : {&r.cornerLine[e], &r.cornerLine2[e], &r.cornerLine3[e],
                            &r.cornerMark[e], &r.widthLabel[e][0], &r.widthLabel[e][1]})
      *column = pairs.Remap(*column, direct, false);
  }
  for (int16_t& slot : r.notchMark) {
    const int16_t oldMark = slot;
    size_t i = 0;
    slot = pairs.Remap(oldMark, direct, false, &i);
    if (slot == 0) continue;
    const int16_t crossing = CrossingOf(pairs.file(), oldMark);
    // The last copy keyed by the old crossing element is the one kept.
    const std::vector<size_t> keyed = pairs.KeyedBy(crossing, direct);
    if (!keyed.empty()) CrossingSet(slot, pairs.news()[keyed.back()]);
    if (!direct) continue;
    const int16_t newCrossing = CrossingOf(1, slot);
    for (size_t j = 0; j < pairs.olds().size(); ++j) {
      if (pairs.used()[j] || pairs.master(j) != oldMark) continue;
      CrossingSet(pairs.news()[j], newCrossing);
      MasterSet(pairs.news()[j], slot);
    }
  }
  return SeamRecordStore(kSeamStoreNew, 0, SeamWork().record);
}

// The notch definitions over the copies of definition `record`.
void NotchDefCarry(Pairs& pairs, const ElementImage& image) {
  const int16_t blockCount = image.aux[0];
  if (blockCount != 1 && blockCount != 2 && blockCount != 4) return;
  NotchDefBlock blocks[notches::kNotchBlocksMax];
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.rec.data());
  for (int k = 0; k < blockCount; ++k)
    notches::NotchDefBlockDecode(bytes + k * notches::kNotchBlockBytes, blocks[k]);
  if (!notches::NotchBlocksSound(blockCount, blocks)) return;
  bool direct = false;
  for (int k = 0; k < blockCount && !direct; ++k) {
    const NotchDefBlock& b = blocks[k];
    for (int i = 0; i < b.ChainEntries() && !direct; ++i) direct = pairs.IsOld(b.chain[i]);
    const bool reference = b.Subtype() == notches::kNotchSubtypeCrossing ||
                           b.Subtype() == notches::kNotchSubtypeCorner;
    for (int i = 0; i < (reference ? 1 : notches::kNotchForwardSlots); ++i)
      direct = direct || pairs.IsOld(b.forward[i]);
    for (int16_t m : b.backward) direct = direct || pairs.IsOld(m);
  }
  for (int k = 0; k < blockCount; ++k) {
    NotchDefBlock& b = blocks[k];
    if (b.subtype < 1 || b.subtype > 5) b.subtype = 1;
    const bool reference =
        b.subtype == notches::kNotchSubtypeCrossing || b.subtype == notches::kNotchSubtypeCorner;
    for (int i = 0; i < b.ChainEntries(); ++i) b.chain[i] = pairs.Remap(b.chain[i], direct, true);
    // Subtypes 4 and 5 hold one mark, then the reference element and two
    // side flags in the forward slots.
    const int marks = reference ? 1 : notches::kNotchForwardSlots;
    for (int i = 0; i < marks; ++i) b.forward[i] = pairs.Remap(b.forward[i], direct, false);
    for (int16_t& m : b.backward) m = pairs.Remap(m, direct, false);
    if (reference) b.forward[1] = pairs.Remap(b.forward[1], direct, false);
  }
  int16_t results[notches::kNotchBlocksMax] = {};
  notches::NotchDefBlocksCompact(blockCount, blocks, results);
  auto store = [&](int first, int count) {
    NotchDefBlock out[notches::kNotchBlocksMax];
    for (int k = 0; k < count; ++k) {
      out[k] = blocks[first + k];
      out[k].blockCount = static_cast<int16_t>(count);
      out[k].blockNumber = static_cast<int16_t>(k + 1);
    }
    notches::NotchDefStore(notches::kNotchStoreCreate, static_cast<int16_t>(count), 0, out);
  };
  auto alone = [&](int k) {
    if (results[k] != -1) store(k, 1);
  };
  if (blockCount == 1) {
    alone(0);
  } else if (blockCount == 2) {
    if (results[0] == 0 && results[1] == 0) {
      store(0, 2);
    } else {
      alone(0);
      alone(1);
    }
  } else if (results[0] == 0 && results[1] == 0 && results[2] == 0 && results[3] == 0) {
    store(0, 4);
  } else if (results[0] == 0 && results[1] == 0) {
    store(0, 2);
    alone(2);
    alone(3);
  } else if (results[2] == 0 && results[3] == 0) {
    alone(0);
    alone(1);
    store(2, 2);
  } else {
    for (int k = 0; k < 4; ++k) alone(k);
  }
}

// Corner shapes between the new records: a new record's shaped corners
// name the new partners where the partner was copied too.
void CornerLinksCarry(const Pairs& pairs, const std::vector<int16_t>& records,
                      const std::vector<int16_t>& made) {
  SeamWorkRecord& w = SeamWork();
  auto positionsOf = [&records](int16_t q) {
    std::vector<size_t> out;
    for (size_t m = 0; m < records.size(); ++m)
      if (records[m] == q) out.push_back(m);
    return out;
  };
  for (size_t r = 0; r < records.size(); ++r) {
    if (made[r] == 0) continue;
    if (!SeamRecordRead(Signed(pairs.file(), records[r]), w.saveCopy)) continue;
    const SeamAllowanceRecord old = w.saveCopy;
    for (int e = 0; e < old.Entries(); ++e) {
      const SeamCornerItem& item = old.corner[e];
      if (item.shapeFlag != kShapeJoined) continue;
      if (item.linkRole == kLinkFollows) {
        const bool mirrored = SeamRecordOrientation(Signed(pairs.file(), records[r])) !=
                              SeamRecordOrientation(made[r]);
        if (mirrored || !positionsOf(item.partnerRecord).empty()) continue;
        if (!SeamRecordLoad(made[r])) continue;
        w.record.corner[e].partnerRecord = 0;
        w.record.corner[e].shapeFlag = 0;
        SeamRecordStore(kSeamStoreUpdate, made[r], SeamWork().record);
        continue;
      }
      SeamCornerPartner partners[kSeamPartnersMax];
      const int16_t found = SeamCornerPartnersFind(
          static_cast<int16_t>(e), Signed(pairs.file(), records[r]), partners, kSeamPartnersMax);
      int16_t last = 0;
      for (int p = 0; p < found; ++p) {
        for (size_t m : positionsOf(partners[p].record)) {
          if (made[m] == 0 || !SeamRecordLoad(made[m])) continue;
          const int k = w.record.EntryOf(partners[p].entry);
          if (k < 0) continue;
          w.record.corner[k].partnerRecord = made[r];
          SeamRecordStore(kSeamStoreUpdate, made[m], SeamWork().record);
          last = made[m];
        }
      }
      if (!SeamRecordLoad(made[r])) continue;
      w.record.corner[e].partnerRecord = last;
      if (last == 0) w.record.corner[e].shapeFlag = 0;
      SeamRecordStore(kSeamStoreUpdate, made[r], SeamWork().record);
    }
  }
}

// Each number once, in first-seen order, without zeros.
std::vector<int16_t> Unique(const int16_t* list, int count) {
  std::vector<int16_t> out;
  for (int i = 0; i < count; ++i)
    if (list[i] > 0 && std::find(out.begin(), out.end(), list[i]) == out.end())
      out.push_back(list[i]);
  return out;
}

}  // namespace

int16_t SeamRecordsCarryOver(int16_t file, int16_t count, int16_t recordCount,
                             const int16_t* records, const int16_t* old, const int16_t* copies) {
  if (count <= 0 || old == nullptr || copies == nullptr) return 0;
  Pairs pairs(file, count, old, copies);
  // A record named twice by the collection is carried over once.
  const std::vector<int16_t> list =
      records != nullptr && recordCount > 0 ? Unique(records, recordCount) : std::vector<int16_t>{};
  std::vector<int16_t> made(list.size(), 0);
  for (size_t r = 0; r < list.size(); ++r) {
    ElementImage image;
    if (!image.Read(file, list[r])) continue;
    if (image.kind == kSeamRecordKind)
      made[r] = SeamRecordCarry(pairs, list[r]);
    else if (image.kind == notches::kNotchDefKind)
      NotchDefCarry(pairs, image);
  }
  CornerLinksCarry(pairs, list, made);
  pairs.GroupsLink();
  return 0;
}

namespace {

// The owner records of the collected handles (up to the first empty one),
// each once.
std::vector<int16_t> OwnersOf(const std::vector<store::ValueHandle>& handles) {
  std::vector<int16_t> out;
  for (const store::ValueHandle& h : handles) {
    if (store::ValueIsEmpty(h)) break;
    int16_t file = 0, element = 0, owner = 0;
    if (store::ValueElementRef(store::ValueListItems(h, 1, 1), file, element) != 0 || file != 1)
      continue;
    store::ElementInfoIo(1, store::kInfoRead, element, store::kInfoOwner, &owner);
    if (owner > 0 && std::find(out.begin(), out.end(), owner) == out.end()) out.push_back(owner);
  }
  return out;
}

// A picked graded copy of `size`: the element and its master.
struct Detached {
  int16_t element = 0, master = 0;
};

// Replaces m by e in the first entry (of all 100) that names m in any
// element column or notch-mark position, in every such column of it.
void EntryReplace(SeamAllowanceRecord& r, int16_t m, int16_t e) {
  for (int k = 0; k < kSeamEntriesMax; ++k) {
    int16_t* columns[] = {&r.edge[k],          &r.seamLine[k],      &r.cornerLine[k],
                          &r.cornerLine2[k],   &r.cornerLine3[k],   &r.cornerMark[k],
                          &r.widthLabel[k][0], &r.widthLabel[k][1], &r.notchMark[k]};
    bool found = false;
    for (int16_t* c : columns) found = found || *c == m;
    if (!found) continue;
    for (int16_t* c : columns)
      if (*c == m) *c = e;
    return;
  }
}

// The ease of a notch mark cleared: the detached mark starts its own size.
void MarkEaseClear(int16_t mark) {
  ElementImage image;
  if (!image.Read(1, mark)) return;
  constexpr int kEaseFloat = 9;  // byte 36 of the mark body
  image.rec[kEaseFloat] = 0.0f;
  int16_t number = mark;
  store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, image.rec.data(),
                       image.aux.data());
}

// Replaces m by e in the first block that names it; false when none does.
bool BlocksReplace(notches::NotchRecord& def, int16_t m, int16_t e) {
  for (int q = 0; q < def.blockCount; ++q) {
    NotchDefBlock& b = def.blocks[q];
    bool replaced = false;
    for (int i = 0; i < b.ChainEntries(); ++i) {
      if (b.chain[i] != m) continue;
      b.chain[i] = e;
      replaced = true;
      break;
    }
    const bool reference = b.Subtype() == notches::kNotchSubtypeCrossing ||
                           b.Subtype() == notches::kNotchSubtypeCorner;
    const int forwardMarks = reference ? 1 : notches::kNotchForwardSlots;
    for (int i = 0; i < forwardMarks; ++i) {
      if (b.forward[i] != m) continue;
      b.forward[i] = e;
      MarkEaseClear(e);
      replaced = true;
      break;
    }
    for (int16_t& mark : b.backward) {
      if (mark != m) continue;
      mark = e;
      MarkEaseClear(e);
      replaced = true;
      break;
    }
    if (reference && b.forward[1] == m) {
      b.forward[1] = e;
      replaced = true;
    }
    if (replaced) return true;
  }
  return false;
}

}  // namespace

int16_t SeamRecordsEditSync(int16_t size, store::ValueHandle elements) {
  const int16_t n = store::ValueCount(elements);
  if (n <= 0) return 1;
  // The collection hands out at most this many seam lines and notch marks;
  // the lists grow with the pattern rather than stopping at a fixed table.
  constexpr int kCollectSlots = 2000;
  std::vector<store::ValueHandle> lines(kCollectSlots), marks(kCollectSlots);
  std::vector<int16_t> recs, defs;
  if (notches::ListNotchGroupsCollect(elements, lines.data(), kCollectSlots, marks.data(),
                                      kCollectSlots) == 0) {
    recs = OwnersOf(lines);
    defs = OwnersOf(marks);
  }
  std::vector<Detached> detached;
  for (int16_t i = 1; i <= n; ++i) {
    int16_t file = 0, e = 0;
    if (store::ValueElementRef(store::ValueListItems(elements, i, i), file, e) != 0 || file != 1)
      continue;
    EntryKeys k;
    if (!EntryKeysRead(e, k) || k.kind < 1 || k.kind > 90 || k.size != size || k.master <= 0)
      continue;
    detached.push_back({e, k.master});
  }

  SeamWorkRecord& w = SeamWork();
  std::vector<SeamAllowanceRecord> buffers(recs.size());
  for (size_t k = 0; k < recs.size(); ++k) {
    buffers[k].Clear();
    if (!SeamRecordLoad(recs[k]) || w.record.size == size) continue;
    w.record.size = size;
    for (const Detached& d : detached) EntryReplace(w.record, d.master, d.element);
    buffers[k] = w.record;
  }
  for (int16_t def : defs) {
    notches::NotchRecord record;
    if (!notches::NotchRecordRead(def, record) || record.attrs[store::kAttrSize] == size) continue;
    for (const Detached& d : detached) BlocksReplace(record, d.master, d.element);
    notches::NotchDefStore(notches::kNotchStoreCreate, record.blockCount, 0, record.blocks);
  }
  std::vector<int16_t> made(recs.size(), 0);
  for (size_t k = 0; k < recs.size(); ++k) {
    if (buffers[k].Entries() == 0) continue;
    w.record = buffers[k];
    made[k] = SeamRecordStore(kSeamStoreNew, 0, SeamWork().record);
  }
  // Every entry's corner, the last one's included, names the new partner.
  for (size_t k = 0; k < recs.size(); ++k) {
    if (made[k] == 0 || !SeamRecordLoad(made[k])) continue;
    for (int i = 0; i < w.record.Entries(); ++i) {
      SeamCornerItem& item = w.record.corner[i];
      if (item.shapeFlag == 0) continue;
      const auto at = std::find(recs.begin(), recs.end(), item.partnerRecord);
      if (at != recs.end()) item.partnerRecord = made[static_cast<size_t>(at - recs.begin())];
    }
    SeamRecordStore(kSeamStoreUpdate, made[k], SeamWork().record);
  }
  for (const Detached& d : detached) MasterSet(d.element, d.element);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  macros::VarApplyAll(0);
  return 0;
}

}  // namespace notches
