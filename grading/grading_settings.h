// The settings of grading kept in parameter files of the settings folder:
// the grading-mark display level ("$$cutdsp.par"), the size colours
// ("$$scolor.par"), the size-difference display and detail ("$$gsasun.par"),
// with the conversion of per-size values into differences between
// neighbouring sizes, the base size they are taken from, the formula values
// of grading points for drawing, and the grading check sheet's working copy
// ("$$temp.grn" in the data folder) that formulas read.
#pragma once

#include <cstdint>
#include <string>

#include "grading/points/grading_point.h"

namespace grading {

// A parameter file of the settings folder: name + extension.
std::string GradingParPath(const char* name, const char* extension = ".par");

inline constexpr int kSizeColourValues = 107;

// The settings in memory, as the files were last read or the user last set
// them.
struct GradingSettings {
  // Grading-mark display level: 0 hides grading-point marks and pitch base
  // points, 1 shows them with their numbers and formula texts, 2 without
  // those texts.
  int16_t level = 2;
  // Size colours (see SizeColours).
  int16_t colours[kSizeColourValues] = {};
  // The size current when the last grading computation started; until one
  // has run, the current grading size as the redraw stores it.
  int16_t baseSize = 0;
  // Size differences shown: 1 values, 2 differences.
  int16_t diffMode = 1;
  // 1 to 3: above 1 formula rows of grading points are worked out for
  // drawing.
  int16_t detail = 1;
};
GradingSettings& GradingSettingsCurrent();

// ---- grading-mark display level ----
// Reads "$$cutdsp.par" (missing or out of range: 2, and the file written).
void GradingMarkLevelLoad();
// Sets the level; levels above 0 are written to the file, 0 only for now.
void GradingMarkLevelSet(int16_t level);

// ---- size colours ----
// Values 1-100 colour index of sizes 1-100, 101-105 further colours, 106
// the colour form's first page (1 from size 41, 2 from size 1), 107 how
// elements are drawn (1 their own colour, 2 their size's colour + 8).
int16_t* SizeColours();
// Reads "$$scolor.par" and repairs it (defaults without it); 0.
int16_t SizeColoursLoad();
int16_t SizeColoursSave();
// Mode 0 loads and repairs the colours and writes them back; mode 1 also lets
// the user edit them in the form "sys$colr", then redraws every view. 0.
enum SizeColourMode : int16_t { kColoursLoad = 0, kColoursEdit = 1 };
int16_t SizeColorSet(int16_t mode);
// The colour index elements of size s are drawn in: s's colour (1-15)
// while value 107 is 2 and s is a graded size 1-100, else 0 (own colour).
int16_t SizeColourOf(int16_t size);

// ---- size differences ----
// SizeDifferenceTable modes.
enum SizeDiffMode : int16_t {
  kDiffLoad = 0,
  kDiffLoadAgain = 1,
  kDiffShowValues = 2,
  kDiffShowDifferences = 3,
  kDiffToDisplay = 4,
  kDiffToValues = 5,
  kDiffDetail1 = 6,
  kDiffDetail2 = 7,
  kDiffDetail3 = 8,
};
// The size-difference table: values and display hold 200 floats (x row of
// sizes 1-100, then y); the y row takes part when cls is 4 or more.
// Answers: modes 0, 1 the display mode; 4, 5 0, or 1 when the base size is
// outside 1 to 199; others 0.
int16_t SizeDifferenceTable(int16_t mode, int16_t cls, float* values, float* display);

// Works out the formula rows of a decoded grading point for drawing (the
// detail above 1), in the record only: 0 done, 1 nothing (detail 1). A
// failing formula sets that amount to 0 and the detail back to 1 in memory.
int16_t GradingFormulaValuesCompute(GradingPointRecord& record);

// GradingSheetTemp modes.
enum SheetTempMode : int16_t { kSheetTempRead = 1, kSheetTempWrite = 2 };
// Mode 1 reads the grading check sheet's working copy "$$temp.grn" of the
// data folder (cleared when it cannot be read; the answer of the read), mode
// 2 writes it (0).
int16_t GradingSheetTemp(int16_t mode);
// The folder of the working copy.
std::string GradingSheetFolder();

// Start state (tests).
void GradingSettingsReset();

}  // namespace grading
