// Applying a rule set of ten rule files of 3,000 elements each (every file
// read, checked and made into templates: pieces, graded values of the
// elements with their ends paired to the points, rule lines renumbered,
// items merged) beside reading the same ten files' bytes with plain code, in
// the same run. docs/performance.md keeps the figures.
//
// Each file: 10 pieces of 300 elements (lines, arcs and curves of five
// points in turn), 3,000 points, 50 rule lines and 20 items.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "store/values/heap_slot_modes.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace {

constexpr int kFiles = 10;
constexpr int kPieces = 10;
constexpr int kPieceElements = 300;
constexpr int16_t kSlot = 5;

std::string Name(int k) { return "set" + std::to_string(k); }

void FilesWrite() {
  for (int k = 1; k <= kFiles; ++k) {
    easyorder::RuleFileContent c;
    for (int p = 0; p < kPieces; ++p) {
      easyorder::EasyGradePiece piece;
      std::snprintf(piece.name, sizeof piece.name, "P%d", p + 1);
      piece.pick = piece.frame = {100.0f * p, 0, 100.0f * p + 90, 90};
      c.pieces.push_back(piece);
      c.elementCounts.push_back(kPieceElements);
      for (int e = 0; e < kPieceElements; ++e) {
        const float x = 100.0f * p + 0.3f * e, y = 0.2f * e;
        easyorder::RuleFileElement el;
        el.kind = static_cast<int16_t>(e % 3 == 0 ? 2 : e % 3 == 1 ? 3 : 7);
        if (el.kind == 2) el.rec = {x, y, x + 0.3f, y + 0.2f};
        if (el.kind == 3) el.rec = {x, y, 0.5f, 0, 90};
        if (el.kind == 7) {
          el.counts[0] = 5;
          for (int i = 0; i < 5; ++i) {
            el.rec.push_back(x + 0.06f * i);
            el.rec.push_back(y + 0.04f * i);
          }
          el.rec.push_back(0);
          el.rec.push_back(0);
        }
        c.elements.push_back(el);
        c.points.push_back(
            {static_cast<int16_t>(p * kPieceElements + e + 1), x, y, static_cast<int16_t>(p + 1)});
      }
    }
    for (int i = 0; i < 50; ++i)
      c.lines.push_back("p" + std::to_string(i + 1) + "=mvx(p" + std::to_string(i + 2) + ",a)");
    for (int i = 0; i < 20; ++i) {
      easyorder::RuleFileItem item;
      std::snprintf(item.tag, sizeof item.tag, "m%d", i);
      std::snprintf(item.name, sizeof item.name, "Item %d", i);
      c.items.push_back(item);
      c.values.push_back({});
    }
    c.viewBox = {0, 0, 1000, 90};
    const std::vector<uint8_t> bytes = easyorder::RuleFileBytes(c);
    std::ofstream(Name(k) + ".eru", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
}

// The rule set applied as the rule-set screen applies it. The templates made.
size_t Apply() {
  easyorder::EasyGradeReset(easyorder::kResetKeepWork);
  store::ValueHeapSlot(store::kHeapSlotRestore, kSlot);
  for (int k = 1; k <= kFiles; ++k) {
    easyorder::EasyGradeStateGet().ruleFileNumber = static_cast<int16_t>(k);
    easyorder::EasyGradeRuleFileIo(easyorder::kRuleFileRead, "", Name(k).c_str());
  }
  return easyorder::EasyGradeStateGet().templateElements.size();
}

void BM_RuleSetApply(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Apply());
}

void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) {
    size_t total = 0;
    for (int k = 1; k <= kFiles; ++k) {
      std::ifstream in(Name(k) + ".eru", std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
      total += bytes.size();
    }
    benchmark::DoNotOptimize(total);
  }
}

BENCHMARK(BM_RuleSetApply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = benchsupport::ProgramDataFolderEnter(argv[0], "egfiles");
  store::WorkFilesReset();
  store::ValueHeapControl(store::kHeapCreate);
  store::ValueHeapSlot(store::kHeapSlotSave, kSlot);
  FilesWrite();
  easyorder::EasyGradeReset(easyorder::kResetAll);
  // Every element of every file must become a template.
  if (Apply() != static_cast<size_t>(kFiles * kPieces * kPieceElements) ||
      easyorder::EasyGradeStateGet().templatePieces.size() != kFiles * kPieces) {
    std::fprintf(stderr, "the rule set did not load whole: %zu templates\n",
                 easyorder::EasyGradeStateGet().templateElements.size());
    return 1;
  }
  return benchsupport::ProgramDataBenchmarksRun(argc, argv, folder);
}
