// The texts the photo digitizer shows at run time (numbered from 0) and its
// launch token, both from resources/photrace_texts.inc.
#pragma once

#include <string>

namespace photrace {

inline constexpr int kPhotoScanTextCount = 27;

// Text n; an empty text for a number outside 0..26.
std::string PhotoScanTextGet(int n);
// The 11-letter word that must be the program's whole command line.
std::string PhotoScanLaunchToken();
// Whether the command line (without the program's name) is the launch token,
// byte for byte.
bool PhotoScanLaunchAllowed(const std::string& commandLine);

}  // namespace photrace
