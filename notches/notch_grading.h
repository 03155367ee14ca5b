// Notch grading: the marks of one notch group measured along their seam
// chain in every graded size, edited as mark spacings in the grading form
// and applied back, each size's marks carried along their own seam with
// the ease against the master size's spacings recorded in each mark.
//
// The table holds per block (1..4) and size (1..100) the chain length in
// slot 0 and the positions of the block's marks along the oriented chain in
// slots 1..5: marks 1..F are the forward marks in list order, F+1..E the
// backward marks from the innermost to the one nearest the chain end (E the
// mark copies found in that size, at most five; F the forward count, taken
// as E when below 1 or above E).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/outlines/chain.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_grading_file.h"

namespace notches {

inline constexpr int kGradingSlots = 6;
inline constexpr int kGradingMarks = 5;
inline constexpr int kGradingRowsMax = 9;

struct NotchGradingTable {
  std::array<float, kGradingBlocks * kGradingSizes * kGradingSlots> v{};
  float& At(int block, int size, int slot) {
    return v[static_cast<std::size_t>(((block - 1) * kGradingSizes + (size - 1)) * kGradingSlots +
                                      slot)];
  }
  float At(int block, int size, int slot) const {
    return v[static_cast<std::size_t>(((block - 1) * kGradingSizes + (size - 1)) * kGradingSlots +
                                      slot)];
  }
};

// Display modes of the form.
enum GradingFormMode : int16_t {
  kGradingTwoSizes = 1,
  kGradingTwoBlocks = 2,
  kGradingAllSizes = 3,
};

// Everything one pick of notch grading works on; cleared at every pick.
struct NotchGradingState {
  NotchGradingTable collected, edited;
  // Per block and size: the mark copies in table order (index k - 1) and
  // whether each crossed its chain (a mark that did not has no position
  // and stays where it is).
  std::array<std::array<std::vector<int16_t>, kGradingSizes + 1>, kGradingBlocks> marks;
  std::array<std::array<std::array<bool, kGradingMarks>, kGradingSizes + 1>, kGradingBlocks>
      crossed{};
  // Per block and size: the chain element copies, each with the end it
  // starts from (the chain is rebuilt from them where it is needed).
  struct ChainItem {
    int16_t element = 0;
    float x = 0, y = 0;
  };
  std::array<std::array<std::vector<ChainItem>, kGradingSizes + 1>, kGradingBlocks> chains;
  std::array<int16_t, kGradingSizes + 1> sizeCopies{};
  int16_t smallest = 999, largest = 0;
  int16_t masterSize = 0, record = 0, blockCount = 0;
  NotchDefBlock blocks[kNotchBlocksMax];

  // The form.
  int16_t mode = kGradingAllSizes;
  int16_t block = 1;
  int16_t pair = 1;
  int16_t rows = 0;
  std::array<int16_t, kGradingRowsMax> rowBlock{}, rowSize{};
  int16_t firstSize = 1;
  int16_t selected = 0;
  float increment = 0;

  // What the collection read, for the apply. The chains as read, per block
  // and size: the apply moves marks only, so their geometry stands (a chain
  // whose measures read an item's value, an arc, is not kept: its items
  // lived in a heap slot released since). The marks' records as read, per
  // block, size and mark (number 0 for none), which hold while the paged
  // files' write count is still keptStamp.
  // The floats of the longest record kept for a mark (a notch mark's ten),
  // with room to spare.
  static constexpr int kKeptMarkFloats = 16;
  struct KeptMark {
    int16_t number = 0;
    int16_t kind = 0;
    std::array<float, kKeptMarkFloats> rec{};
  };
  std::vector<geometry::ChainRead> keptChains;
  std::vector<KeptMark> keptMarks;
  uint64_t keptStamp = 0;

  bool HasCopies(int size) const {
    return size >= 1 && size <= kGradingSizes && sizeCopies[static_cast<std::size_t>(size)] != 0;
  }
  // E and F of a block and size.
  int Marks(int block, int size) const;
  int Forward(int block, int size) const;
};

// Collects the table of notch definition `record` (its master marks in
// masterSize) into `s`, clearing it first (its per-size lists keep their
// room), and sets the form to all sizes on block 1. false when the record
// is no sound notch definition.
bool NotchGradingCollect(NotchGradingState& s, int16_t record, int16_t masterSize);

// Writes the edited table back: the master size's spacings into the
// record where they changed by more than 0.0001, every moved mark carried
// along its chain in its size with its ease. Many marks moved are shown by
// one redraw of the windows at the end (left to the caller when it holds a
// display::ChangeDrawsDeferred open). 0.
int16_t NotchGradingApply(NotchGradingState& s);

// The five spacings of a block and size from the edited table; zeros for a
// size without copies.
void NotchGradingSpacings(const NotchGradingState& s, int block, int size,
                          float spacing[kGradingSpacings]);
// The spacings of a block and size turned into positions of the edited
// table (nothing for a size without copies).
void NotchGradingSpacingsWrite(NotchGradingState& s, int block, int size,
                               const float spacing[kGradingSpacings]);

// A displayed row: 0 chain length, 1..5 spacings, 6 their sum, 7 the chain
// length less the sum.
void NotchGradingRowFill(const NotchGradingState& s, int block, int size, float row[8]);

// Form steps. Each returns false when it was refused (nothing changed).
bool NotchGradingModeSet(NotchGradingState& s, int16_t mode);
void NotchGradingBlockChoose(NotchGradingState& s, int16_t item);
void NotchGradingSizeTab(NotchGradingState& s, int16_t tab);
void NotchGradingScroll(NotchGradingState& s, int16_t button);
// The first size shown kept within the sizes with copies for `tabs` tabs.
void NotchGradingFirstSizeClamp(NotchGradingState& s, int tabs);
// Lays out the rows of mode 3 from the first size shown.
void NotchGradingRowsAllSizes(NotchGradingState& s);
// Operations 2 (reset), 3, 4, 9 (to the selected row's size), 5, 6, 10 (to
// every size with copies) of the current block.
void NotchGradingOperation(NotchGradingState& s, int16_t item);
// Copies the master size's positions of a block to a size: kind 0 plain,
// with `inc` added per mark, or proportional (kind 1).
void NotchGradingCopy(NotchGradingState& s, int block, int size, float inc, bool proportional);
// The rows read back from the form (five spacings each, the difference row
// last in modes 1 and 2) written into the edited table, differences first.
void NotchGradingRowsRead(NotchGradingState& s, const std::vector<std::array<float, 5>>& shown,
                          const std::vector<std::array<float, 5>>& read);

// Grading files of the edited table: the record's block count; load fills
// blocks up to the file's count. The file result (kGradingFile...).
int16_t NotchGradingSave(const NotchGradingState& s, const std::string& path);
int16_t NotchGradingLoad(NotchGradingState& s, const std::string& path);

// Subcommand 13: pick notch marks one after another, each opening the
// form. 1.
int16_t NotchGradingRun();
// The form on the table `s`: 1 apply, 2 end, another value: next mark.
int16_t NotchEaseGradingRun(NotchGradingState& s);

}  // namespace notches
