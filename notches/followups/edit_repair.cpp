// Two guards the design and editing commands run on a picked list before they change a piece.
#include "notches/followups/edit_repair.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "display/views/view.h"
#include "messages/message_text.h"
#include "notches/followups/design_cut_refs.h"
#include "notches/followups/follow_common.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"

namespace notches {

using store::ValueHandle;

namespace {

// Entry i belongs to pick i + 1, and no pick is left out, so positions can be carried back to the
// list.
std::vector<int16_t> PickedElements(ValueHandle picks, int most) {
  std::vector<int16_t> out;
  const int n = std::min<int>(store::ValueCount(picks), most);
  for (int i = 1; i <= n; ++i) out.push_back(FollowItem(picks, i));
  return out;
}

// Numbers of 0 or less are never held, so an entry without an edge cannot match a pick that gave
// no element.
bool Holds(const std::vector<int16_t>& list, int16_t element) {
  return element > 0 && std::find(list.begin(), list.end(), element) != list.end();
}

}  // namespace

int16_t PickSeamLinesDrop(ValueHandle picks, ValueHandle* out) {
  if (out == nullptr) return 0;
  const std::vector<int16_t> picked = PickedElements(picks, kPickDropMax);
  for (size_t i = 0; i < picked.size(); ++i) {
    const int16_t element = picked[i];
    // The pick is passed through first and emptied below only if its edge turns up, so every early
    // continue leaves it in place.
    out[i] = store::ValueListItems(picks, static_cast<int16_t>(i + 1), static_cast<int16_t>(i + 1));
    seams::EntryKeys k;
    if (element <= 0 || !seams::EntryKeysRead(element, k) || k.ownerCode != seams::kOwnerCodeSeam)
      continue;
    seams::SeamAllowanceRecord r;
    if (!seams::SeamRecordRead(k.owner, r)) continue;
    for (int e = 0; e < r.Entries(); ++e) {
      if (r.seamLine[e] != element || !Holds(picked, r.edge[e])) continue;
      out[i] = store::ValueEmpty();
      break;
    }
  }
  return 0;
}

// Works in three steps: collect the records, ask once for all of them, then delete. Nothing is
// touched before the answer, so Cancel leaves every record whole.
int16_t PieceSeamLinesAskDelete(ValueHandle picks) {
  const std::vector<int16_t> picked = PickedElements(picks, store::ValueCount(picks));
  // (record, one seam line of it) for every record on a picked edge.
  std::vector<std::pair<int16_t, int16_t>> found;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= count && !picked.empty(); ++n) {
    seams::EntryKeys k;
    if (!seams::EntryKeysRead(n, k) || k.kind != seams::kSeamRecordKind) continue;
    seams::SeamAllowanceRecord r;
    if (!seams::SeamRecordRead(n, r)) continue;
    int16_t line = 0;
    // Stops at the first line found, so a record lying on several picked edges is listed, and
    // later deleted, only once.
    for (size_t p = 0; p < picked.size() && line == 0; ++p)
      for (int e = 0; e < r.Entries() && line == 0; ++e)
        if (r.edge[e] == picked[p] && picked[p] > 0 && r.seamLine[e] > 0) line = r.seamLine[e];
    if (line != 0) found.emplace_back(n, line);
  }
  if (found.empty()) return 0;
  if (!CutRefsBox(messages::kCategoryExchange, "numes12", true)) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    return 1;
  }
  // The deletion is given a seam line of the record, not the record's number.
  for (const auto& pair : found) seams::SeamGeneratedElementsDelete(pair.second);
  return 0;
}

}  // namespace notches
