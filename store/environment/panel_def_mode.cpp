// What the panel definition files are for just now, shared by the screen compiler, the panel reader
// and the drawing of menu-screen items.
#include "store/environment/panel_def_mode.h"

namespace store {

namespace {
int16_t gPanelDefMode = kPanelDefNormal;
int16_t gItemTextMode = kItemTextCaption;
}  // namespace

int16_t PanelDefMode() { return gPanelDefMode; }
void PanelDefModeSet(int16_t mode) {
  gPanelDefMode =
      mode >= kPanelDefNormal && mode <= kPanelDefUserDialog ? mode : int16_t{kPanelDefNormal};
}
int16_t DialogItemTextMode() { return gItemTextMode; }
void DialogItemTextModeSet(int16_t mode) {
  gItemTextMode =
      mode >= kItemTextCaption && mode <= kItemTextWhole ? mode : int16_t{kItemTextCaption};
}

const char* PanelDefExtension() { return gPanelDefMode == kPanelDefUserDialog ? ".dlg" : ".ptn"; }

}  // namespace store
