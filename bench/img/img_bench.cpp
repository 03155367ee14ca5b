// Img's JPEG load and save beside OpenCV's imread and imwrite (one thread) on
// the same files in the same run: Load + GetPixel of a 6.2-megapixel
// photograph-like JPEG, and Create + Save of a 3212 x 3023 picture as JPEG
// at 60 dots per inch, quality 90 on both sides.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>

#include "img/image.h"

namespace {

constexpr int kQuality = 90;

struct OneThread {
  OneThread() { cv::setNumThreads(1); }
} oneThread;

// Smooth shading with fine texture, like a photograph of a sheet: enough
// detail that the codec has real work.
cv::Mat Scene(int width, int height) {
  cv::Mat m(height, width, CV_8UC3);
  cv::RNG rng(62);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      const int grain = rng.uniform(-12, 13);
      cv::Vec3b& p = m.at<cv::Vec3b>(r, c);
      p[0] = cv::saturate_cast<unsigned char>(80 + c * 120 / width + grain);
      p[1] = cv::saturate_cast<unsigned char>(90 + r * 100 / height + grain);
      p[2] = cv::saturate_cast<unsigned char>(((r / 40 + c / 40) % 2) * 60 + 120 + grain);
    }
  }
  return m;
}

struct Files {
  Files() {
    std::string pattern = "/tmp/quelmar-imgbench-XXXXXX";
    folder = ::mkdtemp(pattern.data());
    photo = folder + "/photo.jpg";
    cv::imwrite(photo, Scene(3040, 2048), {cv::IMWRITE_JPEG_QUALITY, kQuality});
    sheet = Scene(3212, 3023);
  }
  ~Files() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  std::string photo;  // 3040 x 2048 = 6.2 megapixels
  cv::Mat sheet;      // 3212 x 3023
};

Files& Data() {
  static Files files;
  return files;
}

void LoadJpeg_Img(benchmark::State& state) {
  const std::string& path = Data().photo;
  for (auto _ : state) {
    CImage image;
    CPixelArray pixels;
    if (image.Load(path.c_str(), CLoadOption()) != 1 || !image.GetPixel(pixels, nullptr))
      state.SkipWithError("load failed");
    benchmark::DoNotOptimize(pixels.GetPixelPtr());
  }
}

void LoadJpeg_OpenCV(benchmark::State& state) {
  const std::string& path = Data().photo;
  for (auto _ : state) {
    cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
    if (m.empty()) state.SkipWithError("imread failed");
    benchmark::DoNotOptimize(m.data);
  }
}

void SaveJpeg_Img(benchmark::State& state) {
  const cv::Mat& sheet = Data().sheet;
  const CPixelArray pixels(sheet.cols, sheet.rows, sheet.data);
  const std::string path = Data().folder + "/img.jpg";
  CSaveOption option;
  option.SetQFactor(kQuality);
  option.SetResolutionX(60);
  option.SetResolutionY(60);
  for (auto _ : state) {
    CImage image;
    if (!image.Create(pixels) || image.Save(path.c_str(), option) != 1)
      state.SkipWithError("save failed");
  }
}

void SaveJpeg_OpenCV(benchmark::State& state) {
  const cv::Mat& sheet = Data().sheet;
  const std::string path = Data().folder + "/cv.jpg";
  for (auto _ : state) {
    if (!cv::imwrite(path, sheet, {cv::IMWRITE_JPEG_QUALITY, kQuality}))
      state.SkipWithError("imwrite failed");
  }
}

}  // namespace

BENCHMARK(LoadJpeg_Img)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadJpeg_OpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_Img)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveJpeg_OpenCV)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
