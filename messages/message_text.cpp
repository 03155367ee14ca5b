// The message lookups: the key chains of the command table walked by
// category and key, the lines of the message file with their break rule, the
// joined text and the key-error box.
#include "messages/message_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"

namespace messages {

namespace {

// Any chain walk longer than the table has records must be going round a
// cycle; without a known size the signed links can reach 32,767 records.
constexpr int32_t kUnknownRecordCount = 32768;

struct MessageFiles {
  platform::FileHandle table = platform::kNoFileHandle;
  platform::FileHandle messages = platform::kNoFileHandle;
  int16_t heads[kCommandChainCount] = {};
  int32_t recordCount = 0;   // 92-byte records in the table, record 0 included
  int32_t messageCount = 0;  // 44-byte records in the message file
  char joined[kMessageJoinSize] = {};
};

MessageFiles& Files() {
  static MessageFiles files;
  return files;
}

platform::FileHandle OpenRead(const char* path) {
  const std::string native = path ? platform::NativePath(path) : std::string();
  platform::FileHandle handle = platform::kNoFileHandle;
  if (native.empty() ||
      platform::FileOpenShared(native, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting,
                               &handle) != platform::kErrorNone)
    return platform::kNoFileHandle;
  return handle;
}

int32_t RecordsIn(platform::FileHandle handle, int recordSize) {
  int64_t size = 0;
  if (platform::FileSizeOf(handle, &size) != platform::kErrorNone) return kUnknownRecordCount;
  return static_cast<int32_t>(size / recordSize);
}

// Reads `size` bytes of record n; false when it lies outside the file or
// cannot be read whole.
bool RecordRead(platform::FileHandle handle, int32_t n, int32_t count, int size, uint8_t* out) {
  std::memset(out, 0, static_cast<size_t>(size));
  if (handle == platform::kNoFileHandle || n < 0 || n >= count) return false;
  size_t done = 0;
  return platform::FileReadAt(handle, static_cast<int64_t>(n) * size, out,
                              static_cast<size_t>(size), &done) == platform::kErrorNone &&
         done == static_cast<size_t>(size);
}

// The line's text after the break rule; returns its length (0 to 42).
int LineText(const uint8_t* raw, char* text) {
  MessageRecord record;
  MessageRecordDecode(raw, record);
  int length = record.length;
  if (length < 0) length = 0;
  if (length > kMessageTextMax) length = kMessageTextMax;
  for (int i = 0; i < length; ++i) {
    char c = record.text[i];
    if (c == '|' && !(i > 0 && platform::IsLeadByte(static_cast<uint8_t>(record.text[i - 1]))))
      c = '\n';
    text[i] = c;
  }
  return length;
}

// Finds the first record of the category's chain that carries the key and
// has lines; false when there is none.
bool KeyFind(int16_t category, const char* key, CommandTableRecord& record) {
  MessageFiles& files = Files();
  if (!key || category < 1 || category > kCommandChainCount) return false;
  const size_t keyLength = std::strlen(key);
  int32_t n = files.heads[category - 1];
  uint8_t raw[kCommandRecordSize];
  for (int32_t steps = 0; n > 0 && steps < files.recordCount; ++steps) {
    if (!RecordRead(files.table, n, files.recordCount, kCommandRecordSize, raw)) return false;
    CommandRecordDecode(raw, record);
    if (record.keyLength >= 0 && static_cast<size_t>(record.keyLength) == keyLength &&
        keyLength <= static_cast<size_t>(kCommandKeyMax) &&
        std::memcmp(record.key, key, keyLength) == 0 && record.messageCount > 0 &&
        record.firstMessage != 0)
      return true;
    n = record.next;
  }
  return false;
}

int32_t FirstLine(const CommandTableRecord& record) {
  return static_cast<int32_t>(static_cast<uint16_t>(record.firstMessage));
}

// The boxes of the lookups have no owner window: they can come from any
// module at any time.
void KeyErrorShow(const char* key) {
  char text[96];
  MessageFormat(text, sizeof text, "!! Error  Key = %s", "s", key ? key : "");
  platform::ui::MessageBoxShow(0, text, "Ravur-Anlize",
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

}  // namespace

int16_t MessageFilesOpen(const char* tablePath, const char* messagePath) {
  MessageFilesClose();
  MessageFiles& files = Files();
  files.table = OpenRead(tablePath);
  if (files.table == platform::kNoFileHandle) return 1;
  files.recordCount = RecordsIn(files.table, kCommandRecordSize);
  files.messages = OpenRead(messagePath);
  if (files.messages == platform::kNoFileHandle) return 2;
  files.messageCount = RecordsIn(files.messages, kMessageRecordSize);
  uint8_t head[kCommandRecordSize];
  if (RecordRead(files.table, 0, files.recordCount, kCommandRecordSize, head)) {
    CommandTableHeadRecord decoded;
    CommandHeadDecode(head, decoded);
    std::memcpy(files.heads, decoded.heads, sizeof files.heads);
  }
  return 0;
}

void MessageFilesClose() {
  MessageFiles& files = Files();
  if (files.table != platform::kNoFileHandle) platform::FileCloseHandle(files.table);
  if (files.messages != platform::kNoFileHandle) platform::FileCloseHandle(files.messages);
  files.table = platform::kNoFileHandle;
  files.messages = platform::kNoFileHandle;
  files.recordCount = 0;
  files.messageCount = 0;
  std::memset(files.heads, 0, sizeof files.heads);
}

void MessageRecordRead(int32_t n, uint8_t* raw) {
  MessageFiles& files = Files();
  // Record 0 is no line of any key.
  if (n <= 0) {
    std::memset(raw, 0, kMessageRecordSize);
    return;
  }
  RecordRead(files.messages, n, files.messageCount, kMessageRecordSize, raw);
}

int MessageLinesGet(int16_t category, const char* key, char* out, int width, int slots) {
  if (out && width > 0 && slots > 0) out[0] = 0;
  CommandTableRecord record;
  if (!KeyFind(category, key, record)) {
    KeyErrorShow(key);
    return 0;
  }
  if (!out || width <= 0) return 0;
  const int count = record.messageCount < slots ? record.messageCount : slots;
  for (int i = 0; i < count; ++i) {
    uint8_t raw[kMessageRecordSize];
    MessageRecordRead(FirstLine(record) + i, raw);
    char text[kMessageTextMax];
    const int length = LineText(raw, text);
    char* slot = out + static_cast<size_t>(i) * width;
    std::memset(slot, 0, width);
    std::memcpy(slot, text, length < width ? length : width);
  }
  return count;
}

const char* MessageTextGet(int16_t category, const char* key) {
  CommandTableRecord record;
  if (!KeyFind(category, key, record)) {
    KeyErrorShow(key);
    return "error";
  }
  char* joined = Files().joined;
  std::memset(joined, 0, kMessageJoinSize);
  int used = 0;
  for (int i = 0; i < record.messageCount && used < kMessageJoinSize - 1; ++i) {
    uint8_t raw[kMessageRecordSize];
    MessageRecordRead(FirstLine(record) + i, raw);
    char text[kMessageTextMax];
    int length = LineText(raw, text);
    // Lines that would pass the shared buffer are cut, never overrun it.
    if (length > kMessageJoinSize - 1 - used) length = kMessageJoinSize - 1 - used;
    std::memcpy(joined + used, text, length);
    used += length;
  }
  return joined;
}

void MessageTextReset() {
  MessageFilesClose();
  std::memset(Files().joined, 0, kMessageJoinSize);
}

std::string MessageLine(int16_t category, const char* key, int n, int width) {
  constexpr int kSlots = 24;
  if (width < 1) return {};
  std::vector<char> lines(static_cast<size_t>(kSlots) * static_cast<size_t>(width + 1), '\0');
  const int got = MessageLinesGet(category, key, lines.data(), width + 1, kSlots);
  if (n < 1 || n > got) return {};
  const char* line = lines.data() + static_cast<size_t>(n - 1) * static_cast<size_t>(width + 1);
  return std::string(line, strnlen(line, static_cast<size_t>(width)));
}

}  // namespace messages
