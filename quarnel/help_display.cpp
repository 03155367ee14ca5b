// The help display of the outside library Quarnel.
#include "quarnel/help_display.h"

#include <string>

#include "platform/profile.h"
#include "platform/ui/dialogs.h"

namespace quarnel {

namespace {

// Each two-character mark shrinks to one line feed, and the search resumes just after it, so text
// already replaced is not scanned again.
std::string Breaks(std::string text) {
  for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
    text.replace(at, 2, "\n");
  return text;
}

}  // namespace

int16_t QuarnelHelpDisplay(platform::ui::Hwnd window, const HelpRecord* record,
                           const char* helpPath, const platform::ui::Rect&) {
  if (record == nullptr || helpPath == nullptr) return 1;
  const std::string path = helpPath;
  const std::string titleKey = std::to_string(record->titleKey);
  const std::string textKey = std::to_string(record->textKey);
  // The numeric keys are looked up as decimal text: command 12 with title key 120 reads the entry
  // "120". Line breaks are expanded in the text but not in the title.
  std::string title = platform::ProfileStringGet("HELP", titleKey.c_str(), "", path);
  std::string text = Breaks(platform::ProfileStringGet("HELP", textKey.c_str(), "", path));
  // A missing entry comes back as the empty default, so it gets the same fallback as an entry left
  // blank.
  if (title.empty()) title = "HELP";
  if (text.empty()) text = "There is no help for this button.";
  platform::ui::MessageBoxShow(window, text, title,
                               platform::ui::MB_OK | platform::ui::MB_ICONINFORMATION);
  return 0;
}

}  // namespace quarnel
