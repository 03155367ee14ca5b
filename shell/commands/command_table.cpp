// The command table reader: opening the table (and with it the message
// lookups of messages/), the chain walks by key, position and menu id and the
// prompt lines of a command.
//
// Calls the shell's menu filter (menus.h) and the message box of the
// platform layer.
#include "shell/commands/command_table.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "shell/environment.h"
#include "shell/commands/menus.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "platform/encoding.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/files/file_open_modes.h"

namespace shell {

namespace {

// Any chain walk longer than the table has records must be going round a
// cycle; without a known size the signed links can reach 32,767 records.
constexpr int32_t kUnknownRecordCount = 32768;

struct CommandTableFiles {
  int16_t table = store::kNoFile;
  int16_t headShort = 0;
  int16_t heads[kCommandChainCount] = {};
  int32_t recordCount = 0;  // 92-byte records in the table, record 0 included
  uint8_t record[kCommandRecordSize] = {};
  // The whole table, read once when it opens: a name looked up walks a
  // chain of hundreds of records, and a played macro looks up a name for
  // every command of every pass of its loops.
  std::vector<uint8_t> image;
  StartupTexts startup = {};
};

CommandTableFiles files;

int32_t RecordsInFile(const char* path, int recordSize) {
  std::error_code error;
  auto size = std::filesystem::file_size(platform::NativePath(path), error);
  if (error) return kUnknownRecordCount;
  return static_cast<int32_t>(size / recordSize);
}

// Reads record n of the table into the shared buffer; 1 when it lies outside
// the file or cannot be read (so a stale buffer is never taken for it).
int16_t TableRead(int32_t n) {
  if (files.table == store::kNoFile || n < 0 || n >= files.recordCount) return 1;
  std::memset(files.record, 0, sizeof files.record);
  const size_t at = static_cast<size_t>(n) * kCommandRecordSize;
  if (at + kCommandRecordSize <= files.image.size()) {
    std::memcpy(files.record, files.image.data() + at, kCommandRecordSize);
    return 0;
  }
  int16_t status = 1;
  store::FileReadRecord(files.table, static_cast<int16_t>(n), 0, kCommandRecordSize,
                        kCommandRecordSize, files.record, &status);
  return status == 0 ? 0 : 1;
}

// The table's records in memory, no more than a chain walk can reach; left
// empty (records read from the file one by one) when the file cannot be
// read whole.
void ImageRead(const char* path) {
  files.image.clear();
  if (files.recordCount <= 0 || files.recordCount > kUnknownRecordCount) return;
  std::vector<uint8_t> bytes(static_cast<size_t>(files.recordCount) * kCommandRecordSize);
  std::ifstream in(platform::NativePath(path), std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    return;
  files.image = std::move(bytes);
}

void CopyRecordLines(const CommandTableRecord& record, uint8_t* linesOut) {
  if (!linesOut) return;
  std::memset(linesOut, 0, kCommandLinesOutSize);
  int count = record.firstMessage == 0 ? 0 : record.messageCount;
  if (count > kCommandLinesMax) count = kCommandLinesMax;
  for (int i = 0; i < count; ++i)
    messages::MessageRecordRead(
        static_cast<int32_t>(static_cast<uint16_t>(record.firstMessage)) + i,
        linesOut + i * kMessageRecordSize);
}

// The owner of the program's boxes is the window whose procedure ran last;
// until the main window's code can say which, the boxes have no owner.
void BoxShow(const char* text, const char* title, unsigned flags) {
  platform::ui::MessageBoxShow(0, text, title, flags);
}

void StartupTextsFetch() {
  StartupTexts& s = files.startup;
  std::memset(&s, 0, sizeof s);
  MessageLinesGet(kCategoryGeneral, "cmdig", s.cmdig, 12);
  MessageLinesGet(kCategoryGeneral, "dslay", s.dslay, 40);
  MessageLinesGet(kCategoryGeneral, "sscom", s.sscom, 40);
  MessageLinesGet(kCategoryGeneral, "qe6ver", s.qe6ver, 40);
  MessageLinesGet(kCategoryGeneral, "vdslay1", s.vdslay1, 40);
  MessageLinesGet(kCategoryGeneral, "qtype1", s.qtype1, 40);
  std::memcpy(s.statusText, s.vdslay1[0], 40);
  s.statusText[40] = 0;
}

void CloseFiles() {
  int16_t status = 0;
  if (files.table != store::kNoFile) store::FileClose(files.table, &status);
  files.table = store::kNoFile;
  files.recordCount = 0;
  files.image.clear();
  messages::MessageFilesClose();
  std::memset(files.heads, 0, sizeof files.heads);
}

int16_t Open(int16_t* status) {
  *status = 1;
  CloseFiles();
  char path[300];
  int16_t error = 0;
  const std::string folder = store::ProgramFolderText();
  store::PathBuild("zive-venq", folder.c_str(), ".tbl", path);
  store::FileOpen(path, store::kOpenReadOnly, &files.table, &error);
  if (error != 0 || files.table == store::kNoFile) {
    files.table = store::kNoFile;
    return 0;
  }
  files.recordCount = RecordsInFile(path, kCommandRecordSize);
  ImageRead(path);

  char messagePath[300];
  store::PathBuild("zive-venq", folder.c_str(), ".mes", messagePath);
  if (messages::MessageFilesOpen(path, messagePath) != 0) {
    BoxShow("! not found zive File !", "StartUp", platform::ui::MB_OK);
    return 1;
  }

  uint8_t head[kCommandRecordSize] = {};
  int16_t readStatus = 1;
  store::FileReadRecord(files.table, 0, 0, kCommandRecordSize, 34, head, &readStatus);
  if (readStatus != 0 || files.recordCount < 1) return 0;
  CommandTableHeadRecord decoded;
  CommandHeadDecode(head, decoded);
  files.headShort = decoded.reserved;
  std::memcpy(files.heads, decoded.heads, sizeof files.heads);

  StartupTextsFetch();
  *status = 0;
  return 0;
}

void FoundFill(int32_t n, const CommandTableRecord& record, uint8_t* recordOut, uint8_t* linesOut,
               int16_t* foundRecord, int16_t* levelOut) {
  if (recordOut) std::memcpy(recordOut, files.record, kCommandRecordSize);
  CopyRecordLines(record, linesOut);
  if (levelOut) *levelOut = record.level;
  *foundRecord = static_cast<int16_t>(n);
}

void Search(int16_t mode, int16_t startRecord, char* keyText, int16_t* keyLength, int16_t ordinal,
            uint8_t* recordOut, uint8_t* linesOut, int16_t* foundRecord, int16_t* levelOut) {
  *foundRecord = 0;
  int16_t length = keyLength ? *keyLength : 0;
  if (length <= 0 && mode != 6) return;

  int32_t n;
  if (mode == 2 || mode == 3)
    n = startRecord;
  else
    n = mode <= kCommandChainCount ? files.heads[mode - 1] : 0;

  char searchKey[kCommandKeyMax + 1];
  std::memset(searchKey, ' ', kCommandKeyMax);
  searchKey[kCommandKeyMax] = 0;
  if (mode != 6 && keyText)
    std::memcpy(searchKey, keyText, length < kCommandKeyMax ? length : kCommandKeyMax);

  CommandTableRecord record;
  bool fellBack = false;
  int32_t position = 0;
  int32_t steps = 0;
  while (true) {
    if (n <= 0 || steps >= files.recordCount) {
      // Point commands not found among their own names are looked up
      // among the typed names, once.
      if ((mode == 4 || mode == 5) && !fellBack) {
        fellBack = true;
        n = files.heads[kChainTypedNames - 1];
        steps = 0;
        continue;
      }
      return;
    }
    ++steps;
    if (TableRead(n) != 0) return;
    CommandRecordDecode(files.record, record);
    bool match;
    if (mode == 6) {
      ++position;
      match = position == ordinal;
    } else {
      char recordKey[kCommandKeyMax + 1];
      std::memcpy(recordKey, record.key, kCommandKeyMax);
      recordKey[kCommandKeyMax] = 0;
      match = CommandKeyCompare(searchKey, recordKey) == 0;
    }
    if (match) break;
    n = record.next;
  }

  char trimmed[kCommandKeyMax + 1];
  CommandKeyTrim(record.key, trimmed);
  if (MenuEntryFilter(mode, trimmed) == 1) return;
  if (mode == 6) {
    int copy = record.keyLength < 0 ? 0 : record.keyLength;
    if (copy > kCommandKeyMax) copy = kCommandKeyMax;
    if (keyText) {
      std::memcpy(keyText, record.key, copy);
      keyText[copy] = 0;
    }
    if (keyLength) *keyLength = static_cast<int16_t>(copy);
  }
  FoundFill(n, record, recordOut, linesOut, foundRecord, levelOut);
}

}  // namespace

// ---- lookups -----------------------------------------------------------------

int16_t CommandTableAccess(int16_t mode, int16_t startRecord, char* keyText, int16_t* keyLength,
                           int16_t ordinal, uint8_t* recordOut, uint8_t* linesOut,
                           int16_t* foundRecord, int16_t* levelOut) {
  int16_t ignored = 0;
  if (!foundRecord) foundRecord = &ignored;
  if (mode == 0) return Open(foundRecord);
  if (mode < 0) {
    CloseFiles();
    return 0;
  }
  if (mode >= 10000 && mode <= 30300) {
    *foundRecord = 0;
    CommandTableRecord record;
    if (TableRead(static_cast<uint16_t>(startRecord)) != 0) return 0;
    CommandRecordDecode(files.record, record);
    char trimmed[kCommandKeyMax + 1];
    CommandKeyTrim(record.key, trimmed);
    if (keyText) std::memcpy(keyText, trimmed, std::strlen(trimmed) + 1);
    if (keyLength) *keyLength = static_cast<int16_t>(std::strlen(trimmed));
    FoundFill(static_cast<uint16_t>(startRecord), record, recordOut, linesOut, foundRecord,
              levelOut);
    return 0;
  }
  if (mode >= 1 && mode <= 9999) {
    Search(mode, startRecord, keyText, keyLength, ordinal, recordOut, linesOut, foundRecord,
           levelOut);
    return 0;
  }
  *foundRecord = 0;
  return 0;
}

int16_t CommandTableHead(int16_t chain) {
  if (chain < 1 || chain > kCommandChainCount) return 0;
  return files.heads[chain - 1];
}

int32_t CommandTableRecordCount() { return files.table == store::kNoFile ? 0 : files.recordCount; }

int16_t CommandRecordRead(int16_t recordNumber, CommandTableRecord& record) {
  if (TableRead(static_cast<uint16_t>(recordNumber)) != 0) return 1;
  CommandRecordDecode(files.record, record);
  return 0;
}

const uint8_t* CommandRecordBuffer() { return files.record; }

const StartupTexts& CommandStartupTexts() { return files.startup; }

void CommandTableReset() {
  CloseFiles();
  files.headShort = 0;
  std::memset(files.record, 0, sizeof files.record);
  messages::MessageTextReset();
  std::memset(&files.startup, 0, sizeof files.startup);
}

}  // namespace shell
