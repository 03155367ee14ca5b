// Message boxes of the work files and the element store.
// The texts come from the message lookups (messages/message_text.h), the box
// from platform/ui/dialogs.h.
#include "store/store_messages.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"

namespace store {

namespace {

constexpr int kLineWidth = 40;

// Line i of the key as a terminated text (lines are 40 bytes, not terminated
// when full).
std::string MessageLine(int16_t category, const char* key, int line) {
  char lines[4][kLineWidth] = {};
  int got = messages::MessageLinesGet(category, key, lines, kLineWidth);
  if (line >= got) return std::string();
  const char* text = lines[line];
  size_t n = 0;
  while (n < static_cast<size_t>(kLineWidth) && text[n] != '\0') ++n;
  std::string s(text, n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int Box(const std::string& text, const std::string& caption, unsigned flags) {
  return platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, caption, flags);
}

struct ShownAs {
  std::string actual;
  std::string shown;
};
ShownAs shownAs;

}  // namespace

void StoreFileShownAs(const std::string& actual, const std::string& shown) {
  shownAs = actual.empty() ? ShownAs{} : ShownAs{actual, shown};
}

void StoreFileOpenFailureShow(const char* path) {
  std::string named = path ? path : "";
  if (!shownAs.actual.empty() && named == shownAs.actual) named = shownAs.shown;
  const std::string native = platform::NativePath(named);
  std::string text = messages::MessageTextGet(messages::kCategoryGeneral, "vopcls1");
  std::string body = text + "\n\nFile[" + (native.empty() ? named : native) + "]";
  Box(body, "FILE OPEN", platform::ui::MB_OK | platform::ui::MB_ICONSTOP);
}

void StoreLimitMessageShow(int limit) {
  std::string format = MessageLine(15, "vgen1", 0);
  std::string caption = MessageLine(15, "vgen1", 1);
  // The message line carries one number for the limit; anything else in it
  // is shown as it stands rather than handed to printf.
  std::string text;
  size_t at = format.find("%d");
  if (at == std::string::npos) {
    text = format;
  } else {
    text = format.substr(0, at) + std::to_string(limit) + format.substr(at + 2);
  }
  Box(text, caption, platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

bool StoreDamagedOffsetAsk() {
  std::string text = MessageLine(8, "vget1", 0);
  std::string caption = MessageLine(8, "vget1", 2);
  int answer = Box(text, caption, platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION);
  return answer == platform::ui::IDOK;
}

}  // namespace store
