// The command table: the read-only file "zive-venq.tbl" that holds every
// command of the program, with the lookups by chain, position and menu id.
// Opening it also opens the message lookups of messages/message_text.h,
// which read their keys from the same table and their lines from
// "zive-venq.mes".
#pragma once

#include <cstddef>
#include <cstdint>

#include "messages/message_text.h"
#include "messages/table_records.h"

namespace shell {

// The record layouts and the message lookups live in messages/ (below the
// store, so that every module reads its texts there); the shell's names stay
// for the code that calls them so.
using messages::CommandHeadDecode;
using messages::CommandHeadEncode;
using messages::CommandRecordDecode;
using messages::CommandRecordEncode;
using messages::CommandTableHeadRecord;
using messages::CommandTableRecord;
using messages::kCategoryGeneral;
using messages::kCommandChainCount;
using messages::kCommandKeyMax;
using messages::kCommandRecordSize;
using messages::kMessageJoinSize;
using messages::kMessageRecordSize;
using messages::kMessageTextMax;
using messages::MessageCategory;
using messages::MessageFormat;
using messages::MessageFormatCheck;
using messages::MessageLinesGet;
using messages::MessageRecord;
using messages::MessageRecordDecode;
using messages::MessageRecordEncode;
using messages::MessageTextGet;

constexpr int kCommandLinesMax = 10;  // prompt lines of one command
constexpr int kCommandLinesOutSize = kCommandLinesMax * kMessageRecordSize;  // 440
constexpr int16_t kSubmenuPage = 254;    // page of a submenu header of the menu bar
constexpr int16_t kFirstChainLevel = 5;  // records of chains 5 and up sit at level 5

// Chains of the table (MessageCategory for 8 to 16).
constexpr int16_t kChainMenuBar = 1;
constexpr int16_t kChainPopup = 4;  // level-4 entries of the popups and the toolbar
constexpr int16_t kChainPointCommands = 5;
constexpr int16_t kChainKeys = 6;  // taken by position (function keys)
constexpr int16_t kChainTypedNames = 7;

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

// Forgets the open files and every cached state (tests).
void CommandTableReset();

}  // namespace shell
