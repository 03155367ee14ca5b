// The byte codecs of the command-table and message-file records, the
// trimming and comparison of command keys and the checked formatter of
// message texts. Kept apart from the reader so that the
// resource compiler and the dump tool in tools/ build from the same code
// without the program's file layer.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "shell/command_table.h"
#include "store/le_codec.h"

namespace shell {

namespace {

// Every 16-bit field of the records below passes through this pair, so a record's bytes are
// little-endian whatever the host's own order.
int16_t Get16(const uint8_t* p) { return store::LeShortGet(p); }
void Put16(uint8_t* p, int16_t v) { store::LeShortPut(p, v); }

}  // namespace

// ---- codecs ------------------------------------------------------------------

void CommandHeadDecode(const uint8_t* bytes, CommandTableHeadRecord& head) {
  head.reserved = Get16(bytes);
  for (int i = 0; i < kCommandChainCount; ++i) head.heads[i] = Get16(bytes + 2 + 2 * i);
}

void CommandHeadEncode(const CommandTableHeadRecord& head, uint8_t* bytes) {
  // Cleared first because the head's fields need not fill the record; the bytes behind the last
  // chain head are then written as zeros.
  std::memset(bytes, 0, kCommandRecordSize);
  Put16(bytes, head.reserved);
  for (int i = 0; i < kCommandChainCount; ++i) Put16(bytes + 2 + 2 * i, head.heads[i]);
}

// Mirrors CommandRecordEncode offset for offset, so a change to one needs the same change in the
// other. The two ten-entry arrays take 20 bytes each, at 48 and 68, and the last field ends at
// byte 92.
void CommandRecordDecode(const uint8_t* bytes, CommandTableRecord& record) {
  record.next = Get16(bytes + 0);
  record.level = Get16(bytes + 2);
  record.keyLength = Get16(bytes + 4);
  // The key is copied at its full fixed width whatever keyLength says, and no terminator is added.
  std::memcpy(record.key, bytes + 6, kCommandKeyMax);
  record.page = Get16(bytes + 38);
  record.group = Get16(bytes + 40);
  record.item = Get16(bytes + 42);
  record.resultMode = Get16(bytes + 44);
  record.repeatStep = Get16(bytes + 46);
  for (int i = 0; i < 10; ++i) {
    record.stepCodes[i] = Get16(bytes + 48 + 2 * i);
    record.lineValueCounts[i] = Get16(bytes + 68 + 2 * i);
  }
  record.firstMessage = Get16(bytes + 88);
  record.messageCount = Get16(bytes + 90);
}

void CommandRecordEncode(const CommandTableRecord& record, uint8_t* bytes) {
  Put16(bytes + 0, record.next);
  Put16(bytes + 2, record.level);
  Put16(bytes + 4, record.keyLength);
  std::memcpy(bytes + 6, record.key, kCommandKeyMax);
  Put16(bytes + 38, record.page);
  Put16(bytes + 40, record.group);
  Put16(bytes + 42, record.item);
  Put16(bytes + 44, record.resultMode);
  Put16(bytes + 46, record.repeatStep);
  for (int i = 0; i < 10; ++i) {
    Put16(bytes + 48 + 2 * i, record.stepCodes[i]);
    Put16(bytes + 68 + 2 * i, record.lineValueCounts[i]);
  }
  Put16(bytes + 88, record.firstMessage);
  Put16(bytes + 90, record.messageCount);
}

void MessageRecordDecode(const uint8_t* bytes, MessageRecord& record) {
  record.length = Get16(bytes);
  std::memcpy(record.text, bytes + 2, kMessageTextMax);
}

void MessageRecordEncode(const MessageRecord& record, uint8_t* bytes) {
  Put16(bytes, record.length);
  std::memcpy(bytes + 2, record.text, kMessageTextMax);
}

// ---- command keys -----------------------------------------------------------

void CommandKeyTrim(const char* key, char* out) {
  int n = 0;
  while (key && n < kCommandKeyMax && key[n] != 0) ++n;
  while (n > 0 && key[n - 1] == ' ') --n;
  for (int i = 0; i < n; ++i)
    if (key[i] == '(') {
      n = i;
      break;
    }
  if (n > 0) std::memcpy(out, key, n);
  out[n] = 0;
}

// Zero means equal after trimming, 1 different lengths, 2 equal lengths with different bytes. The
// nonzero results give no order, so they cannot serve for sorting. Case counts.
int CommandKeyCompare(const char* a, const char* b) {
  char ta[kCommandKeyMax + 1];
  char tb[kCommandKeyMax + 1];
  CommandKeyTrim(a, ta);
  CommandKeyTrim(b, tb);
  size_t la = std::strlen(ta);
  if (la != std::strlen(tb)) return 1;
  return std::memcmp(ta, tb, la) == 0 ? 0 : 2;
}

// ---- the checked formatter -----------------------------------------------------

int MessageFormatCheck(const char* format, const char* kinds) {
  if (!format || !kinds) return 1;
  size_t used = 0;
  size_t wanted = std::strlen(kinds);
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
    // Conversions that take the same argument type share one letter, so kinds need not tell %d
    // from %i or %x from %o.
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
    // The count is tested first so that kinds is not read beyond its end when format has more
    // conversions than letters.
    if (used >= wanted || kinds[used] != kind) return 1;
    ++used;
  }
  return used == wanted ? 0 : 1;
}

int MessageFormat(char* out, std::size_t size, const char* format, const char* kinds, ...) {
  if (!out || size == 0) return 1;
  // Set before any other exit, so a caller that ignores the result still finds a terminated
  // string.
  out[0] = 0;
  if (!format) return 1;
  if (MessageFormatCheck(format, kinds) != 0) {
    // The arguments cannot be trusted to fit this format, so they are left unread and the text is
    // shown as it stands, percent signs included.
    std::snprintf(out, size, "%s", format);
    return 1;
  }
  va_list args;
  va_start(args, kinds);
  // Text longer than size - 1 characters is cut, and the result is still 0.
  std::vsnprintf(out, size, format, args);
  va_end(args);
  return 0;
}

}  // namespace shell
