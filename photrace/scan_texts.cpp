/*
 * Turns one list of macro calls into both the launch token and the text lookup by including it
 * twice, with the macros defined differently each time.
 */
#include "photrace/scan_texts.h"

namespace photrace {
namespace {

#define PHOTRACE_TOKEN(word) constexpr const char* kToken = word;
#define PHOTRACE_TEXT(number, text)
#include "resources/photrace_texts.inc"
#undef PHOTRACE_TOKEN
#undef PHOTRACE_TEXT

}  // namespace

std::string PhotoScanTextGet(int n) {
  switch (n) {
// The token entry expands to nothing here, which leaves only the case labels.
#define PHOTRACE_TOKEN(word)
#define PHOTRACE_TEXT(number, text) \
  case number:                      \
    return text;
#include "resources/photrace_texts.inc"
#undef PHOTRACE_TOKEN
#undef PHOTRACE_TEXT
    default: return std::string();
  }
}

std::string PhotoScanLaunchToken() { return kToken; }

bool PhotoScanLaunchAllowed(const std::string& commandLine) { return commandLine == kToken; }

}  // namespace photrace
