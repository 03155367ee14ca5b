// Field input and pull-down popups: the in-place editing of text and number
// fields (the edit buffer, its caret and the keys applied to it), the field
// input of a clicked field, the pages of an open pull-down list and its
// popup, and the replay of a free-text macro answer as an input event.
//
// A field is edited in place in its own cell: the edit buffer is drawn in
// the cell at every turn and the caret of the wait stands after the
// character at the caret position.
//
// On the main window a clicked field is edited in the shell's entry box laid
// over it; the box's take (mode 1) stores and records the answer itself, so
// the field is stored here only where no entry box opened (no main window).
//
// The entry box is the shell's, reached through its registered handlers
// (entry_box.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/input_wait.h"
#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "display/input/entry_box.h"
#include "display/skin.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/panels/panel_origin_modes.h"
#include "display/input/entry_box_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;
using namespace panel_detail;

int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

constexpr int kBufferMax = 2 * kPanelTextMax;  // an edit may take twice the field width

bool SjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Byte length of the character that starts at i.
int CharBytes(const char* b, int n, int i) {
  return i + 1 < n && SjisLead(static_cast<unsigned char>(b[i])) ? 2 : 1;
}

// Start of the character that ends just before position i.
int CharBefore(const char* b, int i) {
  int k = 0, last = 0;
  while (k < i) {
    last = k;
    k += CharBytes(b, i, k);
  }
  return last;
}

struct SlotEntry {
  int16_t row = 0, column = 0, width = 0, item = 0;
};

struct InputState {
  int16_t caret = 0;
  bool editing = false;   // a clicked field is being edited (PanelFieldInput)
  bool endClick = false;  // a left click outside the field ended its input
  bool escaped = false;   // Escape ended its input
  int16_t endClickAt[2] = {0, 0};
  // The open list's popup.
  int16_t page = 0, pages = 0, first = 0, slots = 0, perPage = 0;
  int16_t headRow = 0, headColumn = 0, headWidth = 0, headStyle = 0;
  std::vector<SlotEntry> slotTable;
};

InputState input;

// Reads a field for editing: its cell (column, row), width and text.
bool FieldLoad(int16_t panel, int16_t item, int16_t* cell, int16_t* width, char* buffer,
               int16_t* length) {
  PanelItem r;
  char text[kPanelTextMax] = {};
  int16_t n = 0;
  if (PanelItemIo(display::kItemRead, panel, &item, &r, text, &n) != 0) return false;
  cell[0] = r.column;
  cell[1] = r.row;
  *width = std::min<int16_t>(r.width, kPanelTextMax);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == 0)) --n;
  std::memset(buffer, 0, kBufferMax + 1);
  std::memcpy(buffer, text, static_cast<size_t>(n));
  *length = n;
  return true;
}

// PanelFieldEdit's mode that puts typed characters in at the caret.
constexpr int16_t kFieldEditInsert = 1;

// A clicked text field (not a number field) is being edited.
bool TextFieldEditing() {
  if (!input.editing) return false;
  int16_t panel = 0, item = 0;
  PanelEntryFieldGet(&panel, &item);
  return panel != 0 && PanelKindGet(panel) == kPanelTextField;
}

void FieldPaint(const int16_t* cell, int16_t width, const char* buffer, int16_t length) {
  int16_t rect[4];
  CellRect(cell[1], cell[0], width, rect);
  PanelRectFill(S(rect[0] + 8), S(rect[1] + 5), S(rect[2] - 8), S(rect[3] - 4), -4);
  PanelTextAt(buffer, std::min(length, width), S(rect[0] + 8), S(rect[1] + 6), -2);
  int16_t extent = 0, height = 0;
  if (input.caret > 0) core::ScreenTextExtent(buffer, input.caret, &extent, &height);
  int16_t at[2] = {S(rect[0] + 8 + extent), S(rect[1] + 4)};
  PanelOrigin(kOriginShiftPoint, at);
  InputCaretSet(at[0], at[1], 1, 20);
}

}  // namespace

namespace panel_detail {

void InputStateReset() { input = InputState{}; }

}  // namespace panel_detail

int16_t PanelCaretGet() { return input.caret; }
void PanelCaretSet(int16_t caret) { input.caret = caret; }

// ---- the edit buffer ----------------------------------------------------------------

int16_t PanelFieldEdit(int16_t mode, char* buffer, int16_t* length, int16_t width, const char* text,
                       int16_t n) {
  int len = std::clamp<int>(*length, 0, kBufferMax);
  int limit = std::min(2 * width, kBufferMax);
  int caret = std::clamp<int>(input.caret, 0, len);
  switch (mode) {
    case 1: {
      if (len + 1 > limit || !text || n <= 0) return 1;
      int take = 0;
      while (take < n && len + take + CharBytes(text, n, take) <= limit)
        take += CharBytes(text, n, take);
      std::memmove(buffer + caret + take, buffer + caret, static_cast<size_t>(len - caret));
      std::memcpy(buffer + caret, text, static_cast<size_t>(take));
      len += take;
      caret += take;
      break;
    }
    case 2:
      if (caret > 0) {
        int from = CharBefore(buffer, caret);
        std::memmove(buffer + from, buffer + caret, static_cast<size_t>(len - caret));
        len -= caret - from;
        caret = from;
      }
      break;
    case 3:
      if (len == 0 && caret == 0) return 1;
      if (caret < len) {
        int bytes = CharBytes(buffer, len, caret);
        std::memmove(buffer + caret, buffer + caret + bytes,
                     static_cast<size_t>(len - caret - bytes));
        len -= bytes;
      }
      break;
    case 4: caret = CharBefore(buffer, caret); break;
    case 5:
      if (caret < len) caret += CharBytes(buffer, len, caret);
      break;
    case 6: caret = 0; break;
    case 7: caret = len; break;
    case 8: len = caret; break;
    default: return 1;
  }
  buffer[len] = 0;
  *length = static_cast<int16_t>(len);
  input.caret = static_cast<int16_t>(caret);
  return 0;
}

// ---- one input event, editing a field in place -----------------------------------------------

int16_t PanelInputWait(int16_t mode, int16_t cursor, int16_t* mouseKind, int16_t* position,
                       int16_t width, const int16_t* cell, char* text, int16_t* length,
                       int16_t* code, int16_t* eventClass) {
  bool wasActive = PanelInputActive();
  PanelInputActiveSet(true);
  *eventClass = 0;
  *code = 0;
  *mouseKind = 0;
  if (cursor != 0) CursorShapeSet(cursor, 0, 0);
  if (mode == 0) {
    ui::Hwnd window = store::ScreenWindow();
    if (window != 0) ui::CursorPosSet(ui::ClientToScreen(window, {position[0], position[1]}));
    PanelInputActiveSet(wasActive);
    return 0;
  }
  bool field = cell && cell[1] != -1;
  int16_t here[2] = {cell ? cell[0] : int16_t{0}, cell ? cell[1] : int16_t{-1}};
  int16_t fieldWidth = std::clamp<int16_t>(width, 0, kPanelTextMax);
  char buffer[kBufferMax + 1] = {};
  int16_t used = 0;
  if (field && text && length) {
    // Trailing blanks are padding; blanks inside a text are kept.
    used = std::clamp<int16_t>(*length, 0, fieldWidth);
    if (used > 0) std::memcpy(buffer, text, static_cast<size_t>(used));
    while (used > 0 && (buffer[used - 1] == ' ' || buffer[used - 1] == 0)) --used;
    buffer[used] = 0;
  }
  int16_t inputMode = mode == 3 || mode == 4 ? int16_t{3} : int16_t{1};
  bool finished = false;
  int16_t state = 0, c = 0;
  for (;;) {
    if (field)
      FieldPaint(here, fieldWidth, buffer, used);
    else
      InputCaretSet(0, 0, 0, 0);
    int16_t screen[2] = {0, 0};
    float world[2] = {0, 0};
    int16_t view = 0;
    char typed = 0;
    CaretLineInputRun(inputMode, 3, screen, world, &view, &typed, &state, &c);
    if (state >= 100) {
      if (input.editing) continue;
      *eventClass = state;
      *code = c;
      break;
    }
    if (state == kInputMouse) {
      if (field && c == 1) {
        int16_t origin[2] = {0, 0};
        PanelOrigin(kOriginShiftPoint, origin);
        int16_t row = 0, column = 0;
        store::CellFromPixels(0, {S(screen[0] - origin[0]), S(screen[1] - origin[1])}, &row,
                              &column);
        // A click anywhere on the field's row only moves the caret: before
        // the first character that reaches past the pointer, measured from
        // where the text is drawn (8 pixels into the cell).
        if (row == here[1]) {
          int16_t rect[4];
          CellRect(here[1], here[0], fieldWidth, rect);
          int offset = screen[0] - origin[0] - (rect[0] + 8);
          int16_t k = 0, limit = std::min(used, fieldWidth);
          while (k < limit) {
            int16_t extent = 0, height = 0;
            int16_t next = S(k + CharBytes(buffer, limit, k));
            core::ScreenTextExtent(buffer, next, &extent, &height);
            if (extent > offset) break;
            k = next;
          }
          input.caret = k;
          continue;
        }
      }
      *mouseKind = c;
      position[0] = screen[0];
      position[1] = screen[1];
      *eventClass = state;
      *code = c;
      finished = true;
      break;
    }
    if (state == kInputKey) {
      if (input.editing) {
        switch (c) {
          case 26: PanelFieldEdit(4, buffer, &used, fieldWidth, nullptr, 0); continue;
          case 27: PanelFieldEdit(5, buffer, &used, fieldWidth, nullptr, 0); continue;
          case 22: PanelFieldEdit(3, buffer, &used, fieldWidth, nullptr, 0); continue;
          case 29: PanelFieldEdit(6, buffer, &used, fieldWidth, nullptr, 0); continue;
          case 30: PanelFieldEdit(7, buffer, &used, fieldWidth, nullptr, 0); continue;
          case 25:
          case 28: {
            EditBufferSet(buffer, used);
            if (PanelFieldFocus(c == 25 ? 1 : 2, nullptr) == 0) {
              int16_t p = 0, i = 0;
              PanelEntryFieldGet(&p, &i);
              FieldLoad(p, i, here, &fieldWidth, buffer, &used);
              input.caret = used;
            }
            continue;
          }
          case 34: continue;
          default: break;
        }
      }
      *eventClass = state;
      *code = c;
      break;
    }
    if (state == kInputChar) {
      if (c == 0) {
        if (used + 1 > 2 * fieldWidth) {
          finished = true;
        } else {
          PanelFieldEdit(1, buffer, &used, fieldWidth, &typed, 1);
          continue;
        }
      } else if (c == 3) {
        if (used == 0) continue;
        if (display::ValueCommandCode(5) != 0) {
          finished = true;
        } else {
          PanelFieldEdit(2, buffer, &used, fieldWidth, nullptr, 0);
          continue;
        }
      } else if (c == 1 && field && (mode == 4 || TextFieldEditing())) {
        // A blank is part of a text; only a number ends at one.
        if (used + 1 <= 2 * fieldWidth)
          PanelFieldEdit(kFieldEditInsert, buffer, &used, fieldWidth, &typed, 1);
        continue;
      } else if (c == 1 || c == 2) {
        if (c == 1 || input.caret != 0) used = std::min<int16_t>(input.caret, fieldWidth);
        finished = true;
      } else if (c == 4) {
        *eventClass = -1;
        break;
      } else {
        continue;
      }
      *eventClass = state;
      *code = c;
      break;
    }
  }
  if (finished && field && text && length) {
    int16_t n = std::min(used, fieldWidth);
    std::memset(text, ' ', static_cast<size_t>(fieldWidth));
    std::memcpy(text, buffer, static_cast<size_t>(n));
    *length = n == 0 ? int16_t{1} : n;
  }
  InputCaretSet(0, 0, 0, 0);
  PanelInputActiveSet(wasActive);
  return 0;
}

// ---- a clicked field ----------------------------------------------------------------------

namespace {

// The text the focus move takes from the field being edited.
char pendingText[kBufferMax + 1];
int16_t pendingLength = 0;

// Stores a text into a text or number field and records the answer; false
// when a number field's text is not a number.
bool FieldStore(int16_t panel, int16_t item, const char* text, int16_t length) {
  PanelItem r;
  int16_t n = item;
  if (PanelItemIo(display::kItemRecordRead, panel, &n, &r, nullptr, nullptr) != 0) return false;
  int16_t kind = PanelKindGet(panel);
  char stored[kPanelTextMax] = {};
  int16_t storedLength = std::clamp<int16_t>(length, 0, std::min<int16_t>(r.width, kPanelTextMax));
  std::memcpy(stored, text, static_cast<size_t>(storedLength));
  if (kind == kPanelNumberField) {
    float value = 0.0f;
    if (storedLength == 0 || stored[0] == ' ') {
      std::memset(stored, 0, sizeof stored);
      stored[0] = '0';
      storedLength = 1;
    } else if (NumberTextRead(stored, storedLength, &value) != 0) {
      return false;
    }
    r.number = FloatToBits(value);
  }
  if (storedLength < 1) storedLength = 1;
  for (int16_t k = storedLength; k < kPanelTextMax; ++k) stored[k] = k < r.width ? ' ' : 0;
  PanelItemIo(display::kItemWrite, panel, &n, &r, stored, &storedLength);
  int16_t recordKind = kind, p = panel, i = item;
  PanelAnswerRecord(2, &recordKind, &p, &i, stored, &storedLength);
  return true;
}

}  // namespace

namespace panel_detail {

void EditBufferSet(const char* text, int16_t length) {
  pendingLength = std::clamp<int16_t>(length, 0, kBufferMax);
  std::memcpy(pendingText, text, static_cast<size_t>(pendingLength));
}

bool EditCommit() {
  if (!input.editing) return false;
  int16_t p = 0, i = 0;
  PanelEntryFieldGet(&p, &i);
  if (p == 0) return false;
  FieldStore(p, i, pendingText, pendingLength);
  PanelDraw(-3, p, i);
  return true;
}

bool EditActive() { return input.editing; }

bool FieldEndClickWaiting() { return input.endClick; }

bool FieldEndClickTake(int16_t position[2]) {
  if (!input.endClick) return false;
  input.endClick = false;
  position[0] = input.endClickAt[0];
  position[1] = input.endClickAt[1];
  return true;
}

void FieldEndClickForget() { input.endClick = false; }

bool FieldEscapeWaiting() { return input.escaped; }

bool FieldEscapeTake() {
  const bool escaped = input.escaped;
  input.escaped = false;
  return escaped;
}

}  // namespace panel_detail

int16_t PanelFieldInput(int16_t panel, int16_t item) {
  PanelEntryFieldSet(panel, item);
  int16_t kind = PanelKindGet(panel);
  if (kind != kPanelTextField && kind != kPanelNumberField) return 0;
  PanelItem probe;
  int16_t n = item;
  if (PanelItemIo(display::kItemRecordRead, panel, &n, &probe, nullptr, nullptr) != 0) return 1;
  PanelChangedSet(panel);
  input.editing = true;
  // What was typed into the box when the Insert key (or the focus coming
  // back to the main window) starts the input again; shown again, not stored.
  std::string carried;
  bool carry = false;
  for (;;) {
    int16_t p = 0, i = 0;
    PanelEntryFieldGet(&p, &i);
    int16_t cell[2], width = 0, length = 0;
    char buffer[kBufferMax + 1];
    if (!FieldLoad(p, i, cell, &width, buffer, &length)) break;
    // The caret starts after the text, as in an entry box the field's text opens in.
    input.caret = length;
    char text[kPanelTextMax] = {};
    std::memcpy(text, buffer, static_cast<size_t>(length));
    char shown[kEntryBoxTextMax + 1] = {};
    int16_t shownLength =
        carry ? static_cast<int16_t>(std::min<size_t>(carried.size(), kEntryBoxTextMax)) : length;
    std::memcpy(shown, carry ? carried.data() : text, static_cast<size_t>(shownLength));
    carry = false;
    EntryBoxRun(kEntryBoxOpenOnField, shown, &shownLength);
    const bool boxOpen = EntryBoxMode() != 0;
    int16_t mouseKind = 0, code = 0, eventClass = 0, position[2] = {0, 0};
    PanelInputWait(3, 0, &mouseKind, position, width, cell, text, &length, &code, &eventClass);
    input.caret = 0;
    if (eventClass == kInputMouse && mouseKind == 1) {
      input.endClick = true;
      input.endClickAt[0] = position[0];
      input.endClickAt[1] = position[1];
    }
    PanelEntryFieldGet(&p, &i);
    const bool restart = eventClass == kInputKey && code == 21;
    input.escaped = eventClass == kInputKey &&
                    (code == panel_detail::kEscapeKeyCode || code == panel_detail::kEscapeCharCode);
    if (boxOpen && EntryBoxMode() != 0) {
      // Ended by Enter, space or a click elsewhere the box's take stores the
      // typed text into the field (a number field that gets no number shows
      // 0 with a beep) and records it; any other end leaves the field as it
      // was.
      if (eventClass == kInputChar || input.endClick) {
        EntryBoxRun(kEntryBoxTake);
      } else {
        if (restart) {
          int16_t n = 0;
          EntryBoxRun(kEntryBoxTakeToCaret);
          const char* typed = EntryBoxText(&n);
          carried.assign(typed, static_cast<size_t>(std::clamp<int16_t>(n, 0, kEntryBoxTextMax)));
          carry = true;
        }
        EntryBoxRun(kEntryBoxCloseInput);
        EntryBoxRun(kEntryBoxHide);
      }
    } else if (!boxOpen && eventClass == kInputChar && !FieldStore(p, i, text, length)) {
      store::Beep(1);
      continue;
    }
    if (restart) continue;
    PanelDraw(-3, p, i);
    break;
  }
  input.editing = false;
  return 0;
}

// ---- pull-down lists -------------------------------------------------------------------------

int16_t PanelListPage(int16_t mode, int16_t page, int16_t* first, int16_t* slots) {
  int16_t list = PanelOpenListGet();
  int16_t n = PanelCountGet(list);
  int16_t p = static_cast<int16_t>(PanelStepGet(list) % 100);
  if (p < 0) p = static_cast<int16_t>(-p);
  // One page: all items, on a popup of the page's fixed size.
  if (p == 0 || n <= p) {
    *first = 1;
    *slots = p == 0 || mode != 0 ? n : p;
    return 1;
  }
  // A list that cannot be laid out in pages offers no entry.
  *first = 1;
  *slots = mode == 0 ? p : 0;
  constexpr int kPagesMax = 999;
  int pageFirst = 1, pageSlots = p, markAt = p, count = 1;
  int wantedFirst = 1, wantedSlots = p;
  for (;;) {
    if (count == page) {
      wantedFirst = pageFirst;
      wantedSlots = pageSlots;
    }
    if (markAt == 0) break;  // the last page
    if (count >= kPagesMax) return 0;
    int nextFirst = markAt - 1;
    int remaining = n - markAt + 1;
    ++count;
    if (remaining <= p - 1) {
      pageFirst = nextFirst;
      pageSlots = 1 + remaining;
      markAt = 0;
    } else {
      if (nextFirst + p - 1 <= markAt) return 0;  // pages that never advance
      pageFirst = nextFirst;
      pageSlots = p;
      markAt = nextFirst + p - 1;
    }
  }
  if (mode == 0) {
    *first = 1;
    *slots = p;
    return static_cast<int16_t>(count);
  }
  *first = static_cast<int16_t>(wantedFirst);
  *slots = static_cast<int16_t>(wantedSlots);
  return page;
}

int16_t PanelListPopup(int16_t mode, int16_t row, int16_t column) {
  int16_t list = PanelOpenListGet();
  if (list == 0) return 0;
  int16_t step = PanelStepGet(list);
  bool down = step >= 200;
  switch (mode) {
    case 0: {
      input.page = 1;
      input.pages = PanelListPage(0, 1, &input.first, &input.perPage);
      PanelListPage(1, 1, &input.first, &input.slots);
      if (input.perPage == 0 || step % 100 == 0) input.perPage = PanelCountGet(list);
      PanelItem head;
      int16_t one = 1;
      if (PanelItemIo(display::kItemRecordRead, list, &one, &head, nullptr, nullptr) == 0) {
        input.headRow = head.row;
        input.headColumn = head.column;
        input.headWidth = head.width;
        input.headStyle = head.style;
      }
      input.slotTable.clear();
      return 0;
    }
    case 1:
    case 2:
      input.page = static_cast<int16_t>(
          std::clamp<int>(input.page + (mode == 1 ? -1 : 1), 1, std::max<int16_t>(input.pages, 1)));
      PanelListPage(1, input.page, &input.first, &input.slots);
      return 0;
    case 3:
    case -3: {
      int16_t rows = input.perPage;
      int16_t topRow = down ? input.headRow : S(input.headRow - rows + 1);
      int16_t top[4], bottom[4];
      CellRect(topRow, input.headColumn, input.headWidth, top);
      CellRect(S(topRow + rows - 1), input.headColumn, input.headWidth, bottom);
      int16_t frame[4] = {S(top[0] - 10), S(top[1] - 10), S(top[2] + 10), S(bottom[3] + 10)};
      if (mode == 3) {
        int16_t w[4] = {frame[0], frame[1], frame[2], frame[3]};
        PanelOrigin(kOriginShiftRect, w);
        PanelSaveUnder(kSaveUnderKeep, 2, w[0], w[1], w[2], w[3]);
      }
      PanelRectFill(frame[0], frame[1], frame[2], frame[3], -4);
      PanelRectFill(S(frame[0] + 4), S(frame[1] + 4), S(frame[2] - 4), S(frame[3] - 4), -1);
      char marks[2][10] = {};
      if (input.pages > 1)
        messages::MessageLinesGet(messages::kCategoryGeneral, "gapopmdsp1", &marks[0][0], 10, 2);
      input.slotTable.clear();
      for (int16_t s = 1; s <= input.slots; ++s) {
        SlotEntry e;
        e.row = down ? S(input.headRow + s - 1) : S(input.headRow - s + 1);
        e.column = input.headColumn;
        e.width = input.headWidth;
        e.item = S(input.first + s - 1);
        if (input.pages > 1 && s == 1 && input.page > 1) e.item = -1;
        if (input.pages > 1 && s == input.slots && input.page < input.pages) e.item = -2;
        int16_t rect[4];
        CellRect(e.row, e.column, e.width, rect);
        if (e.item < 0) {
          bool atTop = (e.item == -1) == down;
          const char* text = marks[atTop ? 0 : 1];
          int16_t n = 0;
          while (n < 10 && text[n] != 0) ++n;
          SkinButtonDraw(input.headStyle, 0, rect[0], rect[1], rect[2], rect[3], text, n);
        } else {
          PanelItem r;
          char text[kPanelTextMax] = {};
          int16_t length = 0, item = e.item;
          if (PanelItemIo(display::kItemRead, list, &item, &r, text, &length) == 0) {
            int16_t value = static_cast<int16_t>(
                r.state >= kPanelExitMark ? r.state - kPanelExitMark : r.state);
            SkinButtonDraw(e.item == 1 ? int16_t{-4} : r.style, value != 0 ? 1 : 0, rect[0],
                           rect[1], rect[2], rect[3], text, std::min(length, r.width));
          }
        }
        input.slotTable.push_back(e);
      }
      return 0;
    }
    case 4:
      for (const SlotEntry& e : input.slotTable)
        if (e.row == row && column >= e.column && column <= e.column + e.width - 1) return e.item;
      return 0;
    default: return 0;
  }
}

int16_t PanelEventReplay(const char* text, int16_t length, int16_t* mouseKind, int16_t* position,
                         char* fieldText, int16_t* fieldLength, int16_t* code,
                         int16_t* eventClass) {
  char pieces[7][kPanelTextMax + 1] = {};
  int count = 0, k = 0;
  int n = std::clamp<int>(length, 0, 999);
  while (k < n && count < 7) {
    int start = k;
    while (k < n && text[k] != '|') ++k;
    int size = std::min(k - start, kPanelTextMax);
    if (size > 0) std::memcpy(pieces[count++], text + start, static_cast<size_t>(size));
    ++k;
  }
  auto number = [&](int i) { return S(static_cast<int>(std::strtol(pieces[i], nullptr, 10))); };
  *mouseKind = number(0);
  int16_t row = number(1), column = number(2);
  int16_t rect[4];
  CellRect(row, column, 1, rect);
  position[0] = S((rect[0] + rect[2]) / 2);
  position[1] = S((rect[1] + rect[3]) / 2);
  PanelOrigin(kOriginShiftPoint, position);
  if (fieldText) std::memcpy(fieldText, pieces[3], std::strlen(pieces[3]));
  if (fieldLength) *fieldLength = number(4);
  *code = number(5);
  *eventClass = number(6);
  return 0;
}

}  // namespace display
