// Marker detection and lattice assignment on synthetic photographs and on
// small hand-made planes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "img/image.h"
#include "photrace/marker_detector.h"
#include "synthetic.h"

namespace {

using photrace::MarkerDetector;

struct Planes {
  std::vector<unsigned char> r, g, b;
  int w = 0, h = 0;
};

// A file that does not load gives w = 0, which Detect takes as failure.
Planes PlanesOf(const std::string& path) {
  CImage image;
  Planes p;
  if (image.Load(path.c_str()) != 1) return p;
  CPixelArray px;
  image.GetPixel(px);
  p.w = px.GetWidth();
  p.h = px.GetHeight();
  size_t n = static_cast<size_t>(p.w) * p.h;
  p.r.resize(n);
  p.g.resize(n);
  p.b.resize(n);
  const unsigned char* d = px.GetPixelPtr();
  // The pixels are read as blue, green, red triples with no gap between rows.
  for (size_t i = 0; i < n; ++i) {
    p.b[i] = d[3 * i];
    p.g[i] = d[3 * i + 1];
    p.r[i] = d[3 * i + 2];
  }
  return p;
}

// foundVisible counts only visible markers, while placed and wrong count hidden ones too, so a
// stray placement shows up.
struct Outcome {
  int visible = 0, foundVisible = 0, placed = 0, wrong = 0;
  bool ok = false, turned = false;
  std::vector<std::pair<int, int>> wrongCells;
};

// Runs the detector and compares every placed marker with the truth of its
// cell (a marker belongs to the cell whose true point lies within 4 pixels).
Outcome Detect(const SyntheticPhoto& photo) {
  Outcome o;
  Planes p = PlanesOf(photo.image);
  if (p.w == 0) return o;
  MarkerDetector d;
  d.SetColourPlanes(p.r.data(), p.g.data(), p.b.data());
  d.SetImageSize(p.w, p.h);
  d.SetLatticeSize(17, 16);
  // Four leading values and an x, y pair for each of the 17 x 16 cells: 548 floats.
  std::vector<float> result(2 * 17 * 16 + 4, 0.0f);
  o.ok = d.MarkerDetectorRun(result.data(), 1);
  o.turned = d.turned;
  for (const auto& t : photo.truth.points) {
    // The result stores the rows from last to first, so truth row 15 comes first. Row 0, column 0
    // is at 4 + 2 * 255 = 514.
    const float* pair = result.data() + 4 + 2 * ((15 - t.i) * 17 + t.j);
    // An x of -1 marks a cell without a marker.
    bool placed = pair[0] != -1.0f;
    if (t.visible) ++o.visible;
    if (!placed) continue;
    ++o.placed;
    double e = std::hypot(pair[0] - t.u, pair[1] - t.v);
    if (e > 4.0) {
      ++o.wrong;
      o.wrongCells.push_back({t.i, t.j});
    } else if (t.visible) {
      ++o.foundVisible;
    }
  }
  return o;
}

class DetectionOnPhotographs : public testing::TestWithParam<SyntheticVariant> {};

TEST_P(DetectionOnPhotographs, EveryMarkerInItsTrueCell) {
  const SyntheticVariant& v = GetParam();
  SyntheticPhoto photo = SyntheticRender(v.name, v.options, v.extension);
  ASSERT_FALSE(photo.image.empty()) << "render failed";
  Outcome o = Detect(photo);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.wrong, 0) << "markers in a wrong cell, first at row "
                        << (o.wrongCells.empty() ? -1 : o.wrongCells[0].first) << " column "
                        << (o.wrongCells.empty() ? -1 : o.wrongCells[0].second);
  // A degraded photograph may miss up to a tenth of its visible markers, but even there none may
  // land in a wrong cell.
  if (v.degraded)
    EXPECT_GE(o.foundVisible, 0.9 * o.visible) << o.foundVisible << " of " << o.visible;
  else
    EXPECT_EQ(o.foundVisible, o.visible);
  // The flag must be set for the quarter turn and stay clear for all other variants.
  EXPECT_EQ(o.turned, std::string(v.name) == "quarter_turn");
}

INSTANTIATE_TEST_SUITE_P(Variants, DetectionOnPhotographs, testing::ValuesIn(kSyntheticVariants),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
