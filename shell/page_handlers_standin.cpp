// Page handlers not built yet: no command of these pages runs.
#include "shell/page_handlers_standin.h"

namespace shell {

int16_t PageGroupRun() { return 1; }
int16_t PageEditRun() { return 1; }
int16_t PageDesignRun() { return 1; }
int16_t PageFileRun() { return 1; }
int16_t PageInfoRun() { return 1; }
int16_t PageDimensionRun() { return 1; }
int16_t PageToolRun() { return 1; }
int16_t MacroMenuRun() { return 1; }
int16_t EasyGradeCommand(int16_t, int16_t) { return 1; }

}  // namespace shell
