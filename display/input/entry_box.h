// The entry box as the panels use it: the hidden edit child that the prompt
// line shows over a panel field. The box itself is the shell's (its prompt
// line, input method and command reader); the shell registers its three
// calls here at start-up. Without them the box never opens: a run answers 1
// (not open), the mode is 0 (hidden) and the text is empty.
#pragma once

#include <cstdint>
#include <functional>

namespace display {

constexpr int kEntryBoxTextMax = 256;  // bytes of the entry-box text

struct EntryBoxHandlers {
  std::function<int16_t(int16_t mode, char* text, int16_t* length)> run;
  std::function<int16_t()> mode;
  std::function<const char*(int16_t* length)> text;
};
void EntryBoxHandlersSet(EntryBoxHandlers handlers);

// The box's modes as shell::EntryBoxRun takes them: 0 hide, 1 take and close,
// 2 open over the current panel field, 6 close the input method, 7 take the
// text up to the caret.
int16_t EntryBoxRun(int16_t mode, char* text = nullptr, int16_t* length = nullptr);
// 0 hidden, 1 over a panel field, 2 on the prompt line.
int16_t EntryBoxMode();
// The text as last taken (terminated).
const char* EntryBoxText(int16_t* length = nullptr);

}  // namespace display
