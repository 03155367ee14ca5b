// The main window: its class, creation, the window procedure that turns every
// message into the input state, the entry box's subclass procedure, and the
// window-size dependent layout the screen code reads.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/types.h"

namespace shell {

// The layout values the window procedure computes on every size message,
// beside those of ScreenMetrics (window_metrics_standin.h).
struct ScreenLayout {
    int16_t drawingHeight = 0;   // client height - 65
    int16_t characterWidth = 8;  // average character width of the interface font
    int16_t cellRows = 0;
    int16_t cellColumns = 0;
    int16_t promptArea[4] = {};  // left, top, right, bottom
    int16_t listRows = 0;
    int16_t laidOutWidth = 0;
    int16_t laidOutHeight = 0;
};
const ScreenLayout& ScreenLayoutCurrent();

// The parts of the input state that the shared InputState does not hold.
struct InputStateExtra {
    platform::ui::Hwnd owner = 0;  // the window whose procedure ran last
    int16_t wheelX = 0;
    int16_t wheelY = 0;
    int16_t leftButtonDown = 0;
};
InputStateExtra& InputStateExtraCurrent();

// Set once the system configuration has been read: the interface scale then
// takes the factor 0.8.
void ConfigurationLoadedSet(bool loaded);

int MainWindowClassRegister(int instance);
// 1, or 0 when the main window or its edit child could not be created.
int MainWindowCreate(int instance, int showMode, bool fullScreen = false);
platform::ui::Hwnd MainWindowHandle();
platform::ui::Hwnd EntryBoxHandle();

std::intptr_t MainWindowProc(platform::ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam);
std::intptr_t EntryFieldProc(platform::ui::Hwnd window, unsigned message, std::uintptr_t wParam,
                             std::intptr_t lParam);

// Destroys the window and forgets every state (tests).
void MainWindowReset();

}  // namespace shell
