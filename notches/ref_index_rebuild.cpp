// The reference index, held here until notches and seam allowances are
// built: there are no notch or seam records to index yet, so a rebuild only
// counts that it was asked for.
#include "notches/ref_index_rebuild.h"

namespace notches {

namespace {
int rebuilds = 0;
}

void RefIndexRebuild() { ++rebuilds; }
int RefIndexRebuildCount() { return rebuilds; }

}  // namespace notches
