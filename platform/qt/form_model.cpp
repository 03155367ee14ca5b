// The forms' control table and the user actions on it.  No toolkit here: the
// runner (form_runner.cpp) shows the table and turns what a person does into
// these same actions, and scripts and tests call them directly.
#include <algorithm>
#include <string>

#include "platform/encoding.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace platform::ui {

namespace {

// Carries out user actions on a Form. An action on a control finds it by name, refuses when it is
// missing, of the wrong kind or not usable, updates the table and, where the action has an event,
// reports it through Raise to the form's handler. A handler may alter the table, so a FormControl
// pointer found before Raise must not be used after it without another FormFind. A form is ended
// by setting modalResult. Text lengths and caret positions count bytes, not characters.
void Raise(Form& form, const FormEvent& e) {
  if (form.handler) form.handler(form, e);
}

FormControl* Usable(Form& form, const std::string& name, FormControlKind kind) {
  FormControl* c = FormFind(form, name);
  if (c == nullptr || c->kind != kind || !FormControlUsable(form, *c)) return nullptr;
  return c;
}

std::string Utf8(const std::string& cp932) {
  std::string out;
  Cp932ToUtf8(cp932, &out);
  return out;
}

const char* KindName(FormControlKind k) {
  switch (k) {
    case FormControlKind::Label: return "label";
    case FormControlKind::Button: return "button";
    case FormControlKind::GroupBox: return "group";
    case FormControlKind::RadioGroup: return "radiogroup";
    case FormControlKind::RadioButton: return "radio";
    case FormControlKind::CheckBox: return "checkbox";
    case FormControlKind::CheckList: return "checklist";
    case FormControlKind::Edit: return "edit";
    case FormControlKind::ComboBox: return "combo";
    case FormControlKind::StringGrid: return "grid";
    case FormControlKind::TabControl: return "tabs";
    case FormControlKind::Image: return "image";
    case FormControlKind::StatusBar: return "status";
  }
  return "?";
}

}  // namespace

// Gives the first match, so a duplicate name hides the later control. The pointer goes into
// form.controls and lasts no longer than the element there.
FormControl* FormFind(Form& form, const std::string& name) {
  for (FormControl& c : form.controls)
    if (c.name == name) return &c;
  return nullptr;
}

const FormControl* FormFind(const Form& form, const std::string& name) {
  for (const FormControl& c : form.controls)
    if (c.name == name) return &c;
  return nullptr;
}

// Climbs from the control through its parents by name; one hidden ancestor is enough to hide it.
// An empty parent name stands for the form itself and ends the walk with true, while a name that
// matches no control ends it with false.
bool FormControlShowing(const Form& form, const FormControl& control) {
  const FormControl* c = &control;
  // Bounded by the table's size, so a parent loop cannot hang the walk.
  for (size_t depth = 0; c != nullptr && depth <= form.controls.size(); ++depth) {
    if (!c->visible) return false;
    if (c->parent.empty()) return true;
    c = FormFind(form, c->parent);
  }
  return false;
}

// The same walk as FormControlShowing with enabled tested at each level too, so disabling a group
// box blocks actions on the controls inside it.
bool FormControlUsable(const Form& form, const FormControl& control) {
  const FormControl* c = &control;
  for (size_t depth = 0; c != nullptr && depth <= form.controls.size(); ++depth) {
    if (!c->visible || !c->enabled) return false;
    if (c->parent.empty()) return true;
    c = FormFind(form, c->parent);
  }
  return false;
}

// Cells are stored by column, then row. Those still in range keep their text, and new columns get
// width 64. The selected row is pulled back to the last one: itemIndex 5 becomes 2 when the grid
// shrinks to 3 rows, and -1 (no row) when it shrinks to 0.
void FormGridSize(FormControl& grid, int cols, int rows) {
  grid.colCount = std::max(cols, 0);
  grid.rowCount = std::max(rows, 0);
  grid.cells.resize(static_cast<size_t>(grid.colCount));
  for (auto& column : grid.cells) column.resize(static_cast<size_t>(grid.rowCount));
  grid.colWidths.resize(static_cast<size_t>(grid.colCount), 64);
  if (grid.itemIndex >= grid.rowCount) grid.itemIndex = grid.rowCount - 1;
}

std::string FormGridCell(const FormControl& grid, int col, int row) {
  if (col < 0 || row < 0 || col >= static_cast<int>(grid.cells.size())) return std::string();
  const auto& column = grid.cells[static_cast<size_t>(col)];
  return row < static_cast<int>(column.size()) ? column[static_cast<size_t>(row)] : std::string();
}

// Tests against the counts and then indexes cells directly, so the grid must have been sized by
// FormGridSize. A position outside it is silently ignored.
void FormGridCellSet(FormControl& grid, int col, int row, const std::string& text) {
  if (col < 0 || row < 0 || col >= grid.colCount || row >= grid.rowCount) return;
  grid.cells[static_cast<size_t>(col)][static_cast<size_t>(row)] = text;
}

// Builds the line that a script's read action logs. The enabled and visible values at the end are
// the control's own flags and do not take its parents into account.
std::string FormControlDescribe(const FormControl& c) {
  std::string s = std::string(KindName(c.kind)) + " text=\"" + Utf8(c.text) + "\"";
  switch (c.kind) {
    case FormControlKind::CheckBox:
    case FormControlKind::RadioButton: s += c.checked ? " checked=1" : " checked=0"; break;
    case FormControlKind::RadioGroup:
    case FormControlKind::ComboBox:
    case FormControlKind::TabControl: {
      s += " item=" + std::to_string(c.itemIndex) + " items=\"";
      for (size_t i = 0; i < c.items.size(); ++i) s += (i ? "|" : "") + Utf8(c.items[i]);
      s += "\"";
      break;
    }
    case FormControlKind::CheckList: {
      s += " items=\"";
      for (size_t i = 0; i < c.items.size(); ++i) s += (i ? "|" : "") + Utf8(c.items[i]);
      s += "\" checks=";
      for (size_t i = 0; i < c.items.size(); ++i)
        s += i < c.itemChecks.size() && c.itemChecks[i] ? '1' : '0';
      break;
    }
    case FormControlKind::StringGrid: {
      s += " row=" + std::to_string(c.itemIndex) + " cells=\"";
      // Printed row by row although stored by column: a 2 by 2 grid reads a,b|c,d.
      for (int r = 0; r < c.rowCount; ++r) {
        if (r) s += "|";
        for (int col = 0; col < c.colCount; ++col)
          s += (col ? "," : "") + Utf8(FormGridCell(c, col, r));
      }
      s += "\"";
      break;
    }
    case FormControlKind::Edit:
      s += " caret=" + std::to_string(c.selStart) + "," + std::to_string(c.selLength);
      break;
    case FormControlKind::Image:
      s += c.picturePath.empty() ? " picture=\"built-in " + Utf8(c.pictureText) + "\""
                                 : " picture=\"" + c.picturePath + "\"";
      break;
    default: break;
  }
  s += c.enabled ? " enabled=1" : " enabled=0";
  s += c.visible ? " visible=1" : " visible=0";
  return s;
}

bool FormClick(Form& form, const std::string& name) {
  FormControl* c = FormFind(form, name);
  if (c == nullptr || !FormControlUsable(form, *c)) return false;
  switch (c->kind) {
    case FormControlKind::Button:
      // The button's result first, as the class library does: a handler that
      // cannot finish its work takes it back.
      if (c->modalResult != kModalNone) form.modalResult = c->modalResult;
      break;
    case FormControlKind::CheckBox: c->checked = !c->checked; break;
    case FormControlKind::RadioButton:
      if (c->checked) return true;
      // The radio buttons that share a parent name form one set. The whole set is cleared first,
      // hidden or disabled members included, so that one button is left on.
      for (FormControl& other : form.controls)
        if (other.kind == FormControlKind::RadioButton && other.parent == c->parent)
          other.checked = false;
      c->checked = true;
      break;
    default: return false;
  }
  Raise(form, FormEvent{name, FormEventKind::Click});
  return true;
}

bool FormItemChoose(Form& form, const std::string& name, int index) {
  FormControl* c = FormFind(form, name);
  if (c == nullptr || !FormControlUsable(form, *c)) return false;
  switch (c->kind) {
    case FormControlKind::RadioGroup:
    case FormControlKind::ComboBox:
      if (index < 0 || index >= static_cast<int>(c->items.size())) return false;
      if (c->itemIndex == index) return true;
      c->itemIndex = index;
      // The text has to follow the item: the runner shows an item as chosen only while the two
      // agree.
      if (c->kind == FormControlKind::ComboBox) c->text = c->items[static_cast<size_t>(index)];
      Raise(form, FormEvent{name, FormEventKind::Click});
      return true;
    case FormControlKind::TabControl:
      if (index < 0 || index >= static_cast<int>(c->items.size())) return false;
      if (c->itemIndex == index) return true;
      // Raised while itemIndex still holds the old tab, so the handler can tell which page is
      // being left. The move then goes ahead whatever the handler does, unless it takes the
      // control out of the table.
      Raise(form, FormEvent{name, FormEventKind::Changing});
      // The handler may have changed the table; find the tabs again.
      if ((c = FormFind(form, name)) == nullptr) return false;
      c->itemIndex = index;
      Raise(form, FormEvent{name, FormEventKind::Change});
      return true;
    case FormControlKind::StringGrid:
      if (index < 0 || index >= c->rowCount) return false;
      c->itemIndex = index;
      return true;
    default: return false;
  }
}

bool FormItemCheck(Form& form, const std::string& name, int index, bool checked) {
  FormControl* c = Usable(form, name, FormControlKind::CheckList);
  if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return false;
  c->itemChecks.resize(c->items.size(), 0);
  c->itemChecks[static_cast<size_t>(index)] = checked ? 1 : 0;
  c->itemIndex = index;
  Raise(form, FormEvent{name, FormEventKind::Click});
  return true;
}

// Replaces the whole text without asking keyFilter, and raises Change even when the text is the
// same as before.
bool FormTextEnter(Form& form, const std::string& name, const std::string& text) {
  FormControl* c = Usable(form, name, FormControlKind::Edit);
  if (c == nullptr || c->readOnly) return false;
  c->text = text;
  c->selStart = static_cast<int>(text.size());
  c->selLength = 0;
  Raise(form, FormEvent{name, FormEventKind::Change});
  return true;
}

// On a text of 5 bytes, start 3 and length 9 give caret 3 and a selection of 2; negative values
// become 0. No event is raised, and a read-only edit accepts the call too.
bool FormCaretSet(Form& form, const std::string& name, int start, int length) {
  FormControl* c = Usable(form, name, FormControlKind::Edit);
  if (c == nullptr) return false;
  const int n = static_cast<int>(c->text.size());
  c->selStart = std::clamp(start, 0, n);
  c->selLength = std::clamp(length, 0, n - c->selStart);
  return true;
}

// Types one byte at the caret. The key filter decides first: Rejected beeps and ends the call,
// Pass lets the editing below happen, and another verdict skips that editing and keeps the text as
// the filter left it.
KeyVerdict FormCharType(Form& form, const std::string& name, char ch) {
  FormControl* c = Usable(form, name, FormControlKind::Edit);
  if (c == nullptr || c->readOnly) return KeyVerdict::Rejected;
  // The text may have been shortened since the caret was set, so the offsets are brought into
  // range before they index it.
  const int n = static_cast<int>(c->text.size());
  c->selStart = std::clamp(c->selStart, 0, n);
  c->selLength = std::clamp(c->selLength, 0, n - c->selStart);
  // Copied before the filter runs, so that the comparison at the end also catches a change made by
  // the filter.
  const std::string before = c->text;
  KeyVerdict v = c->keyFilter ? c->keyFilter(*c, ch) : KeyVerdict::Pass;
  if (v == KeyVerdict::Rejected) {
    BeepSound(0);
    return v;
  }
  if (v == KeyVerdict::Pass) {
    const size_t at = static_cast<size_t>(c->selStart);
    if (ch == 8) {
      // Backspace: the selection, or the character left of the caret.
      if (c->selLength > 0) {
        c->text.erase(at, static_cast<size_t>(c->selLength));
      } else if (at > 0) {
        c->text.erase(at - 1, 1);
        --c->selStart;
      }
    } else if (static_cast<unsigned char>(ch) >= 0x20) {
      // With abc, caret 1 and one byte selected, typing X gives aXc and caret 2. The unsigned cast
      // in the test matters where char is signed: CP932 bytes from 0x80 up would be negative there
      // and be dropped.
      c->text.replace(at, static_cast<size_t>(c->selLength), 1, ch);
      ++c->selStart;
    }
    c->selLength = 0;
  }
  if (c->text != before) Raise(form, FormEvent{name, FormEventKind::Change});
  return v;
}

bool FormCellClick(Form& form, const std::string& name, int col, int row) {
  FormControl* c = Usable(form, name, FormControlKind::StringGrid);
  if (c == nullptr || col < 0 || row < 0 || col >= c->colCount || row >= c->rowCount) return false;
  // A click in a fixed column leaves the selected row alone but is still reported with its cell.
  if (col >= c->fixedCols) c->itemIndex = row;
  Raise(form, FormEvent{name, FormEventKind::MouseUp, col, row});
  return true;
}

void FormCloseBox(Form& form) { form.modalResult = kModalCancel; }

// Only the first button with the matching flag counts. If it is not usable the key does nothing,
// and neither a later button nor the cancel at the end is tried. Escape therefore cancels directly
// only on a form without a cancel button, and Enter without a default button has no effect.
void FormKey(Form& form, bool escape) {
  for (FormControl& c : form.controls) {
    if (c.kind != FormControlKind::Button || !(escape ? c.isCancel : c.isDefault)) continue;
    if (FormControlUsable(form, c)) FormClick(form, c.name);
    return;
  }
  if (escape) form.modalResult = kModalCancel;
}

}  // namespace platform::ui
