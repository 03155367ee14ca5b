// Running compiled menu screens; see the header.
#include "macros/screens/menu_screen_run.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "display/panels/panel_dialog.h"
#include "display/draw/screen_palette.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_items.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace macros {

namespace {

constexpr int kSlot = 80;
constexpr int kPresetTexts = 20;
constexpr int kLastFloppyFlag = 44;
constexpr int kBranchFlag = 45;
constexpr int kOverlapFlag = 46;
constexpr int16_t kAnswerAgain = -1;
constexpr int16_t kScreenZeroAnswer = 32767;
// Where the floppy request is written on the screen, and in which colours.
constexpr int16_t kRequestRow = 10, kRequestColumn = 10, kRequestColour = 2;
constexpr int16_t kReadyRow = 16, kReadyColumn = 15, kReadyColour = 6;
// The floppy of a screen's selection: the removable drive "b:", mapped to a
// folder by the drive settings.
constexpr const char* kFloppyFolder = "b:";

std::string Message(const char* key) {
  return messages::MessageTextGet(messages::kCategoryGeneral, key);
}

// A reply typed on the prompt line that starts with "y" or "Y".
bool RepliedYes(const std::string& prompt) {
  const store::ValueHandle v = store::Input().Text(prompt.c_str());
  char text[256] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(v, text, length) != 0 || length < 1)
    return false;
  return text[0] == 'y' || text[0] == 'Y';
}

// A floppy selection of volume n: the request on the screen, and on a yes
// the pattern of the answered screen read from the floppy, shown, and
// confirmed. true when the user confirmed it (the run ends).
bool FloppyRead(const char* classification, int volume, int16_t answer) {
  char name[13] = {};
  MenuScreenFileName(classification, answer == kScreenZeroAnswer ? int16_t{0} : answer, name);
  std::string pattern(name);
  pattern = pattern.substr(0, pattern.find('.'));
  char line[160] = {};
  messages::MessageFormat(line, sizeof line, Message("scrflp1").c_str(), "ccd", classification[0],
                          classification[1], volume);
  display::ScreenTextAtCell(kRequestRow, kRequestColumn, kRequestColour, line,
                            static_cast<int16_t>(std::strlen(line)));
  messages::MessageFormat(line, sizeof line, Message("scrflp2").c_str(), "s", pattern.c_str());
  display::ScreenTextAtCell(kRequestRow + 1, kRequestColumn, kRequestColour, line,
                            static_cast<int16_t>(std::strlen(line)));
  const std::string ready = Message("scrflp3");
  display::ScreenTextAtCell(kReadyRow, kReadyColumn, kReadyColour, ready.c_str(),
                            static_cast<int16_t>(ready.size()));
  if (!RepliedYes(ready)) return false;
  files::PatternFileLoad(files::kPatternLoadReplace, kFloppyFolder, pattern.c_str());
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
  return RepliedYes(Message("scrflp4"));
}

}  // namespace

void ScreenValuesPreset(ScreenValues& v) {
  std::memset(v.texts, ' ', sizeof v.texts);
  for (int k = 1; k <= kPresetTexts; ++k) {
    const std::string t = "T" + std::to_string(k);
    std::memcpy(v.texts + (k - 1) * kSlot, t.data(), t.size());
  }
  for (int k = 0; k < kScreenNumbers; ++k) v.numbers[k] = static_cast<float>(k + 1);
  std::memset(v.flags, 0, sizeof v.flags);
}

int16_t ScreenRunOnce(const char* name, ScreenValues& v) {
  display::PanelCapacity capacity;
  capacity.texts = kScreenTexts;
  capacity.numbers = kScreenNumbers;
  capacity.choices = kScreenFlags;
  return display::PanelDialogRunFrom(ScreenDefFolder(), name, 0, 1, v.texts, 0, v.numbers, 1,
                                     v.flags, capacity);
}

int16_t ScreenChainRun(const char* classification) {
  if (classification == nullptr || std::strlen(classification) != 2) return 1;
  int16_t current = 0;
  bool twice = false;
  for (;;) {
    char name[13] = {};
    MenuScreenFileName(classification, current, name);
    ScreenValues v;
    ScreenValuesPreset(v);
    const int16_t answer = ScreenRunOnce(name, v);
    if (twice) {
      // The overlapped branch shows its screen a second time; that answer
      // goes unread.
      twice = false;
      ScreenValuesPreset(v);
      ScreenRunOnce(name, v);
    }
    if (answer == kAnswerAgain) continue;
    // A screen that cannot be shown, or one the user leaves with the right
    // button or Escape, ends the run.
    if (answer <= 0) {
      display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 1.0f);
      return answer == 0 ? 0 : 1;
    }
    int flag = 0;
    for (int k = 1; k <= kOverlapFlag && flag == 0; ++k)
      if (v.flags[k - 1] != 0) flag = k;
    if (flag == 0) continue;
    if (flag <= kLastFloppyFlag) {
      if (FloppyRead(classification, flag, answer)) return 0;
      continue;
    }
    current = answer == kScreenZeroAnswer ? int16_t{0} : answer;
    twice = flag == kOverlapFlag;
  }
}

int16_t ScreenTryOnce(const char* name) {
  if (ScreenDefCompile(" ", name) < 0) return 1;
  files::PatternFileSave(ScreenDefFolder(), name);
  ScreenValues v;
  ScreenValuesPreset(v);
  return ScreenRunOnce(name, v) == -3 ? 1 : 0;
}

int16_t ScreenTryRepeat(const char* name) {
  for (;;) {
    ScreenValues v;
    ScreenValuesPreset(v);
    const int16_t answer = ScreenRunOnce(name, v);
    if (answer == -3) return 1;
    char text[160] = {};
    std::snprintf(text, sizeof text,
                  " iexit =%3d     iflg=%4d%4d%4d%4d%4d%4d%4d%4d%4d%4d  Next(Yes) ", answer,
                  v.flags[0], v.flags[1], v.flags[2], v.flags[3], v.flags[4], v.flags[5],
                  v.flags[6], v.flags[7], v.flags[8], v.flags[9]);
    if (store::Input().MessageBoxShow(text, "", platform::ui::MB_YESNO) != platform::ui::IDYES)
      return 0;
  }
}

}  // namespace macros
