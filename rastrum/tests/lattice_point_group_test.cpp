// Lattice-marker sheets: the snapping and ordering rules on made-up
// correspondences, the limits, and whole rendered photographs run through
// binarisation, region labelling and the election, beside OpenCV's
// findCirclesGrid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>

#include "rastrum/analysis/lattice_point_group.h"
#include "rastrum/tests/sheet_render.h"

namespace {

using sheet_render::SSheetView;

// Reaches the ordering step directly, with the correspondences a sheet
// check would leave.
template <class Base>
class Probe : public Base {
 public:
  using Base::SnapToLattice;
  using EErrorCode = CLatticePointGroup::EErrorCode;
  Probe(int nLong, int nShort) {
    C1DArray<C2DVector> none;
    this->SetMember(640, 480, nLong, nShort, none);
  }
  // (image x, image y, u, v) entries.
  void Put(const std::vector<std::array<double, 4>>& entries) {
    this->m_points.clear();
    for (const auto& e : entries) {
      typename Base::SCorrespondPoint p;
      p.image.SetVector(e[0], e[1]);
      p.lattice.SetVector(e[2], e[3]);
      this->m_points.push_back(p);
    }
  }
  EErrorCode Sort() { return this->SortMarker(); }
  std::vector<std::array<double, 2>> Points() const {
    C1DArray<C2DVector> out;
    this->GetRightPoint(out);
    std::vector<std::array<double, 2>> v;
    for (int i = 0; i < out.GetSize(); ++i) v.push_back({out[i].GetData(0), out[i].GetData(1)});
    return v;
  }
};

// A lattice of nLong x nShort correspondences, u along the long side: image
// position (100 + 40 i, 80 + 40 j), u = 100 i, v = 100 j; `skip` entries
// left out.
std::vector<std::array<double, 4>> Grid(int nLong, int nShort,
                                        const std::vector<std::array<int, 2>>& skip = {}) {
  std::vector<std::array<double, 4>> g;
  for (int j = 0; j < nShort; ++j)
    for (int i = 0; i < nLong; ++i) {
      if (std::find(skip.begin(), skip.end(), std::array<int, 2>{i, j}) != skip.end()) continue;
      g.push_back({100.0 + 40 * i, 80.0 + 40 * j, 100.0 * i, 100.0 * j});
    }
  return g;
}

// A face-on lattice of exact points, 50 px apart, `skip` left out.
C1DArray<C2DVector> ExactLattice(int nLong, int nShort,
                                 const std::vector<std::array<int, 2>>& skip) {
  std::vector<C2DVector> pts;
  for (int j = 0; j < nShort; ++j)
    for (int i = 0; i < nLong; ++i)
      if (std::find(skip.begin(), skip.end(), std::array<int, 2>{i, j}) == skip.end())
        pts.emplace_back(200.0 + 50 * i, 150.0 + 50 * j);
  C1DArray<C2DVector> a;
  a.SetSize(static_cast<int>(pts.size()));
  for (int k = 0; k < a.GetSize(); ++k) a[k] = pts[k];
  return a;
}

TEST(LatticePointGroup, SnapsToTheNearestPitch) {
  struct Case {
    double in, out;
  } cases[] = {{150.7, 100}, {151.2, 200}, {-150.9, -100}, {-151, -200}, {49.9, 0},
               {-49, 0},     {250, 200},   {-250.5, -200}, {0, 0},       {2e9, 2e9}};
  for (const Case& c : cases) {
    double out = 12345;
    ASSERT_TRUE(Probe<CLatticePointGroup>::SnapToLattice(c.in, out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  // Beyond int, or no number: not accepted rather than converted.
  for (double bad : {3e9, -3e9, 1e300, std::nan("")}) {
    double out = 7;
    EXPECT_FALSE(Probe<CLatticePointGroup>::SnapToLattice(bad, out)) << bad;
    EXPECT_EQ(out, 7);
  }
}

TEST(LatticePointGroup, TooFewCandidatesOrNoneLeft) {
  CLatticePointGroup none;
  EXPECT_EQ(none.ElectTruePoints(), CLatticePointGroup::NO_CANDIDATE);

  // Eight points of a perfect lattice: a centre needs eight more around it.
  const C1DArray<C2DVector> eight = ExactLattice(3, 3, {{2, 2}});
  CLatticePointGroup few;
  few.SetMember(640, 480, 3, 3, eight);
  EXPECT_EQ(few.ElectTruePoints(), CLatticePointGroup::NO_CENTER);

  // A 3 x 3 patch taken for a 20 x 20 sheet: the sheet check drops every
  // line, which leaves nothing to order.
  const C1DArray<C2DVector> nine = ExactLattice(3, 3, {});
  CLatticePointGroup patch;
  patch.SetMember(640, 480, 20, 20, nine);
  EXPECT_EQ(patch.ElectTruePoints(), CLatticePointGroup::NO_CENTER);

  // SetMember appends: the second call adds to the first.
  CLatticePointGroup twice;
  twice.SetMember(640, 480, 3, 3, eight);
  twice.SetMember(640, 480, 3, 3, nine);
  C1DArray<C2DVector> out;
  twice.GetRightPoint(out);
  EXPECT_EQ(out.GetSize(), 17);
}

TEST(LatticePointGroup, OrderingRules) {
  using P = Probe<CLatticePointGroup>;
  {  // Row-major from the top left; the missing position is (-1, -1).
    P p(3, 2);
    p.Put(Grid(3, 2, {{1, 1}}));
    ASSERT_EQ(p.Sort(), CLatticePointGroup::SUCCESS);
    const auto pts = p.Points();
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_EQ(pts[0], (std::array<double, 2>{100, 80}));
    EXPECT_EQ(pts[2], (std::array<double, 2>{180, 80}));
    EXPECT_EQ(pts[4], (std::array<double, 2>{-1, -1}));
  }
  {  // u reversed on the image: the order still runs left to right.
    P p(3, 2);
    std::vector<std::array<double, 4>> g = Grid(3, 2);
    for (auto& e : g) e[2] = -e[2];
    p.Put(g);
    ASSERT_EQ(p.Sort(), CLatticePointGroup::SUCCESS);
    EXPECT_EQ(p.Points()[0], (std::array<double, 2>{100, 80}));
  }
  {  // Two correspondences at one position: the later wins.
    P p(3, 2);
    std::vector<std::array<double, 4>> g = Grid(3, 2, {{0, 0}});
    g.push_back({555, 444, 100, 100});
    p.Put(g);
    ASSERT_EQ(p.Sort(), CLatticePointGroup::SUCCESS);
    EXPECT_EQ(p.Points()[4], (std::array<double, 2>{555, 444}));
  }
  {  // More correspondences than lattice points.
    P p(2, 2);
    p.Put(Grid(3, 2));
    EXPECT_EQ(p.Sort(), CLatticePointGroup::TOO_MANY_POINTS);
  }
  {  // A line longer than its count would wrap into the next row: refused,
     // and the list stays as it was.
    P p(3, 3);
    p.Put(Grid(4, 2));
    EXPECT_EQ(p.Sort(), CLatticePointGroup::OUTSIDE_LATTICE);
    EXPECT_EQ(p.Points().size(), 8u);
  }
  {  // Lattice size below 1.
    P p(0, 5);
    p.Put({});
    EXPECT_EQ(p.Sort(), CLatticePointGroup::BAD_LATTICE_SIZE);
  }
}

TEST(LatticePointGroupForVoidCorner, CornerStates) {
  using P = Probe<CLatticePointGroupForVoidCorner>;
  struct Case {
    const char* what;
    std::vector<std::array<int, 2>> skip;  // (i, j) left out of a 4 x 3 lattice
    CLatticePointGroup::EErrorCode code;
    std::array<double, 2> first;  // the first output point on success
  } cases[] = {
      {"A and E", {{0, 0}, {3, 2}}, CLatticePointGroup::SEVERAL_VOID_CORNERS, {}},
      {"A and B", {{0, 0}, {3, 0}}, CLatticePointGroup::SEVERAL_VOID_CORNERS, {}},
      {"none", {}, CLatticePointGroup::NO_VOID_CORNER, {}},
      {"E: the first corner comes first", {{3, 2}}, CLatticePointGroup::SUCCESS, {100, 80}},
      {"A: the far corner comes first", {{0, 0}}, CLatticePointGroup::SUCCESS, {220, 160}},
      {"B", {{3, 0}}, CLatticePointGroup::SUCCESS, {100, 160}},
      {"D", {{0, 2}}, CLatticePointGroup::SUCCESS, {220, 80}},
      {"B and D read as B: D comes first", {{3, 0}, {0, 2}}, CLatticePointGroup::SUCCESS, {-1, -1}},
  };
  for (const Case& c : cases) {
    P p(4, 3);
    p.Put(Grid(4, 3, c.skip));
    ASSERT_EQ(p.Sort(), c.code) << c.what;
    if (c.code != CLatticePointGroup::SUCCESS) {
      EXPECT_EQ(p.Points().size(), 12 - c.skip.size()) << c.what;
      continue;
    }
    const auto pts = p.Points();
    ASSERT_EQ(pts.size(), 12u) << c.what;
    EXPECT_EQ(pts.front(), c.first) << c.what;
    EXPECT_EQ(pts.back(), (std::array<double, 2>{-1, -1})) << c.what;
  }
  {  // Equal extents: the grid is read transposed, still four in a group.
    P p(4, 4);
    p.Put(Grid(4, 4, {{3, 3}}));
    ASSERT_EQ(p.Sort(), CLatticePointGroup::SUCCESS);
    EXPECT_EQ(p.Points().back(), (std::array<double, 2>{-1, -1}));
  }
  {
    P p(2, 2);
    p.Put(Grid(3, 2));
    EXPECT_EQ(p.Sort(), CLatticePointGroup::BAD_LATTICE_SIZE);
  }
}

TEST(LatticePointGroup, SparseOuterLinesAreDropped) {
  // The last column holds nShort - 3 points (dropped) or nShort - 2 (kept).
  for (int left : {5, 6}) {
    std::vector<std::array<int, 2>> skip;
    for (int j = 0; j < 8 - left; ++j) skip.push_back({10, j});
    CLatticePointGroup group;
    group.SetMember(1000, 700, 11, 8, ExactLattice(11, 8, skip));
    ASSERT_EQ(group.ElectTruePoints(), CLatticePointGroup::SUCCESS) << left;
    C1DArray<C2DVector> out;
    group.GetRightPoint(out);
    ASSERT_EQ(out.GetSize(), 88);
    int found = 0;
    for (int j = 0; j < 8; ++j) found += out[j * 11 + 10].GetData(0) >= 0;
    EXPECT_EQ(found, left == 5 ? 0 : 6) << left;
  }
}

struct SResult {
  int code;
  int worst = -1;      // index of the worst point
  double error = 0.0;  // its distance, pixels
  bool order = true;   // every point at its place
};

// Runs the pipeline on the view's photograph and compares with the
// projected marker centres in the expected order: sheet row j, column i at
// index j * nLong + i, or for the empty-corner class the order that ends at
// that corner (`voidCorner` is its (i, j) on the sheet).
template <class Group>
SResult Detect(const SSheetView& view, C1DArray<C2DVector>* found = nullptr) {
  const C1DArray<C2DVector> candidates = sheet_render::FindCandidates(sheet_render::Render(view));
  Group group;
  group.SetMember(view.width, view.height, view.nLong, view.nShort, candidates);
  SResult r;
  r.code = group.ElectTruePoints();
  if (r.code != CLatticePointGroup::SUCCESS) return r;
  C1DArray<C2DVector> out;
  group.GetRightPoint(out);
  if (out.GetSize() != view.nLong * view.nShort) {
    r.order = false;
    return r;
  }
  for (int j = 0; j < view.nShort; ++j)
    for (int i = 0; i < view.nLong; ++i) {
      const int k = j * view.nLong + i;
      const auto e = sheet_render::Expected(view, i, j);
      const double d = std::hypot(out[k].GetData(0) - e[0], out[k].GetData(1) - e[1]);
      if (d > r.error) {
        r.error = d;
        r.worst = k;
      }
    }
  r.order = r.error <= 1.0;
  if (found) *found = out;
  return r;
}

TEST(LatticePointGroup, RenderedSheetsAreFoundInRowOrder) {
  std::mt19937 rng(2024);
  for (int trial = 0; trial < 24; ++trial) {
    const SSheetView view = sheet_render::RandomView(rng, 0.7, 40 * 3.14159265 / 180, 8, 50);
    const SResult r = Detect<CLatticePointGroup>(view);
    EXPECT_EQ(r.code, CLatticePointGroup::SUCCESS)
        << "trial " << trial << " tilt " << view.tilt << " turn " << view.turn << " clutter "
        << view.clutter.size();
    EXPECT_TRUE(r.order) << "trial " << trial << " point " << r.worst << " off by " << r.error
                         << " tilt " << view.tilt << " turn " << view.turn;
  }
}

TEST(LatticePointGroupForVoidCorner, EveryViewGivesOneOrder) {
  std::mt19937 rng(77);
  for (int trial = 0; trial < 16; ++trial) {
    // Any in-plane turn; odd trials upside down.
    const double pi = 3.14159265358979;
    SSheetView view = sheet_render::RandomView(rng, 0.7, pi / 2, 0, 50, trial % 2 ? pi : 0.0);
    view.missing = {{view.nLong - 1, view.nShort - 1}};
    const SResult r = Detect<CLatticePointGroupForVoidCorner>(view);
    EXPECT_EQ(r.code, CLatticePointGroup::SUCCESS) << "trial " << trial << " turn " << view.turn;
    EXPECT_TRUE(r.order) << "trial " << trial << " point " << r.worst << " off by " << r.error
                         << " turn " << view.turn;
  }
}

TEST(LatticePointGroup, AgreesWithFindCirclesGrid) {
  std::mt19937 rng(5);
  int compared = 0;
  for (int trial = 0; trial < 10; ++trial) {
    const SSheetView view = sheet_render::RandomView(rng, 0.5, 30 * 3.14159265 / 180, 0, 0);
    const CPixelArray picture = sheet_render::Render(view);
    C1DArray<C2DVector> ours;
    const SResult r = Detect<CLatticePointGroup>(view, &ours);
    ASSERT_EQ(r.code, CLatticePointGroup::SUCCESS) << trial;
    cv::Mat bgr(view.height, view.width, CV_8UC3,
                const_cast<unsigned char*>(picture.GetPixelPtr()));
    std::vector<cv::Point2f> centres;
    if (!cv::findCirclesGrid(bgr, cv::Size(view.nLong, view.nShort), centres,
                             cv::CALIB_CB_SYMMETRIC_GRID))
      continue;
    ++compared;
    ASSERT_EQ(static_cast<int>(centres.size()), ours.GetSize());
    // The same point set: every OpenCV centre has one of ours within 1 px.
    for (const cv::Point2f& c : centres) {
      double best = 1e9;
      for (int k = 0; k < ours.GetSize(); ++k)
        best = std::min(best, std::hypot(ours[k].GetData(0) - c.x, ours[k].GetData(1) - c.y));
      EXPECT_LE(best, 1.0) << "trial " << trial;
    }
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
