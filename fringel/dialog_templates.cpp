/*
 * Turns a line-based text description, built into the program, into the dialog template of a given
 * number. A "dialog" line opens a description, and the control lines after it belong to it until
 * the next such line. The text is parsed anew on each request, and the caller's template is filled
 * only when the whole dialog was read without error.
 */
#include "fringel/dialog_templates.h"

#include <sstream>
#include <utility>

#include "platform/encoding.h"

namespace fringel {

namespace ui = platform::ui;

namespace {

// The included file must consist of string literals, which become this array's initial value.
const char kTemplateText[] =
#include "fringel/dialog_templates.inc"
    ;

// Takes what is left of the line without its leading blanks; a line with no text gives an empty
// string. If the conversion fails, the unconverted bytes are used.
std::string Rest(std::istringstream& in) {
  std::string rest;
  std::getline(in >> std::ws, rest);
  std::string bytes;
  // Texts are written in UTF-8; the dialogs take CP932.
  return platform::Utf8ToCp932(rest, &bytes) == 0 ? bytes : rest;
}

// "radio" and "radiogroup" give the same kind; the parser tells them apart by the word itself.
bool KindOf(const std::string& word, ui::ControlKind* kind) {
  static const std::pair<const char*, ui::ControlKind> kKinds[] = {
      {"static", ui::ControlKind::Static},  {"edit", ui::ControlKind::Edit},
      {"button", ui::ControlKind::Button},  {"default", ui::ControlKind::DefaultButton},
      {"check", ui::ControlKind::CheckBox}, {"picture", ui::ControlKind::Picture},
      {"radio", ui::ControlKind::Radio},    {"radiogroup", ui::ControlKind::Radio},
      {"list", ui::ControlKind::ListBox},
  };
  for (const auto& [name, k] : kKinds)
    if (word == name) {
      *kind = k;
      return true;
    }
  return false;
}

}  // namespace

bool DialogTemplateParse(const std::string& text, int number, ui::DialogTemplate* out,
                         std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  bool inside = false, found = false;
  ui::DialogTemplate t;
  auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++lineNumber;
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') continue;
    if (word == "dialog") {
      int id = 0, width = 0, height = 0;
      if (!(in >> id >> width >> height) || width <= 0 || height <= 0)
        return fail("a dialog needs number, width, height");
      // This follows the check of the size values, so a malformed header right after the wanted
      // dialog still makes the request fail.
      if (inside) break;
      inside = id == number;
      if (inside) {
        found = true;
        t.width = width;
        t.height = height;
        t.caption = Rest(in);
      }
      continue;
    }
    // Controls of other dialogs are skipped unread, so mistakes in them do not affect this
    // request.
    if (!inside) continue;
    ui::ControlSpec c;
    int left = 0, top = 0, width = 0, height = 0;
    if (!KindOf(word, &c.kind)) return fail("unknown control kind " + word);
    c.groupStart = word == "radiogroup";  // the first radio button of a group
    if (!(in >> c.id >> left >> top >> width >> height) || width <= 0 || height <= 0)
      return fail("a control needs id, left, top, width, height");
    // The text gives sizes, the rectangle edges: "button 7 10 20 80 24 Save" becomes 10, 20, 90,
    // 44.
    c.rect = ui::Rect{left, top, left + width, top + height};
    c.text = Rest(in);
    t.controls.push_back(std::move(c));
  }
  // The whole text has been read by now, so the line number in this message is that of its last
  // line.
  if (!found) return fail("no dialog " + std::to_string(number));
  *out = std::move(t);
  return true;
}

bool DialogTemplateGet(int number, ui::DialogTemplate* out, std::string* error) {
  return DialogTemplateParse(kTemplateText, number, out, error);
}

}  // namespace fringel
