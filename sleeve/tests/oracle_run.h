// Runs a sympy oracle of tests/oracle (Debian's python3 by full path): the
// requests go in one run separated by "/", one line of numbers comes back
// for each.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace sleevetest {

inline std::vector<std::vector<double>> OracleRun(const std::string& script,
                                                  const std::vector<std::string>& requests) {
  std::string command = std::string("/usr/bin/python3 ") + SLEEVE_ORACLE_DIR + "/" + script;
  for (const std::string& r : requests) command += " " + r + " /";
  std::vector<std::vector<double>> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::string text;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
  const int raw = pclose(pipe);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream values(line);
    out.emplace_back();
    for (double v; values >> v;) out.back().push_back(v);
  }
  EXPECT_EQ(out.size(), requests.size());
  out.resize(requests.size());
  return out;
}

inline std::string OracleArgs(std::initializer_list<double> values) {
  std::ostringstream out;
  out.precision(17);
  for (double v : values) out << " " << v;
  return out.str();
}

}  // namespace sleevetest
