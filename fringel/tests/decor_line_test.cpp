// Decorative lines: pattern files read and written byte for byte, elements
// checked, drawn and picked, register files, the path cut into cells and
// patterns bent round corners, and the two drawing exports on bitmaps.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fringel/decor_line.h"
#include "fringel/decor_pattern.h"
#include "fringel/fringel.h"
#include "fringel_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/record.h"

namespace {

namespace ui = platform::ui;
using fringel::FringeElement;
using fringel::FringeElementKind;
using fringel::FringePattern;
using fringel::FringeRegisterFile;
using fringel_test::Canvas;
using fringel_test::ScratchTest;

// xy holds x and y in turn, so four numbers make two points. The list must fit the element's point
// arrays, as the loop does not check their size.
FringeElement Element(FringeElementKind kind, std::vector<double> xy, int width = 1) {
  FringeElement e;
  e.kind = static_cast<int32_t>(kind);
  e.pointCount = static_cast<int32_t>(xy.size() / 2);
  for (size_t i = 0; i < xy.size() / 2; ++i) {
    e.x[i] = xy[2 * i];
    e.y[i] = xy[2 * i + 1];
  }
  e.width = width;
  return e;
}

TEST(FringePatternFile, ReadsElementsAsFarAsTheyAreReadable) {
  struct Point {
    double x, y;
  };
  // count is the element's whole point count; points may list fewer, and the loop below compares
  // just those listed.
  struct Expected {
    FringeElementKind kind;
    int width, count;
    std::vector<Point> points;  // the first points
  };
  // The cases with an unknown tag or key put a good line after the bad part: its absence shows
  // that reading stopped there. The case with 17 points also has a good line after it, and there
  // it must be kept.
  const struct {
    const char* label;
    std::string bytes;
    std::vector<Expected> elements;
  } cases[] = {
      {"compact line",
       "<LINE>[3][WIDTH=2][NP=2][XYLIST=10,20,30,40]\r\n",
       {{FringeElementKind::Line, 2, 2, {{10, 20}, {30, 40}}}}},
      {"blanks and line breaks round every part",
       " < LINE > [ 3 ]\r\n[ WIDTH= 2 ] [ NP = 2 ]\r\n[ XYLIST= 10 , 20 ,\r\n 30 , 40 ]\r\n",
       {{FringeElementKind::Line, 2, 2, {{10, 20}, {30, 40}}}}},
      {"a second element without a point list keeps the first one's points",
       "<LINE>[3][WIDTH=2][NP=2][XYLIST=10,20,30,40]\r\n<BEZIER>[2][WIDTH=4][NP=2]\r\n",
       {{FringeElementKind::Line, 2, 2, {{10, 20}, {30, 40}}},
        {FringeElementKind::Bezier, 4, 2, {{10, 20}, {30, 40}}}}},
      {"an unknown tag ends the reading",
       "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n<ARC>[3][WIDTH=1][NP=2][XYLIST=5,6,7,8]\r\n"
       "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n",
       {{FringeElementKind::Line, 1, 2, {{1, 2}, {3, 4}}}}},
      {"an unknown key drops its element and ends the reading",
       "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n<LINE>[4][WIDTH=1][COLOR=3][NP=2]\r\n"
       "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n",
       {{FringeElementKind::Line, 1, 2, {{1, 2}, {3, 4}}}}},
      {"a point count the record cannot hold drops that element only",
       "<BEZIER>[3][WIDTH=1][NP=17][XYLIST=1,2]\r\n<LINE>[3][WIDTH=1][NP=2][XYLIST=5,6,7,8]\r\n",
       {{FringeElementKind::Line, 1, 2, {{5, 6}, {7, 8}}}}},
      {"a property count of 0 ends the reading", "<LINE>[0][WIDTH=1]\r\n", {}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FringePattern pattern;
    pattern.Parse(c.bytes);
    // A wrong count ends the test here, so the indices below stay within both lists.
    ASSERT_EQ(pattern.Count(), static_cast<int>(c.elements.size()));
    for (size_t i = 0; i < c.elements.size(); ++i) {
      FringeElement e;
      ASSERT_TRUE(pattern.Get(static_cast<int>(i), &e));
      EXPECT_TRUE(e.IsKind(c.elements[i].kind));
      EXPECT_EQ(e.width, c.elements[i].width);
      EXPECT_EQ(e.pointCount, c.elements[i].count);
      for (size_t p = 0; p < c.elements[i].points.size(); ++p) {
        EXPECT_EQ(e.x[p], c.elements[i].points[p].x);
        EXPECT_EQ(e.y[p], c.elements[i].points[p].y);
      }
    }
  }
}

// Sixteen is accepted as a point count, where the table above has 17 refused. The list itself may
// still be longer than the count.
TEST(FringePatternFile, PairsBeyondSixteenOverwriteTheLastPoint) {
  std::string list;
  // Pair i is (i, 100 + i), so a value tells which pair it came from. Pairs 15, 16 and 17 all land
  // in the last slot, which ends as (17, 117).
  for (int i = 0; i < 18; ++i)
    list += (i ? "," : "") + std::to_string(i) + "," + std::to_string(100 + i);
  FringePattern pattern;
  pattern.Parse("<BEZIER>[3][WIDTH=1][NP=16][XYLIST=" + list + "]\r\n");
  FringeElement e;
  ASSERT_TRUE(pattern.Get(0, &e));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(e.x[i], i);
  EXPECT_EQ(e.x[15], 17);
  EXPECT_EQ(e.y[15], 117);
}

TEST(FringePatternFile, WritesSixSignificantDigitsAndTheDefaultPattern) {
  FringePattern pattern;
  // The values cover rounding to six digits (27.6119), a whole number without a decimal point, a
  // short fraction and one small enough to be written with an exponent.
  pattern.Append(Element(FringeElementKind::Line, {27.611940298507463, 100, 0.5, 1e-7}, 3));
  std::string bytes;
  ASSERT_TRUE(pattern.Text(&bytes));
  EXPECT_EQ(bytes, "<LINE>[3][WIDTH=3][NP=2][XYLIST=27.6119,100,0.5,1e-07]\r\n");
  // The default replaces the list: the line of width 3 must not appear in the next text.
  pattern.NewDefault();
  ASSERT_TRUE(pattern.Text(&bytes));
  EXPECT_EQ(bytes,
            "<LINE>[3][WIDTH=1][NP=2][XYLIST=0,0,99,99]\r\n"
            "<LINE>[3][WIDTH=1][NP=2][XYLIST=0,99,99,0]\r\n");
  // A line whose ends meet cannot be written; nothing after it is either.
  pattern.Append(Element(FringeElementKind::Line, {5, 5, 5, 5}));
  EXPECT_FALSE(pattern.Text(&bytes));
}

TEST_F(ScratchTest, PatternSaveKeepsTheOldFileWhenItFails) {
  Write("P.FGL", "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n");
  FringePattern pattern;
  pattern.PathSet(Folder() + "P.FGL");
  pattern.Append(Element(FringeElementKind::Line, {5, 5, 5, 5}));
  // The old bytes must survive a refused element, so the file may not be emptied before the new
  // text is known to be complete.
  EXPECT_FALSE(pattern.Save());
  EXPECT_EQ(Read(Folder() + "P.FGL"), "<LINE>[3][WIDTH=1][NP=2][XYLIST=1,2,3,4]\r\n");
  FringePattern missing;
  missing.PathSet(Folder() + "NONE.FGL");
  // Two default lines are put in first, so that a failed load which cleared the list would show as
  // a count of 0.
  missing.NewDefault();
  EXPECT_FALSE(missing.Load());
  EXPECT_EQ(missing.Count(), 2) << "a file that cannot be read leaves the list";
}

TEST(FringeElement, ChecksDrawingAndPicking) {
  // 0 stands for a complete element, -1 for one that is refused, and the curve of three points
  // gives 3. Equal neighbours are refused in a curve, but its first and last point may meet, which
  // a full circle needs.
  const struct {
    const char* label;
    FringeElement e;
    int check;
  } checks[] = {
      {"line", Element(FringeElementKind::Line, {0, 0, 10, 0}), 0},
      {"line with its ends on each other", Element(FringeElementKind::Line, {3, 3, 3, 3}), -1},
      {"curve being entered", Element(FringeElementKind::Bezier, {0, 0, 10, 0, 20, 5}), 3},
      {"curve", Element(FringeElementKind::Bezier, {0, 0, 10, 0, 20, 5, 30, 0}), 0},
      {"closed curve", Element(FringeElementKind::Bezier, {0, 0, 10, 0, 20, 5, 0, 0}), 0},
      {"curve with two inner points equal",
       Element(FringeElementKind::Bezier, {0, 0, 10, 0, 10, 0, 30, 0}), -1},
  };
  for (const auto& c : checks) EXPECT_EQ(fringel::ElementCheck(c.e), c.check) << c.label;

  // A curve of three points: a polyline through them at its zoom, nothing
  // in a preview.
  const FringeElement partial = Element(FringeElementKind::Bezier, {2, 2, 20, 2, 20, 15});
  const ui::ColorRef black = ui::Rgb(0, 0, 0);
  {
    Canvas canvas(30, 30);
    fringel::ElementDrawAt(canvas.Dc(), partial, 0, 0, black);
    // One pixel on the level stretch and one on the upright stretch, so both parts of the polyline
    // must be there.
    EXPECT_EQ(canvas.At(10, 2), black);
    EXPECT_EQ(canvas.At(20, 8), black);
  }
  {
    Canvas canvas(30, 30);
    fringel::ElementDrawScaled(canvas.Dc(), partial, fringel::FringeScaleBox{}, black);
    EXPECT_EQ(canvas.Count(black), 0);
  }

  // Level lines at 10 and 16, so for a point between them the distance is just the difference in
  // y: 13 is 3 from both, 15 is 1 from the second.
  FringePattern pattern;
  pattern.Append(Element(FringeElementKind::Line, {0, 10, 100, 10}));
  pattern.Append(Element(FringeElementKind::Line, {0, 16, 100, 16}));
  EXPECT_EQ(pattern.PickElement(50, 13), 0) << "equally near both: the earlier";
  EXPECT_EQ(pattern.PickElement(50, 15), 1);
  EXPECT_EQ(pattern.PickElement(50, 20), -1) << "4.0 from every element";
  // The end (100, 16) is 3 across and 1 down from the mouse, about 3.2 away, and is near enough.
  // (50, 16) lies on the line but 50 from both ends, so no point is picked; an element index past
  // the list gives -1 too.
  EXPECT_EQ(pattern.PickPoint(1, 97, 17), 1);
  EXPECT_EQ(pattern.PickPoint(1, 50, 16), -1);
  EXPECT_EQ(pattern.PickPoint(5, 0, 20), -1);
}

TEST(FringeRegister, ReadsKeysInAnyCaseAndSaneWidths) {
  // A width that is missing, unreadable or out of range comes out as 20. allSet needs all three
  // pattern names, so it is false in the two bad-width cases simply because they name none.
  const struct {
    const char* label;
    std::string bytes;
    bool allSet;
    double width;
    const char* comment;
  } cases[] = {
      {"whole",
       "START=\"/a/S.FGL\"\r\nMIDDLE=\"M.FGL\"\r\nEND=\"E.FGL\"\r\nCOMMENT=\"c\"\r\nHABA=12.5\r\n",
       true, 12.5, "c"},
      {"lower-case keys", "start=\"S.FGL\"\r\nmiddle=\"M.FGL\"\r\nend=\"E.FGL\"\r\nhaba=7\r\n",
       true, 7, ""},
      {"no width line", "START=\"S.FGL\"\r\nMIDDLE=\"M.FGL\"\r\nEND=\"E.FGL\"\r\n", true, 20, ""},
      {"width at the end without a line end", "START=\"S.FGL\"\r\nHABA=7", false, 20, ""},
      {"width of 0", "HABA=0\r\n", false, 20, ""},
      {"width beyond a metre", "HABA=5000\r\n", false, 20, ""},
      {"extension longer than an entry holds",
       "START=\"S.FGLABCDEF\"\r\nMIDDLE=\"M.FGL\"\r\nEND=\"E.FGL\"\r\n", false, 20, ""},
      {"unknown key ends the reading", "START=\"S.FGL\"\r\nCOLOUR=3\r\nMIDDLE=\"M.FGL\"\r\n", false,
       20, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FringeRegisterFile reg;
    reg.Parse(c.bytes);
    EXPECT_EQ(reg.AllSet(), c.allSet);
    EXPECT_EQ(reg.width, c.width);
    EXPECT_EQ(reg.comment, c.comment);
  }
  FringeRegisterFile reg;
  // The folder keeps its last slash and the extension its dot, so the three parts joined give the
  // path again.
  reg.Parse("START=\"/p/q/S.FGL\"\r\n");
  EXPECT_EQ(reg.entries[0].folder, "/p/q/");
  EXPECT_EQ(reg.entries[0].base, "S");
  EXPECT_EQ(reg.entries[0].extension, ".FGL");
}

TEST_F(ScratchTest, RegisterSaveRefusesWhatCannotBeReadBack) {
  FringeRegisterFile reg;
  reg.Parse(
      "START=\"S.FGL\"\r\nMIDDLE=\"M.FGL\"\r\nEND=\"E.FGL\"\r\nCOMMENT=\"ok\"\r\nHABA=20\r\n");
  ASSERT_TRUE(reg.Save(Folder() + "120.FGR"));
  EXPECT_EQ(
      Read(Folder() + "120.FGR"),
      "START=\"S.FGL\"\r\nMIDDLE=\"M.FGL\"\r\nEND=\"E.FGL\"\r\nCOMMENT=\"ok\"\r\nHABA=20\r\n");
  // The comment is written between double quotes, so a quote inside it would end the value early
  // when the file is read back.
  reg.comment = "6\" hem";
  EXPECT_FALSE(reg.Save(Folder() + "120.FGR"));
  EXPECT_NE(Read(Folder() + "120.FGR").find("\"ok\""), std::string::npos) << "the old file stays";
}

TEST_F(ScratchTest, StarterLinesLoadAndSaveBackByteForByte) {
  // The build supplies the folder. The slash is added here because file names are appended to it
  // directly.
  const std::string bin = std::string(QUELMAR_BIN_DIR) + "/";
  for (const char* name : {"STITCH", "ZIGZAG", "SCALLOP", "RIPPLE", "CROSS", "CHAIN", "BAR"}) {
    FringePattern pattern;
    pattern.PathSet(bin + name + ".FGL");
    ASSERT_TRUE(pattern.Load()) << name;
    EXPECT_GT(pattern.Count(), 0) << name;
    std::string bytes;
    ASSERT_TRUE(pattern.Text(&bytes)) << name;
    EXPECT_EQ(bytes, Read(pattern.Path())) << name;
  }
  for (int number = 101; number <= 110; ++number) {
    const std::string path = bin + std::to_string(number) + ".FGR";
    FringeRegisterFile reg;
    ASSERT_TRUE(reg.Load(path)) << number;
    EXPECT_TRUE(reg.AllSet()) << number;
    std::string bytes;
    ASSERT_TRUE(reg.Text(&bytes));
    EXPECT_EQ(bytes, Read(path)) << number;
    FringePattern pattern;
    // All three parts of a register must lead to a pattern that loads, with the starter folder
    // given as the second place to look.
    for (const auto& entry : reg.entries)
      EXPECT_TRUE(pattern.LoadFallback(entry, bin)) << number << " " << entry.base;
  }
}

TEST(FringeLineDrawer, CellsFillThePathExactly) {
  // With a cell of 30 the count is rounded up and the cells shrink to fit: 100 / 30 is 3.3, so 4
  // cells of 25; 70 / 30 is 2.3, so 3 cells of 23.3.
  const struct {
    int length, cells;
    double cellLength;
  } cases[] = {{100, 4, 25}, {50, 2, 25}, {70, 3, 70.0 / 3}};
  for (const auto& c : cases) {
    const int32_t points[] = {10, 10, 10 + c.length, 10};
    fringel::FringeLineDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(points, 2));
    drawer.CellsSet(20, 300, 300);  // a cell of 30 pixels
    EXPECT_EQ(drawer.Cells(), c.cells) << c.length;
    EXPECT_DOUBLE_EQ(drawer.CellLength(), c.cellLength) << c.length;
  }
  // Equal neighbours count once; a width outside 0.1 to 1,000 reads as 20;
  // never more cells than pixels of path.
  const int32_t points[] = {0, 0, 50, 0, 50, 0, 50, 0};
  // The path is 50 long. The first two widths read as 20, giving cells of 20 and 2 pixels, so 2.5
  // rounds up to 3 cells and 50 / 2 gives 25. The last gives a cell of 0.001, and its 50,000 cells
  // are held to 50.
  const struct {
    double width;
    int size, cells;
    double cellHeight;
  } widths[] = {{0.0001, 200, 3, 20}, {5000, 20, 25, 2}, {0.1, 2, 50, 0.001}};
  for (const auto& w : widths) {
    fringel::FringeLineDrawer drawer;
    ASSERT_TRUE(drawer.Prepare(points, 4));
    // The repeated (50, 0) points collapse into one, leaving the two ends.
    EXPECT_EQ(drawer.Left(), 2u);
    drawer.CellsSet(w.width, w.size, w.size);
    EXPECT_EQ(drawer.Cells(), w.cells) << w.width;
    EXPECT_DOUBLE_EQ(drawer.CellHeight(), w.cellHeight) << w.width;
  }
}

// A line across the cell, at a quarter of its height, drawn along a path
// that turns a right angle inside the first cell.
TEST(FringeLineDrawer, ALineIsBentAtTheCornerAlongTheBisectorNormal) {
  // The path is 30 + 50 = 80 long, so the first of the two cells ends 10 past the corner.
  const int32_t points[] = {20, 20, 50, 20, 50, 70};
  fringel::FringeLineDrawer drawer;
  ASSERT_TRUE(drawer.Prepare(points, 3));
  drawer.CellsSet(20, 400, 200);  // two cells of 40, 20 high
  ASSERT_EQ(drawer.Cells(), 2);
  FringePattern pattern;
  // A y of 25 in a cell 20 high is 5 below its top, which is 5 above the centre that lies on the
  // path.
  pattern.Append(Element(FringeElementKind::Line, {100, 25, 0, 25}, 10));
  // A recording context gives back the points and pen of each call, so the bend can be checked in
  // numbers and not by pixels.
  const ui::Hdc dc = ui::RecordingDcCreate(200, 200);
  drawer.Begin(dc, ui::Rgb(0, 0, 255), fringel::FringeAlignment::Centre, nullptr);
  drawer.CellDraw(dc, pattern);
  drawer.Advance();
  drawer.End();
  std::vector<ui::DrawRecord> lines;
  for (ui::DrawRecord& r : ui::RecordingTake(dc))
    if (r.kind == ui::DrawKind::Polyline) lines.push_back(r);
  // Deleted before the assertions below, since a failed one leaves the function at once.
  ui::DcDelete(dc);
  ASSERT_EQ(lines.size(), 1u);
  // 5 across the path toward its left: (20, 15); the corner (50, 20) moved
  // 5 along (0.7071, -0.7071); a fifth of the way down the second segment.
  const std::vector<ui::Point> expected = {{20, 15}, {53, 16}, {53, 27}};
  // Fractions are cut off, not rounded: the moved corner is (53.54, 16.46) and gives (53, 16). A
  // fifth of the way from there to (55, 70) is (53.83, 27.17), which gives (53, 27).
  ASSERT_EQ(lines[0].points.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines[0].points[i].x, expected[i].x) << i;
    EXPECT_EQ(lines[0].points[i].y, expected[i].y) << i;
  }
  EXPECT_EQ(lines[0].penWidth, 2);  // 20 high x width 10 / 100
  EXPECT_EQ(lines[0].penColour, ui::Rgb(0, 0, 255));
  // The first cell used 40 of the path: 10 of the second segment.
  ASSERT_EQ(drawer.Left(), 2u);
  // The first segment of 30 is used up, so its start point is dropped and entry 0 is now the
  // corner, with 50 - 10 = 40 of its segment left.
  EXPECT_DOUBLE_EQ(drawer.At(0).remaining, 40);
  EXPECT_DOUBLE_EQ(drawer.At(0).consumed, 10);
}

TEST(FringeLineDrawer, APathTurningBackKeepsTheIncomingNormal) {
  // The path goes 40 to the right and then 30 straight back. The two normals at the turn are
  // opposite and add up to zero, so they have no bisector to use.
  const int32_t points[] = {0, 0, 40, 0, 10, 0};
  fringel::FringeLineDrawer drawer;
  ASSERT_TRUE(drawer.Prepare(points, 3));
  EXPECT_EQ(drawer.At(1).nx, 0);
  EXPECT_EQ(drawer.At(1).ny, -1);
}

// The exports on a white bitmap, with a register in a scratch folder naming
// a pattern by bare file name: a line along the pattern's centre.
class FringeDrawExport : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    Write("MID.FGL", "<LINE>[3][WIDTH=5][NP=2][XYLIST=0,50,100,50]\r\n");
    // START points into a folder other than the scratch one, so its pattern has to be found by
    // file name in the block's folder. Its cell is part of the 80 pixels counted below, so a
    // failure to find it would show.
    Write("105.FGR",
          "START=\"/nowhere/MID.FGL\"\r\nMIDDLE=\"MID.FGL\"\r\nEND=\"MID.FGL\"\r\n"
          "COMMENT=\"test\"\r\nHABA=20\r\n");
  }
  FringelParamBlock Block(int32_t lineId) {
    FringelParamBlock b = fringel::BlockMake();
    const std::string folder = Folder();
    // copy adds no null at the end. The rest of the field must be zero from BlockMake, and the
    // folder has to be shorter than the field.
    folder.copy(b.folder, folder.size());
    b.lineRgb[2] = 255;
    b.lineId = lineId;
    // The block holds pointers into the fixture, so the name buffer, points and canvas outlive any
    // block returned from here, and the name buffer is shared by all blocks of one test.
    b.nameBuffer = name_;
    b.dc = canvas_.Dc();
    b.pointCount = 2;
    b.points = points_;
    b.sizeAlong = 100;   // cells of 10 pixels,
    b.sizeAcross = 200;  // 20 high
    return b;
  }
  // The first row from the top of column 50 holding the colour, or -1.
  int RowAt(ui::ColorRef colour) const {
    for (int y = 0; y < 60; ++y)
      if (canvas_.At(50, y) == colour) return y;
    return -1;
  }
  char name_[fringel::kNameBytes] = {};
  // A level path on row 30 from x 10 to 90: 80 pixels, or eight cells.
  const int32_t points_[4] = {10, 30, 90, 30};
  Canvas canvas_{100, 60};
};

TEST_F(FringeDrawExport, TheLineIdSetsTheRegisterAndTheAlignment) {
  const ui::ColorRef blue = ui::Rgb(0, 0, 255);
  const struct {
    // The last three digits name the register and the thousands the alignment. With 0 or 1 the
    // centre lies on the path at row 30. With 2 the top edge does, so the centre is half of 20
    // lower at row 40; with 3 the bottom edge does, and the centre is at row 20.
    int32_t lineId;
    int row;  // the pattern's centre line, one pixel wide (20 x 5 / 100)
  } cases[] = {{105, 30}, {1105, 30}, {2105, 40}, {3105, 20}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lineId);
    // The canvas is shared by the cases. Without repainting, case 2105 would find the row 30 left
    // by the case before it.
    ui::FillRect(canvas_.Dc(), ui::Rect{0, 0, 100, 60},
                 ui::StockObjectGet(ui::StockObject::WhiteBrush));
    FringelParamBlock b = Block(c.lineId);
    EXPECT_EQ(FringelDraw(&b), 1);
    EXPECT_EQ(RowAt(blue), c.row);
    // The full 80 pixels show that neighbouring cells meet without a gap.
    EXPECT_EQ(canvas_.RowCount(c.row, blue), 80);
  }
}

TEST_F(FringeDrawExport, AnUnreadableRegisterDrawsRedCrosses) {
  FringelParamBlock b = Block(106);
  // The result is 0 although something is drawn: the crosses mark where the line would have been.
  EXPECT_EQ(FringelDraw(&b), 0);
  EXPECT_EQ(canvas_.Count(ui::Rgb(0, 0, 255)), 0);
  EXPECT_GT(canvas_.Count(ui::Rgb(255, 0, 0)), 80);
  // Line id 3: the name in the buffer with the register extension.
  std::string("105").copy(name_, 3);
  // No 3.FGR exists in the folder, so a result of 1 shows that the register was found through the
  // name in the buffer.
  b = Block(3);
  EXPECT_EQ(FringelDraw(&b), 1);
}

TEST_F(FringeDrawExport, RefusalsAndClippingDrawNothing) {
  const ui::ColorRef white = ui::Rgb(255, 255, 255);
  FringelParamBlock b = Block(105);
  // A cell size of 1 and a missing name buffer are refused before any drawing. Unlike an
  // unreadable register they leave no red crosses, so all 6,000 pixels must still be white.
  b.sizeAlong = 1;
  EXPECT_EQ(FringelDraw(&b), 0);
  b = Block(105);
  b.nameBuffer = nullptr;
  EXPECT_EQ(FringelDraw(&b), 0);
  EXPECT_EQ(canvas_.Count(white), 100 * 60);
  // Left, top, right and bottom of a clip wholly outside the bitmap. The call still returns 1,
  // because the result tells whether the register was read and not whether a pixel was set.
  const int32_t far[4] = {500, 500, 600, 600};
  b = Block(105);
  b.clipRect = far;
  EXPECT_EQ(FringelDraw(&b), 1) << "the register's result";
  EXPECT_EQ(canvas_.Count(white), 100 * 60);
  // A clip over the left half draws only there, and the context's clip is
  // given back.
  const int32_t left[4] = {0, 0, 50, 60};
  b = Block(105);
  b.clipRect = left;
  EXPECT_EQ(FringelDraw(&b), 1);
  EXPECT_EQ(canvas_.At(30, 30), ui::Rgb(0, 0, 255));
  EXPECT_EQ(canvas_.At(70, 30), white);
  // The context had no clip region before the call, so 0 here means that the drawing's own clip
  // was taken off again.
  EXPECT_EQ(ui::ClipRegionGet(canvas_.Dc()), 0u);
}

TEST_F(FringeDrawExport, IsEnableLooksForTheLineIdAsItStands) {
  // An empty file is enough here: the export looks for the file and does not judge its content.
  Write("2105.FGR", "");
  // FringelDraw takes 1105 as register 105 with an alignment, but here the thousands are not taken
  // off: 1105 gives 0 because no 1105.FGR exists, and 2105 gives 1 through its own file.
  const struct {
    int32_t lineId;
    int32_t result;
  } cases[] = {{105, 1}, {2105, 1}, {1105, 0}, {106, 0}};
  for (const auto& c : cases) {
    FringelParamBlock b = Block(c.lineId);
    EXPECT_EQ(FringelIsEnable(&b), c.result) << c.lineId;
  }
}

}  // namespace

// Each starter line along a curve with a sharp corner, its pattern's centre,
// top edge and bottom edge on the path (top to bottom), against the reviewed
// pictures.
TEST(FringeStarterLines, DrawnAlongACurveWithASharpCorner) {
  std::vector<int32_t> base;
  for (int i = 0; i <= 12; ++i) {
    // The angle runs from half a turn to a quarter turn in 12 steps, which makes a quarter of an
    // ellipse from about (20, 95) up to (100, 25). y grows downward, hence the minus before the
    // sine.
    const double a = 3.14159265358979 * (1 - i / 24.0);
    base.push_back(static_cast<int32_t>(100 + 80 * std::cos(a)));
    base.push_back(static_cast<int32_t>(95 - 70 * std::sin(a)));
  }
  // A sharp corner at the top of the arc, a blunt one at the foot.
  base.insert(base.end(), {130, 100, 280, 100});
  // Through the loaded library, found by name as the program finds it.
  void* library = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
  ASSERT_NE(library, nullptr) << dlerror();
  // dlsym returns an untyped address. The cast has to match the exported function's signature,
  // since the compiler cannot check it.
  auto* draw = reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library, "FringelDraw"));
  ASSERT_NE(draw, nullptr);
  char name[fringel::kNameBytes] = {};
  const std::string folder = std::string(QUELMAR_BIN_DIR) + "/";
  for (int number = 101; number <= 110; ++number) {
    SCOPED_TRACE(number);
    Canvas canvas(300, 330);
    for (int row = 0; row < 3; ++row) {
      std::vector<int32_t> points = base;
      // The odd entries are the y values. Each row lies 110 lower, so the lowest path is at 100 +
      // 220 = 320 and fits the canvas of 330.
      for (size_t i = 1; i < points.size(); i += 2) points[i] += 110 * row;
      FringelParamBlock b = fringel::BlockMake();
      folder.copy(b.folder, folder.size());
      // Register 101 becomes 1101, 2101 and 3101 in turn, which gives the three alignments from
      // top to bottom.
      b.lineId = number + 1000 * (row + 1);
      b.nameBuffer = name;
      b.dc = canvas.Dc();
      b.pointCount = static_cast<int32_t>(points.size() / 2);
      b.points = points.data();
      b.sizeAlong = 200;  // cells of about 20 pixels, 20 high
      b.sizeAcross = 200;
      ASSERT_EQ(draw(&b), 1);
    }
    // Compared once after all three rows, so one picture covers a register in its three
    // alignments.
    EXPECT_EQ(canvas.Differences("fringel_line_" + std::to_string(number) + ".png"), 0);
  }
  // Comes after the last call through draw, whose address may no longer be valid once the library
  // is closed.
  dlclose(library);
}

// The preview of a register: each part drawn its number of times, moved on
// by the step, in the pattern's colour override; a register read after it
// keeps nothing of it.
TEST_F(ScratchTest, RegisterPreviewDrawsEachPartMovedOnByTheStep) {
  // The dash covers the left half of the pattern, so a cell of 20 pixels shows 10 drawn and 10
  // blank, and the separate parts can be counted.
  Write("DOT.FGL", "<LINE>[3][WIDTH=1][NP=2][XYLIST=0,50,50,50]\r\n");
  Write("1.FGR", "START=\"DOT.FGL\"\r\nMIDDLE=\"DOT.FGL\"\r\nEND=\"DOT.FGL\"\r\nHABA=20\r\n");
  Write("2.FGR", "START=\"DOT.FGL\"\r\nHABA=20\r\n");
  FringeRegisterFile reg;
  ASSERT_TRUE(reg.Load(Folder() + "1.FGR"));
  Canvas canvas(200, 40);
  FringePattern pattern;
  pattern.SetOrigin(0, 0);
  pattern.SetScalePercent(20, 20);  // a cell of 20 pixels
  pattern.SetColourOverride(0, 128, 0);
  // One start, two middles and one end make four parts, each 20 further right and none further
  // down.
  fringel::FringeRegisterPreview(canvas.Dc(), reg, &pattern, 1, 2, 1, 20, 0);
  const ui::ColorRef green = ui::Rgb(0, 128, 0);
  // Four half-cell dashes on row 10: x 0-9, 20-29, 40-49, 60-69.
  EXPECT_EQ(canvas.RowCount(10, green), 40);
  EXPECT_EQ(canvas.At(65, 10), green);
  // A fifth part would cover x 80 to 89, so a white pixel at 85 shows that the drawing stopped
  // after four.
  EXPECT_EQ(canvas.At(85, 10), ui::Rgb(255, 255, 255));
  // The preview moves the origin of the caller's pattern and leaves it moved: 4 x 20 = 80. A
  // second preview with the same pattern starts there unless the origin is set again.
  EXPECT_EQ(pattern.ScaleBox().originX, 80);
  ASSERT_TRUE(reg.Load(Folder() + "2.FGR"));
  EXPECT_FALSE(reg.AllSet()) << "the middle and end of register 1 are gone";
  Canvas empty(200, 40);
  fringel::FringeRegisterPreview(empty.Dc(), reg, &pattern, 1, 2, 1, 20, 0);
  // Register 2 does have a start pattern, yet an incomplete register draws nothing at all. The
  // origin is still at 80, and four parts from there end at 160, inside the 200 of the canvas, so
  // a part drawn by mistake would be seen.
  EXPECT_EQ(empty.Count(green), 0);
}
