// The command-table and message-file compiler: reads the UTF-8 resource
// sources (menus, popup and toolbar entries, typed-name chains, message keys),
// checks them and lays them out as the two binary files "zive-venq.tbl" and
// "zive-venq.mes"; also checks and dumps compiled files as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cmdtab {

// The two compiled files as bytes.
struct Compiled {
  std::vector<uint8_t> table;     // 92-byte records, record 0 the head
  std::vector<uint8_t> messages;  // 44-byte records, record 0 unused
};

// One source text with the name used in error messages.
struct Source {
  std::string name;
  std::string text;  // UTF-8
};

// Compiles the sources in order. Returns true when everything checked out;
// otherwise false with one line per fault in *errors ("name:line: what").
bool Compile(const std::vector<Source>& sources, Compiled* out, std::vector<std::string>* errors);

// Checks a compiled pair on its own: sizes, record order (menus, then
// level-4 entries, then the rest), chain links inside the file and free of
// cycles, submenu structure, line lengths and counts. True when sound.
bool Check(const Compiled& files, std::vector<std::string>* errors);

// The compiled pair as text, one record per line with its lines below it
// (texts shown in UTF-8).
std::string Dump(const Compiled& files);

}  // namespace cmdtab
