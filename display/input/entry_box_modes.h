// The modes of EntryBoxRun, the edit box shown over the prompt line or a
// panel field. Plain shorts rather than an enum: shell::EntryBoxRun takes
// the same modes, and an enum of this namespace would make a call in the
// shell find both functions.
#pragma once

#include <cstdint>

namespace display {

inline constexpr int16_t kEntryBoxHide = 0;          // hides the box
inline constexpr int16_t kEntryBoxTake = 1;          // takes the text and closes the box
inline constexpr int16_t kEntryBoxOpenOnField = 2;   // opens it over the current panel field
inline constexpr int16_t kEntryBoxOpenOnPrompt = 3;  // opens it on the prompt line, when armed
inline constexpr int16_t kEntryBoxArm = 4;           // arms the prompt line's box
inline constexpr int16_t kEntryBoxDisarm = 5;        // disarms it
inline constexpr int16_t kEntryBoxCloseInput = 6;    // closes the input method
inline constexpr int16_t kEntryBoxTakeToCaret = 7;   // takes the text up to the caret
inline constexpr int16_t kEntryBoxFeedEnter = 8;     // feeds text and Enter to the box
inline constexpr int16_t kEntryBoxFeedTyped = 9;     // feeds text as typed characters to the window

}  // namespace display
