// A measurement table ("#name.hyo"), read and checked as the measuring
// command does before it asks for the inputs, and its result texts made.
#include <string>
#include <vector>

#include "files/measure_table.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  const std::string path = fuzz::DataFolder() + "/#hostile.hyo";
  fuzz::FileWrite(path, data, size);
  fuzz::BoxesAnswer();
  files::MeasureTable table;
  if (files::MeasureTableRead(path, table) != 0) return 0;
  const int failed = files::MeasureTableCheck(table);
  if (failed < 0 || failed > files::kMeasureItems) fuzz::Broken("measure", "a check out of range");
  if (failed != 0) return 0;
  std::vector<files::MeasureInput> inputs(files::kMeasureItems);
  for (int i = 0; i < files::kMeasureItems; ++i) {
    if (table.labelLengths[i] < 0 || table.labelLengths[i] > files::kMeasureLabelBytes)
      fuzz::Broken("measure", "a label longer than its field");
    if (table.resultSwitch[i] == 2) continue;
    if (files::MeasureResultText(table, i, inputs, {2026, 12, 15}).size() >
        static_cast<size_t>(files::kMeasureTextMax))
      fuzz::Broken("measure", "a result text longer than its field");
  }
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("measure", Start, One);
