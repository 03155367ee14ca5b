// The settings files of the menu-screen editor, read as its item forms and
// its arrangement read them ("cgamen.par", "cgapos.par"). The input is
// written as both. (The compiled screens themselves are forms: the forms
// entry reads those.)
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "macros/screens/menu_screen_items.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("cgamen.par"), data, size);
  fuzz::FileWrite(fuzz::RunPath("cgapos.par"), data, size);
  fuzz::BoxesAnswer();
  macros::MenuScreenGenSettings gen;
  macros::MenuScreenGenRead(gen);
  macros::MenuScreenArrangeSettings arrange;
  macros::MenuScreenArrangeRead(arrange);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("menu_screen", Start, One);
