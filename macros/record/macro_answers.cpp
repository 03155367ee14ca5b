// The played tokens and recorded lines that the panels read.
#include "macros/record/macro_answers.h"

#include <algorithm>
#include <cstring>

#include "macros/record/macro_data.h"
#include "macros/record/macro_file.h"
#include "macros/record/macro_play.h"
#include "store/environment/macro_state.h"

namespace macros {

// Hands panels the macro's tokens and recorded lines, and sets up a single text to be played.
// Reading a token tries again when the line reader returns 1, and at length 0 asks MacroLineEnded
// whether to go on; it gives up after 6000 tries or once playing has stopped. Tokens longer than
// size - 1 are cut to fit.
int16_t MacroPlaybackToken(char* out, int16_t size) {
  if (out == nullptr || size < 1) return -1;
  out[0] = 0;
  for (int guard = 0; guard < 2 * kMacroLinesMax; ++guard) {
    if (!store::MacroPlayingNow()) return -1;
    char token[kTokenMax];
    int16_t length = 0;
    if (MacroLineCurrentGet(token, &length) == 1) continue;
    if (length == 0) {
      if (!MacroLineEnded()) return -1;
      continue;
    }
    const int16_t n = static_cast<int16_t>(std::min<int>(length, size - 1));
    std::memcpy(out, token, static_cast<size_t>(n));
    out[n] = 0;
    return n;
  }
  return -1;
}

std::vector<std::string> MacroLinesRecorded() {
  std::vector<std::string> lines;
  if (store::MacroState().mode != store::kMacroOn) return lines;
  for (int i = 0; i < MacroLevelLineCount(); ++i) lines.push_back(MacroLevelLine(i));
  return lines;
}

void MacroPlaybackSet(const std::string& text) {
  MacroTextReset();
  // MacroBuffersInit returns at once while the mode is on, so the mode goes off first. It also
  // sets the run state to recording, so playing can be set only after it.
  store::MacroState().mode = store::kMacroOff;
  MacroBuffersInit();
  MacroData& m = Macro();
  m.lines[0] = text.substr(0, kMacroLineChars);
  m.lineCount = 1;
  store::MacroState().runState = store::kMacroPlaying;
  store::MacroState().stopLine = 0;
  store::MacroState().paneShown = 0;
}

void MacroTextReset() {
  MacroDataReset();
  MacroTempFileClose();
  store::MacroStateRecord& s = store::MacroState();
  s.currentLine = s.stopLine = s.firstVisible = s.caretRow = s.caretColumn = s.scroll = 0;
  s.lineCursor = 0;
  s.freshLine = 0;
  s.depth = 0;
}

}  // namespace macros
