// The work folder and the switch between folders. The program keeps its
// parameter files in its own work folder but lets the user work with files on
// any drive and folder, removable drives included: a command that touches
// another folder changes into it and afterwards returns to the folder pair
// remembered at start-up. A drive that is not ready is asked for ("ufdisk1")
// until it is or the user cancels; a folder that cannot be entered is told
// ("ufdisk2").
#pragma once

#include <cstdint>
#include <string>

namespace files {

inline constexpr int kFolderPathMax = 260;

// A remembered drive and folder: the drive as a lower-case letter and ":",
// the folder as the full current folder of that drive.
struct FolderPair {
  char drive[4] = {};
  char folder[kFolderPathMax + 1] = {};
};

// Mode 1 fills path (4 bytes) and folder (261 bytes) with the current drive
// and folder; 0. Mode 2 changes to the drive text or folder path in path and
// the folder on that drive in folder (may be empty): 0 when done; 1 when both
// are empty, the user cancelled the "insert a disk" question, or the folder
// cannot be entered (after the "ufdisk2" box). Other modes do nothing; 0.
int16_t WorkFolderSwitch(int16_t mode, char* path, char* folder);

// The program's work folder as remembered at start-up (filled there with
// mode 1); commands that wander return to it with WorkFolderReturn.
FolderPair& WorkFolderRemembered();
// WorkFolderSwitch mode 2 with the remembered pair; 0 when nothing is
// remembered yet (unit tests: the current folder stays).
int16_t WorkFolderReturn();

// The folder of the program's own scratch files (the temporary archive):
// a program path without a trailing separator; empty for the current folder.
std::string& WorkFolder();

void WorkFolderReset();

}  // namespace files
