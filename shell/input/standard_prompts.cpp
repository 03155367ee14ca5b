// The choice box, the yes/no questions and the failed-operation box. The
// choice box lives in panel 1 of the in-window panels for one call; the
// macro is switched off while it waits so that the user, not the macro,
// answers, and the answer is then written into a macro being recorded.
//
// Calls up: display panels (display/panels/panels.h, display/input/input_wait.h);
// macros::MacroState, macros::MacroPlaybackToken, macros::MacroLineEdit
// (macros/).
#include "shell/input/standard_prompts.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "display/input/input_wait.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_table.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/input/prompt_line.h"
#include "store/values/value_lists.h"
#include "shell/input/prompt_line_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace shell {

namespace {

constexpr int kYesNoLineBytes = 40;
constexpr int kIoErrorTextMax = 60;
constexpr int16_t kLabelPaint = 1;
constexpr int16_t kPanelTextColour = -2;

// Splits text at sep into at most `slots` pieces of at most `bytes` each.
int Split(const char* text, char sep, char* out, int slots, int bytes) {
  if (!text || !*text) return 0;
  int n = 0;
  const char* p = text;
  while (n < slots) {
    const char* end = std::strchr(p, sep);
    const size_t len = end ? static_cast<size_t>(end - p) : std::strlen(p);
    const size_t kept = std::min(len, static_cast<size_t>(bytes));
    std::memcpy(out + n * (bytes + 1), p, kept);
    out[n * (bytes + 1) + kept] = 0;
    ++n;
    if (!end) break;
    p = end + 1;
  }
  return n;
}

int Narrowed(int w) { return w > 5 ? static_cast<int>(w * 0.7) : w; }

// The name up to its first blank (at most `max` bytes).
std::string BlankTerminated(const char* s, size_t max) {
  std::string out;
  for (size_t i = 0; s && i < max && s[i] != 0 && s[i] != ' '; ++i) out.push_back(s[i]);
  return out;
}

}  // namespace

ChoiceBoxLayout ChoiceBoxMeasure(const char* message, const char* buttons) {
  ChoiceBoxLayout b;
  b.lines = Split(message, '\r', &b.lineText[0][0], kChoiceLinesMax, kChoiceLineBytes);
  b.labels = Split(buttons, '/', &b.labelText[0][0], kChoiceLabelsMax, kChoiceLabelBytes);
  int longest = 0;
  for (int i = 0; i < b.lines; ++i)
    longest = std::max(longest, static_cast<int>(std::strlen(b.lineText[i])));
  b.textWidth = Narrowed(longest);
  // The label text as the buttons show it: the kept labels and their "/".
  int total = 0;
  for (int i = 0; i < b.labels; ++i) total += static_cast<int>(std::strlen(b.labelText[i]));
  if (b.labels > 1) total += b.labels - 1;
  const int gaps = b.labels > 0 ? 2 * b.labels - 2 : 0;
  b.buttonWidth = Narrowed(total + gaps);
  b.width = std::max(b.textWidth, b.buttonWidth);
  b.textColumn = (b.width - b.textWidth) / 2 + 2;
  b.buttonColumn = (b.width - gaps - total) / 2 + 4;
  b.rows = b.lines + 2;
  b.columns = b.width + 5;
  return b;
}

int16_t ChoiceBoxRun(const char* message, const char* title, const char* buttons,
                     const char* letters, int16_t defaultButton) {
  macros::MacroStateRecord& macro = macros::MacroState();
  const std::string answers = BlankTerminated(letters, kChoiceLettersMax);
  if (macro.mode == 1 && macro.runState >= 1) {
    if (answers.empty()) return 0;
    char token[64] = {};
    if (macros::MacroPlaybackToken(token, sizeof token) <= 0) return 0;
    const size_t at = answers.find(token[0]);
    return at == std::string::npos ? 0 : static_cast<int16_t>(at + 1);
  }
  const int16_t macroMode = macro.mode;
  macro.mode = 0;

  const ChoiceBoxLayout b = ChoiceBoxMeasure(message, buttons);
  display::PanelsReset(display::kPanelsNewDialog);
  int16_t rect[4] = {};
  display::TextGridRect(0, 0, static_cast<int16_t>(b.rows), static_cast<int16_t>(b.columns), rect);
  const char* heading = title ? title : "";
  display::PanelPlace(1, static_cast<int16_t>(rect[0] - 35), static_cast<int16_t>(rect[1] - 15),
                      static_cast<int16_t>(rect[2] + 30), static_cast<int16_t>(rect[3] + 15),
                      heading, static_cast<int16_t>(std::strlen(heading)), 2, 2);
  // Only mode 1 paints a label. The lines take the panel text colour (-2)
  // that the panel items use for colour 15: colour 15 itself is white and
  // vanishes on the light panel face.
  for (int n = 0; n < b.lines; ++n)
    display::PanelLabelDraw(kLabelPaint, static_cast<int16_t>(n + 1),
                            static_cast<int16_t>(b.textColumn), kPanelTextColour, b.lineText[n]);
  int column = b.buttonColumn;
  for (int k = 0; k < b.labels; ++k) {
    display::PanelLayoutSet(static_cast<int16_t>(b.lines + 2), static_cast<int16_t>(column), 0, 1,
                            0, 15);
    const char* one[10] = {b.labelText[k], nullptr, nullptr, nullptr, nullptr,
                           nullptr,        nullptr, nullptr, nullptr, nullptr};
    display::PanelLabelsAdd(1, one);
    column += static_cast<int>(std::strlen(b.labelText[k])) + 2;
  }
  int16_t none = 0;
  display::PanelChoicesDefine(1, display::kPanelButton, -1, 0, nullptr, &none);
  int16_t panel = 0;
  int16_t item = 0;
  const store::ValueHandle command = display::PanelsWait(0, &panel, &item);
  macro.mode = macroMode;
  if (display::ValueCommandCode(3, command) != 0) return kChoiceCommandEnded;
  if (defaultButton != 0 && item == 0) item = defaultButton;
  if (item <= 0) return item;
  if (macro.mode == 1 && macro.runState == 0 && item <= static_cast<int16_t>(answers.size())) {
    const char recorded[2] = {answers[static_cast<size_t>(item - 1)], ' '};
    macros::MacroLineEdit(1, recorded, 2);
  }
  return item;
}

int16_t YesNoAsk(const char* name) {
  static const struct {
    const char* name;
    const char* key;
    const char* letters;
  } questions[] = {
      {"yesno", "qyesno1", "yn"}, {"yesnomod", "qyesno2", "yns"}, {"yesnoend", "qyesno3", "yne"}};
  const std::string wanted = BlankTerminated(name, 10);
  for (const auto& q : questions) {
    if (wanted != q.name) continue;
    char lines[3][kYesNoLineBytes] = {};
    MessageLinesGet(messages::kCategoryQuestions, q.key, lines, kYesNoLineBytes);
    auto line = [&](int i) { return std::string(lines[i], strnlen(lines[i], kYesNoLineBytes)); };
    return ChoiceBoxRun(line(0).c_str(), line(1).c_str(), line(2).c_str(), q.letters, 1);
  }
  return 0;
}

namespace {
// The question of a standard prompt: the first line of kinds 1 and 2, all
// lines joined for the others, within the 60 bytes the prompt keeps.
constexpr int kQuestionMax = 60;
constexpr int kQuestionLineWidth = 40;

std::string StdQuestion(int16_t kind) {
  static constexpr const char* kKeys[] = {"qqmes-1", "qqmes-2", "qqmes-3", "qqmes-4",
                                          "qqmes-5", "qqmes-6", "qqmes-7"};
  const int index = kind <= 4 ? kind - 1 : kind - 11 + 4;
  char lines[4][kQuestionLineWidth] = {};
  const int n =
      MessageLinesGet(messages::kCategoryGeneral, kKeys[index], lines, kQuestionLineWidth);
  std::string text;
  for (int i = 0; i < (kind <= 2 ? std::min(n, 1) : n); ++i)
    text.append(lines[i], strnlen(lines[i], kQuestionLineWidth));
  if (text.size() > kQuestionMax - 1) text.resize(kQuestionMax - 1);
  return text;
}
}  // namespace

int16_t StdPromptAsk(int16_t kind, char* answer, store::ValueHandle* value) {
  const bool text = kind >= 1 && kind <= 4;
  const bool number = kind >= 11 && kind <= 13;
  if (!text && !number) return 0;
  PromptLineShow(kPromptReset);
  const std::string question = StdQuestion(kind);
  if (number) {
    const store::ValueHandle v = InputStepNumber(0, -1, question.c_str());
    if (value != nullptr) *value = v;
    return 0;
  }
  display::ValueCommandCode(1);
  const store::ValueHandle v = InputStepText(0, -1, question.c_str());
  if (display::ValueCommandCode(3, v) != 0) return 99;
  char buffer[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(v, buffer, length) != 0 || length <= 0) return 1;
  if (answer != nullptr) *answer = buffer[0];
  return 0;
}

int16_t IoErrorShow(int16_t kind) {
  std::string text;
  if (kind == 1 || kind == 2) {
    char line[1][kIoErrorTextMax] = {};
    MessageLinesGet(messages::kCategoryGeneral, kind == 1 ? "qer-disk" : "qer-rs23", line,
                    kIoErrorTextMax);
    text.assign(line[0], strnlen(line[0], kIoErrorTextMax));
  } else if (kind == 3) {
    text = "***** ERR IN QIO *****";
  }
  // A box with a blank caption says nothing about where the fault lies.
  const char* caption = kind == 1 ? "Disk" : kind == 2 ? "Serial port" : "Error";
  platform::ui::MessageBoxShow(MainWindowHandle(), text, caption, platform::ui::MB_OK);
  return 0;
}

}  // namespace shell
