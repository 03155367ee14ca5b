// The byte codecs of the command-table and message-file records.
#include "messages/table_records.h"

#include <cstring>

namespace messages {

namespace {

// Builds the value from single bytes, low byte first, so neither the host's byte order nor the
// alignment of p matters. Bytes FE FF give 0xFFFE, which reads as -2.
int16_t Get16(const uint8_t* p) {
  return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
}

void Put16(uint8_t* p, int16_t v) {
  const auto u = static_cast<uint16_t>(v);
  p[0] = static_cast<uint8_t>(u & 0xFF);
  p[1] = static_cast<uint8_t>(u >> 8);
}

}  // namespace

void CommandHeadDecode(const uint8_t* bytes, CommandTableHeadRecord& head) {
  head.reserved = Get16(bytes);
  for (int i = 0; i < kCommandChainCount; ++i) head.heads[i] = Get16(bytes + 2 + 2 * i);
}

void CommandHeadEncode(const CommandTableHeadRecord& head, uint8_t* bytes) {
  // The fields fill only bytes 0 to 33; without the clearing, the other 58 would keep whatever the
  // buffer held.
  std::memset(bytes, 0, kCommandRecordSize);
  Put16(bytes, head.reserved);
  for (int i = 0; i < kCommandChainCount; ++i) Put16(bytes + 2 + 2 * i, head.heads[i]);
}

void CommandRecordDecode(const uint8_t* bytes, CommandTableRecord& record) {
  record.next = Get16(bytes + 0);
  record.level = Get16(bytes + 2);
  record.keyLength = Get16(bytes + 4);
  // The key has no terminator and keyLength is passed on unchecked, so a reader must bound it by
  // kCommandKeyMax, as KeyFind does.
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
  // Record numbers above 32,767 come out negative here (40000 as -25536); FirstLine turns them
  // back through uint16_t.
  record.firstMessage = Get16(bytes + 88);
  record.messageCount = Get16(bytes + 90);
}

// Needs no clearing first, since the fields cover all 92 bytes without a gap.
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

// The length is kept as stored, even negative or above 42; LineText clamps it before using the
// text.
void MessageRecordDecode(const uint8_t* bytes, MessageRecord& record) {
  record.length = Get16(bytes);
  std::memcpy(record.text, bytes + 2, kMessageTextMax);
}

void MessageRecordEncode(const MessageRecord& record, uint8_t* bytes) {
  Put16(bytes, record.length);
  std::memcpy(bytes + 2, record.text, kMessageTextMax);
}

}  // namespace messages
