// The in-memory worksheet: cells by column and row, interned formats,
// column and row sizes.
#include "celmacro/sheet_model.h"

#include <algorithm>

#include "celmacro/script_values.h"

namespace celmacro {

namespace {

// Converts ASCII letters and nothing else, so bytes of multi-byte UTF-8 characters pass unchanged
// and the locale plays no part.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// One corner: [$]letters[$]digits.  Advances *at past it.
bool CornerRead(std::string_view text, size_t* at, int* row, int* col) {
  // The position is advanced in a local copy; *at, *row and *col are written on success alone.
  size_t i = *at;
  if (i < text.size() && text[i] == '$') ++i;
  long long c = 0;
  size_t letters = 0;
  // The letters are digits in base 26 with A as 1 and no zero: "AB" gives 1 * 26 + 2 = 28. A
  // fourth letter is read just to show that the column is too long.
  while (i < text.size() && Upper(text[i]) >= 'A' && Upper(text[i]) <= 'Z' && letters < 4) {
    c = c * 26 + (Upper(text[i]) - 'A' + 1);
    ++i, ++letters;
  }
  // "XFD" gives 24 * 676 + 6 * 26 + 4 = 16384, the last column; "XFE" is refused.
  if (letters == 0 || letters > 3 || c > kMaxColumns) return false;
  if (i < text.size() && text[i] == '$') ++i;
  long long r = 0;
  size_t digits = 0;
  // Eight digits fit easily in r. A further digit stays unread, and CellRangeParse then refuses
  // the text because it was not used up.
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 8) {
    r = r * 10 + (text[i] - '0');
    ++i, ++digits;
  }
  if (digits == 0 || r < 1 || r > kMaxRows) return false;
  *at = i;
  *row = static_cast<int>(r);
  *col = static_cast<int>(c);
  return true;
}

// Equal formats must give equal hashes, or Intern would store a format twice. A field missing here
// would merely cause more collisions, as Intern compares the formats themselves.
size_t StyleHash(const CellStyle& s) {
  size_t h = std::hash<std::string>()(s.fontName);
  // The shifted running hash makes the result depend on the order of the values, so swapping the
  // settings of two borders normally changes it.
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<double>()(s.fontSize));
  mix((s.bold ? 1u : 0u) | (s.italic ? 2u : 0u) | (s.underline ? 4u : 0u) | (s.wrapText ? 8u : 0u) |
      (s.shrinkToFit ? 16u : 0u));
  mix(static_cast<size_t>(static_cast<uint32_t>(s.fontColour)));
  // Each value gets bits of its own: hAlign from bit 0, vAlign from bit 4, pattern from bit 8. An
  // enum grown past 15 values in the first two would overlap its neighbour.
  mix(static_cast<size_t>(s.hAlign) | (static_cast<size_t>(s.vAlign) << 4) |
      (static_cast<size_t>(s.pattern) << 8));
  mix(static_cast<size_t>(static_cast<uint32_t>(s.fillColour)));
  for (const BorderSide& b : s.borders)
    mix((b.present ? 1u : 0u) | (static_cast<size_t>(b.line) << 1) |
        (static_cast<size_t>(b.weight) << 5));
  mix(std::hash<std::string>()(s.numberFormat));
  return h;
}

// The number of characters of a UTF-8 text (continuation bytes not counted).
size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

bool CellRangeParse(std::string_view key, CellRange* out) {
  size_t at = 0;
  CellRange r;
  if (!CornerRead(key, &at, &r.row1, &r.col1)) return false;
  // A single cell is a range whose second corner equals its first.
  r.row2 = r.row1;
  r.col2 = r.col1;
  if (at < key.size() && key[at] == ':') {
    ++at;
    if (!CornerRead(key, &at, &r.row2, &r.col2)) return false;
  }
  // Leftover text refuses the key, so "B2:D5:E6" and "B2 " both fail.
  if (at != key.size()) return false;
  // Rows and columns are put in order separately: "D2:B5" becomes rows 2 to 5 and columns 2 to 4.
  if (r.row1 > r.row2) std::swap(r.row1, r.row2);
  if (r.col1 > r.col2) std::swap(r.col1, r.col2);
  *out = r;
  return true;
}

bool SheetNameValid(std::string_view utf8) {
  const size_t length = Utf8Length(utf8);
  if (length == 0 || length > 31) return false;
  // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up do not compare as negative
  // and get refused as control characters.
  for (unsigned char c : utf8) {
    if (c < 0x20 || c == 0x7F) return false;
    if (std::string_view("[]:*?/\\").find(static_cast<char>(c)) != std::string_view::npos)
      return false;
  }
  // front() and back() need a text that is not empty, which the length check above ensures.
  if (utf8.front() == '\'' || utf8.back() == '\'') return false;
  if (utf8.size() == 7) {
    std::string upper;
    for (char c : utf8) upper += Upper(c);
    if (upper == "HISTORY") return false;
  }
  return true;
}

// Puts the plain format at number 0. A new Cell and a column without a format of its own both rely
// on that number.
SheetModel::SheetModel() { Intern(CellStyle{}); }

// Returns the number of an equal stored format or appends a new one. Formats are never removed or
// reordered, so a number stays valid for the model's life; a reference from Style() may not, since
// push_back can move the table.
uint32_t SheetModel::Intern(const CellStyle& style) {
  const size_t h = StyleHash(style);
  const auto [first, last] = styleIndex_.equal_range(h);
  // Different formats can share a hash, so the match is decided by comparing them in full.
  for (auto it = first; it != last; ++it)
    if (styles_[it->second] == style) return it->second;
  const auto index = static_cast<uint32_t>(styles_.size());
  styles_.push_back(style);
  styleIndex_.emplace(h, index);
  return index;
}

// Gives the number of format `from` after the change. The memo holds results of one change, so
// callers start a fresh one for each operation.
uint32_t SheetModel::Changed(uint32_t from, const std::function<void(CellStyle&)>& change,
                             std::unordered_map<uint32_t, uint32_t>* memo) {
  // A range mostly holds a few formats: each is changed and interned once.
  const auto known = memo->find(from);
  if (known != memo->end()) return known->second;
  // The change is made on a copy, because other cells may share the stored format.
  CellStyle style = styles_[from];
  change(style);
  const uint32_t to = Intern(style);
  memo->emplace(from, to);
  return to;
}

// Counts first and makes cells afterwards, so a refusal leaves the sheet as it was.
bool SheetModel::CellsMake(const CellRange& range) {
  const size_t wanted = range.CellCount();
  // Refuses a huge range before anything walks over it.
  if (wanted > kMaxCells) return false;
  size_t existing = 0;
  for (int c = range.col1; c <= range.col2; ++c) {
    // The column sits in the high bits of the key and the row in the low 20, so the cells of one
    // column between two rows are neighbours in the map.
    auto it = cells_.lower_bound(Key(range.row1, c));
    const auto end = cells_.upper_bound(Key(range.row2, c));
    for (; it != end; ++it) ++existing;
  }
  // Just the missing cells count against the limit: a range of 10 cells with 4 present adds 6.
  if (cells_.size() + (wanted - existing) > kMaxCells) return false;
  if (existing == wanted) return true;
  for (int c = range.col1; c <= range.col2; ++c) {
    const auto columnStyle = columnStyles_.find(c);
    const uint32_t start = columnStyle != columnStyles_.end() ? columnStyle->second : 0;
    // The hint stays on the first cell at or after the key being looked at, which spares a search
    // from the root for each row.
    auto hint = cells_.lower_bound(Key(range.row1, c));
    for (int r = range.row1; r <= range.row2; ++r) {
      const uint64_t key = Key(r, c);
      if (hint != cells_.end() && hint->first == key) {
        ++hint;
        continue;
      }
      Cell cell;
      cell.style = start;
      hint = std::next(cells_.emplace_hint(hint, key, std::move(cell)));
    }
  }
  return true;
}

bool SheetModel::CellsFormat(const CellRange& range,
                             const std::function<void(CellStyle&)>& change) {
  if (!CellsMake(range)) return false;
  // One memo serves all columns of the range, so a format they share is changed once.
  std::unordered_map<uint32_t, uint32_t> memo;
  for (int c = range.col1; c <= range.col2; ++c) {
    auto it = cells_.lower_bound(Key(range.row1, c));
    const auto end = cells_.upper_bound(Key(range.row2, c));
    for (; it != end; ++it) it->second.style = Changed(it->second.style, change, &memo);
  }
  return true;
}

void SheetModel::ColumnsFormat(int col1, int col2, const std::function<void(CellStyle&)>& change) {
  std::unordered_map<uint32_t, uint32_t> memo;
  for (int c = col1; c <= col2; ++c) {
    // A column without a format gets an entry starting at 0, the plain format.
    uint32_t& own = columnStyles_[c];
    own = Changed(own, change, &memo);
    auto it = cells_.lower_bound(Key(1, c));
    const auto end = cells_.upper_bound(Key(kMaxRows, c));
    // Cells change from their own format rather than taking the column's, so a bold cell stays
    // bold when the column is realigned.
    for (; it != end; ++it) it->second.style = Changed(it->second.style, change, &memo);
  }
}

bool SheetModel::ContentSet(const CellRange& range, std::string_view content) {
  double number = 0;
  const bool isNumber = DecimalRead(content, &number);
  // The length limit applies to texts alone, since a number is stored as its value and not as its
  // characters.
  if (!isNumber && Utf8Length(content) > kMaxCellText) return false;
  if (!CellsMake(range)) return false;
  for (int c = range.col1; c <= range.col2; ++c) {
    auto it = cells_.lower_bound(Key(range.row1, c));
    const auto end = cells_.upper_bound(Key(range.row2, c));
    for (; it != end; ++it) {
      // The style is left alone, so formats set before the content survive it.
      Cell& cell = it->second;
      if (isNumber) {
        cell.kind = CellKind::Number;
        cell.number = number;
        cell.text.clear();
      } else {
        cell.kind = CellKind::Text;
        cell.text.assign(content);
      }
    }
  }
  return true;
}

void SheetModel::ColumnWidthSet(int col1, int col2, double width) {
  for (int c = col1; c <= col2; ++c) columnWidths_[c] = width;
}

void SheetModel::RowHeightSet(int row1, int row2, double height) {
  // After each row the hint moves to where the next one belongs, keeping long spans cheap.
  auto hint = rowHeights_.lower_bound(row1);
  for (int r = row1; r <= row2; ++r) {
    hint = rowHeights_.insert_or_assign(hint, r, height);
    ++hint;
  }
}

double SheetModel::ColumnWidth(int col) const {
  const auto it = columnWidths_.find(col);
  return it != columnWidths_.end() ? it->second : kDefaultColumnWidth;
}

double SheetModel::RowHeight(int row) const {
  const auto it = rowHeights_.find(row);
  return it != rowHeights_.end() ? it->second : kDefaultRowHeight;
}

int SheetModel::ColumnPixelsOf(double width) {
  constexpr double kDigit = 7, kPadding = 5;
  if (width <= 0) return 0;
  // Below one character the padding shrinks with the width: 0.5 gives 6 pixels. Both formulas give
  // 12 at width 1, so there is no jump.
  if (width < 1) return static_cast<int>(width * (kDigit + kPadding) + 0.5);
  // The default 8.43 gives 59 + 5 = 64 pixels.
  return static_cast<int>(width * kDigit + 0.5) + static_cast<int>(kPadding);
}

int SheetModel::RowPixelsOf(double height) {
  // The result is cut off, not rounded: 15 points give 20 pixels, 16 give 21.
  return height <= 0 ? 0 : static_cast<int>(4.0 / 3.0 * height);
}

long long SheetModel::ColumnsPixels(int col1, int col2) const {
  if (col2 < col1) return 0;
  const int standard = ColumnPixelsOf(kDefaultColumnWidth);
  // Takes all columns as standard, then corrects those with a stored width. Three columns, one of
  // width 10 (75 pixels), give 3 * 64 + (75 - 64) = 203.
  long long px = static_cast<long long>(col2 - col1 + 1) * standard;
  for (auto it = columnWidths_.lower_bound(col1); it != columnWidths_.end() && it->first <= col2;
       ++it)
    px += ColumnPixelsOf(it->second) - standard;
  return px;
}

long long SheetModel::RowsPixels(int row1, int row2) const {
  if (row2 < row1) return 0;
  const int standard = RowPixelsOf(kDefaultRowHeight);
  long long px = static_cast<long long>(row2 - row1 + 1) * standard;
  for (auto it = rowHeights_.lower_bound(row1); it != rowHeights_.end() && it->first <= row2; ++it)
    px += RowPixelsOf(it->second) - standard;
  return px;
}

// Null means the cell was never made; a cell that is formatted but has no content is returned with
// kind Empty.
const Cell* SheetModel::CellAt(int row, int col) const {
  const auto it = cells_.find(Key(row, col));
  return it != cells_.end() ? &it->second : nullptr;
}

void SheetModel::CellsVisit(const std::function<void(int, int, const Cell&)>& visit) const {
  // Undoes Key: B3 has the key (1 << 20) | 2, which gives row 3 and column 2.
  for (const auto& [key, cell] : cells_)
    visit(static_cast<int>(key & 0xFFFFF) + 1, static_cast<int>(key >> 20) + 1, cell);
}

}  // namespace celmacro
