// The frame all input steps share: their globals, the prompt message, the
// wait for one input with the click's view and world point, command codes,
// command analysis and nested commands, the macro bookkeeping, and the
// running command's message lines that the steps prompt with.
// Calls up into display:: (the view table) and macros:: (the macro state
// and line, macros/variables/pattern_variables.h, macros/macro_answers_standin.h).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "store/environment/macro_state.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "platform/encoding.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/input/input_step.h"
#include "shell/input/input_step_internal.h"
#include "shell/input/input_steps.h"
#include "shell/input/prompt_line.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/world_screen_modes.h"
#include "display/views/window_list_modes.h"

namespace shell {

namespace {

// Carries an input step from its entry through repeated waits to its end. Begin prepares the
// running command's step fields and the prompt; a pass then goes through PassBegin, Wait, Code and
// Analyse, and End puts the macro run state back. What belongs to one command (kind, list, wanted
// count, current number) lives in the RunningCommand record, while clicks, kept macro texts and
// message lines live in this file's own state. Code that lets another step run in the middle of
// one must therefore keep both, as the macro naming calls do.
constexpr int kPromptTextMax = 78;

// The step globals that are not saved with the running command.
struct StepState {
  // Cleared by Begin and set by Abandoned, so it speaks of the latest step alone.
  int16_t backFlag = 0;
  int16_t pendingClick = 0;
  geometry::PointF world;
  int16_t screen[2] = {};
  int16_t previewCurve = 0;
  // The macro run state found by Begin, which End writes back; it keeps its older value when Begin
  // finds no open macro or run state -2.
  int16_t macroSavedRunState = 0;
  char typed[kMacroTypedSlots][kMacroTypedBytes + 1] = {};
  int16_t typedCount = 0;
  // The running command's message lines, and those of the commands it
  // interrupted by nesting depth.
  uint8_t lines[kCommandLinesOutSize] = {};
  // The index is the depth of the interrupted command: installing at depth 2 stores the lines of
  // depth 1 in entry 1, and restoring at depth 1 reads entry 1.
  std::vector<std::vector<uint8_t>> savedLines;
};
StepState state;

// Keeps at most max bytes of a CP932 text without splitting a character.
int Cp932Cut(const char* text, int length, int max) {
  // Goes forward from the start because a trail byte cannot be told from a single byte by itself.
  // With max 8, seven single bytes followed by a two-byte character give 7; a lead byte at the
  // very end without its trail byte is left out too.
  int n = 0;
  while (n < length) {
    const int step = platform::IsLeadByte(static_cast<unsigned char>(text[n])) ? 2 : 1;
    if (n + step > max || n + step > length) break;
    n += step;
  }
  return n;
}

}  // namespace

int16_t InputStepKind() { return RunningCommand().inputStepKind; }
void InputStepKindSet(int16_t kind) { RunningCommand().inputStepKind = kind; }
int16_t InputEndState() { return RunningCommand().inputEndState; }
void InputEndStateSet(int16_t s) { RunningCommand().inputEndState = s; }
store::ValueHandle CurrentNumberValue() { return RunningCommand().currentNumber; }
void CurrentNumberValueSet(store::ValueHandle v) { RunningCommand().currentNumber = v; }

int16_t StepBackFlag() { return state.backFlag; }
int16_t PendingClickFlag() { return state.pendingClick; }
void PendingClickFlagSet(int16_t flag) { state.pendingClick = flag; }
geometry::PointF CurrentWorldPoint() { return state.world; }
void CurrentWorldPointSet(geometry::PointF p) { state.world = p; }
void CurrentScreenPoint(int16_t out[2]) {
  out[0] = state.screen[0];
  out[1] = state.screen[1];
}
void CurrentScreenPointSet(const int16_t screen[2]) {
  state.screen[0] = screen[0];
  state.screen[1] = screen[1];
}
int16_t PointPreviewCurve() { return state.previewCurve; }
void PointPreviewCurveSet(int16_t flag) { state.previewCurve = flag; }
int16_t MacroTypedCount() { return state.typedCount; }
// A slot number out of range gives an empty text, not null, so the result can be read without a
// test.
const char* MacroTypedText(int i) { return i >= 0 && i < kMacroTypedSlots ? state.typed[i] : ""; }

void CommandLinesInstall() {
  const auto depth =
      static_cast<size_t>(RunningCommand().depth < 1 ? 0 : RunningCommand().depth - 1);
  // Cutting to this depth first drops entries left by deeper commands, so the copy pushed next
  // lands exactly at index depth.
  state.savedLines.resize(depth);
  state.savedLines.emplace_back(state.lines, state.lines + kCommandLinesOutSize);
  std::memcpy(state.lines, PendingCommand().lines, kCommandLinesOutSize);
}

void CommandLinesRestore() {
  const CommandStateRecord& s = RunningCommand();
  const auto depth = static_cast<size_t>(s.depth < 0 ? 0 : s.depth);
  // The entry is used up by the restore: it and all deeper ones are removed. With no entry for
  // this depth, the lines are wiped if the command has no messages of its own and otherwise stay
  // as they are.
  if (depth < state.savedLines.size()) {
    std::memcpy(state.lines, state.savedLines[depth].data(), kCommandLinesOutSize);
    state.savedLines.resize(depth);
  } else if (s.firstMessage == 0 || s.messageCount == 0) {
    std::memset(state.lines, 0, kCommandLinesOutSize);
  }
}

void CommandLinesClear() {
  std::memset(state.lines, 0, kCommandLinesOutSize);
  state.savedLines.clear();
}

int16_t CommandLineText(int16_t line, char out[43]) {
  // Terminated before the range test, so a line number outside the range still leaves a valid
  // empty text.
  out[0] = 0;
  if (line < 1 || line > kCommandLinesMax) return 0;
  MessageRecord m;
  MessageRecordDecode(state.lines + (line - 1) * kMessageRecordSize, m);
  // A stored length is outside input: kept within the line's 42 bytes.
  const int n = m.length < 0 ? 0 : (m.length > kMessageTextMax ? kMessageTextMax : m.length);
  std::memcpy(out, m.text, static_cast<size_t>(n));
  out[n] = 0;
  return static_cast<int16_t>(n);
}

void PromptLineSlot1Sync(int16_t length) {
  int16_t now = 0;
  const char* shown = PromptLineTextGet(&now);
  // A length of the whole line needs no cutting and is just remembered; one below 1 or beyond the
  // line changes nothing.
  if (length < 1 || length >= now) {
    if (length >= 1 && length == now) PromptLineShow(kPromptKeepLength, nullptr, 0, 1);
    return;
  }
  char text[kPromptLineMax + 1];
  int16_t colours[kPromptLineMax];
  // Text and colours are copied out before the reset, because the line is built again from these
  // copies.
  std::memcpy(text, shown, static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) colours[i] = PromptLineColourAt(i);
  PromptLineShow(kPromptReset);
  int16_t at = 0;
  // Reads how much the line holds after the reset, so that a beginning already present is not
  // appended a second time.
  PromptLineTextGet(&at);
  while (at < length) {
    // Each append takes one colour, so neighbours of equal colour go together: colours 6 6 6 2 2
    // make one run of three and one of two.
    int16_t run = 1;
    while (at + run < length && colours[at + run] == colours[at]) ++run;
    PromptLineShow(kPromptAppend, text + at, run, colours[at]);
    at = static_cast<int16_t>(at + run);
  }
  PromptLineShow(kPromptKeepLength, nullptr, 0, 1);
}

int16_t PromptMessageSet(int16_t mode, int16_t line, int16_t count, const char* text) {
  CommandStateRecord& s = RunningCommand();
  if (mode == 1) {
    // Everything is emptied first, which is all that happens for a line number above the range.
    std::memset(s.stepPromptText, 0, sizeof s.stepPromptText);
    s.stepPromptLength = 0;
    s.stepWantedCount = 0;
    if (line <= 0) {
      const char* t = text != nullptr ? text : "";
      const char* semi = std::strchr(t, ';');
      const int length =
          semi != nullptr ? static_cast<int>(semi - t) : static_cast<int>(std::strlen(t));
      // The cut applies to the part before the semicolon, or to the whole text when there is none,
      // and keeps two-byte characters whole.
      const int n = Cp932Cut(t, length, kPromptTextMax);
      std::memcpy(s.stepPromptText, t, static_cast<size_t>(n));
      s.stepPromptLength = static_cast<int16_t>(n);
      s.stepWantedCount = count;
    } else if (line <= kCommandLinesMax) {
      char lineText[kMessageTextMax + 1];
      const int16_t n = CommandLineText(line, lineText);
      std::memcpy(s.stepPromptText, lineText, static_cast<size_t>(n));
      s.stepPromptLength = n;
      // The count argument is ignored here: a message line brings its own wanted count from the
      // command.
      s.stepWantedCount = s.lineValueCounts[line - 1];
    }
    return 0;
  }
  if (mode == 2) {
    PromptLineShow(kPromptAppend, s.stepPromptText, s.stepPromptLength, 6);
    const int16_t collected = store::ValueCount(s.stepValueList);
    if (collected >= 1) {
      char counter[16];
      // The number is padded to four places, so three values show as "[   3 ]" and the counter
      // keeps its width up to 9999.
      std::snprintf(counter, sizeof counter, "[%4d ]", static_cast<int>(collected));
      PromptLineShow(kPromptAppend, counter, static_cast<int16_t>(std::strlen(counter)), 2);
    }
    // Goes on into the next block, so the current number follows the prompt and the counter.
    mode = 3;
  }
  if (mode == 3) {
    const store::ValueHandle number = s.currentNumber;
    if (number.kind == store::kValueNumber) {
      float v = store::ValueNumberGet(number);
      // A number within 0.0001 of zero counts as none and is not shown.
      if (std::abs(v) > 0.0001f) {
        const char* label = CommandStartupTexts().dslay[3];
        PromptLineShow(kPromptAppend, label, static_cast<int16_t>(strnlen(label, 6)), 2);
        char formatted[32];
        int16_t length = 0;
        if (NumberTextFormat(2, &v, formatted, &length) == 0)
          PromptLineShow(kPromptAppend, formatted, length, 2);
        PromptLineShow(kPromptAppend, "]", 1, 2);
      }
    }
  }
  return 0;
}

// Replaces the whole record, including the message lines and their saved copies; the step fields
// in RunningCommand() are not part of it.
void InputStepsReset() { state = StepState{}; }

namespace step {

void Begin(int16_t kind, int16_t line, int16_t count, const char* text) {
  CommandStateRecord& s = RunningCommand();
  s.inputStepKind = kind;
  s.stepValueList = store::ValueEmpty();
  state.backFlag = 0;
  macros::MacroStateRecord& macro = macros::MacroState();
  // Run state -2 is not saved, so End then works with the value saved earlier.
  const bool keep = macro.mode == 1 && macro.runState != -2;
  if (keep) state.macroSavedRunState = macro.runState;
  // The number and text steps always start with no kept texts.
  if (keep || kind >= 3) MacroTypedClear();
  // The reset comes before the length is remembered below, so that the remembered length is that
  // of the line after the reset.
  if (line == 0) PromptLineShow(kPromptReset);
  PromptMessageSet(1, line, count, text);
  // Mode 1 above only stored the prompt text without showing it. The length remembered here thus
  // ends before the prompt, and the cut at each pass removes prompt, counter and number together
  // before they are shown again.
  PromptLineShow(kPromptKeepLength, nullptr, 0, 1);
  PromptLineTextGet(&s.promptLengths[0]);
}

bool PassBegin(int16_t& collected) {
  PromptLineShow(kPromptCutBack, nullptr, 0, 1);
  const CommandStateRecord& s = RunningCommand();
  collected = store::ValueCount(s.stepValueList);
  // The sign of the wanted count is dropped: -1 goes on with no value and ends with one, while 0
  // ends on the first pass because 0 is not less than 0.
  if (collected < std::abs(s.stepWantedCount)) return false;
  End();
  return true;
}

void Wait(int16_t cursor, const int16_t anchor[2], StepInput& in) {
  in = StepInput{};
  if (state.pendingClick != 0) {
    // A point command of the input modes passed its click on: it is this
    // step's input, at the position already worked out.
    state.pendingClick = 0;
    in.eventKind = kReaderMouse;
    in.button = 1;
    in.screen[0] = state.screen[0];
    in.screen[1] = state.screen[1];
    // Only the view number is looked up here; the world point is taken over as stored and not
    // worked out again from the pixels.
    int16_t window = 0, found = 0, pt[2] = {in.screen[0], in.screen[1]};
    if (display::ViewWindowManage(display::kWindowAtPoint, &window, pt, &found) == 0)
      in.view = window;
    in.world = state.world;
    return;
  }
  // The variables serve both ways: they hand in the rubber band's start and come back with the
  // position of the click.
  int16_t x = anchor[0], y = anchor[1];
  char line[kStepTextMax + 1] = {};
  PromptLineInput(cursor, &x, &y, &in.code, line, &in.length, &in.eventKind, &in.button);
  in.length = static_cast<int16_t>(
      in.length < 0 ? 0 : (in.length > kStepTextMax ? kStepTextMax : in.length));
  std::memcpy(in.text, line, static_cast<size_t>(in.length));
  in.text[in.length] = 0;
  // Other inputs return before the stored click is touched, so the last world and screen points
  // survive keys and typed lines.
  if (in.eventKind != kReaderMouse) return;
  in.screen[0] = x;
  in.screen[1] = y;
  int16_t window = 0, found = 0, pt[2] = {x, y};
  if (display::ViewWindowManage(display::kWindowAtPoint, &window, pt, &found) == 0 && window != 0) {
    in.view = window;
    // The clicked view is selected before the conversion, so that the pixels are turned into world
    // units by that view and not by the one current before.
    display::ViewSelect(window);
    display::ViewWorldToScreen(display::kPixelsToWorld, &in.world, pt);
  } else {
    // Outside the views in.view stays 0, and the point is converted by whichever view is current.
    display::ViewWorldToScreen(display::kPixelsToWorld, &in.world, pt);
  }
  // Kept for CurrentWorldPoint and for a following step that takes this click as pending.
  state.world = in.world;
  state.screen[0] = x;
  state.screen[1] = y;
}

int Code(const StepInput& in, store::ValueHandle* code) {
  store::ValueHandle v;
  // For a typed line the value that matters is how it was ended, which is held in button.
  const int16_t key = in.eventKind == kReaderLineEnded ? in.button : in.code;
  if (in.eventKind == kReaderMouse || in.eventKind == kReaderCancel) return 0;
  // No screen region is the step's own: the wheel zooms wherever it turns.
  if (display::InputEventToValue(in.eventKind, key, 0, v) != 1) return 0;
  if (display::ValueCommandCode(5) >= 1) {
    // The flag is cleared as it is used, so that the next step does not end on it as well. The
    // caller's code is written in this case alone.
    display::ValueCommandCode(0);
    *code = v;
    End();
    return 2;
  }
  display::ValueCommandCode(2, v);
  return 1;
}

int16_t Analyse(StepInput& in, int16_t chain, float* number) {
  int16_t record = 0, result = 0, level = 0;
  float n = 0.0f;
  char line[kReaderLineMax + 1] = {};
  // The analysis works on a shortened copy and may change its length; the step's own input keeps
  // its full text.
  int16_t length = static_cast<int16_t>(in.length > kReaderLineMax ? kReaderLineMax : in.length);
  std::memcpy(line, in.text, static_cast<size_t>(length));
  // For a click the analysis is told the view, for other inputs the key position or command id.
  const int16_t ordinal = in.eventKind == kReaderMouse ? in.view : in.code;
  const int16_t kind =
      in.eventKind == kReaderLineEnded && in.length > 0 ? kReaderLineEnded : in.eventKind;
  CommandAnalyse(kind, chain, ordinal, line, &length, &record, &n, &result, &level);
  if (number != nullptr) *number = n;
  return result;
}

int16_t RunNested(store::ValueHandle number) {
  CommandStateSwitch(1);
  CommandStateRecord& s = RunningCommand();
  // Written after the switch, so the number goes into the record that is running by then. A
  // command of result mode 5 produces a number itself and is not handed one.
  if (s.resultMode != 5) s.currentNumber = number;
  return CommandDispatch();
}

void End() {
  macros::MacroStateRecord& macro = macros::MacroState();
  // Two cases leave the run state alone: a macro now at -1, and a saved state of 2.
  if (macro.mode == 1 && macro.runState != -1 && state.macroSavedRunState != 2)
    macro.runState = state.macroSavedRunState;
}

// Does not call End itself: on EndEmpty the calling step still has to do so before it returns.
// With easyOrderNested a result of 30100 runs nested; without it the same result fails the first
// test, meets the second and ends the step with end state 1.
Next AnalysisOutcome(int16_t result, float number, store::ValueHandle handed,
                     bool easyOrderNested) {
  const bool nested = result == 1 || (result >= 20000 && result <= 29999) ||
                      (easyOrderNested && result >= 30000 && result <= 30300);
  // A dispatcher result of 1 ends the waiting step too; after any other result the step goes on
  // waiting.
  if (nested) return RunNested(handed) == 1 ? Next::EndEmpty : Next::Wait;
  if (result == 2 || (result >= 10000 && result <= 19999) || (result >= 30000 && result <= 30300)) {
    InputEndStateSet(1);
    return Next::EndEmpty;
  }
  if (result == 3) {
    CurrentNumberValueSet(store::ValueNumberMake(number));
    return Next::Wait;
  }
  store::Beep(1);
  return Next::Wait;
}

// List entries that are not element references are skipped. An element of file 2 is passed to the
// drawing as a negative number, so element 15 there becomes -15.
void PicksRedraw(store::ValueHandle list, int16_t colour) {
  const int16_t n = store::ValueCount(list);
  for (int16_t i = 1; i <= n; ++i) {
    int16_t file = 0, element = 0;
    if (store::ValueElementRef(store::ValueListItems(list, i, i), file, element) != 0 ||
        element <= 0)
      continue;
    display::ViewDrawElements(display::kDrawElement, 0,
                              file == 2 ? static_cast<int16_t>(-element) : element, colour);
  }
}

// A vanished window counts as a cancel. Backspace on an empty line is taken here with nothing
// collected; otherwise the function returns false, changes nothing and leaves the input to the
// step.
bool Abandoned(const StepInput& in, int16_t collected, int16_t lastId) {
  if (in.eventKind == kReaderCancel || in.eventKind == -2)
    InputEndStateSet(3);
  else if (in.eventKind >= 10000 && in.eventKind <= lastId)
    InputEndStateSet(1);
  else if (in.eventKind == kReaderLineEnded && in.length == 0 && in.button == 3 && collected == 0)
    state.backFlag = 1;
  else
    return false;
  End();
  return true;
}

void MacroListEnd() {
  if (!MacroRecording()) return;
  // With a wanted count of -1 and two texts kept, 2 is more than 1, so no end mark is written and
  // the texts stay.
  if (state.typedCount <= std::abs(RunningCommand().stepWantedCount)) {
    MacroLineWrite("! ");
    MacroTypedClear();
  }
}

int16_t PointCommandItem() {
  // Reads the pending command, so the answer is meaningful just after an analysis has set it.
  const CommandTableRecord& r = PendingCommand().record;
  return r.page == 1 && r.group == 1 && r.item >= 1 && r.item <= 6 ? r.item : int16_t{0};
}

bool MacroRecording() {
  // Narrower than MacroOpen, which is also true for an open macro in another run state.
  return macros::MacroState().mode == 1 && macros::MacroState().runState == 0;
}
bool MacroOpen() { return macros::MacroState().mode == 1; }

void MacroValueGiven(int16_t kind) {
  CommandStateRecord& s = RunningCommand();
  // Works on the last item of the list, so the step must have added the value before calling.
  const int16_t n = store::ValueCount(s.stepValueList);
  if (n < 1 || macros::MacroState().mode != 1) return;
  store::ValueHandle item = store::ValueListItems(s.stepValueList, n, n);
  // A value the played macro waited for is bound to its symbol.
  if (macros::MacroSymbolWaitBind(item)) return;
  if (!MacroRecording()) return;
  // Naming the value may ask for a name and a comment, questions that are
  // input steps of their own and start afresh: this step goes on after them
  // with what it had collected.
  const CommandStateRecord keptCommand = s;
  const StepState keptStep = state;
  macros::MacroRecordPick(&item, kind);
  RunningCommand() = keptCommand;
  state = keptStep;
}

// number must not point into the running command's record: that record is put back after the call,
// which would undo what was written there.
int16_t MacroNumberGiven(store::ValueHandle* number) {
  // As above: the naming questions are input steps of their own.
  CommandStateRecord& s = RunningCommand();
  const CommandStateRecord keptCommand = s;
  const StepState keptStep = state;
  const int16_t r = macros::MacroRecordPick(number, macros::kRecordScalar);
  RunningCommand() = keptCommand;
  state = keptStep;
  return r;
}

bool MacroSymbolGiven(const StepInput& in, int16_t list) {
  if (in.eventKind != kReaderLineEnded || in.length <= 0 || in.text[0] != '@') return false;
  // While recording, a pick symbol that already holds a value stands for it:
  // the name goes into the macro line but is no kept text. Any other name
  // names the value picked next.
  const bool recordingHeld = MacroRecording() && list == macros::kListPick &&
                             macros::MacroSymbolHeld(in.text, in.length, list);
  if (!recordingHeld && !store::MacroPlayingNow()) return false;
  if (recordingHeld) {
    MacroTextKeep(in.text, in.length);
    if (state.typedCount > 0) --state.typedCount;
  }
  store::ValueHandle v;
  // The input counts as used even when no value comes back; the list then stays as it was and the
  // step waits again.
  if (macros::MacroSymbolValue(in.text, in.length, list, &v) == 0) {
    CommandStateRecord& s = RunningCommand();
    s.stepValueList = store::ValueListCombine(s.stepValueList, v);
    if (list == macros::kListPick) PicksRedraw(v, 9);
  }
  return true;
}

void MacroTextKeep(const char* text, int16_t length) {
  if (length <= 0) return;
  // The macro line gets the whole text, the slot at most eight bytes: "@sleeve12" is written in
  // full but kept as "@sleeve1".
  macros::MacroLineEdit(1, text, length);
  macros::MacroLineEdit(1, " ", 1);
  if (macros::MacroState().internalRun == 0) macros::MacroPaneRedraw();
  // With all slots taken the text has still gone into the macro line above; it is just not kept.
  if (state.typedCount >= kMacroTypedSlots) return;
  const int n = Cp932Cut(text, length, kMacroTypedBytes);
  std::memcpy(state.typed[state.typedCount], text, static_cast<size_t>(n));
  state.typed[state.typedCount][n] = 0;
  ++state.typedCount;
}

void MacroTypedClear() {
  std::memset(state.typed, 0, sizeof state.typed);
  state.typedCount = 0;
  // The names waiting for a number go together with the kept texts, but are touched only while a
  // macro is open.
  if (macros::MacroState().mode == 1) macros::MacroPendingClear();
}

void MacroLineWrite(const char* text) {
  // Takes no slot, so the count of kept texts does not change.
  macros::MacroLineEdit(1, text, static_cast<int16_t>(std::strlen(text)));
  if (macros::MacroState().internalRun == 0) macros::MacroPaneRedraw();
}

bool MacroControlText(const char* text, int16_t length) {
  // Compares beginnings, so "\end" followed by more text matches too; the length test keeps a
  // shorter text from matching.
  return (length >= 4 && std::strncmp(text, "\\end", 4) == 0) ||
         (length >= 6 && std::strncmp(text, "\\start", 6) == 0);
}

store::ValueHandle ListDropLast(store::ValueHandle list) {
  const int16_t n = store::ValueCount(list);
  // A list of one item, like an empty one, gives the empty value, so the item range below never
  // runs backwards.
  if (n <= 1) return store::ValueEmpty();
  return store::ValueListCombine(store::ValueListItems(list, 1, n - 1));
}

}  // namespace step

}  // namespace shell
