// The attached-files archive of saved patterns (see pattern_archive.h).
// Module state: the list of paths of the save in progress and the side-file
// flags.
#include "files/pattern_archive.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/file_ops.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "quarnel/lzh.h"
#include "store/element_records.h"
#include "store/le_codec.h"

namespace files {

namespace {

constexpr int kRunBytes = 4096;  // the archive moves in runs of at most this
const char* const kSideExtensions[kSideFileFlagCount] = {".chk", ".grn", ".eru", ".gbk", "",
                                                         "",     "",     "",     "",     ""};

struct ArchiveState {
  std::vector<char> list;  // kArchiveListMax entries of kArchivePathBytes while a save runs
  int16_t count = 0;
  int16_t sideFlags[kSideFileFlagCount] = {};
};
ArchiveState g_archive;

bool ListAdd(const std::string& path) {
  if (g_archive.list.empty() || g_archive.count >= kArchiveListMax ||
      path.size() >= kArchivePathBytes)
    return false;
  char* entry = g_archive.list.data() + static_cast<size_t>(g_archive.count) * kArchivePathBytes;
  std::memset(entry, 0, kArchivePathBytes);
  std::memcpy(entry, path.data(), path.size());
  ++g_archive.count;
  return true;
}

// Appends or reads a raw run of slot 2's data part.
int16_t RawRun(int16_t mode, int16_t* page, int16_t* offset, uint8_t* bytes, int16_t count) {
  int16_t aux[store::kElementAuxShorts] = {};
  aux[0] = count;
  int16_t size = 0;
  return store::ElementRecordDecode(2, mode, page, offset, &size, store::kKindRaw, nullptr, bytes,
                                    aux);
}

// The data folder as the unpacker is given it: the whole folder without its
// blank padding, with a backslash. (Cutting it at 64 characters or at an
// inner blank would unpack into some other folder.)
std::string ExpandFolder() {
  std::string folder = DataFolder();
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  return folder + "\\";
}

int16_t Append() {
  int16_t page = 0;
  int16_t offset = 0;
  const std::string native = platform::NativePath(ArchiveTempPath());
  platform::FileHandle fh = platform::kNoFileHandle;
  int64_t size = 0;
  const bool have =
      !native.empty() &&
      platform::FileOpenShared(native, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting, &fh) == 0 &&
      platform::FileSizeOf(fh, &size) == 0 && size <= kArchiveMaxBytes;
  uint8_t length[4];
  store::LeLongPut(length, have ? static_cast<int32_t>(size) : 0);
  int16_t rc = RawRun(store::kRecordAppend, &page, &offset, length, 4);
  uint8_t run[kRunBytes];
  for (int64_t at = 0; rc == 0 && have && at < size; at += kRunBytes) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kRunBytes, size - at));
    size_t done = 0;
    if (platform::FileReadAt(fh, at, run, want, &done) != 0 || done != want) {
      rc = 1;
      break;
    }
    rc = RawRun(store::kRecordAppend, &page, &offset, run, static_cast<int16_t>(want));
  }
  if (fh != platform::kNoFileHandle) platform::FileCloseHandle(fh);
  return rc == 0 ? 0 : 1;
}

int16_t Extract(int16_t page, int16_t offset) {
  uint8_t length[4] = {};
  if (RawRun(store::kRecordRead, &page, &offset, length, 4) != 0) return 2;
  const int32_t size = store::LeLongGet(length);
  if (size < 1 || size > kArchiveMaxBytes) return 1;
  const std::string native = platform::NativePath(ArchiveTempPath());
  platform::FileHandle fh = platform::kNoFileHandle;
  if (native.empty() || platform::FileOpenShared(native, platform::FileAccess::ReadWrite,
                                                 platform::FileShare::DenyWrite,
                                                 platform::FileDisposition::CreateAlways, &fh) != 0)
    return 2;
  uint8_t run[kRunBytes];
  bool ok = true;
  for (int32_t at = 0; ok && at < size; at += kRunBytes) {
    const int16_t want = static_cast<int16_t>(std::min<int32_t>(kRunBytes, size - at));
    size_t done = 0;
    ok = RawRun(store::kRecordRead, &page, &offset, run, want) == 0 &&
         platform::FileWriteAt(fh, at, run, static_cast<size_t>(want), &done) == 0 &&
         done == static_cast<size_t>(want);
  }
  platform::FileCloseHandle(fh);
  if (!ok) return 2;
  const std::string target = ExpandFolder();
  return quarnel::DllFileExpand(0, ArchiveTempPath().c_str(), target.c_str()) == quarnel::kLzhOk
             ? 0
             : 2;
}

}  // namespace

std::string ArchiveTempPath() { return FilePathMake(WorkFolder().c_str(), "$$TEMPKELD", ".lzh"); }
int16_t ArchiveListCount() { return g_archive.count; }
int16_t* SideFileFlags() { return g_archive.sideFlags; }

void PatternArchiveReset() { g_archive = ArchiveState{}; }

int16_t FileCompressRun(int16_t mode, const char* text, int16_t page, int16_t offset) {
  switch (mode) {
    case kArchiveStart: {
      const std::string native = platform::NativePath(ArchiveTempPath());
      if (!native.empty()) platform::FileRemove(native);
      g_archive.list.assign(static_cast<size_t>(kArchiveListMax) * kArchivePathBytes, '\0');
      g_archive.count = 0;
      return 0;
    }
    case kArchiveAdd: return ListAdd(text != nullptr ? text : "") ? 0 : 1;
    case kArchivePack: {
      for (int i = 0; i < kSideFileFlagCount; ++i)
        if (g_archive.sideFlags[i] != 0 && kSideExtensions[i][0] != '\0')
          ListAdd(FilePathMake(DataFolder().c_str(), "$$temp", kSideExtensions[i]));
      if (g_archive.count >= 1)
        quarnel::DllFileCompress(0, ArchiveTempPath().c_str(), g_archive.count,
                                 g_archive.list.data());
      return 0;
    }
    case kArchiveAppend: {
      const int16_t rc = Append();
      g_archive.list.clear();
      g_archive.count = 0;
      return rc;
    }
    case kArchiveExtract: return Extract(page, offset);
    default: return 0;
  }
}

}  // namespace files
