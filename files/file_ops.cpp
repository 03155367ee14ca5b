// Drive, date, folder-search and work-file-pair operations (see file_ops.h).
// The folder search is the module's one piece of state: the listing of the
// open search and how far it has been read.
#include "files/file_ops.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/files/file_open_modes.h"

namespace files {

namespace {

// Turns program paths and Shift-JIS names into calls on the platform layer, and hands results back
// as status numbers and DOS-style values. Paths are put together by FilePathMake and pass through
// platform::NativePath before the disk is asked; an empty native path counts as a failure or a
// missing file. TrailBytes underlies the path parsing, so that the second byte of a character is
// not read as a separator. A folder search reads its whole listing on the starting call and deals
// it out one entry per call from g_search. WorkFilesCopy works through store file handles, while
// FileCopyChecked goes by way of a temporary file.
constexpr int32_t kPathLimit = 260;
constexpr int32_t kBlockBytes = 4096;  // what we report as one cluster
constexpr int32_t kSectorBytes = 512;

// Indexed by kind, form and part, each less one.
const char* const kExtensions[2][2][2] = {
    {{".pa1", ".pa2"}, {".pan", ".pan"}},
    {{".mk1", ".mk2"}, {".mkn", ".mkn"}},
};

// One match, already converted to what DirSearchNext hands out: date and time are packed by
// DosStamp.
struct SearchEntry {
  std::string name;  // program bytes (Shift-JIS)
  int16_t attributes = 0;
  uint16_t date = 0;
  uint16_t time = 0;
  int32_t size = 0;
};

struct FolderSearch {
  bool open = false;
  std::vector<SearchEntry> entries;
  // Index of the entry the next call delivers; it equals entries.size() once all are given out.
  size_t next = 0;
};
// Shared by all callers: starting a search inside another one discards the outer listing, so a
// caller must finish or give up its search before another begins.
FolderSearch g_search;

// Marks which bytes of a Shift-JIS text are the second byte of a character.
std::vector<bool> TrailBytes(const std::string& text) {
  std::vector<bool> trail(text.size(), false);
  for (size_t i = 0; i < text.size(); ++i) {
    if (platform::IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      trail[i + 1] = true;
      // Steps over the second byte, which could itself look like a lead byte and shift the pairing
      // of everything after it. For the bytes 83 5C the result is false, true, so that 5C is no
      // backslash.
      ++i;
    }
  }
  return trail;
}

// Matches by recursion, byte by byte: '?' takes one byte, so a double-byte character needs two.
// The pattern must cover the whole name: "*.*" fails for a name without a dot, and an empty
// pattern matches only an empty name.
bool WildcardMatch(const char* pat, const char* s) {
  if (*pat == '\0') return *s == '\0';
  if (*pat == '*') {
    // Lets the star swallow zero bytes, then one more each round, up to the empty tail at the
    // terminator.
    for (const char* p = s;; ++p) {
      if (WildcardMatch(pat + 1, p)) return true;
      if (*p == '\0') return false;
    }
  }
  if (*s == '\0') return false;
  if (*pat == '?' || std::tolower(static_cast<unsigned char>(*pat)) ==
                         std::tolower(static_cast<unsigned char>(*s)))
    return WildcardMatch(pat + 1, s + 1);
  return false;
}

// Packs local time the DOS way: year since 1980, month, day; hours, minutes, two-second steps. 15
// March 2024 gives 44*512 + 3*32 + 15 = 22639, and 13:45:31 gives 13*2048 + 45*32 + 15 = 28079.
void DosStamp(std::time_t t, uint16_t* date, uint16_t* time) {
  std::tm tm{};
  localtime_r(&t, &tm);
  // DOS dates start in 1980; anything earlier becomes 1 January 1980, midnight, instead of a
  // negative year spilling into the other bits.
  if (tm.tm_year < 80) {
    *date = (1 << 5) | 1;
    *time = 0;
    return;
  }
  *date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void SearchClose() { g_search = FolderSearch{}; }

}  // namespace

// The ranges are tested before the table is indexed. Kind 2, form 1, part 2 reads [1][0][1],
// ".mk2". The text is static, so callers never free it.
const char* WorkFileExtension(int16_t kind, int16_t form, int16_t part) {
  if (kind < 1 || kind > 2 || form < 1 || form > 2 || part < 1 || part > 2) return "";
  return kExtensions[kind - 1][form - 1][part - 1];
}

std::string FilePathMake(const char* folder, const char* name, const char* extension) {
  char path[store::kPathMax] = {};
  store::PathBuild(name != nullptr ? name : "", folder != nullptr ? folder : "",
                   extension != nullptr ? extension : "", path);
  return path;
}

std::string DiskQueryFolder(const char* path, int32_t length) {
  std::string text;
  // Stops at the first NUL or after length bytes, whichever comes first, so path needs no
  // terminator within length.
  if (path != nullptr && length > 0) text.assign(path, strnlen(path, static_cast<size_t>(length)));
  const std::vector<bool> trail = TrailBytes(text);
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\0' || (text[end - 1] == ' ' && !trail[end - 1]))) --end;
  text.resize(end);
  if (text.empty()) {
    platform::FolderCurrentGet(0, &text);
    if (text.empty() || text.back() != '\\') text += '\\';
    return text;
  }
  // A final 5C byte that belongs to a double-byte character is part of the name, so the separator
  // is still added after it.
  if (!(text.back() == '\\' && !trail[end - 1])) text += '\\';
  return text;
}

// The three results are zeroed before anything can fail. The platform gives one free figure, which
// serves both freeForCaller and totalFree.
int DiskFreeSpaceGet(const char* path, int32_t length, int64_t* freeForCaller, int64_t* total,
                     int64_t* totalFree) {
  *freeForCaller = 0;
  *total = 0;
  *totalFree = 0;
  if (length >= kPathLimit) return -1;
  const std::string native = platform::NativePath(DiskQueryFolder(path, length));
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  if (native.empty() || platform::DiskSpaceGet(native, &freeBytes, &totalBytes) != 0) return -1;
  *freeForCaller = static_cast<int64_t>(freeBytes);
  *total = static_cast<int64_t>(totalBytes);
  *totalFree = static_cast<int64_t>(freeBytes);
  return 0;
}

// Drive 0 stands for the current drive. When the drive cannot be queried both cluster counts stay
// 0, but the sector figures are still filled in.
void DiskGeometryGet(int16_t drive, int32_t* freeClusters, int32_t* totalClusters,
                     int32_t* bytesPerSector, int32_t* sectorsPerCluster) {
  *freeClusters = 0;
  *totalClusters = 0;
  *bytesPerSector = kSectorBytes;
  *sectorsPerCluster = kBlockBytes / kSectorBytes;
  const std::string root =
      platform::DriveFolderGet(drive == 0 ? platform::DriveCurrentGet() : drive);
  uint64_t freeBytes = 0;
  uint64_t totalBytes = 0;
  if (root.empty() || platform::DiskSpaceGet(root, &freeBytes, &totalBytes) != 0) return;
  // Limits the count before narrowing it: from about 8 TiB on, the number of 4,096-byte blocks no
  // longer fits 32 bits and INT32_MAX is reported.
  const auto clamp = [](uint64_t blocks) {
    return static_cast<int32_t>(std::min<uint64_t>(blocks, INT32_MAX));
  };
  *freeClusters = clamp(freeBytes / kBlockBytes);
  *totalClusters = clamp(totalBytes / kBlockBytes);
}

void DateTodayGet(int16_t* year, int16_t* month, int16_t* day, int16_t* weekday) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  *year = static_cast<int16_t>(tm.tm_year + 1900);
  *month = static_cast<int16_t>(tm.tm_mon + 1);
  *day = static_cast<int16_t>(tm.tm_mday);
  *weekday = static_cast<int16_t>(tm.tm_wday);
}

// A continuing call after this reports the end at once.
void DirSearchReset() { SearchClose(); }

// Changes in the folder after the starting call do not show up in later ones. The name buffer must
// hold 260 bytes or be null; the other result pointers must be valid. At the end only endFlag is
// written, and the rest keep their old values.
int16_t DirSearchNext(int16_t drive, const char* pattern, char* name, int16_t* attributes,
                      uint16_t* time, uint16_t* date, int32_t* size, int16_t* endFlag) {
  if (drive >= 0 && drive <= 26) {
    SearchClose();
    // The drive stays current after the search ends; nothing here switches it back.
    if (drive >= 1) platform::DriveCurrentSet(drive);
    const std::string text = pattern != nullptr ? pattern : "";
    const std::vector<bool> trail = TrailBytes(text);
    // Finds where the folder part ends. For "C:\DATA\*.pan" split becomes 8, giving the folder
    // "C:\DATA\" and the wildcard "*.pan". A colon counts only as the second byte, after a drive
    // letter.
    size_t split = 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (!trail[i] && (text[i] == '\\' || text[i] == '/' || (text[i] == ':' && i == 1)))
        split = i + 1;
    const std::string folder = text.substr(0, split);
    const std::string wildcard = text.substr(split);
    std::string native = folder.empty() ? std::string(".") : platform::NativePath(folder);
    std::vector<platform::FolderEntry> found;
    if (!native.empty())
      platform::FolderEntriesRead(native, &found, [&](const std::string& nativeName) {
        // The pattern is in program bytes, so the disk's UTF-8 name is converted before the two
        // are compared.
        std::string entryName;
        platform::Utf8ToCp932(nativeName, &entryName);
        return WildcardMatch(wildcard.c_str(), entryName.c_str());
      });
    for (const platform::FolderEntry& f : found) {
      SearchEntry e;
      platform::Utf8ToCp932(f.name, &e.name);
      // The DOS attribute bits for a directory and for an ordinary (archive) file.
      e.attributes = f.folder ? 0x10 : 0x20;
      DosStamp(static_cast<time_t>(f.modified), &e.date, &e.time);
      // Keeps the low 32 bits: a file of 3 GiB comes out as -1073741824, and casting back to
      // unsigned restores its size.
      e.size = static_cast<int32_t>(static_cast<uint32_t>(f.size));
      g_search.entries.push_back(std::move(e));
    }
    // Gives an order independent of the file system. It compares bytes, so "B" comes before "a".
    std::sort(g_search.entries.begin(), g_search.entries.end(),
              [](const SearchEntry& a, const SearchEntry& b) { return a.name < b.name; });
    g_search.open = !g_search.entries.empty();
  }
  *endFlag = 1;
  if (g_search.open && g_search.next < g_search.entries.size()) {
    const SearchEntry& e = g_search.entries[g_search.next++];
    if (name != nullptr) {
      // Clears the whole buffer and copies at most 259 bytes, so the name always ends in a NUL.
      std::memset(name, 0, kPathLimit);
      std::memcpy(name, e.name.data(), std::min<size_t>(e.name.size(), kPathLimit - 1));
    }
    *attributes = e.attributes;
    *time = e.time;
    *date = e.date;
    *size = e.size;
    *endFlag = 0;
  } else {
    SearchClose();
  }
  // The window keeps answering during a long scan; handling its messages
  // after every entry would cost more than the scan itself.
  if (*endFlag != 0 || g_search.next % 32 == 1) store::WaitPump(0);
  return 0;
}

// Only a regular file counts as present: a folder of that name, or a path that cannot be resolved,
// gives 1.
int16_t FileMissingCheck(const char* folder, const char* name, const char* extension) {
  const std::string native = platform::NativePath(FilePathMake(folder, name, extension));
  return !native.empty() && platform::PathKindGet(native) == platform::PathKind::File ? 0 : 1;
}

int16_t FolderExistsCheck(const char* path) {
  const std::string native = platform::NativePath(path != nullptr ? path : "");
  return !native.empty() && platform::PathKindGet(native) == platform::PathKind::Folder ? 0 : 1;
}

// A name that merely starts with a blank is taken as blank. The data parts ".pa2" and ".mk2" give
// 0, since a pair is recognised by its index file.
int16_t PatternFileProbe(const char* folder, const char* name, const char* extension) {
  if (name == nullptr || name[0] == '\0' || name[0] == ' ') return -1;
  const std::string ext = Lower(extension != nullptr ? extension : "");
  int16_t form = 0;
  if (ext == ".pa1" || ext == ".mk1") form = 1;
  if (ext == ".pan" || ext == ".mkn") form = 2;
  if (form == 0 || FileMissingCheck(folder, name, extension) != 0) return 0;
  return form;
}

// The parts are handled one by one, and a part that fails does not stop the loop from trying the
// next.
int16_t WorkFilesRename(int16_t kind, int16_t form, const char* sourceFolder,
                        const char* sourceName, const char* targetFolder, const char* targetName) {
  int16_t status = 1;
  const int16_t parts = form == kFormTwoPart ? 2 : 1;
  for (int16_t part = 1; part <= parts; ++part) {
    const char* ext = WorkFileExtension(kind, form, part);
    const std::string from = platform::NativePath(FilePathMake(sourceFolder, sourceName, ext));
    const std::string to = platform::NativePath(FilePathMake(targetFolder, targetName, ext));
    if (from.empty() || to.empty()) {
      status = 1;
      continue;
    }
    platform::FileRemove(to);
    status = platform::FileRename(from, to, true) == 0 ? 0 : 1;
  }
  return status;
}

// Two dots are refused anywhere in the name, so "a..b" fails too.
bool FileNamePlain(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  const std::vector<bool> trail = TrailBytes(name);
  for (size_t i = 0; i < name.size(); ++i)
    if (!trail[i] && (name[i] == '\\' || name[i] == '/' || name[i] == ':')) return false;
  return true;
}

// Each step after the copy loop runs only while result is still kCopyDone, so the first failure is
// the one reported. Both handles are closed whatever happened.
int16_t FileCopyChecked(const std::string& from, const std::string& to) {
  const std::string source = platform::NativePath(from);
  const std::string target = platform::NativePath(to);
  if (source.empty()) return kCopySourceMissing;
  if (target.empty()) return kCopyTargetFailed;
  platform::FileHandle in = platform::kNoFileHandle;
  // Other openers are denied writing, so the source holds still while it is read block by block.
  if (platform::FileOpenShared(source, platform::FileAccess::Read, platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting, &in) != 0)
    return kCopySourceMissing;
  const size_t slash = target.find_last_of('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : target.substr(0, slash);
  // The temporary sits in the target's own folder, so the final rename stays within one file
  // system: "/data/a.pan" is first written as "/data/$$cp-a.pan".
  const std::string temporary =
      (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) + "$$cp-" +
      target.substr(slash == std::string::npos ? 0 : slash + 1);
  // A temporary left by a copy that was cut short goes first; the new one is
  // made afresh, so that no link of that name is followed.
  platform::FileRemove(temporary);
  platform::FileHandle out = platform::kNoFileHandle;
  if (platform::FileOpenShared(temporary, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyReadWrite,
                               platform::FileDisposition::CreateNew, &out) != 0) {
    platform::FileCloseHandle(in);
    return kCopyTargetFailed;
  }
  int16_t result = kCopyDone;
  // Turns a platform error into a copy result and tells whether there was one; error 0 leaves
  // result alone.
  auto failed = [&result](int error) {
    if (error == 0) return false;
    result = error == platform::kErrorDiskFull ? kCopyDiskFull : kCopyTargetFailed;
    return true;
  };
  std::vector<uint8_t> block(64 * 1024);
  // Runs until a read returns nothing, and relies on short reads occurring only at the end of the
  // file. A file of 150,000 bytes is read at 0, 65,536 and 131,072 (18,928 bytes), then at
  // 196,608, which ends the loop.
  for (int64_t at = 0;; at += static_cast<int64_t>(block.size())) {
    size_t read = 0;
    if (platform::FileReadAt(in, at, block.data(), block.size(), &read) != 0) {
      // A read error in the middle of the file is also reported as the source's fault.
      result = kCopySourceMissing;
      break;
    }
    if (read == 0) break;
    size_t written = 0;
    if (failed(platform::FileWriteAt(out, at, block.data(), read, &written))) break;
  }
  // The date is carried over where possible; failing to read or set it does not fail the copy.
  uint16_t date = 0, time = 0;
  if (result == kCopyDone && platform::FileDosTimeGet(in, &date, &time) == 0)
    platform::FileDosTimeSet(out, date, time);
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  if (result == kCopyDone) failed(platform::FileFlush(out));
  platform::FileCloseHandle(in);
  const int closed = platform::FileCloseHandle(out);
  // A delayed write error may surface only on closing, so that too prevents the rename.
  if (result == kCopyDone) failed(closed);
  if (result == kCopyDone) failed(platform::FileRename(temporary, target, true));
  if (result != kCopyDone) {
    platform::FileRemove(temporary);
    return result;
  }
  // Makes the rename itself durable. For a target directly under the root the folder text is
  // empty, and "/" is flushed instead.
  platform::FolderFlush(folder.empty() ? std::string("/") : folder);
  return kCopyDone;
}

// Writes straight to the target names, part 1 first. When part 2 fails, part 1 stays in the target
// folder.
int16_t WorkFilesCopy(int16_t kind, int16_t form, const char* sourceFolder, const char* sourceName,
                      const char* targetFolder, const char* targetName) {
  const int16_t parts = form == kFormTwoPart ? 2 : 1;
  for (int16_t part = 1; part <= parts; ++part) {
    const char* ext = WorkFileExtension(kind, form, part);
    const std::string from = FilePathMake(sourceFolder, sourceName, ext);
    const std::string to = FilePathMake(targetFolder, targetName, ext);
    int16_t source = store::kNoFile;
    int16_t error = 0;
    store::FileOpen(from.c_str(), store::kOpenReadOnly, &source, &error);
    if (error != 0 || source == store::kNoFile) return 1;
    int16_t target = store::kNoFile;
    store::FileCreate(to.c_str(), 0, &target, &error);
    int16_t status = 0;
    if (error != 0 || target == store::kNoFile) {
      // The source is already open here and must be closed before leaving.
      store::FileClose(source, &status);
      return 2;
    }
    int16_t copied = 0;
    store::FileCopyHandles(source, target, &copied);
    store::FileClose(source, &status);
    store::FileClose(target, &status);
    // By now status holds the result of closing the target, so a failed close counts as a failed
    // copy.
    if (copied != 0 || status != 0) {
      // A part cut short would pass for a whole one: remove it.
      store::FileDelete(to.c_str(), &status);
      return 2;
    }
  }
  return 0;
}

}  // namespace files
