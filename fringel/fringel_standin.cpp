// Stand-in for two decorative-line dialogs of the library, held here until
// they are built: the pattern editor and the register dialog do not open.
#include "fringel/fringel.h"

extern "C" int32_t FringelPaternMake(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelRegister(FringelParamBlock*) { return 0; }
