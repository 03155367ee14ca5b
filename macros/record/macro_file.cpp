// Writing and reading macro files.
#include "macros/record/macro_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "macros/record/macro_data.h"
#include "platform/files.h"
#include "store/environment/macro_state.h"

namespace macros {
namespace {

// Turns the current macro level into the text of a macro file and back. MacroFileText builds the
// whole text in memory from the command lines and the four symbol lists, and MacroFileWrite stores
// it in one go; MacroFileRead parses the same layout and appends what it finds to Macro(). Two
// pieces of state are kept between calls: loadArmed, without which a read does nothing, and the
// path and flag of the temporary file, which MacroTempFileOpen must set before a write in
// temporary mode can succeed.
bool loadArmed = false;
std::string tempPath;
bool tempOpen = false;

// The title is cut to this length before a plain copy into st.title, so it must stay below the
// size of that field for the closing zero to survive.
constexpr int kTitleChars = 49;
constexpr int kScalarChars = 8;
constexpr int kFileLineBytes = 1000;

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

// Whether an entry is written: not an automatic or temporary name.
bool Written(const MacroSymbol& s, int16_t list) {
  const std::string name = MacroSymbolName(s);
  // A scalar is tested one character later than the other kinds: "ABz1" is left out of SCAL, "@z1"
  // out of PICK. An empty name passes in the TEXT list but not in DIG or PICK.
  if (list == kListScal) return !(name.size() >= 3 && name[2] == 'z');
  if (name.empty()) return list == kListText;
  return !(name.size() >= 2 && name[1] == 'z');
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

int16_t Decimal(const std::string& s) {
  const long v = std::strtol(s.c_str(), nullptr, 10);
  // Text that is no number gives 0, a negative number gives 0 and "40000" gives 32767, so the cast
  // cannot wrap.
  return static_cast<int16_t>(std::clamp<long>(v, 0, 32767));
}

}  // namespace

std::string MacroFilePath(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  path += name ? name : "";
  path += ".mac";
  return path;
}

std::string MacroScalarText(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%5.3f", static_cast<double>(value));
  std::string s = text;
  // 12345.678 prints as nine characters and is cut to "12345.67"; 123456789 has its point at
  // position 9 and is kept whole.
  const size_t point = s.find('.');
  // Cutting a value whose whole-number part is longer than the field would
  // lose digits of the number itself: such a value is written whole.
  if (point != std::string::npos && point > static_cast<size_t>(kScalarChars)) return s;
  if (s.size() > static_cast<size_t>(kScalarChars)) s.resize(kScalarChars);
  return s;
}

std::string MacroFileText(const char* name) {
  MacroData& m = Macro();
  const store::MacroStateRecord& st = store::MacroState();
  std::string out = "<<COMMAND>>[";
  out += name ? name : "";
  out += "]";
  out += std::string(st.title, strnlen(st.title, sizeof st.title));
  out += "\r\n";
  int number = 0;
  for (int i = 0; i < MacroLevelLineCount(); ++i) {
    const std::string& text = MacroLevelLine(i);
    // Empty lines are dropped and take no number: of three lines with the second empty, the file
    // holds 1 and 2.
    if (text.empty()) continue;
    char head[16];
    std::snprintf(head, sizeof head, "%4i: ", ++number);
    Line(out, head + text);
  }
  Line(out, "<<END>>");
  static const char* sections[4] = {"<<DIG>>", "<<PICK>>", "<<TEXT>>", "<<SCAL>>"};
  for (int16_t l = kListDig; l <= kListScal; ++l) {
    Line(out, sections[l - 1]);
    for (int16_t i = MacroListBase(l); i < m.counts[l - 1]; ++i) {
      const MacroSymbol& s = m.lists[l - 1][i];
      if (!Written(s, l)) continue;
      const std::string comment = MacroCommentText(s.comment);
      if (l == kListScal) {
        // A scalar without a comment is not written, so its value does not outlive the macro
        // level.
        if (comment.empty()) continue;
        const float value = s.savedKept ? s.saved : s.scalar;
        Line(out, MacroSymbolName(s) + ";" + MacroScalarText(value) + ":" + comment);
      } else {
        Line(out, MacroSymbolName(s) + ";" + comment);
      }
    }
    // The counter is a bare number without ";", which is how MacroFileRead tells it from a symbol.
    // Zero is not written, and the reader then leaves its counter as it was.
    if (l == kListDig && m.digCounter != 0) Line(out, std::to_string(m.digCounter));
    if (l == kListPick && m.pickCounter != 0) Line(out, std::to_string(m.pickCounter));
  }
  return out;
}

int16_t MacroFileWrite(int16_t mode, const char* folder, const char* name) {
  std::string path;
  std::string text;
  if (mode == kMacroFileCreate) {
    path = MacroFilePath(folder, name);
    text = MacroFileText(name);
  } else if (mode == kMacroFileTemp) {
    if (!tempOpen) return 1;
    path = tempPath;
    // The text is complete before the file is touched. In this mode folder and name are ignored in
    // favour of the path kept by MacroTempFileOpen.
    text = MacroFileText(kMacroTempName);
  } else {
    return 1;
  }
  // Written whole or not at all: a macro file is never left cut.
  return platform::WholeFileWrite(path, text.data(), text.size()) == 0 ? 0 : 1;
}

void MacroFileLoadArm(bool armed) { loadArmed = armed; }

int16_t MacroFileRead(const char* folder, const char* name) {
  // An unarmed read reports success and changes nothing, so a 0 alone does not prove that lines
  // were loaded.
  if (!loadArmed) return 0;
  const std::string path = MacroFilePath(folder, name);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 1;
  MacroData& m = Macro();
  store::MacroStateRecord& st = store::MacroState();
  // Lines are read whole and cut to the buffer's 999 characters, so a long
  // line cannot be split into several.
  auto next = [&](std::string& line) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(f)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (line.size() < static_cast<size_t>(kFileLineBytes - 1))
        line.push_back(static_cast<char>(c));
    }
    line = Trimmed(line);
    // False comes only at the end of the file with nothing read; a blank line gives true and does
    // not end the reading.
    return any;
  };
  std::string line;
  bool linesFullTold = false;
  bool symbols = false;
  while (!symbols && next(line)) {
    if (line.size() >= 3 && line[0] == '<' && line[2] == 'E') {
      symbols = true;
      break;
    }
    if (line.size() >= 3 && line[0] == '<' && line[2] == 'C') {
      const size_t close = line.find(']');
      if (close != std::string::npos && close + 1 < line.size() && line[close + 1] != ' ') {
        const std::string title = line.substr(close + 1, kTitleChars);
        std::memset(st.title, 0, sizeof st.title);
        std::memcpy(st.title, title.data(), title.size());
      }
      continue;
    }
    if (line.size() < 2) continue;
    std::string text;
    // The cut is at the first colon, so "   3: A:B" yields "A:B". The number itself is not
    // checked, and a line without a colon is taken whole.
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
      text = line.substr(colon + 1);
    } else {
      text = line;
    }
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    // When the lines are full the rest are passed over rather than ending the read, so that the
    // symbols behind them are still loaded.
    if (m.lineCount >= kMacroLinesMax) {
      if (!linesFullTold) MacroFullTell("lines");
      linesFullTold = true;
      continue;
    }
    m.lines[m.lineCount++] = text.substr(0, kMacroLineChars);
  }
  int16_t section = 0;
  while (next(line)) {
    if (line.size() >= 3 && line[0] == '<') {
      switch (line[2]) {
        case 'D': section = kListDig; break;
        case 'P': section = kListPick; break;
        case 'T': section = kListText; break;
        case 'S': section = kListScal; break;
        default: break;
      }
      continue;
    }
    if (line.empty() || section == 0) continue;
    const size_t semi = line.find(';');
    if (section == kListDig || section == kListPick) {
      if (semi == std::string::npos) {
        (section == kListDig ? m.digCounter : m.pickCounter) = Decimal(line);
        continue;
      }
    } else if (semi == std::string::npos) {
      continue;
    }
    std::string rest = line.substr(semi + 1);
    float value = 0.0f;
    if (section == kListScal) {
      // "ABC;12.500:width" gives the name "ABC", the value 12.5 and the comment "width". A line
      // without the colon is skipped before an entry is appended, so no half-filled symbol
      // appears.
      const size_t colon = rest.find(':');
      if (colon == std::string::npos) continue;
      value = std::strtof(rest.substr(0, colon).c_str(), nullptr);
      rest = rest.substr(colon + 1);
    }
    const int16_t i = MacroListAppend(section);
    if (i < 0) continue;
    MacroSymbol& s = m.lists[section - 1][i];
    MacroSymbolNameSet(s, line.data(), static_cast<int>(std::min<size_t>(semi, kMacroSymbolBytes)));
    s.scalar = value;
    if (!rest.empty()) s.comment = MacroCommentAdd(rest.data(), static_cast<int>(rest.size()));
  }
  // Lines skipped or cut on the way do not make the read fail.
  return std::fclose(f) == 0 ? 0 : 1;
}

int16_t MacroTempFileOpen(const char* folder) {
  tempPath = MacroFilePath(folder, kMacroTempName);
  // Opening empties an existing temporary file, so its content must be read before this call. The
  // handle is closed at once; later writes go by the path.
  std::FILE* f = std::fopen(tempPath.c_str(), "wb");
  tempOpen = f != nullptr;
  if (f) std::fclose(f);
  return tempOpen ? 0 : 1;
}

void MacroTempFileClose() {
  // The file stays on disk, where MacroOpenForEdit can find it later.
  tempOpen = false;
  tempPath.clear();
}

bool MacroTempFileIsOpen() { return tempOpen; }

}  // namespace macros
