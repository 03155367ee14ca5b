// The pitch-file screen: the list of the temporary pitch file's records and
// what its buttons and pull-down list do; the records themselves are in
// pitch_file.cpp.
#include "grading/files/pitch_screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/input/input_state.h"
#include "display/input/menu_choices.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "files/device_settings.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_files.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/files/grading_file_screens.h"
#include "grading/grading_input.h"
#include "grading/points/grading_marks.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "grading/files/pitch_file.h"
#include "grading/points/point_commands.h"
#include "grading/points/grading_point_form.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace grading {

namespace {

constexpr int kRowPixels = 26;
constexpr int kColumnPixels = 12;
// The list fits the strip right of the pattern view.
constexpr int kPanelColumns = 33;
// The panel itself takes 33 x 12 = 396 pixels, which leaves 24 between it and the pattern view.
constexpr int16_t kPanelStrip = 420;
constexpr int16_t kViewMargin = 5;
constexpr int kScreenBottom = 880;
// Also sizes the buffer that PitchListScreen reads the marks into, so the number of shown lines
// must not go beyond it.
constexpr int kLinesMax = 25;
constexpr int kLineWidth = 28;
constexpr int kFormulaCells = 13;
constexpr int16_t kColourHeads = 15;
constexpr int16_t kPitchTexts = 12;
// The toolbar while the screen is up.
constexpr int16_t kToolbarOff = 2, kToolbarOn = 3;

// Panels of the list screen.
enum : int16_t {
  kMarks = 1,
  kPaging = 2,
  kButtonRow1 = 3,
  kButtonRow2 = 4,
  kButtonRow3 = 5,
  kFileList = 6,
  kTitleField = 7,
  kLabels = 8,
  // Each shown line has its own panel, numbered from here up: 25 lines take 10 to 34. The screen
  // subtracts this number again to find the chosen record.
  kLineFirst = 10,
};

std::vector<std::string> Lines(const char* key, int16_t category = kPitchTexts) {
  return SheetLines(key, category == kPitchTexts ? 40 : 40);
}

std::vector<std::string> KeyLines(const char* key, int count, int16_t category = kPitchTexts) {
  std::vector<std::string> out;
  for (int l = 1; l <= count; ++l) out.push_back(GradingLine(key, l, category));
  return out;
}

std::string Cut(std::string text, size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

// Gives at most five cells. The two decimals are cut and not rounded again to fit: -12.25 shows as
// "-12.2" and 1234.5 as "1234.". The clamp keeps the printed text short.
std::string Amount(float v) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(std::clamp(v, -9999.0f, 9999.0f)));
  return Cut(text, 5);
}

// Centres the name in seven cells by putting blanks in front: "12" gets (7 - 2) / 2 = 2 of them.
// The name field need not end in a zero byte, so its length is limited to 6. A size outside the
// table gives an empty text.
std::string SizeNameOf(int16_t size) {
  if (size < 1 || size > files::kSizeCount) return "";
  const char* n = files::SizeCodeTableCurrent().names[size - 1];
  std::string name(n, strnlen(n, 6));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const size_t pad = (7 - std::min<size_t>(name.size(), 7)) / 2;
  return std::string(pad, ' ') + name;
}

// The result is 13 cells wide whatever the length. A formula of 15 characters shows its first 11
// followed by "..", and a shorter one is filled up with blanks so that the y column stays in line.
std::string FormulaShown(const char* text, int16_t length) {
  std::string t(text, static_cast<size_t>(std::clamp<int16_t>(length, 0, kPitchFormulaBytes)));
  if (t.size() > static_cast<size_t>(kFormulaCells)) t = t.substr(0, kFormulaCells - 2) + "..";
  t.resize(kFormulaCells, ' ');
  return t;
}

// One line of the list: the record's columns from cell 5 on.
std::string LineText(const PitchRecord& r) {
  // An amounts line shows the sizes on either side of the record's own size, with that size's name
  // between them: a record of size 5 shows sizes 4 and 6. That makes 10 + 6 + 10 = 26 cells, and
  // two formulas make 13 + 1 + 13 = 27, both within the 28 of a line.
  std::string line;
  if (r.kind == kPitchAmountsKind) {
    // A record of the first or last size has no neighbour on that side:
    // its column stays blank.
    auto pair = [&](int size) {
      if (size < 1 || size > kGradingSizes) return std::string(10, ' ');
      // The x amounts of all sizes come first and the y amounts follow, so the y of a size lies
      // kGradingSizes further on.
      std::string x = Amount(r.amounts[size - 1]), y = Amount(r.amounts[kGradingSizes + size - 1]);
      x.resize(5, ' ');
      y.resize(5, ' ');
      return x + y;
    };
    line = pair(r.size - 1);
    line.resize(10, ' ');
    std::string name = SizeNameOf(r.size);
    name.resize(6, ' ');
    line += name;
    line += pair(r.size + 1);
  } else {
    line = FormulaShown(r.x, r.xLength) + " " + FormulaShown(r.y, r.yLength);
  }
  return line;
}

// The list of the file as it is now, its first shown line kept within it.
PitchList Relist() {
  PitchList list = PitchListBuild();
  // The first listed value is a place in the list counted from 1, not a record number: with
  // records 2, 5 and 9, place 3 shows record 9. It is bound by reference so that the clamp changes
  // the shared header. An empty list gives 1.
  int16_t& first = PitchTemp().header.firstListed;
  first =
      std::clamp<int16_t>(first, 1, static_cast<int16_t>(std::max<size_t>(1, list.listed.size())));
  return list;
}

// Needs the ascending order in which PitchListBuild fills the list.
bool IsListed(const PitchList& list, int16_t n) {
  return std::binary_search(list.listed.begin(), list.listed.end(), n);
}

// Hands a stored record to the point command. A number that cannot be read or is empty does
// nothing.
void Apply(int16_t n) {
  PitchRecord r;
  if (PitchFileIo(kPitchRead, nullptr, nullptr, n, &r) != 0 || r.kind == kPitchEmpty) return;
  float amounts[kPitchAmounts] = {};
  char texts[2 * kPitchFormulaBytes];
  // The kind not in use is passed on as zero amounts or blank texts, so the command gets both
  // arrays in a defined state.
  std::memset(texts, ' ', sizeof texts);
  if (r.kind == kPitchAmountsKind) {
    std::copy(r.amounts, r.amounts + kPitchAmounts, amounts);
  } else {
    std::memcpy(texts, r.x, kPitchFormulaBytes);
    std::memcpy(texts + kPitchFormulaBytes, r.y, kPitchFormulaBytes);
  }
  // The record kinds 1 and 2 become the flag values 0 for amounts and 1 for formulas, the reverse
  // of what PitchRecordStore does.
  GradingPointCommand(kPointApply, 0, store::ValueHandle{}, amounts, texts,
                      static_cast<int16_t>(r.kind - 1), n);
}

// Zero stands for "no number": nothing entered, a value out of range, or one that truncates to 0
// such as 0.5. A value of 12.7 gives 12.
int16_t TypedNumber(const char* key) {
  const store::ValueHandle v = store::Input().Number(GradingLine(key, 1).c_str(), 1);
  if (store::ValueIsEmpty(v)) return 0;
  const float number = store::ValueNumberGet(v);
  // Written as a negated range so that a value that is not a number is turned away too; the limits
  // keep the conversion to 16 bits within range.
  if (!(number >= -32000.0f && number <= 32000.0f)) return 0;
  return static_cast<int16_t>(number);
}

// Proposes the first free number and starts from the grading defaults. What the user enters
// becomes the new defaults as well as the record.
void NewRecord(const PitchList& list, int16_t kind) {
  const int16_t n = PitchFirstFree(list);
  GradingDefaults d = GradingDefaultsLoad();
  const files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  // Amounts of sizes outside the current size table are cleared, so that values left from a wider
  // table do not get into the record unseen.
  for (int s = 1; s <= kGradingSizes; ++s)
    if (s < sizes.first || s > sizes.last)
      d.amounts[s - 1] = d.amounts[kGradingSizes + s - 1] = 0.0f;
  int16_t flags[2] = {static_cast<int16_t>(kind - 1), static_cast<int16_t>(kind - 1)};
  // PitchRecordStore takes the y text from byte kPitchFormulaBytes, while this screen places it at
  // kGradingTextBytes; the two constants have to be equal.
  char texts[2 * kGradingTextBytes];
  std::memset(texts, ' ', sizeof texts);
  for (;;) {
    // Set again on each round, because the value screen can change it and a 0 in it sends the loop
    // round again.
    int16_t pitch = n;
    const ValueScreenArgs args{kScreenDefaults, kGradingPoint, d.marks, d.amounts,
                               d.increments,    texts,         flags,   &pitch};
    const int16_t answer = GradingValueScreen(args);
    // A formula record needs both its x and its y text. With either one blank the command ends
    // here, before the defaults or a record are written.
    if (kind == kPitchFormulasKind &&
        (TextBlankLength(texts, kGradingTextBytes) == 0 ||
         TextBlankLength(texts + kGradingTextBytes, kGradingTextBytes) == 0))
      return;
    GradingDefaultsSave(d);
    if (pitch == 0) continue;
    if (answer == kAnswerCancel) return;
    // This mode overwrites without asking, so entering the number of a used record replaces that
    // record.
    PitchRecordStore(kPitchStoreAgain, pitch, d.amounts, texts, flags);
    return;
  }
}

// Shows the value screen for the marked records one after the other, in ascending order of number.
void EditMarked(PitchList& list) {
  GradingDefaults d = GradingDefaultsLoad();
  // Only this working copy of the defaults is cleared; it is not saved, so the user's stored marks
  // and increments stay as they are.
  std::fill(std::begin(d.marks), std::end(d.marks), int16_t{0});
  d.increments[0] = d.increments[1] = 0.0f;
  const std::vector<int16_t> listed = list.listed, marks = list.marks;
  for (size_t i = 0; i < listed.size() && i < marks.size(); ++i) {
    if (marks[i] != 1) continue;
    PitchRecord r;
    // A record that cannot be read is passed over and the next marked one is shown.
    if (PitchFileIo(kPitchRead, nullptr, nullptr, listed[i], &r) != 0) continue;
    float amounts[kPitchAmounts] = {};
    char texts[2 * kGradingTextBytes];
    std::memset(texts, ' ', sizeof texts);
    if (r.kind == kPitchAmountsKind) std::copy(r.amounts, r.amounts + kPitchAmounts, amounts);
    if (r.kind == kPitchFormulasKind) {
      std::memcpy(texts, r.x, kPitchFormulaBytes);
      std::memcpy(texts + kGradingTextBytes, r.y, kPitchFormulaBytes);
    }
    int16_t flags[2] = {static_cast<int16_t>(r.kind - 1), static_cast<int16_t>(r.kind - 1)};
    int16_t pitch = listed[i];
    const ValueScreenArgs args{kScreenEdit,  kGradingPoint, d.marks, amounts,
                               d.increments, texts,         flags,   &pitch};
    // Cancelling ends the whole round: records stored before it keep their changes, and the later
    // ones are not shown.
    if (GradingValueScreen(args) == kAnswerCancel) break;
    // Stored under the listed number and not under pitch, so a number changed on the screen does
    // not move the record.
    PitchRecordStore(kPitchStoreEdited, listed[i], amounts, texts, flags);
  }
  // All marks go, including those of records that a cancel left unedited.
  std::fill(list.marks.begin(), list.marks.end(), int16_t{0});
}

// Asks for a name and title until the file is saved, the user leaves the name screen, or saving
// fails for a reason that another name would not cure.
void SaveFile() {
  char name[kSheetFileNameBytes + 1], title[kCheckTitleBytes + 1];
  std::memset(name, ' ', kSheetFileNameBytes);
  name[kSheetFileNameBytes] = '\0';
  // The title is copied both ways between a buffer of kCheckTitleBytes and a header field of
  // kPitchTitleBytes, so these two lengths must agree.
  std::memcpy(title, PitchTemp().header.title, kCheckTitleBytes);
  title[kCheckTitleBytes] = '\0';
  for (;;) {
    if (CheckSheetFileName(kNameForSave, kSheetPitch, name, title) != 0) return;
    const std::string typed = SheetTrim(name, kSheetFileNameBytes);
    const std::string folder = CheckSheetFolder();
    // An answer of 0 brings up the question before anything is written; any reply but OK goes back
    // to the name screen with the name and title still filled in.
    if (CheckSheetFileIo(kSheetTest, kSheetPitch, folder.c_str(), typed.c_str()) == 0) {
      if (GradingBox("grppro5", 1, 2,
                     platform::ui::MB_OKCANCEL | platform::ui::MB_ICONEXCLAMATION) !=
          platform::ui::IDOK)
        continue;
    }
    // Must come before the save, which writes this header to the temporary file and then copies
    // that file.
    std::memcpy(PitchTemp().header.title, title, kPitchTitleBytes);
    const int16_t r = PitchFileIo(kPitchSaveAs, folder.c_str(), typed.c_str(), 0, nullptr);
    if (r == kPitchRefused) {
      store::NoticeBoxShow("That name cannot be used for a pitch file: choose another.",
                           "Pitch files");
      continue;
    }
    if (r != 0)
      store::NoticeBoxShow("The pitch file could not be saved; the file of that name is unchanged.",
                           "Pitch files");
    return;
  }
}

// The present records are replaced without a further question. The title on show afterwards comes
// from the loaded file's header and not from the buffer here. The caller has to build its list
// again.
void LoadFile() {
  char name[kSheetFileNameBytes + 1], title[kCheckTitleBytes + 1];
  std::memset(name, ' ', kSheetFileNameBytes);
  std::memset(title, ' ', kCheckTitleBytes);
  name[kSheetFileNameBytes] = title[kCheckTitleBytes] = '\0';
  if (CheckSheetFileName(kNameForLoad, kSheetPitch, name, title) != 0) return;
  const std::string chosen = SheetTrim(name, kSheetFileNameBytes);
  if (PitchFileIo(kPitchLoad, CheckSheetFolder().c_str(), chosen.c_str(), 0, nullptr) != 0)
    store::NoticeBoxShow(
        "The file is not a whole pitch file or cannot be read; the pitch list is unchanged.",
        "Pitch files");
}

// One view window for the pattern beside the list: from 5 pixels inside
// the drawing area's top left to 420 pixels short of the window's right
// edge and 5 short of the drawing area's bottom, fitted to the pattern.
void PatternViewLay() {
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  int16_t rect[4] = {kViewMargin, static_cast<int16_t>(m.drawTop + kViewMargin),
                     static_cast<int16_t>(m.clientWidth - kPanelStrip),
                     static_cast<int16_t>(m.drawBottom - kViewMargin)};
  // In a window too small to hold a view beside the list, the existing views are left as they are.
  if (rect[2] <= rect[0] + kViewMargin || rect[3] <= rect[1] + kViewMargin) return;
  // Dropping the views here is possible because PitchFileCommand has packed the view state
  // beforehand and puts it back at the end.
  display::ViewTableCurrent().viewCount = 0;
  display::ViewWindowRedraw(0);
  int16_t window = 0, found = 0;
  if (display::ViewWindowManage(display::kWindowAdd, &window, rect, &found) != 0) return;
  display::ViewSelect(window);
  display::ViewRedraw(display::kRedrawWholeDrawing, window, nullptr, 0.0f);
}

}  // namespace

int PitchListLines() {
  // The text rows of the screen area, as far as the window shows it.
  int bottom = kScreenBottom;
  const platform::ui::Hwnd window = store::ScreenWindow();
  if (window != 0) {
    const platform::ui::Rect client = platform::ui::WindowClientRect(window);
    if (client.bottom > kRowPixels) bottom = std::min(bottom, client.bottom - 5);
  }
  // Ten rows are kept back for the headings, the buttons and the space around them. With the full
  // 880 pixels this gives 880 / 26 = 33, less 10 = 23 lines; a client area of 700 gives 695 / 26 =
  // 26, less 10 = 16. At least one line is shown however low the window is.
  return std::clamp(bottom / kRowPixels - 10, 1, kLinesMax);
}

// Answers true when the set of used records may have changed and the list must be built again.
// False keeps the present list, and with it the marks the user has set.
bool PitchScreenAct(PitchList& list, int16_t answer, int16_t record) {
  switch (answer) {
    case kPitchChosen: Apply(record); return false;
    case kPitchNewAmounts: NewRecord(list, kPitchAmountsKind); return true;
    case kPitchNewFormulas: NewRecord(list, kPitchFormulasKind); return true;
    // Editing changes the contents but not the numbers in use, so the list stays valid and is not
    // built again.
    case kPitchEditMarked: EditMarked(list); return false;
    case kPitchDeleteMarkedAnswer:
      if (PitchMarkedDelete(list) != 0)
        store::NoticeBoxShow("The pitch file could not be written.", "Pitch files");
      return true;
    case kPitchGoTo: {
      const int16_t n = TypedNumber("grppro1");
      if (n == 0) return false;
      const std::vector<int16_t>& l = list.listed;
      // Finds the first listed record that is not below the number: with 2, 5 and 9 in the list,
      // typing 4 goes to record 5 at place 2. A number above the last record leaves the list where
      // it is.
      const auto at = std::lower_bound(l.begin(), l.end(), n);
      if (at != l.end()) PitchTemp().header.firstListed = static_cast<int16_t>(at - l.begin() + 1);
      return false;
    }
    case kPitchApplyNumber:
      // Goes on asking after each applied record, so several can be applied in a row; an empty
      // entry or a 0 ends it. An unlisted number brings a message and is asked for again.
      for (;;) {
        const int16_t n = TypedNumber("grppro2");
        if (n == 0) return false;
        if (!IsListed(list, n)) {
          GradingBox("grppro3", 1, 2);
          continue;
        }
        Apply(n);
      }
    case kPitchLoadFile: LoadFile(); return true;
    case kPitchSaveFile: SaveFile(); return true;
    case kPitchClearAllAnswer:
      if (PitchFileIo(kPitchClearAll, nullptr, nullptr, 0, nullptr) != 0)
        store::NoticeBoxShow("The pitch file could not be written.", "Pitch files");
      return true;
    default: return false;
  }
}

// Builds all panels anew on each round and waits for one event. Paging, view commands and redraws
// are handled inside the loop; the function returns only with an answer for PitchScreenAct or with
// kPitchLeave. Marks and title survive the rounds because they are read back into the list and the
// header after each wait.
int16_t PitchListScreen(PitchList& list, int16_t* record) {
  const int lines = PitchListLines();
  for (;;) {
    const std::vector<int16_t>& listed = list.listed;
    std::vector<int16_t>& marks = list.marks;
    const int used = static_cast<int>(listed.size());
    const int first = std::max<int>(1, PitchTemp().header.firstListed);
    // With 30 records in use, place 21 first and room for 23 lines, 30 - 21 + 1 = 10 lines are
    // shown. An empty list gives 0.
    const int shown = std::clamp(used - first + 1, 0, lines);
    const std::string title = GradingLine("grpinp5", 1);
    display::PanelsReset(kPanelsStart);
    // At the window's right edge, beside the pattern view.
    display::PanelPlace(1, 0, 0, kPanelColumns * kColumnPixels,
                        static_cast<int16_t>((lines + 7) * kRowPixels), title.c_str(),
                        static_cast<int16_t>(title.size()), 3, 3);
    SheetLabel(kLabels, 1, 1, GradingLine("grpinp1", 1), kColourHeads);
    SheetLabel(kLabels, 1, 12, GradingLine("grpinp2", 1), kColourHeads);
    SheetLabel(kLabels, 2, 8, "X     Y");
    SheetLabel(kLabels, 2, 24, "X     Y");
    std::vector<std::string> toggles;
    std::vector<int16_t> states;
    for (int i = 0; i < shown; ++i) {
      // The first place counts from 1 and the vector from 0, hence the -1 here and wherever a
      // shown line is turned into a list entry.
      const int16_t n = listed[static_cast<size_t>(first - 1 + i)];
      // The record number right-aligned in three cells (1 to 500).
      std::string number = std::to_string(n);
      number.insert(0, number.size() < 3 ? 3 - number.size() : 0, ' ');
      SheetLabel(kLabels, static_cast<int16_t>(3 + i), 1, number);
      PitchRecord r;
      PitchFileIo(kPitchRead, nullptr, nullptr, n, &r);
      SheetItems(static_cast<int16_t>(kLineFirst + i), display::kPanelButton,
                 static_cast<int16_t>(3 + i), 5, 1, kLineWidth, {LineText(r)});
      toggles.push_back(" ");
      states.push_back(marks[static_cast<size_t>(first - 1 + i)]);
    }
    if (shown > 0) SheetItems(kMarks, display::kPanelToggle, 3, 4, 1, 1, toggles, states);
    const std::vector<std::string> pages = Lines("ckfname4", kSheetTexts);
    SheetItems(kPaging, display::kPanelButton, 1, 22, -4, 3,
               {pages.size() > 1 ? pages[1] : "<<", pages.size() > 2 ? pages[2] : ">>"});
    const std::vector<std::string> buttons = KeyLines("grpinp3", 7);
    const int16_t row1 = static_cast<int16_t>(lines + 4), row2 = static_cast<int16_t>(lines + 5);
    // Beside the title field and the pull-down list, three rows of buttons
    // keep the list as narrow as the strip.
    const int16_t row3 = static_cast<int16_t>(lines + 6);
    SheetItems(kButtonRow1, display::kPanelButton, row1, 15, -9, 9, {buttons[0], buttons[1]});
    SheetItems(kButtonRow2, display::kPanelButton, row2, 15, -6, 6,
               {buttons[2], buttons[3], buttons[4]});
    SheetItems(kButtonRow3, display::kPanelButton, row3, 15, -9, 9, {buttons[5], buttons[6]});
    const std::vector<std::string> entries = KeyLines("grpinp4", 4);
    constexpr int kEntryWidth = 14;
    // This text hides the list parameter for the rest of the round; listed and marks were bound at
    // the top and still reach the real list.
    std::string list;
    for (int e = 0; e <= 4; ++e) {
      // The first text goes in twice, giving five entries of 14 cells from texts 1, 1, 2, 3 and 4.
      // Items 1 to 4 are the ones accepted as a choice further down.
      std::string t = entries[static_cast<size_t>(std::max(0, e - 1))];
      t.resize(kEntryWidth, ' ');
      list += t;
    }
    int16_t choice = 0;
    display::PanelLayoutSet(row2, 1, 0, 1, 15, 7);
    display::PanelDropListDefine(kFileList, display::kPanelListReport, 5, kEntryWidth, list.c_str(),
                                 &choice);
    char titleText[kPitchTitleBytes + 1] = {};
    std::memcpy(titleText, PitchTemp().header.title, kPitchTitleBytes);
    // A header title may hold zero bytes, which would end the text early; as blanks they keep the
    // field at its full 12 cells.
    for (char& c : titleText)
      if (c == '\0') c = ' ';
    titleText[kPitchTitleBytes] = '\0';
    display::PanelLayoutSet(row1, 1, 0, 1, 15, 7);
    display::PanelTextsDefine(kTitleField, 1, kPitchTitleBytes, titleText);
    display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);

    int16_t panel = 0, item = 0;
    store::ValueHandle value;
    {
      // A menu choice of a view command runs from inside the list.
      const display::MenuChoicesTaken menus(ScreenKeyCommand);
      value = display::PanelsWait(1, &panel, &item);
    }
    // The marks of the shown lines and the title as edited, also before a
    // command or the wheel shows the screen again.
    int16_t got[kLinesMax + 1] = {}, count = 0, changed = 0;
    // Only the marks of the shown lines are replaced; those on other pages keep their value in the
    // list.
    if (shown > 0 && display::PanelValuesGet(kMarks, got, &count, &changed) == 0)
      for (int i = 0; i < std::min<int>(count, shown); ++i)
        marks[static_cast<size_t>(first - 1 + i)] = got[i] != 0 ? 1 : 0;
    char edited[display::kPanelTextMax + 1] = {};
    if (display::PanelValuesGet(kTitleField, edited, &count, &changed) == 0 && count >= 1) {
      // The title changes in memory only and reaches the file with the next header write, at the
      // latest when the file is closed. Blanks go in first so that a shorter title leaves no rest
      // of the old one.
      std::memset(PitchTemp().header.title, ' ', kPitchTitleBytes);
      std::memcpy(PitchTemp().header.title, edited, strnlen(edited, kPitchTitleBytes));
    }
    // The wheel pages the list; a key, popup item or the middle button
    // runs its view command and the screen is shown again.
    if (panel != kWheelBack && panel != kWheelOn && ScreenCommandTake(value, panel, item)) continue;
    display::ValueCommandCode(0);
    if (panel == 0) {
      // The wait has ended the panels' input: what follows (the picks of
      // an applied record, a typed number) reaches the window again.
      if (item == 0 || display::PanelsWaitEscaped(panel, item)) return kPitchLeave;
      continue;
    }
    const bool back = (panel == kPaging && item == 1) || panel == kWheelBack;
    const bool on = (panel == kPaging && item == 2) || panel == kWheelOn;
    if (back || on) {
      int next = first + (on ? lines : -lines);
      // A step past the end shows the last full page: with 50 records and 20 lines the first
      // places run 1, 21, 41 and then 61, which becomes 31. When there are fewer records than
      // lines this goes below 1, and the max on the next line brings it back to 1.
      if (next > used) next = used - lines + 1;
      PitchTemp().header.firstListed = static_cast<int16_t>(std::max(1, next));
      continue;
    }
    if (panel == kViewsRedraw) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    int16_t answer = 0;
    if (panel >= kLineFirst && panel < kLineFirst + shown) {
      *record = listed[static_cast<size_t>(first - 1 + panel - kLineFirst)];
      answer = kPitchChosen;
    } else if (panel == kButtonRow1) {
      // The buttons are numbered through in the order of the panels: row 1 gives answers 2 and 3,
      // row 2 gives 4 to 6, row 3 gives 7 and 8, and the pull-down list gives 9 to 12. Moving a
      // button to another row or place changes its answer, so the answer constants have to follow.
      answer = static_cast<int16_t>(1 + item);
    } else if (panel == kButtonRow2) {
      answer = static_cast<int16_t>(3 + item);
    } else if (panel == kButtonRow3) {
      answer = static_cast<int16_t>(6 + item);
    } else if (panel == kFileList && item >= 1 && item <= 4) {
      answer = static_cast<int16_t>(8 + item);
    }
    // An event that matched nothing leaves the answer at 0 and the screen is shown again.
    if (answer != 0) return answer;
  }
}

// Saves the view state, lays the pattern view beside the list, and then alternates between the
// list screen and the chosen action until the user leaves.
int16_t PitchFileCommand() {
  GradingSheetTemp(kSheetTempRead);
  std::array<uint8_t, store::kViewStateBytes> view{};
  // Must come before PatternViewLay, which discards the views that this state describes.
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  store::Input().ToolbarShow(kToolbarOff);
  PatternViewLay();
  if (PitchFileIo(kPitchOpen, nullptr, nullptr, 0, nullptr) != 0) {
    store::NoticeBoxShow(
        "The pitch file of the work folder ($gptemp.gpt) cannot be opened or is damaged.",
        "Pitch files");
  } else {
    PitchList list = Relist();
    for (;;) {
      int16_t record = 0;
      const int16_t answer = PitchListScreen(list, &record);
      if (answer == kPitchLeave) break;
      // The record list is read from the file again only when the action asks for it; otherwise
      // the same list goes back to the screen with its marks.
      if (PitchScreenAct(list, answer, record)) list = Relist();
    }
    // Closing writes the header, so the title and the first shown line are found again the next
    // time the screen is opened.
    PitchFileIo(kPitchClose, nullptr, nullptr, 0, nullptr);
  }
  // Reached also when the file could not be opened, since the toolbar and the views were changed
  // before that was known. The redraw comes last so that it shows the restored views.
  store::Input().ToolbarShow(kToolbarOn);
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return kPitchLeave;
}

}  // namespace grading
