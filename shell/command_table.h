// The command table and the message file: the two read-only files
// "zive-venq.tbl" and "zive-venq.mes" that hold every command of the program
// and every text it shows. This header owns their record layouts (with the
// byte codecs the compiler, the dump tool and the reader share), the lookups
// by chain, position and menu id, the message-line fetches and the checked
// formatter for message texts that carry printf conversions.
#pragma once

#include <cstddef>
#include <cstdint>

namespace shell {

constexpr int kCommandRecordSize = 92;  // bytes per command-table record
constexpr int kMessageRecordSize = 44;  // bytes per message-file record
constexpr int kMessageTextMax = 42;     // text bytes of one message line
constexpr int kCommandKeyMax = 32;      // key bytes of a command record
constexpr int kCommandLinesMax = 10;    // prompt lines of one command
constexpr int kCommandChainCount = 16;  // linked chains of the table
constexpr int kMessageJoinSize = 160;   // shared buffer of MessageTextGet
constexpr int kCommandLinesOutSize = kCommandLinesMax * kMessageRecordSize;  // 440
constexpr int16_t kSubmenuPage = 254;    // page of a submenu header of the menu bar
constexpr int16_t kFirstChainLevel = 5;  // records of chains 5 and up sit at level 5

// Chains of the table (MessageCategory for 8 to 16).
constexpr int16_t kChainMenuBar = 1;
constexpr int16_t kChainPopup = 4;  // level-4 entries of the popups and the toolbar
constexpr int16_t kChainPointCommands = 5;
constexpr int16_t kChainKeys = 6;  // taken by position (function keys)
constexpr int16_t kChainTypedNames = 7;
constexpr int16_t kCategoryGeneral = 8;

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

// Opens, searches and closes the table (mode 0 open, negative close, 1-9999
// search a chain or from a start record, 10000-30300 read a menu id's record).
// keyText: the search key (modes 1-9999 but 6); receives the record's key
// (zero-terminated, so 33 bytes of room) in mode 6 and menu-id mode.
// recordOut: 92 bytes; linesOut: 440 bytes (raw message records).
// foundRecord: the status in mode 0 (1 while opening, 0 when open), else the
// number of the record found or 0. Returns 0, or 1 in mode 0 when the message
// file is missing.
int16_t CommandTableAccess(int16_t mode, int16_t startRecord, char* keyText, int16_t* keyLength,
                           int16_t ordinal, uint8_t* recordOut, uint8_t* linesOut,
                           int16_t* foundRecord, int16_t* levelOut);

// Head of chain 1..16 as read at opening (0 when closed or out of range).
int16_t CommandTableHead(int16_t chain);
// Number of 92-byte records of the open table (record 0 included); 0 when closed.
int32_t CommandTableRecordCount();
// Reads record n into the shared record buffer and decodes it; 0, or 1 when
// it cannot be read. The menu, popup and toolbar builders walk the table this way.
int16_t CommandRecordRead(int16_t recordNumber, CommandTableRecord& record);
// The shared 92-byte buffer holding the last record read by any lookup.
const uint8_t* CommandRecordBuffer();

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

// out (33 bytes) = key cut to 32 bytes, trailing blanks removed, cut before
// the first "(".
void CommandKeyTrim(const char* key, char* out);
// 0 when the trimmed forms are equal; 1 when their lengths differ; else non-zero.
int CommandKeyCompare(const char* a, const char* b);

// Texts fetched at opening into the fixed slots that other parts read.
constexpr int kStartupSlots = 16;
struct StartupTexts {
  char cmdig[kStartupSlots][12];    // names of the point commands of the input modes
  char dslay[kStartupSlots][40];    // labels of the status and prompt areas
  char sscom[kStartupSlots][40];    // texts of the point-list editor
  char qe6ver[kStartupSlots][40];   // version text of the information page
  char vdslay1[kStartupSlots][40];  // line 1 is the status-line text
  char qtype1[kStartupSlots][40];   // prompt prefixes of grading-correction modes 1, 2
  char statusText[41];              // line 1 of vdslay1, terminated
};
const StartupTexts& CommandStartupTexts();

// Formats a message text used as a printf format, checked against the
// conversions the caller passes: `kinds` holds one letter per argument in
// order ('d' int, 'u' unsigned, 'x' unsigned shown in hex, 'f' double,
// 's' text, 'c' char). A format whose conversions do not match (or that
// would overrun) is copied as plain text instead and 1 is returned; 0 when
// formatted. out always ends with a zero byte when size > 0.
int MessageFormat(char* out, std::size_t size, const char* format, const char* kinds, ...);
// Checks a format against kinds without formatting: 0 when they match.
int MessageFormatCheck(const char* format, const char* kinds);

// Forgets the open files and every cached state (tests).
void CommandTableReset();

}  // namespace shell
