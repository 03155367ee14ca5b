// Script lines applied to the sheet: the page and cell options, contents,
// sheet and workbook names, refused values and pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "celmacro/conversion.h"
#include "celmacro/sheet_options.h"
#include "celmacro/tests/test_helpers.h"
#include "platform/paths.h"
#include "platform/ui/test_support.h"

namespace celmacro {
namespace {

using testing::RecordedView;
using testing::TempFolder;

// Feeds whole script lines to a ScriptApplier and looks at what they leave in the sheet, the
// workbook path and the recorded view. Lines build on one another, because the applier keeps its
// sheet, workbook name and selected picture from line to line; Restart gives a clean start.
// LineApply returns true even for a line whose value is refused, so a refusal shows only in what
// is missing afterwards. The last two tests check number formats and the code tables without an
// applier.
class ScriptLines : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }
  void Restart() {
    // The old applier goes first, while the view it was made with still exists.
    applier_.reset();
    view_ = std::make_unique<RecordedView>();
    applier_ = std::make_unique<ScriptApplier>(folder_.path(), view_->view);
  }
  // A failed ASSERT_TRUE leaves only this helper: the remaining lines are not applied, but the
  // calling test runs on with the failure recorded.
  void Apply(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_TRUE(applier_->LineApply(line)) << line;
  }
  SheetModel& Sheet() { return applier_->Sheet(); }
  // Looks only at the top left cell of a range. Null means that nothing has made the cell, which
  // is a different result from a cell of kind Empty.
  const Cell* CellAt(const char* ref) {
    CellRange r;
    EXPECT_TRUE(CellRangeParse(ref, &r)) << ref;
    return Sheet().CellAt(r.row1, r.col1);
  }
  // The format of a cell; the plain one when the cell does not exist.
  const CellStyle& StyleAt(const char* ref) {
    const Cell* c = CellAt(ref);
    return Sheet().Style(c != nullptr ? c->style : 0);
  }
  std::string TextAt(const char* ref) {
    const Cell* c = CellAt(ref);
    return c != nullptr && c->kind == CellKind::Text ? c->text : std::string("<none>");
  }

  TempFolder folder_;
  std::unique_ptr<RecordedView> view_;
  // Declared last and so destroyed first, before the view and the folder it was made with.
  std::unique_ptr<ScriptApplier> applier_;
};

// The lines to run on a fresh sheet and a condition on the style they leave in one cell. The cell
// is named apart from the lines so that a border case can look at any cell of its range.
struct FormatCase {
  const char* what;
  std::vector<std::string> lines;
  const char* cell;
  std::function<bool(const CellStyle&)> holds;
};

// Options work from left to right on the format the cell already has, so their order counts.
// PATRN=6,PATRGB=14 keeps the grey pattern and colours it, PATRGB alone makes the fill solid, and
// PATRGB=14,PATRN=0 ends with neither pattern nor colour.
TEST_F(ScriptLines, CellOptionsSetTheFormat) {
  using S = const CellStyle&;
  // A number format with a comma arrives cut: the line is split at commas first, so
  // NFRMAT=#,##0.00 leaves # as the value and drops the piece ##0.00, which has no =.
  const FormatCase cases[] = {
      {"BOLD=1", {"A1=x,BOLD=1"}, "A1", [](S s) { return s.bold; }},
      {"BOLD=0 clears", {"A1=x,BOLD=1", "A1=,BOLD=0"}, "A1", [](S s) { return !s.bold; }},
      {"BOLD= sets", {"A1=x,BOLD="}, "A1", [](S s) { return s.bold; }},
      {"BOLD=2 sets", {"A1=x,BOLD=2"}, "A1", [](S s) { return s.bold; }},
      {"italic, underline",
       {"A1=x,ITALIC=1,ULINE=1"},
       "A1",
       [](S s) { return s.italic && s.underline && !s.bold; }},
      {"wrap and shrink",
       {"A1=x,WRAPT=1,FITXT=1"},
       "A1",
       [](S s) { return s.wrapText && s.shrinkToFit; }},
      {"HALIGN=center (no case)",
       {"A1=x,HALIGN=center"},
       "A1",
       [](S s) { return s.hAlign == HAlign::Center; }},
      {"HALIGN=RIGHT", {"A1=x,HALIGN=RIGHT"}, "A1", [](S s) { return s.hAlign == HAlign::Right; }},
      {"HALIGN=JUSTIFY is general",
       {"A1=x,HALIGN=LEFT", "A1=,HALIGN=JUSTIFY"},
       "A1",
       [](S s) { return s.hAlign == HAlign::General; }},
      {"VALIGN=MIDDLE centres",
       {"A1=x,VALIGN=MIDDLE"},
       "A1",
       [](S s) { return s.vAlign == VAlign::Center; }},
      {"VALIGN=TOP", {"A1=x,VALIGN=top"}, "A1", [](S s) { return s.vAlign == VAlign::Top; }},
      {"FONT unquoted",
       {"A1=x,FONT=\"MS Gothic\""},
       "A1",
       [](S s) { return s.fontName == "MS Gothic"; }},
      {"FONT in Japanese",
       {"A1=x,FONT=ＭＳ 明朝"},
       "A1",
       [](S s) { return s.fontName == "ＭＳ 明朝"; }},
      {"FSIZE", {"A1=x,FSIZE=14"}, "A1", [](S s) { return s.fontSize == 14; }},
      {"COLOR=12 is red", {"A1=x,COLOR=12"}, "A1", [](S s) { return s.fontColour == 0xFF0000; }},
      {"PATRN=16 solid",
       {"A1=x,PATRN=16"},
       "A1",
       [](S s) { return s.pattern == FillPattern::Solid; }},
      {"PATRN=99 automatic",
       {"A1=x,PATRN=99"},
       "A1",
       [](S s) { return s.pattern == FillPattern::Automatic; }},
      {"PATRN=6 is 50 % grey",
       {"A1=x,PATRN=6"},
       "A1",
       [](S s) { return s.pattern == FillPattern::MediumGray; }},
      {"PATRGB fills solid",
       {"A1=x,PATRGB=7"},
       "A1",
       [](S s) { return s.pattern == FillPattern::Solid && s.fillColour == 0xC0C0C0; }},
      {"PATRGB keeps a pattern",
       {"A1=x,PATRN=6,PATRGB=14"},
       "A1",
       [](S s) { return s.pattern == FillPattern::MediumGray && s.fillColour == 0xFFFF00; }},
      {"PATRN=0 takes the colour away",
       {"A1=x,PATRGB=14,PATRN=0"},
       "A1",
       [](S s) { return s.pattern == FillPattern::None && s.fillColour == kColourAutomatic; }},
      {"NFRMAT unquoted",
       {"A1=12.5,NFRMAT=\"000.00_ \""},
       "A1",
       [](S s) { return s.numberFormat == "000.00_ "; }},
      {"NFRMAT cut at the comma",
       {"A1=1234,NFRMAT=#,##0.00"},
       "A1",
       [](S s) { return s.numberFormat == "#"; }},
      {"TPWEIGHT=3,TPSTYLE=6",
       {"B2:C3=,TPWEIGHT=3,TPSTYLE=6"},
       "C2",
       [](S s) {
         // The weight and the line of an edge are set by separate options, and the second keeps
         // what the first has set. C2 lies in the first row of B2:C3, the row that takes the top
         // edge.
         const BorderSide& t = s.borders[static_cast<int>(BorderEdge::Top)];
         return t.present && t.weight == BorderWeight::Medium && t.line == BorderLine::Double;
       }},
      {"the top edge is the first row only",
       {"B2:C3=,TPWEIGHT=3"},
       "B3",
       [](S s) { return !s.borders[static_cast<int>(BorderEdge::Top)].present; }},
      {"LTSTYLE on the first column",
       {"B2:C3=,LTSTYLE=2"},
       "B3",
       [](S s) {
         // LTSTYLE alone makes the edge present and leaves its weight at Thin.
         const BorderSide& l = s.borders[static_cast<int>(BorderEdge::Left)];
         return l.present && l.line == BorderLine::Dot && l.weight == BorderWeight::Thin;
       }},
      {"LTSTYLE not on the second column",
       {"B2:C3=,LTSTYLE=2"},
       "C3",
       [](S s) { return !s.borders[static_cast<int>(BorderEdge::Left)].present; }},
      {"RTWEIGHT and BMSTYLE",
       {"B2:C3=,RTWEIGHT=1,BMSTYLE=3"},
       "C3",
       [](S s) {
         // C3 is in both the last column and the last row of B2:C3, so it takes the right and the
         // bottom edge. Each edge got one option only; the missing line of the right edge is
         // Continuous.
         const BorderSide& r = s.borders[static_cast<int>(BorderEdge::Right)];
         const BorderSide& b = s.borders[static_cast<int>(BorderEdge::Bottom)];
         return r.present && r.weight == BorderWeight::Hairline &&
                r.line == BorderLine::Continuous && b.present && b.line == BorderLine::Dash;
       }},
      {"BLWHT=4 on every side of every cell",
       {"A1:B2=,BLWHT=4"},
       "B2",
       [](S s) {
         // The top and left edges of B2 lie inside A1:B2, so an option that drew only the outline
         // of the range would fail here.
         for (const BorderSide& b : s.borders)
           if (!b.present || b.weight != BorderWeight::Thick) return false;
         return true;
       }},
      {"unknown border codes are thin and continuous",
       {"A1=,BLWHT=9,BLTYP=0"},
       "A1",
       [](S s) {
         // A number without a weight of its own, such as 9, falls back to Thin, whereas
         // BLWHT=thick is no number and is refused in the next test.
         const BorderSide& b = s.borders[0];
         return b.present && b.weight == BorderWeight::Thin && b.line == BorderLine::Continuous;
       }},
      {"unknown option names are ignored",
       {"A1=x,SHADOW=1,BOLD=1"},
       "A1",
       [](S s) { return s.bold; }},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases reuse the same cells, and a format left by one would carry over into the next.
    Restart();
    Apply(c.lines);
    EXPECT_TRUE(c.holds(StyleAt(c.cell)));
  }
}

// Options are applied before the content, and the first refused one ends the line. What stands to
// its left stays, but the content is not written: A3 becomes a bold cell without content, while
// A2, whose first option is refused, is not made at all.
TEST_F(ScriptLines, RefusedValuesAbandonTheRestOfTheLine) {
  Apply({
      "A1=r,COLOR=12",
      "A2=x,COLOR=16,BOLD=1",   // the colour is refused: no bold, no content
      "A3=y,BOLD=1,COLOR=16",   // bold stays, no content
      "A4=5,NFRMAT=\"#,##0\"",  // an open quote is no number format
      "A5=z,WIDTH=300",         // wider than a column can be
      "A6=z,HEIGHT=-1", "A7=z,FSIZE=abc", "A8=z,BLWHT=thick",
      "A9=z,PSCALE=AUTO",  // no picture is selected
      "A10=z,PICT=missing.png",
      "XFE1=z",  // outside the sheet
  });
  EXPECT_EQ(TextAt("A1"), "r");
  EXPECT_EQ(StyleAt("A1").fontColour, 0xFF0000);
  EXPECT_EQ(CellAt("A2"), nullptr);
  EXPECT_TRUE(StyleAt("A3").bold);
  EXPECT_EQ(CellAt("A3")->kind, CellKind::Empty);
  // Some of these lines may leave a blank cell and others none; the test accepts both, as long as
  // no content arrived.
  for (const char* ref : {"A4", "A5", "A6", "A7", "A8", "A9", "A10"})
    EXPECT_TRUE(CellAt(ref) == nullptr || CellAt(ref)->kind == CellKind::Empty) << ref;
  // A refused size is dropped, not clamped: after WIDTH=300 the column still has its default
  // width.
  EXPECT_EQ(Sheet().ColumnWidth(1), kDefaultColumnWidth);
  EXPECT_EQ(Sheet().RowHeight(6), kDefaultRowHeight);
  // Refused values are passed over silently; no message reaches the view.
  EXPECT_TRUE(view_->messages.empty());
}

TEST_F(ScriptLines, ContentsAndFormatLines) {
  Apply({"A1=abc", "A2=\"x,y\"", "A3=x,BOLD=1", "B2:D2=,HALIGN=CENTER", "X=5", "a4=lower",
         "A5=12.500000", "A6=寸法"});
  EXPECT_EQ(TextAt("A1"), "abc");
  EXPECT_EQ(TextAt("A2"), "x,y");
  EXPECT_EQ(TextAt("A3"), "x");
  EXPECT_TRUE(StyleAt("A3").bold);
  for (const char* ref : {"B2", "C2", "D2"}) {
    ASSERT_NE(CellAt(ref), nullptr) << ref;
    // The line has an empty content, so these cells exist only to carry the format.
    EXPECT_EQ(CellAt(ref)->kind, CellKind::Empty);
    EXPECT_EQ(StyleAt(ref).hAlign, HAlign::Center);
  }
  EXPECT_EQ(TextAt("A4"), "lower");
  EXPECT_EQ(CellAt("A5")->kind, CellKind::Number);
  EXPECT_EQ(CellAt("A5")->number, 12.5);
  EXPECT_EQ(TextAt("A6"), "寸法");
  // X=5 names no cell: nothing else was made.
  EXPECT_EQ(Sheet().CellCount(), 9u);
}

// WIDTH, PNTWID and ECHALIGN are written on a cell but act on its whole column, and HEIGHT acts on
// its whole row. C5 comes before the alignment and C9 after it, so both present and later cells
// are covered; D1:E1 sets two columns at once.
TEST_F(ScriptLines, ColumnWidthsRowHeightsAndColumnAlignment) {
  Apply({"C5=before", "A1=,WIDTH=20", "B1=,PNTWID=55", "A3=,HEIGHT=30", "C1=,ECHALIGN=RIGHT",
         "C9=after", "D1:E1=,WIDTH=0.5"});
  EXPECT_EQ(Sheet().ColumnWidth(1), 20);
  EXPECT_DOUBLE_EQ(Sheet().ColumnWidth(2), 5.0);  // 55 points / 11
  EXPECT_EQ(Sheet().RowHeight(3), 30);
  EXPECT_EQ(StyleAt("C5").hAlign, HAlign::Right);
  EXPECT_EQ(StyleAt("C9").hAlign, HAlign::Right);
  EXPECT_EQ(Sheet().ColumnWidth(4), 0.5);
  EXPECT_EQ(Sheet().ColumnWidth(5), 0.5);
  // A width sets the column and makes no cell.
  EXPECT_EQ(CellAt("A1"), nullptr);
}

// ORIENT=2 turns the page to landscape and ORIENT=3 back to portrait. As with cells, options come
// before the content, so the refused ORIENT=two also stops the renaming to Other.
TEST_F(ScriptLines, SheetLinesRenameAndSetUpThePage) {
  Apply({"WORKSHEET=Size list,ORIENT=2"});
  EXPECT_EQ(Sheet().name, "Size list");
  EXPECT_TRUE(Sheet().page.landscape);
  // One entry after one line: making the applier does not itself report a sheet name.
  ASSERT_EQ(view_->worksheets.size(), 1u);
  EXPECT_EQ(view_->worksheets[0], "Size list");
  Apply({"WORKSHEET=,ORIENT=3,PZOOM=0,FPWIDE=0,FPTALL=2"});
  EXPECT_EQ(Sheet().name, "Size list");  // an empty content renames nothing
  EXPECT_FALSE(Sheet().page.landscape);
  EXPECT_FALSE(Sheet().page.zoom);
  EXPECT_EQ(Sheet().page.fitWide, 0);
  EXPECT_EQ(Sheet().page.fitTall, 2);
  // A refused option leaves the name; so does a name the workbook cannot hold.
  Apply({"WORKSHEET=Other,ORIENT=two", "WORKSHEET=a/b", "worksheet=\"Parts, list\",PZOOM=1"});
  // The key is matched without regard to case, and the quotes keep the comma inside the name.
  EXPECT_EQ(Sheet().name, "Parts, list");
  EXPECT_TRUE(Sheet().page.zoom);
  // Options of other lines do not reach the page.
  Apply({"WORKBOOK=list.xls,ORIENT=2", "X=5,ORIENT=2"});
  // The page has been in portrait since ORIENT=3, so an ORIENT=2 that got through from either line
  // would show.
  EXPECT_FALSE(Sheet().page.landscape);
}

// A relative name is placed in the script's folder. The extension .xls is replaced by .xlsx, and a
// name without an extension gets .xlsx added.
TEST_F(ScriptLines, WorkbookLinesNameTheWorkbook) {
  EXPECT_EQ(applier_->WorkbookPath(), folder_ / "ZORDAL3.xlsx");
  Apply({"WORKBOOK=list.xls"});
  EXPECT_EQ(applier_->WorkbookPath(), folder_ / "list.xlsx");
  ASSERT_EQ(view_->workbooks.size(), 1u);
  EXPECT_EQ(view_->workbooks[0], folder_ / "list.xlsx");
  Apply({"WORKBOOK=", "WORKBOOK=\"size table\""});
  EXPECT_EQ(applier_->WorkbookPath(), folder_ / "size table.xlsx");
  // The line with an empty content counts too: it is reported to the view like the others.
  EXPECT_EQ(view_->workbooks.size(), 3u);  // shown after each line
  // A Windows path goes through the drive mapping.
  platform::DriveFolderSet(3, folder_.path());
  Apply({"WORKBOOK=C:\\out\\list.xls"});
  EXPECT_EQ(applier_->WorkbookPath(), folder_ / "out/list.xlsx");
  // The mapping is not held by the applier, so Restart and the fixture do not reset it; the test
  // does so itself.
  platform::DriveFolderSet(3, "");
  Apply({"WORKBOOK=sub\\book"});
  EXPECT_EQ(applier_->WorkbookPath(), folder_ / "sub/book.xlsx");
}

// Picture positions and sizes are checked in points, at 0.75 point to the pixel, with left and top
// measured from the corner of the range. The lines below depend on their order, since a scaling
// option acts on the picture selected at that moment.
TEST_F(ScriptLines, PicturesAreScaledAndCentredOnTheRange) {
  const std::string file = folder_ / "piece.png";
  ASSERT_TRUE(testing::PictureFileMake(file, 40, 30));
  // B2:D4 is 3 columns of 64 pixels by 3 rows of 20.
  Apply({"B2:D4=,PICT=\"" + file + "\",PSCALE=AUTO"});
  ASSERT_EQ(Sheet().pictures.size(), 1u);
  // Refers to an element of pictures, which may move when later lines add more, so it is not used
  // after the next Apply.
  const Picture& fit = Sheet().pictures[0];
  EXPECT_EQ(fit.row, 2);
  EXPECT_EQ(fit.col, 2);
  EXPECT_EQ(fit.pixelWidth, 40);
  EXPECT_EQ(fit.pixelHeight, 30);
  // AUTO stretches each direction on its own until the range is full: 192 / 40 = 4.8 across and 60
  // / 30 = 2 down. The picture's proportions are not kept, and no margin remains.
  EXPECT_DOUBLE_EQ(fit.WidthPoints(), 192 * 0.75);
  EXPECT_DOUBLE_EQ(fit.HeightPoints(), 60 * 0.75);
  EXPECT_NEAR(fit.left, 0, 1e-9);
  EXPECT_NEAR(fit.top, 0, 1e-9);
  EXPECT_TRUE(fit.moveAndSize);
  EXPECT_EQ(fit.name, "piece.png");

  // A factor scales both ways and centres: 20 x 15 points in 48 x 15.
  Apply({"F2=,PICT=\"" + file + "\"", "F2=,PSCALE=0.5"});
  // The inserted picture stays selected after its line, so the second F2 line scales what the
  // first one placed.
  const Picture& half = Sheet().pictures[1];
  EXPECT_DOUBLE_EQ(half.scaleX, 0.5);
  EXPECT_DOUBLE_EQ(half.scaleY, 0.5);
  // At half scale 40 x 30 pixels become 15 x 11.25 points. In a cell of 48 x 15 points this leaves
  // 16.5 on the left and 1.875 above.
  EXPECT_DOUBLE_EQ(half.left, (48 - 15) / 2.0);
  EXPECT_DOUBLE_EQ(half.top, (15 - 11.25) / 2.0);

  // PSCALH and PSCALV scale from the present size, each in one direction.
  Apply({"H2=,PICT=\"" + file + "\",PSCALH=2", "H2=,PSCALH=1.5,PSCALV=0.5"});
  const Picture& stretched = Sheet().pictures[2];
  // The factors multiply: 2 from the first line times 1.5 from the second gives 3. PSCALV finds
  // the height still at 1 and makes it 0.5.
  EXPECT_DOUBLE_EQ(stretched.scaleX, 3);
  EXPECT_DOUBLE_EQ(stretched.scaleY, 0.5);
  // Unlike the picture fitted with AUTO, this one is not set to move and size with its cells.
  EXPECT_FALSE(stretched.moveAndSize);

  // Selecting a range leaves no picture to scale; bad factors are refused.
  Apply({"H2=,SELECT=1", "J2=,PSCALE=2"});
  // SELECT=1 ended the selection of the picture, so PSCALE=2 in the next line had nothing to act
  // on.
  EXPECT_DOUBLE_EQ(Sheet().pictures[2].scaleX, 3);
  Apply({"K2=k,PICT=\"" + file + "\",PSCALE=0", "K3=k,PSCALE=-1", "K4=k,PSCALH=1e9"});
  // The fourth picture is K2's: PICT had already placed it when PSCALE=0 was refused, and it is
  // not taken out again.
  EXPECT_EQ(Sheet().pictures.size(), 4u);
  for (const char* ref : {"K2", "K3", "K4"}) EXPECT_EQ(TextAt(ref), "<none>") << ref;

  // A file that is not a picture is refused like a missing one.
  testing::WriteText(folder_ / "not.png", "text");
  Apply({"M2=m,PICT=\"" + (folder_ / "not.png") + "\""});
  EXPECT_EQ(Sheet().pictures.size(), 4u);
  EXPECT_EQ(TextAt("M2"), "<none>");
}

// A format may have up to four sections parted by semicolons. Quotes and brackets must be closed,
// brackets may not be nested, and a backslash needs a character after it. The semicolon in "x;y"
// is quoted and starts no section.
TEST(NumberFormat, Validity) {
  for (const char* good : {"", "0", "000.00_ ", "#,##0.00", "\"cm\" 0.0", "[Red]0;[Blue]-0",
                           "0;-0;0;@", "0\\ \"x;y\""})
    EXPECT_TRUE(NumberFormatValid(good)) << good;
  for (const char* bad : {"\"#", "[Red0", "0]", "[[Red]]0", "0;0;0;0;0", "0\\", "0\x01"})
    EXPECT_FALSE(NumberFormatValid(bad)) << bad;
  EXPECT_FALSE(NumberFormatValid(std::string(128, '0')));
}

// The code is the index into each table, so the order of the entries is what is being tested:
// entry 16 is Solid, as PATRN=16 expects.
TEST(CodeTables, FillPatternsBordersAndLines) {
  const FillPattern patterns[] = {
      FillPattern::None,
      FillPattern::DarkGrid,
      FillPattern::LightTrellis,
      FillPattern::DarkDown,
      FillPattern::Gray125,
      FillPattern::LightGray,
      FillPattern::MediumGray,
      FillPattern::DarkGray,
      FillPattern::Gray0625,
      FillPattern::LightGrid,
      FillPattern::DarkHorizontal,
      FillPattern::LightDown,
      FillPattern::LightHorizontal,
      FillPattern::LightUp,
      FillPattern::LightVertical,
      FillPattern::DarkTrellis,
      FillPattern::Solid,
      FillPattern::DarkUp,
      FillPattern::DarkVertical,
  };
  for (int code = 0; code <= 18; ++code) EXPECT_EQ(FillPatternOfCode(code), patterns[code]) << code;
  // A code on either side of the table gives Automatic, which is not the same as None.
  for (int code : {-1, 19, 99}) EXPECT_EQ(FillPatternOfCode(code), FillPattern::Automatic);
  EXPECT_EQ(BorderWeightOfCode(1), BorderWeight::Hairline);
  EXPECT_EQ(BorderWeightOfCode(2), BorderWeight::Thin);
  EXPECT_EQ(BorderWeightOfCode(3), BorderWeight::Medium);
  EXPECT_EQ(BorderWeightOfCode(4), BorderWeight::Thick);
  // 0 gets the same weight as code 2 instead of meaning no border.
  EXPECT_EQ(BorderWeightOfCode(0), BorderWeight::Thin);
  const BorderLine lines[] = {
      BorderLine::Continuous, BorderLine::Continuous, BorderLine::Dot,    BorderLine::Dash,
      BorderLine::DashDot,    BorderLine::DashDotDot, BorderLine::Double, BorderLine::SlantDashDot};
  for (int code = 0; code <= 7; ++code) EXPECT_EQ(BorderLineOfCode(code), lines[code]) << code;
  // Codes 0 and 1 are both Continuous, and so is 8, the first code past the table.
  EXPECT_EQ(BorderLineOfCode(8), BorderLine::Continuous);
}

}  // namespace
}  // namespace celmacro
