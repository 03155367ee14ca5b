// Grading correction: every element of every graded size listed in one
// block of 48-byte entries, sorted by size, drawn in colours that show
// which copies are tied consistently, with the commands that cut copies
// loose from their grading group and tie picked elements of all sizes back
// together. The same block, built the other way, holds the candidates and
// findings of the duplicate-point and sewing check.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry/records.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"

namespace grading {

// Who owns the variant block.
enum GradingCorrectionModes : int16_t {
  kCorrectionOff = 0,
  kCorrectionOn = 1,     // grading correction shows the variants
  kCorrectionCheck = 2,  // the duplicate-point and sewing check runs
};
// The program-wide mode (kCorrection...).
int16_t& GradingCorrectionMode();

// One 48-byte entry. A correction variant: state (0 none, 1 selected or
// tied, -1 conflict), 0, kind, drawing style, element, grading group, -, 0,
// its end points and box. A check finding: type, overlap group, kind of the
// first element, size, first and second element, the two details, its two
// points and its box.
struct GradedVariantEntry {
  int16_t state = 0;
  int16_t group2 = 0;
  int16_t kind = 0;
  int16_t style = 0;
  int16_t element = 0;
  int16_t group = 0;
  int16_t detail1 = 0;
  int16_t detail2 = 0;
  geometry::PointF start;
  geometry::PointF end;
  geometry::BoundBox box;
};
static_assert(sizeof(GradedVariantEntry) == 48, "a variant entry is 48 bytes");

inline constexpr int16_t kVariantSizes = 100;
inline constexpr int16_t kFindingsSection = 101;
// The check's block holds this many entries, its findings included.
inline constexpr int kCheckCapacity = 32700;

// The tables beside the block: section starts and counts (1..101), the
// sizes present in ascending order, the number of size entries and the
// reference size.
struct GradedVariantTables {
  std::array<int32_t, kFindingsSection + 1> start{};
  std::array<int32_t, kFindingsSection + 1> count{};
  std::vector<int16_t> sizes;
  int32_t total = 0;
  int16_t reference = 0;
  int32_t capacity = 0;
  bool open = false;
};
const GradedVariantTables& GradedVariantTablesGet();

// Program start: mode 0, no block.
void GradingModifyStateReset();
// Frees the block and sets the mode 0.
void GradingModifyEnd();

// Block access modes.
enum VariantBlockMode : int16_t {
  kBlockMake = 0,   // free any block, make one of n entries
  kBlockRead = 1,   // entry n of the section into entry
  kBlockWrite = 2,  // entry into entry n of the section
  kBlockFree = -1,
};
// Reads or writes entry n (from 1) of a section; entries outside the block
// are neither read nor written. Always 0.
int16_t GradedVariantBlockIo(int16_t mode, int16_t section, int32_t n, GradedVariantEntry* entry);
// Appends an entry to the findings section; false when the block is full.
bool GradedVariantFindingAppend(const GradedVariantEntry& entry);
// Clears the findings section.
void GradedVariantFindingsClear();

// Fills an entry from element n of work file 1 (header only: state, kind,
// style, element and group; otherwise also the box and the end points);
// its size into size. 0; 1 when the element cannot be read. The element
// is read through the caller's buffers.
int16_t GradedVariantEntryMake(int16_t headerOnly, int16_t element, GradedVariantEntry& entry,
                               int16_t& size, store::ElementScratchBuffers& buffers);

enum VariantPurpose : int16_t { kPurposeCorrection = 1, kPurposeCheck = 2 };
// Builds the block from every element of work file 1 and sets the mode to
// the purpose; for the check the boxes are widened by `tolerance`. 1 when
// correction was refused or abandoned (the mode stays).
int16_t GradedVariantsBuild(int16_t purpose, float tolerance = 0.0f);
// Every size entry's state 0.
void GradedVariantStatesClear();

// Operations of GradingModifyApply.
enum ModifyOperation : int16_t {
  kModifyBuild = 1,
  kModifyTieLoose = 2,  // tie the listed elements that are loose
  kModifyTie = 3,       // tie the listed elements, untied first
  kModifyCutLoose = 4,
};
// 0 done, 1 nothing to do.
int16_t GradingModifyApply(int16_t operation, store::ValueHandle value);
// The grading-correction commands 1 to 6 of the editing page. 0 done, 1
// refused.
int16_t GradingModify(int16_t command, store::ValueHandle value);
// The correction overlay into the current view; 1 when correction is off
// or no size is present.
int16_t GradedVariantOverlayDraw();

// The box of the entries the overlay and the check look at (tests).
geometry::BoundBox GradedVariantBox(const GradedVariantEntry& e);

}  // namespace grading
