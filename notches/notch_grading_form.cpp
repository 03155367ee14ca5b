// The notch grading form and the command that picks the marks: the table
// of one notch group shown as rows of mark spacings, with its modes, the
// copy operations and the grading files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/views/store_listener.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "files/work_folder.h"
#include "grading/run/graded_linked_copies.h"
#include "messages/message_text.h"
#include "notches/notch_grading.h"
#include "notches/notch_input.h"
#include "notches/notch_mark.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "quarnel/picture_files.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "store/environment/view_state_modes.h"

namespace notches {

namespace {

// Panels of the form.
enum : int16_t {
  // Shows the edited table as a form and drives the picking of marks around it. NotchGradingRun
  // takes a picked mark, finds its master and definition, collects the table and hands it to
  // NotchEaseGradingRun. That loops: lay out the rows, build the panels, wait, read the fields
  // back, act on the panel pressed. One NotchGradingState carries mode, rows and table from pass
  // to pass, so a button's effect shows when the form is built again. The panel numbers below tie
  // the two halves together: Build defines a panel under a number and the loop's switch answers to
  // it.
  kTabs = 1,
  kScroll = 2,
  kModes = 3,
  kAnswers = 4,
  kRowChoice = 5,
  kBlocks = 6,
  kOperations = 7,
  kIncrement = 8,
  kSpacings = 9,
  kLabels = 10,
};
constexpr int kWidth = 40;
constexpr int16_t kTableTop = 3;
constexpr int16_t kNameColumn = 1;
constexpr int16_t kSpacingColumn = 7;
constexpr int16_t kFieldStep = 7;
constexpr int16_t kFieldWidth = 6;
constexpr int16_t kTabColumn = 7;
constexpr int16_t kTabStep = 5;
constexpr int16_t kPanelWidth = 780;
constexpr int16_t kFolderBytes = 80;
// These three arrive in place of a panel number from PanelsWait; being negative, they cannot clash
// with the form's own panels, which count from 1.
constexpr int16_t kWheelBack = -11;
constexpr int16_t kWheelOn = -12;
constexpr int16_t kViewsRedraw = -99;
constexpr const char* kFolderFile = "$aijgmod.par";

struct Lines {
  char l[12][kWidth] = {};
  // The length is bounded because a line that fills its 40 bytes has no terminating zero. n must
  // stay within 0 to 11.
  std::string operator[](int n) const { return std::string(l[n], strnlen(l[n], kWidth)); }
};
Lines Get(int16_t category, const char* key) {
  Lines out;
  messages::MessageLinesGet(category, key, out.l, kWidth);
  return out;
}
Lines Get(const char* key) { return Get(messages::kCategoryNotches, key); }

std::string SizeName(int size) {
  if (size < 1 || size > files::kSizeCount) return {};
  const char* n = files::SizeCodeTableCurrent().names[size - 1];
  std::string out(n, strnlen(n, 6));
  while (!out.empty() && out.back() == ' ') out.pop_back();
  while (!out.empty() && out.front() == ' ') out.erase(out.begin());
  // A size whose name is blank is shown by its number, so that its tab and row still carry a text.
  // Only a size outside the table gives an empty string.
  return out.empty() ? std::to_string(size) : out;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%6.2f", static_cast<double>(v));
  return text;
}

void Label(int16_t row, int16_t column, const std::string& text) {
  display::PanelLayoutSet(row, column, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kLabels, 0, 0, 0, static_cast<int16_t>(text.size()),
                        text.c_str(), static_cast<int16_t>(text.size()));
}

void Buttons(int16_t panel, int16_t row, int16_t column, int16_t step, int16_t width,
             const std::vector<std::string>& texts, int16_t chosen) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const std::string& t : texts)
    display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, t.c_str(),
                          static_cast<int16_t>(t.size()));
  // chosen counts from 1 in the order of texts; 0 leaves no button marked, as for the answers.
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &chosen);
}

// Tabs shown: up to nine sizes from the first size shown, not past the
// largest size with copies.
int TabCount(const NotchGradingState& s) {
  // The collected range starts out as smallest 999 and largest 0, so a table without copies lands
  // here and gets no tabs.
  if (s.largest < s.smallest) return 0;
  // With a largest size of 12, first size 6 gives 7 tabs, while first size 1 would give 12 and is
  // held to 9.
  return std::clamp(s.largest - s.firstSize + 1, 0, kGradingRowsMax);
}

// The rows as shown: the table rows, then the difference row (modes 1 and
// 2, when both rows are filled).
std::vector<std::array<float, 5>> ShownRows(const NotchGradingState& s,
                                            std::vector<std::array<float, 8>>& full) {
  full.clear();
  for (int r = 0; r < s.rows; ++r) {
    std::array<float, 8> row{};
    NotchGradingRowFill(s, s.rowBlock[static_cast<size_t>(r)], s.rowSize[static_cast<size_t>(r)],
                        row.data());
    full.push_back(row);
  }
  if (s.mode != kGradingAllSizes && full.size() == 2 && s.HasCopies(s.rowSize[0]) &&
      s.HasCopies(s.rowSize[1])) {
    std::array<float, 8> d{};
    // Second row less first, in all eight columns, so chain length, sum and remainder are compared
    // too: lengths of 40 and 43 show 3.
    for (size_t k = 0; k < 8; ++k) d[k] = full[1][k] - full[0][k];
    full.push_back(d);
  }
  std::vector<std::array<float, 5>> shown;
  // Only the spacings can be edited, so slots 0, 6 and 7 are dropped here; index k of a shown row
  // is spacing k + 1.
  for (const auto& row : full) shown.push_back({row[1], row[2], row[3], row[4], row[5]});
  return shown;
}

void Build(NotchGradingState& s, const std::vector<std::array<float, 8>>& full) {
  const Lines counts = Get("aijginp8");
  const std::string blocksText = counts[s.blockCount == 4 ? 2 : (s.blockCount == 2 ? 1 : 0)];
  char title[160];
  std::snprintf(title, sizeof title,
                messages::MessageTextGet(messages::kCategoryNotches, "aijginp1"),
                blocksText.c_str());
  const int rows = static_cast<int>(full.size());
  // The height follows the row count: nine rows give 13 + 10 = 23 lines and 23 * 26 = 598, while
  // up to four rows stay at the minimum of 18 lines, 468.
  const int high = std::max(8, kTableTop + rows + 1) + 10;
  display::PanelsReset(display::kPanelsNewDialog);
  display::PanelPlace(1, 0, 0, kPanelWidth, static_cast<int16_t>(high * 26), title,
                      static_cast<int16_t>(strnlen(title, sizeof title)), 3, 1);

  // Size tabs and their scroll buttons.
  const int tabs = TabCount(s);
  std::vector<std::string> tabTexts;
  int16_t current = 0;
  for (int t = 0; t < tabs; ++t) {
    const int size = s.firstSize + t;
    // When the drawing's current size is not among the tabs shown, current stays 0 and no tab is
    // marked.
    if (size == store::DrawAttrsCurrent().size) current = static_cast<int16_t>(t + 1);
    tabTexts.push_back(SizeName(size));
  }
  if (!tabTexts.empty()) Buttons(kTabs, 1, kTabColumn, -kTabStep, 4, tabTexts, current);
  const Lines one = Get(messages::kCategorySizeCheck, "cksize3");
  const Lines nine = Get(messages::kCategorySizeCheck, "ckfname4");
  // Items 1 to 4: one size back, one on, nine back, nine on.
  const int16_t after = kTabColumn + kGradingRowsMax * kTabStep + 1;
  // The order of this list sets the item number that NotchGradingScroll receives; the columns only
  // place the buttons, at 4, 53, 1 and 56. Reordering it by column would change what the buttons
  // do.
  const struct {
    std::string text;
    int16_t column;
  } scroll[4] = {{one[1], 4}, {one[2], after}, {nine[1], 1}, {nine[2], after + 3}};
  for (const auto& b : scroll) {
    display::PanelLayoutSet(1, b.column, 0, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, kScroll, 0, 0, 0, 2, b.text.c_str(),
                          static_cast<int16_t>(b.text.size()));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kScroll, display::kPanelButton, -1, 0, nullptr, &none);

  // Headers, row names and the display-only columns.
  const Lines heads = Get("aijginp2");
  const Lines marks = Get("aijginp3");
  for (int k = 0; k < 5; ++k)
    Label(kTableTop - 1, static_cast<int16_t>(kSpacingColumn + k * kFieldStep), marks[k]);
  const int16_t tail = kSpacingColumn + 5 * kFieldStep;
  for (int k = 0; k < 3; ++k)
    Label(kTableTop - 1, static_cast<int16_t>(tail + k * kFieldStep), heads[k]);
  const Lines blockNames = Get(s.blockCount == 4 ? "aijginp10" : "aijginp6");
  for (int r = 0; r < rows; ++r) {
    const auto row = static_cast<int16_t>(kTableTop + r);
    std::string name;
    // full may hold one row more than s.rows, the difference row. It has no entry in rowBlock or
    // rowSize, so these must not be read for it.
    if (r < s.rows) {
      name = s.mode == kGradingTwoBlocks ? blockNames[s.rowBlock[static_cast<size_t>(r)] - 1]
                                         : SizeName(s.rowSize[static_cast<size_t>(r)]);
    } else {
      name = heads[3];
    }
    Label(row, kNameColumn, name);
    const auto& f = full[static_cast<size_t>(r)];
    Label(row, tail, Number(f[0]));
    Label(row, static_cast<int16_t>(tail + kFieldStep), Number(f[6]));
    Label(row, static_cast<int16_t>(tail + 2 * kFieldStep), Number(f[7]));
  }
  const int16_t below = static_cast<int16_t>(kTableTop + rows);
  Label(below, kNameColumn, Get("aijginp11")[0]);
  const int16_t opsRow = static_cast<int16_t>(below + 2);
  const bool withOps = s.mode != kGradingTwoBlocks;
  if (withOps) Label(static_cast<int16_t>(opsRow + 5), 45, Get("aijginp13")[0]);
  // Label adds to this one panel from several places, so the panel is declared static only after
  // the last label has been added.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);

  // The spacings, five fields a row.
  std::vector<float> values;
  for (int r = 0; r < rows; ++r) {
    display::PanelLayoutSet(static_cast<int16_t>(kTableTop + r), kSpacingColumn, -kFieldStep, 1, 15,
                            7);
    for (int k = 1; k <= 5; ++k) {
      display::PanelItemAdd(display::kItemAddNew, kSpacings, 0, 0, 0, kFieldWidth, " ", 1);
      // Values are gathered row by row, five to a row, in the order the fields are added.
      // FieldsRead counts on this order: value index 7 is the third spacing of the second row, 1 *
      // 5 + 2.
      values.push_back(full[static_cast<size_t>(r)][static_cast<size_t>(k)]);
    }
  }
  if (!values.empty()) display::PanelNumbersDefine(kSpacings, -1, kFieldWidth, values.data());

  // Modes, answers, rows, blocks and the operations.
  const Lines modes = Get("aijginp4");
  Buttons(kModes, opsRow, 1, 1, 11, {modes[0], modes[1], modes[2]}, s.mode);
  const Lines answers = Get("aijginp5");
  Buttons(kAnswers, static_cast<int16_t>(opsRow + 4), 1, 1, 11, {answers[0], answers[1]}, 0);
  // Runs to s.rows and not to rows, since the difference row is no size that an operation could
  // copy to.
  if (s.mode != kGradingTwoBlocks && s.rows > 0) {
    std::vector<std::string> names;
    for (int r = 0; r < s.rows; ++r) names.push_back(SizeName(s.rowSize[static_cast<size_t>(r)]));
    Buttons(kRowChoice, static_cast<int16_t>(below + 1), kTabColumn, -kTabStep, 4, names,
            s.selected);
  }
  // The same panel number serves two choices: with four blocks shown two at a time its items are
  // pairs, otherwise single blocks. NotchGradingBlockChoose gets the bare item number and has to
  // tell them apart by the state.
  if (s.mode == kGradingTwoBlocks && s.blockCount == 4) {
    const Lines pairs = Get("aijginp9");
    Buttons(kBlocks, opsRow, 13, 1, 12, {pairs[0], pairs[1]}, s.pair);
  } else if (s.blockCount >= 2) {
    std::vector<std::string> names;
    for (int b = 0; b < s.blockCount; ++b) names.push_back(blockNames[b]);
    Buttons(kBlocks, opsRow, 13, 1, 8, names, s.block);
  }
  const Lines ops = Get("aijginp7");
  const Lines byLength = Get("aijginp12");
  std::vector<std::string> opTexts;
  // Comparing two blocks leaves only the first two operations. Otherwise there are eight, and the
  // two by length are appended as items 9 and 10, so that the file buttons keep the numbers 7 and
  // 8 which the loop tests for.
  const int opCount = withOps ? 8 : 2;
  for (int k = 0; k < opCount; ++k) opTexts.push_back(ops[k]);
  if (withOps) opTexts.insert(opTexts.end(), {byLength[0], byLength[1]});
  display::PanelLayoutSet(opsRow, 26, 1, 1, 15, 7);
  for (size_t k = 0; k < opTexts.size(); ++k) {
    // Items 6 to 10 start a second column at the top row again; the increment field stands on the
    // line just below those five.
    if (k == 5) display::PanelLayoutSet(opsRow, 45, 1, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, kOperations, 0, 0, 0, 18, opTexts[k].c_str(),
                          static_cast<int16_t>(opTexts[k].size()));
  }
  display::PanelChoicesDefine(kOperations, display::kPanelButton, -1, 0, nullptr, &none);
  // The increment panel exists only outside the two-block mode, and FieldsRead tests the same mode
  // before asking for its value. Keep the two conditions alike.
  if (withOps) {
    display::PanelLayoutSet(static_cast<int16_t>(opsRow + 5), 56, 0, 1, 15, 7);
    display::PanelNumbersDefine(kIncrement, 1, kFieldWidth, &s.increment);
  }
}

std::string FolderRead() {
  // The extra byte keeps the 80-byte record terminated. A missing file, or a record of blanks
  // only, falls through to the work folder.
  char record[kFolderBytes + 1] = {};
  if (store::ParFileReadWrite(store::kParRead, kFolderFile, nullptr, 0, record, 1, kFolderBytes,
                              nullptr, 0) == 0) {
    std::string folder(record, strnlen(record, kFolderBytes));
    while (!folder.empty() && folder.back() == ' ') folder.pop_back();
    if (!folder.empty()) return folder;
  }
  return files::WorkFolder();
}

void FolderWrite(const std::string& folder) {
  // Zeroed first, so that a folder shorter than the record ends at a zero byte, where FolderRead
  // stops.
  char record[kFolderBytes] = {};
  std::memcpy(record, folder.data(), std::min<size_t>(folder.size(), kFolderBytes));
  store::ParFileReadWrite(store::kParWrite, kFolderFile, nullptr, 0, record, 1, kFolderBytes,
                          nullptr, 0);
}

// The grading file the user chooses; empty when cancelled.
std::string FileChoose(bool save) {
  // The dialog takes pairs of description and pattern, each ended by a zero byte, with one more
  // zero closing the list. The zeros are pushed singly because appending a literal would stop at
  // the first one.
  std::string filter = "Aij Ise File(*.ise)";
  filter.push_back('\0');
  filter += "*.ise";
  filter.push_back('\0');
  filter.push_back('\0');
  const std::string folder = FolderRead();
  char chosenFolder[quarnel::kDlgBufferBytes] = {};
  char name[quarnel::kDlgBufferBytes] = {};
  const std::string start = platform::NativePath(folder);
  const int16_t ok = save ? quarnel::DllDlgSaveDlg(store::ScreenWindow(), filter.c_str(),
                                                   start.c_str(), "ise", chosenFolder, name)
                          : quarnel::DllDlgOpenDlg(store::ScreenWindow(), filter.c_str(),
                                                   start.c_str(), "ise", chosenFolder, name);
  if (ok != 1 || name[0] == '\0') return {};
  // Reached only after a file was chosen, so a cancelled dialog leaves the remembered folder as it
  // was.
  FolderWrite(chosenFolder);
  char path[store::kPathMax] = {};
  store::PathBuild(name, chosenFolder, ".ise", path);
  return platform::NativePath(path);
}

void FileProblemShow(int16_t line) {
  const Lines l = Get("aijgfil1");
  platform::ui::MessageBoxShow(store::ScreenWindow(), l[line], l[4],
                               platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

// Reads the form's fields back into the state.
void FieldsRead(NotchGradingState& s, const std::vector<std::array<float, 5>>& shown) {
  std::vector<float> values(shown.size() * 5 + 1);
  int16_t count = 0, changed = 0;
  // shown must be the rows the form on screen was built from, because values are matched to
  // spacings by position alone. If the count differs from five a row, no spacing is taken and the
  // table stays as it was.
  if (!shown.empty() && display::PanelValuesGet(kSpacings, values.data(), &count, &changed) == 0 &&
      count == static_cast<int16_t>(shown.size() * 5)) {
    std::vector<std::array<float, 5>> read(shown.size());
    for (size_t r = 0; r < shown.size(); ++r)
      for (size_t k = 0; k < 5; ++k) read[r][k] = values[r * 5 + k];
    NotchGradingRowsRead(s, shown, read);
  }
  float inc[2] = {};
  if (s.mode != kGradingTwoBlocks &&
      display::PanelValuesGet(kIncrement, inc, &count, &changed) == 0 && count == 1 &&
      std::isfinite(inc[0]))
    s.increment = inc[0];
}

}  // namespace

int16_t NotchEaseGradingRun(NotchGradingState& s) {
  for (;;) {
    if (s.mode == kGradingAllSizes) NotchGradingRowsAllSizes(s);
    NotchGradingFirstSizeClamp(s, std::max(TabCount(s), 1));
    std::vector<std::array<float, 8>> full;
    const std::vector<std::array<float, 5>> shown = ShownRows(s, full);
    Build(s, full);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    if (panel == kWheelBack || panel == kWheelOn) {
      display::ValueCommandCode(0);
      // The wheel acts as scroll buttons 3 and 4, nine sizes back and nine on.
      NotchGradingScroll(s, panel == kWheelBack ? int16_t{3} : int16_t{4});
      continue;
    }
    if (panel == kViewsRedraw) {
      display::ValueCommandCode(0);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      continue;
    }
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    // Has to come before the switch: the typed values belong to the rows as shown, and a case
    // below may change the mode, the rows or the first size. It also lets a copy or a save work on
    // what was just typed.
    FieldsRead(s, shown);
    switch (panel) {
      case kTabs: NotchGradingSizeTab(s, item); break;
      case kScroll: NotchGradingScroll(s, item); break;
      case kModes: NotchGradingModeSet(s, item); break;
      case kAnswers:
        if (item == 1 || item == 2) return item;
        break;
      case kRowChoice:
        // selected counts from 1 and names the target row of the operations that copy to one size.
        // An item beyond the rows leaves the selection alone.
        if (item >= 1 && item <= s.rows) s.selected = item;
        break;
      case kBlocks: NotchGradingBlockChoose(s, item); break;
      case kOperations:
        if (item == 7) {
          const std::string path = FileChoose(true);
          if (!path.empty() && NotchGradingSave(s, path) != kGradingFileDone) FileProblemShow(3);
        } else if (item == 8) {
          const std::string path = FileChoose(false);
          // A cancelled dialog leaves only the switch, so the form comes back with the table
          // unchanged.
          if (path.empty()) break;
          const int16_t r = NotchGradingLoad(s, path);
          if (r == kGradingFileBlocks)
            FileProblemShow(1);
          else if (r == kGradingFileValues)
            FileProblemShow(2);
          else if (r != kGradingFileDone)
            FileProblemShow(0);
        } else {
          NotchGradingOperation(s, item);
        }
        break;
      case 0:
        if (item == 0) return 0;  // the right button: the next mark
        break;
      default: break;  // a field ended: the form is shown again
    }
  }
}

// Loops over picks until the pick comes back empty or the form answers 2. A pick that cannot be
// used goes back to asking and does not end the command. The view state packed here is put back
// after each form, the colour once at the end.
int16_t NotchGradingRun() {
  const int16_t colour = store::DrawAttrsCurrent().colour;
  std::array<uint8_t, store::kViewStateBytes> viewState{};
  store::SessionViewStateIo(store::kViewStatePack, viewState.data());
  const Lines lines = Get("aijgrd5");
  auto refuse = [&](int line) {
    platform::ui::MessageBoxShow(store::ScreenWindow(), lines[line], lines[1],
                                 platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  };
  // The run's table, collected anew for each mark picked (its per-size
  // lists keep their room from one pick to the next).
  const auto state = std::make_unique<NotchGradingState>();
  NotchGradingState& s = *state;
  for (;;) {
    const store::ValueHandle picked = NotchPickAskText(lines[0].c_str(), 1);
    if (store::ValueIsEmpty(picked)) break;
    int16_t workFile = 0, element = 0;
    // Only elements of work file 1 are accepted; another pick is asked for again without a
    // message.
    if (store::ValueElementRef(store::ValueListItems(picked, 1, 1), workFile, element) != 0 ||
        workFile != 1)
      continue;
    int16_t kind = 0, group = 0, size = 0, link = 0;
    grading::GradingElementKeysGet(element, kind, group, size, link);
    if (kind != kNotchMarkKind) {
      refuse(2);
      continue;
    }
    // A graded copy carries its master's element number as group, while a mark with group 0 is its
    // own master. Picking a copy in any size therefore opens the same table as picking the master.
    const int16_t master = group != 0 ? group : element;
    int16_t masterSize = 0, record = 0;
    // Asked again for the master, as size and link read above belong to the mark picked. The
    // master's link is taken as its notch definition record, and 0 means it has none.
    grading::GradingElementKeysGet(master, kind, group, masterSize, record);
    if (record == 0 || !NotchGradingCollect(s, record, masterSize)) {
      refuse(3);
      continue;
    }
    // The form marks the tab of the drawing's current size, so the drawing is brought to the
    // master's size before the form opens.
    if (store::DrawAttrsCurrent().size != masterSize) {
      store::DrawSizeSet(masterSize);
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    }
    const int16_t answer = NotchEaseGradingRun(s);
    if (answer == 1) {
      // The redraw below shows every mark moved.
      const display::ChangeDrawsDeferred deferred;
      NotchGradingApply(s);
    }
    store::SessionViewStateIo(store::kViewStateUnpack, viewState.data());
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    // Tested only after the restore and the redraw, so ending the command leaves the same view as
    // going on to the next mark.
    if (answer == 2) break;
  }
  store::DrawColourSet(colour);
  return 1;
}

}  // namespace notches
