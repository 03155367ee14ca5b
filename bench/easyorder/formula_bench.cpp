// The formula language and the block file cache beside plain code doing the
// same work, in the same run. docs/performance.md keeps the figures.
//
// BM_CheckSheetFormulas: a 300-item check sheet worked out in 100 sizes,
// 30,000 formulas reading three item codes each through the registered
// mode-0 lookup; BM_PlainDescentFormulas: the same texts through a plain
// recursive-descent evaluator over a hash map, written here.
// BM_CacheDataSet: a 300-item, 100-size check-sheet data set (129,820
// bytes) written field by field through the cache, flushed, and read back the
// same way; BM_PlainDataSet: the same bytes in one write and one read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/block_file_cache.h"
#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "store/files/file_io.h"

namespace {

constexpr int kItems = 300;
constexpr int kSizes = 100;

struct Sheet {
  std::vector<std::string> codes;
  std::vector<std::string> formulas;
  std::vector<float> values;  // item-major: values[(item - 1) * kSizes + size - 1]
  std::unordered_map<std::string, int16_t> index;
};

const Sheet& SheetGet() {
  static const Sheet sheet = [] {
    Sheet s;
    for (int i = 1; i <= kItems; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "IT%03d", i);
      s.codes.push_back(code);
      s.index.emplace(code, static_cast<int16_t>(i));
      for (int z = 1; z <= kSizes; ++z) s.values.push_back(50.0f + 0.5f * i + 1.25f * z);
    }
    for (int i = 0; i < kItems; ++i) {
      const std::string& a = s.codes[(i * 7 + 1) % kItems];
      const std::string& b = s.codes[(i * 13 + 5) % kItems];
      const std::string& c = s.codes[(i * 31 + 11) % kItems];
      s.formulas.push_back("(" + a + "+" + b + ")/2-" + c + "*0.25+1.5");
    }
    return s;
  }();
  return sheet;
}

// The lookup a check sheet registers: its codes indexed once.
void SheetRegister() {
  const Sheet& s = SheetGet();
  formula::CheckSheetLookupSet(formula::CheckSheetLookup{
      [] { return static_cast<int16_t>(kItems); },
      [&s](const char* name, int16_t* mark) -> int16_t {
        const auto found = s.index.find(name);
        if (found == s.index.end()) return 0;
        *mark = 1;
        return found->second;
      },
      [&s](int16_t item, int16_t size) { return s.values[(item - 1) * kSizes + size - 1]; }});
}

void BM_CheckSheetFormulas(benchmark::State& state) {
  const Sheet& s = SheetGet();
  formula::FormulaStateReset();
  SheetRegister();
  for (auto _ : state) {
    double sum = 0;
    for (int16_t size = 1; size <= kSizes; ++size) {
      const formula::FormulaNames names{formula::kFormulaNamesCheckSheet, size};
      for (const std::string& text : s.formulas) {
        float result = 0;
        if (formula::FormulaEvaluate(text.data(), static_cast<int16_t>(text.size()), &result,
                                     names) != 0)
          state.SkipWithError("a formula failed");
        sum += result;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  formula::CheckSheetLookupSet({});
  state.SetItemsProcessed(state.iterations() * kItems * kSizes);
}
BENCHMARK(BM_CheckSheetFormulas)->Unit(benchmark::kMillisecond);

// A plain recursive-descent evaluator: sums, products, left-to-right powers,
// groups, numbers and names read from a hash map at one size.
class Descent {
 public:
  Descent(const Sheet& sheet, const std::string& text, int size)
      : sheet_(sheet), text_(text), size_(size) {}
  double Expression() {
    double v = Term();
    while (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) {
      const char op = text_[at_++];
      const double r = Term();
      v = op == '+' ? v + r : v - r;
    }
    return v;
  }

 private:
  double Term() {
    double v = Power();
    while (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '/')) {
      const char op = text_[at_++];
      const double r = Power();
      v = op == '*' ? v * r : v / r;
    }
    return v;
  }
  double Power() {
    double v = Primary();
    while (at_ < text_.size() && text_[at_] == '^') {
      ++at_;
      v = std::pow(v, Primary());
    }
    return v;
  }
  double Primary() {
    if (text_[at_] == '(') {
      ++at_;
      const double v = Expression();
      ++at_;  // ")"
      return v;
    }
    const size_t start = at_;
    if (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.') {
      while (at_ < text_.size() &&
             (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.'))
        ++at_;
      return std::strtod(text_.c_str() + start, nullptr);
    }
    while (at_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[at_]))) ++at_;
    const int16_t item = sheet_.index.at(text_.substr(start, at_ - start));
    return sheet_.values[(item - 1) * kSizes + size_ - 1];
  }

  const Sheet& sheet_;
  const std::string& text_;
  int size_;
  size_t at_ = 0;
};

void BM_PlainDescentFormulas(benchmark::State& state) {
  const Sheet& s = SheetGet();
  for (auto _ : state) {
    double sum = 0;
    for (int size = 1; size <= kSizes; ++size)
      for (const std::string& text : s.formulas)
        sum += static_cast<float>(Descent(s, text, size).Expression());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kItems * kSizes);
}
BENCHMARK(BM_PlainDescentFormulas)->Unit(benchmark::kMillisecond);

// ---- the data set through the cache ----

// The check-sheet data set's fields in file order, as (bytes per call,
// calls): format marker, name, item count, values per item, current size,
// 100 size flags, 300 kinds, 300 marks, 300 names, 300 codes, 300 x 100
// values (one item's 100 values a call), 300 base values, 300 pitches.
struct FieldRun {
  int bytes;
  int calls;
};
constexpr FieldRun kDataSetFields[] = {{2, 1},     {12, 1},   {2, 1},   {2, 1},    {2, 1},
                                       {200, 1},   {600, 1},  {600, 1}, {12, 300}, {8, 300},
                                       {400, 300}, {1200, 1}, {1200, 1}};
constexpr int kDataSetBytes = 129820;

std::string BenchFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/quelmar-formula-bench-XXXXXX";
    return std::string(::mkdtemp(pattern));
  }();
  return folder;
}

std::vector<uint8_t> DataSetBytes() {
  std::vector<uint8_t> bytes(kDataSetBytes);
  for (int i = 0; i < kDataSetBytes; ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  return bytes;
}

void Close(int16_t handle) {
  int16_t status = 0;
  store::FileClose(handle, &status);
}

void BM_CacheDataSet(benchmark::State& state) {
  const std::string path = BenchFolder() + "/sheet.chk";
  std::vector<uint8_t> out = DataSetBytes(), in(kDataSetBytes);
  for (auto _ : state) {
    for (int16_t mode : {formula::kBlockCacheWrite, formula::kBlockCacheRead}) {
      int16_t handle = store::kNoFile, error = 0;
      if (mode == formula::kBlockCacheWrite) {
        store::FileCreate(path.c_str(), 0, &handle, &error);
      } else {
        store::FileOpen(path.c_str(), 2, &handle, &error);
      }
      formula::BlockCache cache{handle};
      formula::BlockFileCache(cache, formula::kBlockCacheReset, nullptr, 0, nullptr, nullptr);
      uint8_t* bytes = mode == formula::kBlockCacheWrite ? out.data() : in.data();
      formula::BlockFilePos at;
      int done = 0;
      for (const FieldRun& f : kDataSetFields) {
        for (int k = 0; k < f.calls; ++k, done += f.bytes)
          formula::BlockFileCache(cache, mode, bytes + done, static_cast<int16_t>(f.bytes), &at,
                                  &at);
      }
      formula::BlockFileCache(cache, formula::kBlockCacheFlush, nullptr, 0, nullptr, nullptr);
      Close(handle);
    }
  }
  if (in != out) state.SkipWithError("the data set did not read back");
  state.SetBytesProcessed(state.iterations() * 2 * kDataSetBytes);
}
BENCHMARK(BM_CacheDataSet)->Unit(benchmark::kMicrosecond);

void BM_PlainDataSet(benchmark::State& state) {
  const std::string path = BenchFolder() + "/plain.chk";
  std::vector<uint8_t> out = DataSetBytes(), in(kDataSetBytes);
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    file = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(in.data(), 1, in.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(got);
  }
  if (in != out) state.SkipWithError("the data set did not read back");
  state.SetBytesProcessed(state.iterations() * 2 * kDataSetBytes);
}
BENCHMARK(BM_PlainDataSet)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(BenchFolder(), ignored);
  return 0;
}
