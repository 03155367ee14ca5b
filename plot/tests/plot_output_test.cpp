// Plot output of laid-out pages as the layout screen's output runs it after
// its dialog: pieces placed on pages, the buffer written, each page's job
// read back. Pieces are ordered from the model's reference corner, elements
// go in passes by colour and nearest-end order, roll models plot in tiles
// with medium feeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "files/port_settings.h"
#include "geometry/curves/curve.h"
#include "plot/output/plot_buffer.h"
#include "plot/layout/plot_layout.h"
#include "plot/output/plot_output.h"
#include "plot/plot_screen.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "plot/output/plot_stream.h"
#include "plot/layout/plot_work.h"
#include "plot/output/plotter_dialect.h"
#include "plot/tests/plot_test_support.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace {

namespace ui = platform::ui;
using Lines = std::vector<std::string>;

Lines JobCommands(int16_t buffer, int j) { return plottest::JobLines(buffer, j, true); }

// The commands of the lines that match one of the prefixes, in order.
Lines Only(const Lines& lines, std::initializer_list<const char*> prefixes) {
  Lines out;
  for (const std::string& l : lines)
    for (const char* p : prefixes)
      if (l.rfind(p, 0) == 0) {
        out.push_back(l);
        break;
      }
  return out;
}

struct Seg {
  float x1, y1, x2, y2;
  int16_t colour;
};

class PlotOutputTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::PlotWorkReset();
    plot::PlotStreamReset();
    plot::PlotOutputReset();
    files::PortSettingsReset();
    files::PortSettings().plotOutputMode = 1;
    files::PortSettings().plotterPort = 1;
    plot::PlotSourceFile() = 1;
    // The plotter's port is not there: the spooler says so and sends nothing.
    std::ofstream("drives.ini") << "[devices]\ncom1=" << folder_ << "/no-such-port\n";
  }
  void TearDown() override {
    plot::PlotSpoolReset();
    plot::PlotStreamReset();
    plot::PlotWorkReset();
    // The printer cases leave the output on the printer; the other tests of
    // the program plot to a plotter.
    plot::PlotSettings().toPrinter = false;
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  // The output run's choices: every page a piece is put on is plotted.
  plot::PlotOutputState out_;
  static void Settings(int16_t model, int16_t variant, float width = 90, float length = 110) {
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(model);
    b.shorts[plot::kShortModel] = model;
    b.shorts[plot::kShortPaperKind] = 3;
    b.shorts[plot::kShortOrientation] = 1;
    b.shorts[plot::kShortVariant] = variant;
    b.reals[plot::kRealPlotScale] = 1;
    b.reals[plot::kRealPaperWidth] = width;
    b.reals[plot::kRealPaperLength] = length;
    plot::PlotSettingsInstall(plot::kInstallIntoSettings, b);
    plot::PlotterMaxAreaOf(model, variant, plot::PlotSettings().maxArea);
    plot::PlotSettings().toPrinter = false;
    plot::PlotStream().header.model = model;
    plot::PlotStream().header.variant = variant;
  }
  // A piece of lines (pattern coordinates, size 1) placed on page with its
  // box's lower left at (dx, dy) from the page's corner.
  // A piece can be turned by angle degrees and drawn in line type lineType.
  void Piece(int16_t page, const std::vector<Seg>& segs, float dx, float dy, int16_t angle = 0,
             int16_t lineType = 1) {
    float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
    int16_t first = 0;
    for (size_t i = 0; i < segs.size(); ++i) {
      const Seg& s = segs[i];
      int16_t n = plottest::LineStore(s.x1, s.y1, s.x2, s.y2, 1, s.colour, 1, lineType);
      int16_t at = 0;
      plot::PlotWorkPointerAccess(plot::kPointerAppend, n, static_cast<int16_t>(i + 1),
                                  i == 0 ? first : at);
      box[0] = std::min({box[0], s.x1, s.x2});
      box[1] = std::min({box[1], s.y1, s.y2});
      box[2] = std::max({box[2], s.x1, s.x2});
      box[3] = std::max({box[3], s.y1, s.y2});
    }
    plot::PlotWorkItem w;
    std::copy(box, box + 4, w.box);
    w.state = plot::kFramePlaced;
    w.count = static_cast<int16_t>(segs.size());
    w.first = first;
    int16_t group = 1, item = 0;
    ASSERT_EQ(plot::PlotWorkFileAccess(plot::kWorkAppend, group, item, w), 0);
    const float o = store::PlotLayoutOffset();
    plot::PlotPageEntry e;
    e.box[0] = o + dx;
    e.box[1] = o + dy;
    e.box[2] = o + dx + (box[2] - box[0]);
    e.box[3] = o + dy + (box[3] - box[1]);
    e.size = 1;
    e.item = item;
    e.angle = angle;
    int16_t at = 0;
    ASSERT_EQ(plot::PlotPageListAccess(plot::kPageAppend, page, at, e), 0);
    out_.pageChosen[page - 1] = 1;
  }
  Lines Output(int16_t buffer = 1) {
    EXPECT_EQ(plot::PlotOutputWrite(buffer, out_), 0);
    return JobCommands(buffer, 1);
  }
};

TEST_F(PlotOutputTest, PassesPutPenWorkAndCuttingInTheModelsOrder) {
  struct Case {
    int16_t model, variant;
    std::initializer_list<const char*> tools;
    Lines order;
  };
  const Case cases[] = {
      // Two passes: the pens (colours 1 and 9, each its tool), then the
      // knife; "P1" again at the page's end.
      {3, 1, {"P1", "P2"}, {"P2", "P2", "P1", "P1"}},
      // Model 33 cuts first.
      {33, 1, {"J"}, {"J2", "J1", "J1"}},
      // Seven passes: 7, 2, 1, 4, 5, 6, then colours outside 1 to 7 just
      // before the cut; "SP;PU;NR;" ends the page.
      {1, 1, {"SP"}, {"SP1;", "SP9;", "SP3;", "SP;PU;NR;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    plot::PlotWorkReset();
    Settings(c.model, c.variant);
    ui::ScriptAppend("box OK");
    Piece(1, {{0, 0, 10, 0, 3}, {10, 0, 10, 5, 1}, {10, 5, 0, 5, 9}}, 2, 2);
    EXPECT_EQ(Only(Output(), c.tools), c.order);
  }
  EXPECT_EQ(plottest::BoxTexts(), Lines(3, "The port COM1 cannot be opened."));
}

TEST_F(PlotOutputTest, ElementsGoInNearestEndOrderAndAreTurnedWhenTheirEndIsNearer) {
  Settings(20, 1);  // 40 units a millimetre, origin at the page corner
  ui::ScriptAppend("box OK");
  // From the corner: the line (5,0)-(1,0) is taken from its end, then the
  // line that starts nearest to (5, 0).
  Piece(1, {{9, 3, 6, 0, 1}, {5, 0, 1, 0, 1}}, 1, 0);
  const Lines pa = Only(Output(), {"PA", "PU", "PD"});
  EXPECT_EQ(pa, (Lines{"PU;", "PA400,0;", "PD;", "PA2000,0;", "PU;", "PA2400,0;", "PD;",
                       "PA3600,1200;"}));
}

TEST_F(PlotOutputTest, ALongPageOnARollModelPlotsInTilesEachFedByItsLength) {
  Settings(10, 1);
  // The usable length is the sheet less its margins: make it 120.
  float w = 0, h = 0;
  plot::PlotPageSize(plot::kPageSizeNarrowMargins, w, h);
  Settings(10, 1, 90 + (120 - w), 110);
  plot::PlotPageSize(plot::kPageSizeNarrowMargins, w, h);
  ASSERT_FLOAT_EQ(w, 120);
  ui::ScriptAppend("box OK");
  Piece(1, {{0, 0, 119, 0, 1}}, 0.5f, 1);
  // 1000 units a centimetre; each tile from its own corner, only what lies
  // in it; feeds of 49, 49 and 22 cm. In the last tile the line's end is
  // nearer the corner than its start, so it is drawn from its end.
  EXPECT_EQ(Only(Output(), {"X", "S", "D0"}),
            (Lines{"D07", "D02", "D02", "X500Y1000", "D01", "X49000Y1000", "S4900", "D02",
                   "X0Y1000", "D01", "X49000Y1000", "S4900", "D02", "X21500Y1000", "D01", "X0Y1000",
                   "S2200", "D02X0Y0"}));
}

TEST_F(PlotOutputTest, PiecesAreOrderedFromTheModelsReferenceCorner) {
  out_.pageChosen[0] = 1;
  Piece(1, {{0, 0, 5, 5, 1}}, 50, 0);  // A
  Piece(1, {{0, 0, 5, 5, 1}}, 0, 50);  // B
  Settings(17, 1);                     // from (0, -offset): A first
  EXPECT_EQ(plot::PlotPieceOrder(1), (std::vector<int16_t>{1, 2}));
  Settings(10, 1);  // from (-offset, 0): B first
  EXPECT_EQ(plot::PlotPieceOrder(1), (std::vector<int16_t>{2, 1}));
}

TEST_F(PlotOutputTest, NearestEndOrderLeavesOutWhatIsTooFar) {
  const std::vector<plot::PlotElementEnds> ends = {
      {1, {10, 0}, {5, 0}}, {2, {6, 0}, {20, 0}}, {3, {20000, 0}, {20001, 0}}};
  EXPECT_EQ(plot::PlotElementOrder(ends), (std::vector<int32_t>{-1, 2}));
}

// The pen's rule written out plainly: from where it stands, the nearest end
// of what is left (distances in float, as the plotter keeps them), the
// lower element and its start first among equals, nothing 9999 or more away.
std::vector<int32_t> NearestEndScan(const std::vector<plot::PlotElementEnds>& ends) {
  std::vector<int32_t> order;
  std::vector<bool> taken(ends.size(), false);
  geometry::PointF at{0, 0};
  for (;;) {
    double best = 9999;
    size_t which = 0;
    bool fromEnd = false;
    for (size_t i = 0; i < ends.size(); ++i) {
      if (taken[i]) continue;
      const float ds = std::hypot(ends[i].start.x - at.x, ends[i].start.y - at.y);
      const float de = std::hypot(ends[i].end.x - at.x, ends[i].end.y - at.y);
      if (ds < best) best = ds, which = i, fromEnd = false;
      if (de < best) best = de, which = i, fromEnd = true;
    }
    if (best >= 9998.9) break;
    taken[which] = true;
    order.push_back(fromEnd ? -ends[which].element : ends[which].element);
    at = fromEnd ? ends[which].start : ends[which].end;
  }
  return order;
}

TEST_F(PlotOutputTest, NearestEndOrderIsThePlainScansOrderForAnyLayoutOfEnds) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  uint32_t seed = 12345;
  auto next = [&seed](float range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * range;
  };
  auto scattered = [&](int n, float w, float h) {
    std::vector<plot::PlotElementEnds> e;
    for (int i = 0; i < n; ++i)
      e.push_back({static_cast<int16_t>(i + 1), {next(w), next(h)}, {next(w), next(h)}});
    return e;
  };
  auto onGrid = [](int n) {  // many ends at exactly equal distances
    std::vector<plot::PlotElementEnds> e;
    for (int i = 0; i < n; ++i)
      e.push_back({static_cast<int16_t>(i + 1),
                   {static_cast<float>(i % 7 * 10), static_cast<float>(i / 7 * 10)},
                   {static_cast<float>((i + 3) % 7 * 10), static_cast<float>(i / 7 * 10)}});
    return e;
  };
  struct Case {
    const char* name;
    std::vector<plot::PlotElementEnds> ends;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"one element", {{7, {3, 4}, {1, 1}}}},
      {"scattered over a marker", scattered(400, 3000, 1500)},
      {"ends on a grid, ties everywhere", onGrid(120)},
      {"every end at one point", {{1, {5, 5}, {5, 5}}, {2, {5, 5}, {5, 5}}, {3, {5, 5}, {5, 5}}}},
      {"a long thin marker", scattered(300, 9000, 0.5f)},
      {"stragglers out of reach and between",
       {{1, {1, 0}, {9000, 0}},
        {2, {9500, 0}, {18990, 0}},
        {3, {30000, 0}, {30001, 0}},
        {4, {18000, 0}, {2, 0}},
        {5, {-9000, -9000}, {0, 3}}}},
      {"ends that are no numbers",
       {{1, {nan, 0}, {4, 0}},
        {2, {inf, 0}, {1, 1}},
        {3, {2, 2}, {nan, nan}},
        {4, {6, 0}, {7, 0}}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plot::PlotElementOrder(c.ends), NearestEndScan(c.ends)) << c.name;
}

// Scattered markers, written for plotters of every command family, come out
// byte for byte as they always did: the digests are those of the jobs the
// output wrote before its element reads, pen moves and buffer writes were
// made faster. Each marker has chains of joined lines, lone and repeated
// lines, colours that cut, dashed line types, turned pieces and pieces that
// reach past the page.
TEST_F(PlotOutputTest, SeededMarkersPlotTheBytesTheyAlwaysDid) {
  struct Case {
    int16_t model, variant;
    uint32_t seed;
    uint64_t digest;
  };
  const Case cases[] = {
      {17, 1, 1, 0x0678752f388b507aull},  {17, 2, 2, 0x8c84ec5c81099ae6ull},
      {1, 1, 3, 0x76711b60ce023636ull},   {3, 1, 4, 0xb731654d390af6dbull},
      {7, 1, 5, 0xd95e0d2aa1e79c1aull},   {10, 1, 6, 0x4513740eb017615eull},
      {25, 1, 7, 0x69674c84348b1d93ull},  {32, 1, 8, 0x942c128fc7affd4bull},
      {18, 1, 9, 0xf52d0002db314b5full},  {33, 1, 10, 0x24633b90b6f276f2ull},
      {9, 1, 11, 0x9a4561259066ba5cull},  {13, 1, 12, 0x2704e8e3900870ceull},
      {21, 4, 13, 0x2d21bd4a49365b34ull}, {12, 1, 14, 0x7eec5c810036cf60ull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "model " << c.model << " seed " << c.seed);
    plot::PlotWorkReset();
    plot::PlotOutputReset();
    Settings(c.model, c.variant, 120, 160);
    ui::ScriptAppend("box OK");
    uint32_t state = c.seed * 2654435761u + 12345u;
    auto next = [&state]() {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      return state;
    };
    auto real = [&next](float lo, float hi) {
      return lo + (hi - lo) * static_cast<float>(next() % 100000) / 100000.0f;
    };
    for (int piece = 0; piece < 5; ++piece) {
      std::vector<Seg> segs;
      float x = real(0, 20), y = real(0, 20);
      const int chain = 20 + static_cast<int>(next() % 60);
      for (int k = 0; k < chain; ++k) {
        const float nx = std::clamp(x + real(-3, 3), 0.0f, 25.0f);
        const float ny = std::clamp(y + real(-3, 3), 0.0f, 25.0f);
        segs.push_back({x, y, nx, ny, static_cast<int16_t>(1 + next() % 7)});
        x = nx;
        y = ny;
      }
      for (int k = 0; k < 15; ++k) {
        const Seg lone{real(0, 25), real(0, 25), real(0, 25), real(0, 25),
                       static_cast<int16_t>(1 + next() % 7)};
        segs.push_back(lone);
        if (k % 5 == 0) segs.push_back({lone.x2, lone.y2, lone.x1, lone.y1, lone.colour});
      }
      const int16_t page = static_cast<int16_t>(1 + piece % 2);
      const float dx = piece == 4 ? 105.0f : real(0, 60), dy = real(0, 100);
      Piece(page, segs, dx, dy, static_cast<int16_t>((next() % 4) * 90),
            static_cast<int16_t>(1 + next() % 6));
    }
    ASSERT_EQ(plot::PlotOutputWrite(1, out_), 0);
    uint64_t digest = 14695981039346656037ull;
    for (int job = 1; job <= 2; ++job)
      for (const std::string& line : plottest::JobLines(1, job, false))
        for (char ch : line + '|') digest = (digest ^ static_cast<uint8_t>(ch)) * 1099511628211ull;
    EXPECT_EQ(digest, c.digest);
  }
}

TEST_F(PlotOutputTest, PiecesAtTheSameDistanceKeepTheExchangeSortsOrder) {
  out_.pageChosen[0] = 1;
  Piece(1, {{0, 0, 5, 5, 1}}, 0, 80);
  Piece(1, {{0, 0, 5, 5, 1}}, 0, 80);
  Piece(1, {{0, 0, 5, 5, 1}}, 0, 10);
  Settings(17, 1);
  // Pieces 1 and 2 lie equally far: the exchange sort swaps 1 with 3 first,
  // then 1 with 2, and plotted jobs have always come out in that order.
  EXPECT_EQ(plot::PlotPieceOrder(1), (std::vector<int16_t>{3, 2, 1}));
}

TEST_F(PlotOutputTest, ACurveIsTurnedRoundWithItsTrim) {
  geometry::PointF c[4] = {{0, 0}, {1, 0}, {2, 0}, {0.5f, 0.2f}};
  plot::ElementPointsReverse(store::kKindCurve, c, 3);
  EXPECT_FLOAT_EQ(c[0].x, 2);
  EXPECT_FLOAT_EQ(c[2].x, 0);
  EXPECT_NEAR(c[3].x, 1.8f, 1e-4);
  EXPECT_NEAR(c[3].y, 1.5f, 1e-4);
  geometry::PointF l[2] = {{1, 2}, {3, 4}};
  plot::ElementPointsReverse(store::kKindLine, l, 2);
  EXPECT_EQ(l[0].x, 3);
  EXPECT_EQ(l[1].x, 1);
}

TEST_F(PlotOutputTest, ThePagesChosenBecomeJobsAndTheSettingsAreKept) {
  Settings(17, 2);
  Piece(1, {{0, 0, 10, 0, 1}}, 2, 2);
  Piece(2, {{0, 0, 10, 0, 1}}, 2, 2);
  Piece(3, {{0, 0, 10, 0, 1}}, 2, 2);
  out_.pageChosen[1] = 0;  // page 2 left out
  ui::ScriptAppend("box OK");
  ASSERT_EQ(plot::PlotOutputWrite(3, out_), 0);
  plot::PlotBufferHeader h;
  ASSERT_EQ(plot::PlotBufferHeaderRead(3, h), 0);
  EXPECT_EQ(h.firstRecords[0], 1);
  EXPECT_EQ(h.firstRecords[1], 0);
  EXPECT_EQ(h.firstRecords[2], 2);
  EXPECT_EQ(h.jobFlags[0], 1);
  EXPECT_EQ(h.jobFlags[1], 0);
  EXPECT_EQ(h.jobFlags[2], 1);
  EXPECT_EQ(h.model, 17);
  EXPECT_EQ(plot::PlotSettings().block.reals[plot::kRealPaperWidth], 90);
  EXPECT_EQ(plot::PlotStream().active, 0);
  EXPECT_EQ(plottest::BoxTexts(), Lines{"The port COM1 cannot be opened."});
}

// A PDF page rasterised at 254 dots an inch (10 pixels a millimetre), grey.
using plottest::Grey;

Grey Rasterised(const std::string& pdf) {
  Grey g;
  const std::string command =
      "/usr/bin/pdftoppm -r 254 -gray -singlefile '" + pdf + "' page 2>/dev/null";
  if (std::system(command.c_str()) != 0) return g;
  return plottest::GreyRead("page.pgm");
}

TEST_F(PlotOutputTest, ThePrinterPrintsEachPageAsADocumentFromItsOriginCorner) {
  if (!std::filesystem::exists("/usr/bin/pdftoppm")) GTEST_SKIP() << "no pdftoppm";
  struct Case {
    int16_t orientation;
    float scale;
    // Pixels of the line's two ends and of its middle, from the page's
    // bottom (orientation 1) or top (2) left corner.
    int x0, y0, x1, y1;
  };
  // The line runs from (1, 1) to (6, 1) cm of the page: 100 to 600 pixels.
  const Case cases[] = {
      {1, 1, 100, 100, 600, 100}, {2, 1, 100, 100, 100, 600}, {1, 2, 200, 200, 1200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " x" << c.scale);
    plot::PlotWorkReset();
    plot::PlotStreamReset();
    Settings(16, 1);
    plot::PlotSettings().toPrinter = true;
    plot::PlotSettingsBlock& b = plot::PlotSettings().block;
    b.shorts[plot::kShortOrientation] = c.orientation;
    b.reals[plot::kRealPlotScale] = c.scale;
    b.shorts[plot::kShortCutForce] = 1;  // the thinnest pen
    ui::ScriptAppend("dialog ok");
    Piece(1, {{0, 0, 5, 0, 1}}, 1, 1);
    ASSERT_EQ(plot::PlotOutputWrite(1, out_), 0);
    const Grey g = Rasterised("plot-page-01.pdf");
    ASSERT_GT(g.width, 0);
    // A4 upright: 2100 by 2970 pixels.
    EXPECT_NEAR(g.width, 2100, 2);
    EXPECT_NEAR(g.height, 2970, 2);
    auto y = [&](int from) { return c.orientation == 1 ? g.height - from : from; };
    const int mx = (c.x0 + c.x1) / 2, my = (c.y0 + c.y1) / 2;
    bool start = false, middle = false;
    for (int d = -2; d <= 2; ++d) {
      start = start || g.Dark(c.x0 + 3 * (c.x1 > c.x0) + d, y(c.y0 + 3 * (c.y1 > c.y0)) + d);
      middle = middle || g.Dark(mx + d, y(my) + d);
    }
    EXPECT_TRUE(start);
    EXPECT_TRUE(middle);
    // Nothing beyond the line's end, nor at the other corner.
    EXPECT_FALSE(g.Dark(c.x1 + (c.x1 > c.x0 ? 20 : 0), y(c.y1 + (c.y1 > c.y0 ? 20 : 0))));
    EXPECT_FALSE(g.Dark(mx, c.orientation == 1 ? my : g.height - my));
    std::filesystem::remove("plot-page-01.pdf");
  }
  EXPECT_TRUE(plottest::BoxTexts().empty());
}

TEST_F(PlotOutputTest, ACancelledPrintDialogEndsTheOutputAtOnce) {
  Settings(16, 2);
  plot::PlotSettings().toPrinter = true;
  Piece(1, {{0, 0, 5, 0, 1}}, 1, 1);
  Piece(2, {{0, 0, 5, 0, 1}}, 1, 1);
  ui::ScriptAppend("dialog cancel");
  EXPECT_EQ(plot::PlotOutputWrite(1, out_), 1);
  EXPECT_FALSE(std::filesystem::exists("plot-page-01.pdf"));
  EXPECT_FALSE(std::filesystem::exists("$$plot.pl1"));
  EXPECT_TRUE(plottest::BoxTexts().empty());
  EXPECT_EQ(plot::PlotStream().active, 0);
}

}  // namespace
