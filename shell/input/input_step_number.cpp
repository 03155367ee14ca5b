// The number step: one number typed at the prompt line or worked out in the
// calculator, or produced by a command run from inside the step.
// Calls up into quarnel:: (DllCalculator) for the calculator entry.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "macros/record/macro_data.h"
#include "macros/variables/pattern_variables.h"
#include "messages/message_text.h"
#include "quarnel/calculator.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/input/input_step_internal.h"
#include "shell/main_window.h"
#include "shell/input/prompt_line.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"

namespace shell {

namespace {

using step::StepInput;

// The number step's typed text holds 50 bytes.
constexpr int16_t kNumberTextMax = 49;

// The calculator in place of the prompt line. True with its result as a
// typed text; false when the user cancelled it: that is no input at all,
// and the step ends as if cancelled at the prompt (opening the calculator
// again at once would leave no way out of the step).
bool CalculatorInput(StepInput& in) {
  const char* title = MessageTextGet(kCategoryGeneral, "qinput1");
  double result = 0.0;
  if (quarnel::DllCalculator(MainWindowHandle(), title, 0.0, &result) != 1) return false;
  in = StepInput{};
  in.eventKind = kReaderLineEnded;
  in.button = 1;
  const int n = std::snprintf(in.text, kNumberTextMax + 1, "%g", result);
  in.length = static_cast<int16_t>(n < 0 ? 0 : (n > kNumberTextMax ? kNumberTextMax : n));
  return true;
}

// A text naming a macro symbol ("@..." or a sign before "@").
bool SymbolText(const StepInput& in) {
  return (in.length >= 1 && in.text[0] == '@') || (in.length >= 2 && in.text[1] == '@');
}

}  // namespace

store::ValueHandle InputStepNumber(int16_t line, int16_t count, const char* text) {
  step::Begin(3, line, count, text);
  CommandStateRecord& s = RunningCommand();
  const store::ValueHandle remembered = s.currentNumber;
  for (;;) {
    int16_t collected = 0;
    if (step::PassBegin(collected)) return s.stepValueList;
    // The prompt shows no current number: the step asks for a new one.
    const store::ValueHandle number = s.currentNumber;
    s.currentNumber = store::ValueEmpty();
    PromptMessageSet(2, 0, 0);
    s.currentNumber = number;

    StepInput in;
    const bool calculator = PendingClickFlag() == 0 && Environment().calculatorEntry == 1 &&
                            macros::MacroState().mode == 0;
    if (calculator) {
      if (!CalculatorInput(in)) {
        InputEndStateSet(3);
        step::End();
        return store::ValueEmpty();
      }
    } else {
      int16_t anchor[2];
      CurrentScreenPoint(anchor);
      step::Wait(3, anchor, in);
      if (in.length > kNumberTextMax) {
        in.length = kNumberTextMax;
        in.text[in.length] = 0;
      }
    }

    store::ValueHandle code;
    const int codeKind = step::Code(in, &code);
    if (codeKind == 2) return code;
    if (codeKind == 1) continue;

    const int16_t wanted = s.stepWantedCount;
    if (in.eventKind == kReaderMouse && in.button == 2 && step::MacroOpen()) {
      // A right click in a macro answers 0.
      in.eventKind = kReaderLineEnded;
      in.button = 1;
      std::strcpy(in.text, "0");
      in.length = 1;
    }
    if (in.eventKind == kReaderMouse && in.button == 2 && wanted <= 0) {
      step::End();
      return store::ValueEmpty();
    }
    // Enter on an empty line gives no number to a step that may take none,
    // as the right button does: such prompts say what Enter alone does
    // ("Enter for none"). A macro keeps the answers it records.
    if (in.eventKind == kReaderLineEnded && in.length == 0 && in.button == 1 && wanted <= 0 &&
        !step::MacroOpen()) {
      step::End();
      return store::ValueEmpty();
    }
    if (step::Abandoned(in, collected, 30300)) return store::ValueEmpty();
    if (in.eventKind == kReaderLineEnded && in.length > 0 && step::MacroOpen() && SymbolText(in)) {
      if (!step::MacroRecording()) continue;
      if (MacroTypedCount() < std::abs(wanted)) {
        step::MacroTextKeep(in.text, in.length);
        // A symbol typed at a number prompt names the number typed next.
        if (in.text[0] == '@') macros::MacroPendingAdd(in.text, in.length);
      }
      if (in.text[0] == '@') continue;
      float point[2] = {0.0f, 0.0f};
      float value = 0.0f;
      int16_t result = 1;
      TypedCoordParse(in.text, in.length, point, &value, &result);
      if (result == 3) {
        step::MacroTypedClear();
        step::End();
        return store::ValueNumberMake(value);
      }
      store::Beep(1);
      continue;
    }

    // While a macro runs, the analysis reads clicks as in input mode 1.
    const int16_t mode = s.inputMode;
    if (step::MacroOpen()) s.inputMode = 1;
    float value = 0.0f;
    const int16_t result = step::Analyse(in, kChainTypedNames, &value);
    if (step::MacroOpen()) s.inputMode = mode;
    if (result == 3) {
      PromptLineShow(kPromptCutBack, nullptr, 0, 1);
      store::ValueHandle number = store::ValueNumberMake(value);
      if (step::MacroRecording() && !step::MacroControlText(in.text, in.length)) {
        if (MacroTypedCount() > 0) {
          // The symbol typed before it names the number: the number goes
          // into the macro's scalar table under that name.
          if (step::MacroNumberGiven(&number) != 0) {
            step::MacroTypedClear();
            step::End();
            return store::ValueEmpty();
          }
          step::MacroTypedClear();
        } else if (in.eventKind == kReaderLineEnded && in.length > 0) {
          // A plain number is written into the line as typed, so that the
          // macro plays it back as the answer of this step.
          step::MacroTextKeep(in.text, in.length);
          step::MacroTypedClear();
        }
      }
      step::End();
      return number;
    }
    if (result == 1) {
      // A command that produces a number (result mode 5) answers the step.
      const bool answers = PendingCommand().record.resultMode == 5;
      const int16_t r = step::RunNested(s.currentNumber);
      if (answers) {
        const store::ValueHandle produced = s.currentNumber;
        s.currentNumber = remembered;
        step::End();
        return produced;
      }
      if (r == 1) {
        step::End();
        return store::ValueEmpty();
      }
      continue;
    }
    if (result == 2) {
      InputEndStateSet(1);
      step::End();
      return store::ValueEmpty();
    }
    // A typed answer that is no number (a coordinate, a word) is told, not
    // only beeped at: the step waits for a number.
    if (in.eventKind == kReaderLineEnded && in.length > 0)
      PromptNoticeSet(messages::MessageTextGet(messages::kCategoryGeneral, "qnumber1"));
    store::Beep(1);
  }
}

}  // namespace shell
