// The message boxes of plotting.
#include "plot/plot_message.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/screen_services.h"

namespace plot {

namespace {

// Looks up the two lines of a message key, puts a number into the first when one is given, and
// shows them as text and caption over the screen window. The three public functions differ only in
// the number and the icon they pass to Show.
constexpr int kLineWidth = 80;

void Show(const char* key, const int* n, unsigned icon = platform::ui::MB_ICONEXCLAMATION) {
  char raw[2 * kLineWidth] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, raw, kLineWidth, 2);
  // A full slot has no terminator.
  const std::string first(raw, strnlen(raw, kLineWidth));
  const std::string caption(raw + kLineWidth, strnlen(raw + kLineWidth, kLineWidth));
  char text[2 * kLineWidth];
  // Without a number the line goes through "%s", so a percent sign in it is shown as it stands.
  if (n != nullptr)
    messages::MessageFormat(text, sizeof text, first.c_str(), "d", *n);
  else
    std::snprintf(text, sizeof text, "%s", first.c_str());
  platform::ui::MessageBoxShow(store::ScreenWindow(), text, caption, platform::ui::MB_OK | icon);
}

}  // namespace

void PlotMessageShow(const char* key) { Show(key, nullptr); }
void PlotMessageShow(const char* key, int n) { Show(key, &n); }
void PlotNoticeShow(const char* key) { Show(key, nullptr, 0); }

}  // namespace plot
