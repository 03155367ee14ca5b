// The archive codec beside plain block I/O, same run, same bytes:
//   archive  1,000,000 C3DCoordinate records (40 bytes each) stored through
//            ArchiveSerialize into a storing archive and written to a file;
//            the file read back and the records loaded through
//            ArchiveSerialize into a vector of coordinates;
//   block    the same 40,000,000 bytes written to a file in one fwrite and
//            read back in one fread.
// Both sides use buffered stdio and no fsync, so what differs is the
// codec: one call per record, each field a bounds-checked little-endian
// read or write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/archive_serialize.h"

namespace {

constexpr int kRecords = 1000000;

struct Fixture {
  std::string path;
  std::vector<C3DCoordinate> points;
  std::vector<uint8_t> block;
  Fixture() {
    path = "/tmp/data_archive_bench_" + std::to_string(getpid()) + ".arc";
    std::mt19937 rng(66);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    points.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
      points.emplace_back(coordinate(rng), coordinate(rng), coordinate(rng),
                          static_cast<ECoordinateSystem>(i % 4));
    CArchive ar;
    for (C3DCoordinate& p : points) ArchiveSerialize(ar, p);
    block.assign(ar.GetBuffer().begin(), ar.GetBuffer().end());
  }
  ~Fixture() { std::remove(path.c_str()); }
};

Fixture& F() {
  static Fixture f;
  return f;
}

void WriteFile(const std::string& path, std::span<const uint8_t> bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

std::vector<uint8_t> ReadFile(const std::string& path, size_t size) {
  std::vector<uint8_t> bytes(size);
  FILE* in = std::fopen(path.c_str(), "rb");
  const size_t got = std::fread(bytes.data(), 1, size, in);
  std::fclose(in);
  bytes.resize(got);
  return bytes;
}

void BM_ArchiveStoreLoad3DCoordinates(benchmark::State& state) {
  Fixture& f = F();
  std::vector<C3DCoordinate> loaded(kRecords);
  for (auto _ : state) {
    {
      CArchive ar;
      for (C3DCoordinate& p : f.points) ArchiveSerialize(ar, p);
      WriteFile(f.path, ar.GetBuffer());
    }
    CArchive in(ReadFile(f.path, f.block.size()));
    for (C3DCoordinate& p : loaded) ArchiveSerialize(in, p);
    if (in.IsFailed() || !(loaded.back() == f.points.back())) state.SkipWithError("round trip");
    benchmark::DoNotOptimize(loaded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          static_cast<int64_t>(f.block.size()));
}
BENCHMARK(BM_ArchiveStoreLoad3DCoordinates)->Unit(benchmark::kMillisecond);

void BM_BlockWriteRead(benchmark::State& state) {
  Fixture& f = F();
  for (auto _ : state) {
    WriteFile(f.path, f.block);
    std::vector<uint8_t> back = ReadFile(f.path, f.block.size());
    if (back.size() != f.block.size()) state.SkipWithError("short read");
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                          static_cast<int64_t>(f.block.size()));
}
BENCHMARK(BM_BlockWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
