// The cylinder and sphere panoramas: colour interpolation against a float64
// bilinear reference and OpenCV's remap, the creation contract, the blend,
// the geometry of single cameras and a seeded scene that both panoramas must
// reproduce from eight views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <opencv2/imgproc.hpp>

#include "rastrum/panorama/cylinder_panorama.h"
#include "rastrum/panorama/sphere_panorama.h"
#include "rastrum/tests/panorama_scene.h"

namespace {

using panorama_scene::View;

CPixelArray RandomImage(int w, int h, unsigned seed) {
  CPixelArray a(w, h);
  std::mt19937 rng(seed);
  for (long i = 0; i < a.GetSize(); ++i) a.GetPixelPtr()[i] = static_cast<unsigned char>(rng());
  return a;
}

CPixelArray Uniform(int w, int h, int r, int g, int b) {
  CPixelArray a(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      a.SetR(y, x, static_cast<unsigned char>(r));
      a.SetG(y, x, static_cast<unsigned char>(g));
      a.SetB(y, x, static_cast<unsigned char>(b));
    }
  return a;
}

// The float64 bilinear reference of one channel (0 blue .. 2 red).
double Bilinear(const CPixelArray& a, double u, double v, int ch) {
  const int i = static_cast<int>(u), j = static_cast<int>(v);
  const auto P = [&](int x, int y) {
    return static_cast<double>(a.GetPixelPtr()[(y * a.GetWidth() + x) * 3 + ch]);
  };
  if (i >= a.GetWidth() - 1 || j >= a.GetHeight() - 1) return P(i, j);
  const double s = u - i, t = v - j;
  return (1 - s) * (1 - t) * P(i, j) + s * (1 - t) * P(i + 1, j) + (1 - s) * t * P(i, j + 1) +
         s * t * P(i + 1, j + 1);
}

CCameraParam Camera(double f, double cx, double cy, const double R[9] = nullptr) {
  View v{{1, 0, 0, 0, 1, 0, 0, 0, 1}, f, cx, cy, 0, 0};
  if (R != nullptr) std::memcpy(v.R, R, sizeof v.R);
  return panorama_scene::CameraOf(v);
}

template <class T>
C1DArray<T> ListOf(std::initializer_list<T> items) {
  C1DArray<T> list;
  list.SetSize(static_cast<int>(items.size()));
  int i = 0;
  for (const T& t : items) list[i++] = t;
  return list;
}

TEST(PanoramaInterpolation, TableOfPositions) {
  CPixelArray a = RandomImage(7, 5, 1);
  a.SetR(2, 3, 100);  // row 2: columns 3 and 4 hold reds 100 and 101
  a.SetR(2, 4, 101);
  a.SetR(3, 3, 100);
  a.SetR(3, 4, 101);
  CPixelArray thin = RandomImage(1, 6, 2);
  struct Case {
    const CPixelArray* image;
    double u, v;
    int x, y;  // the pixel expected as it is, or -1 for the reference
  } cases[] = {
      {&a, 3, 2, 3, 2},         {&a, 0, 0, 0, 0},         {&a, 6, 4, 6, 4},
      {&a, 7 - 0.3, 2.6, 6, 2}, {&a, 2.4, 5 - 0.3, 2, 4}, {&thin, 0.7, 3.2, 0, 3},
      {&thin, 0.0, 5.9, 0, 5},  {&a, 1.25, 0.75, -1, -1}, {&a, 5.99, 3.01, -1, -1},
  };
  for (const Case& c : cases) {
    int r, g, b;
    rastrum::InterpolateRGB(*c.image, c.u, c.v, r, g, b);
    if (c.x >= 0) {
      EXPECT_EQ(r, c.image->GetR(c.y, c.x)) << c.u << "," << c.v;
      EXPECT_EQ(g, c.image->GetG(c.y, c.x));
      EXPECT_EQ(b, c.image->GetB(c.y, c.x));
    } else {
      EXPECT_EQ(r, static_cast<int>(Bilinear(*c.image, c.u, c.v, 2) + 0.5)) << c.u << "," << c.v;
      EXPECT_EQ(g, static_cast<int>(Bilinear(*c.image, c.u, c.v, 1) + 0.5));
      EXPECT_EQ(b, static_cast<int>(Bilinear(*c.image, c.u, c.v, 0) + 0.5));
    }
  }
  int r, g, b;
  rastrum::InterpolateRGB(a, 3.5, 2, r, g, b);
  EXPECT_EQ(r, 101);  // halfway rounds up
}

// A smooth picture: remap's 1/32-pixel steps then move a value by at most 1.
CPixelArray SmoothImage(int w, int h) {
  CPixelArray a(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int ch = 0; ch < 3; ++ch)
        a.GetPixelPtr()[(y * w + x) * 3 + ch] =
            static_cast<unsigned char>(128 + 100 * std::sin(x / 5.0 + ch) * std::cos(y / 7.0));
  return a;
}

TEST(PanoramaInterpolation, RandomPositionsAgainstFloat64AndRemap) {
  const CPixelArray a = SmoothImage(64, 48);
  cv::Mat src(48, 64, CV_8UC3, const_cast<unsigned char*>(a.GetPixelPtr()));
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> U(0, 1);
  cv::Mat mapx(1, 2000, CV_32F), mapy(1, 2000, CV_32F);
  std::vector<std::array<int, 3>> ours(2000);
  for (int k = 0; k < 2000; ++k) {
    // Inside the last column and row too; float positions so remap sees the same.
    const float u = static_cast<float>(U(rng) * 63.999), v = static_cast<float>(U(rng) * 47.999);
    mapx.at<float>(0, k) = u;
    mapy.at<float>(0, k) = v;
    int r, g, b;
    rastrum::InterpolateRGB(a, u, v, r, g, b);
    ours[k] = {b, g, r};
    for (int ch = 0; ch < 3; ++ch)
      ASSERT_EQ(ours[k][ch], static_cast<int>(Bilinear(a, u, v, ch) + 0.5)) << u << "," << v;
  }
  cv::Mat out;
  cv::remap(src, out, mapx, mapy, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
  for (int k = 0; k < 2000; ++k) {
    if (mapx.at<float>(0, k) >= 63 || mapy.at<float>(0, k) >= 47) continue;  // no blend there
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_LE(std::abs(ours[k][ch] - out.at<cv::Vec3b>(0, k)[ch]), 1);  // remap works in 1/32 px
  }
}

// Every panorama refuses the same calls and leaves its image as it was.
TEST(PanoramaCreate, RefusedCallsLeaveTheImageUntouched) {
  const C1DArray<CPixelArray> two = ListOf({RandomImage(8, 8, 5), RandomImage(8, 8, 6)});
  const C1DArray<CPixelArray> one = ListOf({RandomImage(8, 8, 5)});
  const C1DArray<CCameraParam> oneCam = ListOf({Camera(10, 4, 4)});
  const C1DArray<CPixelArray> none;
  const C1DArray<CCameraParam> noCam;
  struct Case {
    const C1DArray<CPixelArray>* images;
    const C1DArray<CCameraParam>* cameras;
    long w, h;
  } cases[] = {{&two, &oneCam, 36, 18},        {&none, &noCam, 36, 18},
               {&one, &oneCam, 0, 18},         {&one, &oneCam, 36, 0},
               {&one, &oneCam, -5, 18},        {&one, &oneCam, 3000000000L, 2},
               {&one, &oneCam, 2, 3000000000L}};
  CCylinderPanorama cyl;
  CSpherePanorama sph;
  ASSERT_TRUE(cyl.Create(one, oneCam, 20, 10));
  ASSERT_TRUE(sph.Create(one, oneCam, 20, 10));
  const CPixelArray cylBefore = cyl, sphBefore = sph;
  for (const Case& c : cases) {
    EXPECT_FALSE(cyl.Create(*c.images, *c.cameras, c.w, c.h)) << c.w << "x" << c.h;
    EXPECT_FALSE(sph.Create(*c.images, *c.cameras, c.w, c.h)) << c.w << "x" << c.h;
    ASSERT_EQ(cyl.GetWidth(), 20);
    EXPECT_EQ(0, std::memcmp(cyl.GetPixelPtr(), cylBefore.GetPixelPtr(), cyl.GetSize()));
    ASSERT_EQ(sph.GetWidth(), 20);
    EXPECT_EQ(0, std::memcmp(sph.GetPixelPtr(), sphBefore.GetPixelPtr(), sph.GetSize()));
  }
  // A copy keeps its pixels when the original is made again.
  CCylinderPanorama copy(cyl);
  ASSERT_TRUE(cyl.Create(ListOf({Uniform(8, 8, 9, 9, 9)}), oneCam, 40, 20));
  EXPECT_EQ(copy.GetWidth(), 20);
  EXPECT_EQ(0, std::memcmp(copy.GetPixelPtr(), cylBefore.GetPixelPtr(), copy.GetSize()));
}

TEST(CylinderPanorama, BlendTruncatesTheWeightedMean) {
  // Uniform pictures seen at their centres: a 3 x 3 one weighs 1, a 5 x 5 one 2.
  const C1DArray<CPixelArray> images = ListOf({Uniform(3, 3, 100, 0, 0), Uniform(5, 5, 101, 0, 0)});
  const C1DArray<CCameraParam> cams = ListOf({Camera(1, 1.5, 1.5), Camera(1, 2.5, 2.5)});
  CCylinderPanorama cyl;
  ASSERT_TRUE(cyl.Create(images, cams, 360, 180));
  EXPECT_EQ(cyl.GetR(90, 180), 100);  // (100 + 202) / 3
  CSpherePanorama sph;
  ASSERT_TRUE(sph.Create(images, cams, 360, 180));
  EXPECT_EQ(sph.GetR(90, 180), 100);
  // Seen only on the outermost pixels: black.
  const C1DArray<CPixelArray> edge = ListOf({Uniform(2, 2, 200, 200, 200)});
  ASSERT_TRUE(cyl.Create(edge, ListOf({Camera(1, 1, 1)}), 360, 180));
  for (long i = 0; i < cyl.GetSize(); ++i) ASSERT_EQ(cyl.GetPixelPtr()[i], 0);
}

bool Black(const CPixelArray& a, int row, int col) {
  return a.GetR(row, col) == 0 && a.GetG(row, col) == 0 && a.GetB(row, col) == 0;
}

TEST(CylinderPanorama, SingleCamerasFillTheirColumns) {
  const C1DArray<CPixelArray> images = ListOf({Uniform(200, 150, 50, 60, 70)});
  const int W = 720, H = 200;
  CCylinderPanorama cyl;
  // Looking along +z: a band around column W / 2.
  ASSERT_TRUE(cyl.Create(images, ListOf({Camera(150, 100, 75)}), W, H));
  EXPECT_EQ(cyl.GetR(H / 2, W / 2), 50);
  EXPECT_EQ(cyl.GetR(H / 2, W / 2 - 60), 50);  // 30 degrees off, inside the 67-degree view
  EXPECT_EQ(cyl.GetR(H / 2, W / 2 + 60), 50);
  EXPECT_TRUE(Black(cyl, H / 2, 0));
  EXPECT_TRUE(Black(cyl, H / 2, W - 1));
  EXPECT_TRUE(Black(cyl, H / 2, W / 2 + 100));
  // Turned to face -z: the band wraps across the seam.
  const double back[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
  ASSERT_TRUE(cyl.Create(images, ListOf({Camera(150, 100, 75, back)}), W, H));
  EXPECT_EQ(cyl.GetR(H / 2, 1), 50);
  EXPECT_EQ(cyl.GetR(H / 2, W - 2), 50);
  EXPECT_TRUE(Black(cyl, H / 2, W / 2));
}

TEST(CylinderPanorama, SquarePanoramaSkipsASteepCameraOutsideItsCell) {
  // W = H = 360: row 0 lies 72 degrees up, its cell only 57.5 degrees up.  A
  // narrow camera aimed at row 0 covers the pixel but not the cell.
  const int W = 360, H = 360;
  const double radius = W / (2 * M_PI);
  const double elevation = std::atan2(H / 2.0, radius);
  double R[9];
  panorama_scene::LookRotation(0, elevation, 0, R);
  const View v{{R[0], R[1], R[2], R[3], R[4], R[5], R[6], R[7], R[8]}, 100, 10, 10, 21, 21};
  const double d[3] = {0, -H / 2.0, radius};
  double u = 0, y = 0;
  ASSERT_TRUE(panorama_scene::Project(v, d, u, y, 3)) << u << "," << y;  // it sees the pixel
  CCylinderPanorama cyl;
  ASSERT_TRUE(cyl.Create(ListOf({Uniform(21, 21, 90, 90, 90)}),
                         ListOf({panorama_scene::CameraOf(v)}), W, H));
  EXPECT_TRUE(Black(cyl, 0, W / 2));
  // A wide camera aimed the same way covers the cell as well: drawn.
  View wide = v;
  wide.f = 12;
  ASSERT_TRUE(cyl.Create(ListOf({Uniform(21, 21, 90, 90, 90)}),
                         ListOf({panorama_scene::CameraOf(wide)}), W, H));
  EXPECT_EQ(cyl.GetR(0, W / 2), 90);
}

TEST(SpherePanorama, IdentityCameraShowsItsPrincipalPointAtTheCentre) {
  const CPixelArray image = RandomImage(64, 48, 7);
  for (int size : {2, 1}) {
    const int W = 360 * size, H = 180 * size;
    CSpherePanorama sph;
    ASSERT_TRUE(sph.Create(ListOf({image}), ListOf({Camera(40, 30, 20)}), W, H));
    EXPECT_EQ(sph.GetR(H / 2, W / 2), image.GetR(20, 30));
    EXPECT_EQ(sph.GetG(H / 2, W / 2), image.GetG(20, 30));
    EXPECT_EQ(sph.GetB(H / 2, W / 2), image.GetB(20, 30));
    for (int j = 0; j < H; ++j) {
      ASSERT_TRUE(Black(sph, j, 0));
      ASSERT_TRUE(Black(sph, j, W - 1));
    }
    // Translations change nothing.
    C1DArray<CCameraParam> moved = ListOf({Camera(40, 30, 20)});
    moved[0].GetExtrinsicParam().SetTranslateVector(C3DVector(5, -7, 100));
    CSpherePanorama other;
    ASSERT_TRUE(other.Create(ListOf({image}), moved, W, H));
    EXPECT_EQ(0, std::memcmp(other.GetPixelPtr(), sph.GetPixelPtr(), sph.GetSize()));
  }
  // Sizes below 180 rows find their cells too.
  CSpherePanorama small;
  ASSERT_TRUE(small.Create(ListOf({image}), ListOf({Camera(40, 30, 20)}), 100, 50));
  EXPECT_EQ(small.GetR(25, 50), image.GetR(20, 30));
}

// Both panoramas against the scene they were photographed from.
class SceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scene = new panorama_scene::Scene(11);
    views = panorama_scene::MakeViews(8, 2 * M_PI, 400, 300, 300, 12);
    images.SetSize(8);
    cameras.SetSize(8);
    for (int k = 0; k < 8; ++k) {
      images[k] = scene->Render(views[k]);
      cameras[k] = panorama_scene::CameraOf(views[k]);
    }
  }
  static void TearDownTestSuite() { delete scene; }

  // Mean absolute difference over the pixels some view sees 10 px or more
  // inside its picture (beyond the one-degree visibility cells); `direction` gives each output pixel's direction.
  template <class Direction>
  static double MeanError(const CPixelArray& pano, Direction direction, int& covered) {
    double sum = 0;
    covered = 0;
    for (int j = 0; j < pano.GetHeight(); ++j)
      for (int i = 0; i < pano.GetWidth(); ++i) {
        double d[3];
        direction(i, j, d);
        bool seen = false;
        for (const View& v : views) {
          double u, y;
          if (panorama_scene::Project(v, d, u, y, 10)) seen = true;
        }
        if (!seen) continue;
        double bgr[3];
        scene->Sample(d[0], d[1], d[2], bgr);
        for (int ch = 0; ch < 3; ++ch)
          sum += std::fabs(pano.GetPixelPtr()[(j * pano.GetWidth() + i) * 3 + ch] - bgr[ch]);
        ++covered;
      }
    return sum / (3.0 * covered);
  }

  static panorama_scene::Scene* scene;
  static std::vector<View> views;
  static C1DArray<CPixelArray> images;
  static C1DArray<CCameraParam> cameras;
};
panorama_scene::Scene* SceneTest::scene = nullptr;
std::vector<View> SceneTest::views;
C1DArray<CPixelArray> SceneTest::images;
C1DArray<CCameraParam> SceneTest::cameras;

TEST_F(SceneTest, SphereReproducesTheScene) {
  const int W = 720, H = 360;
  CSpherePanorama sph;
  ASSERT_TRUE(sph.Create(images, cameras, W, H));
  int covered = 0;
  const double err = MeanError(
      sph,
      [&](int i, int j, double d[3]) {
        const double lam = -M_PI + i * (2 * M_PI / W), phi = -M_PI / 2 + j * (M_PI / H);
        d[0] = std::cos(phi) * std::sin(lam);
        d[1] = std::sin(phi);
        d[2] = std::cos(phi) * std::cos(lam);
      },
      covered);
  EXPECT_GT(covered, W * H / 4);
  EXPECT_LE(err, 3.0);
}

TEST_F(SceneTest, CylinderReproducesTheScene) {
  const int W = 720, H = 360;  // W = 2H: the visibility cells follow the pixels
  CCylinderPanorama cyl;
  ASSERT_TRUE(cyl.Create(images, cameras, W, H));
  int covered = 0;
  const double radius = W / (2 * M_PI);
  const double err = MeanError(
      cyl,
      [&](int i, int j, double d[3]) {
        const double th = -M_PI + i * (2 * M_PI / W);
        d[0] = radius * std::sin(th);
        d[1] = j - H / 2.0;
        d[2] = radius * std::cos(th);
      },
      covered);
  EXPECT_GT(covered, W * H / 4);
  EXPECT_LE(err, 3.0);
}

}  // namespace
