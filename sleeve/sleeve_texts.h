// The texts of the armhole and sleeve tool, from resources/sleeve_texts.inc.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace sleeve {

enum class SleeveText {
#define SLEEVE_TEXT(name, text) name,
#include "resources/sleeve_texts.inc"
#undef SLEEVE_TEXT
};

const char* SleeveTextGet(SleeveText t);

// A text that takes one string (its %s replaced by value).
std::string SleeveTextWith(SleeveText t, const std::string& value);

// Copies at most max bytes of the text src into dst (which the caller has
// zeroed, so a shorter text ends there).
inline void TextCopy(char* dst, const char* src, size_t max) {
  std::memcpy(dst, src, strnlen(src, max));
}

}  // namespace sleeve
