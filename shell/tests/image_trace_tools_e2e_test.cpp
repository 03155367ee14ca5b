// End-to-end tracing from the window on pictures the test draws (pieces in
// dark lines on light, slightly noisy paper, at 60 and 100 dots an inch):
// two pieces on the first picture and one on the second, corners clicked in
// line mode, a curved side clicked beside its line with "Digitize On
// Line", a side followed from three clicks, a grain line per piece, the
// work saved under a number, and the layout of button 1. The elements the
// run leaves are read through the store library and checked by a numpy
// oracle against the known outlines, moved and turned as the layout says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "notches/notch_mark.h"
#include "notch_records/notch_def_block.h"
#include "platform/ui/bgr_picture.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace image_trace_tools_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

struct Px {
  double x, y;
};

// A picture of the test: its size, resolution and the dark lines drawn on it.
struct Sheet {
  std::string file;
  int width, height, dpi;
};

const Sheet kFront{"front.bmp", 600, 300, 60};
const Sheet kBack{"back.bmp", 500, 400, 100};

// Piece outlines in picture pixels (y down).
const std::vector<Px> kRectangle = {{60, 60}, {260, 60}, {260, 240}, {60, 240}};
const std::vector<Px> kTriangle = {{340, 240}, {540, 240}, {440, 60}};
constexpr double kArcX = 250, kArcY = 320, kArcR = 150;  // upper half disc on the back

struct Canvas {
  const Sheet& s;
  std::vector<unsigned char> rows;
  explicit Canvas(const Sheet& sheet) : s(sheet), rows(size_t(sheet.width) * sheet.height * 3) {
    uint32_t seed = 7;
    for (size_t i = 0; i < rows.size(); i += 3) {
      seed = seed * 1103515245u + 12345u;
      rows[i] = rows[i + 1] = rows[i + 2] = static_cast<unsigned char>(233 + (seed >> 16) % 5);
    }
  }
  void Dot(double cx, double cy, double width) {
    const double r = width / 2;
    for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
      for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
        if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
        if (std::hypot(x - cx, y - cy) > r) continue;
        unsigned char* p = &rows[(size_t(y) * s.width + x) * 3];
        p[0] = p[1] = p[2] = 35;
      }
  }
  void Line(Px a, Px b, double width) {
    const int n = int(std::hypot(b.x - a.x, b.y - a.y) * 2) + 1;
    for (int k = 0; k <= n; ++k) Dot(a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n, width);
  }
  void Write(const std::string& folder) {
    ASSERT_TRUE(ui::PictureFileEncode(folder + "/" + s.file, ui::PictureFileFormat::Bmp,
                                      ui::BgrRows{rows.data(), s.width, s.height}, s.dpi, s.dpi,
                                      95));
  }
};

// The client position of a picture pixel while the picture window shows
// the whole picture (the window 10..630 by 45..706 of the 800 x 781 client).
struct Screen {
  double ww, wh, scale, xmin, ymin;
  const Sheet& s;
  explicit Screen(const Sheet& sheet) : s(sheet) {
    ww = s.width * 2.54 / s.dpi;
    wh = s.height * 2.54 / s.dpi;
    scale = std::max(ww / 620.0, wh / 661.0);
    xmin = ww / 2 - 620 * scale / 2;
    ymin = wh / 2 - 661 * scale / 2;
  }
  std::string At(Px p, double dx = 0, double dy = 0) const {
    const double x = (p.x + 0.5) * ww / s.width, y = (s.height - p.y - 0.5) * wh / s.height;
    const long sx = std::lround(10 + (x - xmin) / scale + dx);
    const long sy = std::lround(706 - (y - ymin) / scale + dy);
    return std::to_string(sx) + " " + std::to_string(sy);
  }
};

// The oracle: every traced element point lies within 0.5 mm of its piece's
// outline turned about the grain line's B onto the laid-out grain line; the
// grain lines stand upright, A above B; the pieces stand in one row from
// left to right, 5 apart, on one base line.
constexpr const char* kOracle = R"PY(
import sys, json
import numpy as np
d = json.load(open(sys.argv[1]))
els = d["elements"]
fail = []
def seg_dist(p, a, b):
    a, b, p = np.array(a), np.array(b), np.array(p)
    t = np.clip(np.dot(p - a, b - a) / max(np.dot(b - a, b - a), 1e-12), 0, 1)
    return np.linalg.norm(p - (a + t * (b - a)))
def outline_dist(p, poly, arc):
    best = min(seg_dist(p, poly[i], poly[(i + 1) % len(poly)]) for i in range(len(poly)))
    if arc is not None:
        c, r, up = arc
        v = np.array(p) - c
        if np.dot(v, up) >= -1e-6:
            best = min(best, abs(np.linalg.norm(v) - r))
    return best
for e in els:
    if e["size"] != 1:
        fail.append("element %d in size %d" % (e["n"], e["size"]))
pieces = d["pieces"]
# Elements by piece: the pieces stand apart in x, left to right.
def xs(e):
    return [p[0] for p in e["points"]]
groups = []
for e in sorted(els, key=lambda e: min(xs(e))):
    if groups and min(xs(e)) <= max(max(xs(f)) for f in groups[-1]) + 1.0:
        groups[-1].append(e)
    else:
        groups.append([e])
if len(groups) != len(pieces):
    fail.append("%d pieces laid out, %d expected" % (len(groups), len(pieces)))
boxes = []
for g, piece in zip(groups, pieces):
    shafts = [e for e in g if e["kind"] == 2 and e["grain"] == 0]
    if len(shafts) != 1:
        fail.append("piece %s: %d grain shafts" % (piece["name"], len(shafts)))
        continue
    A2, B2 = np.array(shafts[0]["points"][0]), np.array(shafts[0]["points"][1])
    if abs(A2[0] - B2[0]) > 1e-3 or A2[1] <= B2[1]:
        fail.append("piece %s: grain line not upright with A above B" % piece["name"])
    A, B = np.array(piece["grainA"]), np.array(piece["grainB"])
    u = (A - B) / np.linalg.norm(A - B)
    ang = np.arctan2(1.0, 0.0) - np.arctan2(u[1], u[0])
    R = np.array([[np.cos(ang), -np.sin(ang)], [np.sin(ang), np.cos(ang)]])
    poly = [R @ (np.array(p) - B) + B2 for p in piece["outline"]]
    arc = None
    if piece.get("arc"):
        c, r = piece["arc"]
        arc = (R @ (np.array(c) - B) + B2, r, R @ np.array([0.0, 1.0]))
    worst = 0.0
    for e in g:
        if e["grain"] >= 0:
            continue
        for p in e["points"]:
            worst = max(worst, outline_dist(p, poly, arc))
    if worst > 0.05:
        fail.append("piece %s: a traced point %.3f off its outline" % (piece["name"], worst))
    pts = np.array([p for e in g for p in e["points"]])
    boxes.append((pts[:, 0].min(), pts[:, 1].min(), pts[:, 0].max(), pts[:, 1].max()))
for i in range(1, len(boxes)):
    gap = boxes[i][0] - boxes[i - 1][2]
    if abs(gap - d["dx"]) > 0.08:
        fail.append("gap %d is %.3f, not %.3f" % (i, gap, d["dx"]))
    if abs(boxes[i][1] - boxes[0][1]) > 0.08:
        fail.append("piece %d stands at %.3f, not on the row at %.3f" % (i, boxes[i][1], boxes[0][1]))
print("\n".join(fail) if fail else "ok")
sys.exit(1 if fail else 0)
)PY";

class ImageTraceToolsEndToEnd : public programrun::ProgramRunTest {
 protected:
  ImageTraceToolsEndToEnd() : ProgramRunTest("itt") {}
};

// World coordinates (cm) of a picture pixel.
std::string World(const Sheet& s, Px p) {
  const double x = (p.x + 0.5) * 2.54 / s.dpi, y = (s.height - p.y - 0.5) * 2.54 / s.dpi;
  return "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

// The world point the program takes for a click at the screen position.
std::string ClickWorld(const Screen& sc, Px p) {
  const std::string at = sc.At(p);
  const long sx = std::stol(at.substr(0, at.find(' '))), sy = std::stol(at.substr(at.find(' ')));
  const double x = sc.xmin + (sx - 10) * sc.scale, y = sc.ymin + (706 - sy) * sc.scale;
  return "[" + std::to_string(x) + ", " + std::to_string(y) + "]";
}

TEST_F(ImageTraceToolsEndToEnd, PiecesTracedAndLaidOutFromTheBasePoint) {
  const std::string h = folders_.home;
  const std::string pictures = h + "/pictures";
  fs::create_directories(pictures);
  Canvas front(kFront), back(kBack);
  for (size_t i = 0; i < kRectangle.size(); ++i)
    front.Line(kRectangle[i], kRectangle[(i + 1) % kRectangle.size()], 3);
  for (size_t i = 0; i < kTriangle.size(); ++i)
    front.Line(kTriangle[i], kTriangle[(i + 1) % kTriangle.size()], 2);
  for (int a = 180; a < 360; ++a) {
    const double t0 = a * M_PI / 180, t1 = (a + 1) * M_PI / 180;
    back.Line({kArcX + kArcR * std::cos(t0), kArcY + kArcR * std::sin(t0)},
              {kArcX + kArcR * std::cos(t1), kArcY + kArcR * std::sin(t1)}, 4);
  }
  back.Line({kArcX - kArcR, kArcY}, {kArcX + kArcR, kArcY}, 4);
  front.Write(pictures);
  back.Write(pictures);

  const Screen f(kFront), b(kBack);
  std::string s =
      "wait 300\nchars rda\nkey ENTER\nwait 300\n"
      "chars itrf\nkey ENTER\nwait 200\n"
      "click L 300 300\nwait 200\n"
      "click L 296 285\nwait 200\nclick R 296 285\n"
      "dialog " +
      pictures + "/front.bmp|" + pictures + "/back.bmp\nwait 500\n";
  // The rectangle: the first corner in curve mode, the others with Ctrl.
  s += "click L " + f.At(kRectangle[0]) + "\nwait 50\n";
  for (size_t i = 1; i <= kRectangle.size(); ++i)
    s += "click L " + f.At(kRectangle[i % kRectangle.size()]) + " ctrl\nwait 50\n";
  s += "move 300 300\nclick R " + f.At({160, 150}) + "\nwait 100\n";
  // Its grain line, pointing up.
  s += "click L 674 389\nwait 100\nclick L " + f.At({160, 100}) + "\nwait 50\nclick L " +
       f.At({160, 200}) + "\nwait 200\n";
  // The triangle: its base followed from three clicks (Space switches
  // following on), then the two other sides with Ctrl.
  s += "key SPACE\nwait 50\n";
  s += "click L " + f.At(kTriangle[0]) + "\nwait 50\nclick L " + f.At({440, 240}) +
       "\nwait 50\nclick L " + f.At(kTriangle[1]) + "\nwait 200\n";
  s += "click L " + f.At(kTriangle[2]) + " ctrl\nwait 50\nclick L " + f.At(kTriangle[0]) +
       " ctrl\nwait 50\nmove 300 300\nclick R " + f.At({440, 180}) + "\nwait 100\n";
  // Its grain line pointing right: the layout turns it a quarter.
  s += "click L 674 389\nwait 100\nclick L " + f.At({400, 200}) + "\nwait 50\nclick L " +
       f.At({480, 200}) + "\nwait 200\n";
  // The work saved as 12 while tracing.
  s += "chars svw\nkey ENTER\nwait 100\nchars 12\nkey ENTER\nwait 300\n";
  // The second picture.
  s += "click L 160 22\nwait 300\n";
  // Its resolution, 100 dots an inch, and "Digitize On Line" switched on in
  // its information; then the whole picture at its new size.
  s += "click L 674 458\nwait 100\ncontrol 1093 text 100\ncontrol 1094 text 100\n"
       "control 1126 click\ncontrol 1 click\nwait 200\nclick L 674 251\nwait 300\n";
  // The arc clicked up to 3 pixels beside its line, the base with Ctrl.
  const int angles[] = {180, 200, 225, 250, 270, 290, 315, 340, 360};
  int k = 0;
  for (int a : angles) {
    const double t = a * M_PI / 180;
    const double off = 3.0 * ((k++ % 3) - 1);  // up to 3 pixels beside the line
    s += "click L " + b.At({kArcX + kArcR * std::cos(t), kArcY + kArcR * std::sin(t)}, off, -off) +
         "\nwait 50\n";
    if (a == 250)
      s += "move " + b.At({kArcX, kArcY - kArcR}) + "\nwait 50\nshot " + h + "/underway.png\n";
  }
  s += "click L " + b.At({kArcX - kArcR, kArcY}) + " ctrl\nwait 50\nmove 300 300\nclick R " +
       b.At({250, 250}) + "\nwait 100\n";
  // Its grain line pointing down: turned half round.
  s += "click L 674 389\nwait 100\nclick L " + b.At({250, 300}) + "\nwait 50\nclick L " +
       b.At({250, 220}) + "\nwait 200\n";
  s += "click L 674 678\nwait 500\nshot " + h + "/laid.png\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("trace.txt", s, {}, 180);
  ASSERT_EQ(out.exitCode, 0);

  // The elements left, through the store library.
  ASSERT_TRUE(programrun::WorkFileLeftOpen(h));
  std::string elements;
  int inTraceSizes = 0;
  programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
    const int16_t size = sc.attrs[store::kAttrSize];
    if (size == 98 || (size >= 101 && size <= 199)) ++inTraceSizes;
    if (kind != store::kKindLine && kind != store::kKindCurve) return;
    int16_t code = 0, owner = -1;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &owner);
    const int count = kind == store::kKindLine ? 2 : sc.aux[0];
    std::string pts;
    for (int i = 0; i < count; ++i)
      pts += std::string(i ? ", " : "") + "[" + std::to_string(sc.rec[2 * i]) + ", " +
             std::to_string(sc.rec[2 * i + 1]) + "]";
    elements += std::string(elements.empty() ? "" : ",\n") + "{\"n\": " + std::to_string(n) +
                ", \"kind\": " + std::to_string(kind) + ", \"size\": " + std::to_string(size) +
                ", \"grain\": " + std::to_string(code == 4 ? owner : -1) + ", \"points\": [" + pts +
                "]}";
  });
  programrun::WorkFileLeftClose(h);
  EXPECT_EQ(inTraceSizes, 0) << "elements left in the trace sizes";

  auto outline = [](const Sheet& sh, const std::vector<Px>& ps) {
    std::string o;
    for (const Px& p : ps) o += std::string(o.empty() ? "" : ", ") + World(sh, p);
    return "[" + o + "]";
  };
  const std::string arcCentre = World(kBack, {kArcX, kArcY});
  const std::string data =
      "{\"dx\": 5.0, \"elements\": [" + elements + "], \"pieces\": [" +
      "{\"name\": \"rectangle\", \"outline\": " + outline(kFront, kRectangle) +
      ", \"grainA\": " + ClickWorld(f, {160, 100}) + ", \"grainB\": " + ClickWorld(f, {160, 200}) +
      "}, {\"name\": \"triangle\", \"outline\": " + outline(kFront, kTriangle) +
      ", \"grainA\": " + ClickWorld(f, {400, 200}) + ", \"grainB\": " + ClickWorld(f, {480, 200}) +
      "}, {\"name\": \"half disc\", \"outline\": " +
      outline(kBack, {{kArcX - kArcR, kArcY}, {kArcX + kArcR, kArcY}}) + ", \"arc\": [" +
      arcCentre + ", " + std::to_string(kArcR * 2.54 / kBack.dpi) +
      "], \"grainA\": " + ClickWorld(b, {250, 300}) + ", \"grainB\": " + ClickWorld(b, {250, 220}) +
      "}]}";
  std::ofstream(h + "/layout.json") << data;
  std::ofstream(h + "/oracle.py") << kOracle;
  const std::string command =
      "/usr/bin/python3 " + h + "/oracle.py " + h + "/layout.json > " + h + "/oracle.txt 2>&1";
  const int rc = std::system(command.c_str());
  std::ifstream verdict(h + "/oracle.txt");
  const std::string text{std::istreambuf_iterator<char>(verdict), {}};
  EXPECT_EQ(rc, 0) << text << "\n" << data;

  // The work saved while tracing is there, under its number.
  bool saved = false;
  for (const auto& e : fs::recursive_directory_iterator(h))
    saved |= e.path().filename().string().rfind("$$12.", 0) == 0;
  EXPECT_TRUE(saved);

  const char* keep = std::getenv("QUELMAR_KEEP_SHOTS");
  if (keep != nullptr)
    for (const char* name : {"underway.png", "laid.png"})
      fs::copy_file(h + "/" + name, std::string(keep) + "/trace-tools-" + name,
                    fs::copy_options::overwrite_existing);
}

// The front picture with the rectangle alone, in the folder.
void RectangleSheetWrite(const std::string& pictures) {
  fs::create_directories(pictures);
  Canvas front(kFront);
  for (size_t i = 0; i < kRectangle.size(); ++i)
    front.Line(kRectangle[i], kRectangle[(i + 1) % kRectangle.size()], 3);
  front.Write(pictures);
}

// Tracing started on the front picture of the folder.
std::string FrontTraceStart(const std::string& pictures) {
  return "wait 300\nchars rda\nkey ENTER\nwait 300\n"
         "chars itrf\nkey ENTER\nwait 200\n"
         "click L 300 300\nwait 200\n"
         "click L 296 285\nwait 200\nclick R 296 285\n"
         "dialog " +
         pictures + "/front.bmp\nwait 500\n";
}

// The rectangle's corners clicked, the first in curve mode and the others
// with Ctrl, and the figure ended with the right button.
std::string RectangleTrace(const Screen& f) {
  std::string s = "click L " + f.At(kRectangle[0]) + "\nwait 50\n";
  for (size_t i = 1; i <= kRectangle.size(); ++i)
    s += "click L " + f.At(kRectangle[i % kRectangle.size()]) + " ctrl\nwait 50\n";
  return s + "move 300 300\nclick R " + f.At({160, 150}) + "\nwait 100\n";
}

// Button 2 leaves nothing traced; the work saved as 12 before comes back
// in the next run, counted again for its picture, and is laid out.
TEST_F(ImageTraceToolsEndToEnd, DiscardLeavesNothingAndASavedWorkComesBack) {
  const std::string h = folders_.home;
  const std::string pictures = h + "/pictures";
  RectangleSheetWrite(pictures);
  const Screen f(kFront);
  const std::string start = FrontTraceStart(pictures);
  std::string s = start + RectangleTrace(f);
  s += "click L 674 389\nwait 100\nclick L " + f.At({160, 100}) + "\nwait 50\nclick L " +
       f.At({160, 200}) + "\nwait 200\n";
  // A number with decimals is refused; 12 is taken.
  s += "chars svw\nkey ENTER\nwait 100\nchars 12.5\nkey ENTER\nbox OK\nwait 200\n";
  s += "chars svw\nkey ENTER\nwait 100\nchars 12\nkey ENTER\nwait 300\n";
  s += "click L 756 678\nwait 500\nclose\nbox NO\n";
  programrun::RunOutput out = ScriptTextRun("discard.txt", s, {}, 120);
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_NE(out.log.find("Work numbers are whole"), std::string::npos) << out.log;
  auto lines = [&]() {
    std::vector<std::pair<int16_t, int16_t>> found;  // size, pen kind
    if (!programrun::WorkFileLeftOpen(h)) return found;
    programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
      if (kind == store::kKindLine || kind == store::kKindCurve)
        found.emplace_back(sc.attrs[store::kAttrSize], sc.attrs[store::kAttrPenKind]);
    });
    programrun::WorkFileLeftClose(h);
    return found;
  };
  EXPECT_TRUE(lines().empty());

  // The next run loads work 12 and finishes: the rectangle and its grain
  // line (four sides, two barbs, the shaft), one piece, in size 1.
  s = start +
      "chars ldw\nkey ENTER\nwait 100\nchars 12\nkey ENTER\nwait 500\n"
      "click L 674 678\nwait 500\nclose\nbox NO\n";
  out = ScriptTextRun("load.txt", s, {}, 120);
  ASSERT_EQ(out.exitCode, 0);
  const auto after = lines();
  EXPECT_EQ(after.size(), 7u);
  for (const auto& [size, pen] : after) {
    EXPECT_EQ(size, 1);
    EXPECT_EQ(pen, 2);
  }
}

// A notch group on a traced seam: the tool picks the rectangle's top side,
// takes one notch line across it, none counted from its end, and leaves
// with the right button; the group is laid out with its piece and size 98
// is empty again.
TEST_F(ImageTraceToolsEndToEnd, NotchGroupOnATracedSeam) {
  const std::string h = folders_.home;
  const std::string pictures = h + "/pictures";
  RectangleSheetWrite(pictures);
  const Screen f(kFront);
  const std::string inside = f.At({160, 150});
  std::string s = FrontTraceStart(pictures) + RectangleTrace(f);
  // The notch tool (button 10): the top side picked and the pick ended;
  // one line across it at its middle, the first set ended; no second set;
  // the notch form accepted as measured and the side of the strokes
  // clicked inside the piece; no further seam.
  s += "click L 756 389\nwait 100\nclick L " + f.At({110, 60}) + "\nwait 50\nclick R " + inside +
       "\nwait 100\nclick L " + f.At({160, 45}) + "\nwait 50\nclick L " + f.At({160, 75}) +
       "\nwait 50\nclick R " + inside + "\nwait 100\nclick R " + inside +
       "\nwait 400\nclick L 100 571\nwait 200\nclick L " + f.At({160, 80}) +
       "\nwait 300\nclick R " + inside + "\nwait 300\n";
  // Its grain line, then button 1.
  s += "click L 674 389\nwait 100\nclick L " + f.At({160, 100}) + "\nwait 50\nclick L " +
       f.At({160, 200}) + "\nwait 200\n";
  s += "click L 674 678\nwait 500\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("notch.txt", s, {}, 120);
  ASSERT_EQ(out.exitCode, 0);
  EXPECT_NE(out.prompts.find("Pick the marks from the start"), std::string::npos) << out.prompts;

  ASSERT_TRUE(programrun::WorkFileLeftOpen(h));
  int groups = 0, marks = 0, lines = 0, inTraceSizes = 0;
  std::string left;
  programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
    const int16_t size = sc.attrs[store::kAttrSize];
    if (size == 98 || (size >= 101 && size <= 199)) {
      ++inTraceSizes;
      left += " kind " + std::to_string(kind) + " in size " + std::to_string(size);
    }
    if (kind == notches::kNotchDefKind) ++groups;
    if (kind == notches::kNotchMarkKind) ++marks;
    if (kind == store::kKindLine) ++lines;
  });
  programrun::WorkFileLeftClose(h);
  EXPECT_EQ(groups, 1) << out.log;
  EXPECT_GE(marks, 1);
  // The four sides and the grain line's shaft and two barbs: the notch
  // line became the group's mark.
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(inTraceSizes, 0) << "elements left in the trace sizes:" << left;
}

}  // namespace
}  // namespace image_trace_tools_e2e_cases
}  // namespace shell
