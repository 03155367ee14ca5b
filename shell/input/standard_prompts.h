// The small dialogs many commands share: the choice box drawn inside the
// main window, the yes/no questions built on it and the box of a failed
// file or port operation.
#pragma once

#include <cstdint>

#include "store/values/value_heap.h"

namespace shell {

inline constexpr int kChoiceLinesMax = 5;
inline constexpr int kChoiceLineBytes = 80;
inline constexpr int kChoiceLabelsMax = 5;
inline constexpr int kChoiceLabelBytes = 40;
inline constexpr int kChoiceLettersMax = 10;
inline constexpr int16_t kChoiceCommandEnded = 99;

// Where the parts of a choice box go, in text cells.
struct ChoiceBoxLayout {
  int lines = 0;
  int labels = 0;
  int textWidth = 0;     // L: the longest line, narrowed above 5
  int buttonWidth = 0;   // B: the label texts and their gaps, narrowed above 5
  int width = 0;         // W = max(L, B)
  int textColumn = 0;    // where the lines start
  int buttonColumn = 0;  // where the first button starts
  int rows = 0;          // lines + 2
  int columns = 0;       // W + 5
  char lineText[kChoiceLinesMax][kChoiceLineBytes + 1] = {};
  char labelText[kChoiceLabelsMax][kChoiceLabelBytes + 1] = {};
};
// Lines split at carriage returns, labels at "/"; longer or further ones are
// cut to the box's five slots.
ChoiceBoxLayout ChoiceBoxMeasure(const char* message, const char* buttons);

// The chosen button (1-based); 0 or a negative panel answer when none was
// chosen (the default when one is given); 99 when a command ended the box.
// During macro playback the answer letter's position among letters.
int16_t ChoiceBoxRun(const char* message, const char* title, const char* buttons,
                     const char* letters, int16_t defaultButton);
// "yesno", "yesnomod" or "yesnoend" (blank-terminated); 0 for any other name.
int16_t YesNoAsk(const char* name);
// The standard questions on the prompt line. Kinds 1-4 put the answer's
// first character in *answer and return 0, 1 for an empty answer, 99 when a
// command code ended the question; kinds 11-13 put the number (empty when
// abandoned) in *value and return 0; other kinds return 0.
int16_t StdPromptAsk(int16_t kind, char* answer, store::ValueHandle* value);
// Kind 1 disk, 2 serial port, 3 the queue failure, other an empty text.
int16_t IoErrorShow(int16_t kind);

}  // namespace shell
