// The HPGL import against hp2xx, an independent HPGL reader: the same plot
// files are imported here and converted by hp2xx to DXF (labels taken out
// of its copy, since it draws them as strokes). Both drawings are expanded
// to points, moved to their box's corner and scaled by its diagonal; then
// every point of each lies within 0.5 % of the diagonal of the other's
// strokes (the gaps of hp2xx's dashed lines aside: dashed elements are only
// checked from hp2xx's side).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/exchange_command.h"
#include "exchange/hpgl/hpgl_import.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using geometry::PointF;

constexpr float kAllowed = 0.005f;  // of the box diagonal
// Counts steps, not points: a stroke is tested at 41 places, both ends included.
constexpr int kSamples = 40;        // points along each straight stroke

struct Segment {
  PointF a, b;
};

struct Drawing {
  std::vector<Segment> solid;   // checked both ways
  std::vector<Segment> dashed;  // checked from hp2xx's side only
};

// Turns n points into n - 1 strokes. No points or a single one add nothing, so a curve whose
// expansion fails leaves no strokes.
void Chain(const std::vector<PointF>& p, std::vector<Segment>* out) {
  for (size_t i = 1; i < p.size(); ++i) out->push_back({p[i - 1], p[i]});
}

// The elements of work file 1 after `before` as strokes.
Drawing Imported(int16_t before) {
  Drawing d;
  store::ElementScratchBuffers b;
  for (const exchangetest::Element& e : exchangetest::Elements()) {
    if (e.number <= before) continue;
    int16_t kind = 0;
    if (store::ElementGet(1, e.number, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
    const auto* g = reinterpret_cast<const PointF*>(b.rec);
    std::vector<PointF> points;
    if (kind == store::kKindLine || kind == store::kKindPolyline) {
      // A line is two points by definition, so only a polyline's count is read from aux[0].
      const int n = kind == store::kKindLine ? 2 : b.aux[0];
      points.assign(g, g + n);
    } else if (kind == store::kKindCurve) {
      std::vector<PointF> curve(g, g + b.aux[0] + 1);
      std::vector<PointF> out(geometry::kCurveExpandCapacity);
      int count = 0;
      geometry::CurveSmoothLevelSet(3);
      if (geometry::CurveExpand(curve.data(), b.aux[0], out.data(), geometry::kCurveExpandCapacity,
                                count) == 0)
        points.assign(out.begin(), out.begin() + count);
    } else if (kind == store::kKindArc) {
      const float from = b.rec[3];
      // The end angle is lifted above the start so that the sweep is positive: 270 to 0 becomes
      // 270 to 360, and a full circle stored as 0 to 0 becomes 0 to 360 instead of a single point.
      float to = b.rec[4];
      while (to <= from) to += 360.0f;
      // A full circle gets steps of one degree. Such a chord strays from the arc by about 0.00004
      // of the radius, far below the allowed distance.
      for (int k = 0; k <= 360; ++k) {
        const double a = (from + (to - from) * k / 360.0) * M_PI / 180.0;
        points.push_back({b.rec[0] + b.rec[2] * static_cast<float>(std::cos(a)),
                          b.rec[1] + b.rec[2] * static_cast<float>(std::sin(a))});
      }
    } else {
      continue;  // labels
    }
    Chain(points, b.attrs[store::kAttrLineKind] == 1 ? &d.solid : &d.dashed);
  }
  return d;
}

// The LINE entities of hp2xx's DXF.
std::vector<Segment> DxfLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<Segment> out;
  std::string code, value;
  bool inLine = false;
  Segment s{};
  // DXF is read as pairs of lines, a group code and then its value, so both must be taken together
  // to stay in step. A file that did not open gives an empty list.
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::atoi(code.c_str());
    const float v = std::strtof(value.c_str(), nullptr);
    // Group code 0 begins a new entity, so the line being gathered is complete only here. The last
    // one is pushed by the code 0 record that follows it.
    if (c == 0) {
      if (inLine) out.push_back(s);
      inLine = value.find("LINE") != std::string::npos;
      s = Segment{};
      continue;
    }
    if (!inLine) continue;
    // Codes 10 and 20 are the start point, 11 and 21 the end. The reset above keeps one line's
    // coordinates from leaking into the next.
    if (c == 10) s.a.x = v;
    if (c == 20) s.a.y = v;
    if (c == 11) s.b.x = v;
    if (c == 21) s.b.y = v;
  }
  return out;
}

// Moves and scales both lists in place by one common box, so that solid and dashed strokes keep
// their places relative to each other. Both axes share one divisor, which preserves the shape: in
// a box from (0, 0) to (30, 40) the diagonal is 50 and the far corner becomes (0.6, 0.8). The
// strokes need some extent, or the diagonal is zero.
void Normalise(std::vector<Segment>* all, std::vector<Segment>* more) {
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (auto* list : {all, more})
    for (const Segment& s : *list)
      for (const PointF p : {s.a, s.b}) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
      }
  const float diagonal = std::hypot(x1 - x0, y1 - y0);
  for (auto* list : {all, more})
    for (Segment& s : *list)
      for (PointF* p : {&s.a, &s.b}) *p = {(p->x - x0) / diagonal, (p->y - y0) / diagonal};
}

// Projects p onto the line through s and clamps to the ends. For p = (5, 3) and a stroke from (0,
// 0) to (4, 0), t = 20 / 16 is cut to 1 and the distance is hypot(1, 3), about 3.16. A stroke of
// no length counts as its start point.
float SegmentDistance(PointF p, const Segment& s) {
  const float dx = s.b.x - s.a.x, dy = s.b.y - s.a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - s.a.x) * dx + (p.y - s.a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (s.a.x + t * dx), p.y - (s.a.y + t * dy));
}

// The largest distance of a point along `from` to the strokes of `to`.
float Farthest(const std::vector<Segment>& from, const std::vector<Segment>& to) {
  // The measure is one-sided: strokes missing from `from` go unnoticed, hence the two calls with
  // the roles swapped. An empty `from` gives 0 and would pass, while an empty `to` gives 1e30 and
  // fails.
  float worst = 0;
  for (const Segment& s : from)
    for (int k = 0; k <= kSamples; ++k) {
      const float t = static_cast<float>(k) / kSamples;
      const PointF p{s.a.x + t * (s.b.x - s.a.x), s.a.y + t * (s.b.y - s.a.y)};
      float best = 1e30f;
      for (const Segment& o : to) best = std::min(best, SegmentDistance(p, o));
      worst = std::max(worst, best);
    }
  return worst;
}

// A circle about the origin as 90 chords of 4 degrees, in whole plotter units. With radius 4000
// the first point after the start is (3990, 279), and k = 90 returns to (4000, 0), which closes
// it.
std::string Circle90(int radius) {
  std::string plot = "PU" + std::to_string(radius) + ",0;PD";
  for (int k = 1; k <= 90; ++k) {
    const double a = k * 4.0 * M_PI / 180.0;
    plot += std::to_string(std::lround(radius * std::cos(a))) + "," +
            std::to_string(std::lround(radius * std::sin(a))) + (k < 90 ? "," : ";");
  }
  return plot;
}

// A piece outline of dense strokes: a straight hem, curved side seams,
// straight shoulders and a curved neckline between them.
std::string Outline() {
  std::string plot = "PU0,0;PD";
  auto at = [&](double x, double y) {
    plot += std::to_string(std::lround(x)) + "," + std::to_string(std::lround(y)) + ",";
  };
  // Each run ends where the next one begins, so the later loops start at k = 1 to avoid a doubled
  // point. The hem ends at (8000, 0).
  for (int k = 0; k <= 40; ++k) at(200.0 * k, 0);
  // The side seam bulges by 300 at half height, (8300, 5000), and is back at x = 8000 at the
  // shoulder.
  for (int k = 1; k <= 40; ++k) at(8000 + 300 * std::sin(k * M_PI / 40), 250.0 * k);
  for (int k = 1; k <= 20; ++k) at(8000 - 125.0 * k, 10000 + 100.0 * k);
  // Half an ellipse from (5500, 12000) down through (4000, 11000) and up to (2500, 12000).
  for (int k = 1; k <= 60; ++k) {
    const double a = k * M_PI / 60;
    at(4000 + 1500 * std::cos(a), 12000 - 1000 * std::sin(a));
  }
  for (int k = 1; k <= 20; ++k) at(2500 - 125.0 * k, 12000 - 100.0 * k);
  // Stops one step short of the origin, because the closing point is written below without the
  // comma that `at` leaves after each pair.
  for (int k = 1; k < 40; ++k) at(-300 * std::sin(k * M_PI / 40), 10000 - 250.0 * k);
  plot += "0,0;PU;";
  return plot;
}

class HpglHp2xxTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    // The skip returns before the base class is set up, which is why TearDown must leave a skipped
    // test alone.
    if (access("/usr/bin/hp2xx", X_OK) != 0) GTEST_SKIP() << "hp2xx is not installed";
    ExchangeStoreTest::SetUp();
    const std::string bin = QUELMAR_BIN_DIR;
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                         (bin + "/zive-venq.mes").c_str()),
              0);
    // Any fixed point will do as the click, since Normalise removes the drawing's position before
    // the comparison.
    input.point = [](const char*, int16_t) { return geometry::PointValueMake(0, 0); };
    input.messageBox = [](const char*, const char*, unsigned) { return 1; };
    input.Install();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    input.Uninstall();
    platform::ui::ScriptReset();
    messages::MessageTextReset();
    ExchangeStoreTest::TearDown();
  }
  storetest::InputDouble input;
};

TEST_F(HpglHp2xxTest, ImportedDrawingsMatchHp2xx) {
  const struct {
    const char* name;
    std::string plot;  // our copy; hp2xx's has its labels taken out
    // Left empty when hp2xx can read the same text as the import.
    std::string plain;
  } cases[] = {
      {"outline", "IN;SP1;" + Outline(), ""},
      {"circle of 90 strokes", "IN;SP1;" + Circle90(4000), ""},
      {"arcs",
       "IN;SP1;PU4000,0;PD;AA2000,0,180;PU;PU12000,0;PD;AA10000,0,-120;PU;PU0,-3000;PD12000,-3000;"
       "PU;",
       ""},
      {"pens and line types",
       "IN;SP1;PU0,0;PD4000,0,4000,4000;SP2;PU4000,4000;PD0,4000;LT2;PU0,6000;PD8000,6000;LT;"
       "SP1;PU0,8000;PD8000,8000,8000,0;PU;",
       ""},
      {"relative moves",
       "IN;SP1;PU0,0;PD;PR4000,0;PR0,4000;PR-2000,2000;PR-2000,-2000;PR0,-4000;PU;PR6000,0;PD;"
       "PR2000,0;PU;",
       ""},
      {"labels",
       "IN;SP1;PU0,0;PD6000,0,6000,4000,0,4000,0,0;PU1000,1000;LBFRONT 38\x03PU;PU2000,3000;"
       "LBCUT 2\x03PU;",
       "IN;SP1;PU0,0;PD6000,0,6000,4000,0,4000,0,0;PU1000,1000;PU;PU2000,3000;PU;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The work file is not emptied between cases, so the count taken here separates this case's
    // elements from those of earlier ones.
    const int16_t before = store::WorkFileSlot(1).elementCount;
    exchangetest::TextWrite("ours.plt", c.plot);
    exchangetest::TextWrite("theirs.plt", c.plain.empty() ? c.plot : c.plain);
    // hp2xx gets bare file names, so the current folder must be the one TextWrite writes to.
    ASSERT_EQ(std::system("/usr/bin/hp2xx -q -m dxf -f theirs.dxf theirs.plt >/dev/null 2>&1"), 0);
    std::vector<Segment> theirs = DxfLines("theirs.dxf");
    // Without strokes from hp2xx the first distance below would be 0 and the case would pass with
    // nothing compared.
    ASSERT_FALSE(theirs.empty());
    // The dialog's answer has to be queued before the menu item runs and asks for it.
    platform::ui::ScriptAppend("dialog " + Folder() + "/ours.plt");
    ExchangeMenuRun(31, nullptr);
    const Drawing ours = Imported(before);
    ASSERT_FALSE(ours.solid.empty());
    // One box for both of ours, one for theirs.
    std::vector<Segment> none;
    Normalise(&theirs, &none);
    std::vector<Segment> solid = ours.solid, dashed = ours.dashed;
    Normalise(&solid, &dashed);
    std::vector<Segment> all = solid;
    all.insert(all.end(), dashed.begin(), dashed.end());
    // Here hp2xx's strokes may be matched by solid or dashed elements; the reverse check takes the
    // solid ones only.
    EXPECT_LT(Farthest(theirs, all), kAllowed);
    EXPECT_LT(Farthest(solid, theirs), kAllowed);
  }
}

}  // namespace
}  // namespace exchange
