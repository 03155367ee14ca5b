// The main window: its class, creation, the window procedure that turns every
// message into the input state (shell/input/input_state.h), the entry box's
// subclass procedure, and the window-size dependent layout it writes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"
#include "shell/input/input_state.h"

namespace shell {

// The blocks of a running plot sent per tick of the plot timer: by the
// plotter model while a job writes to the plotter (plot state 1), else 100.
int PlotBlocksPerTick(int16_t plotState, int16_t plotterModel, int16_t plotterSubModel);

// Set once the system configuration has been read: the interface scale then
// takes the factor 0.8.
void ConfigurationLoadedSet(bool loaded);

int MainWindowClassRegister(int instance);
// 1, or 0 when the main window or its edit child could not be created.
int MainWindowCreate(int instance, int showMode, bool fullScreen = false);
platform::ui::Hwnd MainWindowHandle();
// Set while the views are repainted or another long drawing runs: no view
// repaint starts from a paint message or the Insert key meanwhile.
bool RepaintGuard();
void RepaintGuardSet(bool on);
platform::ui::Hwnd EntryBoxHandle();

std::intptr_t MainWindowProc(platform::ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam);
std::intptr_t EntryFieldProc(platform::ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam);

// Destroys the window and forgets every state (tests).
void MainWindowReset();

}  // namespace shell
