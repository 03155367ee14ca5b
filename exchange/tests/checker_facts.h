// What a python checker of exchange/tests/data (run with Debian's python3,
// which has ezdxf) says of a written file, one fact a line ("key rest"),
// read back by key.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace exchangetest {

using Facts = std::multimap<std::string, std::string>;

// Runs the checker (a full path) on the file; empty when it failed.
inline Facts CheckerFacts(const std::string& checker, const std::string& path) {
  Facts out;
  const std::string command =
      "/usr/bin/python3 '" + checker + "' '" + path + "' > '" + path + ".facts'";
  if (std::system(command.c_str()) != 0) return out;
  std::ifstream in(path + ".facts");
  std::string line;
  while (std::getline(in, line)) {
    const size_t blank = line.find(' ');
    out.emplace(line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1));
  }
  return out;
}

// The rests of every fact of the key, in file order.
inline std::vector<std::string> FactsAll(const Facts& f, const std::string& key) {
  std::vector<std::string> out;
  for (auto [a, b] = f.equal_range(key); a != b; ++a) out.push_back(a->second);
  return out;
}

inline std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

}  // namespace exchangetest
