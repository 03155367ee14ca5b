// The partner programs' interface file, kept here until its runner is built:
// the file is opened and closed, but no input is read from it.
#pragma once

#include <cstdint>

namespace files {

// Mode 0 opens the interface file at path (a program path): 0, or 1 after a
// message when it cannot be opened. Mode -1 closes it. Returns 0 there.
int16_t InterfaceFileOpenClose(int16_t mode, const char* path);
// True while an interface file is open.
bool InterfaceFileIsOpen();
// Forgets the open file (tests).
void InterfaceFileReset();

}  // namespace files
