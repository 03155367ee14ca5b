// edtgen SOURCE TARGET: writes the UTF-8 text SOURCE as Shift-JIS (CP932)
// with CR LF line ends.  A character that Shift-JIS cannot hold stops the
// build with the line that holds it, so no text ships with a question mark
// in its place.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/encoding.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: edtgen SOURCE TARGET\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "edtgen: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::string out;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string bytes;
    if (platform::Utf8ToCp932(line, &bytes) != 0) {
      std::cerr << argv[1] << ":" << number << ": a character Shift-JIS cannot hold\n";
      return 1;
    }
    out += bytes;
    out += "\r\n";
  }
  const std::string temp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    if (!(f << out) || !f.flush()) {
      std::cerr << "edtgen: cannot write " << temp << "\n";
      return 1;
    }
  }
  if (std::rename(temp.c_str(), argv[2]) != 0) {
    std::cerr << "edtgen: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
