/*
 * Converts the chosen photographs one after another into a single output folder, prepared with the
 * first of them. A failed photograph is reported and passed over, a cancel ends the run, and an
 * input is disposed of after its own conversion has succeeded. The output list is written on every
 * way out, with the results gathered so far.
 */
#include "photrace/scan_batch.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "photrace/scan_texts.h"

namespace photrace {
namespace {

// Whether two paths name the same file: the same file on disk, or the same
// path once written plainly.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // equivalent reports an error when the output does not exist yet; then the normalised text
  // decides, so "in/./a.jpg" equals "in/a.jpg".
  if (fs::equivalent(a, b, ec) && !ec) return true;
  return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
}

}  // namespace

PhotoScanBatchOutcome PhotoScanBatchRun(PhotoScanBatch& batch,
                                        const std::vector<std::string>& paths) {
  PhotoScanBatchOutcome outcome;
  const PhotoScanSettings& s = batch.settings;
  LatticeGeometry lattice;
  if (!LatticeGeometryFill(lattice, s.outputDpi, s.sheetWidth * (1.0 / 17), s.sheetHeight * 0.0625,
                           17, 16)) {
    batch.message(PhotoScanTextGet(24));
    PhotoScanOutputListWrite(outcome.outputFolder, outcome.results);
    return outcome;
  }
  const int n = static_cast<int>(paths.size());
  for (int i = 0; i < n; ++i) {
    const std::string& p = paths[static_cast<std::size_t>(i)];
    if (i == 0) {
      // s refers to batch.settings, so OutputFolderPrepare already sees this folder.
      batch.settings.lastInputFolder = PathFolderOf(p);
      if (!OutputFolderPrepare(s, p, outcome.outputFolder)) {
        outcome.outputFolder.clear();
        batch.message(PhotoScanTextGet(25));
        PhotoScanOutputListWrite(outcome.outputFolder, outcome.results);
        return outcome;
      }
    }
    const std::string name = PathNameOf(p);
    char counter[64];
    std::snprintf(counter, sizeof counter, "( %d/%d )", i + 1, n);
    batch.progress.ProgressTextSet(name + counter + PhotoScanTextGet(2));
    batch.progress.ProgressPositionSet(0);
    const std::string output = OutputPathBuild(s, outcome.outputFolder, p);
    // Writing over a chosen photograph would destroy it, and its disposal
    // then the only copy.
    bool overwrites = false;
    // Compared with all chosen paths, as an output may hit a photograph other than its own.
    for (const std::string& chosen : paths) overwrites = overwrites || SameFile(output, chosen);
    PhotoScanResult result;
    if (!overwrites && batch.convert(p, output, lattice, batch.progress, result)) {
      InputPhotoDispose(s, p);
      outcome.results.push_back(result);
      continue;
    }
    // A false from convert can mean failure or cancel; the flag tells them apart, and a cancel
    // gives no message.
    if (batch.progress.ProgressCancelGet()) {
      PhotoScanOutputListWrite(outcome.outputFolder, outcome.results);
      return outcome;
    }
    batch.message(name + PhotoScanTextGet(26));
  }
  PhotoScanOutputListWrite(outcome.outputFolder, outcome.results);
  // Reached after the last photograph even if some failed, and also with no paths at all.
  outcome.saveSettings = true;
  return outcome;
}

}  // namespace photrace
