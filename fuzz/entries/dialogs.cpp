// The files of user dialogs: the dialog folder setting ("$dlgdir.par" of
// the work folder) and a dialog's value file (".dme"), read as the dialog
// commands read them. The input is written as both.
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"
#include "macros/dialogs/user_dialog_files.h"

namespace {

void Start() { fuzz::StoreStart(); }

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("$dlgdir.par"), data, size);
  fuzz::FileWrite(fuzz::RunPath("hostile.dme"), data, size);
  fuzz::BoxesAnswer();
  macros::DialogFolderSettings folder;
  macros::DialogFolderRead(folder);
  if (folder.columns < 1 || folder.columns > 8 || folder.rows < 1 || folder.rows > 5 ||
      folder.first < 1)
    fuzz::Broken("dialogs", "a grid outside its range was kept");
  static macros::UserDialogValues values;
  macros::UserDialogValuesRead(fuzz::RunFolder(), "hostile", values);
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("dialogs", Start, One);
