// The grading-file commands of the grading command.
#include "grading/files/grading_file_screens.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/draw/element_draw.h"
#include "display/input/input_wait.h"
#include "display/panels/panel_dialog.h"
#include "display/input/pick.h"
#include "display/views/rect_view.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/run/graded_records.h"
#include "grading/files/grading_file.h"
#include "grading/grading_input.h"
#include "grading/points/grading_marks.h"
#include "grading/files/grading_place.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "messages/message_text.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/file_io.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace grading {

namespace {

// Runs the dialogs that save, list and choose grading files and passes loading on to
// GradingFileLoad. A save gathers groups from picked boxes into a GradingFileSet, asks for name,
// title and folder, and writes through a scratch file. The list probes each matching file, shows
// ten at a time with a drawing of each, and hands back the chosen name, folder and option. Both
// keep the folder in the same parameter record, read and written by GradingFolderRead and
// GradingFolderWrite. The list and GradingFileCommand pack the view state on entry and must unpack
// it before their final redraw. The last functions let view keys and the wheel work while a screen
// waits for input.
constexpr int kTextSlot = 80;
constexpr int kNameBytes = 50;
// Longest name copied into or taken from a list slot; being below the 80 bytes of a slot, it
// leaves the closing zero of the cleared buffer in place.
constexpr int kSlots = 10;
// Counted from 1, as the form counts its texts: names are 1 to 10, titles 11 to 20, and the folder
// is 21, which starts at byte 20 * 80 = 1600 of the text buffer.
constexpr int16_t kFolderSlot = 21;
constexpr int kListTexts = 50;
constexpr int16_t kTitleBytes = 12;
constexpr const char* kScratchName = "$$TEMPgf";
// The list form's five columns (cells of 12 pixels) and the drawings' width.
constexpr int kSlotColumns[5] = {3, 16, 29, 42, 55};
constexpr int kCellPixels = 12;
constexpr int kDrawingPixels = 126;

// Answers of the save form.
enum : int16_t { kSaveCancel = 1, kSaveWrite = 2, kSaveFolder = 3 };
// Answers of the pattern files' "file exists" form.
enum : int16_t { kExistsCancel = 1, kExistsAgain = 2 };
// Answers of the list form.
enum : int16_t { kListBack = 21, kListOn = 22, kListCancel = 23, kListFolder = 24 };
constexpr int16_t kFormMissing = -3;
// Negative like a failure, so it has to be tested before any check for answers of 0 or less.
constexpr int16_t kViewsAgain = -99;

// Stops at the first zero byte or after n bytes, so a slot filled to its end without a zero is
// still read within bounds; then trailing blanks are dropped, and a slot of blanks gives an empty
// string.
std::string Trimmed(const char* text, size_t n) {
  std::string s(text, strnlen(text, n));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// The message line serves as the format and takes exactly one string, the value; the result is
// held to the 512 bytes of the buffer.
std::string Formatted(const char* key, int line, const std::string& value, int16_t category = 12) {
  const std::string format = GradingLine(key, line, category);
  char out[512] = {};
  messages::MessageFormat(out, sizeof out, format.c_str(), "s", value.c_str());
  return out;
}

void Box(const std::string& text, const std::string& title, unsigned icon) {
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), platform::ui::MB_OK | icon);
}

// Gives back the old folder when the dialog reports no choice or when the choice would not fit the
// parameter record with its closing zero, so callers can assign the result without a check.
std::string FolderChosen(const char* key, const std::string& folder) {
  std::string chosen;
  if (quarnel::DllDlgFolderDlg(store::ScreenWindow(), GradingLine(key, 1).c_str(), folder.c_str(),
                               &chosen) == 0 ||
      chosen.size() >= static_cast<size_t>(kGradingFolderBytes))
    return folder;
  return chosen;
}

// An empty string stands both for no input and for input that is no text. The reported length is
// clamped to 0 to 255 so that it can't reach beyond the local buffer.
std::string TypedText(const char* key, int16_t category = 12) {
  const store::ValueHandle v = store::Input().Text(GradingLine(key, 1, category).c_str());
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(v, text, length) != 0) return {};
  return std::string(text, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
}

// Two points, or false.
bool TwoPoints(const char* key, geometry::PointF& a, geometry::PointF& b) {
  store::Input().InputModeSet(0);
  const store::ValueHandle v = store::Input().Point(GradingLine(key, 1).c_str(), -2);
  const std::vector<store::ValueHandle> items = ListItems(v);
  // Anything but a full pair counts as the end of input; GradingFileSave leaves its picking loop
  // on it.
  if (items.size() != 2) return false;
  return PointOf(items[0], a) && PointOf(items[1], b);
}

// Boxes are ordered smallest x, smallest y, largest x, largest y. The first box is copied rather
// than merged, because merging with the zeros of a new box would pull the origin in: 5,5,9,9 would
// become 0,0,9,9.
void Extend(float box[4], const float e[4], bool first) {
  if (first) {
    std::copy(e, e + 4, box);
    return;
  }
  box[0] = std::min(box[0], e[0]);
  box[1] = std::min(box[1], e[1]);
  box[2] = std::max(box[2], e[2]);
  box[3] = std::max(box[3], e[3]);
}

// The group box: the union of the extents of the current-size elements.
void GroupBox(const std::vector<int16_t>& elements, float box[4]) {
  bool first = true;
  for (const int16_t e : elements) {
    float extent[4] = {};
    // An element that can't be read is passed over without clearing first, so the next readable
    // one still starts the box.
    if (!GradingElementExtent(e, extent)) continue;
    Extend(box, extent, first);
    first = false;
  }
}

// Writes the set to a scratch file beside the target and copies it over
// the target whole: a failure leaves the old file.
bool SafeWrite(GradingFileSet& w, const std::string& folder, const std::string& name) {
  // Kept apart from w.path, which GradingFileIo sets to the scratch file it builds; the set's path
  // is pointed at the target only at the end.
  const std::string target = files::FilePathMake(folder.c_str(), name.c_str(), ".grn");
  bool done = GradingFileIo(w, kGradingFileWrite, folder.c_str(), kScratchName) == 0;
  const std::string scratch = w.path;
  // The copy runs only after a complete write, so a half-written scratch file never reaches the
  // target. The scratch file is deleted in either case.
  done = done && files::FileCopyChecked(scratch, target) == files::kCopyDone;
  int16_t status = 0;
  store::FileDelete(scratch.c_str(), &status);
  w.path = target;
  return done;
}

}  // namespace

GradingFolderPar GradingFolderRead() {
  char folder[kGradingFolderBytes] = {};
  int16_t shorts[2] = {};
  GradingFolderPar par;
  // Without a readable record the data folder is used, and the page start and option keep the
  // defaults of GradingFolderPar.
  if (store::ParFileReadWrite(kParRead, GradingParPath("$grddir").c_str(), nullptr, 0, folder, 1,
                              kGradingFolderBytes, shorts, 2) != 0) {
    par.folder = files::DataFolder();
    return par;
  }
  par.folder = Trimmed(folder, kGradingFolderBytes - 1);
  par.pageStart = shorts[0];
  par.option = shorts[1];
  return par;
}

void GradingFolderWrite(const GradingFolderPar& par) {
  char folder[kGradingFolderBytes] = {};
  // At most one byte less than the field is copied into a zeroed buffer, so the stored folder
  // always ends in a zero. The two shorts must stay in the order GradingFolderRead takes them:
  // page start, then option.
  std::memcpy(folder, par.folder.data(),
              std::min<size_t>(par.folder.size(), kGradingFolderBytes - 1));
  int16_t shorts[2] = {par.pageStart, par.option};
  store::ParFileReadWrite(kParWrite, GradingParPath("$grddir").c_str(), nullptr, 0, folder, 1,
                          kGradingFolderBytes, shorts, 2);
}

// Returns 1 only when no group was picked; a finished save, a cancelled one and a failed write all
// return 0, the failure having been shown in a box.
int16_t GradingFileSave() {
  GradingSheetTemp(kSheetTempRead);
  GradingFileSet w;
  const int16_t size = store::DrawAttrsCurrent().size;
  // Bounding the attempts also bounds the group index, since an attempt adds at most one group. A
  // box without elements uses up an attempt: 20 boxes of which 3 are empty give 17 groups.
  for (int attempt = 0; attempt < kGradingGroupsMax; ++attempt) {
    geometry::PointF a, b;
    if (!TwoPoints("gfsave1", a, b)) break;
    std::vector<int16_t> marks = GradingPickInSize(kGradingMarkSize, a, b, {});
    std::vector<int16_t> elements = GradingPickInSize(size, a, b, {});
    // Marks alone make no group, as a group needs the outline its marks belong to; the user is
    // simply asked for the next box.
    if (elements.empty()) continue;
    const std::string typed = TypedText("gfsave2");
    const int g = w.groupCount;
    GradingFileGroup& group = w.groups[g];
    group = GradingFileGroup{};
    // The name field holds 8 bytes and has no closing zero when all are used; a longer name is cut
    // and a shorter one is padded by the zeros of the fresh group.
    std::memcpy(group.name, typed.data(), std::min<size_t>(typed.size(), kGroupNameBytes));
    // The counts have to be taken before the lists are moved into the set below, which leaves the
    // local vectors without their contents.
    group.elementCount = static_cast<int16_t>(elements.size());
    group.markCount = static_cast<int16_t>(marks.size());
    GroupBox(elements, group.box);
    Extend(w.box, group.box, g == 0);
    w.elements[g] = std::move(elements);
    w.marks[g] = std::move(marks);
    ++w.groupCount;
  }
  if (w.groupCount == 0) return 1;
  GradingFolderPar par = GradingFolderRead();
  // Three slots of 80 bytes: name at 0, title at 80, folder at 160. The buffer lives outside the
  // loop, so what the user typed is still there when the form comes back after a refused entry.
  std::array<char, 3 * kTextSlot> texts{};
  std::memcpy(texts.data() + 2 * kTextSlot, par.folder.data(),
              std::min<size_t>(par.folder.size(), kTextSlot - 1));
  // The buttons' choice panel (its choice is not read).
  int16_t buttons[1] = {0};
  for (;;) {
    const int16_t answer =
        display::PanelDialogRun("sys$grsv", 0, 1, texts.data(), 2, nullptr, 0, buttons, {3, 0, 1});
    const std::string name = Trimmed(texts.data(), kTextSlot);
    const std::string title = Trimmed(texts.data() + kTextSlot, kTextSlot);
    par.folder = Trimmed(texts.data() + 2 * kTextSlot, kTextSlot);
    // Stored before the answer is looked at, so a folder typed into the form is remembered even
    // when the save is cancelled.
    GradingFolderWrite(par);
    // Must come before the cancel test: -99 is below 0 and would otherwise end the save instead of
    // showing the form again.
    if (answer == kViewsAgain) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    if (answer == kSaveCancel || answer <= 0) return 0;
    if (answer == kSaveFolder) {
      par.folder = FolderChosen("gfsave4", par.folder);
      // The slot is cleared first, because a shorter folder copied over a longer one would keep
      // the tail of the old text.
      std::fill(texts.begin() + 2 * kTextSlot, texts.end(), '\0');
      std::memcpy(texts.data() + 2 * kTextSlot, par.folder.data(),
                  std::min<size_t>(par.folder.size(), kTextSlot - 1));
      GradingFolderWrite(par);
      continue;
    }
    if (answer != kSaveWrite || name.empty() || par.folder.empty()) continue;
    if (!files::FileNamePlain(name)) {
      Box("That file name cannot be used: choose a plain name.", GradingLine("gfsave5", 1),
          platform::ui::MB_ICONEXCLAMATION);
      continue;
    }
    if (files::FolderExistsCheck(par.folder.c_str()) != 0) {
      GradingBox("gfsave5", 2, 1);
      continue;
    }
    const std::string target = files::FilePathMake(par.folder.c_str(), name.c_str(), ".grn");
    // Counts the backslash and the four characters of the extension: a folder of 20 and a name of
    // 8 give 20 + 1 + 8 + 4 = 33. Unlike a bad name or folder, which leads back to the form, a
    // path that is too long ends the save.
    if (par.folder.size() + 1 + name.size() + 4 > static_cast<size_t>(store::kPathPartMax)) {
      Box(Formatted("gfsave6", 1, platform::PathShown(par.folder + "\\" + name + ".grn")),
          GradingLine("gfsave6", 2), platform::ui::MB_ICONSTOP);
      return 0;
    }
    // 0 means the file is there. The user may then cancel, which ends the save, or go back to the
    // form for another name; a remaining positive answer falls through and replaces the file.
    if (files::FileMissingCheck(par.folder.c_str(), name.c_str(), ".grn") == 0) {
      std::array<char, kTextSlot> fundText{};
      std::memcpy(fundText.data(), name.data(), std::min<size_t>(name.size(), kTextSlot - 1));
      int16_t fundButtons[1] = {0};
      const int16_t over = display::PanelDialogRun("sys$fund", 0, 1, fundText.data(), 0, nullptr, 0,
                                                   fundButtons, {1, 0, 1});
      if (over == kExistsCancel || over <= 0) return 0;
      if (over == kExistsAgain) continue;
    }
    CheckSheetTable& sheet = CheckSheet(kGradingSheet);
    // The title is blanked in full before up to 12 bytes are copied, so no part of an earlier
    // title stays behind a shorter one. This comes before SafeWrite because the check sheet is
    // written in front of the groups.
    std::memset(sheet.title, ' ', kCheckTitleBytes);
    std::memcpy(sheet.title, title.data(), std::min<size_t>(title.size(), kTitleBytes));
    if (!SafeWrite(w, par.folder, name)) {
      Box(Formatted("gfsave6", 1, platform::PathShown(target)), GradingLine("gfsave6", 2),
          platform::ui::MB_ICONSTOP);
      return 0;
    }
    Box(Formatted("gfsave3", 1, platform::PathShown(target)), GradingLine("gfsave3", 2), 0);
    return 0;
  }
}

// Takes the typed text as the start of the name: AB searches for AB*.grn, and no text lists the
// whole folder. All names are collected and the search is reset before the first file is probed.
std::vector<GradingListed> GradingFilesListed(const std::string& folder, const std::string& typed) {
  std::vector<GradingListed> out;
  const std::string pattern = files::FilePathMake(folder.c_str(), (typed + "*").c_str(), ".grn");
  std::vector<std::string> names;
  char found[262] = {};
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t bytes = 0;
  constexpr int kSearchMax = 10000;
  for (files::DirSearchNext(0, pattern.c_str(), found, &attributes, &time, &date, &bytes, &end);
       end == 0 && static_cast<int>(names.size()) < kSearchMax;
       files::DirSearchNext(27, nullptr, found, &attributes, &time, &date, &bytes, &end)) {
    // Bit 0x10 marks a directory, which is skipped even if its name ends in .grn.
    if ((attributes & 0x10) != 0) continue;
    names.emplace_back(found, strnlen(found, sizeof found));
  }
  files::DirSearchReset();
  GradingFileSet probe;
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& file = names[i];
    if (GradingFileHidden(file)) continue;
    const size_t dot = file.rfind('.');
    const std::string name = file.substr(0, dot);
    // The probe reads and checks the whole file but leaves the loaded check sheet alone, so
    // listing doesn't disturb the sheet in use. Files that are refused or hold no group are not
    // listed.
    if (GradingFileIo(probe, kGradingFileProbe, folder.c_str(), name.c_str()) != 0 ||
        probe.groupCount <= 0)
      continue;
    // The entry number is the place among all names found, not among those listed. If the second
    // of three files is hidden, the others get entries 1 and 3; the numbers still rise through the
    // list, and the paging relies on that.
    out.push_back({name, static_cast<int>(i + 1)});
  }
  return out;
}

namespace {

// The drawing of one listed file into its rectangle of the form: a view of
// its own on the rectangle, fitted to the file's box, the groups' outlines
// (texts aside) and marks in their own attributes.
void FileDraw(const std::string& folder, const std::string& name, int16_t left, int16_t top,
              int16_t right, int16_t bottom, char* title) {
  GradingFileSet w;
  if (GradingFileIo(w, kGradingFileProbe, folder.c_str(), name.c_str()) != 0) return;
  // Copies 12 bytes without adding a closing zero; the caller's slot is longer and zeroed behind
  // them. When the probe fails, the function returns earlier and the slot keeps its text.
  std::memcpy(title, w.title, kTitleBytes);
  const float box[4] = {w.box[0], w.box[1], w.box[2], w.box[3]};
  display::RectViewDraw(left, top, right, bottom, box, 0.8f, [&] {
    GradingFileReader reader{w.path};
    if (GradingFileElementRead(reader, kEntryReaderOpen, nullptr, nullptr, nullptr) == 0) {
      store::ElementScratchBuffers b;
      for (int g = 0; g < w.groupCount; ++g) {
        for (const int16_t part : {kEntryElement, kEntryMark}) {
          formula::BlockFilePos at =
              part == kEntryElement ? w.groups[g].elements : w.groups[g].marks;
          const int count =
              part == kEntryElement ? w.groups[g].elementCount : w.groups[g].markCount;
          for (int e = 0; e < count; ++e) {
            int16_t kind = 0;
            const int16_t r = GradingFileElementRead(reader, part, &at, &kind, &b);
            // After a damaged entry the position of the next one is unknown, so the rest of this
            // list is dropped. The other lists have start positions of their own and are still
            // drawn.
            if (r == kEntryDamaged) break;
            // Entries without payload and texts are skipped only after the read, which has already
            // moved the position behind them.
            if (r != kEntryRead || kind == store::kKindText) continue;
            display::DrawAttrsRestore(b.attrs);
            display::ElementDraw(kind, b.rec, b.aux);
          }
        }
      }
      GradingFileElementRead(reader, kEntryReaderClose, nullptr, nullptr, nullptr);
    }
  });
}

}  // namespace

// Returns 0 with name and folder filled, 1 when the list was left without a choice, or -3 when the
// form is missing. The option is set in all three cases; name and folder are untouched unless 0 is
// returned.
int16_t GradingFileList(std::string* chosenName, std::string* chosenFolder, int16_t* option) {
  std::array<uint8_t, store::kViewStateBytes> view{};
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  GradingFolderPar par = GradingFolderRead();
  // Choice panels 1 to 20 of the form: 2 the option, 19 and 20 the
  // buttons.
  constexpr int16_t kListChoices = 20;
  int16_t choices[kListChoices] = {};
  // Any stored value other than the reference option counts as marks only; the same rule is
  // applied when the form is read back and when the option is returned.
  choices[1] = par.option == kOptionReference ? kOptionReference : kOptionMarksOnly;
  store::Input().PromptShow(nullptr, 0, 0);
  // The level is kept here and set to 0 while the list is up; each way out of the loop passes the
  // line that puts it back.
  const int16_t level = GradingSettingsCurrent().level;
  GradingSettingsCurrent().level = 0;
  const std::string typed = TypedText("egname2", 16);
  int16_t answer = 1;
  int pageStart = 1;
  std::vector<GradingListed> listed = GradingFilesListed(par.folder, typed);
  for (bool going = true; going;) {
    std::vector<char> texts(static_cast<size_t>(kListTexts * kTextSlot), '\0');
    std::vector<std::string> slots;
    for (const GradingListed& f : listed)
      if (f.entry >= pageStart && static_cast<int>(slots.size()) < kSlots) slots.push_back(f.name);
    for (int j = 0; j < kSlots; ++j) {
      char* name = texts.data() + j * kTextSlot;
      char* title = texts.data() + (kSlots + j) * kTextSlot;
      if (j < static_cast<int>(slots.size())) {
        std::memcpy(name, slots[j].data(), std::min<size_t>(slots[j].size(), kNameBytes));
        // Blanks stand in until the title is probed below, so a file that can no longer be read
        // shows an empty title.
        std::memset(title, ' ', kTitleBytes);
      } else {
        // Both texts of an unused slot get the same filler. A click on such a slot is ignored
        // later, because its number is above the count of filled slots.
        std::memcpy(name, "$$ ", 3);
        std::memcpy(title, "$$ ", 3);
      }
    }
    std::memcpy(texts.data() + (kFolderSlot - 1) * kTextSlot, par.folder.data(),
                std::min<size_t>(par.folder.size(), kTextSlot - 1));
    // The titles come from the files as they are drawn; the drawings are
    // painted after the form, each time it is shown.
    const std::string folder = par.folder;
    // Holds references to the slots, texts and folder of this pass, so it must not be used after
    // the pass ends. Slots run in two rows of five: slot 7 gives row 2, column 2, hence left 16 *
    // 12 = 192, right 318, top 468 - 130 = 338 and bottom 468 + 40 = 508, all offset by x and y.
    auto paint = [&](int16_t x, int16_t y) {
      for (int l = 1; l <= static_cast<int>(slots.size()); ++l) {
        const int m = (l - 1) / 5 + 1, n = (l - 1) % 5 + 1;
        // Above the slot's name: its column of the form, 126 pixels wide.
        const int left = kSlotColumns[n - 1] * kCellPixels;
        FileDraw(folder, slots[static_cast<size_t>(l - 1)], static_cast<int16_t>(x + left),
                 static_cast<int16_t>(y + 234 * m - 130),
                 static_cast<int16_t>(x + left + kDrawingPixels),
                 static_cast<int16_t>(y + 234 * m + 40),
                 texts.data() + (kSlots + l - 1) * kTextSlot);
      }
    };
    // The titles are read once before the form shows them.
    for (int l = 1; l <= static_cast<int>(slots.size()); ++l) {
      GradingFileSet probe;
      if (GradingFileIo(probe, kGradingFileProbe, folder.c_str(),
                        slots[static_cast<size_t>(l - 1)].c_str()) == 0)
        std::memcpy(texts.data() + (kSlots + l - 1) * kTextSlot, probe.title, kTitleBytes);
    }
    const int16_t r = display::PanelDialogRun("sys$egls", 0, 1, texts.data(), 2, nullptr, 0,
                                              choices, {kListTexts, 0, kListChoices}, paint);
    // Leaves the loop without storing the folder or option, but still goes through the restoring
    // steps behind it.
    if (r == kFormMissing) {
      answer = kFormMissing;
      break;
    }
    // 0 is the right button or Escape: the list is left, as with Cancel.
    if (r == kViewsAgain) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    // Taken over before the answer is handled, so the folder dialog starts from, and a chosen file
    // is returned with, the folder shown in the form.
    par.folder = Trimmed(texts.data() + (kFolderSlot - 1) * kTextSlot, kTextSlot);
    par.option = choices[1] == kOptionReference ? kOptionReference : kOptionMarksOnly;
    switch (r) {
      case kListBack: pageStart = std::max(1, pageStart - kSlots); break;
      case kListOn:
        // Moves on only if the last entry lies on or behind the new start. With a last entry of 23
        // the start goes 1, 11, 21 and stays there, since 31 is above 23. Steps count entry
        // numbers while a page fills up with the next ten listed files, so gaps in the numbers
        // cause no file to be missed.
        if (pageStart + kSlots <= static_cast<int>(listed.empty() ? 0 : listed.back().entry))
          pageStart += kSlots;
        break;
      case kListFolder:
        par.folder = FolderChosen("gfname1", par.folder);
        pageStart = 1;
        break;
      default:
        // Answers 1 to 10 and 11 to 20 stand for the same ten slots: 3 and 13 both choose slot 3.
        if (r >= 1 && r <= 2 * kSlots) {
          const int slot = r > kSlots ? r - kSlots : r;
          if (slot <= static_cast<int>(slots.size())) {
            // The name handed back ends at its first blank or after 50 bytes, whichever comes
            // first; without a blank, find gives the largest size and the minimum settles on 50.
            const std::string& s = slots[static_cast<size_t>(slot - 1)];
            *chosenName = s.substr(0, std::min(s.find(' '), static_cast<size_t>(kNameBytes)));
            *chosenFolder = par.folder;
            answer = 0;
            going = false;
          }
        } else {
          // Reached by Cancel and by 0; the answer keeps its starting value of 1.
          going = false;  // cancel
        }
        break;
    }
    par.pageStart = static_cast<int16_t>(pageStart);
    GradingFolderWrite(par);
    // The copy made before the form ran shows whether the folder was edited in its text field,
    // which calls for a new search just as the folder button does. The typed name start stays the
    // same for the whole list.
    if (r == kListFolder || folder != par.folder) listed = GradingFilesListed(par.folder, typed);
  }
  *option = par.option == kOptionReference ? kOptionReference : kOptionMarksOnly;
  GradingSettingsCurrent().level = level;
  GradingCutDisplay(kCutLoad, 0);
  // The state has to be unpacked before the redraw, or the redraw would use the view the list left
  // behind.
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

// Runs one mode between saving and restoring the view state, and returns 1 whatever the save or
// load reported. Loading at a place needs a value in first; with an empty one nothing is loaded,
// but menu level, sizes and display are still set again.
int16_t GradingFileCommand(int16_t mode, store::ValueHandle first) {
  store::Input().MenuLevelSet(0);
  std::array<uint8_t, store::kViewStateBytes> view{};
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  if (mode == kFileSave) GradingFileSave();
  if (mode == kFileLoadOnto) GradingFileLoad(kLoadOnto, {});
  if (mode == kFileLoadAt && !store::ValueIsEmpty(first)) GradingFileLoad(kLoadAt, first);
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  store::Input().MenuLevelSet(1);
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return 1;
}

bool ScreenKeyCommand(int16_t position) {
  return (position >= 6 && position <= 10) || position == 14 || (position >= 21 && position <= 28);
}

namespace {

// Whether a command code stands for a view command of the function-key
// chain that the screens run.
bool ScreenCommandRuns(int16_t code) {
  // The sign is dropped and 100 taken off: 107 and -107 both give position 7, which runs, while
  // 111 gives 11, which does not. Codes below 100 end up negative and match no position.
  return ScreenKeyCommand(static_cast<int16_t>((code < 0 ? -code : code) - 100));
}

}  // namespace

// Returns false only when there is no value and none can be made from the item. Otherwise the
// input counts as used up and the result is true, even if its code stands for no command that runs
// here.
bool ScreenCommandTake(store::ValueHandle value, int16_t panel, int16_t item) {
  constexpr int16_t kKeyAnswer = 100;
  store::ValueHandle v = value;
  // With an empty value, only an item above 100 on panel 0 is turned into a key: item 107 becomes
  // key 7. The conversion fills v and must answer 1.
  if (store::ValueIsEmpty(v) &&
      (panel != 0 || item <= kKeyAnswer ||
       display::InputEventToValue(display::kInputKey, static_cast<int16_t>(item - kKeyAnswer), 1,
                                  v) != 1))
    return false;
  const int16_t code = display::ValueCommandCode(4, v);
  constexpr int16_t kWheelUp = -11, kMiddleButton = -13;
  if ((code >= kMiddleButton && code <= kWheelUp) || ScreenCommandRuns(code)) {
    // Runs the key's command of the function-key chain (the current number
    // kept) or pages the view; the nested command leaves its prompt behind.
    display::ValueCommandCode(2, v);
    // The prompt is cleared only after key commands; codes -13 to -11, the wheel and middle
    // button, leave it standing.
    if (code < kMiddleButton || code > kWheelUp) store::Input().PromptShow(nullptr, 0, 0);
  }
  display::ValueCommandCode(0);
  return true;
}

}  // namespace grading
