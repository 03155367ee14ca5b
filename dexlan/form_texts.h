// Form texts and messages: every user-visible text of the library's forms can
// be replaced from the INI text file "Quarnel.edt" (Shift-JIS), by section
// and key, so the forms can be translated without rebuilding them.
//   QInternational   re-labels a form and its controls once, as it opens
//   QMsgResource     hands out one message text by section and key
#pragma once

#include <map>
#include <string>

#include "platform/ui/form.h"

namespace dexlan {

inline constexpr char kTextFileName[] = "Quarnel.edt";

// The whole text file in memory: sections and keys compared without regard
// to ASCII case, the first of equal keys counts.
class TextFile {
 public:
  // False when the file cannot be read; a file beyond 4 MiB is read up to
  // that size.
  bool Load(const std::string& path);
  // The raw value, "" when there is none.
  std::string Value(const std::string& section, const std::string& key) const;

 private:
  std::map<std::string, std::string> m_values;  // "section\nkey", lower case
};

// Leading and trailing blanks and control characters removed.
std::string TextTrim(const std::string& text);

// The file's path: a name beginning with "." under the program folder (the
// current folder while none is named); any other name as it stands, in the
// current folder, and when it is not there, beside the program, where the
// English texts ship.  "" when no such file exists.
std::string TextFilePath(const std::string& fileName);

class QMsgResource {
 public:
  explicit QMsgResource(const std::string& fileName = kTextFileName);
  // The trimmed text of section and key, or the text that says what is
  // missing: the key, or the file.
  std::string ReadMessage(const std::string& section, const std::string& key) const;

 private:
  bool m_exists = false;
  std::string m_name;
  TextFile m_file;
};

// QInternational's work once the form's own creation has run: the form
// itself, then every control in the form's order, re-labelled from the
// section; a missing file leaves every built-in text.
void FormTextsApply(platform::ui::Form& form, const std::string& fileName,
                    const std::string& section);

}  // namespace dexlan
