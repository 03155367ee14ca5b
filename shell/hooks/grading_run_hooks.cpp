// The seam part of the grading computation's follow-ups.
#include "shell/hooks/grading_run_hooks.h"

#include <algorithm>
#include <vector>

#include "geometry/values/value_measure.h"
#include "notch_records/cut_notes.h"
#include "seams/records/seam_colours.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {

namespace {

// The records with one of the elements as an edge and none of their seam
// lines among the elements, looked for among the records the run knows.
std::vector<int16_t> RecordsToMakeAfresh(const std::vector<int16_t>& elements,
                                         grading::SeamRecordsKnown& known) {
  if (!known.listed) {
    known.records = seams::SeamRecordsListed();
    known.listed = true;
  }
  store::ValueHandle list{};
  for (int16_t n : elements)
    list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 1, n, 0, 0));
  std::vector<int16_t> records, flags, out;
  if (seams::SeamRecordsOfEdges(list, known.records, records, flags) != 0) return out;
  for (size_t k = 0; k < records.size(); ++k)
    if (k < flags.size() && flags[k] == 1) out.push_back(records[k]);
  return out;
}

// The record's seam lines, corners and marks made in `size` by an earlier
// run go before new ones are made.
void GeneratedCopiesDelete(int16_t record, int16_t size) {
  seams::SeamWorkRecord& w = seams::SeamWork();
  w.record.Clear();
  w.turningSense = 0;
  if (!seams::SeamRecordLoad(record)) return;
  const seams::SeamAllowanceRecord& r = w.record;
  std::vector<int16_t> masters;
  for (int i = 0; i < r.Entries(); ++i)
    for (int16_t e :
         {r.seamLine[i], r.cornerLine[i], r.cornerLine2[i], r.cornerLine3[i], r.cornerMark[i]})
      if (e > 0) masters.push_back(e);
  for (int16_t e : r.notchMark)
    if (e > 0) masters.push_back(e);
  if (masters.empty()) return;
  std::vector<int16_t> old;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n > 0 && n <= count; ++n) {
    int16_t kind = 0, s = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &s, &master) != 0 || s != size) continue;
    if (std::find(masters.begin(), masters.end(), n) != masters.end()) continue;
    if (std::find(masters.begin(), masters.end(), master) != masters.end()) old.push_back(n);
  }
  for (int16_t n : old) store::ElementDelete(1, n);
}

void SeamLinesMakeAfresh(int16_t record, int16_t size) {
  GeneratedCopiesDelete(record, size);
  seams::SeamRecordRegenerateInSize({record, 0}, size);
}

}  // namespace

void GradingRunSeamHooksAdd(grading::GradingFollowUps& followUps) {
  followUps.seamRecordsOfEdges = RecordsToMakeAfresh;
  followUps.seamLinesGenerate = SeamLinesMakeAfresh;
}

}  // namespace shell
