// The hatch-table editor and the hatch selection: modal dialogs over the
// hatch table of the block's folder, with previews drawn by the hatching
// line generator.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fringel/call_utility.h"
#include "fringel/dialog_support.h"
#include "fringel/dialog_templates.h"
#include "fringel/fringel.h"
#include "fringel/hatch_draw.h"
#include "fringel/hatch_table.h"
#include "fringel/message_texts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/template_dialog.h"

namespace ui = platform::ui;

namespace fringel {

namespace {

// Controls shared by both dialogs.
enum SharedControl : int {
  // These numbers must match the controls in the dialog templates, because each control is reached
  // by number alone.
  kCancel = 1119,
  kPagePrevious = 1034,
  kPageNext = 1035,
  kFolderChange = 1143,
};
// The hatch-table editor.
enum EditorControl : int {
  kEditorOk = 1120,
  kLargePreview = 1068,
  kNameEdit = 1078,
  kXType = 1069,
  kXWidth = 1070,
  kXSpacing = 1071,
  kXAngle = 1072,
  kYType = 1074,
  kYWidth = 1075,
  kYSpacing = 1076,
  kYAngle = 1077,
  kAdd = 1090,
  kDelete = 1091,
  kChange = 1092,
};
// Cell i shows table row first_ + i and kEditorCaptions[i] is the caption under the same index, so
// both arrays must keep kEditorPage entries in the same order.
constexpr int kEditorCells[] = {1073, 1080, 1082, 1084, 1086};
constexpr int kEditorCaptions[] = {1079, 1081, 1083, 1085, 1087};
constexpr int kEditorTexts[] = {1120, 1119, 1034, 1035, 1090, 1091, 1092, 1121,
                                1122, 1123, 1124, 1125, 1126, 1127, 1143};
constexpr int kFieldLabels = 1124;  // 1124..1127, copied to 1128..1131
constexpr int kFieldLabelCopies = 1128;
constexpr int kEditorPage = 5;

// The hatch selection.
enum SelectControl : int {
  kSelect = 1118,
  kBackFill = 1132,
  kFillColour = 1133,
};
// The caption of a cell has the number just after it (1093 goes with 1094), which Paint relies on
// when it sets the names.
constexpr int kSelectCells[] = {1093, 1095, 1097, 1099, 1101, 1103, 1105, 1107, 1109, 1111};
constexpr int kSelectTexts[] = {1118, 1119, 1034, 1035, 1132, 1143};
constexpr int kSelectPage = 10;

// How a dialog ended.
enum class DialogEnding : int { Cancel = 2, Confirm = 100, FolderChange = 101 };

constexpr int kPreviewMargin = 5;
const ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
const ui::ColorRef kSelectedFrame = ui::Rgb(255, 0, 0);

// The pattern over the whole picture, kept a margin inside its edges.
void HatchPreview(OffscreenBitmap* bitmap, const HatchRecord& record, ui::ColorRef background,
                  ui::ColorRef line) {
  // The fill comes before the clip is set, so the margin gets the background colour too and only
  // the lines are kept off it.
  bitmap->Fill(background);
  const ui::Hdc dc = bitmap->Dc();
  const ui::Hgdi clip = ui::RectRegionCreate(ui::Rect{kPreviewMargin, kPreviewMargin,
                                                      bitmap->Width() - kPreviewMargin,
                                                      bitmap->Height() - kPreviewMargin});
  ui::ClipRegionSelect(dc, clip);
  ui::ObjectDelete(clip);
  HatchLineDrawer(line).PairDraw(dc, HatchBox{0, 0, bitmap->Width(), bitmap->Height()}, record);
  // One bitmap serves several cells in turn, so no clip may stay behind on its device context for
  // the next pattern.
  ui::ClipRegionSelect(dc, 0);
}

// The table of the block's folder; the folder filled in first.
void TableOpen(FringelParamBlock* block, HatchTable* table) {
  // The folder has to be known before Load reads the table from it.
  ExeFolderFill(block->folder, sizeof block->folder);
  table->FolderSet(block->folder);
  table->Load();
}

int RunTemplate(ui::Hwnd owner, int number, const ui::DialogHandlers& handlers) {
  return DialogTemplateRun(owner, number, handlers, "Hatching");
}

// The buttons both dialogs share: the page buttons move the first row of
// the page, the confirm, folder-change and cancel buttons end the dialog.
enum class SharedButtonOutcome { None, Paged, Ended };
// Moves by whole pages and stops when no row is left beyond the page: with page 5 and count 12,
// first goes 0, 5, 10 and then stays, as 10 is not below 7. Going back stops at 0. The caller must
// repaint on Paged, leave the dialog alone on Ended, and report None as not handled.
SharedButtonOutcome SharedButton(ui::Hwnd d, int id, int confirm, int page, int count, int* first) {
  if (id == kPagePrevious || id == kPageNext) {
    if (id == kPagePrevious) *first = std::max(*first - page, 0);
    if (id == kPageNext && *first < count - page) *first += page;
    return SharedButtonOutcome::Paged;
  }
  DialogEnding ending = DialogEnding::Cancel;
  if (id == confirm) {
    ending = DialogEnding::Confirm;
  } else if (id == kFolderChange) {
    ending = DialogEnding::FolderChange;
  } else if (id != kCancel && id != ui::IDCANCEL) {
    return SharedButtonOutcome::None;
  }
  ui::DialogEnd(d, static_cast<int>(ending));
  return SharedButtonOutcome::Ended;
}

// ---- The hatch-table editor ----

class HatchTableDialog {
 public:
  explicit HatchTableDialog(FringelParamBlock* block) : block_(block) {}

  // With hatchIndex 1 the block's own pattern is the starting record and is written back on OK;
  // otherwise only the table is edited. Returns 1 for OK and 0 for the other endings.
  int Run() {
    TableOpen(block_, &table_);
    const bool modeEdit = block_->hatchIndex == 1;
    if (modeEdit) {
      current_ = HatchRecordOfBlock(*block_);
      // A pattern from the block starts without a name, so Add stays off until the user types one.
      current_.name.clear();
    }
    // The handlers capture this, so the dialog object must live until RunTemplate returns.
    ui::DialogHandlers h;
    h.init = [this](ui::Hwnd d) { Init(d); };
    h.command = [this](ui::Hwnd d, int id, int code) { return Command(d, id, code); };
    h.mouse = [this](ui::Hwnd d, ui::DialogMouse action, int x, int y) {
      if (action == ui::DialogMouse::LeftDown) Click(d, x, y);
    };
    const int ending = RunTemplate(block_->ownerWindow, kDialogHatchEditor, h);
    if (ending == static_cast<int>(DialogEnding::FolderChange)) {
      // The emptied folder is how the caller tells a folder change from a plain cancel, as both
      // return 0. Edits to the table are not saved on this way out.
      block_->folder[0] = '\0';
      return 0;
    }
    if (ending != static_cast<int>(DialogEnding::Confirm)) return 0;
    // Add, Delete and Change worked on table_, and this is the one place that saves it. A failed
    // save is reported, yet the pattern still goes back to the block and the result stays 1.
    if (!table_.Save())
      ui::MessageBoxShow(block_->ownerWindow,
                         "The hatch table could not be saved as " + table_.Path() +
                             ". The file as it was before stays.",
                         "Hatch Table", ui::MB_OK | ui::MB_ICONEXCLAMATION);
    if (modeEdit) HatchRecordToBlock(current_, block_);
    return 1;
  }

 private:
  // The bitmaps must exist before Show and PagePaint, which draw into them. One bitmap, made for
  // the first cell, serves all five cells in turn.
  void Init(ui::Hwnd d) {
    TextsApply(d, texts_, kDialogHatchEditor, kEditorTexts, std::size(kEditorTexts));
    // The second set of field labels repeats the first, number for number: the text of 1124 goes
    // to 1128, that of 1127 to 1131. A label with no text leaves its copy as the template has it.
    for (int i = 0; i < 4; ++i) {
      std::string text;
      if (texts_.Get(kDialogHatchEditor, kFieldLabels + i, &text))
        ui::DialogItemTextSet(d, kFieldLabelCopies + i, text);
    }
    large_ = BitmapFor(d, kLargePreview);
    cell_ = BitmapFor(d, kEditorCells[0]);
    Show(d);
    PagePaint(d);
    ButtonsRenew(d);
  }

  // The current record in the edits, without treating the texts as typed.
  void Show(ui::Hwnd d) {
    // Setting the text of an edit raises EN_CHANGE just as typing does. While this flag is up,
    // Command ignores those messages, so the shown text is not read back into current_ and the
    // preview is painted once at the end, not for each field.
    showing_ = true;
    ui::DialogItemTextSet(d, kNameEdit, current_.name);
    const struct {
      const HatchFamily& f;
      int type, width, spacing, angle;
    } columns[] = {{current_.x, kXType, kXWidth, kXSpacing, kXAngle},
                   {current_.y, kYType, kYWidth, kYSpacing, kYAngle}};
    for (const auto& c : columns) {
      ui::DialogItemTextSet(d, c.type, IntToText(c.f.type));
      ui::DialogItemTextSet(d, c.width, IntToText(c.f.width));
      ui::DialogItemTextSet(d, c.spacing, RealToText(c.f.spacingReal));
      ui::DialogItemTextSet(d, c.angle, RealToText(c.f.angle));
    }
    showing_ = false;
    LargePaint(d);
  }

  void LargePaint(ui::Hwnd d) {
    HatchPreview(large_.get(), current_, kWhite, ui::Rgb(0, 0, 0));
    large_->Show(d, kLargePreview);
  }

  // Cells beyond the last row are painted white and their captions are set as well, so nothing of
  // the previous page remains after paging or a delete.
  void PagePaint(ui::Hwnd d) {
    for (int i = 0; i < kEditorPage; ++i) {
      HatchRecord row;
      if (table_.Read(first_ + i, &row)) {
        HatchPreview(cell_.get(), row, kWhite, ui::Rgb(0, 0, 0));
      } else {
        cell_->Fill(kWhite);
      }
      cell_->Show(d, kEditorCells[i]);
      ui::DialogItemTextSet(d, kEditorCaptions[i], row.name);
    }
  }

  // The name alone decides what can be done: Add needs a name that is not in the table, Delete and
  // Change need one that is. Renaming a row therefore takes an Add under the new name and a Delete
  // of the old one. Call this after anything that alters the name, the table or the page.
  void ButtonsRenew(ui::Hwnd d) {
    const int row = table_.Find(current_.name);
    ui::DialogItemEnable(d, kPagePrevious, first_ > 0);
    ui::DialogItemEnable(d, kPageNext, first_ < table_.Count() - kEditorPage);
    ui::DialogItemEnable(d, kAdd, !current_.name.empty() && row < 0);
    ui::DialogItemEnable(d, kDelete, row >= 0);
    ui::DialogItemEnable(d, kChange, row >= 0);
  }

  // Takes a typed value into current_ and repaints the large preview. False means that the control
  // is not one of the eight pattern fields.
  bool FieldEdit(ui::Hwnd d, int id) {
    const struct {
      int id;
      HatchFamily* f;
      HatchKeyField field;
    } fields[] = {
        {kXType, &current_.x, HatchKeyField::Type},
        {kXWidth, &current_.x, HatchKeyField::Width},
        {kXSpacing, &current_.x, HatchKeyField::Spacing},
        {kXAngle, &current_.x, HatchKeyField::Angle},
        {kYType, &current_.y, HatchKeyField::Type},
        {kYWidth, &current_.y, HatchKeyField::Width},
        {kYSpacing, &current_.y, HatchKeyField::Spacing},
        {kYAngle, &current_.y, HatchKeyField::Angle},
    };
    for (const auto& f : fields) {
      if (f.id != id) continue;
      const std::string text = ui::DialogItemTextGet(d, id);
      // An edit cleared for retyping keeps the last value in the record, so the preview does not
      // change until something is typed.
      if (text.empty()) return true;
      switch (f.field) {
        case HatchKeyField::Type: f.f->type = TextToInt(text); break;
        case HatchKeyField::Width: f.f->width = TextToInt(text); break;
        // The family holds its spacing both as a whole number and as a real, so it goes through
        // the setter and not into one field.
        case HatchKeyField::Spacing: f.f->SpacingSet(TextToReal(text)); break;
        case HatchKeyField::Angle: f.f->angle = TextToReal(text); break;
      }
      LargePaint(d);
      return true;
    }
    return false;
  }

  bool Command(ui::Hwnd d, int id, int code) {
    if (code == ui::EN_CHANGE) {
      if (showing_) return true;
      if (id == kNameEdit) {
        // Only the record's name is cut to the limit; the text in the edit stays as typed.
        current_.name = ui::DialogItemTextGet(d, kNameEdit).substr(0, kHatchNameMax);
        ButtonsRenew(d);
        return true;
      }
      return FieldEdit(d, id);
    }
    if (code != ui::BN_CLICKED) return false;
    // The row is looked up again by name at each click, since adding or deleting may have moved
    // it.
    const int row = table_.Find(current_.name);
    switch (id) {
      case kAdd:
        if (!current_.name.empty() && row < 0) table_.Append(current_);
        break;
      case kDelete: table_.Delete(row); break;
      case kChange: table_.Replace(row, current_); break;
      default:
        switch (SharedButton(d, id, kEditorOk, kEditorPage, table_.Count(), &first_)) {
          case SharedButtonOutcome::None: return false;
          case SharedButtonOutcome::Ended: return true;
          // Paging leaves the switch and shares the repaint below with Add, Delete and Change.
          case SharedButtonOutcome::Paged: break;
        }
    }
    PagePaint(d);
    ButtonsRenew(d);
    return true;
  }

  // Copies the clicked row into current_, so later typing leaves the table untouched until Change
  // or Add.
  void Click(ui::Hwnd d, int x, int y) {
    for (int i = 0; i < kEditorPage; ++i) {
      if (!Inside(ui::DialogItemRect(d, kEditorCells[i]), x, y)) continue;
      HatchRecord row;
      if (table_.Read(first_ + i, &row)) {
        current_ = row;
      } else {
        // An empty cell clears the name only; the pattern stays in the edits and can be added
        // under a new name.
        current_.name.clear();
      }
      Show(d);
      ButtonsRenew(d);
      return;
    }
  }

  // FieldEdit can use this type above its declaration because member function bodies are compiled
  // as if the class were complete.
  enum class HatchKeyField { Type, Width, Spacing, Angle };

  // Borrowed from the caller and not freed here; it has to outlive the dialog.
  FringelParamBlock* block_;
  MessageTexts texts_;
  HatchTable table_;
  HatchRecord current_;
  int first_ = 0;
  bool showing_ = false;
  std::unique_ptr<OffscreenBitmap> large_, cell_;
};

// ---- The hatch selection ----

class HatchSelectDialog {
 public:
  explicit HatchSelectDialog(FringelParamBlock* block) : block_(block) {}

  int Run() {
    TableOpen(block_, &table_);
    ui::DialogHandlers h;
    h.init = [this](ui::Hwnd d) { Init(d); };
    h.command = [this](ui::Hwnd d, int id, int code) { return Command(d, id, code); };
    h.mouse = [this](ui::Hwnd d, ui::DialogMouse action, int x, int y) { Mouse(d, action, x, y); };
    const int ending = RunTemplate(block_->ownerWindow, kDialogHatchSelect, h);
    // Set before the ending is looked at, so the exits that return 0 leave -1 and not an older
    // selection.
    block_->hatchIndex = -1;
    if (ending == static_cast<int>(DialogEnding::FolderChange)) block_->folder[0] = '\0';
    if (ending != static_cast<int>(DialogEnding::Confirm) || selected_ < 0) return 0;
    block_->hatchIndex = selected_;
    // Copies type, width, both spacings and angle of each family. The block's xFactor and yFactor
    // are not touched and stay as the caller set them.
    const struct {
      const HatchFamily& f;
      int32_t *type, *width, *spacing;
      double *real, *angle;
    } families[] = {
        {current_.x, &block_->xType, &block_->xWidth, &block_->xSpacing, &block_->xSpacingReal,
         &block_->xAngle},
        {current_.y, &block_->yType, &block_->yWidth, &block_->ySpacing, &block_->ySpacingReal,
         &block_->yAngle},
    };
    for (const auto& f : families) {
      *f.type = f.f.type;
      *f.width = f.f.width;
      *f.spacing = f.f.spacing;
      *f.real = f.f.spacingReal;
      *f.angle = f.f.angle;
    }
    return 1;
  }

 private:
  void Init(ui::Hwnd d) {
    TextsApply(d, texts_, kDialogHatchSelect, kSelectTexts, std::size(kSelectTexts));
    cell_ = BitmapFor(d, kSelectCells[0]);
    swatch_ = BitmapFor(d, kFillColour);
    Paint(d);
    ButtonsRenew(d);
  }

  // Unlike the editor's black on white, the cells use the block's background and line colours. The
  // whole page is redrawn on each change, which also takes the frame off a cell that is no longer
  // selected.
  void Paint(ui::Hwnd d) {
    const ui::ColorRef background = ColourOf(block_->backRgb);
    const ui::ColorRef line = ColourOf(block_->lineRgb);
    for (int i = 0; i < kSelectPage; ++i) {
      HatchRecord row;
      if (table_.Read(first_ + i, &row)) {
        HatchPreview(cell_.get(), row, background, line);
      } else {
        cell_->Fill(background);
      }
      if (selected_ >= 0 && first_ + i == selected_) cell_->Frame(kSelectedFrame);
      cell_->Show(d, kSelectCells[i]);
      ui::DialogItemTextSet(d, kSelectCells[i] + 1, row.name);
    }
    ui::DialogItemCheck(d, kBackFill, block_->fillFlag != 0);
    swatch_->Fill(ColourOf(block_->fillRgb));
    swatch_->Show(d, kFillColour);
  }

  void ButtonsRenew(ui::Hwnd d) {
    ui::DialogItemEnable(d, kPagePrevious, first_ > 0);
    ui::DialogItemEnable(d, kPageNext, first_ < table_.Count() - kSelectPage);
    ui::DialogItemEnable(d, kSelect, selected_ >= 0);
  }

  bool Command(ui::Hwnd d, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    switch (id) {
      // The fill settings go straight into the block and not through Run's copy at the end, so
      // they remain changed after a cancel.
      case kBackFill: block_->fillFlag = ui::DialogItemChecked(d, kBackFill) ? 1 : 0; return true;
      default:
        switch (SharedButton(d, id, kSelect, kSelectPage, table_.Count(), &first_)) {
          case SharedButtonOutcome::None: return false;
          case SharedButtonOutcome::Ended: return true;
          case SharedButtonOutcome::Paged: break;
        }
    }
    Paint(d);
    ButtonsRenew(d);
    return true;
  }

  void Mouse(ui::Hwnd d, ui::DialogMouse action, int x, int y) {
    if (action == ui::DialogMouse::LeftDouble) {
      // The first press of a double click has already arrived as LeftDown and set the selection,
      // so the position is not checked again here.
      if (selected_ >= 0) ui::DialogEnd(d, static_cast<int>(DialogEnding::Confirm));
      return;
    }
    if (action != ui::DialogMouse::LeftDown) return;  // moves and releases
    for (int i = 0; i < kSelectPage; ++i) {
      if (!Inside(ui::DialogItemRect(d, kSelectCells[i]), x, y)) continue;
      // A click on an empty cell drops the selection: with first_ 10 and 12 rows, the fourth cell
      // means row 13 and gives -1, which turns the select button off.
      selected_ = first_ + i < table_.Count() ? first_ + i : -1;
      if (selected_ >= 0) table_.Read(selected_, &current_);
      Paint(d);
      ButtonsRenew(d);
      return;
    }
    if (Inside(ui::DialogItemRect(d, kFillColour), x, y)) {
      ui::ColorRef colour = ColourOf(block_->fillRgb);
      // A non-zero result means no colour was taken, and the block keeps its fill settings.
      if (ui::ColourDialog(d, &colour) != 0) return;
      // Choosing a colour also turns the fill on; the Paint below brings the check box into line.
      block_->fillFlag = 1;
      block_->fillRgb[0] = ui::RgbRed(colour);
      block_->fillRgb[1] = ui::RgbGreen(colour);
      block_->fillRgb[2] = ui::RgbBlue(colour);
      Paint(d);
    }
  }

  FringelParamBlock* block_;
  MessageTexts texts_;
  HatchTable table_;
  HatchRecord current_;
  // Row in the whole table, not on the page, so the selection survives paging. current_ holds that
  // row's pattern while this is not negative.
  int selected_ = -1;
  int first_ = 0;
  std::unique_ptr<OffscreenBitmap> cell_, swatch_;
};

}  // namespace

}  // namespace fringel

// The dialog object is a temporary that lives until Run returns, which covers the whole modal loop
// and its handlers.
extern "C" int32_t HatchingTableMake(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  return fringel::HatchTableDialog(block).Run();
}

extern "C" int32_t HatchingSelect(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  return fringel::HatchSelectDialog(block).Run();
}
