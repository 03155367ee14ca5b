// The small files of the forms; see the header.
#include "dexlan/byte_codec.h"

#include <algorithm>
#include <cstdio>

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
  std::FILE* f = std::fopen(path.c_str(), replace ? "wb" : "r+b");
  if (f == nullptr) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  return ok;
}

}  // namespace dexlan
