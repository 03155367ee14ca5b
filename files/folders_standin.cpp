// Stand-in storage of the work and data folders (see folders_standin.h).
#include "files/folders_standin.h"

namespace files {

namespace {
struct Folders {
  std::string work;
  std::string data;
};
Folders g_folders;
}  // namespace

std::string& WorkFolder() { return g_folders.work; }
std::string& DataFolder() { return g_folders.data; }
void FoldersStandinReset() { g_folders = Folders{}; }

}  // namespace files
