// The library's dialog templates, authored as text beside the other
// resources and built into the library.
#pragma once

#include <string>

#include "platform/ui/template_dialog.h"

namespace fringel {

// Dialog numbers of the templates.
enum DialogNumber : int {
  kDialogHatchEditor = 104,
  kDialogHatchSelect = 105,
  kDialogLineSelect = 103,
  kDialogLineRegister = 102,
  kDialogLineAdd = 106,
  kDialogPatternEditor = 101,
};

// The template of a dialog; false (and an error line) when the text holds
// none or a line of it is bad.
bool DialogTemplateGet(int number, platform::ui::DialogTemplate* out, std::string* error = nullptr);
// The same, read from template text.
bool DialogTemplateParse(const std::string& text, int number, platform::ui::DialogTemplate* out,
                         std::string* error = nullptr);

}  // namespace fringel
