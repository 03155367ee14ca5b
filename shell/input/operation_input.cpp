// The operations' input answered by the shell's input steps, questions,
// prompt line and command state; see store/operation_input.h.
#include "shell/input/operation_input.h"

#include "display/input/input_wait.h"
#include "display/views/view.h"
#include "geometry/records.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_run.h"
#include "shell/commands/command_state.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/input/outline_pick.h"
#include "shell/input/pick_box.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/size_bar.h"
#include "shell/input/standard_prompts.h"
#include "shell/commands/toolbar.h"
#include "shell/screens/view_settings.h"
#include "display/value_codes.h"
#include "store/environment/macro_state.h"
#include "store/operation_input.h"
#include "store/elements/result_stage.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/world_screen_modes.h"

#include <cstring>

namespace shell {

namespace {

using store::ValueHandle;

// Holds no state of its own: calls are passed on to the shell's functions, and what lasts between
// them lives in the command state, the prompt line and the display. One instance can therefore
// serve all operations.
class ShellInput final : public store::OperationInput {
 public:
  ValueHandle Point(const char* prompt, int16_t count) override {
    return InputStepPoint(0, count, prompt);
  }
  ValueHandle PointFrom(float x, float y, const char* prompt) override {
    // The rubber line of the point step starts at the anchor. A step typed
    // as dx, dy counts from the last point, as at every point step: a
    // caller whose steps count from the anchor makes it the last point
    // first.
    geometry::PointF anchor{x, y};
    // The anchor is converted with the view transform in force at the call. World and screen point
    // are set together so that they name the same place; the point step reads the screen point as
    // its anchor while no point is collected.
    int16_t screen[2] = {};
    display::ViewWorldToScreen(display::kWorldToPixels, &anchor, screen);
    CurrentWorldPointSet(anchor);
    CurrentScreenPointSet(screen);
    return InputStepPoint(0, 1, prompt);
  }
  ValueHandle Pick(const char* prompt, int16_t count) override {
    return InputStepPick(0, count, prompt);
  }
  ValueHandle Number(const char* prompt, int16_t count) override {
    return InputStepNumber(0, count, prompt);
  }
  ValueHandle NumberOrCode(const char* prompt) override {
    // Command codes are accepted only for this one number step. The switch must be turned off
    // again before returning, or later number prompts would run with it still on.
    display::ValueCommandCode(1);
    const ValueHandle v = InputStepNumber(0, 1, prompt);
    display::ValueCommandCode(0);
    return v;
  }
  ValueHandle Text(const char* prompt) override { return InputStepText(0, 1, prompt); }
  ValueHandle BoxPick(int16_t mode, ValueHandle a, ValueHandle b) override {
    return PickListInBox(mode, a, b);
  }
  // Waits for one key or click and sorts it by end state and code. The tests run from special to
  // general: cancelling first, then known buttons and characters, then other keys, then command
  // events.
  store::KeyInput KeyRead() override {
    int16_t screen[2] = {}, view = 0, endState = 0, code = 0;
    float world[2] = {};
    char character = 0;
    constexpr int16_t kKeysAndMouse = 0, kCursorNoBand = 1;
    constexpr int16_t kEscapeKey = 32, kCancelCode = 4;
    PromptLineRecord();
    display::CaretLineInputRun(kKeysAndMouse, kCursorNoBand, screen, world, &view, &character,
                               &endState, &code);
    store::KeyInput in;
    // Escape and Ctrl+E end the wait as they end every step (Escape is the
    // macro keys' while the facility is on).
    const bool escape = endState == display::kInputKey && code == kEscapeKey &&
                        store::MacroState().mode != store::kMacroOn;
    const bool cancel = endState == display::kInputChar && code == kCancelCode;
    // A cancelled wait returns the result just as it was constructed, with no kind, button or
    // command filled in.
    if (escape || cancel) return in;
    if (endState == display::kInputMouse && (code == 1 || code == 2)) {
      in.kind = store::kKeyMouse;
      in.button = code;
    } else if (endState == display::kInputChar && (code == 0 || code == 2)) {
      in.kind = store::kKeyChar;
      // Code 2 is reported as the Enter key whatever character came with it; code 0 passes on the
      // character read.
      in.character = code == 2 ? store::kKeyEnter : character;
      in.code = code;
    } else if (endState == display::kInputChar || endState == display::kInputKey) {
      in.kind = store::kKeyChar;  // another key: passed over by the caller
      // A key event gets -1 so that its key number cannot be mistaken for the character codes 0
      // and 2 used above.
      in.code = endState == display::kInputChar ? code : int16_t{-1};
    } else if (endState >= 100) {
      // Only the command number is filled in; the kind keeps its initial value, so a caller has to
      // look at the command as well.
      in.command = endState;  // a command's event ended the input
    }
    return in;
  }
  // The shell:: prefix is needed: without it the name would find this member, which would call
  // itself without end.
  void InputModeSet(int16_t mode) override { shell::InputModeSet(mode); }
  int16_t InputMode() override { return shell::InputModeGet(); }
  int16_t EndState() override { return InputEndState(); }
  bool SteppedBack() override { return StepBackFlag() == 1; }

  int16_t Ask(int16_t kind, char* answer) override {
    // The prompt also delivers a value, which this interface has no place for; only the status and
    // the answer text reach the caller.
    ValueHandle unused;
    return StdPromptAsk(kind, answer, &unused);
  }
  int16_t YesNo(const char* name) override { return YesNoAsk(name); }
  int16_t SizeChoose(int16_t mode) override {
    // Starts at 0, which is the answer when the selection stores nothing.
    int16_t chosen = 0;
    SizeLayerSelect(mode, &chosen);
    return chosen;
  }
  int MessageBoxShow(const char* text, const char* title, unsigned flags) override {
    return platform::ui::MessageBoxShow(MainWindowHandle(), text, title, flags);
  }
  void OkBox(const char* text) override { ChoiceBoxRun(text, "", " OK ", "o", 1); }

  void PromptShow(const char* text, int16_t length, int16_t colour) override {
    // The reset comes first and happens even for a null text, so passing null just clears the
    // prompt line.
    PromptLineShow(kPromptReset);
    if (text != nullptr) PromptLineShow(kPromptAppend, text, length, colour);
  }
  void PromptNumber(int16_t field, const char* label, int16_t length, float value) override {
    PromptNumberField(field, label, length, value);
  }

  ValueHandle ElementsStore(ValueHandle values) override {
    // HighlightListDraw goes by a shared mode, so it is switched to storing for this one call and
    // put back afterwards; otherwise later highlighting would store elements instead of drawing
    // them.
    const int16_t mode = store::HighlightModeGet();
    store::HighlightModeSet(store::kHighlightStore);
    const ValueHandle stored = HighlightListDraw(values);
    store::HighlightModeSet(mode);
    return stored;
  }
  void LastMadeSet(ValueHandle list) override { LastStoredListSet(list); }
  // This is the same list in which the input steps collect their picks and points, so setting it
  // replaces whatever the running command holds there.
  void CurrentListSet(ValueHandle list) override { RunningCommand().stepValueList = list; }
  void HighlightDraw(ValueHandle list, int16_t colour) override {
    HighlightColourDraw(list, colour);
  }
  ValueHandle ContourTrace(ValueHandle a, ValueHandle b, int16_t& status) override {
    return shell::ContourTrace(a, b, store::ValueEmpty(), status);
  }
  ValueHandle PieceOutline(ValueHandle a, ValueHandle b, int16_t& status) override {
    return PieceOutlineGet(a, b, status);
  }
  void MenuLevelSet(int16_t level) override { CommandReaderState(5, level); }
  void SizeBarSet(int16_t mode) override { ViewSizeBarSet(mode); }
  void ToolbarShow(int16_t mode) override { ToolbarRun(mode, 0, 0); }
  int16_t CommandRun(int16_t code, const char* name) override {
    // A null name is passed on with length 0, as strlen must not be given a null pointer.
    return shell::CommandRun(code, name, static_cast<int16_t>(name ? std::strlen(name) : 0));
  }
};

}  // namespace

// The object is created on the first call and lives until the program ends, so the registered
// pointer stays valid. Registering again hands over the same object, and false clears the
// registration without destroying it.
void OperationInputRegister(bool on) {
  static ShellInput input;
  store::OperationInputSet(on ? &input : nullptr);
}

}  // namespace shell
