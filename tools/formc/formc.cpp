// formc OUTPUT_FOLDER SOURCE...: compiles each form source into
// OUTPUT_FOLDER/NAME.ptn.  Exit status 1 at the first faulty source (the
// message names the file and line), 2 when a file cannot be read or written.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "form_source.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: formc OUTPUT_FOLDER SOURCE...\n");
    return 2;
  }
  for (int k = 2; k < argc; ++k) {
    std::ifstream in(argv[k], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "formc: cannot read %s\n", argv[k]);
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    formc::Form form;
    std::string error;
    std::vector<uint8_t> bytes;
    if (!formc::FormParse(text.str(), &form, &error) || !formc::FormBuild(form, &bytes, &error)) {
      std::fprintf(stderr, "formc: %s: %s\n", argv[k], error.c_str());
      return 1;
    }
    std::string path = std::string(argv[1]) + "/" + form.name + ".ptn";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "formc: cannot write %s\n", path.c_str());
      return 2;
    }
  }
  return 0;
}
