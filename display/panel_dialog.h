// Dialogs run from panel definition files (the "sys$" forms beside the
// program and the user dialogs): PanelDialogRun loads the form, shows it,
// waits and hands back the item that closed it with the edited values.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace display {

// Runs the form `name`. texts: 80-byte slots, one per text field (in and
// out when textFlag is non-zero); numbers: one float per number field (in
// and out when numberFlag is non-zero); choices: one short per choice panel
// (in and out). Returns the item that ended the dialog (0 or below:
// cancelled), or -3 when the form cannot be opened.
int16_t PanelDialogRun(const char* name, int16_t mode, int16_t restore, char* texts, int16_t textFlag,
                       float* numbers, int16_t numberFlag, int16_t* choices);

// ---- scripted answers (the stand-in's only way to be answered) ----
// One answer for the next run of a form: the values the user would leave in
// the form and the item that closed it. Slots not listed keep their value.
struct PanelDialogAnswer {
    const char* form = "";                        // the form it answers ("" = any)
    int16_t item = 0;                             // the item that closed the dialog
    std::vector<std::pair<int, int16_t>> choices; // (slot of the caller's choices, chosen item)
    std::vector<std::pair<int, float>> numbers;   // (slot of the caller's numbers, value)
};
void PanelDialogScriptPush(const PanelDialogAnswer& answer);
void PanelDialogScriptReset();
// Forms run since the last reset, by name (tests check which form ran).
const std::vector<std::vector<char>>& PanelDialogLog();

}  // namespace display
