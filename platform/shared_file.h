// A small file of the runtime folder mapped into memory, so that another
// program of the same user can fill a record the program reads (the
// tablet's record mailbox). The file is made readable and writable by the
// user only.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Maps `size` bytes of the runtime folder's file `name` (made, or grown to
// the size, when needed); nullptr when there is no runtime folder or the
// file cannot be opened or mapped. A file that is no plain file (a link, a
// folder) is refused.
void* SharedFileMap(const std::string& name, size_t size);
void SharedFileUnmap(void* block, size_t size);

}  // namespace platform
