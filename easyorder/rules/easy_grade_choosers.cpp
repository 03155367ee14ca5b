// The easy-order choosers: the page of rule files with their previews
// ("sys$eglst", also the list of old data files), the template chooser with
// a drawing of each template ("sys$egrf") and the set-name chooser.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/draw_pass_modes.h"
#include "display/input/pick.h"
#include "display/draw/element_draw.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/views/rect_view.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/rules/easy_grade_rule_set.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/easy_grade_text.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "platform/paths.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/le_codec.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_state_modes.h"

namespace easyorder {

namespace {

// Bytes per text in the buffer handed to a form. The slots lie back to back, so text n (from 1)
// starts at (n - 1) * 80.
constexpr int kTextSlot = 80;
constexpr int kListCells = 10;
// Upper limit on directory entries looked at in one search; entries that are then passed over
// count too.
constexpr int kSearchMax = 10000;
// Counted from 1, it follows the ten name cells. It is also the number of texts handed to the
// form.
constexpr int16_t kFolderSlot = 11;  // the list form's folder text
constexpr int16_t kListChoices = 20;
// Handed on to the caller as it is, so that this case can be told from a cancelled choice, which
// gives 1.
constexpr int16_t kFormMissing = -3;
constexpr int16_t kRedrawAll = 1;
constexpr int16_t kListColour = 5;
constexpr float kPreviewZoom = 0.8f;
constexpr int kCnvFolderBytes = 80;
// The list form's five columns (cells of 12 pixels) and the drawings' width
// above the names.
constexpr int kCellColumns[5] = {3, 16, 29, 42, 55};
constexpr int kCellPixels = 12;
constexpr int kPreviewPixels = 126;
// Answers of the list form.
enum : int16_t { kListBack = 21, kListOn = 22, kListCancel = 23, kListFolder = 24 };

// Changes the letters A to Z and leaves all other bytes alone, whatever the locale.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

// Reads at most n bytes and stops at the first zero, so a fixed-width field that is full and has
// no closing zero can be passed. Blanks are taken off both ends, those inside stay.
std::string Trimmed(const char* text, size_t n) {
  std::string s(text, strnlen(text, n));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// A typed text of a prompt ("" when none was given).
std::string Typed(const char* key) {
  const store::ValueHandle typed = store::Input().Text(EasyGradeLine(key, 1).c_str());
  if (store::ValueIsEmpty(typed)) return "";
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueStringGet(typed, text, length) != 0) return "";
  // The length is held to 0 to 255 so that it fits the buffer whatever was reported.
  return Trimmed(text, static_cast<size_t>(std::clamp<int16_t>(length, 0, 255)));
}

std::string SettingsFile(const char* name) {
  char path[store::kPathMax] = {};
  store::SettingsPathBuild(name, ".par", path);
  return platform::NativePath(path);
}

// The list's folder and first entry shown, kept between uses.
struct ListPlace {
  std::string folder;
  // Counted from 1, as an index into the list of files found in the folder.
  int16_t first = 1;
};

// Without a stored folder the work folder of the rules is used.
ListPlace RulePlaceRead() {
  ListPlace p;
  p.folder = RuleFolderRead(&p.first);
  if (p.folder.empty()) p.folder = RuleWorkFolder();
  return p;
}
void RulePlaceWrite(const ListPlace& p) {
  RuleFolderWrite(p.folder, std::max<int16_t>(1, p.first));
}

// "$cnvrulesv.par": an 80-byte folder and the first entry shown.
ListPlace CnvPlaceRead() {
  ListPlace p;
  std::vector<uint8_t> bytes;
  // The file must be exactly 82 bytes, 80 for the folder and 2 for the entry. Otherwise the place
  // keeps its initial values and the folder falls back to that of the rules.
  if (RuleFileBytesLoad(SettingsFile("$cnvrulesv"), kCnvFolderBytes + 2, &bytes).empty() &&
      bytes.size() == static_cast<size_t>(kCnvFolderBytes + 2)) {
    p.folder = Trimmed(reinterpret_cast<const char*>(bytes.data()), kCnvFolderBytes);
    p.first = std::max<int16_t>(1, store::LeShortGet(bytes.data() + kCnvFolderBytes));
  }
  if (p.folder.empty()) p.folder = RuleWorkFolder();
  return p;
}
void CnvPlaceWrite(const ListPlace& p) {
  // The buffer starts as zeros and at most 79 bytes of the folder are copied, so a closing zero
  // always remains before the entry number.
  std::vector<uint8_t> bytes(kCnvFolderBytes + 2, 0);
  std::memcpy(bytes.data(), p.folder.data(),
              std::min<size_t>(p.folder.size(), kCnvFolderBytes - 1));
  store::LeShortPut(bytes.data() + kCnvFolderBytes, std::max<int16_t>(1, p.first));
  RuleFileBytesStore(SettingsFile("$cnvrulesv"), bytes);
}

// Draws one element kept as its kind and data.
void FileElementDraw(const RuleFileElement& e) {
  if (e.kind != store::kKindLine && e.kind != store::kKindArc && e.kind != store::kKindCurve)
    return;
  // The element may hold fewer values than a full record, so they are copied into full-size
  // buffers and the rest stays 0.
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  // A record longer than the buffer is not drawn, as the copy below would run past its end.
  if (e.rec.size() > rec.size()) return;
  std::copy(e.rec.begin(), e.rec.end(), rec.begin());
  std::copy(e.counts.begin(), e.counts.end(), aux.begin());
  display::ElementDraw(e.kind, rec.data(), aux.data());
}

// A view window of its own on a screen rectangle, fitted to a box, drawn
// into by `draw`; the views are put back after.
template <class Draw>
void InRectangle(int16_t left, int16_t top, int16_t right, int16_t bottom, const EasyGradeBox& box,
                 Draw draw) {
  float corners[4] = {box.x1, box.y1, box.x2, box.y2};
  // A box without width or height, as around a single upright line, is widened to 1 so that
  // fitting it does not divide by nothing: x from 50 to 50 becomes 50 to 51.
  if (corners[2] - corners[0] < 1e-3f) corners[2] = corners[0] + 1.0f;
  if (corners[3] - corners[1] < 1e-3f) corners[3] = corners[1] + 1.0f;
  display::RectViewDraw(left, top, right, bottom, corners, kPreviewZoom, draw);
}

// The list form shared by rule files and old data files.
struct ListKind {
  // What differs between the two lists: the extension with its dot, whether previews are drawn,
  // and the pair of functions that load and store the place.
  const char* extension;
  bool previews;
  ListPlace (*read)();
  void (*write)(const ListPlace&);
};

// Shows the form again and again, with the files listed afresh each round, until a name is picked
// or the form is left. Gives 0 with name and folder set, 1 when left without a choice,
// kFormMissing when the form cannot be shown. The two outputs are untouched unless it gives 0.
int16_t ListRun(const ListKind& kind, std::string* name, std::string* folderOut) {
  std::array<uint8_t, store::kViewStateBytes> view{};
  // The view state and the drawing colour are saved here and put back after the loop. Every way
  // out must therefore leave through the end of the loop and not return from inside it.
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  ListPlace place = kind.read();
  // Asked once, before the loop, so turning pages or changing the folder keeps the same prefix. An
  // empty answer lists all names.
  const std::string prefix = Typed("egname2");
  const int16_t colour = store::DrawAttrsCurrent().colour;
  store::DrawAttrsCurrent().colour = kListColour;
  place.first = 1;
  int16_t answer = 1;
  for (bool going = true; going;) {
    // The stored or typed folder may not exist; the list then falls back to the work folder of the
    // rules.
    if (files::FolderExistsCheck(place.folder.c_str()) != 0) place.folder = RuleWorkFolder();
    const std::vector<std::string> files = RuleFilesListed(place.folder, prefix, kind.extension);
    const int count = static_cast<int>(files.size());
    // Keeps the first entry inside the list. The inner max gives 1 for an empty list, since clamp
    // needs an upper bound no lower than the lower one.
    place.first = static_cast<int16_t>(std::clamp<int>(place.first, 1, std::max(1, count)));
    std::vector<std::string> shown;
    for (int k = place.first; k <= count && static_cast<int>(shown.size()) < kListCells; ++k)
      shown.push_back(files[static_cast<size_t>(k - 1)]);
    std::vector<char> texts(static_cast<size_t>(kFolderSlot * kTextSlot), '\0');
    for (int j = 0; j < kListCells; ++j) {
      char* slot = texts.data() + j * kTextSlot;
      if (j < static_cast<int>(shown.size()))
        std::memcpy(slot, shown[static_cast<size_t>(j)].data(),
                    std::min<size_t>(shown[static_cast<size_t>(j)].size(), kRuleSetNameBytes));
      else
        std::memcpy(slot, "$$ ", 3);
    }
    // The folder goes into the last slot, where it can be edited. It is cut to 79 bytes to leave a
    // closing zero.
    std::memcpy(texts.data() + (kFolderSlot - 1) * kTextSlot, place.folder.data(),
                std::min<size_t>(place.folder.size(), kTextSlot - 1));
    // The folder this round was listed from. The previews read from it, and it is compared after
    // the answer to see whether the folder was changed.
    const std::string folder = place.folder;
    auto paint = [&](int16_t x, int16_t y) {
      if (!kind.previews) return;
      for (int l = 0; l < static_cast<int>(shown.size()); ++l) {
        // Two rows of five. For l = 7 the row is 2 and the column the third: left is x + 29 * 12 =
        // x + 348, and the drawing runs from y + 338 to y + 508.
        const int m = l / 5 + 1;
        const int left = x + kCellColumns[l % 5] * kCellPixels;
        std::string block;
        EasyGradeRuleFilePreview(folder, shown[static_cast<size_t>(l)], static_cast<int16_t>(left),
                                 static_cast<int16_t>(y + 234 * m - 130),
                                 static_cast<int16_t>(left + kPreviewPixels),
                                 static_cast<int16_t>(y + 234 * m + 40), &block);
      }
    };
    int16_t choices[kListChoices] = {};
    const int16_t r = display::PanelDialogRun("sys$eglst", 0, 1, texts.data(), 2, nullptr, 0,
                                              choices, {kFolderSlot, 0, kListChoices}, paint);
    if (r == kFormMissing) {
      answer = kFormMissing;
      break;
    }
    // The folder text is read back whatever the answer was, because it may have been edited before
    // a button was pressed. An emptied text means the folder shown before.
    place.folder = Trimmed(texts.data() + (kFolderSlot - 1) * kTextSlot, kTextSlot);
    if (place.folder.empty()) place.folder = folder;
    switch (r) {
      case kListBack:
        place.first = static_cast<int16_t>(RuleListPage(place.first, count, -1));
        break;
      case kListOn: place.first = static_cast<int16_t>(RuleListPage(place.first, count, 1)); break;
      case kListFolder: {
        std::string chosen;
        // A path of 80 bytes or more would not fit the text slot and is ignored, leaving the old
        // folder.
        if (quarnel::DllDlgFolderDlg(store::ScreenWindow(), EasyGradeLine("egruname1", 1).c_str(),
                                     place.folder.c_str(), &chosen) != 0 &&
            !chosen.empty() && chosen.size() < static_cast<size_t>(kTextSlot)) {
          place.folder = chosen;
          place.first = 1;
        }
        break;
      }
      default:
        // A cell answer counts when the cell holds a name. An empty cell ends neither the form nor
        // the loop, which simply shows the same page again.
        if (r >= 1 && r <= static_cast<int16_t>(shown.size())) {
          *name = shown[static_cast<size_t>(r - 1)];
          *folderOut = place.folder;
          answer = 0;
          going = false;
        } else if (r == kListCancel || r <= 0) {
          going = false;
        }
        break;
    }
    // An entry number from one folder means nothing in another, so the list starts at its top.
    if (place.folder != folder) place.first = 1;
    // Stored after each answer, also after a cancel, so the folder last shown comes up at the next
    // use.
    kind.write(place);
  }
  // Reached from every exit of the loop. The colour and the views are put back first, then
  // everything is redrawn over the area the form covered.
  store::DrawAttrsCurrent().colour = colour;
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

}  // namespace

// Gives the names without extension, in the order the search finds them, unsorted. An empty prefix
// matches all names.
std::vector<std::string> RuleFilesListed(const std::string& folder, const std::string& prefix,
                                         const char* extension) {
  std::vector<std::string> out;
  const std::string pattern =
      files::FilePathMake(folder.c_str(), (prefix + "*").c_str(), extension);
  char found[262] = {};
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t bytes = 0;
  int looked = 0;
  const std::string ext = Lower(extension);
  // The first call hands over the pattern; the later ones go on with the same search and pass
  // none. It stops when end is set or the limit is reached.
  for (files::DirSearchNext(0, pattern.c_str(), found, &attributes, &time, &date, &bytes, &end);
       end == 0 && looked < kSearchMax;
       files::DirSearchNext(27, nullptr, found, &attributes, &time, &date, &bytes, &end)) {
    ++looked;
    if ((attributes & 0x10) != 0) continue;
    const std::string file(found, strnlen(found, sizeof found));
    if (Lower(file) == "gradtemp.eru") continue;
    // The ending is checked again without regard to case, so "A1.ERU" is found for ".eru" and
    // listed as "A1". The size test comes first: it drops a file that is nothing but the extension
    // and keeps the substr position from going below 0.
    if (file.size() <= ext.size() || Lower(file.substr(file.size() - ext.size())) != ext) continue;
    const std::string name = file.substr(0, file.size() - ext.size());
    // A name that would fill the name field without room for a closing zero is left out, not cut,
    // since a cut name would no longer lead to its file.
    if (name.size() >= static_cast<size_t>(kRuleSetNameBytes)) continue;
    out.push_back(name);
  }
  // Runs after both ends of the loop, also when the limit stopped a search that had more to give.
  files::DirSearchReset();
  return out;
}

// Back goes ten entries but not below 1; on goes ten only if an entry is there. With 25 entries
// the pages start at 1, 11 and 21, and a further step on stays at 21; back from 5 gives 1.
int RuleListPage(int first, int count, int step) {
  if (step < 0) return std::max(1, first - kListCells);
  return first + kListCells <= count ? first + kListCells : first;
}

int16_t EasyGradeRuleFilePreview(const std::string& folder, const std::string& name, int16_t left,
                                 int16_t top, int16_t right, int16_t bottom,
                                 std::string* nameBlock) {
  // The whole file is loaded and parsed before anything is drawn, so a file that cannot be read
  // gives 1 with no drawing and nameBlock unchanged.
  std::vector<uint8_t> bytes;
  const std::string path =
      platform::NativePath(files::FilePathMake(folder.c_str(), name.c_str(), ".eru"));
  if (!RuleFileBytesLoad(path, kRuleFileBytesMax, &bytes).empty()) return 1;
  RuleFileContent c;
  if (!RuleFileParse(bytes, &c).empty()) return 1;
  *nameBlock = std::string(c.name, strnlen(c.name, sizeof c.name));
  InRectangle(left, top, right, bottom, c.viewBox, [&] {
    for (const RuleFileElement& e : c.elements) FileElementDraw(e);
  });
  return 0;
}

int16_t EasyGradeRuleFilePick(int16_t, std::string* name, std::string* folder) {
  return ListRun({".eru", true, RulePlaceRead, RulePlaceWrite}, name, folder);
}

int16_t EasyGradeEgdChoose(int16_t mode, std::string* name, std::string* folder) {
  // Any mode but 1 asks for a name first and takes it as typed, together with the stored folder.
  // An empty answer goes on to the list, as mode 1 does at once.
  if (mode != 1) {
    const std::string typed = Typed("egname1");
    if (!typed.empty()) {
      *name = typed;
      *folder = CnvPlaceRead().folder;
      return 0;
    }
  }
  return ListRun({".egd", false, CnvPlaceRead, CnvPlaceWrite}, name, folder);
}

// ---- the template chooser -------------------------------------------------------------

namespace {
constexpr int kTemplateCells = 7;
enum : int16_t { kTemplatesBack = 11, kTemplatesOn = 12, kTemplatesCancel = 13 };
// Kept between calls, so the chooser opens again on the page it was left on until
// EasyGradeTemplatePickStart sets it back.
int16_t gTemplateFirst = 1;
}  // namespace

void EasyGradeTemplatePickStart() { gTemplateFirst = 1; }

// Gives 0 with the 1-based template in chosen, 1 when left without a choice, or kFormMissing. As
// in ListRun, view state and colour are saved first and put back after the loop, so the ways out
// use break.
int16_t EasyGradeTemplatePick(int16_t* chosen) {
  EasyGradeState& s = EasyGradeStateGet();
  std::array<uint8_t, store::kViewStateBytes> view{};
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  const int16_t colour = store::DrawAttrsCurrent().colour;
  store::DrawAttrsCurrent().colour = kListColour;
  const int count = static_cast<int>(s.templatePieces.size());
  int16_t answer = 1;
  for (;;) {
    // The number of templates may have changed since the last use, so the kept page start is
    // brought back into range; with no templates it is 1.
    gTemplateFirst = static_cast<int16_t>(std::clamp<int>(gTemplateFirst, 1, std::max(1, count)));
    std::vector<char> texts(static_cast<size_t>(kTemplateCells * kTextSlot), '\0');
    for (int j = 0; j < kTemplateCells; ++j) {
      char* slot = texts.data() + j * kTextSlot;
      const int t = gTemplateFirst + j;
      if (t <= count) {
        const char* n = s.templatePieces[static_cast<size_t>(t - 1)].name;
        // The copy stops at kPieceNameBytes, so a name that fills its whole field needs no closing
        // zero.
        std::memcpy(slot, n, strnlen(n, kPieceNameBytes));
      } else {
        std::memcpy(slot, "$$ ", 3);
      }
    }
    const int16_t first = gTemplateFirst;
    auto paint = [&](int16_t x, int16_t y) {
      for (int j = 1; j <= kTemplateCells; ++j) {
        const int t = first + j - 1;
        if (t > count) break;
        // Cells are nine columns apart and begin at the second: the first drawing starts at x +
        // 24, the second at x + 132.
        const int left = x + (9 * j - 7) * kCellPixels;
        InRectangle(static_cast<int16_t>(left), static_cast<int16_t>(y + 90),
                    static_cast<int16_t>(left + 88), static_cast<int16_t>(y + 175),
                    s.templatePieces[static_cast<size_t>(t - 1)].frame,
                    [&] { EasyGradeTemplateDraw(static_cast<int16_t>(t)); });
      }
    };
    int16_t choices[kListChoices] = {};
    const int16_t r =
        display::PanelDialogRun("sys$egrf", 0, 1, texts.data(), 2, nullptr, 0, choices,
                                {static_cast<int16_t>(kTemplateCells), 0, kListChoices}, paint);
    if (r == kFormMissing) {
      answer = kFormMissing;
      break;
    }
    if (r == 0 || r == kTemplatesCancel) break;
    if (r == kTemplatesOn) {
      // Moves on only when a template stands there. With 10 templates the page goes from 1 to 8
      // and then stays, as 15 is past the end.
      if (gTemplateFirst + kTemplateCells <= count)
        gTemplateFirst = static_cast<int16_t>(gTemplateFirst + kTemplateCells);
      continue;
    }
    if (r == kTemplatesBack) {
      gTemplateFirst = static_cast<int16_t>(std::max(1, gTemplateFirst - kTemplateCells));
      continue;
    }
    // With first 8, cell 3 is template 10. A cell beyond the last template passes this test by,
    // and the form is shown again.
    if (r >= 1 && r <= kTemplateCells && first + r - 1 <= count) {
      *chosen = static_cast<int16_t>(first + r - 1);
      answer = 0;
      break;
    }
  }
  store::DrawAttrsCurrent().colour = colour;
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

// ---- the set-name chooser ----------------------------------------------------------------

std::vector<std::string> RuleSetNamesListed() {
  std::vector<std::string> names;
  for (const std::string& n : RuleFilesListed(files::DataFolder(), "", ".egp")) {
    // Names that begin with "$$" are kept out of the list.
    if (n.rfind("$$", 0) == 0) continue;
    // Cuts at the first dot or at kSetNameTyped characters, whichever comes first. Without a dot
    // find gives the largest size_t, so the min falls on the length limit.
    names.push_back(n.substr(0, std::min(n.find('.'), static_cast<size_t>(kSetNameTyped))));
  }
  return names;
}

namespace {
constexpr int16_t kDialogStart = 0;
constexpr int kNamesShown = 10;
// The numbers the panels are defined under, and by which PanelsWait reports where the answer came
// from.
enum NamePanel : int16_t { kNameList = 1, kNameButtons = 2, kNameLabels = 3, kNameField = 4 };
constexpr int16_t kTextColour = 7;
}  // namespace

// With kNameNew a name can be typed, and a click in the list only copies that name into the field
// for editing until OK. In the other modes a click returns the name at once. Gives 0 with name
// set, else 1.
int16_t EasyGradeFileNamePick(int16_t mode, std::string* name) {
  const bool typed = mode == kNameNew;
  const std::vector<std::string> heads = grading::SheetLines("ckfname1", 9);
  const std::string title = heads.size() > (typed ? 1u : 0u) ? heads[typed ? 1 : 0] : "";
  const std::vector<std::string> pages = grading::SheetLines("ckfname4");
  const std::vector<std::string> okCancel = grading::SheetLines("cksize7");
  std::string field;
  int first = 1;
  for (;;) {
    // Panels and list are built anew each round; first and field live outside the loop and carry
    // the page and the typed text over.
    const std::vector<std::string> all = RuleSetNamesListed();
    const int total = static_cast<int>(all.size());
    std::vector<std::string> shown;
    for (int k = first; k <= std::min(total, first + kNamesShown - 1); ++k)
      shown.push_back(all[static_cast<size_t>(k - 1)]);
    // Two rows more when typing, for the label in row 14 and the name field in row 15.
    const int16_t rows = typed ? 16 : 14;
    display::PanelsReset(kDialogStart);
    display::PanelPlace(1, 0, 0, 30 * 12, static_cast<int16_t>(rows * 26), title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 3);
    // The order of the texts fixes the item numbers tested below: 1 back, 2 on, 3 OK, 4 Cancel.
    // The words after the colons are used when the text file lacks a line.
    grading::SheetItems(
        kNameButtons, display::kPanelButton, 1, 1, -7, 6,
        {pages.size() > 1 ? pages[1] : "<<", pages.size() > 2 ? pages[2] : ">>",
         okCancel.empty() ? "OK" : okCancel[0], okCancel.size() > 1 ? okCancel[1] : "Cancel"});
    grading::SheetLabel(kNameLabels, 2, 1, grading::SheetLines("ckfname3")[0], kTextColour);
    if (!shown.empty()) grading::SheetItems(kNameList, display::kPanelButton, 3, 1, 1, 20, shown);
    if (typed) {
      grading::SheetLabel(kNameLabels, 14, 1, grading::SheetLines("ckfname6")[0], kTextColour);
      char text[kSetNameTyped + 1] = {};
      // The field is filled with blanks to its full width, with a closing zero behind; Trimmed
      // takes the blanks off when it is read back.
      std::memset(text, ' ', kSetNameTyped);
      std::memcpy(text, field.data(), std::min<size_t>(field.size(), kSetNameTyped));
      display::PanelLayoutSet(15, 1, 0, 1, 15, kTextColour);
      display::PanelTextsDefine(kNameField, 1, kSetNameTyped, text);
      // Typing goes into the name field, after the name shown; Enter there
      // ends the input with the name kept and shown.
      display::PanelFocusFieldSet(kNameField, 1);
      display::PanelCaretSet(static_cast<int16_t>(std::min<size_t>(field.size(), kSetNameTyped)));
    }
    display::PanelChoicesDefine(kNameLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::PanelFocusFieldSet(0, 0);
    display::ValueCommandCode(0);
    if (typed) {
      // Room beyond the field's width: the panel writes whole slots.
      char text[256] = {};
      int16_t n = 0, changed = 0;
      // Read before the answer is looked at, so text typed ahead of a page turn is not lost when
      // the panels are rebuilt.
      if (display::PanelValuesGet(kNameField, text, &n, &changed) == 0)
        field = Trimmed(text, kSetNameTyped);
    }
    // An entered value or an event from the name field chooses nothing; the round starts again
    // with the text kept.
    if (!store::ValueIsEmpty(value) || panel == kNameField) continue;
    if ((panel == 0 && item == 0) || display::PanelsWaitEscaped(panel, item)) break;
    if (panel == kNameList && item >= 1 && item <= static_cast<int>(shown.size())) {
      if (!typed) {
        *name = shown[static_cast<size_t>(item - 1)];
        display::PanelsReset(kDialogStart);
        return 0;
      }
      field = shown[static_cast<size_t>(item - 1)];
      continue;
    }
    if (panel == kNameButtons && item == 1) {
      // The same paging as in RuleListPage: back stops at 1, and on moves only if the next page
      // has an entry.
      first = std::max(1, first - kNamesShown);
      continue;
    }
    if (panel == kNameButtons && item == 2) {
      if (first + kNamesShown <= total) first += kNamesShown;
      continue;
    }
    if (panel == kNameButtons && item == 3) {
      // OK needs a name that passes FileNamePlain; otherwise the dialog stays open. When nothing
      // can be typed the field stays empty, so there OK has no effect.
      if (field.empty() || !files::FileNamePlain(field)) continue;
      *name = field;
      display::PanelsReset(kDialogStart);
      return 0;
    }
    // An answer outside the panels shows the dialog again; what is left, such as Cancel, ends the
    // loop and gives 1.
    if (panel == 0) continue;
    break;
  }
  display::PanelsReset(kDialogStart);
  return 1;
}

}  // namespace easyorder
