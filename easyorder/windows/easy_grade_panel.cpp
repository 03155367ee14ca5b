// The piece panel of the piece pick.
#include "easyorder/windows/easy_grade_panel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/easy_grade_text.h"
#include "messages/message_text.h"
#include "store/operation_input.h"

namespace easyorder {

namespace {

// Shows the piece panel once and turns the user's answer into a PiecePanelAnswer. PiecePanelRun
// passes the request to the runner when one is set, otherwise to ScreenPanel, which has Build lay
// out the panel, waits, and sorts the result by command code first and by panel second. The panel
// numbers here tie what Build defines to what ScreenPanel tests. Scrolling is only reported, so
// the caller shows the panel again with another firstShown, while gName carries the typed text
// over.
enum PiecePanel : int16_t {
  kPList = 1,
  kPButtons = 2,
  kPName = 3,
  kPLabels = 4,
};
// The list takes rows 2 to 11 and the name field has row 12, so a larger value would run into the
// field.
constexpr int16_t kShown = 10;
constexpr int16_t kWheelUp = 29001;
constexpr int16_t kWheelDown = 29002;
constexpr int16_t kItemAppend = 1;   // PanelItemAdd
constexpr int16_t kDialogStart = 0;  // PanelsReset
constexpr int16_t kPanelLeft = 20, kPanelTop = 0, kPanelWidth = 300, kPanelHeight = 400;

PiecePanelRunner gRunner = nullptr;
std::string gName;  // the field's text between showings

// Reads at most n bytes, so a full field needs no terminator. Only trailing spaces go; a field of
// nothing but spaces becomes empty.
std::string Trimmed(const char* bytes, size_t n) {
  std::string s(bytes, strnlen(bytes, n));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Gives exactly width characters, cutting or padding: "AB" at width 4 becomes "AB" and two spaces.
// Callers pass a fixed length beside the pointer and rely on this.
std::string Cell(const std::string& text, size_t width) {
  std::string s = text.substr(0, width);
  s.resize(width, ' ');
  return s;
}

std::string SizeCheckLine(const char* key) {
  char line[41] = {};
  messages::MessageLinesGet(messages::kCategorySizeCheck, key, line, 40, 1);
  return Trimmed(line, 40);
}

// Captions are added in line order over both calls, and that order must match kByButton in
// ScreenPanel.
void Buttons(int16_t row, int16_t first, int16_t last) {
  display::PanelLayoutSet(row, 2, -11, 1, 15, 7);
  for (int16_t k = first; k <= last; ++k) {
    const std::string t = Cell(EasyGradeLine("egetpart2", k), 9);
    display::PanelItemAdd(kItemAppend, kPButtons, 0, 0, 0, 9, t.c_str(), 9);
  }
}

void Build(int16_t firstShown) {
  const EasyGradeState& s = EasyGradeStateGet();
  display::PanelsReset(kDialogStart);
  const std::string title = EasyGradeLine("egetpart1", 1);
  display::PanelPlace(1, kPanelLeft, kPanelTop, kPanelLeft + kPanelWidth, kPanelTop + kPanelHeight,
                      title.c_str(), static_cast<int16_t>(title.size()), 0, 0);
  // Rows 2 to 11: the ten names from the first shown piece.
  for (int16_t k = 0; k < kShown; ++k) {
    // Pieces count from 1. With nine pieces and firstShown 8, the first two rows show 8 and 9 and
    // the other eight are added blank, so the list keeps its ten items.
    const int index = firstShown + k;
    std::string name;
    if (index >= 1 && static_cast<size_t>(index) <= s.pieces.size())
      name = std::to_string(index) + " " +
             std::string(s.pieces[static_cast<size_t>(index - 1)].name,
                         strnlen(s.pieces[static_cast<size_t>(index - 1)].name, kPieceNameBytes));
    // The number and its space count towards the width, so a long name loses its end.
    const std::string t = Cell(name, kPieceNameTyped);
    display::PanelLayoutSet(static_cast<int16_t>(2 + k), 2, 0, 1, 15, 7);
    display::PanelItemAdd(kItemAppend, kPList, 0, 0, 0, kPieceNameTyped, t.c_str(),
                          kPieceNameTyped);
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kPList, display::kPanelButton, -1, 0, nullptr, &none);
  // Row 12: the new name; rows 13 and 14: the four buttons.
  std::string field = Cell(gName, kPieceNameTyped);
  display::PanelLayoutSet(12, 2, 1, 1, 15, 7);
  display::PanelTextsDefine(kPName, 1, kPieceNameTyped, field.c_str());
  Buttons(13, 1, 2);
  Buttons(14, 3, 4);
  display::PanelChoicesDefine(kPButtons, display::kPanelButton, -1, 0, nullptr, &none);
  const std::string label = SizeCheckLine("ckfname4");
  display::PanelLayoutSet(1, 2, 0, 0, 0, 7);
  display::PanelItemAdd(kItemAppend, kPLabels, 0, 0, 0, static_cast<int16_t>(label.size()),
                        label.c_str(), static_cast<int16_t>(label.size()));
  display::PanelChoicesDefine(kPLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

PiecePanelAnswer ScreenPanel(int16_t firstShown, bool clearName) {
  // Must come before Build, which puts gName into the field.
  if (clearName) gName.clear();
  Build(firstShown);
  int16_t panel = 0, item = 0;
  display::ValueCommandCode(1);
  const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
  // An empty value gives code 0, which leaves the decision to panel and item below.
  const int16_t code =
      store::ValueIsEmpty(value) ? int16_t{0} : display::ValueCommandCode(2, value);
  display::ValueCommandCode(0);
  // The name field keeps no focus once the panel is gone: what is typed
  // next is a command again.
  display::PanelFocusFieldSet(0, 0);
  display::PanelEntryFieldSet(0, 0);
  char name[kPieceNameTyped + 1] = {};
  int16_t count = 0, changed = 0;
  // The name is read however the wait ended, so text typed before a turn of the wheel is still
  // there at the next showing.
  display::PanelValuesGet(kPName, name, &count, &changed);
  if (count == 1) gName = Trimmed(name, kPieceNameTyped);
  PiecePanelAnswer a;
  a.name = gName;
  // The wheel codes are tested before the general case, which would otherwise run them as
  // commands.
  if (code == kWheelUp) {
    a.kind = PiecePanelAnswer::kPrevious;
  } else if (code == kWheelDown) {
    a.kind = PiecePanelAnswer::kNext;
  } else if (code != 0) {
    // Any other command is carried out here, and kAgain then tells the caller that no piece was
    // chosen.
    store::Input().CommandRun(code, nullptr);
    a.kind = PiecePanelAnswer::kAgain;
  } else if (panel == 0 && item == 0) {
    a.kind = PiecePanelAnswer::kCancel;
  } else if (panel == kPList) {
    a.kind = PiecePanelAnswer::kItem;
    // This is the place in the shown list, not the piece number; blank rows count too.
    a.item = item;
  } else if (panel == kPButtons) {
    static constexpr PiecePanelAnswer::Kind kByButton[] = {
        PiecePanelAnswer::kPrevious, PiecePanelAnswer::kNext, PiecePanelAnswer::kAdd,
        PiecePanelAnswer::kCancel};
    // Button 3 reads index 2, kAdd; the range test keeps other item numbers out of the table.
    a.kind = item >= 1 && item <= 4 ? kByButton[item - 1] : PiecePanelAnswer::kOther;
  } else if (panel == kPName || panel == -1) {
    // A name typed and ended with Enter: the user has not chosen yet.
    a.kind = PiecePanelAnswer::kAgain;
  } else {
    a.kind = PiecePanelAnswer::kOther;
  }
  return a;
}

}  // namespace

PiecePanelAnswer PiecePanelRun(int16_t firstShown, bool clearName) {
  // With a runner set, neither the screen panel nor gName is touched; clearName is just passed on.
  if (gRunner != nullptr) return gRunner(firstShown, clearName);
  return ScreenPanel(firstShown, clearName);
}

// Passing nullptr brings the screen panel back.
void PiecePanelRunnerSet(PiecePanelRunner runner) { gRunner = runner; }

}  // namespace easyorder
