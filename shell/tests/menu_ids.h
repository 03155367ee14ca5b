// Menu ids of the program's menu bar for end-to-end scripts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/command_table.h"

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

}  // namespace programrun
