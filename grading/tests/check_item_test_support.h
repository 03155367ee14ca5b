// What the check-sheet item tests share: a command's standard output read
// line by line (the Python readers of tests/oracle), and texts padded and
// written as hex the way those readers print stored bytes.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace itemtest {

// The lines a command prints (carriage returns cut); the command must end
// with exit code 0.
inline std::vector<std::string> CommandLines(const std::string& command) {
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return lines;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int raw = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

#ifdef GRADING_ORACLE_DIR
// A record file as the Python reader of its layout prints it: `what` is
// "sheet", "point", "notebook", "grn" or "pitch".
inline std::vector<std::string> RecordsRead(const std::string& what, const std::string& path) {
  return CommandLines(std::string("/usr/bin/python3 ") + GRADING_ORACLE_DIR +
                      "/records_reader.py " + what + " '" + path + "'");
}
// An item notebook as the Python reader of the notebook layout prints it.
inline std::vector<std::string> NotebookRead(const std::string& path) {
  return RecordsRead("notebook", path);
}
#endif

// A text blank-padded to n bytes, as hex.
inline std::string Hex(const std::string& text, size_t n) {
  std::string padded = text, out;
  padded.resize(n, ' ');
  char two[3];
  for (unsigned char c : padded) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

}  // namespace itemtest
