// The curve-template chooser; see curve_template_choose.h.
#include "drafting/templates/curve_template_choose.h"

#include <algorithm>
#include <cstring>

#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_input.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "geometry/values/value_constructors.h"
#include "messages/message_text.h"
#include "platform/ui/window.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_blocks.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/input/highlight_modes.h"
#include "display/views/window_list_modes.h"
#include "drafting/templates/template_file_modes.h"
#include "store/environment/view_state_modes.h"

namespace drafting {

namespace {

using geometry::PointF;

// One slot size serves both the text fields of the form and the settings record, so a folder moves
// between them byte for byte. Texts are clipped to 79 characters when copied into a slot, which
// leaves room for the terminating zero.
constexpr int kSlot = 80;
// The search for names ends here, so the total that paging works with never exceeds it.
constexpr int32_t kListMax = 1000;
// Zero-based: the cells use slots 0 to 17, which puts the folder text at byte 18 x 80 = 1440 of
// the form's texts.
constexpr int kFolderSlot = kChooserCells;  // the 19th text field
// Items of "sys$kncv": the cells answer 1 to 18, the buttons 21 to 24.
constexpr int16_t kButtonBack = 21, kButtonOn = 22, kButtonClose = 23, kButtonFolder = 24;

// Any value other than 2 selects the drafting settings.
void SettingsPath(int16_t which, char* path) {
  store::SettingsPathBuild(which == 2 ? "$ruler" : "$scurve", ".par", path);
}

// The 80-byte text with its terminator inside the buffer and trailing
// blanks dropped.
std::string Trimmed(const char* text, size_t size) {
  // strnlen keeps the read inside the buffer when a text fills it and no zero follows. A text of
  // nothing but blanks or line ends comes back empty, which the callers treat as no text given.
  std::string s(text, strnlen(text, size));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

// Clearing the whole buffer first and copying at most size - 1 bytes leaves out terminated: 90
// characters into 80 bytes keep the first 79. size must be at least 1, since size - 1 would wrap
// round at 0.
void CopyText(const std::string& s, char* out, size_t size) {
  std::memset(out, 0, size);
  std::memcpy(out, s.data(), std::min(s.size(), size - 1));
}

// The thumbnail of a template in the screen rectangle: its reference point
// marked, its first curve's box fitted with a margin, every curve drawn (the
// middle one in colour 7). The view table is the caller's again afterwards.
void ThumbnailDraw(const char* folder, const std::string& name, int16_t rect[4]) {
  int16_t count = 0, n = 0;
  PointF head[kTemplatePointsMax + 1] = {};
  CurveTemplateFile open;
  // A template that does not open returns before the view table is touched, so a damaged one
  // simply leaves its cell without a picture.
  if (CurveTemplateFileIo(open, kTemplateOpen, folder, name.c_str(), count, head, n) != 0) return;
  display::ViewTable& t = display::ViewTableCurrent();
  // A full copy, because adding and selecting the thumbnail's window changes the table; the
  // assignment near the end puts the caller's views back. With the view count at 0 the added
  // window is the first one, which keeps the drawing below out of the caller's views.
  const display::ViewTable saved = t;
  t.viewCount = 0;
  int16_t window = 0, found = 0;
  if (display::ViewWindowManage(display::kWindowAdd, &window, rect, &found) == 0) {
    display::ViewSelect(window);
    display::ScreenRectFill(rect[0], rect[1], rect[2], rect[3], 0);
    std::vector<std::vector<PointF>> curves;
    for (int16_t k = 1; k <= count; ++k) {
      PointF points[kTemplatePointsMax + 1] = {};
      // The curve number goes in by reference, so a copy is passed and the loop counter stays out
      // of the call's reach. A failed read ends the loop, and the curves read so far are still
      // drawn.
      int16_t number = k, read = 0;
      if (CurveTemplateFileIo(open, kTemplateCurveRead, nullptr, nullptr, number, points, read) !=
          0)
        break;
      curves.emplace_back(points, points + read);
    }
    if (!curves.empty() && !curves[0].empty()) {
      // Starting from the first point means the minimum and maximum need no artificial limits.
      float box[4] = {curves[0][0].x, curves[0][0].y, curves[0][0].x, curves[0][0].y};
      for (const PointF& p : curves[0]) {
        box[0] = std::min(box[0], p.x);
        box[1] = std::min(box[1], p.y);
        box[2] = std::max(box[2], p.x);
        box[3] = std::max(box[3], p.y);
      }
      // Factor 0.8: a tenth of the box on each side.
      const float gx = (box[2] - box[0]) / 8 + 0.01f, gy = (box[3] - box[1]) / 8 + 0.01f;
      float fitted[4] = {box[0] - gx, box[1] - gy, box[2] + gx, box[3] + gy};
      float scale = 0;
      display::ViewBoxAccess(display::kBoxSet, window, fitted, &scale);
      display::ValueHighlight(display::kHighlightAlways,
                              geometry::PointValueMake(head[2].x, head[2].y), 2);
      // k counts from 0, so count / 2 is the middle curve: 0 of 1, 1 of 3 and 2 of 5. The point
      // count handed over leaves out the trim pair, although the array holds it.
      for (size_t k = 0; k < curves.size(); ++k) {
        // A curve value takes its through-points and then the trim pair.
        std::vector<PointF> through = curves[k];
        through.push_back(PointF{0, 0});
        display::ValueHighlight(
            display::kHighlightAlways,
            geometry::ValueFromArrays(store::kValueCurve, static_cast<int16_t>(curves[k].size()),
                                      through.data()),
            static_cast<int>(k) == count / 2 ? 7 : 1);
      }
    }
  }
  t = saved;
  int16_t none = 0;
  CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
}

// The thumbnails of the page drawn into the shown form, whose cell (0, 0)
// lies at the pixel (x, y).
void ThumbnailsDraw(const char* folder, const std::vector<std::string>& names, int16_t x,
                    int16_t y) {
  // Four rows of cells above each name (rows 1, 7 and 13; columns 1, 11,
  // ..., 51 of the form), nine columns wide.
  const int cellW = static_cast<int>(store::CellWidth()),
            cellH = static_cast<int>(store::CellHeight());
  for (size_t k = 0; k < names.size(); ++k) {
    // Six cells to a row: k = 8 is row 1, column 2, so its rectangle starts 21 cells right of and
    // 7 cells below the form's corner.
    const int r = static_cast<int>(k) / 6, j = static_cast<int>(k) % 6;
    int16_t rect[4];
    rect[0] = static_cast<int16_t>(x + cellW * (1 + 10 * j));
    rect[1] = static_cast<int16_t>(y + cellH * (1 + 6 * r));
    rect[2] = static_cast<int16_t>(rect[0] + cellW * 9);
    rect[3] = static_cast<int16_t>(rect[1] + cellH * 4);
    ThumbnailDraw(folder, names[k], rect);
  }
}

}  // namespace

// The buffer is one byte longer than the record and zeroed, so a record of 80 full characters
// still ends in a zero. A failed read and a blank record both lead to the data folder.
void TemplateFolderRead(int16_t which, char* folder) {
  char path[store::kPathMax] = {};
  SettingsPath(which, path);
  char text[kSlot + 1] = {};
  const bool read =
      store::ParFileReadWrite(store::kParRead, path, nullptr, 0, text, 1, kSlot, nullptr, 0) == 0;
  const std::string kept = read ? Trimmed(text, kSlot) : std::string();
  CopyText(kept.empty() ? files::DataFolder() : kept, folder, kTemplateFolderBytes);
}

// The record is written at its full 80 bytes, the rest after the text being zeros, so nothing of a
// longer earlier folder stays behind.
int16_t TemplateFolderWrite(int16_t which, const char* folder) {
  char path[store::kPathMax] = {};
  SettingsPath(which, path);
  char text[kSlot] = {};
  std::memcpy(text, folder, strnlen(folder, kSlot - 1));
  return store::ParFileReadWrite(store::kParWrite, path, nullptr, 0, text, 1, kSlot, nullptr, 0);
}

// The characters are looked for anywhere in the name, so "a..b" is refused as well. An empty name
// passes; callers that need one must test for it themselves.
bool TemplateNameSafe(const char* name) {
  const std::string s(name, strnlen(name, kSlot));
  if (s.find('/') != std::string::npos || s.find('\\') != std::string::npos) return false;
  if (s.find("..") != std::string::npos || s.find(':') != std::string::npos) return false;
  return true;
}

// The mark is for display only. The chooser returns the entry from its list of names, not the
// cell's text, so the mark does not get into a chosen name.
std::string CurveTemplateListedName(const char* folder, const std::string& name) {
  if (CurveTemplateIntact(folder, name.c_str())) return name;
  return name + " " + DraftText("kncdmg1", 1);
}

std::vector<std::string> CurveTemplateListPage(const char* folder, const char* filter,
                                               int32_t first, int32_t& total) {
  // A null filter and a blank one both list the whole folder, as does one with a space inside it.
  std::string stem = filter != nullptr ? Trimmed(filter, kSlot) : std::string();
  // A filter that could lead elsewhere lists the whole folder instead.
  if (!TemplateNameSafe(stem.c_str()) || stem.find(' ') != std::string::npos) stem.clear();
  char pattern[store::kPathMax] = {};
  store::PathBuild((stem + "*").c_str(), folder, ".crv", pattern);
  std::vector<std::string> all;
  char found[262] = {};
  int16_t attributes = 0, end = 0;
  uint16_t time = 0, date = 0;
  int32_t size = 0;
  // The first call starts the search with the pattern and the later ones continue it without one;
  // found and the other results are overwritten each time, so the name is copied out before the
  // next call.
  for (files::DirSearchNext(0, pattern, found, &attributes, &time, &date, &size, &end);
       end == 0 && static_cast<int32_t>(all.size()) < kListMax;
       files::DirSearchNext(27, nullptr, found, &attributes, &time, &date, &size, &end)) {
    if ((attributes & 0x10) != 0) continue;
    const std::string file(found, strnlen(found, sizeof found));
    // Four characters or fewer leave nothing in front of the extension, and the cut below would
    // give an empty name.
    if (file.size() <= 4) continue;
    all.push_back(file.substr(0, file.size() - 4));
  }
  // end is still 0 only when the limit stopped the loop with the search unfinished, so the search
  // has to be ended here.
  if (end == 0) files::DirSearchReset();
  // Sorting comes before the page is cut, because first counts in name order. The comparison is by
  // character code, which puts capitals before small letters.
  std::sort(all.begin(), all.end());
  total = static_cast<int32_t>(all.size());
  std::vector<std::string> page;
  // With first = 19 and 40 names this takes the indices 18 to 35. A first below 1 counts as 1, and
  // one past the total gives an empty page.
  for (int32_t k = std::max<int32_t>(first, 1) - 1; k < total && page.size() < kChooserCells; ++k)
    page.push_back(all[static_cast<size_t>(k)]);
  return page;
}

// With 40 entries, paging on goes 1, 19, 37 and then stays, since 55 is past the total. Paging
// back from 10 gives 1, not -8.
int32_t ChooserPage(int32_t first, int32_t total, int direction) {
  if (direction < 0) return std::max<int32_t>(1, first - kChooserCells);
  return first + kChooserCells <= total ? first + kChooserCells : first;
}

int16_t CurveTemplateChoose(int16_t mode, int16_t which, char* folder, char* name, float& length) {
  length = 0;
  std::memset(name, 0, kTemplateFolderBytes);
  TemplateFolderRead(which, folder);
  uint8_t viewState[store::kViewStateBytes] = {};
  store::SessionViewStateIo(store::kViewStatePack, viewState);
  const int16_t colour = store::DrawAttrsCurrent().colour;
  // Each exit below goes through here, so the view state and colour taken above are restored
  // whatever the outcome; a new exit must do the same.
  auto leave = [&](int16_t status) {
    store::SessionViewStateIo(store::kViewStateUnpack, viewState);
    store::DrawColourSet(colour);
    return status;
  };
  char filter[kSlot + 1] = {};
  // The result can be ignored: without an answer the filter is left empty, which lists everything.
  if (mode == 1) DraftTextAsk(DraftText("kncsrc1", 1).c_str(), filter, kSlot);
  int32_t first = 1;
  // Each pass opens the form and lists the folder afresh, so a branch only has to change first,
  // filter or folder and continue. The chooser ends only through leave.
  for (;;) {
    if (display::PanelDefOpen(store::ProgramFolderText().c_str(), "sys$kncv") != 0)
      return leave(-3);
    int32_t total = 0;
    const std::vector<std::string> names = CurveTemplateListPage(folder, filter, first, total);
    char texts[(kChooserCells + 1) * kSlot] = {};
    for (int k = 0; k < kChooserCells; ++k) {
      char* slot = texts + k * kSlot;
      if (k < static_cast<int>(names.size())) {
        const std::string shown = CurveTemplateListedName(folder, names[k]);
        std::memcpy(slot, shown.data(), std::min<size_t>(shown.size(), kSlot - 1));
      } else
        std::memcpy(slot, "$$ ", 3);
    }
    // This field works both ways: the form shows the folder in it, and the text is read back from
    // the same slot once a template is picked.
    std::memcpy(texts + kFolderSlot * kSlot, folder, strnlen(folder, kSlot - 1));
    int16_t choices[2] = {0, 0};
    display::ValueCommandCode(1);
    const int16_t answer =
        display::PanelDialogRun("sys$kncv", 0, 1, texts, 2, nullptr, 0, choices,
                                {static_cast<int16_t>(kChooserCells + 1), 0, 2},
                                [&](int16_t x, int16_t y) { ThumbnailsDraw(folder, names, x, y); });
    display::ValueCommandCode(0);
    if (answer == -3) return leave(-3);
    // The views are redrawn and the same page is built again, since first and the filter stay as
    // they were.
    if (answer == -99) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
      continue;
    }
    if (answer == kButtonBack || answer == -11) {
      first = ChooserPage(first, total, -1);
      continue;
    }
    if (answer == kButtonOn || answer == -12) {
      first = ChooserPage(first, total, 1);
      continue;
    }
    if (answer == kButtonFolder) {
      std::string chosen;
      // A cancelled dialog, or a folder of 80 characters or more that would leave no room for the
      // terminator, ends the chooser with nothing chosen and the folder as it was.
      if (quarnel::DllDlgFolderDlg(platform::ui::ActiveWindowGet(), DraftText("kncsrc2", 1).c_str(),
                                   folder, &chosen) == 0 ||
          chosen.size() >= static_cast<size_t>(kTemplateFolderBytes))
        return leave(0);
      CopyText(chosen, folder, kTemplateFolderBytes);
      // Saved at once, so the new folder is remembered even when the chooser is then closed
      // without a choice. The filter and page belonged to the old folder and start over.
      TemplateFolderWrite(which, folder);
      std::memset(filter, 0, sizeof filter);
      first = 1;
      continue;
    }
    // The limit is the number of names on this page, not 18, so a click on an unused cell falls
    // through to the plain exit.
    if (answer >= 1 && answer <= static_cast<int16_t>(names.size())) {
      const std::string chosen = names[static_cast<size_t>(answer - 1)].substr(0, kChooserNameMax);
      CopyText(chosen, name, kTemplateFolderBytes);
      length = static_cast<float>(chosen.size());
      // The user may have edited the folder field.
      const std::string edited = Trimmed(texts + kFolderSlot * kSlot, kSlot);
      // A blank field keeps the folder in use instead of emptying it.
      if (!edited.empty()) CopyText(edited, folder, kTemplateFolderBytes);
      TemplateFolderWrite(which, folder);
      return leave(0);
    }
    // Closed (the close button, cancelled, or a cell without a template).
    return leave(0);
  }
}

}  // namespace drafting
