// The small files of the forms; see the header.
#include "dexlan/byte_codec.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace dexlan {

bool FileBytesRead(const std::string& path, size_t limit, std::vector<uint8_t>* bytes, bool* cut) {
  bytes->clear();
  if (cut != nullptr) *cut = false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  uint8_t buffer[4096];
  size_t n = 0;
  bool ok = true;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
    const size_t room = limit - bytes->size();
    bytes->insert(bytes->end(), buffer, buffer + std::min(n, room));
    if (n > room) {
      if (cut != nullptr) *cut = true;
      break;
    }
  }
  if (std::ferror(f)) ok = false;
  std::fclose(f);
  return ok;
}

bool FileBytesWrite(const std::string& path, const std::vector<uint8_t>& bytes, bool replace) {
  // The file is put together whole and takes the old one's place only when
  // it is on the disk: a failure or a kill on the way leaves the old file.
  std::vector<uint8_t> whole;
  if (replace) {
    whole = bytes;
  } else {
    if (!FileBytesRead(path, SIZE_MAX, &whole)) return false;
    if (whole.size() < bytes.size()) whole.resize(bytes.size());
    std::copy(bytes.begin(), bytes.end(), whole.begin());
  }
  return platform::WholeFileWrite(path, whole.data(), whole.size()) == 0;
}

}  // namespace dexlan
