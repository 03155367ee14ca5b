// The forms' shared helpers; see the header.
#include "dexlan/form_support.h"

#include <cstdlib>

#include "dexlan/numeric_edit.h"
#include "platform/ui/dialogs.h"

namespace dexlan {

namespace ui = platform::ui;

// Appends the control to the form and returns the stored element, not the local copy, so that the
// caller can set further properties on it.
FormControl& ControlAdd(Form& form, const std::string& name, FormControlKind kind,
                        const std::string& parent, ui::Rect rect, const std::string& text) {
  FormControl c;
  c.name = name;
  c.kind = kind;
  c.parent = parent;
  c.rect = rect;
  c.text = text;
  form.controls.push_back(std::move(c));
  return form.controls.back();
}

// Looks a control up by name and never returns without one, so callers use the result unchecked;
// the control must have been added before.
FormControl& Ctl(Form& form, const std::string& name) {
  FormControl* c = ui::FormFind(form, name);
  // A name the form did not build is a fault in the form's own code.
  if (c == nullptr) std::abort();
  return *c;
}

void ErrorBox(const std::string& text) {
  ui::MessageBoxShow(0, text, "Error", ui::MB_OK | ui::MB_ICONSTOP);
}

std::string FileOpenError(const std::string& name) {
  return "Cannot open the file \"" + name + "\".";
}

std::string FileWriteError(const std::string& name) {
  return "Cannot write the file \"" + name + "\".";
}

// Clears the radio buttons with the same parent, then checks the named one. The loop clears that
// one too, so the check must come last. No click event is raised.
void RadioCheck(Form& form, const std::string& name) {
  FormControl& on = Ctl(form, name);
  for (FormControl& c : form.controls)
    if (c.kind == FormControlKind::RadioButton && c.parent == on.parent) c.checked = false;
  on.checked = true;
}

// The control is added without text; the text is set through QNumericEdit once the digits and
// limits are in place.
void NumericEditAdd(Form& form, QNumericEdit& edit, const std::string& name,
                    const std::string& parent, platform::ui::Rect rect, int digits,
                    const std::string& minimum, const std::string& maximum,
                    const std::string& text) {
  FormControl& c = ControlAdd(form, name, FormControlKind::Edit, parent, rect);
  edit.Attach(c);
  edit.DecimalDigitSet(digits);
  edit.MaxValueSet(maximum);
  edit.MinValueSet(minimum);
  QNumericEdit::TextSet(c, text);
}

}  // namespace dexlan
