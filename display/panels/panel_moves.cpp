// What happens while a dialog is on screen: dragging a dialog by its title
// strip (with its position remembered under its title), the focus moves
// between the text and number fields, the recording of answers into the
// macro being recorded and their reading back from the macro being played,
// and the colour dialog.
//
// The dialogs on screen form a stack that follows the save-under slots: a
// dialog is pushed when its screen is saved and popped when it is restored,
// so the top entry is always the dialog placed last.
//
// The macro facility's answers and the shell's entry box (which a focus move
// takes the typed text from and opens over the next field) are reached
// through their registered handlers (operation_services.h, entry_box.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/input/operation_services.h"
#include "store/environment/environment_records.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "display/input/entry_box.h"
#include "store/screen_services.h"
#include "display/input/entry_box_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;
using namespace panel_detail;

int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

constexpr int kEntries = 12;
constexpr int kStackMax = 10;  // entries 11 and 12 belong to the tool panels
constexpr int16_t kStripHeight = 26;

struct MoveEntry {
  int16_t slot = 0;       // 0 = free
  int16_t strip[4] = {};  // left, top, right, bottom (bottom = top: no strip)
  int16_t originX = 0, originY = 0;
  char name[21] = {};
};

struct MoveState {
  MoveEntry entries[kEntries + 1];
  int16_t stacked = 0;
  int16_t dragging = 0;
  int16_t lastX = 0, lastY = 0;
  // The dragged dialog's picture, kept at the place it had when the drag began.
  ui::Hdc picture = 0;
  ui::Hgdi pictureBitmap = 0, pictureOld = 0;
  int16_t pictureRect[4] = {};
};

MoveState moves;

bool InStrip(const MoveEntry& e, int16_t x, int16_t y) {
  return e.slot != 0 && e.strip[3] > e.strip[1] && x >= e.strip[0] && x <= e.strip[2] &&
         y >= e.strip[1] && y <= e.strip[3];
}

void PictureFree() {
  if (moves.picture != 0) {
    ui::ObjectSelect(moves.picture, moves.pictureOld);
    ui::ObjectDelete(moves.pictureBitmap);
    ui::DcDelete(moves.picture);
  }
  moves.picture = 0;
  moves.pictureBitmap = 0;
}

void PictureTake(const int16_t* rect) {
  ui::Hwnd window = store::ScreenWindow();
  if (window == 0) return;
  if (moves.picture == 0) {
    moves.picture = ui::MemoryDcCreate(0);
    moves.pictureBitmap = ui::BitmapCreate(ClientWidth(), ClientBottom());
    moves.pictureOld = ui::ObjectSelect(moves.picture, moves.pictureBitmap);
  }
  std::memcpy(moves.pictureRect, rect, sizeof moves.pictureRect);
  ui::Hdc dc = ui::WindowDcGet(window);
  ui::BitBlt(moves.picture, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], dc, rect[0],
             rect[1], ui::Rop3::SrcCopy);
  ui::WindowDcRelease(window, dc);
}

void PictureShow(const int16_t* at) {
  ui::Hwnd window = store::ScreenWindow();
  if (window == 0 || moves.picture == 0) return;
  const int16_t* r = moves.pictureRect;
  ui::Hdc dc = ui::WindowDcGet(window);
  ui::BitBlt(dc, at[0], at[1], r[2] - r[0], r[3] - r[1], moves.picture, r[0], r[1],
             ui::Rop3::SrcCopy);
  ui::WindowDcRelease(window, dc);
}

void EntryFill(MoveEntry& e, const int16_t* rect, int16_t slot) {
  e.slot = slot;
  EffectiveOriginGet(&e.originX, &e.originY);
  std::snprintf(e.name, sizeof e.name, "%s", PanelDialogName());
  e.strip[0] = rect[0];
  e.strip[1] = rect[1];
  e.strip[2] = rect[2];
  e.strip[3] = e.name[0] != 0 ? S(rect[1] + kStripHeight) : rect[1];
}

// The text or number fields of the open panels, for the focus search.
bool IsEditable(int16_t panel) {
  int16_t kind = PanelKindGet(panel);
  return kind == kPanelTextField || kind == kPanelNumberField;
}

// Calls visit(panel, item, record) for every text or number field with text
// of the open panels, in panel and item order.
template <class Visit>
void FieldsVisit(Visit visit) {
  for (int16_t p = 1; p <= kPanelMax; ++p) {
    if (!IsEditable(p)) continue;
    for (int16_t i = 1; i <= PanelCountGet(p); ++i) {
      PanelItem r;
      int16_t n = i;
      if (PanelItemIo(display::kItemRecordRead, p, &n, &r, nullptr, nullptr) != 0 ||
          (r.textRow == 0 && r.textOffset == 0))
        continue;
      visit(p, i, r);
    }
  }
}

}  // namespace

namespace panel_detail {

void MovesStateReset() {
  PictureFree();
  moves = MoveState{};
}

}  // namespace panel_detail

// ---- dragging ---------------------------------------------------------------------------

int16_t PanelMouseDrag(int16_t mode, const int16_t* point, int16_t slot) {
  switch (mode) {
    case 0:
      PictureFree();
      moves = MoveState{};
      PanelOpenListSet(0);
      return 0;
    case 1: {
      if (!point) return 1;
      int16_t index;
      if (slot >= 11) {
        if (slot > kEntries) return 1;
        index = slot;
      } else if (moves.stacked > 0 && moves.entries[moves.stacked].slot == slot) {
        index = moves.stacked;
      } else {
        if (moves.stacked >= kStackMax) return 1;
        index = ++moves.stacked;
      }
      EntryFill(moves.entries[index], point, slot);
      moves.dragging = 0;
      return 0;
    }
    case 2: {
      if (slot >= 11) {
        if (slot <= kEntries) moves.entries[slot] = MoveEntry{};
        return 0;
      }
      if (moves.stacked > 0) moves.entries[moves.stacked--] = MoveEntry{};
      if (moves.stacked >= 1) {
        const MoveEntry& top = moves.entries[moves.stacked];
        EffectiveOriginSet(top.originX, top.originY);
        PanelDialogNameSet(top.name);
      }
      return 0;
    }
    case 3: {
      if (!point) return 1;
      int16_t index = 0;
      for (int16_t e = 11; e <= kEntries && index == 0; ++e)
        if (InStrip(moves.entries[e], point[0], point[1])) index = e;
      if (index == 0) {
        if (moves.stacked == 0 || !PanelInputActive() || PanelOpenListGet() != 0) return 1;
        if (!InStrip(moves.entries[moves.stacked], point[0], point[1])) return 1;
        index = moves.stacked;
      }
      MoveEntry& e = moves.entries[index];
      PanelDialogNameSet(e.name);
      int16_t rect[4];
      if (SaveSlotRect(e.slot, rect) != 0) return 1;
      PictureTake(rect);
      moves.dragging = index;
      moves.lastX = point[0];
      moves.lastY = point[1];
      return 0;
    }
    case 4:
    case 5: {
      if (!point || moves.dragging == 0) return 1;
      int16_t index = moves.dragging;
      if (index < 11 && (moves.stacked == 0 || !PanelInputActive() || PanelOpenListGet() != 0))
        return 1;
      MoveEntry& e = moves.entries[index];
      int16_t dx = S(point[0] - moves.lastX), dy = S(point[1] - moves.lastY);
      int16_t rect[4];
      if ((dx != 0 || dy != 0) && SaveSlotRect(e.slot, rect) == 0) {
        // The screen under the old place comes back, the screen under the new
        // place is kept, and the dialog's picture is put there.
        SaveSlotCopy(e.slot, rect[0], rect[1], rect[2], rect[3], true);
        SaveSlotRectMove(e.slot, dx, dy);
        SaveSlotRect(e.slot, rect);
        SaveSlotCopy(e.slot, rect[0], rect[1], rect[2], rect[3], false);
        if (index >= 11) {
          int16_t x = 0, y = 0;
          PanelLastPlacementGet(&x, &y);
          PanelLastPlacementSet(S(x + dx), S(y + dy));
        } else {
          int16_t x = 0, y = 0;
          EffectiveOriginGet(&x, &y);
          EffectiveOriginSet(S(x + dx), S(y + dy));
        }
        e.originX = S(e.originX + dx);
        e.originY = S(e.originY + dy);
        for (int k = 0; k < 4; ++k) e.strip[k] = S(e.strip[k] + (k % 2 == 0 ? dx : dy));
        PictureShow(rect);
      }
      moves.lastX = point[0];
      moves.lastY = point[1];
      if (mode == 5) {
        PanelPositionRecall(2, e.name, e.slot);
        moves.dragging = 0;
      }
      return 0;
    }
    default: return 1;
  }
}

int16_t PanelDragBitmaps(int16_t mode) {
  if (mode == -1) PictureFree();
  return 0;
}

// ---- field focus ---------------------------------------------------------------------------

namespace {

constexpr int16_t kEntryBoxOverField = 1;  // the entry box's mode while open over a panel field

// Takes the typed text from the entry box open over the field being edited;
// the box's take stores and records it. false when no box is open there.
bool EntryBoxTake(bool toCaret) {
  if (EntryBoxMode() != kEntryBoxOverField) return false;
  if (toCaret) EntryBoxRun(kEntryBoxTakeToCaret);
  EntryBoxRun(kEntryBoxTake);
  return true;
}

// The field that took the focus shows its text in the entry box.
void EntryBoxOpenOver(int16_t panel, int16_t item) {
  PanelItem r;
  char text[kPanelTextMax + 1] = {};
  int16_t n = 0, i = item;
  if (PanelItemIo(display::kItemRead, panel, &i, &r, text, &n) != 0) return;
  n = std::clamp<int16_t>(n, 0, kPanelTextMax);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
  EntryBoxRun(kEntryBoxOpenOnField, text, &n);
}

}  // namespace

int16_t PanelFieldFocus(int16_t mode, const int16_t* point) {
  int16_t focusPanel = 0, focusItem = 0;
  PanelFocusFieldGet(&focusPanel, &focusItem);
  if (!PanelInputActive() || PanelOpenListGet() != 0 || focusPanel != 0) return 1;
  if (mode == 0) {
    if (!point) return 1;
    EntryBoxTake(false);
    int16_t x = 0, y = 0, row = 0, column = 0, panel = 0, item = 0;
    EffectiveOriginGet(&x, &y);
    store::CellFromPixels(0, {S(point[0] - x), S(point[1] - y)}, &row, &column);
    PanelItem r;
    if (!ItemAtCell(row, column, &panel, &item, &r)) return 2;
    if (!IsEditable(panel) || r.state >= kPanelExitMark) return 1;
    PanelEntryFieldSet(panel, item);
    PanelChangedSet(panel);
    EntryBoxOpenOver(panel, item);
    return 0;
  }
  if (mode != 1 && mode != 2) return 1;
  int16_t row = 0, column = 0;
  int16_t entryPanel = 0, entryItem = 0;
  PanelEntryFieldGet(&entryPanel, &entryItem);
  // The search starts from the field being edited (or edited last), whose
  // text is stored first: by the entry box when one is open over it.
  if (!EntryBoxTake(true)) EditCommit();
  if (entryPanel != 0) PanelItemRectGet(entryPanel, entryItem, &row, &column, nullptr);
  int16_t searchRow = S(row + (mode == 1 ? -1 : 1)), searchColumn = column;
  // The largest row and column of the fields, and whether there is any.
  int16_t maxRow = -1, maxColumn = -1;
  FieldsVisit([&](int16_t, int16_t, const PanelItem& r) {
    maxRow = std::max(maxRow, r.row);
    maxColumn = std::max(maxColumn, r.column);
  });
  if (maxRow < 0) return 1;
  const int passes = (maxRow + 2) * (maxColumn + 3) + 2;
  for (int pass = 0; pass < passes; ++pass) {
    if (searchRow < 0) {
      searchRow = maxRow;
      searchColumn = S(searchColumn - 2);
      if (searchColumn < 0) searchColumn = maxColumn;
    } else if (searchRow > maxRow) {
      searchRow = 0;
      searchColumn = S(searchColumn + 1);
      if (searchColumn > maxColumn) searchColumn = 0;
    }
    int16_t bestPanel = 0, bestItem = 0, bestDistance = 99;
    FieldsVisit([&](int16_t p, int16_t i, const PanelItem& r) {
      if (r.row != searchRow || (r.column != searchColumn && r.column != searchColumn + 1)) return;
      int16_t distance = S(r.column - searchColumn);
      if (distance < bestDistance) {
        bestDistance = distance;
        bestPanel = p;
        bestItem = i;
      }
    });
    if (bestPanel != 0) {
      PanelEntryFieldSet(bestPanel, bestItem);
      PanelChangedSet(bestPanel);
      EntryBoxOpenOver(bestPanel, bestItem);
      return 0;
    }
    searchRow = S(searchRow + (mode == 1 ? -1 : 1));
  }
  return 1;
}

// ---- answers in macros -------------------------------------------------------------------------

int16_t PanelAnswerRecord(int16_t mode, int16_t* kind, int16_t* panel, int16_t* item, char* text,
                          int16_t* length) {
  const store::MacroStateRecord& m = store::MacroState();
  if (m.mode != 1) return 1;
  if (mode == 2) {
    if (m.runState != 0 || !kind || !panel || !item) return 1;
    char line[kPanelTextMax + 40];
    int n;
    if (*kind == kPanelTextField || *kind == kPanelNumberField) {
      char answer[kPanelTextMax + 1] = {' ', 0};
      int16_t used = length ? std::clamp<int16_t>(*length, 0, kPanelTextMax) : int16_t{0};
      if (used > 0 && text) {
        std::memcpy(answer, text, static_cast<size_t>(used));
        answer[used] = 0;
      }
      n = std::snprintf(line, sizeof line, "m%d %d %d %s ", *kind, *panel, *item, answer);
    } else {
      n = std::snprintf(line, sizeof line, "m%d %d %d ", *kind, *panel, *item);
    }
    MacroAnswerLineEdit(4, nullptr, 0);
    MacroAnswerLineEdit(1, line,
                        static_cast<int16_t>(std::min<int>(n, static_cast<int>(sizeof line) - 1)));
    return 0;
  }
  if (mode != 1 || m.runState < 1) return 1;
  char token[kPanelTextMax + 1];
  auto next = [&]() { return MacroAnswerToken(token, sizeof token); };
  auto number = [&](const char* from) {
    return S(static_cast<int>(std::strtol(from, nullptr, 10)));
  };
  auto textToken = [&]() -> int16_t {
    int16_t n = next();
    if (n < 0) return 1;
    if (text) std::memcpy(text, token, static_cast<size_t>(n) + 1);
    if (length) *length = n;
    return 0;
  };
  // A macro that has run out of answers cancels the dialog.
  int16_t n = next();
  if (n < 0 || (n == 1 && token[0] == '!')) return 2;
  char lead = token[0];
  int16_t k = number(token + 1);
  switch (lead) {
    case 'n':
      *kind = kPanelNumberField;
      *panel = kPanelNumbers;
      *item = k;
      return textToken();
    case 't':
      *kind = kPanelTextField;
      *panel = kPanelTexts;
      *item = k;
      if (k < 0) {
        if (text) std::memcpy(text, "$$$", 4);
        if (length) *length = 3;
        return 0;
      }
      return textToken();
    case 'f':
      *kind = kPanelRadio;
      *panel = k;
      if (next() < 0) return 1;
      *item = number(token);
      return 0;
    case 'm':
      *kind = k;
      if (next() < 0) return 1;
      *panel = number(token);
      if (next() < 0) return 1;
      *item = number(token);
      if (k == kPanelTextField || k == kPanelNumberField) return textToken();
      return 0;
    default:
      if (text) std::memcpy(text, token, static_cast<size_t>(n) + 1);
      if (length) *length = n;
      return 3;
  }
}

// ---- colour dialog -----------------------------------------------------------------------

platform::ui::ColorRef ColourChoose(platform::ui::ColorRef colour) {
  ui::ColorRef chosen = colour;
  return ui::ColourDialog(0, &chosen) == 0 ? chosen : colour;
}

}  // namespace display
