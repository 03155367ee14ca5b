// Page handlers not built yet: no command of these pages runs, except the
// text drawing setting of page 2 (group 4, items 16 and 17).
// Calls up: display/text_element.h, display/view.h (the setting and the redraw).
#include "shell/page_handlers_standin.h"

#include "display/text_element.h"
#include "display/view.h"
#include "shell/command_state.h"

namespace shell {

int16_t PageGroupRun() {
  const CommandTriple t = CurrentCommandTriple();
  if (t.group == 4 && (t.item == 16 || t.item == 17)) {
    // Texts in the stroke font (16) or in installed fonts (17), kept for the
    // next start; every view shows the texts the new way.
    display::DrawFontSettingSave(t.item);
    display::ViewRedraw(1, 0, nullptr, 0.0f);
    return 0;
  }
  return 1;
}
int16_t PageEditRun() { return 1; }
int16_t PageDesignRun() { return 1; }
int16_t PageFileRun() { return 1; }
int16_t PageInfoRun() { return 1; }
int16_t PageDimensionRun() { return 1; }
int16_t PageToolRun() { return 1; }
int16_t MacroMenuRun() { return 1; }
int16_t EasyGradeCommand(int16_t, int16_t) { return 1; }

}  // namespace shell
