// Stand-in for the decorative-line pattern editor, held here until it is
// built: it does not open.
#include "fringel/fringel.h"

extern "C" int32_t FringelPaternMake(FringelParamBlock*) { return 0; }
