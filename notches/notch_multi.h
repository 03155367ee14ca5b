// Notch groups of two seams sewn together (two blocks) or of two such pairs
// (four blocks): the second seam of each pair carries the marks of the
// first shifted by the ease shared out between the two.
#pragma once

#include <cstdint>
#include <vector>

#include "notches/notch_record.h"
#include "store/values/value_heap.h"

namespace notches {

class NotchCopyIndex;

// The values of the pair and four-seam forms and of their settings files
// (50 floats, no records, 9 shorts). Floats: six rows of eight (seam 1,
// seam 2, ease of pair 1, seam 3, seam 4, ease of pair 2; each: length, five
// spacings, sum, rest), 48 and 49 the stroke halves at end B and end A.
// Shorts: 0 head size, 1 side code 1, 2 side code 2, 3 head shape, 4 form
// answer, 5 follow mode, 6 mark code, 7 seam-allowance option, 8 subtype.
struct NotchMultiValues {
  float floats[50] = {};
  int16_t shorts[9] = {};
};
inline constexpr int kMultiRowOfBlock[4] = {0, 1, 3, 4};

// Reads / writes the settings file of a group of `blocks` seams ("ctemajsn"
// for two, "ctemajs3" for four; handOver: their hand-over copies ending in
// "0"). The read gives the defaults and 1 for a missing or unreadable file.
int16_t NotchMultiFormRead(int16_t blocks, bool handOver, NotchMultiValues& v);
void NotchMultiFormWrite(int16_t blocks, bool handOver, const NotchMultiValues& v);
// Sum and rest of every row: the ease rows add all five values, the seam
// rows those of at least 0.01.
void NotchMultiSumsCompute(NotchMultiValues& v);

// Creates (record 0) or edits the group of two or four seams. mode: 0
// creation or editing with the form (the form only for masterFlag 1), 1 and
// 2 the stored values without form, below 0 as 0 with the quick defaults.
// chains: four list values (3 and 4 empty for a pair); existing: each
// block's marks (forward then backward). ease: the command's ease table,
// whose row of size `base` the masters take. copies: the copy index of a
// regeneration that places the group, or none. The record stored, 0 when
// nothing was stored.
int16_t NotchMultiSeamRun(int16_t mode, int16_t masterFlag, int16_t record,
                          const store::ValueHandle chains[4],
                          const std::vector<int16_t> existing[4], const NotchEaseTableType& ease,
                          int16_t base, NotchCopyIndex* copies = nullptr);

}  // namespace notches
