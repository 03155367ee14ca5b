// Pen moves, dashed lines and the models' command dialects as the plot
// output drives them: a page started, tools and line types chosen, pieces
// moved to and drawn, the page ended; the job read back from the buffer
// file as the spooler reads it. Expected commands are worked out by hand
// from the models' units (a centimetre drawing, plot scale 1 unless set).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/operation_services.h"
#include "display/tests/display_test_support.h"
#include "files/port_settings.h"
#include "plot/output/pen_moves.h"
#include "plot/output/plot_buffer.h"
#include "plot/output/plot_output.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "plot/output/plotter_dialect.h"
#include "plot/tests/plot_test_support.h"

namespace {

namespace ui = platform::ui;
using Lines = std::vector<std::string>;

// Job j of buffer 1 as its commands, line ends taken off.
Lines JobCommands(int j = 1) { return plottest::JobLines(1, j, true); }

// Two commands alike but for numbers that differ by at most one plotter
// unit (a length such as 0.45 can land just below its whole unit).
bool Near(const std::string& got, const std::string& want) {
  size_t i = 0, k = 0;
  auto number = [](const std::string& s, size_t& at) {
    size_t end = at;
    if (end < s.size() && s[end] == '-') ++end;
    while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
    const long v = std::stol(s.substr(at, end - at));
    at = end;
    return v;
  };
  while (i < got.size() && k < want.size()) {
    const bool gd = std::isdigit(static_cast<unsigned char>(got[i])) ||
                    (got[i] == '-' && i + 1 < got.size() && std::isdigit(got[i + 1]));
    const bool wd = std::isdigit(static_cast<unsigned char>(want[k])) ||
                    (want[k] == '-' && k + 1 < want.size() && std::isdigit(want[k + 1]));
    if (gd && wd) {
      if (std::labs(number(got, i) - number(want, k)) > 1) return false;
      continue;
    }
    if (got[i] != want[k]) return false;
    ++i;
    ++k;
  }
  return i == got.size() && k == want.size();
}

void ExpectNear(const Lines& got, const Lines& want) {
  ASSERT_EQ(got.size(), want.size()) << testing::PrintToString(got);
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(Near(got[i], want[i])) << i << ": " << got[i] << " against " << want[i];
}

class PlotterDialectTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::PlotStreamReset();
    plot::PlotOutputReset();
    files::PortSettingsReset();
    files::PortSettings().plotOutputMode = 1;
    plot::Plotter() = plot::PlotterState{};
    Model(17, 3);
  }
  void TearDown() override {
    plot::PlotStreamReset();
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  // The settings of model m's defaults with the variant v.
  static void Model(int16_t m, int16_t v, int16_t orientation = 1) {
    plot::PlotSettings() = plot::PlotSettingsState{};
    plot::PlotSettings().block = plot::PlotModelDefaultValues(m);
    plot::PlotSettingsBlock& b = plot::PlotSettings().block;
    b.shorts[plot::kShortModel] = m;
    b.shorts[plot::kShortVariant] = v;
    b.shorts[plot::kShortOrientation] = orientation;
    b.reals[plot::kRealPlotScale] = 1;
  }
  // Starts buffer 1 and page 1, runs body, ends both; the page's commands.
  template <typename Body>
  static Lines Page(Body body) {
    const uint8_t n = 1;
    EXPECT_EQ(plot::PlotStreamWrite(plot::kStreamStart, &n, 1), 0);
    plot::PlotPageStart(1);
    body();
    plot::PlotPageEnd();
    plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
    return JobCommands();
  }
  // The commands of body alone, between two markers sent around it.
  template <typename Body>
  static Lines Between(Body body) {
    const Lines all = Page([&] {
      plot::PlotCommandSend("<<");
      body();
      plot::PlotCommandSend(">>");
    });
    const auto from = std::find(all.begin(), all.end(), "<<");
    const auto to = std::find(all.begin(), all.end(), ">>");
    EXPECT_TRUE(from != all.end() && to != all.end());
    if (from == all.end() || to == all.end()) return all;
    return Lines(from + 1, to);
  }
};

TEST_F(PlotterDialectTest, ADashedDrawCarriesItsPhaseUntilAMoveIsSent) {
  Model(1, 1);  // 100 units a millimetre: 1000 a centimetre
  const Lines got = Between([] {
    plot::PlotterToolSelect(1);
    plot::PlotterLineTypeSet(2);  // 0.3 dash, 0.15 gap
    plot::PlotterMoveDraw(0, 0, plot::kPenMove);
    plot::PlotterMoveDraw(1, 0, plot::kPenDraw);
    // 0.1 of the third dash (0.9 to 1.2) is used: it goes on to 1.2.
    plot::PlotterMoveDraw(1.2f, 0, plot::kPenDraw);
    // A move of less than 0.001 sends nothing and keeps the phase: the
    // next draw starts with the gap (a restarted pattern would draw 0.3).
    plot::PlotterMoveDraw(1.2f, 0.0005f, plot::kPenMove);
    plot::PlotterMoveDraw(1.2f, 0.5f, plot::kPenDraw);
    // A move that is sent starts the pattern again.
    plot::PlotterMoveDraw(2, 0, plot::kPenMove);
    plot::PlotterMoveDraw(2.4f, 0, plot::kPenDraw);
  });
  ExpectNear(got, {"SP1;",      "PU;",         "PA0,0;",   "PD;",         "PA300,0;", "PU;",
                   "PA450,0;",  "PD;",         "PA750,0;", "PU;",         "PA900,0;", "PD;",
                   "PA1000,0;", "PA1200,0;",   "PU;",      "PA1200,150;", "PD;",      "PA1200,450;",
                   "PU;",       "PA1200,500;", "PU;",      "PA2000,0;",   "PD;",      "PA2300,0;",
                   "PU;",       "PA2400,0;"});
}

TEST_F(PlotterDialectTest, ModelsTurnTheAxesAndSkipTinyMoves) {
  struct Case {
    int16_t model;
    Lines want;
  };
  // 100 units a millimetre on model 13, 40 on 9 (negated), 39.96 on 32.
  const Case cases[] = {
      {13, {"SP1;", "PU;", "PA3000,-2000;"}},
      {9, {"SP1;", "VS", "ZO0", "PU;", "PA-800,-1200;"}},
      {32, {"PU;", "PA799,1198;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Model(c.model, 1);
    const Lines got = Between([] {
      plot::PlotterToolSelect(1);
      plot::PlotterLineTypeSet(1);
      plot::PlotterMoveDraw(2, 3, plot::kPenMove);
      // Nothing: closer than 0.001 (0.05 on model 32).
      plot::PlotterMoveDraw(2.0005f, 3, plot::kPenMove);
      plot::PlotterMoveDraw(2.03f, 3, plot::kPenMove);
    });
    Lines want = c.want;
    // 0.03 is a move on every model but 32.
    if (c.model == 13) want.insert(want.end(), {"PA3000,-2030;"});
    if (c.model == 9) want.insert(want.end(), {"PA-812,-1200;"});
    ExpectNear(got, want);
  }
}

TEST_F(PlotterDialectTest, ModelThirtyTwoPressesThePenAgainEveryFiftySteps) {
  Model(32, 1);
  const Lines got = Between([] {
    plot::PlotterToolSelect(1);
    plot::PlotterLineTypeSet(1);
    plot::PlotterMoveDraw(0, 0, plot::kPenMove);
    for (int i = 1; i <= 50; ++i) plot::PlotterMoveDraw(static_cast<float>(i), 0, plot::kPenDraw);
  });
  // 39.96 units a millimetre: 399.6 a centimetre.
  Lines want = {"PU;", "PA0,0;", "PD;"};
  for (int i = 1; i <= 50; ++i)
    want.push_back("PA" + std::to_string(static_cast<long>(i * 399.6f)) + ",0;");
  want.insert(want.end(), {"PU;", "PD;", "PA19968,0;"});
  ExpectNear(got, want);
}

TEST_F(PlotterDialectTest, ToolsAreSentOnceAPageAndTheCutterForcesPerforation) {
  Model(17, 2);
  plot::Plotter().cutForce = 100;
  plot::Plotter().gapForce = 30;
  const Lines got = Between([] {
    plot::PlotterToolSelect(3);
    plot::PlotterToolSelect(3);
    plot::PlotterLineTypeSet(1);  // the knife makes it 5: 2.5 cut, 0.05 gap
    plot::PlotterMoveDraw(0, 0, plot::kPenMove);
    plot::PlotterMoveDraw(6, 0, plot::kPenDraw);
  });
  // Model 17 negates both axes; 40 units a millimetre.
  ExpectNear(got, {"SP3;", "VS35", "ZO0.3", "PU;", "PA0,0;", "ZF100,3;PU;PD;", "PA-1000,0;",
                   "ZF30,3;PU;PD;", "PA-1020,0;", "ZF100,3;PU;PD;", "PA-2020,0;", "ZF30,3;PU;PD;",
                   "PA-2040,0;", "ZF100,3;PU;PD;", "PA-2400,0;"});
  // The first tool of the next page is sent again.
  const Lines again = Between([] { plot::PlotterToolSelect(3); });
  EXPECT_EQ(again, (Lines{"SP3;", "VS35", "ZO0.3"}));
}

TEST_F(PlotterDialectTest, ToolSelectionByModel) {
  struct Case {
    int16_t model, variant;
    std::vector<int16_t> tools;
    Lines want;
  };
  const Case cases[] = {
      {6, 1, {1, 2, 3}, {"PU", "SP2;", "TR0", "AU-20", "PU", "SP1;", "TR1", "AU20"}},
      {18, 1, {1, 3}, {"PU", "SP2;", "AU-1", "VS70", "PU", "SP1;", "AU40", "VS50"}},
      {18, 2, {1, 3}, {"PU", "SP2;"}},
      {13, 1, {1, 3}, {"SP1;", "SP2;"}},
      {21, 1, {2, 3}, {"SP2;", "VS", "ZO0", "SP8;", "VS35", "ZO0.3"}},
      {11, 1, {1, 3}, {"SP2", "SP1", "FS41,1"}},
      {11, 2, {1}, {"SP6"}},
      {30, 2, {4, 3}, {"SP3", "SP2", "FS41,2"}},
      {15, 1, {5, 3}, {"SP6", "SP1", "FS41,1"}},
      {3, 1, {3, 1}, {"P1", ":83", ":5180,180", ":70,37", "P2", ":82", ":50,0", ":737,37"}},
      {5, 1, {3}, {"P2", ":83", ":E3000", ":5250,250"}},
      {7, 1, {7, 3}, {"J1", "J2"}},
      {8, 1, {5}, {"J5"}},
      {33, 1, {3, 1}, {"J2", "J1"}},
      {10, 1, {2, 3}, {"D22", "D21"}},
      {14, 1, {3, 1}, {"D22", "D21"}},
      {28, 1, {3, 1, 2}, {"G54D12", "G54D10"}},
      {24, 1, {1}, {"SP1"}},
      {22, 1, {1, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << "/" << c.variant);
    Model(c.model, c.variant);
    plot::Plotter().cutForce = 41;
    const std::vector<int16_t> tools = c.tools;
    EXPECT_EQ(Between([&] {
                for (int16_t t : tools) plot::PlotterToolSelect(t);
              }),
              c.want);
  }
}

TEST_F(PlotterDialectTest, PointsInEachFamily) {
  struct Case {
    int16_t model, variant;
    Lines want;
  };
  // A move to (1, 2) and draws to (1.5, 2) and (1.5, 2.5), no tool chosen.
  const Case cases[] = {
      {3, 1, {"U500,1000", "D750,1000", "D750,1250"}},
      {8, 1, {"M 400 800", "D 600 800", "D 600 1000"}},
      {10, 1, {"D02", "X1000Y2000", "D01", "X1500Y2000", "X1500Y2500"}},
      {14, 1, {"D02", "X100000Y200000", "D01", "X150000Y200000", "X150000Y250000"}},
      {20, 1, {"PU;", "PA400,800;", "PD;", "PA600,800;", "PA600,1000;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    Model(c.model, c.variant);
    ExpectNear(Between([] {
                 plot::PlotterLineTypeSet(1);
                 plot::PlotterMoveDraw(1, 2, plot::kPenMove);
                 plot::PlotterMoveDraw(1.5f, 2, plot::kPenDraw);
                 plot::PlotterMoveDraw(1.5f, 2.5f, plot::kPenDraw);
               }),
               c.want);
  }
  // The binary model: count 7, command, three bytes for x, three for y.
  Model(25, 1);
  const uint8_t n = 1;
  plot::PlotStreamWrite(plot::kStreamStart, &n, 1);
  plot::PlotPageStart(1);
  plot::PlotterLineTypeSet(1);
  plot::PlotterMoveDraw(-1, 0, plot::kPenMove);
  plot::PlotterMoveDraw(500, 0, plot::kPenDraw);
  plot::PlotPageEnd();
  plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
  const Lines job = JobCommands();
  // 10 units a millimetre: -1 cm is -100 (0, 0, 100 below 128); 500 cm is
  // 50000 = 1 x 40000 + 50 x 200 + 0.
  EXPECT_EQ(job, (Lines{std::string("\xff  ", 3), std::string("\xf0\x80 \x84   ", 7),
                        std::string("\xf1!R    ", 7), std::string("\x1a", 1)}));
}

TEST_F(PlotterDialectTest, BinaryCoordinates) {
  struct Case {
    float value;
    uint8_t bytes[3];
  };
  const Case cases[] = {
      {0, {32, 32, 32}},     {80605, {34, 35, 37}},   {-80605, {130, 35, 37}},
      {-0.9f, {32, 32, 32}}, {1e9f, {127, 231, 231}},  // past what three bytes hold: the largest
  };
  for (const Case& c : cases) {
    uint8_t out[3];
    plot::PlotterBinaryCoord(c.value, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(c.bytes, c.bytes + 3))
        << c.value;
  }
}

TEST_F(PlotterDialectTest, StartAndEndCommandsByModel) {
  struct Case {
    int16_t model, variant, orientation;
    Lines start, end;
  };
  plot::PlotSettings().block.reals[plot::kRealPlottedLength] = 10;
  const std::string esc(1, '\x1b');
  const Case cases[] = {
      {1, 1, 1, {";IN;DF;LT;PU", "RO90", "VS 10"}, {"SP;PU;NR;"}},
      {2, 2, 2, {";IN;DF;LT;PU", "RO", "VS 18"}, {"SP;PU;NR;"}},
      {17, 3, 1, {";IN;DF;LT;PU", "RO90"}, {"SP;PU;NR;"}},
      {9, 1, 1, {";IN;DF;LT;PU", "RO90", "AS2"}, {"SP;PU;NR;"}},
      {11, 1, 1, {";IN;DF;LT;PU", "RO"}, {"SP;PU;NR;"}},
      {11, 2, 2, {";IN;DF;LT;PU", "RO90"}, {"PU", "PA0,0", "SP;PU;"}},
      {21, 1, 1, {";IN;DF;LT;PU"}, {"PU;", "PG;"}},
      {3, 1, 2, {":D2", "U0,0", ":A1", "K0,0,50,100"}, {":D1", "P1", "U0,0", ":10,0", ":B1"}},
      {4, 1, 1, {"U0,0", ":A1", "K0,0,50,100"}, {":D1", "P1", "U0,0", ":10,0", ":B1"}},
      {6, 1, 1, {"FO1", "FM0", "TR1"}, {"PU", "PA0,0", "FM2", "FO0", "SP;"}},
      // Paper kind 3: the sheet length 110 cm is 44000 units.
      {7,
       2,
       1,
       {"L0,", "/0,0,-900", "^0,44000", "\\-96000,-96000,Z96000,96000", "F0"},
       {"/0,0,0", "^0,0", "J0,", "M0,0,"}},
      {8,
       1,
       2,
       {"L0,", "/0,0,0", "^0,0", "\\-96000,-96000,Z96000,96000", "!10"},
       {"/0,0,0", "^0,0", "J0,", "M0,0,"}},
      {29, 1, 1, {"L0,", "/0,0,0", "^0,0"}, {"J0"}},
      {10, 1, 1, {"G90", "G01", "D07", "D13R100", "D28R0", "D02"}, {"D21", "D02X0Y0", "M00"}},
      {14,
       4,
       1,
       {"N1", "D16QPAGE START (P.01)   PUSH REMOTE BUTTON!", "M00", "G90", "G01", "D07", "D13R100",
        "D28R0", "D02"},
       {"D21", "D02X0Y0", "D97", "G90", "G01", "D07", "D13R100", "D28R0", "D00", "M00"}},
      {14,
       2,
       1,
       {"N1", "G90", "G01", "D07", "D13R100", "D28R0", "D02"},
       {"D21", "D02X0Y0", "D00", "M02"}},
      {12, 1, 1, {";LT;SP1;PU", "RO90"}, {"SP0;PU;"}},
      {13, 1, 1, {esc + ".K", ";IN;DF;LT;SP1;PU", "RO"}, {"SP;PU;NR;"}},
      {16, 3, 1, {";IN;DF;LT;SP1;PU", "RO90", "IW0,0,16158,16158"}, {"SP;PU;IN;"}},
      {18, 2, 1, {"IN", "PM0", "FM0", "FO1"}, {"FO0"}},
      {18, 1, 1, {"SJ3", "FO1", "FM1"}, {"SP1", "PU", "PA0,0", "FO0"}},
      {20, 1, 1, {"IP 0,0,0,0;"}, {"SP;"}},
      {22, 3, 1, {"!PT3 LL0 0 UR45720,72000@", "!PV91@"}, {"PU", "PA0,0", "FR"}},
      {22, 1, 1, {"!PT3 LL0 0 UR45720,88000@", "IN;PU;PA0,0;PR;"}, {"PU", "PA0,0", "FR"}},
      {23, 1, 1, {"D02", "M60", "G54D10", "G600", "G612.0", "D05"}, {}},
      {28, 1, 1, {"D02", "M60", "G54D10", "G600", "G612.0", "D05"}, {"D02Y0", "M00"}},
      {24, 1, 1, {";IN;LT;PU"}, {"PU", "PA0,0", "SP;PU;NR;"}},
      // Width 90 and length 110 cm at 40 units a millimetre, unscaled.
      {26, 1, 1, {esc + "%-1BBPIN;", "PS36000,44000;", "RO90;"}, {"PU;SP0;PG;"}},
      {31, 2, 1, {esc + "%-1BBPIN;", "PS36000,44000;"}, {"PU;SP0;PG;"}},
      {27, 2, 1, {"SP1"}, {"SP0"}},
      {27, 1, 1, {";;EC1AH"}, {"@"}},
      {32, 1, 1, {";IN;LT;PU", "SP1"}, {"PU;", "PG;"}},
      // 52 cm and the 110 cm length; at the end a feed of 30 cm.
      {33, 1, 1, {"L0,", "/0,0,0", "^0,0", "\\0,0,Z20800,44000,"}, {"F12000,0", "M 0 0", "SO"}},
      {34, 1, 1, {"IN;LT;PU"}, {"PU;", "PG;"}},
      // (10 + 1) x 400.
      {35, 1, 1, {"IN;SP1;"}, {"PU;", "PA4400,0;", "SP0;", "PG;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << "/" << c.variant);
    Model(c.model, c.variant, c.orientation);
    plot::PlotSettingsBlock& b = plot::PlotSettings().block;
    b.shorts[plot::kShortPaperKind] = 3;
    b.reals[plot::kRealPaperWidth] = 90;
    b.reals[plot::kRealPaperLength] = 110;
    b.reals[plot::kRealPlottedLength] = 10;
    Lines want = c.start;
    want.insert(want.end(), c.end.begin(), c.end.end());
    EXPECT_EQ(Page([] {}), want);
  }
  // The binary model's start and end bytes.
  Model(25, 1);
  EXPECT_EQ(Page([] {}), (Lines{std::string("\xff  ", 3), std::string("\x1a", 1)}));
}

TEST_F(PlotterDialectTest, MediumFeedsAndTheRollWidth) {
  // Model 27 variant 2 feeds 160 in pieces of 75, 75 and 10 (400 units a
  // centimetre).
  Model(27, 2);
  EXPECT_EQ(Between([] { plot::PlotterPaperFeed(160); }), (Lines{"!G30000", "!G30000", "!G4000"}));
  Model(10, 1);
  EXPECT_EQ(Between([] { plot::PlotterPaperFeed(49); }), Lines{"S4900"});
  Model(18, 1);
  EXPECT_EQ(Between([] { plot::PlotterPaperFeed(70); }), (Lines{"PU", "PA0,0", "FL70000", "FF"}));
  Model(23, 1);
  EXPECT_EQ(Between([] { plot::PlotterPaperFeed(2); }), (Lines{"M60",
                                                               "M79"
                                                               "2000"}));
  Model(28, 1);
  EXPECT_EQ(Between([] { plot::PlotterPaperFeed(2); }), Lines{});
  // Model 22 plots a roll at most 114 cm wide for the job (45 inches).
  Model(22, 1);
  plot::PlotSettings().block.reals[plot::kRealPaperWidth] = 150;
  Page([] {});
  EXPECT_EQ(plot::PlotSettings().block.reals[plot::kRealPaperWidth], 114);
  EXPECT_EQ(plot::PlotterUnitsPerMm(14, 1), 10000);
  EXPECT_EQ(plot::PlotterUnitsPerMm(14, 2), 100);
}

TEST_F(PlotterDialectTest, TheElementDrawingPlotsWhatLiesInTheViewWhileAJobIsWritten) {
  Model(1, 1);
  const Lines got = Between([] {
    display::DrawAttrs& a = display::DrawAttrsCurrent();
    a.colour = 3;
    a.lineStyle = 1;
    // View 1 shows (0, 0) to (1096, 660): the part left of 0 is cut off.
    const geometry::PointF seg[2] = {{-10, 5}, {10, 5}};
    display::SegmentDraw(seg);
    const geometry::PointF out[2] = {{-10, -5}, {-1, -5}};
    display::SegmentDraw(out);
  });
  EXPECT_EQ(got, (Lines{"SP3;", "PU;", "PA0,5000;", "PD;", "PA10000,5000;"}));
  // Once the job has ended the drawing goes to the screen again.
  const geometry::PointF seg[2] = {{1, 1}, {2, 2}};
  EXPECT_EQ(display::SegmentDraw(seg), display::kTestInside);
  EXPECT_FALSE(static_cast<bool>(display::PlotterPieceSenderGet()));
}

}  // namespace
