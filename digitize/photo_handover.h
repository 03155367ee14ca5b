// The hand-over from the photo digitizer: the program `photrace` beside this
// one is started with its launch token and waited for; then the
// output list it wrote below the work folder ("lumetra/OutData/
// PTOutputImgInfo.txt") is read and every listed picture joins the picture
// list of the image tracing with the resolution and size the list gives.
#pragma once

#include <cstdint>
#include <string>

namespace digitize {

// The list as the hand-over reads it (native path).
std::string PhotoOutputListPath();

// Starts the photo digitizer, waits for it and reads its list. The number of
// pictures added; 0 when none (the user has been told why).
int PhotoDigitizerHandOver();

// Reads an output list (native path) into the picture list; the number of
// pictures added. A missing list is told ("vopcls1", "FILE OPEN"); nothing
// added is told ("dgtrc91").
int PhotoOutputListRead(const std::string& listPath);

}  // namespace digitize
