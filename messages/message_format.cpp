// The checked formatter of message texts that carry printf conversions. Kept
// apart from the lookups so that the resource compiler in tools/ checks the
// formats with the same code, without the window system.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "messages/message_text.h"

namespace messages {

int MessageFormatCheck(const char* format, const char* kinds) {
  if (!format || !kinds) return 1;
  size_t used = 0;
  const size_t wanted = std::strlen(kinds);
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p && std::strchr("-+ #0", *p)) ++p;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p == '.') {
      ++p;
      while (*p >= '0' && *p <= '9') ++p;
    }
    char kind;
    switch (*p) {
      case 'd':
      case 'i': kind = 'd'; break;
      case 'u': kind = 'u'; break;
      case 'x':
      case 'X':
      case 'o': kind = 'x'; break;
      case 'f':
      case 'e':
      case 'g':
      case 'E':
      case 'G': kind = 'f'; break;
      case 's': kind = 's'; break;
      case 'c': kind = 'c'; break;
      default: return 1;  // '*', length modifiers, %n, %p and a dangling '%'
    }
    if (used >= wanted || kinds[used] != kind) return 1;
    ++used;
  }
  return used == wanted ? 0 : 1;
}

int MessageFormat(char* out, std::size_t size, const char* format, const char* kinds, ...) {
  if (!out || size == 0) return 1;
  out[0] = 0;
  if (!format) return 1;
  if (MessageFormatCheck(format, kinds) != 0) {
    std::snprintf(out, size, "%s", format);
    return 1;
  }
  va_list args;
  va_start(args, kinds);
  std::vsnprintf(out, size, format, args);
  va_end(args);
  return 0;
}

}  // namespace messages
