// LZH archive headers and files: building an archive of level-0 headers,
// reading headers of levels 0 to 2, and the two library calls that pack files
// into an archive on disk and unpack one into a folder. Member names taken
// from an archive are accepted only as plain base names, so an archive can
// never write outside the folder it is unpacked into.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "quarnel/lzh.h"

namespace quarnel {

namespace {

// Level-0 header (offsets from the member's first byte):
//   0  1  header size: the bytes from offset 2 to the end of the header
//   1  1  checksum: the low byte of the sum of those bytes
//   2  5  method ("-lh5-" or "-lh0-")
//   7  4  packed size
//  11  4  original size
//  15  2  DOS time of the last write
//  17  2  DOS date of the last write
//  19  1  attribute (0x20, archive)
//  20  1  header level (0)
//  21  1  name length n
//  22  n  name
//  22+n 2 CRC-16 of the original data
constexpr size_t kLevel0Fixed = 22;
// The size byte counts from offset 2, so it holds 22 + n, and 233 is the longest name that keeps
// it within 255.
constexpr size_t kMaxLevel0Name = 255 - 22;
constexpr int kListEntryWidth = 260;

// Writes low byte first, so 0x1234 is stored as 34 12; bits above the low sixteen are dropped.
void Store16(uint8_t* p, uint32_t x) {
  p[0] = static_cast<uint8_t>(x);
  p[1] = static_cast<uint8_t>(x >> 8);
}
void Store32(uint8_t* p, uint32_t x) {
  Store16(p, x & 0xFFFF);
  Store16(p + 2, x >> 16);
}
uint32_t Get16(const uint8_t* p) { return p[0] | (static_cast<uint32_t>(p[1]) << 8); }
uint32_t Get32(const uint8_t* p) { return Get16(p) | (Get16(p + 2) << 16); }

// Where the last folder separator of a program path ends; Shift-JIS trail
// bytes that equal '\' are not separators.
size_t BaseNameStart(const std::string& path) {
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(path[i]);
    // The pair is stepped over whole, so a trail byte equal to a separator is never tested. A lead
    // byte at the very end has no partner and falls through as an ordinary byte.
    if (platform::IsLeadByte(b) && i + 1 < path.size()) {
      ++i;
      continue;
    }
    // The last separator wins: for C:\a\b.txt the result is 5, the index of b. A path without
    // separators gives 0, and one that ends in a separator gives its own length.
    if (b == '\\' || b == '/' || b == ':') start = i + 1;
  }
  return start;
}

std::string FolderJoin(const char* folder, const std::string& name) {
  std::string path = folder != nullptr ? folder : "";
  // A base name starting at the very end means the folder already closes with a separator, so none
  // is added. A bare drive such as C: counts as closed too. A null or empty folder yields the name
  // alone.
  if (!path.empty() && BaseNameStart(path) != path.size()) path += '\\';
  return path + name;
}

// Converts to local time and packs the two DOS words. 2024-03-15 13:45:31 gives the date 44 << 9 |
// 3 << 5 | 15 = 22639 and the time 13 << 11 | 45 << 5 | 15 = 28079; seconds are kept in steps of
// two.
void DosFromUnix(uint32_t unixTime, uint16_t* date, uint16_t* time) {
  const std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm{};
  localtime_r(&t, &tm);
  if (tm.tm_year < 80) {
    *date = (1 << 5) | 1;  // 1980-01-01, the earliest a DOS date can say
    *time = 0;
    return;
  }
  *date = static_cast<uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// Gives 0 for stored data, the dictionary bits LhDecode expects for a packed method, or a negative
// value for an entry with nothing to unpack here. The method field has no terminating zero, so
// exactly five bytes are compared.
int MethodDictBits(const uint8_t* m) {
  if (std::memcmp(m, "-lh0-", 5) == 0) return 0;
  if (std::memcmp(m, "-lh4-", 5) == 0) return 12;
  if (std::memcmp(m, "-lh5-", 5) == 0) return 13;
  if (std::memcmp(m, "-lh6-", 5) == 0) return 15;
  if (std::memcmp(m, "-lh7-", 5) == 0) return 16;
  if (std::memcmp(m, "-lhd-", 5) == 0) return -2;  // a folder entry
  return -1;
}

}  // namespace

bool LzhPlainName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(name[i]);
    if (platform::IsLeadByte(b)) {
      // A lead byte with no partner is refused, since it would pair up with whatever is appended
      // after the name.
      if (i + 1 >= name.size()) return false;
      ++i;
      continue;
    }
    if (b < 0x20 || b == '\\' || b == '/' || b == ':' || b == 0xFF) return false;
  }
  return true;
}

std::vector<uint8_t> LzhArchiveBuild(const std::vector<LzhMember>& members) {
  std::vector<uint8_t> out;
  for (const LzhMember& m : members) {
    const size_t nameLen = std::min(m.name.size(), kMaxLevel0Name);
    std::vector<uint8_t> packed = Lh5Encode(m.data.data(), m.data.size());
    // An empty file packs to nothing, and 0 >= 0 selects the stored form, so its member is a
    // header without a body.
    const bool stored = packed.size() >= m.data.size();
    const std::vector<uint8_t>& body = stored ? m.data : packed;
    uint8_t h[kLevel0Fixed + kMaxLevel0Name + 2] = {};
    const size_t size = kLevel0Fixed + nameLen + 2;
    // The size byte leaves out itself and the checksum. A 5-byte name gives 27, while the whole
    // header takes 29 bytes; the parser adds the 2 back.
    h[0] = static_cast<uint8_t>(kLevel0Fixed + nameLen);
    std::memcpy(h + 2, stored ? "-lh0-" : "-lh5-", 5);
    Store32(h + 7, static_cast<uint32_t>(body.size()));
    Store32(h + 11, static_cast<uint32_t>(m.data.size()));
    Store16(h + 15, m.dosTime);
    Store16(h + 17, m.dosDate);
    h[19] = 0x20;
    h[20] = 0;
    h[21] = static_cast<uint8_t>(nameLen);
    std::memcpy(h + 22, m.name.data(), nameLen);
    // The CRC covers the original bytes, not the packed ones, so the reader can check it only
    // after unpacking.
    Store16(h + 22 + nameLen, LzhCrc16(m.data.data(), m.data.size()));
    uint32_t sum = 0;
    // The sum must come last, once every field from offset 2 on is filled in, the CRC included.
    for (size_t i = 2; i < size; ++i) sum += h[i];
    h[1] = static_cast<uint8_t>(sum);
    out.insert(out.end(), h, h + size);
    out.insert(out.end(), body.begin(), body.end());
  }
  out.push_back(0);
  return out;
}

int16_t LzhArchiveParse(const uint8_t* bytes, size_t count, std::vector<LzhMember>& members) {
  int16_t result = kLzhOk;
  size_t pos = 0;
  // A zero where a header would begin ends the archive. Running out of bytes exactly at a member
  // boundary is accepted as well, so empty input gives kLzhOk and no members.
  while (pos < count && bytes[pos] != 0) {
    if (count - pos < kLevel0Fixed) return kLzhCorrupt;
    const uint8_t* h = bytes + pos;
    const int level = h[20];
    LzhMember m;
    bool unsafe = false;
    // Kept in 64 bits so that adding the data offset further down cannot wrap.
    uint64_t packedSize = Get32(h + 7);
    const uint32_t originalSize = Get32(h + 11);
    uint16_t crc = 0;
    size_t dataStart = 0;
    size_t extStart = 0;
    size_t headerEnd = 0;
    uint32_t extSize = 0;
    if (level == 0 || level == 1) {
      headerEnd = pos + h[0] + 2u;
      if (headerEnd > count) return kLzhCorrupt;
      uint32_t sum = 0;
      for (size_t i = pos + 2; i < headerEnd; ++i) sum += bytes[i];
      if ((sum & 0xFF) != h[1]) return kLzhCorrupt;
      const size_t nameLen = h[21];
      // Level 1 adds three bytes after the CRC: one that is not used here and the two-byte size of
      // the first extended header. A longer header is accepted, a shorter one is not.
      const size_t fixedEnd = kLevel0Fixed + nameLen + 2 + (level == 1 ? 3 : 0);
      if (pos + fixedEnd > headerEnd) return kLzhCorrupt;
      m.name.assign(reinterpret_cast<const char*>(h + 22), nameLen);
      m.dosTime = static_cast<uint16_t>(Get16(h + 15));
      m.dosDate = static_cast<uint16_t>(Get16(h + 17));
      crc = static_cast<uint16_t>(Get16(h + 22 + nameLen));
      if (level == 1) {
        // The size of the first extended header is read from the last two bytes of the base
        // header, wherever the header ends.
        extSize = Get16(bytes + headerEnd - 2);
        extStart = headerEnd;
      }
      dataStart = headerEnd;
    } else if (level == 2) {
      // At level 2 the first two bytes are the size of the whole header, extended headers
      // included, so the data starts right at its end.
      headerEnd = pos + Get16(h);
      // The fixed fields run through offset 25, so this check has to pass before the time, CRC and
      // extension size are read.
      if (headerEnd > count || Get16(h) < 26) return kLzhCorrupt;
      uint32_t unixTime = Get32(h + 15);
      DosFromUnix(unixTime, &m.dosDate, &m.dosTime);
      crc = static_cast<uint16_t>(Get16(h + 21));
      extSize = Get16(h + 24);
      extStart = pos + 26;
      dataStart = headerEnd;
    } else {
      return kLzhUnsupported;
    }
    // Extended headers: type, data, the size of the next one.
    size_t p = extStart;
    uint64_t extTotal = 0;
    while (extSize != 0) {
      // Three bytes are the least an extended header can hold: its type and the size of the next.
      // This also keeps extSize - 3 from wrapping and makes each pass move forward, so the loop
      // ends.
      if (extSize < 3 || p + extSize > count || (level == 2 && p + extSize > headerEnd))
        return kLzhCorrupt;
      const uint8_t type = bytes[p];
      const std::string data(reinterpret_cast<const char*>(bytes + p + 1), extSize - 3);
      // An extended name replaces the one taken from the base header.
      if (type == 0x01) m.name = data;
      if (type == 0x02 && !data.empty()) unsafe = true;  // a stored folder: not a plain name
      extTotal += extSize;
      p += extSize;
      extSize = Get16(bytes + p - 2);
    }
    if (level == 1) {
      // A level-1 packed size includes the extended headers. With 120 given and 20 bytes of them,
      // 100 bytes of data follow.
      if (extTotal > packedSize) return kLzhCorrupt;
      packedSize -= extTotal;
      dataStart = p;
    }
    if (dataStart + packedSize > count) return kLzhCorrupt;
    const uint8_t* body = bytes + dataStart;
    const int dictBits = MethodDictBits(h + 2);
    // The position moves on before the method is looked at, so that the continue statements below
    // land on the next member.
    pos = dataStart + static_cast<size_t>(packedSize);
    if (dictBits == -2) continue;
    if (dictBits == -1) {
      // An unknown method does not stop the reading: the member is passed over and the status is
      // kept unless an earlier one is already set.
      if (result == kLzhOk) result = kLzhUnsupported;
      continue;
    }
    // Checked before decoding, because LhDecode reserves the full claimed size up front.
    if (originalSize > kLzhMaxMemberSize) return kLzhCorrupt;
    if (dictBits == 0) {
      if (packedSize != originalSize) return kLzhCorrupt;
      m.data.assign(body, body + packedSize);
    } else {
      const int16_t st =
          LhDecode(dictBits, body, static_cast<size_t>(packedSize), originalSize, m.data);
      if (st != kLzhOk) return st;
    }
    // A mismatch ends the parse before this member is added, so the list holds only members whose
    // CRC agreed.
    if (LzhCrc16(m.data.data(), m.data.size()) != crc) return kLzhCorrupt;
    if (unsafe || !LzhPlainName(m.name)) {
      m.name.clear();
      if (result == kLzhOk) result = kLzhBadName;
    }
    members.push_back(std::move(m));
  }
  return result;
}

namespace {

int16_t ReadWholeFile(const std::string& nativePath, std::vector<uint8_t>& data, uint16_t* date,
                      uint16_t* time) {
  platform::FileHandle fh = platform::kNoFileHandle;
  if (platform::FileOpenShared(nativePath, platform::FileAccess::Read,
                               platform::FileShare::DenyWrite,
                               platform::FileDisposition::OpenExisting, &fh) != 0)
    return kLzhIoError;
  int64_t size = 0;
  size_t done = 0;
  int16_t st = kLzhOk;
  // The size is checked before the buffer is allocated. A failed size query, a negative size and
  // one above the limit all count as read errors.
  if (platform::FileSizeOf(fh, &size) != 0 || size < 0 ||
      static_cast<uint64_t>(size) > kLzhMaxMemberSize) {
    st = kLzhIoError;
  } else {
    data.resize(static_cast<size_t>(size));
    if (size > 0 &&
        (platform::FileReadAt(fh, 0, data.data(), data.size(), &done) != 0 || done != data.size()))
      st = kLzhIoError;
    // A missing time does not fail the read; both words become 0. A caller that passes date must
    // pass time too.
    if (date != nullptr && platform::FileDosTimeGet(fh, date, time) != 0) *date = *time = 0;
  }
  platform::FileCloseHandle(fh);
  return st;
}

// Writes the bytes to a new file; a file cut short is removed again.
int16_t WriteWholeFile(const std::string& nativePath, const std::vector<uint8_t>& data,
                       uint16_t date, uint16_t time, bool setTime) {
  platform::FileHandle fh = platform::kNoFileHandle;
  if (platform::FileOpenShared(nativePath, platform::FileAccess::ReadWrite,
                               platform::FileShare::DenyWrite,
                               platform::FileDisposition::CreateAlways, &fh) != 0)
    return kLzhIoError;
  size_t done = 0;
  bool ok = data.empty() || (platform::FileWriteAt(fh, 0, data.data(), data.size(), &done) == 0 &&
                             done == data.size());
  // The time is set after the data, since writing would change it again. Its result is ignored: a
  // file with the wrong time still counts as written.
  if (ok && setTime) platform::FileDosTimeSet(fh, date, time);
  // A failed close counts as a failed write, and the handle is released before the file is
  // removed.
  if (platform::FileCloseHandle(fh) != 0) ok = false;
  if (!ok) {
    platform::FileRemove(nativePath);
    return kLzhIoError;
  }
  return kLzhOk;
}

}  // namespace

int16_t LzhFileRead(const std::string& nativePath, std::vector<uint8_t>& data) {
  return ReadWholeFile(nativePath, data, nullptr, nullptr);
}

int16_t LzhMemberWrite(const std::string& nativePath, const LzhMember& member) {
  return WriteWholeFile(nativePath, member.data, member.dosDate, member.dosTime, true);
}

int16_t DllFileCompress(platform::ui::Hwnd, const char* archivePath, int16_t count,
                        const char* list) {
  if (archivePath == nullptr || list == nullptr || count < 1) return kLzhIoError;
  std::vector<LzhMember> members;
  for (int16_t i = 0; i < count; ++i) {
    const char* entry = list + static_cast<ptrdiff_t>(i) * kListEntryWidth;
    const size_t len = strnlen(entry, kListEntryWidth);
    // A length equal to the full width means no terminating zero was found within the entry; such
    // entries are skipped like empty ones.
    if (len == 0 || len == kListEntryWidth) continue;
    const std::string path(entry, len);
    LzhMember m;
    m.name = path.substr(BaseNameStart(path));
    // A name too long for the header leaves the file out here, so LzhArchiveBuild never has to
    // shorten one from this list.
    if (!LzhPlainName(m.name) || m.name.size() > kMaxLevel0Name) continue;
    const std::string native = platform::NativePath(path);
    if (native.empty() || ReadWholeFile(native, m.data, &m.dosDate, &m.dosTime) != kLzhOk) continue;
    members.push_back(std::move(m));
  }
  const std::string nativeArchive = platform::NativePath(archivePath);
  if (nativeArchive.empty()) return kLzhIoError;
  // When no listed file could be read, the archive is just the closing zero byte and the result
  // can still be kLzhOk.
  return WriteWholeFile(nativeArchive, LzhArchiveBuild(members), 0, 0, false);
}

int16_t DllFileExpand(platform::ui::Hwnd, const char* archivePath, const char* targetFolder) {
  if (archivePath == nullptr) return kLzhIoError;
  const std::string nativeArchive = platform::NativePath(archivePath);
  std::vector<uint8_t> bytes;
  if (nativeArchive.empty() || ReadWholeFile(nativeArchive, bytes, nullptr, nullptr) != kLzhOk)
    return kLzhIoError;
  std::vector<LzhMember> members;
  // An error here does not end the call: the members read before it are still written out, and the
  // status is returned at the end.
  int16_t result = LzhArchiveParse(bytes.data(), bytes.size(), members);
  for (const LzhMember& m : members) {
    if (m.name.empty()) continue;  // refused name
    const std::string native = platform::NativePath(FolderJoin(targetFolder, m.name));
    const int16_t st =
        native.empty() ? kLzhIoError : WriteWholeFile(native, m.data, m.dosDate, m.dosTime, true);
    // A failed write does not stop the remaining members, and it never replaces a status from
    // parsing or from an earlier write.
    if (st != kLzhOk && result == kLzhOk) result = st;
  }
  return result;
}

}  // namespace quarnel
