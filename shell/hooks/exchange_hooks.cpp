// The exchange imports' hooks; see the header.
#include "shell/hooks/exchange_hooks.h"

#include <vector>

#include "dexlan/dexlan.h"
#include "editing/marks/grain_lines.h"
#include "editing/marks/mark_symbols.h"
#include "exchange/exchange_command.h"
#include "files/device_settings.h"
#include "platform/paths.h"
#include "geometry/values/value_constructors.h"
#include "shell/areas/area_commands.h"
#include "store/values/value_lists.h"

namespace shell {

namespace {

// Grain lines of an import: free, to the second point, a barb at each end.
constexpr int16_t kGrainFree = 5;
constexpr int16_t kGrainBarbsBothEnds = 3;
// Drill marks are hole marks.
constexpr int16_t kMarkHole = 5;

std::vector<int16_t> ElementsOf(store::ValueHandle list) {
  std::vector<int16_t> out;
  for (const store::ValueHandle v : store::ValueListHandles(list)) {
    int16_t workFile = 0, element = 0;
    if (store::ValueElementRef(v, workFile, element) == 0 && workFile == 1 && element != 0)
      out.push_back(element);
  }
  return out;
}

exchange::ExchangeHooks HooksMake() {
  exchange::ExchangeHooks h;
  h.grainLine = [](geometry::PointF a, geometry::PointF b) {
    store::ValueHandle made;
    if (editing::GrainLineMake(kGrainFree, kGrainBarbsBothEnds, 1,
                               geometry::PointValueMake(a.x, a.y),
                               geometry::PointValueMake(b.x, b.y), store::ValueEmpty(), &made) != 0)
      return std::vector<int16_t>{};
    return ElementsOf(made);
  };
  h.drillMark = [](geometry::PointF centre, float diameter) {
    const store::ValueHandle args[2] = {store::ValueNumberMake(diameter),
                                        geometry::PointValueMake(centre.x, centre.y)};
    store::ValueHandle made;
    if (editing::MarkSymbolMake(kMarkHole, args, &made) != 0) return std::vector<int16_t>{};
    return ElementsOf(made);
  };
  // Plain numbered areas: an export asks nothing before it starts.
  h.areasBuild = [] { return AreaAutoBuild(0); };
  // The size tables the import dialog offers are in the data folder; the
  // library maps no drives of its own, so it is given the native folder.
  h.importDialog = [](const exchange::DxfInTables&) {
    return DXFImpDlg(platform::NativePath(files::DataFolder()).c_str());
  };
  h.importSettings = [](int32_t tab) { return DXFImpSetting(tab); };
  h.exportSettings = [](int32_t tab) { return DXFExpSetting(tab); };
  h.exportDialog = [] { return DXFExpDlg(); };
  h.exportGradeCheck = [](int32_t* check) { return DXFExpAamaDlg(check); };
  return h;
}

}  // namespace

void ExchangeHooksRegister(bool on) {
  exchange::ExchangeHooksSet(on ? HooksMake() : exchange::ExchangeHooks{});
}

}  // namespace shell
