// Form texts and messages; see the header.
#include "dexlan/form_texts.h"

#include <vector>

#include "dexlan/byte_codec.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/paths.h"

namespace dexlan {

namespace ui = platform::ui;

namespace {

// Reads an INI-style text file into a map and uses it to replace the texts of a form and its
// controls, or to hand out single messages. TextFilePath turns a file name into a path, Load
// parses the file, and lookups go through Value, which lower-cases section and key just as Load
// did. When re-labelling a form, an empty or missing value leaves the built-in text in place,
// whereas ReadMessage answers with a text that names what is missing. Nothing is shared between
// calls, so each QMsgResource and each FormTextsApply reads the file anew.
constexpr size_t kTextFileLimit = 4u << 20;

// Works byte by byte on ASCII letters. The second byte of a Shift-JIS character can fall in that
// range and be changed too; lookups still match because stored and requested names both pass
// through here.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsFile(const std::string& path) {
  return !path.empty() && platform::PathKindGet(path) == platform::PathKind::File;
}

std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

bool TextFile::Load(const std::string& path) {
  // Cleared before reading, so a failed load leaves an empty table and not the previous file's
  // values.
  m_values.clear();
  std::vector<uint8_t> bytes;
  if (!FileBytesRead(path, kTextFileLimit, &bytes)) return false;
  const std::string text(bytes.begin(), bytes.end());
  std::string section;
  size_t at = 0;
  while (at < text.size()) {
    // A CR LF pair yields one empty line between its two bytes, which is skipped below, so all
    // line-end styles work.
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = TextTrim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      // For "[Plot]" the bracket is found at 5, so 4 characters from position 1 give "Plot".
      // Without a closing bracket the rest of the line is the name.
      section = Lower(
          TextTrim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)));
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // emplace does not overwrite, so the first of equal keys wins. The line break is a safe
    // separator because lines are split at it and no name can contain one. The value keeps its
    // blanks and any further "=".
    m_values.emplace(section + "\n" + Lower(TextTrim(line.substr(0, eq))), line.substr(eq + 1));
  }
  return true;
}

std::string TextFile::Value(const std::string& section, const std::string& key) const {
  auto it = m_values.find(Lower(section) + "\n" + Lower(key));
  return it == m_values.end() ? std::string() : it->second;
}

// The cast to unsigned matters: where char is signed, bytes from 0x80 up would be negative, count
// as blanks and be cut off Japanese text.
std::string TextTrim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::string TextFilePath(const std::string& fileName) {
  if (fileName.empty()) return std::string();
  const std::string program = platform::ProgramFolder();
  if (fileName[0] == '.') {
    const std::string path = platform::NativePath(Joined(program, fileName));
    return IsFile(path) ? path : std::string();
  }
  const std::string here = platform::NativePath(fileName);
  if (IsFile(here)) return here;
  // Without a program folder Joined would give back the bare name, which was just tried.
  if (program.empty()) return std::string();
  const std::string shipped = platform::NativePath(Joined(program, fileName));
  return IsFile(shipped) ? shipped : std::string();
}

QMsgResource::QMsgResource(const std::string& fileName) : m_name(fileName) {
  const std::string path = TextFilePath(fileName);
  // False for a file that is not found as well as for one that cannot be read; ReadMessage reports
  // both the same way.
  m_exists = !path.empty() && m_file.Load(path);
}

std::string QMsgResource::ReadMessage(const std::string& section, const std::string& key) const {
  if (!m_exists) return "Massage File is not found. (" + m_name + ")";
  const std::string value = TextTrim(m_file.Value(section, key));
  if (value.empty()) return "Massage is not found. (" + section + " : " + key + ")";
  return value;
}

namespace {

// The trimmed text of the control's key, "" when missing or blank.
std::string Key(const TextFile& file, const std::string& section, const std::string& name,
                const std::string& suffix) {
  return TextTrim(file.Value(section, name + suffix));
}

void ItemsReplace(const TextFile& file, const std::string& section, ui::FormControl& c) {
  // Items are only replaced, never added or removed.
  for (size_t i = 0; i < c.items.size(); ++i) {
    // Items count from 0: the third item of "grpRotate" is looked up as "grpRotate_items_2".
    const std::string t = Key(file, section, c.name, "_items_" + std::to_string(i));
    if (!t.empty()) c.items[i] = t;
  }
}

void ControlTextsApply(const TextFile& file, const std::string& section, ui::FormControl& c) {
  const std::string hint = Key(file, section, c.name, "_hint");
  if (!hint.empty()) c.hint = hint;
  switch (c.kind) {
    case ui::FormControlKind::StringGrid:
      for (int col = 0; col < c.colCount; ++col)
        for (int row = 0; row < c.rowCount; ++row) {
          // Column first, then row, both from 0: column 2 of the top row has the key ending
          // "_2:0".
          const std::string t =
              Key(file, section, c.name, "_" + std::to_string(col) + ":" + std::to_string(row));
          if (!t.empty()) ui::FormGridCellSet(c, col, row, t);
        }
      break;
    case ui::FormControlKind::Edit: {
      const std::string t = Key(file, section, c.name, "_text");
      if (!t.empty()) c.text = t;
      break;
    }
    case ui::FormControlKind::CheckList: ItemsReplace(file, section, c); break;
    case ui::FormControlKind::ComboBox: {
      // Remembered before the items change, so that the box can show the new wording of the same
      // choice.
      const int chosen = c.itemIndex;
      ItemsReplace(file, section, c);
      const std::string t = Key(file, section, c.name, "_text");
      if (!t.empty()) {
        // An explicit text wins over the chosen item's text.
        c.text = t;
      } else if (chosen >= 0 && chosen < static_cast<int>(c.items.size())) {
        c.itemIndex = chosen;
        c.text = c.items[static_cast<size_t>(chosen)];
      }
      break;
    }
    case ui::FormControlKind::StatusBar: {
      std::string t = Key(file, section, c.name, "_text");
      if (t.empty()) t = Key(file, section, c.name, "_simpletext");
      if (!t.empty()) c.text = t;
      break;
    }
    default: {
      const std::string t = Key(file, section, c.name, "_caption");
      if (!t.empty()) c.text = t;
      if (c.kind == ui::FormControlKind::RadioGroup) ItemsReplace(file, section, c);
      break;
    }
  }
}

}  // namespace

// Run this after the form has filled its lists, since items are replaced only where they already
// exist. The form's own caption is looked up under the form's name, like a control's.
void FormTextsApply(ui::Form& form, const std::string& fileName, const std::string& section) {
  const std::string path = TextFilePath(fileName);
  if (path.empty()) return;
  TextFile file;
  if (!file.Load(path)) return;
  const std::string caption = Key(file, section, form.name, "_caption");
  if (!caption.empty()) form.caption = caption;
  for (ui::FormControl& c : form.controls) ControlTextsApply(file, section, c);
}

}  // namespace dexlan
