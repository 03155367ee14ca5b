// The attached-files archive of saved patterns (see pattern_archive.h).
// Module state: the list of paths of the save in progress and the side-file
// flags.
#include "files/pattern_archive.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "files/file_ops.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"
#include "quarnel/lzh.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace files {

namespace {

// Carries a pattern's attached files inside its saved record: a save lists paths, packs them into
// one temporary archive and appends that to slot 2 behind a length field, and a load reads it back
// and unpacks it into the data folder. FileCompressRun drives this by mode, and a save must go
// start, add, pack, append, because the steps share the path list and count in g_archive.
// Extracting needs none of these steps; it resets and fills the unpack report, which
// ArchiveUnpackLast hands out.
constexpr int kRunBytes = 4096;  // the archive moves in runs of at most this
// Entry i belongs to sideFlags[i]. An empty entry has no side file, so a flag set there adds
// nothing.
const char* const kSideExtensions[kSideFileFlagCount] = {".chk", ".grn", ".eru", ".gbk", "",
                                                         "",     "",     "",     "",     ""};

struct ArchiveState {
  ArchiveUnpackReport unpacked;
  std::vector<char> list;  // kArchiveListMax entries of kArchivePathBytes while a save runs
  int16_t count = 0;
  // Start and append leave these flags alone; PatternArchiveReset clears them.
  int16_t sideFlags[kSideFileFlagCount] = {};
};
ArchiveState g_archive;

// Returns false before a start and after an append, since the list is empty then. A path as long
// as its slot is refused too, so at least one zero byte always ends the entry.
bool ListAdd(const std::string& path) {
  if (g_archive.list.empty() || g_archive.count >= kArchiveListMax ||
      path.size() >= kArchivePathBytes)
    return false;
  char* entry = g_archive.list.data() + static_cast<size_t>(g_archive.count) * kArchivePathBytes;
  // Clears the whole slot so that the bytes behind a short path are zeros.
  std::memset(entry, 0, kArchivePathBytes);
  std::memcpy(entry, path.data(), path.size());
  ++g_archive.count;
  return true;
}

// The length field in front of the archive.
template <typename Io, typename L>
void LengthFields(Io&& io, L& length) {
  // Encoding and decoding both pass through this one field at position 0, so the two directions
  // cannot drift apart.
  io.Long(0, length);
}

// Appends or reads a raw run of slot 2's data part.
int16_t RawRun(int16_t mode, int16_t* page, int16_t* offset, uint8_t* bytes, int16_t count) {
  int16_t aux[store::kElementAuxShorts] = {};
  aux[0] = count;
  int16_t size = 0;
  // The callers' loops pass the same page and offset for run after run and rely on this call to
  // move them on.
  return store::ElementRecordDecode(2, mode, page, offset, &size, store::kKindRaw, nullptr, bytes,
                                    aux);
}

// The data folder as the unpacker is given it: the whole folder without its
// blank padding. (Cutting it at 64 characters or at an inner blank would
// unpack into some other folder.)
std::string ExpandFolder() {
  std::string folder = DataFolder();
  while (!folder.empty() && folder.back() == ' ') folder.pop_back();
  return folder;
}

std::string Lower(std::string text) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char above 0x7F
  // can give.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool SameFolder(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  // Compares the folders themselves rather than their spelling, so two different paths to one
  // folder match. An error, such as a folder that does not exist, counts as not the same.
  return std::filesystem::equivalent(a, b, error) && !error;
}

// A folder the program reads its own files from: nothing is unpacked there.
bool ProgramsOwnFolder(const std::string& native) {
  return SameFolder(native, platform::ProgramFolder()) ||
         SameFolder(native, platform::SettingsFolder());
}

// Expects a name already in lower case. The empty extensions are skipped, as otherwise a bare
// "$$temp" would count as a side file.
bool SideFileName(const std::string& lower) {
  for (const char* e : kSideExtensions)
    if (e[0] != '\0' && lower == std::string("$$temp") + e) return true;
  return false;
}

// The file there holds exactly these bytes.
bool SameContent(const std::string& native, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> there;
  // A file that cannot be read counts as different.
  return quarnel::LzhFileRead(native, there) == quarnel::kLzhOk && there == data;
}

// Unpacks the archive bytes into the data folder by the rules of the header.
int16_t Unpack(const std::vector<uint8_t>& bytes) {
  ArchiveUnpackReport& report = g_archive.unpacked;
  std::vector<quarnel::LzhMember> members;
  const int16_t parsed = quarnel::LzhArchiveParse(bytes.data(), bytes.size(), members);
  // A bad member name alone is not damage: the loop below refuses such members one by one and
  // still unpacks the others.
  if (parsed != quarnel::kLzhOk && parsed != quarnel::kLzhBadName) report.damaged = true;
  const std::string folder = platform::NativePath(ExpandFolder());
  if (folder.empty() || ProgramsOwnFolder(folder)) {
    // With no usable folder every member is reported as refused, an unnamed one as "?".
    for (const quarnel::LzhMember& m : members)
      report.refused.push_back(m.name.empty() ? "?" : m.name);
    return 2;
  }
  bool failed = false;
  for (const quarnel::LzhMember& m : members) {
    if (m.name.empty() || !AttachmentNameAllowed(m.name)) {
      report.refused.push_back(m.name.empty() ? "?" : m.name);
      continue;
    }
    const std::string native = folder + "/" + m.name;
    // What is there already, looked at without following a link: a link
    // or a folder is never written through.
    std::error_code error;
    const std::filesystem::file_status there = std::filesystem::symlink_status(native, error);
    if (std::filesystem::exists(there)) {
      const bool plain = std::filesystem::is_regular_file(there);
      // An identical file needs no write and no report entry, so unpacking the same pattern twice
      // can still return 0.
      if (plain && SameContent(native, m.data)) continue;
      // Only a side file such as "$$temp.grn" may replace a differing file; for other names the
      // file on disk stays and the name is reported as kept.
      if (!plain || !SideFileName(Lower(m.name))) {
        report.kept.push_back(m.name);
        continue;
      }
    }
    // One failed write does not stop the loop; the remaining members are still tried and the
    // failure is reported at the end.
    if (quarnel::LzhMemberWrite(native, m) != quarnel::kLzhOk) failed = true;
  }
  if (failed) report.damaged = true;
  return report.damaged || !report.refused.empty() || !report.kept.empty() ? 2 : 0;
}

// The length field is written even when there is no archive to store, or one above the limit. It
// then holds 0, which Extract takes as nothing attached.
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
  uint8_t length[kArchiveLengthBytes];
  ArchiveLengthEncode(have ? static_cast<int32_t>(size) : 0, length);
  int16_t rc = RawRun(store::kRecordAppend, &page, &offset, length, kArchiveLengthBytes);
  uint8_t run[kRunBytes];
  // An archive of 10000 bytes goes out as runs of 4096, 4096 and 1808. Extract must cut its runs
  // the same way, so both use kRunBytes.
  for (int64_t at = 0; rc == 0 && have && at < size; at += kRunBytes) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kRunBytes, size - at));
    size_t done = 0;
    if (platform::FileReadAt(fh, at, run, want, &done) != 0 || done != want) {
      rc = 1;
      break;
    }
    rc = RawRun(store::kRecordAppend, &page, &offset, run, static_cast<int16_t>(want));
  }
  // Tests the handle and not have, because a file refused for its size has been opened all the
  // same.
  if (fh != platform::kNoFileHandle) platform::FileCloseHandle(fh);
  return rc == 0 ? 0 : 1;
}

// Returns 1 when the length is zero or out of range, 2 when reading or the temporary file fails,
// and otherwise the result of Unpack.
int16_t Extract(int16_t page, int16_t offset) {
  uint8_t length[kArchiveLengthBytes] = {};
  g_archive.unpacked = ArchiveUnpackReport{};
  if (RawRun(store::kRecordRead, &page, &offset, length, kArchiveLengthBytes) != 0) {
    g_archive.unpacked.damaged = true;
    return 2;
  }
  const int32_t size = ArchiveLengthDecode(length);
  if (size == 0) return 1;
  // Must come before the buffer is allocated: a negative length cast to size_t would ask for an
  // enormous one.
  if (size < 1 || size > kArchiveMaxBytes) {
    g_archive.unpacked.damaged = true;
    return 1;
  }
  const std::string native = platform::NativePath(ArchiveTempPath());
  platform::FileHandle fh = platform::kNoFileHandle;
  if (native.empty() || platform::FileOpenShared(
                            native, platform::FileAccess::ReadWrite, platform::FileShare::DenyWrite,
                            platform::FileDisposition::CreateAlways, &fh) != 0) {
    g_archive.unpacked.damaged = true;
    return 2;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  bool ok = true;
  for (int32_t at = 0; ok && at < size; at += kRunBytes) {
    const int16_t want = static_cast<int16_t>(std::min<int32_t>(kRunBytes, size - at));
    size_t done = 0;
    uint8_t* run = bytes.data() + at;
    ok = RawRun(store::kRecordRead, &page, &offset, run, want) == 0 &&
         platform::FileWriteAt(fh, at, run, static_cast<size_t>(want), &done) == 0 &&
         done == static_cast<size_t>(want);
  }
  platform::FileCloseHandle(fh);
  if (!ok) {
    g_archive.unpacked.damaged = true;
    return 2;
  }
  // Unpacks from the bytes in memory; the temporary file written alongside is not read back.
  return Unpack(bytes);
}

}  // namespace

void ArchiveLengthEncode(int32_t length, uint8_t* bytes) {
  LengthFields(store::LeFieldWriter{bytes}, length);
}

int32_t ArchiveLengthDecode(const uint8_t* bytes) {
  int32_t length = 0;
  LengthFields(store::LeFieldReader{bytes}, length);
  return length;
}

std::string ArchiveTempPath() { return FilePathMake(WorkFolder().c_str(), "$$TEMPKELD", ".lzh"); }
int16_t ArchiveListCount() { return g_archive.count; }
int16_t* SideFileFlags() { return g_archive.sideFlags; }

// Assigns into the same object, so a pointer got from SideFileFlags stays valid and sees the
// cleared flags.
void PatternArchiveReset() { g_archive = ArchiveState{}; }

const ArchiveUnpackReport& ArchiveUnpackLast() { return g_archive.unpacked; }

bool AttachmentNameAllowed(const std::string& name) {
  if (!quarnel::LzhPlainName(name) || name.size() > 255) return false;
  // Without the cast, bytes above 0x7F could be negative and be refused as control characters.
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ':') return false;
  const std::string lower = Lower(name);
  // Has to precede the prefix test: "$$TEMP.GRN" is allowed here, while "$$TEMPKELD.LZH" goes on
  // and is refused for its "$$".
  if (SideFileName(lower)) return true;
  // The work files, reference copies, kept copies, the temporary archive,
  // the undo journal.
  for (const char* prefix : {"sys$", "$$", "zorundo"})
    if (lower.rfind(prefix, 0) == 0) return false;
  for (const char* own : {"qkindx.dat", "qkanji.dat", "g_bmp"})
    if (lower == own) return false;
  const size_t dot = lower.find_last_of('.');
  // Only the part from the last dot counts, so "a.b.ptn" is tested as ".ptn"; a name without a dot
  // gets an empty extension, which matches none below.
  const std::string extension = dot == std::string::npos ? std::string() : lower.substr(dot);
  for (const char* own : {".ptn", ".tbl", ".mes", ".par", ".env", ".lzh", ".pan", ".pa1", ".pa2",
                          ".mkn", ".mk1", ".mk2", ".tmp"})
    if (extension == own) return false;
  return true;
}

int16_t FileCompressRun(int16_t mode, const char* text, int16_t page, int16_t offset) {
  switch (mode) {
    case kArchiveStart: {
      const std::string native = platform::NativePath(ArchiveTempPath());
      // Removes an archive left by an earlier save; if this save packs nothing, Append would
      // otherwise store the old one.
      if (!native.empty()) platform::FileRemove(native);
      g_archive.list.assign(static_cast<size_t>(kArchiveListMax) * kArchivePathBytes, '\0');
      g_archive.count = 0;
      return 0;
    }
    case kArchiveAdd: return ListAdd(text != nullptr ? text : "") ? 0 : 1;
    case kArchivePack: {
      // The flags are read at packing time, so they may be set at any point before it.
      for (int i = 0; i < kSideFileFlagCount; ++i)
        if (g_archive.sideFlags[i] != 0 && kSideExtensions[i][0] != '\0')
          ListAdd(FilePathMake(DataFolder().c_str(), "$$temp", kSideExtensions[i]));
      // With an empty list no archive is made, and the append step then writes a length of 0.
      if (g_archive.count >= 1)
        quarnel::DllFileCompress(0, ArchiveTempPath().c_str(), g_archive.count,
                                 g_archive.list.data());
      return 0;
    }
    case kArchiveAppend: {
      const int16_t rc = Append();
      // Ends the save whatever Append returned; further adds fail until the next start.
      g_archive.list.clear();
      g_archive.count = 0;
      return rc;
    }
    case kArchiveExtract: return Extract(page, offset);
    default: return 0;
  }
}

}  // namespace files
