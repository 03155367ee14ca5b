// Runs one of the Python oracles in tests/oracle with Debian's python3 (by
// full path: another python3 earlier on PATH would not see Debian's numpy
// and scipy) on an input file the test writes, and returns its output as
// rows of numbers.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace oracle {

struct Result {
  bool skipped = false;  // python3, numpy or scipy missing (exit code 77)
  int status = -1;       // exit status otherwise
  std::vector<std::vector<double>> rows;
};

inline Result Run(const char* script, const std::string& input) {
  Result res;
  char path[] = "/tmp/shape-oracle-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return res;
  const bool written = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
  close(fd);
  if (access("/usr/bin/python3", X_OK) != 0) {
    unlink(path);
    res.skipped = true;
    return res;
  }
  std::string command =
      std::string("/usr/bin/python3 ") + SHAPE_ORACLE_DIR + "/" + script + " " + path;
  FILE* pipe = written ? popen(command.c_str(), "r") : nullptr;
  if (pipe != nullptr) {
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int raw = pclose(pipe);
    res.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    res.skipped = res.status == 77;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::vector<double> row;
      double v;
      while (fields >> v) row.push_back(v);
      if (!row.empty()) res.rows.push_back(row);
    }
  }
  unlink(path);
  return res;
}

}  // namespace oracle
