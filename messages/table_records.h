// The record layouts of the two compiled files that hold every command and
// every text of the program, "zive-venq.tbl" (the command table) and
// "zive-venq.mes" (the message file), with the byte codecs that the resource
// compiler, the dump tool, the shell's command table and the message lookups
// share.
#pragma once

#include <cstdint>

namespace messages {

constexpr int kCommandRecordSize = 92;  // bytes per command-table record
constexpr int kMessageRecordSize = 44;  // bytes per message-file record
constexpr int kMessageTextMax = 42;     // text bytes of one message line
constexpr int kCommandKeyMax = 32;      // key bytes of a command record
constexpr int kCommandChainCount = 16;  // linked chains of the table

// Record 0 of the table.
//
// | Offset | Size | Field |
// |---|---|---|
// | 0 | 2 | reserved short |
// | 2 | 32 | 16 chain heads, signed shorts (0 = empty chain) |
// | 34 | 58 | not read |
struct CommandTableHeadRecord {
  int16_t reserved = 0;
  int16_t heads[kCommandChainCount] = {};
};

// Records 1 and up; every integer is a little-endian signed short.
//
// | Offset | Size | Field |
// |---|---|---|
// | 0 | 2 | next record of the same chain or menu level; 0 or less ends it |
// | 2 | 2 | level: 1-3 menus, 4 popup entries, 5 and more the rest |
// | 4 | 2 | key length |
// | 6 | 32 | key, blank-padded (a command may end in a bracketed shortcut) |
// | 38 | 6 | page, group, item (page 254 = submenu header) |
// | 44 | 2 | result mode |
// | 46 | 2 | repeat step |
// | 48 | 20 | ten input step codes |
// | 68 | 20 | ten per-line value counts |
// | 88 | 2 | first message record (0 = no lines) |
// | 90 | 2 | message count |
struct CommandTableRecord {
  int16_t next = 0;
  int16_t level = 0;
  int16_t keyLength = 0;
  char key[kCommandKeyMax] = {};
  int16_t page = 0;
  int16_t group = 0;
  int16_t item = 0;
  int16_t resultMode = 0;
  int16_t repeatStep = 0;
  int16_t stepCodes[10] = {};
  int16_t lineValueCounts[10] = {};
  int16_t firstMessage = 0;
  int16_t messageCount = 0;
};

// One line of the message file.
//
// | Offset | Size | Field |
// |---|---|---|
// | 0 | 2 | length of the text, 0 to 42 |
// | 2 | 42 | text, Shift-JIS; "|" breaks the line |
struct MessageRecord {
  int16_t length = 0;
  char text[kMessageTextMax] = {};
};

void CommandHeadDecode(const uint8_t* bytes, CommandTableHeadRecord& head);
void CommandHeadEncode(const CommandTableHeadRecord& head, uint8_t* bytes);  // writes 92 bytes
void CommandRecordDecode(const uint8_t* bytes, CommandTableRecord& record);
void CommandRecordEncode(const CommandTableRecord& record, uint8_t* bytes);  // writes 92 bytes
void MessageRecordDecode(const uint8_t* bytes, MessageRecord& record);
void MessageRecordEncode(const MessageRecord& record, uint8_t* bytes);  // writes 44 bytes

}  // namespace messages
