// Reading one form source (resources/forms/*.form) into the records of a
// panel definition file, with every count, position and size checked.
//
// Source lines (cells: rows of 26 and columns of 12 pixels; '#' starts a
// comment unless a digit follows it: "#3" is a caption showing text slot
// 3; texts are the rest of the line, UTF-8):
//   form NAME                          the form's name ("sys$....")
//   dialog ROWS COLUMNS H V TITLE      the dialog: size in cells, alignment codes
//   label ROW COLUMN TEXT              a static label
//   choice PANEL INDEX ROW COLUMN WIDTH TEXT   a radio choice of panel 1..47
//   button PANEL INDEX ROW COLUMN WIDTH TEXT   a choice that closes the dialog
//   number INDEX ROW COLUMN WIDTH      a number field
//   text INDEX ROW COLUMN WIDTH        a text field
//   command INDEX ROW COLUMN WIDTH TEXT  a closing button outside the choice
//                                      panels (answers its index, sets no choice)
//   frame ROW COLUMN ROWS COLUMNS      a skin frame around cells
//   separator ROW COLUMN COLUMNS       a horizontal separator under a row
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"

namespace formc {

struct Form {
  std::string name;
  std::vector<display::PanelDefRecord> records[display::kPanelDefCategories - 1];
  std::vector<display::PanelDefLine> lines;
};

// Parses the source; false with *error ("line N: ...") at the first fault.
bool FormParse(const std::string& text, Form* form, std::string* error);
// The file bytes; false when the form does not fit the file's limits.
bool FormBuild(const Form& form, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace formc
