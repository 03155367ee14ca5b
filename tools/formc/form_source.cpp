// The form source reader; see the header.
#include "form_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <sstream>
#include <utility>

#include "platform/encoding.h"

namespace formc {

namespace {

using display::PanelDefRecord;

// Positions count in cells of 12 by 26 pixels, but widths count in units of 14, so an item 6 wide
// covers 84 pixels, which is 7 columns and not 6.
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 26;
constexpr int kWidthUnit = 14;  // the reader takes an item's width as (right - left) / 14
constexpr int kTitleRows = 1;   // the title strip takes the first row
constexpr int kChoicePanels = display::kDefLastChoice - display::kDefFirstChoice + 1;  // 47
constexpr int16_t kFieldStyle = 1;   // skin entry frame
constexpr int16_t kButtonStyle = 1;  // skin command button
constexpr int16_t kChoiceStyle = 2;  // skin menu button, pressed when chosen

// Holds the state of one pass over one source. FormParse raises lineNumber and hands each line to
// Line, which picks the branch by the first word, reads the operands in source order and appends
// finished records to the form. A fault ends the pass through Fail, with the records of earlier
// lines still in the form.
struct Parser {
  Form* form = nullptr;
  std::string* error = nullptr;
  int lineNumber = 0;
  // Both stay 0 until the dialog line is read; the bounds checks of later items depend on them.
  int rows = 0, columns = 0;
  bool haveDialog = false;
  // Labels, frames and separators carry no index and are not entered here. A choice and a button
  // of one panel share a category, as do a text field and a command, so their indices must differ.
  std::set<std::pair<int, int>> used;  // (category, index)

  // Returns false in every case, so a check can report and leave in one statement.
  bool Fail(const std::string& what) {
    *error = "line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }

  // Reads into a long long so that a value too big for int still gets the range message. *out is
  // written only when the value passes.
  bool Number(std::istringstream& in, int lo, int hi, const char* what, int* out) {
    long long v = 0;
    if (!(in >> v)) return Fail(std::string("missing ") + what);
    if (v < lo || v > hi)
      return Fail(std::string(what) + " " + std::to_string(v) + " outside " + std::to_string(lo) +
                  ".." + std::to_string(hi));
    *out = static_cast<int>(v);
    return true;
  }

  // Takes what the earlier operands left of the line, so it has to be the last read. Blanks around
  // the text are dropped, and so is the '\r' that a CR LF source leaves at the end.
  bool Text(std::istringstream& in, bool required, PanelDefRecord* r) {
    std::string rest;
    std::getline(in, rest);
    size_t start = rest.find_first_not_of(' ');
    rest = start == std::string::npos ? std::string() : rest.substr(start);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
    if (required && rest.empty()) return Fail("missing text");
    std::string bytes;
    if (platform::Utf8ToCp932(rest, &bytes) != 0) return Fail("text not convertible to Shift-JIS");
    // The limit and textLength count Shift-JIS bytes after conversion, not UTF-8 bytes or
    // characters. The check must precede the copy into the record's text.
    if (bytes.size() > static_cast<size_t>(display::kPanelDefTextBytes))
      return Fail("text longer than 80 bytes");
    std::memcpy(r->text, bytes.data(), bytes.size());
    r->textLength = static_cast<int16_t>(bytes.size());
    return true;
  }

  // The item's cells must lie inside the dialog, below its title strip.
  bool Place(PanelDefRecord* r, int row, int column, int width) {
    if (!haveDialog) return Fail("an item before the dialog line");
    if (row < kTitleRows || row >= rows) return Fail("row outside the dialog");
    // The right edge mixes both units: column 30 with width 10 ends at 360 + 140 = 500, past the
    // 480 pixels of a 40-column dialog.
    if (column < 0 || column * kCellWidth + width * kWidthUnit > columns * kCellWidth)
      return Fail("item reaches past the dialog's right edge");
    r->row = static_cast<int16_t>(row);
    r->column = static_cast<int16_t>(column);
    r->rect[0] = static_cast<int16_t>(column * kCellWidth);
    r->rect[1] = static_cast<int16_t>(row * kCellHeight);
    r->rect[2] = static_cast<int16_t>(column * kCellWidth + width * kWidthUnit);
    r->rect[3] = static_cast<int16_t>((row + 1) * kCellHeight);
    r->colour = 7;
    return true;
  }

  // The insertion is itself the test: a pair already in the set is not inserted again, and that
  // means a duplicate.
  bool Unique(int category, int index) {
    if (!used.insert({category, index}).second)
      return Fail("item " + std::to_string(index) + " given twice");
    return true;
  }

  bool Line(const std::string& raw) {
    // '#' followed by a digit is a caption showing a text slot ("#3").
    size_t comment = raw.find('#');
    // Steps over each '#' that a digit follows and stops at the first other one, or at a '#'
    // ending the line. With none left, comment is npos and substr keeps the whole line.
    while (comment != std::string::npos && comment + 1 < raw.size() &&
           std::isdigit(static_cast<unsigned char>(raw[comment + 1])) != 0)
      comment = raw.find('#', comment + 1);
    std::string line = raw.substr(0, comment);
    std::istringstream in(line);
    std::string word;
    // Blank and comment-only lines are accepted, yet they still count in lineNumber.
    if (!(in >> word)) return true;
    PanelDefRecord r;
    int row = 0, column = 0, width = 0, index = 0, panel = 0;
    if (word == "form") {
      // formc.cpp makes the output file's name from this word.
      if (!(in >> form->name) || form->name.size() > 10)
        return Fail("form name missing or longer than 10 bytes");
      return true;
    }
    if (word == "dialog") {
      int h = 0, v = 0;
      // Item lines check against the size set here, so a second dialog could invalidate records
      // already placed.
      if (haveDialog) return Fail("a second dialog line");
      if (!Number(in, 2, 24, "rows", &rows) || !Number(in, 8, 85, "columns", &columns) ||
          !Number(in, -5, 5, "horizontal alignment", &h) ||
          !Number(in, -5, 5, "vertical alignment", &v) || !Text(in, false, &r))
        return false;
      r.rect[2] = static_cast<int16_t>(columns * kCellWidth);
      r.rect[3] = static_cast<int16_t>(rows * kCellHeight);
      // Alignment may be negative and is kept as a two's complement byte: -1 becomes 255.
      r.flag[0] = static_cast<uint8_t>(static_cast<int8_t>(h));
      r.flag[1] = static_cast<uint8_t>(static_cast<int8_t>(v));
      form->records[display::kDefDialog - 1].push_back(r);
      haveDialog = true;
      return true;
    }
    if (word == "label") {
      if (!Number(in, 0, 23, "row", &row) || !Number(in, 0, 84, "column", &column) ||
          !Text(in, true, &r))
        return false;
      // A label has no width operand, so its text's pixels are rounded up to whole units: 4 bytes
      // need 48 pixels, (48 + 13) / 14 = 4 units, 56 pixels.
      if (!Place(&r, row, column, (r.textLength * kCellWidth + kWidthUnit - 1) / kWidthUnit))
        return false;
      form->records[display::kDefLabels - 1].push_back(r);
      return true;
    }
    if (word == "choice" || word == "button") {
      if (!Number(in, 1, kChoicePanels, "panel", &panel) ||
          !Number(in, 1, display::kPanelDefIndexMax, "item", &index) ||
          !Number(in, 0, 23, "row", &row) || !Number(in, 0, 84, "column", &column) ||
          !Number(in, 1, display::kPanelDefTextBytes, "width", &width) || !Text(in, true, &r))
        return false;
      if (r.textLength > width) return Fail("text wider than the item");
      // Panels and categories both count from 1, while the records array counts from 0, hence the
      // further - 1 when the record is stored.
      int category = display::kDefFirstChoice + panel - 1;
      if (!Place(&r, row, column, width) || !Unique(category, index)) return false;
      // The sign tells the two apart: "button 1 4 ..." stores -4, a choice with item 4 stores 4.
      // Unique has already seen the positive number, so both forms clash.
      r.index = static_cast<int16_t>(word == "button" ? -index : index);
      r.style = word == "button" ? kButtonStyle : kChoiceStyle;
      form->records[category - 1].push_back(r);
      return true;
    }
    if (word == "command") {
      // A closing button that no choice panel answers: a text field with
      // the exit mark, its caption a label laid over it.
      if (!Number(in, 1, display::kPanelDefIndexMax, "item", &index) ||
          !Number(in, 0, 23, "row", &row) || !Number(in, 0, 84, "column", &column) ||
          !Number(in, 1, display::kPanelDefTextBytes, "width", &width) || !Text(in, true, &r))
        return false;
      if (r.textLength > width) return Fail("text wider than the item");
      if (!Place(&r, row, column, width) || !Unique(display::kDefTextFields, index)) return false;
      // Copied before index and style are set, so the caption keeps the text and place but not the
      // button's marks.
      PanelDefRecord caption = r;
      // Only the right edge changes. "Close" takes 5 bytes, 60 pixels, rounded up to 70, within
      // its button 8 wide (112 pixels). As the text is no longer than the width, the caption
      // cannot outgrow the button.
      caption.rect[2] = static_cast<int16_t>(
          caption.rect[0] + (r.textLength * kCellWidth + kWidthUnit - 1) / kWidthUnit * kWidthUnit);
      form->records[display::kDefLabels - 1].push_back(caption);
      r.index = static_cast<int16_t>(-index);
      r.style = kButtonStyle;
      // The label now carries the words; the field's own text is emptied.
      r.textLength = 0;
      std::memset(r.text, 0, sizeof r.text);
      form->records[display::kDefTextFields - 1].push_back(r);
      return true;
    }
    if (word == "number" || word == "text") {
      if (!Number(in, 1, display::kPanelDefIndexMax, "item", &index) ||
          !Number(in, 0, 23, "row", &row) || !Number(in, 0, 84, "column", &column) ||
          !Number(in, 1, display::kPanelDefTextBytes, "width", &width))
        return false;
      // Numbers and texts are separate categories, so number 1 and text 1 may stand in one form.
      int category = word == "number" ? display::kDefNumberFields : display::kDefTextFields;
      if (!Place(&r, row, column, width) || !Unique(category, index)) return false;
      r.index = static_cast<int16_t>(index);
      r.style = kFieldStyle;
      form->records[category - 1].push_back(r);
      return true;
    }
    if (word == "frame" || word == "separator") {
      int spanRows = 1, spanColumns = 0;
      if (!Number(in, 0, 23, "row", &row) || !Number(in, 0, 84, "column", &column)) return false;
      if (word == "frame" && !Number(in, 1, 24, "rows", &spanRows)) return false;
      if (!Number(in, 1, 85, "columns", &spanColumns)) return false;
      // Place is not used here: spans count in whole 12-pixel columns, and row 0 is allowed.
      if (!haveDialog || row + spanRows > rows || column + spanColumns > columns)
        return Fail("reaches past the dialog");
      r.rect[0] = static_cast<int16_t>(column * kCellWidth);
      r.rect[2] = static_cast<int16_t>((column + spanColumns) * kCellWidth);
      if (word == "frame") {
        // The frame stands 4 pixels outside its cells above and below: row 2 with 3 rows runs from
        // 48 to 134.
        r.rect[1] = static_cast<int16_t>(row * kCellHeight - 4);
        r.rect[3] = static_cast<int16_t>((row + spanRows) * kCellHeight + 4);
        form->records[display::kDefFrames - 1].push_back(r);
      } else {
        // The line is 2 pixels thick and starts 6 below the row's bottom edge: under row 2 it runs
        // from 84 to 86.
        r.rect[1] = static_cast<int16_t>((row + 1) * kCellHeight + 6);
        r.rect[3] = static_cast<int16_t>(r.rect[1] + 2);
        form->records[display::kDefSeparatorsH - 1].push_back(r);
      }
      return true;
    }
    return Fail("unknown line \"" + word + "\"");
  }
};

}  // namespace

// Expects a fresh form, since records are appended to whatever it holds. The checks after the loop
// concern the whole source, so their message carries the number of the last line read.
bool FormParse(const std::string& text, Form* form, std::string* error) {
  Parser p;
  p.form = form;
  p.error = error;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    ++p.lineNumber;
    if (!p.Line(line)) return false;
  }
  if (form->name.empty()) return p.Fail("no form line");
  if (!p.haveDialog) return p.Fail("no dialog line");
  bool any = false;
  // Something besides labels must lie in this range. A single command suffices, because its button
  // is stored among the text fields.
  for (int c = display::kDefNumberFields; c <= display::kDefLastChoice; ++c)
    if (c != display::kDefLabels && !form->records[c - 1].empty()) any = true;
  if (!any) return p.Fail("the form has nothing to answer");
  return true;
}

// The record lists are checked before building, the total length after it, when it is first known.
// On the length failure *bytes already holds the oversized result.
bool FormBuild(const Form& form, std::vector<uint8_t>* bytes, std::string* error) {
  for (const auto& list : form.records)
    if (list.size() > 32767) {
      *error = "too many records in one category";
      return false;
    }
  *bytes = display::PanelDefFileBuild(form.records, form.lines);
  if (bytes->size() > static_cast<size_t>(display::kPanelDefFileMax)) {
    *error = "the file would be longer than 48,000 bytes";
    return false;
  }
  return true;
}

}  // namespace formc
