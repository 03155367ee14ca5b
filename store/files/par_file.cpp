// Parameter files (three raw blocks, no header), path building from folder,
// name and extension, and the existence check of a file or folder that tells
// the user what is missing.
//
// The texts of the missing-path messages come from the message lookups
// (messages/message_text.h).
#include "store/files/par_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "messages/message_text.h"
#include "store/files/file_io.h"
#include "store/screen_services.h"
#include "store/files/file_open_modes.h"

namespace store {

namespace {

// A file held open for writing elsewhere is retried every 200 ms, but not for
// ever: after this long the reader gives up as if the file were missing.
constexpr int16_t kBusyRetryMs = 200;
constexpr int kBusyRetries = 25;  // 5 seconds

struct Block {
  void* buffer;
  int32_t bytes;
};

// The three blocks of a layout; false when the layout is refused (a negative
// count or width, or 65,536 bytes or more in all).
bool Layout(void* block1, int16_t items, void* block2, int16_t records, int16_t width, void* block3,
            int16_t shorts, Block out[3]) {
  out[0] = {block1, items >= 1 ? 4 * int32_t{items} : 0};
  out[1] = {block2, records >= 1 && width >= 1 ? int32_t{records} * width : 0};
  out[2] = {block3, shorts >= 1 ? 2 * int32_t{shorts} : 0};
  if (items < 0 || records < 0 || width < 0 || shorts < 0) return false;
  return out[0].bytes + out[1].bytes + out[2].bytes < kParFileLimit;
}

int16_t ReadFailed(const Block blocks[3]) {
  for (int i = 0; i < 3; ++i) {
    if (blocks[i].bytes > 0) std::memset(blocks[i].buffer, 0, static_cast<size_t>(blocks[i].bytes));
  }
  return 1;
}

int16_t Read(const char* path, const Block blocks[3]) {
  int16_t handle = kNoFile, error = 0;
  for (int tries = 0;; ++tries) {
    FileOpen(path, kOpenReadOnly, &handle, &error);
    if (error != kErrSharingViolation || tries >= kBusyRetries) break;
    WaitPump(kBusyRetryMs);
  }
  if (error != 0) return ReadFailed(blocks);
  int32_t offset = 0;
  int16_t status = 0;
  for (int i = 0; i < 3; ++i) {
    if (blocks[i].bytes == 0) continue;
    // Offsets and sizes stay below 65,536: as shorts they read back unsigned.
    FileReadRecord(handle, static_cast<int16_t>(offset), 0, 1,
                   static_cast<int16_t>(blocks[i].bytes), blocks[i].buffer, &status);
    offset += blocks[i].bytes;
  }
  FileClose(handle, &status);
  return 0;
}

// The blocks one behind the other, written whole or not at all: a failed
// or killed write leaves the old settings.
int16_t Write(const char* path, const Block blocks[3]) {
  const std::string native = path != nullptr ? platform::NativePath(path) : std::string();
  if (native.empty()) return 1;
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 3; ++i) {
    if (blocks[i].bytes == 0) continue;
    const auto* from = static_cast<const uint8_t*>(blocks[i].buffer);
    bytes.insert(bytes.end(), from, from + blocks[i].bytes);
  }
  return platform::WholeFileWrite(native, bytes.data(), bytes.size()) == 0 ? 0 : 1;
}

// Length of a part without its trailing blanks, CR and LF.
size_t TrimmedLength(const char* text) {
  if (text == nullptr) return 0;
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\r' || text[n - 1] == '\n')) --n;
  return n;
}

}  // namespace

int16_t ParFileReadWrite(int16_t mode, const char* path, void* block1, int16_t itemCount,
                         void* block2, int16_t recordCount, int16_t recordWidth, void* block3,
                         int16_t shortCount) {
  Block blocks[3];
  const bool valid =
      Layout(block1, itemCount, block2, recordCount, recordWidth, block3, shortCount, blocks);
  if (mode == 1) {
    if (!valid) return ReadFailed(blocks);
    return Read(path, blocks);
  }
  if (!valid) return 1;
  return Write(path, blocks);
}

int16_t PathBuild(const char* name, const char* folder, const char* extension, char* path) {
  constexpr size_t kPartMax = kPathPartMax;  // folder, separator and name together
  size_t used = 0;

  size_t folderLength = TrimmedLength(folder);
  if (folderLength > 0 && folder[0] == ' ') folderLength = 0;
  if (folderLength > kPartMax) folderLength = kPartMax;
  std::memcpy(path, folder, folderLength);
  used = folderLength;
  if (used >= 3 && used < kPartMax && path[used - 1] != '\\') path[used++] = '\\';

  const size_t nameStart = used;
  size_t nameLength = TrimmedLength(name);
  if (nameLength > kPartMax - used) nameLength = kPartMax - used;
  if (nameLength > 0) std::memcpy(path + used, name, nameLength);
  used += nameLength;

  size_t extensionLength = TrimmedLength(extension);
  if (extensionLength > static_cast<size_t>(kPathExtensionMax)) extensionLength = kPathExtensionMax;
  if (extensionLength > 0) {
    for (size_t i = used; i > nameStart; --i) {
      if (path[i - 1] == '\\') break;
      if (path[i - 1] == '.') {
        used = i - 1;
        break;
      }
    }
    std::memcpy(path + used, extension, extensionLength);
    used += extensionLength;
  }
  path[used] = '\0';
  return 0;
}

namespace {

// A native folder as a folder of the program's texts; " " (the current
// folder) for none. A folder whose name Shift-JIS cannot hold is passed as it
// is: its bytes reach the file system unchanged only when they are ASCII.
std::string FolderText(const std::string& native) {
  if (native.empty()) return " ";
  std::string text;
  return platform::Utf8ToCp932(native, &text) == 0 ? text : native;
}

}  // namespace

std::string ProgramFolderText(const char* subfolder) {
  const std::string folder = platform::ProgramFolder();
  if (subfolder == nullptr || subfolder[0] == 0) return FolderText(folder);
  return folder.empty() ? std::string(subfolder) : FolderText(folder) + "\\" + subfolder;
}
std::string SettingsFolderText() { return FolderText(platform::SettingsFolder()); }

void SettingsPathBuild(const char* name, const char* extension, char* path) {
  PathBuild(name, SettingsFolderText().c_str(), extension, path);
}

int16_t PathCheck(int16_t kind, const char* path, const char* caption) {
  constexpr int kSlot = 50;
  char formats[3][kSlot] = {
      "\x83\x68\x83\x89\x83\x43\x83\x75\x82\xaa\x8f\x80\x94\xf5\x82\xb3\x82\xea\x82\xc4\x82\xdc\x82\xb9"
      "\x82\xf1 [%s]",  // ドライブが準備されてません [%s]
      "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1  [%s]",
      // ファイルが存在しません  [%s]
      "\x83\x74\x83\x48\x83\x8b\x83\x5f\x81\x5b\x82\xaa\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1"
      " [%s]",  // フォルダーが存在しません [%s]
  };
  // Lines the message file gives replace the built-in ones; the rest stay.
  char lines[3][kSlot] = {};
  const int found = messages::MessageLinesGet(messages::kCategoryGeneral, "zfchkex1", lines, kSlot);
  for (int i = 0; i < found && i < 3; ++i) {
    std::memcpy(formats[i], lines[i], kSlot);
    formats[i][kSlot - 1] = '\0';
  }

  const char* text = path ? path : "";
  const bool hasCaption = caption != nullptr && caption[0] != '\0';
  auto tell = [&](const char* format, const char* title) {
    char message[kSlot + 300];
    messages::MessageFormat(message, sizeof message, format, "s",
                            platform::PathShown(text).c_str());
    platform::ui::MessageBoxShow(ScreenWindow(), message, title, platform::ui::MB_OK);
  };

  // The drive must be ready; a network path has no drive to ask, and a native
  // absolute path stands on the root, which always is.
  const bool network = text[0] == '\\' && text[1] == '\\';
  if (!network && text[0] != '/') {
    const int drive =
        text[0] != '\0' && text[1] == ':' ? platform::DriveNumberOfLetter(text[0]) : 0;
    if (drive == 0 || !platform::DriveReady(drive)) {
      // ファイルのアクセス
      tell(formats[0],
           hasCaption ? caption
                      : "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x83\x41\x83\x4e\x83\x5a\x83\x58");
      return -1;
    }
  }

  const platform::PathKind actual = platform::PathKindGet(platform::NativePath(text));
  int16_t result = 0;
  if (kind == kPathKindFile && actual == platform::PathKind::File) result = 1;
  if (kind == kPathKindFolder && actual == platform::PathKind::Folder) result = 1;
  if (result == 0 && hasCaption) tell(kind == kPathKindFolder ? formats[2] : formats[1], caption);
  return result;
}

}  // namespace store
