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

class QNumericEdit;
// Adds an edit control made a numeric edit with its decimals and bounds,
// showing `text`; `edit` must outlive the form's run.
void NumericEditAdd(Form& form, QNumericEdit& edit, const std::string& name,
                    const std::string& parent, platform::ui::Rect rect, int digits,
                    const std::string& minimum, const std::string& maximum,
                    const std::string& text);

}  // namespace dexlan
