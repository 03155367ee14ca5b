// The basic blocks' measurements: the parameter record of one block run,
// kept per block in a parameter file of its own so that the next run starts
// from the last values, and the measurement form that edits it.
//
// Block file (238 bytes, no header): 32 floats f0..f31 (128 bytes), 8
// curve-template names t0..t7 of 10 characters each, blank-padded (80
// bytes), 15 shorts s0..s14 (30 bytes): s0, s1 the tens and units digit of
// the grading size to draft in, s2..s13 the block's switches, s14 the
// form's button field.
#pragma once

#include <cstdint>
#include <string>

#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int kBlockFloats = 32;
inline constexpr int kBlockNames = 8;
inline constexpr int kBlockNameBytes = 10;
inline constexpr int kBlockShorts = 15;
inline constexpr int kBlockFileBytes =
    kBlockFloats * 4 + kBlockNames * kBlockNameBytes + kBlockShorts * 2;

struct BlockTemplateParams {
  float f[kBlockFloats] = {};
  char t[kBlockNames * kBlockNameBytes] = {};
  int16_t s[kBlockShorts] = {};
};
// The armhole lengths f24 (front) and f25 (back): measured by the bodice
// block or picked by the sleeve form, they carry from one block run to the
// next and are never taken from a file.
struct BlockArmholes {
  float front = 0, back = 0;
};
BlockArmholes& BlockArmholesKept();
// A run's record takes the kept pair before its form reads the file, and
// gives the pair back when the run ends.
void BlockArmholesTake(BlockTemplateParams& p);
void BlockArmholesGive(const BlockTemplateParams& p);

// The block's index 1..8 (bodice types 1 to 4 by variant, then sleeve,
// collar, skirt, pants by family); 0 for no block.
int BlockIndex(int16_t family, int16_t variant);
// Its parameter file and form names ("tmpmigr1.par", "sys$knm1", ...).
const char* BlockFileName(int index);
const char* BlockFormName(int index);

// The defaults of a block whose file cannot be read: floats 0, names blank,
// the switches as a fresh block starts.
void BlockParamsDefaults(BlockTemplateParams& p);
// Reads the block's file into the record, its f24 and f25 kept as they
// are: 0; 1 (the defaults in place, f24 and f25 still kept) when it cannot
// be read.
int16_t BlockParamsRead(BlockTemplateParams& p, int index);
// Writes the record whole: 0; 1 when the file cannot be written.
int16_t BlockParamsWrite(BlockTemplateParams& p, int index);
// Template name k (0..7) of the record, cut at its first blank.
std::string BlockTemplateName(const BlockTemplateParams& p, int k);

// Runs the block's measurement form on the run's record p: 0 when the
// block may be built, 1 when the user cancelled or input is missing. point
// receives the placement point of the sleeve and collar blocks, neckline
// the picked armholes (sleeve) or neckline (collar). The file is written
// back on every way out.
int16_t BlockMeasureForm(BlockTemplateParams& p, int16_t family, int16_t variant,
                         store::ValueHandle& point, store::ValueHandle& neckline);

}  // namespace drafting
