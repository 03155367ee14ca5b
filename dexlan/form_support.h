// What the library's forms share: building the control table, the error box
// of the class library, and small helpers over the table.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace dexlan {

using platform::ui::Form;
using platform::ui::FormControl;
using platform::ui::FormControlKind;

// Adds a control to the form's table and returns it (valid until the next
// one is added).
FormControl& ControlAdd(Form& form, const std::string& name, FormControlKind kind,
                        const std::string& parent, platform::ui::Rect rect,
                        const std::string& text = std::string());
// The control of that name; the forms only ask for names they built.
FormControl& Ctl(Form& form, const std::string& name);

// The class library's error box (OK, stop icon).
void ErrorBox(const std::string& text);
// "Cannot open the file NAME." / "Cannot write the file NAME."
std::string FileOpenError(const std::string& name);
std::string FileWriteError(const std::string& name);

// Checks a radio button and clears the others on its parent.
void RadioCheck(Form& form, const std::string& name);

}  // namespace dexlan
