// cmdtab_compile: compiles the resource sources into the command table and
// message file.  Usage: cmdtab_compile OUTPUT_STEM SOURCE...
// writes OUTPUT_STEM.tbl and OUTPUT_STEM.mes, or reports every fault found.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/cmdtab/cmdtab.h"

namespace {

// A path that cannot be opened leaves the stream failed, so the write does nothing and the result
// is false without a separate check.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT_STEM SOURCE...\n", argv[0]);
    return 2;
  }
  std::vector<cmdtab::Source> sources;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
      return 1;
    }
    // The path as typed becomes the source's name, so faults read "path:line: what". Sources keep
    // their command-line order, which is the order they are compiled in.
    sources.push_back({argv[i], std::string(std::istreambuf_iterator<char>(in), {})});
  }
  cmdtab::Compiled compiled;
  std::vector<std::string> errors;
  // Output starts only after every source has compiled, so a fault leaves the files of an earlier
  // run untouched.
  if (!cmdtab::Compile(sources, &compiled, &errors)) {
    for (const std::string& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
    return 1;
  }
  std::string stem = argv[1];
  // The table goes first; if it fails, the message file is not attempted.
  if (!WriteFile(stem + ".tbl", compiled.table) || !WriteFile(stem + ".mes", compiled.messages)) {
    std::fprintf(stderr, "%s: cannot be written\n", stem.c_str());
    return 1;
  }
  return 0;
}
