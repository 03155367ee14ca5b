// The TIIP converter run; see the header.
//
// The converter is started from an argument vector, never through a shell:
// it receives the same words whatever the settings hold, and no setting can
// run another program. Its old output is removed first, so a file left by an
// earlier run is never taken for this run's.
#include "exchange/tiip/tiip_converter.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "exchange/exchange_state.h"
#include "exchange/export_collect.h"
#include "exchange/import_params.h"
#include "exchange/tiip/tiip_import.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/screen_services.h"

namespace exchange {

namespace {

namespace ui = platform::ui;

constexpr char kTitle[] = "TIIP IMPORT ";
// Timer 8 of the main window.
constexpr unsigned kWaitTimer = 8;

TiipWait g_wait;

void Tell(const char* key) {
  ui::MessageBoxShow(store::ScreenWindow(), ExchangeText(key), kTitle,
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// One wait on timer 8: until the window procedure says the timer fired. Without
// a main window (a run without one) the wait is timed here.
void TimerWait(int ms) {
  g_wait.waitOver = 0;
  g_wait.waitCounter = static_cast<int16_t>(std::min(ms, 32767));
  const ui::Hwnd window = store::ScreenWindow();
  if (window == 0 || ui::TimerSet(window, kWaitTimer, static_cast<unsigned>(ms)) != 0) {
    ui::WaitUntil([] { return false; }, ms);
    g_wait.waitOver = 1;
    g_wait.waitCounter = 0;
    return;
  }
  // A minute beyond the timer: a lost timer message never holds the
  // command for good.
  ui::WaitUntil([] { return g_wait.waitOver == 1; }, ms + 60000);
  ui::TimerKill(window, kWaitTimer);
}

// A settings field to its first blank.
std::string FieldWord(const char* field) {
  std::string w(field, strnlen(field, kDxfShortText));
  return w.substr(0, w.find(' '));
}

}  // namespace

TiipWait& TiipWaitState() { return g_wait; }

std::vector<std::string> TiipConverterArguments(int16_t size) {
  const DxfImportParams& p = Exchange().options;
  const std::string program = FieldWord(p.converter1);
  const std::string output = TiipConverterOutputPath(p);
  if (program.empty() || output.empty()) return {};
  // A size without a name goes by its number, as in the exports.
  std::string sizeName = DxfBlockSizeName(size);
  sizeName = sizeName.substr(0, sizeName.find(' '));
  return {program, "/OT_OutputFile", output, "/OT_MasterSize", sizeName};
}

int16_t TiipConverterRun(int16_t mode, const TiipConverterWaits& waits) {
  // The size current when the command starts, before anything can change it.
  const int16_t size = store::DrawAttrsCurrent().size;
  if (DxfImportParamScreen(kVariantConverter, kParamsApply, nullptr) != 0 || mode != kConverterRun)
    return 0;
  const std::vector<std::string> argv = TiipConverterArguments(size);
  if (argv.empty()) {
    Tell(FieldWord(Exchange().options.converter1).empty() ? "ti_conv1" : "ti_conv4");
    return 0;
  }
  const std::string& output = argv[2];
  platform::FileRemove(output);
  platform::ProcessHandle handle = 0;
  if (platform::ProcessStart(argv, std::string(), &handle) != 0) {
    Tell("ti_conv1");
    return 0;
  }
  int waited = waits.first, exitCode = 0;
  TimerWait(waits.first);
  int status = platform::ProcessWait(handle, 0, &exitCode);
  while (status == platform::kWaitTimeout && waited < waits.most) {
    TimerWait(waits.tick);
    waited += waits.tick;
    status = platform::ProcessWait(handle, 0, &exitCode);
  }
  platform::ProcessClose(handle);
  if (status == platform::kWaitTimeout) {
    Tell("ti_conv5");
    return 0;
  }
  if (status != 0 || exitCode != 0) {
    Tell("ti_conv2");
    return 0;
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(output, error)) {
    Tell("ti_conv3");
    return 0;
  }
  TiipImportRun(kTiipFromConverter);
  return 0;
}

}  // namespace exchange
