// Stereo matching along epipolar lines: a rendered stereo pair of two
// textured planes seen by two known cameras (line, segment and projection
// matching against the projected truth), and the candidate rules on small
// pictures with copied windows: lines outside the picture, 45-degree lines,
// the 41-row segment, record order, refused identifiers and points.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/epipolar_point_group.h"
#include "rastrum/analysis/harris_operator.h"
#include "rastrum/tests/corner_scene.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

using matching_fixture::Points;
using matching_fixture::ToPixels;

using matching_fixture::ToImage;

C33Matrix ToC33(const cv::Matx33d& m) {
  return C33Matrix(m(0, 0), m(0, 1), m(0, 2), m(1, 0), m(1, 1), m(1, 2), m(2, 0), m(2, 1), m(2, 2));
}

// Two cameras (f 500, principal point (320, 240), 640 x 480) over a folded
// scene: plane A, Z = 10 for X < 0.5, and plane B, Z = 9.7 + 0.6 X beyond,
// one texture laid over both by (X, Y).  Camera 1 sits at the origin;
// camera 2 sees R X + t.
struct SStereo {
  cv::Mat image1, image2;
  cv::Matx33d K, R;
  cv::Vec3d t;
  cv::Matx33d F;  // p1^T F p2 = 0

  // Scene point seen by camera (R, t) at pixel (u, v).
  cv::Vec3d Hit(const cv::Matx33d& r, const cv::Vec3d& tt, double u, double v) const {
    const cv::Vec3d c = -(r.t() * tt);
    const cv::Vec3d d = r.t() * (K.inv() * cv::Vec3d(u, v, 1.0));
    double best = std::numeric_limits<double>::infinity();
    cv::Vec3d hit(0, 0, -1);
    const double sa = (10.0 - c[2]) / d[2];
    const cv::Vec3d pa = c + sa * d;
    if (sa > 0 && pa[0] < 0.5) best = sa, hit = pa;
    const cv::Vec3d n(-0.6, 0.0, 1.0);
    const double sb = (9.7 - n.dot(c)) / n.dot(d);
    const cv::Vec3d pb = c + sb * d;
    if (sb > 0 && pb[0] >= 0.5 && sb < best) hit = pb;
    return hit;
  }
  cv::Point2d Project(const cv::Matx33d& r, const cv::Vec3d& tt, const cv::Vec3d& x) const {
    const cv::Vec3d q = K * (r * x + tt);
    return {q[0] / q[2], q[1] / q[2]};
  }
  cv::Point2d Truth(double u, double v) const {
    return Project(R, t, Hit(cv::Matx33d::eye(), cv::Vec3d(0, 0, 0), u, v));
  }
};

const SStereo& Stereo() {
  static const SStereo s = [] {
    SStereo st;
    st.K = cv::Matx33d(500, 0, 320, 0, 500, 240, 0, 0, 1);
    const double a = 2.0 * CV_PI / 180.0;
    st.R = cv::Matx33d(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a));
    st.t = cv::Vec3d(-0.6, 0.05, 0.0);
    const cv::Matx33d tx(0, -st.t[2], st.t[1], st.t[2], 0, -st.t[0], -st.t[1], st.t[0], 0);
    const cv::Matx33d f21 = st.K.inv().t() * tx * st.R * st.K.inv();  // p2^T F21 p1 = 0
    st.F = f21.t();
    const cv::Mat texture = corner_scene::Texture(960, 720, 1400, 4, 77);
    auto render = [&](const cv::Matx33d& r, const cv::Vec3d& tt, std::uint32_t seed) {
      cv::Mat mx(480, 640, CV_32F), my(480, 640, CV_32F), out, wide, noise(480, 640, CV_16SC3);
      for (int v = 0; v < 480; ++v)
        for (int u = 0; u < 640; ++u) {
          const cv::Vec3d p = st.Hit(r, tt, u, v);
          mx.at<float>(v, u) = static_cast<float>((p[0] + 8.0) * 60.0);
          my.at<float>(v, u) = static_cast<float>((p[1] + 6.0) * 60.0);
        }
      cv::remap(texture, out, mx, my, cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                cv::Scalar(128, 128, 128));
      cv::RNG rng(seed);
      rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar::all(-3), cv::Scalar::all(4));
      out.convertTo(wide, CV_16SC3);
      wide += noise;
      wide.convertTo(out, CV_8UC3);
      return out;
    };
    st.image1 = render(cv::Matx33d::eye(), cv::Vec3d(0, 0, 0), 1);
    st.image2 = render(st.R, st.t, 2);
    return st;
  }();
  return s;
}

// Corners of the first image well inside, where the truth lies inside the
// second image too.
C1DArray<C2DCoordinate> StereoPoints(const SStereo& s) {
  C1DArray<C2DCoordinate> corners;
  EXPECT_TRUE(CHarrisOperator().CalcPoint(ToPixels(s.image1), 200, corners));
  std::vector<std::pair<double, double>> kept;
  for (int i = 0; i < corners.GetSize(); ++i) {
    const cv::Point2d q = s.Truth(corners[i].GetData(0), corners[i].GetData(1));
    if (q.x > 10 && q.x < 630 && q.y > 10 && q.y < 470)
      kept.emplace_back(corners[i].GetData(0), corners[i].GetData(1));
  }
  return Points(kept);
}

int CloseMatches(const SStereo& s, const C1DArray<CCorrespondingPoint>& m, double tol) {
  int close = 0;
  for (int i = 0; i < m.GetSize(); ++i) {
    const cv::Point2d q = s.Truth(m[i].GetFirstPoint().GetData(0), m[i].GetFirstPoint().GetData(1));
    close += std::hypot(q.x - m[i].GetSecondPoint().GetData(0),
                        q.y - m[i].GetSecondPoint().GetData(1)) <= tol;
  }
  return close;
}

TEST(EpipolarPointGroup, RenderedStereoPairAlongLinesAndSegments) {
  const SStereo& s = Stereo();
  const CImage first = ToImage(s.image1), second = ToImage(s.image2);
  const C1DArray<C2DCoordinate> pts = StereoPoints(s);
  ASSERT_GE(pts.GetSize(), 100);
  // The truth lies on each point's line.
  for (int i = 0; i < pts.GetSize(); ++i) {
    const cv::Point2d q = s.Truth(pts[i].GetData(0), pts[i].GetData(1));
    const cv::Vec3d l = s.F.t() * cv::Vec3d(pts[i].GetData(0), pts[i].GetData(1), 1.0);
    ASSERT_LT(std::abs(l.dot(cv::Vec3d(q.x, q.y, 1.0))) / std::hypot(l[0], l[1]), 1e-6);
  }

  CEpipolarPointGroup g;
  ASSERT_TRUE(g.TemplateMatchingOnEpipolarLine(first, 0, second, 1, pts, ToC33(s.F)));
  C1DArray<CCorrespondingPoint> lineMatches;
  ASSERT_TRUE(g.GetMatchedPoints(0, 1, lineMatches));
  EXPECT_GE(CloseMatches(s, lineMatches, 1.0), 0.9 * pts.GetSize());
  EXPECT_EQ(static_cast<int>(g.GetEpipolarLines().size()), pts.GetSize());
  SImagePoints in1, in2;
  ASSERT_TRUE(g.GetImagePoints(0, in1));
  ASSERT_TRUE(g.GetImagePoints(1, in2));
  ASSERT_EQ(in1.points.GetSize(), lineMatches.GetSize());
  for (int k = 0; k < in1.points.GetSize(); ++k) {
    EXPECT_EQ(in1.points[k].GetData(0), pts[in1.indices[k]].GetData(0));
    EXPECT_EQ(in2.points[k].GetData(1), lineMatches[k].GetSecondPoint().GetData(1));
    EXPECT_EQ(in2.indices[k], in1.indices[k]);
  }

  // The segment around each point's true place gives the same.
  int close = 0, same = 0;
  for (int i = 0; i < pts.GetSize(); ++i) {
    const cv::Point2d q = s.Truth(pts[i].GetData(0), pts[i].GetData(1));
    CEpipolarPointGroup one;
    C1DArray<C2DCoordinate> p = Points({{pts[i].GetData(0), pts[i].GetData(1)}});
    if (!one.TemplateMatchingOnEpipolarSegment(first, 0, second, 1, p, q.x - pts[i].GetData(0),
                                               q.y - pts[i].GetData(1), ToC33(s.F)))
      continue;
    C1DArray<CCorrespondingPoint> m;
    ASSERT_TRUE(one.GetMatchedPoints(0, 1, m));
    close += CloseMatches(s, m, 1.0);
    for (int k = 0; k < lineMatches.GetSize(); ++k)
      same += lineMatches[k].GetFirstPoint() == m[0].GetFirstPoint() &&
              lineMatches[k].GetSecondPoint() == m[0].GetSecondPoint();
  }
  EXPECT_GE(close, 0.9 * pts.GetSize());
  EXPECT_GE(same, 0.9 * lineMatches.GetSize());
}

TEST(EpipolarPointGroup, ProjectionMatchingPicksCornersAtTheProjections) {
  const SStereo& s = Stereo();
  const C1DArray<C2DCoordinate> pts = StereoPoints(s);
  C1DArray<C3DVector> space;
  space.SetSize(pts.GetSize());
  for (int i = 0; i < pts.GetSize(); ++i) {
    const cv::Vec3d x = s.Hit(cv::Matx33d::eye(), cv::Vec3d(0, 0, 0), pts[i].GetData(0) + 0.4,
                              pts[i].GetData(1) - 0.3);
    space[i] = C3DVector(x[0], x[1], x[2]);
  }
  CEpipolarPointGroup g;
  const C3DVector zero(0, 0, 0), t2(s.t[0], s.t[1], s.t[2]);
  const C2DVector c(320, 240);
  C1DArray<C2DCoordinate> projected;
  ASSERT_TRUE(g.ProjectPoints(space, C33Matrix(), zero, 500, c, projected));
  EXPECT_NEAR(projected[0].GetData(0), pts[0].GetData(0) + 0.4, 1e-9);
  ASSERT_TRUE(g.TemplateMatchingByProjection(ToImage(s.image1), 0, ToImage(s.image2), 1, space,
                                             C33Matrix(), zero, ToC33(s.R), t2, 500, c, 500, c));
  SImagePoints found;
  ASSERT_TRUE(g.GetImagePoints(0, found));
  EXPECT_FALSE(g.GetImagePoints(1, found));  // only the first image's record
  // The projections fall between pixels and the threshold is the matcher's
  // default 0.8: most, not all, points find their corner.
  EXPECT_GE(found.points.GetSize(), 0.7 * pts.GetSize());
  for (int k = 0; k < found.points.GetSize(); ++k) {
    const C2DCoordinate& q = projected[found.indices[k]];
    EXPECT_LE(std::hypot(found.points[k].GetData(0) - q.GetData(0),
                         found.points[k].GetData(1) - q.GetData(1)),
              2.0);
  }
  C1DArray<CCorrespondingPoint> none;
  EXPECT_FALSE(g.GetMatchedPoints(0, 1, none));  // the pair list is not used
  // Behind the camera or at depth 0: skipped by the margin test.
  space.SetSize(2);
  space[0] = C3DVector(0, 0, 0);
  space[1] = C3DVector(0, 0, -10);
  EXPECT_FALSE(g.TemplateMatchingByProjection(ToImage(s.image1), 0, ToImage(s.image2), 1, space,
                                              C33Matrix(), zero, ToC33(s.R), t2, 500, c, 500, c));
}

// Small pictures: the first point's window copied to chosen places of the
// second picture.
struct SPlaced {
  CImage first, second;
};

SPlaced Placed(const std::vector<std::pair<int, int>>& places, int x = 60, int y = 60) {
  cv::Mat a = matching_fixture::Noise(120, 120, 31), b = matching_fixture::Noise(120, 120, 32);
  for (const auto& p : places) matching_fixture::CopyWindow(a, x, y, b, p.first, p.second, 5);
  return {ToImage(a), ToImage(b)};
}

// F whose line for every point is (l1, l2, l3).
C33Matrix FixedLine(double l1, double l2, double l3) {
  return C33Matrix(0, 0, 0, 0, 0, 0, l1, l2, l3);
}
// Rectified pair: the line of (x, y) is the row y.
const C33Matrix kRows(0, 0, 0, 0, 0, -1, 0, 1, 0);
// The line of (x, y) is the column x.
const C33Matrix kColumns(0, 0, -1, 0, 0, 0, 1, 0, 0);

CCorrespondingPoint OnlyMatch(CEpipolarPointGroup& g, int a = 0, int b = 1) {
  C1DArray<CCorrespondingPoint> m;
  EXPECT_TRUE(g.GetMatchedPoints(a, b, m));
  return m.GetSize() == 1 ? m[0] : CCorrespondingPoint();
}

TEST(EpipolarPointGroup, CandidateRules) {
  const C1DArray<C2DCoordinate> p = Points({{60, 60}});
  {  // A 45-degree line is scanned by rows: of two equal windows on it the
     // one in the upper row wins (a column scan would meet the other first).
    struct Case {
      C33Matrix f;
      std::vector<std::pair<int, int>> places;
      double x, y;
    } cases[] = {{FixedLine(1, 1, -120), {{40, 80}, {80, 40}}, 80, 40},
                 {FixedLine(1, -1, 40), {{60, 100}, {40, 80}}, 40, 80}};
    for (const Case& c : cases) {
      const SPlaced s = Placed(c.places);
      CEpipolarPointGroup g;
      ASSERT_TRUE(g.TemplateMatchingOnEpipolarLine(s.first, 0, s.second, 1, p, c.f));
      const CCorrespondingPoint m = OnlyMatch(g);
      EXPECT_EQ(m.GetSecondPoint().GetData(0), c.x);
      EXPECT_EQ(m.GetSecondPoint().GetData(1), c.y);
    }
  }
  {  // Lines outside the picture, within 5 px of its border, or degenerate.
    const SPlaced s = Placed({{60, 5}});
    const C33Matrix lines[] = {
        FixedLine(0, 1, 200), FixedLine(0, 1, -5), FixedLine(0, 1, -114),       FixedLine(1, 0, -3),
        FixedLine(0, 0, 0),   FixedLine(0, 0, 1),  FixedLine(1e-301, 1e-300, 1)};
    for (const C33Matrix& f : lines) {
      CEpipolarPointGroup g;
      EXPECT_FALSE(g.TemplateMatchingOnEpipolarLine(s.first, 0, s.second, 1, p, f));
      EXPECT_EQ(g.GetEpipolarLines().size(), 1u);  // the line stays
      SImagePoints r;
      EXPECT_FALSE(g.GetImagePoints(0, r));
    }
  }
  {  // Displacement (0, 0): the 41 rows or columns centred on the point.
    struct Case {
      int x, y;
      bool rows, found;
    } cases[] = {{60, 80, true, true},  {60, 81, true, false}, {60, 40, true, true},
                 {60, 39, true, false}, {80, 60, false, true}, {81, 60, false, false},
                 {40, 60, false, true}, {39, 60, false, false}};
    for (const Case& c : cases) {
      const SPlaced s = Placed({{c.x, c.y}});
      CEpipolarPointGroup g;
      EXPECT_EQ(g.TemplateMatchingOnEpipolarSegment(s.first, 0, s.second, 1, p, 0.0, 0.0,
                                                    c.rows ? kColumns : kRows),
                c.found)
          << c.x << "," << c.y;
      // The whole line finds it either way.
      EXPECT_TRUE(
          g.TemplateMatchingOnEpipolarLine(s.first, 0, s.second, 1, p, c.rows ? kColumns : kRows));
    }
  }
}

TEST(EpipolarPointGroup, RecordsIdentifiersAndRefusedPoints) {
  const SPlaced s = Placed({{70, 60}});
  const SPlaced other = Placed({{90, 60}});
  CEpipolarPointGroup g;
  ASSERT_TRUE(g.TemplateMatchingOnEpipolarLine(s.first, 0, s.second, 1, Points({{60, 60}}), kRows));
  ASSERT_TRUE(
      g.TemplateMatchingOnEpipolarLine(other.first, 0, other.second, 1, Points({{60, 60}}), kRows));
  EXPECT_EQ(OnlyMatch(g).GetSecondPoint().GetData(0), 70.0);  // the first record
  C1DArray<CCorrespondingPoint> out;
  out.SetSize(2);
  EXPECT_TRUE(g.GetMatchedPoints(1, 0, out));  // no record: out unchanged, still holds 2
  EXPECT_EQ(out.GetSize(), 2);
  C1DArray<CCorrespondingPoint> empty;
  EXPECT_FALSE(g.GetMatchedPoints(1, 0, empty));
  SImagePoints r;
  ASSERT_TRUE(g.GetImagePoints(1, r));
  EXPECT_EQ(r.points[0].GetData(0), 70.0);
  EXPECT_TRUE(g.GetImagePoints(1, r));  // into a copy of itself
  EXPECT_FALSE(g.GetImagePoints(2, r));

  // The same pair the other way round: ids (1, 0) are two tables' rows too.
  CEpipolarPointGroup h;
  EXPECT_TRUE(h.TemplateMatchingOnEpipolarLine(s.first, 1, s.second, 0, Points({{60, 60}}), kRows));
  EXPECT_EQ(OnlyMatch(h, 1, 0).GetFirstImageID(), 1);

  // Identifiers the matcher's tables cannot hold: false, nothing appended.
  const int pairs[][2] = {{0, 0}, {1, 1}, {2, 1}, {0, -1}, {3, 4}};
  for (const auto& ids : pairs) {
    CEpipolarPointGroup k;
    EXPECT_FALSE(k.TemplateMatchingOnEpipolarLine(s.first, ids[0], s.second, ids[1],
                                                  Points({{60, 60}}), kRows));
    EXPECT_FALSE(k.TemplateMatchingOnEpipolarSegment(s.first, ids[0], s.second, ids[1],
                                                     Points({{60, 60}}), 10, 0, kRows));
    EXPECT_TRUE(k.GetEpipolarLines().empty());
  }

  // Points whose window would leave the first picture, or not numbers: no
  // match for them, the others still matched.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CEpipolarPointGroup k;
  ASSERT_TRUE(k.TemplateMatchingOnEpipolarLine(
      s.first, 0, s.second, 1, Points({{4.9, 60}, {60, 60}, {60, 115.5}, {nan, 60}, {1e300, 60}}),
      kRows));
  SImagePoints firsts;
  ASSERT_TRUE(k.GetImagePoints(0, firsts));
  ASSERT_EQ(firsts.points.GetSize(), 1);
  EXPECT_EQ(firsts.indices[0], 1);
  EXPECT_EQ(k.GetEpipolarLines().size(), 5u);
}

}  // namespace
