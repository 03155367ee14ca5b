// The attached-files archive of a saved pattern: packing and unpacking a
// 1 MB attachment (a picture-like mix of repeated rows and noise), against
// copying the same file with cp. The whole-pattern save and load of a
// 10,000-element pattern join here when the pattern save and load exist.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "quarnel/lzh.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kAttachmentBytes = 1 << 20;

struct Fixture {
  fs::path dir;
  fs::path picture;
  fs::path archive;
  std::vector<char> list;
  Fixture() {
    dir = fs::temp_directory_path() / ("patfiles_bench_" + std::to_string(getpid()));
    fs::create_directories(dir / "out");
    picture = dir / "front.bmp";
    archive = dir / "t.lzh";
    // Rows of a scanned picture: runs of equal pixels with some noise.
    std::mt19937 gen(1);
    std::vector<char> bytes(kAttachmentBytes);
    for (size_t i = 0; i < bytes.size(); ++i)
      bytes[i] = (gen() % 8 == 0) ? static_cast<char>(gen()) : static_cast<char>((i / 37) & 0xFF);
    std::ofstream(picture, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    list.assign(260, '\0');
    const std::string p = picture.string();
    std::copy(p.begin(), p.end(), list.begin());
  }
  ~Fixture() { fs::remove_all(dir); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void BM_ArchivePack1MB(benchmark::State& state) {
  for (auto _ : state) quarnel::DllFileCompress(0, F().archive.c_str(), 1, F().list.data());
  state.counters["archive_bytes"] = static_cast<double>(fs::file_size(F().archive));
}
BENCHMARK(BM_ArchivePack1MB)->Unit(benchmark::kMillisecond);

void BM_ArchiveUnpack1MB(benchmark::State& state) {
  quarnel::DllFileCompress(0, F().archive.c_str(), 1, F().list.data());
  const std::string out = (F().dir / "out").string();
  for (auto _ : state) quarnel::DllFileExpand(0, F().archive.c_str(), out.c_str());
}
BENCHMARK(BM_ArchiveUnpack1MB)->Unit(benchmark::kMillisecond);

void BM_CopyWithCp1MB(benchmark::State& state) {
  const std::string cmd =
      "cp '" + F().picture.string() + "' '" + (F().dir / "copy.bmp").string() + "'";
  for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_CopyWithCp1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
