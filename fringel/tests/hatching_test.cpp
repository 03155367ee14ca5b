// Hatching as the main program meets it: the block's pattern drawn on a
// bitmap and checked pixel by pixel, picks against it, the lines each family
// generates, the hatch table file, the message texts and the shared helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "fringel/call_utility.h"
#include "fringel/fringel.h"
#include "fringel/hatch_draw.h"
#include "fringel/hatch_table.h"
#include "fringel/message_texts.h"
#include "fringel_fixture.h"
#include "platform/folders.h"

namespace {

namespace ui = platform::ui;
using fringel_test::Canvas;
using fringel_test::ScratchTest;

// Pixels that no call has painted compare equal to this, which is how a test shows that nothing
// was drawn.
const ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
const ui::ColorRef kBlue = ui::Rgb(0, 0, 255);
const ui::ColorRef kYellow = ui::Rgb(255, 255, 0);

// Outlines are flat lists of x and y in turn, and the last point joins back to the first without
// being repeated: eight numbers make four corners.
const std::vector<int32_t> kSquare = {0, 0, 100, 0, 100, 100, 0, 100};

// A block hatching the points with X lines at 0 degrees every 10 pixels and
// the Y family off, in blue.
FringelParamBlock HatchBlock(const Canvas& canvas, const std::vector<int32_t>& points) {
  FringelParamBlock b = fringel::BlockMake();
  b.dc = canvas.Dc();
  b.pointCount = static_cast<int32_t>(points.size() / 2);
  // The block borrows the vector's storage, so the vector has to outlive the drawing or picking
  // call that reads the block.
  b.points = points.data();
  b.lineRgb[2] = 255;
  b.xType = 1;
  b.xWidth = 1;
  b.xSpacing = 10;
  b.xFactor = 1.0;
  // Only the type switches the Y family off. Its other values are already filled in, so a test
  // gets vertical lines every 10 pixels by setting yType to 1.
  b.yType = 0;
  b.yWidth = 1;
  b.ySpacing = 10;
  b.yFactor = 1.0;
  return b;
}

using Line = std::tuple<int, int, int, int>;
// Collects the lines in the order in which HatchFamilyLines hands them to its callback. The result
// of the call goes to on, which lets a test check a switched-off family by more than an empty
// list.
std::vector<Line> Lines(const fringel::HatchBox& box, const fringel::HatchFamily& f, bool y,
                        bool* on = nullptr) {
  std::vector<Line> lines;
  const bool drawn = fringel::HatchFamilyLines(box, f, y, [&](int a, int b, int c, int d) {
    lines.emplace_back(a, b, c, d);
    return true;
  });
  if (on != nullptr) *on = drawn;
  return lines;
}

// Type, width and factor keep their defaults. The expected lines depend on these meaning a family
// that is switched on, with a factor of 1.
fringel::HatchFamily Family(int32_t spacing, double angle) {
  fringel::HatchFamily f;
  f.spacing = spacing;
  f.angle = angle;
  return f;
}

TEST(HatchLines, FamiliesStartOneStepInsideAndCoverTheBox) {
  const fringel::HatchBox box{0, 0, 100, 100};
  std::vector<Line> horizontal, vertical;
  // The first line lies at 10 and not on the box's edge at 0, while the one at 100 on the far edge
  // is still generated: ten lines for a box of 100.
  for (int k = 1; k <= 10; ++k) {
    horizontal.emplace_back(0, 10 * k, 100, 10 * k);
    vertical.emplace_back(10 * k, 0, 10 * k, 100);
  }
  EXPECT_EQ(Lines(box, Family(10, 0), false), horizontal);
  EXPECT_EQ(Lines(box, Family(10, 0), true), vertical);
  // At 45 degrees the lines fall to the right, 14 pixels apart vertically
  // (10 / cos 45 cut to a whole number).
  const std::vector<Line> slant = Lines(box, Family(10, 45), false);
  // Without two lines the loop would have no distance to check and would pass with nothing tested.
  ASSERT_GE(slant.size(), 2u);
  for (size_t i = 0; i < slant.size(); ++i) {
    const auto [x1, y1, x2, y2] = slant[i];
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 100);
    // At 45 degrees the change in y equals the width of the box, 100. One pixel is allowed for
    // rounding the ends to whole numbers.
    EXPECT_NEAR(y2 - y1, -100, 1);
    if (i > 0) {
      // The previous line minus this one is positive, so the lines come with falling y here,
      // whereas at 0 degrees they come with rising y. The check fixes the order as well as the
      // distance.
      EXPECT_EQ(std::get<1>(slant[i - 1]) - y1, 14);
    }
  }
  // Too steep for the family, or switched off: nothing.
  const struct {
    const char* label;
    fringel::HatchFamily f;
    bool yFamily;
  } off[] = {
      {"Y at 90 degrees", Family(10, 90), true},
      {"X at 90 degrees", Family(10, 90), false},
      {"X at 85 degrees", Family(10, 85), false},
      {"spacing 0", Family(0, 0), false},
      {"type 0", fringel::HatchFamily{0, 1, 10, 10, 0, 1}, false},
      {"width 0", fringel::HatchFamily{1, 0, 10, 10, 0, 1}, true},
  };
  for (const auto& c : off) {
    // Starts as true so that the check for false below can't pass on a value that was never
    // written.
    bool on = true;
    EXPECT_TRUE(Lines(box, c.f, c.yFamily, &on).empty()) << c.label;
    EXPECT_FALSE(on) << c.label;
  }
  // The factor widens the spacing: 10 x 2 gives lines every 20 pixels.
  fringel::HatchFamily doubled = Family(10, 0);
  doubled.factor = 2.0;
  // Lines at 20, 40, 60, 80 and 100.
  EXPECT_EQ(Lines(box, doubled, false).size(), 5u);
}

// The right and bottom edges belong to the rectangle, so a coordinate of 20 touches and 21 misses.
// On the slanted lines x + y stays constant; inside the rectangle that sum runs from 20 to 40, so
// 30 and 40 touch and 45 does not. The segment ending at y = 9 shows that a line is not prolonged
// beyond its ends.
TEST(HatchLines, ASegmentTouchesARectangleOnItsEdgesInclusive) {
  const fringel::HatchBox r{10, 10, 20, 20};
  const struct {
    int x1, y1, x2, y2;
    bool touches;
  } cases[] = {
      {0, 15, 30, 15, true},
      {0, 20, 30, 20, true},
      {0, 21, 30, 21, false},
      {21, 15, 30, 15, false},
      {15, 0, 15, 10, true},
      {15, 0, 15, 9, false},
      {0, 0, 30, 30, true},
      {0, 25, 25, 0, true},
      // Through the corners (20, 10) and (10, 20); through (20, 20) alone; past it.
      {0, 30, 30, 0, true},
      {0, 40, 40, 0, true},
      {0, 45, 45, 0, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fringel::SegmentTouchesRect(c.x1, c.y1, c.x2, c.y2, r), c.touches)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
}

TEST(HatchingDraw, HorizontalLinesEveryTenPixelsInsideTheOutline) {
  Canvas canvas(120, 120);
  FringelParamBlock b = HatchBlock(canvas, kSquare);
  EXPECT_EQ(HatchingDraw(&b), 1);
  for (int y = 0; y < 120; ++y) {
    // Rows 10 to 90 carry lines. Row 0 has none because the family starts one step inside, and row
    // 100 stays white because the lower edge of the outline is not painted.
    const bool line = y >= 10 && y <= 90 && y % 10 == 0;
    EXPECT_EQ(canvas.At(50, y), line ? kBlue : kWhite) << "y " << y;
    // Counting the whole row also catches paint outside the outline: 100 blue pixels for a square
    // 100 wide, on a canvas of 120.
    EXPECT_EQ(canvas.RowCount(y, kBlue), line ? 100 : 0) << "y " << y;
  }
}

TEST(HatchingDraw, TwoFamiliesOverAFillClippedToATriangle) {
  Canvas canvas(120, 120);
  // The slanted side is x + y = 100. Of the pixels below, (35, 35) has the sum 70 and is filled,
  // while (70, 40) has 110 and stays white although it lies in the surrounding box and on a line
  // of both families.
  const std::vector<int32_t> triangle = {0, 0, 100, 0, 0, 100};
  FringelParamBlock b = HatchBlock(canvas, triangle);
  b.yType = 1;
  b.fillFlag = 1;
  // Red and green at full give yellow; the blue part stays as BlockMake sets it, which has to be 0
  // for kYellow to match.
  b.fillRgb[0] = 255;
  b.fillRgb[1] = 255;
  EXPECT_EQ(HatchingDraw(&b), 1);
  EXPECT_EQ(canvas.Differences("fringel_two_families_fill.png"), 0);
  const struct {
    int x, y;
    ui::ColorRef colour;
  } pixels[] = {
      {5, 5, kYellow},  {35, 35, kYellow}, {10, 5, kBlue},   {5, 10, kBlue},   {30, 30, kBlue},
      {90, 90, kWhite}, {70, 40, kWhite},  {110, 5, kWhite}, {5, 110, kWhite},
  };
  for (const auto& p : pixels) EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST(HatchingDraw, TheFivePenStylesAndUnknownCodes) {
  // A one-line pattern (spacing 40 over a box 50 high) per line type.
  const std::vector<int32_t> band = {0, 0, 100, 0, 100, 50, 0, 50};
  std::vector<std::vector<bool>> rows;
  for (int32_t type = 1; type <= 7; ++type) {
    // A new canvas for each type, since pixels left from the type before would spoil the counts.
    Canvas canvas(100, 50);
    FringelParamBlock b = HatchBlock(canvas, band);
    b.xType = type;
    // The first line falls on y = 40 and the next would be at 80, below the band, so row 40 holds
    // the whole pattern.
    b.xSpacing = 40;
    EXPECT_EQ(HatchingDraw(&b), 1);
    std::vector<bool> row;
    for (int x = 0; x < 100; ++x) row.push_back(canvas.At(x, 40) == kBlue);
    // The rows are stored from index 0, so indexes 1 to 4 in the comparison at the end are types 2
    // to 5, and the message there adds 1.
    rows.push_back(row);
    if (type <= 5) {
      EXPECT_EQ(canvas.Differences("fringel_pen_style_" + std::to_string(type) + ".png"), 0);
    }
    const int drawn = canvas.RowCount(40, kBlue);
    // The codes 6 and 7 name no style and are drawn solid like type 1, not refused.
    if (type == 1 || type > 5) {
      EXPECT_EQ(drawn, 100) << "type " << type << " is solid";
    } else {
      // The bounds are loose on purpose of the check: it asks for a line that is visibly there and
      // visibly broken, while the exact dashes are left to the picture comparison above.
      EXPECT_GT(drawn, 10) << "type " << type;
      EXPECT_LT(drawn, 95) << "type " << type << " leaves gaps";
    }
    // As many blue pixels on the whole canvas as in row 40 means that no other row was painted.
    EXPECT_EQ(canvas.Count(kBlue), drawn) << "one line only";
  }
  // Dashed, dotted, dash-dot and dash-dot-dot differ from each other.
  for (int a = 1; a <= 4; ++a)
    for (int c = a + 1; c <= 4; ++c) EXPECT_NE(rows[a], rows[c]) << a + 1 << " vs " << c + 1;
}

TEST(HatchingDraw, TheClipRectangleCutsTheBoxAndTheClipOfTheContextIsKept) {
  Canvas canvas(120, 120);
  // Left, top, right and bottom. The square is 100 wide, so this rectangle halves it and keeps its
  // full height.
  const int32_t clip[4] = {0, 0, 50, 100};
  FringelParamBlock b = HatchBlock(canvas, kSquare);
  b.yType = 1;
  b.clipRect = clip;
  EXPECT_EQ(HatchingDraw(&b), 1);
  EXPECT_EQ(canvas.Differences("fringel_clipped.png"), 0);
  EXPECT_EQ(canvas.At(40, 10), kBlue);
  EXPECT_EQ(canvas.At(60, 10), kWhite);
  EXPECT_EQ(canvas.At(40, 15), kBlue);  // the Y line at x = 40
  // The line covers x from 0 to 49: the right edge of the clip rectangle is not painted, just like
  // that of the outline.
  EXPECT_EQ(canvas.RowCount(10, kBlue), 50);
  // A context without a clip region has none after the call.
  EXPECT_EQ(ui::ClipRegionGet(canvas.Dc()), 0u);
  // One with a clip keeps it and draws only inside it.
  Canvas clipped(120, 120);
  const ui::Hgdi corner = ui::RectRegionCreate(ui::Rect{0, 0, 30, 30});
  ui::ClipRegionSelect(clipped.Dc(), corner);
  // The handle is deleted before the drawing starts, so the clip of the context has to outlast it;
  // the checks below still find the box of 30 by 30.
  ui::ObjectDelete(corner);
  FringelParamBlock c = HatchBlock(clipped, kSquare);
  EXPECT_EQ(HatchingDraw(&c), 1);
  // The drawing clips to the outline on its own account, so the caller's clip has to be back in
  // place afterwards, neither widened to the outline nor removed.
  EXPECT_EQ(ui::ClipBoxGet(clipped.Dc()), (ui::Rect{0, 0, 30, 30}));
  EXPECT_EQ(clipped.RowCount(10, kBlue), 30);
  // Row 40 would carry a line of the square, but it lies below the clip of the context.
  EXPECT_EQ(clipped.RowCount(40, kBlue), 0);
}

TEST(HatchingDraw, BlocksWithoutAHatchBoxDrawNothing) {
  Canvas canvas(120, 120);
  const int32_t away[4] = {200, 200, 300, 300};
  const std::vector<int32_t> two = {0, 0, 100, 100};
  // Three points are enough for an outline, but all of them have y = 50, so the box around them
  // has no height.
  const std::vector<int32_t> flat = {0, 50, 50, 50, 100, 50};
  const struct {
    const char* label;
    const std::vector<int32_t>* points;
    const int32_t* clip;
  } cases[] = {
      {"two points", &two, nullptr},
      {"a flat outline", &flat, nullptr},
      {"a clip rectangle beside the outline", &kSquare, away},
  };
  for (const auto& c : cases) {
    FringelParamBlock b = HatchBlock(canvas, *c.points);
    b.clipRect = c.clip;
    b.fillFlag = 1;
    // The pick rectangle covers the outlines, so a hit flag of 0 below comes from the missing
    // hatch box and not from a pick beside it.
    const int32_t pick[4] = {0, 0, 100, 100};
    b.pickRect = pick;
    EXPECT_EQ(HatchingDraw(&b), 0) << c.label;
    EXPECT_EQ(HatchingPick(&b), 0) << c.label;
    EXPECT_EQ(b.hitFlag, 0) << c.label;
  }
  // The count still says four points here, so the null pointer alone has to stop the drawing.
  FringelParamBlock noPoints = HatchBlock(canvas, kSquare);
  noPoints.points = nullptr;
  EXPECT_EQ(HatchingDraw(&noPoints), 0);
  EXPECT_EQ(HatchingDraw(nullptr), 0);
  EXPECT_EQ(HatchingPick(nullptr), 0);
  // One canvas served all the calls above, so a single stray pixel from one of them would show
  // here. The fill was switched on as well, which would have painted even without lines.
  EXPECT_EQ(canvas.Count(kWhite), 120 * 120);
}

TEST(HatchingPick, HitsOnLinesFillsAndEnclosingRectangles) {
  // The canvas is smaller than the outline and most rectangles below lie outside it, so a hit has
  // to be computed from the geometry and can't be read from pixels.
  Canvas canvas(10, 10);
  const struct {
    const char* label;
    // The outline is the square of 100 with lines at 10, 20 and so on. The rectangle from y 13 to
    // 17 lies between two lines and is hit through the fill or not at all, until a spacing of 1
    // puts lines through it. A rectangle around the whole outline hits even with fill and families
    // off.
    int32_t rect[4];
    int32_t fill, xType, xSpacing;
    int32_t hit;
  } cases[] = {
      {"between the lines, fill on", {43, 13, 47, 17}, 1, 1, 10, 1},
      {"between the lines, fill off", {43, 13, 47, 17}, 0, 1, 10, 0},
      {"corners in any order", {47, 17, 43, 13}, 1, 1, 10, 1},
      {"on a line", {43, 8, 47, 12}, 0, 1, 10, 1},
      {"an edge on the line", {43, 10, 47, 12}, 0, 1, 10, 1},
      {"beside the outline, fill on", {150, 13, 160, 17}, 1, 1, 10, 0},
      {"enclosing the outline, families off", {-5, -5, 105, 105}, 0, 0, 10, 1},
      {"lines one pixel apart", {43, 13, 47, 17}, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    FringelParamBlock b = HatchBlock(canvas, kSquare);
    b.pickRect = c.rect;
    b.fillFlag = c.fill;
    b.xType = c.xType;
    b.xSpacing = c.xSpacing;
    // Neither 0 nor 1, so the check shows that the call wrote the flag itself, also when there is
    // no hit.
    b.hitFlag = 7;
    // The result says that the pick was carried out, not that it hit: it is 1 for the misses too.
    EXPECT_EQ(HatchingPick(&b), 1) << c.label;
    EXPECT_EQ(b.hitFlag, c.hit) << c.label;
  }
  FringelParamBlock none = HatchBlock(canvas, kSquare);
  none.hitFlag = 7;
  // Without a pick rectangle the call returns 0, yet it still clears the old flag, so a caller
  // never reads a stale hit.
  EXPECT_EQ(HatchingPick(&none), 0);
  EXPECT_EQ(none.hitFlag, 0);
}

TEST(CallUtility, NumbersAsTextInTheCLocale) {
  // Reading skips leading blanks, takes a sign and stops at the first character that doesn't fit,
  // giving 0 when no digit was found. The whole number therefore ends before the e of "1e2" and
  // gives 1 where the real gives 100. A number too large for 32 bits is held at INT32_MAX.
  const struct {
    const char* text;
    int32_t whole;
    double real;
  } reads[] = {
      {"7", 7, 7.0},     {" -12x", -12, -12.0}, {"+5", 5, 5.0},
      {"abc", 0, 0.0},   {"7.9", 7, 7.9},       {"-7.9", -7, -7.9},
      {"1e2", 1, 100.0}, {"", 0, 0.0},          {"99999999999", INT32_MAX, 99999999999.0},
  };
  for (const auto& r : reads) {
    EXPECT_EQ(fringel::TextToInt(r.text), r.whole) << r.text;
    EXPECT_DOUBLE_EQ(fringel::TextToReal(r.text), r.real) << r.text;
  }
  // Six significant digits without trailing zeros, as printf writes with %g: 12.3456789 becomes
  // 12.3457, and the exponent form takes over at 1234567 and at 0.00001 but not yet at 0.0001.
  const struct {
    double value;
    const char* text;
  } writes[] = {
      {12.3456789, "12.3457"}, {10, "10"},      {0.5, "0.5"},       {1234567, "1.23457e+06"},
      {-7.9, "-7.9"},          {1e-5, "1e-05"}, {0.0001, "0.0001"}, {0, "0"},
  };
  for (const auto& w : writes) EXPECT_EQ(fringel::RealToText(w.value), w.text) << w.text;
  EXPECT_EQ(fringel::IntToText(-42), "-42");
}

TEST(CallUtility, ArraysGrowByTheirStepBeforeTheyFill) {
  fringel::GlobalArray<int> rows(10);
  // Nine rows leave one place of the ten free, so the capacity has not changed yet.
  for (int i = 0; i < 9; ++i) ASSERT_TRUE(rows.Append(i));
  EXPECT_EQ(rows.Capacity(), 10);
  // The tenth row would fill the capacity: it grows by one step first.
  ASSERT_TRUE(rows.Append(9));
  EXPECT_EQ(rows.Capacity(), 20);
  EXPECT_EQ(rows.Count(), 10);
  // Ten rows have the indexes 0 to 9, so 10 is one past the end and is refused.
  EXPECT_FALSE(rows.Delete(10));
  EXPECT_TRUE(rows.Delete(0));
  // Deleting moves the later rows down by one, so the value 1 now stands at index 0.
  EXPECT_EQ(*rows.At(0), 1);
}

TEST(CallUtility, PlaneGeometryAndPaths) {
  // The distance is measured at right angles and has no sign: q above or below the segment gives 3
  // or 4. It is -1 when the foot falls beyond an end, as at x = -2 or 12 on a segment from 0 to
  // 10, and also for a segment only 0.05 long, even with the foot on its start.
  const struct {
    double ax, ay, bx, by, qx, qy, distance;
  } feet[] = {
      {0, 0, 10, 0, 5, 3, 3},   {0, 0, 10, 0, 5, -4, 4},   {0, 0, 10, 0, -2, 3, -1},
      {0, 0, 10, 0, 12, 3, -1}, {0, 0, 0.05, 0, 0, 1, -1},
  };
  for (const auto& f : feet)
    EXPECT_NEAR(fringel::PointSegmentDistance(f.ax, f.ay, f.bx, f.by, f.qx, f.qy), f.distance, 1e-9)
        << f.qx << "," << f.qy;
  double dx = 0, dy = 0;
  fringel::AngleToDirection(90, &dx, &dy);
  EXPECT_NEAR(dx, 0, 1e-12);
  // On a canvas y grows downwards, so 90 degrees, straight up, has a dy of -1.
  EXPECT_NEAR(dy, -1, 1e-12);
  // The folder keeps its closing slash, backslash or colon and the extension its dot, so the three
  // pieces joined give the path again. The dot in "/a.b/c" belongs to the folder and starts no
  // extension.
  const struct {
    const char* path;
    const char* folder;
    const char* base;
    const char* extension;
  } paths[] = {
      {"/a.b/c", "/a.b/", "c", ""},
      {"C:\\x\\y.txt", "C:\\x\\", "y", ".txt"},
      {"C:name.fgl", "C:", "name", ".fgl"},
      {"plain", "", "plain", ""},
  };
  for (const auto& p : paths) {
    const fringel::PathPieces pieces = fringel::PathToPieces(p.path);
    EXPECT_EQ(pieces.folder, p.folder) << p.path;
    EXPECT_EQ(pieces.base, p.base) << p.path;
    EXPECT_EQ(pieces.extension, p.extension) << p.path;
  }
}

TEST(CallUtility, AShortFolderBecomesTheProgramFolder) {
  // On Linux this link leads to the running program, here the test itself, and canonical follows
  // it to the real path.
  const std::string exe = std::filesystem::canonical("/proc/self/exe").parent_path().string() + "/";
  EXPECT_EQ(fringel::ExeFolderGet(), exe);
  // Texts of 0, 2 and 1 characters: none of them is long enough to be kept as a folder, not even
  // the root.
  for (const char* given : {"", "C:", "/"}) {
    char folder[fringel::kFolderBytes] = {};
    std::snprintf(folder, sizeof folder, "%s", given);
    EXPECT_EQ(fringel::ExeFolderFill(folder, sizeof folder), static_cast<int>(exe.size()));
    EXPECT_EQ(std::string(folder), exe) << "\"" << given << "\"";
  }
  char kept[fringel::kFolderBytes] = "/tmp/";
  // The result is the length of the folder now in the buffer, whether it was filled in or kept.
  EXPECT_EQ(fringel::ExeFolderFill(kept, sizeof kept), 5);
  EXPECT_EQ(std::string(kept), "/tmp/");
}

using FolderFiles = ScratchTest;

TEST_F(FolderFiles, TheScanMatchesTheExtensionInAnyCase) {
  for (const char* name : {"b.FGL", "a.fgl", "c.Fgl", "d.fglx", "fgl", "e.txt"}) Write(name, "x");
  // A folder with a matching name must not be listed as a file.
  std::filesystem::create_directory(Folder() + "dir.fgl");
  EXPECT_EQ(fringel::FolderScan(Folder(), "fgl"),
            (std::vector<std::string>{"a.fgl", "b.FGL", "c.Fgl"}));
  // A missing folder gives an empty list, the same as a folder without matches.
  EXPECT_TRUE(fringel::FolderScan(Folder() + "missing/", "fgl").empty());
  // Starts with text in it, to show that reading an empty file empties the string. The result
  // alone tells an empty file from a missing one.
  std::string bytes = "left";
  Write("empty.txt", "");
  EXPECT_TRUE(fringel::FileReadAll(Folder() + "empty.txt", &bytes));
  EXPECT_EQ(bytes, "");
  EXPECT_FALSE(fringel::FileReadAll(Folder() + "missing.txt", &bytes));
}

using HatchTableFile = ScratchTest;

TEST_F(HatchTableFile, RowsTakeTheKeysTheyGiveAndKeepTheRestFromTheRowBefore) {
  // Row A gives all eight keys, some in small letters, and row B gives just one known key and one
  // unknown, so B shows what is carried over and that a strange key does no harm.
  fringel::HatchTable table;
  table.Parse(
      "[A]\r\nXLTYP=2\r\nxlsiz=3\r\nxkank=7.9\r\nXLEAN=30\r\nYLTYP=1\r\nYLSIZ=1\r\n"
      "YKANK=-7.9\r\nYLEAN=15\r\n[B]\r\nXLTYP=4\r\nBOGUS=1\r\n");
  ASSERT_EQ(table.Count(), 2);
  fringel::HatchRecord a, b;
  ASSERT_TRUE(table.Read(0, &a));
  ASSERT_TRUE(table.Read(1, &b));
  EXPECT_EQ(a.name, "A");
  EXPECT_EQ(a.x.type, 2);
  EXPECT_EQ(a.x.width, 3);
  EXPECT_DOUBLE_EQ(a.x.spacingReal, 7.9);
  // The whole spacing is cut towards zero and not rounded: 7.9 gives 7 and -7.9 gives -7. The
  // exact value is kept beside it.
  EXPECT_EQ(a.x.spacing, 7);
  EXPECT_DOUBLE_EQ(a.y.spacingReal, -7.9);
  EXPECT_EQ(a.y.spacing, -7);
  EXPECT_DOUBLE_EQ(a.x.angle, 30);
  // No key in the text sets the factor, so it stays at 1.
  EXPECT_EQ(a.x.factor, 1.0);
  EXPECT_EQ(b.name, "B");
  EXPECT_EQ(b.x.type, 4);
  EXPECT_DOUBLE_EQ(b.y.angle, 15);  // no YLEAN of its own
  EXPECT_EQ(b.x.width, 3);
  // A header without its bracket names no row; names are cut at 39 bytes.
  table.Parse("[A]\r\nXLTYP=2\r\n[Broken\r\nXLTYP=3\r\n");
  // The count is 1 and not 3, so Parse starts the table anew and does not add to the rows of the
  // call before.
  EXPECT_EQ(table.Count(), 1);
  table.Parse("[" + std::string(45, 'N') + "]\r\n[]\r\n");
  // The empty brackets make no row, so just the long name counts.
  ASSERT_EQ(table.Count(), 1);
  ASSERT_TRUE(table.Read(0, &a));
  EXPECT_EQ(a.name, std::string(39, 'N'));
  EXPECT_FALSE(table.Read(1, &a));
  // A read past the end fails and also empties the record, so the name from the good read above is
  // gone.
  EXPECT_EQ(a.name, "");
  // Names are found without regard to case, the first row winning.
  table.Parse("[abc]\r\n[Grid]\r\n[ABC]\r\n");
  EXPECT_EQ(table.Find("ABC"), 0);
  EXPECT_EQ(table.Find("grid"), 1);
  // An empty name finds no row.
  EXPECT_EQ(table.Find(""), -1);
  EXPECT_EQ(table.Find("none"), -1);
}

TEST_F(HatchTableFile, SavedRowsAreNineLinesWithSixDigitReals) {
  fringel::HatchTable table;
  table.FolderSet(Folder());
  fringel::HatchRecord r;
  r.name = "Fine";
  // Given with more digits than the file keeps: it is saved as 12.3457.
  r.x.SpacingSet(12.3456789);
  r.y.type = 0;
  r.y.angle = -30;
  ASSERT_TRUE(table.Append(r));
  ASSERT_TRUE(table.Save());
  const std::string one =
      "[Fine]\r\nXLTYP=1\r\nXLSIZ=1\r\nXKANK=12.3457\r\nXLEAN=0\r\n"
      "YLTYP=0\r\nYLSIZ=1\r\nYKANK=10\r\nYLEAN=-30\r\n";
  EXPECT_EQ(Read(Folder() + "HATCHING.HTP"), one);
  // A failed write leaves the file as it was and says so.
  std::filesystem::create_directory(Folder() + "HATCHING.HTP.tmp");
  // The second row makes the table differ from the file, so a save that got through would show in
  // the comparison below.
  ASSERT_TRUE(table.Append(r));
  EXPECT_FALSE(table.Save());
  EXPECT_EQ(Read(Folder() + "HATCHING.HTP"), one);
  std::filesystem::remove(Folder() + "HATCHING.HTP.tmp");
  // An empty table removes the file and makes none.
  fringel::HatchTable empty;
  empty.FolderSet(Folder());
  EXPECT_TRUE(empty.Save());
  EXPECT_FALSE(Exists("HATCHING.HTP"));
  // Saving an empty table succeeds again when there is no file left to remove.
  EXPECT_TRUE(empty.Save());
  EXPECT_FALSE(Exists("HATCHING.HTP"));
  EXPECT_FALSE(empty.Load());
  EXPECT_EQ(empty.Count(), 0);
}

TEST_F(HatchTableFile, TheShippedTableLoadsAndSavesBackByteForByte) {
  const std::string shipped = Read(std::string(QUELMAR_BIN_DIR) + "/HATCHING.HTP");
  // Two empty strings would compare equal at the end, so an unreadable file has to stop the test
  // here.
  ASSERT_FALSE(shipped.empty());
  fringel::HatchTable table;
  table.FolderSet(std::string(QUELMAR_BIN_DIR) + "/");
  ASSERT_TRUE(table.Load());
  EXPECT_GE(table.Count(), 10);
  // The folder is changed between loading and saving, so the shipped file is read but not written
  // over.
  table.FolderSet(Folder());
  ASSERT_TRUE(table.Save());
  EXPECT_EQ(Read(Folder() + "HATCHING.HTP"), shipped);
}

using MessageTextFile = ScratchTest;

TEST_F(MessageTextFile, TextsBySectionAndKey) {
  fringel::MessageTexts texts;
  std::string t;
  ASSERT_TRUE(texts.Get(1, 0, &t));
  EXPECT_EQ(t, "Click the start point");
  EXPECT_FALSE(texts.Get(104, 1120, &t));  // dialogs have no built-in texts
  // The longest text that is kept. A value of the same length passes whole, and the one with "bc"
  // after it is cut back to 127.
  const std::string text127(127, 'a');
  texts.Parse(
      "BUTTON_OK=before any section\r\n"
      "; a comment\r\n"
      "[HATCHING_MAKE_DIALOG]\r\n"
      "  BUTTON_OK=First\r\n"
      "BUTTON_OK=Second\r\n"
      "BUTTON_CANCEL=Quit editing\n"
      "\x82\xa0=a two-byte key\r\n"
      "STATIC_NAME=\r\n"
      "STATIC_LEAN=" +
      text127 +
      "\r\n"
      "STATIC_LSIZE=" +
      text127 +
      "bc\r\n"
      "UNKNOWN_KEY=x\r\n"
      "[hatching_select_dialog]\r\n"
      "BUTTON_SELECT=lower case\r\n"
      "[HATCHING_SELECT_DIALOG]\r"
      "BUTTON_CANCEL=Leave\r\n"
      "[FRINGEL_PATERN_MAKE_MESSAGE]\r\n"
      "ENDP_CLICK=The end, please\r\n");
  // The last of two equal keys wins, an empty value counts as found, and a line may end in CR, LF
  // or both. Section names are compared with their case, so the text under the section in small
  // letters is not found at 105/1118. Key 0 of section 1 keeps its built-in text because the
  // parsed text gives only key 1.
  const struct {
    int32_t section, key;
    bool found;
    std::string text;
  } cases[] = {
      {104, 1120, true, "Second"},
      {104, 1119, true, "Quit editing"},
      {104, 1121, true, ""},
      {104, 1127, true, text127},
      {104, 1125, true, text127},
      {105, 1118, false, ""},
      {105, 1119, true, "Leave"},
      {1, 1, true, "The end, please"},
      {1, 0, true, "Click the start point"},
  };
  for (const auto& c : cases) {
    std::string got = "untouched";
    EXPECT_EQ(texts.Get(c.section, c.key, &got), c.found) << c.section << "/" << c.key;
    // A failed Get leaves the caller's string as it was, so a default put there beforehand
    // survives.
    EXPECT_EQ(got, c.found ? c.text : "untouched") << c.section << "/" << c.key;
  }
}

TEST_F(MessageTextFile, TheCurrentFolderGoesBeforeTheProgramFolder) {
  ASSERT_EQ(platform::FoldersStart(QUELMAR_BIN_DIR, dir_ + "/work", dir_ + "/settings"), "");
  // The current folder is now the scratch folder, which holds no text file yet, so the first
  // object has to fall back on the program folder.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  std::string t;
  {
    fringel::MessageTexts shipped;
    ASSERT_TRUE(shipped.Get(105, 105, &t));
    EXPECT_EQ(t, "Hatch Selection");
  }
  Write("KEPRIL.EDT", "[HATCHING_SELECT_DIALOG]\r\nTITLE=Choose a hatching\r\n");
  // A new object, because the first one has already answered from the shipped texts.
  fringel::MessageTexts local;
  ASSERT_TRUE(local.Get(105, 105, &t));
  EXPECT_EQ(t, "Choose a hatching");
  // The local file gives the title alone, so another key of the same section has no text.
  EXPECT_FALSE(local.Get(105, 1118, &t));
  // The program folder fills a short folder too.
  char folder[fringel::kFolderBytes] = "C:";
  // FoldersStart has named the program folder above, so the short folder is filled with that one
  // and not with the folder of the test program.
  fringel::ExeFolderFill(folder, sizeof folder);
  EXPECT_EQ(std::string(folder), std::string(QUELMAR_BIN_DIR) + "/");
}

}  // namespace
