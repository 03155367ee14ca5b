// The seam fit (seam command code 10): a corner of one seam allowance is
// joined to the corner of another that meets it when the two pieces are
// sewn, so that their seam lines run on into each other as one smooth line.
// The first picked corner leads, the second follows; both get the smooth
// join, which the corner-shape builder makes in every graded size. Before
// that a preview over the pattern shows the joined lines with the measured
// mismatch, and the fit distance can be changed and looked at again.
#pragma once

#include <cstdint>

namespace seams {

// "$$nufit.par": one float, the fit distance (how far along each picked
// pattern edge from its corner point the two corners are lined up). A
// missing file, or a value not above 0.001 or not below 100, reads as 1.0.
float SeamFitDistanceRead();
int16_t SeamFitDistanceWrite(float distance);

// Runs the command until the user ends the picking, cancels the form or a
// check ends it. 0.
int16_t SeamFitRun();

}  // namespace seams
