// Stand-in mail reception; see the header.
#include "quarnel/mail_receive_standin.h"

#include <cstring>
#include <string>

#include "platform/ui/dialogs.h"

namespace quarnel {

// Takes at most the first 80 bytes of title as the box's caption, and an empty caption when title
// is null; the last argument plays no part.
int16_t DllMailReceiveStartUp(platform::ui::Hwnd owner, const char* title, int16_t) {
  const std::string caption = title ? std::string(title, strnlen(title, 80)) : std::string();
  platform::ui::MessageBoxShow(owner, "Mail reception is not available.", caption,
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  return 1;
}

}  // namespace quarnel
