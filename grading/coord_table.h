// The coordinate table of the grading edits: per grading size an (x, y)
// pair in each row, shown to the user to edit. The rows come in pairs per
// picked element: an editable row (the offsets of the element's graded
// copies) and a row shown for information (the copies' lengths).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace grading {

inline constexpr int kCoordSizes = 100;

struct CoordRow {
  std::string title;  // what the row is, shown above its values
  bool editable = false;
  std::array<float, 2 * kCoordSizes> values{};  // (x, y) of size s at 2(s-1)
};

// The rows and the sizes they hold values for.
struct CoordTable {
  std::vector<CoordRow> rows;
  std::array<bool, kCoordSizes> sizeUsed{};
};

// The table as text: a title line for each row, then one line per used
// size, "size: x y", the values of rows that cannot be edited in
// parentheses.
std::string CoordTableText(const CoordTable& table);
// Reads edited text back into the editable rows: under each row's title
// every "size: x y" line of a used size sets that pair; other lines are
// passed over. False (the table unchanged) when a line of an editable row
// names a size or value that cannot be read.
bool CoordTableTextRead(const std::string& text, CoordTable& table);

// Shows the table for editing (mode 2: the graded-point layout). 1 when
// the user confirmed (the edited values are in the table), 0 when
// cancelled, -1 when the edit could not be read (told; the table shown
// again by the caller).
int16_t CoordTableShow(int16_t mode, CoordTable& table);

}  // namespace grading
