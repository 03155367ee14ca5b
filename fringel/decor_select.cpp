// The decorative-line selection dialog: register previews composed of one
// start, four middle and one end cell, paging by ten, a click to choose, the
// start position, and the line id or name the caller gets back.
#include "fringel/decor_select.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "fringel/call_utility.h"
#include "fringel/decor_line.h"
#include "fringel/decor_pattern.h"
#include "fringel/pattern_editor.h"
#include "fringel/decor_register.h"
#include "fringel/dialog_support.h"
#include "fringel/dialog_templates.h"
#include "fringel/fringel.h"
#include "fringel/message_texts.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"

namespace ui = platform::ui;

namespace fringel {

int RegisterNumberPropose(const uint8_t used[256]) {
  // The map needs all 256 elements, since the search reaches index 255. With 200 and 201 taken the
  // answer is 202; with 200 to 255 all taken the second loop begins at 199.
  for (int n = 200; n <= kRegisterHigh; ++n)
    if (used[n] == 0) return n;
  for (int n = 199; n >= kRegisterLow; --n)
    if (used[n] == 0) return n;
  return -1;
}

namespace {

enum SelectControl : int {
  kSelect = 1118,
  kCancel = 1119,
  kPagePrevious = 1034,
  kPageNext = 1035,
  kPatternMake = 1134,
  kLineAdd = 1135,
  kLineChange = 1141,
  kFolderChange = 1143,
  kPosition = 1145,  // the start-position list: left, centre, right
};
// The start-position list's entries.
enum PositionEntry : int { kEntryLeft = 0, kEntryCentre = 1, kEntryRight = 2 };
// Position i in kCells, kNames and kComments describes the same register, list item first_ + i.
// The three arrays must stay in step and kPage long.
constexpr int kCells[] = {1040, 1042, 1043, 1044, 1045, 1050, 1052, 1053, 1054, 1055};
constexpr int kNames[] = {1041, 1046, 1047, 1048, 1049, 1051, 1056, 1057, 1058, 1059};
constexpr int kComments[] = {1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069};
constexpr int kTexts[] = {1118, 1119, 1034, 1035, 1134, 1135, 1141, 1143, 1144};
constexpr int kPage = 10;
const char* const kCaption = "Decorative Line Selection";

// Select and FolderChange equal the ids of their buttons, so Command can end the dialog with the
// id it was given.
enum class SelectEnding : int { Cancel = 2, Select = kSelect, FolderChange = kFolderChange };

// Run fills the list, shows the dialog and turns its ending into the caller's answer. Meanwhile
// Command and Mouse change first_, selected_ and position_, and Paint and ButtonsRenew bring the
// controls back in line with them. The answer is built after the dialog has closed, from selected_
// and position_ alone, so the start position must be read from its control before the dialog ends.
class FringeSelectDialog {
 public:
  explicit FringeSelectDialog(FringelParamBlock* block) : block_(block) {}

  int Run() {
    ExeFolderFill(block_->folder, kFolderBytes);
    folder_ = BoundedText(block_->folder, kFolderBytes);
    const int32_t lineId = block_->lineId;
    // Line ids below 100 ask for a name and carry no start position, so 0 is passed in their
    // place.
    position_ = AlignmentOfLineId(lineId >= 100 ? lineId : 0);
    ListBuild();
    ui::DialogHandlers h;
    h.init = [this](ui::Hwnd d) { Init(d); };
    h.command = [this](ui::Hwnd d, int id, int code) { return Command(d, id, code); };
    h.mouse = [this](ui::Hwnd d, ui::DialogMouse action, int x, int y) { Mouse(d, action, x, y); };
    const int ending = DialogTemplateRun(block_->ownerWindow, kDialogLineSelect, h, kCaption);
    // The emptied folder text is how the caller can tell a wish for another folder from a plain
    // cancel, as both return 0.
    if (ending == static_cast<int>(SelectEnding::FolderChange)) block_->folder[0] = '\0';
    if (block_->nameBuffer == nullptr) return 0;
    // The name is emptied before any check, so a caller never finds an old name after a cancel. It
    // also stays empty when the answer is a line id.
    block_->nameBuffer[0] = '\0';
    FringeFileEntry entry;
    if (ending != static_cast<int>(SelectEnding::Select) || selected_ < 0 ||
        !list_.Get(selected_, &entry))
      return 0;
    std::string name;
    // Id 2 asks for the file name, 3 for the name without extension, and the other ids below 100
    // for the full path.
    if (lineId == 2) {
      name = entry.base + entry.extension;
    } else if (lineId == 3) {
      name = entry.base;
    } else if (lineId < 100) {
      name = entry.folder + entry.base + entry.extension;
    } else {
      // Number and start position are packed into one id: register 205 with a start digit of 2
      // would give 2205.
      block_->lineId = entry.number + 1000 * StartDigit();
      return 1;
    }
    // The caller's buffer holds 260 bytes: a name that does not fit is no
    // answer.
    if (name.size() >= static_cast<size_t>(kNameBytes)) return 0;
    // std::string::copy writes no terminator, so it is added separately. The size check has kept
    // one byte for it: 259 characters fit, 260 do not.
    name.copy(block_->nameBuffer, name.size());
    block_->nameBuffer[name.size()] = '\0';
    return 1;
  }

 private:
  // The thousands digit of the chosen start position.
  int32_t StartDigit() const {
    switch (position_) {
      case FringeAlignment::TopEdge: return static_cast<int32_t>(FringeStartPosition::Left);
      case FringeAlignment::BottomEdge: return static_cast<int32_t>(FringeStartPosition::Right);
      case FringeAlignment::Centre: break;
    }
    return static_cast<int32_t>(FringeStartPosition::Center);
  }

  void ListBuild() {
    // Name requests accept any register file in the folder, while id requests take only files
    // numbered 101 to 255, as the number becomes part of the answer.
    if (block_->lineId < 100)
      list_.Scan(folder_, kRegisterExtension);
    else
      list_.ScanNumbered(folder_, kRegisterExtension, kRegisterLow, kRegisterHigh);
    // This also renews used_, from which a new line gets its number, so the list must be built
    // again after a register is added.
    list_.SortAndMap(used_, 0, 255);
  }

  void Init(ui::Hwnd d) {
    TextsApply(d, texts_, kSectionFringeSelect, kTexts, std::size(kTexts));
    // The order must match PositionEntry, because the list's selection index is read back as one
    // of those values. The English words stand in when the message file lacks a text.
    const struct {
      int key;
      const char* text;
    } positions[] = {{-101, "LEFT"}, {-102, "CENTER"}, {-103, "RIGHT"}};
    ui::DialogListReset(d, kPosition);
    for (const auto& p : positions) {
      std::string text;
      if (!texts_.Get(kSectionFringeSelect, p.key, &text)) text = p.text;
      ui::DialogListAdd(d, kPosition, text);
    }
    ui::DialogListSelect(d, kPosition,
                         position_ == FringeAlignment::TopEdge      ? kEntryLeft
                         : position_ == FringeAlignment::BottomEdge ? kEntryRight
                                                                    : kEntryCentre);
    cell_ = BitmapFor(d, kCells[0]);
    Paint(d);
    ButtonsRenew(d);
  }

  // Takes the start position over from the list control. It runs just before the endings that
  // accept a choice or change the folder; a cancel needs none.
  void PositionRead(ui::Hwnd d) {
    switch (ui::DialogListSelection(d, kPosition)) {
      case kEntryLeft: position_ = FringeAlignment::TopEdge; break;
      case kEntryCentre: position_ = FringeAlignment::Centre; break;
      case kEntryRight: position_ = FringeAlignment::BottomEdge; break;
      default: break;  // none chosen: the start position stays
    }
  }

  void Paint(ui::Hwnd d) {
    const int w = cell_->Width(), h = cell_->Height();
    // The divisor 6 is the one start, four middle and one end cell of the preview. A picture 200
    // wide gives cells of 30 and a left margin of 10.
    const int cell = (w - 20) / 6;
    const int left = (w - 6 * cell) / 2, top = (h - cell) / 2;
    const ui::ColorRef background = ColourOf(block_->backRgb);
    for (int i = 0; i < kPage; ++i) {
      cell_->Fill(background);
      FringeFileEntry entry;
      FringeRegisterFile reg;
      const bool exists = list_.Get(first_ + i, &entry);
      // Each repaint loads the register files afresh, so a changed line shows without rebuilding
      // the list.
      if (exists && reg.Load(entry.Path())) {
        FringePattern pattern;
        pattern.SetColourOverride(block_->lineRgb[0] & 0xFF, block_->lineRgb[1] & 0xFF,
                                  block_->lineRgb[2] & 0xFF);
        pattern.SetOrigin(left, top);
        pattern.SetScalePercent(cell, cell);
        FringeRegisterPreview(cell_->Dc(), reg, &pattern, 1, 4, 1, cell, 0);
      }
      // The frame is drawn after the preview so that the pattern cannot cover it. As selected_
      // counts through the whole list, the frame vanishes on other pages while the choice stands.
      if (selected_ >= 0 && first_ + i == selected_) cell_->Frame(ui::Rgb(255, 0, 0));
      cell_->Show(d, kCells[i]);
      ui::DialogItemTextSet(d, kNames[i], exists ? entry.base : std::string());
      ui::DialogItemTextSet(d, kComments[i], exists ? reg.comment : std::string());
    }
  }

  void ButtonsRenew(ui::Hwnd d) {
    ui::DialogItemEnable(d, kPagePrevious, first_ > 0);
    ui::DialogItemEnable(d, kPageNext, first_ < list_.Count() - kPage);
    ui::DialogItemEnable(d, kSelect, selected_ >= 0);
    ui::DialogItemEnable(d, kLineChange, selected_ >= 0);
  }

  // The register dialog for a line id, over this dialog; the block gets its
  // line id and owner back.
  int32_t Nested(ui::Hwnd d, int32_t lineId) {
    // Both dialogs share one block. The line id must come back, since ListBuild and later nested
    // calls depend on it.
    const int32_t id = block_->lineId;
    const ui::Hwnd owner = block_->ownerWindow;
    block_->lineId = lineId;
    block_->ownerWindow = d;
    const int32_t result = RegisterDialogRun(block_);
    block_->lineId = id;
    block_->ownerWindow = owner;
    return result;
  }

  bool Command(ui::Hwnd d, int id, int code) {
    if (code != ui::BN_CLICKED) return false;
    switch (id) {
      case kPagePrevious: first_ = std::max(first_ - kPage, 0); break;
      case kPageNext:
        // With 25 registers the pages start at 0, 10 and 20; at 20 the test 20 < 15 fails and the
        // page stays.
        if (first_ < list_.Count() - kPage) first_ += kPage;
        break;
      case kSelect:
      case kFolderChange:
        // The list control can be read only while the dialog still exists, so this comes before
        // DialogEnd.
        PositionRead(d);
        ui::DialogEnd(d, id);
        return true;
      case kCancel:
      case ui::IDCANCEL: ui::DialogEnd(d, static_cast<int>(SelectEnding::Cancel)); return true;
      case kPatternMake: PatternEditorRun(block_, d); return true;
      case kLineAdd: {
        const int number = RegisterNumberPropose(used_);
        if (number < 0) {
          ui::MessageBoxShow(d,
                             "Every register number from 101 to 255 is in use. Delete a "
                             "register file to add a decorative line.",
                             kCaption, ui::MB_OK | ui::MB_ICONEXCLAMATION);
          return true;
        }
        // A result of 1 means a new file was written, so the list and the number map are out of
        // date until ListBuild runs.
        if (Nested(d, number) == 1) {
          ListBuild();
          Paint(d);
          ButtonsRenew(d);
        }
        return true;
      }
      case kLineChange: {
        FringeFileEntry entry;
        // Adding 1000 asks the register dialog for a change: register 205 is passed as 1205.
        if (selected_ >= 0 && list_.Get(selected_, &entry) && Nested(d, entry.number + 1000) == 1)
          Paint(d);
        return true;
      }
      default: return false;
    }
    // Only the two paging buttons get this far; the other cases return on their own.
    Paint(d);
    ButtonsRenew(d);
    return true;
  }

  void Mouse(ui::Hwnd d, ui::DialogMouse action, int x, int y) {
    // The first press of a double click has already arrived as LeftDown and moved the selection,
    // so only the acceptance is left to do.
    if (action == ui::DialogMouse::LeftDouble) {
      if (selected_ >= 0) {
        PositionRead(d);
        ui::DialogEnd(d, static_cast<int>(SelectEnding::Select));
      }
      return;
    }
    if (action != ui::DialogMouse::LeftDown) return;  // moves and releases
    for (int i = 0; i < kPage; ++i) {
      if (!Inside(ui::DialogItemRect(d, kCells[i]), x, y)) continue;
      // A click on an empty picture drops the selection: with 12 registers on the page from 10,
      // picture 3 would be item 13, so -1 is stored.
      selected_ = first_ + i < list_.Count() ? first_ + i : -1;
      Paint(d);
      ButtonsRenew(d);
      return;
    }
  }

  FringelParamBlock* block_;
  std::string folder_;
  MessageTexts texts_;
  FringeFileList list_;
  // Indexed by register number; a nonzero value marks the number as taken.
  uint8_t used_[256] = {};
  // Index into the whole list, not the page; -1 when nothing is chosen.
  int selected_ = -1;
  int first_ = 0;
  FringeAlignment position_ = FringeAlignment::Centre;
  std::unique_ptr<OffscreenBitmap> cell_;
};

}  // namespace

}  // namespace fringel

// Returns 1 when the block holds a chosen name or line id, and 0 for a null block, a cancel or a
// folder change.
extern "C" int32_t FringelSelect(FringelParamBlock* block) {
  if (block == nullptr) return 0;
  return fringel::FringeSelectDialog(block).Run();
}
