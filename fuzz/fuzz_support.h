// What most entries have in place before their reader runs, as the program
// has it after start-up: the message files open, the drawing store with
// work file 1 (empty), the value heap and the drawing state, element boxes
// measured by the geometry kernel, undo off, the work folder and the data
// folder (device folder 19) inside the run's folder.
#pragma once

#include <string>

#include "store/tests/input_double.h"

namespace fuzz {

// The operations' input as a user who gives nothing and presses OK in every
// box answers it (installed by StoreStart); an entry sets what its reader
// asks for besides.
storetest::InputDouble& Input();

void StoreStart();
// StoreStart, and easy-order grading started afresh (no rules loaded).
void EasyOrderStart();
// Work file 1 made afresh and empty (after an import filled it), so that a
// long run does not grow the drawing.
void WorkFileFresh();
// The data folder (RunPath("data")).
std::string DataFolder();
// "x:\" names the run's folder in the program's paths, "s:\" its data
// folder: the device folder entries hold at most 29 bytes.
std::string RunFolderAsDrive();

}  // namespace fuzz
