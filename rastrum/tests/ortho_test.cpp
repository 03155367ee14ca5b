#include "rastrum/texture/ortho.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "rastrum/tests/texture_scene.h"

using texture_test::Scene;
using texture_test::Solid;

namespace {

const C3DCoordinate kOrigin(0, 0, 0, ECS_NONE);
const C3DVector kDown(0, 0, 1), kRight(1, 0, 0);

bool Render(COrtho& o, const Scene& s, int w = 400, int h = 400) {
  o.Resize(w, h);
  return o.Create(s.points, s.patches, s.textures, kOrigin, kDown, kRight);
}

// Red, green, blue of pixel (x, y).
std::array<int, 3> At(const COrtho& o, int x, int y) {
  return {o.GetAtR(y, x), o.GetAtG(y, x), o.GetAtB(y, x)};
}

const std::array<int, 3> kRed{200, 0, 0}, kGreen{0, 200, 0}, kBlack{0, 0, 0};

}  // namespace

TEST(OrthoTest, RefusedCallsLeaveTheObject) {
  Scene s;
  s.AddTexture(Solid(8, 8, 200, 0, 0), 1);
  s.AddQuad(0, 0, 4, 2, 1, 1, 8, 8);
  COrtho never;
  EXPECT_FALSE(never.Create(s.points, s.patches, s.textures, kOrigin, kDown, kRight));
  EXPECT_EQ(never.GetWidth(), 0);
  EXPECT_EQ(never.GetHeight(), 0);

  const C3DVector directions[][2] = {{kDown, kDown},
                                     {kDown, C3DVector(0, 0, -3)},
                                     {C3DVector(0, 0, 0), kRight},
                                     {kDown, C3DVector(0, 0, 0)}};
  for (const auto& dir : directions) {
    COrtho o;
    o.Resize(30, 20);
    std::memset(o.GetPixelPtr(), 7, o.GetSize());
    EXPECT_FALSE(o.Create(s.points, s.patches, s.textures, kOrigin, dir[0], dir[1]));
    EXPECT_EQ(o.GetWidth(), 30);
    EXPECT_EQ(o.GetPixelPtr()[0], 7);
  }
  // No point with a 3D position: no extent to scale by.
  Scene empty;
  empty.AddPointWithout3D();
  COrtho o;
  EXPECT_FALSE(Render(o, empty));
  // All points on one line across the view: an extent of 0.
  Scene line;
  line.AddPoint(0, 0, 0);
  line.AddPoint(3, 0, 1);
  EXPECT_FALSE(Render(o, line));
}

TEST(OrthoTest, ScaleFillsOneSide) {
  struct Case {
    double w, h;
    int W, H;
  } cases[] = {{4, 2, 1000, 500}, {2, 4, 500, 1000}};
  for (const Case& c : cases) {
    Scene s;
    s.AddPoint(1, 1, 0);
    s.AddPoint(1 + c.w, 1 + c.h, 0);
    s.AddPointWithout3D();  // counts for nothing
    COrtho o;
    EXPECT_TRUE(Render(o, s, 1000, 1000));
    EXPECT_EQ(o.GetWidth(), c.W);
    EXPECT_EQ(o.GetHeight(), c.H);
  }
}

TEST(OrthoTest, RowZeroIsTheSmallestY) {
  Scene s;
  s.AddTexture(Solid(8, 8, 200, 0, 0), 1);
  s.AddTexture(Solid(8, 8, 0, 200, 0), 2);
  s.AddQuad(0, 0, 4, 1, 1, 1, 8, 8);  // red at small y
  s.AddQuad(0, 1, 4, 2, 1, 2, 8, 8);  // green at large y
  COrtho o;
  ASSERT_TRUE(Render(o, s));
  ASSERT_EQ(o.GetHeight(), 200);
  EXPECT_EQ(At(o, 200, 10), kRed);
  EXPECT_EQ(At(o, 200, 190), kGreen);
  // A horizontal direction along -x mirrors the columns.
  Scene t;
  t.AddTexture(Solid(8, 8, 200, 0, 0), 1);
  t.AddTexture(Solid(8, 8, 0, 200, 0), 2);
  t.AddQuad(0, 0, 1, 2, 1, 1, 8, 8);  // red at small x
  t.AddQuad(1, 0, 2, 2, 1, 2, 8, 8);
  o.Resize(400, 400);
  ASSERT_TRUE(
      o.Create(t.points, t.patches, t.textures, kOrigin, C3DVector(0, 0, -1), C3DVector(-1, 0, 0)));
  EXPECT_EQ(At(o, 10, 200), kGreen);
  EXPECT_EQ(At(o, 390, 200), kRed);
}

// Two quads over the same area: the one with texture 1 (red) is drawn
// first, then texture 2 (green).
TEST(OrthoTest, DepthDecidesWhatIsSeen) {
  struct Case {
    double redDepth, greenDepth;
    std::array<int, 3> seen;
  } cases[] = {
      {2, 1, kGreen},   // nearer wins
      {1, 2, kRed},     // nearer drawn first stays
      {1, 1, kRed},     // equal depth: the first drawn stays
      {-1, 2, kRed},    // behind the origin plane, but drawn first: kept
      {0, 2, kGreen},   // drawn at depth 0 counts as empty
      {0.5, -1, kRed},  // a later patch behind the origin never wins
  };
  for (const Case& c : cases) {
    Scene s;
    s.AddTexture(Solid(8, 8, 200, 0, 0), 1);
    s.AddTexture(Solid(8, 8, 0, 200, 0), 2);
    s.AddQuad(0, 0, 4, 2, c.redDepth, 1, 8, 8);
    s.AddQuad(0, 0, 4, 2, c.greenDepth, 2, 8, 8);
    COrtho o;
    ASSERT_TRUE(Render(o, s));
    EXPECT_EQ(At(o, 200, 100), c.seen) << c.redDepth << " " << c.greenDepth;
  }
}

TEST(OrthoTest, PatchesLeftOut) {
  Scene s;
  s.AddTexture(Solid(8, 8, 200, 0, 0), 1);
  s.AddPoint(0, 0, 1);
  s.AddPoint(4, 2, 1);
  const int32_t a = s.AddPoint(0, 0, 1), b = s.AddPoint(4, 0, 1), c = s.AddPoint(4, 2, 1);
  const C2DCoordinate t[3] = {C2DCoordinate(0, 0, ECS_DIGITAL), C2DCoordinate(7, 0, ECS_DIGITAL),
                              C2DCoordinate(7, 7, ECS_DIGITAL)};
  s.AddPatch(a, b, c, -1, nullptr);  // no texture
  s.AddPatch(a, b, c, 0, t);         // texture 0
  s.AddPatch(a, b, s.AddPointWithout3D(), 1, t);
  s.AddPatch(a, b, 999, 1, t);  // a point the project lacks
  // Seen edge-on (all three on the line y = 0 of the image), and a
  // triangle mapped onto one texel.
  const int32_t e = s.AddPoint(2, 0, 5);
  s.AddPatch(a, b, e, 1, t);
  const C2DCoordinate one[3] = {t[0], t[0], t[0]};
  s.AddPatch(a, b, c, 1, one);
  COrtho o;
  ASSERT_TRUE(Render(o, s));
  for (int y = 0; y < o.GetHeight(); y += 7)
    for (int x = 0; x < o.GetWidth(); x += 7) ASSERT_EQ(At(o, x, y), kBlack) << x << "," << y;
}

TEST(OrthoTest, MissingTextureFailsAfterTheLowerOnes) {
  for (bool fileMissing : {false, true}) {
    Scene s;
    s.AddTexture(Solid(8, 8, 200, 0, 0), 1);
    s.AddQuad(0, 0, 2, 2, 1, 1, 8, 8);
    s.AddQuad(2, 0, 4, 2, 1, 3, 8, 8);  // texture 3
    if (fileMissing) {
      s.AddTexture(Solid(8, 8, 0, 200, 0), 3);
      std::filesystem::remove(s.textures.GetTextureImage(3)->GetFilePath());
    }
    COrtho o;
    EXPECT_FALSE(Render(o, s));
    EXPECT_EQ(o.GetWidth(), 400);
    EXPECT_EQ(o.GetHeight(), 200);
    EXPECT_EQ(At(o, 100, 100), kRed);
    EXPECT_EQ(At(o, 300, 100), kBlack);
  }
}

TEST(OrthoTest, IntersectRayWithPlane) {
  const double q[3] = {0.5, 0.25, 0}, e[3] = {0, 0, 1};
  double x[3], t;
  // A proper triangle whose edge components add up to 0.
  const double p0[3] = {0, 0, 2}, p1[3] = {1, 0, 2}, p2[3] = {-1, 0, 2};
  EXPECT_FALSE(IntersectRayWithPlane(p0, p1, p2, q, e, x, t));  // collinear
  const double r1[3] = {1, 0, 3}, r2[3] = {-1, -3, 0};          // sums to 0
  ASSERT_TRUE(IntersectRayWithPlane(p0, r1, r2, q, e, x, t));
  EXPECT_NEAR(x[0], 0.5, 1e-12);
  EXPECT_NEAR(x[2], t, 1e-12);
  const double h0[3] = {0, 0, 0}, h1[3] = {0, 1, 0}, h2[3] = {0, 0, 1};  // parallel to e
  EXPECT_FALSE(IntersectRayWithPlane(h0, h1, h2, q, e, x, t));
}

namespace {

double Psnr(const cv::Mat& a, const cv::Mat& b, const cv::Mat& mask) {
  cv::Mat diff;
  cv::absdiff(a, b, diff);
  diff.convertTo(diff, CV_64F);
  diff = diff.mul(diff);
  double total = 0;
  long n = 0;
  for (int y = 0; y < a.rows; ++y)
    for (int x = 0; x < a.cols; ++x) {
      if (!mask.at<unsigned char>(y, x)) continue;
      const cv::Vec3d d = diff.at<cv::Vec3d>(y, x);
      total += d[0] + d[1] + d[2];
      n += 3;
    }
  if (n == 0) return 0;
  const double mse = total / n;
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

cv::Mat ToMat(const CPixelArray& p) {
  return cv::Mat(p.GetHeight(), p.GetWidth(), CV_8UC3, const_cast<unsigned char*>(p.GetPixelPtr()))
      .clone();
}

}  // namespace

// A flat scene of eight triangles at mixed depths with a smooth albedo
// texture: the ortho image against OpenCV's affine warp of each triangle
// and against the albedo itself.
TEST(OrthoTest, FlatSceneMatchesAffineWarpPeer) {
  Scene s;
  const int T = 256;
  const CPixelArray albedo = texture_test::MakePicture(
      T, T, [&](int x, int y, int* c) { texture_test::Albedo(x / (T - 1.0), y / (T - 1.0), c); });
  s.AddTexture(albedo, 1);
  // A 4 x 2 grid of cells over [0, 4] x [0, 2], each cell mapped onto its
  // part of the texture, two triangles a cell.
  struct Tri {
    double x[3], y[3];
  };
  std::vector<Tri> tris;
  for (int cy = 0; cy < 2; ++cy)
    for (int cx = 0; cx < 4; ++cx) {
      const double x0 = cx, x1 = cx + 1, y0 = cy, y1 = cy + 1;
      tris.push_back({{x0, x1, x1}, {y0, y0, y1}});
      tris.push_back({{x0, x1, x0}, {y0, y1, y1}});
    }
  const auto tex = [&](double x, double y) {
    return C2DCoordinate(x / 4 * (T - 1), y / 2 * (T - 1), ECS_DIGITAL);
  };
  for (const Tri& t : tris) {
    int32_t id[3];
    C2DCoordinate tc[3];
    for (int k = 0; k < 3; ++k) {
      id[k] = s.AddPoint(t.x[k], t.y[k], 1 + 0.1 * (t.x[k] + t.y[k]));
      tc[k] = tex(t.x[k], t.y[k]);
    }
    s.AddPatch(id[0], id[1], id[2], 1, tc);
  }
  COrtho o;
  ASSERT_TRUE(Render(o, s, 800, 800));
  ASSERT_EQ(o.GetWidth(), 800);
  ASSERT_EQ(o.GetHeight(), 400);
  const cv::Mat ours = ToMat(o), source = ToMat(albedo);
  cv::Mat peer = cv::Mat::zeros(ours.size(), CV_8UC3), inside = cv::Mat::zeros(ours.size(), CV_8U);
  const double sc = 200;
  for (const Tri& t : tris) {
    cv::Point2f src[3], dst[3];
    cv::Point poly[3];
    for (int k = 0; k < 3; ++k) {
      const C2DCoordinate tc = tex(t.x[k], t.y[k]);
      src[k] = cv::Point2f(static_cast<float>(tc.GetData(0)), static_cast<float>(tc.GetData(1)));
      dst[k] = cv::Point2f(static_cast<float>(t.x[k] * sc), static_cast<float>(t.y[k] * sc));
      poly[k] = cv::Point(static_cast<int>(dst[k].x), static_cast<int>(dst[k].y));
    }
    cv::Mat warped, mask = cv::Mat::zeros(ours.size(), CV_8U);
    cv::warpAffine(source, warped, cv::getAffineTransform(src, dst), ours.size(), cv::INTER_LINEAR,
                   cv::BORDER_REPLICATE);
    cv::fillConvexPoly(mask, poly, 3, 255);
    warped.copyTo(peer, mask);
  }
  // Inside the triangles, two pixels clear of every edge.
  cv::Mat edges = cv::Mat::zeros(ours.size(), CV_8U);
  for (const Tri& t : tris)
    for (int k = 0; k < 3; ++k)
      cv::line(edges, cv::Point(static_cast<int>(t.x[k] * sc), static_cast<int>(t.y[k] * sc)),
               cv::Point(static_cast<int>(t.x[(k + 1) % 3] * sc),
                         static_cast<int>(t.y[(k + 1) % 3] * sc)),
               255, 5);
  cv::bitwise_not(edges, inside);
  EXPECT_GE(Psnr(ours, peer, inside), 30.0);
  // Against the albedo at each pixel's model position.
  cv::Mat truth(ours.size(), CV_8UC3);
  for (int y = 0; y < truth.rows; ++y)
    for (int x = 0; x < truth.cols; ++x) {
      int c[3];
      texture_test::Albedo(x / 800.0, y / 400.0, c);
      truth.at<cv::Vec3b>(y, x) = cv::Vec3b(c[2], c[1], c[0]);
    }
  EXPECT_GE(Psnr(ours, truth, inside), 30.0);
}
