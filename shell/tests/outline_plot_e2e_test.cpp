// End-to-end runs of closed outlines from the window on patterns the test
// stores: a square outline graded into three sizes exploded back into lines
// with the per-size links kept; a page with a hatched outline and a
// decorative line output through the plot layout on model 16 with variant 1
// (the printer: the PDF, rasterised by pdftoppm, shows both) and on model 17
// (a plotter: one notice of each a page, no hatch strokes in the buffer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "plot/decor/hatch_params.h"
#include "plot/plot_settings.h"
#include "plot/tests/plot_test_support.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/plot_job_read.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace outline_plot_e2e_cases {
namespace {

namespace fs = std::filesystem;

class OutlinePlotRun : public programrun::ProgramRunTest {
 protected:
  OutlinePlotRun() : ProgramRunTest("olp") {}

  static int16_t Store(int16_t kind, int16_t size, const std::vector<float>& rec,
                       const std::vector<int16_t>& aux, int16_t lineKind = 1, int16_t pen = 1) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    std::fill(sc.aux, sc.aux + 64, int16_t{0});
    std::copy(rec.begin(), rec.end(), sc.rec);
    std::copy(aux.begin(), aux.end(), sc.aux);
    const int16_t attrs[store::kAttrCount] = {size, 7, pen, lineKind, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The four sides of the box as an outline's segments of two points, and
  // its counts (points, segments, points of each segment).
  static std::vector<float> Sides(float x0, float y0, float x1, float y1) {
    return {x0, y0, x1, y0, x1, y0, x1, y1, x1, y1, x0, y1, x0, y1, x0, y0};
  }
  static std::vector<int16_t> SideCounts() { return {8, 4, 2, 2, 2, 2}; }

  void Begin() {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(folders_.home + "/make", folders_.home));
  }
  void Save(const char* name) {
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(-5, -5, 126, 84);
    patterntest::InProcessPatternSave(folders_.home, name, previous_);
  }

  // The settings of model 16 or 17 with the variant, and COM1 a port that
  // is not there, so that no run reaches a real line.
  void PlotSettingsWrite(int16_t model, int16_t variant) {
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::ofstream(settings + "/drives.ini")
        << "[devices]\ncom1=" << folders_.home << "/no-such-port\n";
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(model);
    b.shorts[plot::kShortVariant] = variant;
    std::ofstream out(settings + "/$$plot.par", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.reals), sizeof b.reals);
    out.write(reinterpret_cast<const char*>(b.shorts), sizeof b.shorts);
  }
};

// Three squares, one outline a size (size 1's its own master, sizes 2 and
// 3 its copies, 12 and 14 wide), picked together for "Piece outline": each
// comes back as four lines in its own size, and every line of sizes 2 and
// 3 is tied to the line of size 1 that lies on the same side.
TEST_F(OutlinePlotRun, AnOutlineGradedIntoThreeSizesExplodesWithItsLinksKept) {
  Begin();
  const struct {
    int16_t size;
    float x0, w;
  } squares[] = {{1, 10, 10}, {2, 40, 12}, {3, 70, 14}};
  int16_t base = 0;
  for (const auto& q : squares) {
    const int16_t n =
        Store(store::kKindOutline, q.size, Sides(q.x0, 10, q.x0 + q.w, 10 + q.w), SideCounts());
    if (q.size == 1) base = n;
    int16_t link = base;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &link);
  }
  Save("outlines");
  // The bottom sides at (15,10), (46,10) and (77,10).
  const programrun::RunOutput out =
      ScriptTextRun("explode.txt",
                    "wait 200\nchars olp\nkey ENTER\nclick L 158 544\nclick L 322 544\n"
                    "click L 487 544\nclick R 400 400\nwait 300\nkey ESC\nclose\nbox NO\n",
                    {folders_.home + "/patterns/outlines.pan"}, 60);
  ASSERT_TRUE(programrun::WorkFileLeftOpen(folders_.home)) << out.log;
  struct Line {
    int16_t number, size, master;
    float x1, y1, x2, y2;
  };
  std::vector<Line> lines;
  int outlines = 0;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    if (kind == store::kKindOutline) ++outlines;
    if (kind != store::kKindLine) return;
    int16_t k = 0, size = 0, master = 0;
    store::ElementKindOf(n, &k, &size, &master);
    lines.push_back({n, size, master, sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]});
  });
  programrun::WorkFileLeftClose(folders_.home);
  EXPECT_EQ(outlines, 0) << out.log;
  ASSERT_EQ(lines.size(), 12u) << out.log;
  // Which side of its square a line is: 0 bottom, 1 right, 2 top, 3 left.
  const auto side = [&](const Line& l) {
    const auto& q = squares[l.size - 1];
    if (std::fabs(l.y1 - l.y2) < 0.01f) return std::fabs(l.y1 - 10) < 0.01f ? 0 : 2;
    return std::fabs(l.x1 - q.x0) < 0.01f ? 3 : 1;
  };
  std::map<int, int16_t> groupOfSide;
  for (const Line& l : lines)
    if (l.size == 1) groupOfSide[side(l)] = l.master;
  ASSERT_EQ(groupOfSide.size(), 4u);
  std::set<int16_t> groups;
  for (const auto& [s, g] : groupOfSide) groups.insert(g);
  EXPECT_EQ(groups.size(), 4u) << "each side of size 1 a group of its own";
  EXPECT_EQ(groups.count(0), 0u);
  std::map<int16_t, int> perSize;
  for (const Line& l : lines) {
    ++perSize[l.size];
    if (l.size == 1) continue;
    EXPECT_EQ(l.master, groupOfSide[side(l)])
        << "size " << l.size << " side " << side(l) << " tied to size 1's";
  }
  for (int16_t s = 1; s <= 3; ++s) EXPECT_EQ(perSize[s], 4) << s;
}

// A page of two pieces: a box (10,10)-(18,15) outline hatched with
// horizontal lines 1 apart, and a line (30,12)-(40,12) drawn in decorative
// line 101, laid out by the plot layout and output.
class HatchedPagePlot : public OutlinePlotRun {
 protected:
  void SetUp() override {
    OutlinePlotRun::SetUp();
    if (IsSkipped()) return;
    Begin();
    std::vector<int16_t> aux = SideCounts();
    aux.push_back(plot::kHatchParamsBytes);
    plot::HatchParams p;
    p.fill[0] = p.fill[1] = p.fill[2] = -1;
    p.xType = 1;
    p.xWidth = 1;
    p.xSpacing = 10;
    int16_t shorts[plot::kHatchParamsShorts] = {};
    plot::HatchParamsToShorts(p, shorts);
    aux.insert(aux.end(), shorts, shorts + plot::kHatchParamsShorts);
    Store(store::kKindOutlineHatched, 1, Sides(10, 10, 18, 15), aux);
    Store(store::kKindLine, 1, {30, 12, 40, 12}, {0}, 101, 2);
    Save("page");
  }
  // Registers the pieces, opens the layout screen, lays them out and
  // outputs; `answers` follows the output button.
  programrun::RunOutput Output(const std::string& answers) {
    return ScriptTextRun("plot_page.txt",
                         "wait 200\nchars pli\nkey ENTER\nchars 1\nkey ENTER\nwait 200\n"
                         "chars plo\nkey ENTER\nwait 300\nclick L 551 209\nwait 300\n"
                         "click L 551 157\nwait 300\nclick L 250 467\n" +
                             answers + "wait 300\nclose\nbox NO\n",
                         {folders_.home + "/patterns/page.pan"}, 60);
  }
};

// Model 16 with variant 1 prints the page as a PDF document, rasterised
// at 254 dpi (a centimetre is 100 pixels). The box, 800 pixels wide, is
// crossed at its middle by its two sides and its 4 hatch lines; the
// decorative line beside it (the layout may turn it) runs up to 1,000
// pixels, broken into the pattern's pieces where a plain line would be one
// stroke.
// A printer needs no notice.
TEST_F(HatchedPagePlot, PrintedOnModelSixteenWithTheHatchAndTheDecorativeLine) {
  if (access("/usr/bin/pdftoppm", X_OK) != 0) GTEST_SKIP() << "no pdftoppm";
  PlotSettingsWrite(16, 1);
  const programrun::RunOutput out = Output("dialog ok\n");
  EXPECT_EQ(out.log.find("This plotter cannot"), std::string::npos) << out.log;
  const std::string pdf = HomeFileFind("plot-page-01.pdf");
  ASSERT_FALSE(pdf.empty()) << out.log << out.errors;
  const std::string command =
      "/usr/bin/pdftoppm -r 254 -gray -singlefile '" + pdf + "' '" + folders_.home + "/page'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const plottest::Grey g = plottest::GreyRead(folders_.home + "/page.pgm");
  ASSERT_GT(g.width, 0);
  int left = g.width;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if (g.Dark(x, y)) left = std::min(left, x);
  ASSERT_LT(left, g.width) << "nothing printed";
  // Dark runs down a column between the rows given, with the first and
  // last dark row.
  struct Runs {
    int count = 0, first = -1, last = -1;
  };
  const auto down = [&g](int x) {
    Runs r;
    bool in = false;
    for (int y = 0; y < g.height; ++y) {
      const bool dark = g.Dark(x, y) || g.Dark(x - 1, y) || g.Dark(x + 1, y);
      if (dark && !in) ++r.count;
      if (dark) r.last = y, r.first = r.first < 0 ? y : r.first;
      in = dark;
    }
    return r;
  };
  EXPECT_EQ(down(left + 400).count, 6) << "two sides and four hatch lines";
  // The decorative line: the column right of the box holding the most ink.
  int best = -1, most = 0;
  for (int x = left + 850; x < g.width; ++x) {
    int n = 0;
    for (int y = 0; y < g.height; ++y) n += g.Dark(x, y) ? 1 : 0;
    if (n > most) most = n, best = x;
  }
  ASSERT_GE(best, 0) << "no decorative line beside the box";
  const Runs line = down(best);
  // 10 cm: the pattern's last piece may stop short of the end.
  EXPECT_GT(line.last - line.first, 900);
  EXPECT_LE(line.last - line.first, 1010);
  EXPECT_GE(line.count, 3) << "drawn in the decorative pattern, not as one stroke";
}

// Model 17 is a plotter: the hatching and the decorative line are left
// out with one notice each, and the job draws the box's four sides only.
TEST_F(HatchedPagePlot, PlottedOnModelSeventeenWithANoticeOfEachAndNoHatchStrokes) {
  PlotSettingsWrite(17, 0);
  const programrun::RunOutput out = Output("box OK\nbox OK\nbox OK\n");
  const auto count = [&out](const std::string& text) {
    size_t n = 0;
    for (size_t at = out.log.find(text); at != std::string::npos; at = out.log.find(text, at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(count("box\tPlot\tThis plotter cannot plot hatching."), 1u) << out.log;
  EXPECT_EQ(count("box\tPlot\tThis plotter cannot plot decorative lines."), 1u) << out.log;
  const std::string buffer = HomeFileFind("$$plot.pl1");
  ASSERT_FALSE(buffer.empty()) << out.log << out.errors;
  const std::vector<std::string> job = plotjob::BufferJob(plotjob::Bytes(buffer), 1, true);
  std::string text;
  for (const std::string& l : job) text += l + "\n";
  const std::vector<plotjob::Segment> drawn = plotjob::HpglSegments(job);
  EXPECT_EQ(drawn.size(), 4u) << "the box's sides, no hatch strokes, no line\n" << text;
}

}  // namespace
}  // namespace outline_plot_e2e_cases
}  // namespace shell
