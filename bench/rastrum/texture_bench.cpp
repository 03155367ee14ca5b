// Rastrum's ortho image and texture atlases beside OpenCV at one thread, on
// the same seeded scenes in the same run; both sides load the picture files:
//   ortho      COrtho::Create, 2,000 triangles into 1000 x 1000             per-triangle warpAffine + fillConvexPoly mask
//   blending   CBlendingTexture::Create, 500 patches into 2048 x 2048       per-triangle warpAffine into the same places
//                                                                          (from one photograph, and from all three blended)
//   simplified CSimplifiedTexture::Create (frontal views), the same patches  the same
#include <benchmark/benchmark.h>

#include <algorithm>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "rastrum/tests/texture_scene.h"
#include "rastrum/texture/blending_texture.h"
#include "rastrum/texture/ortho.h"
#include "rastrum/texture/simplified_texture.h"

namespace {

// Limits OpenCV to one thread before main runs, for benchmarks that fill an ortho image and
// texture atlases from triangles. Two scenes are built once and shared: OrthoScene keeps each
// triangle both as a Rastrum patch and as plain corner coordinates, and AtlasScene holds the
// photographs, points and patches. The OpenCV atlas benchmarks first run CBlendingTexture::Create
// untimed, then read the atlas places back from the shared patches. That call must come before the
// jobs are collected, since the corner coordinates they copy are the ones it leaves there.
struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

// 50 x 20 cells of two triangles over [0, 4] x [0, 2], seeded depths, one
// 1024 x 1024 albedo texture.
struct OrthoScene {
  texture_test::Scene s;
  struct Tri {
    // Corners in texture pixels, matched by index with the world positions below.
    cv::Point2f src[3];
    double x[3], y[3];
  };
  std::vector<Tri> tris;
  OrthoScene() {
    // Dividing by T - 1 instead of T makes the first and last pixels land exactly on 0 and 1.
    const int T = 1024, cols = 50, rows = 20;
    s.AddTexture(texture_test::MakePicture(T, T,
                                           [&](int x, int y, int* c) {
                                             texture_test::Albedo(x / (T - 1.0), y / (T - 1.0), c);
                                           }),
                 1);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> depth(1, 2);
    std::vector<int32_t> ids;
    // Both bounds are inclusive because 50 x 20 cells need 51 x 21 = 1071 corners. They are pushed
    // row by row, so corner (x, y) is at y * (cols + 1) + x.
    for (int y = 0; y <= rows; ++y)
      for (int x = 0; x <= cols; ++x)
        ids.push_back(s.AddPoint(4.0 * x / cols, 2.0 * y / rows, depth(rng)));
    // Takes three indices into ids and records the triangle twice, for Rastrum and for OpenCV.
    // Positions are read back from the stored points, so both sides work from the same
    // coordinates.
    const auto add = [&](int a, int b, int c) {
      int32_t p[3] = {ids[a], ids[b], ids[c]};
      C2DCoordinate t[3];
      Tri tri;
      for (int k = 0; k < 3; ++k) {
        const C3DCoordinate& q = s.points.GetFeaturePtr(p[k])->Get3DShapeCRef().GetPoint();
        tri.x[k] = q.GetData(0);
        tri.y[k] = q.GetData(1);
        // Stretches the 4 x 2 ground over the whole texture: x = 2 gives 0.5 * 1023 = 511.5, and
        // so does y = 1.
        t[k] = C2DCoordinate(tri.x[k] / 4 * (T - 1), tri.y[k] / 2 * (T - 1), ECS_DIGITAL);
        tri.src[k] =
            cv::Point2f(static_cast<float>(t[k].GetData(0)), static_cast<float>(t[k].GetData(1)));
      }
      // The 1 is the number the texture was added under, which BM_Ortho_OpenCV also uses to find
      // the file.
      s.AddPatch(p[0], p[1], p[2], 1, t);
      tris.push_back(tri);
    };
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        // Splits the cell along one diagonal. For the first cell a = 0, and the triangles are 0,
        // 1, 52 and 0, 52, 51, both with the same winding.
        const int a = y * (cols + 1) + x;
        add(a, a + 1, a + cols + 2);
        add(a, a + cols + 2, a + cols + 1);
      }
  }
};

const OrthoScene& TheOrthoScene() {
  static const OrthoScene scene;
  return scene;
}

// One triangle of `source` warped by the affine map src -> dst into `out`,
// only over the triangle's bounding box.
void WarpTriangle(const cv::Mat& source, const cv::Point2f src[3], const cv::Point2f dst[3],
                  cv::Mat& out) {
  // Clipping to the canvas keeps out(box) valid; a triangle wholly outside leaves an empty box and
  // nothing is drawn.
  cv::Rect box =
      cv::boundingRect(std::vector<cv::Point2f>(dst, dst + 3)) & cv::Rect(0, 0, out.cols, out.rows);
  if (box.area() == 0) return;
  cv::Point2f local[3];
  cv::Point poly[3];
  for (int k = 0; k < 3; ++k) {
    // The warped patch has its origin at the box corner, so the corners move with it: x = 105.5 in
    // a box starting at 105 becomes 0.5.
    local[k] = dst[k] - cv::Point2f(static_cast<float>(box.x), static_cast<float>(box.y));
    // The mask polygon takes whole pixels. Neighbours can both cover pixels on a shared edge, and
    // the one drawn later keeps them.
    poly[k] = cv::Point(cvRound(local[k].x), cvRound(local[k].y));
  }
  cv::Mat warped, mask = cv::Mat::zeros(box.size(), CV_8U);
  // The transform is given from source to box, and warpAffine inverts it itself. Replicating the
  // border keeps samples just past the picture's edge from blending with black.
  cv::warpAffine(source, warped, cv::getAffineTransform(src, local), box.size(), cv::INTER_LINEAR,
                 cv::BORDER_REPLICATE);
  cv::fillConvexPoly(mask, poly, 3, 255);
  // out(box) shares out's pixels and already has the size and type of warped, so the masked copy
  // writes into the canvas. This needs source and out to be of one type.
  warped.copyTo(out(box), mask);
}

void BM_Ortho_Rastrum(benchmark::State& state) {
  const OrthoScene& o = TheOrthoScene();
  for (auto _ : state) {
    // Made anew each pass, so setting up the image counts towards the time.
    COrtho image;
    image.Resize(1000, 1000);
    const bool ok =
        image.Create(o.s.points, o.s.patches, o.s.textures, C3DCoordinate(0, 0, 0, ECS_NONE),
                     C3DVector(0, 0, 1), C3DVector(1, 0, 0));
    if (!ok) state.SkipWithError("COrtho::Create failed");
    benchmark::DoNotOptimize(image.GetPixelPtr());
  }
}

void BM_Ortho_OpenCV(benchmark::State& state) {
  const OrthoScene& o = TheOrthoScene();
  const std::string path = o.s.textures.GetTextureImage(1)->GetFilePath();
  for (auto _ : state) {
    // Read inside the loop on purpose: loading the texture is part of the timed work.
    const cv::Mat texture = cv::imread(path);
    // At 250 pixels a unit the 4 x 2 ground fills 1000 columns and 500 rows; Mat takes rows first.
    cv::Mat out = cv::Mat::zeros(500, 1000, CV_8UC3);
    for (const auto& t : o.tris) {
      cv::Point2f dst[3];
      // The far corner (4, 2) becomes (1000, 500), one past the last pixel, and WarpTriangle's
      // clipping takes care of it.
      for (int k = 0; k < 3; ++k)
        dst[k] = cv::Point2f(static_cast<float>(t.x[k] * 250), static_cast<float>(t.y[k] * 250));
      WarpTriangle(texture, t.src, dst, out);
    }
    benchmark::DoNotOptimize(out.data);
  }
}

// 25 x 10 cells of two patches, three cameras of 1280 x 960.
struct AtlasScene {
  texture_test::PhotoScene s;
  AtlasScene() {
    s.AddCamera(2, 1, 10, 1500, 1280, 960);
    s.AddCamera(1.6, 1.1, 9.5, 1500, 1280, 960, true, 3);
    s.AddCamera(2.4, 0.9, 10.5, 1500, 1280, 960, true, -3);
    s.AddGrid(25, 10);
    s.AddGridPatches();
  }
};

// Handed out without const because Create changes the patches' coordinates. The atlas benchmarks
// therefore see whatever the latest Create left in the scene.
AtlasScene& TheAtlasScene() {
  static AtlasScene scene;
  return scene;
}

// Works for an atlas class with Resize, Create and GetPixelPtr of this form, so both texture
// classes are timed by the same loop.
template <class Atlas>
void RunAtlas(benchmark::State& state, Atlas& atlas) {
  AtlasScene& a = TheAtlasScene();
  for (auto _ : state) {
    atlas.Resize(2048, 2048);
    const std::vector<long> left =
        atlas.Create(a.s.images, a.s.points, a.s.patches, a.s.patchIDs, 1, nullptr);
    // A run that placed only some of the patches would look too fast, so leftovers count as an
    // error.
    if (!left.empty()) state.SkipWithError("patches left over");
    benchmark::DoNotOptimize(atlas.GetPixelPtr());
  }
}

void BM_Blending_Rastrum(benchmark::State& state) {
  CBlendingTexture atlas;
  RunAtlas(state, atlas);
}

void BM_Simplified_Rastrum(benchmark::State& state) {
  CSimplifiedTexture atlas;
  RunAtlas(state, atlas);
}

// Every patch warped from the first photograph into the atlas place the
// blending texture gave it, the photographs loaded each round.
void BM_Atlas_OpenCV(benchmark::State& state) {
  AtlasScene& a = TheAtlasScene();
  // Used only for its layout; the pixels it makes are not read.
  CBlendingTexture places;
  places.Resize(2048, 2048);
  places.Create(a.s.images, a.s.points, a.s.patches, a.s.patchIDs, 1, nullptr);
  // Corner pairs are looked up before timing, so the loop measures loading and warping and no
  // scene access.
  struct Job {
    cv::Point2f src[3], dst[3];
  };
  std::vector<Job> jobs;
  for (long id : a.s.patchIDs) {
    const CTexturedPatch p = a.s.patches.GetPatch(static_cast<int32_t>(id));
    int32_t pid[3];
    p.GetPointID(pid);
    C2DCoordinate t[3];
    p.GetCoordinate2D(t);
    Job j;
    for (int k = 0; k < 3; ++k) {
      C2DCoordinate o;
      // Observation 1 must belong to the photograph loaded as photos[0], which is the first entry
      // of the image map.
      a.s.points.GetFeaturePtr(pid[k])->GetObservation(1, o);
      j.src[k] = cv::Point2f(static_cast<float>(o.GetData(0)), static_cast<float>(o.GetData(1)));
      j.dst[k] =
          cv::Point2f(static_cast<float>(t[k].GetData(0)), static_cast<float>(t[k].GetData(1)));
    }
    jobs.push_back(j);
  }
  std::vector<std::string> paths;
  for (const auto& [id, object] : a.s.images.GetImageObjectMapCRef())
    paths.push_back(object->GetImagePath());
  for (auto _ : state) {
    std::vector<cv::Mat> photos;
    // Every photograph is loaded although only the first is warped, which keeps the file reading
    // in the timed work.
    for (const std::string& p : paths) photos.push_back(cv::imread(p));
    cv::Mat atlas = cv::Mat::zeros(2048, 2048, CV_8UC3);
    for (const Job& j : jobs) WarpTriangle(photos[0], j.src, j.dst, atlas);
    benchmark::DoNotOptimize(atlas.data);
  }
}

// The same work as the blending texture: every patch warped from each of
// the three photographs and the three mixed with one weight per photograph,
// into the atlas place the blending texture gave it.
void BM_Blending_OpenCV(benchmark::State& state) {
  AtlasScene& a = TheAtlasScene();
  CBlendingTexture places;
  places.Resize(2048, 2048);
  places.Create(a.s.images, a.s.points, a.s.patches, a.s.patchIDs, 1, nullptr);
  std::vector<std::string> paths;
  std::vector<int32_t> cameras;
  // Paths and camera numbers are gathered in one pass, so index c means the same photograph in
  // cameras, photos and Job::src.
  for (const auto& [id, object] : a.s.images.GetImageObjectMapCRef()) {
    paths.push_back(object->GetImagePath());
    cameras.push_back(static_cast<int32_t>(id));
  }
  struct Job {
    // Indexed by photograph first, then by corner, so src[c] can go straight to
    // getAffineTransform.
    cv::Point2f src[3][3], dst[3];
  };
  std::vector<Job> jobs;
  for (long id : a.s.patchIDs) {
    const CTexturedPatch p = a.s.patches.GetPatch(static_cast<int32_t>(id));
    int32_t pid[3];
    p.GetPointID(pid);
    C2DCoordinate t[3];
    p.GetCoordinate2D(t);
    Job j;
    for (int k = 0; k < 3; ++k) {
      // Bounded by the array's three places and by the cameras that exist.
      for (size_t c = 0; c < 3 && c < cameras.size(); ++c) {
        C2DCoordinate o;
        a.s.points.GetFeaturePtr(pid[k])->GetObservation(cameras[c], o);
        j.src[c][k] =
            cv::Point2f(static_cast<float>(o.GetData(0)), static_cast<float>(o.GetData(1)));
      }
      j.dst[k] =
          cv::Point2f(static_cast<float>(t[k].GetData(0)), static_cast<float>(t[k].GetData(1)));
    }
    jobs.push_back(j);
  }
  // Three equal weights add up to one: 90, 120 and 150 mix to 30 + 40 + 50 = 120.
  const double weight = 1.0 / 3.0;
  for (auto _ : state) {
    std::vector<cv::Mat> photos;
    for (const std::string& p : paths) photos.push_back(cv::imread(p));
    cv::Mat atlas = cv::Mat::zeros(2048, 2048, CV_8UC3);
    for (const Job& j : jobs) {
      // The clipping and local corners follow WarpTriangle, written out here because the three
      // warps must be summed before anything is masked into the atlas.
      cv::Rect box = cv::boundingRect(std::vector<cv::Point2f>(j.dst, j.dst + 3)) &
                     cv::Rect(0, 0, atlas.cols, atlas.rows);
      if (box.area() == 0) continue;
      cv::Point2f local[3];
      cv::Point poly[3];
      for (int k = 0; k < 3; ++k) {
        local[k] = j.dst[k] - cv::Point2f(static_cast<float>(box.x), static_cast<float>(box.y));
        poly[k] = cv::Point(cvRound(local[k].x), cvRound(local[k].y));
      }
      // Summed in floating point, since rounding each third to a byte loses brightness: 100 from
      // all three would give 33 * 3 = 99.
      cv::Mat sum = cv::Mat::zeros(box.size(), CV_32FC3), warped, warpedF;
      for (size_t c = 0; c < photos.size() && c < 3; ++c) {
        cv::warpAffine(photos[c], warped, cv::getAffineTransform(j.src[c], local), box.size(),
                       cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        warped.convertTo(warpedF, CV_32FC3);
        // Adds weight * warpedF to the running sum, in place.
        cv::scaleAdd(warpedF, weight, sum, sum);
      }
      cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U), mixed;
      cv::fillConvexPoly(mask, poly, 3, 255);
      // Rounding to bytes happens once, after the last photograph is added, and the mask is
      // likewise applied once to the finished mix.
      sum.convertTo(mixed, CV_8UC3);
      mixed.copyTo(atlas(box), mask);
    }
    benchmark::DoNotOptimize(atlas.data);
  }
}

}  // namespace

BENCHMARK(BM_Ortho_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ortho_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blending_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Simplified_Rastrum)->Unit(benchmark::kMillisecond);
// Warps from a single photograph, so the three-photograph mix registered next is the closer match
// for BM_Blending_Rastrum.
BENCHMARK(BM_Atlas_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blending_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
