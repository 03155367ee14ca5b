// The element reference index: which notch and seam-allowance records use
// which elements.
#pragma once

namespace notches {

// Clears the index and re-adds the references of every notch definition and
// seam-allowance record of work file 1.
void RefIndexRebuild();
// How many times the index was rebuilt (tests).
int RefIndexRebuildCount();

}  // namespace notches
