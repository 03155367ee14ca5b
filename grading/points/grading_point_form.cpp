// The grading value screen, built from the in-window panels.
#include "grading/points/grading_point_form.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "formula/formula.h"
#include "files/size_settings.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/par_file.h"
#include "store/values/value_heap.h"

namespace grading {

namespace {

// Stands for "no amount" when the row shows differences; ValueRowFill puts it in the sizes it
// leaves without a step.
constexpr float kNoAmount = 9999.0f;
// Most size columns on one page. FieldsRead sizes its number buffer by it, so the two change
// together.
constexpr int kPageWidth = 9;
constexpr int kLineWidth = 40;
// PanelsWait reports these inputs as negative panel numbers, which cannot clash with the screen's
// own panels below.
constexpr int16_t kWheelBack = -11;
constexpr int16_t kWheelOn = -12;
constexpr int16_t kMiddle = -13;
constexpr int16_t kViewsRedraw = -99;
constexpr int16_t kDialogWidth = 750;
constexpr int16_t kRowPixels = 26;

// Panels of the screen.
enum : int16_t {
  kMarks = 1,
  kPages = 2,
  kModeButtons = 3,
  kFormulaButton = 4,
  kFill = 5,
  kSwitch = 6,
  kClear = 7,
  kAskChoice = 8,
  kOptions = 9,
  kBackToFormula = 10,
  kValuesX = 11,
  kValuesY = 12,
  kIncrement = 13,
  kPitch = 14,
  kTextX = 15,
  kTextY = 16,
  kLabels = 20,
};

// The run's choice whether to ask for elements kept unchanged.
enum : int16_t { kAskYes = 1, kAskNo = 2 };

// Columns of the layout (cells of 12 pixels).
constexpr int16_t kLabelColumn = 1;
// The option toggles of the grading run, two to a row.
constexpr int16_t kOptionColumn = 14;
constexpr int16_t kOptionWidth = 22;
constexpr int16_t kOptionStep = 23;
constexpr int16_t kFirstColumn = 7;
// One cell more than kFieldWidth, which leaves a gap between neighbouring fields. The option
// toggles do the same with 23 against 22.
constexpr int16_t kColumnStep = 6;
constexpr int16_t kFieldWidth = 5;

struct Lines {
  char l[12][kLineWidth] = {};
  // A line that fills all 40 bytes has no terminator, hence the bounded length. The index is not
  // checked and must be 0 to 11.
  std::string operator[](int n) const { return std::string(l[n], strnlen(l[n], kLineWidth)); }
};
Lines Get(int16_t category, const char* key) {
  Lines out;
  messages::MessageLinesGet(category, key, out.l, kLineWidth);
  return out;
}
Lines Grading(const char* key) { return Get(messages::kCategorySizePanel, key); }
Lines Sheet(const char* key) { return Get(messages::kCategorySizeCheck, key); }

// Stored names are six bytes, padded with blanks or ended by a zero byte. "12    " gives "12", an
// empty name for size 7 gives "7", and a size outside 1 to 100 gives no text.
std::string SizeName(int s) {
  if (s < 1 || s > kGradingSizes) return {};
  std::string n(files::SizeCodeTableCurrent().names[s - 1], 6);
  const size_t nul = n.find('\0');
  if (nul != std::string::npos) n.resize(nul);
  while (!n.empty() && n.back() == ' ') n.pop_back();
  return n.empty() ? std::to_string(s) : n;
}

// All labels are items of the one panel kLabels. They become visible as a panel through the single
// definition at the end of Build.
void Label(int16_t row, int16_t column, const std::string& text, int16_t colour = 7) {
  display::PanelLayoutSet(row, column, 0, 0, 0, colour);
  display::PanelItemAdd(kItemAppend, kLabels, 0, 0, 0, static_cast<int16_t>(text.size()),
                        text.c_str(), static_cast<int16_t>(text.size()));
}

// Adds the texts as items of one panel, so a press is reported as the panel with the item's number
// from 1. The value chosen follows the same count, with 0 for none.
void Buttons(int16_t panel, int16_t kind, int16_t row, int16_t column, int16_t step, int16_t width,
             const std::vector<std::string>& texts, int16_t chosen) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const std::string& t : texts)
    display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, t.c_str(),
                          static_cast<int16_t>(t.size()));
  display::PanelChoicesDefine(panel, kind, -1, 0, nullptr, &chosen);
}

// State of one run of the screen. The arguments hold the caller's own pointers, so marks, texts,
// flags and pitch are changed in place. The amounts are edited in shown, which holds values or
// differences depending on the switch, and ToDisplay and ToValues carry them across.
struct Screen {
  ValueScreenArgs a;
  int first = 1, last = 0, page = kPageWidth;
  bool twoRows = false;
  // Set while the results of formulas are on show. The marks can still be changed then, but the
  // amounts cannot.
  bool readOnly = false;
  float shown[2 * kScreenRowFloats] = {};
  int16_t fillChoice = 0;
  int16_t askChoice = kAskNo;
  GradingOptions options;
  int16_t clearChoice = 0;
};

int Current() { return store::DrawAttrsCurrent().size; }

// The first flag decides for both rows. The sum and grade modes never show formulas.
bool Formulas(const Screen& s) {
  return s.a.mode != kScreenSum && s.a.mode != kScreenGrade && s.a.flags != nullptr &&
         s.a.flags[0] == 1;
}
bool Numbers(const Screen& s) { return s.a.mode != kScreenGrade && !Formulas(s); }

// Replaces whatever is in shown, so edits that are to be kept must have gone through ToValues
// before this.
void ToDisplay(Screen& s) {
  if (s.a.mode == kScreenGrade) return;
  std::copy(s.a.values, s.a.values + 2 * kScreenRowFloats, s.shown);
  SizeDifferenceTable(kDiffToDisplay, s.a.cls, s.a.values, s.shown);
}
void ToValues(Screen& s) {
  if (s.a.mode == kScreenGrade) return;
  SizeDifferenceTable(kDiffToValues, s.a.cls, s.a.values, s.shown);
}

// Builds the whole screen anew from the state on each turn of the loop. The size names take row 1,
// the marks row 2 and the amounts or formulas the rows from 3 on, with the buttons below them.
// What the user types comes back through FieldsRead.
void Build(Screen& s) {
  const int rows = s.twoRows ? 2 : 1;
  const int16_t pageFirst = ValueScreenFirstSize();
  // The last page can be no wider than the range itself: sizes 1 to 4 give four columns.
  const int columns = std::min(s.page, s.last - s.first + 1);
  const Lines title = Grading("grvinp19");
  const std::string t = title[s.twoRows ? 0 : 1];
  // The window grows with the amount rows: two rows need (9 + 2) * 26 = 286 pixels, and grade mode
  // takes 10 * 26 = 260.
  const int height = (s.a.mode == kScreenGrade ? 10 : 9 + rows) * kRowPixels;
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, kDialogWidth, static_cast<int16_t>(height), t.c_str(),
                      static_cast<int16_t>(t.size()), 2, 3);
  // Size header, marks, page buttons.
  std::vector<std::string> markTexts;
  const Lines fieldLabels = Grading("grvinp1");
  Label(1, kLabelColumn, fieldLabels[0]);
  for (int c = 0; c < columns; ++c) {
    const int size = pageFirst + c;
    Label(1, static_cast<int16_t>(kFirstColumn + c * kColumnStep), SizeName(size),
          size == Current() ? 14 : 7);
  }
  display::PanelLayoutSet(2, kFirstColumn, -kColumnStep, 1, 15, 7);
  std::vector<int16_t> marks;
  for (int c = 0; c < columns; ++c) {
    display::PanelItemAdd(kItemAppend, kMarks, 0, 0, 0, 2, " ", 1);
    // Marks and amounts are indexed by size less 1, so column c stands for size pageFirst + c.
    marks.push_back(s.a.marks[pageFirst + c - 1] != 0 ? 1 : 0);
  }
  if (columns > 0)
    display::PanelChoicesDefine(kMarks, display::kPanelToggle, -1, 0, nullptr, marks.data());
  const Lines one = Sheet("cksize3"), nine = Sheet("ckfname4");
  // The variable row does not exist yet, so its later value is worked out here: 3 + rows, or 4 in
  // grade mode. Adding 4 puts the page buttons one row below the mode buttons.
  Buttons(kPages, display::kPanelButton,
          static_cast<int16_t>((s.a.mode == kScreenGrade ? 4 : 3 + rows) + 4), kLabelColumn, -3, 2,
          {one[1], one[2], nine[1], nine[2]}, 0);
  Label(2, kLabelColumn, fieldLabels[1]);
  // Values, formulas or the read-only values.
  const Lines rowNames = Grading("grvinp2");
  int16_t row = 3;
  for (int r = 0; r < rows; ++r, ++row) {
    if (s.twoRows && !(Formulas(s) && !s.readOnly)) Label(row, kLabelColumn, r == 0 ? "X" : "Y");
    if (s.a.mode == kScreenGrade) break;
    if (Formulas(s) && !s.readOnly) {
      Label(row, kLabelColumn, rowNames[r]);
      display::PanelLayoutSet(row, kFirstColumn, 0, 1, 15, 7);
      display::PanelTextsDefine(r == 0 ? kTextX : kTextY, 1, kGradingTextBytes,
                                s.a.texts + r * kGradingTextBytes);
      continue;
    }
    std::vector<float> page;
    for (int c = 0; c < columns; ++c)
      page.push_back(s.shown[r * kScreenRowFloats + pageFirst + c - 1]);
    // Results are drawn as labels with three decimals instead of number fields, so FieldsRead must
    // not ask for fields in these states.
    if (s.readOnly || s.a.mode == kScreenSum) {
      for (int c = 0; c < columns; ++c) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", static_cast<double>(page[static_cast<size_t>(c)]));
        Label(row, static_cast<int16_t>(kFirstColumn + c * kColumnStep), text);
      }
    } else if (columns > 0) {
      display::PanelLayoutSet(row, kFirstColumn, -kColumnStep, 1, 15, 7);
      display::PanelNumbersDefine(r == 0 ? kValuesX : kValuesY, static_cast<int16_t>(columns),
                                  kFieldWidth, page.data());
    }
  }
  if (s.a.mode == kScreenGrade) row = 4;
  // The mode's buttons.
  const Lines modeTexts = Grading("grvinp3");
  std::vector<std::string> buttons;
  switch (s.a.mode) {
    case kScreenDefaults:
      // The order of the texts must match the answer tables kArea and kLine in GradingValueScreen,
      // which translate the number of the pressed button. The same holds for the grade buttons and
      // kGrade.
      buttons = GradingAreaClass(s.a.cls)
                    ? std::vector<std::string>{modeTexts[3], modeTexts[2]}
                    : std::vector<std::string>{modeTexts[0], modeTexts[1], modeTexts[2]};
      break;
    case kScreenGrade: {
      const Lines g = Grading("grvinp16");
      buttons = {g[0], g[1], g[2], g[3]};
      break;
    }
    default: buttons = {modeTexts[4]}; break;
  }
  Buttons(kModeButtons, display::kPanelButton, static_cast<int16_t>(row + 3), kLabelColumn, -15, 14,
          buttons, 0);
  if (s.a.mode == kScreenSum) {
    char count[16];
    // In sum mode the first extra float is a count to show, whereas in the default and edit modes
    // the extras are the increments of the two rows.
    std::snprintf(count, sizeof count, "%d",
                  s.a.extra != nullptr ? static_cast<int>(s.a.extra[0]) : 0);
    Label(row, kLabelColumn, Grading("grvinp8")[0] + " " + count);
    if (s.a.texts != nullptr)
      Label(static_cast<int16_t>(row + 1), kLabelColumn,
            std::string(s.a.texts, strnlen(s.a.texts, 2 * kGradingTextBytes)));
  }
  if (s.a.mode == kScreenPitch && !GradingAreaClass(s.a.cls) && s.a.pitch != nullptr) {
    char text[64];
    // For a control line, 0 says that one amount row serves both ends, and it gets a text of its
    // own in place of a number.
    if (*s.a.pitch == 0) {
      std::snprintf(text, sizeof text, "%s", Grading("grvinp9")[0].c_str());
    } else {
      messages::MessageFormat(text, sizeof text, Grading("grvinp10")[0].c_str(), "d",
                              static_cast<int>(*s.a.pitch));
    }
    Label(row, kLabelColumn, text);
  }
  // The formula button, the way back to the formulas and the fill list share this row. Their
  // conditions exclude each other, so at most one of them is there.
  if (Formulas(s) && !s.readOnly)
    Buttons(kFormulaButton, display::kPanelButton, row, kLabelColumn, 0, 16,
            {Grading("grvinp14")[0]}, 0);
  if (s.readOnly)
    Buttons(kBackToFormula, display::kPanelButton, row, kLabelColumn, 0, 16, {Sheet("cksize7")[0]},
            0);
  if (Numbers(s) && !s.readOnly && (s.a.mode == kScreenDefaults || s.a.mode == kScreenEdit)) {
    const Lines fill = Grading(s.twoRows ? "grvinp12" : "grvinp11");
    // The list's items are slices of one width: its head (the first fill,
    // as the list shows it closed), then the fills, answered as 1 to 6.
    constexpr int kFillEntryWidth = 16;
    auto entry = [&](int e) {
      std::string t = fill[e];
      t.resize(kFillEntryWidth, ' ');
      return t;
    };
    const int entries = s.twoRows ? 6 : 3;
    std::string list = entry(0);
    for (int e = 0; e < entries; ++e) list += entry(e);
    display::PanelLayoutSet(row, kLabelColumn, 0, 1, 15, 7);
    display::PanelDropListDefine(kFill, display::kPanelListReport,
                                 static_cast<int16_t>(entries + 1), kFillEntryWidth, list.c_str(),
                                 &s.fillChoice);
    // The x and the y increment side by side (a step of 0 would put the y
    // field over the x field).
    display::PanelLayoutSet(row, 20, -kColumnStep, 1, 15, 7);
    display::PanelNumbersDefine(kIncrement, static_cast<int16_t>(rows), kFieldWidth, s.a.extra);
  }
  if (GradingAreaClass(s.a.cls) && s.a.mode != kScreenGrade && s.a.pitch != nullptr) {
    Label(static_cast<int16_t>(row + 1), kLabelColumn, Grading("grvinp15")[0]);
    const float pitch = *s.a.pitch;
    display::PanelLayoutSet(static_cast<int16_t>(row + 1), 14, 0, 1, 15, 7);
    // The panel takes floats, so the pitch goes in as a copy; FieldsRead turns it back into a
    // whole number.
    display::PanelNumbersDefine(kPitch, 1, 5, &pitch);
  }
  // Value/difference switch and the clear button.
  const int16_t lower = static_cast<int16_t>(row + 2);
  if (s.a.mode != kScreenGrade) {
    const Lines sw = Grading("grvinp18");
    Label(lower, kLabelColumn, sw[0]);
    Buttons(kSwitch, display::kPanelButton, lower, 16, -12, 11, {sw[1], sw[2]},
            GradingSettingsCurrent().diffMode == 2 ? 2 : 1);
    Buttons(kClear, display::kPanelButton, lower, 40, 0, 15, {Sheet("cksize5")[0]}, 0);
  } else {
    const Lines g = Grading("grvinp16");
    Label(lower, kLabelColumn, g[4]);
    // The choice and the clear button share the label's row (the mode
    // buttons take the next); the options fill two rows right of the page
    // buttons.
    Buttons(kAskChoice, display::kPanelRadio, lower, 24, -8, 7, {g[5], g[6]}, s.askChoice);
    Buttons(kClear, display::kPanelButton, lower, 44, 0, 15, {Sheet("cksize5")[0]}, 0);
    const Lines o = Grading("grvinp17");
    std::vector<int16_t> on;
    // Toggles 0 and 1 go on row lower + 2, toggles 2 and 3 on row lower + 3.
    for (int k = 0; k < 4; ++k) {
      if (k % 2 == 0)
        display::PanelLayoutSet(static_cast<int16_t>(lower + 2 + k / 2), kOptionColumn,
                                -kOptionStep, 1, 15, 7);
      display::PanelItemAdd(kItemAppend, kOptions, 0, 0, 0, kOptionWidth, o[k].c_str(),
                            static_cast<int16_t>(o[k].size()));
      on.push_back(s.options.values[k]);
    }
    display::PanelChoicesDefine(kOptions, display::kPanelToggle, -1, 0, nullptr, on.data());
  }
  // Must follow the last call of Label, since it defines the panel from the items gathered so far.
  display::PanelChoicesDefine(kLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// Reads every field back (not in the read-only state).
void FieldsRead(Screen& s) {
  // The first size and the column count must be those Build used, or the fields would land on the
  // wrong sizes. The screen's loop therefore turns pages by button only after this has run.
  const int16_t pageFirst = ValueScreenFirstSize();
  const int columns = std::min(s.page, s.last - s.first + 1);
  int16_t count = 0, changed = 0;
  std::vector<int16_t> marks(static_cast<size_t>(std::max(columns, 1)) + 1);
  if (columns > 0 && display::PanelValuesGet(kMarks, marks.data(), &count, &changed) == 0)
    for (int c = 0; c < std::min<int>(count, columns); ++c)
      s.a.marks[pageFirst + c - 1] = marks[static_cast<size_t>(c)] != 0 ? 1 : 0;
  // The marks were read above, so they stay editable while formula results are shown.
  if (s.readOnly) return;
  // Sum mode has labels in place of fields, so there is nothing to fetch. A number that is not
  // finite is dropped and the former one stays.
  if (Numbers(s) && s.a.mode != kScreenSum) {
    for (int r = 0; r < (s.twoRows ? 2 : 1); ++r) {
      std::vector<float> page(static_cast<size_t>(kPageWidth) + 1);
      if (columns > 0 &&
          display::PanelValuesGet(r == 0 ? kValuesX : kValuesY, page.data(), &count, &changed) == 0)
        for (int c = 0; c < std::min<int>(count, columns); ++c)
          if (std::isfinite(page[static_cast<size_t>(c)]))
            s.shown[r * kScreenRowFloats + pageFirst + c - 1] = page[static_cast<size_t>(c)];
    }
    float inc[3] = {};
    if ((s.a.mode == kScreenDefaults || s.a.mode == kScreenEdit) && s.a.extra != nullptr &&
        display::PanelValuesGet(kIncrement, inc, &count, &changed) == 0)
      for (int r = 0; r < std::min<int>(count, 2); ++r)
        if (std::isfinite(inc[r])) s.a.extra[r] = inc[r];
  }
  if (Formulas(s)) {
    for (int r = 0; r < (s.twoRows ? 2 : 1); ++r) {
      char text[kGradingTextBytes + 8] = {};
      if (display::PanelValuesGet(r == 0 ? kTextX : kTextY, text, &count, &changed) == 0 &&
          count > 0) {
        char* dst = s.a.texts + r * kGradingTextBytes;
        // The row is blanked first so that a shorter formula leaves no tail of the longer one
        // before it.
        std::memset(dst, ' ', kGradingTextBytes);
        std::memcpy(dst, text, strnlen(text, kGradingTextBytes));
      }
    }
  }
  float pitch[2] = {};
  // The fraction is cut off and the number held to the 16-bit range before the cast: 3.7 gives 3
  // and 40000 gives 32767.
  if (GradingAreaClass(s.a.cls) && s.a.mode != kScreenGrade && s.a.pitch != nullptr &&
      display::PanelValuesGet(kPitch, pitch, &count, &changed) == 0 && count == 1 &&
      std::isfinite(pitch[0]))
    *s.a.pitch = static_cast<int16_t>(std::clamp(std::trunc(pitch[0]), -32768.0f, 32767.0f));
  if (s.a.mode == kScreenGrade) {
    int16_t ask[3] = {}, on[5] = {};
    // A radio panel answers the number of its chosen item.
    if (display::PanelValuesGet(kAskChoice, ask, &count, &changed) == 0 &&
        (ask[0] == kAskYes || ask[0] == kAskNo))
      s.askChoice = ask[0];
    if (display::PanelValuesGet(kOptions, on, &count, &changed) == 0)
      for (int k = 0; k < std::min<int>(count, 4); ++k) s.options.values[k] = on[k] != 0 ? 1 : 0;
    // Runs at each reading of the fields, so changed options are kept even when the run is then
    // cancelled.
    GradingOptionsSave(s.options);
  }
}

// Works the formulas out for the sizes between the outermost marks.
void FormulasEvaluate(Screen& s) {
  const int current = Current();
  int up = current, down = current;
  // Each later hit replaces the one before, so up ends at the highest marked size and down at the
  // lowest. With nothing marked on a side it stays at the current size.
  for (int z = current + 1; z <= s.last; ++z)
    if (s.a.marks[z - 1] != 0) up = z;
  for (int z = current - 1; z >= s.first; --z)
    if (s.a.marks[z - 1] != 0) down = z;
  for (int r = 0; r < (s.twoRows ? 2 : 1); ++r) {
    const char* text = s.a.texts + r * kGradingTextBytes;
    const int16_t length = TextBlankLength(text, kGradingTextBytes);
    float* v = s.a.values + r * kScreenRowFloats;
    std::vector<int> order;
    // Works outwards from the current size, which comes last itself. With current size 5 and marks
    // at 3, 7 and 8 the order is 6, 7, 8, 4, 3, 5.
    for (int z = current + 1; z <= up; ++z) order.push_back(z);
    for (int z = current - 1; z >= down; --z) order.push_back(z);
    order.push_back(current);
    for (int z : order) {
      if (z < 1 || z > kGradingSizes) continue;
      float result = 0.0f;
      // A formula that fails ends its row: the sizes not yet reached keep the amounts they had,
      // and the other row is still tried.
      if (formula::FormulaEvaluate(text, length, &result,
                                   {formula::kFormulaNamesCheckSheet, static_cast<int16_t>(z)}) !=
          0)
        break;
      v[z - 1] = result;
    }
  }
  // The rows now count as numbers. The texts are left alone, so the way back to the formulas only
  // has to set the flags to 1 again.
  s.a.flags[0] = 0;
  if (s.twoRows) s.a.flags[1] = 0;
  s.readOnly = true;
  ToDisplay(s);
}

void Clear(Screen& s, int16_t item) {
  if (s.a.mode == kScreenGrade) {
    const int current = Current();
    // Item 1 fills the gaps between the current size and the outermost marks. With current size 5
    // and marks at 3 and 8, sizes 3, 4, 6, 7 and 8 end up marked.
    if (item == 1) {
      int up = 0, down = 0;
      for (int z = s.first; z <= s.last; ++z)
        if (s.a.marks[z - 1] != 0) {
          if (z > current) up = z;
          if (z < current && down == 0) down = z;
        }
      for (int z = current + 1; z <= up; ++z) s.a.marks[z - 1] = 1;
      if (down != 0)
        for (int z = down; z < current; ++z) s.a.marks[z - 1] = 1;
    } else {
      std::fill(s.a.marks, s.a.marks + kGradingSizes, int16_t{0});
    }
    return;
  }
  std::fill(s.a.marks, s.a.marks + kGradingSizes, int16_t{0});
  for (int r = 0; r < (s.twoRows ? 2 : 1); ++r) {
    std::fill(s.a.values + r * kScreenRowFloats, s.a.values + (r + 1) * kScreenRowFloats, 0.0f);
    // In sum mode the text is a caption for the screen and not a formula, so it is kept.
    if (s.a.texts != nullptr && s.a.mode != kScreenSum)
      std::memset(s.a.texts + r * kGradingTextBytes, ' ', kGradingTextBytes);
  }
  ToDisplay(s);
}

// Keeps the page full where the range allows it. For sizes 1 to 20 and a page of 9 the last
// possible start is 12, so moving on by 9 from 10 stops at 12. A move of 0 just brings the start
// back into range.
void PageMove(Screen& s, int by) {
  int16_t& f = ValueScreenFirstSize();
  const int lastFirst = std::max(s.first, s.last - s.page + 1);
  f = static_cast<int16_t>(std::clamp(f + by, s.first, lastFirst));
}

}  // namespace

int16_t& ValueScreenFirstSize() {
  // The static keeps the page from one run of the screen to the next, for all modes alike.
  static int16_t first = 1;
  return first;
}

GradingOptions GradingOptionsLoad() {
  GradingOptions o;
  int16_t v[4] = {0, 1, 1, 1};
  if (store::ParFileReadWrite(kParRead, GradingParPath("$$souji", ".tmp").c_str(), nullptr, 0,
                              nullptr, 0, 0, v, 4) != 0)
    return o;
  // An entry other than 0 or 1 is ignored and leaves that option at its default.
  for (int k = 0; k < 4; ++k) o.values[k] = (v[k] == 0 || v[k] == 1) ? v[k] : o.values[k];
  return o;
}

void GradingOptionsSave(const GradingOptions& options) {
  int16_t v[4];
  for (int k = 0; k < 4; ++k) v[k] = options.values[k] != 0 ? 1 : 0;
  store::ParFileReadWrite(kParWrite, GradingParPath("$$souji", ".tmp").c_str(), nullptr, 0, nullptr,
                          0, 0, v, 4);
}

// Fills the sizes from the current one out to the nearest mark on each chosen side. With current
// size 5, a mark at 8 and increment 0.5, sizes 6, 7, 8 get 0.5, 1.0, 1.5 as values, or 0.5 each as
// differences. Below the current size the amounts are negative.
void ValueRowFill(float* row, const int16_t* marks, int16_t side, int current, float increment,
                  bool differences, int first, int last) {
  if (current < 1 || current > kGradingSizes) return;
  row[current - 1] = 0.0f;
  const float cleared = differences ? kNoAmount : 0.0f;
  auto oneSide = [&](int step) {
    int mark = 0;
    for (int z = current + step; z >= first && z <= last; z += step) {
      // The whole side is cleared on the way, so old amounts beyond the mark go as well, and a
      // side without a mark is left cleared.
      row[z - 1] = cleared;
      if (mark == 0 && marks[z - 1] != 0) mark = z;
    }
    if (mark == 0) return;
    int k = 1;
    // Comparing with the size just past the mark works for both directions, where a less-than test
    // would suit only one.
    for (int z = current + step; z != mark + step; z += step, ++k) {
      const float amount = differences ? increment : static_cast<float>(k) * increment;
      row[z - 1] = step > 0 ? amount : -amount;
    }
  };
  if (side == kFillBoth || side == kFillUp) oneSide(1);
  if (side == kFillBoth || side == kFillDown) oneSide(-1);
}

// Runs the screen as a loop: build the panels, wait for an input, read the fields back and carry
// out the action. The caller's buffers hold the edits afterwards whatever the answer is, including
// cancel, so the caller has to look at the answer before using them.
int16_t GradingValueScreen(const ValueScreenArgs& args) {
  Screen s;
  s.a = args;
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  // The size table's limits are forced into 1 to 100 with last not below first, so the indexes by
  // size stay within the rows.
  s.first = std::clamp<int>(t.first, 1, kGradingSizes);
  s.last = std::clamp<int>(t.last, s.first, kGradingSizes);
  s.page = t.groupWidth > 0 ? std::min<int>(t.groupWidth, kPageWidth) : kPageWidth;
  s.page = std::min(s.page, s.last - s.first + 1);
  s.twoRows = s.a.cls >= 4;
  if (s.a.mode == kScreenGrade) s.options = GradingOptionsLoad();
  // Remembered now because the formula and back buttons change the flags during the run.
  const bool formulaOnEntry = Formulas(s);
  SizeDifferenceTable(kDiffLoadAgain, 0, nullptr, nullptr);
  PageMove(s, 0);
  ToDisplay(s);
  int16_t answer = kAnswerNone;
  for (bool done = false; !done;) {
    Build(s);
    // Kept so that an input which turns out to be a command code leaves the numbers as they were.
    float before[2 * kScreenRowFloats];
    std::copy(s.shown, s.shown + 2 * kScreenRowFloats, before);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    if (panel == kWheelBack || panel == kWheelOn || panel == kMiddle) {
      // The view gets the wheel first. Unless it answers 0, the wheel turns a page of sizes, while
      // the middle button has no further effect.
      if (display::ViewPageScroll(panel, 0, 1) == 0) {
        display::ValueCommandCode(0);
        continue;
      }
      display::ValueCommandCode(0);
      if (panel != kMiddle) PageMove(s, panel == kWheelBack ? -s.page : s.page);
      continue;
    }
    if (panel == kViewsRedraw) {
      display::ValueCommandCode(0);
      display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
      continue;
    }
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      std::copy(before, before + 2 * kScreenRowFloats, s.shown);
      continue;
    }
    display::ValueCommandCode(0);
    // Comes before the actions so that they work on what was just typed, and before a page button
    // changes which sizes the fields stand for.
    FieldsRead(s);
    switch (panel) {
      case 0:
        if (item == 0) done = true;  // right button: left without a button
        break;
      case kModeButtons: {
        // Answers in the order in which Build places the buttons; a change there must be repeated
        // here.
        static const int16_t kLine[] = {kAnswerEnds, kAnswerNearest, kAnswerCancel};
        static const int16_t kArea[] = {kAnswerNearest, kAnswerCancel};
        static const int16_t kGrade[] = {kAnswerNamedAreas, kAnswerBoxes, kAnswerCompute,
                                         kAnswerCancel};
        if (item < 1) break;
        if (s.a.mode == kScreenDefaults)
          answer = GradingAreaClass(s.a.cls) ? kArea[std::min(item, int16_t{2}) - 1]
                                             : kLine[std::min(item, int16_t{3}) - 1];
        else if (s.a.mode == kScreenGrade)
          answer = kGrade[std::min(item, int16_t{4}) - 1];
        else
          answer = kAnswerOk;
        done = true;
        break;
      }
      case kPages: {
        const int by[] = {-1, 1, -s.page, s.page};
        if (item >= 1 && item <= 4) PageMove(s, by[item - 1]);
        break;
      }
      case kFill: {
        if (item < 1 || item > 6 || s.a.extra == nullptr) break;
        // Items 1 to 3 fill the x row and 4 to 6 the y row. Item 5 gives row 1 and side (5 - 1) %
        // 3 + 1 = 2.
        const int r = item > 3 ? 1 : 0;
        ValueRowFill(s.shown + r * kScreenRowFloats, s.a.marks,
                     static_cast<int16_t>((item - 1) % 3 + 1), Current(), s.a.extra[r],
                     GradingSettingsCurrent().diffMode == 2, s.first, s.last);
        break;
      }
      case kFormulaButton:
        ToValues(s);
        FormulasEvaluate(s);
        break;
      case kBackToFormula:
        s.readOnly = false;
        s.a.flags[0] = 1;
        if (s.twoRows) s.a.flags[1] = 1;
        break;
      case kSwitch:
        if (item == 1 || item == 2) {
          if (item != GradingSettingsCurrent().diffMode) {
            // The order matters: the numbers are first converted back under the old setting, then
            // the setting changes, then they are shown anew. Switching first would read values as
            // differences or the reverse.
            ToValues(s);
            SizeDifferenceTable(item == 1 ? kDiffShowValues : kDiffShowDifferences, 0, nullptr,
                                nullptr);
            ToDisplay(s);
          }
        }
        break;
      case kClear:
        if (s.a.mode != kScreenGrade) ToValues(s);
        Clear(s, item);
        break;
      default: break;
    }
  }
  // In grade mode the first flag carries the ask choice out to the caller.
  if (s.a.mode == kScreenGrade && s.a.flags != nullptr) s.a.flags[0] = s.askChoice;
  // Formula results already stand in the caller's values and could not be edited, so they need no
  // conversion back.
  if (s.a.mode != kScreenGrade && !s.readOnly) ToValues(s);
  display::PanelsReset(kPanelsStart);
  // The screen is gone: clicks in the views are input steps again.
  display::PanelInputActiveSet(false);
  if (formulaOnEntry) display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

}  // namespace grading
