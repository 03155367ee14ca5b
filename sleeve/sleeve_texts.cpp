// The texts of the armhole and sleeve tool, from resources/sleeve_texts.inc.
#include "sleeve/sleeve_texts.h"

namespace sleeve {

const char* SleeveTextGet(SleeveText t) {
  static const char* const kTexts[] = {
#define SLEEVE_TEXT(name, text) text,
#include "resources/sleeve_texts.inc"
#undef SLEEVE_TEXT
  };
  return kTexts[static_cast<int>(t)];
}

std::string SleeveTextWith(SleeveText t, const std::string& value) {
  std::string out = SleeveTextGet(t);
  const size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, value);
  return out;
}

}  // namespace sleeve
