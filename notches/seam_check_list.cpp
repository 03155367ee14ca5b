// The seam-allowance check list dialog.
#include "notches/seam_check_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/skin.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/element_queries.h"
#include "messages/message_text.h"
#include "notches/notch_entry.h"
#include "platform/ui/dialogs.h"
#include "seams/seam_check.h"
#include "seams/records/seam_record.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panel_origin_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace notches {

namespace {

// Lists the seam-allowance records in ascending order and lets the user step through them.
// SeamCheckListShow gathers the numbers once, then repeats a round: Build lays out the whole
// dialog from the state, PanelsWait reports the click, SeamCheckListStep turns it into a new
// state, and PieceShow moves the view when the chosen record may have changed. Nothing but the
// state carries over between rounds, so whatever must survive a click belongs there. The panel
// numbers below tie the items Build adds to the cases of the step.
constexpr int16_t kBack = 1;
constexpr int16_t kForward = 2;
constexpr int16_t kRows = 3;
// The four toggles take panels 4 to 7, and the step uses the distance from this number as index
// into the toggles. Another panel numbered inside that range would flip a toggle.
constexpr int16_t kFirstToggle = 4;
constexpr int16_t kClose = 8;
constexpr int16_t kLabels = 9;
constexpr int kLineWidth = 40;
constexpr int16_t kCells = 18;
constexpr int16_t kRowsHigh = 23;
constexpr float kPieceFactor = 0.7f;

// A text that fills all 40 characters may have no terminator, so the length is bounded by the line
// width.
std::string Line(const char (&lines)[9][kLineWidth], int n) {
  return std::string(lines[n], strnlen(lines[n], kLineWidth));
}

// Every seam-allowance record of the pattern, once each.
std::vector<int16_t> RecordsList() {
  std::vector<int16_t> numbers(static_cast<size_t>(std::max<int16_t>(NotchElementCount(), 1)));
  geometry::ElementNumberList list{0, numbers.data(), static_cast<int32_t>(numbers.size())};
  if (geometry::PieceRecordList(1, &list) == 1) return {};
  std::vector<int16_t> out(numbers.begin(), numbers.begin() + list.count);
  // std::unique drops only neighbouring repeats, so the sort has to come first: 7, 3, 7 becomes 3,
  // 7, 7 and then 3, 7.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Leaves the view as it is when the record or its extent cannot be read.
void PieceShow(int16_t record) {
  seams::SeamAllowanceRecord r;
  if (!seams::SeamRecordRead(record, r)) return;
  geometry::BoundBox box1, box2;
  if (geometry::PieceExtentGet(1, record, r.size, &box1, &box2) != 0) return;
  geometry::BoundBox box = box1;
  // A box whose xmin exceeds its xmax counts as empty. An empty first box is replaced by the
  // second, and an empty second box adds nothing to the union below.
  if (box.xmin > box.xmax) box = box2;
  box.xmin = std::min(box.xmin, box2.xmin <= box2.xmax ? box2.xmin : box.xmin);
  box.ymin = std::min(box.ymin, box2.ymin <= box2.ymax ? box2.ymin : box.ymin);
  box.xmax = std::max(box.xmax, box2.xmin <= box2.xmax ? box2.xmax : box.xmax);
  box.ymax = std::max(box.ymax, box2.ymin <= box2.ymax ? box2.ymax : box.ymax);
  const float cx = (box.xmin + box.xmax) / 2, cy = (box.ymin + box.ymax) / 2;
  // Dividing by the factor leaves a margin: a piece 7 wide gets a half width of 5, so it fills 0.7
  // of a box 10 wide. The floor of 0.5 keeps a flat piece from giving a box without height or
  // width.
  const float hw = std::max(box.xmax - box.xmin, 0.5f) / 2 / kPieceFactor;
  const float hh = std::max(box.ymax - box.ymin, 0.5f) / 2 / kPieceFactor;
  float zoomed[4] = {cx - hw, cy - hh, cx + hw, cy + hh};
  display::ViewRedraw(display::kRedrawToBox, 1, zoomed, 0.0f);
}

void LabelAdd(int16_t row, int16_t column, const std::string& text) {
  display::PanelLayoutSet(row, column, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kLabels, 0, 0, 0, static_cast<int16_t>(text.size()),
                        text.c_str(), static_cast<int16_t>(text.size()));
}

void SeparatorAt(int16_t row) {
  store::PixelRect left{}, right{};
  store::CellToPixels(0, row, 1, 1, &left);
  store::CellToPixels(0, row, static_cast<int16_t>(kCells - 2), 1, &right);
  // The bar starts four tenths down the cell and is 2 pixels high: a cell from 100 to 120 gives
  // 108 to 110, before the panel origin is added.
  const auto top = static_cast<int16_t>(left.top + (left.bottom - left.top) * 4 / 10);
  int16_t origin[2] = {0, 0};
  display::PanelOrigin(display::kOriginGet, origin);
  display::SkinSeparatorDraw(
      0, static_cast<int16_t>(left.left + origin[0]), static_cast<int16_t>(top + origin[1]),
      static_cast<int16_t>(right.right + origin[0]), static_cast<int16_t>(top + 2 + origin[1]));
}

// Rows are fixed: 1 paging, 2 to 11 record positions, 13 to 15 labels, 16 to 19 toggles, 21 close,
// with separators on 12 and 20. Of the message lines, 0 is the title, 1 to 3 the labels, 4 to 7
// the toggles and 8 the close button.
void Build(const char (&lines)[9][kLineWidth], const SeamCheckListState& s,
           const std::vector<int16_t>& records) {
  const int count = static_cast<int>(records.size());
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = Line(lines, 0);
  display::PanelPlace(1, 0, 0, kCells * 12, kRowsHigh * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 1);
  int16_t none = 0;
  if (s.page > 0) {
    display::PanelLayoutSet(1, 1, 0, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, kBack, 0, 0, 0, 4, " << ", 4);
    display::PanelChoicesDefine(kBack, display::kPanelButton, -1, 0, nullptr, &none);
  }
  // Strictly less, so a full last page offers no way forward: with 60 records page 1 gives 60 <
  // 60.
  if (s.page * kCheckListRows + kCheckListRows < count) {
    display::PanelLayoutSet(1, 12, 0, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, kForward, 0, 0, 0, 4, " >> ", 4);
    display::PanelChoicesDefine(kForward, display::kPanelButton, -1, 0, nullptr, &none);
  }
  for (int i = 0; i < kCheckListRows; ++i) {
    const int position = s.page * kCheckListRows + i + 1;
    if (position > count) break;
    // Ten positions to a column, columns six cells apart: i = 23 lands in row 5, column 13.
    display::PanelLayoutSet(static_cast<int16_t>(2 + i % 10),
                            static_cast<int16_t>(1 + 6 * (i / 10)), 0, 1, 15, 7);
    char text[16];
    std::snprintf(text, sizeof text, "%5d", position % 100000);
    display::PanelItemAdd(display::kItemAddNew, kRows, 0, 0, 0, 5, text, 5);
  }
  const int16_t chosen = static_cast<int16_t>(s.row);
  display::PanelChoicesDefine(kRows, display::kPanelButton, -1, 0, nullptr, &chosen);

  const int position = s.page * kCheckListRows + s.row;
  // A position outside the list gives record 0, which leaves the size blank, shows 0 entries and
  // draws no marks.
  const int16_t record = position >= 1 && position <= count ? records[position - 1] : int16_t{0};
  seams::SeamAllowanceRecord r;
  const bool read = record != 0 && seams::SeamRecordRead(record, r);
  char text[48];
  std::snprintf(text, sizeof text, "[%5d]", position);
  LabelAdd(13, 1, Line(lines, 1) + " " + text);
  std::string sizeName;
  if (read && r.size >= 1 && r.size <= files::kSizeCount) {
    // Sizes count from 1, the table from 0. The name is read up to six characters and ends at its
    // first blank.
    const char* name = files::SizeCodeTableCurrent().names[r.size - 1];
    const size_t length = strnlen(name, 6);
    sizeName.assign(name, std::find(name, name + length, ' '));
  }
  LabelAdd(14, 1, Line(lines, 2) + " " + sizeName);
  std::snprintf(text, sizeof text, "[ %3d ]", read ? r.Entries() : 0);
  LabelAdd(15, 1, Line(lines, 3) + " " + text);
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  if (record != 0) seams::SeamCheckMarkDraw(0, record, 0);
  for (int k = 0; k < 4; ++k) {
    const auto panel = static_cast<int16_t>(kFirstToggle + k);
    display::PanelLayoutSet(static_cast<int16_t>(16 + k), 1, 0, 1, 15, 7);
    const std::string label = Line(lines, 4 + k);
    display::PanelItemAdd(display::kItemAddNew, panel, 0, display::kPanelExitMark, 0, 16,
                          label.c_str(), static_cast<int16_t>(label.size()));
    const int16_t on = s.toggles[k] ? 1 : 0;
    display::PanelChoicesDefine(panel, display::kPanelToggle, -1, 0, nullptr, &on);
  }
  SeparatorAt(20);
  display::PanelLayoutSet(21, 1, 0, 1, 15, 7);
  const std::string close = Line(lines, 8);
  display::PanelItemAdd(display::kItemAddNew, kClose, 0, 0, 0, 16, close.c_str(),
                        static_cast<int16_t>(close.size()));
  display::PanelChoicesDefine(kClose, display::kPanelButton, -1, 0, nullptr, &none);
  SeparatorAt(12);
}

}  // namespace

// Keeps page * 30 + row within 1..count for a list that is not empty; SeamCheckListShow indexes
// the records with it unchecked. Paging and row clicks return true even when nothing moved, while
// toggles return false and so cause no new zoom.
bool SeamCheckListStep(SeamCheckListState& s, int16_t panel, int16_t item, int count) {
  const int pages = count <= 0 ? 1 : (count + kCheckListRows - 1) / kCheckListRows;
  switch (panel) {
    // The row needs no check here, since a page before another one is full.
    case kBack: s.page = std::max(s.page - 1, 0); return true;
    case kForward:
      if (s.page + 1 < pages) ++s.page;
      // With 35 records and row 20 chosen, going forward would mean position 50, so the row falls
      // back to 1, position 31.
      if (s.page * kCheckListRows + s.row > count) s.row = 1;
      return true;
    case kRows:
      if (item >= 1 && item <= kCheckListRows && s.page * kCheckListRows + item <= count)
        s.row = item;
      return true;
    default:
      if (panel >= kFirstToggle && panel < kFirstToggle + 4)
        s.toggles[panel - kFirstToggle] = !s.toggles[panel - kFirstToggle];
      return false;
  }
}

int16_t SeamCheckListShow() {
  const std::vector<int16_t> records =
      NotchElementCount() > 0 ? RecordsList() : std::vector<int16_t>{};
  if (records.empty()) {
    char box[2][kLineWidth] = {};
    messages::MessageLinesGet(messages::kCategoryFiles, "nuckdlg1", box, kLineWidth);
    platform::ui::MessageBoxShow(store::ScreenWindow(),
                                 std::string(box[1], strnlen(box[1], kLineWidth)),
                                 std::string(box[0], strnlen(box[0], kLineWidth)),
                                 platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
    return 1;
  }
  char lines[9][kLineWidth] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, "nuckdlg2", lines, kLineWidth);
  SeamCheckListState s;
  const int count = static_cast<int>(records.size());
  // The loop zooms only after a step, so the first record has to be shown before it.
  PieceShow(records[0]);
  for (;;) {
    Build(lines, s, records);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    // A value that carries a command code is handled as a command; the round then starts over
    // without looking at panel or item.
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    // Panel is set to 0 before each wait, so a wait that names no panel ends the dialog as the
    // close button does.
    if (panel == kClose || panel == 0) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      return 0;
    }
    // The toggle panels report the item they flipped themselves; the state
    // keeps the flip.
    if (SeamCheckListStep(s, panel, item, count))
      PieceShow(records[static_cast<size_t>(s.page * kCheckListRows + s.row - 1)]);
  }
}

}  // namespace notches
