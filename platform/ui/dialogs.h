// Message boxes, the beep and the common dialogs (open and save file, folder,
// colour, font, print set-up).  Every dialog waits in the one wait loop, so
// timers and posted work go on; under a script its answer comes from the
// script and the box is logged.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/gdi.h"
#include "platform/ui/types.h"

namespace platform::ui {

// Buttons (low 4 bits) and icons of a message box.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNOCANCEL = 0x0003;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_ICONSTOP = 0x0010;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONINFORMATION = 0x0040;
inline constexpr unsigned MB_DEFBUTTON2 = 0x0100;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// Shows a modal box (text and title CP932) and returns the button chosen.
// Closing the box counts as Cancel (or OK/No where there is no Cancel).
int MessageBoxShow(Hwnd owner, const std::string& text, const std::string& title, unsigned flags);

// The system sound (type as the program passes it: 0, 1, 0x10, 0x30, ...).
void BeepSound(unsigned type = 0);

// File dialogs.  Filters as pairs of (label, pattern list "*.pan;*.pa1").
struct FileFilter {
  std::string label;  // CP932
  std::string patterns;
};
// 0 with the chosen native path (UTF-8, as the file functions take it) in
// *path; -1 cancelled.  Folders and titles: folder native, title CP932.
int FileOpenDialog(Hwnd owner, const std::string& title, const std::string& folder,
                   const std::vector<FileFilter>& filters, std::string* path);
int FileSaveDialog(Hwnd owner, const std::string& title, const std::string& folder,
                   const std::string& defaultName, const std::vector<FileFilter>& filters,
                   std::string* path);
// Several files: 0 with the chosen native paths in *paths; -1 cancelled.
int FileOpenDialogMulti(Hwnd owner, const std::string& title, const std::string& folder,
                        const std::vector<FileFilter>& filters, std::vector<std::string>* paths);
int FolderDialog(Hwnd owner, const std::string& title, const std::string& folder,
                 std::string* path);
// 0 with *colour set; -1 cancelled (*colour unchanged).
int ColourDialog(Hwnd owner, ColorRef* colour);
// 0 with *font set (face, height, weight, italic); -1 cancelled.
int FontDialog(Hwnd owner, FontSpec* font);

// A modal dialog of one drop-down list: a caption, a label before the list,
// the entries (CP932) and two buttons.  The one chosen when it opens is
// `selected` (-1 none).  Scripted, "dialog TEXT" picks the entry TEXT (UTF-8)
// and "cancel" cancels; an entry the list lacks ends the run as out of step.
struct ListDialogSpec {
  std::string caption;
  std::string label;
  std::string okText = "OK";
  std::string cancelText = "CANCEL";
  std::vector<std::string> entries;
  bool sorted = false;  // the list shows its entries in byte order
  int selected = -1;
};
// IDOK with the index (into spec.entries) of the chosen entry in *chosen, or
// -1 when none was chosen; IDCANCEL when cancelled or closed.
int ListDialogRun(Hwnd owner, const ListDialogSpec& spec, int* chosen);

// A modal dialog for a text of several lines: a label and a drop-down list
// of font faces above a multi-line edit (Return starts a new line), and two
// buttons.  Texts are CP932; the edit takes at most maxBytes bytes and gives
// line feeds between lines.  Scripted, "dialog TEXT" accepts TEXT (UTF-8; the
// two characters \n stand for a line break), "dialog TEXT|FACE" also picks the
// face FACE, and "cancel" cancels; a face the list lacks ends the run as out
// of step.
struct TextDialogSpec {
  std::string caption;
  std::string label;
  std::string okText = "OK";
  std::string cancelText = "CANCEL";
  std::vector<std::string> faces;  // shown sorted
  int selected = -1;               // the face chosen when it opens (-1 none)
  std::string text;                // the text shown when it opens
  int maxBytes = 255;
};
// IDOK with the text in *text and the chosen face's index (or -1) in
// *chosen; IDCANCEL when cancelled or closed (both left unchanged).
int TextDialogRun(Hwnd owner, const TextDialogSpec& spec, std::string* text, int* chosen);

struct PrintSettings {
  std::string printerName;  // empty: the PDF printer
  double pageWidthMm = 210.0;
  double pageHeightMm = 297.0;
  bool landscape = false;
  int copies = 1;
};
// 0 with *settings changed; -1 cancelled.
int PrintSetupDialog(Hwnd owner, PrintSettings* settings);

// A modeless progress window with one bar from low to high, owned by
// `owner`; it takes no input.  Close it with WindowDestroy.  0 on failure.
Hwnd ProgressDialogCreate(Hwnd owner, const std::string& caption, int low, int high);
int ProgressDialogPosSet(Hwnd progress, int position);

}  // namespace platform::ui
