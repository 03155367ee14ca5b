// Running compiled menu screens from the menu-screen editor: a registered
// chain of screens whose branch buttons lead to each other (item 10), a
// drawing tried once (item 14) or repeatedly (item 15). The screens are
// loaded from the folder the compiler writes them to.
#pragma once

#include <cstdint>

namespace macros {

inline constexpr int kScreenTexts = 50;     // text fields 1 to 50
inline constexpr int kScreenNumbers = 300;  // number fields, preset 1.0 to 300.0
inline constexpr int kScreenFlags = 47;     // flag groups 1 to 47

// The values a screen is shown with and hands back.
struct ScreenValues {
  char texts[kScreenTexts * 80] = {};
  float numbers[kScreenNumbers] = {};
  int16_t flags[kScreenFlags] = {};
};

// Texts 1 to 20 "T1" to "T20", the rest blank; numbers 1.0 to 300.0; flags
// cleared.
void ScreenValuesPreset(ScreenValues& v);

// Runs the compiled screen `name` once: the dialog's answer (0 cancelled,
// -3 when the screen cannot be opened).
int16_t ScreenRunOnce(const char* name, ScreenValues& v);

// Item 10: runs the screens of a two-character class from screen 0,
// following branch buttons; 0 when the chain ended, 1 when a screen could
// not be shown or the class is not two characters.
int16_t ScreenChainRun(const char* classification);

// Item 14: compiles the drawing into `name`, saves the pattern under the
// same name and runs the screen once. 0, or 1 when it failed.
int16_t ScreenTryOnce(const char* name);
// Item 15: runs `name` and shows its answer and first ten flags in a Yes/No
// box until No. 0, or 1 when the screen cannot be shown.
int16_t ScreenTryRepeat(const char* name);

}  // namespace macros
