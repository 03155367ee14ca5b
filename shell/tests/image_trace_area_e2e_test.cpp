// End-to-end runs of the automatic area outline from the window, on a
// picture the test paints: a piece of one colour on a contrasting ground
// (straight sides, a half circle, a bowed side and a V notch, with specks
// of 1 to 3 pixels). Two clicks trace it; every edit command is tried and
// undone once with U; 1 makes the elements, which are read back through
// the store library and compared with the known outline. 9 makes nothing.
// The same dialog places the three standard parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "digitize/trace_area.h"
#include "platform/ui/bgr_picture.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace image_trace_area_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

struct Px {
  double x, y;
};

constexpr int kW = 600, kH = 300, kDpi = 60;

// The piece in picture pixels (y down), as a dense closed polygon.
std::vector<Px> PieceOutline() {
  std::vector<Px> o;
  for (int x = 80; x < 300; x += 2) o.push_back({double(x), 60});
  for (int a = -90; a < 90; a += 2)
    o.push_back({300 + 90 * std::cos(a * M_PI / 180), 150 + 90 * std::sin(a * M_PI / 180)});
  for (int x = 300; x > 205; x -= 2) o.push_back({double(x), 240});
  for (int k = 0; k <= 10; ++k) o.push_back({205 - k * 1.5, 240 - k * 1.8});
  for (int k = 1; k <= 10; ++k) o.push_back({190 - k * 1.5, 222 + k * 1.8});
  for (int x = 174; x > 80; x -= 2) o.push_back({double(x), 240});
  for (int y = 240; y > 60; y -= 2)
    o.push_back({80 - 25 * std::sin(M_PI * (240 - y) / 180.0), double(y)});
  return o;
}

bool Inside(const std::vector<Px>& poly, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Px a = poly[i], b = poly[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

double Distance(const std::vector<Px>& poly, double x, double y) {
  double best = 1e9;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Px a = poly[i], b = poly[(i + 1) % poly.size()];
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double t = l2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
  }
  return best;
}

void PictureWrite(const std::string& path) {
  const std::vector<Px> outline = PieceOutline();
  std::vector<unsigned char> rows(size_t(kW) * kH * 3);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      unsigned char* p = &rows[(size_t(y) * kW + x) * 3];
      const bool in = Inside(outline, x, y);
      // BGR: a blue piece on a warm light ground.
      p[0] = in ? 140 : 215;
      p[1] = in ? 70 : 222;
      p[2] = in ? 40 : 225;
    }
  // Specks of 1 to 3 pixels: ground inside the piece, piece outside it.
  for (int k = 1; k <= 3; ++k)
    for (int i = 0; i < k; ++i) {
      unsigned char* in = &rows[(size_t(66) * kW + 120 + 30 * k + i) * 3];
      in[0] = 215, in[1] = 222, in[2] = 225;
      unsigned char* out = &rows[(size_t(54 - i) * kW + 150 + 30 * k) * 3];
      out[0] = 140, out[1] = 70, out[2] = 40;
    }
  ASSERT_TRUE(ui::PictureFileEncode(path, ui::PictureFileFormat::Bmp,
                                    ui::BgrRows{rows.data(), kW, kH}, kDpi, kDpi, 95));
}

// Screen positions while the picture window (10..630 x 45..706 of the
// 800 x 781 client) shows the whole picture.
struct Screen {
  double ww = kW * 2.54 / kDpi, wh = kH * 2.54 / kDpi, scale, xmin, ymin;
  Screen() {
    scale = std::max(ww / 620.0, wh / 661.0);
    xmin = ww / 2 - 620 * scale / 2;
    ymin = wh / 2 - 661 * scale / 2;
  }
  long X(Px p) const { return std::lround(10 + ((p.x + 0.5) * ww / kW - xmin) / scale); }
  long Y(Px p) const { return std::lround(706 - ((kH - p.y - 0.5) * wh / kH - ymin) / scale); }
  std::string At(Px p) const { return std::to_string(X(p)) + " " + std::to_string(Y(p)); }
  // The world point the program takes for a click at a picture pixel.
  Px World(Px p) const { return {xmin + (X(p) - 10) * scale, ymin + (706 - Y(p)) * scale}; }
};

// A world point back in picture pixels.
Px PixelOf(double x, double y) {
  const double unit = 2.54 / kDpi;
  return {x / unit - 0.5, kH - y / unit - 0.5};
}

struct Made {
  int16_t kind = 0;
  int16_t owner = 0;
  std::vector<Px> points;  // world
  float radius = 0;
};

class ImageTraceAreaEndToEnd : public programrun::ProgramRunTest {
 protected:
  ImageTraceAreaEndToEnd() : ProgramRunTest("ita") {}
  std::string Start() {
    const std::string pictures = folders_.home + "/pictures";
    fs::create_directories(pictures);
    PictureWrite(pictures + "/piece.bmp");
    return "wait 300\nchars rda\nkey ENTER\nwait 300\nchars itrf\nkey ENTER\nwait 200\n"
           "click L 300 300\nwait 200\nclick L 296 285\nwait 200\nclick R 296 285\n"
           "dialog " +
           pictures + "/piece.bmp\nwait 500\n";
  }
  std::vector<Made> Elements() {
    std::vector<Made> out;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return out;
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      Made m;
      m.kind = kind;
      store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &m.owner);
      if (kind == store::kKindLine) {
        m.points = {{sc.rec[0], sc.rec[1]}, {sc.rec[2], sc.rec[3]}};
      } else if (kind == store::kKindCurve) {
        for (int i = 0; i < sc.aux[0]; ++i) m.points.push_back({sc.rec[2 * i], sc.rec[2 * i + 1]});
      } else if (kind == store::kKindArc) {
        m.points = {{sc.rec[0], sc.rec[1]}};
        m.radius = sc.rec[2];
      } else {
        return;
      }
      out.push_back(m);
    });
    programrun::WorkFileLeftClose(folders_.home);
    return out;
  }
  static void KeepShot(const std::string& from, const std::string& name) {
    const char* keep = std::getenv("QUELMAR_KEEP_SHOTS");
    if (keep != nullptr)
      fs::copy_file(from, std::string(keep) + "/" + name, fs::copy_options::overwrite_existing);
  }
};

// The drawn path of a curve's through-points, expanded as the program draws it.
std::vector<Px> CurvePath(const std::vector<Px>& through) {
  std::vector<geometry::PointF> c, e;
  for (const Px& p : through) c.push_back({float(p.x), float(p.y)});
  digitize::OutlineCurveExpand(c.data(), int(c.size()), &e);
  std::vector<Px> out;
  for (const geometry::PointF& p : e) out.push_back({p.x, p.y});
  return out;
}

TEST_F(ImageTraceAreaEndToEnd, OutlineTracedEditedUndoneAndMade) {
  const Screen sc;
  const std::string h = folders_.home;
  std::string s = Start();
  // Dialog 165: "Curve Auto Make" on, then "Auto Trace"; the two points,
  // inside and outside, on a line through the notch's tip.
  s += "click L 674 527\nwait 200\ncontrol 1136 click\ncontrol 1 click\nwait 200\n";
  s += "click L " + sc.At({190, 150}) + "\nwait 100\nclick L " + sc.At({190, 290}) + "\nwait 500\n";
  // Move: a vertex dragged, then a Shift-picked pair dragged together;
  // each undone.
  const std::string corner = sc.At({80, 60}), lower = sc.At({80, 240});
  s += "down L " + corner + "\nmove " + sc.At({70, 50}) + "\nup L " + sc.At({70, 50}) +
       "\nwait 100\nkey U\nwait 100\n";
  s += "click L " + corner + "\nwait 50\ndown L " + lower + " shift\nmove " + sc.At({70, 250}) +
       "\nup L " + sc.At({70, 250}) + "\nwait 100\nkey U\nwait 100\n";
  // Picks and vertex marks, for the screenshot.
  s += "click L " + corner + "\nwait 50\nclick L " + lower + " shift\nwait 100\nshot " + h +
       "/picks.png\nclick R " + corner + "\nwait 50\n";
  // Add a vertex on the bottom; delete a notch corner.
  s += "key A\nwait 50\nclick L " + sc.At({250, 240}) + "\nwait 100\nkey U\nwait 100\n";
  s += "key D\nwait 50\nclick L " + sc.At({205, 240}) + "\nwait 100\nkey U\nwait 100\n";
  // Curve: the two notch sides, across the closing vertex; then the half
  // circle exploded with the right button.
  s += "key C\nwait 50\nclick L " + sc.At({198, 231.5}) + "\nwait 50\nclick L " +
       sc.At({182, 231.5}) + "\nwait 100\nshot " + h + "/curve.png\nkey U\nwait 100\n";
  s += "click R " + sc.At({390, 150}) + "\nwait 100\nkey U\nwait 100\n";
  // Line: the bowed side straightened from its top to its bottom corner.
  s += "key L\nwait 50\nclick L " + corner + "\nwait 50\nclick L " + lower +
       "\nwait 100\nclick R " + lower + "\nwait 50\nkey U\nwait 100\n";
  // Arc over the same corners.
  s += "key R\nwait 50\nclick L " + corner + "\nwait 50\nclick L " + lower +
       "\nwait 100\nkey U\nwait 100\n";
  // The wheel zooms in at the pointer and out again, a click in the
  // overview centres the picture window there; the outline is unchanged.
  s += "wheel -120 " + sc.At({300, 150}) + "\nwait 100\nwheel 120 " + sc.At({300, 150}) +
       "\nwait 100\nclick L 715 75\nwait 100\nshot " + h + "/zoomed.png\n";
  // P and U start Move; 1 makes the elements.
  s +=
      "key P\nwait 50\nkey U\nwait 50\nkey 1\nwait 300\nclick L 674 678\nwait 500\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("area.txt", s, {}, 180);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  for (const char* prompt :
       {"[Move Point] Drag the point <1 make,9 abandon>", "[Add Point] Click where the point goes",
        "[Delete Point] Click the point", "[Change Curve] Pick the second line",
        "[Change Line] Pick the last point", "[Change Arc] Pick the second point"})
    EXPECT_NE(out.prompts.find(prompt), std::string::npos) << prompt << "\n" << out.prompts;

  const std::vector<Px> outline = PieceOutline();
  const std::vector<Made> made = Elements();
  // The finish lays the traced piece out at the base point: the drawn
  // paths in picture pixels, moved back by the layout's shift (found as
  // the shift, near the boxes' difference, that fits them best).
  std::vector<std::vector<Px>> paths;
  int lines = 0, curves = 0;
  double minX = 1e9, minY = 1e9, maxY = -1e9;
  for (const Made& m : made) {
    if (m.kind != store::kKindLine && m.kind != store::kKindCurve) continue;
    std::vector<Px> path = m.kind == store::kKindCurve ? CurvePath(m.points) : m.points;
    (m.kind == store::kKindLine ? lines : curves) += 1;
    for (Px& p : path) {
      p = PixelOf(p.x, p.y);
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    paths.push_back(path);
  }
  ASSERT_FALSE(paths.empty());
  double outMinX = 1e9, outMaxY = -1e9;
  for (const Px& p : outline) {
    outMinX = std::min(outMinX, p.x);
    outMaxY = std::max(outMaxY, p.y);
  }
  auto worstAt = [&](double dx, double dy) {
    double worst = 0;
    for (const auto& path : paths)
      for (size_t i = 0; i + 1 < path.size(); ++i)
        for (int t = 0; t <= 4; ++t)
          worst = std::max(worst,
                           Distance(outline, path[i].x + dx + (path[i + 1].x - path[i].x) * t / 4,
                                    path[i].y + dy + (path[i + 1].y - path[i].y) * t / 4));
    return worst;
  };
  const double dx0 = outMinX - minX, dy0 = outMaxY - maxY;
  double worst = 1e9, sx = dx0, sy = dy0;
  for (double ex = -2; ex <= 2; ex += 0.5)
    for (double ey = -2; ey <= 2; ey += 0.5) {
      const double w = worstAt(dx0 + ex, dy0 + ey);
      if (w < worst) {
        worst = w;
        sx = dx0 + ex;
        sy = dy0 + ey;
      }
    }
  bool arcCurved = false, bowCurved = false, topLine = false;
  int bottomLines = 0;
  for (auto& path : paths) {
    for (Px& p : path) p = Px{p.x + sx, p.y + sy};
    for (const Px& p : path) {
      if (path.size() > 2 && std::hypot(p.x - 390, p.y - 150) < 3) arcCurved = true;
      if (path.size() > 2 && std::hypot(p.x - 55, p.y - 150) < 3) bowCurved = true;
    }
    if (path.size() == 2 && std::fabs(path[0].y - 60) < 1.5 && std::fabs(path[1].y - 60) < 1.5 &&
        std::fabs(path[0].x - path[1].x) > 150)
      topLine = true;
    // The bottom on either side of the notch: one line each.
    if (path.size() == 2 && std::fabs(path[0].y - 240) < 1.5 && std::fabs(path[1].y - 240) < 1.5 &&
        std::fabs(path[0].x - path[1].x) > 80)
      ++bottomLines;
  }
  EXPECT_GE(lines, 4);
  EXPECT_GE(curves, 2);
  EXPECT_LE(worst, 1.5);
  EXPECT_TRUE(arcCurved);
  EXPECT_TRUE(bowCurved);
  EXPECT_TRUE(topLine);
  EXPECT_EQ(bottomLines, 2);
  KeepShot(h + "/picks.png", "area-outline-picks.png");
  KeepShot(h + "/curve.png", "area-outline-curve.png");
}

TEST_F(ImageTraceAreaEndToEnd, NineAbandonsAndIdenticalPointsFindNothing) {
  const Screen sc;
  std::string s = Start();
  s += "click L 674 527\nwait 200\ncontrol 1 click\nwait 200\n";
  s += "click L " + sc.At({190, 150}) + "\nwait 100\nclick L " + sc.At({190, 290}) + "\nwait 500\n";
  s += "key A\nwait 50\nclick L " + sc.At({250, 240}) + "\nwait 50\nkey 9\nwait 200\n";
  // Two identical points: nothing is traced, and the user is told.
  s += "click L 674 527\nwait 200\ncontrol 1 click\nwait 200\n";
  s += "click L " + sc.At({190, 150}) + "\nwait 100\nclick L " + sc.At({190, 150}) + "\nwait 300\n";
  s += "click L 674 678\nwait 500\nclose\nbox OK\n";
  const programrun::RunOutput out = ScriptTextRun("abandon.txt", s, {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_TRUE(Elements().empty());
  EXPECT_NE(out.prompts.find("No area edge found between the two points."), std::string::npos)
      << out.prompts;
}

TEST_F(ImageTraceAreaEndToEnd, PartsPlacedTurnedAndUnturned) {
  const Screen sc;
  const std::string h = folders_.home;
  std::string s = Start();
  // A slot turned by 30 degrees (9 + 9 + 9 + 3), previewed, then made at
  // the preview's place without a further move.
  s +=
      "click L 674 527\nwait 200\ncontrol 1140 item 0\ncontrol 1143 text 4\ncontrol 1142 text 0.5\n"
      "control 1149 click\nwait 200\n";
  s += "move " + sc.At({300, 150}) + "\nwait 50\nkey 9\nkey 9\nkey 9\nkey 3\nwait 100\nshot " + h +
       "/slot.png\nclick L " + sc.At({300, 150}) + "\nwait 200\n";
  // A circle with a cross of 0.8, and a double circle (the angle has no effect).
  s += "click L 674 527\nwait 200\ncontrol 1140 item 1\ncontrol 1144 text 0.8\ncontrol 1149 click\n"
       "wait 200\nmove " +
       sc.At({100, 100}) + "\nwait 50\nkey 5\nclick L " + sc.At({100, 100}) + "\nwait 200\n";
  s += "click L 674 527\nwait 200\ncontrol 1140 item 2\ncontrol 1149 click\nwait 200\nmove " +
       sc.At({500, 200}) + "\nwait 50\nclick L " + sc.At({500, 200}) +
       "\nwait 200\nclick L 674 678\nwait 500\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("parts.txt", s, {}, 120);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  EXPECT_NE(out.prompts.find("[Make Parts]"), std::string::npos) << out.prompts;
  const std::vector<Made> made = Elements();
  // The slot: two lines of length 4 and two half circles of radius 0.5,
  // turned by 30 degrees about its centre.
  // The finish lays the parts out together at the base point: the shift
  // from the slot's lines (their ends' mean is its centre).
  Px shift{0, 0};
  {
    Px sum{0, 0};
    int n = 0;
    for (const Made& m : made)
      if (m.kind == store::kKindLine) {
        const double len = std::hypot(m.points[1].x - m.points[0].x, m.points[1].y - m.points[0].y);
        if (std::fabs(len - 4) > 1e-3) continue;
        for (const Px& p : m.points) sum = Px{sum.x + p.x, sum.y + p.y}, ++n;
      }
    ASSERT_EQ(n, 4);
    const Px at = sc.World({300, 150});
    shift = Px{sum.x / n - at.x, sum.y / n - at.y};
  }
  auto placed = [&](Px p) { return Px{p.x + shift.x, p.y + shift.y}; };
  const Px c = placed(sc.World({300, 150}));
  const double a = 30 * M_PI / 180, ca = std::cos(a), sa = std::sin(a);
  auto turned = [&](double dx, double dy) {
    return Px{c.x + dx * ca - dy * sa, c.y + dx * sa + dy * ca};
  };
  int slotLines = 0, slotCurves = 0;
  const Px expectedEnds[4] = {turned(-2, -0.5), turned(2, -0.5), turned(2, 0.5), turned(-2, 0.5)};
  for (const Made& m : made) {
    if (m.kind == store::kKindLine && std::hypot(m.points[0].x - c.x, m.points[0].y - c.y) < 3) {
      ++slotLines;
      for (const Px& p : m.points) {
        double best = 1e9;
        for (const Px& e : expectedEnds) best = std::min(best, std::hypot(p.x - e.x, p.y - e.y));
        EXPECT_LT(best, 1e-3);
      }
    }
    if (m.kind == store::kKindCurve) {
      ++slotCurves;
      ASSERT_EQ(m.points.size(), 5u);
      const Px tip = m.points[2];
      const double r = std::min(std::hypot(tip.x - turned(2.5, 0).x, tip.y - turned(2.5, 0).y),
                                std::hypot(tip.x - turned(-2.5, 0).x, tip.y - turned(-2.5, 0).y));
      EXPECT_LT(r, 1e-3);
    }
  }
  EXPECT_EQ(slotLines, 2);
  EXPECT_EQ(slotCurves, 2);
  // The circles: 0.5 with a cross of 0.8 (unturned), and 0.5 and 0.6 with
  // a cross of 1.5 (three radii).
  const Px c2 = placed(sc.World({100, 100})), c3 = placed(sc.World({500, 200}));
  std::vector<float> radii2, radii3;
  int cross2 = 0, cross3 = 0;
  for (const Made& m : made) {
    if (m.kind == store::kKindArc) {
      if (std::hypot(m.points[0].x - c2.x, m.points[0].y - c2.y) < 1e-3) radii2.push_back(m.radius);
      if (std::hypot(m.points[0].x - c3.x, m.points[0].y - c3.y) < 1e-3) radii3.push_back(m.radius);
    }
    if (m.kind == store::kKindLine) {
      const double len = std::hypot(m.points[1].x - m.points[0].x, m.points[1].y - m.points[0].y);
      const Px mid{(m.points[0].x + m.points[1].x) / 2, (m.points[0].y + m.points[1].y) / 2};
      const bool axis = std::fabs(m.points[0].x - m.points[1].x) < 1e-4 ||
                        std::fabs(m.points[0].y - m.points[1].y) < 1e-4;
      if (std::hypot(mid.x - c2.x, mid.y - c2.y) < 1e-3 && axis && std::fabs(len - 1.6) < 1e-3)
        ++cross2;
      if (std::hypot(mid.x - c3.x, mid.y - c3.y) < 1e-3 && axis && std::fabs(len - 3.0) < 1e-3)
        ++cross3;
    }
  }
  std::sort(radii2.begin(), radii2.end());
  std::sort(radii3.begin(), radii3.end());
  ASSERT_EQ(radii2.size(), 1u);
  EXPECT_NEAR(radii2[0], 0.5f, 1e-4);
  ASSERT_EQ(radii3.size(), 2u);
  EXPECT_NEAR(radii3[0], 0.5f, 1e-4);
  EXPECT_NEAR(radii3[1], 0.6f, 1e-4);
  EXPECT_EQ(cross2, 2);
  EXPECT_EQ(cross3, 2);
  KeepShot(h + "/slot.png", "area-slot-preview.png");
}

}  // namespace
}  // namespace image_trace_area_e2e_cases
}  // namespace shell
