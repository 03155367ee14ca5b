// Parsing celvert's command line and handing the script on.
#include "celvert/launcher.h"

#include <filesystem>
#include <system_error>

#include "platform/paths.h"
#include "platform/process.h"

namespace celvert {

namespace {

// Turns a launch command line into a request and carries it out. CommandLineJoin rebuilds one
// string from the arguments, CommandLineParse walks it character by character and gives each
// completed option to OptionApply, and LaunchRun opens the path or copies it to the fixed script
// name. The copy must succeed before the converter starts, since the start passes no script path.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Folds only `name`, so `wanted` must be in capitals; a lower-case letter there could never match.
bool NameIs(std::string_view name, std::string_view wanted) {
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (Upper(name[i]) != wanted[i]) return false;
  return true;
}

// The path of a PRF value: a value that opens (after blanks) with a double
// quote loses it, and a closing quote at its end (trailing blanks aside);
// any other value is the path as it stands, blanks included.
std::string PathOfValue(std::string_view value) {
  const size_t first = value.find_first_not_of(' ');
  if (first == std::string_view::npos || value[first] != '"') return std::string(value);
  std::string_view inner = value.substr(first + 1);
  // For `"a b"  ` the inner text is `a b"  ` and `last` is 3, giving `a b`. Without a closing
  // quote the trailing blanks stay.
  const size_t last = inner.find_last_not_of(' ');
  // The character right after the opening quote never closes it.
  if (last != std::string_view::npos && last > 0 && inner[last] == '"')
    inner = inner.substr(0, last);
  return std::string(inner);
}

// Needs a non-empty name; the parser starts each one with "/", so even "/=" arrives as "/".
void OptionApply(std::string_view name, std::string_view value, LaunchRequest* request) {
  name.remove_prefix(1);  // the "/"
  if (NameIs(name, "IPRO")) {
    // Any other first character, or an empty value, keeps the mode an earlier option set, whereas
    // PRF replaces the path even with an empty value.
    if (!value.empty() && value[0] == '1') request->mode = LaunchMode::Script;
    if (!value.empty() && value[0] == '2') request->mode = LaunchMode::Workbook;
  } else if (NameIs(name, "PRF")) {
    request->path = PathOfValue(value);
  }
}

}  // namespace

std::string CommandLineJoin(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

LaunchRequest CommandLineParse(std::string_view commandLine) {
  enum class State { Searching, Name, Value };
  LaunchRequest request;
  State state = State::Searching;
  std::string name, value;
  for (const char c : commandLine) {
    switch (state) {
      case State::Searching:
        if (c == '/') {
          name = "/";
          state = State::Name;
        }
        break;
      case State::Name:
        if (c == ' ') {
          state = State::Searching;  // a blank abandons the name
        } else if (c == '=') {
          value.clear();
          state = State::Value;
        } else if (name.size() < kNameMax) {
          // A "/" is an ordinary character here: "//IPRO=1" collects "//IPRO", which matches no
          // option.
          name += c;
        }
        break;
      case State::Value:
        if (c == '/') {
          OptionApply(name, value, &request);
          name = "/";
          state = State::Name;
        } else if (value.size() < kValueMax) {
          value += c;
        }
        break;
    }
  }
  // The last value has no "/" after it to complete it, so it is applied here; a name still waiting
  // for "=" is dropped.
  if (state == State::Value) OptionApply(name, value, &request);
  return request;
}

int LaunchRun(const LaunchRequest& request, const std::string& programFolder, std::string* error) {
  if (request.path.empty() || request.mode == LaunchMode::None) return 0;
  const std::string path = platform::NativePath(request.path);
  if (request.mode == LaunchMode::Workbook) {
    const int rc = path.empty() ? 3 : platform::ShellOpen(path);
    if (rc != 0) {
      *error = "celvert: the workbook " + request.path + " cannot be opened (" +
               (rc == platform::kShellNoAssociation ? std::string("no program opens it")
                                                    : std::string("not found")) +
               ")";
      return 1;
    }
    return 0;
  }
  std::error_code copyError;
  // Sets the error by hand so that the copy is skipped and the failure message below is shared.
  if (path.empty()) copyError = std::make_error_code(std::errc::no_such_file_or_directory);
  if (!copyError)
    std::filesystem::copy_file(path, kScriptCopyName,
                               std::filesystem::copy_options::overwrite_existing, copyError);
  if (copyError) {
    *error = "celvert: the script " + request.path + " cannot be copied to " + kScriptCopyName +
             " (" + copyError.message() + ")";
    return 1;
  }
  platform::ProcessHandle handle = 0;
  const std::string program = programFolder + "/" + kConverterProgram;
  const int rc = platform::ProcessStart({program}, "", &handle);
  if (rc != 0) {
    *error = "celvert: " + program + " cannot be started (error " + std::to_string(rc) + ")";
    return 1;
  }
  // Gives up the handle without waiting, so 0 means started, not converted.
  platform::ProcessClose(handle);
  return 0;
}

}  // namespace celvert
