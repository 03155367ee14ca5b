// See area_naming_standin.h.
#include "shell/area_naming_standin.h"

#include "files/device_settings.h"
#include "store/environment_settings.h"
#include "store/par_file.h"
#include "store/screen_services.h"

namespace shell {

// Answers the area naming calls without opening a dialog: the two switches come from a settings
// file when the environment allows it, and the other two functions only tell the user and return
// 1.
int16_t AreaAutoDialog(int16_t* suffixOn, int16_t* grouping, int16_t size, char* suffix) {
  if (suffix != nullptr && size > 0) suffix[0] = '\0';
  *suffixOn = 2;
  *grouping = 2;
  if (store::Environment().areaSwitch != 1) return 0;
  char path[store::kPathMax] = {};
  store::PathBuild("$$ryauto", files::DataFolder().c_str(), ".par", path);
  // The result of the read is not looked at, so the array starts at zero: a value left at 0 is not
  // 2 and therefore gives 1.
  int16_t shorts[3] = {};
  store::ParFileReadWrite(1, path, nullptr, 0, nullptr, 0, 0, shorts, 3);
  *suffixOn = shorts[0] == 2 ? 2 : 1;
  *grouping = shorts[1] == 2 ? 2 : 1;
  return 0;
}

int16_t AreaNamingCommand(int16_t, store::ValueHandle) {
  store::NotAvailableTell();
  return 1;
}

int16_t AreaItemChoose(int16_t, char*, char*) {
  store::NotAvailableTell();
  return 1;
}

}  // namespace shell
