// Stand-in for the work-folder switch, held here until the file utilities
// are built: it remembers and changes the current drive and folder, but asks
// for no disk while a drive is not ready and shows no box when a folder is
// missing (it answers 1, as the real switch does after its box).
#pragma once

#include <cstdint>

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
// the folder on it in folder (may be empty): 0, or 1 when both are empty or
// the change fails. Other modes do nothing; 0.
int16_t WorkFolderSwitch(int16_t mode, char* path, char* folder);

// The program's work folder as remembered at start-up (filled there with
// mode 1); commands that wander return to it with mode 2.
FolderPair& WorkFolderRemembered();

void WorkFolderStandinReset();

}  // namespace files
