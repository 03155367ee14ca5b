// Stand-in for the grading services that value labels need before the
// grading subsystem exists: the cut-line display switch (on unless a test
// turns it off), the display option of the size-difference settings, and the
// size-difference rows, which show the values themselves (the table mode
// "values" only; no differences between sizes yet). Formulas are not
// evaluated: the stored per-size values stand.
#pragma once

#include <cstdint>

namespace grading {

// GradingCutDisplay(1, 0): the cut-line display switch (0 off).
int16_t GradingCutDisplay(int16_t mode, int16_t unused);
void GradingCutDisplaySet(int16_t on);
// 1 to 3 (see the value labels); 1 unless set.
int16_t SizeDiffDisplayOption();
void SizeDiffDisplayOptionSet(int16_t option);
// Mode 4: one display row of 100 reals from 100 per-size values (two rows
// for label kinds 4 and 5); 0, or 1 for another mode.
int16_t SizeDifferenceTable(int16_t mode, int16_t labelKind, const float* values,
                            float* difference);
// Start state (tests).
void LabelValuesStandinReset();
// Hands the three above to the value labels of the display
// (display/operation_services.h): start-up and the tests of labels.
void LabelServicesRegister();

}  // namespace grading
