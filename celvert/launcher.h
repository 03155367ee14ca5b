// celvert: the launcher that the pattern program starts on a spreadsheet
// command script.  It converts nothing itself: in mode 1 it copies the
// script to "VBAPARAM.TMP" in the current folder and starts celmacro there;
// in mode 2 it opens a workbook with the desktop's program for it.
//
// The command line is a run of options "/NAME=value" in any order: IPRO (the
// mode, from the first character of its value) and PRF (the file).  The
// pattern program sends " /IPRO=1 /PRF=" and the script's path.  A value
// runs to the next "/", blanks included, so a path written with forward
// slashes is cut at the first one.
#pragma once

#include <string>
#include <string_view>

namespace celvert {

// The longest option name kept, its leading "/" included, and the longest
// value; further characters are dropped.
inline constexpr size_t kNameMax = 20;
inline constexpr size_t kValueMax = 260;

inline constexpr const char* kScriptCopyName = "VBAPARAM.TMP";
inline constexpr const char* kConverterProgram = "celmacro";

enum class LaunchMode {
  None = 0,      // no valid IPRO: nothing is done
  Script = 1,    // hand the script to celmacro
  Workbook = 2,  // open the workbook
};

struct LaunchRequest {
  LaunchMode mode = LaunchMode::None;
  std::string path;  // as given (the program's CP932 text, Windows or native form)
};

// The command line as the program received it: its arguments joined by one
// blank.
std::string CommandLineJoin(int argc, const char* const* argv);

// Parses the command line.
LaunchRequest CommandLineParse(std::string_view commandLine);

// Carries the request out from the current folder; celmacro is looked for
// in `programFolder`.  0 when done or when there is nothing to do; 1 with
// *error (one line) when the copy, the start or the opening failed.
int LaunchRun(const LaunchRequest& request, const std::string& programFolder, std::string* error);

}  // namespace celvert
