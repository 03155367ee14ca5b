// Menu-bar and toolbar choices made while a panel screen waits or a drag runs its own loop.
#include "display/input/menu_choices.h"

#include <utility>

#include "messages/message_text.h"
#include "store/screen_services.h"

namespace display {

namespace {

constexpr int16_t kMenuEventFirst = 10001;
constexpr int16_t kMenuEventLast = 19999;

MenuKeyPositionFind gFind;
std::function<bool(int16_t)> gTaken;

}  // namespace

void MenuKeyPositionFindSet(MenuKeyPositionFind find) { gFind = std::move(find); }

bool MenuChoiceEvent(int16_t event) { return event >= kMenuEventFirst && event <= kMenuEventLast; }

MenuChoicesTaken::MenuChoicesTaken(std::function<bool(int16_t position)> taken)
    : before_(std::move(gTaken)) {
  gTaken = std::move(taken);
}

MenuChoicesTaken::~MenuChoicesTaken() { gTaken = std::move(before_); }

bool MenuChoicesTakenNow() { return static_cast<bool>(gTaken); }

int16_t MenuChoiceToValue(int16_t event, int16_t tag, store::ValueHandle& out) {
  if (!MenuChoiceEvent(event) || !gTaken || !gFind) return 0;
  const int16_t position = gFind(event, gTaken);
  if (position <= 0 || !gTaken(position)) return 0;
  // The same value the key at that position gives (InputEventToValue),
  // so that the screen runs the command as it runs the key.
  constexpr int16_t kKeyPositionLast = 28;
  if (position > kKeyPositionLast) return 0;
  store::ValueHandle value;
  value.kind = store::kValueCommandCode;
  value.tag = tag;
  value.first = static_cast<uint16_t>(static_cast<int16_t>(-(position + 100)));
  out = value;
  return 1;
}

void MenuChoiceRefuse(MenuRefusal where) {
  const char* key = where == MenuRefusal::kDrag ? "gadrgmnu" : "gapnlmnu";
  store::NoticeTell(messages::MessageTextGet(messages::kCategoryGeneral, key));
}

}  // namespace display
