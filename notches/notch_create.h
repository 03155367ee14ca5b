// Notches on one seam chain: a notch group of one block from the notch form
// (spacings from either end, stroke lengths, head, codes), placed in the
// picked size and in every other graded size; and a single mark midway
// between two lines that cross the seam.
#pragma once

#include <cstdint>
#include <vector>

#include "store/values/value_heap.h"

namespace notches {

// The values of the notch form, kept in "ctemajs1.par" (10 floats, no
// records, 7 shorts).
struct NotchFormValues {
  // 0 chain length, 1..5 spacings, 6 their sum (those of at least 0.01),
  // 7 the remainder, 8 the stroke half at end B, 9 the half at end A.
  float floats[10] = {};
  // 0 head size code, 1 head shape code, 2 form answer, 3 follow mode,
  // 4 mark code, 5 seam-allowance option, 6 subtype.
  int16_t shorts[7] = {};
};

// Reads the single-seam form values (the defaults when the file is missing
// or unreadable) / writes them. The read gives 0 for a good file.
int16_t NotchSeamFormRead(NotchFormValues& v);
void NotchSeamFormWrite(const NotchFormValues& v);
// Shows the notch form ("sys$ajr1") with the values and takes back what
// the user left in it; the answer (also in short 2).
int16_t NotchSeamFormShow(NotchFormValues& v);
// Floats 6 and 7 from the spacings and float 0.
void NotchFormSumsCompute(NotchFormValues& v);

// The form of the single mark between two lines ("ctemajr2.par": 3 floats,
// 2 shorts): offset from the middle, the two stroke halves; head size and
// head shape (1 or 2).
struct NotchBetweenValues {
  float floats[3] = {};
  int16_t shorts[2] = {1, 1};
};
int16_t NotchBetweenFormRead(NotchBetweenValues& v);
void NotchBetweenFormWrite(const NotchBetweenValues& v);

// The picked elements replaced by their copies in the size they were picked
// in; size receives that size (the current one when the picks name none).
store::ValueHandle NotchChainInPickedSize(store::ValueHandle chain, int16_t& size);

// Creates a one-block notch group on the picked chain (at most ten
// elements; the caller checks) with end A on the side of `reference`'s
// point. 0 when a group was created, 1 when the user cancelled or the
// group could not be stored.
int16_t NotchSeamCreateRun(store::ValueHandle chain, store::ValueHandle reference);

// The group of the form values on the chain (its elements in one size,
// the current one): the marks, the record and the copies in every other size
// that holds copies of the chain's first element (and, when `sizes` is
// given, is one of them). The record; 0 when the store refused it (then no
// mark is left).
int16_t NotchSeamGroupMake(store::ValueHandle chain, store::ValueHandle reference,
                           const NotchFormValues& v, const std::vector<int16_t>* sizes = nullptr);

// One mark midway between the crossings of the two lines with the chain,
// shifted by the form's offset; no group. 0 when made, 1 when cancelled or
// the lines do not both cross the chain.
int16_t NotchBetweenLinesRun(store::ValueHandle chain, store::ValueHandle lines,
                             store::ValueHandle reference);

// Marks on a chain matched to another seam: the lengths along `seam` to
// where the items of `crossing` cross it (in order along it) are laid along
// `chain` from its start, all moved on by `added`, with the strokes, head
// and codes of the single-seam notch form ("ctemajs1.par"); end A on the
// side of the reference point. 0 when at least one mark was placed; 1 when
// nothing crosses the seam or no mark could be built.
int16_t NotchMatchMarksPlace(store::ValueHandle seam, store::ValueHandle crossing,
                             store::ValueHandle chain, float added, store::ValueHandle reference);

}  // namespace notches
