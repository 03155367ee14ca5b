// The grading keys of an element and the graded copies of the seam chains
// and marks of a notch definition: for each listed element the copy in
// every size, chosen as the element of that size sharing its grading group
// whose mid point lies nearest the master's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace grading {

inline constexpr int kLinkedSizes = 100;
inline constexpr int kLinkedListMax = 100;

// The keys of element n of work file 1. group, size and link are 0 for n
// below 1 (result 1, nothing read); otherwise kind (entry byte 0), group
// (the master field), size (the signed size byte) and link (the owner
// record) are filled and the result is 1 for a free or retired kind, else
// 0.
int16_t GradingElementKeysGet(int16_t n, int16_t& kind, int16_t& group, int16_t& size,
                              int16_t& link);

// Modes of GradedLinkedCopiesFind.
enum LinkedCopiesMode : int16_t {
  kLinkedChains = 2,  // the seam-chain elements of each block, in stored order
  kLinkedMarks = 3,   // each block's forward marks, then its backward marks reversed
};

// One listed element and its copy in each size (index = size; 0 none).
struct LinkedCopiesRow {
  int16_t element = 0;
  int16_t block = 0;  // 1-based block it was listed from
  std::array<int16_t, kLinkedSizes + 1> copy{};
};

// Lists the chain elements or marks of notch definition `record` (block 0:
// every block, else that block only; zero entries skipped; at most 100) and
// finds their copies. referenceSize becomes the size of the first listed
// element's master. The number listed; 0 for anything but a sound notch
// definition or when no copy was found (rows then empty).
int16_t GradedLinkedCopiesFind(int16_t mode, int16_t record, int16_t block, int16_t& referenceSize,
                               std::vector<LinkedCopiesRow>& rows);

// GradedLinkedCopiesFind in both modes (chains, then marks) with one walk
// over the elements: the rows and reference sizes each gives alone. The
// number of chain elements listed, as that mode gives it.
int16_t GradedLinkedChainsMarksFind(int16_t record, int16_t block, int16_t& chainReference,
                                    std::vector<LinkedCopiesRow>& chains, int16_t& markReference,
                                    std::vector<LinkedCopiesRow>& marks);

// The copies of each listed element, as above, for elements listed by the
// caller. The number of copies found.
int16_t GradedListCopiesFind(std::vector<LinkedCopiesRow>& rows, int16_t& referenceSize);

}  // namespace grading
