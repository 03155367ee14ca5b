// The text step: one line of text from the partner program's interface
// file, the entry box or the prompt line.
// Calls up into files:: (InterfaceFileRun, files/interface_file.h).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "files/interface_file.h"
#include "macros/variables/pattern_variables.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/input/input_step_internal.h"
#include "shell/input/prompt_line.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "display/input/entry_box_modes.h"

namespace shell {

namespace {

using step::StepInput;

constexpr int kTextBytesMax = 255;  // the longest text a text element holds

// One input: from the interface file when it has one, else typed into the
// entry box (or the prompt line when the box is not armed).
void TextWait(StepInput& in) {
  if (PendingClickFlag() == 0) {
    in = StepInput{};
    char text[step::kStepTextMax + 1] = {};
    int16_t length = 0;
    if (files::InterfaceFileRun(&in.code, text, &length, &in.eventKind, &in.button) != 0) {
      in.length = static_cast<int16_t>(
          length < 0 ? 0 : (length > step::kStepTextMax ? step::kStepTextMax : length));
      std::memcpy(in.text, text, static_cast<size_t>(in.length));
      in.text[in.length] = 0;
      return;
    }
  }
  const macros::MacroStateRecord& macro = macros::MacroState();
  const bool macroPlays = macro.mode == 1 && macro.runState != 0 && macro.runState != -1;
  // A text is typed into the entry box, which keeps its blanks; the prompt
  // line would end it at the first one.
  if (!macroPlays) EntryBoxRun(display::kEntryBoxArm);
  EntryBoxRun(display::kEntryBoxOpenOnPrompt);
  int16_t anchor[2];
  CurrentScreenPoint(anchor);
  step::Wait(3, anchor, in);
  if (!macroPlays && EntryBoxMode() != 0) {
    char box[kEntryBoxTextMax + 1] = {};
    int16_t length = 0;
    if (EntryBoxRun(display::kEntryBoxTake, box, &length) == 0 &&
        in.eventKind == kReaderLineEnded && in.button != 3) {
      // A text element holds at most 255 bytes: a longer text is cut to
      // them (whole characters) and the user is told.
      int kept = std::clamp<int>(length, 0, kTextBytesMax);
      if (EntryBoxTypedLength() > kTextBytesMax) {
        kept = EntryTextCut(box, kept, kTextBytesMax);
        PromptNoticeSet(MessageTextGet(kCategoryGeneral, "qtextcut"));
      }
      in.length = static_cast<int16_t>(kept);
      std::memcpy(in.text, box, static_cast<size_t>(in.length));
      in.text[in.length] = 0;
    }
  }
  EntryBoxRun(display::kEntryBoxHide);
  InputStepKindSet(0);
}

// The typed text as the step's answer.
store::ValueHandle Answer(const StepInput& in) {
  if (step::MacroRecording() && MacroTypedCount() == 0 &&
      !step::MacroControlText(in.text, in.length))
    step::MacroTextKeep(in.text, in.length);
  PromptLineShow(kPromptCutBack, nullptr, 0, 1);
  step::End();
  return store::ValueStringMake(in.text, in.length);
}

}  // namespace

store::ValueHandle InputStepText(int16_t line, int16_t count, const char* text) {
  step::Begin(4, line, count, text);
  CommandStateRecord& s = RunningCommand();
  for (;;) {
    InputStepKindSet(4);
    int16_t collected = 0;
    if (step::PassBegin(collected)) return s.stepValueList;
    PromptMessageSet(2, 0, 0);
    StepInput in;
    TextWait(in);

    store::ValueHandle code;
    const int codeKind = step::Code(in, &code);
    if (codeKind == 2) return code;
    if (codeKind == 1) continue;

    if (in.eventKind == kReaderMouse && in.button == 2 && s.stepWantedCount <= 0) {
      step::End();
      return store::ValueEmpty();
    }
    if (step::Abandoned(in, collected, 30300)) return store::ValueEmpty();
    if (in.eventKind == kReaderLineEnded) return Answer(in);

    float number = 0.0f;
    const int16_t result = step::Analyse(in, kChainTypedNames, &number);
    if (result == 2) {
      InputEndStateSet(1);
      step::End();
      return store::ValueEmpty();
    }
    if (result == 3) return Answer(in);
    if (result != 1) store::Beep(1);
  }
}

}  // namespace shell
