/*
 * Runs a dialog in which the user puts three pattern files together into one line and writes it as
 * a register file. The parameter block's line id settles the form used and whether an existing
 * register is loaded first. A click on a pattern picture then copies its file entry into the
 * ticked parts of the register held in memory, which redraws the composed line and decides which
 * buttons work. Nothing is written until a save, add or change button is pressed. The block is
 * read throughout, so it must outlive the dialog.
 */
#include "fringel/decor_register.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "fringel/call_utility.h"
#include "fringel/decor_line.h"
#include "fringel/decor_pattern.h"
#include "fringel/dialog_support.h"
#include "fringel/dialog_templates.h"
#include "fringel/message_texts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

namespace fringel {

namespace {

enum RegisterControl : int {
  kPagePrevious = 1034,
  kPageNext = 1035,
  kComposed = 1036,
  kEnd = 1115,
  kRegisterSave = 1039,
  kCancel = 1119,
  kAdd = 1090,
  kChange = 1092,
  kWidth = 1137,
  kComment = 1140,
};
// Element i of both arrays belongs to list item first_ + i, so they keep the same order and hold
// kPage elements each.
constexpr int kCells[] = {1024, 1026, 1027, 1028, 1029};
constexpr int kCaptions[] = {1025, 1030, 1031, 1032, 1033};
// Tick box and name of the start, middle and end part.
constexpr int kTicks[] = {1018, 1020, 1022};
// Index k names the same part here, in kTicks and in reg_.entries: 0 start, 1 middle, 2 end.
constexpr int kPartNames[] = {1019, 1021, 1023};
constexpr int kTexts102[] = {1034, 1035, 1018, 1020, 1022, 1115, 1039};
constexpr int kTexts106[] = {1034, 1035, 1018, 1020, 1022, 1119, 1090, 1092, 1136, 1138, 1139};
constexpr int kPage = 5;
const char* const kCaption = "Decorative Line Register";

class FringeRegisterDialog {
 public:
  explicit FringeRegisterDialog(FringelParamBlock* block) : block_(block) {}

  int32_t Run() {
    ExeFolderFill(block_->folder, kFolderBytes);
    folder_ = BoundedText(block_->folder, kFolderBytes);
    list_.Scan(folder_, kPatternExtension);
    const int32_t id = block_->lineId;
    // An id of 205 opens the add form for register 205. An id of 1205 opens the same form as a
    // change and loads register 205 first.
    number_ = id >= 100 ? kDialogLineAdd : kDialogLineRegister;
    change_ = id >= 1000;
    if (change_) reg_.Load(folder_ + IntToText(id - 1000) + "." + kRegisterExtension);
    ui::DialogHandlers h;
    h.init = [this](ui::Hwnd d) { Init(d); };
    h.command = [this](ui::Hwnd d, int cid, int code) { return Command(d, cid, code); };
    h.mouse = [this](ui::Hwnd d, ui::DialogMouse action, int x, int y) {
      if (action == ui::DialogMouse::LeftDown) Click(d, x, y);
    };
    const int ending = DialogTemplateRun(block_->ownerWindow, number_, h, kCaption);
    if (number_ == kDialogLineRegister) return ending == kEnd ? 1 : 0;
    // Only the button that fits the mode counts as success; a cancel or a template that could not
    // be built gives 0.
    return ending == (change_ ? kChange : kAdd) ? 1 : 0;
  }

 private:
  bool Form106() const { return number_ == kDialogLineAdd; }

  void Init(ui::Hwnd d) {
    if (Form106())
      TextsApply(d, texts_, number_, kTexts106, std::size(kTexts106));
    else
      TextsApply(d, texts_, number_, kTexts102, std::size(kTexts102));
    // Both bitmaps take their size from controls, so they can be made only once the dialog exists,
    // and must be there before PagePaint and PartsShow draw into them.
    cell_ = BitmapFor(d, kCells[0]);
    composed_ = BitmapFor(d, kComposed);
    if (Form106()) {
      ui::DialogItemTextSet(d, kWidth, RealToText(reg_.width));
      ui::DialogItemTextSet(d, kComment, reg_.comment);
    }
    PagePaint(d);
    PartsShow(d);
  }

  void PagePaint(ui::Hwnd d) {
    const ui::ColorRef background = ColourOf(block_->backRgb);
    for (int i = 0; i < kPage; ++i) {
      // One bitmap serves all five pictures in turn, so the fill has to remove the previous
      // pattern. A missing or unloadable file leaves plain background, but an unloadable one still
      // gets its caption.
      cell_->Fill(background);
      FringeFileEntry entry;
      const bool exists = list_.Get(first_ + i, &entry);
      FringePattern pattern;
      if (exists && pattern.LoadEntry(entry)) {
        // Only the low byte of each colour value is used: 261 becomes 5.
        pattern.SetColourOverride(block_->lineRgb[0] & 0xFF, block_->lineRgb[1] & 0xFF,
                                  block_->lineRgb[2] & 0xFF);
        pattern.SetScalePercent(cell_->Width() - 1, cell_->Height() - 1);
        pattern.DrawAllScaled(cell_->Dc());
      }
      cell_->Show(d, kCells[i]);
      ui::DialogItemTextSet(d, kCaptions[i], exists ? entry.base : std::string());
    }
    ui::DialogItemEnable(d, kPagePrevious, first_ > 0);
    // With 12 patterns the pages start at 0, 5 and 10: 5 < 7 allows another step, 10 < 7 does not.
    // With five or fewer the limit is zero or negative and the button stays off.
    ui::DialogItemEnable(d, kPageNext, first_ < list_.Count() - kPage);
  }

  // The part names, the composed line and the action buttons.
  void PartsShow(ui::Hwnd d) {
    for (int k = 0; k < 3; ++k)
      ui::DialogItemTextSet(d, kPartNames[k], FringeDisplayName(reg_.entries[k]));
    composed_->Fill(ColourOf(block_->backRgb));
    const int w = composed_->Width(), h = composed_->Height();
    // Six square cells share the width after 20 pixels are set aside. A width of 320 gives cells
    // of 50, and the origin below centres them with 10 pixels left on each side.
    const int cell = (w - 20) / 6;
    FringePattern pattern;
    pattern.SetColourOverride(block_->lineRgb[0] & 0xFF, block_->lineRgb[1] & 0xFF,
                              block_->lineRgb[2] & 0xFF);
    pattern.SetOrigin((w - 6 * cell) / 2, (h - cell) / 2);
    pattern.SetScalePercent(cell, cell);
    FringeRegisterPreview(composed_->Dc(), reg_, &pattern, 1, 4, 1, cell, 0);
    composed_->Show(d, kComposed);
    // Add and change share one form, so the mode picks which of the two may be enabled; neither is
    // until all three parts are set.
    const bool all = reg_.AllSet();
    if (!Form106()) {
      ui::DialogItemEnable(d, kRegisterSave, all);
    } else {
      ui::DialogItemEnable(d, kAdd, !change_ && all);
      ui::DialogItemEnable(d, kChange, change_ && all);
    }
  }

  // Puts the clicked pattern into every ticked part, so one click can fill several; with no tick
  // the register stays as it is. An empty picture hands over a blank entry, which clears the
  // ticked parts.
  void Click(ui::Hwnd d, int x, int y) {
    for (int i = 0; i < kPage; ++i) {
      if (!Inside(ui::DialogItemRect(d, kCells[i]), x, y)) continue;
      FringeFileEntry entry;
      if (!list_.Get(first_ + i, &entry)) entry = FringeFileEntry{};
      for (int k = 0; k < 3; ++k)
        if (ui::DialogItemChecked(d, kTicks[k])) reg_.entries[k] = entry;
      PartsShow(d);
      return;
    }
  }

  // Tells the user why the register could not be written; false then.
  bool Save(ui::Hwnd d, const std::string& path) {
    // The quotation mark checks come before reg_.Save, so a refused register never touches the
    // file on disk.
    if (reg_.comment.find('"') != std::string::npos) {
      ui::MessageBoxShow(d, "A comment cannot hold a double quotation mark.", kCaption,
                         ui::MB_OK | ui::MB_ICONEXCLAMATION);
      return false;
    }
    for (const FringeFileEntry& entry : reg_.entries)
      if (entry.Path().find('"') != std::string::npos) {
        ui::MessageBoxShow(d,
                           "A pattern whose path holds a double quotation mark cannot be "
                           "registered: " +
                               entry.Path(),
                           kCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return false;
      }
    if (reg_.Save(path)) return true;
    ui::MessageBoxShow(d,
                       "The decorative line could not be saved as " + path +
                           ". A file there before stays as it was.",
                       kCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
    return false;
  }

  void RegisterAs(ui::Hwnd d) {
    if (!reg_.AllSet()) return;
    std::string path;
    // The file question moves the block's folder to the one chosen, while folder_ and the pattern
    // list keep the folder read in Run. The dialog stays open whether or not the save succeeds.
    if (FileAskFor(d, FileAsk::Save, kCaption, "Decorative line register", kRegisterExtension,
                   block_->folder, &path))
      Save(d, path);
  }

  bool Command(ui::Hwnd d, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    switch (id) {
      case kPagePrevious:
        first_ = std::max(first_ - kPage, 0);
        PagePaint(d);
        return true;
      case kPageNext:
        if (first_ < list_.Count() - kPage) first_ += kPage;
        PagePaint(d);
        return true;
      case kRegisterSave: RegisterAs(d); return true;
      case kAdd:
      case kChange: {
        const std::string width = ui::DialogItemTextGet(d, kWidth);
        // An emptied width field keeps the former width instead of turning it into a number.
        if (!width.empty()) reg_.width = TextToReal(width);
        reg_.comment = ui::DialogItemTextGet(d, kComment).substr(0, kFringeCommentMax);
        // The file name uses the plain register number: a change with line id 1205 writes 205, an
        // add with 205 writes 205.
        const int32_t number = block_->lineId - (id == kChange ? 1000 : 0);
        // The dialog ends only after a successful write; otherwise it stays open with the input
        // intact for another try.
        if (Save(d, folder_ + IntToText(number) + "." + kRegisterExtension)) ui::DialogEnd(d, id);
        return true;
      }
      case kEnd:
      case kCancel: ui::DialogEnd(d, id); return true;
      case ui::IDCANCEL: ui::DialogEnd(d, ui::IDCANCEL); return true;
      // Clicks on the tick boxes are reported as handled without any action, since Click reads
      // their state when it needs it.
      default: return std::find(std::begin(kTicks), std::end(kTicks), id) != std::end(kTicks);
    }
  }

  FringelParamBlock* block_;
  std::string folder_;
  MessageTexts texts_;
  FringeFileList list_;
  FringeRegisterFile reg_;
  int number_ = kDialogLineRegister;
  bool change_ = false;
  // List index of the first pattern on the page, moved in steps of kPage from 0 and never
  // negative.
  int first_ = 0;
  std::unique_ptr<OffscreenBitmap> cell_, composed_;
};

}  // namespace

int32_t RegisterDialogRun(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  return FringeRegisterDialog(block).Run();
}

}  // namespace fringel

extern "C" int32_t FringelRegister(FringelParamBlock* block) {
  return fringel::RegisterDialogRun(block);
}
