// The folders the program works with, decided in one place.
//
//   program folder   what ships with the program: command table, messages,
//                    skin and start pictures, panel forms, stroke font. Only
//                    ever read, so an installed program may sit in a folder
//                    its users cannot write.
//   programs folder  the programs started beside this one (the photo
//                    digitizer, the workbook converter, partner programs).
//                    In the build's layout the program folder itself; in the
//                    installed layout <prefix>/bin, while the program folder
//                    is <prefix>/share/quelmar (ProgramLocationFind).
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

// Where a program's own files lie, found from its executable:
//   the build's layout      everything in one folder, the executable's
//                           (build/bin, or a copy of it);
//   the installed layout    <prefix>/bin/<program>, the shared libraries in
//                           <prefix>/lib/quelmar, the data in
//                           <prefix>/share/quelmar; told apart by the command
//                           table in that data folder, so the same tree works
//                           under any prefix.
// `override` (a setting of the caller, QUELMAR_HOME) names one folder that
// holds both, as the build's layout does. A symbolic link to the executable
// is followed first. Both fields are "" when the folder cannot be found (an
// override that is no folder, an executable that does not exist).
struct ProgramLocation {
  std::string data;      // the program folder
  std::string programs;  // the programs folder
};
ProgramLocation ProgramLocationFind(const std::string& executable, const std::string& override);

// Names the program folder (read only) and the programs folder ("" for the
// program folder itself), makes the work, data and settings folders (with
// their parents, mode 0700 for what is made) and enters the work folder.
// Returns "" when done, else a sentence that says which folder could not be
// made or entered.
std::string FoldersStart(const std::string& programFolder, const std::string& workFolder,
                         const std::string& settingsFolder,
                         const std::string& programsFolder = std::string());

// The program folder; "" before FoldersStart (the current folder).
std::string ProgramFolder();
// A file shipped with the program, as a native path: "<program folder>/name",
// or the name itself while no program folder is named or when it is absolute.
std::string ProgramFilePath(const std::string& name);
// A program started beside this one, as a native path: "<programs
// folder>/name", or the name itself while no folder is named or when it is
// absolute.
std::string ProgramRunPath(const std::string& name);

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
