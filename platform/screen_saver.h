// Holding the screen saver off while a long input runs without mouse or
// keyboard (a tablet digitizing session).
//
// The hold is asked of the desktop (an idle inhibitor of the session
// manager) by a helper process that ends with the program, so a crash never
// leaves the screen saver switched off; the user's settings are not touched.
#pragma once

namespace platform {

// on: holds the screen saver off (nested holds count); off: releases one
// hold. True while a hold is asked for. Where the desktop offers no
// inhibitor nothing happens.
bool ScreenSaverHold(bool on);
// Holds counted now (tests).
int ScreenSaverHolds();

}  // namespace platform
