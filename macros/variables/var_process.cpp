// The operations on the pattern-variable lists: moving, deleting with
// dependants, reordering, the panel switch, scrolling, and the store's
// element deletions and changes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "macros/variables/var_marks.h"
#include "macros/variables/var_messages.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_tables.h"

namespace macros {

namespace {

// Turns a request code and its argument into changes of the stored variable lists. VarProcess
// picks the operation, which mostly works on the current list and on the selection in
// VarState().selectOrder, where 0 means not selected and a higher number a later rank. Records are
// removed in two steps: their kind is set to deleted, then VarListsCompact closes the gaps. The
// control block is handled as a local copy that takes effect through VarControlPut, so it has to
// be read again after a compaction before it is stored.
constexpr int16_t kSelectOrderLast = 99;

// Ranks belong to row positions, not to records, so they have to go whenever rows shift.
void SelectionClear() {
  std::fill(std::begin(VarState().selectOrder), std::end(VarState().selectOrder), int16_t{0});
  VarState().selectLast = 0;
}

int Total(const VarListControl& c) { return c.count[0] + c.count[1] + c.count[2]; }

// Exact name equality: same length up to the first blank, same bytes.
std::string NameKey(const char* name) {
  // A blank, a zero byte or the full field width ends the name, so the field needs no terminator.
  // A name that starts with a blank gives an empty key.
  size_t n = 0;
  while (n < store::kVarNameBytes && name[n] != ' ' && name[n] != '\0') ++n;
  return std::string(name, n);
}

bool ContainsElement(const VarRecord& r, const std::vector<int16_t>& elements) {
  for (int k = 0; k < 5; ++k)
    if (r.links[k] != 0 &&
        std::find(elements.begin(), elements.end(), r.links[k]) != elements.end())
      return true;
  return false;
}

bool NameIn(const std::string& key, const std::vector<std::string>& names) {
  return std::find(names.begin(), names.end(), key) != names.end();
}

// Deletes the records named, the measured variables linked to the elements
// of the deleted length variables and every formula that uses a deleted
// name, then closes the gaps and re-evaluates.
void DeleteWithDependants(std::vector<std::string> names, std::vector<int16_t> elements) {
  VarListControl c = VarControl();
  // This pass just collects names. It has to come before the formula pass, because a formula may
  // use one of the measured variables found here.
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind >= store::kVarDistance && r.kind <= store::kVarCorner &&
          ContainsElement(r, elements))
        names.push_back(NameKey(r.name));
    }
  }
  // The list of names grows during the walk, so a formula that depends on a formula found earlier
  // is caught too: deleting A takes B = A + 1 and then a later C = B * 2.
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind != store::kVarFormula) continue;
      char used[16][10];
      const int16_t n = VarFormulaNames(r.text, store::kVarTextBytes, used, 16);
      for (int k = 0; k < n; ++k) {
        if (NameIn(NameKey(used[k]), names)) {
          names.push_back(NameKey(r.name));
          break;
        }
      }
    }
  }
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      VarRecord r = VarGet(list, i);
      if (r.kind == store::kVarDeleted || !NameIn(NameKey(r.name), names)) continue;
      // Done before the record is overwritten and before any compaction, while row i still means
      // this record.
      if (list == c.current) VarMarksDraw(kVarMarksEraseRecord, static_cast<int16_t>(i));
      r.kind = store::kVarDeleted;
      VarPut(list, i, r);
    }
  }
  // Compaction waits until the loops are over, because they rely on the old row numbers and
  // counts. The copy c is not stored, which would bring the old counts back.
  VarListsCompact();
  SelectionClear();
  VarApplyAll(0);
}

void SelectedDelete() {
  const VarListControl c = VarControl();
  std::vector<std::string> names;
  std::vector<int16_t> elements;
  for (int i = 1; i <= c.count[c.current - 1]; ++i) {
    if (VarState().selectOrder[i - 1] == 0) continue;
    const VarRecord r = VarGet(c.current, i);
    names.push_back(NameKey(r.name));
    // For a length variable the first link is its element. Passing it on also takes the other
    // measured variables linked to that element; 0 means no link.
    if (r.kind == store::kVarLength && r.links[0] != 0) elements.push_back(r.links[0]);
  }
  DeleteWithDependants(names, elements);
}

void MoveToList(int16_t target) {
  VarListControl c = VarControl();
  const int from = c.current;
  bool any = false;
  for (int i = 1; i <= c.count[from - 1]; ++i) any = any || VarState().selectOrder[i - 1] != 0;
  // With nothing selected the request just switches the current list; no record moves and nothing
  // is re-evaluated.
  if (!any) {
    c.current = target;
    VarControlPut(c);
    return;
  }
  std::vector<VarRecord> moving;
  std::vector<int> movingIndex;
  for (int i = 1; i <= c.count[from - 1]; ++i) {
    if (VarState().selectOrder[i - 1] == 0) continue;
    moving.push_back(VarGet(from, i));
    movingIndex.push_back(i);
  }
  // Moving within the list: the selected ones go to its end.
  int room = kVarRecordsPerList - c.count[target - 1];
  if (target == from) room = static_cast<int>(moving.size());
  // The lower bound of 0 keeps a negative room from turning into a huge unsigned number. With room
  // for two and three records selected, the first two move, the third stays and the message is
  // shown.
  const size_t moved = std::min(moving.size(), static_cast<size_t>(std::max(room, 0)));
  for (size_t k = 0; k < moved; ++k) {
    VarRecord gone = VarGet(from, movingIndex[k]);
    gone.kind = store::kVarDeleted;
    VarPut(from, movingIndex[k], gone);
  }
  // Within one list the gaps must be closed before appending. With A B C D and B selected,
  // compaction leaves A C D, the count read back is 3, and B is written to row 4.
  if (target == from) {
    VarListsCompact();
    c = VarControl();
  }
  for (size_t k = 0; k < moved; ++k) {
    ++c.count[target - 1];
    VarPut(target, c.count[target - 1], moving[k]);
  }
  VarControlPut(c);
  VarListsCompact();
  if (moved < moving.size()) VarMessageShow("mvaproc1");
  // Compaction has changed the stored counts, so the copy is refreshed before the current list is
  // switched; storing the old one would undo them.
  c = VarControl();
  c.current = target;
  VarControlPut(c);
  SelectionClear();
  VarApplyAll(0);
}

// Rebuilds the list in a separate vector, ranked rows first and the rest in their old order. Ranks
// 0, 2, 0, 1 on A B C D give D B A C. The caller clears the ranks afterwards, since they are read
// here.
void Reorder() {
  VarListControl c = VarControl();
  const int list = c.current;
  const int count = c.count[list - 1];
  std::vector<VarRecord> order;
  for (int16_t n = 1; n <= kSelectOrderLast; ++n)
    for (int i = 1; i <= count; ++i)
      if (VarState().selectOrder[i - 1] == n) order.push_back(VarGet(list, i));
  // Rows ranked above the last order number are kept here with the unselected ones; dropped from
  // the vector, they would leave stale rows at the end of the list.
  for (int i = 1; i <= count; ++i)
    if (VarState().selectOrder[i - 1] == 0 || VarState().selectOrder[i - 1] > kSelectOrderLast)
      order.push_back(VarGet(list, i));
  for (int i = 1; i <= static_cast<int>(order.size()); ++i) VarPut(list, i, order[i - 1]);
  VarApplyAll(0);
}

// Kind-1 records whose first link is the element, in the first list that
// has one.
void ElementDeleted(int16_t element) {
  const VarListControl c = VarControl();
  if (Total(c) == 0) return;
  std::vector<std::string> names;
  std::vector<int16_t> elements;
  // The test for an empty name list stands between lists: a list with a match is searched to its
  // end, the following ones are not.
  for (int list = 1; list <= kVarLists && names.empty(); ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind != store::kVarLength || r.links[0] != element) continue;
      names.push_back(NameKey(r.name));
      elements.push_back(element);
    }
  }
  if (names.empty()) {
    VarApplyAll(0);
  } else {
    DeleteWithDependants(names, elements);
  }
  VarPanelDraw(kVarPanelRedraw);
}

// Re-evaluation covers the whole set of variables, so the first variable linked to the element
// settles it and the search ends there.
void ElementChanged(int16_t element) {
  const VarListControl c = VarControl();
  for (int list = 1; list <= kVarLists; ++list) {
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const int16_t kind = VarGet(list, i).kind;
      if (kind < store::kVarLength || kind > store::kVarCorner) continue;
      const int16_t* entries = VarState().links[list - 1][i - 1];
      if (std::find(entries, entries + 5, element) == entries + 5) continue;
      VarApplyAll(0);
      VarPanelDraw(kVarPanelRedraw);
      return;
    }
  }
}

void Scroll(int16_t direction) {
  VarListControl c = VarControl();
  int16_t& top = c.firstRow[c.current - 1];
  const int16_t rows = std::max<int16_t>(VarState().rowsPerPage, 1);
  if (direction == 1) {
    top = static_cast<int16_t>(std::max(top - rows, 1));
  } else if (direction == 2) {
    top = static_cast<int16_t>(top + rows);
    // A step past the end is taken back. With 25 variables and 10 rows the top goes 1, 11, 21; the
    // next step gives 31 and returns to 21.
    if (top > c.count[c.current - 1]) top = static_cast<int16_t>(std::max(top - rows, 1));
  }
  VarControlPut(c);
  VarPanelDraw(kVarPanelRedraw);
}

void PanelToggle() {
  VarListControl c = VarControl();
  if (c.panelShown == 1) {
    // Erased while the stored flag still says the panel is shown; the flag changes before the
    // placing call.
    VarPanelDraw(kVarPanelErase);
    c.panelShown = 0;
    VarControlPut(c);
    VarPanelDraw(kVarPanelPlace);  // the calculator alone, when it is open
  } else {
    c.panelShown = 1;
    VarControlPut(c);
    VarPanelDraw(kVarPanelPlace);
  }
}

}  // namespace

// Returns 1 when deleting or reordering is asked for on an empty current list, and VarShow's own
// answer for kVarShow. The other codes, unknown ones included, return 0.
int16_t VarProcess(int16_t code, int16_t argument) {
  VarListControl c = VarControl();
  const int count = c.count[c.current - 1];
  switch (code) {
    case kVarReset: VarTablesReset(); return 0;
    case kVarMoveToList:
      if (argument >= 1 && argument <= kVarLists) MoveToList(argument);
      VarPanelDraw(kVarPanelRedraw);
      return 0;
    case kVarDeleteSelected:
      if (count == 0) return 1;
      SelectedDelete();
      VarPanelDraw(kVarPanelRedraw);
      return 0;
    case kVarReorder:
      if (count == 0) return 1;
      VarPanelDraw(kVarPanelHide);
      Reorder();
      VarPanelDraw(kVarPanelRestore);
      SelectionClear();
      return 0;
    case kVarPanelToggle: PanelToggle(); return 0;
    case kVarPanelFlagSave:
      // There is one saved value, so a second save before the restore would store the 0 set below.
      // The restore puts back the flag without drawing.
      VarState().panelShownSaved = c.panelShown;
      if (c.panelShown == 1) VarPanelDraw(kVarPanelErase);
      c.panelShown = 0;
      VarControlPut(c);
      return 0;
    case kVarPanelFlagRestore:
      c.panelShown = VarState().panelShownSaved;
      VarControlPut(c);
      return 0;
    case kVarClearAsk: {
      VarPanelDraw(kVarPanelHide);
      const int answer = VarClearAsk();
      if (answer == 1) {
        store::VarTables& t = store::VarTablesGet();
        std::memset(t.records, 0, sizeof t.records);
        c = VarControl();
        for (int l = 0; l < kVarLists; ++l) {
          c.count[l] = 0;
          c.firstRow[l] = 1;
        }
        c.current = 1;
        VarControlPut(c);
        SelectionClear();
        VarApplyAll(0);
      } else if (answer == 2 && count > 0) {
        // Ranking the whole current list lets the normal deletion do the work, so dependants in
        // the other lists go as well.
        for (int i = 1; i <= count; ++i) VarState().selectOrder[i - 1] = static_cast<int16_t>(i);
        SelectedDelete();
      }
      VarPanelDraw(kVarPanelRestore);
      return 0;
    }
    case kVarElementDeleted: ElementDeleted(argument); return 0;
    case kVarElementChanged: ElementChanged(argument); return 0;
    case kVarScroll: Scroll(argument); return 0;
    case kVarShow: return VarShow(argument);
    case kVarMarksOn:
      if (VarState().marksOn == 0) {
        VarState().marksOn = 1;
        VarMarksDraw(kVarMarksDrawAll, 0);
      } else {
        VarViewsRedraw();
      }
      return 0;
    default: return 0;
  }
}

}  // namespace macros
