// Parameter files and path building.
//
// Nearly every command keeps its last settings in a small binary parameter
// file ("$$env1.par", "$$real.par", ...).  The file has no header: it is three
// raw blocks one after another, exactly as they lie in the caller's buffers:
//
// | Offset                      | Size                  | Block                        |
// |-----------------------------|-----------------------|------------------------------|
// | 0                           | 4 x items             | 1: 4-byte floats or integers |
// | 4 x items                   | records x width       | 2: fixed-width records       |
// | 4 x items + records x width | 2 x shorts            | 3: signed 16-bit integers    |
//
// The reader must pass the same counts and width the writer used.  A whole
// file stays below 65,536 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace store {

// Largest parameter file (bytes): the layout must stay below this.
inline constexpr int32_t kParFileLimit = 65536;

// mode 1 reads, any other mode writes.  Result 0 when the file was read or
// written; 1 otherwise:
//  - reading: the file is missing or unreadable, stayed in use by another
//    program for longer than the retry wait, or the layout is refused; the
//    blocks with positive counts are then zero-filled, and the caller puts
//    its defaults in their place.  A file shorter than the layout fills what
//    it has; the bytes past its end keep what the buffers held.
//  - writing: the file could not be created or fully written, or the layout is
//    refused.
// A layout is refused when a count or the width is negative or the three
// blocks together take 65,536 bytes or more.
int16_t ParFileReadWrite(int16_t mode, const char* path, void* block1, int16_t itemCount,
                         void* block2, int16_t recordCount, int16_t recordWidth, void* block3,
                         int16_t shortCount);

// Folder and name of a built path take at most this many bytes; an extension
// at most kPathExtensionMax more.
inline constexpr int kPathPartMax = 256;
inline constexpr int kPathExtensionMax = 63;
// A buffer of this size holds every path PathBuild makes, with its terminator.
inline constexpr int kPathMax = kPathPartMax + kPathExtensionMax + 1;

// Builds folder + '\' + name + extension into path (kPathMax bytes are always
// enough) and returns 0.  Trailing blanks,
// CR and LF of each part are dropped; a folder starting with a blank is empty;
// a folder of one or two bytes ("C:") gets no separator; folder and name
// together take at most 256 bytes.  A non-empty extension (with its dot)
// replaces the name's own extension.
int16_t PathBuild(const char* name, const char* folder, const char* extension, char* path);

// The program's folders (platform/folders.h) as folders of the program's
// texts (Shift-JIS), for PathBuild: the folder of the files shipped with the
// program (read only) and the folder of the parameter files. Both are " ",
// the current folder, until the program names its folders at start.
std::string ProgramFolderText(const char* subfolder = nullptr);
std::string SettingsFolderText();
// A parameter file of the settings folder: name and extension into path
// (kPathMax bytes).
void SettingsPathBuild(const char* name, const char* extension, char* path);

// Path kinds for PathCheck.
inline constexpr int16_t kPathKindFile = 1;
inline constexpr int16_t kPathKindFolder = 2;

// 1 when path exists as the expected kind; 0 when it is missing or of the
// other kind (told to the user in a message box titled caption unless the
// caption is empty); -1 when the drive is not ready (always told).
int16_t PathCheck(int16_t kind, const char* path, const char* caption);

}  // namespace store
