// The search of the dialog folder: its dialogs as a grid of thumbnails.
#pragma once

#include <cstdint>

namespace macros {

enum UserDialogSearchMode : int16_t {
  kSearchAll = 0,        // every dialog of the folder
  kSearchWithMacro = 1,  // only dialogs with a macro file of the same name
};
enum UserDialogSearchResult : int16_t {
  kSearchChosen = 0,
  kSearchCancelled = 1,
  kSearchMacros = 2,  // the extra button: list the macro files instead
};
// name takes 81 bytes: the chosen dialog's name, blank-trimmed.
int16_t UserDialogSearch(int16_t mode, char* name);

}  // namespace macros
