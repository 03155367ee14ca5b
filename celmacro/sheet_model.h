// The worksheet as the script builds it, held in memory until the end.
//
// The workbook library writes every cell exactly once, while a script sets a
// cell's content on one line and its font, borders and fill on later lines,
// and formats ranges before and after their contents.  So the lines change
// this model, and the workbook is written from it once when the script is
// done (workbook_file.h).
//
// Cells are kept by column, then row, so that a column's cells lie together
// (a column format reaches them in one sweep).  Cell formats are interned:
// each distinct format is stored once and cells refer to it by number, so a
// table of thousands of cells in a few formats stays small and the writer
// makes one workbook format per distinct one.
//
// Rows and columns count from 1.  Limits are those of the workbook format
// (1,048,576 rows, 16,384 columns); a sheet holds at most kMaxCells cells, so
// a script naming a huge range gets an error for that line instead of using
// up the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace celmacro {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;
inline constexpr size_t kMaxCells = size_t{1} << 20;
// The longest text a cell can hold, in characters.
inline constexpr size_t kMaxCellText = 32767;

// `StandardFontSize`: the points of the standard font, by which a column
// width given in points becomes a width in characters.
inline constexpr double kStandardFontSize = 11.0;
// A column without a width of its own, in characters; a row without a
// height, in points.
inline constexpr double kDefaultColumnWidth = 8.43;
inline constexpr double kDefaultRowHeight = 15.0;

// A rectangle of cells, corners included; row1 <= row2, col1 <= col2.
struct CellRange {
  int row1 = 1;
  int col1 = 1;
  int row2 = 1;
  int col2 = 1;
  size_t CellCount() const {
    return static_cast<size_t>(row2 - row1 + 1) * static_cast<size_t>(col2 - col1 + 1);
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// Reads "B2", "$B$2", "b2" or "B2:D5" (corners in any order).  False for
// anything else or a cell outside the sheet.
bool CellRangeParse(std::string_view key, CellRange* out);

// True for a sheet name the workbook format accepts: 1 to 31 characters,
// none of  [ ] : * ? / \  and no control character, not beginning or ending
// with an apostrophe, and not the reserved "History".
bool SheetNameValid(std::string_view utf8);

enum class HAlign : uint8_t {
  General,  // numbers right, texts left
  Left,
  Center,
  Right,
};

enum class VAlign : uint8_t {
  Bottom,  // the default
  Top,
  Center,
};

enum class BorderWeight : uint8_t {
  Hairline,
  Thin,
  Medium,
  Thick,
};

enum class BorderLine : uint8_t {
  Continuous,
  Dot,
  Dash,
  DashDot,
  DashDotDot,
  Double,
  SlantDashDot,
};

enum class BorderEdge : uint8_t {
  Left,
  Top,
  Bottom,
  Right,
};
inline constexpr int kBorderEdges = 4;

// One side of a cell.  A weight or a line given to a side without a border
// draws one: a weight alone draws a continuous line, a line alone a thin one.
struct BorderSide {
  bool present = false;
  BorderLine line = BorderLine::Continuous;
  BorderWeight weight = BorderWeight::Thin;
  friend bool operator==(const BorderSide&, const BorderSide&) = default;
};

// The fill patterns of the workbook format, numbered as the format numbers
// them, and the automatic one: solid when the cell has a fill colour, none
// otherwise.
enum class FillPattern : uint8_t {
  None = 0,
  Solid = 1,
  MediumGray = 2,  // 50 % grey
  DarkGray = 3,    // 75 % grey
  LightGray = 4,   // 25 % grey
  DarkHorizontal = 5,
  DarkVertical = 6,
  DarkDown = 7,
  DarkUp = 8,
  DarkGrid = 9,      // checker
  DarkTrellis = 10,  // semi-grey 75 %
  LightHorizontal = 11,
  LightVertical = 12,
  LightDown = 13,
  LightUp = 14,
  LightGrid = 15,     // grid
  LightTrellis = 16,  // criss-cross
  Gray125 = 17,       // 16 % grey
  Gray0625 = 18,      // 8 % grey
  Automatic = 19,
};

// A colour as 0xRRGGBB, or automatic (the font's black, no fill colour).
inline constexpr int32_t kColourAutomatic = -1;

struct CellStyle {
  std::string fontName;  // empty: the workbook's standard font
  double fontSize = 0;   // points; 0: kStandardFontSize
  bool bold = false;
  bool italic = false;
  bool underline = false;
  int32_t fontColour = kColourAutomatic;
  HAlign hAlign = HAlign::General;
  VAlign vAlign = VAlign::Bottom;
  bool wrapText = false;
  bool shrinkToFit = false;
  FillPattern pattern = FillPattern::None;
  int32_t fillColour = kColourAutomatic;
  BorderSide borders[kBorderEdges];  // by BorderEdge
  std::string numberFormat;          // empty: General
  friend bool operator==(const CellStyle&, const CellStyle&) = default;
};

enum class CellKind : uint8_t {
  Empty,  // formatted only
  Number,
  Text,
};

struct Cell {
  uint32_t style = 0;  // into the model's format table; 0 is the plain format
  CellKind kind = CellKind::Empty;
  double number = 0;
  std::string text;  // UTF-8
};

struct PageSetup {
  bool landscape = false;
  // Printing at the zoom (100 %) rather than fitted to fitWide by fitTall
  // pages; 0 pages means no fitting in that direction.
  bool zoom = true;
  int fitWide = 1;
  int fitTall = 1;
};

// A picture placed over the cells.  Its position is kept from the top-left
// corner of the cell it was inserted at, so that it moves with that cell
// when columns before it or rows above it change size.
struct Picture {
  std::string name;     // the picture file's name, kept as its description
  std::string pngPath;  // the decoded copy that goes into the workbook
  int pixelWidth = 0;   // at 96 pixels an inch, as inserted
  int pixelHeight = 0;
  int row = 1;
  int col = 1;
  double left = 0;  // points right of and below the cell's corner
  double top = 0;
  double scaleX = 1;  // of the inserted size
  double scaleY = 1;
  bool moveAndSize = false;  // sized with the cells as well as moved
  double WidthPoints() const { return pixelWidth * 0.75 * scaleX; }
  double HeightPoints() const { return pixelHeight * 0.75 * scaleY; }
};

class SheetModel {
 public:
  SheetModel();

  std::string name = "ZOR";
  PageSetup page;
  std::vector<Picture> pictures;
  int selectedPicture = -1;            // the picture last inserted, until a range is selected
  std::optional<CellRange> selection;  // the range last selected

  // Changes the format of every cell of the range, making the cells that do
  // not exist yet (they start from their column's format).  False, with
  // nothing changed, when the sheet would pass kMaxCells.
  bool CellsFormat(const CellRange& range, const std::function<void(CellStyle&)>& change);
  // Changes the format of whole columns: the cells they hold now and the
  // cells made in them later.
  void ColumnsFormat(int col1, int col2, const std::function<void(CellStyle&)>& change);
  // Puts the content into every cell of the range: a number when the whole
  // content reads as one, else text (never a formula).  False, with nothing
  // changed, for a text longer than kMaxCellText or past kMaxCells.
  bool ContentSet(const CellRange& range, std::string_view content);

  void ColumnWidthSet(int col1, int col2, double width);  // characters
  void RowHeightSet(int row1, int row2, double height);   // points
  double ColumnWidth(int col) const;
  double RowHeight(int row) const;
  // Sizes on the screen, in pixels, as the workbook program lays them out
  // (a column is 7 pixels a character plus 5; a row 4/3 pixel a point).
  static int ColumnPixelsOf(double width);
  static int RowPixelsOf(double height);
  // The pixels of the columns col1..col2 or the rows row1..row2 together
  // (0 for an empty span).
  long long ColumnsPixels(int col1, int col2) const;
  long long RowsPixels(int row1, int row2) const;

  const Cell* CellAt(int row, int col) const;
  const CellStyle& Style(uint32_t index) const { return styles_[index]; }
  size_t StyleCount() const { return styles_.size(); }
  size_t CellCount() const { return cells_.size(); }

  // Walks the cells column by column (row and column from 1).
  void CellsVisit(const std::function<void(int row, int col, const Cell&)>& visit) const;
  // Columns with a width or format of their own, rows with a height.
  const std::map<int, double>& ColumnWidths() const { return columnWidths_; }
  const std::map<int, uint32_t>& ColumnStyles() const { return columnStyles_; }
  const std::map<int, double>& RowHeights() const { return rowHeights_; }

 private:
  static uint64_t Key(int row, int col) {
    return (static_cast<uint64_t>(col - 1) << 20) | static_cast<uint64_t>(row - 1);
  }
  uint32_t Intern(const CellStyle& style);
  uint32_t Changed(uint32_t from, const std::function<void(CellStyle&)>& change,
                   std::unordered_map<uint32_t, uint32_t>* memo);
  // Makes the cells of the range that are missing; false past kMaxCells.
  bool CellsMake(const CellRange& range);

  std::map<uint64_t, Cell> cells_;
  std::vector<CellStyle> styles_;
  std::unordered_multimap<size_t, uint32_t> styleIndex_;
  std::map<int, double> columnWidths_;
  std::map<int, uint32_t> columnStyles_;
  std::map<int, double> rowHeights_;
};

}  // namespace celmacro
