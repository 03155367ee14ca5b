// A keep of decoded element geometry for the length of a run that reads the
// same elements many times over (the seam-line generation).
//
// While a keep is open (opens nest), the decoded geometry of elements of
// work file 1 is kept by number after its first read, and the reads of
// ValueGeomGet and ElementGeomGet answer from it. The opener must tell
// every change of an element's record (ElementGeomKeepForget with its
// number, or 0 for all of them): the store's change announcements are what
// it listens to. Closing the outermost open drops what was kept.
#pragma once

#include <cstdint>

namespace geometry {

void ElementGeomKeepOpen();
void ElementGeomKeepClose();
void ElementGeomKeepForget(int16_t number);

}  // namespace geometry
