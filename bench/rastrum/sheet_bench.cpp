// Rastrum's filters, histogram, region labelling and lattice-sheet pipeline
// beside OpenCV at one thread, on the same 1600 x 1200 pictures in the same
// run:
//   grey             CGrayScaleFilter          cvtColor BGR2GRAY
//   binarise         CBinarizeFilter(128)      cvtColor + threshold
//   histogram        CreateRGBHistogram        three calcHist
//   regions          SearchRegion(2)           connectedComponentsWithStats per class mask
//   sheet            binarise, label, centroids, ElectTruePoints    findCirclesGrid
// The sheet is an 11 x 8 lattice with 50 clutter blobs beside it.
#include <benchmark/benchmark.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <vector>

#include "rastrum/analysis/filters.h"
#include "rastrum/analysis/histogram.h"
#include "rastrum/analysis/lattice_point_group.h"
#include "rastrum/analysis/region_image.h"
#include "rastrum/tests/sheet_render.h"

namespace {

// Times each image operation twice, once through Rastrum's classes and once through OpenCV. The
// inputs come from fixed seeds and are built once, on first use, inside function-local statics: a
// photograph, a class map and a rendered sheet. OpenCV benchmarks look at the same pixel memory
// through AsMat, so they may only read it, while the in-place Rastrum filters get a fresh copy
// each pass. Results are kept outside the timing loops where a later check or counter needs them.
constexpr int kWidth = 1600, kHeight = 1200;

struct OneThread {
  // The global object's constructor runs before main, so the limit holds before a benchmark
  // starts.
  OneThread() { cv::setNumThreads(1); }
} oneThread;

// A photograph-like picture: shading with grain.
const CPixelArray& Photo() {
  static const CPixelArray photo = [] {
    CPixelArray a;
    a.Resize(kWidth, kHeight);
    // The fixed seed and plain remainders, instead of a library distribution, give the same
    // picture with every standard library.
    std::mt19937 rng(68);
    unsigned char* p = a.GetPixelPtr();
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x, p += 3) {
        // rng() % 25 is 0 to 24, so the grain lies in -12 to 12; one value is shared by the three
        // channels.
        const int grain = static_cast<int>(rng() % 25) - 12;
        // The ramp runs from 60 to 179 (1599 * 120 / 1600 is 119), or 48 to 191 with grain. The
        // clamp matters only if these constants change.
        p[0] = static_cast<unsigned char>(std::clamp(60 + x * 120 / kWidth + grain, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(70 + y * 150 / kHeight + grain, 0, 255));
        // A chequerboard of 50-pixel squares, 90 or 170 before grain: at x = 60, y = 10 the sum 1
        // + 0 is odd, which gives 170.
        p[2] = static_cast<unsigned char>(
            std::clamp(((x / 50 + y / 50) % 2) * 80 + 90 + grain, 0, 255));
      }
    return a;
  }();
  return photo;
}

// Wraps the pixels without copying, so the array must outlive the Mat and keep its buffer. No row
// step is passed, so rows must be packed at three bytes a pixel, as Photo() fills them. The
// const_cast is there because Mat's constructor takes a non-const pointer.
cv::Mat AsMat(const CPixelArray& a) {
  return cv::Mat(a.GetHeight(), a.GetWidth(), CV_8UC3, const_cast<unsigned char*>(a.GetPixelPtr()));
}

// Each pass starts from the colour picture (an untimed copy): both filters
// work in place.
void RunFilter(benchmark::State& state, const CImageFilter& filter) {
  CPixelArray a;
  for (auto _ : state) {
    state.PauseTiming();
    a = Photo();
    state.ResumeTiming();
    filter.Filter(a);
    benchmark::DoNotOptimize(a.GetPixelPtr());
  }
}

// The temporary filter lives until RunFilter returns, so the reference stays valid through the
// whole loop.
void BM_Grey_Rastrum(benchmark::State& state) { RunFilter(state, CGrayScaleFilter()); }
void BM_Grey_OpenCV(benchmark::State& state) {
  const cv::Mat src = AsMat(Photo());
  // Declared outside the loop: the first cvtColor allocates it and later passes reuse the buffer.
  cv::Mat grey;
  for (auto _ : state) {
    cv::cvtColor(src, grey, cv::COLOR_BGR2GRAY);
    benchmark::DoNotOptimize(grey.data);
  }
}

void BM_Binarise_Rastrum(benchmark::State& state) { RunFilter(state, CBinarizeFilter(128)); }
void BM_Binarise_OpenCV(benchmark::State& state) {
  const cv::Mat src = AsMat(Photo());
  cv::Mat grey, bw;
  for (auto _ : state) {
    cv::cvtColor(src, grey, cv::COLOR_BGR2GRAY);
    // THRESH_BINARY whitens values strictly above the threshold, so 127 sends 127 to 0 and 128 to
    // 255.
    cv::threshold(grey, bw, 127, 255, cv::THRESH_BINARY);
    benchmark::DoNotOptimize(bw.data);
  }
}

void BM_Histogram_Rastrum(benchmark::State& state) {
  CImage image;
  image.Create(Photo());
  for (auto _ : state) {
    // A new histogram each pass, so its construction is timed and no counts carry over.
    CHistogram h;
    h.CreateRGBHistogram(image);
    benchmark::DoNotOptimize(&h);
  }
}
void BM_Histogram_OpenCV(benchmark::State& state) {
  const cv::Mat src = AsMat(Photo());
  const int size[] = {256};
  // The upper bound is exclusive: 256 bins of width one, with 255 falling in the last.
  const float range[] = {0, 256};
  const float* ranges[] = {range};
  cv::Mat hist[3];
  for (auto _ : state) {
    for (int c = 0; c < 3; ++c) {
      const int channel[] = {c};
      cv::calcHist(&src, 1, channel, cv::Mat(), hist[c], 1, size, ranges);
    }
    benchmark::DoNotOptimize(hist[2].data);
  }
}

// Two classes of blobs, 3000 discs of radius 3 to 20 on an empty ground.
const std::vector<unsigned char>& ClassMap() {
  static const std::vector<unsigned char> map = [] {
    std::vector<unsigned char> m(static_cast<size_t>(kWidth) * kHeight, 255);
    std::mt19937 rng(69);
    for (int d = 0; d < 3000; ++d) {
      // Later discs overwrite earlier ones, so overlaps merge or cut blobs and the region count
      // has to come from labelling, not from the 3000 discs.
      const int cx = static_cast<int>(rng() % kWidth), cy = static_cast<int>(rng() % kHeight);
      const int r = 3 + static_cast<int>(rng() % 18);
      const unsigned char q = static_cast<unsigned char>(d % 2);
      // Clips the disc's square to the picture: cx = 2 with r = 5 scans x from 0 to 7.
      for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r + 1); ++y)
        for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r + 1); ++x)
          if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
            m[static_cast<size_t>(y) * kWidth + x] = q;
    }
    return m;
  }();
  return map;
}

class CMapRegions : public CRegionImage {
 public:
  CMapRegions() { SetProcessingArea(RECT{0, 0, kWidth, kHeight}); }
  // Gives the labelling its classes straight from the map, with ground as -1. Coordinates are not
  // checked, so they must stay inside the processing area set by the constructor.
  int GetPixelClass(int x, int y) const override {
    const unsigned char q = m_map[static_cast<size_t>(y) * kWidth + x];
    return q == 255 ? -1 : q;
  }

 private:
  // Stays valid because the static map is never resized after it is built.
  const unsigned char* m_map = ClassMap().data();
};

void BM_Regions_Rastrum(benchmark::State& state) {
  CMapRegions image;
  for (auto _ : state) {
    image.SearchRegion(2);
    benchmark::DoNotOptimize(image.GetRegionRect());
  }
  state.counters["regions"] =
      image.GetRegionRect()[0].GetSize() + image.GetRegionRect()[1].GetSize();
}
void BM_Regions_OpenCV(benchmark::State& state) {
  cv::Mat mask[2];
  for (int q = 0; q < 2; ++q) {
    // One mask per class, made before timing, since OpenCV joins touching nonzero pixels whatever
    // their value. A freshly allocated Mat is continuous, which allows the flat index.
    mask[q] = cv::Mat(kHeight, kWidth, CV_8U);
    for (size_t i = 0; i < ClassMap().size(); ++i) mask[q].data[i] = ClassMap()[i] == q ? 255 : 0;
  }
  cv::Mat labels, stats, centroids;
  int n = 0;
  for (auto _ : state) {
    // Restarted each pass so that the counter reports one pass. The returned count includes the
    // background label, hence the - 1: three blobs return 4.
    n = 0;
    for (int q = 0; q < 2; ++q)
      n += cv::connectedComponentsWithStats(mask[q], labels, stats, centroids, 8, CV_32S) - 1;
    benchmark::DoNotOptimize(stats.data);
  }
  state.counters["regions"] = n;
}

const sheet_render::SSheetView& Sheet() {
  static const sheet_render::SSheetView view = [] {
    // A rejected view leaves the generator advanced, so the next try differs, yet the seed still
    // fixes which view is accepted.
    std::mt19937 rng(70);
    sheet_render::SSheetView v;
    // A moderate view with the full 50 blobs and every marker present, so
    // that findCirclesGrid has its grid to find.
    do v = sheet_render::RandomView(rng, 0.4, 0.3, 0, 50);
    while (v.clutter.size() < 50);
    return v;
  }();
  return view;
}
const CPixelArray& SheetPicture() {
  static const CPixelArray picture = sheet_render::Render(Sheet());
  return picture;
}

void BM_Sheet_Rastrum(benchmark::State& state) {
  int code = -1;
  for (auto _ : state) {
    // Finding the candidates is timed together with the election, as findCirclesGrid also starts
    // from the picture.
    const C1DArray<C2DVector> candidates = sheet_render::FindCandidates(SheetPicture());
    CLatticePointGroup group;
    group.SetMember(kWidth, kHeight, 11, 8, candidates);
    code = group.ElectTruePoints();
    benchmark::DoNotOptimize(code);
  }
  // A failed search is reported as an error instead of as a time; the last pass decides.
  if (code != CLatticePointGroup::SUCCESS) state.SkipWithError("sheet not found");
}
void BM_Sheet_OpenCV(benchmark::State& state) {
  const cv::Mat src = AsMat(SheetPicture());
  std::vector<cv::Point2f> centres;
  bool found = false;
  for (auto _ : state) {
    found = cv::findCirclesGrid(src, cv::Size(11, 8), centres, cv::CALIB_CB_SYMMETRIC_GRID);
    benchmark::DoNotOptimize(centres.data());
  }
  if (!found) state.SkipWithError("grid not found");
}

BENCHMARK(BM_Grey_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grey_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binarise_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Binarise_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Histogram_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regions_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Regions_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sheet_Rastrum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sheet_OpenCV)->Unit(benchmark::kMillisecond);

}  // namespace

// Stands outside the unnamed namespace because it defines the program's main.
BENCHMARK_MAIN();
