// The user-dialog editor (item 20 of the menu-screen editor): user dialogs
// are drawn with the menu-screen items, each number field and button bound
// to a macro variable by the symbol after "@" in its text and each text
// field to a numbered text buffer, tried, and saved in the dialog folder as
// a ".dlg" definition with a pattern file of the same name holding the
// drawing.
#pragma once

#include <cstdint>
#include <string>

namespace macros {

enum UserDialogEditMode : int16_t {
  kDialogEditReset = -1,  // back to menu screens; the next opening starts afresh
  kDialogEditOpen = 1,
};
// Mode 1 opens the editor's panel and returns its last answer; mode -1
// returns 0.
int16_t UserDialogEdit(int16_t mode);

// The kinds of the item generator.
enum UserDialogItemKind : int16_t {
  kDialogNumberField = 1,
  kDialogTextField = 2,
  kDialogButton = 3,
  kDialogMessage = 4,
  kDialogTitledPanel = 5,
  kDialogSeparatorH = 6,
  kDialogSeparatorV = 7,
  kDialogTry = 8,  // compiles the drawing and runs it
};
// Items of one kind, one after another until the form's End or a
// placement not given. 0, or 1 when a symbol could not be assigned.
int16_t UserDialogItemGenerate(int16_t kind);
// Picked items changed through their forms until an empty pick. 0.
int16_t UserDialogItemModify();
// The save dialog, then the definition and pattern files. 1 when the
// drawing is empty, else 0.
int16_t UserDialogSave();

// The dialog folder: the one "$dlgdir.par" keeps, the work folder when
// that is blank.
std::string UserDialogFolder();

// The answers of the item forms that are not accepting.
enum DialogFormAnswer : int16_t {
  kDialogFormAccept = 1,
  kDialogFormEnd = 2,
  kDialogFormSymbols = 3,
};

}  // namespace macros
