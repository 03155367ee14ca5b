// The message boxes of the pattern variables.
#include "macros/variables/var_messages.h"

#include <cstring>
#include <string>

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"

namespace macros {

namespace {

constexpr int kLineWidth = 60;

struct Lines {
  // Zeroed, so that a line the lookup does not fill reads as an empty string.
  char text[3][kLineWidth] = {};
  std::string Line(int i) const {
    // The length is capped because a line that fills all 60 characters has no terminating zero.
    std::string s(text[i], strnlen(text[i], kLineWidth));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
};

Lines LinesGet(const char* key) {
  Lines l;
  messages::MessageLinesGet(messages::kCategoryViews, key, l.text, kLineWidth);
  return l;
}

bool TitleOnThirdLine(const char* key) {
  // For these two keys VarMessageShow takes index 2 as the title, and for others index 1.
  return std::strcmp(key, "mvaproc1") == 0 || std::strcmp(key, "mvaspcdata1") == 0;
}

}  // namespace

void VarMessageShow(const char* key, const char* name) {
  const Lines l = LinesGet(key);
  std::string text = l.Line(0);
  if (name != nullptr) {
    char formatted[2 * kLineWidth];
    // If formatting fails, text keeps the unformatted line, so the box still appears.
    if (messages::MessageFormat(formatted, sizeof formatted, text.c_str(), "s", name) == 0)
      text = formatted;
  }
  const std::string title = l.Line(TitleOnThirdLine(key) ? 2 : 1);
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), platform::ui::MB_OK);
}

int VarClearAsk() {
  const Lines l = LinesGet("mvaproc2");
  const int answer =
      store::Input().MessageBoxShow(l.Line(0).c_str(), l.Line(1).c_str(),
                                    platform::ui::MB_YESNOCANCEL | platform::ui::MB_ICONQUESTION);
  if (answer == platform::ui::IDYES) return 1;
  if (answer == platform::ui::IDNO) return 2;
  // Any answer other than Yes or No ends here, which makes clearing nothing the default.
  return 3;
}

}  // namespace macros
