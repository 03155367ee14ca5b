// LZH archives: the -lh5- sliding-dictionary Huffman coder (packing and
// unpacking), the archive headers (level 0 written; levels 0, 1 and 2 read)
// and the two library calls that pack a list of files into one archive and
// unpack an archive into a folder.
//
// What we write is fixed so that the same files always give the same bytes:
// level-0 headers, members in the order listed, base names only, each file's
// own last-write time, -lh5- unless packing does not make the file smaller
// (then -lh0-, stored), and one zero byte at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/types.h"

namespace quarnel {

// Statuses of the archive functions.
inline constexpr int16_t kLzhOk = 0;
inline constexpr int16_t kLzhIoError = 1;      // a file could not be read or written
inline constexpr int16_t kLzhCorrupt = 2;      // the archive is cut short or damaged
inline constexpr int16_t kLzhUnsupported = 3;  // a member uses a method we cannot unpack
inline constexpr int16_t kLzhBadName = 4;      // a member name that is not a plain base name

// The largest member we unpack; an archive that claims more is damaged.
inline constexpr uint32_t kLzhMaxMemberSize = 256u * 1024u * 1024u;

// CRC-16 as LZH headers use it (reflected polynomial 0xA001, start 0).
uint16_t LzhCrc16(const uint8_t* data, size_t count, uint16_t crc = 0);

// Packs data with the -lh5- method (8 KB dictionary).
std::vector<uint8_t> Lh5Encode(const uint8_t* data, size_t count);

// Unpacks originalSize bytes of a -lh4-/-lh5-/-lh6-/-lh7- stream; dictBits is
// 12, 13, 15 or 16 for the four methods. kLzhOk, or kLzhCorrupt when the
// stream is malformed or ends early.
int16_t LhDecode(int dictBits, const uint8_t* in, size_t count, size_t originalSize,
                 std::vector<uint8_t>& out);

// One member of an archive in memory.
struct LzhMember {
  std::string name;      // the stored name (program bytes, may be Shift-JIS)
  uint16_t dosDate = 0;  // last-write time, DOS words in local time
  uint16_t dosTime = 0;
  std::vector<uint8_t> data;
};

// The archive bytes of the members, in the order given.
std::vector<uint8_t> LzhArchiveBuild(const std::vector<LzhMember>& members);

// Reads every member of the archive bytes. kLzhOk, or the first error met;
// members read before it stay in the list. A member whose name is not a plain
// base name is returned with an empty name and makes the result kLzhBadName.
int16_t LzhArchiveParse(const uint8_t* bytes, size_t count, std::vector<LzhMember>& members);

// True when a stored member name may be written into a folder as it stands:
// not empty, no folder separators, no drive, not "." or "..".
bool LzhPlainName(const std::string& name);

// Packs the listed files into one archive at archivePath. The list holds
// count paths of 260 bytes each (zero-terminated, program form). A file that
// cannot be read is left out. kLzhOk, or kLzhIoError when the archive cannot
// be written (no partial archive is left behind).
int16_t DllFileCompress(platform::ui::Hwnd owner, const char* archivePath, int16_t count,
                        const char* list);

// Reads a whole file (at most kLzhMaxMemberSize bytes) / writes one member
// as a file with its time (a file that cannot be written whole is removed).
// kLzhOk or kLzhIoError.
int16_t LzhFileRead(const std::string& nativePath, std::vector<uint8_t>& data);
int16_t LzhMemberWrite(const std::string& nativePath, const LzhMember& member);

// Unpacks every member of the archive into targetFolder (program form, the
// trailing backslash optional). Members with unsafe names are passed over.
// kLzhOk, or the first error met.
int16_t DllFileExpand(platform::ui::Hwnd owner, const char* archivePath, const char* targetFolder);

}  // namespace quarnel
