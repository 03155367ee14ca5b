// End-to-end plot output for each of the 35 plotter models: a pattern of
// four pieces (lines, an arc, a curve, a dashed line, a cut of colour 3 and
// a perforated cut) laid out on one page by the plot layout screen and
// output into buffer No.1; job 1 is read back from the buffer by a small
// reader of each model's command family and compared with the pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/tests/picture_compare.h"
#include "plot/plot_settings.h"
#include "plot/tests/plot_test_support.h"
#include "shell/tests/pattern_make.h"
#include "shell/tests/plot_job_read.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace shell {
namespace plot_models_e2e_cases {
namespace {

namespace fs = std::filesystem;
using plotjob::Segment;

// The pen command families of the models and their plotter units per
// millimetre.
enum Family { kHpgl, kLetterPair, kMoveDraw, kPhotoplot, kBinary };

Family FamilyOf(int model) {
  switch (model) {
    case 3:
    case 4:
    case 5: return kLetterPair;
    case 7:
    case 8:
    case 29:
    case 33: return kMoveDraw;
    case 10:
    case 14:
    case 23:
    case 28: return kPhotoplot;
    case 25: return kBinary;
    default: return kHpgl;
  }
}

double UnitsPerMm(int model, int variant) {
  switch (model) {
    case 1:
    case 6:
    case 10:
    case 13:
    case 18:
    case 23:
    case 28: return 100;
    case 14: return variant == 1 ? 10000 : 100;
    case 3:
    case 5: return 50;
    case 32: return 39.96;
    case 4: return 25;
    case 25: return 10;
    default: return 40;
  }
}

// One element of the pattern as the points of its course (centimetres),
// with whether it is drawn whole (a dashed line only in part).
struct Course {
  std::vector<Segment::Point> points;
  bool dashed = false;
  double tolerance = 0.02;  // centimetres
};
struct Piece {
  std::vector<Course> courses;
};

std::vector<Segment::Point> Arc(double cx, double cy, double r, double from, double to) {
  std::vector<Segment::Point> p;
  for (int i = 0; i <= 180; ++i) {
    const double a = (from + (to - from) * i / 180.0) * M_PI / 180.0;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

// The four pieces (size 1, colour 7 unless said):
//   A: a rectangle of four lines, 12 by 8;
//   B: three lines and a half circle on top, 8 by 10;
//   C: three lines and a gentle curve on top, with a dashed line (line
//      type 2) inside, 8 by 5;
//   D: a rectangle cut (colour 3), 10 by 6, with a perforated cut (colour
//      3, line type 5) across it.
std::vector<Piece> Pieces() {
  const double kCurveTolerance = 0.06;
  Piece a{{{{{10, 10}, {22, 10}, {22, 18}, {10, 18}, {10, 10}}}}};
  Piece b{{{{{40, 16}, {40, 10}, {48, 10}, {48, 16}}}}};
  b.courses.push_back({Arc(44, 16, 4, 0, 180), false, kCurveTolerance});
  // The curve through (78, 14), (74, 15), (70, 14) follows the circle
  // through them (centre (74, 6.5), radius 8.5) closely.
  const double from = std::atan2(7.5, 4.0) * 180 / M_PI;
  Piece c{{{{{70, 14}, {70, 10}, {78, 10}, {78, 14}}}}};
  c.courses.push_back({Arc(74, 6.5, 8.5, from, 180 - from), false, kCurveTolerance});
  c.courses.push_back({{{71, 12}, {77, 12}}, true});
  Piece d{{{{{100, 10}, {110, 10}, {110, 16}, {100, 16}, {100, 10}}}}};
  d.courses.push_back({{{101, 13}, {109, 13}}});
  return {a, b, c, d};
}

class PlotModelsEndToEnd : public programrun::ProgramRunTest,
                           public testing::WithParamInterface<int> {
 protected:
  PlotModelsEndToEnd() : ProgramRunTest("plm") {}

  static void Line(float x1, float y1, float x2, float y2, int16_t colour = 7,
                   int16_t lineType = 1) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    const float e[4] = {x1, y1, x2, y2};
    std::copy(e, e + 4, sc.rec);
    sc.aux[0] = 0;
    const int16_t attrs[store::kAttrCount] = {1, colour, 1, lineType, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
  }

  void PatternSave() {
    const std::string home = folders_.home;
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home + "/make", home));
    const int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    int16_t n = 0;
    // A
    Line(10, 10, 22, 10);
    Line(22, 10, 22, 18);
    Line(22, 18, 10, 18);
    Line(10, 18, 10, 10);
    // B: the arc runs counter-clockwise from 0 to 180 degrees.
    Line(40, 16, 40, 10);
    Line(40, 10, 48, 10);
    Line(48, 10, 48, 16);
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    sc.rec[0] = 44;
    sc.rec[1] = 16;
    sc.rec[2] = 4;
    sc.rec[3] = 0;
    sc.rec[4] = 180;
    ASSERT_EQ(store::ElementStore(1, store::kKindArc, attrs, sc.rec, sc.aux, &n), 0);
    // C
    Line(70, 14, 70, 10);
    Line(70, 10, 78, 10);
    Line(78, 10, 78, 14);
    const float through[] = {78, 14, 74, 15, 70, 14, 0, 0};
    std::fill(sc.rec, sc.rec + 10, 0.0f);
    std::copy(std::begin(through), std::end(through), sc.rec);
    sc.aux[0] = 3;
    ASSERT_EQ(store::ElementStore(1, store::kKindCurve, attrs, sc.rec, sc.aux, &n), 0);
    Line(71, 12, 77, 12, 7, 2);
    // D
    Line(100, 10, 110, 10, 3);
    Line(110, 10, 110, 16, 3);
    Line(110, 16, 100, 16, 3);
    Line(100, 16, 100, 10, 3);
    Line(101, 13, 109, 13, 3, 5);
    store::DrawAttrsCurrent().size = 1;
    patterntest::StartViewSet(0, 0, 130, 90);
    patterntest::InProcessPatternSave(home, "pieces", previous_);
  }

  // The settings of model (its defaults, with variant when above 0), and
  // COM1 a port that is not there, so that no run reaches a real line.
  plot::PlotSettingsBlock SettingsWrite(int16_t model, int16_t variant) {
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::ofstream(settings + "/drives.ini")
        << "[devices]\ncom1=" << folders_.home << "/no-such-port\n";
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(model);
    if (variant > 0) b.shorts[plot::kShortVariant] = variant;
    BlockWrite(b);
    return b;
  }
  // "$$plot.par": the 36 reals, then the 8 shorts.
  void BlockWrite(const plot::PlotSettingsBlock& b) {
    const std::string settings = programrun::SettingsFolderOf(folders_.home);
    fs::create_directories(settings);
    std::ofstream out(settings + "/$$plot.par", std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.reals), sizeof b.reals);
    out.write(reinterpret_cast<const char*>(b.shorts), sizeof b.shorts);
  }

  // Registers the pieces, opens the layout screen, lays them out and
  // outputs to the plotter (the port is not there: a box says so); model 32
  // outputs under the name PLOT instead, its dialog's only output button,
  // into the user's spool folder (the job is written after its question).
  programrun::RunOutput OutputRun(int model) {
    const std::string script = std::string(
                                   "wait 200\nchars pli\nkey ENTER\nchars 1\nkey ENTER\nwait 200\n"
                                   "chars plo\nkey ENTER\nwait 300\nclick L 551 209\nwait 300\n"
                                   "click L 551 157\nwait 300\n") +
                               (model == 32 ? "click L 440 415\nchars PLOT\n" : "") +
                               "click L 250 467\n" + (model == 32 ? "box YES\n" : "") +
                               "box OK\nwait 300\nclose\nbox NO\n";
    return ScriptTextRun("plot_models.txt", script, {folders_.home + "/patterns/pieces.pan"}, 60);
  }

  std::vector<std::string> JobOne(const programrun::RunOutput& out) {
    std::string buffer;
    for (const auto& e : fs::recursive_directory_iterator(folders_.home))
      if (e.path().filename() == "$$plot.pl1") buffer = e.path().string();
    EXPECT_FALSE(buffer.empty()) << out.log << out.errors;
    if (buffer.empty()) return {};
    return plotjob::BufferJob(plotjob::Bytes(buffer), 1, true);
  }
};

// The drawn segments of a job in plotter units, by the reader of the family.
std::vector<Segment> JobSegments(Family family, const std::vector<std::string>& job) {
  switch (family) {
    case kHpgl: return plotjob::HpglSegments(job);
    case kLetterPair: return plotjob::LetterPairSegments(job);
    case kMoveDraw: return plotjob::MoveDrawSegments(job);
    case kPhotoplot: return plotjob::PhotoplotSegments(job);
    case kBinary: return plotjob::BinarySegments(job);
  }
  return {};
}

// A quarter turn q times: the layout may turn a piece, and some models turn
// the whole drawing (models 9, 12 and 17 by half a turn, model 13 by a
// quarter); a mirror image would be a fault.
Segment::Point Turned(int q, Segment::Point p) {
  for (int i = 0; i < q; ++i) p = {-p.y, p.x};
  return p;
}

std::string JobText(const std::vector<std::string>& job) {
  std::string t;
  for (const std::string& l : job) {
    for (unsigned char c : l)
      if (c >= 32 && c < 127)
        t += static_cast<char>(c);
      else if (c != '\r' && c != '\n') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%u>", c);
        t += hex;
      }
    t += "\n";
  }
  return t;
}

// The commands of each model with the default settings (orientation 1,
// variant 3, sheet paper): the start of a page, the tool changes to a pen
// (colour 7) and to the knife (colour 3), and the end of a page. A text
// ending in "*" is matched by its beginning (the numbers that follow hang on
// the sheet and the forces).
struct Golden {
  int model;
  std::vector<std::string> start, pen, cut, end;
};
const std::string kEsc = "\x1b";
const std::vector<std::string> kHpglInit = {";IN;DF;LT;PU"};
const std::vector<Golden> kGolden = {
    {1, {";IN;DF;LT;PU", "RO90", "VS 1"}, {"SP7;"}, {"SP3;"}, {"SP;PU;NR;"}},
    {2, {";IN;DF;LT;PU", "RO90", "VS 6"}, {"SP7;"}, {"SP3;"}, {"SP;PU;NR;"}},
    {3,
     {":D1", "U0,0", ":A1", "K0,0,50,100"},
     {"P2", ":82", ":50,0", ":737,37"},
     {"P1", ":83", ":5180,180", ":70,37"},
     {":D1", "P1", "U0,0", ":10,0", ":B1"}},
    {4,
     {"U0,0", ":A1", "K0,0,50,100"},
     {"P2", ":82", ":50,0", ":737,37"},
     {"P1", ":83", ":5180,180", ":70,37"},
     {":D1", "P1", "U0,0", ":10,0", ":B1"}},
    {5,
     {":D1", "U0,0", ":A1", "K0,0,50,100"},
     {"P3", ":83", ":E-3000", ":580,80"},
     {"P2", ":83", ":E3000", ":5250,250"},
     {":D1", "P1", "U0,0", ":10,0", ":B1"}},
    {6,
     {"FO1", "FM0", "TR1"},
     {"PU", "SP2;", "TR0", "AU-20"},
     {"PU", "SP1;", "TR1", "AU20"},
     {"PU", "PA0,0", "FM2", "FO0", "SP;"}},
    {7,
     {"L0,", "/0,0,-900", "^0,*", "\\-96000,-96000,Z96000,96000", "F0"},
     {"J1"},
     {"J2"},
     {"/0,0,0", "^0,0", "J0,", "M0,0,"}},
    {8,
     {"L0,", "/0,0,-900", "^0,*", "\\-96000,-96000,Z96000,96000", "!1"},
     {"J7"},
     {"J3"},
     {"/0,0,0", "^0,0", "J0,", "M0,0,"}},
    {9,
     {";IN;DF;LT;PU", "RO90", "AS2"},
     {"SP7;", "VS", "ZO0"},
     {"SP3;", "VS35", "ZO0.3"},
     {"SP;PU;NR;"}},
    {10, {"G90", "G01", "D07", "D13R100", "D28R0", "D02"}, {"D21"}, {}, {"D21", "D02X0Y0", "M00"}},
    {11, {";IN;DF;LT;PU", "RO"}, {"SP2"}, {"SP1", "FS*"}, {"SP;PU;NR;"}},
    {12, {";LT;SP1;PU", "RO90"}, {"SP7;"}, {"SP3;"}, {"SP0;PU;"}},
    {13, {kEsc + ".K", ";IN;DF;LT;SP1;PU", "RO"}, {"SP1;"}, {"SP2;"}, {"SP;PU;NR;"}},
    {14,
     {"N1", "G90", "G01", "D07", "D13R100", "D28R0", "D02"},
     {"D21"},
     {"D22"},
     {"D21", "D02X0Y0", "D00", "M02"}},
    {15, {";IN;DF;LT;PU", "RO"}, {"SP6"}, {"SP1", "FS*"}, {"SP;PU;NR;"}},
    {16, {";IN;DF;LT;SP1;PU", "RO90", "IW0,0,16158,16158"}, {"SP7;"}, {"SP3;"}, {"SP;PU;IN;"}},
    {17, {";IN;DF;LT;PU", "RO90"}, {"SP7;", "VS", "ZO0"}, {"SP3;", "VS35", "ZO0.3"}, {"SP;PU;NR;"}},
    {18, {"SJ3", "FO1", "FM1"}, {"PU", "SP2;"}, {"PU", "SP1;"}, {"SP1", "PU", "PA0,0", "FO0"}},
    {19, {";IN;DF;LT;PU", "RO"}, {"SP2"}, {"SP1", "FS*"}, {"SP;PU;NR;"}},
    {20, {"IP 0,0,0,0;"}, {"SP7;"}, {"SP3;"}, {"SP;"}},
    {21, {";IN;DF;LT;PU"}, {"SP7;", "VS", "ZO0"}, {"SP8;", "VS35", "ZO0.3"}, {"PU;", "PG;"}},
    {22, {"!PT3 LL0 0 UR45720,72000@", "!PV91@"}, {}, {}, {"PU", "PA0,0", "FR"}},
    {23, {"D02", "M60", "G54D10", "G600", "G612.0", "D05"}, {}, {}, {}},
    {24, {";IN;LT;PU"}, {"SP1"}, {}, {"PU", "PA0,0", "SP;PU;NR;"}},
    {25, {"\xff  "}, {}, {}, {"\x1a"}},
    {26, {kEsc + "%-1BBPIN;", "PS*"}, {"SP7;"}, {"SP3;"}, {"PU;SP0;PG;"}},
    {27, {";;EC1AH"}, {}, {}, {"@"}},
    {28, {"D02", "M60", "G54D10", "G600", "G612.0", "D05"}, {}, {"G54D12"}, {"D02Y0", "M00"}},
    {29, {"L0,", "/0,0,0", "^0,0"}, {"J1"}, {"J2"}, {"J0"}},
    {30, {";IN;DF;LT;PU"}, {"SP1"}, {"SP2", "FS*"}, {"SP;PU;NR;"}},
    {31, {kEsc + "%-1BBPIN;", "PS*"}, {"SP7;"}, {"SP3;"}, {"PU;SP0;PG;"}},
    {32, {";IN;LT;PU", "SP1"}, {}, {}, {"PU;", "PG;"}},
    {33, {"L0,", "/0,0,0", "^0,0", "\\0,0,Z20800,*"}, {"J1"}, {"J2"}, {"F12000,0", "M 0 0", "SO"}},
    {34, {"IN;LT;PU"}, {"SP7;"}, {"SP3;"}, {"PU;", "PG;"}},
    {35, {"IN;SP1;"}, {}, {}, {"PU;", "PA*", "SP0;", "PG;"}},
};

bool Matches(const std::string& line, const std::string& want) {
  const std::string l = plotjob::Trimmed(line);
  if (!want.empty() && want.back() == '*') return l.rfind(want.substr(0, want.size() - 1), 0) == 0;
  return l == want;
}

// Where the run want starts in job (from `from`), or job.size().
size_t RunAt(const std::vector<std::string>& job, const std::vector<std::string>& want,
             size_t from = 0) {
  for (size_t i = from; i + want.size() <= job.size(); ++i) {
    size_t n = 0;
    while (n < want.size() && Matches(job[i + n], want[n])) ++n;
    if (n == want.size()) return i;
  }
  return job.size();
}

void GoldenCompare(int model, const std::vector<std::string>& job) {
  const Golden& g = kGolden[static_cast<size_t>(model - 1)];
  ASSERT_EQ(g.model, model);
  ASSERT_GE(job.size(), g.start.size() + g.end.size());
  EXPECT_EQ(RunAt(job, g.start), 0u) << "the page start";
  if (!g.end.empty()) {
    EXPECT_EQ(RunAt(job, g.end, job.size() - g.end.size()), job.size() - g.end.size())
        << "the page end";
  }
  if (!g.pen.empty()) {
    EXPECT_LT(RunAt(job, g.pen), job.size()) << "the pen chosen";
  }
  if (!g.cut.empty()) {
    EXPECT_LT(RunAt(job, g.cut), job.size()) << "the knife chosen";
  }
}

// A piece turned q quarter turns and scaled by k, and its box.
std::vector<plotjob::Expected> PieceIn(const Piece& piece, int q, double k, double box[4]) {
  std::vector<plotjob::Expected> courses;
  box[0] = box[1] = 1e18;
  box[2] = box[3] = -1e18;
  for (const Course& c : piece.courses) {
    plotjob::Expected e;
    e.dashed = c.dashed;
    e.tolerance = c.tolerance * k + 2;
    for (const Segment::Point& p : c.points) {
      const Segment::Point t = Turned(q, p);
      e.points.push_back({t.x * k, t.y * k});
      box[0] = std::min(box[0], t.x * k), box[1] = std::min(box[1], t.y * k);
      box[2] = std::max(box[2], t.x * k), box[3] = std::max(box[3], t.y * k);
    }
    courses.push_back(e);
  }
  return courses;
}

// The faults of the strokes against the courses: stroke points off every
// course, and courses not drawn whole (a dashed line drawn in dashes and
// gaps).
std::vector<std::string> StrokeFaults(const std::vector<plotjob::Expected>& courses,
                                      const std::vector<Segment>& mine, double k) {
  std::vector<std::string> faults;
  for (const Segment& s : mine)
    for (double t : {0.0, 0.5, 1.0}) {
      const Segment::Point q{s.a.x + (s.b.x - s.a.x) * t, s.a.y + (s.b.y - s.a.y) * t};
      bool on = false;
      for (const plotjob::Expected& e : courses)
        on = on || plotjob::DistanceToCourse(q, e.points) <= e.tolerance;
      if (!on)
        faults.push_back("stroke point (" + std::to_string(q.x) + ", " + std::to_string(q.y) +
                         ") off the piece");
    }
  for (size_t i = 0; i < courses.size(); ++i) {
    const double share = plotjob::CoveredShare(courses[i], mine, 0.05 * k);
    const bool good = courses[i].dashed ? share > 0.5 && share < 0.9 : share > 0.97;
    if (!good)
      faults.push_back("course " + std::to_string(i) + " drawn over a share of " +
                       std::to_string(share));
  }
  return faults;
}

// Compares the drawn strokes with the pieces, each turned and moved to where
// the layout put it; the pieces so placed go to placed.
void PiecesCompare(double k, const std::vector<Segment>& drawn,
                   std::vector<plotjob::Expected>* placed) {
  const std::vector<plotjob::Cluster> clusters = plotjob::Clusters(drawn, 0.5 * k);
  const std::vector<Piece> pieces = Pieces();
  std::string sizes;
  for (const plotjob::Cluster& c : clusters)
    sizes += " " + std::to_string(c.x1 - c.x0) + " by " + std::to_string(c.y1 - c.y0) + ";";
  ASSERT_EQ(clusters.size(), pieces.size()) << "four pieces apart on the page:" << sizes;
  std::vector<bool> taken(clusters.size(), false);
  for (size_t p = 0; p < pieces.size(); ++p) {
    SCOPED_TRACE("piece " + std::to_string(p));
    // The drawn piece of the same size, in the turn that fits it best.
    std::vector<std::string> best;
    std::vector<plotjob::Expected> bestCourses;
    size_t found = clusters.size();
    for (int q = 0; q < 4; ++q) {
      double box[4];
      std::vector<plotjob::Expected> courses = PieceIn(pieces[p], q, k, box);
      for (size_t c = 0; c < clusters.size(); ++c) {
        if (taken[c] || std::fabs(clusters[c].x1 - clusters[c].x0 - (box[2] - box[0])) > 0.1 * k ||
            std::fabs(clusters[c].y1 - clusters[c].y0 - (box[3] - box[1])) > 0.1 * k)
          continue;
        std::vector<plotjob::Expected> moved = courses;
        for (plotjob::Expected& e : moved)
          for (Segment::Point& pt : e.points)
            pt = {pt.x + clusters[c].x0 - box[0], pt.y + clusters[c].y0 - box[1]};
        const std::vector<std::string> faults = StrokeFaults(moved, clusters[c].segments, k);
        if (found == clusters.size() || faults.size() < best.size()) {
          found = c;
          best = faults;
          bestCourses = moved;
        }
      }
    }
    ASSERT_LT(found, clusters.size()) << "no drawn piece of its size:" << sizes;
    taken[found] = true;
    EXPECT_TRUE(best.empty()) << testing::PrintToString(best);
    placed->insert(placed->end(), bestCourses.begin(), bestCourses.end());
  }
}

// Runs a program from an argument vector, its standard output and error
// into report; true when it ended well.
bool ToolRun(std::vector<std::string> words, const std::string& log, std::string* report) {
  if (access(words[0].c_str(), X_OK) != 0) return false;
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  std::ifstream in(log);
  report->assign(std::istreambuf_iterator<char>(in), {});
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// hp2xx on the plot file into a PNG at dpi, every pen black.
bool Hp2xxRun(const std::string& plot, const std::string& png, int dpi, std::string* report) {
  return ToolRun({"/usr/bin/hp2xx", "-m", "png", "-t", "-d", std::to_string(dpi), "-c", "11111111",
                  "-f", png, plot},
                 png + ".log", report);
}

// hp2xx renders the job as the plotter gets it; the picture is compared
// with the pieces drawn by the test at the same scale, turned as the job's
// rotation asks ("RO90": (x, y) to (-y, x)): every inked pixel lies within
// one pixel of a piece, and every pixel of a solid course within one pixel
// of ink (a dashed line only from the picture's side).
void Hp2xxCompare(const std::string& home, int model, const std::vector<std::string>& job,
                  double unitsPerMm, const std::vector<plotjob::Expected>& placed) {
  const std::string plot = home + "/job1.plt", png = home + "/job1.png";
  {
    // Model 27's page start and end are its own commands, which stop
    // hp2xx's reading: they are left out of its copy.
    std::ofstream out(plot, std::ios::binary);
    for (const std::string& l : job)
      if (model != 27 || (plotjob::Trimmed(l) != ";;EC1AH" && plotjob::Trimmed(l) != "@")) out << l;
  }
  const int dpi = static_cast<int>(std::lround(1000 / unitsPerMm));
  std::string report;
  ASSERT_TRUE(Hp2xxRun(plot, png, dpi, &report)) << report;
  EXPECT_NE(report.find("Unexpected event(s):  0"), std::string::npos) << report;
  const picturetest::Pixels ink = picturetest::Load(png);
  ASSERT_GT(ink.width, 0) << report;
  bool turned = false;
  for (const std::string& l : job) {
    const std::string t = plotjob::Trimmed(l);
    if (t == "RO90" || t == "RO90;") turned = true;
    if (t == "RO" || t == "RO;" || t == "RO0") turned = false;
  }
  // hp2xx takes 40 units a millimetre.
  const double perUnit = dpi / 25.4 / 40;
  auto pixel = [&](Segment::Point p) {
    const Segment::Point r = turned ? Segment::Point{-p.y, p.x} : p;
    return Segment::Point{r.x * perUnit, -r.y * perUnit};
  };
  double x0 = 1e18, y0 = 1e18;
  for (const plotjob::Expected& e : placed)
    for (const Segment::Point& q : e.points) {
      const Segment::Point p = pixel(q);
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    }
  int inkX = ink.width, inkY = ink.height;
  auto inked = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= ink.width || y >= ink.height) return false;
    const platform::ui::ColorRef c = ink.at[static_cast<size_t>(y * ink.width + x)];
    return platform::ui::RgbRed(c) + platform::ui::RgbGreen(c) + platform::ui::RgbBlue(c) < 384;
  };
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x)
      if (inked(x, y)) inkX = std::min(inkX, x), inkY = std::min(inkY, y);
  ASSERT_LT(inkX, ink.width) << "nothing drawn\n" << report;
  // The pieces drawn on a mask of the picture's size: 1 solid, 2 dashed.
  auto maskFor = [&](int dx, int dy) {
    std::vector<uint8_t> mask(ink.at.size(), 0);
    for (const plotjob::Expected& e : placed)
      for (size_t i = 1; i < e.points.size(); ++i) {
        const Segment::Point a = pixel(e.points[i - 1]), b = pixel(e.points[i]);
        const int n = 1 + static_cast<int>(4 * std::hypot(b.x - a.x, b.y - a.y));
        for (int s = 0; s <= n; ++s) {
          const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * s / n - x0)) + inkX + dx;
          const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * s / n - y0)) + inkY + dy;
          if (x < 0 || y < 0 || x >= ink.width || y >= ink.height) continue;
          uint8_t& m = mask[static_cast<size_t>(y * ink.width + x)];
          if (m == 0 || !e.dashed) m = e.dashed ? 2 : 1;
        }
      }
    return mask;
  };
  auto near = [&](int x, int y, auto&& test) {
    for (int v = y - 1; v <= y + 1; ++v)
      for (int u = x - 1; u <= x + 1; ++u)
        if (test(u, v)) return true;
    return false;
  };
  int bestStray = -1, bestMissed = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const std::vector<uint8_t> mask = maskFor(dx, dy);
      auto masked = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < ink.width && y < ink.height &&
               mask[static_cast<size_t>(y * ink.width + x)] != 0;
      };
      int stray = 0, missed = 0;
      for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x) {
          if (inked(x, y) && !near(x, y, masked)) ++stray;
          if (mask[static_cast<size_t>(y * ink.width + x)] == 1 && !near(x, y, inked)) ++missed;
        }
      if (bestStray < 0 || stray + missed < bestStray + bestMissed)
        bestStray = stray, bestMissed = missed;
    }
  EXPECT_EQ(bestStray, 0) << "ink off the pieces in " << png;
  EXPECT_EQ(bestMissed, 0) << "pieces not drawn in " << png;
}

TEST_P(PlotModelsEndToEnd, LaidOutPageDrawnInTheModelsCommands) {
  const int16_t model = static_cast<int16_t>(GetParam());
  PatternSave();
  const plot::PlotSettingsBlock b = SettingsWrite(model, model == 16 ? 3 : 0);
  const programrun::RunOutput out = OutputRun(model);
  const std::vector<std::string> job = JobOne(out);
  ASSERT_GT(job.size(), 10u) << out.log << out.errors;
  const int16_t variant = b.shorts[plot::kShortVariant];
  const double k = UnitsPerMm(model, variant) * 10 * b.reals[plot::kRealPlotScale];
  const std::vector<Segment> drawn = JobSegments(FamilyOf(model), job);
  SCOPED_TRACE("model " + std::to_string(model) + " variant " + std::to_string(variant) +
               " orientation " + std::to_string(b.shorts[plot::kShortOrientation]) + "\n" +
               JobText(job));
  GoldenCompare(model, job);
  for (const std::string& l : job) EXPECT_NE(l.rfind("FL-", 0), 0u) << "a feed backwards";
  // Pass by pass on model 3: the pens' pass over every piece ("P2") before
  // the knife's ("P1").
  auto first = [&job](const char* command) {
    for (size_t i = 0; i < job.size(); ++i)
      if (plotjob::Trimmed(job[i]) == command) return i;
    return job.size();
  };
  if (model == 3) {
    EXPECT_LT(first("P2"), first("P1"));
  }
  std::vector<plotjob::Expected> placed;
  PiecesCompare(k, drawn, &placed);
  if (FamilyOf(model) == kHpgl && !HasFailure())
    Hp2xxCompare(folders_.home, model, job, UnitsPerMm(model, variant), placed);
}

// The page printed as a PDF document, rasterised by pdftoppm at 254 dpi
// (a millimetre is ten pixels) into grey levels.
using plottest::Grey;

Grey Rasterised(const std::string& pdf, const std::string& folder) {
  Grey g;
  std::string report;
  if (!ToolRun({"/usr/bin/pdftoppm", "-r", "254", "-gray", "-singlefile", pdf, folder + "/page"},
               folder + "/pdftoppm.log", &report))
    return g;
  return plottest::GreyRead(folder + "/page.pgm");
}

// Model 16 with variant 1 prints the page instead: each page a PDF document.
// With orientation 1 the pieces lie at the page's origin corner, bottom
// left; piece A's lines are 12 and 8 cm long at plot scale 1; the pen grows
// with the force level.
TEST_F(PlotModelsEndToEnd, ModelSixteenPrintsThePageFromItsOriginCorner) {
  if (access("/usr/bin/pdftoppm", X_OK) != 0) GTEST_SKIP() << "no pdftoppm";
  PatternSave();
  struct Case {
    int16_t orientation, force;
  };
  int thickness[2] = {};
  for (const Case& c : {Case{1, 1}, Case{1, 7}}) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " force " << c.force);
    plot::PlotSettingsBlock b = plot::PlotModelDefaultValues(16);
    b.shorts[plot::kShortVariant] = 1;
    b.shorts[plot::kShortOrientation] = c.orientation;
    b.shorts[plot::kShortCutForce] = c.force;
    BlockWrite(b);
    const programrun::RunOutput out = ScriptTextRun(
        "plot_print.txt",
        "wait 200\nchars pli\nkey ENTER\nchars 1\nkey ENTER\nwait 200\n"
        "chars plo\nkey ENTER\nwait 300\nclick L 551 209\nwait 300\n"
        "click L 551 157\nwait 300\nclick L 250 467\ndialog ok\nwait 300\nclose\nbox NO\n",
        {folders_.home + "/patterns/pieces.pan"}, 60);
    std::string pdf;
    for (const auto& e : fs::recursive_directory_iterator(folders_.home))
      if (e.path().filename() == "plot-page-01.pdf") pdf = e.path().string();
    ASSERT_FALSE(pdf.empty()) << out.log << out.errors;
    const Grey g = Rasterised(pdf, folders_.home);
    fs::remove(pdf);
    ASSERT_GT(g.width, 0);
    // Where the ink lies: its rows and columns.
    int top = g.height, bottom = -1, left = g.width, right = -1;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.Dark(x, y)) {
          top = std::min(top, y), bottom = std::max(bottom, y);
          left = std::min(left, x), right = std::max(right, x);
        }
    ASSERT_GE(bottom, 0) << "nothing printed";
    // The pieces keep to the origin corner's half of the page.
    EXPECT_GT(top, g.height / 2) << top << ".." << bottom;
    EXPECT_LT(left, g.width / 4);
    // Piece A, the only piece 12 cm wide: a run of ink 1,200 pixels long
    // (within the pen's width) on some row.
    int longest = 0, row = -1;
    for (int y = top; y <= bottom; ++y) {
      int run = 0;
      for (int x = left; x <= right + 1; ++x) {
        if (g.Dark(x, y)) {
          ++run;
          continue;
        }
        if (run > longest) longest = run, row = y;
        run = 0;
      }
    }
    EXPECT_NEAR(longest, 1200, 20);
    // The pen's width: the dark rows across that line.
    int x = left;
    while (x <= right && !g.Dark(x, row)) ++x;
    x += 600;
    int n = 0;
    for (int y = row - 40; y <= row + 40; ++y) n += g.Dark(x, y);
    thickness[c.force == 1 ? 0 : 1] = n;
  }
  EXPECT_GT(thickness[1], thickness[0]) << "a heavier force, a wider pen";
}

INSTANTIATE_TEST_SUITE_P(Models, PlotModelsEndToEnd, testing::Range(1, 36));

}  // namespace
}  // namespace plot_models_e2e_cases
}  // namespace shell
