// Archives as files: the whole archive is read into memory before it is
// decoded, and written next to its target and renamed over it only when
// complete, so a failed save leaves the old file as it was.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace data {

// The largest archive file read: the archive's 32-bit counts and the
// original program's file offsets stop there.
inline constexpr uint64_t kMaxArchiveFileBytes = 0xFFFFFFFFu;

// Reads the whole file. False with a text for the user in `error` (may be
// null) when it cannot be opened or read, or is larger than
// kMaxArchiveFileBytes.
bool ArchiveFileRead(const std::string& path, std::vector<uint8_t>& bytes, std::string* error);
// Writes the bytes as the file, replacing it only when all are written.
bool ArchiveFileWrite(const std::string& path, std::span<const uint8_t> bytes, std::string* error);

}  // namespace data
