// The modal wait of the in-window dialogs.  It takes one event at a time
// (from the user through the field input, or from the macro being played),
// finds the item a left click hits, applies the click by the panel's kind
// and ends when an item that closes the dialog is acted on.
//
// Answers (*panel, *item):
//   p, i        item i of panel p ended the wait (kinds 1, 4, 9, an item
//               with the exit mark, a focus text field ended by space/Enter)
//   p, e        kind 7 list p: entry e was chosen
//   -2/-1, i    the same for panels 63 and 64
//   0, 0        cancelled by the right button
//   0, -1       the field input was aborted
//   0, 100 + k  special key k (5..10 or above 13) that is no command
//   c, c        a command event: its code, and the command value is returned
//               (a menu choice only while the screen takes it, as the code of
//               its key command, menu_choices.h; otherwise it is refused)
//
// The macro facility's answers and the shell's entry box (hidden when the
// dialog ends) are reached through their registered handlers
// (operation_services.h, entry_box.h).
#include <algorithm>
#include <cstring>

#include "display/input/input_wait.h"
#include "display/input/menu_choices.h"
#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/input/operation_services.h"
#include "store/environment/environment_records.h"
#include "display/input/entry_box.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/input/entry_box_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace {

using namespace panel_detail;

int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

int16_t StateValue(int16_t state) {
  return static_cast<int16_t>(state >= kPanelExitMark ? state - kPanelExitMark : state);
}
int16_t ExitPart(int16_t state) {
  return static_cast<int16_t>(state >= kPanelExitMark ? kPanelExitMark : 0);
}

bool Playing() {
  const store::MacroStateRecord& m = store::MacroState();
  return m.mode == 1 && m.runState >= 1;
}

void PopupClose() { PanelSaveUnder(kSaveUnderRestore, 2, 0, 0, 0, 0); }

// Makes item i the only chosen item of panel p (exit marks stay); with a
// one-record panel a second click un-chooses it.
void OnlyChosen(int16_t p, int16_t i, int16_t value) {
  PanelItem clicked;
  int16_t n = i;
  bool wasChosen = PanelItemIo(display::kItemRecordRead, p, &n, &clicked, nullptr, nullptr) == 0 &&
                   StateValue(clicked.state) != 0;
  bool unchoose = PanelDefCountGet(p) == 1 && wasChosen;
  int16_t none = 0;
  for (int16_t k = 1; k <= PanelCountGet(p); ++k) {
    PanelItem r;
    int16_t item = k;
    if (PanelItemIo(display::kItemRecordRead, p, &item, &r, nullptr, nullptr) != 0) continue;
    int16_t v = k == i && !unchoose ? value : int16_t{0};
    r.state = static_cast<int16_t>(ExitPart(r.state) + v);
    PanelItemIo(display::kItemWrite, p, &item, &r, nullptr, &none);
  }
}

// The first hit of a click at a cell, by the rules of the wait.
bool Hit(int16_t row, int16_t column, int16_t* hitPanel, int16_t* hitItem, bool* paged) {
  int16_t open = PanelOpenListGet();
  *paged = false;
  for (int16_t p = 1; p <= kPanelMax; ++p) {
    int16_t kind = PanelKindGet(p), count = PanelCountGet(p);
    if (count == 0 || kind == kPanelStatic) continue;
    if (open != 0 && p != open) continue;
    if (open != 0 && kind == kPanelArea) continue;
    if (p == open) {
      int16_t entry = PanelListPopup(4, row, column);
      if (entry == -1 || entry == -2) {
        PanelListPopup(entry == -1 ? 1 : 2, 0, 0);
        PanelListPopup(-3, 0, 0);
        *paged = true;
        return false;
      }
      if (entry > 0) {
        *hitPanel = p;
        *hitItem = entry;
        return true;
      }
    }
    int16_t last = (kind == kPanelListReport || kind == kPanelListShow) ? int16_t{1} : count;
    for (int16_t i = 1; i <= last; ++i) {
      PanelItem r;
      int16_t n = i;
      if (PanelItemIo(display::kItemRecordRead, p, &n, &r, nullptr, nullptr) != 0) continue;
      if (r.textRow == 0 && r.textOffset == 0) continue;
      bool hit = kind == kPanelArea
                     ? row >= r.row && row <= r.row + r.textLength - 1 && column >= r.column &&
                           column <= r.column + r.width - 1
                     : row == r.row && column >= r.column && column <= r.column + r.width - 1;
      if (hit) {
        *hitPanel = p;
        *hitItem = i;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool PanelsWaitEscaped(int16_t panel, int16_t item) {
  return panel == 0 && (item == 100 + panel_detail::kEscapeKeyCode ||
                        item == 100 + panel_detail::kEscapeCharCode);
}

bool PanelsWaitAnswer(int16_t* panel, int16_t* item) {
  const store::ValueHandle value = PanelsWait(1, panel, item);
  if (!store::ValueIsEmpty(value) && ValueCommandCode(4, value) != 0) {
    ValueCommandCode(2, value);
    ValueCommandCode(0);
    return false;
  }
  ValueCommandCode(0);
  return true;
}

store::ValueHandle PanelsWait(int16_t slot, int16_t* panelOut, int16_t* itemOut) {
  store::ValueHandle result = store::ValueEmpty();
  int16_t panel = 0, item = 0;
  bool popupByPlayback = false;
  bool done = false;
  bool restart = true;
  char text[kPanelTextMax] = {};
  int16_t length = 0, width = 0;
  while (!done) {
    if (restart) {
      panel = 0;
      item = 0;
      PanelOpenListSet(0);
      popupByPlayback = false;
      restart = false;
    }
    // Escape ended the input of a field the form walked through: the form
    // ends as for Escape pressed on it.
    if (panel_detail::FieldEscapeTake()) {
      panel = 0;
      item = static_cast<int16_t>(100 + panel_detail::kEscapeKeyCode);
      break;
    }
    // Step 3: the focus field, when an outside editor set one.
    int16_t focusPanel = 0, focusItem = 0;
    PanelFocusFieldGet(&focusPanel, &focusItem);
    int16_t cell[2] = {0, -1};
    if (focusPanel != 0) {
      PanelItem r;
      int16_t n = focusItem;
      if (PanelItemIo(display::kItemRead, focusPanel, &n, &r, text, &length) != 0) {
        panel = 0;
        item = 0;
        break;
      }
      if (PanelKindGet(focusPanel) != kPanelTextField) {
        PanelFocusFieldSet(0, 0);
        restart = true;
        continue;
      }
      PanelChangedSet(focusPanel);
      cell[0] = r.column;
      cell[1] = r.row;
      width = r.width;
    }
    int16_t eventClass = 0, code = 0, mouseKind = 0, position[2] = {0, 0};
    int16_t hitPanel = 0, hitItem = 0;
    bool haveHit = false;
    bool fromPlayback = false;
    // Step 4: an answer from the macro being played.
    if (Playing()) {
      int16_t kind = 0, p = 0, i = 0, answerLength = 0;
      char answer[kPanelTextMax + 1] = {};
      int16_t status = PanelAnswerRecord(1, &kind, &p, &i, answer, &answerLength);
      if (status == 2) {
        panel = 0;
        item = 0;
        break;
      }
      if (status == 3) {
        PanelEventReplay(answer, answerLength, &mouseKind, position, text, &length, &code,
                         &eventClass);
      } else {
        fromPlayback = true;
        int16_t n = static_cast<int16_t>(std::abs(i));
        if (p == -1) p = kPanelTexts;
        if (p == -2) p = kPanelNumbers;
        PanelItem r;
        char current[kPanelTextMax] = {};
        int16_t currentLength = 0, none = 0;
        if (PanelItemIo(display::kItemRead, p, &n, &r, current, &currentLength) != 0) {
          // An answer for an item the dialog does not have ends it as cancelled.
          panel = 0;
          item = 0;
          break;
        }
        if (kind == kPanelTextField || kind == kPanelNumberField) {
          if (answerLength == 3 && std::memcmp(answer, "$$$", 3) == 0) {
            panel = 0;
            item = n;
            break;
          }
          int16_t stored =
              std::clamp<int16_t>(answerLength, 1, std::min<int16_t>(r.width, kPanelTextMax));
          char field[kPanelTextMax] = {};
          std::memset(field, ' ', static_cast<size_t>(std::min<int16_t>(r.width, kPanelTextMax)));
          std::memcpy(field, answer, static_cast<size_t>(std::min<int16_t>(answerLength, stored)));
          if (kind == kPanelNumberField) {
            float value = 0.0f;
            NumberTextRead(answer, answerLength, &value);
            r.number = FloatToBits(value);
          }
          PanelItemIo(display::kItemWrite, p, &n, &r, field, &stored);
        }
        PanelChangedSet(p);
        if (i < 0) {
          r.state = kPanelExitMark;
          PanelItemIo(display::kItemWrite, p, &n, &r, nullptr, &none);
        }
        if ((kind == kPanelTextField || kind == kPanelNumberField) && i >= 0) {
          PanelDraw(-3, p, n);
          continue;
        }
        hitPanel = p;
        hitItem = n;
        if (PanelKindGet(p) == kPanelListReport) {
          // Recorded as its entry number: the entry is the item after the head.
          hitItem = S(n + 1);
          if (PanelOpenListGet() != p) {
            PanelOpenListSet(p);
            PanelListPopup(0, 0, 0);
            popupByPlayback = true;
          }
        }
        haveHit = true;
      }
    }
    if (!haveHit) {
      if (eventClass == 0 && !fromPlayback) {
        // Step 5: the user, or the click that ended the input of a field.
        if (panel_detail::FieldEndClickTake(position)) {
          eventClass = kInputMouse;
          mouseKind = 1;
          code = 1;
        } else {
          PanelInputWait(4, 3, &mouseKind, position, width, cell, text, &length, &code,
                         &eventClass);
        }
        if (PanelOpenListGet() != 0) {
          if (eventClass == kInputMouse && code == 2) {
            if (!popupByPlayback) PopupClose();
            PanelOpenListSet(0);
            continue;
          }
          if (eventClass == 29001 || eventClass == 29002) {
            PanelListPopup(eventClass == 29001 ? 1 : 2, 0, 0);
            PanelListPopup(-3, 0, 0);
            continue;
          }
        }
        store::ValueHandle command;
        int16_t eventCode = eventClass >= 100 ? eventClass : int16_t{0};
        int16_t key = eventClass == kInputKey ? code : int16_t{0};
        if ((eventCode != 0 || key != 0) &&
            display::InputEventToValue(eventCode, key, slot, command) == 1) {
          result = command;
          panel = item = display::ValueCommandCode(4, command);
          break;
        }
        if (MenuChoiceEvent(eventCode)) {
          // A menu or toolbar choice is not handed on from inside a panel
          // (the user is told to close the panel first), unless the screen
          // takes the key commands it stands for.
          if (MenuChoiceToValue(eventCode, slot, command) == 1) {
            result = command;
            panel = item = display::ValueCommandCode(4, command);
            break;
          }
          MenuChoiceRefuse();
          continue;
        }
      }
      // Step 6: the focus field takes the edit.
      if (focusPanel != 0 && eventClass != -1 && eventClass != kInputKey) {
        PanelItem r;
        int16_t n = focusItem, used = std::max<int16_t>(length, 1);
        if (PanelItemIo(display::kItemRecordRead, focusPanel, &n, &r, nullptr, nullptr) == 0)
          PanelItemIo(display::kItemWrite, focusPanel, &n, &r, text, &used);
        if (eventClass == kInputChar && (code == 1 || code == 2)) {
          panel = focusPanel;
          item = focusItem;
          break;
        }
      }
      // Step 7: by event class.
      if (eventClass == kInputMouse && mouseKind == 2) {
        item = 0;
        if (store::MacroState().mode == 1 && store::MacroState().runState == 0)
          MacroAnswerLineEdit(1, "! ", 2);
        break;
      }
      if (eventClass == -1) {
        item = -1;
        break;
      }
      if (eventClass == kInputKey) {
        if ((code >= 5 && code <= 10) || code > 13) {
          item = S(100 + code);
          break;
        }
        continue;
      }
      if (eventClass != kInputMouse || mouseKind != 1) continue;
      int16_t x = 0, y = 0, row = 0, column = 0;
      EffectiveOriginGet(&x, &y);
      store::CellFromPixels(0, {S(position[0] - x), S(position[1] - y)}, &row, &column);
      bool paged = false;
      if (!Hit(row, column, &hitPanel, &hitItem, &paged)) {
        if (!paged) store::Beep(1);
        continue;
      }
    }
    // Step 8: apply the hit.
    int16_t p = hitPanel, i = hitItem;
    int16_t open = PanelOpenListGet();
    if (open != 0 && !popupByPlayback && !(fromPlayback && open == p)) PopupClose();
    PanelChangedSet(p);
    PanelItem r;
    int16_t n = i, none = 0;
    length = 0;
    if (PanelItemIo(display::kItemRead, p, &n, &r, text, &length) != 0) continue;
    width = r.width;
    int16_t kind = PanelKindGet(p);
    int16_t recordKind = kind;
    int16_t lastState = r.state;
    bool endWait = false;
    if (r.state >= kPanelExitMark && kind != kPanelTextField && kind != kPanelNumberField &&
        kind != kPanelListReport && kind != kPanelListShow) {
      // An exit-marked item ends the wait whatever its kind. A toggle's
      // whole state (mark included) is never 0, so it is switched off; a
      // counter takes the next number.
      if (kind == kPanelToggle || kind == kPanelCounter) {
        r.state = kind == kPanelToggle ? kPanelExitMark
                                       : static_cast<int16_t>(kPanelExitMark + PanelSequenceNext());
        PanelItemIo(display::kItemWrite, p, &n, &r, nullptr, &none);
      } else {
        OnlyChosen(p, i, 1);
      }
      PanelDraw(1, p, 0);
      PanelAnswerRecord(2, &recordKind, &p, &i, nullptr, &none);
      panel = p;
      item = i;
      break;
    }
    switch (kind) {
      case kPanelButton:
      case kPanelRadio:
      case kPanelArea:
        OnlyChosen(p, i, 1);
        PanelDraw(1, p, 0);
        PanelAnswerRecord(2, &recordKind, &p, &i, nullptr, &none);
        endWait = kind != kPanelRadio;
        break;
      case kPanelToggle:
        r.state = StateValue(r.state) != 0
                      ? ExitPart(r.state)
                      : static_cast<int16_t>(ExitPart(r.state) + PanelSequenceNext());
        PanelItemIo(display::kItemWrite, p, &n, &r, nullptr, &none);
        lastState = r.state;
        PanelDraw(1, p, i);
        PanelAnswerRecord(2, &recordKind, &p, &i, nullptr, &none);
        break;
      case kPanelCounter:
        r.state = static_cast<int16_t>(ExitPart(r.state) + PanelSequenceNext());
        PanelItemIo(display::kItemWrite, p, &n, &r, nullptr, &none);
        PanelDraw(1, p, i);
        PanelAnswerRecord(2, &recordKind, &p, &i, nullptr, &none);
        endWait = true;
        break;
      case kPanelTextField:
      case kPanelNumberField:
        if (r.state < kPanelExitMark) {
          PanelFieldInput(p, i);
        } else {
          int16_t three = 3;
          PanelAnswerRecord(2, &recordKind, &p, &i, const_cast<char*>("$$$"), &three);
          endWait = true;
        }
        break;
      case kPanelListReport:
      case kPanelListShow:
        if (open != p) {
          PanelOpenListSet(p);
          PanelListPopup(0, 0, 0);
          PanelListPopup(3, 0, 0);
          break;
        }
        PanelOpenListSet(0);
        popupByPlayback = false;
        if (i == 1) {
          PanelOpenListSet(p);
          PanelListPopup(0, 0, 0);
          PanelListPopup(3, 0, 0);
          break;
        }
        {
          for (int16_t k = 1; k <= PanelCountGet(p); ++k) {
            PanelItem e;
            int16_t item2 = k;
            if (PanelItemIo(display::kItemRecordRead, p, &item2, &e, nullptr, nullptr) != 0)
              continue;
            e.state = k == i ? int16_t{1} : int16_t{0};
            PanelItemIo(display::kItemWrite, p, &item2, &e, nullptr, &none);
          }
          PanelItem head;
          int16_t one = 1;
          if (PanelItemIo(display::kItemRecordRead, p, &one, &head, nullptr, nullptr) == 0 &&
              length > 0) {
            int16_t headLength = std::min(length, head.width);
            head.state = 0;
            PanelItemIo(display::kItemWrite, p, &one, &head, text, &headLength);
          }
          PanelDraw(1, p, 1);
          if (kind == kPanelListReport) {
            int16_t entry = S(i - 1);
            PanelAnswerRecord(2, &recordKind, &p, &entry, nullptr, &none);
            panel = p;
            item = entry;
            done = true;
          } else {
            PanelAnswerRecord(2, &recordKind, &p, &i, nullptr, &none);
          }
          lastState = 0;
        }
        break;
      default: break;
    }
    if (done) break;
    if (endWait || lastState >= kPanelExitMark) {
      panel = p;
      item = i;
      break;
    }
    if (kind <= kPanelNumberField || kind == kPanelArea) PanelOpenListSet(0);
  }
  // Step 10: the end.
  panel_detail::FieldEndClickForget();
  if (panel == kPanelNumbers) panel = -2;
  if (panel == kPanelTexts) panel = -1;
  if (PanelOpenListGet() != 0 && !popupByPlayback) PopupClose();
  if (slot != 0) PanelSaveUnder(kSaveUnderRestore, slot, 0, 0, 0, 0);
  if (item <= 0) panel = 0;
  EntryBoxRun(kEntryBoxCloseInput);
  // The panels are done before the box goes, so that the keys can go back
  // to the window with it.
  PanelInputActiveSet(false);
  EntryBoxRun(kEntryBoxHide);
  PanelOpenListSet(0);
  if (panelOut) *panelOut = panel;
  if (itemOut) *itemOut = item;
  return result;
}

}  // namespace display
