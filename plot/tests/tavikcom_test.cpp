// The outside communication program as the output dialog uses it: its
// plotter list fetched from a stand-in program that writes "plotkind.itf",
// the plot data file written from a kept buffer, and the switches that
// start its output.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"
#include "files/port_settings.h"
#include "platform/process.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "plot/output/plot_buffer.h"
#include "plot/output/plot_output.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_spool.h"
#include "plot/output/tavikcom.h"
#include "plot/tests/plot_test_support.h"

namespace {

namespace ui = platform::ui;

class TavikComTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    ui::ScriptReset();
    plot::TavikComReset();
    plot::PlotBufferReset();
    program_ = folder_ + "/tc";
    std::filesystem::create_directory(program_);
    Folder(program_);
    plot::TavikCom().roundWaitMs = 50;
    plot::TavikCom().pollWaitMs = 20;
  }
  void TearDown() override {
    plot::TavikComReset();
    plot::PlotBufferReset();
    files::PortSettingsReset();
    plot::PlotOutputReset();
    ui::ScriptReset();
    DrawingTest::TearDown();
  }
  static void Folder(const std::string& f) {
    std::memset(files::PortSettings().program, ' ', files::kPortTextBytes);
    std::memcpy(files::PortSettings().program, f.data(), f.size());
  }
  // The stand-in program: records its arguments; with -p writes the list
  // (or nothing, when told so); without arguments stays a moment, as the
  // real program's window does.
  void ProgramWrite(const std::string& listBody) {
    const std::string path = program_ + "/TavikCom";
    std::ofstream(path) << "#!/bin/sh\n"
                        << "printf '%s\\n' \"$@\" >> \"" << program_ << "/args.txt\"\n"
                        << "[ $# -eq 0 ] && sleep 2\n"
                        << "if [ \"$1\" = -p ]; then " << listBody << "; fi\n";
    ::chmod(path.c_str(), 0755);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(program_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string program_;
};

TEST_F(TavikComTest, SwitchesNameThePlotterTheFormAndTheDataFileInThatOrder) {
  const std::string file = program_ + "/klovplot.plt";
  EXPECT_EQ(plot::TavikComSwitches("HP@LPT1", 1, 14), "-o \"HP@LPT1\" -s2 -f \"" + file + "\"");
  EXPECT_EQ(plot::TavikComSwitches("HP@LPT1", 1, 17), "-o \"HP@LPT1\" -s1 -f \"" + file + "\"");
  EXPECT_EQ(plot::TavikComSwitches("HP@LPT1", 2, 14), "-o \"HP@LPT1\" -s0 -f \"" + file + "\"");
}

TEST_F(TavikComTest, DataFileHoldsTheCountTheTitleToItsFirstBlankAndTheJobs) {
  char title[plot::kPlotTitleSize] = "SPRING COAT";
  const std::vector<uint8_t> d = plot::TavikComData(2, title, {1, 'A', 0});
  EXPECT_EQ(d, (std::vector<uint8_t>{2, 6, 'S', 'P', 'R', 'I', 'N', 'G', 1, 'A', 0, 0}));
}

TEST_F(TavikComTest, PagesOneAndThreeGoIntoTheDataFileWithNTwo) {
  // Buffer 1: jobs 1 to 3, each one line from its own record.
  plot::PlotBufferHeader h;
  std::string body;
  for (int j = 1; j <= 3; ++j) {
    h.jobFlags[j - 1] = j != 2 ? 1 : 0;
    h.firstRecords[j - 1] = static_cast<int16_t>(j);
    h.recordCounts[j - 1] = 1;
    std::string rec = std::string(1, '\x03') + "J" + std::to_string(j) + "\n";
    rec += '\0';
    rec.resize(1024, '\0');
    body += rec;
  }
  std::memcpy(h.title, "COAT", 4);
  std::string head(1024, '\0');
  plot::PlotBufferHeaderEncode(h, reinterpret_cast<uint8_t*>(head.data()));
  std::ofstream(plot::PlotBufferName(1), std::ios::binary) << head << body;
  const std::string expected = std::string(
                                   "\x02\x04"
                                   "COAT") +
                               "\x03J1\n" + '\0' + "\x03J3\n" + '\0' + '\0';
  // From the header's flags (the output dialog's replay).
  ASSERT_EQ(plot::TavikComRun(plot::kTavikComReplay, 1), 0);
  EXPECT_EQ(Read("klovplot.plt"), expected);
  // From the pages chosen on the layout.
  int16_t chosen[plot::kPlotJobsMax] = {};
  chosen[0] = chosen[2] = 1;
  h.jobFlags[0] = h.jobFlags[2] = 0;
  plot::PlotBufferHeaderEncode(h, reinterpret_cast<uint8_t*>(head.data()));
  std::ofstream(plot::PlotBufferName(1), std::ios::binary) << head << body;
  std::filesystem::remove(program_ + "/klovplot.plt");
  ASSERT_EQ(plot::TavikComRun(plot::kTavikComWrite, 1, 0, 0, chosen), 0);
  EXPECT_EQ(Read("klovplot.plt"), expected);
}

TEST_F(TavikComTest, ThePlotterListKeepsTwentyFiveUsableEntries) {
  // 30 lines; line 3 holds a quote and is not offered.
  ProgramWrite(
      "for i in $(seq 1 30); do if [ $i = 3 ]; then printf 'bad\"name@x\\r\\n'; "
      "else printf 'P%d@COM%d\\r\\n' $i $i; fi; done > \"$2.tmp\"; mv \"$2.tmp\" \"$2\"");
  ASSERT_EQ(plot::TavikComRun(plot::kTavikComPlotters), 0);
  const std::vector<std::string>& list = plot::TavikCom().plotters;
  ASSERT_EQ(list.size(), 24u);
  EXPECT_EQ(list[0], "P1@COM1");
  EXPECT_EQ(list[2], "P4@COM4");
  EXPECT_EQ(list.back(), "P25@COM25");
  // The output of the chosen entry: the program gets the switches as
  // separate arguments, the paths native.
  plot::PlotSettings().block.shorts[plot::kShortModel] = 14;
  std::filesystem::remove(program_ + "/args.txt");
  ASSERT_EQ(plot::TavikComRun(plot::kTavikComStart, 1, 2, 1), 0);
  for (int i = 0; i < 200 && Read("args.txt").empty(); ++i) ui::WaitUntil([] { return false; }, 10);
  EXPECT_EQ(Read("args.txt"), "-o\nP2@COM2\n-s2\n-f\n" + program_ + "/klovplot.plt\n");
}

TEST_F(TavikComTest, AMissingFolderOrProgramOrListIsReported) {
  ui::ScriptAppend("box OK");
  Folder(folder_ + "/none");
  EXPECT_EQ(plot::TavikComRun(plot::kTavikComPlotters), 1);
  EXPECT_EQ(plottest::BoxTexts(),
            std::vector<std::string>{"The link program's folder is missing."});
  Folder(program_);
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::TavikComRun(plot::kTavikComPlotters), 1);
  EXPECT_EQ(plottest::BoxTexts().size(), 1u);  // the program file cannot be opened
  // A program that ends without writing the list it was asked for.
  ProgramWrite("true");
  ui::ScriptAppend("box OK");
  EXPECT_EQ(plot::TavikComRun(plot::kTavikComPlotters), 1);
  EXPECT_EQ(plottest::BoxTexts(),
            std::vector<std::string>{"The link program gave no plotter list."});
}

}  // namespace
