// End-to-end runs of the plot layout screen and the plot output
// (shell/tests/e2e/page5-plot_*.txt) on a pattern of three sizes with four
// pieces each.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "digitize/tests/tablet_simulator.h"
#include "display/views/area_table_modes.h"
#include "display/views/areas.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/plot_job_read.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace plot_layout_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class PlotLayoutEndToEnd : public programrun::ProgramRunTest {
 protected:
  PlotLayoutEndToEnd() : ProgramRunTest("plo") {}

  // Size s's piece k: (10 + 30k, 10) to (20 + 30k + 2s, 30 + 2s), four lines.
  // With fabrics, pieces 0 and 1 lie in the area "front:A01" and pieces 2
  // and 3 in "back:B02".
  void PatternSave(bool fabrics = false) {
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    for (int16_t s = 1; s <= 3; ++s)
      for (int k = 0; k < 4; ++k) {
        const float x1 = 10.0f + 30 * k, y1 = 10, x2 = x1 + 10 + 2 * s, y2 = 30.0f + 2 * s;
        const float ends[4][4] = {
            {x1, y1, x2, y1}, {x2, y1, x2, y2}, {x2, y2, x1, y2}, {x1, y2, x1, y1}};
        for (const auto& e : ends) {
          store::ElementScratchBuffers sc;
          std::fill(sc.rec, sc.rec + 10, 0.0f);
          std::copy(e, e + 4, sc.rec);
          sc.aux[0] = 0;
          const int16_t attrs[store::kAttrCount] = {s, 7, 1, 1, 0, 0};
          int16_t n = 0;
          ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
        }
      }
    if (fabrics) {
      const struct {
        const char* name;
        float box[4];
      } areas[] = {{"front:A01", {5, 5, 65, 45}}, {"back:B02", {65, 5, 125, 45}}};
      for (const auto& a : areas) {
        char name[16] = {};
        std::snprintf(name, sizeof name, "%s", a.name);
        int16_t length = static_cast<int16_t>(std::strlen(name));
        float box[4] = {a.box[0], a.box[1], a.box[2], a.box[3]};
        ASSERT_EQ(display::AreaTableAccess(display::kAreaStore, name, &length, nullptr, box), 0);
      }
    }
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(0, 0, 130, 90);
    patterntest::InProcessPatternSave(home, "pieces", previous_);
  }

  // COM1 of the device map names a port that is not there, so that no run
  // reaches a real serial line.
  void PortMissing() {
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::ofstream(settings + "/drives.ini")
        << "[devices]\ncom1=" << folders_.home << "/no-such-port\n";
  }

  programrun::RunOutput Run(const char* script) {
    std::ifstream in(kScripts / script);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    for (size_t at = text.find("shot "); at != std::string::npos; at = text.find("shot ", at + 5))
      text.insert(at + 5, folders_.home + "/");
    return ScriptTextRun(script, text, {folders_.home + "/patterns/pieces.pan"}, 60);
  }
};

// The pixels of the rectangle (left, top, right, bottom) that differ from c.
int Unlike(const picturetest::Pixels& p, int left, int top, int right, int bottom, ui::ColorRef c) {
  int n = 0;
  for (int y = top; y < bottom && y < p.height; ++y)
    for (int x = left; x < right && x < p.width; ++x)
      if (p.at[static_cast<size_t>(y * p.width + x)] != c) ++n;
  return n;
}

using plotjob::BufferJob;
using plotjob::Bytes;

int16_t ShortAt(const std::vector<uint8_t>& b, int i) {
  return static_cast<int16_t>(b[144 + 2 * i] | (b[145 + 2 * i] << 8));
}

TEST_F(PlotLayoutEndToEnd, OpenedLaidOutSetAndLeft) {
  PatternSave();
  const programrun::RunOutput out = Run("page5-plot_layout.txt");
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;
  const std::string home = folders_.home + "/";
  const picturetest::Pixels opened = picturetest::Load(home + "opened.png");
  const picturetest::Pixels laid = picturetest::Load(home + "auto.png");
  ASSERT_GT(opened.width, 0);
  ASSERT_GT(laid.width, 0);
  // The page view (right of the work view, left of the panel): an empty
  // sheet at first, the twelve frames and their pieces after the layout.
  const ui::ColorRef sheet = opened.at[static_cast<size_t>(400 * opened.width + 330)];
  EXPECT_LT(Unlike(opened, 210, 210, 455, 565, sheet), 50);
  EXPECT_GT(Unlike(laid, 210, 210, 455, 565, sheet), 3000);
  // Leaving clears the frames: the window looks as before the frames were
  // made (the prompt line aside).
  const picturetest::Pixels before = picturetest::Load(home + "before.png");
  const picturetest::Pixels left = picturetest::Load(home + "left.png");
  ASSERT_EQ(before.at.size(), left.at.size());
  int differ = 0;
  for (int y = 70; y < 700 && y < before.height; ++y)
    for (int x = 0; x < before.width; ++x)
      if (before.at[static_cast<size_t>(y * before.width + x)] !=
          left.at[static_cast<size_t>(y * left.width + x)])
        ++differ;
  EXPECT_LT(differ, 200);
  // Model 23 in the settings and in its own copy: roll paper (kind 3),
  // orientation 1.
  const std::string settings = programrun::SettingsFolderOf(folders_.home) + "/";
  const std::vector<uint8_t> par = Bytes(settings + "$$plot.par");
  ASSERT_EQ(par.size(), 160u);
  EXPECT_EQ(ShortAt(par, 0), 23);
  EXPECT_EQ(ShortAt(par, 1), 3);
  EXPECT_EQ(ShortAt(par, 2), 1);
  EXPECT_EQ(Bytes(settings + "config/$$plot_23.par"), par);
  EXPECT_EQ(Bytes(settings + "config/$$plot_17.par").size(), 160u);
}

TEST_F(PlotLayoutEndToEnd, FramesPlacedByHandCopiedToSizesTakenOffAndMovedBetweenPages) {
  PatternSave();
  const programrun::RunOutput out = Run("page5-plot_place.txt");
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;
  // The right button ends the picks of the place and the move, Escape those
  // of the delete; no click after them falls on a pick that goes on.
  EXPECT_NE(out.prompts.find(">Pick a frame (right button ends)"), std::string::npos)
      << out.prompts;
  EXPECT_NE(out.prompts.find(">Pick frames to take off (right ends)"), std::string::npos);
  EXPECT_EQ(out.log.find("beep\t"), std::string::npos) << out.log;
  const std::string home = folders_.home + "/";
  const picturetest::Pixels placed = picturetest::Load(home + "placed.png");
  const picturetest::Pixels page2 = picturetest::Load(home + "page2.png");
  const picturetest::Pixels deleted = picturetest::Load(home + "deleted.png");
  ASSERT_GT(placed.width, 0);
  ASSERT_GT(page2.width, 0);
  ASSERT_GT(deleted.width, 0);
  // The page view (196..467, 197..578): the dropped frame, turned across
  // (wider than tall), lies about the drop point (310, 300).
  const ui::ColorRef sheet = placed.at[static_cast<size_t>(500 * placed.width + 400)];
  EXPECT_GT(Unlike(placed, 250, 260, 370, 340, sheet), 100);
  EXPECT_LT(Unlike(placed, 200, 350, 460, 570, sheet), 10);
  int wide = 0, tall = 0;
  for (int x = 200; x < 460; ++x)
    if (placed.at[static_cast<size_t>(300 * placed.width + x)] != sheet) ++wide;
  for (int y = 200; y < 570; ++y)
    if (placed.at[static_cast<size_t>(y * placed.width + 310)] != sheet) ++tall;
  EXPECT_GT(wide, 0);
  EXPECT_GT(tall, 0);
  // Page 2 holds size 2's copy at the same place; taken off, the page is
  // empty again.
  EXPECT_GT(Unlike(page2, 250, 260, 370, 340, sheet), 100);
  EXPECT_LT(Unlike(deleted, 200, 200, 460, 570, sheet), 10);
  // Two pages side by side (6..230 and 242..467): the copy moved from
  // page 3 on the right to page 2 on the left, about (120, 450).
  const picturetest::Pixels moved = picturetest::Load(home + "moved.png");
  ASSERT_GT(moved.width, 0);
  EXPECT_GT(Unlike(moved, 70, 420, 170, 480, sheet), 100);
  EXPECT_LT(Unlike(moved, 10, 235, 225, 400, sheet), 10);
  EXPECT_LT(Unlike(moved, 245, 235, 462, 540, sheet), 10);
}

// Fabric B and the frames in no fabric area left out: the automatic layout
// places the six frames of fabric A (the front pieces, drawn placed in the
// work view) and none of fabric B.
TEST_F(PlotLayoutEndToEnd, FabricTogglesChooseWhatTheLayoutPlaces) {
  PatternSave(true);
  const programrun::RunOutput out = Run("page5-plot_fabrics.txt");
  EXPECT_EQ(out.log.find("box\t"), out.log.rfind("box\t")) << "only the question at quitting\n"
                                                           << out.log;
  const picturetest::Pixels laid = picturetest::Load(folders_.home + "/fabrics.png");
  ASSERT_GT(laid.width, 0);
  // Placed frames are drawn yellow in the work view, free ones green: the
  // front pieces (x 20 to 90) and the back pieces (x 95 to 170).
  auto count = [&](int left, int right, bool yellow) {
    int n = 0;
    for (int y = 390; y < 440; ++y)
      for (int x = left; x < right; ++x) {
        const ui::ColorRef c = laid.at[static_cast<size_t>(y * laid.width + x)];
        const bool green = ui::RgbGreen(c) > 150 && ui::RgbBlue(c) < 120;
        if (green && (ui::RgbRed(c) > 150) == yellow) ++n;
      }
    return n;
  };
  EXPECT_GT(count(20, 90, true), 40) << "the front pieces are placed";
  EXPECT_EQ(count(20, 90, false), 0);
  EXPECT_EQ(count(95, 170, true), 0) << "the back pieces stay free";
  EXPECT_GT(count(95, 170, false), 40);
}

// The output: the dialog over the layout screen, its first button writes
// the laid-out page as job 1 of buffer No.1 in model 17's commands (the
// plotter's port is not there: a box says so), and the screen is left.
TEST_F(PlotLayoutEndToEnd, OutputWritesTheLaidOutPageIntoBufferOne) {
  PatternSave();
  PortMissing();
  const programrun::RunOutput out = Run("page5-plot_output.txt");
  EXPECT_NE(out.log.find("The port COM1 cannot be opened."), std::string::npos) << out.log;
  std::string buffer;
  for (const auto& e : fs::recursive_directory_iterator(folders_.home))
    if (e.path().filename() == "$$plot.pl1") buffer = e.path().string();
  ASSERT_FALSE(buffer.empty()) << out.log;
  const std::vector<uint8_t> b = Bytes(buffer);
  ASSERT_GE(b.size(), 2048u);
  EXPECT_EQ(b[604] | (b[605] << 8), 17);  // the model the stream was made for
  EXPECT_EQ(b[200] | (b[201] << 8), 1);   // job 1 from record 1
  EXPECT_EQ(b[0] | (b[1] << 8), 1);       // written
  EXPECT_EQ(b[202] | (b[203] << 8), 0);   // no page 2
  const std::vector<std::string> job = BufferJob(b, 1);
  ASSERT_GE(job.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(job.begin(), job.begin() + 5),
            (std::vector<std::string>{";IN;DF;LT;PU", "RO90", "SP7;", "VS", "ZO0"}));
  EXPECT_EQ(job.back(), "SP;PU;NR;");
  // The drawn pieces: every line of the twelve rectangles once, at 400
  // units a centimetre: sides of 10 + 2s and 20 + 2s for sizes 1 to 3.
  std::map<long, int> lengths;
  bool down = false;
  long x = 0, y = 0;
  for (const std::string& l : job) {
    if (l == "PU;") down = false;
    if (l == "PD;") down = true;
    long nx = 0, ny = 0;
    if (std::sscanf(l.c_str(), "PA%ld,%ld;", &nx, &ny) != 2) continue;
    if (down) ++lengths[std::lround(std::hypot(nx - x, ny - y) / 10.0) * 10];
    x = nx;
    y = ny;
  }
  const std::map<long, int> want = {{4800, 8}, {8800, 8}, {5600, 8},
                                    {9600, 8}, {6400, 8}, {10400, 8}};
  EXPECT_EQ(lengths, want);
}

TEST_F(PlotLayoutEndToEnd, OutputDialogSendsTheBufferToSpoolFiles) {
  PatternSave();
  PortMissing();
  const std::string spool = programrun::DataHomeOf(folders_.home) + "/quelmar/drives/a";
  fs::create_directories(spool);
  const programrun::RunOutput out = Run("page5-plot_spool.txt");
  EXPECT_NE(out.log.find("box\tSPOOL\tThe plot has been written.\tOK"), std::string::npos)
      << out.log;
  std::string buffer;
  for (const auto& e : fs::recursive_directory_iterator(folders_.home))
    if (e.path().filename() == "$$plot.pl1") buffer = e.path().string();
  ASSERT_FALSE(buffer.empty()) << out.log;
  // The spool file holds job 1's command bytes as the buffer keeps them,
  // without the buffer's length bytes.
  std::string want;
  for (const std::string& line : BufferJob(Bytes(buffer), 1, true)) want += line;
  ASSERT_GT(want.size(), 100u);
  const std::vector<uint8_t> got = Bytes(spool + "/PLOT.p01");
  EXPECT_EQ(std::string(got.begin(), got.end()), want);
  EXPECT_FALSE(fs::exists(spool + "/PLOT.p02"));
}

// hp2xx's reading of an HP-GL file as DXF in true size (millimetres): the
// lengths of the lines it draws, back in plotter units (40 a millimetre)
// rounded to tens, counted, dots left out; empty when hp2xx is missing or
// refuses the file.
std::map<long, int> Hp2xxLengths(const std::string& hpgl, const std::string& dxf) {
  std::map<long, int> lengths;
  const std::string command = "/usr/bin/hp2xx -q -t -m dxf -f '" + dxf + "' '" + hpgl + "'";
  if (access("/usr/bin/hp2xx", X_OK) != 0 || std::system(command.c_str()) != 0) return lengths;
  std::ifstream in(dxf);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) {
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.pop_back();
    lines.push_back(
        l.substr(l.find_first_not_of(' ') == std::string::npos ? 0 : l.find_first_not_of(' ')));
  }
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != "0" || lines[i + 1] != "LINE") continue;
    double v[4] = {};
    bool seen[4] = {};
    for (size_t k = i + 2; k + 1 < lines.size() && lines[k] != "0"; k += 2) {
      const int code = std::atoi(lines[k].c_str());
      const int at = code == 10 ? 0 : code == 20 ? 1 : code == 11 ? 2 : code == 21 ? 3 : -1;
      if (at >= 0) {
        v[at] = std::atof(lines[k + 1].c_str());
        seen[at] = true;
      }
    }
    const long length = std::lround(std::hypot(v[2] - v[0], v[3] - v[1]) * 40 / 10.0) * 10;
    if (seen[0] && seen[1] && seen[2] && seen[3] && length > 0) ++lengths[length];
  }
  return lengths;
}

// A new user plots to a file at once: the default spool folder ("a:\\", the
// user's own drive folder) is made for the first plot, not asked of anyone.
// hp2xx reads the written page: the twelve rectangles of the three sizes,
// each side once, as the layout placed them. With every page switched off
// the output says that nothing was plotted and writes no spool file.
TEST_F(PlotLayoutEndToEnd, ANewUserPlotsToAFileWithoutMakingAFolder) {
  PatternSave();
  PortMissing();
  const std::string spool = programrun::DataHomeOf(folders_.home) + "/quelmar/drives/a";
  ASSERT_FALSE(fs::exists(spool));
  const programrun::RunOutput out = Run("page5-plot_spool.txt");
  EXPECT_EQ(out.log.find("does not exist"), std::string::npos) << out.log;
  EXPECT_NE(out.log.find("box\tSPOOL\tThe plot has been written.\tOK"), std::string::npos)
      << out.log;
  ASSERT_TRUE(fs::exists(spool + "/PLOT.p01")) << out.log;
  EXPECT_EQ(std::vector<std::string>{"PLOT.p01"}, [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(spool)) names.push_back(e.path().filename());
    return names;
  }()) << "no temporary left beside it";
  if (access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
  const std::map<long, int> want = {{4800, 8}, {8800, 8}, {5600, 8},
                                    {9600, 8}, {6400, 8}, {10400, 8}};
  EXPECT_EQ(Hp2xxLengths(spool + "/PLOT.p01", folders_.home + "/plot.dxf"), want);
}

TEST_F(PlotLayoutEndToEnd, EveryPageSwitchedOffPlotsNothingAndSaysSo) {
  PatternSave();
  PortMissing();
  const std::string spool = programrun::DataHomeOf(folders_.home) + "/quelmar/drives/a";
  const programrun::RunOutput out = Run("page5-plot_spool_none.txt");
  EXPECT_NE(out.log.find("box\tSPOOL\tNo page switched on: nothing was plotted.\tOK"),
            std::string::npos)
      << out.log;
  EXPECT_EQ(out.log.find("The plot has been written."), std::string::npos) << out.log;
  EXPECT_FALSE(fs::exists(spool + "/PLOT.p01"));
}

// The same output to a plotter (model 17, line mode) on a pseudo-terminal
// pair: COM1 of the device map is one end, the test reads the other and gets
// job 1's command bytes while the spooler sends them in the background.
TEST_F(PlotLayoutEndToEnd, BackgroundSpoolerSendsTheJobToASerialPlotter) {
  PatternSave();
  tabletsim::PtyPair plotter(folders_.home);
  ASSERT_TRUE(plotter.Ready()) << "socat is needed";
  const std::string settings = programrun::SettingsFolderOf(folders_.home);
  fs::create_directories(settings);
  std::ofstream(settings + "/drives.ini") << "[devices]\ncom1=" << plotter.DevicePath() << "\n";
  // "$$port.par": two 42-byte texts, then the eleven shorts; the plotter on
  // COM1 (s3), output by the port (s7) and no modem lines (s9), which a
  // pseudo-terminal does not have.
  std::string port(84, ' ');
  const int16_t shorts[11] = {2, 2, 3, 1, 1, 1, 1, 1, 1, 2, 1};
  for (int16_t v : shorts) {
    port += static_cast<char>(v & 0xff);
    port += static_cast<char>((v >> 8) & 0xff);
  }
  std::ofstream(settings + "/$$port.par", std::ios::binary) << port;
  std::string received;
  std::atomic<bool> ended{false};
  std::thread reader([&plotter, &received, &ended] { received = plotter.Receive(ended); });
  const programrun::RunOutput out = Run("page5-plot_serial.txt");
  ended = true;
  reader.join();
  EXPECT_NE(out.log.find("The plot has been sent."), std::string::npos) << out.log;
  std::string buffer;
  for (const auto& e : fs::recursive_directory_iterator(folders_.home))
    if (e.path().filename() == "$$plot.pl1") buffer = e.path().string();
  ASSERT_FALSE(buffer.empty()) << out.log;
  std::string want;
  for (const std::string& line : BufferJob(Bytes(buffer), 1, true)) want += line;
  ASSERT_GT(want.size(), 100u);
  EXPECT_EQ(received, want);
}

}  // namespace
}  // namespace plot_layout_e2e_cases
}  // namespace shell
