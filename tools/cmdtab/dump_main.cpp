// cmdtab_dump: prints a compiled command table and message file as text
// after checking them.  Usage: cmdtab_dump STEM   (reads STEM.tbl, STEM.mes)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cmdtab/cmdtab.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s STEM\n", argv[0]);
    return 2;
  }
  cmdtab::Compiled files;
  std::string stem = argv[1];
  if (!ReadFile(stem + ".tbl", &files.table) || !ReadFile(stem + ".mes", &files.messages)) {
    std::fprintf(stderr, "%s: the .tbl or .mes file cannot be read\n", stem.c_str());
    return 1;
  }
  std::vector<std::string> errors;
  bool sound = cmdtab::Check(files, &errors);
  for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
  std::fputs(cmdtab::Dump(files).c_str(), stdout);
  return sound ? 0 : 1;
}
