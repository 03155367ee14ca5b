// The seam-allowance command: the dispatcher, the creation and delete
// loops and the small commands.
#include "seams/seam_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/input/pick.h"
#include "display/views/store_listener.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "files/size_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_cut.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "grading/run/graded_variants.h"
#include "messages/message_text.h"
#include "notch_records/ref_index.h"
#include "platform/trace.h"
#include "seams/seam_check.h"
#include "seams/records/seam_colours.h"
#include "seams/seam_followups.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_type.h"
#include "seams/seam_create.h"
#include "seams/records/seam_elements.h"
#include "seams/records/seam_entry.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/corners/seam_fit.h"
#include "seams/corners/seam_fit_release.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_heap.h"
#include "seams/seam_input.h"
#include "seams/generate/seam_labels.h"
#include "seams/records/seam_lookups.h"
#include "seams/generate/seam_modify.h"
#include "seams/records/seam_record.h"
#include "seams/records/seam_refs.h"
#include "seams/records/seam_release.h"
#include "seams/generate/seam_shift.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "store/screen_services.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/input/highlight_modes.h"
#include "geometry/values/value_store_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace seams {

namespace {

using geometry::PointF;
using store::ValueHandle;

// The operations of the code table.
enum SeamOperation : int16_t {
  kOpCreate = 0,
  kOpSeamNotches = 1,
  kOpLabelsStored = 2,
  kOpModify = 3,
  kOpLabelsShow = 4,
  kOpEndSegment = 5,
  kOpFit = 6,
  kOpShift = 7,
  kOpDelete = 8,
  kOpCheck = 9,
  kOpHoldOn = 10,
  kOpUpdate = 11,
  kOpDisplayAll = 12,
  kOpDisplayPicked = 13,
  kOpHoldMarks = 14,
  kOpHoldOff = 15,
  kOpDisplay2All = 16,
  kOpDisplay2Picked = 17,
  kOpRelease = 18,
  kOpRelink = 19,
  kOpCornerType = 20,
  kOpFitRelease = 21,
  // Also the answer for a code outside the table; SeamCommandRun then does nothing and returns 1.
  kOpNone = 22,
};

// One byte per code 1..80.
constexpr int8_t kCodeTable[80] = {
    kOpCreate,         kOpCreate,         kOpSeamNotches,    kOpLabelsStored,   kOpModify,
    kOpModify,         kOpModify,         kOpLabelsShow,     kOpEndSegment,     kOpFit,
    kOpShift,          kOpDelete,         kOpCreate,         kOpCheck,          kOpHoldOn,
    kOpUpdate,         kOpDisplayAll,     kOpDisplayAll,     kOpDisplayAll,     kOpDisplayAll,
    kOpDisplayAll,     kOpDisplayAll,     kOpDisplayAll,     kOpDisplayAll,     kOpNone,
    kOpNone,           kOpDisplayPicked,  kOpDisplayPicked,  kOpDisplayPicked,  kOpDisplayPicked,
    kOpDisplayPicked,  kOpDisplayPicked,  kOpDisplayPicked,  kOpDisplayPicked,  kOpHoldMarks,
    kOpHoldOff,        kOpDisplay2All,    kOpDisplay2All,    kOpDisplay2All,    kOpDisplay2All,
    kOpDisplay2All,    kOpDisplay2All,    kOpDisplay2All,    kOpDisplay2All,    kOpNone,
    kOpNone,           kOpDisplay2Picked, kOpDisplay2Picked, kOpDisplay2Picked, kOpDisplay2Picked,
    kOpDisplay2Picked, kOpDisplay2Picked, kOpDisplay2Picked, kOpDisplay2Picked, kOpRelease,
    kOpCreate,         kOpRelink,         kOpNone,           kOpNone,           kOpNone,
    kOpNone,           kOpNone,           kOpNone,           kOpNone,           kOpNone,
    kOpNone,           kOpNone,           kOpNone,           kOpNone,           kOpNone,
    kOpNone,           kOpNone,           kOpNone,           kOpCornerType,     kOpCornerType,
    kOpCornerType,     kOpCornerType,     kOpCornerType,     kOpCornerType,     kOpFitRelease,
};

// Sizes run from 1 to this number, and the per-size arrays are indexed by size - 1.
constexpr int kSizesMax = 100;

bool Empty(ValueHandle v) { return store::ValueCount(v) == 0; }

void RedrawAll() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// Whether every view window's display flag is 1 (RedrawDrawingViews
// redraws them all).
bool OnlyDrawingViews() {
  const int16_t count = display::ViewTableCurrent().viewCount;
  for (int16_t w = 1; w <= count; ++w) {
    const int16_t slot = display::ViewSlotOf(w);
    // A window without a slot also gives false, so the creation loop then keeps the corners'
    // feedback pictures on.
    if (slot == 0 || display::ViewTableCurrent().displayMode[slot] != 1) return false;
  }
  return true;
}

// Every view window whose display flag is 1.
void RedrawDrawingViews() {
  const int16_t count = display::ViewTableCurrent().viewCount;
  for (int16_t w = 1; w <= count; ++w) {
    const int16_t slot = display::ViewSlotOf(w);
    if (slot != 0 && display::ViewTableCurrent().displayMode[slot] == 1)
      display::ViewRedraw(display::kRedrawAsIs, w, nullptr, 0.0f);
  }
}

// One switch for the whole program: SeamWidthLabelsShow sets, toggles and tests it,
// SeamWidthLabelsOn reports it. Being a function-local static, it starts at 0.
int16_t& LabelsFlag() {
  static int16_t flag = 0;
  return flag;
}

// The window that shows the current slot; 0 when none.
int16_t CurrentWindow() {
  const display::ViewTable& t = display::ViewTableCurrent();
  for (int16_t w = 1; w <= t.viewCount; ++w)
    if (display::ViewSlotOf(w) == t.currentSlot) return w;
  return 0;
}

// Deletes every element the work record generated and their copies (a
// record the store refused).
void GeneratedDrop() {
  // Works from the work record, so it must run before that record is cleared or loaded again. It
  // first collects the numbers of the lines, labels and marks named in the record, then walks the
  // element table once and deletes those elements and everything that names one of them as its
  // master.
  const SeamAllowanceRecord& r = SeamWork().record;
  std::vector<int16_t> made;
  for (int i = 0; i < r.Entries(); ++i)
    for (int16_t e : {r.seamLine[i], r.cornerLine[i], r.cornerLine2[i], r.cornerLine3[i],
                      r.cornerMark[i], r.widthLabel[i][0], r.widthLabel[i][1]})
      if (e != 0) made.push_back(e);
  for (int16_t e : r.notchMark)
    if (e != 0) made.push_back(e);
  const int count = ElementCountOf(1);
  for (int16_t n = 1; n <= count; ++n) {
    EntryKeys k;
    if (!EntryKeysRead(n, k) || !k.Live()) continue;
    // The test uses the collected numbers, not the master's entry, so a copy is still found when
    // its master was deleted earlier in the same walk.
    if (std::find(made.begin(), made.end(), n) != made.end() ||
        std::find(made.begin(), made.end(), k.master) != made.end())
      store::ElementDelete(1, n);
  }
}

}  // namespace

// Tells the follow-up hook, for each edge of the work record, which seam-edge references to that
// edge already exist. The hook may load other records into the work record, so the record is kept
// in saveCopy, the loop reads its edges from there, and it is put back at the end. Without a hook
// the work record comes out unchanged.
int16_t SeamEdgesTakeOver(SeamWorkRecord& w) {
  w.saveCopy = w.record;
  std::vector<notches::ElementRefEntry> rows(64);
  for (int i = 0; i < w.saveCopy.Entries(); ++i) {
    const int16_t edge = w.saveCopy.edge[i];
    if (edge == 0) continue;
    int32_t count = 0;
    notches::RefIndexUsersFind(notches::kRefByNumber, edge, store::ValueEmpty(), rows.data(),
                               static_cast<int32_t>(rows.size()), count);
    std::vector<notches::ElementRefEntry> seamRows;
    // The index returns every kind of user of the edge; the hook is handed just the seam-edge
    // references, and is not called when there are none.
    for (int32_t j = 0; j < count; ++j)
      if (rows[static_cast<size_t>(j)].type == notches::kRefSeamEdge)
        seamRows.push_back(rows[static_cast<size_t>(j)]);
    if (!seamRows.empty() && SeamFollowUpsGet().edgesLeave)
      SeamFollowUpsGet().edgesLeave(seamRows.data(), static_cast<int32_t>(seamRows.size()));
  }
  w.record = w.saveCopy;
  return 0;
}

// Codes count from 1 and the table from 0: code 14 reads entry 13, which is kOpCheck. A code
// outside 1 to 80 is turned into kOpNone before the table is touched.
int16_t SeamCodeOperation(int16_t code) {
  if (code < 1 || code > 80) return kOpNone;
  return kCodeTable[code - 1];
}

// Makes one record per pass until the creation step ends, the store refuses a record or a macro is
// being recorded. A pass gathers the edges, turns arcs into curves, lists the sizes, generates the
// lines and corner marks size by size, and stores the record last, because the record holds the
// numbers of what was generated. Returns 1 when the width question or the size form is left
// without a usable answer, else 0.
int16_t SeamCreationLoop(int16_t code) {
  SeamWorkRecord& w = SeamWork();
  // The run's own tables: each pass's chain, previews and the sizes chosen
  // for it, handed to every step of the pass.
  SeamCreationTables t;
  // Taken before the size form runs, because the form changes the current size; each pass and each
  // way out goes back to these values.
  const int16_t savedSize = display::DrawAttrsCurrent().size;
  const int16_t savedColour = display::DrawAttrsCurrent().colour;
  if (code == 13) {
    const ValueHandle number = SeamNumberAsk("numod7");
    if (number.kind != store::kValueNumber) return 1;
    const float width = store::ValueNumberGet(number);
    // A negative width is accepted down to -1000; a width that is not finite or lies beyond 1000
    // either way ends the command before currentSeamWidth is touched.
    if (!std::isfinite(width) || std::fabs(width) > 1000.0f) return 1;
    w.currentSeamWidth = width;
  }
  int16_t chosen[kSizesMax] = {};
  int16_t chosenCount = 0;
  if (code == 56) {
    if (SeamSizeFormRun(chosenCount, chosen, t) != 0) return 1;
  }
  std::vector<uint8_t> viewState(display::kViewStateBlockBytes);
  display::ViewStatePack(viewState.data());
  // Set for the whole loop and cleared after it. Leave the loop with break, not return, or the
  // setting stays on after the command.
  store::UndoControl(store::kUndoNoReuseSet, 1);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotCommand);
  // One pass makes one record; the bound guards a broken input source.
  for (int pass = 0; pass < 10000; ++pass) {
    // Puts the value heap back to the mark saved before the loop, so a handle made in an earlier
    // pass must not be used in this one.
    store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCommand);
    // Marks are kept per entry index; without this, a mark from the preceding record could be
    // taken for the entry with the same index here.
    for (SeamMarkBlock& b : w.markTable) b = SeamMarkBlock{};
    w.record.Clear();
    w.record.colour = display::DrawAttrsCurrent().colour;
    // A nonzero result ends the command. The view state, menu level and size are put back first,
    // except when the program is closing, where nothing more is drawn.
    if (SeamAllowanceCreate(code, t, w) != 0) {
      if (SeamClosing()) break;
      display::ViewStateUnpack(viewState.data());
      store::Input().MenuLevelSet(1);
      display::DrawAttrsCurrent().size = savedSize;
      RedrawAll();
      break;
    }
    SeamAllowanceRecord& r = w.record;
    // Must come before the sizes are listed and the lines generated: the curve takes over the
    // arc's number, so r.edge stays valid as it is.
    SeamArcEdgesToCurves(r);
    int16_t sizes[kSizesMax] = {};
    int16_t m = 0;
    if (code == 56) {
      // The record's own size goes first and is skipped in the scan, so it appears once and the
      // list cannot outgrow its 100 places. With own size 5 and sizes 3, 5 and 7 selected, the
      // list is 5, 3, 7.
      sizes[m++] = r.size;
      for (int16_t s = 1; s <= kSizesMax; ++s)
        if (t.sizeSelect[s - 1] != 0 && s != r.size) sizes[m++] = s;
    } else {
      // Without the size form, the sizes come from the record's first edge alone.
      m = SeamGradedSizesList(kSizesAll, r.edge[0], sizes, kSizesMax);
    }
    if (m >= 2) SeamEdgesMapToSizes(r.edge, r.count, sizes, m);
    // The redraw that ends the pass (all but code 13) shows what it made:
    // the seam lines, corners and marks are not drawn one by one as they
    // are stored and rewritten, nor the corners' feedback pictures where
    // that redraw covers every window.
    std::optional<display::ChangeDrawsDeferred> deferred;
    SeamRunContext run;
    if (code != 13) {
      deferred.emplace();
      run.feedbackOff = OnlyDrawingViews();
    }
    {
      // Generation and corner marks share this index of copies through the run context; it ends
      // with the block, before the record is stored.
      SeamCopyIndex copies;
      run.copies = &copies;
      display::DrawAttrsCurrent().colour = r.colour;
      // The record's own size is generated first and the others after it; the loop below passes
      // over that size and over zero entries.
      SeamLinesGenerate(kGenerateCreate, r.size, 0, run);
      for (int i = 0; i < m; ++i) {
        if (sizes[i] == r.size || sizes[i] == 0) continue;
        // Drops the values made for the preceding size, so the heap does not grow with the number
        // of sizes.
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCommand);
        SeamLinesGenerate(kGenerateCreate, sizes[i], 0, run);
      }
      for (int i = 0; i < r.Entries(); ++i) {
        if (r.corner[i].markState != kMarkStateMade) continue;
        // SeamEntryWrite works on the work record's current mark. It is loaded again from the
        // table before each size, so that whatever one write leaves in it does not reach the next.
        w.currentMark = w.markTable[i];
        SeamEntryWrite(kEntryMake, r.size, static_cast<int16_t>(i), &copies);
        for (int s = 0; s < m; ++s) {
          if (sizes[s] == r.size || sizes[s] == 0) continue;
          w.currentMark = w.markTable[i];
          SeamEntryWrite(kEntryMake, sizes[s], static_cast<int16_t>(i), &copies);
        }
      }
    }
    // Runs before the store, so the references it reports come from records that were there before
    // this one.
    SeamEdgesTakeOver(w);
    const int16_t made = SeamRecordStore(kSeamStoreNew, 0, r);
    // The deferral has to end before the redraws below, which are what brings the new elements to
    // the screen.
    deferred.reset();
    for (SeamMarkBlock& b : w.markTable) b = SeamMarkBlock{};
    display::DrawAttrsCurrent().size = savedSize;
    display::DrawAttrsCurrent().colour = savedColour;
    if (made == 0) {
      // The store refused the record (element limit; it has told the
      // user): what was generated for it goes too, and the command ends.
      GeneratedDrop();
      RedrawAll();
      break;
    }
    // With code 13 nothing was deferred, so the elements were drawn as they were made and no
    // closing redraw is needed.
    if (code != 13) RedrawDrawingViews();
    // While a macro is being recorded the command makes a single record and ends.
    if (SeamMacroRecording()) break;
  }
  store::UndoControl(store::kUndoNoReuseSet, 0);
  display::DrawAttrsCurrent().colour = savedColour;
  return 0;
}

// Asks for one pick after another until an empty one. A refused pick shows a message and the loop
// asks again, so a wrong pick does not end the command.
int16_t SeamDeleteLoop() {
  for (int pass = 0; pass < 10000; ++pass) {
    const ValueHandle pick = SeamPickAsk("nudel1", 1);
    if (Empty(pick)) break;
    const ValueHandle item = store::ValueListItems(pick, 1, 1);
    // The pick may be an edge instead of a seam line. The variable starts as the picked item
    // itself, so when the lookup finds no seam line the checks below judge the item as picked.
    ValueHandle line = item;
    SeamLineOfEdgeInSize(item, item, line);
    const int16_t e = SeamElementOf(line);
    EntryKeys k;
    // Refuses anything that does not belong to a seam record, so that ordinary pattern elements
    // cannot be deleted through this command.
    if (e == 0 || !EntryKeysRead(e, k) || k.ownerCode != kOwnerCodeSeam) {
      SeamMessageShow("nuerr1");
      continue;
    }
    SeamGeneratedElementsDelete(e);
  }
  return 0;
}

// The caller's array must hold 100 entries. Size s is marked at s - 1, so an element in size 7
// sets marks[6]; sizes outside 1 to 100 are ignored.
void SeamUsedSizesMark(int16_t marks[100]) {
  std::fill(marks, marks + kSizesMax, int16_t{0});
  const int count = ElementCountOf(1);
  for (int16_t n = 1; n <= count; ++n) {
    EntryKeys k;
    // An element makes its size count as used when its kind lies between 1 and 89 and is not 42.
    if (!EntryKeysRead(n, k) || k.kind < 1 || k.kind > 89 || k.kind == 42) continue;
    if (k.size >= 1 && k.size <= kSizesMax) marks[k.size - 1] = 1;
  }
}

// Lets the user choose the base size from a paged list and hands back the sizes in use. The form
// is rebuilt on every turn of the loop, so paging and choosing just change windowStart or base and
// go round again. On success the base becomes the current drawing size. Returns 1, with the
// current size and t untouched, when no size is in use, the form is cancelled or the base is a
// size without elements.
int16_t SeamSizeFormRun(int16_t& count, int16_t* sizes, SeamCreationTables& t) {
  int16_t marks[kSizesMax];
  SeamUsedSizesMark(marks);
  int16_t first = 0, last = 0;
  for (int16_t s = 1; s <= kSizesMax; ++s)
    if (marks[s - 1] != 0) {
      if (first == 0) first = s;
      last = s;
    }
  if (first == 0) return 1;
  // Covers the whole span, gaps included: with sizes 3, 5 and 6 in use, first is 3, last is 6 and
  // count is 4.
  count = static_cast<int16_t>(last - first + 1);
  // Static, so the form opens again on the page last shown; the clamp below fits it to the sizes
  // of the current pattern.
  static int16_t windowStart = 1;
  const files::SizeCodeTable& table = files::SizeCodeTableCurrent();
  const int16_t page = static_cast<int16_t>(std::min<int>(9, count));
  int16_t base = display::DrawAttrsCurrent().size;
  constexpr int16_t kTitlePanel = 1, kSizePanel = 2, kPagePanel = 3, kAnswerPanel = 4;
  char title[1][40] = {}, label[1][40] = {}, heading[1][40] = {}, sizeHead[1][40] = {},
       fileHead[1][40] = {}, answers[2][40] = {};
  messages::MessageLinesGet(14, "nusize0", title, 40);
  messages::MessageLinesGet(14, "nusize1", label, 40);
  messages::MessageLinesGet(8, "de_param2", heading, 40);
  messages::MessageLinesGet(11, "cksize3", sizeHead, 40);
  messages::MessageLinesGet(11, "ckfname4", fileHead, 40);
  messages::MessageLinesGet(11, "cksize7", answers, 40);
  auto text = [](const char* line) { return std::string(line, strnlen(line, 40)); };
  for (int pass = 0; pass < 10000; ++pass) {
    // Keeps a full page inside the span. With sizes 3 to 20 and a page of 9, the start is held
    // between 3 and 12; this also catches a page step that went too far.
    windowStart =
        std::clamp<int16_t>(windowStart, first, std::max<int16_t>(first, last - page + 1));
    display::PanelsReset(display::kPanelsNewDialog);
    // This string hides the parameter t inside the loop; the creation tables can be reached again
    // only after it.
    const std::string t = text(title[0]);
    display::PanelPlace(1, 20, 0, 20 + 12 * 12 + 9 * 8 * 8, 8 * 26, t.c_str(),
                        static_cast<int16_t>(t.size()), 2, 2);
    display::PanelLayoutSet(1, 2, 0, 0, 0, 7);
    const std::string l = text(label[0]);
    display::PanelItemAdd(display::kItemAddNew, kTitlePanel, 0, 0, 0,
                          static_cast<int16_t>(l.size() + 1), l.c_str(),
                          static_cast<int16_t>(l.size()));
    char current[48];
    std::snprintf(current, sizeof current, "%s %d", text(heading[0]).c_str(), base);
    display::PanelLayoutSet(5, 2, 0, 4, 0, 7);
    display::PanelItemAdd(display::kItemAddNew, kTitlePanel, 0, 0, 0,
                          static_cast<int16_t>(std::strlen(current) + 1), current,
                          static_cast<int16_t>(std::strlen(current)));
    display::PanelChoicesDefine(kTitlePanel, display::kPanelStatic, -1, 0, nullptr, nullptr);
    display::PanelLayoutSet(3, 2, -8, 1, 15, 7);
    for (int16_t k = 0; k < page; ++k) {
      const int16_t size = static_cast<int16_t>(windowStart + k);
      // A size name is a field of six characters that need not end in a zero, hence the bounded
      // length. Blanks are trimmed on both sides, and a blank name is replaced by the size number.
      std::string n(table.names[size - 1], strnlen(table.names[size - 1], 6));
      while (!n.empty() && n.back() == ' ') n.pop_back();
      while (!n.empty() && n.front() == ' ') n.erase(n.begin());
      if (n.empty()) n = std::to_string(size);
      // Centres the name in a cell of seven: "38" gives (7 - 2) / 2 = 2 blanks in front.
      const size_t pad = (7 - std::min<size_t>(n.size(), 7)) / 2;
      const std::string cell = std::string(pad, ' ') + n;
      display::PanelItemAdd(display::kItemAddNew, kSizePanel, 0, size == base ? 1 : 0, 0, 7,
                            cell.c_str(), static_cast<int16_t>(cell.size()));
    }
    int16_t none = 0;
    display::PanelChoicesDefine(kSizePanel, display::kPanelButton, -1, 0, nullptr, &none);
    display::PanelLayoutSet(4, 2, -4, 1, 15, 7);
    for (const char* arrow : {"<", ">", "<<", ">>"})
      display::PanelItemAdd(display::kItemAddNew, kPagePanel, 0, 0, 0, 3, arrow,
                            static_cast<int16_t>(std::strlen(arrow)));
    display::PanelChoicesDefine(kPagePanel, display::kPanelButton, -1, 0, nullptr, &none);
    display::PanelLayoutSet(7, 2, -12, 1, 15, 7);
    for (int a = 0; a < 2; ++a) {
      const std::string b = text(answers[a]);
      display::PanelItemAdd(display::kItemAddNew, kAnswerPanel, 0, 0, 0, 10, b.c_str(),
                            static_cast<int16_t>(b.size()));
    }
    display::PanelChoicesDefine(kAnswerPanel, display::kPanelButton, -1, 0, nullptr, &none);
    int16_t panel = 0, item = 0;
    const ValueHandle command = display::PanelsWait(1, &panel, &item);
    // A command value coming back from the wait is ignored and the form is shown again.
    if (!store::ValueIsEmpty(command)) continue;
    // Leaves the loop as the first answer does, so the base chosen so far goes through the check
    // below.
    if (panel == 0) break;
    if (panel == kPagePanel) {
      // One step for each of the four arrows, in the order they were added; changing that order
      // means changing this table too.
      const int16_t step[4] = {-1, 1, static_cast<int16_t>(-page), page};
      if (item >= 1 && item <= 4) windowStart = static_cast<int16_t>(windowStart + step[item - 1]);
      continue;
    }
    if (panel == kSizePanel && item >= 1 && item <= page) {
      base = static_cast<int16_t>(windowStart + item - 1);
      continue;
    }
    if (panel == kAnswerPanel && item == 2) {
      RedrawAll();
      return 1;
    }
    if (panel == kAnswerPanel && item == 1) break;
  }
  // The list shows every size of the span, so the user can choose one in a gap, and the base may
  // also still be the drawing size the form started with. Either is refused when no element uses
  // it.
  if (base < 1 || base > kSizesMax || marks[base - 1] == 0) return 1;
  std::copy(marks, marks + kSizesMax, t.sizeSelect);
  display::DrawAttrsCurrent().size = base;
  // Gaps keep their place as zeros: sizes 3, 5 and 6 give 3, 0, 5, 6, so readers of the list must
  // skip zeros.
  for (int16_t s = first; s <= last; ++s) sizes[s - first] = marks[s - 1] != 0 ? s : int16_t{0};
  return 0;
}

// Gives between 3 and 15 points for a sweep in degrees, more for a longer arc. A sweep of 20 gives
// 4 points, 90 gives 9 + 2 = 11, and just under 140 gives 13 + 2 = 15, which is where the upper
// limit takes over.
int SeamArcCurvePoints(double sweep) {
  if (sweep < 20.0) return 3;
  if (sweep >= 140.0) return 15;
  return static_cast<int>(sweep / 10.0) + 2;
}

// Replaces each arc among the record's edges by a curve through points on it. The record is not
// changed, because the curve ends up under the arc's element number. An edge that is zero,
// unreadable or no arc is passed over.
int16_t SeamArcEdgesToCurves(const SeamAllowanceRecord& r) {
  for (int i = 0; i < r.Entries(); ++i) {
    const int16_t edge = r.edge[i];
    EntryKeys k;
    if (edge == 0 || !EntryKeysRead(edge, k) || k.kind != store::kKindArc) continue;
    const geometry::ValueGeom g = geometry::ValueGeomGet(SeamRef(edge));
    if (g.kind != store::kValueArc) continue;
    const geometry::ArcRec a = g.arc();
    double sweep = double(a.end) - a.start;
    // An arc that runs through zero degrees has an end below its start: from 350 to 20 gives -330,
    // and adding 360 makes it 30.
    if (sweep < 0) sweep += 360.0;
    const int n = SeamArcCurvePoints(sweep);
    // The through-points and, after them, the trim pair (0, 0).
    std::vector<PointF> points(static_cast<size_t>(n) + 1);
    for (int j = 0; j < n; ++j) {
      // Spreads the points evenly with both ends included. For start 350 and sweep 30 there are 5
      // points, at 350, 357.5, 365, 372.5 and 380 degrees. Since n is at least 3, the divisor is
      // not zero.
      const double angle = (a.start + sweep * j / (n - 1)) / geometry::kDegPerRad;
      points[static_cast<size_t>(j)] =
          PointF{static_cast<float>(a.cx + a.radius * std::cos(angle)),
                 static_cast<float>(a.cy + a.radius * std::sin(angle))};
    }
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    store::ElementScratchBuffers sc;
    if (store::ElementGet(1, edge, &kind, attrs, extent, sc.rec, sc.aux) != 0) continue;
    display::DrawAttrs& current = display::DrawAttrsCurrent();
    // A new element takes its size, colour and line attributes from the current drawing
    // attributes. They are set to the arc's for the store and put back right after it, before the
    // failure check can leave this turn of the loop.
    const display::DrawAttrs saved = current;
    current.size = attrs[store::kAttrSize];
    current.colour = attrs[store::kAttrColour];
    current.penKind = attrs[store::kAttrPenKind];
    current.lineStyle = attrs[store::kAttrLineKind];
    current.width = attrs[store::kAttrLineWidth];
    const ValueHandle curve =
        geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(n), points.data());
    const geometry::ValueGeom cg = geometry::ValueGeomGet(curve);
    geometry::ValueGeom stored = cg;
    const ValueHandle ref =
        geometry::ValueGeometryStore(geometry::kStoreAsNew, ValueHandle{}, stored.kind,
                                     stored.info.data(), stored.coords.data());
    current = saved;
    const int16_t made = SeamElementOf(ref);
    // When the curve could not be stored, the arc stays in place as the edge.
    if (made == 0) continue;
    // Owner, master, group and name must be copied before the exchange, so that the curve stands
    // in the same relations as the arc did.
    EntryOwnerWrite(made, k.ownerCode, k.owner, k.master);
    EntryGroupWrite(made, k.group);
    uint8_t name[6] = {};
    store::ElementInfoFieldIo(1, store::kInfoRead, edge, store::kInfoName, name);
    store::ElementInfoFieldIo(1, store::kInfoWrite, made, store::kInfoName, name);
    // The arc is retired and the two entries exchanged: the curve takes the
    // arc's number, so that every reference to the edge now finds it.
    store::ElementRetire(3, edge, made);
  }
  return 0;
}

bool SeamWidthLabelsOn() { return LabelsFlag() != 0; }

// Writes a width with up to three decimals and without trailing zeros: 1.5 and 1.5 give "1.5", 1
// and 1.5 give "1/1.5". The second number is left out when the two differ by no more than 0.001.
std::string SeamWidthLabelText(float start, float end) {
  auto number = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%-20.3f", static_cast<double>(v));
    std::string s(text);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    // Zeros are cut only behind a decimal point, so "10.000" becomes "10" and stops there.
    if (s.find('.') != std::string::npos) {
      while (!s.empty() && s.back() == '0') s.pop_back();
      if (!s.empty() && s.back() == '.') s.pop_back();
    }
    // A tiny negative width such as -0.0001 is printed as "-0.000" and trimmed to "-0"; the sign
    // is dropped.
    if (s == "-0") s = "0";
    return s;
  };
  std::string text = number(start);
  if (std::fabs(end - start) > 0.001f) text += "/" + number(end);
  return text;
}

// Puts the text midway between the two points in the window that shows the current slot. No such
// window means nothing to draw, and the result is 0 all the same.
int16_t SeamWidthLabelDraw(PointF a, PointF b, float start, float end, int16_t colour) {
  const int16_t window = CurrentWindow();
  if (window == 0) return 0;
  const std::string text = SeamWidthLabelText(start, end);
  display::ViewLabelDraw(window, (a.x + b.x) / 2, (a.y + b.y) / 2, 2, 2, 15.0f, text.c_str(),
                         static_cast<int16_t>(text.size()), colour);
  return 0;
}

// Mode 0 switches the labels off without a redraw, mode 1 toggles them and redraws, and any other
// mode draws them now, giving 1 when they are off. The drawing modes scan all elements for every
// seam record and label each seam line once, on the first copy found that is in a shown size and
// in view.
int16_t SeamWidthLabelsShow(int16_t mode) {
  if (mode == 0) {
    LabelsFlag() = 0;
    return 0;
  }
  if (mode == 1) {
    LabelsFlag() = LabelsFlag() == 0 ? 1 : 0;
    RedrawAll();
    return 0;
  }
  if (LabelsFlag() == 0) return 1;
  // Opens a pair that the call with 2 after the loop closes; a return added between them would
  // leave the text settings changed.
  SeamTextSettings(store::kTextDisplayRestore, 1);
  const int count = ElementCountOf(1);
  SeamAllowanceRecord r;
  for (int16_t record = 1; record <= count; ++record) {
    EntryKeys rk;
    if (!EntryKeysRead(record, rk) || rk.kind != kSeamRecordKind || !SeamRecordRead(record, r))
      continue;
    // Tracks which entries have their label, and left ends the element scan as soon as all have
    // one. Entries without a seam line are not counted off, so a record with one is scanned to the
    // end.
    std::vector<bool> done(static_cast<size_t>(r.Entries()), false);
    int left = r.Entries();
    for (int16_t n = 1; n <= count && left > 0; ++n) {
      EntryKeys k;
      if (!EntryKeysRead(n, k) || k.kind < 1 || k.kind > 89) continue;
      if (display::ViewSizeVisible(display::kSizeShownSingle, 0, k.size) == 0) continue;
      // The record names the master seam line, so a graded copy is matched through its master and
      // an element without one through its own number.
      const int16_t master = k.master != 0 ? k.master : n;
      for (int i = 0; i < r.Entries(); ++i) {
        if (done[static_cast<size_t>(i)] || r.seamLine[i] == 0 || r.seamLine[i] != master) continue;
        PointF p, q;
        ValueHandle va, vb;
        geometry::ValueEndPoints(SeamRef(n), va, vb, p, q);
        geometry::BoundBox box{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x),
                               std::max(p.y, q.y)};
        // The entry is not marked done here, so a copy in another shown size can still carry the
        // label.
        if (display::BoxViewTest(box) == 2) continue;
        SeamWidthLabelDraw(p, q, r.width[i][0], r.width[i][1], mode == 2 ? 3 : 0);
        done[static_cast<size_t>(i)] = true;
        --left;
      }
    }
  }
  SeamTextSettings(store::kTextDisplayRestore, 2);
  return 0;
}

// Makes stored width labels for picked seam lines, replacing the ones they had. One suffix and one
// placing value are asked for first and used for all picks. Returns 1 when nothing was picked; a
// pick that leads to no seam record gets a message and the rest go on.
int16_t SeamWidthLabelsRun() {
  const ValueHandle suffixValue = SeamTextAsk("nuwgeo1");
  char suffix[16] = {};
  int16_t length = 0;
  if (suffixValue.kind == store::kValueString) {
    char buffer[256] = {};
    store::ValueStringGet(suffixValue, buffer, length);
    // At most ten characters of the suffix are kept, which leaves room in the 16 bytes it is
    // copied to.
    length = std::clamp<int16_t>(length, 0, 10);
    std::memcpy(suffix, buffer, static_cast<size_t>(length));
  }
  const ValueHandle placing = SeamNumberAsk("nuwgeo2");
  float p = placing.kind == store::kValueNumber ? store::ValueNumberGet(placing) : 0.0f;
  // A missing, negative, non-finite or too large placing value falls back to 0 and does not stop
  // the command.
  if (!std::isfinite(p) || p < 0 || p > 1000.0f) p = 0;
  const ValueHandle picks = SeamPickAsk("nuwgeo3", -100);
  const int n = store::ValueCount(picks);
  if (n == 0) return 1;
  const int16_t savedSize = display::DrawAttrsCurrent().size;
  std::vector<int16_t> handled;
  // The limit counts the lines labelled, not the picks, so refused and repeated picks do not use
  // it up.
  for (int i = 1; i <= n && handled.size() < kLabelsRunMax; ++i) {
    const int16_t e = SeamElementOf(store::ValueListItems(picks, i, i));
    EntryKeys k;
    int16_t record = 0, base = e;
    if (e != 0 && EntryKeysRead(e, k) && k.ownerCode == kOwnerCodeSeam) {
      record = k.owner;
      EntryKeys mk;
      // A copy may carry no record number of its own; then its master's is used, and base becomes
      // the master, which is the number the record lists.
      if (record == 0 && k.master != 0 && EntryKeysRead(k.master, mk)) {
        record = mk.owner;
        base = k.master;
      }
    }
    if (record == 0 || !SeamRecordLoad(record)) {
      SeamMessageShow("nuerr2");
      continue;
    }
    SeamAllowanceRecord& r = SeamWork().record;
    int entry = -1;
    for (int j = 0; j < r.Entries(); ++j)
      if (r.seamLine[j] == base) entry = j;
    // Two picked sizes that lead to the same master would otherwise have their labels deleted and
    // made twice. A picked element that is no seam line of the record is passed over without a
    // message.
    if (entry < 0 || std::find(handled.begin(), handled.end(), base) != handled.end()) continue;
    handled.push_back(base);
    int16_t sizes[kSizesMax] = {};
    const int16_t m = SeamGradedSizesList(kSizesAll, base, sizes, kSizesMax);
    if (m > 1) grading::GradedVariantsCollect(record, static_cast<int16_t>(entry + 1));
    // Copies of a label are found by its number as their master, so they are deleted first and the
    // label itself after them.
    for (int16_t label : {r.widthLabel[entry][0], r.widthLabel[entry][1]}) {
      if (label == 0) continue;
      const int count = ElementCountOf(1);
      for (int16_t x = 1; x <= count; ++x) {
        EntryKeys xk;
        if (EntryKeysRead(x, xk) && xk.Live() && x != label && xk.master == label)
          store::ElementDelete(1, x);
      }
      store::ElementDelete(1, label);
    }
    // The old labels are gone; their numbers must leave the record before new ones are made and
    // the record is stored.
    r.widthLabel[entry][0] = r.widthLabel[entry][1] = 0;
    const std::string text(suffix, static_cast<size_t>(length));
    SeamWidthLabelsMake(kLabelsMake, r.size, static_cast<int16_t>(entry), p, text);
    for (int s = 0; s < m; ++s)
      if (sizes[s] != r.size)
        SeamWidthLabelsMake(kLabelsMake, sizes[s], static_cast<int16_t>(entry), p, text);
    display::DrawAttrsCurrent().size = savedSize;
    // Stored after each line, because the next pick loads its record into the same work record and
    // would lose these changes.
    SeamRecordStore(kSeamStoreUpdate, record, SeamWork().record);
  }
  return 0;
}

// Offers a new end segment from the end point of b to a foot point on a, found from the pick point
// of c. The segment is stored before the question so that it can be highlighted; a yes deletes b
// and trims a at the new line, any other answer deletes the new line. Returns 0 in every case,
// also when there is no intersection or foot point.
int16_t SeamEndSegmentReplace(ValueHandle a, ValueHandle b, ValueHandle c) {
  // Taken while a is still untrimmed; the same point serves the intersection here and the trim
  // after a yes.
  const ValueHandle pick = geometry::ValuePickPoint(a);
  const ValueHandle x = geometry::ElementIntersection(a, b, pick);
  if (store::ValueIsEmpty(x)) return 0;
  ValueHandle sv, ev;
  PointF s, e;
  geometry::ValueEndPoints(b, sv, ev, s, e);
  const ValueHandle f = geometry::ElementFootPoint(a, geometry::ValuePickPoint(c), x);
  PointF fp;
  if (!geometry::ValuePointGet(f, fp)) return 0;
  const ValueHandle line = geometry::LineValueFromCoords(e.x, e.y, fp.x, fp.y);
  geometry::ValueGeom g = geometry::ValueGeomGet(line);
  const ValueHandle stored = geometry::ValueGeometryStore(geometry::kStoreAsNew, ValueHandle{},
                                                          g.kind, g.info.data(), g.coords.data());
  if (store::ValueIsEmpty(stored)) return 0;
  display::ValueHighlight(display::kHighlightAlways, stored, 2);
  const char answer = SeamAsk();
  if (answer == 'y' || answer == 'Y') {
    store::ResultStageElementsDelete(b, 1, 0);
    geometry::ValueTrimAtIntersection(a, stored, pick);
  } else {
    store::ElementDelete(1, SeamElementOf(stored));
  }
  RedrawAll();
  return 0;
}

// Runs the operation of a command code with the values picked beforehand, which may be null.
// Drawing colour, drawing size and the value heap are put back afterwards whatever the operation
// did, so a case must set result and break, not return. The result starts at 1, which is what a
// code without an operation or a missing pick gives.
int16_t SeamCommandRun(int16_t code, const ValueHandle* values) {
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlotCommand);
  const int16_t colour = display::DrawAttrsCurrent().colour;
  const int16_t size = display::DrawAttrsCurrent().size;
  const ValueHandle first = values ? values[0] : ValueHandle{};
  int16_t result = 1;
  // The codes give colours 0 to 7: nothing remembered is read.
  std::vector<SeamColourRow> remembered;
  switch (SeamCodeOperation(code)) {
    case kOpCreate: result = SeamCreationLoop(code); break;
    case kOpLabelsStored:
      // The calls with 1 and 2 enclose the labelling run and belong together.
      SeamTextSettings(store::kTextDisplayForce, 1);
      result = SeamWidthLabelsRun();
      SeamTextSettings(store::kTextDisplayForce, 2);
      RedrawAll();
      break;
    case kOpLabelsShow: result = SeamWidthLabelsShow(1); break;
    case kOpEndSegment:
      // Needs all three picks; if one is empty nothing is done and the result stays 1.
      if (values && !Empty(values[0]) && !Empty(values[1]) && !Empty(values[2])) {
        SeamEndSegmentReplace(store::ValueListItems(values[0], 1, 1),
                              store::ValueListItems(values[1], 1, 1),
                              store::ValueListItems(values[2], 1, 1));
        result = 0;
      }
      break;
    case kOpDelete: result = SeamDeleteLoop(); break;
    case kOpModify:
      // Three codes share this operation: 6 sets the widths of many, 5 changes the corner code and
      // 7 the widths.
      result = code == 6 ? SeamWidthSetMany(1)
                         : SeamModifyRun(code == 5 ? kModifyCornerCode : kModifyWidths);
      break;
    case kOpShift: result = SeamShiftRun(); break;
    case kOpCheck: result = SeamCheckRun(); break;
    case kOpFit: result = SeamFitRun(); break;
    case kOpSeamNotches:
      result = SeamLineNotchRun();
      RedrawAll();
      break;
    case kOpHoldOn: result = SeamEntryHoldSet(1); break;
    case kOpHoldOff: result = SeamEntryHoldSet(0); break;
    case kOpUpdate: result = SeamAllowanceUpdate(kUpdatePicked, first); break;
    case kOpHoldMarks: result = SeamHoldMarksShow(first, 0); break;
    case kOpRelease:
      result = SeamElementsRelease(first);
      RedrawAll();
      break;
    case kOpRelink: result = SeamCornersRelink(); break;
    // Codes 74 to 79 become 24 to 29.
    case kOpCornerType: result = SeamCornerTypeRun(static_cast<int16_t>(code - 50)); break;
    case kOpFitRelease:
      result = SeamCornerFitRelease(0, first);
      RedrawAll();
      break;
    case kOpDisplayAll:
      // The colour is the distance from the first code of the group: 17 to 24 give 0 to 7. The
      // other three display groups start at 37, 27 and 47 and work the same way.
      result = SeamLinesDisplaySet(kColoursLines, first, code - 17, remembered);
      break;
    case kOpDisplay2All:
      result = SeamLinesDisplaySet(kColoursMarks, first, code - 37, remembered);
      break;
    case kOpDisplayPicked:
      // The picked form needs a pick; without one the call is left out and the result stays 1.
      if (!Empty(first)) result = SeamLinesDisplaySet(kColoursLines, first, code - 27, remembered);
      break;
    case kOpDisplay2Picked:
      if (!Empty(first)) result = SeamLinesDisplaySet(kColoursMarks, first, code - 47, remembered);
      break;
    case kOpNone: break;
    default:
      // Every operation of the code table is handled above; an operation
      // added to the table without a case here tells the user, not nothing.
      store::NotAvailableTell();
      break;
  }
  display::DrawAttrsCurrent().colour = colour;
  display::DrawAttrsCurrent().size = size;
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlotCommand);
  return result;
}

}  // namespace seams
