// Menu ids of the program's menu bar for end-to-end scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"

namespace programrun {

// The menu id of the menu-bar entry with that triple (10000 + its record),
// read from the command table the run's program folder holds, so that
// scripts do not depend on the layout of the table.
inline int MenuIdOf(const std::string& home, int page, int group, int item) {
  std::filesystem::current_path(home);
  shell::CommandTableReset();
  int16_t status = 1;
  shell::CommandTableAccess(0, 0, nullptr, nullptr, 0, nullptr, nullptr, &status, nullptr);
  for (int32_t n = 1; n < shell::CommandTableRecordCount() && n < 10000; ++n) {
    shell::CommandTableRecord r;
    if (shell::CommandRecordRead(static_cast<int16_t>(n), r) != 0) break;
    if (r.level <= 3 && r.page == page && r.group == group && r.item == item) return 10000 + n;
  }
  ADD_FAILURE() << "no menu entry " << page << " " << group << " " << item;
  return 0;
}

// The script text with every "{P G I}" turned into the menu id of that
// entry.
inline std::string MenuIdsPut(const std::string& home, std::string text) {
  for (size_t at = text.find('{'); at != std::string::npos; at = text.find('{', at)) {
    const size_t end = text.find('}', at);
    int page = 0, group = 0, item = 0;
    std::istringstream(text.substr(at + 1, end - at - 1)) >> page >> group >> item;
    text.replace(at, end - at + 1, std::to_string(MenuIdOf(home, page, group, item)));
  }
  return text;
}

// The boxes of a run's log (one tab-separated line an entry), in order, as
// "title: text".
inline std::vector<std::string> LogBoxes(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> f;
    std::stringstream ss(line);
    for (std::string x; std::getline(ss, x, '\t');) f.push_back(x);
    if (f.size() >= 3 && f[0] == "box") out.push_back(f[1] + ": " + f[2]);
  }
  return out;
}

}  // namespace programrun
