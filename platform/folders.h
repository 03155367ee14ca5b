// The folders the program works with, decided in one place.
//
//   program folder   what ships with the program: command table, messages,
//                    skin and start pictures, panel forms, stroke font. Only
//                    ever read, so an installed program may sit in a folder
//                    its users cannot write.
//   work folder      the work files ("sys$data", the kept copies "$$-1" and
//                    "$$-2"), the value heap: $XDG_DATA_HOME/quelmar/work
//                    by default
//                    (~/.local/share/quelmar/work). The running program's
//                    current folder.
//   settings folder  the parameter files ("$$env1.par", "$$undo.par", ...):
//                    $XDG_CONFIG_HOME/quelmar by default (~/.config/quelmar).
//   data folder      the pictures and side files a pattern carries in its
//                    attached archive, unpacked there when it is loaded:
//                    "data" beside the work folder by default
//                    (~/.local/share/quelmar/data). Never one of the
//                    program's own folders.
//   runtime folder   the single-copy lock, the named mutexes and the undo
//                    journal (RuntimeFolder, sync.h): per user and machine.
//
// The program names its folders at start (FoldersStart); until then, as in
// the unit tests, the settings go to the current folder and program files
// are looked for there.
#pragma once

#include <string>

namespace platform {

// The user's home folder ($HOME, else the password entry's, else /tmp).
std::string HomeFolder();
// $XDG_DATA_HOME, or ~/.local/share when it is unset or relative: the base
// of the program's per-user data (the work folder, the drive folders of
// paths.h).
std::string DataHome();

// $XDG_DATA_HOME/quelmar/work, or ~/.local/share/quelmar/work when
// XDG_DATA_HOME is unset or relative.
std::string WorkFolderDefault();
// $XDG_CONFIG_HOME/quelmar, or ~/.config/quelmar.
std::string SettingsFolderDefault();

// Names the program folder (read only), makes the work, data and settings folders
// (with their parents, mode 0700 for what is made) and enters the work
// folder. Returns "" when done, else a sentence that says which folder could
// not be made or entered.
std::string FoldersStart(const std::string& programFolder, const std::string& workFolder,
                         const std::string& settingsFolder);

// The program folder; "" before FoldersStart (the current folder).
std::string ProgramFolder();
// A file shipped with the program, as a native path: "<program folder>/name",
// or the name itself while no program folder is named or when it is absolute.
std::string ProgramFilePath(const std::string& name);

// The settings folder; "" before FoldersStart (the current folder).
std::string SettingsFolder();
// The work folder; "" before FoldersStart (the current folder).
std::string WorkFolder();
// The data folder FoldersStart makes beside the work folder ("" before).
std::string DataFolder();
// "data" in the folder that holds the work folder.
std::string DataFolderBeside(const std::string& workFolder);

// The folder a file dialog proposes while no pattern has been opened or
// saved: the folder the program was started from, unless that is one of the
// program's own folders, in which case the user's home folder.
std::string DocumentFolder();
void DocumentFolderSet(const std::string& startFolder);

// The per-user drive map (paths.h), "drives.ini" in the settings folder;
// FoldersStart loads it. Before FoldersStart the name alone.
std::string DriveMapPath();

// Makes a folder and its missing parents (mode 0700): 0, or the errno value.
int FolderMakeAll(const std::string& nativePath);

// Forgets every folder named above (tests).
void FoldersReset();

}  // namespace platform
