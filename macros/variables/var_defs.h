// Sum-variable definitions: how the change of a sum variable (kind 5) in
// each grading size is shared among its definition points (the links of its
// first group), by hand per point and size or in proportion to a factor per
// point. A definition is kept per variable in "<name>_D.vmd" of the work
// folder (one 5,086-byte block) and remapped by size number when it is read
// back with another size list.
#pragma once

#include <cstdint>
#include <string>

#include "macros/variables/var_tables.h"

namespace macros {

inline constexpr int kVarDefBytes = 5086;
inline constexpr int kVarDefPointsMax = 6;
inline constexpr int kVarDefSlots = 10;  // choice and factor slots kept (six used)
inline constexpr int kVarDefSizes = 100;
inline constexpr int kVarDefUnusedBytes = 1000;

// How a difference reaches the points.
enum VarDistribution : int16_t {
  kVarDistributeByHand = 1,
  kVarDistributeByFactor = 2,
};

struct VarDefinition {
  int16_t pointCount = 0;
  int16_t choice1[kVarDefSlots] = {};
  int16_t choice2[kVarDefSlots] = {};
  float factor[kVarDefSlots] = {};
  float target[kVarDefSizes] = {};
  float pointValue[kVarDefPointsMax][kVarDefSizes] = {};
  uint8_t unused[kVarDefUnusedBytes] = {};
  int16_t distribution = kVarDistributeByFactor;
  int16_t sizeNumber[kVarDefSizes] = {};
  int16_t sizeCount = 0;
};

template <typename Io, typename D>
void VarDefinitionFields(Io&& io, D& d) {
  io.Short(0, d.pointCount);
  io.Shorts(2, d.choice1, kVarDefSlots);
  io.Shorts(22, d.choice2, kVarDefSlots);
  io.Floats(42, d.factor, kVarDefSlots);
  io.Floats(82, d.target, kVarDefSizes);
  for (int p = 0; p < kVarDefPointsMax; ++p)
    io.Floats(482 + 400 * p, d.pointValue[p], kVarDefSizes);
  io.Bytes(3882, d.unused, kVarDefUnusedBytes);
  io.Short(4882, d.distribution);
  io.Shorts(4884, d.sizeNumber, kVarDefSizes);
  io.Short(5084, d.sizeCount);
}

// The block of the definition screen, and its working rows by size
// position: the variable's value as measured, the difference (current -
// target) and the two rows shown (current and target, absolute or as
// differences from the base position).
struct VarDefinitionWork {
  VarDefinition block;
  float current[kVarDefSizes] = {};
  float difference[kVarDefSizes] = {};
  float shownCurrent[kVarDefSizes] = {};
  float shownTarget[kVarDefSizes] = {};
  char name[store::kVarNameBytes] = {};  // the variable whose file is read and written
};

// Operations of VarDefinitionTable.
enum VarDefinitionTableOp : int16_t {
  kVarDefStart = 0,
  kVarDefToDisplay = 1,
  kVarDefFromDisplay = 2,
  kVarDefDistribute = 3,
  kVarDefDifference = 4,
  kVarDefPitch = 5,
  kVarDefBasePosition = 6,
};
// Display mode 1 absolute, 2 differences from the base position. 0; the
// pitch dialog answers 1 when left.
int16_t VarDefinitionTable(VarDefinitionWork& work, int16_t op, int16_t displayMode,
                           int16_t basePosition);

// Operations of VarDefinitionFile.
enum VarDefinitionFileOp : int16_t {
  kVarDefRead = 1,
  kVarDefWrite = 2,
  kVarDefSizesNote = 3,
};
// 0 done; 1 the file could not be read or written.
int16_t VarDefinitionFile(VarDefinitionWork& work, int16_t op);
// "<name up to its first blank>_D.vmd" in the work folder.
std::string VarDefinitionPath(const char* name);

// The name (10 bytes) of the first length variable, in list order, that
// links the element; 1 found, 0 not.
int16_t VarLinkNameFind(int16_t element, char name[store::kVarNameBytes]);

struct VarSizeTable;
// The definition screen of sum variable `record` (a copy, whose name the
// screen may change) of the current list: 0 confirmed, 2 confirmed with the
// name edited, 1 cancelled or refused.
int16_t VarDefinitionEdit(VarDefinitionWork& work, int16_t changedSizes, int16_t sizeFilter,
                          VarRecord& record, int16_t index, const VarSizeTable& measured,
                          const VarSizeTable& reference);

}  // namespace macros
