// The texts the program shows: every message is fetched by category and key
// from the message file, through the key chains of the command table (the two
// compiled files of table_records.h). The shell's command table opens the
// lookups here when it opens its own table at start-up, so every module below
// the shell reads its texts from this module and never from the shell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "messages/table_records.h"

namespace messages {

constexpr int kMessageJoinSize = 160;  // shared buffer of MessageTextGet

// Categories of message keys: the command-table chains 8 to 16.
enum MessageCategory : int16_t {
  kCategoryGeneral = 8,     // general texts, files, paths and the environment
  kCategoryNotches = 9,     // notches
  kCategoryQuestions = 10,  // yes/no questions
  kCategorySizeCheck = 11,  // the size check
  kCategorySizePanel = 12,  // the size panel, layers and element chains
  kCategoryViews = 13,      // views and texts
  kCategoryExchange = 14,   // information texts (the exchange texts stand in 8)
  kCategoryFiles = 15,      // the file utility, the store and its journal
};

// Opens the table (for its key chains) and the message file, both read-only,
// in the program's path form. 0; 1 when the table cannot be opened; 2 when
// the message file cannot be opened (the lookups then find no key). Closes
// what was open before.
int16_t MessageFilesOpen(const char* tablePath, const char* messagePath);
void MessageFilesClose();
// Record n (1-based) of the message file into 44 bytes; zeros out of the file.
void MessageRecordRead(int32_t n, uint8_t* raw);

// Line i of the key goes to out + i * width (zero-filled slot, then at most
// width bytes of text after the break rule; a full slot has no terminator).
// At most `slots` lines are copied. Returns the number of lines copied; an
// unknown key shows the key-error box and leaves out[0] = 0.
int MessageLinesGet(int16_t category, const char* key, char* out, int width, int slots);
template <std::size_t N>
int MessageLinesGet(int16_t category, const char* key, char (&out)[N], int width) {
  return MessageLinesGet(category, key, out, width, width > 0 ? static_cast<int>(N) / width : 0);
}
template <std::size_t R, std::size_t C>
int MessageLinesGet(int16_t category, const char* key, char (&out)[R][C], int width) {
  return MessageLinesGet(category, key, &out[0][0], width,
                         width > 0 ? static_cast<int>(R * C) / width : 0);
}

// All lines of the key joined into a shared 160-byte buffer (at most 159
// bytes of text, always terminated); "error" for an unknown key.
const char* MessageTextGet(int16_t category, const char* key);

// Formats a message text used as a printf format, checked against the
// conversions the caller passes: `kinds` holds one letter per argument in
// order ('d' int, 'u' unsigned, 'x' unsigned shown in hex, 'f' double,
// 's' text, 'c' char). A format whose conversions do not match (or that
// would overrun) is copied as plain text instead and 1 is returned; 0 when
// formatted. out always ends with a zero byte when size > 0.
int MessageFormat(char* out, std::size_t size, const char* format, const char* kinds, ...);

// A message line used as a format, with the arguments the kinds name (the
// result cut at 255 bytes).
template <typename... Args>
std::string MessageFormatted(const std::string& format, const char* kinds, Args... args) {
  char out[256] = {};
  MessageFormat(out, sizeof out, format.c_str(), kinds, args...);
  return out;
}

// Line n (1-based) of a message read as lines of `width` bytes, at most 24
// lines; empty past its end.
std::string MessageLine(int16_t category, const char* key, int n, int width);
// Checks a format against kinds without formatting: 0 when they match.
int MessageFormatCheck(const char* format, const char* kinds);

// Closes the files and forgets the shared buffer (tests).
void MessageTextReset();

}  // namespace messages
