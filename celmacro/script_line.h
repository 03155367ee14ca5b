// One line of the spreadsheet command script: the key before the first "=",
// the cell content and the formatting options after it.
//
// A line reads  key "=" content [ "," NAME "=" value ]...  The content may
// stand in double quotes so that it can hold commas; the options are split
// at every further comma, quotes or not, which is why a number format that
// holds a comma is cut there.  Lines arrive here as UTF-8 (the script's CP932
// bytes are converted where the file is read), so the bytes compared below
// are always ASCII characters and never the second byte of a Japanese one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace celmacro {

struct ScriptOption {
  std::string name;   // as written; compared without case by the appliers
  std::string value;  // everything after the option's first "="
};

struct ScriptLine {
  std::string key;                    // the text before the line's first "="
  std::string content;                // unquoted; empty on a pure format line
  std::vector<ScriptOption> options;  // pieces without "=" are left out
};

// Splits a line.  False when it holds no "=" (the line is then rejected).
bool ScriptLineSplit(std::string_view line, ScriptLine* out);

// The part between the first two double quotes when the text holds two,
// else the text unchanged.
std::string Unquote(std::string_view text);

// A key names cells when it holds at least one digit ("A1", "B2:D2"); the
// range itself is read by CellRangeParse.
bool KeyIsCellReference(std::string_view key);

// ASCII comparison without regard to case.
bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace celmacro
