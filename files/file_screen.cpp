// The registered screen side of the pattern-file commands.
#include "files/file_screen.h"

#include <utility>

namespace files {

namespace {

FileCommandScreen& Registered() {
  static FileCommandScreen screen;
  return screen;
}

}  // namespace

void FileCommandScreenSet(FileCommandScreen screen) { Registered() = std::move(screen); }
const FileCommandScreen& FileScreen() { return Registered(); }

}  // namespace files
