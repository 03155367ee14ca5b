// Seam element colours and the record lookups by edge.
#include "seams/records/seam_colours.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "display/draw_attrs.h"
#include "display/views/view.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/views/size_visible_modes.h"
#include "store/environment/view_file_modes.h"

namespace seams {

namespace {

// The element numbers of the element references of a list, with the work
// file of the last one (1 when there is none).
std::vector<int16_t> ListElements(store::ValueHandle elements, int16_t& workFile) {
  std::vector<int16_t> out;
  workFile = 1;
  const int16_t count = store::ValueCount(elements);
  for (int16_t i = 1; i <= count; ++i) {
    const store::ValueHandle item = store::ValueListItems(elements, i, i);
    if (item.kind != store::kValueElementRef) continue;
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(item, file, element) != 0 || element <= 0) continue;
    workFile = file;
    out.push_back(element);
  }
  return out;
}

// The records that the picked elements stand for, in pick order (a record
// picked twice is listed twice); every record of work file 1 in number
// order for an empty list.
std::vector<int16_t> RecordList(store::ValueHandle elements) {
  std::vector<int16_t> records;
  if (store::ValueCount(elements) < 1) {
    EntryKeysEach([&records](int16_t n, const EntryKeys& k) {
      if (k.kind == kSeamRecordKind) records.push_back(n);
    });
    return records;
  }
  int16_t workFile = 1;
  for (int16_t element : ListElements(elements, workFile)) {
    if (workFile != 1) continue;
    EntryKeys k;
    if (!EntryKeysRead(element, k)) continue;
    // A pattern edge stands for its seam line.
    if (k.ownerCode != kOwnerCodeSeam) {
      element = SeamLineOfEdgeFind(element);
      if (element == 0 || !EntryKeysRead(element, k)) continue;
    }
    int16_t record = k.owner;
    if (record == 0 && k.master != 0) {
      EntryKeys m;
      if (EntryKeysRead(k.master, m)) record = m.owner;
    }
    if (record != 0) records.push_back(record);
  }
  return records;
}

// The generated elements a record's entries name for one kind of colouring.
void NamedElements(const SeamAllowanceRecord& r, int16_t kind, std::vector<int16_t>& out) {
  for (int i = 0; i < r.Entries(); ++i) {
    if (kind == kColoursLines) {
      for (int16_t x : {r.seamLine[i], r.cornerLine[i], r.cornerLine2[i], r.cornerLine3[i]})
        if (x != 0) out.push_back(x);
    } else if (r.cornerMark[i] != 0) {
      out.push_back(r.cornerMark[i]);
    }
  }
  if (kind == kColoursMarks)
    for (int16_t x : r.notchMark)
      if (x != 0) out.push_back(x);
}

void Remember(const std::vector<int16_t>& records, std::vector<SeamColourRow>& rows) {
  rows.clear();
  for (int16_t record : records) {
    SeamColourRow row;
    row.record = record;
    SeamAllowanceRecord r;
    if (SeamRecordRead(record, r)) {
      row.recordColour = r.colour;
      for (int i = 0; i < r.Entries(); ++i) {
        EntryKeys k;
        if (r.cornerMark[i] != 0 && EntryKeysRead(r.cornerMark[i], k)) {
          row.markColour = k.colour;
          break;
        }
      }
    }
    rows.push_back(row);
  }
}

// Colours the records' elements in the sizes the current view shows.
void Colour(const std::vector<int16_t>& records, int16_t kind, int16_t colour,
            const std::vector<SeamColourRow>& rows) {
  // The colour each generated element's master takes; a later record wins
  // where two name the same element.
  std::unordered_map<int16_t, int16_t> colourOf;
  for (size_t k = 0; k < records.size(); ++k) {
    SeamAllowanceRecord r;
    if (!SeamRecordRead(records[k], r)) continue;
    int16_t c = colour;
    if (colour < 0) {
      // Nothing remembered for this position: leave the record as it is.
      if (k >= rows.size()) continue;
      c = kind == kColoursLines ? rows[k].recordColour : rows[k].markColour;
    }
    std::vector<int16_t> named;
    NamedElements(r, kind, named);
    for (int16_t x : named) colourOf[x] = c;
    if (kind == kColoursLines) r.colour = c;
    SeamRecordWrite(records[k], r);
  }
  if (colourOf.empty()) return;
  std::vector<std::pair<int16_t, int16_t>> changes;
  EntryKeysEach([&](int16_t n, const EntryKeys& e) {
    if (e.kind < 1 || e.kind > 100 || e.ownerCode != kOwnerCodeSeam) return;
    const auto at = colourOf.find(e.master != 0 ? e.master : n);
    if (at == colourOf.end() || e.colour == at->second) return;
    if (display::ViewSizeVisible(display::kSizeShownInView, 0, e.size) != 1) return;
    changes.emplace_back(n, at->second);
  });
  for (auto [n, c] : changes) {
    int16_t number = n;
    store::ElementUpdate(store::kUpdateColour, 1, 0, &number, c, nullptr, nullptr);
  }
}

}  // namespace

int16_t SeamLinesDisplaySet(int16_t kind, store::ValueHandle elements, int16_t colour,
                            std::vector<SeamColourRow>& remembered) {
  int16_t saved[6];
  display::DrawAttrsSave(saved);
  const int16_t view = display::ViewWindowOfCurrentSlot();
  const int16_t windows = display::ViewTableCurrent().viewCount;
  for (int16_t q = 1; q <= windows; ++q) {
    // Windows that show the reference pattern hold no seam records of ours.
    if (store::ViewModeFlagIo(store::kRowFileGet, 0, q) == 2) continue;
    const std::vector<int16_t> records = RecordList(elements);
    if (kind == kColoursRemember) {
      Remember(records, remembered);
      break;
    }
    display::ViewSelect(q);
    Colour(records, kind, colour, remembered);
    display::ViewRedraw(display::kRedrawAsIs, q, nullptr, 0.0f);
  }
  if (view != 0) display::ViewSelect(view);
  display::DrawAttrsRestore(saved);
  return 0;
}

int16_t SeamLineOfEdgeFind(int16_t edge) {
  EntryKeys k;
  if (!EntryKeysRead(edge, k)) return 0;
  const int16_t base = k.master != 0 ? k.master : edge;
  int16_t found = 0;
  bool done = false;
  EntryKeysEach([&](int16_t n, const EntryKeys& e) {
    if (done || e.kind != kSeamRecordKind) return;
    SeamAllowanceRecord r;
    if (!SeamRecordRead(n, r)) return;
    for (int i = 0; i < r.Entries(); ++i)
      if (r.edge[i] == base) {
        found = r.seamLine[i];
        done = true;
        return;
      }
  });
  return found;
}

namespace {

// Record n (a live seam-allowance record) kept when one of its entries with
// a seam line has a listed edge; its flag 0 when one of those seam lines is
// listed too.
void RecordOfEdgesNote(int16_t n, const std::unordered_set<int16_t>& set,
                       std::vector<int16_t>& records, std::vector<int16_t>& flags) {
  SeamAllowanceRecord r;
  if (!SeamRecordRead(n, r)) return;
  bool found = false, seamListed = false;
  for (int i = 0; i < r.Entries(); ++i) {
    if (r.seamLine[i] != 0 && set.count(r.edge[i]) != 0) found = true;
    if (r.seamLine[i] != 0 && set.count(r.seamLine[i]) != 0) seamListed = true;
  }
  if (!found) return;
  records.push_back(n);
  flags.push_back(seamListed ? 0 : 1);
}

}  // namespace

int16_t SeamRecordsOfEdges(store::ValueHandle elements, std::vector<int16_t>& records,
                           std::vector<int16_t>& flags) {
  return SeamRecordsOfEdges(elements, SeamRecordsListed(), records, flags);
}

std::vector<int16_t> SeamRecordsListed() {
  std::vector<int16_t> out;
  EntryKeysEach([&](int16_t n, const EntryKeys& e) {
    if (e.kind == kSeamRecordKind) out.push_back(n);
  });
  return out;
}

int16_t SeamRecordsOfEdges(store::ValueHandle elements, const std::vector<int16_t>& listedRecords,
                           std::vector<int16_t>& records, std::vector<int16_t>& flags) {
  records.clear();
  flags.clear();
  int16_t workFile = 1;
  const std::vector<int16_t> listed = ListElements(elements, workFile);
  if (listed.empty() || workFile != 1) return 1;
  const std::unordered_set<int16_t> set(listed.begin(), listed.end());
  for (int16_t n : listedRecords) {
    EntryKeys e;
    if (EntryKeysRead(n, e) && e.kind == kSeamRecordKind) RecordOfEdgesNote(n, set, records, flags);
  }
  return records.empty() ? 1 : 0;
}

}  // namespace seams
