// Line types the dash table does not cover: a page on model 1 (1,000 units a
// centimetre) drawn in line types 6 to 99, and in types outside 1 to 99
// (taken as 1), is drawn solid: one draw to the end, no gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "files/port_settings.h"
#include "plot/output/pen_moves.h"
#include "plot/output/plot_output.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "plot/output/plotter_dialect.h"
#include "plot/tests/plot_test_support.h"

namespace {

using Lines = std::vector<std::string>;

// Sets up model 1 from fresh state for each test, because the stream, port settings, plotter and
// plot settings are shared by the program.
class PlotLineTypesTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    plot::PlotStreamReset();
    plot::PlotOutputReset();
    files::PortSettingsReset();
    files::PortSettings().plotOutputMode = 1;
    plot::Plotter() = plot::PlotterState{};
    // This replaces the whole settings state, so the model's block and variant have to be filled
    // in afterwards.
    plot::PlotSettings() = plot::PlotSettingsState{};
    plot::PlotSettings().block = plot::PlotModelDefaultValues(1);
    plot::PlotSettings().block.shorts[plot::kShortVariant] = 1;
  }
  void TearDown() override {
    plot::PlotStreamReset();
    DrawingTest::TearDown();
  }
};

TEST_F(PlotLineTypesTest, LineTypesBeyondTheDashTablePlotSolid) {
  // The list takes both ends of the range 6 to 99 and values on either side of 1 to 99, with 0 and
  // 100 as the nearest ones outside.
  for (int16_t type : {6, 7, 50, 99, 0, -3, 100, 32000}) {
    SCOPED_TRACE(type);
    const uint8_t buffer = 1;
    ASSERT_EQ(plot::PlotStreamWrite(plot::kStreamStart, &buffer, 1), 0);
    plot::PlotPageStart(1);
    // The two marks go into the job as commands of their own, so the check can cut out the page's
    // opening and closing commands.
    plot::PlotCommandSend("<<");
    plot::PlotterToolSelect(1);
    plot::PlotterLineTypeSet(type);
    plot::PlotterMoveDraw(0, 0, plot::kPenMove);
    plot::PlotterMoveDraw(2.5f, 0, plot::kPenDraw);
    plot::PlotterMoveDraw(2.5f, 1, plot::kPenDraw);
    plot::PlotCommandSend(">>");
    plot::PlotPageEnd();
    // The stream is ended before the job is read back from the buffer.
    plot::PlotStreamWrite(plot::kStreamEnd, nullptr, 0);
    const Lines all = plottest::JobLines(1, 1, true);
    const auto from = std::find(all.begin(), all.end(), "<<");
    const auto to = std::find(all.begin(), all.end(), ">>");
    // Without this check a missing mark would make from + 1 step past the end of the list.
    ASSERT_TRUE(from != all.end() && to != all.end());
    // At 1,000 units a centimetre, 2.5 becomes 2500. The pen goes down once and stays down round
    // the corner; a gap would show as further PU and PD commands with points in between.
    EXPECT_EQ(Lines(from + 1, to),
              (Lines{"SP1;", "PU;", "PA0,0;", "PD;", "PA2500,0;", "PA2500,1000;"}));
  }
}

}  // namespace
