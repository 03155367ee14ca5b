// The photo digitizer's persistent settings ("Photrace.ini" in the program
// folder), the output folder and file name made from an input photograph's
// path, the disposal of converted photographs, and the output list
// "PTOutputImgInfo.txt" through which the main program learns which rectified
// images were made.  Paths are native ('/' separators); folders end with '/'.
#pragma once

#include <string>
#include <vector>

#include "photrace/lattice_geometry.h"

namespace photrace {

inline constexpr const char* kSettingsFileName = "Photrace.ini";
inline constexpr const char* kOutputListFileName = "PTOutputImgInfo.txt";
inline constexpr double kSheetWidthDefault = 1360.0;
inline constexpr double kSheetHeightDefault = 1280.0;

struct PhotoScanSettings {
  int outputDpi = 60;
  std::string nameAffix = "out_";
  int affixPosition = 0;     // 0: affix + base name, 1: base name + affix
  std::string outputFolder;  // empty: "OutData/" below the input folder
  int outputFormat = 0;      // 0 JPEG, 1 BMP, 2 TIFF
  int inputDisposal = 0;     // 0 keep, 1 rename with "SCN_", 2 delete
  std::string lastInputFolder;
  double sheetWidth = kSheetWidthDefault;    // mm, the 17 cells across
  double sheetHeight = kSheetHeightDefault;  // mm, the 16 cells down

  // Only a dpi above 0 is taken.
  void OutputDpiSet(int dpi);
  // A size of 0 or below (or not a number) resets to the default.
  void SheetWidthSet(double mm);
  void SheetHeightSet(double mm);
};

void PhotoScanSettingsSetDefault(PhotoScanSettings& settings);

// Reads the settings file at `path` into `settings`.  False, nothing changed,
// when the file cannot be opened or its first line is not the marker.  A
// malformed line leaves its setting as it was.
bool PhotoScanSettingsLoad(PhotoScanSettings& settings, const std::string& path);
// Writes the ten lines of the settings file; the old file is replaced only
// once the new one is complete.  False when it could not be written (the
// program reports nothing).
bool PhotoScanSettingsSave(const PhotoScanSettings& settings, const std::string& path);

// Decides the run's output folder for the first photograph `inputPath` (the
// settings' folder, or "OutData/" beside the photograph), makes it when it is
// missing (one level: a missing parent fails) and stores it, ending with '/',
// in `outputFolder`.  False when it neither exists nor can be made.
bool OutputFolderPrepare(const PhotoScanSettings& settings, const std::string& inputPath,
                         std::string& outputFolder);
// The output image path of `inputPath`: the run's output folder, the base
// name with the affix before or after it, and the extension of the format
// (none for an unknown format, whose save then fails).
std::string OutputPathBuild(const PhotoScanSettings& settings, const std::string& outputFolder,
                            const std::string& inputPath);
// Keeps, renames ("SCN_" before the name, in the same folder) or deletes a
// converted photograph as the settings say.  False when the photograph is
// missing or the disposal unknown.  A rename to a name already taken leaves
// the photograph as it is (and still answers true, as a refused rename or
// delete does).
bool InputPhotoDispose(const PhotoScanSettings& settings, const std::string& inputPath);
// Writes the output list of a run into `outputFolder` (the current folder
// when empty), replacing an old one.  False when it cannot be written.
bool PhotoScanOutputListWrite(const std::string& outputFolder,
                              const std::vector<PhotoScanResult>& results);

// The folder part of a path, up to and including its last '/' ("" for none).
std::string PathFolderOf(const std::string& path);
// The name after the last '/'.
std::string PathNameOf(const std::string& path);

}  // namespace photrace
