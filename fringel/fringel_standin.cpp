// Stand-in for the decorative-line dialogs of the library, held here until
// they are built: the pattern editor, the register dialog and the selection
// do not open.
#include "fringel/fringel.h"

extern "C" int32_t FringelPaternMake(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelRegister(FringelParamBlock*) { return 0; }
extern "C" int32_t FringelSelect(FringelParamBlock*) { return 0; }
