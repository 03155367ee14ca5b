// Message boxes of the editing operations; see the header.
#include "editing/edit_messages.h"

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"

namespace editing {

namespace {
// Fetches the lines of a message key into a fixed table of four 80-byte lines and cuts one out as
// a string, which the message box uses once for its text and once for its caption. A missing line
// gives an empty string, and the box is still shown.
constexpr int kLineWidth = 80;
constexpr int kLines = 4;
}  // namespace

std::string EditMessageLine(int16_t category, const char* key, int line) {
  char lines[kLines][kLineWidth] = {};
  const int got = messages::MessageLinesGet(category, key, lines, kLineWidth);
  if (line < 0 || line >= got || line >= kLines) return std::string();
  const char* text = lines[line];
  // The width bounds the scan, so a line filled to all 80 bytes without a terminator is not read
  // past its end.
  size_t n = 0;
  while (n < static_cast<size_t>(kLineWidth) && text[n] != '\0') ++n;
  std::string s(text, n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int EditMessageBox(int16_t category, const char* key, int textLine, int captionLine) {
  namespace ui = platform::ui;
  return ui::MessageBoxShow(ui::ActiveWindowGet(), EditMessageLine(category, key, textLine),
                            EditMessageLine(category, key, captionLine),
                            ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

}  // namespace editing
