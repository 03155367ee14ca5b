// The prompt line (text with a colour per character and ten remembered
// lengths), its drawing, the number fields of the status area, the line
// input of the reader and the input steps, and the entry box.
//
// Calls up: display/input/input_wait.h (the input wait and the bottom bar faces),
// display/draw/screen_palette.h (text extent, frame, the interface font),
// display/input/drag_rect.h (the box's backdrop and frame flag), display/views/view.h (redraw on Insert),
// display/panels/panels.h (the panel field under the entry box),
// macros/variables/pattern_variables.h (macro mode), macros/record/macro_play.h
// (the played macro's tokens, macro symbols typed into a number field), quarnel/calculator.h (the
// calculator of number fields).
#include "shell/input/prompt_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "display/input/drag_rect.h"
#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "files/interface_file.h"
#include "grading/run/grading_correction.h"
#include "shell/commands/command_table.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_pane.h"
#include "macros/record/macro_play.h"
#include "store/environment/macro_state.h"
#include "macros/variables/pattern_variables.h"
#include "macros/variables/var_calc.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/edit.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "quarnel/calculator.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/environment.h"
#include "shell/input/input_steps.h"
#include "shell/main_window.h"
#include "shell/input/input_state.h"
#include "store/screen_services.h"
#include "display/draw/redraw_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/panels/panel_origin_modes.h"

namespace shell {

namespace {

namespace ui = platform::ui;

constexpr int16_t kEscapeCharacter = 32;  // key position of a typed Escape

struct PromptState {
  char text[kPromptLineMax + 1] = {};
  int16_t colours[kPromptLineMax] = {};
  int16_t length = 0;
  int16_t defaultColour = 6;
  int16_t slots[11] = {};  // slots 1-10
  // A notice shown after the text until the user's next input.
  std::string notice;
};
PromptState prompt;

struct EntryState {
  int16_t mode = 0;  // 0 hidden, 1 over a panel field, 2 on the prompt line
  int16_t armed = 0;
  int16_t panel = 0;
  int16_t field = 0;
  char text[kEntryBoxTextMax + 1] = {};
  int16_t length = 0;
  int typedLength = 0;  // bytes the user gave, before the text was cut to fit
  int16_t frame[4] = {};
};
EntryState entry;

int16_t Width() {
  const int charWidth = std::max<int>(1, ScreenMetricsCurrent().characterWidth);
  const int w = ScreenMetricsCurrent().clientWidth / charWidth;
  return static_cast<int16_t>(std::clamp(w, 0, kPromptLineMax));
}

void Redraw() {
  if (prompt.notice.empty()) {
    PromptLineOut(0, prompt.text, prompt.length, prompt.colours);
    return;
  }
  std::string shown(prompt.text, static_cast<size_t>(prompt.length));
  shown += "  " + prompt.notice;
  const int16_t length = static_cast<int16_t>(std::min<size_t>(shown.size(), kPromptLineMax));
  PromptLineOut(0, shown.c_str(), length, prompt.colours);
}

void Append(const char* text, int length, int16_t colour) {
  const int room = Width() - prompt.length;
  if (!text || length <= 0 || room <= 0) return;
  length = std::min(length, room);
  std::memcpy(prompt.text + prompt.length, text, static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) prompt.colours[prompt.length + i] = colour;
  prompt.length = static_cast<int16_t>(prompt.length + length);
  prompt.text[prompt.length] = 0;
}

// Each prompt the user is asked with goes to the run's prompt list once,
// as the first input wait after the line was set starts with it: what the
// steps add to it later (the count of points given, a typed answer echoed)
// and the bare prefix of the command line are not prompts. A scripted run only:
// a session keeps no such list.
struct PromptRecordState {
  bool fresh = false;
  int16_t prefixLength = 0;
  std::string last;  // the prompt put on the list last
};
PromptRecordState promptRecord;

void PromptRecordNow() {
  if (!promptRecord.fresh || !ui::ScriptActive()) return;
  promptRecord.fresh = false;
  int16_t length = prompt.length;
  while (length > 0 && prompt.text[length - 1] == ' ') --length;
  if (length <= promptRecord.prefixLength) return;
  std::string shown(prompt.text, static_cast<size_t>(length));
  // A step that sets its line again with what was typed so far after it
  // echoes the answer: the prompt is already on the list.
  const std::string& last = promptRecord.last;
  if (!last.empty() && shown.size() > last.size() && shown.compare(0, last.size(), last) == 0)
    return;
  promptRecord.last = shown;
  ui::ScriptPromptAdd(shown);
}

void CutTo(int16_t length) {
  prompt.length = std::clamp<int16_t>(length, 0, prompt.length);
  prompt.text[prompt.length] = 0;
}

// Keeps at most the first `max` bytes of a CP932 text without splitting a
// two-byte character.
int CutCp932(const std::string& s, int max) {
  int n = 0;
  while (n < static_cast<int>(s.size())) {
    const int step =
        platform::IsLeadByte(static_cast<unsigned char>(s[static_cast<size_t>(n)])) ? 2 : 1;
    if (n + step > max || n + step > static_cast<int>(s.size())) break;
    n += step;
  }
  return n;
}

void EntryTextStore(const std::string& s) {
  entry.typedLength = static_cast<int>(s.size());
  const int n = CutCp932(s, kEntryBoxTextMax);
  std::memcpy(entry.text, s.data(), static_cast<size_t>(n));
  entry.text[n] = 0;
  entry.length = static_cast<int16_t>(n);
}

void Collapse(ui::Hwnd box) {
  ui::WindowMove(box, ui::Rect{0, 0, 0, 0});
  ui::WindowShow(box, ui::SW_HIDE);
}

// Keys go to the main window again once the box over the prompt line is
// gone. (Over a panel field the panels move the focus themselves: the main
// window getting it back there means "start the field's input again".)
void FocusBackFromPromptLine(int16_t modeBefore) {
  if (modeBefore == kEntryBoxOnPromptLine && MainWindowHandle() != 0)
    ui::FocusSet(MainWindowHandle());
}

// A number shown for editing loses its trailing zeros, then a trailing
// point: 12.500 becomes 12.5, 3.000 becomes 3.
int TrimNumberText(const char* text, int length) {
  if (!std::memchr(text, '.', static_cast<size_t>(length))) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  return length;
}

bool MacroOn() { return macros::MacroState().mode == 1; }

// The answer of the panel field under the box: a number field reads its
// number (no number gives "0", 0 and a beep), an empty text field keeps one
// blank; the item takes text and value and is redrawn.
void PanelFieldAnswer(int16_t panel, int16_t field, const char* typed, int length) {
  display::PanelItem record;
  int16_t n = field;
  if (display::PanelItemIo(display::kItemRecordRead, panel, &n, &record, nullptr, nullptr) != 0)
    return;
  const int16_t kind = display::PanelKindGet(panel);
  const int width = std::clamp<int>(record.width, 1, display::kPanelTextMax);
  char answer[display::kPanelTextMax + 1] = {};
  int16_t answerLength = static_cast<int16_t>(std::min(length, width));
  std::memcpy(answer, typed, static_cast<size_t>(answerLength));
  if (MacroOn() && macros::MacroState().runState >= 1) {
    // A played macro answers the field in place of what was typed.
    int16_t k = kind, p = panel, i = field, played = 0;
    char text[display::kPanelTextMax + 1] = {};
    if (display::PanelAnswerRecord(1, &k, &p, &i, text, &played) == 0) {
      answerLength = static_cast<int16_t>(std::clamp<int>(played, 0, width));
      std::memcpy(answer, text, static_cast<size_t>(answerLength));
    }
  }
  if (kind == display::kPanelNumberField) {
    float value = 0.0f;
    bool read = false;
    if (answerLength == 0 || answer[0] == ' ') {
      read = true;
    } else if (MacroOn() && answer[0] == '@') {
      // A scalar symbol gives its value.
      char token[macros::kTokenMax] = {};
      std::memcpy(token, answer, static_cast<size_t>(answerLength));
      int16_t tokenLength = answerLength, sub = 0, item = 0, cls = 0;
      read = macros::MacroArgParse(token, &tokenLength, &sub, &item, &cls) == 0 &&
             cls == macros::kArgTyped && tokenLength > 0 && token[0] != '@';
      if (read) {
        char* end = nullptr;
        value = std::strtof(token, &end);
        read = end != token;
      }
      if (read) NumberTextFormat(2, &value, answer, &answerLength);
    } else {
      read = NumberTextFormat(1, &value, answer, &answerLength) == 0;
    }
    if (!read || answerLength == 0 || answer[0] == ' ') {
      if (!read) store::Beep(1);
      value = 0.0f;
      answer[0] = '0';
      answerLength = 1;
    }
    std::memcpy(&record.number, &value, sizeof value);
  } else if (answerLength == 0) {
    answer[0] = ' ';
    answerLength = 1;
  }
  // The field's text is kept blank-padded to its width.
  for (int k = answerLength; k < width; ++k) answer[k] = ' ';
  answer[width] = 0;
  if (MacroOn() && macros::MacroState().runState == 0) {
    int16_t k = kind, p = panel, i = field, l = answerLength;
    display::PanelAnswerRecord(2, &k, &p, &i, answer, &l);
  }
  n = field;
  display::PanelItemIo(display::kItemWrite, panel, &n, &record, answer, &answerLength);
  display::PanelDraw(-3, panel, field);
}

// The box's rectangle over the current panel field: its cells narrowed by 8
// pixels on the left and 12 on the right, as high as the letter "W" and
// centred on the cell row, moved by the panel origin. false when no field
// is being edited.
bool PanelFieldRect(int16_t* panel, int16_t* field, ui::Rect* out) {
  display::PanelEntryFieldGet(panel, field);
  display::PanelItem record;
  int16_t n = *field;
  if (*panel == 0 ||
      display::PanelItemIo(display::kItemRecordRead, *panel, &n, &record, nullptr, nullptr) != 0)
    return false;
  store::PixelRect cells;
  store::CellToPixels(0, record.row, record.column, record.width, &cells);
  int16_t w = 0, h = 0;
  display::ScreenTextExtent("W", 1, &w, &h);
  h = std::max<int16_t>(h, 1);
  const int top = cells.top + (cells.bottom - cells.top - h) / 2;
  int16_t r[4] = {static_cast<int16_t>(cells.left + 8), static_cast<int16_t>(top),
                  static_cast<int16_t>(cells.right - 12), static_cast<int16_t>(top + h)};
  display::PanelOrigin(display::kOriginShiftRect, r);
  *out = ui::Rect{r[0], r[1], std::max<int>(r[2], r[0] + 1), r[3]};
  return true;
}

// Takes the frame and its backdrop away. Besides the input method's closing,
// every hiding of the box does it: a flag left set after the box is gone
// would keep the window's repaints from ever redrawing the views again.
void FrameRemove() {
  display::DragRectTrack(0);
  display::DragFrameFlagSet(0);
}

}  // namespace

int16_t PromptLineShow(int16_t mode, const char* text, int16_t length, int16_t n) {
  switch (mode) {
    case 0: {
      CutTo(0);
      for (int i = 1; i <= 5; ++i) prompt.slots[i] = 0;
      const macros::MacroStateRecord& macro = macros::MacroState();
      if (macro.mode == 1 && macro.runState != 2) {
        Append(macro.runState == -1 ? "ZOR>" : "VMC>", 4, prompt.defaultColour);
      } else {
        // The dialog mark joins here once the in-window dialogs set their
        // mode. Grading correction and its check name themselves.
        prompt.defaultColour = 6;
        const int16_t grading = grading::GradingCorrectionMode();
        if (grading == grading::kCorrectionOn || grading == grading::kCorrectionCheck) {
          const char* prefix = CommandStartupTexts().qtype1[grading - 1];
          Append(prefix, static_cast<int16_t>(strnlen(prefix, 40)), prompt.defaultColour);
        }
        Append(">", 1, prompt.defaultColour);
      }
      promptRecord.fresh = true;
      promptRecord.prefixLength = prompt.length;
      Redraw();
      return 0;
    }
    case 1:
      Append(text, length, n);
      Redraw();
      return 0;
    case 2:
      if (n >= 1 && n <= 10) prompt.slots[n] = prompt.length;
      return 0;
    case 3: Redraw(); return 0;
    case -1:
      if (prompt.length > 0 && prompt.length > prompt.slots[3]) {
        CutTo(static_cast<int16_t>(prompt.length - 1));
        Redraw();
      }
      return 0;
    case -2:
      if (n >= 1 && n <= 10 && prompt.slots[n] >= 1) {
        CutTo(prompt.slots[n]);
        Redraw();
      }
      return 0;
    default: return 0;
  }
}

void PromptNoticeSet(const char* text) {
  prompt.notice = text != nullptr ? text : "";
  while (!prompt.notice.empty() && prompt.notice.back() == ' ') prompt.notice.pop_back();
  Redraw();
}

const std::string& PromptNotice() { return prompt.notice; }

void PromptNoticeLine(const char* key, int line, int first, int second) {
  constexpr int kWidth = 41;
  char lines[4][kWidth] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, key, lines, kWidth);
  if (line < 0 || line >= 4) return;
  const std::string format(lines[line], strnlen(lines[line], kWidth));
  char text[2 * kWidth] = {};
  // A line without conversions is shown as it stands.
  if (messages::MessageFormat(text, sizeof text, format.c_str(), "dd", first, second) != 0 &&
      messages::MessageFormat(text, sizeof text, format.c_str(), "d", first) != 0)
    std::snprintf(text, sizeof text, "%s", format.c_str());
  PromptNoticeSet(text);
}

const char* PromptLineTextGet(int16_t* length) {
  if (length) *length = prompt.length;
  return prompt.text;
}

int16_t PromptLineColourAt(int i) { return i >= 0 && i < prompt.length ? prompt.colours[i] : 0; }

int16_t PromptLineOut(int16_t, const char* text, int16_t length, const int16_t*) {
  display::ScreenButtonFaceDraw(2, 1, 0, nullptr, 0, 0);
  if (length > 0) display::ScreenButtonFaceDraw(1, 1, 0, text, length, -2);
  return 0;
}

void PromptNumberFieldText(const char* label, int16_t labelLength, float number, char out[11]) {
  std::memset(out, ' ', 10);
  out[10] = 0;
  const int l = std::clamp<int>(labelLength, 0, 10);
  if (label) std::memcpy(out, label, static_cast<size_t>(l));
  if (l >= 10 || std::fabs(number - 9999.0f) <= 0.001f) return;
  char formatted[32];
  std::snprintf(formatted, sizeof formatted, "%g", static_cast<double>(number));
  const int room = 10 - l;
  const int n = std::min<int>(room, static_cast<int>(std::strlen(formatted)));
  std::memcpy(out + 10 - n, formatted, static_cast<size_t>(n));
}

int16_t PromptNumberField(int16_t n, const char* label, int16_t labelLength, float number) {
  char field[11];
  PromptNumberFieldText(label, labelLength, number, field);
  display::ScreenButtonFaceDraw(1, 2, static_cast<int16_t>(n + 2), field, 10, 6);
  return 0;
}

void PromptLineRecord() { PromptRecordNow(); }

int16_t PromptLineInput(int16_t cursorMode, int16_t* clickX, int16_t* clickY, int16_t* code,
                        char* line, int16_t* length, int16_t* eventKind, int16_t* button) {
  *code = 0;
  *eventKind = 0;
  *button = 0;
  *length = 0;
  line[0] = 0;
  // The variable calculator leaves typed characters alone while a line is
  // being typed here.
  macros::VarCalc().typedLength = 0;
  PromptLineShow(kPromptKeepLength, nullptr, 0, 3);
  PromptLineRecord();
  LastCommandIdSet(static_cast<int16_t>(std::abs(LastCommandId())));
  // A partner program's interface file answers before the user is asked.
  {
    char given[256] = {};
    int16_t givenLength = 0, givenKind = 0, givenButton = 0;
    if (files::InterfaceFileRun(code, given, &givenLength, &givenKind, &givenButton) != 0) {
      if (givenKind == kReaderKey) {
        *eventKind = kReaderKey;
        return 0;
      }
      *length = static_cast<int16_t>(std::clamp<int>(givenLength, 0, kReaderLineMax));
      std::memcpy(line, given, static_cast<size_t>(*length));
      line[*length] = 0;
      *eventKind = kReaderLineEnded;
      *button = givenButton;
      return 0;
    }
  }
  // A played macro answers before the user is asked: its next token is a
  // right click ("!") or a typed line (commands, symbols, numbers,
  // coordinates).
  // The Pause key, pressed while the macro plays, stops it between two
  // tokens once the user says so (the played token asks).
  if (store::MacroPlayingNow()) {
    macros::MacroPlayedToken token;
    if (macros::MacroNextToken(token, RunningCommand().inputMode)) {
      if (token.argClass == macros::kArgClick && token.subCode == macros::kArgSubRight) {
        *eventKind = kReaderMouse;
        *button = 2;
        return 0;
      }
      *length = static_cast<int16_t>(std::min<size_t>(token.text.size(), kReaderLineMax));
      std::memcpy(line, token.text.data(), static_cast<size_t>(*length));
      line[*length] = 0;
      // A menu path in braces comes as a click with its text, which the
      // command reader walks through the menus.
      *eventKind = token.argClass == macros::kArgClick ? kReaderMouse : kReaderLineEnded;
      *button = 1;
      return 0;
    }
  }
  int typed = 0;
  const bool macroMode = macros::MacroState().mode == 1;
  for (;;) {
    CapturedMenuIdSet(0);
    int16_t screen[2] = {*clickX, *clickY};
    int16_t view = 0;
    char ch = 0;
    int16_t kind = 0, c = 0;
    display::CaretLineInputRun(3, cursorMode, screen, nullptr, &view, &ch, &kind, &c);
    if (!ui::WindowExists(MainWindowHandle())) {
      *eventKind = -2;
      return 0;
    }
    // The user has seen the notice: the next input takes it away.
    if (!prompt.notice.empty()) PromptNoticeSet(nullptr);
    if (kind >= 10001 && kind <= 30300) {
      CapturedMenuIdSet(kind);
      *eventKind = kind;
      *code = kind;
      return 0;
    }
    if (kind == display::kInputKey && c == 21 && !macroMode) {
      if (!RepaintGuard()) {
        RepaintGuardSet(true);
        display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
        RepaintGuardSet(false);
      }
      // The redraw painted over the open box: show it again.
      const ui::Hwnd box = EntryBoxHandle();
      if (entry.mode != 0 && box) ui::WindowShow(box, ui::SW_SHOW);
      continue;
    }
    if (kind == display::kInputKey && c == 34) continue;
    // Escape ends the running input as the right button or Ctrl+E do;
    // while a macro runs it belongs to the macro keys.
    if (kind == display::kInputKey && c == kEscapeCharacter && !macroMode) {
      *eventKind = -1;
      return 0;
    }
    // While the facility is on, the macro pane takes its keys and clicks,
    // and Ctrl+F shows or hides it.
    if (macroMode && kind == display::kInputKey && macros::MacroPaneKey(c)) continue;
    if (macroMode && kind == display::kInputMouse && c == 1 &&
        macros::MacroPaneClick(screen[0], screen[1]))
      continue;
    if (kind == display::kInputMouse) {
      *button = c;
      *clickX = screen[0];
      *clickY = screen[1];
      if (c == 1) ReaderClickPositionSet(screen[0], screen[1]);
      *eventKind = 1;
      return 0;
    }
    if (kind == display::kInputKey) {
      *eventKind = 2;
      *code = c;
      return 0;
    }
    // A typed character or an end code.
    switch (c) {
      case 0:
        // The reader's line holds 30 bytes: more is refused with a beep.
        if (*length >= kReaderLineMax) {
          store::Beep(1);
          continue;
        }
        line[(*length)++] = ch;
        line[*length] = 0;
        ++typed;
        macros::VarCalc().typedLength = *length;
        PromptLineShow(kPromptAppend, &ch, 1, prompt.defaultColour);
        LastCommandIdSet(static_cast<int16_t>(-std::abs(LastCommandId())));
        continue;
      case 1:
      case 2:
        *button = 1;
        *eventKind = 3;
        return 0;
      case 3:
        if (typed > 0 && *length > 0) {
          line[--(*length)] = 0;
          --typed;
          macros::VarCalc().typedLength = *length;
          PromptLineShow(kPromptDeleteLast);
          continue;
        }
        *button = 3;
        *eventKind = 3;
        return 0;
      case 4: *eventKind = -1; return 0;
      case 5:
      case 6:
        if (macroMode) {
          if (c == 5) macros::MacroPaneToggle();
          continue;  // the macro keys act on the macro pane
        }
        *button = 0;
        *eventKind = 3;
        return 0;
      default:
        *button = c;
        *eventKind = 3;
        return 0;
    }
  }
}

int16_t EntryBoxRun(int16_t mode, char* text, int16_t* length) {
  const ui::Hwnd box = EntryBoxHandle();
  switch (mode) {
    case 0: {
      const int16_t before = entry.mode;
      entry.mode = entry.panel = entry.field = 0;
      if (box) Collapse(box);
      FocusBackFromPromptLine(before);
      // Once the panels are done, a field box they leave behind (its input
      // ended by a click that closed the form, or by the right button) must
      // not keep the keys: the next text typed for the prompt line would be
      // lost in the hidden box. While the panels run, the next field takes
      // the focus itself.
      if (before != kEntryBoxOnPromptLine && !display::PanelInputActive() && box &&
          ui::FocusGet() == box && MainWindowHandle() != 0)
        ui::FocusSet(MainWindowHandle());
      entry.armed = 0;
      FrameRemove();
      return 0;
    }
    case 1: {
      if (entry.mode == 0 || !box) return 1;
      EntryTextStore(ui::EditTextGet(box));
      const int16_t overField = entry.mode == 1 ? entry.field : 0;
      const int16_t overPanel = entry.mode == 1 ? entry.panel : 0;
      if (overPanel != 0) {
        display::PanelItem record;
        int16_t n = overField;
        if (display::PanelItemIo(display::kItemRecordRead, overPanel, &n, &record, nullptr,
                                 nullptr) == 0) {
          const std::string typed(entry.text, static_cast<size_t>(entry.length));
          EntryTextStore(typed.substr(0, static_cast<size_t>(CutCp932(typed, record.width))));
        }
      }
      if (text) {
        std::memcpy(text, entry.text, static_cast<size_t>(entry.length) + 1);
        if (length) *length = entry.length;
      }
      Collapse(box);
      FocusBackFromPromptLine(entry.mode);
      FrameRemove();
      if (overPanel != 0) PanelFieldAnswer(overPanel, overField, entry.text, entry.length);
      entry.armed = entry.mode = entry.panel = entry.field = 0;
      return 0;
    }
    case 2:
    case 3: {
      if (!box || (mode == 3 && entry.armed != 1)) return 0;
      ui::Rect place;
      int16_t panel = 0, field = 0;
      if (mode == 2) {
        if (!PanelFieldRect(&panel, &field, &place)) return 0;
        const int n = text && length ? std::clamp<int>(*length, 0, kEntryBoxTextMax) : 0;
        EntryTextStore(std::string(text ? text : "", static_cast<size_t>(n)));
        entry.length = static_cast<int16_t>(TrimNumberText(entry.text, entry.length));
        entry.text[entry.length] = 0;
      } else {
        entry.text[0] = 0;
        entry.length = 0;
        const ScreenMetrics& m = ScreenMetricsCurrent();
        int16_t w = 0, h = 0;
        display::ScreenTextExtent(prompt.text, prompt.length, &w, &h);
        const int left = w + 3 * 12;
        const int top = m.clientHeight - 55;
        const int width = static_cast<int>(0.8 * m.clientWidth) - left - 3;
        place = ui::Rect{left, top, left + std::max(width, 1), top + 16};
      }
      if (Environment().languageMode == 3)
        place = ui::Rect{place.left - 4, place.top - 1, place.right - 4, place.bottom - 1};
      ui::WindowMove(box, place);
      if (const ui::Hgdi font = display::ScreenFontHandle(0)) ui::EditFontSet(box, font);
      ui::EditTextSet(box, std::string(entry.text, static_cast<size_t>(entry.length)));
      ui::WindowShow(box, ui::SW_SHOW);
      ui::FocusSet(box);
      entry.mode = static_cast<int16_t>(mode - 1);
      entry.panel = panel;
      entry.field = field;
      if (mode == 2 && display::PanelKindGet(panel) == display::kPanelNumberField &&
          Environment().calculatorEntry == 1 && !MacroOn()) {
        float start = 0.0f;
        int16_t n = entry.length;
        NumberTextFormat(1, &start, entry.text, &n);
        double result = 0.0;
        // A calculator closed without a result leaves the box as it was.
        if (quarnel::DllCalculator(MainWindowHandle(), "Calculator", start, &result) == 1) {
          char formatted[32];
          std::snprintf(formatted, sizeof formatted, "%g", result);
          EntryTextStore(formatted);
          ui::EditTextSet(box, formatted);
          ui::WindowShow(box, ui::SW_SHOW);
          ui::FocusSet(box);
        }
      }
      entry.frame[0] = static_cast<int16_t>(place.left - 2);
      entry.frame[1] = static_cast<int16_t>(place.top - 2);
      entry.frame[2] = static_cast<int16_t>(place.right + 2);
      entry.frame[3] = static_cast<int16_t>(place.bottom + 2);
      display::CursorShapeSet(3, 0, 0);
      display::ScreenRectFrame(entry.frame[0], entry.frame[1], entry.frame[2], entry.frame[3], 7);
      // The screen around the box, frame included, is kept: while the box
      // is open the window's repaints are served from it.
      const int16_t boxRect[4] = {static_cast<int16_t>(place.left), static_cast<int16_t>(place.top),
                                  static_cast<int16_t>(place.right),
                                  static_cast<int16_t>(place.bottom)};
      display::DragRectTrack(3, boxRect);
      display::DragRectTrack(1);
      display::DragFrameFlagSet(1);
      return 0;
    }
    case 4: entry.armed = 1; return 0;
    case 5: entry.armed = 0; return 0;
    case 6:
      if (box && ui::EditImeOpenGet(box)) ui::EditImeOpenSet(box, false);
      FrameRemove();
      return 0;
    case 7: {
      if (!box) return 0;
      const std::string all = ui::EditTextGet(box);
      const int caret = ui::EditCaretGet(box);
      EntryTextStore(all);
      if (caret != 0 || all.empty()) {
        EntryTextStore(all.substr(
            0, static_cast<size_t>(std::clamp<int>(caret, 0, static_cast<int>(all.size())))));
        ui::EditTextSet(box, std::string(entry.text, static_cast<size_t>(entry.length)));
      }
      return 0;
    }
    case 8:
      if (!box || !text || !length || *length <= 0 || std::strncmp(text, "9999", 4) == 0) return 0;
      ui::EditTextSet(box, std::string(text, static_cast<size_t>(CutCp932(
                                                 std::string(text, static_cast<size_t>(*length)),
                                                 kEntryBoxTextMax))));
      ui::MessageSend(box, ui::WM_KEYDOWN, static_cast<std::uintptr_t>(ui::VK_RETURN), 1);
      Collapse(box);
      return 0;
    case 9:
      if (!text || !length || *length <= 0 || std::strncmp(text, "9999", 4) == 0) return 0;
      for (int i = 0; i < *length && i < kEntryBoxTextMax; ++i)
        ui::MessagePost(MainWindowHandle(), ui::WM_CHAR, static_cast<unsigned char>(text[i]), 1);
      ui::MessagePost(MainWindowHandle(), ui::WM_CHAR, 13, 1);
      return 0;
    default: return 0;
  }
}

int16_t EntryBoxMode() { return entry.mode; }
int EntryBoxTypedLength() { return entry.typedLength; }
int EntryTextCut(const char* text, int length, int most) {
  return CutCp932(std::string(text, static_cast<size_t>(std::max(length, 0))), most);
}
int16_t EntryBoxArmed() { return entry.armed; }
const char* EntryBoxText(int16_t* length) {
  if (length) *length = entry.length;
  return entry.text;
}
void EntryBoxTextSet(const char* text, int length) {
  EntryTextStore(
      std::string(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0));
}

void PromptLineReset() {
  prompt = PromptState{};  // the notice with it
  entry = EntryState{};
  display::DragRectReset();  // the box's backdrop and frame flag go with it
}

}  // namespace shell
