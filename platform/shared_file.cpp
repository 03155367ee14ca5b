// A small file of the runtime folder mapped into memory, so that another program of the same user
// can fill a record the program reads (the tablet's record mailbox).
#include "platform/shared_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/sync.h"

namespace platform {

void* SharedFileMap(const std::string& name, size_t size) {
  if (name.empty() || name.find('/') != std::string::npos || size == 0) return nullptr;
  const std::string folder = RuntimeFolder();
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + name;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return nullptr;
  struct stat st {};
  void* block = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
      (static_cast<size_t>(st.st_size) >= size || ::ftruncate(fd, static_cast<off_t>(size)) == 0)) {
    block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (block == MAP_FAILED) block = nullptr;
  }
  ::close(fd);
  return block;
}

void SharedFileUnmap(void* block, size_t size) {
  if (block != nullptr) ::munmap(block, size);
}

}  // namespace platform
