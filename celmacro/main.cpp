// Program entry of celmacro, the workbook conversion program.
//
// celvert has copied a command script of the pattern program to
// "VBAPARAM.TMP" in the current folder and started this program there.  It
// shows its window, turns the script into a workbook (conversion.h), and
// opens the workbook with the desktop's program for it, the way the
// spreadsheet program was left open with the new workbook before.  The exit
// code is 0 when every line was accepted and the workbook was written, else
// 1; nothing waits for it.
//
// Scripted runs: QUELMAR_SCRIPT names a script of box answers and
// screenshots, QUELMAR_SCRIPT_LOG the file its log goes to; a headless run
// logs the opening of the workbook instead of opening it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "celmacro/conversion.h"
#include "celmacro/form1.h"
#include "celmacro/messages.h"
#include "platform/encoding.h"
#include "platform/process.h"
#include "platform/ui/app.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

// How long the window shows its last state before it goes.
constexpr int kLastStateMs = 20;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

void Box(ui::Hwnd owner, const std::string& utf8) {
  std::string cp932;
  platform::Utf8ToCp932(utf8, &cp932);
  ui::MessageBoxShow(owner, cp932, celmacro::kProgramTitle, ui::MB_OK);
}

}  // namespace

int main(int argc, char** argv) {
  std::error_code error;
  const std::string folder = std::filesystem::current_path(error).string();
  if (error) {
    std::fprintf(stderr, "celmacro: the current folder cannot be read\n");
    return 1;
  }
  if (ui::UiInit(argc, argv) != 0) {
    std::fprintf(stderr, "celmacro: the window system cannot be started\n");
    return 1;
  }
  const std::string log = Setting("QUELMAR_SCRIPT_LOG");
  if (!log.empty()) ui::ScriptLogFileSet(log);
  const std::string script = Setting("QUELMAR_SCRIPT");
  if (!script.empty()) {
    std::string bad;
    if (ui::ScriptLoad(script, &bad) != 0) {
      std::fprintf(stderr, "celmacro: script %s cannot be used: %s\n", script.c_str(), bad.c_str());
      ui::UiShutdown();
      return 1;
    }
  }

  celmacro::Form1 form;
  celmacro::Form1Load(form);
  celmacro::ConversionView view;
  view.workbookShow = [&form](const std::string& t) {
    celmacro::Form1TextSet(form, celmacro::Form1Box::Workbook, t);
  };
  view.worksheetShow = [&form](const std::string& t) {
    celmacro::Form1TextSet(form, celmacro::Form1Box::Worksheet, t);
  };
  view.messageShow = [&form](const std::string& t) { Box(form.hwnd, t); };
  const celmacro::ConversionResult result = celmacro::ConversionRun(folder, view);
  celmacro::Form1Settle(form, kLastStateMs);
  celmacro::Form1Unload(form);

  if (!result.workbookPath.empty() && platform::ShellOpen(result.workbookPath) != 0) {
    std::string text = celmacro::MessageText(celmacro::MessageId::NoOpener);
    text.replace(text.find("%s"), 2, result.workbookPath);
    Box(form.hwnd, text);
  }
  ui::UiShutdown();
  return result.outcome == celmacro::ConversionOutcome::Done ? 0 : 1;
}
