// The save list of the sleeve tool.
#include "sleeve/settings/save_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/panels/panels_reset_modes.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "sleeve/stage/eye_screen.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/sleeve_panels.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_texts.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace sleeve {
namespace {

// Shows the saved sleeve settings a page at a time and lets the user overlay, add, change, delete
// or read back an entry. Each pass of the loop in SleeveSaveListDialog rebuilds the list from
// files.list, waits for an answer and acts on it through SleeveSettingsFile and
// SleeveSettingsPlace. The current entry lives in files.current and is shared with those calls,
// while the first entry shown is local and kept in a small page file. Actions that alter the
// overlay or the entries end in Renew; those that only move about or are given up go straight to
// the next pass.
enum ListPanel : int16_t {
  kLabels = 1,
  kNumbers = 2,
  kNotes = 3,
  kPages = 4,
  kEdits = 5,  // add, change, delete
  kEnds = 6,   // read, end
};
enum EditButton : int16_t { kAdd = 1, kChange = 2, kDelete = 3 };
enum EndButton : int16_t { kRead = 1, kEnd = 2 };
enum SubPanel : int16_t { kSubLabels = 1, kSubNote = 2, kSubButtons = 3 };

const char* T(SleeveText t) { return SleeveTextGet(t); }

std::string PagePath() {
  char path[store::kPathMax] = {};
  const std::string& folder = files::WorkFolder();
  store::PathBuild("assavedlg", folder.empty() ? " " : folder.c_str(), ".par", path);
  return path;
}

// Only the first of the two shorts is used; the current entry comes from the caller's files. The
// limit is the list's capacity, not its present count, so the page may start past the last entry
// and then shows no rows.
int16_t FirstShownRead() {
  int16_t shorts[2] = {1, 0};
  const std::string path = PagePath();
  if (store::ParFileReadWrite(store::kParRead, path.c_str(), nullptr, 0, nullptr, 0, 0, shorts,
                              2) != 0)
    return 1;
  return std::clamp<int16_t>(shorts[0], 1, kSettingsEntriesMax);
}

void PageWrite(const SleeveSettingsFiles& files, int16_t first) {
  int16_t shorts[2] = {first, files.current};
  const std::string path = PagePath();
  store::ParFileReadWrite(store::kParWrite, path.c_str(), nullptr, 0, nullptr, 0, 0, shorts, 2);
}

// Entries count from 1. A number outside the list's capacity gives an empty note, and trailing
// blanks are dropped.
std::string Note(const SleeveSettingsHeader& h, int entry) {
  if (entry < 1 || entry > kSettingsEntriesMax) return std::string();
  std::string n(h.notes[entry - 1], strnlen(h.notes[entry - 1], kSettingsNoteBytes));
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n;
}

// The slot is zeroed first so that no tail of a longer old note remains. A note that fills the
// slot has no ending null, which is why Note reads it with a bounded length. The entry is not
// checked here: callers must pass one within the capacity.
void NoteStore(SleeveSettingsHeader& h, int entry, const std::string& note) {
  char* slot = h.notes[entry - 1];
  std::memset(slot, 0, kSettingsNoteBytes);
  std::memcpy(slot, note.data(), std::min<size_t>(note.size(), kSettingsNoteBytes));
}

void DialogPlace(int16_t columns, int16_t rows) {
  PanelDialogPlace(T(SleeveText::kSaveListTitle), columns, rows);
}

// The note sub-dialog: the button answered (1 the first, ...) and the note
// as typed; 0 for a click elsewhere never ends it.
int16_t NoteAsk(std::string& note, const std::vector<SleeveText>& buttons) {
  // Each pass draws the dialog again from the note as last typed, so a click outside the buttons
  // loses no text.
  for (;;) {
    DialogPlace(40, 3);
    PanelCellAdd(kSubLabels, 1, 1, 5, T(SleeveText::kSaveNote), 0);
    std::string shown = note;
    shown.resize(kSettingsNoteBytes, ' ');
    PanelCellAdd(kSubNote, 1, 7, kSettingsNoteBytes, shown);
    display::PanelTextsDefine(kSubNote, -1, kSettingsNoteBytes, nullptr);
    // The order of the list decides the answer: the first button returns 1. They stand at columns
    // 1, 14 and 27, so three of width 12 fit in the 40 columns.
    for (size_t k = 0; k < buttons.size(); ++k)
      PanelCellAdd(kSubButtons, 2, static_cast<int16_t>(1 + 13 * k), 12, T(buttons[k]));
    PanelButtonsDefine(kSubButtons);
    display::PanelChoicesDefine(kSubLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    if (!PanelAnswerWait(panel, item)) continue;
    char typed[2 * kSettingsNoteBytes + 2] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kSubNote, typed, &count, &changed) == 0 && count == 1) {
      note.assign(typed, strnlen(typed, kSettingsNoteBytes));
      while (!note.empty() && note.back() == ' ') note.pop_back();
    }
    // The note has been updated by now whichever button was pressed, "Cancel" included, so callers
    // must use it only for the answers that ask for it.
    if (panel == kSubButtons && item >= 1) return item;
  }
}

// The drawing renewed under the list after a change of the overlay or the
// entries.
void Renew(SleeveToolState& state, SleeveConstruction& frame, const OverlayOutlines& overlay) {
  // The view comes first, so that the eye screen is drawn over the renewed picture.
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  if (state.toolStage == kStageEye) EyeScreenDraw(state, frame, overlay, kEyeDrawAll, 1);
}

}  // namespace

int16_t SleeveSaveListDialog(SleeveToolState& state, ArmholeValues& armhole,
                             SleeveConstruction& frame, OverlayOutlines& overlay,
                             SleeveSettingsFiles& files) {
  int16_t first = FirstShownRead();
  // A reference, so each assignment below also changes what PageWrite, SleeveSettingsFile and
  // SleeveSettingsPlace see in files.
  int16_t& current = files.current;
  for (;;) {
    // Taken anew on each pass, because adding and deleting change the list.
    const int count = files.list.count;
    DialogPlace(40, 15);
    PanelCellAdd(kLabels, 1, 1, 6, T(SleeveText::kSaveOverlay), 0);
    PanelCellAdd(kLabels, 1, 9, 30, T(SleeveText::kSaveNote), 0);
    // Entries from first to the end, at most a page: with 3 entries, first 1 gives 3 rows, while
    // first 5 gives -1, raised to 0.
    const int rows = std::clamp(count - first + 1, 0, int{kSaveListPageRows});
    for (int r = 0; r < rows; ++r) {
      const int e = first + r;
      char number[16];
      std::snprintf(number, sizeof number, "%s%3d", e == current ? ">" : " ", e);
      const auto row = static_cast<int16_t>(2 + r);
      PanelCellAdd(kNumbers, row, 1, 6, number);
      PanelCellAdd(kNotes, row, 9, kSettingsNoteBytes, Note(files.list, e));
    }
    // The key's first line names the file button of the other list screens;
    // its second and third are the page buttons.
    constexpr int kLine = 40;
    // Three lines of 40 characters, picked out by offset: line two starts at 40, line three at 80.
    // A blank line gives way to "<" or ">", so the page buttons always have a face.
    char pages[3 * kLine] = {};
    messages::MessageLinesGet(messages::kCategorySizeCheck, "ckfname4", pages, kLine);
    const std::string up(pages + kLine, strnlen(pages + kLine, kLine)),
        down(pages + 2 * kLine, strnlen(pages + 2 * kLine, kLine));
    PanelCellAdd(kPages, 12, 1, 8, up.find_first_not_of(' ') == std::string::npos ? "<" : up);
    PanelCellAdd(kPages, 12, 10, 8, down.find_first_not_of(' ') == std::string::npos ? ">" : down);
    PanelCellAdd(kEdits, 13, 1, 8, T(SleeveText::kPhotoAdd));
    PanelCellAdd(kEdits, 13, 10, 8, T(SleeveText::kPhotoChange));
    PanelCellAdd(kEdits, 13, 19, 8, T(SleeveText::kPhotoDelete));
    PanelCellAdd(kEnds, 14, 1, 8, T(SleeveText::kSaveRead));
    PanelCellAdd(kEnds, 14, 19, 8, T(SleeveText::kPhotoEnd));
    for (const int16_t p : {kNumbers, kNotes, kPages, kEdits, kEnds}) PanelButtonsDefine(p);
    display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    // A menu command chosen meanwhile has been carried out: the list again.
    if (!PanelAnswerWait(panel, item) || item < 1) continue;
    // A click on a note moves the marker and nothing else; the number beside it also places the
    // overlay.
    if (panel == kNotes && item <= rows) current = static_cast<int16_t>(first + item - 1);
    // Runs before the answer is acted on, so a page turn or a newly chosen number reaches the file
    // with the next answer, at the latest the one that ends the list.
    PageWrite(files, first);
    bool renew = false;
    switch (panel) {
      case kNumbers:
        if (item > rows) continue;
        current = static_cast<int16_t>(first + item - 1);
        SleeveSettingsPlace(state, kPlaceOverlay, current, armhole, overlay, files);
        renew = true;
        break;
      case kPages:
        first = static_cast<int16_t>(first + (item == 1 ? -kSaveListPageRows : kSaveListPageRows));
        // A step past the last entry is taken back, so paging forward stops on the last page; the
        // next test stops paging back at entry 1.
        if (first > count) first = static_cast<int16_t>(first - kSaveListPageRows);
        if (first < 1) first = 1;
        continue;
      case kEdits:
        if (item == kAdd) {
          // Keeps count + 1 within the note slots, which NoteStore relies on.
          if (count >= kSettingsEntriesMax) {
            store::Input().MessageBoxShow(T(SleeveText::kSaveListFull),
                                          T(SleeveText::kSaveListTitle), platform::ui::MB_OK);
            continue;
          }
          current = static_cast<int16_t>(count + 1);
          NoteStore(files.list, current, "");
          std::string note;
          if (NoteAsk(note, {SleeveText::kPhotoRegister, SleeveText::kCancel}) != 1) continue;
          // A blank note registers nothing.
          const size_t end = note.find(' ');
          if ((end == std::string::npos ? note.size() : end) == 0) continue;
          // Puts the new entry on the last row of the page; a list shorter than a page still
          // starts at 1.
          first = static_cast<int16_t>(std::max(1, current - kSaveListPageRows + 1));
          // The note goes into files.list before the store, since that is the list
          // SleeveSettingsFile is handed.
          NoteStore(files.list, current, note);
          SleeveSettingsFile(state, files, kSettingsStore, current);
          SleeveSettingsPlace(state, kPlaceOverlay, current, armhole, overlay, files);
          renew = true;
        } else if (item == kChange) {
          // There may be no current entry, as when the list is empty, and NoteStore would then
          // write outside the slots.
          if (current < 1 || current > count) continue;
          std::string note = Note(files.list, current);
          const int16_t answer = NoteAsk(note, {SleeveText::kSaveNoteChange,
                                                SleeveText::kSaveShapeChange, SleeveText::kCancel});
          if (answer == 1) {
            NoteStore(files.list, current, note);
            // A note change passes entry 0, a shape change the entry itself. In the second case
            // the text typed in the note field is not taken over.
            SleeveSettingsFile(state, files, kSettingsWrite, 0);
          } else if (answer == 2) {
            SleeveSettingsFile(state, files, kSettingsWrite, current);
            SleeveSettingsPlace(state, kPlaceOverlay, current, armhole, overlay, files);
          } else {
            continue;
          }
          renew = true;
        } else if (item == kDelete) {
          SleeveSettingsFile(state, files, kSettingsDelete, current);
          // Reads files.list.count because count still holds the number from before the deletion.
          // Deleting entry 5 of 5 moves the marker to 4; deleting the sole entry leaves 0, no
          // entry.
          if (current > files.list.count) current = files.list.count;
          SleeveSettingsPlace(state, kPlaceOverlay, current, armhole, overlay, files);
          renew = true;
        }
        break;
      case kEnds:
        // Reading ends the list and returns the result of the placing to the caller; "End" returns
        // 0 and places nothing.
        if (item == kRead)
          return SleeveSettingsPlace(state, kPlaceSwitch, current, armhole, overlay, files);
        return 0;
      default: continue;
    }
    // Reached only through break; the cases that continue skip the redraw because the drawing has
    // not changed.
    if (renew) Renew(state, frame, overlay);
  }
}

}  // namespace sleeve
