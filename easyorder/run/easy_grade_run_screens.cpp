// The screens around a rule run.
#include "easyorder/run/easy_grade_run_screens.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "easyorder/easy_grade_commands.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/points/easy_grade_points.h"
#include "easyorder/run/easy_grade_run.h"
#include "easyorder/run/easy_grade_sizes.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_text.h"
#include "easyorder/easy_grade_work.h"
#include "geometry/values/value_access.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace easyorder {

namespace {

constexpr int16_t kItemAppend = 1;   // PanelItemAdd
constexpr int16_t kDialogStart = 0;  // PanelsReset
constexpr int16_t kWheelUp = 29001;
constexpr int16_t kWheelDown = 29002;
constexpr int16_t kShownSizes = 10;
constexpr int16_t kCurrentColour = 4, kPlainColour = 1, kTextColour = 7;
constexpr int kSizeNameWidth = 7;
constexpr int kRuleNameWidth = 20;
constexpr int16_t kInputModePoints = 1;
constexpr int16_t kPointsMax = -500;
constexpr int16_t kRedrawBox = 2;  // ViewRedraw: every window on the given box
constexpr float kCentreHalf = 10.0f;
constexpr int kLabelDigitsMax = 4;

EasyGradeRunScreenRunner gRunRunner = nullptr;
EasyGradeEndScreenRunner gEndRunner = nullptr;

// ---- panel helpers ---------------------------------------------------------------

void Place(int16_t width, int16_t height, const std::string& title) {
  display::PanelsReset(kDialogStart);
  display::PanelPlace(1, 20, 0, static_cast<int16_t>(20 + width), height, title.c_str(),
                      static_cast<int16_t>(title.size()), 0, 0);
}

void Label(int16_t panel, int16_t row, int16_t column, const std::string& text) {
  grading::SheetLabel(panel, row, column, text.empty() ? " " : text, kTextColour);
}

void Buttons(int16_t panel, int16_t row, int16_t column, int16_t step, int16_t width,
             const std::vector<std::string>& texts) {
  grading::SheetItems(panel, display::kPanelButton, row, column, step, width, texts);
}

struct Answer {
  int16_t panel = 0, item = 0, code = 0;
};

Answer Wait() {
  Answer a;
  display::ValueCommandCode(1);
  const store::ValueHandle value = display::PanelsWait(1, &a.panel, &a.item);
  a.code = store::ValueIsEmpty(value) ? int16_t{0} : display::ValueCommandCode(2, value);
  display::ValueCommandCode(0);
  display::PanelFocusFieldSet(0, 0);
  display::PanelEntryFieldSet(0, 0);
  return a;
}

// ---- run screen --------------------------------------------------------------------

enum RunPanel : int16_t {
  kRSizes = 1,
  kRPage = 2,
  kRButtons = 4,
  kRStep = 5,
  kRLabels = 6,
};

// The sizes (ten a page) and their paging at the left, the rule set at the
// right above the run buttons, the lines to run first under the sizes.
void RunScreenBuild(const EasyGradeSizeNames& names, int16_t first, int16_t count) {
  Place(480, 470, EasyGradeLine("egexecdsp1", 1));
  Label(kRLabels, 1, 2, EasyGradeLine("egexecdsp1", 2));
  const int16_t current = display::SizeListFind(store::DrawAttrsCurrent().size);
  std::vector<int16_t> states;
  for (int16_t k = 0; k < kShownSizes && first + k <= count; ++k) {
    const int16_t p = static_cast<int16_t>(first + k);
    std::string name = EasyGradeSizeName(names, p);
    name.resize(kSizeNameWidth, ' ');
    display::PanelLayoutSet(static_cast<int16_t>(2 + k), 2, 0, 1, 15,
                            p == current ? kCurrentColour : kPlainColour);
    display::PanelItemAdd(kItemAppend, kRSizes, 0, 0, 0, kSizeNameWidth, name.c_str(),
                          kSizeNameWidth);
    states.push_back(EasyGradeStateGet().run.chosen[static_cast<size_t>(p - 1)] != 0 ? 1 : 0);
  }
  if (!states.empty())
    display::PanelChoicesDefine(kRSizes, display::kPanelToggle, -1, 0, nullptr, states.data());
  const std::vector<std::string> page = grading::SheetLines("ckfname4", 9);
  Buttons(kRPage, 12, 2, -5, 4,
          {page.size() > 1 ? page[1] : "<<", page.size() > 2 ? page[2] : ">>"});
  Label(kRLabels, 1, 14, EasyGradeLine("egexecdsp1", 3));
  const std::vector<std::string>& rules = EasyGradeWorkspaceGet().rules;
  for (size_t k = 0; k < rules.size() && k < 9; ++k)
    Label(kRLabels, static_cast<int16_t>(2 + k), 14, rules[k].substr(0, kRuleNameWidth));
  Label(kRLabels, 11, 14, EasyGradeLine("egexecdsp1", 4));
  std::vector<std::string> modes;
  for (int n = 5; n <= 9; ++n) modes.push_back(EasyGradeLine("egexecdsp1", n));
  Buttons(kRButtons, 12, 14, 1, 24, modes);
  Label(kRLabels, 14, 2, EasyGradeLine("egexecdsp1", 10));
  display::PanelChoicesDefine(kRLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  const float limit = EasyGradeStateGet().run.lineLimit;
  display::PanelLayoutSet(15, 2, 1, 1, 15, kTextColour);
  display::PanelNumbersDefine(kRStep, 1, 6, &limit);
}

void RunScreenRead(int16_t first, int16_t count) {
  int16_t states[kShownSizes + 1] = {};
  int16_t n = 0, changed = 0;
  if (display::PanelValuesGet(kRSizes, states, &n, &changed) == 0)
    for (int16_t k = 0; k < n && k < kShownSizes && first + k <= count; ++k)
      EasyGradeStateGet().run.chosen[static_cast<size_t>(first + k - 1)] = states[k] != 0 ? 1 : 0;
  float limit = 0;
  if (display::PanelValuesGet(kRStep, &limit, &n, &changed) == 0 && n >= 1)
    EasyGradeStateGet().run.lineLimit = static_cast<int16_t>(std::clamp(limit, 0.0f, 32000.0f));
}

int16_t RunScreenPanels(const EasyGradeSizeNames& names) {
  const int16_t count = static_cast<int16_t>(std::min<int>(display::SizeListCount(), kRunSizesMax));
  int16_t first = 1;
  for (;;) {
    first = std::max<int16_t>(1, std::min<int16_t>(first, count - kShownSizes + 1));
    RunScreenBuild(names, first, count);
    const Answer a = Wait();
    if (a.panel == 0 && a.item == 0 && a.code == 0) return kRunCancelled;
    RunScreenRead(first, count);
    if (a.code == kWheelUp || (a.panel == kRPage && a.item == 1)) {
      first = static_cast<int16_t>(first - kShownSizes);
    } else if (a.code == kWheelDown || (a.panel == kRPage && a.item == 2)) {
      first = static_cast<int16_t>(first + kShownSizes);
    } else if (a.panel == kRButtons && a.item >= 1 && a.item <= 3) {
      return static_cast<int16_t>(a.item + 1);
    } else if (a.panel == kRButtons && a.item == 4) {
      EasyGradeWindowsShow(kWindowsHide);
      EasyGradeSizeList();
    } else if (a.panel == kRButtons && a.item == 5) {
      return kRunCancelled;
    }
  }
}

// ---- end screen ----------------------------------------------------------------------

int16_t EndScreenPanels() {
  for (;;) {
    Place(265, 260, EasyGradeLine("egenddsp1", 1));
    Label(3, 1, 2, EasyGradeLine("egenddsp1", 2));
    Label(3, 2, 2, EasyGradeLine("egenddsp1", 3));
    Buttons(1, 4, 2, 1, 26, {EasyGradeLine("egenddsp1", 4), EasyGradeLine("egenddsp1", 5)});
    Buttons(2, 7, 2, 1, 26, {EasyGradeLine("egenddsp1", 6), EasyGradeLine("egenddsp1", 7)});
    display::PanelChoicesDefine(3, display::kPanelStatic, -1, 0, nullptr, nullptr);
    const Answer a = Wait();
    if (a.panel == 1 && (a.item == 1 || a.item == 2)) return a.item == 1 ? kEndFinish : kEndSave;
    if (a.panel == 2 && (a.item == 1 || a.item == 2)) return a.item == 1 ? kEndUndo : kEndContinue;
  }
}

void SheetTitleClear() {
  std::memset(grading::CheckSheet(grading::kEasyOrderSheet).title, 0, grading::kCheckTitleBytes);
}

// ---- value table -------------------------------------------------------------------------

std::vector<geometry::PointF> PointsPick(const std::string& prompt) {
  store::Input().InputModeSet(kInputModePoints);
  std::vector<geometry::PointF> out;
  for (const store::ValueHandle& h :
       store::ValueListHandles(store::Input().Point(prompt.c_str(), kPointsMax))) {
    geometry::PointF p;
    if (geometry::ValuePointGet(h, p)) out.push_back(p);
  }
  return out;
}

int16_t RuleLineOfPoint() {
  const std::vector<geometry::PointF> picked = PointsPick(EasyGradeLine("valfund1", 1));
  if (picked.empty()) return 1;
  int16_t number = 0;
  for (const geometry::PointF& p : picked) {
    EasyGradePointArgs a;
    a.points[0] = p;
    if (EasyGradePointSet(kPointNear, a) != 0) return 1;
    number = a.number[0];
  }
  char label[16] = {};
  EasyGradeLabelNumberText("p", static_cast<float>(std::abs(number)), label, sizeof label);
  const size_t length = std::strlen(label);
  const int count = EasyGradeEditorLineCount();
  for (int n = 0; n < count; ++n) {
    std::string line;
    EasyGradeEditorLineGet(n, line);
    if (line.size() < length) continue;
    bool same = true;
    for (size_t k = 0; k < length && same; ++k)
      same = std::tolower(static_cast<unsigned char>(line[k])) ==
             std::tolower(static_cast<unsigned char>(label[k]));
    if (same) {
      EasyGradeEditorLineGoto(n + 1);
      return 0;
    }
  }
  return 0;
}

// The main point a rule line begins with: "p", one to four digits and a
// character that is no digit; 0 for any other line.
int16_t LineMainNumber(const std::string& line) {
  if (line.empty() || line[0] != 'p') return 0;
  size_t k = 1;
  int value = 0;
  while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k])) &&
         k <= kLabelDigitsMax) {
    value = value * 10 + (line[k] - '0');
    ++k;
  }
  if (k == 1 || k >= line.size() || std::isdigit(static_cast<unsigned char>(line[k]))) return 0;
  return static_cast<int16_t>(value);
}

int16_t PointOfRuleLine() {
  std::string line;
  EasyGradeEditorLineGet(-1, line);
  const int16_t number = LineMainNumber(line);
  if (number == 0) return 0;
  EasyGradePointArgs a;
  a.number[0] = number;
  if (EasyGradePointSet(kPointMainOf, a) != 0) return 1;
  float box[4] = {a.points[0].x - kCentreHalf, a.points[0].y - kCentreHalf,
                  a.points[0].x + kCentreHalf, a.points[0].y + kCentreHalf};
  display::ViewRedraw(kRedrawBox, 0, box, 0.0f);
  return 0;
}

}  // namespace

void EasyGradeRunScreenRunnerSet(EasyGradeRunScreenRunner runner) { gRunRunner = runner; }
void EasyGradeEndScreenRunnerSet(EasyGradeEndScreenRunner runner) { gEndRunner = runner; }

int16_t EasyGradeRunScreen() {
  EasyGradeSizeNames names{};
  EasyGradeSizeNamesBuild(names);
  EasyGradeStateGet().run.error = 0;
  EasyGradeStateGet().run.failedLine = 0;
  store::DrawAttrsCurrent().size = EasyGradeStateGet().baseSize;
  EasyGradeStateGet().run.chosen.fill(0);
  EasyGradeStateGet().run.lineLimit = 0;
  EasyGradeWorkStart();
  const int16_t choice =
      gRunRunner != nullptr ? gRunRunner(EasyGradeStateGet().run) : RunScreenPanels(names);
  if (choice == kRunCancelled) return kRunCancelled;
  EasyGradePointsRebind(EasyGradeStateGet().baseSize);
  return choice;
}

int16_t EasyGradeEndScreen() {
  EasyGradeSnapshotWrite("gradtemp");
  EasyGradeSnapshotWrite("$$temp");
  EasyGradeStateGet().resume = 1;
  if (EasyGradeStateGet().active > 1) store::DrawAttrsCurrent().size = EasyGradeStateGet().baseSize;
  const int16_t choice = gEndRunner != nullptr ? gEndRunner() : EndScreenPanels();
  switch (choice) {
    case kEndFinish: SheetTitleClear(); return 1;
    case kEndSave:
      SheetTitleClear();
      EasyGradeRuleFileSave();
      return 0;
    case kEndUndo:
      // Only what the runs made since easy-order grading started goes:
      // graded sizes the pattern had before stay.
      for (auto it = EasyGradeStateGet().run.madeSinceStart.rbegin();
           it != EasyGradeStateGet().run.madeSinceStart.rend(); ++it)
        store::ElementDelete(1, *it);
      EasyGradeStateGet().run.madeSinceStart.clear();
      EasyGradeStateGet().run.outputs.clear();
      EasyGradeStateGet().markDisplay = 1;
      EasyGradeStateGet().active = 1;
      EasyGradeVariablesFromItems();
      EasyGradePointMarkDraw(kMarksAll, 0, 0);
      return 0;
    case kEndContinue:
      EasyGradeVariablesFromItems();
      EasyGradeStateGet().active = 1;
      return 0;
    default: return 0;
  }
}

int16_t EasyGradeValueTableRun(int16_t mode) {
  return mode == kValueTableFindLine ? RuleLineOfPoint() : PointOfRuleLine();
}

}  // namespace easyorder
