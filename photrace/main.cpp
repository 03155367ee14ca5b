// Program entry of photrace, the photo digitizer.  The main program starts it
// with the launch token as its whole command line; any other command line
// ends it at once.  It lets the user choose photographs of pattern pieces on
// the reference sheet, rectifies each into an image at true scale, writes the
// output list that the main program reads, and ends.
//
// The program folder (where "Photrace.ini" lives) is the one that holds the
// executable, or QUELMAR_HOME when set.  Scripted runs: QUELMAR_SCRIPT names
// a script file of dialog and box answers, QUELMAR_SCRIPT_LOG the file its
// log is written to.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "photrace/photo_converter.h"
#include "photrace/photo_file_dialog.h"
#include "photrace/progress_dialog.h"
#include "photrace/scan_batch.h"
#include "photrace/scan_settings.h"
#include "photrace/scan_texts.h"
#include "photrace/settings_dialog.h"
#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The program folder with a final '/', or "" when it cannot be found.
std::string ProgramFolder() {
  std::error_code error;
  const std::string home = Setting("QUELMAR_HOME");
  std::filesystem::path folder;
  if (!home.empty()) {
    folder = std::filesystem::canonical(home, error);
    if (error || !std::filesystem::is_directory(folder, error)) return std::string();
  } else {
    folder = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    if (error) return std::string();
  }
  std::string text = folder.string();
  if (text.empty() || text.back() != '/') text.push_back('/');
  return text;
}

int Run(const std::string& iniPath) {
  photrace::PhotoScanSettings settings;
  photrace::PhotoScanSettingsSetDefault(settings);
  photrace::PhotoScanSettingsLoad(settings, iniPath);

  // The start-up picture, then the file dialog once a second has passed
  // (the picture closes by its timer while the dialog runs).
  photrace::SplashWindowShow(0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  std::vector<std::string> paths;
  photrace::PhotoFileDialog files(settings);
  if (files.DoModal(settings.lastInputFolder, &paths) != 0 || paths.empty()) {
    // Nothing chosen: the empty list lands in the current folder.
    photrace::PhotoScanOutputListWrite("", {});
    photrace::PhotoScanSettingsSave(settings, iniPath);
    return 0;
  }

  photrace::ConversionProgressDialog progress;
  progress.Create(0);
  photrace::PhotoConverter converter;
  photrace::PhotoScanBatch batch{
      settings, progress,
      [&converter](const std::string& in, const std::string& out,
                   const photrace::LatticeGeometry& lattice,
                   photrace::ConversionProgressDialog& dialog, photrace::PhotoScanResult& result) {
        if (!converter.PhotoConvert(in, out, lattice, dialog)) return false;
        result = converter.PhotoConverterResultGet();
        return true;
      },
      [](const std::string& text) {
        ui::MessageBoxShow(0, text, photrace::kPhotoScanBoxTitle, ui::MB_OK);
      }};
  const photrace::PhotoScanBatchOutcome outcome = photrace::PhotoScanBatchRun(batch, paths);
  progress.Destroy();
  if (outcome.saveSettings) photrace::PhotoScanSettingsSave(settings, iniPath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The token must be the whole command line: one word, byte for byte.
  if (argc != 2 || !photrace::PhotoScanLaunchAllowed(argv[1])) return 0;
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    std::fprintf(stderr, "photrace: the program folder cannot be found (QUELMAR_HOME)\n");
    return 1;
  }
  if (ui::UiInit(argc, argv) != 0) {
    std::fprintf(stderr, "photrace: the window system cannot be started\n");
    return 1;
  }
  const std::string script = Setting("QUELMAR_SCRIPT");
  const std::string log = Setting("QUELMAR_SCRIPT_LOG");
  if (!log.empty()) ui::ScriptLogFileSet(log);
  if (!script.empty()) {
    std::string bad;
    if (ui::ScriptLoad(script, &bad) != 0) {
      std::fprintf(stderr, "photrace: script %s cannot be used: %s\n", script.c_str(), bad.c_str());
      ui::UiShutdown();
      return 1;
    }
  }
  const int result = Run(folder + photrace::kSettingsFileName);
  ui::UiShutdown();
  return result;
}
