// What the panel definition files are for just now, shared by the screen
// compiler, the panel reader and the drawing of menu-screen items: menu
// screens and forms (".ptn"), the user-dialog editor, or a user dialog being
// compiled, saved, run or bound (".dlg"); and how the editor draws the texts
// of user-dialog items.
#pragma once

#include <cstdint>

namespace store {

enum PanelDefModeValue : int16_t {
  kPanelDefNormal = 0,      // menu screens and forms, ".ptn"
  kPanelDefEditing = 1,     // the user-dialog editor is open, still ".ptn"
  kPanelDefUserDialog = 2,  // a user dialog: ".dlg", captions shown without symbols
};

enum DialogItemTextModeValue : int16_t {
  kItemTextCaption = 0,  // the caption before "@"
  kItemTextSymbol = 1,   // "@" and the symbol
  kItemTextWhole = 2,
};

int16_t PanelDefMode();
void PanelDefModeSet(int16_t mode);
int16_t DialogItemTextMode();
void DialogItemTextModeSet(int16_t mode);

// The extension of a panel definition file in the current mode.
const char* PanelDefExtension();

}  // namespace store
