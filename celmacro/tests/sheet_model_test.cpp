// Cell references, sheet names and the in-memory sheet: making cells,
// interned formats, column formats, contents and the cell limit.
#include <gtest/gtest.h>

#include <string>

#include "celmacro/sheet_model.h"

namespace celmacro {
namespace {

// Exercises the in-memory sheet without a script or a window: reading references, checking sheet
// names, then giving cells formats and contents. A cell comes into being when a format or content
// is set on its range, and it holds an index into a table of shared styles, so the tests count
// cells and styles as well as looking at single cells. Ranges are written as first row, first
// column, last row, last column, counted from 1. A call that would pass the cell limit returns
// false and adds no cells.
TEST(CellRange, ReadsCellsAndRanges) {
  const struct {
    const char* key;
    bool ok;
    CellRange range;
  } cases[] = {
      {"A1", true, {1, 1, 1, 1}},
      {"b2", true, {2, 2, 2, 2}},
      {"$C$3", true, {3, 3, 3, 3}},
      {"B2:D2", true, {2, 2, 2, 4}},
      {"D5:B2", true, {2, 2, 5, 4}},
      {"Z1:AA3", true, {1, 26, 3, 27}},
      {"XFD1048576", true, {1048576, 16384, 1048576, 16384}},
      {"XFE1", false, {}},
      {"A0", false, {}},
      {"A1048577", false, {}},
      {"AAAA1", false, {}},
      {"A1:", false, {}},
      {"A1:B", false, {}},
      {"1:1", false, {}},
      {"A1 ", false, {}},
      {" A1", false, {}},
      {"A1:B2:C3", false, {}},
      {"WORKSHEET1", false, {}},
      {"A-1", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    CellRange r;
    EXPECT_EQ(CellRangeParse(c.key, &r), c.ok);
    if (c.ok) {
      // The corners come out in order whichever is written first: D5:B2 gives rows 2 to 5 and
      // columns 2 to 4. Column letters count in base 26 with A as 1, so AA is 26 + 1 = 27 and XFD
      // is 24 x 676 + 6 x 26 + 4 = 16384, the last column.
      EXPECT_EQ(r, c.range);
    }
  }
}

// A name has 1 to 31 characters; the digits-only names have 31 and 32. An apostrophe may stand
// inside a name but not at either end.
TEST(SheetName, FollowsTheWorkbookRules) {
  for (const char* good : {"ZOR", "Size list", "寸法表", "a'b", "1234567890123456789012345678901"})
    EXPECT_TRUE(SheetNameValid(good)) << good;
  for (const char* bad : {"", "a/b", "a\\b", "[x]", "a:b", "a*b", "a?b", "'x", "x'", "history",
                          "a\tb", "12345678901234567890123456789012"})
    EXPECT_FALSE(SheetNameValid(bad)) << bad;
  // 31 characters of three bytes each are still 31 characters.
  std::string wide;
  for (int i = 0; i < 31; ++i) wide += "表";
  EXPECT_TRUE(SheetNameValid(wide));
  EXPECT_FALSE(SheetNameValid(wide + "表"));
}

TEST(SheetModel, FormatsMakeCellsAndShareFormats) {
  SheetModel sheet;
  ASSERT_TRUE(sheet.CellsFormat(CellRange{1, 1, 100, 10}, [](CellStyle& s) { s.bold = true; }));
  EXPECT_EQ(sheet.CellCount(), 1000u);
  // One plain and one bold format, whatever the number of cells.
  EXPECT_EQ(sheet.StyleCount(), 2u);
  ASSERT_TRUE(sheet.CellsFormat(CellRange{1, 1, 1, 1}, [](CellStyle& s) { s.italic = true; }));
  ASSERT_TRUE(sheet.CellsFormat(CellRange{2, 2, 2, 2}, [](CellStyle& s) { s.italic = true; }));
  // Both italic calls start from bold cells, so the second finds the bold italic style the first
  // one made and the count rises by one, not two.
  EXPECT_EQ(sheet.StyleCount(), 3u);
  EXPECT_EQ(sheet.CellAt(1, 1)->style, sheet.CellAt(2, 2)->style);
  EXPECT_TRUE(sheet.Style(sheet.CellAt(2, 2)->style).bold);
  EXPECT_EQ(sheet.CellAt(101, 1), nullptr);
}

// A column format is kept for the column as well as put on the cells already there: C5 exists
// before the call and C9 is made after it, and both end up right-aligned, while D9 stays general.
TEST(SheetModel, ColumnFormatsReachPresentAndLaterCells) {
  SheetModel sheet;
  ASSERT_TRUE(sheet.ContentSet(CellRange{5, 3, 5, 3}, "before"));
  sheet.ColumnsFormat(3, 3, [](CellStyle& s) { s.hAlign = HAlign::Right; });
  ASSERT_TRUE(sheet.ContentSet(CellRange{9, 3, 9, 3}, "after"));
  ASSERT_TRUE(sheet.ContentSet(CellRange{9, 4, 9, 4}, "beside"));
  EXPECT_EQ(sheet.Style(sheet.CellAt(5, 3)->style).hAlign, HAlign::Right);
  EXPECT_EQ(sheet.Style(sheet.CellAt(9, 3)->style).hAlign, HAlign::Right);
  EXPECT_EQ(sheet.Style(sheet.CellAt(9, 4)->style).hAlign, HAlign::General);
  ASSERT_EQ(sheet.ColumnStyles().count(3), 1u);
}

// Content becomes a number only if the whole text reads as one, so 007 is stored as 7 and loses
// its zeros, while formulas, fractions, percentages and TRUE are kept as literal text.
TEST(SheetModel, ContentsAreNumbersOrTexts) {
  SheetModel sheet;
  const struct {
    const char* content;
    CellKind kind;
    double number;
  } cases[] = {
      {"12.500000", CellKind::Number, 12.5},
      {"-3", CellKind::Number, -3},
      {" 7 ", CellKind::Number, 7},
      {"007", CellKind::Number, 7},
      {"1/2", CellKind::Text, 0},
      {"=SUM(A1:A2)", CellKind::Text, 0},
      {"12abc", CellKind::Text, 0},
      {"TRUE", CellKind::Text, 0},
      {"50%", CellKind::Text, 0},
  };
  int row = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    ASSERT_TRUE(sheet.ContentSet(CellRange{row, 1, row, 1}, c.content));
    const Cell* cell = sheet.CellAt(row, 1);
    EXPECT_EQ(cell->kind, c.kind);
    if (c.kind == CellKind::Number) {
      EXPECT_EQ(cell->number, c.number);
    }
    if (c.kind == CellKind::Text) {
      EXPECT_EQ(cell->text, c.content);
    }
    ++row;
  }
  // A range gets the content in every cell.
  ASSERT_TRUE(sheet.ContentSet(CellRange{1, 2, 2, 3}, "x"));
  EXPECT_EQ(sheet.CellAt(2, 3)->text, "x");
  // A text longer than a cell holds is refused; a long number is a number.
  EXPECT_FALSE(sheet.ContentSet(CellRange{20, 1, 20, 1}, std::string(kMaxCellText + 1, 'a')));
  // The refusal comes without a trace: not even an empty cell is left behind.
  EXPECT_EQ(sheet.CellAt(20, 1), nullptr);
  EXPECT_TRUE(sheet.ContentSet(CellRange{21, 1, 21, 1}, std::string(kMaxCellText, 'a')));
}

// The whole sheet has 1048576 x 16384 cells, over 17 thousand million, so the limit has to be
// checked before the first cell is made.
TEST(SheetModel, HugeRangesAreRefusedWithoutChange) {
  SheetModel sheet;
  CellRange whole;
  ASSERT_TRUE(CellRangeParse("A1:XFD1048576", &whole));
  EXPECT_FALSE(sheet.CellsFormat(whole, [](CellStyle& s) { s.bold = true; }));
  EXPECT_FALSE(sheet.ContentSet(whole, "x"));
  EXPECT_EQ(sheet.CellCount(), 0u);
  // Up to the limit in several steps, then one more cell is too many.
  ASSERT_TRUE(sheet.CellsFormat(CellRange{1, 1, 1024, 1024}, [](CellStyle&) {}));
  // 1024 x 1024 is 1048576 cells. The format function changes nothing, yet the cells are made all
  // the same.
  EXPECT_EQ(sheet.CellCount(), kMaxCells);
  EXPECT_TRUE(sheet.ContentSet(CellRange{1, 1, 1, 1}, "existing cells are fine"));
  EXPECT_FALSE(sheet.ContentSet(CellRange{1, 1025, 1, 1025}, "one more"));
  EXPECT_EQ(sheet.CellCount(), kMaxCells);
}

// The expected 40 pixels for width 5 agree with 5 x 7 + 5. That sum does not hold for the width
// 0.5, which gives 6. Heights are in points, 4 pixels to 3 points, so 30 gives 40.
TEST(SheetModel, SizesInPixels) {
  SheetModel sheet;
  EXPECT_EQ(SheetModel::ColumnPixelsOf(kDefaultColumnWidth), 64);
  EXPECT_EQ(SheetModel::ColumnPixelsOf(5), 40);
  EXPECT_EQ(SheetModel::ColumnPixelsOf(0.5), 6);
  EXPECT_EQ(SheetModel::ColumnPixelsOf(0), 0);
  EXPECT_EQ(SheetModel::RowPixelsOf(kDefaultRowHeight), 20);
  EXPECT_EQ(SheetModel::RowPixelsOf(30), 40);
  sheet.ColumnWidthSet(2, 3, 5);
  sheet.RowHeightSet(2, 2, 30);
  EXPECT_EQ(sheet.ColumnsPixels(1, 4), 64 + 40 + 40 + 64);
  // Both ends of a span are included, so one that runs backwards is empty and has no width.
  EXPECT_EQ(sheet.ColumnsPixels(3, 2), 0);
  EXPECT_EQ(sheet.RowsPixels(1, 3), 20 + 40 + 20);
  EXPECT_EQ(sheet.RowHeight(2), 30);
  EXPECT_EQ(sheet.ColumnWidth(4), kDefaultColumnWidth);
}

}  // namespace
}  // namespace celmacro
