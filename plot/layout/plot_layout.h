// The plot layout records: every drawable element of the work file being
// plotted, with its extent, listed by grading size in the scratch file
// "pflayzor" (kept in memory as well, so that the frame building reads it
// without a file read per record). Beside it the rectangle overlap test with
// which plotting, the grading nest and the automatic areas decide whether
// two rectangles are apart, overlapping or nested, and the fabric filter
// that leaves out the frames of fabrics the user did not choose.
#pragma once

#include <cstdint>

namespace plot {

inline constexpr int kLayoutSizeMax = 100;
inline constexpr int kLayoutSizeElementsMax = 15000;
inline constexpr int kLayoutRecordBytes = 20;
inline constexpr int kLayoutFirstBase = 20;  // the records of the first size begin at 21
inline constexpr const char* kLayoutFileName = "pflayzor";

// The work-file slot whose elements are registered and drawn: 1 the pattern,
// 2 the second work file.
int16_t& PlotSourceFile();

// Operations of PlotLayoutFileAccess.
enum PlotLayoutOp : int16_t {
  kLayoutCreate = -2,  // create the empty file and keep it open (start-up)
  kLayoutClose = -1,   // forget the directory and close the file (shut-down)
  kLayoutRebuild = 0,  // rebuild from the work file PlotSourceFile names
  kLayoutRead = 1,     // record *item of size into *element and box
  kLayoutCount = 2,    // *item receives the count of size
};

// 0 done; 1 for a size outside 1..100 or an item beyond its count; a
// rebuild answers the status of its file write (0 when the file is not
// open: the records are then only in memory).
int16_t PlotLayoutFileAccess(int16_t op, int16_t size = 0, int16_t* item = nullptr,
                             int16_t* element = nullptr, float* box = nullptr);

// Whether the last rebuild dropped a size of more than
// kLayoutSizeElementsMax elements (it told the user so).
bool PlotLayoutOverflow();

// The results of RectOverlapTest.
enum RectOverlap : int16_t { kRectInside = 0, kRectOverlap = 1, kRectApart = 2 };

// a and b are two corner points each, in any order. With t = the unit factor
// x max(tolerance, 0.005): 2 when they are apart by more than t, 0 when a
// lies inside b (within t), else 1. Not symmetric.
int16_t RectOverlapTest(const float* a, const float* b, float tolerance);

// Modes of PlotFabricFilter.
enum PlotFabricMode : int16_t {
  kFabricCollect = 0,  // the fabrics in use, from the named areas; 1 when the layers cannot load
  kFabricPanel = 1,    // the choice on the plot screen's panel (comes with that screen)
  kFabricTest = 2,     // 1 when the frame (two corners) is to be plotted, else 0
};
inline constexpr int kFabricEntries = 11;  // A to J and "in no fabric area"

// The fabric filter's state: the letters in use in letter order, each with
// its label " %c ", the entry for no fabric last, and a chosen flag each.
// The plot screen's run owns one and hands it to the automatic layout.
// Until the fabrics are collected every frame is plotted.
struct PlotFabricState {
  int16_t used = 0;  // entries listed (used letters + 1 once collected)
  char letters[kFabricEntries] = {};
  char labels[kFabricEntries][4] = {};
  int16_t chosen[kFabricEntries] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

// Collect fills s; Test reads it.
int16_t PlotFabricFilter(PlotFabricState& s, int16_t mode, const float* frame = nullptr);

}  // namespace plot
