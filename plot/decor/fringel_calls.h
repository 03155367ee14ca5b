// What the main program's calls into the Fringel library share: the two
// folder settings ("$hatcdir.par" for the hatch table, "$frngdir.par" for the
// decorative lines, both in the per-user settings folder since the program
// folder stays read only), the folder loop that lets the user pick another
// folder from inside a library dialog, the one-at-a-time guard around every
// call, and the plot-page notices of hatchings and decorative lines that a
// plotter cannot draw.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fringel/fringel.h"

namespace plot {

// Which folder setting a call uses.
enum FringelFolderKind : int16_t {
  kFolderHatch = 0,  // the hatch table, "$hatcdir.par", prompt "hatch5"
  kFolderDecor = 1,  // the decorative lines, "$frngdir.par", prompt "fringe3"
};

// The hatch folder with a trailing separator: read from "$hatcdir.par" on
// first use; without the file a per-user folder filled with the shipped
// hatch table on first use (the program folder while no settings folder is
// named).
std::string HatchFolderGet();
// Writes the folder into the kind's setting file in the settings folder; 0,
// 1 when it cannot be written (the folder is then kept for the run only).
int16_t FringelFolderSave(int16_t kind, const std::string& folder);

// Runs the export with the block until it returns without emptying the
// block's folder; an emptied folder (the dialog's folder-change button)
// shows the folder dialog with the kind's prompt: a chosen folder is saved
// and taken, a cancelled one leaves the old folder; the export runs again.
// Afterwards the data folder is made current again. The export's last
// result; 0 without a call when another library call runs.
int32_t FringelFolderLoop(int16_t kind, FringelParamBlock& block,
                          int32_t (*exportCall)(FringelParamBlock*));

// One guarded library call: 0 without a call while another one runs (the
// block is left as filled, as if the user cancelled).
int32_t FringelGuardedCall(int32_t (*exportCall)(FringelParamBlock*), FringelParamBlock& block);

// The notices of a plot page: "hatch1" and "fringe2" each at most once a
// page; the page start clears them.
void PlotPageNoticesClear();
void PlotPageNoticeShow(const char* key);

// The start state (tests): folders unread, notices cleared, fill settings
// back to none and white.
void FringelCallsReset();

}  // namespace plot
