// Named areas: rectangles of the drawing with a name of at most 12 bytes,
// kept per work file (store/environment/drawing_attributes.h) and saved with it. They are
// stored views ("before" is the previous view of the windows), they carry a
// layer through the suffix of their name (":A3F": layer letter, digit, kind
// letter) and other commands pick out the part of the pattern in an area.
// This is the table access, the split of a name and the frames drawn over
// the views; the commands that edit the table are the shell's.
#pragma once

#include <cstdint>

#include "store/environment/drawing_attributes.h"

namespace display {

inline constexpr int kAreaMax = 120;
inline constexpr int kAreaNameBytes = 12;
inline constexpr int kAreaSuffixBytes = 3;
inline constexpr char kAreaPrevious[] = "before";  // the first six bytes of the previous view

// The parts of an area name (see AreaNameSplit).
struct AreaNameParts {
  int16_t trimmed = 0;  // trailing blanks dropped; an empty or blank name gives its length + 1
  int16_t part = 0;     // bytes of the name part
  int16_t suffix = 0;   // 3 with a suffix, else 0
  char letters[kAreaSuffixBytes] = {};
};

// Splits the first 12 bytes of name (up to a NUL) into its name part and the
// three characters after the last colon, when exactly three follow it.
int16_t AreaNameSplit(const char* name, AreaNameParts* out);

// The number of bytes of name[0..length) that fit into max bytes without
// splitting a double-byte character.
int16_t AreaNameFit(const char* name, int length, int max);

// True when an entry's name begins with "before" (skipped by every count,
// list, point search and frame).
bool AreaIsPrevious(const char* name12);

// The table operations. mode by its absolute value:
//  1 find by name part: box out; 0 found, 1 not.
//  2 store: *length bytes of name (NUL-ended up to 12 when length is null)
//    replace the entry with the same name part or are appended; box in (two
//    corners); a negative mode draws the frame; 0, 1 when the table is full.
//  3 delete the first area (not "before") holding the point box[0..1]; 0, 1 none.
//  4 hide the frames, 5 show them; 0.
//  6 find at the point box[0..1]: box out (4 reals), the 12-byte name into
//    name (when given), its number into *length; 0, 1 none.
//  7 count of the areas (not "before") into *length; that count.
//  8 the box of the n-th area (n in *length, "before" skipped); 0, 1 fewer.
//  9 the numbers of every area holding the point box[0..1], ascending, into
//    list (room for 120); that number. 10 the same on work file 2's table.
// Other modes look the name up and return 0.
int16_t AreaTableAccess(int16_t mode, char* name, int16_t* length, int16_t* list, float* box);

// Frames and name parts of the areas over the views: window 0 all view
// windows, area 0 every area; colour a palette index (0 erases, 2
// highlights, 8 the normal colour, in which an area on a layer takes the
// layer's colour). 0.
int16_t AreaFrameDraw(int16_t window, int16_t area, int16_t colour);

// The box of an entry normalised to (min x, min y, max x, max y).
void AreaBoxNormalised(const float* corners, float out[4]);

}  // namespace display
