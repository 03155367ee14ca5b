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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "photrace/photo_converter.h"
#include "photrace/scan_batch.h"
#include "photrace/scan_settings.h"
#include "photrace/scan_texts.h"
#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"

namespace {

namespace ui = platform::ui;

constexpr const char* kTitle = "Photrace";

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

// The file dialog's filters from text 23 ("label|pattern|label|pattern||").
std::vector<ui::FileFilter> FiltersOf(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '|') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  std::vector<ui::FileFilter> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i].empty()) filters.push_back(ui::FileFilter{parts[i], parts[i + 1]});
  return filters;
}

int Run(const std::string& iniPath) {
  photrace::PhotoScanSettings settings;
  photrace::PhotoScanSettingsSetDefault(settings);
  photrace::PhotoScanSettingsLoad(settings, iniPath);

  std::vector<std::string> paths;
  if (ui::FileOpenDialogMulti(0, "", settings.lastInputFolder,
                              FiltersOf(photrace::PhotoScanTextGet(23)), &paths) != 0 ||
      paths.empty()) {
    // Nothing chosen: the empty list lands in the current folder.
    photrace::PhotoScanOutputListWrite("", {});
    photrace::PhotoScanSettingsSave(settings, iniPath);
    return 0;
  }

  photrace::ConversionProgressDialog progress;
  const ui::Hwnd bar = ui::ProgressDialogCreate(0, photrace::PhotoScanTextGet(2), 0, 100);
  progress.onPosition = [bar](int position) {
    if (bar != 0) ui::ProgressDialogPosSet(bar, position);
  };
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
      [](const std::string& text) { ui::MessageBoxShow(0, text, kTitle, ui::MB_OK); }};
  const photrace::PhotoScanBatchOutcome outcome = photrace::PhotoScanBatchRun(batch, paths);
  if (bar != 0) ui::WindowDestroy(bar);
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
