// The forms of the size-table grading lines; see the header.
#include "grading/tables/table_lines_forms.h"

#include <algorithm>
#include <cstring>

#include "display/panels/panel_dialog.h"

namespace grading {

namespace {

// Runs a kind's setup or table form as a dialog and turns the result into the answer block. The
// caller fills a form structure, PairSetupFormRun or PairTableFormRun packs it into text and
// choice arrays, FormRun shows the dialog, and what was typed and chosen goes back into the same
// structure. EndState must see the raw dialog result, because some buttons are renumbered
// afterwards and then share a number with others.
constexpr int kSlotBytes = 80;
constexpr int16_t kTextSlots = 10;
constexpr int16_t kTextInOut = 2;
constexpr int16_t kNumbersInOut = 2;
constexpr int16_t kChoicePanels = kPairAnswerShorts;
constexpr int16_t kMarkGraded = 1;
constexpr int16_t kMarkNot = 2;
constexpr int16_t kCancelled = 0;
constexpr int16_t kPageBackKey = -11;
constexpr int16_t kPageForwardKey = -12;

const char* const kSetupForms[4] = {"sys$gim1", "sys$gis1", "sys$gip1", "sys$gik1"};
const char* const kTableForms[4] = {"sys$gim3", "sys$gis3", "sys$gip3", "sys$gik3"};

// The end state of a dialog's result: cancelled (0 or a failed form), an
// item that does not end the form, or ended by the item.
int16_t EndState(int16_t result) {
  // The page keys are negative like a failed form, so they must be taken out before the test for 0
  // or less, which would report them as cancelled.
  if (result == kPageBackKey || result == kPageForwardKey) return 1;
  if (result <= kCancelled) return kEndCancelled;
  if (result == kCommandClearName || result == kCommandClearNumbers || result == kCommandMeasure)
    return kEndNotEnded;
  return result == kEndCancelled ? kEndCancelled : int16_t{1};
}

// Runs the form with the name field cleared; the name typed comes back.
int16_t FormRun(const char* form, char* texts, float* numbers, int16_t numberCount,
                int16_t* choices, char* name) {
  // The name lies in the first bytes of slot 1, so the captions in the later slots survive this
  // clearing.
  std::memset(texts, ' ', kPairNameBytes);
  display::PanelCapacity cap;
  cap.texts = kTextSlots;
  cap.numbers = numberCount;
  cap.choices = kChoicePanels;
  const int16_t result =
      display::PanelDialogRun(form, 0, 1, texts, kTextInOut, numbers, kNumbersInOut, choices, cap);
  std::memcpy(name, texts, kPairNameBytes);
  name[kPairNameBytes] = '\0';
  return result;
}

}  // namespace

void PairTableForm::SizeName(int row, const char* six) {
  std::memcpy(sizeNames[row - 1], six, 6);
  sizeNames[row - 1][6] = '\0';
}

const char* PairFormName(int16_t kind, bool table) {
  const int k = std::clamp<int>(kind, 1, 4) - 1;
  return table ? kTableForms[k] : kSetupForms[k];
}

int16_t PairSetupFormRun(int16_t kind, PairSetupForm& f) {
  char texts[kTextSlots * kSlotBytes];
  std::memset(texts, ' ', sizeof texts);
  int16_t choices[kChoicePanels] = {};
  const int16_t result = FormRun(PairFormName(kind, false), texts, f.numbers.data(),
                                 static_cast<int16_t>(f.numbers.size()), choices, f.name);
  f.answer.fill(0);
  f.answer[kAnswerEndState - 1] = EndState(result);
  // Result 11 becomes item 1, the same as the read button, and 12 becomes item 2; the end state
  // tells them apart, being 0 for the clearing and 1 for the read button.
  if (result == kCommandClearName || result == kCommandClearNumbers)
    f.answer[0] = static_cast<int16_t>(result - kCommandClearName + 1);
  else if (result > 0)
    f.answer[0] = result;
  return result;
}

int16_t PairTableFormRun(int16_t kind, PairTableForm& f) {
  char texts[kTextSlots * kSlotBytes];
  std::memset(texts, ' ', sizeof texts);
  // Row 1 starts at byte 80, behind the name slot. The terminator is left out, so the rest of a
  // slot stays blank.
  for (int row = 1; row <= kPairRowsShown; ++row)
    std::memcpy(texts + row * kSlotBytes, f.sizeNames[row - 1], std::strlen(f.sizeNames[row - 1]));
  int16_t choices[kChoicePanels] = {};
  for (int row = 0; row < kPairRowsShown; ++row)
    choices[row] = f.answer[static_cast<size_t>(row)] != 0 ? kMarkGraded : kMarkNot;
  for (int k = kAnswerReferenceRow; k < kAnswerReferenceRow + 8; ++k)
    choices[k - 1] = f.answer[static_cast<size_t>(k - 1)];
  const int16_t result = FormRun(PairFormName(kind, true), texts, f.numbers.data(),
                                 static_cast<int16_t>(f.numbers.size()), choices, f.name);
  for (int row = 0; row < kPairRowsShown; ++row)
    f.answer[static_cast<size_t>(row)] = choices[row] == kMarkGraded ? int16_t{1} : int16_t{0};
  for (int k = kAnswerReferenceRow; k < kAnswerReferenceRow + 8; ++k)
    f.answer[static_cast<size_t>(k - 1)] = choices[k - 1];
  f.answer[kAnswerEndState - 1] = EndState(result);
  f.answer[kAnswerPaged - 1] = 0;
  if (result >= kCommandPageFirst && result <= kCommandPageLast) {
    // The page commands come back as 1 to 4, which are also button numbers: 23 returns 3 with the
    // flag set, while button 3 returns 3 with the flag 0.
    f.answer[kAnswerPaged - 1] = 1;
    return static_cast<int16_t>(result - kCommandPageFirst + 1);
  }
  return result;
}

}  // namespace grading
