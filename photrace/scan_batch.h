// The batch of the photo digitizer once the user has chosen the photographs:
// the output folder from the first one, each photograph converted in turn
// with its progress line, converted photographs disposed of, failures
// reported one by one, and the output list written at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "photrace/lattice_geometry.h"
#include "photrace/progress_dialog.h"
#include "photrace/scan_settings.h"

namespace photrace {

// Converts one photograph (input path, output path, the run's lattice, the
// progress dialog) and on success fills the result; the program passes
// PhotoConverter's PhotoConvert and PhotoConverterResultGet.
using PhotoConvertFunction =
    std::function<bool(const std::string&, const std::string&, const LatticeGeometry&,
                       ConversionProgressDialog&, PhotoScanResult&)>;

struct PhotoScanBatch {
  PhotoScanSettings& settings;
  ConversionProgressDialog& progress;
  PhotoConvertFunction convert;
  // Shows a plain OK message box.
  std::function<void(const std::string&)> message;
};

// How a batch ended.
struct PhotoScanBatchOutcome {
  std::vector<PhotoScanResult> results;  // in the order of conversion
  std::string outputFolder;              // "" when it could not be made
  bool saveSettings = false;             // false after a cancel or a failed output folder
};

// Runs the batch over `paths` (in the dialog's order) and writes the output
// list; the caller saves the settings when the outcome says so.  A
// photograph whose output path would be one of the chosen photographs fails
// with its message before anything is written.
PhotoScanBatchOutcome PhotoScanBatchRun(PhotoScanBatch& batch,
                                        const std::vector<std::string>& paths);

}  // namespace photrace
