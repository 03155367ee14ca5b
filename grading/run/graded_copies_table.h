// The copy search of a list of elements: for each listed element the copy
// in every size, the copy chosen as the element of that size sharing its
// grading group whose mid point lies nearest the master's (the lower
// number on a tie). The same for the edges of a seam-allowance record, and
// the grading groups that make per-size elements copies of one another.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "grading/run/graded_linked_copies.h"
#include "store/values/value_heap.h"

namespace grading {

// The most elements one search takes.
inline constexpr int kGradedCopiesMax = 2000;

// Rows for the elements in order. sizeFilter 0 searches every size,
// otherwise only copies of that size. referenceSize: the size of the first
// element's master, or, for one element searched in every size with
// exactly one copy found, that copy's size. The number of copies found; 0
// (rows empty) for more than 2,000 elements.
int16_t GradedCopiesListFind(const std::vector<int16_t>& elements, int16_t sizeFilter,
                             int16_t& referenceSize, std::vector<LinkedCopiesRow>& rows);

// The copies of the edges of seam-allowance record `record`: index 0 every
// edge, else that entry's edge (1-based). The number of edges searched; 0
// for anything but a seam-allowance record, an index outside its entries,
// or when no copy was found.
int16_t SeamRecordGradedCopiesFind(int16_t record, int16_t index, int16_t& referenceSize,
                                   std::vector<LinkedCopiesRow>& rows);

// Modes of GradingGroupsUnify.
enum GroupsUnifyMode : int16_t {
  kUnifyElements = 1,  // one element a size
  kUnifyLists = 2,     // one list of elements a size, matched by position
};
// Ties per-size elements as copies of the reference size's element (index
// s - 1 for size s): mode 1 writes the reference size's element as the
// grading group of every non-zero entry; mode 2 ties the elements at the
// same position of every size's list to the reference list's element at
// that position (the first n positions, n the reference list's length).
// 0, nothing done with at most one size given; 1 for an empty reference
// list in mode 2.
int16_t GradingGroupsUnify(int16_t mode, const int16_t* elements, const store::ValueHandle* values,
                           int16_t referenceSize);

}  // namespace grading
