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

#include <string>
#include <vector>

namespace macros {

inline constexpr int kSearchSlotBytes = 40;  // a listed name: 39 characters and its end

// The dialogs of a folder ("*.dlg", in name order), each with whether a
// macro file of its name lies beside it; mode 1 leaves out those without.
// total counts them all; names and noMacro hold those from entry `first`
// (from 1) on, at most `count`.
struct DialogListing {
  int total = 0;
  std::vector<std::string> names;
  std::vector<bool> noMacro;
};
DialogListing UserDialogList(const std::string& folder, int16_t mode, int first, int count);

// The first entry after a page forward: unchanged when no dialog lies
// there. Back: at least 1.
int16_t UserDialogPageForward(int16_t first, int16_t step, int total);
int16_t UserDialogPageBack(int16_t first, int16_t step);

struct DialogFolderSettings;
// One page of the search shown: the dialogs of the settings' folder listed
// from its first entry, the panel built and every listed dialog's
// thumbnail drawn in its cell. The listing shown comes back.
DialogListing UserDialogSearchPageShow(const DialogFolderSettings& s, int16_t mode);

}  // namespace macros
