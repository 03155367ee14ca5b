// Message boxes, the beep and the common dialogs.  Each waits in the one wait
// loop (so timers and posted work go on while it is open); in scripted runs
// each takes its answer from the script, and every box and dialog goes into
// the run log.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

using namespace detail;

// An owner that is no known window falls back to the main window; when that is missing too the
// result is null and the dialog has no parent.
QWidget* OwnerWidget(Hwnd owner) {
  WindowRec* w = WindowFind(owner);
  if (w == nullptr) w = WindowFind(MainWindow());
  return w == nullptr ? nullptr : w->top.data();
}

// Captions, texts and entries reach these functions in CP932, while script answers and log entries
// are in UTF-8, so text passes through here before it is compared with the one or written to the
// other.
std::string Utf8(const std::string& cp932) { return FromCp932(cp932).toStdString(); }

// The names MessageBoxShow logs, the same words it accepts as scripted answers.
const char* AnswerName(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "CANCEL";
    case IDYES: return "YES";
    case IDNO: return "NO";
    default: return "?";
  }
}

// The low four bits of the flags choose the button set; a value without a case gives a lone OK.
// The order matters: MessageBoxShow takes the second entry as the MB_DEFBUTTON2 default and the
// last as the result of a box closed without a button when there is no Cancel.
std::vector<int> BoxButtons(unsigned flags) {
  switch (flags & 0x0F) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    default: return {IDOK};
  }
}

// Runs a dialog that is already open until it closes, in the one wait loop.
void DialogWait(QDialog& dlg) {
  // The window that had the keyboard gets it back when the dialog closes.
  // Without a window manager nothing else hands it back, and the keys (and
  // the menu bar's Alt keys) would go nowhere until the window was clicked.
  const QPointer<QWidget> keyboard = QApplication::focusWidget();
  dlg.setModal(true);
  // open() returns at once, unlike exec(), which would run an event loop of its own; the waiting
  // is left to WaitUntil below. The caller reads dlg.result() afterwards.
  dlg.open();
  {
    ModalScope modal;
    WaitUntil([&dlg] { return !dlg.isVisible(); }, -1, true);
  }
  // The pointer is a QPointer because the widget may be deleted while the dialog is open; it then
  // reads as null and the focus is left alone, as it is for a widget hidden meanwhile.
  if (keyboard && keyboard->isVisible()) {
    keyboard->window()->activateWindow();
    keyboard->setFocus(Qt::ActiveWindowFocusReason);
  }
}

// The scripted answer of a dialog; "cancel" gives false.
bool DialogScripted(const char* what, const std::string& title, std::string* text) {
  ScriptAnswer answer;
  ScriptTakeAnswer("dialog", std::string(what) + " \"" + Utf8(title) + "\"", &answer);
  // Logged before the test for "cancel", so a cancelled dialog is in the log too. On cancel *text
  // is left as it was.
  ScriptLogAdd(ScriptLogEntry{"dialog", what, Utf8(title), answer.text});
  if (answer.text == "cancel") return false;
  *text = answer.text;
  return true;
}

QString FilterString(const std::vector<FileFilter>& filters) {
  QStringList parts;
  for (const FileFilter& f : filters) {
    QString patterns = FromCp932(f.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    parts << FromCp932(f.label) + QStringLiteral(" (") + patterns + QStringLiteral(")");
  }
  return parts.join(QStringLiteral(";;"));
}

// Sets how many paths may come back and whether they must exist: Save accepts a name that does not
// exist yet, and only OpenMany splits a scripted answer at "|".
enum class FileMode { Open, OpenMany, Save, Folder };

// The panel beside the file list: its controls, and the selection reported
// to it as it moves.  Its window handle, or 0 without a panel.
Hwnd FilePanelAttach(QFileDialog& dlg, const FileDialogPanel* panel) {
  if (panel == nullptr) return 0;
  // The host is a child of the dialog and goes with it at the latest. The caller still has to
  // destroy the returned window handle.
  auto* host = new QWidget(&dlg);
  const Hwnd hwnd = TemplateDialogBuild(nullptr, host, panel->panel, panel->handlers, true);
  host->setFixedSize(panel->panel.width, panel->panel.height);
  // Only Qt's own file dialog is laid out in widgets that can be extended, so callers set
  // DontUseNativeDialog before attaching. The panel takes a new column right of the existing ones,
  // over all their rows.
  if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
    grid->addWidget(host, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
  }
  // A copy, so that the two handlers below do not depend on the caller's panel structure. It may
  // be empty, hence the test before each call.
  auto changed = panel->selectionChanged;
  QObject::connect(&dlg, &QFileDialog::currentChanged, host, [hwnd, changed](const QString& p) {
    if (changed) changed(hwnd, p.toStdString());
  });
  // The other direction: a path picked from the panel's side is selected in the file list and then
  // reported to the panel. The handler holds a reference to dlg, so the panel's window has to be
  // destroyed while dlg still exists.
  TemplateSelectHandlerSet(hwnd, [hwnd, changed, &dlg](const std::string& p) {
    dlg.selectFile(QString::fromStdString(p));
    if (changed) changed(hwnd, p);
  });
  return hwnd;
}

// Returns 0 with at least one path in *paths, or -1 on cancel or when nothing was named. A
// scripted run with a panel first shows the dialog for the panel's sake, then takes its paths from
// the script like any other scripted run.
int FileDialogRun(Hwnd owner, const char* what, const std::string& title, const std::string& folder,
                  const std::string& defaultName, const std::vector<FileFilter>& filters,
                  FileMode mode, std::vector<std::string>* paths,
                  const FileDialogPanel* panel = nullptr) {
  EnsureApp();
  if (ScriptActive() && panel != nullptr) {
    // The dialog shows, so that its panel takes control records and shots,
    // until the script's answer closes it.
    // Owned only by a window named: the main window may be a passing one.
    WindowRec* ow = WindowFind(owner);
    // What is selected in this dialog is not read back; the result comes from the "dialog" record
    // taken further down.
    QFileDialog dlg(ow == nullptr ? nullptr : ow->top.data(), FromCp932(title),
                    QString::fromStdString(folder), FilterString(filters));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setFileMode(QFileDialog::ExistingFiles);
    const Hwnd hwnd = FilePanelAttach(dlg, panel);
    dlg.show();
    {
      ModalScope modal;
      TemplateScriptDrive(
          hwnd, [] { return false; }, true);
    }
    // Before dlg leaves its scope, since the select handler set in FilePanelAttach refers to it.
    WindowDestroy(hwnd);
  }
  if (ScriptActive()) {
    std::string text;
    if (!DialogScripted(what, title, &text)) return -1;
    paths->clear();
    size_t start = 0;
    // Splits "a|b" into two paths for OpenMany; in the other modes the whole text is one path,
    // bars included. Empty pieces are dropped, so "a|" gives just "a" (start is then 2, equal to
    // the size, which the <= lets through) and "|" gives no path and -1.
    while (start <= text.size()) {
      const size_t bar = mode == FileMode::OpenMany ? text.find('|', start) : std::string::npos;
      const std::string one =
          text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
      if (!one.empty()) paths->push_back(one);
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    return paths->empty() ? -1 : 0;
  }
  const bool save = mode == FileMode::Save;
  // With a panel the main window does not stand in for an unknown owner, as in the scripted case
  // above; without one OwnerWidget's fallback applies.
  WindowRec* ow = panel != nullptr ? WindowFind(owner) : nullptr;
  // The title and the filters are CP932, but the folder is read as UTF-8, the encoding in which
  // the chosen paths are returned.
  QFileDialog dlg(
      panel != nullptr ? (ow == nullptr ? nullptr : ow->top.data()) : OwnerWidget(owner),
      FromCp932(title), QString::fromStdString(folder), FilterString(filters));
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  if (mode == FileMode::Folder) {
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly);
  } else {
    dlg.setFileMode(save                         ? QFileDialog::AnyFile
                    : mode == FileMode::OpenMany ? QFileDialog::ExistingFiles
                                                 : QFileDialog::ExistingFile);
  }
  // Chooses between the saving and the opening form of the dialog; a folder is picked in the
  // opening form.
  dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (!defaultName.empty()) dlg.selectFile(FromCp932(defaultName));
  const Hwnd panelHwnd = FilePanelAttach(dlg, panel);
  DialogWait(dlg);
  // The panel goes first, while the dialog its handler refers to is still there; the result and
  // the selected files are read from dlg itself afterwards.
  if (panelHwnd != 0) WindowDestroy(panelHwnd);
  if (dlg.result() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) {
    ScriptLogAdd(ScriptLogEntry{"dialog", what, Utf8(title), "cancel"});
    return -1;
  }
  paths->clear();
  std::string chosen;
  for (const QString& f : dlg.selectedFiles()) {
    paths->push_back(f.toStdString());
    // Joined by "|", the form in which a scripted answer to a multiple open is split again.
    chosen += (chosen.empty() ? "" : "|") + paths->back();
  }
  ScriptLogAdd(ScriptLogEntry{"dialog", what, Utf8(title), chosen});
  return 0;
}

int OneFile(Hwnd owner, const char* what, const std::string& title, const std::string& folder,
            const std::string& defaultName, const std::vector<FileFilter>& filters, FileMode mode,
            std::string* path) {
  if (path == nullptr) return -1;
  std::vector<std::string> paths;
  const int rc = FileDialogRun(owner, what, title, folder, defaultName, filters, mode, &paths);
  // A return of 0 means at least one path, so front() has something to give; on failure *path
  // keeps its old value.
  if (rc == 0) *path = paths.front();
  return rc;
}

}  // namespace

// Both branches end with one of the ids from BoxButtons in result, and the single log entry at the
// end then records scripted and clicked answers alike.
int MessageBoxShow(Hwnd owner, const std::string& text, const std::string& title, unsigned flags) {
  EnsureApp();
  const std::vector<int> buttons = BoxButtons(flags);
  int result = 0;
  if (ScriptActive()) {
    ScriptAnswer answer;
    ScriptTakeAnswer("box", "\"" + Utf8(title) + "\" \"" + Utf8(text) + "\"", &answer);
    // Besides the four words a number is taken as the button's id. Text that is neither becomes 0
    // through atoi and is judged by the test below like any other id.
    const std::string& a = answer.text;
    result = a == "OK"       ? IDOK
             : a == "CANCEL" ? IDCANCEL
             : a == "YES"    ? IDYES
             : a == "NO"     ? IDNO
                             : std::atoi(a.c_str());
    // An answer the real box could not have given means that the script and the program have
    // parted, so the run ends here instead of going on with it.
    if (std::find(buttons.begin(), buttons.end(), result) == buttons.end()) {
      RunEnd(kExitScriptOutOfStep,
             "the script answers " + a + " to a box without that button: \"" + Utf8(text) + "\"");
    }
    if (answer.delayMs > 0) {
      // The box stays up a while: the program's timers run under it.
      ModalScope modal;
      // The condition is constantly false, so the wait lasts for the script's delay rather than
      // ending on an event.
      WaitUntil([] { return false; }, answer.delayMs, true);
    }
  } else {
    QMessageBox::StandardButtons sb;
    for (int b : buttons) {
      sb |= b == IDOK       ? QMessageBox::Ok
            : b == IDCANCEL ? QMessageBox::Cancel
            : b == IDYES    ? QMessageBox::Yes
                            : QMessageBox::No;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon is a value in bits 4 to 7, not a set of flags, so the whole field is masked and
    // compared. Without a match the box shows no icon.
    switch (flags & 0xF0) {
      case MB_ICONSTOP: icon = QMessageBox::Critical; break;
      case MB_ICONQUESTION: icon = QMessageBox::Question; break;
      case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
      case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
      default: break;
    }
    QMessageBox box(icon, FromCp932(title), FromCp932(text), sb, OwnerWidget(owner));
    // The second button is No in both Yes/No sets and Cancel in the OK/Cancel set, so these two
    // cases are enough. A box with a lone OK ignores the flag.
    if ((flags & MB_DEFBUTTON2) && buttons.size() > 1) {
      const int b = buttons[1];
      box.setDefaultButton(b == IDNO ? QMessageBox::No : QMessageBox::Cancel);
    }
    DialogWait(box);
    const auto clicked = box.standardButton(box.clickedButton());
    switch (clicked) {
      case QMessageBox::Ok: result = IDOK; break;
      case QMessageBox::Yes: result = IDYES; break;
      case QMessageBox::No: result = IDNO; break;
      case QMessageBox::Cancel: result = IDCANCEL; break;
      default:
        // Closed without a button: Cancel where there is one, else the last button.
        result = std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end()
                     ? IDCANCEL
                     : buttons.back();
        break;
    }
  }
  ScriptLogAdd(ScriptLogEntry{"box", Utf8(title), Utf8(text), AnswerName(result)});
  return result;
}

void BeepSound(unsigned type) {
  // Logged before the test, so a headless run still records the beep it does not sound.
  ScriptLogAdd(ScriptLogEntry{"beep", std::to_string(type), "", ""});
  if (AppRunning() && !UiHeadless()) QApplication::beep();
}

int FileOpenDialog(Hwnd owner, const std::string& title, const std::string& folder,
                   const std::vector<FileFilter>& filters, std::string* path) {
  return OneFile(owner, "open", title, folder, "", filters, FileMode::Open, path);
}

int FileOpenDialogMulti(Hwnd owner, const std::string& title, const std::string& folder,
                        const std::vector<FileFilter>& filters, std::vector<std::string>* paths) {
  if (paths == nullptr) return -1;
  return FileDialogRun(owner, "open", title, folder, "", filters, FileMode::OpenMany, paths);
}

int FileOpenDialogMultiPanel(Hwnd owner, const std::string& title, const std::string& folder,
                             const std::vector<FileFilter>& filters, const FileDialogPanel& panel,
                             std::vector<std::string>* paths) {
  if (paths == nullptr) return -1;
  return FileDialogRun(owner, "open", title, folder, "", filters, FileMode::OpenMany, paths,
                       &panel);
}

int FileSaveDialog(Hwnd owner, const std::string& title, const std::string& folder,
                   const std::string& defaultName, const std::vector<FileFilter>& filters,
                   std::string* path) {
  return OneFile(owner, "save", title, folder, defaultName, filters, FileMode::Save, path);
}

int FolderDialog(Hwnd owner, const std::string& title, const std::string& folder,
                 std::string* path) {
  return OneFile(owner, "folder", title, folder, "", {}, FileMode::Folder, path);
}

// *colour is both the starting colour and the result; it changes only when 0 is returned.
int ColourDialog(Hwnd owner, ColorRef* colour) {
  EnsureApp();
  if (colour == nullptr) return -1;
  if (ScriptActive()) {
    std::string text;
    if (!DialogScripted("colour", "", &text)) return -1;
    std::istringstream in(text);
    // The values start at -1, outside the range, and all three must be read: "255 128 0" passes,
    // while "255 128" fails the stream and "256 0 0" fails the range. Text after the third number
    // is not looked at.
    int r = -1, g = -1, b = -1;
    in >> r >> g >> b;
    if (!in || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) {
      RunEnd(kExitScriptOutOfStep,
             "the script answers \"" + text + "\" to a colour dialog (needs R G B)");
    }
    *colour = Rgb(r, g, b);
    return 0;
  }
  QColorDialog dlg(ToQColor(*colour), OwnerWidget(owner));
  dlg.setOption(QColorDialog::DontUseNativeDialog);
  DialogWait(dlg);
  if (dlg.result() != QDialog::Accepted) return -1;
  *colour = FromQColor(dlg.selectedColor());
  return 0;
}

int FontDialog(Hwnd owner, FontSpec* font) {
  EnsureApp();
  if (font == nullptr) return -1;
  if (ScriptActive()) {
    // "FACE HEIGHT [bold] [italic]", the face in UTF-8 without blanks.
    std::string text;
    if (!DialogScripted("font", "", &text)) return -1;
    std::istringstream in(text);
    std::string face, flag;
    int height = 0;
    in >> face >> height;
    if (face.empty() || height <= 0 || height > 2000) {
      RunEnd(kExitScriptOutOfStep,
             "the script answers \"" + text + "\" to a font dialog (needs FACE HEIGHT)");
    }
    font->face = ToCp932(QString::fromStdString(face));
    // Heights are stored negative, as GDI does for a character height rather than a cell height:
    // an answer of "NAME 16" gives -16. The interactive branch below keeps the same sign.
    font->height = -height;
    font->weight = 400;
    font->italic = false;
    // The style words may come in either order or not at all; other words are passed over.
    while (in >> flag) {
      if (flag == "bold") font->weight = 700;
      if (flag == "italic") font->italic = true;
    }
    return 0;
  }
  QFont initial(FromCp932(font->face));
  // Qt refuses a pixel size of zero or less, so a height of 0 starts the dialog at 1; the sign of
  // the stored height is dropped.
  initial.setPixelSize(std::max(1, std::abs(font->height)));
  QFontDialog dlg(initial, OwnerWidget(owner));
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  DialogWait(dlg);
  if (dlg.result() != QDialog::Accepted) return -1;
  const QFont f = dlg.selectedFont();
  font->face = ToCp932(f.family());
  // Qt reports a pixel size of -1 for a font set in points. The points are then converted at 96
  // dots per inch and rounded: 10 points give 13.33 + 0.5, cut to 13, stored as -13.
  font->height =
      f.pixelSize() > 0 ? -f.pixelSize() : -static_cast<int>(f.pointSizeF() * 96.0 / 72.0 + 0.5);
  font->weight = f.weight();
  font->italic = f.italic();
  return 0;
}

// *chosen is an index into spec.entries as the caller passed them, whatever order they are shown
// in. It is set to -1 first and stays so on cancel or when OK is pressed with nothing selected.
int ListDialogRun(Hwnd owner, const ListDialogSpec& spec, int* chosen) {
  EnsureApp();
  int none = -1;
  // A caller that does not want the index may pass null; the rest then writes to a local.
  if (chosen == nullptr) chosen = &none;
  *chosen = -1;
  if (ScriptActive()) {
    std::string text;
    if (!DialogScripted("list", spec.caption, &text)) return IDCANCEL;
    // Compared in UTF-8 and in the caller's order, so among equal entries the first one is chosen.
    for (size_t i = 0; i < spec.entries.size(); ++i) {
      if (Utf8(spec.entries[i]) == text) {
        *chosen = static_cast<int>(i);
        return IDOK;
      }
    }
    RunEnd(kExitScriptOutOfStep, "the script answers \"" + text +
                                     "\" to a list dialog without that entry: \"" +
                                     Utf8(spec.caption) + "\"");
  }
  // Sorting moves indices, not entries: {"b", "a"} gives the order {1, 0}, and each row carries
  // its original index as item data. The comparison is by CP932 bytes, and equal entries keep
  // their order.
  std::vector<int> order(spec.entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  if (spec.sorted) {
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return spec.entries[a] < spec.entries[b]; });
  }
  QDialog dlg(OwnerWidget(owner));
  dlg.setWindowTitle(FromCp932(spec.caption));
  auto* combo = new QComboBox(&dlg);
  for (int i : order) combo->addItem(FromCp932(spec.entries[i]), i);
  combo->setCurrentIndex(-1);
  // spec.selected is an original index too, so the row is found by its item data, not by position.
  // Without a match the box stays empty.
  for (int row = 0; row < combo->count(); ++row) {
    if (combo->itemData(row).toInt() == spec.selected) combo->setCurrentIndex(row);
  }
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(FromCp932(spec.label), &dlg));
  row->addWidget(combo, 1);
  auto* buttons = new QDialogButtonBox(&dlg);
  QPushButton* ok = buttons->addButton(FromCp932(spec.okText), QDialogButtonBox::AcceptRole);
  buttons->addButton(FromCp932(spec.cancelText), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addLayout(row);
  layout->addWidget(buttons);
  DialogWait(dlg);
  if (dlg.result() != QDialog::Accepted) {
    ScriptLogAdd(ScriptLogEntry{"dialog", "list", Utf8(spec.caption), "cancel"});
    return IDCANCEL;
  }
  if (combo->currentIndex() >= 0) *chosen = combo->currentData().toInt();
  ScriptLogAdd(ScriptLogEntry{"dialog", "list", Utf8(spec.caption),
                              *chosen >= 0 ? Utf8(spec.entries[*chosen]) : std::string()});
  return IDOK;
}

namespace {

// The CP932 text cut to at most maxBytes bytes on a whole character.
std::string Cp932Bounded(const std::string& text, int maxBytes) {
  // The text has to be walked from its start, because a second byte can have the value of a plain
  // character or of a lead byte. For the bytes 82 A0 41, a limit of 2 keeps 82 A0 and a limit of 1
  // keeps nothing. A lead byte at the very end without its partner is dropped, and a negative
  // limit counts as 0.
  size_t end = 0;
  while (end < text.size()) {
    const auto b = static_cast<unsigned char>(text[end]);
    const size_t width = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC) ? 2 : 1;
    if (end + width > text.size() || end + width > static_cast<size_t>(std::max(maxBytes, 0)))
      break;
    end += width;
  }
  return text.substr(0, end);
}

}  // namespace

// Gives back the text, cut to spec.maxBytes in CP932, and the index of the chosen face in
// spec.faces or -1. Either output may be null; on cancel neither is written.
int TextDialogRun(Hwnd owner, const TextDialogSpec& spec, std::string* text, int* chosen) {
  EnsureApp();
  if (ScriptActive()) {
    std::string answer;
    if (!DialogScripted("text", spec.caption, &answer)) return IDCANCEL;
    std::string typed = answer, face;
    // The last bar separates the text from the face, so the text may hold bars itself: "a|b|Face"
    // is the text "a|b" with the face "Face". An answer whose text has a bar but which names no
    // face needs a closing bar, as in "a|b|".
    const size_t bar = answer.rfind('|');
    if (bar != std::string::npos) {
      typed = answer.substr(0, bar);
      face = answer.substr(bar + 1);
    }
    int picked = -1;
    if (!face.empty()) {
      for (size_t i = 0; i < spec.faces.size() && picked < 0; ++i)
        if (Utf8(spec.faces[i]) == face) picked = static_cast<int>(i);
      if (picked < 0)
        RunEnd(kExitScriptOutOfStep, "the script answers the face \"" + face +
                                         "\" to a text dialog without it: \"" + Utf8(spec.caption) +
                                         "\"");
    }
    std::string lines;
    // A script answer writes a line break as a backslash and an n; the pair becomes one newline
    // byte here, before the limit is applied. Any other backslash is kept as it stands.
    for (size_t i = 0; i < typed.size(); ++i) {
      if (typed[i] == '\\' && i + 1 < typed.size() && typed[i + 1] == 'n') {
        lines += '\n';
        ++i;
      } else {
        lines += typed[i];
      }
    }
    if (text != nullptr)
      *text = Cp932Bounded(ToCp932(QString::fromStdString(lines)), spec.maxBytes);
    if (chosen != nullptr) *chosen = picked;
    return IDOK;
  }
  QDialog dlg(OwnerWidget(owner));
  dlg.setWindowTitle(FromCp932(spec.caption));
  auto* combo = new QComboBox(&dlg);
  // As in ListDialogRun the rows carry original indices, but the faces are sorted in every case.
  std::vector<int> order(spec.faces.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return spec.faces[a] < spec.faces[b]; });
  for (int i : order) combo->addItem(FromCp932(spec.faces[i]), i);
  combo->setCurrentIndex(-1);
  for (int row = 0; row < combo->count(); ++row)
    if (combo->itemData(row).toInt() == spec.selected) combo->setCurrentIndex(row);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(FromCp932(spec.label), &dlg));
  row->addWidget(combo, 1);
  auto* edit = new QPlainTextEdit(&dlg);
  edit->setPlainText(FromCp932(spec.text));
  edit->setMinimumSize(480, 200);
  // The edit keeps within the byte limit as the user types.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, &spec] {
    const std::string bytes = ToCp932(edit->toPlainText());
    if (static_cast<int>(bytes.size()) <= spec.maxBytes) return;
    // Setting the text would emit textChanged again and re-enter this handler, so the signals are
    // blocked until it returns.
    QSignalBlocker block(edit);
    edit->setPlainText(FromCp932(Cp932Bounded(bytes, spec.maxBytes)));
    // Replacing the text puts the cursor at its start; at the end the user can go on typing.
    edit->moveCursor(QTextCursor::End);
  });
  auto* buttons = new QDialogButtonBox(&dlg);
  buttons->addButton(FromCp932(spec.okText), QDialogButtonBox::AcceptRole);
  buttons->addButton(FromCp932(spec.cancelText), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dlg);
  layout->addLayout(row);
  layout->addWidget(edit, 1);
  layout->addWidget(buttons);
  edit->setFocus();
  DialogWait(dlg);
  if (dlg.result() != QDialog::Accepted) {
    ScriptLogAdd(ScriptLogEntry{"dialog", "text", Utf8(spec.caption), "cancel"});
    return IDCANCEL;
  }
  // Cut once more, since the initial text was set before the handler was connected and may be over
  // the limit if the user never touched it.
  const std::string typed = Cp932Bounded(ToCp932(edit->toPlainText()), spec.maxBytes);
  if (text != nullptr) *text = typed;
  if (chosen != nullptr) *chosen = combo->currentIndex() >= 0 ? combo->currentData().toInt() : -1;
  ScriptLogAdd(ScriptLogEntry{"dialog", "text", Utf8(spec.caption), Utf8(typed)});
  return IDOK;
}

int PrintSetupDialog(Hwnd owner, PrintSettings* settings) {
  EnsureApp();
  if (settings == nullptr) return -1;
  if (ScriptActive()) {
    // "ok", "portrait", "landscape" or "cancel".
    std::string text;
    if (!DialogScripted("print", "", &text)) return -1;
    // Only the orientation can be scripted, and the page size stays. Any other answer than these
    // two and "cancel", such as "ok", accepts the settings unchanged.
    if (text == "landscape") settings->landscape = true;
    if (text == "portrait") settings->landscape = false;
    return 0;
  }
  // The printer object only carries the page layout into the dialog and back out; with PDF output
  // it does not depend on an installed printer.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(
      QPageSize(QSizeF(settings->pageWidthMm, settings->pageHeightMm), QPageSize::Millimeter));
  printer.setPageOrientation(settings->landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageSetupDialog dlg(&printer, OwnerWidget(owner));
  DialogWait(dlg);
  if (dlg.result() != QDialog::Accepted) return -1;
  const QPageLayout layout = printer.pageLayout();
  // The size is that of the sheet before it is turned, so width and height are not swapped for
  // landscape; the orientation is returned separately.
  const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
  settings->pageWidthMm = mm.width();
  settings->pageHeightMm = mm.height();
  settings->landscape = layout.orientation() == QPageLayout::Landscape;
  return 0;
}

// Unlike the other dialogs it does not wait: it returns a window handle at once, and the caller
// moves the bar through ProgressDialogPosSet while it works.
Hwnd ProgressDialogCreate(Hwnd owner, const std::string& caption, int low, int high) {
  EnsureApp();
  auto rec = std::make_unique<WindowRec>();
  rec->className = "PROGRESS";
  WindowRec* w = rec.get();
  auto* frame = new QWidget(OwnerWidget(owner), Qt::Dialog);
  frame->setWindowTitle(FromCp932(caption));
  // Showing the window leaves the keyboard with the window that has it.
  frame->setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(frame);
  auto* bar = new QProgressBar(frame);
  // The limits may come in either order: 100 and 0 give the range 0 to 100, starting at 0.
  bar->setRange(std::min(low, high), std::max(low, high));
  bar->setValue(std::min(low, high));
  layout->addWidget(bar);
  frame->resize(430, 52);
  w->top = frame;
  // The bar itself is the record's canvas; that is how ProgressDialogPosSet finds it again from
  // the handle.
  w->canvas = bar;
  w->visible = true;
  const Hwnd hwnd = NewWindowRecord(std::move(rec));
  frame->show();
  return hwnd;
}

int ProgressDialogPosSet(Hwnd progress, int position) {
  WindowRec* w = WindowFind(progress);
  // A handle that is unknown, or whose canvas is gone or is not a progress bar, gives null here
  // and a return of 1.
  auto* bar = w == nullptr ? nullptr : qobject_cast<QProgressBar*>(w->canvas.data());
  if (bar == nullptr) return 1;
  // QProgressBar ignores a value outside its range, so without the clamp a position of 120 in 0 to
  // 100 would leave the bar where it was instead of filling it.
  bar->setValue(std::clamp(position, bar->minimum(), bar->maximum()));
  return 0;
}

}  // namespace platform::ui
