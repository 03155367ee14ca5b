// Device drawing: the world -> device mapping, arc point counts, pens and
// colours by device kind, marks, notch and composite marks, pictures, short
// texts and text lines, outlines drawn whole, damaged counts, the
// decorative-line library call and its guard, the work file an element
// reference names, the one open device; and one
// work file with an element of every kind drawn on a printer page (the PDF
// rasterised with pdftoppm), a monochrome bitmap and a metafile played into
// a bitmap, checked by their pixels.
#include "files/tests/device_folder_support.h"
#include "display/draw/dev_draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/draw/element_draw.h"
#include "display/tests/display_test_support.h"
#include "files/device_settings.h"
#include "files/work_folder.h"
#include "geometry/units.h"
#include "platform/ui/gdi.h"
#include "store/elements/element_ops.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"

namespace {

namespace ui = platform::ui;
using display::DevDrawContext;
using disptest::DrawingTest;
using geometry::PointF;

// A printer-like context: 100 device pixels a unit, y mirrored at 1000.
DevDrawContext Paper(ui::Hdc dc, int16_t kind = display::kDevPrinter) {
  DevDrawContext c;
  c.dc = dc;
  c.kind = kind;
  c.unitDivisor = 1;
  c.scaleX = c.scaleY = 100;
  c.mirrorHeight = 1000;
  c.clip = display::DevRect{0, 0, 2000, 1000};
  return c;
}

// An element reference value (kind 54) to element n of a work file.
store::ValueHandle Reference(int16_t file, int16_t n) {
  const store::ValueRecord rec = store::ValueRecordFromShorts(store::kValueElementRef, 0, 0, n);
  uint8_t bytes[2 * store::kValueRecordBytes] = {};
  std::copy(rec.begin(), rec.end(), bytes);
  return store::ValueAppend(store::kValueElementRef, file, 0, bytes, 2);
}

class DevDrawTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    disptest::StrokeFontOpenFromProgram();
    dc_ = ui::RecordingDcCreate(2000, 1000);
    filestest::DeviceFolderPoint(files::kSystemFolder, folder_);
    files::WorkFolder() = folder_;
  }
  void TearDown() override {
    ui::DcDelete(dc_);
    display::StrokeFontReset();
    files::WorkFolderReset();
    files::DeviceSettingsReset();
    DrawingTest::TearDown();
  }
  std::vector<ui::DrawRecord> Take() { return ui::RecordingTake(dc_); }
  static std::vector<ui::DrawRecord> Of(const std::vector<ui::DrawRecord>& all, ui::DrawKind k) {
    std::vector<ui::DrawRecord> out;
    for (const ui::DrawRecord& r : all)
      if (r.kind == k) out.push_back(r);
    return out;
  }
  // The device points of every stroke.
  static std::vector<ui::Point> StrokePoints(const std::vector<ui::DrawRecord>& all) {
    std::vector<ui::Point> out;
    for (const ui::DrawRecord& r : all)
      if (r.kind == ui::DrawKind::Polyline || r.kind == ui::DrawKind::Line)
        out.insert(out.end(), r.points.begin(), r.points.end());
    return out;
  }
  void Element(int16_t kind, int16_t colour, int16_t lineStyle, const int16_t* counts,
               const float* points, int16_t penKind = 1) {
    const int16_t attrs[store::kAttrCount] = {43, colour, penKind, lineStyle, 0, 0};
    display::DevDrawElement(c_, kind, attrs, counts, points);
    display::DevPenRelease(c_);
  }

  ui::Hdc dc_ = 0;
  DevDrawContext c_;
};

TEST_F(DevDrawTest, PointMapping) {
  struct Case {
    const char* label;
    DevDrawContext c;
    PointF world;
    int32_t x, y;
  };
  DevDrawContext swap;
  swap.axisSwap = 1;
  DevDrawContext mirror;
  mirror.mirrorHeight = 1000;
  mirror.scaleY = 2;
  mirror.offsetY = 7;
  DevDrawContext flipped;
  flipped.flip = 1;
  flipped.flipExtent = 50;
  DevDrawContext divided;
  divided.unitDivisor = 10;
  divided.scaleX = divided.scaleY = 20;
  divided.worldOffsetX = 1;
  divided.originX = divided.originY = 0.5f;
  divided.offsetX = 3;
  const Case cases[] = {
      {"axis swap", swap, {3, 5}, 5, 3},
      {"y mirrored, then the offset", mirror, {0, 5}, 0, 1000 - 10 + 7},
      {"flip", flipped, {4, 8}, 4, 42},
      {"divided, offsets and rounding", divided, {25, 41}, 73, 82},
  };
  for (const Case& c : cases) {
    int32_t d[2] = {-1, -1};
    display::DevPointMap(c.c, c.world, d);
    EXPECT_EQ(d[0], c.x) << c.label;
    EXPECT_EQ(d[1], c.y) << c.label;
  }
  // Through the view: exactly the screen transform, then the offsets.
  DevDrawContext view;
  view.useView = 1;
  view.offsetX = 10;
  view.offsetY = -4;
  PointF w{3.5f, 2.25f};
  int16_t s[2];
  display::ViewWorldToScreen(1, &w, s);
  int32_t d[2];
  display::DevPointMap(view, w, d);
  EXPECT_EQ(d[0], s[0] + 10);
  EXPECT_EQ(d[1], s[1] - 4);
}

TEST_F(DevDrawTest, ArcsAreDrawnWholeWithTheirPointCounts) {
  // The view scale is one unit a pixel: r = radius x 3 pixels.
  struct Case {
    float radius;
    int points;
  };
  const Case cases[] = {{2.0f, 41}, {12000.0f, 902}};
  c_ = Paper(dc_);
  c_.scaleX = c_.scaleY = 0.01f;
  for (const Case& c : cases) {
    const geometry::ArcRec full{10, 10, c.radius, 30, 30};
    EXPECT_EQ(display::DevArcPointCount(full), c.points) << c.radius;
    const float data[5] = {full.cx, full.cy, full.radius, full.start, full.end};
    Element(store::kKindArc, 1, 1, nullptr, data);
    const auto lines = Of(Take(), ui::DrawKind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(static_cast<int>(lines[0].points.size()), c.points);
  }
}

TEST_F(DevDrawTest, PensAndColoursByDevice) {
  const float line[4] = {1, 1, 2, 2};
  struct Case {
    const char* label;
    int16_t kind;
    int16_t colour, style;
    ui::PenStyle pen;
    int width;
    ui::ColorRef rgb;
  };
  const ui::ColorRef black = ui::Rgb(0, 0, 0), white = display::PaletteColour(15);
  const Case cases[] = {
      {"printer solid", display::kDevPrinter, 1, 1, ui::PenStyle::Solid, 2,
       display::PaletteColour(9)},
      {"printer dash-dot", display::kDevPrinter, 1, 3, ui::PenStyle::DashDot, 0,
       display::PaletteColour(9)},
      {"white on a printer", display::kDevPrinter, 7, 1, ui::PenStyle::Solid, 2, black},
      {"code -8 on a printer", display::kDevPrinter, -8, 1, ui::PenStyle::Solid, 2, black},
      {"white on a metafile", display::kDevMetafile, 7, 1, ui::PenStyle::Solid, 0, black},
      {"white on a view-mapped device", display::kDevViewMapped, 7, 1, ui::PenStyle::Solid, 0,
       white},
  };
  for (const Case& c : cases) {
    c_ = Paper(dc_, c.kind);
    Element(store::kKindLine, c.colour, c.style, nullptr, line);
    const auto strokes = Of(Take(), ui::DrawKind::Polyline);
    ASSERT_EQ(strokes.size(), 1u) << c.label;
    EXPECT_EQ(strokes[0].penStyle, c.pen) << c.label;
    EXPECT_EQ(strokes[0].penWidth, c.width) << c.label;
    EXPECT_EQ(strokes[0].penColour, c.rgb) << c.label;
  }
  // A text element on a printer is written with a pen of width 3.
  c_ = Paper(dc_);
  float geometry[9] = {1, 1, 1, 1, 1, 1, 0, 0, 0};
  int16_t counts[8] = {0, 0, 1, 1, 2};
  std::memcpy(counts + 5, "AB", 2);
  Element(store::kKindText, 1, 1, counts, geometry);
  const auto texts = Of(Take(), ui::DrawKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].penWidth, 3);
}

// A drawing that goes back and forth between more colours than the device
// keeps pens for: every stroke has its element's colour, and the pen the
// device had is selected again at the end.
TEST_F(DevDrawTest, PensKeptAcrossColourChanges) {
  const float line[4] = {1, 1, 2, 2};
  const int16_t codes[] = {1, 2, 3, 4, 5, 6, 7, -1, -2, -3, -4, -5};
  const ui::Hgdi own = ui::PenCreate(ui::PenStyle::Solid, 1, ui::Rgb(1, 2, 3));
  const ui::Hgdi before = ui::ObjectSelect(dc_, own);
  c_ = Paper(dc_, display::kDevViewMapped);
  std::vector<int16_t> drawn;
  for (int round = 0; round < 3; ++round)
    for (const int16_t code : codes) {
      // Every other element repeats a colour, so kept pens are chosen again.
      const int16_t colour = round == 1 && drawn.size() % 2 == 1 ? codes[0] : code;
      for (const int16_t style : {int16_t{1}, int16_t{2}}) {
        const int16_t attrs[store::kAttrCount] = {43, colour, 1, style, 0, 0};
        display::DevDrawElement(c_, store::kKindLine, attrs, nullptr, line);
        drawn.push_back(colour);
      }
    }
  display::DevPenRelease(c_);
  const auto strokes = Of(Take(), ui::DrawKind::Polyline);
  ASSERT_EQ(strokes.size(), drawn.size());
  for (size_t i = 0; i < strokes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strokes[i].penColour,
              display::PaletteColour(static_cast<int16_t>(std::max(drawn[i] + 8, 0))));
    EXPECT_EQ(strokes[i].penStyle, i % 2 == 0 ? ui::PenStyle::Solid : ui::PenStyle::Dot);
  }
  EXPECT_EQ(ui::ObjectSelect(dc_, before), own);
  ui::ObjectDelete(own);
}

TEST_F(DevDrawTest, PointMarks) {
  // On a view-mapped device the base size is an interface pixel of the view
  // (one unit here), so the marks are hundreds of device pixels wide.
  c_ = Paper(dc_, display::kDevViewMapped);
  const float at[2] = {5, 5};
  auto extent = [&](int16_t pen) {
    Element(store::kKindPoint, 1, 1, nullptr, at, pen);
    const auto points = StrokePoints(Take());
    int span = 0;
    for (const ui::Point& p : points) span = std::max(span, std::abs(p.x - 500));
    return std::make_pair(points.size(), span);
  };
  const auto one = extent(1), five = extent(5);
  ASSERT_GT(one.second, 0);
  EXPECT_NEAR(one.second, 3 * five.second, 3) << "pen kind 5 is a third of pen kind 1";
  EXPECT_EQ(extent(15).first, 0u);
}

TEST_F(DevDrawTest, NotchAndCompositeMarks) {
  c_ = Paper(dc_);
  float notch[10] = {5, 5, 9, 5};
  for (int16_t size : {0, 4}) {
    display::MarkShortsPut(&notch[7], 2, size);
    display::DevNotchMarkDraw(c_, notch);
    EXPECT_EQ(StrokePoints(Take()).size(), 2u) << "size class " << size << ": the stroke only";
  }
  // Shape 1, size class 3: a circle of radius 0.1 x unit touching the first
  // point from outside.
  display::MarkShortsPut(&notch[7], 1, 3);
  display::DevNotchMarkDraw(c_, notch);
  const auto all = Take();
  const auto circles = Of(all, ui::DrawKind::Polyline);
  ASSERT_EQ(circles.size(), 2u);
  const double r = 0.1 * geometry::UnitFactor() * 100;
  const double cx = (5 - 0.1 * geometry::UnitFactor()) * 100, cy = 1000 - 500;
  int nearest = 1 << 30;
  for (const ui::Point& p : circles[1].points) {
    EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1.5);
    nearest = std::min(nearest, std::abs(p.x - 500) + std::abs(p.y - 500));
  }
  EXPECT_LE(nearest, 2);

  // A composite mark whose second part has type 0 draws only the first.
  float composite[16] = {1, 1, 3, 1, 5, 5, 6, 6};
  display::MarkShortsPut(&composite[8], 2, 0);
  composite[13] = 0.4f;
  display::DevCompositeMarkDraw(c_, composite);
  const auto wedge = StrokePoints(Take());
  ASSERT_EQ(wedge.size(), 4u);  // the closed wedge P2, P1 + wn, P1 - wn, P2
  for (const ui::Point& p : wedge) EXPECT_LE(p.x, 300);
}

TEST_F(DevDrawTest, PicturesOutsideTheSizeRangeAreNotDrawn) {
  const ui::Hgdi bitmap = ui::BitmapCreate(8, 8);
  ASSERT_EQ(ui::BitmapSave(bitmap, folder_ + "/pic.bmp"), 0);
  ui::ObjectDelete(bitmap);
  c_ = Paper(dc_);
  // The view box is (0, 0)-(1096, 660): 109,600 device pixels wide.
  int16_t counts[16] = {};
  counts[4] = 7;
  std::memcpy(reinterpret_cast<char*>(counts) + 10, "pic.bmp", 7);
  struct Case {
    float width;
    bool drawn;
  };
  const Case cases[] = {{500, true}, {5, false}, {15, true}};
  for (const Case& c : cases) {
    const float frame[4] = {1, 1, 1 + c.width, 1 + c.width / 2};
    display::DevPictureDraw(c_, 10, frame, counts);
    EXPECT_EQ(Of(Take(), ui::DrawKind::Picture).size(), c.drawn ? 1u : 0u) << c.width;
  }
  // A name that is not a plain base name is not looked for.
  std::memcpy(reinterpret_cast<char*>(counts) + 10, "../p.bmp", 8);
  counts[4] = 8;
  const float frame[4] = {1, 1, 501, 251};
  display::DevPictureDraw(c_, 10, frame, counts);
  EXPECT_TRUE(Of(Take(), ui::DrawKind::Picture).empty());
}

TEST_F(DevDrawTest, ShortTextHeightOnAPrinter) {
  // Height 7 on a printer is 0.7 units: the characters 0.8 x 0.7 apart.
  c_ = Paper(dc_);
  display::DevTextAt(c_, 2, 2, 1, 1, 7, "AB", 2);
  const auto texts = Of(Take(), ui::DrawKind::Text);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NEAR(texts[1].points[0].x - texts[0].points[0].x, 56, 1);
  // Angle 360 is folded to 0 on a device: written as text, not a path.
  float turned[9] = {2, 2, 1, 1, 1, 1, 0, 360, 0};
  int16_t counts[8] = {0, 0, 1, 1, 2};
  std::memcpy(counts + 5, "AB", 2);
  display::DevTextDraw(c_, turned, counts);
  EXPECT_EQ(Of(Take(), ui::DrawKind::Text).size(), 2u);
  turned[7] = 30;
  display::DevTextDraw(c_, turned, counts);
  const auto path = Take();
  EXPECT_EQ(Of(path, ui::DrawKind::Text).size(), 0u);
  EXPECT_EQ(Of(path, ui::DrawKind::PathFill).size(), 2u);
}

TEST_F(DevDrawTest, TextLinesOnADevice) {
  // "A" then "BB", centred: the second line one line pitch lower, placed by
  // its own length (half a pitch further left).
  c_ = Paper(dc_);
  const float geometry[9] = {5, 5, 1, 1, 1, 2, 0, 0, 0};
  int16_t counts[8] = {0, 0, 2, 1, 4};
  std::memcpy(counts + 5, "A\nBB", 4);
  display::DevTextDraw(c_, geometry, counts);
  const auto texts = Of(Take(), ui::DrawKind::Text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[1].points[0].y - texts[0].points[0].y, 200);
  EXPECT_EQ(texts[0].points[0].x - texts[1].points[0].x, 50);
  EXPECT_EQ(texts[2].points[0].x - texts[1].points[0].x, 100);
}

TEST_F(DevDrawTest, OneOpenDeviceAtATime) {
  const display::DevRect clip{10, 20, 300, 200};
  EXPECT_EQ(display::DevDrawBegin(dc_, 4, clip), 0);
  EXPECT_EQ(display::DevDrawBegin(dc_, 9, clip), 1);
  const DevDrawContext& open = display::DevOpenContext();
  EXPECT_EQ(open.scaleX, 4);
  EXPECT_EQ(open.useView, 1);
  EXPECT_EQ(open.mirrorHeight, 200);
  EXPECT_EQ(ui::ClipBoxGet(dc_), (ui::Rect{10, 20, 300, 200}));
  EXPECT_EQ(display::DevDrawEnd(), 0);
  EXPECT_EQ(display::DevDrawBegin(dc_, 9, clip), 0);
  display::DevDrawEnd();
}

TEST_F(DevDrawTest, OutlinesAreDrawnWholeAndDamagedCountsStayInside) {
  c_ = Paper(dc_);
  // One part of 40 points: its first 30 expanded at level 3 into one line.
  std::vector<float> points;
  for (int i = 0; i < 40; ++i) {
    points.push_back(1 + 0.2f * i);
    points.push_back(5 + ((i % 2) ? 0.5f : 0.0f));
  }
  int16_t counts[8] = {40, 1, 40};
  Element(40, 1, 1, counts, points.data());
  auto lines = Of(Take(), ui::DrawKind::Polyline);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points.size(), 8u * 29 + 1);

  // Sub-path counts that overrun the points end the part list; the points are
  // read from a buffer of the element store's size, as drawing does.
  points.resize(store::kElementRecFloats, 0.0f);
  const int16_t damaged[][6] = {
      {40, 2, 30, 30},       // the second part reads beyond the points
      {40, 1, -5},           // a negative part
      {30000, 300, 40, 40},  // counts beyond the element's limits
  };
  for (const auto& d : damaged) {
    int16_t copy[store::kElementAuxShorts] = {};
    std::copy(std::begin(d), std::end(d), copy);
    for (int16_t kind : {40, 41, 42}) Element(kind, 1, 1, copy, points.data());
    for (const ui::DrawRecord& r : Take())
      for (const ui::Point& p : r.points) EXPECT_LE(p.x, 1000);
  }

  // A merged outline with a decorative style goes to the library, which
  // draws line 120 (no register file here) in red crosses along all of it;
  // with a plain style part by part.
  int16_t two[8] = {6, 2, 3, 3};
  const float six[12] = {1, 1, 2, 1, 2, 2, 4, 4, 5, 4, 5, 5};
  Element(41, 1, 120, two, six);
  lines = Of(Take(), ui::DrawKind::Polyline);
  ASSERT_FALSE(lines.empty());
  int right = 0;
  for (const ui::DrawRecord& r : lines) {
    EXPECT_EQ(r.penColour, ui::Rgb(255, 0, 0));
    for (const ui::Point& p : r.points) right = std::max(right, p.x);
  }
  EXPECT_GE(right, 450) << "the crosses reach the last part";
  Element(41, 1, 1, two, six);
  EXPECT_EQ(Of(Take(), ui::DrawKind::Polyline).size(), 2u);
}

TEST_F(DevDrawTest, DecorativeLinesThroughTheLibraryAndItsGuard) {
  c_ = Paper(dc_);
  const float line[4] = {1, 1, 3, 1};
  // Line style 120: the library draws it, in red crosses since no register
  // file of that number is there.
  Element(store::kKindLine, 1, 120, nullptr, line);
  auto lines = Of(Take(), ui::DrawKind::Polyline);
  ASSERT_FALSE(lines.empty());
  for (const ui::DrawRecord& r : lines) EXPECT_EQ(r.penColour, ui::Rgb(255, 0, 0));
  // While a library call runs, nothing is drawn and no plain line either.
  display::FringelCallGuard() = 1;
  c_.lineStyle = 120;
  const int32_t device[4] = {0, 0, 10, 10};
  EXPECT_EQ(display::DevFringeDraw(c_, 2, device), 1);
  Element(store::kKindLine, 1, 120, nullptr, line);
  EXPECT_TRUE(Of(Take(), ui::DrawKind::Polyline).empty());
  display::FringelCallGuard() = 0;
  c_.lineStyle = 1;
  EXPECT_EQ(display::DevFringeDraw(c_, 2, device), 0);

  // Hatching prints through the library: here only the hatch record's fill
  // in its colour (neither family has a line type); the clip rectangle is
  // selected again.
  int16_t hatched[64] = {4, 1, 4, 38, 4, 1, 4};
  const float square[8] = {1, 1, 2, 1, 2, 2, 1, 2};
  Element(42, 1, 1, hatched, square);
  const std::vector<ui::DrawRecord> hatching = Take();
  ASSERT_EQ(hatching.size(), 1u);
  EXPECT_EQ(hatching[0].kind, ui::DrawKind::FillRect);
  EXPECT_EQ(hatching[0].brushColour, ui::Rgb(4, 1, 4));
  const ui::Rect clip = ui::ClipBoxGet(dc_);
  EXPECT_EQ(clip, (ui::Rect{0, 0, 2000, 1000}));

  // The width the library gets, and the folder.
  const struct {
    int16_t width;
    double expected;
  } widths[] = {{0, 20}, {1, 1}, {255, 255}, {256, 20}, {-3, 20}};
  for (const auto& w : widths) {
    display::DrawAttrsCurrent().width = w.width;
    EXPECT_EQ(display::FringeWidthGet(), w.expected) << w.width;
  }
  EXPECT_EQ(display::FringeFolderGet(), folder_ + "/");
}

TEST_F(DevDrawTest, DecorativeLineFolderFromItsSettingsFile) {
  char record[81] = {};
  std::snprintf(record, sizeof record, "%-80s", (folder_ + "/fringe").c_str());
  ASSERT_EQ(store::ParFileReadWrite(2, "$frngdir.par", nullptr, 0, record, 1, 80, nullptr, 0), 0);
  std::filesystem::create_directory(folder_ + "/fringe");
  EXPECT_EQ(display::FringeFolderGet(), folder_ + "/fringe/");
}

TEST_F(DevDrawTest, ElementReferencesDrawFromTheirOwnWorkFile) {
  int16_t attrs[store::kAttrCount] = {43, 1, 1, 1, 0, 0};
  store::ElementScratchBuffers b;
  float first[4] = {1, 1, 2, 1};
  int16_t n1 = 0;
  std::copy(first, first + 4, b.rec);
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, b.rec, b.aux, &n1), 0);
  ASSERT_EQ(store::WorkFileOpenClose(2, store::kWorkFileCreate, folder_.c_str(), "second"), 0);
  float second[4] = {7, 7, 9, 7};
  std::copy(second, second + 4, b.rec);
  int16_t n2 = 0;
  ASSERT_EQ(store::ElementStore(2, store::kKindLine, attrs, b.rec, b.aux, &n2), 0);
  ASSERT_EQ(n1, n2);
  c_ = Paper(dc_);
  display::DevDrawElementList(c_, store::ValueListCombine(Reference(2, n2)));
  const auto lines = Of(Take(), ui::DrawKind::Polyline);
  store::WorkFileOpenClose(2, store::kWorkFileClose, "", "");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].points[0], (ui::Point{700, 300}));
}

// ---- one element of every kind on a page, a bitmap and a metafile -----------

class DevEveryKindTest : public DevDrawTest {
 protected:
  void SetUp() override {
    DevDrawTest::SetUp();
    files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
    sizes.first = 1;
    sizes.last = 2;
    std::memcpy(sizes.names[0], "S     ", 6);
    std::memcpy(sizes.names[1], "M     ", 6);
    const ui::Hgdi bitmap = ui::BitmapCreate(16, 8);
    ui::BitmapSave(bitmap, folder_ + "/pic.bmp");
    ui::ObjectDelete(bitmap);
    Fixture();
    // 100 pixels a unit on the screen too: the marks of a metafile are
    // sized by the view.
    float box[4] = {0, 0, 10.96f, 6.6f}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
  }

  void Store(int16_t kind, int16_t colour, int16_t pen = 1) {
    int16_t attrs[store::kAttrCount] = {43, colour, pen, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, kind, attrs, sc_.rec, sc_.aux, &n), 0) << kind;
    list_ = store::ValueListAppend(list_, Reference(1, n));
    std::memset(sc_.rec, 0, sizeof sc_.rec);
    std::memset(sc_.aux, 0, sizeof sc_.aux);
  }

  // World (0, 0)-(8, 6), one element in each cell of two units.
  void Fixture() {
    float* r = sc_.rec;
    int16_t* a = sc_.aux;
    r[0] = 1, r[1] = 5;
    Store(store::kKindPoint, 1, 1);  // a cross
    r[0] = 2.2f, r[1] = 5, r[2] = 3.8f, r[3] = 5;
    Store(store::kKindLine, 7);  // white: black on paper
    r[0] = 5, r[1] = 5, r[2] = 0.6f, r[3] = 0, r[4] = 0;
    Store(store::kKindArc, 1);
    a[0] = 4;
    r[0] = 6.2f, r[1] = 4.2f, r[2] = 6.6f, r[3] = 5.8f, r[4] = 7.2f, r[5] = 4.2f, r[6] = 7.8f,
    r[7] = 5.8f;
    Store(store::kKindCurve, 1);
    a[0] = 3;
    r[0] = 0.2f, r[1] = 2.2f, r[2] = 1.8f, r[3] = 2.2f, r[4] = 1.8f, r[5] = 3.8f;
    Store(store::kKindPolyline, 1);
    r[0] = 2.2f, r[1] = 2.2f, r[2] = 3.8f, r[3] = 3.8f;
    a[4] = 7;
    std::memcpy(reinterpret_cast<char*>(a) + 10, "pic.bmp", 7);
    Store(10, 1);
    r[0] = 4.5f, r[1] = 3, r[2] = 5.8f, r[3] = 3;
    display::MarkShortsPut(&r[7], 2, 1);
    Store(store::kKindNotchMark, 1);
    r[0] = 6.2f, r[1] = 3, r[2] = 7.8f, r[3] = 3;
    display::MarkShortsPut(&r[8], 3, 0);
    r[13] = 0.5f;
    Store(store::kKindCompositeMark, 1);
    r[0] = 0.3f, r[1] = 0.5f, r[2] = 0.8f, r[3] = 0.8f, r[4] = 0.8f, r[5] = 1;
    a[2] = a[3] = 1;
    a[4] = 2;
    std::memcpy(reinterpret_cast<char*>(a) + 10, "AB", 2);
    Store(store::kKindText, 1);
    a[0] = 4, a[1] = 1, a[2] = 4;
    r[0] = 2.2f, r[1] = 0.2f, r[2] = 3.8f, r[3] = 0.2f, r[4] = 3.8f, r[5] = 1.8f, r[6] = 2.2f,
    r[7] = 0.2f;
    Store(40, 1);
    // A value label at the last cell.
    a[0] = 2, a[1] = 1, a[3] = 0, a[4] = 1, a[5] = 2;
    a[6] = 1, a[7] = 0, a[8] = 0;
    r[0] = 4.4f, r[1] = 1, r[2] = 5.6f, r[3] = 1, r[4] = 1.5f, r[5] = 2.0f;
    Store(store::kKindValueLabel, 1);
  }

  // The page's context: 100 pixels a unit, a 20-pixel margin, y up.
  DevDrawContext Page(ui::Hdc dc, int16_t kind) {
    DevDrawContext c = Paper(dc, kind);
    c.mirrorHeight = 620;
    c.offsetX = 20;
    c.clip = display::DevRect{0, 0, 840, 640};
    return c;
  }

  // The darkest grey around the device point of a world point.
  static int Darkest(const std::vector<uint8_t>& grey, int width, int height, double wx,
                     double wy) {
    const int x = static_cast<int>(wx * 100) + 20, y = 620 - static_cast<int>(wy * 100);
    int darkest = 255;
    for (int dy = -3; dy <= 3; ++dy)
      for (int dx = -3; dx <= 3; ++dx) {
        const int px = x + dx, py = y + dy;
        if (px >= 0 && py >= 0 && px < width && py < height)
          darkest = std::min<int>(darkest, grey[static_cast<size_t>(py * width + px)]);
      }
    return darkest;
  }
  // Dark pixels within a world box.
  static int DarkIn(const std::vector<uint8_t>& grey, int width, double x0, double y0, double x1,
                    double y1) {
    int n = 0;
    for (int y = 620 - static_cast<int>(y1 * 100); y < 620 - static_cast<int>(y0 * 100); ++y)
      for (int x = static_cast<int>(x0 * 100) + 20; x < static_cast<int>(x1 * 100) + 20; ++x)
        n += grey[static_cast<size_t>(y * width + x)] < 128 ? 1 : 0;
    return n;
  }
  void ExpectDrawn(const std::vector<uint8_t>& grey, int width, int height, const char* what) {
    ASSERT_GE(width, 840) << what;
    ASSERT_GE(height, 640) << what;
    EXPECT_LT(Darkest(grey, width, height, 1, 5), 100) << what << ": the cross";
    EXPECT_LT(Darkest(grey, width, height, 3, 5), 100) << what << ": the white line, black";
    EXPECT_GT(Darkest(grey, width, height, 3, 5.5), 200) << what << ": paper beside the line";
    EXPECT_LT(Darkest(grey, width, height, 5.6, 5), 100) << what << ": the circle";
    EXPECT_LT(Darkest(grey, width, height, 1.8, 3), 100) << what << ": the polyline";
    EXPECT_LT(Darkest(grey, width, height, 5.8, 3), 100) << what << ": the notch mark";
    EXPECT_LT(Darkest(grey, width, height, 3.8f, 0.2f), 100) << what << ": the outline";
    EXPECT_GT(DarkIn(grey, width, 0.2, 0.3, 2, 1.6), 40) << what << ": the text";
  }

  store::ElementScratchBuffers sc_;
  store::ValueHandle list_;
};

// The grey levels of a picture drawn into a white bitmap of its size.
std::vector<uint8_t> GreyOf(ui::Hdc dc, int width, int height) {
  std::vector<uint8_t> grey(static_cast<size_t>(width * height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const ui::ColorRef c = ui::PixelGet(dc, x, y);
      grey[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(
          (ui::RgbRed(c) * 299 + ui::RgbGreen(c) * 587 + ui::RgbBlue(c) * 114) / 1000);
    }
  return grey;
}

TEST_F(DevEveryKindTest, OnAPrinterPage) {
  const std::string pdf = folder_ + "/page.pdf";
  ui::PrintJob job;
  job.pdfPath = pdf;
  job.dpi = 254;  // 100 pixels a centimetre
  const ui::Hdc printer = ui::PrinterDcCreate(job);
  ASSERT_NE(printer, 0u);
  ASSERT_EQ(ui::PrinterPageStart(printer), 0);
  DevDrawContext c = Page(printer, display::kDevPrinter);
  display::DevDrawElementList(c, list_);
  ui::PrinterPageEnd(printer);
  ASSERT_EQ(ui::PrinterDocEnd(printer), 0);
  ui::DcDelete(printer);
  if (!std::filesystem::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm";
  const std::string command =
      "/usr/bin/pdftoppm -r 254 -gray -singlefile '" + pdf + "' '" + folder_ + "/page' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(folder_ + "/page.pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, depth = 0;
  in >> magic >> width >> height >> depth;
  in.get();
  ASSERT_EQ(magic, "P5");
  std::vector<uint8_t> grey(static_cast<size_t>(width * height));
  in.read(reinterpret_cast<char*>(grey.data()), static_cast<std::streamsize>(grey.size()));
  ExpectDrawn(grey, width, height, "printer");
}

TEST_F(DevEveryKindTest, OnAMonochromeBitmap) {
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::MonoBitmapCreate(840, 640);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  ui::FillRect(dc, ui::Rect{0, 0, 840, 640}, ui::StockObjectGet(ui::StockObject::WhiteBrush));
  DevDrawContext c = Page(dc, display::kDevMonoBitmap);
  // The bitmap takes the colour codes as they stand: code 7 is a dark grey.
  display::DevDrawElementList(c, list_);
  ExpectDrawn(GreyOf(dc, 840, 640), 840, 640, "monochrome bitmap");
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::DcDelete(dc);
}

TEST_F(DevEveryKindTest, OnAMetafilePlayedIntoABitmap) {
  const ui::Hdc meta = ui::MetafileDcCreate(ui::Rect{0, 0, 840, 640});
  ASSERT_NE(meta, 0u);
  DevDrawContext c = Page(meta, display::kDevMetafile);
  display::DevDrawElementList(c, list_);
  const ui::Hgdi picture = ui::MetafileClose(meta);
  ASSERT_NE(picture, 0u);
  const ui::Hdc dc = ui::MemoryDcCreate();
  const ui::Hgdi bitmap = ui::BitmapCreate(840, 640);
  const ui::Hgdi old = ui::ObjectSelect(dc, bitmap);
  ui::FillRect(dc, ui::Rect{0, 0, 840, 640}, ui::StockObjectGet(ui::StockObject::WhiteBrush));
  ui::PictureDraw(dc, picture, ui::Rect{0, 0, 840, 640});
  ExpectDrawn(GreyOf(dc, 840, 640), 840, 640, "metafile");
  ui::ObjectSelect(dc, old);
  ui::ObjectDelete(bitmap);
  ui::ObjectDelete(picture);
  ui::DcDelete(dc);
}

}  // namespace
