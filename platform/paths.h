// Windows paths, drives, folders and the current folder.
//
// The program's texts name files the Windows way ("C:\work\coat.pan",
// "g_bmp\QL_PATTERN_OPEN.BMP", any case).  NativePath is the one place where
// such a text becomes a native path: the drive letter is replaced by the folder
// that the settings map to that drive, backslashes become '/', the Shift-JIS
// bytes become UTF-8, and existing components are found regardless of case.
//
// Drive letters map to folders: DriveFolderSet names one; an unnamed drive
// uses the per-user default $XDG_DATA_HOME/quelmar/drives/<letter>
// ($HOME/.local/share/quelmar/drives/<letter> when XDG_DATA_HOME is unset), so
// "C:\work" is ~/.local/share/quelmar/drives/c/work.  A drive is ready when its
// folder exists.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Drive numbers: 1 = A, 2 = B, 3 = C, ... 26 = Z.
inline constexpr int kDriveCount = 26;

// Maps a drive to a native folder; an empty folder restores the default.
// Returns 0, or 15 for a drive number outside 1 to 26.
int DriveFolderSet(int drive, const std::string& nativeFolder);
// The native folder of a drive (the default when none was set); "" for a
// drive number outside 1 to 26.
std::string DriveFolderGet(int drive);
// True when the drive's folder exists.
bool DriveReady(int drive);
// The drive number of a letter ('a'..'z' or 'A'..'Z'), else 0.
int DriveNumberOfLetter(char letter);

// Converts a path of the program (Shift-JIS bytes, Windows or native form) to
// a native path:
//   "X:\a\b" and "X:/a/b"   the folder of drive X, then a/b
//   "X:a\b"                 the current folder of drive X, then a/b
//   "\a\b"                  the folder of the current drive, then a/b
//   "a\b"                   relative to the current folder (stays relative)
//   "/a/b"                  a native absolute path: kept; backslashes still
//                           become '/', since the program joins folder and
//                           name with one
// A component that exists as written is kept; otherwise an existing one that
// differs only in ASCII case is taken; from the first that does not exist on,
// the rest are kept as written, so a file can be created under the given
// name.  In the drive forms "." and ".." are taken by name and ".." stops at
// the drive's folder, as at the root of a Windows drive.  Returns
// "" for an empty path, bytes that are not Shift-JIS, or a UNC path
// ("\\server\share"), which no drive maps.
std::string NativePath(const std::string& programPath);

// A program path as a person reads it in a message, on the prompt line or in
// a form: the native path NativePath gives ('/' between the names, a drive
// as the folder it maps to), in the program's text bytes (Shift-JIS). A
// path that names no native one keeps its bytes with each backslash made
// '/': a backslash reads as a yen sign in the Japanese fonts. What the
// records hold stays the program path; only what is shown is mapped.
std::string PathShown(const std::string& programPath);

// The program path's own bytes with each backslash made '/' (the second
// byte of a double-byte character kept): what PathShown falls back to, and
// what a field too narrow for the native path shows.
std::string PathSlashesShown(std::string programPath);

// The current drive (1 to 26).  At start it is the drive whose folder holds
// the process's current folder, else 3 (C).
int DriveCurrentGet();
// Makes the drive current and moves into its current folder: 0, or 15 when the
// number is outside 1 to 26 or the drive is not ready.
int DriveCurrentSet(int drive);

// The current folder of a drive (0 = the current drive) in Windows form
// ("C:\work"); for the current drive when the process's current folder lies
// under no drive, its native path.  Returns 0, or 15 for a bad drive number.
int FolderCurrentGet(int drive, std::string* folder);
// Changes the current folder (a program path as for NativePath); the drive of
// the path becomes the current drive.  0, or 2/3 when the folder does not
// exist, 5 when it may not be entered.
int FolderCurrentSet(const std::string& programPath);

// Creates one folder (native path): 0, 183 when it exists, 3 when its parent
// is missing, 5 when it may not be made.
int FolderCreate(const std::string& nativePath);
// Removes an empty folder: 0, 2/3 when missing, 145 when not empty.
int FolderRemove(const std::string& nativePath);

enum class PathKind {
  Missing,  // nothing of that name, or it cannot be reached
  File,     // a file (or anything that is not a folder)
  Folder,   // a folder
};
// What a native path names.
PathKind PathKindGet(const std::string& nativePath);

// Free and total bytes of the file system that holds the native path: 0, or
// the error code (3 when the path does not exist).
int DiskSpaceGet(const std::string& nativePath, uint64_t* freeBytes, uint64_t* totalBytes);

// The allocation unit (bytes) of the file system that holds the native path:
// 0, or the error code (3 when the path does not exist).
int ClusterBytesGet(const std::string& nativePath, uint64_t* clusterBytes);

// A native folder (UTF-8) as a program path: "X:\a\b" when a drive's folder
// holds it (the deepest such drive), else the native path itself; Shift-JIS.
// "" when the name cannot be written in Shift-JIS.
std::string ProgramPathOf(const std::string& nativeFolder);

// True when the drive keeps its per-user default folder (no folder was set
// for it); false for a drive number outside 1 to 26.
bool DriveFolderIsDefault(int drive);

// The per-user drive map: a private-profile file whose section [drives]
// holds one key per mapped letter, "d=/home/ann/patterns". Loading sets the
// drives it names (an entry that is not an absolute folder is passed over)
// and returns how many were set.
int DriveMapLoad(const std::string& mapFile);

// The shortest program path of an existing native folder, for a record that
// has room for `room` bytes: the path of ProgramPathOf when it fits; else
// the folder gets a drive letter of its own (the first of D to Z that has
// no folder set and whose default folder does not exist), written into the
// drive map, and the answer is that drive's root "x:". "" when no letter
// is free, the map cannot be written or the folder does not exist.
// A record that ends its text at the first blank (`blankEnds`) takes no
// path with a blank in it: such a folder gets a drive letter too.
std::string DriveFormFitting(const std::string& nativeFolder, size_t room,
                             const std::string& mapFile, bool blankEnds = false);

// Forgets the drive mappings and the drives' current folders (tests).
void PathsReset();

}  // namespace platform
