// The save screen of the rule file ("sys$rusv"): the name and the folder,
// the folder dialog, the question before a file is written over, and the
// write itself with the point table back at its registration size.
#include <algorithm>
#include <array>
#include <cstring>

#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/run/easy_grade_sizes.h"
#include "easyorder/order_grading.h"
#include "files/file_ops.h"
#include "files/work_folder.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "quarnel/folder_dialog.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/screen_services.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;

// Each text field of a screen is a slot of this many bytes, and SlotPut keeps the last byte 0, so
// 79 bytes of text fit.
constexpr int kTextSlot = 80;
constexpr int16_t kCategoryFiles = 9;
enum : int16_t { kSaveCancel = 1, kSaveWrite = 2, kSaveFolder = 3 };
enum : int16_t { kExistsCancel = 1, kExistsAgain = 2 };
constexpr int16_t kViewsAgain = -99;
constexpr int16_t kRedrawAll = 1;  // ViewRedraw: every window as it is

// Reads one slot without running past its 80 bytes, even when no 0 ends it. Blanks at both ends
// go, inner ones stay, and a slot of blanks gives "", which the save loop treats as not filled in.
std::string Slot(const char* slot) {
  std::string s(slot, strnlen(slot, kTextSlot));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// The whole slot is cleared first, so that no tail of a longer earlier text stays behind a shorter
// one. Text over 79 bytes is cut.
void SlotPut(char* slot, const std::string& text) {
  std::memset(slot, 0, kTextSlot);
  std::memcpy(slot, text.data(), std::min<size_t>(text.size(), kTextSlot - 1));
}

// n counts from 1. A message with fewer than n lines gives "" rather than an unset line.
std::string FilesLine(const char* key, int n) {
  char lines[4][96] = {};
  const int got = messages::MessageLinesGet(kCategoryFiles, key, lines, 96);
  return n >= 1 && n <= got ? std::string(lines[n - 1]) : std::string();
}

}  // namespace

int16_t EasyGradeRuleFileSave() {
  EasyGradeState& s = EasyGradeStateGet();
  std::string folder = RuleFolderRead();
  if (folder.empty()) folder = RuleWorkFolder();
  std::array<char, 2 * kTextSlot> texts{};
  SlotPut(texts.data(), s.ruleFileName);
  SlotPut(texts.data() + kTextSlot, folder);
  int16_t buttons[1] = {0};
  for (;;) {
    const int16_t answer =
        display::PanelDialogRun("sys$rusv", 0, 1, texts.data(), 2, nullptr, 0, buttons, {2, 0, 1});
    // The fields are read back before the answer is looked at, so the folder is kept for the next
    // time even when the user cancels.
    const std::string name = Slot(texts.data());
    folder = Slot(texts.data() + kTextSlot);
    RuleFolderWrite(folder);
    if (answer == kViewsAgain) {
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    if (answer == kSaveCancel || answer <= 0) return 0;
    if (answer == kSaveFolder) {
      std::string chosen;
      // A chosen path of 80 bytes or more is passed over, because SlotPut would cut it to a
      // different folder. The previous folder then stays in the field.
      if (quarnel::DllDlgFolderDlg(store::ScreenWindow(), FilesLine("qbfwind1", 1).c_str(),
                                   folder.c_str(), &chosen) != 0 &&
          chosen.size() < static_cast<size_t>(kTextSlot)) {
        folder = chosen;
        SlotPut(texts.data() + kTextSlot, folder);
        RuleFolderWrite(folder);
      }
      continue;
    }
    // An empty name or folder just shows the screen again, with no message.
    if (answer != kSaveWrite || name.empty() || folder.empty()) continue;
    if (!files::FileNamePlain(name)) {
      store::Input().MessageBoxShow("That file name cannot be used: type a plain name.",
                                    "Save rule file", ui::MB_OK | ui::MB_ICONEXCLAMATION);
      continue;
    }
    if (files::FileMissingCheck(folder.c_str(), name.c_str(), ".eru") == 0) {
      std::array<char, kTextSlot> fundText{};
      SlotPut(fundText.data(), name);
      int16_t fundButtons[1] = {0};
      const int16_t over = display::PanelDialogRun("sys$fund", 0, 1, fundText.data(), 0, nullptr, 0,
                                                   fundButtons, {1, 0, 1});
      // Cancel leaves the save altogether, "again" returns to the name and folder, and another
      // positive answer goes on to write over the file.
      if (over == kExistsCancel || over <= 0) return 0;
      if (over == kExistsAgain) continue;
    }
    // The file is written with the points where they were registered.
    EasyGradePointsRebind(s.registrationSize);
    store::DrawAttrsCurrent().size = s.registrationSize;
    // The overwrite question has been settled above, so this keeps the writer from asking it a
    // second time. It must come before the write and carry the same folder and name.
    EasyGradeRuleFileCreated(folder.c_str(), name.c_str());
    if (EasyGradeRuleFileIo(kRuleFileWrite, folder.c_str(), name.c_str()) == 0) {
      const std::string path = files::FilePathMake(folder.c_str(), name.c_str(), ".eru");
      char text[600];
      messages::MessageFormat(text, sizeof text, FilesLine("bfmain1", 1).c_str(), "s",
                              path.c_str());
      store::Input().MessageBoxShow(text, FilesLine("bfmain1", 2).c_str(), ui::MB_OK);
      OrderGradingSizesApply();
    }
    return 0;
  }
}

}  // namespace easyorder
